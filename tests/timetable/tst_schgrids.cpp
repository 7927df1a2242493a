// The schedule grid and the footer list grid on the headless platform, driven with the mouse
// and read back by their pixels: the regions of a cell (odd heights, the divisions the
// windows use), frozen cells painted whole, colour keys, a region that keeps its own colour,
// pictures centred or stretched, the cells equal to the active one, the delayed notice of a
// new active cell, moving a cell's data by holding and dragging it; the footer's layout over
// the width, its empty positions, its sync frame and its region data.
#include <QtTest>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>

#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchStringGrid.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "uSchRegions.h"

Q_DECLARE_METATYPE(timetable::TCellRegion)

using namespace tavn::test;
using namespace timetable;

namespace {

const QString kPassword = "Сітка 44";
constexpr int kWidth = 60;
constexpr int kHeight = 30;
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 200);
const QColor kYellow(250, 220, 0);

QRect rectOf(const TCalculateRect& c) { return QRect(c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top); }

QString kinds(const TCellOutput::List& list) {
  QStringList names;
  for (const auto& region : list) names << QString::number(region->RegionKind());
  return names.join(',');
}

QString errorText(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

// A week of two teachers and three lessons on Monday: cell strings "S,W".
struct Week {
  Week() {
    ds.Session = dmMain->ossnMain;
    ds.CachedUpdates = true;
    ds.SQL = QStringList{
        "select * from (values ('TEMP00000001', '2', 'TSCH00000001,1', 'TSCH00000002,2', ' ,1'), "
        "('TEMP00000002', '1', 'TSCH00000003,2', ' ,1', 'TSCH00000004,1')) "
        "v(main_filter, load, lesMON1, lesMON2, lesMON3)"};
    grid.SetDataSet(&ds);
    // Titled as a week grid titles them: a column without a title is titled by its field
    // name, and no column is narrower than the longest word of its title.
    grid.SetColumns({grids::TColumn("MAIN_FILTER").Title("Вчитель").Width(kWidth),
                     grids::TColumn("LOAD").Title("Год.").Width(kWidth),
                     grids::TColumn("LESMON1").Title("1").Width(kWidth),
                     grids::TColumn("LESMON2").Title("2").Width(kWidth),
                     grids::TColumn("LESMON3").Title("3").Width(kWidth)});
    grid.SetFrozenCols(2);
    grid.SetRowHeight(kHeight);
    grid.resize(420, 200);
    ds.Open();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // The pixels the cases read are counted from cells of this size.
    for (int column = 1; column < 5; ++column)
      QCOMPARE(cell(0, column).size(), QSize(kWidth, kHeight));
  }
  QImage image() { return grid.viewport()->grab().toImage(); }
  // What the window shows now, without painting it again.
  QImage screen() { return grid.screen()->grabWindow(grid.winId()).toImage(); }
  QColor onScreen(int row, int column) {
    const QPoint p = grid.viewport()->mapTo(&grid, cell(row, column).center());
    return screen().pixelColor(p);
  }
  QRect cell(int row, int column) const { return grid.visualRect(grid.model()->index(row, column)); }
  QColor at(int row, int column, int dx, int dy) {
    const QRect r = cell(row, column);
    return image().pixelColor(r.left() + dx, r.top() + dy);
  }
  QString value(int row, const QString& field) {
    ds.SetCurrentIndex(row);
    return ds.FieldByName(field)->AsString();
  }
  void press(int row, int column) {
    const QPoint p = cell(row, column).center();
    QCursor::setPos(grid.viewport()->mapToGlobal(p));
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, p);
  }
  void moveHeld(int row, int column) {
    const QPoint p = cell(row, column).center();
    QCursor::setPos(grid.viewport()->mapToGlobal(p));
    QMouseEvent move(QEvent::MouseMove, p, grid.viewport()->mapToGlobal(p), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
  }
  void release(int row, int column) {
    const QPoint p = cell(row, column).center();
    QCursor::setPos(grid.viewport()->mapToGlobal(p));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, p);
  }
  void click(int row, int column) {
    press(row, column);
    release(row, column);
  }
  ora::TOracleDataSet ds;
  TDBSchGrid grid;
};

// Footer items "Предмет 1" … of one region.
struct Footer {
  explicit Footer(quint32 items, int width = 300) : count(items) {
    grid.OnGetCellsCount = [this](quint32& n) { n = count; };
    grid.OnGetDataCell = [this](bool first, QString& id, TSchGridCell* cell) {
      if (first) next = 0;
      id = QString("ID%1").arg(++next);
      cell->RegionOne()->SetText(QString("Предмет %1").arg(next));
      ++asked;
    };
    grid.OnChangeActiveCell = [this](const QString& id) { chosen << id; };
    grid.resize(width, 150);
    grid.verticalHeader()->setDefaultSectionSize(kHeight);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // An active window gives its first item the focus once, before the test clicks.
    grid.activateWindow();
    if (!QTest::qWaitForWindowActive(&grid)) qInfo("the footer's window did not become active");
  }
  QImage image() { return grid.viewport()->grab().toImage(); }
  void click(int row, int column) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(row, column)).center());
  }
  quint32 count;
  int next = 0;
  int asked = 0;
  QStringList chosen;
  TSchStringGrid grid;
};

} // namespace

class TestSchGrids : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    const QString user = TestDatabase::instance().createUser("ttgrid", kPassword, {"tavn_user"});
    new TdmMain(qApp);
    logOnMain(user, kPassword);
  }

  // Halves and quarters of a 61×31 cell: halves of an odd height overlap by one pixel row.
  void regionGeometry_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("region");
    QTest::newRow("whole") << int(srOne) << QRect(0, 0, 61, 31);
    QTest::newRow("upper half") << int(srTop) << QRect(0, 0, 61, 16);
    QTest::newRow("lower half") << int(srBottom) << QRect(0, 15, 61, 16);
    QTest::newRow("upper left") << int(srTopLeft) << QRect(0, 0, 30, 15);
    QTest::newRow("upper right") << int(srTopRight) << QRect(30, 0, 31, 15);
    QTest::newRow("lower left") << int(srBottomLeft) << QRect(0, 15, 30, 16);
    QTest::newRow("lower right") << int(srBottomRight) << QRect(30, 15, 31, 16);
  }
  void regionGeometry() {
    QFETCH(int, kind);
    QFETCH(QRect, region);
    std::unique_ptr<TCalculateRect> calculators[] = {
        std::make_unique<TOneRect>(),       std::make_unique<TTopRect>(),
        std::make_unique<TBottomRect>(),    std::make_unique<TTopLeftRect>(),
        std::make_unique<TTopRightRect>(),  std::make_unique<TBottomLeftRect>(),
        std::make_unique<TBottomRightRect>()};
    TCalculateRect& calculator = *calculators[kind];
    QCOMPARE(int(calculator.RegionKind()), kind);
    QRect computed;
    QVERIFY(calculator.CalcRect(QRect(0, 0, 61, 31), computed));
    QCOMPARE(computed, region);
    QCOMPARE(rectOf(calculator), region);
  }

  void divisionsGiveTheirRegions_data() {
    QTest::addColumn<TCellRegion>("division");
    QTest::addColumn<QString>("regions");
    QTest::newRow("one region") << TCellRegion{0, 1, 2, 2} << "0";
    QTest::newRow("halves") << TCellRegion{1, 0, 0, 0} << "1,2";
    QTest::newRow("halves, quarters not asked") << TCellRegion{1, 0, 2, 2} << "1,2";
    QTest::newRow("halves, parts below 2") << TCellRegion{1, 1, 1, 1} << "1,2";
    QTest::newRow("upper whole, lower quarters") << TCellRegion{1, 1, 1, 2} << "1,5,6";
    QTest::newRow("upper quarters, lower whole") << TCellRegion{1, 1, 3, 0} << "3,4,2";
    QTest::newRow("four quarters") << TCellRegion{1, 1, 2, 2} << "3,4,5,6";
  }
  void divisionsGiveTheirRegions() {
    QFETCH(TCellRegion, division);
    QFETCH(QString, regions);
    TCellOutput::List list;
    TCellOutput::BuildRegions(division, list);
    QCOMPARE(kinds(list), regions);
  }

  // Without a region handler only the last region is painted, in the cell's colour; the key
  // colours a cell only when both lists are filled.
  void cellColoursAndLastRegion() {
    Week week;
    int asked = 0;
    week.grid.OnParseDataCell = [&](const QString& cell, QString& key) {
      ++asked;
      key = cell.section(',', 1, 1);
    };
    week.grid.viewport()->repaint();
    QCOMPARE(asked, 0); // no key list: no key is asked for
    QCOMPARE(week.at(0, 2, kWidth / 2, kHeight / 2), QColor(Qt::white));

    week.grid.SetColorKeyList({"1", "2"});
    week.grid.GetColorPickList().Add(kGreen);
    week.grid.viewport()->repaint();
    QVERIFY(asked > 0);
    QCOMPARE(week.at(0, 2, kWidth / 2, kHeight / 2), kGreen);       // "TSCH00000001,1"
    QCOMPARE(week.at(0, 3, kWidth / 2, kHeight / 2), QColor(Qt::white)); // key 2 has no colour
    QCOMPARE(week.at(0, 2, 0, kHeight / 2), QColor(Qt::gray));       // the outline

    week.grid.SetCellRegion({1, 0, 0, 0});
    week.grid.viewport()->repaint();
    QCOMPARE(week.at(0, 2, kWidth / 2, kHeight - 5), kGreen);
    QVERIFY(week.at(0, 2, kWidth / 2, 5) != kGreen); // the upper half is not painted
  }

  // Regions filled by the window: texts over the cell colour; a frozen cell painted whole in
  // FixedColor without divider or frame; a region with its own colour left as it was.
  void regionsAsTheWindowFillsThem() {
    Week week;
    week.grid.SetCellRegion({1, 1, 1, 2});
    QStringList seen;
    week.grid.OnRegionDisplayData = [&](TSubRegionCell region, const QString& cell,
                                        TDataRgnDraw& data) {
      seen << QString("%1:%2").arg(int(region)).arg(data.DataCol);
      if (region == srBottomRight) {
        data.Options = rdOwnColor;
        data.Color = kBlue;
      }
      if (region == srBottomLeft) data.Text = cell.section(',', 1, 1);
    };
    week.grid.FixedColor = kYellow;
    week.click(0, 3);
    week.grid.viewport()->repaint();
    QVERIFY(seen.contains("1:3") && seen.contains("5:3") && seen.contains("6:3"));
    // The frozen load cell: whole, in FixedColor, no divider across it.
    QCOMPARE(week.at(0, 1, kWidth / 2, kHeight / 2), kYellow);
    QCOMPARE(week.at(0, 1, kWidth / 4, kHeight / 2), kYellow);
    // The chosen cell has the red dotted frame inside, the others none.
    const QImage image = week.image();
    auto redOnFrame = [&](int row, int column) {
      const QRect r = week.cell(row, column);
      int red = 0;
      for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
        if (image.pixelColor(r.left() + 2, y) == QColor(Qt::red)) ++red;
      return red;
    };
    QVERIFY(redOnFrame(0, 3) > 0);
    QCOMPARE(redOnFrame(1, 3), 0);
    const QRect cell = week.cell(0, 2);
    // The lower right quarter keeps its own colour: nothing is painted there.
    QVERIFY(image.pixelColor(cell.left() + 45, cell.top() + 24) != kBlue);
    QCOMPARE(image.pixelColor(cell.left() + 45, cell.top() + 24), QColor(Qt::white));
    // Its dotted divider with the lower left quarter.
    int grey = 0;
    for (int y = cell.top() + 16; y < cell.bottom() - 1; ++y)
      if (image.pixelColor(cell.left() + 30, y) != QColor(Qt::white)) ++grey;
    QVERIFY(grey > 0);
    // A text was written into the lower left quarter.
    int dark = 0;
    for (int y = cell.top() + 16; y < cell.bottom() - 1; ++y)
      for (int x = cell.left() + 2; x < cell.left() + 29; ++x)
        if (image.pixelColor(x, y).lightness() < 100) ++dark;
    QVERIFY(dark > 0);

    // Frozen columns are chosen only with SelectFrozen.
    week.click(1, 0);
    QTRY_COMPARE(week.grid.currentIndex().column(), 2);
    week.grid.SelectFrozen = true;
    week.click(0, 0);
    QCOMPARE(week.grid.currentIndex(), week.grid.model()->index(0, 0));
  }

  // A picture no larger than its region is centred on Color, its lower left pixel's colour
  // transparent; a larger one is stretched over the region.
  void picturesCentredOrStretched_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("small") << QSize(10, 10) << false;
    QTest::newRow("as large as the cell") << QSize(kWidth, kHeight) << false;
    QTest::newRow("larger") << QSize(2 * kWidth, 2 * kHeight) << true;
  }
  void picturesCentredOrStretched() {
    QFETCH(QSize, size);
    QFETCH(bool, stretched);
    Week week;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int x = 0; x < 5; ++x)
      for (int y = size.height() - 5; y < size.height(); ++y) picture.setPixelColor(x, y, Qt::black);
    week.grid.OnRegionDisplayData = [&](TSubRegionCell, const QString&, TDataRgnDraw& data) {
      data.Options = rdPicture | rdOwnColor;
      data.Color = kYellow;
      data.Picture = picture;
    };
    week.grid.viewport()->repaint();
    const QRect cell = week.cell(1, 4);
    const QImage image = week.image();
    const int left = (kWidth - size.width()) / 2, top = (kHeight - size.height()) / 2;
    if (stretched) {
      QCOMPARE(image.pixelColor(cell.left() + 3, cell.top() + 3), QColor(Qt::red));
    } else {
      QCOMPARE(image.pixelColor(cell.left() + left + size.width() / 2,
                                cell.top() + top + size.height() / 2),
               QColor(Qt::red));
      // The picture's lower left colour is transparent: the region's colour shows through.
      QCOMPARE(image.pixelColor(cell.left() + left + 3, cell.top() + top + size.height() - 3),
               kYellow);
      if (size.width() < kWidth) QCOMPARE(image.pixelColor(cell.left() + 3, cell.top() + 3), kYellow);
    }
  }

  // The cells the window declares equal to the active one take ActiveCellColor once the
  // cells above are painted again; the window hears of the new cell only later.
  void equalCellsAndChangeNotice() {
    Week week;
    week.grid.CheckEqualActiveCell = true;
    week.grid.ActiveCellColor = kGreen;
    week.grid.OnEqualActiveCell = [](const QString& cell, const QString& active, bool& equal) {
      equal = !cell.isEmpty() && cell.section(',', 1, 1) == active.section(',', 1, 1);
    };
    QStringList notices;
    week.grid.OnChangeActiveCell = [&](const QString& cell) { notices << cell; };
    // The cell chosen when the rows came is told about once it is painted.
    week.grid.viewport()->repaint();
    QTRY_COMPARE(notices, QStringList{"TSCH00000001,1"});
    notices.clear();
    QElapsedTimer clock;
    clock.start();
    week.click(1, 2); // "TSCH00000003,2"
    QCoreApplication::processEvents();
    QVERIFY(notices.isEmpty());
    QTRY_COMPARE(week.at(0, 3, kWidth / 2, kHeight / 2), kGreen);    // "TSCH00000002,2"
    QCOMPARE(week.at(0, 2, kWidth / 2, kHeight / 2), QColor(Qt::white)); // "TSCH00000001,1"
    QCOMPARE(week.at(1, 2, kWidth / 2, kHeight / 2), kGreen);         // the active cell
    QTRY_VERIFY(!notices.isEmpty());
    QVERIFY(clock.elapsed() >= 290);
    QCOMPARE(notices.first(), QString("TSCH00000003,2"));
    QString active, field;
    week.grid.GetActiveCellData(active);
    week.grid.GetActiveFieldName(field);
    QCOMPARE(active, QString("TSCH00000003,2"));
    QCOMPARE(field, QString("LESMON1"));
  }

  // A move paints the old and the new cell and, a moment later, the cells whose likeness to
  // the active one changes, nothing else; the screen then shows what a whole repaint paints.
  void moveRepaintsWhatChanges() {
    Week week;
    week.grid.CheckEqualActiveCell = true;
    week.grid.ActiveCellColor = kGreen;
    week.grid.OnEqualActiveCell = [](const QString& cell, const QString& active, bool& equal) {
      equal = !cell.isEmpty() && cell.section(',', 1, 1) == active.section(',', 1, 1);
    };
    week.grid.viewport()->repaint();
    QCoreApplication::processEvents();
    // "TSCH00000001,1" is active: " ,1" and "TSCH00000004,1" look like it.
    QCOMPARE(week.onScreen(0, 4), kGreen);
    QCOMPARE(week.onScreen(1, 4), kGreen);

    struct Watch : QObject {
      QRegion painted;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
      }
    } watch;
    week.grid.viewport()->installEventFilter(&watch);
    week.click(1, 2); // "TSCH00000003,2"
    QCoreApplication::processEvents();
    QCOMPARE(watch.painted, QRegion(week.cell(0, 2)) + week.cell(1, 2));
    QCOMPARE(week.onScreen(1, 2), kGreen);
    QCOMPARE(week.onScreen(0, 2), QColor(Qt::white));

    // "TSCH00000002,2" looks like the new one; the two that looked like the old one no longer.
    QTRY_COMPARE(week.onScreen(0, 3), kGreen);
    QTRY_COMPARE(week.onScreen(0, 4), QColor(Qt::white));
    QCOMPARE(week.onScreen(1, 4), QColor(Qt::white));
    // The window system may paint the bounding box of nearby updates; the names stay as painted.
    for (const auto& [row, column] : {std::pair{0, 3}, {0, 4}, {1, 4}})
      QVERIFY(watch.painted.contains(week.cell(row, column)));
    QVERIFY(!watch.painted.intersects(week.cell(0, 0).united(week.cell(1, 1))));
    const QImage screen = week.screen();
    const QImage whole = week.image();
    const QPoint origin = week.grid.viewport()->mapTo(&week.grid, QPoint(0, 0));
    QCOMPARE(screen.copy(QRect(origin, whole.size())).convertToFormat(whole.format()), whole);
    week.grid.viewport()->removeEventFilter(&watch);
  }

  // Held for half a second, the cell's data goes where the button is released, which stays
  // the active cell; the source keeps what the window says. Released on the source, nothing
  // moves.
  void heldCellIsDragged() {
    Week week;
    week.grid.OnSetCellEmpty = [](QString& cell) { cell = " ," + cell.section(',', 1, 1); };
    QStringList asked;
    week.grid.OnCanDropToCell = [&](QString& source, const QString& current, bool& can) {
      asked << source + ">" + current;
      can = true;
    };
    week.press(0, 2);
    QTRY_VERIFY(week.grid.IsDragging());
    week.moveHeld(1, 3);
    QCOMPARE(week.grid.currentIndex(), week.grid.model()->index(1, 3));
    week.release(1, 3);
    QVERIFY(!week.grid.IsDragging());
    QCOMPARE(asked, QStringList{"TSCH00000001,1> ,1"});
    // The cell the data went to stays the active one, also once the posted events have run.
    QCoreApplication::processEvents();
    QCOMPARE(week.grid.currentIndex(), week.grid.model()->index(1, 3));
    QString active;
    week.grid.GetActiveCellData(active);
    QCOMPARE(active, QString("TSCH00000001,1"));
    QCOMPARE(week.value(1, "LESMON2"), QString("TSCH00000001,1"));
    QCOMPARE(week.value(0, "LESMON1"), QString(" ,1"));

    week.press(1, 4);
    QTRY_VERIFY(week.grid.IsDragging());
    week.release(1, 4);
    QCOMPARE(week.value(1, "LESMON3"), QString("TSCH00000004,1"));
    QCOMPARE(asked.size(), 1);

    // The window may refuse.
    week.grid.OnCanDropToCell = [](QString&, const QString&, bool& can) { can = false; };
    week.press(0, 3);
    QTRY_VERIFY(week.grid.IsDragging());
    week.moveHeld(0, 4);
    week.release(0, 4);
    QCOMPARE(week.value(0, "LESMON2"), QString("TSCH00000002,2"));
    QCOMPARE(week.value(0, "LESMON3"), QString(" ,1"));
  }

  void activeCellDataIsWritten() {
    TDBSchGrid unbound;
    QVERIFY(!unbound.SetActiveCellData("x"));
    Week week;
    week.click(1, 4);
    QVERIFY(week.grid.SetActiveCellData("TSCH00000009,3"));
    QCOMPARE(week.value(1, "LESMON3"), QString("TSCH00000009,3"));
    week.ds.Close();
    QVERIFY(!week.grid.SetActiveCellData("y"));
  }

  // The footer: as many columns as the width takes (at least one), rows rounded half to even
  // and raised until every item has a place; positions after the last item hold nothing and
  // cannot be chosen.
  void footerLaysItemsOut_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("10 over 4 columns") << 10 << 300 << 4 << 3;
    QTest::newRow("9 over 4 columns") << 9 << 300 << 4 << 3;
    QTest::newRow("8 over 4 columns") << 8 << 300 << 4 << 2;
    QTest::newRow("none") << 0 << 300 << 0 << 0;
    QTest::newRow("narrower than a column") << 3 << 50 << 1 << 3;
  }
  void footerLaysItemsOut() {
    QFETCH(int, items);
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, rows);
    Footer footer(quint32(items), width);
    QCOMPARE(footer.grid.columnCount(), columns);
    QCOMPARE(footer.grid.rowCount(), rows);
    QCOMPARE(footer.asked, items);
    if (items == 0) {
      QCOMPARE(footer.image().pixelColor(20, 20), footer.grid.Color);
      return;
    }
    // The last item is where the layout puts it; the positions after it hold nothing.
    const int last = items - 1;
    QCOMPARE(footer.grid.item(last / columns, last % columns)->text(), QString("ID%1").arg(items));
    footer.chosen.clear();
    for (int n = items; n < rows * columns; ++n) {
      QCOMPARE(footer.grid.CellAt(n / columns, n % columns), nullptr);
      footer.click(n / columns, n % columns);
    }
    QVERIFY(footer.chosen.isEmpty());
    footer.click(last / columns, last % columns);
    QCOMPARE(footer.chosen, QStringList{QString("ID%1").arg(items)});
    QString active;
    footer.grid.GetActiveData(active);
    QCOMPARE(active, QString("ID%1").arg(items));
    // A resize lays the same items out again without asking for them.
    footer.grid.resize(140, 150);
    QCOMPARE(footer.asked, items);
    QCOMPARE(footer.grid.columnCount(), 2);
  }

  void footerFramesTheSyncCell() {
    Footer footer(6);
    footer.grid.ColorSync = kBlue;
    footer.grid.SetSyncString("ID6");
    footer.grid.viewport()->repaint();
    const QRect cell = footer.grid.visualRect(footer.grid.model()->index(1, 1));
    const QImage image = footer.image();
    QCOMPARE(image.pixelColor(cell.left(), cell.center().y()), kBlue);
    QCOMPARE(image.pixelColor(cell.center().x(), cell.top()), kBlue);
    const QRect other = footer.grid.visualRect(footer.grid.model()->index(1, 0));
    QCOMPARE(image.pixelColor(other.left(), other.center().y()), QColor(Qt::gray));
  }

  // With the division (1, 1, 1, 2) an item has data for the upper half and the two lower
  // quarters; the lower half is only looked up.
  void footerItemsHaveTheGridsRegions() {
    Footer footer(0);
    footer.grid.SetCellRegion({1, 1, 1, 2});
    QList<const CWrapperDataRgn*> got;
    quint8 regionBits = 0;
    footer.grid.OnGetDataCell = [&](bool, QString& id, TSchGridCell* cell) {
      id = "ID1";
      regionBits = cell->RegionKinds();
      got = {cell->RegionBottom(), cell->RegionBottomLeft(), cell->RegionTop()};
    };
    footer.count = 1;
    footer.grid.Refresh();
    QCOMPARE(int(regionBits), (1 << srTop) | (1 << srBottomLeft) | (1 << srBottomRight));
    const TWrapperOneCell* item = footer.grid.CellAt(0, 0);
    QVERIFY(item);
    QCOMPARE(item->Regions.size(), size_t(3));
    QCOMPARE(got.at(0), nullptr);
    QCOMPARE(got.at(1), item->Find(srBottomLeft));
    QCOMPARE(got.at(2), item->Find(srTop));
    QCOMPARE(errorText([] { TSchGridCell cell(nullptr); }),
             QString("Неможливо робити в таких умовах! Дайте Grid!"));
  }
};

TAVN_TEST_MAIN(TestSchGrids)
#include "tst_schgrids.moc"
