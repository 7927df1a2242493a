#pragma once

#include <memory>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "OracleQuery.h"
#include "OracleSession.h"

// Running single statements and reading single values on a session. (The dataset routines of
// this unit come with the datasets.)

// Runs sql with the variables Names[i] = Values[i] (each declared with the type of its value;
// an SqlFragment value pastes a sort or filter clause). The caller owns the executed query;
// on an error nothing is left behind and the error passes on.
std::unique_ptr<ora::TOracleQuery> OraQueryOpen(const QString& sql, const QStringList& names,
                                                ora::TOracleSession* session,
                                                const QVariantList& values);
void OraQueryExecute(const QString& sql, const QStringList& names, ora::TOracleSession* session,
                     const QVariantList& values);
// The named fields of the one row sql returns: a single value for one field, else a list of
// them in the order asked. No row, or more than one, raises an error.
QVariant OraQueryGetValue(const QString& sql, const QStringList& fields,
                          ora::TOracleSession* session, const QVariantList& values = {},
                          const QStringList& names = {});

QDate GetServerDate(ora::TOracleSession* session);
QDateTime GetServerDateTime(ora::TOracleSession* session);

// Whether the three values log on (a throw-away session, closed at once).
bool CheckLogon(const QString& userName, const QString& database, const QString& password);

// False only while the database server at logonDatabase (empty: libpq's defaults, the local
// server) is starting up or shutting down; asked without logging on.
bool IsOracleReady(const QString& logonDatabase = {});
