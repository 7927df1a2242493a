// TfrmTeachingLoad ("Навантаження", F9): the dated lessons (table lesson) of the week, or of the
// day, of a chosen date, in rows of teachers (TTeacherController) or of classes
// (TDepartmentController), on the timetable editors' base; with the lessons' substitutions
// (lesson_substitution, read as strings of the substitution parser: a substituted part holds
// its planned value, "|", the new one), their wizard, and the substitution load of teacher rows
// (TTeachSubstLoadObsrv: "planned/given"). The day captions and their information come from the
// working calendar; the week's number of a two-week timetable from dict_week. "Генерація
// уроків" makes the lessons from a version of the weekly timetable.
//
//   TeachingLoadWizardExecute(item);   // the display-settings wizard, then the window
//   TeachingLoadExecute(item);         // the window at the server's date, loaded by "Обрати"
#pragma once

#include <memory>

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include "fTimetableParent.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace checks {
class TfrmBaseCheckProtocol;
} // namespace checks

namespace timetable {

class TfrmTeachingLoad;
class TSubstParser;

// Teacher rows of the dated lessons: the teachers' substitution load, filtered by their state
// in the week.
class TTeacherController : public TTeacherRowsController {
 public:
  explicit TTeacherController(TfrmTeachingLoad* form);
  ~TTeacherController() override;
  QString GetDayQuery(int day, int week) override;
  void ShowWeekRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;
  QString GetQueryHead(const QString& mainColumn, int week) override;
  void RefreshRowFooter() override {}
  QString GetRowSourceText() override;
  void SetupRowFilters() override;

 protected:
  void ShowDayLesson(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;

 private:
  TfrmTeachingLoad* load_;
  std::unique_ptr<TSchObserver> substObserver_;
};

class TDepartmentController : public TClassRowsController {
 public:
  explicit TDepartmentController(TfrmTeachingLoad* form);
  QString GetDayQuery(int day, int week) override;
  void ShowWeekRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;
  QString GetQueryHead(const QString& mainColumn, int week) override;
  void RefreshRowFooter() override;
  QString GetRowSourceText() override;
  void SetupRowFilters() override;

 protected:
  void ShowDayLesson(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;

 private:
  TfrmTeachingLoad* load_;
};

// A change of a lesson's substitution as the observers hear of it.
struct TSubstNotice {
  QString OldSubstitute;  // the substitute teacher before (empty: none)
  QString NewSubstitute;  // after
  QString Teacher;        // the lesson's own teacher
};

// Moves a lesson of load between teachers as substitutions come and go: the "given" side of a
// teacher's load "planned/given".
class TTeachSubstLoadObsrv : public TSchObserver {
 public:
  TTeachSubstLoadObsrv(TfrmTeachingLoad* form, const QString& loadField);
  void Update(TSynchDataSch* data, TParserSQLResult* parser) override;
  void Notify(const TSubstNotice& notice);

 private:
  void change(const QString& teacher, int delta);
  TfrmTeachingLoad* form_;
  QString loadField_;
  bool busy_ = false;
};

class TfrmTeachingLoad : public TfrmTimetableParent {
  Q_OBJECT

 public:
  explicit TfrmTeachingLoad(QWidget* parent = nullptr);
  ~TfrmTeachingLoad() override;

  QLineEdit* dbdteDate = nullptr;
  QLabel* lblDayInfo = nullptr;
  QLabel* lblTeacherState = nullptr;
  QComboBox* dbcbTeacherState = nullptr;
  forms::TTBSubmenuItem* bisShowOnlyDay = nullptr;
  forms::TTBItem* biOnlyDay = nullptr;
  forms::TTBItem* biAllWeek = nullptr;
  forms::TTBItem* biGenerateLesson = nullptr;
  forms::TTBItem* biAddSubst = nullptr;
  forms::TTBItem* biAddIndLesson = nullptr;
  forms::TTBSubmenuItem* bisDeleteSubst = nullptr;
  forms::TTBItem* biDelSubstTeacher = nullptr;
  forms::TTBItem* biDelSubstDiscipline = nullptr;
  forms::TTBItem* biDelSubstCabinet = nullptr;
  ora::TOracleDataSetEx* odsAllWeekSubstitution = nullptr;
  ora::TOracleQuery* oqryAddSubst = nullptr;
  ora::TOracleQuery* oqryUpdateSubst = nullptr;
  ora::TOracleQuery* oqryDeleteSubst = nullptr;

  QDateTime BaseDate() const { return baseDate_; }
  // 1 Monday … 7 Sunday of the base date.
  int DayOfWeek() const { return baseDate_.date().dayOfWeek(); }
  // Day mode ("День") or the whole week.
  bool OnlyDay() const;
  QString DayInfo(int day) const { return dayInfo_.value(day - 1); }
  TSubstParser* SubstParser() const { return substParser_.get(); }
  TTeachSubstLoadObsrv* SubstObserver() const { return substObserver_; }
  void SetSubstObserver(TTeachSubstLoadObsrv* observer) { substObserver_ = observer; }
  int TeacherStateFilter() const;

  // Makes the lesson field of the row the active cell of the page shown.
  void setActiveCell(const QString& row, const QString& fieldName);

  void biAddSubstClick();
  void bisDeleteSubstClick();
  void bisDeleteSubstPopup();
  void deleteSubstPart(const QString& code);
  void biAddIndLessonClick();
  void biGenerateLessonClick();

  // ---- the base's operations -----------------------------------------------------------
  void RefreshItemsState() override;
  QMap<QString, TTeachingController*> CreateControllers() override;
  void ApplyColumnLayout() override;
  void RestoreViewState() override;
  void SaveViewState() override;
  void PrepareWeekQuery() override;
  void OpenWithWeek() override;
  void SetIndividualLessonVariables() override;
  void PrepareInsert(ora::TField* field) override;
  void PrepareUpdate(ora::TField* field) override;
  void PrepareDelete(ora::TField* field) override;
  void PostPendingEdits() override;
  void ApplyIndividualLessonUpdates(bool& ok) override;
  void CommitCachedUpdates() override;
  bool CheckSavedSchedule() override;
  QString SavedScheduleClash() override;
  QString BusyPart(const QString& lesson, const QString& code) override;
  // A substitution changed is something to save as well.
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryNo() override;
  forms::IDebugScheduleLoad* CreateCheckProtocol() override;
  void UpdateCaption() override;
  QString GetCellColorKey(const QString& cell) override;
  QString GetLessonInfoText(const QString& cell) override;
  QString GetPartDisplayText(const QString& code) override;
  bool CanEditCell(bool showMessages) override;
  bool CanPickCell() override;
  void DropLesson(QString& source, const QString& target, bool& allowed) override;
  void RefreshFooterData() override;
  void PrepareClassQuery() override;
  void PassWizardContext(TfrmAddLessonWizard* wizard) override;
  void PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) override;
  void SetApplySchProperties(TSchParentProp4Wizard* value) override;
  void SetCurrentSchProp(TSchParentProp4Wizard* value) override;
  void CallPropertyWizard() override;
  bool IsTeacherView() override;
  QString GetScheduleVersionId() override { return QString(); }
  bool biChooseClick() override;
  void FormCreate() override;
  void PrepareDayGrid(TDBSchGrid* grid) override;

 private:
  void chooseDayOrWeek(forms::TTBItem* item);
  void readWeekNumber();
  void readDayCaptions();
  void showDayInfo();
  QString substitutionOf(const QString& lessonKey) const;
  void notifySubst(const QString& oldString, const QString& newString, const QString& teacher);
  void applySubstResult(int day, int lessonNumber, const QString& result, const QString& row);
  void removeSubstitution(bool saveAtOnce);
  // The question before a substitution's removal saves every change at once.
  bool confirmSaveAtOnce();
  void substitutionApplyRecord(QChar action, bool& applied);

  QDateTime baseDate_;
  QStringList dayInfo_;
  std::unique_ptr<TSubstParser> substParser_;
  TTeachSubstLoadObsrv* substObserver_ = nullptr;
  QPointer<checks::TfrmBaseCheckProtocol> protocol_;
};

// The menu item's image becomes the window's icon.
TfrmTeachingLoad* TeachingLoadExecute(const QAction* item = nullptr);
TfrmTeachingLoad* TeachingLoadWizardExecute(const QAction* item = nullptr);

} // namespace timetable
