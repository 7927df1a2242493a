// The lesson wizard over the test school's week, driven by clicks: the page flow with and
// without sub-disciplines, busy cabinets, groups and teachers of the lesson's time, the wish
// that forbids a time, a whole class finishing after one lesson, the lessons of every group
// of a division in one run (the window's cell picks played by the test), and the two kinds of
// lists that cannot both be asked for.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "fAddLessonWizard.h"
#include "fMainTavn.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString page(const TfrmAddLessonWizard& wizard) { return wizard.ActivePage()->objectName(); }

void next(TfrmAddLessonWizard& wizard) { QTest::mouseClick(wizard.btnNext(), Qt::LeftButton); }
void back(TfrmAddLessonWizard& wizard) {
  QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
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

// The values of a field in the rows a list shows.
QStringList shown(ora::TOracleDataSet* ds, const QString& field) {
  QStringList values;
  for (int i = 0; i < ds->RecordCount(); ++i)
    values << ds->RecordValue(i, ds->FieldByName(field)->Index()).toString();
  return values;
}

} // namespace

class TestLessonWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmTestTimetable* window_ = nullptr;
  std::unique_ptr<TfrmAddLessonWizard> wizard_;

  // The window over the test week: teacher rows, or class rows.
  void openWindow(bool teachers) {
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
    window_ = forms::CreateForm<TfrmTestTimetable>();
    window_->SetFormStyle(forms::fsMDIChild);
    if (!teachers) window_->ClickChoice(window_->biDepartment);
    window_->biChoose->trigger();
    QTRY_VERIFY(window_->odsAllWeek->Active());
  }
  // The wizard as the window makes it on a cell of a row, and shows it.
  void start(const QString& row, int day, int lesson) {
    const bool teachers = window_->MainFieldTag() == 0;
    wizard_.reset(teachers
                      ? static_cast<TfrmAddLessonWizard*>(
                            forms::CreateForm<TfrmAddLesTeacherWizard>())
                      : forms::CreateForm<TfrmAddLesGroupWizard>());
    setCell(row, day, lesson, true);
    wizard_->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard_.get()));
  }
  void setCell(const QString& row, int day, int lesson, bool first) {
    QVERIFY(window_->odsAllWeek->Locate("MAIN_FILTER", {row}));
    ora::TField* field = window_->odsAllWeek->FieldByName(
        QString("les%1%2").arg(DayCode(day)).arg(lesson));
    if (first) {
      wizard_->SetSubDisciplines(true);
      wizard_->SetCatalogID("TTSCHCAT0001");
      wizard_->SetParser(window_->Parser());
    }
    wizard_->SetFilterField(field);
    wizard_->SetResult(field->AsString());
    wizard_->SetDay(day);
    wizard_->SetLessonNumber(lesson);
    wizard_->WeekNumber = 1;
    wizard_->SetMainID(row);
  }
  TParserSQLResult& parser() { return *window_->Parser(); }
  QString part(const QString& cell, const QString& code) {
    parser().SetCell(cell);
    return parser().GetPart(code);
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
    if (wizard_) wizard_->SetParser(nullptr);
    wizard_.reset();
    if (main_) (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    window_ = nullptr;
    main_.reset();
  }

  // A discipline without sub-disciplines leaves the sub-discipline page out both ways; one
  // with them shows it; one whose links are all out of use shows it empty, "Далі >" off.
  void subDisciplinePage_data() {
    QTest::addColumn<QString>("discipline");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("nextOn");
    QTest::newRow("no sub-disciplines") << "Математика" << "tsGroup" << true;
    QTest::newRow("sub-disciplines") << "Іноземна мова" << "tsSubDiscipline" << true;
    QTest::newRow("links out of use") << "Іноземна мова (поглиблено)" << "tsSubDiscipline"
                                      << false;
  }
  void subDisciplinePage() {
    QFETCH(QString, discipline);
    QFETCH(QString, after);
    QFETCH(bool, nextOn);
    openWindow(true);
    start("TTEMP0000001", 2, 4);
    QCOMPARE(page(*wizard_), QString("tsStart"));
    QVERIFY(!wizard_->btnPrevious()->isEnabled());
    next(*wizard_);
    QCOMPARE(page(*wizard_), QString("tsDiscipline"));
    // The teacher's own disciplines come first.
    QCOMPARE(wizard_->odsDiscipline->FieldByName("DISCIPLINE_NAME")->AsString(),
             QString("Математика"));
    pick(wizard_->dbgDiscipline, "DISCIPLINE_NAME", discipline);
    next(*wizard_);
    QCOMPARE(page(*wizard_), after);
    QCOMPARE(wizard_->btnNext()->isEnabled(), nextOn);
    if (after == "tsSubDiscipline" && nextOn) {
      QCOMPARE(shown(wizard_->odsSubDiscipline, "DISCIPLINE_NAME"),
               (QStringList{"Англійська мова", "Іспанська мова", "Німецька мова",
                            "Французька мова"}));
      pick(wizard_->dbgSubDiscipline, "DISCIPLINE_NAME", "Німецька мова");
      next(*wizard_);
      QCOMPARE(page(*wizard_), QString("tsGroup"));
      QCOMPARE(wizard_->GetDisciplineID(), QString("5"));
      back(*wizard_);
      QCOMPARE(page(*wizard_), QString("tsSubDiscipline"));
    }
    back(*wizard_);
    QCOMPARE(page(*wizard_), QString("tsDiscipline"));
  }

  // A cabinet another lesson uses at that time is marked busy and goes out of sight with
  // "Відображати усі" unticked; the lesson's own cabinet is no collision.
  void busyCabinetMarkedAndHidden() {
    openWindow(true);
    start("TTEMP0000002", 1, 3);
    next(*wizard_);
    pick(wizard_->dbgDiscipline, "DISCIPLINE_NAME", "Українська мова");
    next(*wizard_);
    pick(wizard_->dbgGroup, "STUDY_GROUP_NAME", "6-А");
    next(*wizard_);
    QCOMPARE(page(*wizard_), QString("tsCabinet"));
    const auto busy = [this](const QString& name) {
      return wizard_->odsCabinet->Lookup("CABINET_NAME", {name}, "IS_BUSY").toInt();
    };
    QCOMPARE(busy("101"), 1);
    QCOMPARE(busy("201"), 1);
    QCOMPARE(busy("102"), 0);
    QTest::mouseClick(wizard_->chbAllCabinet, Qt::LeftButton);
    QCOMPARE(shown(wizard_->odsCabinet, "CABINET_NAME"), (QStringList{"102", "Спортзал"}));
  }

  // A group whose class has a lesson at that time leaves the list with every group of its
  // class, and the key chosen before goes with it; so does a busy teacher of class rows.
  void busyGroupOrTeacherRemovedWithItsKey_data() {
    QTest::addColumn<bool>("teachers");
    QTest::newRow("group of the teacher wizard") << true;
    QTest::newRow("teacher of the group wizard") << false;
  }
  void busyGroupOrTeacherRemovedWithItsKey() {
    QFETCH(bool, teachers);
    openWindow(teachers);
    start(teachers ? "TTEMP0000002" : "TTSG00000060", 1, 1);
    wizard_->SetPartValue(teachers ? "SG" : "E", teachers ? "TTSG00000051" : "TTEMP0000001");
    next(*wizard_);
    pick(wizard_->dbgDiscipline, "DISCIPLINE_NAME", "Українська мова");
    next(*wizard_);
    if (teachers) {
      QCOMPARE(page(*wizard_), QString("tsGroup"));
      const QStringList groups = shown(wizard_->odsGroup, "STUDY_GROUP_ID");
      QVERIFY(groups.contains("TTSG00000060"));
      for (const QString& group : groups) QVERIFY(!group.startsWith("TTSG0000005"));
      QCOMPARE(wizard_->PartValue("SG"), QString());
    } else {
      QCOMPARE(page(*wizard_), QString("tsTeacher"));
      const QStringList people = shown(wizard_->odsTeacher, "EMPLOYEE_ID");
      QVERIFY(people.contains("TTEMP0000002"));
      QVERIFY(!people.contains("TTEMP0000001"));
      QVERIFY(!people.contains("TTEMP0000005"));
      QCOMPARE(wizard_->PartValue("E"), QString());
    }
  }

  // A time the class (teacher wizard) or the teacher (group wizard) finds impossible warns on
  // "Далі >": Cancel keeps the page, OK goes on.
  void impossibleWishWarns_data() {
    QTest::addColumn<bool>("teachers");
    QTest::newRow("class of the teacher wizard") << true;
    QTest::newRow("teacher of the group wizard") << false;
  }
  void impossibleWishWarns() {
    QFETCH(bool, teachers);
    openWindow(teachers);
    if (teachers)
      start("TTEMP0000002", 2, 3);
    else
      start("TTSG00000070", 2, 1);
    next(*wizard_);
    pick(wizard_->dbgDiscipline, "DISCIPLINE_NAME",
         teachers ? "Українська мова" : "Математика");
    next(*wizard_);
    grids::TDBGridComboEh* list = teachers ? wizard_->dbgGroup : wizard_->dbgTeacher;
    pick(list, teachers ? "STUDY_GROUP_NAME" : "PIB",
         teachers ? "6-А" : "Бондар І. М.");
    QCOMPARE(list->DataSet()->FieldByName("DESIRED_STATUS_NAME")->AsString(),
             QString("Неможливий"));
    const QString here = page(*wizard_);
    ScopedDialogResponder dialogs;
    dialogs.click("Відміна");
    next(*wizard_);
    QCOMPARE(dialogs.texts(), QStringList{"Призначення уроку суперечить побажанням."});
    QCOMPARE(dialogs.last().type, klarn::mtWarning);
    QCOMPARE(page(*wizard_), here);
    dialogs.click("ОК");
    next(*wizard_);
    QVERIFY(page(*wizard_) != here);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A whole class: one lesson, finished at once, its parts in the cell marked as changed.
  void wholeClassFinishesAfterOneLesson() {
    openWindow(true);
    start("TTEMP0000002", 2, 4);
    next(*wizard_);
    pick(wizard_->dbgDiscipline, "DISCIPLINE_NAME", "Українська мова");
    next(*wizard_);
    pick(wizard_->dbgGroup, "STUDY_GROUP_NAME", "6-А");
    next(*wizard_);
    pick(wizard_->dbgCabinet, "CABINET_NAME", "102");
    next(*wizard_);
    QCOMPARE(page(*wizard_), QString("tsFinish"));
    QCOMPARE(wizard_->btnNext()->text(), QString("Виконати"));
    QCOMPARE(wizard_->edFinishTeacher->text().isEmpty(), false);
    QCOMPARE(wizard_->edFinishGroup->text(), QString("6-А"));
    QCOMPARE(wizard_->edFinishCabinet->text(), QString("102"));
    QCOMPARE(wizard_->edFinishDay->text(), QString("Вівторок"));
    QCOMPARE(wizard_->lblWarning->text(), QString());
    next(*wizard_);
    QCOMPARE(wizard_->result(), int(klarn::mrOk));
    QCOMPARE(wizard_->LessonCount(), 0);
    QCOMPARE(wizard_->GetDay(), 2);
    QCOMPARE(wizard_->GetLessonNumber(), 4);
    QCOMPARE(wizard_->GetMainID(), QString("TTEMP0000002"));
    const QString cell = wizard_->GetResult();
    QCOMPARE(part(cell, "SG"), QString("TTSG00000060"));
    QCOMPARE(part(cell, "DC"), QString("1"));
    QCOMPARE(part(cell, "C"), QString("TTCAB0000102"));
    QCOMPARE(part(cell, "E"), QString("TTEMP0000002"));
    QCOMPARE(parser().AnalyzeCell(cell, {"E", "S", "W", "SA", "EM"}), kCellInsert);
  }

  // A group of a three-group division: the wizard gives each of the division's groups its
  // lesson in a cell picked in the window, keeping a result list per lesson.
  void multipleModeOverAThreeGroupDivision() {
    openWindow(true);
    start("TTEMP0000003", 2, 2);
    next(*wizard_);
    pick(wizard_->dbgDiscipline, "DISCIPLINE_NAME", "Англійська мова");
    next(*wizard_);
    pick(wizard_->dbgGroup, "STUDY_GROUP_NAME", "5-А гр.1");
    next(*wizard_);
    pick(wizard_->dbgCabinet, "CABINET_NAME", "201");
    next(*wizard_);
    next(*wizard_);
    QVERIFY(wizard_->IsMultiple());
    QCOMPARE(wizard_->LessonCount(), 2);
    QCOMPARE(page(*wizard_), QString("tsMultiGroup"));
    QVERIFY(!wizard_->btnPrevious()->isEnabled());
    QCOMPARE(wizard_->edChosenGroups->text(), QString("5-А гр.1; "));
    QCOMPARE(wizard_->edLeftGroups->text(), QString("5-А гр.2; 5-А гр.3; "));
    QCOMPARE(wizard_->GetSelectedGroups(), QStringList{"TTSG00000051"});
    QCOMPARE(wizard_->GetDepartmentID(), QString("TTSG00000050"));
    const int groups[] = {52, 53};
    for (int round = 0; round < 2; ++round) {
      next(*wizard_);
      QCOMPARE(page(*wizard_), QString("tsGetCell"));
      QVERIFY(!wizard_->btnNext()->isEnabled());
      // "..." asks the window for a cell: the wizard closes with Cancel and the pick flag.
      QTest::mouseClick(wizard_->sbGetCell, Qt::LeftButton);
      QVERIFY(wizard_->PickRequested());
      QCOMPARE(wizard_->result(), int(klarn::mrCancel));
      // The window picks the cell and shows the wizard again.
      wizard_->hide();
      setCell("TTEMP0000003", 3 + round, 2, false);
      wizard_->show();
      QVERIFY(!wizard_->PickRequested());
      QCOMPARE(page(*wizard_), QString("tsGetCell"));
      QVERIFY(wizard_->btnNext()->isEnabled());
      next(*wizard_);
      QCOMPARE(page(*wizard_), QString("tsGroup"));
      QCOMPARE(shown(wizard_->odsGroup, "STUDY_GROUP_ID").first(),
               QString("TTSG000000%1").arg(groups[round]));
      pick(wizard_->dbgGroup, "STUDY_GROUP_ID", QString("TTSG000000%1").arg(groups[round]));
      next(*wizard_);
      pick(wizard_->dbgCabinet, "CABINET_NAME", "102");
      next(*wizard_);
      if (round == 0) {
        // A group without the discipline is warned about, not refused.
        QCOMPARE(wizard_->lblWarning->text().isEmpty(), true);
      }
      next(*wizard_);
      if (round == 0) {
        QCOMPARE(page(*wizard_), QString("tsMultiGroup"));
        QCOMPARE(wizard_->edChosenGroups->text(), QString("5-А гр.1; 5-А гр.2; "));
        QString planned;
        QVERIFY(wizard_->LookupPlannedLesson(3, 2, "TTEMP0000003", planned));
        QCOMPARE(part(planned, "SG"), QString("TTSG00000052"));
        QVERIFY(!wizard_->LookupPlannedLesson(2, 2, "TTEMP0000003", planned) ||
                part(planned, "SG") == "TTSG00000051");
        QCOMPARE(wizard_->GetSelectedGroups(), (QStringList{"TTSG00000051", "TTSG00000052"}));
      }
    }
    QCOMPARE(wizard_->result(), int(klarn::mrOk));
    QCOMPARE(wizard_->LessonCount(), 3);
    QStringList lessons;
    for (int i = 0; i < 3; ++i) {
      const TLessonResult* list = wizard_->GetLessonList(i);
      lessons << QString("%1/%2/%3/%4")
                     .arg(list->Value("DAY"), list->Value("LesNum"), list->Value("MainID"),
                          part(list->Value("Res"), "SG"));
    }
    QCOMPARE(lessons, (QStringList{"2/2/TTEMP0000003/TTSG00000051",
                                   "3/2/TTEMP0000003/TTSG00000052",
                                   "4/2/TTEMP0000003/TTSG00000053"}));
    QCOMPARE(wizard_->GetLessonList(3), nullptr);
  }

  // A wizard's lists are either the weekly timetable's or the dated lessons'.
  void controllerCannotBeRedefined_data() {
    QTest::addColumn<bool>("versionFirst");
    QTest::newRow("version, then date") << true;
    QTest::newRow("date, then version") << false;
  }
  void controllerCannotBeRedefined() {
    QFETCH(bool, versionFirst);
    std::unique_ptr<TfrmAddLesTeacherWizard> wizard(forms::CreateForm<TfrmAddLesTeacherWizard>());
    QString raised;
    try {
      if (versionFirst) {
        wizard->SetCatalogID("TTSCHCAT0001");
        wizard->SetCatalogID("TTSCHCAT0001");
        wizard->SetBaseDate(QDateTime(QDate(2025, 9, 1), QTime()));
      } else {
        wizard->SetBaseDate(QDateTime(QDate(2025, 9, 1), QTime()));
        wizard->SetCatalogID("TTSCHCAT0001");
      }
    } catch (const ora::Exception& e) {
      raised = e.message();
    }
    QCOMPARE(raised,
             QString("Спроба перевизначити контролер запитів у майстрі призначення уроків"));
  }
};

TAVN_TEST_MAIN(TestLessonWizard)
#include "tst_lessonwizard.moc"
