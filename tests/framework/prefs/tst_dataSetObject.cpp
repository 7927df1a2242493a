// The one-row record object: reading its row, its fields and their conversions, the edit
// cycle, each store (ini file, user and machine registry) round-tripping its values, and the
// row written to its table with its detail rows in one transaction.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "OraErrors.h"
#include "PrefsFixture.h"
#include "libDOA.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDataSetObject.h"
#include "cExceptions.h"
#include "uIniFile.h"
#include "uRegistry.h"

using prefs::TDataSetObject;
using prefs::TStoredField;
using tavn::test::ScopedDialogResponder;
using tavn::test::TestDatabase;

namespace {

const QString kPassword = QStringLiteral("Запис-обєкт 1");
const QString kKey = QStringLiteral("\\SOFTWARE\\Kovrel\\TAVN\\Preference");
const QString kSection = QStringLiteral("PREFERENCE");

// One value of every stored type, and a text longer than its field.
const QString kSelect = QStringLiteral(
    "select 'Київ, Хрещатик' as name, 42 as amount, 0.25 as ratio, date '2024-02-29' as day, "
    "timestamp '2024-03-01 08:30:00' as moment, 'abcdefghij' as code, rowid from dual");
const QString kOtherSelect = QStringLiteral(
    "select 'інше' as name, 7 as amount, 0.5 as ratio, date '2000-01-01' as day, "
    "timestamp '2000-01-01 00:00:00' as moment, 'x' as code, rowid from dual");

// A pupil's card: the live row, its dated versions and the pupil's relatives, each written
// through the package.
const char* kCardTables = R"(
create table tavn.t_rec_pupil (pupil_id varchar(12) primary key,
  last_name varchar(30) not null, first_name varchar(30), date_of_birth date,
  rowid bigint generated always as identity unique);
create table tavn.t_rec_hist_pupil (pupil_id varchar(12) not null, actual_from date not null,
  last_name varchar(30) not null, first_name varchar(30), date_of_birth date,
  rowid bigint generated always as identity unique, primary key (pupil_id, actual_from));
create table tavn.t_rec_relative (relative_id integer primary key,
  pupil_id varchar(12) not null references tavn.t_rec_pupil on delete cascade,
  relative_name varchar(60) not null
    constraint ch_rec_relative_name check (relative_name <> 'Помилка'),
  rowid bigint generated always as identity unique);
create schema pck_rec_test;
create procedure pck_rec_test.pupil_insert(i_pupil_id text, i_last_name text,
  i_first_name text, i_date_of_birth date, inout o_doa__rowid bigint)
  security definer set search_path = tavn, pg_temp language plpgsql as $$
begin
  insert into t_rec_pupil (pupil_id, last_name, first_name, date_of_birth)
    values (i_pupil_id, i_last_name, i_first_name, i_date_of_birth)
    returning rowid into o_doa__rowid;
end $$;
create procedure pck_rec_test.pupil_update(i_pupil_id text, i_last_name text,
  i_first_name text, i_date_of_birth date)
  security definer set search_path = tavn, pg_temp language sql as $$
  update t_rec_pupil set last_name = i_last_name, first_name = i_first_name,
    date_of_birth = i_date_of_birth where pupil_id = i_pupil_id $$;
create procedure pck_rec_test.pupil_delete(i_pupil_id text)
  security definer set search_path = tavn, pg_temp language sql as $$
  delete from t_rec_pupil where pupil_id = i_pupil_id $$;
create procedure pck_rec_test.hist_update(i_pupil_id text, i_actual_from date,
  i_last_name text, i_first_name text, i_date_of_birth date)
  security definer set search_path = tavn, pg_temp language sql as $$
  update t_rec_hist_pupil set last_name = i_last_name, first_name = i_first_name,
    date_of_birth = i_date_of_birth where pupil_id = i_pupil_id and actual_from = i_actual_from $$;
create procedure pck_rec_test.relative_insert(i_relative_id integer, i_pupil_id text,
  i_relative_name text)
  security definer set search_path = tavn, pg_temp language sql as $$
  insert into t_rec_relative (relative_id, pupil_id, relative_name)
    values (i_relative_id, i_pupil_id, i_relative_name) $$;
grant usage on schema pck_rec_test to tavn_user;
grant execute on all routines in schema pck_rec_test to tavn_user;
grant select on tavn.t_rec_pupil, tavn.t_rec_hist_pupil, tavn.t_rec_relative to tavn_user;
)";

const char* kCardRows = R"(
truncate tavn.t_rec_pupil, tavn.t_rec_hist_pupil, tavn.t_rec_relative;
insert into tavn.t_rec_pupil (pupil_id, last_name, first_name, date_of_birth)
  values ('P00000000001', 'Бондар', 'Іван', '2013-02-01');
insert into tavn.t_rec_hist_pupil (pupil_id, actual_from, last_name, first_name, date_of_birth)
  values ('P00000000001', '2020-09-01', 'Бондар', 'Іванко', '2013-02-01');
)";

// The card's record: its fields made in code, the full name worked out from them.
class TPupilRecord : public TDataSetObject {
 public:
  TPupilRecord(ora::TOracleSession* session) : TDataSetObject(nullptr, session) {
    AddStringField("PUPIL_ID", 12);
    AddStringField("LAST_NAME", 30);
    AddStringField("FIRST_NAME", 30);
    AddDateTimeField("DATE_OF_BIRTH");
    AddCalculatedField("PIB", TStoredField::String, 61);
    SetRequiredFields({FieldByName("LAST_NAME")}, {"Прізвище"});
    OnCalcFields = [this](ora::TOracleDataSet*) {
      FieldByName("PIB")->SetValue(FieldByName("LAST_NAME")->AsString() + " " +
                                   FieldByName("FIRST_NAME")->AsString());
    };
    DeclareVariable("PUPIL_ID", ora::VarType::String);
  }
};

// The template datasets a card copies its record's statements from: the live row and a
// dated version.
struct CardTemplates {
  ora::TOracleDataSetEx live, history;
  CardTemplates() {
    live.SQL = {"select pupil_id, last_name, first_name, date_of_birth, rowid "
                "from t_rec_pupil where pupil_id = :pupil_id"};
    live.SQLInsert = "begin pck_rec_test.pupil_insert(i_pupil_id => :PUPIL_ID, "
                     "i_last_name => :LAST_NAME, i_first_name => :FIRST_NAME, "
                     "i_date_of_birth => :DATE_OF_BIRTH, o_doa__rowid => :o_doa__rowid); end;";
    live.SQLUpdate = "begin pck_rec_test.pupil_update(i_pupil_id => :OLD_PUPIL_ID, "
                     "i_last_name => :LAST_NAME, i_first_name => :FIRST_NAME, "
                     "i_date_of_birth => :DATE_OF_BIRTH); end;";
    live.SQLDelete = "begin pck_rec_test.pupil_delete(i_pupil_id => :OLD_PUPIL_ID); end;";
    history.SQL = {"select pupil_id, last_name, first_name, date_of_birth, rowid "
                   "from t_rec_hist_pupil where pupil_id = :pupil_id "
                   "and actual_from = :actual_from"};
    history.SQLUpdate = "begin pck_rec_test.hist_update(i_pupil_id => :OLD_PUPIL_ID, "
                        "i_actual_from => :ACTUAL_FROM, i_last_name => :LAST_NAME, "
                        "i_first_name => :FIRST_NAME, i_date_of_birth => :DATE_OF_BIRTH); end;";
  }
  static void use(const ora::TOracleDataSetEx& from, TDataSetObject& record) {
    QVERIFY(TDataSetObject::AssignDataSetSQL(&record, from.SQL.join('\n'), from.SQLInsert,
                                             from.SQLUpdate, from.SQLDelete));
  }
};

std::unique_ptr<ora::TOracleDataSetEx> relativesOf(ora::TOracleSession* session) {
  auto ds = std::make_unique<ora::TOracleDataSetEx>();
  ds->Session = session;
  ds->CachedUpdates = true;
  ds->SQL = {"select relative_id, pupil_id, relative_name, rowid from t_rec_relative "
             "order by relative_id"};
  ds->SQLInsert = "begin pck_rec_test.relative_insert(i_relative_id => :RELATIVE_ID, "
                  "i_pupil_id => :PUPIL_ID, i_relative_name => :RELATIVE_NAME); end;";
  return ds;
}

QStringList storedCards() {
  return TestDatabase::instance().rows(
      "select p.pupil_id, p.last_name, coalesce(string_agg(r.relative_name, ',' "
      "order by r.relative_id), '') from tavn.t_rec_pupil p "
      "left join tavn.t_rec_relative r on r.pupil_id = p.pupil_id "
      "group by p.pupil_id, p.last_name order by p.pupil_id");
}

// The printers of the machine, as the test wants them.
class TPrinterRecord : public TDataSetObject {
 public:
  using TDataSetObject::TDataSetObject;
  QStringList printers;

 protected:
  QStringList InstalledPrinterNames() const override { return printers; }
};

} // namespace

class TestDataSetObject : public QObject {
  Q_OBJECT

  std::unique_ptr<ora::TOracleSession> session_;
  QTemporaryDir dir_;

  // The stored fields carry `tag`; CODE (4 characters) is kept nowhere.
  std::unique_ptr<TDataSetObject> record(int tag, const QString& select = kSelect) {
    auto result = std::make_unique<TPrinterRecord>(nullptr, session_.get());
    result->AddStringField("NAME", 40)->Tag = tag;
    result->AddIntegerField("AMOUNT")->Tag = tag;
    result->AddFloatField("RATIO")->Tag = tag;
    result->AddField("DAY", TStoredField::Date, 0)->Tag = tag;
    result->AddDateTimeField("MOMENT")->Tag = tag;
    result->AddStringField("CODE", 4);
    result->SQL = QStringList{select};
    return result;
  }

  static QVariantList values(const TDataSetObject& record) {
    QVariantList list;
    for (const TStoredField* field : record.Fields()) list << field->Value();
    return list;
  }

  // New values for the stored fields, one of them empty.
  static void change(TDataSetObject& record) {
    record.Edit();
    record.FieldByName("NAME")->SetValue(QStringLiteral("  Львів; \"центр\" = 1  "));
    record.FieldByName("AMOUNT")->SetValue(-15);
    record.FieldByName("RATIO")->SetValue(1234.5678);
    record.FieldByName("DAY")->Clear();
    record.FieldByName("MOMENT")->SetValue(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)));
    record.Post();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QVERIFY(dir_.isValid());
    auto& db = TestDatabase::instance();
    session_ = tavn::test::logOnAs(db.createUser("dsobject", kPassword, {"tavn_user"}), kPassword);
  }

  void init() { tavn::test::clearRegistries(); }

  // ---- the row in its table --------------------------------------------------------------

  void recordIsWrittenWithItsDetailsInOneTransaction() {
    static const bool made = TestDatabase::instance().exec(kCardTables).isEmpty();
    QVERIFY(made);
    QCOMPARE(TestDatabase::instance().exec(kCardRows), QString());
    CardTemplates templates;
    TPupilRecord card(session_.get());
    // The card binds its controls to the fields before any row is read.
    QVERIFY(card.FieldByName("LAST_NAME")->Required);
    CardTemplates::use(templates.live, card);
    QCOMPARE(card.SQLUpdate, templates.live.SQLUpdate);
    card.SetVariable("PUPIL_ID", "P00000000001");
    card.Open();
    QCOMPARE(card.FieldByName("PIB")->AsString(), QString("Бондар Іван"));
    QCOMPARE(card.FieldByName("DATE_OF_BIRTH")->AsDateTime(), QDate(2013, 2, 1).startOfDay());
    auto relatives = relativesOf(session_.get());
    relatives->Open();

    // The card and a relative the server refuses: nothing of the save stays.
    card.Edit();
    card.FieldByName("LAST_NAME")->SetValue("Бондаренко");
    card.Post();
    QVERIFY(card.IsModified());
    QCOMPARE(card.FieldByName("PIB")->AsString(), QString("Бондаренко Іван"));
    relatives->Append();
    relatives->FieldByName("RELATIVE_ID")->SetValue(1);
    relatives->FieldByName("PUPIL_ID")->SetValue("P00000000001");
    relatives->FieldByName("RELATIVE_NAME")->SetValue("Помилка");
    relatives->Post();
    QCOMPARE(tavn::test::errorCodeOf([&] { ApplyDataSetUpdates({&card, relatives.get()}); }),
             2290);
    QCOMPARE(storedCards(), QStringList{"P00000000001|Бондар|"});
    QVERIFY(card.UpdatesPending());
    QVERIFY(!session_->InTransaction());
    // Mended, the same save writes both.
    relatives->FieldByName("RELATIVE_NAME")->SetValue("Бондар Олена");
    relatives->Post();
    QVERIFY(ApplyDataSetUpdates({&card, relatives.get()}));
    QCOMPARE(storedCards(), QStringList{"P00000000001|Бондаренко|Бондар Олена"});
    QVERIFY(!card.UpdatesPending());
    QVERIFY(!card.IsModified());
    QCOMPARE(card.FieldByName("LAST_NAME")->OldValue(), QVariant("Бондаренко"));

    // A new pupil: the empty record takes a row, which the insert writes.
    card.Close();
    card.SetVariable("PUPIL_ID", "P00000000002");
    card.Open();
    QVERIFY(card.IsEmpty());
    card.Edit();
    QCOMPARE(card.state(), TDataSetObject::dsInsert);
    card.FieldByName("PUPIL_ID")->SetValue("P00000000002");
    card.FieldByName("FIRST_NAME")->SetValue("Олесь");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(ECheckRequiredFields, card.Post());
    QVERIFY2(dialogs.last().text.contains("\"Прізвище\""), qPrintable(dialogs.last().text));
    card.FieldByName("LAST_NAME")->SetValue("Ткач");
    QVERIFY(ApplyDataSetUpdates({&card}));
    QCOMPARE(storedCards(), (QStringList{"P00000000001|Бондаренко|Бондар Олена",
                                         "P00000000002|Ткач|"}));
    QCOMPARE(card.RowId(), TestDatabase::instance().value(
                               "select rowid from tavn.t_rec_pupil where pupil_id = "
                               "'P00000000002'"));
    // Deleted, and gone from the table with the save.
    card.Delete();
    QVERIFY(card.IsEmpty());
    QVERIFY(ApplyDataSetUpdates({&card}));
    QCOMPARE(storedCards(), QStringList{"P00000000001|Бондаренко|Бондар Олена"});

    // The same record switched to the pupil's dated version: read and written there.
    CardTemplates::use(templates.history, card);
    card.DeclareVariable("ACTUAL_FROM", ora::VarType::Date);
    card.SetVariable("ACTUAL_FROM", QDate(2020, 9, 1));
    card.Close();
    card.SetVariable("PUPIL_ID", "P00000000001");
    card.Open();
    QCOMPARE(card.FieldByName("PIB")->AsString(), QString("Бондар Іванко"));
    card.Edit();
    card.FieldByName("FIRST_NAME")->SetValue("Іван");
    card.Post();
    QVERIFY(ApplyDataSetUpdates({&card}));
    QCOMPARE(TestDatabase::instance().value(
                 "select first_name from tavn.t_rec_hist_pupil where pupil_id = 'P00000000001'"),
             QString("Іван"));
    QCOMPARE(storedCards(), QStringList{"P00000000001|Бондаренко|Бондар Олена"});
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // ---- the row ---------------------------------------------------------------------------

  void openReadsTheOneRow() {
    auto rec = record(prefs::StoreNone);
    int afterOpen = 0;
    rec->AfterOpen = [&](ora::TOracleDataSet* dataSet) {
      ++afterOpen;
      QVERIFY(dataSet == rec.get());
    };
    rec->Open();
    QCOMPARE(afterOpen, 1);
    QCOMPARE(rec->state(), TDataSetObject::dsBrowse);
    QCOMPARE(rec->RecordCount(), 1);
    QCOMPARE(values(*rec),
             (QVariantList{QStringLiteral("Київ, Хрещатик"), 42, 0.25, QDate(2024, 2, 29),
                           QDateTime(QDate(2024, 3, 1), QTime(8, 30)), QStringLiteral("abcd")}));
    for (const TStoredField* field : rec->Fields()) QCOMPARE(field->OldValue(), field->Value());
    QVERIFY(!rec->FindField("ROWID"));
    QVERIFY(!rec->IsModified());
    QCOMPARE(rec->FieldByName("moment")->AsString(), QStringLiteral("01.03.2024 08:30:00"));
    QCOMPARE(rec->FieldByName("ratio")->AsString(), QStringLiteral("0.25"));
  }

  void selectTakesTheRecordsVariables() {
    TDataSetObject rec(nullptr, session_.get());
    rec.AddIntegerField("AMOUNT");
    rec.SQL = QStringList{"select amount from (values (1), (2), (3)) t(amount) "
                          "where amount = :wanted::integer"};
    rec.DeclareVariable("wanted", ora::VarType::Integer);
    for (int wanted : {2, 3}) {
      rec.SetVariable("wanted", wanted);
      rec.Close();
      rec.Open();
      QCOMPARE(rec.FieldByName("AMOUNT")->Value(), QVariant(wanted));
    }
  }

  void openRefusesWhatIsNotOneRow_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("message");
    QTest::newRow("two rows") << kSelect + " union all " + kSelect
                              << "Помилка в модулі cDataSetObject в процедурі DataSetAfterOpen!"
                                 "\n\rЗапит повертає більше одного рядка!";
    QTest::newRow("field not selected")
        << "select 'a' as name, 0.25 as ratio, current_date as day, localtimestamp as moment, "
           "'x' as code from dual"
        << "Поле 'AMOUNT' не знайдено в запиті";
    QTest::newRow("text in a number field")
        << "select 'a' as name, 'багато' as amount, 0.25 as ratio, current_date as day, "
           "localtimestamp as moment, 'x' as code from dual"
        << "'багато' is not a valid integer value for field 'AMOUNT'";
  }

  void openRefusesWhatIsNotOneRow() {
    QFETCH(QString, select);
    QFETCH(QString, message);
    auto rec = record(prefs::StoreNone, select);
    bool handlerRan = false;
    rec->AfterOpen = [&](ora::TOracleDataSet*) { handlerRan = true; };
    try {
      rec->Open();
      QFAIL("opened");
    } catch (const ora::Exception& e) {
      QCOMPARE(e.message(), message);
    }
    QVERIFY(!rec->Active());
    QVERIFY(!handlerRan);
    QVERIFY(rec->FieldByName("NAME")->IsNull());
  }

  void emptySelectGivesARowOnEdit() {
    auto rec = record(prefs::StoreNone, kSelect + " where 1 = 0");
    rec->Open();
    QVERIFY(rec->IsEmpty());
    QVERIFY(rec->FieldByName("AMOUNT")->IsNull());
    rec->Edit();
    QCOMPARE(rec->state(), TDataSetObject::dsInsert);
    rec->FieldByName("AMOUNT")->SetValue(5);
    rec->Post();
    QCOMPARE(rec->RecordCount(), 1);
    rec->CancelUpdates();
    QVERIFY(rec->IsEmpty());
    QVERIFY(rec->FieldByName("AMOUNT")->IsNull());
  }

  // ---- fields ----------------------------------------------------------------------------

  void addFieldErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("reason");
    QTest::newRow("same name in other case")
        << "name" << false << "Поле 'name' вже є в наборі даних";
    QTest::newRow("no name") << " " << false << "Поле не має назви";
    QTest::newRow("record open") << "EXTRA" << true
                                 << "Неможливо додати поле 'EXTRA' до відкритого набору даних";
  }

  void addFieldErrors() {
    QFETCH(QString, name);
    QFETCH(bool, open);
    QFETCH(QString, reason);
    auto rec = record(prefs::StoreNone);
    if (open) rec->Open();
    const auto before = rec->Fields();
    ScopedDialogResponder dialogs;
    dialogs.click("Ok");
    QVERIFY_THROWS_EXCEPTION(ora::EDatabaseError,
                             rec->AddField(name, TStoredField::String, 10));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QStringLiteral("Помилка"));
    QCOMPARE(dialogs.last().text, QStringLiteral("Помилка, при спробі додати поле"));
    // The window shows "\r\n" as one line break.
    QCOMPARE(dialogs.last().details,
             "В функції AddField модуля cDataSetObject виникла помилка: \n " + reason);
    QCOMPARE(rec->Fields(), before);
  }

  void requiredFields() {
    auto rec = record(prefs::StoreNone);
    TStoredField* name = rec->FieldByName("NAME");
    TStoredField* amount = rec->FieldByName("AMOUNT");
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Ok");
      rec->SetRequiredFields({name, amount}, {"Назва"});
      QCOMPARE(dialogs.texts(), QStringList{"Кількість полів не співпадає з кількістю строк!"});
      QCOMPARE(dialogs.last().details,
               QStringLiteral("В функції SetRequiredFields модуля cDataSetObject виникла "
                              "помилка: \n "));
      QVERIFY(!name->Required && !amount->Required);
    }
    rec->SetRequiredFields({name, amount}, {"Назва", "Кількість"});
    QVERIFY(name->Required && amount->Required);
    QCOMPARE(amount->DisplayName(), QStringLiteral("Кількість"));

    rec->Open();
    rec->Edit();
    amount->Clear();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(ECheckRequiredFields, rec->Post());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("\"Кількість\""), qPrintable(dialogs.last().text));
    QCOMPARE(rec->state(), TDataSetObject::dsEdit);
  }

  void valuesConvert_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("error"); // -1: none, else the EConvertError kind
    using F = TStoredField;
    using E = ora::EConvertError;
    QTest::newRow("integer from text")
        << int(F::Integer) << QVariant(" 12 ") << QVariant(12) << -1;
    QTest::newRow("integer from float") << int(F::Integer) << QVariant(3.6) << QVariant(4) << -1;
    QTest::newRow("integer from decimal text")
        << int(F::Integer) << QVariant("1.5") << QVariant() << int(E::Integer);
    QTest::newRow("integer beyond range")
        << int(F::Integer) << QVariant(1e12) << QVariant() << int(E::Integer);
    QTest::newRow("float from text") << int(F::Float) << QVariant("0.5") << QVariant(0.5) << -1;
    QTest::newRow("float with comma")
        << int(F::Float) << QVariant("1,5") << QVariant() << int(E::Float);
    QTest::newRow("date from text")
        << int(F::Date) << QVariant("29.02.2024") << QVariant(QDate(2024, 2, 29)) << -1;
    QTest::newRow("no such date")
        << int(F::Date) << QVariant("31.02.2024") << QVariant() << int(E::Date);
    QTest::newRow("date-time from text")
        << int(F::DateTime) << QVariant("01.03.2024 08:30")
        << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30))) << -1;
    QTest::newRow("text cut to size")
        << int(F::String) << QVariant(123456) << QVariant("1234") << -1;
    QTest::newRow("empty text is no value")
        << int(F::String) << QVariant(QString()) << QVariant() << -1;
    QTest::newRow("flag above its range")
        << int(F::Float) << QVariant(2) << QVariant() << int(E::Range);
    QTest::newRow("flag within its range") << int(F::Float) << QVariant(1) << QVariant(1.0) << -1;
  }

  void valuesConvert() {
    QFETCH(int, type);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(int, error);
    TDataSetObject rec(nullptr, session_.get());
    TStoredField* field = rec.AddField("F", TStoredField::Type(type), 4);
    if (QByteArray(QTest::currentDataTag()).startsWith("flag")) {
      field->MinValue = 0;
      field->MaxValue = 1;
    }
    rec.SQL = QStringList{"select null as f from dual"};
    rec.Open();
    rec.Edit();
    try {
      field->SetValue(input);
      QCOMPARE(error, -1);
      QCOMPARE(field->Value(), stored);
    } catch (const ora::EConvertError& e) {
      QCOMPARE(int(e.kind()), error);
      QVERIFY(field->IsNull());
    }
  }

  void valuesChangeOnlyWhileEdited() {
    auto rec = record(prefs::StoreNone);
    QVERIFY_THROWS_EXCEPTION(ora::EDatabaseError, rec->Edit());
    rec->Open();
    QVERIFY_THROWS_EXCEPTION(ora::EDatabaseError, rec->FieldByName("AMOUNT")->SetValue(1));
    QCOMPARE(rec->FieldByName("AMOUNT")->Value(), QVariant(42));
    QVERIFY_THROWS_EXCEPTION(ora::EDatabaseError, rec->FieldByName("NOTHING"));
  }

  void editCycleAndCachedChanges() {
    auto rec = record(prefs::StoreNone);
    rec->Open();
    QSignalSpy modified(rec.get(), &TDataSetObject::IsModifiedChange);
    TStoredField* amount = rec->FieldByName("AMOUNT");

    rec->Edit();
    amount->SetValue(42); // the same value changes nothing
    QVERIFY(!rec->IsModified());
    amount->SetValue(43);
    rec->Cancel();
    QCOMPARE(amount->Value(), QVariant(42));

    rec->Edit();
    amount->SetValue(44);
    amount->SetValue(45);
    rec->Post();
    QVERIFY(rec->IsModified());
    QCOMPARE(modified.count(), 1); // the flag changes once
    QCOMPARE(amount->OldValue(), QVariant(42));

    rec->CommitUpdates();
    QCOMPARE(amount->OldValue(), QVariant(45));
    rec->Edit();
    amount->SetValue(46);
    rec->CancelUpdates();
    QCOMPARE(amount->Value(), QVariant(45));
    QCOMPARE(rec->state(), TDataSetObject::dsBrowse);
    QVERIFY(!rec->IsModified());
  }

  // ---- ini file --------------------------------------------------------------------------

  void iniRoundTrip() {
    const QString fileName = dir_.filePath("roundtrip.ini");
    QFile::remove(fileName);
    tavn::test::writeFile(fileName, "; kept by hand\r\n[OTHER]\r\nNAME=stays\r\n");
    util::TIniFile ini(fileName);
    auto written = record(prefs::StoreIni);
    written->Open();
    change(*written);
    written->WriteToIni(kSection, ini);

    auto read = record(prefs::StoreIni, kOtherSelect);
    read->Open();
    read->Edit();
    read->ReadFromIni(kSection, ini);
    read->Post();
    QCOMPARE(values(*read).mid(0, 5), values(*written).mid(0, 5));
    QCOMPARE(read->FieldByName("CODE")->Value(), QVariant("x"));
    QCOMPARE(ini.ReadSection(kSection), (QStringList{"NAME", "AMOUNT", "RATIO", "DAY", "MOMENT"}));
    QCOMPARE(ini.ReadString(kSection, "DAY"), QString());
    QCOMPARE(ini.ReadString("OTHER", "NAME"), QStringLiteral("stays"));
    QVERIFY(tavn::test::fileText(fileName).startsWith("; kept by hand\r\n"));
  }

  void iniReadRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("empty number") << "AMOUNT" << false << QByteArray("AMOUNT=") << QVariant();
    QTest::newRow("empty required number")
        << "AMOUNT" << true << QByteArray("AMOUNT=") << QVariant(42);
    QTest::newRow("number that does not read")
        << "AMOUNT" << false << QByteArray("AMOUNT=forty") << QVariant(42);
    QTest::newRow("float") << "RATIO" << false << QByteArray("RATIO=0.75") << QVariant(0.75);
    QTest::newRow("flag outside its range")
        << "FLAG" << false << QByteArray("FLAG=5") << QVariant(1.0);
    QTest::newRow("date zero") << "DAY" << false << QByteArray("DAY=0") << QVariant();
    QTest::newRow("required date zero")
        << "DAY" << true << QByteArray("DAY=0") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("date") << "DAY" << false << QByteArray("DAY=1.9.2023")
                          << QVariant(QDate(2023, 9, 1));
    QTest::newRow("absent value") << "NAME" << false << QByteArray("OTHER=1")
                                  << QVariant("Київ, Хрещатик");
    QTest::newRow("absent section")
        << "NAME" << false << QByteArray() << QVariant("Київ, Хрещатик");
  }

  void iniReadRules() {
    QFETCH(QString, field);
    QFETCH(bool, required);
    QFETCH(QByteArray, line);
    QFETCH(QVariant, expected);
    const QString fileName = dir_.filePath("rules.ini");
    tavn::test::writeFile(fileName,
                          line.isEmpty() ? QByteArray() : "[PREFERENCE]\n" + line + "\n");
    auto rec = record(prefs::StoreIni, QString(kSelect).replace("rowid", "1 as flag, rowid"));
    TStoredField* flag = rec->AddFloatField("FLAG");
    flag->Tag = prefs::StoreIni;
    flag->MinValue = 0;
    flag->MaxValue = 1;
    rec->FieldByName(field)->Required = required;
    rec->Open();
    rec->Edit();
    rec->ReadFromIni(kSection, util::TIniFile(fileName));
    QCOMPARE(rec->FieldByName(field)->Value(), expected);
  }

  void printerName_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed") << QStringList{"Canon", "HP LaserJet"} << "HP LaserJet"
                               << "HP LaserJet";
    QTest::newRow("gone: the first one") << QStringList{"Canon", "HP LaserJet"} << "Epson"
                                         << "Canon";
    QTest::newRow("no printer at all") << QStringList{} << "Epson" << "";
  }

  void printerName() {
    QFETCH(QStringList, installed);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    const QString fileName = dir_.filePath("printer.ini");
    tavn::test::writeFile(fileName, "[PREFERENCE]\nPRINTER_NAME=" + stored.toUtf8() + "\n");
    TPrinterRecord rec(nullptr, session_.get());
    rec.printers = installed;
    rec.AddStringField("PRINTER_NAME", 50)->Tag = prefs::StoreIni;
    rec.SQL = QStringList{"select null as printer_name from dual"};
    rec.Open();
    rec.Edit();
    rec.ReadFromIni(kSection, util::TIniFile(fileName));
    QCOMPARE(rec.FieldByName("PRINTER_NAME")->AsString(), expected);
  }

  void unwritableIniFiles() {
    // A read-only file is left alone without a word ...
    const QString fileName = dir_.filePath("readonly.ini");
    tavn::test::writeFile(fileName, "[PREFERENCE]\nAMOUNT=1\n");
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    auto rec = record(prefs::StoreIni);
    rec->Open();
    change(*rec);
    util::TIniFile readOnly(fileName);
    rec->WriteToIni(kSection, readOnly);
    QCOMPARE(tavn::test::fileText(fileName), QByteArray("[PREFERENCE]\nAMOUNT=1\n"));
    // ... a file that cannot be made is reported to the caller.
    util::TIniFile nowhere("/dev/null/TAVN.ini");
    QVERIFY_THROWS_EXCEPTION(ora::Exception, rec->WriteToIni(kSection, nowhere));
  }

  // ---- registry --------------------------------------------------------------------------

  void registryRoundTrip_data() {
    QTest::addColumn<int>("tag");
    QTest::newRow("user") << int(prefs::StoreUserRegistry);
    QTest::newRow("machine") << int(prefs::StoreMachineRegistry);
  }

  void registryRoundTrip() {
    QFETCH(int, tag);
    const bool user = tag == prefs::StoreUserRegistry;
    auto written = record(tag);
    written->Open();
    change(*written);
    written->WriteToUserRegistry(kKey);
    written->WriteToMachineRegistry(kKey);
    const util::RegistryRoot own = user ? util::HKEY_CURRENT_USER : util::HKEY_LOCAL_MACHINE;
    const util::RegistryRoot other = user ? util::HKEY_LOCAL_MACHINE : util::HKEY_CURRENT_USER;
    QCOMPARE(util::RegReadString(own, kKey, "AMOUNT"), QStringLiteral("-15"));
    QCOMPARE(util::RegReadString(own, kKey, "MOMENT"), QStringLiteral("31.12.2025 23:59:58"));
    QVERIFY(!util::TRegistry(other).KeyExists(kKey));
    QVERIFY(util::RegReadString(own, kKey, "CODE").isEmpty());

    auto read = record(tag, kOtherSelect);
    read->Open();
    read->Edit();
    TDataSetObject::ReadFromUserRegistry(*read, kKey);
    TDataSetObject::ReadFromMachineRegistry(*read, kKey);
    read->Post();
    QCOMPARE(values(*read).mid(0, 5), values(*written).mid(0, 5));
  }

  void missingRegistryKeyKeepsTheSelectsValues() {
    for (int tag : {prefs::StoreUserRegistry, prefs::StoreMachineRegistry}) {
      auto rec = record(tag);
      rec->Open();
      const QVariantList selected = values(*rec);
      rec->Edit();
      TDataSetObject::ReadFromUserRegistry(*rec, kKey);
      TDataSetObject::ReadFromMachineRegistry(*rec, kKey);
      QCOMPARE(values(*rec), selected);
    }
  }

  void logonPasswordIsNeverStored() {
    const QString fileName = dir_.filePath("password.ini");
    tavn::test::writeFile(fileName, "[PREFERENCE]\nPASSWORD=from-file\n");
    util::RegWriteString(util::HKEY_CURRENT_USER, kKey, "PASSWORD", "from-registry", true);
    for (int tag : {prefs::StoreIni, prefs::StoreUserRegistry}) {
      TDataSetObject rec(nullptr, session_.get());
      rec.AddStringField("PASSWORD", 20)->Tag = tag;
      rec.SQL = QStringList{"select 'typed' as password from dual"};
      rec.Open();
      rec.Edit();
      rec.ReadFromIni(kSection, util::TIniFile(fileName));
      TDataSetObject::ReadFromUserRegistry(rec, kKey);
      QCOMPARE(rec.FieldByName("PASSWORD")->AsString(), QStringLiteral("typed"));
      rec.FieldByName("PASSWORD")->SetValue("secret");
      rec.Post();
      util::TIniFile ini(fileName);
      rec.WriteToIni(kSection, ini);
      rec.WriteToUserRegistry(kKey);
      QCOMPARE(ini.ReadString(kSection, "PASSWORD"), QStringLiteral("from-file"));
      QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kKey, "PASSWORD"),
               QStringLiteral("from-registry"));
    }
  }
};

TAVN_TEST_MAIN(TestDataSetObject)
#include "tst_dataSetObject.moc"
