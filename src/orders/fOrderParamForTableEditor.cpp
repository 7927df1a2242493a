#include "fOrderParamForTableEditor.h"

#include <memory>

#include <QFormLayout>
#include <QSpinBox>

#include "Klarn.h"

namespace orders {

namespace {

QSpinBox* countEdit(const char* name, QWidget* parent) {
  auto* edit = new QSpinBox(parent);
  edit->setObjectName(name);
  edit->setRange(1, 200);
  edit->setValue(1);
  return edit;
}

} // namespace

TfrmOrderParamForTableEditor::TfrmOrderParamForTableEditor(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmOrderParamForTableEditor");
  setWindowTitle("Параметри таблиці");
  auto* form = new QFormLayout(ClientArea());
  edCol_ = countEdit("edCol", ClientArea());
  edLine_ = countEdit("edLine", ClientArea());
  form->addRow("Кількість колонок", edCol_);
  form->addRow("Кількість рядків", edLine_);
}

void TfrmOrderParamForTableEditor::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(0);
  SetBaseCaption("Параметри таблиці");
  setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

int TfrmOrderParamForTableEditor::Columns() const {
  edCol_->interpretText();
  return edCol_->value();
}

int TfrmOrderParamForTableEditor::Rows() const {
  edLine_->interpretText();
  return edLine_->value();
}

bool OrderParamForTableModalExecute(int& columns, int& rows) {
  std::unique_ptr<TfrmOrderParamForTableEditor> form(
      forms::CreateForm<TfrmOrderParamForTableEditor>());
  if (form->ShowModal() != klarn::mrOk) return false;
  columns = form->Columns();
  rows = form->Rows();
  return true;
}

} // namespace orders
