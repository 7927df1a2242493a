// Without libFuzzer: writes the seeds of the targets (--seeds DIR, one folder per target)
// or runs every target over its seeds and over mutations of them, as a quick check in the
// test suite.
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "FuzzTargets.h"

using namespace tavn::exchange::fuzz;

namespace {

QByteArray mutate(QByteArray input, std::mt19937& random) {
  const int edits = 1 + int(random() % 8);
  for (int i = 0; i < edits; ++i) {
    const int at = input.isEmpty() ? 0 : int(random() % quint32(input.size()));
    switch (random() % 5) {
      case 0:
        if (!input.isEmpty()) input[at] = char(random());
        break;
      case 1: input.insert(at, char(random())); break;
      case 2: input.remove(at, 1 + int(random() % 16)); break;
      case 3: input.truncate(at); break;
      default:
        if (!input.isEmpty()) input[at] = char(input[at] ^ (1 << (random() % 8)));
        break;
    }
  }
  return input;
}

struct Target {
  const char* name;
  std::function<int(const std::uint8_t*, std::size_t)> run;
  std::function<std::vector<QByteArray>()> seeds;
};

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<Target> targets = {{"structuredoc", FuzzStructureDoc, StructureSeeds},
                                       {"packzip", FuzzPackZip, PackZipSeeds},
                                       {"tmptable", FuzzTmpTable, TmpTableSeeds},
                                       {"packheader", FuzzPackHeader, PackHeaderSeeds},
                                       {"receive", FuzzReceive, ReceiveSeeds}};
  if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
    for (const Target& t : targets) {
      const QString folder = QString::fromLocal8Bit(argv[2]) + '/' + t.name;
      QDir().mkpath(folder);
      int n = 0;
      for (const QByteArray& seed : t.seeds()) {
        QFile f(folder + QStringLiteral("/seed%1").arg(++n));
        f.open(QIODevice::WriteOnly);
        f.write(seed);
      }
    }
    return 0;
  }
  std::mt19937 random(20261214);
  for (const Target& t : targets) {
    int runs = 0;
    for (const QByteArray& seed : t.seeds()) {
      t.run(reinterpret_cast<const std::uint8_t*>(seed.constData()), std::size_t(seed.size()));
      for (int i = 0; i < 300; ++i, ++runs) {
        const QByteArray input = mutate(seed, random);
        t.run(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
      }
    }
    std::printf("%s: %d mutations\n", t.name, runs);
  }
  return 0;
}
