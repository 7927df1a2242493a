// The GOST cryptographer: the "VKT RLM" header's bytes, packages of one and of several volumes,
// a package assembled by hand from the first family's primitives, every refusal of a crafted or
// damaged file, and GOST R 34.10-94 signatures of texts.
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <openssl/bn.h>
#include <gtest/gtest.h>

#include "Errors.h"
#include "GostTestKit.h"
#include "GrdDSTU.h"
#include "GrdGOST.h"
#include "Guards.h"
#include "PackageTestKit.h"
#include "uGost28147.h"
#include "uGost34311.h"
#include "uGost94.h"
#include "uGost94Sign.h"
#include "uGostParams.h"

namespace tavn::crypto::test {
namespace {

constexpr const char* kKey = "Ключ пакету 2024";

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.rfind(prefix, 0) == 0;
}

// A zip archive of exactly `size` bytes (entries of one name, content grown until it fits).
ByteVector zipOfSize(std::size_t size) {
  for (std::size_t name = 1; name < 12; ++name) {
    for (std::size_t content = 0; content < 40; ++content) {
      ByteVector zip = MakeZip({{std::string(name, 'n'), std::string(content, 'c')}});
      if (zip.size() == size) return zip;
    }
  }
  throw std::runtime_error("no archive of that size");
}

// y = a^x mod p on the default parameters, by OpenSSL.
std::string publicKeyOf(const std::string& x) {
  BIGNUM *p = nullptr, *a = nullptr, *xn = nullptr;
  BN_hex2bn(&p, std::string(kGost94DefaultP).c_str());
  BN_hex2bn(&a, std::string(kGost94DefaultA).c_str());
  BN_hex2bn(&xn, x.c_str());
  BIGNUM* y = BN_new();
  BN_CTX* ctx = BN_CTX_new();
  BN_mod_exp(y, a, xn, p, ctx);
  char* hex = BN_bn2hex(y);
  std::string text = hex;
  OPENSSL_free(hex);
  BN_CTX_free(ctx);
  BN_free(y);
  BN_free(xn);
  BN_free(a);
  BN_free(p);
  return std::string(256 - text.size(), '0') + text;
}

// --- Before the generators start --------------------------------------------------------------

// Runs first in this process: the flag of the started generators is never cleared.
TEST(GostCryptographer, signaturesWaitForTheGenerators) {
  ASSERT_FALSE(TSecurity::IsGeneratorInitialized());
  TCryptographerGOST c;
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.Sign("text", std::string(64, '1'), ""); }),
            "Generator of TSecurity not initialized.");
  EXPECT_EQ(messageOf<ESecurityException>(
                [&] { c.Verify("text", std::string(256, '1'), std::string(128, '1'), 0); }),
            "Generator of TSecurity not initialized.");
}

// --- The header and the routines --------------------------------------------------------------

TEST(GostCryptHeader, goldenBytesAndTheVersion) {
  TCryptographerGOST c;
  EXPECT_EQ(c.GetVersion(), 0x0501);
  EXPECT_EQ(c.GetVersionName(), "GOST 15");

  TGostCryptHeader h;
  h.setMagic();
  h.setVersionName(c.GetVersionName());
  for (std::size_t i = 0; i < 32; ++i) h.sessionKey[i] = std::uint8_t(0xA0 + i);
  const auto b = h.ToBytes();
  ASSERT_EQ(b.size(), 46u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 7), "VKT RLM");
  EXPECT_EQ(b[7], 0);
  EXPECT_EQ(b[8], 7) << "the length of \"GOST 15\"";
  EXPECT_EQ(std::string(b.begin() + 9, b.begin() + 14), "GOST ");
  EXPECT_EQ(b[14], 0xA0);
  EXPECT_EQ(b[45], 0xA0 + 31);
  const TGostCryptHeader back = TGostCryptHeader::FromBytes(b);
  EXPECT_EQ(back.ToBytes(), b);

  h.setVersionName("KX7");
  EXPECT_EQ(ToHex(h.ToBytes()).substr(16, 12), "034b58370000");
  h.setVersionName(std::string(30, 'V'));
  EXPECT_EQ(h.ToBytes()[8], 20) << "a version name has at most 20 characters";
}

TEST(GostCryptographerRoutines, paddingHashesTrailerAndKeyEncryptionKey) {
  const std::pair<const char*, const char*> pads[] = {
      {"", ""}, {"a", "a000"}, {"abcd", "abcd"}, {"12345", "12345000"}, {"Ключ", "Ключ"}};
  for (const auto& [in, out] : pads) EXPECT_EQ(PadWithZeros(in), out) << in;

  // A text of 5 characters is hashed as 8, the last three "0": the first family's hash of the
  // reversed bytes under the test table and a zero start.
  const std::string eight = "12345000";
  const Bytes reversed = Reversed(Bytes(eight.begin(), eight.end()));
  GostHashValue h{};
  ASSERT_EQ(Gost34311Hash(reversed.data(), reversed.size(), 0, h,
                          MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411TestSBox)),
            0);
  std::string expected = ToHex(h);
  for (char& ch : expected) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(TCryptographerGOST::HashText("12345"), expected);
  EXPECT_EQ(TCryptographerGOST::HashText("12345"), TCryptographerGOST::HashText("12345000"));
  EXPECT_EQ(TCryptographerGOST::HashText(""), "");
  EXPECT_EQ(TCryptographerGOST::KeyEncryptionKey(""), "");
  EXPECT_EQ(TCryptographerGOST::KeyEncryptionKey(kKey), TCryptographerGOST::HashText(kKey));

  ByteVector bytes = {1, 2, 3, 0x04, 0x00, 0x00, 0x00};
  EXPECT_EQ(TCryptographerGOST::TakeTrailer(bytes), 4);
  EXPECT_EQ(bytes, (ByteVector{1, 2, 3}));
  bytes = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(TCryptographerGOST::TakeTrailer(bytes), -1);
  EXPECT_TRUE(bytes.empty());

  // The data routines pad to whole blocks and refuse a bad key text.
  const std::string session(64, 'A');
  const ByteVector data = {1, 2, 3, 4, 5};
  const ByteVector cipher = TCryptographerGOST::EncryptData(data, session);
  ASSERT_EQ(cipher.size(), 8u);
  ByteVector plain = TCryptographerGOST::DecryptData(cipher, session);
  EXPECT_EQ(plain, (ByteVector{1, 2, 3, 4, 5, 0, 0, 0}));
  EXPECT_TRUE(TCryptographerGOST::EncryptData(data, session.substr(1)).empty());
  EXPECT_TRUE(TCryptographerGOST::DecryptData(cipher, "G" + session.substr(1)).empty());
}

// --- Packages ---------------------------------------------------------------------------------

class GostPackages : public ::testing::Test {
 protected:
  void SetUp() override { cryptographer.AddPackExtention("sdpa"); }

  TCryptographerGOST reader(const std::string& decodePath) {
    TCryptographerGOST r;
    r.AddPackExtention("SDPA");
    r.DecodePath = decodePath;
    return r;
  }

  TCryptographerGOST cryptographer;
  TempFolder folder;
  Messages messages;
};

TEST_F(GostPackages, roundTripOf100BytesGives104AndTheTrailer4) {
  for (const std::size_t size : {std::size_t(100), std::size_t(104)}) {
    TempFolder f;
    const ByteVector plain = zipOfSize(size);
    const std::string name = f.file("X.SDPA");
    WriteFile(name, plain);
    ASSERT_TRUE(cryptographer.EncodeFile(name, kKey, cryptographer.GetVersionName()));
    const ByteVector packed = ReadWholeFile(name);
    ASSERT_EQ(packed.size(), 46 + 104 + 4u) << size;
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 7), "VKT RLM");
    EXPECT_EQ(packed[8], 7);
    EXPECT_EQ(std::string(packed.begin() + 9, packed.begin() + 14), "GOST ");
    const std::uint8_t trailer = size == 100 ? 4 : 0;
    EXPECT_EQ(ByteVector(packed.end() - 4, packed.end()), (ByteVector{trailer, 0, 0, 0})) << size;
    EXPECT_EQ(f.names(), std::vector<std::string>{"X.SDPA"}) << "a temporary file was left";

    TempFolder out;
    TCryptographerGOST r = reader(out.path().string());
    ASSERT_TRUE(r.DecodeFile(name, kKey));
    EXPECT_EQ(ReadWholeFile(out.file("X.SDPA")), plain);
    EXPECT_EQ(ReadWholeFile(name), packed) << "decoded elsewhere: the package stays";
    r.DecodePath = f.path().string();
    ASSERT_TRUE(r.DecodeFile(name, kKey));
    EXPECT_EQ(ReadWholeFile(name), plain) << "decoded in its folder: replaced by the plaintext";
  }
}

TEST_F(GostPackages, severalVolumesEachWithItsTrailerTheHeaderInTheLast) {
  const ByteVector zip = MakeZip({{"big.db", std::string(20000, 'q') + "end"}});
  const std::size_t cut1 = 37, cut2 = zip.size() - 5; // volumes of 37, the rest, and 5 bytes
  const std::vector<ByteVector> parts = {
      ByteVector(zip.begin(), zip.begin() + std::ptrdiff_t(cut1)),
      ByteVector(zip.begin() + std::ptrdiff_t(cut1), zip.begin() + std::ptrdiff_t(cut2)),
      ByteVector(zip.begin() + std::ptrdiff_t(cut2), zip.end())};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    WriteFile(folder.file("X.00" + std::to_string(i + 1)), parts[i]);
  }
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("X.SDPA"), kKey, "GOST 15"));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ByteVector v = ReadWholeFile(folder.file("X.00" + std::to_string(i + 1)));
    const std::size_t cipher = (parts[i].size() + 7) / 8 * 8;
    const std::size_t header = i + 1 == parts.size() ? 46 : 0;
    ASSERT_EQ(v.size(), header + cipher + 4) << i;
    EXPECT_EQ(v[v.size() - 4], cipher - parts[i].size()) << i;
    EXPECT_EQ(std::string(v.begin(), v.begin() + 7) == "VKT RLM", header != 0) << i;
  }
  TempFolder out;
  ASSERT_TRUE(reader(out.path().string()).DecodeFile(folder.file("X.SDPA"), kKey));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(ReadWholeFile(out.file("X.00" + std::to_string(i + 1))), parts[i]) << i;
  }
}

// A package put together by hand as the format reads, from the first family's primitives in
// their own byte order (blocks and keys reversed), decodes to its archive.
TEST_F(GostPackages, aPackageAssembledFromTheFirstFamilyDecodes) {
  const ByteVector plain = MakeZip({{"hand.db", "assembled by hand"}});
  const std::string sessionText =
      "00112233445566778899AABBCCDDEEFF0123456789ABCDEFFEDCBA9876543210";
  const GostSBoxRows& table = kGostR3411TestSBox;
  auto encrypt = [&](const Bytes& keyBigEndian, Bytes block) { // a block in the engine's order
    Bytes b = Reversed(block);
    GostEncryptBlock(std::span<std::uint8_t, 8>(b.data(), 8),
                     std::span<const std::uint8_t, 32>(keyBigEndian.data(), 32), table);
    return Reversed(b);
  };
  // The key-encryption key: the hash of the key text lengthened to whole groups of four.
  const std::string padded = PadWithZeros(kKey);
  const Bytes reversedKey = Reversed(Bytes(padded.begin(), padded.end()));
  GostHashValue kek{};
  ASSERT_EQ(Gost34311Hash(reversedKey.data(), reversedKey.size(), 0, kek,
                          MakeGostHashParams(std::array<std::uint8_t, 32>{}, table)),
            0);
  const Bytes kekBytes(kek.begin(), kek.end());
  // The session key's words, least significant first, little-endian: its bytes reversed.
  const Bytes sessionBytes = Reversed(FromHex(sessionText));
  Bytes encryptedKey;
  for (std::size_t i = 0; i < 32; i += 8) {
    const Bytes block = encrypt(kekBytes, Bytes(sessionBytes.begin() + std::ptrdiff_t(i),
                                                sessionBytes.begin() + std::ptrdiff_t(i + 8)));
    encryptedKey.insert(encryptedKey.end(), block.begin(), block.end());
  }
  // The data, zero-padded, with the feedback gamma from the last block back.
  Bytes data(plain.begin(), plain.end());
  const std::size_t padding = (8 - data.size() % 8) % 8;
  data.resize(data.size() + padding, 0);
  const Bytes sessionKey = FromHex(sessionText);
  Bytes gamma = encrypt(sessionKey, Reversed(FromHex("3C1FA7B20E9D64A5")));
  for (std::size_t i = data.size() / 8; i-- > 0;) {
    for (std::size_t j = 0; j < 8; ++j) data[8 * i + j] ^= gamma[j];
    gamma = encrypt(sessionKey, Bytes(data.begin() + std::ptrdiff_t(8 * i),
                                      data.begin() + std::ptrdiff_t(8 * i + 8)));
  }
  ByteVector file = {'V', 'K', 'T', ' ', 'R', 'L', 'M', 0, 7, 'G', 'O', 'S', 'T', ' '};
  file.insert(file.end(), encryptedKey.begin(), encryptedKey.end());
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), {std::uint8_t(padding), 0, 0, 0});
  WriteFile(folder.file("H.SDPA"), file);

  TempFolder out;
  TCryptographerGOST r = reader(out.path().string());
  ASSERT_TRUE(r.DecodeFile(folder.file("H.SDPA"), kKey));
  EXPECT_EQ(ReadWholeFile(out.file("H.SDPA")), plain);
}

// Files whose header or sizes do not hold together are refused with a message, before any
// decryption, and nothing is written.
TEST_F(GostPackages, craftedHeadersAndSizesAreRefused) {
  const ByteVector plain = MakeZip({{"a.db", "content of a"}});
  WriteFile(folder.file("P.SDPA"), plain);
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("P.SDPA"), kKey, "GOST 15"));
  const ByteVector good = ReadWholeFile(folder.file("P.SDPA"));
  auto change = [&](auto edit) {
    ByteVector v = good;
    edit(v);
    return v;
  };
  auto setTrailer = [](ByteVector& v, std::uint32_t t) {
    for (int i = 0; i < 4; ++i) v[v.size() - 4 + std::size_t(i)] = std::uint8_t(t >> (8 * i));
  };
  struct Case {
    const char* name;
    ByteVector header; // the header volume P.SDPA
    ByteVector second; // a second volume P.001, when not empty
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"an empty file", {}, {}, "файл коротший за заголовок"},
      {"a file shorter than the header", ByteVector(good.begin(), good.begin() + 45), {},
       "файл коротший за заголовок"},
      {"a header without a trailer", ByteVector(good.begin(), good.begin() + 49), {},
       "файл коротший за заголовок"},
      {"another magic", change([](ByteVector& v) { v[4] = 'X'; }), {}, "це не пакет"},
      {"a package of the other kind",
       change([](ByteVector& v) { std::memcpy(v.data(), "CRYPTO ", 7); }), {}, "це не пакет"},
      {"byte 7 not zero", change([](ByteVector& v) { v[7] = 1; }), {}, "байт 7"},
      {"a version name of 21 characters", change([](ByteVector& v) { v[8] = 21; }), {},
       "назва версії"},
      {"trailer 8", change([&](ByteVector& v) { setTrailer(v, 8); }), {}, "більший за 7"},
      {"a negative trailer", change([&](ByteVector& v) { setTrailer(v, 0xFFFFFFFF); }), {},
       "більший за 7"},
      {"a trailer past the start of the data",
       change([&](ByteVector& v) {
         v.resize(46 + 4);
         setTrailer(v, 4);
       }),
       {}, "більший за дані"},
      {"data not of whole blocks", change([](ByteVector& v) { v.insert(v.end() - 4, 0x55); }), {},
       "не кратна 8"},
      {"a second volume shorter than its trailer", good, ByteVector{1, 2, 3},
       "коротший за лічильник"},
      {"a second volume with trailer 9", good, ByteVector{0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0},
       "більший за 7"},
  };
  for (const Case& c : cases) {
    TempFolder f;
    // With a second volume the header lies in the last of P.001, P.002.
    const std::string headerName = c.second.empty() ? f.file("P.SDPA") : f.file("P.002");
    WriteFile(headerName, c.header);
    if (!c.second.empty()) WriteFile(f.file("P.001"), c.second);
    const std::vector<std::string> before = f.names();
    TempFolder out;
    TCryptographerGOST r = reader(out.path().string());
    const std::string message = messageOf<ESecurityException>(
        [&] { r.DecodeFile(c.second.empty() ? headerName : f.file("P.001"), kKey); });
    EXPECT_TRUE(startsWith(message, "Пакет пошкоджено: P.")) << c.name << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(ReadWholeFile(headerName), c.header) << c.name;
    EXPECT_EQ(f.names(), before) << c.name;
    EXPECT_TRUE(out.names().empty()) << c.name;
  }
}

TEST_F(GostPackages, aWrongKeyOrAChangedByteIsRefusedAndNothingIsWritten) {
  WriteFile(folder.file("P.SDPA"), MakeZip({{"a.db", std::string(3000, 'a')}, {"b.db", "bbb"}}));
  WriteFile(folder.file("Q.SDPA"), ByteVector(1000, 'x'));
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("P.SDPA"), kKey, "GOST 15"));
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("Q.SDPA"), kKey, "GOST 15"));
  const ByteVector p = ReadWholeFile(folder.file("P.SDPA"));
  const ByteVector q = ReadWholeFile(folder.file("Q.SDPA"));
  TCryptographerGOST r = reader(folder.path().string());
  const std::string wrong = "Неправильний ключ або пакет пошкоджено";
  EXPECT_TRUE(startsWith(messageOf<ESecurityException>(
                             [&] { r.DecodeFile(folder.file("P.SDPA"), "another key"); }),
                         wrong));
  EXPECT_TRUE(startsWith(
      messageOf<ESecurityException>([&] { r.DecodeFile(folder.file("Q.SDPA"), kKey); }), wrong))
      << "a plaintext that is no archive";
  for (const std::size_t at : {std::size_t(20), std::size_t(45), std::size_t(46), p.size() / 2,
                               p.size() - 5}) {
    ByteVector bad = p;
    bad[at] ^= 0x10;
    WriteFile(folder.file("B.SDPA"), bad);
    EXPECT_TRUE(startsWith(
        messageOf<ESecurityException>([&] { r.DecodeFile(folder.file("B.SDPA"), kKey); }), wrong))
        << "byte " << at;
    EXPECT_EQ(ReadWholeFile(folder.file("B.SDPA")), bad);
  }
  EXPECT_EQ(messageOf<ESecurityException>([&] { r.DecodeFile(folder.file("P.SDPA"), ""); }),
            "Ключ пакету не задано.");
  EXPECT_EQ(messageOf<ESecurityException>(
                [&] { cryptographer.EncodeFile(folder.file("P.SDPA"), "", "GOST 15"); }),
            "Ключ пакету не задано.");
  EXPECT_EQ(ReadWholeFile(folder.file("P.SDPA")), p);
  EXPECT_EQ(ReadWholeFile(folder.file("Q.SDPA")), q);
}

TEST_F(GostPackages, missingPackagesAndFilesOfOtherExtensions) {
  EXPECT_EQ(messageOf<EExternalException>(
                [&] { cryptographer.DecodeFile(folder.file("Y.SDPA"), kKey); }),
            "Пакет не знайдено.");
  EXPECT_EQ(messageOf<EExternalException>(
                [&] { cryptographer.EncodeFile(folder.file("Y.SDPA"), kKey, "GOST 15"); }),
            "Пакет не знайдено.");
  WriteFile(folder.file("X.SDPA"), MakeZip({{"a", "b"}}));
  const ByteVector note = {'n', 'o', 't', 'e'};
  WriteFile(folder.file("X.TXT"), note);
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("X.SDPA"), kKey, "GOST 15"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], UpperCase(folder.file("X.TXT")) + " is not package file.");
  EXPECT_EQ(ReadWholeFile(folder.file("X.TXT")), note);
}

// --- Signatures of texts ----------------------------------------------------------------------

class GostSignatures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TSecurity::IsGeneratorInitialized()) TCryptographerDSTU().InitGenerator();
    std::mt19937_64 rng(15);
    do {
      privateKey.clear();
      for (int i = 0; i < 64; ++i) privateKey += "0123456789ABCDEF"[rng() % 16];
    } while (privateKey >= std::string(kGost94DefaultQ)); // below q
    publicKey = publicKeyOf(privateKey);
  }
  TCryptographerGOST c;
  std::string privateKey, publicKey;
};

TEST_F(GostSignatures, signAndVerifyTextsOfAnyLength) {
  for (const std::string& text :
       std::vector<std::string>{"1", "12345", "KX7 підпис рядка", std::string(1000, 'r')}) {
    const std::string signature = c.Sign(text, privateKey, "");
    EXPECT_EQ(signature.size(), 128u);
    EXPECT_TRUE(c.Verify(text, publicKey, signature, 0x0501)) << text;
    EXPECT_TRUE(c.Verify(text, publicKey, signature, 0)) << "the version is not used";
    EXPECT_FALSE(c.Verify(text + "!", publicKey, signature, 0x0501)) << text;
  }
  // Five characters are signed as eight, the last three "0".
  const std::string signature = c.Sign("12345", privateKey, "");
  EXPECT_TRUE(c.Verify("12345000", publicKey, signature, 0));
  EXPECT_TRUE(c.Verify("1234500", publicKey, signature, 0)) << "lengthened to 12345000 too";
  EXPECT_FALSE(c.Verify("123450000", publicKey, signature, 0));
}

TEST_F(GostSignatures, badTextsVerifyAsFalseAndBadKeysDoNotSign) {
  const std::string signature = c.Sign("text", privateKey, "");
  const struct {
    const char* name;
    std::string publicKey, signature;
  } cases[] = {
      {"signature of 127 digits", publicKey, signature.substr(1)},
      {"signature of 129 digits", publicKey, signature + "0"},
      {"signature with G", publicKey, "G" + signature.substr(1)},
      {"public key of 255 digits", publicKey.substr(1), signature},
      {"public key of 257 digits", publicKey + "0", signature},
      {"public key with G", "G" + publicKey.substr(1), signature},
      {"empty texts", "", ""},
  };
  for (const auto& c2 : cases) {
    EXPECT_FALSE(c.Verify("text", c2.publicKey, c2.signature, 0)) << c2.name;
  }
  EXPECT_FALSE(c.Verify("", publicKey, signature, 0)) << "an empty text has no hash";
  for (const std::string& key :
       {privateKey.substr(1), privateKey + "0", "G" + privateKey.substr(1), std::string()}) {
    EXPECT_THROW(c.Sign("text", key, ""), ESecurityException) << key;
  }
  EXPECT_THROW(c.Sign("", privateKey, ""), ESecurityException);
}

} // namespace
} // namespace tavn::crypto::test
