// The start of the program: the check of the loaded libraries' versions, the console commands
// and the splash window.
#include <cstdio>

#include <QBitmap>
#include <QtTest>

#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cCMDCommands.h"
#include "cExceptions.h"
#include "cPictures.h"
#include "libSplash.h"
#include "uPackageVersionCheck.h"

Q_DECLARE_METATYPE(shell::TLoadedModule)

using namespace shell;
using tavn::test::ScopedDialogResponder;

namespace {

// What a command of the tests did.
QStringList commandLog;

class TCMDEchoCommand : public TCustomCMDCommand {
 public:
  ~TCMDEchoCommand() override { commandLog << "freed"; }
  static QString GetName() { return "echo"; }
  static QString GetDescription() { return "повторює параметри"; }
  static void PrintHelp() { ConsoleWriteLine("Параметри повторюються рядок за рядком."); }
  void Execute() override {
    commandLog << "executed";
    for (const QString& argument : Arguments().mid(2)) ConsoleWriteLine(argument);
    if (Arguments().contains("fail")) throw ora::Exception("Не вдалося");
  }
};

// A console of the test: what the commands write and what they read.
class Console {
 public:
  explicit Console(const QByteArray& input = {})
      : output_(std::tmpfile()), input_(std::tmpfile()) {
    std::fwrite(input.constData(), 1, size_t(input.size()), input_);
    std::rewind(input_);
    SetConsoleStreams(output_, input_);
  }
  ~Console() {
    SetConsoleStreams(nullptr, nullptr);
    std::fclose(output_);
    std::fclose(input_);
  }
  QStringList lines() const {
    std::fflush(output_);
    std::rewind(output_);
    QByteArray text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, output_))
      text.append(buffer, qsizetype(n));
    QStringList result = QString::fromLocal8Bit(text).split('\n');
    if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
    return result;
  }
  bool inputLeft() const { return std::fgetc(input_) != EOF; }

 private:
  std::FILE* output_;
  std::FILE* input_;
};

const QString kKlarn = "libKlarn.so.1";

TLoadedModule module(const QString& fileName, const QString& version) {
  return {"/opt/tavn/" + fileName, version};
}

} // namespace

class TestStartup : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterConsoleCommand<TCMDEchoCommand>(); }

  // ---- library versions ----------------------------------------------------------------------

  void versionCheck_data() {
    QTest::addColumn<QStringList>("registered");  // "name=version" or "name=version=unchecked"
    QTest::addColumn<QList<TLoadedModule>>("loaded");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("offender");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("listed");

    const QList<TLoadedModule> klarnOk{module(kKlarn, "1.0.0.0"),
                                       module("libQt6Core.so.6", "")};
    QTest::newRow("nothing registered accepts anything")
        << QStringList() << QList<TLoadedModule>{module(kKlarn, "9.9")} << true << "" << ""
        << QStringList();
    QTest::newRow("expected version") << QStringList{"libKlarn=1.0.0.0"} << klarnOk << true
                                      << "" << "" << QStringList();
    QTest::newRow("name in capitals still matches")
        << QStringList{"LIBKLARN.SO=1.0.0.0"} << klarnOk << true << "" << "" << QStringList();
    QTest::newRow("another version")
        << QStringList{"libKlarn=1.0.0.0"}
        << QList<TLoadedModule>{module(kKlarn, "2.0.0.0")} << false << "libKlarn.so.1 [2.0.0.0]"
        << "1.0.0.0" << QStringList{"libKlarn.so.1 2.0.0.0 (очікувана 1.0.0.0)"};
    QTest::newRow("version letter case counts")
        << QStringList{"libKlarn=1.0.0.0a"}
        << QList<TLoadedModule>{module(kKlarn, "1.0.0.0A")} << false
        << "libKlarn.so.1 [1.0.0.0A]" << "1.0.0.0a"
        << QStringList{"libKlarn.so.1 1.0.0.0A (очікувана 1.0.0.0a)"};
    QTest::newRow("no version information")
        << QStringList{"libKlarn=1.0.0.0"} << QList<TLoadedModule>{module(kKlarn, "")} << false
        << "libKlarn.so.1 []" << "1.0.0.0" << QStringList{"libKlarn.so.1  (очікувана 1.0.0.0)"};
    QTest::newRow("unchecked entry is neither checked nor listed")
        << QStringList{"libKlarn=1.0.0.0=unchecked", "libcrovan=1.0.0.0"}
        << QList<TLoadedModule>{module(kKlarn, "7"), module("libcrovan.so", "2")} << false
        << "libcrovan.so [2]" << "1.0.0.0" << QStringList{"libcrovan.so 2 (очікувана 1.0.0.0)"};
    QTest::newRow("two wrong: the last named, both listed")
        << QStringList{"libKlarn=1.0.0.0", "libcrovan=1.0.0.0"}
        << QList<TLoadedModule>{module(kKlarn, "2"), module("libpq.so.5", "15"),
                                module("libcrovan.so", "3")}
        << false << "libcrovan.so [3]" << "1.0.0.0"
        << QStringList{"libKlarn.so.1 2 (очікувана 1.0.0.0)",
                       "libcrovan.so 3 (очікувана 1.0.0.0)"};
  }

  void versionCheck() {
    QFETCH(QStringList, registered);
    QFETCH(QList<TLoadedModule>, loaded);
    QFETCH(bool, ok);
    TPackageVersionList list;
    for (const QString& entry : registered) {
      const QStringList parts = entry.split('=');
      list.Register(parts.at(0), parts.at(1), "", parts.size() < 3);
    }
    const TPackageCheckResult result = list.Verify(loaded);
    QCOMPARE(result.Ok, ok);
    if (ok) {
      QVERIFY(result.Message.isEmpty());
      return;
    }
    QFETCH(QString, offender);
    QFETCH(QString, expected);
    QFETCH(QStringList, listed);
    const QString head = "Помилка цілiсності пакетів програми!\r\nВерсія завантаженого пакету " +
                         offender + " не є сумісною.\r\nОчікувана версія пакету " + expected +
                         ".\r\n\r\nЗавантажені пакети:\r\n";
    QCOMPARE(result.Message, head + listed.join("\r\n") + "\r\n");
  }

  void registrationMistakesAreProgrammingErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("no name") << "" << "1" << "Не указано имя рантайм пакета!";
    QTest::newRow("twice") << "libKlarn.so" << "1" << "Рантайм пакет libKlarn.so уже добавлен!";
    QTest::newRow("no version") << "libcrovan" << "" << "Не указана версия рантайм пакета!";
  }

  void registrationMistakesAreProgrammingErrors() {
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, text);
    TPackageVersionList list;
    list.Register("libKlarn", "1.0.0.0", "", true);
    try {
      list.Register(name, version, "", true);
      QFAIL("registered");
    } catch (const EAssertionFailed& e) {
      QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
  }

  void lookupIgnoresLetterCaseAndUncheckedEntries() {
    TPackageVersionList list;
    list.Register("libKlarn", "1.0.0.0", "", true);
    list.Register("libcrovan.so", "2.0", "", false);
    QCOMPARE(list.FindExpectedVersion("LIBKLARN.SO"), QString("1.0.0.0"));
    QCOMPARE(list.FindExpectedVersion("libKlarn.so.1.0.0.0"), QString("1.0.0.0"));
    QCOMPARE(list.FindExpectedVersion("libcrovan.so"), QString());
    QCOMPARE(list.FindExpectedVersion("libKlarnX.so"), QString());
  }

  // The check reads the versions of the libraries really loaded into this process.
  void loadedLibrariesCarryTheirVersions() {
    const QList<TLoadedModule> modules = LoadedModules();
    QString klarnVersion;
    for (const TLoadedModule& m : modules) {
      QVERIFY2(QFileInfo(m.Path).isAbsolute(), qPrintable(m.Path));
      if (QFileInfo(m.Path).fileName().startsWith("libKlarn.so")) klarnVersion = m.Version;
    }
    QCOMPARE(klarnVersion, QString("1.0.0.0"));
    QVERIFY(!modules.isEmpty());
    QVERIFY(QFileInfo(modules.first().Path) != QFileInfo(QCoreApplication::applicationFilePath()));
  }

  // The program's own check against the loaded libKlarn: a register that expects another
  // version refuses it in an error window.
  void programCheckShowsTheIntegrityMessage() {
    QVERIFY(CheckRuntimePackages(true));  // nothing registered yet
    RegisterRuntimePackage("libKlarn", "2.0.0.0", "Діалоги повідомлень", true);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!CheckRuntimePackages(true));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QVERIFY2(dialogs.last().text.startsWith(
                 "Помилка цілiсності пакетів програми!\nВерсія завантаженого пакету "
                 "libKlarn.so.1 [1.0.0.0] не є сумісною.\nОчікувана версія пакету 2.0.0.0."),
             qPrintable(dialogs.last().text));
    QVERIFY(dialogs.problems().isEmpty());
  }

  // ---- console commands ------------------------------------------------------------------------

  void commandLineNamesACommand_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command");
    QTest::newRow("-help") << QStringList{"-help"} << "help";
    QTest::newRow("/help") << QStringList{"/help"} << "help";
    QTest::newRow("-help with a topic") << QStringList{"-help", "backup"} << "help";
    QTest::newRow("registered later") << QStringList{"/echo", "1"} << "echo";
    QTest::newRow("capitals do not match") << QStringList{"-HELP"} << "";
    QTest::newRow("dash alone") << QStringList{"-", "/tmp/tavn.new"} << "";
    QTest::newRow("plus") << QStringList{"+", "/tmp/tavn.old"} << "";
    QTest::newRow("no prefix") << QStringList{"help"} << "";
    QTest::newRow("unknown") << QStringList{"-backup"} << "";
    QTest::newRow("nothing") << QStringList() << "";
  }

  void commandLineNamesACommand() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    const TCMDCommandClass* found = FindConsoleCommand(QStringList{"tavn"} + arguments);
    QCOMPARE(found ? found->Name : QString(), command);
    if (!found) {
      Console console;
      QVERIFY(!RunConsoleCommand(QStringList{"tavn"} + arguments));
      QVERIFY(console.lines().isEmpty());
    }
  }

  void helpPrintsCommands_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QStringList>("body");
    const QString program =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
    QTest::newRow("list") << ""
                          << QStringList{program + " -COMMAND [-PARAMS]", "",
                                         "Ключ -COMMAND одна з операцiй: ",
                                         "  -HELP   iнформацiя про режими роботи консольного "
                                         "режиму",
                                         "  -ECHO   повторює параметри"};
    QTest::newRow("help of help")
        << "help"
        << QStringList{program + " -HELP [-PARAMS]", "",
                       "Iнформацiя про можливостi використання програми у консольному режимi.",
                       "", "Без параметрiв:", " друк списку доступних команд",
                       "Параметр \"назва команди\":", " друк iнформацiї про певну команду",
                       "Параметр \"HELP\":", " друк цiєї сторiнки", ""};
    QTest::newRow("help of another command")
        << "echo"
        << QStringList{program + " -ECHO [-PARAMS]", "Параметри повторюються рядок за рядком.",
                       ""};
    QTest::newRow("unknown command")
        << "backup"
        << QStringList{"Команда backup не пiдтримується.",
                       "Скористайтесь командою HELP щоб дiзнатись якi команди доступнi в "
                       "командному режимi."};
    QTest::newRow("names compare with letter case")
        << "HELP"
        << QStringList{"Команда HELP не пiдтримується.",
                       "Скористайтесь командою HELP щоб дiзнатись якi команди доступнi в "
                       "командному режимi."};
  }

  void helpPrintsCommands() {
    QFETCH(QString, topic);
    QFETCH(QStringList, body);
    Console console("\n");
    QStringList arguments{"tavn", "-help"};
    if (!topic.isEmpty()) arguments << topic;
    QVERIFY(RunConsoleCommand(arguments));
    // The product header (the test program's version information), then the help.
    const QStringList expected =
        QStringList{"АС \"Тарвiн\" [Версiя 1.2.3.4]", "Kovrel", "", "",
                    "Виконання операцiй у консольному режимi.", "", "Iнформацiя", ""} +
        body + QStringList{"", "", "Для завершення натиснiть [Enter]"};
    QCOMPARE(console.lines(), expected);
    QVERIFY(!console.inputLeft());  // the Enter was read
  }

  // Without a terminal to type on, the end of the input ends the wait too.
  void helpEndsAtTheEndOfInput() {
    Console console;
    QVERIFY(RunConsoleCommand({"tavn", "/help"}));
    QCOMPARE(console.lines().last(), QString("Для завершення натиснiть [Enter]"));
  }

  void commandRunsWithItsArgumentsAndIsFreedOnErrors() {
    {
      commandLog.clear();
      Console console;
      QVERIFY(RunConsoleCommand({"tavn", "-echo", "перший", "другий"}));
      QCOMPARE(commandLog, (QStringList{"executed", "freed"}));
      QCOMPARE(console.lines().mid(3), (QStringList{"перший", "другий"}));
    }
    commandLog.clear();
    Console console;
    QVERIFY_THROWS_EXCEPTION(ora::Exception, RunConsoleCommand({"tavn", "-echo", "fail"}));
    QCOMPARE(commandLog, (QStringList{"executed", "freed"}));
  }

  // ---- splash --------------------------------------------------------------------------------

  void splashShowsPictureAndVersion() {
    ShowSplash();
    TfrmSplash* splash = Splash();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->size(), QSize(600, 400));
    QCOMPARE(splash->lblVersion->text(), QString("Версія 1.2.3.4"));
    QVERIFY(!splash->imjrImage->Picture().isNull());
    // The corner pixel's colour is transparent: the rounded corners are cut away.
    QVERIFY(!splash->mask().contains(QPoint(0, 0)));
    QVERIFY(splash->mask().contains(QPoint(300, 200)));
    QVERIFY(!splash->CanClose());
    splash->tmSplash->setInterval(30);
    splash->tmSplash->start();
    QElapsedTimer waited;
    waited.start();
    UpdateSplash();
    WaitSplashClose();
    QVERIFY(waited.elapsed() >= 25);
    QVERIFY(!Splash());
    WaitSplashClose();  // nothing left to wait for
    UpdateSplash();
  }

  // A start that took longer than the timer does not wait any more.
  void splashClosesAtOnceAfterItsTime() {
    ShowSplash();
    QVERIFY(Splash());
    Splash()->tmSplash->setInterval(1);
    Splash()->tmSplash->start();
    QTRY_VERIFY(Splash()->CanClose());
    QElapsedTimer waited;
    waited.start();
    WaitSplashClose();
    QVERIFY(waited.elapsed() < 1000);
    QVERIFY(!Splash());
  }
};

TAVN_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
