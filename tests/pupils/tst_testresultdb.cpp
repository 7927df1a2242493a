// The marks' server routines as program users call them on their own sessions: who may write a
// mark, the mark "ВОУ" only in the first two parallels, no marks for a pupil whose current
// state allows none or who is of another school, a stale write refused, the year's marks kept
// in the history, the marks readable only with the pupils' right, a pupil with marks kept from
// deletion, and the dictionary ids the windows rely on.
#include <QtTest>

#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <libpq-fe.h>

using namespace tavn::test;

namespace {

// School 7 (the installation's) with a 1st class and a 5th class of 2025 with their plans,
// school 8 with a pupil of its own. Pupils: Мельник (1-А), Ткач (5-А), Лисенко (5-А, left the
// school), Сидоренко (5-А, studies remotely, state 7), Бондар (5-А, leaves tomorrow), Олійник
// (school 8), Кравець (no class, external study with a personal plan of the 5th parallel).
const char kFixture[] = R"(
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.hist_pupil_state; delete from tavn.pupil;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'),
  (8, 'Гімназія № 8') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TRSPT0000001', 'Типовий план оцінок', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
  values ('TRSPL0000001', 'План 1-х класів', 'TRSPT0000001', 7, 2025, 1),
         ('TRSPL0000005', 'План 5-х класів', 'TRSPT0000001', 7, 2025, 5),
         ('TRSPL0000055', 'Індивідуальний план 5', 'TRSPT0000001', 7, 2025, 5),
         ('TRSPL0000008', 'План школи 8', 'TRSPT0000001', 8, 2025, 5) on conflict do nothing;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1)
  values ('TRSPD0000101', 'TRSPL0000001', 1, 3), ('TRSPD0000109', 'TRSPL0000001', 9, 4),
         ('TRSPD0000501', 'TRSPL0000005', 1, 3), ('TRSPD0000509', 'TRSPL0000005', 9, 4),
         ('TRSPD0005501', 'TRSPL0000055', 1, 2), ('TRSPD0000801', 'TRSPL0000008', 1, 3)
  on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id) values
  ('TRDEP0000001', '1-А', 2025, 1, 'А', 7, 'TRSPL0000001'),
  ('TRDEP0000005', '5-А', 2025, 5, 'А', 7, 'TRSPL0000005'),
  ('TRDEP0000008', '5-Б', 2025, 5, 'Б', 8, 'TRSPL0000008') on conflict do nothing;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id, study_plan_id) values
  ('TRPUP0000001', 'Мельник', 'Ганна', 'Петрівна', 0, 'TRDEP0000001', 7, null),
  ('TRPUP0000005', 'Ткач', 'Іван', 'Ігорович', 1, 'TRDEP0000005', 7, null),
  ('TRPUP0000006', 'Лисенко', 'Ольга', 'Іванівна', 0, 'TRDEP0000005', 7, null),
  ('TRPUP0000007', 'Сидоренко', 'Марко', 'Олегович', 1, 'TRDEP0000005', 7, null),
  ('TRPUP0000009', 'Бондар', 'Софія', 'Юріївна', 0, 'TRDEP0000005', 7, null),
  ('TRPUP0000008', 'Олійник', 'Петро', 'Васильович', 1, 'TRDEP0000008', 8, null),
  ('TRPUP0000015', 'Кравець', 'Анна', 'Сергіївна', 0, null, 7, 'TRSPL0000055');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TRPUP0000001', '2025-09-01', 1), ('TRPUP0000005', '2025-09-01', 1),
  ('TRPUP0000006', '2025-09-01', 1), ('TRPUP0000006', '2025-11-03', 2),
  ('TRPUP0000007', '2025-09-01', 7), ('TRPUP0000009', '2025-09-01', 1),
  ('TRPUP0000009', localtimestamp(0) + interval '1 day', 4),
  ('TRPUP0000008', '2025-09-01', 1), ('TRPUP0000015', '2025-09-01', 15);
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// A program user's own session. exec answers "" when the statements ran, else the error as the
// client shows it: "ORA-20nnn: text" for an application error (SQLSTATE U0nnn), else the
// server's text.
class Session {
 public:
  explicit Session(const QString& login)
      : conn_(PQconnectdb(
            TestDatabase::instance().userConninfo(login, kSchoolPassword).toUtf8())) {}
  ~Session() { PQfinish(conn_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  QString exec(const QString& sql) {
    PGresult* result = PQexec(conn_, sql.toUtf8());
    const ExecStatusType status = PQresultStatus(result);
    QString error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const QString state = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
      const QString text = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
      error = state.startsWith('U') ? QString("ORA-2%1: %2").arg(state.mid(1), text)
                                    : QString::fromUtf8(PQresultErrorMessage(result));
    }
    PQclear(result);
    return error;
  }

 private:
  PGconn* conn_;
};

// The user with "Облік учнів" and "Успішність учнів", made once.
QString marksUser() {
  static const QString created = [] {
    TestDatabase& base = TestDatabase::instance();
    const QString login = base.createUser("marksclerk", kSchoolPassword, {"tavn_user"});
    base.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                      "values ('MARKSCLERK00', '%1', 1); "
                      "insert into tavn.um_valid_user_operation (user_usergroup_id, "
                      "operation_id, is_access) values ('MARKSCLERK00', 2, 1), "
                      "('MARKSCLERK00', 4, 1); select pck_um_admin_shared.sync_admin_role()")
                  .arg(login));
    return login;
  }();
  return created;
}

QString insertMark(const QString& pupil, const QString& spd, int type, int rate) {
  return QString("call pck_test_result.test_result_insert('%1', '%2', %3, %4)")
      .arg(pupil, spd)
      .arg(type)
      .arg(rate);
}

QString markOf(const QString& pupil, const QString& spd, int type) {
  return db(QString("select test_rate_id from tavn.test_result where pupil_id = '%1' and "
                    "study_plan_discipline_id = '%2' and test_result_type_id = %3")
                .arg(pupil, spd)
                .arg(type));
}

} // namespace

class TestTestResultDb : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void writeRefusedOrTaken_data();
  void writeRefusedOrTaken();
  void vouRefusedInUpdateAndSaveKeepsOldMark();
  void staleWritesRefused();
  void clearingDeletes();
  void historyKeepsTheYearsMarks();
  void historyNeedsTheEditRight();
  void marksReadOnlyWithPupilsRight();
  void pupilWithMarksIsNotDeleted();
  void dictionaryIds();
};

void TestTestResultDb::initTestCase() {
  TAVN_REQUIRE_DATABASE();
  preparePupilTests();
  marksUser();
}

void TestTestResultDb::init() {
  const QString error = TestDatabase::instance().exec(kFixture);
  QVERIFY2(error.isEmpty(), qPrintable(error));
}

// user: a, admin; m, marks; c, clerk (pupils' records without marks); t, teacher (no right).
void TestTestResultDb::writeRefusedOrTaken_data() {
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("pupil");
  QTest::addColumn<QString>("spd");
  QTest::addColumn<int>("rate");
  QTest::addColumn<QString>("error"); // the expected ORA number, empty when taken

  QTest::newRow("marks user, points") << "m" << "TRPUP0000005" << "TRSPD0000501" << 10 << "";
  QTest::newRow("administrator") << "a" << "TRPUP0000005" << "TRSPD0000501" << 7 << "";
  QTest::newRow("no marks right") << "c" << "TRPUP0000005" << "TRSPD0000501" << 7
                                  << "ORA-20562";
  QTest::newRow("no right at all") << "t" << "TRPUP0000005" << "TRSPD0000501" << 7
                                   << "ORA-20562";
  QTest::newRow("ВОУ in the 1st class") << "m" << "TRPUP0000001" << "TRSPD0000101" << -3 << "";
  QTest::newRow("ВОУ in the 5th class") << "m" << "TRPUP0000005" << "TRSPD0000501" << -3
                                        << "ORA-20560";
  QTest::newRow("ВОУ without a class") << "m" << "TRPUP0000015" << "TRSPD0005501" << -3
                                       << "ORA-20560";
  QTest::newRow("Відсутня") << "m" << "TRPUP0000005" << "TRSPD0000509" << 0 << "";
  QTest::newRow("left the school") << "m" << "TRPUP0000006" << "TRSPD0000501" << 9
                                   << "ORA-20561";
  QTest::newRow("studies remotely") << "m" << "TRPUP0000007" << "TRSPD0000501" << 9 << "";
  QTest::newRow("leaves tomorrow") << "m" << "TRPUP0000009" << "TRSPD0000501" << 9 << "";
  QTest::newRow("external, own plan") << "m" << "TRPUP0000015" << "TRSPD0005501" << 11 << "";
  QTest::newRow("external, class plan") << "m" << "TRPUP0000015" << "TRSPD0000501" << 11
                                        << "ORA-20564";
  QTest::newRow("another class's plan") << "m" << "TRPUP0000005" << "TRSPD0000101" << 8
                                        << "ORA-20564";
  QTest::newRow("another school") << "m" << "TRPUP0000008" << "TRSPD0000801" << 8
                                  << "ORA-20127";
  QTest::newRow("no such pupil") << "m" << "TRPUP0000099" << "TRSPD0000501" << 8
                                 << "ORA-20510";
  QTest::newRow("no such mark") << "m" << "TRPUP0000005" << "TRSPD0000501" << 13
                                << "ORA-20566";
}

void TestTestResultDb::writeRefusedOrTaken() {
  QFETCH(QString, user);
  QFETCH(QString, pupil);
  QFETCH(QString, spd);
  QFETCH(int, rate);
  QFETCH(QString, error);
  const PupilUsers& users = pupilUsers();
  const QString login = user == "a"   ? users.admin
                        : user == "m" ? marksUser()
                        : user == "c" ? users.clerk
                                      : users.teacher;
  Session session(login);
  const QString result = session.exec(insertMark(pupil, spd, 3, rate));
  if (error.isEmpty()) {
    QVERIFY2(result.isEmpty(), qPrintable(result));
    QCOMPARE(markOf(pupil, spd, 3), QString::number(rate));
  } else {
    QVERIFY2(result.contains(error), qPrintable(result));
    QCOMPARE(markOf(pupil, spd, 3), QString());
  }
  if (error == "ORA-20561") // the state's name in the words the marks window shows
    QVERIFY2(result.contains("Не можна змінювати оцінки учню в стані [Вибув в іншу школу]."),
             qPrintable(result));
  // The client finds the name of the error by its number.
  if (error == "ORA-20560" || error == "ORA-20561")
    QCOMPARE(db(QString("select pck_error.get_constant_by_code(%1)").arg(error.mid(4))),
             error == "ORA-20560" ? QString("cnstErrVOURate") : QString("cnstErrorBadState"));
}

void TestTestResultDb::vouRefusedInUpdateAndSaveKeepsOldMark() {
  Session session(marksUser());
  QCOMPARE(session.exec(insertMark("TRPUP0000005", "TRSPD0000501", 1, 6)), QString());
  const QString result = session.exec(
      "begin; call pck_test_result.test_result_update('TRPUP0000005', 'TRSPD0000501', 1, -3, 6)");
  QVERIFY2(result.contains("ORA-20560"), qPrintable(result));
  QCOMPARE(session.exec("rollback"), QString());
  QCOMPARE(markOf("TRPUP0000005", "TRSPD0000501", 1), QString("6"));
  // Within the first two parallels the same change is taken.
  QCOMPARE(session.exec(insertMark("TRPUP0000001", "TRSPD0000101", 1, 6)), QString());
  QCOMPARE(session.exec("call pck_test_result.test_result_update('TRPUP0000001', "
                        "'TRSPD0000101', 1, -3, 6)"),
           QString());
  QCOMPARE(markOf("TRPUP0000001", "TRSPD0000101", 1), QString("-3"));
}

// Two workstations read the same mark; the second save of a change is refused, and so is an
// insert over a mark the other gave meanwhile.
void TestTestResultDb::staleWritesRefused() {
  Session first(marksUser());
  Session second(pupilUsers().admin);
  QCOMPARE(first.exec(insertMark("TRPUP0000005", "TRSPD0000501", 2, 8)), QString());
  QVERIFY(second.exec(insertMark("TRPUP0000005", "TRSPD0000501", 2, 9)).contains("ORA-20010"));
  QCOMPARE(first.exec("call pck_test_result.test_result_update('TRPUP0000005', "
                      "'TRSPD0000501', 2, 10, 8)"),
           QString());
  const QString stale = second.exec("call pck_test_result.test_result_update('TRPUP0000005', "
                                    "'TRSPD0000501', 2, 11, 8)");
  QVERIFY2(stale.contains("ORA-20010") && stale.contains("Запис змінено іншим користувачем"),
           qPrintable(stale));
  QVERIFY(second.exec("call pck_test_result.test_result_delete('TRPUP0000005', 'TRSPD0000501', "
                      "2, 8)")
              .contains("ORA-20010"));
  QCOMPARE(markOf("TRPUP0000005", "TRSPD0000501", 2), QString("10"));
  // A mark deleted meanwhile is not written back by a change.
  QCOMPARE(first.exec("call pck_test_result.test_result_delete('TRPUP0000005', 'TRSPD0000501', "
                      "2, 10)"),
           QString());
  QVERIFY(second.exec("call pck_test_result.test_result_update('TRPUP0000005', "
                      "'TRSPD0000501', 2, 11)")
              .contains("ORA-20010"));
  QCOMPARE(markOf("TRPUP0000005", "TRSPD0000501", 2), QString());
}

void TestTestResultDb::clearingDeletes() {
  Session session(marksUser());
  QCOMPARE(session.exec(insertMark("TRPUP0000005", "TRSPD0000509", 4, 0)), QString());
  QCOMPARE(markOf("TRPUP0000005", "TRSPD0000509", 4), QString("0"));
  QCOMPARE(session.exec("call pck_test_result.test_result_delete('TRPUP0000005', "
                        "'TRSPD0000509', 4)"),
           QString());
  QCOMPARE(db("select count(*) from tavn.test_result"), QString("0"));
  // A pupil who has left keeps his marks: nobody clears them.
  TestDatabase::instance().exec("insert into tavn.test_result (pupil_id, "
                                "study_plan_discipline_id, test_result_type_id, test_rate_id) "
                                "values ('TRPUP0000006', 'TRSPD0000501', 3, 9)");
  QVERIFY(session.exec("call pck_test_result.test_result_delete('TRPUP0000006', "
                       "'TRSPD0000501', 3, 9)")
              .contains("ORA-20561"));
  QCOMPARE(markOf("TRPUP0000006", "TRSPD0000501", 3), QString("9"));
}

// The year transfer and the expulsion keep this year's marks under the class's study year:
// what the year held for the same discipline and kind is replaced, other years and kinds stay;
// a pupil without a class keeps them under his plan's year.
void TestTestResultDb::historyKeepsTheYearsMarks() {
  TestDatabase& base = TestDatabase::instance();
  QCOMPARE(base.exec(R"(
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                              test_rate_id) values
  ('TRPUP0000005', 'TRSPD0000501', 1, 7), ('TRPUP0000005', 'TRSPD0000501', 3, 8),
  ('TRPUP0000005', 'TRSPD0000509', 3, 0), ('TRPUP0000015', 'TRSPD0005501', 3, 12);
insert into tavn.hist_test_result (pupil_id, study_year_id, discipline_id, test_result_type_id,
                                   test_rate_id) values
  ('TRPUP0000005', 2025, 1, 3, 2), ('TRPUP0000005', 2025, 12, 3, 5),
  ('TRPUP0000005', 2024, 1, 3, 4);
)"),
           QString());
  Session session(pupilUsers().clerk);
  QCOMPARE(session.exec("call pck_pupil.save_hist_test_result('TRPUP0000005'); "
                        "call pck_pupil.save_hist_test_result(i_pupil_id => 'TRPUP0000015')"),
           QString());
  QCOMPARE(base.rows("select pupil_id, study_year_id, discipline_id, test_result_type_id, "
                     "test_rate_id from tavn.hist_test_result order by 1, 2, 3, 4"),
           QStringList({"TRPUP0000005|2024|1|3|4", "TRPUP0000005|2025|1|1|7",
                        "TRPUP0000005|2025|1|3|8", "TRPUP0000005|2025|9|3|0",
                        "TRPUP0000005|2025|12|3|5", "TRPUP0000015|2025|1|3|12"}));
  // This year's marks stay where they are; a second call changes nothing.
  QCOMPARE(db("select count(*) from tavn.test_result"), QString("4"));
  QCOMPARE(session.exec("call pck_pupil.save_hist_test_result('TRPUP0000005')"), QString());
  QCOMPARE(db("select count(*) from tavn.hist_test_result"), QString("6"));
  // The expulsion calls it after the leaving state, in the same transaction.
  QCOMPARE(session.exec("begin; call pck_pupil.hist_pupil_state_insert(null, 4, "
                        "date_trunc('second', localtimestamp), 'TRPUP0000005', ''); "
                        "call pck_pupil.save_hist_test_result('TRPUP0000005'); commit"),
           QString());
}

void TestTestResultDb::historyNeedsTheEditRight() {
  QVERIFY(Session(marksUser())
              .exec("call pck_pupil.save_hist_test_result('TRPUP0000005')")
              .contains("ORA-20500"));
  QVERIFY(Session(pupilUsers().clerk)
              .exec("call pck_pupil.save_hist_test_result('TRPUP0000008')")
              .contains("ORA-20127"));
  QVERIFY(Session(pupilUsers().clerk)
              .exec("call pck_pupil.save_hist_test_result('TRPUP0000099')")
              .contains("ORA-20510"));
}

void TestTestResultDb::marksReadOnlyWithPupilsRight() {
  for (const char* table : {"test_result", "hist_test_result"}) {
    const QString sql = QString("select count(*) from tavn.%1").arg(table);
    QVERIFY(Session(pupilUsers().teacher).exec(sql).contains("permission denied"));
    QCOMPARE(Session(marksUser()).exec(sql), QString());
    QCOMPARE(Session(pupilUsers().reader).exec(sql), QString());
    // No program user writes them but through the routines.
    QVERIFY(Session(pupilUsers().admin)
                .exec(QString("delete from tavn.%1").arg(table))
                .contains("permission denied"));
  }
}

void TestTestResultDb::pupilWithMarksIsNotDeleted() {
  TestDatabase& base = TestDatabase::instance();
  QCOMPARE(base.exec("insert into tavn.test_result (pupil_id, study_plan_discipline_id, "
                     "test_result_type_id, test_rate_id) values "
                     "('TRPUP0000005', 'TRSPD0000501', 3, 9)"),
           QString());
  QVERIFY(base.exec("delete from tavn.pupil where pupil_id = 'TRPUP0000005'")
              .contains("fk_pupil_test_result"));
  QCOMPARE(db("select pck_error.ukrainize_constraint('FK_PUPIL_TEST_RESULT', 'DU')"),
           QString("Учень має оцінки в табелі успішності. Видалення неможливе."));
  QCOMPARE(base.exec("insert into tavn.hist_test_result (pupil_id, study_year_id, "
                     "discipline_id, test_result_type_id, test_rate_id) values "
                     "('TRPUP0000006', 2024, 1, 3, 9)"),
           QString());
  QVERIFY(base.exec("delete from tavn.pupil where pupil_id = 'TRPUP0000006'")
              .contains("fk_htr_pupil"));
  QCOMPARE(db("select pck_error.ukrainize_constraint('FK_HTR_PUPIL', 'DU')"),
           QString("Учень має оцінки в історії успішності. Видалення неможливе."));
}

void TestTestResultDb::dictionaryIds() {
  QCOMPARE(db("select test_rate_name || '|' || test_rate_short_name from tavn.dict_test_rate "
              "where test_rate_id = 0"),
           QString("Відсутня|Відсутня"));
  QCOMPARE(db("select test_rate_short_name from tavn.dict_test_rate where test_rate_id = "
              "pck_test_result.vou_rate_id()"),
           QString("ВОУ"));
  QCOMPARE(db("select string_agg(test_result_type_id::text, ',' order by 1) from "
              "tavn.dict_test_result_type"),
           QString("1,2,3,4,5,6"));
}

TAVN_TEST_MAIN(TestTestResultDb)
#include "tst_testresultdb.moc"
