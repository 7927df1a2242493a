#include "uCp1251.h"

#include <algorithm>
#include <array>

namespace util {

namespace {

// Characters of the bytes 0x80-0xBF; 0 where the code page defines none (0x98).
constexpr std::array<char16_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

int Cp1251Byte(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return u;
  // А-я lie in order at 0xC0-0xFF.
  if (u >= 0x0410 && u <= 0x044F) return 0xC0 + (u - 0x0410);
  for (int i = 0; i < int(kUpper.size()); ++i)
    if (kUpper[i] == u && u != 0) return 0x80 + i;
  return -1;
}

QByteArray ToCp1251(const QString& text, bool* ok) {
  QByteArray bytes;
  bytes.reserve(text.size());
  bool all = true;
  for (const QChar c : text) {
    const int b = Cp1251Byte(c);
    if (b < 0) all = false;
    bytes.append(b < 0 ? '?' : char(b));
  }
  if (ok) *ok = all;
  return bytes;
}

QString FromCp1251(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    if (u < 0x80)
      text.append(QChar(u));
    else if (u >= 0xC0)
      text.append(QChar(char16_t(0x0410 + (u - 0xC0))));
    else
      text.append(kUpper[u - 0x80] ? QChar(kUpper[u - 0x80]) : QChar(0xFFFD));
  }
  return text;
}

bool Cp1251Less(const QString& a, const QString& b) {
  const QByteArray x = ToCp1251(a);
  const QByteArray y = ToCp1251(b);
  // Bytes compare unsigned.
  return std::lexicographical_compare(
      x.begin(), x.end(), y.begin(), y.end(),
      [](char l, char r) { return static_cast<unsigned char>(l) < static_cast<unsigned char>(r); });
}

} // namespace util
