#include "fPositionEditTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cPreferenceTavn.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fAskDate.h"
#include "fEmployeeTree.h"
#include "isTree.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace staff {

namespace {

// The current assignments with their employees, positions and schools; the position filter
// (:position_filter, 0 for all) narrows them.
const char kListSQL[] =
    "select * from (select e.last_name || ' ' || e.first_name || ' ' || e.middle_name emp_name, "
    "ep.passport_serial || ep.passport_number passport, e.clock_number, e.employee_id, "
    "nvl(hep.position_id, -1) position_id, hep.quantity, hep.actual_from, hep.actual_to, "
    "hep.emp_position_id, hep.rowid, hep.xmin::text row_version, dp.position_name, "
    "nvl(ds.school_short_name, ds.school_name)as school_name, ds.school_id "
    "from hist_emp_position hep join employee e on hep.employee_id = e.employee_id "
    "left join emp_personal ep on ep.employee_id = e.employee_id "
    "join dict_position dp on hep.position_id = dp.position_id "
    "join dict_school ds on ds.school_id = e.school_id "
    "where hep.actual_to is null and hep.position_id > 0 "
    "and (coalesce(:position_filter, 0) = 0 or hep.position_id = :position_filter)) hep";
const char kTreeSQL[] = "select school_id\nfrom employee hep";

// Per position the staffing table's rates less those of the current assignments; 0 without
// a row in the table.
const char kListStaffSQL[] =
    "select case when ls.pay_rate is null then 0 else ls.pay_rate - coalesce(hp.pay_rate, 0) "
    "end max_pay_rate, dp.position_id from dict_position dp "
    "left join list_staff ls on ls.position_id = dp.position_id "
    "and ls.school_id = pck_setting.get_school_id() "
    "left join (select sum(hep.quantity) pay_rate, hep.position_id from hist_emp_position hep "
    "join employee e on e.employee_id = hep.employee_id where hep.actual_to is null "
    "and coalesce(e.school_id, pck_setting.get_school_id()) = pck_setting.get_school_id() "
    "group by hep.position_id) hp on hp.position_id = dp.position_id where dp.position_id > 0";

const char kWriteSQL[] =
    "begin pck_employee.emp_position_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_position_id => :emp_position_id, i_employee_id => :employee_id, "
    "i_position_id => :position_id, i_quantity => :quantity, i_actual_from => :actual_from, "
    "i_actual_to => :actual_to, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";
const char kEndSQL[] =
    "begin pck_employee.emp_position_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_position_id => :emp_position_id, i_employee_id => :employee_id, "
    "i_position_id => :position_id, i_quantity => :quantity, i_actual_from => :actual_from, "
    "i_actual_to => :actual_to, i_row_version => :row_version, "
    "o_row_version => :new_row_version); end;";

constexpr int kImageAdd = 0;
constexpr int kImageDelete = 6;
constexpr int kImageSave = 187;

QString rateText(double value) { return QString::number(value, 'g', 6); }

} // namespace

TfrmpositionEditTree::TfrmpositionEditTree(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmpositionEditTree");
  setWindowTitle("Розподіл посадових окладів");
  setToolTip("Розподіл посадових окладів");
  HelpContext = 7;
  resize(860, 480);
  setMinimumSize(600, 400);
  ftFilterTree()->SetTreeID(320);
  ftFilterTree()->SQLBaseTableAlias = "hep";
  ftFilterTree()->SetSQL({kTreeSQL});

  auto* filter = new QWidget(this);
  auto* filterLayout = new QHBoxLayout(filter);
  filterLayout->setContentsMargins(4, 2, 4, 2);
  filterLayout->addWidget(new QLabel("Посада", filter));
  dbcbPosition_ = new QComboBox(filter);
  dbcbPosition_->setObjectName("dbcbPosition");
  dbcbPosition_->setMinimumWidth(260);
  filterLayout->addWidget(dbcbPosition_);
  lbFreeCaption_ = new QLabel("Кількість окладів, що залишилось", filter);
  filterLayout->addWidget(lbFreeCaption_);
  lbLastPayRate_ = new QLabel(filter);
  lbLastPayRate_->setObjectName("lbLastPayRate");
  lbLastPayRate_->setMinimumWidth(40);
  filterLayout->addWidget(lbLastPayRate_);
  filterLayout->addStretch();
  GridAreaLayout()->insertWidget(0, filter);
  connect(dbcbPosition_, &QComboBox::activated, this, [this] { positionFilterChanged(); });

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("position_filter", ora::VarType::Integer);
  list->SetVariable("position_filter", 0);
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by emp_name"}));
  list->CachedUpdates = true;
  list->SQLInsert = kWriteSQL;
  list->SQLUpdate = kWriteSQL;
  auto field = [list](const char* name, ora::FieldType type, const char* label, int size = 0) {
    ora::TField* f = list->AddField(QString::fromLatin1(name), type, ora::FieldKind::Data, size);
    f->DisplayLabel = QString::fromUtf8(label);
    return f;
  };
  ora::TField* name = field("EMP_NAME", ora::FieldType::String, "П. І. Б.", 92);
  name->Required = true;
  field("PASSPORT", ora::FieldType::String, "Паспорт", 20);
  field("CLOCK_NUMBER", ora::FieldType::String, "Табельний номер", 20);
  ora::TField* position = field("POSITION_ID", ora::FieldType::Integer, "Посада");
  position->Required = true;
  ora::TField* quantity = field("QUANTITY", ora::FieldType::Float, "Кількість окладів");
  quantity->Required = true;
  quantity->MaxValue = 999.99;
  field("EMPLOYEE_ID", ora::FieldType::String, "П. І. Б.", 12)->Required = true;
  ora::TField* from = field("ACTUAL_FROM", ora::FieldType::Date, "Актуально від");
  from->Required = true;
  field("ACTUAL_TO", ora::FieldType::Date, "");
  field("EMP_POSITION_ID", ora::FieldType::String, "", 12)->Required = true;
  field("POSITION_NAME", ora::FieldType::String, "Посада", 160)->ReadOnly = true;
  field("SCHOOL_NAME", ora::FieldType::String, "Школа", 251);
  field("SCHOOL_ID", ora::FieldType::Integer, "")->Required = true;
  field("ROW_VERSION", ora::FieldType::String, "");

  quantity->OnValidate = [this](ora::TField* f, const QVariant& value) {
    checkQuantity(value, f->DataSet()->FieldByName("POSITION_ID")->Value());
  };
  position->OnValidate = [this](ora::TField* f, const QVariant& value) {
    checkQuantity(f->DataSet()->FieldByName("QUANTITY")->Value(), value);
  };
  from->OnValidate = [this](ora::TField*, const QVariant& value) {
    if (!value.isNull()) checkNotFuture(value.toDate(), "прийняття на посаду");
  };
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] {
    showFreeRates(0);
    RefreshItemsState();
  });
  list->OnNewRecord = [this](ora::TOracleDataSet* ds) {
    const int filterKey = dbcbPosition_->currentData().toInt();
    if (filterKey > 0) ds->FieldByName("POSITION_ID")->SetValue(filterKey);
    ds->FieldByName("EMP_POSITION_ID")->SetValue(tavn::GenerateRecordKey(kRecordKeyLength));
    if (const prefs::TPreference* preference = GetPreference()) {
      ds->FieldByName("SCHOOL_NAME")->SetValue(preference->GetStrParamByName("SCHOOL_NAME"));
      ds->FieldByName("SCHOOL_ID")->SetValue(preference->GetStrParamByName("SCHOOL_ID").toInt());
    }
    ds->FieldByName("ACTUAL_FROM")->SetValue(GetServerDate(dmMain->ossnMain));
  };
  list->BeforePost = [](ora::TOracleDataSet* ds) { CheckRequiredFields(ds); };
  list->AfterScroll = [this](ora::TOracleDataSet* ds) {
    if (ds->state() != ora::TOracleDataSet::dsInsert) showFreeRates(0);
    RefreshItemsState();
  };
  list->AfterOpen = [this](ora::TOracleDataSet* ds) {
    // Positions no longer offered by the dictionary still show their names.
    const QStringList keys = dbgMain()->Column(dbgMain()->FindColumn("POSITION_ID")).keyList;
    for (int i = 0; i < ds->RecordCountRead(); ++i) {
      const QString id = ds->RecordValue(i, ds->FieldByName("POSITION_ID")->Index()).toString();
      if (id.toInt() > 0 && !keys.contains(id))
        dbgMain()->IncludeExceptionFieldData(
            "POSITION_ID", id,
            ds->RecordValue(i, ds->FieldByName("POSITION_NAME")->Index()).toString(), 0, false);
    }
    read_.clear();
    const int keyIndex = ds->FieldByName("EMP_POSITION_ID")->Index();
    const int positionIndex = ds->FieldByName("POSITION_ID")->Index();
    const int quantityIndex = ds->FieldByName("QUANTITY")->Index();
    for (int i = 0; i < ds->RecordCountRead(); ++i)
      read_.insert(ds->RecordValue(i, keyIndex).toString(),
                   {ds->RecordValue(i, positionIndex).toInt(),
                    ds->RecordValue(i, quantityIndex).toDouble()});
    odsListAfterOpen();
    showFreeRates(0);
    RefreshItemsState();
  };
  list->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied, QString&) {
    if (action != 'D') return;
    writeEndedAssignment();
    applied = true;
  };
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };

  odsListStaff_ = new ora::TOracleDataSet(this);
  odsListStaff_->setObjectName("odsListStaff");
  odsListStaff_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsListStaff_->SQL = {kListStaffSQL};
  odsListStaff_->ReadOnly = true;

  oqryUpdDelEmpPosition_ = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, this);
  oqryUpdDelEmpPosition_->setObjectName("oqryUpdDelEmpPosition");
  oqryUpdDelEmpPosition_->SQL = QStringList{kEndSQL};
  oqryUpdDelEmpPosition_->DeclareVariable("o_doa__rowid", ora::VarType::String);
  for (const char* name : {"emp_position_id", "employee_id", "row_version", "new_row_version"})
    oqryUpdDelEmpPosition_->DeclareVariable(name, ora::VarType::String);
  oqryUpdDelEmpPosition_->DeclareVariable("position_id", ora::VarType::Integer);
  oqryUpdDelEmpPosition_->DeclareVariable("quantity", ora::VarType::Float);
  oqryUpdDelEmpPosition_->DeclareVariable("actual_from", ora::VarType::Date);
  oqryUpdDelEmpPosition_->DeclareVariable("actual_to", ora::VarType::Date);

  QStringList positionIds, positionNames;
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& positions = dictionaries->GetDictionary("POSITION");
    for (int i = 0; i < positions.Count(); ++i) {
      if (positions.Objects(i).toInt() <= 0) continue;
      positionIds << positions.Objects(i).toString();
      positionNames << positions.Strings(i);
    }
  }
  dbcbPosition_->addItem("Всі", 0);
  for (int i = 0; i < positionIds.size(); ++i)
    dbcbPosition_->addItem(positionNames[i], positionIds[i].toInt());
  dbcbPosition_->setCurrentIndex(0);

  dbgMain()->SetColumns(
      {grids::TColumn("SCHOOL_NAME").Title("Школа").Width(120).ReadOnly(),
       grids::TColumn("EMP_NAME").Title("П. І. Б.").Width(200).ReadOnly(),
       grids::TColumn("PASSPORT").Title("Паспорт").Width(80).ReadOnly(),
       grids::TColumn("CLOCK_NUMBER").Title("Табельний номер").Width(80).ReadOnly(),
       grids::TColumn("POSITION_ID").Title("Посада").Width(200).Keys(positionIds, positionNames),
       grids::TColumn("QUANTITY").Title("Кількість окладів").Width(90),
       grids::TColumn("ACTUAL_FROM").Title("Актуально від").Width(90)});
  // The employee of a row is chosen from the staff list (double click, or F4 in his cell).
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { pickEmployee(); };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bicContainer()->Add(created);
    addAction(created);
    return created;
  };
  biAddPosition = item("biAddPosition", "Призначити посаду", kImageAdd);
  biAddPosition->setShortcut(QKeySequence(Qt::Key_Insert));
  biDeletePosition = item("biDeletePosition", "Звільнити з посади", kImageDelete);
  biDeletePosition->setShortcut(QKeySequence(Qt::Key_Delete));
  biSave = item("biSave", "Зберегти зміни", kImageSave);
  biSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(biAddPosition, &QAction::triggered, this, [this] {
    if (PostIfEditing(odsList(), dbgMain())) odsList()->Append();
    dbgMain()->setFocus();
  });
  connect(biDeletePosition, &QAction::triggered, this, [this] { biDeletePositionClick(); });
  connect(biSave, &QAction::triggered, this, [this] { isSaveChanges(); });
  disconnect(biRefreshTree(), &QAction::triggered, nullptr, nullptr);
  connect(biRefreshTree(), &QAction::triggered, this, [this] { biRefreshClick(); });
}

// A cell still open when the window goes gives its text to the list as the grid is destroyed,
// after this window's own members: the checks must not run then.
TfrmpositionEditTree::~TfrmpositionEditTree() {
  for (ora::TField* field : odsList()->Fields()) field->OnValidate = nullptr;
  odsList()->OnApplyRecord = nullptr;
  odsList()->AfterScroll = nullptr;
  odsList()->AfterOpen = nullptr;
  odsList()->OnIsModifiedChange = nullptr;
  disconnect(odsList(), nullptr, this, nullptr);
}

void TfrmpositionEditTree::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  InstanceKey = "PositionEdit";
  SetObjectName("Розподіл посадових окладів");
  SetBaseCaption("Розподіл посадових окладів");
  const prefs::TPreference* preference = GetPreference();
  bool known = false;
  const int kind = preference
                       ? preference->GetStrParamByName("ORGANIZATION_KIND").trimmed().toInt(&known)
                       : -1;
  dbgMain()->Column(dbgMain()->FindColumn("SCHOOL_NAME")).visible = !known || kind != 2;
  dbgMain()->ColumnsChanged();
  const bool tree = known && (kind == 0 || kind == 1);
  SetTreeVisible(tree);
  if (!tree) {
    biShowHideTree()->setVisible(false);
    biOpenNearestLeaf()->setVisible(false);
  }
  if (!ViewOnly()) fillFreeRates();
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  RefreshItemsState();
}

void TfrmpositionEditTree::SetViewOnly(bool value) {
  shell::TfrmTemplateTreeGridDatasetTavn::SetViewOnly(value);
  // The position filter stays usable for looking.
  dbcbPosition_->setEnabled(true);
  lbFreeCaption_->setVisible(!value);
  lbLastPayRate_->setVisible(!value);
  if (value) {
    odsList()->AllowOperations = {};
    dbgMain()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
}

void TfrmpositionEditTree::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

void TfrmpositionEditTree::FormClose() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  odsList()->Close();
  odsListStaff_->Close();
  serverFree_.clear();
  read_.clear();
  dismissalDates_.clear();
}

bool TfrmpositionEditTree::CloseQueryNo() {
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  return shell::TfrmTemplateTreeGridDatasetTavn::CloseQueryNo();
}

void TfrmpositionEditTree::fillFreeRates() {
  serverFree_.clear();
  if (ViewOnly()) return;
  odsListStaff_->Close();
  odsListStaff_->Open();
  for (odsListStaff_->First(); !odsListStaff_->Eof(); odsListStaff_->Next())
    serverFree_.insert(odsListStaff_->FieldByName("POSITION_ID")->AsInteger(),
                       odsListStaff_->FieldByName("MAX_PAY_RATE")->AsFloat());
  odsListStaff_->Close();
}

// The rates the list holds for the position now, against those it read: the free rates the
// server gave count every change of the window at once, also of rows ended or cancelled.
double TfrmpositionEditTree::storedRates(int positionId) const {
  const ora::TOracleDataSet* list = odsList();
  if (!list->Active()) return 0;
  double held = 0;
  const int positionIndex = list->FieldByName("POSITION_ID")->Index();
  const int quantityIndex = list->FieldByName("QUANTITY")->Index();
  for (int i = 0; i < list->RecordCountRead(); ++i) {
    if (list->RecordValue(i, positionIndex).toInt() == positionId)
      held += list->RecordValue(i, quantityIndex).toDouble();
  }
  double read = 0;
  for (auto it = read_.cbegin(); it != read_.cend(); ++it)
    if (it.value().first == positionId) read += it.value().second;
  return held - read;
}

double TfrmpositionEditTree::FreeRates(int positionId) const {
  if (positionId <= 0) {
    const ora::TOracleDataSet* list = odsList();
    positionId = list->Active() && !list->IsEmpty()
                     ? int(list->FieldByName("POSITION_ID")->AsInteger())
                     : 0;
  }
  if (!serverFree_.contains(positionId)) return 0;
  return serverFree_.value(positionId) - storedRates(positionId);
}

void TfrmpositionEditTree::showFreeRates(int positionId) {
  lbLastPayRate_->setText(rateText(FreeRates(positionId)));
}

void TfrmpositionEditTree::checkQuantity(const QVariant& quantityValue,
                                         const QVariant& positionValue) {
  if (ViewOnly()) return;
  ora::TOracleDataSetEx* list = odsList();
  const double quantity = quantityValue.isNull() ? 0 : quantityValue.toDouble();
  if (quantity < 0) {
    klarn::MessageDlg("Кількість окладів не може бути від`ємною!", klarn::mtError,
                      {klarn::mbOK});
    throw ora::EAbort();
  }
  const int position = positionValue.isNull() ? 0 : positionValue.toInt();
  if (position <= 0) return;
  // What the row holds of the position now counts as free for its own change.
  const double holds =
      list->FieldByName("POSITION_ID")->AsInteger() == position
          ? list->FieldByName("QUANTITY")->AsFloat()
          : 0;
  const double asked = quantity - holds;
  const double free = FreeRates(position);
  if (asked > 0 && asked > free + 1e-9) {
    klarn::MessageDlg(QString("Введене значення %1 перевищує залишок окладів по даній посаді: %2!")
                          .arg(rateText(asked), rateText(free)),
                      klarn::mtError, {klarn::mbOK});
    throw ora::EAbort();
  }
}

void TfrmpositionEditTree::checkNotFuture(const QDate& date, const QString& action) {
  if (date > GetServerDate(dmMain->ossnMain)) {
    klarn::MessageDlg(QString("Дата %1 не може буде більшою за поточну").arg(action),
                      klarn::mtError, {klarn::mbOK});
    throw ora::EAbort();
  }
}

void TfrmpositionEditTree::positionFilterChanged() {
  if (!odsList()->Active()) return;
  const int key = dbcbPosition_->currentData().toInt();
  if (odsList()->state() != ora::TOracleDataSet::dsBrowse && !PostIfEditing(odsList(), dbgMain()))
    return;
  // The filter reads the list anew: unsaved changes are saved or dropped first.
  if (!ViewOnly() && (odsList()->IsModified() || odsList()->UpdatesPending())) {
    if (klarn::MessageDlg("Зберегти зміни?", klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
        klarn::mrYes) {
      if (!isSaveChanges()) return;
    } else {
      CancelDataSetUpdates({odsList()});
      dismissalDates_.clear();
    }
  }
  odsList()->SetVariable("position_filter", key);
  reread();
  showFreeRates(key);
  RefreshItemsState();
}

void TfrmpositionEditTree::reread() {
  fillFreeRates();
  ReopenDataSet(odsList());
}

void TfrmpositionEditTree::pickEmployee() {
  if (ViewOnly() || !odsList()->Active()) return;
  const int column = dbgMain()->currentIndex().column();
  if (column >= 0 && dbgMain()->Column(column).fieldName != "EMP_NAME") return;
  if (odsList()->IsEmpty()) odsList()->Append();
  EmployeeTreeModalToDataSet(odsList(), {"EMP_NAME", "EMPLOYEE_ID", "PASSPORT", "CLOCK_NUMBER"});
  RefreshItemsState();
}

bool TfrmpositionEditTree::HandleShortCut(const QKeyEvent& key) {
  // The key sent on to the editor comes back here as its shortcut question: the editor's.
  if (key.key() != Qt::Key_Delete || forwardingKey_) return false;
  QWidget* focused = QApplication::focusWidget();
  if (!focused || focused == dbgMain() || !dbgMain()->isAncestorOf(focused) ||
      !focused->isVisible())
    return false;
  forwardingKey_ = true;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, key.modifiers());
  QApplication::sendEvent(focused, &press);
  forwardingKey_ = false;
  return true;
}

void TfrmpositionEditTree::biDeletePositionClick() {
  ora::TOracleDataSetEx* list = odsList();
  if (ViewOnly() || !list->Active() || list->IsEmpty()) return;
  if (klarn::MessageDlg("Ви справді хочете звільнити співробітника з посади?", klarn::mtWarning,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  QDate date = QDate::currentDate();
  if (controls::AskDate("Вибір дати", "Дата звільнення з посади:", date) == klarn::mrCancel) return;
  try {
    checkNotFuture(date, "звільнення з посади");
  } catch (const ora::EAbort&) {
    return;
  }
  const QString key = list->FieldByName("EMP_POSITION_ID")->AsString();
  if (list->state() == ora::TOracleDataSet::dsInsert || !read_.contains(key)) {
    // A row not yet saved is simply dropped.
    list->Cancel();
    if (list->FieldByName("EMP_POSITION_ID")->AsString() == key) list->Delete();
  } else {
    if (list->state() != ora::TOracleDataSet::dsBrowse) list->Cancel();
    dismissalDates_.insert(key, date);
    list->Delete();
  }
  showFreeRates(0);
  RefreshItemsState();
}

void TfrmpositionEditTree::writeEndedAssignment() {
  ora::TOracleDataSetEx* list = odsList();
  const QString key = list->FieldByName("EMP_POSITION_ID")->OldValue().toString();
  ora::TOracleQuery* query = oqryUpdDelEmpPosition_;
  query->SetVariable("emp_position_id", key);
  query->SetVariable("employee_id", list->FieldByName("EMPLOYEE_ID")->OldValue());
  query->SetVariable("position_id", list->FieldByName("POSITION_ID")->OldValue());
  query->SetVariable("quantity", list->FieldByName("QUANTITY")->OldValue());
  query->SetVariable("actual_from", list->FieldByName("ACTUAL_FROM")->OldValue());
  query->SetVariable("actual_to", dismissalDates_.value(key));
  query->SetVariable("row_version", list->FieldByName("ROW_VERSION")->OldValue());
  query->Execute();
}

bool TfrmpositionEditTree::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  if (!PostIfEditing(list, dbgMain())) return false;
  ora::TOracleSession* session = dmMain->ossnMain;
  auto* preference = qobject_cast<shell::TPreferenceTavn*>(GetPreference());
  bool saved = false;
  bool reread = true;
  try {
    ApplyDataSetUpdates({list}, false, false);
    const int directors =
        OraQueryGetValue("select pck_setting.check_unique_director() cnt from dual", {"CNT"},
                         session)
            .toInt();
    if (directors == 1) {
      session->ExecSQL("begin pck_employee.is_valid_emp_position(); end;");
      session->Commit();
      list->SetModified(false);
      dismissalDates_.clear();
      saved = true;
    } else {
      // The save is undone before the message waits for the user, so that the assignments
      // and staffing rows it locked are not held meanwhile (another administrator's save
      // would wait for them); the changes stay in the window for the user to correct.
      session->Rollback();
      reread = false;
      if (directors == 0) {
        klarn::MessageDlg("Посада директора має бути закріплена хоча б за однією людиною. \r\n"
                          "Зараз у вас нема жодного директора!",
                          klarn::mtError, {klarn::mbOK});
      } else {
        klarn::MessageDlg(QString("Посада директора має бути закріплена лише за однією людиною. "
                                  "\r\nЗараз у вас є %1 директори - слід негайно виправити!")
                              .arg(directors),
                          klarn::mtError, {klarn::mbOK});
      }
    }
    if (preference) preference->RefreshSchoolDirector();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (session->InTransaction()) session->Rollback();
    if (preference) preference->RefreshSchoolDirector();
    if (ShowSuspectedError(e, {"CH_HISTEMPPOS_FROM_MORE_TO", "ErrorActualSysdate"})) {
      CancelDataSetUpdates({list});
      dismissalDates_.clear();
    } else if (ShowSuspectedError(e, {"cnstErrorSamePosition", "cnstErrorPositionPayRate"})) {
      reread = false;
    } else {
      ShowSaveError(e);
      reread = false;
    }
  }
  if (reread) this->reread();
  showFreeRates(0);
  RefreshItemsState();
  return saved;
}

// "Поновити дані": unsaved changes are asked about before the list is read anew, which would
// lose them.
void TfrmpositionEditTree::biRefreshClick() {
  ora::TOracleDataSetEx* list = odsList();
  if (list->Active() && list->state() != ora::TOracleDataSet::dsBrowse &&
      !PostIfEditing(list, dbgMain()))
    return;
  if (!ViewOnly() && list->Active() && (list->IsModified() || list->UpdatesPending())) {
    if (klarn::MessageDlg("Зберегти зміни?", klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
        klarn::mrYes) {
      if (!isSaveChanges()) return;
    } else {
      CancelDataSetUpdates({list});
      dismissalDates_.clear();
    }
  }
  biRefreshTreeClick();
  if (list->Active()) reread();
  showFreeRates(0);
  RefreshItemsState();
}

void TfrmpositionEditTree::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSave) return;
  const ora::TOracleDataSetEx* list = odsList();
  const bool empty = !list->Active() || list->IsEmpty();
  biSave->setEnabled(!ViewOnly() && list->Active() &&
                     (list->IsModified() || list->Modified() || list->UpdatesPending()));
  biDeletePosition->setEnabled(!ViewOnly() && !empty);
  biAddPosition->setEnabled(!ViewOnly() && list->Active());
}

TfrmpositionEditTree* PositionEditTreeExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) return nullptr;
  if (ShowOpenedForm("PositionEdit")) return nullptr;
  auto* form = forms::CreateForm<TfrmpositionEditTree>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace staff
