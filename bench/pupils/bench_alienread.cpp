// Reading the children's import file as the wizard does before it sends anything: the file
// read and decoded (ReadAlienImportText), then every record split into its fields one after
// another (TAlienImportLines). The goal is time linear in the file's size, so that a file of
// the size limit with ten million short lines is read in seconds, not minutes: the complexity
// the tool reports should be O(N), the time per line the same at every size.
//   bench_alienread [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "uAlienImport.h"

namespace {

// lines records, short ones as the worst case: the most lines a file of the limit can hold.
QString makeFile(const QTemporaryDir& dir, qint64 lines, bool shortLines) {
  const QString path = dir.filePath(QStringLiteral("children.txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const QByteArray line =
      shortLines ? QByteArray("x\n")
                 : QString("вул. Шкільна\t5\tБойко\tПетро\tІванович\tч\t1.9.2015\t\tБойко\t"
                           "Іван\tПетрович\t\t\t\r\n")
                       .toUtf8();
  const QByteArray block = line.repeated(10000);
  for (qint64 written = 0; written < lines; written += 10000) file.write(block);
  return path;
}

void readAndSplit(benchmark::State& state, bool shortLines) {
  QTemporaryDir dir;
  const QString path = makeFile(dir, state.range(0), shortLines);
  qint64 records = 0;
  for (auto _ : state) {
    pupils::TAlienImportText text;
    QString error;
    if (!pupils::ReadAlienImportText(path, text, error)) {
      state.SkipWithError(error.toUtf8().constData());
      return;
    }
    pupils::TAlienImportLines lines(text.text);
    records = 0;
    for (pupils::TAlienImportLine line; lines.Next(line);) ++records;
    benchmark::DoNotOptimize(records);
  }
  state.SetComplexityN(state.range(0));
  state.counters["records"] = double(records);
}

void BM_ShortLines(benchmark::State& state) { readAndSplit(state, true); }
void BM_ChildLines(benchmark::State& state) { readAndSplit(state, false); }

} // namespace

// Ten million short lines are the 20 MB of the size limit.
BENCHMARK(BM_ShortLines)
    ->RangeMultiplier(10)
    ->Range(100000, 10000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ChildLines)
    ->RangeMultiplier(10)
    ->Range(10000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
