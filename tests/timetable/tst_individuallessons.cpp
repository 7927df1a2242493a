// Individual lessons in the weekly timetable of the tests, and the individual-lesson wizard:
// a new lesson carries its key in C until it is saved, a moved one takes a fresh key and its
// pupil goes with it, a lesson whose pupil row is missing is still deleted, class rows keep
// them closed, and a save the server's check refuses keeps nothing; the wizard's lists of
// classes ("Без класу" too) and pupils (by a study plan, those busy at the time left out in the
// weekly kind only), an existing lesson opened at its parallel, class, pupil and discipline,
// and a user with "Розклад занять" who may not read the pupils' records choosing a pupil.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Klarn.h"
#include "DBSchGrid.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "dmMain.h"
#include "fAddIndivLesWizard.h"
#include "fMainTavn.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

QString page(const TfrmAddIndivLesWizard& wizard) { return wizard.ActivePage()->objectName(); }

void next(TfrmAddIndivLesWizard& wizard) {
  QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
}

// The values of a field in the rows a list shows.
QStringList shown(ora::TOracleDataSet* ds, const QString& field) {
  QStringList values;
  if (!ds->Active()) return values;
  for (int i = 0; i < ds->RecordCount(); ++i)
    values << ds->RecordValue(i, ds->FieldByName(field)->Index()).toString();
  return values;
}

// Clicks the row of the list whose field holds the text.
void pick(grids::TDBGridComboEh* grid, const QString& field, const QString& text) {
  ora::TOracleDataSet* ds = grid->DataSet();
  int row = -1;
  for (int i = 0; i < ds->RecordCount() && row < 0; ++i)
    if (ds->RecordValue(i, ds->FieldByName(field)->Index()).toString() == text) row = i;
  QVERIFY2(row >= 0, qPrintable(text));
  const QRect cell = grid->visualRect(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(ds->FieldByName(field)->AsString(), text);
}

// An individual lesson of Бондар on Tuesday's second lesson of week 1 with a pupil (or none).
QString individualLesson(const QString& pupil) {
  QString sql =
      "insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, discipline_id,"
      " day_id, lesson_number_id, week_schedule_id, subst_action_id) values"
      " ('TTSCHI000001', 'TTSCHCAT0001', 'TTEMP0000001', 9, 2, 2, 1, 2);";
  if (!pupil.isEmpty())
    sql += QString("insert into tavn.sch_individual_lesson (sch_individual_lesson_id, lesson_id,"
                   " pupil_id) values ('TTSIL0000001', 'TTSCHI000001', '%1');")
               .arg(pupil);
  return sql;
}

} // namespace

class TestIndividualLessons : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmTestTimetable* window_ = nullptr;

  void openWindow(const QString& user, bool teachers = true) {
    QVERIFY(logOnTimetable(**main_, user));
    window_ = forms::CreateForm<TfrmTestTimetable>();
    window_->SetFormStyle(forms::fsMDIChild);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    if (!teachers) window_->ClickChoice(window_->biDepartment);
    window_->biChoose->trigger();
    QTRY_VERIFY(window_->odsAllWeek->Active());
  }
  // The day grid of Tuesday, shown.
  TDBSchGrid* tuesday() {
    window_->pcTimetable->setCurrentIndex(2);
    TDBSchGrid* grid = window_->dbgDays[1];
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
  // Holds the source cell until the drag starts and lets it go on the target.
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
    QVERIFY(!grid->IsDragging());
  }
  QString cell(const QString& row, const QString& field) {
    if (!window_->odsAllWeek->Locate("MAIN_FILTER", {row})) return QStringLiteral("<no row>");
    return window_->odsAllWeek->FieldByName(field)->AsString();
  }
  QString part(const QString& cellText, const QString& code) {
    window_->Parser()->SetCell(cellText);
    return window_->Parser()->GetPart(code);
  }
  // "Індивідуальне заняття" on the active cell, the wizard driven by the steps while shown.
  void runWizard(ScopedDialogResponder& dialogs,
                 const std::function<void(TfrmAddIndivLesWizard&)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmAddIndivLesWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      steps(*wizard);
      // Still open: the user cancels it and confirms; a wizard that a failed step left
      // waiting for something else is closed all the same, so that the run goes on.
      if (wizard->isVisible()) {
        dialogs.click("Так");
        static_cast<QDialog*>(wizard)->reject();
      }
      if (wizard->isVisible()) static_cast<QDialog*>(wizard)->done(klarn::mrCancel);
    });
    dialogs.leaveOpen();
    window_->IndividualLessonAction->trigger();
    QVERIFY(ran);
  }
  // Through the wizard's pages to the pupil page: the parallel and the class chosen.
  static void toPupils(TfrmAddIndivLesWizard& wizard, const QString& parallel,
                       const QString& className) {
    next(wizard);
    QCOMPARE(page(wizard), QString("tsDepartment"));
    QVERIFY(pickFromList(wizard.cbParallel, parallel));
    pick(wizard.dbgDepartment, "DEPARTMENT_NAME", className);
    next(wizard);
    QCOMPARE(page(wizard), QString("tsPupil"));
  }
  // From the pupil page to the end, the pupil and the discipline chosen.
  static void finish(TfrmAddIndivLesWizard& wizard, const QString& pupil,
                     const QString& discipline) {
    pick(wizard.dbgPupil, "PIB", pupil);
    next(wizard);
    QCOMPARE(page(wizard), QString("tsDiscipline"));
    pick(wizard.dbgDiscipline, "DISCIPLINE_NAME", discipline);
    next(wizard);
    QCOMPARE(wizard.edPupil->text(), pupil);
    QCOMPARE(wizard.edDiscipline->text(), discipline);
    next(wizard);
    next(wizard);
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
    window_ = nullptr;
    main_.reset();
  }

  // A new lesson keeps its key in C (its pupil's row under the same key) until it is saved;
  // the save writes the lesson under that key without class or cabinet, and the cell then
  // carries it in S.
  void newLessonKeepsItsKeyUntilSaved() {
    openWindow(timetableUsers().admin);
    TDBSchGrid* grid = tuesday();
    click(grid, "TTEMP0000001", "lesTUE2");
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmAddIndivLesWizard& wizard) {
      toPupils(wizard, "5", "5-А");
      QCOMPARE(shown(wizard.odsPupil, "PIB"), QStringList{"Гребенюк О.І."});
      finish(wizard, "Гребенюк О.І.", "Математика");
    });
    const QString made = cell("TTEMP0000001", "lesTUE2");
    const QString key = part(made, "C");
    QCOMPARE(key.size(), 12);
    QVERIFY(part(made, "S").isEmpty());
    QCOMPARE(part(made, "SA"), QString("2"));
    QCOMPARE(part(made, "DC"), QString("9"));
    QCOMPARE(window_->odsIndividualLesson->Lookup("LESSON_ID", {key}, "PUPIL_ID").toString(),
             QString("TTPUP0000001"));
    QCOMPARE(window_->GetIndividualLessonText("SG"), QString("Гребенюк О.І."));

    window_->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select concat_ws('|', employee_id, coalesce(study_group_id, '-'),"
                   " coalesce(cabinet_id, '-'), discipline_id, day_id, lesson_number_id,"
                   " week_schedule_id, subst_action_id) from tavn.schedule where schedule_id = '" +
                   key + "'"),
             QString("TTEMP0000001|-|-|9|2|2|1|2"));
    QCOMPARE(value("select pupil_id from tavn.sch_individual_lesson where lesson_id = '" + key +
                   "'"),
             QString("TTPUP0000001"));
    const QString saved = cell("TTEMP0000001", "lesTUE2");
    QCOMPARE(part(saved, "S"), key);
    QVERIFY(part(saved, "C").isEmpty());
    QCOMPARE(part(saved, "EM"), QString("0"));
    QVERIFY(!window_->odsAllWeek->IsModified());
  }

  // A saved lesson dragged to another time is saved under a fresh key, its pupil's row going
  // with it; the old lesson is deleted.
  void movedLessonTakesAFreshKey() {
    setUp(individualLesson("TTPUP0000002"));
    openWindow(timetableUsers().admin);
    TDBSchGrid* grid = tuesday();
    QCOMPARE(part(cell("TTEMP0000001", "lesTUE2"), "S"), QString("TTSCHI000001"));
    drag(grid, "TTEMP0000001", "lesTUE2", "lesTUE4");
    const QString moved = cell("TTEMP0000001", "lesTUE4");
    const QString fresh = part(moved, "C");
    QCOMPARE(fresh.size(), 12);
    QVERIFY(fresh != "TTSCHI000001");
    QVERIFY(part(moved, "S").isEmpty());
    QCOMPARE(part(moved, "SA"), QString("2"));
    window_->biSave->trigger();
    QCOMPARE(value("select count(*) from tavn.schedule where schedule_id = 'TTSCHI000001'"),
             QString("0"));
    QCOMPARE(value("select concat_ws('|', s.day_id, s.lesson_number_id, i.pupil_id,"
                   " i.sch_individual_lesson_id) from tavn.schedule s"
                   " join tavn.sch_individual_lesson i on i.lesson_id = s.schedule_id"
                   " where s.schedule_id = '" + fresh + "'"),
             QString("2|4|TTPUP0000002|TTSIL0000001"));
  }

  // A lesson whose pupil row is gone is deleted all the same: its cell is emptied and the
  // save deletes the lesson.
  void lessonWithoutItsPupilRowIsDeleted() {
    setUp(individualLesson(QString()));
    openWindow(timetableUsers().admin);
    TDBSchGrid* grid = tuesday();
    click(grid, "TTEMP0000001", "lesTUE2");
    QVERIFY(window_->IsIndividualLesson(window_->ActiveCell()));
    window_->bisDelete->trigger();
    const QString cleared = cell("TTEMP0000001", "lesTUE2");
    QVERIFY(part(cleared, "SA").isEmpty());
    QVERIFY(part(cleared, "DC").isEmpty());
    window_->biSave->trigger();
    QCOMPARE(value("select count(*) from tavn.schedule where schedule_id = 'TTSCHI000001'"),
             QString("0"));
  }

  // The rows of classes show no individual lessons: the pupils' rows stay closed.
  void classRowsLeaveThemClosed() {
    setUp(individualLesson("TTPUP0000001"));
    openWindow(timetableUsers().admin, false);
    QVERIFY(!window_->odsIndividualLesson->Active());
    QVERIFY(!window_->IsIndividualLessonsOpen());
    window_->ClickChoice(window_->biTeacher);
    window_->biChoose->trigger();
    QTRY_VERIFY(window_->odsIndividualLesson->Active());
    QCOMPARE(window_->odsIndividualLesson->RecordCount(), 1);
  }

  // Another workstation gave Бондар a lesson at the time meanwhile: the server's check at the
  // save refuses it and nothing of the save is kept; the window keeps its change to be saved
  // again.
  void refusedCheckKeepsNothing() {
    openWindow(timetableUsers().admin);
    TDBSchGrid* grid = tuesday();
    click(grid, "TTEMP0000001", "lesTUE2");
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmAddIndivLesWizard& wizard) {
      toPupils(wizard, "Без класу", "Без класу");
      finish(wizard, "Савчук А.П.", "Математика");
    });
    setUp("insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
          " study_group_id, discipline_id, day_id, lesson_number_id, week_schedule_id) values"
          " ('TTSCH0000099', 'TTSCHCAT0001', 'TTEMP0000001', 'TTSG00000060', 9, 2, 2, 1)");
    dialogs.click("OK");
    window_->biSave->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(dialogs.last().text.contains("не збережено"));
    QCOMPARE(value("select count(*) from tavn.schedule where subst_action_id = 2"), QString("0"));
    QCOMPARE(value("select count(*) from tavn.sch_individual_lesson"), QString("0"));
    const QString kept = cell("TTEMP0000001", "lesTUE2");
    QCOMPARE(part(kept, "SA"), QString("2"));
    QCOMPARE(part(kept, "C").size(), 12);
    QVERIFY(window_->odsAllWeek->IsModified());
    QCOMPARE(window_->odsIndividualLesson->RecordCount(), 1);
    // Closed, the window asks whether to save what it still holds.
    dialogs.click("Ні");
    (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QVERIFY2(dialogs.last().text.startsWith("Зберегти зміни в [Розклад уроків"),
             qPrintable(dialogs.last().text));
  }

  // The classes of a parallel, and "Без класу" with the pupils without a class; only pupils
  // by a study plan; a pupil busy with another teacher at the time is left out, and with
  // nobody left "Далі >" stays disabled until the user goes back to another class.
  void weeklyLists() {
    setUp("insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
          " discipline_id, day_id, lesson_number_id, week_schedule_id, subst_action_id) values"
          " ('TTSCHI000002', 'TTSCHCAT0001', 'TTEMP0000002', 1, 2, 2, 1, 2);"
          "insert into tavn.sch_individual_lesson (sch_individual_lesson_id, lesson_id, pupil_id)"
          " values ('TTSIL0000002', 'TTSCHI000002', 'TTPUP0000001')");
    openWindow(timetableUsers().admin);
    TDBSchGrid* grid = tuesday();
    click(grid, "TTEMP0000001", "lesTUE2");
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmAddIndivLesWizard& wizard) {
      next(wizard);
      QVERIFY(pickFromList(wizard.cbParallel, "Без класу"));
      QCOMPARE(shown(wizard.odsDepartment, "DEPARTMENT_NAME"), QStringList{"Без класу"});
      QVERIFY(pickFromList(wizard.cbParallel, "6"));
      QCOMPARE(shown(wizard.odsDepartment, "DEPARTMENT_NAME"), QStringList{"6-А"});
      QVERIFY(pickFromList(wizard.cbParallel, "5"));
      QCOMPARE(shown(wizard.odsDepartment, "DEPARTMENT_NAME"), QStringList{"5-А"});
      next(wizard);
      QVERIFY(shown(wizard.odsPupil, "PIB").isEmpty());
      QVERIFY(!wizard.btnNext()->isEnabled());
      next(wizard);
      QCOMPARE(page(wizard), QString("tsPupil"));
      QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
      QVERIFY(pickFromList(wizard.cbParallel, "Без класу"));
      next(wizard);
      QCOMPARE(shown(wizard.odsPupil, "PIB"), QStringList{"Савчук А.П."});
      QVERIFY(wizard.btnNext()->isEnabled());
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // An existing lesson opens at its pupil's parallel and class, the pupil and the discipline
  // chosen; finishing with another pupil changes the pupil's row only.
  void existingLessonOpensAtItsChoices() {
    setUp(individualLesson("TTPUP0000002"));
    openWindow(timetableUsers().admin);
    TDBSchGrid* grid = tuesday();
    click(grid, "TTEMP0000001", "lesTUE2");
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmAddIndivLesWizard& wizard) {
      next(wizard);
      QCOMPARE(wizard.cbParallel->currentText(), QString("Без класу"));
      QCOMPARE(wizard.odsDepartment->FieldByName("DEPARTMENT_NAME")->AsString(),
               QString("Без класу"));
      next(wizard);
      QCOMPARE(wizard.odsPupil->FieldByName("PIB")->AsString(), QString("Савчук А.П."));
      next(wizard);
      QCOMPARE(wizard.odsDiscipline->FieldByName("DISCIPLINE_NAME")->AsString(),
               QString("Математика"));
      QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
      QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
      QVERIFY(pickFromList(wizard.cbParallel, "6"));
      pick(wizard.dbgDepartment, "DEPARTMENT_NAME", "6-А");
      next(wizard);
      finish(wizard, "Кравець С.Р.", "Математика");
    });
    window_->biSave->trigger();
    QCOMPARE(value("select concat_ws('|', lesson_id, pupil_id) from tavn.sch_individual_lesson"),
             QString("TTSCHI000001|TTPUP0000004"));
  }

  // "Розклад занять" without the pupils' records: the lists come all the same.
  void editorWithoutPupilRightChoosesAPupil() {
    openWindow(timetableUsers().editor);
    QCOMPARE(value("select has_table_privilege('" + timetableUsers().editor +
                   "', 'tavn.hist_pupil', 'select')"),
             QString("f"));
    TDBSchGrid* grid = tuesday();
    click(grid, "TTEMP0000001", "lesTUE2");
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmAddIndivLesWizard& wizard) {
      toPupils(wizard, "5", "5-А");
      QCOMPARE(shown(wizard.odsPupil, "PIB"), QStringList{"Гребенюк О.І."});
      finish(wizard, "Гребенюк О.І.", "Математика");
    });
    window_->biSave->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select pupil_id from tavn.sch_individual_lesson"), QString("TTPUP0000001"));
  }

  // The dated lessons' kind: the classes of the date's study year and every pupil studying in
  // its week, whatever the caller leaves out; the two kinds cannot be mixed.
  void datedLists() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    std::unique_ptr<TfrmAddIndivLesWizard> wizard(forms::CreateForm<TfrmAddIndivLesWizard>());
    PupilLessonSetBaseDate(wizard.get(), QDateTime(QDate(2025, 9, 3), QTime()));
    wizard->SetLeftOutPupils({"TTPUP0000001"});
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
    toPupils(*wizard, "5", "5-А");
    QCOMPARE(shown(wizard->odsPupil, "PIB"), (QStringList{"Гребенюк О.І.", "Мельник І.О."}));
    bool refused = false;
    try {
      PupilLessonSetCatalogID(wizard.get(), "TTSCHCAT0001");
    } catch (const std::exception&) {
      refused = true;
    }
    QVERIFY(refused);
  }
};

TAVN_TEST_MAIN(TestIndividualLessons)
#include "tst_individuallessons.moc"
