#include "libErrorDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogResponder.h"
#include "KlarnPrivate.h"
#include "KlarnUtils.h"

namespace klarn {

namespace {

constexpr int detailHeight = 124;
constexpr int detailButtonWidth = 75;
constexpr int detailButtonHeight = 25;

} // namespace

TfrmErrorDlg::TfrmErrorDlg(QWidget* owner)
    : TfrmMessageMemo(owner),
      btnDetail(new QPushButton(QStringLiteral("Детальніше"), pnlBottom)),
      cbTerminate(new QCheckBox(QStringLiteral("Припинити роботу"), pnlBottom)),
      memErrorDetail(createMemo(QStringLiteral("memErrorDetail"))) {
  setWindowFlags(closeBoxOnlyFlags);
  setFixedSize(size());

  memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  btnOk->setDefault(false);

  btnDetail->setObjectName(QStringLiteral("btnDetail"));
  btnDetail->setFixedSize(detailButtonWidth, detailButtonHeight);
  connect(btnDetail, &QPushButton::clicked, this, &TfrmErrorDlg::btnDetailClick);
  cbTerminate->setObjectName(QStringLiteral("cbTerminate"));
  bottomLayout->insertWidget(0, cbTerminate);
  bottomLayout->insertWidget(bottomLayout->indexOf(btnOk), btnDetail);

  // The details keep their own lines: a stack trace or a server text reads badly wrapped.
  memErrorDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
  memErrorDetail->setFixedHeight(detailHeight);
  memErrorDetail->setBackgroundRole(QPalette::Button);
  QPalette palette = memErrorDetail->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  memErrorDetail->setPalette(palette);
  memErrorDetail->hide();
  mainLayout->addWidget(memErrorDetail);
  btnOk->setFocus();
}

TfrmErrorDlg::~TfrmErrorDlg() {
  // Asked only now, when the window's own modal loop is over: the request then reaches the
  // main loop (after the caller's work has unwound), which ends the program in the usual
  // orderly way: windows asked to close, exit code 0.
  if (terminateRequested_) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  }
}

void TfrmErrorDlg::PrimaryAction(const QString& caption, const QString& message,
                                 const QString& details, const QString& /*unused*/) {
  btnDetail->setEnabled(!details.isEmpty());
  setText(message);
  memErrorDetail->setPlainText(displayText(details));
  setWindowTitle(caption);
}

ShownDialog TfrmErrorDlg::describe() const {
  ShownDialog shown = TfrmMessageMemo::describe();
  shown.kind = DialogKind::Error;
  shown.type = mtError;
  shown.details = memErrorDetail->toPlainText();
  shown.buttons.prepend({btnDetail->text(), QDialog::Rejected, btnDetail->isEnabled(), btnDetail});
  return shown;
}

void TfrmErrorDlg::btnOkClick() {
  terminateRequested_ = cbTerminate->isChecked();
  accept();
}

void TfrmErrorDlg::btnDetailClick() {
  // The window keeps its size: the message memo gives up the room the details take.
  memErrorDetail->setVisible(memErrorDetail->isHidden());
}

void TfrmErrorDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  TfrmMessageMemo::keyPressEvent(event);
}

void ShowError(const QString& caption, const QString& message, const QString& details,
               const QString& unused) {
  TfrmErrorDlg dialog;
  dialog.PrimaryAction(caption, message, details, unused);
  runModal(dialog, [&dialog] { return dialog.describe(); });
}

} // namespace klarn
