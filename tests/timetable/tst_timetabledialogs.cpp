// The timetable's dialogs over the test school: the display-settings wizards (the presets of a
// school with one week or one shift, the window's stored choices for those not given, Cancel,
// the box that stops the wizard being offered, the dated kind's date), the check protocols
// (each gross kind found, the rows a level shows, a second check), and the deletion wizards
// (the classes' wishes from the menu with the current-year question, keys with a comma or a
// quote, nothing ticked; the dated lessons of a study year, both ends included; a weekly
// timetable left in its caller's transaction, not deleted while a window of it stays open;
// a user who is no administrator refused).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "Klarn.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ScopedDialogResponder.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimetableTestSupport.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fSchCheckProtocol.h"
#include "fSchLoadPropWizard.h"
#include "fTimetableDeleteWizards.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRegistry.h"
#include "uToolbar.h"

using namespace tavn::test;
using namespace timetable;

namespace {

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

void setting(const QString& name, const QString& value) {
  setUp(QString("update tavn.setting set setting_value = '%1' where setting_id = '%2'")
            .arg(value, name));
}

// Lessons written past the checks of the timetable's saves, as a timetable may hold them that
// was written before its classes were divided anew.
void setUpUnchecked(const QString& sql) {
  const QString error =
      TestDatabase::instance().exec("set session_replication_role = replica; " + sql);
  TestDatabase::instance().exec("set session_replication_role = origin");
  QVERIFY2(error.isEmpty(), qPrintable(error));
}

void next(wizards::TfrmTemplateWizard& wizard) {
  QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
}

QString page(const wizards::TfrmTemplateWizard& wizard) {
  return wizard.ActivePage()->objectName();
}

// The messages of the protocol shown now (of one level, or all), in order.
QStringList messages(checks::TfrmBaseCheckProtocol& protocol, int level = 0) {
  QStringList texts;
  ora::TOracleDataSet* rows = protocol.odsProtocol();
  if (!rows->Active()) return texts;
  for (int i = 0; i < rows->RecordCount(); ++i)
    if (level == 0 || rows->RecordValue(i, rows->FieldByName("MSG_LEVEL")->Index()).toInt() ==
                          level)
      texts << rows->RecordValue(i, rows->FieldByName("CHECK_COMMENT")->Index()).toString();
  return texts;
}

// Ticks the row of the class in the list of the classes' wishes, as the user clicks its box.
void tick(grids::TDBGridComboEh* grid, const QString& name) {
  ora::TOracleDataSet* ds = grid->DataSet();
  for (int i = 0; i < ds->RecordCount(); ++i)
    if (ds->RecordValue(i, ds->FieldByName("DEPARTMENT_NAME")->Index()).toString() == name) {
      const QRect box = grid->visualRect(grid->model()->index(i, 0));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
      return;
    }
  QFAIL(qPrintable("no class " + name));
}

// An editor of a weekly timetable as the catalogue finds it (the window of the weekly
// timetable stands in for it): its class name and its key, the version's id.
class TfrmSchedule : public forms::TfrmTemplatePBOk {
 public:
  explicit TfrmSchedule(const QString& version) { InstanceKey = version; }
};

// The wishes of two classes of the next year, one with a comma and a quote in its key.
const char kNextYearWishes[] = R"(
insert into tavn.dict_study_year (study_year_id, study_year_name, is_used)
  values (2026, '2026/2027', 1) on conflict (study_year_id) do update set is_used = 1;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, lesson_session_id) values
  ('TTDEP0000105', '5-А', 2026, 5, 'А', 7, 1),
  ('TT''D,P000106', '6-А', 2026, 6, 'А', 7, 1);
insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
  week_schedule_id, desired_status_id) values
  ('TTDEP0000105', 1, 7, 1, 2), ('TT''D,P000106', 1, 7, 1, 2), ('TT''D,P000106', 2, 7, 1, 3);
)";

} // namespace

class TestTimetableDialogs : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // Runs the menu item (or any call that shows a wizard modally); the steps drive the wizard
  // while it is shown.
  template <typename Wizard>
  void runWizard(ScopedDialogResponder& dialogs, const std::function<void()>& open,
                 const std::function<void(Wizard&)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<Wizard*>(QApplication::activeModalWidget());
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
    open();
    QVERIFY(ran);
  }
  prefs::TPreference* preference() { return forms::MainFormInterface<forms::IMainFormServices>()
                                                 ->GetPreference(); }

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
    QVERIFY(logOnTimetable(**main_, timetableUsers().admin));
  }
  void cleanup() {
    if (main_) (*main_)->findChild<QMdiArea*>()->closeAllSubWindows();
    QApplication::processEvents();
    main_.reset();
  }

  // ---- display settings ---------------------------------------------------------------------

  // A school of one week and one shift: both are given and cannot be changed.
  void oneWeekAndOneShiftArePresets() {
    setting("SCHEDULE_WEEK_QUANTITY", "1");
    setting("LESSON_SESSION_ID", "2");
    TSchProp4Wizard prop;
    ScopedDialogResponder dialogs;
    runWizard<TfrmSchPropViewWizard>(
        dialogs, [&] { QVERIFY(CallSchPropertyWizard(&prop)); },
        [&](TfrmSchPropViewWizard& wizard) {
          next(wizard);
          QCOMPARE(page(wizard), QString("tsSchLoadProp"));
          QCOMPARE(wizard.cbWeek->count(), 1);
          QCOMPARE(wizard.cbWeek->currentText(), QString("Непарний"));
          QVERIFY(!wizard.cbWeek->isEnabled());
          QCOMPARE(wizard.cbSession->currentText(), QString("Друга"));
          QVERIFY(!wizard.cbSession->isEnabled());
          next(wizard);
          next(wizard);
        });
    QCOMPARE(prop.Week, 0);
    QCOMPARE(prop.Session, 1);
    QCOMPARE(prop.ScheduleId, QString("TTSCHCAT0001"));
  }

  // Choices not given (-1) take what the weekly timetable stored for itself; a given one wins.
  void unchosenTakeTheStoredChoices() {
    {
      util::TRegistry registry(util::HKEY_CURRENT_USER);
      QVERIFY(registry.OpenKey(preference()->RegistryBase() + "TfrmSchedule", true));
      registry.WriteInteger("MAIN_FILTER_INDEX", 1);
      registry.WriteInteger("WEEK_INDEX", 1);
      registry.WriteInteger("SESSION_INDEX", 2);
      registry.WriteInteger("HALF_YEAR", 1);
    }
    TSchProp4Wizard prop;
    prop.HalfYear = 0;
    prop.ScheduleId = "TTSCHCAT0001";
    ScopedDialogResponder dialogs;
    runWizard<TfrmSchPropViewWizard>(
        dialogs, [&] { QVERIFY(CallSchPropertyWizard(&prop)); },
        [&](TfrmSchPropViewWizard& wizard) {
          next(wizard);
          QCOMPARE(wizard.cbMainField->currentText(), QString("Навчальні класи"));
          QCOMPARE(wizard.cbWeek->currentText(), QString("Парний"));
          QCOMPARE(wizard.cbSession->currentText(), QString("Перша + Друга"));
          QCOMPARE(wizard.cbHalfYear->currentText(), QString("Перше"));
          next(wizard);
          QCOMPARE(wizard.lblSumName->text(), QString("Основний"));
          QCOMPARE(wizard.lblSumHalfYear->text(), QString("Перше"));
          // Every line of the summary shows whole.
          QApplication::processEvents();
          for (QLabel* label : wizard.tsFinish()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            QVERIFY2(label->height() >= needed &&
                         (label->wordWrap() || label->width() >= label->sizeHint().width()),
                     qPrintable(label->text()));
          }
          QVERIFY(wizard.chbNoWizard->width() >= wizard.chbNoWizard->sizeHint().width());
          next(wizard);
        });
    QCOMPARE(prop.MainField, 1);
    QCOMPARE(prop.Week, 1);
    QCOMPARE(prop.Session, 2);
    QCOMPARE(prop.HalfYear, 0);
  }

  // "Відмінити" leaves the caller's object as it was; the finish page's box stops the wizard
  // from being offered again.
  void cancelLeavesTheObjectAndTheBoxTurnsTheWizardOff() {
    TSchProp4Wizard prop;
    prop.MainField = 1;
    prop.ScheduleId = "TTSCHCAT0001";
    ScopedDialogResponder dialogs;
    runWizard<TfrmSchPropViewWizard>(
        dialogs, [&] { QVERIFY(!CallSchPropertyWizard(&prop)); },
        [&](TfrmSchPropViewWizard& wizard) {
          next(wizard);
          QVERIFY(pickFromList(wizard.cbMainField, "Вчитель"));
          dialogs.click("Так");
          QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
        });
    QCOMPARE(prop.MainField, 1);
    QCOMPARE(prop.Week, -1);

    preference()->SetIntParamByName("SHOW_SCHEDULE_WIZARD", 1);
    runWizard<TfrmSchPropViewWizard>(
        dialogs, [&] { QVERIFY(CallSchPropertyWizard(&prop)); },
        [&](TfrmSchPropViewWizard& wizard) {
          next(wizard);
          next(wizard);
          QTest::mouseClick(wizard.chbNoWizard, Qt::LeftButton);
          next(wizard);
        });
    QCOMPARE(preference()->GetIntParamByNam("SHOW_SCHEDULE_WIZARD"), 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The dated lessons' kind: the date page (the server's date offered, a date that is none
  // keeps "Далі >" off), the day or the week.
  void datedKindAsksTheDate() {
    TTeachLoad4Wizard prop;
    prop.Date = QDateTime(QDate(2025, 9, 3), QTime());
    ScopedDialogResponder dialogs;
    runWizard<TfrmTeachingLoadViewWizard>(
        dialogs, [&] { QVERIFY(CallSchPropertyWizard(&prop)); },
        [&](TfrmTeachingLoadViewWizard& wizard) {
          next(wizard);
          QCOMPARE(page(wizard), QString("tsSchList"));
          QCOMPARE(wizard.edDate->text(), QString("03.09.2025"));
          wizard.edDate->selectAll();
          QTest::keyClicks(wizard.edDate, "31022025");
          QVERIFY(!wizard.btnNext()->isEnabled());
          wizard.edDate->selectAll();
          QTest::keyClicks(wizard.edDate, "08092025");
          QVERIFY(wizard.btnNext()->isEnabled());
          next(wizard);
          QVERIFY(wizard.cbDayOrWeek->isVisible());
          QVERIFY(!wizard.cbHalfYear->isVisible());
          QVERIFY(pickFromList(wizard.cbDayOrWeek, "Відображати лише день"));
          next(wizard);
          QCOMPARE(wizard.lblSumName->text(), QString("08.09.2025"));
          QCOMPARE(wizard.lblSumDayOrWeek->text(), QString("Відображати лише день"));
          next(wizard);
        });
    QCOMPARE(prop.Date.date(), QDate(2025, 9, 8));
    QCOMPARE(prop.DayOrWeek, 0);
  }

  // ---- check protocols ----------------------------------------------------------------------

  // Each kind of gross error on its own lessons (besides those of the fixture, which have none).
  void grossKinds_data() {
    QTest::addColumn<QString>("lessons");
    QTest::addColumn<QString>("message");
    const QString lesson =
        "insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
        " study_group_id, cabinet_id, discipline_id, day_id, lesson_number_id, week_schedule_id)"
        " values ('TTSCH0000%1', 'TTSCHCAT0001', %2, %3, %4, 9, %5, %6, 1);";
    const auto row = [&](int n, const QString& teacher, const QString& group,
                         const QString& cabinet, int day, int number) {
      return lesson.arg(n).arg(teacher, group, cabinet).arg(day).arg(number);
    };
    QTest::newRow("teacher") << row(91, "'TTEMP0000001'", "'TTSG00000060'", "null", 1, 1)
                             << "Вчитель Бондар Іван Миколайович має 2 уроки одночасно";
    QTest::newRow("class") << row(91, "'TTEMP0000002'", "'TTSG00000050'", "null", 1, 1)
                           << "Клас 5-А має 2 уроки одночасно";
    QTest::newRow("group") << row(91, "'TTEMP0000002'", "'TTSG00000051'", "null", 1, 3)
                           << "Група 5-А гр.1 має 2 уроки одночасно";
    QTest::newRow("cabinet") << row(91, "'TTEMP0000002'", "'TTSG00000070'", "'TTCAB0000101'", 1,
                                    1) +
                                    "update tavn.department set lesson_session_id = 3"
                                    " where department_id = 'TTDEP0000007';"
                             << "Кабінет 101 має 2 уроки одночасно";
    QTest::newRow("class beside its group")
        << row(91, "'TTEMP0000002'", "'TTSG00000050'", "null", 1, 3)
        << "Клас 5-А має урок одночасно з уроком своєї групи";
    QTest::newRow("groups of two divisions")
        << "insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)"
           " values ('TTDIV0000052', '1', 1, 'Праця');"
           "insert into tavn.study_group (study_group_id, study_group_name, department_id,"
           " divide_id, is_department) values"
           " ('TTSG00000054', '5-А хлопці', 'TTDEP0000005', 'TTDIV0000052', 0);" +
               row(91, "'TTEMP0000002'", "'TTSG00000054'", "null", 1, 3)
        << "Групи різних поділів класу 5-А мають уроки одночасно";
    QTest::newRow("off the shift") << row(91, "'TTEMP0000002'", "'TTSG00000050'", "null", 1, 9)
                                   << "Урок класу 5-А поза його зміною";
    QTest::newRow("off the working days")
        << row(91, "'TTEMP0000002'", "'TTSG00000050'", "null", 6, 1) +
               "update tavn.setting set setting_value = '5' where setting_id = 'JOB_MODE_ID';"
        << "Урок у неробочий день: Субота, 1-й урок";
    QTest::newRow("impossible for the teacher")
        << row(91, "'TTEMP0000001'", "'TTSG00000060'", "null", 2, 1)
        << "Урок вчителя Бондар Іван Миколайович у неможливий для нього час";
    QTest::newRow("impossible for the class")
        << row(91, "'TTEMP0000002'", "'TTSG00000060'", "null", 2, 3)
        << "Урок класу 6-А у неможливий для класу час";
  }
  void grossKinds() {
    QFETCH(QString, lessons);
    QFETCH(QString, message);
    TfrmSchCheckProtocol protocol;
    protocol.SetScheduleId("TTSCHCAT0001");
    protocol.SetHalfYear(1);
    protocol.RunCheck();
    protocol.ShowProtocol();
    QVERIFY(!messages(protocol).join('\n').contains("одночасно"));
    setUpUnchecked(lessons);
    protocol.RunCheck();
    protocol.ShowProtocol();
    const QStringList found = messages(protocol);
    QVERIFY2(std::any_of(found.cbegin(), found.cend(),
                         [&](const QString& text) { return text.startsWith(message); }),
             qPrintable(found.join('\n')));
    QCOMPARE(protocol.odsCheck()->GetVariable("RESULTCHECK").toInt(), 0);
  }

  // What a full automatic timetable keeps to, told by the protocol besides the gross errors: a
  // group larger than its cabinet, a class's day over the sanitary maximum of its year (5-А,
  // year 5: 6 lessons), a gap of a group's pupils (5-А гр.2 waits while гр.1 of its division
  // learns alone, between the class's lessons). The fixture's Monday of week 1 has 5-А at
  // lesson 1 and its groups 1 and 2 (201, 9 pupils; 101) at lesson 3.
  void otherKinds_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");
    const QString lesson =
        "insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
        " study_group_id, discipline_id, day_id, lesson_number_id, week_schedule_id)"
        " values ('TTSCH00009%1', 'TTSCHCAT0001', '%2', 'TTSG00000050', 1, 1, %1, 1);";
    QTest::newRow("a cabinet too small")
        << "update tavn.cabinet set pupil_count = 8 where cabinet_id = 'TTCAB0000201';" << 2
        << "Група 5-А гр.1 (учнів: 9) не вміщується в кабінеті 201 (місць: 8): Понеділок,"
           " 3-й урок, 1-й тиждень";
    QTest::newRow("a day over the sanitary maximum")
        << lesson.arg(2).arg("TTEMP0000004") + lesson.arg(4).arg("TTEMP0000002") +
               lesson.arg(5).arg("TTEMP0000002") + lesson.arg(6).arg("TTEMP0000002") +
               lesson.arg(7).arg("TTEMP0000002")
        << 2
        << "У класу 5-А за день уроків: 7, а санітарні норми дозволяють не більше 6:"
           " Понеділок, 1-й тиждень";
    QTest::newRow("a group's gap")
        << lesson.arg(4).arg("TTEMP0000002") +
               "insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
               " study_group_id, discipline_id, day_id, lesson_number_id, week_schedule_id)"
               " values ('TTSCH0000952', 'TTSCHCAT0001', 'TTEMP0000004', 'TTSG00000051', 4, 1,"
               " 2, 1);"
        << 3 << "У групи 5-А гр.2 вікно між уроками: Понеділок, 2-й урок, 1-й тиждень";
  }
  void otherKinds() {
    QFETCH(QString, prepare);
    QFETCH(int, level);
    QFETCH(QString, message);
    struct Cleanup {
      ~Cleanup() {
        setUp("update tavn.cabinet set pupil_count = 30 where cabinet_id = 'TTCAB0000201';"
              " delete from tavn.schedule where schedule_id like 'TTSCH00009%'");
      }
    } cleanup;
    TfrmSchCheckProtocol protocol;
    protocol.SetScheduleId("TTSCHCAT0001");
    protocol.SetHalfYear(1);
    protocol.RunCheck();
    protocol.ShowProtocol();
    QVERIFY(!messages(protocol, level).contains(message));
    setUpUnchecked(prepare);
    protocol.RunCheck();
    protocol.ShowProtocol();
    const QStringList found = messages(protocol, level);
    QVERIFY2(found.contains(message), qPrintable(found.join('\n')));
  }

  // The timetable's protocol shows at most 29 rows of a level, the dated lessons' 99; a second
  // check lists each message once.
  void rowsOfALevel() {
    // Ткаченко and 6-А twice at each of 35 times of the week (70 gross findings), and at each
    // of 70 times of the week of 1 September (140).
    setUpUnchecked("insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,"
          " study_group_id, discipline_id, day_id, lesson_number_id, week_schedule_id)"
          " select 'TTSCHX' || lpad(n::text, 6, '0'), 'TTSCHCAT0001', 'TTEMP0000002',"
          " 'TTSG00000060', 1, 1 + n % 5, 1 + n / 5 % 7, 2 from generate_series(0, 69) n;"
          "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
          " study_group_id, discipline_id)"
          " select 'TTLESX' || lpad(n::text, 6, '0'), date '2025-09-01' + n % 5,"
          " 1 + n / 5 % 14, 'TTEMP0000002', 'TTSG00000060', 1 from generate_series(0, 139) n");
    TfrmSchCheckProtocol weekly;
    weekly.SetScheduleId("TTSCHCAT0001");
    weekly.SetHalfYear(1);
    weekly.RunCheck();
    weekly.ShowProtocol();
    QCOMPARE(messages(weekly, 1).size(), 29);
    weekly.RunCheck();
    weekly.ShowProtocol();
    const QStringList again = messages(weekly, 1);
    QCOMPARE(again.size(), 29);
    QCOMPARE(QSet<QString>(again.cbegin(), again.cend()).size(), 29);

    TfrmLesCheckProtocol dated;
    dated.SetCheckDate(QDate(2025, 9, 3));
    dated.RunCheck();
    dated.ShowProtocol();
    QCOMPARE(messages(dated, 1).size(), 99);
    QVERIFY(messages(dated, 1).first().contains("одночасно"));
  }

  // ---- deletions ----------------------------------------------------------------------------

  // From the menu: the current year asks first (No takes another year); the ticked classes'
  // wishes go, a key with a comma and a quote clears only its own class; nothing ticked is
  // refused.
  void classWishesFromTheMenu() {
    setUp(kNextYearWishes);
    ScopedDialogResponder dialogs;
    runWizard<TfrmDepartmentScdlPrefDeleteWizard>(
        dialogs, [&] { (*main_)->biDeleteScdl->trigger(); },
        [&](TfrmDepartmentScdlPrefDeleteWizard& wizard) {
          QCOMPARE(wizard.cbStudyYear->count(), 2);
          dialogs.click("Ні");
          next(wizard);
          QCOMPARE(page(wizard), QString("tsDepartments"));
          // The lines as the message shows them.
          QCOMPARE(dialogs.last().text,
                   QString("Ви справді хочете видалити\nпобажання класів щодо розкладу\n"
                           "за ПОТОЧНИЙ навчальний рік?"));
          QCOMPARE(wizard.cbStudyYear->currentText(), QString("2026/2027"));
          QVERIFY(pickFromList(wizard.cbParallel, "Усі"));
          dialogs.click("ОК");
          next(wizard);
          QCOMPARE(page(wizard), QString("tsDepartments"));
          QVERIFY(dialogs.last().text.startsWith("Не вибрано жодного навчального класу"));
          tick(wizard.dbgDepartment, "6-А");
          next(wizard);
          QVERIFY(wizard.memFinish->toPlainText().contains("6-А"));
          next(wizard);
          QCOMPARE(wizard.lblResult->text(),
                   QString("Видалення побажань щодо розкладу успішно виконане"));
          next(wizard);
        });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(value("select string_agg(department_id, ' ' order by department_id)"
                   " from (select distinct department_id"
                   " from tavn.scdl_preference_department) d"),
             QString("TTDEP0000006 TTDEP0000105"));
  }

  // One year of wishes only, the current one: a warning, and it can be cleared.
  void onlyYearIsCurrentWarns() {
    ScopedDialogResponder dialogs;
    runWizard<TfrmDepartmentScdlPrefDeleteWizard>(
        dialogs, [&] { (*main_)->biDeleteScdl->trigger(); },
        [&](TfrmDepartmentScdlPrefDeleteWizard& wizard) {
          dialogs.click("ОК");
          next(wizard);
          QVERIFY(dialogs.last().text.startsWith("Увага! Єдиний навчальний рік"));
          QCOMPARE(wizard.cbStudyYear->currentText(), QString("2025/2026"));
        });
  }

  // Somebody who is no administrator is not offered the item; the wizard run all the same (as
  // its opener runs it) is refused by the server, the result page says so, and the wishes stay.
  void nonAdministratorIsRefused() {
    QVERIFY(logOnTimetable(**main_, timetableUsers().editor));
    QVERIFY(!(*main_)->biDeleteScdl->isVisible());
    QVERIFY(!(*main_)->biDeleteLoad->isVisible());
    ScopedDialogResponder dialogs;
    runWizard<TfrmDepartmentScdlPrefDeleteWizard>(
        dialogs, [&] { DepartmentScdlPrefDeleteWizardExecute(nullptr); },
        [&](TfrmDepartmentScdlPrefDeleteWizard& wizard) {
          dialogs.click("ОК");
          next(wizard);
          tick(wizard.dbgDepartment, "6-А");
          next(wizard);
          dialogs.click("ОК");
          next(wizard);
          QVERIFY(!wizard.IsFinished);
        });
    QVERIFY(dialogs.texts().join('\n').contains("лише адміністратор"));
    QCOMPARE(value("select count(*) from tavn.scdl_preference_department"), QString("2"));
  }

  // The dated lessons of a study year from the menu: 1 July to 30 June, both days, and nothing
  // of the neighbouring years.
  void datedLessonsOfAYear() {
    setUp("insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id,"
          " study_group_id, discipline_id) values"
          " ('TTLES0000001', date '2025-06-30', 1, 'TTEMP0000001', 'TTSG00000050', 9),"
          " ('TTLES0000002', date '2025-07-01', 1, 'TTEMP0000001', 'TTSG00000050', 9),"
          " ('TTLES0000003', date '2026-06-30', 1, 'TTEMP0000001', 'TTSG00000050', 9),"
          " ('TTLES0000004', date '2026-07-01', 1, 'TTEMP0000001', 'TTSG00000050', 9);"
          "insert into tavn.dict_study_year (study_year_id, study_year_name, is_used) values"
          " (2024, '2024/2025', 1), (2026, '2026/2027', 1) on conflict (study_year_id) do nothing");
    ScopedDialogResponder dialogs;
    runWizard<TfrmTeachingLoadDeleteWizard>(
        dialogs, [&] { (*main_)->biDeleteLoad->trigger(); },
        [&](TfrmTeachingLoadDeleteWizard& wizard) {
          next(wizard);
          QVERIFY(pickFromList(wizard.cbYear, "2025/2026"));
          QTest::mouseClick(wizard.sbFillDates, Qt::LeftButton);
          QCOMPARE(wizard.edStart->text(), QString("01.07.2025"));
          QCOMPARE(wizard.edFinish->text(), QString("30.06.2026"));
          next(wizard);
          next(wizard);
          QVERIFY(wizard.IsFinished);
          next(wizard);
        });
    QCOMPARE(value("select string_agg(lesson_id, ' ' order by lesson_id) from tavn.lesson"),
             QString("TTLES0000001 TTLES0000004"));
  }

  // A weekly timetable: nothing is deleted while its window stays open; once it is closed the
  // lessons go in the caller's transaction, kept or undone with the catalogue's own change.
  void weeklyTimetableInItsCallersTransaction() {
    QPointer<TfrmSchedule> editor = new TfrmSchedule("TTSCHCAT0001");
    forms::MainFormInterface<forms::IMdiHost>()->AddMdiChild(editor);
    // The test's own window goes with the test, before the main window that it reads its
    // settings through.
    const auto dropEditor = qScopeGuard([&] { delete editor.data(); });
    editor->show();
    const auto run = [&](ScopedDialogResponder& dialogs, bool keepOpen) {
      TfrmSchDeleteWizard wizard;
      wizard.SetParamSchedule("TTSCHCAT0001", "2025", "Основний");
      wizard.show();
      QVERIFY(QTest::qWaitForWindowExposed(&wizard));
      next(wizard);
      QCOMPARE(wizard.lblOthers->text(), QString(" відсутні"));
      QCOMPARE(wizard.odsQtDiscipline->RecordCount(), 4);
      dialogs.click(keepOpen ? "Ні" : "Так");
      next(wizard);
      QCOMPARE(dialogs.last().text, QString("Розклад Основний відкрито у редакторі. Видалити?"));
      QCOMPARE(wizard.IsFinished, !keepOpen);
      QVERIFY(wizard.memResult->toPlainText().startsWith(
          keepOpen ? "Операція завершилася невдало" : "Операція завершилася вдало"));
    };
    ScopedDialogResponder dialogs;
    run(dialogs, true);
    QCOMPARE(value("select count(*) from tavn.schedule"), QString("5"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    run(dialogs, false);
    QVERIFY(!editor || !editor->isVisible());
    QVERIFY(dmMain->ossnMain->InTransaction());
    QCOMPARE(value("select count(*) from tavn.schedule"), QString("5"));
    dmMain->ossnMain->Rollback();
    QCOMPARE(value("select count(*) from tavn.schedule"), QString("5"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }
};

TAVN_TEST_MAIN(TestTimetableDialogs)
#include "tst_timetabledialogs.moc"
