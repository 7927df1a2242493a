// The small classes the timetable windows share: the week query assembled from the row
// controller's fragments and the names of the grid columns that show it; the search for
// lessons that collide with a lesson column; the load cubes of the footer; and the observers
// that follow the active cell and the posted edits.
//
// A lesson column of the week data set is "les", the day code and the lesson number:
// lesMON1 … lesSAT14 (Wednesday is "WEN").
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "uSchRegions.h"

namespace ora {
class TOracleDataSet;
class TField;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace timetable {

class TParserSQLResult;

// "MON" … "SAT" for days 1 … 6, '' for another number.
QString DayCode(int day);
// "Понеділок" … "Субота" for days 1 … 6, '' for another number.
QString DayName(int day);
// The day (1 to 6) of a lesson column's name, -1 when characters 4 to 6 are no day code.
int DayOfLessonField(const QString& fieldName);
// The lesson number of a lesson column's name (characters from position 7 on); -1 when none.
int LessonOfLessonField(const QString& fieldName);

class TTimeTableSQLGenerator {
 public:
  int DayCount = 0;    // working days, 5 or 6
  quint8 RowKind = 0;  // 0 teacher rows, 1 class rows

  // The lessons of one day: main column, in_year, LessonWeek and info.
  std::function<void(int day, int week, QString& text)> OnDaySelect;
  // The head of the week query for the main column text; it opens the derived table that
  // " ) week " closes.
  std::function<void(const QString& mainColumn, QString& text)> OnMainSelect;
  // The row source: ends with the alias all_main and a comma.
  std::function<void(QString& text)> OnRowSource;
  // A lesson column of a day block: %d the lesson number, %s the column name.
  std::function<void(QString& text)> OnLessonColumn;

  // The week query: one row per teacher ("employee_id") or class ("department_id") with a
  // column per day and lesson, each day's lessons a grouped block left-joined on the main
  // column; current rows first, then by name (teachers) or by parallel and class name.
  void BuildWeekSQL(const QString& mainColumn, int lessonsPerDay, QString& sql, int week,
                    int firstLesson);
  // Names the visible lesson columns of a grid with two frozen columns (day blocks of 14
  // columns): prefix, day code and lesson number. dayIndex 255 names every day's block, a day
  // index 0 to 5 the one day grid. Hidden columns keep their names.
  void NameGridColumns(grids::TDBGridComboEh* grid, const QString& prefix, int dayIndex,
                       int days, int firstLesson, int lessonsPerDay);

  // A format of %d and %s filled in order of appearance (%% is a percent sign).
  static QString FormatColumn(const QString& format, int lesson, const QString& name);
};

// Finds and removes lessons that collide with a lesson column of the week data set.
class TFilterLessSch {
 public:
  // Binds the lesson column, its data set and the parser. Raises on a missing parser or a
  // field that cannot be scanned.
  void Prepare(ora::TField* field, TParserSQLResult* parser);
  // No row of the week data set, shown or filtered out, holds the value in that part of the
  // bound column (an empty data set: False). keepPosition comes back to the row it was on.
  bool IsValueFree(const QString& code, ora::TField* field, bool keepPosition,
                   const QString& value);
  // Takes out of a candidate list every row keyed by a value found in that part of the bound
  // column (for SG: every group of the class of such a group): with a mark field the row is
  // marked 1, else deleted. Values in ignored are left alone. Both data sets are scanned whole,
  // their local filters off, and come back to their row and filter.
  bool RemoveContradictions(const QString& code, ora::TField* keyField, ora::TField* markField,
                            const QStringList& ignored);

  ora::TOracleDataSet* WeekDataSet() const { return dataSet_; }

 private:
  ora::TOracleDataSet* dataSet_ = nullptr;
  ora::TField* field_ = nullptr;
  TParserSQLResult* parser_ = nullptr;
};

// The planned against the scheduled lessons of a load cell, as cubes: red planned and
// scheduled, navy scheduled beyond the plan, green planned not yet scheduled.
class TCubePressDraw : public TUserObjectDraw {
 public:
  explicit TCubePressDraw(qint16 maximum = 8) : Maximum(maximum) {}
  void Draw(QPainter& canvas, const QRect& rect) override;
  void Assign(const TUserObjectDraw& source) override;
  qint16 Plan = 0;
  qint16 Fact = 0;
  qint16 Maximum = 8;
};

// What the observers are told: the active cell and a posted edit.
struct TSynchDataSch {
  QString OldCell;
  QString PostedCell;
  QString Cell;
  int Column = 0;
  bool Posting = false;
};

class TSchObserver {
 public:
  virtual ~TSchObserver() = default;
  virtual void Update(TSynchDataSch* data, TParserSQLResult* parser) = 0;
};

// Observers in the order they were attached (not owned).
class TObserverList {
 public:
  void Attach(TSchObserver* observer);
  void Detach(TSchObserver* observer);
  // Calls every observer in list order; an observer's exception stops the walk.
  void NotifyAll(TSynchDataSch* data, TParserSQLResult* parser);
  int Count() const { return int(observers_.size()); }

 private:
  QList<TSchObserver*> observers_;
};

} // namespace timetable
