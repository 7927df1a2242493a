// TfrmSchoolPassportTree: the schools that have a passport, for an education department's
// installation, under the tree of regions, districts, kinds and ownership of the register;
// "Переглянути паспорт школи" (or a double click) opens the chosen school's passport.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace school {

class TfrmSchoolPassportTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmSchoolPassportTree(QWidget* parent = nullptr);

  forms::TTBItem* biViewPassport() const { return biViewPassport_; }
  void ActivateTree();
  void RefreshItemsState() override;
  bool isSaveChanges() override { return true; }

 private:
  void biViewPassportClick();

  forms::TTBItem* biViewPassport_ = nullptr;
};

// Opens a new list of passports as a child of the main window; without a connection it says
// so and opens nothing.
TfrmSchoolPassportTree* SchoolPassportTreeExecute(QAction* item);

} // namespace school
