// TfrmSchoolPassportEditor: the passport of one school, its settings row over its entry in
// the register: codes, address, kind, ownership, level, postal index (page "Загальні"), the
// logo ("Логотип"), the special-needs profiles of a special school ("Спецзаклад") and the
// boarding kinds ("Інтернат"). Administrators edit it; others see it.
#pragma once

#include "fTemplateEditor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace controls {
class TDBCheckListBoxAdv;
} // namespace controls

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
class TumDBImage;
} // namespace forms

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
} // namespace ora

namespace school {

class TfrmSchoolPassportEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmSchoolPassportEditor(QWidget* parent = nullptr);

  // Reads the passport of the school and lays out the window for it.
  void OpenSchool(int schoolId);
  int SchoolId() const { return schoolId_; }

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void SetViewOnly(bool value) override;
  void FormCreate() override;
  void FormClose() override;

  // Loads a picture file as the logo (the file dialog's answer).
  bool LoadLogo(const QString& fileName);

  ora::TOracleDataSetEx* odsSchoolProperties() const { return odsSchoolProperties_; }
  ora::TOracleDataSetEx* odsLinkDefectSchool() const { return odsLinkDefectSchool_; }
  QTabWidget* pcMain() const { return pcMain_; }
  QLineEdit* dbePostIndex() const { return dbePostIndex_; }
  QComboBox* dbcbSchoolKind() const { return dbcbSchoolKind_; }
  QCheckBox* bdchbIsSchoolKindergarten() const { return bdchbIsSchoolKindergarten_; }
  QCheckBox* bdchbIsDayNightSchool() const { return bdchbIsDayNightSchool_; }
  QCheckBox* bdchbIsOrphanDayNightSchool() const { return bdchbIsOrphan_; }
  QCheckBox* bdchbIsSpecialDayNightSchool() const { return bdchbIsSpecial_; }
  controls::TDBCheckListBoxAdv* dbclbDefect() const { return dbclbDefect_; }
  forms::TumDBImage* dbiSchoolLogo() const { return dbiSchoolLogo_; }
  forms::TTBItem* biTavnPassportSave() const { return biTavnPassportSave_; }
  forms::TTBItem* biEditLogo() const { return biEditLogo_; }
  forms::TTBItem* biDelLogo() const { return biDelLogo_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* page(const QString& name, const QString& caption);
  void fillCombos();
  void applyKindergartenRule();
  void applyBoardingRule();
  void bdchbIsDayNightSchoolClick();
  void biEditLogoClick();
  void biDelLogoClick();
  void editProperties();
  bool modified() const;

  int schoolId_ = -1;
  QTabWidget* pcMain_;
  QLineEdit* dbeSchoolName_;
  QLineEdit* dbeAddress_;
  QLineEdit* dbeDirector_;
  QLineEdit* dbeTelephone_;
  QComboBox* dbcbSchoolKind_;
  QComboBox* dbcbOwnershipType_;
  QLineEdit* dbeZkgng_;
  QLineEdit* dbeKved_;
  QLineEdit* dbeKopfg_;
  QComboBox* dbcbAccreditationLevel_;
  QLineEdit* dbePostIndex_;
  QLineEdit* dbeEdrpou_;
  QComboBox* dbcbPlaceType_;
  QCheckBox* bdchbIsLessFiftyPupil_;
  QCheckBox* bdchbIsSchoolKindergarten_;
  forms::TumDBImage* dbiSchoolLogo_;
  controls::TDBCheckListBoxAdv* dbclbDefect_;
  QCheckBox* bdchbIsDayNightSchool_;
  QCheckBox* bdchbIsOrphan_;
  QCheckBox* bdchbIsSpecial_;
  ora::TOracleDataSetEx* odsSchoolProperties_;
  ora::TOracleDataSetEx* odsLinkDefectSchool_;
  ora::TOracleDataSet* odsDefectType_;
  ora::TOracleDataSet* odsDefect_;
  ora::TOracleDataSet* odsSchoolKind_;
  ora::TOracleDataSet* odsAccreditationLevel_;
  forms::TTBItemContainer* bicPassport_;
  forms::TTBToolbar* tbtPassport_;
  forms::TTBItem* biTavnPassportSave_;
  forms::TTBItem* biEditLogo_;
  forms::TTBItem* biDelLogo_;
};

// Opens the passport of the school as a child of the main window (an open one is brought
// forward); the item gives the window its picture.
TfrmSchoolPassportEditor* SchoolPassportEditorExecute(int schoolId, QAction* item);

} // namespace school
