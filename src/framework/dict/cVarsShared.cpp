#include "cVarsShared.h"

#include "OracleDataSet.h"
#include "cExceptions.h"
#include "libDOA.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"

namespace dict {

namespace {

// The status text while a list is built, cleared whatever happens.
class TBuildingStatus {
 public:
  explicit TBuildingStatus(const QString& name) {
    forms::ShowStatusText(300, QStringLiteral("Ініціалізується: ") + name);
  }
  ~TBuildingStatus() { forms::ShowStatusText(150, QString()); }
};

} // namespace

TDictVarCollection::TDictVarCollection() = default;

TDictVarCollection::~TDictVarCollection() = default;

TDictionaryInfo& TDictVarCollection::registration(const QString& name) {
  TDictionaryInfo* info = dictionaryList_.Find(name);
  if (!info) throw EUkrException(QStringLiteral("Невідомий  список - ") + name);
  if (info->IdType != kIntegerIds && info->IdType != kRecordKeys)
    throw EUkrException(QStringLiteral("Невірний тип довідника ") + name);
  return *info;
}

const TStrings& TDictVarCollection::GetDictionary(const QString& name) {
  return GetDictionaryEx(name, {});
}

const TStrings& TDictVarCollection::GetDictionaryEx(const QString& name,
                                                    const ora::Pairs& pairs) {
  TDictionaryInfo& info = registration(name);
  auto& lists = info.IdType == kIntegerIds ? intLists_ : keyLists_;
  const QString key = info.Name.toUpper();
  const TBuildingStatus status(name);
  SetDataSetVariables(info.DataSet, pairs);
  const auto stored = lists.find(key);
  if (info.Built && stored != lists.end()) {
    if (info.Changed) {
      TStrings& list = *stored->second;
      if (info.IdType == kIntegerIds) {
        FillDictionaryStrings(info.DataSet, list, info.NameField, info.IdField, info.OrderBy);
      } else {
        // The records may have changed on the server: read them again.
        if (info.DataSet->Active()) info.DataSet->Close();
        FillStringsWithKeys(list, info.DataSet, info.NameField, info.AddEmptyItem, info.IdField);
      }
      info.Changed = false;
    }
    return *stored->second;
  }
  std::unique_ptr<TStrings> list =
      info.IdType == kIntegerIds
          ? CreateDictionaryStrings(info.DataSet, info.NameField, info.IdField, info.OrderBy)
          : CreateStringListWithKeys(info.DataSet, info.NameField, info.IdField,
                                     info.AddEmptyItem);
  const TStrings& built = *list;
  lists[key] = std::move(list);
  info.Built = true;
  info.Changed = false;
  return built;
}

int TDictVarCollection::GetDictionaryKind(const QString& name) {
  return registration(name).IdType;
}

void TDictVarCollection::GetValueByIDFromDict(const QString& name, const QString& id,
                                              QString& text) {
  TAVN_DEVELOPER_CHECK(!name.isEmpty() && !id.isEmpty(),
                       QStringLiteral("Некоректні параметри передані в функцію "
                                      "GetValueByIDFromDict"));
  const TStrings& list = GetDictionary(name);
  if (GetDictionaryKind(name) == kIntegerIds) {
    bool ok = false;
    int value = id.toInt(&ok);
    if (!ok) value = -1;
    for (const TStrings::Item& item : list.Items()) {
      if (item.object.toInt() == value && !item.object.isNull()) {
        text = item.text;
        return;
      }
    }
    return;
  }
  const int index = IndexOfKey(list, id);
  if (index >= 0) text = list.Strings(index);
}

void TDictVarCollection::MarkChanged(const QString& name) {
  if (TDictionaryInfo* info = dictionaryList_.Find(name)) info->Changed = true;
}

void NotifyDictionaryChanged(const QString& name) {
  TDictVarCollection* collection = forms::GetDictVarCollection();
  if (!collection || !collection->DictionaryList().Find(name)) return;
  collection->MarkChanged(name);
  forms::SendDataEvent({QStringLiteral("TD"), name, QStringLiteral("DR")});
}

void MarkDictionaryChanged(const QString& name) {
  if (TDictVarCollection* collection = forms::GetDictVarCollection())
    collection->MarkChanged(name);
}

void MarkAllDictionariesChanged() {
  if (TDictVarCollection* collection = forms::GetDictVarCollection()) collection->MarkAllChanged();
}

} // namespace dict
