// Datasets against the real server, as a program user: reading, navigation, bookmarks,
// editing, lookups, calculated fields, cached updates saved through package procedures,
// automatic writes by key, and large results that arrive while the event loop runs.
#include <QSignalSpy>
#include <QtTest>

#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

using namespace ora;
using tavn::test::errorCode;
using tavn::test::logOn;
using tavn::test::queryValue;
using tavn::test::TestDatabase;

namespace {

QString admin(const QString& sql) { return TestDatabase::instance().value(sql); }

// A class, its pupils and their marks, each written by procedures of a test package that log
// every call, so a test can see that each change was written exactly once.
const char* kSchema = R"(
create table tavn.t_ds_class (class_id integer primary key, class_name varchar(40) not null,
  rowid bigint generated always as identity unique);
create table tavn.t_ds_pupil (pupil_id integer primary key,
  class_id integer not null references tavn.t_ds_class,
  surname varchar(60) not null, birth_date date, sex_id integer, note text,
  rowid bigint generated always as identity unique);
create table tavn.t_ds_mark (mark_id integer primary key,
  pupil_id integer not null references tavn.t_ds_pupil on delete cascade,
  mark integer constraint ch_ds_mark check (mark between 1 and 12),
  rowid bigint generated always as identity unique);
create table tavn.t_ds_calls (n serial, what text);
create table tavn.t_ds_sex (sex_id integer primary key, sex_name varchar(20));
insert into tavn.t_ds_sex values (1, 'чоловіча'), (2, 'жіноча');
create table tavn.t_ds_plain (id integer primary key, name varchar(40), amount numeric(10,2),
  changed timestamp(3));
create table tavn.t_ds_pair (a integer, b integer, label text, primary key (a, b));
insert into tavn.t_ds_pair values (1, 1, 'один-один'), (1, 2, 'один-два');
grant select, insert, update, delete on tavn.t_ds_plain to tavn_user;
create schema pck_ds_test;
create procedure pck_ds_test.class_insert(i_class_id integer, i_class_name text,
  inout o_doa__rowid bigint) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  insert into t_ds_class (class_id, class_name) values (i_class_id, i_class_name)
    returning rowid into o_doa__rowid;
  insert into t_ds_calls (what) values ('class_insert ' || i_class_id);
end $$;
create procedure pck_ds_test.class_update(i_class_id integer, i_class_name text)
  security definer set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  update t_ds_class set class_name = i_class_name where class_id = i_class_id;
  insert into t_ds_calls (what) values ('class_update ' || i_class_id);
end $$;
create procedure pck_ds_test.pupil_insert(i_pupil_id integer, i_class_id integer,
  i_surname text, i_birth_date date) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  insert into t_ds_pupil (pupil_id, class_id, surname, birth_date)
    values (i_pupil_id, i_class_id, i_surname, i_birth_date);
  insert into t_ds_calls (what) values ('pupil_insert ' || i_pupil_id);
end $$;
create procedure pck_ds_test.pupil_update(i_pupil_id integer, i_surname text,
  i_birth_date date) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  update t_ds_pupil set surname = i_surname, birth_date = i_birth_date
   where pupil_id = i_pupil_id;
  insert into t_ds_calls (what) values ('pupil_update ' || i_pupil_id);
end $$;
create procedure pck_ds_test.pupil_delete(i_pupil_id integer) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  delete from t_ds_pupil where pupil_id = i_pupil_id;
  insert into t_ds_calls (what) values ('pupil_delete ' || i_pupil_id);
end $$;
create procedure pck_ds_test.mark_insert(i_mark_id integer, i_pupil_id integer,
  i_mark integer) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  insert into t_ds_mark (mark_id, pupil_id, mark) values (i_mark_id, i_pupil_id, i_mark);
  insert into t_ds_calls (what) values ('mark_insert ' || i_mark_id);
end $$;
create procedure pck_ds_test.mark_update(i_mark_id integer, i_mark integer)
  security definer set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  update t_ds_mark set mark = i_mark where mark_id = i_mark_id;
  insert into t_ds_calls (what) values ('mark_update ' || i_mark_id);
end $$;
create procedure pck_ds_test.mark_delete(i_mark_id integer) security definer
  set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  delete from t_ds_mark where mark_id = i_mark_id;
  insert into t_ds_calls (what) values ('mark_delete ' || i_mark_id);
end $$;
create function pck_ds_test.check_class(i_class_id integer) returns integer
  security definer set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  if (select count(*) from t_ds_pupil where class_id = i_class_id) > 3 then
    perform pck_error.raise_application_error(-20101, 'Забагато учнів у класі');
  end if;
  return 0;
end $$;
grant usage on schema pck_ds_test to tavn_user;
grant execute on all routines in schema pck_ds_test to tavn_user;
grant select on all tables in schema tavn to tavn_user;
)";

const char* kSeed = R"(
truncate tavn.t_ds_class, tavn.t_ds_pupil, tavn.t_ds_mark, tavn.t_ds_calls, tavn.t_ds_plain;
insert into tavn.t_ds_class (class_id, class_name) values (1, '5-А'), (2, '6-Б');
insert into tavn.t_ds_pupil (pupil_id, class_id, surname, birth_date, sex_id) values
  (10, 1, 'Бондар', '2013-02-01', 1), (11, 1, 'Коваль', '2013-05-17', 2),
  (12, 1, 'Мельник', null, null), (20, 2, 'Ткач', '2012-09-30', 1);
insert into tavn.t_ds_mark (mark_id, pupil_id, mark) values (100, 10, 9), (101, 11, 7);
insert into tavn.t_ds_plain (id, name, amount, changed) values
  (1, 'перший', 10.50, '2024-01-02 03:04:05.678'), (2, 'другий', null, null);
)";

std::unique_ptr<TOracleDataSetEx> classSet(TOracleSession* s) {
  auto ds = std::make_unique<TOracleDataSetEx>();
  ds->setObjectName("odsClass");
  ds->Session = s;
  ds->CachedUpdates = true;
  ds->SQL = {"select c.class_id, c.class_name, c.rowid from t_ds_class c order by c.class_id"};
  ds->SQLInsert =
      "begin pck_ds_test.class_insert(i_class_id => :CLASS_ID, "
      "i_class_name => :CLASS_NAME, o_doa__rowid => :o_doa__rowid); end;";
  ds->SQLUpdate =
      "begin pck_ds_test.class_update(i_class_id => :OLD_CLASS_ID, "
      "i_class_name => :CLASS_NAME); end;";
  return ds;
}

std::unique_ptr<TOracleDataSetEx> pupilSet(TOracleSession* s) {
  auto ds = std::make_unique<TOracleDataSetEx>();
  ds->setObjectName("odsPupil");
  ds->Session = s;
  ds->CachedUpdates = true;
  ds->SQL = {"select p.pupil_id, p.class_id, p.surname, p.birth_date, p.sex_id, p.rowid",
             "  from t_ds_pupil p order by p.pupil_id"};
  ds->SQLInsert =
      "begin pck_ds_test.pupil_insert(i_pupil_id => :PUPIL_ID, "
      "i_class_id => :CLASS_ID, i_surname => :SURNAME, "
      "i_birth_date => :BIRTH_DATE); end;";
  ds->SQLUpdate =
      "begin pck_ds_test.pupil_update(i_pupil_id => :OLD_PUPIL_ID, "
      "i_surname => :SURNAME, i_birth_date => :BIRTH_DATE); end;";
  ds->SQLDelete = "begin pck_ds_test.pupil_delete(i_pupil_id => :OLD_PUPIL_ID); end;";
  return ds;
}

std::unique_ptr<TOracleDataSetEx> markSet(TOracleSession* s) {
  auto ds = std::make_unique<TOracleDataSetEx>();
  ds->setObjectName("odsMark");
  ds->Session = s;
  ds->CachedUpdates = true;
  ds->SQL = {"select m.mark_id, m.pupil_id, m.mark from t_ds_mark m order by m.mark_id"};
  ds->SQLInsert =
      "begin pck_ds_test.mark_insert(i_mark_id => :MARK_ID, "
      "i_pupil_id => :PUPIL_ID, i_mark => :MARK); end;";
  ds->SQLUpdate =
      "begin pck_ds_test.mark_update(i_mark_id => :OLD_MARK_ID, "
      "i_mark => :MARK); end;";
  ds->SQLDelete = "begin pck_ds_test.mark_delete(i_mark_id => :OLD_MARK_ID); end;";
  return ds;
}

void insertRecord(TOracleDataSet& ds, const QVariantMap& values) {
  ds.Append();
  for (auto it = values.begin(); it != values.end(); ++it) ds.FieldByName(it.key())->SetValue(*it);
  ds.Post();
}

// The class 9-Д written inside the session's transaction, not committed.
void writeClassUncommitted(TOracleSession* s) {
  auto classes = classSet(s);
  classes->Open();
  insertRecord(*classes, {{"CLASS_ID", 9}, {"CLASS_NAME", "9-Д"}});
  s->ApplyUpdates({classes.get()}, false);
}

// A list read in pieces, the first of the given rows.
void readInPieces(TOracleDataSet& ds, TOracleSession* s, int firstRows, const QString& sql) {
  ds.Session = s;
  ds.QueryAllRecords = false;
  ds.FetchFirst = firstRows;
  ds.SQL = {sql};
}

// How often the session ran a statement it prepared, found by a word of its text (written in
// two halves, so that this statement is not found by it).
int executions(TOracleSession& s, const QString& word) {
  return queryValue(s, "select coalesce(sum(generic_plans + custom_plans), 0) "
                       "from pg_prepared_statements where strpos(statement, '" +
                           word.left(1) + "' || '" + word.mid(1) + "') > 0")
      .toInt();
}

// A short check and a list read in pieces on one session, both prepared and the list known to
// be short (read once): what the tests of reads sent ahead together send and take. `word`
// names their statements (word_check, word_list) apart from other tests'.
struct CheckAndList {
  CheckAndList(TOracleSession* s, const QString& word) : check(s) {
    check.SQL = {"select 12 / (:n - g) as " + word + "_check from generate_series(1, 1) g"};
    check.DeclareVariable("n", VarType::Integer);
    readInPieces(list, s, 5,
                 "select g as " + word + "_list from generate_series(1, :rows) g order by g");
    list.DeclareVariable("rows", VarType::Integer);
    check.SetVariable("n", 6);
    check.Execute();
    list.SetVariable("rows", 2);
    list.Open();
    list.Close();
  }
  BoundStatement checkRead() const { return SqlStatement(check.SQL.join('\n')).bind(check); }
  BoundStatement listRead() const { return SqlStatement(list.SQL.join('\n')).bind(list); }

  TOracleQuery check;
  TOracleDataSet list;
};

QStringList calls() {
  return TestDatabase::instance().rows("select what from tavn.t_ds_calls order by n");
}

} // namespace

class TestDataSet : public QObject {
  Q_OBJECT

  // The master's class, two pupils changed and one deleted, marks of a new pupil.
  void changeMasterAndDetails(TOracleDataSetEx& classes, TOracleDataSetEx& pupils,
                              TOracleDataSetEx& marks, int newMark) {
    insertRecord(classes, {{"CLASS_ID", 3}, {"CLASS_NAME", "7-В"}});
    QVERIFY(pupils.Locate("PUPIL_ID", {11}));
    pupils.FieldByName("SURNAME")->SetValue("Ковальчук");
    pupils.Post();
    QVERIFY(pupils.Locate("PUPIL_ID", {12}));
    pupils.Delete();
    insertRecord(pupils, {{"PUPIL_ID", 30},
                          {"CLASS_ID", 3},
                          {"SURNAME", "Шевченко"},
                          {"BIRTH_DATE", QDate(2011, 3, 9)}});
    insertRecord(marks, {{"MARK_ID", 300}, {"PUPIL_ID", 30}, {"MARK", 11}});
    insertRecord(marks, {{"MARK_ID", 301}, {"PUPIL_ID", 30}, {"MARK", newMark}});
    QVERIFY(marks.Locate("MARK_ID", {100}));
    marks.FieldByName("MARK")->SetValue(10);
    marks.Post();
  }

  static QStringList expectedCalls() {
    return {"class_insert 3",  "pupil_update 11", "pupil_delete 12", "pupil_insert 30",
            "mark_insert 300", "mark_insert 301", "mark_update 100"};
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QCOMPARE(TestDatabase::instance().exec(kSchema), QString());
  }

  void init() { QCOMPARE(TestDatabase::instance().exec(kSeed), QString()); }

  // ---- reading -----------------------------------------------------------------------------

  void openReadsFieldsOfTheColumnTypes() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    QCOMPARE(pupils->state(), TOracleDataSet::dsBrowse);
    QCOMPARE(pupils->RecordCount(), 4);
    // ROWID is the row locator, not a field.
    QCOMPARE(pupils->FieldCount(), 5);
    QVERIFY(!pupils->FindField("ROWID"));
    QVERIFY(!pupils->RowId().isEmpty());
    QCOMPARE(pupils->FieldByName("pupil_id")->DataType, FieldType::Integer);
    QCOMPARE(pupils->FieldByName("BIRTH_DATE")->DataType, FieldType::Date);
    QCOMPARE(pupils->FieldByName("SURNAME")->Size, 60);
    QCOMPARE(pupils->FieldByName("SURNAME")->FieldNo(), 3);
    QCOMPARE(pupils->FieldByName("SURNAME")->AsString(), QString("Бондар"));
    QCOMPARE(pupils->FieldByName("BIRTH_DATE")->AsString(), QString("01.02.2013"));
    QVERIFY(pupils->Bof());
    QStringList names;
    for (pupils->First(); !pupils->Eof(); pupils->Next())
      names << pupils->FieldByName("SURNAME")->AsString();
    QCOMPARE(names, (QStringList{"Бондар", "Коваль", "Мельник", "Ткач"}));
    QCOMPARE(pupils->RecNo(), 4);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, pupils->FieldByName("NO_SUCH"));
    pupils->Close();
    QCOMPARE(pupils->state(), TOracleDataSet::dsInactive);
    QVERIFY(pupils->FieldByName("SURNAME")->IsNull());
  }

  void declaredFieldsKeepTheirTypeAndOrder() {
    auto s = logOn();
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.SQL = {"select 1 as show_tip, 'x' as name from dual"};
    TField* tip = ds.AddField("SHOW_TIP", FieldType::Float);
    ds.Open();
    QCOMPARE(ds.FieldByName("SHOW_TIP"), tip);
    QCOMPARE(tip->Value().metaType().id(), int(QMetaType::Double));
    QCOMPARE(tip->AsFloat(), 1.0);
    ds.Close();
    ds.SQL = {"select 'x' as name from dual"};
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds.Open());
    QVERIFY(!ds.Active());
  }

  // ---- navigation and bookmarks --------------------------------------------------------------

  void bookmarksFollowTheirRecordThroughInsertsAndDeletes() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    pupils->SetRecNo(3);
    const auto mellnyk = pupils->GetBookmark();
    pupils->First();
    const auto bondar = pupils->GetBookmark();
    pupils->Insert(); // before the first record
    pupils->FieldByName("PUPIL_ID")->SetValue(31);
    pupils->FieldByName("SURNAME")->SetValue("Новенька");
    pupils->Post();
    QVERIFY(pupils->GotoBookmark(mellnyk));
    QCOMPARE(pupils->FieldByName("SURNAME")->AsString(), QString("Мельник"));
    QCOMPARE(pupils->RecNo(), 4);
    QVERIFY(pupils->GotoBookmark(bondar));
    pupils->Delete();
    QVERIFY(!pupils->BookmarkValid(bondar));
    QVERIFY(!pupils->GotoBookmark(bondar));
    QVERIFY(pupils->BookmarkValid(mellnyk));
    // A bookmark belongs to one opening of the dataset.
    pupils->CancelUpdates();
    pupils->Close();
    pupils->Open();
    QVERIFY(!pupils->BookmarkValid(mellnyk));
  }

  void locate_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("recNo"); // 0: not found
    QTest::newRow("integer") << "PUPIL_ID" << QVariantList{12} << 0 << 3;
    QTest::newRow("integer as text") << "PUPIL_ID" << QVariantList{"20"} << 0 << 4;
    QTest::newRow("text, exact case") << "SURNAME" << QVariantList{"Коваль"} << 0 << 2;
    QTest::newRow("text, other case") << "SURNAME" << QVariantList{"коваль"} << 0 << 0;
    QTest::newRow("case-insensitive")
        << "SURNAME" << QVariantList{"коваль"} << int(TOracleDataSet::CaseInsensitive) << 2;
    QTest::newRow("partial") << "SURNAME" << QVariantList{"Мель"}
                             << int(TOracleDataSet::PartialKey) << 3;
    QTest::newRow("two fields") << "CLASS_ID;SEX_ID" << QVariantList{1, 2} << 0 << 2;
    QTest::newRow("null") << "BIRTH_DATE" << QVariantList{QVariant()} << 0 << 3;
    QTest::newRow("date") << "BIRTH_DATE" << QVariantList{QDate(2012, 9, 30)} << 0 << 4;
    QTest::newRow("absent") << "SURNAME" << QVariantList{"Іванов"} << 0 << 0;
  }

  void locate() {
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, recNo);
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    pupils->Last();
    const bool found = pupils->Locate(fields, values, TOracleDataSet::LocateOptions(options));
    QCOMPARE(found, recNo != 0);
    QCOMPARE(pupils->RecNo(), recNo != 0 ? recNo : 4); // not found: no move
  }

  // ---- the local filter -----------------------------------------------------------------------

  // What the records shown are, each step of the filter's life: switched on, changed while on,
  // switched off; a hidden record is not located, counted or reached by its bookmark.
  void localFilter_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("current");
    const QStringList all{"Бондар", "Коваль", "Мельник", "Ткач"};
    QTest::newRow("predicate set, switch off") << "set" << all << "Мельник";
    QTest::newRow("switched on") << "on" << QStringList{"Бондар", "Коваль", "Мельник"}
                                 << "Мельник";
    QTest::newRow("changed while on, current hidden")
        << "changed" << QStringList{"Ткач"} << "Ткач";
    QTest::newRow("switched off again") << "off" << all << "Мельник";
    QTest::newRow("no predicate, switched on") << "none" << all << "Мельник";
  }
  void localFilter() {
    QFETCH(QString, step);
    QFETCH(QStringList, shown);
    QFETCH(QString, current);
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    QVERIFY(pupils->Locate("SURNAME", {"Мельник"}));
    const auto melnyk = pupils->GetBookmark();
    pupils->Last();
    const auto tkach = pupils->GetBookmark();
    QVERIFY(pupils->GotoBookmark(melnyk));
    const auto ofClass = [](int id) {
      return [id](const TOracleDataSet::RecordView& r) {
        return r.Text("CLASS_ID") == QString::number(id);
      };
    };
    QSignalSpy resets(pupils.get(), &TOracleDataSet::DataSetReset);
    if (step == "none") {
      pupils->SetFiltered(true);
    } else {
      pupils->SetFilter(ofClass(1));
      if (step != "set") pupils->SetFiltered(true);
      if (step == "changed") pupils->SetFilter(ofClass(2));
      if (step == "off") pupils->SetFiltered(false);
    }
    QVERIFY(resets.count() >= (step == "set" ? 0 : 1));
    QCOMPARE(pupils->FieldByName("SURNAME")->AsString(), current);
    QCOMPARE(pupils->RecordCount(), int(shown.size()));
    QStringList names;
    for (pupils->First(); !pupils->Eof(); pupils->Next())
      names << pupils->FieldByName("SURNAME")->AsString();
    QCOMPARE(names, shown);
    // Locate, Lookup and bookmarks see the shown records only.
    const bool tkachShown = shown.contains("Ткач");
    pupils->First();
    QCOMPARE(pupils->Locate("SURNAME", {"Ткач"}), tkachShown);
    QCOMPARE(pupils->FieldByName("SURNAME")->AsString(), tkachShown ? "Ткач" : shown.first());
    QCOMPARE(pupils->Lookup("PUPIL_ID", {20}, "SURNAME").toString(),
             tkachShown ? "Ткач" : QString());
    QCOMPARE(pupils->BookmarkValid(tkach), tkachShown);
    QCOMPARE(pupils->BookmarkValid(melnyk), shown.contains("Мельник"));
  }

  // Under the filter, a record changed so that it no longer passes goes out of sight with its
  // change kept; one inserted is shown while it is edited and judged when posted; a deleted
  // one is gone also once the filter is off; cancelled changes come back and are judged again;
  // rows read later are judged as they come.
  void filteredRecordsFollowTheirChanges() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    pupils->SetFilter(
        [](const TOracleDataSet::RecordView& r) { return r.Text("CLASS_ID") == "1"; });
    pupils->SetFiltered(true);
    QVERIFY(pupils->Locate("SURNAME", {"Коваль"}));
    pupils->FieldByName("CLASS_ID")->SetValue(2);
    pupils->Post();
    QCOMPARE(pupils->RecordCount(), 2);
    QCOMPARE(pupils->FieldByName("SURNAME")->AsString(), QString("Мельник"));
    pupils->Append();
    pupils->FieldByName("PUPIL_ID")->SetValue(40);
    pupils->FieldByName("SURNAME")->SetValue("Нова");
    QCOMPARE(pupils->RecordCount(), 3);
    pupils->FieldByName("CLASS_ID")->SetValue(1);
    pupils->Post();
    QCOMPARE(pupils->RecordCount(), 3);
    pupils->Append();
    pupils->FieldByName("PUPIL_ID")->SetValue(41);
    pupils->FieldByName("CLASS_ID")->SetValue(2);
    pupils->FieldByName("SURNAME")->SetValue("Інша");
    pupils->Post();
    QCOMPARE(pupils->RecordCount(), 3);
    QVERIFY(pupils->Locate("SURNAME", {"Бондар"}));
    pupils->Delete();
    pupils->SetFiltered(false);
    QStringList names;
    for (pupils->First(); !pupils->Eof(); pupils->Next())
      names << pupils->FieldByName("SURNAME")->AsString();
    QCOMPARE(names, (QStringList{"Коваль", "Мельник", "Ткач", "Нова", "Інша"}));
    pupils->SetFiltered(true);
    pupils->CancelUpdates();
    names.clear();
    for (pupils->First(); !pupils->Eof(); pupils->Next())
      names << pupils->FieldByName("SURNAME")->AsString();
    QCOMPARE(names, (QStringList{"Бондар", "Коваль", "Мельник"}));
    // A predicate that throws leaves the records as they were.
    pupils->SetFiltered(false);
    pupils->SetFilter(
        [](const TOracleDataSet::RecordView& r) { return r.Text("NO_SUCH") == "1"; });
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, pupils->SetFiltered(true));
    QVERIFY(!pupils->Filtered());
    QCOMPARE(pupils->RecordCount(), 4);

    TOracleDataSet pieces;
    readInPieces(pieces, s.get(), 2,
                 "select g as n, g % 3 as r from generate_series(1, 3000) g order by g");
    pieces.SetFilter([](const TOracleDataSet::RecordView& r) { return r.Text("R") == "0"; });
    pieces.SetFiltered(true);
    pieces.Open();
    pieces.Last();
    QCOMPARE(pieces.RecordCount(), 1000);
    QCOMPARE(pieces.FieldByName("N")->AsInteger(), 3000);
  }

  // ---- editing -------------------------------------------------------------------------------

  void oldValuesStayThoseReadUntilTheChangeIsSaved() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    TField* surname = pupils->FieldByName("SURNAME");
    pupils->Edit();
    surname->SetValue("Бондаренко");
    QCOMPARE(surname->OldValue().toString(), QString("Бондар"));
    pupils->Post();
    QCOMPARE(pupils->UpdateStatus(), QChar('U'));
    QCOMPARE(surname->AsString(), QString("Бондаренко"));
    QCOMPARE(surname->OldValue().toString(), QString("Бондар"));
    s->ApplyUpdates({pupils.get()}, true);
    QCOMPARE(pupils->UpdateStatus(), QChar(' '));
    QCOMPARE(surname->OldValue().toString(), QString("Бондаренко"));
    // Cancelling an edit puts back what was there.
    pupils->Edit();
    surname->SetValue("Інше");
    pupils->Cancel();
    QCOMPARE(surname->AsString(), QString("Бондаренко"));
    QVERIFY(!pupils->UpdatesPending());
  }

  void fieldValuesConvertOrRaise_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: raises EConvertError
    QTest::newRow("integer from text") << "SEX_ID" << QVariant(" 2 ") << QVariant(2);
    QTest::newRow("integer from letters") << "SEX_ID" << QVariant("два") << QVariant();
    QTest::newRow("integer from float") << "SEX_ID" << QVariant(1.6) << QVariant(2);
    QTest::newRow("empty text is null") << "SURNAME" << QVariant("") << QVariant();
    QTest::newRow("date from text")
        << "BIRTH_DATE" << QVariant("05.06.2014") << QVariant(QDate(2014, 6, 5));
    QTest::newRow("date from ISO")
        << "BIRTH_DATE" << QVariant("2014-06-05") << QVariant(QDate(2014, 6, 5));
    QTest::newRow("bad date") << "BIRTH_DATE" << QVariant("31.02.2014") << QVariant();
  }

  void fieldValuesConvertOrRaise() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    TField* f = pupils->FieldByName(field);
    const bool raises = !stored.isValid() && !(value.toString().isEmpty());
    if (raises) {
      QVERIFY_THROWS_EXCEPTION(EConvertError, f->SetValue(value));
      QCOMPARE(f->Value(), f->OldValue()); // the old value stays
      return;
    }
    f->SetValue(value);
    QCOMPARE(f->Value(), stored);
  }

  void requiredFieldsStopPost() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    pupils->FieldByName("SURNAME")->Required = true;
    pupils->FieldByName("SURNAME")->DisplayLabel = "Прізвище";
    pupils->Append();
    pupils->FieldByName("PUPIL_ID")->SetValue(40);
    try {
      pupils->Post();
      QFAIL("Post took a record without a required value");
    } catch (const EDatabaseError& e) {
      QVERIFY2(e.message().contains("Прізвище"), qPrintable(e.message()));
    }
    QCOMPARE(pupils->state(), TOracleDataSet::dsInsert);
    pupils->FieldByName("SURNAME")->SetValue("Гнатюк");
    pupils->Post();
    QCOMPARE(pupils->UpdateStatus(), QChar('I'));
  }

  void lookupFieldsShowAndSetTheirKeys() {
    auto s = logOn();
    TOracleDataSet sexes;
    sexes.Session = s.get();
    sexes.SQL = {"select sex_id, sex_name from t_ds_sex"};
    sexes.Open();
    TOracleDataSet pairs;
    pairs.Session = s.get();
    pairs.SQL = {"select a, b, label from t_ds_pair"};
    pairs.Open();

    auto pupils = pupilSet(s.get());
    pupils->SQL = {"select p.pupil_id, p.class_id, p.surname, p.sex_id, 1 as b",
                   "  from t_ds_pupil p order by p.pupil_id"};
    TField* sex = pupils->AddField("SEX_LOOKUP", FieldType::String, FieldKind::Lookup);
    sex->LookupDataSet = &sexes;
    sex->KeyFields = "SEX_ID";
    sex->LookupKeyFields = "SEX_ID";
    sex->LookupResultField = "SEX_NAME";
    TField* pair = pupils->AddField("PAIR", FieldType::String, FieldKind::Lookup);
    pair->LookupDataSet = &pairs;
    pair->KeyFields = "CLASS_ID;B";
    pair->LookupKeyFields = "A;B";
    pair->LookupResultField = "LABEL";
    pupils->Open();

    QCOMPARE(sex->AsString(), QString("чоловіча"));
    QCOMPARE(pair->AsString(), QString("один-один"));
    pupils->Next();
    QCOMPARE(sex->AsString(), QString("жіноча"));
    pupils->Next();
    QVERIFY(sex->IsNull()); // no key
    pupils->Last();
    QVERIFY(pair->IsNull()); // class 2 has no pair
    // Choosing the shown value sets the key.
    pupils->First();
    sex->SetValue("жіноча");
    QCOMPARE(pupils->FieldByName("SEX_ID")->Value().toInt(), 2);
    QCOMPARE(sex->AsString(), QString("жіноча"));
    QCOMPARE(sex->LookupItems().size(), 2);
  }

  void calculatedFieldsFollowTheRecord() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    TField* full = pupils->AddField("LABEL", FieldType::String, FieldKind::Calculated);
    int calls = 0;
    pupils->OnCalcFields = [&calls](TOracleDataSet* ds) {
      ++calls;
      ds->FieldByName("LABEL")->SetValue(ds->FieldByName("SURNAME")->AsString() + " (" +
                                         ds->FieldByName("CLASS_ID")->AsString() + ")");
    };
    pupils->Open();
    QCOMPARE(full->AsString(), QString("Бондар (1)"));
    QCOMPARE(pupils->RecordValue(3, full->Index()).toString(), QString("Ткач (2)"));
    const int before = calls;
    QCOMPARE(full->AsString(), QString("Бондар (1)"));
    QCOMPARE(calls, before); // kept until the record changes
    pupils->Edit();
    pupils->FieldByName("SURNAME")->SetValue("Бондаренко");
    QCOMPARE(full->AsString(), QString("Бондаренко (1)"));
    QVERIFY_THROWS_EXCEPTION(Exception, full->SetValue("руками"));
  }

  void eventsRunAndCanBeDetached() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    QStringList seen;
    pupils->AfterOpen = [&](TOracleDataSet*) { seen << "open"; };
    pupils->AfterScroll = [&](TOracleDataSet*) { seen << "scroll"; };
    pupils->OnNewRecord = [&](TOracleDataSet* ds) {
      seen << "new";
      ds->FieldByName("CLASS_ID")->SetValue(1);
    };
    pupils->BeforePost = [&](TOracleDataSet*) { seen << "post"; };
    pupils->Open();
    pupils->Next();
    const auto kept = std::exchange(pupils->AfterScroll, nullptr);
    pupils->Next();
    pupils->AfterScroll = kept;
    pupils->Append();
    QCOMPARE(pupils->FieldByName("CLASS_ID")->AsInteger(), 1);
    pupils->Cancel();
    QCOMPARE(seen, (QStringList{"open", "scroll", "new"}));
  }

  // ---- the program's dataset -----------------------------------------------------------------

  void modifiedFlagSignalsItsChanges() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    QSignalSpy spy(pupils.get(), &TOracleDataSetEx::IsModifiedChange);
    int handler = 0;
    pupils->OnIsModifiedChange = [&handler](TOracleDataSetEx*) { ++handler; };
    pupils->Open();
    QVERIFY(!pupils->IsModified());
    pupils->Edit();
    pupils->FieldByName("SURNAME")->SetValue("Х");
    QCOMPARE(spy.count(), 0); // not before the record is posted
    pupils->Post();
    QVERIFY(pupils->IsModified());
    pupils->Next();
    pupils->Delete();
    QCOMPARE(spy.count(), 1); // only transitions
    pupils->SetModified(false);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(handler, 2);
  }

  void operationsLeftOutAreRefused() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->AllowOperations = TOracleDataSetEx::OpUpdate;
    pupils->Open();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, pupils->Append());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, pupils->Delete());
    QCOMPARE(pupils->RecordCount(), 4);
    pupils->Edit();
    QCOMPARE(pupils->state(), TOracleDataSet::dsEdit);
    pupils->Cancel();
    pupils->ReadOnly = true;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, pupils->Edit());
  }

  // ---- cached updates ------------------------------------------------------------------------

  void masterAndDetailsSaveThroughPackagesInOneTransaction() {
    auto s = logOn();
    auto classes = classSet(s.get());
    auto pupils = pupilSet(s.get());
    auto marks = markSet(s.get());
    classes->Open();
    pupils->Open();
    marks->Open();
    changeMasterAndDetails(*classes, *pupils, *marks, 12);
    QVERIFY(classes->UpdatesPending() && pupils->UpdatesPending() && marks->UpdatesPending());
    s->ApplyUpdates({classes.get(), pupils.get(), marks.get()}, true);
    QVERIFY(!s->InTransaction());
    QCOMPARE(calls(), expectedCalls());
    QVERIFY(!classes->UpdatesPending() && !pupils->UpdatesPending() && !marks->UpdatesPending());
    QCOMPARE(admin("select string_agg(surname, ',' order by pupil_id) from tavn.t_ds_pupil"),
             QString("Бондар,Ковальчук,Ткач,Шевченко"));
    QCOMPARE(admin("select string_agg(mark::text, ',' order by mark_id) from tavn.t_ds_mark"),
             QString("10,7,11,12"));
    // The insert procedure's row id became the new class's locator.
    classes->Last();
    QCOMPARE(classes->RowId(), admin("select rowid from tavn.t_ds_class where class_id = 3"));
  }

  void failingDetailRollsBackEverythingAndKeepsTheChanges() {
    auto s = logOn();
    auto classes = classSet(s.get());
    auto pupils = pupilSet(s.get());
    auto marks = markSet(s.get());
    classes->Open();
    pupils->Open();
    marks->Open();
    changeMasterAndDetails(*classes, *pupils, *marks, 13); // breaks ch_ds_mark
    QCOMPARE(errorCode([&] {
               s->ApplyUpdates({classes.get(), pupils.get(), marks.get()}, true);
             }),
             code::CheckViolated);
    QVERIFY(!s->InTransaction());
    QVERIFY(calls().isEmpty());
    QCOMPARE(admin("select count(*) from tavn.t_ds_class"), QString("2"));
    QCOMPARE(pupils->RecordCount(), 4); // 12 deleted, 30 added: still the user's view
    QVERIFY(classes->UpdatesPending() && pupils->UpdatesPending() && marks->UpdatesPending());
    // The user mends the mark and saves again: every change is written once.
    QVERIFY(marks->Locate("MARK_ID", {301}));
    QCOMPARE(marks->UpdateStatus(), QChar('I'));
    marks->FieldByName("MARK")->SetValue(12);
    marks->Post();
    s->ApplyUpdates({classes.get(), pupils.get(), marks.get()}, true);
    QCOMPARE(calls(), expectedCalls());
  }

  void cardThatFailsItsServerCheckWritesEachChangeOnceOnTheNextSave() {
    auto s = logOn();
    auto classes = classSet(s.get());
    auto pupils = pupilSet(s.get());
    classes->Open();
    pupils->Open();
    insertRecord(*pupils, {{"PUPIL_ID", 13}, {"CLASS_ID", 1}, {"SURNAME", "Зайвий"}});
    QVERIFY(classes->Locate("CLASS_ID", {1}));
    classes->FieldByName("CLASS_NAME")->SetValue("5-А!");
    classes->Post();
    const auto save = [&] {
      s->ApplyUpdates({classes.get(), pupils.get()}, false);
      queryValue(*s, "select pck_ds_test.check_class(1) from dual");
      s->Commit();
    };
    QCOMPARE(errorCode(save), 20101);
    s->Rollback(); // what the card does after its check failed
    QVERIFY(calls().isEmpty());
    QVERIFY(pupils->UpdatesPending());
    // Two applies in one transaction write each change once.
    QVERIFY(pupils->Locate("PUPIL_ID", {13}));
    pupils->Delete(); // the user removes the extra pupil; the rest is saved again
    s->ApplyUpdates({classes.get(), pupils.get()}, false);
    s->ApplyUpdates({classes.get(), pupils.get()}, false);
    save();
    QCOMPARE(calls(), (QStringList{"class_update 1"}));
    QVERIFY(!classes->UpdatesPending() && !pupils->UpdatesPending());
  }

  void failedApplyInsideATransactionKeepsEarlierAppliesWrittenOnce() {
    auto s = logOn();
    auto classes = classSet(s.get());
    auto marks = markSet(s.get());
    classes->Open();
    marks->Open();
    insertRecord(*classes, {{"CLASS_ID", 4}, {"CLASS_NAME", "8-Г"}});
    s->ApplyUpdates({classes.get()}, false);
    insertRecord(*marks, {{"MARK_ID", 400}, {"PUPIL_ID", 10}, {"MARK", 0}});
    QCOMPARE(errorCode([&] {
               s->ApplyUpdates({classes.get(), marks.get()}, false);
             }),
             code::CheckViolated);
    QVERIFY(s->InTransaction()); // the class insert of the first apply stands
    marks->Edit();
    marks->FieldByName("MARK")->SetValue(1);
    marks->Post();
    s->ApplyUpdates({classes.get(), marks.get()}, true);
    QCOMPARE(calls(), (QStringList{"class_insert 4", "mark_insert 400"}));
  }

  void cancelledUpdatesRestoreTheRecords() {
    auto s = logOn();
    auto pupils = pupilSet(s.get());
    pupils->Open();
    pupils->SetRecNo(2);
    pupils->Delete();
    pupils->First();
    pupils->Edit();
    pupils->FieldByName("SURNAME")->SetValue("Змінено");
    pupils->Post();
    insertRecord(*pupils, {{"PUPIL_ID", 50}, {"SURNAME", "Новий"}});
    s->CancelUpdates({pupils.get()});
    QVERIFY(!pupils->UpdatesPending());
    QStringList names;
    for (pupils->First(); !pupils->Eof(); pupils->Next())
      names << pupils->FieldByName("SURNAME")->AsString();
    QCOMPARE(names, (QStringList{"Бондар", "Коваль", "Мельник", "Ткач"}));
  }

  void translateMessageReplacesTheErrorText() {
    auto s = logOn();
    auto marks = markSet(s.get());
    marks->OnTranslateMessage = [](TOracleDataSet*, const EOracleError& e, QString& msg) {
      if (e.constraintName() == "CH_DS_MARK") msg = "Оцінка має бути від 1 до 12";
    };
    marks->Open();
    insertRecord(*marks, {{"MARK_ID", 500}, {"PUPIL_ID", 10}, {"MARK", 20}});
    try {
      s->ApplyUpdates({marks.get()}, true);
      QFAIL("the check constraint did not fire");
    } catch (const EOracleError& e) {
      QCOMPARE(e.message(), QString("Оцінка має бути від 1 до 12"));
      QCOMPARE(e.ErrorCode(), code::CheckViolated);
    }
  }

  void applyRecordHandlerWritesInsteadOfTheStatement() {
    auto s = logOn();
    auto marks = markSet(s.get());
    QStringList seen;
    marks->OnApplyRecord = [&](TOracleDataSet* ds, QChar action, bool& applied, QString&) {
      seen << QString(action) + ds->FieldByName("MARK_ID")->AsString();
      applied = action == 'U';
    };
    marks->Open();
    marks->Edit();
    marks->FieldByName("MARK")->SetValue(8);
    marks->Post();
    insertRecord(*marks, {{"MARK_ID", 600}, {"PUPIL_ID", 10}, {"MARK", 5}});
    s->ApplyUpdates({marks.get()}, true);
    QCOMPARE(seen, (QStringList{"U100", "I600"}));
    QCOMPARE(calls(), (QStringList{"mark_insert 600"}));
  }

  // ---- automatic writes by key -------------------------------------------------------------

  void automaticWritesGoByPrimaryKey() {
    auto s = logOn();
    TOracleDataSet plain;
    plain.Session = s.get();
    plain.CachedUpdates = true;
    plain.SQL = {"select id, name, amount, changed from t_ds_plain order by id"};
    plain.Open();
    plain.Edit();
    plain.FieldByName("NAME")->SetValue("перший!");
    plain.Post();
    plain.Next();
    plain.Delete();
    insertRecord(plain, {{"ID", 3}, {"NAME", "третій"}, {"AMOUNT", 1.25}});
    s->ApplyUpdates({&plain}, true);
    QCOMPARE(TestDatabase::instance().rows("select id, name, amount from tavn.t_ds_plain "
                                           "order by id"),
             (QStringList{"1|перший!|10.50", "3|третій|1.25"}));
  }

  void automaticWriteOfAChangedOrVanishedRowRaises_data() {
    QTest::addColumn<QString>("otherUser");
    QTest::addColumn<bool>("deleting");
    QTest::newRow("update, row changed")
        << "update tavn.t_ds_plain set name = 'чуже' where id = 1" << false;
    QTest::newRow("update, row gone") << "delete from tavn.t_ds_plain where id = 1" << false;
    QTest::newRow("delete, row changed")
        << "update tavn.t_ds_plain set amount = 1 where id = 1" << true;
    QTest::newRow("delete, row gone") << "delete from tavn.t_ds_plain where id = 1" << true;
  }

  void automaticWriteOfAChangedOrVanishedRowRaises() {
    QFETCH(QString, otherUser);
    QFETCH(bool, deleting);
    auto s = logOn();
    TOracleDataSet plain;
    plain.Session = s.get();
    plain.SQL = {"select id, name, amount, changed from t_ds_plain order by id"};
    plain.Open(); // without cached updates: Post and Delete write at once
    QCOMPARE(TestDatabase::instance().exec(otherUser), QString());
    if (deleting) {
      QVERIFY_THROWS_EXCEPTION(ERecordChanged, plain.Delete());
      QCOMPARE(plain.RecordCount(), 2);
    } else {
      plain.Edit();
      plain.FieldByName("NAME")->SetValue("моє");
      QVERIFY_THROWS_EXCEPTION(ERecordChanged, plain.Post());
      QCOMPARE(plain.state(), TOracleDataSet::dsEdit);
    }
    QVERIFY(!s->InTransaction());
  }

  void automaticWriteWithoutCachedUpdatesCommitsEachPost() {
    auto s = logOn();
    TOracleDataSet plain;
    plain.Session = s.get();
    plain.SQL = {"select id, name, amount, changed from t_ds_plain order by id"};
    plain.Open();
    plain.Edit();
    plain.FieldByName("AMOUNT")->SetValue("7,5");
    plain.Post();
    QVERIFY(!s->InTransaction());
    QCOMPARE(admin("select amount from tavn.t_ds_plain where id = 1"), QString("7.50"));
    // The timestamp read with its milliseconds still matches: a second edit goes through.
    plain.Edit();
    plain.FieldByName("NAME")->SetValue("знову");
    plain.Post();
    QCOMPARE(admin("select name from tavn.t_ds_plain where id = 1"), QString("знову"));
  }

  // ---- rows in pieces ------------------------------------------------------------------------

  void largeResultsArriveWhileTheEventLoopRuns() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 50, "select g as id, 'рядок ' || g as name from generate_series(1, :n) g order by g");
    ds.DeclareVariable("n", VarType::Integer);
    ds.SetVariable("n", 20000);
    QSignalSpy pieces(&ds, &TOracleDataSet::RowsFetched);
    ds.Open();
    QCOMPARE(ds.RecordCountRead(), 50);
    QVERIFY(ds.FetchPending());
    QCOMPARE(ds.FieldByName("NAME")->AsString(), QString("рядок 1"));
    QTRY_VERIFY(!ds.FetchPending());
    QCOMPARE(ds.RecordCountRead(), 20000);
    QVERIFY(pieces.count() >= 2);
    QCOMPARE(pieces.first().at(0).toInt(), 50);
    QCOMPARE(ds.RecordValue(19999, 0).toInt(), 20000);
    QVERIFY(!s->InTransaction());
    // Read again, it comes in pieces again.
    ds.Close();
    ds.SetVariable("n", 20001);
    ds.Open();
    QCOMPARE(ds.RecordCountRead(), 50);
    QVERIFY(ds.FetchPending());
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 20001);
  }

  void anyOtherCallWaitsForThePendingRows() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 10, "select g from generate_series(1, 30000) g");
    ds.Open();
    QVERIFY(ds.FetchPending());
    QCOMPARE(queryValue(*s, "select 42 from dual").toInt(), 42);
    QVERIFY(!ds.FetchPending());
    QCOMPARE(ds.RecordCountRead(), 30000);
    // Last and Locate wait for them too.
    ds.Close();
    ds.Open();
    ds.Last();
    QCOMPARE(ds.FieldByName("G")->AsInteger(), 30000);
  }

  void piecesInsideATransactionSeeItsWrites() {
    auto s = logOn();
    writeClassUncommitted(s.get());
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 1, "select class_id from t_ds_class order by class_id");
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 3);
    QVERIFY(s->InTransaction());
    s->Rollback();
    QCOMPARE(admin("select count(*) from tavn.t_ds_class"), QString("2"));
  }

  void aFailureAmongTheLaterRowsReachesTheHandler() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 10, "select 1 / (5000 - g) as x from generate_series(1, 6000) g");
    int failure = 0;
    ds.OnFetchError = [&failure](TOracleDataSet*, const EOracleError& e) {
      failure = e.ErrorCode();
    };
    ds.Open();
    QTRY_VERIFY(!ds.FetchPending());
    QCOMPARE(failure, 1476); // division by zero
    QVERIFY(ds.RecordCountRead() < 5000);
    QCOMPARE(queryValue(*s, "select 1 from dual").toInt(), 1); // the session goes on
    QVERIFY(!s->InTransaction());
    // FetchAll raises it to its caller.
    ds.Close();
    ds.OnFetchError = nullptr;
    ds.Open();
    QCOMPARE(errorCode([&] { ds.FetchAll(); }), 1476);
  }

  // A list is read again at every node change, with other values: the server plans its
  // statement once for the session rather than at every reading.
  void aListReadAgainIsNotPlannedAgain() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5, "select g as planned_once from generate_series(1, :n) g");
    ds.DeclareVariable("n", VarType::Integer);
    for (int n : {3, 40, 7}) {
      ds.Close();
      ds.SetVariable("n", n);
      ds.Open();
      ds.FetchAll();
      QCOMPARE(ds.RecordCountRead(), n);
    }
    QCOMPARE(queryValue(*s, "select sum(generic_plans + custom_plans) from pg_prepared_statements "
                            "where strpos(statement, 'planned' || '_once') > 0")
                 .toInt(),
             3);
  }

  // The rest of a short read may come with its first rows, before the window returns to the
  // event loop: it is handed over all the same. Read again, the short list comes whole.
  void rowsThatCameWithTheFirstOnesArrive() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 100, "select g from generate_series(1, :n) g");
    ds.DeclareVariable("n", VarType::Integer);
    ds.SetVariable("n", 150);
    ds.Open();
    QTRY_VERIFY(!ds.FetchPending());
    QCOMPARE(ds.RecordCountRead(), 150);
    ds.Close();
    ds.SetVariable("n", 160);
    ds.Open();
    QVERIFY(!ds.FetchPending());
    QCOMPARE(ds.RecordCountRead(), 160);
  }

  void aFailingReadInsideATransactionUndoesOnlyItself() {
    auto s = logOn();
    writeClassUncommitted(s.get());
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 10, "select 1 / (3 - g) as x from generate_series(1, 5) g");
    QCOMPARE(errorCode([&] { ds.Open(); }), 1476);
    QVERIFY(s->InTransaction());
    QCOMPARE(queryValue(*s, "select count(*) from t_ds_class").toInt(), 3);
    s->Rollback();
  }

  // Inside the session's transaction the rows that fail after the first ones undo only the
  // read: the transaction goes on with its writes.
  void aFailureAmongTheLaterRowsInsideATransactionUndoesOnlyTheRead() {
    auto s = logOn();
    writeClassUncommitted(s.get());
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 10, "select 1 / (5000 - g) as x from generate_series(1, 6000) g");
    ds.Open();
    QVERIFY(ds.FetchPending());
    QCOMPARE(errorCode([&] { ds.FetchAll(); }), 1476);
    QVERIFY(s->InTransaction());
    QCOMPARE(queryValue(*s, "select count(*) from t_ds_class").toInt(), 3);
    s->Commit();
    QCOMPARE(admin("select count(*) from tavn.t_ds_class"), QString("3"));
  }

  // A table changed under a list's prepared statement: the list is read as the table is now.
  void aListReadsATableChangedUnderIt() {
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("drop table if exists tavn.t_ds_shape;"
                     "create table tavn.t_ds_shape (a integer);"
                     "insert into tavn.t_ds_shape values (1);"
                     "grant select on tavn.t_ds_shape to tavn_user"),
             QString());
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 10, "select * from t_ds_shape");
    ds.Open();
    QCOMPARE(ds.FieldCount(), 1);
    ds.Close();
    QCOMPARE(db.exec("alter table tavn.t_ds_shape add column b integer;"
                     "update tavn.t_ds_shape set b = 2"),
             QString());
    ds.Open();
    QCOMPARE(ds.FieldCount(), 2);
    QCOMPARE(ds.FieldByName("B")->AsInteger(), 2);
  }

  // A list's read sent ahead is taken by the opening that runs the very same statement: it
  // runs once, and its rows and errors are the opening's own. Any other call first waits for
  // it and drops its rows; an opening with other values runs afresh.
  void aReadSentAheadIsTakenByTheSameOpeningOnly_data() {
    QTest::addColumn<int>("sentFor");    // the divisor the read was sent with
    QTest::addColumn<QString>("between"); // a call made before the opening, or none
    QTest::addColumn<int>("openedFor");  // the divisor the opening runs with
    QTest::addColumn<int>("runs");       // how often the server ran the statement for both
    QTest::addColumn<int>("error");      // what the opening raises
    QTest::newRow("taken") << 10 << "" << 10 << 1 << 0;
    QTest::newRow("another call drops it") << 10 << "select 7 from dual" << 10 << 2 << 0;
    QTest::newRow("other values") << 10 << "" << 20 << 2 << 0;
    QTest::newRow("its error is the opening's") << 3 << "" << 3 << 1 << 1476;
    QTest::newRow("a dropped error stays unseen") << 3 << "select 7 from dual" << 10 << 2 << 0;
  }
  void aReadSentAheadIsTakenByTheSameOpeningOnly() {
    QFETCH(int, sentFor);
    QFETCH(QString, between);
    QFETCH(int, openedFor);
    QFETCH(int, runs);
    QFETCH(int, error);
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5,
                 "select 100 / (:d - g) as sent_ahead from generate_series(1, 5) g order by g");
    ds.DeclareVariable("d", VarType::Integer);
    ds.SetVariable("d", 50);
    ds.Open(); // prepares it
    ds.Close();
    const int before = executions(*s, "sent_ahead");
    ds.SetVariable("d", sentFor);
    QVERIFY(ds.SendAhead());
    if (!between.isEmpty()) QCOMPARE(queryValue(*s, between).toInt(), 7);
    ds.SetVariable("d", openedFor);
    QCOMPARE(errorCode([&] { ds.Open(); }), error);
    if (!error) {
      ds.FetchAll();
      QCOMPARE(ds.RecordCountRead(), 5);
      QCOMPARE(ds.FieldByName("SENT_AHEAD")->AsInteger(), 100 / (openedFor - 1));
    }
    QCOMPARE(executions(*s, "sent_ahead") - before, runs);
    QVERIFY(!s->InTransaction());
    QCOMPARE(queryValue(*s, "select 8 from dual").toInt(), 8);
  }

  // A read sent ahead runs on the plan the server keeps with the prepared statement, not on
  // one made afresh for its values: the first builds that plan, the next reuse it. The
  // setting ends with the read (a read not sent ahead is planned for its values again), and a
  // read sent ahead but dropped is counted by its own rows, the setting's result left out: one
  // as long as WholeReadRows allows may go ahead again.
  void aReadSentAheadRunsOnTheKeptPlan_data() {
    QTest::addColumn<bool>("dropped");
    QTest::newRow("taken") << false;
    QTest::newRow("dropped by another call") << true;
  }
  void aReadSentAheadRunsOnTheKeptPlan() {
    QFETCH(bool, dropped);
    auto s = logOn();
    s->WholeReadRows = 12;
    const auto prepared = [&](TOracleDataSet& ds, const char* column) {
      readInPieces(ds, s.get(), 5,
                   QStringLiteral("select g as %1 from generate_series(1, :rows) g order by g")
                       .arg(QLatin1StringView(column)));
      ds.DeclareVariable("rows", VarType::Integer);
      ds.SetVariable("rows", 12);
      ds.Open(); // prepared, planned for its values
      ds.FetchAll();
      ds.Close();
    };
    const auto plans = [&](const char* kind) {
      return queryValue(*s, QStringLiteral("select %1_plans from pg_prepared_statements "
                                           "where strpos(statement, 'kept' || '_plan') > 0")
                                .arg(QLatin1StringView(kind)))
          .toInt();
    };
    TOracleDataSet ds;
    prepared(ds, "kept_plan");
    for (int i = 0; i < (dropped ? 1 : 2); ++i) { // a read dropped is not sent ahead again
      QVERIFY(ds.SendAhead());
      if (dropped) QCOMPARE(queryValue(*s, "select 7 from dual").toInt(), 7);
      ds.Open();
      ds.FetchAll();
      QCOMPARE(ds.RecordCountRead(), 12);
      QCOMPARE(ds.FieldByName("KEPT_PLAN")->AsInteger(), 1);
      ds.Close();
      QCOMPARE(queryValue(*s, "select current_setting('plan_cache_mode')"), QVariant("auto"));
    }
    QCOMPARE(plans("generic"), dropped ? 1 : 2);
    QCOMPARE(plans("custom"), dropped ? 2 : 1);
    ds.Open(); // not sent ahead: planned for its values
    ds.FetchAll();
    QCOMPARE(plans("custom"), dropped ? 3 : 2);
    ds.Close();
    if (!dropped) return;
    // One of several sent together and dropped is not barred: it came to its 12 rows, not 13,
    // so it may go ahead again.
    TOracleDataSet other;
    prepared(other, "kept_again");
    QVERIFY(s->SendAhead(QList<BoundStatement>{SqlStatement(other.SQL.join('\n')).bind(other)}));
    QCOMPARE(queryValue(*s, "select 7 from dual").toInt(), 7);
    QVERIFY(other.SendAhead());
    other.Open();
    other.FetchAll();
    QCOMPARE(other.RecordCountRead(), 12);
  }

  // A read sent ahead that waits is taken in as the server sends it: the server is done with
  // it rather than held on a full socket with the read's snapshot, and every row is there
  // when the opening takes it.
  void aReadSentAheadDoesNotHoldTheServer() {
    auto s = logOn();
    s->WholeReadRows = 300000; // so long a read may go ahead
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 10,
                 "select g, repeat('х', 40) as filler from generate_series(1, 200000) g");
    ds.Open(); // prepares it
    ds.Close();
    const QString pid = queryValue(*s, "select pg_backend_pid()").toString();
    QVERIFY(ds.SendAhead());
    QTRY_COMPARE(TestDatabase::instance()
                     .rows("select state from pg_stat_activity where pid = " + pid)
                     .value(0),
                 QString("idle"));
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 200000);
  }

  // The connection lost while a read sent ahead runs: the opening that takes it, or the one
  // after the event loop has seen the loss, raises the loss and leaves the list closed; the
  // session says so once, and after a new logon the list reads as ever.
  void aReadSentAheadWhoseConnectionIsLost_data() {
    QTest::addColumn<bool>("eventsRun");
    QTest::newRow("opened at once") << false;
    QTest::newRow("opened after the events") << true;
  }
  void aReadSentAheadWhoseConnectionIsLost() {
    QFETCH(bool, eventsRun);
    auto s = logOn();
    QSignalSpy lost(s.get(), &TOracleSession::ConnectionLost);
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5,
                 "select g as lost_ahead from generate_series(1, 20) g "
                 "where pg_sleep(:pause) is not null");
    ds.DeclareVariable("pause", VarType::Float);
    ds.SetVariable("pause", 0.0);
    ds.Open(); // prepares it
    ds.Close();
    const QString pid = queryValue(*s, "select pg_backend_pid()").toString();
    ds.SetVariable("pause", 30.0);
    QVERIFY(ds.SendAhead());
    QTRY_VERIFY(TestDatabase::instance()
                    .value("select state from pg_stat_activity where pid = " + pid) ==
                "active");
    TestDatabase::instance().exec("select pg_terminate_backend(" + pid + ")");
    if (eventsRun) QTRY_COMPARE(lost.count(), 1);
    const int code = errorCode([&] { ds.Open(); });
    QVERIFY2(IsConnectionLostCode(code), qPrintable(QString::number(code)));
    QVERIFY(!ds.Active());
    QCOMPARE(lost.count(), 1);
    QVERIFY(!s->Connected());
    s->LogOn();
    ds.SetVariable("pause", 0.0);
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 20);
  }

  // What cannot go ahead is not sent: a statement the session has not prepared, a read inside
  // the transaction (it would need its savepoint), a dataset read whole or already open; and
  // what would cost more than it saves: a long read (dropped, it would still be read to its
  // end), a read whose window dropped it before.
  void aReadGoesAheadOnlyWhenItCanBeTakenAsItIs() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5, "select class_id from t_ds_class order by class_id");
    QVERIFY(!ds.SendAhead()); // not prepared yet
    ds.Open();
    QVERIFY(!ds.SendAhead()); // open
    ds.Close();
    ds.QueryAllRecords = true;
    QVERIFY(!ds.SendAhead());
    ds.QueryAllRecords = false;
    writeClassUncommitted(s.get());
    QVERIFY(!ds.SendAhead());
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 3); // the transaction's own class
    s->Rollback();
    ds.Close();
    QVERIFY(ds.SendAhead());
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 2);
    ds.Close();
    s->WholeReadRows = 1; // its last reading, two rows, is now a long one
    QVERIFY(!ds.SendAhead());
    s->WholeReadRows = 5000;
    QVERIFY(ds.SendAhead());
    QCOMPARE(queryValue(*s, "select 5 from dual").toInt(), 5); // drops it
    QVERIFY(!ds.SendAhead());
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 2);
  }

  // A read sent ahead while the window goes on is taken in and read by libpq as the server
  // sends it, whenever the event loop runs: the opening that takes it later gives its rows,
  // or its error, as one that ran it then.
  void aReadSentAheadGivesItsRowsOrErrorAfterTheEventLoopRan_data() {
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("error");
    QTest::newRow("rows") << 1000 << 0;
    QTest::newRow("error") << 3 << 1476;
  }
  void aReadSentAheadGivesItsRowsOrErrorAfterTheEventLoopRan() {
    QFETCH(int, d);
    QFETCH(int, error);
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5,
                 "select 1000000 / (:d - g) as taken_in, repeat('х', 2000) as filler "
                 "from generate_series(1, 300) g order by g");
    ds.DeclareVariable("d", VarType::Integer);
    ds.SetVariable("d", 2000);
    ds.Open(); // prepares it
    ds.Close();
    const int before = executions(*s, "taken_in");
    ds.SetVariable("d", d);
    QVERIFY(ds.SendAhead());
    QTest::qWait(300); // the server is done; the rows came while the events ran
    QCOMPARE(errorCode([&] { ds.Open(); }), error);
    if (!error) {
      QVERIFY(!ds.FetchPending());
      QCOMPARE(ds.RecordCountRead(), 300);
      QCOMPARE(ds.FieldByName("TAKEN_IN")->AsInteger(), 1000000 / (d - 1));
      ds.Last();
      QCOMPARE(ds.FieldByName("TAKEN_IN")->AsInteger(), 1000000 / (d - 300));
    } else {
      QVERIFY(!ds.Active());
    }
    QCOMPARE(executions(*s, "taken_in") - before, 1);
    QVERIFY(!s->InTransaction());
    QCOMPARE(queryValue(*s, "select 8 from dual").toInt(), 8);
  }

  // Several reads sent at once, each of its own: every call that asks for the first left takes
  // its result (the query's check, the list's rows), a SendAhead of one finds it sent, a call
  // for anything else drops what is left (the list then reads afresh), and one that fails
  // leaves the others as they were.
  void readsSentAheadTogetherAreTakenInTurn_data() {
    QTest::addColumn<int>("checkFor");   // the check's value sent ahead (1: it fails)
    QTest::addColumn<QString>("step");   // what comes between the check and the list
    QTest::addColumn<bool>("checkFirst"); // the check is asked for before the list
    QTest::addColumn<int>("checkRuns");
    QTest::addColumn<int>("listRuns");
    QTest::newRow("taken in turn") << 4 << "" << true << 1 << 1;
    QTest::newRow("the list's SendAhead finds it sent") << 4 << "send" << true << 1 << 1;
    QTest::newRow("another call drops the rest") << 4 << "select 7 from dual" << true << 1 << 2;
    QTest::newRow("the list asked for first drops both") << 4 << "" << false << 2 << 2;
    QTest::newRow("a failing check leaves the list") << 1 << "" << true << 1 << 1;
  }
  void readsSentAheadTogetherAreTakenInTurn() {
    QFETCH(int, checkFor);
    QFETCH(QString, step);
    QFETCH(bool, checkFirst);
    QFETCH(int, checkRuns);
    QFETCH(int, listRuns);
    auto s = logOn();
    CheckAndList reads(s.get(), "ahead");
    TOracleQuery& check = reads.check;
    TOracleDataSet& ds = reads.list;
    const int checksBefore = executions(*s, "ahead_check");
    const int listsBefore = executions(*s, "ahead_list");
    check.SetVariable("n", checkFor);
    ds.SetVariable("rows", 20);
    QVERIFY(s->SendAhead(QList<BoundStatement>{reads.checkRead(), reads.listRead()}));
    const auto runCheck = [&] {
      QCOMPARE(errorCode([&] { check.Execute(); }), checkFor == 1 ? 1476 : 0);
      if (checkFor != 1) QCOMPARE(check.Field(0).toInt(), 12 / (checkFor - 1));
    };
    if (checkFirst) runCheck();
    if (step == "send")
      QVERIFY(ds.SendAhead());
    else if (!step.isEmpty())
      QCOMPARE(queryValue(*s, step).toInt(), 7);
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 20);
    QCOMPARE(ds.FieldByName("AHEAD_LIST")->AsInteger(), 1);
    if (!checkFirst) runCheck();
    QCOMPARE(executions(*s, "ahead_check") - checksBefore, checkRuns);
    QCOMPARE(executions(*s, "ahead_list") - listsBefore, listRuns);
    QVERIFY(!s->InTransaction());
    QCOMPARE(queryValue(*s, "select 8 from dual").toInt(), 8);
  }

  // Reads sent ahead behind a list (what the list's first row shows beside it) are taken by the
  // calls after the list's, the list read in pieces and the read after it asked for whole or in
  // pieces: each runs once.
  void aReadSentBehindAListIsTakenAfterIt_data() {
    QTest::addColumn<bool>("inPieces");
    QTest::newRow("asked for whole") << false;
    QTest::newRow("asked for in pieces") << true;
  }
  void aReadSentBehindAListIsTakenAfterIt() {
    QFETCH(bool, inPieces);
    auto s = logOn();
    CheckAndList reads(s.get(), "behind");
    TOracleQuery& check = reads.check;
    TOracleDataSet& list = reads.list;
    // The check's statement asked for in pieces.
    TOracleDataSet detail;
    readInPieces(detail, s.get(), 5, check.SQL.join('\n'));
    detail.DeclareVariable("n", VarType::Integer);
    const int listsBefore = executions(*s, "behind_list");
    const int checksBefore = executions(*s, "behind_check");
    list.SetVariable("rows", 2000);
    check.SetVariable("n", 4);
    detail.SetVariable("n", 4);
    QVERIFY(s->SendAhead(QList<BoundStatement>{reads.listRead(), reads.checkRead()}));
    list.Open();
    if (inPieces) {
      detail.Open();
      QCOMPARE(detail.FieldByName("BEHIND_CHECK")->AsInteger(), 4);
    } else {
      check.Execute();
      QCOMPARE(check.Field(0).toInt(), 4);
    }
    list.FetchAll();
    QCOMPARE(list.RecordCountRead(), 2000);
    QCOMPARE(executions(*s, "behind_list") - listsBefore, 1);
    QCOMPARE(executions(*s, "behind_check") - checksBefore, 1);
    QVERIFY(!s->InTransaction());
    QCOMPARE(queryValue(*s, "select 8 from dual").toInt(), 8);
  }

  // What a piece of work asked of the session, for sending it ahead the next time: its plain
  // reads in order, or nothing when it asked for anything else, a read failed, or another
  // recording began.
  void theReadsOfAPieceOfWorkAreRecorded_data() {
    QTest::addColumn<QString>("between"); // what the work does between its two reads
    QTest::addColumn<bool>("recorded");
    QTest::newRow("plain reads") << "" << true;
    QTest::newRow("a write") << "write" << false;
    QTest::newRow("a failed read") << "fail" << false;
    QTest::newRow("another recording") << "restart" << false;
    QTest::newRow("a read while paused, left out") << "paused" << true;
  }
  void theReadsOfAPieceOfWorkAreRecorded() {
    QFETCH(QString, between);
    QFETCH(bool, recorded);
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5, "select class_id from t_ds_class where class_id > :c");
    ds.DeclareVariable("c", VarType::Integer);
    ds.SetVariable("c", 0);
    const quint64 recording = s->StartRecording();
    QCOMPARE(queryValue(*s, "select 5 as recorded_check from dual").toInt(), 5);
    if (between == "write") {
      writeClassUncommitted(s.get());
      s->Rollback();
    } else if (between == "fail") {
      QCOMPARE(errorCode([&] { queryValue(*s, "select 1 / 0 from dual"); }), 1476);
    } else if (between == "restart") {
      s->StartRecording();
    } else if (between == "paused") {
      s->PauseRecording();
      s->PauseRecording();
      QCOMPARE(queryValue(*s, "select 6 as kept_for_the_session from dual").toInt(), 6);
      s->ResumeRecording();
      QCOMPARE(queryValue(*s, "select 7 as kept_for_the_session from dual").toInt(), 7);
      s->ResumeRecording();
    }
    ds.Open();
    const std::optional<QList<BoundStatement>> reads = s->StopRecording(recording);
    QCOMPARE(reads.has_value(), recorded);
    if (!recorded) return;
    QCOMPARE(reads->size(), 2);
    QVERIFY(reads->at(0).text.contains("recorded_check"));
    QCOMPARE(reads->at(1).text, SqlStatement(ds.SQL.join('\n')).bind(ds).text);
    QCOMPARE(reads->at(1).params.size(), 1);
    QCOMPARE(reads->at(1).params[0].bytes, QByteArray("0"));
    // Sent ahead of the same work, they are taken by it.
    ds.Close();
    QVERIFY(s->SendAhead(*reads));
    QCOMPARE(queryValue(*s, "select 5 as recorded_check from dual").toInt(), 5);
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 2);
  }

  // A read that did not go ahead only because its length is not known yet (never read) is
  // what the work asked for all the same: sent ahead of the work the next time, once a reading
  // found it short. One held back for being long is not recorded, nor sent.
  void aReadOfUnknownLengthIsRecordedAsAskedFor() {
    auto s = logOn();
    TOracleDataSet ds;
    readInPieces(ds, s.get(), 5, "select class_id as unknown_length from t_ds_class "
                                 "where class_id > :c order by class_id");
    ds.DeclareVariable("c", VarType::Integer);
    ds.SetVariable("c", 0);
    quint64 recording = s->StartRecording();
    QVERIFY(!ds.SendAhead());
    std::optional<QList<BoundStatement>> reads = s->StopRecording(recording);
    QVERIFY(reads.has_value());
    QCOMPARE(reads->size(), 1);
    QCOMPARE(reads->at(0).text, SqlStatement(ds.SQL.join('\n')).bind(ds).text);
    ds.Open();
    ds.FetchAll();
    ds.Close();
    const int before = executions(*s, "unknown_length");
    QVERIFY(s->SendAhead(*reads));
    ds.Open();
    ds.FetchAll();
    QCOMPARE(ds.RecordCountRead(), 2);
    QCOMPARE(executions(*s, "unknown_length") - before, 1);
    ds.Close();
    s->WholeReadRows = 1; // its reading, two rows, is now a long one
    recording = s->StartRecording();
    QVERIFY(!ds.SendAhead());
    reads = s->StopRecording(recording);
    QVERIFY(reads.has_value());
    QVERIFY(reads->isEmpty());
    QVERIFY(!s->SendAhead(QList<BoundStatement>{SqlStatement(ds.SQL.join('\n')).bind(ds)}));
    QCOMPARE(queryValue(*s, "select 8 from dual").toInt(), 8);
  }

  void closingDropsTheRowsStillComing() {
    auto s = logOn();
    auto ds = std::make_unique<TOracleDataSet>();
    ds->Session = s.get();
    ds->QueryAllRecords = false;
    ds->FetchFirst = 10;
    ds->SQL = {"select g from generate_series(1, 200000) g"};
    ds->Open();
    ds->Close();
    ds.reset(); // the session must not hand rows to a dataset that is gone
    QCOMPARE(queryValue(*s, "select 7 from dual").toInt(), 7);
  }
};

TAVN_TEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
