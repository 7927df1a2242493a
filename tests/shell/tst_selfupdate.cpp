// The version agreement and the self-update. Version texts compare by their numbers; the
// replacement's steps accept only the copy beside the program. The whole replacement runs with
// a small program of two versions in a folder of the test (a blank in its name): an equal
// version does nothing, an older database is refused, a newer one without a stored file asks
// for a manual update, a signed newer file replaces the program and restarts it, and a file
// whose body or signature was changed, that carries no signature, another version or no key
// to check it, or that the publisher signed for another product or another program, is
// refused with the old program left working.
#include <QtTest>

#include <openssl/evp.h>

#include "FakeMainForm.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UtilsZELVO.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fVersionOperation.h"
#include "uApplication.h"
#include "uIniFile.h"
#include "uProgramSignature.h"

using namespace tavn::test;

namespace {

const QString kPassword = "Оновлення 1";

QByteArray fileBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A publisher's Ed25519 key pair of the test.
struct Publisher {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr,
                                                                            "ED25519"),
                                                          &EVP_PKEY_free};
  QByteArray publicKey() const {
    QByteArray raw(32, '\0');
    size_t size = raw.size();
    EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
  }
  QByteArray sign(const QByteArray& body) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t size = signature.size();
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(body.constData()), body.size());
    return signature;
  }
};

QByteArray flipped(QByteArray bytes) {
  bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5A);
  return bytes;
}

QString hex(const QByteArray& bytes) {
  return bytes.isNull() ? QString("null") : "decode('" + QString::fromLatin1(bytes.toHex()) + "', 'hex')";
}

// What the database keeps: the version it expects and, optionally, a stored program file.
void storeProgram(const QString& expected, const QString& fileVersion, const QByteArray& body,
                  const QByteArray& signature) {
  setUp("update tavn.setting set setting_value = '" + expected +
        "' where setting_id = 'PROGRAM_VERSION_TAVN';"
        "delete from tavn.dict_application where application_prefix = 'TAVN'");
  if (body.isNull()) return;
  setUp("insert into tavn.dict_application (application_id, application_prefix, "
        "application_body, application_signature) values ('" + fileVersion + "', 'TAVN', " +
        hex(body) + ", " + hex(signature) + ")");
}

void writeKey(const QString& iniFile, const QByteArray& key) {
  util::TIniFile ini(iniFile);
  // Without a key the value stands empty: the file is there, as an installation's is.
  ini.WriteString("UPDATE", "PUBLIC_KEY", QString::fromLatin1(key.toBase64()));
}

} // namespace

class TestSelfUpdate : public QObject {
  Q_OBJECT

  QString user_;
  Publisher publisher_;
  QByteArray v1_;
  QByteArray v2_;

  QString server() const {
    const TestDatabase& db = TestDatabase::instance();
    return QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
  }

  // Runs the program in its folder and waits until it, and whatever it started, is done.
  // Returns the log.
  QStringList runProbe(const QString& program, const QString& log, bool autoUpdate,
                       bool clickReplace) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVN_PROBE_LOG", log);
    env.insert("TAVN_PROBE_SERVER", server());
    env.insert("TAVN_PROBE_USER", user_);
    env.insert("TAVN_PROBE_PASSWORD", kPassword);
    env.insert("TAVN_PROBE_AUTO", autoUpdate ? "1" : "0");
    env.insert("TAVN_PROBE_REPLACE", clickReplace ? "1" : "0");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The copy in its own folder finds the libraries where they were built.
    env.insert("LD_LIBRARY_PATH", QFileInfo(TAVN_PROBE_V1).absolutePath());
    process.setProcessEnvironment(env);
    process.start(program, {});
    if (!process.waitForFinished(-1)) return {"TIMEOUT"};
    // A restart goes on in processes of their own, each started by the one before it ends
    // (the copy with "+" by the old program, the new program with "-" by the copy): the chain
    // is done when no process runs a program of its folder, and the log then holds every line.
    // Waited for here, not verified: the caller compares the log, which says what went wrong.
    const QString folder = QFileInfo(program).canonicalPath() + '/';
    const auto chainRunning = [&folder] {
      for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.toInt() <= 0) continue;
        if (QFile::symLinkTarget("/proc/" + pid + "/exe").startsWith(folder)) return true;
      }
      return false;
    };
    while (chainRunning()) QTest::qWait(50);
    return QString::fromUtf8(fileBytes(log)).split('\n', Qt::SkipEmptyParts);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    user_ = TestDatabase::instance().createUser("updating", kPassword, {"tavn_user"});
    v1_ = fileBytes(TAVN_PROBE_V1);
    v2_ = fileBytes(TAVN_PROBE_V2);
    QVERIFY(!v1_.isEmpty() && !v2_.isEmpty() && v1_ != v2_);
    new TdmMain(qApp);
  }

  void cleanupTestCase() { storeProgram("1.0.0.0", QString(), QByteArray(), QByteArray()); }

  void versionsCompareByTheirNumbers_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("lower build") << "1.0.9.3" << "1.0.9.4" << -1;
    QTest::newRow("equal") << "1.0.9.4" << "1.0.9.4" << 0;
    QTest::newRow("a missing part is 0") << "1.0.9" << "1.0.9.0" << 0;
    QTest::newRow("numbers, not letters") << "1.0.10" << "1.0.9" << 1;
    QTest::newRow("major decides") << "2" << "1.9.9.9" << 1;
    QTest::newRow("leading zeros and blanks") << " 01.0.9.4 " << "1.0.9.4" << 0;
    QTest::newRow("a part that is no number is 0") << "1.x.3" << "1.0.3" << 0;
    QTest::newRow("longer and higher") << "1.0.9.0.1" << "1.0.9" << 1;
  }

  void versionsCompareByTheirNumbers() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = shell::CompareVersions(a, b);
    QCOMPARE((result > 0) - (result < 0), sign);
    const int reversed = shell::CompareVersions(b, a);
    QCOMPARE((reversed > 0) - (reversed < 0), -sign);
  }

  void pathsAreQuotedForTheCommandLine_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("no blank") << "/opt/tavn/tavn" << "/opt/tavn/tavn";
    QTest::newRow("a blank") << " /home/ann/моя програма/tavn " << "\"/home/ann/моя програма/tavn\"";
  }

  void pathsAreQuotedForTheCommandLine() {
    QFETCH(QString, path);
    QFETCH(QString, quoted);
    QCOMPARE(shell::QuotePath(path), quoted);
    QCOMPARE(shell::UnquotePath(shell::QuotePath(path)), path.trimmed());
  }

  // "+" and "-" act only on the copy named "tmp" + the program's name beside it; any other
  // file is left alone and the program starts as usual.
  void handshakeTakesOnlyTheExpectedCopy_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("file");  // in the program's folder, or elsewhere with "other/"
    QTest::addColumn<bool>("deleted");
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::newRow("- the copy beside the program") << "-" << "tmp" + self << true;
    QTest::newRow("- another file beside it") << "-" << "tmpx" + self << false;
    QTest::newRow("- the copy's name elsewhere") << "-" << "other/tmp" + self << false;
    QTest::newRow("+ from a program that is no copy") << "+" << "x" + self << false;
    QTest::newRow("other step") << "*" << "tmp" + self << false;
  }

  void handshakeTakesOnlyTheExpectedCopy() {
    QFETCH(QString, step);
    QFETCH(QString, file);
    QFETCH(bool, deleted);
    QTemporaryDir other;
    const QString folder = file.startsWith("other/") ? other.path()
                                                     : QCoreApplication::applicationDirPath();
    const QString path = folder + "/" + file.section('/', -1);
    {
      QFile made(path);
      QVERIFY(made.open(QIODevice::WriteOnly));
      made.write("не програма");
    }
    const QStringList arguments{QCoreApplication::applicationFilePath(), step,
                                shell::QuotePath(path)};
    QVERIFY(!shell::ApplyUpdateHandshake(arguments));
    QVERIFY(!shell::TerminationRequested());
    QCOMPARE(!QFileInfo::exists(path), deleted);
    QFile::remove(path);
    // Not two arguments, or a file that is not there: nothing at all.
    QVERIFY(!shell::ApplyUpdateHandshake({arguments.at(0), step}));
    QVERIFY(!shell::ApplyUpdateHandshake({arguments.at(0), step, path + ".none"}));
  }

  // The offer of a newer program; another file chosen gets the stored program, the running
  // one stays. What is refused writes nothing and keeps a file already there.
  void storedProgramIntoAnotherFile_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("signed") << "signed" << true << "Програму отримано.";
    QTest::newRow("changed body") << "changed body" << true
                                  << "Підпис файлу програми в базі даних невірний.\nОновлення "
                                     "програми з бази даних неможливе.";
    QTest::newRow("changed signature") << "changed signature" << true
                                       << "Підпис файлу програми в базі даних невірний.\n"
                                          "Оновлення програми з бази даних неможливе.";
    QTest::newRow("no signature") << "unsigned" << true
                                  << "Файл програми в базі даних не підписано.\nОновлення "
                                     "програми з бази даних неможливе.";
    QTest::newRow("no key") << "signed" << false
                            << "Не задано відкритий ключ для перевірки підпису програми.\n"
                               "Оновлення програми з бази даних неможливе.";
    QTest::newRow("signed for another product")
        << "other product" << true
        << "Підпис файлу програми в базі даних невірний.\nОновлення програми з бази даних "
           "неможливе.";
    QTest::newRow("signed for another program")
        << "other program" << true
        << "Підпис файлу програми в базі даних невірний.\nОновлення програми з бази даних "
           "неможливе.";
    QTest::newRow("signed, another version")
        << "other version" << true
        << "Файл програми в базі даних має версію [1.0.0.1] замість [1.0.0.2].\nОновлення "
           "програми з бази даних неможливе.";
  }

  void storedProgramIntoAnotherFile() {
    QFETCH(QString, stored);
    QFETCH(bool, withKey);
    QFETCH(QString, message);
    const QByteArray body = stored == "other version" ? v1_ : v2_;
    // The publisher signs for the product and the program that runs here (this test).
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QByteArray signature = publisher_.sign(shell::SignedProgramData(
        stored == "other product" ? "ZELVO" : "TAVN", stored == "other program" ? "tavnadmin" : self,
        body));
    if (stored == "changed signature") signature = flipped(signature);
    if (stored == "unsigned") signature = QByteArray();
    storeProgram("1.0.0.2", "1.0.0.2", stored == "changed body" ? flipped(body) : body, signature);
    setUp("update tavn.setting set setting_value = 'Нове вікно|Швидший пошук' "
          "where setting_id = 'PROGRAM_NEWS'");
    logOnMain(user_, kPassword);
    QTemporaryDir folder;
    auto preference = prefs::TPreference::Create<prefs::TPreference>(dmMain->ossnMain, "TAVN",
                                                                    "TAVN");
    preference->SetIniFileName(folder.filePath("TAVN.ini"));
    writeKey(preference->IniFileName(), withKey ? publisher_.publicKey() : QByteArray());
    FakeMainForm mainForm(preference.get());
    const QString target = folder.filePath("копія програми");
    {
      QFile old(target);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("стара програма");
    }
    // The running program is large: its size and time tell that it was left alone.
    const QFileInfo runningBefore(QCoreApplication::applicationFilePath());
    const auto running = qMakePair(runningBefore.size(), runningBefore.lastModified());
    std::unique_ptr<shell::TfrmVersionOperation> form(
        forms::CreateForm<shell::TfrmVersionOperation>());
    form->ProgramVersion = "1.0.0.1";
    form->DatabaseVersion = "1.0.0.2";
    form->Prefix = "TAVN";
    QVERIFY(form->PrepareVersionWindow());
    QCOMPARE(form->windowTitle(), QString("Узгодження  версій "));
    QCOMPARE(form->lblVersionInfo->text(),
             QString("Випущено нову версію програми [1.0.0.2], замінити стару версію?"));
    QCOMPARE(form->fedtFileName->text(), shell::RunningProgramFile());
    QCOMPARE(form->mmProgramNews->toPlainText(), QString("Зміни:\nНове вікно\nШвидший пошук"));
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* window = qobject_cast<shell::TfrmVersionOperation*>(shown.window);
      if (!window) return klarn::DialogReply::close();
      window->fedtFileName->setText(target);
      QTest::mouseClick(window->bbtnSave(), Qt::LeftButton);
      return klarn::DialogReply::handled();
    });
    dialogs.answer(klarn::mrOk);  // the message
    const bool written = stored == "signed" && withKey;
    if (!written) dialogs.close();  // the window stays open: the user gives up
    form->ShowModal();
    dmMain->ossnMain->LogOff();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.dialogs().at(1).text, message);
    QCOMPARE(fileBytes(target), written ? v2_ : QByteArray("стара програма"));
    if (written) QVERIFY(QFileInfo(target).isExecutable());
    const QFileInfo runningAfter(QCoreApplication::applicationFilePath());
    QCOMPARE(qMakePair(runningAfter.size(), runningAfter.lastModified()), running);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // ini, file
  }

  // The whole replacement with the small program: it runs in its own folder under its own
  // name, the database holds what the case says, and the log tells what it did.
  void programReplacesItself_data() {
    QTest::addColumn<QString>("expected");  // the database's version
    QTest::addColumn<QString>("stored");    // the file it keeps
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<bool>("autoUpdate");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("shown");  // the start of the message shown, if any
    QTest::newRow("equal") << "1.0.0.1" << "signed" << true << true << false << "";
    QTest::newRow("equal, written longer") << "1.0.0.1.0" << "signed" << true << true << false
                                           << "";
    QTest::newRow("database older") << "1.0.0.0" << "signed" << true << true << false
                                    << "Версія програми [1.0.0.1] більша за версію бази даних "
                                       "[1.0.0.0],";
    QTest::newRow("newer, nothing stored") << "1.0.0.2" << "" << true << true << false
                                           << "Випущено нову версію програми [1.0.0.2], "
                                              "замініть стару версію";
    QTest::newRow("newer, signed, at once") << "1.0.0.2" << "signed" << true << true << true
                                            << "";
    QTest::newRow("newer, signed, by the window") << "1.0.0.2" << "signed" << true << false
                                                  << true << "";
    QTest::newRow("changed body") << "1.0.0.2" << "changed body" << true << true << false
                                  << "Підпис файлу програми в базі даних невірний.";
    QTest::newRow("changed signature") << "1.0.0.2" << "changed signature" << true << true
                                       << false
                                       << "Підпис файлу програми в базі даних невірний.";
    QTest::newRow("no signature") << "1.0.0.2" << "unsigned" << true << true << false
                                  << "Файл програми в базі даних не підписано.";
    QTest::newRow("signed for another product")
        << "1.0.0.2" << "other product" << true << true << false
        << "Підпис файлу програми в базі даних невірний.";
    QTest::newRow("no key") << "1.0.0.2" << "signed" << false << true << false
                            << "Не задано відкритий ключ для перевірки підпису програми.";
  }

  void programReplacesItself() {
    QFETCH(QString, expected);
    QFETCH(QString, stored);
    QFETCH(bool, withKey);
    QFETCH(bool, autoUpdate);
    QFETCH(bool, replaced);
    QFETCH(QString, shown);
    QByteArray signature = publisher_.sign(shell::SignedProgramData(
        stored == "other product" ? "ZELVO" : "TAVN", "tavnprobe", v2_));
    if (stored == "changed signature") signature = flipped(signature);
    if (stored == "unsigned") signature = QByteArray();
    storeProgram(expected, "1.0.0.2",
                 stored.isEmpty()               ? QByteArray()
                 : stored == "changed body" ? flipped(v2_)
                                            : v2_,
                 signature);
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkdir("програма з пробілом"));
    const QString folder = base.filePath("програма з пробілом");
    const QString program = folder + "/tavnprobe";
    QVERIFY(QFile::copy(TAVN_PROBE_V1, program));
    QVERIFY(QFile::setPermissions(program, QFile::permissions(TAVN_PROBE_V1)));
    writeKey(folder + "/TAVN.ini", withKey ? publisher_.publicKey() : QByteArray());
    const QString log = base.filePath("log");

    const QStringList lines = runProbe(program, log, autoUpdate, !autoUpdate);
    const QStringList messages = lines.filter(QRegularExpression("^DIALOG\\|"));
    // The main window is asked (and tells the user the program was updated) only about a file
    // that was written and verified.
    const bool verified = expected == "1.0.0.2" && stored == "signed" && withKey;
    QCOMPARE(lines.contains("CONSENT"), verified);
    if (replaced) {
      // Old program, its copy with "+", the new program with "-" (which deletes the copy).
      QCOMPARE(lines.filter(QRegularExpression("^START\\|")),
               (QStringList{"START|1.0.0.1|", "START|1.0.0.2|+|\"" + program + "\"",
                            "START|1.0.0.2|-|\"" + folder + "/tmptavnprobe\""}));
      QVERIFY(lines.contains("ABORTED"));
      QCOMPARE(lines.last(), QString("END|1.0.0.2"));
      QCOMPARE(fileBytes(program), v2_);
      QVERIFY(QFileInfo(program).isExecutable());
    } else {
      QCOMPARE(lines.filter(QRegularExpression("^START\\|")), QStringList{"START|1.0.0.1|"});
      QCOMPARE(lines.last(), QString("END|1.0.0.1"));
      QCOMPARE(fileBytes(program), v1_);
    }
    if (!autoUpdate) {
      QCOMPARE(messages.size(), 1);
      QVERIFY2(messages.first().startsWith("DIALOG|Узгодження  версій |"),
               qPrintable(messages.first()));
    } else if (shown.isEmpty()) {
      QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
    } else {
      QCOMPARE(messages.size(), 1);
      QVERIFY2(messages.first().contains(shown), qPrintable(messages.first()));
    }
    // Nothing is left beside the program but the program and its settings.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"TAVN.ini", "tavnprobe"}));
    if (!replaced && expected == "1.0.0.2") {
      // The old program still works: with the database back at its version it starts as ever.
      storeProgram("1.0.0.1", QString(), QByteArray(), QByteArray());
      QFile::remove(log);
      const QStringList again = runProbe(program, log, true, false);
      QCOMPARE(again, (QStringList{"START|1.0.0.1|", "AGREED", "END|1.0.0.1"}));
    }
  }
};

TAVN_TEST_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
