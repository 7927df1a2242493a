#include "TPGNCon.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Klarn.h"
#include "dmImagesShared.h"
#include "libDOA.h"
#include "uGridErrors.h"
#include "uToolbar.h"
#include "uUnsavedChanges.h"

using ora::TOracleDataSet;
using ora::TOracleDataSetEx;

namespace grids {

TfrmTemplGNCon::TfrmTemplGNCon(QWidget* parent) : TfrmTemplGN(parent) {
  container_ = new forms::TTBItemContainer("bicTPGNConContainer", this);
  container_->SetImages(forms::dmImagesShared().ilMain);
  biRefresh_ = new forms::TTBItem("biRefresh", "Оновити дані", 4, container_);
  biRefresh_->setShortcut(QKeySequence("Ctrl+R"));
  biSave_ = new forms::TTBItem("biSave", "Зберегти зміни", 3, container_);
  biSave_->setShortcut(QKeySequence("Ctrl+S"));
  biSave_->setEnabled(false);
  biInsert_ = new forms::TTBItem("biInsert", "Додати", 5, container_);
  biDelete_ = new forms::TTBItem("biDelete", "Видалити", 6, container_);
  for (forms::TTBItem* item : {biRefresh_, biSave_, biInsert_, biDelete_}) {
    container_->Add(item);
    addAction(item); // the keys work in the window itself too
  }
  connect(biRefresh_, &QAction::triggered, this, [this] { biRefreshClick(); });
  connect(biSave_, &QAction::triggered, this, [this] { biSaveClick(); });
  connect(biInsert_, &QAction::triggered, this, [this] { biInsertClick(); });
  connect(biDelete_, &QAction::triggered, this, [this] { biDeleteClick(); });
  toolbar_ = new forms::TTBToolbar("tbtTPGNCon", this);
  toolbar_->SetImages(forms::dmImagesShared().ilMain);
  toolbar_->ShowItems(container_);
  FormLayout()->insertWidget(0, toolbar_);
}

void TfrmTemplGNCon::FormCreate() {
  TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
  UpdateButtonsVisibility();
  bindModifiedState();
  RefreshItemsState();
}

void TfrmTemplGNCon::showEvent(QShowEvent* event) {
  // A child of the main window has its commands on the main window's toolbar.
  toolbar_->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplGN::showEvent(event);
}

TfrmTemplGNCon::~TfrmTemplGNCon() {
  // The dataset may belong to a data module and outlive the window.
  if (modifiedSource_) modifiedSource_->OnIsModifiedChange = previousModifiedHandler_;
}

void TfrmTemplGNCon::bindModifiedState() {
  TOracleDataSetEx* ex = MainDataSetEx();
  if (!ex) return;
  if (ex != modifiedSource_) {
    if (modifiedSource_) modifiedSource_->OnIsModifiedChange = previousModifiedHandler_;
    modifiedSource_ = ex;
    previousModifiedHandler_ = ex->OnIsModifiedChange;
  }
  ex->OnIsModifiedChange = [this](TOracleDataSetEx* changed) { UpdateSaveButton(changed); };
  // A value typed into a row counts before the row is posted: the save item and Ctrl+S
  // follow it, and a cancelled edit takes the item back.
  if (watched_ != ex) {
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = ex;
    auto follow = [this, ex] { UpdateSaveButton(ex); };
    connect(ex, &TOracleDataSet::FieldChanged, this, follow);
    connect(ex, &TOracleDataSet::StateChanged, this, follow);
  }
}

// ---- the state of the commands
// ---------------------------------------------------------------------

void TfrmTemplGNCon::UpdateDeleteButton(TOracleDataSet* dataSet) {
  const auto* ex = qobject_cast<TOracleDataSetEx*>(dataSet);
  biDelete_->setEnabled(biDelete_->isVisible() && dataSet && dataSet->Active() &&
                        !dataSet->IsEmpty() && !ViewOnly() && (!ex || !ex->ReadOnly));
}

void TfrmTemplGNCon::UpdateSaveButton(TOracleDataSet* dataSet) {
  if (const auto* ex = qobject_cast<TOracleDataSetEx*>(dataSet))
    biSave_->setEnabled(biSave_->isVisible() && !ex->ReadOnly && HasUnsavedChanges(ex));
}

void TfrmTemplGNCon::UpdateButtonsVisibility() {
  const TOracleDataSetEx* ex = MainDataSetEx();
  const auto allowed =
      ex ? ex->AllowOperations
         : TOracleDataSetEx::Operations(TOracleDataSetEx::OpInsert | TOracleDataSetEx::OpUpdate |
                                        TOracleDataSetEx::OpDelete);
  biSave_->setVisible(allowed != TOracleDataSetEx::Operations());
  biInsert_->setVisible(allowed.testFlag(TOracleDataSetEx::OpInsert));
  biDelete_->setVisible(allowed.testFlag(TOracleDataSetEx::OpDelete));
}

void TfrmTemplGNCon::RefreshItemsState() {
  UpdateButtonsVisibility();
  TOracleDataSet* ds = MainDataSet();
  if (!ds) return;
  UpdateDeleteButton(ds);
  const auto* ex = qobject_cast<TOracleDataSetEx*>(ds);
  biInsert_->setEnabled(biInsert_->isVisible() && ds->Active() && (!ex || !ex->ReadOnly));
}

void TfrmTemplGNCon::SetViewOnly(bool value) {
  TfrmTemplGN::SetViewOnly(value);
  bindModifiedState();
  RefreshItemsState();
}

// ---- the commands
// ----------------------------------------------------------------------------------

bool TfrmTemplGNCon::isSaveChanges() {
  TOracleDataSet* ds = MainDataSet();
  if (!ds || !ds->Active()) return true;
  if (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert) ds->Post();
  return ApplyUpdatesWithMessage({ds}, true, true);
}

void TfrmTemplGNCon::discardChanges() {
  TOracleDataSet* ds = MainDataSet();
  if (!ds) return;
  if (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert)
    ds->Cancel();
  CancelDataSetUpdates({ds}, true);
}

bool TfrmTemplGNCon::CloseQueryNo() {
  discardChanges();
  return TfrmTemplGN::CloseQueryNo();
}

void TfrmTemplGNCon::biRefreshClick() {
  TOracleDataSetEx* ex = MainDataSetEx();
  if (!ex || !ex->Active()) return;
  // Whether the window is a child of the main window, a window of its own or modal: the
  // rows are read again, so unsaved changes are asked about first.
  if (ResolveGridChanges(dbgMain(), [this] { return klarn::ConfirmSaveDlg(windowTitle()); }))
    RunShowingErrors(this, [this] { RefreshData(); });
  RefreshItemsState();
}

void TfrmTemplGNCon::biSaveClick() {
  RunShowingErrors(this, [this] { isSaveChanges(); });
}

void TfrmTemplGNCon::biInsertClick() {
  TOracleDataSet* ds = MainDataSet();
  if (ds && ds->Active()) RunShowingErrors(this, [ds] { ds->Insert(); });
  RefreshItemsState();
}

void TfrmTemplGNCon::biDeleteClick() {
  TOracleDataSet* ds = MainDataSet();
  if (ds && ds->Active() && !ds->IsEmpty()) RunShowingErrors(this, [ds] { ds->Delete(); });
  RefreshItemsState();
}

bool TfrmTemplGNCon::HandleShortCut(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Delete) return false;
  QWidget* focused = QApplication::focusWidget();
  if (!focused || focused == dbgMain() || !dbgMain()->isAncestorOf(focused) ||
      !focused->isVisible())
    return false;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, key.modifiers());
  QApplication::sendEvent(focused, &press);
  return true;
}

void TfrmTemplGNCon::ComboBoxChangeConfirm(QComboBox* sender) {
  if (!sender) return;
  const int chosen = sender->currentIndex();
  TOracleDataSetEx* ex = MainDataSetEx();
  if (ex && ex->Active() && biSave_->isEnabled()) {
    const QVariant previous = sender->property("Tag");
    {
      const QSignalBlocker quiet(sender);
      sender->setCurrentIndex(previous.isValid() ? previous.toInt() : -1);
    }
    const int answer = klarn::ConfirmSaveDlg(windowTitle());
    if (answer == klarn::mrCancel) throw ora::EAbort();
    if (answer == klarn::mrYes) {
      if (!isSaveChanges()) throw ora::EAbort();
    } else {
      // Only the changes go: the window still asks before it closes with later ones.
      discardChanges();
    }
    const QSignalBlocker quiet(sender);
    sender->setCurrentIndex(chosen);
  }
  sender->setProperty("Tag", sender->currentIndex());
}

} // namespace grids
