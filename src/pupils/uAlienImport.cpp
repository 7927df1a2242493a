#include "uAlienImport.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "uCp1251.h"

namespace pupils {

namespace {

bool isValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

// Column sizes of the card and the interview the values go into.
constexpr int kNameLength = 50;
constexpr int kNoteLength = 500;

} // namespace

void ParseAlienImportBytes(const QByteArray& raw, TAlienImportFile& file) {
  file.lines.clear();
  QByteArray bytes = raw;
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    file.encoding = QStringLiteral("UTF-8");
    text = QString::fromUtf8(bytes.mid(3));
  } else if (isValidUtf8(bytes)) {
    file.encoding = QStringLiteral("UTF-8");
    text = QString::fromUtf8(bytes);
  } else {
    file.encoding = QStringLiteral("Windows-1251");
    text = util::FromCp1251(bytes);
  }
  // The end-of-file character of old editors, and what follows it, is no data.
  if (const qsizetype eof = text.indexOf(QChar(0x1A)); eof >= 0) text.truncate(eof);
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = text.split(kLineEnd);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& lineText = lines[i];
    if (lineText.trimmed().isEmpty()) continue;
    TAlienImportLine line;
    line.number = int(i + 1);
    QStringList fields = lineText.split(QChar('\t'));
    if (fields.size() > kAlienImportFields) {
      line.error = QString("у рядку %1 полів, а має бути не більше %2")
                       .arg(fields.size())
                       .arg(kAlienImportFields);
    }
    while (fields.size() < kAlienImportFields) fields << QString();
    fields = fields.mid(0, kAlienImportFields);
    for (QString& field : fields) field = field.trimmed().left(kAlienImportValueLength);
    line.fields = fields;
    file.lines << line;
  }
}

bool ReadAlienImportFile(const QString& path, TAlienImportFile& file, QString& error) {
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
  const QByteArray bytes = input.read(kAlienImportMaxBytes + 1);
  if (input.error() != QFileDevice::NoError) {
    error = "Неправильний формат файлу або файл пошкоджено. \r\nПроведення імпорту неможливе.\n" +
            input.errorString();
    return false;
  }
  ParseAlienImportBytes(bytes, file);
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
  const QDate birth = QDate::fromString(f.value(6), QStringLiteral("dd.MM.yyyy"));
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
