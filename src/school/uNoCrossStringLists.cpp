#include "uNoCrossStringLists.h"

#include <QStringList>

#include "OracleDataSet.h"
#include "cVarsShared.h"
#include "uFileUtils.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"

namespace school {

namespace {

TStrings dictionaryOfCollection(const QString& name) {
  dict::TDictVarCollection* collection = forms::GetDictVarCollection();
  return collection ? collection->GetDictionary(name) : TStrings();
}

} // namespace

TNoCrossStringLists::TNoCrossStringLists(const QString& dictionaryName, const QString& nameField,
                                         const QString& /*idField*/, ora::TOracleDataSet* dataSet,
                                         DictionaryReader reader)
    : reader_(reader ? std::move(reader) : DictionaryReader(dictionaryOfCollection)) {
  if (!dataSet || dictionaryName.trimmed().isEmpty()) return;
  dictionaryName_ = dictionaryName;
  if (!dataSet->Active()) dataSet->Open();
  fillFree();
  moveUsed(dataSet, nameField);
}

void TNoCrossStringLists::Refresh(ora::TOracleDataSet* dataSet, const QString& /*idField*/,
                                  bool keep, const QString& nameField) {
  if (!keep) {
    Clear();
    fillFree();
  }
  moveUsed(dataSet, nameField);
}

bool TNoCrossStringLists::IdByName(const QString& name, bool fromUsed, QString& id) const {
  const TStrings& list = fromUsed ? used_ : free_;
  const int index = list.IndexOf(name);
  if (index < 0) return false;
  id = list.Objects(index).toString();
  return true;
}

void TNoCrossStringLists::Clear() {
  free_.Clear();
  used_.Clear();
}

void TNoCrossStringLists::fillFree() {
  if (dictionaryName_.trimmed().isEmpty()) return;
  QStringList names, ids;
  SplitIntIDList(names, ids, reader_(dictionaryName_));
  for (int i = 0; i < names.size(); ++i)
    free_.Add(names[i], ids.value(i).left(kRecordKeyLength));
}

void TNoCrossStringLists::moveUsed(ora::TOracleDataSet* dataSet, const QString& nameField) {
  if (!dataSet || !dataSet->Active()) return;
  ora::TField* field = dataSet->FindField(nameField);
  if (!field) return;
  util::ForEachRecord(dataSet, [&] {
    const QString name = field->AsString();
    const int index = free_.IndexOf(name);
    if (index < 0 || used_.IndexOf(name) >= 0) return;
    used_.Add(name, free_.Objects(index));
    free_.Delete(index);
  });
}

} // namespace school
