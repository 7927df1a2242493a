// TfrmAlienDictNearSchool: the neighbouring schools in which many children of the micro-district
// study, each under a short pseudonym used by the child cards, the children list and the
// import. Only an administrator of a school installation edits it (the server checks the same).
#pragma once

#include <memory>

#include "TPGNCon.h"

class QAction;

namespace pupils {

class TfrmAlienDictNearSchool : public grids::TfrmTemplGNCon {
  Q_OBJECT

 public:
  explicit TfrmAlienDictNearSchool(QWidget* parent = nullptr);
  ~TfrmAlienDictNearSchool() override;

  ora::TOracleDataSetEx* odsNearSchoolEditor() const { return odsNearSchoolEditor_.get(); }
  forms::TTBItem* biChooseSchool() const { return biChooseSchool_; }

  // Picks the current row's school from the registry.
  void ChooseSchool();

  bool isSaveChanges() override;
  bool CloseQueryYes() override;
  void UpdateButtonsVisibility() override;
  void FormCreate() override;

 private:
  std::unique_ptr<ora::TOracleDataSetEx> odsNearSchoolEditor_;
  forms::TTBItem* biChooseSchool_;
};

// Brings the open window forward, or opens it; without a connected session the message
// "Сесію не відкрито".
TfrmAlienDictNearSchool* AlienDictNearSchoolExecute(QAction* item);

} // namespace pupils
