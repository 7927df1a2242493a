// The key-pick grid driven as a user drives it, over the real server: sorting by titles,
// choosing keys from pick lists, ticking check boxes, footer sums, the filter row, rows chosen
// with Ctrl, the input rules of numbers (pasted text too), emptied dates, the gates of the
// drop-downs, and a long list that shows its first rows while the rest arrive.
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>

#include "DBGridEh.h"
#include "GridFixture.h"
#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "Klarn.h"
#include "libDOA.h"
#include "uDB.h"

using namespace ora;
using grids::TDBGridComboEh;
using namespace tavn::test;

namespace {

// A grid over the pupils in a window beside another control, shown, with the window's
// reaction to a new sort order.
struct PupilGrid {
  std::unique_ptr<TOracleSession> session = gridSession();
  std::unique_ptr<TOracleDataSetEx> ds = pupilsDataSet(session.get());
  QWidget window;
  TDBGridComboEh& grid = *new TDBGridComboEh(&window);
  QLineEdit& other = *new QLineEdit(&window);

  PupilGrid() {
    window.resize(720, 360);
    grid.setGeometry(0, 0, 700, 300);
    other.setGeometry(0, 320, 200, 24);
    grid.setObjectName("dbgMain");
    grid.SetDataSet(ds.get());
    grid.SetColumns(pupilColumns());
    QObject::connect(&grid, &TDBGridComboEh::SortMarkingChanged, &grid,
                     [this] { ApplyGridSortOrder(grid.Model()); });
    ds->Open();
    showActive(window);
    grid.setFocus();
  }
  QString shown(int row, int column) const {
    return grid.model()->data(grid.model()->index(row, column)).toString();
  }
  QString orderBy() const {
    const QVariant v = ds->GetVariable("order_by");
    return v.isNull() ? QString() : v.value<SqlFragment>().text;
  }
};

// Draws each cell wholly by the style, with the colours and fonts the window gives: what the
// grid's own cells must look like.
class StyleDrawnCells : public QStyledItemDelegate {
 public:
  explicit StyleDrawnCells(TDBGridComboEh* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    grids::TCellParams params;
    params.row = index.row();
    params.column = index.column();
    params.selected = cell.state.testFlag(QStyle::State_Selected);
    params.font = cell.font;
    if (grid_->OnGetCellParams) grid_->OnGetCellParams(grid_, params);
    cell.font = params.font;
    if (params.background.isValid() && !params.selected) cell.backgroundBrush = params.background;
    grid_->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, grid_);
  }

 private:
  TDBGridComboEh* grid_;
};

// Counts the events of one type an object receives.
class EventCounter : public QObject {
 public:
  EventCounter(QObject* watched, QEvent::Type type, int* count)
      : watched_(watched), type_(type), count_(count) {
    watched->installEventFilter(this);
  }
  ~EventCounter() override { watched_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++*count_;
    return false;
  }

 private:
  QObject* watched_;
  QEvent::Type type_;
  int* count_;
};

// The pixels in which a widget's drawing into a premultiplied image (where the grid copies the
// pictures it keeps) differs from its drawing into a plain 32-bit one (where it draws afresh),
// within an area of it (all of it when none is given).
int differingKeptAndAfresh(QWidget* widget, QRect area = QRect()) {
  QImage kept(widget->size(), QImage::Format_ARGB32_Premultiplied);
  QImage afresh(widget->size(), QImage::Format_ARGB32);
  widget->render(&kept);
  widget->render(&afresh);
  afresh = afresh.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (area.isNull()) area = kept.rect();
  area &= kept.rect();
  int differing = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (kept.pixel(x, y) != afresh.pixel(x, y)) ++differing;
  return differing;
}

} // namespace

class TestDBGrid : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }
  void init() { seedPupils(); }

  void titleClicksSortByTwoColumns() {
    PupilGrid p;
    const int surname = 0, classNo = 1;
    clickTitle(p.grid, surname);
    QCOMPARE(p.grid.Column(surname).sortMarker, SortMarker::Down);
    QCOMPARE(p.orderBy(), QString(" ORDER BY SURNAME NULLS FIRST"));
    // Ctrl adds the second column after the first.
    clickTitle(p.grid, classNo, Qt::ControlModifier);
    clickTitle(p.grid, classNo, Qt::ControlModifier);
    QCOMPARE(p.grid.Column(surname).sortMarker, SortMarker::Down);
    QCOMPARE(p.grid.Column(classNo).sortMarker, SortMarker::Up);
    QCOMPARE(p.grid.Model()->SortMarkedColumns(), (QList<int>{surname, classNo}));
    QCOMPARE(p.orderBy(), QString(" ORDER BY SURNAME NULLS FIRST, CLASS_NO DESC NULLS LAST"));
    QCOMPARE(surnames(*p.ds),
             (QStringList{"Андрієнко", "Бондар", "Бондар", "Коваль", "Мельник", "Ткач"}));
    QCOMPARE(p.ds->FieldByName("CLASS_NO")->AsInteger(), 7); // the first row is current
    QCOMPARE(p.ds->RecordValue(1, p.ds->FieldByName("CLASS_NO")->Index()).toInt(), 6);
    QCOMPARE(p.ds->RecordValue(2, p.ds->FieldByName("CLASS_NO")->Index()).toInt(), 5);
    // A click without Ctrl leaves one marker.
    clickTitle(p.grid, classNo);
    QCOMPARE(p.grid.Column(surname).sortMarker, SortMarker::None);
    QCOMPARE(p.grid.Column(classNo).sortMarker, SortMarker::Down);
    QCOMPARE(p.orderBy(), QString(" ORDER BY CLASS_NO NULLS FIRST"));
    QCOMPARE(p.grid.model()->headerData(classNo, Qt::Horizontal, SortIndexRole).toInt(), 1);
  }

  void keyColumnShowsTextsAndStoresTheChosenKey() {
    PupilGrid p;
    const int sex = 2;
    QCOMPARE(p.shown(0, sex), QString("чоловіча"));
    QCOMPARE(p.shown(2, sex), QString()); // no value
    // An old key shows its text but is never offered.
    p.grid.IncludeExceptionFieldData("SEX_ID", "3", "невідома");
    QCOMPARE(p.shown(4, sex), QString("невідома"));
    doubleClickCell(p.grid, 0, sex);
    auto* editor = p.grid.findChild<QComboBox*>("TDBGridInplaceEdit2");
    QVERIFY(editor);
    QCOMPARE(editor->count(), 2);
    QCOMPARE(editor->currentText(), QString("чоловіча"));
    QTest::keyClick(editor, Qt::Key_Down);
    commitCell();
    QCOMPARE(p.shown(0, sex), QString("жіноча"));
    QCOMPARE(p.ds->FieldByName("SEX_ID")->AsInteger(), 2);
    // Leaving the row posts it; the change is cached until it is saved.
    QTest::keyClick(&p.grid, Qt::Key_Down);
    QCOMPARE(p.ds->state(), TOracleDataSet::dsBrowse);
    QCOMPARE(p.ds->RecordStatus(0), QChar('U'));
    QVERIFY(ApplyDataSetUpdates({p.ds.get()}));
    QCOMPARE(storedPupils().first(), QString("1|Бондар|5|2|1|10.50"));
    QCOMPARE(p.shown(4, sex), QString("невідома"));
  }

  void checkBoxColumnTogglesBetweenOneAndZero() {
    PupilGrid p;
    const int active = 3;
    clickCell(p.grid, 1, active); // "0" -> "1"
    QCOMPARE(p.ds->RecNo(), 2);
    QCOMPARE(p.ds->FieldByName("IS_ACTIVE")->AsString(), QString("1"));
    QCOMPARE(p.grid.model()->data(p.grid.model()->index(1, active), Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    QTest::keyClick(&p.grid, Qt::Key_Space); // and back
    QCOMPARE(p.ds->FieldByName("IS_ACTIVE")->AsString(), QString("0"));
    clickCell(p.grid, 0, active); // the row is left: posted
    QCOMPARE(p.ds->RecordStatus(1), QChar('U'));
    QCOMPARE(p.ds->FieldByName("IS_ACTIVE")->AsString(), QString("0"));
    QVERIFY(p.grid.PostEdit());
    QVERIFY(ApplyDataSetUpdates({p.ds.get()}));
    QCOMPARE(storedPupils().mid(0, 2),
             (QStringList{"1|Бондар|5|1|0|10.50", "2|Коваль|6|2|0|7.00"}));
  }

  void footerSumsFollowTheRecords() {
    PupilGrid p;
    const int score = 4;
    p.grid.SetFooterRowCount(1);
    QCOMPARE(p.grid.model()->headerData(score, Qt::Horizontal, FooterRole).toString(),
             QString("45.75"));
    // Typing a new value into a cell: the sum follows once the value is in the record.
    p.grid.setCurrentIndex(p.grid.model()->index(2, score));
    typeIntoCell(p.grid, "4.25");
    commitCell();
    QCOMPARE(p.ds->FieldByName("SCORE")->AsFloat(), 4.25);
    QTest::keyClick(&p.grid, Qt::Key_Up); // posted: the sums count it
    QCOMPARE(p.grid.model()->headerData(score, Qt::Horizontal, FooterRole).toString(),
             QString("50"));
    auto* footer = p.grid.findChild<QWidget*>("qt_footer");
    QVERIFY(footer && footer->isVisible());
    // The footer lies over the bottom of the rows: a row the user goes to is never under it.
    p.grid.setFixedHeight(p.grid.horizontalHeader()->height() + 4 * p.grid.RowHeight());
    QTest::keyClick(&p.grid, Qt::Key_End, Qt::ControlModifier);
    const QRect last = p.grid.visualRect(p.grid.model()->index(5, 0));
    QVERIFY(last.bottom() < p.grid.viewport()->height() - footer->height() + 1);
    QTest::keyClick(&p.grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QTest::keyClick(&p.grid, Qt::Key_Down);
    const QRect fourth = p.grid.visualRect(p.grid.model()->index(3, 0));
    QVERIFY(fourth.bottom() < p.grid.viewport()->height() - footer->height() + 1);
  }

  void rowsChosenWithCtrlComeInTheOrderOfTheRecords() {
    PupilGrid p;
    p.grid.SetMultiSelect(true);
    clickCell(p.grid, 4, 0);
    clickCell(p.grid, 1, 0, Qt::ControlModifier);
    clickCell(p.grid, 3, 0, Qt::ControlModifier);
    QCOMPARE(p.grid.SelectedRowNumbers(), (QList<int>{1, 3, 4}));
    QStringList visited;
    p.grid.DoForSelection([&] { visited << p.ds->FieldByName("SURNAME")->AsString(); });
    QCOMPARE(visited, (QStringList{"Коваль", "Андрієнко", "Бондар"}));
    QCOMPARE(p.ds->RecNo(), 4); // back on the row the user was on
    QList<TOracleDataSet::Bookmark> expected;
    for (int row : {1, 3, 4}) expected << p.ds->BookmarkAt(row);
    QCOMPARE(p.grid.SelectedRows(), expected);
    // Ctrl+click again drops a row; Ctrl+A takes them all.
    clickCell(p.grid, 3, 0, Qt::ControlModifier);
    QCOMPARE(p.grid.SelectedRowCount(), 2);
    p.grid.SelectAllRows();
    QCOMPARE(p.grid.SelectedRowCount(), 6);
  }

  void filterRowHidesRowsThatDoNotMatch() {
    PupilGrid p;
    p.grid.SetFilterVisible(true);
    auto* edit = p.grid.findChild<QLineEdit*>("edFilter0");
    QVERIFY(edit && edit->isVisible());
    typeText(edit, "бонд");
    QList<int> shown;
    for (int row = 0; row < 6; ++row)
      if (!p.grid.RowFilteredOut(row)) shown << row;
    QCOMPARE(shown, (QList<int>{0, 4}));
    // Pick texts count, not keys.
    p.grid.SetFilterText(2, "жін");
    shown.clear();
    for (int row = 0; row < 6; ++row)
      if (!p.grid.RowFilteredOut(row)) shown << row;
    QCOMPARE(shown, QList<int>{});
    p.grid.SetFilterText(0, QString());
    for (int row = 0; row < 6; ++row)
      if (!p.grid.RowFilteredOut(row)) shown << row;
    QCOMPARE(shown, (QList<int>{1, 3}));
    p.grid.SetMultiSelect(true);
    p.grid.SelectAllRows();
    QCOMPARE(p.grid.SelectedRowNumbers(), (QList<int>{1, 3}));
    // A reopened list keeps the filter.
    ReopenDataSet(p.ds.get());
    QVERIFY(p.grid.RowFilteredOut(0));
    p.grid.SetFilterVisible(false);
    QVERIFY(!p.grid.RowFilteredOut(0));
  }

  void numbersTakeSignAndPointOnlyWhereTheyBelong_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    const int classNo = 1, sex = 2, score = 4;
    QTest::newRow("minus first") << score << "12" << 0 << "-" << true;
    QTest::newRow("minus not first") << score << "12" << 1 << "-" << false;
    QTest::newRow("minus twice") << score << "-12" << 0 << "-" << false;
    QTest::newRow("point after a digit") << score << "12" << 2 << "." << true;
    QTest::newRow("point first") << score << "12" << 0 << "." << false;
    QTest::newRow("point twice") << score << "1.2" << 3 << "." << false;
    QTest::newRow("no point in whole numbers") << classNo << "12" << 2 << "." << false;
    QTest::newRow("decimal comma after a digit") << score << "4" << 1 << "," << true;
    QTest::newRow("comma after a point") << score << "4.5" << 3 << "," << false;
    QTest::newRow("point after a comma") << score << "4,5" << 3 << "." << false;
    QTest::newRow("no comma in whole numbers") << classNo << "4" << 1 << "," << false;
    QTest::newRow("letters") << score << "12" << 2 << "x" << false;
    QTest::newRow("digits") << classNo << "12" << 1 << "7" << true;
    QTest::newRow("key column unrestricted") << sex << "12" << 1 << "-" << true;
  }
  void numbersTakeSignAndPointOnlyWhereTheyBelong() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    PupilGrid p;
    p.grid.SetSelectedIndex(column);
    QCOMPARE(p.grid.CanEditAcceptKey(key[0], text, cursor), accepted);
  }

  // Text pasted into a number cell passes no key rule: the value is refused with the
  // program's own message and the record keeps its value.
  void pastedTextThatIsNoNumberIsRefusedInUkrainian_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    const QString format = "Число введене в недопустимому форматі\nв полі [%1].";
    QTest::newRow("letters in a whole number") << 1 << "12а" << format.arg("CLASS_NO");
    QTest::newRow("a whole number too large")
        << 1 << "99999999999"
        << "Введене значення має бути більше -2147483648 та менше 2147483647.";
    QTest::newRow("two signs in a fraction") << 4 << "--1" << format.arg("SCORE");
    QTest::newRow("no digits after the exponent") << 4 << "1e" << format.arg("SCORE");
    QTest::newRow("infinity") << 4 << "inf" << "Число введене в недопустимому форматі.";
  }
  void pastedTextThatIsNoNumberIsRefusedInUkrainian() {
    QFETCH(int, column);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    PupilGrid p;
    const QString before = p.shown(0, column);
    p.grid.setCurrentIndex(p.grid.model()->index(0, column));
    QTest::keyClick(&p.grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    QApplication::clipboard()->setText(pasted);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(line->text(), pasted);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    commitCell();
    QCOMPARE(dialogs.texts(), QStringList{message});
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QCOMPARE(p.shown(0, column), before);
  }

  // Delete in a date cell's editor empties the date (a wrong birth date can be taken back).
  void deleteEmptiesADateCell() {
    PupilGrid p;
    const int birth = 5;
    QCOMPARE(p.shown(0, birth), QString("01.02.2013"));
    p.grid.setCurrentIndex(p.grid.model()->index(0, birth));
    QTest::keyClick(&p.grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QDateTimeEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_Delete);
    commitCell();
    QCOMPARE(p.shown(0, birth), QString());
    QVERIFY(p.ds->FieldByName("BIRTH_DATE")->IsNull());
    // The calendar gives it a date again.
    QTest::keyClick(&p.grid, Qt::Key_F2);
    editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QDateTimeEdit*>(editor));
    qobject_cast<QDateTimeEdit*>(editor)->setDate(QDate(2013, 3, 4));
    commitCell();
    QCOMPARE(p.shown(0, birth), QString("04.03.2013"));
  }

  void typedMinusInTheMiddleOfANumberIsRefused() {
    PupilGrid p;
    const int score = 4;
    p.grid.setCurrentIndex(p.grid.model()->index(0, score));
    QTest::keyClick(&p.grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    QCOMPARE(line->text(), QString("10.5"));
    line->setCursorPosition(2);
    QTest::keyClicks(line, "-.7");
    QCOMPARE(line->text(), QString("107.5"));
    line->setCursorPosition(0);
    QTest::keyClick(line, Qt::Key_Minus);
    commitCell();
    QCOMPARE(p.ds->FieldByName("SCORE")->AsFloat(), -107.5);
  }

  void dropDownsAndTypingFollowTheWindowsGates() {
    PupilGrid p;
    const int sex = 2, surname = 0;
    // The list may show only for girls; elsewhere only digits may be typed.
    p.grid.OnCanShowComboBox = [](const QString& field, const QVariant& value, bool& accept) {
      if (field == "SEX_ID") accept = value.toInt() == 2;
    };
    QStringList asked;
    p.grid.OnKeyColumnFilter = [&](int column, QChar key, bool& accept) {
      asked << QString("%1:%2").arg(column).arg(key);
      accept = key.isDigit();
    };
    p.grid.setCurrentIndex(p.grid.model()->index(1, sex)); // a girl: the list
    QVERIFY(p.grid.CanShowComboBox(sex));
    QTest::keyClick(&p.grid, Qt::Key_2); // values come from the list only
    QVERIFY(!p.grid.findChild<QComboBox*>("TDBGridInplaceEdit2"));
    QTest::keyClick(&p.grid, Qt::Key_F2);
    QVERIFY(p.grid.findChild<QComboBox*>("TDBGridInplaceEdit2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    p.grid.setCurrentIndex(p.grid.model()->index(0, sex)); // a boy: no list, digits typed
    QVERIFY(!p.grid.CanShowComboBox(sex));
    QTest::keyClick(&p.grid, Qt::Key_A);
    QCOMPARE(QApplication::focusWidget(), &p.grid); // no editor opened
    QTest::keyClick(&p.grid, Qt::Key_2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_B);
    commitCell();
    QCOMPARE(p.ds->FieldByName("SEX_ID")->AsInteger(), 2);
    // The grid asks before the editor opens, the editor for every character it gets.
    QCOMPARE(asked, (QStringList{"2:a", "2:2", "2:2", "2:b"}));
    // Once the gate is set, a column whose drop-down nobody refuses takes no typing.
    p.grid.setCurrentIndex(p.grid.model()->index(0, surname));
    QCOMPARE(p.grid.AcceptsTypedKey(surname, 'x'), false);
  }

  void exceptionValuesAreCheckedAndKeptApart() {
    PupilGrid p;
    ScopedDialogResponder dialogs;
    p.grid.OnUpdateColumnFilterCheck = [](const QString&, const QVariant& key, bool& accept) {
      accept = key.toString() != "9";
    };
    p.grid.IncludeExceptionFieldData("SEX_ID", "3", "невідома");
    p.grid.IncludeExceptionFieldData("SEX_ID", "4", "невідома");
    const auto* entry = p.grid.Exceptions("sex_id");
    QVERIFY(entry);
    QCOMPARE(entry->Keys(), (QStringList{"3", "4"}));
    QCOMPARE(entry->PickTexts(), QStringList{"невідома"}); // one text for two keys
    QCOMPARE(p.grid.Column(2).keyList, (QStringList{"1", "2", "3", "4"}));
    dialogs.answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(EAbort, p.grid.IncludeExceptionFieldData("SEX_ID", "9", "?"));
    QCOMPARE(dialogs.texts(), QStringList{"Дані, що вводяться, є некоректними."});
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             p.grid.IncludeExceptionFieldData("NATION_ID", "1", "x"));
    p.grid.ExcludeExceptionFieldData("SEX_ID");
    p.grid.ExcludeExceptionFieldData("NOTE"); // nothing to forget
    QVERIFY(!p.grid.Exceptions("SEX_ID"));
    QCOMPARE(p.grid.DropDownItems(2).size(), 4); // the pairs stay in the column
    // Uneven lists offer as many pairs as the shorter one has.
    p.grid.Column(2).pickList = {"чоловіча"};
    QCOMPARE(p.grid.DropDownItems(2).size(), 1);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A key without a text is never offered, also once an exception value has joined a pick
  // list that fell short; the exception shows its text but is not offered either.
  void anExceptionJoiningShortListsOffersNoKeyWithoutText() {
    PupilGrid p;
    const int sex = 2;
    p.grid.Column(sex).keyList = {"1", "2", "3"};
    p.grid.Column(sex).pickList = {"чоловіча", "жіноча"};
    p.grid.ColumnsChanged();
    p.grid.IncludeExceptionFieldData("SEX_ID", "4", "невідома");
    p.grid.setCurrentIndex(p.grid.model()->index(0, sex));
    QTest::keyClick(&p.grid, Qt::Key_F2);
    auto* combo = p.grid.findChild<QComboBox*>("TDBGridInplaceEdit2");
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
      offered << combo->itemData(i).toString() + "=" + combo->itemText(i);
    QCOMPARE(offered, (QStringList{"1=чоловіча", "2=жіноча"}));
    QTest::keyClick(combo, Qt::Key_Escape);
    // A pupil with the exception key shows its text.
    p.ds->FieldByName("SEX_ID")->SetValue(4);
    p.ds->Post();
    QCOMPARE(p.shown(0, sex), QString("невідома"));
  }

  // Closing a key column's list is told to the window whether a key was chosen or not; a
  // window that asks for a date there leaves the choice untaken.
  void closingTheListIsToldEveryTime() {
    PupilGrid p;
    const int sex = 2;
    int closed = 0;
    bool asDate = false;
    p.grid.OnCloseUp = [&](int column, bool& isDate) {
      if (column == sex) ++closed;
      isDate = asDate;
    };
    // Opens the cell's list and closes it with the keys given, as the user does.
    const auto editor = [&]() -> QComboBox* {
      for (QComboBox* combo : p.grid.findChildren<QComboBox*>("TDBGridInplaceEdit2"))
        if (combo->isVisible()) return combo;
      return nullptr;
    };
    const auto useList = [&](const QList<Qt::Key>& keys) {
      if (!editor()) QTest::keyClick(&p.grid, Qt::Key_F2);
      QComboBox* combo = editor();
      if (!combo) return false;
      QTest::keyClick(combo, Qt::Key_F4);
      if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); })) return false;
      for (Qt::Key key : keys) QTest::keyClick(combo->view(), key);
      return QTest::qWaitFor([combo] { return !combo->view()->isVisible(); });
    };
    p.grid.setCurrentIndex(p.grid.model()->index(0, sex)); // a boy
    QVERIFY(useList({Qt::Key_Escape}));
    QCOMPARE(closed, 1);
    QCOMPARE(p.ds->FieldByName("SEX_ID")->AsInteger(), 1);
    // Chosen: told again, and the key is taken.
    QVERIFY(useList({Qt::Key_Down, Qt::Key_Return}));
    QCOMPARE(closed, 2);
    commitCell();
    QCOMPARE(p.ds->FieldByName("SEX_ID")->AsInteger(), 2);
    // The window wants a date here: the list's choice is not taken.
    asDate = true;
    QVERIFY(useList({Qt::Key_Up, Qt::Key_Return}));
    QCOMPARE(closed, 3);
    commitCell();
    QCOMPARE(p.ds->FieldByName("SEX_ID")->AsInteger(), 2);
  }

  // Backspace changes the cell's text as a typed character does: the window's gate hears of
  // it and may refuse it.
  void backspacePassesTheTypingGate() {
    PupilGrid p;
    const int surname = 0;
    QStringList asked;
    bool backspaceAllowed = false;
    p.grid.OnCanShowComboBox = [](const QString&, const QVariant&, bool& accept) {
      accept = false;
    };
    p.grid.OnKeyColumnFilter = [&](int, QChar key, bool& accept) {
      asked << (key == QChar(8) ? QString("BS") : QString(key));
      accept = key != QChar(8) || backspaceAllowed;
    };
    p.grid.setCurrentIndex(p.grid.model()->index(0, surname));
    QTest::keyClick(&p.grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    line->end(false);
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(line->text(), QString("Бондар"));
    backspaceAllowed = true;
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(line->text(), QString("Бонда"));
    QCOMPARE(asked, (QStringList{"BS", "BS"}));
    QTest::keyClick(line, Qt::Key_Escape);
  }

  void escCancelsTheEditAndLeavingDropsAnUntouchedNewRow() {
    PupilGrid p;
    p.grid.setCurrentIndex(p.grid.model()->index(0, 0));
    typeIntoCell(p.grid, "Бондаренко");
    commitCell();
    QCOMPARE(p.ds->state(), TOracleDataSet::dsEdit);
    QTest::keyClick(&p.grid, Qt::Key_Escape);
    QCOMPARE(p.ds->state(), TOracleDataSet::dsBrowse);
    QCOMPARE(p.ds->FieldByName("SURNAME")->AsString(), QString("Бондар"));
    QTest::keyClick(&p.grid, Qt::Key_Insert);
    QCOMPARE(p.ds->state(), TOracleDataSet::dsInsert);
    QCOMPARE(p.grid.model()->rowCount(), 7);
    QTest::mouseClick(&p.other, Qt::LeftButton);
    QVERIFY(p.other.hasFocus());
    QTRY_COMPARE(p.ds->state(), TOracleDataSet::dsBrowse);
    QCOMPARE(p.grid.model()->rowCount(), 6);
  }

  // Two title lines make the header two lines high, whatever its titles; a title wider than its
  // column wraps, and the header takes the lines it then needs.
  // The grid draws plain cells its own quicker way: they must come out as the style draws
  // them, pixel for pixel — texts that fit and texts cut short, numbers to the right, the
  // window's colours and bold font, the chosen row and the current cell.
  void cellsLookAsTheStyleDrawsThem() {
    PupilGrid p;
    int boldRow = 2;
    p.grid.OnGetCellParams = [&boldRow](QObject*, grids::TCellParams& params) {
      if (params.row == 1) params.background = QColor(255, 255, 160);
      if (params.row == boldRow && params.column == 0) params.font.setBold(true);
    };
    const auto drawn = [&] {
      p.grid.viewport()->repaint();
      return p.grid.viewport()->grab().toImage();
    };
    const auto differingPixels = [&] {
      const QImage own = drawn();
      StyleDrawnCells reference(&p.grid);
      const int active = p.grid.FindColumn("IS_ACTIVE");
      for (int column = 0; column < p.grid.ColumnCount(); ++column)
        if (column != active) p.grid.setItemDelegateForColumn(column, &reference);
      const QImage styled = drawn();
      for (int column = 0; column < p.grid.ColumnCount(); ++column)
        p.grid.setItemDelegateForColumn(column, nullptr);
      if (own.size() != styled.size()) return -1;
      int differing = 0;
      for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
          if (own.pixel(x, y) != styled.pixel(x, y)) ++differing;
      return differing;
    };
    p.grid.setColumnWidth(0, 46); // some surnames no longer fit
    clickCell(p.grid, 3, 1);
    QCOMPARE(differingPixels(), 0);
    // The grid keeps the lines it laid out: the same texts at another width and in another
    // font must not be drawn as they were laid out before.
    p.grid.setColumnWidth(0, 30);
    boldRow = 0;
    QCOMPARE(differingPixels(), 0);
    p.grid.setColumnWidth(0, 46);
    boldRow = 2;
    QCOMPARE(differingPixels(), 0);
  }

  // The titles are kept as pictures where they can be copied into the target as drawn (a
  // premultiplied image); drawn into a plain 32-bit one they are drawn afresh. Both must look the
  // same, also after a title, a width or a sort marker changed.
  void titlesLookTheSameKeptOrDrawnAfresh() {
    PupilGrid p;
    QHeaderView* header = p.grid.horizontalHeader();
    const auto differingPixels = [](QWidget* viewport) { return differingKeptAndAfresh(viewport); };
    QWidget* titles = header->viewport();
    QWidget* marks = p.grid.verticalHeader()->viewport();
    QCOMPARE(differingPixels(titles), 0);
    QCOMPARE(differingPixels(marks), 0);
    const int surname = p.grid.FindColumn("SURNAME");
    QTest::mouseClick(titles, Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(surname) + 5, 5));
    QTRY_COMPARE(p.grid.Column(surname).sortMarker, SortMarker::Down);
    p.grid.setColumnWidth(p.grid.FindColumn("BIRTH_DATE"), 40); // the title wraps
    QCOMPARE(differingPixels(titles), 0);
    p.grid.SetTitleLines(3);
    QCOMPARE(differingPixels(titles), 0);
    // The record's mark moves, and shows the editing.
    clickCell(p.grid, 2, 1);
    QCOMPARE(differingPixels(marks), 0);
    p.ds->Edit();
    QCOMPARE(differingPixels(marks), 0);
    p.ds->Cancel();
  }

  // Check boxes are kept as pictures too: checked and not, on a coloured row, after a toggle and
  // in a window that is no longer active. (Text is blended a shade apart in the two formats: only
  // the check boxes' column is compared.)
  void checkBoxesLookTheSameKeptOrDrawnAfresh() {
    PupilGrid p;
    p.grid.OnGetCellParams = [](QObject*, grids::TCellParams& params) {
      if (params.row == 1) params.background = QColor(255, 255, 160);
    };
    QWidget* cells = p.grid.viewport();
    const int active = p.grid.FindColumn("IS_ACTIVE");
    const auto differing = [&] {
      return differingKeptAndAfresh(cells, QRect(p.grid.columnViewportPosition(active), 0,
                                                 p.grid.columnWidth(active), cells->height()));
    };
    QCOMPARE(differing(), 0);
    clickCell(p.grid, 2, active);
    clickCell(p.grid, 0, 1);
    QCOMPARE(differing(), 0);
    p.other.activateWindow();
    p.other.setFocus();
    QCOMPARE(differing(), 0);
  }

  // The grid draws its lines itself: they must stand where the view's own pen puts them,
  // with a column hidden and the rows scrolled.
  void gridLinesLookAsTheViewDrawsThem() {
    PupilGrid p;
    p.grid.setFixedHeight(p.grid.horizontalHeader()->height() + 3 * p.grid.RowHeight() + 7);
    p.grid.setColumnHidden(2, true);
    QTest::keyClick(&p.grid, Qt::Key_End, Qt::ControlModifier);
    const auto drawn = [&] {
      p.grid.viewport()->repaint();
      return p.grid.viewport()->grab().toImage();
    };
    const QImage own = drawn();
    p.grid.setGridStyle(Qt::SolidLine);
    const QImage viewDrawn = drawn();
    p.grid.setGridStyle(Qt::NoPen);
    QCOMPARE(own.size(), viewDrawn.size());
    int differing = 0;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        if (own.pixel(x, y) != viewDrawn.pixel(x, y)) ++differing;
    QCOMPARE(differing, 0);
  }

  void titlesTakeTheirLines() {
    PupilGrid p;
    const QFontMetrics metrics(p.grid.horizontalHeader()->font());
    const int birth = p.grid.FindColumn("BIRTH_DATE");
    const QRect wrapped = metrics.boundingRect(
        QRect(0, 0, p.grid.columnWidth(birth) - 6, 1000), Qt::TextWordWrap, "Дата народження");
    QTRY_VERIFY(p.grid.horizontalHeader()->height() >= wrapped.height());
    p.grid.SetTitleLines(2);
    QTRY_VERIFY(p.grid.horizontalHeader()->height() >= 2 * metrics.lineSpacing());
    p.grid.Column(5).verticalTitle = true;
    p.grid.ColumnsChanged();
    QTRY_VERIFY(p.grid.horizontalHeader()->height() >=
                p.grid.fontMetrics().horizontalAdvance("Дата народження"));
  }

  // In a grid whose widths follow the window, the first rows shown make a column at least as
  // wide as its longest value, up to 560 pixels; a column declared wider than that (long names
  // of institutions) as wide as its value needs, up to its declared width.
  void columnsWidenToTheirValuesWithinTheirBound() {
    auto session = gridSession();
    TOracleDataSet ds;
    ds.Session = session.get();
    ds.SQL = QStringList{"select rpad('Інститут', 120, ' освіти') as a, "
                         "rpad('Інститут', 120, ' освіти') as b, 'А' as c"};
    QWidget window;
    window.resize(900, 200);
    auto& grid = *new TDBGridComboEh(&window);
    grid.setGeometry(0, 0, 880, 180);
    grid.SetAutoFitColWidths(true);
    grid.SetDataSet(&ds);
    grid.SetColumns({grids::TColumn("A").Title("Звичайна").Width(100),
                     grids::TColumn("B").Title("Довга").Width(1000),
                     grids::TColumn("C").Title("Коротка").Width(4000)});
    showActive(window);
    ds.Open();
    const int value = grid.fontMetrics().horizontalAdvance(ds.FieldByName("B")->AsString());
    QVERIFY2(value > 600 && value < 1000, qPrintable(QString::number(value)));
    QTRY_COMPARE(grid.columnWidth(0), 560);
    QTRY_VERIFY2(grid.columnWidth(1) >= value, qPrintable(QString::number(grid.columnWidth(1))));
  }

  void aLongListShowsItsFirstRowsWhileTheRestArrive() {
    auto session = gridSession();
    const auto list = longPupilList(session.get(), 30000);
    TOracleDataSet& ds = *list;
    TDBGridComboEh grid;
    grid.SetDataSet(&ds);
    showActive(grid);
    ds.Open();
    QVERIFY(ds.FetchPending());
    QCOMPARE(grid.model()->rowCount(), 100);
    QCOMPARE(grid.currentIndex().row(), 0);
    QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), QString("Учень 1"));
    // Ctrl+End goes to the end of the list, not of the rows read so far.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.model()->rowCount(), 30000);
    QCOMPARE(ds.RecNo(), 30000);
    QCOMPARE(grid.currentIndex().row(), 29999);
    QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex())));
  }

  // A list read again (closed and opened, as at every node change) keeps its scroll bar while it
  // is empty: its rows are neither laid out nor painted over again for a bar that went and came.
  // A shorter list opened after it drops the bar it no longer needs.
  void aListReadAgainKeepsItsScrollBarUntilItsRowsAreBack() {
    auto session = gridSession();
    const auto list = longPupilList(session.get(), 200);
    TOracleDataSet& ds = *list;
    TDBGridComboEh grid;
    grid.resize(400, 300);
    grid.SetDataSet(&ds);
    grid.SetColumns({grids::TColumn("PUPIL_ID").Title("Номер").Width(60),
                     grids::TColumn("SURNAME").Title("Прізвище").Width(120)});
    showActive(grid);
    ds.Open();
    QScrollBar* bar = grid.verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    const int width = grid.viewport()->width();
    int resized = 0;
    EventCounter resizes(grid.viewport(), QEvent::Resize, &resized);
    bool shownWhileEmpty = false;
    const auto closed = QObject::connect(&ds, &TOracleDataSet::DataSetReset, &grid, [&] {
      if (!ds.Active()) shownWhileEmpty = bar->isVisible();
    });
    ds.Close();
    ds.Open();
    QVERIFY(shownWhileEmpty);
    QVERIFY(bar->isVisible());
    QCOMPARE(grid.viewport()->width(), width);
    QCOMPARE(resized, 0);
    QObject::disconnect(closed);

    ds.Close();
    ds.SQL = {"select g as pupil_id, 'Учень ' || g as surname from generate_series(1, 2) g"};
    ds.Open();
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(grid.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QVERIFY(grid.viewport()->width() > width);
  }
};

TAVN_TEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
