// The weekly timetable window over a real server, opened as the catalogue opens it and driven
// as a user drives it: teacher and class rows (a dismissed teacher's lessons shown, not
// editable; a class's groups at one time in one cell), the load footer with its over-plan
// warning and a lesson moved between classes moving the fact, each busy message, the deletes
// with and without the warning, a group's lesson deleted through the wizard, a lesson dragged
// (an insert and a delete at the save), the change bits after a save; and two workstations: a
// lesson changed or deleted by the other refuses the save and keeps the edits, a lesson that
// clashes with one the other committed is refused, and a save that waits for the other's is
// checked against it.
#include <thread>

#include <QElapsedTimer>
#include <QMdiArea>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "SchStringGrid.h"
#include "TPOK.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fAddIndivLesWizard.h"
#include "fAddLessonWizard.h"
#include "fDeleteGroupWizard.h"
#include "fSchCheckProtocol.h"
#include "fSchLoadPropWizard.h"
#include "fMainTavn.h"
#include "fSchCatalogEditor.h"
#include "fSchedule.h"
#include "fScheduleCell.h"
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

const char kChanged[] = "Запис змінено іншим користувачем";

// Clicks the row of a wizard's list whose field holds the text.
void pickRow(grids::TDBGridComboEh* grid, const QString& field, const QString& text) {
  ora::TOracleDataSet* ds = grid->DataSet();
  int row = -1;
  for (int i = 0; i < ds->RecordCount() && row < 0; ++i)
    if (ds->RecordValue(i, ds->FieldByName(field)->Index()).toString() == text) row = i;
  QVERIFY2(row >= 0, qPrintable(text));
  const QRect cell = grid->visualRect(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(ds->FieldByName(field)->AsString(), text);
}

QString pageOf(const TfrmAddLessonWizard& wizard) { return wizard.ActivePage()->objectName(); }

void next(TfrmAddLessonWizard& wizard) { QTest::mouseClick(wizard.btnNext(), Qt::LeftButton); }

} // namespace

class TestSchedule : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmSchedule* window_ = nullptr;

  // The version as the catalogue opens it without the wizard: the week read at the first show.
  // The window takes the delete warning's setting when it is made (-1: as the user has it).
  void open(bool teachers = true, int warning = -1,
            const QString& user = timetableUsers().editor) {
    QVERIFY(logOnTimetable(**main_, user));
    if (warning >= 0) setWarning(warning);
    openVersion();
    if (QTest::currentTestFailed()) return;
    if (!teachers) {
      window_->ClickChoice(window_->biDepartment);
      window_->biChoose->trigger();
      QTRY_VERIFY(window_->odsAllWeek->Active());
    }
  }
  // The version opened again on the same session, as the catalogue opens it, after the window
  // open now is closed.
  void reopen() {
    (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
    openVersion();
  }
  // "Основний" opened from the catalogue on the session logged on, its week read.
  void openVersion() {
    TfrmSchCatalogEditor* editor =
        CreateSchCatalogEditor(nullptr, "Основний", "TTSCHCAT0001", nullptr, false, "2025");
    QVERIFY(editor);
    window_ = ScheduleLoadExecute(editor);
    QVERIFY(window_);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QTRY_VERIFY(window_->odsAllWeek->Active());
  }
  // Clicks the footer page's tab.
  void showFooterPage(QWidget* page) {
    QTabBar* bar = window_->pcFooter->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(window_->pcFooter->indexOf(page)).center());
    QTRY_COMPARE(window_->pcFooter->currentWidget(), page);
    QApplication::processEvents();
  }
  // The ids of the items a footer list shows.
  QStringList listed(TSchStringGrid* list) {
    QStringList ids;
    for (int row = 0; row < list->rowCount(); ++row)
      for (int column = 0; column < list->columnCount(); ++column)
        if (const TWrapperOneCell* item = list->CellAt(row, column); item && !item->Id.isEmpty())
          ids << item->Id;
    return ids;
  }
  TDBSchGrid* day(int index) {
    window_->pcTimetable->setCurrentIndex(index);
    TDBSchGrid* grid = window_->dbgDays[index - 1];
    grid->setFocus();
    // The page lays itself out once shown: the cells are where the user sees them after that.
    QApplication::processEvents();
    return grid;
  }
  QRect cellRect(TDBSchGrid* grid, const QString& row, const QString& field) {
    ora::TOracleDataSet* ds = window_->odsAllWeek;
    if (!ds->Locate("MAIN_FILTER", {row})) return {};
    const int record = ds->RecNo() - 1;
    for (int column = 0; column < grid->ColumnCount(); ++column)
      if (grid->Column(column).fieldName.compare(field, Qt::CaseInsensitive) == 0) {
        const QModelIndex index = grid->model()->index(record, column);
        grid->scrollTo(index);
        return grid->visualRect(index);
      }
    return {};
  }
  void click(TDBSchGrid* grid, const QString& row, const QString& field) {
    const QRect rect = cellRect(grid, row, field);
    QVERIFY2(rect.isValid(), qPrintable(field));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_COMPARE(window_->ActiveFieldName().toUpper(), field.toUpper());
  }
  void drag(TDBSchGrid* grid, const QString& row, const QString& from, const QString& to) {
    const QPoint source = cellRect(grid, row, from).center();
    QCursor::setPos(grid->viewport()->mapToGlobal(source));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, source);
    QTRY_VERIFY(grid->IsDragging());
    const QPoint target = cellRect(grid, row, to).center();
    QCursor::setPos(grid->viewport()->mapToGlobal(target));
    QMouseEvent move(QEvent::MouseMove, target, grid->viewport()->mapToGlobal(target),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, target);
  }
  // Double-clicks the item of a footer list whose record holds the value.
  void choose(QWidget* page, TSchStringGrid* list, ora::TOracleDataSet* ds, const QString& field,
              const QVariant& wanted) {
    window_->pcFooter->setCurrentWidget(page);
    QApplication::processEvents();
    QString id;
    for (int i = 0; i < ds->RecordCount() && id.isEmpty(); ++i)
      if (ds->RecordValue(i, ds->FieldByName(field)->Index()).toString() == wanted.toString())
        id = ds->RecordValue(i, ds->FieldByName("ROWNUM")->Index()).toString();
    QVERIFY2(!id.isEmpty(), qPrintable(wanted.toString()));
    for (int row = 0; row < list->rowCount(); ++row)
      for (int column = 0; column < list->columnCount(); ++column)
        if (const TWrapperOneCell* item = list->CellAt(row, column); item && item->Id == id) {
          list->scrollToItem(list->item(row, column));
          const QPoint at = list->visualItemRect(list->item(row, column)).center();
          // As the system delivers a double click: a click, then the second press as the
          // double click.
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
          QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
          return;
        }
    QFAIL(qPrintable("not shown: " + wanted.toString()));
  }
  QString cell(const QString& row, const QString& field) {
    if (!window_->odsAllWeek->Locate("MAIN_FILTER", {row})) return QStringLiteral("<no row>");
    return window_->odsAllWeek->FieldByName(field)->AsString();
  }
  QString part(const QString& text, const QString& code) {
    window_->Parser()->SetCell(text);
    return window_->Parser()->GetPart(code);
  }
  // The fact of TTEMP0000001's class and discipline as the load page shows it (its tab clicked
  // when another page is on screen).
  double fact(const QString& group, int discipline) {
    if (window_->pcFooter->currentWidget() != window_->tsTeachingLoad) {
      QTabBar* bar = window_->pcFooter->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, {},
                        bar->tabRect(window_->pcFooter->indexOf(window_->tsTeachingLoad)).center());
      QApplication::processEvents();
    }
    ora::TOracleDataSet* press = window_->odsPress;
    const QVariant sm = press->Lookup("EMPLOYEE_ID;STUDY_GROUP_ID;DISCIPLINE_ID",
                                      {"TTEMP0000001", group, discipline}, "SM");
    return sm.isNull() ? -1 : sm.toDouble();
  }
  void setWarning(int on) {
    forms::MainFormInterface<forms::IMainFormServices>()->GetPreference()->SetIntParamByName(
        "SHOW_SCHEDULE_WARNING", on);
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
    setUp("update tavn.department set study_plan_id = 'TTPLAN000005'"
          " where department_id = 'TTDEP0000006'");
  }
  void cleanup() {
    if (window_) {
      window_->odsAllWeek->SetModified(false);
      window_->ConfirmSave = false;
    }
    if (main_) (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
    window_ = nullptr;
    main_.reset();
  }

  // Teachers at work and, with their lessons of the version, a dismissed one (not editable);
  // classes, a class's two groups at one time in one cell.
  void rowsOfTeachersAndClasses() {
    setUp("insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
          " study_group_id, discipline_id, day_id, lesson_number_id, week_schedule_id) values"
          " ('TTSCH0000031', 'TTSCHCAT0001', 'TTEMP0000005', 'TTSG00000060', 9, 2, 5, 1)");
    open();
    QCOMPARE(window_->windowTitle().contains("[ Основний ]"), true);
    QVERIFY(cell("TTEMP0000001", "lesMON1").startsWith("TTSCH0000011,1,TTSG00000050,"));
    QCOMPARE(window_->odsAllWeek->FieldByName("LOAD")->AsString(), QString("2"));
    const QString dismissed = cell("TTEMP0000005", "lesTUE5");
    QCOMPARE(part(dismissed, "S"), QString("TTSCH0000031"));
    QVERIFY(!window_->IsCellActual(false, dismissed));
    QVERIFY(part(cell("TTEMP0000005", "lesTUE4"), "W").isEmpty() ||
            part(cell("TTEMP0000005", "lesTUE4"), "W") == "0");

    window_->ClickChoice(window_->biDepartment);
    window_->biChoose->trigger();
    QTRY_VERIFY(window_->odsAllWeek->Active());
    const QString both = cell("TTSG00000050", "lesMON3");
    QCOMPARE(TParserSQLResult::SplitLessons(both).size(), 2);
    QCOMPARE(window_->GetCellColorKey(both), QString("7"));
    QCOMPARE(part(cell("TTSG00000060", "lesTUE3"), "W"), QString("3"));
    QVERIFY(window_->dbcbParallel->isEnabled());
    QVERIFY(pickFromList(window_->dbcbParallel, "6"));
    QCOMPARE(window_->odsAllWeek->RecordCount(), 1);
    QCOMPARE(window_->odsAllWeek->FieldByName("MAIN_FILTER")->AsString(), QString("TTSG00000060"));
  }

  // The load footer: the fact of a class's discipline follows the lessons given to it and
  // taken from it; above the plan the user is warned.
  void loadFooterFollowsTheLessons() {
    setUp("update tavn.study_plan_discipline set hour_half_year1 = 1"
          " where study_plan_discipline_id = 'TTSPD0000059'");
    open();
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000001", "lesTUE4");
    QCOMPARE(fact("TTSG00000050", 9), 1.0);
    QCOMPARE(fact("TTSG00000060", 9), 0.0);
    ScopedDialogResponder dialogs;
    dialogs.click("ОК");
    choose(window_->tsTeachingLoad, window_->ssgLoad, window_->odsPress, "STUDY_GROUP_ID",
           "TTSG00000050");
    QCOMPARE(lastText(dialogs), QString("Навантаження на клас більше за планове навантаження."));
    QCOMPARE(part(cell("TTEMP0000001", "lesTUE4"), "SG"), QString("TTSG00000050"));
    QCOMPARE(part(cell("TTEMP0000001", "lesTUE4"), "DC"), QString("9"));
    QCOMPARE(fact("TTSG00000050", 9), 2.0);
    // The lesson given to 6-А instead: 5-А loses it.
    click(tuesday, "TTEMP0000001", "lesTUE4");
    choose(window_->tsClass, window_->ssgClass, window_->odsClass, "STUDY_GROUP_ID",
           "TTSG00000060");
    QCOMPARE(part(cell("TTEMP0000001", "lesTUE4"), "SG"), QString("TTSG00000060"));
    QCOMPARE(fact("TTSG00000050", 9), 1.0);
    QCOMPARE(fact("TTSG00000060", 9), 1.0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The load behind another footer page is read when its page is shown; a lesson changed
  // before that counts from the load as stored.
  void loadFooterBehindAnotherPage() {
    open();
    QVERIFY(window_->pcFooter->currentWidget() != window_->tsTeachingLoad);
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000001", "lesMON1");
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "SG"), QString("TTSG00000050"));
    const QString discipline = part(cell("TTEMP0000001", "lesMON1"), "DC");
    ScopedDialogResponder dialogs;
    dialogs.click("ОК");
    choose(window_->tsClass, window_->ssgClass, window_->odsClass, "STUDY_GROUP_ID",
           "TTSG00000060");
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "SG"), QString("TTSG00000060"));
    showFooterPage(window_->tsTeachingLoad);
    QCOMPARE(fact("TTSG00000050", discipline.toInt()), 0.0);
    QCOMPARE(fact("TTSG00000060", discipline.toInt()), 1.0);
    QVERIFY(!listed(window_->ssgLoad).isEmpty());
    // Another day's page shows its lessons, another footer page its list.
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000002", "lesTUE1");
    showFooterPage(window_->tsCabinet);
    QVERIFY(!listed(window_->ssgCabinet).isEmpty());
  }

  // From the second opening of a version on a session its reads go to the server before the
  // window is made. Each opening shows what is stored when it opens, another workstation's
  // change between two openings included; one that asks for other reads (the load page left
  // on screen at the last closing) drops what was sent and shows its own.
  void versionOpenedAgain() {
    open();
    reopen();
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "C"), QString("TTCAB0000101"));
    setUp("update tavn.schedule set cabinet_id = 'TTCAB0000102'"
          " where schedule_id = 'TTSCH0000011'");
    reopen();
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "C"), QString("TTCAB0000102"));
    const int rows = window_->odsAllWeek->RecordCount();
    setUp("update tavn.schedule set cabinet_id = 'TTCAB0000101'"
          " where schedule_id = 'TTSCH0000011'");
    reopen();
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "C"), QString("TTCAB0000101"));
    QCOMPARE(window_->odsAllWeek->RecordCount(), rows);
    showFooterPage(window_->tsTeachingLoad);
    const QStringList load = listed(window_->ssgLoad);
    QVERIFY(!load.isEmpty());
    reopen();
    QCOMPARE(window_->pcFooter->currentWidget(), window_->tsTeachingLoad);
    QCOMPARE(listed(window_->ssgLoad), load);
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "C"), QString("TTCAB0000101"));
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000001", "lesMON1");
  }

  // A teacher, a class or a cabinet taken at the time is not given.
  void busyMessages() {
    open(false);
    TDBSchGrid* monday = day(1);
    ScopedDialogResponder dialogs;
    click(monday, "TTSG00000060", "lesMON1");
    dialogs.click("ОК");
    choose(window_->tsTeacher, window_->ssgTeacher, window_->odsTeacher, "EMPLOYEE_ID",
           "TTEMP0000001");
    QCOMPARE(lastText(dialogs),
             QString("Вчитель Бондар І. М. вже проводить урок в іншому класі."));
    click(monday, "TTSG00000060", "lesMON2");
    dialogs.click("ОК");
    choose(window_->tsCabinet, window_->ssgCabinet, window_->odsCabinet, "CABINET_ID",
           "TTCAB0000101");
    QCOMPARE(part(cell("TTSG00000060", "lesMON2"), "C"), QString("TTCAB0000101"));
    click(monday, "TTSG00000060", "lesMON1");
    choose(window_->tsCabinet, window_->ssgCabinet, window_->odsCabinet, "CABINET_ID",
           "TTCAB0000101");
    QCOMPARE(lastText(dialogs), QString("Кабінет 101 вже зайнятий для проведення уроку."));

    window_->ClickChoice(window_->biTeacher);
    dialogs.click("Ні");
    window_->biChoose->trigger();
    QTRY_VERIFY(window_->odsAllWeek->Active());
    TDBSchGrid* teachers = day(1);
    click(teachers, "TTEMP0000003", "lesMON1");
    dialogs.click("ОК");
    choose(window_->tsClass, window_->ssgClass, window_->odsClass, "STUDY_GROUP_ID",
           "TTSG00000050");
    QCOMPARE(lastText(dialogs), QString("У класу 5-А вже є розклад для даного уроку."));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The deletes: with the warning each asks first, without it none does; a group's lesson is
  // deleted through the group-deletion wizard.
  void deletes_data() {
    QTest::addColumn<int>("warning");
    QTest::newRow("with the warning") << 1;
    QTest::newRow("without") << 0;
  }
  void deletes() {
    QFETCH(int, warning);
    open(true, warning);
    TDBSchGrid* monday = day(1);
    ScopedDialogResponder dialogs;
    const auto answer = [&] {
      if (warning) dialogs.click("Так");
    };
    click(monday, "TTEMP0000001", "lesMON1");
    answer();
    window_->biDelCabinet->trigger();
    QVERIFY(part(cell("TTEMP0000001", "lesMON1"), "C").isEmpty());
    answer();
    window_->biDelDisc->trigger();
    QVERIFY(part(cell("TTEMP0000001", "lesMON1"), "DC").isEmpty());
    answer();
    window_->biBaseFld->trigger();
    QVERIFY(part(cell("TTEMP0000001", "lesMON1"), "SG").isEmpty());
    click(monday, "TTEMP0000002", "lesMON2");
    answer();
    window_->bisDelete->trigger();
    QVERIFY(window_->IsCellFree(cell("TTEMP0000002", "lesMON2")));
    QCOMPARE(dialogs.count(), warning ? 4 : 0);

    click(monday, "TTEMP0000001", "lesMON3");
    // The user cancels the wizard and confirms it.
    auto wizard = whenShown<TfrmDeleteGroupWizard>(
        [](TfrmDeleteGroupWizard& shown) { static_cast<QDialog&>(shown).reject(); });
    dialogs.leaveOpen().click("Так");
    window_->bisDelete->trigger();
    QVERIFY(wizard->ran());

    // Both lessons emptied of every part are deleted by the save.
    window_->biSave->trigger();
    QCOMPARE(value("select string_agg(schedule_id, ' ' order by schedule_id) from tavn.schedule"),
             QString("TTSCH0000013 TTSCH0000014 TTSCH0000025"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The window's own dialogs open from its toolbar: the display settings of the version, the
  // individual-lesson wizard on the active cell, and the timetable's check protocol.
  void dialogsOfTheWindow() {
    open();
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000001", "lesTUE4");
    ScopedDialogResponder dialogs;
    QString settingsOf;
    auto settings = whenShown<TfrmSchPropViewWizard>([&](TfrmSchPropViewWizard& shown) {
      settingsOf = shown.Prop().ScheduleId;
      static_cast<QDialog&>(shown).reject();
    });
    // Each wizard is cancelled and the question confirmed.
    dialogs.leaveOpen().click("Так");
    QVERIFY(window_->biCallPropertyWizard->isEnabled());
    window_->biCallPropertyWizard->trigger();
    QVERIFY(settings->ran());
    QCOMPARE(settingsOf, QString("TTSCHCAT0001"));

    auto individual = whenShown<TfrmAddIndivLesWizard>(
        [](TfrmAddIndivLesWizard& shown) { static_cast<QDialog&>(shown).reject(); });
    dialogs.leaveOpen().click("Так");
    QVERIFY(window_->biIndividualLesson->isEnabled());
    window_->biIndividualLesson->trigger();
    QVERIFY(individual->ran());

    QVERIFY(window_->biScheduleCheck->isEnabled());
    window_->biScheduleCheck->trigger();
    checks::TfrmBaseCheckProtocol* protocol = window_->CheckProtocol();
    QVERIFY(protocol);
    QTRY_VERIFY(protocol->isVisible());
    QVERIFY(qobject_cast<TfrmSchCheckProtocol*>(protocol));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A cell picked for the lesson wizard: "..." of its cell page hands the choice to the
  // window's picker; "Відмінити" gives the wizard back day 0 and lesson 0, and its Next stays
  // off until a cell is chosen.
  void cellPickedForTheLessonWizard() {
    open();
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000003", "lesTUE2");
    ScopedDialogResponder dialogs;
    QString reached;
    auto first = whenShown<TfrmAddLesTeacherWizard>([&](TfrmAddLessonWizard& wizard) {
      next(wizard);
      pickRow(wizard.dbgDiscipline, "DISCIPLINE_NAME", "Англійська мова");
      next(wizard);
      pickRow(wizard.dbgGroup, "STUDY_GROUP_NAME", "5-А гр.1");
      next(wizard);
      pickRow(wizard.dbgCabinet, "CABINET_NAME", "201");
      next(wizard);
      next(wizard);
      next(wizard);
      reached = pageOf(wizard);
      if (reached == "tsGetCell") QTest::mouseClick(wizard.sbGetCell, Qt::LeftButton);
      if (wizard.isVisible()) {
        dialogs.click("Так");
        static_cast<QDialog&>(wizard).reject();
      }
    });
    dialogs.leaveOpen();
    // Space on a day's cell is its double click.
    QTest::keyClick(tuesday, Qt::Key_Space);
    QVERIFY(first->ran());
    QCOMPARE(reached, QString("tsGetCell"));
    TfrmGetCell* picker = window_->Picker();
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());

    int dayBack = -1;
    int lessonBack = -1;
    bool nextOn = true;
    auto again = whenShown<TfrmAddLesTeacherWizard>([&](TfrmAddLessonWizard& wizard) {
      reached = pageOf(wizard);
      dayBack = wizard.GetDay();
      lessonBack = wizard.GetLessonNumber();
      nextOn = wizard.btnNext()->isEnabled();
      static_cast<QDialog&>(wizard).reject();
    });
    dialogs.leaveOpen().click("Так");
    // The picker tells the window once it has closed; the window then shows the wizard again.
    QTest::mouseClick(picker->sbCancel, Qt::LeftButton);
    QTRY_VERIFY(again->ran());
    QCOMPARE(reached, QString("tsGetCell"));
    QCOMPARE(dayBack, 0);
    QCOMPARE(lessonBack, 0);
    QVERIFY(!nextOn);
    QVERIFY(!picker->isVisible());
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A lesson dragged to another time: the save deletes it there and inserts it here under a
  // new key; the saved cells carry no change bits.
  void draggedLesson() {
    open();
    TDBSchGrid* monday = day(1);
    drag(monday, "TTEMP0000002", "lesMON2", "lesMON5");
    QVERIFY(window_->IsCellFree(cell("TTEMP0000002", "lesMON2")));
    QCOMPARE(part(cell("TTEMP0000002", "lesMON5"), "SG"), QString("TTSG00000060"));
    // A day's page shown for the first time after the change shows the rows as they stand.
    TDBSchGrid* tuesday = day(2);
    QCOMPARE(tuesday->model()->rowCount(), window_->odsAllWeek->RecordCount());
    QCOMPARE(tuesday->columnWidth(3), monday->columnWidth(3)); // the lessons fill the width
    click(tuesday, "TTEMP0000001", "lesTUE4");
    QCOMPARE(window_->ActiveCell(), cell("TTEMP0000001", "lesTUE4"));
    monday = day(1);
    click(monday, "TTEMP0000002", "lesMON5");
    QCOMPARE(part(window_->ActiveCell(), "SG"), QString("TTSG00000060"));
    window_->biSave->trigger();
    QCOMPARE(value("select count(*) from tavn.schedule where schedule_id = 'TTSCH0000012'"),
             QString("0"));
    const QString moved = part(cell("TTEMP0000002", "lesMON5"), "S");
    QCOMPARE(value("select concat_ws('|', employee_id, study_group_id, day_id, lesson_number_id)"
                   " from tavn.schedule where schedule_id = '" + moved + "'"),
             QString("TTEMP0000002|TTSG00000060|1|5"));
    QCOMPARE(part(cell("TTEMP0000002", "lesMON5"), "EM"), QString("0"));
    QCOMPARE(part(cell("TTEMP0000002", "lesMON2"), "EM"), QString("0"));
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY(!window_->biSave->isEnabled());
    // And one first shown after the save, the rows as read again.
    TDBSchGrid* wednesday = day(3);
    QCOMPARE(wednesday->model()->rowCount(), window_->odsAllWeek->RecordCount());
    click(wednesday, "TTEMP0000002", "lesWEN2");
    QCOMPARE(window_->ActiveCell(), cell("TTEMP0000002", "lesWEN2"));
  }

  // A lesson dragged away and back, or round several times to where it began, is the lesson
  // read: nothing to save, the load as it was; an edit after it saves that edit alone (the
  // lesson keeps its key and is written once).
  void draggedAwayAndBack() {
    open(true, 0);
    TDBSchGrid* monday = day(1);
    const QString read = cell("TTEMP0000001", "lesMON1");
    const QString load = cell("TTEMP0000001", "LOAD");
    click(monday, "TTEMP0000001", "lesMON1");
    const double was = fact("TTSG00000050", 9);
    QVERIFY(was > 0);
    drag(monday, "TTEMP0000001", "lesMON1", "lesMON5");
    QVERIFY(window_->biSave->isEnabled());
    QCOMPARE(cell("TTEMP0000001", "LOAD"), load);
    QCOMPARE(fact("TTSG00000050", 9), was);
    drag(monday, "TTEMP0000001", "lesMON5", "lesMON1");
    QCOMPARE(cell("TTEMP0000001", "lesMON1"), read);
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY(!window_->biSave->isEnabled());
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"lesMON1", "lesMON2"},
                                   {"lesMON2", "lesMON5"},
                                   {"lesMON5", "lesMON4"},
                                   {"lesMON4", "lesMON1"}})
      drag(monday, "TTEMP0000001", from, to);
    QCOMPARE(cell("TTEMP0000001", "lesMON1"), read);
    QVERIFY(!window_->odsAllWeek->IsModified());
    QCOMPARE(cell("TTEMP0000001", "LOAD"), load);
    QCOMPARE(fact("TTSG00000050", 9), was);
    const QString version =
        value("select xmin::text from tavn.schedule where schedule_id = 'TTSCH0000011'");

    click(monday, "TTEMP0000002", "lesMON2");
    ScopedDialogResponder dialogs;
    window_->biDelCabinet->trigger();
    window_->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!window_->odsAllWeek->IsModified());
    QCOMPARE(value("select xmin::text from tavn.schedule where schedule_id = 'TTSCH0000011'"),
             version);
    QCOMPARE(value("select count(*) from tavn.schedule where employee_id = 'TTEMP0000001'"),
             QString("2"));
    QCOMPARE(value("select coalesce(cabinet_id, '-') from tavn.schedule"
                   " where schedule_id = 'TTSCH0000012'"),
             QString("-"));
  }

  // A drop onto a time at which the teacher, the class (or one of its groups, or a group of
  // another division) or the cabinet is taken is refused at the drop, as the lists refuse it:
  // nothing moves. Groups of one division learn at one time.
  void dropOntoATakenTime_data() {
    QTest::addColumn<QString>("lessons");
    QTest::addColumn<bool>("teachers");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusal");
    const QString insert =
        "insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
        " study_group_id, discipline_id, day_id, lesson_number_id, week_schedule_id) values ";
    QTest::newRow("the teacher")
        << insert + "('TTSCH0000041', 'TTSCHCAT0001', 'TTEMP0000002', 'TTSG00000050', 1, 1, 4, 1)"
        << false << "TTSG00000060"
        << "lesMON2" << "lesMON4" << "Вчитель Ткаченко М. О. вже проводить урок в іншому класі.";
    QTest::newRow("the class")
        << insert + "('TTSCH0000041', 'TTSCHCAT0001', 'TTEMP0000001', 'TTSG00000060', 9, 1, 5, 1)"
        << true << "TTEMP0000002"
        << "lesMON2" << "lesMON5" << "У класу 6-А вже є розклад для даного уроку.";
    QTest::newRow("the cabinet") << QString() << true << "TTEMP0000002"
                                 << "lesMON2" << "lesMON3"
                                 << "Кабінет 201 вже зайнятий для проведення уроку.";
    const QString third =
        insert + "('TTSCH0000041', 'TTSCHCAT0001', 'TTEMP0000004', 'TTSG00000053', 12, 1, 6, 1)";
    QTest::newRow("the class beside its group")
        << third << true << "TTEMP0000001"
        << "lesMON1" << "lesMON6" << "У класу 5-А вже є розклад для даного уроку.";
    QTest::newRow("a group beside one of its division") << third << true << "TTEMP0000003"
                                                        << "lesMON3" << "lesMON6" << QString();
  }
  void dropOntoATakenTime() {
    QFETCH(QString, lessons);
    QFETCH(bool, teachers);
    QFETCH(QString, row);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, refusal);
    if (!lessons.isEmpty()) setUp(lessons);
    open(teachers);
    TDBSchGrid* monday = day(1);
    const QString moved = cell(row, from);
    ScopedDialogResponder dialogs;
    if (!refusal.isEmpty()) dialogs.click("ОК");
    drag(monday, row, from, to);
    if (refusal.isEmpty()) {
      QCOMPARE(dialogs.count(), 0);
      QVERIFY(window_->IsCellFree(cell(row, from)));
      QCOMPARE(part(cell(row, to), "DC"), part(moved, "DC"));
      return;
    }
    QCOMPARE(lastText(dialogs), refusal);
    QCOMPARE(cell(row, from), moved);
    QVERIFY(window_->IsCellFree(cell(row, to)));
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The window chosen from "Вікна" over another takes the keyboard at once: its shortcut
  // (Ctrl+B, the check protocol) answers without a click into it first.
  void chosenFromTheWindowsMenu() {
    open();
    TfrmSchedule* first = window_;
    TfrmSchCatalogEditor* editor =
        CreateSchCatalogEditor(nullptr, "Основний", "TTSCHCAT0001", nullptr, false, "2025");
    TfrmSchedule* second = ScheduleLoadExecute(editor);
    QVERIFY(second);
    QTRY_VERIFY(second->odsAllWeek->Active());
    second->dbgDays[0]->setFocus();
    auto* area = (*main_)->findChild<QMdiArea*>();
    QTRY_COMPARE(area->activeSubWindow()->widget(), static_cast<QWidget*>(second));
    QMenu* menu = (*main_)->bsiWindows->menu();
    menu->popup((*main_)->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
      if (action->text().endsWith(first->windowTitle()) && !entry) entry = action;
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QTRY_VERIFY(!menu->isVisible());
    QTRY_COMPARE(area->activeSubWindow()->widget(), static_cast<QWidget*>(first));
    // The main window active again once the menu is gone, as a desktop makes it.
    QApplication::processEvents();
    (*main_)->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(main_->form.get()));
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == first ||
                 first->isAncestorOf(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
    QTRY_VERIFY(first->CheckProtocol() && first->CheckProtocol()->isVisible());
    QVERIFY(!second->CheckProtocol());
    second->ConfirmSave = false;
  }

  // A user without "Розклад занять" sees the timetable and is told why he cannot change it:
  // no save, no wizard, no drag, no value from the lists.
  void readOnlyWithoutTheRight() {
    open(true, 0, timetableUsers().teacher);
    QVERIFY(window_->lblReadOnly->isVisible());
    QVERIFY2(window_->lblReadOnly->text().contains("Недостатньо прав для зміни розкладу занять"),
             qPrintable(window_->lblReadOnly->text()));
    QVERIFY(window_->windowTitle().startsWith("Перегляд."));
    QVERIFY(!window_->biSave->isVisible());
    QVERIFY(!window_->bisDelete->isEnabled());
    TDBSchGrid* monday = day(1);
    const QString read = cell("TTEMP0000002", "lesMON2");
    ScopedDialogResponder dialogs;
    dialogs.click("ОК");
    drag(monday, "TTEMP0000002", "lesMON2", "lesMON5");
    QVERIFY2(lastText(dialogs).startsWith("Недостатньо прав"), qPrintable(lastText(dialogs)));
    QCOMPARE(cell("TTEMP0000002", "lesMON2"), read);
    click(monday, "TTEMP0000002", "lesMON5");
    dialogs.click("ОК");
    QTest::keyClick(monday, Qt::Key_Space);
    QCOMPARE(dialogs.count(), 2);
    dialogs.click("ОК");
    choose(window_->tsCabinet, window_->ssgCabinet, window_->odsCabinet, "CABINET_ID",
           "TTCAB0000101");
    QCOMPARE(dialogs.count(), 3);
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Another workstation changed, or deleted, a lesson this window changes: nothing is saved,
  // the window keeps its edits and offers the save again; read anew, it saves.
  void otherUsersLesson_data() {
    QTest::addColumn<QString>("other");
    QTest::newRow("changed") << "update tavn.schedule set cabinet_id = 'TTCAB0000102'"
                                " where schedule_id = 'TTSCH0000011'";
    QTest::newRow("deleted") << "delete from tavn.schedule where schedule_id = 'TTSCH0000011'";
  }
  void otherUsersLesson() {
    QFETCH(QString, other);
    open(true, 0);
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000001", "lesMON1");
    ScopedDialogResponder dialogs;
    window_->biDelCabinet->trigger();
    click(monday, "TTEMP0000002", "lesMON2");
    window_->biDelCabinet->trigger();
    setUp(other);
    dialogs.click("ОК");
    window_->biSave->trigger();
    QVERIFY2(lastText(dialogs).contains(kChanged), qPrintable(lastText(dialogs)));
    QVERIFY(window_->odsAllWeek->IsModified());
    QVERIFY(window_->biSave->isEnabled());
    QVERIFY(part(cell("TTEMP0000001", "lesMON1"), "C").isEmpty());
    QCOMPARE(value("select cabinet_id from tavn.schedule where schedule_id = 'TTSCH0000012'"),
             QString("TTCAB0000201"));
    // A second try with the versions as read is refused again.
    dialogs.click("ОК");
    window_->biSave->trigger();
    QVERIFY(lastText(dialogs).contains(kChanged));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A lesson that clashes with one another workstation committed since the week was read is
  // refused at the save; the window keeps it.
  void clashWithACommittedLesson() {
    open();
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000002", "lesTUE6");
    ScopedDialogResponder dialogs;
    choose(window_->tsClass, window_->ssgClass, window_->odsClass, "STUDY_GROUP_ID",
           "TTSG00000060");
    SecondSession other(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(other.exec("call pck_edit_schedule.schedule_insert('TTSCH0000098', 6, null, 4,"
                        " null, 1, 'TTEMP0000002', 2, 'TTSG00000050', 'TTSCHCAT0001')"),
             QString());
    dialogs.click("ОК");
    window_->biSave->trigger();
    // The server's own words: who, when.
    QCOMPARE(lastText(dialogs),
             QString("Розклад не збережено: Вчитель Ткаченко Марія Олексіївна вже має урок у цей "
                     "час: Вівторок, 6-й урок, 1-й тиждень. Виправте розклад і збережіть його ще "
                     "раз."));
    QCOMPARE(value("select count(*) from tavn.schedule where employee_id = 'TTEMP0000002'"
                   " and day_id = 2 and lesson_number_id = 6"),
             QString("1"));
    QVERIFY(window_->odsAllWeek->IsModified());
  }

  // Two saves of one version at once: the window's waits for the other's to end and is then
  // checked against what it committed. On a slow network every call is a long one: the
  // session's local event loop then runs the window's timers and paints (the cell's notice,
  // the footer's filter, cells reading a dictionary) in the middle of the opening's reads
  // and of the save's wait; none of them may read on the busy session or paint inside a
  // paint.
  void secondSaveWaitsForTheFirst_data() {
    QTest::addColumn<int>("longCallAfter");
    QTest::newRow("usual") << -1;
    QTest::newRow("every call long") << 0;
  }
  void secondSaveWaitsForTheFirst() {
    QFETCH(int, longCallAfter);
    ora::TOracleSession* session = dmMain->ossnMain;
    const int threshold = session->LongCallThreshold;
    const auto restore = qScopeGuard([session, threshold] {
      session->LongCallThreshold = threshold;
    });
    if (longCallAfter >= 0) session->LongCallThreshold = longCallAfter;
    open();
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000002", "lesTUE6");
    ScopedDialogResponder dialogs;
    choose(window_->tsClass, window_->ssgClass, window_->odsClass, "STUDY_GROUP_ID",
           "TTSG00000060");
    SecondSession other(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(other.exec("begin; call pck_edit_schedule.schedule_insert('TTSCH0000098', 6, null,"
                        " 4, null, 1, 'TTEMP0000002', 2, 'TTSG00000050', 'TTSCHCAT0001')"),
             QString());
    std::thread commit([&other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      other.exec("commit");
    });
    dialogs.click("ОК");
    QElapsedTimer waited;
    waited.start();
    window_->biSave->trigger();
    commit.join();
    QVERIFY(waited.elapsed() >= 500);
    QVERIFY2(lastText(dialogs).startsWith("Розклад не збережено"),
             qPrintable(lastText(dialogs)));
    QCOMPARE(value("select count(*) from tavn.schedule where employee_id = 'TTEMP0000002'"
                   " and day_id = 2 and lesson_number_id = 6"),
             QString("1"));
  }

  // The user checks the timetable (Ctrl+B) with another window opened before it; the protocol
  // read behind the wait window and closed, the timetable is the active window again and has
  // the keyboard, not the window opened first.
  void closedProtocolGivesTheTimetableBack() {
    auto* area = (*main_)->findChild<QMdiArea*>();
    QVERIFY(area);
    QVERIFY(logOnTimetable(**main_, timetableUsers().editor));
    auto* other = forms::CreateForm<forms::TfrmTemplatePBOk>();
    other->setWindowTitle("Учні");
    other->SetFormStyle(forms::fsMDIChild);
    open();
    QApplication::setActiveWindow(&**main_);
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000002", "lesMON1");
    QTRY_COMPARE(area->activeSubWindow(), window_->MdiSubWindow());
    QTest::keyClick(monday, Qt::Key_B, Qt::ControlModifier);
    checks::TfrmBaseCheckProtocol* protocol = window_->CheckProtocol();
    QVERIFY(protocol);
    QTRY_VERIFY(protocol->isVisible());
    QCOMPARE(area->activeSubWindow(), window_->MdiSubWindow());
    protocol->close();
    QApplication::setActiveWindow(&**main_);
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    QCOMPARE(area->activeSubWindow(), window_->MdiSubWindow());
    QVERIFY(window_->isAncestorOf(QApplication::focusWidget()));
  }
};

TAVN_TEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
