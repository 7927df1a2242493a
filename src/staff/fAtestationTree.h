// TfrmAtestationTree ("Атестації вчителів"): the professional development of the school's
// staff in one list — attestations, retrainings and courses — under a tree of study years,
// kinds of event and organisations. Attestations and retrainings say whether they were planned
// (five years or more after the employee's previous one) or not. The records are opened in
// their editors and deleted here.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace ora {
class TOracleQuery;
} // namespace ora

namespace forms {
class TTBItem;
} // namespace forms

namespace staff {

class TfrmAtestationTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmAtestationTree(QWidget* parent = nullptr);

  forms::TTBItem* bisNew = nullptr;
  forms::TTBItem* biRetrainingAdd = nullptr;
  forms::TTBItem* biAttestationAdd = nullptr;
  forms::TTBItem* biAtestationCourseAdd = nullptr;
  forms::TTBItem* biAttestationEdit = nullptr;
  forms::TTBItem* biAttestationDelete = nullptr;

  void ActivateTree();
  void biAttestationEditClick();
  void biAttestationDeleteClick();
  bool isSaveChanges() override { return true; }
  void RefreshItemsState() override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;
  void FormCreate() override;
  void FormClose() override;

 protected:
  void odsListAfterOpen() override;

 private:
  bool listEmpty() const;
  void deleteApplyRecord();
  ora::TOracleQuery* oqryDelete_ = nullptr;
};

// "Атестації вчителів" of the main menu: a new window at each call.
TfrmAtestationTree* AtestationTreeExecute(QAction* item);

} // namespace staff
