// How the windows of later parts of the program reach the main window's menus without the shell
// knowing them. Each part registers its openers once at start-up, before the main window is
// made (the program's main() calls each part's registration):
//   shell::RegisterOpener("PupilTreeExecute", [](QAction* item) { PupilTreeExecute(item); });
// The main window binds its items to opener names; an item whose opener is not registered is
// neither shown nor enabled, so no menu item ever does nothing.
#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QAction;

namespace dict {
class TDictionaryList;
class TDictVarCollection;
} // namespace dict

namespace shell {

// Opens a window from a menu item (the window takes the item's caption and picture).
using TOpener = std::function<void(QAction* item)>;

void RegisterOpener(const QString& name, TOpener opener);
void UnregisterOpener(const QString& name);
bool OpenerRegistered(const QString& name);
// Runs the opener; false when none of that name is registered.
bool RunOpener(const QString& name, QAction* item = nullptr);

// The item runs the opener when triggered; it is hidden and disabled while the opener is not
// registered (ShowMenuItem keeps it so).
void BindOpener(QAction* item, const QString& name);
// The item runs the opener choose() names when triggered (an empty name: nothing, choose has
// told the user why); it is hidden and disabled while none of the names is registered.
void BindOpenerChoice(QAction* item, const QStringList& names, std::function<QString()> choose);
// Asked before a bound item runs its opener: false keeps the opener from running (the filter
// has told the user why). The main window sets one for the items that work only in a school.
using TOpenerClickFilter = std::function<bool(QAction* item)>;
void SetOpenerClickFilter(TOpenerClickFilter filter);
bool OpenerClickAllowed(QAction* item);
// True for an item bound to openers none of which is registered.
bool OpenerMissing(const QAction* item);

// ---- records -----------------------------------------------------------------------------------
// Opens the card of one record by its key (a pupil's, an employee's ...), the item giving the
// window its picture: "PupilAnketaExecute", "EmployeeAnketaExecute", "EmpAnketaAdminExecute".
using TRecordOpener = std::function<void(const QString& key, QAction* item)>;
void RegisterRecordOpener(const QString& name, TRecordOpener opener);
void UnregisterRecordOpener(const QString& name);
// Runs the opener; false when none of that name is registered.
bool RunRecordOpener(const QString& name, const QString& key, QAction* item = nullptr);

// ---- dictionaries ----------------------------------------------------------------------------
// A part that owns dictionaries: its data module is made at every logon (when it is not made
// yet), its dictionaries are registered into each new collection, and the module is freed at
// every logoff.
struct TDictionaryProvider {
  std::function<void()> CreateModule;
  std::function<void(dict::TDictionaryList& list)> Register;
  std::function<void()> FreeModule;
};
void AddDictionaryProvider(TDictionaryProvider provider);
void CreateDictionaryModules();
void RegisterDictionaries(dict::TDictionaryList& list);
void FreeDictionaryModules();

// The collection the main window makes after each logon: a part may give a richer one.
using TDictVarCollectionFactory = std::function<std::unique_ptr<dict::TDictVarCollection>()>;
void SetDictVarCollectionFactory(TDictVarCollectionFactory factory);
std::unique_ptr<dict::TDictVarCollection> MakeDictVarCollection();

// The dictionary editor: opens the dictionary of that name for the item, read-only or not.
using TDictionaryOpener =
    std::function<void(const QString& dictionaryName, QAction* item, bool readOnly)>;
void SetDictionaryOpener(TDictionaryOpener opener);
const TDictionaryOpener& DictionaryOpener();

// ---- organisation set-up -----------------------------------------------------------------------
// The registration wizard of a new installation, which the main window runs after every logon.
// It answers 0 when the installation is set up already, 1 when it was set up now, and anything
// else (cancelled, refused) makes the main window log off. Until a part registers one, every
// installation counts as set up.
using TOrganizationSetup = std::function<int()>;
void SetOrganizationSetup(TOrganizationSetup setup);
int RunOrganizationSetup();

} // namespace shell
