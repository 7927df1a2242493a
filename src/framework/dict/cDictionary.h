// The registry of the program's named dictionaries: each is registered once after logon under
// an upper-case name with the dataset that reads it, its id and text fields and its kind of id.
#pragma once

#include <map>
#include <memory>

#include <QString>

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace dict {

// The kinds of ids: integers, or the 12-character record keys.
inline constexpr int kIntegerIds = 1;
inline constexpr int kRecordKeys = 2;

struct TDictionaryInfo {
  QString Title;      // the caption users see ("Типи наказів")
  QString Name;       // the registry key ("ORDER_TYPE")
  QString NameField;  // the dataset's field with the text
  QString IdField;    // the dataset's field with the id
  QString OrderBy;    // the sort of an integer dictionary; empty: by NameField
  int IdType = kIntegerIds;
  ora::TOracleDataSet* DataSet = nullptr;  // not owned
  bool Built = false;         // the list exists in the collection
  bool Changed = false;       // the list is rebuilt at its next request
  bool AddEmptyItem = false;  // a key list starts with an empty item keyed "-1"
  int Reserved = 0;
};

// The registered dictionaries by name; names compare without regard to letter case.
class TDictionaryList {
 public:
  // Registers a dictionary; a name registered already is refused with the warning
  // "Повторна ініціалізація довідника - <name>" and -1 (the first registration stays).
  // Otherwise the position of the name among the registered ones.
  int AddDictionary(const QString& title, const QString& name, ora::TOracleDataSet* dataSet,
                    const QString& nameField, const QString& idField, const QString& orderBy,
                    int idType, bool built, bool addEmptyItem, int reserved);
  // The registration of the name, or null.
  TDictionaryInfo* Find(const QString& name) const;
  int Count() const { return int(items_.size()); }
  // Every registration's list is rebuilt at its next request.
  void MarkAllChanged();

 private:
  std::map<QString, std::unique_ptr<TDictionaryInfo>> items_;  // by upper-case name
};

} // namespace dict
