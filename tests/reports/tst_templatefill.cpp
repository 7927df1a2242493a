// Filling an Excel report template: variables, dataset fields, a band repeated per record with
// the rows and sums below it moved and widened, and the errors of a template that names what
// the data does not have.
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"
#include "cWorkbook.h"
#include "uTemplateFill.h"
#include "uXlsxRead.h"
#include "uXlsxWrite.h"

using namespace reports;

namespace {

// Title, a header, the band "Pupils" on row 3 (with a formula of its own row), the total on
// row 4 and a line of text with a variable on row 5.
Workbook reportTemplate() {
  Workbook book;
  Worksheet& ws = book.addSheet(QStringLiteral("Звіт"));
  auto text = [&](int r, int c, const QString& t) { ws.cellRef(r, c).value = CellValue::fromText(t); };
  text(1, 1, "Список класу <#class> на <#date>");
  text(2, 1, "№");
  text(2, 2, "Прізвище");
  text(2, 3, "Бал");
  text(3, 1, "<#Pupils.NUM>");
  text(3, 2, "<#pupils.name>");
  text(3, 3, "<#Pupils.MARK>");
  ws.cellRef(3, 4).formula = "C3*2";
  ws.cellRef(3, 5).formula = "C3/$C$4";
  ws.setRowHeight(3, 20);
  text(4, 1, "Разом");
  ws.cellRef(4, 3).formula = "SUM(C3:C3)";
  ws.cellRef(4, 4).formula = "SUM(D3:D3)";
  text(5, 1, "Учнів: <#count>, перший: <#Pupils.NAME>");
  ws.cellRef(6, 3).formula = "C4+1";
  book.addDefinedName({"Pupils", 0, {3, 1, 3, 5}});
  return book;
}

TemplateData pupils(int count) {
  TemplateData data;
  data.variables.insert("CLASS", "5-А");
  data.variables.insert("date", QDate(2026, 9, 1));
  data.variables.insert("count", count);
  TemplateTable t;
  t.fields = QStringList{"NUM", "NAME", "MARK"};
  for (int i = 1; i <= count; ++i) t.rows.append({i, QString("Учень %1").arg(i), i % 12 + 1});
  data.tables.insert("PUPILS", t);
  return data;
}

} // namespace

class TestTemplateFill : public QObject {
  Q_OBJECT

 private slots:
  void bandPerRecord_data() {
    QTest::addColumn<int>("records");
    QTest::newRow("no record") << 0;
    QTest::newRow("one record") << 1;
    QTest::newRow("fifty records") << 50;
  }
  void bandPerRecord() {
    QFETCH(int, records);
    Workbook book = reportTemplate();
    QString error;
    QVERIFY2(FillTemplate(book, pupils(records), &error), qPrintable(error));
    const int copies = std::max(records, 1);
    const int total = 3 + copies;  // the row of the totals after the fill
    double marks = 0;
    for (int i = 1; i <= records; ++i) marks += i % 12 + 1;
    QCOMPARE(book.displayText(0, 1, 1), QString("Список класу 5-А на 01.09.2026"));
    QCOMPARE(book.displayText(0, total, 1), QString("Разом"));
    QCOMPARE(book.sheet(0).cell(total, 3)->formula, QString("SUM(C3:C%1)").arg(2 + copies));
    QCOMPARE(book.displayText(0, total, 3), QString::number(marks));
    QCOMPARE(book.displayText(0, total, 4), QString::number(marks * 2));
    QCOMPARE(book.sheet(0).cell(total + 2, 3)->formula, QString("C%1+1").arg(total));
    QCOMPARE(book.displayText(0, total + 1, 1),
             QString("Учнів: %1, перший: %2").arg(records).arg(records ? "Учень 1" : ""));
    for (int i = 1; i <= records; ++i) {
      const int row = 2 + i;
      QCOMPARE(book.sheet(0).cell(row, 3)->value.kind, CellValue::Number);
      QCOMPARE(book.displayText(0, row, 2), QString("Учень %1").arg(i));
      QCOMPARE(book.sheet(0).cell(row, 4)->formula, QString("C%1*2").arg(row));
      QCOMPARE(book.sheet(0).cell(row, 5)->formula, QString("C%1/$C$%2").arg(row).arg(total));
      QCOMPARE(book.sheet(0).rowHeight(row), 20.0);
    }
    if (records == 0) {
      QVERIFY(book.sheet(0).cell(3, 2)->value.isEmpty());
      QCOMPARE(book.displayText(0, 4, 3), QString("0"));
    }
    QCOMPARE(book.definedName("Pupils")->range, (CellRange{3, 1, 2 + copies, 5}));
  }

  void filledBookWritesAndReadsBack() {
    Workbook book = reportTemplate();
    QString error;
    QVERIFY(FillTemplate(book, pupils(50), &error));
    QTemporaryDir dir;
    QVERIFY2(WriteXlsxFile(book, dir.filePath("список.xlsx"), &error), qPrintable(error));
    Workbook back;
    QVERIFY2(ReadXlsxFile(dir.filePath("список.xlsx"), back, &error), qPrintable(error));
    QCOMPARE(back.displayText(0, 53, 3), book.displayText(0, 53, 3));
    QCOMPARE(back.sheet(0).cell(53, 3)->formula, QString("SUM(C3:C52)"));
  }

  void templateNamingMissingData_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown field") << "<#Pupils.BIRTH>" << "поле «BIRTH»";
    QTest::newRow("unknown variable") << "Школа <#school>" << "змінна «school»";
  }
  void templateNamingMissingData() {
    QFETCH(QString, cell);
    QFETCH(QString, message);
    Workbook book = reportTemplate();
    book.sheet(0).cellRef(7, 1).value = CellValue::fromText(cell);
    QString error;
    QVERIFY(!FillTemplate(book, pupils(3), &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Nothing was filled: the template is as it was.
    QCOMPARE(book.displayText(0, 3, 2), QString("<#pupils.name>"));
    QCOMPARE(book.sheet(0).cell(4, 3)->formula, QString("SUM(C3:C3)"));
  }

  void textWithoutTagsStays() {
    Workbook book;
    Worksheet& ws = book.addSheet("A");
    ws.cellRef(1, 1).value = CellValue::fromText("a <b> c # d");
    ws.cellRef(1, 2).value = CellValue::fromText("<#n>");
    TemplateData data;
    data.variables.insert("N", "12.5");
    QString error;
    QVERIFY(FillTemplate(book, data, &error));
    QCOMPARE(book.displayText(0, 1, 1), QString("a <b> c # d"));
    // A value given as text stays text.
    QCOMPARE(book.sheet(0).cell(1, 2)->value.kind, CellValue::Text);
  }
};

TAVN_TEST_MAIN(TestTemplateFill)
#include "tst_templatefill.moc"
