// The readers of package files under a fuzzer: the crypt header and its layout, the decoding of
// one or two volumes (header, session key, gamma, the archive check) of both kinds of package
// ("CRYPTO " and "VKT RLM") and the archive checks on raw bytes. Every input must end in a result
// or a refusal of the cryptography, never in a crash, a sanitizer report or another exception;
// and the check made as the bytes stream must never prove whole what the full check refuses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Errors.h"
#include "GrdDSTU.h"
#include "GrdGOST.h"
#include "Guards.h"
#include "ZipStreamCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn::crypto;
  std::vector<std::uint8_t> bytes(data, data + size);
  // Synchro byte 4 is the number of extra hashes of the key derivation (up to 255): kept
  // below 4 here so the fuzzer spends its time in the readers, not in the hash.
  if (bytes.size() > 63 + 4) bytes[63 + 4] &= 3;

  const TCryptHeader header = TCryptHeader::FromBytes(bytes);
  std::string reason;
  if (const auto layout = HeaderVolumeLayout(header, size, &reason)) {
    if (layout->dataOffset + layout->dataLength > size) __builtin_trap();
  }
  const bool whole = IsWholeZipArchive(bytes);
  ZipStreamCheck stream(size);
  const std::size_t piece = size > 0 ? std::size_t(data[size / 2]) % size : 0;
  stream.Take({data, piece});
  stream.Take({data + piece, size - piece});
  if (stream.ProvedWhole() && !whole) __builtin_trap();

  TCryptographerDSTU cryptographer;
  try {
    DecodePackageVolumes(cryptographer, {bytes}, "key");
  } catch (const EKovrelException&) {
  }
  // The same bytes as the header volume behind a first volume cut from their start.
  if (size > 1) {
    const std::size_t cut = data[0] % size;
    std::vector<ByteVector> volumes = {ByteVector(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)),
                                       ByteVector(bytes.begin() + std::ptrdiff_t(cut), bytes.end())};
    try {
      DecodePackageVolumes(cryptographer, volumes, "key");
    } catch (const EKovrelException&) {
    }
  }

  TCryptographerGOST gost;
  try {
    DecodeGostPackageVolumes(gost, {"F.SDPA"}, {bytes}, 0, "key");
  } catch (const EKovrelException&) {
  }
  if (size > 1) {
    const std::size_t cut = data[size - 1] % size;
    // The end of the bytes as the first volume, their start as the header volume.
    const std::vector<ByteVector> volumes = {
        ByteVector(bytes.begin() + std::ptrdiff_t(cut), bytes.end()),
        ByteVector(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut))};
    try {
      DecodeGostPackageVolumes(gost, {"F.001", "F.002"}, volumes, 1, "key");
    } catch (const EKovrelException&) {
    }
  }
  return 0;
}
