// What the export wizard and the import screen share: the parameters and the writing of a
// package's structure document (kept in the database's setting), the default name of a
// package, the list of the schools ticked for an export, and the check of a package file's
// headers before it is received.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace ora {
class TOracleSession;
}

namespace exchange {

// How a package's structure document is made from the stored one.
struct TcXMLFileParams {
  QString SchoolList;            // put in place of every "-9999": ids joined by ","
  bool IsExportPhoto = false;    // the pupils' and employees' photos go with the package
  bool IsExportTavnLogo = false; // the school's logo goes with it
  bool IsZnzPack = false;        // a returns' package ("TAVN_ZNZ")
};

inline constexpr char kSchoolListMarker[] = "-9999";
inline constexpr char kStructureAll[] = "XML_EXP_IMP_STRUCTURE";
inline constexpr char kStructureZnz[] = "XML_EXP_IMP_ZNZ";
inline constexpr char kPackTypeAll[] = "TAVN_ALL";
inline constexpr char kPackTypeZnz[] = "TAVN_ZNZ";

// Writes the structure document for a package into fileName (the stored one with the
// substitutions of an export or an import) and gives fileName in resultFile; without the
// setting tells the user and gives an empty resultFile. Nothing without params. A school list
// other than ids joined by "," is refused: it becomes part of the selections' SQL.
void CreateStructureXMLFile(ora::TOracleSession* session, const QString& fileName,
                            const QString& tmpDbAlias, bool isExport,
                            const TcXMLFileParams* params, QString& resultFile);

// "<version without dots>_<identifier>_<yyyy.MM.dd_hh.mm>_<node>".
QString DefaultPackageName(const QString& programVersion, const QString& identifier,
                           const QDateTime& now, const QString& nodeId);

// The ticked schools as the structure wants them ("12,34,56"; "-9999" with none) or as the
// summary lists them (" - name," one a line, the last without the comma).
QString TickedSchoolsText(const QStringList& ticked, bool asNames);

// The package file's headers checked before it is received: lines for the memo, and whether
// it may be received. A file that is no software package gets the line "не є пакетним" but is
// not refused by it; a format generation other than this program's is refused, as is a file
// shorter than the header. shownName is the name the lines give.
struct TPackHeaderCheck {
  bool accepted = false;
  bool isZnzPack = false; // the loader header's pack type is "TAVN_ZNZ"
  QStringList lines;
};
TPackHeaderCheck CheckPackHeader(const QString& fileName, const QString& shownName,
                                 const QString& programVersion);

} // namespace exchange
