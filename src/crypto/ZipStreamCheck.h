#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace tavn::crypto {

// Follows a zip archive whose bytes pass by once, in order, and says whether it is certainly
// one that IsWholeZipArchive accepts, so that a decrypted package need not be read back for
// the check. It proves only the plain layout: local entries one behind the other from the
// first byte, stored or deflated, each with its checksum and sizes in its local header; then
// the central directory repeating them in the same order; then the end record with the
// archive's comment up to the last byte. Anything else (zip64, data descriptors, encryption,
// extra fields of unknown kinds, names libzip could take for one another, a second end-record
// signature where libzip looks for one) is "not proved", and so is a damaged archive: the
// caller then asks IsWholeZipArchive, so the decision is always the full check's.
class ZipStreamCheck {
 public:
  // The archive's length, known before its bytes pass.
  explicit ZipStreamCheck(std::uint64_t size);
  ~ZipStreamCheck();
  ZipStreamCheck(const ZipStreamCheck&) = delete;
  ZipStreamCheck& operator=(const ZipStreamCheck&) = delete;

  // The next bytes of the archive.
  void Take(std::span<const std::uint8_t> bytes);
  // Once every byte has passed: true when the archive is proved whole.
  bool ProvedWhole();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

} // namespace tavn::crypto
