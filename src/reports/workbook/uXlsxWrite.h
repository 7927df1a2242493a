// Writing a workbook as an .xlsx file: values, formulas with their computed values, formats,
// fills, fonts, borders, protection, merges, widths, heights, hidden rows and columns and the
// book's defined names. The file is written beside its place and moved there when complete, so
// a failed write leaves what was there before.
#pragma once

#include <QString>

#include "cWorkbook.h"

namespace reports {

bool WriteXlsxFile(const Workbook& book, const QString& fileName, QString* error);

} // namespace reports
