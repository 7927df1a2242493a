#include "fDivisionEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

// The division with the names of what it names; every one of them is required, so the joins
// are inner ones. Closed dictionary entries still join: they are shown, not offered.
const char kDivisionSQL[] =
    "select d.division_id, d.division_name, d.division_short_name, d.division_type_id, "
    "ddt.division_type_name, d.division_profile_id, ddp.division_profile_name, "
    "d.division_direction_id, ddd.division_direction_name, d.study_year_id, "
    "dsy.study_year_name, d.educational_language_id, del.educational_language_name, "
    "d.pupil_count, d.cabinet_id, c.cabinet_name, d.is_under_school, d.is_paid_division, "
    "d.rowid, d.xmin::text row_version "
    "from division d "
    "join dict_study_year dsy on dsy.study_year_id = d.study_year_id "
    "join dict_educational_language del "
    "on del.educational_language_id = d.educational_language_id "
    "join dict_division_type ddt on ddt.division_type_id = d.division_type_id "
    "join dict_division_direction ddd on ddd.division_direction_id = d.division_direction_id "
    "join dict_division_profile ddp on ddp.division_profile_id = d.division_profile_id "
    "join cabinet c on c.cabinet_id = d.cabinet_id "
    "where d.division_id = :division_id";

const char kInsertSQL[] =
    "begin pck_division.division_insert(o_doa__rowid => :o_doa__rowid, "
    "i_division_id => :division_id, i_study_year_id => :study_year_id, "
    "i_cabinet_id => :cabinet_id, i_educational_language_id => :educational_language_id, "
    "i_division_type_id => :division_type_id, "
    "i_division_direction_id => :division_direction_id, "
    "i_division_profile_id => :division_profile_id, i_is_under_school => :is_under_school, "
    "i_division_name => :division_name, i_division_short_name => :division_short_name, "
    "i_pupil_count => :pupil_count, i_is_paid_division => :is_paid_division, "
    "o_row_version => :row_version); end;";

const char kUpdateSQL[] =
    "begin pck_division.division_update("
    "i_division_id => :division_id, i_study_year_id => :study_year_id, "
    "i_cabinet_id => :cabinet_id, i_educational_language_id => :educational_language_id, "
    "i_division_type_id => :division_type_id, "
    "i_division_direction_id => :division_direction_id, "
    "i_division_profile_id => :division_profile_id, i_is_under_school => :is_under_school, "
    "i_division_name => :division_name, i_division_short_name => :division_short_name, "
    "i_pupil_count => :pupil_count, i_is_paid_division => :is_paid_division, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

// The teachers of the division with their hours: shown only, the staff's cards keep them.
const char kDivEmpSQL[] =
    "select ed.employee_id, ed.hours, "
    "concat_ws(' ', e.last_name, e.first_name, e.middle_name) pib, ed.rowid, ed.division_id "
    "from emp_division ed join employee e on e.employee_id = ed.employee_id "
    "where ed.division_id = :division_id";

// The type whose divisions (after-school groups) the parents may pay for.
const QString kPaidType = QStringLiteral("2");
const QString kPaidCaption = QStringLiteral("ГПД працює за кошти батьків");

struct FieldLabel {
  const char* name;
  const char* label;
};
const FieldLabel kRequired[] = {
    {"DIVISION_NAME", "Назва"},
    {"DIVISION_SHORT_NAME", "Скорочена назва"},
    {"DIVISION_TYPE_ID", "Тип"},
    {"DIVISION_PROFILE_ID", "Профіль"},
    {"DIVISION_DIRECTION_ID", "Направленість"},
    {"STUDY_YEAR_ID", "Навчальний рік"},
    {"EDUCATIONAL_LANGUAGE_ID", "Мова викладання"},
    {"PUPIL_COUNT", "Кількість учнів"},
    {"CABINET_ID", "Кабінет"},
    {"IS_UNDER_SCHOOL", "Дошкільна установа"},
    {"IS_PAID_DIVISION", "ГПД працює за кошти батьків"},
};

QString comboKey(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

} // namespace

TfrmDivisionEditor::TfrmDivisionEditor(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmDivisionEditor");
  setWindowTitle("Редагування ГПД, гуртка, факультативу");
  setToolTip("ГПД, гурток, факультатив");
  resize(680, 397);
  setMinimumSize(680, 310);
  // Unsaved changes are asked about when the card closes.
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  odsDivision_ = std::make_unique<ora::TOracleDataSetEx>();
  odsDivision_->setObjectName("odsDivision");
  odsDivision_->Session = session;
  odsDivision_->SQL = QStringList{kDivisionSQL};
  odsDivision_->DeclareVariable("division_id", ora::VarType::String);
  odsDivision_->CachedUpdates = true;
  odsDivision_->SQLInsert = kInsertSQL;
  odsDivision_->SQLUpdate = kUpdateSQL;
  odsDivision_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  odsDivision_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kRequired) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = true;
    }
  };

  odsDivEmp_ = std::make_unique<ora::TOracleDataSetEx>();
  odsDivEmp_->setObjectName("odsDivEmp");
  odsDivEmp_->Session = session;
  odsDivEmp_->SQL = QStringList{kDivEmpSQL, ":order_by"};
  odsDivEmp_->DeclareVariable("division_id", ora::VarType::String);
  odsDivEmp_->DeclareVariable("order_by", ora::VarType::Substitution);
  odsDivEmp_->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by pib"}));
  odsDivEmp_->ReadOnly = true;

  for (ora::TOracleDataSetEx* ds : {odsDivision_.get(), odsDivEmp_.get()}) {
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
  }
  connect(odsDivision_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this] { RefreshItemsState(); });

  buildControls();
}

TfrmDivisionEditor::~TfrmDivisionEditor() {
  // The grid goes before the dataset it shows.
  delete dbgDivEmp_;
  dbgDivEmp_ = nullptr;
}

void TfrmDivisionEditor::buildControls() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biDivisionSave_ = new forms::TTBItem("biDivisionSave", "Зберегти", 3, bicContainer_);
  biDivisionSave_->setShortcut(QKeySequence("Ctrl+S"));
  biDivisionSave_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biDivisionSave_->setEnabled(false);
  bicContainer_->Add(biDivisionSave_);
  addAction(biDivisionSave_);
  connect(biDivisionSave_, &QAction::triggered, this, [this] { isSaveChanges(); });

  auto* layout = new QVBoxLayout(ClientArea());
  auto* grid = new QGridLayout();
  layout->addLayout(grid);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnMinimumWidth(2, 120);
  QWidget* area = ClientArea();

  auto place = [&](int row, int column, const char* caption, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), area);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
  };
  auto edit = [&](const char* name) {
    auto* created = new QLineEdit(area);
    created->setObjectName(name);
    return created;
  };
  auto combo = [&](const char* name) {
    auto* created = new QComboBox(area);
    created->setObjectName(name);
    return created;
  };
  // A combo box with its clear button, which chooses "not set" (key 0).
  auto clearable = [&](QComboBox* box, const char* buttonName, QToolButton*& button) {
    auto* holder = new QWidget(area);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    button = new QToolButton(holder);
    button->setObjectName(buttonName);
    button->setText("−");
    button->setToolTip("Очистити");
    row->addWidget(button);
    return holder;
  };

  dbeDivisionName_ = edit("dbeDivisionName");
  dbeDivShortName_ = edit("dbeDivShortName");
  dbcbDivisionType_ = combo("dbcbDivisionType");
  dbcbDivisionProfile_ = combo("dbcbDivisionProfile");
  dbcbDivisionDirection_ = combo("dbcbDivisionDirection");
  dbcbStudyYear_ = combo("dbcbStudyYear");
  dbcbEduLang_ = combo("dbcbEduLang");
  dbePupilCount_ = edit("dbePupilCount");
  dbePupilCount_->setMaxLength(3);
  dbePupilCount_->setValidator(new QIntValidator(0, 999, dbePupilCount_));
  dbcbCabinet_ = combo("dbcbCabinet");

  place(0, 0, "Назва *", dbeDivisionName_);
  place(1, 0, "Скорочена назва *", dbeDivShortName_);
  place(2, 0, "Тип *", dbcbDivisionType_);
  place(3, 0, "Профіль *", clearable(dbcbDivisionProfile_, "btnClearProfile", btnClearProfile_));
  place(4, 0, "Направленість *",
        clearable(dbcbDivisionDirection_, "btnClearDirection", btnClearDirection_));
  place(0, 2, "Навчальний рік *", dbcbStudyYear_);
  place(1, 2, "Мова викладання *", dbcbEduLang_);
  place(2, 2, "Планова кількість учнів *", dbePupilCount_);
  place(3, 2, "Кабінет *", dbcbCabinet_);
  dbchbIsUnderSchool_ = new QCheckBox("Дошкільна установа *", area);
  dbchbIsUnderSchool_->setObjectName("dbchbIsUnderSchool");
  dbcbIsPaidDivision_ = new QCheckBox(kPaidCaption, area);
  dbcbIsPaidDivision_->setObjectName("dbcbIsPaidDivision");
  dbcbIsPaidDivision_->setEnabled(false);
  grid->addWidget(dbchbIsUnderSchool_, 4, 2, 1, 2);
  grid->addWidget(dbcbIsPaidDivision_, 5, 2, 1, 2);

  dbgDivEmp_ = new grids::TDBGridComboEh(area);
  dbgDivEmp_->setObjectName("dbgDivEmp");
  dbgDivEmp_->SetDataSet(odsDivEmp_.get());
  dbgDivEmp_->SetEditing(false);
  dbgDivEmp_->AllowInsert = false;
  dbgDivEmp_->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgDivEmp_->SetFooterRowCount(1);
  dbgDivEmp_->SetColumns(
      {grids::TColumn("PIB").Title("Співробітник").Width(275).ReadOnly(),
       grids::TColumn("HOURS").Title("Навантаження").Width(105).ReadOnly().Footer(
           ora::FooterKind::Sum)});
  layout->addWidget(dbgDivEmp_, 1);

  using controls::BindCheckBox;
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = odsDivision_.get();
  BindLineEdit(dbeDivisionName_, ds, "DIVISION_NAME");
  BindLineEdit(dbeDivShortName_, ds, "DIVISION_SHORT_NAME");
  BindComboBox(dbcbDivisionType_, ds, "DIVISION_TYPE_ID");
  BindComboBox(dbcbDivisionProfile_, ds, "DIVISION_PROFILE_ID");
  BindComboBox(dbcbDivisionDirection_, ds, "DIVISION_DIRECTION_ID");
  BindComboBox(dbcbStudyYear_, ds, "STUDY_YEAR_ID");
  BindComboBox(dbcbEduLang_, ds, "EDUCATIONAL_LANGUAGE_ID");
  BindLineEdit(dbePupilCount_, ds, "PUPIL_COUNT");
  BindComboBox(dbcbCabinet_, ds, "CABINET_ID");
  BindCheckBox(dbchbIsUnderSchool_, ds, "IS_UNDER_SCHOOL");
  BindCheckBox(dbcbIsPaidDivision_, ds, "IS_PAID_DIVISION");

  // The type's rule runs after the binding has written the chosen type.
  connect(dbcbDivisionType_, &QComboBox::activated, this, [this] { dbcbDivisionTypeChange(); });
  auto clear = [this](QComboBox* box, const char* field) {
    if (ViewOnly() || !odsDivision_->Active() || odsDivision_->IsEmpty()) return;
    const int index = box->findData(QStringLiteral("0"));
    if (index < 0) return;
    box->setCurrentIndex(index);
    editDivision();
    odsDivision_->FieldByName(field)->SetValue(0);
  };
  connect(btnClearProfile_, &QToolButton::clicked, this,
          [this, clear] { clear(dbcbDivisionProfile_, "DIVISION_PROFILE_ID"); });
  connect(btnClearDirection_, &QToolButton::clicked, this,
          [this, clear] { clear(dbcbDivisionDirection_, "DIVISION_DIRECTION_ID"); });
  connect(dbeDivisionName_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SetSubCaption(text); });
}

void TfrmDivisionEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetButtonsKind(11);
  fillCombos();
  SetBaseCaption("Редагування ГПД, гуртка, факультативу");
  // The server lets only an administrator of a school installation write divisions: the card
  // is read-only for everybody else.
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  if (shell::IsNotSchool() || !administrator) SetViewOnly(true);
}

void TfrmDivisionEditor::fillCombos() {
  controls::FillComboFromDictionary(dbcbDivisionType_, "DIVISION_TYPE");
  controls::FillComboFromDictionary(dbcbStudyYear_, "STUDY_YEAR");
  controls::FillComboFromDictionary(dbcbEduLang_, "EDUCATIONAL_LANGUAGE");
  controls::FillComboFromDictionary(dbcbDivisionDirection_, "DIVISION_DIRECTION");
  controls::FillComboFromDictionary(dbcbDivisionProfile_, "DIVISION_PROFILE");
  controls::FillComboFromDictionary(dbcbCabinet_, "CABINET");
}

void TfrmDivisionEditor::addCurrentValues() {
  ora::TOracleDataSet* ds = odsDivision_.get();
  if (!ds->Active() || ds->IsEmpty()) return;
  // A value whose dictionary entry is closed (or gone from the list) is still shown.
  auto add = [&](QComboBox* combo, const char* id, const char* name) {
    const QSignalBlocker quiet(combo);
    if (!ds->FieldByName(id)->IsNull()) {
      const QString key = ds->FieldByName(id)->AsString();
      if (combo->findData(key) < 0) combo->addItem(ds->FieldByName(name)->AsString(), key);
    }
    combo->setCurrentIndex(ds->FieldByName(id)->IsNull()
                               ? -1
                               : combo->findData(ds->FieldByName(id)->AsString()));
  };
  add(dbcbDivisionType_, "DIVISION_TYPE_ID", "DIVISION_TYPE_NAME");
  add(dbcbStudyYear_, "STUDY_YEAR_ID", "STUDY_YEAR_NAME");
  add(dbcbEduLang_, "EDUCATIONAL_LANGUAGE_ID", "EDUCATIONAL_LANGUAGE_NAME");
  add(dbcbDivisionDirection_, "DIVISION_DIRECTION_ID", "DIVISION_DIRECTION_NAME");
  add(dbcbDivisionProfile_, "DIVISION_PROFILE_ID", "DIVISION_PROFILE_NAME");
  add(dbcbCabinet_, "CABINET_ID", "CABINET_NAME");
}

void TfrmDivisionEditor::editDivision() {
  if (odsDivision_->state() == ora::TOracleDataSet::dsBrowse && !odsDivision_->IsEmpty())
    odsDivision_->Edit();
}

void TfrmDivisionEditor::OpenExisting(const QString& divisionId) {
  divisionId_ = divisionId.left(12);
  for (ora::TOracleDataSetEx* ds : {odsDivision_.get(), odsDivEmp_.get()}) {
    ds->Close();
    ds->SetVariable("division_id", divisionId_);
    ds->Open();
  }
  if (odsDivision_->IsEmpty())
    throw ora::Exception("ГПД, гурток, факультатив не знайдено: його видалено іншим "
                         "користувачем. Оновіть дані.");
  InstanceKey = divisionId_;
  addCurrentValues();
  SetSubCaption(odsDivision_->FieldByName("DIVISION_NAME")->AsString());
  dbcbDivisionTypeChange();
  RefreshItemsState();
}

void TfrmDivisionEditor::OpenNew() {
  odsDivision_->Close();
  odsDivision_->SetVariable("division_id", QVariant());
  odsDivision_->Open();
  odsDivision_->Insert();
  divisionId_ = tavn::GenerateRecordKey(12);
  odsDivision_->FieldByName("DIVISION_ID")->SetValue(divisionId_);
  odsDivision_->FieldByName("DIVISION_DIRECTION_ID")->SetValue(0);
  odsDivision_->FieldByName("DIVISION_PROFILE_ID")->SetValue(0);
  odsDivision_->FieldByName("IS_UNDER_SCHOOL")->SetValue(0);
  odsDivision_->FieldByName("IS_PAID_DIVISION")->SetValue(0);
  if (const prefs::TPreference* preference = GetPreference()) {
    const QString year = preference->GetStrParamByName("STUDY_YEAR");
    if (dbcbStudyYear_->findData(year) >= 0)
      odsDivision_->FieldByName("STUDY_YEAR_ID")->SetValue(year.toInt());
  }
  dbcbDivisionTypeChange();
  dbgDivEmp_->setEnabled(false);
  RefreshItemsState();
}

void TfrmDivisionEditor::dbcbDivisionTypeChange() {
  if (!odsDivision_->Active() || odsDivision_->IsEmpty()) return;
  const bool paidType = comboKey(dbcbDivisionType_) == kPaidType;
  if (paidType) {
    dbcbIsPaidDivision_->setEnabled(!ViewOnly());
    dbcbIsPaidDivision_->setText(kPaidCaption + " *");
    return;
  }
  ora::TField* paid = odsDivision_->FieldByName("IS_PAID_DIVISION");
  if (paid->AsInteger() != 0 && !ViewOnly()) {
    editDivision();
    paid->SetValue(0);
  }
  dbcbIsPaidDivision_->setEnabled(false);
  dbcbIsPaidDivision_->setText(QString(kPaidCaption).remove('*').trimmed());
}

bool TfrmDivisionEditor::unsaved() const {
  return odsDivision_->IsModified() || odsDivision_->state() == ora::TOracleDataSet::dsEdit ||
         odsDivision_->state() == ora::TOracleDataSet::dsInsert || odsDivEmp_->IsModified();
}

void TfrmDivisionEditor::RefreshItemsState() {
  if (!biDivisionSave_) return;
  biDivisionSave_->setEnabled(!ViewOnly() && unsaved());
  ConfirmSave = biDivisionSave_->isEnabled();
}

bool TfrmDivisionEditor::saveDivision() {
  if (!odsDivision_->Active() || odsDivision_->IsEmpty()) return true;
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsDivision_.get(), label, control)) {
    klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) FocusControlOnPage(control);
    return false;
  }
  if (odsDivision_->state() == ora::TOracleDataSet::dsEdit ||
      odsDivision_->state() == ora::TOracleDataSet::dsInsert)
    odsDivision_->Post();
  try {
    // One transaction; a failure rolls it back and the changes stay for another try.
    ApplyDataSetUpdates({odsDivision_.get()}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The words of the expected key are read before the session is rolled back, so that no
    // transaction stays open behind the message.
    QString message;
    const bool expected = GetSuspectedErrorMessage(e, {QStringLiteral("AK_DIVISION")}, message);
    odsDivision_->Session->Rollback();
    // Another user's save meanwhile, a lock held too long, a value too long: told in the
    // program's words, the changes stay in the window.
    if (!expected && HandleCommonExceptions(this, e)) return false;
    if (!expected) throw;
    klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
    return false;
  }
  odsDivision_->SetModified(false);
  dict::NotifyDictionaryChanged("DIVISION");
  dict::NotifyDictionaryChanged("DIVISION_SHORT");
  return true;
}

bool TfrmDivisionEditor::isSaveChanges() {
  if (ViewOnly()) return false;
  bool saved = false;
  try {
    saved = saveDivision();
  } catch (...) {
    RefreshItemsState();
    throw;
  }
  RefreshItemsState();
  if (odsDivision_->Active() && !odsDivision_->IsEmpty())
    SetSubCaption(odsDivision_->FieldByName("DIVISION_NAME")->AsString());
  return saved;
}

bool TfrmDivisionEditor::CloseQueryYes() {
  const bool saved = isSaveChanges();
  if (saved) ConfirmSave = false;
  return saved;
}

bool TfrmDivisionEditor::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biDivisionSave_->isEnabled();
}

// ---- openers ---------------------------------------------------------------------------------

namespace {

bool sessionOpen() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
  return false;
}

} // namespace

void DivisionEditorExecute(const QString& divisionId, QAction* item) {
  if (!sessionOpen()) return;
  if (ShowOpenedForm(divisionId.left(12))) return;
  std::unique_ptr<TfrmDivisionEditor> form(forms::CreateForm<TfrmDivisionEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->OpenExisting(divisionId);
  form.release()->SetFormStyle(forms::fsMDIChild);
}

void DivisionAddExecute(QAction* item) {
  if (!sessionOpen()) return;
  std::unique_ptr<TfrmDivisionEditor> form(forms::CreateForm<TfrmDivisionEditor>());
  form->OpenNew();
  if (item) forms::LoadItemIcon(form.get(), item);
  form.release()->SetFormStyle(forms::fsMDIChild);
}

} // namespace school
