#pragma once

#include <QString>

#include "KlarnGlobal.h"

class QKeyEvent;

namespace klarn {

// Windows-style virtual-key codes of the keys the dialogs react to.
inline constexpr int vkEscape = 27;
inline constexpr int vkInsert = 45;

// The virtual-key code of the physical key behind a key press, whatever the keyboard layout:
// a Latin letter or digit gives its own code; a Cyrillic letter gives the code of the key that
// carries it in the Ukrainian layout, so "а" and F are the same key. 0 for keys of neither kind.
KLARN_EXPORT int virtualKeyOf(const QKeyEvent& event);

// The same for one character, as typed in the Ukrainian or a Latin layout.
KLARN_EXPORT int virtualKeyOfCharacter(QChar character);

// A stored text as it is shown: each line break ("\r\n", "\n\r", a lone "\r" or "\n") becomes
// one "\n". Stored texts keep their own line-break characters; only the display changes them.
KLARN_EXPORT QString displayText(const QString& text);

} // namespace klarn
