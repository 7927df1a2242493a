#include "DBGridEh.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include "DBGridEhParts.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "cExceptions.h"
#include "uDB.h"
#include "uGridErrors.h"
#include "uKeptPictures.h"
#include "uRegistry.h"

using ora::GridColumn;
using ora::SortMarker;
using ora::TDataSetModel;
using ora::TField;
using ora::TOracleDataSet;

namespace grids {

namespace {

bool isNumeric(const TField* field) {
  return field &&
         (field->DataType == ora::FieldType::Integer ||
          field->DataType == ora::FieldType::LargeInt || field->DataType == ora::FieldType::Float);
}

// A width that shows a usual value and the title, for columns the window gave no width.
int defaultWidth(const QFontMetrics& metrics, const TField* field, const QString& title) {
  int chars = 10;
  if (field) {
    switch (field->DataType) {
      case ora::FieldType::String:
        chars = field->Size > 0 ? field->Size : 20;
        break;
      case ora::FieldType::DateTime:
        chars = 19;
        break;
      case ora::FieldType::Memo:
        chars = 30;
        break;
      default:
        break;
    }
  }
  const int text = metrics.averageCharWidth() * chars + 12;
  const int head = metrics.horizontalAdvance(title) / 2 + 12; // titles wrap over two lines
  return std::clamp(std::max(text, head), 40, kMaxGridColumnWidth);
}

// A column is at least as wide as the longest word of its title (the title wraps at its
// spaces, over as many lines as the header then takes), and of a number its footer shows.
int titleWidth(const QFontMetrics& metrics, const QString& title) {
  int widest = 0;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const QString& word : title.split(blanks, Qt::SkipEmptyParts))
    widest = qMax(widest, metrics.horizontalAdvance(word));
  return widest > 0 ? widest + 8 : 0;
}

// The view asks the style for a row's panel under every cell it paints; the program's own styles
// (PlainItemStyle) draw nothing there for a row neither chosen nor alternate, but work out their
// colours first at every call. The grid's style answers that case without asking them.
class TGridRowStyle : public QProxyStyle {
 public:
  explicit TGridRowStyle(QStyle* base)
      : QProxyStyle(base), plain_(PlainItemStyle(base)) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelItemViewRow && plain_)
      if (const auto* row = qstyleoption_cast<const QStyleOptionViewItem*>(option);
          row && !(row->state & State_Selected) &&
          !(row->features & QStyleOptionViewItem::Alternate))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

 private:
  const bool plain_;
};

} // namespace

// ---- TColumnKeyPickExceptions ------------------------------------------------------------------

TColumnKeyPickExceptions::TColumnKeyPickExceptions(const TDBGridComboEh* grid, int column)
    : column_(column) {
  if (!grid || column < 0 || column >= grid->ColumnCount())
    throw ora::Exception("TColumnKeyPickExceptions.Create: колонка гріда не створена!");
  if (grid->Column(column).fieldName.isEmpty())
    throw ora::Exception("TColumnKeyPickExceptions.Create: до колонки гріда не прив\"язане поле!");
}

void TColumnKeyPickExceptions::Add(const QString& key, const QString& pickText) {
  if (!keys_.contains(key)) keys_ << key;
  if (!pickTexts_.contains(pickText)) pickTexts_ << pickText;
}

// ---- the grid ----------------------------------------------------------------------------------

TDBGridComboEh* GridOf(QObject* object) {
  for (QObject* o = object; o; o = o->parent())
    if (auto* grid = qobject_cast<TDBGridComboEh*>(o)) return grid;
  return nullptr;
}

TDBGridComboEh::TDBGridComboEh(QWidget* parent) : QTableView(parent) {
  titleHeader_ = new TGridTitleHeader(this);
  setHorizontalHeader(titleHeader_);
  indicator_ = new TGridIndicator(this);
  setVerticalHeader(indicator_);
  delegate_ = new TDBGridCellDelegate(this);
  setItemDelegate(delegate_);
  footer_ = new TGridFooter(this);
  footer_->hide();
  filterRow_ = new TGridFilterRow(this);
  filterRow_->hide();
  footerColor_ = palette().color(QPalette::Window);

  model_ = new TDataSetModel(nullptr, this);
  setModel(model_);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { modelWasReset(); });
  connect(model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { rowsArrived(first, last); });
  connect(model_, &TDataSetModel::CurrentRowChanged, this,
          [this](int row) { followDataSet(row); });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { followCurrentRecord(); });
  connect(model_, &QAbstractItemModel::headerDataChanged, this, [this] {
    footer_->update();
    titleHeader_->viewport()->update();
  });
  connect(model_, &QAbstractItemModel::dataChanged, footer_, qOverload<>(&QWidget::update));

  // The view would draw its grid lines point by point; the grid draws the same lines as
  // filled strips (see paintGridLines), so the view is given no pen for them.
  setGridStyle(Qt::NoPen);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
  setVerticalScrollMode(ScrollPerPixel);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setTabKeyNavigation(true);
  setCornerButtonEnabled(false);

  indicator_->setSectionResizeMode(QHeaderView::Fixed);
  indicator_->setDefaultSectionSize(fontMetrics().height() + 6);
  titleHeader_->setSectionsClickable(true);
  titleHeader_->setSectionsMovable(true);
  titleHeader_->setHighlightSections(false);
  titleHeader_->setStretchLastSection(false);
  titleHeader_->setDefaultAlignment(Qt::AlignCenter);
  connect(titleHeader_, &QHeaderView::sectionClicked, this,
          [this](int column) { titleClicked(column); });
  connect(titleHeader_, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (!layingOut_ && size > 0 && column < ColumnCount()) Column(column).width = size;
    // The titles' height follows the widths they wrap in.
    if (!layingOut_) updateGeometries();
    filterRow_->Place();
    footer_->update();
    // A band over several columns moves with each of them.
    if (multiTitle_) titleHeader_->viewport()->update();
  });
  connect(titleHeader_, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    filterRow_->Place();
    footer_->update();
    if (multiTitle_) titleHeader_->viewport()->update();
    if (layingOut_) return;
    keepViewOrder();
    emit ColumnMoved(from, to);
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    filterRow_->Place();
    footer_->update();
    // A band's text follows what is seen of it.
    if (multiTitle_) titleHeader_->viewport()->update();
  });
  // One for all grids, over a style of the application's kind (a proxy owns its base).
  static QStyle* const rowStyle = [] () -> QStyle* {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    return base ? new TGridRowStyle(base) : nullptr;
  }();
  if (rowStyle) setStyle(rowStyle);
  util::UseKeptScrollBars(this);
}

TDBGridComboEh::~TDBGridComboEh() = default;

// ---- data
// ----------------------------------------------------------------------------------------

void TDBGridComboEh::SetDataSet(TOracleDataSet* dataSet) {
  if (TOracleDataSet* old = DataSet()) disconnect(old, nullptr, this, nullptr);
  releaseScrollBars();
  if (dataSet) {
    connect(dataSet, &TOracleDataSet::StateChanged, this, [this, dataSet] {
      // Told before the rows go: the bars are held before the emptied grid would hide them.
      if (!dataSet->Active()) holdScrollBars();
      indicator_->viewport()->update();
      viewport()->update();
    });
  }
  model_->SetDataSet(dataSet);
  emit DataSetChanged(dataSet);
}

TOracleDataSet* TDBGridComboEh::DataSet() const { return model_->DataSet(); }

bool TDBGridComboEh::DataLinkActive() const { return DataSet() && DataSet()->Active(); }

void TDBGridComboEh::modelWasReset() {
  // The titles forget moved columns when the model resets (every open): put them back.
  layingOut_ = true;
  int target = 0;
  for (const QString& name : std::as_const(viewOrder_)) {
    const int column = FindColumn(name);
    if (column < 0) continue;
    titleHeader_->moveSection(titleHeader_->visualIndex(column), target++);
  }
  layingOut_ = false;
  applyColumnSettings();
  if (!filters_.isEmpty()) refilter(0, model_->rowCount() - 1);
  titleHeader_->updateGeometry();
  // Laid out here, once, with the columns in place: the layout the reset left waiting would
  // otherwise run at the first look at a row's place (following the record below), and the
  // grid's own bands were placed once more after it.
  doItemsLayout();
  if (TOracleDataSet* ds = DataSet(); ds && ds->Active()) {
    followDataSet(ds->CurrentIndex());
    releaseScrollBars();
  }
  widenToContents();
}

// A list is closed and opened again at every node change of its window. Emptied in between,
// the grid hid its vertical bar and showed it again with the new rows: the rows were laid out,
// fitted and painted twice over, the whole grid with its titles, bars and frame each time.
// Held, the bars change at most once, when the new rows need other bars than the old.
void TDBGridComboEh::holdScrollBars() {
  if (holdingBars_ || !isVisible()) return;
  if (verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded ||
      horizontalScrollBarPolicy() != Qt::ScrollBarAsNeeded)
    return;
  holdingBars_ = true;
  const auto held = [](const QScrollBar* bar) {
    return bar->isVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  };
  setVerticalScrollBarPolicy(held(verticalScrollBar()));
  setHorizontalScrollBarPolicy(held(horizontalScrollBar()));
}

void TDBGridComboEh::releaseScrollBars() {
  if (!std::exchange(holdingBars_, false)) return;
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TDBGridComboEh::rowsArrived(int first, int last) {
  if (!filters_.isEmpty()) refilter(first, last);
  followCurrentRecord();
  widenToContents();
}

// The first time the grid shows rows, a column narrower than its title, its widest value on
// screen or its footer is widened to it: the window's designed widths are guesses made without
// the school's data. Only the rows on screen are measured, so a large list costs no more than
// a small one. Where the window is too narrow for them all, the grid scrolls sideways. Later
// opens keep the widths (the user may have narrowed a column on purpose).
void TDBGridComboEh::widenToContents() {
  if (!widenToContents_ || contentsMeasured_ || widenQueued_ || model_->rowCount() == 0) return;
  widenQueued_ = true;
  // Measured once the grid is laid out, when its rows on screen are known.
  QMetaObject::invokeMethod(
      this,
      [this] {
        widenQueued_ = false;
        if (contentsMeasured_ || model_->rowCount() == 0) return;
        if (!isVisible() || viewport()->height() <= 0) return; // measured when shown
        contentsMeasured_ = true;
        contentWidths_.clear();
        layingOut_ = true;
        for (int column : VisibleColumns()) {
          const int needed = contentWidth(column);
          contentWidths_.insert(Column(column).fieldName.toUpper(), needed);
          if (!autoFit_ && columnWidth(column) < needed) {
            setColumnWidth(column, needed);
            Column(column).width = needed;
          }
        }
        layingOut_ = false;
        fitColumns();
        updateGeometries();
        filterRow_->Place();
        footer_->update();
      },
      Qt::QueuedConnection);
}

int TDBGridComboEh::contentWidth(int column) const {
  // What a cell keeps free on each side of its text.
  constexpr int padding = 8;
  int needed = MinimumColumnWidth(column);
  const QFontMetrics cells(font());
  const QFontMetrics footers(FooterFont());
  const auto widest = [](const QFontMetrics& metrics, const QString& text) {
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
      width = qMax(width, metrics.horizontalAdvance(line));
    return width;
  };
  for (int row = 0; row < FooterRowCount(); ++row) {
    const QString text = FooterText(column, row);
    if (!text.isEmpty())
      needed = qMax(needed, qMax(widest(cells, text), widest(footers, text)) + padding);
  }
  if (Column(column).checkBox) return needed;
  const int rows = model_->rowCount();
  const int first = qMax(0, rowAt(0));
  int last = rowAt(viewport()->height() - 1);
  if (last < 0) last = rows - 1;
  for (int row = first; row <= last && row < rows; ++row) {
    const QString text = model_->index(row, column).data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) needed = qMax(needed, widest(cells, text) + padding);
  }
  // A column designed wider than the usual bound (long names of institutions) may widen to
  // its designed width.
  return qMin(needed, qMax(kMaxGridColumnWidth * 2, Column(column).width));
}

void TDBGridComboEh::followCurrentRecord() {
  // A record inserted or deleted moves the dataset without a word of its own.
  TOracleDataSet* ds = DataSet();
  if (ds && ds->Active() && ds->CurrentIndex() >= 0 &&
      (!currentIndex().isValid() || currentIndex().row() != ds->CurrentIndex()))
    followDataSet(ds->CurrentIndex());
}

void TDBGridComboEh::followDataSet(int row) {
  if (syncing_ || row < 0 || row >= model_->rowCount()) return;
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.row() == row) return;
  syncing_ = true;
  int column = current.isValid() ? current.column() : -1;
  if (column < 0 || isColumnHidden(column)) column = VisibleColumns().value(0, 0);
  // A moved record carries the selection along unless the user holds several rows.
  const auto flags = multiSelect_ && SelectedRowCount() > 1
                         ? QItemSelectionModel::NoUpdate
                         : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  selectionModel()->setCurrentIndex(model_->index(row, column), flags);
  scrollTo(currentIndex());
  syncing_ = false;
  indicator_->viewport()->update();
}

void TDBGridComboEh::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  TOracleDataSet* ds = DataSet();
  // The mark moves from the record's row to the new one; the others keep theirs.
  const auto markRow = [this](int row) {
    if (row >= 0 && row < model_->rowCount() && !indicator_->isSectionHidden(row))
      indicator_->viewport()->update(QRect(0, indicator_->sectionViewportPosition(row),
                                           indicator_->viewport()->width(),
                                           indicator_->sectionSize(row)));
  };
  markRow(previous.row());
  markRow(current.row());
  if (ds && ds->Active()) markRow(ds->CurrentIndex());
  if (syncing_ || !current.isValid()) return;
  if (!ds || !ds->Active() || ds->CurrentIndex() == current.row()) return;
  // Leaving the row posts its edit; when that fails the record stays, and so does the view.
  if (!RunShowingErrors(this, [&] { ds->SetCurrentIndex(current.row()); })) {
    QPointer<TDBGridComboEh> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self && self->DataSet()) {
            const int row = self->DataSet()->CurrentIndex();
            self->syncing_ = true;
            self->selectionModel()->setCurrentIndex(
                self->model_->index(row, qMax(0, self->currentIndex().column())),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            self->syncing_ = false;
          }
        },
        Qt::QueuedConnection);
  }
}

void TDBGridComboEh::selectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  emit RowSelect();
  if (!selectionModel()->hasSelection()) emit SelectionCleared();
}

bool TDBGridComboEh::PostEdit() {
  TOracleDataSet* ds = DataSet();
  if (!ds || (ds->state() != TOracleDataSet::dsEdit && ds->state() != TOracleDataSet::dsInsert))
    return true;
  return RunShowingErrors(this, [ds] { ds->Post(); });
}

void TDBGridComboEh::reportRefusedValue() {
  if (const std::exception_ptr failure = model_->LastFailure()) {
    RunShowingErrors(this, [&failure] { std::rethrow_exception(failure); });
  } else if (!model_->LastError().isEmpty()) {
    klarn::MessageDlg(model_->LastError(), klarn::mtError, {klarn::mbOK});
  }
}

// ---- columns
// -------------------------------------------------------------------------------------

void TDBGridComboEh::SetColumns(const QList<GridColumn>& columns) {
  exceptions_.clear();
  viewOrder_.clear();
  filters_.clear();
  requiredMarked_.clear();
  model_->SetColumns(columns);
}

int TDBGridComboEh::ColumnCount() const { return model_->columnCount(); }

GridColumn& TDBGridComboEh::Column(int index) { return model_->Column(index); }

const GridColumn& TDBGridComboEh::Column(int index) const { return model_->Columns()[index]; }

void TDBGridComboEh::ColumnsChanged() {
  model_->ColumnsChanged();
  applyColumnSettings();
  titleHeader_->updateGeometry();
  updateGeometries();
}

int TDBGridComboEh::FindColumn(const QString& fieldName, int start) const {
  return model_->FindColumn(fieldName, start);
}

TField* TDBGridComboEh::ColumnField(int column) const {
  if (TField* field = model_->ColumnField(column)) return field;
  // Before the first open only the fields the window declared exist.
  TOracleDataSet* ds = DataSet();
  return ds && column >= 0 && column < ColumnCount() ? ds->FindField(Column(column).fieldName)
                                                     : nullptr;
}

QString TDBGridComboEh::ColumnTitleText(int column) const {
  if (column < 0 || column >= ColumnCount()) return QString();
  if (!Column(column).title.isEmpty()) return Column(column).title;
  // Declared fields have their labels before the dataset opens.
  const TField* field = ColumnField(column);
  return field ? field->displayName() : Column(column).fieldName;
}

void TDBGridComboEh::applyColumnSettings() {
  layingOut_ = true;
  for (int i = 0; i < ColumnCount(); ++i) setColumnHidden(i, !Column(i).visible);
  layingOut_ = false;
  // Fitted columns get their widths from the fit alone; the designed ones only when nothing
  // is fitted.
  if (!fitColumns()) {
    layingOut_ = true;
    const QFontMetrics metrics(font());
    for (int i = 0; i < ColumnCount(); ++i) {
      const GridColumn& c = Column(i);
      if (!c.visible) continue;
      const int designed = c.width > 0 ? c.width : defaultWidth(metrics, ColumnField(i),
                                                                 ColumnTitleText(i));
      setColumnWidth(i, qMax(designed, MinimumColumnWidth(i)));
    }
    layingOut_ = false;
  }
  filterRow_->Place();
  footer_->update();
}

bool TDBGridComboEh::ColumnVisible(int column) const {
  return column >= 0 && column < ColumnCount() && !isColumnHidden(column);
}

void TDBGridComboEh::SetColumnVisible(int column, bool visible) {
  if (column < 0 || column >= ColumnCount() || ColumnVisible(column) == visible) return;
  Column(column).visible = visible;
  layingOut_ = true;
  setColumnHidden(column, !visible);
  if (visible && columnWidth(column) <= 0) {
    const GridColumn& c = Column(column);
    setColumnWidth(column, qMax(MinimumColumnWidth(column),
                                c.width > 0 ? c.width
                                            : defaultWidth(QFontMetrics(font()),
                                                           ColumnField(column),
                                                           ColumnTitleText(column))));
  }
  layingOut_ = false;
  fitColumns();
  filterRow_->Place();
  footer_->update();
  emit ColVisibleChanged(column);
}

QList<int> TDBGridComboEh::ColumnsInViewOrder() const {
  QList<int> order;
  for (int visual = 0; visual < titleHeader_->count(); ++visual)
    order << titleHeader_->logicalIndex(visual);
  return order;
}

QList<int> TDBGridComboEh::VisibleColumns() const {
  QList<int> visible;
  for (int column : ColumnsInViewOrder())
    if (!isColumnHidden(column)) visible << column;
  return visible;
}

int TDBGridComboEh::SelectedIndex() const {
  return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TDBGridComboEh::SetSelectedIndex(int column) {
  if (column < 0 || column >= ColumnCount()) return;
  const int row = currentIndex().isValid() ? currentIndex().row()
                                           : (DataSet() ? DataSet()->CurrentIndex() : -1);
  if (row < 0) return;
  selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
}

// ---- look --------------------------------------------------------------------------------------

void TDBGridComboEh::SetTitleLines(int lines) {
  titleLines_ = qMax(1, lines);
  titleHeader_->updateGeometry();
  updateGeometries();
}

int TDBGridComboEh::FooterRowCount() const { return model_->FooterRowCount; }

void TDBGridComboEh::SetFooterRowCount(int rows) {
  model_->FooterRowCount = qMax(0, rows);
  updateGeometries();
  footer_->update();
}

void TDBGridComboEh::SetFooterColor(const QColor& color) {
  footerColor_ = color;
  footer_->update();
}

QFont TDBGridComboEh::FooterFont() const { return footerFontSet_ ? footerFont_ : font(); }

void TDBGridComboEh::SetFooterFont(const QFont& font) {
  footerFont_ = font;
  footerFontSet_ = true;
  footer_->update();
}

ora::GridFooter TDBGridComboEh::FooterCell(int column, int row) const {
  return column >= 0 && column < ColumnCount() ? Column(column).FooterCell(row)
                                               : ora::GridFooter();
}

void TDBGridComboEh::SetFooterCell(int column, int row, const ora::GridFooter& cell) {
  if (column < 0 || column >= ColumnCount() || row < 0) return;
  Column(column).SetFooterCell(row, cell);
  model_->FootersChanged();
}

void TDBGridComboEh::SetFooterText(int column, int row, const QString& text) {
  ora::GridFooter cell = FooterCell(column, row);
  cell.kind = ora::FooterKind::StaticText;
  cell.text = text;
  SetFooterCell(column, row, cell);
}

void TDBGridComboEh::SetFooterTextColor(int column, int row, const QColor& color) {
  ora::GridFooter cell = FooterCell(column, row);
  cell.color = color;
  SetFooterCell(column, row, cell);
}

QString TDBGridComboEh::FooterText(int column, int row) const {
  return model_->FooterText(column, row);
}

void TDBGridComboEh::SetUseMultiTitle(bool use) {
  multiTitle_ = use;
  titleHeader_->updateGeometry();
  updateGeometries();
  titleHeader_->viewport()->update();
}

QRect TDBGridComboEh::TitleCellRect(int column, int level) const {
  return titleHeader_->TitleCellRect(column, level);
}

void TDBGridComboEh::SetAutoFitColWidths(bool fit) {
  autoFit_ = fit;
  if (fit) {
    fitColumns();
  } else {
    layingOut_ = true;
    for (int column : VisibleColumns())
      if (Column(column).width > 0) setColumnWidth(column, Column(column).width);
    layingOut_ = false;
  }
  if (!fit) horizontalScrollBar()->setEnabled(true);
}

bool TDBGridComboEh::fitColumns() {
  if (!autoFit_) return false;
  const QList<int> columns = VisibleColumns();
  if (columns.isEmpty()) return false;
  const QFontMetrics metrics(font());
  QList<int> widths;
  int total = 0;
  for (int column : columns) {
    const int width = Column(column).width > 0
                          ? Column(column).width
                          : defaultWidth(metrics, ColumnField(column), ColumnTitleText(column));
    widths << width;
    total += width;
  }
  const int available = viewport()->width();
  if (total <= 0 || available <= 0) return false;
  layingOut_ = true;
  int used = 0;
  for (int i = 0; i < columns.size(); ++i) {
    const int least = qMax(qMax(16, MinimumColumnWidth(columns[i])),
                           contentWidths_.value(Column(columns[i]).fieldName.toUpper()));
    const int width = i + 1 == columns.size()
                          ? qMax(least, available - used)
                          : qMax(least, int(qint64(widths[i]) * available / total));
    setColumnWidth(columns[i], width);
    used += width;
  }
  layingOut_ = false;
  // Columns that need more than the window holds scroll sideways.
  horizontalScrollBar()->setEnabled(used > available);
  return true;
}

int TDBGridComboEh::MinimumColumnWidth(int column) const {
  if (column < 0 || column >= ColumnCount()) return 0;
  QString title = titleHeader_->model()
                      ? titleHeader_->model()->headerData(column, Qt::Horizontal).toString()
                      : ColumnTitleText(column);
  if (title.isEmpty()) title = ColumnTitleText(column);
  if (multiTitle_) title = title.section(QLatin1Char('|'), -1).trimmed();
  if (Column(column).verticalTitle) return 0;
  // Every open of a list lays its columns out again: a title's least width is measured once
  // for each font it is shown in. The font's key is long to make: it is made again only when
  // the titles' font changed.
  static QHash<QString, int> measured;
  const QFont font = titleHeader_->font();
  if (titleFontKey_.isEmpty() || font != titleFont_) {
    titleFont_ = font;
    titleFontKey_ = font.key();
  }
  const QString key = titleFontKey_ + QLatin1Char('\n') + title;
  if (auto known = measured.constFind(key); known != measured.constEnd()) return *known;
  const int width = titleWidth(QFontMetrics(font), title);
  measured.insert(key, width);
  return width;
}

bool TDBGridComboEh::FilterVisible() const { return !filterRow_->isHidden(); }

void TDBGridComboEh::SetFilterVisible(bool visible) {
  filterRow_->setVisible(visible);
  if (!visible) ClearFilter();
  titleHeader_->updateGeometry();
  updateGeometries();
}

QString TDBGridComboEh::FilterText(int column) const { return filters_.value(column); }

void TDBGridComboEh::SetFilterText(int column, const QString& text) {
  if (column < 0 || column >= ColumnCount()) return;
  const bool wasFiltered = !filters_.isEmpty();
  if (text.isEmpty())
    filters_.remove(column);
  else
    filters_.insert(column, text);
  if (QLineEdit* edit = filterRow_->EditOf(column); edit && edit->text() != text)
    edit->setText(text);
  if (wasFiltered || !filters_.isEmpty()) {
    refilter(0, model_->rowCount() - 1);
    emit FilterChanged();
  }
}

void TDBGridComboEh::ClearFilter() {
  const QList<int> columns = filters_.keys();
  for (int column : columns) SetFilterText(column, QString());
}

bool TDBGridComboEh::RowFilteredOut(int row) const { return isRowHidden(row); }

void TDBGridComboEh::refilter(int first, int last) {
  for (int row = qMax(0, first); row <= last && row < model_->rowCount(); ++row) {
    bool shown = true;
    for (auto it = filters_.cbegin(); shown && it != filters_.cend(); ++it)
      shown = CellText(row, it.key()).contains(it.value(), Qt::CaseInsensitive);
    if (isRowHidden(row) == shown) setRowHidden(row, !shown);
  }
}

void TDBGridComboEh::SetEditing(bool editing) {
  editing_ = editing;
  if (!editing && state() == EditingState) closePersistentEditor(currentIndex());
}

int TDBGridComboEh::RowHeight() const { return indicator_->defaultSectionSize(); }

void TDBGridComboEh::SetRowHeight(int height) {
  if (height <= 0) return;
  indicator_->setDefaultSectionSize(height);
  updateGeometries();
}

// ---- geometry: titles with the filter row, the footer over the bottom of the rows
// ----------------

void TDBGridComboEh::updateGeometries() {
  QTableView::updateGeometries();
  placeBands();
}

void TDBGridComboEh::placeBands() {
  if (layingOut_) return;
  const int footerHeight = FooterRowCount() * RowHeight();
  footer_->setVisible(footerHeight > 0);
  const QRect area = viewport()->geometry();
  const int indicatorWidth = indicator_->isHidden() ? 0 : indicator_->width();
  if (footerHeight > 0) {
    footer_->setGeometry(area.left() - indicatorWidth, area.bottom() + 1 - footerHeight,
                         area.width() + indicatorWidth, footerHeight);
    footer_->raise();
    // The last rows must be able to scroll out from under the footer.
    QScrollBar* bar = verticalScrollBar();
    const int range = indicator_->length() - area.height() + footerHeight;
    if (bar->maximum() != qMax(0, range)) bar->setRange(0, qMax(0, range));
  }
  filterRow_->Place();
}

void TDBGridComboEh::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QTableView::scrollTo(index, hint);
  if (index.isValid() && frozenCols_ > 0 && !IsFrozenColumn(index.column())) {
    QScrollBar* bar = horizontalScrollBar();
    for (int under = FrozenWidth() - QTableView::visualRect(index).left();
         under > 0 && bar->value() > bar->minimum();
         under = FrozenWidth() - QTableView::visualRect(index).left())
      bar->setValue(bar->value() - (horizontalScrollMode() == ScrollPerItem ? 1 : under));
  }
  const int footerHeight = FooterRowCount() * RowHeight();
  if (footerHeight == 0 || !index.isValid()) return;
  const int below = visualRect(index).bottom() - (viewport()->height() - footerHeight);
  if (below > 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + below);
}

// ---- frozen columns -------------------------------------------------------------------------------

void TDBGridComboEh::SetFrozenCols(int columns) {
  frozenCols_ = qMax(0, columns);
  viewport()->update();
  titleHeader_->viewport()->update();
}

bool TDBGridComboEh::IsFrozenColumn(int column) const {
  if (frozenCols_ <= 0 || column < 0) return false;
  const int visual = titleHeader_->visualIndex(column);
  return visual >= 0 && visual < frozenCols_;
}

int TDBGridComboEh::FrozenWidth() const {
  int width = 0;
  for (int visual = 0; visual < frozenCols_ && visual < titleHeader_->count(); ++visual) {
    const int logical = titleHeader_->logicalIndex(visual);
    if (!titleHeader_->isSectionHidden(logical)) width += titleHeader_->sectionSize(logical);
  }
  return width;
}

QRect TDBGridComboEh::visualRect(const QModelIndex& index) const {
  QRect rect = QTableView::visualRect(index);
  if (rect.isValid() && horizontalOffset() > 0 && IsFrozenColumn(index.column()))
    rect.moveLeft(titleHeader_->sectionPosition(index.column()));
  return rect;
}

QModelIndex TDBGridComboEh::indexAt(const QPoint& point) const {
  if (frozenCols_ > 0 && horizontalOffset() > 0 && point.x() < FrozenWidth()) {
    const int row = rowAt(point.y());
    if (row < 0) return {};
    for (int visual = 0; visual < frozenCols_ && visual < titleHeader_->count(); ++visual) {
      const int logical = titleHeader_->logicalIndex(visual);
      if (titleHeader_->isSectionHidden(logical)) continue;
      const int left = titleHeader_->sectionPosition(logical);
      if (point.x() >= left && point.x() < left + titleHeader_->sectionSize(logical))
        return model()->index(row, logical);
    }
  }
  return QTableView::indexAt(point);
}

// The lines the view draws with a solid pen, at the same places: along the bottom of every
// shown row and the right edge of every shown column, within the rows and columns there are.
void TDBGridComboEh::paintGridLines(const QRegion& region) {
  if (!showGrid() || gridStyle() != Qt::NoPen || !model()) return;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QColor color = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
  QHeaderView* rows = verticalHeader();
  QHeaderView* columns = horizontalHeader();
  const bool rightToLeft = isRightToLeft();
  const int y = rows->length() - rows->offset() - 1;
  const int x = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
  QPainter painter(viewport());
  for (QRect area : region) {
    area.setBottom(qMin(area.bottom(), y));
    if (rightToLeft)
      area.setLeft(qMax(area.left(), viewport()->width() - x));
    else
      area.setRight(qMin(area.right(), x));
    if (!area.isValid()) continue;
    int left = columns->visualIndexAt(area.left());
    int right = columns->visualIndexAt(area.right());
    if (rightToLeft) std::swap(left, right);
    if (left == -1) left = 0;
    if (right == -1) right = columns->count() - 1;
    int bottom = rows->visualIndexAt(area.bottom());
    if (bottom == -1) bottom = rows->count() - 1;
    const int top = rows->visualIndexAt(area.top());
    if (top == -1 || top > bottom) continue;
    while (bottom > 0 && rows->isSectionHidden(rows->logicalIndex(bottom))) --bottom;
    for (int visual = top; visual <= bottom; ++visual) {
      const int row = rows->logicalIndex(visual);
      if (rows->isSectionHidden(row)) continue;
      const int lineY = rowViewportPosition(row) + rowHeight(row) - 1;
      painter.fillRect(QRect(area.left(), lineY, area.width(), 1), color);
    }
    for (int visual = left; visual <= right; ++visual) {
      const int column = columns->logicalIndex(visual);
      if (columns->isSectionHidden(column)) continue;
      int lineX = columnViewportPosition(column);
      if (!rightToLeft) lineX += columnWidth(column) - 1;
      painter.fillRect(QRect(lineX, area.top(), 1, area.height()), color);
    }
  }
}

void TDBGridComboEh::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  paintGridLines(event->region());
  if (frozenCols_ <= 0 || horizontalOffset() <= 0 || !model()) return;
  // The scrolled columns slid under the frozen ones: paint those again where they stand, in
  // the rows the update reaches (a moved active cell repaints two cells, not the column).
  const int width = FrozenWidth();
  const QRect frozen = event->region().boundingRect() & QRect(0, 0, width, viewport()->height());
  if (frozen.isEmpty()) return;
  QPainter painter(viewport());
  painter.fillRect(frozen, palette().color(QPalette::Base));
  const int first = qMax(0, rowAt(frozen.top()));
  int last = rowAt(frozen.bottom());
  if (last < 0) last = model()->rowCount() - 1;
  const QColor gridColor(static_cast<QRgb>(
      style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, this)));
  for (int row = first; row <= last; ++row) {
    if (isRowHidden(row)) continue;
    for (int visual = 0; visual < frozenCols_ && visual < titleHeader_->count(); ++visual) {
      const int logical = titleHeader_->logicalIndex(visual);
      if (titleHeader_->isSectionHidden(logical)) continue;
      const QModelIndex index = model()->index(row, logical);
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = visualRect(index);
      if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
      if (index == currentIndex() && hasFocus()) option.state |= QStyle::State_HasFocus;
      itemDelegateForIndex(index)->paint(&painter, option, index);
      if (showGrid()) {
        painter.setPen(gridColor);
        painter.drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter.drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
      }
    }
  }
}

void TDBGridComboEh::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  fitColumns();
  // Rows that arrived while the grid was hidden are measured once it has its size.
  widenToContents();
  placeBands();
}

void TDBGridComboEh::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  if (dx != 0) footer_->update();
}

// ---- keys, mouse, menus ------------------------------------------------------------------------

void TDBGridComboEh::keyPressEvent(QKeyEvent* event) {
  TOracleDataSet* ds = DataSet();
  const bool editingRecord =
      ds && (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert);
  if (event->key() == Qt::Key_Escape && editingRecord) {
    RunShowingErrors(this, [ds] { ds->Cancel(); });
    event->accept();
    return;
  }
  // Ctrl+End is the last record of the list, not of the rows read so far.
  if (event->key() == Qt::Key_End && event->modifiers() == Qt::ControlModifier && ds &&
      ds->Active()) {
    if (RunShowingErrors(this, [ds] { ds->Last(); })) followCurrentRecord();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && editing_ &&
      AllowInsert && ds && ds->Active() && !ds->ReadOnly) {
    RunShowingErrors(this, [ds] { ds->Insert(); });
    event->accept();
    return;
  }
  // Backspace opens the editor as a typed character does, so it passes the same gate.
  const QString text =
      event->key() == Qt::Key_Backspace ? QString(QChar(8)) : event->text();
  if (text.size() == 1 && (text[0].unicode() >= 32 || text[0] == QChar(8)) &&
      text[0] != QChar(127) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
      !AcceptsTypedKey(SelectedIndex(), text[0])) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TDBGridComboEh::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick && indexAt(event->position().toPoint()).isValid()) {
    event->accept();
    RunShowingErrors(this, [&] { OnDblClick(this); });
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void TDBGridComboEh::SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

void TDBGridComboEh::contextMenuEvent(QContextMenuEvent* event) {
  if (!popupMenu_) {
    QTableView::contextMenuEvent(event);
    return;
  }
  // The menu's handlers find the grid they were opened over.
  popupMenu_->setProperty("PopupComponent", QVariant::fromValue<QObject*>(this));
  popupMenu_->popup(event->globalPos());
  event->accept();
}

void TDBGridComboEh::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  TOracleDataSet* ds = DataSet();
  const QWidget* focused = QApplication::focusWidget();
  if (!ds || ds->state() != TOracleDataSet::dsInsert || ds->Modified()) return;
  if (focused && (focused == this || isAncestorOf(focused))) return;
  // A new row the user never filled is not kept when he leaves the grid.
  RunShowingErrors(this, [ds] { ds->Cancel(); });
}

bool TDBGridComboEh::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!editing_) return false;
  return QTableView::edit(index, trigger, event);
}

bool TDBGridComboEh::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && CellHints) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? CellText(index.row(), index.column()) : QString();
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > columnWidth(index.column()) - 6)
      QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  return QTableView::viewportEvent(event);
}

bool TDBGridComboEh::CommitEditor() {
  if (state() != QAbstractItemView::EditingState) return false;
  // The editor of a cell is a direct child of the viewport; focus may sit in a part of it, or
  // have gone elsewhere (the window's close button) while the editor stays open.
  QWidget* editor = nullptr;
  if (QWidget* focused = QApplication::focusWidget(); focused && viewport()->isAncestorOf(focused))
    editor = focused;
  while (editor && editor->parentWidget() != viewport()) editor = editor->parentWidget();
  if (!editor) {
    for (QWidget* child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible()) editor = child;
  }
  if (!editor) return false;
  commitData(editor);
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void TDBGridComboEh::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Tab out of a cell moves as Tab does in the grid (the window's keyboard decides), not to the
  // next editor.
  // Enter in a cell is Enter in the grid (the window posts the record).
  const bool tab = hint == QAbstractItemDelegate::EditNextItem;
  const bool backTab = hint == QAbstractItemDelegate::EditPreviousItem;
  const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
  QTableView::closeEditor(editor, tab || backTab || enter ? QAbstractItemDelegate::NoHint : hint);
  if (tab || backTab || enter) {
    QKeyEvent key(QEvent::KeyPress,
                  tab       ? Qt::Key_Tab
                  : backTab ? Qt::Key_Backtab
                            : Qt::Key_Return,
                  backTab ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(this, &key);
  }
}

void TDBGridComboEh::titleClicked(int column) {
  if (column < 0 || column >= ColumnCount() || !ColumnField(column)) return;
  const SortMarker marker =
      Column(column).sortMarker == SortMarker::Down ? SortMarker::Up : SortMarker::Down;
  SetSortMarking(column, marker, titleHeader_->ClickModifiers() & Qt::ControlModifier);
}

void TDBGridComboEh::SetSortMarking(int column, SortMarker marker, bool add) {
  markersBefore_.clear();
  for (int marked : model_->SortMarkedColumns())
    markersBefore_.append({marked, Column(marked).sortMarker});
  if (!add) {
    for (int other : model_->SortMarkedColumns())
      if (other != column) model_->SetSortMarker(other, SortMarker::None);
  }
  model_->SetSortMarker(column, marker);
  titleHeader_->viewport()->update();
  emit SortMarkingChanged();
}

void TDBGridComboEh::RestoreSortMarking() {
  model_->ClearSortMarkers();
  for (const auto& [column, marker] : std::as_const(markersBefore_))
    model_->SetSortMarker(column, marker);
  titleHeader_->viewport()->update();
}

// ---- selection ---------------------------------------------------------------------------------

void TDBGridComboEh::SetMultiSelect(bool multiSelect) {
  multiSelect_ = multiSelect;
  setSelectionMode(multiSelect ? ExtendedSelection : SingleSelection);
  if (!multiSelect && currentIndex().isValid())
    selectionModel()->select(currentIndex(),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> TDBGridComboEh::SelectedRowNumbers() const { return GridSelectedRows(this); }

QList<TOracleDataSet::Bookmark> TDBGridComboEh::SelectedRows() const {
  QList<TOracleDataSet::Bookmark> bookmarks;
  TOracleDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return bookmarks;
  for (int row : SelectedRowNumbers()) bookmarks << ds->BookmarkAt(row);
  return bookmarks;
}

int TDBGridComboEh::SelectedRowCount() const { return int(SelectedRowNumbers().size()); }

bool TDBGridComboEh::IsRowSelected(int row) const {
  return selectionModel()->isRowSelected(row, {});
}

void TDBGridComboEh::SelectRow(int row, bool select) {
  if (row < 0 || row >= model_->rowCount()) return;
  selectionModel()->select(model_->index(row, 0),
                           (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                               QItemSelectionModel::Rows);
}

void TDBGridComboEh::SelectCurrentRow() {
  if (TOracleDataSet* ds = DataSet(); ds && ds->CurrentIndex() >= 0) SelectRow(ds->CurrentIndex());
}

void TDBGridComboEh::SelectAllRows() {
  const int rows = model_->rowCount();
  const int columns = ColumnCount();
  if (rows == 0 || columns == 0) return;
  QItemSelection all;
  int start = -1;
  for (int row = 0; row <= rows; ++row) {
    const bool shown = row < rows && !isRowHidden(row);
    if (shown && start < 0) start = row;
    if (!shown && start >= 0) {
      all.select(model_->index(start, 0), model_->index(row - 1, columns - 1));
      start = -1;
    }
  }
  selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TDBGridComboEh::ClearRowSelection() { selectionModel()->clearSelection(); }

void TDBGridComboEh::DoForSelection(const std::function<void()>& method) {
  TOracleDataSet* ds = DataSet();
  if (!ds || !ds->Active() || !method) return;
  if (SelectedRowCount() == 0) SelectCurrentRow();
  const QList<TOracleDataSet::Bookmark> rows = SelectedRows();
  TOracleDataSet::ControlsGuard quiet(ds);
  const TOracleDataSet::Bookmark back = ds->GetBookmark();
  try {
    for (const TOracleDataSet::Bookmark row : rows)
      if (ds->GotoBookmark(row)) method();
  } catch (...) {
    if (ds->BookmarkValid(back)) ds->GotoBookmark(back);
    throw;
  }
  if (ds->BookmarkValid(back)) ds->GotoBookmark(back);
}

// ---- key and pick columns ----------------------------------------------------------------------

void TDBGridComboEh::IncludeExceptionFieldData(const QString& fieldName, const QString& keyValue,
                                               const QString& pickText, int startColumn,
                                               bool check) {
  if (fieldName.isEmpty()) return;
  const int column = FindColumn(fieldName, qMax(0, startColumn));
  if (column < 0) {
    throw EAssertionFailed(
        QString("TDBGridComboEh.IncludeExceptionFieldData: Поля %1 не існує в датасеті\r\n")
            .arg(fieldName),
        "DBGridEh", __LINE__);
  }
  const QString name = fieldName.toUpper();
  if (!exceptions_.contains(name))
    exceptions_.insert(name, TColumnKeyPickExceptions(this, column));
  bool accept = true;
  if (check && DataLinkActive() && ColumnField(column) && OnUpdateColumnFilterCheck)
    OnUpdateColumnFilterCheck(Column(column).fieldName, QVariant(keyValue), accept);
  if (!accept) {
    klarn::MessageDlg("Дані, що вводяться, є некоректними", klarn::mtError, {klarn::mbOK});
    throw ora::EAbort();
  }
  exceptions_.find(name)->Add(keyValue, pickText);
  GridColumn& c = Column(column);
  if (!c.keyList.contains(keyValue)) {
    // Keys and texts are pairs by place. Where the pick list fell short, the new pair goes
    // right after the last whole pair: the keys without a text stay without one (and are
    // never offered), rather than being given an empty text.
    const qsizetype at = qMin(c.keyList.size(), c.pickList.size());
    c.keyList.insert(at, keyValue);
    c.pickList.insert(at, pickText);
    model_->ColumnsChanged();
  }
}

void TDBGridComboEh::ExcludeExceptionFieldData(const QString& fieldName) {
  exceptions_.remove(fieldName.toUpper());
}

const TColumnKeyPickExceptions* TDBGridComboEh::Exceptions(const QString& fieldName) const {
  const auto it = exceptions_.constFind(fieldName.toUpper());
  return it == exceptions_.constEnd() ? nullptr : &it.value();
}

QList<QPair<QVariant, QString>> TDBGridComboEh::DropDownItems(int column) const {
  QList<QPair<QVariant, QString>> items;
  if (column < 0 || column >= ColumnCount()) return items;
  const GridColumn& c = Column(column);
  if (!c.keyList.isEmpty()) {
    const TColumnKeyPickExceptions* hidden = Exceptions(c.fieldName);
    const qsizetype count = qMin(c.keyList.size(), c.pickList.size());
    for (qsizetype i = 0; i < count; ++i) {
      if (hidden && hidden->Keys().contains(c.keyList[i])) continue;
      items.append({c.keyList[i], c.pickList[i]});
    }
    return items;
  }
  if (!c.pickList.isEmpty()) {
    for (const QString& text : c.pickList) items.append({text, text});
    return items;
  }
  const QVariantList choices = model_->data(model_->index(0, column), ora::ChoicesRole).toList();
  for (const QVariant& choice : choices) {
    const QVariantMap item = choice.toMap();
    items.append({item.value("key"), item.value("text").toString()});
  }
  return items;
}

bool TDBGridComboEh::CanShowComboBox(int column) const {
  if (!OnCanShowComboBox) return true;
  const TField* field = ColumnField(column);
  if (!field) return true;
  bool accept = true;
  OnCanShowComboBox(field->FieldName, DataLinkActive() ? field->Value() : QVariant(), accept);
  return accept;
}

bool TDBGridComboEh::AcceptsTypedKey(int column, QChar key) const {
  if (!OnKeyColumnFilter) return true;
  // A cell whose list may show takes its values from the list only.
  bool accept = !CanShowComboBox(column);
  if (accept) OnKeyColumnFilter(column, key, accept);
  return accept;
}

bool TDBGridComboEh::CanEditAcceptKey(QChar key, const QString& text, int cursor) const {
  const int column = SelectedIndex();
  const TField* field = ColumnField(column);
  if (!DataLinkActive() || !field || !Column(column).keyList.isEmpty() || !isNumeric(field))
    return true;
  const bool fraction = field->DataType == ora::FieldType::Float;
  // Backspace only takes away.
  if (key == QChar(8)) return true;
  // The program writes numbers with "."; a Ukrainian user types the decimal comma, which
  // the cell takes as the point (it used to drop it: "4,5" became 45).
  if (key == '-') return !text.contains('-') && cursor == 0;
  if (key == '.' || key == ',')
    return fraction && !text.contains('.') && !text.contains(',') && cursor > 0;
  if (key.isDigit() || key == '+') return true;
  return fraction && (key == 'e' || key == 'E');
}

// ---- texts for exports
// ---------------------------------------------------------------------------

QString TDBGridComboEh::CellText(int row, int column) const {
  if (column < 0 || column >= ColumnCount()) return QString();
  const QModelIndex index = model_->index(row, column);
  if (Column(column).checkBox) {
    const QVariant value = model_->data(index, ora::RawValueRole);
    return value.isNull() ? QString() : value.toString();
  }
  return model_->data(index, Qt::DisplayRole).toString();
}

QString TDBGridComboEh::ExportTitle(int column) const {
  QString title = ColumnTitleText(column);
  if (requiredMarked_.contains(column) && title.endsWith(QLatin1StringView(" *"))) title.chop(2);
  return title;
}

// ---- IMarkableGrid
// -------------------------------------------------------------------------------

int TDBGridComboEh::MarkableColumnCount() const { return ColumnCount(); }

forms::TColumnInfo TDBGridComboEh::MarkableColumn(int index) const {
  forms::TColumnInfo info;
  const TField* field = ColumnField(index);
  const GridColumn& c = Column(index);
  info.hasField = field != nullptr;
  info.fieldName = c.fieldName;
  info.fieldRequired = field && field->Required;
  // A grid that only shows its rows (they are changed through a dialog) asks nothing of the
  // user: no column of it is marked.
  info.readOnly = !editing_ || c.readOnly || (field && field->ReadOnly);
  info.hasPickButton = editing_ && (!c.keyList.isEmpty() || !c.pickList.isEmpty() ||
                       (field && (field->Kind == ora::FieldKind::Lookup ||
                                  field->DataType == ora::FieldType::Date ||
                                  field->DataType == ora::FieldType::DateTime)));
  return info;
}

QString TDBGridComboEh::ColumnTitle(int index) const { return ColumnTitleText(index); }

void TDBGridComboEh::SetColumnTitle(int index, const QString& title) {
  if (index < 0 || index >= ColumnCount()) return;
  if (title == ColumnTitleText(index) + " *" && !requiredMarked_.contains(index))
    requiredMarked_ << index;
  Column(index).title = title;
  model_->ColumnsChanged();
}

// ---- layout in the registry
// ----------------------------------------------------------------------

void TDBGridComboEh::WriteLayout(util::TRegistry& key) const {
  key.WriteString(DefaultLayoutValue(), QString("%1,%2").arg(RowHeight()).arg(showGrid() ? 1 : 0));
  const QList<int> marked = model_->SortMarkedColumns();
  for (int i = 0; i < ColumnCount(); ++i) {
    const GridColumn& c = Column(i);
    if (c.fieldName.isEmpty()) continue;
    const int width = isColumnHidden(i) || columnWidth(i) <= 0 ? qMax(0, c.width) : columnWidth(i);
    const QList<int> values{int(titleHeader_->visualIndex(i)),
                            width,
                            int(c.sortMarker),
                            isColumnHidden(i) ? 0 : 1,
                            int(marked.indexOf(i)) + 1,
                            DropDownRows,
                            DropDownWidth};
    QStringList texts;
    for (int v : values) texts << QString::number(v);
    key.WriteString(objectName() + "." + c.fieldName, texts.join(','));
  }
}

void TDBGridComboEh::ReadLayout(const util::TRegistry& key) {
  // Sizes come from the user's settings, which anybody may have edited: no row or column
  // larger than the screen (a row a million pixels high takes seconds to paint).
  const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
  const QSize largest = shownOn ? shownOn->availableSize() : QSize(4096, 4096);
  const QStringList head = key.ReadString(DefaultLayoutValue()).split(',');
  if (head.size() == 2) {
    if (const int height = head[0].toInt(); height > 0)
      SetRowHeight(qMin(height, largest.height()));
    setShowGrid(head[1].trimmed() != "0");
  }
  struct Placed {
    int visual;
    int column;
  };
  QList<Placed> placed;
  const QString prefix = objectName() + ".";
  for (const QString& name : key.GetValueNames()) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const int column = FindColumn(name.mid(prefix.size()));
    const QStringList parts = key.ReadString(name).split(',');
    if (column < 0 || parts.size() != 7) continue;
    bool ok = true;
    QList<int> v;
    for (const QString& part : parts) {
      bool partOk = false;
      v << part.trimmed().toInt(&partOk);
      ok = ok && partOk;
    }
    if (!ok) continue;
    if (v[1] > 0) Column(column).width = qMin(v[1], largest.width());
    Column(column).visible = v[3] != 0;
    if (v[5] > 0) DropDownRows = v[5];
    DropDownWidth = qBound(0, v[6], largest.width());
    placed.append({v[0], column});
  }
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.visual < b.visual; });
  layingOut_ = true;
  for (const Placed& p : std::as_const(placed)) {
    const int target = qBound(0, p.visual, titleHeader_->count() - 1);
    titleHeader_->moveSection(titleHeader_->visualIndex(p.column), target);
  }
  layingOut_ = false;
  keepViewOrder();
  applyColumnSettings();
}

void TDBGridComboEh::keepViewOrder() {
  viewOrder_.clear();
  for (int column : ColumnsInViewOrder()) viewOrder_ << Column(column).fieldName;
}

} // namespace grids
