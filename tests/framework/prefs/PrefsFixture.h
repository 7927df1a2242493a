// What the tests of the record object and the preference store share: sessions of program
// users, fresh local stores, files.
#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "OracleSession.h"

namespace tavn::test {

// A session of the program user, logged on over TCP as the program logs on.
std::unique_ptr<ora::TOracleSession> logOnAs(const QString& user, const QString& password);

// The Oracle number of the database error that call raises; 0 when it raises none.
int errorCodeOf(const std::function<void()>& call);

// Empties the user and the machine registry of the test process.
void clearRegistries();

QByteArray fileText(const QString& fileName);
void writeFile(const QString& fileName, const QByteArray& text);

} // namespace tavn::test
