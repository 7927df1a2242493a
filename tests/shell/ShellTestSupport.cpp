#include "ShellTestSupport.h"

#include <libpq-fe.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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
                  "is_access) values ('%1', 1, 1); "
                  // The rights' group roles, as the administration window keeps them.
                  "select pck_um_admin_shared.sync_admin_role()")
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

bool pickFromList(QComboBox* combo, const QString& text) {
  QWidget* window = combo->window();
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) {
    qWarning("the window of %s does not become active", qPrintable(combo->objectName()));
    return false;
  }
  combo->setFocus(Qt::MouseFocusReason);
  // The drop-down opened from the keyboard: a list opened by a press ignores a click that
  // follows within the double-click time.
  QTest::keyClick(combo, Qt::Key_F4);
  QAbstractItemView* view = combo->view();
  if (!QTest::qWaitFor([view] { return view->isVisible(); })) {
    qWarning("the list of %s does not open", qPrintable(combo->objectName()));
    return false;
  }
  const int row = combo->findText(text);
  if (row < 0) {
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    combo->hidePopup();
    qWarning("%s does not offer \"%s\" (it offers %s)", qPrintable(combo->objectName()),
             qPrintable(text), qPrintable(offered.join(", ")));
    return false;
  }
  const QModelIndex index =
      combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  QTest::mouseMove(view->viewport(), at);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // A list takes no click within the double-click time after it opened with the mouse; a
  // style may open it so too. The user then clicks again.
  if (!QTest::qWaitFor([view] { return !view->isVisible(); }, 200)) {
    QTest::qWait(QApplication::doubleClickInterval());
    if (view->isVisible())
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  if (!QTest::qWaitFor([view] { return !view->isVisible(); })) {
    qWarning("the list of %s does not close on the click", qPrintable(combo->objectName()));
    combo->hidePopup();
    return false;
  }
  return true;
}

SecondSession::SecondSession(const QString& user, const QString& password) {
  conn_ = PQconnectdb(TestDatabase::instance().userConninfo(user, password).toUtf8());
  if (PQstatus(conn_) != CONNECTION_OK) qWarning("SecondSession: %s", PQerrorMessage(conn_));
}

SecondSession::~SecondSession() { PQfinish(conn_); }

QString SecondSession::exec(const QString& sql) {
  PGresult* result = PQexec(conn_, sql.toUtf8());
  const ExecStatusType status = PQresultStatus(result);
  QString error;
  lastState_.clear();
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    error = QString::fromUtf8(PQresultErrorMessage(result));
    lastState_ = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_SQLSTATE));
  }
  PQclear(result);
  return error;
}

} // namespace tavn::test
