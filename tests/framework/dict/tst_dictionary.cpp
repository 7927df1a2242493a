// The registry of named dictionaries and the collection of their lists, over datasets on the
// real server: built once, rebuilt in place when marked changed, change notices sent.
#include <QMainWindow>
#include <QtTest>

#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDictDataSet.h"
#include "cExceptions.h"
#include "cVarsShared.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"

using namespace dict;
using tavn::test::ScopedDialogResponder;
using tavn::test::TestDatabase;

namespace {

// A main window that holds the collection and records what the collection asks of it.
class CollectionMainForm : public QMainWindow,
                           public forms::IMainFormServices,
                           public forms::IDataEventNotifier {
  Q_OBJECT
  Q_INTERFACES(forms::IMainFormServices forms::IDataEventNotifier)

 public:
  CollectionMainForm() { forms::SetApplicationMainForm(this); }
  ~CollectionMainForm() override { forms::SetApplicationMainForm(nullptr); }

  TDictVarCollection collection;
  QStringList calls;

  void ChangeImagesSize(int, int) override {}
  TDictVarCollection* GetDictVarCollection() override { return &collection; }
  prefs::TPreference* GetPreference() override { return nullptr; }
  void ShowStatusText(int width, const QString& text) override {
    calls << QString("status %1 %2").arg(width).arg(text);
  }
  void ShowFormToolbar(forms::TTBItemContainer*) override {}
  QString GetDefaultServiceName() override { return {}; }
  void SendDataEvent(const util::TDataEventMessage& message) override {
    calls << QString("event %1#%2#%3").arg(message.Kind, message.Name, message.Action);
  }
};

QStringList texts(const TStrings& list) { return list.Texts(); }

} // namespace

class TestDictionary : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    const QString error = TestDatabase::instance().exec(
        "create table tavn.test_sex (sex_id integer, sex_name varchar(20));"
        "insert into tavn.test_sex values (2, 'Чоловіча'), (1, 'Жіноча');"
        "create table tavn.test_street (street_id varchar(12), street_name varchar(40), "
        "district integer);"
        "insert into tavn.test_street values ('STREET000001', 'Шевченка', 1), "
        "('STREET000002', 'Франка', 1), ('STREET000003', 'Лесі Українки', 2);"
        "grant select on tavn.test_sex, tavn.test_street to tavn_user");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    session = tavn::test::logOn();
    sexes = CreateOraDataSet(session.get(),
                             "select sex_id, sex_name from test_sex order by sex_name", {}, this);
    streets = CreateOraDataSet(
        session.get(),
        "select street_id, street_name from test_street where district = :district "
        "order by street_id", {}, this);
  }

  void init() {
    TestDatabase::instance().exec("delete from tavn.test_sex where sex_id > 2");
  }

  void registrationRefusesASecondOfTheSameName() {
    TDictionaryList list;
    QCOMPARE(list.AddDictionary("Типи наказів", "ORDER_TYPE", sexes, "SEX_NAME", "SEX_ID", "",
                                kIntegerIds, false, false, 0),
             0);
    QCOMPARE(list.AddDictionary("Стать", "SEX", sexes, "SEX_NAME", "SEX_ID", "", kIntegerIds,
                                false, false, 0),
             1);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QCOMPARE(list.AddDictionary("Інша", "order_type", streets, "STREET_NAME", "STREET_ID", "",
                                kRecordKeys, false, false, 0),
             -1);
    QCOMPARE(dialogs.texts(), QStringList{"Повторна ініціалізація довідника - order_type."});
    QCOMPARE(dialogs.last().type, klarn::mtWarning);
    QCOMPARE(list.Find("ORDER_TYPE")->DataSet, sexes);
    QCOMPARE(list.Find("Order_Type")->Title, QString("Типи наказів"));
    QCOMPARE(list.Count(), 2);
  }

  void unknownNamesAndKindsAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("never registered") << "NOPE" << "Невідомий  список - NOPE";
    QTest::newRow("kind 3") << "ODD" << "Невірний тип довідника ODD";
  }

  void unknownNamesAndKindsAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    TDictVarCollection collection;
    collection.DictionaryList().AddDictionary("", "ODD", sexes, "SEX_NAME", "SEX_ID", "", 3,
                                              false, false, 0);
    for (int call = 0; call < 2; ++call) {
      try {
        if (call == 0) collection.GetDictionary(name);
        if (call == 1) collection.GetDictionaryKind(name);
        QFAIL("no error");
      } catch (const EUkrException& e) {
        QCOMPARE(e.message(), error);
      }
    }
  }

  // Built at the first request, kept afterwards; a change notice rebuilds the same list.
  void integerDictionaryIsBuiltOnceAndRebuiltWhenChanged() {
    CollectionMainForm main;
    TDictVarCollection& collection = main.collection;
    collection.DictionaryList().AddDictionary("Стать", "SEX", sexes, "SEX_NAME", "SEX_ID", "",
                                              kIntegerIds, false, false, 0);
    const TStrings& first = collection.GetDictionary("SEX");
    QCOMPARE(texts(first), (QStringList{"Жіноча", "Чоловіча"}));
    QCOMPARE(first.Objects(0).toInt(), 1);
    QCOMPARE(main.calls, (QStringList{"status 300 Ініціалізується: SEX", "status 150 "}));
    QCOMPARE(collection.GetDictionaryKind("SEX"), kIntegerIds);

    TestDatabase::instance().exec("insert into tavn.test_sex values (3, 'Невідома')");
    QCOMPARE(&collection.GetDictionary("SEX"), &first);
    QCOMPARE(first.Count(), 2);  // not read again

    main.calls.clear();
    NotifyDictionaryChanged("SEX");
    QCOMPARE(main.calls, QStringList{"event TD#SEX#DR"});
    const TStrings& rebuilt = collection.GetDictionary("SEX");
    QCOMPARE(&rebuilt, &first);
    QCOMPARE(texts(rebuilt), (QStringList{"Жіноча", "Невідома", "Чоловіча"}));
    QVERIFY(!collection.DictionaryList().Find("SEX")->Changed);

    NotifyDictionaryChanged("NOT_REGISTERED");
    QCOMPARE(main.calls.size(), 3);  // nothing sent for a name nobody registered
  }

  void keyDictionaryKeepsItsEmptyItem() {
    CollectionMainForm main;
    TDictVarCollection& collection = main.collection;
    collection.DictionaryList().AddDictionary("Вулиця", "STREET", streets, "STREET_NAME",
                                              "STREET_ID", "", kRecordKeys, false, true, 0);
    const TStrings& list = collection.GetDictionaryEx("STREET", {{"district", 1}});
    QCOMPARE(texts(list), (QStringList{"", "Шевченка", "Франка"}));
    QCOMPARE(list.Objects(0).toString(), QString("-1"));
    QCOMPARE(list.Objects(1).toString(), QString("STREET000001"));
    // The pairs count only when the list is built again.
    QCOMPARE(collection.GetDictionaryEx("STREET", {{"district", 2}}).Count(), 3);
    MarkDictionaryChanged("STREET");
    QVERIFY(!main.calls.contains("event TD#STREET#DR"));
    const TStrings& other = collection.GetDictionaryEx("STREET", {{"district", 2}});
    QCOMPARE(&other, &list);
    QCOMPARE(texts(other), (QStringList{"", "Лесі Українки"}));
    QCOMPARE(collection.GetDictionaryKind("STREET"), kRecordKeys);
  }

  void valueById_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer id") << "SEX" << "2" << "Чоловіча";
    QTest::newRow("integer id not there") << "SEX" << "9" << "(як було)";
    QTest::newRow("not an integer") << "SEX" << "abc" << "(як було)";
    QTest::newRow("record key") << "STREET" << "STREET000002" << "Франка";
    QTest::newRow("record key not there") << "STREET" << "STREET000099" << "(як було)";
  }

  void valueById() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, text);
    TDictVarCollection collection;
    collection.DictionaryList().AddDictionary("", "SEX", sexes, "SEX_NAME", "SEX_ID", "",
                                              kIntegerIds, false, false, 0);
    collection.DictionaryList().AddDictionary("", "STREET", streets, "STREET_NAME", "STREET_ID",
                                              "", kRecordKeys, false, false, 0);
    collection.GetDictionaryEx("STREET", {{"district", 1}});
    QString value = "(як було)";
    collection.GetValueByIDFromDict(name, id, value);
    QCOMPARE(value, text);
  }

  void valueByIdNeedsNameAndId() {
    TDictVarCollection collection;
    QString value;
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, collection.GetValueByIDFromDict("", "1", value));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, collection.GetValueByIDFromDict("SEX", "", value));
  }

  void datasetCarriesItsDescription() {
    TDictDataSet dataSet;
    TDictionaryInfoComponent* info = dataSet.DictionaryInfo();
    QCOMPARE(info->IDType, idtInteger);
    QCOMPARE(info->TitleLines, 0);
    info->Name = "BUILDING_EDITOR";
    info->IDType = idtUniqueID;
    info->IsAddEmptyRecord = true;
    info->ApplySuspectedErrorsList.Add(sitDouble, ctDU, "FK_CABINET_BUILDING");
    TDictionaryInfoComponent copy;
    copy.CheckSuspectedErrorsList.Add(sitSingle, ctUnknown, "stale");
    copy.Assign(*info);
    QCOMPARE(copy.Name, QString("BUILDING_EDITOR"));
    QCOMPARE(copy.IDType, idtUniqueID);
    QVERIFY(copy.IsAddEmptyRecord);
    QCOMPARE(copy.CheckSuspectedErrorsList.Count(), 0);
    QCOMPARE(copy.ApplySuspectedErrorsList.Count(), 1);
    QCOMPARE(copy.ApplySuspectedErrorsList.Items(0)->Key(), QString("FK_CABINET_BUILDING"));
  }

 private:
  std::unique_ptr<ora::TOracleSession> session;
  ora::TOracleDataSet* sexes = nullptr;
  ora::TOracleDataSet* streets = nullptr;
};

TAVN_TEST_MAIN(TestDictionary)
#include "tst_dictionary.moc"
