// TfrmSzZnzVisibleParamProperties: "Налаштування відображення параметрів вибірки ЗНЗ-1", which
// parameters of ЗНЗ-1 the cross-school selections show, under the tree of its sections. A
// double click on "Видимість" switches a parameter between "Так" and "Ні"; the changes stay in
// the window until "Зберегти" (leaving the window or closing it asks). An education
// department's administrators change them; others only look.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace reports {

class TfrmSzZnzVisibleParamProperties : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmSzZnzVisibleParamProperties(QWidget* parent = nullptr);

  forms::TTBItem* biSave() const { return biSave_; }
  void Open(QAction* item);
  // Switches the current row's visibility.
  void ToggleVisibility();
  bool isSaveChanges() override;
  bool CloseQueryYes() override;
  void RefreshItemsState() override;
  void FormCreate() override;
  void FormDeactivate() override;

 private:
  forms::TTBItem* biSave_ = nullptr;
  bool asking_ = false;
};

// The dictionaries' "Видимість параметрів вибірок": the open window comes to the front, or a
// new one opens.
TfrmSzZnzVisibleParamProperties* SzZnzVisibleParamPropertiesExecute(QAction* item);

} // namespace reports
