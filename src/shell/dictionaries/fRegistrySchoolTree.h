// TfrmRegistrySchool: the national register of schools (dict_school) under the tree of regions,
// districts, kinds of school and of ownership, as a modal picker. A search panel (shown by the
// footer's third button) narrows the list to the schools whose name holds the typed text; the
// text is a bound value and matches itself literally (a "%" or "_" typed is that character).
// The organisation set-up, and whichever window needs a school of the register, call
// SelectSchoolFromRegistry.
#pragma once

#include <QString>

#include "fTemplateTreeGridDatasetTavn.h"

class QLineEdit;
class QPushButton;

namespace shell {

class TfrmRegistrySchool : public TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmRegistrySchool(QWidget* parent = nullptr);

  QWidget* pnlFindParam() const { return pnlFindParam_; }
  QLineEdit* edtSchoolName() const { return edtSchoolName_; }
  QPushButton* btnFind() const { return btnFind_; }

  // Makes the window the modal picker: an ordinary window with "Зберегти" (taking the current
  // school), "Відмінити" and the search button in its footer; the tree active on its last node.
  void PreparePicker();
  // The school of the current row; false when the list shows none.
  bool CurrentSchool(int& schoolId, QString& schoolName) const;

  void RefreshItemsState() override;
  bool isSaveChanges() override { return true; }

 private:
  void searchToggleClick();
  void findClick();
  // Reopens the list with the search text (empty: no search).
  void applySearch(const QString& text);

  QWidget* pnlFindParam_;
  QLineEdit* edtSchoolName_;
  QPushButton* btnFind_;
  bool searchShown_ = false;
};

// Shows the register as a modal picker; on "Зберегти" (or a double click on a school) gives the
// school's id and name and true. Cancelled, or without a school chosen, it gives false and
// leaves both values as they were.
bool SelectSchoolFromRegistry(int& schoolId, QString& schoolName);

} // namespace shell
