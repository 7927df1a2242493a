#include "libMessageMemo.h"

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

constexpr int windowWidth = 483;
constexpr int windowHeight = 398;
constexpr int bottomPanelHeight = 41;
constexpr int okWidth = 75;
constexpr int okHeight = 25;
constexpr int fontPixels = 11;

} // namespace

TfrmMessageMemo::TfrmMessageMemo(QWidget* owner)
    : QDialog(owner),
      mainLayout(new QVBoxLayout(this)),
      memDetail(createMemo(QStringLiteral("memDetail"))),
      pnlBottom(new QWidget(this)),
      bottomLayout(new QHBoxLayout(pnlBottom)),
      btnOk(new QPushButton(QStringLiteral("Ok"), pnlBottom)) {
  setFont(fontOfPixels(font(), fontPixels));
  resize(windowWidth, windowHeight);

  memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(bottomPanelHeight);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setFixedSize(okWidth, okHeight);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &TfrmMessageMemo::btnOkClick);
  bottomLayout->setContentsMargins(14, 8, 8, 8);
  bottomLayout->addStretch();
  bottomLayout->addWidget(btnOk);

  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  mainLayout->addWidget(memDetail, 1);
  mainLayout->addWidget(pnlBottom);
  btnOk->setFocus();
}

QPlainTextEdit* TfrmMessageMemo::createMemo(const QString& name) {
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  memo->setFocusPolicy(Qt::ClickFocus);
  memo->setFrameShadow(QFrame::Sunken);
  memo->installEventFilter(this);
  return memo;
}

void TfrmMessageMemo::setText(const QString& text) {
  memDetail->setPlainText(displayText(text));
}

ShownDialog TfrmMessageMemo::describe() const {
  ShownDialog shown;
  shown.kind = DialogKind::Memo;
  shown.type = mtCustom;
  shown.caption = windowTitle();
  shown.text = memDetail->toPlainText();
  shown.buttons.append({btnOk->text(), QDialog::Accepted, btnOk->isEnabled(), btnOk});
  return shown;
}

void TfrmMessageMemo::btnOkClick() {
  accept();
}

bool TfrmMessageMemo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) {
      if (memErrorKeyDown(memo, static_cast<QKeyEvent*>(event))) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmMessageMemo::keyPressEvent(QKeyEvent* event) {
  if (!memErrorKeyDown(nullptr, event)) QDialog::keyPressEvent(event);
}

bool TfrmMessageMemo::memErrorKeyDown(QPlainTextEdit* source, QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || virtualKeyOf(*event) != 'A') return false;
  (source ? source : memDetail)->selectAll();
  return true;
}

void ShowMessageMemo(const QString& caption, const QString& text, bool /*unused*/) {
  TfrmMessageMemo memo;
  memo.setText(text);
  memo.setWindowTitle(caption);
  runModal(memo, [&memo] { return memo.describe(); });
}

} // namespace klarn
