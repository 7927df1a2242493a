#include "FuzzTargets.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cInterfacedTable.h"
#include "cLoaderDataSet.h"
#include "cPackZip.h"
#include "cStructureDoc.h"
#include "uLoaderUtils.h"

namespace tavn::exchange::fuzz {

namespace {

const QByteArray structure = R"(<?xml version="1.0"?>
<export_import>
  <header xml_file_version="1" pack_type="TavnExport"/>
  <tables>
    <table name="PUPIL" tmptblsdb_name="PUPIL">
      <column name="ID" type="String"/><column name="SURNAME" type="String"/>
      <column name="BORN" type="DateTime"/><column name="HEIGHT" type="Float"/>
      <column name="PHOTO" type="Blob"/>
    </table>
    <table name="CLASS" tmptblsdb_name="CLASS.sqlite"><column name="ID" type="String"/></table>
  </tables>
  <procedures><procedure name="PRE_EXPORT_DATA" basedb_name="pck_x.pre">
    <param name="I_KEY_VALUE" basedb_name="P_KEY">1</param></procedure></procedures>
  <databases>
    <database name="BASE_DB"><value name="DB_TYPE">ORACLE</value></database>
    <database name="TMP"><value name="DB_TYPE">BDE</value><value name="DB_NAME">A</value></database>
  </databases>
  <signatures>
    <table_for_sign name="PUPIL" leading_symbol="P">
      <column name="ID"/><detail_table name="X"/>
    </table_for_sign>
    <table_with_signatures name="S"/><table_with_agents name="A"/>
  </signatures>
  <table_with_pack_info name="CLASS" pack_id_column_name="ID"/>
</export_import>
)";

const QStringList pupilColumns = {"ID", "SURNAME", "BORN", "HEIGHT", "PHOTO"};

QTemporaryDir& workDir() {
  static QTemporaryDir dir;
  return dir;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

void writeFile(const QString& path, const std::uint8_t* data, std::size_t size) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write the input");
  f.write(reinterpret_cast<const char*>(data), qint64(size));
}

// The temporary-table side the archive needs: its file extensions.
class SqliteTmpTable : public ITmpTable {
 public:
  std::unique_ptr<TLoaderDataSet> CreateDataSet(const QString&, const QString&) override {
    return nullptr;
  }
  void ExecuteProcedure(TLoaderProcedure&) override {}
  void ExecuteProcedureRows(TProcedureRows&) override {}
  void CreateTable(const QString&, TLoaderDataSet&) override {}
  bool TableExists(const QString&) override { return false; }
  void DeleteTable(const QString&) override {}
  void ClearTmpDirectory() override {}
  void GetDatabasePath(QString& path) override { path.clear(); }
  void GetFileExtensions(QStringList& list) override { list = QStringList{"sqlite"}; }
  void EndTransaction(bool) override {}
  void CloseConnection(const QString&) override {}
  bool InTransaction() override { return false; }
  void GetDefaultSelect(const QString&, QString&) override {}
  void SetOnError(TProcErrorEvent) override {}
};

} // namespace

int FuzzStructureDoc(const std::uint8_t* data, std::size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    TDataStructure s(std::make_unique<TStructureDoc>(QStringLiteral("fuzz.xml"), content));
    QString text;
    try {
      s.GetXmlFileVersion(text);
      s.GetPackType(text);
    } catch (const ora::Exception&) {
    }
    try {
      TPSTableWithPack p;
      s.GetTableWithPackInfo(p);
    } catch (const ora::Exception&) {
    }
    try {
      TPSTables tables;
      s.GetTables(tables);
      for (const TPSTable& t : tables) {
        if (t.Index.isEmpty()) fail("a table without its number");
        TPSColumns columns;
        s.GetColumns(t.Index, columns);
        s.GetOrderColumns(t.Index, columns);
      }
    } catch (const ora::Exception&) {
    }
    try {
      TPSProcedures procedures;
      s.GetProcedures(procedures);
      for (const TPSProcedure& p : procedures) {
        TPSProcedure found;
        s.GetProcedure(p.Name, found);
        for (const TPSParam& param : p.Params) {
          TPSParam f;
          s.GetProcedureParam(found, param.Name, f);
        }
      }
    } catch (const ora::Exception&) {
    }
    try {
      TPSDataBases d;
      s.GetDataBases(d);
    } catch (const ora::Exception&) {
    }
    try {
      TPSSignatures rules;
      s.GetSignatures(rules);
      for (const TPSSignature& r : rules) {
        // A rule left empty has no number (the program asks the user then).
        if (r.Index.isEmpty()) continue;
        TPSSignatureItems items;
        s.GetSignatureItems(r.Index, items);
      }
      TPSTableWithSignatures ws;
      s.GetTableWithSignatures(ws);
      TPSTableWithAgents wa;
      s.GetTableWithAgents(wa);
    } catch (const ora::Exception&) {
    }
  } catch (const ora::Exception&) {
  }
  return 0;
}

int FuzzPackZip(const std::uint8_t* data, std::size_t size) {
  const QString archive = workDir().filePath(QStringLiteral("PACK"));
  const QString out = workDir().filePath(QStringLiteral("out/"));
  QDir().mkpath(out);
  writeFile(archive, data, size);
  try {
    QStringList missing;
    CheckZipContent(archive, {"PUPIL", "CLASS.sqlite"}, missing);
  } catch (const ora::Exception&) {
  }
  // Read once: the archive only reads the structure.
  static const auto structureDoc = std::make_shared<TDataStructure>(
      std::make_unique<TStructureDoc>(QStringLiteral("s.xml"), structure));
  static const auto tmpTable = std::make_shared<SqliteTmpTable>();
  TPackZip zip(structureDoc, tmpTable);
  zip.MaxEntrySize = 1 << 20;
  zip.MaxTotalSize = 4 << 20;
  zip.SetDirName(out);
  zip.SetZipFileName(archive);
  bool refused = false;
  try {
    zip.UnZip();
  } catch (const EPackZipException& e) {
    if (e.ErrorKind != 0) fail("unzip failed with a kind other than 0");
    refused = true;
  }
  const QStringList written =
      QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& name : written) {
    if (refused) fail("a refused archive left a file");
    if (name != QLatin1String("PUPIL.sqlite") && name != QLatin1String("CLASS.sqlite"))
      fail("an entry that is not a table was written");
    if (QFileInfo(out + name).isSymLink() || QFileInfo(out + name).size() > (1 << 20))
      fail("a link or an oversize file was written");
    QFile::remove(out + name);
  }
  // Nothing beside the work folder's own two entries.
  if (QDir(workDir().path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() != 2)
    fail("something was written outside the folder");
  return 0;
}

int FuzzTmpTable(const std::uint8_t* data, std::size_t size) {
  const QString path = workDir().filePath(QStringLiteral("PUPIL.sqlite"));
  writeFile(path, data, size);
  try {
    auto file = TSqliteTableFile::OpenChecked(path, QStringLiteral("PUPIL"), pupilColumns);
    TSqliteDataSet ds(file, QString());
    ds.Open();
    if (int(ds.Fields().size()) != pupilColumns.size()) fail("opened with other columns");
    for (int row = 0; !ds.Eof() && row < 10000; ++row, ds.Next())
      for (int i = 0; i < int(ds.Fields().size()); ++i) ds.ValueText(i);
  } catch (const ora::Exception&) {
  }
  QFile::remove(path);
  return 0;
}

// ---- seeds --------------------------------------------------------------------------------

std::vector<QByteArray> StructureSeeds() {
  std::vector<QByteArray> seeds{
      structure,
      "<r><header/><tables><t><column name='A' type='Float'/></t></tables>"
      "<tables/></r>",
      "<r><databases><d name='base_db'><v name='db_type'>X</v></d></databases>"
      "<signatures><TABLE_FOR_SIGN/><table_for_sign><Master_column/>"
      "</table_for_sign></signatures></r>"};
  for (const char* name : {"/AllExportImport.xml", "/Files.xml", "/Tables.xml"}) {
    QFile f(QStringLiteral(TAVN_EXCHANGE_FIXTURES) + QLatin1String(name));
    if (f.open(QIODevice::ReadOnly)) seeds.push_back(f.readAll());
  }
  return seeds;
}

namespace {

QByteArray zipOf(const QList<std::tuple<QString, QByteArray, quint32>>& entries, bool store) {
  const QString path = workDir().filePath(QStringLiteral("seed.zip"));
  QFile::remove(path);
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE, &code);
  for (const auto& [name, data, mode] : entries) {
    zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
    const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    if (store) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    if (mode) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  zip_close(z);
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  const QByteArray bytes = f.readAll();
  f.close();
  QFile::remove(path);
  return bytes;
}

} // namespace

std::vector<QByteArray> PackZipSeeds() {
  const QByteArray pupil = QByteArray("SQLite format 3").append(QByteArray(600, 'p'));
  return {zipOf({{"PUPIL.sqlite", pupil, 0}, {"CLASS.sqlite", "c", 0}}, false),
          zipOf({{"PUPIL.sqlite", pupil, 0}, {"CLASS.sqlite", "c", 0}}, true),
          zipOf({{"../PUPIL.sqlite", "x", 0}, {"sub/CLASS.sqlite", "y", 0}}, true),
          zipOf({{"PUPIL.sqlite", "/etc/passwd", S_IFLNK | 0777}}, true),
          zipOf({{"STAFF.sqlite", QByteArray(3000, 'z'), 0}}, false)};
}

std::vector<QByteArray> TmpTableSeeds() {
  std::vector<QByteArray> seeds;
  const QString path = workDir().filePath(QStringLiteral("seed.sqlite"));
  const auto make = [&](const char* sql) {
    QFile::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    seeds.push_back(f.readAll());
  };
  make(
      "create table PUPIL (ID TEXT, SURNAME TEXT, BORN DATETIME, HEIGHT REAL, PHOTO BLOB);"
      "insert into PUPIL values ('P1', 'Коваленко', '2012-03-09T08:30:15.250', 1.45, x'00ff10');"
      "insert into PUPIL values ('P2', null, 'не дата', 1e20, null);");
  make(
      "create table PUPIL (ID TEXT primary key, SURNAME TEXT, BORN DATETIME, HEIGHT REAL, PHOTO "
      "BLOB);"
      "create trigger t after insert on PUPIL begin select 1; end;"
      "insert into PUPIL values ('P1', 'a', null, 2, null);");
  make("create table PUPIL (ID, SURNAME, BORN, HEIGHT, PHOTO, G as (upper(SURNAME)));");
  QFile::remove(path);
  return seeds;
}

} // namespace tavn::exchange::fuzz
