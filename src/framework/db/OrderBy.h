#pragma once

#include <QString>
#include <QStringList>

namespace ora {

// The sort clause that list datasets take through the substitution variable order_by must
// match
//   [ORDER BY] term {, term}
//   term = name[.name] | positive integer, then optionally ASC|DESC and NULLS FIRST|LAST
// (keywords in any case, names plain or double-quoted). When knownColumns is not empty every
// name's last part must be one of them. Returns the text to paste: empty for an empty clause,
// else the clause with "order by" in front when it was written without. Anything else raises
// EStatementRefused.
QString ValidateOrderBy(const QString& clause, const QStringList& knownColumns = {});

} // namespace ora
