// TfrmAlienAnketa: the card of a child living in the school's micro-district: who the child
// is, where it lives, a parent, when it was registered and left, and one interview per study
// year (where the child studied on 1 September, or why it did not). The card and its
// interviews are saved in one transaction through pck_child. A card linked to a pupil of the
// school shows the pupil's name, opens the pupil's card and takes over the fields the two
// share from it. Outside a school installation the card is only looked at.
#pragma once

#include <memory>

#include <QRadioButton>
#include <QString>

#include "fTemplateEditor.h"

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace pupils {

class TfrmAlienAnketa : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmAlienAnketa(QWidget* parent = nullptr);
  ~TfrmAlienAnketa() override;

  QLineEdit* edtPupilLastName() const { return edtPupilLastName_; }
  QLineEdit* edtPupilFirstName() const { return edtPupilFirstName_; }
  QRadioButton* rbMale() const { return rbMale_; }
  QRadioButton* rbFemale() const { return rbFemale_; }
  QLineEdit* dbeDateOfBirth() const { return dbeDateOfBirth_; }
  QLineEdit* dbeLastName() const { return dbeLastName_; }
  QComboBox* dbcbFirstName() const { return dbcbFirstName_; }
  QComboBox* dbcbMiddleName() const { return dbcbMiddleName_; }
  QComboBox* dbcbStreet() const { return dbcbStreet_; }
  QLineEdit* dbeHouse() const { return dbeHouse_; }
  QLineEdit* dbeParentLastName() const { return dbeParentLastName_; }
  QLineEdit* dbeParentFirstName() const { return dbeParentFirstName_; }
  QLineEdit* dbeParentMiddleName() const { return dbeParentMiddleName_; }
  QLineEdit* dbeDateOfRegister() const { return dbeDateOfRegister_; }
  QLineEdit* dbeDateOfDepart() const { return dbeDateOfDepart_; }
  QLineEdit* dbeWhereDeparted() const { return dbeWhereDeparted_; }
  grids::TDBGridComboEh* dbgInterview() const { return dbgInterview_; }
  QToolButton* btnSchoolRegistry() const { return btnSchoolRegistry_; }
  forms::TTBItem* biAlienSave() const { return biAlienSave_; }
  forms::TTBItem* biInsert() const { return biInsert_; }
  forms::TTBItem* biDelete() const { return biDelete_; }
  forms::TTBItem* biPupilEdit() const { return biPupilEdit_; }
  forms::TTBItem* biPupilCopyAlien() const { return biPupilCopyAlien_; }
  ora::TOracleDataSetEx* odsMcAlien() const { return odsMcAlien_.get(); }
  ora::TOracleDataSetEx* odsMcInterview() const { return odsMcInterview_.get(); }

  // Reads the card (an empty id: a new card) and its interviews.
  void OpenCard(const QString& alienId);
  // The pick lists of the interview grid and the street combo, from the dictionaries.
  void LoadPickLists();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  void FormClose() override;

  void biInsertClick();
  void biDeleteClick();
  void biPupilEditClick();
  void biPupilCopyAlienClick();
  // Picks a school from the registry for the current interview.
  void btnSchoolRegistryClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void setSubCaptionFromNames();
  void refillNames();
  QString pupilId() const;
  bool save();

  bool moduleAcquired_ = false;
  // Values set while the card is read are no change of the user's.
  bool loading_ = false;
  bool changed_ = false;
  QLineEdit* edtPupilLastName_;
  QLineEdit* edtPupilFirstName_;
  QRadioButton* rbMale_;
  QRadioButton* rbFemale_;
  QLineEdit* dbeDateOfBirth_;
  QLineEdit* dbeLastName_;
  QComboBox* dbcbFirstName_;
  QComboBox* dbcbMiddleName_;
  QComboBox* dbcbStreet_;
  QLineEdit* dbeHouse_;
  QLineEdit* dbeParentLastName_;
  QLineEdit* dbeParentFirstName_;
  QLineEdit* dbeParentMiddleName_;
  QLineEdit* dbeDateOfRegister_;
  QLineEdit* dbeDateOfDepart_;
  QLineEdit* dbeWhereDeparted_;
  grids::TDBGridComboEh* dbgInterview_;
  QToolButton* btnSchoolRegistry_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biAlienSave_ = nullptr;
  forms::TTBItem* biInsert_ = nullptr;
  forms::TTBItem* biDelete_ = nullptr;
  forms::TTBItem* biPupilEdit_ = nullptr;
  forms::TTBItem* biPupilCopyAlien_ = nullptr;

  std::unique_ptr<ora::TOracleDataSetEx> odsMcAlien_;
  std::unique_ptr<ora::TOracleDataSetEx> odsMcInterview_;
};

// Opens the child's card (an empty id: a new card; several new ones may be open at once);
// an open card of the same child is brought forward instead. Without a connected session the
// message "Сесію не відкритo!". Null when no window opened.
TfrmAlienAnketa* AlienAnketaExecute(const QString& alienId, QAction* item = nullptr);

} // namespace pupils
