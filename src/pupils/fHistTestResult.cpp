#include "fHistTestResult.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTreeWidget>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "isFilterNode.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uOraExceptions.h"
#include "uToolbar.h"
#include "uUnsavedChanges.h"

namespace pupils {

namespace {

// The class of a pupil in a study year comes from the server (the newest card version whose
// class lies in that year): the versions themselves are minors' personal data.
const char kTreeSQL[] =
    "select * from (select distinct htr.pupil_id, ds.district_id, ds.school_id, "
    "htr.study_year_id, coalesce(pup_dep.parallel_id, -1) as parallel_id, "
    "coalesce(pup_dep.department_id, '-1') as department_id, htr.discipline_id "
    "from hist_test_result htr "
    "join pupil p on p.pupil_id = htr.pupil_id "
    "join dict_school ds on ds.school_id = p.school_id "
    "left join pck_test_result.pupil_year_class() pup_dep "
    "on pup_dep.pupil_id = htr.pupil_id and pup_dep.study_year_id = htr.study_year_id "
    "where htr.study_year_id >= coalesce(cast(:study_year_filter as integer), 0)) h";

// One row per pupil, study year and discipline; the row locator is made of the three keys.
const char kListSQL[] =
    "select h.* from (select htr.pupil_id, htr.study_year_id, htr.discipline_id, "
    "ds.district_id, ds.school_id, dd.discipline_name, "
    "coalesce(pup_dep.parallel_id, -1) as parallel_id, "
    "coalesce(pup_dep.department_id, '-1') as department_id, "
    "concat_ws(' ', p.last_name, p.first_name, p.middle_name) as pib, "
    "max(case when htr.test_result_type_id = 1 then htr.test_rate_id end) as i_halfyear, "
    "max(case when htr.test_result_type_id = 2 then htr.test_rate_id end) as ii_halfyear, "
    "max(case when htr.test_result_type_id = 3 then htr.test_rate_id end) as year, "
    "max(case when htr.test_result_type_id = 4 then htr.test_rate_id end) as test, "
    "max(case when htr.test_result_type_id = 5 then htr.test_rate_id end) as practice, "
    "max(case when htr.test_result_type_id = 6 then htr.test_rate_id end) as total_optional, "
    "concat_ws(':', htr.pupil_id, htr.study_year_id, htr.discipline_id) as rowid "
    "from hist_test_result htr "
    "join pupil p on p.pupil_id = htr.pupil_id "
    "join dict_school ds on ds.school_id = p.school_id "
    "join dict_discipline dd on dd.discipline_id = htr.discipline_id "
    "left join pck_test_result.pupil_year_class() pup_dep "
    "on pup_dep.pupil_id = htr.pupil_id and pup_dep.study_year_id = htr.study_year_id "
    "group by htr.pupil_id, htr.study_year_id, htr.discipline_id, ds.district_id, ds.school_id, "
    "dd.discipline_name, p.last_name, p.first_name, p.middle_name, pup_dep.parallel_id, "
    "pup_dep.department_id) h";

const char kDeleteSQL[] =
    "begin pck_test_result.htr_delete_by_4arguments(:pupil_id, :discipline_id, "
    ":test_result_type_id, :study_year_id); end;";

const char kOnlyDelete[] = "З історії успішності оцінки дозволено лише видаляти!";
const char kWarning[] =
    "З історії успішності оцінки дозволено лише видаляти!\r\nПри видаленні всіх оцінок учня по "
    "дисципліні - таку дисципліну буде видалено з історіі учня.\r\nПри видаленні всіх дисциплін "
    "учня за рік - цього учня буде видалено з історіі успішності цього року!";

struct MarkField {
  const char* field;
  int type;
  const char* title;
};

// In the order the marks of a row are written (the type comes from the field).
const MarkField kMarkFields[] = {
    {"I_HALFYEAR", 1, "Бали|За семестр|І"}, {"II_HALFYEAR", 2, "Бали|За семестр|ІІ"},
    {"YEAR", 3, "Бали|Річні"},              {"TEST", 4, "Бали|ДПА"},
    {"PRACTICE", 5, "Бали|Практика/екскурсії"}, {"TOTAL_OPTIONAL", 6, "Бали|Підсумкові"}};

const MarkField& markField(const char* name) {
  for (const MarkField& mark : kMarkFields)
    if (qstrcmp(mark.field, name) == 0) return mark;
  return kMarkFields[0];
}

bool sessionOpen() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сесію не відкритo!", klarn::mtError, {klarn::mbOK});
  return false;
}

bool editing(const ora::TOracleDataSet* ds) {
  return ds->state() == ora::TOracleDataSet::dsEdit || ds->state() == ora::TOracleDataSet::dsInsert;
}

} // namespace

TfrmHistTestResult::TfrmHistTestResult(QWidget* parent)
    : shell::TfrmTemplateTreeGridDatasetTavn(parent) {
  setObjectName("frmHistTestResult");
  setWindowTitle("Історія успішності");
  setToolTip("Історія успішності");
  setMinimumSize(400, 300);
  // Every node reads its whole list: the rows of a node are one class's or one pupil's.
  FullFetchLevel = -1;
  ftFilterTree()->SetTreeID(1800);
  ftFilterTree()->SQLBaseTableAlias = "h";
  ftFilterTree()->SetSQL({kTreeSQL});

  ora::TOracleDataSetEx* list = odsList();
  list->SQL = {kListSQL, ":filter_str", ":order_by"};
  list->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by discipline_name"}));
  list->CachedUpdates = true;
  list->CommitOnPost = false;
  list->QueryAllRecords = true;
  list->AllowOperations = ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpUpdate);
  list->BeforeInsert = [](ora::TOracleDataSet*) { throw ora::EAbort(); };
  list->BeforeEdit = [this](ora::TOracleDataSet*) {
    if (warned_) return;
    if (klarn::MessageDlg(kWarning, klarn::mtWarning, {klarn::mbOK, klarn::mbCancel}) !=
        klarn::mrOk)
      throw ora::EAbort();
    warned_ = true;
  };
  list->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied, QString&) {
    if (action == 'U') applyRow(ds);
    applied = true;
  };
  list->AfterScroll = [this](ora::TOracleDataSet*) { RefreshItemsState(); };
  connect(list, &ora::TOracleDataSetEx::IsModifiedChange, this, [this] { RefreshItemsState(); });
  // A mark entered in a row counts before the row is posted.
  connect(list, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
  connect(list, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });

  oqryRateDelete_ = new ora::TOracleQuery(nullptr, this);
  oqryRateDelete_->setObjectName("oqryRateDelete");
  oqryRateDelete_->SQL = QStringList{kDeleteSQL};
  oqryRateDelete_->DeclareVariable("pupil_id", ora::VarType::String);
  oqryRateDelete_->DeclareVariable("discipline_id", ora::VarType::Integer);
  oqryRateDelete_->DeclareVariable("test_result_type_id", ora::VarType::Integer);
  oqryRateDelete_->DeclareVariable("study_year_id", ora::VarType::Integer);

  grids::TDBGridComboEh* grid = dbgMain();
  QList<ora::GridColumn> columns{
      grids::TColumn("DISCIPLINE_NAME").Title("Дисципліна").Width(220).ReadOnly()};
  for (const char* name : {"I_HALFYEAR", "II_HALFYEAR", "YEAR", "PRACTICE", "TEST"})
    columns << grids::TColumn(name).Title(markField(name).title).Width(60);
  columns << grids::TColumn("TOTAL_OPTIONAL").Title(markField("TOTAL_OPTIONAL").title).Width(60).Hidden();
  grid->SetColumns(columns);
  grid->SetMultiSelect(false);
  grid->AllowInsert = false;
  grid->AllowAppend = false;
  grid->SetFooterRowCount(1);
  grid->SetTitleLines(2);
  grid->SetUseMultiTitle(true);
  grid->OnUpdateData = [this](grids::TDBGridComboEh* g, int column, const QString&,
                              QVariant& value, bool&) {
    const ora::TField* field = g->ColumnField(column);
    if (!field || !isMarkField(field->FieldName)) return;
    if (value.isNull() || value.toString().trimmed().isEmpty()) return;
    klarn::MessageDlg(kOnlyDelete, klarn::mtWarning, {klarn::mbOK});
    throw ora::EAbort();
  };

  biSaveTestResult_ =
      new forms::TTBItem("biSaveTestResult", "Зберегти успішність", -1, bicContainer());
  biSaveTestResult_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  biSaveTestResult_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSaveTestResult_->setEnabled(false);
  addAction(biSaveTestResult_);
  bicContainer()->Add(biSaveTestResult_);
  connect(biSaveTestResult_, &QAction::triggered, this,
          [this] { grids::RunShowingErrors(this, [this] { isSaveChanges(); }); });

  // The cell's list is a widget of its own: its keys are watched from the moment it has the
  // focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && now != dbgMain() && dbgMain()->isAncestorOf(now) && qobject_cast<QComboBox*>(now))
      now->installEventFilter(this);
  });
  connect(ftFilterTree(), &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            currentNodeChanged(current, previous);
          });
}

TfrmHistTestResult::~TfrmHistTestResult() {
  // The template's members outlive this window's: nothing of theirs may call back into it
  // while they go (a cell still open, the list closed, the focus moving).
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(odsList(), nullptr, this, nullptr);
  disconnect(ftFilterTree(), nullptr, this, nullptr);
  odsList()->BeforeInsert = nullptr;
  odsList()->BeforeEdit = nullptr;
  odsList()->OnApplyRecord = nullptr;
  odsList()->AfterScroll = nullptr;
  dbgMain()->OnUpdateData = nullptr;
  // The grid's model goes before the list it shows.
  dbgMain()->SetDataSet(nullptr);
}

void TfrmHistTestResult::FormCreate() {
  shell::TfrmTemplateTreeGridDatasetTavn::FormCreate();
  SetBaseCaption("Історія успішності");
  warned_ = false;
  SetObjectName("Історія успішності");
  oqryRateDelete_->Session = dmMain ? dmMain->ossnMain : nullptr;
  prefs::TPreference* preference = GetPreference();
  QVariant yearFilter;
  if (preference) {
    try {
      yearFilter = preference->GetIntParamByNam("STUDY_YEAR_FILTER");
    } catch (const ora::Exception&) {
      // No year filter set: every year with history marks.
    }
  }
  isTreePipelineDOA()->SetVariable("STUDY_YEAR_FILTER", yearFilter.isNull() ? QVariant(QString())
                                                                           : yearFilter.toString());
  fillMarkColumns();
  if (!preference || !preference->IsAdministrator()) SetViewOnly(true);
  SetButtonsKind(11);
}

void TfrmHistTestResult::fillMarkColumns() {
  QStringList names, ids;
  if (dict::TDictVarCollection* dictionaries = GetDictVarCollection())
    ::SplitIntIDList(names, ids, dictionaries->GetDictionary("TEST_RATE"));
  if (!ids.contains(QStringLiteral("0"))) {
    ids << QStringLiteral("0");
    names << QStringLiteral("Відсутня");
  }
  grids::TDBGridComboEh* grid = dbgMain();
  for (const MarkField& mark : kMarkFields) {
    const int column = grid->FindColumn(mark.field);
    if (column < 0) continue;
    grid->Column(column).keyList = ids;
    grid->Column(column).pickList = names;
  }
  grid->ColumnsChanged();
}

bool TfrmHistTestResult::isMarkField(const QString& fieldName) const {
  for (const MarkField& mark : kMarkFields)
    if (fieldName.compare(QLatin1String(mark.field), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- the tree ------------------------------------------------------------------------------

bool TfrmHistTestResult::IsListNode(QTreeWidgetItem* node) const {
  if (!node) return true;
  return !ftFilterTree()->GetParentNodeValue(node, "DISCIPLINE_ID").isEmpty() ||
         !ftFilterTree()->GetParentNodeValue(node, "PUPIL_ID").isEmpty();
}

bool TfrmHistTestResult::IsDisciplineNode(QTreeWidgetItem* node) const {
  if (!node) return false;
  const tree::TisFilterNode* filter = tree::TisTree::GetFilterNode(node);
  return filter && !filter->IsTypeNode &&
         filter->NodeFieldID.compare("DISCIPLINE_ID", Qt::CaseInsensitive) == 0 &&
         !filter->FilterValue.isEmpty();
}

void TfrmHistTestResult::currentNodeChanged(QTreeWidgetItem*, QTreeWidgetItem* previous) {
  // The tree's own reload asked before it began (RefreshTree).
  if (reverting_ || RefreshingTree() || !previous) return;
  if (!HasUnsavedChanges(odsList())) return;
  if (AskSaveHistoryMarks()) return;
  // The save failed: back to the node whose rows hold the deletions, so that none is lost.
  reverting_ = true;
  ftFilterTree()->setCurrentItem(previous);
  reverting_ = false;
}

void TfrmHistTestResult::ftFilterTreeChange(QTreeWidgetItem* node) {
  shell::TfrmTemplateTreeGridDatasetTavn::ftFilterTreeChange(node);
  const bool list = IsListNode(node);
  dbgMain()->setEnabled(list);
  ::SetGridReadOnlyColors(dbgMain(), !list || ViewOnly());
  RefreshItemsState();
}

void TfrmHistTestResult::OpenList() {
  if (!IsListNode(ftFilterTree()->Selected())) return;
  shell::TfrmTemplateTreeGridDatasetTavn::OpenList();
}

void TfrmHistTestResult::tmrRefreshTimer() {
  shell::TfrmTemplateTreeGridDatasetTavn::tmrRefreshTimer();
  showColumnZero();
  dbgMain()->viewport()->update();
  RefreshItemsState();
}

void TfrmHistTestResult::showColumnZero() {
  grids::TDBGridComboEh* grid = dbgMain();
  const bool pupils = IsDisciplineNode(ftFilterTree()->Selected());
  const QString field = pupils ? QStringLiteral("PIB") : QStringLiteral("DISCIPLINE_NAME");
  ora::GridColumn& column = grid->Column(0);
  if (column.fieldName == field) return;
  const int width = grid->columnWidth(0);
  column.fieldName = field;
  column.title = pupils ? QStringLiteral("П.І.Б.") : QStringLiteral("Дисципліна");
  grid->ColumnsChanged();
  if (width > 0) grid->setColumnWidth(0, width);
}

void TfrmHistTestResult::RefreshTree(tree::TisTree* tree) {
  // A reload reads the list again: the deletions are asked about first, and one whose save
  // failed keeps the tree and the list as they are.
  if (tree == ftFilterTree() && !AskSaveHistoryMarks()) return;
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshTree(tree);
  if (tree == ftFilterTree() && !IsListNode(ftFilterTree()->Selected()) && odsList()->Active())
    odsList()->Close();
  showColumnZero();
}

// ---- saving -----------------------------------------------------------------------------------

bool TfrmHistTestResult::AskSaveHistoryMarks() {
  ora::TOracleDataSetEx* list = odsList();
  dbgMain()->CommitEditor();
  if (!HasUnsavedChanges(list)) return true;
  const QString pib =
      list->Active() && !list->IsEmpty() ? list->FieldByName("PIB")->AsString() : QString();
  const int answer = klarn::MessageDlg("Зберегти зміни в історії успішності учня [" + pib + "]?",
                                       klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo});
  if (answer == klarn::mrYes) {
    bool saved = false;
    grids::RunShowingErrors(this, [&] { saved = isSaveChanges(); });
    return saved;
  }
  if (list->Active() && editing(list)) list->Cancel();
  CancelDataSetUpdates({list}, true);
  RefreshItemsState();
  return true;
}

void TfrmHistTestResult::applyRow(ora::TOracleDataSet* ds) {
  for (const MarkField& mark : kMarkFields) {
    ora::TField* field = ds->FindField(mark.field);
    if (!field) continue;
    const QVariant old = field->OldValue();
    // Only a mark cleared is written; the window lets nothing else through.
    if (old.isNull() || old.toString().isEmpty() || !field->IsNull()) continue;
    oqryRateDelete_->SetVariable("pupil_id", ds->FieldByName("PUPIL_ID")->AsString());
    oqryRateDelete_->SetVariable("discipline_id", ds->FieldByName("DISCIPLINE_ID")->AsInteger());
    oqryRateDelete_->SetVariable("test_result_type_id", mark.type);
    oqryRateDelete_->SetVariable("study_year_id", ds->FieldByName("STUDY_YEAR_ID")->AsInteger());
    oqryRateDelete_->Execute();
  }
}

bool TfrmHistTestResult::isSaveChanges() {
  ora::TOracleDataSetEx* list = odsList();
  if (!list->Active()) return true;
  dbgMain()->CommitEditor();
  if (editing(list)) list->Post();
  try {
    ApplyDataSetUpdates({list}, true, true);
    list->Session->Commit();
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (list->Session && list->Session->Connected() && list->Session->InTransaction())
      list->Session->Rollback();
    // The server's rules: a pupil whose state forbids marks, a user who may not delete them.
    if (ShowSuspectedError(e, {QStringLiteral("cnstErrorBadState"),
                               QStringLiteral("cnstErrNotAdministrator")})) {
      RefreshItemsState();
      return false;
    }
    throw;
  }
  RefreshItemsState();
  return true;
}

void TfrmHistTestResult::RefreshItemsState() {
  shell::TfrmTemplateTreeGridDatasetTavn::RefreshItemsState();
  if (!biSaveTestResult_) return;
  biSaveTestResult_->setEnabled(HasUnsavedChanges(odsList()));
}

// ---- keys ---------------------------------------------------------------------------------------

void TfrmHistTestResult::clearCurrentMark() {
  ora::TOracleDataSetEx* list = odsList();
  ora::TField* field = dbgMain()->ColumnField(dbgMain()->SelectedIndex());
  if (!field || !isMarkField(field->FieldName)) return;
  if (!editing(list)) list->Edit();
  field->Clear();
  list->Post();
  dbgMain()->viewport()->update();
}

bool TfrmHistTestResult::eventFilter(QObject* watched, QEvent* event) {
  auto* editor = qobject_cast<QComboBox*>(watched);
  if (editor && event->type() == QEvent::KeyPress && dbgMain()->isAncestorOf(editor) &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left &&
      (static_cast<QKeyEvent*>(event)->modifiers() &
       (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier) {
    ora::TOracleDataSetEx* list = odsList();
    if (list->Active() && !list->IsEmpty() && !ViewOnly()) {
      // The list's choice is dropped: the cell is emptied instead.
      QMetaObject::invokeMethod(dbgMain(), "closeEditor", Q_ARG(QWidget*, editor),
                                Q_ARG(QAbstractItemDelegate::EndEditHint,
                                      QAbstractItemDelegate::RevertModelCache));
      dbgMain()->setFocus();
      grids::RunShowingErrors(this, [this] { clearCurrentMark(); });
      return true;
    }
  }
  return shell::TfrmTemplateTreeGridDatasetTavn::eventFilter(watched, event);
}

bool TfrmHistTestResult::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int code = key->key();
  if (code == Qt::Key_Tab && modifiers == Qt::NoModifier) {
    ftFilterTree()->setFocus();
    return true;
  }
  const bool used = shell::TfrmTemplateTreeGridDatasetTavn::dbgMainKeyDown(grid, key);
  ora::TOracleDataSetEx* list = odsList();
  if (grid != dbgMain() || !list->Active() || list->IsEmpty() || list->ReadOnly || ViewOnly() ||
      !grid->Editing())
    return used;
  const ora::TField* field = grid->ColumnField(grid->SelectedIndex());
  if (!field || !isMarkField(field->FieldName)) return used;
  switch (code) {
    case Qt::Key_Backspace:
      if (editing(list)) clearCurrentMark();
      return true;
    case Qt::Key_Delete:
      clearCurrentMark();
      return true;
    default:
      return used;
  }
}

// ---- opener ------------------------------------------------------------------------------------

TfrmHistTestResult* HistTestResultExecute(QAction* item) {
  if (!sessionOpen()) return nullptr;
  auto* form = forms::CreateForm<TfrmHistTestResult>();
  try {
    if (item) forms::LoadItemIcon(form, item);
    form->SetFormStyle(forms::fsMDIChild);
    form->ftFilterTree()->SetActive(true);
    if (form->ftFilterTree()->Active()) form->RestoreTreePosition(form->ftFilterTree());
    const bool list = form->IsListNode(form->ftFilterTree()->Selected());
    form->dbgMain()->setEnabled(list);
    ::SetGridReadOnlyColors(form->dbgMain(), !list || form->ViewOnly());
    form->RefreshItemsState();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

} // namespace pupils
