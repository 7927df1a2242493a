// Reading .xlsx files into a workbook: sheets, values, formulas, number formats, fills,
// borders, fonts, alignment, protection, merges, widths, heights, hidden rows and columns, and
// the book's defined names. Formulas are computed again after reading. A file that is not a
// workbook, or too large for one, is refused with a message for the user.
#pragma once

#include <QByteArray>
#include <QString>

#include "cWorkbook.h"

namespace reports {

bool ReadXlsxFile(const QString& fileName, Workbook& book, QString* error);
bool ReadXlsxData(const QByteArray& data, Workbook& book, QString* error);

} // namespace reports
