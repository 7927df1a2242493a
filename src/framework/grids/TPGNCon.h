// TfrmTemplGNCon: the window of an editable grid (the dictionary editor and the like). Its
// toolbar "Оновити дані" (Ctrl+R), "Зберегти зміни" (Ctrl+S), "Додати", "Видалити" shows the
// commands the main dataset allows (TOracleDataSetEx::AllowOperations) and enables them from
// its state; "Зберегти зміни" enables itself at the first change. Saving applies the cached
// updates and commits; a close answered "Ні" throws them away. The toolbar is merged into the
// main window while the window is an active child, and shown in the window otherwise.
#pragma once

#include <functional>

#include <QPointer>

#include "TPGN.h"
#include "uRealizeMainFormInterfaces.h"

class QComboBox;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace grids {

class TfrmTemplGNCon : public TfrmTemplGN, public forms::IShortCutHandler {
  Q_OBJECT
  Q_INTERFACES(forms::IShortCutHandler)

 public:
  explicit TfrmTemplGNCon(QWidget* parent = nullptr);
  ~TfrmTemplGNCon() override;

  forms::TTBItemContainer* bicTPGNConContainer() const { return container_; }
  forms::TTBItem* biRefresh() const { return biRefresh_; }
  forms::TTBItem* biSave() const { return biSave_; }
  forms::TTBItem* biInsert() const { return biInsert_; }
  forms::TTBItem* biDelete() const { return biDelete_; }
  forms::TTBToolbar* tbtTPGNCon() const { return toolbar_; }

  virtual void UpdateDeleteButton(ora::TOracleDataSet* dataSet);
  virtual void UpdateSaveButton(ora::TOracleDataSet* dataSet);
  virtual void UpdateButtonsVisibility();

  // For combo boxes that switch what the grid shows (call from their change handler): with
  // unsaved changes the user is asked first; "Відміна" puts the combo box back and stops the
  // caller with a silent abort. The combo box keeps its previous index in the property "Tag".
  void ComboBoxChangeConfirm(QComboBox* sender);

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryNo() override;
  void SetViewOnly(bool value) override;
  void FormCreate() override;
  // Delete while a cell is being edited deletes characters there, not the row.
  bool HandleShortCut(const QKeyEvent& key) override;

  void biRefreshClick();
  void biSaveClick();
  void biInsertClick();
  void biDeleteClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void bindModifiedState();
  // Throws the unsaved changes away (the pending edit, the cached updates, the flag).
  void discardChanges();

  forms::TTBItemContainer* container_;
  forms::TTBToolbar* toolbar_;
  forms::TTBItem* biRefresh_;
  forms::TTBItem* biSave_;
  forms::TTBItem* biInsert_;
  forms::TTBItem* biDelete_;
  // The dataset told to report its changes here, and the handler it had before.
  QPointer<ora::TOracleDataSetEx> modifiedSource_;
  // The dataset whose edits the save item follows.
  QPointer<ora::TOracleDataSetEx> watched_;
  std::function<void(ora::TOracleDataSetEx*)> previousModifiedHandler_;
};

} // namespace grids
