// Text routines shared by the whole program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "OraErrors.h"

class QColor;
class QFont;

namespace util {

// A font text that StrToFont cannot apply; the text names the field or the missing font.
class EFontConvertError : public ora::Exception {
 public:
  using ora::Exception::Exception;
};

// True when text equals one of the strings exactly.
bool StrInArray(const QString& text, const QStringList& strings);

// Every occurrence of `character` (a text of one character) replaced by `replacement`;
// an empty `character` changes nothing.
QString ReplaceChar(const QString& text, const QString& character, const QString& replacement);

// The text repeated count times; empty for a count of 0 or less.
QString RepeatString(const QString& text, int count);

// First character upper case, the rest lower case.
QString CapitalizeStr(const QString& text);

// The text as bytes for the terminal (its locale's encoding), with the Ukrainian І and і
// written as the Latin I and i, which every console font has.
QByteArray StrToOem(const QString& text);

// Position (from 1) of subText in text at or after start; 0 when absent or start <= 0.
qsizetype PosFrom(const QString& subText, const QString& text, qsizetype start);

// A user's search mask as a LIKE pattern: keeps digits, Latin letters, Cyrillic letters (with
// Ґ, Є, І, Ї), ",", "-", ".", the apostrophes ', ’ and ʼ; "*" becomes "%", "?" becomes "_";
// everything else, blanks included, is dropped. The pattern is a value: bind it, never paste
// it into a statement.
QString MaskToLikePattern(const QString& mask);

// True when the number in text is not above max and not below min (the upper bound comes
// first). A text that is not a number in the program's number format raises
// ora::EConvertError.
bool IsFloatInRange(const QString& text, double max, double min);

// True when every character of text is one of `chars` and, with exactLength and length > 0,
// text has exactly `length` characters.
bool IsStrOfChars(const QString& text, const QString& chars, int length, bool exactLength);

// Sets a font from a text of fields each ended by ";": charset, colour, height, name, size,
// style. Each complete field is applied in turn; a last field without ";" is ignored. The
// charset has no meaning for the Unicode fonts here but must still be an integer; the colour
// (a Windows colour value) goes to `color` when given. A field that is not an integer, or the
// name of a font that is not installed, raises a conversion error with the fields before it
// applied: EFontConvertError.
void StrToFont(const QString& text, QFont& font, QColor* color = nullptr);
// StrToFont; a conversion error is shown to the user (information, OK) instead of raised.
void StrToFontSafe(const QString& text, QFont& font, QColor* color = nullptr);

}  // namespace util
