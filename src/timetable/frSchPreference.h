// TfrSchPreference: the timetable-wish panel of a teacher (the staff window) or of a class (the
// class window). For every lesson number of the school's session and every school day it shows
// whether a lesson then is desirable (1), undesirable (2) or impossible (3), for week 1 and, in
// a two-week school, week 2, and lets the user paint these statuses with the mouse:
//  - a click on a cell paints the cell, a click on a day's title the whole day, a button
//    released over the lesson numbers at the left the whole lesson number; with
//    "Синхронізація заповнення між тижнями" the other week gets the same;
//  - the copy buttons copy one week into the other.
// The status painted is the one of the pressed status button. The rows are cached; a save
// writes every day of a changed lesson number through the window's write statement.
//
// The window gives its own statements and key:
//   TSchPrefStatements st;
//   st.WeekSQL = "select dln.lesson_number_id, nvl((select ... :emp_id ...),1) as PN, ... "
//                "from dict_lesson_number dln where ... between :first_lesson and "
//                ":last_lesson order by dln.lesson_number_id";
//   st.KeyVariable = "EMP_ID";
//   st.WriteSQL = "begin pck_x.update(:employee_id, :day_id, :lesson_number_id, "
//                 ":week_schedule_id, :desired_status_id); end;";
//   st.WriteKeyVariable = "EMPLOYEE_ID";
//   st.ExpectedErrors = {"cnstErrX"};
//   auto* panel = new TfrSchPreference(st, session, this);
//   panel->Setup(settings);
//   panel->SetKey(id);  panel->OpenWeeks();
#pragma once

#include <array>

#include <QButtonGroup>
#include <QColor>
#include <QVariantList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QToolButton;

namespace prefs {
class TPreference;
} // namespace prefs

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
class TOracleSession;
} // namespace ora

namespace timetable {

class TDBSchGrid;

struct TSchPrefStatements {
  QString WeekSQL;          // variables: the key, WEEK, FIRST_LESSON, LAST_LESSON
  QString KeyVariable;      // the key's variable of WeekSQL
  QString WriteSQL;         // variables: the key, DAY_ID, LESSON_NUMBER_ID, WEEK_SCHEDULE_ID,
                            // DESIRED_STATUS_ID
  QString WriteKeyVariable; // the key's variable of WriteSQL
  // The server's errors of a save shown as their own text, the window kept as it is.
  QVariantList ExpectedErrors;
};

struct TSchPrefSettings {
  int JobMode = 6;         // working days a week: 5 hides Saturday
  bool TwoWeeks = false;   // the school's timetable has two weeks
  // The synchronisation check box and the copy buttons go with the second week; a window
  // that shows the second week in a school of other than two weeks turns them off.
  bool WeekTools = true;
  // Grids that may not be edited are hidden; off: they stay, greyed.
  bool HideDisabledGrids = true;
  int FirstLesson = 1;
  int LastLesson = 8;
  // The colours of the statuses desirable, undesirable, impossible.
  std::array<QColor, 3> StatusColors{QColor(Qt::green), QColor(Qt::yellow), QColor(Qt::red)};
};

// The statuses' colours of the window's preference (CL_SCDL_PREFER_*) and the lessons of the
// school's lesson session into the panel's settings; what is not there keeps its default.
void ReadStatusColorsAndLessons(TSchPrefSettings& settings, const prefs::TPreference* preference,
                                ora::TOracleSession* session, int lessonSessionId);

class TfrSchPreference : public QWidget {
  Q_OBJECT

 public:
  TfrSchPreference(const TSchPrefStatements& statements, ora::TOracleSession* session,
                   QWidget* parent = nullptr);

  // The day fields in order; the field index of a day is its number (1 Monday).
  static const QStringList& DayFields();
  // The font of the lesson numbers: a narrow one that keeps the numbers inside the indicator.
  static QFont LessonNumberFont();

  QWidget* pnlTop = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblFirstWeek = nullptr;
  QLabel* lblSecondWeek = nullptr;
  QCheckBox* chbSyncronize = nullptr;
  QWidget* pnlMain = nullptr;
  TDBSchGrid* dbgFirst = nullptr;
  QWidget* pnlTool = nullptr;
  QToolButton* sbtnDesired = nullptr;
  QToolButton* sbtnunDesired = nullptr;
  QToolButton* sbtnImpossible = nullptr;
  QToolButton* sbtnToSecond = nullptr;
  QToolButton* sbtnToFirst = nullptr;
  TDBSchGrid* dbgSecond = nullptr;
  ora::TOracleDataSetEx* odsFirst = nullptr;
  ora::TOracleDataSetEx* odsSecond = nullptr;
  ora::TOracleQuery* oqryEditPref = nullptr;

  // Colours, Saturday, the second week, the lesson range and the least height.
  void Setup(const TSchPrefSettings& settings);
  const TSchPrefSettings& Settings() const { return settings_; }
  bool TwoWeeks() const { return settings_.TwoWeeks; }
  void SetTwoWeeks(bool twoWeeks) { settings_.TwoWeeks = twoWeeks; }

  // The record whose wishes are shown and written (an employee, a class).
  void SetKey(const QString& key);
  QString Key() const { return key_; }
  // Week 1, and week 2 when its grid is shown.
  void OpenWeeks();

  // ---- operations -----------------------------------------------------------------------------
  void SetCellStatus(ora::TOracleDataSet* dataSet, int fieldIndex, int status, int lessonNumber);
  // Reads the week of the key anew; changes not saved are dropped.
  void OpenWeekGrid(ora::TOracleDataSetEx* dataSet, int week);
  void SetupStatusColors(TDBSchGrid* grid);
  void CopyWeek(ora::TOracleDataSet* source, ora::TOracleDataSet* target);
  void SetDayStatus(ora::TOracleDataSet* dataSet, int fieldIndex);
  void SetLessonStatus(ora::TOracleDataSet* dataSet, int lessonNumber);
  void DrawLessonNumbers(TDBSchGrid* grid);
  void EnablePreferenceGrids(bool enable);
  bool PreferenceGridsEnabled() const { return gridsEnabled_; }
  // Asks "Зберегти зміни в побажаннях?" when a week was changed; Yes saves. False when the
  // answer was Yes and the save was refused (its error shown, the changes kept): whoever asked
  // on leaving the record stays on it.
  bool AskSavePreferences();
  // The status of the pressed button (0 when none is).
  int PressedStatus() const;

  bool IsModified() const;
  // Writes the listed weeks in one transaction and commits; an expected error of the server is
  // shown as its text and gives false, the changes kept; any other error passes on.
  bool SavePreferences(const QList<ora::TOracleDataSetEx*>& weeks);
  // Saves what was changed: both weeks, or week 1 alone (after the question) when the school
  // has gone over to one week since the panel opened. False when nothing was saved.
  bool SaveChanged();
  // Clears the modified marks (the cached changes are dropped).
  void ClearModified();
  // The grids' widths: the two grids share the width beside the tool strip.
  void LayoutGrids();

 signals:
  void ModifiedChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TDBSchGrid* makeGrid(const QString& name);
  ora::TOracleDataSetEx* makeWeek(const QString& name, int week);
  void applyRecord(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSetEx* otherWeek(ora::TOracleDataSet* dataSet) const;
  TDBSchGrid* gridOf(ora::TOracleDataSet* dataSet) const;
  void cellClicked(TDBSchGrid* grid, const QModelIndex& index);
  void titleClicked(TDBSchGrid* grid, int column);
  void indicatorReleased(TDBSchGrid* grid);
  int currentLesson(ora::TOracleDataSet* dataSet) const;
  bool syncWeeks() const;

  TSchPrefStatements statements_;
  TSchPrefSettings settings_;
  QButtonGroup* statusGroup_ = nullptr;
  QString key_;
  bool gridsEnabled_ = true;
  bool paintingNumbers_ = false;
};

} // namespace timetable
