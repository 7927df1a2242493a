#include "fDocInfoEditor.h"

#include <memory>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "libDialogs.h"
#include "uFormComponents.h"
#include "uForms.h"

namespace pupils {

namespace {

// The date box's empty value.
const QDate kNoDate(1899, 12, 30);

QLineEdit* edit(const char* name, int maxLength, const QRect& place, QWidget* parent) {
  auto* created = new QLineEdit(parent);
  created->setObjectName(QString::fromUtf8(name));
  created->setMaxLength(maxLength);
  created->setGeometry(place);
  return created;
}

} // namespace

TfrmDocInfoEditor::TfrmDocInfoEditor(QWidget* parent) : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmDocInfoEditor");
  setWindowTitle("Реквізити документу");
  auto label = [this](const char* text, const QRect& place, QWidget* buddy) {
    auto* created = new QLabel(QString::fromUtf8(text), ClientArea());
    created->setGeometry(place);
    created->setBuddy(buddy);
  };
  edtSeries_ = edit("edtSeries", 10, QRect(8, 26, 90, 22), ClientArea());
  edtNumber_ = edit("edtNumber", 10, QRect(106, 26, 110, 22), ClientArea());
  dcbDate_ = new QDateEdit(ClientArea());
  dcbDate_->setObjectName("dcbDate");
  dcbDate_->setDisplayFormat("dd.MM.yyyy");
  dcbDate_->setCalendarPopup(true);
  dcbDate_->setMinimumDate(kNoDate);
  dcbDate_->setSpecialValueText(" ");
  dcbDate_->setGeometry(224, 26, 110, 22);
  edtName_ = edit("edtName", 100, QRect(8, 72, 326, 22), ClientArea());
  label("Серія", QRect(8, 8, 90, 16), edtSeries_);
  label("Номер", QRect(106, 8, 110, 16), edtNumber_);
  label("Дата", QRect(224, 8, 110, 16), dcbDate_);
  label("Назва документу", QRect(8, 54, 326, 16), edtName_);
  ClientArea()->setFixedSize(342, 102);
}

void TfrmDocInfoEditor::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(2);
  // The save button decides itself whether the dialog closes.
  bbtnSave()->SetModalResult(0);
  bbtnSelectZero()->setVisible(false);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { bbtnSaveClick(); });
  setFixedSize(sizeHint());
}

QDate TfrmDocInfoEditor::Date() const {
  const QDate value = dcbDate_->date();
  return value <= kNoDate ? QDate() : value;
}

void TfrmDocInfoEditor::SetDate(const QDate& date) {
  dcbDate_->setDate(date.isValid() ? date : kNoDate);
}

void TfrmDocInfoEditor::bbtnSaveClick() {
  if (!Date().isValid()) {
    klarn::MessageDlg("Поле \"Дата\" не може бути пустим.", klarn::mtError, {klarn::mbOK});
    FocusControlOnPage(dcbDate_);
    return;
  }
  if (!edtSeries_->text().trimmed().isEmpty() && edtNumber_->text().trimmed().isEmpty()) {
    klarn::MessageDlg("Поле \"Номер\" не може бути пустим, якщо заповнено \"Серію\".",
                      klarn::mtError, {klarn::mbOK});
    FocusControlOnPage(edtNumber_);
    return;
  }
  SetModalResult(klarn::mrOk);
}

namespace {

int run(QString& series, QString& number, QDate& date, QString& name, bool edit) {
  std::unique_ptr<TfrmDocInfoEditor> form(forms::CreateForm<TfrmDocInfoEditor>());
  form->SetDate(QDate::currentDate());
  if (edit) {
    form->edtSeries()->setText(series);
    form->edtNumber()->setText(number);
    if (date.isValid() && date > kNoDate) form->SetDate(date);
    form->edtName()->setText(name);
  }
  const int result = form->ShowModal();
  if (result == klarn::mrOk) {
    series = form->edtSeries()->text();
    number = form->edtNumber()->text();
    date = form->Date();
    name = form->edtName()->text();
  }
  return result;
}

} // namespace

int DocInfoEditorAddExecute(QString& series, QString& number, QDate& date, QString& name) {
  return run(series, number, date, name, false);
}

int DocInfoEditorExecute(QString& series, QString& number, QDate& date, QString& name) {
  return run(series, number, date, name, true);
}

} // namespace pupils
