#include "fExportToCsv.h"

#include <memory>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "DBGridEh.h"
#include "Klarn.h"
#include "cExceptions.h"
#include "cExportToXLS.h"
#include "cisFileEdit.h"
#include "uFileUtils.h"
#include "uGridErrors.h"

namespace grids {

// ---- lines -----------------------------------------------------------------------------------

QString TCsvExport::QuoteValue(const QString& value) const {
  const QChar quote = QuoteChar();
  if (!value.contains(separator_) && !value.contains(quote) && !value.contains('\r') &&
      !value.contains('\n'))
    return value;
  QString quoted = value;
  quoted.replace(quote, QString(2, quote));
  return quote + quoted + quote;
}

void TCsvExport::AddLine(const QStringList& values) {
  QStringList quoted;
  quoted.reserve(values.size());
  for (const QString& value : values) quoted << QuoteValue(value);
  lines_ << quoted.join(separator_);
}

bool TCsvExport::SaveToFile(const QString& fileName) const {
  // Written beside the target and put in its place only when whole: a failed write leaves
  // the file that was there.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines_) {
    if (file.write(line.toUtf8()) < 0 || file.write("\r\n", 2) != 2) {
      file.cancelWriting();
      return false;
    }
  }
  return file.commit();
}

TGridDataCSVExport::TGridDataCSVExport(TDBGridComboEh* grid, QChar separator, bool titleLine)
    : grid_(grid), titleLine_(titleLine) {
  SetSeparator(separator);
}

void TGridDataCSVExport::Execute() {
  QList<int> columns;
  for (int column : grid_->VisibleColumns()) {
    const ora::TField* field = grid_->ColumnField(column);
    if (field && field->DataType != ora::FieldType::Blob &&
        field->DataType != ora::FieldType::Memo)
      columns << column;
  }
  if (titleLine_) {
    QStringList titles;
    for (int column : columns) titles << grid_->ExportTitle(column);
    AddLine(titles);
  }
  ora::TOracleDataSet* ds = grid_->DataSet();
  const auto addRecord = [&] {
    QStringList values;
    for (int column : columns) values << grid_->CellText(ds->CurrentIndex(), column);
    AddLine(values);
  };
  if (grid_->MultiSelect())
    grid_->DoForSelection(addRecord);
  else
    util::ForEachRecord(ds, addRecord);
}

int TGridDataCSVExport::GetLineCount() const {
  return TCsvExport::GetLineCount() - (titleLine_ ? 1 : 0);
}

// ---- the dialog --------------------------------------------------------------------------------

TfrmExportToCsv::TfrmExportToCsv(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName("frmExportToCsv");
  setWindowTitle("Експорт до текстового файлу");
  ClientArea()->setFixedSize(274, 194 - pnlFooter()->height());
  gbFilePath_ = new QGroupBox("Налаштування", ClientArea());
  gbFilePath_->setObjectName("gbFilePath");
  gbFilePath_->setGeometry(8, 4, 258, 140);
  lblPath_ = new QLabel("Файл експорту:", gbFilePath_);
  lblPath_->setObjectName("lblPath");
  lblPath_->setGeometry(8, 20, 240, 16);
  isfeFilePath_ = new controls::TisFileEdit(gbFilePath_);
  isfeFilePath_->setObjectName("isfeFilePath");
  isfeFilePath_->setGeometry(8, 38, 242, 22);
  isfeFilePath_->ODDefaultExt = "csv";
  isfeFilePath_->ODFilter = "CSV|*.csv|Усі файли|*.*";
  isfeFilePath_->ODTitle = "Файл експорту";
  isfeFilePath_->IsSaveDialog = true;
  lblSeparator_ = new QLabel("Розділювач даних текстового файлу:", gbFilePath_);
  lblSeparator_->setObjectName("lblSeparator");
  lblSeparator_->setGeometry(8, 68, 210, 16);
  edSeparator_ = new QLineEdit(",", gbFilePath_);
  edSeparator_->setObjectName("edSeparator");
  edSeparator_->setMaxLength(1);
  edSeparator_->setGeometry(222, 66, 28, 22);
  cbIsColumnsCaptionExport_ = new QCheckBox("Експортувати заголовки колонок", gbFilePath_);
  cbIsColumnsCaptionExport_->setObjectName("cbIsColumnsCaptionExport");
  cbIsColumnsCaptionExport_->setChecked(true);
  cbIsColumnsCaptionExport_->setGeometry(8, 100, 240, 20);
  isfeFilePath_->setText(
      QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/ExportData.csv"));
  connect(bbtnSave(), &QPushButton::clicked, this, &TfrmExportToCsv::bbtnSaveClick);
  setFixedSize(sizeHint());
}

void TfrmExportToCsv::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(5);
}

void TfrmExportToCsv::bbtnSaveClick() {
  const QString fileName = isfeFilePath_->text().trimmed();
  // Everything the dialog can refuse is checked before the file is asked about.
  const QString separator = edSeparator_->text();
  if (separator.size() != 1) {
    klarn::MessageDlg("Розділювач файлу формату CSV має складатися з одного символу.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  if (separator[0] == '"') {
    klarn::MessageDlg("Не можна використовувати лапки у якості розділювача файлу формату CSV.",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  if (!util::CheckFileForWrite(fileName)) return;
  TGridDataCSVExport csv(Grid, separator[0], cbIsColumnsCaptionExport_->isChecked());
  // Reading the rest of a long list may fail (or find the connection gone): shown as the
  // grids show errors, the file as it was.
  if (!RunShowingErrors(this, [&] { csv.Execute(); })) return;
  if (!csv.SaveToFile(fileName)) {
    klarn::MessageDlg(QString("Неможливо створити або редагувати файл %1.").arg(fileName),
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  klarn::MessageDlg(QString("Проекспортовано %1.").arg(RecordCountText(csv.GetLineCount())),
                    klarn::mtInformation, {klarn::mbOK});
  SetModalResult(klarn::mrOk);
}

void ExportGridToCsv(TDBGridComboEh* grid) {
  TAVN_DEVELOPER_CHECK(grid, "Не установлен параметр ASourceGrid");
  std::unique_ptr<TfrmExportToCsv> dialog(forms::CreateForm<TfrmExportToCsv>());
  dialog->Grid = grid;
  dialog->ShowModal();
}

} // namespace grids
