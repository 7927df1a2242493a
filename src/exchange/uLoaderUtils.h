// Small utilities of the loader: file lists and folder clearing, the elapsed-time text, the
// fixed-width texts of the loader header, blob copies, string lists and the zip checks.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "uLoaderValues.h"

namespace tavn::exchange {

class TLoaderDataSet;

// The names (without folder) of the files matching "<folder>/<mask>" whose size is not zero;
// folders, links and empty files are left out. An empty folder part lists nothing.
void GetFileList(const QString& mask, QStringList& list);
// Deletes every file GetFileList(folder + "*.*") lists; `folder` ends with "/". An empty
// folder is refused: clearing never runs on the current folder by mistake.
void EmptyFolder(const QString& folder);
// "Час виконання операції: <h>год <m>хв <s>сек <ms>мс" of the time of day since start.
QString ElapsedTimeText(const QDateTime& start);
QString ElapsedTimeText(const QDateTime& start, const QDateTime& now);
// Copies s into chars[0..high], padded with blanks; raises when s is longer than high + 1.
void StrToCharArray(const QByteArray& s, char* chars, int high);
void CopyBlobField(const TLoaderDataSet& source, int sourceField, TLoaderDataSet& dest,
                   int destField);
bool IsStrInArray(const QString& s, const QStringList& strings);
// For each name: found when an entry's file name equals it (a name with an extension) or the
// entry's name without its extension does (a name without one), letter case ignored. Names
// not found are appended to missing; true when none is missing. Raises for an archive that
// cannot be read. Letter case is that of ASCII only (AsciiUpper).
bool CheckZipContent(const QString& zipName, const QStringList& names, QStringList& missing);
// The text with a-z made A-Z and every other character as it stands: names of files and
// tables are compared by it, so that no letter of another alphabet passes for a Latin one
// (Unicode upper case makes the dotless "ı" an "I").
QString AsciiUpper(const QString& text);
QString JoinStrings(const QStringList& strings, const QString& separator);
// True when the file begins with the zip format's local-file-header signature "PK\3\4";
// raises for a file that cannot be read.
bool IsZipFile(const QString& path);

} // namespace tavn::exchange
