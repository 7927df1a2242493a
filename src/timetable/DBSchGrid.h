// TDBSchGrid: the data grid of the timetable screens (week and day grids, the staff window's
// wish panel, the class window's preferences). Each row is a record (a teacher, a class), each
// data column a lesson or time slot whose field holds a cell string. Besides the shared grid it
//  - colours each cell through a key the window derives from the cell string
//    (ColorKeyList / ColorPickList, OnParseDataCell);
//  - divides every data cell into one to four regions (CellRegion), each painted from a
//    TDataRgnDraw the window fills (OnRegionDisplayData): a text, a picture or a figure;
//  - follows the active cell: cells the window declares equal to it (OnEqualActiveCell) take
//    ActiveCellColor, and the window hears of a new active cell 300 ms after it was painted
//    (OnChangeActiveCell);
//  - moves the data of a cell to another when the mouse is held on the cell for half a second
//    and dragged (OnCanDropToCell decides, OnSetCellEmpty says what the source keeps);
//  - paints any cell string as it paints its own cells for another window (IOutDrawCell).
// The first FrozenCols columns (the row's name and load) are painted whole in FixedColor and
// are chosen only with SelectFrozen.
//
//   auto* grid = new timetable::TDBSchGrid(this);
//   grid->SetDataSet(odsWeek);
//   grid->SetColumns({...});
//   grid->SetFrozenCols(2);
//   grid->SetCellRegion({1, 1, 1, 2});          // upper half, two lower quarters
//   grid->OnRegionDisplayData = [this](TSubRegionCell region, const QString& cell,
//                                      TDataRgnDraw& data) { data.Text = ...; };
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>

#include "DBGridEh.h"
#include "uSchRegions.h"

class QTimer;

namespace timetable {

class TDBSchGrid;

// Paints a cell string into a rectangle of any painter, region by region, as the grid paints
// its own cells. fixed paints the cell whole; selected adds the active frame; data is the
// record to work with (null: the grid's own, with its DataCol).
class IOutDrawCell {
 public:
  virtual ~IOutDrawCell() = default;
  virtual void DrawCellRegions(QPainter& canvas, const QRect& rect, const QString& text,
                               bool fixed, bool selected, TDataRgnDraw* data,
                               bool useColorKey) = 0;
};

// The grid's own region record, to preset Text, DataCol and Alignment before DrawCellRegions.
class IOutCellDataRgn {
 public:
  virtual ~IOutCellDataRgn() = default;
  virtual TDataRgnDraw* GetDataRgn() = 0;
};

// The source of a drag: the record, field, cell string, column and row it started from.
class TDragData {
 public:
  explicit TDragData(TDBSchGrid* grid) : grid_(grid) {}
  void Clear();
  void Start(int column, int row);
  // Writes the source's data into the current cell and empties the source; nothing on the
  // source cell itself, without a source or when the window refuses.
  void Drop(int column, int row);
  bool Started() const { return bookmark_.has_value(); }
  // The record the dragged lesson came from (none before a drag starts).
  std::optional<quint64> SourceRecord() const { return bookmark_; }
  // While the drop empties the source cell (its record in edit).
  bool EmptyingSource() const { return emptying_; }
  QString FieldName() const { return fieldName_; }
  QString CellString() const { return cellString_; }
  int Column() const { return column_; }
  int Row() const { return row_; }

 private:
  TDBSchGrid* grid_;
  QString fieldName_;
  QString cellString_;
  std::optional<quint64> bookmark_;
  int column_ = -1;
  int row_ = -1;
  bool emptying_ = false;
};

class TDBSchGrid : public grids::TDBGridComboEh, public IOutDrawCell, public IOutCellDataRgn {
  Q_OBJECT

 public:
  explicit TDBSchGrid(QWidget* parent = nullptr);
  ~TDBSchGrid() override;

  // ---- look ---------------------------------------------------------------------------------
  bool SelectFrozen = false;
  bool ShowOnlyColor = false;
  bool CheckEqualActiveCell = false;
  QColor ActiveCellColor;
  QColor FixedColor;
  const QStringList& ColorKeyList() const { return colorKeys_; }
  void SetColorKeyList(const QStringList& keys) { colorKeys_ = keys; }
  QStringList& GetColorKeyList() { return colorKeys_; }
  TColorList& GetColorPickList() { return *colorPicks_; }
  // The grid takes the list over; its own goes.
  void SetColorPickList(std::unique_ptr<TColorList> list);
  const TCellRegion& CellRegion() const { return cellRegion_; }
  void SetCellRegion(const TCellRegion& region);
  bool CanCollumnDrag() const { return canColumnDrag_; }
  void SetCanCollumnDrag(bool can);

  // ---- events -------------------------------------------------------------------------------
  std::function<void(const QString& cell, QString& key)> OnParseDataCell;
  std::function<void(const QString& cell, const QString& activeCell, bool& equal)>
      OnEqualActiveCell;
  std::function<void(TSubRegionCell region, const QString& cell, TDataRgnDraw& data)>
      OnRegionDisplayData;
  std::function<void(const QString& activeCell)> OnChangeActiveCell;
  std::function<void(QString& cell)> OnSetCellEmpty;
  std::function<void(QString& source, const QString& current, bool& can)> OnCanDropToCell;
  // Runs after each data cell is painted (the window's own drawing).
  std::function<void(QPainter& canvas, const QRect& rect, int column, bool fixed)>
      OnDrawColumnCell;

  // ---- active cell --------------------------------------------------------------------------
  void GetActiveCellData(QString& text) const { text = cellString_; }
  void GetActiveFieldName(QString& name) const { name = cellField_; }
  // Writes the value into the current cell's field and posts the record; false when no field
  // can be written. A failed post reaches the caller.
  bool SetActiveCellData(const QString& value);
  void SetActiveChanged(bool changed) { activeMark_ = changed; }
  bool IsDragging() const { return dragging_; }
  // The drag of a lesson: where it came from, and whether the drop is emptying that cell now
  // (the edit of the source's record is then the source cell's, not the active cell's).
  const TDragData& Drag() const { return dragData_; }

  // IOutDrawCell, IOutCellDataRgn
  void DrawCellRegions(QPainter& canvas, const QRect& rect, const QString& text, bool fixed,
                       bool selected, TDataRgnDraw* data, bool useColorKey) override;
  TDataRgnDraw* GetDataRgn() override { return &regionData_; }

  // Paints one data cell (the grid's cell painter calls it).
  void PaintDataCell(QPainter& canvas, const QRect& rect, const QModelIndex& index);
  // The colour a cell's string gets from its key (invalid when none).
  QColor KeyColor(const QString& cell) const;
  const TCellOutput::List& Regions() const { return regions_; }

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class TDragData;
  void buildRegions();
  void applyColorKey(const QString& text, QPainter& canvas) const;
  bool cursorOnCurrentCell() const;
  // Repaints the cells on screen whose likeness to the active cell is not what they show.
  void refreshEqualCells();
  void scanEqualCells();
  static quint64 cellKey(const QModelIndex& index);
  void dragTimerFired();
  void paintDragImage(QPainter& canvas);
  QString cellText(const QModelIndex& index) const;
  // The palette's base colour (kept while the grid paints).
  QColor baseColor() const;

  QStringList colorKeys_;
  std::unique_ptr<TColorList> colorPicks_;
  TCellRegion cellRegion_;
  TCellOutput::List regions_;
  bool regionsBuilt_ = false;
  bool canColumnDrag_ = false;
  QString cellString_;
  QString cellField_;
  bool activeMark_ = false;
  // The active cell's string the other cells are compared with, and the cells (row, column)
  // last painted as equal to it.
  QString activeCompare_;
  QSet<quint64> likeActive_;
  int scanRow_ = 0;
  QString memoField_;
  QColor memoColor_;
  TDataRgnDraw regionData_;
  QTimer* repaintTimer_;
  QTimer* scanTimer_;
  QTimer* noticeTimer_;
  QTimer* dragTimer_;
  bool dragging_ = false;
  bool cursorOverridden_ = false;
  bool refusing_ = false;
  TDragData dragData_;
  QImage cellImage_;
  QImage dragImage_;
  QColor base_;
  bool painting_ = false;
  // The session of the grid's rows (null without a dataset).
  ora::TOracleSession* rowsSession() const;
  // A cell could not be shown whole while the session was busy: painted again shortly.
  bool repaintPending_ = false;
};

// The grid's cell painter: every data cell goes to TDBSchGrid::PaintDataCell; no cell is edited
// in place.
class TSchCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TSchCellDelegate(TDBSchGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

 private:
  TDBSchGrid* grid_;
};

} // namespace timetable
