// The study group list and the two division wizards as users meet them: the list opened from
// the main menu after a logon, its tree walked, the disciplines of a group ticked and saved or
// dropped, divisions added, edited and deleted; the wizards run from the list against the
// server, with their outcome texts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "StudyGroupFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fDivideEditor.h"
#include "fMainTavn.h"
#include "fStudyGroupTree.h"
#include "fStudyGroupWizards.h"
#include "isTree.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// Two divisions of 6-А: English halves for the year (the first half learns English) and a
// division by sex in the first semester; the class's plan has English and mathematics.
const char kGroupsSQL[] = R"(
delete from tavn.study_plan_discipline;
delete from tavn.study_plan;
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TSPT00000001', 'Типовий план 6 класів', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values ('TPLN00000001', 'План 6 класів', 'TSPT00000001', 7, 2025, 6);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
  hour_half_year1, hour_half_year2) values
  ('TSPD00000001', 'TPLN00000001', 4, 2, 2), ('TSPD00000002', 'TPLN00000001', 9, 4, 4);
update tavn.department set study_plan_id = 'TPLN00000001' where department_id = 'TDEP00000001';
insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name) values
  ('TDIV00000001', '1', 3, 'Англійська навпіл'), ('TDIV00000002', 'LB30LQ40T4DE', 1, 'Стать');
insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
  pupil_count, is_department) values
  ('TSGR00000001', 'Англійська 1', 'TDEP00000001', 'TDIV00000001', 13, 0),
  ('TSGR00000002', 'Англійська 2', 'TDEP00000001', 'TDIV00000001', 12, 0),
  ('TSGR00000003', 'Хлопці', 'TDEP00000001', 'TDIV00000002', 12, 0),
  ('TSGR00000004', 'Дівчата', 'TDEP00000001', 'TDIV00000002', 13, 0),
  ('TSGR00000009', '6-А', 'TDEP00000001', null, null, 1);
insert into tavn.study_group_discipline (study_group_id, discipline_id)
  values ('TSGR00000001', 4);
)";

QStringList listed(TfrmStudyGroupTree& form, const QString& field = "STUDY_GROUP_NAME") {
  [&] { QTRY_VERIFY(!form.tmrRefresh()->isActive() && form.odsList()->Active()); }();
  QStringList names;
  ora::TOracleDataSet* ds = form.odsList();
  ds->FetchAll();
  for (int i = 0; i < ds->RecordCount(); ++i)
    names << ds->RecordValue(i, ds->FieldByName(field)->Index()).toString();
  return names;
}

// "name=tick" of the disciplines shown.
QStringList ticks(TfrmStudyGroupTree& form) {
  QStringList shown;
  ora::TOracleDataSet* ds = form.odsGroupDisc();
  const int name = ds->FieldByName("DISCIPLINE_NAME")->Index();
  const int tick = ds->FieldByName("IS_EXISTS")->Index();
  for (int i = 0; i < ds->RecordCount(); ++i)
    shown << ds->RecordValue(i, name).toString() + "=" + ds->RecordValue(i, tick).toString();
  return shown;
}

// Ticks or unticks a discipline as a click on its box does.
void tick(TfrmStudyGroupTree& form, const QString& discipline, int value) {
  ora::TOracleDataSet* ds = form.odsGroupDisc();
  QVERIFY2(ds->Locate("DISCIPLINE_NAME", {discipline}), qPrintable(discipline));
  const QModelIndex cell = form.dbgGroupDisc()->model()->index(ds->RecNo() - 1, 0);
  form.dbgGroupDisc()->model()->setData(cell, value ? Qt::Checked : Qt::Unchecked,
                                        Qt::CheckStateRole);
}

const QStringList kClass6A{"Навчальні роки", "2025/2026", "Паралелі", "6", "Навчальні класи",
                           "6-А"};

} // namespace

class TestStudyGroupTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmStudyGroupTree* list_ = nullptr;

  void openList(const QString& user) {
    logOn(**main_, user);
    QVERIFY(clickMenuItem(**main_, "biStudyGroup"));
    list_ = openChild<TfrmStudyGroupTree>(**main_);
    QVERIFY(list_);
  }

  // The list follows the tree only in the window in use (a dialog closed on the headless
  // platform leaves no window active).
  void activateList() {
    (*main_)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(list_->parentWidget()))
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    list_->ftFilterTree()->setFocus();
  }

  void select(const QStringList& path) {
    activateList();
    QTreeWidgetItem* node = walk(*list_->ftFilterTree(), path);
    QVERIFY2(node, qPrintable(path.join('/')));
    list_->ftFilterTree()->setCurrentItem(node);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    RegisterDictionaryParts();
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    setUp(QString(kStudyGroupFixture) + kGroupsSQL);
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() {
    list_ = nullptr;
    main_.reset();
  }

  // The groups of the node chosen; add only on a class, a semester or a division type, with
  // the semester of the path or the first one.
  void addOnlyOnTheRightNodes() {
    ScopedDialogResponder dialogs;
    openList(schoolUsers().admin);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(list_->windowTitle().contains("Навчальні групи"));
    select(kClass6A);
    QCOMPARE(listed(*list_), (QStringList{"Англійська 1", "Англійська 2", "Дівчата", "Хлопці"}));
    QCOMPARE(listed(*list_, "DIVIDE_TYPE_NAME").first(),
             QString("Поділ за першою іноземною мовою"));
    QVERIFY(list_->biAddDivide()->isEnabled());

    select(kClass6A.mid(0, 5));
    QVERIFY(!list_->biAddDivide()->isEnabled());
    select(kClass6A + QStringList{"Семестри"});
    QVERIFY(list_->biAddDivide()->isEnabled());
    select(kClass6A + QStringList{"Семестри", "І семестр"});
    QCOMPARE(listed(*list_), (QStringList{"Дівчата", "Хлопці"}));
    select(kClass6A + QStringList{"Семестри", "І семестр", "Типи поділу", "Поділ за статтю"});
    QVERIFY(list_->biAddDivide()->isEnabled());
    QCOMPARE(listed(*list_), (QStringList{"Дівчата", "Хлопці"}));
    list_->biAddDivide()->trigger();
    TfrmDivideEditor* editor = openChild<TfrmDivideEditor>(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->dbcbSemester()->currentText(), QString("І семестр"));
    QCOMPARE(editor->dbcbDivideType()->currentText(), QString("Поділ за статтю"));
    QCOMPARE(editor->dbeDepartment()->text(), QString("6-А (2025/2026 )"));
    editor->close();
    QTRY_VERIFY(!openChild<TfrmDivideEditor>(**main_));

    // From the class itself: the first semester, no type, the class's own name (6-В has no
    // groups to name it).
    select({"Навчальні роки", "2025/2026", "Паралелі", "6", "Навчальні класи", "6-В"});
    QCOMPARE(listed(*list_), QStringList{});
    QVERIFY(!list_->biEditDivide()->isEnabled());
    list_->biAddDivide()->trigger();
    editor = openChild<TfrmDivideEditor>(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->DepartmentId(), QString("TDEP00000003"));
    QCOMPARE(editor->dbcbSemester()->currentText(), QString("І семестр"));
    QCOMPARE(editor->dbcbDivideType()->currentIndex(), -1);
    QCOMPARE(editor->dbeDepartment()->text(), QString("6-В"));
  }

  // Unsaved ticks are asked about before another group is shown: "Ні" drops them, "Так"
  // saves them; unticking what is stored asks about the timetable first.
  void ticksAreAskedAboutBeforeScrolling() {
    openList(schoolUsers().admin);
    select(kClass6A);
    QCOMPARE(listed(*list_).first(), QString("Англійська 1"));
    list_->odsList()->First();
    QCOMPARE(ticks(*list_), (QStringList{"Англійська мова=1", "Математика=0"}));
    QVERIFY(!list_->biSaveGroupDisc()->isEnabled());

    ScopedDialogResponder dialogs;
    tick(*list_, "Математика", 1);
    QVERIFY(list_->biSaveGroupDisc()->isEnabled());
    dialogs.click("Ні");
    list_->odsList()->Next();
    QCOMPARE(dialogs.last().text, QString("Зберегти зміни в дисциплінах?"));
    QCOMPARE(list_->odsList()->FieldByName("STUDY_GROUP_NAME")->AsString(),
             QString("Англійська 2"));
    QCOMPARE(ticks(*list_), (QStringList{"Англійська мова=0", "Математика=0"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.rows("select study_group_id, discipline_id from tavn.study_group_discipline"),
             QStringList{"TSGR00000001|4"});

    tick(*list_, "Математика", 1);
    dialogs.click("Так");
    list_->odsList()->Prior();
    QCOMPARE(db.rows("select study_group_id, discipline_id from tavn.study_group_discipline "
                     "order by 1, 2"),
             (QStringList{"TSGR00000001|4", "TSGR00000002|9"}));

    // What the database holds: "Ні" to the timetable question keeps the tick.
    dialogs.click("Ні");
    tick(*list_, "Англійська мова", 0);
    QCOMPARE(dialogs.last().text, QString("Зміни можуть вплинути на розклад. Продовжити?"));
    QCOMPARE(ticks(*list_), (QStringList{"Англійська мова=1", "Математика=0"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    dialogs.click("Так");
    tick(*list_, "Англійська мова", 0);
    list_->biSaveGroupDisc()->trigger();
    QCOMPARE(db.rows("select study_group_id, discipline_id from tavn.study_group_discipline"),
             QStringList{"TSGR00000002|9"});
    QVERIFY(!list_->biSaveGroupDisc()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A user without the administrator's right sees the groups and changes nothing.
  void teacherOnlyViews() {
    openList(schoolUsers().teacher);
    select(kClass6A);
    QCOMPARE(listed(*list_).size(), 4);
    QVERIFY(!list_->biAddDivide()->isVisible());
    QVERIFY(!list_->biDelDivide()->isVisible());
    QVERIFY(!list_->biMaster()->isVisible());
    QVERIFY(list_->biEditDivide()->isEnabled());
    QVERIFY(list_->odsGroupDisc()->ReadOnly);
    QVERIFY(!list_->biSaveGroupDisc()->isEnabled());
    // Edit shows the division without the timetable question, read only.
    ScopedDialogResponder dialogs;
    list_->biEditDivide()->trigger();
    QCOMPARE(dialogs.count(), 0);
    TfrmDivideEditor* editor = openChild<TfrmDivideEditor>(**main_);
    QVERIFY(editor);
    QVERIFY(editor->ViewOnly());
  }

  // An education department's installation sees the schools' groups under districts and
  // schools, and changes nothing.
  void departmentInstallationOnlyViews() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';"
          "update tavn.dict_school set district_id = (select min(district_id) from "
          "tavn.dict_district) where school_id = 7");
    openList(schoolUsers().admin);
    QCOMPARE(list_->ftFilterTree()->TreeID(), 1001);
    QVERIFY(list_->ViewOnly());
    const QString district = TestDatabase::instance().value(
        "select d.district_name from tavn.dict_district d join tavn.dict_school s "
        "on s.district_id = d.district_id where s.school_id = 7");
    select({"Райони", district, "Школи", "Ліцей № 7", "Навчальні роки", "2025/2026"});
    QCOMPARE(listed(*list_).size(), 4);
    QVERIFY(!list_->biAddDivide()->isEnabled());
    QVERIFY(!list_->biDelDivide()->isEnabled());
    QVERIFY(!list_->biMaster()->isEnabled());
    QVERIFY(list_->odsGroupDisc()->ReadOnly);
  }

  // A division with teachers' hours is not deleted, and the user is told; another goes.
  void deleteRefusedForAUsedDivision() {
    setUp("insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, "
          "study_group_id, teaching_load) values ('TEDG00000001', 'TEMP00000001', 4, "
          "'TSGR00000001', 3)");
    openList(schoolUsers().admin);
    select(kClass6A);
    QCOMPARE(listed(*list_).size(), 4);
    QVERIFY(list_->odsList()->Locate("STUDY_GROUP_NAME", {"Англійська 2"}));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    list_->biDelDivide()->trigger();
    QCOMPARE(dialogs.last().text, QString("Такий поділ вже існує і використовується. Неможливо "
                                          "перегенерувати поділ."));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.study_group where is_department = 0"),
             QString("4"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    QVERIFY(list_->odsList()->Locate("STUDY_GROUP_NAME", {"Хлопці"}));
    activateList();
    list_->biDelDivide()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(listed(*list_), (QStringList{"Англійська 1", "Англійська 2"}));
    QCOMPARE(db.value("select count(*) from tavn.divide"), QString("1"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Edit asks about the timetable first; "Так" opens the division's editor.
  void editAsksAboutTheTimetable() {
    openList(schoolUsers().admin);
    select(kClass6A);
    QCOMPARE(listed(*list_).size(), 4);
    QVERIFY(list_->odsList()->Locate("STUDY_GROUP_NAME", {"Хлопці"}));
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    list_->biEditDivide()->trigger();
    QCOMPARE(dialogs.last().text, QString("Зміни можуть вплинути на розклад. Продовжити?"));
    QVERIFY(!openChild<TfrmDivideEditor>(**main_));
    dialogs.click("Так");
    list_->biEditDivide()->trigger();
    TfrmDivideEditor* editor = openChild<TfrmDivideEditor>(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->InstanceKey, QString("TDIV00000002"));
    QCOMPARE(editor->dbeDepartment()->text(), QString("6-А (2025/2026 )"));
  }

  // The discipline grid keeps its height, and hidden at closing stays hidden at the next
  // opening.
  void hiddenDisciplinesStayHidden() {
    openList(schoolUsers().admin);
    QTRY_VERIFY(list_->dbgGroupDisc()->height() > 0 && list_->dbgGroups()->height() > 0);
    const int total = list_->splDisciplines()->height();
    list_->splDisciplines()->setSizes({total - 150, 150});
    QCOMPARE(list_->dbgGroupDisc()->height(), 150);
    list_->close();
    QTRY_VERIFY(!openChild<TfrmStudyGroupTree>(**main_));
    QVERIFY(clickMenuItem(**main_, "biStudyGroup"));
    list_ = openChild<TfrmStudyGroupTree>(**main_);
    QVERIFY(list_);
    QTRY_COMPARE(list_->dbgGroupDisc()->height(), 150);
    QVERIFY(list_->DisciplinesVisible());
    QCOMPARE(list_->biShowDisciplines()->text(), QString("Сховати дисципліни"));
    list_->biShowDisciplines()->trigger();
    QVERIFY(!list_->dbgGroupDisc()->isVisible());
    QCOMPARE(list_->biShowDisciplines()->text(), QString("Показати дисципліни"));
    list_->close();
    QTRY_VERIFY(!openChild<TfrmStudyGroupTree>(**main_));
    QVERIFY(clickMenuItem(**main_, "biStudyGroup"));
    list_ = openChild<TfrmStudyGroupTree>(**main_);
    QVERIFY(list_);
    QVERIFY(!list_->DisciplinesVisible());
    QCOMPARE(list_->biShowDisciplines()->text(), QString("Показати дисципліни"));
  }

  // ---- the wizards ----------------------------------------------------------------------------

  // One class divided by language, one whose pupils learn none: the divided one is kept,
  // the run does not count as done, both are told; back goes to the classes.
  void languageWizardReportsEachClass() {
    openList(schoolUsers().admin);
    QStringList seen;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard =
          qobject_cast<TfrmStudyGroupLangDepWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      next();
      seen << wizard->ActivePage()->objectName();
      QCOMPARE(wizard->dbcbStudyYear()->currentText(), QString("2025/2026"));
      QCOMPARE(wizard->dbcbParallel()->currentText(), QString("6"));
      QVERIFY(!wizard->btnNext()->isEnabled());
      wizard->chbSelectAll()->click();
      QCOMPARE(wizard->CheckedCount(), 2);
      QVERIFY(wizard->btnNext()->isEnabled());
      // Unticking every row takes "Далі >" away.
      wizard->chbSelectAll()->click();
      QVERIFY(!wizard->btnNext()->isEnabled());
      wizard->chbSelectAll()->click();
      next();
      seen << wizard->ActivePage()->objectName();
      QCOMPARE(wizard->dbcbLanguage()->currentText(), QString("Поділ за першою іноземною мовою"));
      wizard->edtCount()->setText("1");
      wizard->dbcbSemester()->setCurrentIndex(1);
      next();
      seen << wizard->memFinish()->toPlainText();
      next();
      seen << wizard->ActivePage()->objectName() + ": " + wizard->memResult()->toPlainText();
      QVERIFY(!wizard->IsFinished);
      QVERIFY(!wizard->bbtnCancel()->isEnabled());
      QTest::mouseClick(wizard->btnPrevious(), Qt::LeftButton);
      seen << wizard->ActivePage()->objectName();
      dialogs.answer(klarn::mrYes);
      QTest::mouseClick(wizard->bbtnCancel(), Qt::LeftButton);
    });
    dialogs.leaveOpen();  // the wizard itself: the steps above drive it
    list_->biMasterLanguage()->trigger();
    QCOMPARE(seen, (QStringList{
                       "tsForms", "tsLang",
                       "Навчальні класи 6-А, 6-Б навчального року 2025/2026 будуть поділені.",
                       "tsResult: Класи \"6-А\" були успішно розбиті на групи з іноземної мови\n"
                       "\n"
                       "Класи \"6-Б\" не вдалося розбити на групи\n"
                       "Вибрана іноземна мова не призначена учням даних класів!\n",
                       "tsForms"}));
    QCOMPARE(TestDatabase::instance().rows(
                 "select sg.study_group_name, sg.pupil_count from tavn.study_group sg "
                 "join tavn.divide dv using (divide_id) where dv.divide_type_id = '1' "
                 "and dv.semester_id = 2 order by 1"),
             (QStringList{"Англійська мова|3", "Німецька мова|1"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A server error at the second class: the first stays divided and committed, the second
  // is undone and named with the server's words, no transaction is left open.
  void failureInTheMiddleKeepsEarlierClasses() {
    setUp("insert into tavn.divide (divide_id, divide_type_id, semester_id) values "
          "('TDIV00000005', 'LB30LQ40T4DE', 2);"
          "insert into tavn.study_group (study_group_id, study_group_name, department_id, "
          "divide_id, pupil_count) values ('TSGR00000005', 'Хлопці', 'TDEP00000002', "
          "'TDIV00000005', 1);"
          "insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, "
          "study_group_id, teaching_load) values ('TEDG00000001', 'TEMP00000001', 12, "
          "'TSGR00000005', 2)");
    openList(schoolUsers().admin);
    QStringList seen;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmStudyGroupSexWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      next();
      wizard->chbSelectAll()->click();
      next();
      seen << wizard->ActivePage()->objectName();
      wizard->dbcbSemester()->setCurrentIndex(1);
      next();
      seen << wizard->memFinish()->toPlainText();
      dialogs.answer(klarn::mrOk);
      next();
      seen << wizard->ActivePage()->objectName() + ": " + wizard->memResult()->toPlainText();
      seen << QString::number(dmMain->ossnMain->InTransaction());
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    });
    dialogs.leaveOpen();
    list_->biMasterSex()->trigger();
    QCOMPARE(seen, (QStringList{
                       "tsSemester",
                       "Навчальні класи 6-А, 6-Б навчального року 2025/2026 будуть поділені по "
                       "статі",
                       "tsResult: Класи \"6-А\" були успішно розбиті на групи за статтю\n\n"
                       "Класи \"6-Б\" не вдалося розбити на групи\n"
                       "Такий поділ вже існує і використовується. Неможливо перегенерувати "
                       "поділ.\n",
                       "0"}));
    QVERIFY(dialogs.texts().join('\n').contains("Неможливо перегенерувати поділ"));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.rows("select sg.department_id, sg.study_group_name, sg.pupil_count "
                     "from tavn.study_group sg join tavn.divide dv using (divide_id) "
                     "where dv.semester_id = 2 order by 1, 2"),
             (QStringList{"TDEP00000001|Дівчата|2", "TDEP00000001|Хлопці|2",
                          "TDEP00000002|Хлопці|1"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // The result texts for every answer the server may give.
  void resultTexts_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("done");
    QTest::newRow("all divided")
        << QStringList{"NONE", "none"}
        << QStringList{"Класи \"5-А\",\"5-Б\" були успішно розбиті на групи з іноземної мови", ""}
        << true;
    QTest::newRow("empty groups still count as done")
        << QStringList{"NONE", "EMPTY_GROUP", "EMPTY_GROUP"}
        << QStringList{"Класи \"5-А\" були успішно розбиті на групи з іноземної мови", "",
                       "Класи \"5-Б\",\"5-В\" не вдалося розбити на групи",
                       "Деякі групи були б пустими, оскільки кількість учнів",
                       "навч. класів \"5-Б\",\"5-В\" менша за кількість груп поділу!", ""}
        << true;
    QTest::newRow("too few: the last language named")
        << QStringList{"YES", "Німецька мова", "Французька мова"}
        << QStringList{"Класи \"5-А\", \"5-Б\"., \"5-В\". не вдалося розбити на групи",
                       "Деякі групи містили б менше 1 особи, яка вивчаює мову \"Французька "
                       "мова\"!",
                       ""}
        << false;
    QTest::newRow("nothing divided") << QStringList{"EMPTY"}
                                     << QStringList{"Класи \"5-А\" не вдалося розбити на групи",
                                                    "Вибрана іноземна мова не призначена учням "
                                                    "даних класів!",
                                                    ""}
                                     << false;
  }
  void resultTexts() {
    QFETCH(QStringList, answers);
    QFETCH(QStringList, lines);
    QFETCH(bool, done);
    QList<TDivideOutcome> outcomes;
    const QStringList names{"5-А", "5-Б", "5-В"};
    for (int i = 0; i < answers.size(); ++i) outcomes << TDivideOutcome{names[i], answers[i]};
    QCOMPARE(LangDivideResultLines(outcomes), lines);
    QCOMPARE(LangDivideSucceeded(outcomes), done);
  }

  void sexResultTexts() {
    const QList<TDivideOutcome> outcomes{{"5-А", "NONE"}, {"5-Б", "EMPTY"}, {"5-В", "other"}};
    QCOMPARE(SexDivideResultLines(outcomes),
             (QStringList{"Класи \"5-А\" були успішно розбиті на групи за статтю", "",
                          "Класи \"5-Б\" не вдалося розбити на групи",
                          "В даних класах немає учнів!"}));
    QVERIFY(!SexDivideSucceeded(outcomes));
    QVERIFY(SexDivideSucceeded({{"5-А", "NONE"}, {"5-Б", "other"}}));
  }
};

TAVN_TEST_MAIN(TestStudyGroupTree)
#include "tst_studygrouptree.moc"
