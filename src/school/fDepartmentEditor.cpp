#include "fDepartmentEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fDepartmentTree.h"
#include "fDeptCheckProtocol.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace school {

namespace {

const char kAlphabet[] = "АБВГДЕЄЖЗІЙЇКЛМНОПРСТУФХЦЧШЩЮЯ";

// The class with the names of what it names. Cabinet, language and class type may be empty
// in a class written before they were required, so they are outer joins: such a class opens.
const char kDepartmentSQL[] =
    "select dp.department_id, dp.department_name, dp.department_short_name, "
    "dp.study_class_type_id, dp.parallel_id, dp.alpha, dp.study_plan_id, sp.study_plan_name, "
    "dp.study_year_id, dp.cabinet_id, dp.educational_language_id, dp.specialization, "
    "dp.pupil_count, dp.is_under_school, dp.lesson_session_id, dsy.study_year_name, "
    "cb.cabinet_name, dpl.parallel_name, edul.educational_language_name, "
    "dsct.study_class_type_name, ls.lesson_session_name, dp.rowid, "
    "dp.xmin::text row_version "
    "from department dp "
    "left join study_plan sp on sp.study_plan_id = dp.study_plan_id "
    "left join dict_lesson_session ls on ls.lesson_session_id = dp.lesson_session_id "
    "left join dict_study_class_type dsct on dsct.study_class_type_id = dp.study_class_type_id "
    "left join dict_parallel dpl on dpl.parallel_id = dp.parallel_id "
    "left join dict_educational_language edul "
    "on edul.educational_language_id = dp.educational_language_id "
    "left join cabinet cb on cb.cabinet_id = dp.cabinet_id "
    "left join dict_study_year dsy on dsy.study_year_id = dp.study_year_id "
    "where dp.department_id = :department_id";

const char kDisciplineSQL[] =
    "select dwod.wo_over_discipline_id discipline_id, dd.discipline_name, "
    "case when ascd.department_id is null then 0 else 1 end is_checked, "
    "case when ascd.department_id is null then 0 else 1 end is_exists, dd.rowid "
    "from dict_wo_over_discipline dwod "
    "join dict_discipline dd on dd.discipline_id = dwod.wo_over_discipline_id "
    "left join advanced_std_class_discipline ascd "
    "on ascd.discipline_id = dwod.wo_over_discipline_id and ascd.department_id = :department_id "
    "order by dd.discipline_name";

const char kProfileSQL[] =
    "select dscp.study_class_profile_id, dscp.study_class_profile_name, "
    "case when dpp.department_id is null then 0 else 1 end is_checked, "
    "case when dpp.department_id is null then 0 else 1 end is_exists, dscp.rowid "
    "from dict_study_class_profile dscp "
    "left join department_profile dpp on dpp.study_class_profile_id = "
    "dscp.study_class_profile_id and dpp.department_id = :department_id "
    "order by dscp.study_class_profile_name";

const char kForeignLangSQL[] =
    "select f.discipline_name, f.over_discipline_name, f.cnt "
    "from pck_department.get_foreign_lang_counts(:department_id) f";

const char kUniqueKeySQL[] =
    "select study_year_id, parallel_id, alpha from department d order by parallel_id";

const char kExistsSQL[] =
    "select coalesce((select 1 from department d where d.department_id = :department_id), 0) "
    "is_exists";

struct FieldLabel {
  const char* name;
  const char* label;
  bool required;
};
// In the order of the required-field check.
const FieldLabel kFields[] = {
    {"DEPARTMENT_NAME", "Назва класу", true},
    {"DEPARTMENT_SHORT_NAME", "Скорочена назва", true},
    {"STUDY_CLASS_TYPE_ID", "Тип класу", true},
    {"PARALLEL_ID", "Паралель", true},
    {"ALPHA", "Літера паралелі", true},
    {"STUDY_PLAN_NAME", "Навчальний план", false},
    {"STUDY_YEAR_ID", "Навчальний рік", true},
    {"CABINET_ID", "Кабінет", true},
    {"EDUCATIONAL_LANGUAGE_ID", "Мова викладання", true},
    {"SPECIALIZATION", "Спеціалізація", false},
    {"PUPIL_COUNT", "Планова кількість учнів", true},
    {"IS_UNDER_SCHOOL", "Дошкільна установа", true},
    {"LESSON_SESSION_ID", "Зміна", false},
};

QString comboKey(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

void selectKey(QComboBox* combo, const QString& key) {
  combo->setCurrentIndex(key.isEmpty() ? -1 : combo->findData(key));
}

std::unique_ptr<ora::TOracleQuery> linkQuery(const QString& sql, const QString& key) {
  auto query = std::make_unique<ora::TOracleQuery>(dmMain ? dmMain->ossnMain : nullptr);
  query->SQL = QStringList{sql};
  query->DeclareVariable("department_id", ora::VarType::String);
  query->DeclareVariable(key, ora::VarType::Integer);
  return query;
}

} // namespace

TStudyPlanPicker& StudyPlanPicker() {
  static TStudyPlanPicker picker;
  return picker;
}

TfrmDepartmentEditor::TfrmDepartmentEditor(QWidget* parent)
    : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmDepartmentEditor");
  setWindowTitle("Навчальний клас");
  // Unsaved changes are asked about when the window closes; "Так" saves first.
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  odsDepartment_ = std::make_unique<ora::TOracleDataSetEx>();
  odsDepartment_->setObjectName("odsDepartment");
  odsDepartment_->Session = session;
  odsDepartment_->SQL = QStringList{kDepartmentSQL};
  odsDepartment_->DeclareVariable("department_id", ora::VarType::String);
  odsDepartment_->CachedUpdates = true;
  odsDepartment_->SQLInsert =
      "begin pck_department.department_insert(o_doa__rowid => :o_doa__rowid, "
      "i_department_id => :department_id, i_study_year_id => :study_year_id, "
      "i_cabinet_id => :cabinet_id, i_parallel_id => :parallel_id, "
      "i_educational_language_id => :educational_language_id, "
      "i_is_under_school => :is_under_school, i_department_name => :department_name, "
      "i_department_short_name => :department_short_name, i_pupil_count => :pupil_count, "
      "i_specialization => :specialization, i_study_class_type_id => :study_class_type_id, "
      "i_study_plan_id => :study_plan_id, i_alpha => :alpha, "
      "i_lesson_session_id => :lesson_session_id, o_row_version => :row_version); end;";
  odsDepartment_->SQLUpdate =
      "begin pck_department.department_update("
      "i_department_id => :department_id, i_study_year_id => :study_year_id, "
      "i_cabinet_id => :cabinet_id, i_parallel_id => :parallel_id, "
      "i_educational_language_id => :educational_language_id, "
      "i_is_under_school => :is_under_school, i_department_name => :department_name, "
      "i_department_short_name => :department_short_name, i_pupil_count => :pupil_count, "
      "i_specialization => :specialization, i_study_class_type_id => :study_class_type_id, "
      "i_study_plan_id => :study_plan_id, i_alpha => :alpha, "
      "i_lesson_session_id => :lesson_session_id, i_row_version => :old_row_version, "
      "o_row_version => :row_version); end;";
  odsDepartment_->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate);
  designedUpdateSQL_ = odsDepartment_->SQLUpdate;
  odsDepartment_->AfterOpen = [](ora::TOracleDataSet* ds) {
    for (const FieldLabel& column : kFields) {
      ora::TField* field = ds->FieldByName(column.name);
      field->DisplayLabel = QString::fromUtf8(column.label);
      field->Required = column.required;
    }
  };

  odsDepartmentCopy_ = std::make_unique<ora::TOracleDataSet>();
  odsDepartmentCopy_->Session = session;
  odsDepartmentCopy_->SQL = QStringList{kDepartmentSQL};
  odsDepartmentCopy_->DeclareVariable("department_id", ora::VarType::String);
  odsDepartmentCopy_->ReadOnly = true;

  auto links = [&](const char* name, const char* sql) {
    auto ds = std::make_unique<ora::TOracleDataSetEx>();
    ds->setObjectName(name);
    ds->Session = session;
    ds->SQL = QStringList{sql};
    ds->DeclareVariable("department_id", ora::VarType::String);
    ds->CachedUpdates = true;
    ds->AllowOperations = ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpUpdate);
    return ds;
  };
  odsDiscipline_ = links("odsDiscipline", kDisciplineSQL);
  odsProfile_ = links("odsProfile", kProfileSQL);
  oqryInsertDiscipline_ = linkQuery(
      "begin pck_department.advanced_discipline_insert(i_department_id => :department_id, "
      "i_discipline_id => :discipline_id); end;",
      "discipline_id");
  oqryDeleteDiscipline_ = linkQuery(
      "begin pck_department.advanced_discipline_delete(i_department_id => :department_id, "
      "i_discipline_id => :discipline_id); end;",
      "discipline_id");
  oqryInsertProfile_ = linkQuery(
      "begin pck_department.department_profile_insert(i_department_id => :department_id, "
      "i_study_class_profile_id => :study_class_profile_id); end;",
      "study_class_profile_id");
  oqryDeleteProfile_ = linkQuery(
      "begin pck_department.department_profile_delete(i_department_id => :department_id, "
      "i_study_class_profile_id => :study_class_profile_id); end;",
      "study_class_profile_id");
  // Only the ticks that differ from what the database holds are written, by the server's
  // routines; the lists' own rows are never written.
  odsDiscipline_->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied,
                                         QString&) {
    applied = true;
    if (action == 'U')
      applyLink(ds, *oqryInsertDiscipline_, *oqryDeleteDiscipline_, "DISCIPLINE_ID", applied);
  };
  odsProfile_->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied,
                                      QString&) {
    applied = true;
    if (action == 'U')
      applyLink(ds, *oqryInsertProfile_, *oqryDeleteProfile_, "STUDY_CLASS_PROFILE_ID",
                applied);
  };

  odsDepForeignLang_ = std::make_unique<ora::TOracleDataSet>();
  odsDepForeignLang_->Session = session;
  odsDepForeignLang_->SQL = QStringList{kForeignLangSQL};
  odsDepForeignLang_->DeclareVariable("department_id", ora::VarType::String);
  odsDepForeignLang_->ReadOnly = true;

  odsUniqueKey_ = std::make_unique<ora::TOracleDataSet>();
  odsUniqueKey_->Session = session;
  odsUniqueKey_->SQL = QStringList{kUniqueKeySQL};
  odsUniqueKey_->ReadOnly = true;

  for (ora::TOracleDataSetEx* ds : {odsDepartment_.get(), odsDiscipline_.get(), odsProfile_.get()})
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  // The class's record counts as changed from its first typed value, before it is posted.
  connect(odsDepartment_.get(), &ora::TOracleDataSet::StateChanged, this,
          [this] { RefreshItemsState(); });
  connect(odsDepartment_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this] { RefreshItemsState(); });

  buildControls();
}

TfrmDepartmentEditor::~TfrmDepartmentEditor() {
  // The grids go before the datasets they show.
  delete dbgDiscipline_;
  delete dbgProfile_;
  delete dbgForeignLang_;
  delete checkProtocol_.data();
}

void TfrmDepartmentEditor::buildControls() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biStudyPlan_ = new forms::TTBItem("biStudyPlan", "Навчальний план", -1, bicContainer_);
  biStudyPlan_->setEnabled(false);
  bicContainer_->Add(biStudyPlan_);
  biSaveDepartment_ =
      new forms::TTBItem("biSaveDepartment", "Зберегти навчальний клас", -1, bicContainer_);
  biSaveDepartment_->setShortcut(QKeySequence("Ctrl+S"));
  biSaveDepartment_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSaveDepartment_->setEnabled(false);
  bicContainer_->Add(biSaveDepartment_);
  addAction(biSaveDepartment_);
  connect(biStudyPlan_, &QAction::triggered, this, [this] { biStudyPlanClick(); });
  connect(biSaveDepartment_, &QAction::triggered, this, [this] { isSaveChanges(); });

  auto* layout = new QHBoxLayout(ClientArea());
  auto* splitter = new QSplitter(ClientArea());
  layout->addWidget(splitter);

  linkArea_ = new QStackedWidget(splitter);
  auto linkGrid = [this](const char* name, ora::TOracleDataSet* ds, const char* nameField,
                         const char* title) {
    auto* grid = new grids::TDBGridComboEh(linkArea_);
    grid->setObjectName(name);
    grid->SetDataSet(ds);
    grid->SetColumns({grids::TColumn("IS_CHECKED").Title("Викладають").Width(70).CheckBox(),
                      grids::TColumn(nameField).Title(title).Width(200).ReadOnly()});
    grid->setEnabled(false);
    linkArea_->addWidget(grid);
    return grid;
  };
  dbgDiscipline_ =
      linkGrid("dbgDiscipline", odsDiscipline_.get(), "DISCIPLINE_NAME", "Назва предмету");
  dbgProfile_ = linkGrid("dbgProfile", odsProfile_.get(), "STUDY_CLASS_PROFILE_NAME",
                         "Назва профілю");
  linkArea_->setCurrentWidget(dbgProfile_);

  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  auto* form = new QFormLayout();
  rightLayout->addLayout(form);
  auto edit = [&](const char* name, const char* caption, const char* field) {
    auto* created = new QLineEdit(right);
    created->setObjectName(name);
    form->addRow(QString::fromUtf8(caption), created);
    BindControlToField(created, odsDepartment_.get(), field);
    connect(created, &QLineEdit::textEdited, this, [this, field](const QString& text) {
      controlChanged(field, text.isEmpty() ? QVariant() : QVariant(text));
    });
    return created;
  };
  auto combo = [&](const char* name, const char* caption, const char* field) {
    auto* created = new QComboBox(right);
    created->setObjectName(name);
    form->addRow(QString::fromUtf8(caption), created);
    BindControlToField(created, odsDepartment_.get(), field);
    connect(created, &QComboBox::activated, this, [this, created, field] {
      controlChanged(field, comboKey(created).isEmpty() ? QVariant() : QVariant(comboKey(created)));
    });
    return created;
  };
  dbeDepartmentName_ = edit("dbeDepartmentName", "Назва класу *", "DEPARTMENT_NAME");
  connect(dbeDepartmentName_, &QLineEdit::textChanged, this,
          [this](const QString& text) { SetSubCaption(text); });
  dbeDeptShortName_ = edit("dbeDeptShortName", "Скорочена назва *", "DEPARTMENT_SHORT_NAME");
  dbcbParallel_ = combo("dbcbParallel", "Паралель *", "PARALLEL_ID");
  dbcbAlpha_ = combo("dbcbAlpha", "Літера паралелі *", "ALPHA");
  // A choice from either list closes it: the name may follow from the two.
  for (QComboBox* key : {dbcbParallel_, dbcbAlpha_})
    connect(key, &QComboBox::activated, this, [this] { FillDefaultDepartmentName(); });
  dbcbStudyYear_ = combo("dbcbStudyYear", "Навчальний рік *", "STUDY_YEAR_ID");
  // A choice of one key changes what the other two may take. Their lists are rebuilt then,
  // never when a list gets the focus: closing a drop-down gives its combo the focus just
  // before the clicked item is applied, and a list rebuilt at that moment loses the click.
  for (QComboBox* key : {dbcbParallel_, dbcbAlpha_, dbcbStudyYear_})
    connect(key, &QComboBox::activated, this, [this, key] { RefreshKeyLists(key); });
  dbcbEduLang_ = combo("dbcbEduLang", "Мова викладання *", "EDUCATIONAL_LANGUAGE_ID");
  dbcbCabinet_ = combo("dbcbCabinet", "Кабінет *", "CABINET_ID");
  dbcbStudyClassType_ = combo("dbcbStudyClassType", "Тип класу *", "STUDY_CLASS_TYPE_ID");
  connect(dbcbStudyClassType_, &QComboBox::activated, this,
          [this] { ApplyStudyClassType(ApplyMode::Reload); });
  dbeSpecialization_ = edit("dbeSpecialization", "Спеціалізація", "SPECIALIZATION");
  dbePupilCount_ = edit("dbePupilCount", "Планова кількість учнів *", "PUPIL_COUNT");
  dbePupilCount_->setMaxLength(2);
  dbePupilCount_->setValidator(new QIntValidator(0, 99, dbePupilCount_));

  auto* plan = new QWidget(right);
  auto* planLayout = new QHBoxLayout(plan);
  planLayout->setContentsMargins(0, 0, 0, 0);
  dbeStudyPlanName_ = new QLineEdit(plan);
  dbeStudyPlanName_->setObjectName("dbeStudyPlanName");
  dbeStudyPlanName_->setReadOnly(true);
  BindControlToField(dbeStudyPlanName_, odsDepartment_.get(), "STUDY_PLAN_NAME");
  btnChooseStudyPlan_ = new QToolButton(plan);
  btnChooseStudyPlan_->setObjectName("btnChooseStudyPlan");
  btnChooseStudyPlan_->setText("…");
  btnChooseStudyPlan_->setToolTip("Вибрати навч. план");
  btnClearStudyPlan_ = new QToolButton(plan);
  btnClearStudyPlan_->setObjectName("btnClearStudyPlan");
  btnClearStudyPlan_->setText("−");
  btnClearStudyPlan_->setToolTip("Видалити");
  planLayout->addWidget(dbeStudyPlanName_, 1);
  planLayout->addWidget(btnChooseStudyPlan_);
  planLayout->addWidget(btnClearStudyPlan_);
  form->addRow("Навчальний план", plan);
  connect(btnChooseStudyPlan_, &QToolButton::clicked, this, [this] { btnChooseStudyPlanClick(); });
  connect(btnClearStudyPlan_, &QToolButton::clicked, this, [this] { btnClearStudyPlanClick(); });

  auto* session = new QWidget(right);
  auto* sessionLayout = new QHBoxLayout(session);
  sessionLayout->setContentsMargins(0, 0, 0, 0);
  dbcbLessonSession_ = new QComboBox(session);
  dbcbLessonSession_->setObjectName("dbcbLessonSession");
  BindControlToField(dbcbLessonSession_, odsDepartment_.get(), "LESSON_SESSION_ID");
  connect(dbcbLessonSession_, &QComboBox::activated, this, [this] {
    const QString key = comboKey(dbcbLessonSession_);
    controlChanged("LESSON_SESSION_ID", key.isEmpty() ? QVariant() : QVariant(key));
  });
  btnClearLessonSession_ = new QToolButton(session);
  btnClearLessonSession_->setObjectName("btnClearLessonSession");
  btnClearLessonSession_->setText("−");
  connect(btnClearLessonSession_, &QToolButton::clicked, this,
          [this] { btnClearLessonSessionClick(); });
  sessionLayout->addWidget(dbcbLessonSession_, 1);
  sessionLayout->addWidget(btnClearLessonSession_);
  form->addRow("Зміна", session);

  dbchbIsUnderSchool_ = new QCheckBox("Дошкільна установа  ", right);
  dbchbIsUnderSchool_->setObjectName("dbchbIsUnderSchool");
  BindControlToField(dbchbIsUnderSchool_, odsDepartment_.get(), "IS_UNDER_SCHOOL");
  connect(dbchbIsUnderSchool_, &QCheckBox::clicked, this,
          [this](bool checked) { controlChanged("IS_UNDER_SCHOOL", checked ? 1 : 0); });
  form->addRow(QString(), dbchbIsUnderSchool_);

  dbgForeignLang_ = new grids::TDBGridComboEh(right);
  dbgForeignLang_->setObjectName("dbgForeignLang");
  dbgForeignLang_->SetDataSet(odsDepForeignLang_.get());
  dbgForeignLang_->SetEditing(false);
  dbgForeignLang_->SetColumns(
      {grids::TColumn("DISCIPLINE_NAME").Title("Іноземна мова").Width(140).ReadOnly(),
       grids::TColumn("OVER_DISCIPLINE_NAME").Title("Дисципліна").Width(140).ReadOnly(),
       grids::TColumn("CNT").Title("Кількість учнів").Width(80).ReadOnly()});
  rightLayout->addWidget(dbgForeignLang_, 1);
  splitter->setStretchFactor(1, 1);

  const QString alphabet = QString::fromUtf8(kAlphabet);
  for (const QChar letter : alphabet) dbcbAlpha_->addItem(letter, QString(letter));
}

void TfrmDepartmentEditor::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  fillCombos();
  SetBaseCaption("Навчальний клас");
  const prefs::TPreference* preference = GetPreference();
  const bool administrator = preference && preference->IsAdministrator();
  if (shell::IsNotSchool() || !administrator) SetViewOnly(true);
  SetButtonsKind(11);
}

void TfrmDepartmentEditor::FormActivate() {
  grids::TfrmTemplateEditorTavn::FormActivate();
  RefreshItemsState();
}

void TfrmDepartmentEditor::fillCombo(QComboBox* combo, const QString& dictionary,
                                     bool withUndefined) {
  const QSignalBlocker quiet(combo);
  combo->clear();
  dict::TDictVarCollection* dictionaries = GetDictVarCollection();
  if (withUndefined) combo->addItem("не визначено", QString("0"));
  if (!dictionaries) return;
  const TStrings& list = dictionaries->GetDictionary(dictionary);
  for (int i = 0; i < list.Count(); ++i) {
    const QString key = list.Objects(i).toString();
    if (withUndefined && key == "0") continue;
    combo->addItem(list.Strings(i), key);
  }
}

void TfrmDepartmentEditor::fillCombos() {
  // The parallel's first item is "не визначено": saving with it is refused.
  fillCombo(dbcbParallel_, "PARALLEL", true);
  fillCombo(dbcbEduLang_, "EDUCATIONAL_LANGUAGE");
  fillCombo(dbcbCabinet_, "CABINET");
  fillCombo(dbcbStudyYear_, "STUDY_YEAR");
  fillCombo(dbcbStudyClassType_, "STUDY_CLASS_TYPE");
  fillCombo(dbcbLessonSession_, "LESSON_SESSION_CLASS");
}

void TfrmDepartmentEditor::addCurrentValues(ora::TOracleDataSet* source) {
  auto add = [&](QComboBox* combo, const char* id, const char* name) {
    ora::TOracleDataSet* from = odsDepartment_.get();
    if (from->IsEmpty() || from->FieldByName(id)->IsNull()) from = source;
    if (!from || !from->Active() || from->IsEmpty() || from->FieldByName(id)->IsNull()) return;
    const QString key = from->FieldByName(id)->AsString();
    if (combo->findData(key) < 0) combo->addItem(from->FieldByName(name)->AsString(), key);
  };
  add(dbcbParallel_, "PARALLEL_ID", "PARALLEL_NAME");
  add(dbcbEduLang_, "EDUCATIONAL_LANGUAGE_ID", "EDUCATIONAL_LANGUAGE_NAME");
  add(dbcbLessonSession_, "LESSON_SESSION_ID", "LESSON_SESSION_NAME");
  add(dbcbCabinet_, "CABINET_ID", "CABINET_NAME");
  add(dbcbStudyYear_, "STUDY_YEAR_ID", "STUDY_YEAR_NAME");
  add(dbcbStudyClassType_, "STUDY_CLASS_TYPE_ID", "STUDY_CLASS_TYPE_NAME");
}

void TfrmDepartmentEditor::loadControls() {
  loadingControls_ = true;
  ora::TOracleDataSet* ds = odsDepartment_.get();
  auto text = [&](const char* field) {
    return ds->Active() && !ds->IsEmpty() ? ds->FieldByName(field)->AsString() : QString();
  };
  // The edits take no more than their columns hold (the server's refusal was in English).
  const std::pair<QLineEdit*, const char*> limited[] = {
      {dbeDepartmentName_, "DEPARTMENT_NAME"},
      {dbeDeptShortName_, "DEPARTMENT_SHORT_NAME"},
      {dbeSpecialization_, "SPECIALIZATION"}};
  for (const auto& [edit, field] : limited)
    if (const ora::TField* f = ds->Active() ? ds->FindField(field) : nullptr; f && f->Size > 0)
      edit->setMaxLength(f->Size);
  dbeDepartmentName_->setText(text("DEPARTMENT_NAME"));
  dbeDeptShortName_->setText(text("DEPARTMENT_SHORT_NAME"));
  dbeSpecialization_->setText(text("SPECIALIZATION"));
  dbePupilCount_->setText(text("PUPIL_COUNT"));
  dbeStudyPlanName_->setText(text("STUDY_PLAN_NAME"));
  selectKey(dbcbParallel_, text("PARALLEL_ID"));
  selectKey(dbcbAlpha_, text("ALPHA"));
  selectKey(dbcbStudyYear_, text("STUDY_YEAR_ID"));
  selectKey(dbcbEduLang_, text("EDUCATIONAL_LANGUAGE_ID"));
  selectKey(dbcbCabinet_, text("CABINET_ID"));
  selectKey(dbcbStudyClassType_, text("STUDY_CLASS_TYPE_ID"));
  selectKey(dbcbLessonSession_, text("LESSON_SESSION_ID"));
  dbchbIsUnderSchool_->setChecked(text("IS_UNDER_SCHOOL") == "1");
  SetSubCaption(dbeDepartmentName_->text());
  loadingControls_ = false;
}

void TfrmDepartmentEditor::controlChanged(const QString& field, const QVariant& value) {
  if (loadingControls_ || ViewOnly()) return;
  ora::TOracleDataSetEx* ds = odsDepartment_.get();
  if (!ds->Active() || ds->IsEmpty()) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
  ds->FieldByName(field)->SetValue(value);
  RefreshItemsState();
}

void TfrmDepartmentEditor::openDataSets(const QVariant& departmentId, const QVariant& linksId) {
  odsDepartment_->SetVariable("department_id", departmentId);
  odsDepartment_->Open();
  for (ora::TOracleDataSet* ds :
       {static_cast<ora::TOracleDataSet*>(odsDiscipline_.get()),
        static_cast<ora::TOracleDataSet*>(odsProfile_.get()), odsDepForeignLang_.get()}) {
    ds->SetVariable("department_id", linksId);
    ds->Open();
  }
  oldStudyYear_ = odsDepartment_->IsEmpty() ? QVariant()
                                            : odsDepartment_->FieldByName("STUDY_YEAR_ID")->Value();
}

void TfrmDepartmentEditor::setLinkVariables() {
  for (ora::TOracleQuery* query : {oqryInsertDiscipline_.get(), oqryDeleteDiscipline_.get(),
                                   oqryInsertProfile_.get(), oqryDeleteProfile_.get()})
    query->SetVariable("department_id", departmentId_);
}

void TfrmDepartmentEditor::OpenExisting(const QString& departmentId) {
  departmentId_ = departmentId;
  openDataSets(departmentId, departmentId);
  if (odsDepartment_->IsEmpty())
    throw ora::Exception("Навчальний клас не знайдено: його видалено іншим користувачем.");
  addCurrentValues(nullptr);
  ownAlpha_ = odsDepartment_->FieldByName("ALPHA")->AsString();
  ownStudyYear_ = odsDepartment_->FieldByName("STUDY_YEAR_ID")->AsString();
  ownParallel_ = odsDepartment_->FieldByName("PARALLEL_ID")->AsString();
  stored_ = true;
  loadControls();
  RefreshKeyLists(nullptr);
  ApplyStudyClassType(ApplyMode::Reload);
  setLinkVariables();
  InstanceKey = departmentId;
}

void TfrmDepartmentEditor::OpenNew() {
  openDataSets(QVariant(), QVariant());
  odsDepartment_->Insert();
  departmentId_ = tavn::GenerateRecordKey(12);
  odsDepartment_->FieldByName("DEPARTMENT_ID")->SetValue(departmentId_);
  odsDepartment_->FieldByName("IS_UNDER_SCHOOL")->SetValue(0);
  if (const prefs::TPreference* preference = GetPreference()) {
    const QString parallel = preference->GetStrParamByName("PARALLEL");
    const QString year = preference->GetStrParamByName("STUDY_YEAR");
    if (dbcbParallel_->findData(parallel) >= 0)
      odsDepartment_->FieldByName("PARALLEL_ID")->SetValue(parallel.toInt());
    if (dbcbStudyYear_->findData(year) >= 0)
      odsDepartment_->FieldByName("STUDY_YEAR_ID")->SetValue(year.toInt());
  }
  oldStudyYear_ = odsDepartment_->FieldByName("STUDY_YEAR_ID")->Value();
  loadControls();
  RefreshKeyLists(nullptr);
  // Grey until a class type is chosen.
  SetGridReadOnlyColors(dbgDiscipline_, true);
  SetGridReadOnlyColors(dbgProfile_, true);
  setLinkVariables();
}

void TfrmDepartmentEditor::OpenCopy(const QString& sourceId) {
  InstanceKey = sourceId;
  odsDepartmentCopy_->SetVariable("department_id", sourceId);
  odsDepartmentCopy_->Open();
  openDataSets(QVariant(), sourceId);
  addCurrentValues(odsDepartmentCopy_.get());
  odsDepartment_->DisableControls();
  odsDepartment_->Insert();
  departmentId_ = tavn::GenerateRecordKey(12);
  odsDepartment_->FieldByName("DEPARTMENT_ID")->SetValue(departmentId_);
  odsDepartment_->FieldByName("IS_UNDER_SCHOOL")->SetValue(0);
  if (!odsDepartmentCopy_->IsEmpty()) {
    for (const char* field :
         {"STUDY_YEAR_ID", "CABINET_ID", "PARALLEL_ID", "EDUCATIONAL_LANGUAGE_ID",
          "IS_UNDER_SCHOOL", "DEPARTMENT_SHORT_NAME", "PUPIL_COUNT", "SPECIALIZATION",
          "STUDY_CLASS_TYPE_ID", "STUDY_PLAN_ID", "STUDY_PLAN_NAME", "ALPHA",
          "LESSON_SESSION_ID"}) {
      const QVariant value = odsDepartmentCopy_->FieldByName(field)->Value();
      if (value.isNull() && (QByteArray(field) == "STUDY_CLASS_TYPE_ID" ||
                             QByteArray(field) == "STUDY_PLAN_ID"))
        continue;
      odsDepartment_->FieldByName(field)->SetValue(value);
    }
  }
  odsDepartment_->FieldByName("DEPARTMENT_NAME")->Clear();
  // A copy starts on "не визначено": the user chooses its parallel.
  odsDepartment_->FieldByName("PARALLEL_ID")->Clear();
  odsDepartment_->EnableControls();
  oldStudyYear_ = odsDepartment_->FieldByName("STUDY_YEAR_ID")->Value();
  loadControls();
  dbcbParallel_->setCurrentIndex(0);
  RefreshKeyLists(nullptr);
  ApplyStudyClassType(ApplyMode::Copy);
  setLinkVariables();
}

grids::TDBGridComboEh* TfrmDepartmentEditor::FrontLinkGrid() const {
  return static_cast<grids::TDBGridComboEh*>(linkArea_->currentWidget());
}

void TfrmDepartmentEditor::setLinkFlags(ora::TOracleDataSetEx* ds, const QString& field,
                                        int value) {
  if (!ds->Active() || ds->IsEmpty()) return;
  ds->DisableControls();
  ds->First();
  while (!ds->Eof()) {
    ora::TField* flag = ds->FieldByName(field);
    if (flag->AsInteger() != value) {
      ds->Edit();
      flag->SetValue(value);
      ds->Post();
    }
    ds->Next();
  }
  ds->First();
  ds->EnableControls();
}

void TfrmDepartmentEditor::ApplyStudyClassType(ApplyMode mode) {
  const QString type = comboKey(dbcbStudyClassType_);
  if (type.isEmpty() || !odsDiscipline_->Active() || !odsProfile_->Active()) return;
  SetGridReadOnlyColors(dbgDiscipline_, false);
  SetGridReadOnlyColors(dbgProfile_, false);
  if (mode == ApplyMode::Reload) {
    for (ora::TOracleDataSetEx* ds : {odsDiscipline_.get(), odsProfile_.get()}) {
      ds->CancelUpdates();
      ds->Close();
      ds->Open();
      ds->SetModified(false);
    }
  }
  const bool modified = odsDepartment_->IsModified() ||
                        odsDepartment_->state() != ora::TOracleDataSet::dsBrowse;
  const bool copy = mode == ApplyMode::Copy;
  const bool editable = !ViewOnly();
  if (type == "2" || type == "3") {
    const bool disciplines = type == "2";
    grids::TDBGridComboEh* front = disciplines ? dbgDiscipline_ : dbgProfile_;
    grids::TDBGridComboEh* back = disciplines ? dbgProfile_ : dbgDiscipline_;
    front->setEnabled(editable);
    back->setEnabled(false);
    linkArea_->setCurrentWidget(front);
    if (modified) {
      // The kept list is written anew on a copy; the other loses its ticks.
      if (copy) setLinkFlags(disciplines ? odsDiscipline_.get() : odsProfile_.get(), "IS_EXISTS", 0);
      else setLinkFlags(disciplines ? odsProfile_.get() : odsDiscipline_.get(), "IS_CHECKED", 0);
    }
  } else {
    SetGridReadOnlyColors(dbgDiscipline_, true);
    SetGridReadOnlyColors(dbgProfile_, true);
    if (modified) {
      for (ora::TOracleDataSetEx* ds : {odsDiscipline_.get(), odsProfile_.get()}) {
        setLinkFlags(ds, "IS_CHECKED", 0);
        if (copy) setLinkFlags(ds, "IS_EXISTS", 0);
      }
      linkArea_->setCurrentWidget(dbgProfile_);
      dbgDiscipline_->setEnabled(false);
      dbgProfile_->setEnabled(false);
    }
  }
  RefreshItemsState();
}

void TfrmDepartmentEditor::applyLink(ora::TOracleDataSet* ds, ora::TOracleQuery& insert,
                                     ora::TOracleQuery& remove, const QString& keyField,
                                     bool& applied) {
  applied = true;
  const qint64 checked = ds->FieldByName("IS_CHECKED")->AsInteger();
  const qint64 exists = ds->FieldByName("IS_EXISTS")->AsInteger();
  ora::TOracleQuery* query = nullptr;
  if (checked == 1 && exists == 0) query = &insert;
  if (checked == 0 && exists == 1) query = &remove;
  if (!query) return;
  query->SetVariable("department_id", departmentId_);
  query->SetVariable(keyField.toLower(), ds->FieldByName(keyField)->Value());
  query->Execute();
}

void TfrmDepartmentEditor::RefreshKeyLists(QComboBox* changed) {
  for (QComboBox* combo : {dbcbParallel_, dbcbAlpha_, dbcbStudyYear_})
    if (combo != changed) FilterUniqueKeyItems(combo);
}

void TfrmDepartmentEditor::FilterUniqueKeyItems(QComboBox* combo) {
  if (rebuildingCombo_ || ViewOnly()) return;
  rebuildingCombo_ = true;
  const QString current = comboKey(combo);
  // The keys as chosen before the entered list is rebuilt.
  const QString parallel = comboKey(dbcbParallel_);
  const QString alpha = comboKey(dbcbAlpha_);
  const QString year = comboKey(dbcbStudyYear_);
  {
    const QSignalBlocker quiet(combo);
    if (combo == dbcbParallel_) fillCombo(dbcbParallel_, "PARALLEL", true);
    if (combo == dbcbStudyYear_) fillCombo(dbcbStudyYear_, "STUDY_YEAR");
    if (combo == dbcbAlpha_) {
      combo->clear();
      for (const QChar letter : QString::fromUtf8(kAlphabet)) combo->addItem(letter, QString(letter));
    }
    addCurrentValues(nullptr);
  }
  const bool inserting = odsDepartment_->state() == ora::TOracleDataSet::dsInsert;
  // What another class of the same year, parallel or letter holds.
  std::function<bool(const QString&, const QString&, const QString&)> taken;
  QString column;
  if (inserting) {
    if (combo == dbcbStudyYear_ && !alpha.isEmpty() && !parallel.isEmpty()) {
      column = "STUDY_YEAR_ID";
      taken = [&](const QString& y, const QString& p, const QString& a) {
        Q_UNUSED(y);
        return p == parallel && a == alpha;
      };
    } else if (combo == dbcbAlpha_ && !year.isEmpty() && !parallel.isEmpty()) {
      column = "ALPHA";
      taken = [&](const QString& y, const QString& p, const QString&) {
        return p == parallel && y == year;
      };
    } else if (combo == dbcbParallel_ && !alpha.isEmpty() && !year.isEmpty() &&
               combo->count() > 1) {
      column = "PARALLEL_ID";
      taken = [&](const QString& y, const QString&, const QString& a) {
        return a == alpha && y == year;
      };
    }
  } else if (!parallel.isEmpty() && !alpha.isEmpty() && !year.isEmpty()) {
    if (combo == dbcbParallel_ && combo->count() > 1) {
      column = "PARALLEL_ID";
      taken = [&](const QString& y, const QString& p, const QString& a) {
        return a == alpha && y == year && p != parallel;
      };
    } else if (combo == dbcbAlpha_) {
      column = "ALPHA";
      taken = [&](const QString& y, const QString& p, const QString& a) {
        return p == parallel && y == year && a != alpha;
      };
    } else if (combo == dbcbStudyYear_) {
      column = "STUDY_YEAR_ID";
      taken = [&](const QString& y, const QString& p, const QString& a) {
        return p == parallel && a == alpha && y != year;
      };
    }
  }
  if (taken) {
    const QString own = combo == dbcbParallel_ ? ownParallel_
                        : combo == dbcbAlpha_  ? ownAlpha_
                                               : ownStudyYear_;
    odsUniqueKey_->Close();
    odsUniqueKey_->Open();
    const QSignalBlocker quiet(combo);
    for (odsUniqueKey_->First(); !odsUniqueKey_->Eof(); odsUniqueKey_->Next()) {
      const QString y = odsUniqueKey_->FieldByName("STUDY_YEAR_ID")->AsString();
      const QString p = odsUniqueKey_->FieldByName("PARALLEL_ID")->AsString();
      const QString a = odsUniqueKey_->FieldByName("ALPHA")->AsString();
      if (!taken(y, p, a)) continue;
      const QString key = odsUniqueKey_->FieldByName(column)->AsString();
      if (!inserting && key == own) continue;
      const int index = combo->findData(key);
      if (index < 0 || (combo == dbcbParallel_ && index == 0)) continue;
      combo->removeItem(index);
    }
    odsUniqueKey_->Close();
  }
  {
    const QSignalBlocker quiet(combo);
    selectKey(combo, current);
  }
  rebuildingCombo_ = false;
}

void TfrmDepartmentEditor::FillDefaultDepartmentName() {
  if (ViewOnly() || !dbeDepartmentName_->text().isEmpty()) return;
  const QString parallel = comboKey(dbcbParallel_);
  const QString alpha = comboKey(dbcbAlpha_);
  if (parallel.isEmpty() || alpha.isEmpty() || parallel == "0") return;
  const QString name = (parallel == "13" ? QString("0") : parallel) + "-" + alpha;
  dbeDepartmentName_->setText(name);
  controlChanged("DEPARTMENT_NAME", name);
}

bool TfrmDepartmentEditor::ConfirmStudyPlanChange(bool choosing) {
  // A class not yet in the database (a new one, or one whose first save was refused) has no
  // pupils' marks to lose.
  const auto state = odsDepartment_->state();
  if (!stored_ || state == ora::TOracleDataSet::dsInsert ||
      odsDepartment_->FieldByName("STUDY_PLAN_ID")->IsNull())
    return true;
  const QString clause = choosing ? ", \r\nяких немає в новому навчальному плані," : QString();
  return klarn::MessageDlg(
             QString("Увага! При зміні навчального плану, оцінки всіх учнів класу, \r\nкрім "
                     "учнів з персональним планом, по всіх дисциплінах %1 будуть видалені. "
                     "\r\nПродовжити?")
                 .arg(clause),
             klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes;
}

void TfrmDepartmentEditor::btnChooseStudyPlanClick() {
  if (ViewOnly() || !StudyPlanPicker()) {
    RefreshItemsState();
    return;
  }
  // A class learns by a plan of its own study year and parallel: the picker offers those.
  const QString year = comboKey(dbcbStudyYear_);
  const QString parallel = comboKey(dbcbParallel_);
  if (year.isEmpty() || parallel.isEmpty() || parallel == "0") {
    klarn::MessageDlg("Спочатку виберіть навчальний рік і паралель класу.", klarn::mtError,
                      {klarn::mbOK});
    return;
  }
  if (!ConfirmStudyPlanChange(true)) {
    RefreshItemsState();
    return;
  }
  QString id;
  QString name;
  if (StudyPlanPicker()(year.toInt(), parallel.toInt(), id, name)) {
    controlChanged("STUDY_PLAN_ID", id);
    controlChanged("STUDY_PLAN_NAME", name);
    dbeStudyPlanName_->setText(name);
  }
  RefreshItemsState();
}

void TfrmDepartmentEditor::btnClearStudyPlanClick() {
  if (ViewOnly() || !ConfirmStudyPlanChange(false)) return;
  controlChanged("STUDY_PLAN_ID", QVariant());
  controlChanged("STUDY_PLAN_NAME", QVariant());
  dbeStudyPlanName_->clear();
  RefreshItemsState();
}

void TfrmDepartmentEditor::btnClearLessonSessionClick() {
  if (ViewOnly()) return;
  dbcbLessonSession_->setCurrentIndex(-1);
  controlChanged("LESSON_SESSION_ID", QVariant());
}

void TfrmDepartmentEditor::biStudyPlanClick() {
  const QString plan = odsDepartment_->Active() && !odsDepartment_->IsEmpty()
                           ? odsDepartment_->FieldByName("STUDY_PLAN_ID")->AsString()
                           : QString();
  if (plan.isEmpty()) return;
  if (const auto& open = DepartmentWindows().StudyPlan) open(plan, biStudyPlan_);
}

void TfrmDepartmentEditor::RefreshItemsState() {
  if (!biSaveDepartment_) return;
  // A record being edited counts as changed before it is posted.
  const bool recordChanged = odsDepartment_->IsModified() ||
                             odsDepartment_->state() == ora::TOracleDataSet::dsEdit ||
                             odsDepartment_->state() == ora::TOracleDataSet::dsInsert;
  biSaveDepartment_->setEnabled(!ViewOnly() && (recordChanged || odsDiscipline_->IsModified() ||
                                                odsProfile_->IsModified()));
  const bool hasPlan = odsDepartment_->Active() && !odsDepartment_->IsEmpty() &&
                       !odsDepartment_->FieldByName("STUDY_PLAN_ID")->IsNull();
  biStudyPlan_->setEnabled(!ViewOnly() && hasPlan && bool(DepartmentWindows().StudyPlan));
  btnClearStudyPlan_->setVisible(!ViewOnly() && hasPlan);
  btnChooseStudyPlan_->setVisible(!ViewOnly() && bool(StudyPlanPicker()));
  ConfirmSave = biSaveDepartment_->isEnabled();
}

bool TfrmDepartmentEditor::recordEditing() const {
  return odsDepartment_->state() == ora::TOracleDataSet::dsEdit || odsDepartment_->IsModified();
}

bool TfrmDepartmentEditor::linksEditing() const {
  return odsDiscipline_->IsModified() || odsProfile_->IsModified();
}

bool TfrmDepartmentEditor::CheckDepartmentExists() {
  declined_ = false;
  // A class never written (a first save refused) has nothing another user could delete.
  if (!stored_ || odsDepartment_->state() == ora::TOracleDataSet::dsInsert) return true;
  if (!recordEditing() && !linksEditing()) return true;
  const QVariant exists = OraQueryGetValue(QString::fromUtf8(kExistsSQL), {"IS_EXISTS"},
                                           odsDepartment_->Session, {departmentId_},
                                           {"department_id"});
  if (exists.toInt() == 1) {
    odsDepartment_->SQLUpdate = designedUpdateSQL_;
    return true;
  }
  if (klarn::MessageDlg("Даний навчальний клас був видалений іншим користувачем.\r\nЗбереження "
                        "змін неможливе. Бажаєте створити аналогічний\r\nнавчальний клас?",
                        klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes) {
    declined_ = true;
    return false;
  }
  // The class is written again under its id: the update becomes the insert, and every tick
  // is written anew.
  odsDepartment_->SQLUpdate = odsDepartment_->SQLInsert;
  if (odsDepartment_->state() == ora::TOracleDataSet::dsBrowse) {
    odsDepartment_->Edit();
    odsDepartment_->FieldByName("DEPARTMENT_ID")->SetValue(departmentId_);
  }
  ApplyStudyClassType(ApplyMode::Copy);
  return true;
}

void TfrmDepartmentEditor::restoreOldStudyYear() {
  if (odsDepartment_->state() == ora::TOracleDataSet::dsBrowse) odsDepartment_->Edit();
  odsDepartment_->FieldByName("STUDY_YEAR_ID")->SetValue(oldStudyYear_);
  loadingControls_ = true;
  selectKey(dbcbStudyYear_, oldStudyYear_.toString());
  loadingControls_ = false;
}

bool TfrmDepartmentEditor::SaveDepartment() {
  if (!odsDepartment_->Active() || odsDepartment_->IsEmpty()) return true;
  if (dbcbParallel_->currentIndex() <= 0) {
    klarn::MessageDlg("Визначте паралель", klarn::mtError, {klarn::mbOK});
    dbcbParallel_->setFocus();
    return false;
  }
  if (!CheckDepartmentExists()) return true;
  if (dbcbLessonSession_->currentIndex() < 0 &&
      !odsDepartment_->FieldByName("LESSON_SESSION_ID")->IsNull())
    controlChanged("LESSON_SESSION_ID", QVariant());
  QString label;
  QWidget* control = nullptr;
  if (FindEmptyRequiredField(this, odsDepartment_.get(), label, control)) {
    klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\"").arg(label), klarn::mtError,
                      {klarn::mbOK});
    if (control) FocusControlOnPage(control);
    return false;
  }
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsDepartment_.get()),
                                  static_cast<ora::TOracleDataSet*>(odsDiscipline_.get()),
                                  static_cast<ora::TOracleDataSet*>(odsProfile_.get())})
    if (ds->state() == ora::TOracleDataSet::dsEdit ||
        ds->state() == ora::TOracleDataSet::dsInsert)
      ds->Post();
  try {
    // One transaction: the class first, then its ticks; a failure undoes all of it and the
    // changes stay for another try.
    ApplyDataSetUpdates({odsDepartment_.get(), odsDiscipline_.get(), odsProfile_.get()}, true,
                        true);
  } catch (const std::exception& e) {
    if (IsSuspectedError(e, {"AK_DEPARTMENT_NAME"})) {
      klarn::MessageDlg(
          QString("В %1 навчальному році вже існує навчальний клас з назвою \"%2\"!")
              .arg(dbcbStudyYear_->currentText(), dbeDepartmentName_->text()),
          klarn::mtError, {klarn::mbOK});
      return false;
    }
    if (IsSuspectedError(e, {"cnstErrorCantDelDep"})) {
      if (klarn::MessageDlg(GetOraExceptMessage(QString::fromUtf8(e.what())), klarn::mtError,
                            {klarn::mbClose, klarn::mbDetail}) == 1)
        ShowDepartmentCheck(checkProtocol_, forms::ApplicationMainForm(),
                            "Помилка при зміні навчального року класу " + dbeDepartmentName_->text(),
                            departmentId_, true);
      restoreOldStudyYear();
      return false;
    }
    if (ShowSuspectedError(e, {"AK_DEPARTMENT", "cnstErrDeptStudyPlan"})) return false;
    // Another user's save meanwhile, a lock held too long, a value too long: told in the
    // program's words, the changes stay in the window.
    if (HandleCommonExceptions(this, e)) return false;
    throw;
  }
  oldStudyYear_ = odsDepartment_->FieldByName("STUDY_YEAR_ID")->Value();
  ownAlpha_ = odsDepartment_->FieldByName("ALPHA")->AsString();
  ownStudyYear_ = odsDepartment_->FieldByName("STUDY_YEAR_ID")->AsString();
  ownParallel_ = odsDepartment_->FieldByName("PARALLEL_ID")->AsString();
  odsDepartment_->SQLUpdate = designedUpdateSQL_;
  // The lists read again what the database now holds for the class.
  for (ora::TOracleDataSetEx* ds : {odsDiscipline_.get(), odsProfile_.get()}) {
    ds->Close();
    ds->SetVariable("department_id", departmentId_);
    ds->Open();
    ds->SetModified(false);
  }
  odsDepartment_->SetModified(false);
  stored_ = true;
  RefreshKeyLists(nullptr);
  dict::NotifyDictionaryChanged("DEPARTMENT");
  dict::NotifyDictionaryChanged("STUDY_GROUP");
  return true;
}

bool TfrmDepartmentEditor::isSaveChanges() {
  bool saved = false;
  odsDiscipline_->DisableControls();
  try {
    saved = SaveDepartment();
  } catch (...) {
    odsDiscipline_->EnableControls();
    biSaveDepartment_->setEnabled(true);
    throw;
  }
  odsDiscipline_->EnableControls();
  if (odsDiscipline_->Active() && !odsDiscipline_->IsEmpty()) odsDiscipline_->First();
  RefreshItemsState();
  if (!saved) biSaveDepartment_->setEnabled(true);
  ConfirmSave = biSaveDepartment_->isEnabled();
  if (declined_) {
    ConfirmSave = false;
    close();
  }
  return true;
}

bool TfrmDepartmentEditor::CloseQueryYes() {
  isSaveChanges();
  const bool canClose = declined_ || !biSaveDepartment_->isEnabled();
  if (canClose) ConfirmSave = false;
  return canClose;
}

bool TfrmDepartmentEditor::IsShowConfirmSaveDlg() {
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && biSaveDepartment_->isEnabled();
}

// ---- openers ---------------------------------------------------------------------------------

namespace {

TfrmDepartmentEditor* createEditor(QAction* item) {
  auto* form = forms::CreateForm<TfrmDepartmentEditor>();
  if (item) forms::LoadItemIcon(form, item);
  return form;
}

void show(TfrmDepartmentEditor* form) {
  form->SetFormStyle(forms::fsMDIChild);
  form->RefreshItemsState();
}

} // namespace

void DepartmentEditorExecute(const QString& departmentId, QAction* item) {
  if (ShowOpenedForm(departmentId)) return;
  std::unique_ptr<TfrmDepartmentEditor> form(createEditor(item));
  form->OpenExisting(departmentId);
  show(form.release());
}

void DepartmentEditorAddExecute(QAction* item) {
  std::unique_ptr<TfrmDepartmentEditor> form(createEditor(item));
  form->OpenNew();
  show(form.release());
}

void DepartmentEditorCopyExecute(const QString& sourceId, QAction* item) {
  if (ShowOpenedForm(sourceId)) return;
  std::unique_ptr<TfrmDepartmentEditor> form(createEditor(item));
  form->OpenCopy(sourceId);
  show(form.release());
}

} // namespace school
