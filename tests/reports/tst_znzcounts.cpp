// What the returns count from the school's data, filled by the return's engine on a real server
// for a small school of known pupils and teachers: ЗНЗ-1 sections I, IV, V and VII and 83-РВК
// section II equal the hand counts, for a past study year (the pupils' classes and states as
// their dated history had them then) and for the current one; a user with the pupils' and the
// staff's right and one without them get the same numbers, the latter never a pupil's birth
// date, states or groups, nor a name through the counts; a user without a right on the returns
// gets nothing; another school's pupils never count; the cells a parameter does not count keep
// what the school typed; and the demonstration school's counts are what its records say.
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
const QString kCurrentItem = "CNTITEM00003";     // school 800101, the current study year
const QString kRvkItem = "CNTRVKITEM01";    // 83-РВК of school 800101, 2020
const QString kCurrentRvkItem = "CNTRVKITEM02";  // 83-РВК of school 800101, the current year

// The study year that is going on (it begins on 1 September).
int currentStudyYear() {
  const QDate today = QDate::currentDate();
  return today.month() < 9 ? today.year() - 1 : today.year();
}

void superuser(const QString& sql) {
  const QString error = TestDatabase::instance().exec(sql);
  if (!error.isEmpty()) qFatal("%s", qPrintable(error));
}

// The cells of sections IV and V as the section form lays them out: section IV's classes 1-12
// on rows 7-18 and full years 5-18 on columns E-R (years a in column a), the girls in E20;
// section V's seven columns on E24:K24.
QList<QPair<QString, QStringList>> sectionsIVandV() {
  QStringList indexes, places;
  for (int c = 1; c <= 12; ++c) {
    for (int a = 5; a <= 18; ++a)
      indexes << QString("%1_%2").arg(c, 2, 10, QChar('0')).arg(a, 2, 10, QChar('0'));
    places << QString("E%1:R%1").arg(c + 6);
  }
  QList<QPair<QString, QStringList>> params{
      {"F1Main_param03_1", {"Indexes=" + indexes.join(", "), "Place=" + places.join(",")}},
      {"F1Main_param03_1_total_girl", {"Indexes=NOINDEX", "Place=E20"}}};
  for (int g = 1; g <= 7; ++g)
    params.append({QString("F1Main_param03_2_0%1").arg(g),
                   {"Indexes=NOINDEX", QString("Place=%1%2").arg(QChar('D' + g)).arg(24)}});
  return params;
}

// Section I's two counted columns (pupils, of them taught individually) on E6:E17 and F6:F17,
// one line a class's year; section VII's four lines of two columns on E30:F33.
QList<QPair<QString, QStringList>> sectionsIandVII() {
  QList<QPair<QString, QStringList>> params{
      {"F1Main_param01_01", {"Indexes=1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", "Place=E6:E17"}},
      {"F1Main_param01_02", {"Indexes=1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12", "Place=F6:F17"}}};
  for (int r = 1; r <= 4; ++r)
    for (int g = 1; g <= 2; ++g)
      params.append({QString("F1Main_param03_07_0%1_%2").arg(r).arg(g),
                     {"Indexes=NOINDEX", QString("Place=%1%2").arg(QChar('D' + g)).arg(29 + r)}});
  return params;
}

// 83-РВК section II: lines 01-19 on rows 6-24, its twelve columns as the form has them (графа 2
// in E).
QList<QPair<QString, QStringList>> rvkSectionII() {
  QList<QPair<QString, QStringList>> params;
  for (int line = 1; line <= 19; ++line)
    params.append({QString("F1Main_rvk83_2_%1_2").arg(line, 2, 10, QChar('0')),
                   {"Indexes=2,3,4,12,13,14,15,17,18,19,20,21",
                    QString("Place=E%1:G%1,O%1:R%1,T%1:X%1").arg(line + 5)}});
  return params;
}

class SectionForm : public QWidget, public IReportDataInfo {
 public:
  SectionForm(ora::TOracleSession* session, const QString& itemId, int studyYear,
              const QList<QPair<QString, QStringList>>& params)
      : item(itemId), year(studyYear) {
    book = new TF1Book(this);
    book->setObjectName("F1Main");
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
  int StudyYearId() override { return year; }
  QString SaverQueryName() override { return "oqSaver"; }
  QString ItemId() override { return item; }

  QString item;
  int year;
  TF1Book* book = nullptr;
  ora::TOracleQuery* saver = nullptr;
};

// Every cell of the form that is not blank after loading (the stored values first when asked,
// then the school's data), as "E8=3" (the engine blanks a count of 0).
QStringList filledCells(ora::TOracleSession* session, const QString& item,
                        const QList<QPair<QString, QStringList>>& params, bool storedFirst = false) {
  SectionForm form(session, item, 2020, params);
  TcDataPrinter printer(&form, &form);
  TcDataOutputOrganizer engine(&form, 0, item, &printer, session);
  if (storedFirst) engine.LoadStoredValues();
  engine.LoadFromSchool();
  QStringList cells;
  for (int row = 1; row <= 40; ++row)
    for (int col = 1; col <= 26; ++col) {
      const QString text = form.book->CellText(row, col);
      if (!text.isEmpty()) cells << QString("%1%2=%3").arg(QChar('A' + col - 1)).arg(row).arg(text);
    }
  return cells;
}

QStringList filledCells(ora::TOracleSession* session, const QString& item) {
  return filledCells(session, item, sectionsIVandV());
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

  QString pupilUser_, strangerUser_, password_ = "Пароль-тесту 2";
  int year_ = currentStudyYear();

  // The user with the pupils', the staff's and the returns' rights, or a program user with the
  // returns' right only.
  std::unique_ptr<ora::TOracleSession> logOn(bool withPersonalRights) {
    auto s = withPersonalRights ? tavn::test::newSession(pupilUser_, password_) : tavn::test::newSession(
                                      tavn::test::layerUser().name, tavn::test::layerUser().password);
    s->LogOn();
    return s;
  }

  QString y(int offset = 0) const { return QString::number(year_ + offset); }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    pupilUser_ = TestDatabase::instance().createUser(
        "pupils", password_, {"tavn_user", "um_tavn_pupil", "um_tavn_staff", "um_tavn_znz"});
    strangerUser_ = TestDatabase::instance().createUser("stranger", password_, {"tavn_user"});
    superuser("grant um_tavn_znz, um_tavn_znz_fill to " + tavn::test::layerUser().name);
    // School 800101 in 2020: 1-А (first shift), 3-А and 5-А (second shift), a preparatory
    // class, a class of 2019; the other school's 1-В on the second shift. In the current year
    // its 6-А and 8-А, where the pupils of 2020's 1-А and 3-А are now (their cards' versions
    // say when they came). Full years are counted on 1 January 2021; the return of 2020 counts
    // the school as it stood on 5 September 2020.
    superuser(
        "update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';"
        "update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';"
        "insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha, "
        "school_id, lesson_session_id) values "
        "('CNTDEP000001', '1-А', 2020, 1, 'А', 800101, 1), ('CNTDEP000003', '3-А', 2020, 3, 'А', 800101, 2), "
        "('CNTDEP000005', '5-А', 2020, 5, 'А', 800101, 2), ('CNTDEP000013', 'Підготовчий', 2020, 13, 'А', 800101, 1), "
        "('CNTDEP002019', '1-А', 2019, 1, 'А', 800101, 2), "
        "('CNTDEPY00006', '6-А', " + y() + ", 6, 'А', 800101, 1), "
        "('CNTDEPY00008', '8-А', " + y() + ", 8, 'А', 800101, 1), "
        "('CNTDEP900001', '1-В', 2020, 1, 'В', (select min(school_id) from tavn.dict_school where school_id <> 800101), 2);"
        "insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth, department_id, school_id) values "
        "('CNTPUP000001', 'Бойко', 'Ірина', 'Петрівна', 0, '2014-03-10', 'CNTDEPY00006', 800101), "  // 6
        "('CNTPUP000002', 'Гнатюк', 'Олег', null, 1, '2014-12-31', 'CNTDEPY00006', 800101), "        // 6
        "('CNTPUP000003', 'Дячук', 'Яна', null, 0, '2015-01-01', 'CNTDEPY00006', 800101), "          // 6 that day
        "('CNTPUP000004', 'Зінченко', 'Петро', null, 1, '2015-01-02', 'CNTDEPY00006', 800101), "     // 5
        "('CNTPUP000005', 'Карпенко', 'Ліна', null, 0, '2014-05-05', 'CNTDEP000001', 800101), "      // left in November
        "('CNTPUP000006', 'Онищенко', 'Ілля', null, 1, '2014-06-06', 'CNTDEP000001', 800101), "      // from tomorrow
        "('CNTPUP000007', 'Білик', 'Уляна', null, 0, null, 'CNTDEPY00006', 800101), "                // no birth date
        "('CNTPUP000008', 'Власенко', 'Ніна', null, 0, '2012-06-01', 'CNTDEPY00008', 800101), "      // 8
        "('CNTPUP000009', 'Юрченко', 'Остап', null, 1, '2011-02-01', 'CNTDEPY00008', 800101), "      // 9
        "('CNTPUP000010', 'Гуменюк', 'Роман', null, 1, '2012-01-15', 'CNTDEPY00008', 800101), "      // 8, individually
        "('CNTPUP000011', 'Семенко', 'Діана', null, 0, '2002-01-01', 'CNTDEP000005', 800101), "      // 19
        "('CNTPUP000012', 'Остапчук', 'Денис', null, 1, '2010-09-01', 'CNTDEP000005', 800101), "     // 10
        "('CNTPUP000013', 'Кравчук', 'Захар', null, 1, '2015-02-02', 'CNTDEP000013', 800101), "      // preparatory
        "('CNTPUP000014', 'Ткачук', 'Поліна', null, 0, '2013-04-04', 'CNTDEP002019', 800101), "      // 2019
        "('CNTPUP000015', 'Левченко', 'Марта', null, 0, '2014-07-07', 'CNTDEP000001', 800101), "     // left on 3 September
        "('CNTPUP900001', 'Мельничук', 'Аліна', null, 0, '2014-03-10', 'CNTDEP900001', "
        "(select min(school_id) from tavn.dict_school where school_id <> 800101));"
        "insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, department_id, school_id) "
        "select p.pupil_id, v.actual_from, p.last_name, p.first_name, v.department_id, 800101 "
        "from tavn.pupil p join (values "
        "('CNTPUP000001', date '2020-09-01', 'CNTDEP000001'), ('CNTPUP000002', date '2020-09-01', 'CNTDEP000001'), "
        "('CNTPUP000003', date '2020-09-01', 'CNTDEP000001'), ('CNTPUP000004', date '2020-09-01', 'CNTDEP000001'), "
        "('CNTPUP000007', date '2020-09-01', 'CNTDEP000001'), ('CNTPUP000008', date '2020-09-01', 'CNTDEP000003'), "
        "('CNTPUP000009', date '2020-09-01', 'CNTDEP000003'), ('CNTPUP000010', date '2020-09-01', 'CNTDEP000003')) "
        "v(pupil_id, actual_from, department_id) using (pupil_id) "
        "union all select p.pupil_id, make_date(" + y() + ", 9, 1), p.last_name, p.first_name, p.department_id, 800101 "
        "from tavn.pupil p where p.department_id in ('CNTDEPY00006', 'CNTDEPY00008');"
        "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) "
        "select pupil_id, '2020-09-01', 1 from tavn.pupil where pupil_id like 'CNTPUP%' and pupil_id not in "
        "('CNTPUP000006', 'CNTPUP000010');"
        "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
        "('CNTPUP000005', '2020-11-20', 2), ('CNTPUP000006', localtimestamp(0) + interval '1 day', 1), "
        "('CNTPUP000010', '2020-09-01', 6), ('CNTPUP000015', '2020-09-03 10:00', 2);"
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
        // The teachers and their hours: Ткаченко taught Ukrainian in 2020 and the foreign
        // language ("Іноземна мова", the group of the languages) now; Кравець mathematics and
        // algebra (one line) and history in 2020, physical education now; Лисенко, dismissed
        // before 2020 began, still had hours of 2020; Мороз came in 2021 (German now); the
        // other school's teacher teaches its own class.
        "insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department) "
        "select 'CNTSG' || substr(d.department_id, 7), d.department_name, d.department_id, 1 "
        "from tavn.department d where d.department_id like 'CNTDEP%';"
        "insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id) values "
        "('CNTEMP000001', 'Ткаченко', 'Ольга', 'Іванівна', 800101), ('CNTEMP000002', 'Кравець', 'Іван', null, 800101), "
        "('CNTEMP000003', 'Лисенко', 'Павло', null, 800101), ('CNTEMP000004', 'Мороз', 'Ганна', null, 800101), "
        "('CNTEMP900001', 'Чужий', 'Вчитель', null, (select min(school_id) from tavn.dict_school where school_id <> 800101));"
        "insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from) values "
        "('CNTHES000001', 'CNTEMP000001', 1, '2015-08-25'), ('CNTHES000002', 'CNTEMP000002', 1, '2015-08-25'), "
        "('CNTHES000003', 'CNTEMP000003', 1, '2015-08-25'), ('CNTHES000031', 'CNTEMP000003', 3, '2020-06-30'), "
        "('CNTHES000004', 'CNTEMP000004', 1, '2021-01-11'), ('CNTHES900001', 'CNTEMP900001', 1, '2015-08-25');"
        "insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id, teaching_load) values "
        "('CNTEDG000001', 'CNTEMP000001', 1, 'CNTSG000001', 3), ('CNTEDG000002', 'CNTEMP000001', 66, 'CNTSGY00006', 2), "
        "('CNTEDG000003', 'CNTEMP000002', 9, 'CNTSG000001', 4), ('CNTEDG000004', 'CNTEMP000002', 10, 'CNTSG000005', 2), "
        "('CNTEDG000005', 'CNTEMP000002', 13, 'CNTSG000005', 1), ('CNTEDG000006', 'CNTEMP000002', 12, 'CNTSGY00008', 2), "
        "('CNTEDG000007', 'CNTEMP000003', 1, 'CNTSG000003', 3), ('CNTEDG000008', 'CNTEMP000004', 4, 'CNTSG000003', 2), "
        "('CNTEDG000009', 'CNTEMP000004', 5, 'CNTSGY00008', 2), ('CNTEDG900001', 'CNTEMP900001', 1, 'CNTSG900001', 3);"
        "insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id) values "
        "('" + kItem + "', 0, 2020, 800101, 0), ('" + kOtherItem + "', 0, 2020, "
        "(select min(school_id) from tavn.dict_school where school_id <> 800101), 0), "
        "('" + kCurrentItem + "', 0, " + y() + ", 800101, 0), ('" + kRvkItem + "', 2, 2020, 800101, 0), "
        "('" + kCurrentRvkItem + "', 2, " + y() + ", 800101, 0);");
  }

  // The hand counts of 2020, on 5 September 2020 (the pupils of 1-А and 3-А are in other
  // classes now: their cards' versions say where they were). IV: 1-А has one pupil of 5 full
  // years (born 2 January 2015) and four of 6 (born 1 January 2015 too, and Карпенко, who left
  // only in November); the pupil enrolled from tomorrow, the one who left on 3 September and the
  // one without a birth date are not there; 3-А two of 8 (one taught individually) and one of
  // 9; 5-А one of 10 (the pupil of 19 has no column); the girls among them 4. V: 3-А and 5-А
  // study in the second shift with 5 pupils; two free after-school groups with 6 pupils (Бойко,
  // in both, is one; the preparatory pupil does not count), 5 of them of the 1-4th classes; one
  // group the parents pay for, with 2 pupils.
  void schoolCounts_data() {
    QTest::addColumn<bool>("withPersonalRights");
    QTest::newRow("with the pupils' right") << true;
    QTest::newRow("without the pupils' right") << false;
  }
  void schoolCounts() {
    QFETCH(bool, withPersonalRights);
    auto session = logOn(withPersonalRights);
    setItem(session.get(), kItem);
    const QStringList expected{"E7=1", "F7=4", "H9=2", "I9=1", "J11=1", "E20=4",
                               "E24=2", "F24=5", "G24=2", "H24=6", "I24=5", "J24=1", "K24=2"};
    QCOMPARE(filledCells(session.get(), kItem), expected);
  }

  // Section I (pupils of each class's year, of them taught individually) and section VII (the
  // classes by the school's stages), for 2020 and for the current year, as counted by hand.
  // 2020: class 1 six pupils (Бойко, Гнатюк, Дячук, Зінченко, Білик, Карпенко), class 3 three
  // (Гуменюк individually), class 5 two; classes 1-4: 1-А and 3-А, 5-9: 5-А. Now: 6-А five of
  // 2020's 1-А, 8-А the three of 2020's 3-А (Гуменюк still individually); both in 5-9.
  void sectionIAndVIICounts_data() {
    QTest::addColumn<bool>("currentYear");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("2020") << false
                          << QStringList{"E6=6", "E8=3", "F8=1", "E10=2", "E30=2", "E31=1", "E33=3"};
    QTest::newRow("the current year")
        << true << QStringList{"E11=5", "E13=3", "F13=1", "E31=2", "E33=2"};
  }
  void sectionIAndVIICounts() {
    QFETCH(bool, currentYear);
    QFETCH(QStringList, expected);
    const QString item = currentYear ? kCurrentItem : kItem;
    for (bool personal : {true, false}) {
      auto session = logOn(personal);
      setItem(session.get(), item);
      QCOMPARE(filledCells(session.get(), item, sectionsIandVII()), expected);
    }
  }

  // 83-РВК section II, графа 2, the teachers by the return's disciplines. 2020: Ткаченко
  // (Ukrainian, line 01), Кравець (mathematics and algebra, one teacher of line 03; history,
  // line 05); Лисенко was dismissed, Мороз came later. Now: Ткаченко teaches "Іноземна мова"
  // and Мороз German (both line 02), Кравець physical education (line 08).
  void rvkTeachersCounts_data() {
    QTest::addColumn<bool>("currentYear");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("2020") << false << QStringList{"E6=1", "E8=1", "E10=1"};
    QTest::newRow("the current year") << true << QStringList{"E7=2", "E13=1"};
  }
  void rvkTeachersCounts() {
    QFETCH(bool, currentYear);
    QFETCH(QStringList, expected);
    const QString item = currentYear ? kCurrentRvkItem : kRvkItem;
    for (bool personal : {true, false}) {
      auto session = logOn(personal);
      setItem(session.get(), item);
      QCOMPARE(filledCells(session.get(), item, rvkSectionII()), expected);
    }
    auto holder = logOn(true);
    setItem(holder.get(), item);
    QCOMPARE(column(holder.get(), "select entity_value from pck_znz.znz_rvk_teachers(70" +
                                      QString(currentYear ? "2" : "3") + ") order by 1"),
             currentYear ? (QStringList{"Мороз Ганна", "Ткаченко Ольга Іванівна"})
                         : (QStringList{"Кравець Іван"}));
    auto plain = logOn(false);
    setItem(plain.get(), item);
    QCOMPARE(column(plain.get(), "select count(*) from pck_znz.znz_rvk_teachers(702) "
                                 "where entity_value is not null or entity_instance_id is not null"),
             QStringList{"0"});
  }

  // A parameter that counts only some of its cells (83-РВК II counts графа 2): loading from the
  // school keeps what the school typed in the others, and marks them as cells it cannot drill.
  void uncountedCellsKeepWhatWasTyped() {
    auto session = logOn(false);
    setItem(session.get(), kRvkItem);
    ora::TOracleQuery save(session.get());
    save.SQL = QStringList{"begin pck_znz.znz_report_value_insert_by_nm(null, :id, 'rvk83_2_01_2', :idx, "
                           ":v, '" + kRvkItem + "'); end;"};
    save.DeclareVariable("id", ora::VarType::String);
    save.DeclareVariable("idx", ora::VarType::String);
    save.DeclareVariable("v", ora::VarType::String);
    const QList<QStringList> typed{{"CNTTYPED0001", "2", "5"}, {"CNTTYPED0002", "3", "7"}};
    for (const QStringList& cell : typed) {
      save.SetVariable("id", cell[0]);
      save.SetVariable("idx", cell[1]);
      save.SetVariable("v", cell[2]);
      save.Execute();
    }
    session->Commit();
    // Графа 2 (E6) is counted again: 1; графа 3 (F6) keeps its 7.
    QCOMPARE(filledCells(session.get(), kRvkItem, rvkSectionII(), true),
             (QStringList{"E6=1", "F6=7", "E8=1", "E10=1"}));
    superuser("delete from tavn.znz_report_value where item_id = '" + kRvkItem + "'");
  }

  void pupilsStayBehindTheirRight() {
    auto plain = logOn(false);
    setItem(plain.get(), kItem);
    // The card's columns and tables stay closed to him.
    for (const char* sql : {"select date_of_birth from tavn.pupil",
                            "select pupil_state_id from tavn.hist_pupil_state",
                            "select department_id from tavn.hist_pupil",
                            "select division_id from tavn.pupil_division",
                            "select count(*) from pck_znz.counted_pupils(800101, 2020, date '2020-09-05')",
                            "select (pck_znz.counting_item()).school_id"})
      QCOMPARE(tavn::test::errorCode([&] { column(plain.get(), sql); }), 1031);
    // The counting routines give him rows without a name or a key.
    for (const char* sql : {"select count(*) from pck_znz.znz_age_pupils(null, null) "
                            "where entity_value is not null or entity_instance_id is not null",
                            "select count(*) from pck_znz.znz_class_pupils(null, null) "
                            "where entity_value is not null or entity_instance_id is not null",
                            "select count(*) from pck_znz.znz_shift_pupils() "
                            "where entity_value is not null or entity_instance_id is not null",
                            "select count(*) from pck_znz.znz_gpd_pupils(0, null) "
                            "where entity_value is not null or entity_instance_id is not null"})
      QCOMPARE(column(plain.get(), sql), QStringList{"0"});
    QCOMPARE(column(plain.get(), "select count(*) from pck_znz.znz_age_pupils('01_06', null)"),
             QStringList{"4"});
    // Whoever holds the right drills a cell down to the pupils.
    auto holder = logOn(true);
    setItem(holder.get(), kItem);
    QCOMPARE(column(holder.get(), "select entity_value || '/' || entity_instance_id from "
                                  "pck_znz.znz_age_pupils('01_06', null) order by 1"),
             (QStringList{"Бойко Ірина Петрівна/CNTPUP000001", "Гнатюк Олег/CNTPUP000002",
                          "Дячук Яна/CNTPUP000003", "Карпенко Ліна/CNTPUP000005"}));
    QCOMPARE(column(holder.get(), "select entity_value from pck_znz.znz_gpd_pupils(1, null) order by 1"),
             (QStringList{"Гуменюк Роман", "Юрченко Остап"}));
    QCOMPARE(column(holder.get(), "select entity_value from pck_znz.znz_class_pupils('3', 6)"),
             QStringList{"Гуменюк Роман"});
  }

  // Without a right on the returns a user sees no item, no value and no count.
  void theReturnsNeedTheirRight() {
    auto stranger = tavn::test::newSession(strangerUser_, password_);
    stranger->LogOn();
    QCOMPARE(column(stranger.get(), "select count(*) from tavn.znz_item"), QStringList{"0"});
    QCOMPARE(tavn::test::errorCode([&] { setItem(stranger.get(), kItem); }), 20934);
    column(stranger.get(), "select set_config('tavn_znz.item_id', '" + kItem + "', false)");
    for (const char* sql : {"select count(*) from pck_znz.znz_class_pupils(null, null)",
                            "select count(*) from pck_znz.znz_rvk_teachers(701)"})
      QCOMPARE(tavn::test::errorCode([&] { column(stranger.get(), sql); }), 20934);
  }

  void anotherSchoolNeverCounts() {
    auto plain = logOn(false);
    // A school's installation makes no other school's item current ...
    QCOMPARE(tavn::test::errorCode([&] { setItem(plain.get(), kOtherItem); }), 20922);
    // ... nor counts for one that the session's settings name by hand.
    column(plain.get(), "select set_config('tavn_znz.item_id', '" + kOtherItem + "', false)");
    for (const char* sql : {"select count(*) from pck_znz.znz_age_pupils(null, null)",
                            "select count(*) from pck_znz.znz_class_pupils(null, null)",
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
  // its four 3rd and 4th classes in the one the parents pay for. What it saved of its returns
  // is what the program counts.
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
    // The day the return counts on.
    const QString day = "least(make_date(" + y() + ", 9, 5), current_date)";
    const QString studying =
        "(select h.pupil_state_id from tavn.hist_pupil_state h where h.pupil_id = p.pupil_id "
        "and h.actual_from < " + day + " + 1 order by h.actual_from desc limit 1) = 1";
    const int secondShiftPupils = TestDatabase::instance()
                                      .value("select count(*) from tavn.pupil p join tavn.department d using (department_id) "
                                             "where d.department_id like 'DEMODEPC%' and d.lesson_session_id = 2 and " +
                                             studying)
                                      .toInt();
    QVERIFY(secondShiftPupils > 50);
    QCOMPARE(value.value("E24"), 3);
    QCOMPARE(value.value("F24"), secondShiftPupils);
    QCOMPARE(value.value("G24"), 1);
    QCOMPARE(value.value("H24"), 20);
    QCOMPARE(value.value("I24"), 20);
    QCOMPARE(value.value("J24"), 1);
    QCOMPARE(value.value("K24"), 16);
    // Every pupil who studies in its classes 1-11 on the day is of an age the section has (the
    // preparatory class is not one of them).
    QCOMPARE(pupilsByAge, TestDatabase::instance()
                              .value("select count(*) from tavn.pupil p join tavn.department d using (department_id) "
                                     "where d.department_id like 'DEMODEPC%' and d.parallel_id <> 13 and " + studying)
                              .toInt());
    QVERIFY(pupilsByAge > 200);
    QVERIFY(value.value("E20") > pupilsByAge / 3 && value.value("E20") < pupilsByAge * 2 / 3);

    // The saved returns hold what the program counts: loading the school's data over them
    // changes no cell of the sections counted, and section I's column of pupils adds up to
    // the pupils of section IV.
    for (const auto& [item, params] :
         {std::pair{QString("DEMOZNZITEM1"), sectionsIandVII()}, std::pair{QString("DEMOZNZITEM1"), sectionsIVandV()},
          std::pair{QString("DEMORVKITEM1"), rvkSectionII()}}) {
      setItem(plain.get(), item);
      SectionForm form(plain.get(), item, year_, params);
      TcDataPrinter printer(&form, &form);
      TcDataOutputOrganizer engine(&form, 0, item, &printer, plain.get());
      engine.LoadStoredValues();
      engine.MarkDrillable();
      QStringList differences;
      engine.Compare(&differences);
      QVERIFY2(differences.isEmpty(), qPrintable(item + ": " + differences.join(", ")));
    }
    setItem(plain.get(), "DEMOZNZITEM1");
    const QStringList sectionI = filledCells(plain.get(), "DEMOZNZITEM1", sectionsIandVII());
    int pupilsByClass = 0;
    for (const QString& cell : sectionI)
      if (cell.startsWith('E') && cell.section('=', 0, 0).mid(1).toInt() <= 17)
        pupilsByClass += cell.section('=', 1).toInt();
    QCOMPARE(pupilsByClass, pupilsByAge + TestDatabase::instance()
                                              .value("select count(*) from tavn.pupil p join tavn.department d "
                                                     "using (department_id) where d.department_id like 'DEMODEPC%' "
                                                     "and d.parallel_id <> 13 and p.date_of_birth is null and " + studying)
                                              .toInt());
  }
};

TAVN_TEST_MAIN(TestZnzCounts)
#include "tst_znzcounts.moc"
