// TNoCrossStringLists: the disciplines of a dictionary kept apart in two lists that never share
// a name: the ones still free to choose and the ones the rows of a dataset already use. The
// plan editors give the free list to a grid column as its pick list, so that a discipline is
// entered once per plan, and turn a chosen name back into its id through it.
//
//   TNoCrossStringLists lists("DISCIPLINE", "DISCIPLINE_NAME", "DISCIPLINE_ID", odsMain);
//   column.pickList = lists.FreeList().Texts();
//   QString id;
//   lists.IdByName(name, false, id);      // the id of a free discipline
#pragma once

#include <functional>

#include <QString>

#include "cStrings.h"

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace school {

class TNoCrossStringLists {
 public:
  // Reads a dictionary by name: its texts with integer ids as the items' objects. The default
  // asks the main window's dictionary collection.
  using DictionaryReader = std::function<TStrings(const QString& name)>;

  // With a dataset and a dictionary name that is not blank: opens the dataset, fills the free
  // list from the dictionary and moves the names the dataset's rows use to the used list.
  // idField is not read (the ids come from the dictionary).
  TNoCrossStringLists(const QString& dictionaryName, const QString& nameField,
                      const QString& idField, ora::TOracleDataSet* dataSet,
                      DictionaryReader reader = {});

  // Unless keep is set, empties both lists and fills the free list from the dictionary again;
  // then moves the names the dataset's rows use to the used list.
  void Refresh(ora::TOracleDataSet* dataSet, const QString& idField, bool keep,
               const QString& nameField);

  // The disciplines still free: names with their ids (text of at most 12 characters).
  const TStrings& FreeList() const { return free_; }
  const TStrings& UsedList() const { return used_; }
  const QString& DictionaryName() const { return dictionaryName_; }

  // The id of name in the used list (fromUsed) or the free list; id is left as it was, and the
  // answer is false, when that list does not hold the name.
  bool IdByName(const QString& name, bool fromUsed, QString& id) const;

  // Empties both lists.
  void Clear();

 private:
  void fillFree();
  void moveUsed(ora::TOracleDataSet* dataSet, const QString& nameField);

  TStrings free_;
  TStrings used_;
  QString dictionaryName_;
  DictionaryReader reader_;
};

} // namespace school
