// The program tavn as a process: console commands run on a terminal without any display, and
// the check of the loaded libraries refuses a libKlarn of another version.
#include <QProcess>
#include <QtTest>

#include "TestMain.h"

namespace {

struct Run {
  int exitCode = -1;
  QString output;
  QString errors;
};

// Runs tavn with nothing to show windows on; extra variables as "NAME=value".
Run runProgram(const QStringList& arguments, const QStringList& environment = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const QString& pair : environment)
    env.insert(pair.section('=', 0, 0), pair.section('=', 1));
  process.setProcessEnvironment(env);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(TAVN_PROGRAM, arguments);
  Run run;
  if (!process.waitForFinished(-1)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

} // namespace

class TestProgram : public QObject {
  Q_OBJECT

 private slots:
  void consoleCommandsNeedNoDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("list") << QStringList{"-help"}
                          << QStringList{"АС \"Тарвiн\" [Версiя 1.0.0.0]",
                                         "TAVN -COMMAND [-PARAMS]",
                                         "  -HELP   iнформацiя про режими роботи консольного "
                                         "режиму",
                                         "Для завершення натиснiть [Enter]"};
    QTest::newRow("help of help") << QStringList{"/help", "help"}
                                  << QStringList{"TAVN -HELP [-PARAMS]", " друк цiєї сторiнки"};
    QTest::newRow("help of backup")
        << QStringList{"-help", "backup"}
        << QStringList{"Команда резервної архiвацiї сервера БД.",
                       "   db_server_backup_ДД.ММ.РРРР_ГГ.ХХ.СС.bkp"};
    QTest::newRow("unknown command")
        << QStringList{"-help", "nosuch"} << QStringList{"Команда nosuch не пiдтримується."};
  }

  void consoleCommandsNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    const Run run = runProgram(arguments);
    QCOMPARE(run.exitCode, 0);
    const QStringList output = run.output.split('\n');
    for (const QString& line : lines) QVERIFY2(output.contains(line), qPrintable(run.output));
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
  }

  // A libKlarn of another build found first on the library path: the program refuses to run,
  // before any command or window.
  void anotherLibKlarnIsRefused() {
    const Run run = runProgram({"-help"}, {QString("LD_LIBRARY_PATH=") + OTHER_KLARN_DIR});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.startsWith("Помилка цілiсності пакетів програми!\n"
                                   "Версія завантаженого пакету libKlarn.so.1 [2.0.0.0] не є "
                                   "сумісною.\nОчікувана версія пакету 1.0.0.0."),
             qPrintable(run.errors));
    QVERIFY(run.errors.contains("libKlarn.so.1 2.0.0.0 (очікувана 1.0.0.0)"));
    QVERIFY2(run.output.isEmpty(), qPrintable(run.output));
  }
};

TAVN_TEST_MAIN(TestProgram)
#include "tst_program.moc"
