#include "GostTestKit.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavn::crypto::test {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("not a hexadecimal digit");
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

} // namespace

Bytes FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd number of hexadecimal digits");
  Bytes bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = std::uint8_t(hexValue(hex[2 * i]) << 4 | hexValue(hex[2 * i + 1]));
  }
  return bytes;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

Bytes Reversed(std::span<const std::uint8_t> bytes) { return Bytes(bytes.rbegin(), bytes.rend()); }

Bytes ReversedGroups(std::span<const std::uint8_t> bytes) {
  Bytes result(bytes.begin(), bytes.end());
  for (std::size_t i = 0; i + 8 <= result.size(); i += 8) {
    std::reverse(result.begin() + std::ptrdiff_t(i), result.begin() + std::ptrdiff_t(i + 8));
  }
  return result;
}

Bytes FullGroups(std::span<const std::uint8_t> bytes) {
  return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 8 * 8));
}

VectorTable::VectorTable(const std::string& fileName) {
  const std::string path = std::string(TAVN_GOST_VECTORS) + "/" + fileName;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (columns_.empty()) {
      columns_ = splitTabs(line);
    } else {
      rows_.push_back(splitTabs(line));
      rows_.back().resize(columns_.size());
    }
  }
}

const std::string& VectorTable::at(std::size_t row, std::string_view column) const {
  const auto it = std::find(columns_.begin(), columns_.end(), column);
  if (it == columns_.end()) throw std::out_of_range("no column " + std::string(column));
  return rows_.at(row)[std::size_t(it - columns_.begin())];
}

} // namespace tavn::crypto::test
