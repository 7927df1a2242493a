// The marks the year transfer puts into empty disciplines, as a clerk's session calls the
// server: "Відсутня" or "ВОУ" into every discipline of the pupil's plan without a year's mark,
// the marks given kept; "ВОУ" only in the first two classes; a pupil the transfer would not
// move (who left, leaves on a later day, studies externally), one of another school and a user
// without the right to edit pupils refused, the whole list with them.
#include <QtTest>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"

using namespace tavn::test;

namespace {

// School 7 with a plan of two disciplines (Ukrainian 1, mathematics 9) for 1-А and one for
// 7-А. Pupils: Мельник (1-А, nothing marked), Ткач (7-А, a year's 10 in mathematics and a
// half-year's 8 in Ukrainian), Лисенко (7-А, left the school), Олійник (school 8).
const char kFixture[] = R"(
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.hist_pupil_state; delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'),
  (8, 'Гімназія № 8') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TYSPT0000001', 'Типовий план', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
  values ('TYSPL0000001', 'План 1-х класів', 'TYSPT0000001', 7, 2025, 1),
         ('TYSPL0000007', 'План 7-х класів', 'TYSPT0000001', 7, 2025, 7) on conflict do nothing;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1)
  values ('TYSPD0000101', 'TYSPL0000001', 1, 3), ('TYSPD0000109', 'TYSPL0000001', 9, 4),
         ('TYSPD0000701', 'TYSPL0000007', 1, 3), ('TYSPD0000709', 'TYSPL0000007', 9, 4)
  on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id) values
  ('TYDEP0000001', '1-А', 2025, 1, 'А', 7, 'TYSPL0000001'),
  ('TYDEP0000007', '7-А', 2025, 7, 'А', 7, 'TYSPL0000007');
insert into tavn.pupil (pupil_id, last_name, first_name, sex_id, department_id, school_id) values
  ('TYPPL0000001', 'Мельник', 'Ганна', 0, 'TYDEP0000001', 7),
  ('TYPPL0000002', 'Ткач', 'Іван', 1, 'TYDEP0000007', 7),
  ('TYPPL0000003', 'Лисенко', 'Ольга', 0, 'TYDEP0000007', 7),
  ('TYPPL0000004', 'Олійник', 'Петро', 1, null, 8);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select pupil_id, '2025-09-01', 1 from tavn.pupil;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
  values ('TYPPL0000003', '2025-11-03', 2);
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id, test_rate_id)
  values ('TYPPL0000002', 'TYSPD0000709', 3, 10), ('TYPPL0000002', 'TYSPD0000701', 1, 8);
)";

// Every mark as "pupil|discipline|kind|mark".
QString marks() {
  return TestDatabase::instance().value(
      "select string_agg(concat_ws('|', right(tr.pupil_id, 1), spd.discipline_id, "
      "tr.test_result_type_id, tr.test_rate_id), ' ' order by tr.pupil_id, spd.discipline_id, "
      "tr.test_result_type_id) from tavn.test_result tr join tavn.study_plan_discipline spd "
      "on spd.study_plan_discipline_id = tr.study_plan_discipline_id");
}

const char kBefore[] = "2|1|1|8 2|9|3|10";

} // namespace

class TestPupilYearMarks : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
  }

  void init() { setUp(kFixture); }

  // Each case: what another step wrote first (empty: nothing), the call, the Oracle number it
  // raises (0: none) and the marks after it.
  void fillsEmptyDisciplines_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("after");
    QTest::newRow("Відсутня")
        << "clerk" << "" << "call pck_pupil_utils.set_no_rate('{TYPPL0000002,TYPPL0000001}')"
        << 0 << "1|1|3|0 1|9|3|0 2|1|1|8 2|1|3|0 2|9|3|10";
    QTest::newRow("a pupil twice and an empty key")
        << "clerk" << "" << "call pck_pupil_utils.set_no_rate('{TYPPL0000001,\"\",TYPPL0000001}')"
        << 0 << "1|1|3|0 1|9|3|0 2|1|1|8 2|9|3|10";
    QTest::newRow("ВОУ in the first class")
        << "clerk" << "" << "call pck_pupil_utils.set_not_attestation_rate('{TYPPL0000001}')"
        << 0 << "1|1|3|-3 1|9|3|-3 2|1|1|8 2|9|3|10";
    QTest::newRow("ВОУ in the seventh class")
        << "clerk" << ""
        << "call pck_pupil_utils.set_not_attestation_rate('{TYPPL0000001,TYPPL0000002}')"
        << 20560 << kBefore;
    QTest::newRow("ВОУ in the seventh class, no discipline empty")
        << "clerk"
        << "insert into tavn.test_result (pupil_id, study_plan_discipline_id, "
           "test_result_type_id, test_rate_id) values ('TYPPL0000002', 'TYSPD0000701', 3, 7)"
        << "call pck_pupil_utils.set_not_attestation_rate('{TYPPL0000002}')" << 20560
        << "2|1|1|8 2|1|3|7 2|9|3|10";
    QTest::newRow("a pupil who left")
        << "clerk" << "" << "call pck_pupil_utils.set_no_rate('{TYPPL0000002,TYPPL0000003}')"
        << 20561 << kBefore;
    QTest::newRow("a leaving entered for a later day")
        << "clerk"
        << "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) "
           "values ('TYPPL0000001', current_date + 5, 2)"
        << "call pck_pupil_utils.set_no_rate('{TYPPL0000001}')" << 20561 << kBefore;
    QTest::newRow("an external pupil, whom the transfer does not move")
        << "clerk"
        << "update tavn.hist_pupil_state set pupil_state_id = 15 "
           "where pupil_id = 'TYPPL0000001'"
        << "call pck_pupil_utils.set_no_rate('{TYPPL0000001}')" << 20561 << kBefore;
    QTest::newRow("another school")
        << "clerk" << "" << "call pck_pupil_utils.set_no_rate('{TYPPL0000001,TYPPL0000004}')"
        << 20127 << kBefore;
    QTest::newRow("no right to edit pupils")
        << "teacher" << "" << "call pck_pupil_utils.set_no_rate('{TYPPL0000001}')" << 20500
        << kBefore;
  }
  void fillsEmptyDisciplines() {
    QFETCH(QString, user);
    QFETCH(QString, prepare);
    QFETCH(QString, call);
    QFETCH(int, code);
    QFETCH(QString, after);
    QCOMPARE(marks(), QString(kBefore));
    if (!prepare.isEmpty()) setUp(prepare);
    logOnMain(user == "teacher" ? pupilUsers().teacher : pupilUsers().clerk, kSchoolPassword);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{call};
    QCOMPARE(oraCode([&] {
               query.Execute();
               dmMain->ossnMain->Commit();
             }),
             code);
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
    QCOMPARE(marks(), after);
  }
};

TAVN_TEST_MAIN(TestPupilYearMarks)
#include "tst_pupilyearmarks.moc"
