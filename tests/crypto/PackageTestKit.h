#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Guards.h"

namespace tavn::crypto::test {

// A zip archive in memory with the given entries (name, content), deflated.
ByteVector MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The names of the files in it, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::string& name, const ByteVector& bytes);

} // namespace tavn::crypto::test
