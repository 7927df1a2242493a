#include "fEmpAnketaAdmin.h"

#include <memory>

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fEmployeeAnketa.h"
#include "libDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace staff {

namespace {

const char kObjectName[] = "Історія редагування";

const char kAnketaSQL[] =
    "select he.employee_id, he.actual_from, he.actual_from as actual_from_old, he.last_name, "
    "he.first_name, he.middle_name, he.address, he.phone, he.identification_code, "
    "he.child_before_18, he.is_military_service, he.passport_serial, he.passport_number, "
    "he.passport_organization, he.passport_date, he.is_young_specialist, he.pension_id, "
    "he.is_pension_fasility, he.payment_type_id, he.clock_number, he.is_teach_ukr, "
    "he.is_work_speciality, he.decree_number, he.general_record_year, "
    "he.general_record_month, he.general_record_day, he.pedagogic_record_year, "
    "he.pedagogic_record_month, he.pedagogic_record_day, he.qualification_level_id, "
    "he.qualification_date, he.academic_status_id, he.academic_status_date, he.degree_id, "
    "he.degree_date, he.methodical_union_id, he.department_id, he.note, he.country_id, "
    "he.employee_type_id, he.e_mail, he.place_type_id, he.is_met_union_leader, "
    "he.is_library_worker, he.custom1, he.custom2, he.custom3, he.postal_code, e.sex_id, "
    "pv.date_of_birth, e.general_record_begin, e.pedagogic_record_begin, "
    "he.last_name || ' ' || coalesce(he.first_name, '') || ' ' || coalesce(he.middle_name, '') "
    "as pib, nvl2(he.department_id, d.department_name || ' (' || (select dsy.study_year_name "
    "from dict_study_year dsy where dsy.study_year_id = d.study_year_id) || ')', '') "
    "department_name, he.xmin::text row_version "
    "from hist_employee he join employee e on e.employee_id = he.employee_id "
    "left join employee_personal pv on pv.employee_id = he.employee_id "
    "left join department d on d.department_id = he.department_id "
    "where he.employee_id = :employee_id and e.employee_id = :employee_id :order_by";

const char kAnketaDelete[] =
    "begin pck_admin_employee.hist_employee_delete(i_employee_id => :employee_id, "
    "i_actual_from_old => :old_actual_from_old, i_row_version => :old_row_version); end;";

const char kStateSQL[] =
    "select l1.rowid as row_id, (select min(l2.actual_from)::date from hist_emp_state l2 "
    "where l2.actual_from > l1.actual_from and l2.employee_id = l1.employee_id) actual_to, "
    "l1.actual_from::date actual_from1, l1.employee_state_id, l1.note, l1.employee_id, "
    "l1.actual_from actual_from_old, des.employee_state_name, l1.xmin::text row_version "
    "from hist_emp_state l1, dict_employee_state des "
    "where l1.employee_id = :employee_id and des.employee_state_id = l1.employee_state_id "
    ":order_by";

const char kStateInsert[] =
    "begin pck_admin_employee.hist_emp_state_insert(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_actual_from => :actual_from1, "
    "i_employee_state_id => :employee_state_id, i_note => :note, "
    "o_row_version => :row_version); end;";

const char kStateUpdate[] =
    "begin pck_admin_employee.hist_emp_state_update(i_employee_id => :employee_id, "
    "i_actual_from => :actual_from1, i_employee_state_id => :employee_state_id, "
    "i_note => :note, i_row_id => :row_id, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

const char kStateDelete[] =
    "begin pck_admin_employee.hist_emp_state_delete(i_employee_id => :employee_id, "
    "i_row_id => :row_id, i_row_version => :old_row_version); end;";

const char kPositionSQL[] =
    "select ep.rowid as row_id, ep.emp_position_id, ep.employee_id, ep.position_id, "
    "ep.quantity, ep.actual_from actual_from, ep.actual_from actual_from_old, ep.actual_to, "
    "dp.position_name, dp.position_short_name, ep.xmin::text row_version "
    "from hist_emp_position ep, dict_position dp "
    "where ep.position_id = dp.position_id and ep.position_id >= 0 "
    "and ep.employee_id = :employee_id :order_by";

const char kPositionInsert[] =
    "begin pck_admin_employee.hist_emp_position_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_position_id => :emp_position_id, i_employee_id => :employee_id, "
    "i_position_id => :position_id, i_quantity => :quantity, i_actual_from => :actual_from, "
    "i_actual_to => :actual_to, o_row_version => :row_version); end;";

const char kPositionUpdate[] =
    "begin pck_admin_employee.hist_emp_position_update(i_emp_position_id => :emp_position_id, "
    "i_employee_id => :employee_id, i_position_id => :position_id, i_quantity => :quantity, "
    "i_actual_from => :actual_from, i_actual_to => :actual_to, i_row_id => :row_id, "
    "i_row_version => :old_row_version, o_row_version => :row_version); end;";

const char kPositionDelete[] =
    "begin pck_admin_employee.hist_emp_position_delete("
    "i_emp_position_id => :old_emp_position_id, i_row_version => :old_row_version); end;";

const char kLastStateSQL[] =
    "select pck_admin_employee.get_last_employee_state_id(:employee_id) as res from dual";
const char kCheckFiredSQL[] =
    "select pck_admin_employee.is_last_and_1st_st_nt_frd(:employee_id) as res from dual";
const char kCheckAnyStateSQL[] =
    "select pck_admin_employee.is_atleast_one_state(:employee_id) as res from dual";
const char kCheckSameStatesSQL[] =
    "select pck_admin_employee.is_same_states_far(:employee_id) as res from dual";

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

// A list with cached updates through the given calls (null: the operation is not allowed).
ora::TOracleDataSetEx* makeList(QObject* owner, const char* name, const char* sql,
                                const char* insert, const char* update, const char* remove,
                                const char* orderBy) {
  auto* ds = new ora::TOracleDataSetEx(owner);
  ds->setObjectName(QString::fromLatin1(name));
  ds->Session = mainSession();
  ds->SQL = QStringList{QString::fromUtf8(sql)};
  ds->DeclareVariable("employee_id", ora::VarType::String);
  ds->DeclareVariable("order_by", ora::VarType::Substitution);
  ds->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{orderBy}));
  ds->CachedUpdates = true;
  ds->CommitOnPost = false;
  ora::TOracleDataSetEx::Operations allowed;
  if (insert) {
    ds->SQLInsert = QString::fromUtf8(insert);
    allowed |= ora::TOracleDataSetEx::OpInsert;
  }
  if (update) {
    ds->SQLUpdate = QString::fromUtf8(update);
    allowed |= ora::TOracleDataSetEx::OpUpdate;
  }
  if (remove) {
    ds->SQLDelete = QString::fromUtf8(remove);
    allowed |= ora::TOracleDataSetEx::OpDelete;
  }
  ds->AllowOperations = allowed;
  return ds;
}

struct Label {
  const char* field;
  const char* label;
  bool required;
};

void labelFields(ora::TOracleDataSet* ds, std::initializer_list<Label> labels) {
  ds->AfterOpen = [list = std::vector<Label>(labels)](ora::TOracleDataSet* opened) {
    for (const Label& l : list) {
      ora::TField* field = opened->FindField(QString::fromLatin1(l.field));
      if (!field) continue;
      if (l.label && *l.label) field->DisplayLabel = QString::fromUtf8(l.label);
      field->Required = l.required;
    }
  };
}

bool editing(ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

void dictionaryColumns(const QString& dictionary, QStringList& keys, QStringList& names) {
  keys.clear();
  names.clear();
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& list = dictionaries->GetDictionary(dictionary);
    for (int i = 0; i < list.Count(); ++i) {
      keys << list.Objects(i).toString();
      names << list.Strings(i);
    }
  }
}

// A state or position whose id the dictionary no longer offers is still shown by its name.
void keepShownNames(ora::TOracleDataSet* ds, grids::TDBGridComboEh* grid, const char* idField,
                    const char* nameField) {
  if (!ds->Active()) return;
  const int column = grid->FindColumn(QString::fromLatin1(idField));
  if (column < 0) return;
  ora::GridColumn& c = grid->Column(column);
  bool changed = false;
  const ora::TOracleDataSet::Bookmark at = ds->GetBookmark();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString key = ds->FieldByName(QString::fromLatin1(idField))->AsString();
    if (key.isEmpty() || c.keyList.contains(key)) continue;
    c.keyList << key;
    c.pickList << ds->FieldByName(QString::fromLatin1(nameField))->AsString();
    changed = true;
  }
  ds->GotoBookmark(at);
  if (changed) grid->ColumnsChanged();
}

} // namespace

TfrmEmpAnketaAdmin::TfrmEmpAnketaAdmin(QWidget* parent) : grids::TfrmTemplateEditorTavn(parent) {
  setObjectName("frmEmpAnketaAdmin");
  setWindowTitle("Історія редагування анкети співробітника");
  setToolTip(kObjectName);
  resize(760, 420);
  setMinimumSize(600, 350);
  odsAnketa = makeList(this, "odsAnketa", kAnketaSQL, nullptr, nullptr, kAnketaDelete,
                       "order by actual_from desc");
  labelFields(odsAnketa, {{"ACTUAL_FROM", "Актуально з", true},
                          {"ACTUAL_FROM_OLD", "", true},
                          {"COUNTRY_ID", "Громадянство", true},
                          {"METHODICAL_UNION_ID", "Методичне обєднання", true},
                          {"PLACE_TYPE_ID", "Тип населеного пункту", true}});
  odsEmpState = makeList(this, "odsEmpState", kStateSQL, kStateInsert, kStateUpdate,
                         kStateDelete, "order by actual_from_old desc");
  labelFields(odsEmpState, {{"ACTUAL_TO", "Актуально до", false},
                            {"EMPLOYEE_STATE_ID", "Стан співробітника", true},
                            {"EMPLOYEE_ID", "", true},
                            {"NOTE", "Коментар", false},
                            {"ACTUAL_FROM1", "Актуально з", true}});
  odsPosition = makeList(this, "odsPosition", kPositionSQL, kPositionInsert, kPositionUpdate,
                         kPositionDelete, "order by actual_from desc");
  labelFields(odsPosition, {{"EMP_POSITION_ID", "", true},
                            {"EMPLOYEE_ID", "", true},
                            {"POSITION_ID", "Посада", true},
                            {"QUANTITY", "Кількість окладів", true},
                            {"ACTUAL_FROM", "Актуально з", true},
                            {"ACTUAL_TO", "Дата звільнення", false}});
  for (ora::TOracleDataSetEx* ds : {odsEmpState, odsPosition})
    ds->BeforePost = [](ora::TOracleDataSet* posted) { CheckRequiredFields(posted); };
  // The save item follows the list whose modified flag changed last.
  for (ora::TOracleDataSetEx* ds : {odsAnketa, odsEmpState, odsPosition}) {
    ds->OnIsModifiedChange = [this](ora::TOracleDataSetEx* changed) {
      biSaveHistory->setEnabled(changed->IsModified() && editable());
      ConfirmSave = biSaveHistory->isEnabled();
    };
    ds->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
    connect(ds, &ora::TOracleDataSet::DataSetReset, this, [this] { RefreshItemsState(); });
  }
  // Closing with unsaved corrections asks whether to save them.
  OnCloseQuery = [this](bool& canClose) {
    for (grids::TDBGridComboEh* grid : {dbgEmployeeState, dbgEmpPosition}) grid->CommitEditor();
    FormCloseQuery(canClose);
  };
  odsEmpState->AfterInsert = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMPLOYEE_ID")->SetValue(employeeId_);
  };
  odsPosition->AfterInsert = [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_POSITION_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("EMPLOYEE_ID")->SetValue(employeeId_);
  };
  buildToolbar();
  buildPages();
}

TfrmEmpAnketaAdmin::~TfrmEmpAnketaAdmin() {
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
  for (grids::TDBGridComboEh* grid : findChildren<grids::TDBGridComboEh*>()) delete grid;
}

void TfrmEmpAnketaAdmin::buildToolbar() {
  bicContainer = new forms::TTBItemContainer("bicContainer", this);
  bicContainer->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image, const char* key) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer);
    bicContainer->Add(created);
    if (key) {
      created->setShortcut(QKeySequence(QString::fromLatin1(key)));
      created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(created);
    }
    created->setEnabled(false);
    return created;
  };
  biRefresh = item("biRefresh", "Поновити дані", 4, "Ctrl+R");
  biSaveHistory = item("biSaveHistory", "Зберегти зміни в історії", 3, "Ctrl+S");
  bicContainer->AddSeparator();
  biAddAnketa = item("biAddAnketa", "Додати запис в історію анкет", 0, "Ins");
  biEditAnketa = item("biEditAnketa", "Редагувати запис історії анкети", 1, nullptr);
  biDeleteAnketa = item("biDeleteAnketa", "Видалити запис з історії анкети", 2, "Del");
  bicContainer->AddSeparator();
  biAddState = item("biAddState", "Додати запис до історії станів", 0, nullptr);
  biDeleteState = item("biDeleteState", "Видалити запис з історії станів", 2, nullptr);
  bicContainer->AddSeparator();
  biAddPosition = item("biAddPosition", "Додати запис до історії призначень на посаду", 0, nullptr);
  biDeletePosition =
      item("biDeletePosition", "Видалити запис з історії призначень на посаду", 2, nullptr);
  auto on = [this](forms::TTBItem* source, void (TfrmEmpAnketaAdmin::*handler)()) {
    connect(source, &QAction::triggered, this, [this, source, handler] {
      if (source->isEnabled()) (this->*handler)();
    });
  };
  on(biRefresh, &TfrmEmpAnketaAdmin::biRefreshClick);
  connect(biSaveHistory, &QAction::triggered, this, [this] {
    if (biSaveHistory->isEnabled()) isSaveChanges();
  });
  on(biAddAnketa, &TfrmEmpAnketaAdmin::biAddAnketaClick);
  on(biEditAnketa, &TfrmEmpAnketaAdmin::biEditAnketaClick);
  on(biDeleteAnketa, &TfrmEmpAnketaAdmin::biDeleteAnketaClick);
  on(biAddState, &TfrmEmpAnketaAdmin::biAddStateClick);
  on(biDeleteState, &TfrmEmpAnketaAdmin::biDeleteStateClick);
  on(biAddPosition, &TfrmEmpAnketaAdmin::biAddPositionClick);
  on(biDeletePosition, &TfrmEmpAnketaAdmin::biDeletePositionClick);
}

void TfrmEmpAnketaAdmin::buildPages() {
  auto* layout = new QVBoxLayout(ClientArea());
  pcEmpAdmin = new QTabWidget(ClientArea());
  pcEmpAdmin->setObjectName("pcEmpAdmin");
  pcEmpAdmin->setDocumentMode(true);
  layout->addWidget(pcEmpAdmin, 1);
  auto page = [this](QWidget*& member, const char* name, const char* caption,
                     grids::TDBGridComboEh*& grid, const char* gridName,
                     ora::TOracleDataSetEx* ds) {
    member = new QWidget(pcEmpAdmin);
    member->setObjectName(QString::fromLatin1(name));
    auto* box = new QVBoxLayout(member);
    box->setContentsMargins(0, 0, 0, 0);
    grid = new grids::TDBGridComboEh(member);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->SetDataSet(ds);
    grid->AllowInsert = false;
    grid->AllowAppend = false;
    grid->SetUseMultiTitle(true);
    grid->SetTitleLines(2);
    box->addWidget(grid);
    pcEmpAdmin->addTab(member, QString::fromUtf8(caption));
  };
  page(tsAnketa, "tsAnketa", "Анкета", dbgAnketa, "dbgAnketa", odsAnketa);
  page(tsState, "tsState", "Стани", dbgEmployeeState, "dbgEmployeeState", odsEmpState);
  page(tsPosition, "tsPosition", "Посади", dbgEmpPosition, "dbgEmpPosition", odsPosition);
  dbgAnketa->SetEditing(false);
  dbgAnketa->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgAnketa->OnDblClick = [this](grids::TDBGridComboEh*) { biEditAnketaClick(); };
  connect(pcEmpAdmin, &QTabWidget::currentChanged, this, [this] { RefreshItemsState(); });
  // A date later than today is refused in the columns of beginnings and ends.
  dbgEmployeeState->OnUpdateData = [this](grids::TDBGridComboEh* grid, int column,
                                          const QString&, QVariant& value, bool&) {
    if (grid->Column(column).fieldName.compare("ACTUAL_FROM1", Qt::CaseInsensitive) == 0)
      checkNotFuture(value, "прийняття на посаду");
  };
  dbgEmpPosition->OnUpdateData = [this](grids::TDBGridComboEh* grid, int column,
                                        const QString&, QVariant& value, bool&) {
    const QString field = grid->Column(column).fieldName;
    if (field.compare("ACTUAL_FROM", Qt::CaseInsensitive) == 0)
      checkNotFuture(value, "прийняття на посаду");
    else if (field.compare("ACTUAL_TO", Qt::CaseInsensitive) == 0)
      checkNotFuture(value, "звільнення з посади");
  };
}

void TfrmEmpAnketaAdmin::checkNotFuture(const QVariant& value, const char* what) {
  if (value.isNull() || !today_.isValid()) return;
  QDate date = value.toDate();
  if (!date.isValid()) date = QDate::fromString(value.toString().trimmed(), "dd.MM.yyyy");
  if (!date.isValid() || date <= today_) return;
  klarn::MessageDlg(QString("Дата %1 не може буде більшою за поточну").arg(QString::fromUtf8(what)),
                    klarn::mtError, {klarn::mbOK});
  throw ora::EAbort();
}

void TfrmEmpAnketaAdmin::buildColumns() {
  QStringList keys;
  QStringList names;
  QStringList shortNames;
  using grids::TColumn;
  auto listed = [&](const char* field, const char* title, int width, const char* dictionary) {
    dictionaryColumns(QString::fromLatin1(dictionary), keys, names);
    return TColumn(field).Title(QString::fromUtf8(title)).Width(width).Keys(keys, names);
  };
  dictionaryColumns("POSITION", keys, names);
  QStringList positionKeys = keys;
  QStringList positionNames = names;
  dictionaryColumns("POSITION_SHORT", keys, shortNames);
  QStringList shortKeys = keys;
  dbgEmpPosition->SetColumns(
      {TColumn("POSITION_ID").Title("Посада").Width(220).Keys(positionKeys, positionNames),
       TColumn("POSITION_ID").Title("Посада коротко").Width(110).Keys(shortKeys, shortNames).ReadOnly(),
       TColumn("ACTUAL_FROM").Title("Актуально|Від").Width(90),
       TColumn("ACTUAL_TO").Title("Актуально|До").Width(90),
       TColumn("QUANTITY").Title("Кількість окладів").Width(80)});
  dbgEmployeeState->SetColumns(
      {listed("EMPLOYEE_STATE_ID", "Стан ", 180, "EMPLOYEE_STATE"),
       TColumn("ACTUAL_FROM1").Title("Актуально|Від ").Width(90),
       TColumn("ACTUAL_TO").Title("Актуально|До").Width(90).ReadOnly(),
       TColumn("NOTE").Title("Коментар").Width(220)});
  dbgAnketa->SetColumns(
      {TColumn("LAST_NAME").Title("Прізвище").Width(110),
       TColumn("FIRST_NAME").Title("Ім'я").Width(90),
       TColumn("MIDDLE_NAME").Title("По батькові").Width(110),
       TColumn("ACTUAL_FROM").Title("Актуально з").Width(90),
       listed("SEX_ID", "Стать", 70, "SEX"), listed("COUNTRY_ID", "Громадянство", 110, "COUNTRY"),
       TColumn("DATE_OF_BIRTH").Title("Дата народження").Width(90),
       TColumn("ADDRESS").Title("Адреса").Width(160),
       listed("PLACE_TYPE_ID", "Тип населеного пункту", 90, "PLACE_TYPE"),
       TColumn("PHONE").Title("Телефон").Width(90), TColumn("E_MAIL").Title("E-mail").Width(120),
       TColumn("IDENTIFICATION_CODE").Title("Ідентифікаційний код").Width(90),
       TColumn("CHILD_BEFORE_18").Title("Дітей до 18 років").Width(60),
       TColumn("IS_MILITARY_SERVICE").Title("Військово зобов'язаний").Width(70).CheckBox("1", "0"),
       TColumn("PASSPORT_SERIAL").Title("Паспорт|Серія").Width(50),
       TColumn("PASSPORT_NUMBER").Title("Паспорт|Номер").Width(70),
       TColumn("PASSPORT_DATE").Title("Паспорт|Дата видачі").Width(80),
       TColumn("PASSPORT_ORGANIZATION").Title("Паспорт|Організація, що видала").Width(160),
       TColumn("IS_YOUNG_SPECIALIST").Title("Молодий спеціаліст").Width(70).CheckBox("1", "0"),
       listed("PENSION_ID", "Пенсія", 110, "PENSION"),
       TColumn("IS_PENSION_FASILITY").Title("Пенсія по пільгах").Width(70).CheckBox("1", "0"),
       listed("PAYMENT_TYPE_ID", "Тип роботи", 110, "PAYMENT_TYPE"),
       TColumn("CLOCK_NUMBER").Title("Табельний номер").Width(70),
       listed("EMPLOYEE_TYPE_ID", "Тип співробітника", 110, "EMPLOYEE_TYPE"),
       TColumn("IS_TEACH_UKR").Title("Викладає українською").Width(70).CheckBox("1", "0"),
       TColumn("IS_WORK_SPECIALITY").Title("Працює за спеціальністю").Width(70).CheckBox("1", "0"),
       TColumn("DECREE_NUMBER").Title("Номер наказу").Width(70),
       TColumn("GENERAL_RECORD_BEGIN").Title("Загальний стаж|Дата початку").Width(80),
       TColumn("GENERAL_RECORD_YEAR").Title("Загальний стаж|Без років").Width(50),
       TColumn("GENERAL_RECORD_MONTH").Title("Загальний стаж|Без місяців").Width(50),
       TColumn("GENERAL_RECORD_DAY").Title("Загальний стаж|Без днів").Width(50),
       TColumn("PEDAGOGIC_RECORD_BEGIN").Title("Педагогічний стаж|Дата початку").Width(80),
       TColumn("PEDAGOGIC_RECORD_YEAR").Title("Педагогічний стаж|Без років").Width(50),
       TColumn("PEDAGOGIC_RECORD_MONTH").Title("Педагогічний стаж|Без місяців").Width(50),
       TColumn("PEDAGOGIC_RECORD_DAY").Title("Педагогічний стаж|Без днів").Width(50),
       listed("QUALIFICATION_LEVEL_ID", "Кваліфікація", 120, "QUALIFICATION_LEVEL"),
       TColumn("QUALIFICATION_DATE").Title("Дата присвоєння кваліфікації").Width(80),
       listed("ACADEMIC_STATUS_ID", "Звання", 110, "ACADEMIC_STATUS"),
       TColumn("ACADEMIC_STATUS_DATE").Title("Дата присвоєння звання").Width(80),
       listed("DEGREE_ID", "Учений ступінь", 110, "DEGREE"),
       TColumn("DEGREE_DATE").Title("Дата присвоєння ступеня").Width(80),
       listed("METHODICAL_UNION_ID", "Методичне об'єднання", 150, "METHODICAL_UNION"),
       TColumn("DEPARTMENT_NAME").Title("Клас").Width(110)});
  for (grids::TDBGridComboEh* grid : {dbgAnketa, dbgEmployeeState, dbgEmpPosition})
    grid->SetUseMultiTitle(true);
}

void TfrmEmpAnketaAdmin::FormCreate() {
  grids::TfrmTemplateEditorTavn::FormCreate();
  SetBaseCaption("Історія редагування анкети співробітника");
  SetButtonsKind(11);
  if (ora::TOracleSession* session = mainSession(); session && session->Connected())
    today_ = GetServerDate(session);
  buildColumns();
  const int page = ReadRegInteger("PAGE_INDEX", 0);
  pcEmpAdmin->setCurrentIndex(page >= 0 && page < pcEmpAdmin->count() ? page : 0);
  SetViewOnly(shell::IsNotSchool());
  deleted_ = false;
  setObjectName(kObjectName);
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::FormClose() {
  grids::TfrmTemplateEditorTavn::FormClose();
  WriteRegInteger("PAGE_INDEX", pcEmpAdmin->currentIndex());
  QList<ora::TOracleDataSet*> lists{odsAnketa, odsEmpState, odsPosition};
  for (ora::TOracleDataSet* ds : lists)
    if (editing(ds)) ds->Cancel();
  CancelDataSetUpdates(lists, true);
  for (ora::TOracleDataSet* ds : lists) ds->Close();
}

void TfrmEmpAnketaAdmin::OpenEmployee(const QString& employeeId) {
  employeeId_ = employeeId.left(12);
  InstanceKey = employeeId_ + "EmpAnketaAdmin";
  for (ora::TOracleDataSetEx* ds : {odsAnketa, odsEmpState, odsPosition}) {
    ds->Close();
    ds->SetVariable("employee_id", employeeId_);
    ds->Open();
  }
  keepShownNames(odsEmpState, dbgEmployeeState, "EMPLOYEE_STATE_ID", "EMPLOYEE_STATE_NAME");
  keepShownNames(odsPosition, dbgEmpPosition, "POSITION_ID", "POSITION_NAME");
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::reopen() {
  for (ora::TOracleDataSetEx* ds : {odsEmpState, odsPosition, odsAnketa}) {
    if (editing(ds)) ds->Cancel();
    CancelDataSetUpdates({ds}, true);
    ReopenDataSet(ds);
  }
  keepShownNames(odsEmpState, dbgEmployeeState, "EMPLOYEE_STATE_ID", "EMPLOYEE_STATE_NAME");
  keepShownNames(odsPosition, dbgEmpPosition, "POSITION_ID", "POSITION_NAME");
  biSaveHistory->setEnabled(false);
  ConfirmSave = false;
}

bool TfrmEmpAnketaAdmin::empty(ora::TOracleDataSetEx* ds) const {
  return !ds->Active() || ds->IsEmpty();
}

void TfrmEmpAnketaAdmin::RefreshItemsState() {
  if (!biRefresh || !pcEmpAdmin) return;
  const bool anketa = pcEmpAdmin->currentWidget() == tsAnketa;
  const bool state = pcEmpAdmin->currentWidget() == tsState;
  const bool position = pcEmpAdmin->currentWidget() == tsPosition;
  biRefresh->setEnabled(editable());
  biAddAnketa->setEnabled(anketa && editable() && !deleted_);
  biEditAnketa->setEnabled(anketa && !empty(odsAnketa));
  biDeleteAnketa->setEnabled(anketa && !empty(odsAnketa) && editable());
  biAddState->setEnabled(state && editable());
  biDeleteState->setEnabled(state && !empty(odsEmpState) && editable());
  biAddPosition->setEnabled(position && editable());
  biDeletePosition->setEnabled(position && !empty(odsPosition) && editable());
  if (!editable()) biSaveHistory->setEnabled(false);
}

bool TfrmEmpAnketaAdmin::IsShowConfirmSaveDlg() {
  // A record still being edited is a change too, before it is posted.
  const auto editing = [](const ora::TOracleDataSet* ds) {
    return ds->state() == ora::TOracleDataSet::dsEdit ||
           ds->state() == ora::TOracleDataSet::dsInsert;
  };
  return grids::TfrmTemplateEditorTavn::IsShowConfirmSaveDlg() && editable() &&
         (biSaveHistory->isEnabled() || editing(odsEmpState) || editing(odsPosition));
}

bool TfrmEmpAnketaAdmin::CloseQueryYes() { return save(); }

// ---- the items -------------------------------------------------------------------------------

void TfrmEmpAnketaAdmin::biRefreshClick() {
  // The close question without closing: unsaved changes are saved or dropped as answered.
  for (grids::TDBGridComboEh* grid : {dbgEmployeeState, dbgEmpPosition}) grid->CommitEditor();
  if (IsShowConfirmSaveDlg()) {
    const int answer = klarn::MessageDlg("Зберегти зміни?", klarn::mtConfirmation,
                                         {klarn::mbYes, klarn::mbNo, klarn::mbCancel});
    if (answer == klarn::mrCancel) return;
    if (answer == klarn::mrYes && !save()) return;
  }
  reopen();
  if (!empty(odsAnketa)) SetSubCaption(odsAnketa->FieldByName("PIB")->AsString());
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::biEditAnketaClick() {
  if (empty(odsAnketa)) return;
  EmployeeAnketaHistExecute(odsAnketa->FieldByName("EMPLOYEE_ID")->AsString(),
                            odsAnketa->FieldByName("PIB")->AsString(), biEditAnketa,
                            odsAnketa->FieldByName("ACTUAL_FROM")->AsDate(), odsAnketa);
}

void TfrmEmpAnketaAdmin::biAddAnketaClick() {
  if (empty(odsAnketa)) return;
  EmployeeAnketaHistAddExecute(odsAnketa, biAddAnketa);
}

void TfrmEmpAnketaAdmin::biDeleteAnketaClick() {
  if (empty(odsAnketa)) return;
  if (klarn::ConfirmDeleteDlg("запис з історії анкет співробітника") != klarn::mrYes) return;
  if (HasMoreRecordsThan(odsAnketa, 1)) {
    odsAnketa->Delete();
    RefreshItemsState();
    return;
  }
  if (klarn::MessageDlg("Усі дані, що стосуються даного співробітника будуть видалені!!!",
                        klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  if (!forms::TfrmTemplatePBOk::CloseOpenedEditors(
          "TfrmEmployeeAnketa", employeeId_,
          "Анкету співробітника " + odsAnketa->FieldByName("PIB")->AsString()))
    return;
  odsAnketa->Delete();
  pcEmpAdmin->setCurrentWidget(tsAnketa);
  pcEmpAdmin->setTabVisible(pcEmpAdmin->indexOf(tsState), false);
  pcEmpAdmin->setTabVisible(pcEmpAdmin->indexOf(tsPosition), false);
  deleted_ = true;
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::biAddStateClick() {
  if (!PostIfEditing(odsEmpState, dbgEmployeeState)) return;
  odsEmpState->Insert();
  dbgEmployeeState->setFocus();
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::biDeleteStateClick() {
  if (empty(odsEmpState)) return;
  if (odsEmpState->state() == ora::TOracleDataSet::dsInsert) {
    odsEmpState->Cancel();
  } else {
    if (klarn::ConfirmDeleteDlg("запис про стан співробітника") != klarn::mrYes) return;
    if (odsEmpState->state() == ora::TOracleDataSet::dsEdit) odsEmpState->Cancel();
    odsEmpState->Delete();
  }
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::biAddPositionClick() {
  if (!PostIfEditing(odsPosition, dbgEmpPosition)) return;
  odsPosition->Insert();
  dbgEmpPosition->setFocus();
  RefreshItemsState();
}

void TfrmEmpAnketaAdmin::biDeletePositionClick() {
  if (empty(odsPosition)) return;
  if (odsPosition->state() == ora::TOracleDataSet::dsInsert) {
    odsPosition->Cancel();
  } else {
    if (klarn::ConfirmDeleteDlg("запис історії зміни посад співробітником") != klarn::mrYes) return;
    if (odsPosition->state() == ora::TOracleDataSet::dsEdit) odsPosition->Cancel();
    odsPosition->Delete();
  }
  RefreshItemsState();
}

// ---- saving ---------------------------------------------------------------------------------

QVariantList TfrmEmpAnketaAdmin::SuspectedErrors() {
  return {"cnstErrorSameState",
          "cnstErrorDuplicateFieldValue",
          "cnstErrorPositionPayRate",
          "cnstErrorActualFrom",
          "cnstErrStatesAbsent",
          "cnstErrLastOr1stStateFired",
          QVariantList{"FK_EMPLOYEE_SCHEDULE", 2292},
          QVariantList{"FK_EMPLOYEE_LES_SUBST", 2292},
          QVariantList{"FK_EMPLOYEE_LESSON", 2292},
          QVariantList{"FK_EMP_DISC_GR_EMP", 2292},
          QVariantList{"FK_EMPLOYEE_GR_TEACH_DISC", 2292},
          "CH_HISTEMPPOS_FROM_MORE_TO",
          "ErrorActualSysdate",
          "cnstErrDeleteOwnEmployee",
          "cnstErrHistChanged"};
}

bool TfrmEmpAnketaAdmin::isSaveChanges() { return save(); }

bool TfrmEmpAnketaAdmin::save() {
  // 1: rows being edited are posted.
  for (grids::TDBGridComboEh* grid : {dbgEmployeeState, dbgEmpPosition}) grid->CommitEditor();
  const std::pair<ora::TOracleDataSetEx*, grids::TDBGridComboEh*> lists[] = {
      {odsAnketa, dbgAnketa}, {odsEmpState, dbgEmployeeState}, {odsPosition, dbgEmpPosition}};
  for (const auto& [ds, grid] : lists) {
    if (!editing(ds)) continue;
    try {
      ds->Post();
    } catch (const std::exception&) {
      klarn::MessageDlg("Не заповнені всі обов'язкові поля!", klarn::mtError, {klarn::mbOK});
      return false;
    }
  }
  // 2: one state a day.
  if (odsEmpState->Active() && !deleted_ && HasDuplicateValues(odsEmpState, "ACTUAL_FROM1")) {
    klarn::MessageDlg("Дата \"Актуально Від\" повинна бути заповнена, та на одну дату не може "
                      "бути зареєстровано два статуси",
                      klarn::mtError, {klarn::mbOK});
    pcEmpAdmin->setCurrentWidget(tsState);
    dbgEmployeeState->setFocus();
    return false;
  }
  // 3: the removal of the employee closes his open cards first; a card kept open keeps him.
  if (deleted_ &&
      !forms::TfrmTemplatePBOk::CloseOpenedEditors("TfrmEmployeeAnketa", employeeId_,
                                                   "Анкету співробітника " + GetSubCaption()))
    return false;
  ora::TOracleSession* session = odsAnketa->Session;
  QList<ora::TOracleDataSet*> applied{odsPosition, odsAnketa, odsEmpState};
  try {
    // 4-6: applied without commit; the server's checks decide.
    const QString lastState =
        OraQueryGetValue(kLastStateSQL, {"RES"}, session, {employeeId_}, {"employee_id"})
            .toString();
    ApplyDataSetUpdates(applied, false, false);
    auto check = [&](const char* sql) {
      const QVariant answer =
          OraQueryGetValue(sql, {"RES"}, session, {employeeId_}, {"employee_id"});
      return answer.toInt() == 1;
    };
    bool passed = true;
    if (lastState != "3") passed = check(kCheckFiredSQL);
    passed = passed && check(kCheckAnyStateSQL) && check(kCheckSameStatesSQL);
    if (!passed) {
      // A check that neither passed nor named its error leaves nothing written.
      if (session->InTransaction()) session->Rollback();
      klarn::MessageDlg("Сервер не підтвердив історію співробітника; зміни не збережено.",
                        klarn::mtError, {klarn::mbOK});
      RefreshItemsState();
      return false;
    }
    // 7: one commit for the three.
    session->Commit();
    SetDataSetsModified(applied, false);
  } catch (const ora::EAbort&) {
    if (session->InTransaction()) session->Rollback();
    throw;
  } catch (const std::exception& e) {
    // 8: rolled back; the edits stay in the grids.
    if (session->InTransaction()) session->Rollback();
    RefreshItemsState();
    // A record another user changed or holds in his save: the edits stay.
    if (!ShowSuspectedError(e, SuspectedErrors()) && !HandleCommonExceptions(this, e)) throw;
    return false;
  }
  biSaveHistory->setEnabled(false);
  ConfirmSave = false;
  // 9: a removed employee's history closes.
  if (deleted_) {
    klarn::MessageDlg("Оскільки анкету було видалено, форму слід закрити", klarn::mtWarning,
                      {klarn::mbOK});
    close();
    return false;
  }
  ReopenDataSet(odsEmpState);
  ReopenDataSet(odsPosition);
  if (!empty(odsAnketa)) SetSubCaption(odsAnketa->FieldByName("PIB")->AsString());
  RefreshItemsState();
  return true;
}

// ---- the opener ------------------------------------------------------------------------------

void EmpAnketaAdminExecute(const QString& employeeId, QAction* item, const QString& subCaption) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сессія не відкрита!", klarn::mtError, {klarn::mbOK});
    return;
  }
  const QString id = employeeId.left(12);
  if (ShowOpenedForm(id + "EmpAnketaAdmin")) return;
  if (!shell::CheckAnketaExists("EMPLOYEE", "EMPLOYEE_ID", id)) return;
  std::unique_ptr<TfrmEmpAnketaAdmin> form(forms::CreateForm<TfrmEmpAnketaAdmin>());
  if (!subCaption.isEmpty()) form->SetSubCaption(subCaption);
  form->OpenEmployee(id);
  if (item) forms::LoadItemIcon(form.get(), item);
  form->RefreshItemsState();
  TfrmEmpAnketaAdmin* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
}

} // namespace staff
