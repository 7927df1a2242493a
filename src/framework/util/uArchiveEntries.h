// Zip archives read as a whole folder: listed, checked entry by entry and unpacked into a
// folder, accepting only entries whose path stays inside that folder.
//
// An entry is refused before anything is written when its name is absolute, names a drive,
// holds "..", "." or an empty part or a backslash, when it is a link, a device, a pipe or a
// socket, when it is encrypted, or when a second entry names the same path (or a file stands
// where another entry needs a folder). Sizes come from the archive's own directory, and every
// entry's checksum is verified as it is read.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace util {

struct ArchiveCheck {
  bool Ok = false;
  QStringList BadChecksums;  // entries whose data do not match their checksum
  QStringList Damaged;       // "<archive> - <what is wrong with it as a zip file>"
  QStringList Problems;      // refused entries and missing ones, as sentences for the user
  qint64 TotalBytes = 0;     // what the entries unpack to
  int Entries = 0;
};

struct ArchiveRules {
  // Files at the top of the archive that are not unpacked (an information file).
  QStringList SkipRootFiles;
  // Files that must be in the archive.
  QStringList RequiredFiles;
  // When not empty, only entries below these top-level names (files or folders) are unpacked
  // and counted; every other entry is still checked, then passed over.
  QStringList OnlyRootEntries;
};

// Called with the percent done; false asks to stop.
using ArchiveProgress = std::function<bool(int percent)>;

// Why an entry is refused; empty when it may be unpacked. `unixMode` is the entry's Unix mode
// when the archive keeps one (else 0).
QString ArchiveEntryProblem(const QString& name, quint32 unixMode);

// The entries' names and types against the rules, without reading their data.
ArchiveCheck ListArchive(const QString& fileName, const ArchiveRules& rules = {});
// As ListArchive, then every entry read through and its checksum verified.
ArchiveCheck CheckArchive(const QString& fileName, const ArchiveRules& rules,
                          const ArchiveProgress& progress);
// As ListArchive, then every entry unpacked below `destination` (an existing folder of the
// caller's own, empty): folders 0700, files 0600. Nothing is written when the listing refuses
// the archive; after a failure part of it may stand in `destination`, which the caller
// removes.
ArchiveCheck ExtractArchive(const QString& fileName, const QString& destination,
                            const ArchiveRules& rules, const ArchiveProgress& progress);

struct ArchiveInfoText {
  bool Found = false;
  QByteArray Text;
};
// The entry `name` at the top of the archive, else the first entry whose name ends in the same
// extension (letter case ignored); not found when it is larger than maxSize or unreadable.
ArchiveInfoText ReadArchiveInfoText(const QString& fileName, const QString& name,
                                    quint64 maxSize);

} // namespace util
