// What the export wizard and the import screen share: the structure document made from the
// stored one (the substitutions of an export and an import, the setting missing, a school list
// that is not ids), the package's default name, the ticked schools' texts, and the check of a
// package file's headers (a software package, a card's, older and newer generations, a file
// shorter than the header, the returns' pack type).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "GrdDSTU.h"
#include "Guards.h"
#include "OraErrors.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uExportImport.h"

using namespace exchange;
using namespace tavn::test;

namespace {

// The stored documents: every place a substitution touches, and which setting it is.
const char kSettings[] = R"(
delete from tavn.setting where setting_id in ('XML_EXP_IMP_STRUCTURE', 'XML_EXP_IMP_ZNZ');
insert into tavn.setting (setting_id, setting_value, setting_clob_value) values
  ('XML_EXP_IMP_STRUCTURE', null,
   '<all schools="-9999" db="tmp_db_alias">select t.PHOTO, t.SCHOOL_ICON from x t where s in (-9999)</all>'),
  ('XML_EXP_IMP_ZNZ', null,
   '<znz schools="-9999" db="tmp_db_alias">select t.PHOTO, t.SCHOOL_ICON</znz>');
)";

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A package file's first bytes: the crypt header of the magic and version, the loader header
// with the pack type, and some cipher text.
QByteArray package(const char* magic, std::uint16_t version, const QByteArray& packType) {
  tavn::crypto::TCryptHeader header;
  std::copy_n(magic, 7, header.magic.begin());
  header.version = version;
  header.headerSize = std::uint8_t(tavn::crypto::kCryptHeaderSize);
  header.loaderHeaderLength = std::uint16_t(tavn::crypto::kLoaderHeaderSize);
  const auto bytes = header.ToBytes();
  QByteArray file(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  file += QByteArray(24, ' ') + packType.leftJustified(12, ' ') + QByteArray(12, ' ');
  return file + QByteArray(300, '\x5a');
}

} // namespace

class TestExportImport : public QObject {
  Q_OBJECT

  std::unique_ptr<ora::TOracleSession> session_;
  QTemporaryDir dir_;

  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return f.fileName();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QVERIFY(dir_.isValid());
    const QString error = TestDatabase::instance().exec(kSettings);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    session_ = logOn();
  }
  void cleanupTestCase() { session_.reset(); }

  void structureDocument_data() {
    QTest::addColumn<bool>("znz");
    QTest::addColumn<bool>("isExport");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("logo");
    QTest::addColumn<QString>("expected");
    QTest::newRow("export, photos and logo")
        << false << true << true << true
        << "<all schools=\"12,34\" db=\"TAVN_EXPORT\">select t.PHOTO, t.SCHOOL_ICON from x t "
           "where s in (12,34)</all>";
    QTest::newRow("export without them")
        << false << true << false << false
        << "<all schools=\"12,34\" db=\"TAVN_EXPORT\">select EMPTY_BLOB() PHOTO, EMPTY_BLOB() "
           "SCHOOL_ICON from x t where s in (12,34)</all>";
    QTest::newRow("returns' export blanks both whatever is ticked")
        << true << true << true << true
        << "<znz schools=\"12,34\" db=\"TAVN_EXPORT\">select EMPTY_BLOB() PHOTO, EMPTY_BLOB() "
           "SCHOOL_ICON</znz>";
    QTest::newRow("import: no school list, nothing blanked")
        << false << false << false << false
        << "<all schools=\"\" db=\"TAVN_IMPORT\">select t.PHOTO, t.SCHOOL_ICON from x t where s "
           "in ()</all>";
  }
  void structureDocument() {
    QFETCH(bool, znz);
    QFETCH(bool, isExport);
    QFETCH(bool, photo);
    QFETCH(bool, logo);
    QFETCH(QString, expected);
    TcXMLFileParams params{"12,34", photo, logo, znz};
    const QString file = dir_.filePath("AllExportImport.xml");
    QString result;
    CreateStructureXMLFile(session_.get(), file, isExport ? "TAVN_EXPORT" : "TAVN_IMPORT",
                           isExport, &params, result);
    QCOMPARE(result, file);
    QCOMPARE(QString::fromUtf8(readAll(file)), expected);
  }

  // Without the setting the user is told and no document is written; a school list that is
  // not ids never reaches the document.
  void missingSettingOrBadList() {
    QVERIFY(TestDatabase::instance()
                .exec("update tavn.setting set setting_clob_value = null "
                      "where setting_id = 'XML_EXP_IMP_ZNZ'")
                .isEmpty());
    const QString file = dir_.filePath("missing.xml");
    TcXMLFileParams params{"12", false, false, true};
    QString result = "x";
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      CreateStructureXMLFile(session_.get(), file, "TAVN_EXPORT", true, &params, result);
      QCOMPARE(dialogs.texts(), QStringList{"Увага! В школі не знайдено параметр\n\"XML-файл "
                                            "для експорту-імпорту даних\"\nЕкспорт даних "
                                            "неможливий."});
    }
    QVERIFY(result.isEmpty());
    QVERIFY(!QFile::exists(file));
    CreateStructureXMLFile(session_.get(), file, "TAVN_EXPORT", true, nullptr, result);
    QVERIFY(result.isEmpty());

    params = {"12) or (1 = 1", false, false, false};
    bool refused = false;
    try {
      CreateStructureXMLFile(session_.get(), file, "TAVN_EXPORT", true, &params, result);
    } catch (const ora::Exception& e) {
      refused = e.message().contains("12) or (1 = 1");
    }
    QVERIFY(refused);
    QVERIFY(!QFile::exists(file));
    QVERIFY(TestDatabase::instance().exec(kSettings).isEmpty());
  }

  void namesAndLists() {
    QCOMPARE(DefaultPackageName("1.0.3.12", "ZOSH150", QDateTime(QDate(2024, 5, 17),
                                                                 QTime(14, 30, 59)),
                                "800101"),
             QString("10312_ZOSH150_2024.05.17_14.30_800101"));
    QCOMPARE(TickedSchoolsText({}, false), QString("-9999"));
    QCOMPARE(TickedSchoolsText({}, true), QString("-9999"));
    QCOMPARE(TickedSchoolsText({"12", "34", "56"}, false), QString("12,34,56"));
    QCOMPARE(TickedSchoolsText({"Гімназія № 143", "Ліцей № 5"}, true),
             QString(" - Гімназія № 143,\r\n - Ліцей № 5"));
  }

  void packageHeader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("znz");
    QTest::addColumn<QStringList>("lines");
    const QString start = "Імпорт не можливий! Вибраний файл \"school.SDPA\" ";
    QTest::newRow("software package") << package("CRYPTO ", 0x0402, "TAVN_ALL") << true
                                      << false << QStringList{};
    QTest::newRow("returns' package") << package("CRYPTO ", 0x0402, "TAVN_ZNZ") << true << true
                                      << QStringList{};
    QTest::newRow("pack type in other case") << package("CRYPTO ", 0x0402, "tavn_znz") << true
                                             << false << QStringList{};
    QTest::newRow("card package") << package("S CARD ", 0x0403, "TAVN_ALL") << true << false
                                  << QStringList{start + "не є пакетним."};
    QTest::newRow("older generation")
        << package("CRYPTO ", 0x0302, "TAVN_ALL") << false << false
        << QStringList{start + "був створений у версії АС \"Тарвін\" ранішу за 1.0.0.0."};
    QTest::newRow("newer generation")
        << package("CRYPTO ", 0x0502, "TAVN_ALL") << false << false
        << QStringList{start + "був створений у версії АС \"Тарвін\" пізнішу 1.0.0.0."};
    QTest::newRow("no package at all")
        << QByteArray(200, 'x') << false << false
        << QStringList{start + "не є пакетним.",
                       start + "був створений у версії АС \"Тарвін\" пізнішу 1.0.0.0."};
    QTest::newRow("40 bytes") << package("CRYPTO ", 0x0402, "TAVN_ALL").left(40) << false
                              << false
                              << QStringList{start + "коротший за заголовок пакета (40 байт "
                                                     "замість щонайменше 89), це не пакет."};
    QTest::newRow("empty") << QByteArray() << false << false
                           << QStringList{start + "коротший за заголовок пакета (0 байт замість "
                                                  "щонайменше 89), це не пакет."};
  }
  void packageHeader() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(bool, znz);
    QFETCH(QStringList, lines);
    const QString file = write("copy.RDP", bytes);
    const TPackHeaderCheck check = CheckPackHeader(file, "school.SDPA", "1.0.0.0");
    QCOMPARE(check.lines, lines);
    QCOMPARE(check.accepted, accepted);
    QCOMPARE(check.isZnzPack, znz);
  }
};

TAVN_TEST_MAIN(TestExportImport)
#include "tst_exportimport.moc"
