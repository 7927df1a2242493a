// "Узгодження  версій ": what happens when the program's version differs from the one its
// database expects. A database older than the program is refused; a newer database offers the
// program file it keeps (signed by the publisher) in place of the running program, or, when
// the main window consents (IAutoUpdateConfirm), installs it at once and restarts.
//
// A replacement passes through three processes: the running program writes the new file as
// "tmp" + its own name beside itself and starts it with "+ <program>"; that copy puts itself
// in the program's place and starts it with "- <copy>"; the new program deletes the copy
// (ApplyUpdateHandshake, UtilsZELVO.h).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "TPOK.h"
#include "uRealizeMainFormInterfaces.h"

namespace shell {

// Below 0, 0 or above 0 as version A is lower than, equal to or higher than B; numbers compare
// part by part, a missing or non-numeric part counts 0 ("1.0.9" equals "1.0.9.0").
int CompareVersions(const QString& a, const QString& b);

class TfrmVersionOperation : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmVersionOperation(QWidget* parent = nullptr);

  QLabel* lblVersionInfo;
  QLabel* lbFileName;
  QLineEdit* fedtFileName;
  QToolButton* btnFileName;
  QPlainTextEdit* mmProgramNews;

  QString ProgramVersion;
  QString DatabaseVersion;
  QString Prefix;

  void FormCreate() override;
  // Fills the window; true when the database keeps the newer program to offer.
  bool PrepareVersionWindow();
  // Installing at once when the main window offers it: the program is written and verified,
  // then the main window consents (telling the user), and the program is replaced and
  // restarted without the window. False when the main window declined (the window is shown).
  bool TryAutoUpdate();
  // "Замінити": the stored program into the file named (the running program is replaced and
  // restarted). True when the file was written; declined is set when the main window did not
  // consent to the restart.
  bool ReplaceProgram(bool* declined = nullptr);
  // True once a restart into the new program was started: this program is ending.
  bool Restarting() const { return restarting_; }

 private:
  void chooseFile();

  bool restarting_ = false;
  // Asked before the restart of an automatic update (TryAutoUpdate).
  forms::IAutoUpdateConfirm* consent_ = nullptr;
};

// Writes the program file of that version kept in the database to fileName, replacing the file
// there only once the new one is whole: its signature verified with the program's public key
// and its own version the one asked. False (after a message) when nothing was written.
bool DownloadProgram(const QString& version, const QString& prefix, const QString& fileName);

// The version agreement after a logon. A restart into the new program ends the logon with a
// silent abort.
void VersionOperationExecute(const QString& programVersion, const QString& databaseVersion,
                             const QString& prefix);

// The running program's file, the one a replacement puts the new program in place of.
QString RunningProgramFile();

} // namespace shell
