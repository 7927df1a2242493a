// The КХ7000 file's lines, bytes and writing: the fields as the reader takes them, the study
// year by the day, Windows-1251 with CR LF, and a file replaced only once written whole.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"
#include "cKX7Export.h"

using namespace exchange;

namespace {

KX7Pupil pupil() {
  KX7Pupil p;
  p.lastName = "Коваленко";
  p.firstName = "Олена";
  p.middleName = "Петрівна";
  p.sexId = 0;
  p.dateOfBirth = QDate(2010, 3, 14);
  p.birthCertificateSeries = "І-КИ";
  p.birthCertificateNumber = "123456";
  p.identificationCode = "4012345678";
  p.hasPhoto = true;
  p.custom1 = "відмінниця";
  p.className = "9-А";
  p.fileName = "A1B2C3D4E5F6";
  return p;
}

} // namespace

class TestKX7Export : public QObject {
  Q_OBJECT

 private slots:
  // The whole line of a pupil for the certificate of basic education: every field in its
  // place, 25 separators, "Graduated" at the end.
  void lineOfABasicCertificate() {
    const KX7StudyYear year = KX7StudyYearOf(QDate(2027, 5, 20));
    const QString line =
        KX7Line(pupil(), KX7DocType::Basic, year, QDate(2027, 6, 20), QDate(2031, 6, 30));
    QCOMPARE(line, QString("Коваленко|Олена|Петрівна|1|14.03.2010|0|І-КИ|123456|0|4012345678|0|"
                           "01.09.2026|30.05.2027|PHOTO_FOR_KX7000\\A1B2C3D4E5F6.jpg|"
                           "відмінниця|||0|20.06.2027|||9-А||||Graduated"));
    QCOMPARE(line.count('|'), 25);
  }

  // Field 11 by privilege and type; the passport before the birth certificate; the photo
  // only with a photo and a name that is a record key; "Дійсний до" only for the ticket.
  void fieldsByCase_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("privilege");
    QTest::addColumn<bool>("passport");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("expected");  // fields 6, 7, 8, 11, 14, 20
    const QString photo = "PHOTO_FOR_KX7000\\A1B2C3D4E5F6.jpg";
    QTest::newRow("ticket, no privilege") << 2 << 0 << false << "A1B2C3D4E5F6"
        << QStringList{"0", "І-КИ", "123456", "3", photo, "30.06.2031"};
    QTest::newRow("complete, no privilege") << 1 << 0 << false << "A1B2C3D4E5F6"
        << QStringList{"0", "І-КИ", "123456", "0", photo, ""};
    QTest::newRow("privilege 8") << 0 << 8 << false << "A1B2C3D4E5F6"
        << QStringList{"0", "І-КИ", "123456", "2", photo, ""};
    QTest::newRow("privilege 9, ticket") << 2 << 9 << false << "A1B2C3D4E5F6"
        << QStringList{"0", "І-КИ", "123456", "1", photo, "30.06.2031"};
    QTest::newRow("passport") << 0 << 0 << true << "A1B2C3D4E5F6"
        << QStringList{"1", "МК", "654321", "0", photo, ""};
    QTest::newRow("a name that is a path") << 0 << 0 << false << "..\\..\\win"
        << QStringList{"0", "І-КИ", "123456", "0", "", ""};
    QTest::newRow("lower case name") << 0 << 0 << false << "a1b2c3d4e5f6"
        << QStringList{"0", "І-КИ", "123456", "0", "", ""};
  }
  void fieldsByCase() {
    QFETCH(int, type);
    QFETCH(int, privilege);
    QFETCH(bool, passport);
    QFETCH(QString, fileName);
    QFETCH(QStringList, expected);
    KX7Pupil p = pupil();
    p.privilegeId = privilege;
    p.fileName = fileName;
    if (passport) {
      p.passportSeries = "МК";
      p.passportNumber = "654321";
    }
    const QStringList fields =
        KX7Line(p, KX7DocType(type), KX7StudyYearOf(QDate(2027, 1, 10)), QDate(2027, 6, 20),
                QDate(2031, 6, 30))
            .split('|');
    QCOMPARE(fields.size(), 26);
    QCOMPARE((QStringList{fields[5], fields[6], fields[7], fields[10], fields[13], fields[19]}),
             expected);
  }

  // A value's "|" or line break would move the reader's fields: it becomes a blank.
  void separatorsInsideValues() {
    KX7Pupil p = pupil();
    p.custom2 = "переведена|з\r\nліцею";
    const QStringList fields =
        KX7Line(p, KX7DocType::Basic, KX7StudyYearOf(QDate(2027, 1, 10)), {}, {}).split('|');
    QCOMPARE(fields.size(), 26);
    QCOMPARE(fields[15], QString("переведена з  ліцею"));
    QCOMPARE(fields[18], QString());
  }

  // 30 June still belongs to the study year that ends then; 1 July counts forward.
  void studyYearTurnsOnTheFirstOfJuly() {
    const KX7StudyYear june = KX7StudyYearOf(QDate(2027, 6, 30));
    QCOMPARE(june.studyYearId, 2026);
    QCOMPARE(june.begin, QDate(2026, 9, 1));
    QCOMPARE(june.end, QDate(2027, 5, 30));
    const KX7StudyYear july = KX7StudyYearOf(QDate(2027, 7, 1));
    QCOMPARE(july.studyYearId, 2027);
    QCOMPARE(july.begin, QDate(2027, 9, 1));
    QCOMPARE(july.end, QDate(2028, 5, 30));
    QCOMPARE(KX7StudyYearOf(QDate(2027, 1, 1)).studyYearId, 2026);
    QCOMPARE(KX7StudyYearOf(QDate(2027, 12, 31)).studyYearId, 2027);
  }

  // Windows-1251 bytes, CR LF after every line; a character the code page lacks names its line.
  void windows1251WithCrLf() {
    QList<int> refused;
    const QByteArray bytes = KX7Encode({"Їжак Ґ № «є»", "Ab|1"}, &refused);
    QVERIFY(refused.isEmpty());
    QCOMPARE(bytes, QByteArray("\xAF\xE6\xE0\xEA \xA5 \xB9 \xAB\xBA\xBB\r\nAb|1\r\n"));
    QCOMPARE(KX7Encode({"Олена", "Мар\u02BCяна", "Ĳ"}, &refused), QByteArray());
    QCOMPARE(refused, (QList<int>{1, 2}));
  }

  // The file is replaced whole; a folder that is not there is a failure, with its reason.
  void fileIsReplacedWhole() {
    QTemporaryDir dir;
    const QString name = dir.filePath("AM_Export_File.txt");
    QString error;
    QVERIFY(KX7WriteFile(name, "old\r\n", &error));
    QVERIFY(KX7WriteFile(name, "new\r\n", &error));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"AM_Export_File.txt"});
    QVERIFY(!KX7WriteFile(dir.filePath("missing/AM_Export_File.txt"), "x", &error));
    QVERIFY(!error.isEmpty());
  }
};

TAVN_TEST_MAIN(TestKX7Export)
#include "tst_kx7export.moc"
