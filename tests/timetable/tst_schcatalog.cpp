// The catalogue of the weekly timetable's versions over a real server, driven as a user: the
// items of an empty list, a version added and renamed (its year locked), "Зберегти і відкрити"
// through the display wizard or straight to the window, a name used twice in a year, both
// copies (to a year without classes refused), and the deletions: a version with lessons
// refused, an administrator's through the deletion wizard, undone whole when its last step
// fails.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fSchCatalogEditor.h"
#include "fSchCatalogTree.h"
#include "fSchLoadPropWizard.h"
#include "fSchedule.h"
#include "fTimetableDeleteWizards.h"
#include "isTree.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

// The text of the last message shown; a missing message fails the comparison, not the run.
QString lastText(const tavn::test::ScopedDialogResponder& dialogs) {
  return dialogs.count() ? dialogs.last().text : QStringLiteral("<no message>");
}

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

// The next year's classes of the same parallel and letter as 5-А and 6-А, 5-А divided as now.
const char kNextYear[] = R"(
insert into tavn.dict_study_year (study_year_id, study_year_name, is_used)
  values (2026, '2026/2027', 1) on conflict (study_year_id) do update set is_used = 1;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, lesson_session_id) values
  ('TTDEP0000105', '5-А', 2026, 5, 'А', 7, 1), ('TTDEP0000106', '6-А', 2026, 6, 'А', 7, 1);
insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
  pupil_count, is_department) values
  ('TTSG00000150', '5-А', 'TTDEP0000105', null, null, 1),
  ('TTSG00000151', '5-А гр.1', 'TTDEP0000105', null, 9, 0),
  ('TTSG00000160', '6-А', 'TTDEP0000106', null, null, 1);
)";

} // namespace

class TestSchCatalog : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmSchCatalogTree* catalogue_ = nullptr;

  // "Каталог розкладу уроків" (F8) of the main menu; the list of the year the tree opens on is
  // read once the window is the active one.
  void open(const QString& user) {
    shell::TfrmMainTavn& main = **main_;
    QVERIFY(logOnTimetable(main, user));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto* item = main.findChild<QAction*>("biScheduleCatalog");
    QVERIFY(item && item->isVisible() && item->isEnabled());
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F8));
    const QList<QWidget*> before = main.MdiChildren();
    catalogue_ = nullptr;
    item->trigger();
    for (QWidget* child : main.MdiChildren())
      if (auto* found = qobject_cast<TfrmSchCatalogTree*>(child); found && !before.contains(child))
        catalogue_ = found;
    QVERIFY(catalogue_);
    QVERIFY(QTest::qWaitForWindowExposed(catalogue_));
    QTRY_VERIFY(catalogue_->odsList()->Active() || catalogue_->ftFilterTree()->topLevelItemCount() == 0);
  }
  QStringList names() {
    QStringList list;
    ora::TOracleDataSet* ds = catalogue_->odsList();
    if (!ds->Active()) return list;
    for (int i = 0; i < ds->RecordCount(); ++i)
      list << ds->RecordValue(i, ds->FieldByName("SCHEDULES_CATALOG_NM")->Index()).toString();
    return list;
  }
  // The editor the item opens, driven by the steps while it is shown.
  void runEditor(ScopedDialogResponder& dialogs, QAction* item,
                 const std::function<void(TfrmSchCatalogEditor&)>& steps) {
    auto editor = whenShown<TfrmSchCatalogEditor>([&](TfrmSchCatalogEditor& shown) {
      steps(shown);
      // A failed step leaves the editor open: it is closed so that the run goes on.
      if (shown.isVisible()) static_cast<QDialog&>(shown).reject();
    });
    dialogs.leaveOpen();
    item->trigger();
    QVERIFY(editor->ran());
  }
  void setShowWizard(int on) {
    forms::MainFormInterface<forms::IMainFormServices>()->GetPreference()->SetIntParamByName(
        "SHOW_SCHEDULE_WIZARD", on);
  }
  TfrmSchedule* openedSchedule() {
    for (QWidget* child : forms::MainFormInterface<forms::IMdiHost>()->MdiChildren())
      if (auto* schedule = qobject_cast<TfrmSchedule*>(child)) return schedule;
    return nullptr;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareTimetableTests();
  }
  void init() {
    main_ = newMainWindow(kTimetableFixture);
    (*main_)->resize(1280, 860);
    (*main_)->show();
  }
  void cleanup() {
    if (main_) (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
    catalogue_ = nullptr;
    main_.reset();
  }

  // Without versions only "Додати запис" (and the automatic timetabling) may be used.
  void emptyListItems() {
    setUp("delete from tavn.schedule; delete from tavn.schedules_catalog");
    open(timetableUsers().editor);
    QVERIFY(catalogue_->biAdd->isEnabled());
    for (QAction* item : {static_cast<QAction*>(catalogue_->biEdit),
                          static_cast<QAction*>(catalogue_->biEditSchedule),
                          static_cast<QAction*>(catalogue_->biDelete),
                          static_cast<QAction*>(catalogue_->bisCopy),
                          static_cast<QAction*>(catalogue_->biCopyNextYear)})
      QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
  }

  // A new version named and given its year; renamed later, its year no longer chosen; the same
  // name twice in a year is refused in the server's words and the editor stays.
  void addRenameAndTheSameNameTwice() {
    open(timetableUsers().editor);
    ScopedDialogResponder dialogs;
    runEditor(dialogs, catalogue_->biAdd, [&](TfrmSchCatalogEditor& editor) {
      QVERIFY(editor.cbYear->isEnabled());
      QVERIFY(!editor.bbtnSave()->isEnabled());
      typeText(editor.edName, "Розклад на зиму");
      QVERIFY(pickFromList(editor.cbYear, "2025/2026"));
      QVERIFY(editor.bbtnSave()->isEnabled());
      QTest::mouseClick(editor.bbtnSave(), Qt::LeftButton);
    });
    QVERIFY(names().contains("Розклад на зиму"));
    QCOMPARE(catalogue_->odsList()->FieldByName("SCHEDULES_CATALOG_NM")->AsString(),
             QString("Розклад на зиму"));
    runEditor(dialogs, catalogue_->biEdit, [&](TfrmSchCatalogEditor& editor) {
      QVERIFY(!editor.cbYear->isEnabled());
      QCOMPARE(editor.cbYear->currentText(), QString("2025/2026"));
      editor.edName->selectAll();
      typeText(editor.edName, "Основний");
      dialogs.click("ОК");
      QTest::mouseClick(editor.bbtnSave(), Qt::LeftButton);
      QVERIFY(editor.isVisible());
      QCOMPARE(lastText(dialogs),
               QString("Розклад з такою назвою в цьому навчальному році вже існує."));
      editor.edName->selectAll();
      typeText(editor.edName, "Весняний");
      QTest::mouseClick(editor.bbtnSave(), Qt::LeftButton);
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select string_agg(schedules_catalog_nm, ', ' order by schedules_catalog_nm)"
                   " from tavn.schedules_catalog"),
             QString("Весняний, Основний"));
  }

  // "Зберегти і відкрити": through the display wizard, or, with the wizard turned off,
  // straight to the version's weekly timetable.
  void saveAndOpen() {
    open(timetableUsers().editor);
    setShowWizard(0);
    ScopedDialogResponder dialogs;
    runEditor(dialogs, catalogue_->biAdd, [&](TfrmSchCatalogEditor& editor) {
      typeText(editor.edName, "Пробний");
      QVERIFY(pickFromList(editor.cbYear, "2025/2026"));
      QTest::mouseClick(editor.bbtnSelectZero(), Qt::LeftButton);
    });
    TfrmSchedule* schedule = openedSchedule();
    QVERIFY(schedule);
    QCOMPARE(schedule->GetScheduleVersionId(),
             value("select schedules_catalog_id from tavn.schedules_catalog"
                   " where schedules_catalog_nm = 'Пробний'"));
    QTRY_VERIFY(schedule->odsAllWeek->Active());
    QVERIFY(schedule->windowTitle().contains("[ Пробний ]"));
    // The catalogue's picture, not the toolkit's.
    QVERIFY(!catalogue_->windowIcon().isNull());
    QCOMPARE(schedule->windowIcon().cacheKey(), catalogue_->windowIcon().cacheKey());

    setShowWizard(1);
    QString shownFor;
    auto wizard = whenShown<TfrmSchPropViewWizard>([&](TfrmSchPropViewWizard& shown) {
      shownFor = shown.Prop().ScheduleId;
      static_cast<QDialog&>(shown).reject();
    });
    // The user cancels the wizard and confirms it.
    dialogs.leaveOpen().click("Так");
    QVERIFY(catalogue_->odsList()->Locate("SCHEDULES_CATALOG_ID", {"TTSCHCAT0001"}));
    catalogue_->biEditSchedule->trigger();
    QVERIFY(wizard->ran());
    QCOMPARE(shownFor, QString("TTSCHCAT0001"));
  }

  // Within the year: "… (копія)" with every lesson. To the next year: nothing without its
  // classes; with them, each lesson at the class (or group) of the same parallel and letter.
  void copies() {
    open(timetableUsers().editor);
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("ОК");
    catalogue_->biCopy->trigger();
    QCOMPARE(dialogs.texts().mid(0, 2),
             (QStringList{"Копіювати розклад 'Основний'?", "Копіювання розкладу пройшло успішно."}));
    QCOMPARE(catalogue_->odsList()->FieldByName("SCHEDULES_CATALOG_NM")->AsString(),
             QString("Основний (копія)"));
    QCOMPARE(value("select count(*) from tavn.schedule s join tavn.schedules_catalog c"
                   " using (schedules_catalog_id) where c.schedules_catalog_nm ="
                   " 'Основний (копія)'"),
             QString("5"));

    QVERIFY(catalogue_->odsList()->Locate("SCHEDULES_CATALOG_ID", {"TTSCHCAT0001"}));
    dialogs.click("Так").click("ОК");
    catalogue_->biCopyNextYear->trigger();
    QCOMPARE(lastText(dialogs), QString("Помилка копіювання розкладу."));
    setUp(kNextYear);
    QVERIFY(catalogue_->odsList()->Locate("SCHEDULES_CATALOG_ID", {"TTSCHCAT0001"}));
    dialogs.click("Так").click("ОК");
    catalogue_->biCopyNextYear->trigger();
    QCOMPARE(lastText(dialogs), QString("Копіювання розкладу пройшло успішно."));
    QCOMPARE(value("select string_agg(s.study_group_id || ':' || s.day_id || '/'"
                   " || s.lesson_number_id, ' ' order by s.study_group_id, s.lesson_number_id)"
                   " from tavn.schedule s join tavn.schedules_catalog c"
                   " using (schedules_catalog_id) where c.study_year_id = 2026"),
             QString("TTSG00000150:1/1 TTSG00000151:1/3 TTSG00000160:1/2 TTSG00000160:5/4"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A user who is no administrator deletes a version only without lessons; an administrator
  // deletes its lessons with the wizard first, and a failure of the row's deletion undoes
  // the lessons' too.
  void deletions() {
    open(timetableUsers().editor);
    ScopedDialogResponder dialogs;
    dialogs.click("ОК");
    catalogue_->biDelete->trigger();
    QVERIFY(lastText(dialogs).startsWith("Видалення неможливе!"));
    QCOMPARE(value("select count(*) from tavn.schedule"), QString("5"));

    (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    open(timetableUsers().admin);
    // The wizard first, then the answers to what follows it.
    const auto runWizard = [&](const QStringList& answers) {
      auto wizard = whenShown<TfrmSchDeleteWizard>([](TfrmSchDeleteWizard& shown) {
        QTest::mouseClick(shown.btnNext(), Qt::LeftButton);
        QTest::mouseClick(shown.btnNext(), Qt::LeftButton);
        QVERIFY(shown.IsFinished);
        QTest::mouseClick(shown.btnNext(), Qt::LeftButton);
      });
      dialogs.leaveOpen();
      for (const QString& answer : answers) dialogs.click(answer);
      catalogue_->biDelete->trigger();
      QVERIFY(wizard->ran());
    };
    // Another user renamed the version meanwhile: its row is not deleted, nor its lessons.
    setUp("update tavn.schedules_catalog set schedules_catalog_nm = 'Основний розклад'");
    runWizard({"ОК"});
    QVERIFY2(dialogs.texts().join('\n').contains("Запис змінено іншим користувачем"),
             qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(value("select count(*) from tavn.schedule"), QString("5"));
    QCOMPARE(value("select count(*) from tavn.schedules_catalog"), QString("1"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // Read anew, the version is deleted. The user is back in the catalogue's list.
    (*main_)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    grids::TDBGridComboEh* grid = catalogue_->dbgMain();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 1)).center());
    catalogue_->biRefreshTree()->trigger();
    QTRY_COMPARE(catalogue_->odsList()->Active()
                     ? catalogue_->odsList()->FieldByName("SCHEDULES_CATALOG_NM")->AsString()
                     : QString(),
                 QString("Основний розклад"));
    runWizard({});
    QCOMPARE(value("select count(*) from tavn.schedule"), QString("0"));
    QCOMPARE(value("select count(*) from tavn.schedules_catalog"), QString("0"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }
};

TAVN_TEST_MAIN(TestSchCatalog)
#include "tst_schcatalog.moc"
