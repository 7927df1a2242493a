#include "uPasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace shell {

namespace {

constexpr char scheme[] = "pbkdf2-sha256";
constexpr int rounds = 100000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            iterations, hashBytes);
}

} // namespace

QString HashPassword(const QString& password) {
  if (password.isEmpty()) return {};
  QByteArray salt(saltBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                        saltBytes / int(sizeof(quint32)));
  return QString("%1$%2$%3$%4")
      .arg(scheme)
      .arg(rounds)
      .arg(QString::fromLatin1(salt.toBase64()),
           QString::fromLatin1(derive(password, salt, rounds).toBase64()));
}

bool CheckPassword(const QString& password, const QString& kept) {
  const QStringList parts = kept.split('$');
  if (parts.size() != 4 || parts[0] != scheme) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  // A kept hash edited to an absurd round count must not stall the check for hours.
  if (!ok || iterations <= 0 || iterations > 10 * rounds) return false;
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  const QByteArray actual = derive(password, salt, iterations);
  if (salt.isEmpty() || actual.size() != expected.size()) return false;
  // Every byte is compared, so the time taken does not tell how much matched.
  char difference = 0;
  for (int i = 0; i < actual.size(); ++i) difference |= char(actual[i] ^ expected[i]);
  return difference == 0;
}

} // namespace shell
