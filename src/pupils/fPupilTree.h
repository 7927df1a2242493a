// TfrmPupilTree: the list of the school's pupils under the pupil tree (100 in a school, 101 in
// an education department, where the list is view-only), each row with the pupil's current
// state (the latest state dated not after now). The same window is the modal pupil picker of
// the children list and the orders. Three view items hide the pupils who finished basic or
// complete secondary education and those who do not study; the window keeps them per user.
//
// Pupils are minors: the list reads their personal columns, which the server gives only to the
// holders of "Облік учнів" or administration; anybody else gets a message instead of rows.
//
// The items of the windows that the list opens (the pupil card, search, history, report card
// and the wizards) stay hidden until their subsystem sets their opener (PupilWindows()).
#pragma once

#include <functional>

#include <QString>
#include <QVariant>

#include "fTemplateTreeGridDatasetTavn.h"
#include "isFilterNode.h"
#include "uPupilReadRefusal.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace pupils {

class TfrmPupilTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT
  Q_PROPERTY(QVariant Pupil_ID READ Pupil_ID)

 public:
  explicit TfrmPupilTree(QWidget* parent = nullptr);
  ~TfrmPupilTree() override;

  // The view item's fragment that keeps only the pupils who study or graduated, and the one
  // that keeps everybody. The stored value only chooses between the two.
  static const QString kAbsentHidden;
  static const QString kAbsentShown;

  forms::TTBItem* biAddPupilAnketa() const { return biAddPupilAnketa_; }
  forms::TTBItem* biAddPupilAlien() const { return biAddPupilAlien_; }
  forms::TTBItem* biPupilEdit() const { return biPupilEdit_; }
  forms::TTBItem* biSerachPupil() const { return biSerachPupil_; }
  forms::TTBItem* biHistoryPupil() const { return biHistoryPupil_; }
  forms::TTBItem* biShowPupilReportCard() const { return biShowPupilReportCard_; }
  forms::TTBItem* biPupilGroupOperation() const { return biPupilGroupOperation_; }
  forms::TTBItem* biFirePupil() const { return biFirePupil_; }
  forms::TTBItem* biPupilTransfer() const { return biPupilTransfer_; }
  forms::TTBItem* biAlien() const { return biAlien_; }
  forms::TTBItem* biAlienNot() const { return biAlienNot_; }
  forms::TTBItem* biShow9() const { return biShow9_; }
  forms::TTBItem* biShow11() const { return biShow11_; }
  forms::TTBItem* biShowAbsent() const { return biShowAbsent_; }

  // The current row's PUPIL_ID; an empty string on an empty list.
  QVariant Pupil_ID() const;
  // The picker offers only pupils without a child card of the micro-district (true) or all.
  void SetOnlyWithoutChildCard(bool value);
  // Activates the tree and goes back to the node of the last visit.
  void ActivateTree();
  // True when the server refused the list's personal columns to the user.
  bool ReadRefused() const { return readRefusal_.Refused(); }

  // ---- handlers ----------------------------------------------------------------------------
  void biAddPupilAnketaClick();
  void biAddPupilAlienClick();
  void biPupilEditClick();
  void biSerachPupilClick();
  void biHistoryPupilClick();
  void biShowPupilReportCardClick();
  void biPupilGroupOperationClick();
  void biFirePupilClick();
  void biPupilTransferClick();
  void biAlienClick();
  void biAlienNotClick();
  void biShowClick(forms::TTBItem* item);
  virtual void dbgMainDblClick();
  virtual void odsListAfterScroll();

  void RefreshItemsState() override;
  void RefreshTree(tree::TisTree* tree) override;
  void OpenList() override;
  void MarkRequiredColumns() override {}
  void FormCreate() override;
  void FormClose() override;
  bool isSaveChanges() { return true; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  // Puts the view's three values on the tree's pipeline and on the list.
  void applyViewVariables();
  // Sets a field of the current row as shown (the list is read-only; no reload).
  void setCurrentValue(const QString& field, const QVariant& value);

  forms::TTBItem* biAddPupilAnketa_ = nullptr;
  forms::TTBItem* biAddPupilAlien_ = nullptr;
  forms::TTBItem* biPupilEdit_ = nullptr;
  forms::TTBItem* biSerachPupil_ = nullptr;
  forms::TTBItem* biHistoryPupil_ = nullptr;
  forms::TTBItem* biShowPupilReportCard_ = nullptr;
  forms::TTBItem* biPupilGroupOperation_ = nullptr;
  forms::TTBItem* biFirePupil_ = nullptr;
  forms::TTBItem* biPupilTransfer_ = nullptr;
  forms::TTBItem* biAlien_ = nullptr;
  forms::TTBItem* biAlienNot_ = nullptr;
  forms::TTBItem* biShow9_ = nullptr;
  forms::TTBItem* biShow11_ = nullptr;
  forms::TTBItem* biShowAbsent_ = nullptr;
  int notShowFinish10_ = 0;
  int notShowFinish12_ = 0;
  QString notShowAbsent_;
  TPupilReadRefusal readRefusal_;
  // Whether the current user may see the report card (asked once per window).
  int reportCardAllowed_ = -1;
};

// The pupil list of the main menu's "Учні": a new MDI child on every call; without a connected
// session the message "Сесію не відкритo!" and no window.
TfrmPupilTree* PupilTreeExecute(QAction* item);
// The pupil picker: true with the chosen pupil's id (12 characters) and name. An empty list, a
// closed one or Cancel give false and leave both empty. onlyWithoutChildCard offers only the
// pupils who have no child card of the micro-district.
bool PupilTreeModalExecute(QAction* item, QString& pupilId, QString& pupilName,
                           bool onlyWithoutChildCard);

// The windows the pupil list opens, set by the subsystems that make them; an item whose window
// is not set is neither shown nor enabled.
struct TPupilWindows {
  // The pupil card: an existing pupil, or a new one (empty id), prefilled from a child card
  // of the micro-district when alienId is given.
  std::function<void(const QString& pupilId, const QString& alienId, QAction* item)> Anketa;
  // The children of the micro-district without a pupil: true with the chosen child's id.
  std::function<bool(QString& alienId)> AlienPicker;
  // The pupil search under the node's condition; the window it opened, or null.
  std::function<QWidget*(const tree::TTreeCondition& condition)> Search;
  std::function<void(const QString& pupilId)> History;
  std::function<void(const QString& pupilId)> ReportCard;
  std::function<void(const QString& departmentId)> GroupOperation;
  // The expel wizard over the list's selected rows; true when it changed something.
  std::function<bool(TfrmPupilTree& list)> Fire;
  std::function<void(const QString& departmentId)> Transfer;
};
TPupilWindows& PupilWindows();

} // namespace pupils
