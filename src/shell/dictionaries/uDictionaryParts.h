// The dictionaries' part of the program: the main window's dictionary module (made at every
// logon, freed at every logoff), the product's registrations into each new collection, and the
// dictionary editor as the opener of the dictionary menu items. main() registers it once.
#pragma once

#include <QMenu>

class QAction;
class QMenu;
class QObject;

namespace shell {

class TdmDictionaryTavn;

void RegisterDictionaryParts();
// The main window's dictionary module while the program is connected, else null.
TdmDictionaryTavn* dmDictionaryTavn();

} // namespace shell
