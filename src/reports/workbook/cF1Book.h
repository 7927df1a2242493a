// The spreadsheet control of the statistical returns and the Excel reports: one sheet of a
// workbook shown in a table view, edited in place. Formulas are computed again after every
// change; a protected sheet refuses typing into its locked cells (formula cells are locked).
//
// What a section window needs of it: cells by (row, column) from 1, the selection, fills,
// locking, hidden rows and columns, the double click, the selection change, the end of an
// in-cell edit that the window may rewrite or cancel (OnEndEdit), key events and the
// modified flag; and reading and writing .xlsx files.
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QTableView>

#include "cWorkbook.h"

namespace reports {

class TF1BookModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TF1BookModel(QObject* parent = nullptr);

  Workbook& book() { return book_; }
  const Workbook& book() const { return book_; }
  int sheet() const { return sheet_; }
  void setSheet(int sheet);
  // Tell the view that the book changed outside the model (read, filled, recalculated).
  void reset();
  void cellsChanged();

  bool isEditable(int row, int col) const;  // 1-based
  bool readOnly = false;
  // Asked before a typed text is stored: may rewrite it, or cancel (the cell keeps its value).
  std::function<void(int row, int col, QString& text, bool& cancel)> endEdit;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void Edited(int row, int col);

 private:
  Workbook book_;
  int sheet_ = 0;
};

class TF1Book : public QTableView {
  Q_OBJECT

 public:
  explicit TF1Book(QWidget* parent = nullptr);

  Workbook& book() { return model_->book(); }
  const Workbook& book() const { return model_->book(); }
  TF1BookModel* bookModel() const { return model_; }

  // Files. Reading replaces the book; an error leaves the control as it was.
  bool ReadXlsx(const QString& fileName, QString* error);
  bool ReadXlsxData(const QByteArray& data, QString* error);
  bool WriteXlsx(const QString& fileName, QString* error) const;
  // Call after changing the book directly (through book()).
  void BookChanged();

  // Cells of the shown sheet, (row, column) from 1.
  QString CellText(int row, int col) const;         // as shown
  QString CellInput(int row, int col) const;        // as typed ("=" + formula)
  CellValue CellValueAt(int row, int col) const;
  QString NumberFormat(int row, int col) const;
  void SetCellInput(int row, int col, const QString& input);
  void SetCellValue(int row, int col, const CellValue& value);
  void SetCellFill(int row, int col, QRgb color);
  void SetCellLocked(int row, int col, bool locked);
  bool IsCellLocked(int row, int col) const;
  bool IsCellHidden(int row, int col) const;  // in a hidden row or column
  void SetRowHidden(int row, bool hidden);
  void SetColumnHidden(int col, bool hidden);
  void SetProtected(bool on);

  // The selection: the current cell, and the last cell of the selected area.
  void SetSelection(int row, int col);
  int SelStartRow() const;
  int SelStartCol() const;
  int SelEndRow() const;
  int SelEndCol() const;

  bool Modified = false;
  bool ReadOnly() const { return model_->readOnly; }
  void SetReadOnly(bool on);
  // Ends an in-cell edit in progress, storing it as Enter would.
  void EndEdit();

  // Rewrites or cancels a typed text before it is stored (text, cancel).
  std::function<void(QString& text, bool& cancel)> OnEndEdit;

 signals:
  void DblClick(int row, int col);
  void SelChange();
  void KeyUp(int key);
  void KeyPress(QChar ch);
  void CellEdited(int row, int col);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void applyLayout();

  TF1BookModel* model_;
};

} // namespace reports
