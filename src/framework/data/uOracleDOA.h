#pragma once

#include <memory>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "Variables.h"
#include "cStrings.h"

// Datasets and queries with bound variables, single values, dictionary lists and logon probes.

// A closed dataset on session owned by owner, its variables bound from the pairs (each
// variable of the text not among them is declared an empty string); the plain one is
// read-only. The session's Debug flag is copied.
ora::TOracleDataSet* CreateOraDataSet(ora::TOracleSession* session, const QString& sql,
                                      const ora::Pairs& pairs, QObject* owner);
ora::TOracleDataSetEx* CreateOraDataSetEx(ora::TOracleSession* session, const QString& sql,
                                          const ora::Pairs& pairs, QObject* owner);

// Fills strings with the dataset's nameField texts and idField integers, sorted by orderBy
// (else nameField); the dataset is reopened for it and closed after. Errors come back as
// "Помилка при ініціалізації довідника <dataset>" with the cause.
void FillDictionaryStrings(ora::TOracleDataSet* dataSet, TStrings& strings,
                           const QString& nameField, const QString& idField,
                           const QString& orderBy = {});
std::unique_ptr<TStrings> CreateDictionaryStrings(ora::TOracleDataSet* dataSet,
                                                  const QString& nameField, const QString& idField,
                                                  const QString& orderBy = {});

// True when the open dataset holds at most one record (its scroll handlers are not run).
bool IsSingleRow(ora::TOracleDataSet* dataSet);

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
