#include "uProgramSignature.h"

#include <memory>

#include <openssl/evp.h>

#include "uIniFile.h"

namespace shell {

namespace {

constexpr int kKeySize = 32;
constexpr int kSignatureSize = 64;

} // namespace

QByteArray ProgramPublicKey(const QString& iniFileName) {
  const util::TIniFile ini(iniFileName);
  const QByteArray text =
      ini.ReadString(QStringLiteral("UPDATE"), QStringLiteral("PUBLIC_KEY"), QString())
          .trimmed()
          .toLatin1();
  const auto decoded =
      QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kKeySize) return {};
  return decoded.decoded;
}

QByteArray SignedProgramData(const QString& product, const QString& fileName,
                             const QByteArray& body) {
  if (product.contains('\n') || fileName.contains('\n') || product.isEmpty() ||
      fileName.isEmpty())
    return {};
  return QByteArrayLiteral("TAVN-PROGRAM\n") + product.toUtf8() + '\n' + fileName.toUtf8() +
         '\n' + body;
}

TSignatureCheck CheckProgramSignature(const QString& product, const QString& fileName,
                                      const QByteArray& body, const QByteArray& signature,
                                      const QByteArray& publicKey) {
  if (publicKey.size() != kKeySize) return TSignatureCheck::NoKey;
  if (signature.isEmpty()) return TSignatureCheck::NoSignature;
  if (signature.size() != kSignatureSize) return TSignatureCheck::Invalid;
  const QByteArray data = SignedProgramData(product, fileName, body);
  if (data.isEmpty()) return TSignatureCheck::Invalid;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                  size_t(publicKey.size())),
      &EVP_PKEY_free);
  if (!key) return TSignatureCheck::NoKey;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        &EVP_MD_CTX_free);
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return TSignatureCheck::Invalid;
  const int verified = EVP_DigestVerify(
      context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
      size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
      size_t(data.size()));
  return verified == 1 ? TSignatureCheck::Valid : TSignatureCheck::Invalid;
}

QString SignatureCheckText(TSignatureCheck check) {
  switch (check) {
    case TSignatureCheck::NoKey:
      return QStringLiteral("Не задано відкритий ключ для перевірки підпису програми.\r"
                            "Оновлення програми з бази даних неможливе.");
    case TSignatureCheck::NoSignature:
      return QStringLiteral("Файл програми в базі даних не підписано.\r"
                            "Оновлення програми з бази даних неможливе.");
    case TSignatureCheck::Invalid:
      return QStringLiteral("Підпис файлу програми в базі даних невірний.\r"
                            "Оновлення програми з бази даних неможливе.");
    case TSignatureCheck::Valid:
      break;
  }
  return {};
}

} // namespace shell
