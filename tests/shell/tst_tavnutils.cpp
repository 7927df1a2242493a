// The product's small routines against the test cluster: the organisation kind, whether a
// record still exists (names of the program quoted, the key bound and cut to 12 characters),
// the two grid-column routines, and the product's list window outside a school (the next tree
// type, view-only).
#include <QtTest>

#include "DBGridEh.h"
#include "FakeMainForm.h"
#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cExceptions.h"
#include "cPreferenceTavn.h"
#include "dmMain.h"
#include "fTemplateTreeGridDatasetTavn.h"
#include "isTree.h"
#include "uTavnUtils.h"

using namespace shell;
using namespace tavn::test;

namespace {

class TfrmPupilTreeTavn : public TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT
 public:
  TfrmPupilTreeTavn() {
    setObjectName("frmPupilTreeTavn");
    setWindowTitle("Учні");
    ftFilterTree()->SetTreeID(9100);
    ftFilterTree()->SQLBaseTableAlias = "p";
    ftFilterTree()->SetSQL({kTreeBaseSQL});
    odsList()->SQL = {"select p.surname from (\n" + kTreeBaseSQL + "\n) p", ":filter_str",
                      ":order_by"};
  }
  void FormCreate() override {
    TfrmTemplateTreeGridDatasetTavn::FormCreate();
    ftFilterTree()->SetActive(true);
  }
};

// The grid of the column routines: three columns over a one-row list.
struct ColumnGrid {
  std::unique_ptr<ora::TOracleDataSet> ds = std::make_unique<ora::TOracleDataSet>();
  grids::TDBGridComboEh grid;
  ColumnGrid() {
    ds->Session = dmMain->ossnMain;
    ds->SQL = {"select 1 as pupil_id, 'Коваль' as surname, 'Школа № 3' as school_name"};
    grid.SetDataSet(ds.get());
    grid.SetColumns({grids::TColumn("SURNAME"), grids::TColumn("SCHOOL_NAME"),
                     grids::TColumn("PUPIL_ID")});
    ds->Open();
  }
};

} // namespace

class TestTavnUtils : public QObject {
  Q_OBJECT

  std::unique_ptr<TPreferenceTavn> preference_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    new TdmMain(qApp);
    loadTreeFixture();
    setUp("create table tavn.t_anketa (anketa_id varchar(12) primary key);"
          "insert into tavn.t_anketa values ('ABCDEFGHIJKL'), ('O''Брайєн');"
          "grant select on tavn.t_anketa to tavn_user");
    logOnMain(layerUser().name, layerUser().password);
    preference_ = prefs::TPreference::Create<TPreferenceTavn>(dmMain->ossnMain, "TAVN", "TAVN");
    preference_->LoadSettings();
  }

  void organisationKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("notSchool");
    QTest::newRow("not set up") << "-1" << true;
    QTest::newRow("city department") << "0" << true;
    QTest::newRow("district department") << "1" << true;
    QTest::newRow("school") << "2" << false;
    QTest::newRow("empty") << "" << true;
  }
  void organisationKind() {
    QFETCH(QString, kind);
    QFETCH(bool, notSchool);
    FakeMainForm mainForm(preference_.get());
    preference_->SetStrParamByName("ORGANIZATION_KIND", kind);
    QCOMPARE(IsNotSchool(), notSchool);
  }

  void organisationKindNeedsTheMainWindow() {
    try {
      IsNotSchool();
      QFAIL("no main window, no answer");
    } catch (const ora::Exception& e) {
      QCOMPARE(e.message(), QString("Can't find application main form."));
    }
    FakeMainForm withoutPreferences;
    QVERIFY(IsNotSchool());
  }

  void recordExists_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("told");
    QTest::newRow("there") << "t_anketa" << "anketa_id" << "ABCDEFGHIJKL" << true << false;
    QTest::newRow("names in upper case") << "T_ANKETA" << "ANKETA_ID" << "ABCDEFGHIJKL" << true
                                         << false;
    QTest::newRow("with its schema") << "tavn.t_anketa" << "anketa_id" << "ABCDEFGHIJKL" << true
                                     << false;
    QTest::newRow("a longer id cut to 12") << "t_anketa" << "anketa_id" << "ABCDEFGHIJKLMNOP"
                                           << true << false;
    QTest::newRow("an apostrophe is a value") << "t_anketa" << "anketa_id" << "O'Брайєн" << true
                                              << false;
    QTest::newRow("deleted") << "t_anketa" << "anketa_id" << "ZZZ" << false << true;
    QTest::newRow("no id") << "t_anketa" << "anketa_id" << "" << true << false;
  }
  void recordExists() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, id);
    QFETCH(bool, exists);
    QFETCH(bool, told);
    QCOMPARE(AnketaExists(table, key, id), exists);
    ScopedDialogResponder dialogs;
    if (told) dialogs.answer(klarn::mrOk);
    QCOMPARE(CheckAnketaExists(table, key, id), exists);
    QCOMPARE(dialogs.texts(), told ? QStringList{"Анкету було видалено. Оновіть записи в дереві."}
                                   : QStringList());
  }

  void recordExistsTakesOnlyNames() {
    for (const auto& [table, key] : QList<QPair<QString, QString>>{
             {"t_anketa; delete from t_anketa", "anketa_id"},
             {"t_anketa", "anketa_id = anketa_id or anketa_id"},
             {"\"t_anketa\"", "anketa_id"},
             {"a.b.c", "anketa_id"},
             {"t_anketa", "t.anketa_id"}})
      QVERIFY_THROWS_EXCEPTION(EAssertionFailed, AnketaExists(table, key, "ABCDEFGHIJKL"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.t_anketa"), QString("2"));
  }

  void aColumnCanBeKeptFromTheKeyboard() {
    ColumnGrid g;
    g.grid.SetSelectedIndex(0);
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, AbortIfColumnSelected(&g.grid, "surname"));
    AbortIfColumnSelected(&g.grid, "SCHOOL_NAME");
    AbortIfColumnSelected(&g.grid, "BIRTH_DATE");
    g.grid.SetSelectedIndex(1);
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, AbortIfColumnSelected(&g.grid, "SCHOOL_NAME"));
  }

  void columnsOfDepartmentsOnly_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("shown");
    QTest::newRow("not set up") << -1 << true;
    QTest::newRow("city") << 0 << true;
    QTest::newRow("district") << 1 << true;
    QTest::newRow("school") << 2 << false;
  }
  void columnsOfDepartmentsOnly() {
    QFETCH(int, kind);
    QFETCH(bool, shown);
    ColumnGrid g;
    SetColumnsVisibleByOrgKind(&g.grid, {"SCHOOL_NAME", "pupil_id"}, kind);
    QCOMPARE(g.grid.ColumnVisible(1), shown);
    QCOMPARE(g.grid.ColumnVisible(2), shown);
    QVERIFY(g.grid.ColumnVisible(0));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed,
                             SetColumnsVisibleByOrgKind(&g.grid, {"DISTRICT_ID"}, kind));
  }

  void aListOutsideASchoolShowsTheNextTreeReadOnly_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("treeId");
    QTest::addColumn<QString>("firstLevel");
    QTest::addColumn<bool>("viewOnly");
    QTest::newRow("school") << "2" << 9100 << "Навчальні роки" << false;
    QTest::newRow("district department") << "1" << 9101 << "Класи" << true;
    QTest::newRow("not set up") << "-1" << 9101 << "Класи" << true;
  }
  void aListOutsideASchoolShowsTheNextTreeReadOnly() {
    QFETCH(QString, kind);
    QFETCH(int, treeId);
    QFETCH(QString, firstLevel);
    QFETCH(bool, viewOnly);
    FakeMainForm mainForm(preference_.get());
    preference_->SetStrParamByName("ORGANIZATION_KIND", kind);
    std::unique_ptr<TfrmPupilTreeTavn> form(forms::CreateForm<TfrmPupilTreeTavn>());
    QCOMPARE(form->ftFilterTree()->TreeID(), treeId);
    QCOMPARE(form->ftFilterTree()->topLevelItem(0)->text(0), firstLevel);
    QCOMPARE(form->ViewOnly(), viewOnly);
    QCOMPARE(form->odsList()->ReadOnly, viewOnly);
    QCOMPARE(form->windowTitle(), viewOnly ? QString("Перегляд. Учні") : QString("Учні"));
    QCOMPARE(form->ButtonsKind(), 11);
  }
};

TAVN_TEST_MAIN(TestTavnUtils)
#include "tst_tavnutils.moc"
