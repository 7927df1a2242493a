#include "cDictDataSet.h"

namespace dict {

TDictionaryInfoComponent::TDictionaryInfoComponent(QObject* owner) : QObject(owner) {}

void TDictionaryInfoComponent::Assign(const TDictionaryInfoComponent& source) {
  if (&source == this) return;
  Name = source.Name;
  EnglName = source.EnglName;
  ValueFieldName = source.ValueFieldName;
  IDFieldName = source.IDFieldName;
  OrderByField = source.OrderByField;
  IDType = source.IDType;
  IsInitialized = source.IsInitialized;
  IsAddEmptyRecord = source.IsAddEmptyRecord;
  TitleLines = source.TitleLines;
  IsToRefresh = source.IsToRefresh;
  CheckSuspectedErrorsList = source.CheckSuspectedErrorsList;
  ApplySuspectedErrorsList = source.ApplySuspectedErrorsList;
}

TCustomDictDataSet::TCustomDictDataSet(QObject* owner)
    : TOracleDataSetEx(owner), dictionaryInfo_(new TDictionaryInfoComponent(this)) {
  dictionaryInfo_->setObjectName(QStringLiteral("DictionaryInfo"));
}

} // namespace dict
