// Formulas of the workbook: references (A1, $A$1, Sheet!A1, ranges A1:B5), numbers, texts in
// double quotes, + - * /, comparisons (= <> < > <= >=), parentheses, and the functions SUM, IF
// and ROUND. Errors are values, as a spreadsheet shows them: "#DIV/0!", "#VALUE!", "#NAME?",
// "#REF!", "#CIRC!" for a formula that depends on itself, and "#CALC!" for one left uncomputed
// because the book's formulas need more work than a recalculation may do. A formula is at
// most 8 192 characters long, as in Excel.
#pragma once

#include <functional>

#include <QString>

#include "cWorkbook.h"

namespace reports {

// The value of a formula (without "=") placed on a sheet of the book.
CellValue EvaluateFormula(const Workbook& book, int sheet, const QString& formula);

// Whether the text parses as a formula of the language above.
bool IsValidFormula(const QString& formula);

// The work a recalculation may do by default, in proportion to the book's size: a step is a
// reference followed, a cell of a range walked or summed, a range's sum read. An ordinary book
// needs a few steps per cell (a range summed by many formulas is walked once, a running
// total's growing ranges once altogether); a book whose formulas would walk the same cells
// over and over is refused after work proportional to its size.
constexpr qint64 kRecalcStepsPerCell = 100;
constexpr qint64 kMinRecalcSteps = 2'000'000;
constexpr qint64 kRecalcStepsByBookSize = -1;

// Computes every formula cell of the book once, after the cells it refers to, and stores its
// value in the cell; the cells of a cycle get "#CIRC!". False when the formulas need more than
// maxSteps steps (by default kRecalcStepsPerCell for each cell of the book, at least
// kMinRecalcSteps): the formula cells not computed then get "#CALC!".
bool RecalculateBook(Workbook& book, qint64 maxSteps = kRecalcStepsByBookSize);

// A formula after rows were inserted: references at or below `before` move down by count, and
// a range that ends on the row above `before` grows by count. `onSheet` says whether the
// formula lives on the sheet `sheetName` (so that its references without a sheet are there).
QString ShiftFormulaRows(const QString& formula, bool onSheet, const QString& sheetName,
                         int before, int count);

// Rewrites the row numbers of a formula's references to the sheet `sheetName` (or without a
// sheet, when `onSheet`): rewrite gets each reference (a range's two rows, or one row twice)
// with whether each row is written absolute ("$").
using RowRewrite = std::function<void(bool isRange, int& row1, bool absolute1, int& row2, bool absolute2)>;
QString RewriteRows(const QString& formula, bool onSheet, const QString& sheetName, const RowRewrite& rewrite);

} // namespace reports
