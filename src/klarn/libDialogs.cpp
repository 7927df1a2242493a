#include "libDialogs.h"

#include <optional>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "DialogResponder.h"
#include "KlarnPrivate.h"
#include "KlarnUtils.h"

namespace klarn {

const std::array<TMsgButtonInfo, msgDlgBtnCount> cnstMessageButtonInfoArray{{
    {mbYes, QStringLiteral("Т&ак"), 'F', mrYes},
    {mbNo, QStringLiteral("Н&і"), 'S', mrNo},
    {mbOK, QStringLiteral("О&К"), 'R', mrOk},
    {mbCancel, QStringLiteral("Від&міна"), 'V', mrCancel},
    {mbAbort, QStringLiteral("П&рипинити"), 'H', mrAbort},
    {mbRetry, QStringLiteral("П&овторити"), 'J', mrRetry},
    {mbIgnore, QStringLiteral("Про&пустити"), 'G', mrIgnore},
    {mbAll, QStringLiteral("В&сі"), 'C', mrAll},
    {mbNoToAll, QStringLiteral("Ні &для всіх"), 'L', mrNoToAll},
    {mbYesToAll, QStringLiteral("Так для &всіх"), 'D', mrYesToAll},
    // The "close" kind is the details button and the "detail" kind the close button: the class
    // windows ask for both and open the check protocol on result 1.
    {mbClose, QStringLiteral("Де&тальніше"), 'N', mrOk},
    {mbDetail, QStringLiteral("За&крити"), 'R', mrNo},
    // Help has no action: its button answers nothing.
    {mbHelp, QStringLiteral("Допомо&га"), 'U', mrNone},
}};

namespace {

// Geometry of the dialog, in pixels.
constexpr int pictureLeft = 16;
constexpr int messageTop = 16;
constexpr int messageLeft = 56;
constexpr int customMessageLeft = 12;
constexpr int textMargin = 38;        // added to the text's width for the dialog's width
constexpr int heightBelowText = 78;   // client height = text height + this
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int buttonGap = 8;
constexpr int captionPadding = 16;   // frame and air around a button's caption
constexpr int rowMargin = 12;         // at each side of a row that does not need centring
constexpr int rowBottomMargin = 11;   // below the buttons
constexpr int messageFontPixels = 13;
constexpr int timeOutTickMs = 1000;

QString typedCaption(TMsgDlgType dlgType) {
  switch (dlgType) {
    case mtWarning: return QStringLiteral("Увага");
    case mtError: return QStringLiteral("Помилка");
    case mtInformation: return QStringLiteral("Інформація");
    case mtConfirmation: return QStringLiteral("Підтвердження");
    case mtCustom: break;
  }
  return QGuiApplication::applicationDisplayName();
}

QPixmap typePicture(TMsgDlgType dlgType) {
  QStyle::StandardPixmap kind = QStyle::SP_MessageBoxWarning;
  switch (dlgType) {
    case mtWarning: kind = QStyle::SP_MessageBoxWarning; break;
    case mtError: kind = QStyle::SP_MessageBoxCritical; break;
    case mtInformation: kind = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: kind = QStyle::SP_MessageBoxQuestion; break;
    case mtCustom: return {};
  }
  return standardPicture(kind);
}

// The widest a message may grow before it wraps: a long server text must not push the buttons
// off the screen.
int widestMessage(const QWidget* dialog) {
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  return qMax(200, screenWidth * 3 / 4 - messageLeft - textMargin);
}

QString timeOutCaption(int secondsLeft) {
  return QStringLiteral("O&K(%1)").arg(secondsLeft);
}

int showMessageDialog(const QString& msg, TMsgDlgType dlgType, const TMsgBtnInfoArray& buttons,
                      const QString& caption, std::optional<int> timeOutSeconds = {}) {
  TfrmMessageDlg dialog(nullptr, msg, dlgType, buttons, 0, caption);
  if (timeOutSeconds) dialog.startTimeOut(*timeOutSeconds);
  return runModal(dialog, [&dialog] { return dialog.describe(); });
}

} // namespace

MessageButton::MessageButton(const QString& caption, QWidget* owner, int modalResult,
                             quint16 keyCode)
    : QPushButton(caption, owner), modalResult_(modalResult), keyCode_(keyCode) {
  connect(this, &QPushButton::clicked, this, [this] {
    if (modalResult_ == mrNone) return;
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->done(modalResult_);
  });
}

TfrmMessageDlg::TfrmMessageDlg(QWidget* owner)
    : QDialog(owner, closeBoxOnlyFlags),
      imgMain(new QLabel(this)),
      lblMessage(new QLabel(this)),
      timTimeOut(new QTimer(this)) {
  imgMain->setObjectName(QStringLiteral("imgMain"));
  imgMain->setGeometry(pictureLeft, messageTop, pictureSize, pictureSize);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setFont(fontOfPixels(font(), messageFontPixels));
  lblMessage->move(messageLeft, messageTop);
  timTimeOut->setObjectName(QStringLiteral("timTimeOut"));
  timTimeOut->setInterval(timeOutTickMs);
  connect(timTimeOut, &QTimer::timeout, this, &TfrmMessageDlg::timTimeOutTimer);
}

TfrmMessageDlg::TfrmMessageDlg(QWidget* owner, const QString& msg, TMsgDlgType dlgType,
                               const TMsgBtnInfoArray& buttons, int /*helpCtx*/,
                               const QString& caption)
    : TfrmMessageDlg(owner) {
  SetDlgType(dlgType);
  SetDialogCaption(caption);
  SetMessageCaption(msg);
  AddButtons(buttons);
  SetEscHandlerToCancelBtn();
}

void TfrmMessageDlg::SetDlgType(TMsgDlgType dlgType) {
  DlgType = dlgType;
  imgMain->setPixmap(typePicture(dlgType));
  imgMain->setVisible(dlgType != mtCustom);
}

void TfrmMessageDlg::SetDialogCaption(const QString& caption) {
  if (caption.isEmpty()) {
    SetDialogTypedCaption();
  } else {
    setWindowTitle(caption);
  }
}

void TfrmMessageDlg::SetDialogTypedCaption() {
  setWindowTitle(typedCaption(DlgType));
}

void TfrmMessageDlg::SetMessageCaption(const QString& msg) {
  lblMessage->setWordWrap(false);
  lblMessage->setText(displayText(GetCorrectMessage(msg)));
  QSize size = lblMessage->sizeHint();
  const int widest = widestMessage(this);
  if (size.width() > widest) {
    lblMessage->setWordWrap(true);
    size = QSize(widest, lblMessage->heightForWidth(widest));
  }
  lblMessage->resize(size);
  resize(width(), size.height() + heightBelowText);
}

void TfrmMessageDlg::AddButtons(const TMsgBtnInfoArray& buttons) {
  for (const TMsgButtonInfo& info : buttons) {
    CreateMessageButton(info.Caption, this, 0, 0, info.ModalResult, info.KeyCode);
  }
  placeButtons();
  if (MessageButton* first = this->buttons().value(0)) first->setFocus();
}

QList<MessageButton*> TfrmMessageDlg::buttons() const {
  // In the order they were made, which is their order on screen.
  return findChildren<MessageButton*>(Qt::FindDirectChildrenOnly);
}

void TfrmMessageDlg::placeButtons() {
  const QList<MessageButton*> row = buttons();
  if (DlgType == mtCustom) lblMessage->move(customMessageLeft, lblMessage->y());
  const int textWidth = lblMessage->width() + textMargin +
                        (DlgType == mtCustom ? 0 : pictureSize);
  int rowWidth = 0;
  int rowHeight = buttonHeight;
  for (const MessageButton* button : row) {
    rowWidth += button->width() + (rowWidth > 0 ? buttonGap : 0);
    rowHeight = qMax(rowHeight, button->height());
  }
  int clientWidth = rowWidth + 2 * rowMargin;
  int left = rowMargin;
  if (textWidth > clientWidth) {
    clientWidth = textWidth;
    left = (clientWidth - rowWidth) / 2;
  }
  // Buttons taller than usual (a large font) take their extra height from below the text.
  const int clientHeight = lblMessage->height() + heightBelowText + rowHeight - buttonHeight;
  const int top = clientHeight - rowBottomMargin - rowHeight;
  for (MessageButton* button : row) {
    button->setGeometry(left, top, button->width(), rowHeight);
    left += button->width() + buttonGap;
  }
  setFixedSize(clientWidth, clientHeight);
}

void TfrmMessageDlg::SetEscHandlerToCancelBtn() {
  escapeButton_ = nullptr;
  const QList<MessageButton*> row = buttons();
  MessageButton* choice = nullptr;
  for (MessageButton* button : row) {
    if (button->modalResult() == mrCancel) {
      escapeButton_ = button;
      return;
    }
    if (button->modalResult() == mrNo) choice = button;
  }
  if (!choice && !row.isEmpty() && row.first()->modalResult() == mrOk) choice = row.first();
  if (!choice) return;
  // OK answers Esc only where it is the one way out; beside other buttons Esc must not
  // confirm anything.
  if (choice->modalResult() == mrNo || row.size() == 1) escapeButton_ = choice;
}

void TfrmMessageDlg::startTimeOut(int seconds) {
  TimeOutSeconds = seconds;
  TickCount = 0;
  timTimeOut->start();
}

void TfrmMessageDlg::timTimeOutTimer() {
  const QList<MessageButton*> row = buttons();
  MessageButton* last = row.isEmpty() ? nullptr : row.last();
  if (TickCount < TimeOutSeconds) {
    ++TickCount;
    if (last) last->setText(timeOutCaption(TimeOutSeconds - TickCount));
    return;
  }
  timTimeOut->stop();
  if (last) last->click();
}

void TfrmMessageDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && escapeButton_) {
    escapeButton_->click();
    return;
  }
  if (!FormKeyDown(event)) QDialog::keyPressEvent(event);
}

bool TfrmMessageDlg::FormKeyDown(QKeyEvent* event) {
  const int key = virtualKeyOf(*event);
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const QList<MessageButton*> row = buttons();
  if (key == vkEscape) {
    if (DlgType == mtCustom || row.size() == 1) done(mrCancel);
    return true;
  }
  if (key == 0) return false;
  if (!(modifiers & Qt::ControlModifier)) {
    bool used = false;
    for (MessageButton* button : row) {
      if (button->keyCode() != key) continue;
      used = true;
      button->click();
      // The first button that closes the dialog decides; the ones after it are not pressed.
      if (button->modalResult() != mrNone) break;
    }
    return used;
  }
  if (modifiers == Qt::ControlModifier && (key == 'C' || key == vkInsert)) {
    QGuiApplication::clipboard()->setText(lblMessage->text());
    return true;
  }
  return false;
}

void TfrmMessageDlg::reject() {
  done(mrCancel);
}

ShownDialog TfrmMessageDlg::describe() const {
  ShownDialog shown;
  shown.kind = DialogKind::Message;
  shown.type = DlgType;
  shown.caption = windowTitle();
  shown.text = lblMessage->text();
  for (MessageButton* button : buttons()) {
    shown.buttons.append({button->text(), button->modalResult(), button->isEnabled(), button});
  }
  return shown;
}

int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int /*helpCtx*/,
               const QString& caption) {
  // The buttons stand in the order of the table, whatever order the caller listed them in.
  TMsgBtnInfoArray infos;
  for (int kind = 0; kind < msgDlgBtnCount; ++kind) {
    if (buttons.contains(TMsgDlgBtn(kind))) infos.append(cnstMessageButtonInfoArray[kind]);
  }
  return showMessageDialog(msg, dlgType, infos, caption);
}

int ConfirmDeleteDlg(const QString& name) {
  return MessageDlg(QStringLiteral("Видалити %1?").arg(name), mtWarning, {mbYes, mbNo});
}

int ConfirmSaveDlg(const QString& name) {
  return MessageDlg(QStringLiteral("Зберегти зміни в [%1]?").arg(name), mtConfirmation,
                    {mbYes, mbNo, mbCancel});
}

int ShowMessage(const QString& msg) {
  return MessageDlg(msg, mtCustom, {mbOK});
}

int ShowCustomMessageDlg(const QString& msg, TMsgDlgType dlgType,
                         const TMsgBtnInfoArray& buttons, int /*helpCtx*/,
                         const QString& caption) {
  return showMessageDialog(msg, dlgType, buttons, caption);
}

void ShowTimingMessage(const QString& msg, int seconds) {
  const TMsgButtonInfo button = GetNewMsgButtonInfo(mbOK, timeOutCaption(seconds), 'R', mrOk);
  showMessageDialog(msg, mtInformation, {button}, {}, seconds);
}

QString GetCorrectMessage(const QString& msg) {
  qsizetype end = msg.size();
  bool question = false;
  while (end > 0) {
    const QChar last = msg.at(end - 1);
    if (last != u'.' && last != u'!' && last != u'?' && last != u' ') break;
    question = question || last == u'?';
    --end;
  }
  return msg.left(end) + (question ? u'?' : u'.');
}

TMsgButtonInfo GetNewMsgButtonInfo(TMsgDlgBtn btn, const QString& caption, quint16 keyCode,
                                   int modalResult) {
  return {btn, caption, keyCode, modalResult};
}

int CreateMessageButton(const QString& caption, QWidget* owner, int left, int top,
                        int modalResult, quint16 keyCode) {
  auto* button = new MessageButton(caption, owner, modalResult, keyCode);
  // A caption that does not fit the usual width widens its button rather than being cut.
  const int captionWidth =
      button->fontMetrics().size(Qt::TextShowMnemonic, caption).width() + captionPadding;
  button->setGeometry(left, top, qMax(buttonWidth, captionWidth),
                      qMax(buttonHeight, button->sizeHint().height()));
  button->show();
  return left + button->width() + buttonGap;
}

void SetCancelToNoOrCancel(QWidget* control) {
  if (auto* dialog = qobject_cast<TfrmMessageDlg*>(control)) dialog->SetEscHandlerToCancelBtn();
}

} // namespace klarn
