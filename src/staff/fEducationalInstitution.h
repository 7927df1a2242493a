// TfrmEducationalInstitution: the modal picker of an educational institution of the register
// (universities, colleges and the like, schools left out) under its filter tree (1300), from
// which the education page of the employee's card takes the institution of an education.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

namespace staff {

class TfrmEducationalInstitution : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmEducationalInstitution(QWidget* parent = nullptr);

  bool isSaveChanges() override { return true; }
  void MarkRequiredColumns() override {}
  void FormCreate() override;
};

// Shows the picker modally; with OK (result klarn::mrOk) the current institution's id and name
// are given back, otherwise they are left as they were.
int EducationalInstitutionModalExecute(int& institutionId, QString& institutionName);

} // namespace staff
