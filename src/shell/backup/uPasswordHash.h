// A password the program itself must keep (the restore password of the local database) is
// kept as a salted hash, never as the password: "pbkdf2-sha256$<rounds>$<salt>$<hash>", salt
// and hash in base64.
#pragma once

#include <QString>

namespace shell {

// The hash of a password; an empty password stays empty (none is asked).
QString HashPassword(const QString& password);

// Whether the password matches the kept hash. A kept value that is not such a hash (a
// password kept in the clear by an older version) matches nothing.
bool CheckPassword(const QString& password, const QString& kept);

} // namespace shell
