#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace tavn::test {

namespace {

// A value inside a libpq connection string: single quotes, backslash escapes.
QString conninfoQuoted(const QString& value) {
  QString v = value;
  v.replace('\\', "\\\\").replace('\'', "\\'");
  return "'" + v + "'";
}

// An SQL string literal (standard_conforming_strings is on).
QString literal(const QString& value) {
  QString v = value;
  v.replace('\'', "''");
  return "'" + v + "'";
}

QString ident(const QString& name) {
  QString v = name;
  v.replace('"', "\"\"");
  return "\"" + v + "\"";
}

void ignoreNotice(void*, const char*) {}

QString resultError(PGconn* conn, PGresult* res) {
  QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn));
  return text.trimmed();
}

}  // namespace

TestDatabase& TestDatabase::instance() {
  static TestDatabase db({});
  return db;
}

TestDatabase& TestDatabase::second() {
  static TestDatabase db(QStringLiteral("_b"));
  return db;
}

TestDatabase::TestDatabase(const QString& suffix) {
  host_ = qEnvironmentVariable("TAVN_TEST_PGHOST");
  port_ = qEnvironmentVariableIntValue("TAVN_TEST_PGPORT");
  if (host_.isEmpty() || port_ == 0) {
    error_ = "TAVN_TEST_PGHOST/TAVN_TEST_PGPORT are not set: run the test through ctest";
    return;
  }
  QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  if (base.isEmpty()) base = "test";
  base = base.toLower().replace(QRegularExpression("[^a-z0-9_]"), "_");
  const QString dbName = QString("t_%1_%2%3").arg(base.left(40)).arg(getpid()).arg(suffix);

  PGconn* admin = PQconnectdb(
      QString("host=%1 port=%2 user=postgres dbname=postgres").arg(host_).arg(port_).toUtf8());
  PQsetNoticeProcessor(admin, ignoreNotice, nullptr);
  if (PQstatus(admin) != CONNECTION_OK) {
    error_ = "test cluster not reachable: " + QString::fromUtf8(PQerrorMessage(admin));
    PQfinish(admin);
    return;
  }
  // A copy does not take the template's own settings (search path, timeouts): they are set
  // on the copy as db/ set them on the template.
  const QStringList steps = {
      QString("drop database if exists %1 with (force)").arg(ident(dbName)),
      QString("create database %1 template tavn_template").arg(ident(dbName)),
      QString("insert into pg_db_role_setting (setdatabase, setrole, setconfig) "
              "select d.oid, s.setrole, s.setconfig from pg_db_role_setting s "
              "join pg_database t on t.oid = s.setdatabase and t.datname = 'tavn_template' "
              "cross join pg_database d where d.datname = %1 and s.setrole = 0")
          .arg(literal(dbName)),
  };
  for (const QString& sql : steps) {
    PGresult* res = PQexec(admin, sql.toUtf8());
    if (PQresultStatus(res) != PGRES_COMMAND_OK) {
      error_ = resultError(admin, res);
      PQclear(res);
      PQfinish(admin);
      return;
    }
    PQclear(res);
  }
  PQfinish(admin);
  name_ = dbName;
}

TestDatabase::~TestDatabase() {
  if (conn_) PQfinish(conn_);
  if (name_.isEmpty()) return;
  PGconn* admin = PQconnectdb(
      QString("host=%1 port=%2 user=postgres dbname=postgres").arg(host_).arg(port_).toUtf8());
  if (PQstatus(admin) == CONNECTION_OK) {
    PQclear(PQexec(admin, QString("drop database if exists %1 with (force)").arg(ident(name_))
                              .toUtf8()));
    for (const QString& role : createdRoles_)
      PQclear(PQexec(admin, QString("drop role if exists %1").arg(ident(role)).toUtf8()));
  }
  PQfinish(admin);
}

QString TestDatabase::adminConninfo() const {
  return QString("host=%1 port=%2 user=postgres dbname=%3").arg(host_).arg(port_).arg(name_);
}

QString TestDatabase::userConninfo(const QString& user, const QString& password) const {
  return QString("host=127.0.0.1 port=%1 dbname=%2 user=%3 password=%4")
      .arg(port_)
      .arg(name_, conninfoQuoted(user), conninfoQuoted(password));
}

PGconn* TestDatabase::connection() const {
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    if (conn_) PQfinish(conn_);
    conn_ = PQconnectdb(adminConninfo().toUtf8());
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
  }
  return conn_;
}

QString TestDatabase::exec(const QString& sql) const {
  PGconn* conn = connection();
  PGresult* res = PQexec(conn, sql.toUtf8());
  const auto status = PQresultStatus(res);
  QString err;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) err = resultError(conn, res);
  PQclear(res);
  return err;
}

QString TestDatabase::value(const QString& sql) const {
  // Read from the result itself: a text may hold the '|' that rows() joins the fields with.
  PGconn* conn = connection();
  PGresult* res = PQexec(conn, sql.toUtf8());
  QString out;
  if (PQresultStatus(res) == PGRES_TUPLES_OK) {
    if (PQntuples(res) > 0 && PQnfields(res) > 0) out = QString::fromUtf8(PQgetvalue(res, 0, 0));
  } else {
    qWarning("SQL failed: %s\n%s", qPrintable(sql), qPrintable(resultError(conn, res)));
  }
  PQclear(res);
  return out;
}

QStringList TestDatabase::rows(const QString& sql) const {
  PGconn* conn = connection();
  PGresult* res = PQexec(conn, sql.toUtf8());
  QStringList out;
  if (PQresultStatus(res) == PGRES_TUPLES_OK) {
    for (int r = 0; r < PQntuples(res); ++r) {
      QStringList fields;
      for (int c = 0; c < PQnfields(res); ++c)
        fields << QString::fromUtf8(PQgetvalue(res, r, c));
      out << fields.join('|');
    }
  } else {
    qWarning("SQL failed: %s\n%s", qPrintable(sql), qPrintable(resultError(conn, res)));
  }
  PQclear(res);
  return out;
}

QString TestDatabase::createUser(const QString& baseName, const QString& password,
                                 const QStringList& groups) {
  const QString role = QString("%1_%2").arg(baseName).arg(getpid());
  QString sql = QString("drop role if exists %1; create role %1 login password %2")
                    .arg(ident(role), literal(password));
  if (!groups.isEmpty()) {
    QStringList idents;
    for (const QString& g : groups) idents << ident(g);
    sql += " in role " + idents.join(", ");
  }
  // What every program user's login role gets when it is made.
  if (groups.contains("tavn_user"))
    sql += QString("; call tavn_admin.apply_login_rules(%1)").arg(literal(role));
  const QString err = exec(sql);
  if (!err.isEmpty()) qWarning("createUser: %s", qPrintable(err));
  createdRoles_ << role;
  return role;
}

}  // namespace tavn::test
