// TClrCalendar: the month grid that paints chosen days of the shown month (days off, say) in a
// colour of their own. The set of days and the colour only store what they are given; the
// owner changes them in the same step as the grid's month or year, whose change repaints.
#pragma once

#include <bitset>

#include <QColor>
#include <QPainter>

#include "cCalendar.h"

namespace school {

using TDaySet = std::bitset<256>;

class TClrCalendar : public controls::TCalendar {
  Q_OBJECT

 public:
  using controls::TCalendar::TCalendar;

  QColor CellColor() const { return cellColor_; }
  void SetCellColor(const QColor& colour) { cellColor_ = colour; }
  void SetColoredDays(const TDaySet& days) { days_ = days; }
  const TDaySet& ColoredDays() const { return days_; }

  int DaysPerMonth(int year, int month) const override {
    return TCalendar::DaysPerMonth(year, month);
  }
  int DaysThisMonth() const override { return TCalendar::DaysThisMonth(); }
  bool IsLeapYear(int year) const override { return TCalendar::IsLeapYear(year); }

 protected:
  void DrawCell(QPainter& painter, int column, int row, const QRect& rect,
                bool selected) override;

 private:
  QColor cellColor_ = Qt::red;
  TDaySet days_;
};

} // namespace school
