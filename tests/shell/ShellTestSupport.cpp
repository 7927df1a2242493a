#include "ShellTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "OraErrors.h"
#include "TestDatabase.h"
#include "dmMain.h"

namespace tavn::test {

ProgramUsers makeProgramUsers(const QString& name, const QString& password) {
  TestDatabase& db = TestDatabase::instance();
  const ProgramUsers users{db.createUser(name + "admin", password, {"tavn_user"}),
                           db.createUser(name + "teacher", password, {"tavn_user"})};
  // The accounts' keys: 12 characters from the name.
  const auto key = [&name](const QString& role) {
    return (name.toUpper() + role).leftJustified(12, u'0', true);
  };
  db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('%1', '%2', 1), ('%3', '%4', 1); "
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('%1', 1, 1)")
              .arg(key("ADMIN"), users.admin, key("TEACHER"), users.teacher));
  return users;
}

void setUp(const QString& sql) {
  const QString error = TestDatabase::instance().exec(sql);
  QVERIFY2(error.isEmpty(), qPrintable(error));
}

void logOnMain(const QString& user, const QString& password) {
  const TestDatabase& db = TestDatabase::instance();
  dmMain->ossnMain->LogOff();
  dmMain->ossnMain->LogonUsername = user;
  dmMain->ossnMain->setLogonPassword(password);
  dmMain->ossnMain->LogonDatabase = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
  dmMain->ossnMain->LogOn();
}

int oraCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::EOracleError& error) {
    return error.ErrorCode();
  }
  return 0;
}

void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const int key = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

} // namespace tavn::test
