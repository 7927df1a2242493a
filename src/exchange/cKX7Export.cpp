#include "cKX7Export.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace exchange {

namespace {

// Windows-1251 from 0x80 to 0xBF (0 where the code page has no character); 0xC0-0xFF are
// А-я, below 0x80 ASCII.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The byte of a character, or -1 when the code page cannot hold it.
int cp1251Byte(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
  for (int i = 0; i < 64; ++i)
    if (kCp1251High[i] == c && c != 0) return 0x80 + i;
  return -1;
}

QString date(const QDate& value) {
  return value.isValid() ? value.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A value as a field: nothing of it may end the field or the line.
QString field(QString value) {
  for (QChar& c : value)
    if (c == u'|' || c == u'\r' || c == u'\n') c = u' ';
  return value;
}

} // namespace

QString KX7FilePrefix(KX7DocType type) {
  switch (type) {
    case KX7DocType::Basic:
      return QStringLiteral("AM_");
    case KX7DocType::Complete:
      return QStringLiteral("AF_");
    case KX7DocType::Ticket:
      return QStringLiteral("PT_");
  }
  return QString();
}

KX7StudyYear KX7StudyYearOf(const QDate& today) {
  const int y = today < QDate(today.year(), 7, 1) ? today.year() : today.year() + 1;
  return {y - 1, QDate(y - 1, 9, 1), QDate(y, 5, 30)};
}

bool KX7FileNameIsValid(const QString& name) {
  static const QRegularExpression kName(QStringLiteral("^[0-9A-Z]{12}$"));
  return kName.match(name).hasMatch();
}

QString KX7Line(const KX7Pupil& pupil, KX7DocType type, const KX7StudyYear& year,
                const QDate& issued, const QDate& validTill) {
  const bool passport = !pupil.passportNumber.isEmpty();
  int mark = pupil.privilegeId == 8 ? 2 : pupil.privilegeId == 9 ? 1 : 3;
  if (mark == 3 && type != KX7DocType::Ticket) mark = 0;
  const QString photo = pupil.hasPhoto && KX7FileNameIsValid(pupil.fileName)
                            ? QStringLiteral("PHOTO_FOR_KX7000\\") + pupil.fileName + ".jpg"
                            : QString();
  const QStringList fields{
      field(pupil.lastName),
      field(pupil.firstName),
      field(pupil.middleName),
      QString::number((pupil.sexId + 1) % 2),
      date(pupil.dateOfBirth),
      passport ? QStringLiteral("1") : QStringLiteral("0"),
      field(passport ? pupil.passportSeries : pupil.birthCertificateSeries),
      field(passport ? pupil.passportNumber : pupil.birthCertificateNumber),
      QStringLiteral("0"),
      field(pupil.identificationCode),
      QString::number(mark),
      date(year.begin),
      date(year.end),
      photo,
      field(pupil.custom1),
      field(pupil.custom2),
      field(pupil.custom3),
      QStringLiteral("0"),
      date(issued),
      type == KX7DocType::Ticket ? date(validTill) : QString(),
      QString(),
      field(pupil.className),
      QString(),
      QString(),
      QString()};
  QString line;
  for (const QString& value : fields) line += value + u'|';
  return line + QStringLiteral("Graduated");
}

QByteArray KX7Encode(const QStringList& lines, QList<int>* unencodable) {
  QByteArray bytes;
  QList<int> refused;
  for (int n = 0; n < lines.size(); ++n) {
    bool whole = true;
    for (const QChar c : lines[n]) {
      const int b = cp1251Byte(c.unicode());
      if (b < 0) {
        whole = false;
        break;
      }
      bytes += char(b);
    }
    if (!whole) refused << n;
    bytes += "\r\n";
  }
  if (unencodable) *unencodable = refused;
  return refused.isEmpty() ? bytes : QByteArray();
}

bool KX7WriteFile(const QString& fileName, const QByteArray& bytes, QString* error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

} // namespace exchange
