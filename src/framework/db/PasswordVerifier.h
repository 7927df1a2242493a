// The SCRAM-SHA-256 verifier of a password, made on this side, as the server stores it. A server
// routine that sets a user's password receives the verifier, never the password, so no log of
// the server can show it.
#pragma once

#include <QString>

namespace ora {

// Raises an EOracleError when libpq cannot make it (out of memory).
QString ScramPasswordVerifier(const QString& password);

// Overwrites a password the caller holds before it is let go (a copy it shares is left to its
// holder, who wipes it the same way); the text is left empty.
void ForgetPassword(QString& password);

} // namespace ora
