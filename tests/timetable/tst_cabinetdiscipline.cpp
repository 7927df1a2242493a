// "Кабінети-дисципліни": in which cabinets each discipline may be taught, from the main menu and
// from a bookmark of a discipline, driven by keys and clicks over the test school's cabinets;
// the links written as deltas, so a second user's ticks are never overwritten.
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fCabinetDiscipline.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uRegistry.h"
#include "uTimetableInputParts.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString links(const QString& cabinet) {
  return TestDatabase::instance()
      .rows("select discipline_id from tavn.cabinet_discipline where cabinet_id = '" + cabinet +
            "' order by discipline_id")
      .join(' ');
}

bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName) {
  if (!main.isVisible()) {
    main.resize(1000, 760);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return false;
  }
  auto* item = main.findChild<QAction*>(itemName);
  if (!item || !item->isVisible() || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

// "name=tick" of every row the list shows.
QStringList rows(TfrmCabinetDiscipline& form, const QString& nameField) {
  QStringList shown;
  const QStringList names = listedRows(form, nameField);
  const QStringList ticks = listedRows(form, "ISEXISTS");
  for (int i = 0; i < names.size(); ++i) shown << names[i] + "=" + ticks.value(i);
  return shown;
}

// Space on the row's tick, as the user ticks it.
void toggle(TfrmCabinetDiscipline& form, const QString& nameField, const QString& name) {
  const int row = int(listedRows(form, nameField).indexOf(name));
  QVERIFY2(row >= 0, qPrintable(name));
  grids::TDBGridComboEh* grid = form.dbgMain();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, grid->FindColumn("ISEXISTS")));
  QTest::keyClick(grid, Qt::Key_Space);
}

// The window active again, as after the user closed a question over it.
void activate(shell::TfrmMainTavn& main, TfrmCabinetDiscipline& form) {
  main.activateWindow();
  form.ftFilterTree()->setFocus();
}

void select(TfrmCabinetDiscipline& form, const QStringList& path) {
  tree::TisTree* tree = form.ftFilterTree();
  QTreeWidgetItem* node = walk(*tree, path);
  QVERIFY2(node, qPrintable(path.join(" / ")));
  tree->scrollToItem(node);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
  QCOMPARE(tree->Selected(), node);
}

QStringList cabinet(const QString& floor, const QString& name) {
  return {"Будівлі", "Головний корпус", "Поверхи", floor, "Кабінети", name};
}

} // namespace

class TestCabinetDiscipline : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmCabinetDiscipline* open(const QString& user = timetableUsers().admin) {
    if (!logOnTimetable(**main_, user)) return nullptr;
    if (!clickMenuItem(**main_, "biPrefCabinetDisc")) return nullptr;
    TfrmCabinetDiscipline* found = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* form = qobject_cast<TfrmCabinetDiscipline*>(child)) found = form;
    return found;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareTimetableTests();
    RegisterTimetableInputParts();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    main_ = newMainWindow(QString(kTimetableFixture) +
                          "update tavn.dict_discipline set is_used = 0 "
                          "where discipline_id = 66;");
  }

  void cleanup() {
    main_.reset();
    setUp("update tavn.dict_discipline set is_used = 1 where discipline_id = 66");
  }

  // Above a cabinet nothing is listed; a cabinet lists every discipline in use, and a linked
  // one no longer used ticked, which a cleared tick unlinks.
  void linkedDisciplineNoLongerUsed() {
    TfrmCabinetDiscipline* form = open();
    QVERIFY(form);
    QCOMPARE(form->tcTabs->tabText(form->tcTabs->currentIndex()), QString("Кабінети"));
    QCOMPARE(form->ftFilterTree()->TreeID(), 800);
    select(*form, {"Будівлі", "Головний корпус"});
    QTest::qWait(700);
    QVERIFY(!form->odsList()->Active());
    QVERIFY(!form->biSelectAll->isEnabled());
    select(*form, cabinet("Перший поверх", "102"));
    QTRY_VERIFY(form->odsList()->Active());
    const QStringList shown = rows(*form, "DISCIPLINE_NAME");
    QVERIFY2(shown.contains("Іноземна мова=1") && shown.contains("Математика=0"),
             qPrintable(shown.join(", ")));
    QVERIFY(form->biSelectAll->isEnabled());
    toggle(*form, "DISCIPLINE_NAME", "Іноземна мова");
    QVERIFY(form->biSave->isEnabled());
    form->biSave->trigger();
    QCOMPARE(links("TTCAB0000102"), QString());
    const QStringList after = rows(*form, "DISCIPLINE_NAME");
    QVERIFY2(!after.contains("Іноземна мова=1") && !after.contains("Іноземна мова=0"),
             qPrintable(after.join(", ")));
  }

  // A tick set and cleared again calls nothing: the link a second user made meanwhile stays.
  // A tick of a pair he linked meanwhile is no error either.
  void tickedAndClearedCallsNothing() {
    TfrmCabinetDiscipline* form = open();
    QVERIFY(form);
    select(*form, cabinet("Перший поверх", "101"));
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "DISCIPLINE_NAME", "Математика");
    toggle(*form, "DISCIPLINE_NAME", "Математика");
    toggle(*form, "DISCIPLINE_NAME", "Українська мова");
    setUp("insert into tavn.cabinet_discipline (cabinet_id, discipline_id) values "
          "('TTCAB0000101', 9), ('TTCAB0000101', 1)");
    form->biSave->trigger();
    QCOMPARE(links("TTCAB0000101"), QString("1 9"));
    QVERIFY(!form->biSave->isEnabled());
  }

  // With "Показувати тільки відмічені" on, "Зняти всі відмітки" clears the rows shown, each
  // of them, though each goes out of sight as it is cleared.
  void unmarkAllClearsTheRowsShown() {
    setUp("insert into tavn.cabinet_discipline (cabinet_id, discipline_id) values "
          "('TTCAB0000201', 1), ('TTCAB0000201', 2)");
    TfrmCabinetDiscipline* form = open();
    QVERIFY(form);
    select(*form, cabinet("Другий поверх", "201"));
    QTRY_VERIFY(form->odsList()->Active());
    form->biFilterMark->trigger();
    QCOMPARE(rows(*form, "DISCIPLINE_NAME"),
             (QStringList{"Англійська мова=1", "Українська література=1",
                          "Українська мова=1"}));
    form->biFilterUnmark->trigger();
    QVERIFY(!form->biFilterMark->isChecked());
    QVERIFY(!rows(*form, "DISCIPLINE_NAME").join(' ').contains("=1"));
    form->biFilterMark->trigger();
    form->biUnselectAll->trigger();
    QCOMPARE(rows(*form, "DISCIPLINE_NAME"), QStringList{});
    form->biSave->trigger();
    QCOMPARE(links("TTCAB0000201"), QString());
  }

  // Leaving the node, or the tab, with unsaved ticks asks; "Так" saves, "Ні" drops them.
  void leavingAsks() {
    TfrmCabinetDiscipline* form = open();
    QVERIFY(form);
    select(*form, cabinet("Перший поверх", "101"));
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "DISCIPLINE_NAME", "Математика");
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    select(*form, cabinet("Перший поверх", "102"));
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни?"});
    QCOMPARE(links("TTCAB0000101"), QString("9"));
    activate(**main_, *form);
    QTRY_VERIFY(form->odsList()->Active() &&
                form->odsList()->FieldByName("CABINET_ID")->AsString() == "TTCAB0000102");
    toggle(*form, "DISCIPLINE_NAME", "Математика");
    dialogs.click("Ні");
    QTest::mouseClick(form->tcTabs, Qt::LeftButton, {}, form->tcTabs->tabRect(1).center());
    QCOMPARE(dialogs.texts(), (QStringList{"Зберегти зміни?", "Зберегти зміни?"}));
    QCOMPARE(form->Tab(), TfrmCabinetDiscipline::TTab::Disciplines);
    QCOMPARE(form->ftFilterTree()->TreeID(), 900);
    QCOMPARE(links("TTCAB0000102"), QString("66"));
  }

  // "Так" to leaving the node with a save the server refuses (the cabinet went to another
  // school meanwhile): the tree goes back to the node, the ticks stay.
  void refusedSaveOnLeavingKeepsTheNode() {
    TfrmCabinetDiscipline* form = open();
    QVERIFY(form);
    select(*form, cabinet("Перший поверх", "101"));
    QTRY_VERIFY(form->odsList()->Active());
    QTreeWidgetItem* node = form->ftFilterTree()->Selected();
    toggle(*form, "DISCIPLINE_NAME", "Математика");
    setUp("insert into tavn.dict_school (school_id, school_name) values (8, 'Ліцей № 8')"
          " on conflict do nothing;"
          "update tavn.cabinet set school_id = 8 where cabinet_id = 'TTCAB0000101'");
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    tree::TisTree* tree = form->ftFilterTree();
    QTreeWidgetItem* other = walk(*tree, cabinet("Перший поверх", "102"));
    QVERIFY(other);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
    QVERIFY2(dialogs.count() == 2, qPrintable(dialogs.texts().join(" | ")));
    QTRY_COMPARE(tree->Selected(), node);
    QCOMPARE(links("TTCAB0000101"), QString());
    QVERIFY(form->biSave->isEnabled());
    QVERIFY(rows(*form, "DISCIPLINE_NAME").contains("Математика=1"));
    setUp("update tavn.cabinet set school_id = 7 where cabinet_id = 'TTCAB0000101'");
    form->biSave->trigger();
    QCOMPARE(links("TTCAB0000101"), QString("9"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The error list's bookmark of a discipline opens the disciplines' tab at it: its cabinets.
  void bookmarkOpensTheDiscipline() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    (*main_)->resize(1000, 760);
    (*main_)->show();
    QVERIFY(QTest::qWaitForWindowActive(main_->form.get()));
    tree::TTreeBookMark bookmark;
    bookmark.Path = QStringList{"378", "12"};
    TfrmCabinetDiscipline* form = CabinetDisciplineExecute(nullptr, &bookmark);
    QVERIFY(form);
    QCOMPARE(form->tcTabs->currentIndex(), 1);
    tree::TisTree& tree = *form->ftFilterTree();
    QVERIFY(tree.Selected());
    QCOMPARE(tree.GetParentNodeValue(tree.Selected(), "DISCIPLINE_ID"), QString("12"));
    activate(**main_, *form);
    QTRY_VERIFY(form->odsList()->Active());
    QCOMPARE(rows(*form, "CABINET_NAME"),
             (QStringList{"101=0", "102=0", "201=0", "Спортзал=1"}));
  }

  // Outside a school the window only shows, "Відмітити всі" off; without administration too,
  // and the server refuses such a user's link (tested with the other server writes).
  void viewOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("not a school") << "1" << true;
    QTest::newRow("no administration") << "2" << false;
  }
  void viewOnly() {
    QFETCH(QString, kind);
    QFETCH(bool, administrator);
    setUp("update tavn.setting set setting_value = '" + kind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    TfrmCabinetDiscipline* form = nullptr;
    if (administrator) {
      // Outside a school the menu does not offer the timetable's items: the window comes from
      // elsewhere (the timetabling error list).
      QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
      form = CabinetDisciplineExecute(nullptr);
    } else {
      form = open(timetableUsers().editor);
    }
    QVERIFY(form);
    QVERIFY(form->ViewOnly());
    QVERIFY(!form->biSave->isVisible());
    QCOMPARE(form->ftFilterTree()->TreeID(), kind == "1" ? 801 : 800);
    if (kind == "1") return;
    select(*form, cabinet("Перший поверх", "102"));
    QTRY_VERIFY(form->odsList()->Active());
    QVERIFY(!form->biSelectAll->isEnabled());
    toggle(*form, "DISCIPLINE_NAME", "Математика");
    QVERIFY(rows(*form, "DISCIPLINE_NAME").contains("Математика=0"));
  }
};

TAVN_TEST_MAIN(TestCabinetDiscipline)
#include "tst_cabinetdiscipline.moc"
