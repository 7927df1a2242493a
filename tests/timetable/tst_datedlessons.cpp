// The dated lessons on the server, written as program users in sessions of their own: the
// generation of a period from a version of the weekly timetable (its four modes, the weeks of
// a two-week timetable alternating from the chosen first week, the working calendar), who may
// run it, the lock that makes two writes of one period follow each other, the row versions the
// lessons' and substitutions' updates and deletes take, the check of a saved week, and the
// rule that no teacher, cabinet, class or group has two dated lessons at once (a substitute
// counting where he substitutes): each write refused at once or at the commit, and the
// generation leaving out, and listing, what would break it.
#include <QtTest>

#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"

using namespace tavn::test;

namespace {

// The dated lessons as "dd.MM:lesson:group:discipline:substitute", the group and the
// substitute by the last characters of their keys ("-": none), in order.
QString lessons() {
  return TestDatabase::instance().value(
      "select string_agg(to_char(l.lesson_date, 'DD.MM') || ':' || l.lesson_number_id || ':'"
      " || coalesce(right(l.study_group_id, 2), '-') || ':' || coalesce(l.discipline_id::text,"
      " '-') || ':' || coalesce(right(s.employee_id, 1), '-'), ' '"
      " order by l.lesson_date, l.lesson_number_id, l.study_group_id)"
      " from tavn.lesson l left join tavn.lesson_substitution s on s.lesson_id = l.lesson_id");
}

QString generate(const QString& from, const QString& to, int baseWeek, int mode,
                 const QString& version = QStringLiteral("TTSCHCAT0001")) {
  return QString("call pck_schedule.generate_lessons_for_dif(date '%1', date '%2', %3, %4, '%5')")
      .arg(from, to)
      .arg(baseWeek)
      .arg(mode)
      .arg(version);
}

// Monday 1 September 2025 is in the first week of the study year. The test's version has on
// Mondays of week 1: lesson 1 in 5-А (…50), 2 in 6-А (…60), 3 in groups …51 and …52; on
// Fridays of week 2: lesson 4 in 6-А.
const char kMonday1[] = "01.09:1:50:9:- 01.09:2:60:1:- 01.09:3:51:4:- 01.09:3:52:9:-";

// A lesson of 5-А on 1 September (lesson 1, ukrainian, substituted by Шевчук) and one on
// 22 September.
const char kExisting[] = R"(
insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
  cabinet_id, discipline_id, subst_action_id) values
  ('TTLES0000001', date '2025-09-01', 1, 'TTEMP0000002', 'TTSG00000050', null, 1, 1),
  ('TTLES0000002', date '2025-09-22', 1, 'TTEMP0000002', 'TTSG00000050', null, 1, null);
insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id)
  values ('TTLSU0000001', 'TTLES0000001', 'TTEMP0000003');
)";

const char kRestore[] = R"(
delete from tavn.lesson;
update tavn.dict_calendar set is_weekend = 0, work_date = null
 where calendar_date in (date '2025-09-08', date '2025-09-15');
update tavn.setting set setting_value = '2' where setting_id = 'SCHEDULE_WEEK_QUANTITY';
)";

const QString kChanged = QStringLiteral("Запис змінено іншим користувачем");

} // namespace

class TestDatedLessons : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareTimetableTests();
    setUp(kTimetableFixture);
  }
  void init() { setUp(kRestore); }

  // A period generated with nothing in it: which dates get which day's lessons.
  void generation_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    QTest::newRow("from the first week")
        << "" << generate("2025-09-01", "2025-09-14", 1, 0)
        << QString(kMonday1) + " 12.09:4:60:12:-";
    QTest::newRow("from the second week")
        << "" << generate("2025-09-01", "2025-09-14", 2, 0)
        << "05.09:4:60:12:- 08.09:1:50:9:- 08.09:2:60:1:- 08.09:3:51:4:- 08.09:3:52:9:-";
    // The first day's week is the chosen one, wherever in the week the period begins.
    QTest::newRow("begun on a Wednesday")
        << "" << generate("2025-09-03", "2025-09-14", 1, 0) << "12.09:4:60:12:-";
    QTest::newRow("one-week timetable")
        << "update tavn.setting set setting_value = '1'"
           " where setting_id = 'SCHEDULE_WEEK_QUANTITY'"
        << generate("2025-09-01", "2025-09-14", 2, 0)
        << QString(kMonday1) + " 08.09:1:50:9:- 08.09:2:60:1:- 08.09:3:51:4:- 08.09:3:52:9:-";
    // Monday 8 September a day off worked off on Saturday 13th: the Saturday has Monday's.
    QTest::newRow("a day off worked off")
        << "update tavn.dict_calendar set is_weekend = 1, work_date = date '2025-09-13'"
           " where calendar_date = date '2025-09-08' and job_mode_id = 6"
        << generate("2025-09-01", "2025-09-14", 2, 0)
        << "05.09:4:60:12:- 13.09:1:50:9:- 13.09:2:60:1:- 13.09:3:51:4:- 13.09:3:52:9:-";
    QTest::newRow("a day off")
        << "update tavn.dict_calendar set is_weekend = 1"
           " where calendar_date = date '2025-09-15' and job_mode_id = 6"
        << generate("2025-09-15", "2025-09-21", 1, 0) << "";
    QTest::newRow("a day off of the other working mode")
        << "update tavn.dict_calendar set is_weekend = 1"
           " where calendar_date = date '2025-09-15' and job_mode_id = 5"
        << generate("2025-09-15", "2025-09-21", 1, 0)
        << "15.09:1:50:9:- 15.09:2:60:1:- 15.09:3:51:4:- 15.09:3:52:9:-";
  }
  void generation() {
    QFETCH(QString, prepare);
    QFETCH(QString, call);
    QFETCH(QString, expected);
    if (!prepare.isEmpty()) setUp(prepare);
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(editor.exec(call), QString());
    QCOMPARE(lessons(), expected);
  }

  // What happens to the lessons already in the period (one of them substituted), and that
  // the lessons outside it stay.
  void modes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0 keeps") << 0
                             << "01.09:1:50:1:3 01.09:2:60:1:- 01.09:3:51:4:- 01.09:3:52:9:-"
                                " 22.09:1:50:1:-";
    QTest::newRow("1 overwrites") << 1 << QString(kMonday1) + " 22.09:1:50:1:-";
    QTest::newRow("2 overwrites, keeping substitutions")
        << 2 << "01.09:1:50:9:3 01.09:2:60:1:- 01.09:3:51:4:- 01.09:3:52:9:- 22.09:1:50:1:-";
    QTest::newRow("3 deletes") << 3 << "22.09:1:50:1:-";
  }
  void modes() {
    QFETCH(int, mode);
    QFETCH(QString, expected);
    setUp(kExisting);
    SecondSession admin(timetableUsers().admin, kTimetablePassword);
    QCOMPARE(admin.exec(generate("2025-09-01", "2025-09-07", 1, mode)), QString());
    QCOMPARE(lessons(), expected);
    // A kept substitution marks its new lesson; nothing is left of a deleted one.
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.lesson l where (l.subst_action_id = 1) <>"
                 " exists (select from tavn.lesson_substitution s where s.lesson_id = l.lesson_id)"),
             QString("0"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.lesson_substitution"),
             QString(mode == 0 || mode == 2 ? "1" : "0"));
  }

  // Who may generate, and what is refused before anything is written.
  void refusals_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    const TimetableUsers& users = timetableUsers();
    QTest::newRow("no right") << users.teacher << generate("2025-09-01", "2025-09-07", 1, 1)
                              << "Недостатньо прав для зміни розкладу занять";
    QTest::newRow("deletion, no administration")
        << users.editor << generate("2025-09-01", "2025-09-07", 1, 3)
        << "може лише адміністратор";
    QTest::newRow("end before the beginning")
        << users.editor << generate("2025-09-07", "2025-09-01", 1, 1)
        << "Дата початку більша за дату кінця";
    QTest::newRow("unknown mode") << users.editor << generate("2025-09-01", "2025-09-07", 1, 4)
                                  << "Невідомий режим генерації уроків";
    QTest::newRow("unknown version")
        << users.editor << generate("2025-09-01", "2025-09-07", 1, 1, "NOSUCHVERSIO")
        << "Розклад для генерації уроків не знайдено";
    QTest::newRow("lesson on an unknown day")
        << users.editor
        << "call pck_edit_schedule.lesson_insert('TTLES0000077', 'TTSG00000060', 5,"
           " date '2025-09-03', null, 1, 'TTEMP0000002', 8)"
        << "Невірний день уроку";
    QTest::newRow("lesson, no right")
        << users.teacher
        << "call pck_edit_schedule.lesson_insert('TTLES0000077', 'TTSG00000060', 5,"
           " date '2025-09-03', null, 1, 'TTEMP0000002', 1)"
        << "Недостатньо прав для зміни розкладу занять";
    QTest::newRow("substitution, no right")
        << users.teacher
        << "call pck_edit_schedule.delete_substitution('TTLES0000001', null)"
        << "Недостатньо прав для зміни розкладу занять";
  }
  void refusals() {
    QFETCH(QString, user);
    QFETCH(QString, call);
    QFETCH(QString, message);
    setUp(kExisting);
    const QString before = lessons();
    SecondSession session(user, kTimetablePassword);
    const QString error = session.exec(call);
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(lessons(), before);
  }

  // A window's save of the week holds the week: a generation of a period with that week waits
  // (no longer than the lock timeout) and, once the save has committed, keeps its lesson.
  void generationWaitsForTheWeek() {
    SecondSession window(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(window.exec("begin; call pck_edit_schedule.lesson_insert('TTLES0000077',"
                         " 'TTSG00000060', 5, date '2025-09-03', null, 1, 'TTEMP0000002', 3)"),
             QString());
    SecondSession wizard(timetableUsers().editor, kTimetablePassword);
    const QString waited =
        wizard.exec("set lock_timeout = '300ms'; " + generate("2025-09-01", "2025-09-07", 1, 1));
    QVERIFY2(waited.contains("lock timeout"), qPrintable(waited));
    QCOMPARE(lessons(), QString());
    QCOMPARE(window.exec("commit"), QString());
    QCOMPARE(wizard.exec(generate("2025-09-01", "2025-09-07", 1, 0)), QString());
    QCOMPARE(lessons(), QString(kMonday1) + " 03.09:5:60:1:-");
  }

  // Two generations of one period one after the other: the second, waiting for the first,
  // finds its lessons and (mode 0) adds none twice.
  void twoGenerationsOfAPeriod() {
    SecondSession first(timetableUsers().editor, kTimetablePassword);
    SecondSession second(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(first.exec("begin; " + generate("2025-09-01", "2025-09-07", 1, 0)), QString());
    QVERIFY(second.exec("set lock_timeout = '300ms'; " +
                        generate("2025-09-01", "2025-09-07", 1, 0))
                .contains("lock timeout"));
    QCOMPARE(first.exec("commit"), QString());
    QCOMPARE(second.exec(generate("2025-09-01", "2025-09-07", 1, 0)), QString());
    QCOMPARE(lessons(), QString(kMonday1));
  }

  // A lesson, and a substitution, another user changed since they were read: neither the
  // update nor the delete with the version read goes through, and the other user's change
  // stays; with the version now both go.
  void writesTakeTheVersionRead_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("otherUser");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("after");
    QTest::newRow("lesson")
        << "lesson" << "update tavn.lesson set cabinet_id = 'TTCAB0000102'"
                       " where lesson_id = 'TTLES0000001'"
        << "call pck_edit_schedule.lesson_update('TTLES0000001', 'TTSG00000050', 2,"
           " date '2025-09-03', null, 9, 'TTEMP0000001', 1, '%1')"
        << "call pck_edit_schedule.lesson_delete('TTLES0000001', '%1')"
        << "01.09:2:50:9:3 22.09:1:50:1:-";
    QTest::newRow("substitution")
        << "lesson_substitution"
        << "update tavn.lesson_substitution set cabinet_id = 'TTCAB0000102'"
           " where lesson_id = 'TTLES0000001'"
        << "call pck_edit_schedule.update_substitution('TTLES0000001', null, null,"
           " 'TTEMP0000004', '%1')"
        << "call pck_edit_schedule.delete_substitution('TTLES0000001', '%1')"
        << "01.09:1:50:1:4 22.09:1:50:1:-";
  }
  void writesTakeTheVersionRead() {
    QFETCH(QString, table);
    QFETCH(QString, otherUser);
    QFETCH(QString, update);
    QFETCH(QString, remove);
    QFETCH(QString, after);
    setUp(kExisting);
    const auto version = [&] {
      return TestDatabase::instance().value(
          QString("select xmin::text from tavn.%1 where lesson_id = 'TTLES0000001'").arg(table));
    };
    const QString read = version();
    setUp(otherUser);
    const QString changed = lessons();
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QVERIFY(editor.exec(update.arg(read)).contains(kChanged));
    QVERIFY(editor.exec(remove.arg(read)).contains(kChanged));
    QCOMPARE(lessons(), changed);
    QCOMPARE(TestDatabase::instance().value(
                 QString("select count(*) from tavn.%1 where cabinet_id = 'TTCAB0000102'")
                     .arg(table)),
             QString("1"));
    QCOMPARE(editor.exec(update.arg(version())), QString());
    QCOMPARE(lessons(), after);
    QCOMPARE(editor.exec(remove.arg(version())), QString());
    QCOMPARE(TestDatabase::instance().value(
                 QString("select count(*) from tavn.%1 where lesson_id = 'TTLES0000001'")
                     .arg(table)),
             QString("0"));
  }

  // The lesson's mark follows its substitution, and a lesson without a class is an individual
  // teacher's.
  void substitutionMarksTheLesson() {
    setUp(kExisting);
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    const auto mark = [](const char* key) {
      return TestDatabase::instance().value(
          QString("select coalesce(subst_action_id::text, '-') from tavn.lesson"
                  " where lesson_id = '%1'")
              .arg(key));
    };
    QCOMPARE(editor.exec("call pck_edit_schedule.add_substitution('TTLES0000002', null, 2,"
                         " 'TTEMP0000001')"),
             QString());
    QCOMPARE(mark("TTLES0000002"), QString("1"));
    const QString version = TestDatabase::instance().value(
        "select xmin::text from tavn.lesson_substitution where lesson_id = 'TTLES0000002'");
    QCOMPARE(editor.exec(QString("call pck_edit_schedule.delete_substitution('TTLES0000002',"
                                 " '%1')")
                             .arg(version)),
             QString());
    QCOMPARE(mark("TTLES0000002"), QString("-"));
    QCOMPARE(editor.exec("call pck_edit_schedule.lesson_insert('TTLES0000077', null, 6,"
                         " date '2025-09-03', null, 12, 'TTEMP0000004', 3)"),
             QString());
    QCOMPARE(mark("TTLES0000077"), QString("2"));
    QCOMPARE(TestDatabase::instance().value(
                 "select lesson_date from tavn.lesson where lesson_id = 'TTLES0000077'"),
             QString("2025-09-03"));
  }

  // Each write that would give a teacher (a substitute where he substitutes), a cabinet, a
  // class or a group two dated lessons at once is refused with the words of the collision: at
  // once, and, when the save postponed the checks, at the commit; nothing stays. The fixture's
  // 1 September, lesson 1: 5-А with Ткаченко, whom Шевчук substitutes (so Ткаченко is free
  // then); 22 September, lesson 1: 5-А with Ткаченко.
  void clashesRefused_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    const QString monday1 = ": Понеділок, 01.09.2025, 1-й урок";
    const QString monday22 = ": Понеділок, 22.09.2025, 1-й урок";
    // A lesson of 1 September, lesson 1 (day 1 of the week of 3 September).
    const auto insert = [](const QString& group, const QString& teacher,
                           const QString& cabinet = QStringLiteral("null")) {
      return QString("call pck_edit_schedule.lesson_insert('TTLES0000077', '%1', 1,"
                     " date '2025-09-03', %2, 1, '%3', 1)")
          .arg(group, cabinet, teacher);
    };
    const QString sixA1Bondar =
        "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
        " study_group_id, discipline_id) values ('TTLES0000009', date '2025-09-01', 1,"
        " 'TTEMP0000001', 'TTSG00000060', 9)";
    QTest::newRow("the substitute's time")
        << "" << insert("TTSG00000060", "TTEMP0000003")
        << "Вчитель Шевчук Олег Петрович вже має урок у цей час" + monday1;
    QTest::newRow("the substitution's cabinet")
        << "update tavn.lesson_substitution set cabinet_id = 'TTCAB0000101'"
        << insert("TTSG00000060", "TTEMP0000001", "'TTCAB0000101'")
        << "Кабінет 101 вже зайнятий у цей час" + monday1;
    QTest::newRow("the class itself")
        << "" << insert("TTSG00000050", "TTEMP0000001")
        << "Клас (група) 5-А вже має урок у цей час" + monday1;
    QTest::newRow("a group at its class's time")
        << "" << insert("TTSG00000051", "TTEMP0000001")
        << "Клас 5-А має урок у час уроку своєї групи" + monday1;
    QTest::newRow("a lesson moved onto a taken time")
        << ""
        << "call pck_edit_schedule.lesson_update('TTLES0000002', 'TTSG00000060', 1,"
           " date '2025-09-01', null, 1, 'TTEMP0000003', 1, '%1')"
        << "Вчитель Шевчук Олег Петрович вже має урок у цей час" + monday1;
    QTest::newRow("a substitute who teaches then")
        << "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
           " study_group_id, discipline_id) values ('TTLES0000009', date '2025-09-22', 1,"
           " 'TTEMP0000001', 'TTSG00000060', 9)"
        << "call pck_edit_schedule.add_substitution('TTLES0000002', null, null,"
           " 'TTEMP0000001')"
        << "Вчитель Бондар Іван Миколайович вже має урок у цей час" + monday22;
    QTest::newRow("another substitute who teaches then")
        << sixA1Bondar
        << "call pck_edit_schedule.update_substitution('TTLES0000001', null, null,"
           " 'TTEMP0000001', '%1')"
        << "Вчитель Бондар Іван Миколайович вже має урок у цей час" + monday1;
    // The teacher the substitute stood in for has taken another lesson meanwhile.
    QTest::newRow("a substitution removed")
        << "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
           " study_group_id, discipline_id) values ('TTLES0000009', date '2025-09-01', 1,"
           " 'TTEMP0000002', 'TTSG00000060', 1)"
        << "call pck_edit_schedule.delete_substitution('TTLES0000001', '%1')"
        << "Вчитель Ткаченко Марія Олексіївна вже має урок у цей час" + monday1;
  }
  void clashesRefused() {
    QFETCH(QString, prepare);
    QFETCH(QString, call);
    QFETCH(QString, message);
    setUp(kExisting);
    if (!prepare.isEmpty()) setUp(prepare);
    // The version of the row the call takes (the substitution's where it has one).
    const QString version = TestDatabase::instance().value(
        call.contains("substitution")
            ? "select xmin::text from tavn.lesson_substitution where lesson_id = 'TTLES0000001'"
            : "select xmin::text from tavn.lesson where lesson_id = 'TTLES0000002'");
    const QString statement = call.contains("%1") ? call.arg(version) : call;
    const QString before = lessons();
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QString error = editor.exec(statement);
    QCOMPARE(error.section('\n', 0, 0), "ERROR:  " + message);
    QCOMPARE(editor.lastState(), QString("U0735"));
    QCOMPARE(lessons(), before);
    // Postponed to the commit, also by a session that marks itself as the generation does.
    QCOMPARE(editor.exec("set tavn.lesson_set_checked = '1'; begin;"
                         " call pck_edit_schedule.set_not_check_schedule_local(1); " +
                         statement),
             QString());
    error = editor.exec("commit");
    QCOMPARE(error.section('\n', 0, 0), "ERROR:  " + message);
    QCOMPARE(editor.lastState(), QString("U0735"));
    QCOMPARE(lessons(), before);
  }

  // Writes that leave everyone once at a time go through: the teacher a substitute stands in
  // for is free, a cabinet "0" is no cabinet, two groups of one division learn at once, and a
  // lesson moved within its own time collides with nothing.
  void writesWithoutAClash_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("the substituted teacher")
        << "call pck_edit_schedule.lesson_insert('TTLES0000077', 'TTSG00000060', 1,"
           " date '2025-09-01', null, 1, 'TTEMP0000002', 1)";
    QTest::newRow("no cabinet stated")
        << "update tavn.lesson set cabinet_id = '0' where lesson_id = 'TTLES0000001';"
           " call pck_edit_schedule.lesson_insert('TTLES0000077', 'TTSG00000060', 1,"
           " date '2025-09-01', '0', 1, 'TTEMP0000001', 1)";
    QTest::newRow("groups of one division")
        << "call pck_edit_schedule.lesson_insert('TTLES0000077', 'TTSG00000051', 2,"
           " date '2025-09-01', null, 4, 'TTEMP0000001', 1);"
           " call pck_edit_schedule.lesson_insert('TTLES0000078', 'TTSG00000052', 2,"
           " date '2025-09-01', null, 4, 'TTEMP0000004', 1)";
    QTest::newRow("the same lesson updated")
        << "call pck_edit_schedule.lesson_update('TTLES0000001', 'TTSG00000050', 1,"
           " date '2025-09-01', 'TTCAB0000102', 1, 'TTEMP0000002', 1, '%1')";
  }
  void writesWithoutAClash() {
    QFETCH(QString, call);
    setUp(kExisting);
    if (call.startsWith("update")) {
      setUp(call.section(';', 0, 0));
      call = call.section(';', 1).trimmed();
    }
    const QString version = TestDatabase::instance().value(
        "select xmin::text from tavn.lesson where lesson_id = 'TTLES0000001'");
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    // Each call commits, so the checks at the commit ran too.
    QCOMPARE(editor.exec(call.contains("%1") ? call.arg(version) : call), QString());
  }

  // A generation over lessons already there: in mode 0 a new lesson whose teacher substitutes
  // elsewhere then, or whose class's group learns then, is not made; in mode 2 a kept
  // substitution whose substitute teaches one of the new lessons then is not kept. Each is
  // listed in the journal of the generation (action 3), the rest generated; nothing collides.
  // The version's Monday of week 1: lesson 1 Бондар in 5-А, 2 Ткаченко in 6-А, 3 Шевчук in
  // 5-А гр.1 and Бондар in 5-А гр.2.
  void generationOverABusyTeacher_data() {
    QTest::addColumn<QString>("there");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("listed");
    const QString lesson =
        "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
        " study_group_id, discipline_id, subst_action_id) values ('TTLES00000%1',"
        " date '2025-09-01', %2, '%3', '%4', %5, %6);";
    const QString substitution =
        "insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id)"
        " values ('TTLSU00000%1', 'TTLES00000%1', '%2');";
    QTest::newRow("0: the teacher substitutes then")
        << lesson.arg("31").arg(3).arg("TTEMP0000002", "TTSG00000060").arg(1).arg(1) +
               substitution.arg("31", "TTEMP0000003")
        << 0
        << "01.09:1:50:9:- 01.09:2:60:1:- 01.09:3:52:9:- 01.09:3:60:1:3"
        << "Не створено урок «Англійська мова» групи «5-А гр.1». Вчитель Шевчук Олег Петрович"
           " вже має урок у цей час: Понеділок, 01.09.2025, 3-й урок";
    QTest::newRow("0: a group learns at the class's time")
        << lesson.arg("31").arg(1).arg("TTEMP0000004", "TTSG00000053").arg(12).arg("null")
        << 0
        << "01.09:1:53:12:- 01.09:2:60:1:- 01.09:3:51:4:- 01.09:3:52:9:-"
        << "Не створено урок «Математика» класу 5-А. Клас 5-А має урок у час уроку своєї"
           " групи: Понеділок, 01.09.2025, 1-й урок";
    QTest::newRow("2: the substitute teaches a new lesson then")
        << lesson.arg("32").arg(3).arg("TTEMP0000001", "TTSG00000052").arg(9).arg(1) +
               substitution.arg("32", "TTEMP0000003")
        << 2 << QString(kMonday1)
        << "Не збережено заміну: урок «Математика» групи «5-А гр.2». Вчитель Шевчук Олег"
           " Петрович вже має урок у цей час: Понеділок, 01.09.2025, 3-й урок";
    QTest::newRow("2: the lesson is no more")
        << lesson.arg("33").arg(5).arg("TTEMP0000002", "TTSG00000060").arg(1).arg(1) +
               substitution.arg("33", "TTEMP0000004")
        << 2 << QString(kMonday1)
        << "Не збережено заміну: урок «Українська мова» класу 6-А. У розкладі немає цього"
           " уроку: Понеділок, 01.09.2025, 5-й урок";
  }
  void generationOverABusyTeacher() {
    QFETCH(QString, there);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    QFETCH(QString, listed);
    setUp(there);
    const auto journal = [] {
      return TestDatabase::instance().value("select string_agg(data_error, ' / ')"
                                            " from tavn.action_journal where action_id = 3");
    };
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(editor.exec(generate("2025-09-01", "2025-09-07", 1, mode)), QString());
    QCOMPARE(lessons(), expected);
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.lesson l"
                 " where pck_schedule.lesson_collision(l.lesson_id) is not null"),
             QString("0"));
    QCOMPARE(journal(), "DM=" + listed);
    // The next generation's journal holds only its own findings: in mode 0 the same lesson
    // is left out again, once; after mode 2 every lesson is there and nothing is.
    QCOMPARE(editor.exec(generate("2025-09-01", "2025-09-07", 1, 0)), QString());
    QCOMPARE(journal(), mode == 0 ? "DM=" + listed : QString());
  }

  // An individual lesson of the version (Коваль, Monday of week 1, lesson 5, two pupils)
  // generated with its pupils; in mode 0 the teacher's individual lesson that is there keeps
  // its place and gets no second one; in mode 2 its substitution goes to the new lesson.
  void individualLessonsGenerated() {
    setUp("insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
          " study_group_id, cabinet_id, discipline_id, day_id, lesson_number_id,"
          " week_schedule_id) values ('TTSCH0000091', 'TTSCHCAT0001', 'TTEMP0000004', null,"
          " null, 12, 1, 5, 1);"
          " insert into tavn.sch_individual_lesson (sch_individual_lesson_id, lesson_id,"
          " pupil_id) values ('TTSIL0000091', 'TTSCH0000091', 'TTPUP0000001'),"
          " ('TTSIL0000092', 'TTSCH0000091', 'TTPUP0000003')");
    struct Cleanup {
      ~Cleanup() { setUp("delete from tavn.schedule where schedule_id = 'TTSCH0000091'"); }
    } cleanup;
    const auto pupils = [] {
      return TestDatabase::instance().value(
          "select string_agg(to_char(l.lesson_date, 'DD.MM') || ':' || right(i.pupil_id, 1),"
          " ' ' order by l.lesson_date, i.pupil_id)"
          " from tavn.individual_lesson i join tavn.lesson l on l.lesson_id = i.lesson_id");
    };
    const QString monday = QString(kMonday1) + " 01.09:5:-:12:-";
    SecondSession admin(timetableUsers().admin, kTimetablePassword);
    QCOMPARE(admin.exec(generate("2025-09-01", "2025-09-07", 1, 0)), QString());
    QCOMPARE(lessons(), monday);
    QCOMPARE(pupils(), QString("01.09:1 01.09:3"));
    QCOMPARE(admin.exec(generate("2025-09-01", "2025-09-07", 1, 0)), QString());
    QCOMPARE(lessons(), monday);
    QCOMPARE(pupils(), QString("01.09:1 01.09:3"));
    setUp("insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id)"
          " select 'TTLSU0000091', lesson_id, 'TTEMP0000002' from tavn.lesson"
          " where study_group_id is null");
    QCOMPARE(admin.exec(generate("2025-09-01", "2025-09-07", 1, 2)), QString());
    QCOMPARE(lessons(), QString(kMonday1) + " 01.09:5:-:12:2");
    QCOMPARE(pupils(), QString("01.09:1 01.09:3"));
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.lesson where study_group_id is null"
                 " and subst_action_id = 1"),
             QString("1"));
  }

  // A version whose lessons collide at a time the period takes (a group moved to another
  // division after the version was saved) generates nothing.
  void generationFromAVersionThatCollides() {
    setUp("insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)"
          " values ('TTDIV0000052', '1', 1, 'Праця');"
          " update tavn.study_group set divide_id = 'TTDIV0000052'"
          " where study_group_id = 'TTSG00000052'");
    struct Cleanup {
      ~Cleanup() {
        setUp("update tavn.study_group set divide_id = 'TTDIV0000051'"
              " where study_group_id = 'TTSG00000052';"
              " delete from tavn.divide where divide_id = 'TTDIV0000052'");
      }
    } cleanup;
    SecondSession editor(timetableUsers().editor, kTimetablePassword);
    const QString error = editor.exec(generate("2025-09-01", "2025-09-07", 1, 0));
    QCOMPARE(error.section('\n', 0, 0),
             QString("ERROR:  Уроки не згенеровано: у розкладі, з якого їх зроблено, уроки"
                     " збігаються. Групи різних поділів класу 5-А мають уроки в один час:"
                     " Понеділок, 3-й урок, 1-й тиждень"));
    QCOMPARE(lessons(), QString());
    // The week of the collision left out: the rest is generated.
    QCOMPARE(editor.exec(generate("2025-09-02", "2025-09-07", 1, 0)), QString());
  }

  // The check of a saved week: a teacher, or a substitute, with two lessons at once.
  void savedWeekCheck_data() {
    QTest::addColumn<QString>("lessons");
    QTest::addColumn<QString>("result");
    const QString lesson =
        "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
        " study_group_id, discipline_id) values ('TTLES0000010', date '2025-09-01', 1, '%1',"
        " 'TTSG00000060', 1);";
    QTest::newRow("no collision") << lesson.arg("TTEMP0000002") << "1";
    QTest::newRow("teacher twice")
        << lesson.arg("TTEMP0000002") + "delete from tavn.lesson_substitution" << "0";
    QTest::newRow("the substitute twice") << lesson.arg("TTEMP0000003") << "0";
    QTest::newRow("another week") << lesson.arg("TTEMP0000003") +
                                         "update tavn.lesson set lesson_date = date '2025-09-08'"
                                         " where lesson_id = 'TTLES0000010'"
                                  << "1";
  }
  void savedWeekCheck() {
    QFETCH(QString, lessons);
    QFETCH(QString, result);
    setUp(kExisting);
    // Written past the checks at the commit, as lessons stored before a class was divided anew.
    setUp("begin; set local session_replication_role = replica; " + lessons + "; commit");
    QCOMPARE(TestDatabase::instance().value(
                 "select pck_schedule.checkpostteachingload(date '2025-09-03')"),
             result);
  }
};

TAVN_TEST_MAIN(TestDatedLessons)
#include "tst_datedlessons.moc"
