#include "cF1Book.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "uXlsxRead.h"
#include "uXlsxWrite.h"

namespace reports {

namespace {

// Paints the borders of a cell's format over what the ordinary delegate draws.
class BorderDelegate : public QStyledItemDelegate {
 public:
  BorderDelegate(TF1BookModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    const Cell* c = model_->book().sheet(model_->sheet()).cell(index.row() + 1, index.column() + 1);
    if (!c) return;
    const CellStyle& s = c->style;
    const QRect r = option.rect;
    auto line = [&](BorderStyle b, QPoint a, QPoint z) {
      if (b == BorderStyle::None) return;
      p->setPen(QPen(Qt::black, b == BorderStyle::Thin ? 1 : 2));
      p->drawLine(a, z);
    };
    p->save();
    line(s.left, r.topLeft(), r.bottomLeft());
    line(s.right, r.topRight(), r.bottomRight());
    line(s.top, r.topLeft(), r.topRight());
    line(s.bottom, r.bottomLeft(), r.bottomRight());
    p->restore();
  }

 private:
  TF1BookModel* model_;
};

} // namespace

// ---- model ----

TF1BookModel::TF1BookModel(QObject* parent) : QAbstractTableModel(parent) {
  book_.addSheet(QStringLiteral("Аркуш1"));
}

void TF1BookModel::setSheet(int sheet) {
  beginResetModel();
  sheet_ = std::clamp(sheet, 0, std::max(0, book_.sheetCount() - 1));
  endResetModel();
}

void TF1BookModel::reset() {
  beginResetModel();
  if (book_.sheetCount() == 0) book_.addSheet(QStringLiteral("Аркуш1"));
  sheet_ = std::clamp(sheet_, 0, book_.sheetCount() - 1);
  endResetModel();
}

void TF1BookModel::cellsChanged() {
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TF1BookModel::isEditable(int row, int col) const {
  if (readOnly) return false;
  const Worksheet& ws = book_.sheet(sheet_);
  if (!ws.isProtected()) {
    const Cell* c = ws.cell(row, col);
    return !c || c->formula.isEmpty();
  }
  const Cell* c = ws.cell(row, col);
  return c ? !c->style.locked : false;
}

int TF1BookModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, book_.sheet(sheet_).rowCount());
}

int TF1BookModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, book_.sheet(sheet_).colCount());
}

QVariant TF1BookModel::data(const QModelIndex& index, int role) const {
  const int row = index.row() + 1, col = index.column() + 1;
  const Cell* c = book_.sheet(sheet_).cell(row, col);
  switch (role) {
    case Qt::DisplayRole: return c ? formatValue(c->value, c->style.numberFormat) : QString();
    case Qt::EditRole: return book_.inputText(sheet_, row, col);
    case Qt::BackgroundRole:
      if (c && c->style.filled) return QColor::fromRgb(c->style.fillColor);
      return {};
    case Qt::ForegroundRole:
      if (c && (c->style.fontColor & 0xffffff)) return QColor::fromRgb(c->style.fontColor);
      return {};
    case Qt::FontRole: {
      if (!c || (c->style.fontName.isEmpty() && c->style.fontSize <= 0 && !c->style.bold && !c->style.italic))
        return {};
      QFont f = QApplication::font();
      if (!c->style.fontName.isEmpty()) f.setFamily(c->style.fontName);
      if (c->style.fontSize > 0) f.setPointSizeF(c->style.fontSize);
      f.setBold(c->style.bold);
      f.setItalic(c->style.italic);
      return f;
    }
    case Qt::TextAlignmentRole: {
      if (!c) return {};
      Qt::Alignment v = Qt::AlignVCenter;
      switch (c->style.align) {
        case HAlign::Left: return QVariant::fromValue(v | Qt::AlignLeft);
        case HAlign::Center: return QVariant::fromValue(v | Qt::AlignHCenter);
        case HAlign::Right: return QVariant::fromValue(v | Qt::AlignRight);
        case HAlign::General:
          return QVariant::fromValue(v | (c->value.kind == CellValue::Number ? Qt::AlignRight : Qt::AlignLeft));
      }
      return {};
    }
    default: return {};
  }
}

bool TF1BookModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const int row = index.row() + 1, col = index.column() + 1;
  if (!isEditable(row, col)) return false;
  QString text = value.toString();
  if (text == book_.inputText(sheet_, row, col)) return false;  // an edit left unchanged
  bool cancel = false;
  if (endEdit) endEdit(row, col, text, cancel);
  if (cancel) return false;
  book_.setCellInput(sheet_, row, col, text);
  cellsChanged();
  emit Edited(row, col);
  return true;
}

Qt::ItemFlags TF1BookModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (isEditable(index.row() + 1, index.column() + 1)) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TF1BookModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  return orientation == Qt::Horizontal ? columnLetters(section + 1) : QString::number(section + 1);
}

// ---- view ----

TF1Book::TF1Book(QWidget* parent) : QTableView(parent), model_(new TF1BookModel(this)) {
  setModel(model_);
  setItemDelegate(new BorderDelegate(model_, this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  model_->endEdit = [this](int, int, QString& text, bool& cancel) {
    if (OnEndEdit) OnEndEdit(text, cancel);
  };
  connect(model_, &TF1BookModel::Edited, this, [this](int row, int col) {
    Modified = true;
    emit CellEdited(row, col);
  });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { emit DblClick(i.row() + 1, i.column() + 1); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit SelChange(); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit SelChange(); });
  applyLayout();
}

bool TF1Book::ReadXlsx(const QString& fileName, QString* error) {
  Workbook read;
  if (!ReadXlsxFile(fileName, read, error)) return false;
  model_->book() = std::move(read);
  BookChanged();
  return true;
}

bool TF1Book::ReadXlsxData(const QByteArray& data, QString* error) {
  Workbook read;
  if (!reports::ReadXlsxData(data, read, error)) return false;
  model_->book() = std::move(read);
  BookChanged();
  return true;
}

bool TF1Book::WriteXlsx(const QString& fileName, QString* error) const {
  return WriteXlsxFile(model_->book(), fileName, error);
}

void TF1Book::BookChanged() {
  model_->reset();
  applyLayout();
}

void TF1Book::applyLayout() {
  clearSpans();
  const Worksheet& ws = model_->book().sheet(model_->sheet());
  const QFontMetrics fm(font());
  const int charWidth = std::max(1, fm.horizontalAdvance(u'0'));
  for (int c = 1; c <= model_->columnCount(); ++c) {
    const double w = ws.columnWidth(c);
    setColumnWidth(c - 1, int((w > 0 ? w : 8.43) * charWidth + 5));
    setColumnHidden(c - 1, ws.isColumnHidden(c));
  }
  for (int r = 1; r <= model_->rowCount(); ++r) {
    const double h = ws.rowHeight(r);
    if (h > 0) setRowHeight(r - 1, int(h * logicalDpiY() / 72.0));
    setRowHidden(r - 1, ws.isRowHidden(r));
  }
  for (const CellRange& m : ws.merges())
    if (m.row2 <= model_->rowCount() && m.col2 <= model_->columnCount())
      setSpan(m.row1 - 1, m.col1 - 1, m.row2 - m.row1 + 1, m.col2 - m.col1 + 1);
}

QString TF1Book::CellText(int row, int col) const {
  return model_->book().displayText(model_->sheet(), row, col);
}

QString TF1Book::CellInput(int row, int col) const {
  return model_->book().inputText(model_->sheet(), row, col);
}

CellValue TF1Book::CellValueAt(int row, int col) const {
  const Cell* c = model_->book().sheet(model_->sheet()).cell(row, col);
  return c ? c->value : CellValue{};
}

QString TF1Book::NumberFormat(int row, int col) const {
  const Cell* c = model_->book().sheet(model_->sheet()).cell(row, col);
  return c ? c->style.numberFormat : QString();
}

void TF1Book::SetCellInput(int row, int col, const QString& input) {
  const int rows = model_->rowCount(), cols = model_->columnCount();
  model_->book().setCellInput(model_->sheet(), row, col, input);
  if (row > rows || col > cols) BookChanged(); else model_->cellsChanged();
}

void TF1Book::SetCellValue(int row, int col, const CellValue& value) {
  const int rows = model_->rowCount(), cols = model_->columnCount();
  model_->book().setValue(model_->sheet(), row, col, value);
  if (row > rows || col > cols) BookChanged(); else model_->cellsChanged();
}

void TF1Book::SetCellFill(int row, int col, QRgb color) {
  Cell& c = model_->book().sheet(model_->sheet()).cellRef(row, col);
  c.style.filled = true;
  c.style.fillColor = color | 0xff000000u;
  const QModelIndex i = model_->index(row - 1, col - 1);
  emit model_->dataChanged(i, i);
}

void TF1Book::SetCellLocked(int row, int col, bool locked) {
  Cell& c = model_->book().sheet(model_->sheet()).cellRef(row, col);
  // A formula cell stays locked: the user never types over a computed total.
  c.style.locked = locked || !c.formula.isEmpty();
}

bool TF1Book::IsCellLocked(int row, int col) const {
  const Cell* c = model_->book().sheet(model_->sheet()).cell(row, col);
  return c ? c->style.locked : true;
}

bool TF1Book::IsCellHidden(int row, int col) const {
  const Worksheet& ws = model_->book().sheet(model_->sheet());
  return ws.isRowHidden(row) || ws.isColumnHidden(col);
}

void TF1Book::SetRowHidden(int row, bool hidden) {
  model_->book().sheet(model_->sheet()).setRowHidden(row, hidden);
  QTableView::setRowHidden(row - 1, hidden);
}

void TF1Book::SetColumnHidden(int col, bool hidden) {
  model_->book().sheet(model_->sheet()).setColumnHidden(col, hidden);
  QTableView::setColumnHidden(col - 1, hidden);
}

void TF1Book::SetProtected(bool on) { model_->book().sheet(model_->sheet()).setProtected(on); }

void TF1Book::SetSelection(int row, int col) {
  const QModelIndex i = model_->index(row - 1, col - 1);
  if (!i.isValid()) return;
  selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

int TF1Book::SelStartRow() const {
  const auto r = selectionModel()->selection();
  return r.isEmpty() ? currentIndex().row() + 1 : r.first().top() + 1;
}

int TF1Book::SelStartCol() const {
  const auto r = selectionModel()->selection();
  return r.isEmpty() ? currentIndex().column() + 1 : r.first().left() + 1;
}

int TF1Book::SelEndRow() const {
  const auto r = selectionModel()->selection();
  return r.isEmpty() ? currentIndex().row() + 1 : r.first().bottom() + 1;
}

int TF1Book::SelEndCol() const {
  const auto r = selectionModel()->selection();
  return r.isEmpty() ? currentIndex().column() + 1 : r.first().right() + 1;
}

void TF1Book::SetReadOnly(bool on) {
  model_->readOnly = on;
  model_->cellsChanged();
}

void TF1Book::EndEdit() {
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) editor = focusWidget() != this ? focusWidget() : nullptr;
  if (editor && state() == QAbstractItemView::EditingState) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void TF1Book::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
      state() != QAbstractItemView::EditingState) {
    // Clears the editable cells of the selection; locked ones keep their values.
    bool cleared = false;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
      const int row = i.row() + 1, col = i.column() + 1;
      if (!model_->isEditable(row, col) || model_->book().inputText(model_->sheet(), row, col).isEmpty())
        continue;
      Cell& c = model_->book().sheet(model_->sheet()).cellRef(row, col);
      c.value = {};
      c.formula.clear();
      cleared = true;
    }
    if (cleared) {
      model_->book().recalculate();
      model_->cellsChanged();
    }
    if (event->key() == Qt::Key_Backspace) emit KeyPress(QChar(8));
    event->accept();
    return;
  }
  if (!event->text().isEmpty()) emit KeyPress(event->text().at(0));
  QTableView::keyPressEvent(event);
}

void TF1Book::keyReleaseEvent(QKeyEvent* event) {
  int key = event->key();
  if (key == Qt::Key_Backspace) key = 8;
  else if (key == Qt::Key_Delete) key = 46;
  emit KeyUp(key);
  QTableView::keyReleaseEvent(event);
}

} // namespace reports
