// The hex-text GOST family: its texts, the cipher against the engine-made vectors and OpenSSL's
// GOST engine in the family's byte order, the feedback gamma run backwards, and the hash as the
// same function as the first family's under the byte-order mapping.
#include <array>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "GostEngine.h"
#include "GostTestKit.h"
#include "uGost34311.h"
#include "uGost94.h"
#include "uGostParams.h"
#include "uRandom.h"

namespace tavn::crypto::test {
namespace {

std::string upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string tableText(const GostSBoxRows& rows) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t v : rows) text += digits[v & 15];
  return text;
}

std::string tableTextOf(const std::string& paramSet) {
  const GostSBoxRows* rows = FindGostSBox(paramSet);
  if (rows == nullptr) throw std::runtime_error("unknown parameter set " + paramSet);
  return tableText(*rows);
}

// The engine keeps key and synchro as little-endian words, K0 and N1 first: the family's texts
// are the same numbers written most significant digit first.
std::string textOfEngineBytes(const Bytes& bytes) { return upper(ToHex(Reversed(bytes))); }
Bytes engineBytesOfText(std::string_view text) { return Reversed(FromHex(text)); }

// The blocks in reverse order (each block's bytes kept).
Bytes blocksReversed(const Bytes& data) {
  Bytes out(data.size());
  const std::size_t n = data.size() / 8;
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(out.data() + 8 * (n - 1 - i), data.data() + 8 * i, 8);
  }
  return out;
}

Bytes feedbackEncrypt(const Bytes& in, std::string_view synchro, std::string_view table,
                      std::string_view key) {
  Bytes out(in.size());
  EXPECT_TRUE(
      Gost94GammaFeedbackEncrypt(in.size() / 8, in.data(), out.data(), synchro, table, key));
  return out;
}
Bytes feedbackDecrypt(const Bytes& in, std::string_view synchro, std::string_view table,
                      std::string_view key) {
  Bytes out(in.size());
  EXPECT_TRUE(
      Gost94GammaFeedbackDecrypt(in.size() / 8, in.data(), out.data(), synchro, table, key));
  return out;
}

std::string hashHex(const Bytes& message, std::uint64_t bits, std::string_view table,
                    std::string_view start) {
  std::string out;
  EXPECT_TRUE(Gost94HashHex(bits, message.data(), out, table, start));
  return out;
}

// --- Texts ----------------------------------------------------------------------------------

TEST(Gost94Texts, wordsAreReadMostSignificantFirstAndWrittenUpperCase) {
  Gost94Words words;
  ASSERT_TRUE(HexToWords(words, "0123abcd89ABCDEF00000001"));
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], 0x00000001u);
  EXPECT_EQ(words[1], 0x89ABCDEFu);
  EXPECT_EQ(words[2], 0x0123ABCDu);
  EXPECT_EQ(WordsToHex(words), "0123ABCD89ABCDEF00000001");

  ASSERT_TRUE(HexToWords(words, ""));
  EXPECT_TRUE(words.empty());

  std::uint32_t v = 7;
  EXPECT_TRUE(HexToInt("fF", v));
  EXPECT_EQ(v, 0xFFu);
  for (const char* bad : {"", "123456789", "12G4", "-1", " 1"}) {
    EXPECT_FALSE(HexToInt(bad, v)) << bad;
  }
  for (const char* bad : {"1234567", "123456789", "0123456G", "01234567 "}) {
    EXPECT_FALSE(HexToWords(words, bad)) << bad;
    EXPECT_TRUE(words.empty()) << bad;
  }
}

// --- The cipher -----------------------------------------------------------------------------

const std::string kKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F00112233445566778899AABBCCDDEEFF";

TEST(Gost94Cipher, badTextsAndCountsFailEveryOperation) {
  const std::string table = tableText(kGost28147CryptoProASBox);
  struct Case {
    const char* name;
    std::string key, table, synchro;
  };
  const Case cases[] = {
      {"key of 63 digits", kKey.substr(1), "", ""},
      {"key of 65 digits", kKey + "0", "", ""},
      {"key with G", "G" + kKey.substr(1), "", ""},
      {"empty key", "", "", ""},
      {"table of 127 digits", kKey, table.substr(1), ""},
      {"table with Z", kKey, "Z" + table.substr(1), ""},
      {"synchro of 15 digits", kKey, "", "3C1FA7B20E9D64A"},
      {"synchro with G", kKey, "", "3C1FA7B20E9D64AG"},
  };
  std::array<std::uint8_t, 16> in{}, out{};
  for (const Case& c : cases) {
    const bool synchroOnly = std::string(c.name).starts_with("synchro");
    if (!synchroOnly) {
      EXPECT_FALSE(Gost94EncryptECB(2, in.data(), out.data(), c.table, c.key)) << c.name;
      EXPECT_FALSE(Gost94DecryptECB(2, in.data(), out.data(), c.table, c.key)) << c.name;
    }
    EXPECT_FALSE(Gost94GammaFeedbackEncrypt(2, in.data(), out.data(), c.synchro, c.table, c.key))
        << c.name;
    EXPECT_FALSE(Gost94GammaFeedbackDecrypt(2, in.data(), out.data(), c.synchro, c.table, c.key))
        << c.name;
  }
  EXPECT_FALSE(Gost94EncryptECB(0, in.data(), out.data(), "", kKey));
  EXPECT_FALSE(Gost94EncryptECB(1, nullptr, out.data(), "", kKey));
  EXPECT_FALSE(Gost94GammaFeedbackEncrypt(0, in.data(), out.data(), "", "", kKey));
  EXPECT_FALSE(Gost94GammaFeedbackDecrypt(1, in.data(), nullptr, "", "", kKey));
  EXPECT_EQ(out, (std::array<std::uint8_t, 16>{})) << "a refused call wrote its output";
}

TEST(Gost94Cipher, ecbVectorsInTheFamilysByteOrder) {
  const VectorTable t("ecb.tsv");
  for (std::size_t row = 0; row < t.size(); ++row) {
    const Bytes plain = t.bytes(row, "plaintext"), cipher = t.bytes(row, "ciphertext");
    if (plain.empty()) continue; // no blocks: refused, see above
    const std::string key = textOfEngineBytes(t.bytes(row, "key"));
    const std::string table = tableTextOf(t.at(row, "paramset"));
    Bytes out(plain.size());
    ASSERT_TRUE(Gost94EncryptECB(plain.size() / 8, plain.data(), out.data(), table, key)) << row;
    EXPECT_EQ(out, cipher) << "row " << t.at(row, "id");
    // In place.
    ASSERT_TRUE(Gost94DecryptECB(out.size() / 8, out.data(), out.data(), table, key));
    EXPECT_EQ(out, plain) << "row " << t.at(row, "id");
  }
}

TEST(Gost94Cipher, emptyTextsMeanTheHashTestTableAndTheDefaultSynchro) {
  const Bytes data = FromHex("00112233445566778899aabbccddeeff0123456789abcdef");
  const std::string testTable = tableText(kGostR3411TestSBox);
  Bytes a(data.size()), b(data.size());
  ASSERT_TRUE(Gost94EncryptECB(3, data.data(), a.data(), "", kKey));
  ASSERT_TRUE(Gost94EncryptECB(3, data.data(), b.data(), testTable, kKey));
  EXPECT_EQ(a, b);
  EXPECT_EQ(feedbackEncrypt(data, "", "", kKey),
            feedbackEncrypt(data, "3c1fa7b20e9d64a5", testTable, kKey));
  EXPECT_NE(feedbackEncrypt(data, "", "", kKey),
            feedbackEncrypt(data, "3C1FA7B20E9D64A4", "", kKey));
}

// Run backwards, the family's feedback gamma is the standard feedback mode over the blocks in
// reverse order: the engine-made vectors of whole blocks, reversed, are its vectors.
TEST(Gost94Cipher, backwardFeedbackIsStandardFeedbackOverReversedBlocks) {
  const VectorTable t("cfb.tsv");
  int rows = 0;
  for (std::size_t row = 0; row < t.size(); ++row) {
    const Bytes plain = t.bytes(row, "plaintext"), cipher = t.bytes(row, "ciphertext");
    if (plain.empty() || plain.size() % 8 != 0) continue;
    ++rows;
    const std::string key = textOfEngineBytes(t.bytes(row, "key"));
    const std::string synchro = textOfEngineBytes(t.bytes(row, "iv"));
    const std::string table = tableTextOf(t.at(row, "paramset"));
    const Bytes ours = feedbackEncrypt(blocksReversed(plain), synchro, table, key);
    EXPECT_EQ(blocksReversed(ours), cipher) << "row " << t.at(row, "id");
    EXPECT_EQ(feedbackDecrypt(blocksReversed(cipher), synchro, table, key), blocksReversed(plain))
        << "row " << t.at(row, "id");
  }
  EXPECT_GT(rows, 0);
}

TEST(Gost94Cipher, feedbackRoundTripForAnyCountAlsoInPlace) {
  std::mt19937_64 rng(1994);
  for (std::size_t count = 1; count <= 13; ++count) {
    Bytes data(8 * count);
    for (auto& b : data) b = std::uint8_t(rng());
    const Bytes cipher = feedbackEncrypt(data, "", "", kKey);
    EXPECT_NE(cipher, data);
    EXPECT_EQ(feedbackDecrypt(cipher, "", "", kKey), data) << count << " blocks";
    Bytes inPlace = cipher;
    ASSERT_TRUE(Gost94GammaFeedbackDecrypt(count, inPlace.data(), inPlace.data(), "", "", kKey));
    EXPECT_EQ(inPlace, data) << count << " blocks, in place";
    inPlace = data;
    ASSERT_TRUE(Gost94GammaFeedbackEncrypt(count, inPlace.data(), inPlace.data(), "", "", kKey));
    EXPECT_EQ(inPlace, cipher) << count << " blocks, encrypted in place";
    // The last block depends on nothing before it; the first on everything.
    Bytes changed = data;
    changed[8 * count - 1] ^= 1;
    const Bytes other = feedbackEncrypt(changed, "", "", kKey);
    EXPECT_NE(Bytes(other.begin(), other.begin() + 8), Bytes(cipher.begin(), cipher.begin() + 8));
  }
}

// Fresh inputs of up to 1024 bytes (the engine meshes its key after that), every cipher table.
TEST(Gost94Cipher, backwardFeedbackAgainstTheEngine) {
  if (!GostEngine::instance().available()) FAIL() << GostEngine::instance().error();
  const char* const sets[] = {
      "id-Gost28147-89-CryptoPro-A-ParamSet", "id-Gost28147-89-CryptoPro-B-ParamSet",
      "id-Gost28147-89-CryptoPro-C-ParamSet", "id-Gost28147-89-CryptoPro-D-ParamSet",
      "id-Gost28147-89-TestParamSet",         "id-tc26-gost-28147-param-Z"};
  std::mt19937_64 rng(2814789);
  auto random = [&](std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = std::uint8_t(rng());
    return b;
  };
  for (int round = 0; round < 8; ++round) {
    for (const char* set : sets) {
      const std::size_t count = round == 0 ? 1 : 1 + rng() % 128;
      const Bytes key = random(32), plain = random(8 * count);
      // Half of the runs with the default synchro.
      const std::string synchro = round % 2 == 0 ? std::string() : upper(ToHex(random(8)));
      const Bytes iv = engineBytesOfText(synchro.empty() ? kGost94DefaultSynchro : synchro);
      EngineCipher engine("gost89", set, true, key, iv);
      const Bytes expected = engine.update(blocksReversed(plain));
      const std::string keyText = textOfEngineBytes(key), table = tableTextOf(set);
      EXPECT_EQ(blocksReversed(feedbackEncrypt(plain, synchro, table, keyText)), expected)
          << set << ", " << count << " blocks";
      EXPECT_EQ(feedbackDecrypt(blocksReversed(expected), synchro, table, keyText), plain)
          << set << ", " << count << " blocks";
    }
  }
}

// --- The hash -------------------------------------------------------------------------------

TEST(Gost94Hash, engineAndPublishedValues) {
  const VectorTable hashes("hash.tsv");
  const std::string cryptoPro = tableText(kGostR3411CryptoProSBox);
  for (std::size_t row = 0; row < hashes.size(); ++row) {
    const Bytes m = hashes.bytes(row, "message");
    EXPECT_EQ(hashHex(m, 8 * m.size(), "", ""), upper(hashes.at(row, "test_digest_be")))
        << "row " << hashes.at(row, "id");
    EXPECT_EQ(hashHex(m, 8 * m.size(), cryptoPro, ""), upper(hashes.at(row, "cp_digest_be")))
        << "row " << hashes.at(row, "id");
  }
  const VectorTable known("known_hashes.tsv");
  for (std::size_t row = 0; row < known.size(); ++row) {
    std::string text;
    const int repeat = std::stoi(known.at(row, "repeat"));
    for (int i = 0; i < repeat; ++i) text += known.at(row, "text");
    if (text.empty()) continue; // the family refuses a message of no bits
    const Bytes m(text.begin(), text.end());
    const std::string table = tableTextOf(known.at(row, "paramset"));
    EXPECT_EQ(hashHex(m, 8 * m.size(), table, ""), upper(known.at(row, "digest_be")))
        << known.at(row, "source") << " " << text.substr(0, 40);
  }
}

TEST(Gost94Hash, refusesNoMessageAndBadTexts) {
  const Bytes m = {1, 2, 3};
  std::string out = "untouched";
  EXPECT_FALSE(Gost94HashHex(0, m.data(), out, "", ""));
  EXPECT_FALSE(Gost94HashHex(24, nullptr, out, "", ""));
  EXPECT_FALSE(Gost94HashHex(24, m.data(), out, "1234", ""));
  EXPECT_FALSE(Gost94HashHex(24, m.data(), out, "", std::string(63, '0')));
  const std::string startWithG = std::string(63, '0').append("G");
  EXPECT_FALSE(Gost94HashHex(24, m.data(), out, "", startWithG));
  EXPECT_EQ(out, "untouched");
  std::array<std::uint32_t, 8> words{};
  EXPECT_FALSE(Gost94Hash(0, m.data(), words));
}

// The family's hash is the first family's under the byte-order mapping: the message bytes
// reversed (a partial last byte becomes the leading byte of extra bits), the result written as
// one number. Checked with starting values other than zero, other tables, and lengths in bits.
TEST(Gost94Hash, sameFunctionAsTheFirstFamilyUnderTheByteOrderMapping) {
  std::mt19937_64 rng(3411);
  const GostSBoxRows* tables[] = {&kGostR3411TestSBox, &kGostR3411CryptoProSBox,
                                  &kGost28147ParamZSBox};
  const std::uint64_t lengths[] = {1, 7, 8, 9, 255, 256, 257, 263, 512, 513, 1000, 8 * 1024 + 3};
  for (const std::uint64_t bits : lengths) {
    for (const GostSBoxRows* table : tables) {
      Bytes message((bits + 7) / 8), h0(32);
      for (auto& b : message) b = std::uint8_t(rng());
      for (auto& b : h0) b = std::uint8_t(rng());
      if (bits == 256) std::fill(h0.begin(), h0.end(), 0); // one case of zero start as well
      const std::string ours = hashHex(message, bits, tableText(*table), upper(ToHex(h0)));

      const GostHashParams params =
          MakeGostHashParams(std::span<const std::uint8_t, 32>(h0.data(), 32), *table);
      const int extra = int(bits % 8);
      const Bytes reversed = Reversed(message);
      GostHashValue first{};
      ASSERT_EQ(Gost34311Hash(reversed.data(), bits / 8, extra, first, params), 0);
      EXPECT_EQ(ours, upper(ToHex(first))) << bits << " bits";

      // Bits above the length in a partial last byte do not count.
      if (extra != 0) {
        Bytes noisy = message;
        noisy.back() |= std::uint8_t(0xFF << extra);
        EXPECT_EQ(hashHex(noisy, bits, tableText(*table), upper(ToHex(h0))), ours) << bits;
      }
    }
  }
}

TEST(Gost94Hash, aMessageOfExactlyOneBlockIsTheFinalBlock) {
  // RFC 5831's 32-byte example: one step over the message, then length and sum.
  const std::string text = "This is message, length=32 bytes";
  const Bytes m(text.begin(), text.end());
  EXPECT_EQ(hashHex(m, 256, "", ""),
            "FAFF37A615A816691CFF3EF8B68CA247E09525F39F8119832EB81975D366C4B1");
  std::array<std::uint32_t, 8> words{};
  ASSERT_TRUE(Gost94Hash(256, m.data(), words));
  EXPECT_EQ(words[7], 0xFAFF37A6u);
  EXPECT_EQ(words[0], 0xD366C4B1u);
}

// --- Random numbers -------------------------------------------------------------------------

TEST(Gost94Random, sixtyFourDigitsFromTheSystemAndFailureReported) {
  std::string a, b;
  ASSERT_TRUE(RandomHex64(a));
  ASSERT_TRUE(RandomHex64(b));
  EXPECT_EQ(a.size(), 64u);
  EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_NE(a, b);
  SetPhysicalSource([](std::uint8_t*, std::size_t) { return false; });
  std::string c = "untouched";
  EXPECT_FALSE(RandomHex64(c));
  EXPECT_EQ(c, "untouched");
  SetPhysicalSource(nullptr);
}

} // namespace
} // namespace tavn::crypto::test
