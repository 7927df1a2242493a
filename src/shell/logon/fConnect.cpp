#include "fConnect.h"

#include <algorithm>
#include <memory>

#include <QKeyEvent>
#include <QPalette>

#include "Klarn.h"

namespace shell {

namespace {

constexpr int kServerRowHeight = 30;
constexpr int kMargin = 8;
constexpr int kEditWidth = 176;
constexpr int kRowHeight = 21;

QLabel* rightAlignedLabel(const QString& name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QLineEdit* edit(const QString& name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setMaxLength(30);
  return field;
}

} // namespace

TfrmConnect::TfrmConnect(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName(QStringLiteral("frmConnect"));
  setWindowTitle(QStringLiteral("Підключення"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  QWidget* client = ClientArea();
  lblUserName = rightAlignedLabel(QStringLiteral("lblUserName"),
                                  QStringLiteral("Користувач:"), client);
  etUserName = edit(QStringLiteral("etUserName"), client);
  lblUserPassword = rightAlignedLabel(QStringLiteral("lblUserPassword"),
                                      QStringLiteral("Пароль:"), client);
  etUserPassword = edit(QStringLiteral("etUserPassword"), client);
  etUserPassword->setEchoMode(QLineEdit::Password);
  lblServerName = rightAlignedLabel(QStringLiteral("lblServerName"),
                                    QStringLiteral("Стрічка підключення:"), client);
  lblServerName->setVisible(false);
  etServer = edit(QStringLiteral("etServer"), client);
  etServer->setMaxLength(32767);
  etServer->setReadOnly(true);
  QPalette palette = etServer->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Inactive, QPalette::Window));
  etServer->setPalette(palette);
  etServer->setVisible(false);
  cbPasswordSave = new QCheckBox(QStringLiteral("Запам'ятати користувача"), client);
  cbPasswordSave->setObjectName(QStringLiteral("cbPasswordSave"));

  // The designed 296 x 143 grows where the screen's font needs more room: the labels' column
  // takes its widest caption, the fields keep their width.
  int labelWidth = 0;
  for (QLabel* label : {lblUserName, lblUserPassword, lblServerName})
    labelWidth = std::max(labelWidth, label->sizeHint().width());
  const int editLeft = kMargin + labelWidth + kMargin;
  const int rows[] = {12, 40, 68};
  QLabel* const labels[] = {lblUserName, lblUserPassword, lblServerName};
  QLineEdit* const edits[] = {etUserName, etUserPassword, etServer};
  for (int i = 0; i < 3; ++i) {
    labels[i]->setGeometry(kMargin, rows[i], labelWidth, kRowHeight);
    edits[i]->setGeometry(editLeft, rows[i], kEditWidth, kRowHeight);
  }
  cbPasswordSave->setGeometry(editLeft, 70, cbPasswordSave->sizeHint().width(), kRowHeight);
  const int width =
      std::max({296, editLeft + kEditWidth + 12, cbPasswordSave->geometry().right() + 12});
  setFixedSize(width, 143);

  // The fields first, then the footer.
  setTabOrder(etUserName, etUserPassword);
  setTabOrder(etUserPassword, cbPasswordSave);
  setTabOrder(cbPasswordSave, bbtnSave());
  connect(etUserName, &QLineEdit::textChanged, this, [this] { updateConfirm(); });
  connect(etUserPassword, &QLineEdit::textChanged, this, [this] { updateConfirm(); });
  connect(bbtnSelectZero(), &QPushButton::clicked, this, [this] { ToggleServer(); });
}

void TfrmConnect::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(3);
  bbtnSave()->setText(QStringLiteral("Підключити"));
  bbtnSave()->setDefault(true);
  bbtnCancel()->setText(QStringLiteral("Відмінити"));
  bbtnSelectZero()->setText(QStringLiteral("Параметри >>"));
  bbtnSelectZero()->setMinimumWidth(80);
  bbtnSave()->SetModalResult(klarn::mrNone);
  bbtnSelectZero()->SetModalResult(klarn::mrNone);
  updateConfirm();
}

void TfrmConnect::updateConfirm() {
  const bool filled =
      !etUserName->text().trimmed().isEmpty() && !etUserPassword->text().trimmed().isEmpty();
  bbtnSave()->setEnabled(filled);
  bbtnSave()->SetModalResult(filled ? klarn::mrOk : klarn::mrNone);
}

bool TfrmConnect::FormKeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  QWidget* focused = focusWidget();
  if (enter && (focused == etUserName || focused == etUserPassword ||
                focused == cbPasswordSave || focused == etServer)) {
    if (bbtnSave()->isEnabled()) bbtnSave()->click();
    return true;
  }
  return TfrmTemplatePBOk::FormKeyDown(event);
}

void TfrmConnect::ToggleServer() {
  const bool shown = etServer->isVisible();
  const int shift = shown ? -kServerRowHeight : kServerRowHeight;
  lblServerName->setVisible(!shown);
  etServer->setVisible(!shown);
  etServer->move(etUserName->x(), etServer->y());
  bbtnSelectZero()->setText(shown ? QStringLiteral("Параметри>>")
                                  : QStringLiteral("Параметри <<"));
  cbPasswordSave->move(cbPasswordSave->x(), cbPasswordSave->y() + shift);
  setFixedHeight(height() + shift);
}

void TfrmConnect::showEvent(QShowEvent* event) {
  TfrmTemplatePBOk::showEvent(event);
  (etUserName->text().isEmpty() ? etUserName : etUserPassword)->setFocus();
}

int ConnectDialogExecute(QString& userName, QString& password, QString& database, int mode,
                         bool& remember) {
  std::unique_ptr<TfrmConnect> dialog(forms::CreateForm<TfrmConnect>());
  dialog->Mode = mode;
  dialog->etUserName->setText(userName);
  dialog->etUserPassword->setText(password);
  dialog->etServer->setText(database);
  dialog->cbPasswordSave->setChecked(remember);
  if (dialog->ShowModal() != klarn::mrOk) return 1;
  // Letter case of user names does not count on the server; the dialog shows the name as the
  // server's lists do.
  userName = dialog->etUserName->text().trimmed().toUpper();
  password = dialog->etUserPassword->text().trimmed();
  database = dialog->etServer->text().trimmed();
  remember = dialog->cbPasswordSave->isChecked();
  return 0;
}

} // namespace shell
