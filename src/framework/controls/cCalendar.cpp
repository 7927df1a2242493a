#include "cCalendar.h"

#include <algorithm>

#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace controls {

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 7;  // the header and six weeks

// Short names of the days, Sunday first, as the calendar's header shows them.
const char* const kDayNames[] = {"Нд", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

} // namespace

TCalendar::TCalendar(QWidget* parent) : QWidget(parent) {
  const QDate today = QDate::currentDate();
  day_ = today.day();
  month_ = today.month();
  year_ = today.year();
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
}

QSize TCalendar::sizeHint() const { return {kColumns * 36, kRows * 20}; }

void TCalendar::SetUseCurrentDate(bool value) {
  useCurrentDate_ = value;
  if (value) {
    const QDate today = QDate::currentDate();
    changeDate(today.day(), today.month(), today.year());
  }
}

void TCalendar::SetStartOfWeek(int day) {
  if (day < 0 || day > 6) return;
  startOfWeek_ = day;
  update();
}

bool TCalendar::IsLeapYear(int year) const {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int TCalendar::DaysPerMonth(int year, int month) const {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int TCalendar::DaysThisMonth() const { return DaysPerMonth(year_, month_); }

void TCalendar::SetDay(int day) {
  if (day <= 0 || day > DaysThisMonth()) return;
  changeDate(day, month_, year_);
}

void TCalendar::SetMonth(int month) {
  if (month <= 0 || month > 12) return;
  // A day the new month does not have gives the month's last day.
  changeDate(std::min(day_, DaysPerMonth(year_, month)), month, year_);
}

void TCalendar::SetYear(int year) {
  if (year <= 0) return;
  changeDate(std::min(day_, DaysPerMonth(year, month_)), month_, year);
}

void TCalendar::changeDate(int day, int month, int year) {
  if (day == day_ && month == month_ && year == year_) return;
  day_ = day;
  month_ = month;
  year_ = year;
  update();
  if (OnChange) OnChange(this);
}

// The index (from 0) of the first day's cell among the day cells.
int TCalendar::firstCellOfMonth() const {
  const int weekday = QDate(year_, month_, 1).dayOfWeek() % 7;  // 0 Sunday
  return (weekday - startOfWeek_ + 7) % 7;
}

QString TCalendar::CellText(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return {};
  if (row == 0) return QString::fromUtf8(kDayNames[(startOfWeek_ + column) % 7]);
  const int day = (row - 1) * kColumns + column - firstCellOfMonth() + 1;
  if (day < 1 || day > DaysThisMonth()) return {};
  return QString::number(day);
}

bool TCalendar::DayCell(int day, int& column, int& row) const {
  if (day < 1 || day > DaysThisMonth()) return false;
  const int cell = firstCellOfMonth() + day - 1;
  column = cell % kColumns;
  row = cell / kColumns + 1;
  return true;
}

QRect TCalendar::CellRect(int column, int row) const {
  const int w = width() / kColumns;
  const int h = height() / kRows;
  return {column * w, row * h, w, h};
}

void TCalendar::DrawCell(QPainter& painter, int column, int row, const QRect& rect,
                         bool selected) {
  if (!BackgroundPainted)
    painter.fillRect(rect, selected ? palette().color(QPalette::Highlight)
                                    : palette().color(row == 0 ? QPalette::Button
                                                               : QPalette::Base));
  QFont font = painter.font();
  font.setBold(selected);
  painter.setFont(font);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 selected && !BackgroundPainted ? QPalette::HighlightedText
                                                                : QPalette::Text));
  painter.drawText(rect, Qt::AlignCenter, CellText(column, row));
  if (selected && BackgroundPainted) {
    // A painted day keeps its colour when chosen: a frame tells it.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
  }
}

void TCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const QString text = CellText(column, row);
      const bool selected = row > 0 && !text.isEmpty() && text.toInt() == day_;
      BackgroundPainted = false;
      painter.save();
      DrawCell(painter, column, row, CellRect(column, row), selected);
      painter.restore();
    }
  BackgroundPainted = false;
  painter.setPen(palette().color(QPalette::Mid));
  for (int column = 1; column < kColumns; ++column) {
    const int x = CellRect(column, 0).left();
    painter.drawLine(x, 0, x, CellRect(0, kRows - 1).bottom());
  }
  for (int row = 1; row < kRows; ++row) {
    const int y = CellRect(0, row).top();
    painter.drawLine(0, y, CellRect(kColumns - 1, 0).right(), y);
  }
}

void TCalendar::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  for (int row = 1; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      if (CellRect(column, row).contains(at)) {
        const QString text = CellText(column, row);
        if (!text.isEmpty() && isEnabled()) SetDay(text.toInt());
        return;
      }
}

void TCalendar::keyPressEvent(QKeyEvent* event) {
  int day = day_;
  switch (event->key()) {
    case Qt::Key_Left: day -= 1; break;
    case Qt::Key_Right: day += 1; break;
    case Qt::Key_Up: day -= kColumns; break;
    case Qt::Key_Down: day += kColumns; break;
    case Qt::Key_Home: day = 1; break;
    case Qt::Key_End: day = DaysThisMonth(); break;
    default: QWidget::keyPressEvent(event); return;
  }
  SetDay(day);  // a day outside the month is ignored
}

} // namespace controls
