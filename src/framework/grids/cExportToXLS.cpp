#include "cExportToXLS.h"

#include <memory>

#include <xlsxwriter.h>

#include <QDir>
#include <QSaveFile>
#include <QTemporaryFile>

#include "DBGridEh.h"
#include "Klarn.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "fFormThread.h"
#include "uFileDialogs.h"
#include "uFileUtils.h"
#include "uRealizeMainFormInterfaces.h"
#include "uUtils.h"

using ora::FieldType;

namespace grids {

namespace {

// Excel's longest cell text.
constexpr int kMaxCellText = 32767;
// The wait window is told every so many rows: repainting it for each would cost more than
// the export.
constexpr int kProgressStep = 200;

struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const {
    if (workbook) workbook_close(workbook);
  }
};

// A cell's text: line breaks as a spreadsheet keeps them inside a cell (a line feed), cut to
// the longest text a cell holds.
QByteArray cellText(QString text) {
  text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n")).replace('\r', '\n');
  return text.left(kMaxCellText).toUtf8();
}

lxw_datetime excelDateTime(const QDateTime& value) {
  const QDate d = value.date();
  const QTime t = value.time();
  return lxw_datetime{d.year(), d.month(),  d.day(),
                      t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

} // namespace

QString RecordCountText(int count) {
  return QString("%1 %2").arg(count).arg(util::NumberToWords(count, util::NounRecord, true));
}

TGrid2ExcelExportControler::TGrid2ExcelExportControler(TDBGridComboEh* grid,
                                                       TExportToXLSOptions* options)
    : grid_(grid), options_(options) {
  TAVN_DEVELOPER_CHECK(grid_, "Неустановлен параметр AGrid");
  TAVN_DEVELOPER_CHECK(grid_->Model(), "Неустановлен параметр AGrid.DataSource");
  TAVN_DEVELOPER_CHECK(grid_->DataSet(), "Неустановлен параметр AGrid.DataSource.DataSet");
  TAVN_DEVELOPER_CHECK(options_, "Неустановлен параметр AExportComponent");
}

int TGrid2ExcelExportControler::Write(const QString& fileName,
                                      const std::function<void(const QString&)>& progress) {
  struct Column {
    int index;
    FieldType type;
    bool asText;
  };
  QList<Column> columns;
  for (int column : grid_->VisibleColumns()) {
    const ora::TField* field = grid_->ColumnField(column);
    if (!field || field->DataType == FieldType::Blob) continue;
    const ora::GridColumn& c = grid_->Column(column);
    columns.append({column, field->DataType,
                    c.checkBox || !c.keyList.isEmpty() || !c.pickList.isEmpty() ||
                        field->Kind == ora::FieldKind::Lookup});
  }
  const QByteArray path = QDir::toNativeSeparators(fileName).toUtf8();
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new(path.constData()));
  if (!workbook) throw EExcelExportException("cannot create the workbook");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
  lxw_format* dateFormat = workbook_add_format(workbook.get());
  format_set_num_format(dateFormat, "dd.mm.yyyy");
  lxw_format* dateTimeFormat = workbook_add_format(workbook.get());
  format_set_num_format(dateTimeFormat, "dd.mm.yyyy hh:mm:ss");
  lxw_format* linesFormat = workbook_add_format(workbook.get());
  format_set_text_wrap(linesFormat);
  const auto writeText = [&](lxw_row_t row, lxw_col_t col, const QString& value) {
    const QByteArray text = cellText(value);
    if (text.isEmpty()) return;
    worksheet_write_string(sheet, row, col, text.constData(),
                           text.contains('\n') ? linesFormat : nullptr);
  };
  for (int c = 0; c < columns.size(); ++c) {
    writeText(0, lxw_col_t(c), grid_->ExportTitle(columns[c].index));
    worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                         qMax(6.0, grid_->columnWidth(columns[c].index) / 7.0), nullptr);
  }
  ora::TOracleDataSet* ds = grid_->DataSet();
  lxw_row_t row = 0;
  const auto writeRecord = [&] {
    ++row;
    const int record = ds->CurrentIndex();
    for (int c = 0; c < columns.size(); ++c) {
      const Column& column = columns[c];
      const lxw_col_t col = lxw_col_t(c);
      if (column.asText) {
        writeText(row, col, grid_->CellText(record, column.index));
        continue;
      }
      const QVariant value =
          grid_->model()->data(grid_->model()->index(record, column.index), ora::RawValueRole);
      if (value.isNull()) continue;
      switch (column.type) {
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::Float:
          worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
          break;
        case FieldType::Date: {
          lxw_datetime date = excelDateTime(value.toDate().startOfDay());
          worksheet_write_datetime(sheet, row, col, &date, dateFormat);
          break;
        }
        case FieldType::DateTime: {
          const QDateTime dateTime = value.toDateTime();
          lxw_datetime date = excelDateTime(dateTime);
          worksheet_write_datetime(sheet, row, col, &date,
                                   dateTime.time() == QTime(0, 0) ? dateFormat : dateTimeFormat);
          break;
        }
        default:
          writeText(row, col, value.toString());
          break;
      }
    }
    if (progress && row % kProgressStep == 0)
      progress(QString("Підготовано до експорту %1 записів").arg(row));
  };
  if (grid_->MultiSelect())
    grid_->DoForSelection(writeRecord);
  else
    util::ForEachRecord(ds, writeRecord);
  const int records = int(row);
  if (progress) progress(QString("Оброблено %1/%1").arg(records + 1));
  const lxw_error error = workbook_close(workbook.release());
  if (error != LXW_NO_ERROR) throw EExcelExportException(lxw_strerror(error));
  return records;
}

void TGrid2ExcelExportControler::Execute() {
  QString folder;
  if (prefs::TPreference* preference = forms::GetPreference())
    folder = preference->GetStrParamByName("EXCEL_DIRECTORY");
  QString fileName = options_->FileName.isEmpty() ? QStringLiteral("export") : options_->FileName;
  if (!controls::PromptForFileName(grid_->window(), "xlsx", "MS Excel files|*.xlsx", false, fileName,
                         "Введіть ім'я файлу для експорту", folder))
    return;
  if (!util::CheckFileForWrite(fileName)) return;
  int records = 0;
  try {
    forms::TWaitFormScope wait("Підготовка даних до екпорту...");
    // The workbook is made aside and takes the place of the chosen file only when whole: an
    // export that fails half-way leaves the file that was there.
    QTemporaryFile workbook(QDir::tempPath() + "/tavn-export-XXXXXX.xlsx");
    if (!workbook.open()) throw EExcelExportException("no temporary file");
    workbook.close();
    records =
        Write(workbook.fileName(), [](const QString& text) { forms::SetWaitFormMessage(text); });
    if (!workbook.open()) throw EExcelExportException("the workbook cannot be read back");
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly) || target.write(workbook.readAll()) < 0 ||
        !target.commit())
      throw EExcelExportException("the file cannot be written");
  } catch (const ora::EAbort&) {
    throw;
  } catch (const ora::EOracleError& e) {
    // A lost connection while the rows were read takes the program's own path.
    if (ora::IsConnectionLostCode(e.ErrorCode())) throw;
    throw EExcelExportException(
        QString("Під час експорту в файл %1 відбулась непередбачена помилка.").arg(fileName));
  } catch (const std::exception&) {
    throw EExcelExportException(
        QString("Під час експорту в файл %1 відбулась непередбачена помилка.").arg(fileName));
  }
  options_->FileName = fileName;
  klarn::MessageDlg(
      QString("Проекспортовано %1\r\nв файл %2").arg(RecordCountText(records), fileName),
      klarn::mtInformation, {klarn::mbOK});
}

void ExportGridToExcel(TDBGridComboEh* grid, TExportToXLSOptions* options) {
  TGrid2ExcelExportControler(grid, options).Execute();
}

} // namespace grids
