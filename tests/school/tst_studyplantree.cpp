// The study plan list as users meet it: opened from the main menu after a logon through the
// main window, as an administrator and as a teacher, in a school and in a district department;
// the tree of years and kinds of plan; the items for each kind of row; hiding the typical
// plans not in use; the editors opened through their hooks (centralised plans read-only, a
// copied typical plan with its year); the copy and the deletion of study plans; the picker
// that the class editor uses.
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "SchoolTestSupport.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fDepartmentEditor.h"
#include "fMainTavn.h"
#include "fStudyPlanEditor.h"
#include "fStudyPlanTree.h"
#include "fStudyPlanTyp.h"
#include "isTree.h"
#include "uDictionaryParts.h"
#include "uOpeners.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uStudyPlanWindows.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// 2025: the school's typical plan "Базовий план" (hours of parallels 5 and 6) with the study
// plan "План 5-х класів" (class 5-А studies by it), the centralised "План МОН", the empty
// "Порожній план", and "Старий план", no longer used. 2024: "План 2024" with no plans.
const char kFixture[] = R"(
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.study_plan_discipline;
delete from tavn.study_plan;
delete from tavn.study_plan_typ_discipline;
delete from tavn.study_plan_typical;
insert into tavn.dict_school (school_id, school_name, district_id) values (7, 'Ліцей № 7', null)
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id, is_centralized, is_used, school_id) values
  ('TSPT00000001', 'Базовий план', 2025, 0, 1, 7),
  ('TSPT00000002', 'План МОН', 2025, 1, 1, null),
  ('TSPT00000003', 'Порожній план', 2025, 0, 1, 7),
  ('TSPT00000004', 'Старий план', 2025, 0, 0, 7),
  ('TSPT00000005', 'План 2024', 2024, 0, 1, 7);
insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
  discipline_id, parallel_id, lower_bound, upper_bound) values
  ('TSPD00000001', 'TSPT00000001', 9, 5, 4, 5), ('TSPD00000002', 'TSPT00000001', 9, 6, 4, 5),
  ('TSPD00000003', 'TSPT00000002', 9, 5, 4, 4), ('TSPD00000004', 'TSPT00000004', 1, 5, 3, 4);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values
  ('TSPL00000001', 'План 5-х класів', 'TSPT00000001', 7, 2025, 5);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
  hour_half_year1, hour_half_year2) values ('TSPLD0000001', 'TSPL00000001', 9, 4, 4);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, study_plan_id) values ('TDEP00000001', '5-А', 2025, 5, 'А', 7, 'TSPL00000001');
)";

// What the editors' hooks were asked to open.
struct EditorCalls {
  QStringList opened;
};
EditorCalls& calls() {
  static EditorCalls c;
  return c;
}

void recordEditors() {
  calls().opened.clear();
  StudyPlanWindows().StudyPlanEditor = [](const QString& id, const QString& typicalId,
                                          bool isNew, const QIcon&) {
    calls().opened << QString("план %1|%2|%3").arg(id, typicalId, isNew ? "новий" : "наявний");
  };
  StudyPlanWindows().TypicalPlanEditor = [](const QString& id, const TCaptionTypicalPlan& caption,
                                            const QIcon&, bool readOnly) {
    calls().opened << QString("типовий %1|%2|%3|%4")
                          .arg(id, caption.Name, caption.Year,
                               readOnly ? "перегляд" : "редагування");
  };
}

// Clicks the main menu's "Навчальні плани" (F5) as the user does; the newest list window.
TfrmStudyPlanTree* openList(TfrmMainTavn& main) {
  if (!clickMenuItem(main, "biStudyPlan")) return nullptr;
  TfrmStudyPlanTree* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* list = qobject_cast<TfrmStudyPlanTree*>(child)) found = list;
  return found;
}

// The rows of the list once it shows the selected node's plans: name (type). The list is made
// the active window first, as the user's click into it after a question does (the list reads
// its rows only while it is the active window).
QStringList listed(TfrmStudyPlanTree& form) {
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(form.window());
  form.dbgMain()->setFocus();
  [&] { QTRY_VERIFY(!form.tmrRefresh()->isActive() && form.odsList()->Active()); }();
  // A list that never opened has no rows to walk (the failure is already reported).
  if (!form.odsList()->Active()) return {};
  QStringList names;
  ora::TOracleDataSet* ds = form.odsList();
  ds->First();
  while (!ds->Eof()) {
    names << ds->FieldByName("STUDY_PLAN_NAME")->AsString() + " (" +
                 ds->FieldByName("VCTYPE_PLAN")->AsString() + ")";
    ds->Next();
  }
  ds->First();
  return names;
}

void selectYear(TfrmStudyPlanTree& form, const QString& year) {
  form.ftFilterTree()->setCurrentItem(walk(*form.ftFilterTree(), {"Навчальні роки", year}));
}

bool locate(TfrmStudyPlanTree& form, const QString& id) {
  return form.odsList()->Active() && form.odsList()->Locate("STUDY_PLAN_ID", {id});
}

} // namespace

class TestStudyPlanTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    // The editors read the disciplines from the dictionaries.
    RegisterDictionaryParts();
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    setUp(kFixture);
    recordEditors();
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() { main_.reset(); }

  // Years, under them the two kinds of plan, under study plans their parallels; the list
  // follows the node and shows both kinds with their type; each call opens a new window.
  void openerListsBothKindsUnderTheTree() {
    logOn(**main_, schoolUsers().admin);
    QVERIFY(OpenerRegistered("StudyPlanTreeExecute"));
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    QCOMPARE(form->FormKey, QString("R0A9BQQ1LJUE"));
    tree::TisTree& tree = *form->ftFilterTree();
    QCOMPARE(captions(tree), QStringList{"Навчальні роки"});
    selectYear(*form, "2025/2026");
    QCOMPARE(listed(*form), (QStringList{"Базовий план (Типовий план)",
                                         "План 5-х класів (Навчальний план)",
                                         "План МОН (Типовий план)", "Порожній план (Типовий план)",
                                         "Старий план (Типовий план)"}));
    QTreeWidgetItem* kinds = walk(tree, {"Навчальні роки", "2025/2026", "Типи планів"});
    QVERIFY(kinds);
    tree.expandItem(kinds);
    QCOMPARE(captions(tree, kinds), (QStringList{"Навчальні плани", "Типові плани"}));
    tree.setCurrentItem(walk(tree, {"Навчальні роки", "2025/2026", "Типи планів",
                                    "Навчальні плани", "Паралелі", "5"}));
    QCOMPARE(listed(*form), QStringList{"План 5-х класів (Навчальний план)"});
    // The centralised plan's check box, the year's name.
    selectYear(*form, "2025/2026");
    listed(*form);
    QVERIFY(locate(*form, "TSPT00000002"));
    QCOMPARE(form->odsList()->FieldByName("IS_CENTRALIZED")->AsString(), QString("1"));
    QCOMPARE(form->odsList()->FieldByName("STUDY_PLAN_YEAR_NM")->AsString(),
             QString("2025/2026"));
    QVERIFY(openList(**main_) != form);
  }

  // The items of each kind of row, for an administrator and a teacher in a school.
  void itemsFollowTheRowAndTheRight_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("row");
    // enabled items (a hidden item is never enabled), then the visible typical plans' items
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("visible");
    const QStringList adminVisible{"biInsertTP", "biCopyTP", "biUpdateTP", "biDeleteTP", "biUse"};
    const QStringList teacherVisible{"biUpdateTP", "biUse"};
    QTest::newRow("admin, typical")
        << true << "TSPT00000001"
        << QStringList{"biInsertStudyPlan", "biInsertTP", "biCopyTP", "biUpdateTP", "biDeleteTP",
                       "biUse"}
        << adminVisible;
    QTest::newRow("admin, centralised")
        << true << "TSPT00000002"
        << QStringList{"biInsertStudyPlan", "biInsertTP", "biCopyTP", "biUpdateTP", "biUse"}
        << adminVisible;
    QTest::newRow("admin, study plan")
        << true << "TSPL00000001"
        << QStringList{"biCopyStudyPlan", "biUpdateStudyPlan", "biDeleteStudyPlan", "biInsertTP"}
        << adminVisible;
    QTest::newRow("teacher, typical")
        << false << "TSPT00000001"
        << QStringList{"biInsertStudyPlan", "biUpdateTP", "biUse"} << teacherVisible;
    QTest::newRow("teacher, study plan")
        << false << "TSPL00000001"
        << QStringList{"biCopyStudyPlan", "biUpdateStudyPlan", "biDeleteStudyPlan"}
        << teacherVisible;
  }
  void itemsFollowTheRowAndTheRight() {
    QFETCH(bool, admin);
    QFETCH(QString, row);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, visible);
    logOn(**main_, admin ? schoolUsers().admin : schoolUsers().teacher);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    listed(*form);
    QVERIFY(locate(*form, row));
    const QList<forms::TTBItem*> items{
        form->biInsertStudyPlan(), form->biCopyStudyPlan(), form->biUpdateStudyPlan(),
        form->biViewTypicalPlan(), form->biDeleteStudyPlan(), form->biInsertTP(),
        form->biCopyTP(),          form->biUpdateTP(),        form->biDeleteTP(),
        form->biUse()};
    QStringList actuallyEnabled, actuallyVisible;
    for (forms::TTBItem* item : items) {
      if (item->isEnabled()) actuallyEnabled << item->objectName();
      if (item->isVisible() && items.indexOf(item) >= 5) actuallyVisible << item->objectName();
    }
    QCOMPARE(actuallyEnabled, enabled);
    QCOMPARE(actuallyVisible, visible);
    QVERIFY(!form->biViewTypicalPlan()->isVisible());
    // The used toggle shows what a click would do.
    QCOMPARE(form->biUse()->toolTip(), QString("Зробити таким, що не використовується"));
  }

  // In a district department's installation: tree 401, the school column shown, view-only;
  // study plans can be opened, typical plans opened, nothing added or deleted.
  void departmentInstallationOnlyViews() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    logOn(**main_, schoolUsers().admin);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    QCOMPARE(form->ftFilterTree()->TreeID(), 401);
    QVERIFY(form->ViewOnly());
    QVERIFY(form->dbgMain()->ColumnVisible(form->dbgMain()->FindColumn("SCHOOL_NAME")));
    // Centralised typical plans of no school stand under district 1.
    form->ftFilterTree()->setCurrentItem(nullptr);
    form->odsList()->Close();
    form->odsList()->Open();
    QStringList names = listed(*form);
    QVERIFY2(names.contains("План МОН (Типовий план)"), qPrintable(names.join(", ")));
    QVERIFY(locate(*form, "TSPL00000001"));
    form->RefreshItemsState();
    for (forms::TTBItem* hidden : {form->biInsertStudyPlan(), form->biCopyStudyPlan(),
                                   form->biDeleteStudyPlan(), form->biInsertTP(),
                                   form->biDeleteTP()})
      QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(form->biUpdateStudyPlan()->isEnabled());
    QVERIFY(form->biViewTypicalPlan()->isVisible() && form->biViewTypicalPlan()->isEnabled());
    QVERIFY(locate(*form, "TSPT00000002"));
    form->RefreshItemsState();
    QVERIFY(form->biUpdateTP()->isEnabled());
    QVERIFY(!form->biCopyTP()->isEnabled());
    QVERIFY(!form->biUse()->isEnabled());
  }

  // The hide item drops the plans not in use, and marking the current plan unused while it
  // is checked takes it out at once; unchecking brings them back.
  void hidingThePlansNotInUse() {
    logOn(**main_, schoolUsers().teacher);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    QCOMPARE(listed(*form).size(), 5);
    form->biHideUnused()->trigger();
    QVERIFY(form->biHideUnused()->isChecked());
    QCOMPARE(form->biHideUnused()->toolTip(), QString("Відобразити ті, що не використовуються"));
    QVERIFY(!listed(*form).contains("Старий план (Типовий план)"));
    QCOMPARE(listed(*form).size(), 4);
    QVERIFY(locate(*form, "TSPT00000003"));
    form->biUse()->trigger();
    QCOMPARE(TestDatabase::instance().value(
                 "select is_used from tavn.study_plan_typical where study_plan_typical_id = "
                 "'TSPT00000003'"),
             QString("0"));
    QCOMPARE(listed(*form), (QStringList{"Базовий план (Типовий план)",
                                         "План 5-х класів (Навчальний план)",
                                         "План МОН (Типовий план)"}));
    form->biHideUnused()->trigger();
    QCOMPARE(form->biHideUnused()->toolTip(), QString("Сховати ті, що не використовуються"));
    QCOMPARE(listed(*form).size(), 5);
    QVERIFY(locate(*form, "TSPT00000003"));
    QCOMPARE(form->biUse()->toolTip(), QString("Зробити таким, що використовується"));
    form->biUse()->trigger();
    QCOMPARE(TestDatabase::instance().value(
                 "select is_used from tavn.study_plan_typical where study_plan_typical_id = "
                 "'TSPT00000003'"),
             QString("1"));
  }

  // A change of the used flag that the server refuses is shown and dropped: the row shows the
  // stored flag again and nothing of it waits to be sent with the next change.
  void aRefusedUseChangeIsDropped() {
    logOn(**main_, schoolUsers().teacher);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    QCOMPARE(listed(*form).size(), 5);
    QVERIFY(locate(*form, "TSPT00000003"));
    QCOMPARE(form->odsList()->FieldByName("IS_USED")->AsInteger(), 1);
    // Meanwhile the installation no longer serves a school: the server keeps the flag.
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biUse()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().details.contains("установці, що обслуговує школу") ||
                 dialogs.last().text.contains("установці, що обслуговує школу"),
             qPrintable(dialogs.last().text + "\n" + dialogs.last().details));
    QCOMPARE(TestDatabase::instance().value(
                 "select is_used from tavn.study_plan_typical where study_plan_typical_id = "
                 "'TSPT00000003'"),
             QString("1"));
    QVERIFY(locate(*form, "TSPT00000003"));
    QCOMPARE(form->odsList()->FieldByName("IS_USED")->AsInteger(), 1);
    QVERIFY(!form->odsList()->UpdatesPending());
    QCOMPARE(form->biUse()->toolTip(), QString("Зробити таким, що не використовується"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // The editors open through their hooks: a study plan, a typical plan, a centralised one
  // read-only, a new study plan on a typical plan with hours (not on an empty one), the
  // typical plan of a study plan, and a new typical plan.
  void editorsOpenForTheRow() {
    logOn(**main_, schoolUsers().admin);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    listed(*form);
    QVERIFY(locate(*form, "TSPL00000001"));
    form->dbgMainDblClick();
    form->biViewTypicalPlanClick();
    QVERIFY(locate(*form, "TSPT00000002"));
    form->biUpdateTP()->trigger();
    QVERIFY(locate(*form, "TSPT00000001"));
    form->biUpdateTP()->trigger();
    form->biInsertStudyPlan()->trigger();
    form->biInsertTP()->trigger();
    QCOMPARE(calls().opened,
             (QStringList{"план TSPL00000001|TSPT00000001|наявний",
                          "типовий TSPT00000001|План 5-х класів|2025/2026|редагування",
                          "типовий TSPT00000002|План МОН|2025/2026|перегляд",
                          "типовий TSPT00000001|Базовий план|2025/2026|редагування",
                          "план |TSPT00000001|новий",
                          "типовий |Новий типовий план|2025/2026|редагування"}));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(locate(*form, "TSPT00000003"));
    calls().opened.clear();
    form->biInsertStudyPlan()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Типовий план, на основі якого створюється "
                                            "навчальний, є пустим."),
             qPrintable(dialogs.last().text));
    QVERIFY(calls().opened.isEmpty());
    // Without the editors nothing offers to open one.
    StudyPlanWindows() = {};
    form->RefreshItemsState();
    QVERIFY(!form->biUpdateTP()->isEnabled());
    QVERIFY(!form->biInsertStudyPlan()->isEnabled());
  }

  // With the program's own editors: the study plan opens in the study plan editor, the
  // typical plan it is built on in the typical plan editor, view-only (a plan is built on it).
  void theProgramsEditorsOpen() {
    RegisterSchoolParts();
    logOn(**main_, schoolUsers().admin);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    listed(*form);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    QVERIFY(locate(*form, "TSPL00000001"));
    form->dbgMainDblClick();
    QTRY_VERIFY(openChild<TfrmStudyPlanEditor>(**main_));
    QVERIFY(locate(*form, "TSPT00000001"));
    form->biUpdateTP()->trigger();
    QTRY_VERIFY(openChild<TfrmStudyPlanTyp>(**main_));
    QVERIFY(openChild<TfrmStudyPlanTyp>(**main_)->ViewOnly());
    QVERIFY2(dialogs.texts().join(' ').contains("лише для перегляду"),
             qPrintable(dialogs.texts().join('\n')));
  }

  // A copied typical plan opens in its editor with the copy's name and "year/year+1"; a
  // centralised plan cannot be deleted, one that a study plan is built on is refused with
  // the server's words, a free one goes.
  void typicalPlansCopiedAndDeleted() {
    logOn(**main_, schoolUsers().admin);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    listed(*form);
    QVERIFY(locate(*form, "TSPT00000002"));
    QVERIFY(!form->biDeleteTP()->isEnabled());
    form->biCopyTP()->trigger();
    QCOMPARE(calls().opened.size(), 1);
    QVERIFY2(calls().opened.first().endsWith("|План МОН (копія)|2025/2026|редагування"),
             qPrintable(calls().opened.first()));
    QVERIFY(listed(*form).contains("План МОН (копія) (Типовий план)"));

    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    QVERIFY(locate(*form, "TSPT00000001"));
    form->biDeleteTP()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.dialogs().first().text, QString("Видалити типовий план [Базовий план]?"));
    QVERIFY2(dialogs.last().text.contains("створено навчальні плани"),
             qPrintable(dialogs.last().text));
    QVERIFY(listed(*form).contains("Базовий план (Типовий план)"));
    dialogs.answer(klarn::mrYes);
    QVERIFY(locate(*form, "TSPT00000003"));
    form->biDeleteTP()->trigger();
    QVERIFY(!listed(*form).contains("Порожній план (Типовий план)"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.study_plan_typical "
                                            "where study_plan_typical_id = 'TSPT00000003'"),
             QString("0"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A study plan is copied by the server after the question; one that a class studies by
  // stays with the server's reason, the copy nobody uses goes.
  void studyPlansCopiedAndDeleted() {
    logOn(**main_, schoolUsers().teacher);
    TfrmStudyPlanTree* form = openList(**main_);
    QVERIFY(form);
    selectYear(*form, "2025/2026");
    listed(*form);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    QVERIFY(locate(*form, "TSPL00000001"));
    form->biCopyStudyPlan()->trigger();
    QCOMPARE(dialogs.last().text, QString("Копіювати навчальний план \"План 5-х класів\"?"));
    QCOMPARE(listed(*form).size(), 5);
    dialogs.answer(klarn::mrYes);
    QVERIFY(locate(*form, "TSPL00000001"));
    form->biCopyStudyPlan()->trigger();
    QVERIFY2(listed(*form).contains("План 5-х класів (копія) (Навчальний план)"),
             qPrintable(dialogs.texts().join('\n') + dialogs.problems().join('\n')));

    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    QVERIFY(locate(*form, "TSPL00000001"));
    form->biDeleteStudyPlan()->trigger();
    QCOMPARE(dialogs.texts().mid(2), (QStringList{
                                         "Видалити навчальний план [План 5-х класів]?",
                                         "Навчальний план \"План 5-х класів\" призначено "
                                         "класам: 5-А (2025/2026). Спочатку призначте їм "
                                         "інший план."}));
    QVERIFY(listed(*form).contains("План 5-х класів (Навчальний план)"));
    const QString copy = TestDatabase::instance().value(
        "select study_plan_id from tavn.study_plan where study_plan_name like '%(копія)'");
    // Another workstation renamed the copy after the list read it: the deletion is refused
    // with the common message and the list reads the plans anew; then it goes.
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    QVERIFY(locate(*form, copy));
    setUp("update tavn.study_plan set study_plan_name = 'План 5-х класів (копія, нова)' "
          "where study_plan_id = '" + copy + "'");
    form->biDeleteStudyPlan()->trigger();
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.study_plan"), QString("2"));
    QVERIFY(listed(*form).contains("План 5-х класів (копія, нова) (Навчальний план)"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    dialogs.answer(klarn::mrYes);
    QVERIFY(locate(*form, copy));
    form->biDeleteStudyPlan()->trigger();
    QVERIFY(!listed(*form).contains("План 5-х класів (копія, нова) (Навчальний план)"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.study_plan"), QString("1"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The picker lists study plans only (never typical plans, even in a department's
  // installation); the class editor's one only those of the class's year and parallel; a
  // double-click chooses; Cancel gives false and nothing.
  void pickerChoosesStudyPlansOnly() {
    logOn(**main_, schoolUsers().admin);
    setUp("insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, "
          "school_id, study_year_id, parallel_id) values ('TSPL00000002', 'План 6-х класів', "
          "'TSPT00000001', 7, 2025, 6)");
    QVERIFY(StudyPlanPicker());
    QStringList seen;
    bool cancel = false;
    auto pick = [&] {
      QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmStudyPlanTree*>(QApplication::activeModalWidget());
        if (!form) return;
        selectYear(*form, "2025/2026");
        seen = listed(*form);
        if (cancel) {
          form->SetModalResult(klarn::mrCancel);
          return;
        }
        locate(*form, "TSPL00000002");
        form->dbgMainDblClick();
      });
    };
    QString id = "x", name = "x";
    pick();
    QVERIFY(StudyPlanPicker()(2025, 6, id, name));
    QCOMPARE(seen, QStringList{"План 6-х класів (Навчальний план)"});
    QCOMPARE(id, QString("TSPL00000002"));
    QCOMPARE(name, QString("План 6-х класів"));
    cancel = true;
    pick();
    QVERIFY(!StudyPlanTreeModalExecute(id, name));
    QVERIFY(id.isEmpty() && name.isEmpty());
    QCOMPARE(seen, (QStringList{"План 5-х класів (Навчальний план)",
                                "План 6-х класів (Навчальний план)"}));
    // In a department's installation too.
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    cancel = false;
    seen.clear();
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfrmStudyPlanTree*>(QApplication::activeModalWidget());
      if (!form) return;
      seen = listed(*form);
      form->SetModalResult(klarn::mrCancel);
    });
    QVERIFY(!StudyPlanTreeModalExecute(id, name));
    QCOMPARE(seen.size(), 2);
  }
};

TAVN_TEST_MAIN(TestStudyPlanTree)
#include "tst_studyplantree.moc"
