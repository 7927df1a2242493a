// TDBGridComboEh: the grid of nearly every window. A QTableView over ora::TDataSetModel (the
// column set-up lives in the model, which the grid draws) with what the program's users know
// from their grids:
//
//  - the view's current row is the dataset's current record; leaving an edited row posts it,
//    Esc cancels the edit, leaving the grid drops an untouched new record;
//  - titles over several lines (TitleLines), written vertically on request; multi-level
//    titles ("Кількість годин|1|н": neighbouring columns with the same upper parts share one
//    band over them) with UseMultiTitle; clicking a title
//    sets its sort marker (Ctrl+click adds it to the others) and emits SortMarkingChanged,
//    which the window turns into the dataset's order;
//  - footer rows under the rows (sums, counts, texts; each column has a cell of its own in
//    every row, with its alignment and text colour);
//  - a filter row under the titles: rows whose shown texts do not contain what is typed
//    above their columns are hidden;
//  - key and pick columns: the data holds keys, the grid shows the pick text at the same
//    index and offers the pick texts in a drop-down; "exception" keys (old or withdrawn
//    values) are shown but never offered;
//  - check-box columns toggled by a click or Space;
//  - several selected rows, given back in the order of the records;
//  - events deciding per row whether a drop-down may show and which typed characters count,
//    and input rules for numbers ("-" only first and once, "." only once and not first).
//
// Large results stay responsive: the model grows piece by piece while the rows arrive, the
// grid never measures all rows, and work per piece is only for the new rows.
//
//   auto* grid = new grids::TDBGridComboEh(this);
//   grid->setObjectName("dbgMain");                  // the grid commander keeps it by name
//   grid->SetDataSet(odsMain);
//   grid->SetColumns({grids::TColumn("SURNAME").Title("Прізвище").Width(160),
//                     grids::TColumn("SEX_ID").Title("Стать").Keys({"1", "2"},
//                                                                  {"чоловіча", "жіноча"}),
//                     grids::TColumn("IS_ACTIVE").Title("Діє").CheckBox(),
//                     grids::TColumn("SCORE").Title("Бал").Footer(ora::FooterKind::Sum)});
#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>

#include "DataSetModel.h"
#include "OracleDataSet.h"
#include "TPOK.h"

class QMenu;

namespace util {
class TRegistry;
} // namespace util

namespace grids {

class TDBGridComboEh;
class TGridTitleHeader;
class TGridIndicator;
class TGridFooter;
class TGridFilterRow;
class TDBGridCellDelegate;

// A column declared in one expression: TColumn("SURNAME").Title("Прізвище").Width(160).
class TColumn : public ora::GridColumn {
 public:
  explicit TColumn(const QString& field) { fieldName = field; }
  TColumn& Title(const QString& text) {
    title = text;
    return *this;
  }
  TColumn& Width(int pixels) {
    width = pixels;
    return *this;
  }
  TColumn& Hidden() {
    visible = false;
    return *this;
  }
  TColumn& ReadOnly() {
    readOnly = true;
    return *this;
  }
  TColumn& VerticalTitle() {
    verticalTitle = true;
    return *this;
  }
  TColumn& TitleAlignment(Qt::Alignment alignment) {
    titleAlignment = alignment;
    return *this;
  }
  // Ticked for "1", cleared writes "0" (or the keys given).
  TColumn& CheckBox(const QString& checked = QStringLiteral("1"),
                    const QString& unchecked = QStringLiteral("0")) {
    checkBox = true;
    checkedKey = checked;
    uncheckedKey = unchecked;
    return *this;
  }
  // The data holds keys[i], the grid shows picks[i].
  TColumn& Keys(const QStringList& keys, const QStringList& picks) {
    keyList = keys;
    pickList = picks;
    return *this;
  }
  // Texts offered and stored as they are.
  TColumn& Picks(const QStringList& picks) {
    pickList = picks;
    return *this;
  }
  // StaticText takes its text, Sum, Average and FieldValue another field when given.
  TColumn& Footer(ora::FooterKind kind, const QString& textOrField = {}) {
    footer = kind;
    (kind == ora::FooterKind::StaticText ? footerText : footerField) = textOrField;
    return *this;
  }
  // A footer row after the first (row 1 is the second row).
  TColumn& FooterRow(int row, ora::FooterKind kind, const QString& textOrField = {}) {
    ora::GridFooter cell = FooterCell(row);
    cell.kind = kind;
    (kind == ora::FooterKind::StaticText ? cell.text : cell.field) = textOrField;
    SetFooterCell(row, cell);
    return *this;
  }
  TColumn& Marker(ora::SortMarker marker) {
    sortMarker = marker;
    return *this;
  }
};

// The extra key/text pairs of one field: shown in its column, never offered in its drop-down.
// Each list holds a value once; a key and a text are refused separately, so the two lists can
// fall out of step when two keys share one text.
class TColumnKeyPickExceptions {
 public:
  // Raises when the column does not exist or has no field name.
  TColumnKeyPickExceptions(const TDBGridComboEh* grid, int column);

  int Column() const { return column_; }
  const QStringList& Keys() const { return keys_; }
  const QStringList& PickTexts() const { return pickTexts_; }
  void Add(const QString& key, const QString& pickText);

 private:
  int column_;
  QStringList keys_;
  QStringList pickTexts_;
};

// What a cell looks like; the cell-parameters handler may change the font and the background.
struct TCellParams {
  int row = -1;    // model row (the record's index)
  int column = -1; // model column
  bool selected = false;
  QFont font;
  QColor background; // invalid: the grid's own
};

class TDBGridComboEh : public QTableView, public forms::IMarkableGrid {
  Q_OBJECT

 public:
  explicit TDBGridComboEh(QWidget* parent = nullptr);
  ~TDBGridComboEh() override;

  // ---- data ---------------------------------------------------------------------------------
  // Shows the dataset through a model the grid owns (null: nothing).
  void SetDataSet(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* DataSet() const;
  ora::TDataSetModel* Model() const { return model_; }
  // The dataset exists and is open.
  bool DataLinkActive() const;

  // ---- columns ------------------------------------------------------------------------------
  // Fixes the columns (otherwise one per visible field, made at each open).
  void SetColumns(const QList<ora::GridColumn>& columns);
  int ColumnCount() const;
  // Change columns through Column(i), then ColumnsChanged() (titles, widths, visibility,
  // lists and footers are taken over).
  ora::GridColumn& Column(int index);
  const ora::GridColumn& Column(int index) const;
  void ColumnsChanged();
  // The first column from start on whose field is fieldName (any case); -1 when none.
  int FindColumn(const QString& fieldName, int start = 0) const;
  ora::TField* ColumnField(int column) const;
  QString ColumnTitleText(int column) const; // as shown in the title
  bool ColumnVisible(int column) const;
  void SetColumnVisible(int column, bool visible);
  // Model columns in the order shown (moved columns keep their model index).
  QList<int> ColumnsInViewOrder() const;
  QList<int> VisibleColumns() const;
  // The current column (model index); -1 when there is none.
  int SelectedIndex() const;
  void SetSelectedIndex(int column);

  // ---- look and behaviour -------------------------------------------------------------------
  int TitleLines() const { return titleLines_; }
  // The least width of a shown column: the longest word of its title fits.
  int MinimumColumnWidth(int column) const;
  void SetTitleLines(int lines);
  // Titles written "upper|middle|lower" are drawn in levels: neighbouring columns (as shown)
  // whose upper parts are the same share one band over them.
  bool UseMultiTitle() const { return multiTitle_; }
  void SetUseMultiTitle(bool use);
  // Where the title header draws a column's title part at `level` (0 the uppermost): a band
  // spans the neighbours sharing it; the last part takes the levels below it. An empty
  // rectangle when the column is hidden or has no such level.
  QRect TitleCellRect(int column, int level) const;
  int FooterRowCount() const;
  void SetFooterRowCount(int rows);
  QColor FooterColor() const { return footerColor_; }
  void SetFooterColor(const QColor& color);
  // The font of the footer rows (the grid's own until set).
  QFont FooterFont() const;
  void SetFooterFont(const QFont& font);
  // A column's footer cell in footer row `row` (from 0); setting it repaints the footer.
  ora::GridFooter FooterCell(int column, int row) const;
  void SetFooterCell(int column, int row, const ora::GridFooter& cell);
  // A static text in a footer cell (keeps the cell's alignment and colour).
  void SetFooterText(int column, int row, const QString& text);
  // The text colour of a footer cell (invalid: the window's text colour).
  void SetFooterTextColor(int column, int row, const QColor& color);
  // The text of a footer cell as painted.
  QString FooterText(int column, int row = 0) const;
  // The first columns as shown stay in place while the others scroll sideways under them.
  int FrozenCols() const { return frozenCols_; }
  void SetFrozenCols(int columns);
  // The model column is one of the frozen ones (the first FrozenCols columns as shown).
  bool IsFrozenColumn(int column) const;
  // The width the frozen columns take at the left of the rows.
  int FrozenWidth() const;
  // Widths follow the window's width in their proportions.
  bool AutoFitColWidths() const { return autoFit_; }
  void SetAutoFitColWidths(bool fit);
  // A grid whose cells have a size of their own (the timetable's lesson cells) keeps its
  // column widths when it first shows rows, instead of widening them to their values.
  void SetWidenColumnsToContents(bool widen) { widenToContents_ = widen; }
  bool FilterVisible() const;
  void SetFilterVisible(bool visible);
  // The filter text over a column ("" when none); setting it filters at once.
  QString FilterText(int column) const;
  void SetFilterText(int column, const QString& text);
  void ClearFilter();
  bool RowFilteredOut(int row) const;
  // Some column's filter text hides rows.
  bool IsFiltered() const { return !filters_.isEmpty(); }
  // Cells may be edited (the dataset and the column have the last word).
  bool Editing() const { return editing_; }
  void SetEditing(bool editing);
  // The user may add rows (Tab past the last cell, Insert, Down past the last row).
  bool AllowInsert = true;
  bool AllowAppend = true;
  // The height of the rows in pixels.
  int RowHeight() const;
  void SetRowHeight(int height);
  // A cell whose text does not fit shows it whole as a hint under the mouse.
  bool CellHints = false;
  // Drop-down list rows and width (0: as wide as the cell) of every list column.
  int DropDownRows = 7;
  int DropDownWidth = 0;

  // ---- selection of rows ----------------------------------------------------------------------
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multiSelect);
  // The bookmarks of the selected rows, in the order of the records.
  QList<ora::TOracleDataSet::Bookmark> SelectedRows() const;
  QList<int> SelectedRowNumbers() const; // model rows, ascending
  int SelectedRowCount() const;
  bool IsRowSelected(int row) const;
  void SelectRow(int row, bool select = true);
  void SelectCurrentRow();
  // Every row the filter shows.
  void SelectAllRows();
  void ClearRowSelection();
  // Runs method on each selected row in the order of the records (the current row, then
  // selected, when none is), with the dataset's controls disabled, and returns to the record
  // it was on.
  void DoForSelection(const std::function<void()>& method);

  // ---- sort markers ---------------------------------------------------------------------------
  // Sets the marker of a column; without `add` the other markers go. Emits SortMarkingChanged.
  void SetSortMarking(int column, ora::SortMarker marker, bool add);
  // Puts back the markers as they were before the last SetSortMarking (the window refused the
  // new order).
  void RestoreSortMarking();

  // ---- the cell editor ------------------------------------------------------------------------
  // Hands a value still being typed in a cell to the dataset (which is then in edit state) and
  // closes the editor; false when no cell was being edited. A window calls it before it asks
  // about unsaved changes or saves them, so the typed value counts as one.
  bool CommitEditor();

  // ---- menus and events -----------------------------------------------------------------------
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* menu);

  // Called for every cell drawn; handlers chain to the one they replaced.
  using CellParamsHandler = std::function<void(TDBGridComboEh* grid, TCellParams& params)>;
  CellParamsHandler OnGetCellParams;
  // A double click on a row (also Ctrl+Enter in the windows' grids).
  std::function<void(TDBGridComboEh* grid)> OnDblClick;

  // May the drop-down of a cell show? accept starts true.
  using FieldValueCheck =
      std::function<void(const QString& fieldName, const QVariant& value, bool& accept)>;
  FieldValueCheck OnCanShowComboBox;
  // May an exception value be added for a field of an open dataset? accept starts true.
  FieldValueCheck OnUpdateColumnFilterCheck;
  // A list is about to show / was closed (by a choice, Esc or a click elsewhere). Setting
  // isDate in OnDropDown makes the list a calendar; in OnCloseUp it leaves the list's choice
  // untaken.
  using ComboDownUp = std::function<void(int column, bool& isDate)>;
  ComboDownUp OnDropDown;
  ComboDownUp OnCloseUp;
  // May a typed character (Backspace too, as QChar(8)) go into the cell?
  std::function<void(int column, QChar key, bool& accept)> OnKeyColumnFilter;
  // A value entered in a cell, before it goes into the field: text is what the editor shows
  // (the typed text, or the chosen text of a list), value what the grid would store (the text,
  // or the chosen key). The handler may change value, or write the record itself and set
  // handled (the grid then stores nothing). Raising stops the entry: the error is shown.
  using UpdateDataHandler = std::function<void(TDBGridComboEh* grid, int column,
                                               const QString& text, QVariant& value,
                                               bool& handled)>;
  UpdateDataHandler OnUpdateData;

  // ---- key and pick columns -----------------------------------------------------------------
  // Registers a key/text pair of a field as an exception (shown, never offered): the column is
  // the first one from startColumn on whose field is fieldName. With check, on an open
  // dataset, OnUpdateColumnFilterCheck may refuse the key ("Дані, що вводяться, є
  // некоректними", then a silent abort). A missing column is a programming error.
  void IncludeExceptionFieldData(const QString& fieldName, const QString& keyValue,
                                 const QString& pickText, int startColumn = 0, bool check = true);
  // Forgets the field's exceptions (the column's lists keep the pairs).
  void ExcludeExceptionFieldData(const QString& fieldName);
  const TColumnKeyPickExceptions* Exceptions(const QString& fieldName) const;
  // The (key, text) pairs a column's drop-down offers: its key/pick pairs (as many as the
  // shorter list has) without the exceptions, or the lookup field's choices.
  QList<QPair<QVariant, QString>> DropDownItems(int column) const;
  // Whether the drop-down of a column may show for the current record.
  bool CanShowComboBox(int column) const;
  // Input rules of a number typed into the editor of the current column: text is the editor's
  // text, cursor the caret position.
  bool CanEditAcceptKey(QChar key, const QString& text, int cursor) const;
  // The typed-character gate of the current column (OnKeyColumnFilter).
  bool AcceptsTypedKey(int column, QChar key) const;

  // ---- layout in the registry -----------------------------------------------------------------
  // Writes the layout into the open key: "(Default)" = "row height,row lines" and, for every
  // column with a field, "<grid name>.<field>" = "index,width,marker,visible,sort index,
  // drop-down rows,drop-down width".
  void WriteLayout(util::TRegistry& key) const;
  // Reads it back (order, widths, visibility, row height, drop-down sizes; no sort markers).
  void ReadLayout(const util::TRegistry& key);
  static QString DefaultLayoutValue() { return QStringLiteral("(Default)"); }

  // Posts a pending edit of the dataset; false when that failed (the error was shown).
  bool PostEdit();
  // The text of a cell as exported: what the grid shows; check boxes their value.
  QString CellText(int row, int column) const;
  // The title of a column for exports: as shown, without the required mark.
  QString ExportTitle(int column) const;

  // IMarkableGrid
  int MarkableColumnCount() const override;
  forms::TColumnInfo MarkableColumn(int index) const override;
  QString ColumnTitle(int index) const override;
  void SetColumnTitle(int index, const QString& title) override;

 signals:
  // The user changed the sort markers (title click).
  void SortMarkingChanged();
  // The selected rows changed; SelectionCleared when none is left.
  void RowSelect();
  void SelectionCleared();
  void ColumnMoved(int fromIndex, int toIndex);
  void ColVisibleChanged(int column);
  // A filter text of the filter row was set or cleared.
  void FilterChanged();
  void DataSetChanged(ora::TOracleDataSet* dataSet);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 public:
  // A row the footer covers is scrolled up above it; a column under the frozen ones is
  // scrolled out from under them.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  // Frozen columns are where they stand unscrolled.
  QModelIndex indexAt(const QPoint& point) const override;
  QRect visualRect(const QModelIndex& index) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintGridLines(const QRegion& region);

 protected:

 private:
  friend class TDBGridCellDelegate;
  friend class TGridFooter;
  friend class TGridFilterRow;
  void modelWasReset();
  void rowsArrived(int first, int last);
  void followDataSet(int row);
  void followCurrentRecord();
  void applyColumnSettings();
  void titleClicked(int column);
  // Whether the columns were fitted to the window (autoFit on, columns shown, a width known).
  bool fitColumns();
  // Widens the columns narrower than what they show; see widenToContents.
  void widenToContents();
  int contentWidth(int column) const;
  void refilter(int first, int last);
  void placeBands();
  // A list closed to be read again keeps the scroll bars it shows until its rows are back.
  void holdScrollBars();
  void releaseScrollBars();
  void keepViewOrder();
  // A value the model refused, told as the program tells every refused value.
  void reportRefusedValue();

  ora::TDataSetModel* model_ = nullptr;
  TGridTitleHeader* titleHeader_;
  TGridIndicator* indicator_;
  TGridFooter* footer_;
  TGridFilterRow* filterRow_;
  TDBGridCellDelegate* delegate_;
  QPointer<QMenu> popupMenu_;
  QHash<QString, TColumnKeyPickExceptions> exceptions_; // by upper-case field name
  QHash<int, QString> filters_;                         // model column -> text
  QList<int> requiredMarked_;
  QStringList viewOrder_; // field names in the order shown, once the user moved one
  QList<QPair<int, ora::SortMarker>> markersBefore_;
  // What a column's title, shown values and footer need, once the data was first shown
  // (by field name): auto-fitted widths never go below it.
  QHash<QString, int> contentWidths_;
  bool contentsMeasured_ = false;
  bool widenToContents_ = true;
  bool widenQueued_ = false;
  int titleLines_ = 1;
  int frozenCols_ = 0;
  QColor footerColor_;
  QFont footerFont_;
  bool footerFontSet_ = false;
  bool multiTitle_ = false;
  // The titles' font and its key as last measured by MinimumColumnWidth.
  mutable QFont titleFont_;
  mutable QString titleFontKey_;
  bool autoFit_ = false;
  bool editing_ = true;
  bool multiSelect_ = false;
  bool syncing_ = false;
  bool layingOut_ = false;
  bool tabbing_ = false;
  bool holdingBars_ = false;
};

// The grid that holds a widget (the widget itself or one of its parents), or null.
TDBGridComboEh* GridOf(QObject* object);

} // namespace grids
