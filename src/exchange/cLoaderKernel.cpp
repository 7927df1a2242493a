#include "cLoaderKernel.h"

#include <QDateTime>

#include "cCryptoStages.h"
#include "cDataTransfer.h"
#include "cLoaderKernelPreference.h"
#include "cPackParamsStorage.h"
#include "uLoaderUtils.h"

namespace tavn::exchange {

TLoaderKernel::TLoaderKernel(std::shared_ptr<IShowInfo> showInfo,
                             std::shared_ptr<ILoaderClient> client)
    : showInfo_(std::move(showInfo)), client_(std::move(client)) {
  if (!showInfo_)
    throw ELoaderError(QStringLiteral("TInterfacedBase.Create / not Assigned(AShowInfo)!"));
  if (!client_) throw ELoaderError(QStringLiteral("TLoaderKernel.Create / not Assigned(AClient)!"));
  showInfo_->InfoLine(QStringLiteral("Ініціалізація ядра Кірон2"));
  dbInitialization_ = CreateDbInitialization(showInfo_);
  signatureChecker_ = CreateSignatureChecker(showInfo_);
  cryptography_ = CreateCryptography(showInfo_);
  arhivator_ = CreateArhivator(showInfo_);
  dataTransfer_ = CreateDataTransfer(showInfo_);
  QString settingsFile;
  client_->GetSettingsFileName(settingsFile);
  TLoaderKernelPreference::CreateInstance(settingsFile);

  showInfo_->InfoLine(QStringLiteral("Встановлення зовнішніх налаштувань"));
  useSmartCard_ = true;
  client_->GetUseSmartCard(useSmartCard_);
  signatureChecker_->SetUseSmartCard(useSmartCard_);
  cryptography_->SetUseSmartCard(useSmartCard_);
  if (useSmartCard_) {
    client_->GetSmartCard(smartCard_);
    cryptography_->ConnectSmartCard(smartCard_);
  }
  // The kernel keeps the client (a window) as long as it lives; the callbacks hold a weak
  // reference so that they never keep it alive themselves.
  const std::weak_ptr<ILoaderClient> weak = client_;
  cryptography_->SetCryptKeyCallback([weak](TPackParamsStorage& params, QString& key) {
    if (auto c = weak.lock()) c->RequestPackCryptKey(params, key);
  });
  dataTransfer_->SetOnImportStart([weak](TPackParamsStorage& p, bool& ok, QString& text) {
    if (auto c = weak.lock()) c->DoImportStart(p, ok, text);
  });
  dataTransfer_->SetOnImportFinish([weak](TPackParamsStorage& p, bool& ok, QString& text) {
    if (auto c = weak.lock()) c->DoImportFinish(p, ok, text);
  });
  dataTransfer_->SetOnImportRowError([weak](const QString& t, const std::exception& e, bool& s) {
    if (auto c = weak.lock()) c->DoImportRowError(t, e, s);
  });
  dataTransfer_->SetOnExportStart([weak](TPackParamsStorage& p, bool& ok, QString& text) {
    if (auto c = weak.lock()) c->DoExportStart(p, ok, text);
  });
  dataTransfer_->SetOnExportFinish([weak](TPackParamsStorage& p, bool& ok, QString& text) {
    if (auto c = weak.lock()) c->DoExportFinish(p, ok, text);
  });
  dataTransfer_->SetOnExportRowError([weak](const QString& t, const std::exception& e, bool& s) {
    if (auto c = weak.lock()) c->DoExportRowError(t, e, s);
  });
  LetWindowMessagesThrough();
}

TLoaderKernel::~TLoaderKernel() {
  if (useSmartCard_ && !smartCard_) {
    try {
      cryptography_->DisconnectSmartCard();
    } catch (const std::exception&) {
      // The card goes with the kernel whatever it answers.
    }
  }
  signatureChecker_.reset();
  cryptography_.reset();
  arhivator_.reset();
  dataTransfer_.reset();
  dbInitialization_.reset();
  TLoaderKernelPreference::FreeInstance();
}

bool TLoaderKernel::CreatePack() {
  const QDateTime start = QDateTime::currentDateTime();
  const auto& params = TPackParamsStorage::CreateInstance();
  showInfo_->InfoStart(QStringLiteral("Створення пакету : ID = '") +
                       QString::fromStdString(params.PackID()) + QStringLiteral("', файл = '") +
                       QString::fromStdString(params.PackFileName()) +
                       QStringLiteral("', тип = ") + QStringLiteral("'") +
                       QString::fromStdString(params.PackType()) + QStringLiteral("'"));
  try {
    dbInitialization_->Initialize();
    dataTransfer_->Prepare(tdExport);
    signatureChecker_->SignData();
    dataTransfer_->Transfer();
    arhivator_->Zip();
    cryptography_->Encode();
    dataTransfer_->Finish(true);
  } catch (const std::exception& e) {
    const QString message = ExceptionText(e);
    try {
      dataTransfer_->Finish(false);
    } catch (const std::exception&) {
      // The run has failed already; its first error is the one told.
    }
    showInfo_->InfoError(QStringLiteral("Помилка при створенні пакету. \r\n") + message);
    return false;
  }
  showInfo_->InfoLine(QStringLiteral("Пакет створено\r\n") + ElapsedTimeText(start));
  return true;
}

bool TLoaderKernel::ReceivePack() {
  const QDateTime start = QDateTime::currentDateTime();
  auto& params = TPackParamsStorage::CreateInstance();
  params.SetPackAgent({}, {});
  showInfo_->InfoStart(QStringLiteral("Прийом пакету : файл = '") +
                       QString::fromStdString(params.PackFileName()) +
                       QStringLiteral("', тип = ") + QStringLiteral("'") +
                       QString::fromStdString(params.PackType()) + QStringLiteral("'"));
  try {
    cryptography_->Decode();
    dbInitialization_->Initialize();
    arhivator_->UnZip();
    dataTransfer_->Prepare(tdImport);
    signatureChecker_->CheckSignatures();
    dataTransfer_->Transfer();
    dataTransfer_->Finish(true);
  } catch (const std::exception& e) {
    const QString message = ExceptionText(e);
    try {
      dataTransfer_->Finish(false);
    } catch (const std::exception&) {
    }
    showInfo_->InfoError(QStringLiteral("Помилка при прийомі пакету \r\n") + message);
    return false;
  }
  showInfo_->InfoLine(QStringLiteral("Пакет прийнято.\r\n") + ElapsedTimeText(start));
  return true;
}

std::shared_ptr<ILoaderKernel> CreateLoaderKernel(std::shared_ptr<IShowInfo> showInfo,
                                                  std::shared_ptr<ILoaderClient> client) {
  return std::make_shared<TLoaderKernel>(std::move(showInfo), std::move(client));
}

} // namespace tavn::exchange
