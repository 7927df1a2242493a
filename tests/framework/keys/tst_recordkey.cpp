// The record-key generator: the key format, the pool and its hash, readiness, and a million
// keys. There is no application object in this process: keys must not need one.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include "uRecordKey.h"

namespace tavn {
namespace {

const QString kAlphabet = QString::fromLatin1(kRecordKeyAlphabet);

// A key as a base-36 number, so that a million of them sort quickly.
std::uint64_t keyNumber(const QString& key) {
  std::uint64_t n = 0;
  for (QChar c : key) n = n * 36 + std::uint64_t(kAlphabet.indexOf(c));
  return n;
}

bool inAlphabet(const QString& key) {
  return std::all_of(key.begin(), key.end(), [](QChar c) { return kAlphabet.contains(c); });
}

std::array<std::uint8_t, 32> gostHash(const std::vector<std::uint8_t>& data) {
  std::array<std::uint8_t, 32> h{};
  GostHash(int(data.size()), data.data(), h);
  return h;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string s;
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    s += two;
  }
  return s;
}

// A source that counts: tick n gives the value n * 0x9e3779b9.
struct CountingSource {
  std::shared_ptr<std::uint32_t> ticks = std::make_shared<std::uint32_t>(0);
  void operator()(std::span<std::uint32_t> words) const {
    for (std::uint32_t& w : words) w = ++*ticks * 0x9e3779b9u;
  }
};

TEST(RecordKey, characterOfEachWord) {
  struct Case {
    const char* name;
    std::array<std::uint32_t, 8> words;
    int length;
    std::string key;
  };
  // 0x0023 = 35 ('M'); 0x0a4e = 2638 = 2·36² + 1·36 + 10 ("Q12", least significant first);
  // 0xffff = 65535 = 1·36³ + 14·36² + 20·36 + 15 ("YAT1").
  const Case cases[] = {
      {"zero words", {}, 12, "000000000000"},
      {"low half first", {0x00010023, 0x00000002}, 12, "M12000000000"},
      {"one character per half", {0xffff0023, 0, 0, 0, 0, 0, 0x00230000}, 16, "MY00000000000M00"},
      {"three per half at 48",
       {0x00000a4e, 0, 0, 0, 0, 0, 0, 0xffff0000},
       48,
       "Q12" + std::string(42, '0') + "YAT"},
      {"two per half above 16", {0x0000ffff, 0x00000023}, 20, "YA00M000000000000000"},
      {"cut to 48", {}, 60, "000000000000000000000000000000000000000000000000"},
      {"length 0", {0xffffffff}, 0, ""},
      {"negative length", {}, -3, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordKeyFromWords(c.words, c.length), QString::fromStdString(c.key)) << c.name;
  }
}

TEST(RecordKey, lengths) {
  EXPECT_EQ(GenerateRecordKey(0), QString());
  EXPECT_EQ(GenerateRecordKey().size(), 12);
  EXPECT_EQ(GenerateRecordKey(60).size(), 48);
  QString key = "old";
  GenerateRecordKey(12, key);
  EXPECT_EQ(key.size(), 12);
  EXPECT_TRUE(inAlphabet(key)) << key.toStdString();
}

// The hash of the generator is GOST R 34.11-94 with the test table and H0 = 0 in the usual
// byte order: the published value of "abc".
TEST(RecordKey, poolHash) {
  EXPECT_EQ(hex(gostHash({'a', 'b', 'c'})),
            "f3134348c44fb1b2a277729e2285ebb5cb5e0f29c975bc753b70497c06a4d51d");
}

// A draw hashes the 64 pool words (tick n XORed into word (n - 1) mod 64) and four zero
// bytes; eight words are the hash, fewer fold it.
TEST(RecordKey, drawHashesThePool) {
  CountingSource source;
  TRandom random(source);
  std::array<std::uint32_t, 8> words{};
  random.GetRandom(words.data(), 7);
  EXPECT_EQ(*source.ticks, 65u);

  std::array<std::uint32_t, 64> pool{};
  for (std::uint32_t n = 1; n <= 65; ++n) pool[(n - 1) % 64] ^= n * 0x9e3779b9u;
  std::vector<std::uint8_t> bytes(260, 0);
  std::memcpy(bytes.data(), pool.data(), 256); // little-endian words
  const auto hash = gostHash(bytes);
  std::array<std::uint32_t, 8> hashWords;
  std::memcpy(hashWords.data(), hash.data(), 32);
  EXPECT_EQ(words, hashWords);

  // The next draw adds 65 further ticks to the same pool.
  for (std::uint32_t n = 66; n <= 130; ++n) pool[(n - 1) % 64] ^= n * 0x9e3779b9u;
  std::memcpy(bytes.data(), pool.data(), 256);
  const auto second = gostHash(bytes);
  std::array<std::uint32_t, 2> two{};
  random.GetRandom(two.data(), 1);
  EXPECT_EQ(*source.ticks, 130u);
  std::uint32_t folded[2] = {};
  for (std::size_t k = 0; k < 8; ++k) {
    std::uint32_t w;
    std::memcpy(&w, second.data() + 4 * k, 4);
    folded[k / 4] ^= w;
  }
  EXPECT_EQ(two[0], folded[0]);
  EXPECT_EQ(two[1], folded[1]);
}

TEST(RecordKey, readiness) {
  CountingSource source;
  TRandom random(source);
  for (int i = 0; i < 64; ++i) random.AddEntropy();
  EXPECT_FALSE(random.IsReady());
  random.AddEntropy();
  EXPECT_TRUE(random.IsReady());

  std::uint32_t first = 0, second = 0;
  random.GetRandom(&first, 0);
  EXPECT_EQ(*source.ticks, 65u) << "a ready pool is drawn without new ticks";
  EXPECT_FALSE(random.IsReady());
  random.GetRandom(&second, 0);
  EXPECT_EQ(*source.ticks, 130u) << "the next draw waits for 65 new ticks";
  EXPECT_NE(first, second);
}

// More than eight words are not folded into nothing: they come from further draws.
TEST(RecordKey, moreWordsThanOneHash) {
  CountingSource source;
  TRandom random(source);
  std::array<std::uint32_t, 12> words{};
  random.GetRandom(words.data(), 11);
  EXPECT_EQ(*source.ticks, 130u);
  EXPECT_EQ(std::count(words.begin(), words.end(), 0u), 0);
  EXPECT_EQ(std::set<std::uint32_t>(words.begin(), words.end()).size(), words.size());
  random.GetRandom(nullptr, 3);
  random.GetRandom(words.data(), -1);
  EXPECT_EQ(*source.ticks, 130u);
}

TEST(RecordKey, millionKeysAreWellFormedAndDistinct) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  constexpr std::size_t kCount = 1'000'000;
  std::vector<std::uint64_t> numbers;
  numbers.reserve(kCount);
  QString key;
  for (std::size_t i = 0; i < kCount; ++i) {
    GenerateRecordKey(kRecordKeyLength, key);
    if (key.size() != kRecordKeyLength || !inAlphabet(key)) {
      FAIL() << "bad key " << key.toStdString();
    }
    numbers.push_back(keyNumber(key));
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
  // Every character occurs in every place.
  std::array<std::array<bool, 36>, 12> seen{};
  for (std::size_t i = 0; i < 20000; ++i) {
    std::uint64_t n = numbers[i * 50];
    for (int place = 11; place >= 0; --place, n /= 36) seen[std::size_t(place)][n % 36] = true;
  }
  for (const auto& place : seen) EXPECT_EQ(std::count(place.begin(), place.end(), true), 36);
}

// The one generator may be used from several threads at once.
TEST(RecordKey, keysFromSeveralThreads) {
  constexpr int kThreads = 4, kEach = 20000;
  std::vector<std::vector<QString>> keys(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&keys, t] {
      for (int i = 0; i < kEach; ++i) keys[std::size_t(t)].push_back(GenerateRecordKey());
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<std::uint64_t> all;
  for (const auto& list : keys) {
    for (const QString& k : list) all.push_back(keyNumber(k));
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all.size(), std::size_t(kThreads * kEach));
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

} // namespace
} // namespace tavn
