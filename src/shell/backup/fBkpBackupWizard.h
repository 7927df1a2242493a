// The backup wizard: the archive file, a comment, the summary, the run, its messages.
#pragma once

#include <memory>

#include <QGroupBox>
#include <QProgressBar>
#include <QStringList>

#include "fTemplateWizardSmall.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace forms {
class IManageBaseConnect;
} // namespace forms

namespace shell {

class TDbBackup;

// Widgets the two wizards share: a read-only file edit with its ellipsis button, the finish
// page's summary and progress, the result page's messages.
struct TBkpWizardParts {
  QLineEdit* edFile = nullptr;
  QToolButton* btnFile = nullptr;
  QLabel* lblFinish = nullptr;
  QPlainTextEdit* memFinish = nullptr;
  QGroupBox* gbProgressBarTotal = nullptr;
  QProgressBar* pbProgressBarTotal = nullptr;
  QGroupBox* gbProgressBarDetail = nullptr;
  QProgressBar* pbProgressBarDetail = nullptr;
  QPlainTextEdit* memResult = nullptr;
};

class TfrmBkpBackupWizard : public wizards::TfrmTemplateWizardSmall {
  Q_OBJECT

 public:
  TfrmBkpBackupWizard(const QString& initialDir, forms::IManageBaseConnect* connection,
                      QWidget* parent = nullptr);
  ~TfrmBkpBackupWizard() override;

  TDbBackup* Backup() const { return backup_.get(); }
  const TBkpWizardParts& Parts() const { return parts_; }
  QWidget* tsFile() const { return tsFile_; }
  QWidget* tsComment() const { return tsComment_; }
  QPlainTextEdit* memComment() const { return memComment_; }
  QLabel* lblWarn() const { return lblWarn_; }

  void FormCreate() override;
  int GetNextPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;

  void btnFileClick();

 private:
  QString initialDir_;
  forms::IManageBaseConnect* connection_;
  QStringList messages_;
  TBkpWizardParts parts_;
  QWidget* tsFile_;
  QWidget* tsComment_;
  QPlainTextEdit* memComment_;
  QLabel* lblWarn_;
  std::unique_ptr<TDbBackup> backup_;
};

// The administration menu's "Зробити резервну копію бази...": the main window's connection
// and its backup folder.
void BkpBackupWizardExecute(QAction* item, forms::IManageBaseConnect* connection,
                            const QString& initialDir);

// Shared by both wizards.
namespace bkp {
void BuildFilePage(QWidget* page, const QString& title, const QString& text,
                   TBkpWizardParts& parts);
void BuildFinishPage(QWidget* page, const QString& totalTitle, bool totalFirst,
                     TBkpWizardParts& parts);
void BuildResultPage(QWidget* page, TBkpWizardParts& parts);
// The result page's text: the run's messages, else the success or the failure sentence.
void ShowResult(TBkpWizardParts& parts, const QStringList& messages, bool done,
                const QString& success, const QString& failure);
QLabel* Title(QWidget* page, const QString& text);
QLabel* Text(QWidget* page, const QString& text);
// The checks before either wizard opens; false when it must not.
bool MayOpenWizard(forms::IManageBaseConnect* connection);
// The summary of an archive's information file.
QString Summary(const TDbBackup& backup);
} // namespace bkp

} // namespace shell
