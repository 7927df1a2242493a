#include "PackageTestKit.h"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavn::crypto::test {

namespace fs = std::filesystem;

ByteVector MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  if (entries.empty()) {
    // libzip writes no file for an empty archive: its end record alone.
    ByteVector end(22, 0);
    end[0] = 'P';
    end[1] = 'K';
    end[2] = 5;
    end[3] = 6;
    return end;
  }
  TempFolder folder;
  const std::string name = folder.file("archive.zip");
  int error = 0;
  zip_t* archive = zip_open(name.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw std::runtime_error("zip_open");
  for (const auto& [entry, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source == nullptr || zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_discard(archive);
      throw std::runtime_error("zip_file_add");
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
  return ReadWholeFile(name);
}

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "tavn-crypto-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

void WriteFile(const std::string& name, const ByteVector& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

} // namespace tavn::crypto::test
