#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include <QString>

namespace tavn {

// Record keys: the digits, then the Latin letters in the order of the keyboard rows.
inline constexpr char kRecordKeyAlphabet[] = "0123456789QWERTYUIOPASDFGHJKLZXCVBNM";
inline constexpr int kRecordKeyLength = 12;
inline constexpr int kMaxRecordKeyLength = 48;

// The random source of record keys: a pool of 64 words that entropy ticks are XORed into,
// condensed by the GOST R 34.11-94 hash when words are drawn. A draw waits for 65 fresh ticks.
// The ticks come from the operating system's random generator, which never blocks once the
// system is up, so a draw neither waits for idle time nor pumps window messages: it may be
// called from any thread, at any time, with or without an application object.
class TRandom {
 public:
  // Fills its argument with random words.
  using EntropySource = std::function<void(std::span<std::uint32_t>)>;

  explicit TRandom(EntropySource source = OsEntropy);

  // One tick into the pool.
  void AddEntropy();
  // 65 ticks were added since the last draw.
  bool IsReady() const;
  // Fills words[0..high]. Up to 8 words come from one hash of the pool (each word the XOR of
  // 8 / (high + 1) hash words); more words take further draws.
  void GetRandom(std::uint32_t* words, int high);

  // Words from getrandom(2); should the system refuse, from /dev/urandom, and as a last resort
  // from the high-resolution clock, so that drawing never fails.
  static void OsEntropy(std::span<std::uint32_t> words);

 private:
  static constexpr std::uint16_t kReadyTicks = 65;

  void addTicks(std::span<const std::uint32_t> values);
  void draw(std::uint32_t* words, std::size_t count);

  mutable std::mutex mutex_;
  EntropySource source_;
  std::uint16_t readyCount_ = 0;
  std::uint16_t poolIndex_ = 65535; // so that the first tick writes word 0
  std::array<std::uint32_t, 64> pool_{};
};

// The generator of the process, made on first use.
TRandom& GetRandomGenerator();

// GOST R 34.11-94 with the test parameter set and H0 = 0, in the usual little-endian form
// (blocks from the start of the data).
void GostHash(int byteCount, const void* data, std::span<std::uint8_t, 32> hash);

// A record key of length characters of the alphabet (at most 48; 0 or less gives "").
void GenerateRecordKey(int length, QString& key);
QString GenerateRecordKey(int length = kRecordKeyLength);

// The key that eight drawn words give: k = (length + 15) / 16 characters come from each of the
// sixteen 16-bit halves of the words (low half first), least significant base-36 digit first.
QString RecordKeyFromWords(std::span<const std::uint32_t, 8> words, int length);

} // namespace tavn
