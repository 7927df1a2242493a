// Lists of keys sent to the server as one bound array value, never pasted into a statement.
#pragma once

#include <QString>
#include <QStringList>

namespace pupils {

// The keys as a PostgreSQL array value, bound as one value ({"a","b"}); an empty list gives {}.
QString KeyArray(const QStringList& keys);

} // namespace pupils
