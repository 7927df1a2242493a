// Template items of the section forms: cell names and keys, ranges, the item parser with its
// messages, the tag reader, the region builder with its cell index, and the command
// generator that hands lock commands to their receivers.
#include <QtTest>

#include "TestMain.h"
#include "cExceptions.h"
#include "cReportFormulaOne.h"
#include "cStoredRegion.h"
#include "fSLC.h"

using namespace reports;

namespace {

// The message of the consistency error a call raises; empty when it raises none.
template <typename F>
QString errorOf(F call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

// No error where none is expected, else one that begins with the expected text.
bool matches(const QString& raised, const QString& expected) {
  return expected.isEmpty() ? raised.isEmpty() : raised.startsWith(expected);
}

forms::TSLContainer* container(QObject* owner, const QString& name, const QList<QPair<QString, QStringList>>& items) {
  auto* c = new forms::TSLContainer(owner);
  c->setObjectName(name);
  for (const auto& [itemName, lines] : items) {
    auto* item = new forms::TSLCItem(owner);
    item->setObjectName(itemName);
    item->Strings = lines;
    item->SetSLContainerName(name);
  }
  return c;
}

class Recorder : public ICommandReceiver {
 public:
  explicit Recorder(QString name) : name_(std::move(name)) {}
  void ExecuteCommand(const QString& command, const QString& line) override {
    calls << name_ + ":" + command + ":" + line;
  }
  inline static QStringList calls;

 private:
  QString name_;
};

} // namespace

class TestReportFormulaOne : public QObject {
  Q_OBJECT

 private slots:
  void cellNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("error");
    QTest::newRow("E6") << "E6" << 6 << 5 << "";
    QTest::newRow("lower case") << "e6" << 6 << 5 << "";
    QTest::newRow("Z1") << "Z1" << 1 << 26 << "";
    QTest::newRow("AA counts as a spreadsheet does") << "AA10" << 10 << 27 << "";
    QTest::newRow("empty") << "" << 0 << 0 << "Немає адреси комірки\r\n";
    QTest::newRow("one character") << "E" << 0 << 0 << "неправильна адреса комірки - E\r\n";
    QTest::newRow("no row") << "EE" << 0 << 0
                            << "Поточна адреса комірки EE. В адресі комірки немає номера рядка.\r\n";
    QTest::newRow("letters after digits") << "E6E6" << 0 << 0 << "неправильна адреса комірки - E6E6\r\n";
  }
  void cellNames() {
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, error);
    CellRef ref;
    const QString raised = errorOf([&] { ref = ReadCellName(name); });
    QVERIFY2(matches(raised, error), qPrintable(raised));
    if (error.isEmpty()) {
      QCOMPARE(ref.row, row);
      QCOMPARE(ref.col, col);
    } else {
      QVERIFY(raised.contains("cReportFormulaOne.cpp"));
    }
  }

  void rangeKinds_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("point") << "E4" << 3 << "";
    QTest::newRow("vertical") << "E6:E17" << 1 << "";
    QTest::newRow("one cell is vertical") << "E6:E6" << 1 << "";
    QTest::newRow("horizontal") << "C5:F5" << 2 << "";
    QTest::newRow("column any case") << "e6:E9" << 1 << "";
    QTest::newRow("both") << "B6:C7" << 0 << "Діапазон не може бути водночас вертикальним і горизонтальним\r\n";
    QTest::newRow("open end") << "E6:" << 0 << "Порушено формат адресації. Комірку адресовано як діапазон E6:\r\n";
    QTest::newRow("digit first") << "6E6:6E9" << 0 << "номер рядка не може стояти на початку адреси комірки\r\n";
    QTest::newRow("no row") << "E:F" << 0 << "Адреса комірки не закінчується номером рядка: E\r\n";
    QTest::newRow("row zero") << "E0:E5" << 0 << "Адресу не вдалося перетворити з тексту на число\r\n";
    QTest::newRow("not latin") << "Е6:Е9" << 0 << "Неправильна адреса стовпця комірки Е6\r\n";
  }
  void rangeKinds() {
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(QString, error);
    int got = 0;
    const QString raised = errorOf([&] { got = RangeKind(entry); });
    QVERIFY2(matches(raised, error), qPrintable(raised));
    if (error.isEmpty()) QCOMPARE(got, kind);
  }

  void cellKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("error");
    QTest::newRow("E6 of F1Main") << "F1Main=6,5" << "F1Main" << 6 << 5 << "";
    QTest::newRow("no column") << "F1Main=6" << "" << 0 << 0 << "ParseAddressString: неправильна адреса комірки\r\n";
    QTest::newRow("empty") << "" << "" << 0 << 0 << "ParseAddressString: рядок адреси комірки не може бути порожнім\r\n";
    QTest::newRow("no equals") << "F1Main6,5" << "" << 0 << 0
                               << "ParseAddressString: рядок адреси комірки має бути у форматі \r\n"
                                  "назва_книги=номер_рядка,номер_стовпця\r\n";
    QTest::newRow("letters") << "F1Main=a,5" << "" << 0 << 0 << "ParseAddressString: неправильна адреса комірки\r\n";
  }
  void cellKeys() {
    QFETCH(QString, key);
    QFETCH(QString, book);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, error);
    QString b;
    int r = 0, c = 0;
    const QString raised = errorOf([&] { ParseAddressString(key, b, r, c); });
    QVERIFY2(matches(raised, error), qPrintable(raised));
    if (error.isEmpty()) {
      QCOMPARE(b, book);
      QCOMPARE(r, row);
      QCOMPARE(c, col);
      QCOMPARE(CellKey(b, r, c), key);
    }
    QVERIFY(errorOf([] { CellKey("F1Main", 0, 5); }).startsWith("Порушено внутрішню умову програми"));
  }

  void commandLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("parsed");
    QTest::addColumn<QString>("error");
    QTest::newRow("lock") << "F1Main_lang_0_1=F1Main_param02_1_01" << "F1Main|lang_0_1|param02_1_01" << "";
    QTest::newRow("books any case") << "F1Rvk1_Normal=f1rvk1_rvk83_1_01_1" << "F1Rvk1|Normal|rvk83_1_01_1" << "";
    QTest::newRow("books differ") << "F1Main_lang_0_1=F1Rvk1_param" << ""
                                  << "Неспівпадання пристрою виводу в команді: F1Main <> F1Rvk1\r\n";
    QTest::newRow("no equals") << "F1Main_lang_0_1" << "" << "Порушений формат команди блокування комірок\r\n";
    QTest::newRow("no underscore") << "F1Mainlang=F1Main_x" << ""
                                   << "У тексті 'F1Mainlang' немає обов'язкового роздільника '_'\r\n";
  }
  void commandLines() {
    QFETCH(QString, line);
    QFETCH(QString, parsed);
    QFETCH(QString, error);
    QString book, query, parameter;
    const QString raised = errorOf([&] { ParseCommandLine(line, book, query, parameter); });
    QVERIFY2(matches(raised, error), qPrintable(raised));
    if (error.isEmpty()) QCOMPARE(QStringList({book, query, parameter}).join('|'), parsed);
  }

  void items_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("error");
    QTest::newRow("indexes over a column")
        << "F1Main_param01_01" << QStringList{"Indexes=1, 2, 3", "Place=E6:E8"} << true
        << QStringList{"{#F1Main_param01_01.1#point#Pos=E6#h=}", "{#F1Main_param01_01.2#point#Pos=E7#h=}",
                       "{#F1Main_param01_01.3#point#Pos=E8#h=}"}
        << "";
    QTest::newRow("one more place") << "F1Main_p" << QStringList{"Indexes=1, 2, 3", "Place=E6:E9"} << true
                                    << QStringList{} << "F1Main_p: полів 3, а місць 4\r\n";
    QTest::newRow("one-cell range of a parameter") << "F1Main_p" << QStringList{"Indexes=1", "Place=E6:E6"} << true
                                                   << QStringList{} << "Порушено внутрішню умову програми";
    QTest::newRow("noindex point") << "F1Main_param01_01_poch" << QStringList{"Indexes=NOINDEX", "Place=E4"} << true
                                   << QStringList{"{#F1Main_param01_01_poch.NOINDEX#point#Pos=E4#h=}"} << "";
    QTest::newRow("horizontal expands") << "F1Main_h" << QStringList{"Indexes=a b,c d", "place=c5:f5"} << true
                                        << QStringList{"{#F1Main_h.a#point#Pos=C5#h=}", "{#F1Main_h.b#point#Pos=D5#h=}",
                                                       "{#F1Main_h.c#point#Pos=E5#h=}", "{#F1Main_h.d#point#Pos=F5#h=}"}
                                        << "";
    QTest::newRow("two-letter columns") << "F1Main_h" << QStringList{"Indexes=1,2,3", "Place=AA5:AC5"} << true
                                        << QStringList{} << "Порушено внутрішню умову програми";
    QTest::newRow("descending columns") << "F1Main_h" << QStringList{"Indexes=1,2", "Place=D5:C5"} << true
                                        << QStringList{} << "Порушено внутрішню умову програми";
    QTest::newRow("place range as written")
        << "F1Main_lang_0_1" << QStringList{"Fields=entity_value", "Place=B6:B10"} << false
        << QStringList{"{#F1Main_lang_0_1.entity_value#vert#Pos=B6#h=}",
                       "{#~F1Main_lang_0_1.entity_value#vert#Pos=B10#h=}"}
        << "";
    QTest::newRow("place one cell range") << "F1Main_q" << QStringList{"Fields=val", "Place=E6:E6"} << false
                                          << QStringList{"{#F1Main_q.val#vert#Pos=E6#h=}", "{#~F1Main_q.val#vert#Pos=E6#h=}"}
                                          << "";
    QTest::newRow("no place line") << "F1Main_x" << QStringList{"Indexes=1"} << true << QStringList{}
                                   << "У рядках шаблону немає полів або місця: F1Main_x\r\n";
  }
  void items() {
    QFETCH(QString, item);
    QFETCH(QStringList, lines);
    QFETCH(bool, expand);
    QFETCH(QStringList, tags);
    QFETCH(QString, error);
    TcDiapazonParser parser(expand);
    QStringList out;
    const QString raised =
        errorOf([&] { parser.ParseItem(item, lines, "Place", expand ? "Indexes" : "Fields", out); });
    QVERIFY2(matches(raised, error), qPrintable(raised));
    if (error.isEmpty()) QCOMPARE(out, tags);
  }

  void tags_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fails");
    QTest::newRow("point") << " {#F1Main_param01_01.1#point#Pos=E6#h=} " << 3 << "F1Main_param01_01.1" << false;
    QTest::newRow("end tag") << "{#~F1Main_lang_0_1.entity_value#vert#Pos=B10#h=}" << 1
                             << "~F1Main_lang_0_1.entity_value" << false;
    QTest::newRow("not a tag") << "просто текст" << 0 << "" << false;
    QTest::newRow("two markers") << "{#a_b.c#vert##horiz#Pos=E6#h=}" << 0 << "" << true;
    QTest::newRow("no marker") << "{#a_b.c#Pos=E6#h=}" << 0 << "" << true;
    QTest::newRow("marker first") << "#point#{#a_b.c#Pos=E6#h=}" << 0 << "" << true;
  }
  void tags() {
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, fails);
    QString got;
    int k = -1;
    const QString raised = errorOf([&] { k = TcF1LexicalAnalize::Analize(line, got); });
    QCOMPARE(raised.startsWith("Порушено внутрішню умову програми"), fails);
    if (!fails) {
      QCOMPARE(k, kind);
      QCOMPARE(got, text);
    }
  }

  void builderIndexesCells() {
    QObject form;
    auto* params = container(&form, "slcParams",
                             {{"F1Main_param01_01", {"Indexes=1, 2, 3", "Place=E6:E8"}},
                              {"F1Main_param02_1_01", {"Indexes=NOINDEX", "Place=E6"}},
                              {"F1Rvk1_rvk83", {"Indexes=5", "Place=C5"}}});
    auto* places = container(&form, "slcPlace", {{"F1Main_lang_0_1", {"Fields=entity_value", "Place=B6:B10"}}});
    TcExcelReportParser parser;
    TcDiapazonObjectListBuilder paramBuilder(TcDiapazonObjectListBuilder::Stored);
    paramBuilder.Prefix.clear();
    parser.AddReceiver(&paramBuilder);
    parser.SetLineKeys("Indexes", "Place");
    parser.ParseContainer(params, 2);
    QCOMPARE(paramBuilder.RootCount(), 1);
    QCOMPARE(paramBuilder.CurrentRoot().size(), 5);
    QString ds, field;
    QVERIFY(paramBuilder.FindCell("F1Main", 7, 5, ds, field));
    QCOMPARE(ds + "/" + field, QString("param01_01/2"));
    // A second region on a cell already known does not replace the first in lookups.
    QVERIFY(paramBuilder.FindCell("f1main", 6, 5, ds, field) || paramBuilder.FindCell("F1Main", 6, 5, ds, field));
    QCOMPARE(ds + "/" + field, QString("param01_01/1"));
    QVERIFY(paramBuilder.FindCell("F1Rvk1", 5, 3, ds, field));
    QVERIFY(!paramBuilder.FindCell("F1Main", 9, 5, ds, field));
    QVERIFY(dynamic_cast<TStoredRegionEx*>(paramBuilder.CurrentRoot().first()));
    QCOMPARE(paramBuilder.IndexKeys().first(), QString("F1Main=6,5"));

    TcExcelReportParser placeParser;
    TcDiapazonObjectListBuilder placeBuilder;
    placeParser.AddReceiver(&placeBuilder);
    placeParser.ParseContainer(places, 1);
    QCOMPARE(placeBuilder.CurrentRoot().size(), 1);
    TStoredRegion* region = placeBuilder.CurrentRoot().first();
    QCOMPARE(region->DataSetName, QString("_lang_0_1"));
    QCOMPARE(region->Field, QString("entity_value"));
    QCOMPARE(region->End, (CellRef{10, 2}));
    QCOMPARE(placeBuilder.IndexKeys(),
             (QStringList{"F1Main=6,2", "F1Main=7,2", "F1Main=8,2", "F1Main=9,2", "F1Main=10,2"}));
    QVERIFY(!dynamic_cast<TStoredRegionEx*>(region));
  }

  void builderErrors() {
    TcDiapazonObjectListBuilder builder;
    QVERIFY(errorOf([&] { builder.SendData({6, 5}, "{#F1Main_a.1#point#Pos=E6#h=}", 1); })
                .startsWith("Порушено внутрішню умову програми"));
    builder.SendData({}, {}, 0);
    QVERIFY(errorOf([&] { builder.SendData({6, 5}, "{#F1Main_a.1#point#Pos=E6#h=}", 7); })
                .startsWith("TcDiapazonObjectListBuilder.SendData: такого режиму обробки немає\r\n"));
    QVERIFY(errorOf([&] { builder.SendData({6, 5}, "не тег", 7); }).isEmpty());
    // An end tag with no open range of its kind on its column.
    builder.SendData({6, 2}, "{#F1Main_a.f#vert#Pos=B6#h=}", 1);
    QVERIFY(errorOf([&] { builder.SendData({9, 3}, "{#~F1Main_a.f#vert#Pos=C9#h=}", 1); }).startsWith("Порушено внутрішню умову"));
    QVERIFY(errorOf([&] { builder.SendData({9, 2}, "{#~F1Main_a.f#vert#Pos=B9#h=}", 1); }).isEmpty());
    QVERIFY(errorOf([&] { builder.SendData({9, 2}, "{#F1Maina.f#point#Pos=B9#h=}", 1); })
                .startsWith("У тексті 'F1Maina.f' немає обов'язкового роздільника '_'"));
  }

  void containerErrors() {
    QObject form;
    auto* bad = container(&form, "slcParams", {{"F1Main_p", {"Indexes=1", "Place=E6"}}});
    TcExcelReportParser parser;
    TcDiapazonObjectListBuilder builder;
    parser.AddReceiver(&builder);
    QVERIFY(errorOf([&] { parser.SetLineKeys("Names", "Place"); }).startsWith("Порушено внутрішню умову програми"));
    QVERIFY(errorOf([&] { parser.ParseContainer(bad, 3); }).startsWith("Порушено внутрішню умову програми"));
    QVERIFY(errorOf([&] { parser.AddReceiver(nullptr); }).startsWith("Порушено внутрішню умову програми"));
    // Kind 0 splits an item's text at ";": an empty piece, and a tag without a cell.
    auto* split = container(&form, "slcSplit", {{"F1Main_s", {"{#F1Main_s.a#point#Pos=E6#h=};;x"}}});
    QVERIFY(errorOf([&] { parser.ParseContainer(split, 0); }).startsWith("Назва контейнера: F1Main_s\r\n"));
    auto* noCell = container(&form, "slcNoCell", {{"F1Main_n", {"{#F1Main_n.a#point#Pos=#h=}"}}});
    QVERIFY(errorOf([&] { parser.ParseContainer(noCell, 0); })
                .startsWith("Вхідний рядок '{#F1Main_n.a#point#Pos=#h=}' ("));
    // With the field key "Fields" the parameter item has no field line.
    QCOMPARE(errorOf([&] { parser.ParseContainer(bad, 2); }).left(49), QString("У рядках шаблону немає полів або місця: F1Main_p\r"));
  }

  void commands() {
    QObject form;
    auto* cmds = container(&form, "slcCommand",
                           {{"LockCellsCommand", {"F1Main_lang_0_1=F1Main_param02_1_01", "F1Main_q=F1Main_p"}},
                            {"OtherCommand", {"x_y=x_z"}}});
    TCommandGenerator generator(cmds);
    Recorder first("first"), second("second");
    generator.AddReceiver("LockCellsCommand", &first);
    generator.AddReceiver("lockcellscommand", &second);
    QCOMPARE(errorOf([&] { generator.AddReceiver("Unknown", &first); }).left(61),
             QString("Дана команда \"Unknown\" не входить до допустимого списку команд\r\n").left(61));
    Recorder::calls.clear();
    generator.Execute();
    QCOMPARE(Recorder::calls, (QStringList{"first:LockCellsCommand:F1Main_lang_0_1=F1Main_param02_1_01",
                                           "first:LockCellsCommand:F1Main_q=F1Main_p",
                                           "second:LockCellsCommand:F1Main_lang_0_1=F1Main_param02_1_01",
                                           "second:LockCellsCommand:F1Main_q=F1Main_p"}));
    generator.RemoveReceiver("LockCellsCommand", &first);
    Recorder::calls.clear();
    generator.Execute();
    QCOMPARE(Recorder::calls.size(), 2);

    TStringInterfaceList list;
    QVERIFY(list.Add("a", &first));
    QVERIFY(!list.Add("a", &first));
    QVERIFY(list.Add("a", &second));
    QVERIFY(!list.GetCursor("b"));
    auto cursor = list.GetCursor("a");
    QStringList seen;
    for (cursor->First(); !cursor->Eof(); cursor->Next()) seen << (cursor->Current() == &first ? "1" : "2");
    QCOMPARE(seen, (QStringList{"1", "2"}));
  }
};

TAVN_TEST_MAIN(TestReportFormulaOne)
#include "tst_reportformulaone.moc"
