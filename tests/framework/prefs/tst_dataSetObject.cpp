// The one-row record object: reading its row, its fields and their conversions, the edit
// cycle, and each store (ini file, user and machine registry) round-tripping its values.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "OraErrors.h"
#include "PrefsFixture.h"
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

  // ---- the row ---------------------------------------------------------------------------

  void openReadsTheOneRow() {
    auto rec = record(prefs::StoreNone);
    int afterOpen = 0;
    rec->AfterOpen = [&](TDataSetObject* dataSet) {
      ++afterOpen;
      QCOMPARE(dataSet, rec.get());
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
    rec->AfterOpen = [&](TDataSetObject*) { handlerRan = true; };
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
