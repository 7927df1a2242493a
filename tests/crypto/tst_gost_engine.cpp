// The GOST primitives against OpenSSL's GOST engine on fresh random inputs.
//
// The engine meshes the key (CryptoPro key meshing) after every 1024 bytes in its gamma,
// feedback and MAC modes, for every table; its CBC mode never does. Our primitives are the plain
// modes of the standard, so they are compared with the engine directly on CBC at any length and
// on the other modes up to 1024 bytes; beyond that, the engine's output is compared with the
// meshing rebuilt on top of our primitives (and checked to differ from the plain stream, so the
// comparison really covers a meshed part).
//
// The engine works in its own byte order; GostTestKit.h converts. Inputs come from a fixed
// seed; TAVN_GOST_SEED chooses another.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "GostEngine.h"
#include "GostTestKit.h"
#include "uGost28147.h"
#include "uGost34311.h"
#include "uGostParams.h"

namespace tavn::crypto::test {
namespace {

using Key = std::array<std::uint8_t, 32>;
using Block = std::array<std::uint8_t, 8>;

constexpr std::size_t kMeshPeriod = 1024;

const char* const kCipherSets[] = {
    "id-Gost28147-89-CryptoPro-A-ParamSet", "id-Gost28147-89-CryptoPro-B-ParamSet",
    "id-Gost28147-89-CryptoPro-C-ParamSet", "id-Gost28147-89-CryptoPro-D-ParamSet",
    "id-Gost28147-89-TestParamSet",         "id-tc26-gost-28147-param-Z"};

// The engine's two counter-mode ciphers and the tables they are fixed to.
const std::pair<const char*, const char*> kCounterCiphers[] = {
    {"gost89-cnt", "id-Gost28147-89-CryptoPro-A-ParamSet"},
    {"gost89-cnt-12", "id-tc26-gost-28147-param-Z"}};

class EngineDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GostEngine::instance().available()) FAIL() << GostEngine::instance().error();
    const char* seed = std::getenv("TAVN_GOST_SEED");
    seed_ = seed != nullptr ? std::strtoull(seed, nullptr, 10) : 28147089;
    rng_.seed(seed_);
    RecordProperty("seed", std::to_string(seed_));
  }

  Bytes randomBytes(std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = std::uint8_t(rng_());
    return b;
  }
  std::size_t randomLength(std::size_t from, std::size_t to, std::size_t multiple = 1) {
    return std::uniform_int_distribution<std::size_t>(from / multiple, to / multiple)(rng_) *
           multiple;
  }

  std::uint64_t seed_ = 0;
  std::mt19937_64 rng_;
};

Key ourKey(const Bytes& engineKey) {
  Key k{};
  const Bytes r = Reversed(engineKey);
  std::memcpy(k.data(), r.data(), k.size());
  return k;
}
Block ourBlock(const Bytes& engineBlock) {
  Block b{};
  const Bytes r = Reversed(engineBlock);
  std::memcpy(b.data(), r.data(), b.size());
  return b;
}
const GostSBoxRows& sboxOf(const char* paramSet) { return *FindGostSBox(paramSet); }

// CryptoPro key meshing on our primitives: the new key is the meshing constant decrypted under
// the old one (four blocks, in the engine's order).
Key meshedKey(const Key& key, const GostSBoxRows& sbox) {
  Bytes c =
      ReversedGroups(FromHex("6900722264c904238d3adb9646e92ac418feac9400ed0712c086dcc2ef4ca92b"));
  for (std::size_t i = 0; i < c.size(); i += 8) {
    GostDecryptBlock(std::span<std::uint8_t, 8>(c.data() + i, 8), key, sbox);
  }
  return ourKey(ReversedGroups(c));
}

// Our gamma over the data (our order); with meshing, the key changes every 1024 bytes and the
// counter is encrypted once under the new key, as the engine does.
Bytes ourCounter(Bytes data, Key key, const Block& synchro, const GostSBoxRows& sbox,
                 bool meshing) {
  Block counter = synchro, buffer{};
  GostEncryptBlock(counter, key, sbox);
  int remaining = 0;
  for (std::size_t at = 0; at < data.size(); at += kMeshPeriod) {
    if (at > 0 && meshing) {
      key = meshedKey(key, sbox);
      GostEncryptBlock(counter, key, sbox);
    }
    const std::size_t n = std::min(kMeshPeriod, data.size() - at);
    GostGammaCrypt(data.data() + at, n, key, remaining, buffer, counter, sbox);
  }
  return data;
}

// Our feedback decryption; with meshing, the feedback block is encrypted once under the new key.
Bytes ourFeedbackDecrypt(Bytes data, Key key, const Block& synchro, const GostSBoxRows& sbox,
                         bool meshing) {
  Block feedback = synchro;
  int position = 0;
  for (std::size_t at = 0; at < data.size(); at += kMeshPeriod) {
    if (at > 0 && meshing) {
      key = meshedKey(key, sbox);
      GostEncryptBlock(feedback, key, sbox);
    }
    const std::size_t n = std::min(kMeshPeriod, data.size() - at);
    GostCfbDecrypt(data.data() + at, n, feedback, position, sbox, key);
  }
  return data;
}

// Our imitation insert over whole blocks; with meshing only the key changes (the engine keeps
// the MAC state as it is).
Block ourMac(const Bytes& data, Key key, const GostSBoxRows& sbox, bool meshing) {
  Block state{};
  if (!meshing) {
    EXPECT_EQ(GostMac(data.data(), data.size(), key, state, sbox), 0);
    return state;
  }
  for (std::size_t at = 0; at < data.size(); at += 8) {
    if (at > 0 && at % kMeshPeriod == 0) key = meshedKey(key, sbox);
    for (std::size_t j = 0; j < 8; ++j) state[j] ^= data[at + j];
    GostMacRounds(state, key, sbox);
  }
  return state;
}

TEST_F(EngineDifferential, blockCipherChainedAsCbc) {
  for (const char* set : kCipherSets) {
    for (int i = 0; i < 8; ++i) {
      const Bytes key = randomBytes(32), iv = randomBytes(8);
      const Bytes plain = randomBytes(randomLength(8, 4096, 8));
      SCOPED_TRACE(std::string(set) + " length " + std::to_string(plain.size()));
      const Bytes engine = EngineCipher("gost89-cbc", set, true, key, iv).update(plain);

      const Key k = ourKey(key);
      Bytes ours = ReversedGroups(plain);
      Block previous = ourBlock(iv);
      for (std::size_t at = 0; at < ours.size(); at += 8) {
        const std::span<std::uint8_t, 8> block(ours.data() + at, 8);
        for (std::size_t j = 0; j < 8; ++j) block[j] ^= previous[j];
        GostEncryptBlock(block, k, sboxOf(set));
        std::memcpy(previous.data(), block.data(), 8);
      }
      ASSERT_EQ(ToHex(ReversedGroups(ours)), ToHex(engine));

      Bytes back = ReversedGroups(engine);
      for (std::size_t at = back.size(); at >= 8; at -= 8) {
        const std::span<std::uint8_t, 8> block(back.data() + at - 8, 8);
        GostDecryptBlock(block, k, sboxOf(set));
        const Block chain = at > 8 ? ourBlock(Bytes(engine.begin() + std::ptrdiff_t(at - 16),
                                                    engine.begin() + std::ptrdiff_t(at - 8)))
                                   : ourBlock(iv);
        for (std::size_t j = 0; j < 8; ++j) block[j] ^= chain[j];
      }
      EXPECT_EQ(ToHex(ReversedGroups(back)), ToHex(plain));
    }
  }
}

TEST_F(EngineDifferential, counterModeUpToTheMeshingPoint) {
  for (const auto& [cipher, set] : kCounterCiphers) {
    for (int i = 0; i < 25; ++i) {
      const Bytes key = randomBytes(32), iv = randomBytes(8);
      const Bytes plain = randomBytes(randomLength(1, kMeshPeriod));
      SCOPED_TRACE(std::string(cipher) + " length " + std::to_string(plain.size()));
      const Bytes engine = EngineCipher(cipher, "", true, key, iv).update(plain);
      const Bytes ours =
          ourCounter(ReversedGroups(plain), ourKey(key), ourBlock(iv), sboxOf(set), false);
      ASSERT_EQ(ToHex(FullGroups(ReversedGroups(ours))), ToHex(FullGroups(engine)));
    }
  }
}

TEST_F(EngineDifferential, counterModeBeyondTheMeshingPoint) {
  for (const auto& [cipher, set] : kCounterCiphers) {
    for (int i = 0; i < 6; ++i) {
      const Bytes key = randomBytes(32), iv = randomBytes(8);
      const Bytes plain = randomBytes(randomLength(kMeshPeriod + 8, 5000));
      SCOPED_TRACE(std::string(cipher) + " length " + std::to_string(plain.size()));
      const Bytes engine = FullGroups(EngineCipher(cipher, "", true, key, iv).update(plain));
      const Bytes meshed = FullGroups(ReversedGroups(
          ourCounter(ReversedGroups(plain), ourKey(key), ourBlock(iv), sboxOf(set), true)));
      const Bytes plainStream = FullGroups(ReversedGroups(
          ourCounter(ReversedGroups(plain), ourKey(key), ourBlock(iv), sboxOf(set), false)));
      ASSERT_EQ(ToHex(meshed), ToHex(engine));
      EXPECT_EQ(ToHex(std::span(plainStream).first(kMeshPeriod)),
                ToHex(std::span(engine).first(kMeshPeriod)));
      EXPECT_NE(ToHex(std::span(plainStream).subspan(kMeshPeriod, 8)),
                ToHex(std::span(engine).subspan(kMeshPeriod, 8)));
    }
  }
}

TEST_F(EngineDifferential, feedbackDecryption) {
  for (const char* set : kCipherSets) {
    for (int i = 0; i < 10; ++i) {
      const bool beyond = i >= 7;
      const Bytes key = randomBytes(32), iv = randomBytes(8);
      const Bytes cipher =
          randomBytes(beyond ? randomLength(kMeshPeriod + 8, 5000) : randomLength(1, kMeshPeriod));
      SCOPED_TRACE(std::string(set) + " length " + std::to_string(cipher.size()));
      const Bytes engine = EngineCipher("gost89", set, false, key, iv).update(cipher);
      const Bytes ours = ourFeedbackDecrypt(ReversedGroups(cipher), ourKey(key), ourBlock(iv),
                                            sboxOf(set), beyond);
      ASSERT_EQ(ToHex(FullGroups(ReversedGroups(ours))), ToHex(FullGroups(engine)));
      if (beyond) {
        const Bytes plainStream = ourFeedbackDecrypt(ReversedGroups(cipher), ourKey(key),
                                                     ourBlock(iv), sboxOf(set), false);
        EXPECT_NE(ToHex(std::span(plainStream).subspan(kMeshPeriod, 8)),
                  ToHex(ReversedGroups(std::span(engine).subspan(kMeshPeriod, 8))));
      }
    }
  }
}

// Whole blocks only: the two byte orders pad a short last block at different ends.
TEST_F(EngineDifferential, imitationInsert) {
  for (const char* set : kCipherSets) {
    for (int i = 0; i < 10; ++i) {
      const bool beyond = i >= 7;
      const Bytes key = randomBytes(32);
      const Bytes data = randomBytes(beyond ? randomLength(kMeshPeriod + 8, 5000, 8)
                                            : randomLength(16, kMeshPeriod, 8));
      SCOPED_TRACE(std::string(set) + " length " + std::to_string(data.size()));
      const Bytes engine = EngineMac(set, key).compute(data);
      const Block ours = ourMac(ReversedGroups(data), ourKey(key), sboxOf(set), beyond);
      ASSERT_EQ(ToHex(Reversed(ours)), ToHex(engine));
      if (beyond) {
        EXPECT_NE(ToHex(ourMac(ReversedGroups(data), ourKey(key), sboxOf(set), false)),
                  ToHex(ours));
      }
    }
  }
}

// The hash has no meshing; the engine's digest uses the CryptoPro table and H0 = 0.
TEST_F(EngineDifferential, hashWithTheCryptoProTable) {
  const GostHashParams params =
      MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411CryptoProSBox);
  EngineDigest digest;
  for (int i = 0; i < 60; ++i) {
    const Bytes message = randomBytes(i < 40 ? randomLength(0, 200) : randomLength(0, 20000));
    SCOPED_TRACE("length " + std::to_string(message.size()));
    const Bytes engine = digest.compute(message);
    GostHashValue le{}, be{};
    Gost34311HashLE(message.data(), message.size(), le, params);
    ASSERT_EQ(ToHex(le), ToHex(engine));
    const Bytes reversed = Reversed(message);
    ASSERT_EQ(Gost34311Hash(reversed.data(), reversed.size(), 0, be, params), 0);
    ASSERT_EQ(ToHex(be), ToHex(Reversed(engine)));
  }
}

// The engine's digest has no way to choose the test table; its companion tool gostsum does.
TEST_F(EngineDifferential, hashWithTheTestTable) {
  const std::filesystem::path tool = "/usr/bin/gostsum";
  if (!std::filesystem::exists(tool)) FAIL() << "gostsum (Debian package gostsum) is missing";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavn-gostsum-" + std::to_string(seed_));
  std::filesystem::create_directories(folder);
  std::map<std::string, Bytes> messages;
  std::string command = tool.string() + " -t";
  for (int i = 0; i < 40; ++i) {
    const std::string name = (folder / ("m" + std::to_string(i))).string();
    const Bytes m = randomBytes(randomLength(0, 3000));
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(m.data()), std::streamsize(m.size()));
    messages[name] = m;
    command += " " + name;
  }
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[512];
  std::size_t checked = 0;
  while (std::fgets(line, sizeof line, out) != nullptr) {
    char hex[65] = {}, name[400] = {};
    if (std::sscanf(line, "%64s %399s", hex, name) != 2) continue;
    const Bytes& m = messages.at(name);
    const Bytes reversed = Reversed(m);
    GostHashValue be{};
    ASSERT_EQ(Gost34311Hash(reversed.data(), reversed.size(), 0, be, kGost34311DefaultParams), 0);
    EXPECT_EQ(ToHex(be), hex) << "length " << m.size();
    ++checked;
  }
  EXPECT_EQ(pclose(out), 0);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(checked, messages.size());
}

} // namespace
} // namespace tavn::crypto::test
