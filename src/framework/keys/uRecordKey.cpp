#include "uRecordKey.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include <sys/random.h>

#include "uGost34311.h"
#include "uGostParams.h"

namespace tavn {

namespace {

bool readSystemRandom(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    const ssize_t got = getrandom(out, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    n -= std::size_t(got);
  }
  return true;
}

bool readUrandom(std::uint8_t* out, std::size_t n) {
  std::ifstream in("/dev/urandom", std::ios::binary);
  return in.read(reinterpret_cast<char*>(out), std::streamsize(n)).good();
}

} // namespace

TRandom::TRandom(EntropySource source) : source_(std::move(source)) {}

void TRandom::OsEntropy(std::span<std::uint32_t> words) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(words.data());
  if (readSystemRandom(bytes, words.size_bytes()) || readUrandom(bytes, words.size_bytes())) {
    return;
  }
  for (std::uint32_t& w : words) {
    const auto ticks =
        std::uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    w = std::uint32_t(ticks) ^ std::uint32_t(ticks >> 32);
  }
}

void TRandom::addTicks(std::span<const std::uint32_t> values) {
  for (std::uint32_t v : values) {
    ++poolIndex_;
    if (readyCount_ < kReadyTicks) ++readyCount_;
    pool_[poolIndex_ % pool_.size()] ^= v;
  }
}

void TRandom::AddEntropy() {
  std::uint32_t value = 0;
  source_(std::span(&value, 1));
  const std::lock_guard lock(mutex_);
  addTicks(std::span(&value, 1));
}

bool TRandom::IsReady() const {
  const std::lock_guard lock(mutex_);
  return readyCount_ >= kReadyTicks;
}

void TRandom::draw(std::uint32_t* words, std::size_t count) {
  if (readyCount_ < kReadyTicks) {
    std::array<std::uint32_t, kReadyTicks> ticks;
    const std::span<std::uint32_t> missing(ticks.data(), kReadyTicks - readyCount_);
    source_(missing);
    addTicks(missing);
  }
  // The pool's words in little-endian bytes, then four zero bytes.
  std::array<std::uint8_t, 4 * 64 + 4> bytes{};
  for (std::size_t i = 0; i < pool_.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j) bytes[4 * i + j] = std::uint8_t(pool_[i] >> (8 * j));
  }
  std::array<std::uint8_t, 32> hash;
  GostHash(int(bytes.size()), bytes.data(), hash);
  readyCount_ = 0;

  const std::size_t fold = 8 / count;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t w = 0;
    for (std::size_t k = fold * i; k < fold * (i + 1); ++k) {
      w ^= std::uint32_t(hash[4 * k]) | std::uint32_t(hash[4 * k + 1]) << 8 |
           std::uint32_t(hash[4 * k + 2]) << 16 | std::uint32_t(hash[4 * k + 3]) << 24;
    }
    words[i] = w;
  }
}

void TRandom::GetRandom(std::uint32_t* words, int high) {
  if (words == nullptr || high < 0) return;
  const std::lock_guard lock(mutex_);
  // One hash gives 256 bits; a longer request takes as many draws as it needs instead of
  // folding the hash into fewer than one word per output word.
  for (std::size_t left = std::size_t(high) + 1; left > 0;) {
    const std::size_t count = std::min<std::size_t>(left, 8);
    draw(words, count);
    words += count;
    left -= count;
  }
}

TRandom& GetRandomGenerator() {
  static TRandom generator;
  return generator;
}

void GostHash(int byteCount, const void* data, std::span<std::uint8_t, 32> hash) {
  crypto::Gost34311HashLE(static_cast<const std::uint8_t*>(data),
                          std::size_t(std::max(byteCount, 0)), hash,
                          crypto::kGost34311DefaultParams);
}

QString RecordKeyFromWords(std::span<const std::uint32_t, 8> words, int length) {
  length = std::clamp(length, 0, kMaxRecordKeyLength);
  const int perWord = (length + 15) / 16;
  QString key(length, QChar(' '));
  for (int w = 0; w < 16; ++w) {
    std::uint32_t value = words[std::size_t(w / 2)] >> (16 * (w % 2)) & 0xffff;
    for (int j = 0; j < perWord; ++j) {
      const int position = w * perWord + j;
      if (position < length) key[position] = QChar(kRecordKeyAlphabet[value % 36]);
      value /= 36;
    }
  }
  return key;
}

void GenerateRecordKey(int length, QString& key) {
  if (length <= 0) {
    key.clear();
    return;
  }
  std::array<std::uint32_t, 8> words;
  GetRandomGenerator().GetRandom(words.data(), int(words.size()) - 1);
  key = RecordKeyFromWords(words, length);
}

QString GenerateRecordKey(int length) {
  QString key;
  GenerateRecordKey(length, key);
  return key;
}

} // namespace tavn
