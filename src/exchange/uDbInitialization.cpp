#include "uDbInitialization.h"

#include <map>

#include <QDir>

#include "cStructureDoc.h"
#include "uFileUtils.h"

namespace tavn::exchange {

namespace {

std::map<QString, QString>& aliases() {
  static std::map<QString, QString> map;
  return map;
}

// Removes a work folder of ours: only a private folder the set-up made is ever removed, so a
// wrong path never empties anything else.
void removeWorkFolder(const QString& folder) {
  if (folder.isEmpty() || !util::IsPrivateFolder(folder)) return;
  QDir(folder).removeRecursively();
}

} // namespace

unsigned char GetDbType(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return dbtNone;
  if (t == QLatin1String("ORACLE")) return dbtOracle;
  if (t == QLatin1String("BDE")) return dbtBde;
  RaiseLoaderError(QStringLiteral("TDbInitialization.GetDbType"),
                   QStringLiteral("Назва типу бази даних : %1 в файлі опису структури даних є "
                                  "некоректною!")
                       .arg(text));
}

QString CreateBdeWorkDir() {
  // The folder of a name in the temporary folder: GetTempImportDir makes it there (or under
  // TMPDIR) with a fresh random name, mode 0700.
  const QString folder = util::GetTempImportDir(QDir::tempPath() + QStringLiteral("/tavn"), {});
  if (folder.isEmpty())
    throw ELoaderError(QStringLiteral("Cannot create directory: ") + QDir::tempPath() +
                       QStringLiteral("/TempImport"));
  return folder;
}

void DbInit(const TDbInitParams& params) {
  if (params.DbType != dbtBde) return;
  DbDone(params);
  aliases()[params.DbName] = CreateBdeWorkDir();
}

void DbDone(const TDbInitParams& params) {
  if (params.DbType != dbtBde) return;
  const auto found = aliases().find(params.DbName);
  if (found == aliases().end()) return;
  removeWorkFolder(found->second);
  aliases().erase(found);
}

QString BdeAliasFolder(const QString& alias) {
  const auto found = aliases().find(alias);
  return found == aliases().end() ? QString() : found->second;
}

bool BdeStarted() {
  return !aliases().empty();
}

TDbInitialization::TDbInitialization(std::shared_ptr<IShowInfo> showInfo)
    : TInterfacedBase(std::move(showInfo)) {}

TDbInitialization::~TDbInitialization() {
  for (const TDbInitParams* p : {&base_, &tmp_})
    if (p->DbType != dbtNone) DbDone(*p);
}

void TDbInitialization::Initialize() {
  TPSDataBases databases;
  CreateDataStructure()->GetDataBases(databases);
  const auto setUp = [](const TPSDataBase& entry, TDbInitParams& stored) {
    const TDbInitParams params{GetDbType(entry.DbType), entry.DbName};
    if (params.DbType != stored.DbType) {
      DbDone(params);
      stored = params;
      DbInit(params);
    }
  };
  setUp(databases.Base, base_);
  setUp(databases.Tmp, tmp_);
}

std::shared_ptr<IDbInitialization> CreateDbInitialization(std::shared_ptr<IShowInfo> showInfo) {
  return std::make_shared<TDbInitialization>(std::move(showInfo));
}

} // namespace tavn::exchange
