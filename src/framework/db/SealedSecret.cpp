#include "SealedSecret.h"

#include <cstring>

#include <QRandomGenerator>

namespace ora {

void wipeShared(QByteArray& bytes) {
  if (!bytes.isEmpty()) explicit_bzero(const_cast<char*>(bytes.constData()), size_t(bytes.size()));
  bytes.clear();
}

void SealedSecret::seal(const QString& text) {
  clear();
  QByteArray clearText = text.toUtf8();
  key_.resize(clearText.size());
  sealed_.resize(clearText.size());
  QRandomGenerator* random = QRandomGenerator::system();
  for (qsizetype i = 0; i < clearText.size(); ++i) {
    key_[i] = char(random->bounded(256));
    sealed_[i] = char(clearText[i] ^ key_[i]);
  }
  wipeShared(clearText);
}

QByteArray SealedSecret::open() const {
  QByteArray clearText(sealed_.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < sealed_.size(); ++i) clearText[i] = char(sealed_[i] ^ key_[i]);
  return clearText;
}

void SealedSecret::clear() {
  wipeShared(key_);
  wipeShared(sealed_);
}

} // namespace ora
