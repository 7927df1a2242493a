// The application errors' numbers and the constant names windows expect: every row the seed
// files write reaches the database (a row dropped by "on conflict do nothing" leaves its number
// nameless, and the window that expects the name shows the server's bare text), every name the
// windows list is known to the server, and raising by name keeps the numbers callers rely on.
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

namespace {

QString readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                          : QString();
}

// The (number, name) rows of every insert into dict_app_error in the given files.
QList<std::pair<int, QString>> seededRows(const QString& folder) {
  static const QRegularExpression insert(
      R"(insert\s+into\s+tavn\.dict_app_error\b.*?;)",
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression row(R"(\(\s*(20\d\d\d)\s*,\s*'(\w+)')");
  QList<std::pair<int, QString>> rows;
  QDirIterator files(folder, {"*.sql"}, QDir::Files);
  while (files.hasNext()) {
    const QString text = readFile(files.next());
    for (auto statement = insert.globalMatch(text); statement.hasNext();)
      for (auto found = row.globalMatch(statement.next().captured(0)); found.hasNext();) {
        const auto m = found.next();
        rows.append({m.captured(1).toInt(), m.captured(2)});
      }
  }
  return rows;
}

QString sourceDir() { return qEnvironmentVariable("TAVN_SOURCE_DIR"); }

} // namespace

class TestAppErrors : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void everySeededNumberKeepsItsName() {
    const auto rows = seededRows(sourceDir() + "/db/seed");
    QVERIFY2(rows.size() > 100, "the seed files were not found");
    auto& db = TestDatabase::instance();
    QStringList lost;
    for (const auto& [code, name] : rows)
      if (db.value(QString("select pck_error.get_constant_by_code(%1)").arg(code)) != name)
        lost << QString("%1 %2").arg(code).arg(name);
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(", ")));
  }

  // A name shared by two areas: the client looks the number up, so each number gives the name.
  void aSharedNameAnswersForEachNumber_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("users' own account") << 20188 << "cnstErrorDropUser";
    QTest::newRow("staff's own employee dismissed") << 20610 << "cnstErrorDropUser";
    QTest::newRow("pupil's two states one day") << 20521 << "cnstErrorDuplicateFieldValue";
    QTest::newRow("employee's two states one day") << 20651 << "cnstErrorDuplicateFieldValue";
    QTest::newRow("pupil's same state twice") << 20520 << "cnstErrorSameState";
    QTest::newRow("employee's same state twice") << 20654 << "cnstErrorSameState";
  }
  void aSharedNameAnswersForEachNumber() {
    QFETCH(int, code);
    QFETCH(QString, name);
    auto& db = TestDatabase::instance();
    QCOMPARE(db.value(QString("select pck_error.get_constant_by_code(-%1)").arg(code)), name);
    QCOMPARE(db.value(QString("select coalesce(pck_error.check_errors_existance('%1'), 'known')")
                          .arg(name)),
             QString("known"));
  }

  // Every application-error name a window lists among its expected errors is one the server
  // knows; the users' windows also list three that no routine here raises.
  void everyNameTheWindowsListIsKnown() {
    const QSet<QString> neverRaised{"cnstErrChangePass", "cnstErrorCreateUser",
                                    "cnstInvalidPassword"};
    static const QRegularExpression literal(R"re("(cnst\w+)")re");
    QSet<QString> names;
    QDirIterator files(sourceDir() + "/src", {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
      for (const QString& line : readFile(files.next()).split('\n')) {
        if (line.trimmed().startsWith("//")) continue;
        for (auto found = literal.globalMatch(line); found.hasNext();)
          names.insert(found.next().captured(1));
      }
    QVERIFY2(names.size() > 50, "the program's sources were not found");
    names -= neverRaised;
    QStringList list = names.values();
    list.sort();
    QCOMPARE(TestDatabase::instance().value(
                 QString("select pck_error.check_errors_existance('%1')").arg(list.join(','))),
             QString());
  }

  // Raising by name: a name with several numbers raises its first, as before the second was
  // seeded; a name nobody seeded raises the caller's fallback.
  void raiseNamedKeepsTheNumbers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<QString>("sqlstate");
    QTest::newRow("same state") << "cnstErrorSameState" << 20640 << "U0520";
    QTest::newRow("two states one day") << "cnstErrorDuplicateFieldValue" << 20640 << "U0521";
    QTest::newRow("own account") << "cnstErrorDropUser" << 20640 << "U0188";
    QTest::newRow("one number, any case") << "cnsterrstatesabsent" << 20640 << "U0652";
    QTest::newRow("not seeded") << "cnstNoSuchName" << 20532 << "U0532";
  }
  void raiseNamedKeepsTheNumbers() {
    QFETCH(QString, name);
    QFETCH(int, fallback);
    QFETCH(QString, sqlstate);
    auto& db = TestDatabase::instance();
    QCOMPARE(db.exec("create or replace function pg_temp.raised(i_name text, i_fallback integer) "
                     "returns text language plpgsql as $$ begin "
                     "perform pck_error.raise_named(i_name, 'Текст помилки', i_fallback); "
                     "return 'nothing'; exception when others then "
                     "return sqlstate || ' ' || sqlerrm; end $$"),
             QString());
    QCOMPARE(db.value(QString("select pg_temp.raised('%1', %2)").arg(name).arg(fallback)),
             sqlstate + " Текст помилки");
  }
};

TAVN_TEST_MAIN(TestAppErrors)
#include "tst_apperrors.moc"
