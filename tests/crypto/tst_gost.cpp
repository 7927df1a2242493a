// The GOST 28147-89 cipher, the GOST 34.311-95 hash and the conversions of the signature layer
// against published vectors and the engine-made vectors of the vectors folder.
#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "GostTestKit.h"
#include "uCryptoResult.h"
#include "uGost28147.h"
#include "uGost34311.h"
#include "uGostParams.h"
#include "uWords192.h"

namespace tavn::crypto::test {
namespace {

using Key = std::array<std::uint8_t, 32>;
using Block = std::array<std::uint8_t, 8>;

template <std::size_t N>
std::array<std::uint8_t, N> fixed(const Bytes& bytes) {
  EXPECT_EQ(bytes.size(), N);
  std::array<std::uint8_t, N> out{};
  std::memcpy(out.data(), bytes.data(), std::min(N, bytes.size()));
  return out;
}

const GostSBoxRows& sboxOf(const std::string& paramSet) {
  const GostSBoxRows* rows = FindGostSBox(paramSet);
  if (rows == nullptr) throw std::runtime_error("unknown parameter set " + paramSet);
  return *rows;
}

// A vector key (engine order) in our order.
Key keyOf(const VectorTable& t, std::size_t row) {
  return fixed<32>(Reversed(t.bytes(row, "key")));
}

Bytes ecbEncrypt(const Bytes& data, const Key& key, const GostSBoxRows& sbox) {
  Bytes out = data;
  for (std::size_t i = 0; i + 8 <= out.size(); i += 8) {
    GostEncryptBlock(std::span<std::uint8_t, 8>(out.data() + i, 8), key, sbox);
  }
  return out;
}

// --- Parameter sets -------------------------------------------------------------------------

TEST(GostParams, everyRowIsAPermutation) {
  for (const GostParamSet& set : GostParamSets()) {
    for (std::size_t row = 0; row < 8; ++row) {
      std::array<bool, 16> seen{};
      for (std::size_t x = 0; x < 16; ++x) {
        const std::uint8_t v = set.rows[16 * row + x];
        ASSERT_LT(v, 16) << set.name;
        EXPECT_FALSE(seen[v]) << set.name << " row " << row << " repeats " << int(v);
        seen[v] = true;
      }
    }
  }
}

TEST(GostParams, tablesAreFoundByNameAndOid) {
  EXPECT_EQ(FindGostSBox("id-GostR3411-94-TestParamSet"), &kGostR3411TestSBox);
  EXPECT_EQ(FindGostSBox("1.2.643.2.2.31.1"), &kGost28147CryptoProASBox);
  EXPECT_EQ(FindGostSBox("id-tc26-gost-28147-param-Z"), &kGost28147ParamZSBox);
  EXPECT_EQ(FindGostSBox("id-Gost28147-89-CryptoPro-E-ParamSet"), nullptr);
}

TEST(GostParams, defaultHashBlockIsZeroStartAndTestTable) {
  EXPECT_EQ(ToHex(std::span(kGost34311DefaultParams).first(32)), std::string(64, '0'));
  EXPECT_TRUE(std::equal(kGostR3411TestSBox.begin(), kGostR3411TestSBox.end(),
                         kGost34311DefaultParams.begin() + 32));
}

// --- Simple replacement ---------------------------------------------------------------------

TEST(GostCipher, ecbVectorsEncryptAndDecrypt) {
  const VectorTable t("ecb.tsv");
  ASSERT_GT(t.size(), 0u);
  for (std::size_t r = 0; r < t.size(); ++r) {
    SCOPED_TRACE("ecb row " + t.at(r, "id"));
    const GostSBoxRows& sbox = sboxOf(t.at(r, "paramset"));
    const Key key = keyOf(t, r);
    const Bytes plain = ReversedGroups(t.bytes(r, "plaintext"));
    const Bytes cipher = ReversedGroups(t.bytes(r, "ciphertext"));
    EXPECT_EQ(ToHex(ecbEncrypt(plain, key, sbox)), ToHex(cipher));
    Bytes back = cipher;
    for (std::size_t i = 0; i + 8 <= back.size(); i += 8) {
      GostDecryptBlock(std::span<std::uint8_t, 8>(back.data() + i, 8), key, sbox);
    }
    EXPECT_EQ(ToHex(back), ToHex(plain));
  }
}

// The blocks at once give what block after block gives: the engine's vectors of every length
// (0 to 128 blocks) as whole texts, and every count from 1 to 19 blocks of one buffer, so that
// each grouping of the blocks (eight, four, two, one) and each tail is taken.
TEST(GostCipher, manyBlocksAtOnceEqualOneByOne) {
  const VectorTable t("ecb.tsv");
  ASSERT_GT(t.size(), 0u);
  for (std::size_t r = 0; r < t.size(); ++r) {
    SCOPED_TRACE("ecb row " + t.at(r, "id"));
    const GostSBoxRows& sbox = sboxOf(t.at(r, "paramset"));
    const Key key = keyOf(t, r);
    const Bytes plain = ReversedGroups(t.bytes(r, "plaintext"));
    const Bytes cipher = ReversedGroups(t.bytes(r, "ciphertext"));
    Bytes data = plain;
    GostEncryptBlocks(data.data(), data.size() / 8, key, sbox);
    EXPECT_EQ(ToHex(data), ToHex(cipher));
    GostDecryptBlocks(data.data(), data.size() / 8, key, sbox);
    EXPECT_EQ(ToHex(data), ToHex(plain));
  }
  Key key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = std::uint8_t(7 * i + 3);
  Bytes buffer(8 * 19);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = std::uint8_t(i * 131 + 17);
  for (std::size_t count = 1; count <= 19; ++count) {
    SCOPED_TRACE(std::to_string(count) + " blocks");
    const Bytes plain(buffer.begin(), buffer.begin() + std::ptrdiff_t(8 * count));
    const Bytes oneByOne = ecbEncrypt(plain, key, kGost28147CryptoProASBox);
    Bytes atOnce = plain;
    GostEncryptBlocks(atOnce.data(), count, key, kGost28147CryptoProASBox);
    EXPECT_EQ(ToHex(atOnce), ToHex(oneByOne));
    GostDecryptBlocks(atOnce.data(), count, key, kGost28147CryptoProASBox);
    EXPECT_EQ(ToHex(atOnce), ToHex(plain));
  }
}

// The encryptions inside the steps of the worked hash examples: the published key and block
// values as numbers (K7..K0, N2N1) are exactly our byte order.
TEST(GostCipher, hashStepEncryptionsOfTheWorkedExamples) {
  const VectorTable t("rfc5831_steps.tsv");
  ASSERT_EQ(t.size(), 28u);
  for (std::size_t r = 0; r < t.size(); ++r) {
    SCOPED_TRACE(t.at(r, "section") + " step " + t.at(r, "step") + " i " + t.at(r, "i"));
    Block block = fixed<8>(t.bytes(r, "h_rfc"));
    const std::uint8_t code =
        GostEncryptBlockCode(block, fixed<32>(t.bytes(r, "K_rfc")), kGostR3411TestSBox);
    EXPECT_EQ(code, crOk);
    EXPECT_EQ(ToHex(block), ToHex(t.bytes(r, "s_rfc")));
  }
}

TEST(GostCipher, magmaBlockWithParamZ) {
  Block block = fixed<8>(FromHex("fedcba9876543210"));
  const Key key =
      fixed<32>(FromHex("fcfdfefff8f9fafbf4f5f6f7f0f1f2f33322110077665544bbaa9988ffeeddcc"));
  GostEncryptBlock(block, key, kGost28147ParamZSBox);
  EXPECT_EQ(ToHex(block), "4ee901e5c2d8ca3d");
  GostDecryptBlock(block, key, kGost28147ParamZSBox);
  EXPECT_EQ(ToHex(block), "fedcba9876543210");
}

// The same tables expanded once or fetched again from the per-thread cache give the same
// cipher, also when more tables are in use than the cache keeps.
TEST(GostCipher, tableCacheServesManyTables) {
  const Key key = fixed<32>(FromHex(std::string(64, 'a')));
  std::vector<std::string> first;
  for (int round = 0; round < 2; ++round) {
    std::size_t i = 0;
    for (const GostParamSet& set : GostParamSets()) {
      Block block{1, 2, 3, 4, 5, 6, 7, 8};
      GostEncryptBlock(block, key, set.rows);
      if (round == 0) {
        first.push_back(ToHex(block));
      } else {
        EXPECT_EQ(ToHex(block), first[i]) << set.name;
      }
      ++i;
    }
  }
  const GostSubstitution own(kGost28147CryptoProASBox);
  std::uint32_t n1 = 0x05060708, n2 = 0x01020304;
  Gost28147(GostKeyFromBytes(key), own).encrypt(n1, n2);
  Block block{1, 2, 3, 4, 5, 6, 7, 8};
  GostEncryptBlock(block, key, kGost28147CryptoProASBox);
  EXPECT_EQ(LoadBE32(block.data()), n2);
  EXPECT_EQ(LoadBE32(block.data() + 4), n1);
}

// --- Gamma ----------------------------------------------------------------------------------

// Gamma over the data from the synchro, in the caller's pieces.
Bytes gammaCrypt(const Bytes& data, const Key& key, const Block& synchro, const GostSBoxRows& sbox,
                 std::size_t piece) {
  Block counter = synchro;
  GostEncryptBlock(counter, key, sbox);
  Block buffer{};
  int remaining = 0;
  Bytes out = data;
  for (std::size_t at = 0; at < out.size(); at += piece) {
    const std::size_t n = std::min(piece, out.size() - at);
    EXPECT_EQ(GostGammaCrypt(out.data() + at, n, key, remaining, buffer, counter, sbox), crOk);
  }
  return out;
}

// Rows whose length is not a multiple of 8 are compared on their full groups: the engine takes
// the bytes of a partial block's gamma from the other end.
TEST(GostGamma, counterVectors) {
  for (const char* file : {"cnt.tsv", "cnt_edge.tsv"}) {
    const VectorTable t(file);
    ASSERT_GT(t.size(), 0u);
    for (std::size_t r = 0; r < t.size(); ++r) {
      SCOPED_TRACE(std::string(file) + " row " + t.at(r, "id"));
      const GostSBoxRows& sbox = sboxOf(t.at(r, "paramset"));
      const Bytes plain = ReversedGroups(t.bytes(r, "plaintext"));
      const Bytes cipher = ReversedGroups(t.bytes(r, "ciphertext"));
      const Bytes got = gammaCrypt(plain, keyOf(t, r), fixed<8>(Reversed(t.bytes(r, "iv"))), sbox,
                                   plain.size() + 1);
      EXPECT_EQ(ToHex(FullGroups(got)), ToHex(FullGroups(cipher)));
    }
  }
}

TEST(GostGamma, piecesOfAnySizeGiveTheSameStream) {
  Bytes data(1000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7 + 3);
  const Key key =
      fixed<32>(FromHex("0123456789abcdef0123456789abcdeffedcba9876543210fedcba9876543210"));
  const Block synchro{9, 8, 7, 6, 5, 4, 3, 2};
  const Bytes whole = gammaCrypt(data, key, synchro, kGost28147CryptoProASBox, data.size());
  for (std::size_t piece : {1, 7, 8, 13, 31, 33}) {
    EXPECT_EQ(ToHex(gammaCrypt(data, key, synchro, kGost28147CryptoProASBox, piece)), ToHex(whole))
        << "pieces of " << piece;
  }
  EXPECT_EQ(ToHex(gammaCrypt(whole, key, synchro, kGost28147CryptoProASBox, 5)), ToHex(data));
}

// The gamma of the stream is the chain of GostGammaNext steps; the counter's first half adds
// modulo 2^32 - 1 with the end-around carry, its second half modulo 2^32.
TEST(GostGamma, counterSteps) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"0000000000000000", "0101010401010101"},
      {"fefefefb00000000", "ffffffff01010101"}, // 2^32 - 1 itself stays
      {"ffffffff00000000", "0101010401010101"}, // ... and counts as 0
      {"fefefefcfefefeff", "0000000100000000"}, // carry wraps round; the second half is mod 2^32
  };
  const Key key{};
  for (const Case& c : cases) {
    Block counter = fixed<8>(FromHex(c.before));
    Block gamma{};
    GostGammaNext(counter, gamma, key, kGost28147CryptoProASBox);
    EXPECT_EQ(ToHex(counter), c.after) << c.before;
    Block expected = counter;
    GostEncryptBlock(expected, key, kGost28147CryptoProASBox);
    EXPECT_EQ(ToHex(gamma), ToHex(expected));
  }
}

// Skipping blocks lands the counter where as many steps would, from starts on both sides of
// the wrap of each half; long skips compose.
TEST(GostGamma, skipEqualsTheSteps) {
  const Key key{};
  for (const char* start : {"0000000000000000", "fefefefbfefefeff", "ffffffffffffffff",
                            "fffffffe12345678", "8badf00ddeadbeef"}) {
    for (const std::uint64_t blocks : {0u, 1u, 2u, 3u, 64u, 255u, 256u, 1000u}) {
      Block stepped = fixed<8>(FromHex(start)), skipped = stepped, gamma{};
      for (std::uint64_t i = 0; i < blocks; ++i) {
        GostGammaNext(stepped, gamma, key, kGost28147CryptoProASBox);
      }
      GostGammaSkip(skipped, blocks);
      EXPECT_EQ(ToHex(skipped), ToHex(stepped)) << start << " + " << blocks;
    }
    for (const std::uint64_t blocks : {std::uint64_t(0xFFFFFFFFu), std::uint64_t(1) << 40,
                                       std::uint64_t(6553600) * 3 + 5}) {
      Block once = fixed<8>(FromHex(start)), twice = once;
      GostGammaSkip(once, blocks + 7);
      GostGammaSkip(twice, blocks);
      GostGammaSkip(twice, 7);
      EXPECT_EQ(ToHex(once), ToHex(twice)) << start << " + " << blocks;
    }
  }
}

// --- Gamma with feedback --------------------------------------------------------------------

Bytes cfbDecrypt(const Bytes& data, const Key& key, const Block& synchro, const GostSBoxRows& sbox,
                 std::size_t piece) {
  Block feedback = synchro;
  int position = 0;
  Bytes out = data;
  for (std::size_t at = 0; at < out.size(); at += piece) {
    const std::size_t n = std::min(piece, out.size() - at);
    EXPECT_EQ(GostCfbDecrypt(out.data() + at, n, feedback, position, sbox, key), crOk);
  }
  return out;
}

TEST(GostFeedback, decryptsTheVectors) {
  const VectorTable t("cfb.tsv");
  ASSERT_GT(t.size(), 0u);
  for (std::size_t r = 0; r < t.size(); ++r) {
    SCOPED_TRACE("cfb row " + t.at(r, "id"));
    const Bytes plain = ReversedGroups(t.bytes(r, "plaintext"));
    const Bytes cipher = ReversedGroups(t.bytes(r, "ciphertext"));
    for (std::size_t piece :
         {cipher.size() + 1, std::size_t(5), std::size_t(8), std::size_t(29)}) {
      const Bytes got = cfbDecrypt(cipher, keyOf(t, r), fixed<8>(Reversed(t.bytes(r, "iv"))),
                                   sboxOf(t.at(r, "paramset")), piece);
      EXPECT_EQ(ToHex(FullGroups(got)), ToHex(FullGroups(plain))) << "pieces of " << piece;
    }
  }
}

// Feedback decryption as the standard defines it, byte by byte: each block's gamma is the
// encrypted cipher block before it (the synchro for the first).
TEST(GostFeedback, tailBytesFollowTheStandard) {
  const Key key = fixed<32>(FromHex(std::string(64, '5')));
  const Block synchro{1, 1, 2, 3, 5, 8, 13, 21};
  Bytes cipher(21);
  for (std::size_t i = 0; i < cipher.size(); ++i) cipher[i] = std::uint8_t(200 - 9 * i);
  Bytes expected(cipher.size());
  Block gamma = synchro;
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    if (i % 8 == 0) {
      if (i > 0) std::memcpy(gamma.data(), cipher.data() + i - 8, 8);
      GostEncryptBlock(gamma, key, kGost28147TestSBox);
    }
    expected[i] = cipher[i] ^ gamma[i % 8];
  }
  for (std::size_t piece : {1, 3, 8, 21}) {
    EXPECT_EQ(ToHex(cfbDecrypt(cipher, key, synchro, kGost28147TestSBox, piece)), ToHex(expected));
  }
}

// --- Imitation insert -----------------------------------------------------------------------

TEST(GostImitation, macVectorsOfWholeBlocks) {
  const VectorTable t("mac.tsv");
  std::size_t compared = 0;
  for (std::size_t r = 0; r < t.size(); ++r) {
    const Bytes message = t.bytes(r, "message");
    if (message.size() % 8 != 0) continue;
    SCOPED_TRACE("mac row " + t.at(r, "id"));
    const Bytes data = ReversedGroups(message);
    Block mac{};
    EXPECT_EQ(GostMac(data.data(), data.size(), keyOf(t, r), mac, sboxOf(t.at(r, "paramset"))),
              crOk);
    EXPECT_EQ(ToHex(mac), ToHex(Reversed(t.bytes(r, "mac8"))));
    ++compared;
  }
  EXPECT_GE(compared, 10u);
}

TEST(GostImitation, lengthAndPadding) {
  const Key key = fixed<32>(FromHex(std::string(64, 'c')));
  Bytes data(24, 0);
  for (std::size_t i = 0; i < 20; ++i) data[i] = std::uint8_t(i + 1);
  Block mac{};
  EXPECT_EQ(GostMac(data.data(), 15, key, mac, kGost28147CryptoProASBox), crMessageLength);
  EXPECT_EQ(GostMac(nullptr, 16, key, mac, kGost28147CryptoProASBox), crNilData);

  // 20 bytes: the last 4 are padded with zeros, so the value equals that of the 24 bytes.
  Block mac20{}, mac24{};
  ASSERT_EQ(GostMac(data.data(), 20, key, mac20, kGost28147CryptoProASBox), crOk);
  ASSERT_EQ(GostMac(data.data(), 24, key, mac24, kGost28147CryptoProASBox), crOk);
  EXPECT_EQ(ToHex(mac20), ToHex(mac24));
  // ... and every one of the 20 bytes counts.
  data[19] ^= 1;
  ASSERT_EQ(GostMac(data.data(), 20, key, mac, kGost28147CryptoProASBox), crOk);
  EXPECT_NE(ToHex(mac), ToHex(mac20));

  // The value is the chain of 16-round steps over the blocks.
  Block state{};
  for (std::size_t i = 0; i < 24; i += 8) {
    for (std::size_t j = 0; j < 8; ++j) state[j] ^= data[i + j];
    GostMacRounds(state, key, kGost28147CryptoProASBox);
  }
  ASSERT_EQ(GostMac(data.data(), 24, key, mac, kGost28147CryptoProASBox), crOk);
  EXPECT_EQ(ToHex(mac), ToHex(state));
}

// --- Hash -----------------------------------------------------------------------------------

GostHashParams paramsFor(const std::string& paramSet) {
  return MakeGostHashParams(std::array<std::uint8_t, 32>{}, sboxOf(paramSet));
}

std::string hashBE(const Bytes& message, const GostHashParams& params) {
  GostHashValue h{};
  EXPECT_EQ(Gost34311Hash(message.data(), message.size(), 0, h, params), crOk);
  return ToHex(h);
}

std::string hashLE(const Bytes& message, const GostHashParams& params) {
  GostHashValue h{};
  Gost34311HashLE(message.data(), message.size(), h, params);
  return ToHex(h);
}

// Published and widely quoted values, among them the empty message (see docs/crypto.md), the
// message of exactly 32 bytes (one block, taken as the last) and a million bytes.
TEST(GostHash, knownMessages) {
  const VectorTable t("known_hashes.tsv");
  ASSERT_GT(t.size(), 0u);
  for (std::size_t r = 0; r < t.size(); ++r) {
    SCOPED_TRACE(t.at(r, "source") + " " + t.at(r, "paramset") + " \"" + t.at(r, "text") + "\" x" +
                 t.at(r, "repeat"));
    Bytes message;
    const std::string& text = t.at(r, "text");
    for (int i = 0; i < std::stoi(t.at(r, "repeat")); ++i) {
      message.insert(message.end(), text.begin(), text.end());
    }
    ASSERT_EQ(message.size(), std::stoul(t.at(r, "len")));
    const GostHashParams params = paramsFor(t.at(r, "paramset"));
    EXPECT_EQ(hashLE(message, params), t.at(r, "digest"));
    EXPECT_EQ(hashBE(Reversed(message), params), t.at(r, "digest_be"));
  }
}

TEST(GostHash, engineVectors) {
  const VectorTable t("hash.tsv");
  ASSERT_GT(t.size(), 0u);
  const GostHashParams test = paramsFor("id-GostR3411-94-TestParamSet");
  const GostHashParams cryptoPro = paramsFor("id-GostR3411-94-CryptoProParamSet");
  for (std::size_t r = 0; r < t.size(); ++r) {
    SCOPED_TRACE("hash row " + t.at(r, "id"));
    const Bytes message = t.bytes(r, "message");
    EXPECT_EQ(hashLE(message, test), t.at(r, "test_digest"));
    EXPECT_EQ(hashBE(Reversed(message), test), t.at(r, "test_digest_be"));
    EXPECT_EQ(hashLE(message, cryptoPro), t.at(r, "cp_digest"));
    EXPECT_EQ(hashBE(Reversed(message), cryptoPro), t.at(r, "cp_digest_be"));
  }
}

// The starting value takes part as a number: H0 = 1 differs from H0 = 0, and the two forms
// of the function agree on it.
TEST(GostHash, startingValueIsABigEndianNumber) {
  std::array<std::uint8_t, 32> h0{};
  h0[31] = 1;
  const GostHashParams params = MakeGostHashParams(h0, kGostR3411TestSBox);
  const Bytes message = FromHex("00112233445566778899aabbccddeeff0011223344556677");
  EXPECT_NE(hashBE(message, params), hashBE(message, kGost34311DefaultParams));
  EXPECT_EQ(ToHex(Reversed(FromHex(hashLE(message, params)))), hashBE(Reversed(message), params));
}

TEST(GostHash, extraBits) {
  GostHashValue a{}, b{}, whole{};
  const std::uint8_t data[] = {0x05, 0x10, 0x20};
  const std::uint8_t dirty[] = {0xfd, 0x10, 0x20}; // bits above the 3 extra ones are not ours
  ASSERT_EQ(Gost34311Hash(data, 2, 3, a, kGost34311DefaultParams), crOk);
  ASSERT_EQ(Gost34311Hash(dirty, 2, 3, b, kGost34311DefaultParams), crOk);
  EXPECT_EQ(ToHex(a), ToHex(b));
  // The same number with the length of whole bytes is another message.
  ASSERT_EQ(Gost34311Hash(data, 3, 0, whole, kGost34311DefaultParams), crOk);
  EXPECT_NE(ToHex(a), ToHex(whole));
  EXPECT_EQ(Gost34311Hash(data, 2, 8, a, kGost34311DefaultParams), crExtraBits);
  EXPECT_EQ(Gost34311Hash(data, 2, -1, a, kGost34311DefaultParams), crExtraBits);
}

TEST(GostHash, registryCodes) {
  const std::uint8_t data[40] = {};
  GostHashValue h{};
  h.fill(0xee);
  struct Case {
    const char* name;
    int id;
    const void* data;
    std::size_t length;
    int extraBits;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"unknown id", 2, data, 40, 0, crHashId},
      {"unknown id before missing data", 0, nullptr, 40, 0, crHashId},
      {"no data", 1, nullptr, 40, 0, crNilData},
      {"too long", 1, data, 0xFFFFFFFFull, 0, crMessageLength},
      {"8 extra bits", 1, data, 39, 8, crExtraBits},
      {"negative extra bits", 1, data, 39, -1, crExtraBits},
      {"extra bits at the largest length", 1, data, 0xFFFFFFFEull, 1, crExtraBits},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcHash(c.id, c.data, c.length, h, nullptr, c.extraBits), c.code) << c.name;
  }
  EXPECT_EQ(ToHex(h), std::string(64, 'e')) << "a failed call leaves the output alone";

  // The default block is H0 = 0 with the test table; a given block is used instead.
  const Bytes message(data, data + 40);
  ASSERT_EQ(CalcHash(1, data, 40, h, nullptr, 0), crOk);
  EXPECT_EQ(ToHex(h), hashBE(message, paramsFor("id-GostR3411-94-TestParamSet")));
  const GostHashParams cryptoPro = paramsFor("id-GostR3411-94-CryptoProParamSet");
  ASSERT_EQ(CalcHash(1, data, 40, h, &cryptoPro, 0), crOk);
  EXPECT_EQ(ToHex(h), hashBE(message, cryptoPro));
  ASSERT_EQ(HashRegistry().size(), 1u);
  EXPECT_EQ(HashRegistry()[0].bits, 256);
}

// --- Result texts ---------------------------------------------------------------------------

TEST(CryptoResult, texts) {
  EXPECT_EQ(GetDstuErrorText(crOk), "Помилок не було");
  EXPECT_EQ(GetDstuErrorText(crMessageLength),
            "Неприпустиме значення довжини повідомлення у байтах");
  EXPECT_EQ(GetDstuErrorText(crRngPoker),
            "Неприпустимий частотний розподіл 4-бітних блоків генератора фізично випадкових "
            "двійкових послідовностей");
  EXPECT_EQ(GetDstuErrorText(crUnknown), "Невідома помилка");
  EXPECT_EQ(GetDstuErrorText(42), "Невідома помилка");
  EXPECT_EQ(GetDstuErrorText(-1), "Невідома помилка");
}

// --- 192-bit forms --------------------------------------------------------------------------

TEST(Words192, bytesAndWords) {
  const Bytes raw = FromHex("f1020304050607080910111213141516171819202122232a");
  const Words192 all = BytesToWords192(fixed<24>(raw));
  EXPECT_EQ(all[0], 0xf1020304u);
  EXPECT_EQ(all[5], 0x2122232au);
  const Words192 element = BytesToFieldElement(fixed<24>(raw));
  EXPECT_EQ(element[0], 0x71020304u);
  std::array<std::uint8_t, 24> back{};
  WordsToBytes192(all, back);
  EXPECT_EQ(ToHex(back), ToHex(raw));
}

TEST(Words192, signatureRoundTrip) {
  const Words192 r = {0x7fffffff, 1, 2, 3, 4, 5};
  const Words192 s = {0x00000001, 0xffffffff, 0, 0, 0, 0x99};
  std::array<std::uint8_t, 48> packed{};
  PackSignature(r, s, packed);
  EXPECT_EQ(ToHex(std::span(packed).first(4)), "00000001"); // s first
  EXPECT_EQ(ToHex(std::span(packed).subspan(24, 4)), "7fffffff");
  Words192 r2{}, s2{};
  UnpackSignature(packed, r2, s2);
  EXPECT_EQ(r2, r);
  EXPECT_EQ(s2, s);
  packed[0] |= 0x80; // bit 191 is never part of a value
  UnpackSignature(packed, r2, s2);
  EXPECT_EQ(s2, s);
}

TEST(Words192, hashToFieldElement) {
  std::array<std::uint8_t, 32> hash{};
  for (std::size_t i = 0; i < hash.size(); ++i) hash[i] = std::uint8_t(0xf0 + i);
  const Words192 expected = {0x78f9fafb, 0xfcfdfeff, 0x00010203,
                             0x04050607, 0x08090a0b, 0x0c0d0e0f};
  EXPECT_EQ(HashToFieldElement(1, hash), expected);
  EXPECT_EQ(HashToFieldElement(7, hash), expected);
}

TEST(Words192, truncateToOrderBits) {
  const Words192 ones = {0x7fffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
  struct Case {
    Words192 order;
    Words192 expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0x80}, {0, 0, 0, 0, 0, 0x7f}},
      {{0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0xffffffff}},
      {{0, 0, 0, 0, 2, 5}, {0, 0, 0, 0, 1, 0xffffffff}},
      {{0x40000000, 0, 0, 0, 0, 1},
       {0x3fffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}},
      {{0x80000000, 0, 0, 0, 0, 1}, ones},
      {{0x00000001, 0, 0, 0, 0, 1},
       {0, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncateToOrderBits(ones, c.order), c.expected);
}

TEST(Words192, bigNumbers) {
  const Words192 w = {0, 0, 0x12, 0x34, 0, 0x56};
  const BigNum n = FieldToBigNum(w);
  EXPECT_EQ(n[0], 4u); // trimmed: word 4 is the top non-zero one
  EXPECT_EQ(n[1], 0x56u);
  EXPECT_EQ(n[4], 0x12u);
  EXPECT_EQ(BigNumToField(n), w);
  EXPECT_EQ(FieldToBigNum(Words192{})[0], 0u);
  BigNum wide{};
  wide[0] = 7;
  for (std::size_t i = 1; i <= 7; ++i) wide[i] = std::uint32_t(i);
  EXPECT_EQ(BigNumToField(wide), (Words192{6, 5, 4, 3, 2, 1}));
}

TEST(Words192, highestSetBit) {
  const std::pair<std::uint32_t, int> cases[] = {
      {0, 0}, {1, 0}, {2, 1}, {3, 1}, {0x80000000u, 31}, {0x00012345u, 16}};
  for (auto [word, bit] : cases) EXPECT_EQ(HighestSetBit(word), bit) << word;
}

} // namespace
} // namespace tavn::crypto::test
