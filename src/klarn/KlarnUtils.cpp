#include "KlarnUtils.h"

#include <array>
#include <utility>

#include <QKeyEvent>

namespace klarn {

namespace {

// Virtual-key codes of the punctuation keys that carry Ukrainian letters.
constexpr int vkOem1 = 186;      // ;  ж
constexpr int vkComma = 188;     // ,  б
constexpr int vkPeriod = 190;    // .  ю
constexpr int vkOem4 = 219;      // [  х
constexpr int vkOem5 = 220;      // \  ґ
constexpr int vkOem6 = 221;      // ]  ї
constexpr int vkOem7 = 222;      // '  є

// The standard Ukrainian layout (xkb "ua"), letter by letter: which key each one sits on.
constexpr std::array<std::pair<char16_t, int>, 33> ukrainianKeys{{
    {u'Й', 'Q'}, {u'Ц', 'W'}, {u'У', 'E'}, {u'К', 'R'}, {u'Е', 'T'}, {u'Н', 'Y'},
    {u'Г', 'U'}, {u'Ш', 'I'}, {u'Щ', 'O'}, {u'З', 'P'}, {u'Х', vkOem4}, {u'Ї', vkOem6},
    {u'Ф', 'A'}, {u'І', 'S'}, {u'В', 'D'}, {u'А', 'F'}, {u'П', 'G'}, {u'Р', 'H'},
    {u'О', 'J'}, {u'Л', 'K'}, {u'Д', 'L'}, {u'Ж', vkOem1}, {u'Є', vkOem7},
    {u'Я', 'Z'}, {u'Ч', 'X'}, {u'С', 'C'}, {u'М', 'V'}, {u'И', 'B'}, {u'Т', 'N'},
    {u'Ь', 'M'}, {u'Б', vkComma}, {u'Ю', vkPeriod}, {u'Ґ', vkOem5},
}};

// The same keys in a Latin layout.
constexpr std::array<std::pair<char16_t, int>, 7> latinPunctuationKeys{{
    {u';', vkOem1}, {u',', vkComma}, {u'.', vkPeriod}, {u'[', vkOem4}, {u'\\', vkOem5},
    {u']', vkOem6}, {u'\'', vkOem7},
}};

} // namespace

int virtualKeyOfCharacter(QChar character) {
  const char16_t upper = character.toUpper().unicode();
  if ((upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9')) return upper;
  for (const auto& [letter, key] : ukrainianKeys) {
    if (letter == upper) return key;
  }
  for (const auto& [sign, key] : latinPunctuationKeys) {
    if (sign == upper) return key;
  }
  return 0;
}

int virtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Escape) return vkEscape;
  if (key == Qt::Key_Insert) return vkInsert;
  // Qt reports a letter key as the upper-case character of the active layout; the text is the
  // fallback for platforms that report no key code for it.
  if (key > 0 && key <= 0xFFFF) {
    if (const int code = virtualKeyOfCharacter(QChar(key))) return code;
  }
  const QString text = event.text();
  return text.size() == 1 ? virtualKeyOfCharacter(text.front()) : 0;
}

QString displayText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') {
      shown += c;
      continue;
    }
    // "\r\n" and "\n\r" are one line break each; a pair of the same character is two.
    const QChar pairedWith = c == u'\r' ? u'\n' : u'\r';
    if (i + 1 < text.size() && text.at(i + 1) == pairedWith) ++i;
    shown += u'\n';
  }
  return shown;
}

} // namespace klarn
