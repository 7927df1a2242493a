// Backup and restore of the local database server: the PostgreSQL cluster whose folder the
// machine setting "SOFTWARE\Kovrel\InstalledComponents\SERVER" (PATH) names.
//
// A backup stops the server, packs every file and folder of the cluster with "backup.inf"
// into a zip archive ".bkp" (mode 0600: it holds the whole database), reads the archive back
// checking every entry's checksum, and starts the server again. A restore accepts an archive
// only when every entry lies inside the cluster (no absolute path, "..", link, device or
// duplicate) and the archive holds a cluster of the installed server's version; it unpacks it
// beside the live cluster, stops the server, swaps the two folders and starts the restored
// one. Every backup is sealed with the installation's key, and a restore goes on only with an
// archive whose seal it confirms, or one the administrator trusts (uBackupSeal.h). The old folder is removed only after the restored server answers; otherwise the old
// folder comes back and answers again. Nothing inside a live cluster is ever deleted.
//
// The preparation steps (no server, no room, a wrong file) are shown as dialogs (on the
// terminal when there is no window system); the messages of a run go to the caller's list.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QStringList>

#include "cExceptions.h"

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace forms {
class IManageBaseConnect;
} // namespace forms

namespace shell {

class TServerWorkJournal;

// A stopped server that could not be started before a backup.
class ENotStartServer : public EUkrException {
 public:
  ENotStartServer();
};

class TDbBackup {
 public:
  enum Mode { BackupMode = 0, RestoreMode = 1 };
  enum Stage { StageInit = 0, StageZip = 1, StageCheck = 2, StageRestart = 4 };

  // The bars, captions and cancel button may be null (the console has none); messages and
  // connection may not.
  TDbBackup(QProgressBar* totalBar, QProgressBar* detailBar, QWidget* totalCaption,
            QWidget* detailCaption, QAbstractButton* cancelButton, QStringList* messages,
            forms::IManageBaseConnect* connection);
  virtual ~TDbBackup();

  void SetInitialDir(const QString& folder) { initialDir_ = folder; }
  QString InitialDir() const { return initialDir_; }

  QString ArchiveFileName;
  // Called with the percent of the running step instead of moving the bars (the console).
  std::function<void(int percent)> OnProgress;
  // How long a restored server may take to answer after it started.
  int AnswerTimeoutMs = 60000;
  // A restore takes an archive whose seal this installation cannot confirm (made elsewhere,
  // or changed since) only when this is set: the administrator trusts it, knowing that what
  // its data hold runs on the server.
  bool TrustForeignArchive = false;
  // Called at each step of a run after its journal tells of it ("backup-stopped",
  // "restore-unpacked", "restore-moved-aside", …): where a fault can be injected.
  std::function<void(const char* step)> OnStep;

  // The file dialog of the mode: a new archive (asking before replacing one) or an existing.
  bool SelectArchiveFile(int mode);
  bool PrepareBackUpDatabase(const QString& comment);
  bool BackUpDatabase();
  bool PrepareRestore();
  bool RestoreDatabase();

  // The values of the information file: those of a prepared backup, or read from the archive.
  QString GetDrive() const;
  QString ComputerName() const { return computerName_; }
  QString Size() const { return QString::number(sizeMb_); }
  QString Date() const { return date_; }
  QString Time() const { return time_; }
  QString ProgramVersion() const { return version_; }
  QString Comment() const { return comment_; }
  bool Garbage() const { return garbage_; }
  // After PrepareRestore: the archive says it was made by this installation (the restore
  // confirms it against its data).
  bool ArchiveOfThisInstallation() const { return ofThisInstallation_; }

  // The information file of a backup prepared now, as it goes into the archive.
  QByteArray ArchiveInformation() const;
  // Megabytes of a byte count, rounded up.
  static qint64 Megabytes(qint64 bytes);

 protected:
  virtual void ShowMessage(const QString& text, int dialogType);
  virtual QString GetServerPath();
  virtual QString GetServiceName();
  virtual qint64 GetDatabaseSize(const QString& serverFolder);

 private:
  void showDialog(const QString& text, int dialogType = 1) const;
  bool readArchiveInfo();
  void setProgress(int percent);
  void setTotal(int percent);
  void setDetail(const QString& caption, int percent);
  // The common start of BackUpDatabase and RestoreDatabase.
  void begin(int mode, const QString& totalPrefix);
  void startProgress(const QString& totalPrefix);
  void endProgress();
  bool cancelRequested();
  bool stopServer();
  bool restartServer();
  bool writeArchive(const QString& fileName);
  bool checkArchive(const QString& fileName);
  bool restoreInto(const QString& staging);
  void reportResults();
  void reconnectIfNeeded();
  // Takes the lock of the cluster's folder and finishes what an earlier run left; false (told
  // to the user) when another run holds it or the leftover cannot be dealt with.
  bool openJournal();
  void closeJournal();
  void step(const char* name) {
    if (OnStep) OnStep(name);
  }

  QPointer<QProgressBar> totalBar_;
  QPointer<QProgressBar> detailBar_;
  QPointer<QWidget> totalCaption_;
  QPointer<QWidget> detailCaption_;
  QPointer<QAbstractButton> cancelButton_;
  QStringList* messages_;
  forms::IManageBaseConnect* connection_;

  QString initialDir_;
  QString serverPath_;
  int mode_ = BackupMode;
  int stage_ = StageInit;
  bool cancelled_ = false;
  bool error_ = false;
  bool reconnect_ = false;
  bool progressShown_ = false;
  int lastPercent_ = -1;

  QStringList skipped_;
  QStringList notFound_;
  QStringList badCrc_;
  QStringList damaged_;

  qint64 sizeMb_ = 0;
  QString comment_;
  QString date_;
  QString time_;
  QString drive_;
  QString computerName_;
  QString version_;
  bool garbage_ = false;
  // The key's name and the seal, of a backup made now or read from the archive.
  QString installation_;
  QString seal_;
  bool ofThisInstallation_ = false;
  // What the restore found in the archive's entries.
  qint64 archiveBytes_ = 0;
  std::unique_ptr<TServerWorkJournal> journal_;
};

} // namespace shell
