// The server side of study plans and typical plans, called through the program's own data
// layer as the plan windows call it: who may write what; the typical plan's rows written by
// discipline with the bounds of twelve parallels as arrays, replaced by their old key, and
// refused by the named constraints; the study plan's header, invariant and variative hours,
// the bounds check, the copy and the deletion checks; the copy of a typical plan with its
// values returned by position; the used flag; the links between disciplines.
#include <QRegularExpression>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"

using namespace tavn::test;

namespace {

// School 7 in 2025: its own typical plan TSPT...01 (no study plan yet), the centralised
// TSPT...02, and TSPT...03 on which the study plan TSPL...01 (parallel 5, used by 5-А) is
// built; school 8 has a plan of its own.
const char kFixture[] = R"(
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.study_plan_discipline;
delete from tavn.study_plan;
delete from tavn.study_plan_typ_discipline;
delete from tavn.study_plan_typical;
update tavn.dict_discipline_link set is_used = 1;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Школа № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id, is_centralized, is_used, school_id) values
  ('TSPT00000001', 'Власний план', 2025, 0, 1, 7),
  ('TSPT00000002', 'Типовий план МОН', 2025, 1, 1, null),
  ('TSPT00000003', 'План 5 класів', 2025, 0, 1, 7);
insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
  discipline_id, parallel_id, lower_bound, upper_bound) values
  ('TSPD00000001', 'TSPT00000001', 9, 5, 4, 5), ('TSPD00000002', 'TSPT00000002', 9, 5, 4, 4),
  ('TSPD00000003', 'TSPT00000003', 9, 5, 4, 5), ('TSPD00000004', 'TSPT00000003', 1, 5, 3.5, 4),
  ('TSPD00000005', 'TSPT00000003', -2, 5, 3, 3);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values
  ('TSPL00000001', 'План 5-х класів', 'TSPT00000003', 7, 2025, 5),
  ('TSPL00000008', 'План школи 8', 'TSPT00000003', 8, 2025, 5);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
  hour_half_year1, hour_half_year2, extra_hour_half_year1, extra_hour_half_year2) values
  ('TSPLD0000001', 'TSPL00000001', 9, 4, 4, null, null),
  ('TSPLD0000002', 'TSPL00000001', 1, 3.5, 3.5, null, null),
  ('TSPLD0000003', 'TSPL00000001', 33, null, null, 1, 1);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, study_plan_id) values ('TDEP00000001', '5-А', 2025, 5, 'А', 7, 'TSPL00000001');
)";

// Runs a block with the variables given (names without the colon), leaves the transaction
// open and returns the Oracle number it raised, 0 when none. Out values come back in values.
int call(const QString& sql, QVariantMap& values) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    query.DeclareVariable(it.key(), it.value().typeId() == QMetaType::Int
                                        ? ora::VarType::Integer
                                        : ora::VarType::String);
  for (auto it = values.cbegin(); it != values.cend(); ++it) query.SetVariable(it.key(), it.value());
  const int code = oraCode([&] { query.Execute(); });
  for (auto it = values.begin(); it != values.end(); ++it) it.value() = query.GetVariable(it.key());
  return code;
}

int call(const QString& sql) {
  QVariantMap none;
  return call(sql, none);
}

// The same, rolled back afterwards.
int tryCall(const QString& sql) {
  const int code = call(sql);
  dmMain->ossnMain->Rollback();
  return code;
}

QStringList rows(const QString& sql) { return TestDatabase::instance().rows(sql); }

// The statement with each %XMIN(table where condition)% replaced by the row's version as it
// now stands (a literal; null for no row): what the window read just before its call.
QString withVersions(QString sql) {
  static const QRegularExpression version(R"(%XMIN\((\w+) where ([^%]*)\)%)");
  for (auto m = version.match(sql); m.hasMatch(); m = version.match(sql)) {
    const QString value = TestDatabase::instance().value(
        QString("select xmin::text from tavn.%1 where %2").arg(m.captured(1), m.captured(2)));
    sql.replace(m.capturedStart(), m.capturedLength(),
                value.isEmpty() ? QString("null") : "'" + value + "'");
  }
  return sql;
}

// The version of a typical plan's discipline row as the editor reads it (its rows of all
// parallels), read in the program's session so that rows its open transaction wrote count.
QVariant disciplineVersion(const QString& id, int discipline) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{
      "select string_agg(study_plan_typ_disc_id || ':' || xmin::text, ',' "
      "order by study_plan_typ_disc_id) from tavn.study_plan_typ_discipline "
      "where study_plan_typical_id = :id and discipline_id = :disc"};
  query.DeclareVariable("id", ora::VarType::String);
  query.DeclareVariable("disc", ora::VarType::Integer);
  query.SetVariable("id", id);
  query.SetVariable("disc", discipline);
  query.Execute();
  return query.Field(0);
}

QString typicalRows(const QString& id) {
  return rows("select discipline_id || ':' || parallel_id || '=' || trim_scale(lower_bound) || "
              "'-' || trim_scale(upper_bound) from tavn.study_plan_typ_discipline where "
              "study_plan_typical_id = '" + id + "' order by discipline_id, parallel_id")
      .join(' ');
}

const QString& noAccountUser() {
  static const QString user =
      TestDatabase::instance().createUser("plannoaccount", kSchoolPassword, {"tavn_user"});
  return user;
}

} // namespace

class TestStudyPlanServer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    makeDataModules();
    schoolUsers();
    noAccountUser();
  }

  void init() { setUp(kFixture); }

  void cleanup() {
    if (dmMain->ossnMain->Connected()) dmMain->ossnMain->Rollback();
  }

  // Typical plans are the administrators' of a school; study plans and the used flag any
  // program user's of a school; nothing for a login without an account or outside a school.
  // Whatever the client sends, the server refuses what the windows would not offer.
  void serverDecidesWhoWritesWhat_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("organizationKind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    const QString admin = schoolUsers().admin, teacher = schoolUsers().teacher;
    const QString newTypical =
        "begin pck_study_plan_typ_discipline.spt_insert(i_spt_id => 'TSPT00000099', i_year_id "
        "=> 2025, i_spt_name => 'Новий', o_row_version => :r); end;";
    const QString newPlan =
        "begin pck_study_plan.study_plan_insert(o_doa__rowid => :r, i_study_plan_id => "
        "'TSPL00000099', i_study_plan_name => 'Новий план', i_study_plan_typical_id => "
        "'TSPT00000003', i_study_year_id => 2025, i_parallel_id => 5); end;";
    const QString rows12 = "'{4,4}', '{5,5}'";
    QTest::newRow("teacher makes a typical plan") << teacher << "2" << newTypical << 20111;
    QTest::newRow("administrator makes one") << admin << "2" << newTypical << 0;
    QTest::newRow("administrator of a department") << admin << "1" << newTypical << 20470;
    QTest::newRow("teacher makes a study plan") << teacher << "2" << QString(newPlan) << 0;
    QTest::newRow("study plan outside a school") << admin << "0" << QString(newPlan) << 20470;
    QTest::newRow("login without an account") << noAccountUser() << "2" << QString(newPlan)
                                              << 20471;
    QTest::newRow("key of no record")
        << admin << "2" << QString(newPlan).replace("TSPL00000099", "x'' or 1=1") << 20473;
    QTest::newRow("parallel the typical plan lacks")
        << admin << "2" << QString(newPlan).replace("i_parallel_id => 5", "i_parallel_id => 6")
        << 20474;
    QTest::newRow("name taken in the year, in any case")
        << admin << "2" << QString(newPlan).replace("Новий план", "план 5-Х класів") << 1;
    QTest::newRow("hours of a centralised plan")
        << admin << "2"
        << "begin :r := pck_study_plan_typ_discipline.sptd_insert('TSPT00000002', 1, " + rows12 +
               "); end;"
        << 20479;
    QTest::newRow("hours of a plan in use")
        << admin << "2"
        << "begin pck_study_plan_typ_discipline.sptd_delete('TSPT00000003', 9, null); end;"
        << 20480;
    QTest::newRow("deleting a centralised plan")
        << admin << "2"
        << "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_DELETE_by_ID('TSPT00000002', "
           "%XMIN(study_plan_typical where study_plan_typical_id = 'TSPT00000002')%); end;"
        << 20478;
    QTest::newRow("deleting a plan in use")
        << admin << "2"
        << "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_DELETE_by_ID('TSPT00000003', "
           "%XMIN(study_plan_typical where study_plan_typical_id = 'TSPT00000003')%); end;"
        << 2292;
    QTest::newRow("teacher deletes a typical plan")
        << teacher << "2"
        << "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_DELETE_by_ID('TSPT00000001', null); end;"
        << 20111;
    QTest::newRow("teacher marks a plan unused")
        << teacher << "2"
        << "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_SET_IS_USED('TSPT00000002', 0, "
           "%XMIN(study_plan_typical where study_plan_typical_id = 'TSPT00000002')%, :r); end;"
        << 0;
    QTest::newRow("a used flag of 2")
        << teacher << "2"
        << "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_SET_IS_USED('TSPT00000002', 2, "
           "%XMIN(study_plan_typical where study_plan_typical_id = 'TSPT00000002')%, :r); end;"
        << 20484;
    QTest::newRow("plan of another school")
        << admin << "2"
        << "begin pck_study_plan.study_plan_delete(i_study_plan_id => 'TSPL00000008', "
           "i_row_version => %XMIN(study_plan where study_plan_id = 'TSPL00000008')%); end;"
        << 20127;
    QTest::newRow("plan that classes study by")
        << admin << "2"
        << "begin pck_study_plan.study_plan_delete(i_study_plan_id => 'TSPL00000001', "
           "i_row_version => %XMIN(study_plan where study_plan_id = 'TSPL00000001')%); end;"
        << 20475;
    QTest::newRow("parallel of a saved plan")
        << teacher << "2"
        << "begin pck_study_plan.study_plan_update(i_study_plan_id => 'TSPL00000001', "
           "i_study_plan_name => 'План', i_study_year_id => 2025, i_parallel_id => 6); end;"
        << 20474;
    QTest::newRow("invariant discipline the typical plan lacks")
        << teacher << "2"
        << "begin pck_study_plan.STUDY_PLAN_DISPL_INS_INV(o_doa__rowid => :r, "
           "i_study_plan_discipline_id => 'TSPLD0000099', i_study_plan_id => 'TSPL00000001', "
           "i_discipline_id => 17, i_hour_half_year1 => 2, i_hour_half_year2 => 2); end;"
        << 20476;
    QTest::newRow("variative discipline twice")
        << teacher << "2"
        << "begin pck_study_plan.study_plan_displ_upsert_var(i_study_plan_id => 'TSPL00000001', "
           "i_old_discipline_id => null, i_discipline_id => 33, i_hour1 => 1, i_hour2 => 1); end;"
        << 20486;
    QTest::newRow("negative hours")
        << teacher << "2"
        << "begin pck_study_plan.study_plan_displ_upd_inv(i_study_plan_discipline_id => "
           "'TSPLD0000001', i_hour_half_year1 => -1, i_hour_half_year2 => 4); end;"
        << 2290;
    QTest::newRow("teacher switches a discipline link")
        << teacher << "2"
        << "begin pck_admin_dict.dict_discipline_link_update(i_over_discipline_id => 66, "
           "i_sub_discipline_id => 4, i_is_used => 0, i_row_version => null, "
           "o_row_version => :r); end;"
        << 20111;
    QTest::newRow("link that does not exist")
        << admin << "2"
        << "begin pck_admin_dict.dict_discipline_link_update(i_over_discipline_id => 66, "
           "i_sub_discipline_id => 9, i_is_used => 0, i_row_version => '', "
           "o_row_version => :r); end;"
        << 20122;
  }
  void serverDecidesWhoWritesWhat() {
    QFETCH(QString, user);
    QFETCH(QString, organizationKind);
    QFETCH(QString, sql);
    QFETCH(int, code);
    setUp("update tavn.setting set setting_value = '" + organizationKind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    logOnMain(user, kSchoolPassword);
    QVariantMap values;
    if (sql.contains(":r")) values["r"] = QString();
    QCOMPARE(call(withVersions(sql), values), code);
    dmMain->ossnMain->Rollback();
    // Nothing of a refused call stays.
    QCOMPARE(rows("select count(*) from tavn.study_plan_typical").join(""), QString("3"));
    QCOMPARE(rows("select count(*) from tavn.study_plan").join(""), QString("2"));
  }

  // The typical plan editor's rows: one discipline with the bounds of twelve parallels sent
  // as arrays (a parallel with neither bound stores nothing), replaced by the key the row was
  // read with, the additional time written as an update even when the plan had none, and
  // every refusal named by its constraint, so the editor can say which rule was broken.
  void typicalRowsAreWrittenByDisciplineAndOldKey() {
    logOnMain(schoolUsers().admin, kSchoolPassword);
    QVariantMap values{{"id", "TSPT00000001"}, {"disc", 17}, {"low", "{1,NULL,2}"},
                       {"up", "{1.5,NULL,2.5}"}, {"res", QString()}};
    QCOMPARE(call("begin :res := PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_INSERT(:id, :disc, :low, "
                  ":up); end;",
                  values),
             0);
    QCOMPARE(values["res"].toString(), QString("2"));
    const QString update = "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_UPDATE_also_by_old(:id, "
                           ":disc, :old, :low, :up, :version); end;";
    const QVariant read17 = disciplineVersion("TSPT00000001", 17);
    QVERIFY(!read17.toString().isEmpty());
    values = {{"id", "TSPT00000001"}, {"disc", 18}, {"old", 17}, {"low", "{1,1}"},
              {"up", "{1,2}"}, {"version", read17}};
    QCOMPARE(call(update, values), 0);
    // The additional time has no rows yet: the row read with nothing sends no version.
    values = {{"id", "TSPT00000001"}, {"disc", -2}, {"old", -2}, {"low", "{}"},
              {"up", "{NULL,NULL,NULL,NULL,2,NULL,NULL,NULL,NULL,NULL,NULL,3}"},
              {"version", QString()}};
    // One bound without the other is refused by name.
    QCOMPARE(call(update, values), 2290);
    values["low"] = "{NULL,NULL,NULL,NULL,0,NULL,NULL,NULL,NULL,NULL,NULL,0}";
    values["version"] = QString();
    QCOMPARE(call(update, values), 0);
    QVariantMap removal{{"version", disciplineVersion("TSPT00000001", 9)}};
    QCOMPARE(call("begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_DELETE('TSPT00000001', 9, "
                  ":version); end;",
                  removal),
             0);
    dmMain->ossnMain->Commit();
    QCOMPARE(typicalRows("TSPT00000001"), QString("-2:5=0-2 -2:12=0-3 18:1=1-1 18:2=1-2"));

    // A row whose rows another user changed, added or removed since it was read is refused:
    // the discipline moved away (17 is gone), a row read empty that has rows now, a version
    // older than the row's, and a delete of the discipline that is no longer there.
    const QVariant read18 = disciplineVersion("TSPT00000001", 18);
    struct Stale {
      int discipline;
      int old;
      QVariant version;
    };
    const Stale stale[] = {{17, 17, read17}, {-2, -2, QString()}, {18, 18, read17}};
    for (const Stale& st : stale) {
      values = {{"id", "TSPT00000001"}, {"disc", st.discipline}, {"old", st.old},
                {"low", "{1}"}, {"up", "{1}"}, {"version", st.version}};
      QCOMPARE(call(update, values), 20010);
      dmMain->ossnMain->Rollback();
    }
    removal = {{"version", disciplineVersion("TSPT00000001", 9)}};
    QVERIFY(removal["version"].toString().isEmpty());
    removal["version"] = read17;
    QCOMPARE(call("begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_DELETE('TSPT00000001', 17, "
                  ":version); end;",
                  removal),
             20010);
    dmMain->ossnMain->Rollback();
    QCOMPARE(disciplineVersion("TSPT00000001", 18), read18);
    QCOMPARE(typicalRows("TSPT00000001"), QString("-2:5=0-2 -2:12=0-3 18:1=1-1 18:2=1-2"));

    struct Refusal {
      const char* low;
      const char* up;
      const char* constraint;
    };
    const Refusal refusals[] = {
        {"{3}", "{2}", "CH_TNP_LOWER_LESS_UPPPER"}, {"{-1}", "{2}", "CH_TNP_LOWER_BOUND_POSITIVE"},
        {"{1.3}", "{2}", "CH_TNP_LOW_STEP_05"},      {"{1}", "{2.2}", "CH_TNP_UP_STEP_05"},
        {"{1}", "{NULL}", "CH_TNP_UPPER_BOUND_NOTZERO"},
        {"{NULL}", "{1}", "CH_TNP_LOWER_BOUND_NOTZERO"},
    };
    for (const Refusal& r : refusals) {
      ora::TOracleQuery query(dmMain->ossnMain);
      query.SQL = QStringList{"begin :res := PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_INSERT("
                              "'TSPT00000001', 19, :low, :up); end;"};
      query.DeclareVariable("res", ora::VarType::String);
      query.DeclareVariable("low", ora::VarType::String);
      query.DeclareVariable("up", ora::VarType::String);
      query.SetVariable("low", r.low);
      query.SetVariable("up", r.up);
      QString message;
      try {
        query.Execute();
      } catch (const ora::EOracleError& error) {
        message = error.message();
      }
      QVERIFY2(message.contains(r.constraint), qPrintable(r.constraint + (": " + message)));
      dmMain->ossnMain->Rollback();
    }
    // A discipline without hours, one not chosen (-1), thirteen parallels.
    QCOMPARE(tryCall("begin :res := PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_INSERT('TSPT00000001', "
                     "19, '{}', '{}'); end;"),
             20482);
    QCOMPARE(tryCall("begin :res := PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_INSERT('TSPT00000001', "
                     "-1, '{1}', '{1}'); end;"),
             2290);
    QCOMPARE(tryCall("begin :res := PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_INSERT('TSPT00000001', "
                     "19, '{1,1,1,1,1,1,1,1,1,1,1,1,1}', '{1,1,1,1,1,1,1,1,1,1,1,1,1}'); end;"),
             20483);
    // A discipline twice.
    QCOMPARE(tryCall("begin :res := PCK_STUDY_PLAN_TYP_DISCIPLINE.SPTD_INSERT('TSPT00000001', "
                     "18, '{1}', '{1}'); end;"),
             1);
    QCOMPARE(typicalRows("TSPT00000001"), QString("-2:5=0-2 -2:12=0-3 18:1=1-1 18:2=1-2"));
  }

  // The header of a typical plan: a new one belongs to the school and is in use; its name is
  // unique in the year (AK_STUDY_PLAN_TYPE_YR_NAME); a plan in use keeps its header.
  void typicalHeader() {
    logOnMain(schoolUsers().admin, kSchoolPassword);
    // The insert gives the new header's version back: the editor saves it again without
    // reading it anew.
    QVariantMap header{{"r", QString()}};
    QCOMPARE(call("begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_INSERT(i_spt_id => 'TSPT00000010', "
                  "i_year_id => 2025, i_spt_name => ' Мій план ', o_row_version => :r); end;",
                  header),
             0);
    const QString inserted = header["r"].toString();
    QVERIFY(!inserted.isEmpty());
    const QString headerUpdate =
        "begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_UPDATE(i_spt_id => 'TSPT00000010', "
        "i_year_id => :year, i_spt_name => :name, i_row_version => :v, "
        "o_row_version => :r); end;";
    header = {{"year", 2024}, {"name", "Мій план 2024"}, {"v", inserted}, {"r", QString()}};
    QCOMPARE(call(headerUpdate, header), 0);
    const QString updated = header["r"].toString();
    QVERIFY(!updated.isEmpty() && updated != inserted);
    dmMain->ossnMain->Commit();
    QCOMPARE(rows("select study_plan_typical_name || '|' || study_year_id || '|' || "
                  "is_centralized || is_used || '|' || school_id from tavn.study_plan_typical "
                  "where study_plan_typical_id = 'TSPT00000010'"),
             QStringList{"Мій план 2024|2024|01|7"});
    // A save with the version read before the last one, or with none, overwrites nothing.
    for (const QString& version : {inserted, QString()}) {
      header = {{"year", 2025}, {"name", "Чужий план"}, {"v", version}, {"r", QString()}};
      QCOMPARE(call(headerUpdate, header), 20010);
      dmMain->ossnMain->Rollback();
    }
    QCOMPARE(rows("select study_plan_typical_name from tavn.study_plan_typical "
                  "where study_plan_typical_id = 'TSPT00000010'"),
             QStringList{"Мій план 2024"});
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{"begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_UPDATE('TSPT00000010', "
                            "2025, 'Власний план', :v, :r); end;"};
    query.DeclareVariable("v", ora::VarType::String);
    query.DeclareVariable("r", ora::VarType::String);
    query.SetVariable("v", updated);
    try {
      query.Execute();
      QFAIL("a taken name was stored");
    } catch (const ora::EOracleError& error) {
      QVERIFY2(error.message().contains("AK_STUDY_PLAN_TYPE_YR_NAME"), qPrintable(error.message()));
    }
    dmMain->ossnMain->Rollback();
    QVariantMap centralized{{"v", rows("select xmin::text from tavn.study_plan_typical "
                                       "where study_plan_typical_id = 'TSPT00000003'")
                                      .join("")},
                            {"r", QString()}};
    QCOMPARE(call("begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_UPDATE('TSPT00000003', 2025, "
                  "'Інша назва', :v, :r); end;",
                  centralized),
             20480);
    dmMain->ossnMain->Rollback();
    QCOMPARE(call(withVersions("begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_DELETE('TSPT00000010', "
                               "%XMIN(study_plan_typical where study_plan_typical_id = "
                               "'TSPT00000010')%); end;")),
             0);
    dmMain->ossnMain->Commit();
    QCOMPARE(rows("select count(*) from tavn.study_plan_typical").join(""), QString("3"));
  }

  // The plan list's copy of a typical plan: the values come back by position into the
  // variables named as the parameters; a second copy gets another name; a study plan's key
  // is refused as cnstErrCopyingNotTypical.
  void typicalCopyReturnsItsKeyNameAndYear() {
    logOnMain(schoolUsers().admin, kSchoolPassword);
    const QString copy = "begin pck_study_plan_typ_discipline.spt_copy(:Old_ID, :New_ID, "
                         ":New_Name, :New_Year); end;";
    QVariantMap values{{"OLD_ID", "TSPT00000002"}, {"NEW_ID", QString()},
                       {"NEW_NAME", QString()}, {"NEW_YEAR", 0}};
    QCOMPARE(call(copy, values), 0);
    const QString newId = values["NEW_ID"].toString();
    QVERIFY(QRegularExpression("^[0-9A-Z]{12}$").match(newId).hasMatch());
    QCOMPARE(values["NEW_NAME"].toString(), QString("Типовий план МОН (копія)"));
    QCOMPARE(values["NEW_YEAR"].toInt(), 2025);
    values = {{"OLD_ID", "TSPT00000002"}, {"NEW_ID", QString()}, {"NEW_NAME", QString()},
              {"NEW_YEAR", 0}};
    QCOMPARE(call(copy, values), 0);
    QCOMPARE(values["NEW_NAME"].toString(), QString("Типовий план МОН (копія 2)"));
    dmMain->ossnMain->Commit();
    QCOMPARE(typicalRows(newId), QString("9:5=4-4"));
    QCOMPARE(rows("select is_centralized || '|' || school_id from tavn.study_plan_typical "
                  "where study_plan_typical_id = '" + newId + "'"),
             QStringList{"0|7"});
    values = {{"OLD_ID", "TSPL00000001"}, {"NEW_ID", QString()}, {"NEW_NAME", QString()},
              {"NEW_YEAR", 0}};
    QCOMPARE(call(copy, values), 20481);
    dmMain->ossnMain->Rollback();
  }

  // A study plan as its editor saves it: the header, the invariant rows from the typical
  // plan, variative rows added, replaced and removed (a discipline may carry both kinds of
  // hours in one row); the bounds check names the rows outside the typical bounds.
  void studyPlanHoursAndTheBoundsCheck() {
    logOnMain(schoolUsers().teacher, kSchoolPassword);
    QVariantMap values{{"r", QString()}};
    QCOMPARE(call("begin pck_study_plan.study_plan_insert(o_doa__rowid => :r, i_study_plan_id "
                  "=> 'TSPL00000002', i_study_plan_name => 'План 5-Б', i_study_plan_typical_id "
                  "=> 'TSPT00000003', i_study_year_id => 2025, i_parallel_id => 5); end;",
                  values),
             0);
    QVERIFY(values["r"].toLongLong() > 0);
    QVariantMap inv{{"r", QString()}, {"id", "TSPLD0000010"}, {"disc", 9}, {"h1", "6"},
                    {"h2", "4.5"}};
    const QString insertInv =
        "begin pck_study_plan.STUDY_PLAN_DISPL_INS_INV(o_doa__rowid => :r, "
        "i_study_plan_discipline_id => :id, i_study_plan_id => 'TSPL00000002', i_discipline_id "
        "=> :disc, i_hour_half_year1 => :h1, i_hour_half_year2 => :h2); end;";
    QCOMPARE(call(insertInv, inv), 0);
    inv = {{"r", QString()}, {"id", "TSPLD0000011"}, {"disc", 1}, {"h1", "3.5"}, {"h2", "4"}};
    QCOMPARE(call(insertInv, inv), 0);
    const QString upsertVar =
        "begin pck_study_plan.study_plan_displ_upsert_var(i_study_plan_id => 'TSPL00000002', "
        "i_old_discipline_id => :old, i_discipline_id => :disc, i_hour1 => :h1, i_hour2 => "
        ":h2); end;";
    QVariantMap var{{"old", QString()}, {"disc", 33}, {"h1", "1"}, {"h2", "1"}};
    QCOMPARE(call(upsertVar, var), 0);
    var = {{"old", QString()}, {"disc", 9}, {"h1", "1"}, {"h2", "2"}};
    QCOMPARE(call(upsertVar, var), 0);
    var = {{"old", 33}, {"disc", 30}, {"h1", "2"}, {"h2", "2"}};
    QCOMPARE(call(upsertVar, var), 0);

    QVariantMap bounds{{"ERROR_MSG", QString()}, {"STUDY_PLAN_ID", "TSPL00000002"},
                       {"STUDY_PLAN_DISCIPLINE_ID", "TSPLD0000010,TSPLD0000011"}};
    QCOMPARE(call("begin :ERROR_MSG := pck_study_plan.check_bounds(:STUDY_PLAN_ID, "
                  ":STUDY_PLAN_DISCIPLINE_ID); end;",
                  bounds),
             0);
    QCOMPARE(bounds["ERROR_MSG"].toString(),
             QString("Години дисциплін не в межах типового плану:\n\"Математика\": 6 / 4.5 "
                     "(межі 4 - 5)\n"));
    // Only the rows sent are checked.
    bounds["STUDY_PLAN_DISCIPLINE_ID"] = "TSPLD0000011";
    QCOMPARE(call("begin :ERROR_MSG := pck_study_plan.check_bounds(:STUDY_PLAN_ID, "
                  ":STUDY_PLAN_DISCIPLINE_ID); end;",
                  bounds),
             0);
    QCOMPARE(bounds["ERROR_MSG"].toString(), QString());
    // No marks are kept and the timetable is empty: nothing holds a discipline.
    for (const QString routine : {"has_marks", "is_in_schedule"}) {
      QVariantMap held{{"r", QString()}};
      QCOMPARE(call("begin :r := pck_study_plan." + routine + "('TSPL00000002', 30); end;", held),
               0);
      QCOMPARE(held["r"].toString(), QString("0"));
    }

    QCOMPARE(call("begin pck_study_plan.study_plan_displ_upd_inv(i_study_plan_discipline_id => "
                  "'TSPLD0000010', i_hour_half_year1 => 5, i_hour_half_year2 => 5); end;"),
             0);
    QCOMPARE(call("begin pck_study_plan.study_plan_displ_del_var(i_study_plan_id => "
                  "'TSPL00000002', i_discipline_id => 9); end;"),
             0);
    QCOMPARE(call("begin pck_study_plan.study_plan_update(i_study_plan_id => 'TSPL00000002', "
                  "i_study_plan_name => 'План 5-Б класу', i_study_year_id => 2025, "
                  "i_parallel_id => 5); end;"),
             0);
    dmMain->ossnMain->Commit();
    QCOMPARE(rows("select discipline_id || '|' || coalesce(trim_scale(hour_half_year1)::text, "
                  "'-') || '|' || coalesce(trim_scale(hour_half_year2)::text, '-') || '|' || "
                  "coalesce(trim_scale(extra_hour_half_year1)::text, '-') || '|' || "
                  "coalesce(trim_scale(extra_hour_half_year2)::text, '-') from "
                  "tavn.study_plan_discipline where study_plan_id = 'TSPL00000002' order by "
                  "discipline_id"),
             (QStringList{"1|3.5|4|-|-", "9|5|5|-|-", "30|-|-|2|2"}));
    QCOMPARE(rows("select study_plan_name from tavn.study_plan where study_plan_id = "
                  "'TSPL00000002'"),
             QStringList{"План 5-Б класу"});
  }

  // The plan list's copy and deletion of study plans: the copy takes the hours and a name of
  // its own in the year; a plan that classes study by says so before anything is sent.
  void studyPlanCopyAndDeletion() {
    logOnMain(schoolUsers().teacher, kSchoolPassword);
    QVariantMap check{{"STUDY_PLAN_ID", "TSPL00000001"}};
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{"select stext from (select PCK_STUDY_PLAN.IS_CAN_STUDY_PLAN_DELETE("
                            ":STUDY_PLAN_ID) stext from dual) chk where stext is not null"};
    query.DeclareVariable("STUDY_PLAN_ID", ora::VarType::String);
    query.SetVariable("STUDY_PLAN_ID", "TSPL00000001");
    query.Execute();
    QVERIFY(!query.Eof());
    QCOMPARE(query.Field("STEXT").toString(),
             QString("Навчальний план \"План 5-х класів\" призначено класам: 5-А (2025/2026). "
                     "Спочатку призначте їм інший план."));

    QCOMPARE(call("begin pck_study_plan.study_plan_copy(i_study_plan_id => 'TSPL00000001'); "
                  "end;"),
             0);
    QCOMPARE(call("begin pck_study_plan.study_plan_copy(i_study_plan_id => 'TSPL00000001'); "
                  "end;"),
             0);
    dmMain->ossnMain->Commit();
    const QStringList copies =
        rows("select study_plan_id from tavn.study_plan where study_plan_name like '%(копія%' "
             "order by study_plan_name");
    QCOMPARE(copies.size(), 2);
    QCOMPARE(rows("select study_plan_name || '|' || count(spd.*) from tavn.study_plan sp join "
                  "tavn.study_plan_discipline spd using (study_plan_id) where sp.school_id = 7 "
                  "group by study_plan_name order by 1"),
             (QStringList{"План 5-х класів (копія 2)|3", "План 5-х класів (копія)|3",
                          "План 5-х класів|3"}));
    // A copy nobody studies by may go, with its hours.
    query.SetVariable("STUDY_PLAN_ID", copies.first());
    query.Execute();
    QVERIFY(query.Eof());
    QCOMPARE(call(withVersions("begin pck_study_plan.study_plan_delete(i_study_plan_id => '" +
                               copies.first() + "', i_row_version => %XMIN(study_plan where "
                               "study_plan_id = '" + copies.first() + "')%); end;")),
             0);
    dmMain->ossnMain->Commit();
    QCOMPARE(rows("select count(*) from tavn.study_plan_discipline where study_plan_id = '" +
                  copies.first() + "'"),
             QStringList{"0"});
  }

  // The used flag and the discipline links as their windows write them.
  void usedFlagAndDisciplineLinks() {
    logOnMain(schoolUsers().admin, kSchoolPassword);
    QVariantMap values{{"STUDY_PLAN_TYPICAL_ID", "TSPT00000002"}, {"IS_USED", 0},
                       {"OLD_ROW_VERSION", TestDatabase::instance().value(
                                               "select xmin::text from tavn.study_plan_typical "
                                               "where study_plan_typical_id = 'TSPT00000002'")},
                       {"ROW_VERSION", QString()}};
    QCOMPARE(call("begin PCK_STUDY_PLAN_TYP_DISCIPLINE.SPT_SET_IS_USED(:STUDY_PLAN_TYPICAL_ID, "
                  ":IS_USED, :OLD_ROW_VERSION, :ROW_VERSION); end;",
                  values),
             0);
    values = {{"over_discipline_id", 66}, {"sub_discipline_id", 4}, {"is_used", 0},
              {"row_version",
               TestDatabase::instance().value("select xmin::text from "
                                              "tavn.dict_discipline_link where "
                                              "over_discipline_id = 66 and sub_discipline_id = 4")},
              {"new_version", QString()}};
    QCOMPARE(call("begin pck_admin_dict.dict_discipline_link_update(i_over_discipline_id => "
                  ":over_discipline_id, i_sub_discipline_id => :sub_discipline_id, i_is_used => "
                  ":is_used, i_row_version => :row_version, o_row_version => :new_version); end;",
                  values),
             0);
    dmMain->ossnMain->Commit();
    QCOMPARE(rows("select is_used from tavn.study_plan_typical where study_plan_typical_id = "
                  "'TSPT00000002'"),
             QStringList{"0"});
    QCOMPARE(rows("select over_discipline_id || ':' || sub_discipline_id from "
                  "tavn.dict_discipline_link where is_used = 0"),
             QStringList{"66:4"});
  }
};

TAVN_TEST_MAIN(TestStudyPlanServer)
#include "tst_studyplanserver.moc"
