#pragma once

#include <exception>

#include <QObject>
#include <QString>
#include <QVariantList>

// Turning server and conversion errors into Ukrainian messages. Constraint violations are
// translated by the server (PCK_ERROR.UKRAINIZE_CONSTRAINT) from the constraint's name;
// other server errors show their own first line without the code. Server calls run on
// dmMain->ossnMain.

// Recognises the common conversion and concurrency errors and shows their sentence in an
// error dialog; true when it did.
bool HandleCommonExceptions(QObject* sender, const std::exception& e);

// The Oracle number of an error: the layer's errors carry it, any other database error gives
// the digits after the "ORA-" in its text. False (and 0) otherwise.
bool GetOraErrorCode(const std::exception& e, int& code);
bool IsOraDatabaseError(const std::exception& e);
// Unique (1), check (2290) and foreign-key (2291, 2292) violations.
bool IsConstraintErrorCode(int code);
// "IU" for 2291, "DU" for 2292, empty for anything else.
void GetConstraintKey(int code, QString& key);
// The name between the first "(" and the first ")" after it, without its owner; false (name
// "CONSTRAINT_ALL_VERY_BAD") when the text has no such pair.
bool GetConstraintName(const QString& text, QString& name);
// The server's Ukrainian message for the constraint an error text names; a text that names
// none is asked about as "CONSTRAINT_ALL_VERY_BAD".
bool TranslateConstraintError(const QString& text, QString& message);
// The server's Ukrainian message for a constraint, else "Не можу українізувати констрейнт ".
void UkrainizeConstraint(const QString& name, const QString& key, QString& message);
// What the user is told of a database error (empty for other errors).
void GetDatabaseErrorText(const std::exception& e, QString& text);
// Shows a database error in the error window "Непередбачена помилка" with the server's full
// text as details; false, showing nothing, for any other error.
bool ShowDatabaseError(const std::exception& e);

// Expected errors: list items are keys (constraint or application-error constant names) or
// [foreign key name, 2291 or 2292].
bool MatchSuspectedError(const std::exception& e, const QVariantList& list, QString& name,
                         int& code, bool& isConstraint);
bool IsSuspectedError(const std::exception& e, const QVariantList& list);
bool GetSuspectedErrorMessage(const std::exception& e, const QVariantList& list, QString& message);
// Shows an expected error as a plain error message; true when it was one.
bool ShowSuspectedError(const std::exception& e, const QVariantList& list);
