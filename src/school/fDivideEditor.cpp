#include "fDivideEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uDB.h"
#include "uFileUtils.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The division; a new one is inserted into the empty result.
const char kDivideSQL[] =
    "select d.divide_id, d.divide_type_id, d.semester_id, d.divide_name as divide_name, "
    "ddt.divide_name as divide_type_name, d.rowid, d.xmin::text row_version "
    "from divide d, dict_divide_type ddt "
    "where ddt.divide_type_id = d.divide_type_id and d.divide_id = :divide_id";

const char kGroupSQL[] =
    "select sg.study_group_id, sg.study_group_name, sg.pupil_count, sg.department_id, "
    "sg.divide_id, sg.rowid, sg.xmin::text row_version from study_group sg "
    "where divide_id = :divide_id "
    "and sg.is_department = 0 order by sg.study_group_name";

const char kPupilCountSQL[] =
    "begin :pupil_count := pck_department.get_dep_plan_pupil_count("
    "i_department_id => :department); end;";

QString comboKey(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

void selectKey(QComboBox* combo, const QString& key) {
  const QSignalBlocker quiet(combo);
  combo->setCurrentIndex(key.isEmpty() ? -1 : combo->findData(key));
}

bool editing(const ora::TOracleDataSet* ds) {
  return ds->state() == ora::TOracleDataSet::dsEdit ||
         ds->state() == ora::TOracleDataSet::dsInsert;
}

} // namespace

TfrmDivideEditor::TfrmDivideEditor(QWidget* parent) : grids::TfrmTemplGNCon(parent) {
  setObjectName("frmDivideEditor");
  setWindowTitle("Поділ на групи");
  resize(520, 420);
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  odsDivide_ = std::make_unique<ora::TOracleDataSetEx>();
  odsDivide_->setObjectName("odsDivide");
  odsDivide_->Session = session;
  odsDivide_->SQL = QStringList{kDivideSQL};
  odsDivide_->DeclareVariable("divide_id", ora::VarType::String);
  odsDivide_->CachedUpdates = true;
  odsDivide_->SQLInsert =
      "begin pck_study_group.divide_insert(i_divide_id => :divide_id, "
      "i_divide_type_id => :divide_type_id, i_semester_id => :semester_id, "
      "i_divide_name => :divide_name, o_row_version => :row_version); end;";
  odsDivide_->SQLUpdate =
      "begin pck_study_group.divide_update(i_divide_id => :divide_id, "
      "i_divide_name => :divide_name, i_semester_id => :semester_id, "
      "i_row_version => :old_row_version, o_row_version => :row_version); end;";
  odsDivide_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  odsDivide_->AfterOpen = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("DIVIDE_ID")->Required = true;
    ds->FieldByName("DIVIDE_TYPE_ID")->Required = true;
    ds->FieldByName("DIVIDE_TYPE_ID")->DisplayLabel = "Тип поділу";
    ds->FieldByName("SEMESTER_ID")->Required = true;
    ds->FieldByName("SEMESTER_ID")->DisplayLabel = "Семестр";
    ds->FieldByName("DIVIDE_NAME")->DisplayLabel = "Найменування поділу";
  };
  odsDivide_->BeforePost = [](ora::TOracleDataSet* ds) { CheckRequiredFields(ds); };
  odsDivide_->OnIsModifiedChange = [this](ora::TOracleDataSetEx* ds) { UpdateSaveButton(ds); };

  odsStudyGroup_ = std::make_unique<ora::TOracleDataSetEx>();
  odsStudyGroup_->setObjectName("odsStudyGroup");
  odsStudyGroup_->Session = session;
  odsStudyGroup_->SQL = QStringList{kGroupSQL};
  odsStudyGroup_->DeclareVariable("divide_id", ora::VarType::String);
  odsStudyGroup_->CachedUpdates = true;
  odsStudyGroup_->SQLInsert =
      "begin pck_study_group.study_group_insert(o_doa__rowid => :o_doa__rowid, "
      "i_study_group_id => :study_group_id, i_study_group_name => :study_group_name, "
      "i_pupil_count => :pupil_count, i_divide_id => :divide_id, "
      "i_department_id => :department_id, o_row_version => :row_version); end;";
  odsStudyGroup_->SQLUpdate =
      "begin pck_study_group.study_group_update(i_study_group_id => :study_group_id, "
      "i_study_group_name => :study_group_name, i_pupil_count => :pupil_count, "
      "i_divide_id => :divide_id, i_department_id => :department_id, "
      "i_row_version => :old_row_version, o_row_version => :row_version); end;";
  odsStudyGroup_->SQLDelete =
      "begin pck_study_group.study_group_delete(i_study_group_id => :study_group_id, "
      "i_row_version => :old_row_version); end;";
  odsStudyGroup_->AfterOpen = [this](ora::TOracleDataSet* ds) {
    struct Label {
      const char* field;
      const char* label;
      bool required;
    };
    for (const Label& l : {Label{"STUDY_GROUP_ID", "Код групи", true},
                           Label{"STUDY_GROUP_NAME", "Група", true},
                           Label{"PUPIL_COUNT", "Кількість учнів", true},
                           Label{"DEPARTMENT_ID", "Навч.клас", true},
                           Label{"DIVIDE_ID", "Поділ", false}}) {
      ora::TField* field = ds->FieldByName(l.field);
      field->DisplayLabel = QString::fromUtf8(l.label);
      field->Required = l.required;
    }
    ds->FieldByName("STUDY_GROUP_NAME")->Size = 50;
    ds->FieldByName("PUPIL_COUNT")->OnChange = [this](ora::TField*) { pupilCountChanged(); };
  };
  odsStudyGroup_->BeforeInsert = [this](ora::TOracleDataSet*) {
    // An existing division keeps its groups.
    if (!odsStudyGroup_->AllowOperations.testFlag(ora::TOracleDataSetEx::OpInsert) ||
        ViewOnly())
      throw ora::EAbort();
  };
  odsStudyGroup_->BeforeDelete = [this](ora::TOracleDataSet*) {
    if (!odsStudyGroup_->AllowOperations.testFlag(ora::TOracleDataSetEx::OpDelete) ||
        ViewOnly())
      throw ora::EAbort();
  };
  odsStudyGroup_->AfterInsert = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("STUDY_GROUP_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("DEPARTMENT_ID")->SetValue(departmentId_);
    if (odsDivide_->Active() && !odsDivide_->IsEmpty())
      ds->FieldByName("DIVIDE_ID")->SetValue(odsDivide_->FieldByName("DIVIDE_ID")->Value());
  };
  odsStudyGroup_->BeforePost = [](ora::TOracleDataSet* ds) {
    ora::TField* count = ds->FieldByName("PUPIL_COUNT");
    if (!count->IsNull() && count->AsInteger() < 1) count->SetValue(1);
    CheckRequiredFields(ds);
  };

  for (ora::TOracleDataSetEx* ds : {odsDivide_.get(), odsStudyGroup_.get()})
    connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this] { UpdateSaveButton(nullptr); });

  buildHeader();
  dbgMain()->setObjectName("dbgMain");
  dbgMain()->SetDataSet(odsStudyGroup_.get());
  dbgMain()->SetColumns({grids::TColumn("STUDY_GROUP_NAME").Title("Група").Width(260),
                         grids::TColumn("PUPIL_COUNT").Title("Кількість учнів").Width(110)});
}

TfrmDivideEditor::~TfrmDivideEditor() {
  // The grid goes before the dataset it shows.
  dbgMain()->SetDataSet(nullptr);
}

void TfrmDivideEditor::buildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  auto* form = new QFormLayout(header);
  edtDivideName_ = new QLineEdit(header);
  edtDivideName_->setObjectName("edtDivideName");
  edtDivideName_->setMaxLength(100);
  form->addRow("Найменування поділу", edtDivideName_);
  dbcbSemester_ = new QComboBox(header);
  dbcbSemester_->setObjectName("dbcbSemester");
  form->addRow("Семестр", dbcbSemester_);
  dbcbDivideType_ = new QComboBox(header);
  dbcbDivideType_->setObjectName("dbcbDivideType");
  form->addRow("Тип поділу", dbcbDivideType_);
  dbeDepartment_ = new QLineEdit(header);
  dbeDepartment_->setObjectName("dbeDepartment");
  dbeDepartment_->setReadOnly(true);
  form->addRow("Навч.клас", dbeDepartment_);
  GridAreaLayout()->insertWidget(0, header);
  BindControlToField(edtDivideName_, odsDivide_.get(), "DIVIDE_NAME");
  BindControlToField(dbcbSemester_, odsDivide_.get(), "SEMESTER_ID");
  BindControlToField(dbcbDivideType_, odsDivide_.get(), "DIVIDE_TYPE_ID");

  connect(edtDivideName_, &QLineEdit::textEdited, this, [this](const QString& text) {
    headerChanged("DIVIDE_NAME", text.isEmpty() ? QVariant() : QVariant(text));
  });
  connect(dbcbSemester_, &QComboBox::activated, this, [this] {
    const QString key = comboKey(dbcbSemester_);
    headerChanged("SEMESTER_ID", key.isEmpty() ? QVariant() : QVariant(key));
  });
  connect(dbcbDivideType_, &QComboBox::activated, this, [this] {
    const QString key = comboKey(dbcbDivideType_);
    headerChanged("DIVIDE_TYPE_ID", key.isEmpty() ? QVariant() : QVariant(key));
  });
}

void TfrmDivideEditor::FormCreate() {
  grids::TfrmTemplGNCon::FormCreate();
  SetBaseCaption("Поділ на групи");
  controls::FillComboFromDictionary(dbcbSemester_, "SEMESTER");
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  if (shell::IsNotSchool() || !administrator) SetViewOnly(true);
  SetReadOnly({dbeDepartment_}, true);
}

void TfrmDivideEditor::FormClose() { grids::TfrmTemplGNCon::FormClose(); }

void TfrmDivideEditor::loadHeader() {
  loadingHeader_ = true;
  ora::TOracleDataSet* ds = odsDivide_.get();
  auto text = [&](const char* field) {
    return ds->Active() && !ds->IsEmpty() ? ds->FieldByName(field)->AsString() : QString();
  };
  edtDivideName_->setText(text("DIVIDE_NAME"));
  // A type or semester no longer offered is still shown.
  if (!text("DIVIDE_TYPE_ID").isEmpty() && dbcbDivideType_->findData(text("DIVIDE_TYPE_ID")) < 0)
    dbcbDivideType_->addItem(text("DIVIDE_TYPE_NAME"), text("DIVIDE_TYPE_ID"));
  selectKey(dbcbSemester_, text("SEMESTER_ID"));
  selectKey(dbcbDivideType_, text("DIVIDE_TYPE_ID"));
  dbeDepartment_->setText(departmentText_);
  SetSubCaption(departmentText_);
  loadingHeader_ = false;
}

void TfrmDivideEditor::headerChanged(const QString& field, const QVariant& value) {
  if (loadingHeader_ || ViewOnly()) return;
  ora::TOracleDataSetEx* ds = odsDivide_.get();
  if (!ds->Active() || (ds->state() == ora::TOracleDataSet::dsBrowse && ds->IsEmpty())) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
  ds->FieldByName(field)->SetValue(value);
  headerChanged_ = true;
  RefreshItemsState();
}

void TfrmDivideEditor::pupilCountChanged() {
  if (correctingCount_) return;
  ora::TField* count = odsStudyGroup_->FieldByName("PUPIL_COUNT");
  // A count with a minus is no count of pupils: the user is told, and the group has one.
  if (!count->IsNull() && count->AsInteger() < 0) {
    correctingCount_ = true;
    try {
      count->SetValue(1);
    } catch (...) {
      correctingCount_ = false;
      throw;
    }
    correctingCount_ = false;
    klarn::MessageDlg("Поле \"Кількість учнів\" може містити лише цифри!", klarn::mtError,
                      {klarn::mbOK});
  }
}

void TfrmDivideEditor::OpenNew(const QString& divideTypeId, const QString& departmentId,
                               const QString& departmentText, int semesterId) {
  departmentId_ = departmentId;
  departmentText_ = departmentText;
  controls::FillComboFromDictionary(dbcbDivideType_, "DIVIDE_TYPE");
  odsDivide_->SetVariable("divide_id", QVariant());
  odsDivide_->Open();
  odsDivide_->Insert();
  odsDivide_->FieldByName("DIVIDE_ID")->SetValue(tavn::GenerateRecordKey(12));
  if (!divideTypeId.isEmpty()) odsDivide_->FieldByName("DIVIDE_TYPE_ID")->SetValue(divideTypeId);
  odsDivide_->FieldByName("SEMESTER_ID")->SetValue(semesterId);
  odsDivide_->SetModified(false);
  odsStudyGroup_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate |
      ora::TOracleDataSetEx::OpDelete);
  odsStudyGroup_->SetVariable("divide_id", QVariant());
  odsStudyGroup_->Open();
  loadHeader();
  RefreshItemsState();
}

void TfrmDivideEditor::OpenExisting(const QString& divideId, const QString& departmentText) {
  departmentId_.clear();
  departmentText_ = departmentText;
  controls::FillComboFromDictionary(dbcbDivideType_, "DIVIDE_TYPE");
  odsStudyGroup_->AllowOperations =
      ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpUpdate);
  odsDivide_->SetVariable("divide_id", divideId);
  odsDivide_->Open();
  if (odsDivide_->IsEmpty())
    throw ora::Exception("Поділ на групи не знайдено: його видалено іншим користувачем.");
  odsStudyGroup_->SetVariable("divide_id", divideId);
  odsStudyGroup_->Open();
  loadHeader();
  SetReadOnly({dbcbDivideType_}, true);
  InstanceKey = divideId;
  RefreshItemsState();
}

bool TfrmDivideEditor::modified() const {
  // A change not yet posted counts as well: the save posts it.
  auto changed = [](const ora::TOracleDataSetEx* ds) {
    return ds->Active() && (ds->IsModified() || (editing(ds) && ds->Modified()));
  };
  // The division's record is changed only through its controls (a new one's defaults are
  // no change of the user's).
  return headerChanged_ || (odsDivide_->Active() && odsDivide_->IsModified()) ||
         changed(odsStudyGroup_.get());
}

void TfrmDivideEditor::UpdateSaveButton(ora::TOracleDataSet*) {
  biSave()->setEnabled(biSave()->isVisible() && !ViewOnly() && modified());
}

void TfrmDivideEditor::RefreshItemsState() {
  grids::TfrmTemplGNCon::RefreshItemsState();
  UpdateSaveButton(nullptr);
}

bool TfrmDivideEditor::isSaveChanges() {
  if (ViewOnly()) return false;
  ora::TOracleDataSetEx* groups = odsStudyGroup_.get();
  if (editing(groups)) groups->Post();
  if (groups->IsEmpty()) {
    klarn::MessageDlg(
        "Збереження неможливе. В поділі на групи має бути хоча б одна навчальна група.",
        klarn::mtError, {klarn::mbOK});
    return false;
  }
  if (departmentId_.isEmpty()) departmentId_ = groups->FieldByName("DEPARTMENT_ID")->AsString();

  ora::TOracleSession* session = odsDivide_->Session;
  const bool transactionWasOpen = session->InTransaction();
  ora::TOracleQuery planned(session);
  planned.SQL = QStringList{kPupilCountSQL};
  planned.DeclareVariable("pupil_count", ora::VarType::Integer);
  planned.DeclareVariable("department", ora::VarType::String);
  planned.SetVariable("department", departmentId_);
  planned.Execute();
  // The call only reads; the transaction it opened ends here, so that a refused save does not
  // leave the session idle in a transaction while the user reads the message (the server ends
  // such a session). The save itself runs in a transaction of its own.
  if (!transactionWasOpen && session->InTransaction()) session->Rollback();
  const qint64 plannedCount = planned.GetVariable("pupil_count").toLongLong();
  qint64 sum = 0;
  util::ForEachRecord(groups, [&] { sum += groups->FieldByName("PUPIL_COUNT")->AsInteger(); });

  if (dbcbDivideType_->currentIndex() < 0 && dbcbDivideType_->isEnabled()) {
    klarn::MessageDlg("Не заповнений тип подилу!", klarn::mtError, {klarn::mbOK});
    return false;
  }
  if (sum != plannedCount) {
    klarn::MessageDlg(QString("Загальна кількість учнів в групах має відповідати плановій "
                              "кількості учнів в класі, який ділиться. \r Планова кількість "
                              "учнів в класі: %1. Кількість учнів в групах: %2")
                          .arg(plannedCount)
                          .arg(sum),
                      klarn::mtError, {klarn::mbOK});
    return false;
  }
  if (editing(odsDivide_.get())) odsDivide_->Post();
  if (!ApplyUpdatesWithMessage({odsDivide_.get(), groups}, true, true)) {
    RefreshItemsState();
    return false;
  }
  headerChanged_ = false;
  // A saved division keeps its type: its groups were made for it.
  SetReadOnly({dbcbDivideType_}, true);
  dict::NotifyDictionaryChanged("STUDY_GROUP");
  RefreshItemsState();
  return true;
}

bool TfrmDivideEditor::CloseQueryYes() { return isSaveChanges(); }

bool TfrmDivideEditor::IsShowConfirmSaveDlg() { return !ViewOnly() && modified(); }

// ---- openers ---------------------------------------------------------------------------------

void DivideEditorAddExecute(QAction* item, const QString& divideTypeId,
                            const QString& departmentId, const QString& departmentText,
                            int semesterId) {
  std::unique_ptr<TfrmDivideEditor> form(forms::CreateForm<TfrmDivideEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->OpenNew(divideTypeId, departmentId, departmentText, semesterId);
  form.release()->SetFormStyle(forms::fsMDIChild);
}

void DivideEditorExecute(QAction* item, const QString& divideId, const QString& departmentText) {
  if (ShowOpenedForm(divideId)) return;
  std::unique_ptr<TfrmDivideEditor> form(forms::CreateForm<TfrmDivideEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->OpenExisting(divideId, departmentText);
  form.release()->SetFormStyle(forms::fsMDIChild);
}

} // namespace school
