// The file the document-printing program КХ7000 reads: one line per pupil, its 25 fields each
// followed by "|", then "Graduated"; Windows-1251 text with CR LF (the reader is a Windows
// program); dates as "dd.MM.yyyy". The study year it is written for, and the writing of the
// text file and the photos through temporary files.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace exchange {

// The document types of the export: the certificate of basic secondary education, the
// certificate of complete secondary education, the pupil's ticket.
enum class KX7DocType { Basic = 0, Complete = 1, Ticket = 2 };

// The file's prefix of a type ("AM_", "AF_", "PT_").
QString KX7FilePrefix(KX7DocType type);

// The study year the export is for, as of a day: Y is the day's year before 1 July and the
// next year from 1 July on; the study year is Y − 1 (its id), from 1 September of Y − 1 to
// 30 May of Y.
struct KX7StudyYear {
  int studyYearId = 0;
  QDate begin;
  QDate end;
};
KX7StudyYear KX7StudyYearOf(const QDate& today);

// What a line says of a pupil.
struct KX7Pupil {
  QString lastName, firstName, middleName;
  int sexId = 0;
  QDate dateOfBirth;
  QString passportSeries, passportNumber;
  QString birthCertificateSeries, birthCertificateNumber;
  QString identificationCode;
  int privilegeId = 0;  // 8, 9 or none
  bool hasPhoto = false;
  QString custom1, custom2, custom3;
  QString className;
  QString fileName;  // the photo's name without ".jpg": 12 of [0-9A-Z]
};

// A photo's name is used as a path only when it is 12 of [0-9A-Z].
bool KX7FileNameIsValid(const QString& name);

// The line of a pupil, without its line end. A "|" or a line break inside a value would split
// the reader's fields or lines: each becomes a blank.
QString KX7Line(const KX7Pupil& pupil, KX7DocType type, const KX7StudyYear& year,
                const QDate& issued, const QDate& validTill);

// The text in Windows-1251, each line ended by CR LF. Characters the code page cannot hold
// are not guessed: the lines that have them are listed (their number from 0) and the result is
// empty.
QByteArray KX7Encode(const QStringList& lines, QList<int>* unencodable);

// Writes bytes to the file through a temporary file beside it, renamed over it once whole; an
// existing file is replaced. False, with the reason, on failure (nothing half-written stays).
bool KX7WriteFile(const QString& fileName, const QByteArray& bytes, QString* error);

} // namespace exchange
