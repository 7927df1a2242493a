// The exchange as a school and its department run it, against the server's own tools, and
// the row signer against bare DSTU signatures. A timed tool: it prints the medians of seven
// runs, interleaved, and the ratios.
//
// 1. A school of about 20 000 rows (its passport, 40 classes, 3 300 pupils with their states
//    and history, 150 employees, two returns of 3 000 values) exported through the stored
//    "TAVN_ALL" structure (every row signed) by the loader kernel on the school's database and
//    received on its department's, the host letting its window through on every progress
//    report as the import screen does; beside pg_dump of the same tables' rows from the first
//    and psql restoring them into an empty copy (goal: the kernel's two runs within 3 times
//    the two tools').
// 2. The rows of a signed table signed by the signer, beside DstuSign of the same sign strings
//    one after another (the signer signs on all cores).
//
// It needs a cluster whose template "tavn_template" holds db/, e.g. after
// `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=postgres user=postgres"
// Without it the tool says so and ends. It makes the databases bench_x_school, bench_x_dept
// and bench_x_copy and the role bench_x_admin, and drops them at the end.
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
#include "OracleQuery.h"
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

constexpr int kSignedRows = 2000;
// Seven runs unless TAVN_BENCH_RUNS says otherwise (fewer while profiling).
int runCount() {
  const int n = qEnvironmentVariableIntValue("TAVN_BENCH_RUNS");
  return n > 0 ? n : 7;
}
const char* kPgBin = "/usr/lib/postgresql/15/bin/";
const char* kPassword = "bench-exchange-1";

const char kSchoolId[] = "800101";

// The school's rows (its district department is 8001's).
const char* kSchoolData = R"(
set client_min_messages = warning;
insert into tavn.dict_setting_tavn (school_id, school_address, school_telephone, post_index_id)
  values (800101, 'вул. Шкільна, 1', '044-123-45-67', '02000');
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
  select 'BD' || lpad(g::text, 10, '0'), p || '-' || a, 2034, p, a, 800101
    from generate_series(1, 40) g,
         lateral (select 1 + (g - 1) / 4 as p,
                         (array['А', 'Б', 'В', 'Г'])[1 + (g - 1) % 4] as a) x;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, birth_certificate_series,
                        birth_certificate_number, address_of_location, note)
  select 'BP' || lpad(g::text, 10, '0'), 'Прізвище' || (g % 700), 'Ім''я' || (g % 90),
         'По батькові' || (g % 60), g % 2, date '2016-01-01' + g % 3000,
         'BD' || lpad((1 + g % 40)::text, 10, '0'), 800101, 'І-ТН', lpad(g::text, 6, '0'),
         'м. Київ, вул. Садова, ' || g, case when g % 10 = 0 then 'примітка ' || g end
    from generate_series(1, 3300) g;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id, note)
  select 'BP' || lpad(g::text, 10, '0'), timestamp '2033-09-01 08:00:00' + k * interval '1 year',
         1, case when k = 0 then 'зарахований' end
    from generate_series(1, 3300) g, generate_series(0, 1) k;
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, department_id,
                             school_id)
  select 'BP' || lpad(g::text, 10, '0'), timestamp '2033-09-01 08:00:00',
         'Прізвище' || (g % 700), 'Ім''я' || (g % 90),
         'BD' || lpad((1 + g % 40)::text, 10, '0'), 800101
    from generate_series(1, 3300) g;
insert into tavn.employee (employee_id, last_name, first_name, school_id)
  select 'BE' || lpad(g::text, 10, '0'), 'Вчитель' || g, 'Ім''я' || (g % 90), 800101
    from generate_series(1, 150) g;
insert into tavn.emp_personal (employee_id)
  select 'BE' || lpad(g::text, 10, '0') from generate_series(1, 150) g;
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id)
  values ('BZ0000000001', 0, 2034, 800101, 0), ('BZ0000000002', 0, 2033, 800101, 0);
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
  select 'BV' || i || lpad(n::text, 9, '0'), 'BZ000000000' || i, c.parameter_id, c.index_id,
         (n % 97)::text
    from generate_series(1, 2) i,
         lateral (select p.parameter_id, x.index_id, row_number() over () as n
                    from tavn.znz_parameter p cross join tavn.znz_index x
                   order by p.parameter_id, x.index_id limit 3000) c;
analyze;
)";

// The tables a "TAVN_ALL" package carries, for pg_dump.
const char* kCarried[] = {"dict_setting_tavn", "dict_educ_commission", "department", "pupil",
                          "hist_pupil_state", "hist_pupil", "pupil_privilege", "employee",
                          "emp_personal", "znz_item", "znz_report_value", "znz_lang"};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The medians of each way's runs; `each` (when given) receives every run's time.
std::vector<double> interleavedRuns(const std::vector<std::function<void()>>& runs,
                                   std::vector<std::vector<double>>* each = nullptr) {
  std::vector<std::vector<double>> ms(runs.size());
  for (const auto& run : runs) run(); // warm the caches and the server's plans
  for (int i = 0, n = runCount(); i < n; ++i) {
    for (std::size_t k = 0; k < runs.size(); ++k) {
      QElapsedTimer t;
      t.start();
      runs[k]();
      ms[k].push_back(double(t.nsecsElapsed()) / 1e6);
    }
  }
  std::vector<double> medians;
  for (const auto& m : ms) medians.push_back(median(m));
  if (each) *each = ms;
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
    QCoreApplication::processEvents();
    if (!stageMs || caption == stage) return;
    if (!clock.isValid()) clock.start();
    const qint64 now = clock.nsecsElapsed();
    if (!stage.isEmpty()) (*stageMs)[stage] += double(now - stageStart) / 1e6;
    stage = caption;
    stageStart = now;
  }
  // The last stage ends with the run.
  void EndStage() {
    if (!stageMs || stage.isEmpty()) return;
    (*stageMs)[stage] += double(clock.nsecsElapsed() - stageStart) / 1e6;
    stage.clear();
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
  const QStringList databases = {"bench_x_school", "bench_x_dept", "bench_x_copy"};
  server.exec({}, "drop role if exists bench_x_admin; create role bench_x_admin login password '" +
                      QString::fromLatin1(kPassword) + "' in role tavn_user");
  for (const QString& db : databases) {
    server.exec({}, "drop database if exists " + db + " with (force)");
    server.exec({}, "create database " + db + " template tavn_template");
    server.exec({}, "insert into pg_db_role_setting (setdatabase, setrole, setconfig) "
                    "select d.oid, s.setrole, s.setconfig from pg_db_role_setting s "
                    "join pg_database t on t.oid = s.setdatabase and t.datname = 'tavn_template' "
                    "cross join pg_database d where d.datname = '" + db + "' and s.setrole = 0");
    server.exec(db, QStringLiteral(
        "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
        "values ('BENCHADMIN01', 'bench_x_admin', 1);"
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('BENCHADMIN01', 1, 1);"
        "call tavn_admin.apply_login_rules('bench_x_admin');"
        "select pck_um_admin_shared.sync_admin_role();"));
  }
  server.exec(databases[0], QStringLiteral(
      "update tavn.setting set setting_value = v.value from (values "
      "('SHORT_ORG_IDENTIFIER', 'SCH150'), ('SCHOOL_ID', '%1'), ('ORGANIZATION_KIND', '2')) "
      "as v(id, value) where setting_id = v.id;").arg(kSchoolId));
  server.exec(databases[1], QStringLiteral(
      "update tavn.setting set setting_value = v.value from (values "
      "('SHORT_ORG_IDENTIFIER', 'DEPT1'), ('SCHOOL_ID', '-1'), ('ORGANIZATION_KIND', '1'), "
      "('RAYONO_CITY', '1'), ('DISTRICT_ID', '8001')) as v(id, value) where setting_id = v.id;"));
  server.exec(databases[0], QString::fromUtf8(kSchoolData));
  {
    // The school's signing key, as its first export makes it.
    tavn::crypto::Bytes24 d{};
    tavn::crypto::DstuPoint q;
    tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q);
    server.exec(databases[0],
                QStringLiteral("insert into tavn.ds_own_key (own_key_id, public_key, secret_key) "
                               "values (1, '%1', '%2')")
                    .arg(QString::fromStdString(tavn::crypto::BytesToHex(q.x) +
                                                tavn::crypto::BytesToHex(q.y)),
                         QString::fromStdString(tavn::crypto::BytesToHex(d))));
  }

  const auto logOn = [&](const QString& db, const QString& name) {
    auto* s = new ora::TOracleSession(&app);
    s->setObjectName(name);
    s->LogonUsername = "bench_x_admin";
    s->setLogonPassword(kPassword);
    s->LogonDatabase = QStringLiteral("127.0.0.1:%1/%2").arg(server.port(), db);
    s->LogOn();
    return s;
  };
  ora::TOracleSession* school = logOn(databases[0], "ossnSchool");
  logOn(databases[1], "ossnDept");
  QTemporaryDir dir;
  // The stored structure with the substitutions of the export wizard and the import screen.
  const auto structureFile = [&](const QString& name, const QString& schools, const QString& alias) {
    ora::TOracleQuery q(school);
    q.SQL = QStringList{"select setting_clob_value from tavn.setting "
                        "where setting_id = 'XML_EXP_IMP_STRUCTURE'"};
    q.Execute();
    QString text = q.Field(0).toString();
    text.replace("-9999", schools).replace("tmp_db_alias", alias);
    const QString file = dir.filePath(name);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    return file;
  };
  const QString exportStructure = structureFile("export.xml", kSchoolId, "TAVN_EXPORT");
  const QString importStructure = structureFile("import.xml", QString(), "TAVN_IMPORT");
  school->Commit();
  const QString package = dir.filePath("BENCH.SDPA");
  const QString dump = dir.filePath("school.sql");
  const auto params = [&](const char* session, const char* agent, const QString& structure,
                          const QString& workDir) {
    TPackParamsStorage::FreeInstance();
    auto& p = TPackParamsStorage::CreateInstance();
    p.SetStructureFile(structure.toStdString());
    p.SetPackFileName("BENCH.SDPA");
    p.SetPackType("TAVN_ALL");
    p.SetPackID("1.0.0.1");
    p.SetKeyValue("17");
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
    params("ossnSchool", "SCH150", exportStructure, {});
    QElapsedTimer phase;
    phase.start();
    {
      auto kernel = CreateLoaderKernel(host, host);
      if (!kernel->CreatePack()) die(host->error);
      host->EndStage();
      const auto& p = TPackParamsStorage::CreateInstance();
      QFile::remove(package);
      QFile::copy(QString::fromStdString(p.WorkDir() + p.PackFileName()), package);
    }
    const QString work = dir.filePath("work");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QFile::copy(package, work + "/BENCH.RDP");
    createMs.push_back(double(phase.nsecsElapsed()) / 1e6);
    phase.restart();
    params("ossnDept", "DEPT1", importStructure, work + '/');
    TPackParamsStorage::CreateInstance().SetPackFileName("BENCH.RDP");
    auto kernel = CreateLoaderKernel(host, host);
    if (!kernel->ReceivePack()) die(host->error);
    host->EndStage();
    receiveMs.push_back(double(phase.nsecsElapsed()) / 1e6);
  };
  QStringList tables;
  for (const char* t : kCarried) tables << "-t" << QStringLiteral("tavn.%1").arg(t);
  QStringList emptied;
  for (const char* t : kCarried) emptied << QStringLiteral("tavn.%1").arg(t);
  const auto toolRuns = [&] {
    server.tool("pg_dump", QStringList{"-d", databases[0], "-a", "-f", dump} + tables);
    server.tool("psql", {"-q", "-d", databases[2], "-v", "ON_ERROR_STOP=1", "-f", dump});
  };
  std::vector<std::vector<double>> each;
  const auto medians = interleavedRuns({
      [&] {
        // A first package of the school each time (the replacement of its earlier rows is
        // part of the run).
        server.exec(databases[1], "delete from tavn.ds_package; delete from tavn.ds_agent; "
                                  "delete from tavn.ds_signature;");
        kernelRuns();
      },
      [&] {
        server.exec(databases[2], "truncate " + emptied.join(", ") + " cascade");
        toolRuns();
      },
  }, &each);
  const QString counts = [&] {
    ora::TOracleQuery q(school);
    q.SQL = QStringList{"select pck_exchange_data.row_counts(800101, 'TAVN_ALL')"};
    q.Execute();
    const QString text = q.Field(0).toString();
    school->Commit();
    return text;
  }();
  int rows = 0;
  for (const QString& part : counts.split(';')) rows += part.section('=', 1).toInt();
  std::printf("a school of %d rows (%s) exported and received through \"TAVN_ALL\", every row "
              "signed: kernel %.0f ms (export %.0f, import %.0f), pg_dump + psql %.0f ms, "
              "ratio %.2f (goal <= 3); each with the emptying of the target\n",
              rows, qPrintable(counts), medians[0], median(createMs), median(receiveMs),
              medians[1], medians[0] / medians[1]);
  // Each run's ratio (a kernel's run to the tools' run just after it).
  std::vector<double> ratios;
  int within = 0;
  for (std::size_t i = 0; i < each[0].size(); ++i) {
    ratios.push_back(each[0][i] / each[1][i]);
    if (ratios.back() <= 3.0) ++within;
  }
  std::printf("  per run:");
  for (double r : ratios) std::printf(" %.2f", r);
  std::printf(" (median %.2f; %d of %zu at most 3)\n", median(ratios), within, ratios.size());
  for (const auto& [stage, ms] : stageMs)
    std::printf("  %s: %.0f ms in all runs\n", qPrintable(stage), ms);
  for (QObject* s : app.findChildren<ora::TOracleSession*>()) delete s;
  // TAVN_BENCH_KEEP leaves the databases for a look at the server's statistics.
  if (qEnvironmentVariableIsSet("TAVN_BENCH_KEEP")) return 0;
  for (const QString& db : databases) server.exec({}, "drop database if exists " + db + " with (force)");
  server.exec({}, "drop role if exists bench_x_admin");
  return 0;
}
