// The fuzz targets of a received package after its decryption: the headers the import window
// reads (LoadInfoFromPackHeader), and the receive run from the decrypted archive up to the
// moment rows would reach the database: the archive unpacked, its temporary tables opened as
// the structure describes them, and every signature checked. Nothing may be written but the
// structure's table files, and nothing of them may change while they are checked.
#include <zip.h>

#include <functional>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "FuzzTargets.h"
#include "GrdDSTU.h"
#include "cCryptParamsStorage.h"
#include "cDataTransfer.h"
#include "cInterfacedTable.h"
#include "cLoaderDataSet.h"
#include "cPackCryptography.h"
#include "cPackParamsStorage.h"
#include "cPackZip.h"
#include "cSigner.h"
#include "cStructureDoc.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"

namespace tavn::exchange::fuzz {

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

QTemporaryDir& workDir() {
  static QTemporaryDir dir;
  return dir;
}

// The school's signing key of the seeds: a fixed private key, its public key computed.
struct SchoolKeys {
  std::string publicKey, secretKey;
  SchoolKeys() {
    crypto::Bytes24 d{};
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = std::uint8_t(0x11 * (i % 7) + 3);
    d[0] = 0x1F;
    const crypto::DstuCurve curve = crypto::ProgramDstuCurve();
    crypto::DstuPoint dp;
    if (crypto::DstuMultiply(curve, d, curve.p, dp) != crypto::crOk) fail("no public key");
    const crypto::DstuPoint q = crypto::DstuNegate(dp);
    publicKey = crypto::BytesToHex(q.x) + crypto::BytesToHex(q.y);
    secretKey = crypto::BytesToHex(d);
  }
};
const SchoolKeys& schoolKeys() {
  static const SchoolKeys keys;
  return keys;
}

// The receiver's keys: the school's agent registered with the seeds' key; its own agent
// without one (the department signs nothing here).
class ReceiverKeys : public ICryptParams {
 public:
  bool sign = false; // the school's own keys (making seeds)
  void GetPackCryptKey() override {}
  void GetAgentKeys(const QString& agentId) override {
    if (agentId != QLatin1String("SCH1")) return;
    auto& keys = crypto::TCryptParamsStorage::CreateInstance();
    keys.SetAgentPublicKey(schoolKeys().publicKey);
    if (sign) keys.SetAgentSecretKey(schoolKeys().secretKey);
  }
  void SetCryptKeyCallback(TPackCryptKeyEvent) override {}
};

// The "src" datasets of the run by name.
class Tables : public IDataTransfer {
 public:
  std::map<QString, std::unique_ptr<TLoaderDataSet>> sets;
  bool Prepare(unsigned char) override { return true; }
  TLoaderDataSet* GetDataSet(const QString& name) override {
    const auto found = sets.find(name.toUpper());
    if (found == sets.end()) return nullptr;
    if (!found->second->Active()) found->second->Open();
    return found->second.get();
  }
  void Transfer() override {}
  void GetFieldName(const TPSColumn& column, const QString&, QString& fieldName) override {
    fieldName = column.TmpTblsDbName.isEmpty() ? column.Name : column.TmpTblsDbName;
  }
  void Finish(bool) override {}
  void SetOnImportStart(TLoaderPackEvent) override {}
  void SetOnImportFinish(TLoaderPackEvent) override {}
  void SetOnImportRowError(TLoaderRowErrorEvent) override {}
  void SetOnExportStart(TLoaderPackEvent) override {}
  void SetOnExportFinish(TLoaderPackEvent) override {}
  void SetOnExportRowError(TLoaderRowErrorEvent) override {}
};

class SqliteExtensions : public ITmpTable {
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

std::shared_ptr<TDataStructure> structure() {
  static const auto s = std::make_shared<TDataStructure>(
      QStringLiteral(TAVN_EXCHANGE_FIXTURES "/Kernel.xml"));
  return s;
}

struct TableFile {
  TPSTable table;
  QStringList columns;
};
const std::vector<TableFile>& tables() {
  static const std::vector<TableFile> list = [] {
    std::vector<TableFile> out;
    TPSTables t;
    structure()->GetTables(t);
    for (const TPSTable& table : t) {
      TPSColumns columns;
      structure()->GetColumns(table.Index, columns);
      QStringList names;
      for (const TPSColumn& c : columns)
        names << (c.TmpTblsDbName.isEmpty() ? c.Name : c.TmpTblsDbName);
      out.push_back({table, names});
    }
    return out;
  }();
  return list;
}

QByteArray digestOf(const QString& folder) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
    QFile f(folder + name);
    f.open(QIODevice::ReadOnly);
    hash.addData(name.toUtf8());
    hash.addData(f.readAll());
  }
  return hash.result();
}

} // namespace

int FuzzPackHeader(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  crypto::TCryptHeader header;
  crypto::LoaderHeader loader;
  loader.fill(0xAA);
  const bool known = TPackCryptography::LoadInfoFromPackHeaderBytes(bytes, header, loader);
  const TPackKind kind = TPackCryptography::GetPackKind(bytes.left(7));
  if (known != (kind != pkUnknown)) fail("a header read against its magic");
  if (kind == pkUnknown || kind == pkGost) {
    for (std::uint8_t b : loader)
      if (b != 0) fail("a loader header read from a package that has none");
  }
  TPackCryptography::CardSerialToHex(header.cardSerial);
  return 0;
}

int FuzzReceive(const std::uint8_t* data, std::size_t size) {
  if (!crypto::TSecurity::IsGeneratorInitialized()) crypto::TCryptographerDSTU().InitGenerator();
  const QString archive = workDir().filePath(QStringLiteral("RECEIVED"));
  const QString out = workDir().filePath(QStringLiteral("tables/"));
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  {
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail("cannot write the input");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  TPackZip zip(structure(), std::make_shared<SqliteExtensions>());
  zip.MaxEntrySize = 1 << 20;
  zip.MaxTotalSize = 4 << 20;
  zip.SetDirName(out);
  zip.SetZipFileName(archive);
  try {
    zip.UnZip();
  } catch (const EPackZipException&) {
    if (!QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
      fail("a refused archive left a file");
    return 0;
  }
  const QByteArray before = digestOf(out);
  crypto::TPackParamsStorage::CreateInstance().SetAgentID("DEPT1");
  crypto::TPackParamsStorage::CreateInstance().SetPackAgent({}, {});
  bool accepted = false;
  {
    auto transfer = std::make_shared<Tables>();
    try {
      for (const TableFile& t : tables()) {
        const QString path = out + t.table.TmpTblsDbName + QStringLiteral(".sqlite");
        if (!QFile::exists(path)) continue;
        auto file = TSqliteTableFile::OpenChecked(path, t.table.TmpTblsDbName, t.columns);
        transfer->sets[QStringLiteral("SRC") + t.table.Name.toUpper()] =
            std::make_unique<TSqliteDataSet>(file, QString());
      }
      TSigner signer(structure(), std::make_shared<ReceiverKeys>(), transfer);
      accepted = signer.CheckTables();
    } catch (const std::exception&) {
      accepted = false;
    }
  }
  if (digestOf(out) != before) fail("the check changed a received table");
  for (const QString& name : QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    bool table = false;
    for (const TableFile& t : tables())
      table = table || name == t.table.TmpTblsDbName + QStringLiteral(".sqlite");
    if (!table) fail("a file that is no table of the structure was written");
  }
  if (accepted && crypto::TPackParamsStorage::CreateInstance().PackAgentID() != "SCH1")
    fail("accepted without the one agent that signed it");
  QDir(out).removeRecursively();
  return 0;
}

// ---- seeds --------------------------------------------------------------------------------

std::vector<QByteArray> PackHeaderSeeds() {
  std::vector<QByteArray> seeds;
  crypto::TCryptHeader h;
  for (const char* magic : {"CRYPTO ", "S CARD ", "VKT RLM", "NOTHING"}) {
    for (std::uint16_t version : {0x0102, 0x0202, 0x0302, 0x0402}) {
      h = {};
      h.setMagic(magic);
      h.version = version;
      h.headerSize = 89;
      h.loaderHeaderLink = 1;
      h.loaderHeaderLength = 48;
      h.volumeLength = 400;
      const auto bytes = h.ToBytes();
      seeds.push_back(QByteArray(reinterpret_cast<const char*>(bytes.data()), 89) +
                      QByteArray("LOADER TEXT1LOADER TEXT2TstKernel   LOADER TEXT4") +
                      QByteArray(100, 'x'));
    }
  }
  seeds.push_back("CRYPTO ");
  return seeds;
}

std::vector<QByteArray> ReceiveSeeds() {
  if (!crypto::TSecurity::IsGeneratorInitialized()) crypto::TCryptographerDSTU().InitGenerator();
  const QDateTime born(QDate(2012, 3, 9), QTime(8, 30, 15));
  // The tables in memory, signed as the school, then written as the package's table files.
  auto transfer = std::make_shared<Tables>();
  const auto add = [&](const QString& table, std::vector<TLoaderField> fields,
                       std::vector<QVariantList> rows) {
    transfer->sets[QStringLiteral("SRC") + table] =
        std::make_unique<TMemoryLoaderDataSet>(std::move(fields), std::move(rows));
  };
  add("PACK_INFO", {{"PACK_ID", TFieldType::Memo}, {"SCHOOL_ID", TFieldType::Float},
                    {"PACK_CREATED", TFieldType::DateTime}, {"SIGN_ID", TFieldType::Memo}},
      {{"PACK00000001", 101.0, born, QVariant()}});
  add("SIGNATURE", {{"SIGNATURE_ID", TFieldType::Memo}, {"AGENT_ID", TFieldType::Memo},
                    {"SIGNATURE_VALUE", TFieldType::Memo}, {"SIGNATURE_VERSION", TFieldType::Memo},
                    {"SIGNATURE_DATE", TFieldType::DateTime}},
      {});
  add("AGENT", {{"AGENT_ID", TFieldType::Memo}, {"SIGNATURE_ID", TFieldType::Memo},
                {"PUBLIC_KEY", TFieldType::Memo}},
      {});
  add("PUPIL",
      {{"PUPIL_ID", TFieldType::Memo}, {"SCHOOL_ID", TFieldType::Float},
       {"LAST_NAME", TFieldType::Memo}, {"BORN", TFieldType::DateTime},
       {"HEIGHT", TFieldType::Float}, {"WEIGHT", TFieldType::Float}, {"PHOTO", TFieldType::Blob},
       {"NOTE", TFieldType::Memo}, {"SIGN_ID", TFieldType::Memo}},
      {{"P1", 101.0, "Шевченко", born, 1.45, 0.1, QByteArray("\x00\xff", 2), QVariant(),
        QVariant()},
       {"P2", 101.0, "Коваль", QVariant(), 1.5, 2.25, QVariant(), "примітка", QVariant()}});
  add("PUPIL_DOC",
      {{"DOC_ID", TFieldType::Memo}, {"PUPIL_ID", TFieldType::Memo},
       {"SCHOOL_ID", TFieldType::Float}, {"DOC_NUMBER", TFieldType::Memo},
       {"ISSUED", TFieldType::DateTime}, {"SIGN_ID", TFieldType::Memo}},
      {{"D1", "P1", 101.0, "АБ-1", born, QVariant()}});
  add("NOTE", {{"NOTE_ID", TFieldType::Memo}, {"TEXT", TFieldType::Memo}}, {{"N1", "нотатка"}});
  crypto::TPackParamsStorage::CreateInstance().SetAgentID("SCH1");
  {
    auto keys = std::make_shared<ReceiverKeys>();
    keys->sign = true;
    TSigner signer(structure(), keys, transfer);
    signer.SignTables();
  }
  const QString folder = workDir().filePath(QStringLiteral("seed/"));
  const auto archiveOf = [&](const std::function<void(const QString&)>& change) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const TableFile& t : tables()) {
      TLoaderDataSet& ds = *transfer->GetDataSet(QStringLiteral("SRC") + t.table.Name);
      const QString path = folder + t.table.TmpTblsDbName + QStringLiteral(".sqlite");
      {
        auto file = TSqliteTableFile::Create(path, t.table.TmpTblsDbName, ds.Fields());
        TSqliteDataSet target(file, QString());
        target.Open();
        for (ds.First(); !ds.Eof(); ds.Next()) {
          target.Append();
          for (int i = 0; i < int(ds.Fields().size()); ++i) target.SetValue(i, ds.Value(i));
          target.Post();
        }
        target.Close();
      }
    }
    if (change) change(folder);
    const QString zipPath = workDir().filePath(QStringLiteral("seed.zip"));
    QFile::remove(zipPath);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &code);
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
      zip_source_t* s = zip_source_file(z, QFile::encodeName(folder + name).constData(), 0, -1);
      zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    QFile f(zipPath);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(zipPath);
    return bytes;
  };
  std::vector<QByteArray> seeds;
  seeds.push_back(archiveOf({}));
  seeds.push_back(archiveOf([](const QString& f) { QFile::remove(f + "AGENT.sqlite"); }));
  // A seed the check must accept: run it now, so that a change of the format shows at once.
  FuzzReceive(reinterpret_cast<const std::uint8_t*>(seeds.front().constData()),
              std::size_t(seeds.front().size()));
  if (crypto::TPackParamsStorage::CreateInstance().PackAgentID() != "SCH1")
    fail("the signed seed is not accepted");
  QDir(folder).removeRecursively();
  return seeds;
}

} // namespace tavn::exchange::fuzz
