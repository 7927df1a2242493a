// TSchStringGrid: the footer lists of the timetable windows (load, teachers, disciplines,
// cabinets, classes). It holds no data set: the window says how many items there are
// (OnGetCellsCount) and fills each item (OnGetDataCell): an identifying string and what each
// region of its cell shows. The items are laid out row by row over as many columns as the
// width takes (at least one), painted region by region like the schedule grid's cells,
// coloured through a colour key; the cell whose string equals the sync string is framed in
// ColorSync, and each cell may have a hint.
//
//   footer->OnGetCellsCount = [this](quint32& count) { count = teachers.size(); };
//   footer->OnGetDataCell = [this](bool first, QString& id, TSchGridCell* cell) {
//     if (first) next = 0;
//     id = teachers[next].id;
//     cell->RegionOne()->SetText(teachers[next++].name);
//   };
//   footer->Refresh();
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "uSchRegions.h"

namespace timetable {

class TSchStringGrid;

// One region's data of an item, with the figure it owns.
class CWrapperDataRgn {
 public:
  CWrapperDataRgn(TSubRegionCell kind,
                  const std::function<std::unique_ptr<TUserObjectDraw>()>& factory);
  TSubRegionCell Kind() const { return data_.Region; }
  quint8 Options() const { return data_.Options; }
  void SetOptions(quint8 options) { data_.Options = options; }
  void SetText(const QString& text) { data_.Text = text; }
  void SetImageIndex(int index) { data_.ImageIndex = index; }
  void SetAlignment(Qt::Alignment alignment) { data_.Alignment = alignment; }
  void SetColor(const QColor& color) { data_.Color = color; }
  // The figure copies the source (when both exist).
  void AssignUserObject(const TUserObjectDraw* source);
  TUserObjectDraw* UserObject() const { return userObject_.get(); }
  const TDataRgnDraw& Data() const { return data_; }

 private:
  TDataRgnDraw data_;
  std::unique_ptr<TUserObjectDraw> userObject_;
};

// One item: its identifying string and its regions' data.
struct TWrapperOneCell {
  QString Id;
  std::vector<std::unique_ptr<CWrapperDataRgn>> Regions;
  CWrapperDataRgn* Find(TSubRegionCell kind) const;
};

// What OnGetDataCell fills: the regions of the item being asked for.
class TSchGridCell {
 public:
  // Raises "Неможливо робити в таких умовах! Дайте Grid!" without a grid.
  explicit TSchGridCell(TSchStringGrid* grid);
  void SetCell(TWrapperOneCell* cell) { cell_ = cell; }
  // The item's data of that region, appended when it has none (RegionBottom only looks up).
  CWrapperDataRgn* RegionOne();
  CWrapperDataRgn* RegionTop();
  CWrapperDataRgn* RegionBottom();
  CWrapperDataRgn* RegionBottomLeft();
  CWrapperDataRgn* RegionBottomRight();
  // The kinds of the grid's regions, as bits (1 << kind).
  quint8 RegionKinds() const;

 private:
  CWrapperDataRgn* region(TSubRegionCell kind, bool append);
  TSchStringGrid* grid_;
  TWrapperOneCell* cell_ = nullptr;
};

class TSchStringGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit TSchStringGrid(QWidget* parent = nullptr);
  ~TSchStringGrid() override;

  QColor ColorSync = Qt::red;
  // The background of the grid and of cells without a key.
  QColor Color;
  int DefaultColWidth = 64;
  // Pictures of regions that give an ImageIndex (not owned).
  void SetImages(const QList<QImage>* images) { images_ = images; }
  std::function<std::unique_ptr<TUserObjectDraw>()> OnCreateNewUserObjectDraw;
  QStringList& GetColorKeyList() { return colorKeys_; }
  void SetColorKeyList(const QStringList& keys) { colorKeys_ = keys; }
  TColorList& GetColorPickList() { return *colorPicks_; }
  void SetColorPickList(std::unique_ptr<TColorList> list);
  const TCellRegion& CellRegion() const { return cellRegion_; }
  void SetCellRegion(const TCellRegion& region);

  std::function<void(quint32& count)> OnGetCellsCount;
  std::function<void(bool firstData, QString& id, TSchGridCell* cell)> OnGetDataCell;
  std::function<void(const QString& cell, QString& key)> OnParseDataCell;
  std::function<void(const QString& activeCell)> OnChangeActiveCell;
  std::function<void(const QString& cell, QString& hint)> OnShowCellHint;

  void GetActiveData(QString& text) const { text = active_; }
  // Asks for every item again and lays them out; a list not on screen does so when shown.
  void Refresh();
  QString SyncString() const { return sync_; }
  void SetSyncString(const QString& text);
  quint32 ItemCount() const;
  const TCellOutput::List& Regions() const { return regions_; }
  // The item shown at a position, or null.
  const TWrapperOneCell* CellAt(int row, int column) const;

  void PaintCell(QPainter& canvas, const QRect& rect, const QModelIndex& index, bool selected,
                 bool focused);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void layoutCells();
  void fillCells(int rows, int columns);

  TCellRegion cellRegion_;
  TCellOutput::List regions_;
  bool rebuild_ = true;
  bool noCells_ = false;
  bool created_ = false;
  // Refreshed while not on screen: the items are asked for at the next show.
  bool stale_ = false;
  quint32 count_ = 0;
  std::vector<std::unique_ptr<TWrapperOneCell>> cells_;
  TSchGridCell filler_;
  QStringList colorKeys_;
  std::unique_ptr<TColorList> colorPicks_;
  QString active_;
  QString sync_;
  const QList<QImage>* images_ = nullptr;
  int hintRow_ = -1, hintColumn_ = -1;
  QString hint_;
  QImage cellImage_;
};

class TSchStringDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TSchStringDelegate(TSchStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  TSchStringGrid* grid_;
};

} // namespace timetable
