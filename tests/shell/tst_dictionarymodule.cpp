// The product's dictionary module against the real schema: every dataset opens and every
// editor writes through its package routines; the rules of new rows, the cabinet question, the
// relatives' position guard, the divide types the editor hides, the pedagogical councils'
// derived list; and the server's refusal of writes without the right.
#include <QtTest>

#include "DialogResponder.h"
#include "FakeMainForm.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDictDataSet.h"
#include "cPreferenceTavn.h"
#include "cVarsShared.h"
#include "dataDictionaryTavn.h"
#include "dmMain.h"
#include "libDOA.h"
#include "uOracleDOA.h"

using namespace tavn::test;
using namespace shell;
using ora::TOracleDataSet;

namespace {

const QString kPassword = "Довідник 3";
const QString kSchoolName = "Ліцей № 7 «Перевірка»";

// The main window of these tests: preferences of the school and a dictionary collection.
class DictionaryMainForm : public FakeMainForm {
 public:
  using FakeMainForm::FakeMainForm;
  dict::TDictVarCollection* GetDictVarCollection() override { return collection.get(); }
  std::unique_ptr<dict::TDictVarCollection> collection;
};

// One school with a building of two floors, five cabinets, a relatives' position, a
// pedagogical council and a street; and a second school whose rows this one may not touch.
const char kFixture[] = R"(
delete from tavn.cabinet where cabinet_id <> '0';
delete from tavn.dict_building_floor where building_floor_id <> '0';
delete from tavn.dict_building where building_id <> '0';
delete from tavn.dict_floor where floor_id <> '0';
delete from tavn.dict_position_job where position_job_id <> '0';
delete from tavn.dict_educ_commission;
delete from tavn.dict_street where street_id <> '0';
delete from tavn.dict_divide_type where school_id is not null;
insert into tavn.dict_school (school_id, school_name, school_short_name) values
  (7, 'Ліцей № 7', null), (8, 'Гімназія № 8', 'Гімназія 8') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = 'Ліцей № 7 «Перевірка»' where setting_id = 'SCHOOL_NAME';
insert into tavn.dict_building (building_id, building_name, school_id) values
  ('TBUILD000001', 'Головний корпус', 7), ('TBUILD000008', 'Корпус гімназії', 8);
insert into tavn.dict_floor (floor_id, floor_name, floor_number, school_id) values
  ('TFLOOR000001', 'Перший', 1, 7), ('TFLOOR000002', 'Другий', 2, 7),
  ('TFLOOR000003', 'Третій', 3, 7);
insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id, school_id) values
  ('TBFLOOR00001', 'TBUILD000001', 'TFLOOR000001', 7),
  ('TBFLOOR00002', 'TBUILD000001', 'TFLOOR000002', 7);
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id,
                          pupil_count, school_id) values
  ('TCAB00000001', '101', 1, 'TBFLOOR00001', 30, 7), ('TCAB00000002', '102', 2, 'TBFLOOR00001', 30, 7),
  ('TCAB00000003', '201', 3, 'TBFLOOR00002', 25, 7), ('TCAB00000004', '202', 4, 'TBFLOOR00002', 25, 7),
  ('TCAB00000005', 'Спортзала', 5, null, 60, 7);
insert into tavn.dict_position_job (position_job_id, position_name, school_id) values
  ('TPJOB0000001', 'Лікар', 7), ('TPJOB0000002', 'Інженер', 7);
insert into tavn.dict_educ_commission (educ_commission_id, educ_commission_name,
                                       educ_commission_date, school_id) values
  ('TEDCOM000001', 'Про підсумки року', date '2025-05-29', 7);
insert into tavn.dict_street (street_id, street_name, school_id) values ('TSTREET00001', 'вул. Лісова', 7);
insert into tavn.dict_divide_type (divide_type_id, divide_name, school_id) values
  ('TDIVIDE00001', 'Поділ за рівнем знань', 7);
)";

struct Accounts {
  QString admin;
  QString teacher;
};

TOracleDataSet* opened(TdmDictionaryTavn& module, const QString& name) {
  TOracleDataSet* ds = module.DataSetByName(name);
  if (ds && !ds->Active()) ds->Open();
  return ds;
}

bool locate(TOracleDataSet* ds, const QString& field, const QVariant& value) {
  return ds->Locate(field, {value});
}

} // namespace

class TestDictionaryModule : public QObject {
  Q_OBJECT

  Accounts accounts_;
  QTemporaryDir folder_;
  std::unique_ptr<TPreferenceTavn> preference_;
  std::unique_ptr<DictionaryMainForm> main_;

  void logOn(const QString& user) {
    logOnMain(user, kPassword);
    preference_->LoadSettings();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    TestDatabase& db = TestDatabase::instance();
    accounts_ = {db.createUser("dictadmin", kPassword, {"tavn_user"}),
                 db.createUser("dictteacher", kPassword, {"tavn_user"})};
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('DMADMIN00001', '%1', 1), ('DMTEACHER001', '%2', 1);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('DMADMIN00001', 1, 1)")
              .arg(accounts_.admin, accounts_.teacher));
    new TdmMain(qApp);
    preference_ = prefs::TPreference::Create<TPreferenceTavn>(dmMain->ossnMain, "TAVN", "TAVN");
    preference_->SetIniFileName(folder_.filePath("TAVN.ini"));
    main_ = std::make_unique<DictionaryMainForm>(preference_.get());
  }

  void init() {
    setUp(kFixture);
    logOn(accounts_.admin);
  }

  void cleanup() {
    if (dmMain->ossnMain->InTransaction()) dmMain->ossnMain->Rollback();
  }

  // Every dictionary the main window registers reads its rows from the schema, and so does
  // every other dataset of the module.
  void everyDatasetOpensOnTheSchema() {
    TdmDictionaryTavn module;
    dict::TDictionaryList list;
    RegisterDictionariesTavn(list, &module);
    QCOMPARE(list.Count(), 126);
    for (const TDictDataSetEntry& entry : DictionaryDataSetEntries()) {
      TOracleDataSet* ds = module.DataSetByName(entry.name);
      QVERIFY2(ds, qPrintable(entry.name));
      try {
        ds->Open();
      } catch (const std::exception& e) {
        QFAIL(qPrintable(entry.name + ": " + QString::fromUtf8(e.what())));
      }
    }
    for (const char* name : {"CABINET_EDITOR", "DIVISION_SHORT", "WEEK_EDITOR", "TEST_RATE"})
      QVERIFY2(list.Find(name) && list.Find(name)->DataSet, name);
    QVERIFY(list.Find("DIVISION_SHORT")->AddEmptyItem);
  }

  // Every editor that changes rows writes them through its routines: the used flag of the
  // first row of each, and a new row of each of the school's dictionaries, written and taken
  // away again in one transaction that is then rolled back.
  void everyEditorWritesThroughItsRoutines() {
    TdmDictionaryTavn module;
    int updated = 0;
    int inserted = 0;
    for (const TDictDataSetEntry& entry : DictionaryDataSetEntries()) {
      if (entry.kind != TDictDataSetEntry::Editor) continue;
      auto* ds = qobject_cast<ora::TOracleDataSetEx*>(opened(module, entry.name));
      QVERIFY2(ds, qPrintable(entry.name));
      const QString what = entry.name + ": ";
      try {
        if ((entry.operations & ora::TOracleDataSetEx::OpUpdate) && ds->FindField("IS_USED") &&
            !ds->IsEmpty()) {
          ds->First();
          ora::TField* used = ds->FieldByName("IS_USED");
          used->ReadOnly = false;
          used->SetValue(used->AsInteger() == 1 ? 0 : 1);
          ds->Post();
          ApplyDataSetUpdates({ds}, false);
          ++updated;
        }
        if (entry.operations & ora::TOracleDataSetEx::OpInsert) {
          ds->Append();
          for (const TDictDataSetEntry::Field& field : entry.fields)
            if (field.required && ds->FieldByName(field.name)->IsNull())
              ds->FieldByName(field.name)
                  ->SetValue(field.name.endsWith("_ID") ? QVariant(77) : QVariant("Новий запис"));
          if (entry.name == "odsBuildingFloorEditor") {
            ds->FieldByName("BUILDING_ID")->SetValue("TBUILD000001");
            ds->FieldByName("FLOOR_ID")->SetValue("TFLOOR000003");
            ds->FieldByName("BUILDING_FLOOR_ID")->SetValue("TBFLOOR00077");
          }
          ds->Post();
          ApplyDataSetUpdates({ds}, false);
          ds->Delete();
          ApplyDataSetUpdates({ds}, false);
          ++inserted;
        }
      } catch (const std::exception& e) {
        dmMain->ossnMain->Rollback();
        QFAIL(qPrintable(what + QString::fromUtf8(e.what())));
      }
      dmMain->ossnMain->Rollback();
    }
    QVERIFY(updated >= 30);
    QCOMPARE(inserted, 15);
  }

  // A new cabinet among five: number 6, in use, paid, of the installation's school.
  void newCabinetGetsNumberUseAndSchool() {
    TdmDictionaryTavn module;
    TOracleDataSet* cabinets = opened(module, "odsCabinetEditor");
    QCOMPARE(cabinets->RecordCount(), 5);
    cabinets->Append();
    QCOMPARE(cabinets->FieldByName("CABINET_NUM")->AsInteger(), 6);
    QCOMPARE(cabinets->FieldByName("IS_USED")->AsInteger(), 1);
    QCOMPARE(cabinets->FieldByName("IS_PAID")->AsInteger(), 1);
    QCOMPARE(cabinets->FieldByName("SCHOOL_SHORT_NAME")->AsString(), kSchoolName);
    QVERIFY(cabinets->FieldByName("CABINET_ID")->AsString().contains(
        QRegularExpression("^[0-9A-Z]{12}$")));
    cabinets->FieldByName("CABINET_NAME")->SetValue("301");
    cabinets->Post();
    ApplyDataSetUpdates({cabinets}, true);
    // The server put it at the end of the school's order.
    QCOMPARE(TestDatabase::instance().value(
                 "select cabinet_order from tavn.cabinet where cabinet_name = '301'"),
             QString("6"));
    QCOMPARE(cabinets->FieldByName("CABINET_ORDER")->AsInteger(), 6);
  }

  void newRowRules_data() {
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("school");
    QTest::newRow("relatives' position") << "odsPositionJobEditor" << "POSITION_JOB_ID" << true
                                         << true;
    QTest::newRow("street") << "odsStreetEditor" << "STREET_ID" << false << true;
    QTest::newRow("building floor") << "odsBuildingFloorEditor" << "BUILDING_FLOOR_ID" << false
                                    << true;
    QTest::newRow("divide type") << "odsDivideTypeEditor" << "DIVIDE_TYPE_ID" << false << false;
    QTest::newRow("council") << "odsEducCommissionEditor" << "EDUC_COMMISSION_ID" << true << true;
  }
  void newRowRules() {
    QFETCH(QString, dataSet);
    QFETCH(QString, key);
    QFETCH(bool, inUse);
    QFETCH(bool, school);
    TdmDictionaryTavn module;
    TOracleDataSet* ds = opened(module, dataSet);
    ds->Append();
    QCOMPARE(ds->FieldByName(key)->AsString().size(), 12);
    if (ora::TField* used = ds->FindField("IS_USED")) QCOMPARE(used->IsNull(), !inUse);
    if (ora::TField* name = ds->FindField("SCHOOL_SHORT_NAME"))
      QCOMPARE(name->AsString(), school ? kSchoolName : QString());
    else
      QVERIFY(!school);
    ds->Cancel();
  }

  // The cabinet question: "Ні" restores and asks again next time; one "Так" silences it for
  // the module's life, pupil counts included; a new cabinet is never asked about.
  void renamingACabinetAsksOnce() {
    TdmDictionaryTavn module;
    TOracleDataSet* cabinets = opened(module, "odsCabinetEditor");
    QVERIFY(locate(cabinets, "CABINET_ID", "TCAB00000001"));
    ScopedDialogResponder dialogs;
    dialogs.click("Ні").click("Так");
    cabinets->FieldByName("CABINET_NAME")->SetValue("101-А");
    QCOMPARE(cabinets->FieldByName("CABINET_NAME")->AsString(), QString("101"));
    QVERIFY(dialogs.last().text.startsWith("Увага! Нова назва кабінету буде використовуватись"));
    cabinets->FieldByName("CABINET_NAME")->SetValue("101-Б");
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(cabinets->FieldByName("CABINET_NAME")->AsString(), QString("101-Б"));
    QVERIFY(module.CabinetChangeConfirmed());
    cabinets->FieldByName("PUPIL_COUNT")->SetValue(28);
    cabinets->Post();
    cabinets->Append();
    cabinets->FieldByName("PUPIL_COUNT")->SetValue(12);
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void changingThePupilCountAsksOnItsOwn() {
    TdmDictionaryTavn module;
    TOracleDataSet* cabinets = opened(module, "odsCabinetEditor");
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    cabinets->Append();
    cabinets->FieldByName("PUPIL_COUNT")->SetValue(12);  // a new cabinet: nothing asked
    cabinets->Cancel();
    QVERIFY(locate(cabinets, "CABINET_ID", "TCAB00000003"));
    cabinets->FieldByName("PUPIL_COUNT")->SetValue(40);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Увага! Параметр кількості учнів кабінету"));
    QCOMPARE(cabinets->FieldByName("PUPIL_COUNT")->AsInteger(), 25);
    QVERIFY(!module.CabinetChangeConfirmed());
  }

  // A relatives' position still named by a pupil's relative: the server's answer, the row
  // stays. One nobody names is deleted.
  void relativesPositionInUseIsKept() {
    setUp("delete from tavn.pupil_parent where pupil_parent_id = 'TPARENT00001'; "
          "insert into tavn.pupil (pupil_id, last_name, first_name) "
          "values ('TPUPIL000001', 'Тестовий', 'Учень') on conflict do nothing; "
          "insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, "
          "parent_order, last_name, first_name, position_job_id) values ('TPARENT00001', "
          "'TPUPIL000001', (select min(parent_type_id) from tavn.dict_parent_type), 1, "
          "'Тестовий', 'Батько', 'TPJOB0000001')");
    TdmDictionaryTavn module;
    TOracleDataSet* positions = opened(module, "odsPositionJobEditor");
    const int before = positions->RecordCount();
    QVERIFY(locate(positions, "POSITION_JOB_ID", "TPJOB0000001"));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, positions->Delete());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Посаду вказано в анкетах родичів учнів. Видалення неможливе."));
    QCOMPARE(positions->RecordCount(), before);
    QVERIFY(locate(positions, "POSITION_JOB_ID", "TPJOB0000002"));
    positions->Delete();
    QCOMPARE(positions->RecordCount(), before - 1);
    setUp("delete from tavn.pupil_parent where pupil_parent_id = 'TPARENT00001'; "
          "delete from tavn.pupil where pupil_id = 'TPUPIL000001'");
  }

  void divideTypeEditorHidesTheBuiltInTypes() {
    TdmDictionaryTavn module;
    TOracleDataSet* types = opened(module, "odsDivideTypeEditor");
    QStringList keys;
    for (types->First(); !types->Eof(); types->Next())
      keys << types->FieldByName("DIVIDE_TYPE_ID")->AsString();
    QCOMPARE(keys, QStringList{"TDIVIDE00001"});
    QCOMPARE(opened(module, "odsDivideTypeLanguages")->RecordCount(), 3);
  }

  // Writing a council rebuilds the list of councils with their dates at its next use.
  void councilChangeRebuildsTheDatedList() {
    TdmDictionaryTavn module;
    main_->collection = std::make_unique<dict::TDictVarCollection>();
    RegisterDictionariesTavn(main_->collection->DictionaryList(), &module);
    const TStrings& dated = main_->collection->GetDictionary("EDUC_COMMISSION_YEAR");
    QCOMPARE(dated.Texts(), QStringList{"29.05.2025 Про підсумки року"});
    TOracleDataSet* councils = opened(module, "odsEducCommissionEditor");
    councils->FieldByName("EDUC_COMMISSION_NAME")->SetValue("Про підсумки навчального року");
    councils->Post();
    ApplyDataSetUpdates({councils}, true);
    QVERIFY(main_->collection->DictionaryList().Find("EDUC_COMMISSION_YEAR")->Changed);
    QCOMPARE(main_->collection->GetDictionary("EDUC_COMMISSION_YEAR").Texts(),
             QStringList{"29.05.2025 Про підсумки навчального року"});
    main_->collection.reset();
  }

  // The server decides who writes: not a teacher, not an installation that serves no school,
  // and no row of another school.
  void serverRefusesWritesWithoutTheRight_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("organizationKind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    const QString insert =
        "begin pck_admin_dict.dict_building_insert(o_doa__rowid => :r, i_building_id => "
        "'TBUILD000099', i_building_name => 'Новий корпус', i_is_used => 1, o_row_version => "
        ":v); end;";
    QTest::newRow("teacher") << false << "2" << insert << 20111;
    QTest::newRow("district department") << true << "1" << insert << 20120;
    QTest::newRow("another school's row")
        << true << "2"
        << "begin pck_admin_dict.dict_building_delete(i_building_id => 'TBUILD000008', "
           "i_row_version => '%VERSION%'); end;"
        << 20127;
    QTest::newRow("central dictionary")
        << false << "2" << "begin pck_admin_dict.dict_country_update(i_country_id => 380, "
                           "i_is_used => 0, i_row_version => '%VERSION%', o_row_version => :v); "
                           "end;"
        << 20111;
    QTest::newRow("key of no record")
        << true << "2"
        << "begin pck_admin_dict.dict_building_insert(o_doa__rowid => :r, i_building_id => "
           "'x'' or 1=1', i_building_name => 'Корпус', i_is_used => 1, o_row_version => :v); "
           "end;"
        << 20124;
  }
  void serverRefusesWritesWithoutTheRight() {
    QFETCH(bool, admin);
    QFETCH(QString, organizationKind);
    QFETCH(QString, sql);
    QFETCH(int, code);
    setUp("update tavn.setting set setting_value = '" + organizationKind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    // The row's own version: the refusal is for the right, not for a stale row.
    sql.replace("%VERSION%",
                TestDatabase::instance().value(
                    sql.contains("dict_country")
                        ? "select xmin::text from tavn.dict_country where country_id = 380"
                        : "select xmin::text from tavn.dict_building "
                          "where building_id = 'TBUILD000008'"));
    logOn(admin ? accounts_.admin : accounts_.teacher);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{sql};
    if (sql.contains(":r")) query.DeclareVariable("r", ora::VarType::String);
    if (sql.contains(":v")) query.DeclareVariable("v", ora::VarType::String);
    QCOMPARE(oraCode([&] { query.Execute(); }), code);
    dmMain->ossnMain->Rollback();
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.dict_building where building_id = 'TBUILD000008'"),
             QString("1"));
    QCOMPARE(TestDatabase::instance().value("select is_used from tavn.dict_country "
                                            "where country_id = 380"),
             QString("1"));
  }
};

TAVN_TEST_MAIN(TestDictionaryModule)
#include "tst_dictionarymodule.moc"
