// The row signer over rows in memory: the sign strings (null, date-time, floats, blobs,
// detail rows in their order), signing with one agents row, the check of what was signed, and
// its refusals (a changed value or detail row, another key of a known agent, signatures of two
// agents, a signature not in its one text, no key); the version texts.
#include <map>

#include <QTest>

#include "GrdDSTU.h"
#include "LoaderTestKit.h"
#include "TestMain.h"
#include "cCryptParamsStorage.h"
#include "cDataTransfer.h"
#include "cPackParamsStorage.h"
#include "cSigner.h"
#include "cStructureDoc.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"

using namespace tavn::exchange;
using tavn::crypto::TCryptParamsStorage;
using tavn::crypto::TPackParamsStorage;
using tavn::exchange::test::errorOf;

namespace {

// The transfer's datasets, by name, in memory.
class MemoryTransfer : public IDataTransfer {
 public:
  std::map<QString, std::unique_ptr<TMemoryLoaderDataSet>> sets;
  int finished = 0;

  TMemoryLoaderDataSet& add(const QString& table, std::vector<TLoaderField> fields,
                            std::vector<QVariantList> rows = {}) {
    auto& ds = sets[QStringLiteral("SRC") + table.toUpper()];
    ds = std::make_unique<TMemoryLoaderDataSet>(std::move(fields), std::move(rows));
    return *ds;
  }
  TMemoryLoaderDataSet& operator[](const QString& table) {
    return *sets.at(QStringLiteral("SRC") + table.toUpper());
  }
  bool Prepare(unsigned char) override { return true; }
  TLoaderDataSet* GetDataSet(const QString& name) override {
    const auto found = sets.find(name.toUpper());
    if (found == sets.end()) return nullptr;
    if (!found->second->Active()) found->second->Open();
    return found->second.get();
  }
  void Transfer() override {}
  void GetFieldName(const TPSColumn& column, const QString&, QString& fieldName) override {
    // The temporary side's names, as on import.
    fieldName = column.TmpTblsDbName.isEmpty() ? column.Name : column.TmpTblsDbName;
  }
  void Finish(bool) override { ++finished; }
  void SetOnImportStart(TLoaderPackEvent) override {}
  void SetOnImportFinish(TLoaderPackEvent) override {}
  void SetOnImportRowError(TLoaderRowErrorEvent) override {}
  void SetOnExportStart(TLoaderPackEvent) override {}
  void SetOnExportFinish(TLoaderPackEvent) override {}
  void SetOnExportRowError(TLoaderRowErrorEvent) override {}
};

struct KeyPair {
  std::string publicKey, secretKey;
};

// The keys the receiver holds, by agent (secret keys only for its own agent).
class MemoryKeys : public ICryptParams {
 public:
  std::map<QString, KeyPair> keys;
  QStringList asked;
  void GetPackCryptKey() override {}
  void GetAgentKeys(const QString& agentId) override {
    asked << agentId;
    const auto found = keys.find(agentId);
    if (found == keys.end()) return;
    auto& storage = TCryptParamsStorage::CreateInstance();
    storage.SetAgentPublicKey(found->second.publicKey);
    storage.SetAgentSecretKey(found->second.secretKey);
  }
  void SetCryptKeyCallback(TPackCryptKeyEvent) override {}
};

KeyPair newKeys() {
  tavn::crypto::Bytes24 d{};
  tavn::crypto::DstuPoint q;
  tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q);
  return {tavn::crypto::BytesToHex(q.x) + tavn::crypto::BytesToHex(q.y),
          tavn::crypto::BytesToHex(d)};
}

const QDateTime kBorn(QDate(2012, 3, 9), QTime(8, 30, 15, 250));

} // namespace

class TestSigner : public QObject {
  Q_OBJECT

  KeyPair school_ = newKeys();

  // The tables of the structure in memory: two pupils (the first with two documents read in
  // the reverse of their order), one pack-info row, empty signatures and agents tables.
  std::shared_ptr<MemoryTransfer> tables() {
    auto t = std::make_shared<MemoryTransfer>();
    t->add("PACK_INFO", {{"PACK_ID", TFieldType::String}, {"SCHOOL_ID", TFieldType::Float},
                         {"PACK_CREATED", TFieldType::DateTime}, {"SIGN_ID", TFieldType::String}},
           {{"PACK0000001", 101.0, kBorn, QVariant()}});
    t->add("SIGNATURE", {{"SIGNATURE_ID", TFieldType::String}, {"AGENT_ID", TFieldType::String},
                         {"SIGNATURE_VALUE", TFieldType::Memo},
                         {"SIGNATURE_VERSION", TFieldType::String},
                         {"SIGNATURE_DATE", TFieldType::DateTime}});
    t->add("AGENT", {{"AGENT_ID", TFieldType::String}, {"SIGNATURE_ID", TFieldType::String},
                     {"PUBLIC_KEY", TFieldType::String}});
    t->add("PUPIL",
           {{"PUPIL_ID", TFieldType::String}, {"SCHOOL_ID", TFieldType::Integer},
            {"LAST_NAME", TFieldType::String}, {"BORN", TFieldType::DateTime},
            {"HEIGHT", TFieldType::Float}, {"WEIGHT", TFieldType::Float},
            {"PHOTO", TFieldType::Blob}, {"NOTE", TFieldType::Memo},
            {"SIGN_ID", TFieldType::String}},
           {{"P1", 101, "  Шевченко ", kBorn, 1.45, double(0.1f), QByteArray("\x00\xff\x10", 3),
             QVariant(), QVariant()},
            {"P2", 101, "Коваль", QVariant(), 1.5, 2.0, QVariant(), "примітка", QVariant()}});
    t->add("PUPIL_DOC",
           {{"DOC_ID", TFieldType::String}, {"PUPIL_ID", TFieldType::String},
            {"SCHOOL_ID", TFieldType::Float}, {"DOC_NUMBER", TFieldType::String},
            {"ISSUED", TFieldType::DateTime}, {"SIGN_ID", TFieldType::String}},
           {{"D2", "P1", 101.0, "БК-2", QDateTime(QDate(2020, 9, 1), QTime()), QVariant()},
            {"D1", "P1", 101.0, "АБ-1", QVariant(), QVariant()}});
    return t;
  }
  std::shared_ptr<MemoryKeys> receiverKeys(bool knowsSchool) {
    auto k = std::make_shared<MemoryKeys>();
    if (knowsSchool) k->keys["SCH1"] = {school_.publicKey, {}};
    return k;
  }
  std::shared_ptr<MemoryKeys> schoolKeys() {
    auto k = std::make_shared<MemoryKeys>();
    k->keys["SCH1"] = school_;
    return k;
  }
  static std::shared_ptr<IDataStructure> structure() {
    return std::make_shared<TDataStructure>(QStringLiteral(TAVN_EXCHANGE_FIXTURES "/Kernel.xml"));
  }
  static TPSSignature rule(const QString& table) {
    TPSSignatures rules;
    structure()->GetSignatures(rules);
    for (const auto& r : rules)
      if (r.Name == table) return r;
    return {};
  }
  // Signs the tables as the school.
  void sign(const std::shared_ptr<MemoryTransfer>& t) {
    TPackParamsStorage::CreateInstance().SetAgentID("SCH1");
    TSigner signer(structure(), schoolKeys(), t);
    QVERIFY(signer.SignTables());
  }
  // Checks them as the department; the error text, empty when they passed.
  QString check(const std::shared_ptr<MemoryTransfer>& t, std::shared_ptr<MemoryKeys> keys) {
    TPackParamsStorage::CreateInstance().SetAgentID("DEPT1");
    TPackParamsStorage::CreateInstance().SetPackAgent({}, {});
    return errorOf([&] {
      TSigner signer(structure(), keys, t);
      signer.CheckTables();
    });
  }

 private slots:
  void initTestCase() {
    if (!tavn::crypto::TSecurity::IsGeneratorInitialized())
      tavn::crypto::TCryptographerDSTU().InitGenerator();
  }
  void cleanup() { TPackParamsStorage::FreeInstance(); }

  // The signature of a row, found through its signature id.
  static QString signatureOf(MemoryTransfer& t, const QString& table, const QString& key) {
    auto& rows = t[table];
    const int idField = rows.FieldIndex("SIGN_ID");
    if (!rows.Locate(0, key)) return {};
    const QString id = rows.ValueText(idField);
    auto& signatures = t["SIGNATURE"];
    if (!signatures.Locate(0, id)) return {};
    return signatures.ValueText(2);
  }

  // The texts of a sign string: each its length in UTF-8 bytes, ":" and itself.
  static QString texts(const QStringList& values) {
    QString out;
    for (const QString& v : values) out += QString::number(v.toUtf8().size()) + ':' + v;
    return out;
  }

  // The format first; the leading symbol and every text with its length: null the empty text,
  // a date-time its seconds, floats their shortest text, a blob its hex, texts without their
  // blanks; the detail rows bracketed, in the order of their order column.
  void signStringOfARowWithItsDetails() {
    auto t = tables();
    sign(t);
    const QString p1 = "F2;" +
                       texts({"P", "P1", "101", "Шевченко", "09.03.2012 08:30:15", "1.45",
                              "0.10000000149011612", "00FF10", ""}) +
                       "{(" + texts({"D", "D1", "P1", "101", "АБ-1", ""}) + ")(" +
                       texts({"D", "D2", "P1", "101", "БК-2", "01.09.2020 00:00:00"}) + ")}";
    const QString p2 = "F2;" + texts({"P", "P2", "101", "Коваль", "", "1.5", "2", "",
                                      "примітка"}) + "{}";
    const QString doc = "F2;" + texts({"d", "D1", "P1", "101", "АБ-1", ""});
    tavn::crypto::TCryptographerDSTU dstu;
    const auto verifies = [&](const QString& text, const QString& signature) {
      const QByteArray utf8 = text.toUtf8();
      return dstu.Verify(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                         school_.publicKey, signature.toStdString(), 0x0402);
    };
    QVERIFY(verifies(p1, signatureOf(*t, "PUPIL", "P1")));
    QVERIFY(verifies(p2, signatureOf(*t, "PUPIL", "P2")));
    QVERIFY(verifies(doc, signatureOf(*t, "PUPIL_DOC", "D1")));
    QVERIFY(!verifies(p1 + " ", signatureOf(*t, "PUPIL", "P1")));
  }

  // Five signed rows, five signatures of the school's agent, one agents row with its key.
  void signingWritesOneAgentsRow() {
    auto t = tables();
    sign(t);
    auto& signatures = (*t)["SIGNATURE"];
    QCOMPARE(signatures.RecordCount(), 5);
    for (signatures.First(); !signatures.Eof(); signatures.Next()) {
      QCOMPARE(signatures.ValueText(1), "SCH1");
      QCOMPARE(signatures.ValueText(3), "DSTU 24");
      QCOMPARE(signatures.ValueText(0).size(), 12);
      QVERIFY(signatures.Value(4).toDateTime().isValid());
    }
    auto& agents = (*t)["AGENT"];
    QCOMPARE(agents.RecordCount(), 1);
    agents.First();
    QCOMPARE(agents.ValueText(0), "SCH1");
    QCOMPARE(agents.ValueText(2), QString::fromStdString(school_.publicKey));
    // Every signed row carries an id of its own.
    QSet<QString> ids;
    for (const char* table : {"PUPIL", "PUPIL_DOC", "PACK_INFO"}) {
      auto& rows = (*t)[table];
      const int field = rows.FieldIndex("SIGN_ID");
      for (rows.First(); !rows.Eof(); rows.Next()) ids.insert(rows.ValueText(field));
    }
    QCOMPARE(ids.size(), 5);
  }

  // What was signed checks, for an agent the receiver knows and for one it does not (whose
  // key the package brings, to be registered with it); the agent is told to the import.
  void signedRowsCheck() {
    for (bool known : {true, false}) {
      auto t = tables();
      sign(t);
      auto keys = receiverKeys(known);
      QCOMPARE(check(t, keys), QString());
      QCOMPARE(TPackParamsStorage::CreateInstance().PackAgentID(), "SCH1");
      QCOMPARE(TPackParamsStorage::CreateInstance().PackAgentPublicKey(), school_.publicKey);
      // The own agent's keys first (the signer's creation), then the package's agent once.
      QCOMPARE(keys->asked, QStringList({"DEPT1", "SCH1"}));
      QCOMPARE(t->finished, 0);
    }
  }

  void checkRefusals_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("field2");
    QTest::addColumn<QVariant>("value2");
    QTest::addColumn<QString>("error");
    QTest::newRow("a changed text") << "PUPIL" << "P2" << 2 << QVariant("Ковальчук") << -1
                                    << QVariant()
                                    << "Помилка при перевірці підпису з id = '%1' в таблиці PUPIL";
    QTest::newRow("a null filled") << "PUPIL" << "P1" << 7 << QVariant("x") << -1 << QVariant()
                                   << "Помилка при перевірці підпису з id = '%1' в таблиці PUPIL";
    QTest::newRow("a float changed in its last digit")
        << "PUPIL" << "P1" << 4 << QVariant(1.4500000000000002) << -1 << QVariant()
        << "Помилка при перевірці підпису з id = '%1' в таблиці PUPIL";
    // A document changed: its own signature and its pupil's fail; the pupil comes first.
    QTest::newRow("a detail row changed")
        << "PUPIL_DOC" << "D2" << 3 << QVariant("БК-3") << -1 << QVariant()
        << "Помилка при перевірці підпису з id = '";
    QTest::newRow("a signature id swapped for another's")
        << "PUPIL" << "P2" << 8 << QVariant("@P1") << -1 << QVariant()
        << "Помилка при перевірці підпису з id = '";
    // Characters moved from one value into its neighbour: "PACK0000001" and 101 glued read as
    // "PACK000000110" and 1.
    QTest::newRow("a value moved into its neighbour")
        << "PACK_INFO" << "PACK0000001" << 0 << QVariant("PACK000000110") << 1 << QVariant(1.0)
        << "Помилка при перевірці підпису з id = '%1' в таблиці PACK_INFO";
    QTest::newRow("a document moved into the next one")
        << "PUPIL_DOC" << "D1" << 3 << QVariant("АБ-1БК-2") << -1 << QVariant()
        << "Помилка при перевірці підпису з id = '";
  }
  void checkRefusals() {
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(int, field2);
    QFETCH(QVariant, value2);
    QFETCH(QString, error);
    auto t = tables();
    sign(t);
    auto& rows = (*t)[table];
    if (value.toString() == "@P1") {
      QVERIFY(rows.Locate(0, "P1"));
      value = rows.Value(8);
    }
    QVERIFY(rows.Locate(0, key));
    const QString id = rows.ValueText(rows.FieldIndex("SIGN_ID"));
    rows.Edit();
    rows.SetValue(field, value);
    if (field2 >= 0) rows.SetValue(field2, value2);
    rows.Post();
    const QString text = check(t, receiverKeys(true));
    QVERIFY2(text.startsWith(error.contains("%1") ? error.arg(id) : error), qPrintable(text));
    QCOMPARE(t->finished, 1); // the transfer ends with a rollback
    QCOMPARE(TPackParamsStorage::CreateInstance().PackAgentID(), std::string());
  }

  // A package re-signed with another key by the same agent: the receiver's key of the agent
  // decides, not the one the package brings.
  void anotherKeyOfAKnownAgentIsRefused() {
    const KeyPair other = newKeys();
    auto t = tables();
    TPackParamsStorage::CreateInstance().SetAgentID("SCH1");
    {
      auto keys = std::make_shared<MemoryKeys>();
      keys->keys["SCH1"] = other;
      TSigner signer(structure(), keys, t);
      QVERIFY(signer.SignTables());
    }
    QCOMPARE(check(t, receiverKeys(true)),
             "Помилка у методі: 'TSigner.CheckTableAccordingToSignature'! Відкритий ключ агента "
             "з ID = 'SCH1' не пройшов перевірку.");
    // The refused key is told, for the administrator to be asked about it.
    QCOMPARE(TPackParamsStorage::CreateInstance().PackAgentPublicKey(), other.publicKey);
    // Unknown to the receiver, the same package checks: its key is the one to register.
    QCOMPARE(check(t, receiverKeys(false)), QString());
    QCOMPARE(TPackParamsStorage::CreateInstance().PackAgentPublicKey(), other.publicKey);
    // Trusted by the administrator, that key (and no other) stands in for the registered one.
    TPackParamsStorage::CreateInstance().SetTrustedAgent("SCH1", school_.publicKey);
    QVERIFY(!check(t, receiverKeys(true)).isEmpty());
    TPackParamsStorage::CreateInstance().SetTrustedAgent("SCH1", other.publicKey);
    QCOMPARE(check(t, receiverKeys(true)), QString());
  }

  // All rows of a package are of one agent.
  void signaturesOfTwoAgentsAreRefused() {
    auto t = tables();
    sign(t);
    auto& signatures = (*t)["SIGNATURE"];
    auto& agents = (*t)["AGENT"];
    signatures.First();
    signatures.Edit();
    signatures.SetValue(1, "SCH2");
    signatures.Post();
    agents.Append();
    agents.SetValue(0, "SCH2");
    agents.SetValue(2, QString::fromStdString(school_.publicKey));
    agents.Post();
    QCOMPARE(check(t, receiverKeys(false)),
             "Помилка у методі: 'TSigner.CheckTables'! \r\nПакет підписано кількома агентами.");
  }

  // A signature in another text of the same numbers (lower case) does not check.
  void aSignatureOutOfItsOneTextIsRefused() {
    auto t = tables();
    sign(t);
    auto& signatures = (*t)["SIGNATURE"];
    signatures.First();
    const QString id = signatures.ValueText(0);
    signatures.Edit();
    signatures.SetValue(2, signatures.ValueText(2).toLower());
    signatures.Post();
    QVERIFY(check(t, receiverKeys(true)).startsWith("Помилка при перевірці підпису з id = '"));
  }

  // Without a private key and without the card the first row fails, before any signature.
  void signingWithoutAKeyFailsOnTheFirstRow() {
    auto t = tables();
    TPackParamsStorage::CreateInstance().SetAgentID("SCH1");
    TSigner signer(structure(), std::make_shared<MemoryKeys>(), t);
    QCOMPARE(errorOf([&] { signer.SignTables(); }),
             "Помилка у методі: 'TSigner.SignTableAccordingToSignature'! Cпроба підписати "
             "програмно: Неможливо визначити SecretKey!\r\nШифрування неможливе. ");
    QCOMPARE((*t)["SIGNATURE"].RecordCount(), 0);
    // The keys are wiped with the signer.
  }

  void signVersions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("version");
    QTest::newRow("DSTU 24") << "DSTU 24" << "DSTU" << 0x0402;
    QTest::newRow("DSTU24") << "DSTU24" << "DSTU" << 0x0402;
    QTest::newRow("SCARD 34") << " SCARD 34 " << "SCARD" << 0x0403;
    QTest::newRow("RC 15") << "RC 15" << "RC" << 0x0501;
  }
  void signVersions() {
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(int, version);
    TSignVersion parsed;
    QVERIFY(ParseSignVersion(text, parsed));
    QCOMPARE(parsed.Prefix, prefix);
    QCOMPARE(int(parsed.Version), version);
    QVERIFY(!ParseSignVersion("DSTU", parsed));
  }

  // The keys of a run are wiped and gone with the signer.
  void keysGoWithTheSigner() {
    auto t = tables();
    sign(t);
    QVERIFY(!TCryptParamsStorage::Instance());
  }
};

TAVN_TEST_MAIN(TestSigner)
#include "tst_signer.moc"
