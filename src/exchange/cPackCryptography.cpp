#include "cPackCryptography.h"

#include <QFile>
#include <QFileInfo>

#include "Errors.h"
#include "GrdDSTU.h"
#include "GrdGOST.h"
#include "SmrtCard.h"
#include "cCryptParamsStorage.h"
#include "cLoaderKernelPreference.h"
#include "cPackParamsStorage.h"
#include "uDstu4145.h"
#include "Klarn.h"
#include "uLoaderUtils.h"

namespace tavn::exchange {

using crypto::TCryptographer;
using crypto::TCryptHeader;
using crypto::TSmartCard;

namespace {

// The package's smart card: the host's, or the one ConnectSmartCard opened (then owned here).
TSmartCard* packSmartCard = nullptr;
std::unique_ptr<TSmartCard>& ownedCard() {
  static std::unique_ptr<TSmartCard> card;
  return card;
}

const QString kCardNotReady =
    QStringLiteral("Смарт-карту не ініціалізовано (якщо шифрування апаратне)! ");

std::string fileText(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

std::string packKey() {
  return crypto::TCryptParamsStorage::CreateInstance().PackCryptKey();
}

// The plaintext of a decoded package is written over it: its folder, with a trailing "/".
QString folderOf(const QString& fileName) {
  QString folder = QFileInfo(fileName).absolutePath();
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

bool askInsertCard() {
  return klarn::MessageDlg(QStringLiteral("Вставте картку в пристрій!"), klarn::mtWarning,
                           {klarn::mbOK, klarn::mbCancel}) == klarn::mrOk;
}

} // namespace

TPackCryptography::TPackCryptography(std::shared_ptr<ICryptParams> cryptParams)
    : cryptParams_(std::move(cryptParams)) {}

TPackCryptography::~TPackCryptography() = default;

TSmartCard* TPackCryptography::PackSmartCard() {
  return packSmartCard;
}

TPackKind TPackCryptography::GetPackKind(const QByteArray& magic) {
  const std::string text = magic.left(7).toStdString();
  if (text == crypto::kMagicSoftware) return pkSoftware;
  if (text == crypto::kMagicSmartCard) return pkSmartCard;
  if (text == crypto::kMagicGost) return pkGost;
  return pkUnknown;
}

QString TPackCryptography::CardSerialToHex(const std::array<std::uint8_t, 8>& serial) {
  return QString::fromStdString(crypto::BytesToHex(serial));
}

QString TPackCryptography::GetExtension(const QString& fileName) {
  return QFileInfo(fileName).suffix();
}

// ---- encoding -----------------------------------------------------------------------------

void TPackCryptography::EncodePackFile(const QString& fileName) {
  cryptParams_->GetPackCryptKey();
  EncodePack(fileName, packKey());
}

void TPackCryptography::EncodePack(const QString& fileName, const std::string& key) {
  const QString head = QStringLiteral("Помилка у методі: '%1'! ").arg(QStringLiteral("EncodePack"));
  const auto hook = [this](TCryptographer& sender, TCryptHeader& header) {
    InsertLoaderHeaderToCryptHeader(sender, header);
  };
  if (!key.empty()) {
    crypto::TCryptographerDSTU cryptographer;
    if (!crypto::TSecurity::IsGeneratorInitialized()) cryptographer.InitGenerator();
    cryptographer.AddPackExtention(GetExtension(fileName).toStdString());
    cryptographer.OnHeaderCreated = hook;
    cryptographer.EncodeFile(fileText(fileName), key, cryptographer.GetVersionName());
    return;
  }
  if (!UseSmartCard)
    throw ELoaderError(head + QStringLiteral("Неможливо визначити SecretKey!") +
                       QStringLiteral("\r\n") + QStringLiteral("Шифрування неможливе. "));
  TSmartCard* card = packSmartCard;
  if (!card)
    throw ELoaderError(head + kCardNotReady + QStringLiteral("\r\n") +
                       QStringLiteral("Шифрування неможливе. "));
  card->AddPackExtention(GetExtension(fileName).toStdString());
  card->OnHeaderCreated = hook;
  if (!card->IsConnected()) {
    card->SelectReader();
    card->ConnectAndLogin();
  }
  if (!card->EncodeFile(fileText(fileName), {}, card->GetVersionName()))
    throw crypto::ESmartCardException(
        QStringLiteral("Неможливо закодувати пакет: %1").arg(fileName).toStdString(),
        card->GetLastErrorCode());
}

void TPackCryptography::InsertLoaderHeaderToCryptHeader(TCryptographer& sender,
                                                        TCryptHeader& header) {
  const auto& params = crypto::TPackParamsStorage::CreateInstance();
  try {
    const std::string fields[] = {params.LoaderText1(), params.LoaderText2(), params.PackType(),
                                  params.LoaderText4()};
    for (int i = 0; i < 4; ++i)
      StrToCharArray(QByteArray::fromStdString(fields[i]),
                     reinterpret_cast<char*>(LoaderHeader.data()) + 12 * i, 11);
  } catch (const std::exception& e) {
    RaiseLoaderError(QStringLiteral("InsertLoaderHeaderToCryptHeader"), ExceptionText(e));
  }
  sender.SetLoaderHeader(LoaderHeader);
  header.loaderHeaderLink = 1;
  header.loaderHeaderLength = std::uint16_t(crypto::kLoaderHeaderSize);
}

// ---- decoding -----------------------------------------------------------------------------

void TPackCryptography::DecodePackFile(const QString& fileName) {
  auto& params = crypto::TPackParamsStorage::CreateInstance();
  TPackKind kind = pkUnknown;
  QFile file(fileName);
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    const QByteArray head = file.read(qint64(crypto::kCryptHeaderSize));
    file.close();
    kind = GetPackKind(head);
    if (kind == pkSmartCard) {
      const TCryptHeader header = TCryptHeader::FromBytes(
          std::span(reinterpret_cast<const std::uint8_t*>(head.constData()),
                    std::size_t(head.size())));
      params.SetCardID(CardSerialToHex(header.cardSerial).toStdString());
    }
  }
  if (kind == pkUnknown) return;
  cryptParams_->GetPackCryptKey();
  const std::string key = packKey();
  QString decoded;
  switch (kind) {
    case pkSoftware: DecodePack(fileName, folderOf(fileName), decoded, key); break;
    case pkSmartCard: DecodePackBySmartCard(fileName, folderOf(fileName), decoded, key); break;
    case pkGost: DecodePackGOST(fileName, folderOf(fileName), decoded, key); break;
    default: break;
  }
}

void TPackCryptography::DecodePack(const QString& fileName, const QString& decodeFolder,
                                   QString& decodedName, const std::string& key) {
  crypto::TCryptographerDSTU cryptographer;
  cryptographer.AddPackExtention(GetExtension(fileName).toUpper().toStdString());
  cryptographer.DecodePath = fileText(decodeFolder);
  if (!cryptographer.DecodeFile(fileText(fileName), key))
    throw ELoaderError(QStringLiteral("Неможливо розкодувати пакет: %1").arg(fileName));
  decodedName = decodeFolder + QFileInfo(fileName).fileName();
}

void TPackCryptography::DecodePackBySmartCard(const QString& fileName, const QString& decodeFolder,
                                              QString& decodedName, const std::string& key) {
  const QString method = QStringLiteral("DecodePackBySmartCard");
  if (!key.empty()) {
    crypto::TDecryptSmartCard cryptographer;
    cryptographer.AddPackExtention(GetExtension(fileName).toStdString());
    cryptographer.DecodePath = fileText(decodeFolder);
    if (!cryptographer.DecodeFile(fileText(fileName), key))
      RaiseLoaderError(method, QStringLiteral("Неможливо розкодувати пакет: %1").arg(fileName));
    decodedName = decodeFolder;
    return;
  }
  TSmartCard* card = packSmartCard;
  if (!card)
    throw ELoaderError(LoaderMethodErrorText(method, kCardNotReady) + QStringLiteral("\r\n") +
                       QStringLiteral("Розшифрування неможливе. "));
  card->AddPackExtention(GetExtension(fileName).toStdString());
  card->DecodePath = fileText(decodeFolder);
  if (!card->IsConnected()) {
    card->SelectReader();
    card->ConnectAndLogin();
  }
  if (!card->DecodeFile(fileText(fileName), {}))
    throw ELoaderError(QStringLiteral("Неможливо розкодувати пакет: %1").arg(fileName));
  decodedName = decodeFolder + QFileInfo(fileName).fileName();
}

void TPackCryptography::DecodePackGOST(const QString& fileName, const QString& decodeFolder,
                                       QString& decodedName, const std::string& key) {
  crypto::TCryptographerGOST cryptographer;
  cryptographer.AddPackExtention(GetExtension(fileName).toStdString());
  cryptographer.DecodePath = fileText(decodeFolder);
  if (!cryptographer.DecodeFile(fileText(fileName), key))
    throw ELoaderError(QStringLiteral("Неможливо розкодувати пакет: %1").arg(fileName));
  decodedName = decodeFolder + QFileInfo(fileName).fileName();
}

// ---- the smart card -----------------------------------------------------------------------

bool TPackCryptography::ConnectSmartCard(TSmartCard* card) {
  if (!TLoaderKernelPreference::Instance())
    RaiseLoaderError(QStringLiteral("TPackCryptography.ConnectSmartCard"),
                     QStringLiteral(" LoaderKernelPreference не ініціалізовано."));
  if (card) {
    packSmartCard = card;
    int state = card->GetReaderState();
    if (state == 0 || state == 1)
      throw crypto::ESmartCardException(
          "Неможливо отримати статус пристрою.\n\r" + card->GetLastErrorText(),
          card->GetLastErrorCode());
    while ((state & 0x40) == 0) {
      if (!askInsertCard()) {
        packSmartCard = nullptr;
        return false;
      }
      state = card->GetReaderState();
    }
    return true;
  }
  try {
    auto own = std::make_unique<TSmartCard>();
    packSmartCard = own.get();
    ownedCard() = std::move(own);
    TSmartCard& c = *packSmartCard;
    if (!crypto::TSecurity::IsGeneratorInitialized()) c.InitGenerator();
    c.SetEnableWatchState(false);
    const std::vector<std::string> readers = c.ListReaders();
    if (readers.empty())
      throw ELoaderError(QStringLiteral("Жодного пристрою зчитки SMART-карт не виявлено!"));
    if (readers.size() > 1) c.SelectReader();
    // The PIN is asked for: it is never kept in a settings file.
    c.ConnectAndLogin(TLoaderKernelPreference::Instance()->PinForCard.toStdString());
  } catch (...) {
    packSmartCard = nullptr;
    ownedCard().reset();
    throw;
  }
  return true;
}

void TPackCryptography::DisconnectSmartCard() {
  if (!packSmartCard) return;
  if (ownedCard().get() == packSmartCard) {
    if (packSmartCard->IsConnected()) packSmartCard->Disconnect();
    ownedCard().reset();
  }
  packSmartCard = nullptr;
}

// ---- headers ------------------------------------------------------------------------------

bool TPackCryptography::LoadInfoFromPackHeaderBytes(const QByteArray& bytes,
                                                    TCryptHeader& cryptHeader,
                                                    crypto::LoaderHeader& loaderHeader) {
  cryptHeader = TCryptHeader{};
  loaderHeader.fill(0);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const std::size_t size = std::size_t(bytes.size());
  cryptHeader = TCryptHeader::FromBytes(
      std::span(data, std::min(size, crypto::kCryptHeaderSize)));
  const TPackKind kind = GetPackKind(bytes.left(7));
  if (kind == pkUnknown) return false;
  if (kind == pkGost) return true;
  const std::size_t offset = crypto::TCryptographerDSTU::GetLoaderHeaderOffset(cryptHeader);
  if (offset > 0) {
    // At most the 48 bytes a loader header has, and only what the file holds.
    const std::size_t length =
        std::min<std::size_t>(cryptHeader.loaderHeaderLength, crypto::kLoaderHeaderSize);
    for (std::size_t i = 0; i < length && offset + i < size; ++i)
      loaderHeader[i] = data[offset + i];
  }
  return true;
}

bool TPackCryptography::LoadInfoFromPackHeader(const QString& fileName,
                                               TCryptHeader& cryptHeader,
                                               crypto::LoaderHeader& loaderHeader) {
  cryptHeader = TCryptHeader{};
  loaderHeader.fill(0);
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    RaiseLoaderError(QStringLiteral("TPackCryptography.LoadInfoFromPackHeader"),
                     QStringLiteral("Файл '%1' не знайдено").arg(fileName));
  const QByteArray bytes =
      file.read(512); // the largest header (255 bytes) with its loader header
  return LoadInfoFromPackHeaderBytes(bytes, cryptHeader, loaderHeader);
}

} // namespace tavn::exchange
