// The timetable editors' base, through the small weekly timetable of the tests over a real
// server: the settings of shift, working days and weeks as the grids and the week query take
// them, the footer lists with their filters (disciplines, cabinets by building and floor), the
// lists of buildings and floors with their errors, the values a window remembers, and the
// cell window returned to its place after another child window was active.
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchStringGrid.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fScheduleCell.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

void setting(const QString& name, const QString& value) {
  setUp(QString("update tavn.setting set setting_value = '%1' where setting_id = '%2'")
            .arg(value, name));
}

// The texts of the items a footer list shows (region 0 or the top one), in order.
QStringList items(TSchStringGrid* list) {
  QStringList texts;
  for (int row = 0; row < list->rowCount(); ++row)
    for (int column = 0; column < list->columnCount(); ++column)
      if (const TWrapperOneCell* cell = list->CellAt(row, column)) {
        const CWrapperDataRgn* region = cell->Find(srOne);
        if (!region) region = cell->Find(srTop);
        texts << (region ? region->Data().Text : QString());
      }
  return texts;
}

// Chooses a combo box's item as the user does: opens the list and clicks the text.
void choose(QComboBox* combo, const QString& text) {
  QVERIFY2(pickFromList(combo, text), qPrintable(text));
}

} // namespace

class TestTimetableBase : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmTestTimetable* open() {
    auto* form = forms::CreateForm<TfrmTestTimetable>();
    form->SetFormStyle(forms::fsMDIChild);
    [&] { QVERIFY(QTest::qWaitForWindowExposed(form)); }();
    return form;
  }
  // "Обрати" on the toolbar.
  void choose(TfrmTestTimetable* form) {
    form->biChoose->trigger();
    QTRY_VERIFY(form->odsAllWeek->Active());
  }
  void closeAll() {
    (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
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
    if (main_) closeAll();
    main_.reset();
  }

  // The second shift alone: only its item, seven lessons from the eighth, the day grids
  // showing their first nine columns, the lesson fields named les…8 to les…14 on every grid.
  void secondShiftAlone() {
    setting("LESSON_SESSION_ID", "2");
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    QVERIFY(!form->biFirstSession->isVisible());
    QVERIFY(form->biSecondSession->isVisible());
    QVERIFY(!form->biAllSession->isVisible());
    QCOMPARE(form->CurrentShift().FirstLesson, 8);
    QCOMPARE(form->CurrentShift().LessonCount, 7);
    choose(form);
    TDBSchGrid* tuesday = form->dbgDays[1];
    QStringList shown;
    for (int c : tuesday->VisibleColumns()) shown << tuesday->Column(c).fieldName;
    QCOMPARE(shown, (QStringList{"MAIN_FILTER", "LOAD", "lesTUE8", "lesTUE9", "lesTUE10",
                                 "lesTUE11", "lesTUE12", "lesTUE13", "lesTUE14"}));
    QCOMPARE(form->dbgWeekSchedule->Column(2).fieldName, QString("lesMON8"));
    QCOMPARE(form->dbgWeekSchedule->Column(8).fieldName, QString("lesMON14"));
    QCOMPARE(form->dbgWeekSchedule->Column(16).fieldName, QString("lesTUE8"));
    QVERIFY(!form->dbgWeekSchedule->ColumnVisible(9));
    QVERIFY(form->odsAllWeek->FindField("lesSAT14"));
    QVERIFY(!form->odsAllWeek->FindField("lesMON7"));
    QVERIFY(form->windowTitle().contains("Друга зміна"));
  }

  // A five-day school: no Saturday page or columns, and five day blocks in the week query.
  void fiveDays() {
    setting("JOB_MODE_ID", "5");
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    QVERIFY(!form->pcTimetable->isTabVisible(6));
    QVERIFY(form->pcTimetable->isTabVisible(5));
    choose(form);
    for (int c = 2 + 5 * 14; c < 2 + 6 * 14; ++c)
      QVERIFY(!form->dbgWeekSchedule->ColumnVisible(c));
    QVERIFY(form->dbgWeekSchedule->ColumnVisible(2 + 4 * 14));
    const QString sql = form->odsAllWeek->SQL.join(' ');
    QCOMPARE(sql.count(" left join ( select "), 5);
    QVERIFY(sql.contains("lesFRI1"));
    QVERIFY(!sql.contains("lesSAT"));
  }

  // A stored footer page whose tab is hidden ("Групи") gives the discipline page.
  void hiddenStoredFooterPageGivesDisciplines() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    {
      std::unique_ptr<TfrmTestTimetable> before(forms::CreateForm<TfrmTestTimetable>());
      before->WriteRegInteger("FOOTER_PAGE_INDEX", before->pcFooter->indexOf(before->tsGroup));
    }
    TfrmTestTimetable* form = open();
    QCOMPARE(form->pcFooter->currentIndex(), 2);
    QCOMPARE(form->pcFooter->currentWidget(), form->tsDiscipline);
  }

  // One week: no week choice and no week in the caption; two: the week item's caption.
  void captionOfOneAndTwoWeeks_data() {
    QTest::addColumn<QString>("weeks");
    QTest::addColumn<QString>("caption");
    QTest::newRow("one week") << "1" << "Розклад уроків - Вчителі/Перша+друга зміна/Перше півріччя";
    QTest::newRow("two weeks")
        << "2" << "Розклад уроків - Вчителі/Непарний/Перша+друга зміна/Перше півріччя";
  }
  void captionOfOneAndTwoWeeks() {
    QFETCH(QString, weeks);
    QFETCH(QString, caption);
    setting("SCHEDULE_WEEK_QUANTITY", weeks);
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    QCOMPARE(form->bisWeek->isVisible(), weeks == "2");
    choose(form);
    QCOMPARE(form->GetBaseCaption(), caption);
    // The submenu's button itself takes its next item, and the caption follows on "Обрати".
    form->bisHalfYear->trigger();
    choose(form);
    QVERIFY(form->GetBaseCaption().endsWith("/Друге півріччя"));
  }

  // The discipline list: with the filter button up the disciplines in use (teacher "0"); down,
  // the current teacher's, following the teacher as the rows move.
  void disciplineFilterUpAndDown() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    form->pcFooter->setCurrentWidget(form->tsDiscipline);
    choose(form);
    QVERIFY(form->odsAllWeek->Locate("MAIN_FILTER", {"TTEMP0000002"}));
    form->FilterFooter();
    const int used = TestDatabase::instance()
                         .value("select count(*) from tavn.dict_discipline "
                                "where is_used > 0 and discipline_id > 0")
                         .toInt();
    QCOMPARE(form->ssgDiscipline->ItemCount(), quint32(used));
    QVERIFY(form->sbtnFiltrAll->isEnabled());
    QTest::mouseClick(form->sbtnFiltrAll, Qt::LeftButton);
    QCOMPARE(items(form->ssgDiscipline),
             (QStringList{"Українська література", "Українська мова"}));
    QVERIFY(form->odsAllWeek->Locate("MAIN_FILTER", {"TTEMP0000001"}));
    QTRY_COMPARE(items(form->ssgDiscipline), QStringList{"Математика"});
    QTest::mouseClick(form->sbtnFiltrAll, Qt::LeftButton);
    QCOMPARE(form->ssgDiscipline->ItemCount(), quint32(used));
    // Each list keeps its own state of the button.
    form->pcFooter->setCurrentWidget(form->tsCabinet);
    QVERIFY(!form->sbtnFiltrAll->isChecked());
  }

  // The cabinets by building and floor: a building without a floor, then a floor, then the
  // other building (its floors listed anew, none chosen).
  void cabinetFilterWithAndWithoutFloor() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    form->pcFooter->setCurrentWidget(form->tsCabinet);
    choose(form);
    QCOMPARE(items(form->ssgCabinet), (QStringList{"101", "102", "201", "Спортзал"}));
    QTest::mouseClick(form->sbtnFiltrAll, Qt::LeftButton);
    QVERIFY(form->cbCorpus->isEnabled());
    QCOMPARE(form->cbCorpus->currentText(), QString("Головний корпус"));
    QCOMPARE(form->cbFloor->currentIndex(), -1);
    QCOMPARE(items(form->ssgCabinet), (QStringList{"101", "102", "201"}));
    ::choose(form->cbFloor, "Другий поверх");
    QCOMPARE(items(form->ssgCabinet), QStringList{"201"});
    ::choose(form->cbCorpus, "Спортивний корпус");
    QCOMPARE(form->cbFloor->count(), 1);
    QCOMPARE(form->cbFloor->currentIndex(), -1);
    QCOMPARE(items(form->ssgCabinet), QStringList{"Спортзал"});
    ::choose(form->cbFloor, "Перший поверх");
    QCOMPARE(items(form->ssgCabinet), QStringList{"Спортзал"});
    // The button up: every cabinet again.
    QTest::mouseClick(form->sbtnFiltrAll, Qt::LeftButton);
    QCOMPARE(items(form->ssgCabinet).size(), 4);
  }

  // The lists of buildings and floors refuse a statement without their fields.
  void masterDetailErrors_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("no master fields")
        << "select building_id as id, building_name as name from dict_building"
        << "Некоректно складено запит. Відсутні поля master_id та master_name!";
    QTest::newRow("no detail fields")
        << "select building_id as master_id, building_name as master_name from dict_building"
        << "Невірно складено запит. Повинні бути присутні поля detail_id та detail_name!";
  }
  void masterDetailErrors() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    logOnMain(timetableUsers().admin, kTimetablePassword);
    ora::TOracleDataSet ds;
    ds.Session = dmMain->ossnMain;
    ds.SQL = QStringList{sql};
    QComboBox masters, details;
    TMasterDetailLists lists(&ds, &masters, &details);
    QString raised;
    try {
      lists.Load();
    } catch (const ora::Exception& e) {
      raised = e.message();
    }
    QCOMPARE(raised, message);
  }

  // Closed and opened again, a window comes back as it was left: pages, base field, week,
  // half-year, the footer hidden.
  void rememberedValues() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    form->ClickChoice(form->biDepartment);
    form->ClickChoice(form->biSecondWeek);
    form->ClickChoice(form->biSecondHalf);
    choose(form);
    form->pcTimetable->setCurrentIndex(3);
    form->pcFooter->setCurrentWidget(form->tsTeacher);
    form->biShowFooter->trigger();
    QVERIFY(!form->pnlFooterAll->isVisible());
    form->MdiSubWindow()->close();
    QApplication::processEvents();
    form = open();
    QCOMPARE(form->MainFieldTag(), 1);
    QCOMPARE(form->WeekTag(), 1);
    QCOMPARE(form->HalfYearTag(), 1);
    QCOMPARE(form->pcTimetable->currentIndex(), 3);
    QCOMPARE(form->pcFooter->currentWidget(), form->tsTeacher);
    QVERIFY(!form->pnlFooterAll->isVisible());
    QCOMPARE(form->biShowFooter->text(), QString("Відобразити нижні гріди"));
    choose(form);
    QVERIFY(form->GetBaseCaption().contains("Навчальні класи/Парний/"));
    QCOMPARE(form->dbgWeekSchedule->Column(0).title, QString("Навчальний клас"));
  }

  // The week as the rows of teachers and of classes show it: a teacher's lessons, a class
  // whose two groups learn at once in one cell with both lessons, the loads.
  void weekOfTeachersAndClasses() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* form = open();
    choose(form);
    QVERIFY(form->odsAllWeek->Locate("MAIN_FILTER", {"TTEMP0000001"}));
    QCOMPARE(form->odsAllWeek->FieldByName("LOAD")->AsString(), QString("2"));
    QVERIFY(form->odsAllWeek->FieldByName("lesMON1")->AsString().startsWith("TTSCH0000011,1,"));
    form->ClickChoice(form->biDepartment);
    choose(form);
    QVERIFY(form->odsAllWeek->Locate("MAIN_FILTER", {"TTSG00000050"}));
    QCOMPARE(form->odsAllWeek->FieldByName("LOAD")->AsString(), QString("2"));
    const QString both = form->odsAllWeek->FieldByName("lesMON3")->AsString();
    QCOMPARE(TParserSQLResult::SplitLessons(both).size(), 2);
    QCOMPARE(form->GetCellColorKey(both), QString("7"));
    QVERIFY(form->IsMultiLessonCell(false, both));
  }

  // The cell window follows the active cell; another child window made active hides it, and
  // it comes back with its timetable.
  void cellWindowReturnsAfterAnotherChild() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    TfrmTestTimetable* first = open();
    choose(first);
    first->pcTimetable->setCurrentIndex(1);
    TDBSchGrid* monday = first->dbgDays[0];
    monday->setFocus();
    monday->setCurrentIndex(monday->model()->index(0, 2));
    first->biShowCell->trigger();
    TfrmScheduleCell* cell = first->CellWindow();
    QVERIFY(cell && cell->isVisible());
    QCOMPARE(first->biShowCell->text(), QString("Сховати комірку"));
    QTRY_VERIFY(!cell->LastCell().isEmpty());
    // The user comes back to the main window from the cell window and opens another child,
    // which comes in front as the active one.
    (*main_)->activateWindow();
    QTRY_VERIFY((*main_)->isActiveWindow());
    QVERIFY(cell->isVisible());
    TfrmTestTimetable* second = open();
    QMdiArea* area = (*main_)->findChild<QMdiArea*>();
    QTRY_COMPARE(area->activeSubWindow(), second->MdiSubWindow());
    QTRY_VERIFY(!cell->isVisible());
    area->setActiveSubWindow(first->MdiSubWindow());
    QTRY_VERIFY(cell->isVisible());
    area->setActiveSubWindow(second->MdiSubWindow());
    QTRY_VERIFY(!cell->isVisible());
    area->setActiveSubWindow(first->MdiSubWindow());
    QTRY_VERIFY(cell->isVisible());
    first->biShowCell->trigger();
    QVERIFY(!cell->isVisible());
    QCOMPARE(first->biShowCell->text(), QString("Показати комірку"));
  }
};

TAVN_TEST_MAIN(TestTimetableBase)
#include "tst_timetablebase.moc"
