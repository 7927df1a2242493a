#include "ClrCalendar.h"

#include <QPainter>

namespace school {

void TClrCalendar::DrawCell(QPainter& painter, int column, int row, const QRect& rect,
                            bool selected) {
  // The header and the empty cells around the month are never coloured, whatever the set
  // holds.
  if (row > 0) {
    bool isNumber = false;
    const int day = CellText(column, row).toInt(&isNumber);
    if (isNumber && day >= 0 && day <= 255 && days_.test(std::size_t(day))) {
      painter.fillRect(rect, cellColor_);
      BackgroundPainted = true;
    }
  }
  TCalendar::DrawCell(painter, column, row, rect, selected);
}

} // namespace school
