// Reading every value of a long ini section one by one, as the connection dialog lists its
// services: the names of the section, then each value by its name. The goal is 10 000 entries
// in well under 50 ms (it used to take seconds for 2 000). Each round sees the file anew, as
// the first opening of the dialog does; the file was written a while before it is read, as an
// ini file on a school's computer is.
//   bench_inifile [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "uIniFile.h"

namespace {

QString makeIni(const QTemporaryDir& dir, int entries) {
  const QString fileName = dir.filePath(QStringLiteral("TAVN.ini"));
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return {};
  QByteArray text = "[PREFERENCE]\nICON_SIZE=16\n\n[TNSNAMES]\n";
  for (int i = 1; i <= entries; ++i)
    text += "SCHEMA" + QByteArray::number(i) + "=school_" + QByteArray::number(i) + "\n";
  text += "\n[OTHER]\nA=1\n";
  file.write(text);
  file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
  return fileName;
}

void BM_ReadSectionValueByValue(benchmark::State& state) {
  const int entries = int(state.range(0));
  QTemporaryDir dir;
  const QString fileName = makeIni(dir, entries);
  qint64 age = 60;
  for (auto _ : state) {
    // Another state of the file each time, so each round reads and parses it as the first
    // opening of the dialog does.
    state.PauseTiming();
    QFile touched(fileName);
    touched.open(QIODevice::ReadWrite);
    touched.setFileTime(QDateTime::currentDateTime().addSecs(-(++age)),
                        QFileDevice::FileModificationTime);
    touched.close();
    QThread::msleep(25); // past the moment in which a file just looked at is taken as it was
    state.ResumeTiming();
    const util::TIniFile ini(fileName);
    QStringList services;
    for (const QString& name : ini.ReadSection(QStringLiteral("TNSNAMES")))
      services << ini.ReadString(QStringLiteral("TNSNAMES"), name);
    if (services.size() != entries) state.SkipWithError("a value went missing");
    benchmark::DoNotOptimize(services);
  }
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_ReadSectionValueByValue)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
