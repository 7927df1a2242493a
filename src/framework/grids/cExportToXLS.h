// The export of what a grid shows to an Excel workbook (.xlsx): one sheet, a title row with
// the column titles, one row per record (the selected ones when the grid allows choosing
// several, else all), in the grid's column order. Numbers stay numbers, dates are dates shown
// as "dd.mm.yyyy", key and pick columns give the text the grid shows.
#pragma once

#include <functional>

#include <QString>

#include "OraErrors.h"

namespace grids {

class TDBGridComboEh;

// The export did not produce its file.
class EExcelExportException : public ora::Exception {
 public:
  using ora::Exception::Exception;
};

// What a window keeps for its Excel exports: the last file name (the next export offers it).
struct TExportToXLSOptions {
  QString FileName = QStringLiteral("export.xlsx");
};

class TGrid2ExcelExportControler {
 public:
  TGrid2ExcelExportControler(TDBGridComboEh* grid, TExportToXLSOptions* options);

  // Asks for the file (the options' name, in the folder of the preference EXCEL_DIRECTORY),
  // checks that it may be written, writes it under the wait window and tells how many records
  // went there. Nothing happens when the user cancels.
  void Execute();
  // Writes the workbook; the number of records written. progress(text) tells how far it is.
  int Write(const QString& fileName, const std::function<void(const QString&)>& progress = {});

 private:
  TDBGridComboEh* grid_;
  TExportToXLSOptions* options_;
};

// The Excel export of a grid (Ctrl+E in the grid windows).
void ExportGridToExcel(TDBGridComboEh* grid, TExportToXLSOptions* options);

// "1 запис", "3 записи", "11 записів": the count with its noun, as the exports report it.
QString RecordCountText(int count);

} // namespace grids
