// Without libFuzzer: writes the seed packages of the fuzzer (--seeds DIR) or runs the fuzz
// target over them and over mutations of them, as a quick check in the test suite.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GrdDSTU.h"
#include "GrdGOST.h"
#include "Guards.h"
#include "PackageTestKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using namespace tavn::crypto;

// Packages made with the key "key": archives of a few sizes, one with a loader header, as
// "CRYPTO " and as "VKT RLM" packages; and the archives themselves, for the archive checks.
std::vector<ByteVector> seeds() {
  if (!TSecurity::IsGeneratorInitialized()) TCryptographerDSTU().InitGenerator();
  std::vector<ByteVector> out;
  const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
      {{"a", "b"}}, {{"pupils.db", std::string(700, 'p')}, {"x", "yz"}}, {}};
  int i = 0;
  for (const auto& entries : archives) {
    test::TempFolder folder;
    const std::string name = folder.file("S.SDPA");
    out.push_back(test::MakeZip(entries));
    test::WriteFile(name, out.back());
    TCryptographerDSTU c;
    c.AddPackExtention("SDPA");
    if (i++ == 1) {
      c.OnHeaderCreated = [](TCryptographer& sender, TCryptHeader& h) {
        LoaderHeader l;
        l.fill(' ');
        sender.SetLoaderHeader(l);
        h.loaderHeaderLink = 1;
        h.loaderHeaderLength = 48;
      };
    }
    c.EncodeFile(name, "key", "DSTU 24");
    out.push_back(ReadWholeFile(name));

    const std::string gostName = folder.file("G.SDPA");
    test::WriteFile(gostName, test::MakeZip(entries));
    TCryptographerGOST gost;
    gost.AddPackExtention("SDPA");
    gost.EncodeFile(gostName, "key", "GOST 15");
    out.push_back(ReadWholeFile(gostName));
  }
  return out;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<ByteVector> packages = seeds();
  if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
    std::filesystem::create_directories(argv[2]);
    for (std::size_t i = 0; i < packages.size(); ++i) {
      test::WriteFile((std::filesystem::path(argv[2]) / ("seed" + std::to_string(i))).string(),
                      packages[i]);
    }
    return 0;
  }
  std::mt19937 rng(2024);
  long runs = 0;
  for (const ByteVector& p : packages) {
    LLVMFuzzerTestOneInput(p.data(), p.size());
    for (int k = 0; k < 300; ++k, ++runs) {
      ByteVector m = p;
      const int edits = 1 + int(rng() % 4);
      for (int e = 0; e < edits && !m.empty(); ++e) {
        switch (rng() % 3) {
          case 0: m[rng() % m.size()] = std::uint8_t(rng()); break;
          case 1: m.resize(rng() % m.size()); break;
          default: m.insert(m.begin() + std::ptrdiff_t(rng() % m.size()), std::uint8_t(rng())); break;
        }
      }
      LLVMFuzzerTestOneInput(m.data(), m.size());
    }
  }
  std::printf("%ld inputs read without a fault\n", runs);
  return 0;
}
