#include "fOrderParamTextEditor.h"

#include <memory>

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include "Klarn.h"
#include "OraErrors.h"
#include "uForms.h"

namespace orders {

namespace {

constexpr double kPageWidth = 21.0;
constexpr double kPageHeight = 29.7;

QDoubleSpinBox* numberEdit(const char* name, int decimals, double step, QWidget* parent) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setObjectName(name);
  edit->setDecimals(decimals);
  edit->setSingleStep(step);
  // Negative values may be typed, so that they are refused in words rather than not taken.
  edit->setRange(-999.99, 999.99);
  edit->setKeyboardTracking(false);
  edit->setSuffix(QString());
  return edit;
}

} // namespace

TfrmOrderParamTextEditor::TfrmOrderParamTextEditor(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmOrderParamTextEditor");
  setWindowTitle("Параметри сторінки");
  QWidget* area = ClientArea();
  auto* row = new QHBoxLayout(area);
  auto* fields = new QGroupBox("Поля", area);
  fields->setObjectName("gbFields");
  auto* fieldsForm = new QFormLayout(fields);
  edLeftMargin_ = numberEdit("edLeftMargin", 2, 0.01, fields);
  edRightMargin_ = numberEdit("edRightMargin", 2, 0.01, fields);
  edTopMargin_ = numberEdit("edTopMargin", 2, 0.01, fields);
  edBottomMargin_ = numberEdit("edBottomMargin", 2, 0.01, fields);
  fieldsForm->addRow("Відступ зліва", edLeftMargin_);
  fieldsForm->addRow("Відступ зправа", edRightMargin_);
  fieldsForm->addRow("Відступ згори", edTopMargin_);
  fieldsForm->addRow("Відступ знизу", edBottomMargin_);
  auto* page = new QGroupBox("Сторінка", area);
  page->setObjectName("gbPage");
  auto* pageForm = new QFormLayout(page);
  edPageFormat_ = new QLineEdit(page);
  edPageFormat_->setObjectName("edPageFormat");
  edPageFormat_->setReadOnly(true);
  edPageWidth_ = numberEdit("edPageWidth", 1, 0.1, page);
  edPageHeight_ = numberEdit("edPageHeight", 1, 0.1, page);
  edPageWidth_->setReadOnly(true);
  edPageHeight_->setReadOnly(true);
  pageForm->addRow("Формат сторінки", edPageFormat_);
  pageForm->addRow("Ширина сторінки", edPageWidth_);
  pageForm->addRow("Висота сторінки", edPageHeight_);
  row->addWidget(fields);
  row->addWidget(page);

  for (QDoubleSpinBox* edit : {edLeftMargin_, edRightMargin_, edTopMargin_, edBottomMargin_}) {
    taken_[edit] = 0;
    edit->installEventFilter(this);
    connect(edit, &QDoubleSpinBox::valueChanged, this, [this, edit] { takeMargin(edit); });
  }
}

void TfrmOrderParamTextEditor::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(2);
  setFixedSize(sizeHint());
  edPageWidth_->setValue(kPageWidth);
  edPageHeight_->setValue(kPageHeight);
  edPageFormat_->setText("A4");
}

QDoubleSpinBox* TfrmOrderParamTextEditor::partner(const QDoubleSpinBox* edit) const {
  if (edit == edLeftMargin_) return edRightMargin_;
  if (edit == edRightMargin_) return edLeftMargin_;
  if (edit == edTopMargin_) return edBottomMargin_;
  return edTopMargin_;
}

double TfrmOrderParamTextEditor::Margin(const QDoubleSpinBox* edit) const {
  return taken_.value(edit);
}

void TfrmOrderParamTextEditor::SetMargins(double left, double right, double top, double bottom) {
  taking_ = true;
  const QList<QPair<QDoubleSpinBox*, double>> values = {
      {edLeftMargin_, left}, {edRightMargin_, right}, {edTopMargin_, top}, {edBottomMargin_, bottom}};
  for (const auto& [edit, value] : values) {
    edit->setValue(value);
    taken_[edit] = edit->value();
  }
  taking_ = false;
}

bool TfrmOrderParamTextEditor::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QDoubleSpinBox*>(watched);
  if (edit && taken_.contains(edit)) {
    // An emptied field is caught before the spin box puts its last value back by itself.
    const bool leaving = event->type() == QEvent::FocusOut;
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if ((leaving || enter) && edit->cleanText().trimmed().isEmpty()) takeMargin(edit);
  }
  return forms::TfrmTemplatePBOkTavn::eventFilter(watched, event);
}

void TfrmOrderParamTextEditor::takeMargin(QDoubleSpinBox* edit) {
  if (taking_) return;
  taking_ = true;
  const QString text = edit->cleanText().trimmed();
  const double previous = taken_.value(edit);
  const bool horizontalPair = edit == edLeftMargin_ || edit == edRightMargin_;
  const double limit = horizontalPair ? kPageWidth : kPageHeight;
  if (text.isEmpty() || text.contains('-') || edit->value() < 0) {
    edit->setValue(previous);
    taking_ = false;
    klarn::MessageDlg("Неможна вводити пусті або від'ємні значення", klarn::mtWarning,
                      {klarn::mbOK});
    return;
  }
  const double sum = edit->value() + taken_.value(partner(edit));
  if (sum >= limit - 0.0001)
    edit->setValue(previous);
  else
    taken_[edit] = edit->value();
  taking_ = false;
}

bool OrderPageParamsModalExecute(double& leftMargin, double& rightMargin, double& topMargin,
                                 double& bottomMargin, double& pageWidth, double& pageHeight) {
  if (leftMargin < 0 || rightMargin < 0 || topMargin < 0 || bottomMargin < 0)
    throw ora::Exception("OrderPageParamsModalExecute:\r\nнегативні відступи сторінки\r\n");
  std::unique_ptr<TfrmOrderParamTextEditor> form(
      forms::CreateForm<TfrmOrderParamTextEditor>());
  form->SetMargins(leftMargin, rightMargin, topMargin, bottomMargin);
  if (form->ShowModal() != klarn::mrOk) return false;
  leftMargin = form->Margin(form->edLeftMargin());
  rightMargin = form->Margin(form->edRightMargin());
  topMargin = form->Margin(form->edTopMargin());
  bottomMargin = form->Margin(form->edBottomMargin());
  pageWidth = form->edPageWidth()->value();
  pageHeight = form->edPageHeight()->value();
  return true;
}

} // namespace orders
