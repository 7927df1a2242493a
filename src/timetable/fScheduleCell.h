// The two small windows that stay on top of a timetable editor:
//  - TfrmScheduleCell shows the active lesson cell enlarged, drawn by the grid's own cell
//    drawing, and follows the active cell through its observer (TSynchObsrv);
//  - TfrmGetCell ("Вибір уроку") shows the day, lesson number and row of the cell the user is
//    choosing while a lesson wizard or the group deletion wizard waits; when it closes it tells
//    its timetable window (kPickerClosedEvent).
#pragma once

#include <memory>

#include <QPointer>

#include "fTempl.h"
#include "uTimeTableSQLGenerator.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace timetable {

class IOutDrawCell;
class IOutCellDataRgn;
class TfrmScheduleCell;

class TSynchObsrv : public TSchObserver {
 public:
  explicit TSynchObsrv(TfrmScheduleCell* window) : window_(window) {}
  void Update(TSynchDataSch* data, TParserSQLResult* parser) override;

 private:
  TfrmScheduleCell* window_;
};

class TfrmScheduleCell : public forms::TfrmAnyForm {
  Q_OBJECT

 public:
  // drawing: the Monday grid's cell drawing; source: the region data of the grid that was
  // active.
  TfrmScheduleCell(IOutDrawCell* drawing, IOutCellDataRgn* source, QWidget* parent = nullptr);
  ~TfrmScheduleCell() override;

  // Draws the cell text of the column; an empty text draws nothing new.
  void Draw(const QString& cell, int column);
  TSchObserver* Observer() const { return observer_.get(); }
  QString LastCell() const { return cell_; }
  int LastColumn() const { return column_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool painting_ = false;
  IOutDrawCell* drawing_;
  IOutCellDataRgn* source_;
  QString cell_;
  int column_ = -1;
  std::unique_ptr<TSynchObsrv> observer_;
};

class TfrmGetCell : public forms::TfrmAnyForm {
  Q_OBJECT

 public:
  explicit TfrmGetCell(QWidget* parent = nullptr);

  QLineEdit* dbeDay = nullptr;
  QLineEdit* dbeLesNumber = nullptr;
  QLabel* lblBase = nullptr;
  QLineEdit* dbeBase = nullptr;
  QToolButton* sbSelect = nullptr;
  QToolButton* sbCancel = nullptr;

  void SetDay(int day);
  void SetLesson(int lesson);
  void SetBaseID(const QString& id) { baseId_ = id; }
  int Day() const { return day_; }
  int Lesson() const { return lesson_; }
  QString BaseID() const { return baseId_; }
  // Set when the picker is shown; the timetable window clears it when it hides the picker.
  bool Shown = false;
  // The window told when the picker closes.
  void SetTimetableWindow(QWidget* window) { timetable_ = window; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  int day_ = 0;
  int lesson_ = 0;
  QString baseId_;
  QPointer<QWidget> timetable_;
};

} // namespace timetable
