// The restore password is kept as a salted hash.
#include <QtTest>

#include "TestMain.h"
#include "uPasswordHash.h"

using namespace shell;

class TestPasswordHash : public QObject {
  Q_OBJECT

 private slots:
  void keptAsSaltedHash() {
    const QString kept = HashPassword("Відновлення-2027");
    QVERIFY(!kept.contains("Відновлення"));
    QVERIFY(kept.startsWith("pbkdf2-sha256$"));
    QVERIFY(HashPassword("Відновлення-2027") != kept);  // a new salt every time
    QVERIFY(HashPassword("").isEmpty());                 // no password: nothing is asked
  }

  void checked_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("matches");
    const QString kept = HashPassword("Відновлення-2027");
    QTest::newRow("right") << "Відновлення-2027" << kept << true;
    QTest::newRow("wrong") << "відновлення-2027" << kept << false;
    QTest::newRow("empty against a hash") << "" << kept << false;
    QTest::newRow("password kept in the clear") << "secret" << "secret" << false;
    QTest::newRow("nothing kept") << "secret" << "" << false;
    QString tampered = kept;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    QTest::newRow("tampered hash") << "Відновлення-2027" << tampered << false;
    QTest::newRow("bad rounds") << "x" << "pbkdf2-sha256$zero$AAAA$AAAA" << false;
    QTest::newRow("absurd rounds") << "x" << "pbkdf2-sha256$2000000000$AAAA$AAAA" << false;
  }
  void checked() {
    QFETCH(QString, password);
    QFETCH(QString, kept);
    QFETCH(bool, matches);
    QCOMPARE(CheckPassword(password, kept), matches);
  }
};

TAVN_TEST_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
