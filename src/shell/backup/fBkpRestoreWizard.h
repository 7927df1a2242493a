// The restore wizard: the restore password when one is set, the archive, its summary (and,
// for an archive this installation did not make, the administrator's word that he trusts it),
// the run.
#pragma once

#include <memory>

#include <QStringList>

#include "fBkpBackupWizard.h"
#include "fTemplateWizardLarge.h"

class QCheckBox;
class QLabel;

namespace shell {

class TfrmBkpRestoreWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  TfrmBkpRestoreWizard(const QString& initialDir, forms::IManageBaseConnect* connection,
                       QWidget* parent = nullptr);
  ~TfrmBkpRestoreWizard() override;

  TDbBackup* Backup() const { return backup_.get(); }
  const TBkpWizardParts& Parts() const { return parts_; }
  QWidget* tsPassword() const { return tsPassword_; }
  QWidget* tsFile() const { return tsFile_; }
  QLineEdit* dbePassword() const { return dbePassword_; }
  QCheckBox* cbTrust() const { return cbTrust_; }

  void FormCreate() override;
  int GetNextPage(int index) override;
  int GetPreviousPage(int index) override;
  void RefreshButtons() override;
  void FinishWizard() override;

  void btnFileClick();

 private:
  bool hasPassword() const { return !storedPassword_.isEmpty(); }

  QString initialDir_;
  forms::IManageBaseConnect* connection_;
  // The kept hash of the restore password (empty: none is asked).
  QString storedPassword_;
  bool wrongPassword_ = false;
  QStringList messages_;
  TBkpWizardParts parts_;
  QWidget* tsPassword_;
  QWidget* tsFile_;
  QLineEdit* dbePassword_;
  QLabel* lblForeign_;
  QCheckBox* cbTrust_;
  std::unique_ptr<TDbBackup> backup_;
};

// The administration menu's "Відновити базу з резервної копії...".
void BkpRestoreWizardExecute(QAction* item, forms::IManageBaseConnect* connection,
                             const QString& initialDir);

} // namespace shell
