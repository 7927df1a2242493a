// The employee card's pages: their controls, what each is bound to, and the defaults of the
// rows the user adds to the card's lists.
#include "fEmployeeAnketa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cDBControls.h"
#include "cEMailLabel.h"
#include "cEmpAnketa.h"
#include "cMakerJPEGImage.h"
#include "cPictures.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmEmpAnketa.h"
#include "dmImagesShared.h"
#include "cDBCheckListBoxAdv.h"
#include "cPreference.h"
#include "fChangeState.h"
#include "fDepartmentTree.h"
#include "fDocInfoEditor.h"
#include "uOracleDOA.h"
#include "fEducationalInstitution.h"
#include "fEmpAnketaAdmin.h"
#include "uDBDateEdit.h"
#include "uFileDialogs.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace staff {

namespace {

bool isEditingDs(const ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

// A combo box over a dictionary whose keys the record holds as numbers.
void fillDictionary(QComboBox* combo, const QString& name) {
  controls::FillComboFromDictionary(combo, name);
}

QStringList keysOf(const QString& dictionary, QStringList& names) {
  QStringList keys;
  names.clear();
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& list = dictionaries->GetDictionary(dictionary);
    for (int i = 0; i < list.Count(); ++i) {
      keys << list.Objects(i).toString();
      names << list.Strings(i);
    }
  }
  return keys;
}

} // namespace

// ---- bindings ------------------------------------------------------------------------------------

void TfrmEmployeeAnketa::bindRecord() {
  using controls::BindCheckBox;
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = anketa_;
  BindLineEdit(dbeLastName, ds, "LAST_NAME");
  controls::BindTextCombo(dbcbFirstName, ds, "FIRST_NAME");
  controls::BindTextCombo(dbcbMiddleName, ds, "MIDDLE_NAME");
  bindSex();
  BindDateEdit(dbdteBirthDate, ds, "DATE_OF_BIRTH");
  BindLineEdit(dbeAddress, ds, "ADDRESS");
  BindLineEdit(dbePostalCode, ds, "POSTAL_CODE");
  BindComboBox(dbcbPlaceType, ds, "PLACE_TYPE_ID");
  BindLineEdit(dbePhone, ds, "PHONE");
  BindLineEdit(dbeEMail, ds, "E_MAIL");
  BindLineEdit(dbeIPN, ds, "IDENTIFICATION_CODE");
  BindComboBox(dbcbCountry, ds, "COUNTRY_ID");
  BindLineEdit(dbePassportSerial, ds, "PASSPORT_SERIAL");
  BindLineEdit(dbePassportNumber, ds, "PASSPORT_NUMBER");
  BindLineEdit(dbePassportOrg, ds, "PASSPORT_ORGANIZATION");
  BindDateEdit(dbdtePassportDate, ds, "PASSPORT_DATE");
  BindLineEdit(dbeChildBefore18, ds, "CHILD_BEFORE_18");
  BindCheckBox(dbchbMilitary, ds, "IS_MILITARY_SERVICE");
  if (!IsHistory()) {
    dbiPhoto->SetDataSource(ds);
    dbiPhoto->SetDataField("PHOTO");
  }
  BindLineEdit(dbeClockNumber, ds, "CLOCK_NUMBER");
  BindLineEdit(dbeDecreeNumber, ds, "DECREE_NUMBER");
  // The type goes through its rules before it is written (dbcbEmployeeTypeChange).
  BindControlToField(dbcbEmployeeType, ds, "EMPLOYEE_TYPE_ID");
  auto showType = [this] {
    const QSignalBlocker quiet(dbcbEmployeeType);
    ora::TField* f = anketa_->Active() && !anketa_->IsEmpty()
                         ? anketa_->FindField("EMPLOYEE_TYPE_ID")
                         : nullptr;
    dbcbEmployeeType->setCurrentIndex(
        !f || f->IsNull() ? -1 : dbcbEmployeeType->findData(f->AsString()));
  };
  connect(ds, &ora::TOracleDataSet::CurrentChanged, this, showType);
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, showType);
  connect(ds, &ora::TOracleDataSet::StateChanged, this, showType);
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, [showType](ora::TField* f) {
    if (f && f->FieldName.compare("EMPLOYEE_TYPE_ID", Qt::CaseInsensitive) == 0) showType();
  });
  connect(dbcbEmployeeType, &QComboBox::activated, this, [this] { dbcbEmployeeTypeChange(); });
  BindComboBox(dbcbPaymentType, ds, "PAYMENT_TYPE_ID");
  BindComboBox(dbcbPension, ds, "PENSION_ID");
  BindCheckBox(dbchbPensionFasility, ds, "IS_PENSION_FASILITY");
  BindCheckBox(dbchbYoungSpecialist, ds, "IS_YOUNG_SPECIALIST");
  BindCheckBox(dbchbTeachUkr, ds, "IS_TEACH_UKR");
  BindCheckBox(dbchbWorkSpeciality, ds, "IS_WORK_SPECIALITY");
  BindDateEdit(dbdteWorkBegin, ds, "WORK_BEGIN");
  BindDateEdit(dbdteGenRecBegin, ds, "GENERAL_RECORD_BEGIN");
  BindLineEdit(dbeGenRecordYear, ds, "GENERAL_RECORD_YEAR");
  BindLineEdit(dbeGenRecordMonth, ds, "GENERAL_RECORD_MONTH");
  BindLineEdit(dbeGenRecordDay, ds, "GENERAL_RECORD_DAY");
  BindDateEdit(dbdtePedagogicRecBegin, ds, "PEDAGOGIC_RECORD_BEGIN");
  BindLineEdit(dbePedagogicRecYear, ds, "PEDAGOGIC_RECORD_YEAR");
  BindLineEdit(dbePedagogicRecMonth, ds, "PEDAGOGIC_RECORD_MONTH");
  BindLineEdit(dbePedagogicRecDay, ds, "PEDAGOGIC_RECORD_DAY");
  BindLineEdit(dbeCustom1, ds, "CUSTOM1");
  BindLineEdit(dbeCustom2, ds, "CUSTOM2");
  BindLineEdit(dbeCustom3, ds, "CUSTOM3");
  bindTitle(dbcbQualification, btnQualificationClear, dbdteQualificationDate,
            "QUALIFICATION_LEVEL_ID", "QUALIFICATION_DATE");
  bindTitle(dbcbAcademicStatus, btnAcademicStatusClear, dbdteAcademicStatusDate,
            "ACADEMIC_STATUS_ID", "ACADEMIC_STATUS_DATE");
  bindTitle(dbcbDegree, btnDegreeClear, dbdteDegreeDate, "DEGREE_ID", "DEGREE_DATE");
  BindComboBox(dbcbMethodicalUnion, ds, "METHODICAL_UNION_ID");
  connect(btnMethodicalUnionClear, &QToolButton::clicked, this, [this] {
    if (!canEdit(anketa_) || !anketa_->Active() || anketa_->IsEmpty()) return;
    ora::TField* union_ = anketa_->FieldByName("METHODICAL_UNION_ID");
    if (union_->IsNull() || union_->AsInteger() != 0) {
      editRecord();
      union_->SetValue(0);
    }
    dbcbMethodicalUnionChange();
  });
  BindCheckBox(dbchbMetUnionLeader, ds, "IS_MET_UNION_LEADER");
  BindCheckBox(dbchbLibraryWorker, ds, "IS_LIBRARY_WORKER");
  BindLineEdit(dbeDepartment, ds, "DEPARTMENT_NAME");
  BindDateEdit(dbdteActualFrom, ds, "ACTUAL_FROM");
  // The note is a text of several lines.
  BindControlToField(dbmNote, ds, "NOTE");
  auto showNote = [this] {
    const QSignalBlocker quiet(dbmNote);
    ora::TField* f =
        anketa_->Active() && !anketa_->IsEmpty() ? anketa_->FindField("NOTE") : nullptr;
    const QString text = f ? f->AsString() : QString();
    if (dbmNote->toPlainText() != text) dbmNote->setPlainText(text);
  };
  connect(ds, &ora::TOracleDataSet::CurrentChanged, this, showNote);
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, showNote);
  connect(dbmNote, &QPlainTextEdit::textChanged, this, [this] {
    if (!anketa_->Active() || anketa_->IsEmpty() || dbmNote->isReadOnly()) return;
    ora::TField* f = anketa_->FieldByName("NOTE");
    const QString text = dbmNote->toPlainText();
    if (f->AsString() == text) return;
    editRecord();
    f->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
  });

  connect(chbUkr, &QCheckBox::clicked, this, [this] { chbUkrClick(); });
  // A country other than Ukraine is no Ukrainian citizenship, and Ukraine is.
  connect(dbcbCountry, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || ViewOnly()) return;
    const bool ukrainian = dbcbCountry->itemData(index).toString() == "380";
    chbUkr->setChecked(ukrainian);
    dbcbCountry->setEnabled(!ukrainian);
  });
  connect(dbeEMail, &QLineEdit::textChanged, lblEMail, &controls::TEMailLabel::SetEMail);
  // The pension by privileges only goes with a pension.
  const auto pensionRules = [this](ora::TField* f) {
    if (f && f->FieldName.compare("PENSION_ID", Qt::CaseInsensitive) != 0) return;
    if (!anketa_->Active() || anketa_->IsEmpty()) return;
    const bool pension = anketa_->FieldByName("PENSION_ID")->AsInteger() > 0;
    dbchbPensionFasility->setEnabled(pension && !ViewOnly());
    ora::TField* fasility = anketa_->FieldByName("IS_PENSION_FASILITY");
    if (f && !pension && isEditingDs(anketa_) && fasility->AsInteger() != 0) fasility->SetValue(0);
  };
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, pensionRules);
  connect(ds, &ora::TOracleDataSet::CurrentChanged, this, [pensionRules] { pensionRules(nullptr); });
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, [pensionRules] { pensionRules(nullptr); });
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (f && f->FieldName.compare("DEPARTMENT_NAME", Qt::CaseInsensitive) == 0)
      btnDepartmentClear->setVisible(!anketa_->FieldByName("DEPARTMENT_ID")->IsNull() &&
                                     !ViewOnly() && !serverReadOnly_);
  });
  // Leaving a field of a length of service counts it again a second later.
  auto leave = [this](QLineEdit* edit, bool general) {
    connect(edit, &QLineEdit::editingFinished, this,
            [this, general] { StartRecordTimer(general, !general); });
  };
  for (QLineEdit* e : {dbdteGenRecBegin, dbeGenRecordYear, dbeGenRecordMonth, dbeGenRecordDay})
    leave(e, true);
  for (QLineEdit* e : {dbdtePedagogicRecBegin, dbePedagogicRecYear, dbePedagogicRecMonth,
                       dbePedagogicRecDay})
    leave(e, false);
}

void TfrmEmployeeAnketa::bindTitle(QComboBox* combo, QToolButton* clear, QLineEdit* date,
                                   const char* field, const char* dateField) {
  controls::BindComboBox(combo, anketa_, QString::fromLatin1(field));
  BindDateEdit(date, anketa_, QString::fromLatin1(dateField));
  const QString name = QString::fromLatin1(field);
  const QString dateName = QString::fromLatin1(dateField);
  // changed: the user's change of the title (not a row being shown), which may clear the date.
  auto follow = [this, combo, date, name, dateName](bool changed) {
    if (!anketa_->Active() || anketa_->IsEmpty() || combo->currentText().isEmpty()) return;
    ora::TField* title = anketa_->FieldByName(name);
    const bool held = !title->IsNull() && title->AsInteger() != 0;
    date->setEnabled(held);
    ora::TField* when = anketa_->FieldByName(dateName);
    if (changed && !held && !when->IsNull() && canEdit(anketa_)) {
      editRecord();
      when->Clear();
    }
  };
  connect(anketa_, &ora::TOracleDataSet::FieldChanged, this, [follow, name](ora::TField* f) {
    if (f && f->FieldName.compare(name, Qt::CaseInsensitive) == 0) follow(true);
  });
  connect(anketa_, &ora::TOracleDataSet::CurrentChanged, this, [follow] { follow(false); });
  connect(anketa_, &ora::TOracleDataSet::DataSetReset, this, [follow] { follow(false); });
  connect(clear, &QToolButton::clicked, this, [this, name] {
    if (!canEdit(anketa_) || !anketa_->Active() || anketa_->IsEmpty()) return;
    ora::TField* title = anketa_->FieldByName(name);
    if (!title->IsNull() && title->AsInteger() == 0) return;
    editRecord();
    title->SetValue(0);
  });
}

void TfrmEmployeeAnketa::bindEducation() {
  using controls::BindCheckBox;
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = dm_->odsEmpEducation;
  BindComboBox(dbcbEducationType, ds, "EDUCATION_TYPE_ID");
  BindLineEdit(dbeInstitution, ds, "SCHOOL_NAME");
  BindComboBox(dbcbCustomVnz, ds, "CUSTOM_VNZ_ID");
  BindComboBox(dbcbSpeciality, ds, "SPECIALITY_ID");
  BindComboBox(dbcbCustomSpeciality, ds, "CUSTOM_SPECIALITY_ID");
  BindLineEdit(dbeFaculty, ds, "FACULTY");
  BindDateEdit(dbdteEducBegin, ds, "DATE_BEGIN");
  BindDateEdit(dbdteEducEnd, ds, "DATE_END");
  BindLineEdit(dbeDiplomaSeria, ds, "DIPLOMA_SERIA");
  BindLineEdit(dbeDiplomaNumber, ds, "DIPLOMA_NUMBER");
  BindCheckBox(dbchbPedagogic, ds, "IS_PEDAGOGIC");
  BindCheckBox(dbchbStudent, ds, "IS_STUDENT");
  BindCheckBox(dbchbExternal, ds, "IS_EXTERNAL_STUDENT");
  // Choosing the other kind of institution or speciality clears the one not chosen.
  connect(rbInstCustom, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("EDUC_INSTITUTION_ID")->Clear();
    dm_->odsEmpEducation->FieldByName("SCHOOL_NAME")->Clear();
  });
  connect(rbSpecCustom, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("SPECIALITY_ID")->Clear();
  });
  connect(rbSpecRegistry, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("CUSTOM_SPECIALITY_ID")->Clear();
  });
  connect(rbInstRegistry, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("CUSTOM_VNZ_ID")->Clear();
  });
}

void TfrmEmployeeAnketa::fillCombos() {
  fillDictionary(dbcbCountry, "COUNTRY");
  fillDictionary(dbcbEmployeeType, "EMPLOYEE_TYPE");
  fillDictionary(dbcbPaymentType, "PAYMENT_TYPE");
  fillDictionary(dbcbPension, "PENSION");
  fillDictionary(dbcbQualification, "QUALIFICATION_LEVEL");
  fillDictionary(dbcbAcademicStatus, "ACADEMIC_STATUS");
  fillDictionary(dbcbDegree, "DEGREE");
  fillDictionary(dbcbMethodicalUnion, "METHODICAL_UNION");
  for (QComboBox* combo : {dbcbCountry, dbcbEmployeeType, dbcbPaymentType, dbcbPension,
                           dbcbQualification, dbcbAcademicStatus, dbcbDegree, dbcbMethodicalUnion})
    combo->setCurrentIndex(-1);

  QStringList names;
  // The states are only shown: a state is added or changed through its dialog.
  dbgEmployeeState->SetColumns(
      {grids::TColumn("EMPLOYEE_STATE_NAME").Title("Стан ").Width(200).ReadOnly(),
       grids::TColumn("ACTUAL_FROM").Title("Від").Width(90).ReadOnly(),
       grids::TColumn("ACTUAL_TO").Title("До").Width(90).ReadOnly(),
       grids::TColumn("NOTE").Title("Коментар").Width(220).ReadOnly()});
  dbgEmpPosition->SetColumns(
      {grids::TColumn("POSITION_NAME").Title("Назва посади").Width(260),
       grids::TColumn("POSITION_SHORT_NAME").Title("Коротка назва").Width(110),
       grids::TColumn("ACTUAL_FROM").Title("Актуально з").Width(90),
       grids::TColumn("QUANTITY").Title("Кількість окладів").Width(90)});
  // The required ones get their mark with the card's other required columns; the certificate
  // has its mark in its caption.
  QStringList keys = keysOf("GOVERNMENT_AWARD", names);
  dbgEmpAward->SetColumns(
      {grids::TColumn("GOVERNMENT_AWARD_ID").Title("Назва нагороди").Width(260).Keys(keys, names),
       grids::TColumn("AWARD_DATE").Title("Дата отримання").Width(90),
       grids::TColumn("CERTIFICATE_NUMBER").Title("Номер свідоцтва *").Width(110)});
  keys = keysOf("DIVISION", names);
  QStringList shortNames;
  const QStringList shortKeys = keysOf("DIVISION_SHORT", shortNames);
  dbgEmpDivision->SetColumns(
      {grids::TColumn("DIVISION_ID").Title("Назва ГПД, гуртка, факультативу").Width(260).Keys(keys, names),
       grids::TColumn("DIVISION_ID").Title("Коротка назва").Width(110).Keys(shortKeys, shortNames).ReadOnly(),
       grids::TColumn("HOURS").Title("Навантаження на тиждень").Width(110)});
  QStringList discNames;
  const QStringList discKeys = keysOf("DISCIPLINE", discNames);
  QStringList discShortNames;
  const QStringList discShortKeys = keysOf("DISCIPLINE_SHORT", discShortNames);
  QStringList qualNames;
  const QStringList qualKeys = keysOf("QUALIFICATION_LEVEL", qualNames);
  dbgDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_ID").Title("Назва дисципліни").Width(200).Keys(discKeys, discNames),
       grids::TColumn("DISCIPLINE_ID").Title("Коротка назва").Width(90).Keys(discShortKeys, discShortNames).ReadOnly(),
       grids::TColumn("DATE_BEGIN").Title("Початок викладання").Width(100),
       grids::TColumn("QUALIFICATION_LEVEL_ID").Title("Кваліфікація").Width(160).Keys(qualKeys, qualNames),
       grids::TColumn("TEACHING_LOAD").Title("Планове навантаження на тиждень").Width(100).ReadOnly()});
  dbgEducDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_ID").Title("Назва дисципліни").Width(260).Keys(discKeys, discNames),
       grids::TColumn("DISCIPLINE_ID").Title("Коротка назва").Width(90).Keys(discShortKeys, discShortNames).ReadOnly()});
  QStringList privilegeNames;
  QStringList privilegeKeys;
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& list = dictionaries->GetDictionary("EMP_PRIVILEGE_EDITOR");
    for (int i = 0; i < list.Count(); ++i) {
      privilegeKeys << list.Objects(i).toString();
      privilegeNames << list.Strings(i);
    }
  }
  dbgEmpPrivileges->SetColumns(
      {grids::TColumn("PRIVILEGE_ID").Title("Пільга").Width(220).Keys(privilegeKeys, privilegeNames),
       grids::TColumn("DOC_NAME").Title("Документ").Width(160),
       grids::TColumn("DOC_SERIES").Title("Серія").Width(60),
       grids::TColumn("DOC_NUMBER").Title("Номер").Width(80),
       grids::TColumn("DOC_DATE").Title("Дата").Width(90)});
  keys = keysOf("ADV_SALARY_TYPE_EDITOR", names);
  dbgAdvSalary->SetColumns(
      {grids::TColumn("ADV_SALARY_TYPE_ID").Title("Тип надбавки").Width(240).Keys(keys, names),
       grids::TColumn("RATE_RANGE").Title("Допустимий діапазон").Width(120).ReadOnly(),
       grids::TColumn("RATE").Title("Ставка, %").Width(70),
       grids::TColumn("NOTE").Title("Коментар").Width(200)});
  // A rate outside its type's range becomes the nearer bound at once.
  dbgAdvSalary->OnUpdateData = [this](grids::TDBGridComboEh* grid, int column, const QString& text,
                                      QVariant& value, bool&) {
    if (grid->Column(column).fieldName.compare("RATE", Qt::CaseInsensitive) != 0) return;
    ora::TOracleDataSetEx* ds = dm_->odsAdvSalary;
    bool ok = false;
    const int rate = text.trimmed().toInt(&ok);
    if (!ok) return;
    const int low = ds->FieldByName("MIN_RATE")->AsInteger();
    const int high = ds->FieldByName("MAX_RATE")->AsInteger();
    value = std::clamp(rate, low, std::max(low, high));
  };
  dbgDiscipline->SetFooterRowCount(1);
  dbgDiscipline->Column(dbgDiscipline->FindColumn("TEACHING_LOAD")).footer = ora::FooterKind::Sum;
  dbgDiscipline->ColumnsChanged();
  // Read-only columns look so; the grid commander stripes the other cells by row and hands
  // the cell on to this handler.
  for (grids::TDBGridComboEh* grid :
       {dbgEducDiscipline, dbgEmpAward, dbgEmpDivision, dbgDiscipline, dbgAdvSalary}) {
    const grids::TDBGridComboEh::CellParamsHandler inherited = grid->OnGetCellParams;
    grid->OnGetCellParams = [this, inherited](grids::TDBGridComboEh* sender,
                                              grids::TCellParams& params) {
      if (inherited) inherited(sender, params);
      if (params.column >= 0 && params.column < sender->ColumnCount() &&
          sender->Column(params.column).readOnly)
        params.background = GetReadOnlyColor();
    };
  }
  // Rows read from the server cannot be changed on the card and look so.
  const grids::TDBGridComboEh::CellParamsHandler stateInherited = dbgEmployeeState->OnGetCellParams;
  dbgEmployeeState->OnGetCellParams = [this, stateInherited](grids::TDBGridComboEh* sender,
                                                             grids::TCellParams& params) {
    if (stateInherited) stateInherited(sender, params);
    ora::TOracleDataSet* ds = sender->DataSet();
    if (!ds || !ds->Active() || params.row < 0 || params.row >= ds->RecordCountRead()) return;
    const int field = int(ds->Fields().indexOf(ds->FindField("IS_OLD_STATE")));
    if (field >= 0 && ds->RecordValue(params.row, field).toInt() != 0)
      params.background = GetReadOnlyColor();
  };
  SetGridReadOnlyColors(dbgEmpPosition, true);
}

// The current dictionary values of the row stay shown even when the dictionary no longer
// offers them.
void TfrmEmployeeAnketa::addCurrentValues() {
  if (!anketa_->Active() || anketa_->IsEmpty()) return;
  auto add = [this](QComboBox* combo, const char* id, const char* name) {
    ora::TField* key = anketa_->FieldByName(id);
    if (key->IsNull()) return;
    const QSignalBlocker quiet(combo);
    if (combo->findData(key->AsString()) < 0 && name)
      combo->addItem(anketa_->FieldByName(name)->AsString(), key->AsString());
    combo->setCurrentIndex(combo->findData(key->AsString()));
  };
  add(dbcbQualification, "QUALIFICATION_LEVEL_ID", "QUALIFICATION_LEVEL_NAME");
  add(dbcbAcademicStatus, "ACADEMIC_STATUS_ID", "ACADEMIC_STATUS_NAME");
  add(dbcbDegree, "DEGREE_ID", "DEGREE_NAME");
  add(dbcbMethodicalUnion, "METHODICAL_UNION_ID", "METHODICAL_UNION_NAME");
  add(dbcbCountry, "COUNTRY_ID", "COUNTRY_NAME");
  for (auto [combo, id] : {std::pair{dbcbPlaceType, "PLACE_TYPE_ID"},
                           std::pair{dbcbPaymentType, "PAYMENT_TYPE_ID"},
                           std::pair{dbcbPension, "PENSION_ID"},
                           std::pair{dbcbEmployeeType, "EMPLOYEE_TYPE_ID"}}) {
    const QSignalBlocker quiet(combo);
    ora::TField* key = anketa_->FieldByName(id);
    combo->setCurrentIndex(key->IsNull() ? -1 : combo->findData(key->AsString()));
  }
}

void TfrmEmployeeAnketa::hookRecordEvents() {
  // A list the user edits makes the card modified; its posted rows keep the flag.
  for (ora::TOracleDataSetEx* ds : dm_->DetailLists())
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
  connect(dm_->odsEmpEducation, &ora::TOracleDataSet::CurrentChanged, this,
          [this] { SetEducationChoices(); });
  // Rows read from the server are history: only states added on this card may change.
  dm_->odsEmployeeState->BeforeEdit = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("IS_OLD_STATE")->AsInteger() == 1) throw ora::EAbort();
  };
  dm_->odsEmployeeState->BeforeDelete = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("IS_OLD_STATE")->AsInteger() == 1) throw ora::EAbort();
  };
  for (ora::TOracleDataSetEx* ds : {dm_->odsDisciplineEmp, dm_->odsEmpDivision}) {
    auto kept = ds->BeforePost;
    const QString field = ds == dm_->odsDisciplineEmp ? "TEACHING_LOAD" : "HOURS";
    ds->BeforePost = [kept, field](ora::TOracleDataSet* posted) {
      ora::TField* load = posted->FindField(field);
      if (load && !load->IsNull() && field == "HOURS" &&
          !TdmEmpAnketa::AcceptLoadText(load->AsString()))
        throw ora::EAbort();
      if (kept) kept(posted);
    };
  }
}

void TfrmEmployeeAnketa::installNewRowDefaults() {
  auto hook = [this](ora::TOracleDataSetEx* ds, std::function<void(ora::TOracleDataSet*)> fill) {
    auto kept = ds->AfterInsert;
    ds->AfterInsert = [this, fill, kept](ora::TOracleDataSet* inserted) {
      inserted->FieldByName("EMPLOYEE_ID")->SetValue(EmployeeId());
      fill(inserted);
      if (kept) kept(inserted);
    };
  };
  hook(dm_->odsEmpEducation, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_EDUCATION_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("IS_PEDAGOGIC")->SetValue(0);
    ds->FieldByName("IS_STUDENT")->SetValue(0);
    ds->FieldByName("IS_EXTERNAL_STUDENT")->SetValue(0);
    ds->FieldByName("EMP_EDUCATION_ORDER")->SetValue(std::max(0, tcEducation->currentIndex()) + 1);
    ds->FieldByName("EDUCATION_TYPE_ID")->SetValue(0);
    ds->FieldByName("SPECIALITY_ID")->SetValue(QStringLiteral("0"));
  });
  hook(dm_->odsDisciplineEmp, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_DISCIPLINE_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("DATE_BEGIN")->SetValue(serverDate_);
    ds->FieldByName("QUALIFICATION_LEVEL_ID")->SetValue(0);
  });
  hook(dm_->odsEmployeeState, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("ACTUAL_FROM")->SetValue(serverDate_);
    ds->FieldByName("IS_OLD_STATE")->SetValue(0);
  });
  hook(dm_->odsEmpEducDiscipline, [](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_EDUC_DISCIPLINE_ID")->SetValue(tavn::GenerateRecordKey(12));
  });
  hook(dm_->odsEmpDivision, [](ora::TOracleDataSet*) {});
  hook(dm_->odsEmpAward, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_GOV_AWARD_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("AWARD_DATE")->SetValue(serverDate_);
  });
  hook(dm_->odsEmpPrivileges, [this](ora::TOracleDataSet* ds) {
    if (!docPending_) return;
    ds->FieldByName("DOC_SERIES")->SetValue(docSeries_);
    ds->FieldByName("DOC_NUMBER")->SetValue(docNumber_);
    ds->FieldByName("DOC_DATE")->SetValue(docDate_);
    ds->FieldByName("DOC_NAME")->SetValue(docName_);
    docPending_ = false;
  });
  hook(dm_->odsAdvSalary, [](ora::TOracleDataSet*) {});
}

// ---- education tabs ----------------------------------------------------------------------------

void TfrmEmployeeAnketa::RebuildEducationTabs() {
  // Without any education one empty tab stands for the first.
  if (educationKeys_.isEmpty()) educationKeys_ << QString();
  loading_ = true;
  while (tcEducation->count() > 0) tcEducation->removeTab(0);
  for (int i = 0; i < educationKeys_.size(); ++i)
    tcEducation->addTab(QStringLiteral("%1 освіта").arg(i + 1));
  loading_ = false;
  pnlEducation->setEnabled(!listEmpty(dm_->odsEmpEducation));
}

void TfrmEmployeeAnketa::SelectEducationTab(int index) {
  if (index < 0 || index >= educationKeys_.size()) return;
  if (tcEducation->currentIndex() != index) {
    const QSignalBlocker quiet(tcEducation);
    tcEducation->setCurrentIndex(index);
  }
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  // The row being entered is shown as it is; another one is looked up.
  if (ds->Active() && !ds->IsEmpty() && !educationKeys_.at(index).isEmpty() &&
      currentEducationKey() != educationKeys_.at(index))
    ds->Locate("EMP_EDUCATION_ID", {educationKeys_.at(index)});
  SetEducationChoices();
  RefreshItemsState();
}

int TfrmEmployeeAnketa::EducationTabNumber(const QString& key) const {
  const int index = educationKeys_.indexOf(key);
  return index < 0 ? 0 : index + 1;
}

QString TfrmEmployeeAnketa::currentEducationKey() const {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!ds->Active() || ds->IsEmpty()) return {};
  return ds->FieldByName("EMP_EDUCATION_ID")->AsString();
}

void TfrmEmployeeAnketa::SetEducationChoices() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!ds->Active() || ds->IsEmpty()) return;
  const bool customInst = !ds->FieldByName("CUSTOM_VNZ_ID")->IsNull() ||
                          ds->FieldByName("EDUC_INSTITUTION_ID")->IsNull();
  (customInst ? rbInstCustom : rbInstRegistry)->setChecked(true);
  const bool customSpec = !ds->FieldByName("CUSTOM_SPECIALITY_ID")->IsNull();
  (customSpec ? rbSpecCustom : rbSpecRegistry)->setChecked(true);
}

// ---- the lists' items ---------------------------------------------------------------------------

void TfrmEmployeeAnketa::biAddEducationClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!canEdit(ds)) return;
  if (!listEmpty(ds) && (!CheckCurrentEducation() || !checkEducationChoice())) return;
  if (!PostIfEditing(ds, pnlEducation)) return;
  // The first education fills the empty tab.
  if (educationKeys_.size() == 1 && educationKeys_.first().isEmpty()) educationKeys_.clear();
  ds->Append();
  educationKeys_ << ds->FieldByName("EMP_EDUCATION_ID")->AsString();
  RebuildEducationTabs();
  SelectEducationTab(educationKeys_.size() - 1);
  // Neither institution nor speciality chosen yet: both from the register.
  rbInstRegistry->setChecked(true);
  rbSpecRegistry->setChecked(true);
  dbcbEducationType->setFocus();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biDeleteEducationClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!canEdit(ds) || listEmpty(ds)) return;
  if (klarn::ConfirmDeleteDlg("дані про освіту співробітника") != klarn::mrYes) return;
  ora::TOracleDataSetEx* disciplines = dm_->odsEmpEducDiscipline;
  const QString key = currentEducationKey();
  if (educationKeys_.size() == 1 && !listEmpty(disciplines)) {
    if (klarn::MessageDlg("Видалення даних про єдину освіту приведе до видалення всіх "
                          "дисциплін, що можуть викладатися співробітником. Продовжити?",
                          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
      return;
    if (isEditingDs(disciplines)) disciplines->Cancel();
    for (disciplines->First(); !disciplines->IsEmpty();) disciplines->Delete();
  }
  if (ds->state() == ora::TOracleDataSet::dsInsert) ds->Cancel();
  else {
    if (ds->state() == ora::TOracleDataSet::dsEdit) ds->Cancel();
    ds->Delete();
  }
  educationKeys_.removeAll(key);
  dbcbEducationTypeCloseUp();
  RebuildEducationTabs();
  SelectEducationTab(0);
}

void TfrmEmployeeAnketa::biAddEducDisciplineClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducDiscipline;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEducDiscipline)) return;
  ds->Append();
  dbgEducDiscipline->setFocus();
}

void TfrmEmployeeAnketa::biAddStateClick() { addStateFromDialog(false); }

void TfrmEmployeeAnketa::biEditStateClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmployeeState;
  if (listEmpty(ds) || ds->FieldByName("IS_OLD_STATE")->AsInteger() != 0) return;
  addStateFromDialog(true);
}

// The state dialog; its answer goes in among the states by its date (newest first), with the
// date of the next newer state as its end.
void TfrmEmployeeAnketa::addStateFromDialog(bool editing) {
  ora::TOracleDataSetEx* ds = dm_->odsEmployeeState;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEmployeeState)) return;
  pupils::TfrmChangeState dialog(this);
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection())
    dialog.SetStates(dictionaries->GetDictionary("EMPLOYEE_STATE"));
  // A dismissal is the dismissal wizard's.
  dialog.DeleteItemsByID({"3"});
  if (editing) {
    dialog.SetReactToStateChanges(false);
    dialog.SetStateText(ds->FieldByName("EMPLOYEE_STATE_NAME")->AsString());
    dialog.SetActualFrom(ds->FieldByName("ACTUAL_FROM")->AsDateTime());
    dialog.SetComments(ds->FieldByName("NOTE")->AsString());
    dialog.SetReactToStateChanges(true);
  } else {
    dialog.SetActualFrom(GetServerDateTime(dm_->odsEmployeeState->Session));
  }
  if (dialog.ShowModal() != klarn::mrOk) return;
  if (editing) ds->Delete();
  const QDateTime chosen = dialog.ActualFrom();
  QDateTime next;
  bool reachedEnd = true;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QDateTime at = ds->FieldByName("ACTUAL_FROM")->AsDateTime();
    if (at < chosen) {
      reachedEnd = false;
      break;
    }
    next = at;
  }
  if (reachedEnd)
    ds->Append();
  else
    ds->Insert();
  ds->FieldByName("EMPLOYEE_STATE_ID")->SetValue(dialog.ChosenKey().toInt());
  ds->FieldByName("EMPLOYEE_STATE_NAME")->SetValue(dialog.StateText());
  ds->FieldByName("ACTUAL_FROM")->SetValue(chosen);
  if (next.isValid())
    ds->FieldByName("ACTUAL_TO")->SetValue(next.date());
  else
    ds->FieldByName("ACTUAL_TO")->Clear();
  ds->FieldByName("NOTE")->SetValue(dialog.Comments().isEmpty() ? QVariant() : dialog.Comments());
  ds->Post();
  dbgEmployeeState->setFocus();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biDeleteStateClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmployeeState;
  if (!canEdit(ds) || listEmpty(ds) || ds->FieldByName("IS_OLD_STATE")->AsInteger() != 0) return;
  if (klarn::ConfirmDeleteDlg("запис про зміну стану") != klarn::mrYes) return;
  ds->Delete();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biAddAwardClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpAward;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEmpAward)) return;
  ds->Append();
  dbgEmpAward->setFocus();
}

void TfrmEmployeeAnketa::biAddDivisionClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpDivision;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEmpDivision)) return;
  ds->Append();
  dbgEmpDivision->setFocus();
}

void TfrmEmployeeAnketa::biAddDisciplineClick() {
  ora::TOracleDataSetEx* ds = dm_->odsDisciplineEmp;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgDiscipline)) return;
  ds->Append();
  dbgDiscipline->setFocus();
}

void TfrmEmployeeAnketa::dbcbEmployeeTypeChange() {
  if (!anketa_->Active() || anketa_->IsEmpty() || ViewOnly()) return;
  ora::TField* type = anketa_->FieldByName("EMPLOYEE_TYPE_ID");
  const QVariant chosen = dbcbEmployeeType->currentData();
  if (IsHistory() || type->IsNull()) {
    editRecord();
    type->SetValue(chosen);
    return;
  }
  const int oldType = type->AsInteger();
  strategy_->EmployeeTypeChanged();
  // Any other change is the list's own.
  if (oldType != 2 && chosen.toInt() != 2 && type->AsInteger() != chosen.toInt()) {
    editRecord();
    type->SetValue(chosen);
  }
}

// ---- the rules of the pages ---------------------------------------------------------------------

bool TfrmEmployeeAnketa::TypeAdmitsDisciplines(const QVariant& type) {
  const QString key = type.toString();
  return !key.isEmpty() && key != "0" && key != "20";
}

bool TfrmEmployeeAnketa::CheckCurrentEducation() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (listEmpty(ds)) return true;
  if (isEditingDs(ds)) {
    QString label;
    QWidget* control = nullptr;
    if (FindEmptyRequiredField(this, ds, label, control)) {
      klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\" на закладці \"Освіта %2\"!")
                            .arg(label)
                            .arg(tcEducation->currentIndex() + 1),
                        klarn::mtError, {klarn::mbOK});
      if (control) FocusControlOnPage(control);
      return false;
    }
    ds->Post();
  }
  return checkDiplomas();
}

bool TfrmEmployeeAnketa::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == rbMale || watched == rbFemale) && event->type() == QEvent::FocusIn)
    sexGroupEntered();
  if (watched != tcEducation ||
      (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
    return grids::TfrmTemplateEditorTavn::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const int tab = tcEducation->tabAt(mouse->position().toPoint());
  if (event->type() == QEvent::MouseButtonPress) {
    dragFrom_ = -1;
    if (tab < 0) return true;
    if (tab == tcEducation->currentIndex()) {
      if (!ViewOnly()) dragFrom_ = tab;
      return true;
    }
    // Another education is shown only when the current one is complete.
    if (CheckCurrentEducation()) SelectEducationTab(tab);
    return true;
  }
  const int from = dragFrom_;
  dragFrom_ = -1;
  if (from < 0 || tab < 0 || tab == from || from >= educationKeys_.size() ||
      tab >= educationKeys_.size())
    return true;
  educationKeys_.swapItemsAt(from, tab);
  RebuildEducationTabs();
  SelectEducationTab(tab);
  dm_->odsEmpEducation->SetModified(true);
  return true;
}

void TfrmEmployeeAnketa::btnInstitutionPickClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!canEdit(ds) || listEmpty(ds)) return;
  int id = 0;
  QString name;
  if (EducationalInstitutionModalExecute(id, name) != klarn::mrOk) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
  ds->FieldByName("EDUC_INSTITUTION_ID")->SetValue(id);
  ds->FieldByName("SCHOOL_NAME")->SetValue(name);
  ds->FieldByName("CUSTOM_VNZ_ID")->Clear();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::dbcbEducationTypeCloseUp() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  ora::TOracleDataSetEx* disciplines = dm_->odsEmpEducDiscipline;
  RefreshItemsState();
  if (listEmpty(disciplines) || disciplines->ReadOnly) return;
  if (!listEmpty(ds) && TypeAdmitsDisciplines(ds->FieldByName("EDUCATION_TYPE_ID")->Value()))
    return;
  // Does any other education still admit them?
  bool admitted = false;
  if (!listEmpty(ds)) {
    const QString current = currentEducationKey();
    if (isEditingDs(ds) && ds->FieldByName("DATE_BEGIN")->IsNull()) {
      // The walk posts the row: a begin date is lent for it and taken back after.
      ds->FieldByName("DATE_BEGIN")->SetValue(QDateTime::currentDateTime());
      ds->Post();
      for (ds->First(); !ds->Eof() && !admitted; ds->Next())
        admitted = TypeAdmitsDisciplines(ds->FieldByName("EDUCATION_TYPE_ID")->Value());
      ds->Locate("EMP_EDUCATION_ID", {current});
      ds->Edit();
      ds->FieldByName("DATE_BEGIN")->Clear();
    } else {
      if (isEditingDs(ds)) ds->Post();
      for (ds->First(); !ds->Eof() && !admitted; ds->Next())
        admitted = TypeAdmitsDisciplines(ds->FieldByName("EDUCATION_TYPE_ID")->Value());
      ds->Locate("EMP_EDUCATION_ID", {current});
    }
  }
  if (admitted) return;
  dbgEducDiscipline->setEnabled(false);
  if (isEditingDs(disciplines)) disciplines->Cancel();
  for (disciplines->First(); !disciplines->IsEmpty();) disciplines->Delete();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::dbcbMethodicalUnionChange() {
  const bool none = dbcbMethodicalUnion->currentData().toString() == "0";
  if (none && anketa_->Active() && !anketa_->IsEmpty() &&
      anketa_->FieldByName("IS_MET_UNION_LEADER")->AsInteger() != 0) {
    editRecord();
    anketa_->FieldByName("IS_MET_UNION_LEADER")->SetValue(0);
  }
  if (none) dbchbMetUnionLeader->setChecked(false);
  dbchbMetUnionLeader->setEnabled(!none && !ViewOnly());
}

void TfrmEmployeeAnketa::btnDepartmentPickClick() {
  if (ViewOnly() || !anketa_->Active() || anketa_->IsEmpty()) return;
  TStrings picked;
  QString parallel;
  if (school::DepartmentTreeModalExecute(picked, parallel, false) == klarn::mrOk &&
      picked.Count() > 0) {
    const QString id = picked.Objects(0).toString();
    ora::TOracleQuery* query = dm_->oqryDepHasFormMaster;
    query->SetVariable("department_id", id);
    query->Execute();
    QString name = picked.Strings(0);
    int managers = 0;
    if (!query->Eof()) {
      name += " (" + query->Field(0).toString() + ")";
      managers = query->Field(1).toInt();
    }
    query->Close();
    if (managers > 0) {
      klarn::MessageDlg(QString("Навчальний клас %1 вже має керівника").arg(name), klarn::mtError,
                        {klarn::mbOK});
    } else {
      editRecord();
      anketa_->FieldByName("DEPARTMENT_ID")->SetValue(id);
      anketa_->FieldByName("DEPARTMENT_NAME")->SetValue(name);
      SetDepartmentMinusButton();
    }
  }
  RefreshItemsState();
}

void TfrmEmployeeAnketa::RefreshPrivilegeDocument() {
  if (!clbPrivileges) return;
  const int index = clbPrivileges->currentRow();
  const bool ticked = index >= 0 && !clbPrivileges->IsHeader(index) &&
                      clbPrivileges->item(index)->checkState() == Qt::Checked;
  ora::TOracleDataSetEx* ds = dm_->odsEmpPrivileges;
  // A row still being made is shown once it is posted.
  if (isEditingDs(ds)) return;
  const bool found = ticked && !listEmpty(ds) &&
                     ds->Locate("PRIVILEGE_ID", {clbPrivileges->GetSelectedID()});
  auto show = [&](QLineEdit* edit, const char* field) {
    ora::TField* f = found ? ds->FindField(QString::fromLatin1(field)) : nullptr;
    edit->setText(!f || f->IsNull() ? QString()
                  : f->DataType == ora::FieldType::Date || f->DataType == ora::FieldType::DateTime
                      ? f->AsDate().toString("dd.MM.yyyy")
                      : f->AsString());
  };
  show(edDocSeries, "DOC_SERIES");
  show(edDocNumber, "DOC_NUMBER");
  show(edDocDate, "DOC_DATE");
  show(edDocName, "DOC_NAME");
}

// The document of the ticked privilege selected; the dialog starts from what it holds.
void TfrmEmployeeAnketa::biChangePrivDocClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpPrivileges;
  const int index = clbPrivileges->currentRow();
  if (!canEdit(ds) || index < 0 || clbPrivileges->IsHeader(index) ||
      clbPrivileges->item(index)->checkState() != Qt::Checked || listEmpty(ds) ||
      !ds->Locate("PRIVILEGE_ID", {clbPrivileges->GetSelectedID()}))
    return;
  QString series = ds->FieldByName("DOC_SERIES")->AsString();
  QString number = ds->FieldByName("DOC_NUMBER")->AsString();
  QDate date = ds->FieldByName("DOC_DATE")->IsNull() ? QDate() : ds->FieldByName("DOC_DATE")->AsDate();
  QString name = ds->FieldByName("DOC_NAME")->AsString();
  if (pupils::DocInfoEditorExecute(series, number, date, name) != klarn::mrOk) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
  ds->FieldByName("EMPLOYEE_ID")->SetValue(EmployeeId());
  ds->FieldByName("DOC_SERIES")->SetValue(series);
  ds->FieldByName("DOC_NUMBER")->SetValue(number);
  ds->FieldByName("DOC_DATE")->SetValue(date);
  ds->FieldByName("DOC_NAME")->SetValue(name);
  ds->Post();
  RefreshPrivilegeDocument();
}

} // namespace staff
