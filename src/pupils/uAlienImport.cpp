#include "uAlienImport.h"

#include <algorithm>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "uCp1251.h"

namespace pupils {

namespace {

// Column sizes of the card and the interview the values go into.
constexpr int kNameLength = 50;
constexpr int kNoteLength = 500;

// The file is read in pieces of this size, so that a cancel is seen between two of them.
constexpr qint64 kReadPiece = 1024 * 1024;

bool isBlank(QStringView line) {
  for (QChar c : line)
    if (!c.isSpace()) return false;
  return true;
}

// Where the line that begins at pos ends, and where the next one begins (past its CR LF, LF
// or CR).
qsizetype lineEnd(const QString& text, qsizetype pos, qsizetype& next) {
  const qsizetype size = text.size();
  const QChar* data = text.constData();
  qsizetype end = pos;
  while (end < size && data[end] != QChar('\r') && data[end] != QChar('\n')) ++end;
  next = end + 1;
  if (end < size && data[end] == QChar('\r') && end + 1 < size && data[end + 1] == QChar('\n'))
    next = end + 2;
  return end;
}

} // namespace

void DecodeAlienImportBytes(QByteArray bytes, TAlienImportText& file) {
  // The end-of-file character of old editors, and whatever follows it, is no data: neither
  // read as records nor counted when the encoding is decided.
  if (const qsizetype eof = bytes.indexOf('\x1A'); eof >= 0) bytes.truncate(eof);
  file.text.clear();
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    file.encoding = QStringLiteral("UTF-8");
    file.text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError() && !text.contains(QChar::ReplacementCharacter)) {
      file.encoding = QStringLiteral("UTF-8");
      file.text = std::move(text);
    } else {
      file.encoding = QStringLiteral("Windows-1251");
      file.text = util::FromCp1251(bytes);
    }
  }
  file.records = 0;
  file.wellSplit = 0;
  const qsizetype size = file.text.size();
  for (qsizetype pos = 0, next = 0; pos < size; pos = next) {
    const qsizetype end = lineEnd(file.text, pos, next);
    const QStringView line = QStringView(file.text).mid(pos, end - pos);
    if (isBlank(line)) continue;
    ++file.records;
    if (line.count(QChar('\t')) < kAlienImportFields) ++file.wellSplit;
  }
}

bool ReadAlienImportText(const QString& path, TAlienImportText& file, QString& error,
                         const std::atomic<bool>* cancel,
                         const std::function<void(int)>& progress) {
  error.clear();
  auto cancelled = [cancel] { return cancel && cancel->load(); };
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    error = "Файлу за адресою " + path + " не виявлено.";
    return false;
  }
  if (info.size() > kAlienImportMaxBytes) {
    error = QString("Файл завеликий (%1 МБ): імпортуються файли не більші за 20 МБ.")
                .arg(info.size() / (1024 * 1024));
    return false;
  }
  QFile input(path);
  if (!input.open(QIODevice::ReadOnly)) {
    error = "Файлу за адресою " + path + " не виявлено.\n" + input.errorString();
    return false;
  }
  const qint64 size = std::max<qint64>(info.size(), 1);
  QByteArray bytes;
  bytes.reserve(info.size());
  while (true) {
    if (cancelled()) return false;
    const QByteArray piece = input.read(kReadPiece);
    if (input.error() != QFileDevice::NoError) {
      error = "Неправильний формат файлу або файл пошкоджено. \r\nПроведення імпорту "
              "неможливе.\n" + input.errorString();
      return false;
    }
    if (piece.isEmpty()) break;
    bytes += piece;
    // A file that grew since its size was asked is refused as one too large.
    if (bytes.size() > kAlienImportMaxBytes) {
      error = "Файл завеликий: імпортуються файли не більші за 20 МБ.";
      return false;
    }
    if (progress) progress(int(std::min<qint64>(bytes.size(), size) * 600 / size));
  }
  if (cancelled()) return false;
  DecodeAlienImportBytes(std::move(bytes), file);
  if (progress) progress(1000);
  return !cancelled();
}

bool TAlienImportLines::Next(TAlienImportLine& line) {
  const qsizetype size = text_.size();
  while (pos_ < size) {
    qsizetype next = 0;
    const qsizetype end = lineEnd(text_, pos_, next);
    const QStringView view = QStringView(text_).mid(pos_, end - pos_);
    pos_ = std::min(next, size);
    ++number_;
    if (isBlank(view)) continue;
    line.number = number_;
    line.error.clear();
    line.fields.clear();
    const QList<QStringView> fields = view.split(QChar('\t'));
    if (fields.size() > kAlienImportFields) {
      line.error = QString("у рядку %1 полів, а має бути не більше %2")
                       .arg(fields.size())
                       .arg(kAlienImportFields);
    }
    line.fields.reserve(kAlienImportFields);
    for (qsizetype i = 0; i < kAlienImportFields; ++i)
      line.fields << (i < fields.size()
                          ? fields[i].trimmed().left(kAlienImportValueLength).toString()
                          : QString());
    return true;
  }
  return false;
}

void ParseAlienImportBytes(const QByteArray& bytes, TAlienImportFile& file) {
  TAlienImportText text;
  DecodeAlienImportBytes(bytes, text);
  file.encoding = text.encoding;
  file.lines.clear();
  TAlienImportLines lines(text.text);
  for (TAlienImportLine line; lines.Next(line);) file.lines << line;
}

bool ReadAlienImportFile(const QString& path, TAlienImportFile& file, QString& error) {
  TAlienImportText text;
  if (!ReadAlienImportText(path, text, error)) return false;
  file.encoding = text.encoding;
  file.lines.clear();
  TAlienImportLines lines(text.text);
  for (TAlienImportLine line; lines.Next(line);) file.lines << line;
  return true;
}

bool BuildAlienImportParams(const TAlienImportLine& line, const TAlienImportDictionaries& dicts,
                            QVariantMap& params, QString& displayName, QString& badReason) {
  params.clear();
  const QStringList& f = line.fields;
  displayName = f.value(2) + " " + f.value(3);
  if (!line.error.isEmpty()) {
    badReason = "П.І.Б.: \"" + displayName + "\"; " + line.error;
    return false;
  }
  auto text = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
  auto tooLong = [&](int index, int length, const char* label) {
    if (f.value(index).size() <= length) return false;
    badReason = "П.І.Б.: \"" + displayName + "\"; Поле \"" + QString::fromUtf8(label) +
                "\" довше " + QString::number(length) + " символів";
    return true;
  };
  if (f.value(2).isEmpty() || f.value(3).isEmpty()) {
    badReason = "П.І.Б.: \"" + displayName + "\"; Не вказано прізвище або ім'я";
    return false;
  }
  if (tooLong(2, kNameLength, "Прізвище") || tooLong(3, kNameLength, "Ім'я") ||
      tooLong(4, kNameLength, "По батькові") || tooLong(7, kNameLength, "Прізвище 1 з батьків") ||
      tooLong(8, kNameLength, "Ім'я 1 з батьків") ||
      tooLong(9, kNameLength, "По батькові 1 з батьків"))
    return false;
  // Day and month with one digit or two ("1.9.2019" as "01.09.2019"), the year with four.
  static const QRegularExpression kDate(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
  const QRegularExpressionMatch date = kDate.match(f.value(6));
  const QDate birth = date.hasMatch() ? QDate(date.captured(3).toInt(), date.captured(2).toInt(),
                                              date.captured(1).toInt())
                                      : QDate();
  if (!birth.isValid()) {
    badReason = "П.І.Б.: \"" + displayName + "\"; Поле \"Дата\" некоректне";
    return false;
  }
  QVariant form;
  if (!f.value(11).isEmpty()) {
    static const QRegularExpression kWhole(QStringLiteral("^[0-9]{1,2}$"));
    const int number = f.value(11).toInt();
    if (!kWhole.match(f.value(11)).hasMatch() || number > 13) {
      badReason = "П.І.Б.: \"" + displayName + "\"; Поле \"Клас\" має бути цілим числом від 0 "
                  "до 13";
      return false;
    }
    form = number;
  }
  // A school missing from the neighbouring schools: no school, reason "0" (an inexact school
  // name) unless the line names a known reason, and the school's text before the note.
  QVariant school;
  QString reasonFromSchool;
  QString note = f.value(13);
  const QString schoolText = f.value(10);
  if (!schoolText.isEmpty()) {
    if (dicts.schoolsByPseudonym.contains(schoolText))
      school = dicts.schoolsByPseudonym.value(schoolText);
    else if (dicts.schoolsByName.contains(schoolText))
      school = dicts.schoolsByName.value(schoolText);
    else {
      reasonFromSchool = QStringLiteral("0");
      note = schoolText + note;
    }
  }
  QVariant reason;
  const QString reasonText = f.value(12).toUpper();
  if (!reasonText.isEmpty() && dicts.reasonsByUpperName.contains(reasonText))
    reason = dicts.reasonsByUpperName.value(reasonText);
  else if (!reasonFromSchool.isEmpty())
    reason = reasonFromSchool;
  if (note.size() > kNoteLength) note = note.left(kNoteLength);

  params.insert("i_street_id", dicts.streets.value(f.value(0), QStringLiteral("0")));
  params.insert("i_house_and_appt_name", text(f.value(1)));
  params.insert("i_last_name", f.value(2));
  params.insert("i_first_name", f.value(3));
  params.insert("i_middle_name", text(f.value(4)));
  params.insert("i_sex_id", f.value(5) == QStringLiteral("ч") ? 1 : 0);
  params.insert("i_date_of_birth", birth);
  params.insert("i_parent_last_name", text(f.value(7)));
  params.insert("i_parent_first_name", text(f.value(8)));
  params.insert("i_parent_middle_name", text(f.value(9)));
  params.insert("i_study_school_id", school);
  params.insert("i_form_number", form);
  params.insert("i_why_not_study_id", reason);
  params.insert("i_note", text(note));
  return true;
}

} // namespace pupils
