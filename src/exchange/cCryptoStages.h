// The loader's three stages over the cryptography: the signature stage (rows signed on export
// and checked on import, through TSigner), the cryptography stage (the package encrypted and
// decrypted, through TPackCryptography; the package's smart card) and the key stage (the
// package key from the host or the database, the signing agent's keys from the database, kept
// in TCryptParamsStorage).
#pragma once

#include <memory>

#include "uLoaderTypes.h"

namespace tavn::exchange {

class IBaseTable;
class IDataStructure;

class TSignatureChecker : public TInterfacedBase, public ISignatureChecker {
 public:
  explicit TSignatureChecker(std::shared_ptr<IShowInfo> showInfo)
      : TInterfacedBase(std::move(showInfo)) {}
  bool CheckSignatures() override;
  bool SignData() override;
  void SetUseSmartCard(bool use) override { useSmartCard_ = use; }

 private:
  bool useSmartCard_ = false;
};

class TCryptography : public TInterfacedBase, public ICryptography {
 public:
  explicit TCryptography(std::shared_ptr<IShowInfo> showInfo)
      : TInterfacedBase(std::move(showInfo)) {}
  bool ConnectSmartCard(TSmartCard* card) override;
  void DisconnectSmartCard() override;
  bool Encode() override;
  bool Decode() override;
  void SetUseSmartCard(bool use) override { useSmartCard_ = use; }
  void SetCryptKeyCallback(TPackCryptKeyEvent event) override { cryptKey_ = std::move(event); }

 private:
  bool useSmartCard_ = false;
  TPackCryptKeyEvent cryptKey_;
};

class TCryptParams : public TInterfacedBase, public ICryptParams {
 public:
  explicit TCryptParams(std::shared_ptr<IShowInfo> showInfo);
  void GetPackCryptKey() override;
  void GetAgentKeys(const QString& agentId) override;
  void SetCryptKeyCallback(TPackCryptKeyEvent event) override { cryptKey_ = std::move(event); }

 private:
  std::shared_ptr<IDataStructure> structure_;
  std::shared_ptr<IBaseTable> baseTable_;
  TPackCryptKeyEvent cryptKey_;
};

std::shared_ptr<ISignatureChecker> CreateSignatureChecker(std::shared_ptr<IShowInfo> showInfo);
std::shared_ptr<ICryptography> CreateCryptography(std::shared_ptr<IShowInfo> showInfo);
std::shared_ptr<ICryptParams> CreateCryptParams(std::shared_ptr<IShowInfo> showInfo);

} // namespace tavn::exchange
