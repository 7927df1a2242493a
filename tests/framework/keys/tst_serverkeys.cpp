// The server's record keys (get_unique_12): the same format as the client's keys, a new key at
// every call, also many times within one statement.
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "TestDatabase.h"
#include "TestMain.h"

using tavn::test::TestDatabase;

class TestServerKeys : public QObject {
  Q_OBJECT
 private slots:
  void keysHaveTheClientFormat() {
    TAVN_REQUIRE_DATABASE();
    const QRegularExpression format("^[0-9QWERTYUIOPASDFGHJKLZXCVBNM]{12}$");
    const QStringList keys =
        TestDatabase::instance().rows("select get_unique_12() from generate_series(1, 2000)");
    QCOMPARE(keys.size(), 2000);
    QSet<QChar> characters;
    for (const QString& key : keys) {
      QVERIFY2(format.match(key).hasMatch(), qPrintable(key));
      for (QChar c : key) characters.insert(c);
    }
    QCOMPARE(characters.size(), 36);
  }

  // The key pool of the order editors asks for 20 keys in one statement.
  void everyCallOfOneStatementGivesANewKey() {
    TAVN_REQUIRE_DATABASE();
    QStringList parts;
    for (int i = 0; i < 20; ++i) parts << "select get_unique_12() num from dual";
    const QStringList keys = TestDatabase::instance().rows(parts.join(" union all "));
    QCOMPARE(keys.size(), 20);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 20);
  }

  void manyCallsAreDistinct() {
    TAVN_REQUIRE_DATABASE();
    const QString distinct = TestDatabase::instance().value(
        "select count(distinct k) from (select get_unique_12() k "
        "from generate_series(1, 200000)) s");
    QCOMPARE(distinct, QString("200000"));
  }
};

TAVN_TEST_MAIN(TestServerKeys)
#include "tst_serverkeys.moc"
