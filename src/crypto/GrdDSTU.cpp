#include "GrdDSTU.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "Errors.h"
#include "ZipStreamCheck.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGost28147.h"
#include "uRandom.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace fs = std::filesystem;

const GostSBoxRows& kPackageCipherSBox = kGost28147CryptoProASBox;

namespace {

constexpr std::uint16_t kVersionDstu = 0x0402;
constexpr const char* kPrimitiveError = "ESecurityError";

// Volumes pass through a buffer of this size: small enough to stay in the processor's cache
// and to be reused, so a large package costs no large allocation.
constexpr std::size_t kChunk = 256u << 10;

[[noreturn]] void damagedHeader(const std::string& reason) {
  throw ESecurityException("Заголовок пакету пошкоджено: " + reason + ".");
}

GostHashValue hashText(std::string_view text, const GostHashParams& params) {
  GostHashValue h{};
  static const char kEmpty = 0;
  if (CalcHash(kHashGost34311, text.empty() ? &kEmpty : text.data(), text.size(), h, &params,
               0) != crOk) {
    throw ESecurityException(kPrimitiveError);
  }
  return h;
}

// A key text of hex digits: an empty text or one of odd length is refused.
void requireKeyText(std::string_view text, const char* what) {
  if (text.empty() || text.size() % 2 != 0) {
    throw ESecurityException(std::string(what) + " має неправильну довжину.");
  }
}

template <typename Result, typename Read>
Result readHex(std::string_view text, Read read, const char* what) {
  try {
    return read(text);
  } catch (const EHexConvertError&) {
    throw ESecurityException(std::string(what) + " не є шістнадцятковим числом.");
  }
}

// x from the first half of the text, y from the second.
DstuPoint pointFromHalves(std::string_view text) {
  const std::size_t half = text.size() / 2;
  DstuPoint q;
  q.x = readHex<Bytes24>(text.substr(0, half), HexToBytes24, "Відкритий ключ");
  q.y = readHex<Bytes24>(text.substr(half), HexToBytes24, "Відкритий ключ");
  return q;
}

std::array<std::uint8_t, 8> timeStamp() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  std::array<std::uint8_t, 8> stamp;
  for (std::size_t i = 0; i < 8; ++i) stamp[i] = std::uint8_t(ns >> (8 * (7 - i)));
  return stamp;
}

} // namespace

GostHashParams KeyDerivationHashParams() {
  const Bytes32 h0 = [] {
    Bytes32 out{};
    const std::string text = GetCryptoSetting("PACK_KEK_H0");
    for (std::size_t i = 0; i < out.size() && 2 * i + 1 < text.size(); ++i) {
      out[i] = std::uint8_t(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    }
    return out;
  }();
  return MakeGostHashParams(h0, kGostR3411CryptoProSBox);
}

void InitCryptoLibrary(int attempts) {
  std::array<std::uint8_t, 8> stamp = timeStamp();
  AtExit wipeStamp{[&] { SecureWipe(stamp); }};
  if (attempts > 0) {
    std::uint8_t code = crUnknown;
    for (int i = 0; i < attempts; ++i) {
      code = TestPhysicalGenerator();
      if (code == crOk) break;
      if (i + 1 < attempts) {
        std::uint8_t pause = 0;
        PhysicalBytes(&pause, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause % 100));
      }
    }
    if (code != crOk) {
      ShowSecurityError(GetDstuErrorText(code));
      throw ESecurityException("Initialization cryptography library is failed.");
    }
  }
  std::array<std::uint8_t, 8> d{};
  std::array<std::uint8_t, 32> k{};
  AtExit wipe{[&] {
    SecureWipe(d);
    SecureWipe(k);
  }};
  if (RandomBlock(d) != crOk || RandomKey(k) != crOk ||
      InitPrng(d, stamp, k, kPackageCipherSBox) != crOk) {
    throw ESecurityException("Initialization cryptography library is failed.");
  }
  struct Marker : TSecurity {
    static void mark() { MarkGeneratorInitialized(); }
  };
  Marker::mark();
}

// --- TCryptographerDSTU -----------------------------------------------------------------------

TCryptographerDSTU::TCryptographerDSTU() = default;
TCryptographerDSTU::~TCryptographerDSTU() { ResetGamma(); }

std::uint16_t TCryptographerDSTU::GetVersion() { return kVersionDstu; }

std::string TCryptographerDSTU::GetVersionName() {
  const std::uint16_t v = GetVersion();
  return "DSTU " + std::to_string(v & 0xFF) + std::to_string(v >> 8);
}

void TCryptographerDSTU::InitGenerator() { InitCryptoLibrary(InitAttemtCount); }

bool TCryptographerDSTU::CheckMAC() { return true; }

bool TCryptographerDSTU::GetSBox(std::uint16_t version, GostSBoxRows& sbox) {
  const std::uint8_t variant = std::uint8_t(version & 0xFF);
  if (variant != 2 && variant != 3) return false;
  sbox = kPackageCipherSBox;
  return true;
}

void TCryptographerDSTU::CreateCryptHeader(std::string_view versionName, TCryptHeader& header) {
  header = TCryptHeader{};
  header.setMagic(kMagicSoftware);
  header.headerSize = std::uint8_t(kCryptHeaderSize);
  header.version = GetVersion();
  header.setVersionName(versionName);
  header.loaderHeaderLink = 0;
  header.loaderHeaderLength = 0;
  if (RandomBlock(header.synchro) != crOk) throw ESecurityException(kPrimitiveError);
  DoHeaderCreated(header);
}

SessionKey TCryptographerDSTU::DeriveKeyEncryptionKey(std::string_view key,
                                                      const Synchro& synchro) {
  const unsigned rounds = SynchroMiddleByte(synchro);
  const std::uint16_t pair = SynchroPairWord(synchro);
  ByteVector d(key.begin(), key.end());
  d.push_back(std::uint8_t(pair & 0xFF)); // S[7]
  d.push_back(std::uint8_t(pair >> 8));   // S[S[0] mod 7]
  const GostHashParams params = KeyDerivationHashParams();
  SessionKey kek{};
  GostHashValue h{};
  AtExit wipe{[&] {
    SecureWipe(d.data(), d.size());
    SecureWipe(h);
  }};
  if (Gost34311Hash(d.data(), d.size(), 0, h, params) != crOk) {
    throw ESecurityException(kPrimitiveError);
  }
  for (unsigned i = 0; i < rounds; ++i) {
    const GostHashValue previous = h;
    if (Gost34311Hash(previous.data(), previous.size(), 0, h, params) != crOk) {
      throw ESecurityException(kPrimitiveError);
    }
  }
  std::copy(h.begin(), h.end(), kek.begin());
  return kek;
}

void TCryptographerDSTU::EncryptKeyECB(SessionKey& data, const SessionKey& kek,
                                       std::uint16_t version) {
  GostSBoxRows sbox{};
  if (!GetSBox(version, sbox)) throw ESecurityException(kPrimitiveError);
  GostEncryptBlocks(data.data(), data.size() / 8, kek, sbox);
}

void TCryptographerDSTU::DecryptKeyECB(SessionKey& data, const SessionKey& kek,
                                       std::uint16_t version) {
  GostSBoxRows sbox{};
  if (!GetSBox(version, sbox)) throw ESecurityException(kPrimitiveError);
  GostDecryptBlocks(data.data(), data.size() / 8, kek, sbox);
}

void TCryptographerDSTU::DecryptCFB(std::span<std::uint8_t> data, const SessionKey& key,
                                    const Synchro& synchro, std::uint16_t version) {
  GostSBoxRows sbox{};
  if (!GetSBox(version, sbox)) throw ESecurityException(kPrimitiveError);
  std::array<std::uint8_t, 8> feedback = synchro;
  int position = 0;
  GostCfbDecrypt(data.data(), data.size(), feedback, position, sbox, key);
  SecureWipe(feedback);
}

void TCryptographerDSTU::StartGamma(const SessionKey& sessionKey, const Synchro& synchro,
                                    std::uint16_t version) {
  if (!GetSBox(version, gammaSBox_)) throw ESecurityException(kPrimitiveError);
  gammaKey_ = sessionKey;
  counter_ = synchro;
  remaining_ = 0;
  GostEncryptBlock(counter_, gammaKey_, gammaSBox_);
  firstCounter_ = counter_;
}

void TCryptographerDSTU::SeekGamma(std::uint64_t position) {
  counter_ = firstCounter_;
  remaining_ = 0;
  GostGammaSkip(counter_, position / 8);
  // Within a block: the gamma of the bytes before the position is made and dropped.
  std::array<std::uint8_t, 8> skipped{};
  ApplyGamma(std::span(skipped).first(std::size_t(position % 8)));
  SecureWipe(skipped);
}

void TCryptographerDSTU::ApplyGamma(std::span<std::uint8_t> data) {
  GostGammaCrypt(data.data(), data.size(), gammaKey_, remaining_, gamma_, counter_, gammaSBox_);
}

void TCryptographerDSTU::ResetGamma() {
  SecureWipe(gammaKey_);
  SecureWipe(counter_);
  SecureWipe(firstCounter_);
  SecureWipe(gamma_);
  remaining_ = 0;
}

std::array<std::uint8_t, 8> TCryptographerDSTU::LastBlock(std::span<const std::uint8_t> data) {
  std::array<std::uint8_t, 8> block{};
  if (data.size() >= 8) std::copy(data.end() - 8, data.end(), block.begin());
  return block;
}

const GostHashParams& TCryptographerDSTU::GetHashParams(std::uint16_t version) {
  static const GostHashParams test =
      MakeGostHashParams(std::array<std::uint8_t, 32>{}, kGostR3411TestSBox);
  const std::uint8_t variant = std::uint8_t(version & 0xFF), generation = std::uint8_t(version >> 8);
  if ((variant == 2 || variant == 3) && generation == 1) return test;
  return kGost34311DefaultParams;
}

std::size_t TCryptographerDSTU::GetDataOffset(const TCryptHeader& header, std::size_t fileSize) {
  const auto layout = HeaderVolumeLayout(header, fileSize);
  return layout ? layout->dataOffset : 0;
}

std::size_t TCryptographerDSTU::GetDataLength(const TCryptHeader& header, std::size_t fileSize) {
  const auto layout = HeaderVolumeLayout(header, fileSize);
  return layout ? layout->dataLength : 0;
}

std::size_t TCryptographerDSTU::GetLoaderHeaderOffset(const TCryptHeader& header) {
  const unsigned generation = header.generation();
  if (generation <= 1 || header.loaderHeaderLength == 0) return 0;
  if (generation == 2) return 85;
  if (generation == 3) return kCryptHeaderSize;
  return header.headerSize;
}

void TCryptographerDSTU::DecryptSessionKey(std::string_view key, SessionKey& sessionKey) {
  SessionKey kek = DeriveKeyEncryptionKey(key, CryptHeader.synchro);
  AtExit wipe{[&] { SecureWipe(kek); }};
  sessionKey = CryptHeader.sessionKey;
  DecryptKeyECB(sessionKey, kek, CryptHeader.version);
}

// --- Signatures -------------------------------------------------------------------------------

bool TCryptographerDSTU::Verify(std::string_view text, std::string_view publicKey,
                                std::string_view signature, std::uint16_t version) {
  TSecurity::RequireGenerator();
  GostHashValue h = hashText(text, GetHashParams(version));
  AtExit wipe{[&] { SecureWipe(h); }};
  requireKeyText(signature, "Підпис");
  const Bytes48 sig = readHex<Bytes48>(signature, HexToBytes48, "Підпис");
  requireKeyText(publicKey, "Відкритий ключ");

  const DstuCurve curve = ProgramDstuCurve();
  DstuPoint q;
  if (publicKey.size() == 48) {
    const Bytes24 packed = readHex<Bytes24>(publicKey, HexToBytes24, "Відкритий ключ");
    if (DecompressPoint(packed, curve, q) != crOk) {
      throw ESecurityException("Помилка декомпресії відкритого ключа.");
    }
  } else {
    q = pointFromHalves(publicKey);
  }
  // One number, one text: anything else (lower case, another length, bit 191 set) would let
  // one signature pass in several forms.
  if (!IsCanonicalDstuHex(signature, 2)) {
    throw ESecurityException("Підпис не є 96 шістнадцятковими цифрами верхнього регістру "
                             "двох чисел кривої.");
  }
  if (!IsCanonicalDstuHex(publicKey, 1) && !IsCanonicalDstuHex(publicKey, 2)) {
    throw ESecurityException("Відкритий ключ не є 48 чи 96 шістнадцятковими цифрами верхнього "
                             "регістру чисел кривої.");
  }
  bool valid = false;
  const std::uint8_t code =
      DstuVerify(kHashGost34311, h, sig, curve, q, dvCheckParams | dvCheckPublicKey, valid);
  if (code != crOk) {
    throw ESecurityException("Помилка перевірки підпису. '" + std::string(GetDstuErrorText(code)) +
                             "'");
  }
  return valid;
}

std::string TCryptographerDSTU::Sign(std::string_view text, std::string_view privateKey,
                                     std::string_view publicKey) {
  return signText(text, privateKey, publicKey, true);
}

std::string TCryptographerDSTU::SignWithCheckedKey(std::string_view text,
                                                   std::string_view privateKey,
                                                   std::string_view publicKey) {
  return signText(text, privateKey, publicKey, false);
}

std::string TCryptographerDSTU::signText(std::string_view text, std::string_view privateKey,
                                         std::string_view publicKey, bool checkKey) {
  TSecurity::RequireGenerator();
  GostHashValue h = hashText(text, GetHashParams(GetVersion()));
  requireKeyText(privateKey, "Особистий ключ");
  requireKeyText(publicKey, "Відкритий ключ");
  Bytes24 d = readHex<Bytes24>(privateKey, HexToBytes24, "Особистий ключ");
  Bytes48 sig{};
  AtExit wipe{[&] {
    SecureWipe(h);
    SecureWipe(d);
    SecureWipe(sig);
  }};
  const DstuPoint q = pointFromHalves(publicKey);
  const std::uint8_t code = DstuSign(kHashGost34311, h, ProgramDstuCurve(), d, q, nullptr,
                                     dsCheckParams | (checkKey ? dsCheckPrivateKey : 0u), sig);
  if (code != crOk) {
    throw ESecurityException("Помилка рівня API при підписанні.\n\r'" +
                             std::string(GetDstuErrorText(code)) + "'");
  }
  return BytesToHex(sig);
}

// --- Packages ---------------------------------------------------------------------------------

bool TCryptographerDSTU::EncodeFile(const std::string& fileName, std::string_view key,
                                    std::string_view versionName) {
  TSecurity::RequireGenerator();
  SessionKey sessionKey{}, kek{};
  AtExit wipe{[&] {
    SecureWipe(sessionKey);
    SecureWipe(kek);
    ResetGamma();
  }};
  const std::string name = ResolvePackageName(fileName);
  TCryptHeader header;
  CreateCryptHeader(versionName, header);
  CryptHeader = header;
  if (RandomKey(sessionKey) != crOk) throw ESecurityException(kPrimitiveError);
  kek = DeriveKeyEncryptionKey(key, CryptHeader.synchro);
  SessionKey encrypted = sessionKey;
  EncryptKeyECB(encrypted, kek, CryptHeader.version);
  CryptHeader.sessionKey = encrypted;
  SecureWipe(encrypted);
  StartGamma(sessionKey, CryptHeader.synchro, CryptHeader.version);
  EncodeVolumes(name);
  return true;
}

void TCryptographerDSTU::EncodeVolumes(const std::string& name) {
  const std::string headerVolume = fs::path(LastVolumeName(name)).filename().string();
  std::vector<std::string> volumes;
  GetVolumeList(name, volumes);
  if (volumes.empty() ||
      std::none_of(volumes.begin(), volumes.end(), [&](const std::string& v) {
        return fs::path(v).filename().string() == headerVolume;
      })) {
    throw EExternalException("Пакет не знайдено.");
  }
  // A loader header goes with a set link only, and is 48 bytes or nothing.
  if (CryptHeader.loaderHeaderLink == 0) CryptHeader.loaderHeaderLength = 0;
  if (CryptHeader.loaderHeaderLength != 0 && CryptHeader.loaderHeaderLength != kLoaderHeaderSize) {
    throw ESecurityException(kPrimitiveError);
  }
  const std::size_t lh = CryptHeader.loaderHeaderLength;
  ByteVector buffer(kChunk);
  AtExit wipe{[&] { SecureWipe(buffer.data(), buffer.size()); }};
  for (auto it = volumes.rbegin(); it != volumes.rend(); ++it) {
    InputFile in(*it);
    const bool isHeader = fs::path(*it).filename().string() == headerVolume;
    const std::uint64_t size = in.Size();
    auto checkedLength = [&](std::uint64_t trailer) {
      const std::uint64_t length = size + trailer + kCryptHeaderSize + lh;
      if (length > 0xFFFFFFFFull) throw ESecurityException("Том пакету завеликий.");
      return std::uint32_t(length);
    };
    ReplacementFile out(*it);
    if (isHeader) {
      checkedLength(0);
      StartHeaderVolume();
      // The header takes its place now and its bytes at the end, when the length is known.
      out.Write(std::array<std::uint8_t, kCryptHeaderSize>{});
      if (lh != 0) out.Write(GetLoaderHeader());
    }
    for (std::uint64_t done = 0; done < size;) {
      const std::span<std::uint8_t> chunk(buffer.data(),
                                          std::size_t(std::min<std::uint64_t>(kChunk, size - done)));
      in.ReadAt(done, chunk);
      if (isHeader) TakeHeaderVolumeData(chunk);
      ApplyGamma(chunk);
      out.Write(chunk);
      done += chunk.size();
    }
    if (isHeader) {
      ByteVector trailer = HeaderVolumeTrailer();
      CryptHeader.volumeLength = checkedLength(trailer.size());
      ApplyGamma(trailer);
      out.Write(trailer);
      out.WriteAt(0, CryptHeader.ToBytes());
    }
    in.Close();
    out.Commit();
  }
}

bool TCryptographerDSTU::DecodeFile(const std::string& fileName, std::string_view key) {
  const std::string name = ResolvePackageName(fileName);
  return DecodeVolumes(name, key);
}

namespace {

// The volumes of a package being decoded (in list order: ascending, the header volume last)
// and the place their plaintext goes.
class PackageVolumes {
 public:
  virtual ~PackageVolumes() = default;
  virtual std::size_t Count() const = 0;
  virtual std::uint64_t CipherSize(std::size_t volume) = 0;
  virtual void ReadCipher(std::size_t volume, std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  virtual void StartPlain(std::size_t volume) = 0;
  virtual void WritePlain(std::size_t volume, std::span<const std::uint8_t> bytes) = 0;
  virtual void EndPlain(std::size_t) {}
  // The plaintext of every volume in ascending order, once all of it is written.
  virtual RandomAccessBytes& Plain() = 0;
};

// Checks the header, recovers the session key, decrypts every volume into its plaintext and
// accepts the plaintext only as one whole zip archive. The gamma ran over the header volume
// first and then from the last volume down, but the volumes are decrypted in ascending order,
// each from its place in the gamma, so that the archive is checked as its bytes come.
void decodePackage(TCryptographerDSTU& c, PackageVolumes& volumes, std::string_view key) {
  const std::size_t count = volumes.Count();
  if (count == 0) throw EExternalException("Пакет не знайдено.");
  const std::size_t last = count - 1;
  const std::uint64_t lastSize = volumes.CipherSize(last);
  std::array<std::uint8_t, kCryptHeaderSize> head{};
  const std::span<std::uint8_t> headBytes(head.data(),
                                          std::size_t(std::min<std::uint64_t>(lastSize, head.size())));
  volumes.ReadCipher(last, 0, headBytes);
  const TCryptHeader header = TCryptHeader::FromBytes(headBytes);
  if (header.magicText() != c.PackageMagic()) {
    damagedHeader(c.PackageMagic() == kMagicSmartCard ? "це не пакет, зашифрований смарт-карткою"
                                                      : "це не пакет, зашифрований програмно");
  }
  GostSBoxRows sbox{};
  if (!c.GetSBox(header.version, sbox)) damagedHeader("невідомий варіант шифрування");
  std::string reason;
  const auto layout = HeaderVolumeLayout(header, std::size_t(lastSize), &reason);
  if (!layout) damagedHeader(reason);
  const std::size_t trailer = c.HeaderVolumeTrailerSize();
  if (layout->dataLength < trailer) damagedHeader("том заголовка коротший за свій підсумок");

  c.CryptHeader = header;
  SessionKey sessionKey{};
  ByteVector buffer(kChunk);
  AtExit wipe{[&] {
    SecureWipe(sessionKey);
    SecureWipe(buffer.data(), buffer.size());
    c.ResetGamma();
  }};
  c.DecryptSessionKey(key, sessionKey);
  c.StartGamma(sessionKey, header.synchro, header.version);
  // The gamma ran over the header volume's trailer too; the archive has no part of it.
  std::vector<std::uint64_t> plainSize(count), gammaAt(count);
  for (std::size_t i = 0; i < last; ++i) plainSize[i] = volumes.CipherSize(i);
  plainSize[last] = layout->dataLength;
  std::uint64_t gammaSize = plainSize[last];
  for (std::size_t i = last; i-- > 0;) {
    gammaAt[i] = gammaSize;
    gammaSize += plainSize[i];
  }
  const std::uint64_t archiveSize = gammaSize - trailer;
  ZipStreamCheck check(archiveSize);
  for (std::size_t i = 0; i < count; ++i) {
    const bool isHeader = i == last;
    const std::uint64_t offset = isHeader ? layout->dataOffset : 0;
    const std::uint64_t length = plainSize[i];
    c.SeekGamma(gammaAt[i]);
    if (isHeader) c.StartHeaderVolume();
    volumes.StartPlain(i);
    for (std::uint64_t done = 0; done < length;) {
      const std::span<std::uint8_t> chunk(
          buffer.data(), std::size_t(std::min<std::uint64_t>(kChunk, length - done)));
      volumes.ReadCipher(i, offset + done, chunk);
      c.ApplyGamma(chunk);
      if (isHeader) c.TakeHeaderVolumeData(chunk);
      const std::uint64_t dataEnd = isHeader ? length - trailer : length;
      const std::span<std::uint8_t> data =
          chunk.first(std::size_t(std::min<std::uint64_t>(chunk.size(),
                                                          dataEnd > done ? dataEnd - done : 0)));
      check.Take(data);
      volumes.WritePlain(i, data);
      done += chunk.size();
    }
    volumes.EndPlain(i);
    if (isHeader && !c.CheckMAC()) throw ESecurityException("Вміст пакету пошкоджено.");
  }
  // The volumes in ascending order are the one archive the package was made of; what the
  // streaming check cannot prove whole is read back for the full check.
  if (!check.ProvedWhole()) {
    const std::string problem = ZipArchiveProblem(volumes.Plain());
    if (problem == kZipDuplicateEntry) throw ESecurityException(kDuplicateEntryAfterDecryption);
    if (!problem.empty()) throw ESecurityException(kNotAnArchiveAfterDecryption);
  }
}

class MemoryVolumes : public PackageVolumes {
 public:
  explicit MemoryVolumes(const std::vector<ByteVector>& cipher)
      : cipher_(cipher), plain_(cipher.size()) {}
  std::size_t Count() const override { return cipher_.size(); }
  std::uint64_t CipherSize(std::size_t volume) override { return cipher_[volume].size(); }
  void ReadCipher(std::size_t volume, std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::copy_n(cipher_[volume].begin() + std::ptrdiff_t(offset), out.size(), out.begin());
  }
  void StartPlain(std::size_t volume) override { plain_[volume].clear(); }
  void WritePlain(std::size_t volume, std::span<const std::uint8_t> bytes) override {
    plain_[volume].insert(plain_[volume].end(), bytes.begin(), bytes.end());
  }
  RandomAccessBytes& Plain() override {
    joined_.emplace(plain_);
    return *joined_;
  }
  std::vector<ByteVector> TakePlain() { return std::move(plain_); }

 private:
  struct Joined : JoinedBytes {
    explicit Joined(const std::vector<ByteVector>& pieces)
        : JoinedBytes(sizes(pieces)), pieces_(pieces) {}
    static std::vector<std::uint64_t> sizes(const std::vector<ByteVector>& pieces) {
      std::vector<std::uint64_t> out;
      for (const ByteVector& p : pieces) out.push_back(p.size());
      return out;
    }
    bool ReadPiece(std::size_t piece, std::uint64_t offset, std::span<std::uint8_t> out) override {
      std::copy_n(pieces_[piece].begin() + std::ptrdiff_t(offset), out.size(), out.begin());
      return true;
    }
    const std::vector<ByteVector>& pieces_;
  };
  const std::vector<ByteVector>& cipher_;
  std::vector<ByteVector> plain_;
  std::optional<Joined> joined_;
};

// Volumes read from their files; the plaintext of each goes into a replacement of its target
// that is committed only when the whole package has decoded.
class FileVolumes : public PackageVolumes {
 public:
  FileVolumes(std::vector<std::string> volumes, std::vector<std::string> targets)
      : names_(std::move(volumes)), targets_(std::move(targets)), plain_(names_.size()) {}
  std::size_t Count() const override { return names_.size(); }
  std::uint64_t CipherSize(std::size_t volume) override { return open(volume).Size(); }
  void ReadCipher(std::size_t volume, std::uint64_t offset, std::span<std::uint8_t> out) override {
    open(volume).ReadAt(offset, out);
  }
  void StartPlain(std::size_t volume) override {
    plain_[volume] = std::make_unique<ReplacementFile>(targets_[volume]);
  }
  void WritePlain(std::size_t volume, std::span<const std::uint8_t> bytes) override {
    plain_[volume]->Write(bytes);
  }
  void EndPlain(std::size_t volume) override { plain_[volume]->Finish(); }
  RandomAccessBytes& Plain() override {
    // The tail goes to the disk while the archive is checked.
    for (const auto& p : plain_) p->WriteBehind();
    joined_.emplace(plain_);
    return *joined_;
  }
  void Commit() {
    input_.reset();
    for (std::size_t i = plain_.size(); i-- > 0;) plain_[i]->Commit();
  }

 private:
  // One volume is open at a time: a package may have hundreds.
  InputFile& open(std::size_t volume) {
    if (!input_ || openVolume_ != volume) {
      input_.reset();
      input_ = std::make_unique<InputFile>(names_[volume]);
      openVolume_ = volume;
    }
    return *input_;
  }
  struct Joined : JoinedBytes {
    explicit Joined(const std::vector<std::unique_ptr<ReplacementFile>>& pieces)
        : JoinedBytes(sizes(pieces)), pieces_(pieces) {}
    static std::vector<std::uint64_t> sizes(const std::vector<std::unique_ptr<ReplacementFile>>& pieces) {
      std::vector<std::uint64_t> out;
      for (const auto& p : pieces) out.push_back(p->Size());
      return out;
    }
    bool ReadPiece(std::size_t piece, std::uint64_t offset, std::span<std::uint8_t> out) override {
      return pieces_[piece]->ReadAt(offset, out);
    }
    const std::vector<std::unique_ptr<ReplacementFile>>& pieces_;
  };
  std::vector<std::string> names_, targets_;
  std::vector<std::unique_ptr<ReplacementFile>> plain_;
  std::unique_ptr<InputFile> input_;
  std::size_t openVolume_ = 0;
  std::optional<Joined> joined_;
};

} // namespace

bool TCryptographerDSTU::DecodeVolumes(const std::string& name, std::string_view key) {
  std::vector<std::string> list;
  GetVolumeList(name, list);
  if (list.empty()) throw EExternalException("Пакет не знайдено.");
  std::vector<std::string> targets;
  for (const std::string& v : list) targets.push_back(DecodedName(v));
  FileVolumes volumes(list, targets);
  decodePackage(*this, volumes, key);
  // Only a package that decoded whole is written.
  volumes.Commit();
  return true;
}

std::vector<ByteVector> DecodePackageVolumes(TCryptographerDSTU& c,
                                             const std::vector<ByteVector>& volumes,
                                             std::string_view key) {
  MemoryVolumes memory(volumes);
  decodePackage(c, memory, key);
  return memory.TakePlain();
}

} // namespace tavn::crypto
