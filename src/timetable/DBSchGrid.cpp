#include "DBSchGrid.h"

#include <QApplication>
#include <QCache>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVarLengthArray>

#include "Fields.h"
#include "OracleDataSet.h"
#include "uGridErrors.h"
#include "uKeptPictures.h"

namespace timetable {

namespace {

// A cell's picture is what its regions show on its colours at its size: the same cell string
// shows the same picture wherever it stands and whenever it is painted again. The picture is
// kept, and a repaint (a timetable repaints its screen at every change) copies it in place of
// laying out and drawing the regions' texts, edges and frames again.
struct TSchRegionLook {
  QString text;
  qint64 picture = 0;
  QRgb color = 0;
  QRgb brush = 0;
  int options = 0;
  int alignment = 0;
  int kind = 0;
  bool operator==(const TSchRegionLook&) const = default;
};

struct TSchCellKey {
  QVarLengthArray<TSchRegionLook, 4> regions;
  QFont font;
  QSize size;
  QRgb under = 0;
  qint64 palette = 0;
  int format = 0;
  qreal ratio = 1;
  int hints = 0;
  bool selected = false;
  bool fixed = false;
  bool operator==(const TSchCellKey&) const = default;
};

size_t qHash(const TSchRegionLook& look, size_t seed = 0) {
  return qHashMulti(seed, look.text, look.picture, look.color, look.brush, look.options,
                    look.kind);
}

// The font is compared, not hashed: a grid paints its cells in one font, and hashing a font
// costs more than all the rest of the key.
size_t qHash(const TSchCellKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.regions, key.size.width(), key.size.height(), key.under,
                    key.selected, key.fixed);
}

// A region of the cell being drawn, as the window filled it, and the brush under it.
struct TRegionPaint {
  TDataRgnDraw data;
  QColor brush;
};

// Costs in kilobytes: some 16 MB, a few full screens of lesson cells.
QCache<TSchCellKey, QImage>& cellPictures() {
  static QCache<TSchCellKey, QImage> pictures(16 * 1024);
  return pictures;
}

} // namespace

// ---- drag data ---------------------------------------------------------------------------------

void TDragData::Clear() {
  fieldName_.clear();
  cellString_.clear();
  bookmark_.reset();
  column_ = row_ = -1;
}

void TDragData::Start(int column, int row) {
  Clear();
  ora::TOracleDataSet* ds = grid_->DataSet();
  if (!grid_->dragging_ || !ds || !ds->Active() || ds->IsEmpty()) return;
  bookmark_ = ds->GetBookmark();
  fieldName_ = grid_->cellField_;
  cellString_ = grid_->cellString_;
  column_ = column;
  row_ = row;
}

void TDragData::Drop(int column, int row) {
  ora::TOracleDataSet* ds = grid_->DataSet();
  if (!grid_->dragging_ || !ds || !ds->Active() || ds->IsEmpty() || !bookmark_ ||
      !ds->BookmarkValid(*bookmark_))
    return;
  if (column == column_ && row == row_) return;
  QString source = cellString_;
  QString current;
  grid_->GetActiveCellData(current);
  bool can = true;
  if (grid_->OnCanDropToCell) grid_->OnCanDropToCell(source, current, can);
  if (!can) return;
  if (!grid_->SetActiveCellData(source)) return;
  const ora::TOracleDataSet::Bookmark before = ds->GetBookmark();
  const ora::TOracleDataSet::Bookmark from = *bookmark_;
  // The rows come back into the grid when the controls are enabled again, and the grid then
  // stands in its first column: the cell the data went to stays the active one.
  const int target = grid_->currentIndex().column();
  const auto keepTarget = [this, ds, target] {
    if (target >= 0 && ds->Active() && ds->CurrentIndex() >= 0)
      grid_->setCurrentIndex(grid_->model()->index(ds->CurrentIndex(), target));
  };
  ds->DisableControls();
  try {
    if (ds->GotoBookmark(from)) {
      emptying_ = true;
      ds->Edit();
      ora::TField* field = ds->FieldByName(fieldName_);
      QString left = field->AsString();
      if (grid_->OnSetCellEmpty)
        grid_->OnSetCellEmpty(left);
      else
        left.clear();
      field->SetAsString(left);
      ds->Post();
      emptying_ = false;
    }
  } catch (...) {
    emptying_ = false;
    if (ds->state() == ora::TOracleDataSet::dsEdit) ds->Cancel();
    ds->EnableControls();
    bookmark_.reset();
    keepTarget();
    throw;
  }
  ds->EnableControls();
  bookmark_.reset();
  if (ds->BookmarkValid(before)) ds->GotoBookmark(before);
  keepTarget();
}

// ---- the grid ----------------------------------------------------------------------------------

void TSchCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  grid_->PaintDataCell(*painter, option.rect, index);
}

TDBSchGrid::TDBSchGrid(QWidget* parent)
    : grids::TDBGridComboEh(parent),
      colorPicks_(std::make_unique<TColorList>()),
      dragData_(this) {
  ActiveCellColor = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  FixedColor = QApplication::palette().color(QPalette::Button);
  setItemDelegate(new TSchCellDelegate(this));
  setSelectionBehavior(SelectItems);
  // Lesson cells have the size the window gives them: their strings are drawn in regions.
  SetWidenColumnsToContents(false);
  // Every cell draws its own outline.
  setShowGrid(false);
  SetEditing(false);
  AllowInsert = false;
  AllowAppend = false;
  horizontalHeader()->setSectionsMovable(false);
  repaintTimer_ = new QTimer(this);
  repaintTimer_->setSingleShot(true);
  repaintTimer_->setInterval(100);
  // Cells on screen were compared with the active string of before: those whose likeness
  // changes are painted again a moment later, once for a run of quick moves.
  connect(repaintTimer_, &QTimer::timeout, this, [this] { refreshEqualCells(); });
  scanTimer_ = new QTimer(this);
  scanTimer_->setSingleShot(true);
  scanTimer_->setInterval(0);
  connect(scanTimer_, &QTimer::timeout, this, [this] { scanEqualCells(); });
  noticeTimer_ = new QTimer(this);
  noticeTimer_->setSingleShot(true);
  noticeTimer_->setInterval(300);
  connect(noticeTimer_, &QTimer::timeout, this, [this] {
    // What the window shows of the new cell may ask the database (a dictionary not read
    // yet): while the session is in a long call (a save waiting for another session's lock,
    // its local event loop running timers) the notice waits for it to end.
    if (const ora::TOracleSession* session = rowsSession(); session && session->Busy()) {
      noticeTimer_->start();
      return;
    }
    if (OnChangeActiveCell) OnChangeActiveCell(cellString_);
  });
  dragTimer_ = new QTimer(this);
  dragTimer_->setInterval(500);
  connect(dragTimer_, &QTimer::timeout, this, [this] { dragTimerFired(); });
  buildRegions();
}

TDBSchGrid::~TDBSchGrid() {
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
}

void TDBSchGrid::SetColorPickList(std::unique_ptr<TColorList> list) {
  colorPicks_ = list ? std::move(list) : std::make_unique<TColorList>();
  viewport()->update();
}

void TDBSchGrid::SetCellRegion(const TCellRegion& region) {
  cellRegion_ = region;
  buildRegions();
  viewport()->update();
}

void TDBSchGrid::SetCanCollumnDrag(bool can) {
  canColumnDrag_ = can;
  horizontalHeader()->setSectionsMovable(can);
}

void TDBSchGrid::buildRegions() {
  TCellOutput::BuildRegions(cellRegion_, regions_);
  regionsBuilt_ = true;
}

QString TDBSchGrid::cellText(const QModelIndex& index) const {
  if (!ColumnField(index.column())) return {};
  return index.data(Qt::EditRole).toString();
}

QColor TDBSchGrid::KeyColor(const QString& cell) const {
  if (colorKeys_.isEmpty() || colorPicks_->Count() == 0) return {};
  QString key = cell;
  if (OnParseDataCell) OnParseDataCell(cell, key);
  if (key.isEmpty()) return {};
  const int index = colorKeys_.indexOf(key);
  return index >= 0 && index < colorPicks_->Count() ? colorPicks_->GetColor(index) : QColor();
}

void TDBSchGrid::applyColorKey(const QString& text, QPainter& canvas) const {
  // Without the event no key is looked up here.
  if (!OnParseDataCell) return;
  const QColor color = KeyColor(text);
  if (color.isValid()) canvas.setBrush(color);
}

void TDBSchGrid::PaintDataCell(QPainter& canvas, const QRect& rect, const QModelIndex& index) {
  const int column = index.column();
  const ora::TField* field = ColumnField(column);
  const bool fixed = IsFrozenColumn(column);
  const QString text = cellText(index);
  const bool selected = index == currentIndex();

  // The cell's colour: the grid's own (the commander's stripes), then the key's.
  grids::TCellParams params;
  params.row = index.row();
  params.column = column;
  params.selected = selected;
  params.font = font();
  if (OnGetCellParams) OnGetCellParams(this, params);
  QColor background = fixed                       ? FixedColor
                      : params.background.isValid() ? params.background
                                                    : baseColor();
  memoField_.clear();
  if (field) {
    memoField_ = field->FieldName;
    memoColor_ = background;
    const QColor keyed = fixed ? QColor() : KeyColor(text);
    if (keyed.isValid()) background = memoColor_ = keyed;
  }
  // Painting a cell through the window's regions, or in its colour only, changes no more of
  // the painter than its brush and font, which are put back; a region drawn straight onto the
  // painter, the window's own drawing and a drag's picture may change anything, and the
  // painter's whole state is kept for them.
  const bool wholeState =
      dragging_ || OnDrawColumnCell || (!ShowOnlyColor && !OnRegionDisplayData);
  const QBrush brushBefore = canvas.brush();
  const QFont fontBefore = canvas.font();
  if (wholeState) canvas.save();
  if (fontBefore != params.font) canvas.setFont(params.font);
  canvas.setBrush(background);

  regionData_.DataCol = column;
  regionData_.Alignment = Qt::AlignHCenter;
  regionData_.Text.clear();
  regionData_.Options = 0;

  if (selected && field) {
    cellString_ = text;
    cellField_ = field->FieldName;
  }
  const bool notice = activeMark_ && selected && OnChangeActiveCell;
  if (CheckEqualActiveCell) {
    bool equal = false;
    if (activeMark_ && selected) {
      // A move has set the string already; a cell's data changed in place has not.
      if (text != activeCompare_) {
        activeCompare_ = text;
        repaintTimer_->start();
      }
      activeMark_ = false;
    }
    if (!selected && OnEqualActiveCell) OnEqualActiveCell(text, activeCompare_, equal);
    const quint64 key = cellKey(index);
    if (equal && field && !selected)
      likeActive_.insert(key);
    else
      likeActive_.remove(key);
    if ((selected || equal) && field) {
      memoField_ = field->FieldName;
      memoColor_ = ActiveCellColor;
      canvas.setBrush(ActiveCellColor);
    }
  }

  if (ShowOnlyColor) {
    canvas.fillRect(rect, field && memoField_ == field->FieldName ? memoColor_
                                                                   : canvas.brush().color());
  } else if (OnRegionDisplayData) {
    DrawCellRegions(canvas, rect, text, fixed, selected, &regionData_, false);
  } else {
    if (!regionsBuilt_) buildRegions();
    regionData_.Options = 0;
    regionData_.Color = canvas.brush().color();
    regions_.back()->Paint(canvas, rect, regionData_, selected, fixed);
  }
  if (dragging_) paintDragImage(canvas);
  if (OnDrawColumnCell) OnDrawColumnCell(canvas, rect, column, fixed);
  if (wholeState) {
    canvas.restore();
  } else {
    canvas.setBrush(brushBefore);
    if (canvas.font() != fontBefore) canvas.setFont(fontBefore);
  }
  if (notice) noticeTimer_->start();
}

void TDBSchGrid::DrawCellRegions(QPainter& canvas, const QRect& rect, const QString& text,
                                 bool fixed, bool selected, TDataRgnDraw* data,
                                 bool useColorKey) {
  if (data || fixed) {
    if (useColorKey) applyColorKey(text, canvas);
  } else if (regionData_.DataCol >= 0 && regionData_.DataCol < ColumnCount() &&
             ColumnField(regionData_.DataCol)) {
    applyColorKey(text, canvas);
  }
  if (!data) data = &regionData_;
  if (!regionsBuilt_) buildRegions();
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const QColor brush =
      canvas.brush().style() == Qt::NoBrush ? baseColor() : canvas.brush().color();
  // What each region shows, asked of the window region by region before anything is drawn.
  QVarLengthArray<TRegionPaint, 4> looks;
  bool keepable = brush.alpha() == 255;
  for (const auto& region : regions_) {
    data->Options = 0;
    data->Picture = QImage();
    data->Region = region->RegionKind();
    if (OnRegionDisplayData) {
      try {
        OnRegionDisplayData(data->Region, text, *data);
      } catch (const ora::Exception&) {
        // The grid is repainted while the session is in a long call (a save waiting for
        // another session's lock, the wait window up): what the cell asks of the database
        // (a list not read yet) cannot be read now. The cell is painted without it, not kept,
        // and painted again once the call is over; an error never leaves a paint.
        if (const ora::TOracleSession* session = rowsSession(); !session || !session->Busy())
          throw;
        data->Text.clear();
        keepable = false;
        if (!repaintPending_) {
          repaintPending_ = true;
          QTimer::singleShot(100, this, [this] {
            repaintPending_ = false;
            viewport()->update();
          });
        }
      }
    }
    if (fixed) canvas.setBrush(FixedColor);
    if (!(data->Options & rdOwnColor)) data->Color = canvas.brush().color();
    // A figure the window draws itself is drawn each time.
    if ((data->Options & rdPicture) && data->Picture.isNull() && data->UserObject)
      keepable = false;
    looks.append({*data, canvas.brush().color()});
    data->Picture = QImage();
  }
  const auto draw = [&](QPainter& bitmap) {
    bitmap.setFont(canvas.font());
    const QRect area(0, 0, rect.width(), rect.height());
    for (qsizetype i = 0; i < looks.size(); ++i) {
      bitmap.setBrush(looks[i].brush);
      regions_[std::size_t(i)]->Paint(bitmap, area, looks[i].data, selected, fixed);
    }
  };
  const QImage* target = keepable ? util::RasterTarget(&canvas) : nullptr;
  if (target) {
    TSchCellKey key;
    for (const TRegionPaint& look : looks)
      key.regions.append({look.data.Text, look.data.Picture.cacheKey(), look.data.Color.rgba(),
                          look.brush.rgba(), int(look.data.Options), int(look.data.Alignment),
                          int(look.data.Region)});
    key.font = canvas.font();
    key.size = rect.size();
    key.under = brush.rgba();
    key.palette = QApplication::palette().cacheKey();
    key.format = int(target->format());
    key.ratio = canvas.device()->devicePixelRatio();
    key.hints = int(canvas.renderHints());
    key.selected = selected;
    key.fixed = fixed;
    util::DrawKeptPicture(cellPictures(), std::move(key), &canvas, rect.topLeft(), rect.size(),
                          target->format(), brush, [&](QPainter* bitmap) { draw(*bitmap); });
  } else {
    if (cellImage_.size() != rect.size())
      cellImage_ = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    cellImage_.fill(brush);
    {
      QPainter bitmap(&cellImage_);
      draw(bitmap);
    }
    canvas.drawImage(rect.topLeft(), cellImage_);
  }
}

void TDBSchGrid::paintEvent(QPaintEvent* event) {
  // The colour under the cells, asked of the palette once for the whole paint.
  base_ = palette().color(QPalette::Base);
  painting_ = true;
  // A cell may read from the database (a dictionary the first time): however long the read,
  // the paint is not entered again from the session's local event loop.
  ora::TOracleSession* session = rowsSession();
  if (session) ++session->HeldLocalLoops;
  const auto done = qScopeGuard([this, session = QPointer<ora::TOracleSession>(session)] {
    painting_ = false;
    if (session) --session->HeldLocalLoops;
  });
  grids::TDBGridComboEh::paintEvent(event);
}

ora::TOracleSession* TDBSchGrid::rowsSession() const {
  return DataSet() ? DataSet()->Session : nullptr;
}

QColor TDBSchGrid::baseColor() const {
  return painting_ ? base_ : palette().color(QPalette::Base);
}

bool TDBSchGrid::SetActiveCellData(const QString& value) {
  ora::TOracleDataSet* ds = DataSet();
  if (!ds || !ds->Active() || cellField_.isEmpty()) return false;
  ora::TField* field = ds->FindField(cellField_);
  if (!field) return false;
  if (ds->state() != ora::TOracleDataSet::dsEdit) ds->Edit();
  field->SetAsString(value);
  const auto state = ds->state();
  const QString old = cellString_;
  cellString_ = value;
  ds->Post();
  if (state == ora::TOracleDataSet::dsEdit) {
    activeMark_ = true;
    return true;
  }
  cellString_ = old;
  return false;
}

void TDBSchGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!refusing_ && current.isValid() && !SelectFrozen && IsFrozenColumn(current.column())) {
    // A frozen column is not chosen: the row is, at its first lesson column.
    int column = -1;
    for (int visual = FrozenCols(); visual < horizontalHeader()->count(); ++visual) {
      const int logical = horizontalHeader()->logicalIndex(visual);
      if (!isColumnHidden(logical)) {
        column = logical;
        break;
      }
    }
    if (column >= 0) {
      refusing_ = true;
      // Only while the grid still stands there: a cell chosen meanwhile (by the user, or
      // by a drop that puts the grid back on its target) stays.
      QMetaObject::invokeMethod(
          this,
          [this, column] {
            refusing_ = false;
            const QModelIndex now = currentIndex();
            if (SelectFrozen || !now.isValid() || !IsFrozenColumn(now.column())) return;
            selectionModel()->setCurrentIndex(model()->index(now.row(), column),
                                              QItemSelectionModel::ClearAndSelect);
          },
          Qt::QueuedConnection);
    }
  }
  grids::TDBGridComboEh::currentChanged(current, previous);
  if (current.isValid()) {
    if (const ora::TField* field = ColumnField(current.column())) {
      cellField_ = field->FieldName;
      cellString_ = cellText(current);
    }
  }
  activeMark_ = true;
  // The old and the new cell are repainted by the view; the others that look like the active
  // cell, or no longer do, follow.
  if (current.isValid()) {
    const QString compare = cellText(current);
    if (compare != activeCompare_) {
      activeCompare_ = compare;
      if (CheckEqualActiveCell) repaintTimer_->start();
    }
  }
}

quint64 TDBSchGrid::cellKey(const QModelIndex& index) {
  return quint64(quint32(index.row())) << 32 | quint32(index.column());
}

void TDBSchGrid::refreshEqualCells() {
  scanTimer_->stop();
  if (!CheckEqualActiveCell || !OnEqualActiveCell || !model()) return;
  // A grid out of sight is painted whole when it shows again.
  if (!viewport()->isVisible()) {
    likeActive_.clear();
    return;
  }
  // Those painted alike: repainted unless they still are.
  const int rows = model()->rowCount();
  const int columnCount = model()->columnCount();
  const QSet<quint64> were = likeActive_;
  for (const quint64 key : were) {
    const int row = int(key >> 32), column = int(key & 0xffffffffu);
    bool equal = false;
    if (row < rows && column < columnCount) {
      const QModelIndex index = model()->index(row, column);
      OnEqualActiveCell(cellText(index), activeCompare_, equal);
      if (!equal) viewport()->update(visualRect(index));
    }
    if (!equal) likeActive_.remove(key);
  }
  scanRow_ = 0;
  scanEqualCells();
}

void TDBSchGrid::scanEqualCells() {
  if (!CheckEqualActiveCell || !OnEqualActiveCell || !model() || !viewport()->isVisible()) return;
  // The others on screen, repainted when they are alike now, row by row; the grid answers the
  // user between slices of a few milliseconds when the window's comparison is slow.
  constexpr qint64 kSliceNs = 4'000'000;
  QElapsedTimer slice;
  slice.start();
  const QRect area = viewport()->rect();
  const int rows = model()->rowCount();
  int first = rowAt(area.top());
  int last = rowAt(area.bottom());
  if (first < 0) first = 0;
  if (last < 0) last = rows - 1;
  // The columns on screen with a field: the frozen ones stand at the left whatever the scroll.
  QList<int> columns;
  for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
    const int logical = horizontalHeader()->logicalIndex(visual);
    if (isColumnHidden(logical) || !ColumnField(logical)) continue;
    const int left = IsFrozenColumn(logical) ? horizontalHeader()->sectionPosition(logical)
                                             : columnViewportPosition(logical);
    if (left + columnWidth(logical) > area.left() && left <= area.right()) columns << logical;
  }
  // Cells painted alike since were compared with this string already.
  const QModelIndex current = currentIndex();
  const int from = qMax(first, scanRow_);
  for (int row = from; row <= last && row < rows; ++row) {
    if (row > from && slice.nsecsElapsed() > kSliceNs) {
      scanRow_ = row;
      scanTimer_->start();
      return;
    }
    if (isRowHidden(row)) continue;
    for (const int column : std::as_const(columns)) {
      const QModelIndex index = model()->index(row, column);
      if (index == current || likeActive_.contains(cellKey(index))) continue;
      bool equal = false;
      OnEqualActiveCell(cellText(index), activeCompare_, equal);
      if (equal) viewport()->update(visualRect(index));
    }
  }
}

bool TDBSchGrid::cursorOnCurrentCell() const {
  const QModelIndex current = currentIndex();
  return current.isValid() &&
         visualRect(current).contains(viewport()->mapFromGlobal(QCursor::pos()));
}

void TDBSchGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
    dragTimer_->start();
  }
  grids::TDBGridComboEh::mousePressEvent(event);
}

void TDBSchGrid::dragTimerFired() {
  if (dragging_ || !cursorOnCurrentCell()) return;
  dragging_ = true;
  const QModelIndex current = currentIndex();
  dragImage_ = viewport()->grab(visualRect(current)).toImage();
  dragData_.Start(current.column(), current.row());
  if (!cursorOverridden_) {
    QApplication::setOverrideCursor(Qt::DragMoveCursor);
    cursorOverridden_ = true;
  }
}

void TDBSchGrid::paintDragImage(QPainter& canvas) {
  if (dragImage_.isNull() || !cursorOnCurrentCell()) return;
  canvas.drawImage(visualRect(currentIndex()).topLeft(), dragImage_);
}

void TDBSchGrid::mouseReleaseEvent(QMouseEvent* event) {
  grids::TDBGridComboEh::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (cursorOverridden_) {
    QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
  }
  dragTimer_->stop();
  if (!dragging_) return;
  const QModelIndex under = indexAt(event->position().toPoint());
  // A failed write is shown as every grid shows it; the drag ends either way.
  if (under.isValid())
    grids::RunShowingErrors(this, [&] { dragData_.Drop(under.column(), under.row()); });
  dragging_ = false;
  dragData_.Clear();
  dragImage_ = QImage();
  viewport()->update();
}

} // namespace timetable
