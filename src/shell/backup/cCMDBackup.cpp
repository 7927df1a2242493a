#include "cCMDBackup.h"

#include <QCoreApplication>

#include "cBackUpRestore.h"
#include "uInterfaceShared.h"

namespace shell {

namespace {

// The console has no logon to drop or restore.
class TManageBaseConnect : public forms::IManageBaseConnect {
 public:
  bool IsConnected() override { return false; }
  void Disconnect() override {}
  void Connect() override {}
};

} // namespace

void TCMDBackUpCommand::PrintHelp() {
  for (const char* line :
       {"", "Команда резервної архівації сервера БД.", "", "Без параметрів:",
        " архівація буде виконана в домашню директорію програми",
        " ім'я файлу резервної копії буде створене по шаблону:",
        "   db_server_backup_ДД.ММ.РРРР_ГГ.ХХ.СС.bkp", " Де:", "  ДД   - поточне число",
        "  ММ   - поточний місяць", "  РРРР - поточний рік", "  ГГ   - поточна година",
        "  ХХ   - хвилина початку архівації", "  СС   - секунда початку архівації", "",
        "Параметр \"назва назва директорії\":",
        " архівація буде виконана у задану параметром директорію",
        " ім'я файлу резервної копії буде створене по шаблону.", " Формат шаблону див. вище.",
        "", "Параметр \"ім'я файлу\":", " архівація буде виконана у заданий параметром файл."})
    ConsoleWriteLine(QString::fromUtf8(line));
}

QString TCMDBackUpCommand::DefaultArchiveName(const QDateTime& moment) {
  QString stamp = moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  stamp.replace(QLatin1Char(':'), QLatin1Char('.')).replace(QLatin1Char(' '), QLatin1Char('_'));
  return QStringLiteral("db_server_backup_") + stamp + QStringLiteral(".bkp");
}

QString TCMDBackUpCommand::ArchiveNameFor(const QStringList& arguments, const QDateTime& moment,
                                          const QString& programFolder) {
  if (arguments.size() > 2) {
    const QString argument = arguments.at(2);
    if (argument.endsWith(QLatin1Char('/'))) return argument + DefaultArchiveName(moment);
    return argument;
  }
  return programFolder + QLatin1Char('/') + DefaultArchiveName(moment);
}

int TCMDBackUpCommand::NextDots() {
  const int dots = dots_;
  dots_ = dots % 10 == 0 ? 1 : dots + 1;
  return dots;
}

void TCMDBackUpCommand::printProgress(int) {
  ClearScreen();
  ConsoleWriteLine(QStringLiteral("Резервне копіювання триває..."));
  ConsoleWriteLine();
  ConsoleWriteLine(QString(NextDots(), QLatin1Char('.')));
}

void TCMDBackUpCommand::Execute() {
  const QString description = GetDescription();
  ConsoleWriteLine(description.left(1).toUpper() + description.mid(1).toLower());
  ConsoleWriteLine();
  const QString archive = ArchiveNameFor(Arguments(), QDateTime::currentDateTime(),
                                         QCoreApplication::applicationDirPath());
  ConsoleWriteLine(QStringLiteral("Резервне копіювання в файл ") + archive);
  ConsoleWriteLine();

  QStringList messages;
  TManageBaseConnect connection;
  TDbBackup backup(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
  backup.ArchiveFileName = archive;
  backup.OnProgress = [this](int percent) { printProgress(percent); };
  ConsoleWriteLine(QStringLiteral("Перевірка можливості резервного копіювання..."));
  const bool prepared = backup.PrepareBackUpDatabase(QString());
  if (prepared) ConsoleWriteLine(QStringLiteral("     Готово."));
  ConsoleWriteLine();
  if (!prepared) return;
  ConsoleWriteLine(QStringLiteral("Відключення сервісу БД ..."));
  if (!backup.BackUpDatabase())
    ConsoleWriteLine(QStringLiteral("Під час виконання архівації відбулись помилки."));
  for (const QString& message : std::as_const(messages)) {
    for (const QString& line : message.split(QLatin1Char('\n')))
      ConsoleWriteLine(QString(line).remove(QLatin1Char('\r')));
  }
}

} // namespace shell
