// Picture files made into bounded JPEG photos of portrait proportion.
#include <QtTest>

#include "Klarn.h"
#include "PictureFixtures.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cMakerJPEGImage.h"
#include "cPictures.h"

using namespace forms;
using namespace tavn::test;


class TestMakerJpeg : public QObject {
  Q_OBJECT

 private slots:
  void portraitProportion_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("corrected");
    QTest::newRow("square loses 40 at each side") << QSize(400, 400) << QSize(320, 400);
    QTest::newRow("tall loses 100 at the bottom") << QSize(400, 600) << QSize(400, 500);
    QTest::newRow("already 4 : 5") << QSize(400, 500) << QSize(400, 500);
    QTest::newRow("within one unit") << QSize(403, 500) << QSize(403, 500);
    QTest::newRow("landscape") << QSize(640, 480) << QSize(384, 480);
  }
  void portraitProportion() {
    QFETCH(QSize, size);
    QFETCH(QSize, corrected);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    bool cut = true;
    QCOMPARE(TCorrecterRatioImage::Correct(image, &cut).size(), corrected);
    QCOMPARE(cut, corrected != size);
  }

  void jpegWithinTheLimitIsKeptAsItIs() {
    QTemporaryDir folder;
    const QByteArray bytes = encodedPicture(noisyImage(200, 250), "JPEG");
    const QString path = writeFixtureFile(folder, "photo.jpg", bytes);
    TMakerJPEGImage within(qint64(bytes.size() / 1.04));  // 4 % above the limit
    QVERIFY(within.LoadFromFile(path, true));
    QCOMPARE(within.Data(), bytes);
    QCOMPARE(within.SizeTest(), 0);
    TMakerJPEGImage above(qint64(bytes.size() / 1.2));
    QVERIFY(above.LoadFromFile(path, true));
    QCOMPARE(above.SizeTest(), 1);
  }

  void largerPictureIsRecompressedToFit_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("limitKb");
    QTest::newRow("photo 50 kB") << QSize(400, 500) << 50;
    QTest::newRow("logo 256 kB") << QSize(1200, 1500) << 256;
    QTest::newRow("wide, cut first") << QSize(900, 500) << 20;
  }
  void largerPictureIsRecompressedToFit() {
    QFETCH(QSize, size);
    QFETCH(int, limitKb);
    QTemporaryDir folder;
    const QByteArray bytes = encodedPicture(noisyImage(size.width(), size.height()), "JPEG");
    const QString path = writeFixtureFile(folder, "big.jpg", bytes);
    TMakerJPEGImage maker(limitKb * 1024);
    QVERIFY(maker.LoadFromFile(path, true));
    QCOMPARE(maker.SizeTest(), 1);
    QVERIFY(maker.Recompress());
    QVERIFY2(maker.Data().size() <= limitKb * 1024 * 1.05, qPrintable(QString::number(
                                                              maker.Data().size())));
    QVERIFY(maker.SizeTest() <= 0);
    const QImage stored = DecodePicture(maker.Data(), "JPEG");
    QVERIFY(!stored.isNull());
    // Still a portrait of 4 : 5 (within a pixel of rounding).
    QVERIFY(std::abs(stored.width() * 5 - stored.height() * 4) <= 5);
  }

  void bitmapBecomesJpeg() {
    QTemporaryDir folder;
    const QString path =
        writeFixtureFile(folder, "scan.bmp", encodedPicture(noisyImage(40, 50), "BMP"));
    TMakerJPEGImage maker(50 * 1024);
    ScopedDialogResponder dialogs;
    QVERIFY(maker.LoadFromFile(path, true));
    QVERIFY(!DecodePicture(maker.Data(), "JPEG").isNull());
    QCOMPARE(dialogs.count(), 0);
  }

  void otherPicturesAreConvertedOnlyWithConsent() {
    QTemporaryDir folder;
    const QString path = writeFixtureFile(folder, "logo.gif", gifPicture());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      TMakerJPEGImage maker(50 * 1024);
      QVERIFY(maker.LoadFromFile(path, true));
      QVERIFY(dialogs.last().text.startsWith(
          "Конвертація зображення з формату Jpeg у формат GIF"));
      QVERIFY(!DecodePicture(maker.Data(), "JPEG").isNull());
    }
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrCancel);
      TMakerJPEGImage maker(50 * 1024);
      QVERIFY(!maker.LoadFromFile(path, true));
      QVERIFY(maker.Data().isEmpty());
    }
    ScopedDialogResponder dialogs;
    TMakerJPEGImage maker(50 * 1024);
    QVERIFY(!maker.LoadFromFile(path, false));  // without asking it is not taken
    QCOMPARE(dialogs.count(), 0);
  }

  void fileThatIsNoPictureIsRefusedWithAMessage() {
    QTemporaryDir folder;
    const QString path = writeFixtureFile(folder, "notes.txt", "Список класів на 2027 рік");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    TMakerJPEGImage maker(50 * 1024);
    QVERIFY(!maker.LoadFromFile(path, true));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QCOMPARE(dialogs.last().text, QString("Файл \"notes.txt\" не є малюнком (JPEG, GIF чи BMP)."));
    QVERIFY(maker.Data().isEmpty());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }
};

TAVN_TEST_MAIN(TestMakerJpeg)
#include "tst_makerjpeg.moc"
