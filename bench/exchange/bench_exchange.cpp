// The loader kernel against the server's own tools, and the row signer against bare DSTU
// signatures. A timed tool: it prints the medians of seven runs, interleaved, and the ratios.
//
// 1. 20 000 pupil rows created into a package on a school's database and received into its
//    department's, beside pg_dump of the same table from the first and psql restoring the dump
//    into the second, in the same run (goal: the kernel's two runs within 3 times the two
//    tools').
// 2. The rows of a signed table signed by the signer, beside DstuSign of the same sign strings
//    (goal: the signer at 0.8 of the bare signatures' speed or better).
//
// It needs a cluster whose template "tavn_template" holds db/, e.g. after
// `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=postgres user=postgres"
// Without it the tool says so and ends. It makes the databases bench_x_school and
// bench_x_dept and the role bench_x_admin, and drops them at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include "GrdDSTU.h"
#include "OracleSession.h"
#include "cCryptParamsStorage.h"
#include "cDataTransfer.h"
#include "cLoaderKernel.h"
#include "cPackParamsStorage.h"
#include "cSigner.h"
#include "cStructureDoc.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGost34311.h"

using namespace tavn::exchange;
using tavn::crypto::TPackParamsStorage;

namespace {

constexpr int kRows = 20000;
constexpr int kSignedRows = 2000;
constexpr int kRuns = 7;
const char* kPgBin = "/usr/lib/postgresql/15/bin/";
const char* kPassword = "bench-exchange-1";

const char* kSchema = R"(
set client_min_messages = warning;
create schema bench_kx;
grant usage on schema bench_kx to tavn_user;
create table bench_kx.pupil (pupil_id varchar(12) primary key, school_id integer not null,
  surname varchar(60), first_name varchar(40), born timestamp(0), height numeric(6,2),
  note text);
create view bench_kx.v_pupil as select * from bench_kx.pupil;
create view bench_kx.v_pack_info as select get_unique_12() as pack_id;
grant select on all tables in schema bench_kx to tavn_user;
create procedure bench_kx.pupil_ins(i_pupil_id varchar, i_school_id integer, i_surname varchar,
  i_first_name varchar, i_born timestamp, i_height numeric, i_note text)
language sql security definer as $$
  insert into bench_kx.pupil values (i_pupil_id, i_school_id, i_surname, i_first_name, i_born,
                                     i_height, i_note) $$;
create procedure bench_kx.pack_info_ins(i_pack_id varchar)
language sql security definer as $$ select 1 $$;
)";

const char* kStructure = R"(<?xml version="1.0" encoding="UTF-8"?>
<export_import>
  <header xml_file_version="1" pack_type="Bench"/>
  <tables>
    <table name="PACK_INFO" basedb_name="bench_kx.v_pack_info" tmptblsdb_name="PACK_INFO"
           basedb_ins_proc_name="bench_kx.pack_info_ins">
      <column name="PACK_ID" type="String"/>
    </table>
    <table name="PUPIL" basedb_name="bench_kx.v_pupil" tmptblsdb_name="PUPIL"
           basedb_ins_proc_name="bench_kx.pupil_ins">
      <column name="PUPIL_ID" type="String"/><column name="SCHOOL_ID" type="Float"/>
      <column name="SURNAME" type="String"/><column name="FIRST_NAME" type="String"/>
      <column name="BORN" type="DateTime"/><column name="HEIGHT" type="Float"/>
      <column name="NOTE" type="String"/>
    </table>
  </tables>
  <procedures>
    <procedure name="PRE_EXPORT_DATA" basedb_name="pck_exchange.pre_export_data">
      <param name="I_KEY_VALUE" basedb_name="I_KEY_VALUE"/>
      <param name="I_AGENT_ID" basedb_name="I_AGENT_ID"/>
    </procedure>
    <procedure name="POST_IMPORT_DATA" basedb_name="pck_exchange.post_import_data">
      <param name="I_PACK_ID" basedb_name="I_PACK_ID"/>
      <param name="I_PACK_FILE_NAME" basedb_name="I_PACK_FILE_NAME"/>
      <param name="I_PACK_FILE_SIZE" basedb_name="I_PACK_FILE_SIZE"/>
    </procedure>
    <procedure name="GET_CRYPT_KEY" basedb_name="pck_exchange.get_crypt_key">
      <param name="I_CARD_ID" basedb_name="I_CARD_ID"/>
      <param name="I_PACK_TYPE_ID" basedb_name="I_PACK_TYPE_ID"/>
      <param name="I_KEY_VALUE" basedb_name="I_KEY_VALUE"/>
    </procedure>
  </procedures>
  <databases>
    <database name="BASE_DB"><value name="DB_TYPE">ORACLE</value>
      <value name="DBACCESS_COMPONENT">DOA</value></database>
    <database name="TMP_DB"><value name="DB_TYPE">BDE</value>
      <value name="DBACCESS_COMPONENT">BDE</value><value name="DB_NAME">BENCH</value></database>
  </databases>
  <table_with_pack_info name="PACK_INFO" pack_id_column_name="PACK_ID"/>
</export_import>
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<double> interleavedRuns(const std::vector<std::function<void()>>& runs) {
  std::vector<std::vector<double>> ms(runs.size());
  for (const auto& run : runs) run(); // warm the caches and the server's plans
  for (int i = 0; i < kRuns; ++i) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
      QElapsedTimer t;
      t.start();
      runs[k]();
      ms[k].push_back(double(t.nsecsElapsed()) / 1e6);
    }
  }
  std::vector<double> medians;
  for (const auto& m : ms) medians.push_back(median(m));
  return medians;
}

[[noreturn]] void die(const QString& what) {
  std::fprintf(stderr, "bench_exchange: %s\n", qPrintable(what));
  std::exit(1);
}

class Server {
 public:
  explicit Server(const QByteArray& conninfo) : conninfo_(conninfo) {
    PQconninfoOption* options = PQconninfoParse(conninfo.constData(), nullptr);
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
      if (!o->val) continue;
      if (qstrcmp(o->keyword, "host") == 0) host_ = o->val;
      if (qstrcmp(o->keyword, "port") == 0) port_ = o->val;
    }
    PQconninfoFree(options);
  }
  void exec(const QString& database, const QString& sql) const {
    QByteArray info = conninfo_;
    if (!database.isEmpty()) info += " dbname=" + database.toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK) die(QString::fromUtf8(PQerrorMessage(conn)));
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      die(QString::fromUtf8(PQresultErrorMessage(r)) + sql.left(200));
    PQclear(r);
    PQfinish(conn);
  }
  void tool(const char* name, const QStringList& arguments) const {
    QProcess p;
    p.start(QString::fromLatin1(kPgBin) + name,
            QStringList{"-h", host_, "-p", port_, "-U", "postgres"} + arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
      die(QString::fromLatin1(name) + ": " + QString::fromUtf8(p.readAllStandardError()));
  }
  QString port() const { return port_; }

 private:
  QByteArray conninfo_;
  QString host_, port_;
};

// The kernel's host: answers nothing, shows nothing.
struct Host : IShowInfo, ILoaderClient {
  QString error;
  // The time each stage took (from its first report to the next stage's), for TAVN_BENCH_STAGES.
  QElapsedTimer clock;
  QString stage;
  qint64 stageStart = 0;
  std::map<QString, double>* stageMs = nullptr;
  void InfoStart(const QString&) override {}
  void InfoLine(const QString&) override {}
  void InfoError(const QString& text) override { error = text; }
  void InfoProgress(const QString& caption, int, int, bool& cancel) override {
    cancel = false;
    if (!stageMs || caption == stage) return;
    if (!clock.isValid()) clock.start();
    const qint64 now = clock.nsecsElapsed();
    if (!stage.isEmpty()) (*stageMs)[stage] += double(now - stageStart) / 1e6;
    stage = caption;
    stageStart = now;
  }
  void GetSettingsFileName(QString& f) override { f.clear(); }
  void DoImportStart(TPackParamsStorage&, bool&, QString&) override {}
  void DoImportFinish(TPackParamsStorage&, bool&, QString&) override {}
  void DoImportRowError(const QString&, const std::exception&, bool&) override {}
  void DoExportStart(TPackParamsStorage&, bool&, QString&) override {}
  void DoExportFinish(TPackParamsStorage&, bool&, QString&) override {}
  void DoExportRowError(const QString&, const std::exception&, bool&) override {}
  void RequestPackCryptKey(TPackParamsStorage&, QString& key) override { key.clear(); }
  void GetSmartCard(TSmartCard*& card) override { card = nullptr; }
  void GetUseSmartCard(bool& use) override { use = false; }
};

// ---- signing ------------------------------------------------------------------------------

class MemoryTransfer : public IDataTransfer {
 public:
  std::map<QString, std::unique_ptr<TMemoryLoaderDataSet>> sets;
  bool Prepare(unsigned char) override { return true; }
  TLoaderDataSet* GetDataSet(const QString& name) override {
    auto& ds = sets.at(name.toUpper());
    if (!ds->Active()) ds->Open();
    return ds.get();
  }
  void Transfer() override {}
  void GetFieldName(const TPSColumn& c, const QString&, QString& f) override {
    f = c.TmpTblsDbName.isEmpty() ? c.Name : c.TmpTblsDbName;
  }
  void Finish(bool) override {}
  void SetOnImportStart(TLoaderPackEvent) override {}
  void SetOnImportFinish(TLoaderPackEvent) override {}
  void SetOnImportRowError(TLoaderRowErrorEvent) override {}
  void SetOnExportStart(TLoaderPackEvent) override {}
  void SetOnExportFinish(TLoaderPackEvent) override {}
  void SetOnExportRowError(TLoaderRowErrorEvent) override {}
};

struct Keys : ICryptParams {
  std::string publicKey, secretKey;
  void GetPackCryptKey() override {}
  void GetAgentKeys(const QString&) override {
    auto& k = tavn::crypto::TCryptParamsStorage::CreateInstance();
    k.SetAgentPublicKey(publicKey);
    k.SetAgentSecretKey(secretKey);
  }
  void SetCryptKeyCallback(TPackCryptKeyEvent) override {}
};

const char* kSignedStructure = R"(<?xml version="1.0" encoding="UTF-8"?>
<export_import>
  <header xml_file_version="1" pack_type="Bench"/>
  <tables>
    <table name="PUPIL" tmptblsdb_name="PUPIL">
      <column name="PUPIL_ID" type="String"/><column name="SURNAME" type="String"/>
      <column name="BORN" type="DateTime"/><column name="HEIGHT" type="Float"/>
      <column name="SIGN_ID" type="String"/>
    </table>
  </tables>
  <signatures>
    <table_for_sign name="PUPIL" leading_symbol="P" signature_id_column_name="SIGN_ID">
      <column name="PUPIL_ID"/><column name="SURNAME"/><column name="BORN"/><column name="HEIGHT"/>
    </table_for_sign>
    <table_with_signatures name="SIGNATURE" signature_id_column_name="ID"
      agent_id_column_name="AGENT" signature_value_column_name="VALUE"
      signature_version_column_name="VERSION" signature_date_column_name="DATE"/>
    <table_with_agents name="AGENT" agent_id_column_name="AGENT" signature_id_column_name="ID"
      public_key_column_name="KEY"/>
  </signatures>
  <table_with_pack_info name="PUPIL" pack_id_column_name="PUPIL_ID"/>
</export_import>
)";

std::shared_ptr<MemoryTransfer> signedTables() {
  auto t = std::make_shared<MemoryTransfer>();
  std::vector<QVariantList> rows;
  for (int i = 0; i < kSignedRows; ++i)
    rows.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("Прізвище%1").arg(i % 500),
                    QDateTime(QDate(2010, 1, 1).addDays(i % 3000), QTime(8, 0)), 1.2 + i % 50,
                    QVariant()});
  t->sets["SRCPUPIL"] = std::make_unique<TMemoryLoaderDataSet>(
      std::vector<TLoaderField>{{"PUPIL_ID", TFieldType::String}, {"SURNAME", TFieldType::String},
                                {"BORN", TFieldType::DateTime}, {"HEIGHT", TFieldType::Float},
                                {"SIGN_ID", TFieldType::String}},
      rows);
  t->sets["SRCSIGNATURE"] = std::make_unique<TMemoryLoaderDataSet>(
      std::vector<TLoaderField>{{"ID", TFieldType::String}, {"AGENT", TFieldType::String},
                                {"VALUE", TFieldType::String}, {"VERSION", TFieldType::String},
                                {"DATE", TFieldType::DateTime}},
      std::vector<QVariantList>{});
  t->sets["SRCAGENT"] = std::make_unique<TMemoryLoaderDataSet>(
      std::vector<TLoaderField>{{"AGENT", TFieldType::String}, {"ID", TFieldType::String},
                                {"KEY", TFieldType::String}},
      std::vector<QVariantList>{});
  return t;
}

void benchSigning() {
  if (!tavn::crypto::TSecurity::IsGeneratorInitialized())
    tavn::crypto::TCryptographerDSTU().InitGenerator();
  tavn::crypto::Bytes24 d{};
  tavn::crypto::DstuPoint q;
  tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q);
  auto keys = std::make_shared<Keys>();
  keys->publicKey = tavn::crypto::BytesToHex(q.x) + tavn::crypto::BytesToHex(q.y);
  keys->secretKey = tavn::crypto::BytesToHex(d);
  QTemporaryDir dir;
  const QString file = dir.filePath("s.xml");
  {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(kSignedStructure);
  }
  auto structure = std::make_shared<TDataStructure>(file);
  TPackParamsStorage::CreateInstance().SetAgentID("SCH1");
  // The same strings the signer signs, made once for the bare signatures.
  std::vector<QByteArray> strings;
  {
    auto t = signedTables();
    auto& ds = *t->GetDataSet("SRCPUPIL");
    for (ds.First(); !ds.Eof(); ds.Next())
      strings.push_back(QStringLiteral("P%1%2%3%4")
                            .arg(ds.ValueText(0), ds.ValueText(1), ds.ValueText(2), ds.ValueText(3))
                            .toUtf8());
  }
  const tavn::crypto::DstuCurve curve = tavn::crypto::ProgramDstuCurve();
  const auto medians = interleavedRuns({
      [&] {
        auto t = signedTables();
        TSigner signer(structure, keys, t);
        signer.SignTables();
      },
      [&] {
        for (const QByteArray& s : strings) {
          tavn::crypto::GostHashValue h{};
          tavn::crypto::CalcHash(tavn::crypto::kHashGost34311, s.constData(),
                                 std::size_t(s.size()), h,
                                 &tavn::crypto::TCryptographerDSTU::GetHashParams(0x0402), 0);
          tavn::crypto::Bytes48 sig{};
          tavn::crypto::DstuSign(tavn::crypto::kHashGost34311, h, curve, d, q, nullptr,
                                 tavn::crypto::dsCheckParams | tavn::crypto::dsCheckPrivateKey,
                                 sig);
        }
      },
  });
  std::printf("signing %d rows: signer %.1f ms, bare DstuSign %.1f ms, "
              "signer speed / bare = %.2f (goal >= 0.8)\n",
              kSignedRows, medians[0], medians[1], medians[1] / medians[0]);
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchSigning();
  const QByteArray conninfo = qgetenv("TAVN_BENCH_DATABASE");
  if (conninfo.isEmpty()) {
    std::printf("TAVN_BENCH_DATABASE is not set: the kernel's runs are not measured.\n");
    return 0;
  }
  const Server server(conninfo);
  const QStringList databases = {"bench_x_school", "bench_x_dept"};
  server.exec({}, "drop role if exists bench_x_admin; create role bench_x_admin login password '" +
                      QString::fromLatin1(kPassword) + "' in role tavn_user");
  for (const QString& db : databases) {
    server.exec({}, "drop database if exists " + db + " with (force)");
    server.exec({}, "create database " + db + " template tavn_template");
    server.exec({}, "insert into pg_db_role_setting (setdatabase, setrole, setconfig) "
                    "select d.oid, s.setrole, s.setconfig from pg_db_role_setting s "
                    "join pg_database t on t.oid = s.setdatabase and t.datname = 'tavn_template' "
                    "cross join pg_database d where d.datname = '" + db + "' and s.setrole = 0");
    server.exec(db, QString::fromUtf8(kSchema));
    server.exec(db, QStringLiteral(
        "update tavn.setting set setting_value = v.value from (values "
        "('SHORT_ORG_IDENTIFIER', '%1'), ('SCHOOL_ID', '101')) as v(id, value) "
        "where setting_id = v.id;"
        "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
        "values ('BENCHADMIN01', 'bench_x_admin', 1);"
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('BENCHADMIN01', 1, 1);"
        "call tavn_admin.apply_login_rules('bench_x_admin');")
                        .arg(db == databases[0] ? "SCH1" : "DEPT1"));
  }
  server.exec(databases[0],
              QStringLiteral("insert into bench_kx.pupil select 'P' || g, 101, "
                             "'Прізвище' || (g % 5000), 'Ім''я' || (g % 300), "
                             "timestamp '2008-01-01 00:00:00' + g * interval '1 hour', "
                             "1 + (g % 100) / 100.0, case when g % 10 = 0 then 'примітка ' || g "
                             "end from generate_series(1, %1) g; analyze bench_kx.pupil;")
                  .arg(kRows));

  const auto logOn = [&](const QString& db, const QString& name) {
    auto* s = new ora::TOracleSession(&app);
    s->setObjectName(name);
    s->LogonUsername = "bench_x_admin";
    s->setLogonPassword(kPassword);
    s->LogonDatabase = QStringLiteral("127.0.0.1:%1/%2").arg(server.port(), db);
    s->LogOn();
    return s;
  };
  logOn(databases[0], "ossnSchool");
  logOn(databases[1], "ossnDept");
  QTemporaryDir dir;
  const QString structure = dir.filePath("AllExportImport.xml");
  {
    QFile f(structure);
    f.open(QIODevice::WriteOnly);
    f.write(kStructure);
  }
  const QString package = dir.filePath("BENCH.SDPA");
  const QString dump = dir.filePath("pupil.sql");
  const auto params = [&](const char* session, const char* agent, const QString& workDir) {
    TPackParamsStorage::FreeInstance();
    auto& p = TPackParamsStorage::CreateInstance();
    p.SetStructureFile(structure.toStdString());
    p.SetPackFileName("BENCH.SDPA");
    p.SetPackType("Bench");
    p.SetAgentID(agent);
    p.SetBaseDbSessionName(session);
    p.SetWorkDir(workDir.toStdString());
  };
  std::vector<double> createMs, receiveMs;
  std::map<QString, double> stageMs;
  const bool stages = qEnvironmentVariableIsSet("TAVN_BENCH_STAGES");
  const auto kernelRuns = [&] {
    auto host = std::make_shared<Host>();
    if (stages) host->stageMs = &stageMs;
    params("ossnSchool", "SCH1", {});
    QElapsedTimer phase;
    phase.start();
    {
      auto kernel = CreateLoaderKernel(host, host);
      if (!kernel->CreatePack()) die(host->error);
      const auto& p = TPackParamsStorage::CreateInstance();
      QFile::remove(package);
      QFile::copy(QString::fromStdString(p.WorkDir() + p.PackFileName()), package);
    }
    const QString work = dir.filePath("work");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QFile::copy(package, work + "/BENCH.SDPA");
    createMs.push_back(double(phase.nsecsElapsed()) / 1e6);
    phase.restart();
    params("ossnDept", "DEPT1", work + '/');
    auto kernel = CreateLoaderKernel(host, host);
    if (!kernel->ReceivePack()) die(host->error);
    receiveMs.push_back(double(phase.nsecsElapsed()) / 1e6);
  };
  const auto toolRuns = [&] {
    server.tool("pg_dump", {"-d", databases[0], "-a", "-t", "bench_kx.pupil", "-f", dump});
    server.tool("psql", {"-q", "-d", databases[1], "-v", "ON_ERROR_STOP=1", "-f", dump});
  };
  const auto empty = [&] {
    server.exec(databases[1], "truncate bench_kx.pupil; delete from tavn.ds_package;");
  };
  const auto medians = interleavedRuns({
      [&] {
        empty();
        kernelRuns();
      },
      [&] {
        empty();
        toolRuns();
      },
  });
  std::printf("%d rows created and received: kernel %.0f ms (create %.0f, receive %.0f), "
              "pg_dump + psql %.0f ms, ratio %.2f (goal <= 3), each with the emptying of the "
              "target (a truncate)\n",
              kRows, medians[0], median(createMs), median(receiveMs), medians[1],
              medians[0] / medians[1]);
  for (const auto& [stage, ms] : stageMs)
    std::printf("  %s: %.0f ms in all runs\n", qPrintable(stage), ms);
  for (QObject* s : app.findChildren<ora::TOracleSession*>()) delete s;
  for (const QString& db : databases) server.exec({}, "drop database if exists " + db + " with (force)");
  server.exec({}, "drop role if exists bench_x_admin");
  return 0;
}
