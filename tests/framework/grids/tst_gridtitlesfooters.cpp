// Multi-level titles and several footer rows of the grid, over the real server: neighbouring
// columns share the bands of their upper title parts (and stop sharing when the user moves
// one away), a one-part title takes the whole height, each footer row has cells of its own
// (sums and texts) with their colour and alignment, and the printed grid has every footer row.
// And what a window sees of a value entered in a cell before it is stored; Backspace in a
// number.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QApplication>
#include <QImage>
#include <QTextDocument>
#include <QtTest>

#include "DBGridEh.h"
#include "GridFixture.h"
#include "PrnDbgEh.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "libDOA.h"

using namespace ora;
using grids::TColumn;
using grids::TDBGridComboEh;
using namespace tavn::test;

namespace {

const int kSurname = 0, kClass = 1, kSex = 2, kActive = 3, kScore = 4, kBirth = 5;

// The pupils' grid with grouped titles and two footer rows.
struct GroupedGrid {
  std::unique_ptr<TOracleSession> session = gridSession();
  std::unique_ptr<TOracleDataSetEx> ds = pupilsDataSet(session.get());
  QWidget window;
  TDBGridComboEh& grid = *new TDBGridComboEh(&window);

  GroupedGrid() {
    window.resize(720, 360);
    grid.setGeometry(0, 0, 700, 340);
    grid.setObjectName("dbgMain");
    grid.SetDataSet(ds.get());
    grid.SetColumns({TColumn("SURNAME").Title("Учень").Width(120).Footer(FooterKind::StaticText,
                                                                         "Разом"),
                     TColumn("CLASS_NO").Title("Навчання|Клас|номер").Width(50),
                     TColumn("SEX_ID").Title("Навчання | Клас | стать").Width(80)
                         .Keys({"1", "2"}, {"чоловіча", "жіноча"}),
                     TColumn("IS_ACTIVE").Title("Навчання|Стан").Width(60).CheckBox(),
                     TColumn("SCORE").Title("Бал").Width(60).Footer(FooterKind::Sum)
                         .FooterRow(1, FooterKind::Count),
                     TColumn("BIRTH_DATE").Title("Навчання|Дата").Width(90)});
    grid.SetUseMultiTitle(true);
    grid.SetFooterRowCount(2);
    ds->Open();
    showActive(window);
    grid.setFocus();
  }
  // Left and right edges of a column as shown.
  int left(int column) const { return grid.horizontalHeader()->sectionViewportPosition(column); }
  int right(int column) const { return left(column) + grid.columnWidth(column); }
};

// Whether some pixel of the rectangle has the colour (text painted in it).
bool painted(const QImage& image, const QRect& rect, const QColor& color) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y) == color) return true;
  return false;
}

} // namespace

class TestGridTitlesFooters : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }
  void init() { seedPupils(); }

  void neighboursShareTheBandsOfTheirUpperParts() {
    GroupedGrid g;
    const int band = g.grid.fontMetrics().lineSpacing() + 4;
    QTRY_VERIFY(g.grid.horizontalHeader()->height() >= 2 * band + g.grid.fontMetrics().height());
    const int bottom = g.grid.horizontalHeader()->height();
    // "Навчання" over the four neighbours that have it (the date is not a neighbour).
    const QRect top = g.grid.TitleCellRect(kClass, 0);
    QCOMPARE(top, g.grid.TitleCellRect(kSex, 0));
    QCOMPARE(top, g.grid.TitleCellRect(kActive, 0));
    QCOMPARE(top.left(), g.left(kClass));
    QCOMPARE(top.right() + 1, g.right(kActive));
    QCOMPARE(top.height(), band);
    QCOMPARE(g.grid.TitleCellRect(kBirth, 0).left(), g.left(kBirth));
    QCOMPARE(g.grid.TitleCellRect(kBirth, 0).right() + 1, g.right(kBirth));
    // "Клас" over the two columns (blanks around the bars do not count), the lowest parts
    // under it, "Стан" down to the bottom from the second level.
    QCOMPARE(g.grid.TitleCellRect(kClass, 1), g.grid.TitleCellRect(kSex, 1));
    QCOMPARE(g.grid.TitleCellRect(kClass, 1).width(), 50 + 80);
    QCOMPARE(g.grid.TitleCellRect(kClass, 2), QRect(g.left(kClass), 2 * band, 50, bottom - 2 * band));
    QCOMPARE(g.grid.TitleCellRect(kActive, 1), QRect(g.left(kActive), band, 60, bottom - band));
    QVERIFY(g.grid.TitleCellRect(kActive, 2).isEmpty());
    // A one-part title takes the whole height.
    QCOMPARE(g.grid.TitleCellRect(kSurname, 0), QRect(g.left(kSurname), 0, 120, bottom));
    // The header paints every band without complaint.
    QVERIFY(!g.grid.horizontalHeader()->grab().isNull());
  }

  void aMovedColumnLeavesItsBandAndAHiddenOneIsSkipped() {
    GroupedGrid g;
    QHeaderView* header = g.grid.horizontalHeader();
    // The user drags "стать" to the end: the class band keeps "номер" alone, and the date
    // with "стать" now share "Навчання".
    header->moveSection(header->visualIndex(kSex), header->count() - 1);
    QCOMPARE(g.grid.TitleCellRect(kClass, 1).width(), 50);
    QCOMPARE(g.grid.TitleCellRect(kBirth, 0).left(), g.left(kBirth));
    QCOMPARE(g.grid.TitleCellRect(kBirth, 0).right() + 1, g.right(kSex));
    QCOMPARE(g.grid.TitleCellRect(kClass, 0).right() + 1, g.right(kActive));
    // A hidden column between two of a band does not split it.
    header->moveSection(header->visualIndex(kSex), header->visualIndex(kClass) + 1);
    g.grid.SetColumnVisible(kScore, false);
    header->moveSection(header->visualIndex(kScore), header->visualIndex(kSex));
    QCOMPARE(g.grid.TitleCellRect(kClass, 1), g.grid.TitleCellRect(kSex, 1));
    QVERIFY(g.grid.TitleCellRect(kScore, 0).isEmpty());
  }

  void withoutMultiTitlesTheBarsAreText() {
    GroupedGrid g;
    g.grid.SetUseMultiTitle(false);
    const int bottom = g.grid.horizontalHeader()->height();
    QCOMPARE(g.grid.TitleCellRect(kClass, 0), QRect(g.left(kClass), 0, 50, bottom));
    QVERIFY(g.grid.TitleCellRect(kClass, 1).isEmpty());
    QCOMPARE(g.grid.ColumnTitleText(kClass), QString("Навчання|Клас|номер"));
  }

  void aClickOnALowerTitleSortsItsColumn() {
    GroupedGrid g;
    QObject::connect(&g.grid, &TDBGridComboEh::SortMarkingChanged, &g.grid,
                     [&g] { ApplyGridSortOrder(g.grid.Model()); });
    const QRect leaf = g.grid.TitleCellRect(kClass, 2);
    QTest::mouseClick(g.grid.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      leaf.center());
    QCOMPARE(g.grid.Column(kClass).sortMarker, SortMarker::Down);
    QCOMPARE(g.grid.Column(kSex).sortMarker, SortMarker::None);
  }

  void eachFooterRowHasCellsOfItsOwn() {
    GroupedGrid g;
    auto* footer = g.grid.findChild<QWidget*>("qt_footer");
    QVERIFY(footer && footer->isVisible());
    QCOMPARE(footer->height(), 2 * g.grid.RowHeight());
    QCOMPARE(g.grid.FooterText(kSurname, 0), QString("Разом"));
    QCOMPARE(g.grid.FooterText(kSurname, 1), QString());
    QCOMPARE(g.grid.FooterText(kScore, 0), QString("45.75"));
    QCOMPARE(g.grid.FooterText(kScore, 1), QString("6"));
    // The window writes its own texts into the second row; the sum of the first follows a
    // typed value, the text stays.
    g.grid.SetFooterText(kSurname, 1, "Разом + фізкультура");
    g.grid.SetFooterText(kClass, 1, "7.5");
    g.grid.setCurrentIndex(g.grid.model()->index(2, kScore));
    typeIntoCell(g.grid, "4.25");
    commitCell();
    QTest::keyClick(&g.grid, Qt::Key_Up);
    QCOMPARE(g.grid.FooterText(kScore, 0), QString("50"));
    QCOMPARE(g.grid.FooterText(kClass, 1), QString("7.5"));
    QCOMPARE(g.grid.FooterText(kSurname, 1), QString("Разом + фізкультура"));
    // A row beyond the described ones shows nothing; a cell's kind can change.
    QCOMPARE(g.grid.FooterText(kScore, 5), QString());
    ora::GridFooter count = g.grid.FooterCell(kScore, 1);
    count.kind = FooterKind::Sum;
    g.grid.SetFooterCell(kScore, 1, count);
    QCOMPARE(g.grid.FooterText(kScore, 1), QString("50"));
    // The last row is never under the two footer rows.
    g.grid.setFixedHeight(g.grid.horizontalHeader()->height() + 5 * g.grid.RowHeight());
    QTest::keyClick(&g.grid, Qt::Key_End, Qt::ControlModifier);
    const QRect last = g.grid.visualRect(g.grid.model()->index(5, 0));
    QVERIFY(last.bottom() < g.grid.viewport()->height() - footer->height() + 1);
  }

  void aFooterCellIsPaintedInItsColourAndFont() {
    GroupedGrid g;
    g.grid.SetFooterColor(Qt::white);
    QFont bold = g.grid.font();
    bold.setBold(true);
    g.grid.SetFooterFont(bold);
    QCOMPARE(g.grid.FooterFont().bold(), true);
    g.grid.SetFooterText(kClass, 1, "88");
    g.grid.SetFooterText(kSex, 1, "88");
    g.grid.SetFooterTextColor(kClass, 1, Qt::blue);
    auto* footer = g.grid.findChild<QWidget*>("qt_footer");
    const QImage image = footer->grab().toImage();
    const int x0 = g.grid.viewport()->geometry().left() - footer->geometry().left();
    const int h = g.grid.RowHeight();
    const QRect classCell(x0 + g.grid.columnViewportPosition(kClass) + 1, h + 1, 48, h - 2);
    const QRect sexCell(x0 + g.grid.columnViewportPosition(kSex) + 1, h + 1, 78, h - 2);
    QVERIFY(painted(image, classCell, QColor(Qt::blue)));
    QVERIFY(!painted(image, sexCell, QColor(Qt::blue)));
    // Back to the window's text colour.
    g.grid.SetFooterTextColor(kClass, 1, QColor());
    QVERIFY(!painted(footer->grab().toImage(), classCell, QColor(Qt::blue)));
  }

  // A frozen column keeps its footer cells and its filter box under it while the other
  // columns scroll, as it keeps its title over it.
  void frozenColumnsKeepTheirFooterAndFilterRows() {
    GroupedGrid g;
    g.grid.SetFrozenCols(1);
    g.grid.SetFilterVisible(true);
    g.grid.SetFooterColor(Qt::white);
    g.grid.SetFooterTextColor(kSurname, 0, Qt::blue);
    g.grid.resize(300, 340);
    QApplication::processEvents();
    auto* footer = g.grid.findChild<QWidget*>("qt_footer");
    auto* filter = g.grid.findChild<QLineEdit*>("edFilter0");
    QVERIFY(footer && filter);
    const int x0 = g.grid.viewport()->geometry().left() - footer->geometry().left();
    const QRect frozenCell(x0 + 1, 1, 118, g.grid.RowHeight() - 2);
    QVERIFY(painted(footer->grab().toImage(), frozenCell, QColor(Qt::blue)));
    g.grid.horizontalScrollBar()->setValue(g.grid.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    QVERIFY(g.grid.horizontalHeader()->offset() > 0);
    QVERIFY(painted(footer->grab().toImage(), frozenCell, QColor(Qt::blue)));
    QCOMPARE(filter->geometry().left(), g.grid.horizontalHeader()->sectionPosition(kSurname));
    QVERIFY(filter->isVisible());
  }

  void theWindowSeesAnEnteredValueBeforeItIsStored() {
    GroupedGrid g;
    QStringList seen;
    g.grid.OnUpdateData = [&](TDBGridComboEh*, int column, const QString& text, QVariant& value,
                              bool& handled) {
      seen << QString("%1:%2").arg(column).arg(text);
      if (column == kScore) value = qMin(text.toDouble(), 20.0);
      if (column == kSurname) {
        g.ds->FieldByName("SURNAME")->SetValue(text.toUpper());
        handled = true;
      }
    };
    g.grid.setCurrentIndex(g.grid.model()->index(1, kScore));
    typeIntoCell(g.grid, "35");
    commitCell();
    QCOMPARE(g.ds->FieldByName("SCORE")->AsFloat(), 20.0);
    g.grid.setCurrentIndex(g.grid.model()->index(1, kSurname));
    QTest::keyClick(&g.grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    line->setText("Ковальчук");
    commitCell();
    QCOMPARE(g.ds->FieldByName("SURNAME")->AsString(), QString("КОВАЛЬЧУК"));
    // A chosen key: the text shown and the key stored.
    g.grid.setCurrentIndex(g.grid.model()->index(1, kSex));
    QTest::keyClick(&g.grid, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    combo->setCurrentIndex(combo->findText("чоловіча"));
    commitCell();
    QCOMPARE(g.ds->FieldByName("SEX_ID")->AsInteger(), 1);
    QCOMPARE(seen, (QStringList{"4:35", "0:Ковальчук", "2:чоловіча"}));
  }

  void backspaceTakesADigitOfANumber() {
    GroupedGrid g;
    g.grid.setCurrentIndex(g.grid.model()->index(0, kScore)); // 10.5
    QTest::keyClick(&g.grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    line->end(false);
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Backspace);
    QCOMPARE(line->text(), QString("10"));
    commitCell();
    QCOMPARE(g.ds->FieldByName("SCORE")->AsFloat(), 10.0);
  }

  void thePrintedGridHasEveryFooterRow() {
    GroupedGrid g;
    g.grid.SetFooterText(kSurname, 1, "Друга");
    grids::TPrintDBGridEh printer(&g.grid);
    const auto document = printer.BuildDocument();
    const QString text = document->toPlainText();
    QVERIFY(text.contains("Разом"));
    QVERIFY(text.contains("45.75"));
    QVERIFY(text.contains("Друга"));
    QVERIFY(text.indexOf("Разом") < text.indexOf("Друга"));
  }

  // Titles of several levels are kept as pictures (the section with its lowest part, and each
  // band) where they can be copied into the target (a premultiplied image), and drawn afresh
  // into a plain 32-bit one: both must look the same, also with a band partly scrolled away
  // and after a width changed.
  void levelledTitlesLookTheSameKeptOrDrawnAfresh() {
    GroupedGrid g;
    QWidget* titles = g.grid.horizontalHeader()->viewport();
    const auto differingPixels = [&] {
      QImage kept(titles->size(), QImage::Format_ARGB32_Premultiplied);
      QImage afresh(titles->size(), QImage::Format_ARGB32);
      titles->render(&kept);
      titles->render(&afresh);
      afresh = afresh.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      int differing = 0;
      for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
          if (kept.pixel(x, y) != afresh.pixel(x, y)) ++differing;
      return differing;
    };
    QCOMPARE(differingPixels(), 0);
    g.grid.setColumnWidth(2, 140);
    QCOMPARE(differingPixels(), 0);
    g.window.resize(260, 360);
    g.grid.setGeometry(0, 0, 250, 340);
    g.grid.horizontalScrollBar()->setValue(g.grid.horizontalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    QCOMPARE(differingPixels(), 0);
  }
};

TAVN_TEST_MAIN(TestGridTitlesFooters)
#include "tst_gridtitlesfooters.moc"
