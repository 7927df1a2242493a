#pragma once

#include <QString>
#include <QStringList>

#include <libpq-fe.h>

namespace tavn::test {

// The database of this test binary: on first use it is copied from the template that the
// test cluster loaded with db/, and it is dropped when the binary ends. Tests of one binary
// share it; binaries never see each other's data. A test of two installations (an exchange
// between a school and its department) takes a second one, made and dropped the same way;
// the cluster's roles serve both.
class TestDatabase {
 public:
  static TestDatabase& instance();
  static TestDatabase& second();

  bool available() const { return !name_.isEmpty(); }
  QString errorText() const { return error_; }
  QString host() const { return host_; }
  int port() const { return port_; }
  QString name() const { return name_; }

  // libpq connection string for the superuser, over the socket.
  QString adminConninfo() const;
  // libpq connection string for a login role with a password, over TCP as the program logs on.
  QString userConninfo(const QString& user, const QString& password) const;

  // Runs SQL as the superuser in this database; returns the error text, empty on success.
  QString exec(const QString& sql) const;
  // First column of the first row of a query as the superuser ("" for NULL or no row).
  QString value(const QString& sql) const;
  // All rows, fields joined by '|'.
  QStringList rows(const QString& sql) const;

  // Creates a login role with a password, unique to this binary, member of the given groups.
  QString createUser(const QString& baseName, const QString& password,
                     const QStringList& groups = {});

 private:
  explicit TestDatabase(const QString& suffix);
  ~TestDatabase();
  PGconn* connection() const;

  QString host_;
  int port_ = 0;
  QString name_;
  QString error_;
  mutable PGconn* conn_ = nullptr;
  QStringList createdRoles_;
};

}  // namespace tavn::test

// Skips the current Qt test when the test cluster is not running.
#define TAVN_REQUIRE_DATABASE()                                                  \
  do {                                                                            \
    if (!::tavn::test::TestDatabase::instance().available())                     \
      QFAIL(qPrintable(::tavn::test::TestDatabase::instance().errorText()));      \
  } while (0)
