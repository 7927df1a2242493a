#include "uString.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>

#include "libDialogs.h"
#include "uColors.h"
#include "uUtils.h"

namespace util {

bool StrInArray(const QString& text, const QStringList& strings) {
  return strings.contains(text, Qt::CaseSensitive);
}

QString ReplaceChar(const QString& text, const QString& character, const QString& replacement) {
  if (character.isEmpty()) return text;
  return QString(text).replace(character, replacement, Qt::CaseSensitive);
}

QString RepeatString(const QString& text, int count) {
  return count > 0 ? text.repeated(count) : QString();
}

QString CapitalizeStr(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1).toLower();
}

QByteArray StrToOem(const QString& text) {
  QString console = text;
  console.replace(QChar(0x0406), QChar('I')).replace(QChar(0x0456), QChar('i'));
  return console.toLocal8Bit();
}

qsizetype PosFrom(const QString& subText, const QString& text, qsizetype start) {
  if (start <= 0 || subText.isEmpty() || start > text.size()) return 0;
  return text.indexOf(subText, start - 1) + 1;
}

namespace {

bool keptInMask(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
         (u >= 0x0410 && u <= 0x044F) ||                  // А..я
         u == 0x0404 || u == 0x0406 || u == 0x0407 ||     // Є І Ї
         u == 0x0454 || u == 0x0456 || u == 0x0457 ||     // є і ї
         u == 0x0490 || u == 0x0491 ||                    // Ґ ґ
         u == ',' || u == '-' || u == '.' ||
         u == '\'' || u == 0x2019 || u == 0x02BC;         // apostrophes
}

}  // namespace

QString MaskToLikePattern(const QString& mask) {
  QString pattern;
  pattern.reserve(mask.size());
  for (const QChar c : mask) {
    if (c == '*')
      pattern += '%';
    else if (c == '?')
      pattern += '_';
    else if (keptInMask(c))
      pattern += c;
  }
  return pattern;
}

bool IsFloatInRange(const QString& text, double max, double min) {
  const auto value = TryStrToFloat(text);
  if (!value) throw ora::EConvertError::invalidFloat(text, QString());
  return *value <= max && *value >= min;
}

bool IsStrOfChars(const QString& text, const QString& chars, int length, bool exactLength) {
  for (const QChar c : text)
    if (!chars.contains(c)) return false;
  return !(exactLength && length > 0 && text.size() != length);
}

namespace {

int fontField(const QString& field, const char* parameter) {
  bool ok = false;
  const int value = field.trimmed().toInt(&ok);
  if (!ok)
    // The "i" of "невiдповiдний" are Latin in the message users and support know.
    throw EFontConvertError(
        QString("Модуль uString.StrToFont: параметр (%1) має невiдповiдний тип")
            .arg(parameter));
  return value;
}

bool fontInstalled(const QString& name) {
  return QFontDatabase::families().contains(name, Qt::CaseInsensitive);
}

}  // namespace

void StrToFont(const QString& text, QFont& font, QColor* color) {
  QStringList fields = text.split(';');
  fields.removeLast();  // the text after the last ";" is not a complete field
  for (qsizetype i = 0; i < fields.size() && i < 6; ++i) {
    const QString& field = fields[i];
    switch (i) {
      case 0:
        fontField(field, "Charset");
        break;
      case 1: {
        const int value = fontField(field, "Color");
        if (color) *color = ColorToQColor(value);
        break;
      }
      case 2: {
        const int height = fontField(field, "Height");
        if (height != 0) font.setPixelSize(qAbs(height));
        break;
      }
      case 3:
        if (!fontInstalled(field))
          throw EFontConvertError("Модуль uString.StrToFont: шрифт \"" + field +
                                  "\" не встановлений в системі");
        font.setFamily(field);
        break;
      case 4: {
        const int size = fontField(field, "Size");
        if (size > 0) font.setPointSize(size);
        break;
      }
      case 5: {
        const int style = fontField(field, "Style");
        font.setBold(style & 1);
        font.setItalic(style & 2);
        font.setUnderline(style & 4);
        font.setStrikeOut(style & 8);
        break;
      }
    }
  }
}

void StrToFontSafe(const QString& text, QFont& font, QColor* color) {
  try {
    StrToFont(text, font, color);
  } catch (const EFontConvertError& error) {
    klarn::MessageDlg(error.message(), klarn::mtInformation, {klarn::mbOK});
  }
}

}  // namespace util
