// What a window has not saved yet. A dataset's modified flag comes on only when a row is
// posted, while the record stays in edit as long as the user types: a window's save item and
// close question ask this instead, and follow the dataset's FieldChanged.
#pragma once

namespace ora {
class TOracleDataSet;
} // namespace ora

// Whether the dataset holds a change the user has not saved: its modified flag (a posted
// row), a change waiting in its cache, or a value typed into the record being edited.
bool HasUnsavedChanges(const ora::TOracleDataSet* dataSet);
