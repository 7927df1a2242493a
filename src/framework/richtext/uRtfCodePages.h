// The single-byte and double-byte code pages that RTF text comes in: the code page of a font's
// character set, and bytes decoded by a code page.
#pragma once

#include <QByteArray>
#include <QString>

namespace richtext {

// The Windows code page of an RTF \fcharset value; 0 when the character set names none (the
// text then follows the document's \ansicpg).
int CodePageOfCharset(int charset);
// The bytes as text of the code page. Windows-1251 and 1252 are decoded here; other code pages
// through Qt's converters, and as Windows-1252 where Qt has none.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
// The byte of Windows-1251 for the character; -1 when the code page has none.
int Cp1251ByteOf(QChar c);

} // namespace richtext
