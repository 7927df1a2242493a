#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Errors.h"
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

// Collects what the cryptography shows the user while it lives.
struct Messages {
  std::vector<std::string> shown;
  Messages() {
    SetSecurityMessageHandler([this](std::string_view t) { shown.emplace_back(t); });
  }
  ~Messages() { SetSecurityMessageHandler(nullptr); }
};

// The text of the exception of type E that f raises.
template <typename E, typename F>
std::string messageOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing raised)";
}

} // namespace tavn::crypto::test
