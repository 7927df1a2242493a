// The console command "backup": a backup of the local database server from the terminal,
// without a logon and without a window system ("tavn -backup [folder/ | file]").
#pragma once

#include <QDateTime>

#include "cCMDCommands.h"

namespace shell {

class TCMDBackUpCommand : public TCustomCMDCommand {
 public:
  static QString GetName() { return QStringLiteral("backup"); }
  static QString GetDescription() { return QStringLiteral("режим швидкого резервного копіювання"); }
  static void PrintHelp();
  void Execute() override;

  // "db_server_backup_ДД.ММ.РРРР_ГГ.ХХ.СС.bkp" of a moment.
  static QString DefaultArchiveName(const QDateTime& moment);
  // The archive a command line names: a second argument ending in "/" is a folder for the
  // default name, any other second argument the file itself; without one the program's folder.
  static QString ArchiveNameFor(const QStringList& arguments, const QDateTime& moment,
                                const QString& programFolder);
  // The dots of each progress step: 0, 1, …, 10, then 1, 2, … again.
  int NextDots();

 private:
  void printProgress(int percent);
  int dots_ = 0;
};

} // namespace shell
