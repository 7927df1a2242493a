#include "SchoolTestSupport.h"

#include <QAction>
#include <QtTest>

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

} // namespace tavn::test
