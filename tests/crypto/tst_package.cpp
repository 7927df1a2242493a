// The cryptographer base, the package file format and the software DSTU cryptographer: the
// header's bytes, packages of one and of several volumes, the older header generations, every
// refusal, signatures of texts, and the package parameters.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include "Errors.h"
#include "GostTestKit.h"
#include "GrdDSTU.h"
#include "Guards.h"
#include "PackageTestKit.h"
#include "cPackParamsStorage.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGost34311.h"
#include "uRandom.h"
#include "ZipStreamCheck.h"

namespace tavn::crypto::test {
namespace {

constexpr const char* kKey = "Ключ пакету 2024";

// --- Before the generators start --------------------------------------------------------------

// Runs first in this process: the flag of the started generators is never cleared.
TEST(Cryptographer, refusesToWorkBeforeTheGeneratorsStart) {
  ASSERT_FALSE(TSecurity::IsGeneratorInitialized());
  TCryptographerDSTU c;
  TempFolder folder;
  WriteFile(folder.file("A.SDPA"), MakeZip({{"a", "b"}}));
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.EncodeFile(folder.file("A.SDPA"), kKey, "DSTU 24"); }),
            "Generator of TSecurity not initialized.");
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.Sign("text", "01", "0102"); }),
            "Generator of TSecurity not initialized.");
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.Verify("text", "0102", "01", 0x0402); }),
            "Generator of TSecurity not initialized.");
}

// A source that always gives 0x55: no long run, an exact monobit, but one half-byte value.
bool stuckSource(std::uint8_t* out, std::size_t n) {
  std::memset(out, 0x55, n);
  return true;
}

TEST(Cryptographer, generatorStartRetriesShowsTheLastCodeAndRefuses) {
  Messages messages;
  SetPhysicalSource(stuckSource);
  TCryptographerDSTU c;
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.InitGenerator(); }),
            "Initialization cryptography library is failed.");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], GetDstuErrorText(crRngPoker));
  EXPECT_FALSE(TSecurity::IsGeneratorInitialized());
  // With no attempts the tests are not run and the generators start.
  c.InitAttemtCount = 0;
  c.InitGenerator();
  EXPECT_TRUE(TSecurity::IsGeneratorInitialized());
  SetPhysicalSource(nullptr);
  TCryptographerDSTU fresh;
  fresh.InitGenerator(); // the real source passes
}

// --- The header -------------------------------------------------------------------------------

TEST(CryptHeader, goldenBytesAtEveryOffset) {
  TCryptHeader h;
  h.setMagic("CRYPTO ");
  h.version = 0x0402;
  h.headerSize = 89;
  h.setVersionName("DSTU 24");
  for (std::size_t i = 0; i < 32; ++i) h.sessionKey[i] = std::uint8_t(0xA0 + i);
  h.synchro = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
  h.cardSerial = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8};
  h.loaderHeaderLink = 0x01020304;
  h.loaderHeaderLength = 48;
  h.volumeLength = 0x00ABCDEF;
  std::string expected = "43525950544F20"; // 0: "CRYPTO "
  expected += "0204";                      // 7: version 0x0402, little-endian
  expected += "59";                        // 9: 89
  expected += "07" "44535455203234" + std::string(26, '0'); // 10: 7, "DSTU 24", zeros
  std::string key;
  for (int i = 0; i < 32; ++i) key += ToHex(std::array<std::uint8_t, 1>{std::uint8_t(0xA0 + i)});
  expected += key;                          // 31: session key
  expected += "1112131415161718";           // 63: synchro
  expected += "C1C2C3C4C5C6C7C8";           // 71: card serial
  expected += "04030201";                   // 79: loader link
  expected += "3000";                       // 83: 48
  expected += "EFCDAB00";                   // 85: volume length
  const auto bytes = h.ToBytes();
  EXPECT_EQ(UpperCase(ToHex(bytes)), UpperCase(expected));
  const TCryptHeader back = TCryptHeader::FromBytes(bytes);
  EXPECT_EQ(back.ToBytes(), bytes);
  EXPECT_EQ(back.versionNameText(), "DSTU 24");
  EXPECT_EQ(back.variant(), 2);
  EXPECT_EQ(back.generation(), 4);
}

TEST(CryptHeader, versionNameIsCutToTwentyCharacters) {
  TCryptHeader h;
  h.setVersionName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(h.versionNameText(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(h.versionName[0], 20);
}

TEST(CryptHeader, layoutOfEveryGeneration) {
  struct Case {
    const char* name;
    std::uint16_t version;
    std::uint8_t size;
    std::uint16_t lh;
    std::uint32_t volume;
    std::size_t file;
    VolumeLayout expected;
  };
  const std::vector<Case> cases = {
      {"generation 1", 0x0102, 0, 48, 0, 200, {79, 0, 79, 121}},
      {"generation 2 without loader header", 0x0202, 0, 0, 0, 200, {85, 0, 85, 115}},
      {"generation 2 with loader header", 0x0202, 0, 48, 0, 200, {85, 85, 133, 67}},
      {"generation 3", 0x0302, 0, 48, 150, 200, {89, 89, 137, 13}},
      {"generation 4", 0x0402, 89, 0, 200, 200, {89, 0, 89, 111}},
      {"generation 4, longer header", 0x0403, 100, 48, 160, 170, {100, 100, 148, 12}},
  };
  for (const Case& c : cases) {
    TCryptHeader h;
    h.version = c.version;
    h.headerSize = c.size;
    h.loaderHeaderLength = c.lh;
    h.volumeLength = c.volume;
    const auto layout = HeaderVolumeLayout(h, c.file);
    ASSERT_TRUE(layout) << c.name;
    EXPECT_EQ(layout->headerLength, c.expected.headerLength) << c.name;
    EXPECT_EQ(layout->loaderHeaderOffset, c.expected.loaderHeaderOffset) << c.name;
    EXPECT_EQ(layout->dataOffset, c.expected.dataOffset) << c.name;
    EXPECT_EQ(layout->dataLength, c.expected.dataLength) << c.name;
    EXPECT_EQ(TCryptographerDSTU::GetLoaderHeaderOffset(h), c.expected.loaderHeaderOffset) << c.name;
  }
}

// --- Routines ---------------------------------------------------------------------------------

TEST(CryptoRoutines, namesPaddingAndBytes) {
  EXPECT_EQ(ExtractNameWithoutExt("/d/x.y/PACK.SDPA"), "/d/x.y/PACK");
  EXPECT_EQ(ExtractNameWithoutExt("/d/x.y/PACK"), "/d/x.y/PACK");
  EXPECT_EQ(ExtractNameWithoutExt("PACK.001"), "PACK");
  EXPECT_EQ(IntToStrPadded(7, 3, '0'), "007");
  EXPECT_EQ(IntToStrPadded(1234, 3, '0'), "1234");
  EXPECT_TRUE(SameBytes(ByteVector{1, 2}, ByteVector{1, 2}));
  EXPECT_FALSE(SameBytes(ByteVector{1, 2}, ByteVector{1, 2, 0}));
  for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 31u, 32u}) {
    ByteVector v(n, 0xAA);
    TSecurity::PadToBlock(v);
    EXPECT_EQ(v.size(), (n + 7) / 8 * 8) << n;
    EXPECT_TRUE(std::all_of(v.begin() + std::ptrdiff_t(n), v.end(), [](auto b) { return b == 0; }));
  }
  const std::array<std::uint8_t, 10> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(TCryptographerDSTU::LastBlock(data), (std::array<std::uint8_t, 8>{3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(TCryptographerDSTU::LastBlock(std::span(data).first(5)), (std::array<std::uint8_t, 8>{}));
}

// --- Keys -------------------------------------------------------------------------------------

// The key-encryption key by its definition: D = the key's characters, S[7], S[S[0] mod 7];
// hashed once and then S[4] more times.
SessionKey kekByDefinition(const std::string& key, const Synchro& s) {
  ByteVector d(key.begin(), key.end());
  d.push_back(s[7]);
  d.push_back(s[s[0] % 7]);
  const GostHashParams params = KeyDerivationHashParams();
  GostHashValue h{};
  Gost34311Hash(d.data(), d.size(), 0, h, params);
  for (int i = 0; i < s[4]; ++i) {
    const GostHashValue prev = h;
    Gost34311Hash(prev.data(), prev.size(), 0, h, params);
  }
  return h;
}

TEST(KeyEncryptionKey, edgeValuesOfTheSynchro) {
  struct Case {
    const char* name;
    Synchro s;
  };
  const std::vector<Case> cases = {
      {"S[4] = 0: one hash", {0, 1, 2, 3, 0, 5, 6, 7}},
      {"S[4] = 1: two hashes", {1, 1, 2, 3, 1, 5, 6, 7}},
      {"S[4] = 255: 256 hashes", {2, 1, 2, 3, 255, 5, 6, 7}},
      {"S[0] = 6: index 6", {6, 0x10, 0x20, 0x30, 9, 0x50, 0x60, 0x70}},
      {"S[0] = 7: index 0, never 7", {7, 0x10, 0x20, 0x30, 9, 0x50, 0x60, 0x70}},
      {"S[0] = 255: index 3", {255, 0x10, 0x20, 0x30, 9, 0x50, 0x60, 0x70}},
  };
  std::vector<SessionKey> seen;
  for (const Case& c : cases) {
    const SessionKey kek = TCryptographerDSTU::DeriveKeyEncryptionKey(kKey, c.s);
    EXPECT_EQ(kek, kekByDefinition(kKey, c.s)) << c.name;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), kek), 0) << c.name;
    seen.push_back(kek);
  }
  // The starting value of the derivation is a setting.
  const Synchro s = cases[0].s;
  const SessionKey before = TCryptographerDSTU::DeriveKeyEncryptionKey(kKey, s);
  ASSERT_TRUE(SetCryptoSetting("PACK_KEK_H0", std::string(64, '0')));
  EXPECT_NE(TCryptographerDSTU::DeriveKeyEncryptionKey(kKey, s), before);
  ResetCryptoSettings();
  EXPECT_EQ(TCryptographerDSTU::DeriveKeyEncryptionKey(kKey, s), before);
}

TEST(KeyEncryptionKey, sessionKeyRoundTripAndTheVersionName) {
  TCryptographerDSTU c;
  EXPECT_EQ(c.GetVersion(), 0x0402);
  EXPECT_EQ(c.GetVersionName(), "DSTU 24");
  SessionKey key{}, kek{};
  for (std::size_t i = 0; i < 32; ++i) {
    key[i] = std::uint8_t(i);
    kek[i] = std::uint8_t(255 - i);
  }
  SessionKey data = key;
  c.EncryptKeyECB(data, kek, 0x0402);
  EXPECT_NE(data, key);
  c.DecryptKeyECB(data, kek, 0x0403);
  EXPECT_EQ(data, key);
  GostSBoxRows sbox{};
  EXPECT_FALSE(c.GetSBox(0x0405, sbox));
  EXPECT_EQ(sbox, GostSBoxRows{});
  EXPECT_THROW(c.EncryptKeyECB(data, kek, 0x0401), ESecurityException);
}

// --- Packages ---------------------------------------------------------------------------------

class Packages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TSecurity::IsGeneratorInitialized()) TCryptographerDSTU().InitGenerator();
    cryptographer.AddPackExtention("sdpa");
  }
  TCryptographerDSTU cryptographer;
  TempFolder folder;
  Messages messages;
};

TEST_F(Packages, oneVolumeRoundTripWithLoaderHeader) {
  const ByteVector plain = MakeZip({{"pupils.db", std::string(5000, 'p')}, {"staff.db", "s"}});
  const std::string name = folder.file("X.SDPA");
  WriteFile(name, plain);
  LoaderHeader loader;
  loader.fill(' ');
  std::memcpy(loader.data() + 24, "TAVN_ALL", 8);
  cryptographer.OnHeaderCreated = [&](TCryptographer& sender, TCryptHeader& header) {
    sender.SetLoaderHeader(loader);
    header.loaderHeaderLink = 1;
    header.loaderHeaderLength = 48;
  };
  ASSERT_TRUE(cryptographer.EncodeFile(name, kKey, cryptographer.GetVersionName()));
  const ByteVector packed = ReadWholeFile(name);
  ASSERT_EQ(packed.size(), plain.size() + 89 + 48);
  const TCryptHeader h = TCryptHeader::FromBytes(packed);
  EXPECT_EQ(h.magicText(), "CRYPTO ");
  EXPECT_EQ(h.version, 0x0402);
  EXPECT_EQ(h.headerSize, 89);
  EXPECT_EQ(h.versionNameText(), "DSTU 24");
  EXPECT_EQ(h.cardSerial, (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(h.loaderHeaderLength, 48);
  EXPECT_EQ(h.volumeLength, packed.size());
  EXPECT_TRUE(std::equal(loader.begin(), loader.end(), packed.begin() + 89));
  EXPECT_FALSE(std::equal(plain.begin(), plain.end(), packed.begin() + 137));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"X.SDPA"}); // no temporary file left

  TCryptographerDSTU reader;
  reader.AddPackExtention("SDPA");
  TempFolder out;
  reader.DecodePath = out.path().string();
  ASSERT_TRUE(reader.DecodeFile(name, kKey));
  EXPECT_EQ(ReadWholeFile(out.file("X.SDPA")), plain);
  EXPECT_EQ(ReadWholeFile(name), packed); // decoded elsewhere: the package stays
  // Decoded into its own folder the package becomes its plaintext.
  reader.DecodePath = folder.path().string() + "/";
  ASSERT_TRUE(reader.DecodeFile(name, kKey));
  EXPECT_EQ(ReadWholeFile(name), plain);
}

TEST_F(Packages, severalVolumesHeaderInTheLast) {
  const ByteVector zip = MakeZip({{"big.db", std::string(30000, 'q') + "end"}});
  // The archive cut into three volumes; the package is named by a missing X.SDPA.
  const std::size_t third = zip.size() / 3;
  const std::vector<ByteVector> parts = {
      ByteVector(zip.begin(), zip.begin() + std::ptrdiff_t(third)),
      ByteVector(zip.begin() + std::ptrdiff_t(third), zip.begin() + std::ptrdiff_t(2 * third)),
      ByteVector(zip.begin() + std::ptrdiff_t(2 * third), zip.end())};
  for (std::size_t i = 0; i < parts.size(); ++i) WriteFile(folder.file("X.00" + std::to_string(i + 1)), parts[i]);
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("X.SDPA"), kKey, "DSTU 24"));
  EXPECT_EQ(LastVolumeName(folder.file("X.001")), folder.file("X.003"));
  // Only the last volume carries the header.
  EXPECT_EQ(ReadWholeFile(folder.file("X.001")).size(), parts[0].size());
  EXPECT_EQ(ReadWholeFile(folder.file("X.002")).size(), parts[1].size());
  const ByteVector last = ReadWholeFile(folder.file("X.003"));
  EXPECT_EQ(last.size(), parts[2].size() + 89);
  EXPECT_EQ(TCryptHeader::FromBytes(last).magicText(), "CRYPTO ");

  TCryptographerDSTU reader;
  TempFolder out;
  reader.DecodePath = out.path().string();
  ASSERT_TRUE(reader.DecodeFile(folder.file("X.SDPA"), kKey));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(ReadWholeFile(out.file("X.00" + std::to_string(i + 1))), parts[i]) << i;
  }
}

// Volumes longer than the buffer they stream through, cut at odd sizes: the gamma runs on
// across the pieces and the volumes, the files decode to what the in-memory reader gives, and
// a damaged volume leaves the decoding folder empty.
TEST_F(Packages, largeVolumesStreamAcrossTheBuffer) {
  std::string noise(900000, '\0');
  std::uint32_t x = 2024;
  for (char& c : noise) {
    x = x * 1664525u + 1013904223u;
    c = char(x >> 24);
  }
  const ByteVector zip = MakeZip({{"noise.db", noise}, {"tail.db", "tail"}});
  ASSERT_GT(zip.size(), 700000u);
  const std::vector<std::size_t> cuts = {262147, 262147 + 300001, zip.size()};
  std::vector<ByteVector> parts;
  for (std::size_t i = 0, from = 0; i < cuts.size(); from = cuts[i++]) {
    parts.emplace_back(zip.begin() + std::ptrdiff_t(from), zip.begin() + std::ptrdiff_t(cuts[i]));
    WriteFile(folder.file("L.00" + std::to_string(i + 1)), parts.back());
  }
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("L.001"), kKey, "DSTU 24"));
  std::vector<ByteVector> packed;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    packed.push_back(ReadWholeFile(folder.file("L.00" + std::to_string(i + 1))));
  }
  EXPECT_EQ(packed[2].size(), parts[2].size() + 89);
  EXPECT_EQ(TCryptHeader::FromBytes(packed[2]).volumeLength, packed[2].size());

  // The gamma in one run over the volumes in its order (the header volume first) gives the
  // same ciphertext as the pieces.
  TCryptographerDSTU whole;
  whole.CryptHeader = TCryptHeader::FromBytes(packed[2]);
  SessionKey sessionKey{};
  whole.DecryptSessionKey(kKey, sessionKey);
  whole.StartGamma(sessionKey, whole.CryptHeader.synchro, whole.CryptHeader.version);
  ByteVector run = parts[2], cipher(packed[2].begin() + 89, packed[2].end());
  for (const std::size_t i : {1, 0}) {
    run.insert(run.end(), parts[i].begin(), parts[i].end());
    cipher.insert(cipher.end(), packed[i].begin(), packed[i].end());
  }
  whole.ApplyGamma(run);
  EXPECT_TRUE(run == cipher);

  TCryptographerDSTU memoryReader;
  EXPECT_EQ(DecodePackageVolumes(memoryReader, packed, kKey), parts);

  TCryptographerDSTU reader;
  TempFolder out;
  reader.DecodePath = out.path().string();
  ASSERT_TRUE(reader.DecodeFile(folder.file("L.001"), kKey));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(ReadWholeFile(out.file("L.00" + std::to_string(i + 1))), parts[i]) << i;
  }

  ByteVector damaged = packed[1];
  damaged[270000] ^= 0x10;
  WriteFile(folder.file("L.002"), damaged);
  TempFolder empty;
  reader.DecodePath = empty.path().string();
  EXPECT_EQ(messageOf<ESecurityException>([&] { reader.DecodeFile(folder.file("L.001"), kKey); })
                .rfind("Неправильний ключ або пакет пошкоджено", 0),
            0u);
  EXPECT_TRUE(empty.names().empty());
}

// A card cryptographer sees the header volume's plaintext, in order, on both sides, appends
// its trailer before the encryption, and refuses a package whose MAC does not check.
TEST_F(Packages, theHeaderVolumeHooksSeeItsWholePlaintext) {
  struct Card : TCryptographerDSTU {
    ByteVector seen;
    bool macGood = true;
    void StartHeaderVolume() override { seen.clear(); }
    void TakeHeaderVolumeData(std::span<const std::uint8_t> plain) override {
      seen.insert(seen.end(), plain.begin(), plain.end());
    }
    ByteVector HeaderVolumeTrailer() override { return {1, 2, 3, 4, 5, 6, 7, 8}; }
    bool CheckMAC() override { return macGood; }
  };
  std::string big(300000, 'z');
  const ByteVector plain = MakeZip({{"a.db", big}});
  WriteFile(folder.file("C.SDPA"), plain);
  Card card;
  card.AddPackExtention("SDPA");
  ASSERT_TRUE(card.EncodeFile(folder.file("C.SDPA"), kKey, "DSTU 24"));
  EXPECT_EQ(card.seen, plain);
  const ByteVector packed = ReadWholeFile(folder.file("C.SDPA"));
  ASSERT_EQ(packed.size(), plain.size() + 8 + 89);
  EXPECT_EQ(TCryptHeader::FromBytes(packed).volumeLength, packed.size());

  Card reader;
  reader.macGood = false;
  EXPECT_EQ(messageOf<ESecurityException>([&] { DecodePackageVolumes(reader, {packed}, kKey); }),
            "Вміст пакету пошкоджено.");
  ByteVector withTrailer = plain;
  withTrailer.insert(withTrailer.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(reader.seen, withTrailer);
}

TEST_F(Packages, aFileOfAnotherExtensionIsShownAndLeftAlone) {
  WriteFile(folder.file("X.SDPA"), MakeZip({{"a", "b"}}));
  const ByteVector note = {'n', 'o', 't', 'e'};
  WriteFile(folder.file("X.TXT"), note);
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("X.SDPA"), kKey, "DSTU 24"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], UpperCase(folder.file("X.TXT")) + " is not package file.");
  EXPECT_EQ(ReadWholeFile(folder.file("X.TXT")), note);
}

TEST_F(Packages, aMissingPackageIsNotFound) {
  EXPECT_EQ(messageOf<EExternalException>([&] { cryptographer.DecodeFile(folder.file("Y.SDPA"), kKey); }),
            "Пакет не знайдено.");
  EXPECT_EQ(messageOf<EExternalException>(
                [&] { cryptographer.EncodeFile(folder.file("Y.SDPA"), kKey, "DSTU 24"); }),
            "Пакет не знайдено.");
}

// The header of an older generation built by hand around data encrypted as those packages are.
ByteVector oldPackage(std::uint16_t version, std::size_t headerLength, bool withLoader,
                      const ByteVector& plain, const LoaderHeader& loader) {
  TCryptographerDSTU c;
  TCryptHeader h;
  h.setMagic("CRYPTO ");
  h.version = version;
  h.headerSize = std::uint8_t(headerLength);
  h.setVersionName("DSTU 21");
  h.synchro = {9, 8, 7, 6, 5, 4, 3, 2};
  SessionKey session{};
  for (std::size_t i = 0; i < 32; ++i) session[i] = std::uint8_t(i * 3 + 1);
  SessionKey encrypted = session;
  c.EncryptKeyECB(encrypted, TCryptographerDSTU::DeriveKeyEncryptionKey(kKey, h.synchro), version);
  h.sessionKey = encrypted;
  h.loaderHeaderLink = withLoader ? 7 : 0;
  h.loaderHeaderLength = withLoader ? 48 : 0;
  h.volumeLength = std::uint32_t(plain.size() + headerLength + (withLoader ? 48 : 0));
  ByteVector data = plain;
  c.StartGamma(session, h.synchro, version);
  c.ApplyGamma(data);
  const auto full = h.ToBytes();
  ByteVector out(full.begin(), full.begin() + std::ptrdiff_t(headerLength));
  if (withLoader) out.insert(out.end(), loader.begin(), loader.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST_F(Packages, olderHeaderGenerationsAreRead) {
  const ByteVector plain = MakeZip({{"old.db", "an older package"}});
  LoaderHeader loader;
  loader.fill('L');
  struct Case {
    const char* name;
    std::uint16_t version;
    std::size_t header;
    bool loader;
  };
  for (const Case& c : std::vector<Case>{{"generation 1, software", 0x0102, 79, false},
                                         {"generation 1, card variant", 0x0103, 79, false},
                                         {"generation 2, no loader header", 0x0202, 85, false},
                                         {"generation 2, loader header at 85", 0x0202, 85, true},
                                         {"generation 3", 0x0302, 89, true}}) {
    TempFolder f;
    const std::string name = f.file("OLD.SDPA");
    WriteFile(name, oldPackage(c.version, c.header, c.loader, plain, loader));
    TCryptographerDSTU reader;
    reader.AddPackExtention("SDPA");
    reader.DecodePath = f.path().string();
    ASSERT_NO_THROW(reader.DecodeFile(name, kKey)) << c.name;
    EXPECT_EQ(ReadWholeFile(name), plain) << c.name;
  }
}

// Refused before anything is decrypted: every field the reader relies on.
TEST_F(Packages, everyHeaderFieldRefusal) {
  const ByteVector plain = MakeZip({{"a.db", "content of a"}});
  WriteFile(folder.file("P.SDPA"), plain);
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("P.SDPA"), kKey, "DSTU 24"));
  const ByteVector good = ReadWholeFile(folder.file("P.SDPA"));
  auto change = [&](auto edit) {
    ByteVector v = good;
    edit(v);
    return v;
  };
  struct Case {
    const char* name;
    ByteVector volume;
  };
  const std::vector<Case> cases = {
      {"magic", change([](ByteVector& v) { v[0] = 'X'; })},
      {"a card package's magic", change([](ByteVector& v) { std::memcpy(v.data(), "S CARD ", 7); })},
      {"variant 5", change([](ByteVector& v) { v[7] = 5; })},
      {"generation 0", change([](ByteVector& v) { v[8] = 0; })},
      {"header size 88", change([](ByteVector& v) { v[9] = 88; })},
      {"header size past the file", change([](ByteVector& v) { v[9] = 255; v.resize(200); })},
      {"loader header length 47", change([](ByteVector& v) { v[83] = 47; })},
      {"loader header length 48 past the volume length",
       change([](ByteVector& v) { v[83] = 48; v.resize(89 + 20); v[85] = 89 + 20; v[86] = 0; v[87] = 0; v[88] = 0; })},
      {"volume length past the file", change([](ByteVector& v) { v[86] += 1; })},
      {"volume length below the header", change([](ByteVector& v) { v[85] = 10; v[86] = 0; v[87] = 0; v[88] = 0; })},
      {"a file shorter than the oldest header", ByteVector(good.begin(), good.begin() + 60)},
      {"an empty file", ByteVector{}},
  };
  for (const Case& c : cases) {
    const std::string message = messageOf<ESecurityException>(
        [&] { DecodePackageVolumes(cryptographer, {c.volume}, kKey); });
    EXPECT_EQ(message.rfind("Заголовок пакету пошкоджено", 0), 0u) << c.name << ": " << message;
  }
}

// One byte changed in each region of a package made here: refused with a message, and
// nothing written.
TEST_F(Packages, aChangedByteInAnyRegionIsRefusedAndNothingIsWritten) {
  const ByteVector plain = MakeZip({{"a.db", std::string(3000, 'a')}, {"b.db", "bbb"}});
  WriteFile(folder.file("P.SDPA"), plain);
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("P.SDPA"), kKey, "DSTU 24"));
  const ByteVector good = ReadWholeFile(folder.file("P.SDPA"));
  struct Case {
    const char* name;
    std::size_t at;
  };
  const std::vector<Case> cases = {
      {"header: magic", 2},          {"header: version", 8},
      {"header: synchro", 63},       {"header: synchro byte 4", 67},
      {"header: volume length", 86}, {"key block, first byte", 31},
      {"key block, last byte", 62},  {"data: first byte", 89},
      {"data: a byte of an entry", 89 + 60}, {"data: the middle", 89 + (good.size() - 89) / 2},
      {"data: the last byte", good.size() - 1},
  };
  for (const Case& c : cases) {
    TempFolder f;
    ByteVector bad = good;
    bad[c.at] ^= 0x04;
    const std::string name = f.file("P.SDPA");
    WriteFile(name, bad);
    TCryptographerDSTU reader;
    reader.AddPackExtention("SDPA");
    reader.DecodePath = f.path().string();
    std::string message;
    try {
      reader.DecodeFile(name, kKey);
      message = "(decoded)";
    } catch (const EKovrelException& e) {
      message = e.what();
    }
    EXPECT_TRUE(message.rfind("Заголовок пакету пошкоджено", 0) == 0 ||
                message.rfind("Неправильний ключ або пакет пошкоджено", 0) == 0)
        << c.name << ": " << message;
    EXPECT_EQ(ReadWholeFile(name), bad) << c.name;
    EXPECT_EQ(f.names(), std::vector<std::string>{"P.SDPA"}) << c.name;
  }
}

TEST_F(Packages, aWrongKeyOrAPlaintextThatIsNoArchiveIsRefused) {
  WriteFile(folder.file("P.SDPA"), MakeZip({{"a", "b"}}));
  WriteFile(folder.file("Q.SDPA"), ByteVector(1000, 'x'));
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("P.SDPA"), kKey, "DSTU 24"));
  ASSERT_TRUE(cryptographer.EncodeFile(folder.file("Q.SDPA"), kKey, "DSTU 24"));
  const ByteVector p = ReadWholeFile(folder.file("P.SDPA")), q = ReadWholeFile(folder.file("Q.SDPA"));
  cryptographer.DecodePath = folder.path().string();
  for (const auto& [name, key] : std::vector<std::pair<std::string, std::string>>{
           {"P.SDPA", "another key"}, {"P.SDPA", ""}, {"Q.SDPA", kKey}}) {
    EXPECT_EQ(messageOf<ESecurityException>([&] { cryptographer.DecodeFile(folder.file(name), key); })
                  .rfind("Неправильний ключ або пакет пошкоджено", 0),
              0u)
        << name << " / " << key;
  }
  EXPECT_EQ(ReadWholeFile(folder.file("P.SDPA")), p);
  EXPECT_EQ(ReadWholeFile(folder.file("Q.SDPA")), q);
}

// --- The archive check as the plaintext streams -----------------------------------------------

void putLE16(ByteVector& b, std::size_t at, std::uint16_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void putLE32(ByteVector& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
std::uint32_t getLE32(const ByteVector& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
void append(ByteVector& b, std::initializer_list<std::uint32_t> fields, const std::vector<int>& widths) {
  std::size_t i = 0;
  for (const std::uint32_t v : fields) {
    const std::size_t at = b.size();
    b.resize(at + std::size_t(widths[i]));
    if (widths[i++] == 2) putLE16(b, at, std::uint16_t(v)); else putLE32(b, at, v);
  }
}

std::string noise(std::size_t size, std::uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return out;
}

// An archive made by libzip, every entry stored or deflated, with the archive's comment.
ByteVector libzipArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                         bool stored, const std::string& comment = {}) {
  TempFolder folder;
  const std::string name = folder.file("a.zip");
  int error = 0;
  zip_t* archive = zip_open(name.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [entry, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t i = zip_file_add(archive, entry.c_str(), source, 0);
    zip_set_file_compression(archive, zip_uint64_t(i), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (!comment.empty()) zip_set_archive_comment(archive, comment.data(), zip_uint16_t(comment.size()));
  EXPECT_EQ(zip_close(archive), 0);
  return ReadWholeFile(name);
}

// An archive of stored entries written here byte by byte, for what libzip does not write.
struct HandEntry {
  enum Kind { Plain, Descriptor, Zip64 };
  HandEntry(std::string n, std::string d, std::uint16_t f = 0, ByteVector x = {}, Kind k = Plain)
      : name(std::move(n)), data(std::move(d)), flags(f), extra(std::move(x)),
        descriptor(k == Descriptor), zip64(k == Zip64) {}
  std::string name, data;
  std::uint16_t flags;
  ByteVector extra; // in both headers
  bool descriptor;  // sizes and checksum behind the data, zeros in the local header
  bool zip64;       // sizes in a zip64 extra field
};
ByteVector handArchive(const std::vector<HandEntry>& entries) {
  ByteVector out, directory;
  const std::vector<int> local = {4, 2, 2, 2, 2, 2, 4, 4, 4, 2, 2};
  const std::vector<int> central = {4, 2, 2, 2, 2, 2, 2, 4, 4, 4, 2, 2, 2, 2, 2, 4, 4};
  for (const HandEntry& e : entries) {
    const auto offset = std::uint32_t(out.size());
    const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                         uInt(e.data.size())));
    const auto size = std::uint32_t(e.data.size());
    ByteVector extra = e.extra;
    std::uint32_t headerSize = size;
    if (e.zip64) {
      headerSize = 0xFFFFFFFFu;
      const std::size_t at = extra.size();
      extra.resize(at + 20, 0);
      putLE16(extra, at, 1);
      putLE16(extra, at + 2, 16);
      putLE32(extra, at + 4, size);
      putLE32(extra, at + 12, size);
    }
    const std::uint16_t flags = std::uint16_t(e.flags | (e.descriptor ? 8 : 0));
    append(out, {0x04034b50, e.zip64 ? 45u : 10u, flags, 0, 0, 0x21, e.descriptor ? 0 : crc,
                 e.descriptor ? 0 : headerSize, e.descriptor ? 0 : headerSize,
                 std::uint32_t(e.name.size()), std::uint32_t(extra.size())},
           local);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), e.data.begin(), e.data.end());
    if (e.descriptor) append(out, {0x08074b50, crc, size, size}, {4, 4, 4, 4});
    append(directory, {0x02014b50, 0x031e, e.zip64 ? 45u : 10u, flags, 0, 0, 0x21, crc,
                       headerSize, headerSize, std::uint32_t(e.name.size()),
                       std::uint32_t(extra.size()), 0, 0, 0, 0, offset},
           central);
    directory.insert(directory.end(), e.name.begin(), e.name.end());
    directory.insert(directory.end(), extra.begin(), extra.end());
  }
  const auto directoryOffset = std::uint32_t(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  append(out, {0x06054b50, 0, 0, std::uint32_t(entries.size()), std::uint32_t(entries.size()),
               std::uint32_t(directory.size()), directoryOffset, 0},
         {4, 2, 2, 2, 2, 4, 4, 2});
  return out;
}

// Where the end record and the central directory begin.
std::size_t endRecordOf(const ByteVector& zip) {
  for (std::size_t at = zip.size() - 22;; --at) {
    if (getLE32(zip, at) == 0x06054b50) return at;
    if (at == 0) return 0;
  }
}
std::size_t directoryOf(const ByteVector& zip) { return getLE32(zip, endRecordOf(zip) + 16); }

ByteVector changed(ByteVector zip, const std::function<void(ByteVector&)>& change) {
  change(zip);
  return zip;
}

bool streamProves(const ByteVector& zip, std::size_t piece) {
  ZipStreamCheck check(zip.size());
  for (std::size_t at = 0; at < zip.size(); at += piece) {
    check.Take(std::span(zip).subspan(at, std::min(piece, zip.size() - at)));
  }
  return check.ProvedWhole();
}

struct ArchiveCase {
  const char* name;
  std::function<ByteVector()> make;
  bool whole;  // what the full check (libzip) finds
  bool proved; // whether the streaming check proves it alone
};

const std::vector<ArchiveCase>& archiveCases() {
  static const std::string big = noise(700000, 7);
  static const auto stored = [] { return libzipArchive({{"pupils.db", big}, {"a.txt", "a"}}, true); };
  static const auto deflated = [] {
    return libzipArchive({{"pupils.db", big + std::string(200000, 'x')},
                          {"empty.db", ""},
                          {"classes.db", std::string(5000, 'c')}},
                         false);
  };
  static const std::vector<ArchiveCase> cases = {
      {"stored, whole", stored, true, true},
      {"deflated and empty entries, whole", deflated, true, true},
      {"made by the test kit (UTF-8 names)", [] { return MakeZip({{"a.db", "aaaa"}, {"b.db", "b"}}); }, true, true},
      {"with the archive's comment", [] { return libzipArchive({{"a.db", "abc"}}, false, "Школа 1"); }, true, true},
      {"written by hand", [] { return handArchive({{"a.db", "abc"}, {"b/c.db", big.substr(0, 999)}}); }, true, true},
      {"with timestamp extra fields", [] {
         return handArchive({{"a.db", "abc", 0, {0x55, 0x54, 5, 0, 1, 2, 3, 4, 5}}});
       }, true, true},
      {"cut short by one byte", [] { ByteVector z = stored(); z.pop_back(); return z; }, false, false},
      {"cut in the middle of the data", [] { ByteVector z = stored(); z.resize(z.size() / 2); return z; }, false, false},
      {"cut after the central directory", [] { ByteVector z = stored(); z.resize(endRecordOf(z)); return z; }, false, false},
      {"a stored byte changed", [] { return changed(stored(), [](ByteVector& z) { z[5000] ^= 1; }); }, false, false},
      {"a deflated byte changed", [] { return changed(deflated(), [](ByteVector& z) { z[90000] ^= 0x20; }); }, false, false},
      {"the checksum changed in both headers", [] {
         return changed(stored(), [](ByteVector& z) {
           z[14] ^= 1;
           z[directoryOf(z) + 16] ^= 1;
         });
       }, false, false},
      {"the checksum changed in the central directory", [] {
         return changed(stored(), [](ByteVector& z) { z[directoryOf(z) + 16] ^= 1; });
       }, false, false},
      {"central directory: an entry's offset", [] {
         return changed(stored(), [](ByteVector& z) { z[directoryOf(z) + 42] ^= 1; });
       }, false, false},
      {"central directory: an entry's name", [] {
         return changed(stored(), [](ByteVector& z) { z[directoryOf(z) + 46] ^= 1; });
       }, false, false},
      {"central directory: an entry's size", [] {
         return changed(stored(), [](ByteVector& z) { z[directoryOf(z) + 24] ^= 1; });
       }, false, false},
      {"end record: the number of entries", [] {
         return changed(stored(), [](ByteVector& z) { z[endRecordOf(z) + 10] ^= 1; });
       }, false, false},
      {"end record: the directory's offset", [] {
         return changed(stored(), [](ByteVector& z) { z[endRecordOf(z) + 16] ^= 1; });
       }, false, false},
      {"bytes behind the end record", [] { ByteVector z = stored(); z.push_back(0); return z; }, false, false},
      {"two entries of one name", [] { return handArchive({{"a.db", "1"}, {"a.db", "2"}}); }, false, false},
      {"not an archive", [] { const std::string n = noise(5000, 3); return ByteVector(n.begin(), n.end()); }, false, false},
      // Left to the full check, which accepts them.
      {"a data descriptor", [] { return handArchive({{"a.db", "abc", 0, {}, HandEntry::Descriptor}}); }, true, false},
      {"zip64 sizes", [] { return handArchive({{"a.db", "abc", 0, {}, HandEntry::Zip64}}); }, true, false},
      {"an unknown extra field", [] {
         return handArchive({{"a.db", "abc", 0, {0x34, 0x12, 1, 0, 9}}});
       }, true, false},
      {"an end signature in the comment", [] {
         ByteVector z = libzipArchive({{"a.db", "abc"}}, false);
         const std::string comment("x\x50\x4b\x05\x06y", 6);
         putLE16(z, endRecordOf(z) + 20, std::uint16_t(comment.size()));
         z.insert(z.end(), comment.begin(), comment.end());
         return z;
       }, true, false},
      {"a UTF-8 name beyond ASCII", [] {
         return handArchive({{"учні.db", "abc", 0x800}});
       }, true, false},
  };
  return cases;
}

// Every case gets the same answer from the check made while decrypting as from the full check,
// in pieces of any size; the ordinary archives are proved without the full check.
TEST(ArchiveStreamCheck, agreesWithTheFullCheck) {
  for (const ArchiveCase& c : archiveCases()) {
    const ByteVector zip = c.make();
    EXPECT_EQ(IsWholeZipArchive(zip), c.whole) << c.name;
    for (const std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(4096), zip.size()}) {
      const bool proved = streamProves(zip, piece);
      EXPECT_EQ(proved, c.proved) << c.name << ", pieces of " << piece;
      if (proved) {
        EXPECT_TRUE(IsWholeZipArchive(zip)) << c.name;
      }
    }
  }
}

// Decoding accepts a package exactly when the full check accepts its archive, in one volume
// and in three cut at odd places; a refused package of files leaves no file behind.
TEST_F(Packages, decodingAcceptsWhatTheFullCheckAccepts) {
  for (const ArchiveCase& c : archiveCases()) {
    const ByteVector zip = c.make();
    const bool whole = IsWholeZipArchive(zip);
    for (const std::size_t count : {1u, 3u}) {
      TempFolder in, out;
      std::vector<ByteVector> parts;
      for (std::size_t i = 0, from = 0; i < count; ++i) {
        const std::size_t to = i + 1 == count ? zip.size() : zip.size() * (i + 1) / count + 3;
        parts.emplace_back(zip.begin() + std::ptrdiff_t(from), zip.begin() + std::ptrdiff_t(to));
        WriteFile(in.file("P.00" + std::to_string(i + 1)), parts.back());
        from = to;
      }
      ASSERT_TRUE(cryptographer.EncodeFile(in.file("P.001"), kKey, "DSTU 24")) << c.name;
      std::vector<ByteVector> packed;
      for (std::size_t i = 0; i < count; ++i) packed.push_back(ReadWholeFile(in.file("P.00" + std::to_string(i + 1))));

      TCryptographerDSTU memory;
      bool accepted = true;
      try {
        EXPECT_EQ(DecodePackageVolumes(memory, packed, kKey), parts) << c.name;
      } catch (const ESecurityException&) {
        accepted = false;
      }
      EXPECT_EQ(accepted, whole) << c.name << ", volumes: " << count;
      if (count == 1) continue; // the files' path is the same for one volume

      TCryptographerDSTU reader;
      reader.DecodePath = out.path().string();
      accepted = true;
      try {
        reader.DecodeFile(in.file("P.001"), kKey);
      } catch (const ESecurityException& e) {
        accepted = false;
        // An archive that names a file twice is well formed: told as altered, not as a wrong key.
        EXPECT_EQ(std::string(e.what()), ZipArchiveProblem(zip) == kZipDuplicateEntry
                                              ? kDuplicateEntryAfterDecryption
                                              : kNotAnArchiveAfterDecryption)
            << c.name;
      }
      EXPECT_EQ(accepted, whole) << c.name << ", volumes: " << count;
      std::vector<std::string> names;
      for (std::size_t i = 0; whole && i < count; ++i) {
        names.push_back("P.00" + std::to_string(i + 1));
        EXPECT_EQ(ReadWholeFile(out.file(names.back())), parts[i]) << c.name;
      }
      EXPECT_EQ(out.names(), names) << c.name << ", volumes: " << count;
    }
  }
}

// The entries of one of this process's folders in /proc: its descriptors, its threads.
std::size_t countOf(const char* folder) {
  return std::size_t(std::distance(std::filesystem::directory_iterator(folder),
                                   std::filesystem::directory_iterator{}));
}

unsigned modeOf(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Volumes larger than the size from which a replacement is flushed while it is written and
// the file it replaces is let go after the rename by a thread of its own, beside one smaller:
// encoded and decoded in place they round-trip, keep the mode of what they replace and leave
// no temporary file; a descriptor held on a replaced volume still reads its old bytes (it was
// renamed over, not overwritten); a damaged package and a replacement dropped unfinished leave
// the volumes as they were; and no descriptor or thread is left once the replaced files are
// let go.
TEST_F(Packages, largeVolumesAreReplacedWholeInPlace) {
  const ByteVector zip = libzipArchive({{"school.db", noise(19u << 20, 77)}}, true);
  const std::vector<std::size_t> cuts = {9u << 20, 16u << 20, zip.size()};
  ASSERT_GT(zip.size(), cuts[1] + (1u << 20));
  const std::size_t descriptors = countOf("/proc/self/fd"), threads = countOf("/proc/self/task");
  std::vector<ByteVector> parts;
  std::vector<std::string> names;
  for (std::size_t i = 0, from = 0; i < cuts.size(); from = cuts[i++]) {
    parts.emplace_back(zip.begin() + std::ptrdiff_t(from), zip.begin() + std::ptrdiff_t(cuts[i]));
    names.push_back("B.00" + std::to_string(i + 1));
    WriteFile(folder.file(names.back()), parts.back());
  }
  const std::string first = folder.file("B.001");
  ASSERT_EQ(::chmod(first.c_str(), 0640), 0);
  const int held = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);

  ASSERT_TRUE(cryptographer.EncodeFile(first, kKey, "DSTU 24"));
  std::vector<ByteVector> packed;
  for (const std::string& n : names) packed.push_back(ReadWholeFile(folder.file(n)));
  EXPECT_EQ(packed[0].size(), parts[0].size());
  EXPECT_EQ(packed[2].size(), parts[2].size() + 89);
  EXPECT_EQ(folder.names(), names);
  EXPECT_EQ(modeOf(first), 0640u);
  ByteVector old(parts[0].size() + 1);
  EXPECT_EQ(::pread(held, old.data(), old.size(), 0), ssize_t(parts[0].size()));
  old.resize(parts[0].size());
  EXPECT_TRUE(old == parts[0]);
  ::close(held);

  TCryptographerDSTU reader;
  {
    TempFolder f;
    for (std::size_t i = 0; i < names.size(); ++i) WriteFile(f.file(names[i]), packed[i]);
    ByteVector bad = packed[1];
    bad[bad.size() / 2] ^= 0x01;
    WriteFile(f.file("B.002"), bad);
    reader.DecodePath = f.path().string();
    EXPECT_THROW(reader.DecodeFile(f.file("B.001"), kKey), ESecurityException);
    EXPECT_TRUE(ReadWholeFile(f.file("B.001")) == packed[0]);
    EXPECT_TRUE(ReadWholeFile(f.file("B.002")) == bad);
    EXPECT_EQ(f.names(), names);
  }

  reader.DecodePath = folder.path().string();
  ASSERT_TRUE(reader.DecodeFile(first, kKey));
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(ReadWholeFile(folder.file(names[i])) == parts[i]) << names[i];
  }
  EXPECT_EQ(folder.names(), names);
  EXPECT_EQ(modeOf(first), 0640u);

  {
    ReplacementFile dropped(first);
    const ByteVector zeros(4u << 20);
    for (int i = 0; i < 5; ++i) dropped.Write(zeros);
  }
  EXPECT_TRUE(ReadWholeFile(first) == parts[0]);
  EXPECT_EQ(folder.names(), names);

  // The replaced files are let go in the background: wait a bounded while for it.
  for (int i = 0; i < 500 && (countOf("/proc/self/fd") != descriptors ||
                              countOf("/proc/self/task") != threads);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(countOf("/proc/self/fd"), descriptors);
  EXPECT_EQ(countOf("/proc/self/task"), threads);
}

// --- Signatures of texts ----------------------------------------------------------------------

class Signatures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TSecurity::IsGeneratorInitialized()) TCryptographerDSTU().InitGenerator();
    ASSERT_EQ(DstuGenerateKeys(ProgramDstuCurve(), d, q), crOk);
    privateKey = BytesToHex(d);
    publicKey = BytesToHex(q.x) + BytesToHex(q.y);
    Bytes24 packed{};
    ASSERT_EQ(CompressPoint(ProgramDstuCurve(), q, packed), crOk);
    compressedKey = BytesToHex(packed);
  }
  TCryptographerDSTU c;
  Bytes24 d{};
  DstuPoint q;
  std::string privateKey, publicKey, compressedKey;
};

TEST_F(Signatures, signAndVerifyWithBothKeyLengths) {
  const std::string text = "1|Іваненко|Петро|2010-09-01";
  const std::string sig = c.Sign(text, privateKey, publicKey);
  ASSERT_EQ(sig.size(), 96u);
  EXPECT_EQ(sig, UpperCase(sig));
  EXPECT_EQ(publicKey.size(), 96u);
  EXPECT_EQ(compressedKey.size(), 48u);
  EXPECT_TRUE(c.Verify(text, publicKey, sig, 0x0402));
  EXPECT_TRUE(c.Verify(text, compressedKey, sig, 0x0402));
  EXPECT_FALSE(c.Verify(text + " ", publicKey, sig, 0x0402));
  EXPECT_FALSE(c.Verify(text + " ", compressedKey, sig, 0x0402));
  // Another key pair's public key does not check the signature.
  Bytes24 d2{};
  DstuPoint q2;
  ASSERT_EQ(DstuGenerateKeys(ProgramDstuCurve(), d2, q2), crOk);
  EXPECT_FALSE(c.Verify(text, BytesToHex(q2.x) + BytesToHex(q2.y), sig, 0x0402));
  // The empty text is a text too.
  EXPECT_TRUE(c.Verify("", publicKey, c.Sign("", privateKey, publicKey), 0x0402));
}

TEST_F(Signatures, hashParametersFollowTheVersion) {
  // Versions of generation 1 hash with the test set of GOST R 34.11-94 (zero start, test
  // table), later ones with the hash's default block; the program's default block is that
  // same set, so a signature checks under both.
  const GostHashParams test = MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411TestSBox);
  EXPECT_EQ(TCryptographerDSTU::GetHashParams(0x0102), test);
  EXPECT_EQ(TCryptographerDSTU::GetHashParams(0x0103), test);
  EXPECT_EQ(&TCryptographerDSTU::GetHashParams(0x0402), &kGost34311DefaultParams);
  EXPECT_EQ(&TCryptographerDSTU::GetHashParams(0x0403), &kGost34311DefaultParams);
  EXPECT_EQ(&TCryptographerDSTU::GetHashParams(0x0104), &kGost34311DefaultParams);
  const std::string sig = c.Sign("row", privateKey, publicKey);
  EXPECT_TRUE(c.Verify("row", publicKey, sig, 0x0102));
  EXPECT_TRUE(c.Verify("row", publicKey, sig, 0x0402));
}

TEST_F(Signatures, badKeyTextsAndCodesAreRefused) {
  const std::string sig = c.Sign("x", privateKey, publicKey);
  struct Case {
    const char* name;
    std::string publicKey, signature, message;
  };
  std::string offCurve = publicKey;
  offCurve[95] = offCurve[95] == '0' ? '1' : '0';
  std::string badPacked = std::string(46, '0') + "02";
  const std::vector<Case> cases = {
      {"empty key", "", sig, "Відкритий ключ має неправильну довжину."},
      {"odd key", publicKey.substr(1), sig, "Відкритий ключ має неправильну довжину."},
      {"not hex", std::string(96, 'Z'), sig, "Відкритий ключ не є шістнадцятковим числом."},
      {"empty signature", publicKey, "", "Підпис має неправильну довжину."},
      {"a key off the curve", offCurve, sig,
       "Помилка перевірки підпису. '" + std::string(GetDstuErrorText(crPublicKeyNotOnCurve)) + "'"},
      {"s = 0", publicKey, std::string(48, '0') + sig.substr(48),
       "Помилка перевірки підпису. '" + std::string(GetDstuErrorText(crSignatureS)) + "'"},
  };
  // Every number has one text: lower case, another length or bit 191 set (which the field
  // would drop, so that the same signature passed in another form) are refused.
  const auto withTopBit = [](std::string text, std::size_t at) {
    text[at] = "89ABCDEF89ABCDEF"[std::size_t(text[at] >= 'A' ? text[at] - 'A' + 10 : text[at] - '0')];
    return text;
  };
  const auto lower = [](std::string text) {
    for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  };
  const std::string badSignature =
      "Підпис не є 96 шістнадцятковими цифрами верхнього регістру двох чисел кривої.";
  const std::string badKey =
      "Відкритий ключ не є 48 чи 96 шістнадцятковими цифрами верхнього регістру чисел кривої.";
  const std::vector<Case> canonical = {
      {"signature in lower case", publicKey, lower(sig), badSignature},
      {"signature of 94 digits", publicKey, sig.substr(2), badSignature},
      {"signature of 98 digits", publicKey, sig + "00", badSignature},
      {"bit 191 of s", publicKey, withTopBit(sig, 0), badSignature},
      {"bit 191 of r", publicKey, withTopBit(sig, 48), badSignature},
      {"key in lower case", lower(publicKey), sig, badKey},
      {"bit 191 of x", withTopBit(publicKey, 0), sig, badKey},
      {"bit 191 of y", withTopBit(publicKey, 48), sig, badKey},
      {"bit 191 of a compressed x", withTopBit(compressedKey, 0), sig, badKey},
      {"key of 50 digits", publicKey.substr(0, 50), sig, badKey},
  };
  for (const Case& k : canonical) {
    EXPECT_EQ(messageOf<ESecurityException>([&] { c.Verify("x", k.publicKey, k.signature, 0x0402); }),
              k.message)
        << k.name;
  }
  for (const Case& k : cases) {
    EXPECT_EQ(messageOf<ESecurityException>([&] { c.Verify("x", k.publicKey, k.signature, 0x0402); }),
              k.message)
        << k.name;
  }
  // A compressed key whose x has no point on the curve.
  std::string message;
  for (int v = 2; v < 40; ++v) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", v);
    message = messageOf<ESecurityException>(
        [&] { c.Verify("x", std::string(46, '0') + digits, sig, 0x0402); });
    if (message == "Помилка декомпресії відкритого ключа.") break;
  }
  EXPECT_EQ(message, "Помилка декомпресії відкритого ключа.");
  // A private key that is not the public key's.
  std::string other = privateKey;
  other[47] = other[47] == '1' ? '2' : '1';
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.Sign("x", other, publicKey); }),
            "Помилка рівня API при підписанні.\n\r'" + std::string(GetDstuErrorText(crPrivateKey)) + "'");
  EXPECT_EQ(messageOf<ESecurityException>([&] { c.Sign("x", "", publicKey); }),
            "Особистий ключ має неправильну довжину.");
}

// --- The package parameters -------------------------------------------------------------------

TEST(PackParams, oneStorePerProcess) {
  TPackParamsStorage::FreeInstance();
  EXPECT_EQ(TPackParamsStorage::Instance(), nullptr);
  TPackParamsStorage& p = TPackParamsStorage::CreateInstance();
  EXPECT_EQ(&TPackParamsStorage::CreateInstance(), &p);
  p.SetPackID("ABCDEFGHIJKL");
  p.SetPackType("TAVN_ALL");
  p.SetKeyValue("k");
  p.SetPackFileName("SCH5_2024.SDPA");
  p.SetAgentID("SCH5");
  p.SetCardID("0011223344556677");
  p.SetStructureFile("AllExportImport.xml");
  p.SetWorkDir("/tmp/w/");
  p.SetBaseDbSessionName("ossnMain");
  EXPECT_EQ(TPackParamsStorage::Instance()->PackType(), "TAVN_ALL");
  EXPECT_EQ(p.AgentID(), "SCH5");
  EXPECT_EQ(p.CardID(), "0011223344556677");
  EXPECT_EQ(p.BaseDbSessionName(), "ossnMain");
  // Parameters nothing sets stay empty.
  EXPECT_EQ(p.LoaderText1(), "");
  EXPECT_EQ(p.PackFileSize(), "");
  EXPECT_EQ(p.BaseDbPassword(), "");
  TPackParamsStorage::FreeInstance();
  EXPECT_EQ(TPackParamsStorage::Instance(), nullptr);
  EXPECT_EQ(TPackParamsStorage::CreateInstance().PackType(), "");
  TPackParamsStorage::FreeInstance();
}

} // namespace
} // namespace tavn::crypto::test
