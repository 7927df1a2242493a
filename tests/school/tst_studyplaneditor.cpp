// The study plan editor as a school's user meets it over the real server: a new plan offers
// only the typical plan's parallels and is filled from the typical plan again at each change of
// the parallel, named by default; variative hours are clamped; a save asks about the variative
// limit, the pupils' load and the typical bounds with its transaction open ("Ні" rolls back and
// keeps the changes); a name taken in the year is refused; a saved plan opens with its parallel
// locked, and its open window is brought forward instead of a second one.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPointer>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "SchoolTestSupport.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fStudyPlanEditor.h"
#include "uDictionaryParts.h"
#include "uNoCrossStringLists.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uStudyPlanWindows.h"
#include "uToolbar.h"

using namespace school;
using namespace tavn::test;

namespace {

// School 7 in 2025. The typical plan TSPT...01 has mathematics (4-5) and Ukrainian (3-4) with
// 3 hours of additional time in the fifth parallel and mathematics (4) in the sixth;
// TSPT...02 has mathematics in the fifth and no additional time. The study plan "План 5-А"
// (fifth parallel) has both invariant disciplines and algebra as its variative one.
const char kFixture[] = R"(
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.study_plan_discipline;
delete from tavn.study_plan;
delete from tavn.study_plan_typ_discipline;
delete from tavn.study_plan_typical;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id, is_centralized, is_used, school_id) values
  ('TSPT00000001', 'Типовий 2025', 2025, 0, 1, 7),
  ('TSPT00000002', 'Без додаткового часу', 2025, 0, 1, 7);
insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
  discipline_id, parallel_id, lower_bound, upper_bound) values
  ('TSPD00000001', 'TSPT00000001', 9, 5, 4, 5), ('TSPD00000002', 'TSPT00000001', 1, 5, 3, 4),
  ('TSPD00000003', 'TSPT00000001', -2, 5, 3, 3), ('TSPD00000004', 'TSPT00000001', 9, 6, 4, 4),
  ('TSPD00000005', 'TSPT00000002', 9, 5, 4, 5);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values ('TSPL00000001', 'План 5-А', 'TSPT00000001', 7, 2025, 5);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
  hour_half_year1, hour_half_year2, extra_hour_half_year1, extra_hour_half_year2) values
  ('TSPLD0000001', 'TSPL00000001', 9, 4, 4, null, null),
  ('TSPLD0000002', 'TSPL00000001', 1, 3, 3, null, null),
  ('TSPLD0000003', 'TSPL00000001', 10, null, null, 1, 1);
)";

// The plans of the school as "name/year/parallel" and their hours as
// "discipline/h1/h2/extra1/extra2", by name and discipline.
QString storedPlans() {
  return TestDatabase::instance().value(
      "select string_agg(concat_ws('/', study_plan_name, study_year_id, parallel_id), ' ' "
      "order by study_plan_name) from tavn.study_plan");
}
QString storedHours(const QString& name) {
  return TestDatabase::instance().value(
      "select string_agg(concat_ws('/', spd.discipline_id, coalesce(spd.hour_half_year1::text, "
      "'-'), coalesce(spd.hour_half_year2::text, '-'), coalesce(spd.extra_hour_half_year1::text, "
      "'-'), coalesce(spd.extra_hour_half_year2::text, '-')), ' ' order by spd.discipline_id) "
      "from tavn.study_plan_discipline spd join tavn.study_plan sp "
      "on sp.study_plan_id = spd.study_plan_id where sp.study_plan_name = '" + name + "'");
}

// Marks and a timetable: algebra of "План 5-А" has a mark and stands in the timetable of 5-А,
// which studies by the plan (Monday's first lesson of the first week). The marks belong to
// another area and get a table of their own, which the editor's guard reads once it exists; the
// timetable is the real one.
const char kMarksAndTimetable[] = R"(
create table tavn.test_result (study_plan_discipline_id varchar(12));
grant select on tavn.test_result to public;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, study_plan_id) values ('TDEP00000001', '5-А', 2025, 5, 'А', 7, 'TSPL00000001');
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
  values ('TSGR00000001', '5-А', 'TDEP00000001', 1);
insert into tavn.test_result values ('TSPLD0000003');
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values ('TSCC00000001', 'Основний', 2025);
insert into tavn.schedule (schedule_id, schedules_catalog_id, study_group_id, discipline_id,
  day_id, lesson_number_id, week_schedule_id)
  values ('TSCH00000001', 'TSCC00000001', 'TSGR00000001', 10, 1, 1, 1);
)";

// Takes away the marks and the timetable of kMarksAndTimetable (the classes go with kFixture).
const char kNoMarksNorTimetable[] = R"(
drop table if exists tavn.test_result;
delete from tavn.schedule;
delete from tavn.schedules_catalog;
)";

QStringList comboTexts(QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

QStringList shownRows(grids::TDBGridComboEh* grid) {
  QStringList rows;
  const int columns = grid->ColumnCount();
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < columns; ++column)
      if (grid->ColumnVisible(column)) cells << grid->CellText(row, column);
    rows << cells.join('|');
  }
  return rows;
}

// Chooses an item of a combo as the user does; the parallel follows after its timer.
void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void activate(QWidget* widget) {
  widget->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(widget->window()));
}

} // namespace

class TestStudyPlanEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  bool logOn() {
    if (!logOnAs(**main_, schoolUsers().teacher)) return false;
    (*main_)->show();
    return true;
  }

  QList<TfrmStudyPlanEditor*> editors() const {
    QList<TfrmStudyPlanEditor*> list;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* form = qobject_cast<TfrmStudyPlanEditor*>(child)) list << form;
    return list;
  }

  // A new plan on the typical plan (its first word answered), the parallel not chosen yet.
  TfrmStudyPlanEditor* openNew(const QString& typical = "TSPT00000001") {
    if (!logOn()) return nullptr;
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    const int before = int(editors().size());
    StudyPlanWindows().StudyPlanEditor("", typical, true, QIcon());
    if (dialogs.count() != 1 || !dialogs.last().text.contains("виберіть зі списку паралель"))
      return nullptr;
    if (editors().size() != before + 1) return nullptr;
    TfrmStudyPlanEditor* form = editors().last();
    return QTest::qWaitForWindowExposed(form) ? form : nullptr;
  }

  TfrmStudyPlanEditor* openSaved(const QString& id = "TSPL00000001") {
    if (!logOn()) return nullptr;
    StudyPlanWindows().StudyPlanEditor(id, "TSPT00000001", false, QIcon());
    for (TfrmStudyPlanEditor* form : editors())
      if (form->StudyPlanId() == id) return QTest::qWaitForWindowExposed(form) ? form : nullptr;
    return nullptr;
  }

  static void chooseParallel(TfrmStudyPlanEditor* form, const QString& parallel) {
    choose(form->dbcbStudyPlanParallel(), parallel);
    QVERIFY(form->tmrParalelChange()->isActive());
    QTRY_VERIFY(!form->tmrParalelChange()->isActive());
  }

  // A new plan of the fifth parallel with algebra as its variative discipline (4 hours each
  // half-year, above the limit of 3) and mathematics at 30 hours (above its bounds and the
  // pupils' 28).
  TfrmStudyPlanEditor* planOverTheLimits() {
    TfrmStudyPlanEditor* form = openNew();
    if (!form) return nullptr;
    choose(form->dbcbStudyPlanYear(), "2025/2026");
    chooseParallel(form, "5");
    grids::TDBGridComboEh* need = form->dbgMain();
    form->odsNeedSubj()->Locate("DISCIPLINE_ID", {9});
    need->setCurrentIndex(need->model()->index(form->odsNeedSubj()->CurrentIndex(), 3));
    enterIntoCell(need, "30");
    need->setCurrentIndex(need->model()->index(form->odsNeedSubj()->CurrentIndex(), 4));
    enterIntoCell(need, "30");
    grids::TDBGridComboEh* free = form->dbgDiscpFree();
    activate(free);
    free->setFocus();
    form->biAddProfDisc()->trigger();
    chooseDiscipline(free, "Алгебра");
    free->setCurrentIndex(free->model()->index(form->odsFreeSubj()->CurrentIndex(), 1));
    enterIntoCell(free, "4");
    free->setCurrentIndex(free->model()->index(form->odsFreeSubj()->CurrentIndex(), 2));
    enterIntoCell(free, "4");
    return form;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    shell::RegisterDictionaryParts();
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    setUp(kNoMarksNorTimetable);
    setUp(kFixture);
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() { main_.reset(); }

  void aNewPlanIsFilledFromTheTypicalPlanOfTheChosenParallel() {
    TfrmStudyPlanEditor* form = openNew();
    QVERIFY(form);
    QVERIFY(form->IsNew());
    QCOMPARE(form->StudyPlanId().size(), 12);
    // Only the typical plan's parallels, never 0.
    QCOMPARE(comboTexts(form->dbcbStudyPlanParallel()), (QStringList{"5", "6"}));
    QVERIFY(form->dbcbStudyPlanParallel()->isEnabled());
    QVERIFY(!form->dbgDiscpFree()->isEnabled());
    QVERIFY(!form->biSaveData()->isEnabled());
    chooseParallel(form, "5");
    QCOMPARE(shownRows(form->dbgMain()),
             (QStringList{"Математика|4|5|4|4", "Українська мова|3|4|3|3"}));
    QCOMPARE(form->lbGDNU()->text(), QString("28.00"));
    QCOMPARE(form->lblGDVar()->text(), QString("3"));
    QCOMPARE(form->lblOnTemplateTypycalNm()->text(), QString("\"Типовий 2025\" (2025/2026)"));
    QCOMPARE(form->dbeStudyPlanNm()->text(), QString("НП на 2025 рік"));
    QVERIFY(form->dbgDiscpFree()->isEnabled());
    QCOMPARE(form->dbgMain()->FooterText(0, 0), QString("Разом за інваріантною складовою"));
    QCOMPARE(form->dbgMain()->FooterText(3, 0), QString("7.00"));
    QCOMPARE(form->dbgDiscpFree()->FooterText(0, 1), QString("Разом за навчальним планом"));
    QCOMPARE(form->dbgDiscpFree()->FooterText(2, 1), QString("7.00"));
    QVERIFY(form->biSaveData()->isEnabled());
    // Another parallel: the rows of the first one go.
    chooseParallel(form, "6");
    QCOMPARE(shownRows(form->dbgMain()), (QStringList{"Математика|4|4|4|4"}));
    QCOMPARE(form->lbGDNU()->text(), QString("31.00"));
    // No additional time in the sixth parallel: no variative hours allowed.
    QCOMPARE(form->lblGDVar()->text(), QString("0"));
    QCOMPARE(form->VariativeLimit(), 0.0);
  }

  void aTypedNameStays() {
    TfrmStudyPlanEditor* form = openNew();
    QVERIFY(form);
    chooseParallel(form, "5");
    activate(form->dbeStudyPlanNm());
    form->dbeStudyPlanNm()->setFocus();
    form->dbeStudyPlanNm()->selectAll();
    typeText(form->dbeStudyPlanNm(), "Мій план");
    chooseParallel(form, "6");
    QCOMPARE(form->dbeStudyPlanNm()->text(), QString("Мій план"));
    QVERIFY(form->windowTitle().contains("Мій план"));
  }

  void variativeHoursAreClamped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::newRow("-1 is 0") << "-1" << 0.0;
    QTest::newRow("50 is 48") << "50" << 48.0;
    QTest::newRow("an emptied cell is 0") << "" << 0.0;
    QTest::newRow("2.5 stays") << "2.5" << 2.5;
  }

  void variativeHoursAreClamped() {
    QFETCH(QString, typed);
    QFETCH(double, stored);
    TfrmStudyPlanEditor* form = openSaved();
    QVERIFY(form);
    grids::TDBGridComboEh* free = form->dbgDiscpFree();
    QVERIFY(free->isEnabled());
    QCOMPARE(shownRows(free), (QStringList{"Алгебра|1|1"}));
    free->setCurrentIndex(free->model()->index(0, 1));
    enterIntoCell(free, typed);
    QCOMPARE(form->odsFreeSubj()->FieldByName("HOUR_HALF_YEAR1")->AsFloat(), stored);
    QVERIFY(!form->odsFreeSubj()->FieldByName("HOUR_HALF_YEAR1")->IsNull());
  }

  void aSavedPlanOpensWithItsParallelLocked() {
    TfrmStudyPlanEditor* form = openSaved();
    QVERIFY(form);
    QVERIFY(!form->IsNew());
    QVERIFY(form->ParallelLocked());
    QVERIFY(!form->dbcbStudyPlanParallel()->isEnabled());
    QCOMPARE(form->dbcbStudyPlanParallel()->currentText(), QString("5"));
    QCOMPARE(form->dbeStudyPlanNm()->text(), QString("План 5-А"));
    QCOMPARE(form->lbGDNU()->text(), QString("28.00"));
    QCOMPARE(shownRows(form->dbgMain()),
             (QStringList{"Математика|4|5|4|4", "Українська мова|3|4|3|3"}));
    QCOMPARE(form->dbgDiscpFree()->FooterText(1, 0), QString("1.00"));
    QCOMPARE(form->dbgDiscpFree()->FooterText(1, 1), QString("8.00"));
    QVERIFY(!form->biSaveData()->isEnabled());
    // The discipline lists: algebra is taken.
    QVERIFY(!form->DisciplineLists()->FreeList().Texts().contains("Алгебра"));
    // Opening it again brings this window forward; two new plans may be open at once.
    StudyPlanWindows().StudyPlanEditor("TSPL00000001", "", false, QIcon());
    QCOMPARE(editors().size(), 1);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    StudyPlanWindows().StudyPlanEditor("", "TSPT00000001", true, QIcon());
    StudyPlanWindows().StudyPlanEditor("", "TSPT00000001", true, QIcon());
    QCOMPARE(editors().size(), 3);
  }

  // The list still showed the plan when another user deleted it: the editor says so instead
  // of offering an empty new plan with its parallel locked.
  void aPlanDeletedMeanwhileDoesNotOpen() {
    QVERIFY(logOn());
    QString error;
    try {
      StudyPlanWindows().StudyPlanEditor("TSPL00000099", "TSPT00000001", false, QIcon());
    } catch (const ora::Exception& e) {
      error = e.message();
    }
    QCOMPARE(error, QString("Навчальний план не знайдено: його видалено іншим користувачем."));
    QVERIFY(editors().isEmpty());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  void eachQuestionRefusedRollsBackAndKeepsTheChanges_data() {
    QTest::addColumn<int>("refused");
    QTest::newRow("the variative limit") << 0;
    QTest::newRow("the pupils' load") << 1;
    QTest::newRow("the typical bounds") << 2;
  }

  void eachQuestionRefusedRollsBackAndKeepsTheChanges() {
    QFETCH(int, refused);
    TfrmStudyPlanEditor* form = planOverTheLimits();
    QVERIFY(form);
    const QString before = storedPlans();
    {
      ScopedDialogResponder dialogs;
      for (int i = 0; i < refused; ++i) dialogs.answer(klarn::mrYes);
      dialogs.answer(klarn::mrNo);
      QVERIFY(!form->isSaveChanges());
      QCOMPARE(dialogs.count(), refused + 1);
      const QStringList expected{"Середнє сумарне навантаження для варіативної",
                                 "Встановлюване навантаження більше за гранично допустиме.",
                                 "Години дисциплін не в межах типового плану:"};
      for (int i = 0; i <= refused; ++i)
        QVERIFY2(dialogs.texts()[i].contains(expected[i]), qPrintable(dialogs.texts()[i]));
      if (refused == 0) {
        QVERIFY(dialogs.texts()[0].contains("частини 4 більше"));
        QVERIFY(dialogs.texts()[0].contains("додаткових занять 3"));
      }
      if (refused == 2) QVERIFY(dialogs.texts()[2].contains("\"Математика\": 30 / 30 (межі 4 - 5)"));
    }
    QCOMPARE(storedPlans(), before);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(form->biSaveData()->isEnabled());
    QCOMPARE(form->odsFreeSubj()->RecordCount(), 1);
    QVERIFY(form->dbcbStudyPlanParallel()->isEnabled());
    // All three accepted: the same changes go in.
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrYes).answer(klarn::mrYes);
    QVERIFY(form->isSaveChanges());
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(storedPlans(), QString("НП на 2025 рік/2025/5 План 5-А/2025/5"));
    QCOMPARE(storedHours("НП на 2025 рік"), QString("1/3.00/3.00/-/- 9/30.00/30.00/-/- "
                                                    "10/-/-/4.00/4.00"));
    QVERIFY(!form->biSaveData()->isEnabled());
    QVERIFY(form->ParallelLocked());
    QVERIFY(!form->dbcbStudyPlanParallel()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  void aNameTakenInTheYearIsRefused() {
    TfrmStudyPlanEditor* form = openNew("TSPT00000002");
    QVERIFY(form);
    choose(form->dbcbStudyPlanYear(), "2025/2026");
    chooseParallel(form, "5");
    activate(form->dbeStudyPlanNm());
    form->dbeStudyPlanNm()->setFocus();
    form->dbeStudyPlanNm()->selectAll();
    typeText(form->dbeStudyPlanNm(), "план 5-а");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!form->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("План 5-А вже існує."));
    QVERIFY(dialogs.last().text.contains("Змініть назву або рік плану"));
    QCOMPARE(storedPlans(), QString("План 5-А/2025/5"));
  }

  void aDisciplineWithMarksOrInTheTimetableStays() {
    setUp(kMarksAndTimetable);
    TfrmStudyPlanEditor* form = openSaved();
    QVERIFY(form);
    grids::TDBGridComboEh* free = form->dbgDiscpFree();
    {
      // Marks: algebra is not replaced.
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      chooseDiscipline(free, "Геометрія");
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.contains("Зміна дисципліни недопустима - є оцінки по "
                                           "дисципліні"));
      QVERIFY(dialogs.last().text.contains("\"Алгебра\""));
    }
    QCOMPARE(form->odsFreeSubj()->FieldByName("DISCIPLINE_NAME")->AsString(), QString("Алгебра"));
    form->odsFreeSubj()->Cancel();
    {
      // Marks again: the server refuses the deletion with its reason.
      activate(free);
      free->setFocus();
      form->RefreshItemsState();
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
      form->biDelDiscpl()->trigger();
      QCOMPARE(dialogs.count(), 2);
      QVERIFY(dialogs.last().text.contains("виставлено оцінки"));
      QCOMPARE(form->odsFreeSubj()->RecordCount(), 1);
    }
    // Without marks, the timetable asks; anything but OK keeps the discipline.
    setUp("delete from tavn.test_result;");
    activate(free);
    free->setFocus();
    form->RefreshItemsState();
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes).answer(klarn::mrNo);
      form->biDelDiscpl()->trigger();
      QCOMPARE(dialogs.count(), 2);
      QCOMPARE(dialogs.last().text,
               QString("Дисципліна 'Алгебра' входить до розкладу уроків. Продовжити видалення?"));
      QCOMPARE(form->odsFreeSubj()->RecordCount(), 1);
    }
    activate(free);
    free->setFocus();
    form->RefreshItemsState();
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
      form->biDelDiscpl()->trigger();
      QCOMPARE(dialogs.count(), 2);
      QCOMPARE(form->odsFreeSubj()->RecordCount(), 0);
    }
    setUp(kNoMarksNorTimetable);
  }

  // Two workstations on one plan. Another user deletes the variative algebra and saves while
  // this editor is open: this editor's change of mathematics is refused with the message,
  // keeps the typed hours and does not bring algebra back; opened anew, the change saves.
  // While the other user's save holds the plan (his question open), this save waits no
  // longer than the bound and is refused in Ukrainian with the changes kept.
  void aPlanSavedMeanwhileIsNotOverwritten() {
    TfrmStudyPlanEditor* form = openSaved();
    QVERIFY(form);
    OtherWorkstation other;
    QCOMPARE(other.exec("call pck_study_plan.study_plan_displ_del_var('TSPL00000001', 10)"),
             QString());
    const auto typeMathematics = [](TfrmStudyPlanEditor* editor, const QString& hours) {
      grids::TDBGridComboEh* need = editor->dbgMain();
      QVERIFY(editor->odsNeedSubj()->Locate("DISCIPLINE_ID", {9}));
      activate(need);
      need->setFocus();
      need->setCurrentIndex(need->model()->index(editor->odsNeedSubj()->CurrentIndex(), 3));
      enterIntoCell(need, hours);
    };
    typeMathematics(form, "5");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!form->isSaveChanges());
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(storedHours("План 5-А"), QString("1/3.00/3.00/-/- 9/4.00/4.00/-/-"));
    QCOMPARE(form->odsNeedSubj()->FieldByName("HOUR_HALF_YEAR1")->AsFloat(), 5.0);
    QVERIFY(form->biSaveData()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      QPointer<TfrmStudyPlanEditor> guard(form);
      form->PlacementWidget()->close();
      QTRY_VERIFY(!guard);
    }
    StudyPlanWindows().StudyPlanEditor("TSPL00000001", "TSPT00000001", false, QIcon());
    QCOMPARE(editors().size(), 1);
    form = editors().first();
    QCOMPARE(form->odsFreeSubj()->RecordCount(), 0);
    typeMathematics(form, "5");
    {
      ScopedDialogResponder dialogs;
      QVERIFY(form->isSaveChanges());
      QCOMPARE(dialogs.count(), 0);
    }
    QCOMPARE(storedHours("План 5-А"), QString("1/3.00/3.00/-/- 9/5.00/4.00/-/-"));

    dmMain->ossnMain->ExecSQL("select set_config('lock_timeout', '300ms', false) from dual");
    QCOMPARE(other.exec("begin; call pck_study_plan.study_plan_displ_upd_inv('TSPLD0000002', "
                        "2, 2)"),
             QString());
    typeMathematics(form, "4");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!form->isSaveChanges());
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().text.startsWith("Ці дані зараз змінює інший користувач"),
               qPrintable(dialogs.last().text));
    }
    QCOMPARE(other.exec("rollback"), QString());
    QCOMPARE(form->odsNeedSubj()->FieldByName("HOUR_HALF_YEAR1")->AsFloat(), 4.0);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    {
      ScopedDialogResponder dialogs;
      QVERIFY(form->isSaveChanges());
    }
    QCOMPARE(storedHours("План 5-А"), QString("1/3.00/3.00/-/- 9/4.00/4.00/-/-"));
  }

  void aVariativeDisciplineIsDeletedAndAnotherAdded() {
    TfrmStudyPlanEditor* form = openSaved();
    QVERIFY(form);
    grids::TDBGridComboEh* free = form->dbgDiscpFree();
    activate(free);
    free->setFocus();
    form->RefreshItemsState();
    QVERIFY(form->biDelDiscpl()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes);
      form->biDelDiscpl()->trigger();
      QCOMPARE(dialogs.last().text, QString("Видалити профільну дисципліну?"));
    }
    QCOMPARE(form->odsFreeSubj()->RecordCount(), 0);
    QVERIFY(form->DisciplineLists()->FreeList().Texts().contains("Алгебра"));
    form->biAddProfDisc()->trigger();
    chooseDiscipline(free, "Геометрія");
    free->setCurrentIndex(free->model()->index(0, 1));
    enterIntoCell(free, "1");
    free->setCurrentIndex(free->model()->index(0, 2));
    enterIntoCell(free, "1");
    // Within every limit: no question.
    ScopedDialogResponder dialogs;
    QVERIFY(form->isSaveChanges());
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(storedHours("План 5-А"), QString("1/3.00/3.00/-/- 9/4.00/4.00/-/- "
                                              "11/-/-/1.00/1.00"));
    // Read again: the row knows its discipline for the next change.
    QCOMPARE(form->odsFreeSubj()->FieldByName("OLD_DISCIPLINE_ID")->AsInteger(), 11);
  }
};

TAVN_TEST_MAIN(TestStudyPlanEditor)
#include "tst_studyplaneditor.moc"
