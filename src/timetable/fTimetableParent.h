// TfrmTimetableParent: the common base of the two timetable editors, the weekly timetable of a
// version (TfrmSchedule) and the dated lessons of a week (TfrmTeachingLoad). It is never opened
// by itself. It owns
//  - the week data set odsAllWeek: one row per teacher or class (MAIN_FILTER, the row's key,
//    and LOAD), one text field per day and lesson (lesMON1 … lesSAT14) holding a cell string;
//  - seven schedule grids over it: the week (a column per day and lesson) and a grid per day;
//  - the footer lists (load, teachers, disciplines, cabinets, a class's groups, classes) from
//    which the user assigns values to the active lesson, with their filters;
//  - the choices of the toolbar: rows of teachers or classes, week, shift and half-year;
//  - the cell window that shows the active cell enlarged.
// What depends on the table edited is done by the derived window through the virtual
// operations below and through row controllers (TTeachingController), one for teacher rows
// ("Teacher") and one for class rows ("Department").
//
//   class TfrmSchedule : public TfrmTimetableParent {
//     QMap<QString, TTeachingController*> CreateControllers() override {
//       return {{"Teacher", new TSchTeacherController(this)},
//               {"Department", new TSchGroupController(this)}};
//     }
//     ...
//   };
//   auto* form = forms::CreateForm<TfrmSchedule>();
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QEvent>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "fTemplateEditor.h"
#include "uParserSQLResult.h"
#include "uSchProp4Wizard.h"
#include "uSchRegions.h"
#include "uTimeTableSQLGenerator.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;

namespace forms {
class IDebugScheduleLoad;
class TTBItem;
class TTBItemContainer;
class TTBSubmenuItem;
class TTBToolbar;
} // namespace forms

namespace ora {
class TField;
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace timetable {

class TDBSchGrid;
class TSchStringGrid;
class TSchGridCell;
class TfrmTimetableParent;
class TfrmScheduleCell;
class TfrmGetCell;
class TfrmAddLessonWizard;
class TfrmAddIndivLesWizard;
class TfrmDeleteGroupWizard;

// The event the picker posts to its timetable window when it closes (the user message + 10
// of the window system the design was made for).
inline constexpr QEvent::Type kPickerClosedEvent = QEvent::Type(QEvent::User + 10);

// What a row controller does for one kind of rows of the week data set: teacher rows (the
// base code SG: a lesson names the class) or class rows (the base code E: a lesson names the
// teacher).
// "Розклад занять": the right to change the timetable, its lessons and substitutions.
inline constexpr int kTimetableOperation = 8;
// Why the logged-on user may not change the timetable ('' when he may): the right
// "Розклад занять", in an installation that serves a school; in the server's words.
QString TimetableChangeRefusal();

// The day grids, Monday (index 0) to Saturday. Each is made when first asked for (its page
// first shown, or another part of the window working with it): an opening makes and fills
// only the grids it shows.
class TDayGrids {
 public:
  TDBSchGrid* operator[](size_t day) const;
  TDBSchGrid* IfMade(size_t day) const;  // null until made
  // The grids made so far.
  QList<TDBSchGrid*> Made() const;
  std::function<TDBSchGrid*(int day)> Create;              // the grid made on its page
  std::function<void(int day, TDBSchGrid* grid)> Prepare;  // set up as the made ones are

 private:
  mutable std::array<TDBSchGrid*, 6> grids_{};
};

class TTeachingController {
 public:
  explicit TTeachingController(TfrmTimetableParent* form) : form_(form) {}
  virtual ~TTeachingController() = default;

  // The lessons of one day (1 Monday … 6) and week: the main column, in_year, LessonWeek
  // and info.
  virtual QString GetDayQuery(int day, int week) = 0;
  virtual void ShowWeekRegion(TSubRegionCell region, const QString& cell,
                              TDataRgnDraw& data) = 0;
  virtual void ShowDayRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) = 0;
  // Whether a cell is to be painted like the active one.
  virtual bool CompareWithActive(const QString& cell, const QString& activeCell) = 0;
  // The week query of the rows for a week.
  virtual QString BuildRowQuery(int week) = 0;
  // The head of the week query: " select week.* from (select … main_filter, … load, ".
  virtual QString GetQueryHead(const QString& mainColumn, int week) = 0;
  virtual void StartLessonWizard() = 0;
  virtual void StartDeleteGroupWizard() = 0;
  // "SG" for teacher rows, "E" for class rows.
  virtual QString GetBaseCode() const = 0;
  // Fills an item of the load list from the current row of the load data set.
  virtual void FillLoadCell(TSchGridCell* cell) = 0;
  // 0 insert, 1 update, 2 delete, 255 nothing (the cell's changes, the row's parts excluded).
  virtual quint8 GetCellChange(const QString& cell) = 0;
  // The cell holds no lesson.
  virtual bool IsFreeCell(const QString& cell) = 0;
  virtual void ShowPickerBase(TfrmGetCell* picker) = 0;
  // Shows the footer pages of this kind of rows and hides the others.
  virtual void ShowFooterPages() = 0;
  // The part that names the row: "E" when the base code is "SG", "SG" when it is "E".
  virtual QString GetRowKeyCode() const;
  virtual void RefreshRowFooter() = 0;
  // The rows of the week query: a derived table ending with the alias all_main and a comma.
  virtual QString GetRowSourceText() = 0;
  virtual void SetupRowFilters() = 0;
  // A lesson column of a day block: %d the lesson number, %s the column's name.
  virtual QString GetLessonTemplate() = 0;
  // Giving the cell's lesson would go against a wish of the class or the teacher (status 3).
  virtual bool ContradictsWishes(const QString& cell);

  TfrmTimetableParent* Form() const { return form_; }

 protected:
  TfrmTimetableParent* form_;
};

// What the row controllers of both timetable windows share: the week query built over the
// rows' column, the lesson column of the day blocks, a lesson checked against the wishes of its
// class or teacher in the window's week, the rows' name and load columns.
class TLessonRowsController : public TTeachingController {
 public:
  using TTeachingController::TTeachingController;
  bool ContradictsWishes(const QString& cell) override;
  QString BuildRowQuery(int week) override;
  QString GetLessonTemplate() override;
  void FillLoadCell(TSchGridCell*) override {}
  // A day grid: the name and the load columns as the week shows them, a lesson's column by
  // ShowDayLesson.
  void ShowDayRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;

 protected:
  virtual void ShowDayLesson(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) = 0;
  // The name column (0) and the load column (1) of a week row; false on a lesson column.
  bool ShowRowHead(const QString& cell, TDataRgnDraw& data);
  // The part is not empty and the same in both cells.
  bool SamePart(const QString& code, const QString& cell, const QString& other);
};

// Teacher rows (base code SG): a lesson names the class, the wizards ask for classes, the
// footer lists the classes and, in a window that has it, the teacher's load.
class TTeacherRowsController : public TLessonRowsController {
 public:
  TTeacherRowsController(TfrmTimetableParent* form, bool loadFooter)
      : TLessonRowsController(form), loadFooter_(loadFooter) {}
  bool CompareWithActive(const QString& cell, const QString& activeCell) override;
  void StartLessonWizard() override;
  void StartDeleteGroupWizard() override;
  QString GetBaseCode() const override { return QStringLiteral("SG"); }
  quint8 GetCellChange(const QString& cell) override;
  bool IsFreeCell(const QString& cell) override;
  void ShowPickerBase(TfrmGetCell* picker) override;
  void ShowFooterPages() override;
  // The parallel does not apply: every teacher row is shown.
  void SetupRowFilters() override;

 private:
  bool loadFooter_;
};

// Class rows (base code E): a lesson names the teacher, the wizards ask for teachers, the
// footer lists the teachers; the rows are filtered by the parallel chosen.
class TClassRowsController : public TLessonRowsController {
 public:
  using TLessonRowsController::TLessonRowsController;
  bool CompareWithActive(const QString& cell, const QString& activeCell) override;
  void StartLessonWizard() override;
  void StartDeleteGroupWizard() override;
  QString GetBaseCode() const override { return QStringLiteral("E"); }
  quint8 GetCellChange(const QString& cell) override;
  bool IsFreeCell(const QString& cell) override;
  void ShowPickerBase(TfrmGetCell* picker) override;
  void ShowFooterPages() override;
  void SetupRowFilters() override;

 protected:
  // The rows of the week query: the classes of the study year given and those of other years
  // of which a group has a lesson in the table (the lessons' condition given: a query of alias
  // sgi, the group, whose department is the class's, sg.department_id).
  static QString ClassRowSource(const QString& year, const QString& lessons);
};

// A master list and its detail list over one data set of master_id, master_name, detail_id
// and detail_name (buildings and their floors), shown in two combo boxes whose items carry the
// keys.
class TMasterDetailLists {
 public:
  TMasterDetailLists(ora::TOracleDataSet* dataSet, QComboBox* masters, QComboBox* details);

  // Run before the data set is opened (the window binds its variables).
  std::function<void(ora::TOracleDataSet*)> BeforeOpen;
  // Read once: later loads keep what was read.
  bool RefreshOnce = true;
  int LoadCount() const { return loadCount_; }
  // Reads the masters (with the refresh rule above), makes the given master (or the first)
  // current and reads its details. Raises "Некоректно складено запит. Відсутні поля
  // master_id та master_name!" when the data set has no such fields.
  void Load(const QString& masterKey = {});
  // The details of the current master. Raises "Невірно складено запит. Повинні бути присутні
  // поля detail_id та detail_name!" when the data set has no such fields.
  void LoadDetails();
  // The user chose the master shown at that index of its combo box.
  void ChooseMaster(int index);
  bool MastersExist() const { return !masterKeys_.isEmpty(); }
  bool DetailsExist() const {
    return MastersExist() && !detailKeys_.isEmpty() && !currentMaster_.isEmpty();
  }
  QString CurrentMaster() const { return currentMaster_; }
  const QStringList& MasterKeys() const { return masterKeys_; }
  const QStringList& DetailKeys() const { return detailKeys_; }

 private:
  ora::TOracleDataSet* dataSet_;
  QComboBox* masters_;
  QComboBox* details_;
  int loadCount_ = 0;
  QStringList masterKeys_;
  QStringList detailKeys_;
  QString currentMaster_;
};

// The individual lessons of a timetable window: their texts in the grids, the wizard that
// makes and edits them, their removal, their move by drag and drop and their saving with the
// window's lessons. The window keeps it from its creation to its destruction.
class IViewIndividualLessons {
 public:
  virtual ~IViewIndividualLessons() = default;
  virtual void MoveIndividualLesson(QString& sourceCell, const QString& targetCell,
                                    bool& canDrop) = 0;
  virtual void PrepareIndividualQuery() = 0;
  virtual void GetIndividualPartText(const QString& code, QString& text) = 0;
  virtual void OpenIndividualLessons() = 0;
  virtual void GetIndividualInfoText(const QString& cell, const QString& key, QString& text) = 0;
  virtual void EditIndividualLesson() = 0;
  virtual void DeleteIndividualLesson() = 0;
  virtual void SaveIndividualLessons(bool& ok) = 0;
};

// Keeps the load column of the week rows in step with the lessons posted: a cell that comes to
// hold a lesson counts one more, one that no longer does one less (an individual lesson always
// counts; another lesson when all of its watched parts have a text).
class TTeachClassLoadObsrv : public TSchObserver {
 public:
  TTeachClassLoadObsrv(TfrmTimetableParent* form, const QString& loadField);
  // The parts that make a lesson count: "DC," and the base code.
  void ChangeMainField(const QString& parts);
  bool IsCounted(const QString& cell);
  // -1, 0 or +1 between the old and the new cell of a notification.
  int LoadDelta(const TSynchDataSch& data);
  // Adds the delta to the current row's load ("a", or both numbers of "a/b").
  void Modify(int delta);
  void Update(TSynchDataSch* data, TParserSQLResult* parser) override;

 private:
  TfrmTimetableParent* form_;
  bool busy_ = false;
  QStringList watched_;
  QString loadField_;
};

class TfrmTimetableParent : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmTimetableParent(QWidget* parent = nullptr);
  ~TfrmTimetableParent() override;

  // ---- components --------------------------------------------------------------------------
  QWidget* pnlTitle = nullptr;
  // Under the title: why the window only shows the timetable (hidden when it may change it).
  QLabel* lblReadOnly = nullptr;
  QHBoxLayout* TitleLayout() const { return titleLayout_; }
  // In the title: the parallel whose class rows are shown ("Всі": every one).
  QLabel* lblParallel = nullptr;
  QComboBox* dbcbParallel = nullptr;
  QTabWidget* pcTimetable = nullptr;
  QWidget* tsWeek = nullptr;
  TDBSchGrid* dbgWeekSchedule = nullptr;
  // The day pages and grids, Monday (index 0) to Saturday.
  std::array<QWidget*, 6> tsDays{};
  TDayGrids dbgDays;
  QSplitter* splInfo = nullptr;
  QWidget* pnlAllFooterInfo = nullptr;
  QWidget* pnlInfo = nullptr;
  QLabel* stInformation = nullptr;
  QSplitter* splHorizontal = nullptr;
  QWidget* pnlFooterAll = nullptr;
  QWidget* pnlBottomMenu = nullptr;
  QToolButton* sbtnFiltrAll = nullptr;
  QToolButton* sbtnToGroup = nullptr;
  QAction* actFilterAll = nullptr;
  QAction* actToGroup = nullptr;
  QTabWidget* pcFooter = nullptr;
  QWidget* tsTeachingLoad = nullptr;
  QWidget* tsTeacher = nullptr;
  QWidget* tsDiscipline = nullptr;
  QWidget* tsCabinet = nullptr;
  QWidget* tsGroup = nullptr;
  QWidget* tsClass = nullptr;
  TSchStringGrid* ssgLoad = nullptr;
  TSchStringGrid* ssgTeacher = nullptr;
  TSchStringGrid* ssgDiscipline = nullptr;
  TSchStringGrid* ssgCabinet = nullptr;
  TSchStringGrid* ssgGroup = nullptr;
  TSchStringGrid* ssgClass = nullptr;
  QWidget* pnlCabinet = nullptr;
  QComboBox* cbCorpus = nullptr;
  QComboBox* cbFloor = nullptr;

  // The toolbar: the window's items shown in the main window while it is the active child.
  forms::TTBItemContainer* bicSchedule = nullptr;
  forms::TTBToolbar* tbtSchedule = nullptr;
  forms::TTBItem* biSave = nullptr;
  forms::TTBItem* biChoose = nullptr;
  forms::TTBSubmenuItem* bisMainField = nullptr;
  forms::TTBItem* biTeacher = nullptr;
  forms::TTBItem* biDepartment = nullptr;
  forms::TTBSubmenuItem* bisWeek = nullptr;
  forms::TTBItem* biFirstWeek = nullptr;
  forms::TTBItem* biSecondWeek = nullptr;
  forms::TTBSubmenuItem* bisSession = nullptr;
  forms::TTBItem* biFirstSession = nullptr;
  forms::TTBItem* biSecondSession = nullptr;
  forms::TTBItem* biAllSession = nullptr;
  forms::TTBSubmenuItem* bisHalfYear = nullptr;
  forms::TTBItem* biFirstHalf = nullptr;
  forms::TTBItem* biSecondHalf = nullptr;
  forms::TTBItem* biShowFooter = nullptr;
  forms::TTBItem* biShowCell = nullptr;
  forms::TTBSubmenuItem* bisDelete = nullptr;
  forms::TTBItem* biDelDisc = nullptr;
  forms::TTBItem* biBaseFld = nullptr;
  forms::TTBItem* biDelCabinet = nullptr;
  forms::TTBItem* biAlignColWidth = nullptr;
  forms::TTBItem* biScheduleCheck = nullptr;
  forms::TTBItem* biCallPropertyWizard = nullptr;

  QTimer* tmrBottomGrids = nullptr;
  QTimer* tmrActiveCell = nullptr;

  // ---- data sets ----------------------------------------------------------------------------
  ora::TOracleDataSetEx* odsAllWeek = nullptr;
  ora::TOracleQuery* oqryInsertAllWeek = nullptr;
  ora::TOracleQuery* oqryUpdateAllWeek = nullptr;
  ora::TOracleQuery* oqryDeleteAllWeek = nullptr;
  ora::TOracleQuery* oqryLessonVersions = nullptr;
  ora::TOracleDataSet* odsDiscipline = nullptr;
  ora::TOracleDataSet* odsTeacher = nullptr;
  ora::TOracleDataSet* odsCabinet = nullptr;
  ora::TOracleDataSet* odsPress = nullptr;
  // The load footer's rows, read when its page is shown or a lesson changes: at the week's
  // loading they are read only for a load page on screen (the page behind another waits).
  void ReadLoadFooter();
  // The main session is in a call (its local event loop runs the window's timers meanwhile).
  bool SessionInCall() const;
  ora::TOracleDataSet* odsGroup = nullptr;
  ora::TOracleDataSet* odsClass = nullptr;
  ora::TOracleDataSet* odsCorpusFloor = nullptr;
  ora::TOracleQuery* odsCheckScheduleSaved = nullptr;
  ora::TOracleQuery* oqSchModeCheck = nullptr;
  ora::TOracleDataSetEx* odsIndividualLesson = nullptr;
  ora::TOracleQuery* oqryClass = nullptr;
  ora::TOracleQuery* oqCheckPrefWant = nullptr;

  // ---- state --------------------------------------------------------------------------------
  // The derived opener sets it so that the first show runs AfterFirstShow.
  bool FirstShow = false;
  // Shows the window as a child of the main window, its week read once it is first on screen
  // (with the display settings of the wizard, when given).
  void OpenAsChild(TSchParentProp4Wizard* settings = nullptr);
  bool Closing() const { return closing_; }
  int WorkDays() const { return workDays_; }
  int SessionSetting() const { return sessionSetting_; }
  int WeeksCount() const { return weeksCount_; }
  bool ShowDeleteWarning() const { return deleteWarning_; }
  TParserSQLResult* Parser() const { return parser_.get(); }
  TTimeTableSQLGenerator* Generator() const { return generator_.get(); }
  TFilterLessSch* ContradictionFilter() const { return contradictions_.get(); }
  TObserverList& CellObservers() { return cellObservers_; }
  TObserverList& LoadObservers() { return loadObservers_; }
  TSynchDataSch& SynchData() { return synchData_; }
  const QStringList& ClassIds() const { return classIds_; }
  TMasterDetailLists* BuildingFloors() const { return buildingFloors_.get(); }
  TTeachingController* Controller() const { return controller_; }
  TTeachingController* ControllerOf(const QString& name) const { return controllers_.value(name); }
  // Per loaded shift: its lesson count and its first lesson.
  struct TShift {
    int LessonCount = 0;
    int FirstLesson = 1;
  };
  const QList<TShift>& Shifts() const { return shifts_; }
  // The shift chosen (from the list of loaded shifts); the first when none is.
  TShift CurrentShift() const;
  // The tags of the choice submenus: base field 0/1, week 0/1, shift (index into Shifts()),
  // half-year 0/1.
  int MainFieldTag() const;
  int WeekTag() const;
  int SessionTag() const;
  int HalfYearTag() const;
  // The week shown: 1 or 2.
  virtual int Week() const { return WeekTag() < 0 ? 1 : WeekTag() + 1; }
  // The parallel chosen for class rows (-1: every one).
  int ParallelFilter() const;
  TfrmScheduleCell* CellWindow() const;
  TfrmGetCell* Picker() const;
  IViewIndividualLessons* IndividualLessons() const { return individualLessons_.get(); }
  // The schedule grid of a timetable page (0 the week), and the active one: the grid of the
  // current page.
  TDBSchGrid* GridOfPage(int page) const;
  TDBSchGrid* ActiveGrid() const;
  // The week's grid and the day grids made so far.
  QList<TDBSchGrid*> AllGrids() const;
  // The footer list of a page of the footer, and the page of a list. Raises "Невідомий
  // об'єкт! Неможливо визначити активну закладку підвалу." for a list that is none of the six.
  TSchStringGrid* FooterList(QWidget* page) const;
  int FooterPageOf(TSchStringGrid* list) const;
  // The data set a footer list shows.
  ora::TOracleDataSet* FooterDataSet(TSchStringGrid* list) const;
  // The footer filter state each list keeps for the filter button.
  bool FooterFilterDown(TSchStringGrid* list) const;

  // The lesson a drop is moving, while it moves (its cell string as dragged); '' otherwise.
  QString DroppedLesson() const;
  // Why the user may not change what the window shows ('' when he may): the window then
  // shows it read-only and says why.
  QString ReadOnlyReason() const { return readOnlyReason_; }
  // Whether the user may change the timetable here; when not, he is told why.
  bool MayChange();

  // ---- choices ------------------------------------------------------------------------------
  // Clicks an item of a choice submenu (as the user does): its submenu takes the item's tag
  // and picture.
  void ClickChoice(forms::TTBItem* item);
  // The submenu button itself: its next item, cyclically (a shift only with several shifts).
  void ClickNextChoice(forms::TTBSubmenuItem* submenu);

  // ---- virtual operations ---------------------------------------------------------------
  virtual QString GetLessonInfoText(const QString& cell);
  virtual void ShowCellInfo(const QString& cell);
  virtual int GetIndividualLoadFlag() { return 1; }
  virtual QString GetPartDisplayText(const QString& code);
  virtual QString GetMultiLessonText(const QString& code, const QString& cell);
  virtual void PrepareIndividualLessonQuery() {}
  virtual void SetIndividualLessonVariables() {}
  virtual void CommitCachedUpdates();
  virtual void ApplyIndividualLessonUpdates(bool& ok);
  virtual void PostPendingEdits();
  virtual QString GetCellColorKey(const QString& cell);
  virtual QString GetIndividualLessonText(const QString& code);
  virtual bool IsIndividualLesson(const QString& cell);
  virtual void CallPropertyWizard() {}
  virtual int GetOverDisciplineId() { return -100; }
  virtual QString SelectSubDiscipline();
  virtual void ApplySubDiscipline(QString& cell);
  virtual bool CheckSavedSchedule() { return true; }
  // The first clash of the lessons being saved, in the server's words (asked when
  // CheckSavedSchedule refused, in the save's transaction); '' when the window cannot tell.
  virtual QString SavedScheduleClash() { return QString(); }
  // The end of a save: the server's check, then the commit; a refusal rolls back, says why
  // and leaves ok false (the changes stay).
  void CommitCheckedSave(bool& ok);
  virtual bool IsFooterIdEmpty(const QString& id) { return id.isEmpty(); }
  virtual forms::IDebugScheduleLoad* CreateCheckProtocol() = 0;
  virtual bool CanDeactivate();
  virtual void RefreshFooterState();
  virtual bool IsCellFree(const QString& cell);
  virtual bool LocateFooterRow(ora::TOracleDataSet* dataSet, const QString& id);
  virtual std::unique_ptr<TCubePressDraw> CreateLoadDrawer();
  virtual void ReadSettings();
  virtual void ApplyColumnLayout();
  virtual void RestoreViewState();
  virtual void SaveViewState();
  virtual QString GetEmployeeText(const QString& id);
  virtual QString GetGroupText(const QString& id);
  virtual void NameLessonColumns();
  virtual void RefreshFooterData();
  virtual QString GetCellBaseCode();
  virtual quint8 GetChangeKind(const QString& cell);
  virtual void PrepareInsert(ora::TField* field);
  virtual void PrepareUpdate(ora::TField* field);
  virtual void PrepareDelete(ora::TField*) {}
  virtual void PrepareWeekQuery();
  virtual void SelectController();
  virtual QMap<QString, TTeachingController*> CreateControllers() = 0;
  virtual QString GetDaySelect(int day, int week);
  virtual QString GetMainSelect(const QString& mainColumn, int week);
  virtual QString GetRowSource();
  virtual QString GetLessonColumnTemplate();
  virtual void CallLessonWizard(const QString& rowKeyCode);
  virtual void PassWizardContext(TfrmAddLessonWizard* wizard) = 0;
  virtual void CallDeleteGroupWizard(const QString& rowKeyCode);
  virtual QString AdjustColorKey(const QString& key);
  virtual bool CanEditCell(bool showMessages);
  virtual void UpdateCaption();
  virtual bool CanPickCell();
  virtual void BeforeLessonWizard(TfrmAddLessonWizard*) {}
  virtual QString GetScheduleVersionId() { return QString(); }
  virtual void SetApplySchProperties(TSchParentProp4Wizard* value);
  virtual void SetCurrentSchProp(TSchParentProp4Wizard* value);
  // Reads the week ("Обрати") once the window is first on screen.
  virtual void AfterFirstShow();
  virtual void DropLesson(QString& source, const QString& target, bool& allowed);
  virtual void SaveChanges(bool& ok);
  virtual bool IsMultiLessonCell(bool showMessage, const QString& cell);
  virtual void PrepareClassQuery() {}
  virtual bool IsIndividualLessonsOpen();
  virtual void FillParallelCombo(QComboBox* combo);
  virtual void PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) = 0;
  virtual void GetIndividualLessonInfo(const QString&, QString&) {}
  virtual bool IsTeacherView() { return false; }

  // ---- editing ------------------------------------------------------------------------------
  // The guards of a cell: several lessons, a record no longer current (W empty or "0"), a
  // wish of status 3 on an empty cell (a warning only), a lesson of a subgroup.
  bool IsCellActual(bool showMessage, const QString& cell);
  void CheckImpossibleWish(bool showMessage, const QString& cell);
  bool IsSubgroupLesson(bool showMessage, const QString& cell);
  // No row of the active column holds the value in that part.
  bool IsValueFreeInColumn(const QString& code, const QString& value);
  // Writes the footer list's value (the row of that id) into the active cell's part: the
  // wish warned about, the busy check made (format's %1 takes the value's text).
  void AssignFromFooter(const QString& id, const QString& code, bool busyCheck,
                        const QString& format, ora::TField* idField);
  // The cell without its discipline, sub-discipline, cabinet and base part.
  QString ClearLessonParts(const QString& cell);
  int LessonColumnIndex(int lessonNumber) const;
  void SetWizardValuesToDataSet(int day, int lessonNumber, const QString& cell,
                                const QString& mainId);
  void ClearLessonAt(int day, int lessonNumber, const QString& mainId);
  // Picking a cell for a waiting wizard.
  void biGetCellClick();
  void ApplyInterfaceForGetCell(bool on);
  void UpdatePicker(bool enableSelect);
  TfrmAddLessonWizard* LessonWizard() const;
  TfrmDeleteGroupWizard* DeleteWizard() const;
  bool LoadSuppressed() const { return loadSuppressed_; }
  void SetVariablesToQueryFromString(const QStringList& names, ora::TOracleQuery* query,
                                     const QStringList& codes);
  // The cell being saved: what it becomes once the save is committed (a new lesson's key
  // written into it by the derived PrepareInsert).
  QString& SavingCell() { return savingCell_; }
  // The versions of the lessons as read (key -> row version): oqryLessonVersions, whose text
  // and variables the derived window sets, gives a row (ID, ROW_VERSION) per lesson shown.
  // The week's update and delete statements get the version of their lesson as
  // :OLD_ROW_VERSION; an insert or update gives the new one back as :ROW_VERSION, kept once
  // the save commits (a save refused or rolled back leaves the versions read).
  void ReadLessonVersions();
  // Tells the user that the server's check refused the save (rolled back): the clash in the
  // server's words when the window could read it.
  void ShowCheckRefused(const QString& clash = QString());
  // Whether the window holds anything to save: a lesson written otherwise than it was read
  // (the load column aside), an individual lesson's pupil changed.
  virtual bool HasChangesToSave();
  // A cell holds the lesson it was read with (no change bits compared), or no lesson now as
  // then.
  bool IsLessonAsRead(const QString& cell, const QString& read);
  // The key a lesson dropped onto the target cell takes: that of the stored lesson the target
  // was read with, now emptied, when the dropped lesson is of its kind; else none (a new
  // lesson).
  QString EmptiedLessonKey(const QString& source, const QString& target);
  // The part of a one-lesson cell that takes its teacher, cabinet or group at its time (a
  // substitute's in place of the planned one where the window shows substitutions).
  virtual QString BusyPart(const QString& lesson, const QString& code);
  // Why the lesson cannot go to the active cell's time: a teacher, cabinet, class or group
  // another lesson of that time has (the source cell the lesson leaves aside), as the lists
  // say it; '' when it can.
  QString DropClash(const QString& lesson, std::optional<quint64> sourceRecord,
                    const QString& sourceField);
  // What the window knows of a study group (read once per loading of the week).
  struct TGroupInfo {
    QString Department;
    bool WholeClass = false;
    QString Divide;
    QString Name;
  };
  const TGroupInfo* GroupInfo(const QString& id);
  // Two lessons of these groups cannot be at one time: one group, a class and one of its
  // groups, or groups of two divisions of a class.
  bool GroupsClash(const QString& first, const QString& second);
  QString LessonVersion(const QString& key) const { return lessonVersions_.value(key); }
  void biSaveClick();
  void bisDeleteClick();
  void bisDeletePopup();
  void biDelDiscClick();
  void biBaseFldClick();
  void biDelCabinetClick();
  void biScheduleCheckClick();
  // A double click on a lesson (Space on a day grid).
  void gridDoubleClick();
  // A double click on an item of a footer list (Space on the page's list).
  void footerChosen(TSchStringGrid* list);

  // ---- what the derived windows and the controllers use -------------------------------------
  // The active grid's active cell and the field it shows.
  QString ActiveCell() const;
  QString ActiveFieldName() const;
  // The footer filter: the active footer page's list shows the rows of the current week row.
  void FilterFooter();
  // Reads the class ids (PrepareClassQuery, then every study_group_id of oqryClass).
  void LoadClassIds();
  // Fits the lesson columns of the grids to the window's width (always, or only when a grid
  // has no horizontal scroll range).
  void AlignColumnWidths(bool always);
  // Shows or hides the footer lists (biShowFooter).
  void ShowFooter(bool show);
  void ShowCellWindow(bool show);
  // The footer of the classes' groups: the selected class's groups in place of the other
  // pages, and back.
  void ShowGroupPage();
  void HideGroupPage();
  // "Обрати": the base's part of loading the week; the derived windows wrap it.
  virtual bool biChooseClick();
  bool isSaveChanges() override;
  bool CloseQueryYes() override;
  bool CloseQueryNo() override;
  bool IsShowConfirmSaveDlg() override;
  QString GetModeText() override;
  void RefreshItemsState() override;
  void FormCreate() override;
  void FormActivate() override;
  void FormDeactivate() override;
  void FormClose() override;

 signals:
  // The footer lists were filtered anew (their lists rebuilt).
  void FooterFiltered();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The individual-lesson view of the window (made at its creation).
  virtual std::unique_ptr<IViewIndividualLessons> CreateIndividualLessonsView();
  // A day grid's own looks in this window (its rows' height, its cells' regions), set when
  // the grid is made.
  virtual void PrepareDayGrid(TDBSchGrid* grid);
  // A double click on an item of the load list.
  virtual void LoadItemChosen(const QString&) {}

  // The derived windows' part of "Обрати": reads the week anew under the wait window with the
  // text given (the week query prepared, its columns named, the week opened, then what the
  // window reads with it, the lessons' versions, the individual lessons, the rows' filters and
  // the footers).
  void LoadWeek(const QString& waitText);
  // What the window reads with the week, right after it.
  virtual void OpenWithWeek() {}
  // The week query of the rows chosen for the week shown (its variables are bound by the
  // derived window).
  void PrepareRowQuery();
  // A footer list read anew when its page is shown (its data set's variables bound before).
  void ReopenFooterList(QWidget* page);
  // A footer list asked for its items again, unless it is the one on screen and the footer's
  // filter, which refreshes it, follows (the week's loading).
  void RefreshFooterList(TSchStringGrid* list);
  // The display settings' wizard (run by the call given) over the window's settings; the week
  // is read anew with those chosen.
  void RunDisplayWizard(TSchParentProp4Wizard* settings, const std::function<bool()>& wizard);

  // The window's parser (its codes set by the derived window).
  std::unique_ptr<TParserSQLResult> parser_;
  std::unique_ptr<TTimeTableSQLGenerator> generator_;
  std::unique_ptr<TCubePressDraw> loadDrawer_;
  // The check protocol while one is open.
  forms::IDebugScheduleLoad* checkProtocol_ = nullptr;
  std::unique_ptr<IViewIndividualLessons> individualLessons_;

 private:
  void buildControls();
  void buildToolbar();
  void buildDataSets();
  void buildFooter();
  TDBSchGrid* makeGrid(QWidget* page, const QString& name, bool week);
  // A day grid made: set up as the ones made before it are now, and given the week's rows.
  void prepareDayGrid(int day, TDBSchGrid* grid);
  void layDayGrid(int day, TDBSchGrid* grid);
  void alignGrid(TDBSchGrid* grid, bool always);
  TSchStringGrid* makeFooterList(QWidget* page, const QString& name, int width, int height);
  forms::TTBItem* choiceItem(forms::TTBSubmenuItem* submenu, const char* name,
                             const QString& caption, int tag);
  void setupColorKeys();
  void wireGrid(TDBSchGrid* grid, bool week);
  void wireFooterLists();
  void fillFooterCell(TSchStringGrid* list, bool first, QString& id, TSchGridCell* cell);
  QString footerHint(TSchStringGrid* list, const QString& id);
  void applyCabinetFilter();
  void bindSchoolVariable(ora::TOracleDataSet* dataSet);
  void footerPageChanged();
  void timetablePageChanged();
  void activeCellTimer();
  void sbtnFiltrAllClick();
  void sbtnToGroupClick();
  void cbCorpusChange();
  void cbFloorChange();
  void odsAllWeekModifiedChanged();
  void restoreChoice(forms::TTBSubmenuItem* submenu, int index);
  int visibleTabAt(QTabWidget* tabs, int index, int fallback) const;
  // The windows shown beside this one (cell window, picker, protocol) while another child
  // is active.
  void hideCompanions();
  void returnCompanions();
  void pushFooterGroup();
  void activeCellChanged(const QString& cell);
  void canDrop(TDBSchGrid* grid, QString& source, const QString& target, bool& can);
  void setCellEmpty(QString& cell);
  void choosePageOfDay(int day);
  QString lessonFieldAt(int day, int lesson) const;
  void hidePicker();
  void pickerClosed();
  void deletePart(const QStringList& codes, const QString& word);
  bool confirmDelete(const QString& word);
  void writeActiveCell(const QString& cell);
  void bindLessonOfField(ora::TOracleQuery* query, ora::TField* field, bool withDay);
  void odsAllWeekApplyRecord(QChar action, bool& applied);
  void odsAllWeekBeforeEdit();
  void odsAllWeekBeforePost();
  void odsAllWeekAfterPost();
  // The lesson field the week row's edit writes: the drag's source while a drop empties it,
  // the window's own write's, or the active one.
  QString editedField() const;
  void odsAllWeekAfterScroll();
  void prepareLoadObserver();

  QHBoxLayout* titleLayout_ = nullptr;
  bool closing_ = false;
  bool loadSuppressed_ = false;
  bool columnWidthsAligned_ = false;
  QSet<TDBSchGrid*> alignOnShow_;  // day grids made after the widths were aligned
  bool gridsWired_ = false;    // the grids' handlers set (FormCreate)
  bool columnsNamed_ = false;  // the lesson columns named for the shift (NameLessonColumns)
  int workDays_ = 6;
  int sessionSetting_ = 3;
  int weeksCount_ = 1;
  bool deleteWarning_ = true;
  QString baseCaption_;
  QString readOnlyReason_;
  QStringList classIds_;
  QList<TShift> shifts_;
  std::unique_ptr<TFilterLessSch> contradictions_;
  TObserverList cellObservers_;
  TObserverList loadObservers_;
  TSynchDataSch synchData_;
  std::unique_ptr<TMasterDetailLists> buildingFloors_;
  TTeachingController* controller_ = nullptr;
  QMap<QString, TTeachingController*> controllers_;
  // The class ids of the group stack with the footer page each came from.
  QList<QPair<QString, int>> groupStack_;
  QMap<TSchStringGrid*, bool> footerFilterDown_;
  bool footerFilterFollows_ = false;
  bool loadFooterUnread_ = false;
  QPointer<TfrmScheduleCell> cellWindow_;
  QPointer<TfrmGetCell> picker_;
  bool cellWindowHidden_ = false;
  bool pickerHidden_ = false;
  bool protocolHidden_ = false;
  bool footerShown_ = true;
  int footerHeight_ = 100;
  // The index of the footer list item being filled.
  int fillRow_ = 0;
  std::unique_ptr<TTeachClassLoadObsrv> loadObserver_;
  QPointer<TfrmAddLessonWizard> lessonWizard_;
  QPointer<TfrmDeleteGroupWizard> deleteWizard_;
  // The field an edit of the window writes (the active one when empty).
  QString postedField_;
  QString savingCell_;
  // What the cells saved become once the save is committed: row (MAIN_FILTER), field, cell.
  struct TSavedCell {
    QString Row;
    QString Field;
    QString Cell;
  };
  QList<TSavedCell> savedCells_;
  QHash<QString, QString> lessonVersions_;
  QHash<QString, TGroupInfo> groups_;
  bool groupsRead_ = false;
  // The versions the save in progress wrote (an empty one: the lesson was deleted).
  QHash<QString, QString> savedVersions_;
};

} // namespace timetable
