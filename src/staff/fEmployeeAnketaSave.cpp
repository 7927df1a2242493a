// The employee card's save: the checks of the card in the order the user meets them, the
// write of the row and all its lists in one transaction, and the server's refusals turned into
// its own words with the focus on the control concerned.
#include "fEmployeeAnketa.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cEMailLabel.h"
#include "cEmpAnketa.h"
#include "cVarsShared.h"
#include "dmEmpAnketa.h"
#include "libDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"

namespace staff {

namespace {

void error(const QString& text) { klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK}); }

bool isEditing(const ora::TOracleDataSet* ds) {
  return ds->state() == ora::TOracleDataSet::dsEdit || ds->state() == ora::TOracleDataSet::dsInsert;
}

// The capitals of the Cyrillic alphabet a Ukrainian passport series is made of (the letters of
// code page 1251 from 192 to 223, with Ё, Є, Ї and І).
bool isCyrillicCapital(QChar c) {
  const ushort u = c.unicode();
  return (u >= 0x0410 && u <= 0x042F) || u == 0x0401 || u == 0x0404 || u == 0x0407 ||
         u == 0x0406;
}

bool allDigits(const QString& text) {
  for (QChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

struct ConstraintRow {
  const char* name;
  int code;  // 2292 for the one row that matches only a child row
  const char* live;
  const char* history;  // null: not in the history's list
};

// Tried in this order; the control that takes the focus after the message.
const ConstraintRow kConstraints[] = {
    {"cnstErrorStateMoveNumber", 0, "", nullptr},
    {"AK_EMPLOYEE_DEP", 0, "dbeDepartment", "dbeDepartment"},
    {"AK_EMPLOYEE_IC", 0, "dbeIPN", "dbeIPN"},
    {"AK_EMPLOYEE_PASS", 0, "dbePassportNumber", "dbePassportNumber"},
    {"AK_EMP_EDUC_DISCIPLINE", 0, "dbgEducDiscipline", "dbgEducDiscipline"},
    {"AK_DISCIPLINE_EMPLOYEE", 0, "dbgDiscipline", "dbgDiscipline"},
    {"PK_EMP_DIVISION", 0, "dbgEmpDivision", "dbgEmpDivision"},
    {"PK_HIST_EMP_STATE", 0, "dbgEmployeeState", "dbgEmployeeState"},
    {"AK_EMP_GOV_AWARD", 0, "dbgEmpAward", "dbgEmpAward"},
    {"CH_EMP_PASSPORT_DATE", 0, "dbdtePassportDate", "dbdtePassportDate"},
    {"CH_EMP_QUAL_DATE", 0, "dbdteQualificationDate", "dbdteQualificationDate"},
    {"CH_EMP_ACAD_STATUS_DATE", 0, "dbdteAcademicStatusDate", "dbdteAcademicStatusDate"},
    {"CH_EMP_DEGREE_DATE", 0, "dbdteDegreeDate", "dbdteDegreeDate"},
    {"cnstTeachLoadErr", 0, "dbgDiscipline", "tsDiscipline"},
    {"cnstErrTeachingLoad", 0, "dbgEmpDivision", "tsDiscipline"},
    {"cnstErrYoungPension", 0, "dbcbPension", "dbcbPension"},
    {"cnstErrAdvSalary", 0, "dbgAdvSalary", "dbgAdvSalary"},
    {"PK_HIST_EMPLOYEE", 0, "dbdteActualFrom", "dbdteActualFrom"},
    {"FK_EMP_EDUC_DISC_EMP_ATTEST", 2292, "dbgEducDiscipline", "dbgEducDiscipline"},
};

QVariant suspected(const ConstraintRow& row) {
  if (row.code) return QVariantList{QString::fromLatin1(row.name), row.code};
  return QString::fromLatin1(row.name);
}

} // namespace

QStringList TfrmEmployeeAnketa::ConstraintNames(bool history) {
  QStringList names;
  for (const ConstraintRow& row : kConstraints)
    if (!history || row.history) names << QString::fromLatin1(row.name);
  return names;
}

QWidget* TfrmEmployeeAnketa::ConstraintControl(const QString& name) const {
  for (const ConstraintRow& row : kConstraints) {
    if (name.compare(QString::fromLatin1(row.name), Qt::CaseInsensitive) != 0) continue;
    const char* control = IsHistory() ? row.history : row.live;
    if (!control || !*control) return nullptr;
    return findChild<QWidget*>(QString::fromLatin1(control));
  }
  return nullptr;
}

bool TfrmEmployeeAnketa::ShowConstraintError(const std::exception& e) {
  for (const ConstraintRow& row : kConstraints) {
    if (IsHistory() && !row.history) continue;
    if (!IsSuspectedError(e, {suspected(row)})) continue;
    ShowSuspectedError(e, {suspected(row)});
    if (QWidget* control = ConstraintControl(QString::fromLatin1(row.name))) {
      if (auto* page = qobject_cast<QWidget*>(control); page && pcEmpAnketa->indexOf(page) >= 0)
        pcEmpAnketa->setCurrentWidget(page);
      else
        FocusControlOnPage(control);
    }
    return true;
  }
  return false;
}

// ---- the card's save ----------------------------------------------------------------------------

bool TfrmEmployeeAnketa::checkEducationChoice() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (listEmpty(ds)) return true;
  const int tab = tcEducation->currentIndex() + 1;
  auto refuse = [&](const QString& what) {
    pcEmpAnketa->setCurrentWidget(tsEducation);
    error(what + QString::number(tab) + "\"!");
    return false;
  };
  if ((rbInstRegistry->isChecked() && ds->FieldByName("EDUC_INSTITUTION_ID")->IsNull()) ||
      (rbInstCustom->isChecked() && ds->FieldByName("CUSTOM_VNZ_ID")->IsNull()))
    return refuse("Визначте навчальний заклад на закладці \"Освіта");
  if ((rbSpecRegistry->isChecked() && ds->FieldByName("SPECIALITY_ID")->IsNull()) ||
      (rbSpecCustom->isChecked() && ds->FieldByName("CUSTOM_SPECIALITY_ID")->IsNull()))
    return refuse("Визначте спеціальність на закладці \"Освіта");
  return true;
}

bool TfrmEmployeeAnketa::isSaveChanges() {
  if (ViewOnly()) return false;
  pcEmpAnketa->setFocus();
  bool saved = false;
  auto after = [this, &saved] {
    StartRecordTimer(true, true);
    RefreshItemsState();
    if (!IsHistory() && dm_->odsAdvSalary->Active() && !isEditing(dm_->odsAdvSalary) &&
        !dm_->odsAdvSalary->UpdatesPending())
      ReopenDataSet(dm_->odsAdvSalary);
    strategy_->AfterSave();
    if (anketa_->Active() && !anketa_->IsEmpty())
      SetSubCaption(anketa_->FieldByName("PIB")->AsString());
    setSaveItem(!saved && strategy_->IsModified());
  };
  try {
    if (!IsHistory() && !checkEducationChoice()) {
      after();
      return false;
    }
    saved = strategy_->SaveAnketa();
  } catch (...) {
    after();
    throw;
  }
  if (saved) dict::NotifyDictionaryChanged("EMPLOYEE_PIB");
  after();
  return saved;
}

bool TfrmEmployeeAnketa::CheckRequiredAnketaFields() {
  QString label;
  QWidget* control = nullptr;
  if (!FindEmptyRequiredField(this, anketa_, label, control)) return true;
  error(QString("Необхідно заповнити поле \"%1\"").arg(label));
  if (control) FocusControlOnPage(control);
  return false;
}

void TfrmEmployeeAnketa::numberEducations() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (ds->ReadOnly || listEmpty(ds)) return;
  const QString current = currentEducationKey();
  for (int i = 0; i < educationKeys_.size(); ++i) {
    if (!ds->Locate("EMP_EDUCATION_ID", {educationKeys_.at(i)})) continue;
    ora::TField* order = ds->FieldByName("EMP_EDUCATION_ORDER");
    if (!order->IsNull() && order->AsInteger() == i + 1) continue;
    ds->Edit();
    order->SetValue(i + 1);
    ds->Post();
  }
  if (!current.isEmpty()) ds->Locate("EMP_EDUCATION_ID", {current});
}

bool TfrmEmployeeAnketa::checkDiplomas() {
  numberEducations();
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (listEmpty(ds)) return true;
  const QString current = currentEducationKey();
  bool passed = true;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (ds->FieldByName("IS_STUDENT")->AsInteger() != 0 ||
        ds->FieldByName("IS_EXTERNAL_STUDENT")->AsInteger() != 0)
      continue;
    const int tab = EducationTabNumber(ds->FieldByName("EMP_EDUCATION_ID")->AsString());
    QString message;
    QWidget* control = nullptr;
    if (ds->FieldByName("DIPLOMA_SERIA")->IsNull()) {
      message = QString("Необхідно заповнити поле \"%1\" на закладці \"Освіта %2\"!")
                    .arg("Серія диплому")
                    .arg(tab);
      control = dbeDiplomaSeria;
    } else if (ds->FieldByName("DIPLOMA_NUMBER")->IsNull()) {
      message = QString("Необхідно заповнити поле \"%1\" на закладці \"Освіта %2\"!")
                    .arg("Номер диплому")
                    .arg(tab);
      control = dbeDiplomaNumber;
    } else if (ds->FieldByName("DATE_END")->IsNull()) {
      message = QString("На закладці \"Освіта %1\" необхідно\r\nабо заповнити поле \"%2\",\r\n"
                        "або поставити галочку \"Студент\",\r\nабо поставити галочку "
                        "\"Навчається заочно\"!")
                    .arg(tab)
                    .arg("Дата закінчення навчання");
      control = dbdteEducEnd;
    }
    if (message.isEmpty()) continue;
    error(message);
    SelectEducationTab(tab - 1);
    FocusControlOnPage(control);
    passed = false;
    break;
  }
  if (passed && !current.isEmpty()) ds->Locate("EMP_EDUCATION_ID", {current});
  return passed;
}

bool TfrmEmployeeAnketa::saveLive() {
  TdmEmpAnketa* dm = dm_;
  // 1-2: the states.
  if (HasDuplicateValues(dm->odsEmployeeState, "ACTUAL_FROM")) {
    error("Дата \"Актуально Від\" повинна бути заповнена, та на одну дату не може бути "
          "зареєстровано два статуси");
    FocusControlOnPage(dbgEmployeeState);
    return false;
  }
  if (listEmpty(dm->odsEmployeeState)) {
    pcEmpAnketa->setCurrentWidget(tsEmpState);
    error("Необхідно ввести хоча б один стан cпівробітника");
    return false;
  }
  // 3: the education being edited.
  if (pageIs(tsEducation)) tcEducation->setFocus();
  if (isEditing(dm->odsEmpEducation)) {
    QString label;
    QWidget* control = nullptr;
    if (FindEmptyRequiredField(this, dm->odsEmpEducation, label, control)) {
      error(QString("Необхідно заповнити поле \"%1\" на закладці \"Освіта %2\"!")
                .arg(label)
                .arg(tcEducation->currentIndex() + 1));
      if (control) FocusControlOnPage(control);
      return false;
    }
  }
  if (isEditing(dm->odsEmpEducation)) dm->odsEmpEducation->Post();
  // 4-6: diplomas, the row's required fields, the documents.
  if (!checkDiplomas()) return false;
  if (!CheckRequiredAnketaFields()) return false;
  if (!CheckDocumentFields()) return false;
  // 7-8: everything being edited is posted.
  if (isEditing(anketa_)) anketa_->Post();
  const std::pair<ora::TOracleDataSetEx*, QWidget*> lists[] = {
      {dm->odsDisciplineEmp, dbgDiscipline},
      {dm->odsEmployeeState, dbgEmployeeState},
      {dm->odsEmpEducDiscipline, dbgEducDiscipline},
      {dm->odsEmpDivision, dbgEmpDivision},
      {dm->odsEmpAward, dbgEmpAward},
      {dm->odsAdvSalary, dbgAdvSalary},
      {dm->odsEmpPrivileges, dbgEmpPrivileges}};
  for (const auto& [ds, grid] : lists)
    if (!PostIfEditing(ds, grid)) return false;
  // 9-10: one transaction, one commit; a refusal keeps every edit on the card. The lists are
  // guarded by the employee's version, which only a write of the record checks: a save of
  // lists alone checks and renews it first, in the same transaction.
  bool listsOnly = false;
  if (!anketa_->UpdatesPending())
    for (ora::TOracleDataSetEx* ds : dm->DetailLists())
      if (ds->UpdatesPending()) listsOnly = true;
  QVariant touchedVersion;
  try {
    if (listsOnly) touchedVersion = touchEmployee();
    ApplyDataSetUpdates({anketa_, dm->odsEmpEducation, dm->odsDisciplineEmp,
                         dm->odsEmployeeState, dm->odsEmpEducDiscipline, dm->odsEmpDivision,
                         dm->odsEmpAward, dm->odsAdvSalary, dm->odsEmpPrivileges},
                        true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (anketa_->Session && anketa_->Session->InTransaction()) anketa_->Session->Rollback();
    // A card another user saved meanwhile, or holds in his save: the user keeps his edits.
    if (HandleCommonExceptions(this, e)) return false;
    if (!ShowConstraintError(e)) throw;
    return false;
  }
  if (listsOnly) {
    // The record was not written, yet its next save must send the version the lists' save
    // gave it; kept as read, not as a change.
    anketa_->Edit();
    anketa_->ora::TOracleDataSet::FieldByName("ROW_VERSION")->SetValue(touchedVersion);
    anketa_->CommitUpdates();
    anketa_->SetModified(false);
  }
  // 11: the new states get their end dates and count as read.
  ReopenDataSet(dm->odsEmployeeState);
  SelectEducationTab(std::max(0, tcEducation->currentIndex()));
  return true;
}

QVariant TfrmEmployeeAnketa::touchEmployee() {
  ora::TOracleQuery query(anketa_->Session);
  query.SQL << "begin pck_employee.employee_touch(i_employee_id => :employee_id, "
               "i_row_version => :old_row_version, o_row_version => :row_version); end;";
  query.DeclareVariable("employee_id", ora::VarType::String);
  query.DeclareVariable("old_row_version", ora::VarType::String);
  query.DeclareVariable("row_version", ora::VarType::String);
  query.SetVariable("employee_id", anketa_->FieldByName("EMPLOYEE_ID")->AsString());
  query.SetVariable("old_row_version",
                    anketa_->ora::TOracleDataSet::FieldByName("ROW_VERSION")->OldValue());
  query.Execute();
  return query.GetVariable("row_version");
}

bool TfrmEmployeeAnketa::saveHistory() {
  if (!CheckRequiredAnketaFields()) return false;
  if (!CheckDocumentFields()) return false;
  if (isEditing(anketa_)) anketa_->Post();
  try {
    ApplyDataSetUpdates({anketa_}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (anketa_->Session && anketa_->Session->InTransaction()) anketa_->Session->Rollback();
    if (HandleCommonExceptions(this, e)) return false;
    if (!ShowConstraintError(e)) throw;
    return false;
  }
  // A further save updates the version under its new date.
  ora::TField* date = anketa_->FieldByName("ACTUAL_FROM");
  ora::TField* old = anketa_->FieldByName("ACTUAL_FROM_OLD");
  if (old->AsDate() != date->AsDate()) {
    anketa_->Edit();
    old->SetValue(date->AsDate());
    anketa_->Post();
    anketa_->CommitUpdates();
    anketa_->SetModified(false);
  }
  return true;
}

bool TEmpUserInterface::SaveAnketa() { return card_->saveLive(); }
bool TEmpAdminInterface::SaveAnketa() { return card_->saveHistory(); }

bool TEmpAdminInterface::CanSave() {
  ora::TField* date = card_->anketa_->FieldByName("ACTUAL_FROM");
  if (!date->IsNull() && date->AsDate() < card_->serverDate_.addDays(1)) return true;
  error("Дата в історії не може бути більшою за сьогоднішню");
  FocusControlOnPage(card_->dbdteActualFrom);
  return false;
}

// ---- the document fields ----------------------------------------------------------------------

bool TfrmEmployeeAnketa::CheckDocumentFields() {
  auto text = [this](const char* field) { return anketa_->FieldByName(field)->AsString(); };
  auto refuse = [](const QString& message, QWidget* control) {
    error(message);
    FocusControlOnPage(control);
    return false;
  };
  const QString email = text("E_MAIL");
  if (!email.isEmpty()) {
    QString faults;
    if (!controls::IsValidEMail(email, faults))
      return refuse(QString("Введена електрона адреса некоректна: \"%1\" ").arg(faults), dbeEMail);
  }
  const QString code = text("IDENTIFICATION_CODE");
  if (!code.isEmpty() && (code.size() != 10 || !allDigits(code)))
    return refuse("Ідентифікаційний код має бути довжиною 10 символів і містити лише цифри",
                  dbeIPN);
  const QString serial = text("PASSPORT_SERIAL");
  const QString number = text("PASSPORT_NUMBER");
  if (chbUkr->isChecked()) {
    bool good = serial.isEmpty() || serial.size() == 2;
    for (QChar c : serial) good = good && isCyrillicCapital(c);
    if (!good)
      return refuse("Серія українського паспорта має бути довжиною 2 символи\r\nі містити лише "
                    "великі літери кирилиці",
                    dbePassportSerial);
    if (!number.isEmpty() && (number.size() != 6 || !allDigits(number)))
      return refuse("Номер українського паспорта має бути довжиною 6 символів\r\nі містити "
                    "лише цифри",
                    dbePassportNumber);
  } else {
    bool good = serial.size() <= 10;
    for (QChar c : serial)
      good = good && (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                      isCyrillicCapital(c));
    if (!good)
      return refuse("Серія паспорта має складатися з великих літер і не може бути довшою за 10 "
                    "символів",
                    dbePassportSerial);
    if (number.size() > 10 || !allDigits(number))
      return refuse("Номер паспорта не може бути довшим за 10 символів\r\nі повинен містити "
                    "лише цифри",
                    dbePassportNumber);
  }
  if (!allDigits(text("CLOCK_NUMBER")))
    return refuse("Табельний номер може містити лише цифри", dbeClockNumber);
  const struct {
    const char* field;
    int low;
    int high;
    QLineEdit* control;
  } ranges[] = {{"CHILD_BEFORE_18", 0, 99, dbeChildBefore18},
                {"GENERAL_RECORD_YEAR", 0, 99, dbeGenRecordYear},
                {"GENERAL_RECORD_MONTH", 0, 12, dbeGenRecordMonth},
                {"GENERAL_RECORD_DAY", 0, 31, dbeGenRecordDay},
                {"PEDAGOGIC_RECORD_YEAR", 0, 99, dbePedagogicRecYear},
                {"PEDAGOGIC_RECORD_MONTH", 0, 12, dbePedagogicRecMonth},
                {"PEDAGOGIC_RECORD_DAY", 0, 31, dbePedagogicRecDay}};
  for (const auto& range : ranges) {
    ora::TField* field = anketa_->FieldByName(range.field);
    if (field->IsNull()) continue;
    const int value = field->AsInteger();
    if (value < range.low || value > range.high)
      return refuse(QString("Введене значення має бути в діапазоні від \"%1\" до \"%2\"")
                        .arg(range.low)
                        .arg(range.high),
                    range.control);
  }
  const QString postal = text("POSTAL_CODE");
  if (!postal.isEmpty() && (postal.size() != 5 || !allDigits(postal)))
    return refuse("Поштовий індекс складається з 5 цифр", dbePostalCode);
  return strategy_->CanSave();
}

} // namespace staff
