#include "ZipStreamCheck.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace tavn::crypto {

namespace {

constexpr std::uint32_t kLocalMagic = 0x04034b50;   // "PK\3\4"
constexpr std::uint32_t kCentralMagic = 0x02014b50; // "PK\1\2"
constexpr std::uint32_t kEndMagic = 0x06054b50;     // "PK\5\6"
constexpr std::uint32_t kEnd64LocatorMagic = 0x07064b50; // "PK\6\7"
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kEndSize = 22;
// libzip looks for the end record among the last bytes of this many (the longest comment, the
// record and a zip64 locator before it); every signature there is a candidate to it.
constexpr std::uint64_t kEndSearch = 65535 + kEndSize + 20;
// General-purpose flags left to this check: the deflate options and names in UTF-8. The rest
// (encryption, data descriptors, patches, masked headers) go to the full check.
constexpr std::uint16_t kPlainFlags = 0x0002 | 0x0004 | 0x0800;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kStored = 0, kDeflated = 8;
// A central directory longer than this is left to the full check rather than held in memory.
constexpr std::size_t kDirectoryLimit = 64u << 20;

std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

bool allAscii(const std::uint8_t* p, std::size_t n) {
  return std::all_of(p, p + n, [](std::uint8_t b) { return b < 0x80; });
}

// Extra fields that libzip reads past: timestamps and owners. The others it acts on (zip64,
// UTF-8 names and comments, AES) or that are not known here go to the full check; so does a
// field list that does not fill its length exactly.
bool plainExtraFields(const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    if (n < 4) return false;
    const std::uint16_t id = le16(p), length = le16(p + 2);
    if (length > n - 4) return false;
    if (id != 0x000a && id != 0x5455 && id != 0x5855 && id != 0x7875) return false;
    p += 4 + length;
    n -= 4 + length;
  }
  return true;
}

// libzip keeps names in a table that refuses a repeated one, after turning a name that is not
// UTF-8 from code page 437 into UTF-8. That conversion keeps printable ASCII bytes and makes
// every other byte a run of other bytes; so names whose runs of other bytes, each cut to one
// mark, differ are certainly different to libzip too.
std::string nameSkeleton(const std::string& name) {
  std::string out;
  bool inRun = false;
  for (const char ch : name) {
    const auto b = std::uint8_t(ch);
    const bool printable = b >= 0x20 && b <= 0x7e;
    if (printable) {
      out.push_back(ch);
    } else if (!inRun) {
      out.push_back('\x80');
    }
    inRun = !printable;
  }
  return out;
}

} // namespace

struct ZipStreamCheck::State {
  enum class Phase { Header, Names, Data, Directory };

  // An entry as its local header gave it.
  struct Entry {
    std::uint64_t offset = 0;
    // The local header from "version needed" to the name length: the same fields, in the same
    // order, as the central header has from its byte 6.
    std::array<std::uint8_t, 24> fields{};
    std::string name;
  };

  std::uint64_t size = 0;
  std::uint64_t seen = 0;
  bool failed = false;
  Phase phase = Phase::Header;

  std::vector<std::uint8_t> head; // the local header (or the directory's first bytes) so far
  std::uint64_t headerOffset = 0;  // where it starts
  std::vector<std::uint8_t> names; // its name and extra fields so far
  std::size_t namesLength = 0;
  std::vector<Entry> entries;

  // The entry's data.
  std::uint16_t method = kStored;
  std::uint32_t expectedCrc = 0;
  std::uint64_t dataLeft = 0;
  std::uint64_t expectedSize = 0;
  std::uint64_t produced = 0;
  std::uint32_t crc = 0;
  bool streamEnded = false;
  bool inflating = false;
  z_stream z{};
  std::vector<std::uint8_t> out;

  std::uint64_t directoryOffset = 0;
  std::vector<std::uint8_t> directory; // from the central directory to the end
  std::vector<std::uint8_t> tail;      // the last kEndSearch bytes (or all)

  ~State() {
    if (inflating) inflateEnd(&z);
  }

  void fail() {
    failed = true;
    head.clear();
    names.clear();
    directory.clear();
  }

  void take(std::span<const std::uint8_t> bytes) {
    if (failed) return;
    if (bytes.size() > size - seen) return fail();
    const std::uint64_t tailFrom = size - std::min(size, kEndSearch);
    if (seen + bytes.size() > tailFrom) {
      const std::size_t skip = seen >= tailFrom ? 0 : std::size_t(tailFrom - seen);
      tail.insert(tail.end(), bytes.begin() + std::ptrdiff_t(skip), bytes.end());
    }
    std::uint64_t at = seen;
    seen += bytes.size();
    while (!bytes.empty() && !failed) {
      std::size_t used = 0;
      switch (phase) {
        case Phase::Header: used = takeHeader(bytes, at); break;
        case Phase::Names: used = takeNames(bytes); break;
        case Phase::Data: used = takeData(bytes); break;
        case Phase::Directory:
          if (directory.size() + bytes.size() > kDirectoryLimit) {
            fail();
            return;
          }
          directory.insert(directory.end(), bytes.begin(), bytes.end());
          used = bytes.size();
          break;
      }
      bytes = bytes.subspan(used);
      at += used;
    }
  }

  std::size_t takeHeader(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    const std::size_t n = std::min(bytes.size(), kLocalSize - head.size());
    if (head.empty()) headerOffset = at;
    head.insert(head.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    if (head.size() >= 4 && le32(head.data()) == kCentralMagic) {
      phase = Phase::Directory;
      directoryOffset = headerOffset;
      directory = std::move(head);
      head.clear();
      return n;
    }
    if (head.size() >= 4 && le32(head.data()) != kLocalMagic) {
      fail();
      return n;
    }
    if (head.size() < kLocalSize) return n;
    const std::uint8_t* h = head.data();
    const std::uint16_t flags = le16(h + 6);
    method = le16(h + 8);
    expectedCrc = le32(h + 14);
    const std::uint32_t compressed = le32(h + 18), uncompressed = le32(h + 22);
    if ((flags & ~kPlainFlags) != 0 || (method != kStored && method != kDeflated) ||
        compressed == 0xFFFFFFFFu || uncompressed == 0xFFFFFFFFu || headerOffset >= 0xFFFFFFFFu ||
        (method == kStored && compressed != uncompressed)) {
      fail();
      return n;
    }
    Entry e;
    e.offset = headerOffset;
    std::copy(h + 4, h + 28, e.fields.begin());
    entries.push_back(std::move(e));
    dataLeft = compressed;
    expectedSize = uncompressed;
    namesLength = std::size_t(le16(h + 26)) + le16(h + 28);
    names.clear();
    head.clear();
    phase = Phase::Names;
    if (namesLength == 0) startData(); // no name: refused there
    return n;
  }

  std::size_t takeNames(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min(bytes.size(), namesLength - names.size());
    names.insert(names.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    if (names.size() == namesLength) startData();
    return n;
  }

  void startData() {
    Entry& e = entries.back();
    const std::uint16_t flags = le16(e.fields.data() + 2);
    const std::size_t nameLength = le16(e.fields.data() + 22);
    e.name.assign(names.begin(), names.begin() + std::ptrdiff_t(nameLength));
    if (nameLength == 0 || std::memchr(e.name.data(), 0, nameLength) != nullptr ||
        ((flags & kUtf8Flag) != 0 && !allAscii(names.data(), nameLength)) ||
        !plainExtraFields(names.data() + nameLength, names.size() - nameLength)) {
      return fail();
    }
    names.clear();
    crc = std::uint32_t(crc32(0, nullptr, 0));
    produced = 0;
    streamEnded = false;
    if (method == kDeflated) {
      if (!inflating) {
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return fail();
        inflating = true;
        out.resize(64u << 10);
      } else if (inflateReset(&z) != Z_OK) {
        return fail();
      }
    }
    phase = Phase::Data;
    if (dataLeft == 0) endData();
  }

  std::size_t takeData(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::size_t(std::min<std::uint64_t>(bytes.size(), dataLeft));
    if (method == kStored) {
      for (std::size_t done = 0; done < n;) {
        const std::size_t piece = std::min<std::size_t>(n - done, 1u << 30);
        crc = std::uint32_t(crc32(crc, bytes.data() + done, uInt(piece)));
        done += piece;
      }
      produced += n;
    } else if (!inflate(bytes.first(n))) {
      fail();
      return n;
    }
    dataLeft -= n;
    if (dataLeft == 0) endData();
    return n;
  }

  // The compressed bytes must end exactly with the deflate stream.
  bool inflate(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return true;
    if (streamEnded) return false;
    for (std::size_t done = 0; done < bytes.size();) {
      const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 1u << 30);
      z.next_in = const_cast<Bytef*>(bytes.data() + done);
      z.avail_in = uInt(piece);
      do {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        const int code = ::inflate(&z, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) return false;
        const std::size_t made = out.size() - z.avail_out;
        produced += made;
        if (produced > expectedSize) return false;
        crc = std::uint32_t(crc32(crc, out.data(), uInt(made)));
        if (code == Z_STREAM_END) {
          streamEnded = true;
          if (z.avail_in != 0 || done + piece != bytes.size()) return false;
          break;
        }
        if (code == Z_BUF_ERROR && made == 0) break; // wants more input
      } while (z.avail_in > 0 || z.avail_out == 0);
      done += piece;
    }
    return true;
  }

  void endData() {
    const bool ok = (method == kStored || streamEnded) && produced == expectedSize &&
                    crc == expectedCrc;
    if (!ok) return fail();
    phase = Phase::Header;
  }

  bool provedWhole() {
    if (failed || seen != size || phase != Phase::Directory || entries.empty()) return false;
    const std::uint8_t* d = directory.data();
    const std::size_t length = directory.size();
    std::size_t p = 0;
    std::set<std::string> skeletons;
    for (const Entry& e : entries) {
      if (length - p < kCentralSize) return false;
      const std::uint8_t* c = d + p;
      if (le32(c) != kCentralMagic || !std::equal(e.fields.begin(), e.fields.end(), c + 6) ||
          le16(c + 34) != 0 || le32(c + 42) != e.offset) {
        return false;
      }
      const std::size_t nameLength = le16(c + 28), extraLength = le16(c + 30),
                        commentLength = le16(c + 32);
      if (length - p - kCentralSize < nameLength + extraLength + commentLength) return false;
      const std::uint8_t* name = c + kCentralSize;
      const std::uint8_t* extra = name + nameLength;
      const std::uint8_t* comment = extra + extraLength;
      if (!std::equal(name, name + nameLength, e.name.begin()) ||
          !plainExtraFields(extra, extraLength) ||
          ((le16(c + 8) & kUtf8Flag) != 0 && !allAscii(comment, commentLength)) ||
          !skeletons.insert(nameSkeleton(e.name)).second) {
        return false;
      }
      p += kCentralSize + nameLength + extraLength + commentLength;
    }
    if (length - p < kEndSize) return false;
    const std::uint8_t* end = d + p;
    const std::uint64_t count = entries.size();
    if (le32(end) != kEndMagic || le16(end + 4) != 0 || le16(end + 6) != 0 ||
        le16(end + 8) != count || le16(end + 10) != count || count >= 0xFFFF ||
        le32(end + 12) != p || le32(end + 16) != directoryOffset ||
        le16(end + 20) != length - p - kEndSize) {
      return false;
    }
    // The end record must be the only one libzip can find, and no zip64 locator before it.
    // (The tail holds the 20 bytes before it: the comment is at most 65535 bytes.)
    const std::uint64_t endOffset = directoryOffset + p;
    const std::uint64_t tailFrom = size - tail.size();
    if (endOffset >= 20) {
      if (endOffset - 20 < tailFrom) return false;
      if (le32(tail.data() + (endOffset - 20 - tailFrom)) == kEnd64LocatorMagic) return false;
    }
    for (std::size_t i = 0; i + 4 <= tail.size(); ++i) {
      if (tailFrom + i != endOffset && le32(tail.data() + i) == kEndMagic) return false;
    }
    return true;
  }
};

ZipStreamCheck::ZipStreamCheck(std::uint64_t size) : s_(std::make_unique<State>()) {
  s_->size = size;
}

ZipStreamCheck::~ZipStreamCheck() = default;

void ZipStreamCheck::Take(std::span<const std::uint8_t> bytes) { s_->take(bytes); }

bool ZipStreamCheck::ProvedWhole() { return s_->provedWhole(); }

} // namespace tavn::crypto
