// Reading .xlsx files into a workbook: sheets, values, formulas, number formats, fills,
// borders, fonts, alignment, protection, merges, widths, heights, hidden rows and columns, and
// the book's defined names. Formulas are computed again after reading. A file that is not a
// workbook, or too large for one, is refused with a message for the user; the book the caller
// had is kept.
#pragma once

#include <QByteArray>
#include <QString>

#include "cWorkbook.h"
#include "uFormula.h"

namespace reports {

// What a book may hold. A file past a limit is refused before its work grows with it: each
// part and all the parts read together are bounded unpacked (from the sizes the archive
// states, before any part is parsed: the XML reader takes about a second for 12 MB), and the
// formulas' work by the recalculation's steps, in proportion to the book's cells (uFormula).
struct XlsxReadLimits {
  qint64 maxFileSize = 64 << 20;        // the .xlsx file itself
  qint64 maxPartSize = 64 << 20;        // one part unpacked
  qint64 maxBookSize = 64 << 20;        // every part read, unpacked, together
  qsizetype maxCells = 2'000'000;
  int maxSheets = 256;
  qint64 maxRecalcSteps = kRecalcStepsByBookSize;  // or a fixed number of steps
};

bool ReadXlsxFile(const QString& fileName, Workbook& book, QString* error,
                  const XlsxReadLimits& limits = {});
bool ReadXlsxData(const QByteArray& data, Workbook& book, QString* error,
                  const XlsxReadLimits& limits = {});

} // namespace reports
