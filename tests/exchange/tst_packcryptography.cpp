// The package cryptography of the loader: encoding without a key, a file of an unknown kind,
// the loader header of the package type, both headers read back, and a card package (made on
// the tests' virtual card) whose card serial reaches the package parameters before the key is
// asked for, and is then read without the card.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "GrdDSTU.h"
#include "PackageTestKit.h"
#include "PcscSandbox.h"
#include "SmrtCard.h"
#include "TestMain.h"
#include "VirtualCard.h"
#include "cCryptParamsStorage.h"
#include "cPackCryptography.h"
#include "cPackParamsStorage.h"
#include "uDstu4145.h"

using namespace tavn::exchange;
using tavn::crovan::test::CardProfile;
using tavn::crovan::test::PcscSandbox;
using tavn::crovan::test::VirtualCard;
using tavn::crypto::TCryptParamsStorage;
using tavn::crypto::TPackParamsStorage;

namespace {

const std::string kKey = "7D3B0C8E5F1A6B2D9E4C7A0F3B8D2E6C1A5F9B3D7E0C4A8F2B6D1E5C9A3F7B0D";

// The key stage: the key it gives, and the card serial it was asked with.
struct Keys : ICryptParams {
  std::string key = kKey;
  QStringList askedWithCard;
  void GetPackCryptKey() override {
    askedWithCard << QString::fromStdString(TPackParamsStorage::CreateInstance().CardID());
    TCryptParamsStorage::CreateInstance().SetPackCryptKey(key);
  }
  void GetAgentKeys(const QString&) override {}
  void SetCryptKeyCallback(TPackCryptKeyEvent) override {}
};

QString errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return ExceptionText(e);
  }
  return {};
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

} // namespace

class TestPackCryptography : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString zipFile(const QString& name) {
    const QString path = dir_.filePath(name);
    const auto bytes = tavn::crypto::test::MakeZip({{"PUPIL.sqlite", "рядки учнів"}});
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return path;
  }

 private slots:
  void initTestCase() {
    if (!tavn::crypto::TSecurity::IsGeneratorInitialized())
      tavn::crypto::TCryptographerDSTU().InitGenerator();
  }
  void cleanup() {
    TPackParamsStorage::FreeInstance();
    TCryptParamsStorage::FreeInstance();
  }

  // Without a key and without the card nothing is touched.
  void encodingWithoutAKeyOrCard() {
    const QString path = zipFile("A.SDPA");
    const QByteArray before = readAll(path);
    TPackCryptography c(std::make_shared<Keys>());
    QCOMPARE(errorOf([&] { c.EncodePack(path, {}); }),
             "Помилка у методі: 'EncodePack'! Неможливо визначити SecretKey!\r\nШифрування "
             "неможливе. ");
    c.UseSmartCard = true;
    QCOMPARE(errorOf([&] { c.EncodePack(path, {}); }),
             "Помилка у методі: 'EncodePack'! Смарт-карту не ініціалізовано (якщо шифрування "
             "апаратне)! \r\nШифрування неможливе. ");
    QCOMPARE(readAll(path), before);
  }

  // A file of no known kind is left as it is, and nobody is asked for a key.
  void anUnknownKindIsLeftAlone() {
    const QString path = dir_.filePath("B.SDPA");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("PK\3\4 не пакет, а архів без шифру");
    f.close();
    auto keys = std::make_shared<Keys>();
    TPackCryptography(keys).DecodePackFile(path);
    QCOMPARE(readAll(path), QByteArray("PK\3\4 не пакет, а архів без шифру"));
    QVERIFY(keys->askedWithCard.isEmpty());
    tavn::crypto::TCryptHeader header;
    tavn::crypto::LoaderHeader loader;
    QVERIFY(!TPackCryptography::LoadInfoFromPackHeader(path, header, loader));
    QVERIFY(errorOf([&] {
              TPackCryptography::LoadInfoFromPackHeader(dir_.filePath("none.SDPA"), header, loader);
            }).contains("не знайдено"));
  }

  // The package type fills its 12 characters; a longer one is refused before anything is
  // encrypted. The loader header reads back; a package round trip with the key.
  void loaderHeaderOfThePackageType() {
    const QString path = zipFile("C.SDPA");
    const QByteArray plain = readAll(path);
    TPackParamsStorage::CreateInstance().SetPackType("ABCDEFGHIJKL");
    TPackCryptography(std::make_shared<Keys>()).EncodePackFile(path);
    tavn::crypto::TCryptHeader header;
    tavn::crypto::LoaderHeader loader;
    QVERIFY(TPackCryptography::LoadInfoFromPackHeader(path, header, loader));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loader.data()), 48),
             QByteArray(24, ' ') + "ABCDEFGHIJKL" + QByteArray(12, ' '));
    QCOMPARE(header.loaderHeaderLength, std::uint16_t(48));
    TPackCryptography(std::make_shared<Keys>()).DecodePackFile(path);
    QCOMPARE(readAll(path), plain);

    TPackParamsStorage::CreateInstance().SetPackType("ABCDEFGHIJKLM");
    const QString longer = zipFile("D.SDPA");
    const QString error =
        errorOf([&] { TPackCryptography(std::make_shared<Keys>()).EncodePackFile(longer); });
    QVERIFY2(error.startsWith("Помилка у методі: 'InsertLoaderHeaderToCryptHeader'! \r\n"),
             qPrintable(error));
    QCOMPARE(readAll(longer), readAll(zipFile("E.SDPA")));
  }

  // A header of the first generation has no loader header.
  void aFirstGenerationHeaderHasNoLoaderHeader() {
    tavn::crypto::TCryptHeader header;
    header.setMagic("CRYPTO ");
    header.version = 0x0102;
    const auto bytes = header.ToBytes();
    QByteArray file(reinterpret_cast<const char*>(bytes.data()), 79);
    file += QByteArray(100, 'x');
    tavn::crypto::TCryptHeader read;
    tavn::crypto::LoaderHeader loader;
    loader.fill(7);
    QVERIFY(TPackCryptography::LoadInfoFromPackHeaderBytes(file, read, loader));
    QCOMPARE(loader, tavn::crypto::LoaderHeader{});
    QCOMPARE(read.version, std::uint16_t(0x0102));
  }

  // A card package: its serial is in the package parameters when the key is asked for, and
  // the card's key reads it without the card.
  void aCardPackageTellsItsCardBeforeTheKey() {
    auto& sandbox = PcscSandbox::instance();
    if (sandbox.cannotRun()) QSKIP(sandbox.reason().c_str());
    QVERIFY2(sandbox.running(), sandbox.reason().c_str());
    VirtualCard card(sandbox.port(0));
    QVERIFY(card.insert());
    QVERIFY(sandbox.waitForCard(0, true));
    const QString path = zipFile("F.SDPA");
    const QByteArray plain = readAll(path);
    const QString made = errorOf([&] {
      tavn::crypto::TSmartCard::LibraryName = TAVN_CROVAN_LIBRARY;
      tavn::crypto::TSmartCard sc;
      sc.SetEnableWatchState(false);
      sc.AddPackExtention("SDPA");
      if (sc.ListReaders().empty() || !sc.Connect(0) || !sc.VerifyPIN("1234") ||
          !sc.EncodeFile(QFile::encodeName(path).toStdString(), {}, sc.GetVersionName()))
        throw ELoaderError(QStringLiteral("the card made no package"));
    });
    QVERIFY2(made.isEmpty(), qPrintable(made));
    card.remove();
    QCOMPARE(readAll(path).left(7), QByteArray("S CARD "));
    const CardProfile profile = CardProfile::Standard();
    auto keys = std::make_shared<Keys>();
    keys->key = tavn::crypto::BytesToHex(profile.key);
    TPackCryptography(keys).DecodePackFile(path);
    const QString serial = QString::fromStdString(tavn::crypto::BytesToHex(profile.serial));
    QCOMPARE(keys->askedWithCard, QStringList({serial}));
    QCOMPARE(QString::fromStdString(TPackParamsStorage::CreateInstance().CardID()), serial);
    QCOMPARE(readAll(path), plain);
  }
};

TAVN_TEST_MAIN(TestPackCryptography)
#include "tst_packcryptography.moc"
