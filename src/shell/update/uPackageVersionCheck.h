// The expected versions of the shared libraries the program runs with, and the check at start
// that the copies actually loaded carry exactly those versions. A library of another build
// (left behind by an older installation, or found first on the library path) would break the
// program in ways no later message could explain, so the program refuses to start instead.
//
// Only libraries of our own are registered: the system's libraries (Qt, libpq) keep their
// own compatibility through their sonames.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

// One expected library.
struct TPackageVersionInfo {
  QString FileName;         // without folder, ending in ".so"
  QString ExpectedVersion;  // the exact FileVersion text
  QString Description;      // free text, not used by the check
  bool Check = true;        // only checked entries take part in look-ups and in the check
};

// A loaded library as the check sees it.
struct TLoadedModule {
  QString Path;
  // The library's FileVersion; empty when it carries none.
  QString Version;
};

// The outcome of a check: ok, or the integrity message that names the offending library.
struct TPackageCheckResult {
  bool Ok = true;
  QString Message;
};

class TPackageVersionList {
 public:
  // Appends an entry; ".so" is appended to a name that does not end in it. An empty name or
  // version, or a name registered already, is a programming error (EAssertionFailed).
  void Register(const QString& fileName, const QString& expectedVersion,
                const QString& description, bool check);
  // The expected version of the first checked entry of that file name (letter case does not
  // count); empty when there is none. "libKlarn.so.1" is looked up as "libKlarn.so".
  QString FindExpectedVersion(const QString& fileName) const;
  // Compares the given modules (the program itself excluded) with the register.
  TPackageCheckResult Verify(const QList<TLoadedModule>& modules) const;
  bool IsEmpty() const { return entries_.isEmpty(); }

 private:
  QList<TPackageVersionInfo> entries_;
};

// The program's register, filled once at start (uRuntimePackagesVersions).
TPackageVersionList& RuntimePackages();

void RegisterRuntimePackage(const QString& fileName, const QString& expectedVersion,
                            const QString& description, bool check);
QString FindExpectedPackageVersion(const QString& fileName);

// The shared libraries loaded into the process, in load order, without the program file.
// A library's version is its version information (our binaries' ".tavn_version" section),
// else what the library's "<Name>Version" C function answers ("KlarnVersion" of
// libKlarn.so), else empty.
QList<TLoadedModule> LoadedModules();

// The check of the program's register against the loaded libraries. On a mismatch the
// integrity message is written to the standard error and, when `showWindow` is set, shown
// in an error window (which needs the application object). True when every registered
// library carries its expected version.
bool CheckRuntimePackages(bool showWindow);

} // namespace shell
