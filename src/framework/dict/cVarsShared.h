// The program's collection of dictionaries, owned by the main window (GetDictVarCollection).
// A window asks for a dictionary by name and gets the list of its texts with the record ids as
// the items' objects, built at the first request and kept for the session; a dictionary edited
// here or on another workstation is marked changed and its list rebuilt at its next request.
//   const TStrings& sexes = forms::GetDictVarCollection()->GetDictionary("SEX");
#pragma once

#include <map>
#include <memory>

#include <QString>

#include "Variables.h"
#include "cDictionary.h"
#include "cStrings.h"

namespace dict {

class TDictVarCollection {
 public:
  TDictVarCollection();
  virtual ~TDictVarCollection();
  TDictVarCollection(const TDictVarCollection&) = delete;
  TDictVarCollection& operator=(const TDictVarCollection&) = delete;

  TDictionaryList& DictionaryList() { return dictionaryList_; }

  // The dictionary's list (the collection keeps it: read it, never change or free it). A name
  // that is not registered raises "Невідомий  список - <name>", a kind other than 1 or 2
  // "Невірний тип довідника <name>". The pairs set the dataset's variables; they take effect
  // only when the list is built or rebuilt.
  const TStrings& GetDictionary(const QString& name);
  const TStrings& GetDictionaryEx(const QString& name, const ora::Pairs& pairs);
  // 1 integer ids, 2 record keys; the same errors.
  int GetDictionaryKind(const QString& name);
  // The text of the id in the dictionary; text is left as it was when the id is not there.
  void GetValueByIDFromDict(const QString& name, const QString& id, QString& text);

  // The list is rebuilt at its next request (a change notice from another workstation).
  void MarkChanged(const QString& name);
  // Every list is rebuilt at its next request (change notices may have been missed).
  void MarkAllChanged() { dictionaryList_.MarkAllChanged(); }

 private:
  TDictionaryInfo& registration(const QString& name);

  TDictionaryList dictionaryList_;
  std::map<QString, std::unique_ptr<TStrings>> keyLists_;
  std::map<QString, std::unique_ptr<TStrings>> intLists_;
};

// A dictionary edited here: marked changed in the main window's collection, and the other
// workstations told ("TD", name, "DR"). Nothing without a main window or for a name that is
// not registered.
void NotifyDictionaryChanged(const QString& name);
// A dictionary edited on another workstation: marked changed only.
void MarkDictionaryChanged(const QString& name);
// Notices of other workstations may have been missed: every dictionary is marked changed.
void MarkAllDictionariesChanged();

} // namespace dict
