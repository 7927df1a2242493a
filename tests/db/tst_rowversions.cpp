// A save never overwrites what another user saved since the window read the row
// (docs/concurrent-edits.md). The catalogue says which routines program users may execute and
// which of them write a table (their bodies, and the routines they call); each one either is a
// case of the table of guarded routines (RowVersionCases.h) or is named among the routines that
// take no version in the docs, with the reason. Each case is called as the window calls it,
// after a second session changed the row the window read: the call must be refused with
// ORA-20010, and the same call with the row's current version must pass.
#include <memory>

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <libpq-fe.h>

#include "RowVersionCases.h"
#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;
using tavn::test::rowversions::Guard;

namespace {

const char kPassword[] = "row-versions-test-password";
const char kDocs[] = "docs/concurrent-edits.md";
const char kTable[] = "tests/db/RowVersionCases.h";

QString readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                          : QString();
}

QString literal(const QString& text) {
  return "'" + QString(text).replace('\'', "''") + "'";
}

// The routines the docs name as taking no version (routine -> the reason), from the tables of
// the section "Routines that take no version".
QMap<QString, QString> exemptions(const QString& docs, QStringList* twice) {
  QMap<QString, QString> named;
  const qsizetype from = docs.indexOf("## Routines that take no version");
  if (from < 0) return named;
  qsizetype to = docs.indexOf("\n## ", from + 1);
  if (to < 0) to = docs.size();
  static const QRegularExpression row(R"(^\|\s*`(pck_\w+\.\w+(?:\([^`]*\))?)`\s*\|\s*(.*?)\s*\|\s*$)",
                                      QRegularExpression::MultilineOption);
  for (auto found = row.globalMatch(docs.mid(from, to - from)); found.hasNext();) {
    const auto m = found.next();
    const QString routine = m.captured(1).toLower();
    if (named.contains(routine)) *twice << routine;
    named.insert(routine, m.captured(2));
  }
  return named;
}

// Every routine of the application that program users may execute and that writes a table:
// its body holds an insert, update, delete, merge or truncate of a table of the database (or
// one whose statement it builds), itself or in a routine it calls, at any depth. A write into
// a temporary table of the session is none. The routine is named "schema.name", or by its
// argument types where program users may execute several of that name.
// Columns: the name, what it writes, whether every write is a plain insert, whether it takes
// a version (i_row_version, i_row_versions, i_item_row_version).
const char kWritersSql[] = R"(
with recursive own as (
  select p.oid, n.nspname, p.proname, p.proargnames,
         lower(regexp_replace(regexp_replace(p.prosrc, '--[^\n]*', '', 'g'),
                              '/\*.*?\*/', '', 'g')) body
    from pg_catalog.pg_proc p
    join pg_catalog.pg_namespace n on n.oid = p.pronamespace
   where (n.nspname like 'pck\_%' or n.nspname in ('tavn', 'tavn_admin'))
     and p.prokind in ('f', 'p')
     and not exists (select from pg_catalog.pg_depend d
                      where d.classid = 'pg_catalog.pg_proc'::regclass and d.objid = p.oid
                        and d.deptype = 'e')
),
statement as (
  select o.oid, m[1] verb, m[2] target
    from own o,
         regexp_matches(o.body, '\m(insert\s+into|delete\s+from|merge\s+into|'
                                'truncate(?:\s+table)?)\s+(?:only\s+)?(\S+)', 'g') m
  union all
  select o.oid, 'update', m[1]
    from own o,
         regexp_matches(o.body, '\mupdate\s+(?:only\s+)?(\S+)'
                                '(?:\s+(?:as\s+)?[a-z_][a-z0-9_]*)?\s+set\M', 'g') m
),
write as (
  select s.oid, regexp_replace(s.verb, '\s.*', '') verb,
         case when s.target ~ '^[a-z_][a-z0-9_$]*(\.[a-z_][a-z0-9_$]*)?$' then s.target
              else '(built)' end tbl
    from statement s
),
table_write as (
  select w.* from write w
   where w.tbl = '(built)'
      or exists (select from pg_catalog.pg_class c
                   join pg_catalog.pg_namespace cn on cn.oid = c.relnamespace
                  where c.relpersistence = 'p' and c.relkind in ('r', 'p', 'v', 'f')
                    and (cn.nspname || '.' || c.relname = w.tbl
                         or (c.relname = w.tbl and cn.nspname in ('tavn', 'public'))))
),
call as (
  select o.oid caller, b.oid callee
    from own o,
         regexp_matches(o.body, '\m([a-z_][a-z0-9_]*)\.([a-z_][a-z0-9_]*)\s*\(', 'g') m,
         own b
   where b.nspname = m[1] and b.proname = m[2] and b.oid <> o.oid
  union
  select o.oid, b.oid
    from own o, regexp_matches(o.body, '(?:^|[^.a-z0-9_])([a-z_][a-z0-9_]*)\s*\(', 'g') m,
         own b
   where b.nspname = 'tavn' and b.proname = m[1] and b.oid <> o.oid
),
exec as (
  select o.* from own o where has_function_privilege('tavn_user', o.oid, 'EXECUTE')
),
reach as (
  select e.oid root, e.oid from exec e
  union
  select r.root, c.callee from reach r join call c on c.caller = r.oid
)
select case when (select count(*) from exec x where x.nspname = e.nspname
                                               and x.proname = e.proname) = 1
            then e.nspname || '.' || e.proname else e.oid::regprocedure::text end,
       string_agg(distinct w.verb || ' ' || w.tbl, ', '),
       bool_and(w.verb = 'insert' and o.body !~ '\mdo\s+update\M'),
       coalesce(e.proargnames && array['i_row_version', 'i_row_versions',
                                       'i_item_row_version']::text[], false)
  from exec e
  join reach r on r.root = e.oid
  join table_write w on w.oid = r.oid
  join own o on o.oid = w.oid
 %1
 group by e.oid, e.nspname, e.proname, e.proargnames
 order by 1)";

struct Writer {
  QString writes;
  bool insertsOnly = false;
  bool takesVersion = false;
};

QMap<QString, Writer> writers(const QString& where = QString()) {
  QMap<QString, Writer> found;
  for (const QString& row : TestDatabase::instance().rows(QString(kWritersSql).arg(where))) {
    const QStringList f = row.split('|');
    found.insert(f.value(0), {f.value(1), f.value(2) == "t", f.value(3) == "t"});
  }
  return found;
}

// Executable routines that take a version without writing a table themselves (a save's first
// call that only locks and checks the record).
QStringList lockers(const QString& where = QString()) {
  return TestDatabase::instance().rows(QString(R"(
      select case when (select count(*) from pg_catalog.pg_proc x
                         where x.pronamespace = p.pronamespace and x.proname = p.proname
                           and has_function_privilege('tavn_user', x.oid, 'EXECUTE')) = 1
                  then n.nspname || '.' || p.proname else p.oid::regprocedure::text end
        from pg_catalog.pg_proc p
        join pg_catalog.pg_namespace n on n.oid = p.pronamespace
       where n.nspname like 'pck\_%%' and has_function_privilege('tavn_user', p.oid, 'EXECUTE')
         and p.proargnames && array['i_row_version', 'i_row_versions',
                                    'i_item_row_version']::text[] %1
       order by 1)").arg(where));
}

// What the two lists miss or name wrongly, each fault saying which routine and what to do.
QStringList coverageFaults(const QMap<QString, Writer>& found, const QStringList& locking,
                           const QSet<QString>& guarded, const QMap<QString, QString>& exempt) {
  QStringList faults;
  for (auto it = found.cbegin(); it != found.cend(); ++it) {
    const QString& name = it.key();
    if (guarded.contains(name) || exempt.contains(name)) continue;
    faults << QString("%1 writes (%2) and program users may execute it, but it is neither a "
                      "case of %3 nor named in %4. %5")
                  .arg(name, it.value().writes, kTable, kDocs,
                       it.value().takesVersion
                           ? "It takes a version: add its case (the row, the arguments)."
                           : "Give it i_row_version, checked by pck_row_version.lock_row "
                             "before it writes, and a case; or name it in the docs with "
                             "the reason it takes none.");
  }
  for (const QString& name : locking)
    if (!found.contains(name) && !guarded.contains(name))
      faults << QString("%1 takes a version: add its case to %2.").arg(name, kTable);
  for (const QString& name : guarded)
    if (!found.contains(name) && !locking.contains(name))
      faults << QString("%1 is a case of %2 but no routine that program users may execute "
                        "and that writes or takes a version")
                    .arg(name, kTable);
  for (auto it = exempt.cbegin(); it != exempt.cend(); ++it) {
    const QString& name = it.key();
    if (it.value().isEmpty()) faults << name + " is named in the docs without a reason";
    if (guarded.contains(name))
      faults << QString("%1 is both a case of %2 and named in %3").arg(name, kTable, kDocs);
    else if (!found.contains(name))
      faults << QString("%1 is named in %2 but is no routine that program users may execute "
                        "and that writes")
                    .arg(name, kDocs);
    else if (found.value(name).takesVersion)
      faults << QString("%1 is named in %2 but takes a version: make it a case of %3")
                    .arg(name, kDocs, kTable);
    else if (it.value().startsWith("an insert") && !found.value(name).insertsOnly)
      faults << QString("%1 is named in %2 as an insert but writes more: %3")
                    .arg(name, kDocs, found.value(name).writes);
  }
  return faults;
}

// A session of a program user over TCP, as the program's.
class UserSession {
 public:
  explicit UserSession(const QString& user)
      : conn_(PQconnectdb(
            TestDatabase::instance().userConninfo(user, kPassword).toUtf8().constData())) {
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  }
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
      outcome = QString("%1 %2").arg(
          QString::fromUtf8(PQresultErrorField(res, PG_DIAG_SQLSTATE)),
          QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)));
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

// The rule applied to one guarded routine. Returns what is wrong, "" when the routine keeps it.
class GuardCheck {
 public:
  GuardCheck(const Guard& guard, UserSession& window) : guard_(guard), window_(window) {}

  QString check() {
    QString error;
    const QString routine = guard_.routine;
    const QString row = guard_.row;
    const qsizetype where = row.indexOf(" where ");
    if (where < 0) return "its row is not \"table where condition\": " + row;
    table_ = row.left(where).trimmed();
    condition_ = row.mid(where + 7).trimmed();
    if (!resolve(routine, &error)) return error;
    auto& db = TestDatabase::instance();
    if (guard_.kind != 2) db.exec(kind(guard_.kind));
    const QString fault = guard_.insertedBy.isEmpty() ? changed(row) : inserted(row);
    if (guard_.kind != 2) db.exec(kind(2));
    return fault;
  }

 private:
  static QString kind(int kind) {
    return QString("update tavn.setting set setting_value = '%1' "
                   "where setting_id = 'ORGANIZATION_KIND'").arg(kind);
  }

  QString run(const QString& sql) {
    return window_.runAndRollBack(guard_.session.isEmpty() ? sql : guard_.session + "; " + sql);
  }

  // The row was there when the window read it and another session changed it since.
  QString changed(const QString& row) {
    auto& db = TestDatabase::instance();
    QString error;
    const QString read = version();
    if (read.isEmpty()) return "the fixture has no row " + row;
    const QString stale = call(read, &error);
    if (!error.isEmpty()) return error;
    // The second session changes the row (a value written as it was: the row's version is
    // new all the same) and commits.
    const QString column = db.value(QString("select quote_ident(a.attname) "
                                            "from pg_catalog.pg_attribute a "
                                            "where a.attrelid = %1::regclass and a.attnum > 0 "
                                            "and not a.attisdropped and a.attidentity = '' "
                                            "and a.attgenerated = '' order by a.attnum limit 1")
                                        .arg(literal(table_)));
    const QString changed = db.exec(QString("update %1 t set %2 = t.%2 where %3")
                                        .arg(table_, column, condition_));
    if (!changed.isEmpty()) return "the second session could not change the row: " + changed;
    const QString now = version();
    if (now == read) return "the second session's change left the version as it was";

    const QString refused = run(stale);
    if (refused.isEmpty())
      return "saved over the second session's change with the version read before it: " + stale;
    if (!refused.startsWith("U0010 "))
      return "refused the stale version with another error than ORA-20010 (" + refused +
             "): " + stale;
    if (!guard_.nullMeansNoRow) {
      const QString blind = run(call(QString(), &error));
      if (blind.isEmpty()) return "saved with no version at all (null) over an existing row";
    }
    const QString current = call(now, &error);
    const QString passed = run(current);
    if (!passed.isEmpty())
      return "refused the row's current version too (" + passed + "): " + current +
             " — give the case the arguments the routine needs";
    return QString();
  }

  // The window read no row (it sends no version) and another session added it since.
  QString inserted(const QString& row) {
    auto& db = TestDatabase::instance();
    QString error;
    if (!version().isEmpty()) return "the fixture has the row the case adds: " + row;
    const QString add = call(QString(), &error);
    if (!error.isEmpty()) return error;
    const QString passed = run(add);
    if (!passed.isEmpty())
      return "refused to add the missing row (" + passed + "): " + add +
             " — give the case the arguments the routine needs";
    const QString added = db.exec(guard_.insertedBy);
    if (!added.isEmpty()) return "the second session could not add the row: " + added;
    const QString refused = run(add);
    db.exec(QString("delete from %1 where %2").arg(table_, condition_));
    if (refused.isEmpty()) return "added the row over the one the second session added: " + add;
    if (!refused.startsWith("U0010 "))
      return "refused the row added meanwhile with another error than ORA-20010 (" + refused +
             "): " + add;
    return QString();
  }

  // The routine's parameters from the catalogue.
  bool resolve(const QString& routine, QString* error) {
    auto& db = TestDatabase::instance();
    const QString byName =
        routine.contains('(')
            ? QString("p.oid = to_regprocedure(%1)").arg(literal(routine))
            : QString("n.nspname || '.' || p.proname = %1").arg(literal(routine));
    const QStringList found = db.rows(QString(R"(
        select p.oid, p.prokind from pg_catalog.pg_proc p
          join pg_catalog.pg_namespace n on n.oid = p.pronamespace
         where %1 and has_function_privilege('tavn_user', p.oid, 'EXECUTE'))").arg(byName));
    if (found.size() != 1) {
      *error = found.isEmpty() ? "no routine of that name that program users may execute"
                               : "program users may execute several routines of that name: "
                                 "name the one meant with its argument types";
      return false;
    }
    const QStringList f = found.first().split('|');
    procedure_ = f.value(1) == "p";
    name_ = db.value("select " + f.value(0) + "::regproc::text");
    params_ = db.rows(QString(R"(
        select a.name, a.mode, format_type(a.type, null)
          from pg_catalog.pg_proc p,
               unnest(p.proargnames,
                      coalesce(p.proargmodes, array_fill('i'::"char", array[p.pronargs])),
                      coalesce(p.proallargtypes, p.proargtypes::oid[]))
                 with ordinality a(name, mode, type, n)
         where p.oid = %1 order by a.n)").arg(f.value(0)));
    // What the window read: the row's values by column name.
    for (const QString& pair : db.rows(QString(
             "select j.key, j.value is null, coalesce(j.value, '') from "
             "(select to_jsonb(t) r from %1 t where %2 limit 1) x, jsonb_each_text(x.r) j")
                                           .arg(table_, condition_))) {
      const QStringList kv = pair.split('|');
      values_.insert(kv.value(0), kv.value(1) == "t" ? QVariant() : kv.mid(2).join('|'));
    }
    static const QRegularExpression arg(R"(,\s*(?=[io]_\w+\s*=>))");
    for (const QString& given : guard_.args.split(arg, Qt::SkipEmptyParts)) {
      const qsizetype arrow = given.indexOf("=>");
      if (arrow < 0) {
        *error = "an argument of the case is not \"name => value\": " + given;
        return false;
      }
      // A value in braces is a query the test runs first (a call takes no subquery).
      QString value = given.mid(arrow + 2).trimmed();
      static const QRegularExpression query(R"(\{([^{}]*)\})");
      for (auto m = query.match(value); m.hasMatch(); m = query.match(value)) {
        const QString found = db.value(m.captured(1));
        value.replace(m.capturedStart(), m.capturedLength(),
                      found.isEmpty() ? QString("null") : literal(found));
      }
      args_.insert(given.left(arrow).trimmed(), value);
    }
    return true;
  }

  QString version() const {
    const QString query =
        !guard_.version.isEmpty()
            ? guard_.version
            : QString("select string_agg(t.xmin::text, ',') from %1 t where %2")
                  .arg(table_, condition_);
    return TestDatabase::instance().value(query);
  }

  // The call as the window makes it: each argument the case gives, the version read for
  // i_row_version, the read row's value for a parameter named after its column, else null.
  QString call(const QString& version, QString* error) const {
    QStringList args;
    QSet<QString> used;
    const QString versionLiteral = version.isNull() ? "null" : literal(version);
    for (const QString& param : params_) {
      const QStringList p = param.split('|');
      const QString name = p.value(0), mode = p.value(1), type = p.value(2);
      if (mode == "o" && !procedure_) continue;
      QString value;
      if (args_.contains(name)) {
        value = args_.value(name);
        value.replace("%V%", version.isNull() ? QString("null") : literal(version));
        used.insert(name);
      } else if (mode == "o") {
        value = "null";
      } else if (name == "i_row_version") {
        value = versionLiteral + "::" + type;
      } else {
        const QVariant read = values_.value(name.mid(2));
        value = read.isNull() ? "null::" + type : literal(read.toString()) + "::" + type;
      }
      args << name + " => " + value;
    }
    for (auto it = args_.cbegin(); it != args_.cend(); ++it)
      if (!used.contains(it.key())) *error = "the routine has no parameter " + it.key();
    return QString("%1 %2(%3)").arg(procedure_ ? "call" : "select", name_, args.join(", "));
  }

  const Guard& guard_;
  UserSession& window_;
  QString table_, condition_, name_;
  bool procedure_ = false;
  QStringList params_;
  QMap<QString, QVariant> values_;
  QMap<QString, QString> args_;
};

}  // namespace

class TestRowVersions : public QObject {
  Q_OBJECT

  QString user_;  // a program user with every right
  std::unique_ptr<UserSession> window_;  // his session: the window's

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    // A school's installation (the register's first school), its user with every right, and
    // the rows the cases read.
    QCOMPARE(db.exec("update tavn.setting set setting_value = '2' "
                     " where setting_id = 'ORGANIZATION_KIND'; "
                     "update tavn.setting set setting_value = "
                     "  (select min(school_id)::text from tavn.dict_school) "
                     " where setting_id = 'SCHOOL_ID'"),
             QString());
    user_ = db.createUser("rowversions", kPassword, {"tavn_user"});
    QCOMPARE(db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                             "values ('RVWINDOWUSER', '%1', 1); "
                             "insert into tavn.um_valid_user_operation "
                             "  (user_usergroup_id, operation_id, is_access) "
                             "select 'RVWINDOWUSER', operation_id, 1 from tavn.um_operation; "
                             "select pck_um_admin_shared.sync_admin_role()")
                         .arg(user_)),
             QString());
    QCOMPARE(db.exec(tavn::test::rowversions::fixture()), QString());
    window_ = std::make_unique<UserSession>(user_);
    QVERIFY2(window_->ok(), qPrintable(window_->connectError()));
  }

  void cleanupTestCase() { window_.reset(); }

  // Every writing routine that program users may execute is a case of the table or named in
  // the docs with its reason, and neither list names what is not such a routine.
  void everyWriterIsGuardedOrExempt() {
    const QString docs = readFile(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/" + kDocs);
    QStringList twice;
    const QMap<QString, QString> exempt = exemptions(docs, &twice);
    QVERIFY2(exempt.size() > 10, "the list of routines that take no version was not found");
    QVERIFY2(twice.isEmpty(), qPrintable(QString(kDocs) + " names twice: " + twice.join(", ")));
    const QMap<QString, Writer> found = writers();
    QVERIFY2(found.size() > 100, "the routines that write were not found");
    const QStringList locking = lockers();
    QSet<QString> guarded;
    for (const Guard& guard : tavn::test::rowversions::guards()) {
      const QString& name = guard.routine;
      if (guarded.contains(name)) twice << name;
      guarded.insert(name);
    }
    QVERIFY2(twice.isEmpty(), qPrintable(QString(kTable) + " names twice: " + twice.join(", ")));

    const QStringList faults = coverageFaults(found, locking, guarded, exempt);
    // One line each (a failure's own message is cut short).
    for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString("%1 routines break the rule, each named above").arg(faults.size())));
  }

  // Each case, called as the window calls it after a second session changed its row.
  void aStaleSaveIsRefused_data() {
    QTest::addColumn<int>("index");
    const auto& guards = tavn::test::rowversions::guards();
    for (int i = 0; i < int(guards.size()); ++i) QTest::newRow(qPrintable(guards[i].routine)) << i;
  }
  void aStaleSaveIsRefused() {
    QFETCH(int, index);
    const Guard& guard = tavn::test::rowversions::guards()[index];
    const QString fault = GuardCheck(guard, *window_).check();
    QVERIFY2(fault.isEmpty(), qPrintable(QString("%1 (%2): %3").arg(guard.routine, kTable, fault)));
  }

  // The rule on routines made for it: a copy of a guarded routine that ignores its version,
  // and a writer missing from both lists, are found; routines that only read, only lock or
  // write only a temporary table are no writers; a write through a called routine or a
  // statement built at run time is one; an overload without the version beside one with it
  // is named apart.
  void theRuleFindsWhatItMust() {
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec(R"(
        create table tavn.zz_probe_thing (thing_id varchar(12) primary key, name varchar(40));
        insert into tavn.zz_probe_thing values ('RVPROBE00001', 'Перша');
        create schema pck_zz_probe;
        create procedure pck_zz_probe.thing_update(i_thing_id varchar, i_name varchar,
                                                   i_row_version varchar)
          language plpgsql security definer as $$ begin
            perform pck_row_version.lock_row('tavn.zz_probe_thing', 'thing_id', i_thing_id,
                                             i_row_version);
            update tavn.zz_probe_thing set name = i_name where thing_id = i_thing_id;
          end; $$;
        create procedure pck_zz_probe.thing_update(i_thing_id varchar, i_name varchar)
          language plpgsql security definer as $$ begin
            update tavn.zz_probe_thing set name = i_name where thing_id = i_thing_id;
          end; $$;
        create procedure pck_zz_probe.thing_save(i_thing_id varchar, i_name varchar,
                                                 i_row_version varchar)
          language plpgsql security definer as $$ begin
            update zz_probe_thing set name = i_name where thing_id = i_thing_id;
          end; $$;
        create procedure pck_zz_probe.thing_rename(i_thing_id varchar)
          language plpgsql security definer as $$ begin
            call pck_zz_probe.thing_update(i_thing_id, 'Друга');
          end; $$;
        create function pck_zz_probe.thing_clear(i_table varchar) returns void
          language plpgsql security definer as $$ begin
            execute format('delete from %I', i_table);
          end; $$;
        create function pck_zz_probe.is_can_delete(i_thing_id varchar) returns varchar
          language sql stable as $$ select null::varchar $$;
        create procedure pck_zz_probe.thing_lock(i_thing_id varchar)
          language plpgsql security definer as $$ begin
            perform from tavn.zz_probe_thing where thing_id = i_thing_id for update;
          end; $$;
        create procedure pck_zz_probe.scratch_fill()
          language plpgsql security definer as $$ begin
            create temp table if not exists zz_scratch (x int) on commit drop;
            insert into zz_scratch values (1);
            update zz_scratch set x = 2;
          end; $$;
        create procedure pck_zz_probe.thing_unshared(i_thing_id varchar)
          language plpgsql security definer as $$ begin
            delete from tavn.zz_probe_thing where thing_id = i_thing_id;
          end; $$;
        grant usage on schema pck_zz_probe to tavn_user;
        revoke execute on all routines in schema pck_zz_probe from public;
        grant execute on all routines in schema pck_zz_probe to tavn_user;
        revoke execute on routine pck_zz_probe.thing_unshared from tavn_user;)"),
             QString());
    const QString probe = "where e.nspname = 'pck_zz_probe'";
    const QMap<QString, Writer> found = writers(probe);
    const QStringList locking = lockers("and n.nspname = 'pck_zz_probe'");
    UserSession& window = *window_;
    const Guard ignoring{"pck_zz_probe.thing_save",
                         "tavn.zz_probe_thing where thing_id = 'RVPROBE00001'"};
    const Guard keeping{"pck_zz_probe.thing_update(character varying,character varying,"
                        "character varying)",
                        "tavn.zz_probe_thing where thing_id = 'RVPROBE00001'"};
    const QString ignored = GuardCheck(ignoring, window).check();
    const QString kept = GuardCheck(keeping, window).check();
    db.exec("drop schema pck_zz_probe cascade; drop table tavn.zz_probe_thing");

    QCOMPARE(found.keys(),
             (QStringList{"pck_zz_probe.thing_clear",
                          "pck_zz_probe.thing_rename",
                          "pck_zz_probe.thing_save",
                          "pck_zz_probe.thing_update(character varying,character varying)",
                          "pck_zz_probe.thing_update(character varying,character varying,"
                          "character varying)"}));
    QCOMPARE(found.value("pck_zz_probe.thing_clear").writes, QString("delete (built)"));
    QCOMPARE(found.value("pck_zz_probe.thing_rename").writes,
             QString("update tavn.zz_probe_thing"));
    QVERIFY2(locking.size() == 2, qPrintable(locking.join(", ")));
    // The copy that ignores its version is caught by its call, the one that keeps it passes.
    QVERIFY2(ignored.startsWith("saved over the second session's change"), qPrintable(ignored));
    QVERIFY2(kept.isEmpty(), qPrintable(kept));
    // With only the guarded overload in the table and one exemption, every other writer is a
    // fault naming it, and so are list rows that name no writer.
    const QSet<QString> guarded{keeping.routine, "pck_zz_probe.thing_save"};
    const QMap<QString, QString> exempt{{"pck_zz_probe.thing_clear", "a clean-up"},
                                        {"pck_zz_probe.is_can_delete", "reads"}};
    const QStringList faults = coverageFaults(found, locking, guarded, exempt);
    QVERIFY2(faults.size() == 3, qPrintable(faults.join('\n')));
    QVERIFY2(faults[0].startsWith("pck_zz_probe.thing_rename writes (update "
                                  "tavn.zz_probe_thing) and program users may execute it, but "
                                  "it is neither a case of"),
             qPrintable(faults[0]));
    QVERIFY2(faults[1].startsWith("pck_zz_probe.thing_update(character varying,character "
                                  "varying) writes"),
             qPrintable(faults[1]));
    QVERIFY2(faults[2].startsWith("pck_zz_probe.is_can_delete is named in"),
             qPrintable(faults[2]));
  }
};

TAVN_TEST_MAIN(TestRowVersions)
#include "tst_rowversions.moc"
