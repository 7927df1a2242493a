// The loader kernel: an exchange package built from the database (the create run) and a
// received package loaded into it (the receive run), stage by stage. A host window makes a
// kernel for its run with CreateLoaderKernel, answering it through ILoaderClient and showing
// it through IShowInfo, after it has filled the package parameters (TPackParamsStorage).
#pragma once

#include <memory>

#include "uLoaderTypes.h"

namespace tavn::exchange {

class IDataTransfer;

class ILoaderKernel {
 public:
  virtual ~ILoaderKernel() = default;
  // True on success; false after an error, which IShowInfo.InfoError has been told.
  virtual bool CreatePack() = 0;
  virtual bool ReceivePack() = 0;
};

class TLoaderKernel : public ILoaderKernel {
 public:
  TLoaderKernel(std::shared_ptr<IShowInfo> showInfo, std::shared_ptr<ILoaderClient> client);
  ~TLoaderKernel() override;
  bool CreatePack() override;
  bool ReceivePack() override;

 private:
  std::shared_ptr<IDbInitialization> dbInitialization_;
  std::shared_ptr<IDataTransfer> dataTransfer_;
  std::shared_ptr<ISignatureChecker> signatureChecker_;
  std::shared_ptr<ICryptography> cryptography_;
  std::shared_ptr<IArhivator> arhivator_;
  std::shared_ptr<IShowInfo> showInfo_;
  std::shared_ptr<ILoaderClient> client_;
  TSmartCard* smartCard_ = nullptr;
  bool useSmartCard_ = true;
};

// Raises out of the construction (no error line) for a missing IShowInfo or a smart card that
// cannot be connected.
std::shared_ptr<ILoaderKernel> CreateLoaderKernel(std::shared_ptr<IShowInfo> showInfo,
                                                  std::shared_ptr<ILoaderClient> client);

} // namespace tavn::exchange
