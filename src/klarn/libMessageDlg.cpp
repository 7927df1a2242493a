#include "libMessageDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogResponder.h"
#include "KlarnPrivate.h"
#include "KlarnUtils.h"

namespace klarn {

namespace {

constexpr int clientWidth = 317;
constexpr int clientHeight = 96;
constexpr int leftMargin = 9;
constexpr int pictureWidth = 32;
constexpr int pictureHeight = 64;
constexpr int textMargin = 17;     // above and left of the text
constexpr int rightMargin = 8;
constexpr int bottomHeight = 32;
constexpr int buttonWidth = 67;
constexpr int buttonHeight = 25;
constexpr int textFontPixels = 12;
constexpr int windowFontPixels = 11;

} // namespace

TfrmQuestion::TfrmQuestion(QWidget* owner)
    : QDialog(owner, closeBoxOnlyFlags | Qt::WindowStaysOnTopHint),
      pnlPictures(new QWidget(this)),
      imError(createPicture(QStringLiteral("imError"), QStyle::SP_MessageBoxCritical)),
      imInform(createPicture(QStringLiteral("imInform"), QStyle::SP_MessageBoxInformation)),
      imWarning(createPicture(QStringLiteral("imWarning"), QStyle::SP_MessageBoxWarning)),
      imConfirm(createPicture(QStringLiteral("imConfirm"), QStyle::SP_MessageBoxQuestion)),
      lblText(new QLabel(this)),
      pnlBottom(new QWidget(this)),
      cmdOk(createButton(QStringLiteral("Ok"), QStringLiteral("&Так"), mrOk, 72)),
      cmdNo(createButton(QStringLiteral("No"), QStringLiteral("&Ні"), mrNo, 72)),
      cmdCancel(createButton(QStringLiteral("Cancel"), QStringLiteral("&Відмова"), mrCancel,
                             77)) {
  setWindowTitle(QStringLiteral("Питання"));
  setFont(fontOfPixels(font(), windowFontPixels));

  pnlPictures->setFixedWidth(pictureWidth);
  auto* pictures = new QVBoxLayout(pnlPictures);
  pictures->setContentsMargins(0, 0, 0, 0);
  for (QLabel* picture : {imError, imInform, imWarning, imConfirm}) {
    pictures->addWidget(picture);
    picture->hide();
  }
  pictures->addStretch();

  lblText->setObjectName(QStringLiteral("lblText"));
  lblText->setTextFormat(Qt::PlainText);
  lblText->setAlignment(Qt::AlignCenter);
  lblText->setWordWrap(true);
  lblText->setFont(fontOfPixels(font(), textFontPixels));

  auto* top = new QHBoxLayout;
  top->setContentsMargins(leftMargin, 0, rightMargin, 0);
  top->setSpacing(0);
  top->addWidget(pnlPictures);
  top->addSpacing(textMargin);
  auto* text = new QVBoxLayout;
  text->setContentsMargins(0, textMargin, 0, 0);
  text->addWidget(lblText, 1);
  top->addLayout(text, 1);

  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(bottomHeight);
  auto* row = new QHBoxLayout(pnlBottom);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addStretch();
  for (QPushButton* button : {cmdOk, cmdNo, cmdCancel}) row->addWidget(button->parentWidget());

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addLayout(top, 1);
  main->addWidget(pnlBottom);
  cmdOk->setDefault(true);
  setButtons({qbOK, qbNo, qbCancel});
  setPicture(std::nullopt);
}

QLabel* TfrmQuestion::createPicture(const QString& name, QStyle::StandardPixmap kind) {
  auto* picture = new QLabel(pnlPictures);
  picture->setObjectName(name);
  picture->setFixedSize(pictureWidth, pictureHeight);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(standardPicture(kind));
  return picture;
}

QPushButton* TfrmQuestion::createButton(const QString& name, const QString& caption,
                                        int modalResult, int panelWidth) {
  // Each button sits on a panel of its own, so that a hidden one leaves no gap in the row.
  auto* panel = new QWidget(pnlBottom);
  panel->setObjectName(QStringLiteral("pnl") + name);
  panel->setFixedSize(panelWidth, bottomHeight);
  auto* button = new QPushButton(caption, panel);
  button->setObjectName(QStringLiteral("cmd") + name);
  button->setGeometry(0, (bottomHeight - buttonHeight) / 2, buttonWidth, buttonHeight);
  connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
  return button;
}

void TfrmQuestion::setText(const QString& text) {
  lblText->setText(displayText(text));
  fitToText();
}

void TfrmQuestion::fitToText() {
  const bool withPicture = !pnlPictures->isHidden();
  const int textWidth = clientWidth - leftMargin - textMargin - rightMargin -
                        (withPicture ? pictureWidth : 0);
  const int textHeight = textMargin + lblText->heightForWidth(textWidth) + rightMargin;
  const int topHeight = qMax(clientHeight - bottomHeight, textHeight);
  setFixedSize(clientWidth, topHeight + bottomHeight);
}

void TfrmQuestion::setButtons(TQuestionButtons buttons) {
  cmdOk->parentWidget()->setVisible(buttons.contains(qbOK));
  cmdNo->parentWidget()->setVisible(buttons.contains(qbNo));
  cmdCancel->parentWidget()->setVisible(buttons.contains(qbCancel));
  for (QPushButton* button : {cmdOk, cmdNo, cmdCancel}) {
    if (!button->parentWidget()->isHidden()) {
      button->setFocus();
      break;
    }
  }
}

void TfrmQuestion::setPicture(std::optional<TQuestionPicture> picture) {
  imWarning->setVisible(picture == qpWarning);
  imInform->setVisible(picture == qpInform);
  imError->setVisible(picture == qpError);
  imConfirm->setVisible(picture == qpConfirm);
  pnlPictures->setVisible(picture.has_value());
  fitToText();
}

ShownDialog TfrmQuestion::describe() const {
  ShownDialog shown;
  shown.kind = DialogKind::Question;
  shown.caption = windowTitle();
  shown.text = lblText->text();
  shown.type = !imWarning->isHidden()   ? mtWarning
               : !imError->isHidden()   ? mtError
               : !imInform->isHidden()  ? mtInformation
               : !imConfirm->isHidden() ? mtConfirmation
                                        : mtCustom;
  const std::pair<QPushButton*, int> buttons[] = {
      {cmdOk, mrOk}, {cmdNo, mrNo}, {cmdCancel, mrCancel}};
  for (const auto& [button, result] : buttons) {
    if (button->parentWidget()->isHidden()) continue;
    shown.buttons.append({button->text(), result, button->isEnabled(), button});
  }
  return shown;
}

void TfrmQuestion::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QDialog::keyPressEvent(event);
    return;
  }
  if (!cmdCancel->parentWidget()->isHidden()) {
    cmdCancel->click();
  } else if (!cmdNo->parentWidget()->isHidden()) {
    cmdNo->click();
  }
}

void TfrmQuestion::reject() {
  done(mrCancel);
}

int MessageDlgEx(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                 int /*helpCtx*/) {
  TfrmQuestion question;
  question.setText(msg);
  TQuestionButtons shown;
  if (buttons.contains(mbOK)) shown = shown | TQuestionButtons{qbOK};
  if (buttons.contains(mbNo)) shown = shown | TQuestionButtons{qbNo};
  if (buttons.contains(mbCancel)) shown = shown | TQuestionButtons{qbCancel};
  question.setButtons(shown);
  switch (dlgType) {
    case mtWarning:
      question.setPicture(qpWarning);
      question.setWindowTitle(QStringLiteral("Попередження"));
      break;
    case mtError:
      question.setPicture(qpError);
      question.setWindowTitle(QStringLiteral("Помилка"));
      break;
    case mtInformation:
      question.setPicture(qpInform);
      question.setWindowTitle(QStringLiteral("Повідомлення"));
      break;
    case mtConfirmation:
      question.setPicture(qpConfirm);
      question.setWindowTitle(QStringLiteral("Підтвердження"));
      break;
    case mtCustom:
      break;
  }
  return runModal(question, [&question] { return question.describe(); });
}

int ShowQuestion(const QString& caption, const QString& text, TQuestionButtons buttons,
                 TQuestionPicture picture) {
  TfrmQuestion question;
  question.setWindowTitle(caption);
  question.setText(text);
  question.setButtons(buttons);
  question.setPicture(picture);
  return runModal(question, [&question] { return question.describe(); });
}

} // namespace klarn
