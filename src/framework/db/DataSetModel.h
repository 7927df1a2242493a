#pragma once

#include <exception>

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "OracleDataSet.h"

namespace ora {

// Roles of TDataSetModel beyond Qt's own.
enum DataSetRole {
  // data(): the value of the column's field as the dataset holds it (null: invalid QVariant).
  RawValueRole = Qt::UserRole + 1,
  // data(): 'I' (inserted) or 'U' (updated) for a record with a cached change, else ' '.
  RecordStatusRole,
  // data(): for lookup and key-list columns, the choices as a QVariantList of QVariantMap
  // {"key": value (a QVariantList for several key fields), "text": what is shown}.
  ChoicesRole,
  // data(): true on the dataset's current record.
  IsCurrentRole,
  // headerData(Horizontal): the column's SortMarker (int).
  SortMarkerRole,
  // headerData(Horizontal): the position of the column among the sort-marked ones, from 1;
  // 0 when it has no marker.
  SortIndexRole,
  // headerData(Horizontal): the footer text of the column ("" when it has none).
  FooterRole,
  // headerData(Horizontal): true when the title is shown vertically.
  VerticalTitleRole,
  // headerData(Horizontal): the column's field name.
  FieldNameRole,
};

// Sort markers of a column title: down is ascending, as on the grids the users know.
enum class SortMarker { None = 0, Down = 1, Up = 2 };

// What a column's footer shows.
enum class FooterKind { None, Sum, Count, Average, FieldValue, StaticText };

// One cell of a footer row: what it shows and how.
struct GridFooter {
  FooterKind kind = FooterKind::None;
  QString text;  // StaticText
  QString field; // Sum, Average, FieldValue: the field (empty: the column's)
  Qt::Alignment alignment = {}; // none: numbers to the right, texts to the left
  QColor color;                 // of the text; invalid: the window's text colour
};

// One column of a grid over a dataset. Fields are found by name when the dataset opens, so
// columns survive reopening.
struct GridColumn {
  QString fieldName;
  QString title; // empty: the field's display label
  bool visible = true;
  int width = -1; // pixels, -1 for the view's choice
  Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool verticalTitle = false;
  bool readOnly = false;
  // A check box: the value equal to checkedKey is ticked, uncheckedKey is written when the
  // box is cleared.
  bool checkBox = false;
  QString checkedKey = QStringLiteral("1");
  QString uncheckedKey = QStringLiteral("0");
  // Key and pick lists: a value found in keyList is shown as the pickList item at its index.
  QStringList keyList, pickList;
  SortMarker sortMarker = SortMarker::None;
  // The first footer row.
  FooterKind footer = FooterKind::None;
  QString footerText;  // StaticText
  QString footerField; // Sum, Average, FieldValue: the field (empty: the column's)
  Qt::Alignment footerAlignment = {};
  QColor footerColor;
  // The footer rows after the first: footers[0] is the second row, and so on.
  QList<GridFooter> footers;

  // Footer row `row` (from 0) as one value; a row not described shows nothing.
  GridFooter FooterCell(int row) const;
  void SetFooterCell(int row, const GridFooter& cell);
};

// The table model the grids show a dataset through.
//
//  - One row per record of the dataset, in its order; rows grow as a large result arrives
//    (rowsInserted for each piece), so the view shows the first rows before the last ones are
//    read. The model never reads ahead: canFetchMore is false, the dataset itself streams.
//  - Columns: SetColumns fixes them; otherwise one column per visible field, made again at
//    every open.
//  - Editing: setData(EditRole or CheckStateRole) moves the dataset to the row and sets the
//    field, leaving the dataset in edit state; the view posts (Post) when the user leaves the
//    row, as grids do. A value that does not convert makes setData return false with the
//    message in LastError() and the error itself in LastFailure() (for the program's messages).
//  - Lookup columns show the lookup result; their EditRole is the key value (a QVariantList
//    for several key fields) and setData with a key sets the key fields.
//  - Sort markers are the user's choice, kept in the order marked (SortMarkedColumns); they
//    change nothing by themselves: ApplyGridSortOrder turns them into the dataset's order_by.
//  - Footers (FooterRowCount rows, each column with a cell of its own in every row) are worked
//    out when asked and kept until the records change; SumsActive off
//    stops it (used while a dataset reopens).
class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDataSetModel(TOracleDataSet* dataSet = nullptr, QObject* parent = nullptr);

  TOracleDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TOracleDataSet* dataSet);

  const QList<GridColumn>& Columns() const { return columns_; }
  GridColumn& Column(int index) { return columns_[index]; }
  void SetColumns(const QList<GridColumn>& columns);
  // Index of the first column from start on whose field is fieldName (any case), -1 if none.
  int FindColumn(const QString& fieldName, int start = 0) const;
  // The field of a column, nullptr when the dataset is closed or has no such field.
  TField* ColumnField(int column) const;
  // Say that Column() values changed (titles, widths, lists, footers).
  void ColumnsChanged();
  // Say that only the footers of Column() values changed.
  void FootersChanged();

  // Sort markers. Setting a marker other than None puts the column at the end of the marked
  // ones (or keeps its place when it had one); None takes it out.
  void SetSortMarker(int column, SortMarker marker);
  void ClearSortMarkers();
  QList<int> SortMarkedColumns() const { return sortOrder_; }

  bool SumsActive() const { return sumsActive_; }
  void SetSumsActive(bool active);
  // The value and the text of a column's footer in footer row `row` (from 0).
  QVariant FooterValue(int column, int row = 0) const;
  QString FooterText(int column, int row = 0) const;
  int FooterRowCount = 0;

  QString LastError() const { return lastError_; }
  std::exception_ptr LastFailure() const { return lastFailure_; }

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Every role of a cell from one look-up of the record and the field: a painted cell asks for
  // several at once. Each value is the one data() gives for that role.
  void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The dataset's current record moved to row.
  void CurrentRowChanged(int row);

 private:
  void reset();
  void rebuildColumns();
  QString display(const GridColumn& column, const TField* field, const QVariant& value) const;
  QVariant choices(const GridColumn& column, const TField* field) const;
  // One cell being asked for its roles: the record's value is read once, when a role needs it.
  struct Cell {
    int row;
    const GridColumn& column;
    const TField* field;
    QVariant value;
    bool valueRead = false;
  };
  // A role of a cell; every role but those answersRole (DataSetModel.cpp) names is invalid.
  QVariant cellData(Cell& cell, int role) const;
  bool cellReadable(const QModelIndex& index) const {
    return index.isValid() && dataSet_ && dataSet_->Active() && index.row() < rows_;
  }
  // The field a Sum or Average footer cell totals; null for other cells.
  const TField* totalledField(const GridFooter& cell, int column) const;
  // Adds rows first..last to the running totals (the cells that total a field); false, and
  // nothing sure added, when first is not 0 and a cell has no total of its field yet.
  bool addToRunningTotals(int first, int last);
  void dropRunningTotals() { runningChangeCount_ = ~quint64(0); }

  QPointer<TOracleDataSet> dataSet_;
  QList<GridColumn> columns_;
  bool fixedColumns_ = false;
  QList<TField*> fields_; // per column, resolved at each reset
  QList<int> sortOrder_;
  int rows_ = 0;
  bool sumsActive_ = true;
  mutable quint64 footerChangeCount_ = ~quint64(0);
  mutable QHash<qint64, QVariant> footers_; // (row << 32 | column) -> value
  // Sums and averages of a list read piece by piece, added up as each piece arrives (while the
  // server makes the next one) instead of in one pass over every row when the last has come.
  // They stand for the rows 0..runningRows_-1 as of the dataset's change runningChangeCount_.
  struct RunningTotal {
    FooterKind kind = FooterKind::None;
    int fieldIndex = -1;
    double sum = 0;
    int values = 0;
  };
  QHash<qint64, RunningTotal> running_;
  quint64 runningChangeCount_ = ~quint64(0);
  int runningRows_ = 0;
  QString lastError_;
  std::exception_ptr lastFailure_;
};

} // namespace ora
