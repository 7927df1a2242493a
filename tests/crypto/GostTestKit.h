#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::crypto::test {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(std::string_view hex);
std::string ToHex(std::span<const std::uint8_t> bytes);

// Between the engine's byte order (little-endian words) and ours (big-endian numbers): keys and
// single blocks are reversed whole; data has each full 8-byte group reversed, and a shorter
// tail left as it is (the two orders use different gamma bytes for it, so it does not map).
Bytes Reversed(std::span<const std::uint8_t> bytes);
Bytes ReversedGroups(std::span<const std::uint8_t> bytes);
// The bytes of the full 8-byte groups only.
Bytes FullGroups(std::span<const std::uint8_t> bytes);

// A table of test vectors: '#' comment lines, one header line, then tab-separated rows.
class VectorTable {
 public:
  explicit VectorTable(const std::string& fileName); // a file of the vectors folder

  std::size_t size() const { return rows_.size(); }
  const std::string& at(std::size_t row, std::string_view column) const;
  Bytes bytes(std::size_t row, std::string_view column) const { return FromHex(at(row, column)); }

 private:
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
};

} // namespace tavn::crypto::test
