// The append-only debug log.
#include <QtTest>

#include "libDebug.h"
#include "TestMain.h"

using klarn::DebugLog;

namespace {

QStringList linesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  if (text.endsWith('\n')) text.chop(1);
  return text.split('\n');
}

QString dataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace

class TestDebugLog : public QObject {
  Q_OBJECT

 private slots:
  void appendsLineByLine() {
    QTemporaryDir dir;
    const QString path = dir.filePath("ConstraintLog.log");
    QVERIFY(DebugLog("AK_PUPIL_CODE", path, false));
    QVERIFY(DebugLog("FK_ДОКУМЕНТ", path, false));
    QCOMPARE(linesOf(path), QStringList({"AK_PUPIL_CODE", "FK_ДОКУМЕНТ"}));
  }

  void keepsTheTextsOwnCharacters() {
    QTemporaryDir dir;
    const QString path = dir.filePath("raw.log");
    QVERIFY(DebugLog("рядок 1\r\nрядок 2", path, false));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QString("рядок 1\r\nрядок 2\n"));
  }

  void timeFollowsTheTextDirectly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("timed.log");
    const QTime before = QTime::currentTime();
    QVERIFY(DebugLog("Вхід", path, true));
    const QStringList lines = linesOf(path);
    QCOMPARE(lines.size(), 1);
    const QRegularExpressionMatch match =
        QRegularExpression("^Вхід(\\d\\d:\\d\\d:\\d\\d)$").match(lines.first());
    QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
    const QTime written = QTime::fromString(match.captured(1), "HH:mm:ss");
    QVERIFY(written.isValid());
    QVERIFY(qAbs(written.secsTo(before)) <= 2 || qAbs(written.secsTo(before)) >= 86398);
  }

  void defaultAndRelativeNamesLiveInTheDataFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("empty") << "" << "debug.log";
    QTest::newRow("relative") << "ConstraintLog.log" << "ConstraintLog.log";
  }
  void defaultAndRelativeNamesLiveInTheDataFolder() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    QDir(dataFolder()).removeRecursively();  // a fresh account has no data folder yet
    QVERIFY(DebugLog("перший", name, false));
    QVERIFY(DebugLog("другий", name, false));
    QCOMPARE(linesOf(QDir(dataFolder()).filePath(file)), QStringList({"перший", "другий"}));
  }

  void failuresGiveFalse_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << "no-such-folder/x.log";
    QTest::newRow("a folder, not a file") << ".";
    QTest::newRow("missing absolute folder") << "/nonexistent-tavn-folder/debug.log";
  }
  void failuresGiveFalse() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = QDir::isAbsolutePath(name) ? name : dir.filePath(name);
    QVERIFY(!DebugLog("текст", path, true));
    QVERIFY(!QFileInfo(path).isFile());
  }

  void fullDiskGivesFalse() {
    if (!QFileInfo::exists("/dev/full")) QSKIP("no /dev/full here");
    QVERIFY(!DebugLog("текст", "/dev/full", false));
  }
};

TAVN_TEST_MAIN(TestDebugLog)
#include "tst_debuglog.moc"
