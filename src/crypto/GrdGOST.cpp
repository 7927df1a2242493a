#include "GrdGOST.h"

#include <algorithm>
#include <filesystem>

#include "Errors.h"
#include "uGost94.h"
#include "uGost94Sign.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kVersionGost = 0x0501;

void requireKey(std::string_view key) {
  if (key.empty()) throw ESecurityException("Ключ пакету не задано.");
}

[[noreturn]] void damaged(const std::string& volume, const std::string& reason) {
  throw ESecurityException("Пакет пошкоджено: " + fs::path(volume).filename().string() + ": " +
                           reason + ".");
}

void storeLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t loadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// The 32 bytes of a 64-digit session key: its words least significant first, little-endian.
bool keyBytes(std::string_view text, std::array<std::uint8_t, 32>& bytes) {
  Gost94Words words;
  if (text.size() != 64 || !HexToWords(words, text)) return false;
  for (std::size_t i = 0; i < 8; ++i) storeLE32(bytes.data() + 4 * i, words[i]);
  SecureWipe(words.data(), words.size() * sizeof(std::uint32_t));
  return true;
}

std::string keyText(const std::array<std::uint8_t, 32>& bytes) {
  std::array<std::uint32_t, 8> words{};
  for (std::size_t i = 0; i < 8; ++i) words[i] = loadLE32(bytes.data() + 4 * i);
  std::string text = WordsToHex(words.data(), words.size());
  SecureWipe(words);
  return text;
}

// One volume as it lies on the disk: header (in the header volume only), ciphertext, trailer.
struct VolumeParts {
  std::span<const std::uint8_t> cipher;
  std::size_t padding = 0;
};

VolumeParts splitVolume(const std::string& name, const ByteVector& bytes, bool isHeader) {
  const std::size_t start = isHeader ? kGostCryptHeaderSize : 0;
  if (bytes.size() < start + kGostTrailerSize) {
    damaged(name, isHeader ? "файл коротший за заголовок і лічильник доповнення"
                           : "том коротший за лічильник доповнення");
  }
  const std::size_t cipherLength = bytes.size() - start - kGostTrailerSize;
  const std::uint32_t trailer = loadLE32(bytes.data() + bytes.size() - kGostTrailerSize);
  if (cipherLength % 8 != 0) damaged(name, "довжина шифротексту не кратна 8 байтам");
  if (trailer > 7) damaged(name, "лічильник доповнення більший за 7");
  if (trailer > cipherLength) damaged(name, "лічильник доповнення більший за дані");
  return {std::span<const std::uint8_t>(bytes).subspan(start, cipherLength), trailer};
}

void checkHeader(const std::string& name, const TGostCryptHeader& header) {
  if (!std::equal(header.magic.begin(), header.magic.end(), kMagicGost.begin())) {
    damaged(name, "це не пакет \"VKT RLM\"");
  }
  if (header.reserved != 0) damaged(name, "байт 7 заголовка не нульовий");
  if (header.versionName[0] > kVersionNameMax) damaged(name, "назва версії довша за 20 символів");
}

} // namespace

// --- The header -------------------------------------------------------------------------------

void TGostCryptHeader::setMagic() {
  std::copy(kMagicGost.begin(), kMagicGost.end(), magic.begin());
}

void TGostCryptHeader::setVersionName(std::string_view name) {
  versionName.fill(0);
  const std::size_t length = std::min(name.size(), kVersionNameMax);
  versionName[0] = std::uint8_t(length);
  std::copy_n(name.begin(), std::min<std::size_t>(length, versionName.size() - 1),
              versionName.begin() + 1);
}

std::array<std::uint8_t, kGostCryptHeaderSize> TGostCryptHeader::ToBytes() const {
  std::array<std::uint8_t, kGostCryptHeaderSize> b{};
  std::copy(magic.begin(), magic.end(), b.begin());
  b[7] = reserved;
  std::copy(versionName.begin(), versionName.end(), b.begin() + 8);
  std::copy(sessionKey.begin(), sessionKey.end(), b.begin() + 14);
  return b;
}

TGostCryptHeader TGostCryptHeader::FromBytes(
    std::span<const std::uint8_t, kGostCryptHeaderSize> b) {
  TGostCryptHeader h;
  std::copy_n(b.begin(), 7, h.magic.begin());
  h.reserved = b[7];
  std::copy_n(b.begin() + 8, 6, h.versionName.begin());
  std::copy_n(b.begin() + 14, 32, h.sessionKey.begin());
  return h;
}

std::string PadWithZeros(std::string_view text) {
  std::string out(text);
  while (out.size() % 4 != 0) out.push_back('0');
  return out;
}

// --- The routines -----------------------------------------------------------------------------

std::uint16_t TCryptographerGOST::GetVersion() { return kVersionGost; }

std::string TCryptographerGOST::GetVersionName() {
  const std::uint16_t v = GetVersion();
  return "GOST " + std::to_string(v & 0xFF) + std::to_string(v >> 8);
}

std::string TCryptographerGOST::HashText(std::string_view text) {
  const std::string padded = PadWithZeros(text);
  std::string hash;
  if (!Gost94HashHex(8 * std::uint64_t(padded.size()),
                     reinterpret_cast<const std::uint8_t*>(padded.data()), hash, "", "")) {
    return {};
  }
  return hash;
}

std::string TCryptographerGOST::KeyEncryptionKey(std::string_view key) {
  return key.empty() ? std::string() : HashText(key);
}

bool TCryptographerGOST::EncryptKey(std::array<std::uint8_t, 32>& data, std::string_view kek) {
  return Gost94EncryptECB(4, data.data(), data.data(), "", kek);
}

bool TCryptographerGOST::DecryptKey(std::array<std::uint8_t, 32>& data, std::string_view kek) {
  return Gost94DecryptECB(4, data.data(), data.data(), "", kek);
}

ByteVector TCryptographerGOST::EncryptData(std::span<const std::uint8_t> plain,
                                           std::string_view sessionKey) {
  ByteVector data(plain.begin(), plain.end());
  PadToBlock(data);
  if (data.empty()) return data;
  if (!Gost94GammaFeedbackEncrypt(data.size() / 8, data.data(), data.data(), "", "", sessionKey)) {
    SecureWipe(data.data(), data.size());
    return {};
  }
  return data;
}

ByteVector TCryptographerGOST::DecryptData(std::span<const std::uint8_t> cipher,
                                           std::string_view sessionKey) {
  ByteVector data(cipher.begin(), cipher.end());
  if (data.empty() || data.size() % 8 != 0 ||
      !Gost94GammaFeedbackDecrypt(data.size() / 8, data.data(), data.data(), "", "", sessionKey)) {
    return {};
  }
  return data;
}

std::int32_t TCryptographerGOST::TakeTrailer(ByteVector& bytes) {
  const std::uint32_t v = loadLE32(bytes.data() + bytes.size() - kGostTrailerSize);
  bytes.resize(bytes.size() - kGostTrailerSize);
  return std::int32_t(v);
}

// --- Signatures -------------------------------------------------------------------------------

bool TCryptographerGOST::Verify(std::string_view text, std::string_view publicKey,
                                std::string_view signature, std::uint16_t) {
  TSecurity::RequireGenerator();
  const std::string hash = HashText(text);
  bool valid = false;
  if (hash.empty() || !Gost94Verify(hash, publicKey, signature, "", "", "", valid)) return false;
  return valid;
}

std::string TCryptographerGOST::Sign(std::string_view text, std::string_view privateKey,
                                     std::string_view) {
  TSecurity::RequireGenerator();
  const std::string hash = HashText(text);
  if (hash.empty()) throw ESecurityException("Неможливо підписати порожній текст.");
  std::string signature;
  if (!Gost94Sign(hash, privateKey, "", "", "", signature)) {
    throw ESecurityException(
        "Помилка рівня API при підписанні: особистий ключ має бути 64-значним шістнадцятковим "
        "числом, не кратним q.");
  }
  return signature;
}

// --- Packages ---------------------------------------------------------------------------------

bool TCryptographerGOST::EncodeFile(const std::string& fileName, std::string_view key,
                                    std::string_view versionName) {
  requireKey(key);
  const std::string name = ResolvePackageName(fileName);
  const std::string headerVolume = fs::path(LastVolumeName(name)).filename().string();
  std::vector<std::string> volumes;
  GetVolumeList(name, volumes);
  if (std::none_of(volumes.begin(), volumes.end(), [&](const std::string& v) {
        return fs::path(v).filename().string() == headerVolume;
      })) {
    throw EExternalException("Пакет не знайдено.");
  }

  std::string sessionKey, kek = KeyEncryptionKey(key);
  std::array<std::uint8_t, 32> encryptedKey{};
  AtExit wipe{[&] {
    SecureWipe(sessionKey.data(), sessionKey.size());
    SecureWipe(kek.data(), kek.size());
  }};
  if (!RandomHex64(sessionKey) || !keyBytes(sessionKey, encryptedKey) ||
      !EncryptKey(encryptedKey, kek)) {
    throw ESecurityException("ESecurityError");
  }
  GostHeader = TGostCryptHeader{};
  GostHeader.setMagic();
  GostHeader.setVersionName(versionName);
  GostHeader.sessionKey = encryptedKey;
  const auto header = GostHeader.ToBytes();

  // Everything is encrypted before the first volume is replaced.
  std::vector<ByteVector> ciphers;
  std::vector<std::array<std::uint8_t, kGostTrailerSize>> trailers;
  for (const std::string& volume : volumes) {
    const ByteVector plain = ReadWholeFile(volume);
    ciphers.push_back(EncryptData(plain, sessionKey));
    if (ciphers.back().size() < plain.size()) throw ESecurityException("ESecurityError");
    std::array<std::uint8_t, kGostTrailerSize> trailer{};
    storeLE32(trailer.data(), std::uint32_t(ciphers.back().size() - plain.size()));
    trailers.push_back(trailer);
  }
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    std::vector<std::span<const std::uint8_t>> parts;
    if (fs::path(volumes[i]).filename().string() == headerVolume) parts.emplace_back(header);
    parts.emplace_back(ciphers[i]);
    parts.emplace_back(trailers[i]);
    ReplaceFile(volumes[i], parts);
  }
  return true;
}

bool TCryptographerGOST::DecodeFile(const std::string& fileName, std::string_view key) {
  requireKey(key);
  const std::string name = ResolvePackageName(fileName);
  const std::string headerVolume = fs::path(LastVolumeName(name)).filename().string();
  std::vector<std::string> list;
  GetVolumeList(name, list);
  const auto headerAt = std::find_if(list.begin(), list.end(), [&](const std::string& v) {
    return fs::path(v).filename().string() == headerVolume;
  });
  if (headerAt == list.end()) throw EExternalException("Пакет не знайдено.");

  std::vector<ByteVector> bytes;
  bytes.reserve(list.size());
  for (const std::string& volume : list) bytes.push_back(ReadWholeFile(volume));
  const std::vector<ByteVector> plain = DecodeGostPackageVolumes(
      *this, list, bytes, std::size_t(headerAt - list.begin()), key);
  // Only a package that decoded whole is written.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::span<const std::uint8_t> part(plain[i]);
    ReplaceFile(DecodedName(list[i]), std::span(&part, 1));
  }
  return true;
}

std::vector<ByteVector> DecodeGostPackageVolumes(TCryptographerGOST& c,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<ByteVector>& volumes,
                                                 std::size_t headerIndex, std::string_view key) {
  requireKey(key);
  if (volumes.empty() || names.size() != volumes.size() || headerIndex >= volumes.size()) {
    throw EExternalException("Пакет не знайдено.");
  }
  // Every size is checked before anything is decrypted.
  std::vector<VolumeParts> parts;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    parts.push_back(splitVolume(names[i], volumes[i], i == headerIndex));
  }
  c.GostHeader = TGostCryptHeader::FromBytes(std::span<const std::uint8_t, kGostCryptHeaderSize>(
      volumes[headerIndex].data(), kGostCryptHeaderSize));
  checkHeader(names[headerIndex], c.GostHeader);

  std::string kek = TCryptographerGOST::KeyEncryptionKey(key), sessionKey;
  std::array<std::uint8_t, 32> keyBlock = c.GostHeader.sessionKey;
  AtExit wipe{[&] {
    SecureWipe(kek.data(), kek.size());
    SecureWipe(sessionKey.data(), sessionKey.size());
    SecureWipe(keyBlock);
  }};
  if (!TCryptographerGOST::DecryptKey(keyBlock, kek)) throw ESecurityException("ESecurityError");
  sessionKey = keyText(keyBlock);

  std::vector<ByteVector> plain(volumes.size());
  ByteVector joined;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    if (!parts[i].cipher.empty()) {
      plain[i] = TCryptographerGOST::DecryptData(parts[i].cipher, sessionKey);
      if (plain[i].empty()) throw ESecurityException("ESecurityError");
    }
    plain[i].resize(plain[i].size() - parts[i].padding);
    joined.insert(joined.end(), plain[i].begin(), plain[i].end());
  }
  // The volumes in ascending order are the one archive the package was made of: anything else
  // means a wrong key or a damaged package.
  const bool whole = IsWholeZipArchive(joined);
  SecureWipe(joined.data(), joined.size());
  if (!whole) throw ESecurityException(kNotAnArchiveAfterDecryption);
  return plain;
}

} // namespace tavn::crypto
