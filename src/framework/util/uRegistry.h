// The program's "registry": per-user and per-machine settings under the Windows-style key
// paths "\SOFTWARE\Kovrel\TAVN\…". A key "\SOFTWARE\<vendor>\<product>\<rest>" lives in the
// QSettings native file <vendor>/<product>.conf (user scope for HKEY_CURRENT_USER, that is
// $XDG_CONFIG_HOME; system scope for HKEY_LOCAL_MACHINE, the first folder of
// $XDG_CONFIG_DIRS), in the group <rest>. As in the Windows registry, key and value names
// are compared without regard to case and keep the spelling they were first written with.
#pragma once

#include <memory>
#include <optional>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "uFileStamp.h"

class QSettings;

namespace util {

enum class RegistryRoot { CurrentUser, LocalMachine };
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;

// "\SOFTWARE\Kovrel\<program>\": the program's own key (the preferences' registry base).
QString ProgramRegistryKey(const QString& programName);

// One open key at a time, like the registry object of a window. A key that begins with "\"
// is absolute; any other key is relative to the open key (to the root when none is open).
// A key exists while it holds a value, directly or in a subkey.
class TRegistry {
 public:
  explicit TRegistry(RegistryRoot root = HKEY_CURRENT_USER);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  RegistryRoot RootKey() const { return root_; }
  void SetRootKey(RegistryRoot root);  // closes the open key

  // Opens a key for reading and writing; with canCreate a missing key is made (it shows up
  // once a value is written). False when the key is missing and may not be made, or the
  // store of the key cannot be written.
  bool OpenKey(const QString& key, bool canCreate);
  // Opens an existing key for reading only; writes through it fail.
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  bool HasOpenKey() const { return settings_ != nullptr; }
  // The open key as "\SOFTWARE\Kovrel\TAVN\Preference", in its stored spelling.
  QString CurrentPath() const;

  bool KeyExists(const QString& key) const;
  // Removes a key with all its values and subkeys.
  bool DeleteKey(const QString& key);
  // Copies a key with all its values and subkeys to another key; with deleteOld the old
  // key is removed afterwards.
  bool MoveKey(const QString& oldKey, const QString& newKey, bool deleteOld);
  QStringList GetKeyNames() const;    // subkeys of the open key
  QStringList GetValueNames() const;  // values directly under the open key
  bool HasSubKeys() const;

  bool ValueExists(const QString& name) const;
  // The value as text; empty when there is no such value.
  QString ReadString(const QString& name) const;
  // No value when it is missing; a value that is not an integer raises a conversion error.
  std::optional<int> ReadInteger(const QString& name) const;
  bool WriteString(const QString& name, const QString& value);
  bool WriteInteger(const QString& name, int value);
  bool DeleteValue(const QString& name);

 private:
  struct Location;
  enum class Mode { Read, Write, CreateWrite };
  std::optional<Location> locate(const QString& key) const;
  bool open(const QString& key, Mode mode);
  // Whether the open store is still the file as it was read for it (the same vendor and
  // product asked for, no write of this program since, the file unchanged).
  bool storeStillFits(const Location& location) const;
  void noteStoreRead();
  QString valueKey(const QString& name) const;
  bool write(const QString& name, const QVariant& value);

  RegistryRoot root_;
  std::unique_ptr<QSettings> settings_;
  // A key opened again in the same file keeps the store: what it was opened for, and the
  // state of its file then (none when the file had just changed: it is read again).
  QString storeVendor_, storeProduct_;
  std::optional<detail::FileStamp> storeStamp_;
  quint64 storeWrites_ = 0;
  QString group_;
  QStringList path_;
  bool readOnly_ = false;
};

// Plain routines over one value; every call opens and closes its key.
// The text value; empty when the key or the value is missing.
QString RegReadString(RegistryRoot root, const QString& key, const QString& name);
// The integer value; -1 when the key or the value is missing. A value that is not an integer
// raises a conversion error.
int RegReadInteger(RegistryRoot root, const QString& key, const QString& name);
// Write when the key exists or canCreate allows making it; false when nothing was written.
bool RegWriteInteger(RegistryRoot root, const QString& key, const QString& name, int value,
                     bool canCreate);
bool RegWriteString(RegistryRoot root, const QString& key, const QString& name,
                    const QString& value, bool canCreate);

}  // namespace util
