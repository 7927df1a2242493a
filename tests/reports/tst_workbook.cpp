// The workbook: addresses, formulas, inserting rows, the .xlsx reader and writer (checked by
// openpyxl and by LibreOffice Calc), and the spreadsheet control driven by keys and clicks.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"
#include "cF1Book.h"
#include "cWorkbook.h"
#include "uFormula.h"
#include "uXlsxRead.h"
#include "uXlsxWrite.h"
#include "XlsxPack.h"

using namespace reports;

namespace {

// The form the tests write and read: two numbers and their sum, a two-decimal cell, a fill, a
// merge, widths, a hidden row and column, a protected sheet whose input cells are unlocked.
Workbook sampleBook() {
  Workbook book;
  book.addSheet(QStringLiteral("Форма"));
  Worksheet& ws = book.sheet(0);
  ws.cellRef(1, 1).value = CellValue::fromText(QStringLiteral("Кількість учнів"));
  ws.cellRef(1, 1).style.bold = true;
  for (int r : {2, 3}) {
    Cell& c = ws.cellRef(r, 2);
    c.value = CellValue::fromNumber(r == 2 ? 12 : 30);
    c.style.locked = false;
    c.style.numberFormat = QStringLiteral("0");
    c.style.left = c.style.right = c.style.top = c.style.bottom = BorderStyle::Thin;
  }
  ws.cellRef(2, 2).style.filled = true;
  ws.cellRef(2, 2).style.fillColor = qRgb(224, 255, 224);
  ws.cellRef(4, 2).formula = QStringLiteral("SUM(B2:B3)");
  ws.cellRef(4, 3).formula = QStringLiteral("ROUND(B4/7,2)");
  ws.cellRef(2, 3).value = CellValue::fromNumber(3.14159);
  ws.cellRef(2, 3).style.numberFormat = QStringLiteral("0.00");
  ws.cellRef(6, 1).value = CellValue::fromText(QStringLiteral("Разом по школі"));
  ws.addMerge({6, 1, 6, 3});
  ws.setColumnWidth(2, 15);
  ws.setRowHidden(5, true);
  ws.setColumnHidden(4, true);
  ws.cellRef(5, 4).value = CellValue::fromText(QStringLiteral("службове"));
  ws.setProtected(true);
  book.addDefinedName({QStringLiteral("Pupils"), 0, {2, 1, 2, 3}});
  book.recalculate();
  return book;
}

Workbook oneSheet() {
  Workbook b;
  b.addSheet(QStringLiteral("Аркуш1"));
  return b;
}

QString systemPython() {
  // The Debian interpreter, which has python3-openpyxl; a python of the user's own may not.
  return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// Clicks a cell and types into it as a user does, ending with Enter.
void typeInto(TF1Book& book, int row, int col, const QString& text) {
  const QRect r = book.visualRect(book.model()->index(row - 1, col - 1));
  QTest::mouseClick(book.viewport(), Qt::LeftButton, {}, r.center());
  QTest::keyClicks(&book, text.left(1));
  QWidget* editor = QApplication::focusWidget();
  if (editor && editor != &book) {
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate stores the text and closes its editor from the event loop.
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() != editor; }, 2000))
      qWarning("the editor stayed open");
  }
}

} // namespace

class TestWorkbook : public QObject {
  Q_OBJECT

 private slots:
  void columns_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("number");
    QTest::newRow("A") << "A" << 1;
    QTest::newRow("z lower") << "z" << 26;
    QTest::newRow("AA past Z") << "AA" << 27;
    QTest::newRow("AZ") << "AZ" << 52;
    QTest::newRow("BA") << "BA" << 53;
    QTest::newRow("XFD last") << "XFD" << 16384;
    QTest::newRow("digit") << "A1" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("four letters") << "ABCD" << 0;
  }
  void columns() {
    QFETCH(QString, letters);
    QFETCH(int, number);
    QCOMPARE(columnNumber(letters), number);
    if (number > 0) QCOMPARE(columnLetters(number), letters.toUpper());
  }

  void cellNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("E6") << "E6" << 6 << 5;
    QTest::newRow("absolute") << "$AA$10" << 10 << 27;
    QTest::newRow("no row") << "E" << 0 << 0;
    QTest::newRow("row zero") << "E0" << 0 << 0;
    QTest::newRow("digit first") << "6E" << 0 << 0;
    QTest::newRow("trailing letter") << "E6X" << 0 << 0;
  }
  void cellNames() {
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(int, col);
    const CellRef ref = parseCellName(name);
    QCOMPARE(ref.row, row);
    QCOMPARE(ref.col, col);
  }

  void formulas_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shown");
    // A1 = 2, A2 = 3, A3 = "abc", A4 = "4" (a text), B1 = 10, AA1 = 7
    QTest::newRow("arithmetic") << "A1+A2*B1-4/2" << "30";
    QTest::newRow("parentheses") << "(A1+A2)*B1" << "50";
    QTest::newRow("unary minus") << "-A1+-(-A2)" << "1";
    QTest::newRow("absolute refs") << "$A$1*$B1" << "20";
    QTest::newRow("column past Z") << "AA1*2" << "14";
    QTest::newRow("sum range") << "SUM(A1:A4)" << "5";
    QTest::newRow("sum args") << "SUM(A1,A2,1)" << "6";
    QTest::newRow("sum 2d") << "SUM(A1:B2)" << "15";
    QTest::newRow("empty cell as 0") << "A1+C9" << "2";
    QTest::newRow("numeric text") << "A4+1" << "5";
    QTest::newRow("text in arithmetic") << "A3+1" << "#VALUE!";
    QTest::newRow("division by zero") << "A1/(A2-3)" << "#DIV/0!";
    QTest::newRow("if true") << "IF(A1<A2,\"так\",\"ні\")" << "так";
    QTest::newRow("if false number") << "IF(A1>=A2,1,0)" << "0";
    QTest::newRow("if no else") << "IF(A1=3,1)" << "FALSE";
    QTest::newRow("round half up") << "ROUND(2.675,2)" << "2.68";
    QTest::newRow("round negative") << "ROUND(-2.5,0)" << "-3";
    QTest::newRow("round tens") << "ROUND(1234,-2)" << "1200";
    QTest::newRow("unknown function") << "MAX(A1,A2)" << "#NAME?";
    QTest::newRow("broken syntax") << "SUM(A1" << "#NAME?";
    QTest::newRow("error propagates to sum") << "SUM(A1,1/0)" << "#DIV/0!";
    QTest::newRow("text compare any case") << "IF(A3=\"ABC\",1,2)" << "1";
    QTest::newRow("other sheet") << "Другий!A1+1" << "101";
    QTest::newRow("quoted sheet") << "'Другий'!A1*2" << "200";
    QTest::newRow("missing sheet") << "Немає!A1" << "#REF!";
  }
  void formulas() {
    QFETCH(QString, formula);
    QFETCH(QString, shown);
    Workbook book = oneSheet();
    book.addSheet(QStringLiteral("Другий")).cellRef(1, 1).value = CellValue::fromNumber(100);
    Worksheet& ws = book.sheet(0);
    ws.cellRef(1, 1).value = CellValue::fromNumber(2);
    ws.cellRef(2, 1).value = CellValue::fromNumber(3);
    ws.cellRef(3, 1).value = CellValue::fromText("abc");
    ws.cellRef(4, 1).value = CellValue::fromText("4");
    ws.cellRef(1, 2).value = CellValue::fromNumber(10);
    ws.cellRef(1, 27).value = CellValue::fromNumber(7);
    book.setFormula(0, 10, 10, formula);
    QCOMPARE(book.displayText(0, 10, 10), shown);
  }

  void recalculationFollowsChanges() {
    Workbook book = oneSheet();
    book.setFormula(0, 3, 1, "SUM(A1:A2)");
    book.setFormula(0, 4, 1, "A3*2");
    book.setCellInput(0, 1, 1, "5");
    book.setCellInput(0, 2, 1, "7");
    QCOMPARE(book.displayText(0, 4, 1), QString("24"));
    // A formula cell is locked even where the template left it unlocked.
    QVERIFY(book.sheet(0).cell(3, 1)->style.locked);
    // A cycle is an error value, not a hang or a crash.
    book.setFormula(0, 5, 1, "A6+1");
    book.setFormula(0, 6, 1, "A5+1");
    QCOMPARE(book.displayText(0, 5, 1), QString("#CIRC!"));
    // A long chain computed from its far end, in any order of the cells.
    for (int r = 1; r < 2000; ++r) book.sheet(0).cellRef(r, 3).formula = QString("C%1+1").arg(r + 1);
    book.sheet(0).cellRef(2000, 3).value = CellValue::fromNumber(1);
    book.recalculate();
    QCOMPARE(book.displayText(0, 1, 3), QString("2000"));
  }

  void recalculationOrderAndCycles_data() {
    QTest::addColumn<QStringList>("cells");     // "A1=formula" or "A1:value" on the first sheet
    QTest::addColumn<QStringList>("expected");  // "A1 shown"
    QTest::newRow("self reference") << QStringList{"A1=A1+1", "B1=2*3"} << QStringList{"A1 #CIRC!", "B1 6"};
    QTest::newRow("cycle and what reads it")
        << QStringList{"A1=A2+1", "A2=A1+1", "A3=A1*2", "A4=B1+1", "B1:5"}
        << QStringList{"A1 #CIRC!", "A2 #CIRC!", "A3 #CIRC!", "A4 6"};
    QTest::newRow("sum over itself") << QStringList{"A1:1", "A2=SUM(A1:A2)"} << QStringList{"A2 #CIRC!"};
    QTest::newRow("range computed before its sum, in any order")
        << QStringList{"A9=SUM(A1:A8)", "A3=A2*2", "A1=B1", "A2=A1+1", "B1:4", "A5:x"}
        << QStringList{"A9 19", "A3 10"};
    QTest::newRow("sum of a far range costs its cells")
        << QStringList{"A2:1", "XFD1048576:2", "A1=SUM(A2:XFD1048576)"} << QStringList{"A1 3"};
    QTest::newRow("growing ranges over formulas")
        << QStringList{"B1:1", "B2=B1+1", "B3=B2+1", "C3=SUM(B1:B3)", "C1=SUM(B1:B1)", "C2=SUM(B1:B2)"}
        << QStringList{"C1 1", "C2 3", "C3 6"};
    QTest::newRow("an error reaches the longer ranges only")
        << QStringList{"B1:1", "B2=1/0", "C1=SUM(B1:B1)", "C2=SUM(B1:B2)", "C3=SUM(B1:B3)", "B3:2"}
        << QStringList{"C1 1", "C2 #DIV/0!", "C3 #DIV/0!"};
    QTest::newRow("a cycle in the longer range only")
        << QStringList{"B1:1", "B2=SUM(B1:B3)", "C1=SUM(B1:B1)*2", "C3=SUM(B1:B3)", "D1=SUM(B1:B1)+SUM(B1:B1)"}
        << QStringList{"B2 #CIRC!", "C1 2", "C3 #CIRC!", "D1 2"};
    QTest::newRow("other sheet closes the cycle")
        << QStringList{"A1=Другий!A1", "A2=Другий!A2*2"} << QStringList{"A1 #CIRC!", "A2 84"};
    QTest::newRow("formula too long") << QStringList{"A1=" + QString("1+").repeated(4096) + "1"}
                                      << QStringList{"A1 #NAME?"};
    QTest::newRow("longest formula") << QStringList{"A1=" + QString("1+").repeated(4095) + "1"}
                                     << QStringList{"A1 4096"};
  }
  void recalculationOrderAndCycles() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    Workbook book = oneSheet();
    Worksheet& other = book.addSheet(QStringLiteral("Другий"));
    other.cellRef(1, 1).formula = QStringLiteral("Аркуш1!A1");
    other.cellRef(2, 1).value = CellValue::fromNumber(42);
    for (const QString& c : cells) {
      const qsizetype at = c.indexOf(QRegularExpression("[=:]"));
      const CellRef ref = parseCellName(c.left(at));
      if (c[at] == u'=') book.sheet(0).cellRef(ref.row, ref.col).formula = c.mid(at + 1);
      else book.sheet(0).cellRef(ref.row, ref.col).value =
          c.mid(at + 1) == u"x" ? CellValue::fromText("x") : CellValue::fromNumber(c.mid(at + 1).toDouble());
    }
    QVERIFY(book.recalculate());
    for (const QString& e : expected) {
      const CellRef ref = parseCellName(e.section(u' ', 0, 0));
      QCOMPARE(book.displayText(0, ref.row, ref.col), e.section(u' ', 1));
    }
  }

  void longChainsReadAndComputedOnce() {
    // 200 000 formulas in a chain from the file: A1 = A2+1 … down to A200000 = A150000+1, a
    // cycle of its last 50 000; column B the same chain ending on a number. Each is computed
    // once: no pass is repeated, no stack is followed down the chain.
    constexpr int kRows = 200000;
    QByteArray xml = "<worksheet><sheetData>";
    xml.reserve(kRows * 80);
    for (int r = 1; r <= kRows; ++r) {
      const QByteArray n = QByteArray::number(r), next = QByteArray::number(r == kRows ? 150000 : r + 1);
      xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f>A" + next + "+1</f></c>";
      xml += r == kRows ? "<c r=\"B" + n + "\"><v>1</v></c>" : "<c r=\"B" + n + "\"><f>B" + next + "+1</f></c>";
      xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    const QByteArray file = PackXlsxSheets({xml});
    Workbook book;
    QString error;
    QVERIFY2(ReadXlsxData(file, book, &error), qPrintable(error));
    QCOMPARE(book.displayText(0, 1, 1), QString("#CIRC!"));
    QCOMPARE(book.displayText(0, 175000, 1), QString("#CIRC!"));
    QCOMPARE(book.displayText(0, 1, 2), QString::number(kRows));
    QCOMPARE(book.displayText(0, 199999, 2), QString("2"));

    // The same book with less work allowed than its references need is refused, and the book
    // the caller had is kept.
    XlsxReadLimits limits;
    limits.maxRecalcSteps = 300000;
    Workbook kept = sampleBook();
    QVERIFY(!ReadXlsxData(file, kept, &error, limits));
    QVERIFY2(error.contains("надто складні"), qPrintable(error));
    QCOMPARE(kept.displayText(0, 4, 2), QString("42"));

    // An edit past the work allowed leaves no stale value: what was not computed says so.
    Workbook big = oneSheet();
    for (int r = 1; r <= 100; ++r) big.sheet(0).cellRef(r, 1).formula = QString("SUM(B1:B1000)+%1").arg(r);
    for (int r = 1; r <= 1000; ++r) big.sheet(0).cellRef(r, 2).value = CellValue::fromNumber(1);
    QVERIFY(!RecalculateBook(big, 500));
    QCOMPARE(big.displayText(0, 100, 1), QString("#CALC!"));
    QVERIFY(RecalculateBook(big, 1000000));
    QCOMPARE(big.displayText(0, 100, 1), QString("1100"));
  }

  void workBoundedByTheBooksSize_data() {
    QTest::addColumn<QStringList>("formulas");  // of columns B, C … in row %1; column A holds %1
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("last");           // the last column's value in the last row
    // Ordinary books: what a school's forms hold.
    QTest::newRow("share of the total") << QStringList{"A%1/SUM(A$1:A$3000)"} << 3000 << 3000 / 4501500.0;
    QTest::newRow("running total") << QStringList{"SUM(A$1:A%1)"} << 5000 << 12502500.0;
    QTest::newRow("share of a total of formulas")
        << QStringList{"A%1*2", "B%1/SUM(B$1:B$3000)"} << 3000 << 6000 / 9003000.0;
    QTest::newRow("running total of formulas") << QStringList{"A%1*2", "SUM(B$1:B%1)"} << 5000 << 25005000.0;
    // Formulas that walk most of the book again each: refused after work in proportion to the
    // book's size (no value).
    QTest::newRow("each its own long range") << QStringList{"SUM(A%1:A30000)"} << 30000 << -1.0;
    QTest::newRow("each its own long range of formulas")
        << QStringList{"A%1", "SUM(B%1:B10000)"} << 10000 << -1.0;
  }
  void workBoundedByTheBooksSize() {
    QFETCH(QStringList, formulas);
    QFETCH(int, rows);
    QFETCH(double, last);
    QByteArray xml = "<worksheet><sheetData>";
    for (int r = 1; r <= rows; ++r) {
      const QByteArray n = QByteArray::number(r);
      xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c>";
      for (int c = 0; c < formulas.size(); ++c)
        xml += "<c r=\"" + QByteArray(1, char('B' + c)) + n + "\"><f>" + formulas[c].arg(r).toUtf8() + "</f></c>";
      xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    Workbook book = sampleBook();
    QString error;
    const bool read = ReadXlsxData(PackXlsxSheets({xml}), book, &error);
    if (last < 0) {
      QVERIFY(!read);
      QVERIFY2(error.contains("надто складні"), qPrintable(error));
      QCOMPARE(book.displayText(0, 4, 2), QString("42"));
      return;
    }
    QVERIFY2(read, qPrintable(error));
    const Cell* cell = book.sheet(0).cell(rows, 1 + int(formulas.size()));
    QVERIFY(cell);
    QCOMPARE(cell->value.kind, CellValue::Number);
    QVERIFY2(qAbs(cell->value.number - last) <= 1e-9 * qAbs(last), qPrintable(QString::number(cell->value.number, 'g', 17)));
  }

  void bookSizeBoundedOverAllParts() {
    // Eight sheets of one part each, every part of comment alone under the part's limit: the
    // book is refused when the parts together pass the book's limit, also when all the sheets
    // name the same part.
    const QByteArray comment = "<worksheet><!--" + QByteArray(60 * 1024, 'x') +
                               "--><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData></worksheet>";
    const QByteArray eight = PackXlsxSheets(QList<QByteArray>(8, comment));
    QByteArray workbook = "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    for (int i = 1; i <= 8; ++i)
      workbook += "<sheet name=\"А" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    workbook += "</sheets></workbook>";
    const QByteArray samePart = PackXlsxParts(
        {{"xl/workbook.xml", workbook},
         {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", comment}});
    QVERIFY(eight.size() < 16 * 1024);
    XlsxReadLimits limits;
    limits.maxPartSize = 64 * 1024;
    limits.maxBookSize = 256 * 1024;
    for (const QByteArray& file : {eight, samePart}) {
      Workbook book = sampleBook();
      QString error;
      QVERIFY(!ReadXlsxData(file, book, &error, limits));
      QCOMPARE(error, QString("Книга завелика: розпаковані, її частини мають понад 256 КБ."));
      QCOMPARE(book.displayText(0, 4, 2), QString("42"));
      // Within the limits the same book reads.
      XlsxReadLimits roomy = limits;
      roomy.maxBookSize = 1024 * 1024;
      QVERIFY2(ReadXlsxData(file, book, &error, roomy), qPrintable(error));
      QCOMPARE(book.sheetCount(), 8);
      QCOMPARE(book.displayText(7, 1, 1), QString("7"));
    }
    // One part past its own limit.
    limits.maxPartSize = 32 * 1024;
    Workbook book;
    QString error;
    QVERIFY(!ReadXlsxData(eight, book, &error, limits));
    QCOMPARE(error, QString("Частина книги «xl/worksheets/sheet1.xml» завелика: розпакована, вона має понад 32 КБ."));
  }

  void shiftRows_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("shifted");
    // Rows are inserted before row 4 (after a band on row 3), three of them.
    QTest::newRow("sum of the band grows") << "SUM(C3:C3)" << "SUM(C3:C6)";
    QTest::newRow("range ending above grows") << "SUM($C$2:$C$3)" << "SUM($C$2:$C$6)";
    QTest::newRow("range wholly above stays") << "SUM(C1:C2)" << "SUM(C1:C2)";
    QTest::newRow("ref below moves") << "C4+C10" << "C7+C13";
    QTest::newRow("ref above stays") << "C3*2" << "C3*2";
    QTest::newRow("range below moves") << "SUM(D5:D8)" << "SUM(D8:D11)";
    QTest::newRow("text untouched") << "IF(C5>0,\"C5\",\"\")" << "IF(C8>0,\"C5\",\"\")";
    QTest::newRow("function name with digits") << "LOG10(C5)" << "LOG10(C8)";
    QTest::newRow("other sheet stays") << "Інший!C5+C5" << "Інший!C5+C8";
    QTest::newRow("same sheet named") << "Форма!C5" << "Форма!C8";
  }
  void shiftRows() {
    QFETCH(QString, formula);
    QFETCH(QString, shifted);
    QCOMPARE(ShiftFormulaRows(formula, true, QStringLiteral("Форма"), 4, 3), shifted);
  }

  void insertRowsMovesCellsAndNames() {
    Workbook book = sampleBook();
    book.insertRows(0, 3, 2);
    const Worksheet& ws = book.sheet(0);
    QCOMPARE(ws.cell(6, 2)->formula, QString("SUM(B2:B5)"));
    QVERIFY(ws.isRowHidden(7));
    QVERIFY(!ws.isRowHidden(5));
    QCOMPARE(ws.merges().first(), (CellRange{8, 1, 8, 3}));
    QCOMPARE(book.definedName("pupils")->range, (CellRange{2, 1, 4, 3}));
    QCOMPARE(book.displayText(0, 6, 2), QString("42"));
  }

  void roundTripThroughOurReader() {
    QTemporaryDir dir;
    const QString file = dir.filePath("форма.xlsx");
    QString error;
    QVERIFY2(WriteXlsxFile(sampleBook(), file, &error), qPrintable(error));
    Workbook back;
    QVERIFY2(ReadXlsxFile(file, back, &error), qPrintable(error));
    QCOMPARE(back.sheetCount(), 1);
    const Worksheet& ws = back.sheet(0);
    QCOMPARE(ws.name(), QString("Форма"));
    QCOMPARE(ws.cell(1, 1)->value.text, QString("Кількість учнів"));
    QVERIFY(ws.cell(1, 1)->style.bold);
    QCOMPARE(ws.cell(4, 2)->formula, QString("SUM(B2:B3)"));
    QCOMPARE(back.displayText(0, 4, 2), QString("42"));
    QCOMPARE(back.displayText(0, 4, 3), QString("6"));
    QCOMPARE(back.displayText(0, 2, 3), QLocale().toString(3.14, 'f', 2));
    QVERIFY(ws.cell(2, 2)->style.filled);
    QCOMPARE(ws.cell(2, 2)->style.fillColor, qRgb(224, 255, 224));
    QCOMPARE(ws.cell(2, 2)->style.left, BorderStyle::Thin);
    QVERIFY(!ws.cell(2, 2)->style.locked);
    QVERIFY(ws.cell(4, 2)->style.locked);
    QVERIFY(ws.isProtected());
    QVERIFY(ws.isRowHidden(5));
    QVERIFY(ws.isColumnHidden(4));
    QVERIFY(qAbs(ws.columnWidth(2) - 15) < 1);
    QCOMPARE(ws.merges(), QList<CellRange>{(CellRange{6, 1, 6, 3})});
    QVERIFY(back.definedName("Pupils"));
    QCOMPARE(back.definedName("Pupils")->range, (CellRange{2, 1, 2, 3}));
  }

  void writerRefusesOtherFormatsAndKeepsOldFile() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(!WriteXlsxFile(sampleBook(), dir.filePath("форма.xls"), &error));
    QVERIFY(error.contains(".xlsx"));
    QVERIFY(!WriteXlsxFile(sampleBook(), dir.filePath("немає/форма.xlsx"), &error));
    QVERIFY(!error.isEmpty());
  }

  void readerRefusesBrokenFiles_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a zip") << QByteArray("це не книга") << "не є книгою Excel";
    QTest::newRow("empty") << QByteArray() << "не є книгою Excel";
  }
  void readerRefusesBrokenFiles() {
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    Workbook book = sampleBook();
    QString error;
    QVERIFY(!ReadXlsxData(data, book, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(book.displayText(0, 4, 2), QString("42"));  // the book read before is kept
  }

  void readerRefusesDamagedParts() {
    // A good file with one part replaced: a shared-string index out of range, and broken XML.
    QTemporaryDir dir;
    const QString file = dir.filePath("форма.xlsx");
    QString error;
    QVERIFY(WriteXlsxFile(sampleBook(), file, &error));
    for (const auto& [part, content, message] :
         {std::tuple{"xl/worksheets/sheet1.xml",
                     "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row></sheetData></worksheet>",
                     "посилається на текст"},
          std::tuple{"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c", "пошкоджено"},
          std::tuple{"xl/worksheets/sheet1.xml",
                     "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1e999x</v></c></row></sheetData></worksheet>",
                     "не число"}}) {
      QProcess zip;
      const QString copy = dir.filePath("copy.xlsx");
      QFile::remove(copy);
      QFile::copy(file, copy);
      const QString script = QString("import zipfile,sys\n"
                                     "src=zipfile.ZipFile(sys.argv[1]); dst=zipfile.ZipFile(sys.argv[2],'w')\n"
                                     "for i in src.infolist():\n"
                                     "  dst.writestr(i, sys.argv[4].encode() if i.filename==sys.argv[3] else src.read(i))\n"
                                     "dst.close()\n");
      zip.start(systemPython(), {"-c", script, file, copy + ".new", part, content});
      QVERIFY(zip.waitForFinished(-1));
      QCOMPARE(zip.exitCode(), 0);
      Workbook book;
      QVERIFY(!ReadXlsxFile(copy + ".new", book, &error));
      QVERIFY2(error.contains(QString::fromUtf8(message)), qPrintable(error));
      QFile::remove(copy + ".new");
    }
  }

  void openpyxlReadsWhatWeWrite() {
    QTemporaryDir dir;
    const QString file = dir.filePath("форма.xlsx");
    QString error;
    QVERIFY2(WriteXlsxFile(sampleBook(), file, &error), qPrintable(error));
    const QString script = QString(
        "import json,sys,openpyxl\n"
        "wb=openpyxl.load_workbook(sys.argv[1])\n"
        "ws=wb['Форма']\n"
        "print(json.dumps({'a1':ws['A1'].value,'b2':ws['B2'].value,'b4':ws['B4'].value,\n"
        " 'c4':ws['C4'].value,'fill':ws['B2'].fill.fgColor.rgb,'pattern':ws['B2'].fill.fill_type,\n"
        " 'fmt':ws['C2'].number_format,'protected':bool(ws.protection.sheet),\n"
        " 'b2locked':ws['B2'].protection.locked,'b4locked':ws['B4'].protection.locked,\n"
        " 'merged':[str(r) for r in ws.merged_cells.ranges],'rowHidden':ws.row_dimensions[5].hidden,\n"
        " 'colHidden':ws.column_dimensions['D'].hidden,'bold':ws['A1'].font.b,\n"
        " 'names':[n.name for n in wb.defined_names.definedName]}, ensure_ascii=False))\n");
    QProcess py;
    py.start(systemPython(), {"-c", script, file});
    QVERIFY(py.waitForFinished(-1));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    QCOMPARE(o["a1"].toString(), QString("Кількість учнів"));
    QCOMPARE(o["b2"].toDouble(), 12.0);
    QCOMPARE(o["b4"].toString(), QString("=SUM(B2:B3)"));
    QCOMPARE(o["c4"].toString(), QString("=ROUND(B4/7,2)"));
    QCOMPARE(o["fill"].toString().right(6), QString("E0FFE0"));
    QCOMPARE(o["pattern"].toString(), QString("solid"));
    QCOMPARE(o["fmt"].toString(), QString("0.00"));
    QVERIFY(o["protected"].toBool());
    QCOMPARE(o["b2locked"].toBool(), false);
    QCOMPARE(o["b4locked"].toBool(), true);
    QCOMPARE(o["merged"].toArray().first().toString(), QString("A6:C6"));
    QVERIFY(o["rowHidden"].toBool());
    QVERIFY(o["colHidden"].toBool());
    QVERIFY(o["bold"].toBool());
    QVERIFY(o["names"].toArray().contains(QJsonValue("Pupils")));
  }

  void libreOfficeComputesTheSameSums() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice Calc is not installed");
    QTemporaryDir dir;
    Workbook book = oneSheet();
    Worksheet& ws = book.sheet(0);
    for (int r = 1; r <= 20; ++r) {
      ws.cellRef(r, 1).value = CellValue::fromNumber(r * 1.5);
      ws.cellRef(r, 2).value = CellValue::fromNumber(r % 7);
    }
    ws.cellRef(21, 1).formula = "SUM(A1:A20)";
    ws.cellRef(21, 2).formula = "SUM(B1:B20)";
    ws.cellRef(22, 1).formula = "ROUND(A21/B21,2)";
    ws.cellRef(22, 2).formula = "IF(A21>B21,A21-B21,0)";
    book.recalculate();
    const QString file = dir.filePath("sums.xlsx");
    QString error;
    QVERIFY2(WriteXlsxFile(book, file, &error), qPrintable(error));
    QProcess lo;
    lo.start("soffice", {"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                         "--convert-to", "csv", "--outdir", dir.path(), file});
    QVERIFY(lo.waitForFinished(-1));
    QFile csv(dir.filePath("sums.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly), lo.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines[20].trimmed(), book.displayText(0, 21, 1) + "," + book.displayText(0, 21, 2));
    QCOMPARE(lines[21].trimmed(), book.displayText(0, 22, 1) + "," + book.displayText(0, 22, 2));
    QCOMPARE(book.displayText(0, 21, 1), QString("315"));
  }

  void controlRecomputesTypedValues() {
    TF1Book view;
    view.book() = sampleBook();
    view.BookChanged();
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QStringList ended;
    view.OnEndEdit = [&](QString& text, bool&) { ended << text; };
    typeInto(view, 2, 2, "20");
    QCOMPARE(ended, QStringList{"20"});
    QCOMPARE(view.model()->index(3, 1).data().toString(), QString("50"));
    QCOMPARE(view.CellText(4, 3), QString("7.14"));
    QVERIFY(view.Modified);
    // A locked cell of the protected sheet takes no typing, and the sum stays.
    typeInto(view, 4, 2, "9");
    QCOMPARE(view.CellInput(4, 2), QString("=SUM(B2:B3)"));
    typeInto(view, 1, 1, "9");
    QCOMPARE(view.CellText(1, 1), QString("Кількість учнів"));
    QCOMPARE(ended.size(), 1);
  }

  void controlEndEditMayRewriteOrCancel() {
    TF1Book view;
    view.book() = sampleBook();
    view.BookChanged();
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.OnEndEdit = [](QString& text, bool& cancel) {
      if (text == "abc") cancel = true;
      else text = QString::number(text.toDouble() * 2);
    };
    typeInto(view, 3, 2, "abc");
    QCOMPARE(view.CellText(3, 2), QString("30"));
    QVERIFY(!view.Modified);
    typeInto(view, 3, 2, "4");
    QCOMPARE(view.CellText(3, 2), QString("8"));
    QCOMPARE(view.CellText(4, 2), QString("20"));
  }

  void controlEventsAndLocks() {
    TF1Book view;
    view.book() = sampleBook();
    view.BookChanged();
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(view.isRowHidden(4));
    QVERIFY(view.isColumnHidden(3));
    QCOMPARE(view.columnSpan(5, 0), 3);
    QSignalSpy dbl(&view, &TF1Book::DblClick);
    QSignalSpy sel(&view, &TF1Book::SelChange);
    QSignalSpy keys(&view, &TF1Book::KeyUp);
    view.SetCellLocked(3, 2, true);
    const QRect r = view.visualRect(view.model()->index(2, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(sel.count() > 0);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.first(), (QList<QVariant>{3, 2}));
    QCOMPARE(view.SelEndRow(), 3);
    QCOMPARE(view.SelEndCol(), 2);
    // Delete leaves a locked cell as it is and clears an unlocked one.
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.CellText(3, 2), QString("30"));
    QCOMPARE(keys.last().first().toInt(), 46);
    view.SetCellLocked(3, 2, false);
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.CellText(3, 2), QString());
    QCOMPARE(view.CellText(4, 2), QString("12"));
    // The fill a device paints is what the cell shows and what is written.
    view.SetCellFill(2, 2, qRgb(255, 0, 0));
    QCOMPARE(view.model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    view.SetReadOnly(true);
    typeInto(view, 2, 2, "1");
    QCOMPARE(view.CellText(2, 2), QString("12"));
  }

  void controlWritesAndReadsFiles() {
    QTemporaryDir dir;
    TF1Book view;
    view.book() = sampleBook();
    view.BookChanged();
    view.SetCellInput(3, 2, "1");
    QString error;
    QVERIFY(view.WriteXlsx(dir.filePath("a.xlsx"), &error));
    TF1Book other;
    QVERIFY(other.ReadXlsx(dir.filePath("a.xlsx"), &error));
    QCOMPARE(other.CellText(4, 2), QString("13"));
    QVERIFY(!other.ReadXlsx(dir.filePath("none.xlsx"), &error));
    QVERIFY(error.contains("none.xlsx"));
    QCOMPARE(other.CellText(4, 2), QString("13"));
  }
};

TAVN_TEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
