#include "fBkpRestoreWizard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>

#include "cBackUpRestore.h"
#include "cPictures.h"
#include "fTempl.h"
#include "uPasswordHash.h"
#include "uRegistry.h"
#include "uToolbar.h"

namespace shell {

TfrmBkpRestoreWizard::TfrmBkpRestoreWizard(const QString& initialDir,
                                           forms::IManageBaseConnect* connection,
                                           QWidget* parent)
    : TfrmTemplateWizardLarge(parent), initialDir_(initialDir), connection_(connection) {
  setObjectName(QStringLiteral("frmBkpRestoreWizard"));
  setWindowTitle(QStringLiteral("Відновлення бази з резервної копії"));
  imgWizard()->SetResourseName(QStringLiteral("WIZ_S7"));

  bkp::Title(tsStart(), QStringLiteral("Вас вітає майстер відновлення бази з резервної копії"));
  bkp::Text(tsStart(), QStringLiteral(
                           "Увага! При відновленні бази з резервної копії буде знищено усю "
                           "інформацію, наявну зараз в базі. Якщо ви не впевнені, спочатку "
                           "зробіть ще одну резервну копію бази - станом на даний момент."));
  bkp::Text(tsStart(), QStringLiteral(
                           "Резервна копія відновлюється з усім, що в ній записано, зокрема з "
                           "користувачами, паролями та програмами сервера бази даних: вони "
                           "почнуть діяти на сервері. Відновлюйте копії, зроблені в цій "
                           "установці, або ті, чиєму походженню довіряєте."));
  bkp::Text(tsStart(), QStringLiteral("Сумарна інформація, яку вибирає майстер:\r   - пароль "
                                      "(якщо відновлення захищене паролем);\r   - файл."));

  tsPassword_ = AddPage(QStringLiteral("tsPassword"));
  bkp::Title(tsPassword_, QStringLiteral("Введіть пароль"));
  bkp::Text(tsPassword_, QStringLiteral("Введіть пароль для відновлення з резервної копії."));
  dbePassword_ = new QLineEdit(tsPassword_);
  dbePassword_->setObjectName(QStringLiteral("dbePassword"));
  dbePassword_->setEchoMode(QLineEdit::Password);
  tsPassword_->layout()->addWidget(dbePassword_);
  bkp::Text(tsPassword_,
            QStringLiteral("Ви встановлювали цей пароль в меню \rАдміністрування | Настройки | "
                           "Безпека відновлення. \rЗокрема, зовсім не обов'язково, що він "
                           "співпадає з паролем підключення до бази."));

  tsFile_ = AddPage(QStringLiteral("tsFile"));
  bkp::BuildFilePage(tsFile_, QStringLiteral("Вибір файлу"),
                     QStringLiteral("Виберіть файл резервної копії"), parts_);
  connect(parts_.btnFile, &QToolButton::clicked, this, [this] { btnFileClick(); });

  bkp::BuildFinishPage(tsFinish(), QStringLiteral("Відновлення з резервної копії"), true, parts_);
  // An archive this installation did not make (or one changed since) is restored only when
  // the administrator says he trusts it.
  lblForeign_ = bkp::Text(tsFinish(), QStringLiteral(
                                          "Увага! Цю резервну копію зроблено не в цій установці "
                                          "або змінено після того, як її зроблено. Усе, що в ній "
                                          "записано, почне діяти на сервері бази даних, як "
                                          "програма. Відновлюйте її, лише якщо знаєте, хто і де "
                                          "її зробив."));
  lblForeign_->setObjectName(QStringLiteral("lblForeign"));
  cbTrust_ = new QCheckBox(QStringLiteral("Я довіряю цій резервній копії"), tsFinish());
  cbTrust_->setObjectName(QStringLiteral("cbTrust"));
  tsFinish()->layout()->addWidget(cbTrust_);
  connect(cbTrust_, &QCheckBox::toggled, this, [this] { RefreshButtons(); });
  bkp::BuildResultPage(tsResult(), parts_);

  backup_ = std::make_unique<TDbBackup>(parts_.pbProgressBarTotal, parts_.pbProgressBarDetail,
                                        parts_.gbProgressBarTotal, parts_.gbProgressBarDetail,
                                        bbtnCancel(), &messages_, connection_);
  backup_->SetInitialDir(initialDir_);
  // The settings keep a salted hash of the password, never the password.
  storedPassword_ = util::RegReadString(
      util::HKEY_LOCAL_MACHINE, util::ProgramRegistryKey(QStringLiteral("TAVN")) +
                                    QStringLiteral("Preference"),
      QStringLiteral("PASSWORD_BACKUP_RESTORE"));
}

TfrmBkpRestoreWizard::~TfrmBkpRestoreWizard() = default;

void TfrmBkpRestoreWizard::FormCreate() {
  TfrmTemplateWizardLarge::FormCreate();
  SetUseResultPage(true);
  parts_.gbProgressBarTotal->setVisible(false);
  parts_.gbProgressBarDetail->setVisible(false);
}

void TfrmBkpRestoreWizard::btnFileClick() {
  if (backup_->SelectArchiveFile(TDbBackup::RestoreMode))
    parts_.edFile->setText(backup_->ArchiveFileName);
  RefreshButtons();
}

int TfrmBkpRestoreWizard::GetNextPage(int index) {
  const int file = pcWizard()->indexOf(tsFile_);
  if (ActivePage() == tsStart()) return hasPassword() ? pcWizard()->indexOf(tsPassword_) : file;
  if (ActivePage() == tsPassword_) {
    if (CheckPassword(dbePassword_->text(), storedPassword_)) return file;
    wrongPassword_ = true;
    parts_.memResult->setPlainText(QStringLiteral("Невірний пароль"));
    return pcWizard()->indexOf(tsResult());
  }
  if (ActivePage() == tsFile_) {
    backup_->SetInitialDir(initialDir_);
    if (!backup_->PrepareRestore()) return index;
    const bool foreign = !backup_->ArchiveOfThisInstallation();
    lblForeign_->setVisible(foreign);
    cbTrust_->setVisible(foreign);
    cbTrust_->setChecked(false);
    parts_.memFinish->setPlainText(
        QString(QStringLiteral("Інформація з резервної копії \r\n") + backup_->ArchiveFileName +
         QStringLiteral(":\r\n\r\n") + bkp::Summary(*backup_))
            .remove(QLatin1Char('\r')));
  }
  return TfrmTemplateWizardLarge::GetNextPage(index);
}

int TfrmBkpRestoreWizard::GetPreviousPage(int index) {
  if (ActivePage() == tsFile_ && !hasPassword()) return pcWizard()->indexOf(tsStart());
  return TfrmTemplateWizardLarge::GetPreviousPage(index);
}

void TfrmBkpRestoreWizard::RefreshButtons() {
  TfrmTemplateWizardLarge::RefreshButtons();
  if (ActivePage() == tsPassword_ && dbePassword_->text().isEmpty()) dbePassword_->setFocus();
  if (ActivePage() == tsFile_) btnNext()->setEnabled(!parts_.edFile->text().isEmpty());
  // An archive made elsewhere runs only after the administrator's word: "Виконати" follows
  // the box both ways.
  if (ActivePage() == tsFinish())
    btnNext()->setEnabled(!cbTrust_->isVisible() || cbTrust_->isChecked());
  if (ActivePage() == tsResult()) {
    btnPrevious()->setEnabled(false);
    btnNext()->setEnabled(true);
    btnNext()->setText(QStringLiteral("Завершити"));
    bbtnCancel()->setEnabled(false);
  }
}

void TfrmBkpRestoreWizard::FinishWizard() {
  parts_.gbProgressBarTotal->setVisible(true);
  parts_.gbProgressBarDetail->setVisible(true);
  parts_.lblFinish->setText(QStringLiteral("Зачекайте. Триває відновлення бази"));
  btnNext()->setEnabled(false);
  btnPrevious()->setEnabled(false);
  parts_.memResult->clear();
  messages_.clear();
  backup_->TrustForeignArchive = !backup_->ArchiveOfThisInstallation() && cbTrust_->isChecked();
  const bool done = backup_->RestoreDatabase();
  bkp::ShowResult(parts_, messages_, done,
                  QStringLiteral("Відновлення бази з резервної копії завершене успішно"),
                  QStringLiteral("Під час роботи майстра виникла помилка. Відновлення не "
                                 "відбулося"));
  IsFinished = done;
}

void BkpRestoreWizardExecute(QAction* item, forms::IManageBaseConnect* connection,
                             const QString& initialDir) {
  if (!bkp::MayOpenWizard(connection)) return;
  std::unique_ptr<TfrmBkpRestoreWizard> wizard(
      forms::CreateForm<TfrmBkpRestoreWizard>(initialDir, connection));
  forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace shell
