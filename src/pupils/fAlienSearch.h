// TfrmAlienSearch: finds children of the micro-district by last and first name, street, year
// of birth and age, optionally within the node of the children list it was opened from, and
// opens a found child's card. Every value the user types is bound, never pasted into the
// statement; year and age are compared as numbers.
#pragma once

#include <memory>

#include <QString>

#include "TPGN.h"
#include "isFilterNode.h"
#include "uPupilReadRefusal.h"

class QAction;
class QCheckBox;
class QLineEdit;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace pupils {

class TfrmAlienSearch : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmAlienSearch(QWidget* parent = nullptr);
  ~TfrmAlienSearch() override;

  QLineEdit* edtStreet() const { return edtStreet_; }
  QLineEdit* edtLastName() const { return edtLastName_; }
  QLineEdit* edtFirstName() const { return edtFirstName_; }
  QLineEdit* edtYear() const { return edtYear_; }
  QLineEdit* edtAge() const { return edtAge_; }
  QCheckBox* cbCurrentNode() const { return cbCurrentNode_; }
  forms::TTBItem* biAlienSearch() const { return biAlienSearch_; }
  forms::TTBItem* biAlienEdit() const { return biAlienEdit_; }
  ora::TOracleDataSetEx* odsAlienSearch() const { return odsAlienSearch_.get(); }
  // True when the server refused the last search to the user.
  bool ReadRefused() const { return readRefusal_.Refused(); }

  void SetTreeCondition(const tree::TTreeCondition& condition) { treeCondition_ = condition; }
  // The condition the fields make now (" where ..." or empty), with its values declared on
  // the search's dataset.
  QString BuildCondition();

  void biAlienSearchClick();
  void biAlienEditClick();
  void RefreshItemsState() override;
  bool isSaveChanges() override { return true; }
  void FormCreate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  tree::TTreeCondition treeCondition_;
  QLineEdit* edtStreet_;
  QLineEdit* edtLastName_;
  QLineEdit* edtFirstName_;
  QLineEdit* edtYear_;
  QLineEdit* edtAge_;
  QCheckBox* cbCurrentNode_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biAlienSearch_;
  forms::TTBItem* biAlienEdit_;
  std::unique_ptr<ora::TOracleDataSetEx> odsAlienSearch_;
  TPupilReadRefusal readRefusal_;
};

// A new search window on every call, under the node's condition of the children list.
TfrmAlienSearch* AlienSearchExecute(const tree::TTreeCondition& condition, QAction* item);

} // namespace pupils
