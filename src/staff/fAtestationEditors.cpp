#include "fAtestationEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cDBControls.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fEmployeeTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uDBDateEdit.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uOraExceptions.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace staff {

namespace {

constexpr int kImageSave = 187;
constexpr int kImageNewRecord = 51;

ora::TField* addField(ora::TOracleDataSet* ds, const char* name, ora::FieldType type,
                      const char* label, bool required, int size = 0) {
  ora::TField* f = ds->AddField(QString::fromLatin1(name), type, ora::FieldKind::Data, size);
  f->DisplayLabel = QString::fromUtf8(label);
  f->Required = required;
  return f;
}

QLabel* caption(const char* text, QWidget* parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

// ---- the common frame ----------------------------------------------------------------------

TfrmAtestationEditorBase::TfrmAtestationEditorBase(const QString& keyField, QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent), keyField_(keyField) {
  ds_ = new ora::TOracleDataSetEx(this);
  ds_->Session = dmMain ? dmMain->ossnMain : nullptr;
  ds_->CachedUpdates = true;
  ds_->DeclareVariable(keyField, ora::VarType::String);
  ds_->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName(keyField_)->SetValue(tavn::GenerateRecordKey(kRecordKeyLength));
  };
  ds_->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  connect(ds_, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
  connect(ds_, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
}

void TfrmAtestationEditorBase::buildFrame(const char* saveName, const char* saveCaption,
                                          const char* nameCaption, QWidget* body) {
  bic_ = new forms::TTBItemContainer("bicContainer", this);
  bic_->SetImages(forms::dmImagesShared().ilMain);
  saveItem_ = new forms::TTBItem(QString::fromLatin1(saveName), QString::fromUtf8(saveCaption),
                                 kImageSave, bic_);
  saveItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  saveItem_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  bic_->Add(saveItem_);
  addAction(saveItem_);
  connect(saveItem_, &QAction::triggered, this, [this] { isSaveChanges(); });
  tbt_ = new forms::TTBToolbar("tbtContainer", this);
  tbt_->SetImages(forms::dmImagesShared().ilMain);
  tbt_->ShowItems(bic_);

  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(6, 0, 6, 6);
  layout->addWidget(tbt_);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(caption(nameCaption, ClientArea()));
  edtPIB_ = new QLineEdit(ClientArea());
  edtPIB_->setObjectName("dbePIB");
  edtPIB_->setReadOnly(true);
  controls::BindLineEdit(edtPIB_, ds_, "PIB");
  btnPick_ = new QToolButton(ClientArea());
  btnPick_->setObjectName("btnPickEmployee");
  btnPick_->setText("...");
  nameRow->addWidget(edtPIB_, 1);
  nameRow->addWidget(btnPick_);
  layout->addLayout(nameRow);
  layout->addWidget(body, 1);
  connect(btnPick_, &QToolButton::clicked, this, [this] { PickEmployee(); });
  connect(edtPIB_, &QLineEdit::textChanged, this, [this] { employeeChanged(); });
}

QLineEdit* TfrmAtestationEditorBase::dateEdit(const QString& field) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName("dbe" + field);
  // The editor's single row: a text that is no date is refused and kept for correcting, and
  // what the user is typing stays while he is in the edit.
  TDateEditOptions options;
  options.ignoreWithoutRow = false;
  options.invalidMessage = "\"%1\" не є датою: введіть дату як дд.мм.рррр.";
  options.revertInvalidText = false;
  options.followWhileFocused = false;
  options.mayWrite = [this] { return !ViewOnly(); };
  BindDateEdit(edit, ds_, field, options);
  return edit;
}

QComboBox* TfrmAtestationEditorBase::keyCombo(const QString& field, const QString& dictionary,
                                              bool dropZero) {
  auto* combo = new QComboBox(this);
  combo->setObjectName("dbcb" + field);
  // A long name in the dictionary (an institute's full name) must not claim the width that
  // the captions beside need: the box takes what the window gives it.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(20);
  controls::FillComboFromDictionary(combo, dictionary);
  if (dropZero) {
    const int zero = combo->findData(QVariant(0));
    if (zero >= 0) combo->removeItem(zero);
    const int zeroText = combo->findData(QString("0"));
    if (zeroText >= 0) combo->removeItem(zeroText);
  }
  controls::BindComboBox(combo, ds_, field);
  return combo;
}

void TfrmAtestationEditorBase::keepRetiredEntry(QComboBox* combo, const QString& field,
                                                const QString& editorDictionary) {
  if (!ds_->Active() || ds_->IsEmpty()) return;
  const QString id = ds_->FieldByName(field)->AsString();
  if (id.isEmpty() || combo->findData(id) >= 0) return;
  QString name;
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection())
    dictionaries->GetValueByIDFromDict(editorDictionary, id, name);
  combo->addItem(name.isEmpty() ? id : name, id);
  combo->setCurrentIndex(combo->findData(id));
}

void TfrmAtestationEditorBase::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(11);
  pnlFooter()->setVisible(false);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  if (shell::IsNotSchool()) SetViewOnly(true);
  RefreshItemsState();
}

void TfrmAtestationEditorBase::LoadRecord(const QString& id) {
  ds_->Close();
  ds_->SetVariable(keyField_, id.isEmpty() ? QVariant() : QVariant(id));
  ds_->Open();
  InstanceKey = id;
  if (!ds_->IsEmpty()) SetSubCaption(ds_->FieldByName("PIB")->AsString());
  btnPick_->setEnabled(!ViewOnly());
  RefreshItemsState();
}

void TfrmAtestationEditorBase::PickEmployee() {
  if (ViewOnly()) return;
  TStrings picked;
  if (!EmployeeTreeModalExecute(picked, false, false) || picked.Count() == 0) return;
  if (ds_->IsEmpty())
    ds_->Append();
  else if (ds_->state() == ora::TOracleDataSet::dsBrowse)
    ds_->Edit();
  ds_->FieldByName("EMPLOYEE_ID")->SetValue(picked.Objects(0).toString());
  ds_->FieldByName("PIB")->SetValue(picked.Strings(0));
  SetSubCaption(picked.Strings(0));
}

void TfrmAtestationEditorBase::focusEmptyField(QWidget* control) { control->setFocus(); }

bool TfrmAtestationEditorBase::isSaveChanges() {
  saveStopped_ = false;
  if (!ds_->Active()) return true;
  setFocus();
  const bool editing = ds_->state() == ora::TOracleDataSet::dsEdit ||
                       ds_->state() == ora::TOracleDataSet::dsInsert;
  if (editing) {
    QString label;
    QWidget* control = nullptr;
    if (FindEmptyRequiredField(this, ds_, label, control)) {
      klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                        {klarn::mbOK});
      if (control) focusEmptyField(control);
      saveStopped_ = true;
      return false;
    }
  }
  if (!checkBeforePost()) {
    saveStopped_ = true;
    return false;
  }
  try {
    if (editing) ds_->Post();
    if (ds_->UpdatesPending()) ApplyDataSetUpdates({ds_}, true, true);
    ds_->SetModified(false);
  } catch (const ora::EAbort&) {
    saveStopped_ = true;
    return false;
  } catch (const std::exception& e) {
    if (ShowSuspectedError(e, savedErrors())) {
      afterSuspectedError(e);
    } else {
      ShowSaveError(e);
      saveStopped_ = true;
    }
    RefreshItemsState();
    return false;
  }
  if (!ds_->IsEmpty()) {
    SetSubCaption(ds_->FieldByName("PIB")->AsString());
    InstanceKey = ds_->FieldByName(keyField_)->AsString();
  }
  RefreshItemsState();
  return true;
}

void TfrmAtestationEditorBase::RefreshItemsState() {
  if (!saveItem_) return;
  saveItem_->setVisible(!ViewOnly());
  saveItem_->setEnabled(!ViewOnly() && ds_->Active() &&
                        (ds_->IsModified() || ds_->Modified() || ds_->UpdatesPending()));
}

bool TfrmAtestationEditorBase::IsShowConfirmSaveDlg() {
  return saveItem_ && saveItem_->isEnabled() &&
         grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg();
}

bool TfrmAtestationEditorBase::CloseQueryYes() {
  isSaveChanges();
  if (saveStopped_) return false;
  return grids::TfrmTemplateEditorTavn::CloseQueryYes();
}

bool TfrmAtestationEditorBase::CloseQueryNo() {
  if (ds_->Active() && ds_->state() != ora::TOracleDataSet::dsBrowse) ds_->Cancel();
  CancelDataSetUpdates({ds_});
  return grids::TfrmTemplateEditorTavn::CloseQueryNo();
}

// ---- attestations ------------------------------------------------------------------------

namespace {

const char kAttestationSQL[] =
    "select ea.emp_attestation_id, ea.employee_id, "
    "e.last_name||' '||e.first_name||' '||e.middle_name PIB, ea.attestation_type_id, "
    "ea.org_attestation_id, ea.attestation_date, ea.position_id, ea.academic_status_id, "
    "ea.qualification_level_id, ea.emp_educ_discipline_id, ea.school_id, ea.rowid, "
    "ea.xmin::text row_version from emp_attestation ea join employee e "
    "on e.employee_id = ea.employee_id where ea.emp_attestation_id = :emp_attestation_id";
const char kDisciplinesSQL[] =
    "select eed.emp_educ_discipline_id, dd.discipline_name from dict_discipline dd, "
    "emp_educ_discipline eed where eed.employee_id = :employee_id and "
    "eed.discipline_id = dd.discipline_id order by dd.discipline_name";

} // namespace

TfrmAtestationEditor::TfrmAtestationEditor(QWidget* parent)
    : TfrmAtestationEditorBase("EMP_ATTESTATION_ID", parent) {
  setObjectName("frmAtestationEditor");
  setWindowTitle("Атестація");
  setToolTip("Атестація співробітника");
  setMinimumSize(530, 350);
  ds_->setObjectName("odsAttestation");
  ds_->SQL = {kAttestationSQL};
  // Whole literals: the statement scan checks each block as the server will get it.
  ds_->SQLInsert =
      "begin PCK_EMP_ATTESTATION.emp_attestation_insert("
      "i_emp_attestation_id => :emp_attestation_id, i_employee_id => :employee_id, "
      "i_org_attestation_id => :org_attestation_id, i_position_id => :position_id, "
      "i_attestation_type_id => :attestation_type_id, i_attestation_date => :attestation_date, "
      "i_academic_status_id => :academic_status_id, "
      "i_qualification_level_id => :qualification_level_id, "
      "i_emp_educ_discipline_id => :emp_educ_discipline_id, "
      "o_row_version => :row_version); end;";
  ds_->SQLUpdate =
      "begin PCK_EMP_ATTESTATION.emp_attestation_update("
      "i_emp_attestation_id => :emp_attestation_id, i_employee_id => :employee_id, "
      "i_org_attestation_id => :org_attestation_id, i_position_id => :position_id, "
      "i_attestation_type_id => :attestation_type_id, i_attestation_date => :attestation_date, "
      "i_academic_status_id => :academic_status_id, "
      "i_qualification_level_id => :qualification_level_id, "
      "i_emp_educ_discipline_id => :emp_educ_discipline_id, "
      "i_row_version => :old_row_version, o_row_version => :row_version); end;";
  addField(ds_, "EMP_ATTESTATION_ID", ora::FieldType::String, "Код запису про атестацію", true, 12);
  addField(ds_, "EMPLOYEE_ID", ora::FieldType::String, "Прізвище, ім'я, по-батькові", false, 12);
  addField(ds_, "PIB", ora::FieldType::String, "Прізвище, ім'я, по-батькові", true, 92);
  addField(ds_, "ATTESTATION_TYPE_ID", ora::FieldType::Integer, "Тип атестації", true);
  addField(ds_, "ORG_ATTESTATION_ID", ora::FieldType::String, "Заклад атестації", true, 12);
  addField(ds_, "ATTESTATION_DATE", ora::FieldType::Date, "Дата  атестації", true);
  addField(ds_, "POSITION_ID", ora::FieldType::Integer, "Посада", false);
  addField(ds_, "ACADEMIC_STATUS_ID", ora::FieldType::Integer, "Звання", false);
  addField(ds_, "QUALIFICATION_LEVEL_ID", ora::FieldType::Integer, "Кваліфікаційна категорія",
           false);
  addField(ds_, "EMP_EDUC_DISCIPLINE_ID", ora::FieldType::String, "Дісципліна", false, 12);
  addField(ds_, "SCHOOL_ID", ora::FieldType::Integer, "", false);
  addField(ds_, "ROW_VERSION", ora::FieldType::String, "", false);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  auto* form = new QFormLayout;
  edtDate_ = dateEdit("ATTESTATION_DATE");
  form->addRow(caption("Дата  атестації *", body), edtDate_);
  cmbOrg_ = keyCombo("ORG_ATTESTATION_ID", "ORG_ATTESTATION", false);
  form->addRow(caption("Заклад атестаціі *", body), cmbOrg_);
  layout->addLayout(form);
  gbType_ = new QGroupBox(" Тип атестаціі *", body);
  gbType_->setObjectName("gbType");
  gbType_->setFocusPolicy(Qt::StrongFocus);
  auto* types = new QHBoxLayout(gbType_);
  cbCategory_ = new QCheckBox("Кваліфікаційна категорія", gbType_);
  cbCategory_->setObjectName("cbCategory");
  cbAcademicStatus_ = new QCheckBox("Педагогічне звання", gbType_);
  cbAcademicStatus_->setObjectName("cbAcademicStatus");
  cbPosition_ = new QCheckBox("Посада", gbType_);
  cbPosition_->setObjectName("cbPosition");
  for (QCheckBox* box : {cbCategory_, cbAcademicStatus_, cbPosition_}) {
    types->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this] {
      if (!loading_ && !ViewOnly() && ds_->Active()) {
        if (ds_->IsEmpty())
          ds_->Append();
        else if (ds_->state() == ora::TOracleDataSet::dsBrowse)
          ds_->Edit();
      }
      FieldChange();
    });
  }
  layout->addWidget(gbType_);
  pgcCourse_ = new QTabWidget(body);
  pgcCourse_->setObjectName("pgcCourse");
  tsCategory_ = new QWidget;
  tsCategory_->setObjectName("tsCategory");
  auto* category = new QFormLayout(tsCategory_);
  cmbDiscipline_ = new QComboBox(tsCategory_);
  cmbDiscipline_->setObjectName("dbcbDiscipline");
  controls::BindComboBox(cmbDiscipline_, ds_, "EMP_EDUC_DISCIPLINE_ID");
  category->addRow(caption("Дисципліна *", tsCategory_), cmbDiscipline_);
  cmbQualification_ = keyCombo("QUALIFICATION_LEVEL_ID", "QUALIFICATION_LEVEL", true);
  category->addRow(caption("Кваліфікаційна категорія *", tsCategory_), cmbQualification_);
  tsTeacher_ = new QWidget;
  tsTeacher_->setObjectName("tsTeacher");
  auto* teacher = new QFormLayout(tsTeacher_);
  cmbStatus_ = keyCombo("ACADEMIC_STATUS_ID", "ACADEMIC_STATUS", true);
  teacher->addRow(caption("Звання *", tsTeacher_), cmbStatus_);
  tsPosition_ = new QWidget;
  tsPosition_->setObjectName("tsPosition");
  auto* position = new QFormLayout(tsPosition_);
  cmbPosition_ = keyCombo("POSITION_ID", "POSITION", true);
  position->addRow(caption("Посада *", tsPosition_), cmbPosition_);
  layout->addWidget(pgcCourse_, 1);
  buildFrame("biSaveAtestation", "Зберегти", "Прізвище, ім'я, по батькові *", body);
}

void TfrmAtestationEditor::FormCreate() {
  TfrmAtestationEditorBase::FormCreate();
  SetObjectName("Атестація");
  loading_ = true;
  hasDisciplines_ = false;
  FieldChange();
}

void TfrmAtestationEditor::LoadRecord(const QString& id) {
  loading_ = true;
  TfrmAtestationEditorBase::LoadRecord(id);
  keepRetiredEntry(cmbOrg_, "ORG_ATTESTATION_ID", "ORG_ATTESTATION_EDITOR");
  reloadDisciplines();
  if (!ds_->IsEmpty()) {
    const int type = int(ds_->FieldByName("ATTESTATION_TYPE_ID")->AsInteger());
    cbCategory_->setChecked(type == 1 || type == 4);
    cbAcademicStatus_->setChecked(type == 2 || type == 4);
    cbPosition_->setChecked(type == 3);
  } else {
    // A new attestation begins with the category.
    cbAcademicStatus_->setEnabled(false);
    cbPosition_->setEnabled(false);
  }
  FieldChange();
  loading_ = false;
}

void TfrmAtestationEditor::reloadDisciplines() {
  const QString employee = ds_->Active() && !ds_->IsEmpty()
                               ? ds_->FieldByName("EMPLOYEE_ID")->AsString()
                               : QString();
  {
    const QSignalBlocker quiet(cmbDiscipline_);
    cmbDiscipline_->clear();
    if (!employee.isEmpty() && dmMain) {
      ora::TOracleQuery query(dmMain->ossnMain);
      query.SQL = QStringList{kDisciplinesSQL};
      query.DeclareVariable("employee_id", ora::VarType::String);
      query.SetVariable("employee_id", employee);
      controls::FillComboFromQuery(cmbDiscipline_, query);
    }
    const QString current =
        employee.isEmpty() ? QString() : ds_->FieldByName("EMP_EDUC_DISCIPLINE_ID")->AsString();
    cmbDiscipline_->setCurrentIndex(cmbDiscipline_->findData(current));
  }
  hasDisciplines_ = cmbDiscipline_->count() > 0;
}

void TfrmAtestationEditor::employeeChanged() {
  reloadDisciplines();
  if (hasDisciplines_) {
    cbCategory_->setEnabled(!cbPosition_->isChecked());
  } else {
    cbCategory_->setEnabled(false);
    if (cbCategory_->isChecked()) {
      cbCategory_->setChecked(false);
      FieldChange();
    }
  }
  if (!cbCategory_->isChecked() && !cbAcademicStatus_->isChecked() && !cbPosition_->isChecked()) {
    cbPosition_->setEnabled(!ViewOnly());
    cbAcademicStatus_->setEnabled(!ViewOnly());
  }
}

// Ticked             | type | pages            | required                    | cleared
// category           | 1    | category         | level, discipline, employee | status, position
// category + status  | 4    | category, status | level, discipline, status   | —
// status             | 2    | status           | status                      | position, level, discipline
// position           | 3    | position         | position                    | status, level, discipline
// none               | —    | (hidden)         | —                           | all of them
void TfrmAtestationEditor::FieldChange() {
  const bool category = cbCategory_->isChecked();
  const bool status = cbAcademicStatus_->isChecked();
  const bool position = cbPosition_->isChecked();
  QVariant type;
  QStringList required, cleared;
  QList<QWidget*> pages;
  if (position) {
    type = 3;
    pages = {tsPosition_};
    required = {"POSITION_ID"};
    cleared = {"ACADEMIC_STATUS_ID", "QUALIFICATION_LEVEL_ID", "EMP_EDUC_DISCIPLINE_ID"};
  } else if (category && status) {
    type = 4;
    pages = {tsCategory_, tsTeacher_};
    required = {"QUALIFICATION_LEVEL_ID", "EMP_EDUC_DISCIPLINE_ID", "ACADEMIC_STATUS_ID"};
    cleared = {"POSITION_ID"};
  } else if (category) {
    type = 1;
    pages = {tsCategory_};
    required = {"QUALIFICATION_LEVEL_ID", "EMP_EDUC_DISCIPLINE_ID", "EMPLOYEE_ID"};
    cleared = {"ACADEMIC_STATUS_ID", "POSITION_ID"};
  } else if (status) {
    type = 2;
    pages = {tsTeacher_};
    required = {"ACADEMIC_STATUS_ID"};
    cleared = {"POSITION_ID", "QUALIFICATION_LEVEL_ID", "EMP_EDUC_DISCIPLINE_ID"};
  } else {
    cleared = {"ATTESTATION_TYPE_ID", "ACADEMIC_STATUS_ID", "POSITION_ID",
               "EMP_EDUC_DISCIPLINE_ID", "QUALIFICATION_LEVEL_ID"};
  }
  for (const char* name : {"POSITION_ID", "ACADEMIC_STATUS_ID", "QUALIFICATION_LEVEL_ID",
                           "EMP_EDUC_DISCIPLINE_ID", "EMPLOYEE_ID"})
    ds_->FindField(name)->Required = required.contains(QString::fromLatin1(name));
  const bool editing = !loading_ && ds_->Active() &&
                       (ds_->state() == ora::TOracleDataSet::dsEdit ||
                        ds_->state() == ora::TOracleDataSet::dsInsert);
  if (editing) {
    ds_->FieldByName("ATTESTATION_TYPE_ID")->SetValue(type);
    for (const QString& name : cleared)
      if (name != "ATTESTATION_TYPE_ID") ds_->FieldByName(name)->Clear();
  }
  pgcCourse_->clear();
  for (QWidget* page : pages)
    pgcCourse_->addTab(page, page == tsCategory_   ? "Кваліфікацийна категорія"
                             : page == tsTeacher_ ? "Педагогічне звання"
                                                  : "Посада");
  pgcCourse_->setVisible(!pages.isEmpty());
  const bool editable = !ViewOnly();
  if (position) {
    cbCategory_->setEnabled(false);
    cbAcademicStatus_->setEnabled(false);
    cbPosition_->setEnabled(editable);
  } else if (category || status) {
    cbPosition_->setEnabled(false);
    cbCategory_->setEnabled(editable && hasDisciplines_);
    cbAcademicStatus_->setEnabled(editable);
  } else {
    cbPosition_->setEnabled(editable);
    cbAcademicStatus_->setEnabled(editable);
    cbCategory_->setEnabled(editable && hasDisciplines_);
  }
}

void TfrmAtestationEditor::focusEmptyField(QWidget* control) {
  if ((control == cmbPosition_ || control == cmbStatus_) && !cbCategory_->isChecked()) {
    control->setFocus();
    return;
  }
  FocusControlOnPage(control);
}

// ---- retrainings -------------------------------------------------------------------------

namespace {

const char kRetrainingSQL[] =
    "select er.emp_retraining_id, e.last_name||' '||e.first_name||' '||e.middle_name PIB, "
    "er.desired_qual_level_id, er.employee_id, er.date_begin, er.date_end, "
    "er.course_work_theme, er.is_fit_to_qual_level, er.org_retraining_id, er.rowid, "
    "er.xmin::text row_version from emp_retraining er join employee e "
    "on er.employee_id = e.employee_id where er.emp_retraining_id = :emp_retraining_id";

} // namespace

TfrmAtestationRetrainingEditor::TfrmAtestationRetrainingEditor(QWidget* parent)
    : TfrmAtestationEditorBase("EMP_RETRAINING_ID", parent) {
  setObjectName("frmAtestationRetrainingEditor");
  setWindowTitle("Перепідготовка");
  setMinimumSize(515, 215);
  ds_->setObjectName("odsEmpRetraining");
  ds_->SQL = {kRetrainingSQL};
  ds_->SQLInsert =
      "begin pck_emp_attestation.emp_retraining_insert(i_emp_retraining_id => "
      ":emp_retraining_id, i_employee_id => :employee_id, i_desired_qual_level_id => "
      ":desired_qual_level_id, i_date_begin => :date_begin, i_date_end => :date_end, "
      "i_course_work_theme => :course_work_theme, i_is_fit_to_qual_level => "
      ":is_fit_to_qual_level, i_org_retraining_id => :org_retraining_id, "
      "o_row_version => :row_version); end;";
  ds_->SQLUpdate =
      "begin pck_emp_attestation.emp_retraining_update(i_emp_retraining_id => "
      ":emp_retraining_id, i_employee_id => :employee_id, i_org_retraining_id => "
      ":org_retraining_id, i_desired_qual_level_id => :desired_qual_level_id, i_date_begin => "
      ":date_begin, i_date_end => :date_end, i_course_work_theme => :course_work_theme, "
      "i_is_fit_to_qual_level => :is_fit_to_qual_level, i_row_version => :old_row_version, "
      "o_row_version => :row_version); end;";
  addField(ds_, "EMP_RETRAINING_ID", ora::FieldType::String, "", true, 12);
  addField(ds_, "PIB", ora::FieldType::String, "Прізвище, ім'я та по-батькові", true, 92);
  addField(ds_, "DESIRED_QUAL_LEVEL_ID", ora::FieldType::Integer, "Категорія", true);
  addField(ds_, "EMPLOYEE_ID", ora::FieldType::String, "Прізвище, ім'я та по-батькові", false, 12);
  addField(ds_, "DATE_BEGIN", ora::FieldType::Date, "Дата початку ", true);
  addField(ds_, "DATE_END", ora::FieldType::Date, "Дата кінця ", true);
  addField(ds_, "COURSE_WORK_THEME", ora::FieldType::String, "Тема курсової работи", false, 100);
  addField(ds_, "IS_FIT_TO_QUAL_LEVEL", ora::FieldType::Integer,
           "Чи відповідає бажаному кваліф. рівню", true);
  addField(ds_, "ORG_RETRAINING_ID", ora::FieldType::String, "Заклад перепідготовки", true, 12);
  addField(ds_, "ROW_VERSION", ora::FieldType::String, "", false);
  ds_->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName(keyField_)->SetValue(tavn::GenerateRecordKey(kRecordKeyLength));
    ds->FieldByName("IS_FIT_TO_QUAL_LEVEL")->SetValue(0);
  };

  auto* body = new QWidget(this);
  auto* form = new QFormLayout(body);
  cmbOrg_ = keyCombo("ORG_RETRAINING_ID", "ORG_RETRAINING", false);
  form->addRow(caption("Заклад перепідготовки *", body), cmbOrg_);
  edtBegin_ = dateEdit("DATE_BEGIN");
  form->addRow(caption("Дата початку *", body), edtBegin_);
  edtEnd_ = dateEdit("DATE_END");
  form->addRow(caption("Дата закінчення *", body), edtEnd_);
  form->addRow(caption("Категорія *", body),
               keyCombo("DESIRED_QUAL_LEVEL_ID", "QUALIFICATION_LEVEL", true));
  auto* theme = new QLineEdit(body);
  theme->setObjectName("dbeCourseWorkTheme");
  controls::BindLineEdit(theme, ds_, "COURSE_WORK_THEME");
  form->addRow(caption("Тема курсової", body), theme);
  auto* fit = new QCheckBox("Чи відповідає категорії *", body);
  fit->setObjectName("dbchIsFit");
  controls::BindCheckBox(fit, ds_, "IS_FIT_TO_QUAL_LEVEL");
  form->addRow(fit);
  buildFrame("biSaveRetraining", "Зберегти дані про перепідготовку",
             "Прізвище, ім'я та по батькові *", body);
}

void TfrmAtestationRetrainingEditor::LoadRecord(const QString& id) {
  TfrmAtestationEditorBase::LoadRecord(id);
  keepRetiredEntry(cmbOrg_, "ORG_RETRAINING_ID", "ORG_RETRAINING_EDITOR");
}

bool TfrmAtestationRetrainingEditor::checkBeforePost() {
  if (!ds_->Active() || ds_->IsEmpty()) return true;
  const ora::TField* begin = ds_->FieldByName("DATE_BEGIN");
  const ora::TField* end = ds_->FieldByName("DATE_END");
  if (!begin->IsNull() && !end->IsNull() && end->AsDate() < begin->AsDate()) {
    klarn::MessageDlg("Дата початку не може бути більша за дату кінця! Змініть одну з дат",
                      klarn::mtError, {klarn::mbOK});
    edtEnd_->setFocus();
    return false;
  }
  return true;
}

// ---- courses -------------------------------------------------------------------------------

namespace {

const char kCourseSQL[] =
    "select eac.emp_course_id, eac.employee_id, "
    "e.last_name||' '||e.first_name||' '||e.middle_name PIB, eac.course_date, "
    "eac.course_date_end, eac.certificate_number, eac.course_id, dac.att_course_name "
    "course_name, eac.rowid, eac.xmin::text row_version from emp_att_course eac "
    "join employee e on e.employee_id = eac.employee_id "
    "join dict_att_course dac on dac.att_course_id = eac.course_id "
    "where eac.emp_course_id = :emp_course_id";

} // namespace

TfrmAtestationCourseEditor::TfrmAtestationCourseEditor(QWidget* parent)
    : TfrmAtestationEditorBase("EMP_COURSE_ID", parent) {
  setObjectName("frmAtestationCourseEditor");
  setWindowTitle("Курси");
  setMinimumSize(515, 200);
  ds_->setObjectName("odsEmpAtestationCourse");
  ds_->SQL = {kCourseSQL};
  ds_->SQLInsert =
      "begin pck_emp_attestation.emp_att_course_insert("
      "i_employee_id => :employee_id, i_course_date => :course_date, i_course_date_end => "
      ":course_date_end, i_certificate_number => :certificate_number, i_course_id => :course_id, "
      "i_emp_course_id => :emp_course_id, "
      "o_row_version => :row_version); end;";
  ds_->SQLUpdate =
      "begin pck_emp_attestation.emp_att_course_update("
      "i_employee_id => :employee_id, i_course_date => :course_date, i_course_date_end => "
      ":course_date_end, i_certificate_number => :certificate_number, i_course_id => :course_id, "
      "i_emp_course_id => :emp_course_id, "
      "i_row_version => :old_row_version, o_row_version => :row_version); end;";
  addField(ds_, "EMPLOYEE_ID", ora::FieldType::String, "Прізвище, ім'я та по-батькові", false, 12);
  addField(ds_, "PIB", ora::FieldType::String, "Прізвище, ім'я та по-батькові", true, 92);
  addField(ds_, "COURSE_DATE", ora::FieldType::Date, "Дата проведення курсів", true);
  addField(ds_, "CERTIFICATE_NUMBER", ora::FieldType::String, "Номер сертифікату", true, 20);
  addField(ds_, "COURSE_ID", ora::FieldType::String, "Назва курсу", true, 12);
  addField(ds_, "COURSE_NAME", ora::FieldType::String, "Назва курсу", false, 200);
  addField(ds_, "EMP_COURSE_ID", ora::FieldType::String, "", true, 12);
  addField(ds_, "COURSE_DATE_END", ora::FieldType::Date, "", false);
  addField(ds_, "ROW_VERSION", ora::FieldType::String, "", false);

  auto* body = new QWidget(this);
  auto* form = new QFormLayout(body);
  edtDate_ = dateEdit("COURSE_DATE");
  form->addRow(caption("Дата початку курсів *", body), edtDate_);
  edtEnd_ = dateEdit("COURSE_DATE_END");
  form->addRow(caption("Закінчення", body), edtEnd_);
  auto* certificate = new QLineEdit(body);
  certificate->setObjectName("dbeCertificateNumber");
  controls::BindLineEdit(certificate, ds_, "CERTIFICATE_NUMBER");
  form->addRow(caption("Номер сертифікату *", body), certificate);
  cmbCourse_ = keyCombo("COURSE_ID", "ATT_COURSE", false);
  form->addRow(caption("Назва курсів *", body), cmbCourse_);
  buildFrame("biSaveEmpAtestationCourse", "Зберегти дані про проходження курсів",
             "Прізвище, ім'я та по батькові *", body);
}

void TfrmAtestationCourseEditor::LoadRecord(const QString& id) {
  TfrmAtestationEditorBase::LoadRecord(id);
  keepRetiredEntry(cmbCourse_, "COURSE_ID", "ATT_COURSE_EDITOR");
}

bool TfrmAtestationCourseEditor::isSaveChanges() {
  const bool saved = TfrmAtestationEditorBase::isSaveChanges();
  if (saved) saveItem_->setEnabled(false);
  return saved;
}

void TfrmAtestationCourseEditor::afterSuspectedError(const std::exception& e) {
  if (IsSuspectedError(e, {"CH_EMP_ATT_COURSE_DATE_END"})) FocusControlOnPage(edtDate_);
}

// ---- openers -------------------------------------------------------------------------------

namespace {

template <typename Form>
Form* openEditor(const QString& id, QAction* item) {
  if (!id.isEmpty() && ShowOpenedForm(id.left(kRecordKeyLength))) return nullptr;
  auto* form = forms::CreateForm<Form>();
  try {
    if (id.isEmpty())
      form->setWindowIcon(forms::dmImagesShared().ilMain->Icon(kImageNewRecord));
    else
      forms::LoadItemIcon(form, item);
    form->LoadRecord(id.left(kRecordKeyLength));
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace

TfrmAtestationEditor* AtestationEditorExecute(const QString& id, QAction* item) {
  return openEditor<TfrmAtestationEditor>(id, item);
}

TfrmAtestationRetrainingEditor* AtestationRetrainingEditorExecute(const QString& id,
                                                                  QAction* item) {
  return openEditor<TfrmAtestationRetrainingEditor>(id, item);
}

TfrmAtestationCourseEditor* AtestationCourseEditorExecute(const QString& id, QAction* item) {
  return openEditor<TfrmAtestationCourseEditor>(id, item);
}

} // namespace staff
