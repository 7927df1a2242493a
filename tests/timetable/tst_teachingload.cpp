// The dated lessons window ("Навантаження", F9) over a real server, opened from the main menu
// and driven as a user drives it: the date typed and chosen ("Обрати"), a Sunday in week and in
// day mode, the week of a two-week timetable from the weeks' dictionary, the day captions with
// their dates and the working calendar's days worked off, a text that is no date; the rows of
// the chosen week (a teacher dismissed later still there, another study year's classes); a
// substituted lesson in its colour, not edited and not moved; a save through the server; a
// lesson another workstation changed since the week was read. The substitutions through their
// wizard and the items that remove them, with the teachers' loads "planned/given".
#include <QCheckBox>
#include <QCursor>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "DBSchGrid.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "cPreference.h"
#include "fAddLesSubstWizard.h"
#include "fMainTavn.h"
#include "fSchLoadPropWizard.h"
#include "fTeachingLoad.h"
#include "fTeachingLoadGenerateWizard.h"
#include "uParserSQLResult.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

QString lastText(const ScopedDialogResponder& dialogs) {
  return dialogs.count() ? dialogs.last().text : QStringLiteral("<no message>");
}

// The week of Monday 1 September 2025 (the first of the study year): Бондар's lesson 1 in
// 5-А on Monday, Ткаченко's lesson 2 in 6-А on Monday substituted by Шевчук in cabinet 102,
// Коваль's lesson 3 in 6-А on Tuesday.
const char kDated[] = R"(
insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
  cabinet_id, discipline_id, subst_action_id) values
  ('TTLES0000001', date '2025-09-01', 1, 'TTEMP0000001', 'TTSG00000050', 'TTCAB0000101', 9, null),
  ('TTLES0000002', date '2025-09-01', 2, 'TTEMP0000002', 'TTSG00000060', 'TTCAB0000201', 1, 1),
  ('TTLES0000003', date '2025-09-02', 3, 'TTEMP0000004', 'TTSG00000060', 'TTCAB0000301', 12,
   null);
insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id,
  cabinet_id) values ('TTLSU0000002', 'TTLES0000002', 'TTEMP0000003', 'TTCAB0000102');
)";

const char kChanged[] = "Запис змінено іншим користувачем";

} // namespace

class TestTeachingLoad : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmTeachingLoad* window_ = nullptr;

  prefs::TPreference* preference() {
    return forms::MainFormInterface<forms::IMainFormServices>()->GetPreference();
  }
  // F9 as the user presses it, the display wizard not wanted: the window at the server's date.
  void openFromTheMenu() {
    preference()->SetIntParamByName("SHOW_SCHEDULE_WIZARD", 0);
    preference()->SetIntParamByName("SHOW_SCHEDULE_WARNING", 0);
    // The first show reads the server's date's week (a day off in a day mode kept from before
    // would warn: closed); the user types once it has.
    ScopedDialogResponder firstShow;
    (*main_)->biTeachingLoad->trigger();
    auto* area = (*main_)->findChild<QMdiArea*>();
    QTRY_VERIFY(area->activeSubWindow());
    window_ = qobject_cast<TfrmTeachingLoad*>(area->activeSubWindow()->widget());
    QVERIFY(window_);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QTRY_VERIFY(window_->odsAllWeek->Active() || firstShow.count() > 0);
    QApplication::processEvents();
  }
  // Types the date and presses "Обрати".
  void choose(const QString& date) {
    window_->dbdteDate->setFocus();
    window_->dbdteDate->selectAll();
    QTest::keyClicks(window_->dbdteDate, QString(date).remove('.'));
    window_->biChoose->trigger();
  }
  void open(const QString& date, bool teachers = true) {
    openFromTheMenu();
    if (!teachers) window_->ClickChoice(window_->biDepartment);
    choose(date);
    QTRY_VERIFY(window_->odsAllWeek->Active());
  }
  TDBSchGrid* day(int index) {
    window_->pcTimetable->setCurrentIndex(index);
    TDBSchGrid* grid = window_->dbgDays[index - 1];
    grid->setFocus();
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
  // A field of a row, read without moving the current row (the active cell stays).
  QString cell(const QString& row, const QString& field) {
    ora::TOracleDataSet* ds = window_->odsAllWeek;
    const int key = ds->FieldByName("MAIN_FILTER")->Index();
    for (int i = 0; i < ds->RecordCount(); ++i)
      if (ds->RecordValue(i, key).toString() == row)
        return ds->RecordValue(i, ds->FieldByName(field)->Index()).toString();
    return QStringLiteral("<no row>");
  }
  QString load(const QString& teacher) { return cell(teacher, "LOAD"); }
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
  QString part(const QString& text, const QString& code) {
    window_->Parser()->SetCell(text);
    return window_->Parser()->GetPart(code);
  }
  QStringList rows() {
    QStringList keys;
    ora::TOracleDataSet* ds = window_->odsAllWeek;
    const int field = ds->FieldByName("MAIN_FILTER")->Index();
    for (int i = 0; i < ds->RecordCount(); ++i) keys << ds->RecordValue(i, field).toString();
    keys.sort();
    return keys;
  }
  // The substitution of the lesson as the window holds it ("" when none).
  QString substitution(const QString& lesson) {
    ora::TOracleDataSet* subst = window_->odsAllWeekSubstitution;
    return subst->Active() ? subst->Lookup("LESSON_ID", {lesson}, "INFO").toString() : QString();
  }
  QString newPart(const QString& lesson, const QString& code) {
    TSubstParser* parser = window_->SubstParser();
    parser->SetCell(substitution(lesson));
    return parser->GetNewPart(code);
  }
  // The substitution wizard of the active cell; the steps drive it while it is shown.
  void runSubstWizard(ScopedDialogResponder& dialogs,
                      const std::function<void(TfrmAddLesSubstWizard&)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmAddLesSubstWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      steps(*wizard);
      if (wizard->isVisible()) {
        dialogs.click("Так");
        static_cast<QDialog*>(wizard)->reject();
      }
      if (wizard->isVisible()) static_cast<QDialog*>(wizard)->done(klarn::mrCancel);
    });
    dialogs.leaveOpen();
    window_->biAddSubst->trigger();
    QVERIFY(ran);
  }
  // The generation wizard from the window's toolbar; the steps drive it while it is shown.
  void runGenerateWizard(ScopedDialogResponder& dialogs,
                         const std::function<void(TfrmTeachingLoadGenerateWizard&)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard =
          qobject_cast<TfrmTeachingLoadGenerateWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      steps(*wizard);
      if (wizard->isVisible()) static_cast<QDialog*>(wizard)->done(klarn::mrCancel);
    });
    dialogs.leaveOpen();
    window_->biGenerateLesson->trigger();
    QVERIFY(ran);
  }
  static void press(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
  }
  static void typeInto(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }
  static void next(TfrmAddLesSubstWizard& wizard) {
    QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
  }
  static QStringList listed(ora::TOracleDataSet* list, const QString& field) {
    QStringList values;
    const bool filtered = list->Filtered();
    for (int i = 0; i < list->RecordCount(); ++i)
      values << list->RecordValue(i, list->FieldByName(field)->Index()).toString();
    Q_UNUSED(filtered);
    return values;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareTimetableTests();
  }
  void init() {
    main_ = newMainWindow(QString(kTimetableFixture) + kDated);
    (*main_)->resize(1280, 860);
    (*main_)->show();
    QVERIFY(logOnTimetable(**main_, timetableUsers().editor));
  }
  void cleanup() {
    if (window_) {
      window_->odsAllWeek->SetModified(false);
      if (window_->odsAllWeekSubstitution->Active())
        window_->odsAllWeekSubstitution->CancelUpdates();
      window_->ConfirmSave = false;
    }
    if (main_) (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
    window_ = nullptr;
    main_.reset();
  }

  // ---- the date, the week and the days ------------------------------------------------------

  // F9 opens the window at the server's date; the chosen date's week is read, its days
  // captioned with their dates and the date's day shown.
  void opensAtTheServersDate() {
    openFromTheMenu();
    QCOMPARE(window_->dbdteDate->text(),
             value("select to_char(current_date, 'DD.MM.YYYY')"));
    QVERIFY(window_->odsAllWeek->Active());
    choose("03.09.2025");
    QTRY_COMPARE(window_->BaseDate().date(), QDate(2025, 9, 3));
    QCOMPARE(window_->pcTimetable->currentIndex(), 3);
    QCOMPARE(window_->pcTimetable->tabText(1), QString("Понеділок 01.09.2025"));
    QCOMPARE(window_->pcTimetable->tabText(6), QString("Субота 06.09.2025"));
    QVERIFY(cell("TTEMP0000001", "lesMON1").startsWith("TTLES0000001,"));
    QCOMPARE(part(cell("TTEMP0000004", "lesTUE3"), "SG"), QString("TTSG00000060"));
    QVERIFY(window_->windowTitle().contains("03.09.2025"));
  }

  // The display wizard first when the preference asks for it: its date and its day mode.
  void opensThroughTheDisplayWizard() {
    preference()->SetIntParamByName("SHOW_SCHEDULE_WIZARD", 1);
    bool ran = false;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmTeachingLoadViewWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      wizard->edDate->selectAll();
      QTest::keyClicks(wizard->edDate, "02092025");
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QVERIFY(pickFromList(wizard->cbDayOrWeek, "Відображати лише день"));
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    });
    dialogs.leaveOpen();
    (*main_)->biTeachingLoad->trigger();
    QVERIFY(ran);
    auto* area = (*main_)->findChild<QMdiArea*>();
    QTRY_VERIFY(area->activeSubWindow());
    window_ = qobject_cast<TfrmTeachingLoad*>(area->activeSubWindow()->widget());
    QVERIFY(window_);
    QTRY_VERIFY(window_->odsAllWeek->Active());
    QCOMPARE(window_->dbdteDate->text(), QString("02.09.2025"));
    QVERIFY(window_->OnlyDay());
    QVERIFY(window_->pcTimetable->isTabVisible(2));
    QVERIFY(!window_->pcTimetable->isTabVisible(1));
    QVERIFY(!window_->pcTimetable->isTabVisible(0));
  }

  // A Sunday: the week page in week mode; in day mode no page and the warning.
  void sunday() {
    open("07.09.2025");
    QCOMPARE(window_->pcTimetable->currentIndex(), 0);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    window_->biOnlyDay->trigger();
    window_->biChoose->trigger();
    QVERIFY2(lastText(dialogs).startsWith("Обраний день є вихідним"), qPrintable(lastText(dialogs)));
    for (int page = 0; page <= 6; ++page) QVERIFY(!window_->pcTimetable->isTabVisible(page));
    QVERIFY(!window_->biAddSubst->isEnabled());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    window_->biAllWeek->trigger();
  }

  // The week of a two-week timetable follows the weeks' dictionary: the second week of the
  // year takes the second item; a week the dictionary has not (the summer) hides the choice.
  void weekOfTheDictionary_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("tag");
    QTest::newRow("first week") << "01.09.2025" << true << 0;
    QTest::newRow("second week") << "10.09.2025" << true << 1;
    QTest::newRow("third week") << "15.09.2025" << true << 0;
    QTest::newRow("summer") << "06.07.2026" << false << -1;
  }
  void weekOfTheDictionary() {
    QFETCH(QString, date);
    QFETCH(bool, shown);
    QFETCH(int, tag);
    open(date);
    QCOMPARE(window_->bisWeek->isVisible(), shown);
    if (shown) {
      QCOMPARE(window_->WeekTag(), tag);
      QCOMPARE(window_->biSecondWeek->isChecked(), tag == 1);
    }
  }

  // A day off worked off on another date: its page tells so; other days tell nothing.
  void daysWorkedOff() {
    setUp("update tavn.dict_calendar set is_weekend = 1, work_date = date '2025-09-13'"
          " where calendar_date = date '2025-09-08' and job_mode_id = 6");
    open("08.09.2025");
    QCOMPARE(window_->pcTimetable->currentIndex(), 1);
    QCOMPARE(window_->lblDayInfo->text().trimmed(), QString("Відпрацьовано 13.09.2025"));
    window_->pcTimetable->setCurrentIndex(2);
    QCOMPARE(window_->lblDayInfo->text(), QString());
    window_->pcTimetable->setCurrentIndex(0);
    QCOMPARE(window_->lblDayInfo->text(), QString());
  }

  // A text that is no date: today's date in the editor, the message, nothing read.
  void noDate() {
    open("01.09.2025");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    choose("31.02.2025");
    QVERIFY2(lastText(dialogs).startsWith(
                 "Введена дата не є коректною і буде змінена на поточну дату"),
             qPrintable(lastText(dialogs)));
    QCOMPARE(window_->dbdteDate->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    QCOMPARE(window_->BaseDate().date(), QDate(2025, 9, 1));
    QVERIFY(cell("TTEMP0000001", "lesMON1").startsWith("TTLES0000001,"));
  }

  // The rows are the chosen week's: a teacher dismissed in 2024 is there in a week of 2023
  // and not in 2025; a week of 2026 shows the classes of the study year 2026.
  void rowsOfTheChosenWeek() {
    open("04.09.2023");
    QVERIFY(rows().contains("TTEMP0000005"));
    choose("01.09.2025");
    QTRY_COMPARE(window_->BaseDate().date(), QDate(2025, 9, 1));
    QVERIFY(!rows().contains("TTEMP0000005"));
    QVERIFY(rows().contains("TTEMP0000001"));

    setUp("insert into tavn.department (department_id, department_name, study_year_id,"
          " parallel_id, alpha, school_id, lesson_session_id) values"
          " ('TTDEP0000106', '6-А', 2026, 6, 'А', 7, 1);"
          " insert into tavn.study_group (study_group_id, study_group_name, department_id,"
          " is_department) values ('TTSG00000160', '6-А', 'TTDEP0000106', 1)");
    window_->ClickChoice(window_->biDepartment);
    choose("01.09.2025");
    QTRY_VERIFY(window_->odsAllWeek->Active());
    QCOMPARE(rows(), (QStringList{"TTSG00000050", "TTSG00000060", "TTSG00000070"}));
    choose("07.09.2026");
    QTRY_COMPARE(window_->BaseDate().date(), QDate(2026, 9, 7));
    QCOMPARE(rows(), QStringList{"TTSG00000160"});
  }

  // ---- lessons ------------------------------------------------------------------------------

  // A substituted lesson: colour "4", its text tells the substitution, it is neither edited
  // nor moved.
  void substitutedLesson() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    const QString substituted = cell("TTEMP0000002", "lesMON2");
    QCOMPARE(part(substituted, "SA"), QString("1"));
    QCOMPARE(window_->GetCellColorKey(substituted), QString("4"));
    QCOMPARE(window_->GetCellColorKey(cell("TTEMP0000001", "lesMON1")) == "4", false);
    click(monday, "TTEMP0000002", "lesMON2");
    QTRY_VERIFY(window_->stInformation->text().contains("заміна"));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!window_->CanEditCell(true));
    QVERIFY2(lastText(dialogs).startsWith(
                 "Неможливо редагувати урок, якщо йому призначено заміну"),
             qPrintable(lastText(dialogs)));
    dialogs.answer(klarn::mrOk);
    QString moved = substituted;
    bool allowed = true;
    window_->DropLesson(moved, cell("TTEMP0000002", "lesMON5"), allowed);
    QVERIFY(!allowed);
    QVERIFY2(lastText(dialogs).startsWith("Урок з заміною неможливо перемістити"),
             qPrintable(lastText(dialogs)));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Deleting a lesson's cabinet and a whole lesson: the save writes both through the server
  // and the window holds no change afterwards.
  void savesThroughTheServer() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000001", "lesMON1");
    window_->biDelCabinet->trigger();
    QVERIFY(part(cell("TTEMP0000001", "lesMON1"), "C").isEmpty());
    TDBSchGrid* tuesday = day(2);
    click(tuesday, "TTEMP0000004", "lesTUE3");
    window_->bisDelete->trigger();
    QVERIFY(window_->IsCellFree(cell("TTEMP0000004", "lesTUE3")));
    ScopedDialogResponder dialogs;
    window_->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select concat_ws('|', lesson_date, lesson_number_id, coalesce(cabinet_id,"
                   " '-')) from tavn.lesson where lesson_id = 'TTLES0000001'"),
             QString("2025-09-01|1|-"));
    QCOMPARE(value("select count(*) from tavn.lesson where lesson_id = 'TTLES0000003'"),
             QString("0"));
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY(!window_->biSave->isEnabled());
  }

  // Another workstation changed the lesson since the week was read: nothing is saved, the
  // window keeps its edits and offers the save again.
  void otherUsersLesson() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000001", "lesMON1");
    window_->biDelCabinet->trigger();
    setUp("update tavn.lesson set discipline_id = 1 where lesson_id = 'TTLES0000001'");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    window_->biSave->trigger();
    QVERIFY2(lastText(dialogs).contains(kChanged), qPrintable(lastText(dialogs)));
    QVERIFY(window_->odsAllWeek->IsModified());
    QVERIFY(window_->biSave->isEnabled());
    QVERIFY(part(cell("TTEMP0000001", "lesMON1"), "C").isEmpty());
    QCOMPARE(value("select concat_ws('|', discipline_id, cabinet_id) from tavn.lesson"
                   " where lesson_id = 'TTLES0000001'"),
             QString("1|TTCAB0000101"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A lesson moved to a time at which another workstation has meanwhile given its teacher a
  // lesson: the server's check of the week refuses the save, nothing is written, the move stays.
  void clashWithACommittedLesson() {
    open("01.09.2025");
    TDBSchGrid* tuesday = day(2);
    drag(tuesday, "TTEMP0000004", "lesTUE3", "lesTUE1");
    QCOMPARE(part(cell("TTEMP0000004", "lesTUE1"), "SG"), QString("TTSG00000060"));
    SecondSession other(timetableUsers().editor, kTimetablePassword);
    QCOMPARE(other.exec("call pck_edit_schedule.lesson_insert('TTLES0000077', 'TTSG00000050', 1,"
                        " date '2025-09-01', null, 12, 'TTEMP0000004', 2)"),
             QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    window_->biSave->trigger();
    // The server's words say who and when.
    QVERIFY2(lastText(dialogs).startsWith("Розклад не збережено: Вчитель Коваль Ірина Василівна") &&
                 lastText(dialogs).contains("02.09.2025, 1-й урок"),
             qPrintable(lastText(dialogs)));
    QCOMPARE(value("select lesson_number_id from tavn.lesson where lesson_id = 'TTLES0000003'"),
             QString("3"));
    QVERIFY(window_->odsAllWeek->IsModified());
    QCOMPARE(part(cell("TTEMP0000004", "lesTUE1"), "SG"), QString("TTSG00000060"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A lesson dragged away and back is the lesson read: nothing to save, the load as it was.
  // A lesson cannot go where its teacher substitutes another at that time.
  void draggedAwayAndBackAndOntoASubstitute() {
    setUp("insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
          " study_group_id, discipline_id) values ('TTLES0000012', date '2025-09-01', 5,"
          " 'TTEMP0000003', 'TTSG00000051', 4)");
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    const QString read = cell("TTEMP0000001", "lesMON1");
    const QString was = load("TTEMP0000001");
    drag(monday, "TTEMP0000001", "lesMON1", "lesMON4");
    QVERIFY(window_->biSave->isEnabled());
    QCOMPARE(load("TTEMP0000001"), was);
    drag(monday, "TTEMP0000001", "lesMON4", "lesMON1");
    QCOMPARE(cell("TTEMP0000001", "lesMON1"), read);
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY(!window_->biSave->isEnabled());
    QCOMPARE(load("TTEMP0000001"), was);

    ScopedDialogResponder dialogs;
    dialogs.click("ОК");
    drag(monday, "TTEMP0000003", "lesMON5", "lesMON2");
    QCOMPARE(lastText(dialogs), QString("Вчитель Шевчук О. П. вже проводить урок в іншому класі."));
    QCOMPARE(part(cell("TTEMP0000003", "lesMON5"), "S"), QString("TTLES0000012"));
    QVERIFY(!window_->odsAllWeek->IsModified());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // ---- substitutions ------------------------------------------------------------------------

  // Each page starts on the lesson's own value (its first page with the wizard's own text):
  // pressing "Далі" through all of them substitutes nothing; a teacher picked substitutes the
  // teacher alone (his load "1" becomes "1/2", the lesson's teacher's "1/0"), the discipline
  // and the cabinet staying as planned; the save writes that substitution.
  void substituteOnlyWhatWasPicked() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000001", "lesMON1");
    ScopedDialogResponder dialogs;
    QString startText, finishText;
    runSubstWizard(dialogs, [&](TfrmAddLesSubstWizard& wizard) {
      for (QLabel* label : wizard.tsStart()->findChildren<QLabel*>())
        if (label->isVisible()) startText += label->text() + "\n";
      next(wizard);
      QCOMPARE(wizard.odsDiscipline->FieldByName("DISCIPLINE_ID")->AsString(), QString("9"));
      next(wizard);
      QCOMPARE(wizard.odsTeacher->FieldByName("EMPLOYEE_ID")->AsString(),
               QString("TTEMP0000001"));
      next(wizard);
      QCOMPARE(wizard.odsCabinet->FieldByName("CABINET_ID")->AsString(),
               QString("TTCAB0000101"));
      next(wizard);
      finishText = wizard.lblFinishPlanned->text();
      next(wizard);
    });
    QVERIFY2(startText.startsWith("Майстер дозволяє призначити або відмінити заміну уроку\n"),
             qPrintable(startText));
    QVERIFY2(!startText.contains("додає 1 урок"), qPrintable(startText));
    QVERIFY2(finishText.contains("Викладач Бондар") && finishText.contains("без заміни") &&
                 !finishText.contains("замінено на"),
             qPrintable(finishText));
    QCOMPARE(substitution("TTLES0000001"), QString());
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "SA"), QString());
    QVERIFY(!window_->biSave->isEnabled());

    const QString was = load("TTEMP0000003");
    runSubstWizard(dialogs, [&](TfrmAddLesSubstWizard& wizard) {
      next(wizard);
      next(wizard);
      QVERIFY(wizard.odsTeacher->Locate("EMPLOYEE_ID", {"TTEMP0000003"}));
      const QRect row = wizard.dbgTeacher->visualRect(
          wizard.dbgTeacher->model()->index(wizard.odsTeacher->CurrentIndex(), 0));
      QTest::mouseClick(wizard.dbgTeacher->viewport(), Qt::LeftButton, {}, row.center());
      next(wizard);
      next(wizard);
      finishText = wizard.lblFinishPlanned->text();
      next(wizard);
    });
    QVERIFY2(finishText.contains("замінено на Шевчук") && finishText.contains("Математика без"),
             qPrintable(finishText));
    QCOMPARE(newPart("TTLES0000001", "E"), QString("TTEMP0000003"));
    QCOMPARE(newPart("TTLES0000001", "DC"), QString());
    QCOMPARE(newPart("TTLES0000001", "C"), QString());
    QCOMPARE(part(cell("TTEMP0000001", "lesMON1"), "SA"), QString("1"));
    const int given = (was.contains('/') ? was.section('/', 1) : was).toInt();
    QCOMPARE(load("TTEMP0000003"), was.section('/', 0, 0) + "/" + QString::number(given + 1));
    QCOMPARE(load("TTEMP0000001"), QString("1/0"));
    QVERIFY(window_->biSave->isEnabled());
    window_->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select concat_ws('|', s.employee_id, coalesce(s.discipline_id::text, '-'),"
                   " coalesce(s.cabinet_id, '-'), l.subst_action_id) from tavn.lesson_substitution s"
                   " join tavn.lesson l on l.lesson_id = s.lesson_id"
                   " where s.lesson_id = 'TTLES0000001'"),
             QString("TTEMP0000003|-|-|1"));
  }

  // A substituted lesson opens with its substitute chosen; another substitute takes the load
  // from the first; all boxes ticked cancel the substitution and give the load back.
  void changeAndCancel() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000002", "lesMON2");
    QCOMPARE(load("TTEMP0000003"), QString("0/1"));
    QCOMPARE(load("TTEMP0000004"), QString("1"));
    QCOMPARE(load("TTEMP0000002"), QString("1/0"));
    ScopedDialogResponder dialogs;
    runSubstWizard(dialogs, [&](TfrmAddLesSubstWizard& wizard) {
      next(wizard);
      next(wizard);
      QCOMPARE(wizard.odsTeacher->FieldByName("EMPLOYEE_ID")->AsString(),
               QString("TTEMP0000003"));
      // The planned teacher is listed too: choosing him would cancel the substitution.
      QVERIFY(listed(wizard.odsTeacher, "EMPLOYEE_ID").contains("TTEMP0000002"));
      QVERIFY(wizard.odsTeacher->Locate("EMPLOYEE_ID", {"TTEMP0000004"}));
      next(wizard);
      QCOMPARE(wizard.odsCabinet->FieldByName("CABINET_ID")->AsString(),
               QString("TTCAB0000102"));
      next(wizard);
      next(wizard);
    });
    QCOMPARE(newPart("TTLES0000002", "E"), QString("TTEMP0000004"));
    QCOMPARE(load("TTEMP0000003"), QString("0/0"));
    QCOMPARE(load("TTEMP0000004"), QString("1/2"));
    // The wizard's lesson stays the active cell.
    QCOMPARE(window_->ActiveFieldName().toUpper(), QString("LESMON2"));

    runSubstWizard(dialogs, [&](TfrmAddLesSubstWizard& wizard) {
      next(wizard);
      QTest::mouseClick(wizard.chbCancelDiscipline, Qt::LeftButton, {},
                        QPoint(5, wizard.chbCancelDiscipline->height() / 2));
      next(wizard);
      QTest::mouseClick(wizard.chbCancelTeacher, Qt::LeftButton, {},
                        QPoint(5, wizard.chbCancelTeacher->height() / 2));
      next(wizard);
      QTest::mouseClick(wizard.chbCancelCabinet, Qt::LeftButton, {},
                        QPoint(5, wizard.chbCancelCabinet->height() / 2));
      next(wizard);
      next(wizard);
    });
    QCOMPARE(substitution("TTLES0000002"), QString());
    QCOMPARE(part(cell("TTEMP0000002", "lesMON2"), "SA"), QString("0"));
    QCOMPARE(load("TTEMP0000004"), QString("1/1"));
    QCOMPARE(load("TTEMP0000002"), QString("1/1"));
    window_->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select count(*) from tavn.lesson_substitution"), QString("0"));
    QCOMPARE(value("select coalesce(subst_action_id::text, '-') from tavn.lesson"
                   " where lesson_id = 'TTLES0000002'"),
             QString("-"));
  }

  // The parts one by one: the teacher's gives the load back; the last part removes the whole
  // substitution and, after the question, saves at once.
  void removeEachPart() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000002", "lesMON2");
    window_->bisDeleteSubstPopup();
    QVERIFY(window_->biDelSubstTeacher->isEnabled());
    QVERIFY(window_->biDelSubstCabinet->isEnabled());
    QVERIFY(!window_->biDelSubstDiscipline->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    window_->biDelSubstTeacher->trigger();
    QCOMPARE(newPart("TTLES0000002", "E"), QString());
    QCOMPARE(newPart("TTLES0000002", "C"), QString("TTCAB0000102"));
    QCOMPARE(load("TTEMP0000003"), QString("0/0"));
    QCOMPARE(load("TTEMP0000002"), QString("1/1"));
    QCOMPARE(value("select count(*) from tavn.lesson_substitution"), QString("1"));
    dialogs.answer(klarn::mrOk);
    window_->biDelSubstCabinet->trigger();
    QVERIFY2(lastText(dialogs).startsWith("Видалення даної заміни викличе негайне збереження"),
             qPrintable(lastText(dialogs)));
    QCOMPARE(substitution("TTLES0000002"), QString());
    QCOMPARE(value("select count(*) from tavn.lesson_substitution"), QString("0"));
    QCOMPARE(value("select coalesce(subst_action_id::text, '-') from tavn.lesson"
                   " where lesson_id = 'TTLES0000002'"),
             QString("-"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Another workstation changed the substitution since the week was read: the save is
  // refused, the window keeps the removal.
  void otherUsersSubstitution() {
    open("01.09.2025");
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000002", "lesMON2");
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    window_->biDelSubstTeacher->trigger();
    setUp("update tavn.lesson_substitution set discipline_id = 2");
    dialogs.answer(klarn::mrOk);
    window_->biSave->trigger();
    QVERIFY2(lastText(dialogs).contains(kChanged), qPrintable(lastText(dialogs)));
    QCOMPARE(newPart("TTLES0000002", "E"), QString());
    QVERIFY(window_->biSave->isEnabled());
    QCOMPARE(value("select concat_ws('|', employee_id, discipline_id)"
                   " from tavn.lesson_substitution"),
             QString("TTEMP0000003|2"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // What the substitution refuses, and says why: a lesson not saved yet, an individual one,
  // a lesson without a cabinet or a discipline.
  void substitutionRefusals() {
    setUp("insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
          " discipline_id, subst_action_id) values ('TTLES0000009', date '2025-09-03', 4,"
          " 'TTEMP0000001', 9, 2);"
          "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
          " study_group_id, discipline_id) values ('TTLES0000010', date '2025-09-03', 5,"
          " 'TTEMP0000001', 'TTSG00000050', 9),"
          " ('TTLES0000011', date '2025-09-03', 6, 'TTEMP0000001', 'TTSG00000050', null)");
    open("01.09.2025");
    TDBSchGrid* wednesday = day(3);
    click(wednesday, "TTEMP0000001", "lesWEN4");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    window_->biAddSubst->trigger();
    QVERIFY2(lastText(dialogs).startsWith("Неможливо призначити заміну індивідуальному уроку"),
             qPrintable(lastText(dialogs)));
    click(wednesday, "TTEMP0000001", "lesWEN5");
    dialogs.answer(klarn::mrOk);
    window_->biAddSubst->trigger();
    QVERIFY2(lastText(dialogs).startsWith("Неможливо призначити заміну уроку, якому не вказано "
                                          "кабінет."),
             qPrintable(lastText(dialogs)));
    click(wednesday, "TTEMP0000001", "lesWEN6");
    dialogs.answer(klarn::mrOk);
    window_->biAddSubst->trigger();
    QVERIFY2(lastText(dialogs).startsWith("Неможливо призначити заміну уроку, якому не вказано "
                                          "дисципліну, кабінет."),
             qPrintable(lastText(dialogs)));
    TDBSchGrid* monday = day(1);
    click(monday, "TTEMP0000002", "lesMON5");
    dialogs.answer(klarn::mrOk);
    window_->biAddSubst->trigger();
    QVERIFY2(lastText(dialogs).startsWith("Неможливо призначити заміну не збереженому уроку! "
                                          "Збережіть зміни"),
             qPrintable(lastText(dialogs)));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // ---- generation ---------------------------------------------------------------------------

  // From the toolbar: a version with gross errors goes no further; a sound one is checked once;
  // the period by weeks (week 1 holds 1 September and begins the period on it; the end week
  // ends on its last working day) and by dates with each message of a wrong period; the first
  // week's parity from the weeks' dictionary; the lessons made and committed.
  void generation() {
    const int year = value("select pck_schedule.study_year_of(current_date)").toInt();
    const QDate monday1 = QDate(year, 9, 1).addDays(1 - QDate(year, 9, 1).dayOfWeek());
    const auto text = [](const QDate& date) { return date.toString("dd.MM.yyyy"); };
    setUp(QString("insert into tavn.dict_study_year (study_year_id, study_year_name, is_used)"
                  " values (%1, '%1/%2', 1) on conflict (study_year_id) do nothing;"
                  " insert into tavn.schedules_catalog (schedules_catalog_id,"
                  " schedules_catalog_nm, study_year_id) values ('TTSCHCAT0009', 'Поточний', %1),"
                  " ('TTSCHCAT0008', 'З помилками', %1);"
                  " insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
                  " study_group_id, cabinet_id, discipline_id, day_id, lesson_number_id,"
                  " week_schedule_id) values ('TTSCH0000091', 'TTSCHCAT0009', 'TTEMP0000001',"
                  " 'TTSG00000050', 'TTCAB0000101', 9, 1, 1, 2)")
              .arg(year)
              .arg(year + 1));
    // A lesson off its class's shift: written past the checks of the saves.
    const QString offShift =
        "set session_replication_role = replica; insert into tavn.schedule (schedule_id,"
        " schedules_catalog_id, employee_id, study_group_id, discipline_id, day_id,"
        " lesson_number_id, week_schedule_id) values ('TTSCH00000%1', '%2', 'TTEMP0000002',"
        " 'TTSG00000050', 1, 1, 9, 1); set session_replication_role = origin";
    QCOMPARE(TestDatabase::instance().exec(offShift.arg("81", "TTSCHCAT0008")), QString());
    open("01.09.2025");
    ScopedDialogResponder dialogs;
    runGenerateWizard(dialogs, [&](TfrmTeachingLoadGenerateWizard& wizard) {
      press(wizard.btnNext());
      QCOMPARE(wizard.ActivePage(), wizard.tsSchedule);
      QCOMPARE(wizard.odsSchedule->FieldByName("SCHEDULES_CATALOG_NM")->AsString(),
               QString("З помилками"));
      press(wizard.btnNext());
      QVERIFY2(wizard.lblCheckState->text().startsWith("Розклад складений невірно"),
               qPrintable(wizard.lblCheckState->text()));
      QVERIFY(!wizard.btnNext()->isEnabled());
      press(wizard.btnPrevious());
      const QRect second = wizard.dbgSchedule->visualRect(wizard.dbgSchedule->model()->index(1, 0));
      QTest::mouseClick(wizard.dbgSchedule->viewport(), Qt::LeftButton, {}, second.center());
      QCOMPARE(wizard.odsSchedule->FieldByName("SCHEDULES_CATALOG_NM")->AsString(),
               QString("Поточний"));
      press(wizard.btnNext());
      QCOMPARE(wizard.lblCheckState->text(),
               QString("Перевірка пройшла без помилок, розклад вірний."));
      QVERIFY(wizard.btnNext()->isEnabled());
      // A school of two weeks, a version of one: the wizard says what the other week gets.
      QVERIFY(wizard.lblWeekNote->isVisible());
      const QString held = wizard.cbFirstWeek->itemText(wizard.cbFirstWeek->findData(2));
      const QString other = wizard.cbFirstWeek->itemText(wizard.cbFirstWeek->findData(1));
      QVERIFY2(wizard.lblWeekNote->text().startsWith(
                   QString("Розклад містить уроки лише тижня \"%1\": у тижні \"%2\"")
                       .arg(held, other)),
               qPrintable(wizard.lblWeekNote->text()));
      // The same version is not checked again on the way back.
      QCOMPARE(TestDatabase::instance().exec(offShift.arg("82", "TTSCHCAT0009")), QString());
      press(wizard.btnPrevious());
      press(wizard.btnNext());
      QCOMPARE(wizard.lblCheckState->text(),
               QString("Перевірка пройшла без помилок, розклад вірний."));
      setUp("delete from tavn.schedule where schedule_id = 'TTSCH0000082'");

      press(wizard.btnNext());
      QCOMPARE(wizard.ActivePage(), wizard.tsPeriod);
      QCOMPARE(wizard.edBeginDate->text(), text(QDate(year, 9, 1)));
      QCOMPARE(wizard.cbFirstWeek->currentData().toInt(), 1);
      press(wizard.rbWeeks);
      typeInto(wizard.seBeginWeek, "1");
      QCOMPARE(wizard.edBeginDate->text(), text(QDate(year, 9, 1)));
      typeInto(wizard.seEndWeek, "1");
      QCOMPARE(wizard.edEndDate->text(), text(monday1.addDays(5)));

      press(wizard.rbDates);
      const struct {
        QDate begin, end;
        const char* message;
      } wrong[] = {
          {QDate(year, 8, 31), monday1.addDays(5), "Невірна дата початку періоду"},
          {QDate(year, 9, 1), QDate(year + 1, 9, 1), "Невірна дата завершення періоду"},
          {monday1.addDays(8), monday1.addDays(7), "Завершення періоду більше за початок"},
      };
      for (const auto& period : wrong) {
        typeInto(wizard.edBeginDate, text(period.begin).remove('.'));
        typeInto(wizard.edEndDate, text(period.end).remove('.'));
        dialogs.answer(klarn::mrOk);
        press(wizard.btnNext());
        QVERIFY2(lastText(dialogs).startsWith(period.message), qPrintable(lastText(dialogs)));
        QCOMPARE(wizard.ActivePage(), wizard.tsPeriod);
      }
      // The dates' weeks: week 1 holds 1 September, the next Monday begins week 2, whose
      // parity the weeks' dictionary gives.
      typeInto(wizard.edBeginDate, text(QDate(year, 9, 1)).remove('.'));
      QCOMPARE(wizard.seBeginWeek->value(), 1);
      typeInto(wizard.edBeginDate, text(monday1.addDays(7)).remove('.'));
      QCOMPARE(wizard.seBeginWeek->value(), 2);
      QCOMPARE(wizard.cbFirstWeek->currentData().toInt(), 2);
      typeInto(wizard.edEndDate, text(monday1.addDays(12)).remove('.'));
      QCOMPARE(wizard.seEndWeek->value(), 2);

      press(wizard.btnNext());
      QCOMPARE(wizard.ActivePage(), wizard.tsParameter);
      QVERIFY(!wizard.chbOverwrite->isEnabled());
      QVERIFY(!wizard.chbDelete->isEnabled());
      press(wizard.btnNext());
      QCOMPARE(wizard.lblFinishSchedule->text(), QString("Поточний"));
      QCOMPARE(wizard.lblFinishPeriod->text(),
               "з " + text(monday1.addDays(7)) + " по " + text(monday1.addDays(12)));
      press(wizard.btnNext());
      QCOMPARE(wizard.lblResult->text(),
               QString("Генерацію уроків на заданий період згідно розкладу успішно виконано"));
      QVERIFY(!wizard.btnPrevious()->isEnabled());
      press(wizard.btnNext());
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    // Committed: another session sees them.
    QCOMPARE(value(QString("select string_agg(to_char(lesson_date, 'DD.MM.YYYY') || ' '"
                           " || lesson_number_id || ' ' || study_group_id, ', ')"
                           " from tavn.lesson where lesson_date >= date '%1-09-01' - 7")
                       .arg(year)),
             text(monday1.addDays(7)) + " 1 TTSG00000050");
  }

  // A lesson the generation leaves out because its teacher substitutes elsewhere then: the
  // result page counts it and lists the server's words.
  void generationListsWhatItLeftOut() {
    const int year = value("select pck_schedule.study_year_of(current_date)").toInt();
    const QDate monday2 = QDate(year, 9, 1).addDays(8 - QDate(year, 9, 1).dayOfWeek());
    setUp(QString("insert into tavn.dict_study_year (study_year_id, study_year_name, is_used)"
                  " values (%1, '%1/%2', 1) on conflict (study_year_id) do nothing;"
                  " insert into tavn.schedules_catalog (schedules_catalog_id,"
                  " schedules_catalog_nm, study_year_id) values ('TTSCHCAT0009', 'Поточний', %1);"
                  " insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
                  " study_group_id, cabinet_id, discipline_id, day_id, lesson_number_id,"
                  " week_schedule_id) values ('TTSCH0000091', 'TTSCHCAT0009', 'TTEMP0000001',"
                  " 'TTSG00000050', 'TTCAB0000101', 9, 1, 1, 2);"
                  " insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id,"
                  " employee_id, study_group_id, discipline_id, subst_action_id) values"
                  " ('TTLES0000091', date '%3', 1, 'TTEMP0000004', 'TTSG00000060', 12, 1);"
                  " insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id,"
                  " employee_id) values ('TTLSU0000091', 'TTLES0000091', 'TTEMP0000001')")
              .arg(year)
              .arg(year + 1)
              .arg(monday2.toString(Qt::ISODate)));
    open("01.09.2025");
    ScopedDialogResponder dialogs;
    runGenerateWizard(dialogs, [&](TfrmTeachingLoadGenerateWizard& wizard) {
      for (int page = 0; page < 3; ++page) press(wizard.btnNext());
      QCOMPARE(wizard.ActivePage(), wizard.tsPeriod);
      typeInto(wizard.edBeginDate, monday2.toString("ddMMyyyy"));
      typeInto(wizard.edEndDate, monday2.addDays(14).toString("ddMMyyyy"));
      QCOMPARE(wizard.cbFirstWeek->currentData().toInt(), 2);
      for (int page = 0; page < 3; ++page) press(wizard.btnNext());
      QCOMPARE(wizard.ActivePage(), wizard.tsResult());
      QVERIFY2(wizard.lblResult->text().endsWith("зайняті): 1. Їх перелік нижче."),
               qPrintable(wizard.lblResult->text()));
      QVERIFY(wizard.dbgSkipped->isVisible());
      QCOMPARE(wizard.odsSkipped->RecordCount(), 1);
      QCOMPARE(wizard.odsSkipped->FieldByName("CHECK_COMMENT")->AsString(),
               "Не створено урок «Математика» класу 5-А. Вчитель Бондар Іван Миколайович вже"
               " має урок у цей час: Понеділок, " + monday2.toString("dd.MM.yyyy") +
                   ", 1-й урок");
      press(wizard.btnNext());
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value(QString("select string_agg(to_char(lesson_date, 'DD.MM.YYYY'), ', ')"
                           " from tavn.lesson where study_group_id = 'TTSG00000050'"
                           " and lesson_date between date '%1' and date '%1' + 14")
                       .arg(monday2.toString(Qt::ISODate))),
             monday2.addDays(14).toString("dd.MM.yyyy"));
  }

  // The version gone between the check and "Виконати": the failure page, nothing written.
  void generationThatFails() {
    const int year = value("select pck_schedule.study_year_of(current_date)").toInt();
    setUp(QString("insert into tavn.dict_study_year (study_year_id, study_year_name, is_used)"
                  " values (%1, '%1/%2', 1) on conflict (study_year_id) do nothing;"
                  " insert into tavn.schedules_catalog (schedules_catalog_id,"
                  " schedules_catalog_nm, study_year_id) values ('TTSCHCAT0009', 'Поточний', %1)")
              .arg(year)
              .arg(year + 1));
    open("01.09.2025");
    ScopedDialogResponder dialogs;
    runGenerateWizard(dialogs, [&](TfrmTeachingLoadGenerateWizard& wizard) {
      for (int page = 0; page < 5; ++page) press(wizard.btnNext());
      QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
      setUp("delete from tavn.schedules_catalog where schedules_catalog_id = 'TTSCHCAT0009'");
      dialogs.answer(klarn::mrOk);
      press(wizard.btnNext());
      QVERIFY2(wizard.lblResult->text().startsWith("Під час генерації уроків виникла помилка"),
               qPrintable(wizard.lblResult->text()));
      QVERIFY(!wizard.btnNext()->isEnabled());
      QVERIFY(wizard.btnPrevious()->isEnabled());
    });
    QVERIFY2(lastText(dialogs).contains("Розклад для генерації уроків не знайдено"),
             qPrintable(lastText(dialogs)));
    QCOMPARE(value(QString("select count(*) from tavn.lesson where lesson_date >= date"
                           " '%1-08-01'")
                       .arg(year)),
             QString("0"));
  }
};

TAVN_TEST_MAIN(TestTeachingLoad)
#include "tst_teachingload.moc"
