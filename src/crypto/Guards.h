#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::crypto {

using ByteVector = std::vector<std::uint8_t>;

// --- The package file format ------------------------------------------------------------------

inline constexpr std::string_view kMagicSoftware = "CRYPTO ";
inline constexpr std::string_view kMagicSmartCard = "S CARD ";
inline constexpr std::size_t kCryptHeaderSize = 89;
inline constexpr std::size_t kLoaderHeaderSize = 48;
inline constexpr std::size_t kVersionNameMax = 20;

// The crypt header at the start of the header volume: 89 bytes, multi-byte fields
// little-endian.
//   0  7  magic            "CRYPTO " or "S CARD "
//   7  2  version          low byte the variant (2 software, 3 card), high byte the generation
//   9  1  header size      89
//  10 21  version name     length byte and at most 20 characters, zeros behind
//  31 32  session key      encrypted for the package key (or by the card)
//  63  8  synchro          initial filling of the gamma
//  71  8  card serial      zero in software packages
//  79  4  loader link      non-zero when a loader header follows (never read back)
//  83  2  loader length    48 when a loader header follows, else 0
//  85  4  volume length    plain data length + 89 + loader length (+ 8 for a card's MAC)
struct TCryptHeader {
  std::array<std::uint8_t, 7> magic{};
  std::uint16_t version = 0;
  std::uint8_t headerSize = 0;
  std::array<std::uint8_t, 21> versionName{};
  std::array<std::uint8_t, 32> sessionKey{};
  std::array<std::uint8_t, 8> synchro{};
  std::array<std::uint8_t, 8> cardSerial{};
  std::uint32_t loaderHeaderLink = 0;
  std::uint16_t loaderHeaderLength = 0;
  std::uint32_t volumeLength = 0;

  std::uint8_t variant() const { return std::uint8_t(version & 0xFF); }
  std::uint8_t generation() const { return std::uint8_t(version >> 8); }
  std::string magicText() const { return std::string(magic.begin(), magic.end()); }
  std::string versionNameText() const;
  void setMagic(std::string_view text);
  // The name cut to 20 characters (bytes), behind its length byte.
  void setVersionName(std::string_view name);

  std::array<std::uint8_t, kCryptHeaderSize> ToBytes() const;
  // From up to 89 bytes; missing bytes read as zero (older generations are shorter).
  static TCryptHeader FromBytes(std::span<const std::uint8_t> bytes);
};

using LoaderHeader = std::array<std::uint8_t, kLoaderHeaderSize>;

// Where the parts of a header volume lie, by the header's generation:
//   1: header 79 bytes, data from 79 to the end of the file, no loader header;
//   2: header 85 bytes, loader header at 85 when its length is not 0, data from 85 + LH to the
//      end of the file;
//   3: header 89 bytes, data from 89 + LH, volume length - data offset bytes;
//   4 and later: header of the size byte, data from size + LH, volume length - data offset.
struct VolumeLayout {
  std::size_t headerLength = 0;
  std::size_t loaderHeaderOffset = 0; // 0: none
  std::size_t dataOffset = 0;
  std::size_t dataLength = 0;
};
// The layout of a header volume of fileSize bytes; empty with the reason (Ukrainian) when the
// header does not describe a volume of that size: a generation of 0, a header size below 89,
// a loader-header length other than 0 or 48, offsets or a volume length outside the file.
std::optional<VolumeLayout> HeaderVolumeLayout(const TCryptHeader& header, std::size_t fileSize,
                                               std::string* reason = nullptr);

// --- Routines of the units --------------------------------------------------------------------

// Path and name with the last extension removed; a name without a dot as it is.
std::string ExtractNameWithoutExt(const std::string& fileName);
// Decimal text left-padded with `fill` to `width`.
std::string IntToStrPadded(long long value, int width, char fill);
// The header volume of a package: the name itself unless its extension is exactly ".001";
// for ".001" the last of "<base>.001", "<base>.002", … that exist.
std::string LastVolumeName(const std::string& fileName);
bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
std::string UpperCase(std::string_view text);

// Reads a whole file; writes one through a fresh temporary file in the same folder that is
// flushed to the disk and renamed over the target, so a failure leaves the old file whole.
// Both raise ESecurityException with the file name on failure.
ByteVector ReadWholeFile(const std::string& fileName);
void ReplaceFile(const std::string& fileName, std::span<const std::span<const std::uint8_t>> parts);

// Bytes read at any offset, wherever they are kept (memory, files, several pieces).
class RandomAccessBytes {
 public:
  virtual ~RandomAccessBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Exactly out.size() bytes from `offset`, which lies with them within Size(); false when
  // they cannot be read.
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Pieces read one behind the other as one run of bytes (the volumes of a package in ascending
// order); a descendant reads within a piece.
class JoinedBytes : public RandomAccessBytes {
 public:
  explicit JoinedBytes(std::vector<std::uint64_t> pieceSizes);
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 protected:
  virtual bool ReadPiece(std::size_t piece, std::uint64_t offset, std::span<std::uint8_t> out) = 0;

 private:
  std::vector<std::uint64_t> sizes_;
  std::uint64_t size_ = 0;
};

// A file open for reading, read at given offsets. Raises ESecurityException with the file name
// when it cannot be opened or read.
class InputFile {
 public:
  explicit InputFile(const std::string& fileName);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::uint64_t Size() const { return size_; }
  // Exactly out.size() bytes from `offset`; a file that ends before them raises.
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);
  // Done reading: a replacement committed over the file afterwards is then the last to hold it.
  void Close();

 private:
  std::string name_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The new contents of a file, written into a fresh temporary file in the file's folder (owner
// only) and put in the file's place by Commit: flushed to the disk, given the mode of the file
// it replaces, renamed over it. Until then the file is untouched; a replacement dropped
// without Commit (or a failed Commit) removes its temporary file. Failures raise
// ESecurityException with the file name.
//
// A large file is flushed to the disk while it is still being written, by a thread of its
// own (started at the first few megabytes, so small files have none): the disk's flush costs
// time in proportion to what it flushes, and so the final flush in Commit waits only for the
// tail instead of the whole file. A large file that Commit puts away is let go by a
// short-lived thread once the new one is in its place: freeing its space on the disk (on a
// file system that discards freed blocks at once, a wait for the disk) is no part of making
// the new file safe.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string fileName);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  const std::string& FileName() const { return name_; }
  std::uint64_t Size() const { return size_; }
  // Appends at the end.
  void Write(std::span<const std::uint8_t> bytes);
  // Overwrites bytes already written.
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Starts the writing to the disk of what was written so far (Write does so as it goes);
  // only a hint: Commit flushes.
  void WriteBehind();
  // Nothing more is appended: the flushing thread, if any, flushes the tail and ends, so that
  // files waiting together for their Commit (the volumes of a package) keep no thread each.
  void Finish();
  // Reads back what was written.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);
  void Commit();

 private:
  class EarlyFlush;
  [[noreturn]] void fail(const char* what);
  void discard();
  // Stops the flushing thread (after the flush it is in); false when a flush of it failed.
  bool stopEarlyFlush();
  std::string name_;
  std::string temporary_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t flushedTo_ = 0;
  std::uint64_t durableAsked_ = 0;
  std::unique_ptr<EarlyFlush> earlyFlush_;
};

// True when the bytes are a zip archive whose every entry reads back with its checksum.
bool IsWholeZipArchive(std::span<const std::uint8_t> bytes);
bool IsWholeZipArchive(RandomAccessBytes& bytes);
// Why the bytes are not one whole zip archive: empty when they are; kZipDuplicateEntry for an
// archive that names one file twice (a well-formed archive: the key that decrypted it was
// right); any other text when they are no archive at all.
std::string ZipArchiveProblem(RandomAccessBytes& bytes);
std::string ZipArchiveProblem(std::span<const std::uint8_t> bytes);
inline constexpr const char* kZipDuplicateEntry = "одна назва файлу в архіві повторюється";

// The refusal of a package whose decrypted volumes do not make one whole zip archive: a wrong
// key or a damaged package.
// A package decrypted into an archive that names a file twice: the key was right, the package
// was altered.
inline constexpr const char* kDuplicateEntryAfterDecryption =
    "Пакет пошкоджено: в архіві пакету одна назва файлу повторюється (ключ правильний).";
inline constexpr const char* kNotAnArchiveAfterDecryption =
    "Неправильний ключ або пакет пошкоджено: після розшифрування вміст пакету не є архівом.";

// --- The cryptographers' base -----------------------------------------------------------------

class TSecurity {
 public:
  virtual ~TSecurity() = default;

  // Start attempts of the physical random generator.
  int InitAttemtCount = 3;

  // Set once by the first successful InitGenerator of any cryptographer; never cleared.
  static bool IsGeneratorInitialized();
  // Raises ESecurityException "Generator of TSecurity not initialized." before they are.
  static void RequireGenerator();
  // Lengthens with zero bytes to a multiple of 8 (an empty array stays empty).
  static void PadToBlock(ByteVector& bytes);
  virtual void InitGenerator() {}

 protected:
  static void MarkGeneratorInitialized();
};

class TCryptographer;
using TCryptHeaderEvent = std::function<void(TCryptographer& sender, TCryptHeader& header)>;

class TCryptographer : public TSecurity {
 public:
  // The folder into which decoded volumes are written.
  std::string DecodePath;
  // Fired when a crypt header has been built and may still be changed.
  TCryptHeaderEvent OnHeaderCreated;
  // The header of the package being encoded or decoded.
  TCryptHeader CryptHeader;

  const std::vector<std::string>& PackExtentions() const { return extensions_; }
  // Extensions in upper case, without the dot ("SDPA", "RDP").
  void SetPackExtentions(const std::vector<std::string>& extensions);
  void AddPackExtention(std::string_view extension);

  // The loader header written behind the crypt header when the header's link is set and its
  // length is 48 (a handler of OnHeaderCreated puts it here).
  const LoaderHeader& GetLoaderHeader() const { return loaderHeader_; }
  void SetLoaderHeader(const LoaderHeader& header) { loaderHeader_ = header; }

  virtual std::string GetVersionName() = 0;
  virtual bool Verify(std::string_view text, std::string_view publicKey,
                      std::string_view signature, std::uint16_t version) = 0;
  virtual std::string Sign(std::string_view text, std::string_view privateKey,
                           std::string_view publicKey) = 0;
  virtual bool DecodeFile(const std::string& fileName, std::string_view key) = 0;
  virtual bool EncodeFile(const std::string& fileName, std::string_view key,
                          std::string_view versionName) = 0;

  void DoHeaderCreated(TCryptHeader& header);
  // Accepted: an extension of PackExtentions or of decimal digits only (none counts as
  // digits). Any other file is shown as "<PATH> is not package file." and refused.
  bool IsPackFile(const std::string& fileName);
  // The volumes of a package: every file of its folder named "<name without extension>.*"
  // that IsPackFile accepts, sorted by their upper-cased paths.
  void GetVolumeList(const std::string& fileName, std::vector<std::string>& list);

 protected:
  // The given name, or "<name without extension>.001" when only that exists; raises
  // EExternalException "Пакет не знайдено." when neither does.
  std::string ResolvePackageName(const std::string& fileName);
  // The path of a decoded volume: DecodePath (with a path delimiter) and the volume's name.
  std::string DecodedName(const std::string& volume) const;

 private:
  std::vector<std::string> extensions_;
  LoaderHeader loaderHeader_{};
};

} // namespace tavn::crypto
