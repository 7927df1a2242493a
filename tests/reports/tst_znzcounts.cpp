// What sections IV and V of ЗНЗ-1 count from the school's data, filled by the return's engine
// on a real server for a small school of known pupils: the cells equal the hand counts for a
// user with the pupils' right and for one without it, who never reads a pupil's birth date,
// states or groups, nor a name through the counts; another school's pupils never count, and
// the demonstration school's counts are what its records say.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QMap>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDataOutputOrganizer.h"
#include "cF1Book.h"
#include "fSLC.h"

using namespace reports;
using tavn::test::TestDatabase;

namespace {

const QString kItem = "CNTITEM00001";       // school 800101, study year 2020
const QString kOtherItem = "CNTITEM00002";  // the other school, the same year

void superuser(const QString& sql) {
  const QString error = TestDatabase::instance().exec(sql);
  if (!error.isEmpty()) qFatal("%s", qPrintable(error));
}

// The cells of the two sections as the section form lays them out: section IV's classes 1-12
// on rows 7-18 and full years 5-18 on columns E-R (years a in column a), the girls in E20;
// section V's seven columns on E24:K24.
QStringList sectionItems() {
  QStringList indexes, places;
  for (int c = 1; c <= 12; ++c) {
    for (int a = 5; a <= 18; ++a)
      indexes << QString("%1_%2").arg(c, 2, 10, QChar('0')).arg(a, 2, 10, QChar('0'));
    places << QString("E%1:R%1").arg(c + 6);
  }
  return {"Indexes=" + indexes.join(", "), "Place=" + places.join(",")};
}

class SectionForm : public QWidget, public IReportDataInfo {
 public:
  SectionForm(ora::TOracleSession* session, const QString& itemId) : item(itemId) {
    book = new TF1Book(this);
    book->setObjectName("F1Main");
    QList<QPair<QString, QStringList>> params{{"F1Main_param03_1", sectionItems()},
                                              {"F1Main_param03_1_total_girl", {"Indexes=NOINDEX", "Place=E20"}}};
    for (int g = 1; g <= 7; ++g)
      params.append({QString("F1Main_param03_2_0%1").arg(g),
                     {"Indexes=NOINDEX", QString("Place=%1%2").arg(QChar('D' + g)).arg(24)}});
    auto* c = new forms::TSLContainer(this);
    c->setObjectName("slcParams");
    for (const auto& [name, lines] : params) {
      auto* i = new forms::TSLCItem(this);
      i->setObjectName(name);
      i->Strings = lines;
      i->SetSLContainerName("slcParams");
    }
    saver = new ora::TOracleQuery(session, this);
    saver->setObjectName("oqSaver");
    saver->SQL = QStringList{
        "begin pck_znz.znz_report_value_insert_by_nm(o_doa__rowid => :o_doa__rowid, "
        "i_report_value_id => :i_report_value_id, i_parameter_nm => :i_parameter_nm, "
        "i_index_name => :i_index_name, i_value => :i_value, i_item_id => :i_item_id); end;"};
    saver->DeclareVariable("o_doa__rowid", ora::VarType::String);
    for (const char* v : {"i_report_value_id", "i_parameter_nm", "i_index_name", "i_value", "i_item_id"})
      saver->DeclareVariable(v, ora::VarType::String);
  }
  int StudyYearId() override { return 2020; }
  QString SaverQueryName() override { return "oqSaver"; }
  QString ItemId() override { return item; }

  QString item;
  TF1Book* book = nullptr;
  ora::TOracleQuery* saver = nullptr;
};

// Every cell of the two sections that is not blank after loading from the school, as
// "E8=3" (blank cells are left out: the engine blanks a count of 0).
QStringList filledCells(ora::TOracleSession* session, const QString& item) {
  SectionForm form(session, item);
  TcDataPrinter printer(&form, &form);
  TcDataOutputOrganizer engine(&form, 0, item, &printer, session);
  engine.LoadFromSchool();
  QStringList cells;
  for (int row : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 24})
    for (int col = 5; col <= 18; ++col) {
      const QString text = form.book->CellText(row, col);
      if (!text.isEmpty()) cells << QString("%1%2=%3").arg(QChar('A' + col - 1)).arg(row).arg(text);
    }
  return cells;
}

void setItem(ora::TOracleSession* session, const QString& item) {
  ora::TOracleQuery q(session);
  q.SQL = QStringList{"begin pck_znz.set_item(:i); end;"};
  q.DeclareVariable("i", ora::VarType::String);
  q.SetVariable("i", item);
  q.Execute();
}

QStringList column(ora::TOracleSession* session, const QString& sql) {
  ora::TOracleQuery q(session);
  q.SQL = QStringList{sql};
  q.Execute();
  QStringList values;
  for (; !q.Eof(); q.Next()) values << q.Field(0).toString();
  return values;
}

template <typename F>
QString errorOf(F call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

}  // namespace

class TestZnzCounts : public QObject {
  Q_OBJECT

  QString pupilUser_, password_ = "Пароль-тесту 2";

  std::unique_ptr<ora::TOracleSession> logOn(bool withPupilsRight) {
    auto s = withPupilsRight ? tavn::test::newSession(pupilUser_, password_) : tavn::test::newSession(
                                   tavn::test::layerUser().name, tavn::test::layerUser().password);
    s->LogOn();
    return s;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    pupilUser_ = TestDatabase::instance().createUser("pupils", password_, {"tavn_user", "um_tavn_pupil"});
    // School 800101 in 2020: 1-А (first shift), 3-А and 5-А (second shift), a preparatory
    // class, a class of 2019; the other school's 1-В on the second shift. Full years are
    // counted on 1 January 2021.
    superuser(
        "update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';"
        "update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';"
        "insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha, "
        "school_id, lesson_session_id) values "
        "('CNTDEP000001', '1-А', 2020, 1, 'А', 800101, 1), ('CNTDEP000003', '3-А', 2020, 3, 'А', 800101, 2), "
        "('CNTDEP000005', '5-А', 2020, 5, 'А', 800101, 2), ('CNTDEP000013', 'Підготовчий', 2020, 13, 'А', 800101, 1), "
        "('CNTDEP002019', '1-А', 2019, 1, 'А', 800101, 2), "
        "('CNTDEP900001', '1-В', 2020, 1, 'В', (select min(school_id) from tavn.dict_school where school_id <> 800101), 2);"
        "insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth, department_id, school_id) values "
        "('CNTPUP000001', 'Бойко', 'Ірина', 'Петрівна', 0, '2014-03-10', 'CNTDEP000001', 800101), "  // 6
        "('CNTPUP000002', 'Гнатюк', 'Олег', null, 1, '2014-12-31', 'CNTDEP000001', 800101), "        // 6
        "('CNTPUP000003', 'Дячук', 'Яна', null, 0, '2015-01-01', 'CNTDEP000001', 800101), "          // 6 that day
        "('CNTPUP000004', 'Зінченко', 'Петро', null, 1, '2015-01-02', 'CNTDEP000001', 800101), "     // 5
        "('CNTPUP000005', 'Карпенко', 'Ліна', null, 0, '2014-05-05', 'CNTDEP000001', 800101), "      // left
        "('CNTPUP000006', 'Онищенко', 'Ілля', null, 1, '2014-06-06', 'CNTDEP000001', 800101), "      // from tomorrow
        "('CNTPUP000007', 'Білик', 'Уляна', null, 0, null, 'CNTDEP000001', 800101), "                // no birth date
        "('CNTPUP000008', 'Власенко', 'Ніна', null, 0, '2012-06-01', 'CNTDEP000003', 800101), "      // 8
        "('CNTPUP000009', 'Юрченко', 'Остап', null, 1, '2011-02-01', 'CNTDEP000003', 800101), "      // 9
        "('CNTPUP000010', 'Гуменюк', 'Роман', null, 1, '2012-01-15', 'CNTDEP000003', 800101), "      // 8, individually
        "('CNTPUP000011', 'Семенко', 'Діана', null, 0, '2002-01-01', 'CNTDEP000005', 800101), "      // 19
        "('CNTPUP000012', 'Остапчук', 'Денис', null, 1, '2010-09-01', 'CNTDEP000005', 800101), "     // 10
        "('CNTPUP000013', 'Кравчук', 'Захар', null, 1, '2015-02-02', 'CNTDEP000013', 800101), "      // preparatory
        "('CNTPUP000014', 'Ткачук', 'Поліна', null, 0, '2013-04-04', 'CNTDEP002019', 800101), "      // 2019
        "('CNTPUP900001', 'Мельничук', 'Аліна', null, 0, '2014-03-10', 'CNTDEP900001', "
        "(select min(school_id) from tavn.dict_school where school_id <> 800101));"
        "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) "
        "select pupil_id, '2020-09-01', 1 from tavn.pupil where pupil_id like 'CNTPUP%' and pupil_id not in "
        "('CNTPUP000006', 'CNTPUP000010');"
        "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
        "('CNTPUP000005', '2020-11-20', 2), ('CNTPUP000006', localtimestamp(0) + interval '1 day', 1), "
        "('CNTPUP000010', '2020-09-01', 6);"
        // After-school groups: two of the school (one in 1-А's and 3-А's, one more in 1-А),
        // one the parents pay for, a club, and the other school's group.
        "insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id) values "
        "('CNTCAB000001', '101', 1, 800101);"
        "insert into tavn.division (division_id, division_name, study_year_id, school_id, cabinet_id, division_type_id, "
        "division_direction_id, division_profile_id, educational_language_id, is_paid_division) "
        "select v.id, v.name, 2020, coalesce(v.school_id, 800101), 'CNTCAB000001', v.type_id, "
        "1, 1, 1, v.paid from (values ('CNTDIV000001', 'ГПД 1', 2, 0, null::integer), ('CNTDIV000002', 'ГПД 2', 2, 0, null), "
        "('CNTDIV000003', 'ГПД за кошти батьків', 2, 1, null), ('CNTDIV000004', 'Гурток', 1, 0, null), "
        "('CNTDIV900001', 'ГПД іншої школи', 2, 0, (select min(school_id) from tavn.dict_school where school_id <> 800101))) "
        "v(id, name, type_id, paid, school_id);"
        "insert into tavn.pupil_division (pupil_id, division_id) values "
        "('CNTPUP000001', 'CNTDIV000001'), ('CNTPUP000002', 'CNTDIV000001'), ('CNTPUP000008', 'CNTDIV000001'), "
        "('CNTPUP000012', 'CNTDIV000001'), ('CNTPUP000005', 'CNTDIV000001'), ('CNTPUP000013', 'CNTDIV000001'), "
        "('CNTPUP000001', 'CNTDIV000002'), ('CNTPUP000004', 'CNTDIV000002'), "
        "('CNTPUP000009', 'CNTDIV000003'), ('CNTPUP000010', 'CNTDIV000003'), "
        "('CNTPUP000011', 'CNTDIV000004'), ('CNTPUP900001', 'CNTDIV900001');"
        "insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id) values "
        "('" + kItem + "', 0, 2020, 800101, 0), ('" + kOtherItem + "', 0, 2020, "
        "(select min(school_id) from tavn.dict_school where school_id <> 800101), 0);");
  }

  // The hand counts. IV: 1-А has one pupil of 5 full years (born 2 January 2015) and three of
  // 6 (born 1 January 2015 too); the pupil who left, the one enrolled from tomorrow and the one
  // without a birth date are not there; 3-А two of 8 (one taught individually) and one of 9;
  // 5-А one of 10 (the pupil of 19 has no column); the girls among them 3. V: 3-А and 5-А
  // study in the second shift with 5 pupils; two free after-school groups with 5 pupils
  // (Бойко, in both, is one; the one who left and the preparatory pupil do not count), 4 of
  // them of the 1-4th classes; one group the parents pay for, with 2 pupils.
  void schoolCounts_data() {
    QTest::addColumn<bool>("withPupilsRight");
    QTest::newRow("with the pupils' right") << true;
    QTest::newRow("without the pupils' right") << false;
  }
  void schoolCounts() {
    QFETCH(bool, withPupilsRight);
    auto session = logOn(withPupilsRight);
    setItem(session.get(), kItem);
    const QStringList expected{"E7=1", "F7=3", "H9=2", "I9=1", "J11=1", "E20=3",
                               "E24=2", "F24=5", "G24=2", "H24=5", "I24=4", "J24=1", "K24=2"};
    QCOMPARE(filledCells(session.get(), kItem), expected);
  }

  void pupilsStayBehindTheirRight() {
    auto plain = logOn(false);
    setItem(plain.get(), kItem);
    // The card's columns and tables stay closed to him.
    for (const char* sql : {"select date_of_birth from tavn.pupil",
                            "select pupil_state_id from tavn.hist_pupil_state",
                            "select division_id from tavn.pupil_division",
                            "select count(*) from pck_znz.counted_pupils(800101, 2020)",
                            "select (pck_znz.counting_item()).school_id"})
      QCOMPARE(tavn::test::errorCode([&] { column(plain.get(), sql); }), 1031);
    // The counting routines give him rows without a name or a key.
    for (const char* sql : {"select count(*) from pck_znz.znz_age_pupils(null, null) "
                            "where entity_value is not null or entity_instance_id is not null",
                            "select count(*) from pck_znz.znz_shift_pupils() "
                            "where entity_value is not null or entity_instance_id is not null",
                            "select count(*) from pck_znz.znz_gpd_pupils(0, null) "
                            "where entity_value is not null or entity_instance_id is not null"})
      QCOMPARE(column(plain.get(), sql), QStringList{"0"});
    QCOMPARE(column(plain.get(), "select count(*) from pck_znz.znz_age_pupils('01_06', null)"),
             QStringList{"3"});
    // Whoever holds the right drills a cell down to the pupils.
    auto holder = logOn(true);
    setItem(holder.get(), kItem);
    QCOMPARE(column(holder.get(), "select entity_value || '/' || entity_instance_id from "
                                  "pck_znz.znz_age_pupils('01_06', null) order by 1"),
             (QStringList{"Бойко Ірина Петрівна/CNTPUP000001", "Гнатюк Олег/CNTPUP000002",
                          "Дячук Яна/CNTPUP000003"}));
    QCOMPARE(column(holder.get(), "select entity_value from pck_znz.znz_gpd_pupils(1, null) order by 1"),
             (QStringList{"Гуменюк Роман", "Юрченко Остап"}));
  }

  void anotherSchoolNeverCounts() {
    auto plain = logOn(false);
    // A school's installation makes no other school's item current ...
    QCOMPARE(tavn::test::errorCode([&] { setItem(plain.get(), kOtherItem); }), 20922);
    // ... nor counts for one that the session's settings name by hand.
    column(plain.get(), "select set_config('tavn_znz.item_id', '" + kOtherItem + "', false)");
    for (const char* sql : {"select count(*) from pck_znz.znz_age_pupils(null, null)",
                            "select count(*) from pck_znz.znz_shift_pupils()",
                            "select count(*) from pck_znz.znz_gpd_pupils(0, null)"})
      QCOMPARE(tavn::test::errorCode([&] { column(plain.get(), sql); }), 20922);
    // Nothing is counted before an item is current.
    auto fresh = logOn(false);
    QCOMPARE(tavn::test::errorCode([&] { column(fresh.get(), "select count(*) from pck_znz.znz_shift_pupils()"); }),
             20924);
    // A city department's installation serves both schools; each item counts its own pupils.
    superuser("update tavn.setting set setting_value = '0' where setting_id = 'ORGANIZATION_KIND'");
    auto city = logOn(false);
    setItem(city.get(), kOtherItem);
    const QStringList other = filledCells(city.get(), kOtherItem);
    setItem(city.get(), kItem);
    const QStringList own = filledCells(city.get(), kItem);
    superuser("update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND'");
    QCOMPARE(other, (QStringList{"F7=1", "E20=1", "E24=1", "F24=1", "G24=1", "H24=1", "I24=1"}));
    QCOMPARE(own.size(), 13);
  }

  // The demonstration school: its 5-Б, 6-Б and 7-Б study in the second shift; four pupils of
  // each of its five 1st and 2nd classes stay in the free after-school group, four of each of
  // its four 3rd and 4th classes in the one the parents pay for.
  void demonstrationSchool() {
    const QDir demo(TAVN_DEMO_DIR);
    for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      const QString error = TestDatabase::instance().exec(QString::fromUtf8(sql.readAll()));
      QVERIFY2(error.isEmpty(), qPrintable(file + ": " + error));
    }
    auto plain = logOn(false);
    setItem(plain.get(), "DEMOZNZITEM1");
    const QStringList cells = filledCells(plain.get(), "DEMOZNZITEM1");
    QMap<QString, int> value;
    int pupilsByAge = 0;
    for (const QString& cell : cells) {
      const QString name = cell.section('=', 0, 0);
      value[name] = cell.section('=', 1).toInt();
      const int row = name.mid(1).toInt();
      if (row >= 7 && row <= 18) pupilsByAge += value[name];
    }
    const int secondShiftPupils = TestDatabase::instance()
                                      .value("select count(*) from tavn.pupil p join tavn.department d using (department_id) "
                                             "where d.department_id like 'DEMODEPC%' and d.lesson_session_id = 2")
                                      .toInt();
    QVERIFY(secondShiftPupils > 50);
    QCOMPARE(value.value("E24"), 3);
    QCOMPARE(value.value("F24"), secondShiftPupils);
    QCOMPARE(value.value("G24"), 1);
    QCOMPARE(value.value("H24"), 20);
    QCOMPARE(value.value("I24"), 20);
    QCOMPARE(value.value("J24"), 1);
    QCOMPARE(value.value("K24"), 16);
    // Every pupil who studies in its classes 1-11 now is of an age the section has (the
    // preparatory class is not one of them).
    QCOMPARE(pupilsByAge, TestDatabase::instance()
                              .value("select count(*) from tavn.pupil p join tavn.department d using (department_id) "
                                     "where d.department_id like 'DEMODEPC%' and d.parallel_id <> 13 "
                                     "and (select h.pupil_state_id from tavn.hist_pupil_state h where h.pupil_id = p.pupil_id "
                                     "and h.actual_from <= localtimestamp order by h.actual_from desc limit 1) = 1")
                              .toInt());
    QVERIFY(pupilsByAge > 200);
    QVERIFY(value.value("E20") > pupilsByAge / 3 && value.value("E20") < pupilsByAge * 2 / 3);
  }
};

TAVN_TEST_MAIN(TestZnzCounts)
#include "tst_znzcounts.moc"
