// Backup and restore of the local database server against tar + gzip of the same folder.
//  - BM_Backup: TDbBackup's whole backup: the server stopped, the folder zipped, the archive
//    read back and checked, the server started again.
//  - BM_TarGzip: "tar -czf" of the same (stopped) folder.
//  - BM_Restore: TDbBackup's whole restore: the archive checked and unpacked beside the
//    cluster, the server stopped, the folders swapped, the server started and answering, the
//    old folder removed.
//  - BM_TarGunzip: "tar -xzf" of the tar archive into an empty folder.
//  - BM_RestoreBesideTar: the two in turn, a restore then "tar -xzf", pair by pair, so that a
//    change in a shared machine's load falls on both alike; its counters are the medians of
//    each, the least, median and greatest ratio of the pairs, and the median milliseconds of
//    each step of the restore as BM_Restore's counters (the archives are made first when the
//    backup's benchmarks have not run, for every restore benchmark).
// The cluster (about a million rows of pupils' marks) is made in a temporary folder at start
// with the PostgreSQL 15 programs; as root it runs as the postgres user.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "cBackUpRestore.h"
#include "uFileUtils.h"
#include "uInterfaceShared.h"
#include "uRegistry.h"

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

struct NoConnection : forms::IManageBaseConnect {
  bool IsConnected() override { return false; }
  void Disconnect() override {}
  void Connect() override {}
};

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  if (::geteuid() == 0 && program.startsWith(kBin))
    process.start(QStringLiteral("runuser"),
                  QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                              program} + arguments);
  else
    process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitCode() != 0)
    return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError());
  return {};
}

struct Cluster {
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/tavn-bench-XXXXXX")};
  QString data() const { return dir.path() + QStringLiteral("/data"); }
  QString error;
  Cluster() {
    if (::geteuid() == 0) QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), dir.path()});
    error = run(kBin + QStringLiteral("initdb"),
                {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-N")});
    if (!error.isEmpty()) return;
    QFile conf(data() + QStringLiteral("/postgresql.conf"));
    conf.open(QIODevice::Append);
    conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\n"
                              "fsync = off\n").arg(data()).toUtf8());
    conf.close();
    util::RegWriteString(util::HKEY_LOCAL_MACHINE,
                         QStringLiteral("SOFTWARE\\Kovrel\\InstalledComponents\\SERVER"),
                         QStringLiteral("PATH"), data(), true);
    if (!util::StartServiceByName(data())) {
      error = QStringLiteral("the cluster does not start");
      return;
    }
    error = run(kBin + QStringLiteral("psql"),
                {QStringLiteral("-h"), data(), QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("-qc"),
                 QStringLiteral("create table marks(id bigint primary key, pupil_id varchar(12), "
                                "discipline_id int, mark_date date, mark int, note text); "
                                "insert into marks select g, 'P' || lpad((g % 30000)::text, 11, "
                                "'0'), g % 40, date '2025-09-01' + (g % 270), 1 + g % 12, "
                                "case when g % 7 = 0 then 'відповідь біля дошки' end "
                                "from generate_series(1, 1000000) g; checkpoint")});
    util::StopServiceByName(data());
  }
  ~Cluster() { util::StopServiceByName(data()); }
};

Cluster& cluster() {
  static Cluster instance;
  return instance;
}

QString work(const QString& name) {
  static QTemporaryDir dir;
  return dir.filePath(name);
}

void BM_Backup(benchmark::State& state) {
  if (!cluster().error.isEmpty()) return state.SkipWithError(qPrintable(cluster().error));
  for (auto _ : state) {
    QStringList messages;
    NoConnection connection;
    shell::TDbBackup backup(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    backup.ArchiveFileName = work(QStringLiteral("marks.bkp"));
    if (!backup.PrepareBackUpDatabase(QString()) || !backup.BackUpDatabase())
      return state.SkipWithError(qPrintable(messages.join('\n')));
  }
  state.counters["archive_MB"] = double(QFileInfo(work(QStringLiteral("marks.bkp"))).size()) / 1e6;
  state.counters["cluster_MB"] = double(util::GetDirectorySize(cluster().data())) / 1e6;
}

void BM_TarGzip(benchmark::State& state) {
  if (!cluster().error.isEmpty()) return state.SkipWithError(qPrintable(cluster().error));
  util::StopServiceByName(cluster().data());
  for (auto _ : state) {
    const QString error = run(QStringLiteral("tar"), {QStringLiteral("-czf"),
                                                      work(QStringLiteral("marks.tar.gz")),
                                                      QStringLiteral("-C"), cluster().data(),
                                                      QStringLiteral(".")});
    if (!error.isEmpty()) return state.SkipWithError(qPrintable(error));
  }
  state.counters["archive_MB"] = double(QFileInfo(work(QStringLiteral("marks.tar.gz"))).size()) / 1e6;
}

// The two archives of the cluster, made when the backup's benchmarks have not made them.
QString makeArchives() {
  if (!QFileInfo::exists(work(QStringLiteral("marks.bkp")))) {
    QStringList messages;
    NoConnection connection;
    shell::TDbBackup backup(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    backup.ArchiveFileName = work(QStringLiteral("marks.bkp"));
    if (!backup.PrepareBackUpDatabase(QString()) || !backup.BackUpDatabase())
      return messages.join('\n');
  }
  if (!QFileInfo::exists(work(QStringLiteral("marks.tar.gz")))) {
    util::StopServiceByName(cluster().data());
    return run(QStringLiteral("tar"), {QStringLiteral("-czf"), work(QStringLiteral("marks.tar.gz")),
                                       QStringLiteral("-C"), cluster().data(),
                                       QStringLiteral(".")});
  }
  return {};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Where a restore's time goes: the milliseconds up to each step the journal announces (the
// counters "unpacked", "stopped", ... of the output, averages over the iterations) and from the
// last one to the end ("done").
void BM_Restore(benchmark::State& state) {
  if (!cluster().error.isEmpty()) return state.SkipWithError(qPrintable(cluster().error));
  if (const QString error = makeArchives(); !error.isEmpty())
    return state.SkipWithError(qPrintable(error));
  std::map<std::string, double> stepMs;
  for (auto _ : state) {
    QStringList messages;
    NoConnection connection;
    shell::TDbBackup restore(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    restore.ArchiveFileName = work(QStringLiteral("marks.bkp"));
    QElapsedTimer timer;
    timer.start();
    restore.OnStep = [&](const char* step) {
      std::string name = step;
      if (name.rfind("restore-", 0) == 0) name = name.substr(8);
      stepMs[name] += timer.nsecsElapsed() / 1e6;
      timer.restart();
    };
    if (!restore.PrepareRestore() || !restore.RestoreDatabase())
      return state.SkipWithError(qPrintable(messages.join('\n')));
    stepMs["done"] += timer.nsecsElapsed() / 1e6;
  }
  for (const auto& [name, total] : stepMs)
    state.counters[name] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}

void BM_TarGunzip(benchmark::State& state) {
  if (!cluster().error.isEmpty()) return state.SkipWithError(qPrintable(cluster().error));
  if (const QString error = makeArchives(); !error.isEmpty())
    return state.SkipWithError(qPrintable(error));
  for (auto _ : state) {
    state.PauseTiming();
    QDir(work(QStringLiteral("untar"))).removeRecursively();
    QDir().mkpath(work(QStringLiteral("untar")));
    state.ResumeTiming();
    const QString error = run(QStringLiteral("tar"), {QStringLiteral("-xzf"),
                                                      work(QStringLiteral("marks.tar.gz")),
                                                      QStringLiteral("-C"),
                                                      work(QStringLiteral("untar"))});
    if (!error.isEmpty()) return state.SkipWithError(qPrintable(error));
  }
}

void BM_RestoreBesideTar(benchmark::State& state) {
  if (!cluster().error.isEmpty()) return state.SkipWithError(qPrintable(cluster().error));
  if (const QString error = makeArchives(); !error.isEmpty())
    return state.SkipWithError(qPrintable(error));
  std::vector<double> restores, tars, ratios;
  std::map<std::string, std::vector<double>> stepMs;
  for (auto _ : state) {
    QStringList messages;
    NoConnection connection;
    shell::TDbBackup restore(nullptr, nullptr, nullptr, nullptr, nullptr, &messages, &connection);
    restore.ArchiveFileName = work(QStringLiteral("marks.bkp"));
    QElapsedTimer timer, lap;
    timer.start();
    lap.start();
    // The milliseconds of the steps the journal announces, as BM_Restore's counters.
    std::map<std::string, double> steps;
    restore.OnStep = [&](const char* step) {
      std::string name = step;
      if (name.rfind("restore-", 0) == 0) name = name.substr(8);
      steps[name] += lap.nsecsElapsed() / 1e6;
      lap.restart();
    };
    if (!restore.PrepareRestore() || !restore.RestoreDatabase())
      return state.SkipWithError(qPrintable(messages.join('\n')));
    const double restoreMs = timer.nsecsElapsed() / 1e6;
    steps["done"] += lap.nsecsElapsed() / 1e6;
    for (const auto& [name, ms] : steps) stepMs[name].push_back(ms);
    QDir(work(QStringLiteral("untar"))).removeRecursively();
    QDir().mkpath(work(QStringLiteral("untar")));
    timer.restart();
    const QString error = run(QStringLiteral("tar"), {QStringLiteral("-xzf"),
                                                      work(QStringLiteral("marks.tar.gz")),
                                                      QStringLiteral("-C"),
                                                      work(QStringLiteral("untar"))});
    if (!error.isEmpty()) return state.SkipWithError(qPrintable(error));
    const double tarMs = timer.nsecsElapsed() / 1e6;
    restores.push_back(restoreMs);
    tars.push_back(tarMs);
    ratios.push_back(restoreMs / tarMs);
  }
  state.counters["restore_ms"] = median(restores);
  state.counters["tar_ms"] = median(tars);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_median"] = median(ratios);
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  for (const auto& [name, ms] : stepMs) state.counters[name] = median(ms);
}

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarGzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarGunzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreBesideTar)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace

int main(int argc, char** argv) {
  // Settings of the benchmark's own, never the user's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_DIRS", config.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
