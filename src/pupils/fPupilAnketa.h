// TfrmPupilAnketa: the pupil's card. One window class serves two purposes through its strategy:
// the current card (TPupilUserInterface: the pupil with his relatives, clubs, states,
// employment, privileges, achievements, languages and micro-district link, saved together in
// one transaction) and a dated version of the card (TPupilAdminInterface: one row of
// hist_pupil, its date in the footer). The record is TPupilAnketa; the lists are the card's
// own cached datasets; nothing reaches the server before the user saves.
//
// The card is view-only in an installation that serves no school and whenever the server says
// the pupil is only to be looked at (pck_pupil.has_pupil_read_only_state).
#pragma once

#include <memory>

#include <QColor>
#include <QDate>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>

#include "fTemplateEditor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class QWidget;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
class TOracleSession;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
class TumDBImage;
} // namespace forms

namespace controls {
class TDBCheckListBoxAdv;
class TEMailLabel;
} // namespace controls

namespace pupils {

class TPupilAnketa;
class TfrmPupilAnketa;

// The strategy of the card: what differs between the current card and a version of it.
class TPupilInterface {
 public:
  explicit TPupilInterface(TfrmPupilAnketa* card) : card_(card) {}
  virtual ~TPupilInterface() = default;
  virtual bool IsVersion() const = 0;
  // Gives the record the statements of its table.
  virtual void PrepareDataSets();
  virtual void OpenDetails(const QString& pupilId) = 0;
  // True stops the save: the first thing wrong is named and focused.
  virtual bool HasInvalidData();

 protected:
  TfrmPupilAnketa* card_;
};

class TPupilUserInterface : public TPupilInterface {
 public:
  using TPupilInterface::TPupilInterface;
  bool IsVersion() const override { return false; }
  void PrepareDataSets() override;
  void OpenDetails(const QString& pupilId) override;
  bool HasInvalidData() override;
};

class TPupilAdminInterface : public TPupilInterface {
 public:
  using TPupilInterface::TPupilInterface;
  bool IsVersion() const override { return true; }
  void PrepareDataSets() override;
  void OpenDetails(const QString&) override {}
  bool HasInvalidData() override;
};

enum class TPupilCardMode { Current, Version };

class TfrmPupilAnketa : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  TfrmPupilAnketa(QWidget* parent, TPupilCardMode mode);
  ~TfrmPupilAnketa() override;

  TPupilInterface* Strategy() const { return strategy_.get(); }
  TPupilAnketa* Anketa() const { return anketa_; }
  bool IsVersion() const { return mode_ == TPupilCardMode::Version; }
  QString PupilId() const;
  // The linked child card of the micro-district (empty when none) and the item mask.
  QString AlienId() const { return alienId_; }
  int AlienMask() const { return alienMask_; }
  QStringList ParentIds() const { return parentIds_; }

  // ---- loading ----------------------------------------------------------------------------
  void LoadAnketa(const QString& pupilId, const QVariant& date);
  void ApplyViewOnlyRules();
  void AddRetiredValues();
  void SetCallerDataSet(ora::TOracleDataSet* caller);
  // The new card takes the child's names, birth date, address, sex and its parent.
  void CopyFromAlien(const QString& alienId);

  // ---- the window's operations ------------------------------------------------------------
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void SetViewOnly(bool value) override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;
  bool CloseQueryNo() override;
  bool AskCloseEditor(const QString& name) override;
  void FormCreate() override;
  void FormClose() override;
  void EnableSave();
  void DisableSave();

  // ---- saving (fPupilAnketaSave.cpp) --------------------------------------------------------
  bool CheckDocumentFields();
  bool CheckAnketaCodeUnique();
  bool isStatusCorrect();
  bool CheckRequiredOf(ora::TOracleDataSet* ds);
  bool CheckDatesOfLists();
  // The server's refusal: the first name of the table it matches is shown and its control
  // focused; false when none matches. The group: 1 the server check's, 2 any step's.
  bool ShowNamedError(const std::exception& e, int group);
  // The names of the save's table in the order they are tried, and each one's control.
  static QStringList ErrorNames(int group);
  QWidget* ErrorControl(const QString& name) const;

  // ---- tabs (fPupilAnketaTabs.cpp) ---------------------------------------------------------
  void BuildParentTabs();
  bool CheckParents();
  void SelectParentTab(int index);
  void RenumberParents();
  void ShowState(int mode);  // 3 add, 2 edit
  void RefreshForwEmp();
  void FillForwEmpNames(int parallel);
  void ShowPrivilegeDoc();
  void RefreshAlienState();
  void FillLanguagePicks();
  // The sex a relative's names suggest: 1 male, 0 female, -1 unknown.
  static int GuessSex(const QString& firstName, const QString& patronymic);
  // "Б-0712" from "Бойко" born 15.07.2012; a part whose source is empty is left out.
  static QString CodeFromChild(const QString& lastName, const QDate& birth);

  // ---- toolbar handlers ------------------------------------------------------------------------
  void biSavePupilClick();
  void biChangePhotoClick();
  void biDeletePhotoClick();
  void biAddParentClick();
  void biDeleteParentClick();
  void biAddStateClick() { ShowState(3); }
  void biEditStateClick() { ShowState(2); }
  void biDeleteStateClick();
  void biAddForwEmpClick();
  void biDeleteForwEmpClick();
  void biAddCompetitionClick();
  void biDeleteCompetitionClick();
  void biChangePrivDocClick();
  void biHistoryPupilClick();
  void biPupilRegisterAlienClick();
  void biPupilDeRegisterAlienClick();
  void biPupilCopyAlienClick();
  void biPupilMergeAlienClick();
  void biEditAlienClick();
  void biDeleteAlienClick();
  void dbeDepartmentButtonClick();
  void dbeDepartmentMinusClick();
  void dbeStudyPlanIndButtonClick();
  void dbeStudyPlanIndMinusClick();
  void dbcbCountryChange();
  void dbchUkranianClick();

  // ---- components (named as designed) -----------------------------------------------------
  forms::TTBItemContainer* bicContainer = nullptr;
  forms::TTBItem* biSavePupil = nullptr;
  forms::TTBItem* biChangePhoto = nullptr;
  forms::TTBItem* biDeletePhoto = nullptr;
  forms::TTBItem* biAddParent = nullptr;
  forms::TTBItem* biDeleteParent = nullptr;
  forms::TTBItem* biAddState = nullptr;
  forms::TTBItem* biEditState = nullptr;
  forms::TTBItem* biDeleteState = nullptr;
  forms::TTBItem* biAddForwEmp = nullptr;
  forms::TTBItem* biDeleteForwEmp = nullptr;
  forms::TTBItem* biAddCompetition = nullptr;
  forms::TTBItem* biDeleteCompetition = nullptr;
  forms::TTBItem* biChangePrivDoc = nullptr;
  forms::TTBItem* biPupilRegisterAlien = nullptr;
  forms::TTBItem* biPupilDeRegisterAlien = nullptr;
  forms::TTBItem* biPupilCopyAlien = nullptr;
  forms::TTBItem* biPupilMergeAlien = nullptr;
  forms::TTBItem* biPupilSplitAlien = nullptr;
  forms::TTBItem* biEditAlien = nullptr;
  forms::TTBItem* biDeleteAlien = nullptr;
  forms::TTBItem* biRefreshAlien = nullptr;
  forms::TTBItem* biStudentTestResult = nullptr;
  forms::TTBItem* biHistoryPupil = nullptr;

  QTabWidget* pcAnketa = nullptr;
  QWidget* tsEducation = nullptr;
  QWidget* tsPersonData = nullptr;
  QWidget* tsParents = nullptr;
  QWidget* tsDivision = nullptr;
  QWidget* tsPupilState = nullptr;
  QWidget* tsPupForwEmp = nullptr;
  QWidget* tsPrivileges = nullptr;
  QWidget* tsCompetition = nullptr;
  QWidget* tsComments = nullptr;
  QWidget* tsMicroregion = nullptr;

  // Навчання
  QLineEdit* dbeAnketaCode = nullptr;
  QLineEdit* dbePupilTicketSeries = nullptr;
  QLineEdit* dbePupilTicketNumber = nullptr;
  QLineEdit* dbeDepartment = nullptr;
  QToolButton* btnDepartment = nullptr;
  QToolButton* btnDepartmentMinus = nullptr;
  QLineEdit* dbeStudyPlan = nullptr;
  QComboBox* dbcbDepartmentYear = nullptr;
  QLineEdit* dbeStudyPlanInd = nullptr;
  QToolButton* btnStudyPlanInd = nullptr;
  QToolButton* btnStudyPlanIndMinus = nullptr;
  QLineEdit* dbeSchoolName = nullptr;
  QLineEdit* dbeSchoolFinishNumber = nullptr;
  QComboBox* dbcbEducCommissionID = nullptr;
  QLineEdit* dbeSchoolFinishNumber12 = nullptr;
  QComboBox* dbcbEducCommissionID12 = nullptr;
  QLineEdit* dbeLastSchoolName = nullptr;
  QLineEdit* dbeLastSchoolType = nullptr;
  QLineEdit* dbeLastDepartment = nullptr;
  QGroupBox* gbLanguages = nullptr;
  grids::TDBGridComboEh* dbgPupilDiscLink = nullptr;
  // Особові дані
  QLineEdit* dbeLastName = nullptr;
  QComboBox* dbcbFirstName = nullptr;
  QComboBox* dbcbMiddleName = nullptr;
  QLineEdit* dbdteBirthdate = nullptr;
  QLineEdit* dbeIPN = nullptr;
  QRadioButton* rbMale = nullptr;
  QRadioButton* rbFemale = nullptr;
  QWidget* dbrgSex = nullptr;
  QComboBox* dbcbCountry = nullptr;
  QCheckBox* dbchUkranian = nullptr;
  QLineEdit* dbePassportSeria = nullptr;
  QLineEdit* dbePassportNumber = nullptr;
  QLineEdit* dbePassportOrgan = nullptr;
  QLineEdit* dbdtePassportDate = nullptr;
  QLineEdit* dbeBirthCerificateSeria = nullptr;
  QLineEdit* dbeBirthCerificateNumber = nullptr;
  QLineEdit* dbeBirthCerificateOrgan = nullptr;
  QLineEdit* dbdteBirthCerificateDate = nullptr;
  QComboBox* rgIsCity = nullptr;
  QLineEdit* dbePostCode = nullptr;
  QLineEdit* dbeAddress = nullptr;
  QLineEdit* dbePhone = nullptr;
  QLineEdit* dbeEmail = nullptr;
  controls::TEMailLabel* elblEmail = nullptr;
  QWidget* pnlPhoto = nullptr;
  forms::TumDBImage* imgPhoto = nullptr;
  // Родичі
  QTabBar* tbcParents = nullptr;
  QGroupBox* gbParent = nullptr;
  QComboBox* dbcbParentType = nullptr;
  QLineEdit* dbeParentLastName = nullptr;
  QComboBox* dbcbParentFirstName = nullptr;
  QComboBox* dbcbParentMiddleName = nullptr;
  QLineEdit* dbdteParentBirthDate = nullptr;
  QLineEdit* dbeParentWorkPlace = nullptr;
  QComboBox* dbcbParentJobPosition = nullptr;
  QLineEdit* dbeParentWorkAddress = nullptr;
  QLineEdit* dbeParentWorkPhone = nullptr;
  // lists
  grids::TDBGridComboEh* dbgPupilDivision = nullptr;
  grids::TDBGridComboEh* dbgPupilState = nullptr;
  grids::TDBGridComboEh* dbgPupForwEmp = nullptr;
  controls::TDBCheckListBoxAdv* dblPrivileges = nullptr;
  QLineEdit* edtDocSeries = nullptr;
  QLineEdit* edtDocNumber = nullptr;
  QLineEdit* edtDocDate = nullptr;
  QPlainTextEdit* memDocName = nullptr;
  grids::TDBGridComboEh* dbgCompetition = nullptr;
  // Нотатки
  QPlainTextEdit* dbmComments = nullptr;
  QLabel* lblCustom1 = nullptr;
  QLabel* lblCustom2 = nullptr;
  QLabel* lblCustom3 = nullptr;
  QLineEdit* dbedtCustom1 = nullptr;
  QLineEdit* dbedtCustom2 = nullptr;
  QLineEdit* dbedtCustom3 = nullptr;
  // Мікрорайон
  QLabel* lblAlienState = nullptr;
  grids::TDBGridComboEh* dbgInterview = nullptr;
  // Footer of a version.
  QLabel* lblActualFrom = nullptr;
  QLineEdit* dbdtpAnketaDate = nullptr;

  // ---- datasets ------------------------------------------------------------------------------
  ora::TOracleDataSetEx* odsPupilState = nullptr;
  ora::TOracleDataSetEx* odsPupilParents = nullptr;
  ora::TOracleDataSetEx* odsPupilDivision = nullptr;
  ora::TOracleDataSetEx* odsPupForwEmp = nullptr;
  ora::TOracleDataSetEx* odsDictForwEmp = nullptr;
  ora::TOracleDataSetEx* odsPupilCompetition = nullptr;
  ora::TOracleDataSetEx* odsPupilDiscLink = nullptr;
  ora::TOracleDataSetEx* odsDictSubDiscipline = nullptr;
  ora::TOracleDataSetEx* odsPupilPrivileges = nullptr;
  ora::TOracleDataSetEx* odsPrivGroup = nullptr;
  ora::TOracleDataSetEx* odsPrivileges = nullptr;
  ora::TOracleDataSetEx* odsMcInterview = nullptr;
  // Every list the save writes, in the order it writes them.
  QList<ora::TOracleDataSet*> DetailLists() const;

 private:
  friend class TPupilInterface;
  friend class TPupilUserInterface;
  friend class TPupilAdminInterface;

  void buildDataSets();
  void buildToolbar();
  void buildPages();
  void buildEducationPage();
  void buildPersonPage();
  void buildParentsPage();
  void buildListPages();
  void bindRecord();
  void fillPickLists();
  void applyLayout();
  void setNewCardDefaults();
  void hookLists();
  void paintGrids();
  bool pageIs(QWidget* page) const;
  bool canEdit(ora::TOracleDataSet* ds) const;
  bool listEmpty(ora::TOracleDataSet* ds) const;
  void editRecord();
  int classParallel() const;
  void refreshStudyPlan();
  bool askClassChange();
  void applyCountry(bool fromBox);
  void setAlienMask(int mask);
  bool saveChanges();
  // Locks the pupil's row with the version the card read and renews it (a save of lists
  // alone); the new version.
  QVariant touchPupil(ora::TOracleSession* session);
  void linkChildAfterSave();
  void writeLanguageRow(ora::TOracleDataSet* ds, QChar action, bool& applied);
  QString currentParentId() const;
  // "Табель учня": the user's right to the report card (asked once per card).
  bool reportCardAllowed();
  void biStudentTestResultClick();

  TPupilCardMode mode_;
  std::unique_ptr<TPupilInterface> strategy_;
  TPupilAnketa* anketa_ = nullptr;
  QStringList parentIds_;
  bool newCard_ = false;
  int reportCardAllowed_ = -1;
  QString alienId_;
  QString alienVersion_;  // the child card's version as the card read it
  int alienMask_ = 0;
  QString firstStateId_;
  // The document of the privilege about to be ticked.
  QString docSeries_, docNumber_, docName_;
  QDate docDate_;
  bool takeDoc_ = false;
  int parentSex_ = -2;
  int pupilSex_ = -2;
  bool dmAlienTaken_ = false;
  bool loading_ = false;
  bool savingAttempted_ = false;
  QColor readOnlyColor_;
  QColor streakColor_;
  QStringList languageIds_;
  QWidget* lastPage_ = nullptr;
  QPointer<ora::TOracleDataSet> caller_;
};

// ---- openers ---------------------------------------------------------------------------------
// The current card of a pupil (an empty id: a new card; with a child id, prefilled from the
// child card of the micro-district). An open card of the pupil is brought forward instead.
TfrmPupilAnketa* PupilAnketaExecute(const QString& pupilId, QAction* item,
                                    const QString& alienId = QString());
// A dated version of the card; with copy, a new version filled from the caller's current row.
TfrmPupilAnketa* PupilAnketaHistExecute(const QString& pupilId, const QVariant& date,
                                        QAction* item, ora::TOracleDataSet* caller, bool copy);

} // namespace pupils
