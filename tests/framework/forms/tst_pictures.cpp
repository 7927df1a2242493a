// Pictures: reading the kinds a photo may come in, pictures of the resources, the version
// information of our binaries, the about box and the shared image lists.
#include <QDesktopServices>
#include <QtTest>

#include "Klarn.h"
#include "PictureFixtures.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cPictures.h"
#include "dmImagesShared.h"
#include "fAbout.h"
#include "uToolbar.h"
#include "uVersionInfo.h"

using namespace forms;
using namespace tavn::test;

namespace {

QByteArray encoded(const char* format) { return encodedPicture(plainImage(8, 6), format); }

// Receives the links the about box opens instead of the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestPictures : public QObject {
  Q_OBJECT

 private slots:
  void pictureKinds_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("types");
    QTest::addColumn<bool>("read");
    const int all = int(ptJPEG | ptGIF | ptBMP);
    QTest::newRow("jpeg") << encoded("JPEG") << all << true;
    QTest::newRow("gif after the jpeg attempt") << gifPicture() << all << true;
    QTest::newRow("bitmap") << encoded("BMP") << all << true;
    QTest::newRow("bytes of no kind") << QByteArray("not a picture at all") << all << false;
    QTest::newRow("empty") << QByteArray() << all << false;
    QTest::newRow("gif not allowed") << gifPicture() << int(ptJPEG | ptBMP) << false;
  }
  void pictureKinds() {
    QFETCH(QByteArray, data);
    QFETCH(int, types);
    QFETCH(bool, read);
    const QImage image = ReadPicture(data, TPictuteTypes(types));
    QCOMPARE(!image.isNull(), read);
    if (read) QCOMPARE(image.size(), data == gifPicture() ? QSize(1, 1) : QSize(8, 6));
  }

  void resourcePicturesLoad() {
    ScopedDialogResponder dialogs;
    TImageJPGRes image;
    image.SetResourseName("ABOUT_LOGO");
    image.LoadImage();
    QVERIFY(!image.Picture().isNull());
    QVERIFY(!image.GetPixelColor(0, 0).isValid());  // no pixel colours of a JPEG picture
    image.SetResourseID(7);
    QVERIFY(image.ResourseName().isEmpty());
    image.SetResourseName("WIZ_S7");
    QCOMPARE(image.ResourseID(), 0);
    image.LoadImage();
    QCOMPARE(image.Picture().size(), QSize(140, 280));
    QCOMPARE(dialogs.count(), 0);
  }

  void nothingToLoadShowsNothing() {
    ScopedDialogResponder dialogs;
    TImageJPGRes image;
    image.LoadImage();
    QVERIFY(image.Picture().isNull());
    QCOMPARE(dialogs.count(), 0);
  }

  void missingResourceIsReportedAndKeepsThePicture() {
    TImageJPGRes image;
    image.SetResourseName("WIZ_L1");
    image.LoadImage();
    const QSize before = image.Picture().size();
    ScopedDialogResponder dialogs;
    dialogs.click("Ok");
    image.SetResourseName("NO_SUCH_PICTURE");
    image.LoadImage();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Не вдалося завантажити малюнок компонента TJPEGImageRes за вказаним "
                     "ідентифікатором: NO_SUCH_PICTURE."));
    QCOMPARE(image.Picture().size(), before);
  }

  void damagedJpegFailsWhileLoading() {
    TJPEGImageRes picture;
    picture.LoadFromResourceName("ABOUT");
    QVERIFY(!picture.Image().isNull());
    QByteArray damaged = encoded("JPEG").left(20);
    QVERIFY_THROWS_EXCEPTION(std::exception, picture.LoadFromStream(damaged));
    QVERIFY_THROWS_EXCEPTION(std::exception, picture.LoadFromResourceID(12345));
  }

  void versionParts_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("expected");  // -1: a conversion error
    QTest::newRow("first") << "1.2.3.4" << 1 << 1;
    QTest::newRow("fourth") << "1.2.3.4" << 4 << 4;
    QTest::newRow("trailing dot") << "10.20.30." << 3 << 30;
    QTest::newRow("three numbers, third") << "7.0.12" << 3 << 12;
    QTest::newRow("three numbers, fourth") << "7.0.12" << 4 << -1;
    QTest::newRow("not a number") << "1.x.3.4" << 2 << -1;
  }
  void versionParts() {
    QFETCH(QString, version);
    QFETCH(int, part);
    QFETCH(int, expected);
    if (expected < 0) {
      QVERIFY_THROWS_EXCEPTION(std::exception, GetVersionPart(version, part));
    } else {
      QCOMPARE(GetVersionPart(version, part), expected);
    }
  }

  void ownBinaryCarriesItsVersion() {
    TFileVersionInfo info;
    QVERIFY(GetExeVersionInfo(info));
    QCOMPARE(info.ProductName, QString("АС \"Тарвін\""));
    QCOMPARE(info.CompanyName, QString("Kovrel"));
    QCOMPARE(info.FileDescription, QString("Перевірка малюнків"));
    QCOMPARE(info.FileVersion, QString("1.2.3.45"));
    QCOMPARE((QList<int>{info.Major, info.Minor, info.Release, info.Build}),
             (QList<int>{1, 2, 3, 45}));
  }

  void fileWithoutVersionInformation() {
    TFileVersionInfo info;
    QVERIFY(!ReadFileVersionInfo(info, "/bin/sh"));        // a binary, not ours
    QVERIFY(!ReadFileVersionInfo(info, "/etc/hostname"));  // not a binary
    QVERIFY(!ReadFileVersionInfo(info, "/no/such/file"));
    QVERIFY(info.ProductName.isEmpty());
  }

  void aboutBoxShowsVersionAndLinks() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    ScopedDialogResponder dialogs;
    QStringList shown;
    bool logoShown = false;
    dialogs.then([&](const klarn::ShownDialog& dialog) {
      auto* about = qobject_cast<TfrmAbout*>(dialog.window.data());
      for (QLabel* label : std::initializer_list<QLabel*>{
               about->lblCompanyName, about->lblProductName, about->lblVersion,
               about->lblEmail, about->lblWWW, about->lblPhone}) {
        shown << label->text();
      }
      logoShown = !about->imgLogo->Picture().isNull();
      QTest::mouseClick(about->lblEmail, Qt::LeftButton);
      QTest::mouseClick(about->lblWWW, Qt::LeftButton);
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(about->lblWWW, &enter);
      shown << about->lblWWW->palette().color(QPalette::WindowText).name();
      return klarn::DialogReply::click(0);
    });
    ShowAboutBox(" school@example.org ", "school.example.org", "(044) 123-45-67");
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(logoShown);
    QCOMPARE(dialogs.last().caption, QString("Про програму..."));
    QCOMPARE(shown, (QStringList{"Kovrel", "АС \"Тарвін\"", "Версія 1.2.3.45",
                                 "e-mail: school@example.org", "WWW: school.example.org",
                                 "(044) 123-45-67", "#0000ff"}));
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl("mailto:school@example.org"),
                                        QUrl("http://school.example.org")}));
  }

  void sharedImageListsComeInPairs() {
    TdmImagesShared& images = dmImagesShared();
    QCOMPARE(&images, &dmImagesShared());
    const QList<std::tuple<TImageList*, TImageList*, int>> pairs{
        {images.ilMain, images.ilMain24, 79},
        {images.ilStudent, images.ilStudent24, 128},
        {images.ilReportButtons, images.ilReportButtons24, 0}};
    for (const auto& [small, large, count] : pairs) {
      QCOMPARE(small->Count(), count);
      QCOMPARE(large->Count(), count);
      QCOMPARE(GetSizedImageList(small, 24), large);
      QCOMPARE(GetSizedImageList(large, 16), small);
      if (count) QCOMPARE(large->Picture(count - 1).size(), QSize(24, 24));
    }
    QCOMPARE(images.ilPrivilegeButtons->Count(), 5);
    // Distinct pictures for "denied" and "allowed".
    QVERIFY(images.ilStudent->Picture(72).toImage() != images.ilStudent->Picture(73).toImage());
  }
};

TAVN_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
