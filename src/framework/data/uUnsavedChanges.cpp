#include "uUnsavedChanges.h"

#include "OracleDataSet.h"

using ora::TOracleDataSet;
using ora::TOracleDataSetEx;

bool HasUnsavedChanges(const TOracleDataSet* dataSet) {
  if (!dataSet || !dataSet->Active()) return false;
  if (const auto* ex = qobject_cast<const TOracleDataSetEx*>(dataSet); ex && ex->IsModified())
    return true;
  if (dataSet->UpdatesPending()) return true;
  const bool editing = dataSet->state() == TOracleDataSet::dsEdit ||
                       dataSet->state() == TOracleDataSet::dsInsert;
  return editing && dataSet->Modified();
}
