// The one-row record object: a row read by a select (often from dual), whose fields are made
// in code and say by their store tag where else each value lives: the ini file, the user's
// or the machine's registry. The row is overlaid from those stores and written back to them
// on request; it is never written to a table by this class.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Variables.h"
#include "cStoredField.h"

namespace ora {
class TOracleSession;
} // namespace ora

namespace util {
class TIniFile;
enum class RegistryRoot;
} // namespace util

namespace prefs {

class TDataSetObject : public QObject, public ora::VariableSet {
  Q_OBJECT
 public:
  enum State { dsInactive, dsBrowse, dsEdit, dsInsert };

  explicit TDataSetObject(QObject* owner = nullptr);
  TDataSetObject(QObject* owner, ora::TOracleSession* session);
  ~TDataSetObject() override;

  ora::TOracleSession* Session = nullptr;
  // The select of the row; its variables are this object's (ora::VariableSet).
  QStringList SQL;

  // Run after every open, once the row has passed the one-row check.
  std::function<void(TDataSetObject*)> AfterOpen;
  // Run before the row is deleted; raising stops the deletion.
  std::function<void(TDataSetObject*)> BeforeDelete;

  // ---- fields (made while the record is closed) ------------------------------------------
  // On an error the error window is shown and the error raised again; nothing is added.
  virtual TStoredField* AddField(const QString& fieldName, TStoredField::Type type, int size);
  // A text field of size 0 gets TStoredField::DefaultStringSize.
  TStoredField* AddStringField(const QString& fieldName, int size);
  TStoredField* AddIntegerField(const QString& fieldName);
  TStoredField* AddFloatField(const QString& fieldName);
  TStoredField* AddDateTimeField(const QString& fieldName);
  TStoredField* AddBlobField(const QString& fieldName);

  QList<TStoredField*> Fields() const;
  // Names compare without regard to case; FindField gives null, FieldByName raises.
  TStoredField* FindField(const QString& fieldName) const;
  TStoredField* FieldByName(const QString& fieldName) const;

  // Marks each field required with the caption at the same position as its display label;
  // when the two lists differ in length nothing is marked and the error window says so.
  void SetRequiredFields(const QList<TStoredField*>& fields, const QStringList& captions);

  // ---- the row ------------------------------------------------------------------------------
  // Closes the record (fields stay).
  virtual void InitDataSet();
  // Runs the select on the session. Every data field must be a column of it (ROWID and
  // columns without a field are left out); a select of several rows raises the
  // DataSetAfterOpen error and leaves the record closed; none gives an empty record.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  State state() const { return state_; }
  // Rows the select returned.
  int RecordCount() const { return hasRow_ ? qMax(rowCount_, 1) : 0; }
  bool IsEmpty() const { return !hasRow_; }

  // Edit of an empty record inserts its row; Post checks the required fields; Cancel drops
  // the edit.
  void Edit();
  void Post();
  void Cancel();
  void Delete();

  // Changes are kept in the record ("cached") until they are accepted or dropped: OldValue
  // of every field is the value as read until CommitUpdates makes the current values the
  // old ones; CancelUpdates restores the values as read.
  void CommitUpdates();
  void CancelUpdates();

  // True once a value changed since the flag was last cleared.
  bool IsModified() const { return modified_; }
  void SetModified(bool modified);

  // ---- stores -------------------------------------------------------------------------------
  // Writes the ini-tagged fields under their names; nothing when the file exists and is
  // read-only. A file that cannot be written otherwise raises ora::Exception.
  void WriteToIni(const QString& section, util::TIniFile& iniFile);
  // Reads the ini-tagged fields whose values are in the section; the record must be in edit
  // state.
  virtual void ReadFromIni(const QString& section, const util::TIniFile& iniFile);
  // Writes the fields of their tag as texts named after the fields; nothing when the key
  // cannot be opened.
  void WriteToUserRegistry(const QString& key);
  void WriteToMachineRegistry(const QString& key);
  // Read the fields of their tag of any record (in edit state) from an existing key.
  static void ReadFromUserRegistry(TDataSetObject& dataSet, const QString& key);
  static void ReadFromMachineRegistry(TDataSetObject& dataSet, const QString& key);

  // The installed printer of that name, else the first installed one, else empty.
  QString GetPrinterByName(const QString& name) const;
  // True when the file exists and may not be written (no write permission at all counts,
  // also for the superuser).
  static bool IsReadOnlyFile(const QString& fileName);

 signals:
  // The modified flag changed.
  void IsModifiedChange(prefs::TDataSetObject* dataSet);

 protected:
  // The one-row check after every open, then the AfterOpen handler.
  virtual void DataSetAfterOpen(TDataSetObject* dataSet);
  // The printers the machine offers, the default one first.
  virtual QStringList InstalledPrinterNames() const;

 private:
  friend class TStoredField;
  void storeValue(TStoredField* field, const QVariant& value);
  void writeRegistry(util::RegistryRoot root, int tag, const QString& key);
  static void readRegistry(TDataSetObject& dataSet, util::RegistryRoot root, int tag,
                           const QString& key);

  std::vector<std::unique_ptr<TStoredField>> fields_;
  State state_ = dsInactive;
  bool hasRow_ = false;
  bool hadRow_ = false; // as read
  bool rowBeforeEdit_ = false;
  int rowCount_ = 0;
  bool modified_ = false;
};

} // namespace prefs
