#include "UtilsZELVO.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

#include "Klarn.h"
#include "OraErrors.h"
#include "dmMain.h"
#include "fVersionOperation.h"
#include "uApplication.h"
#include "uOracleDOA.h"
#include "uVersionInfo.h"

namespace shell {

namespace {

ora::TOracleSession* sessionOrMain(ora::TOracleSession* session) {
  if (session) return session;
  return dmMain ? dmMain->ossnMain : nullptr;
}

constexpr int kTries = 300;
constexpr int kTryPause = 100;

QString absolute(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

// Copies the running program over the target in one step (written beside it, then renamed),
// so the target is never missing or half written.
bool copyOverWhole(const QString& source, const QString& target) {
  QFile from(source);
  if (!from.open(QIODevice::ReadOnly)) return false;
  const QFileInfo info(target);
  QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return false;
  while (!from.atEnd()) {
    const QByteArray piece = from.read(1 << 20);
    if (piece.isEmpty() || temp.write(piece) != piece.size()) return false;
  }
  if (!temp.flush() || ::fsync(temp.handle()) != 0 || !temp.setPermissions(from.permissions()))
    return false;
  temp.close();
  if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                  QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
    return false;
  temp.setAutoRemove(false);
  return true;
}

} // namespace

void DelayWithMessages(int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(deadline.remainingTime()));
}

QString UnquotePath(const QString& text) {
  QString path = text.trimmed();
  if (path.startsWith(QLatin1Char('"'))) path.remove(0, 1);
  if (path.endsWith(QLatin1Char('"'))) path.chop(1);
  return path;
}

QString QuotePath(const QString& text) {
  const QString path = text.trimmed();
  return path.contains(QLatin1Char(' ')) ? QLatin1Char('"') + path + QLatin1Char('"') : path;
}

bool ForceDeleteFile(const QString& fileName) {
  QFile file(fileName);
  if (!QFileInfo(fileName).isWritable())
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
  return file.remove() || !QFileInfo::exists(fileName);
}

QString ReadDictSetting(const QString& settingId, ora::TOracleSession* session) {
  session = sessionOrMain(session);
  if (!session) return {};
  try {
    const auto query = OraQueryOpen(
        QStringLiteral("select trim(setting_value) as result from dict_setting "
                       "where setting_id = :setting_name"),
        {QStringLiteral("setting_name")}, session, {settingId});
    return query->Eof() ? QString() : query->Field(0).toString();
  } catch (const ora::Exception&) {
    return {};
  }
}

bool DBTableExists(const QString& name, ora::TOracleSession* session) {
  session = sessionOrMain(session);
  if (!session || name.trimmed().isEmpty()) return false;
  try {
    // Resolved through the session's search path, as the program's statements are.
    const auto query = OraQueryOpen(
        QStringLiteral("select 1 as result from pg_catalog.pg_class c "
                       "where c.oid = to_regclass(lower(:table_name)) "
                       "and c.relkind in ('r', 'v', 'm', 'p', 'f')"),
        {QStringLiteral("table_name")}, session, {name});
    return !query->Eof();
  } catch (const ora::Exception&) {
    return false;  // a name that does not even parse names no table
  }
}

} // namespace shell

namespace shell {

void CheckProgramVersion(const QString& prefix) {
  forms::TFileVersionInfo info;
  if (!forms::GetExeVersionInfo(info) || info.FileVersion.isEmpty()) {
    klarn::MessageDlg(QStringLiteral("Файл програми не містить інформації про її версію, тому "
                                     "узгодити її з версією бази даних неможливо.\r"
                                     "Роботу програми буде завершено."),
                      klarn::mtError, {klarn::mbOK});
    RequestTermination();
    throw ora::EAbort();
  }
  const QString databaseVersion = ReadDictSetting(QStringLiteral("PROGRAM_VERSION_") + prefix);
  if (databaseVersion.isEmpty() || CompareVersions(info.FileVersion, databaseVersion) == 0 ||
      !DBTableExists(QStringLiteral("DICT_APPLICATION")))
    return;
  VersionOperationExecute(info.FileVersion, databaseVersion, prefix);
}

bool ApplyUpdateHandshake(const QStringList& arguments) {
  if (arguments.size() != 3) return false;
  const QString step = arguments.at(1);
  const QString named = UnquotePath(arguments.at(2));
  if ((step != QStringLiteral("+") && step != QStringLiteral("-")) || !QFileInfo(named).isFile())
    return false;
  const QString self = absolute(QCoreApplication::applicationFilePath());
  const QFileInfo selfInfo(self);
  const QString folder = selfInfo.absolutePath() + QLatin1Char('/');
  const QString prefix = QStringLiteral("tmp");
  if (step == QStringLiteral("+")) {
    // Only the copy the old program wrote beside itself may take the program's place.
    if (!selfInfo.fileName().startsWith(prefix) || selfInfo.fileName() == prefix ||
        absolute(named) != folder + selfInfo.fileName().mid(prefix.size()))
      return false;
    const QString target = absolute(named);
    for (int i = 0; i < kTries; ++i) {
      if (copyOverWhole(self, target)) {
        if (QProcess::startDetached(target, {QStringLiteral("-"), QuotePath(self)},
                                    selfInfo.absolutePath())) {
          RequestTermination();
          return true;
        }
        break;
      }
      DelayWithMessages(kTryPause);
    }
    klarn::MessageDlg(QStringLiteral("Не можу змінити ") + arguments.at(2), klarn::mtError,
                      {klarn::mbOK});
    return false;
  }
  // "-": only the copy named after this program is removed.
  if (absolute(named) != folder + prefix + selfInfo.fileName()) return false;
  for (int i = 0; i < kTries && !ForceDeleteFile(named); ++i) DelayWithMessages(kTryPause);
  return false;
}

} // namespace shell
