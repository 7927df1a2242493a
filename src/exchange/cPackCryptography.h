// The layer between the loader kernel and the cryptographers: a package file encrypted by the
// software DSTU cryptographer or by the package's smart card, decrypted by the cryptographer
// its magic names, the loader header put into the crypt header, both headers read for the
// import window, and the smart card the package stages share.
//
// It lives with the exchange rather than the cryptography because it asks the loader's key
// stage (ICryptParams) for the package key and reads the kernel's preferences.
#pragma once

#include <memory>
#include <string>

#include <QString>

#include "Guards.h"
#include "uLoaderTypes.h"

namespace tavn::crypto {
class TSmartCard;
}

namespace tavn::exchange {

// The magic of a package file: 0 "CRYPTO ", 1 "S CARD ", 2 "VKT RLM", 3 any other.
enum TPackKind : int { pkSoftware = 0, pkSmartCard = 1, pkGost = 2, pkUnknown = 3 };

class TPackCryptography {
 public:
  explicit TPackCryptography(std::shared_ptr<ICryptParams> cryptParams);
  ~TPackCryptography();

  // Whether encoding without a key may use the package's smart card.
  bool UseSmartCard = false;
  crypto::LoaderHeader LoaderHeader{};

  // The key asked (ICryptParams.GetPackCryptKey), then EncodePack with it.
  void EncodePackFile(const QString& fileName);
  void EncodePack(const QString& fileName, const std::string& key);
  // Decrypts into the file's own folder, replacing the package by its plaintext, with the
  // cryptographer its magic names. A card package's serial goes to the package parameters
  // (CardID) before the key is asked, so that the key can be looked up by it. A missing file
  // or an unknown magic is left alone.
  void DecodePackFile(const QString& fileName);
  void DecodePack(const QString& fileName, const QString& decodeFolder, QString& decodedName,
                  const std::string& key);
  void DecodePackBySmartCard(const QString& fileName, const QString& decodeFolder,
                             QString& decodedName, const std::string& key);
  void DecodePackGOST(const QString& fileName, const QString& decodeFolder, QString& decodedName,
                      const std::string& key);
  // OnHeaderCreated: the loader header of the package parameters (LoaderText1, LoaderText2,
  // PackType, LoaderText4, 12 characters each) behind the crypt header.
  void InsertLoaderHeaderToCryptHeader(crypto::TCryptographer& sender,
                                       crypto::TCryptHeader& header);

  // The package's smart card: the host's (adopted, asked to be put in) or one opened here
  // (watch off, the reader chosen, the PIN asked). False when the user gave up.
  static bool ConnectSmartCard(crypto::TSmartCard* card);
  // Disconnects and frees the card opened by ConnectSmartCard; a host's card is only let go.
  static void DisconnectSmartCard();
  static crypto::TSmartCard* PackSmartCard();

  // Both headers of a package file: false for an unknown magic, raises for a missing file.
  static bool LoadInfoFromPackHeader(const QString& fileName, crypto::TCryptHeader& cryptHeader,
                                     crypto::LoaderHeader& loaderHeader);
  // The same from the file's first bytes (the fuzzing target reads them so).
  static bool LoadInfoFromPackHeaderBytes(const QByteArray& bytes,
                                          crypto::TCryptHeader& cryptHeader,
                                          crypto::LoaderHeader& loaderHeader);
  static TPackKind GetPackKind(const QByteArray& magic);
  static QString CardSerialToHex(const std::array<std::uint8_t, 8>& serial);
  static QString GetExtension(const QString& fileName);

 private:
  std::shared_ptr<ICryptParams> cryptParams_;
};

} // namespace tavn::exchange
