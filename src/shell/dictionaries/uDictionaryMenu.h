// The submenu "Довідники" of the main window's "Адміністрування": a dictionary item is named
// "biDict_<NAME>" (or after its designed name) and opens the dictionary editor for NAME through
// the main window; the other items open their windows through the openers of later parts and
// stay hidden until those are registered.
#pragma once

#include <functional>

#include <QList>

class QAction;
class QObject;

namespace forms {
class TTBSubmenuItem;
} // namespace forms

namespace shell {

// Builds the submenu; dictionary items call onDictionary with themselves when clicked.
forms::TTBSubmenuItem* BuildDictionaryMenu(QObject* owner,
                                           const std::function<void(QObject*)>& onDictionary);
// The dictionary items of the submenu, at any depth.
QList<QAction*> DictionaryItems(const forms::TTBSubmenuItem* menu);

} // namespace shell
