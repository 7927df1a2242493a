#include "fTestResult.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTreeWidgetItem>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleSession.h"
#include "dmImagesShared.h"
#include "uGridErrors.h"
#include "uRealizeMainFormInterfaces.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fPupilTree.h"
#include "isFilterNode.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace pupils {

namespace {

// The states in which a pupil studies and gets marks.
constexpr const char* kStudyingStates = "1, 6, 7, 8, 14, 15";

bool isStudying(int state) {
  return state == 1 || state == 6 || state == 7 || state == 8 || state == 14 || state == 15;
}

// The tree: one row per pupil and discipline of his plan (his own, else his class's), the
// pupil placed by his latest state record, also one dated later than today; a pupil without a
// class is under the class '-1'. The state is one descent of the state key's index per pupil.
const char kTreeSQL[] =
    "select * from (select coalesce(p.department_id, '-1') department_id, p.school_id, "
    "spd.discipline_id, d.study_year_id, ds.district_id, p.pupil_id, "
    "coalesce(d.parallel_id, -1) parallel_id "
    "from pupil p "
    "left join department d on d.department_id = p.department_id "
    "join study_plan_discipline spd "
    "on spd.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id) "
    "join dict_school ds on ds.school_id = p.school_id "
    "join lateral (select h.pupil_state_id from hist_pupil_state h "
    "where h.pupil_id = p.pupil_id order by h.actual_from desc limit 1) hps on true "
    "where (d.study_year_id >= coalesce(:STUDY_YEAR_FILTER, 0) or d.study_year_id is null) "
    "and hps.pupil_state_id in (1, 6, 7, 8, 14, 15)) tres";

// The list: the same rows with the names and the marks, the pupil judged by the state in force
// now. A pupil's marks of one plan discipline are read from the key's index at once (one
// descent), not by one subquery per kind.
const char kListSQL[] =
    "select * from (select coalesce(p.department_id, '-1') department_id, "
    "coalesce(d.department_name, 'без класу') department_name, p.school_id, dd.discipline_id, "
    "dd.discipline_name, spd.study_plan_discipline_id, d.study_year_id, ds.district_id, "
    "p.pupil_id, coalesce(d.parallel_id, -1) parallel_id, "
    "concat_ws(' ', p.last_name, p.first_name, p.middle_name) pib, hps.pupil_state_id, "
    "dps.pupil_state_name, m.i_halfyear, m.ii_halfyear, m.yearrate, m.statetest, m.practice, "
    "m.total_optional, dd.rowid "
    "from pupil p "
    "left join department d on d.department_id = p.department_id "
    "join study_plan_discipline spd "
    "on spd.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id) "
    "join dict_discipline dd on dd.discipline_id = spd.discipline_id "
    "join dict_school ds on ds.school_id = p.school_id "
    "join lateral (select h.pupil_state_id from hist_pupil_state h "
    "where h.pupil_id = p.pupil_id and h.actual_from <= localtimestamp "
    "order by h.actual_from desc limit 1) hps on true "
    "join dict_pupil_state dps on dps.pupil_state_id = hps.pupil_state_id "
    "left join lateral (select "
    "max(tr.test_rate_id) filter (where tr.test_result_type_id = 1) i_halfyear, "
    "max(tr.test_rate_id) filter (where tr.test_result_type_id = 2) ii_halfyear, "
    "max(tr.test_rate_id) filter (where tr.test_result_type_id = 3) yearrate, "
    "max(tr.test_rate_id) filter (where tr.test_result_type_id = 4) statetest, "
    "max(tr.test_rate_id) filter (where tr.test_result_type_id = 5) practice, "
    "max(tr.test_rate_id) filter (where tr.test_result_type_id = 6) total_optional "
    "from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id) m on true "
    "where (d.study_year_id >= coalesce(:study_year_filter, 0) or d.study_year_id is null) "
    "and hps.pupil_state_id in (1, 6, 7, 8, 14, 15)) tres";

const char kInsertSQL[] =
    "begin pck_test_result.test_result_insert(:pupil_id, :study_plan_discipline_id, "
    ":test_result_type_id, :test_rate_id); end;";
// The mark the window read goes with a change, so that the server refuses to overwrite what
// another user saved meanwhile.
const char kUpdateSQL[] =
    "begin pck_test_result.test_result_update(:pupil_id, :study_plan_discipline_id, "
    ":test_result_type_id, :test_rate_id, :old_test_rate_id); end;";
const char kDeleteSQL[] =
    "begin pck_test_result.test_result_delete(:pupil_id, :study_plan_discipline_id, "
    ":test_result_type_id, :old_test_rate_id); end;";

// The mark fields with their kinds of result.
struct MarkField {
  const char* field;
  int type;
};
constexpr MarkField kMarks[] = {{"I_HALFYEAR", 1}, {"II_HALFYEAR", 2}, {"YEARRATE", 3},
                                {"STATETEST", 4},  {"PRACTICE", 5},    {"TOTAL_OPTIONAL", 6}};

bool isMarkField(const QString& field) {
  for (const MarkField& mark : kMarks)
    if (field.compare(QLatin1String(mark.field), Qt::CaseInsensitive) == 0) return true;
  return false;
}

const char kNoRightMessage[] =
    "Оцінки учнів можуть переглядати лише користувачі з правом \"Облік учнів\". "
    "Зверніться до адміністратора програми.";

} // namespace

TTestResultWindows& TestResultWindows() {
  static TTestResultWindows windows;
  return windows;
}

TfrmTestResult::TfrmTestResult(QWidget* parent) : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmTestResult");
  setWindowTitle("Успішність учнів ");
  setToolTip("Успішність");
  HelpContext = 9;
  setMinimumSize(630, 360);
  FormKey = "6NYYRYYMYI37";
  // Only some nodes list marks, and the list's columns follow the node: its read waits for
  // the opening.
  ReadListAhead = false;
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;

  ftFilterTree()->SetTreeID(600);
  ftFilterTree()->SQLBaseTableAlias = "tres";
  ftFilterTree()->SetSQL({kTreeSQL});
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", QVariant());

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->DeclareVariable("study_year_filter", ora::VarType::Integer);
  list->SetVariable("order_by",
                    QVariant::fromValue(ora::SqlFragment{"order by pib, discipline_name"}));
  list->CachedUpdates = true;
  list->QueryAllRecords = true;
  list->AllowOperations = ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpUpdate);
  list->BeforeEdit = [this](ora::TOracleDataSet*) { guardEdit(); };
  list->BeforeInsert = [](ora::TOracleDataSet*) { throw ora::EAbort(); };
  list->AfterOpen = [this](ora::TOracleDataSet* ds) {
    for (const char* name : {"DEPARTMENT_NAME", "DISCIPLINE_NAME", "PIB", "PUPIL_STATE_NAME"})
      ds->FieldByName(name)->ReadOnly = true;
    odsListAfterOpen();
  };
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  list->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied, QString&) {
    if (action != 'U') return;
    applyMarks();
    applied = true;
  };
  list->OnIsModifiedChange = [this](ora::TOracleDataSetEx*) { RefreshItemsState(); };
  // A mark chosen in a row counts before the row is posted.
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
  connect(list, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });

  auto query = [this, session](const char* name, const char* sql, bool withNew, bool withOld) {
    auto* created = new ora::TOracleQuery(session, this);
    created->setObjectName(QString::fromLatin1(name));
    created->SQL = QStringList{QString::fromUtf8(sql)};
    created->DeclareVariable("pupil_id", ora::VarType::String);
    created->DeclareVariable("study_plan_discipline_id", ora::VarType::String);
    created->DeclareVariable("test_result_type_id", ora::VarType::Integer);
    if (withNew) created->DeclareVariable("test_rate_id", ora::VarType::Integer);
    if (withOld) created->DeclareVariable("old_test_rate_id", ora::VarType::Integer);
    return created;
  };
  oqryRateInsert_ = query("oqryRateInsert", kInsertSQL, true, false);
  oqryRateUpdate_ = query("oqryRateUpdate", kUpdateSQL, true, true);
  oqryRateDelete_ = query("oqryRateDelete", kDeleteSQL, false, true);

  // The marks: the dictionary's short names, and "Відсутня" for 0 where the dictionary has no 0.
  QStringList rateNames, rateIds;
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection())
    SplitIntIDList(rateNames, rateIds, dictionaries->GetDictionary("TEST_RATE"));
  if (!rateIds.contains("0")) {
    rateIds << "0";
    rateNames << "Відсутня";
  }
  auto mark = [&](const char* field, const char* title) {
    return grids::TColumn(QString::fromLatin1(field))
        .Title(QString::fromUtf8(title))
        .Width(46)
        .Keys(rateIds, rateNames);
  };
  dbgMain()->setObjectName("dbgMain");
  dbgMain()->SetMultiSelect(false);
  dbgMain()->SetUseMultiTitle(true);
  dbgMain()->SetTitleLines(2);
  dbgMain()->SetColumns({grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(220).ReadOnly(),
                         mark("I_HALFYEAR", "Бали|За семестр|І"),
                         mark("II_HALFYEAR", "Бали|За семестр|ІІ"),
                         mark("YEARRATE", "Бали|Річні"),
                         mark("PRACTICE", "Бали|Практика/екскурсії"),
                         mark("STATETEST", "Бали|ДПА"),
                         mark("TOTAL_OPTIONAL", "Бали|Підсумкові").Hidden()});
  dbgMain()->SetFooterRowCount(1);
  // A double click on the pupil's name opens his report card; on a mark it edits the mark, as
  // it does in every grid.
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh* grid) {
    const int column = grid->currentIndex().column();
    if (column < 0) return;
    if (grid->Column(column).fieldName == "PIB")
      biReportCardEditClick();
    else if (!ViewOnly() && isMarkField(grid->Column(column).fieldName))
      static_cast<QAbstractItemView*>(grid)->edit(grid->currentIndex());
  };

  auto item = [this](const char* name, const char* caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption),
                                       image, bicContainer());
    created->setEnabled(false);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    bicContainer()->Add(created);
    addAction(created);
    return created;
  };
  biSaveTestResult_ = item("biSaveTestResult", "Зберегти успішність", forms::kImageSave);
  biSaveTestResult_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biReportCardEdit_ = item("biReportCardEdit", "Переглянути табель учня", -1);
  biReportCardEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  biImportMarks_ = item("biImportMarks", "Імпортувати оцінки з історії учня в табель", -1);
  connect(biSaveTestResult_, &QAction::triggered, this, [this] {
    grids::RunShowingErrors(this, [this] { isSaveChanges(); });
  });
  connect(biReportCardEdit_, &QAction::triggered, this, [this] { biReportCardEditClick(); });
  connect(biImportMarks_, &QAction::triggered, this, [this] { biImportMarksClick(); });
}

// A cell still open when the window goes gives its text to the list as the grid is destroyed,
// after this window's own members: the handlers must not run then.
TfrmTestResult::~TfrmTestResult() {
  odsList()->BeforeEdit = nullptr;
  odsList()->BeforeInsert = nullptr;
  odsList()->AfterOpen = nullptr;
  odsList()->AfterScroll = nullptr;
  odsList()->OnApplyRecord = nullptr;
  odsList()->OnIsModifiedChange = nullptr;
}

void TfrmTestResult::FormCreate() {
  // The template switches to tree 601 and view-only mode outside a school.
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  InstanceKey = "TestResult";
  SetObjectName("Успішність");
  SetBaseCaption("Успішність учнів ");
  SetButtonsKind(11);
  viewOnlyAtCreate_ = ViewOnly();
  QVariant filter;
  if (const prefs::TPreference* preference = GetPreference()) {
    try {
      const int year = preference->GetIntParamByNam("STUDY_YEAR_FILTER");
      if (year > 0) filter = year;
    } catch (const ora::Exception&) {
      // No filter set: every year.
    }
  }
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", filter);
  odsList()->SetVariable("study_year_filter", filter);
}

void TfrmTestResult::SetViewOnly(bool value) {
  shell::TfrmTemplateTreeGridDatasetTavn::SetViewOnly(value);
  odsList()->AllowOperations =
      value ? ora::TOracleDataSetEx::Operations()
            : ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpUpdate);
  dbgMain()->SetEditing(!value);
  RefreshItemsState();
}

void TfrmTestResult::FormClose() {
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  shell::TfrmTemplateTreeGridDatasetTavn::FormClose();
  ftFilterTree()->SetActive(false);
  CancelDataSetUpdates({odsList()});
  odsList()->Close();
}

bool TfrmTestResult::CloseQueryNo() {
  if (odsList()->Active() && odsList()->state() != ora::TOracleDataSet::dsBrowse)
    odsList()->Cancel();
  CancelDataSetUpdates({odsList()});
  return shell::TfrmTemplateTreeGridDatasetTavn::CloseQueryNo();
}

void TfrmTestResult::ActivateTree() {
  ftFilterTree()->SetActive(true);
  if (ftFilterTree()->Active()) RestoreTreePosition(ftFilterTree());
  RefreshItemsState();
}

// ---- nodes -------------------------------------------------------------------------------------

bool TfrmTestResult::IsListNode(QTreeWidgetItem* node) const {
  if (!node) return false;
  return !ftFilterTree()->GetParentNodeValue(node, "DISCIPLINE_ID").isEmpty() ||
         !ftFilterTree()->GetParentNodeValue(node, "PUPIL_ID").isEmpty();
}

bool TfrmTestResult::IsDisciplineNode(QTreeWidgetItem* node) const {
  return node && !ftFilterTree()->GetParentNodeValue(node, "DISCIPLINE_ID").isEmpty();
}

void TfrmTestResult::ftFilterTreeChange(QTreeWidgetItem* node) {
  // The list still shows the node being left: its marks are saved or kept before another
  // node's rows replace them.
  if (odsList()->Active()) grids::RunShowingErrors(this, [this] { AskSaveMarks(); });
  const bool listNode = IsListNode(node);
  dbgMain()->setEnabled(listNode);
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  SetGridReadOnlyColors(dbgMain(), !listNode);
  RefreshItemsState();
}

// The template opens the list (OpenList) and refreshes the items once it has.
void TfrmTestResult::tmrRefreshTimer() {
  shell::TfrmTemplateTreeGridDatasetTavn::tmrRefreshTimer();
}

// Only a list node reads rows; any other node leaves the list closed.
void TfrmTestResult::OpenList() {
  // Changes the user chose not to save go with the rows of the node he left.
  odsList()->SetModified(false);
  QTreeWidgetItem* node = ftFilterTree()->Selected();
  if (!IsListNode(node)) {
    odsList()->Close();
    disciplineList_ = false;
    RefreshItemsState();
    return;
  }
  disciplineList_ = IsDisciplineNode(node);
  showFirstColumn(disciplineList_);
  try {
    shell::TfrmTemplateTreeGridDatasetTavn::OpenList();
  } catch (const ora::EOracleError& e) {
    // The server keeps minors' marks from users without the pupils' right.
    if (e.ErrorCode() != 1031) throw;
    odsList()->Close();
    klarn::MessageDlg(kNoRightMessage, klarn::mtError, {klarn::mbOK});
  }
}

void TfrmTestResult::RefreshTree(tree::TisTree* tree) {
  if (tree == ftFilterTree() && odsList()->Active()) AskSaveMarks();
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  // The template reopens the list only when the node changed: the marks are read anew.
  if (odsList()->Active() && IsListNode(ftFilterTree()->Selected())) {
    CancelDataSetUpdates({odsList()});
    ReopenDataSet(odsList());
  }
  RefreshItemsState();
}

void TfrmTestResult::showFirstColumn(bool pupils) {
  ora::GridColumn& column = dbgMain()->Column(0);
  const QString field = pupils ? QStringLiteral("PIB") : QStringLiteral("DISCIPLINE_NAME");
  if (column.fieldName == field) return;
  // The column keeps its width across the switch.
  column.fieldName = field;
  column.title = pupils ? QStringLiteral("П.І.Б.") : QStringLiteral("Дисципліна");
  column.readOnly = true;
  dbgMain()->ColumnsChanged();
}

// ---- editing -----------------------------------------------------------------------------------

bool TfrmTestResult::listEmpty() const { return !odsList()->Active() || odsList()->IsEmpty(); }

QString TfrmTestResult::currentValue(const QString& field) const {
  if (listEmpty()) return {};
  return odsList()->FieldByName(field)->AsString();
}

void TfrmTestResult::guardEdit() {
  const int state = int(odsList()->FieldByName("PUPIL_STATE_ID")->AsInteger());
  if (isStudying(state)) return;
  klarn::MessageDlg(
      QString("Не можна змінювати оцінки учню в стані [%1].\r\nЩоб у списку учнів "
              "відображались лише учні, яких можна редагувати,\r\nвключіть кнопку-фільтр "
              "\"Лише учні, яких можна редагувати\".")
          .arg(odsList()->FieldByName("PUPIL_STATE_NAME")->AsString()),
      klarn::mtError, {klarn::mbOK});
  RefreshItemsState();
  throw ora::EAbort();
}

void TfrmTestResult::applyMarks() {
  ora::TOracleDataSetEx* list = odsList();
  const QString pupilId = list->FieldByName("PUPIL_ID")->AsString();
  const QString disciplineId = list->FieldByName("STUDY_PLAN_DISCIPLINE_ID")->AsString();
  for (const MarkField& mark : kMarks) {
    const ora::TField* field = list->FieldByName(QString::fromLatin1(mark.field));
    const QVariant before = field->OldValue();
    const QVariant after = field->Value();
    if (before.isNull() && after.isNull()) continue;
    if (!before.isNull() && !after.isNull() && before.toInt() == after.toInt()) continue;
    ora::TOracleQuery* query = before.isNull()  ? oqryRateInsert_
                               : after.isNull() ? oqryRateDelete_
                                                : oqryRateUpdate_;
    query->SetVariable("pupil_id", pupilId);
    query->SetVariable("study_plan_discipline_id", disciplineId);
    query->SetVariable("test_result_type_id", mark.type);
    if (query != oqryRateDelete_) query->SetVariable("test_rate_id", after.toInt());
    if (query != oqryRateInsert_) query->SetVariable("old_test_rate_id", before.toInt());
    query->Execute();
  }
}

bool TfrmTestResult::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
  if (!list->IsModified() && !list->UpdatesPending()) return true;
  try {
    ApplyDataSetUpdates({list}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The changes stay cached for another try.
    if (ShowSuspectedError(e, {"cnstErrorBadState", "cnstErrVOURate"})) {
      RefreshItemsState();
      return false;
    }
    RefreshItemsState();
    throw;
  }
  RefreshItemsState();
  return true;
}

void TfrmTestResult::AskSaveMarks() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return;
  if (list->state() != ora::TOracleDataSet::dsBrowse && list->Modified()) list->Post();
  if (!list->IsModified()) return;
  const QString question =
      disciplineList_
          ? QString("Зберегти зміни успішності в класі [%1] по дисципліні [%2]?")
                .arg(currentValue("DEPARTMENT_NAME"), currentValue("DISCIPLINE_NAME"))
          : QString("Зберегти зміни успішності учня [%1]?").arg(currentValue("PIB"));
  if (klarn::MessageDlg(question, klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
      klarn::mrYes)
    isSaveChanges();
}

bool TfrmTestResult::markColumnCurrent() const {
  const int column = dbgMain()->currentIndex().column();
  return column > 0 && isMarkField(dbgMain()->Column(column).fieldName);
}

void TfrmTestResult::clearCurrentMark() {
  ora::TOracleDataSetEx* list = odsList();
  const int column = dbgMain()->currentIndex().column();
  if (list->state() == ora::TOracleDataSet::dsBrowse) list->Edit();
  list->FieldByName(dbgMain()->Column(column).fieldName)->Clear();
  list->Post();
}

bool TfrmTestResult::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (grid == dbgMain() && key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
    ftFilterTree()->setFocus();
    return true;
  }
  if (grid != dbgMain() || listEmpty() || ViewOnly() || !markColumnCurrent())
    return shell::TfrmTemplateTreeGridDatasetTavn::dbgMainKeyDown(grid, key);
  ora::TOracleDataSetEx* list = odsList();
  switch (key->key()) {
    case Qt::Key_Backspace:
      if (list->state() != ora::TOracleDataSet::dsEdit) break;
      clearCurrentMark();
      return true;
    case Qt::Key_Delete:
      clearCurrentMark();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (modifiers != Qt::NoModifier) break;
      if (list->state() != ora::TOracleDataSet::dsBrowse) list->Post();
      return true;
    default:
      break;
  }
  return shell::TfrmTemplateTreeGridDatasetTavn::dbgMainKeyDown(grid, key);
}

// ---- items -------------------------------------------------------------------------------------

void TfrmTestResult::biReportCardEditClick() {
  if (listEmpty() || !PupilWindows().ReportCard) return;
  AskSaveMarks();
  PupilWindows().ReportCard(currentValue("PUPIL_ID"));
}

void TfrmTestResult::biImportMarksClick() {
  if (listEmpty() || ViewOnly() || !TestResultWindows().ImportMarks) return;
  // The marks window is not read anew after the wizard: "Поновити дані" shows what it wrote.
  TestResultWindows().ImportMarks(currentValue("PUPIL_ID"), currentValue("PIB"));
}

void TfrmTestResult::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSaveTestResult_) return;
  const ora::TOracleDataSetEx* list = odsList();
  const bool empty = listEmpty();
  biRefreshFooterWithCount()->setEnabled(biRefreshFooterWithCount()->isEnabled() &&
                                         list->Active() && dbgMain()->isEnabled());
  biSaveTestResult_->setEnabled(!ViewOnly() && list->Active() &&
                                (list->IsModified() || list->Modified()));
  biReportCardEdit_->setVisible(bool(PupilWindows().ReportCard));
  biReportCardEdit_->setEnabled(PupilWindows().ReportCard && disciplineList_ && !empty);
  biImportMarks_->setVisible(bool(TestResultWindows().ImportMarks));
  biImportMarks_->setEnabled(TestResultWindows().ImportMarks && disciplineList_ && !empty &&
                             !ViewOnly());
}

// ---- opener ------------------------------------------------------------------------------------

TfrmTestResult* TestResultExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  // The window reads the pupils' states and marks, which the server keeps from users without
  // the pupils' right ("Облік учнів" or administration): such a user gets the window's own
  // message instead of the server's refusal.
  if (OraQueryGetValue("select case when has_table_privilege('tavn.hist_pupil_state', 'select') "
                       "and has_table_privilege('tavn.test_result', 'select') then 1 else 0 "
                       "end as readable from dual",
                       {"READABLE"}, dmMain->ossnMain)
          .toInt() != 1) {
    klarn::MessageDlg(kNoRightMessage, klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmTestResult>();
  try {
    forms::LoadItemIcon(form, item);
    form->SetFormStyle(forms::fsMDIChild);
    form->ActivateTree();
    form->tmrRefreshTimer();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

} // namespace pupils
