// The typical study plan editor as an administrator meets it over the real server: the totals
// without and with physical education, the whole load over the pupils' maximum in blue, the
// hours clamped as typed, a save the server refuses rolled back with the user's changes kept
// and the focus on the name, rows added, moved to another discipline and deleted by the
// discipline they were read with, the additional time of a plan that has none, a new plan,
// and the plans that open view-only (used by a study plan, a user who is no administrator).
#include <QComboBox>
#include <QLineEdit>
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
#include "fStudyPlanTyp.h"
#include "uDictionaryParts.h"
#include "uNoCrossStringLists.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uStudyPlanWindows.h"
#include "uToolbar.h"

using namespace school;
using namespace tavn::test;

namespace {

// School 7 in 2025. TSPT...01: mathematics (9), Ukrainian (1) and physical education (12) in
// the fifth parallel, mathematics in the sixth, the additional time (-2) in the fifth.
// TSPT...02: mathematics only, no additional time. TSPT...03: a study plan is built on it.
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
  ('TSPT00000001', 'План 5 класів', 2025, 0, 1, 7),
  ('TSPT00000002', 'План без додаткового часу', 2025, 0, 1, 7),
  ('TSPT00000003', 'План з навчальним планом', 2025, 0, 1, 7);
insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
  discipline_id, parallel_id, lower_bound, upper_bound) values
  ('TSPD00000001', 'TSPT00000001', 9, 5, 4, 5), ('TSPD00000002', 'TSPT00000001', 1, 5, 3.5, 4),
  ('TSPD00000003', 'TSPT00000001', 12, 5, 3, 3), ('TSPD00000004', 'TSPT00000001', 9, 6, 4, 4),
  ('TSPD00000005', 'TSPT00000001', -2, 5, 3, 3),
  ('TSPD00000006', 'TSPT00000002', 9, 5, 4, 5),
  ('TSPD00000007', 'TSPT00000003', 9, 5, 4, 5);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values ('TSPL00000001', 'План 5-х', 'TSPT00000003', 7, 2025, 5);
)";

const char kDisciplineField[] = "DISCIPLINE_ID";

// The hour column of a parallel's lower (н) or upper (в) bound.
int hourColumn(int parallel, bool upper) { return 1 + (parallel - 1) * 2 + (upper ? 1 : 0); }

// The plan's rows as "discipline/parallel/lower/upper", by discipline and parallel.
QString storedRows(const QString& plan) {
  return TestDatabase::instance().value(
      "select string_agg(concat_ws('/', discipline_id, parallel_id, lower_bound::text, "
      "upper_bound::text), ' ' order by discipline_id, parallel_id) "
      "from tavn.study_plan_typ_discipline where study_plan_typical_id = '" + plan + "'");
}

// The rows' discipline names as the grid shows them.
QStringList shownNames(grids::TDBGridComboEh* grid) {
  QStringList names;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    names << grid->model()->index(row, 0).data().toString();
  return names;
}

void goToCell(grids::TDBGridComboEh* grid, int row, int column) {
  // A message closed gives the window back its keyboard.
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(row, column));
  QCOMPARE(grid->DataSet()->CurrentIndex(), row);
}

// Saves as "Зберегти" does; a message the save shows fails the test with its text.
bool save(TfrmStudyPlanTyp* form) {
  ScopedDialogResponder dialogs;
  dialogs.answer(klarn::mrOk);
  const bool saved = form->isSaveChanges();
  if (dialogs.count() > 0) qWarning() << dialogs.texts();
  return saved && dialogs.count() == 0;
}

} // namespace

class TestStudyPlanTyp : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmStudyPlanTyp* open(const QString& user, const QString& id, bool readOnly = false) {
    if (!logOnAs(**main_, user)) return nullptr;
    (*main_)->show();
    StudyPlanWindows().TypicalPlanEditor(id, {"План", "2025/2026"}, QIcon(), readOnly);
    auto* form = openChild<TfrmStudyPlanTyp>(**main_);
    if (form && !QTest::qWaitForWindowExposed(form)) return nullptr;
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
    setUp(kFixture);
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() { main_.reset(); }

  // The list still showed the plan when another user deleted it: the editor says so instead
  // of an empty plan whose every change the server refuses.
  void aPlanDeletedMeanwhileDoesNotOpen() {
    QVERIFY(logOnAs(**main_, schoolUsers().admin));
    QString error;
    try {
      StudyPlanWindows().TypicalPlanEditor("TSPT00000099", {"План", "2025/2026"}, QIcon(), false);
    } catch (const ora::Exception& e) {
      error = e.message();
    }
    QCOMPARE(error, QString("Типовий план не знайдено: його видалено іншим користувачем."));
    QVERIFY(!openChild<TfrmStudyPlanTyp>(**main_));
  }

  void totalsCountPhysicalEducationInTheSecondRowOnly() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000001");
    QVERIFY(form);
    QVERIFY(!form->ViewOnly());
    grids::TDBGridComboEh* upper = form->dbgMain();
    grids::TDBGridComboEh* lower = form->dbgDiscpAdditional();
    QCOMPARE(shownNames(upper),
             (QStringList{"Математика", "Українська мова", "Фізична культура"}));
    QCOMPARE(upper->FooterText(0, 0), QString("Разом"));
    QCOMPARE(upper->FooterText(0, 1), QString("Разом + фізкультура"));
    const int l5 = hourColumn(5, false), u5 = hourColumn(5, true), l6 = hourColumn(6, false);
    QCOMPARE(upper->FooterText(l5, 0), QString("7.5"));
    QCOMPARE(upper->FooterText(u5, 0), QString("9"));
    QCOMPARE(upper->FooterText(l5, 1), QString("10.5"));
    QCOMPARE(upper->FooterText(u5, 1), QString("12"));
    QCOMPARE(upper->FooterText(l6, 1), QString("4"));
    // The lower grid: the additional time, then the whole load against the maximum (28 in
    // the fifth parallel, read-only and bold).
    QCOMPARE(lower->model()->rowCount(), 2);
    QCOMPARE(lower->FooterText(0, 1), QString("Разом (без урахування поділу)"));
    QCOMPARE(lower->FooterText(l5, 0), QString("3"));
    QCOMPARE(lower->FooterText(l5, 1), QString("13.5"));
    QCOMPARE(lower->FooterText(u5, 1), QString("15"));
    QCOMPARE(form->LimitLoads()[l5 - 1].maxLoad, 28.0);
    QVERIFY(!lower->FooterCell(u5, 1).color.isValid());
    QCOMPARE(upper->ColumnTitleText(l5), QString("Кількість годин | 5 | н"));
    QVERIFY(upper->UseMultiTitle());
    // The maximum-load row cannot be edited; the additional time can.
    goToCell(lower, 1, l5);
    QVERIFY(!lower->Editing());
    goToCell(lower, 0, l5);
    QVERIFY(lower->Editing());
  }

  // Physical education added to a plan as a new row stands above mathematics (a new row is
  // inserted at the current one): "Разом + фізкультура" and the load against the maximum
  // still count both.
  void totalsCountPhysicalEducationWhereverItsRowStands() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000002");
    QVERIFY(form);
    grids::TDBGridComboEh* upper = form->dbgMain();
    ora::TOracleDataSetEx* rows = form->odsMain();
    upper->setFocus();
    form->RefreshItemsState();
    form->biAddProfDisc()->trigger();
    chooseDiscipline(upper, "Фізична культура");
    const int l5 = hourColumn(5, false);
    goToCell(upper, rows->CurrentIndex(), l5);
    enterIntoCell(upper, "3");
    QVERIFY(upper->PostEdit());
    QCOMPARE(shownNames(upper), (QStringList{"Фізична культура", "Математика"}));
    QCOMPARE(upper->FooterText(l5, 0), QString("4"));
    QCOMPARE(upper->FooterText(l5, 1), QString("7"));
    QCOMPARE(form->dbgDiscpAdditional()->FooterText(l5, 1), QString("7"));
  }

  void aLoadOverTheMaximumIsToldAndShownInBlue() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000001");
    QVERIFY(form);
    grids::TDBGridComboEh* upper = form->dbgMain();
    grids::TDBGridComboEh* lower = form->dbgDiscpAdditional();
    const int u5 = hourColumn(5, true);
    goToCell(upper, 0, u5);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    enterIntoCell(upper, "25");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.contains("більше гранично допустимого"));
    // Stored anyway: 25 + 4 + 3 + 3 = 35 > 28.
    QCOMPARE(form->odsMain()->FieldByName("CLASS5U")->AsFloat(), 25.0);
    QCOMPARE(lower->FooterText(u5, 1), QString("35"));
    QCOMPARE(lower->FooterCell(u5, 1).color, QColor(Qt::blue));
    QCOMPARE(upper->FooterText(u5, 0), QString("29"));
    // Back under the maximum: the colour goes, no word.
    goToCell(upper, 0, u5);
    enterIntoCell(upper, "5");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(!lower->FooterCell(u5, 1).color.isValid());
  }

  void typedHoursAreClamped_data() {
    QTest::addColumn<bool>("upperGrid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("total");
    QTest::newRow("60 in a discipline is 48") << true << "60" << QVariant(48.0) << "57.5";
    QTest::newRow("a negative number is 0") << true << "-3" << QVariant(0.0) << "9.5";
    QTest::newRow("an emptied cell is null, counted as 0")
        << true << "" << QVariant() << "9.5";
    QTest::newRow("half hours stay") << true << "2.5" << QVariant(2.5) << "12";
    QTest::newRow("25 of additional time is 20") << false << "25" << QVariant(20.0) << "30.5";
  }

  void typedHoursAreClamped() {
    QFETCH(bool, upperGrid);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, total);
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000001");
    QVERIFY(form);
    grids::TDBGridComboEh* grid = upperGrid ? form->dbgMain() : form->dbgDiscpAdditional();
    const int l5 = hourColumn(5, false);
    // Mathematics (4 of 13.5) or the additional time (3 of 13.5).
    goToCell(grid, 0, l5);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    enterIntoCell(grid, typed);
    const QVariant value = grid->DataSet()->FieldByName("CLASS5L")->Value();
    QCOMPARE(value.isNull(), stored.isNull());
    if (!stored.isNull()) QCOMPARE(value.toDouble(), stored.toDouble());
    QCOMPARE(form->dbgDiscpAdditional()->FooterText(l5, 1), total);
  }

  void aRefusedSaveKeepsTheChangesAndFocusesTheName() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000001");
    QVERIFY(form);
    const QString before = storedRows("TSPT00000001");
    grids::TDBGridComboEh* upper = form->dbgMain();
    // A lower bound above the upper one: the server refuses the whole save.
    goToCell(upper, 0, hourColumn(5, false));
    enterIntoCell(upper, "6");
    QVERIFY(form->biSaveData()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!form->isSaveChanges());
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, QString("Нижня межа годин більша за верхню."));
    }
    QCOMPARE(storedRows("TSPT00000001"), before);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QCOMPARE(form->window()->focusWidget(), static_cast<QWidget*>(form->dbeStudyPlanTyp_Nm()));
    QVERIFY(form->biSaveData()->isEnabled());
    QCOMPARE(form->odsMain()->FieldByName("CLASS5L")->AsFloat(), 6.0);
    // Mended, the same changes go in.
    goToCell(upper, 0, hourColumn(5, true));
    enterIntoCell(upper, "6");
    QVERIFY(save(form));
    QVERIFY(!form->biSaveData()->isEnabled());
    QVERIFY(storedRows("TSPT00000001").startsWith("-2/5/3.0/3.0 1/5/3.5/4.0 9/5/6.0/6.0 "));
  }

  // Two workstations. Another user changed mathematics in the sixth parallel after this
  // editor read the plan: a change of mathematics in the fifth is refused with the message
  // (the other parallel is not reverted) and stays in the grid; read anew, it saves. A
  // discipline another user deleted meanwhile is reported, not written back.
  void staleRowsAreRefusedAndKeepTheChanges() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000001");
    QVERIFY(form);
    grids::TDBGridComboEh* upper = form->dbgMain();
    setUp("update tavn.study_plan_typ_discipline set upper_bound = 5 "
          "where study_plan_typ_disc_id = 'TSPD00000004'");
    goToCell(upper, 0, hourColumn(5, true));
    enterIntoCell(upper, "6");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!form->isSaveChanges());
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QVERIFY(storedRows("TSPT00000001").contains("9/5/4.0/5.0 9/6/4.0/5.0"));
    QCOMPARE(form->odsMain()->FieldByName("CLASS5U")->AsFloat(), 6.0);
    QVERIFY(form->biSaveData()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      QPointer<TfrmStudyPlanTyp> guard(form);
      form->PlacementWidget()->close();
      QTRY_VERIFY(!guard);
    }
    StudyPlanWindows().TypicalPlanEditor("TSPT00000001", {"План", "2025/2026"}, QIcon(), false);
    form = openChild<TfrmStudyPlanTyp>(**main_);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    upper = form->dbgMain();
    goToCell(upper, 0, hourColumn(5, true));
    enterIntoCell(upper, "6");
    QVERIFY(save(form));
    QVERIFY(storedRows("TSPT00000001").contains("9/5/4.0/6.0 9/6/4.0/5.0"));

    setUp("delete from tavn.study_plan_typ_discipline where study_plan_typ_disc_id = "
          "'TSPD00000002'");
    goToCell(upper, 1, hourColumn(5, true));
    QCOMPARE(form->odsMain()->FieldByName(kDisciplineField)->AsInteger(), 1);
    enterIntoCell(upper, "4.5");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!form->isSaveChanges());
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QVERIFY(!storedRows("TSPT00000001").contains(" 1/5/"));
  }

  void rowsAreAddedMovedAndDeletedByTheirOldDiscipline() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000001");
    QVERIFY(form);
    grids::TDBGridComboEh* upper = form->dbgMain();
    ora::TOracleDataSetEx* rows = form->odsMain();
    QVERIFY(form->DisciplineLists()->UsedList().Texts().contains("Математика"));
    QVERIFY(!form->DisciplineLists()->FreeList().Texts().contains("Математика"));
    // Ukrainian becomes English with its hours.
    goToCell(upper, 1, 0);
    chooseDiscipline(upper, "Англійська мова");
    QVERIFY(upper->PostEdit());
    QVERIFY(form->DisciplineLists()->FreeList().Texts().contains("Українська мова"));
    // A new row: algebra in the seventh parallel.
    upper->setFocus();
    form->RefreshItemsState();
    QVERIFY(form->biAddProfDisc()->isEnabled());
    form->biAddProfDisc()->trigger();
    QCOMPARE(rows->state(), ora::TOracleDataSet::dsInsert);
    chooseDiscipline(upper, "Алгебра");
    goToCell(upper, rows->CurrentIndex(), hourColumn(7, false));
    enterIntoCell(upper, "2");
    upper->setCurrentIndex(upper->model()->index(rows->CurrentIndex(), hourColumn(7, true)));
    enterIntoCell(upper, "2.5");
    QVERIFY(upper->PostEdit());
    // Mathematics goes.
    QVERIFY(rows->Locate("DISCIPLINE_ID", {9}));
    upper->setFocus();
    form->RefreshItemsState();
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes);
      form->biDelDiscpl()->trigger();
      QCOMPARE(dialogs.last().text, QString("Видалити дисципліну Математика?"));
    }
    QVERIFY(!rows->Locate("DISCIPLINE_ID", {9}));
    QCOMPARE(upper->FooterText(hourColumn(5, false), 0), QString("3.5"));
    QVERIFY(save(form));
    QCOMPARE(storedRows("TSPT00000001"),
             QString("-2/5/3.0/3.0 4/5/3.5/4.0 10/7/2.0/2.5 12/5/3.0/3.0"));
    // Saved rows know their discipline: a second change is found by it.
    QVERIFY(rows->Locate("DISCIPLINE_ID", {10}));
    QCOMPARE(rows->FieldByName("OLD_DISCIPLINE_ID")->AsInteger(), 10);
  }

  void theAdditionalTimeOfAPlanWithoutItIsWritten() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000002");
    QVERIFY(form);
    grids::TDBGridComboEh* lower = form->dbgDiscpAdditional();
    QCOMPARE(lower->model()->rowCount(), 2);
    QVERIFY(form->odsAdditional()->FieldByName("CLASS3L")->IsNull());
    goToCell(lower, 0, hourColumn(3, false));
    enterIntoCell(lower, "2");
    goToCell(lower, 0, hourColumn(3, true));
    enterIntoCell(lower, "2");
    QVERIFY(save(form));
    QCOMPARE(storedRows("TSPT00000002"), QString("-2/3/2.0/2.0 9/5/4.0/5.0"));
  }

  void aNewPlanIsNamedAndSaved() {
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "");
    QVERIFY(form);
    const QString id = form->StudyPlanTypicalId();
    QCOMPARE(id.size(), 12);
    QCOMPARE(form->InstanceKey, id);
    // The caption the opener gave is not a new plan's.
    QVERIFY(!form->windowTitle().contains("План (2025/2026)"));
    form->dbeStudyPlanTyp_Nm()->setFocus();
    typeText(form->dbeStudyPlanTyp_Nm(), "Новий план");
    QComboBox* year = form->dbcbStudyPlanTyp_Year();
    const int index = year->findText("2026/2027");
    QVERIFY(index >= 0);
    year->setCurrentIndex(index);
    emit year->activated(index);
    QVERIFY(form->windowTitle().contains("Новий план (2026/2027)"));
    form->dbgMain()->setFocus();
    form->RefreshItemsState();
    form->biAddProfDisc()->trigger();
    chooseDiscipline(form->dbgMain(), "Математика");
    goToCell(form->dbgMain(), 0, hourColumn(1, false));
    enterIntoCell(form->dbgMain(), "4");
    form->dbgMain()->setCurrentIndex(form->dbgMain()->model()->index(0, hourColumn(1, true)));
    enterIntoCell(form->dbgMain(), "4");
    QVERIFY(save(form));
    QCOMPARE(TestDatabase::instance().value(
                 "select concat_ws('/', study_plan_typical_name, study_year_id, school_id, "
                 "is_centralized) from tavn.study_plan_typical where study_plan_typical_id = '" +
                 id + "'"),
             QString("Новий план/2026/7/0"));
    QCOMPARE(storedRows(id), QString("9/1/4.0/4.0"));
  }

  void aPlanThatAStudyPlanUsesOpensViewOnlyWithAWord() {
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    TfrmStudyPlanTyp* form = open(schoolUsers().admin, "TSPT00000003");
    QVERIFY(form);
    QVERIFY(dialogs.texts().join('|').contains(
        "вже було створено навчальний план,\nтому типовий план відкривається лише для перегляду"));
    QVERIFY(form->ViewOnly());
    QVERIFY(!form->biSaveData()->isVisible());
    QVERIFY(!form->biAddProfDisc()->isVisible());
    QVERIFY(form->odsMain()->ReadOnly);
    QCOMPARE(form->dbgMain()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Opening it again brings the same window forward.
    const int shown = dialogs.count();
    StudyPlanWindows().TypicalPlanEditor("TSPT00000003", {}, QIcon(), false);
    QCOMPARE(dialogs.count(), shown);
    int editors = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      if (qobject_cast<TfrmStudyPlanTyp*>(child)) ++editors;
    QCOMPARE(editors, 1);
  }

  void aUserWhoIsNoAdministratorOnlyViews() {
    ScopedDialogResponder dialogs;
    TfrmStudyPlanTyp* form = open(schoolUsers().teacher, "TSPT00000003");
    QVERIFY(form);
    // View-only from its creation: no word about the study plan.
    for (const QString& text : dialogs.texts()) QVERIFY(!text.contains("типового плану"));
    QVERIFY(form->ViewOnly());
    QVERIFY(!form->biSaveData()->isVisible());
    QVERIFY(!form->dbeStudyPlanTyp_Nm()->isEnabled() || form->dbeStudyPlanTyp_Nm()->isReadOnly());
  }
};

TAVN_TEST_MAIN(TestStudyPlanTyp)
#include "tst_studyplantyp.moc"
