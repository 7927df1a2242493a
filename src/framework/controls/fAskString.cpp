#include "fAskString.h"

#include <memory>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Klarn.h"
#include "cExceptions.h"
#include "uToolbar.h"

namespace controls {

TfrmAskString::TfrmAskString(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName("frmAskString");
  lblStringCaption_ = new QLabel(ClientArea());
  lblStringCaption_->setObjectName("lblStringCaption");
  lblStringCaption_->setGeometry(8, 8, 286, 16);
  etStringToInput_ = new QLineEdit(ClientArea());
  etStringToInput_->setObjectName("etStringToInput");
  etStringToInput_->setGeometry(8, 28, 286, 22);
  answerOnEnter(etStringToInput_);
  ClientArea()->setFixedSize(302, 96 - pnlFooter()->height());
}

void TfrmAskString::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(0);
  setFixedSize(sizeHint());
  etStringToInput_->setFocus();
}

void TfrmAskString::answerOnEnter(QLineEdit* edit) { edit->installEventFilter(this); }

bool TfrmAskString::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        modifiers == Qt::NoModifier) {
      if (bbtnSave()->isVisible() && bbtnSave()->isEnabled()) bbtnSave()->click();
      return true;
    }
  }
  return TfrmTemplatePBOk::eventFilter(watched, event);
}

TfrmAskTwoStrings::TfrmAskTwoStrings(QWidget* parent) : TfrmAskString(parent) {
  setObjectName("frmAskTwoStrings");
  lblStringCaption2_ = new QLabel(ClientArea());
  lblStringCaption2_->setObjectName("lblStringCaption2");
  lblStringCaption2_->setGeometry(8, 56, 286, 16);
  edStringToInput2_ = new QLineEdit(ClientArea());
  edStringToInput2_->setObjectName("edStringToInput2");
  edStringToInput2_->setGeometry(8, 76, 286, 22);
  answerOnEnter(edStringToInput2_);
  ClientArea()->setFixedSize(302, 144 - pnlFooter()->height());
}

QString AskString(const QString& label, const QString& initialText, const QString& caption,
                  int maxLength) {
  TAVN_DEVELOPER_CHECK(maxLength == 0 || initialText.size() <= maxLength,
                       "Довжина рядку, що передається, більша за максимальну довжину.");
  std::unique_ptr<TfrmAskString> form(forms::CreateForm<TfrmAskString>());
  form->SetBaseCaption(caption);
  form->lblStringCaption()->setText(label);
  if (maxLength > 0) form->etStringToInput()->setMaxLength(maxLength);
  form->etStringToInput()->setText(initialText);
  if (form->ShowModal() != klarn::mrOk) return QString();
  return form->etStringToInput()->text();
}

bool AskTwoStrings(const QString& caption, const QString& label1, const QString& label2,
                   QString& value1, QString& value2, const QString& initial1,
                   const QString& initial2, const QAction* iconItem, QChar passwordChar) {
  value1.clear();
  value2.clear();
  std::unique_ptr<TfrmAskTwoStrings> form(forms::CreateForm<TfrmAskTwoStrings>());
  if (iconItem) forms::LoadItemIcon(form.get(), iconItem);
  form->SetBaseCaption(caption);
  form->lblStringCaption()->setText(label1);
  form->lblStringCaption2()->setText(label2);
  form->etStringToInput()->setText(initial1);
  form->edStringToInput2()->setText(initial2);
  if (!passwordChar.isNull()) {
    form->etStringToInput()->setEchoMode(QLineEdit::Password);
    form->edStringToInput2()->setEchoMode(QLineEdit::Password);
  }
  const int result = form->ShowModal();
  value1 = form->etStringToInput()->text();
  value2 = form->edStringToInput2()->text();
  return result == klarn::mrOk;
}

} // namespace controls
