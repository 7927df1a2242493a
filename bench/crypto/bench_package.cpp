// Encrypting and decrypting a 50 MB package file beside the raw gamma of the cipher over the
// same number of bytes in memory, with the ratio package / raw gamma (the goal is 0.8 or more).
//
//   build/bin/bench_package [Google Benchmark options]
//
// The package is a zip archive of one stored entry, as large as the package; its files live in
// the system's temporary folder. Encoding reads the file, encrypts and writes it through a
// flushed temporary file; decoding reads, decrypts, checks the archive (every entry's checksum)
// as it decrypts and writes the plaintext the same way. Each figure is the median of five
// repetitions.
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "GrdDSTU.h"
#include "Guards.h"
#include "uGost28147.h"

namespace {

using namespace tavn::crypto;
namespace fs = std::filesystem;

constexpr std::size_t kSize = 50u << 20;
constexpr const char* kKey = "bench key";

ByteVector storedZip(std::size_t size, const fs::path& folder) {
  std::string content(size, '\0');
  std::mt19937_64 rng(50);
  for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
    const std::uint64_t v = rng();
    std::memcpy(content.data() + i, &v, 8);
  }
  const std::string name = (folder / "plain.zip").string();
  int error = 0;
  zip_t* archive = zip_open(name.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
  const zip_int64_t index = zip_file_add(archive, "data.db", source, 0);
  zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
  zip_close(archive);
  ByteVector bytes = ReadWholeFile(name);
  fs::remove(name);
  return bytes;
}

struct Fixture {
  fs::path folder;
  ByteVector plain;
  ByteVector encoded;
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "tavn-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    if (!TSecurity::IsGeneratorInitialized()) TCryptographerDSTU().InitGenerator();
    plain = storedZip(kSize - 200, folder);
    const std::string name = package();
    writeFile(name, plain);
    TCryptographerDSTU c;
    c.AddPackExtention("SDPA");
    c.EncodeFile(name, kKey, "DSTU 24");
    encoded = ReadWholeFile(name);
  }
  ~Fixture() { fs::remove_all(folder); }
  std::string package() const { return (folder / "P.SDPA").string(); }
  // The file is on the disk before the timing starts, so that its writing is not counted.
  static void writeFile(const std::string& name, const ByteVector& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void rawGamma(benchmark::State& state) {
  ByteVector data = fixture().plain;
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 8> counter{1, 2, 3, 4, 5, 6, 7, 8}, gamma{};
  int remaining = 0;
  GostEncryptBlock(counter, key, kPackageCipherSBox);
  for (auto _ : state) {
    GostGammaCrypt(data.data(), data.size(), key, remaining, gamma, counter, kPackageCipherSBox);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}

void encode(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    Fixture::writeFile(f.package(), f.plain);
    TCryptographerDSTU c;
    c.AddPackExtention("SDPA");
    state.ResumeTiming();
    c.EncodeFile(f.package(), kKey, "DSTU 24");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.plain.size()));
}

void decode(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    state.PauseTiming();
    Fixture::writeFile(f.package(), f.encoded);
    TCryptographerDSTU c;
    c.AddPackExtention("SDPA");
    c.DecodePath = f.folder.string();
    state.ResumeTiming();
    c.DecodeFile(f.package(), kKey);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.plain.size()));
}

// Keeps the median of the repetitions (the machine may be shared): the elapsed time, which
// counts the waits for the disk, and the processor time.
class SpeedReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real = 0, cpu = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
  }
  std::map<std::string, Times> times;
};

} // namespace

int main(int argc, char** argv) {
  // The repetitions of the three operations are interleaved, so a change in the machine's load
  // falls on all of them alike; a flag given on the command line comes later and wins.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  fixture();
  using Function = void (*)(benchmark::State&);
  for (const auto& [name, function] : {std::pair<const char*, Function>{"raw gamma 50 MB", rawGamma},
                                       std::pair<const char*, Function>{"package encode 50 MB", encode},
                                       std::pair<const char*, Function>{"package decode 50 MB", decode}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  SpeedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const SpeedReporter::Times raw = reporter.times["raw gamma 50 MB"];
  if (raw.real > 0 && raw.cpu > 0) {
    // Every operation handles the same number of bytes, so speeds compare as inverse times.
    const double megabytes = double(fixture().plain.size()) / 1e6;
    std::printf("\n%-24s %10s %8s %14s %10s\n", "operation", "MB/s", "ratio", "MB/s of CPU",
                "ratio");
    for (const char* name : {"raw gamma 50 MB", "package encode 50 MB", "package decode 50 MB"}) {
      const SpeedReporter::Times t = reporter.times[name];
      std::printf("%-24s %10.1f %8.2f %14.1f %10.2f\n", name, megabytes / (t.real / 1e3),
                  raw.real / t.real, megabytes / (t.cpu / 1e3), raw.cpu / t.cpu);
    }
  }
  benchmark::Shutdown();
  return 0;
}
