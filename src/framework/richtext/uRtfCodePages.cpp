#include "uRtfCodePages.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace richtext {

namespace {

// Characters of the bytes 0x80-0xBF of Windows-1251 (0xC0-0xFF are А-я in order); 0 where the
// code page defines none.
constexpr std::array<char16_t, 64> kCp1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Characters of the bytes 0x80-0x9F of Windows-1252 (0xA0-0xFF are Latin-1).
constexpr std::array<char16_t, 32> kCp1252Upper = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178};

QChar Cp1251Char(unsigned char b) {
  if (b < 0x80) return QChar(b);
  if (b >= 0xC0) return QChar(char16_t(0x0410 + (b - 0xC0)));
  const char16_t u = kCp1251Upper[b - 0x80];
  return u ? QChar(u) : QChar(QChar::ReplacementCharacter);
}

QChar Cp1252Char(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return QChar(b);
  const char16_t u = kCp1252Upper[b - 0x80];
  return u ? QChar(u) : QChar(QChar::ReplacementCharacter);
}

QString DecodeBytewise(const QByteArray& bytes, QChar (*decode)(unsigned char)) {
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) out.append(decode(static_cast<unsigned char>(c)));
  return out;
}

QByteArray CodePageName(int codePage) {
  if (codePage == 10000) return "macintosh";
  if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
  return "cp" + QByteArray::number(codePage);
}

// Qt's converter of the code page, made once per thread; null where Qt has none.
QStringDecoder* QtDecoder(int codePage) {
  // Only the code pages of Windows and DOS that RTF names: any other number is read as 1252.
  static constexpr int kKnown[] = {437, 850, 866, 874, 932, 936, 949, 950, 1250, 1253,
                                   1254, 1255, 1256, 1257, 1258, 10000};
  if (std::find(std::begin(kKnown), std::end(kKnown), codePage) == std::end(kKnown))
    return nullptr;
  thread_local std::map<int, std::unique_ptr<QStringDecoder>> decoders;
  auto it = decoders.find(codePage);
  if (it == decoders.end()) {
    auto decoder = std::make_unique<QStringDecoder>(CodePageName(codePage).constData());
    if (!decoder->isValid()) decoder.reset();
    it = decoders.emplace(codePage, std::move(decoder)).first;
  }
  return it->second.get();
}

} // namespace

int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0: return 1252;     // ANSI
    case 77: return 10000;   // Mac Roman
    case 128: return 932;    // Shift-JIS
    case 129: return 949;    // Hangul
    case 134: return 936;    // GB2312
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Eastern European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;       // 1 default, 2 symbol and the rest: the document's code page
  }
}

QString DecodeCodePage(const QByteArray& bytes, int codePage) {
  if (codePage == 1251) return DecodeBytewise(bytes, Cp1251Char);
  QStringDecoder* decoder = codePage == 1252 ? nullptr : QtDecoder(codePage);
  if (!decoder) return DecodeBytewise(bytes, Cp1252Char);
  QString text = decoder->decode(bytes);
  // A double-byte character cut at the end is not carried into the next piece of text.
  decoder->resetState();
  return text;
}

int Cp1251ByteOf(QChar c) {
  // Every character's byte, looked up once: the writer asks for each character of a text.
  static const std::array<std::int16_t, 65536> bytes = [] {
    std::array<std::int16_t, 65536> table;
    table.fill(-1);
    for (int b = 0xFF; b >= 0; --b) {
      const QChar ch = Cp1251Char(static_cast<unsigned char>(b));
      if (ch != QChar(QChar::ReplacementCharacter)) table[ch.unicode()] = std::int16_t(b);
    }
    return table;
  }();
  return bytes[c.unicode()];
}

} // namespace richtext
