// The import screen as an education department's administrator meets it, on two databases of
// the test server: a school's signed, encrypted package (made on the second by the loader
// kernel under the kernel's test structure) received into the first through "Імпортувати",
// with the change logs off only inside the import; the refusals (a file shorter than the
// header, older and newer generations, a changed byte, a structure that does not sign what it
// carries), each leaving the department's data as they were and the memo saying why; a
// read-only file; one import per opening; the same package twice; and the opener's file
// dialog.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "KernelTestSchema.h"
#include "MainWindowSupport.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PcscSandbox.h"
#include "SchoolTestSupport.h"
#include "SessionFixture.h"
#include "SmrtCard.h"
#include "ShellTestSupport.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VirtualCard.h"
#include "cLoaderKernel.h"
#include "cPackParamsStorage.h"
#include "dmMain.h"
#include "fDataImport.h"
#include "fMainTavn.h"
#include "GrdDSTU.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uExchangeParts.h"
#include "uForms.h"
#include "uOracleDOA.h"

using namespace exchange;
using namespace shell;
using namespace tavn::test;
using tavn::crypto::TPackParamsStorage;
using tavn::crovan::test::CardProfile;
using tavn::crovan::test::PcscSandbox;
using tavn::crovan::test::VirtualCard;

namespace {

const QString kPassword = QStringLiteral("Пароль школи 1");
const char kPackKey[] = "7D3B0C8E5F1A6B2D9E4C7A0F3B8D2E6C1A5F9B3D7E0C4A8F2B6D1E5C9A3F7B0D";

QString fixture(const char* name) {
  return QStringLiteral(TAVN_EXCHANGE_FIXTURES "/") + QLatin1String(name);
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return path;
}

// The school's side of an export: the kernel's lines and the package key.
struct SchoolHost : tavn::exchange::IShowInfo, tavn::exchange::ILoaderClient {
  QString error;
  void InfoStart(const QString&) override {}
  void InfoLine(const QString&) override {}
  void InfoError(const QString& text) override { error = text; }
  void InfoProgress(const QString&, int, int, bool& cancel) override { cancel = false; }
  void GetSettingsFileName(QString& fileName) override { fileName.clear(); }
  void DoImportStart(TPackParamsStorage&, bool&, QString&) override {}
  void DoImportFinish(TPackParamsStorage&, bool&, QString&) override {}
  void DoImportRowError(const QString&, const std::exception&, bool&) override {}
  void DoExportStart(TPackParamsStorage&, bool&, QString&) override {}
  void DoExportFinish(TPackParamsStorage&, bool&, QString&) override {}
  void DoExportRowError(const QString&, const std::exception&, bool&) override {}
  void RequestPackCryptKey(TPackParamsStorage&, QString& k) override { k = kPackKey; }
  void GetSmartCard(tavn::crypto::TSmartCard*& card) override { card = nullptr; }
  void GetUseSmartCard(bool& use) override { use = false; }
};

// What the department holds of school 101.
QStringList received() {
  return TestDatabase::instance().rows(
      "select pupil_id || ' ' || surname || ' ' || coalesce(encode(photo, 'hex'), '-') "
      "from tst_kx.pupil where school_id = 101 order by 1");
}

} // namespace

class TestDataImport : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<TfrmDataImport> form_;
  QTemporaryDir dir_;
  QString package_;

  static TestDatabase& schoolDb() { return TestDatabase::second(); }

  // The school's package, made on its own database by the kernel.
  void makePackage() {
    const QString user = schoolDb().createUser("imp_school", kPassword, {"tavn_user"});
    QString error = schoolDb().exec(QString::fromUtf8(tavn::exchange::test::kSchema));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = schoolDb().exec(QStringLiteral(
        "update tavn.setting set setting_value = v.value from (values "
        "('SHORT_ORG_IDENTIFIER', 'SCH1'), ('SCHOOL_ID', '101'), ('ORGANIZATION_KIND', '2')) "
        "as v(id, value) where setting_id = v.id;"
        "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
        "values ('IMPADMIN0001', '%1', 1);"
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('IMPADMIN0001', 1, 1);"
        "call tavn_admin.apply_login_rules('%1');"
        "insert into tst_kx.pupil values "
        "('P1', 101, 'Шевченко', '2012-03-09 08:30:15', 1.45, 0.1, '\\x00ff10d8', null, null),"
        "('P2', 101, 'Коваль', null, 1.5, 2.25, null, 'примітка', null);"
        "insert into tst_kx.pupil_doc values ('D1', 'P1', 101, 'АБ-1', '2020-09-01', null);")
                .arg(user));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto session = newSession(user, kPassword,
                              QStringLiteral("127.0.0.1:%1/%2").arg(schoolDb().port())
                                  .arg(schoolDb().name()));
    session->LogOn();
    session->setParent(QCoreApplication::instance());
    session->setObjectName("ossnSchool");
    if (!tavn::crypto::TSecurity::IsGeneratorInitialized())
      tavn::crypto::TCryptographerDSTU().InitGenerator();
    tavn::crypto::Bytes24 d{};
    tavn::crypto::DstuPoint q;
    QCOMPARE(tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q),
             tavn::crypto::crOk);
    ora::TOracleQuery set(session.get());
    set.SQL = QStringList{"begin pck_exchange.set_own_keys(:pub, :sec); end;"};
    set.DeclareVariable("pub", ora::VarType::String);
    set.DeclareVariable("sec", ora::VarType::String);
    set.SetVariable("pub", QString::fromStdString(tavn::crypto::BytesToHex(q.x) +
                                                  tavn::crypto::BytesToHex(q.y)));
    set.SetVariable("sec", QString::fromStdString(tavn::crypto::BytesToHex(d)));
    set.Execute();
    session->Commit();

    TPackParamsStorage::FreeInstance();
    auto& p = TPackParamsStorage::CreateInstance();  // filled for the run
    p.SetStructureFile(fixture("Kernel.xml").toStdString());
    p.SetPackFileName("KX.SDPA");
    p.SetPackType("TstKernel");
    p.SetAgentID("SCH1");
    p.SetBaseDbSessionName("ossnSchool");
    SchoolHost host;
    std::shared_ptr<SchoolHost> shared(&host, [](SchoolHost*) {});
    // The kernel keeps its work folder while it lives.
    auto kernel = tavn::exchange::CreateLoaderKernel(shared, shared);
    QVERIFY2(kernel->CreatePack(), qPrintable(host.error));
    package_ = dir_.filePath("school.SDPA");
    const auto& made = TPackParamsStorage::CreateInstance();
    QVERIFY(QFile::copy(QString::fromStdString(made.WorkDir() + made.PackFileName()), package_));
    TPackParamsStorage::FreeInstance();
    session->LogOff();
  }

  // The screen with the chosen file, shown, as "Імпорт даних" leaves it.
  TfrmDataImport* open(const QString& file) {
    form_.reset(forms::CreateForm<TfrmDataImport>());
    form_->SetImportFile(file);
    form_->show();
    return form_.get();
  }

  // "Імпортувати" clicked; the messages shown.
  QStringList importNow() {
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QTest::mouseClick(form_->bbtnSave(), Qt::LeftButton);
    return dialogs.texts();
  }

  bool loggingOn() {
    return OraQueryGetValue("select count(*) v from tavn.log_switched_off l where l.backend_pid = "
                            "pg_backend_pid() and l.xact_id = pg_current_xact_id_if_assigned()",
                            {"V"}, dmMain->ossnMain)
               .toInt() == 0;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    RegisterExchangeParts();
    QVERIFY(dir_.isValid());
    QFile structure(fixture("Kernel.xml"));
    QVERIFY(structure.open(QIODevice::ReadOnly));
    QString error = TestDatabase::instance().exec(QString::fromUtf8(tavn::exchange::test::kSchema));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString document = QString::fromUtf8(structure.readAll());
    document.replace('\'', "''");
    error = TestDatabase::instance().exec(
        "update tavn.setting set setting_value = v.value from (values "
        "('SHORT_ORG_IDENTIFIER', 'DEPT1'), ('ORGANIZATION_KIND', '1')) "
        "as v(id, value) where setting_id = v.id;"
        "update tavn.setting set setting_clob_value = '" + document + "' "
        "where setting_id = 'XML_EXP_IMP_STRUCTURE';");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    makePackage();
  }

  void init() {
    main_ = newMainWindow(
        "delete from tst_kx.pupil_doc; delete from tst_kx.pupil; delete from tavn.ds_signature; "
        "delete from tavn.ds_agent; delete from tavn.ds_package;");
    logOn(**main_, schoolUsers().admin);
  }
  void cleanup() {
    form_.reset();
    main_.reset();
  }

  // The package arrives equal to the school's, is listed as received, and logging is on
  // again; the screen takes no second import.
  void receivesTheSchoolsPackage() {
    open(package_);
    QCOMPARE(form_->mmPackageInfo()->toPlainText(), QString("Назва файлу імпорту: school.SDPA"));
    QCOMPARE(form_->bbtnSave()->text(), QString("Імпортувати"));
    QCOMPARE(form_->bbtnCancel()->text(), QString("Закрити"));
    QCOMPARE(importNow(), QStringList{"Імпорт був успішно завершений."});
    QCOMPARE(received(), (QStringList{"P1 Шевченко 00ff10d8", "P2 Коваль -"}));
    QCOMPARE(TestDatabase::instance().rows("select agent_id || ' ' || school_id || ' ' || "
                                           "pack_file_name from tavn.ds_package"),
             QStringList{"SCH1 101 school.RDP"});
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(loggingOn());
    QVERIFY(!form_->bbtnSave()->isEnabled());
    QTest::mouseClick(form_->bbtnSave(), Qt::LeftButton);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_package"), "1");

    // The same package again, in a new opening: not newer than the one accepted, refused.
    open(package_);
    QCOMPARE(importNow(), QStringList{"В процесі імпорту відбувся збій. Імпорт пакету не "
                                      "відбувся."});
    QVERIFY2(form_->mmPackageInfo()->toPlainText().contains(
                 "повторний або старіший пакет не приймається"),
             qPrintable(form_->mmPackageInfo()->toPlainText()));
    QCOMPARE(received(), (QStringList{"P1 Шевченко 00ff10d8", "P2 Коваль -"}));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_package"), "1");
  }

  // A copy that its owner may not write imports all the same.
  void aReadOnlyFileImports() {
    const QString copy = dir_.filePath("readonly.SDPA");
    writeFile(copy, readAll(package_));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner));
    open(copy);
    QCOMPARE(importNow(), QStringList{"Імпорт був успішно завершений."});
    QCOMPARE(received().size(), 2);
  }

  void refusals_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("line");
    const QString start = "Імпорт не можливий! Вибраний файл \"%1\" ";
    QTest::newRow("40 bytes") << 0 << start + "коротший за заголовок пакета (40 байт замість "
                                              "щонайменше 89), це не пакет.";
    QTest::newRow("older generation")
        << 1 << start + "був створений у версії АС \"Тарвін\" ранішу за 1.0.0.0.";
    QTest::newRow("newer generation")
        << 2 << start + "був створений у версії АС \"Тарвін\" пізнішу 1.0.0.0.";
    QTest::newRow("a flipped byte") << 3 << "Помилка при прийомі пакету";
  }
  void refusals() {
    QFETCH(int, kind);
    QFETCH(QString, line);
    QByteArray bytes = readAll(package_);
    switch (kind) {
      case 0: bytes = bytes.left(40); break;
      case 1: bytes[8] = 3; break;
      case 2: bytes[8] = 5; break;
      default:
        // A bit of the cipher text of the archive's first header (a bit of the archive's
        // unused room could pass: only the rows are signed, the file as a whole is not).
        bytes[89 + 48 + 1] = char(bytes[89 + 48 + 1] ^ 0x01);
        break;
    }
    const QString file = writeFile(dir_.filePath("changed.SDPA"), bytes);
    open(file);
    QCOMPARE(importNow(), QStringList{"В процесі імпорту відбувся збій. Імпорт пакету не "
                                      "відбувся."});
    QVERIFY2(form_->mmPackageInfo()->toPlainText().contains(line.arg(file)),
             qPrintable(form_->mmPackageInfo()->toPlainText()));
    QCOMPARE(received(), QStringList{});
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_package"), "0");
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(loggingOn());
  }

  // A package made on a card ("S CARD ") whose key is the package key: the header check's
  // line "не є пакетним", and the package imports without the card.
  void aCardPackagePassesWithItsLineAndImports() {
    auto& sandbox = PcscSandbox::instance();
    if (sandbox.cannotRun()) QSKIP(sandbox.reason().c_str());
    QVERIFY2(sandbox.running(), sandbox.reason().c_str());
    CardProfile profile = CardProfile::Standard();
    const QByteArray key = QByteArray::fromHex(kPackKey);
    std::copy(key.begin(), key.end(), profile.key.begin());
    VirtualCard card(sandbox.port(0), profile);
    QVERIFY(card.insert());
    QVERIFY(sandbox.waitForCard(0, true));
    // The school's archive, encrypted again by the card.
    QDir(dir_.filePath("card")).removeRecursively();
    QVERIFY(QDir().mkpath(dir_.filePath("card")));
    const QString path = dir_.filePath("card/card.SDPA");
    QVERIFY(QFile::copy(package_, path));
    tavn::crypto::TCryptographerDSTU dstu;
    dstu.AddPackExtention("SDPA");
    dstu.DecodePath = QFile::encodeName(dir_.filePath("card") + '/').toStdString();
    QVERIFY(dstu.DecodeFile(QFile::encodeName(path).toStdString(), kPackKey));
    tavn::crypto::TSmartCard::LibraryName = TAVN_CROVAN_LIBRARY;
    {
      tavn::crypto::TSmartCard sc;
      sc.SetEnableWatchState(false);
      sc.AddPackExtention("SDPA");
      QVERIFY(!sc.ListReaders().empty());
      QVERIFY(sc.Connect(0));
      QVERIFY(sc.VerifyPIN("1234"));
      QVERIFY(sc.EncodeFile(QFile::encodeName(path).toStdString(), {}, sc.GetVersionName()));
    }
    card.remove();
    QCOMPARE(readAll(path).left(7), QByteArray("S CARD "));
    open(path);
    QVERIFY2(importNow() == QStringList{"Імпорт був успішно завершений."},
             qPrintable(form_->mmPackageInfo()->toPlainText()));
    QVERIFY2(form_->mmPackageInfo()->toPlainText().contains(
                 QString("Імпорт не можливий! Вибраний файл \"%1\" не є пакетним.").arg(path)),
             qPrintable(form_->mmPackageInfo()->toPlainText()));
    QCOMPARE(received(), (QStringList{"P1 Шевченко 00ff10d8", "P2 Коваль -"}));
  }

  // A structure that carries a table it does not sign is no ground to trust a package.
  void aStructureThatDoesNotSignItsTablesIsRefused() {
    QFile plain(fixture("KernelPlain.xml"));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QString document = QString::fromUtf8(plain.readAll()).replace('\'', "''");
    setUp("update tavn.setting set setting_clob_value = '" + document +
          "' where setting_id = 'XML_EXP_IMP_STRUCTURE'");
    open(package_);
    QCOMPARE(importNow(), QStringList{"В процесі імпорту відбувся збій. Імпорт пакету не "
                                      "відбувся."});
    QVERIFY2(form_->mmPackageInfo()->toPlainText().contains("не підписує таблиці"),
             qPrintable(form_->mmPackageInfo()->toPlainText()));
    QCOMPARE(received(), QStringList{});
    QFile kernel(fixture("Kernel.xml"));
    QVERIFY(kernel.open(QIODevice::ReadOnly));
    document = QString::fromUtf8(kernel.readAll()).replace('\'', "''");
    setUp("update tavn.setting set setting_clob_value = '" + document +
          "' where setting_id = 'XML_EXP_IMP_STRUCTURE'");
  }

  // The opener asks for the package first; no file chosen, no screen.
  void theOpenerAsksForTheFile() {
    QString title;
    QTimer::singleShot(200, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
          title = dialog->windowTitle();
          dialog->reject();
        }
    });
    ShowDataImport(nullptr);
    QCOMPARE(title, QString("Вибір пакетів АС \"Тарвін\""));
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY(!qobject_cast<TfrmDataImport*>(w) || !w->isVisible());
  }
};

TAVN_TEST_MAIN(TestDataImport)
#include "tst_dataimport.moc"
