#include "fChangeUserPassword.h"

#include <algorithm>
#include <memory>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "PasswordVerifier.h"
#include "uOracleDOA.h"

namespace shell {

namespace {

constexpr int kTopHeight = 32;

QLineEdit* passwordEdit(const QString& name, int top, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(30);
  edit->setGeometry(178, top, 150, 21);
  return edit;
}

QLabel* label(const QString& name, const QString& caption, int top, QWidget* parent) {
  auto* text = new QLabel(caption, parent);
  text->setObjectName(name);
  text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  text->setGeometry(8, top, 164, 21);
  return text;
}

} // namespace

TfrmChangeOraclePassword::TfrmChangeOraclePassword(ora::TOracleSession* session, int mode,
                                                   const QString& block,
                                                   const QString& userName,
                                                   const QString& database, QWidget* parent)
    : TfrmTemplatePBOk(parent),
      session_(session),
      mode_(mode),
      block_(block),
      userName_(userName.isEmpty() && session ? session->LogonUsername : userName),
      database_(database.isEmpty() && session ? session->LogonDatabase : database) {
  setObjectName(QStringLiteral("frmChangeOraclePassword"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QWidget* client = ClientArea();
  pnlTop = new QWidget(client);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setGeometry(0, 0, 340, kTopHeight);
  lblOldPassword = label(QStringLiteral("lblOldPassword"), QStringLiteral("Старий пароль:"), 8,
                         pnlTop);
  etOldPassword = passwordEdit(QStringLiteral("etOldPassword"), 8, pnlTop);
  auto* pnlCenter = new QWidget(client);
  pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
  pnlCenter->setGeometry(0, kTopHeight, 340, 64);
  lblNewPassword = label(QStringLiteral("lblNewPassword"), QStringLiteral("Новий пароль:"), 6,
                         pnlCenter);
  etNewPassword = passwordEdit(QStringLiteral("etNewPassword"), 6, pnlCenter);
  lblPassConfirm = label(QStringLiteral("lblPassConfirm"),
                         QStringLiteral("Підтвердіть новий пароль:"), 34, pnlCenter);
  etPassConfirm = passwordEdit(QStringLiteral("etPassConfirm"), 34, pnlCenter);
  // The labels are as wide as the longest of them, the edits stand right of them, and the
  // window is as wide as both.
  int labels = 164;
  for (QLabel* text : {lblOldPassword, lblNewPassword, lblPassConfirm})
    labels = std::max(labels, text->fontMetrics().horizontalAdvance(text->text()) + 6);
  for (QLabel* text : {lblOldPassword, lblNewPassword, lblPassConfirm})
    text->resize(labels, text->height());
  for (QLineEdit* edit : {etOldPassword, etNewPassword, etPassConfirm})
    edit->move(8 + labels + 6, edit->y());
  const int wide = std::max(340, 8 + labels + 6 + 150 + 12);
  pnlTop->resize(wide, kTopHeight);
  pnlCenter->resize(wide, 64);
  setFixedSize(wide, kTopHeight + 64 + 41);
  if (mode_ != 1) {
    // Without the old password the dialog is shorter by its panel.
    pnlTop->setVisible(false);
    pnlCenter->move(0, 0);
    setFixedSize(wide, 64 + 41);
  }
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { Save(); });
}

void TfrmChangeOraclePassword::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->SetModalResult(klarn::mrNone);
  bbtnSave()->setDefault(true);
  SetBaseCaption((mode_ == 1 ? QStringLiteral("Зміна паролю користувача ")
                             : QStringLiteral("Зміна застарілого паролю користувача ")) +
                 userName_);
  (mode_ == 1 ? etOldPassword : etNewPassword)->setFocus();
}

bool TfrmChangeOraclePassword::refuse(QLineEdit* field, const QString& message) {
  field->setFocus();
  klarn::MessageDlg(message, klarn::mtWarning, {klarn::mbOK});
  return false;
}

bool TfrmChangeOraclePassword::check() {
  const QString password = etNewPassword->text();
  if (password != password.trimmed())
    return refuse(
        etNewPassword,
        QStringLiteral("Пароль не може містити порожній символ на початку або в кінці!"));
  if (password.isEmpty() || etPassConfirm->text() != password)
    return refuse(password.isEmpty() ? etNewPassword : etPassConfirm,
                  QStringLiteral("Невірно введено новий пароль користувача"));
  if (mode_ == 1 && !CheckLogon(userName_, database_, etOldPassword->text()))
    return refuse(etOldPassword, QStringLiteral("Невірно введено старий пароль користувача"));
  return true;
}

void TfrmChangeOraclePassword::Save() {
  if (!check()) return;
  const QString password = etNewPassword->text();
  try {
    if (!block_.isEmpty()) {
      // The block's routine sets the password from its verifier: the password itself never
      // travels, so no statement log of the server can show it.
      OraQueryExecute(block_, {QStringLiteral("USER"), QStringLiteral("NEW_PASSWORD")}, session_,
                      {userName_, ora::ScramPasswordVerifier(password)});
      session_->Commit();
    } else {
      session_->ChangePassword(password);
    }
  } catch (const ora::Exception& e) {
    const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
    klarn::ShowError(windowTitle(), QStringLiteral("Помилка зміни паролю користувача."),
                     oracle ? oracle->fullText() : e.message());
    // Nothing was changed: the caller must not take the new password for the user's.
    SetModalResult(klarn::mrCancel);
    return;
  }
  newPassword_ = password;
  if (mode_ == 1) {
    hide();
    klarn::MessageDlg(QStringLiteral("Пароль успішно змінено"), klarn::mtInformation,
                      {klarn::mbOK});
  }
  SetModalResult(klarn::mrOk);
}

int ChangeOraclePasswordExecute(ora::TOracleSession* session, int mode, const QString& block,
                                const QString& userName, const QString& database,
                                QString& newPassword) {
  newPassword.clear();
  std::unique_ptr<TfrmChangeOraclePassword> dialog(forms::CreateForm<TfrmChangeOraclePassword>(
      session, mode, block, userName, database));
  const int result = dialog->ShowModal();
  if (result == klarn::mrOk) newPassword = dialog->NewPassword();
  return result;
}

int ChangeOraclePasswordExecuteEx(ora::TOracleSession* session, const QString& userName,
                                  const QString& database, const QString& block,
                                  bool withoutOldPassword, QString& newPassword) {
  return ChangeOraclePasswordExecute(session, withoutOldPassword ? 0 : 1, block, userName,
                                     database, newPassword);
}

} // namespace shell
