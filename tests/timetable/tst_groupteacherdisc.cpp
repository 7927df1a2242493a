// "Навчальні групи-вчителі-дисципліни": which teacher teaches which discipline to which class
// or group, from the main menu, driven by keys and clicks over the test school; the links
// written as deltas, so a second user's ticks are never overwritten.
#include <QMdiArea>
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
#include "fGroupTeacherDisc.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uRegistry.h"
#include "uTimetableInputParts.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString links() {
  return TestDatabase::instance()
      .rows("select study_group_id || ':' || employee_id || ':' || discipline_id "
            "from tavn.study_group_emp_disc order by 1")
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

// "NAME=tick" of every row the list shows.
QStringList rows(TfrmGroupTeacherDisc& form) {
  QStringList shown;
  const QStringList names = listedRows(form, "NAME");
  const QStringList ticks = listedRows(form, "ISEXISTS");
  for (int i = 0; i < names.size(); ++i) shown << names[i] + "=" + ticks.value(i);
  return shown;
}

// Space on the row's tick, as the user ticks it.
void toggle(TfrmGroupTeacherDisc& form, const QString& name) {
  const int row = int(listedRows(form, "NAME").indexOf(name));
  QVERIFY2(row >= 0, qPrintable(name));
  grids::TDBGridComboEh* grid = form.dbgMain();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, grid->FindColumn("ISEXISTS")));
  QTest::keyClick(grid, Qt::Key_Space);
}

void select(TfrmGroupTeacherDisc& form, const QStringList& path) {
  tree::TisTree* tree = form.ftFilterTree();
  QTreeWidgetItem* node = walk(*tree, path);
  QVERIFY2(node, qPrintable(path.join(" / ")));
  tree->scrollToItem(node);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
  QCOMPARE(tree->Selected(), node);
}

const QStringList kMaths{"Навчальні групи", "5-А (2025/2026)", "Дисципліни", "Математика"};

} // namespace

class TestGroupTeacherDisc : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmGroupTeacherDisc* open(const QString& user = timetableUsers().admin) {
    if (!(*main_)->isVisible() && !logOnTimetable(**main_, user)) return nullptr;
    if (!clickMenuItem(**main_, "biPrefGroupTeacherDisc")) return nullptr;
    TfrmGroupTeacherDisc* found = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* form = qobject_cast<TfrmGroupTeacherDisc*>(child)) found = form;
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
    main_ = newMainWindow(kTimetableFixture);
  }

  void cleanup() { main_.reset(); }

  // The menu opens the teachers' tab; a node above a group's discipline lists nothing and
  // leaves the grid read-only; the class's discipline lists the school's teachers, ticked
  // where linked.
  void teachersOfAGroupsDiscipline() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    QCOMPARE(form->tcMode->tabText(form->tcMode->currentIndex()), QString("Вчителі"));
    QCOMPARE(form->windowTitle().startsWith("Навчальні групи - Вчителі - Дисципліни"), true);
    tree::TisTree& tree = *form->ftFilterTree();
    QTreeWidgetItem* groups = walk(tree, {"Навчальні групи"});
    QVERIFY(groups);
    tree.expandItem(groups);
    QCOMPARE(captions(tree, groups),
             (QStringList{"5-А (2025/2026)", "5-А 5-А гр.1 (2025/2026)",
                          "5-А 5-А гр.2 (2025/2026)"}));
    select(*form, {"Навчальні групи", "5-А (2025/2026)"});
    QTest::qWait(700);
    QVERIFY(!form->odsList()->Active());
    select(*form, kMaths);
    QCOMPARE(rows(*form), (QStringList{"Бондар Іван Миколайович=1", "Коваль Ірина Василівна=0",
                                       "Лисенко Павло Ігорович=0",
                                       "Ткаченко Марія Олексіївна=0",
                                       "Шевчук Олег Петрович=0"}));
    QTreeWidgetItem* disciplines = walk(tree, {"Навчальні групи", "5-А (2025/2026)", "Дисципліни"});
    QVERIFY(disciplines);
    tree.expandItem(disciplines);
    QCOMPARE(captions(tree, disciplines),
             (QStringList{"Англійська мова", "Математика", "Українська мова"}));
  }

  // One call per changed row: a tick links, a cleared tick unlinks, a row ticked and cleared
  // again calls nothing. Meanwhile a second user linked the row ticked and cleared, and
  // linked the teacher ticked here: neither is overwritten nor refused.
  void ticksAreDeltas() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "Коваль Ірина Василівна");
    toggle(*form, "Бондар Іван Миколайович");
    toggle(*form, "Ткаченко Марія Олексіївна");
    toggle(*form, "Ткаченко Марія Олексіївна");
    QVERIFY(form->biSave->isEnabled());
    setUp("insert into tavn.study_group_emp_disc values "
          "(default, 'TTSG00000050', 'TTEMP0000002', 9), "
          "(default, 'TTSG00000050', 'TTEMP0000004', 9)");
    form->biSave->trigger();
    QCOMPARE(links(), QString("TTSG00000050:TTEMP0000002:9 TTSG00000050:TTEMP0000004:9 "
                              "TTSG00000051:TTEMP0000003:4 TTSG00000052:TTEMP0000003:4"));
    QVERIFY(!form->biSave->isEnabled());
    // Read back: clearing the teacher linked just now unlinks him.
    QCOMPARE(rows(*form).first(), QString("Бондар Іван Миколайович=0"));
    toggle(*form, "Коваль Ірина Василівна");
    form->biSave->trigger();
    QCOMPARE(links(), QString("TTSG00000050:TTEMP0000002:9 TTSG00000051:TTEMP0000003:4 "
                              "TTSG00000052:TTEMP0000003:4"));
  }

  // A save the server refuses (the teacher is no longer one meanwhile) is rolled back whole:
  // nothing is written, the ticks stay for another try, which then goes through.
  void refusedSaveKeepsTheTicks() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "Ткаченко Марія Олексіївна");
    toggle(*form, "Коваль Ірина Василівна");
    setUp("update tavn.employee set employee_type_id = 2 where employee_id = 'TTEMP0000004'");
    const QString before = links();
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    form->biSave->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("не знайдено"), qPrintable(dialogs.last().text));
    QCOMPARE(links(), before);
    QVERIFY(form->biSave->isEnabled());
    QCOMPARE(rows(*form).value(1), QString("Коваль Ірина Василівна=1"));
    QCOMPARE(rows(*form).value(3), QString("Ткаченко Марія Олексіївна=1"));
    setUp("update tavn.employee set employee_type_id = 3 where employee_id = 'TTEMP0000004'");
    form->biSave->trigger();
    QCOMPARE(links(), QString("TTSG00000050:TTEMP0000001:9 TTSG00000050:TTEMP0000002:9 "
                              "TTSG00000050:TTEMP0000004:9 TTSG00000051:TTEMP0000003:4 "
                              "TTSG00000052:TTEMP0000003:4"));
  }

  // Leaving the node with unsaved ticks asks; "Так" saves them.
  void leavingTheNodeAsks() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "Коваль Ірина Василівна");
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    select(*form, {"Навчальні групи", "5-А (2025/2026)", "Дисципліни", "Українська мова"});
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни?"});
    QVERIFY(links().contains("TTSG00000050:TTEMP0000004:9"));
  }

  // "Так" to leaving the node with a save the server refuses: the tree goes back to the node,
  // the list keeps the ticks to be saved again.
  void refusedSaveOnLeavingKeepsTheNode() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    QTreeWidgetItem* maths = form->ftFilterTree()->Selected();
    toggle(*form, "Коваль Ірина Василівна");
    setUp("update tavn.employee set employee_type_id = 2 where employee_id = 'TTEMP0000004'");
    const QString before = links();
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    tree::TisTree* tree = form->ftFilterTree();
    QTreeWidgetItem* other =
        walk(*tree, {"Навчальні групи", "5-А (2025/2026)", "Дисципліни", "Українська мова"});
    QVERIFY(other);
    tree->scrollToItem(other);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
    QVERIFY2(dialogs.count() == 2, qPrintable(dialogs.texts().join(" | ")));
    QTRY_COMPARE(tree->Selected(), maths);
    QCOMPARE(links(), before);
    QVERIFY(form->biSave->isEnabled());
    QCOMPARE(rows(*form).value(1), QString("Коваль Ірина Василівна=1"));
    setUp("update tavn.employee set employee_type_id = 3 where employee_id = 'TTEMP0000004'");
    form->biSave->trigger();
    QVERIFY(links().contains("TTSG00000050:TTEMP0000004:9"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Another tab saves the ticks without a question and lists the links from its side.
  void tabSwitchSavesUnasked() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "Шевчук Олег Петрович");
    ScopedDialogResponder dialogs;
    const QRect tab = form->tcMode->tabRect(2);
    QTest::mouseClick(form->tcMode, Qt::LeftButton, {}, tab.center());
    QCOMPARE(form->Mode(), TfrmGroupTeacherDisc::TMode::Groups);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(links().contains("TTSG00000050:TTEMP0000003:9"));
    QCOMPARE(form->ftFilterTree()->TreeID(), 1600);
    select(*form, {"Дисципліни", "Англійська мова", "Вчителі", "Шевчук Олег Петрович"});
    QCOMPARE(rows(*form), (QStringList{"=0", "5-А гр.1=1", "5-А гр.2=1"}));
  }

  // Fired teachers hidden disappear from the list and the tree; the choice is kept for the
  // next window.
  void firedTeachersHidden() {
    TfrmGroupTeacherDisc* form = open();
    QVERIFY(form);
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    QVERIFY(rows(*form).contains("Лисенко Павло Ігорович=0"));
    form->biNoShowFiredEmp->trigger();
    QCOMPARE(form->biNoShowFiredEmp->text(), QString("Показати звільнених співробітників"));
    QTRY_VERIFY(form->odsList()->Active());
    QVERIFY(!rows(*form).join(' ').contains("Лисенко"));
    QPointer<TfrmGroupTeacherDisc> closed = form;
    form->PlacementWidget()->close();
    QTRY_VERIFY(!closed);
    form = open();
    QVERIFY(form);
    QVERIFY(form->NoShowFiredEmp());
    QVERIFY(form->biNoShowFiredEmp->isChecked());
    form->tcMode->setCurrentIndex(1);
    tree::TisTree& tree = *form->ftFilterTree();
    QTreeWidgetItem* level = walk(tree, {"Навчальні групи", "5-А (2025/2026)", "Вчителі"});
    QVERIFY(level);
    tree.expandItem(level);
    const QStringList teachers = captions(tree, level);
    QVERIFY2(!teachers.isEmpty() && !teachers.join(' ').contains("Лисенко"),
             qPrintable(teachers.join(", ")));
  }

  // The error list's bookmark of a group and a discipline selects that node.
  void bookmarkSelectsTheNode() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    tree::TTreeBookMark bookmark;
    bookmark.Path = QStringList{"112", "TTSG00000051", "377", "4"};
    TfrmGroupTeacherDisc* form = GroupTeacherDiscExecute(nullptr, &bookmark);
    QVERIFY(form);
    tree::TisTree& tree = *form->ftFilterTree();
    QVERIFY(tree.Selected());
    QCOMPARE(tree.GetParentNodeValue(tree.Selected(), "STUDY_GROUP_ID"), QString("TTSG00000051"));
    QCOMPARE(tree.GetParentNodeValue(tree.Selected(), "DISCIPLINE_ID"), QString("4"));
  }

  // Without administration the window only shows: no save item and the ticks stay.
  void viewOnlyWithoutAdministration() {
    TfrmGroupTeacherDisc* form = open(timetableUsers().editor);
    QVERIFY(form);
    QVERIFY(!form->biSave->isVisible());
    select(*form, kMaths);
    QTRY_VERIFY(form->odsList()->Active());
    toggle(*form, "Коваль Ірина Василівна");
    QCOMPARE(rows(*form).value(1), QString("Коваль Ірина Василівна=0"));
  }
};

TAVN_TEST_MAIN(TestGroupTeacherDisc)
#include "tst_groupteacherdisc.moc"
