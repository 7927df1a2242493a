#pragma once

#include <string>

namespace tavn::crypto {

// The keys of the exchange run at hand, one store per process: the package key and the
// signing agent's key pair, as the loader's key stage fetches them (from the host or the
// database) and the package cryptography and the row signer use them. Texts are hex (the
// agent's keys) or the key text itself (the package key). None of them is ever logged or
// shown; every one is wiped when it is replaced and when the store is freed.
class TCryptParamsStorage {
 public:
  // Makes sure the package parameters exist, then makes the instance when there is none.
  static TCryptParamsStorage& CreateInstance();
  // Frees the instance (its keys wiped) when there is one.
  static void FreeInstance();
  // The instance, or nullptr before CreateInstance.
  static TCryptParamsStorage* Instance();

  ~TCryptParamsStorage();
  TCryptParamsStorage(const TCryptParamsStorage&) = delete;
  TCryptParamsStorage& operator=(const TCryptParamsStorage&) = delete;

  const std::string& AgentSecretKey() const { return agentSecretKey_; }
  const std::string& AgentPublicKey() const { return agentPublicKey_; }
  const std::string& PackCryptKey() const { return packCryptKey_; }
  void SetAgentSecretKey(const std::string& value) { replace(agentSecretKey_, value); }
  void SetAgentPublicKey(const std::string& value) { replace(agentPublicKey_, value); }
  void SetPackCryptKey(const std::string& value) { replace(packCryptKey_, value); }
  // Both agent keys wiped: a lookup of another agent never finds the keys of the last one.
  void ClearAgentKeys();

 private:
  TCryptParamsStorage() = default;
  static void replace(std::string& key, const std::string& value);

  std::string agentSecretKey_, agentPublicKey_, packCryptKey_;
};

} // namespace tavn::crypto
