#pragma once

#include <QString>
#include <QVector>

namespace tavn::test {

// A string literal of a C++ source as the compiler sees it: adjacent literals joined,
// escapes resolved, raw strings as written.
struct SourceLiteral {
  QString file;
  int line = 0; // where the first piece starts
  QString text;
};

QVector<SourceLiteral> CppStringLiterals(const QString& source, const QString& file = {});

// Every literal of the .cpp and .h files under root, and every statement of its .sql files
// (line 0 for those).
QVector<SourceLiteral> StatementCandidates(const QString& root);

} // namespace tavn::test
