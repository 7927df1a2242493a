#include "uLoaderTypes.h"

#include <QCoreApplication>

namespace tavn::exchange {

QString LoaderMethodErrorText(const QString& method, const QString& detail) {
  return QStringLiteral("Помилка у методі: '%1'! ").arg(method) + QStringLiteral("\r\n") + detail;
}

void RaiseLoaderError(const QString& method, const QString& detail) {
  throw ELoaderError(LoaderMethodErrorText(method, detail));
}

QString ExceptionText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&error)) return own->message();
  return QString::fromUtf8(error.what());
}

TInterfacedBase::TInterfacedBase(std::shared_ptr<IShowInfo> showInfo)
    : showInfo_(std::move(showInfo)) {
  if (!showInfo_)
    throw ELoaderError(QStringLiteral("TInterfacedBase.Create / not Assigned(AShowInfo)!"));
}

const std::array<TLoaderStage, 10> LoaderStages = {{
    {"Шифрування", 5, 10},
    {"Розшифровка", 5, 10},
    {"Пакування", 5, 10},
    {"Розпакування", 5, 10},
    {"Підготовка даних для прийому пакету", 10, 15},
    {"Підготовка даних для створення пакету", 10, 15},
    {"Перевірка підписів", 40, 0},
    {"Підписування", 40, 0},
    {"Завантаження даних", 40, 65},
    {"Вивантаження даних", 40, 65},
}};

namespace {

constexpr std::array<int, 5> createRun = {lsPrepareExport, lsSign, lsExportTransfer, lsZip,
                                          lsEncode};
constexpr std::array<int, 5> receiveRun = {lsDecode, lsUnZip, lsPrepareImport, lsCheckSignatures,
                                           lsImportTransfer};

bool inCreateRun(int stage) {
  for (int s : createRun)
    if (s == stage) return true;
  return false;
}

int weight(int stage, bool hasRules) {
  const TLoaderStage& s = LoaderStages.at(stage);
  return hasRules ? s.WeightWithRules : s.WeightWithoutRules;
}

} // namespace

QString CreateCancelledText() {
  return QStringLiteral("Створення пакету перервано користувачем.");
}
QString ReceiveCancelledText() {
  return QStringLiteral("Прийом пакету перервано користувачем.");
}

int LoaderTotalPercent(int stage, int percent, bool hasRules) {
  int total = 0;
  for (int s : inCreateRun(stage) ? createRun : receiveRun) {
    if (s == stage) break;
    total += weight(s, hasRules);
  }
  return total + weight(stage, hasRules) * percent / 100;
}

void ShowLoaderProgress(IShowInfo& showInfo, int stage, int percent, bool hasRules) {
  bool cancel = false;
  showInfo.InfoProgress(QString::fromUtf8(LoaderStages.at(stage).Caption), percent,
                        LoaderTotalPercent(stage, percent, hasRules), cancel);
  if (cancel)
    throw ELoaderError(inCreateRun(stage) ? CreateCancelledText() : ReceiveCancelledText());
}

void LetWindowMessagesThrough() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

} // namespace tavn::exchange
