// TfrmlistStaffTree ("Штатний розклад"): the school's staffing table, one row per position in
// use with the number of salary rates the staff schedule gives it. Only the rates are edited;
// a position has a stored row only while its rates are above 0 (the key "EMPTY" otherwise).
// Kept by administrators in an installation that serves a school; view-only elsewhere.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace staff {

class TfrmlistStaffTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmlistStaffTree(QWidget* parent = nullptr);

  forms::TTBItem* biSave = nullptr;

  void ActivateTree();
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryNo() override;
  void FormCreate() override;
  void FormClose() override;

 private:
  void odsListBeforePost();
  void odsListApplyRecord(bool& applied);
};

// "Штатний розклад" of the main menu: one window; a second call brings it forward.
TfrmlistStaffTree* ListStaffTreeExecute(QAction* item);

} // namespace staff
