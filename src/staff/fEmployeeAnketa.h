// TfrmEmployeeAnketa: the employee's card. One window class serves two modes through its
// strategy: the live card (TEmpUserInterface: the employee with every list of his card, saved
// together in one transaction) and a dated version of the card (TEmpAdminInterface: only the
// row of hist_employee of one date, with its date in the footer). The record is TEmpAnketa,
// the lists are TdmEmpAnketa; nothing reaches the server before the user saves.
//
// The card is view-only in an installation that serves no school and whenever the server says
// the connected user may not change the employee (pck_employee.is_emp_editor_readonly).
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
class QTimer;
class QToolButton;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace controls {
class TDBCheckListBoxAdv;
class TEMailLabel;
} // namespace controls

namespace forms {
class TTBItem;
class TTBItemContainer;
class TumDBImage;
} // namespace forms

namespace staff {

class TEmpAnketa;
class TdmEmpAnketa;
class TfrmEmployeeAnketa;

// The strategy of the card: what differs between the live card and a version of it.
class TEmpInterface {
 public:
  explicit TEmpInterface(TfrmEmployeeAnketa* card) : card_(card) {}
  virtual ~TEmpInterface() = default;

  // Builds the card's list module (the base) and the record of the mode.
  virtual void CreateDataObjects();
  virtual void OpenAnketa(const QString& id) = 0;
  virtual void SetActualFrom(const QDate& date) = 0;
  virtual void FreeDataObjects() = 0;
  virtual void LoadPickLists() = 0;
  virtual bool SaveAnketa() = 0;
  virtual void RefreshItems() = 0;
  virtual bool IsModified() = 0;
  virtual void HookDataSetEvents() = 0;
  virtual void CancelChanges() = 0;
  virtual void EmployeeTypeChanged() = 0;
  virtual bool CanSave() = 0;
  virtual void SetReadOnly(bool flag) = 0;
  virtual void ShowDisciplineTab(bool flag) = 0;
  virtual void AfterSave() = 0;

 protected:
  TfrmEmployeeAnketa* card_;
};

class TEmpUserInterface : public TEmpInterface {
 public:
  using TEmpInterface::TEmpInterface;
  void CreateDataObjects() override;
  void OpenAnketa(const QString& id) override;
  void SetActualFrom(const QDate&) override {}
  void FreeDataObjects() override;
  void LoadPickLists() override;
  bool SaveAnketa() override;
  void RefreshItems() override;
  bool IsModified() override;
  void HookDataSetEvents() override;
  void CancelChanges() override;
  void EmployeeTypeChanged() override;
  bool CanSave() override { return true; }
  void SetReadOnly(bool flag) override;
  void ShowDisciplineTab(bool flag) override;
  void AfterSave() override {}
};

class TEmpAdminInterface : public TEmpInterface {
 public:
  using TEmpInterface::TEmpInterface;
  void CreateDataObjects() override;
  void OpenAnketa(const QString&) override {}
  void SetActualFrom(const QDate& date) override;
  void FreeDataObjects() override {}
  void LoadPickLists() override {}
  bool SaveAnketa() override;
  void RefreshItems() override;
  bool IsModified() override;
  void HookDataSetEvents() override;
  void CancelChanges() override;
  void EmployeeTypeChanged() override {}
  bool CanSave() override;
  void SetReadOnly(bool flag) override;
  void ShowDisciplineTab(bool) override {}
  void AfterSave() override;
};

enum class TEmpCardMode { Live, History };

class TfrmEmployeeAnketa : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  TfrmEmployeeAnketa(QWidget* parent, TEmpCardMode mode);
  ~TfrmEmployeeAnketa() override;

  TEmpInterface* Strategy() const { return strategy_.get(); }
  TEmpAnketa* Anketa() const { return anketa_; }
  TdmEmpAnketa* Module() const { return dm_; }
  bool IsHistory() const { return mode_ == TEmpCardMode::History; }
  QDate ServerDate() const { return serverDate_; }
  QStringList EducationKeys() const { return educationKeys_; }
  QString EmployeeId() const;

  // ---- loading ----------------------------------------------------------------------------
  void LoadAnketa(const QString& id, const QDate& date);
  void BindEmployee(const QString& id);
  void NewAnketa();
  // Focuses the sex group: the chosen sex, else "Чоловік" (which chooses it, as entering the
  // group does).
  void focusSex();
  // A date of nothing (null) is the server's date.
  void ApplyHistoryDate(const QDate& date);
  void ApplyHistoryLayout();
  void ApplyViewOnlyRules();
  void SetDepartmentMinusButton();
  void SetCallerDataSet(ora::TOracleDataSet* caller);
  ora::TOracleDataSet* CallerDataSet() const { return caller_; }
  bool ServerSaysReadOnly() const { return serverReadOnly_; }
  // The save item follows the modified flags; never on in view-only mode.
  void setSaveItem(bool enabled);

  // ---- the window's operations ------------------------------------------------------------
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void SetViewOnly(bool value) override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  void FormClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // ---- saving (fEmployeeAnketaSave.cpp) -----------------------------------------------------
  // The checks of the document fields shared by both modes; true when they pass.
  bool CheckDocumentFields();
  // The required fields of the record: the first empty one is named and focused.
  bool CheckRequiredAnketaFields();
  // The server's refusal of a save: the first name of the constraint table it matches is
  // shown in the server's words and its control focused; false when none matches.
  bool ShowConstraintError(const std::exception& e);
  // The control a constraint name focuses, in this mode (null: none).
  QWidget* ConstraintControl(const QString& name) const;
  static QStringList ConstraintNames(bool history);

  // ---- length of service ----------------------------------------------------------------------
  void StartRecordTimer(bool general, bool pedagogic);
  void tmRecordTimerTimer();

  // ---- education tabs -------------------------------------------------------------------------
  void RebuildEducationTabs();
  void SelectEducationTab(int index);
  void SetEducationChoices();
  // The tab position of an education key, from 1; 0 when none.
  int EducationTabNumber(const QString& key) const;

  // ---- toolbar handlers ------------------------------------------------------------------------
  void biAddEducationClick();
  void biDeleteEducationClick();
  void biAddStateClick();
  void biDeleteStateClick();
  void biAddAwardClick();
  void biAddDivisionClick();
  void biAddDisciplineClick();
  void biAddEducDisciplineClick();
  void biChangePhotoClick();
  void biDeletePhotoClick();
  void dbcbEmployeeTypeChange();
  void chbUkrClick();
  void biEditStateClick();
  void biChangePrivDocClick();
  // The institution picker for the current education.
  void btnInstitutionPickClick();
  // After the education type list closes: no education that admits disciplines, no
  // disciplines by education.
  void dbcbEducationTypeCloseUp();
  void dbcbMethodicalUnionChange();
  void btnDepartmentPickClick();
  // The document box of the privilege line selected.
  void RefreshPrivilegeDocument();
  // The current education's required fields and every diploma (the save's checks); false
  // after their message.
  bool CheckCurrentEducation();
  // The education type admits disciplines by education (neither 0 nor 20).
  static bool TypeAdmitsDisciplines(const QVariant& type);

  // ---- components (named as designed) -----------------------------------------------------
  forms::TTBItemContainer* bicContainer = nullptr;
  forms::TTBItem* biSaveAnketa = nullptr;
  forms::TTBItem* biChangePhoto = nullptr;
  forms::TTBItem* biDeletePhoto = nullptr;
  forms::TTBItem* biEditEmpHistory = nullptr;
  forms::TTBItem* biAddEducation = nullptr;
  forms::TTBItem* biDeleteEducation = nullptr;
  forms::TTBItem* biAddEducDiscipline = nullptr;
  forms::TTBItem* biDeleteEducDiscipline = nullptr;
  forms::TTBItem* biAddState = nullptr;
  forms::TTBItem* biEditState = nullptr;
  forms::TTBItem* biDeleteState = nullptr;
  forms::TTBItem* biAddAward = nullptr;
  forms::TTBItem* biDeleteAward = nullptr;
  forms::TTBItem* biAddDivision = nullptr;
  forms::TTBItem* biDeleteDivision = nullptr;
  forms::TTBItem* biAddDiscipline = nullptr;
  forms::TTBItem* biDeleteDiscipline = nullptr;
  forms::TTBItem* biChangePrivDoc = nullptr;

  QTabWidget* pcEmpAnketa = nullptr;
  QWidget* tsGeneralData = nullptr;
  QWidget* tsEducation = nullptr;
  QWidget* tsWorkData = nullptr;
  QWidget* tsEmpState = nullptr;
  QWidget* tsPosition = nullptr;
  QWidget* tsDiscipline = nullptr;
  QWidget* tsNote = nullptr;
  QWidget* tsPrivileges = nullptr;
  QWidget* tsAdvSalary = nullptr;

  // Особові дані
  QLineEdit* dbeLastName = nullptr;
  // The names are typed or picked from the name lists of the sex chosen.
  QComboBox* dbcbFirstName = nullptr;
  QComboBox* dbcbMiddleName = nullptr;
  QGroupBox* dbrgSex = nullptr;
  QRadioButton* rbMale = nullptr;
  QRadioButton* rbFemale = nullptr;
  QLineEdit* dbdteBirthDate = nullptr;
  QLineEdit* dbeAddress = nullptr;
  QLineEdit* dbePostalCode = nullptr;
  QComboBox* dbcbPlaceType = nullptr;
  QLineEdit* dbePhone = nullptr;
  QLineEdit* dbeEMail = nullptr;
  QLineEdit* dbeIPN = nullptr;
  QCheckBox* chbUkr = nullptr;
  QComboBox* dbcbCountry = nullptr;
  QLineEdit* dbePassportSerial = nullptr;
  QLineEdit* dbePassportNumber = nullptr;
  QLineEdit* dbePassportOrg = nullptr;
  QLineEdit* dbdtePassportDate = nullptr;
  QLineEdit* dbeChildBefore18 = nullptr;
  QCheckBox* dbchbMilitary = nullptr;
  forms::TumDBImage* dbiPhoto = nullptr;
  // Освіта
  QTabBar* tcEducation = nullptr;
  QWidget* pnlEducation = nullptr;
  QComboBox* dbcbEducationType = nullptr;
  QRadioButton* rbInstRegistry = nullptr;
  QRadioButton* rbInstCustom = nullptr;
  QLineEdit* dbeInstitution = nullptr;
  QComboBox* dbcbCustomVnz = nullptr;
  QRadioButton* rbSpecRegistry = nullptr;
  QRadioButton* rbSpecCustom = nullptr;
  QComboBox* dbcbSpeciality = nullptr;
  QComboBox* dbcbCustomSpeciality = nullptr;
  QLineEdit* dbeFaculty = nullptr;
  QLineEdit* dbdteEducBegin = nullptr;
  QLineEdit* dbdteEducEnd = nullptr;
  QLineEdit* dbeDiplomaSeria = nullptr;
  QLineEdit* dbeDiplomaNumber = nullptr;
  QCheckBox* dbchbPedagogic = nullptr;
  QCheckBox* dbchbStudent = nullptr;
  QCheckBox* dbchbExternal = nullptr;
  QToolButton* btnInstitutionPick = nullptr;
  QToolButton* btnEducationTypeClear = nullptr;
  QGroupBox* gbEducDiscipline = nullptr;
  grids::TDBGridComboEh* dbgEducDiscipline = nullptr;
  // Дані про роботу
  QLineEdit* dbeClockNumber = nullptr;
  QLineEdit* dbeDecreeNumber = nullptr;
  QComboBox* dbcbEmployeeType = nullptr;
  QComboBox* dbcbPaymentType = nullptr;
  QComboBox* dbcbPension = nullptr;
  QCheckBox* dbchbPensionFasility = nullptr;
  QCheckBox* dbchbYoungSpecialist = nullptr;
  QCheckBox* dbchbTeachUkr = nullptr;
  QCheckBox* dbchbWorkSpeciality = nullptr;
  QLineEdit* dbdteWorkBegin = nullptr;
  QLineEdit* dbdteGenRecBegin = nullptr;
  QLineEdit* dbeGenRecordYear = nullptr;
  QLineEdit* dbeGenRecordMonth = nullptr;
  QLineEdit* dbeGenRecordDay = nullptr;
  QLineEdit* dbeGeneralRec = nullptr;
  QLineEdit* dbdtePedagogicRecBegin = nullptr;
  QLineEdit* dbePedagogicRecYear = nullptr;
  QLineEdit* dbePedagogicRecMonth = nullptr;
  QLineEdit* dbePedagogicRecDay = nullptr;
  QLineEdit* dbePedagogicRec = nullptr;
  controls::TEMailLabel* lblEMail = nullptr;
  QLabel* lblCustom1 = nullptr;
  QLabel* lblCustom2 = nullptr;
  QLabel* lblCustom3 = nullptr;
  QLineEdit* dbeCustom1 = nullptr;
  QLineEdit* dbeCustom2 = nullptr;
  QLineEdit* dbeCustom3 = nullptr;
  // Стан
  grids::TDBGridComboEh* dbgEmployeeState = nullptr;
  // Посада та звання
  QGroupBox* gbEmpPosition = nullptr;
  grids::TDBGridComboEh* dbgEmpPosition = nullptr;
  QComboBox* dbcbQualification = nullptr;
  QLineEdit* dbdteQualificationDate = nullptr;
  QComboBox* dbcbAcademicStatus = nullptr;
  QLineEdit* dbdteAcademicStatusDate = nullptr;
  QComboBox* dbcbDegree = nullptr;
  QLineEdit* dbdteDegreeDate = nullptr;
  QGroupBox* gbEmpAward = nullptr;
  grids::TDBGridComboEh* dbgEmpAward = nullptr;
  // Методичне об'єднання
  QComboBox* dbcbMethodicalUnion = nullptr;
  QCheckBox* dbchbMetUnionLeader = nullptr;
  QCheckBox* dbchbLibraryWorker = nullptr;
  QLineEdit* dbeDepartment = nullptr;
  QToolButton* btnDepartmentPick = nullptr;
  QToolButton* btnDepartmentClear = nullptr;
  QGroupBox* gbEmpDivision = nullptr;
  grids::TDBGridComboEh* dbgEmpDivision = nullptr;
  QGroupBox* gbDiscipline = nullptr;
  grids::TDBGridComboEh* dbgDiscipline = nullptr;
  // Нотатки, пільги, надбавки
  QPlainTextEdit* dbmNote = nullptr;
  grids::TDBGridComboEh* dbgEmpPrivileges = nullptr;
  controls::TDBCheckListBoxAdv* clbPrivileges = nullptr;
  QLineEdit* edDocSeries = nullptr;
  QLineEdit* edDocNumber = nullptr;
  QLineEdit* edDocDate = nullptr;
  QLineEdit* edDocName = nullptr;
  grids::TDBGridComboEh* dbgAdvSalary = nullptr;
  // The footer of a version: its date.
  QLabel* lblActualFrom = nullptr;
  QLineEdit* dbdteActualFrom = nullptr;
  QTimer* tmRecordTimer = nullptr;

 private:
  friend class TEmpInterface;
  friend class TEmpUserInterface;
  friend class TEmpAdminInterface;

  void buildToolbar();
  void buildPages();
  void buildGeneralPage();
  // The sex group and the name lists that follow it (fEmployeeAnketaGeneral.cpp).
  void bindSex();
  // Entering the sex group with no sex chosen chooses a man.
  void sexGroupEntered();
  void fillNameListsForSex();
  void buildEducationPage();
  void buildWorkPage();
  void buildStatePage();
  void buildPositionPage();
  void buildDisciplinePage();
  void buildOtherPages();
  void bindRecord();
  void bindEducation();
  void fillCombos();
  void addCurrentValues();
  void hookRecordEvents();
  void installNewRowDefaults();
  bool pageIs(QWidget* page) const;
  bool canEdit(ora::TOracleDataSet* ds) const;
  bool listEmpty(ora::TOracleDataSet* ds) const;
  void editRecord();
  void applyMinusButtonToName();
  QString currentEducationKey() const;
  // The live save's steps (fEmployeeAnketaSave.cpp).
  bool saveLive();
  bool saveHistory();
  // employee_touch with the version read: the save of lists alone guards them (the new version).
  QVariant touchEmployee();
  bool checkEducationChoice();
  bool checkDiplomas();
  void numberEducations();

  TEmpCardMode mode_;
  std::unique_ptr<TEmpInterface> strategy_;
  TEmpAnketa* anketa_ = nullptr;
  TdmEmpAnketa* dm_ = nullptr;
  QStringList educationKeys_;
  QDate serverDate_;
  QColor readOnlyColor_;
  QColor streakColor_;
  bool countGeneral_ = false;
  bool countPedagogic_ = false;
  bool serverReadOnly_ = false;
  bool loading_ = false;
  int previousType_ = -1;
  // The sex whose names the name lists hold (1 man, 0 woman); -1 before the first filling.
  int namesSex_ = -1;
  // The tab pressed as the current one: dropped on another, the two change places.
  int dragFrom_ = -1;
  QWidget* shownPage_ = nullptr;
  // The document entered for a privilege being ticked, until its row is made.
  bool docPending_ = false;
  QString docSeries_, docNumber_, docName_;
  QDate docDate_;
  void addStateFromDialog(bool editing);
  QPointer<ora::TOracleDataSet> caller_;
};

// ---- openers ---------------------------------------------------------------------------------
// The live card as a child window (an open card of the employee is brought forward instead).
void EmployeeAnketaExecute(const QString& id, const QString& subCaption, QAction* item);
// The live card, view-only; shown modally when asked (it frees itself when closed).
TfrmEmployeeAnketa* EmployeeAnketaViewExecute(const QString& id, bool show);
// A new, empty live card.
TfrmEmployeeAnketa* EmployeeAnketaAddExecute(QAction* item);
// The employee's card as it stood from a date on.
TfrmEmployeeAnketa* EmployeeAnketaHistExecute(const QString& id, const QString& subCaption,
                                              QAction* item, const QDate& date,
                                              ora::TOracleDataSet* caller);
// A new version of the card, filled from the caller's current version.
TfrmEmployeeAnketa* EmployeeAnketaHistAddExecute(ora::TOracleDataSet* caller, QAction* item);

} // namespace staff
