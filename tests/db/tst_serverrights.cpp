// What a program user may reach on the server beyond reading: the routines that run with
// their owner's rights. Every one of them a program user may execute is listed in
// docs/definer-routines.md with the right it checks, and a user without that right is
// refused before the routine reads or locks anything; nothing of the application is open to
// PUBLIC; the routine that grants the program's group roles is closed to program users and
// grants no other role.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <libpq-fe.h>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

namespace {

const char kPassword[] = "rights-test-password";

struct ListedRoutine {
  QString right;
  QString refusal;  // "20111", or "" when the list says nobody is refused
};

// The rows of the list: routine name (schema.name) -> its right and refusal.
QMap<QString, ListedRoutine> listedRoutines(QString* error) {
  QFile file(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/docs/definer-routines.md");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    *error = "docs/definer-routines.md cannot be read";
    return {};
  }
  static const QRegularExpression row(
      R"(^\|\s*`(\w+\.\w+)`\s*\|([^|]*)\|\s*([^|]*?)\s*\|([^|]*)\|\s*$)");
  QMap<QString, ListedRoutine> routines;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    const auto m = row.match(line);
    if (!m.hasMatch()) continue;
    const QString refusal = m.captured(3);
    if (refusal != "—" && !QRegularExpression("^20\\d\\d\\d$").match(refusal).hasMatch()) {
      *error = "a refusal is a number 20nnn or \"—\": " + line;
      return {};
    }
    if (routines.contains(m.captured(1))) {
      *error = "listed twice: " + m.captured(1);
      return {};
    }
    routines.insert(m.captured(1), {m.captured(2).trimmed(), refusal == "—" ? "" : refusal});
  }
  return routines;
}

// A session of a login role over TCP, as the program's.
class UserSession {
 public:
  explicit UserSession(const QString& user)
      : conn_(PQconnectdb(
            TestDatabase::instance().userConninfo(user, kPassword).toUtf8().constData())) {}
  ~UserSession() { PQfinish(conn_); }
  UserSession(const UserSession&) = delete;
  UserSession& operator=(const UserSession&) = delete;

  bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
  QString connectError() const { return QString::fromUtf8(PQerrorMessage(conn_)); }

  // Runs the statement; "" when it ran, else "SQLSTATE message".
  QString run(const QString& sql) {
    PGresult* res = PQexec(conn_, sql.toUtf8().constData());
    QString outcome;
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      outcome = QString("%1 %2").arg(QString::fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE)),
                                     QString::fromUtf8(PQresultErrorField(
                                         res, PG_DIAG_MESSAGE_PRIMARY)));
    PQclear(res);
    return outcome;
  }
  // The statement in a transaction of its own that is rolled back whatever it did.
  QString runAndRollBack(const QString& sql) {
    run("begin");
    const QString outcome = run(sql);
    run("rollback");
    return outcome;
  }

 private:
  PGconn* conn_;
};

// Every routine with "security definer" of the application that tavn_user may execute:
// schema.name -> the call of each such overload with every argument null.
QMultiMap<QString, QString> executableDefinerRoutines() {
  QMultiMap<QString, QString> routines;
  const QStringList rows = TestDatabase::instance().rows(R"(
      select n.nspname || '.' || p.proname,
             case when p.prokind = 'p' then 'call ' else 'select ' end
               || quote_ident(n.nspname) || '.' || quote_ident(p.proname) || '('
               || coalesce((select string_agg(format('null::%s', format_type(a.t, null)), ', '
                                              order by a.o)
                              from unnest(case when p.prokind = 'p'
                                               then coalesce(p.proallargtypes,
                                                             p.proargtypes::oid[])
                                               else p.proargtypes::oid[] end)
                                   with ordinality a(t, o)), '')
               || ')'
        from pg_catalog.pg_proc p
        join pg_catalog.pg_namespace n on n.oid = p.pronamespace
       where (n.nspname in ('tavn', 'tavn_admin') or n.nspname like 'pck\_%')
         and p.prosecdef
         and has_function_privilege('tavn_user', p.oid, 'EXECUTE'))");
  for (const QString& row : rows) {
    const int bar = row.indexOf('|');
    routines.insert(row.left(bar), row.mid(bar + 1));
  }
  return routines;
}

}  // namespace

class TestServerRights : public QObject {
  Q_OBJECT

  QString nobody_;   // a program user without any right
  QString teacher_;  // a program user with the pupils' and the staff's rights, no administration

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    // A school's installation, the school being one of the register.
    QCOMPARE(db.exec("update tavn.setting set setting_value = '2' "
                     " where setting_id = 'ORGANIZATION_KIND'; "
                     "update tavn.setting set setting_value = "
                     "  (select min(school_id)::text from tavn.dict_school) "
                     " where setting_id = 'SCHOOL_ID'"),
             QString());
    nobody_ = db.createUser("rightsnobody", kPassword, {"tavn_user"});
    teacher_ = db.createUser("rightsteacher", kPassword, {"tavn_user"});
    QCOMPARE(db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                             "values ('RIGHTSNOBODY', '%1', 1), ('RIGHTSTEACHR', '%2', 1); "
                             "insert into tavn.um_valid_user_operation "
                             "  (user_usergroup_id, operation_id, is_access) "
                             "select 'RIGHTSTEACHR', o, 1 from unnest(array[2, 3, 4, 6, 7, 8]) o; "
                             "select pck_um_admin_shared.sync_admin_role()")
                         .arg(nobody_, teacher_)),
             QString());
  }

  // The list and the server agree: each routine with its owner's rights that program users
  // may execute is listed, and each listed routine is one of them.
  void everyDefinerRoutineOfProgramUsersIsListed() {
    QString error;
    const auto listed = listedRoutines(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(listed.size() > 100, "docs/definer-routines.md lists too few routines");
    const auto executable = executableDefinerRoutines();
    QStringList unlisted, stale;
    for (const QString& name : executable.uniqueKeys())
      if (!listed.contains(name)) unlisted << name;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
      if (!executable.contains(it.key())) stale << it.key();
    QVERIFY2(unlisted.isEmpty(),
             qPrintable("executable by program users but not in docs/definer-routines.md: " +
                        unlisted.join(", ")));
    QVERIFY2(stale.isEmpty(),
             qPrintable("listed in docs/definer-routines.md but not a routine with its owner's "
                        "rights that program users may execute: " +
                        stale.join(", ")));
  }

  // A program user without rights calls every listed routine that names a refusal, every
  // argument null: each refuses him with its right's error before anything else.
  void aUserWithoutTheRightIsRefused() {
    QString error;
    const auto listed = listedRoutines(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto executable = executableDefinerRoutines();
    UserSession session(nobody_);
    QVERIFY2(session.ok(), qPrintable(session.connectError()));
    QStringList wrong;
    int called = 0;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
      if (it.value().refusal.isEmpty()) continue;
      const QString expected = "U0" + it.value().refusal.right(3);
      for (const QString& call : executable.values(it.key())) {
        const QString outcome = session.runAndRollBack(call);
        ++called;
        if (!outcome.startsWith(expected + ' '))
          wrong << QString("%1: %2").arg(call, outcome.isEmpty() ? "ran" : outcome);
      }
    }
    QVERIFY2(called > 100, "too few routines were called");
    QVERIFY2(wrong.isEmpty(),
             qPrintable("not refused with the listed error:\n" + wrong.join('\n')));
  }

  // Nothing of the application is executable by PUBLIC (PostgreSQL opens every new routine to
  // it), and the server's own maintenance not by program users.
  void nothingIsOpenToPublicOrTheMaintenance() {
    const QStringList open = TestDatabase::instance().rows(R"(
        select p.oid::regprocedure::text
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
         where (n.nspname in ('tavn', 'tavn_admin') or n.nspname like 'pck\_%')
           and (has_function_privilege('public', p.oid, 'EXECUTE')
                or (n.nspname = 'tavn_admin'
                    and has_function_privilege('tavn_user', p.oid, 'EXECUTE')))
         order by 1)");
    QVERIFY2(open.isEmpty(), qPrintable(open.join(", ")));
  }

  // Each routine with its owner's rights runs with a fixed search path and as a role of the
  // application that is no superuser.
  void definerRoutinesRunAsTheApplicationsOwners() {
    const QStringList faulty = TestDatabase::instance().rows(R"(
        select p.oid::regprocedure::text || ' ' || r.rolname
          from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
          join pg_catalog.pg_roles r on r.oid = p.proowner
         where (n.nspname in ('tavn', 'tavn_admin') or n.nspname like 'pck\_%')
           and p.prosecdef
           and (r.rolsuper or r.rolname not in ('tavn_owner', 'tavn_role_admin')
                or not exists (select from unnest(p.proconfig) c
                                where c like 'search\_path=%'))
         order by 1)");
    QVERIFY2(faulty.isEmpty(), qPrintable(faulty.join(", ")));
  }

  // The routines that make group roles follow the rights run as a role that may grant any
  // role but a superuser's: a program user, with or without rights, may call neither, and
  // they grant no role but the program's own group roles.
  void theGroupRolesAreOutOfProgramUsersReach_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("server programs") << "select pck_um_admin_shared.sync_operation_role("
                                        "'pg_execute_server_program')";
    QTest::newRow("every user's group") << "select pck_um_admin_shared.sync_operation_role("
                                           "'tavn_user')";
    QTest::newRow("pupils' group") << "select pck_um_admin_shared.sync_operation_role("
                                      "'um_tavn_pupil')";
    QTest::newRow("all groups") << "select pck_um_admin_shared.sync_admin_role()";
  }
  void theGroupRolesAreOutOfProgramUsersReach() {
    QFETCH(QString, call);
    for (const QString& user : {nobody_, teacher_}) {
      UserSession session(user);
      QVERIFY2(session.ok(), qPrintable(session.connectError()));
      const QString outcome = session.run(call);
      QVERIFY2(outcome.startsWith("42501 permission denied for function"),
               qPrintable(user + ": " + outcome));
    }
  }

  void onlyTheProgramsGroupRolesAreGranted() {
    auto& db = TestDatabase::instance();
    const QString memberships = QString(
        "select string_agg(r.rolname, ',' order by r.rolname) from pg_catalog.pg_auth_members m "
        "join pg_catalog.pg_roles r on r.oid = m.roleid "
        "where m.member = '%1'::regrole").arg(teacher_);
    const QString before = db.value(memberships);
    QVERIFY2(before.contains("um_tavn_pupil") && !before.contains("um_tavn_admin"),
             qPrintable(before));
    for (const QString& role : {"pg_execute_server_program", "tavn_user", "tavn_owner", "admin"}) {
      const QString err =
          db.exec(QString("select pck_um_admin_shared.sync_operation_role('%1')").arg(role));
      QVERIFY2(err.contains("ORA-20194") || err.contains("U0194") ||
                   err.contains("не є групою прав програми"),
               qPrintable(role + ": " + err));
    }
    QCOMPARE(db.value(memberships), before);
    // Every user stays in tavn_user.
    QCOMPARE(db.value(QString("select pg_has_role('%1', 'tavn_user', 'MEMBER')").arg(nobody_)),
             QString("t"));
  }
};

TAVN_TEST_MAIN(TestServerRights)
#include "tst_serverrights.moc"
