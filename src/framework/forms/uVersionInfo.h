// The version information of our own binaries. Each binary carries it in an ELF section of its
// own (".tavn_version", made by tavn_add_version_info in cmake/Tavn.cmake): the texts
// "CompanyName", "ProductName", "FileDescription" and "FileVersion" as "name=value" strings.
#pragma once

#include <QString>

namespace forms {

struct TFileVersionInfo {
  int Major = 0;
  int Minor = 0;
  int Release = 0;
  int Build = 0;
  QString FileVersion;
  QString Comments;  // not filled from the binaries
  QString ProductName;
  QString CompanyName;
  QString FileDescription;
};

// Fills `info` from the version information of a binary; false when it has none (or is not a
// binary of ours).
bool ReadFileVersionInfo(TFileVersionInfo& info, const QString& fileName);
// The same for the running program.
bool GetExeVersionInfo(TFileVersionInfo& info);
// The n-th number (from 1) of a dotted version text; a part that is not a number (or is
// missing) raises a conversion error.
int GetVersionPart(const QString& version, int n);

} // namespace forms
