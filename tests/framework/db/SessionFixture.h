#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "OracleSession.h"

// Sessions of the tests log on as the program does: a login role with a password, over TCP,
// member of the program users' group.
namespace tavn::test {

struct LayerUser {
  QString name;
  QString password;
};

// A login role of this test binary in the group tavn_user (made once).
const LayerUser& layerUser();

// "127.0.0.1:<port>/<database>" of this binary's database.
QString logonDatabase();

// A session with the given logon values, not logged on.
std::unique_ptr<ora::TOracleSession> newSession(const QString& user, const QString& password,
                                                const QString& database = logonDatabase());

// A session of layerUser(), logged on.
std::unique_ptr<ora::TOracleSession> logOn();

// The Oracle number of the EOracleError that call raises; 0 when it raises none.
int errorCode(const std::function<void()>& call);

// Runs a query on the session and returns the first column of the first row.
QVariant queryValue(ora::TOracleSession& session, const QString& sql);

} // namespace tavn::test
