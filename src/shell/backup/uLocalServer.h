// The local database server of an installation: a PostgreSQL cluster on this computer whose
// folder the machine setting "SOFTWARE\Kovrel\InstalledComponents\SERVER" (value PATH) names.
// Backup and restore work on it; a logon without a connection string of its own goes to it.
#pragma once

#include <QString>

namespace shell {

// The cluster's folder; empty when no local server is installed.
QString LocalServerPath();
bool IsServerInstalled();
// The connection string of the local server's database `database`:
// "[<socket folder>]:<port>/<db>", the server's Unix socket, never its TCP port (which any
// local user may take while the server is down, and then ask for the password in clear
// text); the session lets only the owner of the socket's folder answer there. Folder and port
// are read from the running cluster (else from its configuration); empty without a local
// server.
QString LocalServerConnectString(const QString& database);

// What the session connects to for a stored connection string: "host:port/database" as it
// stands; a database name alone (a service of the list) on the local server; nothing at all,
// the default database on the local server. Without a local server libpq's own defaults
// (PGHOST, PGPORT, the local socket) take the place of the local server.
QString ResolveConnectString(const QString& connectString, const QString& defaultDatabase);

// Whether the cluster in `folder` accepts connections on its socket within timeoutMs (a
// server still starting up or recovering does not count yet).
bool LocalServerAnswers(const QString& folder, int timeoutMs);

} // namespace shell
