#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Guards.h"

namespace tavn::crypto {

inline constexpr std::string_view kMagicGost = "VKT RLM";
inline constexpr std::size_t kGostCryptHeaderSize = 46;
inline constexpr std::size_t kGostTrailerSize = 4;

// The header at the start of the header volume of a "VKT RLM" package, 46 bytes:
//   0  7  magic           "VKT RLM"
//   7  1  0
//   8  6  version name    its length byte and its first five characters ("GOST 15": 07h "GOST ")
//  14 32  session key     encrypted under the key-encryption key of the package key
struct TGostCryptHeader {
  std::array<std::uint8_t, 7> magic{};
  std::uint8_t reserved = 0;
  std::array<std::uint8_t, 6> versionName{};
  std::array<std::uint8_t, 32> sessionKey{};

  void setMagic();
  void setVersionName(std::string_view name);
  std::array<std::uint8_t, kGostCryptHeaderSize> ToBytes() const;
  static TGostCryptHeader FromBytes(std::span<const std::uint8_t, kGostCryptHeaderSize> bytes);
};

// Appends "0" characters until the length is a multiple of 4.
std::string PadWithZeros(std::string_view text);

// The cryptographer of the second GOST family: "VKT RLM" packages (each volume zero-padded to
// whole blocks, encrypted by the backward feedback gamma under a random session key, followed
// by a 4-byte trailer giving the padding) and GOST R 34.10-94 signatures of texts on the
// family's default parameters.
class TCryptographerGOST : public TCryptographer {
 public:
  ~TCryptographerGOST() override = default;

  std::string GetVersionName() override; // "GOST 15"
  // The version is not used: there is one kind of these signatures.
  bool Verify(std::string_view text, std::string_view publicKey, std::string_view signature,
              std::uint16_t version) override;
  // The public key is not used.
  std::string Sign(std::string_view text, std::string_view privateKey,
                   std::string_view publicKey) override;
  bool DecodeFile(const std::string& fileName, std::string_view key) override;
  bool EncodeFile(const std::string& fileName, std::string_view key,
                  std::string_view versionName) override;
  virtual std::uint16_t GetVersion(); // 0x0501

  // The header of the package at hand.
  TGostCryptHeader GostHeader;

  // The hash of a text as 64 digits: the text lengthened by PadWithZeros, hashed with the
  // family's defaults; empty for an empty text.
  static std::string HashText(std::string_view text);
  // The key-encryption key of a package key text (its HashText); empty for an empty text.
  static std::string KeyEncryptionKey(std::string_view key);
  // The 32 bytes of a session key (its 8 words least significant first, each little-endian)
  // by simple replacement under a 64-digit key; false on a bad key text.
  static bool EncryptKey(std::array<std::uint8_t, 32>& data, std::string_view kek);
  static bool DecryptKey(std::array<std::uint8_t, 32>& data, std::string_view kek);
  // A volume's plaintext zero-padded to whole blocks and encrypted under the session key, and
  // back; empty on a bad key text.
  static ByteVector EncryptData(std::span<const std::uint8_t> plain, std::string_view sessionKey);
  static ByteVector DecryptData(std::span<const std::uint8_t> cipher, std::string_view sessionKey);
  // Takes the last 4 bytes off and returns them as a little-endian signed number (the caller
  // makes sure there are 4).
  static std::int32_t TakeTrailer(ByteVector& bytes);
};

// The decryption of one "VKT RLM" package held in memory: its volumes in ascending order (names
// for the messages, bytes) and the index of the one that carries the header. Checks the sizes of
// every volume and the header, recovers the session key, decrypts, and accepts the plaintext
// only when the volumes, in this order, make one zip archive whose entries read back whole.
// Raises ESecurityException with a message for the user on anything else.
std::vector<ByteVector> DecodeGostPackageVolumes(TCryptographerGOST& cryptographer,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<ByteVector>& volumes,
                                                 std::size_t headerIndex, std::string_view key);

} // namespace tavn::crypto
