#include "cDictionary.h"

#include "Klarn.h"

namespace dict {

int TDictionaryList::AddDictionary(const QString& title, const QString& name,
                                   ora::TOracleDataSet* dataSet, const QString& nameField,
                                   const QString& idField, const QString& orderBy, int idType,
                                   bool built, bool addEmptyItem, int reserved) {
  if (items_.count(name.toUpper())) {
    klarn::MessageDlg(QStringLiteral("Повторна ініціалізація довідника - ") + name,
                      klarn::mtWarning, {klarn::mbOK});
    return -1;
  }
  auto info = std::make_unique<TDictionaryInfo>();
  info->Title = title;
  info->Name = name;
  info->DataSet = dataSet;
  info->NameField = nameField;
  info->IdField = idField;
  info->OrderBy = orderBy;
  info->IdType = idType;
  info->Built = built;
  info->AddEmptyItem = addEmptyItem;
  info->Reserved = reserved;
  const auto placed = items_.emplace(name.toUpper(), std::move(info)).first;
  return int(std::distance(items_.begin(), placed));
}

void TDictionaryList::MarkAllChanged() {
  for (auto& item : items_) item.second->Changed = true;
}

TDictionaryInfo* TDictionaryList::Find(const QString& name) const {
  const auto found = items_.find(name.toUpper());
  return found == items_.end() ? nullptr : found->second.get();
}

} // namespace dict
