#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Guards.h"
#include "uGost34311.h"
#include "uGostParams.h"

namespace tavn::crypto {

using SessionKey = std::array<std::uint8_t, 32>;
using Synchro = std::array<std::uint8_t, 8>;

// The substitution table of the package cipher: the published CryptoPro-A table (RFC 4357).
// One constant for every variant and every installation.
extern const GostSBoxRows& kPackageCipherSBox;

// The parameters of the hash that derives the key-encryption key: the starting value from the
// setting PACK_KEK_H0 (its default is the program's own fixed value) and the published
// CryptoPro table of the hash (RFC 4357).
GostHashParams KeyDerivationHashParams();

// Starts the random generators: up to `attempts` runs of the statistical tests of the
// physical source (none for 0 or less), then the pseudo-random generator seeded from it and
// the clock. When every attempt fails, the text of the last code is shown and
// ESecurityException "Initialization cryptography library is failed." raised.
void InitCryptoLibrary(int attempts);

// The software cryptographer of exchange packages ("CRYPTO " packages) and of signatures of
// texts with DSTU 4145 on the program's curve.
class TCryptographerDSTU : public TCryptographer {
 public:
  TCryptographerDSTU();
  ~TCryptographerDSTU() override;

  std::string GetVersionName() override; // "DSTU 24"
  bool Verify(std::string_view text, std::string_view publicKey, std::string_view signature,
              std::uint16_t version) override;
  std::string Sign(std::string_view text, std::string_view privateKey,
                   std::string_view publicKey) override;
  // The same, with the check that the private key belongs to the public key left out: for a
  // signer that checked the pair once (with Sign) and signs many texts with it. Safe to call
  // from several threads at once.
  std::string SignWithCheckedKey(std::string_view text, std::string_view privateKey,
                                 std::string_view publicKey);
  bool DecodeFile(const std::string& fileName, std::string_view key) override;
  bool EncodeFile(const std::string& fileName, std::string_view key,
                  std::string_view versionName) override;
  void InitGenerator() override;

  // The magic of the packages this cryptographer reads ("CRYPTO ").
  virtual std::string_view PackageMagic() const { return kMagicSoftware; }
  // The header volume's plaintext passes through TakeHeaderVolumeData in order, in pieces,
  // after StartHeaderVolume: before its encryption when encoding, after its decryption when
  // decoding (a card's MAC is computed over it). CheckMAC is asked when all of it has passed
  // on decoding; always true in software packages.
  virtual void StartHeaderVolume() {}
  virtual void TakeHeaderVolumeData(std::span<const std::uint8_t> /*plain*/) {}
  virtual bool CheckMAC();
  // How many bytes at the end of the header volume's plaintext are the trailer (a card's MAC)
  // rather than package data: on decoding they pass through TakeHeaderVolumeData for CheckMAC
  // but are neither written nor taken for the archive. None in software packages.
  virtual std::size_t HeaderVolumeTrailerSize() const { return 0; }
  virtual void CreateCryptHeader(std::string_view versionName, TCryptHeader& header);
  // The table of the version's variant (2 and 3); false and the output untouched for another.
  virtual bool GetSBox(std::uint16_t version, GostSBoxRows& sbox);
  virtual std::uint16_t GetVersion(); // 0x0402
  // The session key of CryptHeader, recovered with the key text.
  virtual void DecryptSessionKey(std::string_view key, SessionKey& sessionKey);

  // Shared with the card cryptographers.
  static SessionKey DeriveKeyEncryptionKey(std::string_view key, const Synchro& synchro);
  void EncryptKeyECB(SessionKey& data, const SessionKey& kek, std::uint16_t version);
  void DecryptKeyECB(SessionKey& data, const SessionKey& kek, std::uint16_t version);
  // Gamma with feedback, decrypting in place, the register starting as the synchro.
  void DecryptCFB(std::span<std::uint8_t> data, const SessionKey& key, const Synchro& synchro,
                  std::uint16_t version);
  void StartGamma(const SessionKey& sessionKey, const Synchro& synchro, std::uint16_t version);
  void ApplyGamma(std::span<std::uint8_t> data);
  // Moves the gamma to the byte `position` of its stream since StartGamma, so that volumes
  // can be decrypted in another order than the one they were encrypted in.
  void SeekGamma(std::uint64_t position);
  void ResetGamma();
  static std::array<std::uint8_t, 8> LastBlock(std::span<const std::uint8_t> data);
  // The hash parameters of signatures made under a version: the test set of GOST R 34.11-94
  // for (variant 2 or 3, generation 1), the hash's default block for every other version.
  static const GostHashParams& GetHashParams(std::uint16_t version);
  static std::size_t GetDataOffset(const TCryptHeader& header, std::size_t fileSize);
  static std::size_t GetDataLength(const TCryptHeader& header, std::size_t fileSize);
  static std::size_t GetLoaderHeaderOffset(const TCryptHeader& header);

 protected:
  // The volume loop of encoding: the header (with its session key and synchro already in
  // CryptHeader) goes first into the header volume; the gamma runs over the volumes from the
  // last to the first. Each volume streams through a small buffer into its replacement.
  void EncodeVolumes(const std::string& fileName);
  // Bytes appended to the header volume's plaintext before its encryption, asked once all of
  // it has passed through TakeHeaderVolumeData (a card's MAC); none in software packages.
  virtual ByteVector HeaderVolumeTrailer() { return {}; }
  // Decoding: every volume decrypted into a temporary file beside its target, the whole
  // plaintext checked as it is decrypted (read back only when that check cannot prove it
  // whole), and only then are the targets replaced.
  bool DecodeVolumes(const std::string& fileName, std::string_view key);

 private:
  std::string signText(std::string_view text, std::string_view privateKey,
                       std::string_view publicKey, bool checkKey);

  SessionKey gammaKey_{};
  GostSBoxRows gammaSBox_{};
  std::array<std::uint8_t, 8> counter_{};
  std::array<std::uint8_t, 8> firstCounter_{};
  std::array<std::uint8_t, 8> gamma_{};
  int remaining_ = 0;
};

// The decryption of one package held in memory: the volumes in their list order (ascending,
// the header volume last) with their bytes. Checks the header, recovers the session key,
// decrypts, and accepts the plaintext only when the volumes, in ascending order, make one zip
// archive whose entries read back whole. Raises ESecurityException with a message for the
// user on anything else; the caller writes nothing then.
std::vector<ByteVector> DecodePackageVolumes(TCryptographerDSTU& cryptographer,
                                             const std::vector<ByteVector>& volumes,
                                             std::string_view key);

} // namespace tavn::crypto
