// The export of what a grid shows to a text file of separated values (CSV), and its small
// dialog "Експорт до текстового файлу" (file, separator, whether to write the titles).
#pragma once

#include <QChar>
#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "TPOK.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace controls {
class TisFileEdit;
} // namespace controls

namespace grids {

class TDBGridComboEh;

// Lines of values joined by a separator. A value that holds the separator, a double quote, a
// carriage return or a line feed is enclosed in double quotes with its quotes doubled, so that
// every reader gets the value back and a line break never splits a row.
class TCsvExport {
 public:
  virtual ~TCsvExport() = default;
  virtual void Execute() = 0;
  virtual int GetLineCount() const { return int(lines_.size()); }

  QChar Separator() const { return separator_; }
  void SetSeparator(QChar separator) { separator_ = separator; }
  QChar QuoteChar() const { return QLatin1Char('"'); }
  QString QuoteValue(const QString& value) const;
  void AddLine(const QStringList& values);
  const QStringList& Lines() const { return lines_; }
  // Writes the lines in UTF-8, each ended by CR LF, to a file beside the target that takes
  // its place once complete; false (the target as it was) when it cannot be written.
  bool SaveToFile(const QString& fileName) const;

 private:
  QChar separator_ = QLatin1Char(',');
  QStringList lines_;
};

// The rows of a grid (the selected ones when it allows choosing several, else all) in its
// visible columns that are not BLOB or memo fields, with a title line on request.
class TGridDataCSVExport : public TCsvExport {
 public:
  TGridDataCSVExport(TDBGridComboEh* grid, QChar separator, bool titleLine);
  void Execute() override;
  // The data lines (without the title line).
  int GetLineCount() const override;

 private:
  TDBGridComboEh* grid_;
  bool titleLine_;
};

class TfrmExportToCsv : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmExportToCsv(QWidget* parent = nullptr);

  QPointer<TDBGridComboEh> Grid;
  controls::TisFileEdit* isfeFilePath() const { return isfeFilePath_; }
  QLineEdit* edSeparator() const { return edSeparator_; }
  QCheckBox* cbIsColumnsCaptionExport() const { return cbIsColumnsCaptionExport_; }

  void FormCreate() override;
  // The save button: checks the separator, then the file, writes, reports, closes.
  void bbtnSaveClick();

 private:
  QGroupBox* gbFilePath_;
  QLabel* lblPath_;
  controls::TisFileEdit* isfeFilePath_;
  QLabel* lblSeparator_;
  QLineEdit* edSeparator_;
  QCheckBox* cbIsColumnsCaptionExport_;
};

// Opens the dialog for the grid (Ctrl+Shift+C in the grid windows).
void ExportGridToCsv(TDBGridComboEh* grid);

} // namespace grids
