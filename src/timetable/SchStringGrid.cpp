#include "SchStringGrid.h"

#include <cfenv>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "cExceptions.h"

namespace timetable {

namespace {
constexpr int kItemRole = Qt::UserRole + 1;
} // namespace

// ---- items ---------------------------------------------------------------------------------------

CWrapperDataRgn::CWrapperDataRgn(TSubRegionCell kind,
                                 const std::function<std::unique_ptr<TUserObjectDraw>()>& factory) {
  data_.Region = kind;
  data_.Alignment = Qt::AlignHCenter;
  data_.DataCol = -1;
  data_.ImageIndex = -1;
  if (factory) userObject_ = factory();
  data_.UserObject = userObject_.get();
}

void CWrapperDataRgn::AssignUserObject(const TUserObjectDraw* source) {
  if (userObject_ && source) userObject_->Assign(*source);
}

CWrapperDataRgn* TWrapperOneCell::Find(TSubRegionCell kind) const {
  for (const auto& region : Regions)
    if (region->Kind() == kind) return region.get();
  return nullptr;
}

TSchGridCell::TSchGridCell(TSchStringGrid* grid) : grid_(grid) {
  if (!grid) throw EUkrException(QStringLiteral("Неможливо робити в таких умовах! Дайте Grid!"));
}

CWrapperDataRgn* TSchGridCell::region(TSubRegionCell kind, bool append) {
  if (!cell_) return nullptr;
  if (CWrapperDataRgn* found = cell_->Find(kind)) return found;
  if (!append) return nullptr;
  cell_->Regions.push_back(
      std::make_unique<CWrapperDataRgn>(kind, grid_->OnCreateNewUserObjectDraw));
  return cell_->Regions.back().get();
}

CWrapperDataRgn* TSchGridCell::RegionOne() { return region(srOne, true); }
CWrapperDataRgn* TSchGridCell::RegionTop() { return region(srTop, true); }
CWrapperDataRgn* TSchGridCell::RegionBottom() { return region(srBottom, false); }
CWrapperDataRgn* TSchGridCell::RegionBottomLeft() { return region(srBottomLeft, true); }
CWrapperDataRgn* TSchGridCell::RegionBottomRight() { return region(srBottomRight, true); }

quint8 TSchGridCell::RegionKinds() const {
  quint8 kinds = 0;
  for (const auto& region : grid_->Regions())
    if (region->RegionKind() < 8) kinds |= quint8(1u << region->RegionKind());
  return kinds;
}

// ---- the grid ------------------------------------------------------------------------------------

void TSchStringDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  grid_->PaintCell(*painter, option.rect, index, option.state.testFlag(QStyle::State_Selected),
                   option.state.testFlag(QStyle::State_HasFocus));
}

TSchStringGrid::TSchStringGrid(QWidget* parent)
    : QTableWidget(parent), filler_(this), colorPicks_(std::make_unique<TColorList>()) {
  Color = palette().color(QPalette::Base);
  setItemDelegate(new TSchStringDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setShowGrid(false);
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setWordWrap(false);
  TCellOutput::BuildRegions(cellRegion_, regions_);
}

TSchStringGrid::~TSchStringGrid() = default;

void TSchStringGrid::SetColorPickList(std::unique_ptr<TColorList> list) {
  colorPicks_ = list ? std::move(list) : std::make_unique<TColorList>();
  viewport()->update();
}

void TSchStringGrid::SetCellRegion(const TCellRegion& region) {
  cellRegion_ = region;
  Refresh();
}

void TSchStringGrid::SetSyncString(const QString& text) {
  sync_ = text;
  viewport()->update();
}

void TSchStringGrid::Refresh() {
  rebuild_ = true;
  TCellOutput::BuildRegions(cellRegion_, regions_);
  // A list not on screen (a footer page behind another) asks for its items when it is shown.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  stale_ = false;
  layoutCells();
}

quint32 TSchStringGrid::ItemCount() const {
  if (!stale_) return count_;
  quint32 count = 0;
  if (OnGetCellsCount) OnGetCellsCount(count);
  return count;
}

void TSchStringGrid::showEvent(QShowEvent* event) {
  QTableWidget::showEvent(event);
  if (!created_ || stale_) {
    created_ = true;
    Refresh();
  }
}

void TSchStringGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  // The items are first asked for when the grid is shown.
  if (created_ && !stale_) layoutCells();
}

void TSchStringGrid::layoutCells() {
  count_ = 0;
  noCells_ = false;
  if (OnGetCellsCount) OnGetCellsCount(count_);
  if (count_ == 0) {
    clearSelection();
    setColumnCount(0);
    setRowCount(0);
    cells_.clear();
    noCells_ = true;
    rebuild_ = false;
    viewport()->update();
    return;
  }
  const double d = DefaultColWidth;
  // At least one column at any width: a grid narrower than 7/6 of a column still shows its
  // items, one under the other.
  const int columns = qMax(1, int(std::trunc((width() - d / 6) / d)));
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  int rows = int(std::nearbyint(double(count_) / columns));  // halves to even
  std::fesetround(saved);
  if (qint64(rows) * columns < count_) ++rows;
  setColumnCount(columns);
  setRowCount(rows);
  for (int c = 0; c < columns; ++c) setColumnWidth(c, DefaultColWidth);
  fillCells(rows, columns);
}

void TSchStringGrid::fillCells(int rows, int columns) {
  if (rebuild_) cells_.clear();
  size_t next = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const quint32 n = quint32(r) * quint32(columns) + quint32(c) + 1;
      auto* item = new QTableWidgetItem();
      if (n > count_) {
        item->setFlags(Qt::NoItemFlags);
        setItem(r, c, item);
        continue;
      }
      if (rebuild_) {
        auto cell = std::make_unique<TWrapperOneCell>();
        if (regions_.empty())
          cell->Regions.push_back(
              std::make_unique<CWrapperDataRgn>(srOne, OnCreateNewUserObjectDraw));
        for (const auto& region : regions_)
          cell->Regions.push_back(
              std::make_unique<CWrapperDataRgn>(region->RegionKind(), OnCreateNewUserObjectDraw));
        cells_.push_back(std::move(cell));
        if (OnGetDataCell) {
          filler_.SetCell(cells_.back().get());
          OnGetDataCell(r == 0 && c == 0, cells_.back()->Id, &filler_);
          filler_.SetCell(nullptr);
        }
      }
      if (next < cells_.size()) {
        item->setText(cells_[next]->Id);
        item->setData(kItemRole, qulonglong(next));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      } else {
        item->setFlags(Qt::NoItemFlags);
      }
      setItem(r, c, item);
      ++next;
    }
  rebuild_ = false;
}

const TWrapperOneCell* TSchStringGrid::CellAt(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  if (!it) return nullptr;
  const QVariant index = it->data(kItemRole);
  if (!index.isValid() || index.toULongLong() >= cells_.size()) return nullptr;
  return cells_[index.toULongLong()].get();
}

void TSchStringGrid::paintEvent(QPaintEvent* event) {
  if (noCells_) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Color);
    return;
  }
  QTableWidget::paintEvent(event);
}

void TSchStringGrid::PaintCell(QPainter& canvas, const QRect& rect, const QModelIndex& index,
                               bool selected, bool focused) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const QString text = index.data(Qt::DisplayRole).toString();
  QColor brush = Color;
  if (OnParseDataCell && !colorKeys_.isEmpty()) {
    QString key = text;
    OnParseDataCell(text, key);
    const int at = colorKeys_.indexOf(key);
    if (at >= 0 && at < colorPicks_->Count()) brush = colorPicks_->GetColor(at);
  }
  if (cellImage_.size() != rect.size())
    cellImage_ = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
  cellImage_.fill(brush);
  int painted = 0;
  const TWrapperOneCell* cell = CellAt(index.row(), index.column());
  {
    QPainter bitmap(&cellImage_);
    bitmap.setFont(font());
    bitmap.setBrush(brush);
    const QRect area(0, 0, rect.width(), rect.height());
    if (!noCells_ && cell) {
      for (const auto& region : regions_) {
        const CWrapperDataRgn* data = cell->Find(region->RegionKind());
        if (!data) continue;
        TDataRgnDraw work = data->Data();
        if (!(work.Options & rdOwnColor)) work.Color = brush;
        if ((work.Options & rdPicture) && work.Picture.isNull() && work.ImageIndex >= 0 &&
            images_ && images_->size() > work.ImageIndex)
          work.Picture = images_->at(work.ImageIndex);
        region->Paint(bitmap, area, work, selected && focused, false);
        ++painted;
      }
    }
    if (!sync_.isEmpty() && text == sync_) {
      bitmap.setBrush(Qt::NoBrush);
      bitmap.setPen(QPen(ColorSync, 0));
      bitmap.drawRect(QRect(0, 0, area.width() - 1, area.height() - 1));
    }
  }
  if (selected || focused) active_ = text;
  if (painted == 0) {
    canvas.fillRect(rect, Color);
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
    canvas.restore();
  } else {
    canvas.drawImage(rect.topLeft(), cellImage_);
  }
}

void TSchStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableWidget::currentChanged(current, previous);
  if (!current.isValid() || !CellAt(current.row(), current.column())) return;
  active_ = current.data(Qt::DisplayRole).toString();
  if (OnChangeActiveCell) OnChangeActiveCell(active_);
}

void TSchStringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!OnShowCellHint) {
    hint_.clear();
  } else {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && (at.row() != hintRow_ || at.column() != hintColumn_)) {
      hintRow_ = at.row();
      hintColumn_ = at.column();
      QToolTip::hideText();
      QString hint;
      OnShowCellHint(at.data(Qt::DisplayRole).toString(), hint);
      hint_ = hint;
    }
  }
  QTableWidget::mouseMoveEvent(event);
}

bool TSchStringGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (OnShowCellHint && !hint_.isEmpty())
      QToolTip::showText(help->globalPos(), hint_, viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return QTableWidget::viewportEvent(event);
}

} // namespace timetable
