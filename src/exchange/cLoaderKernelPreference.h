// The loader kernel's preferences (section LOADER_KERNEL of the host's settings file) and the
// ini reader they are read with.
#pragma once

#include <memory>

#include <QString>
#include <QVariant>

namespace tavn::exchange {

enum TIniValueKind : unsigned char {
  ivInteger = 0,
  ivFloat = 1,
  ivString = 2,
  ivBoolean = 3,
  ivDate = 4,
};

// Reads one value of an ini file as the kind asks: 0 integer, 1 floating point, 2 string,
// 3 Boolean, 4 date. A null default counts as 0, 0.0, empty, true and the zero date
// (30.12.1899). Any other kind raises. An empty file name reads the default.
void LoadIniValue(const QString& fileName, const QString& section, const QString& key,
                  QVariant& value, const QVariant& defaultValue, int kind);

// One per process, from the kernel's construction to its destruction.
class TLoaderKernelPreference {
 public:
  // Makes the instance for that file when there is none, then loads its values from the file
  // it was made for.
  static TLoaderKernelPreference& CreateInstance(const QString& iniFileName);
  static void FreeInstance();
  static TLoaderKernelPreference* Instance();

  QString PinForCard;
  QString PackExtensions; // read and not used
  QString IniFileName;

  void Load();

 private:
  explicit TLoaderKernelPreference(const QString& iniFileName) : IniFileName(iniFileName) {}
  static std::unique_ptr<TLoaderKernelPreference>& slot();
};

} // namespace tavn::exchange
