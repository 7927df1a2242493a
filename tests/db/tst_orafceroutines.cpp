// The orafce routines a program user can reach: every one of them, with hostile arguments,
// must leave the server standing. Run on a cluster of this test alone, since a routine that
// fails this brings down every session of its server.
#include <QtTest>

#include <libpq-fe.h>

#include "PrivateCluster.h"
#include "TestMain.h"

using tavn::test::PrivateCluster;

namespace {

// Literals of a type that orafce's routines have been seen to mishandle: the ends of the
// ranges, special values, empty and long texts. The first is NULL, the second a plain value
// that the other arguments take while one argument runs through its list.
QStringList hostileValues(const QString& type) {
  static const QStringList texts{
      "NULL", "'abc'", "''", "'Ґанна'", "repeat(':', 1032)", "repeat('x', 65536)",
      "'%s%n%p'", "E'\\\\'", "'YYYY'", "'DDD'", "'-1'", "'2147483648'"};
  static const QStringList timestamps{"NULL",          "'2024-02-29 12:30:00'",
                                      "'infinity'",    "'-infinity'",
                                      "'4713-01-01 00:00:00 BC'", "'294276-12-31 23:59:59'"};
  if (type == "integer")
    return {"NULL", "1", "0", "-1", "2147483647", "-2147483648"};
  if (type == "smallint") return {"NULL", "1", "0", "-1", "32767", "-32768"};
  if (type == "bigint")
    return {"NULL", "1", "0", "-1", "9223372036854775807", "-9223372036854775808"};
  if (type == "numeric")
    return {"NULL",       "1",    "0",         "-1",        "'NaN'",     "'Infinity'",
            "'-Infinity'", "1e300", "-1e300", "2147483648", "0.000001"};
  if (type == "double precision" || type == "real")
    return {"NULL", "1", "0", "-1", "'NaN'", "'Infinity'", "'-Infinity'", "1e38", "-1e38"};
  if (type == "boolean") return {"NULL", "true", "false"};
  if (type == "date")
    return {"NULL", "'2024-02-29'", "'infinity'", "'-infinity'", "'4713-01-01 BC'",
            "'5874897-12-31'"};
  if (type.startsWith("timestamp") || type == "oracle.date") return timestamps;
  if (type == "time without time zone") return {"NULL", "'12:00'", "'00:00'", "'24:00'"};
  if (type == "interval")
    return {"NULL", "'1 day'", "'178000000 years'", "'-178000000 years'"};
  if (type == "text" || type.startsWith("character") || type == "oracle.varchar2" ||
      type == "oracle.nvarchar2" || type == "name")
    return texts;
  return {"NULL"};
}

bool isPolymorphic(const QString& type) {
  return type == "anyelement" || type == "\"any\"" || type == "anynonarray" ||
         type == "anycompatible" || type == "anycompatiblenonarray";
}

bool isPolymorphicArray(const QString& type) {
  return type == "anyarray" || type == "anycompatiblearray";
}

struct Routine {
  QString schema, name, kind;
  bool returnsSet = false;
  QStringList argTypes;
};

// Every call text of one routine: all arguments NULL; the k-th hostile value of each
// argument together; each argument through its list while the others hold a plain value.
// Polymorphic arguments take each of a few concrete types in turn.
QStringList callsOf(const Routine& r) {
  QStringList calls;
  const QString head = (r.kind == "p" ? "call " : "select ") + r.schema + '.' + r.name;
  const auto render = [&](const QStringList& args, const QStringList& types) {
    QStringList cast;
    for (int i = 0; i < args.size(); ++i) cast << args[i] + "::" + types[i];
    QString call = head + '(' + cast.join(", ") + ')';
    if (r.kind == "w") call += " over ()";
    if (r.returnsSet) call = "select count(*) from " + call.mid(7);
    if (!calls.contains(call)) calls << call;
  };
  const bool polymorphic =
      std::any_of(r.argTypes.begin(), r.argTypes.end(),
                  [](const QString& t) { return isPolymorphic(t) || isPolymorphicArray(t); });
  const QStringList concrete = polymorphic ? QStringList{"integer", "text", "date", "numeric"}
                                           : QStringList{QString()};
  for (const QString& poly : concrete) {
    QStringList types;
    for (const QString& t : r.argTypes) {
      if (isPolymorphic(t))
        types << poly;
      else if (isPolymorphicArray(t))
        types << poly + "[]";
      else
        types << t;
    }
    QList<QStringList> lists;
    int longest = 1;
    for (const QString& t : types) {
      lists << (t.endsWith("[]") ? QStringList{"NULL", "'{}'", "ARRAY[NULL]"}
                                 : hostileValues(t));
      longest = qMax(longest, int(lists.last().size()));
    }
    QStringList nulls;
    for (int i = 0; i < types.size(); ++i) nulls << "NULL";
    render(nulls, types);
    for (int k = 0; k < longest; ++k) {
      QStringList args;
      for (const QStringList& list : lists) args << list[k % list.size()];
      render(args, types);
    }
    for (int i = 0; i < types.size(); ++i) {
      for (const QString& value : lists[i]) {
        QStringList args;
        for (const QStringList& list : lists) args << list.value(1, list[0]);
        args[i] = value;
        render(args, types);
      }
    }
  }
  return calls;
}

// The routines of orafce that the connected role may execute.
const char* kReachable =
    "select n.nspname, p.proname, p.prokind::text, p.proretset,"
    "       coalesce((select string_agg(pg_catalog.format_type(t, null), '|' order by o)"
    "                   from unnest(p.proargtypes) with ordinality u(t, o)), '')"
    "  from pg_catalog.pg_proc p"
    "  join pg_catalog.pg_namespace n on n.oid = p.pronamespace"
    "  join pg_catalog.pg_depend d on d.classid = 'pg_catalog.pg_proc'::pg_catalog.regclass"
    "                              and d.objid = p.oid and d.deptype = 'e'"
    "  join pg_catalog.pg_extension e on e.oid = d.refobjid and e.extname = 'orafce'"
    " where pg_catalog.has_function_privilege(p.oid, 'execute')"
    " order by 1, 2, 5";

class Connection {
 public:
  Connection(const PrivateCluster& cluster, const QString& user) {
    const QByteArray conninfo =
        QStringLiteral("host=%1 port=%2 dbname=tavn user=%3 "
                       "options='-c statement_timeout=3000 -c client_min_messages=error'")
            .arg(cluster.socketFolder())
            .arg(cluster.port())
            .arg(user)
            .toUtf8();
    conn_ = PQconnectdb(conninfo.constData());
  }
  ~Connection() { PQfinish(conn_); }
  bool alive() const { return PQstatus(conn_) == CONNECTION_OK; }
  QString error() const { return QString::fromUtf8(PQerrorMessage(conn_)); }

  QList<Routine> reachable() {
    QList<Routine> routines;
    PGresult* r = PQexec(conn_, kReachable);
    for (int i = 0; i < PQntuples(r); ++i) {
      Routine routine;
      routine.schema = QString::fromUtf8(PQgetvalue(r, i, 0));
      routine.name = QString::fromUtf8(PQgetvalue(r, i, 1));
      routine.kind = QString::fromUtf8(PQgetvalue(r, i, 2));
      routine.returnsSet = PQgetvalue(r, i, 3)[0] == 't';
      const QString types = QString::fromUtf8(PQgetvalue(r, i, 4));
      if (!types.isEmpty()) routine.argTypes = types.split('|');
      routines << routine;
    }
    PQclear(r);
    return routines;
  }

  // Runs a call; its own failure does not matter, only whether the server is still there.
  // A routine that is open to the user but calls one that is not fails with "permission
  // denied": `denied` gets the call then.
  bool survives(const QString& sql, QStringList* denied = nullptr) {
    PGresult* r = PQexec(conn_, sql.toUtf8().constData());
    if (denied && QString::fromUtf8(PQresultErrorMessage(r)).contains("permission denied"))
      *denied << sql + ": " + QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return PQstatus(conn_) == CONNECTION_OK;
  }

 private:
  PGconn* conn_ = nullptr;
};

} // namespace

class TestOrafceRoutines : public QObject {
  Q_OBJECT

  PrivateCluster cluster_;

 private slots:
  void initTestCase() {
    const QString started = cluster_.start({"local all all trust"});
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString loaded = cluster_.createApplicationDatabase("tavn");
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
    QCOMPARE(cluster_.exec("create role program_user login in role tavn_user;"
                           "create role somebody_else login",
                           "tavn"),
             QString());
  }

  // The program's own calls stay open to its users.
  void programCallsWork() {
    Connection user(cluster_, "program_user");
    QVERIFY2(user.alive(), qPrintable(user.error()));
    const QList<Routine> routines = user.reachable();
    QStringList names;
    for (const Routine& r : routines) names << r.schema + '.' + r.name;
    for (const char* needed : {"oracle.sysdate", "oracle.trunc", "oracle.nvl", "oracle.decode",
                               "oracle.to_char", "dbms_random.initialize"})
      QVERIFY2(names.contains(needed), needed);
  }

  // Every call leaves the server standing, and no routine that is open to the user fails
  // for a routine it calls (oracle.to_date(text) calls one of orafce's own).
  void hostileArgumentsLeaveTheServerStanding() {
    Connection user(cluster_, "program_user");
    QVERIFY2(user.alive(), qPrintable(user.error()));
    const QList<Routine> routines = user.reachable();
    QVERIFY(!routines.isEmpty());
    QStringList denied;
    for (const Routine& routine : routines) {
      for (const QString& call : callsOf(routine)) {
        if (!user.survives(call, &denied))
          QFAIL(qPrintable("the server went down on: " + call + "\n" + user.error()));
      }
    }
    QVERIFY2(denied.isEmpty(), qPrintable(denied.join('\n')));
  }

  // A login role that is no program user reaches none of orafce.
  void othersReachNothing() {
    Connection other(cluster_, "somebody_else");
    QVERIFY2(other.alive(), qPrintable(other.error()));
    QStringList reached;
    for (const Routine& r : other.reachable()) reached << r.schema + '.' + r.name;
    QCOMPARE(reached, QStringList());
  }
};

TAVN_TEST_MAIN(TestOrafceRoutines)
#include "tst_orafceroutines.moc"
