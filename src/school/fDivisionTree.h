// TfrmDivisionTree: the list of the school's after-school groups (ГПД), clubs and electives,
// one row per division and study year, under the division tree (1200 in a school, 1201 in an
// education department: districts and schools above the years). It opens the division
// editor, deletes divisions and starts the wizard that makes next year's divisions. Only an
// administrator of a school installation adds, deletes and runs the wizard; the server
// checks the same.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace school {

class TfrmDivisionTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmDivisionTree(QWidget* parent = nullptr);

  forms::TTBItem* biDivisionAdd() const { return biDivisionAdd_; }
  forms::TTBItem* biDivisionUpdate() const { return biDivisionUpdate_; }
  forms::TTBItem* biDivisionDelete() const { return biDivisionDelete_; }
  forms::TTBItem* biDivisionWizard() const { return biDivisionWizard_; }

  // Activates the tree and goes back to the node of the last visit.
  void ActivateTree();

  void biDivisionAddClick();
  void biDivisionUpdateClick();
  void biDivisionDeleteClick();
  void biDivisionWizardClick();

  void RefreshItemsState() override;
  void RefreshTree(tree::TisTree* tree) override;
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The preference "STUDY_YEAR_FILTER": years before it are not listed.
  void applyStudyYearFilter();
  bool listEmpty() const;
  QString currentValue(const QString& field) const;

  forms::TTBItem* biDivisionAdd_ = nullptr;
  forms::TTBItem* biDivisionUpdate_ = nullptr;
  forms::TTBItem* biDivisionDelete_ = nullptr;
  forms::TTBItem* biDivisionWizard_ = nullptr;
};

// The divisions' window of the main menu ("Сессія не відкрита!" without a session).
TfrmDivisionTree* DivisionTreeExecute(QAction* item);

} // namespace school
