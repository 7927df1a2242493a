// The class list as users meet it: opened from the main menu after a logon, as an
// administrator and as a teacher; the tree of years and parallels filtering the list; the
// short names of parallels 13 and 0; deleting a class, refused while another record names it;
// the two pickers. And the server's side of classes: who may write, and next year's classes.
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "OracleQuery.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cPreference.h"
#include "cStrings.h"
#include "dmMain.h"
#include "fDepartmentTree.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uSchoolParts.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// A school of two study years: 2024 with 5-А, 5-Б and a preparatory class (parallel 13),
// 2025 with 6-А and a class of parallel 0; 5-Б has a study group of its own besides the
// whole-class group, so the server keeps it.
const char kFixture[] = R"(
delete from tavn.study_group;
delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
insert into tavn.dict_parallel (parallel_id, parallel_name) values (13, 'Підготовчий'),
  (0, 'Нульовий') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, pupil_count) values
  ('TDEP00000001', '5-А', 2024, 5, 'А', 7, 28), ('TDEP00000002', '5-Б', 2024, 5, 'Б', 7, 27),
  ('TDEP00000003', 'Підготовчий-А', 2024, 13, 'А', 7, 15),
  ('TDEP00000004', '6-А', 2025, 6, 'А', 7, 28), ('TDEP00000005', 'Нульовий-В', 2025, 0, 'В', 7, 10);
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
values ('TGRP00000001', '5-Б', 'TDEP00000002', 1), ('TGRP00000002', '5-Б англ. 1', 'TDEP00000002', 0),
       ('TGRP00000003', '5-А', 'TDEP00000001', 1);
)";

int oraCall(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  if (sql.contains(":r")) query.DeclareVariable("r", ora::VarType::String);
  if (sql.contains(":v")) query.DeclareVariable("v", ora::VarType::String);
  const int code = oraCode([&] { query.Execute(); });
  dmMain->ossnMain->Rollback();
  return code;
}

} // namespace

class TestDepartmentTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    main_ = newMainWindow(kFixture);
  }

  void cleanup() { main_.reset(); }

  // The tree offers the years and under them the parallels in their order; the list follows
  // the node. Parallel 13 is written "0-" and parallel 0 "13-" in the short name.
  void menuOpensTheListFilteredByTheTree() {
    logOn(**main_, schoolUsers().admin);
    TfrmDepartmentTree* form = openFromMenu(**main_);
    QVERIFY(form);
    QVERIFY(form->windowTitle().contains("Навчальні класи"));
    tree::TisTree& tree = *form->ftFilterTree();
    QCOMPARE(captions(tree), QStringList{"Навчальні роки"});
    QTreeWidgetItem* year = walk(tree, {"Навчальні роки", "2024/2025"});
    QVERIFY(year);
    tree.setCurrentItem(year);
    QCOMPARE(listed(*form),
             (QStringList{"5-А (2024/2025)", "5-Б (2024/2025)", "0-А (2024/2025)"}));
    QTreeWidgetItem* parallels = walk(tree, {"Навчальні роки", "2024/2025", "Паралелі"});
    QVERIFY(parallels);
    tree.expandItem(parallels);
    QCOMPARE(captions(tree, parallels), (QStringList{"5", "Підготовчий"}));
    tree.setCurrentItem(walk(tree, {"Навчальні роки", "2025/2026"}));
    QCOMPARE(listed(*form), (QStringList{"6-А (2025/2026)", "13-В (2025/2026)"}));
    // A second click brings the open list forward.
    QCOMPARE(openFromMenu(**main_), form);
  }

  // The year filter of the settings: the list shows the classes of the years from it on, and
  // every class without it.
  void theYearFilterOfTheSettingsLimitsTheList_data() {
    QTest::addColumn<int>("yearFilter");
    QTest::addColumn<int>("classes");
    QTest::newRow("no filter") << 0 << 5;
    QTest::newRow("from 2024") << 2024 << 5;
    QTest::newRow("from 2025") << 2025 << 2;
  }
  void theYearFilterOfTheSettingsLimitsTheList() {
    QFETCH(int, yearFilter);
    QFETCH(int, classes);
    logOn(**main_, schoolUsers().admin);
    forms::GetPreference()->SetIntParamByName("STUDY_YEAR_FILTER", yearFilter);
    TfrmDepartmentTree* form = openFromMenu(**main_);
    QVERIFY(form);
    tree::TisTree& tree = *form->ftFilterTree();
    tree.setCurrentItem(walk(tree, {"Навчальні роки"}));
    const QStringList shown = listed(*form);
    QCOMPARE(shown.size(), classes);
    if (yearFilter == 2025)
      QCOMPARE(shown, (QStringList{"6-А (2025/2026)", "13-В (2025/2026)"}));
  }

  // Items by right: the teacher sees no delete; an empty list leaves delete disabled.
  void itemsFollowTheRightAndTheList_data() {
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << true;
    QTest::newRow("teacher") << false;
  }
  void itemsFollowTheRightAndTheList() {
    QFETCH(bool, admin);
    logOn(**main_, admin ? schoolUsers().admin : schoolUsers().teacher);
    TfrmDepartmentTree* form = openFromMenu(**main_);
    QVERIFY(form);
    form->ftFilterTree()->setCurrentItem(walk(*form->ftFilterTree(), {"Навчальні роки", "2025/2026"}));
    QCOMPARE(listed(*form).size(), 2);
    QCOMPARE(form->biDeleteDepartment()->isVisible(), admin);
    QCOMPARE(form->biDeleteDepartment()->isEnabled(), admin);
    QCOMPARE(form->biDepartmentAdd()->isVisible(), admin);
    QCOMPARE(form->biTransferWizard()->isVisible(), admin);
    QCOMPARE(form->biTransferWizard()->isEnabled(), admin);
    QVERIFY(form->biDepartmentEdit()->isVisible() && form->biDepartmentEdit()->isEnabled());
    setUp("delete from tavn.study_group; delete from tavn.department");
    form->biRefreshTree()->trigger();
    // Nothing is left to list: the rows of the gone year go too.
    QTRY_VERIFY(!form->tmrRefresh()->isActive());
    QVERIFY(!form->odsList()->Active() || form->odsList()->IsEmpty());
    QVERIFY(!form->biDeleteDepartment()->isEnabled());
    QVERIFY(!form->biDepartmentEdit()->isEnabled());
    QVERIFY(!form->biTransferWizard()->isEnabled());
  }

  // A class another record names stays, with the server's reason; a free one goes with its
  // own whole-class group.
  void deleteIsRefusedWhileAnotherRecordNamesTheClass() {
    logOn(**main_, schoolUsers().admin);
    TfrmDepartmentTree* form = openFromMenu(**main_);
    QVERIFY(form);
    form->ftFilterTree()->setCurrentItem(walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"}));
    QCOMPARE(listed(*form, "DEPARTMENT_NAME").size(), 3);
    QVERIFY(form->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000002"}));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    form->biDeleteDepartment()->trigger();
    QCOMPARE(dialogs.count(), 1);
    const QString asked = dialogs.last().text;
    // The dialog ends its sentence with a full stop.
    QCOMPARE(asked, QString("Увага! При видаленні навчального класу: 5-Б, \nбудуть також "
                            "видалені пов'язані з ним записи."));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.department"),
             QString("5"));
    dialogs.answer(klarn::mrYes).click("Закрити");
    form->biDeleteDepartment()->trigger();
    QCOMPARE(dialogs.count(), 3);
    QVERIFY(!form->CheckProtocol());
    QVERIFY2(dialogs.last().text.contains("навчальні групи"), qPrintable(dialogs.last().text));
    QVERIFY(!dialogs.last().text.startsWith("ORA-"));
    QCOMPARE(form->odsList()->FieldByName("DEPARTMENT_ID")->AsString(), QString("TDEP00000002"));
    QCOMPARE(listed(*form, "DEPARTMENT_NAME").size(), 3);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    // 5-А has only its whole-class group: both go.
    QVERIFY(form->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000001"}));
    dialogs.answer(klarn::mrYes);
    form->biDeleteDepartment()->trigger();
    QCOMPARE(listed(*form, "DEPARTMENT_NAME"), (QStringList{"5-Б", "Підготовчий-А"}));
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.study_group where department_id = 'TDEP00000001'"),
             QString("0"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.department"),
             QString("4"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The picker gives the chosen class and its parallel; the restricted one lists only the
  // year and parallel asked for, with the plain short name.
  void pickersReturnTheChosenClass() {
    logOn(**main_, schoolUsers().admin);
    QStringList seen;
    auto pick = [&](const QString& year, const QString& id) {
      QTimer::singleShot(0, [&seen, year, id] {
        auto* form = qobject_cast<TfrmDepartmentTree*>(QApplication::activeModalWidget());
        if (!form) return;
        form->ftFilterTree()->setCurrentItem(
            walk(*form->ftFilterTree(), {"Навчальні роки", year}));
        seen = listed(*form);
        form->odsList()->Locate("DEPARTMENT_ID", {id});
        form->dbgMainDblClick();
      });
    };
    TStrings chosen;
    QString parallel = "не змінено";
    pick("2024/2025", "TDEP00000003");
    QCOMPARE(DepartmentTreeModalExecute(chosen, parallel, false), klarn::mrOk);
    QCOMPARE(chosen.Count(), 1);
    QCOMPARE(chosen.Texts(), QStringList{"Підготовчий-А"});
    QCOMPARE(chosen.Objects(0).toString(), QString("TDEP00000003"));
    QCOMPARE(parallel, QString("13"));

    TStrings restricted;
    pick("2024/2025", "TDEP00000003");
    QCOMPARE(DepartmentTreeModalExecuteEx(restricted, parallel, false,
                                          {"dp.study_year_id", "dp.parallel_id"},
                                          {"study_year_id", "parallel_id"}, {2024, 13}),
             klarn::mrOk);
    QCOMPARE(seen, QStringList{"13-А (2024/2025)"});
    QCOMPARE(restricted.Texts(), QStringList{"Підготовчий-А"});
  }

  // The server decides who writes classes, whatever a client sends.
  void serverRefusesWritesWithoutTheRight_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("organizationKind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    const QString insert =
        "begin pck_department.department_insert(o_doa__rowid => :r, i_department_id => "
        "'TDEP00000099', i_study_year_id => 2025, i_cabinet_id => null, i_parallel_id => 6, "
        "i_educational_language_id => 1, i_is_under_school => 0, i_department_name => '6-Б', "
        "i_department_short_name => '6-Б', i_pupil_count => 25, i_specialization => null, "
        "i_study_class_type_id => 1, i_study_plan_id => null, i_alpha => 'Б', "
        "i_lesson_session_id => null, o_row_version => :v); end;";
    const QString remove =
        "begin pck_department.department_delete(i_department_id => 'TDEP00000004', "
        "i_row_version => null); end;";
    QTest::newRow("teacher adds") << false << "2" << insert << 20111;
    QTest::newRow("teacher deletes") << false << "2" << remove << 20111;
    QTest::newRow("district department") << true << "1" << remove << 20402;
    QTest::newRow("transfer by a teacher")
        << false << "2" << "begin :r := pck_department.transfer_deps(i_dep_list => "
                           "'TDEP00000004'); end;"
        << 20111;
    QTest::newRow("key of no record")
        << true << "2" << QString(insert).replace("TDEP00000099", "x'' or 1=1") << 20404;
    QTest::newRow("letter of no alphabet")
        << true << "2" << QString(insert).replace("i_alpha => 'Б'", "i_alpha => 'Q'") << 20407;
    QTest::newRow("duplicate name") << true << "2" << QString(insert).replace("6-Б', i_dep", "6-А', i_dep")
                                    << 1;
    QTest::newRow("class of another school")
        << true << "2"
        << "begin pck_department.department_delete(i_department_id => 'TDEP00000098', "
           "i_row_version => null); end;"
        << 20127;
  }
  void serverRefusesWritesWithoutTheRight() {
    QFETCH(bool, admin);
    QFETCH(QString, organizationKind);
    QFETCH(QString, sql);
    QFETCH(int, code);
    setUp("insert into tavn.dict_school (school_id, school_name) values (8, 'Школа № 8') "
          "on conflict do nothing;"
          "insert into tavn.department (department_id, department_name, study_year_id, "
          "parallel_id, alpha, school_id) values ('TDEP00000098', '7-А', 2025, 7, 'А', 8);"
          "update tavn.setting set setting_value = '" + organizationKind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    logOnMain(admin ? schoolUsers().admin : schoolUsers().teacher, kSchoolPassword);
    QCOMPARE(oraCall(sql), code);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.department"),
             QString("6"));
  }

  // Next year's classes: the next parallel of the next year in the dictionary, with the
  // letter; a class whose successor exists is named and left; a year with no year after it
  // is refused with the real years, and nothing of the list is kept.
  void transferMakesNextYearsClasses() {
    setUp("update tavn.department set study_class_type_id = 3, educational_language_id = 1 "
          "where department_id = 'TDEP00000002';"
          "insert into tavn.department_profile (department_id, study_class_profile_id) "
          "values ('TDEP00000002', 2);"
          "insert into tavn.department (department_id, department_name, study_year_id, "
          "parallel_id, alpha, school_id) values ('TDEP00000010', '9-А', 2035, 9, 'А', 7), "
          "('TDEP00000011', '11-А', 2024, 11, 'А', 7);");
    logOnMain(schoolUsers().admin, kSchoolPassword);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{
        "begin :r := pck_department.transfer_deps(i_dep_list => :dep_list); end;"};
    query.DeclareVariable("r", ora::VarType::String);
    query.DeclareVariable("dep_list", ora::VarType::String);
    query.SetVariable("dep_list", "TDEP00000001, TDEP00000002, TDEP00000011");
    query.Execute();
    dmMain->ossnMain->Commit();
    // The seeded parallel 12 is not used: 11-А is the last class, not 12-А.
    QCOMPARE(query.GetVariable("r").toString(),
             QString("Створено навчальних класів на 2025/2026 навчальний рік: 1 (6-Б).\n"
                     "Не створено для класів: 5-А (клас 6-А у 2025/2026 навчальному році вже "
                     "існує); 11-А (випускний клас)."));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.rows("select d.department_id = 'TDEP00000004', d.department_name, d.alpha, "
                     "d.study_class_type_id, p.study_class_profile_id from tavn.department d "
                     "left join tavn.department_profile p using (department_id) "
                     "where d.study_year_id = 2025 and d.parallel_id = 6 "
                     "order by d.department_name"),
             (QStringList{"t|6-А|А||", "f|6-Б|Б|3|2"}));

    // After 2035/2036 the dictionary has no year: the whole list is refused.
    query.SetVariable("dep_list", "TDEP00000003, TDEP00000010");
    QCOMPARE(oraCode([&] { query.Execute(); }), 20405);
    dmMain->ossnMain->Rollback();
    QCOMPARE(db.value("select count(*) from tavn.department where study_year_id = 2025"),
             QString("3"));
  }
};

TAVN_TEST_MAIN(TestDepartmentTree)
#include "tst_departmenttree.moc"
