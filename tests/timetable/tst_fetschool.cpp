// The school of the benchmark beside FET (bench/timetable/FetSchool.h) against the test
// cluster: a small FET file of our own (three classes; one divided twice over, one once; two
// rooms for three classes; preferred rooms, not-available and break times; activities and
// constraints to leave out) mapped into memory and into our tables through the server's
// routines, the job's lessons create_job makes of it, the school read back and its reduced FET
// file read again to the same school, FET's timetable read onto our lessons, and bad files and
// bad job input documents refused with a reason.
#include <QDomDocument>
#include <QFile>
#include <QtTest>

#include <libpq-fe.h>

#include "FetSchool.h"
#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;
namespace fs = tavn::fetschool;

namespace {

QString readFixture() {
  QFile f(QStringLiteral(TAVN_FET_FIXTURES "/three-classes.fet"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int subjectIndex(const fs::School& s, const QString& name) { return int(s.subjects.indexOf(name)); }

QStringList roomNames(const fs::School& s, const QSet<int>& rooms) {
  QStringList names;
  for (int r : rooms) names << s.rooms.value(r).name;
  names.sort();
  return names;
}

QList<int> sorted(const QSet<int>& set) {
  QList<int> list = set.values();
  std::sort(list.begin(), list.end());
  return list;
}

// Per group of a year of a FET file: its subgroups.
QHash<QString, QSet<QString>> subgroupsOfYear(const QByteArray& xml, const QString& year) {
  QDomDocument doc;
  doc.setContent(xml);
  QHash<QString, QSet<QString>> result;
  for (QDomElement y = doc.documentElement().firstChildElement("Students_List").firstChildElement("Year");
       !y.isNull(); y = y.nextSiblingElement("Year")) {
    if (y.firstChildElement("Name").text() != year) continue;
    for (QDomElement g = y.firstChildElement("Group"); !g.isNull(); g = g.nextSiblingElement("Group")) {
      QSet<QString>& subs = result[g.firstChildElement("Name").text()];
      for (QDomElement sg = g.firstChildElement("Subgroup"); !sg.isNull(); sg = sg.nextSiblingElement("Subgroup"))
        subs.insert(sg.firstChildElement("Name").text());
    }
  }
  return result;
}

}  // namespace

class TestFetSchool : public QObject {
  Q_OBJECT

  PGconn* conn_ = nullptr;
  QString fixture_;
  fs::School sample_;

  QString exec(const QString& sql) {
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    const auto status = PQresultStatus(r);
    QString error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return error;
  }

  QString one(const QString& sql) { return TestDatabase::instance().value(sql); }

  // The job of the stored school made by create_job (as the school's administrator), and its
  // input document as the worker reads it; the job is stopped and given up after.
  QByteArray jobInput() {
    if (!exec("call pck_schedule_automate.create_job('FET тест', 1, 1, 1, 0, 0, 2025, 1)").isEmpty())
      return {};
    PGresult* r = PQexec(conn_, "select pck_schedule_automate.worker_input()::text");
    const QByteArray doc = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
    PQclear(r);
    return doc;
  }

  void giveUpJob() {
    QCOMPARE(exec("call pck_schedule_automate.change_flag(3)"), QString());
    QCOMPARE(exec("call pck_schedule_automate.cancelschautocreate()"), QString());
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    fixture_ = readFixture();
    QVERIFY(!fixture_.isEmpty());
    QString error;
    QVERIFY2(fs::readFet(fixture_.toUtf8(), &sample_, &error), qPrintable(error));
    conn_ = PQconnectdb(TestDatabase::instance().adminConninfo().toUtf8().constData());
    QCOMPARE(PQstatus(conn_), CONNECTION_OK);
  }

  void cleanupTestCase() { PQfinish(conn_); }

  // The file in memory: the years are the classes (most activities name them), their groups
  // in divisions of groups that share no subgroup, the activities of one teacher and one set
  // of a class merged into hours, a cabinet for each class beside the two rooms, the subjects'
  // rooms, the impossible times, and what is left out.
  void mapping() {
    const fs::School& s = sample_;
    QCOMPARE(s.name, QString("Школа трьох класів"));
    QCOMPARE(s.days, 5);
    QCOMPARE(s.hours, 6);
    QStringList classes;
    for (const fs::Class& c : s.classes)
      classes << QString("%1 %2 %3").arg(c.name).arg(c.pupils).arg(c.parallel);
    QCOMPARE(classes.join(", "), QString("5-А 26 5, 5-Б 24 5, 6-А 25 6"));
    QStringList groups;
    for (const fs::Class& c : s.classes)
      for (const fs::Group& g : c.groups) groups << QString("%1/%2/%3").arg(g.name).arg(g.pupils).arg(g.division);
    QCOMPARE(groups.join(", "), QString("5-А англ 1/13/0, 5-А англ 2/13/0, 5-А нім 1/12/1, 5-А нім 2/14/1, "
                                        "5-Б хлопці/12/0, 5-Б дівчата/0/0"));
    QCOMPARE(s.lessons.size(), 16);
    QCOMPARE(s.lessonCount(), 31);
    // Two sub-activities of 2 and 1 hours: three lessons of one teacher.
    int maths5A = 0;
    for (const fs::Hours& h : s.lessons)
      if (s.teachers[h.teacher] == "Коваль Олена" && h.cls == 0 && h.group < 0) maths5A += h.count;
    QCOMPARE(maths5A, 3);
    QStringList rooms;
    for (const fs::Room& r : s.rooms) rooms << QString("%1 %2").arg(r.name).arg(r.capacity);
    QCOMPARE(rooms.join(", "), QString("Спортзал 60, Комп'ютерний клас 30, Кабінет 5-А -1, "
                                       "Кабінет 5-Б -1, Кабінет 6-А -1"));
    QCOMPARE(roomNames(s, s.subjectRooms.value(subjectIndex(s, "Фізкультура"))), QStringList{"Спортзал"});
    QCOMPARE(roomNames(s, s.subjectRooms.value(subjectIndex(s, "Інформатика"))),
             QStringList{"Комп'ютерний клас"});
    // A preferred room below 100 % binds nothing: mathematics may be taught anywhere.
    QCOMPARE(s.subjectRooms.value(subjectIndex(s, "Математика")).size(), 5);
    QCOMPARE(sorted(s.teacherOff.value(s.teachers.indexOf("Шевчук Ігор"))), (QList<int>{101, 102, 306}));
    QCOMPARE(sorted(s.teacherOff.value(s.teachers.indexOf("Лисенко Марта"))), (QList<int>{201, 306}));
    QCOMPARE(sorted(s.teacherOff.value(s.teachers.indexOf("Ткач Андрій"))), QList<int>{306});
    QCOMPARE(sorted(s.classOff.value(2)), (QList<int>{306, 506}));
    QCOMPARE(sorted(s.classOff.value(0)), QList<int>{306});
    QCOMPARE(fs::leftOutReport(s),
             QString("left out: 1 constraints ConstraintMinDaysBetweenActivities\n"
                     "left out: 1 constraints ConstraintStudentsSetNotAvailableTimes of a set below the classes\n"
                     "left out: 1 constraints ConstraintSubjectPreferredRoom below 100 %\n"
                     "left out: 1 hours of activities not active\n"
                     "left out: 1 hours of activities of a set two levels below the classes\n"
                     "left out: 1 hours of activities with no teacher\n"
                     "left out: 1 hours of activities with two or more students' sets\n"
                     "left out: 1 hours of activities with two or more teachers"));
  }

  // In our tables: the classes with their plans, the groups and divisions (a group of no
  // pupils has them not known), the employees and their hours, the cabinets and their
  // disciplines, the wishes; a second store replaces the first.
  void storedSchool() {
    QCOMPARE(fs::store(conn_, sample_), QString());
    QCOMPARE(fs::store(conn_, sample_), QString());
    const QString school = "d.school_id = 99010 and d.study_year_id = 2025";
    QCOMPARE(one("select string_agg(department_name || ':' || pupil_count || ':' || parallel_id || ':' "
                 "|| lesson_session_id, ',' order by department_name) from tavn.department d where " + school),
             QString("5-А:26:5:1,5-Б:24:5:1,6-А:25:6:1"));
    QCOMPARE(one("select string_agg(sg.study_group_name || ':' || coalesce(sg.pupil_count::text, '-'), ',' order by sg.study_group_id) "
                 "from tavn.study_group sg join tavn.department d using (department_id) "
                 "where sg.is_department = 0 and " + school),
             QString("5-А англ 1:13,5-А англ 2:13,5-А нім 1:12,5-А нім 2:14,5-Б хлопці:12,5-Б дівчата:-"));
    // Groups of one division share it.
    QCOMPARE(one("select string_agg(names, ' | ' order by names) from (select string_agg(sg.study_group_name, ',' "
                 "order by sg.study_group_name) names from tavn.study_group sg join tavn.department d "
                 "using (department_id) where sg.is_department = 0 and " + school + " group by sg.divide_id) x"),
             QString("5-А англ 1,5-А англ 2 | 5-А нім 1,5-А нім 2 | 5-Б дівчата,5-Б хлопці"));
    QCOMPARE(one("select count(*) || ' ' || sum(teaching_load)::int from tavn.emp_disc_group where employee_id like 'FS%'"),
             QString("16 31"));
    QCOMPARE(one("select count(*) from tavn.study_group_emp_disc where employee_id like 'FS%'"), QString("16"));
    QCOMPARE(one("select count(*) from tavn.employee where school_id = 99010 and employee_type_id = 1"), QString("8"));
    QCOMPARE(one("select string_agg(cabinet_name || ':' || coalesce(pupil_count::text, '-'), ',' "
                 "order by cabinet_order) from tavn.cabinet where school_id = 99010"),
             QString("Спортзал:60,Комп'ютерний клас:30,Кабінет 5-А:-,Кабінет 5-Б:-,Кабінет 6-А:-"));
    QCOMPARE(one("select string_agg(c.cabinet_name, ',') from tavn.cabinet_discipline cd join tavn.cabinet c "
                 "using (cabinet_id) join tavn.dict_discipline dd using (discipline_id) "
                 "where dd.discipline_name = 'Фізкультура' and c.school_id = 99010"),
             QString("Спортзал"));
    QCOMPARE(one("select count(*) from tavn.cabinet_discipline where cabinet_id like 'FS%'"), QString("22"));
    QCOMPARE(one("select count(*) from tavn.study_group_discipline where study_group_id like 'FS%'"), QString("6"));
    QCOMPARE(one("select string_agg(w.day_id || '/' || w.lesson_number_id, ',' order by w.day_id, w.lesson_number_id) "
                 "from tavn.scdl_pref_employee w join tavn.employee e using (employee_id) "
                 "where e.last_name = 'Шевчук Ігор' and w.desired_status_id = 3"),
             QString("1/1,1/2,3/6"));
    QCOMPARE(one("select count(*) from tavn.scdl_pref_employee where employee_id like 'FS%'"), QString("11"));
    QCOMPARE(one("select count(*) from tavn.scdl_preference_department where department_id like 'FS%'"),
             QString("4"));
    // A class's plan: the class's hours, and for a divided discipline those of one group.
    QCOMPARE(one("select string_agg(dd.discipline_name || ':' || p.hour_half_year1::int, ',' order by dd.discipline_name) "
                 "from tavn.study_plan_discipline p join tavn.department d on d.study_plan_id = p.study_plan_id "
                 "join tavn.dict_discipline dd on dd.discipline_id = p.discipline_id where d.department_name = '5-А' and " + school),
             QString("Англійська мова:2,Математика:3,Німецька мова:1,Українська мова:1"));
    QCOMPARE(one("select setting_value from tavn.setting where setting_id = 'JOB_MODE_ID'"), QString("5"));
    QCOMPARE(one("select first_lesson || '-' || lesson_quantity from tavn.dict_lesson_session where lesson_session_id = 1"),
             QString("1-6"));
    // The input check of the school finds nothing to mend.
    QCOMPARE(exec("call pck_schedule_automate.prepare_schedule(2025)"), QString());
    QCOMPARE(one("select string_agg(error_text, '; ') from tavn.schedule_error"), QString());
  }

  // create_job makes a lesson row of each teacher's hours: groups with their division's key
  // and pupils, whole classes with the class's.
  void jobLessons() {
    QCOMPARE(fs::store(conn_, sample_), QString());
    QVERIFY(!jobInput().isEmpty());
    QCOMPARE(one("select count(*) || ' ' || sum(hour_half_year) from tavn.schedule_activity"), QString("16 31"));
    QCOMPARE(one("select count(distinct divide_key) from tavn.schedule_activity a join tavn.department d "
                 "using (department_id) where d.department_name = '5-А' and a.is_department = 0"),
             QString("2"));
    QCOMPARE(one("select string_agg(distinct a.pupil_count::text, ',') from tavn.schedule_activity a "
                 "join tavn.study_group sg using (study_group_id) where sg.study_group_name = '5-А нім 2'"),
             QString("14"));
    QCOMPARE(one("select string_agg(distinct a.pupil_count::text, ',') from tavn.schedule_activity a "
                 "join tavn.department d using (department_id) where d.department_name = '6-А'"),
             QString("25"));
    giveUpJob();
  }

  // The school read back from our tables is the file's; its reduced file read again is the
  // same school: each class a year, a subgroup for each pair of groups of two divisions (two
  // groups share one exactly when their divisions differ), a group of the only division a
  // subgroup of its own, a cabinet that seats anyone at FET's largest capacity.
  void reducedFile() {
    QCOMPARE(fs::store(conn_, sample_), QString());
    fs::School stored;
    QCOMPARE(fs::readBack(conn_, &stored), QString());
    QCOMPARE(fs::describe(stored), fs::describe(sample_));
    QList<int> lessonOf;
    const QByteArray reduced = fs::writeFet(stored, &lessonOf);
    QCOMPARE(lessonOf.size(), 31);
    fs::School again;
    QString error;
    QVERIFY2(fs::readFet(reduced, &again, &error), qPrintable(error));
    QCOMPARE(fs::describe(again), fs::describe(stored));
    QCOMPARE(fs::leftOutReport(again), QString());

    const auto fiveA = subgroupsOfYear(reduced, "5-А");
    QCOMPARE(fiveA.size(), 4);
    QCOMPARE((fiveA.value("5-А англ 1") & fiveA.value("5-А нім 1")).size(), 1);
    QCOMPARE((fiveA.value("5-А англ 2") & fiveA.value("5-А нім 2")).size(), 1);
    QCOMPARE((fiveA.value("5-А англ 1") & fiveA.value("5-А англ 2")).size(), 0);
    QCOMPARE((fiveA.value("5-А нім 1") & fiveA.value("5-А нім 2")).size(), 0);
    const auto fiveB = subgroupsOfYear(reduced, "5-Б");
    QCOMPARE(fiveB.value("5-Б хлопці").size(), 1);
    QCOMPARE((fiveB.value("5-Б хлопці") & fiveB.value("5-Б дівчата")).size(), 0);
    QVERIFY(reduced.contains("<Name>Кабінет 5-А</Name>\n\t<Building></Building>\n\t<Capacity>30000</Capacity>"));
  }

  // FET's timetable of the reduced file onto our lessons; what it cannot name is refused.
  void fetTimetable_data() {
    QTest::addColumn<QString>("activities");
    QTest::addColumn<QString>("expected");  // "lesson day hour room" a line each, or the error
    const QString a1 = "<Activity><Id>1</Id><Day>Вівторок</Day><Hour>3</Hour><Room>Спортзал</Room></Activity>";
    QTest::newRow("placed and not") << a1 + "<Activity><Id>2</Id><Day></Day><Hour></Hour><Room></Room></Activity>"
                                    << "0 2 3 Спортзал";
    QTest::newRow("no room") << "<Activity><Id>31</Id><Day>П'ятниця</Day><Hour>6</Hour><Room></Room></Activity>"
                             << "15 5 6 -";
    QTest::newRow("unknown activity") << "<Activity><Id>32</Id><Day>Вівторок</Day><Hour>1</Hour></Activity>"
                                      << "names the activity «32»";
    QTest::newRow("unknown day") << "<Activity><Id>1</Id><Day>Неділя</Day><Hour>1</Hour></Activity>"
                                 << "places activity 1 at «Неділя», «1»";
    QTest::newRow("hour past the day") << "<Activity><Id>1</Id><Day>Вівторок</Day><Hour>7</Hour></Activity>"
                                       << "places activity 1 at «Вівторок», «7»";
    QTest::newRow("unknown room") << "<Activity><Id>1</Id><Day>Вівторок</Day><Hour>1</Hour><Room>Підвал</Room></Activity>"
                                  << "in the room «Підвал»";
  }
  void fetTimetable() {
    QFETCH(QString, activities);
    QFETCH(QString, expected);
    QList<int> lessonOf;
    fs::writeFet(sample_, &lessonOf);
    QList<fs::PlacedLesson> placed;
    QString error;
    const QByteArray xml = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Activities_Timetable>" +
                            activities + "</Activities_Timetable>\n").toUtf8();
    if (!fs::readTimetable(xml, sample_, lessonOf, &placed, &error)) {
      QVERIFY2(error.contains(expected), qPrintable(error));
      return;
    }
    QStringList lines;
    for (const fs::PlacedLesson& p : placed)
      lines << QString("%1 %2 %3 %4").arg(p.lesson).arg(p.day).arg(p.hour)
                   .arg(p.room < 0 ? QString("-") : sample_.rooms[p.room].name);
    QCOMPARE(lines.join('\n'), expected);
  }

  // Files that are no school of ours are refused with the reason.
  void badFiles_data() {
    QTest::addColumn<QStringList>("changes");  // what -> with what, in pairs; one item: the whole file
    QTest::addColumn<QString>("expected");
    QTest::newRow("not XML") << QStringList{"це не XML"} << "not a FET file: XML error";
    QTest::newRow("another root") << QStringList{"<?xml version=\"1.0\"?><school/>"}
                                  << "its root element is <school>, not <fet>";
    QTest::newRow("no days") << QStringList{"<Days_List>", "<Days>", "</Days_List>", "</Days>"}
                             << "the file lists no days";
    QTest::newRow("seven days")
        << QStringList{"<Number_of_Days>5</Number_of_Days>",
                       "<Number_of_Days>7</Number_of_Days><Day><Name>Сб</Name></Day><Day><Name>Нд</Name></Day>"}
        << "the file has 7 days a week; a school works 5 or 6";
    QTest::newRow("hours miscounted") << QStringList{"<Number_of_Hours>6<", "<Number_of_Hours>7<"}
                                      << "Number_of_Hours says 7, but 6 hours are listed";
    QTest::newRow("teacher twice") << QStringList{"<Name>Лисенко Марта</Name>", "<Name>Коваль Олена</Name>"}
                                   << "the teacher «Коваль Олена» is listed twice";
    QTest::newRow("a set on two levels") << QStringList{"<Name>5-Б хлопці</Name>", "<Name>6-А</Name>"}
                                         << "the students' set «6-А» is listed on two levels";
    QTest::newRow("unknown teacher") << QStringList{"<Teacher>Ткач Андрій</Teacher>", "<Teacher>Невідомий</Teacher>"}
                                     << "activity 13 names the teacher «Невідомий», whom the teachers' list lacks";
    QTest::newRow("unknown subject") << QStringList{"<Subject>Інформатика</Subject>", "<Subject>Астрономія</Subject>"}
                                     << "activity 17 names the subject «Астрономія»";
    QTest::newRow("unknown students") << QStringList{"<Students>6-А</Students>", "<Students>7-А</Students>"}
                                      << "activity 6 names the students «7-А»";
    QTest::newRow("no duration") << QStringList{"<Duration>3</Duration>", "<Duration>0</Duration>"}
                                 << "activity 6 has a duration that is no number of hours from 1 to 6";
    QTest::newRow("no activities") << QStringList{"<Activity>", "<Lesson>", "</Activity>", "</Lesson>"}
                                   << "the file lists no activities";
    QTest::newRow("unknown time") << QStringList{"<Day>Вт</Day>", "<Day>Нд</Day>"}
                                  << "a not-available constraint names the time «Нд», «8:30»";
    QTest::newRow("unknown room") << QStringList{"<Room>Спортзал</Room>", "<Room>Басейн</Room>"}
                                  << "names the room «Басейн», which the rooms' list lacks";
  }
  void badFiles() {
    QFETCH(QStringList, changes);
    QFETCH(QString, expected);
    QString file = fixture_;
    if (changes.size() == 1) file = changes[0];
    for (int i = 0; i + 1 < changes.size(); i += 2) {
      QVERIFY2(file.contains(changes[i]), qPrintable(changes[i]));
      file.replace(changes[i], changes[i + 1]);
    }
    fs::School school;
    QString error;
    QVERIFY(!fs::readFet(file.toUtf8(), &school, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
  }

  // A job's input document as the worker reads it: the same classes, groups in their
  // divisions, lessons and impossible times, by our keys; in our tables and back it stays so.
  void inputDocument() {
    QCOMPARE(fs::store(conn_, sample_), QString());
    const QByteArray doc = jobInput();
    QVERIFY(!doc.isEmpty());
    giveUpJob();
    fs::School s;
    QString error;
    QVERIFY2(fs::readInput(doc, &s, &error), qPrintable(error));
    QCOMPARE(s.days, 5);
    QCOMPARE(s.hours, 6);
    QCOMPARE(s.classes.size(), 3);
    QCOMPARE(s.lessonCount(), 31);
    QCOMPARE(s.rooms.size(), 5);
    int groups = 0, divisions5A = 0;
    for (const fs::Class& c : s.classes) {
      groups += int(c.groups.size());
      if (c.pupils == 26)
        for (const fs::Group& g : c.groups) divisions5A = std::max(divisions5A, g.division + 1);
    }
    QCOMPARE(groups, 6);
    QCOMPARE(divisions5A, 2);
    const QString shevchuk = one("select employee_id from tavn.employee where last_name = 'Шевчук Ігор' "
                                 "and school_id = 99010");
    QCOMPARE(sorted(s.teacherOff.value(s.teachers.indexOf(shevchuk))), (QList<int>{101, 102, 306}));
    const int pe = s.subjects.indexOf(QString("Дисципліна %1").arg(
        one("select discipline_id from tavn.dict_discipline where discipline_name = 'Фізкультура'")));
    QCOMPARE(s.subjectRooms.value(pe).size(), 1);

    QCOMPARE(fs::store(conn_, s), QString());
    fs::School back;
    QCOMPARE(fs::readBack(conn_, &back), QString());
    QCOMPARE(fs::describe(back), fs::describe(s));
  }

  // Documents that are no job's input, or none the benchmark can give both solvers.
  void badInputDocuments_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    const QString cabinets = R"("cabinets": [{"id": "K1", "seats": 30, "disciplines": [1]}])";
    QTest::newRow("not JSON") << "це не JSON" << "the job's input is no JSON object";
    QTest::newRow("no lessons") << R"({"days": 5, "activities": []})" << "the job's input has no lessons to place";
    QTest::newRow("lessons of two shifts")
        << QString(R"({"days": 5, "sessions": [{"id": 1, "first": 1, "last": 8}, {"id": 2, "first": 6, "last": 12}],
             "activities": [{"id": 1, "teacher": "T1", "group": "A", "class": "A", "discipline": 1, "hours": 2, "session": 1},
                            {"id": 2, "teacher": "T2", "group": "B", "class": "B", "discipline": 1, "hours": 2, "session": 2}], %1})")
               .arg(cabinets)
        << "the job's input has lessons of two shifts";
    QTest::newRow("discipline without a cabinet")
        << QString(R"({"days": 5, "activities": [{"id": 7, "teacher": "T1", "group": "A", "class": "A", "discipline": 2, "hours": 2}], %1})")
               .arg(cabinets)
        << "activity 7: its discipline 2 has no cabinet";
    QTest::newRow("activity without a teacher")
        << QString(R"({"days": 5, "activities": [{"id": 7, "group": "A", "class": "A", "discipline": 1, "hours": 2}], %1})")
               .arg(cabinets)
        << "an activity of the job's input lacks its key, teacher, group or class";
  }
  void badInputDocuments() {
    QFETCH(QString, document);
    QFETCH(QString, expected);
    fs::School school;
    QString error;
    QVERIFY(!fs::readInput(document.toUtf8(), &school, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
  }
};

TAVN_TEST_MAIN(TestFetSchool)
#include "tst_fetschool.moc"
