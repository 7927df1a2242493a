// TCalendar: a month grid of seven columns, a header row with the short names of the days and
// up to six rows of day numbers (cells before the first and after the last day are empty).
// Day, Month and Year are its date; a value it cannot take (0 or below, a month above 12, a
// day past the month's end) is ignored. Every accepted change of the date calls OnChange and
// repaints the grid. A click on a day, the arrow keys, Home and End choose a day of the shown
// month. Derived grids paint cells of their own in DrawCell.
#pragma once

#include <functional>

#include <QPainter>
#include <QWidget>

class QPainter;

namespace controls {

class TCalendar : public QWidget {
  Q_OBJECT

 public:
  explicit TCalendar(QWidget* parent = nullptr);

  int Day() const { return day_; }
  int Month() const { return month_; }
  int Year() const { return year_; }
  void SetDay(int day);
  void SetMonth(int month);
  void SetYear(int year);
  // The first day of the week, 0 Sunday to 6 Saturday.
  int StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(int day);
  // With it on, the grid starts on today's date.
  bool UseCurrentDate() const { return useCurrentDate_; }
  void SetUseCurrentDate(bool value);

  virtual int DaysPerMonth(int year, int month) const;
  virtual int DaysThisMonth() const;
  virtual bool IsLeapYear(int year) const;

  // The text of a cell: a short day name in row 0, the day number or nothing below.
  QString CellText(int column, int row) const;
  // The cell of a day of the shown month.
  QRect CellRect(int column, int row) const;
  bool DayCell(int day, int& column, int& row) const;

  std::function<void(TCalendar*)> OnChange;

  QSize sizeHint() const override;

 protected:
  // Paints one cell. The base fills the background (the highlight for the selected day)
  // unless a derived grid has filled it already (BackgroundPainted), then writes the text
  // centred.
  virtual void DrawCell(QPainter& painter, int column, int row, const QRect& rect,
                        bool selected);
  bool BackgroundPainted = false;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int firstCellOfMonth() const;
  void changeDate(int day, int month, int year);

  int day_;
  int month_;
  int year_;
  int startOfWeek_ = 1;
  bool useCurrentDate_ = true;
};

} // namespace controls
