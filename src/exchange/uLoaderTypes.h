// What the loader kernel, its stages and the two exchange windows share: the host interfaces
// (IShowInfo, ILoaderClient) with the events passed through them, the stage interfaces, the
// base of every stage object, the factories and the progress stages with their weights.
//
// Interfaces are abstract classes held by std::shared_ptr: an object lives as long as its last
// holder, as the stages expect. Events are std::function, empty until set.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "OraErrors.h"

namespace tavn::crypto {
class TPackParamsStorage;
class TSmartCard;
} // namespace tavn::crypto

namespace tavn::exchange {

using tavn::crypto::TPackParamsStorage;
using tavn::crypto::TSmartCard;

// Every error of the loader: the kernel ends a run on it and writes its text in the error line.
class ELoaderError : public ora::Exception {
 public:
  using ora::Exception::Exception;
};

// "Помилка у методі: '<method>'! \r\n<detail>": the loader's errors name where they arose.
QString LoaderMethodErrorText(const QString& method, const QString& detail);
[[noreturn]] void RaiseLoaderError(const QString& method, const QString& detail);
// The text of any error a stage may meet: ours, the data-access layer's, the cryptography's.
QString ExceptionText(const std::exception& error);

// ---- host interfaces --------------------------------------------------------------------

// (Params; Ok arrives true; ErrorText arrives empty).
using TLoaderPackEvent =
    std::function<void(TPackParamsStorage& params, bool& ok, QString& errorText)>;
// (the table's base-database name; the failed row's error; Skip arrives false).
using TLoaderRowErrorEvent =
    std::function<void(const QString& tableName, const std::exception& error, bool& skip)>;
// (Params; Key arrives empty).
using TPackCryptKeyEvent = std::function<void(TPackParamsStorage& params, QString& key)>;

// Where the kernel writes its lines and its progress.
class IShowInfo {
 public:
  virtual ~IShowInfo() = default;
  virtual void InfoStart(const QString& text) = 0;
  virtual void InfoLine(const QString& text) = 0;
  virtual void InfoError(const QString& text) = 0;
  // Cancel arrives false; the host sets it to stop the run.
  virtual void InfoProgress(const QString& caption, int stagePercent, int totalPercent,
                            bool& cancel) = 0;
};

// How the host answers the kernel.
class ILoaderClient {
 public:
  virtual ~ILoaderClient() = default;
  virtual void GetSettingsFileName(QString& fileName) = 0;
  virtual void DoImportStart(TPackParamsStorage& params, bool& ok, QString& errorText) = 0;
  virtual void DoImportFinish(TPackParamsStorage& params, bool& ok, QString& errorText) = 0;
  virtual void DoImportRowError(const QString& tableName, const std::exception& error,
                                bool& skip) = 0;
  virtual void DoExportStart(TPackParamsStorage& params, bool& ok, QString& errorText) = 0;
  virtual void DoExportFinish(TPackParamsStorage& params, bool& ok, QString& errorText) = 0;
  virtual void DoExportRowError(const QString& tableName, const std::exception& error,
                                bool& skip) = 0;
  virtual void RequestPackCryptKey(TPackParamsStorage& params, QString& key) = 0;
  virtual void GetSmartCard(TSmartCard*& card) = 0;
  virtual void GetUseSmartCard(bool& use) = 0;
};

// ---- stage interfaces -------------------------------------------------------------------

class ISignatureChecker {
 public:
  virtual ~ISignatureChecker() = default;
  virtual bool CheckSignatures() = 0;
  virtual bool SignData() = 0;
  virtual void SetUseSmartCard(bool use) = 0;
};

class ICryptography {
 public:
  virtual ~ICryptography() = default;
  virtual bool ConnectSmartCard(TSmartCard* card) = 0;
  virtual void DisconnectSmartCard() = 0;
  virtual bool Encode() = 0;
  virtual bool Decode() = 0;
  virtual void SetUseSmartCard(bool use) = 0;
  virtual void SetCryptKeyCallback(TPackCryptKeyEvent event) = 0;
};

class ICryptParams {
 public:
  virtual ~ICryptParams() = default;
  virtual void GetPackCryptKey() = 0;
  virtual void GetAgentKeys(const QString& agentId) = 0;
  virtual void SetCryptKeyCallback(TPackCryptKeyEvent event) = 0;
};

class IArhivator {
 public:
  virtual ~IArhivator() = default;
  virtual bool Zip() = 0;
  virtual bool UnZip() = 0;
};

class IDbInitialization {
 public:
  virtual ~IDbInitialization() = default;
  virtual void Initialize() = 0;
};

// ---- stage base -------------------------------------------------------------------------

// The base of every stage object: keeps the IShowInfo that its lines and progress go to.
class TInterfacedBase {
 public:
  // Refuses an empty IShowInfo.
  explicit TInterfacedBase(std::shared_ptr<IShowInfo> showInfo);
  virtual ~TInterfacedBase() = default;
  IShowInfo& ShowInfo() const { return *showInfo_; }
  const std::shared_ptr<IShowInfo>& ShowInfoPtr() const { return showInfo_; }

 private:
  std::shared_ptr<IShowInfo> showInfo_;
};

// ---- progress ---------------------------------------------------------------------------

struct TLoaderStage {
  const char* Caption; // UTF-8
  int WeightWithRules;
  int WeightWithoutRules;
};

enum TLoaderStageIndex {
  lsEncode = 0,
  lsDecode = 1,
  lsZip = 2,
  lsUnZip = 3,
  lsPrepareImport = 4,
  lsPrepareExport = 5,
  lsCheckSignatures = 6,
  lsSign = 7,
  lsImportTransfer = 8,
  lsExportTransfer = 9,
};

extern const std::array<TLoaderStage, 10> LoaderStages;

// The texts a cancel raises in a create run and in a receive run.
QString CreateCancelledText();
QString ReceiveCancelledText();

// Reports a stage's percent and the run's total to the host; raises the run's cancel text when
// the host asks to stop.
void ShowLoaderProgress(IShowInfo& showInfo, int stage, int percent, bool hasRules);
// The total that ShowLoaderProgress reports.
int LoaderTotalPercent(int stage, int percent, bool hasRules);

// ---- factories --------------------------------------------------------------------------
// Every call makes a new object; the structure document is read anew each time.

class IDataStructure;
class IBaseTable;
class ITmpTable;

std::shared_ptr<IDbInitialization> CreateDbInitialization(std::shared_ptr<IShowInfo> showInfo);
std::shared_ptr<IArhivator> CreateArhivator(std::shared_ptr<IShowInfo> showInfo);
std::shared_ptr<IDataStructure> CreateDataStructure(std::shared_ptr<IShowInfo> showInfo = {});
std::shared_ptr<IBaseTable> CreateBaseTable(std::shared_ptr<IShowInfo> showInfo);
std::shared_ptr<ITmpTable> CreateTmpTable(std::shared_ptr<IShowInfo> showInfo);

// Lets the host's window handle what is waiting (the loader runs on the window's thread).
void LetWindowMessagesThrough();

} // namespace tavn::exchange
