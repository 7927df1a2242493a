#include "fUMUserGroupCreateWizard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "OraErrors.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace shell {

namespace {

const char kCheckSQL[] =
    "begin\r\n  pck_um_admin_shared.check_user_login(i_user_login => :user_login);\r\nend;";

// The server's refusals of a name or an account that the wizard shows as they are.
const QVariantList kExpectedErrors{"cnstInvalidPassword",   "cnstErrorInvalidName",
                                   "cnstErrorInvFirstChar", "cnstInvalidIdentifierLen",
                                   "cnstErrIllegalUserName", "cnstErrSameUser"};

} // namespace

QChar UserNameKeyChar(QChar c) {
  const char16_t u = c.unicode();
  if (u >= 'a' && u <= 'z') return QChar(u - 'a' + 'A');
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return c;
  if (u >= 0x0430 && u <= 0x044F) return QChar(u - 0x20);  // а..я
  if (u >= 0x0410 && u <= 0x042F) return c;                // А..Я
  if (u == 0x0454) return QChar(0x0404);                   // є
  if (u == 0x0457) return QChar(0x0407);                   // ї
  if (u == 0x0456) return QChar(0x0406);                   // і
  if (u == 0x0404 || u == 0x0407 || u == 0x0406) return c;
  return QChar();
}

TfrmUMUserGroupCreateWizard::TfrmUMUserGroupCreateWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardSmall(parent) {
  setObjectName("frmUMUserGroupCreateWizard");
  setWindowTitle("Майстер створення користувача чи групи");
  imgWizard()->SetResourseName(QStringLiteral("WIZ_S4"));
  setMinimumHeight(345);

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Даний майстер дозволить створити користувача чи групу для роботи з "
                             "програмою",
                             tsStart(), true));
  auto* summary = PageMemo("mmStart", tsStart());
  summary->setPlainText("Сумарна інформація, яку вибирає майстер:\n   - що створити: "
                        "користувача чи групу;\n   - чи відкрити редактор облікового запису "
                        "після завершення роботи майстра.");
  start->addWidget(summary, 1);

  tsUMInit = AddPage("tsUMInit");
  auto* init = new QVBoxLayout(tsUMInit);
  auto* kind = new QGroupBox(" Створити ", tsUMInit);
  auto* kindLayout = new QHBoxLayout(kind);
  rbUser = new QRadioButton("Користувача", kind);
  rbUser->setObjectName("rbUser");
  rbGroup = new QRadioButton("Групу", kind);
  rbGroup->setObjectName("rbGroup");
  rbUser->setChecked(true);
  kindLayout->addWidget(rbUser);
  kindLayout->addWidget(rbGroup);
  init->addWidget(kind);
  auto edit = [this, init](const char* name, QLabel*& caption, const char* text, bool secret) {
    caption = PageLabel(text, tsUMInit);
    init->addWidget(caption);
    auto* created = new QLineEdit(tsUMInit);
    created->setObjectName(name);
    created->setMaxLength(30);
    if (secret) created->setEchoMode(QLineEdit::Password);
    init->addWidget(created);
    connect(created, &QLineEdit::textChanged, this, [this] { RefreshButtons(); });
    return created;
  };
  dbeUserGroupName = edit("dbeUserGroupName", lblUserGroupName, "Користувач*", false);
  dbeUserGroupName->installEventFilter(this);
  dbeNewPassword1 = edit("dbeNewPassword1", lblNewPassword1, "Пароль*:", true);
  dbeNewPassword2 = edit("dbeNewPassword2", lblNewPassword2, "Підтвердіть пароль*:", true);
  init->addSpacing(4);
  chbOpenEditor = new QCheckBox("Відкрити редактор по завершенню роботи майстра", tsUMInit);
  chbOpenEditor->setObjectName("chbOpenEditor");
  init->addWidget(chbOpenEditor);
  init->addStretch(1);
  connect(rbUser, &QRadioButton::toggled, this, [this] { kindChanged(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  mmResult = PageMemo("mmResult", tsFinish());
  finish->addWidget(mmResult, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат роботи", tsResult(), true));
  memResult = PageMemo("memResult", tsResult());
  result->addWidget(memResult, 1);

  connect(pcWizard(), &QStackedWidget::currentChanged, this, [this] {
    if (ActivePage() == tsUMInit) kindChanged();
    if (ActivePage() == tsFinish())
      mmResult->setPlainText(QString("В системі АС \"Тарвін\" буде створено%1")
                                 .arg(accountWord(true) + " - " + dbeUserGroupName->text()));
  });
}

void TfrmUMUserGroupCreateWizard::FormCreate() {
  wizards::TfrmTemplateWizardSmall::FormCreate();
  SetUseResultPage(true);
}

bool TfrmUMUserGroupCreateWizard::isUser() const { return rbUser->isChecked(); }

QString TfrmUMUserGroupCreateWizard::accountWord(bool accusative) const {
  if (isUser()) return " користувача";
  return accusative ? " групу" : " групи";
}

void TfrmUMUserGroupCreateWizard::kindChanged() {
  const bool user = isUser();
  for (QWidget* widget : {static_cast<QWidget*>(lblNewPassword1), static_cast<QWidget*>(
                                                                      dbeNewPassword1),
                          static_cast<QWidget*>(lblNewPassword2),
                          static_cast<QWidget*>(dbeNewPassword2)})
    widget->setVisible(user);
  lblUserGroupName->setText(QString(user ? "Користувач" : "Група") + "*");
  RefreshButtons();
}

void TfrmUMUserGroupCreateWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardSmall::RefreshButtons();
  if (ActivePage() != tsUMInit) return;
  auto filled = [](const QLineEdit* edit) { return !edit->text().trimmed().isEmpty(); };
  bool ready = filled(dbeUserGroupName);
  if (isUser()) ready = ready && filled(dbeNewPassword1) && filled(dbeNewPassword2);
  btnNext()->setEnabled(ready);
}

bool TfrmUMUserGroupCreateWizard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbeUserGroupName && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys without a character (arrows, Backspace, Delete, shortcuts) do what they do.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return wizards::TfrmTemplateWizardSmall::eventFilter(watched, event);
    QString accepted;
    for (const QChar c : text)
      if (const QChar mapped = UserNameKeyChar(c); !mapped.isNull()) accepted += mapped;
    if (!accepted.isEmpty()) dbeUserGroupName->insert(accepted);
    return true;
  }
  return wizards::TfrmTemplateWizardSmall::eventFilter(watched, event);
}

bool TfrmUMUserGroupCreateWizard::checkInput() {
  ora::TOracleSession* session = dmMain->ossnMain;
  // The check writes nothing; the transaction its call opened ends with it, so that the
  // session does not sit idle in a transaction while the wizard waits (the server ends such a
  // session).
  struct EndCheckTransaction {
    ora::TOracleSession* session;
    bool keep;
    ~EndCheckTransaction() {
      try {
        if (!keep && session->Connected() && session->InTransaction()) session->Rollback();
      } catch (const std::exception&) {
        // A connection lost meanwhile took the transaction with it.
      }
    }
  } endCheck{session, session->InTransaction()};
  try {
    // Only the name goes to the server: the password never travels in clear.
    OraQueryExecute(kCheckSQL, {"user_login"}, session, {dbeUserGroupName->text()});
  } catch (const ora::EOracleError& e) {
    if (!ShowSuspectedError(e, kExpectedErrors)) throw;
    dbeUserGroupName->setFocus();
    return false;
  }
  if (!isUser()) return true;
  const QString password = dbeNewPassword1->text();
  if (password != password.trimmed()) {
    klarn::MessageDlg("Пароль не може містити порожній символ на початку або в кінці!",
                      klarn::mtError, {klarn::mbOK});
    dbeNewPassword1->setFocus();
    return false;
  }
  if (dbeNewPassword2->text() != password) {
    klarn::MessageDlg("Невірно введено підтвердження паролю", klarn::mtError, {klarn::mbOK});
    dbeNewPassword2->setFocus();
    return false;
  }
  return true;
}

int TfrmUMUserGroupCreateWizard::GetNextPage(int index) {
  if (ActivePage() == tsUMInit && !checkInput()) return index;
  return wizards::TfrmTemplateWizardSmall::GetNextPage(index);
}

int TfrmUMUserGroupCreateWizard::GetPreviousPage(int index) {
  // After a failed creation back to the input page, with what was typed.
  if (ActivePage() == tsResult() && !IsFinished) return qMax(index - 2, 0);
  return wizards::TfrmTemplateWizardSmall::GetPreviousPage(index);
}

void TfrmUMUserGroupCreateWizard::FinishWizard() {
  IsFinished = false;
  const QString name = dbeUserGroupName->text();
  create_.Key = tavn::GenerateRecordKey(12);
  create_.Login = name;
  create_.IsUser = isUser();
  create_.Password = create_.IsUser ? dbeNewPassword1->text() : QString();
  try {
    AddUserOrGroup(create_, dmMain->ossnMain);
  } catch (const ora::Exception& e) {
    if (dmMain->ossnMain->Connected() && dmMain->ossnMain->InTransaction())
      dmMain->ossnMain->Rollback();
    if (!ShowSuspectedError(e, kExpectedErrors)) {
      const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
      klarn::ShowError(windowTitle(),
                       QString("Помилка при створенні%1").arg(accountWord(false) + " - " + name),
                       oracle ? oracle->fullText() : e.message());
    }
    memResult->setPlainText("Помилка! " + QString("В програмі %1 ")
                                              .arg("не було створено" + accountWord(true) +
                                                   " - " + name));
    create_.Password.clear();
    return;
  }
  create_.Password.clear();
  IsFinished = true;
  memResult->setPlainText(
      QString("В програмі %1 ").arg("було створено" + accountWord(true) + " - " + name));
}

void TfrmUMUserGroupCreateWizard::CompleteWizard() {
  if (chbOpenEditor->isChecked() && IsFinished) {
    result_.Key = create_.Key;
    result_.IsUser = create_.IsUser;
    openEditor_ = true;
  }
  wizards::TfrmTemplateWizardSmall::CompleteWizard();
}

bool UserGroupCreateWizardExecute(QAction* item, TUserOrGroupInfoRec& result, bool& openEditor) {
  openEditor = false;
  std::unique_ptr<TfrmUMUserGroupCreateWizard> wizard(
      forms::CreateForm<TfrmUMUserGroupCreateWizard>());
  if (item) forms::LoadItemIcon(wizard.get(), item);
  if (wizard->ShowModal() != klarn::mrOk) return false;
  openEditor = wizard->OpenEditor();
  result = wizard->Result();
  return true;
}

} // namespace shell
