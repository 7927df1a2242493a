#include "DBGridEhParts.h"

#include <functional>
#include <utility>

#include <QApplication>
#include <QCache>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextLayout>

#include "DBGridEh.h"
#include "uGridErrors.h"
#include "uKeptPictures.h"
#include "uPlainLines.h"

using ora::GridColumn;
using ora::TField;

namespace grids {

namespace {

// A date editor shows nothing (a null date) at its lowest date.
const QDateTime kNoDate(QDate(100, 1, 1), QTime(0, 0));

int filterHeight(const TDBGridComboEh* grid) {
  return grid->FilterVisible() ? grid->RowHeight() + 2 : 0;
}

Qt::Alignment alignmentOf(const QVariant& value, Qt::Alignment fallback) {
  if (!value.isValid()) return fallback;
  if (value.canConvert<Qt::Alignment>()) return value.value<Qt::Alignment>();
  return Qt::Alignment(value.toInt());
}

bool isNumeric(const TField* field) {
  return field &&
         (field->DataType == ora::FieldType::Integer ||
          field->DataType == ora::FieldType::LargeInt || field->DataType == ora::FieldType::Float);
}

QRect checkBoxRect(const QStyleOptionViewItem& option, const QWidget* widget) {
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
  return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}


bool opaqueColour(const QBrush& brush, QColor* colour) {
  if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255) return false;
  *colour = brush.color();
  return true;
}

} // namespace

// ---- titles
// -------------------------------------------------------------------------------------

TGridHeader::TGridHeader(Qt::Orientation orientation, TDBGridComboEh* grid)
    : QHeaderView(orientation, grid), grid_(grid) {}

void TGridHeader::drawBlankSection(QPainter* painter, const QRect& rect, int logical) const {
  QStyleOptionHeader option;
  initStyleOption(&option);
  option.rect = rect;
  option.section = logical;
  option.text.clear();
  option.sortIndicator = QStyleOptionHeader::None;
  style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
}

namespace {

// A section standing on the header's own colour is the same picture wherever it stands: the
// picture is kept, and a repaint (every change of the rows repaints the titles and the record
// marks) copies it in place of drawing the section and its text again.
struct TSectionPictureKey {
  QString look;
  QFont font;
  QSize size;
  int state = 0;
  qint64 palette = 0;
  QRgb under = 0;
  int format = 0;
  qreal ratio = 1;
  int hints = 0;
  bool operator==(const TSectionPictureKey& o) const {
    return size == o.size && state == o.state && palette == o.palette && under == o.under &&
           format == o.format && ratio == o.ratio && hints == o.hints && look == o.look &&
           font == o.font;
  }
};

size_t qHash(const TSectionPictureKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.look, key.font, key.size.width(), key.size.height(), key.palette);
}

// Costs in kilobytes: the titles and marks of the lists open at once.
QCache<TSectionPictureKey, QImage>& sectionPictures() {
  static QCache<TSectionPictureKey, QImage> pictures(4 * 1024);
  return pictures;
}

} // namespace

bool TGridHeader::drawKeptSection(
    QPainter* painter, const QRect& rect, int logical, const QString& look,
    const std::function<void(QPainter*, const QRect&)>& draw) const {
  const QImage* target = util::RasterTarget(painter);
  QColor under;
  if (!target || !viewport()->autoFillBackground() ||
      !opaqueColour(viewport()->palette().brush(viewport()->backgroundRole()), &under))
    return false;
  QStyleOptionHeader option;
  initStyleOption(&option);
  const qreal ratio = painter->device()->devicePixelRatio();
  TSectionPictureKey key{look,
                         painter->font(),
                         rect.size(),
                         int(option.state),
                         option.palette.cacheKey(),
                         under.rgba(),
                         int(target->format()),
                         ratio,
                         int(painter->renderHints())};
  util::DrawKeptPicture(sectionPictures(), std::move(key), painter, rect.topLeft(), rect.size(),
                        target->format(), under, [&](QPainter* drawing) {
                    drawing->setFont(painter->font());
                    const QRect whole(QPoint(0, 0), rect.size());
                    drawBlankSection(drawing, whole, logical);
                    draw(drawing, whole);
                  });
  return true;
}

TGridTitleHeader::TGridTitleHeader(TDBGridComboEh* grid) : TGridHeader(Qt::Horizontal, grid) {}

QStringList TGridTitleHeader::TitleParts(int logical) const {
  const QString text = model() ? model()->headerData(logical, orientation()).toString() : QString();
  if (!grid_->UseMultiTitle()) return {text};
  QStringList parts = text.split(QLatin1Char('|'));
  for (QString& part : parts) part = part.trimmed();
  return parts;
}

int TGridTitleHeader::TitleDepth() const {
  int depth = 1;
  if (!model() || !grid_->UseMultiTitle()) return depth;
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i)) depth = qMax(depth, int(TitleParts(i).size()));
  return depth;
}

int TGridTitleHeader::BandHeight() const { return QFontMetrics(font()).lineSpacing() + 4; }

namespace {

// The heights of wrapped titles, by the room they wrap in and their text, for each font they
// were measured in; shared by every grid: a header is asked its height at every change of its
// rows, measuring wrapped text is slow, and a window opened again shows the same titles at the
// same widths.
struct TMeasuredTitles {
  QFont font;
  QHash<QString, int> heights;
};

QHash<QString, int>& measuredTitles(const QFont& font) {
  static QList<TMeasuredTitles> fonts;
  for (TMeasuredTitles& measured : fonts)
    if (measured.font == font) {
      if (measured.heights.size() > 4000) measured.heights.clear();
      return measured.heights;
    }
  if (fonts.size() >= 8) fonts.removeFirst();
  fonts.append({font, {}});
  return fonts.last().heights;
}

} // namespace

int TGridTitleHeader::leafHeight(int logical, const QString& text) const {
  const QFontMetrics metrics(font());
  if (model() && model()->headerData(logical, orientation(), ora::VerticalTitleRole).toBool())
    return qMin(200, metrics.horizontalAdvance(text) + 10);
  // A title wraps over as many lines as its column's width needs.
  const int room = qMax(1, sectionSize(logical) - 6);
  QHash<QString, int>& heights = measuredTitles(font());
  const QString key = QString::number(room) + QLatin1Char('|') + text;
  const auto known = heights.constFind(key);
  if (known != heights.cend()) return *known;
  const int lines = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height();
  return heights[key] = qMax(metrics.lineSpacing(), lines) + 6;
}

// The height is the titles' own; the view asks for no more. (The header's own hint measures
// every title through the style at each change of the rows, only to have its height replaced.)
QSize TGridTitleHeader::sizeHint() const {
  QSize size(length(), 0);
  const QFontMetrics metrics(font());
  int height = grid_->TitleLines() * metrics.lineSpacing() + 6;
  if (model()) {
    for (int i = 0; i < count(); ++i) {
      if (isSectionHidden(i)) continue;
      const QStringList parts = TitleParts(i);
      height = qMax(height, int(parts.size() - 1) * BandHeight() + leafHeight(i, parts.last()));
    }
  }
  size.setHeight(height + filterHeight(grid_));
  return size;
}

QRect TGridTitleHeader::TitleCellRect(int logical, int level) const {
  if (logical < 0 || logical >= count() || isSectionHidden(logical) || level < 0) return {};
  const QStringList parts = TitleParts(logical);
  if (level >= parts.size()) return {};
  const int band = BandHeight();
  const int bottom = height() - filterHeight(grid_);
  const int top = level * band;
  const int left = sectionViewportPosition(logical);
  if (level + 1 == parts.size()) return QRect(left, top, sectionSize(logical), qMax(0, bottom - top));
  // A band goes over the neighbours (as shown) that share the parts down to this level.
  const QStringList upper = parts.mid(0, level + 1);
  const auto shares = [&](int other) {
    const QStringList p = TitleParts(other);
    return p.size() > level + 1 && p.mid(0, level + 1) == upper;
  };
  int first = visualIndex(logical), last = first;
  for (int v = first - 1; v >= 0; --v) {
    const int other = logicalIndex(v);
    if (isSectionHidden(other)) continue;
    if (!shares(other)) break;
    first = v;
  }
  for (int v = last + 1; v < count(); ++v) {
    const int other = logicalIndex(v);
    if (isSectionHidden(other)) continue;
    if (!shares(other)) break;
    last = v;
  }
  const int x0 = sectionViewportPosition(logicalIndex(first));
  const int x1 = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
  return QRect(x0, top, x1 - x0, band);
}

void TGridTitleHeader::paintEvent(QPaintEvent* event) {
  TGridHeader::paintEvent(event);
  const int frozen = grid_->FrozenCols();
  if (frozen <= 0 || offset() <= 0) return;
  // The titles of the frozen columns stay over them.
  QPainter painter(viewport());
  for (int visual = 0; visual < frozen && visual < count(); ++visual) {
    const int logical = logicalIndex(visual);
    if (isSectionHidden(logical)) continue;
    const QRect rect(sectionPosition(logical), 0, sectionSize(logical), viewport()->height());
    painter.fillRect(rect, palette().color(QPalette::Button));
    paintSection(&painter, rect, logical);
  }
}

void TGridTitleHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!rect.isValid() || !model()) return;
  QRect title = rect.adjusted(0, 0, 0, -filterHeight(grid_));
  const QStringList parts = TitleParts(logical);
  const auto marker =
      ora::SortMarker(model()->headerData(logical, orientation(), ora::SortMarkerRole).toInt());
  const int markerSpace = marker == ora::SortMarker::None ? 0 : 12;
  const Qt::Alignment alignment = alignmentOf(
      model()->headerData(logical, orientation(), Qt::TextAlignmentRole), Qt::AlignCenter);
  const bool vertical =
      model()->headerData(logical, orientation(), ora::VerticalTitleRole).toBool();
  // What the lowest part of the title looks like, beside its text.
  const auto leafLook = [&](const QRect& leaf) {
    return QString::number(int(alignment)) + QLatin1Char('|') + QString::number(markerSpace) +
           QLatin1Char('|') + QString::number(leaf.top()) + QLatin1Char('|') +
           QString::number(leaf.height()) + QLatin1Char('|') + parts.last();
  };
  if (parts.size() == 1 && !vertical) {
    const QRect leaf = title.translated(-rect.topLeft());
    if (drawKeptSection(painter, rect, logical, leafLook(leaf),
                        [&](QPainter* drawing, const QRect&) {
                          drawTitle(drawing, leaf, parts.last(), alignment, markerSpace, false);
                        })) {
      painter->save();
      painter->setClipRect(title);
      drawSortMarker(painter, title, logical, marker);
      painter->restore();
      return;
    }
  } else if (!vertical && PlainItemStyle(style())) {
    // Levels: the section with its lowest part, then each band over it as a picture of the
    // whole band cut to this section. (The styles' sections hide what is under them, so the
    // pictures stand on each other as the drawing would.)
    const QRect lowest = TitleCellRect(logical, int(parts.size()) - 1);
    const QRect leafTitle(title.left(), lowest.top(), title.width(),
                          title.bottom() - lowest.top() + 1);
    const QRect leaf = leafTitle.translated(-rect.topLeft());
    if (drawKeptSection(painter, rect, logical, leafLook(leaf),
                        [&](QPainter* drawing, const QRect&) {
                          drawBlankSection(drawing, leaf, logical);
                          drawTitle(drawing, leaf, parts.last(), alignment, markerSpace, false);
                        })) {
      painter->save();
      painter->setClipRect(title);
      for (int level = 0; level + 1 < parts.size(); ++level) {
        const QRect band = TitleCellRect(logical, level);
        const QRect seen = band.intersected(viewport()->rect()).translated(-band.topLeft());
        const QString look = QString::number(seen.x()) + QLatin1Char('|') +
                             QString::number(seen.y()) + QLatin1Char('|') +
                             QString::number(seen.width()) + QLatin1Char('|') +
                             QString::number(seen.height()) + QLatin1Char('|') + parts[level];
        const auto drawBand = [&](QPainter* drawing, const QRect& place) {
          drawing->setPen(palette().color(QPalette::ButtonText));
          drawing->drawText(seen.translated(place.topLeft()).adjusted(3, 1, -3, -1),
                            int(Qt::AlignCenter), parts[level]);
        };
        if (!drawKeptSection(painter, band, logical, look, drawBand)) {
          drawBlankSection(painter, band, logical);
          drawBand(painter, band);
        }
      }
      painter->setClipRect(leafTitle);
      drawSortMarker(painter, leafTitle, logical, marker);
      painter->restore();
      return;
    }
  }

  painter->save();
  drawBlankSection(painter, rect, logical);
  if (parts.size() > 1) {
    // The upper levels: each band drawn whole, this section showing its own part of it.
    painter->setClipRect(title);
    painter->setPen(palette().color(QPalette::ButtonText));
    for (int level = 0; level + 1 < parts.size(); ++level) {
      const QRect band = TitleCellRect(logical, level);
      drawBlankSection(painter, band, logical);
      painter->setPen(palette().color(QPalette::ButtonText));
      // The text stands in the middle of what is seen of the band (a wide band's middle may
      // lie beyond the window's edge).
      const QRect seen = band.intersected(viewport()->rect());
      painter->drawText(seen.adjusted(3, 1, -3, -1), int(Qt::AlignCenter), parts[level]);
    }
    const QRect leaf = TitleCellRect(logical, int(parts.size()) - 1);
    title = QRect(title.left(), leaf.top(), title.width(), title.bottom() - leaf.top() + 1);
    drawBlankSection(painter, title, logical);
  }
  drawTitle(painter, title, parts.last(), alignment, markerSpace, vertical);
  drawSortMarker(painter, title, logical, marker);
  painter->restore();
}

void TGridTitleHeader::drawTitle(QPainter* painter, const QRect& title, const QString& text,
                                 Qt::Alignment alignment, int markerSpace, bool vertical) const {
  const QRect textRect = title.adjusted(3, 2, -3 - markerSpace, -2);
  painter->setPen(palette().color(QPalette::ButtonText));
  painter->setClipRect(title);
  if (vertical) {
    painter->translate(textRect.bottomLeft());
    painter->rotate(-90);
    painter->drawText(QRect(0, 0, textRect.height(), textRect.width()),
                      int(Qt::AlignLeft | Qt::AlignVCenter), text);
    painter->resetTransform();
  } else {
    painter->drawText(textRect, int(alignment) | Qt::TextWordWrap, text);
  }
}

void TGridTitleHeader::drawSortMarker(QPainter* painter, const QRect& title, int logical,
                                      ora::SortMarker marker) const {
  if (marker == ora::SortMarker::None) return;
  const int x = title.right() - 8;
  const int y = title.center().y();
  QPainterPath arrow;
  if (marker == ora::SortMarker::Down) {
    arrow.moveTo(x - 4, y - 2);
    arrow.lineTo(x + 4, y - 2);
    arrow.lineTo(x, y + 3);
  } else {
    arrow.moveTo(x - 4, y + 3);
    arrow.lineTo(x + 4, y + 3);
    arrow.lineTo(x, y - 2);
  }
  arrow.closeSubpath();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(arrow, palette().color(QPalette::ButtonText));
  const int place = model()->headerData(logical, orientation(), ora::SortIndexRole).toInt();
  if (grid_->Model()->SortMarkedColumns().size() > 1 && place > 0) {
    QFont small = font();
    small.setPointSizeF(qMax(5.0, small.pointSizeF() * 0.7));
    painter->setFont(small);
    painter->drawText(QRect(x - 6, y + 3, 12, 12), Qt::AlignCenter, QString::number(place));
  }
}

void TGridTitleHeader::mouseReleaseEvent(QMouseEvent* event) {
  clickModifiers_ = event->modifiers();
  QHeaderView::mouseReleaseEvent(event);
}

// ---- the record indicator
// ------------------------------------------------------------------------

TGridIndicator::TGridIndicator(TDBGridComboEh* grid) : TGridHeader(Qt::Vertical, grid) {}

QSize TGridIndicator::sizeHint() const { return QSize(14, defaultSectionSize()); }

void TGridIndicator::paintSection(QPainter* painter, const QRect& rect, int logical) const {
  if (!rect.isValid()) return;
  QString mark;
  const ora::TOracleDataSet* ds = grid_->DataSet();
  if (ds && ds->Active() && ds->CurrentIndex() == logical) {
    mark = QStringLiteral("▶");
    if (ds->state() == ora::TOracleDataSet::dsEdit) mark = QStringLiteral("I");
    if (ds->state() == ora::TOracleDataSet::dsInsert) mark = QStringLiteral("*");
  }
  const auto draw = [&](QPainter* drawing, const QRect& place) {
    if (mark.isEmpty()) return;
    drawing->setPen(palette().color(QPalette::ButtonText));
    drawing->drawText(place, Qt::AlignCenter, mark);
  };
  if (drawKeptSection(painter, rect, logical, mark, draw)) return;
  painter->save();
  drawBlankSection(painter, rect, logical);
  draw(painter, rect);
  painter->restore();
}

// ---- the footer --------------------------------------------------------------------------------

TGridFooter::TGridFooter(TDBGridComboEh* grid) : QWidget(grid), grid_(grid) {
  setObjectName("qt_footer");
}

QString TGridFooter::CellText(int column, int row) const {
  return grid_->Model()->FooterText(column, row);
}

void TGridFooter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), grid_->FooterColor());
  painter.setFont(grid_->FooterFont());
  const int rowHeight = grid_->RowHeight();
  const int rows = grid_->FooterRowCount();
  const int left = grid_->viewport()->geometry().left() - geometry().left();
  const QPen line(palette().color(QPalette::Mid));
  painter.setPen(line);
  painter.drawLine(0, 0, width(), 0);
  // The cells of the frozen columns stay under them, as their titles stay over them: painted
  // last, where the columns stand unscrolled, over what scrolled beneath.
  QList<int> columns;
  for (int column : grid_->VisibleColumns())
    if (!grid_->IsFrozenColumn(column)) columns << column;
  const int scrolled = int(columns.size());
  for (int column : grid_->VisibleColumns())
    if (grid_->IsFrozenColumn(column)) columns << column;
  for (int i = 0; i < columns.size(); ++i) {
    const int column = columns[i];
    const bool frozen = i >= scrolled;
    const int x = frozen ? grid_->horizontalHeader()->sectionPosition(column)
                         : grid_->columnViewportPosition(column);
    const QRect cell(left + x, 0, grid_->columnWidth(column), rowHeight);
    if (cell.right() < left || cell.left() > width()) continue;
    if (frozen && grid_->horizontalHeader()->offset() > 0)
      painter.fillRect(QRect(cell.left(), 1, cell.width(), rows * rowHeight),
                       grid_->FooterColor());
    const TField* field = grid_->ColumnField(column);
    for (int r = 0; r < rows; ++r) {
      const QRect box = cell.translated(0, r * rowHeight);
      painter.setPen(line);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      const ora::GridFooter c = grid_->Column(column).FooterCell(r);
      if (c.kind == ora::FooterKind::None) continue;
      const bool number = c.kind == ora::FooterKind::Sum || c.kind == ora::FooterKind::Count ||
                          c.kind == ora::FooterKind::Average ||
                          (c.kind == ora::FooterKind::FieldValue && isNumeric(field));
      Qt::Alignment alignment = c.alignment;
      if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= number ? Qt::AlignRight : Qt::AlignLeft;
      if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
      painter.setPen(c.color.isValid() ? c.color : palette().color(QPalette::WindowText));
      const QRect text = box.adjusted(3, 0, -3, 0);
      painter.drawText(
          text, int(alignment),
          painter.fontMetrics().elidedText(CellText(column, r), Qt::ElideRight, text.width()));
    }
  }
}

// ---- the filter row ----------------------------------------------------------------------------

TGridFilterRow::TGridFilterRow(TDBGridComboEh* grid)
    : QWidget(grid->horizontalHeader()), grid_(grid) {
  setObjectName("qt_filterRow");
}

QLineEdit* TGridFilterRow::EditOf(int column) const {
  return column >= 0 && column < edits_.size() ? edits_[column].data() : nullptr;
}

void TGridFilterRow::Place() {
  if (isHidden()) return;
  QHeaderView* header = grid_->horizontalHeader();
  const int height = filterHeight(grid_);
  setGeometry(0, header->height() - height, header->width(), height);
  raise();
  while (edits_.size() < grid_->ColumnCount()) {
    const int column = int(edits_.size());
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString("edFilter%1").arg(column));
    edit->setFrame(false);
    connect(edit, &QLineEdit::textEdited, this,
            [this, column](const QString& text) { grid_->SetFilterText(column, text); });
    edits_ << edit;
  }
  for (int column = 0; column < edits_.size(); ++column) {
    QLineEdit* edit = edits_[column];
    if (!edit) continue;
    const bool shown = column < grid_->ColumnCount() && !header->isSectionHidden(column);
    edit->setVisible(shown);
    if (!shown) continue;
    // A frozen column's box stays under its title; the others scroll beneath it.
    const bool frozen = grid_->IsFrozenColumn(column);
    edit->setGeometry(frozen ? header->sectionPosition(column)
                             : header->sectionViewportPosition(column),
                      1, header->sectionSize(column) - 1, height - 2);
    if (frozen) edit->raise();
    if (!edit->hasFocus() && edit->text() != grid_->FilterText(column))
      edit->setText(grid_->FilterText(column));
  }
}

// ---- the drop-down editor
// ------------------------------------------------------------------------

TDBGridInplaceEdit2::TDBGridInplaceEdit2(TDBGridComboEh* grid, int column, QWidget* parent)
    : QComboBox(parent), grid_(grid), column_(column) {
  setObjectName("TDBGridInplaceEdit2");
  setMaxVisibleItems(qMax(1, grid->DropDownRows));
  for (const auto& [key, text] : grid->DropDownItems(column)) addItem(text, key);
  if (grid->DropDownWidth > 0) view()->setMinimumWidth(grid->DropDownWidth);
  // The list may also go without hidePopup (Esc in it closes its window): that is a close-up
  // too.
  if (QWidget* popup = view()->parentWidget()) popup->installEventFilter(this);
}

int TDBGridInplaceEdit2::GetColumn() const {
  return column_ >= 0 && column_ < grid_->ColumnCount() ? column_ : -1;
}

void TDBGridInplaceEdit2::showPopup() {
  const int column = GetColumn();
  if (column < 0 || !grid_->CanShowComboBox(column)) return;
  bool isDate = false;
  if (grid_->OnDropDown) grid_->OnDropDown(column, isDate);
  if (!isDate) {
    listShown_ = true;
    QComboBox::showPopup();
    return;
  }
  // The window asked for a calendar instead of the list: the date goes into the field.
  TField* field = grid_->ColumnField(column);
  auto* calendar = new QCalendarWidget(this);
  calendar->setWindowFlags(Qt::Popup);
  calendar->setAttribute(Qt::WA_DeleteOnClose);
  const QDate date = field && !field->IsNull() ? field->AsDate() : QDate::currentDate();
  calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
  connect(calendar, &QCalendarWidget::activated, this, [this, calendar, field](QDate chosen) {
    setProperty("tavnDateChosen", true);
    calendar->close();
    if (field && grid_->Editing() && !grid_->Column(column_).readOnly)
      RunShowingErrors(grid_, [&] { field->SetValue(chosen); });
    grid_->setFocus();
  });
  calendar->move(mapToGlobal(QPoint(0, height())));
  calendar->show();
}

void TDBGridInplaceEdit2::hidePopup() {
  closeUp();
  QComboBox::hidePopup();
}

bool TDBGridInplaceEdit2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched == view()->parentWidget()) closeUp();
  return QComboBox::eventFilter(watched, event);
}

void TDBGridInplaceEdit2::closeUp() {
  if (!std::exchange(listShown_, false)) return;
  bool isDate = false;
  const int column = GetColumn();
  if (column >= 0 && grid_->OnCloseUp) grid_->OnCloseUp(column, isDate);
  choiceIgnored_ = isDate;
}

// ---- cells and editors
// ---------------------------------------------------------------------------

TDBGridCellDelegate::TDBGridCellDelegate(TDBGridComboEh* grid)
    : QStyledItemDelegate(grid), grid_(grid) {}

namespace {

bool bareBackground(const QStyleOptionViewItem& cell, const QStyle* style) {
  if (cell.state & QStyle::State_Selected || cell.backgroundBrush.style() != Qt::NoBrush)
    return false;
  return PlainItemStyle(style);
}

// The one colour a cell stands on when it is drawn: its own background, the alternate rows'
// or the list's, as the view and the style lay them under it. False when it is not one known
// colour (a chosen row, a pattern, a style of its own).
bool colourUnder(const QStyleOptionViewItem& cell, const QStyle* style, const QWidget* viewport,
                 QColor* colour) {
  if (cell.state & QStyle::State_Selected || !PlainItemStyle(style)) return false;
  if (cell.backgroundBrush.style() != Qt::NoBrush) return opaqueColour(cell.backgroundBrush, colour);
  if (cell.features & QStyleOptionViewItem::Alternate) {
    QPalette::ColorGroup group =
        cell.widget && !cell.widget->isEnabled() ? QPalette::Disabled : QPalette::Normal;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
      group = QPalette::Inactive;
    return opaqueColour(cell.palette.brush(group, QPalette::AlternateBase), colour);
  }
  return viewport && viewport->autoFillBackground() &&
         opaqueColour(viewport->palette().brush(viewport->backgroundRole()), colour);
}

// A cell of one line on one colour is the same picture wherever it stands: the picture is kept,
// and a repaint copies it in place of laying out, clipping and blending the glyphs again.
struct TCellPictureKey {
  QString text;
  QFont font;
  QSize size;
  int placement = 0;
  int textLeft = 0;
  int textTop = 0;
  QRgb pen = 0;
  QRgb under = 0;
  int format = 0;
  qreal ratio = 1;
  int hints = 0;
  bool operator==(const TCellPictureKey& o) const {
    return size == o.size && placement == o.placement && textLeft == o.textLeft &&
           textTop == o.textTop && pen == o.pen && under == o.under && format == o.format &&
           ratio == o.ratio && hints == o.hints && text == o.text && font == o.font;
  }
};

size_t qHash(const TCellPictureKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.text, key.font, key.size.width(), key.size.height(), key.placement,
                    key.textTop, key.pen, key.under);
}

// Costs in kilobytes: some 16 MB of pictures, a few screens of cells of the lists open at once.
QCache<TCellPictureKey, QImage>& cellPictures() {
  static QCache<TCellPictureKey, QImage> pictures(16 * 1024);
  return pictures;
}

bool drawPlainTextCell(const QStyleOptionViewItem& cell, QPainter* painter, const QWidget* widget,
                       const QWidget* viewport, const QStyle* style) {
  if (cell.features & (QStyleOptionViewItem::HasDecoration |
                       QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText))
    return false;
  if (cell.state & (QStyle::State_HasFocus | QStyle::State_Editing)) return false;
  if (!util::IsOneLine(cell.text)) return false;
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
  const util::TPlainLine* line =
      cell.text.isEmpty() ? nullptr : util::LayOutPlainLine(cell, textRect);
  if (line && !line->drawable) return false;
  const QColor pen = util::PlainLinePen(cell);
  const auto textTop = [&] {
    return QStyle::alignedRect(Qt::LayoutDirectionAuto,
                               cell.displayAlignment & Qt::AlignVertical_Mask, line->size, textRect)
        .top();
  };

  QColor under;
  const QImage* target = util::RasterTarget(painter);
  if (target && colourUnder(cell, style, viewport, &under)) {
    if (!line) {
      if (cell.backgroundBrush.style() != Qt::NoBrush) painter->fillRect(cell.rect, under);
      return true;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    TCellPictureKey key{cell.text,
                        cell.font,
                        cell.rect.size(),
                        int(cell.displayAlignment) | int(cell.direction) << 16 |
                            int(cell.textElideMode) << 20,
                        margin,
                        textTop() - cell.rect.top(),
                        pen.rgba(),
                        under.rgba(),
                        int(target->format()),
                        ratio,
                        int(painter->renderHints())};
    const QPointF origin(key.textLeft, key.textTop);
    util::DrawKeptPicture(cellPictures(), std::move(key), painter, cell.rect.topLeft(),
                          cell.rect.size(), target->format(), under, [&](QPainter* drawing) {
                      drawing->setPen(pen);
                      line->layout.draw(drawing, origin);
                    });
    return true;
  }

  painter->save();
  painter->setClipRect(cell.rect);
  if (!bareBackground(cell, style))
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
  if (line) {
    painter->setPen(pen);
    line->layout.draw(painter, QPointF(textRect.x(), textTop()));
  }
  painter->restore();
  return true;
}

// A check box cell on one known colour is the same picture for the same state, size and palette:
// the style's check box (gradients and frames, several times a text cell's drawing) is kept.
struct TCheckPictureKey {
  QSize size;
  int cellState = 0;
  int boxState = 0;
  int direction = 0;
  qint64 palette = 0;
  QRgb under = 0;
  int format = 0;
  qreal ratio = 1;
  int hints = 0;
  bool operator==(const TCheckPictureKey& o) const {
    return size == o.size && cellState == o.cellState && boxState == o.boxState &&
           direction == o.direction && palette == o.palette && under == o.under &&
           format == o.format && ratio == o.ratio && hints == o.hints;
  }
};

size_t qHash(const TCheckPictureKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.size.width(), key.size.height(), key.cellState, key.boxState,
                    key.palette, key.under);
}

// In kilobytes, as the cells' pictures: a few states of a few sizes.
QCache<TCheckPictureKey, QImage>& checkPictures() {
  static QCache<TCheckPictureKey, QImage> pictures(1024);
  return pictures;
}

// The check box cell as the style draws it: the item without its text, the box in its middle.
void drawCheckCell(const QStyleOptionViewItem& cell, bool checked, QPainter* painter,
                   const QWidget* widget, const QStyle* style) {
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  QStyleOptionViewItem box = cell;
  box.rect = checkBoxRect(cell, widget);
  box.state =
      (cell.state & ~QStyle::State_HasFocus) | (checked ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

} // namespace

void TDBGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  TCellParams params;
  params.row = index.row();
  params.column = index.column();
  params.selected = cell.state.testFlag(QStyle::State_Selected);
  params.font = cell.font;
  if (grid_->OnGetCellParams) grid_->OnGetCellParams(grid_, params);
  cell.font = params.font;
  if (params.background.isValid() && !params.selected) cell.backgroundBrush = params.background;
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  if (index.column() >= grid_->ColumnCount() || !grid_->Column(index.column()).checkBox) {
    if (!drawPlainTextCell(cell, painter, widget, grid_->viewport(), style))
      style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    return;
  }
  const bool checked = cell.checkState == Qt::Checked;
  cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  cell.text.clear();
  QColor under;
  const QImage* target = util::RasterTarget(painter);
  if (!target || cell.state & (QStyle::State_HasFocus | QStyle::State_Editing) ||
      !colourUnder(cell, style, grid_->viewport(), &under)) {
    drawCheckCell(cell, checked, painter, widget, style);
    return;
  }
  const qreal ratio = painter->device()->devicePixelRatio();
  TCheckPictureKey key{cell.rect.size(),
                       int(cell.state),
                       checked ? 1 : 0,
                       int(cell.direction),
                       cell.palette.cacheKey(),
                       under.rgba(),
                       int(target->format()),
                       ratio,
                       int(painter->renderHints())};
  util::DrawKeptPicture(checkPictures(), std::move(key), painter, cell.rect.topLeft(),
                        cell.rect.size(), target->format(), under, [&](QPainter* drawing) {
                    drawing->translate(-cell.rect.topLeft());
                    drawCheckCell(cell, checked, drawing, widget, style);
                  });
}

bool TDBGridCellDelegate::toggleCheckBox(QAbstractItemModel* model,
                                         const QModelIndex& index) const {
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  if (!model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole)) {
    if (model == grid_->Model()) grid_->reportRefusedValue();
    return false;
  }
  return true;
}

bool TDBGridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (index.column() >= grid_->ColumnCount() || !grid_->Column(index.column()).checkBox)
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  if (!model->flags(index).testFlag(Qt::ItemIsUserCheckable)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !checkBoxRect(option, option.widget)
                                                    .adjusted(-2, -2, 2, 2)
                                                    .contains(mouse->position().toPoint()))
        return false;
      toggleCheckBox(model, index);
      return true;
    }
    case QEvent::MouseButtonDblClick:
      return true; // a check box has no editor
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      toggleCheckBox(model, index);
      return true;
    }
    default:
      return false;
  }
}

QWidget* TDBGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
  const int column = index.column();
  TField* field = grid_->ColumnField(column);
  if (!field || column >= grid_->ColumnCount()) return nullptr;
  const GridColumn& c = grid_->Column(column);
  if (c.checkBox || field->DataType == ora::FieldType::Blob) return nullptr;
  const bool list =
      !c.keyList.isEmpty() || !c.pickList.isEmpty() || field->Kind == ora::FieldKind::Lookup;
  QWidget* editor = nullptr;
  if (list && grid_->CanShowComboBox(column)) {
    editor = new TDBGridInplaceEdit2(grid_, column, parent);
  } else if (!list && (field->DataType == ora::FieldType::Date ||
                       field->DataType == ora::FieldType::DateTime)) {
    auto* date = new QDateTimeEdit(parent);
    date->setCalendarPopup(true);
    date->setDisplayFormat(field->DataType == ora::FieldType::Date ? "dd.MM.yyyy"
                                                                   : "dd.MM.yyyy HH:mm:ss");
    date->setMinimumDateTime(kNoDate);
    date->setSpecialValueText(" ");
    editor = date;
  } else {
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    if (field->DataType == ora::FieldType::String && field->Size > 0)
      line->setMaxLength(field->Size);
    line->setProperty("tavnNumeric", isNumeric(field) && c.keyList.isEmpty());
    editor = line;
  }
  editor->setProperty("tavnColumn", column);
  editor->setAutoFillBackground(true);
  return editor;
}

void TDBGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<TDBGridInplaceEdit2*>(editor)) {
    const QString key = index.data(Qt::EditRole).toString();
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i)
      if (combo->itemData(i).toString() == key) found = i;
    combo->setCurrentIndex(found);
    return;
  }
  const QVariant value = index.data(ora::RawValueRole);
  if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
    date->setDateTime(value.isNull()                              ? kNoDate
                      : value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay()
                                                                  : value.toDateTime());
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    QString text;
    if (!value.isNull())
      text = value.metaType().id() == QMetaType::Double
                 ? QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)
                 : value.toString();
    line->setText(text);
    line->setProperty("tavnOriginal", text);
  }
}

void TDBGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
  QVariant value;
  QString text;
  if (auto* combo = qobject_cast<TDBGridInplaceEdit2*>(editor)) {
    if (combo->property("tavnDateChosen").toBool() || combo->currentIndex() < 0 ||
        combo->ChoiceIgnored())
      return;
    value = combo->currentData();
    text = combo->currentText();
    if (value.toString() == index.data(Qt::EditRole).toString()) return;
  } else if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
    const QDateTime chosen = date->dateTime();
    const TField* field = grid_->ColumnField(index.column());
    if (chosen != kNoDate)
      value = field && field->DataType == ora::FieldType::Date ? QVariant(chosen.date())
                                                               : QVariant(chosen);
    const QVariant old = index.data(ora::RawValueRole);
    if (old.isNull() && value.isNull()) return;
    if (!old.isNull() && !value.isNull() &&
        old.toDateTime() == (value.metaType().id() == QMetaType::QDate
                                 ? value.toDate().startOfDay()
                                 : value.toDateTime()))
      return;
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    if (line->text() == line->property("tavnOriginal").toString()) return;
    text = line->text();
    // A number's decimal comma is its point, for the field and for the window's own handler.
    if (line->property("tavnNumeric").toBool()) text.replace(',', '.');
    value = text;
  } else {
    return;
  }
  if (grid_->OnUpdateData && model == grid_->Model()) {
    bool handled = false;
    const bool ok = RunShowingErrors(grid_, [&] {
      grid_->OnUpdateData(grid_, index.column(), text, value, handled);
    });
    if (!ok || handled) return;
  }
  if (!model->setData(index, value, Qt::EditRole) && model == grid_->Model())
    grid_->reportRefusedValue();
}

bool TDBGridCellDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Delete empties a date: the editor shows nothing at its lowest date.
    if (auto* date = qobject_cast<QDateTimeEdit*>(object);
        date && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      date->setDateTime(kNoDate);
      return true;
    }
    // Backspace changes the text as a typed character does: it passes the same gate.
    const QString text =
        key->key() == Qt::Key_Backspace ? QString(QChar(8)) : key->text();
    const bool typed = text.size() == 1 &&
                       (text[0].unicode() >= 32 || text[0] == QChar(8)) && text[0] != QChar(127) &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typed) {
      const int column = object->property("tavnColumn").toInt();
      if (!grid_->AcceptsTypedKey(column, text[0])) return true;
      auto* line = qobject_cast<QLineEdit*>(object);
      if (line && line->property("tavnNumeric").toBool()) {
        // What the character lands in: a selection is replaced by it.
        QString rest = line->text();
        int cursor = line->cursorPosition();
        if (line->hasSelectedText()) {
          cursor = line->selectionStart();
          rest.remove(cursor, line->selectedText().size());
        }
        if (!grid_->CanEditAcceptKey(text[0], rest, cursor)) return true;
      }
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace grids
