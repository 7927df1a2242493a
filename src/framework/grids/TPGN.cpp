#include "TPGN.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "DBNavigator.h"
#include "Klarn.h"
#include "PrnDbgEh.h"
#include "cExceptions.h"
#include "fExportToCsv.h"
#include "libDOA.h"
#include "uDB.h"
#include "uGridErrors.h"

using ora::TOracleDataSet;
using ora::TOracleDataSetEx;

namespace grids {

namespace {

// The letters on the keys P, E and C of the Ukrainian layout, as key codes.
constexpr int kKeyZe = 0x0417; // З
constexpr int kKeyU = 0x0423;  // У
constexpr int kKeyEs = 0x0421; // С

} // namespace

TfrmTemplGN::TfrmTemplGN(QWidget* parent) : TfrmTemplateEditor(parent) {
  gridArea_ = new QVBoxLayout(ClientArea());
  gridArea_->setContentsMargins(0, 0, 0, 0);
  gridArea_->setSpacing(0);
  pnlGrid_ = new QWidget(ClientArea());
  pnlGrid_->setObjectName("pnlGrid");
  gridArea_->addWidget(pnlGrid_, 1);
  auto* inside = new QVBoxLayout(pnlGrid_);
  inside->setContentsMargins(0, 0, 0, 0);
  dbgMain_ = new TDBGridComboEh(pnlGrid_);
  dbgMain_->setObjectName("dbgMain");
  dbgMain_->SetFooterColor(Qt::yellow);
  dbgMain_->SetMultiSelect(true);
  inside->addWidget(dbgMain_);

  dbnMain_ = new TDBNavigator(pnlFooter());
  dbnMain_->setObjectName("dbnMain");
  dbnMain_->setGeometry(8, 8, 225, 25);
  prndbgMain_ = new TPrintDBGridEh(dbgMain_, this);
  prndbgMain_->setObjectName("prndbgMain");

  BindGridKeyboard(dbgMain_);
  connect(dbgMain_, &TDBGridComboEh::DataSetChanged, dbnMain_, &TDBNavigator::SetDataSet);
  connect(dbgMain_, &TDBGridComboEh::RowSelect, this, [this] { dbgMainRowSelect(); });
  connect(dbgMain_, &TDBGridComboEh::SelectionCleared, this, [this] { dbgMainClearSelection(); });
  OnCloseQuery = [this](bool& canClose) {
    // A value still being typed in a cell is a change like a posted one: asked about, saved.
    for (const QPointer<TDBGridComboEh>& grid : std::as_const(keyboardGrids_))
      if (grid) grid->CommitEditor();
    FormCloseQuery(canClose);
  };
}

TfrmTemplGN::~TfrmTemplGN() {
  // The dataset may outlive the picker: it gets its own handler back.
  if (selectMode_ && pickerDataSet_) pickerDataSet_->AfterOpen = savedAfterOpen_;
}

TOracleDataSetEx* TfrmTemplGN::MainDataSetEx() const {
  return qobject_cast<TOracleDataSetEx*>(MainDataSet());
}

void TfrmTemplGN::FormCreate() {
  TfrmTemplateEditor::FormCreate();
  dbnMain_->SetDataSet(MainDataSet());
  // The navigator's refresh reads the rows again: the changes are asked about first.
  dbnMain_->BeforeAction = [this](TDBNavigator::Button button) {
    if (button != TDBNavigator::nbRefresh) return;
    if (!ResolveGridChanges(dbgMain_, [this] { return klarn::ConfirmSaveDlg(windowTitle()); }))
      throw ora::EAbort();
  };
}

// ---- picker
// ----------------------------------------------------------------------------------------

void TfrmTemplGN::SelectRecord() {
  TOracleDataSet* ds = MainDataSet();
  if (ds && ds->Active() && !ds->IsEmpty()) SetModalResult(klarn::mrOk);
}

void TfrmTemplGN::RefreshSelectButton() {
  TOracleDataSet* ds = MainDataSet();
  bbtnSelectZero()->setEnabled(ds && ds->Active() && !ds->IsEmpty());
}

void TfrmTemplGN::SetSelectMode(bool multiSelect) {
  SetButtonsKind(8);
  dbnMain_->hide();
  dbgMain_->OnDblClick = [this](TDBGridComboEh*) { SelectRecord(); };
  if (TOracleDataSet* ds = MainDataSet(); ds && !selectMode_) {
    pickerDataSet_ = ds;
    savedAfterOpen_ = ds->AfterOpen;
    ds->AfterOpen = [this](TOracleDataSet* opened) {
      RefreshSelectButton();
      if (savedAfterOpen_) savedAfterOpen_(opened);
    };
  }
  dbgMain_->SetMultiSelect(multiSelect);
  if (!selectMode_) {
    connect(bbtnSave(), &QPushButton::clicked, this,
            [this] { RunShowingErrors(this, [this] { RefreshData(); }); });
  }
  selectMode_ = true;
  RefreshSelectButton();
}

void TfrmTemplGN::RefreshData() {
  if (TOracleDataSet* ds = MainDataSet(); ds && ds->Active()) ReopenDataSet(ds);
  AfterRefresh();
}

void TfrmTemplGN::FormActivate() {
  // A picker neither merges toolbars nor tells the main window about itself.
  if (!selectMode_) TfrmTemplateEditor::FormActivate();
}

void TfrmTemplGN::FormDeactivate() {
  if (!selectMode_) TfrmTemplateEditor::FormDeactivate();
}

// ---- unsaved changes
// -------------------------------------------------------------------------------

bool TfrmTemplGN::GridHoldsChanges(TDBGridComboEh* grid) const {
  TOracleDataSet* ds = grid ? grid->DataSet() : nullptr;
  if (!ds || !ds->Active()) return false;
  const bool editing =
      ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert;
  const auto* ex = qobject_cast<const TOracleDataSetEx*>(ds);
  return (editing && ds->Modified()) || ds->UpdatesPending() || (ex && ex->IsModified());
}

bool TfrmTemplGN::ResolveGridChanges(TDBGridComboEh* grid, const std::function<int()>& ask) {
  if (!GridHoldsChanges(grid)) return true;
  TOracleDataSet* ds = grid->DataSet();
  const int answer = ask();
  if (answer == klarn::mrNo) {
    // The rows come again as stored: the unsaved changes go with the old rows.
    if (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert)
      ds->Cancel();
    CancelDataSetUpdates({ds}, true);
    return true;
  }
  if (answer != klarn::mrYes) return false;
  bool saved = false;
  RunShowingErrors(this, [&] {
    if (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert)
      ds->Post();
    saved = isSaveChanges();
    // A second grid's own dataset that the window's save leaves aside is saved by itself:
    // the user asked for its changes to be kept.
    if (saved && ds->UpdatesPending()) saved = ApplyUpdatesWithMessage({ds}, true, true);
  });
  return saved;
}

// ---- closing
// ---------------------------------------------------------------------------------------

bool TfrmTemplGN::IsShowConfirmSaveDlg() {
  TOracleDataSetEx* ex = MainDataSetEx();
  if (!ex) return false;
  const bool editing =
      (ex->state() == TOracleDataSet::dsEdit || ex->state() == TOracleDataSet::dsInsert) &&
      ex->Modified();
  return (ex->IsModified() || editing) && TfrmTemplateEditor::IsShowConfirmSaveDlg();
}

bool TfrmTemplGN::CloseQueryNo() {
  if (TOracleDataSetEx* ex = MainDataSetEx()) ex->SetModified(false);
  return TfrmTemplateEditor::CloseQueryNo();
}

bool TfrmTemplGN::CloseQueryYes() {
  TOracleDataSet* ds = MainDataSet();
  if (ds && (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert) &&
      !RunShowingErrors(this, [ds] { ds->Post(); }))
    return false;
  bool saved = false;
  if (!RunShowingErrors(this, [&] { saved = isSaveChanges(); })) return false;
  return saved && TfrmTemplateEditor::CloseQueryYes();
}

// ---- the grid keyboard
// -----------------------------------------------------------------------------

void TfrmTemplGN::BindGridKeyboard(TDBGridComboEh* grid) {
  if (!grid || keyboardGrids_.contains(grid)) return;
  keyboardGrids_ << grid;
  grid->installEventFilter(this);
  connect(grid, &TDBGridComboEh::SortMarkingChanged, this,
          [this, grid] { dbgMainSortMarkingChanged(grid); });
}

bool TfrmTemplGN::eventFilter(QObject* watched, QEvent* event) {
  // Keys of a cell's editor that the editor left come up to the grid too: they are the
  // editor's, not the grid's.
  const auto* widget = qobject_cast<QWidget*>(watched);
  const QWidget* focused = QApplication::focusWidget();
  const bool fromEditor = widget && focused && focused != widget && widget->isAncestorOf(focused);
  if (event->type() == QEvent::KeyPress && !fromEditor) {
    for (const QPointer<TDBGridComboEh>& grid : std::as_const(keyboardGrids_)) {
      if (grid != watched) continue;
      bool used = false;
      RunShowingErrors(this, [&] { used = dbgMainKeyDown(grid, static_cast<QKeyEvent*>(event)); });
      return used;
    }
  }
  return TfrmTemplateEditor::eventFilter(watched, event);
}

QList<int> TfrmTemplGN::visibleColumnsOf(TDBGridComboEh* grid) const {
  TAVN_DEVELOPER_CHECK(grid, "Assertion failure");
  return grid->VisibleColumns();
}

void TfrmTemplGN::moveByTab(TDBGridComboEh* grid, bool forward) {
  const QList<int> visible = visibleColumnsOf(grid);
  // The user may hide every column (the grid's settings): there is no cell to go to.
  if (visible.isEmpty()) return;
  const int at = int(visible.indexOf(grid->SelectedIndex()));
  TOracleDataSet* ds = grid->DataSet();
  if (forward && at >= 0 && at + 1 < visible.size()) {
    grid->SetSelectedIndex(visible[at + 1]);
    return;
  }
  if (!forward && at > 0) {
    grid->SetSelectedIndex(visible[at - 1]);
    return;
  }
  if (!grid->PostEdit()) return;
  if (forward) {
    const bool lastRow = ds->CurrentIndex() + 1 >= ds->RecordCountRead() && !ds->FetchPending();
    const TOracleDataSetEx* ex = qobject_cast<TOracleDataSetEx*>(ds);
    const bool mayAdd = !ds->ReadOnly && grid->Editing() &&
                        (grid->AllowAppend || grid->AllowInsert) &&
                        (!ex || ex->AllowOperations.testFlag(TOracleDataSetEx::OpInsert));
    if (!lastRow)
      ds->Next();
    else if (mayAdd)
      ds->Append();
    grid->SetSelectedIndex(visible.first());
  } else {
    ds->Prior();
    grid->SetSelectedIndex(visible.last());
  }
}

bool TfrmTemplGN::dbgMainKeyDown(TDBGridComboEh* grid, QKeyEvent* key) {
  const bool active = grid->DataLinkActive();
  const Qt::KeyboardModifiers modifiers =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const int code = key->key();
  const bool ctrl = modifiers == Qt::ControlModifier;
  if (code == Qt::Key_Tab && modifiers == Qt::NoModifier) {
    if (active) moveByTab(grid, true);
    return true;
  }
  if (code == Qt::Key_Backtab || (code == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
    if (active) moveByTab(grid, false);
    return true;
  }
  if (code == Qt::Key_Return || code == Qt::Key_Enter) {
    if (modifiers == Qt::NoModifier) {
      if (active) grid->PostEdit();
      return true;
    }
    if (ctrl && grid->OnDblClick) {
      grid->OnDblClick(grid);
      return true;
    }
    return false;
  }
  if (code == Qt::Key_Asterisk && ctrl && key->modifiers().testFlag(Qt::KeypadModifier)) {
    grid->SetAutoFitColWidths(!grid->AutoFitColWidths());
    return true;
  }
  // The same physical keys on the Ukrainian layout: З (P), У (E), С (C).
  if (ctrl && (code == Qt::Key_P || code == kKeyZe)) {
    prndbgMain_->DBGridEh = grid;
    prndbgMain_->Preview();
    prndbgMain_->DBGridEh = dbgMain_;
    return true;
  }
  if (ctrl && (code == Qt::Key_E || code == kKeyU)) {
    if (active) ExportGridToExcel(dbgMain_, &smeXLS_);
    return true;
  }
  if (ctrl && code == Qt::Key_A) {
    if (active && grid->MultiSelect()) {
      grid->DataSet()->FetchAll();
      grid->SelectAllRows();
    }
    return true;
  }
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
      (code == Qt::Key_C || code == kKeyEs)) {
    if (active) ExportToCsv();
    return true;
  }
  return false;
}

void TfrmTemplGN::ExportToCsv() {
  if (IsMainDataSetActive()) ExportGridToCsv(dbgMain_);
}

void TfrmTemplGN::dbgMainSortMarkingChanged(TDBGridComboEh* grid) {
  TOracleDataSet* ds = grid->DataSet();
  if (!ds || !ds->Active()) return;
  // Whatever window the grid is in and whichever dataset it shows: its rows come again in the
  // new order, so its changes are asked about first.
  const bool resolved = ResolveGridChanges(grid, [] {
    return klarn::MessageDlg("Зберегти зміни? (Відміна - відмінити сортування)",
                             klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo, klarn::mbCancel});
  });
  if (!resolved) {
    grid->RestoreSortMarking();
    return;
  }
  RunShowingErrors(this, [grid] { ApplyGridSortOrder(grid->Model()); });
}

// ---- the product's variant
// -----------------------------------------------------------------------

void TfrmTemplGNTavn::FormCreate() {
  TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
}

} // namespace grids
