// The dataset of a dictionary that carries the dictionary's description with it: its name, the
// fields of its text, id and order, the kind of id, and the server errors its delete check and
// its saves are expected to raise (the dictionary editor reads them).
#pragma once

#include <QObject>
#include <QString>

#include "OracleDataSet.h"
#include "cSuspectedErrorsList.h"

namespace dict {

enum TIDType { idtUnknown, idtInteger, idtUniqueID };

class TDictionaryInfoComponent : public QObject {
  Q_OBJECT

 public:
  explicit TDictionaryInfoComponent(QObject* owner = nullptr);

  QString Name;
  QString EnglName;
  QString ValueFieldName;
  QString IDFieldName;
  QString OrderByField;
  TIDType IDType = idtInteger;
  bool IsInitialized = false;
  bool IsAddEmptyRecord = false;
  int TitleLines = 0;
  bool IsToRefresh = false;
  // Errors expected from the delete check and from applying the changes.
  TCustomSuspectedList CheckSuspectedErrorsList;
  TCustomSuspectedList ApplySuspectedErrorsList;

  // Copies every value and both lists item by item.
  void Assign(const TDictionaryInfoComponent& source);
};

class TCustomDictDataSet : public ora::TOracleDataSetEx {
  Q_OBJECT

 public:
  explicit TCustomDictDataSet(QObject* owner = nullptr);

 protected:
  TDictionaryInfoComponent* dictionaryInfo_;
};

class TDictDataSet : public TCustomDictDataSet {
  Q_OBJECT

 public:
  using TCustomDictDataSet::TCustomDictDataSet;
  TDictionaryInfoComponent* DictionaryInfo() const { return dictionaryInfo_; }
};

} // namespace dict
