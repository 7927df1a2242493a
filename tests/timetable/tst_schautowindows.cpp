// Automatic timetabling from the main menu, driven as the administrator drives it, against the
// test cluster and the real worker (started by the test): "Процес складання розкладу" shows the
// job's state; its "Створити розклад автоматично" runs the wizard, whose pages want a name and
// a study year, which refuses a name a version has, opens the error list when the input check
// finds faults (a double click opens the window to mend a class in), and otherwise starts the
// job, which the progress window follows to its end; "Зупинити" and "Продовжити" act on it.
#include <sys/prctl.h>

#include <csignal>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Klarn.h"
#include "MainWindowSupport.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "fDepartmentTreeAdv.h"
#include "fMainTavn.h"
#include "fSchAutoErrors.h"
#include "fSchAutoProgress.h"
#include "fSchAutoWizard.h"
#include "fSchCatalogTree.h"
#include "uRegistry.h"
#include "uTimetableParts.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

// One class of study year 2024 that the worker can place whole: 9-Т with mathematics (three
// lessons) and Ukrainian (two), taught by teachers of the tests' school in a cabinet of it.
const char kSmallSchool[] = R"(
delete from tavn.schedule where schedules_catalog_id in (select schedules_catalog_id
  from tavn.schedules_catalog where schedules_catalog_nm like 'ТВ %');
delete from tavn.schedules_catalog where schedules_catalog_nm like 'ТВ %';
delete from tavn.schedule_automate;
delete from tavn.schedule_activity;
delete from tavn.schedule_error;
update tavn.schedule_job set state_id = 0, stop_requested = 0, worker_pid = null, heartbeat = null;
delete from tavn.cabinet_discipline where cabinet_id like 'TW%';
delete from tavn.cabinet where cabinet_id like 'TW%';
delete from tavn.emp_disc_group where emp_disc_group_id like 'TW%';
delete from tavn.study_group where study_group_id like 'TW%';
delete from tavn.department where department_id like 'TW%';
delete from tavn.study_plan_discipline where study_plan_id like 'TW%';
delete from tavn.study_plan where study_plan_id like 'TW%';
delete from tavn.study_plan_typical where study_plan_typical_id like 'TW%';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name, study_year_id)
values ('TWPT00000001', 'ТВ типовий', 2024);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
values ('TWPLAN000009', 'ТВ 9', 'TWPT00000001', 7, 2024, 9);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1, hour_half_year2)
values ('TWSPD0000009', 'TWPLAN000009', 9, 3, 3), ('TWSPD0000001', 'TWPLAN000009', 1, 2, 2);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, lesson_session_id, study_plan_id, pupil_count)
values ('TWDEP0000009', '9-Т', 2024, 9, 'Т', 7, 1, 'TWPLAN000009', 20);
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
values ('TWSG00000009', '9-Т', 'TWDEP0000009', 1);
insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id,
                                 teaching_load)
values ('TWEDG0000001', 'TTEMP0000001', 9, 'TWSG00000009', 3),
       ('TWEDG0000002', 'TTEMP0000002', 1, 'TWSG00000009', 2);
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, pupil_count, school_id)
values ('TWCAB0000001', 'ТВ 301', 99, 30, 7);
insert into tavn.cabinet_discipline (cabinet_id, discipline_id)
values ('TWCAB0000001', 9), ('TWCAB0000001', 1);
)";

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

template <typename Form>
Form* childOf(shell::TfrmMainTavn& main) {
  Form* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) found = form;
  return found;
}

void next(TfrmSchAutoWizard& wizard) {
  QVERIFY2(wizard.btnNext()->isEnabled(), qPrintable(wizard.ActivePage()->objectName()));
  QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
}

QString page(TfrmSchAutoWizard& wizard) { return wizard.ActivePage()->objectName(); }

} // namespace

class TestSchAutoWindows : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  QTemporaryDir dir_;
  QProcess* worker_ = nullptr;
  QString workerRole_;

  TfrmSchAutoProgress* open() {
    if (!logOnTimetable(**main_, timetableUsers().admin)) return nullptr;
    if (!clickMenuItem(**main_, "biSchAutoProcClick")) return nullptr;
    return childOf<TfrmSchAutoProgress>(**main_);
  }

  void startWorker(int paceMs) {
    auto& db = TestDatabase::instance();
    QFile pass(dir_.filePath("pgpass"));
    QVERIFY(pass.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pass.write(QString("*:*:%1:%2:%3\n").arg(db.name(), workerRole_, kTimetablePassword).toUtf8());
    pass.close();
    QVERIFY(pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    worker_ = new QProcess(this);
    worker_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVN_SCHWORKER_PACE_MS", QString::number(paceMs));
    worker_->setProcessEnvironment(env);
    // A test that dies takes its worker with it.
    worker_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    worker_->start(TAVN_SCHWORKER, {QString("host=127.0.0.1 port=%1 dbname=%2 user=%3 passfile=%4")
                                        .arg(db.port())
                                        .arg(db.name(), workerRole_, pass.fileName())});
    QVERIFY(worker_->waitForStarted());
  }

  // Runs the wizard from the progress window's "Створити розклад автоматично"; `steps` drives
  // it. A wizard still open afterwards is cancelled.
  void runWizard(TfrmSchAutoProgress& progress, ScopedDialogResponder& dialogs,
                 const std::function<void(TfrmSchAutoWizard&)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmSchAutoWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      steps(*wizard);
      if (wizard->isVisible()) static_cast<QDialog*>(wizard)->done(klarn::mrCancel);
    });
    dialogs.leaveOpen();
    QVERIFY(progress.biCreate()->isEnabled());
    progress.biCreate()->trigger();
    QVERIFY(ran);
  }

  // Through the pages: the name typed, the study year picked from its list.
  static void fill(TfrmSchAutoWizard& wizard, const QString& name, const QString& year) {
    next(wizard);
    QCOMPARE(page(wizard), QString("tsParams"));
    QVERIFY(!wizard.btnNext()->isEnabled());  // no name yet
    typeText(wizard.edName, name);
    // A two-week school: the week is the user's to choose.
    QCOMPARE(wizard.cbWeek->currentIndex(), -1);
    QVERIFY(pickFromList(wizard.cbWeek, "Непарний"));
    next(wizard);
    QCOMPARE(page(wizard), QString("tsMoreParams"));
    // The installation's study year is offered, and each kind of timetable reads whole: its
    // text in one line fits, or it wraps within the page.
    QCOMPARE(wizard.cbStudyYear->currentText(), QString("2025/2026"));
    for (QRadioButton* choice : {wizard.rbFirstPossible, wizard.rbFull}) {
      QVERIFY(choice->mapTo(wizard.tsMoreParams, QPoint(choice->width(), 0)).x() <=
              wizard.tsMoreParams->width());
      const int oneLine = choice->fontMetrics().horizontalAdvance(choice->text()) + 20;
      QVERIFY2(oneLine <= choice->width() ||
                   (choice->hasHeightForWidth() &&
                    choice->height() >= choice->heightForWidth(choice->width())),
               qPrintable(choice->text()));
    }
    QVERIFY(pickFromList(wizard.cbStudyYear, year));
    next(wizard);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QVERIFY(dir_.isValid());
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareTimetableTests();
    RegisterTimetableParts();
    workerRole_ = TestDatabase::instance().createUser("schautowinworker", kTimetablePassword,
                                                     {"tavn_sch_worker"});
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    main_ = newMainWindow(QString(kTimetableFixture) + kSmallSchool);
  }

  void cleanup() {
    main_.reset();
    if (worker_) {
      worker_->terminate();
      if (!worker_->waitForFinished(5000)) worker_->kill();
      delete worker_;
      worker_ = nullptr;
    }
  }

  // The menu opens the job's window at state 0: only a new job may be started.
  void notStarted() {
    TfrmSchAutoProgress* progress = open();
    QVERIFY(progress);
    QCOMPARE(progress->edStatus()->text(), QString("Процес складання розкладу не активовано."));
    QVERIFY(progress->biCreate()->isEnabled());
    QVERIFY(!progress->biStop()->isEnabled());
    QVERIFY(!progress->biContinue()->isEnabled());
    QVERIFY(!progress->biCancel()->isEnabled());
    QVERIFY(!progress->biOpenResult()->isVisible());
    QVERIFY(!progress->tmrPoll()->isActive());
  }

  // The timetable catalogue's "Створити розклад автоматично" shows the same wizard, nothing
  // chosen in it yet.
  void fromTheCatalogue() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    QVERIFY(clickMenuItem(**main_, "biScheduleCatalog"));
    TfrmSchCatalogTree* catalogue = nullptr;
    QTRY_VERIFY((catalogue = childOf<TfrmSchCatalogTree>(**main_)));
    QVERIFY(catalogue->biAutoSchedule->isVisible());
    QVERIFY(catalogue->biAutoSchedule->isEnabled());
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmSchAutoWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      next(*wizard);
      QCOMPARE(page(*wizard), QString("tsParams"));
      QVERIFY(wizard->edName->text().isEmpty());
      QCOMPARE(wizard->cbWeek->currentIndex(), -1);
      static_cast<QDialog*>(wizard)->done(klarn::mrCancel);
    });
    ScopedDialogResponder dialogs;
    dialogs.leaveOpen();
    catalogue->biAutoSchedule->trigger();
    QVERIFY(ran);
  }

  // A name a version has already: the finish page says so and "Виконати" stays off.
  void nameTaken() {
    TfrmSchAutoProgress* progress = open();
    QVERIFY(progress);
    ScopedDialogResponder dialogs;
    runWizard(*progress, dialogs, [&](TfrmSchAutoWizard& wizard) {
      fill(wizard, "Основний", "2024/2025");
      QCOMPARE(page(wizard), QString("tsFinish"));
      QCOMPARE(wizard.lblError->text(),
               QString("Розклад з такою назвою вже існує.\r\nЗмініть назву розкладу"));
      QVERIFY(!wizard.btnNext()->isEnabled());
    });
    QCOMPARE(TestDatabase::instance().value("select state_id from tavn.schedule_job"),
             QString("0"));
  }

  // The tests' school of 2025 has faults: the error list opens instead of a job, and a double
  // click on a class's fault opens the class window.
  void inputFaultsOpenTheErrorList() {
    TfrmSchAutoProgress* progress = open();
    QVERIFY(progress);
    ScopedDialogResponder dialogs;
    runWizard(*progress, dialogs, [&](TfrmSchAutoWizard& wizard) {
      fill(wizard, "ТВ з помилками", "2025/2026");
      QCOMPARE(page(wizard), QString("tsFinish"));
      QCOMPARE(wizard.lblSumName->text(), QString("ТВ з помилками"));
      QCOMPARE(wizard.lblSumType->text(), QString("Повний"));
      QCOMPARE(wizard.lblSumSparen->text(), QString("Неспарені"));
      next(wizard);
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    TfrmSchAutoErrors* errors = childOf<TfrmSchAutoErrors>(**main_);
    QVERIFY(errors);
    QVERIFY(!errors->odsErrors()->IsEmpty());
    QCOMPARE(TestDatabase::instance().value("select state_id from tavn.schedule_job"),
             QString("0"));
    // The class's fault, double-clicked.
    const QString classFault = TestDatabase::instance().value(
        "select error_text from tavn.schedule_error where error_type = 1 order by error_text "
        "limit 1");
    QVERIFY(!classFault.isEmpty());
    grids::TDBGridComboEh* grid = errors->dbgMain();
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == classFault) row = r;
    QVERIFY2(row >= 0, qPrintable(classFault));
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(childOf<TfrmDepartmentTreeAdv>(**main_));
  }

  // A clean school: the job starts, the window follows it to "Розклад складено успішно." and
  // says so once; the version is in the catalogue. A second job is stopped and continued.
  void jobRunsStopsAndContinues() {
    startWorker(600);
    TfrmSchAutoProgress* progress = open();
    QVERIFY(progress);
    ScopedDialogResponder dialogs;
    runWizard(*progress, dialogs, [&](TfrmSchAutoWizard& wizard) {
      fill(wizard, "ТВ авто", "2024/2025");
      QCOMPARE(page(wizard), QString("tsFinish"));
      QVERIFY(wizard.lblError->text().isEmpty());
      next(wizard);
    });
    QVERIFY(progress->tmrPoll()->isActive());
    QCOMPARE(progress->edName()->text(), QString("ТВ авто"));
    QCOMPARE(progress->edType()->text(), QString("Повний"));
    QCOMPARE(progress->edYear()->text(), QString("2024/2025"));
    QVERIFY(progress->biStop()->isEnabled());
    QVERIFY(!progress->biCreate()->isEnabled());
    dialogs.answer(klarn::mrOk);
    QTRY_COMPARE_WITH_TIMEOUT(progress->edStatus()->text(), QString("Розклад складено успішно."),
                              30000);
    QCOMPARE(progress->gbProgress()->title(), QString(" Розклад складено."));
    QTRY_VERIFY(dialogs.texts().contains("Складання розкладу успішно завершено."));
    QVERIFY(!progress->tmrPoll()->isActive());
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.schedule s join tavn.schedules_catalog c "
                 "using (schedules_catalog_id) where c.schedules_catalog_nm = 'ТВ авто'"),
             QString("5"));

    // Another one, stopped while it runs and continued.
    ScopedDialogResponder more;
    runWizard(*progress, more, [&](TfrmSchAutoWizard& wizard) {
      fill(wizard, "ТВ авто 2", "2024/2025");
      next(wizard);
    });
    QTRY_COMPARE_WITH_TIMEOUT(progress->edStatus()->text(),
                              QString("Йде процес створення розкладу..."), 10000);
    more.answer(klarn::mrOk);
    progress->biStop()->trigger();
    QVERIFY(more.texts().contains("Складання розкладу перервано."));
    QCOMPARE(progress->edStatus()->text(), QString("Процес створення розкладу було перервано."));
    QVERIFY(progress->biContinue()->isEnabled());
    QVERIFY(!progress->tmrPoll()->isActive());
    QTRY_COMPARE(TestDatabase::instance().value("select state_id from tavn.schedule_job"),
                 QString("3"));
    more.answer(klarn::mrOk);
    progress->biContinue()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(progress->edStatus()->text(), QString("Розклад складено успішно."),
                              30000);
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.schedule s join tavn.schedules_catalog c "
                 "using (schedules_catalog_id) where c.schedules_catalog_nm = 'ТВ авто 2'"),
             QString("5"));
  }
};

TAVN_TEST_MAIN(TestSchAutoWindows)
#include "tst_schautowindows.moc"
