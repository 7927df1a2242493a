#pragma once

#include <QByteArray>
#include <QString>

namespace ora {

// Overwrites a buffer that held a password, and every copy that shares it: the logon's
// parameters hold the very bytes of the array (implicit sharing), so both are wiped at once.
void wipeShared(QByteArray& bytes);

// The password of the session: never kept in clear after it was given, only sealed (XOR with a
// random key of its own) for the logons that need it again: the session's second connections,
// which connect anew whenever the server ended them (the channel of change notices), and a
// logon after a password change. The clear text lives only in the buffer of one logon's
// parameters, wiped as soon as the connection is made.
class SealedSecret {
 public:
  SealedSecret() = default;
  SealedSecret(const SealedSecret&) = delete;
  SealedSecret& operator=(const SealedSecret&) = delete;
  ~SealedSecret() { clear(); }

  void seal(const QString& text);
  // The clear text, for one logon's parameters (wiped with them).
  QByteArray open() const;
  bool isEmpty() const { return sealed_.isEmpty(); }
  void clear();

 private:
  QByteArray key_, sealed_;
};

} // namespace ora
