#pragma once

#include <string>

namespace tavn::crypto {

// The parameters of the exchange package being made or received, one store per process: the
// windows that start an export or an import fill it, the loader's stages read it and pass
// values through it, and the package's loader header is made from it. Texts are UTF-8.
//
// It lives with the cryptography because the loader header of a package is built from it,
// and the exchange is built above the cryptography.
class TPackParamsStorage {
 public:
  // Makes the instance when there is none; every user calls it first.
  static TPackParamsStorage& CreateInstance();
  // Frees the instance when there is one (the hosts at the end of a run; the program at its end).
  static void FreeInstance();
  // The instance, or nullptr before CreateInstance.
  static TPackParamsStorage* Instance();

  const std::string& PackID() const { return packId_; }
  const std::string& PackType() const { return packType_; }
  const std::string& KeyValue() const { return keyValue_; }
  const std::string& PackFileName() const { return packFileName_; }
  const std::string& PackFileSize() const { return packFileSize_; }
  const std::string& LoaderText1() const { return loaderText1_; }
  const std::string& LoaderText2() const { return loaderText2_; }
  const std::string& Reserved() const { return reserved_; }
  // The signing agent: the organisation's short identifier (setting SHORT_ORG_IDENTIFIER),
  // which the hosts put here.
  const std::string& AgentID() const { return agentId_; }
  const std::string& CardID() const { return cardId_; }
  const std::string& StructureFile() const { return structureFile_; }
  const std::string& LoaderText4() const { return loaderText4_; }
  const std::string& WorkDir() const { return workDir_; }
  const std::string& BaseDbName() const { return baseDbName_; }
  const std::string& BaseDbUserName() const { return baseDbUserName_; }
  const std::string& BaseDbPassword() const { return baseDbPassword_; }
  const std::string& BaseDbSessionName() const { return baseDbSessionName_; }
  // The agent whose signatures the check of a received package accepted, and its public key
  // (hex): the post-import procedure registers them with the first package of that agent.
  const std::string& PackAgentID() const { return packAgentId_; }
  const std::string& PackAgentPublicKey() const { return packAgentPublicKey_; }
  // The agent and key the receiving administrator said he trusts for this import (set by the
  // import screen after he confirmed the key's fingerprint): the check then takes that key in
  // place of the one registered for the agent.
  const std::string& TrustedAgentID() const { return trustedAgentId_; }
  const std::string& TrustedAgentPublicKey() const { return trustedAgentPublicKey_; }

  void SetPackID(const std::string& v) { packId_ = v; }
  void SetPackType(const std::string& v) { packType_ = v; }
  void SetKeyValue(const std::string& v) { keyValue_ = v; }
  void SetPackFileName(const std::string& v) { packFileName_ = v; }
  void SetAgentID(const std::string& v) { agentId_ = v; }
  // The card serial of a card package: 8 bytes as 16 upper-case hex digits.
  void SetCardID(const std::string& v) { cardId_ = v; }
  void SetStructureFile(const std::string& v) { structureFile_ = v; }
  void SetWorkDir(const std::string& v) { workDir_ = v; }
  void SetBaseDbSessionName(const std::string& v) { baseDbSessionName_ = v; }
  void SetPackAgent(const std::string& id, const std::string& publicKey) {
    packAgentId_ = id;
    packAgentPublicKey_ = publicKey;
  }
  void SetTrustedAgent(const std::string& id, const std::string& publicKey) {
    trustedAgentId_ = id;
    trustedAgentPublicKey_ = publicKey;
  }

 private:
  TPackParamsStorage() = default;

  std::string packId_, packType_, keyValue_, packFileName_, packFileSize_, loaderText1_,
      loaderText2_, reserved_, agentId_, cardId_, structureFile_, loaderText4_, workDir_,
      baseDbName_, baseDbUserName_, baseDbPassword_, baseDbSessionName_, packAgentId_,
      packAgentPublicKey_, trustedAgentId_, trustedAgentPublicKey_;
};

} // namespace tavn::crypto
