// The parts a TDBGridComboEh is drawn with: its titles, the record indicator, the footer row,
// the filter row, the cell painter and the in-place editors. Only the grid uses them.
#pragma once

#include <functional>

#include <QComboBox>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include "DataSetModel.h"
#include "uPlainLines.h"

namespace grids {

// The program's own item styles (util::PlainItemStyle, uPlainLines.h).
using util::PlainItemStyle;

class TDBGridComboEh;

// A header of the grid: draws the empty face of a section, the grid draws what goes on it.
class TGridHeader : public QHeaderView {
  Q_OBJECT
 public:
  TGridHeader(Qt::Orientation orientation, TDBGridComboEh* grid);

 protected:
  void drawBlankSection(QPainter* painter, const QRect& rect, int logical) const;
  // Draws a section that looks the same wherever it stands (`look`, the section's size and the
  // header's font and colours say all) through a kept picture: the blank section and `draw`
  // are painted at (0, 0) into the picture once. False where the painter's target does not
  // allow copying (nothing drawn).
  bool drawKeptSection(QPainter* painter, const QRect& rect, int logical, const QString& look,
                       const std::function<void(QPainter*, const QRect&)>& draw) const;
  TDBGridComboEh* grid_;
};

// Column titles over TitleLines lines, written vertically on request, with the sort marker and
// its place among the marked columns.
class TGridTitleHeader : public TGridHeader {
  Q_OBJECT
 public:
  explicit TGridTitleHeader(TDBGridComboEh* grid);
  QSize sizeHint() const override;
  // The keys held when the last title was clicked (Ctrl adds a sort marker).
  Qt::KeyboardModifiers ClickModifiers() const { return clickModifiers_; }
  // The parts of a title in levels ("a|b|c"; one part without multi-level titles).
  QStringList TitleParts(int logical) const;
  // The number of levels of the shown titles and the height of one upper level.
  int TitleDepth() const;
  int BandHeight() const;
  // See TDBGridComboEh::TitleCellRect (in the header's viewport).
  QRect TitleCellRect(int logical, int level) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The height the lowest part of a title needs (its own text, vertical or not).
  int leafHeight(int logical, const QString& text) const;
  // The lowest part of a title in its place, on the section's background drawn before.
  void drawTitle(QPainter* painter, const QRect& title, const QString& text,
                 Qt::Alignment alignment, int markerSpace, bool vertical) const;
  void drawSortMarker(QPainter* painter, const QRect& title, int logical,
                      ora::SortMarker marker) const;
  Qt::KeyboardModifiers clickModifiers_;
};

// The narrow column at the left: the current record ("▶"), a record being edited ("I") or
// inserted ("*").
class TGridIndicator : public TGridHeader {
  Q_OBJECT
 public:
  explicit TGridIndicator(TDBGridComboEh* grid);
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The footer row under the rows, its cells under the columns.
class TGridFooter : public QWidget {
  Q_OBJECT
 public:
  explicit TGridFooter(TDBGridComboEh* grid);
  // The text of the footer cell of a model column in footer row `row`, as painted.
  QString CellText(int column, int row = 0) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TDBGridComboEh* grid_;
};

// One edit over every visible column: what is typed filters the rows.
class TGridFilterRow : public QWidget {
  Q_OBJECT
 public:
  explicit TGridFilterRow(TDBGridComboEh* grid);
  // Puts the edits under their columns and shows the texts of the grid's filters.
  void Place();
  QLineEdit* EditOf(int column) const;

 private:
  TDBGridComboEh* grid_;
  QList<QPointer<QLineEdit>> edits_; // by model column
};

// The drop-down editor of key, pick and lookup columns: the list shows the texts, the value is
// the key at the chosen place.
class TDBGridInplaceEdit2 : public QComboBox {
  Q_OBJECT
 public:
  TDBGridInplaceEdit2(TDBGridComboEh* grid, int column, QWidget* parent);
  TDBGridComboEh* GetGrid() const { return grid_; }
  // The column being edited; -1 when the grid has no such column any more.
  int GetColumn() const;
  void showPopup() override;
  // The list closes, by a choice or without one (Esc, a click elsewhere): the grid's
  // OnCloseUp hears of it either way.
  void hidePopup() override;
  // The OnCloseUp handler of the last close asked for a date: the list's choice is not taken.
  bool ChoiceIgnored() const { return choiceIgnored_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeUp();

  TDBGridComboEh* grid_;
  int column_;
  bool listShown_ = false;
  bool choiceIgnored_ = false;
};

// Draws the cells (the cell-parameters handler decides the background; check boxes centred)
// and makes the editors: a list for key, pick and lookup columns, a calendar for dates, a line
// with the number rules for numbers, a plain line otherwise.
class TDBGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TDBGridCellDelegate(TDBGridComboEh* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  bool toggleCheckBox(QAbstractItemModel* model, const QModelIndex& index) const;
  TDBGridComboEh* grid_;
};

} // namespace grids
