#include "Guards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "Errors.h"

namespace tavn::crypto {

namespace fs = std::filesystem;

namespace {

std::atomic<bool>& generatorFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::uint16_t loadLE16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t loadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
void storeLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void storeLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

bool exists(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(name, ec);
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The extension of the last component without its dot ("" when there is none).
std::string extensionOf(const std::string& fileName) {
  const std::string name = fs::path(fileName).filename().string();
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

[[noreturn]] void fileError(const char* what, const std::string& fileName) {
  throw ESecurityException(std::string(what) + " '" + fileName + "': " + std::strerror(errno));
}

} // namespace

// --- The header -------------------------------------------------------------------------------

std::string TCryptHeader::versionNameText() const {
  const std::size_t length = std::min<std::size_t>(versionName[0], kVersionNameMax);
  return std::string(versionName.begin() + 1, versionName.begin() + 1 + std::ptrdiff_t(length));
}

void TCryptHeader::setMagic(std::string_view text) {
  magic.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), magic.size()), magic.begin());
}

void TCryptHeader::setVersionName(std::string_view name) {
  versionName.fill(0);
  const std::size_t length = std::min(name.size(), kVersionNameMax);
  versionName[0] = std::uint8_t(length);
  std::copy_n(name.begin(), length, versionName.begin() + 1);
}

std::array<std::uint8_t, kCryptHeaderSize> TCryptHeader::ToBytes() const {
  std::array<std::uint8_t, kCryptHeaderSize> b{};
  std::copy(magic.begin(), magic.end(), b.begin());
  storeLE16(b.data() + 7, version);
  b[9] = headerSize;
  std::copy(versionName.begin(), versionName.end(), b.begin() + 10);
  std::copy(sessionKey.begin(), sessionKey.end(), b.begin() + 31);
  std::copy(synchro.begin(), synchro.end(), b.begin() + 63);
  std::copy(cardSerial.begin(), cardSerial.end(), b.begin() + 71);
  storeLE32(b.data() + 79, loaderHeaderLink);
  storeLE16(b.data() + 83, loaderHeaderLength);
  storeLE32(b.data() + 85, volumeLength);
  return b;
}

TCryptHeader TCryptHeader::FromBytes(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, kCryptHeaderSize> b{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
  TCryptHeader h;
  std::copy_n(b.begin(), 7, h.magic.begin());
  h.version = loadLE16(b.data() + 7);
  h.headerSize = b[9];
  std::copy_n(b.begin() + 10, 21, h.versionName.begin());
  std::copy_n(b.begin() + 31, 32, h.sessionKey.begin());
  std::copy_n(b.begin() + 63, 8, h.synchro.begin());
  std::copy_n(b.begin() + 71, 8, h.cardSerial.begin());
  h.loaderHeaderLink = loadLE32(b.data() + 79);
  h.loaderHeaderLength = loadLE16(b.data() + 83);
  h.volumeLength = loadLE32(b.data() + 85);
  return h;
}

std::optional<VolumeLayout> HeaderVolumeLayout(const TCryptHeader& header, std::size_t fileSize,
                                               std::string* reason) {
  auto refuse = [reason](const char* why) -> std::optional<VolumeLayout> {
    if (reason != nullptr) *reason = why;
    return std::nullopt;
  };
  const unsigned generation = header.generation();
  const std::size_t lh = header.loaderHeaderLength;
  VolumeLayout v;
  if (generation == 0) return refuse("невідома версія формату заголовка");
  if (generation == 1) {
    v.headerLength = 79;
  } else if (generation == 2) {
    v.headerLength = 85;
  } else if (generation == 3) {
    v.headerLength = kCryptHeaderSize;
  } else {
    if (header.headerSize < kCryptHeaderSize) return refuse("розмір заголовка менший за 89 байт");
    v.headerLength = header.headerSize;
  }
  if (fileSize < v.headerLength) return refuse("файл коротший за заголовок");
  if (generation >= 2) {
    if (lh != 0 && lh != kLoaderHeaderSize) {
      return refuse("довжина заголовка завантажувача не 0 і не 48 байт");
    }
    v.loaderHeaderOffset = lh != 0 ? v.headerLength : 0;
  }
  v.dataOffset = v.headerLength + (generation >= 2 ? lh : 0);
  if (v.dataOffset > fileSize) return refuse("заголовок завантажувача виходить за межі файлу");
  if (generation <= 2) {
    v.dataLength = fileSize - v.dataOffset;
  } else {
    if (header.volumeLength < v.dataOffset || header.volumeLength > fileSize) {
      return refuse("довжина тому не відповідає файлу");
    }
    v.dataLength = header.volumeLength - v.dataOffset;
  }
  return v;
}

// --- Routines ---------------------------------------------------------------------------------

std::string ExtractNameWithoutExt(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName;
  return fileName.substr(0, dot);
}

std::string IntToStrPadded(long long value, int width, char fill) {
  std::string text = std::to_string(value);
  if (int(text.size()) < width) text.insert(0, std::size_t(width) - text.size(), fill);
  return text;
}

std::string LastVolumeName(const std::string& fileName) {
  if (fs::path(fileName).extension().string() != ".001") return fileName;
  const std::string base = ExtractNameWithoutExt(fileName);
  std::string last = fileName;
  for (int i = 1; i <= 999; ++i) {
    const std::string name = base + "." + IntToStrPadded(i, 3, '0');
    if (!exists(name)) break;
    last = name;
  }
  return last;
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return out;
}

ByteVector ReadWholeFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) fileError("Неможливо відкрити файл", fileName);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  ByteVector bytes(std::size_t(std::max<std::streamoff>(size, 0)));
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    fileError("Неможливо прочитати файл", fileName);
  }
  return bytes;
}

void ReplaceFile(const std::string& fileName,
                 std::span<const std::span<const std::uint8_t>> parts) {
  ReplacementFile file(fileName);
  for (const auto& part : parts) file.Write(part);
  file.Commit();
}

// --- Files read and written in pieces ---------------------------------------------------------

JoinedBytes::JoinedBytes(std::vector<std::uint64_t> pieceSizes) : sizes_(std::move(pieceSizes)) {
  for (const std::uint64_t s : sizes_) size_ += s;
}

bool JoinedBytes::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > size_ || out.size() > size_ - offset) return false;
  std::size_t piece = 0;
  while (piece < sizes_.size() && offset >= sizes_[piece]) offset -= sizes_[piece++];
  while (!out.empty()) {
    if (piece >= sizes_.size()) return false;
    const std::size_t n = std::size_t(std::min<std::uint64_t>(out.size(), sizes_[piece] - offset));
    if (n > 0 && !ReadPiece(piece, offset, out.first(n))) return false;
    out = out.subspan(n);
    offset = 0;
    ++piece;
  }
  return true;
}

namespace {

// Reads exactly out.size() bytes at `offset`; false on an error or an early end of the file.
bool readExactly(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ssize_t n = ::pread(fd, out.data(), out.size(), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    out = out.subspan(std::size_t(n));
    offset += std::uint64_t(n);
  }
  return true;
}

// Written data is handed to the disk in runs of this size while the rest is still being made,
// so that the flush before the rename waits only for the tail.
constexpr std::uint64_t kWriteBehind = 1u << 20;

// Every so many bytes written the flushing thread is asked to make them durable; a replaced
// file of this size or more is let go after the rename by a thread of its own.
constexpr std::uint64_t kLargeFile = 8u << 20;

// Drops the last hold on a replaced file (its name is already gone) without waiting for the
// file system to free its space.
void closeLater(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}

} // namespace

// Makes the temporary file durable on a thread of its own, as far as it is written when it
// starts; asked again while it flushes, it flushes once more afterwards; asked for the last
// time, it ends after that flush. The writer never waits for it, except when it stops it.
class ReplacementFile::EarlyFlush {
 public:
  explicit EarlyFlush(int fd) : fd_(fd), thread_([this] { run(); }) {}
  ~EarlyFlush() { Stop(); }
  EarlyFlush(const EarlyFlush&) = delete;
  EarlyFlush& operator=(const EarlyFlush&) = delete;

  void Ask(bool last = false) {
    {
      std::lock_guard lock(mutex_);
      asked_ = true;
      last_ = last_ || last;
    }
    wake_.notify_one();
  }

  // Waits for the flush under way and ends the thread: 0, or the error of a failed flush
  // (the kernel reports a write error once, so the final flush would not see it again).
  int Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return asked_ || stop_; });
      if (stop_) return;
      asked_ = false;
      lock.unlock();
      const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
      lock.lock();
      if (error != 0 && error_ == 0) error_ = error;
      if (last_ && !asked_) return;
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool last_ = false;
  bool stop_ = false;
  int error_ = 0;
  std::thread thread_; // last: it starts using the members above at once
};

InputFile::InputFile(const std::string& fileName) : name_(fileName) {
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) fileError("Неможливо відкрити файл", fileName);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int saved = errno;
    ::close(fd_);
    errno = saved;
    fileError("Неможливо прочитати файл", fileName);
  }
  size_ = std::uint64_t(std::max<off_t>(st.st_size, 0));
}

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void InputFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!readExactly(fd_, offset, out)) fileError("Неможливо прочитати файл", name_);
}

ReplacementFile::ReplacementFile(std::string fileName) : name_(std::move(fileName)) {
  const fs::path target(name_);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  temporary_ = (folder / "tmp001.XXXXXX").string();
  fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) fileError("Неможливо створити тимчасовий файл у", folder.string());
}

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::stopEarlyFlush() {
  if (!earlyFlush_) return true;
  const int error = earlyFlush_->Stop();
  earlyFlush_.reset();
  if (error == 0) return true;
  errno = error;
  return false;
}

void ReplacementFile::discard() {
  if (fd_ < 0) return;
  stopEarlyFlush();
  ::close(fd_);
  ::unlink(temporary_.c_str());
  fd_ = -1;
}

void ReplacementFile::fail(const char* what) {
  const int saved = errno;
  discard();
  errno = saved;
  fileError(what, name_);
}

void ReplacementFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) fail("Неможливо записати файл");
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Неможливо записати файл");
    }
    bytes = bytes.subspan(std::size_t(n));
    offset += std::uint64_t(n);
  }
  size_ = std::max(size_, offset);
}

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) {
  WriteAt(size_, bytes);
  if (size_ - flushedTo_ >= kWriteBehind) WriteBehind();
  if (size_ - durableAsked_ >= kLargeFile) {
    durableAsked_ = size_;
    if (!earlyFlush_) {
      try {
        earlyFlush_ = std::make_unique<EarlyFlush>(fd_);
      } catch (const std::system_error&) {
        // No thread to be had now: Commit flushes whatever was not flushed.
        return;
      }
    }
    earlyFlush_->Ask();
  }
}

void ReplacementFile::Finish() {
  WriteBehind();
  if (earlyFlush_) earlyFlush_->Ask(true);
}

void ReplacementFile::WriteBehind() {
  if (fd_ < 0 || size_ <= flushedTo_) return;
  // Only a hint to start the writing: the flush in Commit is what makes the file safe.
  ::sync_file_range(fd_, off_t(flushedTo_), off_t(size_ - flushedTo_), SYNC_FILE_RANGE_WRITE);
  flushedTo_ = size_;
}

bool ReplacementFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  return fd_ >= 0 && offset <= size_ && out.size() <= size_ - offset &&
         readExactly(fd_, offset, out);
}

void ReplacementFile::Commit() {
  if (fd_ < 0) fail("Неможливо записати файл");
  if (!stopEarlyFlush()) fail("Неможливо записати файл");
  // A replaced file keeps its mode; a new one keeps the owner-only mode of mkstemp (packages
  // hold pupils' data).
  struct stat old {};
  const bool replaces = ::stat(name_.c_str(), &old) == 0;
  if (replaces) ::fchmod(fd_, old.st_mode & 07777);
  if (::fsync(fd_) != 0) fail("Неможливо записати файл");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(temporary_.c_str());
    errno = saved;
    fileError("Неможливо записати файл", name_);
  }
  // A hold on the large file being replaced, so that the rename only takes its name away.
  const int previous = replaces && S_ISREG(old.st_mode) && std::uint64_t(old.st_size) >= kLargeFile
                           ? ::open(name_.c_str(), O_PATH | O_CLOEXEC)
                           : -1;
  if (::rename(temporary_.c_str(), name_.c_str()) != 0) {
    const int saved = errno;
    if (previous >= 0) ::close(previous);
    ::unlink(temporary_.c_str());
    errno = saved;
    fileError("Неможливо замінити файл", name_);
  }
  if (previous >= 0) closeLater(previous);
}

// --- The archive check ------------------------------------------------------------------------

namespace {

class MemoryBytes : public RandomAccessBytes {
 public:
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return false;
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// libzip reads the archive through this source, straight from where the bytes are kept.
struct ZipReader {
  RandomAccessBytes* bytes;
  std::uint64_t offset = 0;
  zip_error_t error{};
};

zip_int64_t zipRead(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  ZipReader& r = *static_cast<ZipReader*>(state);
  const std::uint64_t size = r.bytes->Size();
  switch (command) {
    case ZIP_SOURCE_OPEN:
      r.offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::uint64_t n = std::min<std::uint64_t>(length, size - std::min(r.offset, size));
      if (n > 0 && !r.bytes->ReadAt(r.offset, {static_cast<std::uint8_t*>(data), std::size_t(n)})) {
        zip_error_set(&r.error, ZIP_ER_READ, EIO);
        return -1;
      }
      r.offset += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) {
        zip_error_set(&r.error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&r.error, data, length);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to = zip_source_seek_compute_offset(r.offset, size, data, length, &r.error);
      if (to < 0) return -1;
      r.offset = std::uint64_t(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return zip_int64_t(r.offset);
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      zip_error_set(&r.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

} // namespace

bool IsWholeZipArchive(std::span<const std::uint8_t> bytes) {
  MemoryBytes memory(bytes);
  return IsWholeZipArchive(memory);
}

bool IsWholeZipArchive(RandomAccessBytes& bytes) {
  return ZipArchiveProblem(bytes).empty();
}

std::string ZipArchiveProblem(std::span<const std::uint8_t> bytes) {
  MemoryBytes memory(bytes);
  return ZipArchiveProblem(memory);
}

std::string ZipArchiveProblem(RandomAccessBytes& bytes) {
  static const std::string kNotArchive = "не є архівом";
  if (bytes.Size() < 22) return kNotArchive; // not even the end record
  ZipReader reader{&bytes};
  zip_error_init(&reader.error);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(zipRead, &reader, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    zip_error_fini(&reader.error);
    return kNotArchive;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  // libzip refuses an archive whose directory names a file twice as "file exists".
  const bool duplicate = archive == nullptr && zip_error_code_zip(&error) == ZIP_ER_EXISTS;
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(source);
    zip_error_fini(&reader.error);
    return duplicate ? std::string(kZipDuplicateEntry) : kNotArchive;
  }
  bool ok = true;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::vector<char> buffer(1 << 16);
  for (zip_int64_t i = 0; ok && i < count; ++i) {
    zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
    if (file == nullptr) {
      ok = false;
      break;
    }
    // The whole entry is read: its checksum is compared at its end.
    zip_int64_t n;
    while ((n = zip_fread(file, buffer.data(), buffer.size())) > 0) {
    }
    if (n < 0) ok = false;
    zip_fclose(file);
  }
  zip_discard(archive);
  zip_error_fini(&reader.error);
  return ok ? std::string() : kNotArchive;
}

// --- TSecurity --------------------------------------------------------------------------------

bool TSecurity::IsGeneratorInitialized() { return generatorFlag().load(); }
void TSecurity::MarkGeneratorInitialized() { generatorFlag().store(true); }
void TSecurity::RequireGenerator() {
  if (!IsGeneratorInitialized())
    throw ESecurityException("Generator of TSecurity not initialized.");
}

void TSecurity::PadToBlock(ByteVector& bytes) {
  if (bytes.size() % 8 != 0) bytes.resize(bytes.size() + 8 - bytes.size() % 8, 0);
}

// --- TCryptographer ---------------------------------------------------------------------------

void TCryptographer::SetPackExtentions(const std::vector<std::string>& extensions) {
  extensions_.clear();
  for (const std::string& e : extensions) AddPackExtention(e);
}

void TCryptographer::AddPackExtention(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  const std::string upper = UpperCase(extension);
  if (std::find(extensions_.begin(), extensions_.end(), upper) == extensions_.end()) {
    extensions_.push_back(upper);
  }
}

void TCryptographer::DoHeaderCreated(TCryptHeader& header) {
  if (OnHeaderCreated) OnHeaderCreated(*this, header);
}

bool TCryptographer::IsPackFile(const std::string& fileName) {
  const std::string ext = UpperCase(extensionOf(fileName));
  if (allDigits(ext) || std::find(extensions_.begin(), extensions_.end(), ext) != extensions_.end()) {
    return true;
  }
  ShowSecurityError(UpperCase(fileName) + " is not package file.");
  return false;
}

void TCryptographer::GetVolumeList(const std::string& fileName, std::vector<std::string>& list) {
  list.clear();
  const fs::path base(ExtractNameWithoutExt(fileName));
  const fs::path folder = base.has_parent_path() ? base.parent_path() : fs::path(".");
  const std::string prefix = base.filename().string() + ".";
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = entry.path().filename().string();
    if (name.size() < prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    names.push_back((folder / name).string());
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
  for (const std::string& name : names) {
    if (IsPackFile(name)) list.push_back(name);
  }
}

std::string TCryptographer::ResolvePackageName(const std::string& fileName) {
  if (exists(fileName)) return fileName;
  const std::string first = ExtractNameWithoutExt(fileName) + ".001";
  if (exists(first)) return first;
  throw EExternalException("Пакет не знайдено.");
}

std::string TCryptographer::DecodedName(const std::string& volume) const {
  std::string folder = DecodePath;
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder + fs::path(volume).filename().string();
}

} // namespace tavn::crypto
