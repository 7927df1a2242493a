// The query, dataset and form-data helpers over the real server, as a program user: saving
// several datasets in one go, binding variables from pairs and object properties, the
// grid's sort markers as order_by, key lists, and the small jobs on grids, lists and forms.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include "DataSetModel.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "libDOA.h"
#include "uDB.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uString.h"
#include "uTypesShared.h"

using namespace ora;
using tavn::test::errorCode;
using tavn::test::logOn;
using tavn::test::ScopedDialogResponder;
using tavn::test::TestDatabase;

namespace {

const char* kSchema = R"(
create table tavn.t_dh_pupil (pupil_key varchar(12) primary key, surname varchar(60) not null,
  "Клас" integer, sex_id integer, nation_id integer, birth_date date,
  rowid bigint generated always as identity unique);
create table tavn.t_dh_sex (sex_id integer primary key, sex_name varchar(20));
insert into tavn.t_dh_sex values (1, 'чоловіча'), (2, 'жіноча');
create table tavn.t_dh_calls (n serial, what text);
create schema pck_dh_test;
create procedure pck_dh_test.pupil_update(i_pupil_key text, i_surname text) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  update t_dh_pupil set surname = i_surname where pupil_key = i_pupil_key;
  insert into t_dh_calls (what) values ('update ' || i_pupil_key);
end $$;
create procedure pck_dh_test.check_delete(i_sex_id integer, i_is_detail integer)
  security definer set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  insert into t_dh_calls (what) values ('check ' || i_sex_id || ' ' || i_is_detail);
end $$;
grant usage on schema pck_dh_test to tavn_user;
grant execute on all routines in schema pck_dh_test to tavn_user;
grant select on all tables in schema tavn to tavn_user;
)";

const char* kSeed = R"(
truncate tavn.t_dh_pupil, tavn.t_dh_calls;
insert into tavn.t_dh_pupil (pupil_key, surname, "Клас", sex_id, nation_id, birth_date) values
  ('KEY000000001', 'Бондар', 5, 1, 2, '2013-02-01'),
  ('KEY000000002', 'Коваль', 6, 2, 1, '2012-05-17'),
  ('KEY000000003', 'Мельник', 5, null, null, null),
  ('KEY000000004', 'Андрієнко', 7, 2, 2, '2011-09-30');
)";

const QString kPupils = QStringLiteral(
    "select p.pupil_key, p.surname, p.\"Клас\", p.sex_id, p.nation_id, p.birth_date, p.rowid"
    "  from t_dh_pupil p :order_by");

std::unique_ptr<TOracleDataSetEx> pupils(TOracleSession* s) {
  auto ds = std::make_unique<TOracleDataSetEx>();
  ds->setObjectName("odsPupil");
  ds->Session = s;
  ds->CachedUpdates = true;
  ds->SQL = {kPupils};
  ds->DeclareVariable("order_by", VarType::Substitution);
  ds->SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by pupil_key"}));
  ds->SQLUpdate =
      "begin pck_dh_test.pupil_update(i_pupil_key => :OLD_PUPIL_KEY, "
      "i_surname => :SURNAME); end;";
  return ds;
}

QStringList surnames(TOracleDataSet& ds) {
  QStringList names;
  const int field = ds.FieldByName("SURNAME")->Index();
  for (int i = 0; i < ds.RecordCountRead(); ++i) names << ds.RecordValue(i, field).toString();
  return names;
}

QStringList calls() {
  return TestDatabase::instance().rows("select what from tavn.t_dh_calls order by n");
}

// The source of variables a window publishes as properties.
class Window : public QObject {
  Q_OBJECT
  Q_PROPERTY(int SEX_ID READ sexId)
  Q_PROPERTY(QString FILTER_STR READ filter)
  Q_PROPERTY(QString BROKEN READ broken)
 public:
  int sexId() const { return 2; }
  QString filter() const { throw util::TSubstituteException(SqlFragment{" and sex_id = 2"}); }
  QString broken() const { throw std::runtime_error("not now"); }
};

} // namespace

class TestDataHelpers : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QCOMPARE(TestDatabase::instance().exec(kSchema), QString());
  }

  void init() { QCOMPARE(TestDatabase::instance().exec(kSeed), QString()); }

  // ---- saving --------------------------------------------------------------------------------

  void applyOfNothingTouchesNothing() { QVERIFY(!ApplyDataSetUpdates({}, true, true)); }

  void applySavesAndClearsTheModifiedFlags() {
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    ds->FieldByName("SURNAME")->SetValue("Бондаренко");
    ds->Post();
    QVERIFY(ds->IsModified());
    QVERIFY(ApplyDataSetUpdates({ds.get()}, true, true));
    QVERIFY(!ds->IsModified());
    QVERIFY(!s->InTransaction());
    QCOMPARE(calls(), QStringList{"update KEY000000001"});
  }

  // Whatever stops a save half-way, nothing of it stays for a later commit to keep.
  void anyFailureRollsTheWholeSaveBack_data() {
    QTest::addColumn<int>("failure"); // 0 server error, 1 program error, 2 silent abort
    QTest::newRow("server error") << 0;
    QTest::newRow("program error") << 1;
    QTest::newRow("silent abort") << 2;
  }

  void anyFailureRollsTheWholeSaveBack() {
    QFETCH(int, failure);
    auto s = logOn();
    auto first = pupils(s.get());
    auto second = pupils(s.get());
    first->Open();
    second->Open();
    first->FieldByName("SURNAME")->SetValue("Перший");
    first->Post();
    second->Last();
    second->FieldByName("SURNAME")->SetValue("Другий");
    second->Post();
    second->OnApplyRecord = [failure](TOracleDataSet*, QChar, bool&, QString&) {
      if (failure == 0) throw EOracleError(20001, "ORA-20001: відмова сервера");
      if (failure == 1) throw Exception("Значення поза межами");
      throw EAbort();
    };
    // An earlier apply of the same transaction goes as well.
    s->ApplyUpdates({first.get()}, false);
    bool raised = false;
    try {
      ApplyDataSetUpdates({first.get(), second.get()}, true, true);
    } catch (const Exception&) {
      raised = true;
    }
    QVERIFY(raised);
    QVERIFY(!s->InTransaction());
    QVERIFY(calls().isEmpty());
    QVERIFY(first->UpdatesPending() && second->UpdatesPending());
    QVERIFY(first->IsModified() && second->IsModified());
    // Saved again once the cause is gone, each change is written once.
    second->OnApplyRecord = nullptr;
    QVERIFY(ApplyDataSetUpdates({first.get(), second.get()}, true, true));
    QCOMPARE(calls(), (QStringList{"update KEY000000001", "update KEY000000004"}));
  }

  void applyWithMessageShowsWhatWentWrong_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    QTest::newRow("server's refusal") << "ORA-20005: заборонено"
                                      << "Запис не збережено"
                                      << "заборонено"
                                      << "ORA-20005: заборонено";
    QTest::newRow("translated text") << "Оцінка має бути від 1 до 12" << QString()
                                     << "Оцінка має бути від 1 до 12." << QString();
    // The layer's own English text never reaches the user: the program's sentence does.
    QTest::newRow("row changed by another user")
        << "ERecordChanged" << QString()
        << "За час вашої роботи дані були модифіковані\n    іншим користувачем." << QString();
  }

  void applyWithMessageShowsWhatWentWrong() {
    QFETCH(QString, error);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, details);
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    ds->FieldByName("SURNAME")->SetValue("Х");
    ds->Post();
    ds->OnApplyRecord = [error](TOracleDataSet*, QChar, bool&, QString&) {
      if (error == "ERecordChanged") throw ERecordChanged();
      throw TOracleErrorEx(error, 20005);
    };
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!ApplyUpdatesWithMessage({ds.get()}, true, true));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, text);
    QCOMPARE(dialogs.last().details, details);
    if (!caption.isEmpty()) QCOMPARE(dialogs.last().caption, caption);
    QVERIFY(!s->InTransaction());
    QVERIFY(ds->UpdatesPending());
    // A silent abort passes on unshown.
    ds->OnApplyRecord = [](TOracleDataSet*, QChar, bool&, QString&) { throw EAbort(); };
    QVERIFY_THROWS_EXCEPTION(EAbort, ApplyUpdatesWithMessage({ds.get()}, true, true));
    QCOMPARE(dialogs.count(), 1);
  }

  void cancelDropsTheChangesAndTheFlag() {
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    ds->Delete();
    CancelDataSetUpdates({ds.get()}, true);
    QVERIFY(!ds->IsModified());
    QCOMPARE(ds->RecordCount(), 4);
  }

  void detailCheckRunsWithTheDataSetVariables() {
    auto s = logOn();
    TOracleDataSetEx ds;
    ds.Session = s.get();
    ds.SQLCheck =
        "begin pck_dh_test.check_delete(i_sex_id => :SEX_ID, "
        "i_is_detail => :IS_DETAIL); end;";
    ds.DeclareVariable("SEX_ID", VarType::Integer);
    ds.SetVariable("SEX_ID", 2);
    QCOMPARE(ExecDetailSQL(&ds, true), 0);
    QCOMPARE(ExecDetailSQL(&ds, false), 0);
    s->Commit();
    QCOMPARE(calls(), (QStringList{"check 2 1", "check 2 0"}));
  }

  // ---- variables -----------------------------------------------------------------------------

  void dataSetsTakeVariablesFromPairs() {
    auto s = logOn();
    std::unique_ptr<TOracleDataSet> ds(CreateOraDataSet(
        s.get(), "select surname from t_dh_pupil where sex_id = :sex_id :filter order by 1",
        {{"SEX_ID", 2}, {"filter", QVariant::fromValue(SqlFragment{" and nation_id = 2"})}},
        nullptr));
    QVERIFY(!ds->Active());
    QVERIFY(ds->ReadOnly);
    QCOMPARE(ds->VariableType("filter"), VarType::Substitution);
    ds->Open();
    QCOMPARE(surnames(*ds), QStringList{"Андрієнко"});
    // The same text as a plain string is a value, never SQL.
    ds->Close();
    ds->DeclareVariable("filter", VarType::String);
    ds->SetVariable("filter", " and nation_id = 2");
    QVERIFY(errorCode([&] { ds->Open(); }) != 0);
  }

  void unchangedVariablesKeepTheDataSetOpen() {
    auto s = logOn();
    std::unique_ptr<TOracleDataSet> ds(
        CreateOraDataSet(s.get(), "select surname from t_dh_pupil where sex_id = :sex_id",
                         {{"sex_id", 1}}, nullptr));
    ds->Open();
    SetDataSetVariables(ds.get(), {{"SEX_ID", 1}});
    QVERIFY(ds->Active());
    SetDataSetVariables(ds.get(), {{"SEX_ID", 2}});
    QVERIFY(!ds->Active());
    ds->Open();
    QCOMPARE(surnames(*ds).size(), 2);
  }

  void variablesComeFromTheWindowsProperties() {
    auto s = logOn();
    Window window;
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.SQL = {"select surname from t_dh_pupil where sex_id = :sex_id :filter_str and",
              " coalesce(nation_id, 0) <> coalesce(:broken::int, -1) order by 1"};
    Pairs applied;
    BindDataSetVariables(&ds, {}, true, &window, applied);
    QCOMPARE(applied.size(), 3);
    QCOMPARE(ds.VariableType("FILTER_STR"), VarType::Substitution);
    QCOMPARE(ds.VariableType("BROKEN"), VarType::String);
    SetDataSetVariables(&ds, applied);
    ds.Open();
    QCOMPARE(surnames(ds), (QStringList{"Андрієнко", "Коваль"}));

    // A query reports the property it cannot read.
    TOracleQuery query(s.get());
    query.SQL = {
        "select count(*) from t_dh_pupil where sex_id = :sex_id :filter_str"
        " and :broken::int is null and nation_id = :nation"};
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    SetQueryVariables(&query, {{"NATION", 2}}, &window);
    QCOMPARE(dialogs.texts(), QStringList{"Параметр \"з програми\" broken не визначено."});
    QCOMPARE(query.VariableIndex("broken"), -1);
    query.DeclareVariable("broken", VarType::Integer);
    query.Execute();
    QCOMPARE(query.Field(0).toInt(), 1);
  }

  // ---- sort orders ---------------------------------------------------------------------------

  void gridSortMarkersBecomeTheOrder_data() {
    QTest::addColumn<QStringList>("marked"); // field name, then "+" ascending or "-"
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("none") << QStringList{} << QString()
                          << QStringList{"Бондар", "Коваль", "Мельник", "Андрієнко"};
    QTest::newRow("two, second descending")
        << QStringList{"SEX_ID", "+", "SURNAME", "-"}
        << " ORDER BY SEX_ID NULLS FIRST, SURNAME DESC NULLS LAST"
        << QStringList{"Мельник", "Бондар", "Коваль", "Андрієнко"};
    QTest::newRow("Cyrillic alias by position")
        << QStringList{"Клас", "-", "SURNAME", "+"}
        << " ORDER BY 3 DESC NULLS LAST, SURNAME NULLS FIRST"
        << QStringList{"Андрієнко", "Коваль", "Бондар", "Мельник"};
    QTest::newRow("lookup with two key fields")
        << QStringList{"PAIR", "+"} << " ORDER BY SEX_ID NULLS FIRST, NATION_ID NULLS FIRST"
        << QStringList{"Мельник", "Бондар", "Коваль", "Андрієнко"};
    QTest::newRow("_LOOKUP by its result field")
        << QStringList{"SEX_LOOKUP", "-"} << " ORDER BY SURNAME DESC NULLS LAST"
        << QStringList{"Мельник", "Коваль", "Бондар", "Андрієнко"};
  }

  void gridSortMarkersBecomeTheOrder() {
    QFETCH(QStringList, marked);
    QFETCH(QString, clause);
    QFETCH(QStringList, order);
    auto s = logOn();
    TOracleDataSet sexes;
    sexes.Session = s.get();
    sexes.SQL = {
        "select sex_id, nation_id, sex_name from t_dh_sex, (values (1), (2)) n(nation_id)"};
    sexes.Open();
    auto ds = pupils(s.get());
    TField* pair = ds->AddField("PAIR", FieldType::String, FieldKind::Lookup);
    pair->LookupDataSet = &sexes;
    pair->KeyFields = "SEX_ID;NATION_ID";
    pair->LookupKeyFields = "SEX_ID;NATION_ID";
    pair->LookupResultField = "SEX_NAME";
    TField* sex = ds->AddField("SEX_LOOKUP", FieldType::String, FieldKind::Lookup);
    sex->LookupDataSet = &sexes;
    sex->KeyFields = "SEX_ID";
    sex->LookupKeyFields = "SEX_ID";
    sex->LookupResultField = "SURNAME"; // a column of the list's own select as well
    TDataSetModel model(ds.get());
    QTableView grid;
    grid.setModel(&model);
    ds->Open();
    for (int i = 0; i + 1 < marked.size(); i += 2)
      model.SetSortMarker(model.FindColumn(marked[i]),
                          marked[i + 1] == "+" ? SortMarker::Down : SortMarker::Up);
    QCOMPARE(GridSortClause(model), clause);
    ApplyGridSortOrder(&grid);
    QVERIFY(ds->Active());
    QCOMPARE(surnames(*ds), order);
    const QVariant orderBy = ds->GetVariable("order_by");
    QCOMPARE(orderBy.isNull() ? QString() : orderBy.value<SqlFragment>().text, clause);
    // The markers stay as the user left them.
    QCOMPARE(model.SortMarkedColumns().size(), marked.size() / 2);
  }

  // "order by" in any case is a clause like any other; a text that is none leaves the
  // dataset as it was, open in its old order.
  void dataSetOrderBy_data() {
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("first");
    QTest::newRow("lower case") << "order by surname" << false << "Андрієнко";
    QTest::newRow("upper case") << "ORDER BY surname desc" << false << "Мельник";
    QTest::newRow("mixed case") << "Order By \"Клас\" desc, surname" << false << "Андрієнко";
    QTest::newRow("terms alone") << "surname" << false << "Андрієнко";
    QTest::newRow("no such column") << "ORDER BY no_such_column" << true << "Бондар";
    QTest::newRow("not a clause") << "surname; delete from t_dh_pupil" << true << "Бондар";
  }
  void dataSetOrderBy() {
    QFETCH(QString, orderBy);
    QFETCH(bool, refused);
    QFETCH(QString, first);
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    bool raised = false;
    try {
      SetDataSetOrderBy(ds.get(), orderBy);
    } catch (const std::exception&) {
      raised = true;
    }
    QCOMPARE(raised, refused);
    QVERIFY(ds->Active());
    QCOMPARE(surnames(*ds).value(0), first);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.t_dh_pupil"),
             QString("4"));
  }

  void sortTermsComeOnlyFromTheGridsFields() {
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    ds->Open();
    // A column whose field is not in the select cannot smuggle a name into the clause.
    GridColumn column;
    column.fieldName = "SURNAME; drop table x";
    QList<GridColumn> columns = model.Columns();
    columns << column;
    model.SetColumns(columns);
    model.SetSortMarker(int(columns.size()) - 1, SortMarker::Down);
    QCOMPARE(GridSortClause(model), QString());
  }

  void sortWithUnsavedChangesAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("cancel") << int(klarn::mrCancel)
                            << QStringList{"Змінений", "Коваль", "Мельник", "Андрієнко"}
                            << QStringList{};
    QTest::newRow("save") << int(klarn::mrYes)
                          << QStringList{"Андрієнко", "Змінений", "Коваль", "Мельник"}
                          << QStringList{"update KEY000000001"};
    QTest::newRow("discard") << int(klarn::mrNo)
                             << QStringList{"Андрієнко", "Бондар", "Коваль", "Мельник"}
                             << QStringList{};
  }

  void sortWithUnsavedChangesAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QStringList, order);
    QFETCH(QStringList, written);
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    QTableView grid;
    grid.setModel(&model);
    ds->Open();
    ds->FieldByName("SURNAME")->SetValue("Змінений");
    ds->Post();
    const int surname = model.FindColumn("SURNAME");
    model.SetSortMarker(surname, SortMarker::Down);
    ScopedDialogResponder dialogs;
    dialogs.answer(answer);
    ApplyGridSortWithConfirm(&grid);
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни? (Відміна - відмінити сортування)."});
    QCOMPARE(surnames(*ds), order);
    QCOMPARE(calls(), written);
    QCOMPARE(model.SortMarkedColumns().isEmpty(), answer == klarn::mrCancel);
    QCOMPARE(ds->IsModified(), answer == klarn::mrCancel);
  }

  void failedSaveBeforeSortingKeepsTheChanges() {
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->SQLUpdate = "begin pck_dh_test.no_such(i_pupil_key => :OLD_PUPIL_KEY); end;";
    TDataSetModel model(ds.get());
    QTableView grid;
    grid.setModel(&model);
    ds->Open();
    ds->FieldByName("SURNAME")->SetValue("Змінений");
    ds->Post();
    model.SetSortMarker(model.FindColumn("SURNAME"), SortMarker::Down);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    ApplyGridSortWithConfirm(&grid);
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(ds->IsModified());
    QVERIFY(ds->UpdatesPending());
    QCOMPARE(surnames(*ds).first(), QString("Змінений"));
  }

  // ---- key lists -----------------------------------------------------------------------------

  void keyListsWithAndWithoutTheEmptyItem_data() {
    QTest::addColumn<bool>("addEmpty");
    QTest::newRow("with the empty item") << true;
    QTest::newRow("without") << false;
  }

  void keyListsWithAndWithoutTheEmptyItem() {
    QFETCH(bool, addEmpty);
    auto s = logOn();
    auto ds = pupils(s.get());
    std::unique_ptr<TStrings> keys;
    keys = std::make_unique<TStrings>();
    keys->Add("старе", "OLDKEY000000");
    CreateKeyStringList(keys, ds.get(), "SURNAME", addEmpty, "PUPIL_KEY");
    QVERIFY(!ds->Active()); // left as it was
    const int first = addEmpty ? 1 : 0;
    QCOMPARE(keys->Count(), 4 + first);
    if (addEmpty) {
      QCOMPARE(keys->Strings(0), QString());
      QCOMPARE(GetKeyByIndex(*keys, 0), QString("-1"));
    }
    QCOMPARE(keys->Strings(first), QString("Бондар"));
    QCOMPARE(GetKeyByIndex(*keys, first + 1), QString("KEY000000002"));
    QCOMPARE(IndexOfKey(*keys, "KEY000000003"), first + 2);
    QCOMPARE(IndexOfKey(*keys, "OLDKEY000000"), -1);
    QCOMPARE(GetKeyByIndex(*keys, -1), QString());
    QStringList names, ids;
    SplitKeyList(names, ids, *keys);
    QCOMPARE(ids.size(), keys->Count());
    QCOMPARE(names.at(first + 3), QString("Андрієнко"));
  }

  void integerIdListsAndDictionaries() {
    auto s = logOn();
    TOracleDataSet sexes;
    sexes.setObjectName("odsSex");
    sexes.Session = s.get();
    sexes.SQL = {"select sex_id, sex_name from t_dh_sex :order_by"};
    sexes.DeclareVariable("order_by", VarType::Substitution);
    sexes.Open();
    TStrings list;
    FillDictionaryStrings(&sexes, list, "SEX_NAME", "SEX_ID");
    QCOMPARE(list.Texts(), (QStringList{"жіноча", "чоловіча"})); // sorted by name
    QVERIFY(!sexes.Active());
    QCOMPARE(IndexOfIntID(list, 1), 1);
    QCOMPARE(GetIntIDByIndex(list, 0), 2);
    QCOMPARE(GetIntIDByIndex(TStrings(), 0), -1);
    FillStringsFromDataSet(list, &sexes, "SEX_NAME", "SEX_ID");
    QCOMPARE(list.Count(), 2);
    try {
      FillDictionaryStrings(&sexes, list, "NO_SUCH", "SEX_ID");
      QFAIL("a missing field went unnoticed");
    } catch (const Exception& e) {
      QVERIFY(e.message().startsWith("Помилка при ініціалізації довідника odsSex\r"));
    }
    QComboBox combo;
    sexes.Open();
    sexes.Next(); // from the current record on: the list is sorted by name now
    FillComboBoxEhFromDataSet(&sexes, "SEX_NAME", "SEX_ID", true, &combo);
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.itemText(0), QString("чоловіча"));
    QCOMPARE(combo.itemData(0).toInt(), 1);
    QVERIFY(!sexes.Active());
  }

  void textValuesAndListRoutines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("blanks and equals") << "a, ID = =  42x, N='Іван'"
                                       << "ID" << 42 << "Іван";
    QTest::newRow("quoted value") << "NAME = 'Петро', X=1"
                                  << "NAME" << -1 << "Петро";
    QTest::newRow("absent name") << "X=1"
                                 << "Y" << -1 << "";
    QTest::newRow("no digits") << "ID=abc"
                               << "ID" << -1 << "";
    QTest::newRow("unclosed quote") << "N='abc"
                                    << "N" << -1 << "";
  }

  void textValuesAndListRoutines() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, quoted);
    QCOMPARE(GetIntValueFromText(text, name), number);
    QCOMPARE(GetQuotedValueFromText(text, name), quoted);
  }

  void namesAndIdsAndStripedRows() {
    auto s = logOn();
    auto ds = pupils(s.get());
    QStringList names, ids;
    FillNamesAndIDs(names, ids, ds.get(), true, "SURNAME", "PUPIL_KEY");
    QCOMPARE(names, (QStringList{"", "Бондар", "Коваль", "Мельник", "Андрієнко"}));
    QCOMPARE(ids.at(1), QString("KEY000000001"));
    QVERIFY(!ds->Active());
    QColor color(Qt::white);
    GetStripedRowColor(ds.get(), 0, false, Qt::yellow, Qt::cyan, color, true);
    QCOMPARE(color, QColor(Qt::white)); // a closed dataset keeps the colour
    ds->Open();
    GetStripedRowColor(ds.get(), 0, false, Qt::yellow, Qt::cyan, color, true);
    QCOMPARE(color, QColor(Qt::yellow)); // the first row is odd
    GetStripedRowColor(ds.get(), 1, false, Qt::yellow, Qt::cyan, color, true);
    QCOMPARE(color, QColor(Qt::cyan));
    GetStripedRowColor(ds.get(), 2, true, Qt::yellow, Qt::cyan, color, true);
    QCOMPARE(color, QColor(Qt::cyan)); // selected cells keep theirs
  }

  void idListsDeleteAndAddUniquely() {
    QStringList names{"а", "б", "в"}, ids{"1", "2", "3"};
    DeleteItemsByID(ids, names, {"2", "9"});
    QCOMPARE(ids, (QStringList{"1", "3"}));
    QCOMPARE(names, (QStringList{"а", "в"}));
    AddUniqueIntItem(names, ids, 3, "ще");
    AddUniqueIntItem(names, ids, 4, "г");
    QCOMPARE(names, (QStringList{"а", "в", "г"}));
  }

  // ---- datasets ------------------------------------------------------------------------------

  void reopenKeepsTheCurrentRecord() {
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    QVERIFY(ds->Locate("SURNAME", {"Мельник"}));
    TestDatabase::instance().exec(
        "insert into tavn.t_dh_pupil (pupil_key, surname) values ('KEY000000000', 'Аз')");
    ReopenDataSet(ds.get());
    QCOMPARE(ds->FieldByName("SURNAME")->AsString(), QString("Мельник"));
    QCOMPARE(ds->RecNo(), 4);
  }

  void recordCountsAndSingleRows() {
    auto s = logOn();
    std::unique_ptr<TOracleDataSet> ds(
        CreateOraDataSet(s.get(), "select surname from t_dh_pupil where sex_id = :sex_id",
                         {{"SEX_ID", 1}}, nullptr));
    QVERIFY(!IsSingleRow(ds.get())); // closed
    ds->Open();
    int scrolls = 0;
    ds->AfterScroll = [&scrolls](TOracleDataSet*) { ++scrolls; };
    QVERIFY(IsSingleRow(ds.get()));
    QCOMPARE(scrolls, 0);
    QVERIFY(HasMoreRecordsThan(ds.get(), 0));
    QVERIFY(!HasMoreRecordsThan(ds.get(), 1));
    SetDataSetVariables(ds.get(), {{"SEX_ID", 3}});
    ds->Open();
    QVERIFY(!HasMoreRecordsThan(ds.get(), 0));
    QVERIFY(IsSingleRow(ds.get()));
  }

  void requiredFieldsAreFoundAndShown() {
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    TField* born = ds->FieldByName("BIRTH_DATE");
    born->Required = true;
    born->DisplayLabel = "Дата народження";
    ds->Locate("SURNAME", {"Мельник"});
    QTabWidget form;
    auto* first = new QWidget;
    auto* second = new QWidget;
    form.addTab(first, "Загальне");
    form.addTab(second, "Дати");
    auto* edit = new QLineEdit(second);
    BindControlToField(edit, ds.get(), "birth_date");
    QString label;
    QWidget* control = nullptr;
    QVERIFY(FindEmptyRequiredField(&form, ds.get(), label, control));
    QCOMPARE(label, QString("Дата народження"));
    QCOMPARE(control, edit);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    FocusControlOnPage(control);
    QCOMPARE(form.currentIndex(), 1);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(ECheckRequiredFields, CheckRequiredFields(ds.get()));
    QCOMPARE(dialogs.texts(), QStringList{"Поле \"Дата народження\" не заповнене."});
    ds->First();
    QVERIFY(!FindEmptyRequiredField(&form, ds.get(), label, control));
  }

  void postIfEditingTurnsASilentAbortIntoFalse() {
    auto s = logOn();
    auto ds = pupils(s.get());
    ds->Open();
    QVERIFY(PostIfEditing(ds.get(), nullptr));
    ds->BeforePost = [](TOracleDataSet* d) {
      if (d->FieldByName("SURNAME")->IsNull()) throw EAbort();
    };
    ds->FieldByName("SURNAME")->Clear();
    QVERIFY(!PostIfEditing(ds.get(), nullptr));
    QCOMPARE(ds->state(), TOracleDataSet::dsEdit);
    ds->FieldByName("SURNAME")->SetValue("Є");
    QVERIFY(PostIfEditing(ds.get(), nullptr));
  }

  void valuesCopyBetweenDataSets() {
    auto s = logOn();
    auto source = pupils(s.get());
    auto target = pupils(s.get());
    source->Open();
    target->Open();
    target->Last();
    CopyFieldValues(target.get(), source.get(), {"SURNAME", "NO_SUCH"});
    QCOMPARE(target->state(), TOracleDataSet::dsEdit);
    QCOMPARE(target->FieldByName("SURNAME")->AsString(), QString("Бондар"));
    target->Cancel();
    CopyFieldsToDataSet(source.get(), target.get(), {}, {});
    QCOMPARE(target->FieldByName("PUPIL_KEY")->AsString(), QString("KEY000000001"));
    target->Cancel();
    try {
      CopyFieldsToDataSet(source.get(), target.get(), {"SURNAME"}, {});
      QFAIL("field counts that disagree went unnoticed");
    } catch (const Exception& e) {
      QVERIFY(e.message().endsWith("Невірно визначена кількість полів для копіювання."));
    }
    QVERIFY(HasDuplicateValues(source.get(), "Клас"));
    QVERIFY(!HasDuplicateValues(source.get(), "PUPIL_KEY"));
    source->Close();
    source->SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by 3 desc"}));
    source->Open();
    QCOMPARE(GetLastValueNotLess(source.get(), "Клас", "6"), QString("6"));
    QCOMPARE(source->FieldByName("Клас")->AsInteger(), 5);
  }

  // ---- grids ---------------------------------------------------------------------------------

  void gridColumnsAreSetUp() {
    auto s = logOn();
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.SQL = {"select 1 as is_active, 2 as n, 'x' as name from dual"};
    TDataSetModel model(&ds);
    QTableView grid;
    grid.setModel(&model);
    ds.Open();
    ds.FieldByName("N")->DisplayLabel = "#Номер";
    ds.FieldByName("NAME")->DisplayLabel = "#";
    model.ColumnsChanged();
    grid.setColumnWidth(2, 500);
    SetupGridColumns(&grid);
    QVERIFY(model.Columns()[0].checkBox);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Номер"));
    QVERIFY(model.headerData(1, Qt::Horizontal, VerticalTitleRole).toBool());
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("#"));
    QVERIFY(!model.headerData(2, Qt::Horizontal, VerticalTitleRole).toBool());
    QCOMPARE(grid.columnWidth(2), kMaxGridColumnWidth);
    QCOMPARE(FindColumnByFieldName(&grid, "name", -5), 2);
    QCOMPARE(FindColumnByFieldName(&grid, "name", 3), -1);
  }

  void gridSelectionIsWalkedAndCollected() {
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    QTableView grid;
    grid.setModel(&model);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::MultiSelection);
    ds->Open();
    ds->SetRecNo(2);
    QStringList seen;
    const auto visit = [&] { seen << ds->FieldByName("SURNAME")->AsString(); };
    // Without a selection: the current row, which stays selected.
    DoForGridSelection(&grid, visit);
    QCOMPARE(seen, QStringList{"Коваль"});
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
    grid.selectRow(3);
    grid.selectRow(0);
    ds->SetRecNo(3);
    seen.clear();
    DoForGridSelection(&grid, visit);
    // In the order of the records, whatever the order of the clicks.
    QCOMPARE(seen, (QStringList{"Бондар", "Коваль", "Андрієнко"}));
    QCOMPARE(ds->RecNo(), 3); // back where it was
    TStrings list;
    AddGridSelectionToList(&list, &grid, "PUPIL_KEY", "SURNAME");
    QCOMPARE(list.Texts(), (QStringList{"Андрієнко", "Коваль", "Бондар"})); // last to first
    QCOMPARE(GetKeyByIndex(list, 2), QString("KEY000000001"));
    // A selected row the grid's filter hides is neither walked nor collected.
    grid.setRowHidden(1, true);
    seen.clear();
    DoForGridSelection(&grid, visit);
    QCOMPARE(seen, (QStringList{"Бондар", "Андрієнко"}));
    TStrings shown;
    AddGridSelectionToList(&shown, &grid, "PUPIL_KEY", "SURNAME");
    QCOMPARE(shown.Texts(), (QStringList{"Андрієнко", "Бондар"}));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, DoForGridSelection(&grid, nullptr));
    QVERIFY_THROWS_EXCEPTION(Exception, AddGridSelectionToList(nullptr, &grid, "A", "B"));
  }

  // A user's search mask reaches the server as a bound value: a name with an apostrophe is
  // found as it stands, and a mask that tries to end the text is only text.
  void searchMasksAreBoundAsTheyStand_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("the whole name") << "Ім'я" << QStringList{"Ім'я"};
    QTest::newRow("a name begun") << "Ім'*" << QStringList{"Ім'я"};
    QTest::newRow("any name with an apostrophe") << "*'*" << QStringList{"Дем'ян", "Ім'я"};
    QTest::newRow("one letter unknown") << "Ім?я" << QStringList{"Ім'я"};
    QTest::newRow("an attempt to end the text") << "x' or '1'='1" << QStringList{};
  }
  void searchMasksAreBoundAsTheyStand() {
    QFETCH(QString, mask);
    QFETCH(QStringList, found);
    auto s = logOn();
    TOracleDataSet names;
    names.Session = s.get();
    names.SQL = {"select name from (values ('Ім''я'), ('Іма'), ('Дем''ян')) v(name) "
                 "where name like :mask"};
    names.DeclareVariable("mask", VarType::String);
    names.SetVariable("mask", util::MaskToLikePattern(mask));
    names.Open();
    QStringList got;
    for (names.First(); !names.Eof(); names.Next()) got << names.FieldByName("NAME")->AsString();
    got.sort();
    found.sort();
    QCOMPARE(got, found);
  }

  void treesAndCheckLists() {
    QStandardItemModel model;
    auto* top = new QStandardItem("1");
    auto* mid = new QStandardItem("1.1");
    auto* leaf = new QStandardItem("1.1.1");
    mid->appendRow(leaf);
    mid->appendRow(new QStandardItem("1.1.2"));
    top->appendRow(mid);
    model.appendRow(top);
    model.appendRow(new QStandardItem("2"));
    QTreeView tree;
    tree.setModel(&model);
    tree.setCurrentIndex(top->index());
    OpenNearestLeaf(&tree);
    QCOMPARE(tree.currentIndex(), leaf->index());
    QVERIFY(tree.isExpanded(mid->index()));
    tree.collapseAll();
    ExpandTopLevelNodes(&tree);
    QVERIFY(tree.isExpanded(top->index()) && tree.isExpanded(mid->index()));

    QListWidget checks;
    for (const char* text : {"а", "б"}) {
      auto* item = new QListWidgetItem(text, &checks);
      item->setCheckState(Qt::Unchecked);
    }
    QVERIFY(!HasCheckedItems(&checks));
    checks.item(1)->setCheckState(Qt::Checked);
    QVERIFY(HasCheckedItems(&checks));
    int edits = 0;
    ForEachComponentOfClass(&checks, QWidget::staticMetaObject, [&edits](QObject*) { ++edits; });
    QVERIFY(edits > 0);
  }
};

TAVN_TEST_MAIN(TestDataHelpers)
#include "tst_datahelpers.moc"
