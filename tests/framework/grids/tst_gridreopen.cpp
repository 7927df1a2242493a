// A list reopened as a node change reopens it (closed, then opened on other rows), shown or
// while its window is hidden, is laid out as a first open lays it out: the columns' widths,
// fitted to the window or as declared, the titles' height, the record the window chose shown,
// chosen and clear of the footer; and a title font changed between opens measures the titles'
// least widths in the new font.
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include "GridFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

using namespace ora;
using grids::TDBGridComboEh;
using namespace tavn::test;

namespace {

QList<int> widths(const TDBGridComboEh& grid) {
  QList<int> result;
  for (int column = 0; column < grid.ColumnCount(); ++column)
    result << grid.columnWidth(column);
  return result;
}

} // namespace

class TestGridReopen : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void aReopenedListIsLaidOutAsAtItsFirstOpen_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<int>("footerRows");
    QTest::addColumn<int>("record");
    // Reopened while the window is hidden, shown after.
    QTest::addColumn<bool>("hidden");
    QTest::newRow("fitted, the first record") << true << 0 << 0 << false;
    QTest::newRow("fitted, a record far down, a footer") << true << 1 << 80 << false;
    QTest::newRow("declared widths, a record far down") << false << 0 << 80 << false;
    QTest::newRow("declared widths, two footer rows, the last row read")
        << false << 2 << 99 << false;
    QTest::newRow("hidden, fitted, a record far down, a footer") << true << 1 << 80 << true;
    QTest::newRow("hidden, declared widths, the first record") << false << 0 << 0 << true;
  }
  void aReopenedListIsLaidOutAsAtItsFirstOpen() {
    QFETCH(bool, fitted);
    QFETCH(int, footerRows);
    QFETCH(int, record);
    QFETCH(bool, hidden);
    auto session = gridSession();
    // Read in pieces, as the lists are: the first 100 rows at the open.
    const auto list = longPupilList(session.get(), 500);
    TOracleDataSet& ds = *list;
    // The window goes back to its record once the list is open.
    ds.AfterOpen = [record](TOracleDataSet* opened) { opened->SetCurrentIndex(record); };
    QWidget window;
    window.resize(720, 360);
    auto& grid = *new TDBGridComboEh(&window);
    grid.setGeometry(0, 0, 700, 300);
    grid.SetAutoFitColWidths(fitted);
    grid.SetDataSet(&ds);
    grid.SetColumns({grids::TColumn("PUPIL_ID").Title("Номер учня у списку").Width(90),
                     grids::TColumn("SURNAME").Title("Прізвище").Width(200)});
    grid.SetFooterRowCount(footerRows);
    showActive(window);

    // The place of the last row read at the open is looked at only before the rest of the
    // list arrives behind it.
    const auto checkLayout = [&](const char* when, bool checkPlace = true) {
      const QByteArray what = QByteArray(when) + ": ";
      QCOMPARE(grid.currentIndex().row(), record);
      QCOMPARE(ds.CurrentIndex(), record);
      const QModelIndexList chosen = grid.selectionModel()->selectedRows();
      QVERIFY2(chosen.size() == 1 && chosen.first().row() == record, what + "chosen rows");
      // The record is on screen, above the footer (its lower line may lie on the footer's).
      const QRect place = grid.visualRect(grid.currentIndex());
      const int visibleBottom = grid.viewport()->height() - footerRows * grid.RowHeight();
      QVERIFY2(!checkPlace || (place.top() >= 0 && place.bottom() <= visibleBottom),
               what + QByteArray::number(place.top()) + ".." +
                   QByteArray::number(place.bottom()) + " of " +
                   QByteArray::number(visibleBottom));
      for (int column = 0; column < grid.ColumnCount(); ++column)
        QVERIFY2(grid.columnWidth(column) >= grid.MinimumColumnWidth(column),
                 what + "a title cut");
      if (fitted) {
        QCOMPARE(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width());
      } else {
        QCOMPARE(grid.columnWidth(0), qMax(90, grid.MinimumColumnWidth(0)));
        QCOMPARE(grid.columnWidth(1), 200);
      }
    };

    ds.Open();
    checkLayout("at once after the first open");
    QCoreApplication::processEvents();
    checkLayout("the first open", record < 99);
    const QList<int> firstWidths = widths(grid);
    const int titlesHeight = grid.horizontalHeader()->height();

    // Another node: the list closes and opens again.
    if (hidden) window.hide();
    ds.Close();
    QCOMPARE(grid.model()->rowCount(), 0);
    ds.Open();
    if (hidden) showActive(window);
    checkLayout("at once after the reopen");
    QCoreApplication::processEvents();
    checkLayout("reopened", record < 99);
    QCOMPARE(widths(grid), firstWidths);
    QCOMPARE(grid.horizontalHeader()->height(), titlesHeight);
  }

  void aTitleFontChangedBetweenOpensIsMeasuredAnew() {
    auto session = gridSession();
    const auto list = longPupilList(session.get(), 20);
    TOracleDataSet& ds = *list;
    QWidget window;
    window.resize(720, 360);
    auto& grid = *new TDBGridComboEh(&window);
    grid.setGeometry(0, 0, 700, 300);
    grid.SetDataSet(&ds);
    grid.SetColumns({grids::TColumn("PUPIL_ID").Title("Найдовшийзаголовок").Width(20),
                     grids::TColumn("SURNAME").Title("Прізвище").Width(200)});
    showActive(window);
    ds.Open();
    const int small = grid.MinimumColumnWidth(0);
    QCOMPARE(grid.columnWidth(0), small);

    QFont big = grid.horizontalHeader()->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    grid.horizontalHeader()->setFont(big);
    ds.Close();
    ds.Open();
    const int large = grid.MinimumColumnWidth(0);
    QVERIFY2(large > small + small / 2,
             qPrintable(QString("%1 -> %2").arg(small).arg(large)));
    QCOMPARE(grid.columnWidth(0), large);

    // And back: the first font's width again.
    big.setPointSizeF(big.pointSizeF() / 2);
    grid.horizontalHeader()->setFont(big);
    ds.Close();
    ds.Open();
    QCOMPARE(grid.MinimumColumnWidth(0), small);
    QCOMPARE(grid.columnWidth(0), small);
  }
};

TAVN_TEST_MAIN(TestGridReopen)
#include "tst_gridreopen.moc"
