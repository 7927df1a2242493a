// TfrmSzLangTree: "Мовність і профільність", one row per report item and part of the
// languages and profiles dictionary, under the tree of study years (in a department: of
// districts, schools and years). "Редагувати" or a double click opens the part's rows.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace reports {

class TfrmSzLangTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmSzLangTree(QWidget* parent = nullptr);

  forms::TTBItem* biEdit() const { return biEdit_; }
  void Open(QAction* item);
  void EditCurrent();
  void RefreshItemsState() override;
  void FormCreate() override;
  bool isSaveChanges() override { return true; }

 private:
  forms::TTBItem* biEdit_ = nullptr;
};

// The main menu's "Мовність і профільність": a new list window as an MDI child.
TfrmSzLangTree* SzLangTreeExecute(QAction* item);

} // namespace reports
