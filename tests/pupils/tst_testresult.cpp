// The marks window as users meet it: opened from the main menu "Успішність учнів", the tree's
// classes with their disciplines and pupils, a discipline node listing the class's pupils and
// a pupil node his disciplines (column 0 switching), no list on other nodes; marks chosen from
// the drop-down and saved, cleared with Delete, a refused mark ("ВОУ" outside the first two
// years, a pupil who left meanwhile) shown and kept; leaving a node with changes asks, "Ні"
// drops them; the tree places a pupil by his latest state, the list by today's; the report
// card and the import items; view-only outside a school.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "DBGridEh.h"
#include "PupilTestSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "fMainTavn.h"
#include "fPupilTree.h"
#include "fTestResult.h"
#include "libDialogs.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// School 7: the 5-А and 1-А classes of 2025 with their plans (5-А: Українська мова and
// Математика; 1-А: Українська мова). 5-А: Ткач and Бондар study (Бондар leaves tomorrow),
// Лисенко left and comes back tomorrow. 1-А: Мельник. Ткач has a year mark of 9 in Математика.
const char kFixture[] = R"(
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.mc_child; delete from tavn.mc_alien; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TWSPT0000001', 'Типовий план оцінок', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
  values ('TWSPL0000001', 'План 1-х класів', 'TWSPT0000001', 7, 2025, 1),
         ('TWSPL0000005', 'План 5-х класів', 'TWSPT0000001', 7, 2025, 5) on conflict do nothing;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1)
  values ('TWSPD0000101', 'TWSPL0000001', 1, 3), ('TWSPD0000501', 'TWSPL0000005', 1, 3),
         ('TWSPD0000509', 'TWSPL0000005', 9, 4) on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id) values
  ('TWDEP0000001', '1-А', 2025, 1, 'А', 7, 'TWSPL0000001'),
  ('TWDEP0000005', '5-А', 2025, 5, 'А', 7, 'TWSPL0000005');
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id) values
  ('TWPUP0000001', 'Мельник', 'Ганна', 'Петрівна', 0, 'TWDEP0000001', 7),
  ('TWPUP0000005', 'Ткач', 'Іван', 'Ігорович', 1, 'TWDEP0000005', 7),
  ('TWPUP0000006', 'Лисенко', 'Ольга', 'Іванівна', 0, 'TWDEP0000005', 7),
  ('TWPUP0000009', 'Бондар', 'Софія', 'Юріївна', 0, 'TWDEP0000005', 7);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TWPUP0000001', '2025-09-01', 1), ('TWPUP0000005', '2025-09-01', 1),
  ('TWPUP0000006', '2025-09-01', 1), ('TWPUP0000006', '2025-11-03', 2),
  ('TWPUP0000006', localtimestamp(0) + interval '1 day', 1),
  ('TWPUP0000009', '2025-09-01', 1),
  ('TWPUP0000009', localtimestamp(0) + interval '1 day', 4);
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                              test_rate_id) values ('TWPUP0000005', 'TWSPD0000509', 3, 9);
)";

const QString kFifth = QStringLiteral("5-А (2025/2026)");

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// The user with "Облік учнів" and "Успішність учнів", made once.
QString marksUser() {
  static const QString created = [] {
    TestDatabase& base = TestDatabase::instance();
    const QString login = base.createUser("marksuser", kSchoolPassword, {"tavn_user"});
    base.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
                      "values ('MARKSUSER000', '%1', 1); "
                      "insert into tavn.um_valid_user_operation (user_usergroup_id, "
                      "operation_id, is_access) values ('MARKSUSER000', 2, 1), "
                      "('MARKSUSER000', 4, 1); select pck_um_admin_shared.sync_admin_role()")
                  .arg(login));
    return login;
  }();
  return created;
}

TfrmTestResult* openMarks(shell::TfrmMainTavn& main) {
  if (!clickMenuItem(main, "biTestResult")) return nullptr;
  return openChild<TfrmTestResult>(main);
}

// Selects the node of the path as the user does (expanding the nodes on the way).
bool select(TfrmTestResult& form, const QStringList& path) {
  QTreeWidgetItem* node = walk(*form.ftFilterTree(), path);
  if (!node) return false;
  form.ftFilterTree()->setCurrentItem(node);
  return true;
}

void activateGrid(grids::TDBGridComboEh* grid);

// The rows of the list once the selected node's rows are there (the list reads them while its
// window is the active one, as it is again after a question).
QStringList rows(TfrmTestResult& form, const QString& field) {
  activateGrid(form.dbgMain());
  return listedRows(form, field);
}

void activateGrid(grids::TDBGridComboEh* grid) {
  QWidget* window = grid->window();
  if (!window->isVisible()) {
    window->resize(1100, 700);
    window->show();
  }
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  for (QWidget* up = grid; up; up = up->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(up)) sub->mdiArea()->setActiveSubWindow(sub);
  if (grid->isEnabled()) grid->setFocus();
  QApplication::processEvents();
}

// Goes to the cell of the row whose column-0 text is `row` and the column of `field`.
void goToCell(grids::TDBGridComboEh* grid, const QString& rowField, const QString& row,
              const QString& field) {
  QVERIFY2(grid->DataSet()->Locate(rowField, {row}), qPrintable(row));
  const int column = grid->FindColumn(field);
  QVERIFY(column >= 0);
  activateGrid(grid);
  grid->setCurrentIndex(grid->model()->index(grid->DataSet()->CurrentIndex(), column));
}

// Opens the drop-down of the current cell with a double click and clicks the item of that text, as the user does.
void chooseMark(grids::TDBGridComboEh* grid, const QString& text) {
  const QRect cell = grid->visualRect(grid->currentIndex());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  QComboBox* combo = nullptr;
  for (QComboBox* editor : grid->findChildren<QComboBox*>("TDBGridInplaceEdit2"))
    if (editor->isVisible()) combo = editor;
  QVERIFY2(combo, "no drop-down");
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text + " is not offered"));
  QTest::keyClick(combo, Qt::Key_F4);
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
  QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
}

QString markOf(const QString& pupil, const QString& spd, int type) {
  return db(QString("select test_rate_id from tavn.test_result where pupil_id = '%1' and "
                    "study_plan_discipline_id = '%2' and test_result_type_id = %3")
                .arg(pupil, spd)
                .arg(type));
}

} // namespace

class TestTestResult : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
    marksUser();
  }

  void init() {
    PupilWindows() = TPupilWindows{};
    TestResultWindows() = TTestResultWindows{};
    main_ = newMainWindow(kFixture);
  }

  void cleanup() {
    main_.reset();
    PupilWindows() = TPupilWindows{};
    TestResultWindows() = TTestResultWindows{};
  }

  // Discipline and pupil nodes list with column 0 switched; the class's levels show none. The
  // tree places a pupil by his latest state (Лисенко, who comes back tomorrow, is there;
  // Бондар, who leaves tomorrow, is not), the list by today's (the other way round).
  void nodesAndColumnZero() {
    logOn(**main_, marksUser());
    TfrmTestResult* form = openMarks(**main_);
    QVERIFY(form);
    QVERIFY(form->windowTitle().contains("Успішність учнів"));
    QVERIFY(form->biSaveTestResult()->isVisible());
    QVERIFY(!form->biReportCardEdit()->isVisible()); // no report card in this program yet
    QVERIFY(!form->biImportMarks()->isVisible());

    QVERIFY(select(*form, {"Класи", kFifth, "Учні"}));
    form->ftFilterTree()->ExpandNode(form->ftFilterTree()->Selected());
  QCOMPARE(captions(*form->ftFilterTree(), form->ftFilterTree()->Selected()),
             QStringList({"Лисенко Ольга Іванівна", "Ткач Іван Ігорович"}));
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Математика"}));
    QCOMPARE(rows(*form, "PIB"), QStringList({"Бондар Софія Юріївна", "Ткач Іван Ігорович"}));
    QVERIFY(form->ShowsDisciplineList());
    QCOMPARE(form->dbgMain()->Column(0).fieldName, QString("PIB"));
    QCOMPARE(form->dbgMain()->ColumnTitleText(0), QString("П.І.Б."));
    QVERIFY(form->dbgMain()->isEnabled());
    form->odsList()->Locate("PIB", {"Ткач Іван Ігорович"});
    QCOMPARE(form->odsList()->FieldByName("YEARRATE")->AsString(), QString("9"));

    QVERIFY(select(*form, {"Класи", kFifth, "Учні", "Ткач Іван Ігорович"}));
    QCOMPARE(rows(*form, "DISCIPLINE_NAME"), QStringList({"Математика", "Українська мова"}));
    QVERIFY(!form->ShowsDisciplineList());
    QCOMPARE(form->dbgMain()->Column(0).fieldName, QString("DISCIPLINE_NAME"));
    QCOMPARE(form->dbgMain()->ColumnTitleText(0), QString("Дисципліна"));

    // A class is no list node: the grid is empty and disabled.
    QVERIFY(select(*form, {"Класи", kFifth}));
    QVERIFY(!form->dbgMain()->isEnabled());
    QTRY_VERIFY(!form->tmrRefresh()->isActive());
    QVERIFY(!form->odsList()->Active());
  }

  // A mark chosen from the drop-down ("Відсутня" too) and one cleared with Delete are written
  // when saved, each by its kind; the save item follows the unsaved changes.
  void marksSavedAndCleared() {
    logOn(**main_, marksUser());
    TfrmTestResult* form = openMarks(**main_);
    QVERIFY(form);
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Математика"}));
    QCOMPARE(rows(*form, "PIB").size(), 2);
    QVERIFY(!form->ViewOnly());
    QVERIFY(form->dbgMain()->Editing());
    grids::TDBGridComboEh* grid = form->dbgMain();
    goToCell(grid, "PIB", "Бондар Софія Юріївна", "I_HALFYEAR");
    chooseMark(grid, "11");
    goToCell(grid, "PIB", "Бондар Софія Юріївна", "STATETEST");
    chooseMark(grid, "Відсутня");
    goToCell(grid, "PIB", "Ткач Іван Ігорович", "YEARRATE");
    QTest::keyClick(grid, Qt::Key_Delete);
    QVERIFY(form->biSaveTestResult()->isEnabled());
    QCOMPARE(markOf("TWPUP0000009", "TWSPD0000509", 1), QString());
    form->biSaveTestResult()->trigger();
    QCOMPARE(markOf("TWPUP0000009", "TWSPD0000509", 1), QString("11"));
    QCOMPARE(markOf("TWPUP0000009", "TWSPD0000509", 4), QString("0"));
    QCOMPARE(markOf("TWPUP0000005", "TWSPD0000509", 3), QString());
    QVERIFY(!form->biSaveTestResult()->isEnabled());
    // A second change of the same mark goes out as a change of the saved one.
    goToCell(grid, "PIB", "Бондар Софія Юріївна", "I_HALFYEAR");
    chooseMark(grid, "12");
    form->biSaveTestResult()->trigger();
    QCOMPARE(markOf("TWPUP0000009", "TWSPD0000509", 1), QString("12"));
  }

  // Refusals of the server: "ВОУ" in the 5th class, and a pupil who left the school after the
  // list was read (another workstation expelled him). Each shows the server's text; the
  // changes stay in the window and nothing is written.
  void refusedMarksAreKept_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("otherWorkstation");
    QTest::addColumn<QString>("message");
    QTest::newRow("ВОУ") << "ВОУ" << QString() << "Оцінку \"ВОУ\" ставлять лише учням 1-2 класів.";
    QTest::newRow("left meanwhile")
        << "10"
        << "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
           "('TWPUP0000005', localtimestamp(0) - interval '1 minute', 2)"
        << "Не можна змінювати оцінки учню в стані [Вибув в іншу школу].";
  }
  void refusedMarksAreKept() {
    QFETCH(QString, mark);
    QFETCH(QString, otherWorkstation);
    QFETCH(QString, message);
    logOn(**main_, marksUser());
    TfrmTestResult* form = openMarks(**main_);
    QVERIFY(form);
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Українська мова"}));
    QCOMPARE(rows(*form, "PIB").size(), 2);
    goToCell(form->dbgMain(), "PIB", "Ткач Іван Ігорович", "II_HALFYEAR");
    chooseMark(form->dbgMain(), mark);
    if (!otherWorkstation.isEmpty())
      QCOMPARE(TestDatabase::instance().exec(otherWorkstation), QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biSaveTestResult()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains(message), qPrintable(dialogs.last().text));
    QCOMPARE(markOf("TWPUP0000005", "TWSPD0000501", 2), QString());
    QVERIFY(form->biSaveTestResult()->isEnabled());
    QCOMPARE(form->odsList()->FieldByName("II_HALFYEAR")->AsString(),
             mark == "ВОУ" ? QString("-3") : mark);
  }

  // Leaving a node with changes asks by class and discipline (or by pupil); "Так" saves,
  // "Ні" loses the changes when the next node's list opens.
  void leavingANodeAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Так") << "Так" << "7";
    QTest::newRow("Ні") << "Ні" << "";
  }
  void leavingANodeAsks() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    logOn(**main_, marksUser());
    TfrmTestResult* form = openMarks(**main_);
    QVERIFY(form);
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Українська мова"}));
    QCOMPARE(rows(*form, "PIB").size(), 2);
    goToCell(form->dbgMain(), "PIB", "Бондар Софія Юріївна", "PRACTICE");
    chooseMark(form->dbgMain(), "7");
    ScopedDialogResponder dialogs;
    dialogs.click(answer);
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Математика"}));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Зберегти зміни успішності в класі [5-А] по дисципліні [Українська мова]?"));
    QCOMPARE(rows(*form, "PIB").size(), 2);
    QCOMPARE(markOf("TWPUP0000009", "TWSPD0000501", 5), stored);
    // Back on the first node the list shows what the server has.
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Українська мова"}));
    rows(*form, "PIB");
    form->odsList()->Locate("PIB", {"Бондар Софія Юріївна"});
    QCOMPARE(form->odsList()->FieldByName("PRACTICE")->AsString(), stored);
    QVERIFY(!form->biSaveTestResult()->isEnabled());

    // A pupil's node asks by the pupil.
    QVERIFY(select(*form, {"Класи", kFifth, "Учні", "Ткач Іван Ігорович"}));
    QCOMPARE(rows(*form, "DISCIPLINE_NAME").size(), 2);
    goToCell(form->dbgMain(), "DISCIPLINE_NAME", "Українська мова", "I_HALFYEAR");
    chooseMark(form->dbgMain(), "5");
    dialogs.click("Ні");
    QVERIFY(select(*form, {"Класи", kFifth}));
    QCOMPARE(dialogs.last().text, QString("Зберегти зміни успішності учня [Ткач Іван Ігорович]?"));
  }

  // The report card opens for the row's pupil from a discipline node (item and double click on
  // the name), the import wizard gets the row's pupil and name; neither on a pupil's node.
  void reportCardAndImportItems() {
    QStringList opened;
    PupilWindows().ReportCard = [&](const QString& pupilId) { opened << "card " + pupilId; };
    TestResultWindows().ImportMarks = [&](const QString& pupilId, const QString& name) {
      opened << "import " + pupilId + " " + name;
    };
    logOn(**main_, marksUser());
    TfrmTestResult* form = openMarks(**main_);
    QVERIFY(form);
    QVERIFY(select(*form, {"Класи", kFifth, "Дисципліни", "Математика"}));
    QCOMPARE(rows(*form, "PIB").size(), 2);
    QTRY_VERIFY(form->biReportCardEdit()->isEnabled());
    QVERIFY(form->biImportMarks()->isEnabled());
    goToCell(form->dbgMain(), "PIB", "Ткач Іван Ігорович", "PIB");
    form->biReportCardEdit()->trigger();
    form->biImportMarks()->trigger();
    const QModelIndex name = form->dbgMain()->currentIndex();
    QTest::mouseDClick(form->dbgMain()->viewport(), Qt::LeftButton, {},
                       form->dbgMain()->visualRect(name).center());
    QCOMPARE(opened, QStringList({"card TWPUP0000005", "import TWPUP0000005 Ткач Іван Ігорович",
                                  "card TWPUP0000005"}));
    QVERIFY(select(*form, {"Класи", kFifth, "Учні", "Ткач Іван Ігорович"}));
    QCOMPARE(rows(*form, "DISCIPLINE_NAME").size(), 2);
    QVERIFY(!form->biReportCardEdit()->isEnabled());
    QVERIFY(!form->biImportMarks()->isEnabled());
  }

  // A user with "Успішність учнів" but without "Облік учнів" may not read the pupils' states
  // and marks: the window says so in its own words (not the server's refusal) and does not
  // open.
  void userWithoutThePupilsRightGetsTheWindowsMessage() {
    TestDatabase& base = TestDatabase::instance();
    const QString login = base.createUser("marksonly", kSchoolPassword, {"tavn_user"});
    QCOMPARE(base.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, "
                               "is_user) values ('MARKSONLY000', '%1', 1); "
                               "insert into tavn.um_valid_user_operation (user_usergroup_id, "
                               "operation_id, is_access) values ('MARKSONLY000', 4, 1); "
                               "select pck_um_admin_shared.sync_admin_role()")
                           .arg(login)),
             QString());
    logOn(**main_, login);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!openMarks(**main_));
    QCOMPARE(dialogs.texts(),
             QStringList{"Оцінки учнів можуть переглядати лише користувачі з правом \"Облік "
                         "учнів\". Зверніться до адміністратора програми."});
  }

  // Outside a school the window is view-only: the marks are shown, Delete changes nothing.
  void viewOnlyOutsideASchool() {
    QCOMPARE(TestDatabase::instance().exec(
                 "update tavn.setting set setting_value = '0' where setting_id = "
                 "'ORGANIZATION_KIND'"),
             QString());
    logOn(**main_, pupilUsers().admin);
    TfrmTestResult* form = openMarks(**main_);
    QVERIFY(form);
    QVERIFY(form->ViewOnly());
    QCOMPARE(form->ftFilterTree()->TreeID(), 601);
    QVERIFY(!form->biSaveTestResult()->isEnabled());
  }
};

TAVN_TEST_MAIN(TestTestResult)
#include "tst_testresult.moc"
