#include "fParagraphAttributeEditor.h"

#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Klarn.h"
#include "cExceptions.h"

namespace orders {

TfrmParagraphAttributeEditor::TfrmParagraphAttributeEditor(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmParagraphAttributeEditor");
  setWindowTitle("Редагування реквізиту");
  resize(396, 170);
  setMinimumWidth(396);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->addWidget(new QLabel("Повне значення реквізиту", ClientArea()));
  lblFullAttrValue_ = new QLabel(ClientArea());
  lblFullAttrValue_->setObjectName("lblFullAttrValue");
  lblFullAttrValue_->setFrameShape(QFrame::StyledPanel);
  lblFullAttrValue_->setWordWrap(true);
  layout->addWidget(lblFullAttrValue_);
  auto* partLabel =
      new QLabel("Частина значення реквізиту, що дозволена для редагування", ClientArea());
  partLabel->setWordWrap(true);
  // At the window's width the caption takes two lines; the layout gives it both.
  partLabel->setMinimumHeight(2 * partLabel->fontMetrics().lineSpacing() + 2);
  layout->addWidget(partLabel);
  dbePartAttrValue_ = new QLineEdit(ClientArea());
  dbePartAttrValue_->setObjectName("dbePartAttrValue");
  partLabel->setBuddy(dbePartAttrValue_);
  layout->addWidget(dbePartAttrValue_);
  layout->addStretch();
  connect(dbePartAttrValue_, &QLineEdit::textChanged, this, [this](const QString& text) {
    lblFullAttrValue_->setText(value_.left(start_) + text);
  });
}

void TfrmParagraphAttributeEditor::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(2);
  SetBaseCaption("Редагування реквізиту");
}

void TfrmParagraphAttributeEditor::SetValue(const QString& value, int editable) {
  value_ = value;
  editable_ = editable;
  start_ = int(qMax<qsizetype>(0, value.size() - editable));
  lblFullAttrValue_->setText(value_);
}

void TfrmParagraphAttributeEditor::showEvent(QShowEvent* event) {
  if (firstShow_) {
    firstShow_ = false;
    dbePartAttrValue_->setText(value_.mid(start_, qMin<qsizetype>(value_.size(), editable_)));
    dbePartAttrValue_->setFocus();
  }
  forms::TfrmTemplatePBOkTavn::showEvent(event);
}

QString TfrmParagraphAttributeEditor::Result() const {
  const QString text = lblFullAttrValue_->text();
  return text.isEmpty() ? QStringLiteral("[нема даних]") : text;
}

bool CallParagraphAttributeEditor(QString& value, int editable) {
  TAVN_DEVELOPER_CHECK(editable >= 0, "CallParagraphAttributeEditor, AqtChangeChar < 0");
  std::unique_ptr<TfrmParagraphAttributeEditor> form(
      forms::CreateForm<TfrmParagraphAttributeEditor>());
  form->SetValue(value, editable);
  if (form->ShowModal() != klarn::mrOk) return false;
  value = form->Result();
  return true;
}

} // namespace orders
