// TfrmSzItemEditor: "Параметри звіту", the dialog that makes a new report item of the school:
// the template of the return and one of the study years that have no item of that template
// yet. The item and its starting dates are written in one transaction.
#pragma once

#include "fTemplateEditor.h"

class QComboBox;
class QLineEdit;

namespace reports {

class TfrmSzItemEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmSzItemEditor(QWidget* parent = nullptr);

  QLineEdit* edName() const { return edName_; }
  QComboBox* cbTemplate() const { return cbTemplate_; }
  QComboBox* cbYear() const { return cbYear_; }
  QString ItemId() const { return itemId_; }

  // Fills the templates of the report and the years still free; false (after the message)
  // when no year is left.
  bool Prepare(int reportId);
  void FormCreate() override;
  bool isSaveChanges() override;
  void RefreshItemsState() override;

 private:
  void fillYears();
  void updateName();

  QLineEdit* edName_;
  QComboBox* cbTemplate_;
  QComboBox* cbYear_;
  QString itemId_;
};

// Makes a new item of the template (report id) for the installation's school; the new item's
// key, empty when nothing was made.
QString SzItemEditorExecute(int reportId);

} // namespace reports
