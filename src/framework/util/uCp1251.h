// The Windows-1251 code page (Cyrillic), in which the program's older data and orderings are
// defined: the byte of each character, and texts encoded.
#pragma once

#include <QByteArray>
#include <QString>

namespace util {

// The code page's byte of the character; -1 when the code page has none for it.
int Cp1251Byte(QChar c);
// The text in the code page; false in ok (when given) and "?" for characters it has none for.
QByteArray ToCp1251(const QString& text, bool* ok = nullptr);
// The text of bytes in the code page; the one byte it leaves undefined (0x98) becomes U+FFFD.
QString FromCp1251(const QByteArray& bytes);
// Whether a sorts before b by their bytes in the code page (an ordinal sort of the encoded
// text).
bool Cp1251Less(const QString& a, const QString& b);

} // namespace util
