// TfrmAlienTree: the children of the school's micro-district under the children tree (1850
// in a school, 1851 in an education department, where the list is view-only), each with the
// latest interview: where the child studies, or why not. From it the user opens, adds and
// deletes child cards, links a child to a pupil of the school, imports children from a text
// file and searches them. The same window is the modal picker of a child card for the pupil
// list and the pupil card.
#pragma once

#include <QString>

#include "fTemplateTreeGridDatasetTavn.h"
#include "uPupilReadRefusal.h"

class QAction;

namespace forms {
class TTBItem;
} // namespace forms

namespace pupils {

class TfrmAlienTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmAlienTree(QWidget* parent = nullptr);
  ~TfrmAlienTree() override;

  forms::TTBItem* biInsert() const { return biInsert_; }
  forms::TTBItem* biUpdate() const { return biUpdate_; }
  forms::TTBItem* biDelete() const { return biDelete_; }
  forms::TTBItem* biAlienSearch() const { return biAlienSearch_; }
  forms::TTBItem* biPupil() const { return biPupil_; }
  forms::TTBItem* biImport() const { return biImport_; }

  // Every child (false) or only the children who are no pupils of the school (true).
  void SetOnlyAlien(bool onlyAlien);
  // Activates the tree and goes back to the node of the last visit.
  void ActivateTree();
  // True when a child card disagrees with its pupil; false, with the refusal's message, when
  // the server keeps the cards from the user. The caller holds the shared module.
  bool CardsDisagree();
  // True when the server refused the list to the user.
  bool ReadRefused() const { return readRefusal_.Refused(); }

  void biInsertClick();
  void biUpdateClick();
  void biDeleteClick();
  void biAlienSearchClick();
  void biPupilClick();
  void biImportClick();
  void dbgMainDblClick();

  void RefreshItemsState() override;
  void OpenList() override;
  void MarkRequiredColumns() override {}
  void FormCreate() override;
  bool isSaveChanges() { return true; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  // Reads the list again and goes back to the child it stood on.
  void reopenAtSameRow();

  forms::TTBItem* biInsert_ = nullptr;
  forms::TTBItem* biUpdate_ = nullptr;
  forms::TTBItem* biDelete_ = nullptr;
  forms::TTBItem* biAlienSearch_ = nullptr;
  forms::TTBItem* biPupil_ = nullptr;
  forms::TTBItem* biImport_ = nullptr;
  TPupilReadRefusal readRefusal_;
};

// The children list of the main menu's "Мікрорайон": a new MDI child on every call; without a
// connected session the message "Сесію не відкритo!" and no window. In a school it first
// offers to mend the child cards that disagree with their pupils.
TfrmAlienTree* AlienTreeExecute(QAction* item);
// The child picker: true with the chosen child's id (12 characters) and name (PIB). onlyAlien
// offers only the children who are no pupils; an empty list gives the warning and false.
bool AlienTreeModalExecute(QAction* item, QString& alienId, QString& alienName, bool onlyAlien);

} // namespace pupils
