#include "SchoolTestSupport.h"

#include <libpq-fe.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "fDepartmentTree.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"
#include "uSchoolParts.h"

namespace tavn::test {

const QString kSchoolPassword = "Школа 2026";

const SchoolUsers& schoolUsers() {
  static const SchoolUsers created = makeProgramUsers("school", kSchoolPassword);
  return created;
}

void prepareSchoolTests() {
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
  makeDataModules();
  schoolUsers();
}

bool logOnAs(shell::TfrmMainTavn& main, const QString& user) {
  return logOnAs(main, user, kSchoolPassword);
}

bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName) {
  if (!main.isVisible()) {
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return false;
  }
  auto* item = main.findChild<QAction*>(itemName);
  if (!item || !item->isVisible() || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

void logOn(shell::TfrmMainTavn& main, const QString& user) {
  QVERIFY(logOnAs(main, user));
}

school::TfrmDepartmentTree* openFromMenu(shell::TfrmMainTavn& main) {
  if (!clickMenuItem(main, "biDepartment")) return nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* list = qobject_cast<school::TfrmDepartmentTree*>(child)) return list;
  return nullptr;
}

QStringList listed(school::TfrmDepartmentTree& form, const QString& field) {
  return listedRows(form, field);
}

namespace {

void activateGrid(grids::TDBGridComboEh* grid) {
  // A message closed gives the window back its keyboard.
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
}

} // namespace

void enterIntoCell(grids::TDBGridComboEh* grid, const QString& text) {
  activateGrid(grid);
  if (text.isEmpty()) {
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
  } else {
    typeText(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    typeText(editor, text.mid(1));
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
}

void chooseDiscipline(grids::TDBGridComboEh* grid, const QString& name) {
  activateGrid(grid);
  grid->setCurrentIndex(grid->model()->index(grid->DataSet()->CurrentIndex(), 0));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  QVERIFY(combo);
  const int index = combo->findText(name);
  QVERIFY2(index >= 0, qPrintable(name));
  combo->setCurrentIndex(index);
  QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
}

OtherWorkstation::OtherWorkstation(const QString& user) {
  TestDatabase& db = TestDatabase::instance();
  const QString login = user.isEmpty() ? schoolUsers().teacher : user;
  conn_ = PQconnectdb(db.userConninfo(login, kSchoolPassword).toUtf8());
  if (PQstatus(conn_) != CONNECTION_OK)
    qWarning("OtherWorkstation: %s", PQerrorMessage(conn_));
}

OtherWorkstation::~OtherWorkstation() { PQfinish(conn_); }

QString OtherWorkstation::exec(const QString& sql) {
  PGresult* result = PQexec(conn_, sql.toUtf8());
  const ExecStatusType status = PQresultStatus(result);
  QString error;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    error = QString::fromUtf8(PQresultErrorMessage(result));
  PQclear(result);
  return error;
}

} // namespace tavn::test
