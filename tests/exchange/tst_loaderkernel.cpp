// The loader kernel from one database to another on the test server: a school's signed package
// made on the first (pupils with photos and their documents, the package info, signatures and
// agents) and received into the second (its department), the refusals of a changed value, of
// another key of a known agent and of two package-info rows, the rows of the database that an
// import never deletes, a file of an unknown kind; and, with a structure without signature
// rules, the runs' lines and weights, the empty package info, the insert procedure and its row
// errors, the host's start and finish answers, a cancel in the middle of the transfer, and the
// host's package key.
#include <sqlite3.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "GrdDSTU.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "KernelTestSchema.h"
#include "PackageTamper.h"
#include "TestMain.h"
#include "cLoaderKernel.h"
#include "cPackCryptography.h"
#include "cPackParamsStorage.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"

using namespace tavn::exchange;
using tavn::crypto::TPackParamsStorage;
using tavn::test::TestDatabase;
using tavn::exchange::test::kSchema;
using namespace tavn::exchange::test;

namespace {

const QString kPassword = QStringLiteral("Пароль обміну 1");
const std::string kPackKey = "7D3B0C8E5F1A6B2D9E4C7A0F3B8D2E6C1A5F9B3D7E0C4A8F2B6D1E5C9A3F7B0D";


// The host of a run: its lines, its progress, and its answers.
struct Host : IShowInfo, ILoaderClient {
  QStringList lines;
  QString error;
  QList<QPair<QString, int>> totals;
  QString cancelStage; // cancel when this stage reaches cancelAt percent
  int cancelAt = 101;
  QString key;         // RequestPackCryptKey's answer
  bool startOk = true, finishOk = true;
  QString startText, finishText;
  bool skipRows = false;
  QStringList rowErrors;
  std::function<void()> onExportFinish;

  void InfoStart(const QString& text) override { lines << text; }
  void InfoLine(const QString& text) override { lines << text; }
  void InfoError(const QString& text) override { error = text; }
  void InfoProgress(const QString& caption, int stage, int total, bool& cancel) override {
    totals << qMakePair(caption, total);
    cancel = caption == cancelStage && stage >= cancelAt;
  }
  void GetSettingsFileName(QString& fileName) override { fileName.clear(); }
  void DoImportStart(TPackParamsStorage&, bool& ok, QString& text) override {
    ok = startOk;
    text = startText;
  }
  void DoImportFinish(TPackParamsStorage&, bool& ok, QString& text) override {
    ok = finishOk;
    text = finishText;
  }
  void DoImportRowError(const QString& table, const std::exception& e, bool& skip) override {
    rowErrors << table + ": " + ExceptionText(e);
    skip = skipRows;
  }
  void DoExportStart(TPackParamsStorage&, bool&, QString&) override {}
  void DoExportFinish(TPackParamsStorage&, bool&, QString&) override {
    if (onExportFinish) onExportFinish();
  }
  void DoExportRowError(const QString&, const std::exception&, bool&) override {}
  void RequestPackCryptKey(TPackParamsStorage&, QString& k) override { k = key; }
  void GetSmartCard(TSmartCard*& card) override { card = nullptr; }
  void GetUseSmartCard(bool& use) override { use = false; }
};

QString fixture(const char* name) {
  return QStringLiteral(TAVN_EXCHANGE_FIXTURES "/") + QLatin1String(name);
}

} // namespace

class TestLoaderKernel : public QObject {
  Q_OBJECT

  QString user_;
  ora::TOracleSession* school_ = nullptr;
  ora::TOracleSession* dept_ = nullptr;
  QTemporaryDir dir_;
  std::string schoolPublicKey_;

  static TestDatabase& schoolDb() { return TestDatabase::instance(); }
  static TestDatabase& deptDb() { return TestDatabase::second(); }

  void prepareDatabase(TestDatabase& db, const QString& agent, int school, int kind) {
    QVERIFY2(db.available(), qPrintable(db.errorText()));
    QString error = db.exec(QString::fromUtf8(kSchema));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = db.exec(QStringLiteral(
        "update tavn.setting set setting_value = v.value from (values "
        "('SHORT_ORG_IDENTIFIER', '%1'), ('SCHOOL_ID', '%2'), ('ORGANIZATION_KIND', '%3')) "
        "as v(id, value) where setting_id = v.id;"
        "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
        "values ('KXADMIN00001', '%4', 1);"
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('KXADMIN00001', 1, 1);"
        "call tavn_admin.apply_login_rules('%4');")
                         .arg(agent)
                         .arg(school)
                         .arg(kind)
                         .arg(user_));
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  ora::TOracleSession* logOn(TestDatabase& db, const QString& name) {
    auto session = tavn::test::newSession(
        user_, kPassword, QStringLiteral("127.0.0.1:%1/%2").arg(db.port()).arg(db.name()));
    session->LogOn();
    session->setParent(QCoreApplication::instance());
    session->setObjectName(name);
    return session.release();
  }

  // Fills the package parameters of a run.
  static void parameters(const char* structure, const QString& session, const QString& agent,
                         const QString& workDir = {}) {
    TPackParamsStorage::FreeInstance();
    auto& p = TPackParamsStorage::CreateInstance();
    p.SetStructureFile(fixture(structure).toStdString());
    p.SetPackFileName("KX.SDPA");
    p.SetPackType(structure == QLatin1String("Kernel.xml") ? "TstKernel" : "TstPlain");
    p.SetAgentID(agent.toStdString());
    p.SetBaseDbSessionName(session.toStdString());
    p.SetWorkDir(workDir.toStdString());
  }

  // A package made on the school's database, copied to `out`; false with the host's error.
  bool exportPackage(Host& host, const QString& out, const char* structure = "Kernel.xml") {
    parameters(structure, "ossnSchool", "SCH1");
    std::shared_ptr<Host> shared(&host, [](Host*) {});
    auto kernel = CreateLoaderKernel(shared, shared);
    if (!kernel->CreatePack()) return false;
    const auto& p = TPackParamsStorage::CreateInstance();
    return copyOver(QString::fromStdString(p.WorkDir() + p.PackFileName()), out);
  }

  // The package received into the department's database from a copy in a work folder.
  bool receive(Host& host, const QString& package, const char* structure = "Kernel.xml") {
    const QString work = dir_.filePath("work");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    if (!copyOver(package, work + "/KX.SDPA")) return false;
    parameters(structure, "ossnDept", "DEPT1", work + '/');
    std::shared_ptr<Host> shared(&host, [](Host*) {});
    auto kernel = CreateLoaderKernel(shared, shared);
    return kernel->ReceivePack();
  }

  static QStringList pupils(TestDatabase& db) {
    return db.rows("select pupil_id, school_id, surname, born, height, weight, "
                   "encode(photo, 'hex'), coalesce(note, '<null>') from tst_kx.pupil "
                   "where school_id = 101 order by 1");
  }
  static QStringList docs(TestDatabase& db) {
    return db.rows("select doc_id, pupil_id, school_id, doc_number, issued from tst_kx.pupil_doc "
                   "where school_id = 101 order by 1");
  }
  static int count(TestDatabase& db, const QString& table) {
    return db.value("select count(*) from " + table).toInt();
  }

  // The package decrypted and unpacked into a folder, changed there, and packed and encrypted
  // again with the right key (and its loader header).
  QString tampered(const QString& package, const QString& table, const QString& sql) {
    const QString plain = dir_.filePath("tamper/KX.SDPA");
    const QString folder = dir_.filePath("tamper/tables");
    QDir(dir_.filePath("tamper")).removeRecursively();
    QDir().mkpath(folder);
    if (!copyOver(package, plain)) return {};
    tavn::crypto::TCryptographerDSTU dstu;
    dstu.AddPackExtention("SDPA");
    dstu.DecodePath = QFile::encodeName(dir_.filePath("tamper") + '/').toStdString();
    if (!dstu.DecodeFile(QFile::encodeName(plain).toStdString(), kPackKey)) return {};
    if (!unzipInto(plain, folder)) return {};
    if (!sqliteExec(folder + '/' + table + ".sqlite", sql)) return {};
    if (!zipFolder(folder, plain)) return {};
    TPackParamsStorage::CreateInstance().SetPackType("TstKernel");
    TPackCryptography(nullptr).EncodePack(plain, kPackKey);
    return plain;
  }

 private slots:
  void initTestCase() {
    user_ = schoolDb().createUser("kx_admin", kPassword, {"tavn_user"});
    prepareDatabase(schoolDb(), "SCH1", 101, 2);
    prepareDatabase(deptDb(), "DEPT1", -1, 1);
    if (!tavn::crypto::TSecurity::IsGeneratorInitialized())
      tavn::crypto::TCryptographerDSTU().InitGenerator();
    school_ = logOn(schoolDb(), "ossnSchool");
    dept_ = logOn(deptDb(), "ossnDept");
    // The school's signing key, stored through the routine the export wizard uses.
    tavn::crypto::Bytes24 d{};
    tavn::crypto::DstuPoint q;
    QCOMPARE(tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q),
             tavn::crypto::crOk);
    schoolPublicKey_ = tavn::crypto::BytesToHex(q.x) + tavn::crypto::BytesToHex(q.y);
    ora::TOracleQuery set(school_);
    set.SQL = QStringList{"begin pck_exchange.set_own_keys(:pub, :sec); end;"};
    set.DeclareVariable("pub", ora::VarType::String);
    set.DeclareVariable("sec", ora::VarType::String);
    set.SetVariable("pub", QString::fromStdString(schoolPublicKey_));
    set.SetVariable("sec", QString::fromStdString(tavn::crypto::BytesToHex(d)));
    set.Execute();
    school_->Commit();
    // The school's pupils: a null, a date-time, a numeric and a real, a photo; documents of
    // the first. A pupil of another school that the export leaves out.
    const QString error = schoolDb().exec(R"(
      insert into tst_kx.pupil values
        ('P1', 101, 'Шевченко', '2012-03-09 08:30:15', 1.45, 0.1, '\x00ff10d8', null, null),
        ('P2', 101, 'Коваль', null, 1.5, 2.25, null, 'примітка', null),
        ('P9', 102, 'Іншашкола', null, null, null, null, null, null);
      insert into tst_kx.pupil_doc values
        ('D1', 'P1', 101, 'АБ-1', '2020-09-01 00:00:00', null),
        ('D2', 'P1', 101, 'БК-2', null, null);
      insert into tst_kx.note values ('N1', 'нотатка школи');
      insert into tst_kx.item values ('I1', 1.5, 'перший'), ('I2', 2.25, 'BAD'),
                                     ('I3', 3, 'третій');)");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The department already holds a note of its own and a pupil of another school.
    QVERIFY(deptDb().exec("insert into tst_kx.note values ('DN1', 'нотатка відділу');"
                          "insert into tst_kx.pupil values ('X1', 777, 'Інший', null, null, "
                          "null, null, null, null);")
                .isEmpty());
  }
  void init() {
    QVERIFY(deptDb().exec("delete from tst_kx.item; delete from tavn.ds_package "
                          "where agent_id is null").isEmpty());
  }
  void cleanupTestCase() {
    TPackParamsStorage::FreeInstance();
    delete school_;
    delete dept_;
  }

  // The school's package into its department: the rows equal, the signatures checked, the
  // package recorded and the agent registered with its school; the school's signatures
  // committed only once the package was encrypted.
  void schoolPackageReachesItsDepartment() {
    Host host;
    int signaturesAtFinish = -1;
    bool encryptedAtFinish = false;
    host.onExportFinish = [&] {
      const auto& p = TPackParamsStorage::CreateInstance();
      QFile package(QString::fromStdString(p.WorkDir() + p.PackFileName()));
      encryptedAtFinish = package.open(QIODevice::ReadOnly) && package.read(7) == "CRYPTO ";
      signaturesAtFinish = count(schoolDb(), "tavn.ds_signature"); // another session
    };
    const QString package = dir_.filePath("school.SDPA");
    QVERIFY2(exportPackage(host, package), qPrintable(host.error));
    QVERIFY(encryptedAtFinish);
    QCOMPARE(signaturesAtFinish, 0);
    QCOMPARE(count(schoolDb(), "tavn.ds_signature"), 5); // pack info, 2 pupils, 2 documents
    QVERIFY(host.lines.contains("Підписування даних"));

    Host dept;
    QVERIFY2(receive(dept, package), qPrintable(dept.error));
    QVERIFY(dept.lines.contains("Проведення перевірки підписів"));
    QCOMPARE(pupils(deptDb()), pupils(schoolDb()));
    QCOMPARE(pupils(deptDb()).size(), 2);
    QCOMPARE(docs(deptDb()), docs(schoolDb()));
    QCOMPARE(deptDb().value("select count(*) from tst_kx.pupil where school_id = 102"), "0");
    QCOMPARE(deptDb().rows("select agent_id, school_id, pack_file_name from tavn.ds_package"),
             QStringList({"SCH1|101|KX.SDPA"}));
    QCOMPARE(deptDb().rows("select agent_id, public_key, school_id from tavn.ds_agent"),
             QStringList({QStringLiteral("SCH1|%1|101").arg(QString::fromStdString(schoolPublicKey_))}));
    QCOMPARE(count(deptDb(), "tavn.ds_signature"), 5);
    // The notes have no insert procedure: the package's never land, the department's stay.
    QCOMPARE(deptDb().rows("select note_id from tst_kx.note"), QStringList({"DN1"}));
    QCOMPARE(deptDb().value("select count(*) from tst_kx.pupil where school_id = 777"), "1");
    QCOMPARE(deptDb().value("select count(*) from tavn.ds_import_context"), "0");
  }

  // Each refused package leaves the department's data as they were.
  void refusedPackagesReceiveNothing_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");
    QTest::newRow("a signed value changed")
        << "PUPIL" << "update PUPIL set LAST_NAME = 'Ковальчук' where PUPIL_ID = 'P2'"
        << "Помилка при перевірці підпису з id = '";
    QTest::newRow("a photo changed")
        << "PUPIL" << "update PUPIL set PHOTO = x'00ff10d9' where PUPIL_ID = 'P1'"
        << "Помилка при перевірці підпису з id = '";
    QTest::newRow("a document added")
        << "PUPIL_DOC"
        << "insert into PUPIL_DOC select 'D3', PUPIL_ID, SCHOOL_ID, 'ВВ-3', null, SIGN_ID "
           "from PUPIL_DOC where DOC_ID = 'D1'"
        << "Помилка при перевірці підпису з id = '";
    QTest::newRow("two package-info rows")
        << "PACK_INFO" << "insert into PACK_INFO select * from PACK_INFO"
        << "В таблиці з інформацією про пакет більш ніж 1 запис — \r\nнезрозуміло звідки брати "
           "інформацію про пакет.";
  }
  void refusedPackagesReceiveNothing() {
    QFETCH(QString, table);
    QFETCH(QString, sql);
    QFETCH(QString, error);
    Host host;
    const QString package = dir_.filePath("again.SDPA");
    QVERIFY2(exportPackage(host, package), qPrintable(host.error));
    const QString changed = tampered(package, table, sql);
    QVERIFY(!changed.isEmpty());
    const QStringList before = deptDb().rows("select * from tst_kx.pupil order by 1");
    const QString packages = deptDb().value("select count(*) from tavn.ds_package");
    Host dept;
    QVERIFY(!receive(dept, changed));
    QVERIFY2(dept.error.startsWith("Помилка при прийомі пакету \r\n" + error),
             qPrintable(dept.error));
    QCOMPARE(deptDb().rows("select * from tst_kx.pupil order by 1"), before);
    QCOMPARE(deptDb().value("select count(*) from tavn.ds_package"), packages);
  }

  // A package of a known agent signed with another key is refused by the key the department
  // registered, not by the one the package brings.
  void anotherKeyOfAKnownAgentIsRefused() {
    const QString saved = schoolDb().value("select public_key || '|' || secret_key "
                                           "from tavn.ds_own_key");
    tavn::crypto::Bytes24 d{};
    tavn::crypto::DstuPoint q;
    tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q);
    QVERIFY(schoolDb()
                .exec(QStringLiteral("update tavn.ds_own_key set public_key = '%1', secret_key = '%2'")
                          .arg(QString::fromStdString(tavn::crypto::BytesToHex(q.x) +
                                                      tavn::crypto::BytesToHex(q.y)),
                               QString::fromStdString(tavn::crypto::BytesToHex(d))))
                .isEmpty());
    Host host;
    const QString package = dir_.filePath("rekeyed.SDPA");
    const bool made = exportPackage(host, package);
    const QStringList keys = saved.split('|');
    QVERIFY(schoolDb()
                .exec(QStringLiteral("update tavn.ds_own_key set public_key = '%1', secret_key = '%2'")
                          .arg(keys.value(0), keys.value(1)))
                .isEmpty());
    QVERIFY2(made, qPrintable(host.error));
    const QStringList before = deptDb().rows("select * from tst_kx.pupil order by 1");
    Host dept;
    QVERIFY(!receive(dept, package));
    QVERIFY2(dept.error.endsWith("Відкритий ключ агента з ID = 'SCH1' не пройшов перевірку."),
             qPrintable(dept.error));
    QCOMPARE(deptDb().rows("select * from tst_kx.pupil order by 1"), before);
  }

  // A file that is no package of a known kind is left as it was.
  void aFileOfAnUnknownKindIsUntouched() {
    const QString file = dir_.filePath("unknown.SDPA");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray("UNKNOWN") + QByteArray(200, '\x5a');
    f.write(bytes);
    f.close();
    Host dept;
    QVERIFY(!receive(dept, file));
    QFile work(dir_.filePath("work/KX.SDPA"));
    QVERIFY(work.open(QIODevice::ReadOnly));
    QCOMPARE(work.readAll(), bytes);
  }

  // ---- without signature rules --------------------------------------------------------

  // The lines of both runs, and their progress with the weights without signature rules.
  void runsWithoutRules() {
    Host host;
    const QString package = dir_.filePath("plain.SDPA");
    QVERIFY2(exportPackage(host, package, "KernelPlain.xml"), qPrintable(host.error));
    QCOMPARE(host.lines.mid(0, 2),
             QStringList({"Ініціалізація ядра Кірон2", "Встановлення зовнішніх налаштувань"}));
    QVERIFY(host.lines.at(2).startsWith("Створення пакету : ID = '', файл = 'KX.SDPA', тип = "
                                        "'TstPlain'"));
    QCOMPARE(host.lines.mid(3, 6),
             QStringList({"Підготовка даних для створення пакету", "Підписування даних",
                          "- правила підписування не задані !", "Експорт даних ...  ",
                          "Архівація даних", "Кодування даних"}));
    QVERIFY(host.lines.last().startsWith("Пакет створено\r\nЧас виконання операції: "));
    // Every report of a stage lies within its share of the run and reaches its end.
    const auto within = [](const Host& h, const QString& caption, int low, int high) {
      int seen = -1;
      for (const auto& [c, total] : h.totals)
        if (c == caption) {
          if (total < low || total > high) return false;
          seen = std::max(seen, total);
        }
      return seen == high;
    };
    const auto range = [](const Host& h, const QString& caption) {
      int low = 1000, high = -1;
      for (const auto& [c, total] : h.totals)
        if (c == caption) {
          low = std::min(low, total);
          high = std::max(high, total);
        }
      return qMakePair(low, high);
    };
    QCOMPARE(range(host, "Підготовка даних для створення пакету"), qMakePair(0, 15));
    // The transfer's last report is truncated (the table's share of 100 is 33.3...).
    QCOMPARE(range(host, "Вивантаження даних"), qMakePair(15, 79));
    QCOMPARE(range(host, "Пакування"), qMakePair(80, 90));
    QCOMPARE(range(host, "Шифрування"), qMakePair(90, 100));
    QCOMPARE(range(host, "Підписування").second, -1);

    Host dept;
    dept.skipRows = true;
    QVERIFY2(receive(dept, package, "KernelPlain.xml"), qPrintable(dept.error));
    QVERIFY2(dept.error.isEmpty(), qPrintable(dept.error));
    QVERIFY(dept.lines.contains(" - правила підписування не задані !"));
    QVERIFY(dept.lines.contains("Імпорт даних ...  "));
    QVERIFY(dept.lines.last().startsWith("Пакет прийнято.\r\n"));
    QCOMPARE(range(dept, "Розшифровка"), qMakePair(0, 10));
    QVERIFY(within(dept, "Розпакування", 10, 20));
    QCOMPARE(range(dept, "Підготовка даних для прийому пакету"), qMakePair(20, 35));
    QCOMPARE(range(dept, "Завантаження даних"), qMakePair(35, 99));
    // An empty package info: the post-import procedure gets a new key for the package.
    const QString id = deptDb().value("select pack_id from tavn.ds_package where agent_id is null");
    QCOMPARE(id.size(), 12);
    // The row the insert procedure refused was skipped by the host, the others arrived.
    QCOMPARE(deptDb().rows("select item_id, amount, text from tst_kx.item order by 1"),
             QStringList({"I1|1.500|перший", "I3|3.000|третій"}));
    QCOMPARE(dept.rowErrors.size(), 1);
    QVERIFY2(dept.rowErrors.first().startsWith("tst_kx.item: ORA-20000: рядок I2 не приймається"),
             qPrintable(dept.rowErrors.first()));
    QVERIFY(deptDb().exec("delete from tst_kx.item; delete from tavn.ds_package "
                          "where agent_id is null").isEmpty());
  }

  // The host's answers and its cancel end the receive run with a rollback.
  void receiveRefusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("a refused row") << 0
        << "Помилка при виконанні альтернативної процедури вставки. \r\nПроцедура : "
           "'tst_kx.item_ins'. \r\nORA-20000: рядок I2 не приймається";
    QTest::newRow("start refused") << 1 << "Відділ не приймає пакетів.";
    QTest::newRow("finish refused without a text") << 2
        << "Завершення передачі даних відхилено; зміни скасовано.";
    QTest::newRow("finish refused with a text") << 3 << "Пакет не потрібен.";
    QTest::newRow("cancelled in the transfer") << 4 << "Прийом пакету перервано користувачем.";
  }
  void receiveRefusals() {
    QFETCH(int, kind);
    QFETCH(QString, error);
    Host host;
    const QString package = dir_.filePath("plain2.SDPA");
    QVERIFY2(exportPackage(host, package, "KernelPlain.xml"), qPrintable(host.error));
    Host dept;
    dept.skipRows = kind != 0;
    dept.startOk = kind != 1;
    dept.startText = kind == 1 ? "Відділ не приймає пакетів." : "";
    dept.finishOk = kind != 2 && kind != 3;
    dept.finishText = kind == 3 ? "Пакет не потрібен." : "";
    if (kind == 4) {
      dept.cancelStage = "Завантаження даних";
      dept.cancelAt = 30;
    }
    QVERIFY(!receive(dept, package, "KernelPlain.xml"));
    QVERIFY2(dept.error.startsWith("Помилка при прийомі пакету \r\n" + error),
             qPrintable(QString(dept.error).replace("\r\n", " | ")));
    QCOMPARE(deptDb().value("select count(*) from tst_kx.item"), "0");
    QCOMPARE(deptDb().value("select count(*) from tavn.ds_package where agent_id is null"), "0");
  }

  // Rows go to the database in batches: a refused row in the middle of the second batch is
  // skipped with the host's leave and the rows after it arrive; without it nothing arrives,
  // not even the first batch's rows.
  void manyRowsInBatches() {
    QVERIFY(schoolDb()
                .exec("update tst_kx.item set text = 'другий' where item_id = 'I2';"
                      "insert into tst_kx.item select 'B' || g, g / 8.0, "
                      "case when g = 1700 then 'BAD' else 'рядок ' || g end "
                      "from generate_series(1000, 2199) g")
                .isEmpty());
    Host host;
    const QString package = dir_.filePath("many.SDPA");
    const bool made = exportPackage(host, package, "KernelPlain.xml");
    QVERIFY(schoolDb()
                .exec("delete from tst_kx.item where item_id like 'B%';"
                      "update tst_kx.item set text = 'BAD' where item_id = 'I2'")
                .isEmpty());
    QVERIFY2(made, qPrintable(host.error));
    Host refused;
    QVERIFY(!receive(refused, package, "KernelPlain.xml"));
    QVERIFY2(refused.error.contains("ORA-20000: рядок B1700 не приймається"),
             qPrintable(refused.error));
    QCOMPARE(deptDb().value("select count(*) from tst_kx.item"), "0");
    Host skipping;
    skipping.skipRows = true;
    QVERIFY2(receive(skipping, package, "KernelPlain.xml"), qPrintable(skipping.error));
    QCOMPARE(deptDb().value("select count(*) from tst_kx.item where item_id like 'B%'"), "1199");
    QCOMPARE(deptDb().value("select count(*) from tst_kx.item where item_id = 'B1700'"), "0");
    QCOMPARE(deptDb().value("select amount from tst_kx.item where item_id = 'B2199'"), "274.875");
    QCOMPARE(deptDb().value("select count(*) from tst_kx.item where item_id like 'I%'"), "3");
    QCOMPARE(skipping.rowErrors.size(), 1);
  }

  // A key the host gives is the package key: the database's is not asked, and the package
  // reads with that key only.
  void theHostsKeyIsThePackageKey() {
    QVERIFY(schoolDb().exec("update tst_kx.calls set count = 0").isEmpty());
    QVERIFY(deptDb().exec("update tst_kx.calls set count = 0").isEmpty());
    Host host;
    host.key = "Ключ хоста 42";
    const QString package = dir_.filePath("hostkey.SDPA");
    QVERIFY2(exportPackage(host, package, "KernelPlain.xml"), qPrintable(host.error));
    QCOMPARE(schoolDb().value("select count from tst_kx.calls"), "0");
    Host wrong; // the database's key
    wrong.skipRows = true;
    QVERIFY(!receive(wrong, package, "KernelPlain.xml"));
    QVERIFY2(wrong.error.contains("Неправильний ключ або пакет пошкоджено"),
             qPrintable(wrong.error));
    QCOMPARE(deptDb().value("select count from tst_kx.calls"), "1");
    Host right;
    right.key = host.key;
    right.skipRows = true;
    QVERIFY2(receive(right, package, "KernelPlain.xml"), qPrintable(right.error));
    QCOMPARE(deptDb().value("select count from tst_kx.calls"), "1");
    QVERIFY(deptDb().exec("delete from tst_kx.item; delete from tavn.ds_package "
                          "where agent_id is null").isEmpty());
  }
};

TAVN_TEST_MAIN(TestLoaderKernel)
#include "tst_loaderkernel.moc"
