// The group-lesson deletion wizard and the sub-discipline picker, over the test school: a
// division of one group goes on at once, a group still without its cell keeps the finish out
// of reach, a row's "..." asks the window for that row's cell; the picker of a discipline
// without sub-disciplines in use shows nothing and answers no.
#include <QLineEdit>
#include <QMdiArea>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "fDeleteGroupWizard.h"
#include "fMainTavn.h"

using namespace tavn::test;
using namespace timetable;

namespace {

// 6-А divided into one group with a lesson of its own.
const char kOneGroup[] = R"(
insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)
  values ('TTDIV0000061', '1', 1, 'Одна група');
insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
  pupil_count, is_department) values
  ('TTSG00000061', '6-А гр.1', 'TTDEP0000006', 'TTDIV0000061', 20, 0);
insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
  cabinet_id, discipline_id, day_id, lesson_number_id, week_schedule_id) values
  ('TTSCH0000061', 'TTSCHCAT0001', 'TTEMP0000003', 'TTSG00000061', null, 4, 2, 5, 1);
)";

QString cellOf(const QString& group, const QString& discipline) {
  return QString("TTSCH0000013,1,%1,,%2,,TTEMP0000003,,0").arg(group, discipline);
}

} // namespace

class TestDeleteGroupWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<TfrmTestTimetable> window_;

  std::unique_ptr<TfrmDeleteGroupWizard> start(const QString& cell, const QString& row) {
    std::unique_ptr<TfrmDeleteGroupWizard> wizard(forms::CreateForm<TfrmDeleteGroupWizard>());
    wizard->SetBaseField("E");
    wizard->SetParser(window_->Parser());
    wizard->SetCell(cell);
    wizard->SetRowDay(1);
    wizard->SetRowLessonNumber(3);
    wizard->SetRowMainID(row);
    wizard->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(wizard.get())); }();
    return wizard;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareTimetableTests();
  }
  void init() {
    main_ = newMainWindow(QString(kTimetableFixture) + kOneGroup);
    (*main_)->show();
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    window_.reset(forms::CreateForm<TfrmTestTimetable>());
  }
  void cleanup() {
    window_.reset();
    main_.reset();
  }

  // A division of one group: its row is filled from the lesson deleted, "Далі >" goes on.
  void oneGroupDivisionGoesOnAtOnce() {
    auto wizard = start(cellOf("TTSG00000061", "4"), "TTEMP0000003");
    QCOMPARE(wizard->odsGroups->RecordCount(), 1);
    QCOMPARE(wizard->edDiscipline->text(), QString("Англійська мова"));
    QCOMPARE(wizard->edChosenGroup->text(), QString("\"6-А гр.1\""));
    QCOMPARE(wizard->edLeftGroups->text(), QString());
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    QCOMPARE(wizard->ActivePage(), wizard->tsGroups);
    QVERIFY(wizard->btnNext()->isEnabled());
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    QCOMPARE(wizard->ActivePage(), wizard->tsFinish());
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    QCOMPARE(wizard->result(), int(klarn::mrOk));
    QCOMPARE(wizard->GetRowDay(), 1);
    QCOMPARE(wizard->GetRowLessonNumber(), 3);
    QCOMPARE(wizard->GetRowMainID(), QString("TTEMP0000003"));
  }

  // Three groups, one cell known: the finish stays out of reach; "..." of another row asks
  // the window for that row's cell (the row made current, the wizard closed with Cancel),
  // and the flag goes when the wizard is shown again.
  void groupWithoutLessonKeepsFinishAway() {
    auto wizard = start(cellOf("TTSG00000051", "4"), "TTEMP0000003");
    QCOMPARE(wizard->odsGroups->RecordCount(), 3);
    QCOMPARE(wizard->GetRowGroupID(), QString("TTSG00000051"));
    QCOMPARE(wizard->GetCellDiscipline(), QString("4"));
    QCOMPARE(wizard->edChosenGroup->text(), QString("\"5-А гр.1\""));
    QCOMPARE(wizard->edLeftGroups->text(), QString("\"5-А гр.2\",\"5-А гр.3\""));
    QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
    QCOMPARE(wizard->ActivePage(), wizard->tsGroups);
    QVERIFY(!wizard->btnNext()->isEnabled());
    auto* dots = wizard->findChild<QToolButton*>("sbPick2_3");
    QVERIFY(dots && dots->isVisible());
    QTest::mouseClick(dots, Qt::LeftButton);
    QVERIFY(wizard->PickRequested());
    QCOMPARE(wizard->result(), int(klarn::mrCancel));
    QCOMPARE(wizard->GetRowGroupID(), QString("TTSG00000053"));
    // The window writes the picked cell into that row and shows the wizard again.
    wizard->hide();
    wizard->SetRowDay(3);
    wizard->SetRowLessonNumber(4);
    wizard->SetRowMainID("TTEMP0000003");
    wizard->show();
    QVERIFY(!wizard->PickRequested());
    QVERIFY(!wizard->btnNext()->isEnabled());
    QVERIFY(!wizard->AllChosen());
  }

  // The picker of a discipline without sub-disciplines shows nothing and answers no; one with
  // them lists the sub-disciplines in use (whether or not the link is switched on: the lesson
  // wizard is what looks at that) and answers the row chosen.
  void subDisciplinePicker() {
    ScopedDialogResponder dialogs;
    QString chosen;
    QVERIFY(!SubDisciplineSelectExecute("9", chosen));
    QVERIFY(!SubDisciplineSelectExecute("не число", chosen));
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(chosen.isEmpty());
    dialogs.click("Так");
    QVERIFY(SubDisciplineSelectExecute("66", chosen));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QString("Вибір дисципліни"));
    QCOMPARE(chosen, QString("4"));
    dialogs.click("Відмінити");
    chosen.clear();
    QVERIFY(!SubDisciplineSelectExecute("67", chosen));
    QVERIFY(chosen.isEmpty());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }
};

TAVN_TEST_MAIN(TestDeleteGroupWizard)
#include "tst_deletegroupwizard.moc"
