#include "fBkpBackupWizard.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Klarn.h"
#include "cBackUpRestore.h"
#include "cPictures.h"
#include "fTempl.h"
#include "uInterfaceShared.h"
#include "uLocalServer.h"
#include "uToolbar.h"

namespace shell {

namespace bkp {

namespace {

QVBoxLayout* layoutOf(QWidget* page) {
  if (auto* layout = qobject_cast<QVBoxLayout*>(page->layout())) return layout;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  return layout;
}

QProgressBar* bar(QGroupBox* box, const char* name) {
  auto* progress = new QProgressBar(box);
  progress->setObjectName(QString::fromLatin1(name));
  progress->setRange(0, 100);
  progress->setValue(0);
  (new QVBoxLayout(box))->addWidget(progress);
  return progress;
}

} // namespace

QLabel* Title(QWidget* page, const QString& text) {
  auto* label = new QLabel(text, page);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  layoutOf(page)->addWidget(label);
  return label;
}

QLabel* Text(QWidget* page, const QString& text) {
  auto* label = new QLabel(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), page);
  label->setWordWrap(true);
  layoutOf(page)->addWidget(label);
  return label;
}

void BuildFilePage(QWidget* page, const QString& title, const QString& text,
                   TBkpWizardParts& parts) {
  Title(page, title);
  Text(page, text);
  auto* row = new QHBoxLayout;
  parts.edFile = new QLineEdit(page);
  parts.edFile->setObjectName(QStringLiteral("edFile"));
  parts.edFile->setReadOnly(true);
  parts.btnFile = new QToolButton(page);
  parts.btnFile->setObjectName(QStringLiteral("btnFile"));
  parts.btnFile->setText(QStringLiteral("..."));
  row->addWidget(parts.edFile);
  row->addWidget(parts.btnFile);
  layoutOf(page)->addLayout(row);
  layoutOf(page)->addStretch();
}

void BuildFinishPage(QWidget* page, const QString& totalTitle, bool totalFirst,
                     TBkpWizardParts& parts) {
  parts.lblFinish = Title(page, QStringLiteral("Завершення роботи майстра"));
  parts.lblFinish->setObjectName(QStringLiteral("lblFinish"));
  parts.memFinish = new QPlainTextEdit(page);
  parts.memFinish->setObjectName(QStringLiteral("memFinish"));
  parts.memFinish->setReadOnly(true);
  layoutOf(page)->addWidget(parts.memFinish);
  parts.gbProgressBarTotal = new QGroupBox(totalTitle, page);
  parts.gbProgressBarTotal->setObjectName(QStringLiteral("gbProgressBarTotal"));
  parts.pbProgressBarTotal = bar(parts.gbProgressBarTotal, "pbProgressBarTotal");
  parts.gbProgressBarDetail = new QGroupBox(QStringLiteral("Хід виконання"), page);
  parts.gbProgressBarDetail->setObjectName(QStringLiteral("gbProgressBarDetail"));
  parts.pbProgressBarDetail = bar(parts.gbProgressBarDetail, "pbProgressBarDetail");
  if (totalFirst) {
    layoutOf(page)->addWidget(parts.gbProgressBarTotal);
    layoutOf(page)->addWidget(parts.gbProgressBarDetail);
  } else {
    layoutOf(page)->addWidget(parts.gbProgressBarDetail);
    layoutOf(page)->addWidget(parts.gbProgressBarTotal);
  }
}

void BuildResultPage(QWidget* page, TBkpWizardParts& parts) {
  Title(page, QStringLiteral("Результат виконання"));
  parts.memResult = new QPlainTextEdit(page);
  parts.memResult->setObjectName(QStringLiteral("memResult"));
  parts.memResult->setReadOnly(true);
  layoutOf(page)->addWidget(parts.memResult);
}

void ShowResult(TBkpWizardParts& parts, const QStringList& messages, bool done,
                const QString& success, const QString& failure) {
  QStringList shown = messages;
  if (shown.isEmpty()) shown << (done ? success : failure);
  parts.memResult->setPlainText(shown.join(QLatin1Char('\n')).remove(QLatin1Char('\r')));
}

bool MayOpenWizard(forms::IManageBaseConnect* connection) {
  Q_ASSERT(connection);
  if (!IsServerInstalled()) {
    klarn::MessageDlg(QStringLiteral("Неможливо виконати операцію. На локальному комп'ютері не "
                                     "встановлено сервер бази даних."),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  if (connection->IsConnected()) {
    if (klarn::MessageDlg(QStringLiteral("Створення/відновлення резервної копії можливо лише при "
                                         "відключенні від сервера.\r\n Провести відключення від "
                                         "сервера?"),
                          klarn::mtConfirmation, {klarn::mbOK, klarn::mbCancel}) != klarn::mrOk)
      return false;
    connection->Disconnect();
    // A logoff that another window refused leaves the connection as it was.
    if (connection->IsConnected()) return false;
  }
  return true;
}

QString Summary(const TDbBackup& backup) {
  return QStringLiteral("Сервер АС \"Тарвін\": ") + backup.ComputerName() +
         QStringLiteral("\r\nДиск: ") + backup.GetDrive() + QStringLiteral("\r\nРозмір: ") +
         backup.Size() + QStringLiteral(" (Mb)\r\nДата створення копії: ") + backup.Date() +
         QStringLiteral("\r\nЧас створення копії: ") + backup.Time() +
         QStringLiteral("\r\nВерсія програми: ") + backup.ProgramVersion() +
         QStringLiteral("\r\nКоментар: ") + backup.Comment();
}

} // namespace bkp

TfrmBkpBackupWizard::TfrmBkpBackupWizard(const QString& initialDir,
                                         forms::IManageBaseConnect* connection, QWidget* parent)
    : TfrmTemplateWizardSmall(parent), initialDir_(initialDir), connection_(connection) {
  setObjectName(QStringLiteral("frmBkpBackupWizard"));
  setWindowTitle(QStringLiteral("Створення резервної копії бази"));
  imgWizard()->SetResourseName(QStringLiteral("WIZ_S7"));

  bkp::Title(tsStart(), QStringLiteral("Вас вітає майстер створення резервної копії бази"));
  bkp::Text(tsStart(),
            QStringLiteral("Резервна копія бази є, по суті, архівом файлів бази даних. Резервну "
                           "копію рекомендується періодично створювати, щоб за непередбачених "
                           "обставин можна було відновити базу з копії (меню Адміністрування | "
                           "Збереження | Відновлення бази | Відновити базу з резервної копії).\r"
                           "Буде створено резервну копію тієї бази, сервер якої встановлено на "
                           "локальному комп'ютері."));
  bkp::Text(tsStart(), QStringLiteral("Сумарна інформація, яку вибирає майстер:\r   - файл;\r   "
                                      "- коментар."));

  tsFile_ = AddPage(QStringLiteral("tsFile"));
  bkp::BuildFilePage(tsFile_, QStringLiteral("Вибір файлу"),
                     QStringLiteral("Виберіть файл для збереження копії"), parts_);
  connect(parts_.btnFile, &QToolButton::clicked, this, [this] { btnFileClick(); });

  tsComment_ = AddPage(QStringLiteral("tsComment"));
  bkp::Title(tsComment_, QStringLiteral("Ввід коментаря"));
  bkp::Text(tsComment_,
            QStringLiteral("Введіть коментар до копії, який відображатиметься при відновленні"));
  memComment_ = new QPlainTextEdit(tsComment_);
  memComment_->setObjectName(QStringLiteral("memComment"));
  tsComment_->layout()->addWidget(memComment_);

  bkp::BuildFinishPage(tsFinish(), QStringLiteral("Створення резервної копії"), false, parts_);
  lblWarn_ = bkp::Text(tsFinish(), QStringLiteral("Увага! Операція призведе до зупинки сервера "
                                                  "БД. \rУсі клієнти будуть відключені від бази "
                                                  "даних."));
  lblWarn_->setObjectName(QStringLiteral("lblWarn"));
  bkp::BuildResultPage(tsResult(), parts_);

  backup_ = std::make_unique<TDbBackup>(parts_.pbProgressBarTotal, parts_.pbProgressBarDetail,
                                        parts_.gbProgressBarTotal, parts_.gbProgressBarDetail,
                                        bbtnCancel(), &messages_, connection_);
  backup_->SetInitialDir(initialDir_);
}

TfrmBkpBackupWizard::~TfrmBkpBackupWizard() = default;

void TfrmBkpBackupWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  SetUseResultPage(true);
  parts_.gbProgressBarTotal->setVisible(false);
  parts_.gbProgressBarDetail->setVisible(false);
}

void TfrmBkpBackupWizard::btnFileClick() {
  if (backup_->SelectArchiveFile(TDbBackup::BackupMode))
    parts_.edFile->setText(backup_->ArchiveFileName);
  RefreshButtons();
}

int TfrmBkpBackupWizard::GetNextPage(int index) {
  if (ActivePage() == tsComment_) {
    backup_->SetInitialDir(initialDir_);
    const QString comment =
        memComment_->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!backup_->PrepareBackUpDatabase(comment)) return index;
    parts_.memFinish->setPlainText(
        QString(QStringLiteral("Файл резервної копії буде створено за адресою:\r\n") +
         backup_->ArchiveFileName + QStringLiteral("\r\n\r\nУ файл буде внесено таку інформацію:\r\n") +
         bkp::Summary(*backup_))
            .remove(QLatin1Char('\r')));
  }
  return TfrmTemplateWizardSmall::GetNextPage(index);
}

void TfrmBkpBackupWizard::RefreshButtons() {
  TfrmTemplateWizardSmall::RefreshButtons();
  if (ActivePage() == tsFile_) btnNext()->setEnabled(!parts_.edFile->text().isEmpty());
  if (ActivePage() == tsResult()) {
    // The server was stopped and started again: there is nothing to go back to.
    btnPrevious()->setEnabled(false);
    btnNext()->setEnabled(true);
    btnNext()->setText(QStringLiteral("Завершити"));
    bbtnCancel()->setEnabled(false);
  }
}

void TfrmBkpBackupWizard::FinishWizard() {
  parts_.gbProgressBarTotal->setVisible(true);
  parts_.gbProgressBarDetail->setVisible(true);
  lblWarn_->setVisible(false);
  parts_.lblFinish->setText(QStringLiteral("Зачекайте. Резервна копія створюється"));
  btnNext()->setEnabled(false);
  btnPrevious()->setEnabled(false);
  parts_.memResult->clear();
  messages_.clear();
  bool done = false;
  try {
    done = backup_->BackUpDatabase();
  } catch (const ENotStartServer& e) {
    messages_ << e.message();
  }
  bkp::ShowResult(parts_, messages_, done,
                  QStringLiteral("Створення резервної копії бази завершене успішно"),
                  QStringLiteral("Під час роботи майстра виникла помилка. Резервну копію не "
                                 "створено"));
  IsFinished = done;
}

void BkpBackupWizardExecute(QAction* item, forms::IManageBaseConnect* connection,
                            const QString& initialDir) {
  if (!bkp::MayOpenWizard(connection)) return;
  std::unique_ptr<TfrmBkpBackupWizard> wizard(
      forms::CreateForm<TfrmBkpBackupWizard>(initialDir, connection));
  forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace shell
