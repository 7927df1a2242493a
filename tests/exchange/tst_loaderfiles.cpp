// The loader's work on files: the kernel preferences, the run's private work folder, the
// temporary tables as SQLite files (and the defensive opening of a received one), the package
// archive and the small utilities.
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "LoaderTestKit.h"
#include "TestMain.h"
#include "cInterfacedTable.h"
#include "cLoaderKernelPreference.h"
#include "cPackParamsStorage.h"
#include "cPackZip.h"
#include "cStructureDoc.h"
#include "uDbInitialization.h"
#include "uLoaderUtils.h"

using namespace tavn::exchange;
using tavn::crypto::TPackParamsStorage;
using tavn::exchange::test::errorOf;

namespace {

std::vector<TLoaderField> pupilFields() {
  return {{"PUPIL_ID", TFieldType::String},
          {"SURNAME", TFieldType::String},
          {"BORN", TFieldType::DateTime},
          {"HEIGHT", TFieldType::Float},
          {"PHOTO", TFieldType::Blob}};
}

// Writes an archive of (entry name, data, unix mode) entries.
void writeZip(const QString& path, const QList<std::tuple<QString, QByteArray, quint32>>& entries) {
  QFile::remove(path);
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &code);
  QVERIFY(z);
  static QList<QByteArray> keep;
  for (const auto& [name, data, mode] : entries) {
    keep << data;
    zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(data.size()), 0);
    const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    QVERIFY(i >= 0);
    if (mode) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  QCOMPARE(zip_close(z), 0);
}

// An archive as Python's zipfile writes it (`ZipFile.writestr`): stored entries, "made by" Unix,
// and external attributes of the mode 0600 without the file type's bits (or those given).
// Written byte by byte here, so that the bytes are the tool's and not libzip's.
QByteArray pythonZip(const QList<std::tuple<QByteArray, QByteArray, quint32>>& entries) {
  const auto crc32 = [](const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
      crc ^= quint8(ch);
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  const auto le = [](QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
  };
  const quint16 time = (3 << 11) | (4 << 5) | (6 / 2), date = ((2026 - 1980) << 9) | (1 << 5) | 2;
  QByteArray local, central;
  for (const auto& [name, data, attributes] : entries) {
    const quint32 offset = quint32(local.size());
    const quint32 crc = crc32(data);
    le(local, 0x04034b50, 4);
    le(local, 20, 2); // version needed
    le(local, 0, 2);  // flags
    le(local, 0, 2);  // stored
    le(local, time, 2);
    le(local, date, 2);
    le(local, crc, 4);
    le(local, quint32(data.size()), 4);
    le(local, quint32(data.size()), 4);
    le(local, quint32(name.size()), 2);
    le(local, 0, 2);
    local += name + data;
    le(central, 0x02014b50, 4);
    le(central, 0x0314, 2); // made by: Unix, 2.0
    le(central, 20, 2);
    le(central, 0, 2);
    le(central, 0, 2);
    le(central, time, 2);
    le(central, date, 2);
    le(central, crc, 4);
    le(central, quint32(data.size()), 4);
    le(central, quint32(data.size()), 4);
    le(central, quint32(name.size()), 2);
    le(central, 0, 2); // extra
    le(central, 0, 2); // comment
    le(central, 0, 2); // disk
    le(central, 0, 2); // internal attributes
    le(central, attributes, 4);
    le(central, offset, 4);
    central += name;
  }
  QByteArray archive = local + central;
  le(archive, 0x06054b50, 4);
  le(archive, 0, 4);
  le(archive, quint32(entries.size()), 2);
  le(archive, quint32(entries.size()), 2);
  le(archive, quint32(central.size()), 4);
  le(archive, quint32(local.size()), 4);
  le(archive, 0, 2);
  return archive;
}
constexpr quint32 kPythonFileAttributes = 0600u << 16;

} // namespace

class TestLoaderFiles : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::shared_ptr<test::RecordingShowInfo> show_ = std::make_shared<test::RecordingShowInfo>();
  std::shared_ptr<IDbInitialization> init_;

  QString write(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
  }
  QString tablesFolder() { return BdeAliasFolder("TAVN_TEST") + '/'; }

  // The two tables of the structure, PUPIL with one row.
  void makeTables(ITmpTable& tmp) {
    test::MemoryDataSet pupils(pupilFields(), {});
    tmp.CreateTable("PUPIL", pupils);
    auto ds = tmp.CreateDataSet("PUPIL", " SELECT t.* from PUPIL t where 1 = 0");
    ds->Open();
    ds->Append();
    ds->SetValue(0, "P1");
    ds->SetValue(1, "Шевченко");
    ds->SetValue(2, QDateTime(QDate(2012, 3, 9), QTime(8, 30, 15)));
    ds->SetValue(3, 1.45);
    ds->SetValue(4, QByteArray("\x00\xff\x10", 3));
    ds->Post();
    ds->Close();
    test::MemoryDataSet classes({{"CLASS_ID", TFieldType::String}}, {});
    tmp.CreateTable("CLASS.sqlite", classes);
  }

 private slots:
  void initTestCase() {
    TPackParamsStorage::CreateInstance().SetStructureFile(TAVN_EXCHANGE_FIXTURES "/Files.xml");
    init_ = CreateDbInitialization(show_);
    init_->Initialize();
  }
  void cleanupTestCase() {
    const QString folder = BdeAliasFolder("TAVN_TEST");
    init_.reset();
    QVERIFY(!QDir(folder).exists()); // the work folder goes with the set-up
    QVERIFY(!BdeStarted());
    TPackParamsStorage::FreeInstance();
  }
  void cleanup() {
    if (!BdeAliasFolder("TAVN_TEST").isEmpty()) EmptyFolder(tablesFolder());
  }

  // ---- preferences and set-up ------------------------------------------------------------

  void loadIniValue_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer") << 0 << "N" << QVariant() << QVariant(42);
    QTest::newRow("integer absent, null default") << 0 << "X" << QVariant() << QVariant(0);
    QTest::newRow("float") << 1 << "F" << QVariant() << QVariant(2.5);
    QTest::newRow("string") << 2 << "SMART_CARD_PIN" << QVariant() << QVariant("1234");
    QTest::newRow("string absent") << 2 << "X" << QVariant("d") << QVariant("d");
    QTest::newRow("boolean 0") << 3 << "B" << QVariant() << QVariant(false);
    QTest::newRow("boolean absent, null default") << 3 << "X" << QVariant() << QVariant(true);
    QTest::newRow("date absent, null default")
        << 4 << "X" << QVariant() << QVariant(QDate(1899, 12, 30));
  }
  void loadIniValue() {
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);
    const QString ini =
        write("loader.ini", "[LOADER_KERNEL]\nN=42\nF=2.5\nSMART_CARD_PIN=1234\nB=0\n");
    QVariant value;
    LoadIniValue(ini, "LOADER_KERNEL", key, value, defaultValue, kind);
    QCOMPARE(value, expected);
  }
  void loadIniValueBadKind() {
    QVariant value;
    QCOMPARE(errorOf([&] { LoadIniValue("x.ini", "S", "K", value, {}, 5); }),
             "Cann't load data type in libIniFile.LoadIniValue");
  }
  // The preferences stay with the file they were made for; a PIN in the file is never read
  // (the card asks for it).
  void preferencesStayWithTheirFile() {
    const QString first =
        write("first.ini", "[LOADER_KERNEL]\nSMART_CARD_PIN=1111\nPACK_EXTENSIONS=SDPA\n");
    const QString second = write("second.ini", "[LOADER_KERNEL]\nPACK_EXTENSIONS=RDP\n");
    auto& preference = TLoaderKernelPreference::CreateInstance(first);
    QCOMPARE(preference.PackExtensions, "SDPA");
    QCOMPARE(preference.PinForCard, QString());
    write("first.ini", "[LOADER_KERNEL]\nSMART_CARD_PIN=3333\nPACK_EXTENSIONS=ZIP\n");
    auto& again = TLoaderKernelPreference::CreateInstance(second);
    QCOMPARE(again.IniFileName, first);
    QCOMPARE(again.PackExtensions, "ZIP");
    QCOMPARE(again.PinForCard, QString());
    TLoaderKernelPreference::FreeInstance();
    QCOMPARE(TLoaderKernelPreference::CreateInstance({}).PackExtensions, QString());
    TLoaderKernelPreference::FreeInstance();
  }

  void dbType_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("oracle with blanks") << " ORACLE " << 1;
    QTest::newRow("bde") << "BDE" << 2;
    QTest::newRow("lower case") << "bde" << -1;
    QTest::newRow("other") << "SQLITE" << -1;
  }
  void dbType() {
    QFETCH(QString, text);
    QFETCH(int, type);
    if (type >= 0) {
      QCOMPARE(int(GetDbType(text)), type);
    } else {
      QCOMPARE(errorOf([&] { GetDbType(text); }),
               "Помилка у методі: 'TDbInitialization.GetDbType'! \r\nНазва типу бази даних : " +
                   text + " в файлі опису структури даних є некоректною!");
    }
  }

  void workFolderIsPrivate() {
    const QString folder = BdeAliasFolder("TAVN_TEST");
    QVERIFY(!folder.isEmpty());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    // Set up again with the same structure: nothing changes.
    init_->Initialize();
    QCOMPARE(BdeAliasFolder("TAVN_TEST"), folder);
  }

  void oracleOnlyMakesNoFolder() {
    const QString xml = write("oracle.xml",
                              "<r><databases><d name='BASE_DB'><v name='DB_TYPE'>ORACLE</v></d>"
                              "<d name='TMP'><v name='DB_TYPE'>ORACLE</v></d></databases></r>");
    auto& params = TPackParamsStorage::CreateInstance();
    const std::string kept = params.StructureFile();
    params.SetStructureFile(xml.toStdString());
    // A temporary folder of the test's own, so no other program's folders are counted.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const QString temp = dir_.filePath("temp");
    QDir().mkpath(temp);
    QFile::setPermissions(temp,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TMPDIR", QFile::encodeName(temp));
    {
      auto init = CreateDbInitialization(show_);
      init->Initialize();
      QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
    if (tmpdir.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", tmpdir);
    params.SetStructureFile(kept);
  }

  // ---- temporary tables ------------------------------------------------------------------

  void tmpTableAccess() {
    auto tmp = CreateTmpTable(show_);
    QString path;
    tmp->GetDatabasePath(path);
    QCOMPARE(path, tablesFolder());
    QStringList extensions;
    tmp->GetFileExtensions(extensions);
    QCOMPARE(extensions, QStringList{"sqlite"});
    QVERIFY(!tmp->InTransaction());
    makeTables(*tmp);
    QVERIFY(tmp->TableExists("PUPIL"));
    QVERIFY(QFile::exists(tablesFolder() + "PUPIL.sqlite"));
    QVERIFY(QFile::exists(tablesFolder() + "CLASS.sqlite"));

    test::MemoryDataSet again(pupilFields(), {});
    QCOMPARE(errorOf([&] { tmp->CreateTable("PUPIL", again); }),
             "Помилка при створенні тимчасової таблиці <PUPIL>!Таблиця з таким іменем вже існує");

    QString select;
    tmp->GetDefaultSelect("PUPIL", select);
    QCOMPARE(select, " select t.* from PUPIL t where :no_data_condition");
    // Either condition of the default select is the table itself, all its rows.
    auto table = tmp->CreateDataSet("PUPIL", " select T.* FROM pupil t WHERE 1 = 0");
    table->Open();
    QVERIFY(!table->Eof());
    QCOMPARE(table->Value(1).toString(), "Шевченко");
    QCOMPARE(table->Value(2).toDateTime(), QDateTime(QDate(2012, 3, 9), QTime(8, 30, 15)));
    QCOMPARE(table->ValueText(3), "1.45");
    QCOMPARE(table->Value(4).toByteArray(), QByteArray("\x00\xff\x10", 3));
    // Any other text is a query, read only.
    auto query = tmp->CreateDataSet("PUPIL", "select SURNAME from PUPIL where HEIGHT > 2");
    query->Open();
    QVERIFY(query->Eof());
    QVERIFY(errorOf([&] { query->Append(); }).contains("лише для читання"));
    tmp->DeleteTable("PUPIL");
    QVERIFY(!tmp->TableExists("PUPIL"));
  }

  // A memo column (what a package's string column becomes) keeps its text as it was written:
  // a post index or a code of digits with leading zeros is no number.
  void memoKeepsItsText() {
    auto tmp = CreateTmpTable(show_);
    test::MemoryDataSet codes({{"CODE", TFieldType::Memo}}, {});
    tmp->CreateTable("CODES", codes);
    const QStringList written = {"02000", "0012.50", "1e5", "007", "12"};
    auto ds = tmp->CreateDataSet("CODES", " select t.* from CODES t where 1 = 0");
    ds->Open();
    for (const QString& code : written) {
      ds->Append();
      ds->SetValue(0, code);
      ds->Post();
    }
    ds->Close();
    auto read = tmp->CreateDataSet("CODES", "select CODE from CODES");
    read->Open();
    QStringList texts;
    for (; !read->Eof(); read->Next()) texts << read->ValueText(0);
    QCOMPARE(texts, written);
    read->Close();
    tmp->DeleteTable("CODES");
  }

  void accessComponents() {
    TDbParams params{"ODAC", "SCHOOL", {}, {}, {}};
    QCOMPARE(errorOf([&] { TInterfacedTable t(show_, params); }),
             "'Неможливо під'єднатись до бази даних :  SCHOOL\r\nНевірно заданий компонент "
             "доступу - ODAC");
    params.AccessComponent = "ADO";
    QCOMPARE(errorOf([&] { TInterfacedTable t(show_, params); }),
             "Помилка у методі: 'TInterfacedTable.GetComponentName'! \r\nНазва компонента : ADO в "
             "файлі опису структури даних є некоректною!");
    params = {" bde ", "NO_SUCH_ALIAS", {}, {}, {}};
    QCOMPARE(errorOf([&] { TInterfacedTable t(show_, params); }),
             "Каталог 'NO_SUCH_ALIAS' відсутній і створити його неможливо!");
  }

  // A received table file must be one plain table with exactly the structure's columns.
  void receivedTableFiles_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");
    const QString columns = "PUPIL_ID TEXT, SURNAME TEXT, BORN DATETIME, HEIGHT REAL, PHOTO BLOB";
    QTest::newRow("good") << "create table PUPIL (" + columns + ")" << QString();
    QTest::newRow("columns in other case and order")
        << "create table pupil (photo BLOB, height REAL, born DATETIME, surname TEXT, pupil_id "
           "TEXT)"
        << QString();
    QTest::newRow("a trigger")
        << "create table PUPIL (" + columns +
               "); create trigger tr after insert on PUPIL begin select 1; end"
        << "зайвий об'єкт tr";
    QTest::newRow("a view") << "create table PUPIL (" + columns + "); create view v as select 1"
                            << "зайвий об'єкт v";
    QTest::newRow("another table") << "create table PUPIL (" + columns + "); create table X (a)"
                                   << "зайвий об'єкт X";
    QTest::newRow("a column missing") << "create table PUPIL (PUPIL_ID, SURNAME, BORN, HEIGHT)"
                                      << "стовпці";
    QTest::newRow("a column more") << "create table PUPIL (" + columns + ", SECRET TEXT)"
                                   << "стовпці";
    QTest::newRow("a generated column")
        << "create table PUPIL (" + columns + ", G as (upper(SURNAME)))"
        << "обчислюваний";
    QTest::newRow("other table name") << "create table STAFF (" + columns + ")"
                                      << "зайвий об'єкт STAFF";
  }
  void receivedTableFiles() {
    QFETCH(QString, sql);
    QFETCH(QString, error);
    const QString path = tablesFolder() + "PUPIL.sqlite";
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto tmp = CreateTmpTable(show_);
    const QString text = errorOf([&] { tmp->CreateDataSet("PUPIL", {})->Open(); });
    if (error.isEmpty())
      QCOMPARE(text, QString());
    else
      QVERIFY2(text.contains(error) && text.contains("Тимчасова таблиця PUPIL"), qPrintable(text));
  }

  void brokenTableFile() {
    write("x", "");
    QFile f(tablesFolder() + "PUPIL.sqlite");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, 'x'));
    f.close();
    auto tmp = CreateTmpTable(show_);
    QVERIFY(errorOf([&] { tmp->CreateDataSet("PUPIL", {}); }).contains("пошкоджена"));
  }

  // ---- archive ---------------------------------------------------------------------------

  void zipAndUnzip() {
    auto tmp = CreateTmpTable(show_);
    makeTables(*tmp);
    auto& params = TPackParamsStorage::CreateInstance();
    params.SetWorkDir(BdeAliasFolder("TAVN_TEST").toStdString());
    params.SetPackFileName("TAVN_EXPORT");
    write("old", "");
    QFile old(tablesFolder() + "TAVN_EXPORT"); // an old archive of the same name
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    show_->totals.clear();
    auto arhivator = CreateArhivator(show_);
    QVERIFY(arhivator->Zip());
    QCOMPARE(QString::fromStdString(params.WorkDir()), tablesFolder());
    QVERIFY(IsZipFile(tablesFolder() + "TAVN_EXPORT"));
    QCOMPARE(show_->totals.last(), 100 - 10); // packing ends where encryption begins
    // PUPIL is found as PUPIL.sqlite, CLASS.sqlite as it is.
    QStringList missing;
    QVERIFY(CheckZipContent(tablesFolder() + "TAVN_EXPORT", {"PUPIL", "CLASS.sqlite"}, missing));
    QVERIFY(missing.isEmpty());

    // Receive it into a fresh folder of tables.
    const QString archive = dir_.filePath("TAVN_EXPORT");
    QFile::remove(archive);
    QVERIFY(QFile::copy(tablesFolder() + "TAVN_EXPORT", archive));
    tmp->ClearTmpDirectory();
    QVERIFY(!QFile::exists(tablesFolder() + "PUPIL.sqlite"));
    params.SetWorkDir(dir_.path().toStdString());
    QVERIFY(CreateArhivator(show_)->UnZip());
    auto received = CreateTmpTable(show_);
    auto ds = received->CreateDataSet("PUPIL", " select t.* from PUPIL t where 1 = 1");
    ds->Open();
    QCOMPARE(ds->Value(1).toString(), "Шевченко");
  }

  // A package archive written by a common tool: file modes without their type bits, and names
  // that differ from the structure's in ASCII letter case only. Received, and written under
  // the structure's own names, which the tables are opened by.
  void archiveOfACommonToolIsReceived() {
    auto tmp = CreateTmpTable(show_);
    makeTables(*tmp);
    tmp.reset();
    QFile pupilFile(tablesFolder() + "PUPIL.sqlite"), classFile(tablesFolder() + "CLASS.sqlite");
    QVERIFY(pupilFile.open(QIODevice::ReadOnly) && classFile.open(QIODevice::ReadOnly));
    const QByteArray pupil = pupilFile.readAll(), classes = classFile.readAll();
    pupilFile.close();
    classFile.close();
    EmptyFolder(tablesFolder());
    const QString path = write("python.zip", pythonZip({{"pupil.SQLITE", pupil, kPythonFileAttributes},
                                                        {"CLASS.sqlite", classes, kPythonFileAttributes}}));
    TPackZip zip(CreateDataStructure(), CreateTmpTable(show_));
    zip.SetDirName(tablesFolder());
    zip.SetZipFileName(path);
    zip.UnZip();
    QCOMPARE(QDir(tablesFolder()).entryList(QDir::Files, QDir::Name),
             QStringList({"CLASS.sqlite", "PUPIL.sqlite"}));
    auto ds = CreateTmpTable(show_)->CreateDataSet("PUPIL", " select t.* from PUPIL t where 1 = 1");
    ds->Open();
    QCOMPARE(ds->Value(1).toString(), "Шевченко");
  }

  // A tool's archive whose entry is other than a plain file, or whose name passes for a
  // table's only under Unicode letter case: refused, nothing written.
  void refusedArchivesOfACommonTool_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<quint32>("attributes");
    QTest::addColumn<QString>("problem");
    QTest::newRow("dotless i") << QByteArray("PUPıL.sqlite") << kPythonFileAttributes
                               << "файл PUPıL.sqlite не є таблицею пакету";
    QTest::newRow("long s") << QByteArray("CLAſS.sqlite") << kPythonFileAttributes
                            << "не є таблицею пакету";
    QTest::newRow("flagged a folder") << QByteArray("CLASS.sqlite") << (kPythonFileAttributes | 0x10)
                                      << "запис CLASS.sqlite не є звичайним файлом";
    QTest::newRow("a link") << QByteArray("CLASS.sqlite") << quint32((S_IFLNK | 0777) << 16)
                            << "посилання";
    QTest::newRow("a fifo") << QByteArray("CLASS.sqlite") << quint32((S_IFIFO | 0600) << 16)
                            << "спеціальний файл";
  }
  void refusedArchivesOfACommonTool() {
    QFETCH(QByteArray, entry);
    QFETCH(quint32, attributes);
    QFETCH(QString, problem);
    const QString path = write("python-bad.zip",
                               pythonZip({{"PUPIL.sqlite", "p", kPythonFileAttributes},
                                          {entry, "c", attributes}}));
    TPackZip zip(CreateDataStructure(), CreateTmpTable(show_));
    zip.SetDirName(tablesFolder());
    zip.SetZipFileName(path);
    const QString error = errorOf([&] { zip.UnZip(); });
    QVERIFY2(error.contains(problem), qPrintable(error));
    QCOMPARE(QDir(tablesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
  }

  void missingTableFileBeforePacking() {
    auto tmp = CreateTmpTable(show_);
    test::MemoryDataSet pupils(pupilFields(), {});
    tmp->CreateTable("PUPIL", pupils); // CLASS is missing
    TPackZip zip(CreateDataStructure(), tmp);
    zip.SetDirName(tablesFolder());
    zip.SetZipFileName(tablesFolder() + "PACK");
    try {
      zip.Zip();
      QFAIL("packed without CLASS");
    } catch (const EPackZipException& e) {
      QCOMPARE(int(e.ErrorKind), 8);
      QVERIFY(e.message().contains("Не знайдено файли: 'CLASS.sqlite'."));
      QVERIFY(e.message().startsWith("Помилка у методі TPackZip.GetTmpTableNameList.\r\n"));
      QVERIFY(e.message().endsWith("DirName = " + tablesFolder() +
                                   "\r\nZipFileName = " + tablesFolder() + "PACK"));
    }
    QVERIFY(!QFile::exists(tablesFolder() + "PACK"));
  }

  void contentKind9() {
    auto tmp = CreateTmpTable(show_);
    const QString path = dir_.filePath("only_pupil.zip");
    writeZip(path, {{"PUPIL.sqlite", "x", 0}});
    TPackZip zip(CreateDataStructure(), tmp);
    zip.SetDirName(tablesFolder());
    zip.SetZipFileName(path);
    try {
      zip.CheckZipContentAccordingToTableList(path);
      QFAIL("no error");
    } catch (const EPackZipException& e) {
      QCOMPARE(int(e.ErrorKind), 9);
      QVERIFY(e.message().contains("Не знайдено файли: 'CLASS.sqlite'."));
    }
  }

  void refusedArchives_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<QString>("problem");
    QTest::newRow("dot dot") << "../PUPIL.sqlite" << 0u << "";
    QTest::newRow("absolute") << "/tmp/PUPIL.sqlite" << 0u << "";
    QTest::newRow("in a folder") << "sub/PUPIL.sqlite" << 0u << "";
    QTest::newRow("a folder") << "PUPIL.sqlite/" << 0u << "";
    QTest::newRow("a link") << "CLASS.sqlite" << quint32(S_IFLNK | 0777) << "";
    QTest::newRow("not a table") << "STAFF.sqlite" << 0u << "не є таблицею пакету";
    QTest::newRow("oversize") << "CLASS.sqlite" << 0u << "завеликий";
  }
  void refusedArchives() {
    QFETCH(QString, entry);
    QFETCH(quint32, mode);
    QFETCH(QString, problem);
    const QString path = dir_.filePath("bad.zip");
    writeZip(path,
             {{"PUPIL.sqlite", QByteArray(100, 'p'), 0}, {entry, QByteArray(200, 'x'), mode}});
    TPackZip zip(CreateDataStructure(), CreateTmpTable(show_));
    zip.MaxEntrySize = 150;
    zip.SetDirName(tablesFolder());
    zip.SetZipFileName(path);
    try {
      zip.UnZip();
      QFAIL("unpacked");
    } catch (const EPackZipException& e) {
      QCOMPARE(int(e.ErrorKind), 0);
      QVERIFY2(e.message().contains("Неможливо розпакувати архів " + path),
               qPrintable(e.message()));
      QVERIFY2(e.message().contains(problem), qPrintable(e.message()));
    }
    QCOMPARE(QDir(tablesFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFile::exists(dir_.filePath("PUPIL.sqlite")));
  }

  void notAZipIsLeftAlone() {
    const QString path = write("plain", "not an archive");
    TPackZip zip(CreateDataStructure(), CreateTmpTable(show_));
    zip.SetDirName(tablesFolder());
    zip.SetZipFileName(path);
    zip.UnZip();
    QCOMPARE(QDir(tablesFolder()).entryList(QDir::Files), QStringList());
    QVERIFY(errorOf([] { IsZipFile("/nonexistent/file"); }).contains("/nonexistent/file"));
  }

  // ---- utilities -------------------------------------------------------------------------

  void utilities() {
    const QDateTime start(QDate(2026, 1, 1), QTime(23, 58, 0));
    QCOMPARE(ElapsedTimeText(start, start.addMSecs(3 * 60000 + 7250)),
             "Час виконання операції: 0год 3хв 7сек 250мс");
    char chars[12];
    StrToCharArray("TavnExport12", chars, 11);
    QCOMPARE(QByteArray(chars, 12), QByteArray("TavnExport12"));
    StrToCharArray("Tavn", chars, 11);
    QCOMPARE(QByteArray(chars, 12), QByteArray("Tavn        "));
    QCOMPARE(errorOf([&] { StrToCharArray("TavnExport123", chars, 11); }),
             "Помилка у методі: 'StrToCharArray'! \r\n. Довжина рядка (AString), який має бути "
             "конвертований у масив символів(ACharArray)\r\nбільша за довжину масиву");
    QVERIFY(IsStrInArray("B", {"A", "B"}));
    QVERIFY(!IsStrInArray("b", {"A", "B"}));
    QCOMPARE(JoinStrings({"A", "B", "C"}, ", "), "A, B, C");
    QCOMPARE(FieldTypeByName("datetime"), TFieldType::DateTime);
    QCOMPARE(FieldTypeByName("Integer"), TFieldType::Unknown);
    // An empty file is not listed, so clearing leaves it.
    QDir(tablesFolder()).mkdir("sub");
    write("x", "");
    QFile empty(tablesFolder() + "EMPTY.sqlite");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile full(tablesFolder() + "FULL.sqlite");
    QVERIFY(full.open(QIODevice::WriteOnly));
    full.write("1");
    full.close();
    QStringList list;
    GetFileList(tablesFolder() + "*.*", list);
    QCOMPARE(list, QStringList{"FULL.sqlite"});
    EmptyFolder(tablesFolder());
    QVERIFY(QFile::exists(tablesFolder() + "EMPTY.sqlite"));
    QVERIFY(!QFile::exists(tablesFolder() + "FULL.sqlite"));
    QFile::remove(tablesFolder() + "EMPTY.sqlite");
    QDir(tablesFolder()).rmdir("sub");
    QVERIFY(!errorOf([] { EmptyFolder(""); }).isEmpty());
    GetFileList("*.*", list);
    QVERIFY(list.isEmpty());
  }

  // The loader's date-time layouts are the texts Qt makes of their patterns, whatever the
  // date (the sign strings of both ends depend on them, byte for byte).
  void dateTimeTextsAsThePatternsMakeThem() {
    const QList<QDateTime> values = {
        QDateTime(QDate(2026, 9, 1), QTime(8, 0, 5, 700)),
        QDateTime(QDate(1000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2012, 3, 9), QTime(14, 3, 7, 7)),
        QDateTime(QDate(999, 12, 31), QTime(1, 2, 3, 40)),
        QDateTime(QDate(10000, 1, 1), QTime(12, 0)),
        QDateTime(QDate(2026, 9, 1), QTime(8, 0), Qt::UTC),
        QDateTime(),
    };
    const QList<std::pair<TDateTimeLayout, QString>> layouts = {
        {TDateTimeLayout::Sign, "dd.MM.yyyy hh:mm:ss"},
        {TDateTimeLayout::Stored, "yyyy-MM-ddThh:mm:ss.zzz"},
        {TDateTimeLayout::Procedure, "yyyy-MM-dd HH:mm:ss.zzz"},
    };
    for (const QDateTime& value : values)
      for (const auto& [layout, pattern] : layouts)
        QCOMPARE(DateTimeText(value, layout), value.toString(pattern));
    QCOMPARE(DateTimeText(values[0], TDateTimeLayout::Procedure), "2026-09-01 08:00:05.700");
  }

  void valueTexts_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("float") << QVariant(0.1) << int(TFieldType::Float) << "0.1";
    QTest::newRow("whole float") << QVariant(5.0) << int(TFieldType::Float) << "5";
    QTest::newRow("integer as float") << QVariant(qlonglong(5)) << int(TFieldType::Float) << "5";
    QTest::newRow("negative") << QVariant(-2.5) << int(TFieldType::Float) << "-2.5";
    QTest::newRow("minus zero") << QVariant(-0.0) << int(TFieldType::Float) << "0";
    QTest::newRow("large") << QVariant(1e20) << int(TFieldType::Float) << "1e+20";
    QTest::newRow("third") << QVariant(1.0 / 3) << int(TFieldType::Float) << "0.3333333333333333";
    QTest::newRow("timestamp") << QVariant(QDateTime(QDate(2026, 9, 1), QTime(8, 0, 5, 700)))
                               << int(TFieldType::DateTime) << "01.09.2026 08:00:05";
    QTest::newRow("date") << QVariant(QDate(2026, 9, 1)) << int(TFieldType::DateTime)
                          << "01.09.2026 00:00:00";
    QTest::newRow("stored text") << QVariant("2026-09-01T08:00:05.700") << int(TFieldType::DateTime)
                                 << "01.09.2026 08:00:05";
    QTest::newRow("null") << QVariant() << int(TFieldType::String) << "";
  }
  void valueTexts() {
    QFETCH(QVariant, value);
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(LoaderValueText(value, TFieldType(type)), text);
  }
};

TAVN_TEST_MAIN(TestLoaderFiles)
#include "tst_loaderfiles.moc"
