// The checks of the cards' edit boxes: the characters allowed (with a length) and a numeric
// range. A failed check shows its message and puts the focus on the box, on whatever tab page
// holds it. An empty box passes both.
#pragma once

#include <bitset>

#include <QString>

class QLineEdit;

namespace forms {

// A set of characters given by their Windows-1251 bytes.
using TCharSet = std::bitset<256>;
// The set of the characters of the text (each must be in the code page).
TCharSet CharSetOf(const QString& characters);
// The set of the digits "0"-"9".
TCharSet DigitSet();

// Passes when every character of the box's text is in the set and, when exactLength is set and
// length is above 0, the text has exactly that length (the length is not checked otherwise).
// A failure shows the message as an error.
bool ValidateEditChars(QLineEdit* edit, const TCharSet& allowed, int length,
                       const QString& message, bool exactLength);
// Passes when the box's number lies between minimum and maximum (both included). A failure
// shows "Введене значення має бути в діапазоні від "<min>" до "<max>"". A text that is no
// number raises the conversion error to the caller.
bool ValidateEditRange(QLineEdit* edit, double minimum, double maximum);

} // namespace forms
