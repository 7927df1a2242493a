// Cell strings of the timetable read and written part by part: change bits of both code lists,
// what a changed cell turns into (insert, update, delete or nothing) and the parts that go to
// the server, cells with several lessons, the display texts through the program's real
// dictionaries (pieces, substitutions, the lesson message), the parser's errors and the
// settings read through the server.
#include <QtTest>

#include "FakeMainForm.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "cVarsShared.h"
#include "dataDictionaryTavn.h"
#include "dmMain.h"
#include "uParserSQLResult.h"

using namespace tavn::test;
using namespace timetable;

namespace {

const QString kWeekly = "S,W,SG,C,DC,SD,E,SA,EM";
const QString kDated = "S,W,SG,C,DC,E,SA,EM";
const QStringList kTeacherExcluded = {"E", "S", "W", "SA", "EM"};
const QString kPassword = "Розклад 44";

const char kFixture[] = R"(
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.employee;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id) values ('TDEP00000001', '6-А', 2025, 6, 'А', 7);
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
values ('TSG000000001', '6-А', 'TDEP00000001', 1), ('TSG000000002', '6-А англ. 1', 'TDEP00000001', 0);
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id) values ('TEMP00000001', 'Ткаченко', 'Марія', 'Олексіївна', 7, 1),
  ('TEMP00000002', 'Бондар', 'Іван', 'Миколайович', 7, 1);
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id) values
  ('TCAB00000001', '101', 1, 7);
)";

class DictionaryMainForm : public FakeMainForm {
 public:
  using FakeMainForm::FakeMainForm;
  dict::TDictVarCollection* GetDictVarCollection() override { return collection.get(); }
  std::unique_ptr<dict::TDictVarCollection> collection;
};

QString changes(TParserSQLResult& parser) {
  QStringList pairs;
  QString code, value;
  for (bool more = parser.FirstChange(code, value); more; more = parser.NextChange(code, value))
    pairs << code + "=" + value;
  return pairs.join(';');
}

QString errorText(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

} // namespace

class TestCellParser : public QObject {
  Q_OBJECT

  std::unique_ptr<DictionaryMainForm> main_;
  std::unique_ptr<shell::TdmDictionaryTavn> module_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    setUp(kFixture);
    const QString user = TestDatabase::instance().createUser("ttparser", kPassword, {"tavn_user"});
    new TdmMain(qApp);
    logOnMain(user, kPassword);
    main_ = std::make_unique<DictionaryMainForm>();
    main_->collection = std::make_unique<dict::TDictVarCollection>();
    module_ = std::make_unique<shell::TdmDictionaryTavn>();
    shell::RegisterDictionariesTavn(main_->collection->DictionaryList(), module_.get());
  }

  void cleanupTestCase() {
    main_.reset();
    module_.reset();
  }

  // A changed part sets its bit of EM (bit 0 the first code); the analysis turns the cell
  // into the call the save makes and gives the changed parts in code order.
  void changedCellsBecomeCalls_data() {
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("sets"); // code=value, applied in order by SetPart
    QTest::addColumn<QString>("written");  // the cell after the sets
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("outKind");      // -1: left as it was
    QTest::addColumn<QString>("pairs");

    const QString saved = "TSCH00000001,1,TSG000000001,,5,,TEMP00000001,,0";
    QTest::newRow("saved lesson, nothing changed")
        << kWeekly << saved << QStringList() << saved << 255 << -1 << "";
    QTest::newRow("cabinet put in: bit 3, one update pair")
        << kWeekly << saved << QStringList{"C=TCAB00000001"}
        << "TSCH00000001,1,TSG000000001,TCAB00000001,5,,TEMP00000001,,8" << 1 << -1
        << "C=TCAB00000001";
    QTest::newRow("two parts: pairs in code order")
        << kWeekly << saved << QStringList{"DC=9", "C=TCAB00000001"}
        << "TSCH00000001,1,TSG000000001,TCAB00000001,9,,TEMP00000001,,24" << 1 << -1
        << "C=TCAB00000001;DC=9";
    QTest::newRow("dated EM 00000000 reads 4 after SG")
        << kDated << "TLES00000001,1,TSG000000001,TCAB00000001,5,TEMP00000001,,00000000"
        << QStringList{"SG=TSG000000002"}
        << "TLES00000001,1,TSG000000002,TCAB00000001,5,TEMP00000001,,4" << 1 << -1
        << "SG=TSG000000002";
    QTest::newRow("blank S of an empty slot, filled: insert")
        << kWeekly << " ,1,,,,,TEMP00000001,,0" << QStringList{"SG=TSG000000001", "DC=5"}
        << ",1,TSG000000001,,5,,TEMP00000001,,20" << 0 << -1 << "SG=TSG000000001;DC=5";
    QTest::newRow("never saved, emptied again: nothing, out 0")
        << kWeekly << ",1,TSG000000001,,5,,TEMP00000001,,20" << QStringList{"SG=", "DC="}
        << ",1,,,,,TEMP00000001,,20" << 255 << 0 << "SG=;DC=";
    QTest::newRow("saved lesson emptied: delete")
        << kWeekly << saved << QStringList{"SG=", "DC="}
        << "TSCH00000001,1,,,,,TEMP00000001,,20" << 2 << -1 << "SG=;DC=";
    QTest::newRow("excluded part alone is no lesson: delete")
        << kWeekly << saved << QStringList{"SG=", "DC=", "E=TEMP00000002"}
        << "TSCH00000001,1,,,,,TEMP00000002,,84" << 2 << -1 << "SG=;DC=;E=TEMP00000002";
    QTest::newRow("0 written into EM clears every bit")
        << kWeekly << "TSCH00000001,1,TSG000000001,TCAB00000001,9,,TEMP00000001,,24"
        << QStringList{"EM=0"} << "TSCH00000001,1,TSG000000001,TCAB00000001,9,,TEMP00000001,,0"
        << 255 << -1 << "";
    QTest::newRow("weekly EM is bit 8") << kWeekly << saved << QStringList{"EM=511"}
                                        << "TSCH00000001,1,TSG000000001,,5,,TEMP00000001,,255"
                                        << 1 << -1
                                        << "S=TSCH00000001;W=1;SG=TSG000000001;C=;DC=5;SD=;"
                                           "E=TEMP00000001;SA=";
    QTest::newRow("dated EM is bit 7")
        << kDated << "TLES00000001,1,TSG000000001,,5,TEMP00000001,,0" << QStringList{"EM=255"}
        << "TLES00000001,1,TSG000000001,,5,TEMP00000001,,127" << 1 << -1
        << "S=TLES00000001;W=1;SG=TSG000000001;C=;DC=5;E=TEMP00000001;SA=";
    QTest::newRow("EM that is no number reads 0")
        << kWeekly << "TSCH00000001,1,TSG000000001,,5,,TEMP00000001,,x" << QStringList()
        << "TSCH00000001,1,TSG000000001,,5,,TEMP00000001,,x" << 255 << -1 << "";
    QTest::newRow("a code not in the list changes nothing")
        << kDated << "TLES00000001,1,TSG000000001,,5,TEMP00000001,,0" << QStringList{"SD=3"}
        << "TLES00000001,1,TSG000000001,,5,TEMP00000001,,0" << 255 << -1 << "";
    const QString twoLessons = "TSCH00000001,1,TSG000000002,,4,,TEMP00000001,,8\\\\;;"
                               "TSCH00000002,1,TSG000000003,,5,,TEMP00000002,,8";
    QTest::newRow("several lessons in a slot are never analysed")
        << kWeekly << twoLessons << QStringList() << twoLessons << 255 << -1 << "";
    QTest::newRow("a cell without a comma is not analysed")
        << kWeekly << "TSCH00000001" << QStringList() << "TSCH00000001" << 255 << -1 << "";
  }
  void changedCellsBecomeCalls() {
    QFETCH(QString, codes);
    QFETCH(QString, cell);
    QFETCH(QStringList, sets);
    QFETCH(QString, written);
    QFETCH(int, kind);
    QFETCH(int, outKind);
    QFETCH(QString, pairs);
    TParserSQLResult parser(codes);
    for (const QString& set : sets) {
      const int at = set.indexOf('=');
      cell = parser.SetPart(set.left(at), cell, 0, set.mid(at + 1));
    }
    QCOMPARE(cell, written);
    quint8 out = 77;
    QCOMPARE(int(parser.AnalyzeCell(cell, kTeacherExcluded, &out)), kind);
    QCOMPARE(int(out), outKind < 0 ? 77 : outKind);
    QCOMPARE(changes(parser), pairs);
  }

  void multiLessonCellsSplitAtTheirSeparator() {
    const QString a = "TSCH00000001,1,TSG000000002,,4,,TEMP00000001,,0";
    const QString b = "TSCH00000002,1,TSG000000003,,5,,TEMP00000002,,0";
    QCOMPARE(TParserSQLResult::SplitLessons(a + "\\\\;;" + b), (QStringList{a, b}));
    QCOMPARE(TParserSQLResult::SplitLessons(a), QStringList{a});
  }

  // A part read from the current cell is the part SplitCell cuts (white space before it left
  // out, empty parts kept, codes past the cell's end empty), whatever cell was read before.
  void partsAreReadAsTheCellIsCut_data() {
    QTest::addColumn<QString>("cell");
    QTest::newRow("a whole lesson")
        << "TSCH00000001,1,TSG000000001,TCAB00000001,9,,TEMP00000001,,0";
    QTest::newRow("white space before parts") << "  TSCH1, 1,\tTSG2 ,,9 ;1,,  ,x,  0";
    QTest::newRow("a comma at the end") << "TSCH1,1,";
    QTest::newRow("fewer parts than codes") << "TSCH1,2";
    QTest::newRow("one part") << "  TSCH1";
    QTest::newRow("empty") << "";
    QTest::newRow("commas only") << ",,,,,,,,,,,";
    QTest::newRow("more parts than codes") << "1,2,3,4,5,6,7,8,9,10,11";
    QTest::newRow("a part of white space") << "TSCH1,   ,SG";
  }
  void partsAreReadAsTheCellIsCut() {
    QFETCH(QString, cell);
    TParserSQLResult parser(kWeekly);
    const QStringList codes = kWeekly.split(',');
    for (const QString& before : {QString(), QString("A,B,C,D,E,F,G,H,I,J,K,L,M,N"), cell}) {
      parser.SetCell(before);
      parser.SetCell(cell);
      const QStringList parts = TParserSQLResult::SplitCell(cell);
      for (int i = 0; i < codes.size(); ++i)
        QCOMPARE(parser.GetPart(codes.at(i)), i < parts.size() ? parts.at(i) : QString());
    }
    QCOMPARE(parser.GetPart("XX"), QString());
    const QStringList parts = TParserSQLResult::SplitCell(cell);
    bool empty = true;
    for (int i = 1; i < codes.size() - 1 && i < parts.size(); ++i)
      empty = empty && parts.at(i).isEmpty();
    QCOMPARE(parser.IsEmptyExcept(cell, {"S", "EM"}), empty);
  }

  // A one-lesson cell the code list cannot read is refused; the parser's current cell stays.
  void badCellsAreRefused_data() {
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("cell");
    QTest::newRow("no S in the code list") << "W,SG,C,EM" << "1,TSG000000001,,4";
    QTest::newRow("no EM in the code list") << "S,W,SG,C" << "TSCH00000001,1,TSG000000001,";
    QTest::newRow("a part too few") << kWeekly << "TSCH00000001,1,TSG000000001,,5,,TEMP1,4";
    QTest::newRow("a part too many") << kDated << "TLES00000001,1,TSG000000001,,5,TEMP1,,4,9";
  }
  void badCellsAreRefused() {
    QFETCH(QString, codes);
    QFETCH(QString, cell);
    TParserSQLResult parser(codes);
    parser.SetCell("TSCH00000009,2");
    QCOMPARE(errorText([&] { parser.AnalyzeCell(cell, {}); }),
             QString("Строка розкладу уроків сформована некоректно!"));
    QCOMPARE(parser.GetPart(codes.section(',', 0, 0)), QString("TSCH00000009"));
  }

  // Parts shown through the program's dictionaries: several ids joined by one backslash or one
  // piece alone; the lesson message with "---" for an empty lesson part.
  void partsShowTheirDictionaryTexts_data() {
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("text");
    QTest::newRow("two disciplines, all pieces")
        << "ALL_DISCIPLINE" << "9;1" << -1 << "Математика\\Українська мова";
    QTest::newRow("two disciplines, the second") << "ALL_DISCIPLINE" << "9;1" << 1
                                                 << "Українська мова";
    QTest::newRow("a class by its key") << "STUDY_GROUP" << "TSG000000002" << -1 << "6-А англ. 1";
    QTest::newRow("a teacher") << "EMPLOYEE_PIB" << "TEMP00000001" << -1 << "Ткаченко М. О.";
    QTest::newRow("an unknown id") << "CABINET" << "TCAB00000099" << -1 << "";
    QTest::newRow("no dictionary: the value") << "" << "TSCH00000001" << -1 << "TSCH00000001";
    QTest::newRow("kind of lesson") << "SUBST_ACTION" << "3" << -1 << "Урок скасовано";
  }
  void partsShowTheirDictionaryTexts() {
    QFETCH(QString, dictionary);
    QFETCH(QString, value);
    QFETCH(int, piece);
    QFETCH(QString, text);
    TParserSQLResult parser(kWeekly);
    QString result = "kept";
    parser.FormatCellForDisplay(dictionary, value, result, piece);
    QCOMPARE(result, text);
    if (!dictionary.isEmpty()) {
      parser.FormatCellForDisplay(dictionary, "", result, piece);
      QCOMPARE(result, text); // an empty value leaves the result
    }
  }

  void messageNamesTheLesson() {
    TParserSQLResult parser(kWeekly);
    parser.SetCell("TSCH00000001,1,TSG000000001,,9,,TEMP00000001,,0");
    parser.SetMessage("Урок %2 класу %0 в кабінеті %1 проводить викладач %3 ",
                      {"SG", "C", "DC", "E"});
    QCOMPARE(parser.GetMessage(),
             QString("Урок Математика класу 6-А в кабінеті --- проводить викладач Ткаченко М. О. "));
    QVERIFY(!HasAllParts(parser, {"SG", "C"}));
    QVERIFY(HasAllParts(parser, {"SG", "DC", "E"}));
    QCOMPARE(parser.GetPartValues("x", "E,SG,XX"), QString("TEMP00000001,TSG000000001"));
    QCOMPARE(parser.FormatMessageText("%0 %1 %10", {"Х", "S"}), QString("Х TSCH00000001 TSCH000000010"));
  }

  // A dated part holds the planned value, "|" and the substitute's; both sides are shown.
  void substitutedPartsShowBothSides() {
    TSubstParser parser(kDated);
    parser.SubstSeparator = "|";
    const QString cell = "TLES00000001,1,TSG000000001,TCAB00000001,9,TEMP00000001|TEMP00000002,1,0";
    parser.SetCell(cell);
    QCOMPARE(parser.GetSubstPartText("E"), QString("Бондар І. М. (Ткаченко М. О.)"));
    QCOMPARE(parser.GetSubstPartText("DC"), QString("Математика"));
    QCOMPARE(parser.GetNewPart("DC"), QString());
    QCOMPARE(parser.GetOldPart("E"), QString("TEMP00000001"));
    QCOMPARE(parser.GetNewPart("E"), QString("TEMP00000002"));
    QCOMPARE(parser.GetNewPart("SG"), QString()); // not a part that is substituted
    QCOMPARE(parser.GetPartText("E"), QString("Ткаченко М. О.,  замінено на Бондар І. М., "));
    QVERIFY(!parser.IsEmptyExcept(cell, {"S", "W", "SG", "SA", "EM"}));
    QVERIFY(parser.IsEmptyExcept(cell, {"E"}));

    QString result;
    parser.SetNewPart("E", "", result, cell);
    QCOMPARE(result, QString("TLES00000001,1,TSG000000001,TCAB00000001,9,TEMP00000001,1,32"));
    parser.SetNewPart("DC", "1", result, cell);
    QCOMPARE(result,
             QString("TLES00000001,1,TSG000000001,TCAB00000001,9|1,TEMP00000001|TEMP00000002,1,16"));
    parser.SetNewPart("E", "TEMP00000003", result, cell);
    QCOMPARE(result,
             QString("TLES00000001,1,TSG000000001,TCAB00000001,9,TEMP00000001|TEMP00000003,1,32"));
  }

  void unknownDictionariesAreRefused() {
    dict::TDictVarCollection* collection = main_->collection.get();
    QCOMPARE(errorText([&] { LoadDictionaryStrings(collection, "NO_SUCH_LIST"); }),
             QString("Невідомий  список - NO_SUCH_LIST"));
    collection->DictionaryList().AddDictionary("Інше", "ODD_KIND", nullptr, "N", "I", "", 3,
                                               false, false, 0);
    QCOMPARE(errorText([&] { LoadDictionaryStrings(collection, "ODD_KIND"); }),
             QString("Невірний тип довідника ODD_KIND"));
    TParserSQLResult parser(kWeekly);
    QCOMPARE(errorText([&] { parser.GetDictionaryKind("ODD_KIND"); }),
             QString("Невірний тип довідника ODD_KIND"));
    // Without a collection nothing is looked up.
    parser.SetDictionaryCollection(nullptr);
    QCOMPARE(parser.GetDictionaryKind("CABINET"), 0);
    QCOMPARE(parser.GetDictionaryText("CABINET", "TCAB00000001"), QString());
  }

  void settingsComeFromTheServer() {
    setUp("update tavn.setting set setting_value = '2' where setting_id = 'SCHEDULE_WEEK_QUANTITY'");
    QCOMPARE(GetSettingText("SCHEDULE_WEEK_QUANTITY", dmMain->ossnMain), QString("2"));
    QCOMPARE(GetSettingText("schedule_week_quantity", dmMain->ossnMain), QString("2"));
    QCOMPARE(GetSettingText("NO_SUCH_SETTING", dmMain->ossnMain), QString());
  }
};

TAVN_TEST_MAIN(TestCellParser)
#include "tst_cellparser.moc"
