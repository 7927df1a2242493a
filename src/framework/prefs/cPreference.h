// The one object through which the program reads and writes its settings: a one-row record
// whose row comes from a select on the server and whose fields say by their store tag where
// else each value lives (server settings, the ini file, the user's or the machine's registry).
#pragma once

#include <memory>
#include <utility>

#include <QString>
#include <QStringList>

#include "OraErrors.h"
#include "cDataSetObject.h"

namespace prefs {

// A setting asked for by a name the record has no field for.
class ParamNotFoundException : public ora::Exception {
 public:
  using ora::Exception::Exception;
};

// A setting whose value is not of the type asked for.
class EIncompatibeType : public ora::Exception {
 public:
  using ora::Exception::Exception;
};

class TPreference : public TDataSetObject {
  Q_OBJECT
 public:
  // The section of the ini file that holds the ini-tagged fields.
  static inline const QString IniSection = QStringLiteral("PREFERENCE");

  // Makes the object with its fields and select, not yet loaded. A product record derives
  // from TPreference and is made through Create<TPreferenceTavn>(...), so that its own
  // CreateFields and SetDefaultSQL are the ones that run.
  template <typename T = TPreference>
  static std::unique_ptr<T> Create(ora::TOracleSession* session, const QString& iniName,
                                   const QString& registryName) {
    auto preference = std::make_unique<T>(session, iniName, registryName);
    static_cast<TPreference*>(preference.get())->Initialize();
    return preference;
  }

  // Use Create: the constructor makes neither the fields nor the select.
  TPreference(ora::TOracleSession* session, const QString& iniName, const QString& registryName);
  ~TPreference() override;

  QString IniName() const { return iniName_; }
  QString RegistryName() const { return registryName_; }
  // "\SOFTWARE\Kovrel\<ini name>\": where windows and grids keep their own values.
  QString RegistryBase() const { return registryBase_; }
  // "\SOFTWARE\Kovrel\<registry name>\Preference": the registry-tagged fields (user and
  // machine).
  QString PreferenceKey() const;
  // "<program folder>/<ini name>.ini" unless set otherwise.
  QString IniFileName() const { return iniFileName_; }
  void SetIniFileName(const QString& fileName) { iniFileName_ = fileName; }
  // The ini file exists and may not be written: its settings are not saved.
  bool IniFileIsReadOnly() const { return IsReadOnlyFile(iniFileName_); }

  // ---- load and save ------------------------------------------------------------------------
  // Reads the row, overlays the machine registry, the user registry and the ini file, clears
  // the modified flag, then reads the session's roles and the administrator flag.
  void LoadSettings();
  // Overlays the local stores again (the settings dialog's cancel).
  void ReloadLocalSettings();
  // Reads the row anew (the server's settings as they now stand) and overlays the local
  // stores, unless the record holds changes not yet saved; the roles stay as read.
  void ReloadServerSettings();
  // Without a working connection nothing is saved. Otherwise: the changed server settings
  // (administrators only), and with commit the commit, then the registry and the ini file.
  // Without commit the caller commits its transaction and then calls WriteLocalSettings, so a
  // save the server refuses leaves the local values as they were. A connection lost on the way
  // is reported and the local stores are still written; an ini file that cannot be written is
  // reported once per object.
  virtual void SaveSettings(bool commit);
  // The registry and the ini file from the record (after the server accepted its part).
  void WriteLocalSettings();
  // Sends every server-tagged field changed since it was read, administrators only. When the
  // record has the field SETTING_VERSIONS ("ID=version;..." of the server's settings as read),
  // each setting goes with its version, and the server refuses one another user changed since
  // (ORA-20010); the new versions become the record's own once the caller accepts the save
  // (CommitUpdates), so that a refused save sends the same versions again.
  virtual void SaveGlobalSettings();

  // ---- roles -------------------------------------------------------------------------------
  void LoadUserRoles();
  // Base rule: the user holds a role beginning with "UM_<registry name>_ADMIN".
  virtual void LoadAdminAccess();
  bool IsAdministrator() const { return isAdministrator_; }
  // The session's roles, upper case.
  const QStringList& Roles() const { return roles_; }
  // One of the names exactly (without regard to case).
  bool HasAnyRole(const QStringList& names) const;
  // A role that begins with one of the texts (without regard to case).
  bool HasRoleLike(const QStringList& beginnings) const;

  virtual bool IsIniWarningShown() const { return iniWarningShown_; }

  // ---- values ------------------------------------------------------------------------------
  // Stores 16 or 24 (anything else is 16) and, when it changed, signals ImagesSizeChange.
  void SetIconSize(int size);
  QString GetUserName() const;
  int GetIconSize() const;

  // By name, on any record (in practice this one). A missing name raises
  // ParamNotFoundException "Параметр: <name> не знайдено" (GetBoolParamByName: false).
  // GetIntParamByNam of an empty value raises EIncompatibeType; the float getter gives 0 and
  // the text getter "" for an empty value. The setters put a browsing record into edit state.
  static int GetIntParamByNam(const TDataSetObject& dataSet, const QString& name);
  static void SetIntParamByName(TDataSetObject& dataSet, const QString& name, int value);
  static double GetFloatParamByName(const TDataSetObject& dataSet, const QString& name);
  static QString GetStrParamByName(const TDataSetObject& dataSet, const QString& name);
  static void SetStrParamByName(TDataSetObject& dataSet, const QString& name,
                                const QString& value);
  // Numbers: true for 1. Texts: true for the integer 1; a text that is not an integer raises
  // ParamNotFoundException "Порожній параметр <name>".
  static bool GetBoolParamByName(const TDataSetObject& dataSet, const QString& name);
  static TStoredField* GetParamField(const TDataSetObject& dataSet, const QString& name);

  // The same on this record.
  int GetIntParamByNam(const QString& name) const { return GetIntParamByNam(*this, name); }
  void SetIntParamByName(const QString& name, int value) { SetIntParamByName(*this, name, value); }
  double GetFloatParamByName(const QString& name) const {
    return GetFloatParamByName(*this, name);
  }
  QString GetStrParamByName(const QString& name) const { return GetStrParamByName(*this, name); }
  void SetStrParamByName(const QString& name, const QString& value) {
    SetStrParamByName(*this, name, value);
  }
  bool GetBoolParamByName(const QString& name) const { return GetBoolParamByName(*this, name); }
  TStoredField* GetParamField(const QString& name) const { return GetParamField(*this, name); }

 signals:
  // The main window switches its and its children's toolbar pictures.
  void ImagesSizeChange(int oldSize, int newSize);

 protected:
  // The select of the row: server values and the defaults of every field.
  virtual void SetDefaultSQL();
  // The fields with their store tags; a product record adds its own after the base's.
  virtual void CreateFields();
  void SetIsAdministrator(bool isAdministrator) { isAdministrator_ = isAdministrator; }

 private:
  void Initialize();
  void overlayLocalStores();
  void writeLocalStores();
  void undoServerSave(bool transactionWasOpen);

  QString iniName_;
  QString registryName_;
  QString registryBase_;
  QString iniFileName_;
  QStringList roles_;
  bool isAdministrator_ = false;
  bool iniWarningShown_ = false;
};

} // namespace prefs
