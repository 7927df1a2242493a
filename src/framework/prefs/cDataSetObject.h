// The record object: a one-row program dataset (ora::TOracleDataSetEx) whose fields are made in
// code, so that a window can bind its controls before any row is read, and whose fields say
// by their store tag where else each value lives: the ini file, the user's or the machine's
// registry.
//
//  - The row is read by the select (often from dual); a select of several rows is refused.
//  - The record edits in cached-updates mode: changes stay in it until they are written or
//    dropped. A record that is a table's row (a card's questionnaire) gets its select and its
//    insert, update and delete statements (AssignDataSetSQL, usually copied from a template
//    dataset) and is written as every program dataset is: ApplyDataSetUpdates({record,
//    details...}) writes the row and its detail rows in one transaction, each change through
//    its statement bound from the fields (:FIELD, :OLD_FIELD, :o_doa__rowid of an insert).
//  - The settings record (TPreference) is never written to a table: its changes are accepted
//    with CommitUpdates and go to the stores (WriteToIni, WriteToUserRegistry, ...).
//
//   TPupilAnketa anketa(card, dmMain->ossnMain);          // fields made in its constructor
//   TDataSetObject::AssignDataSetSQL(&anketa, odsPupilTemplate->SQL.join('\n'),
//       odsPupilTemplate->SQLInsert, odsPupilTemplate->SQLUpdate, odsPupilTemplate->SQLDelete);
//   anketa.SetVariable("PUPIL_ID", pupilId);
//   anketa.Open();
//   anketa.Edit();  anketa.FieldByName("LAST_NAME")->SetValue("Бондар");  anketa.Post();
//   ApplyDataSetUpdates({&anketa, odsRelatives}, true);    // one transaction, committed
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "OracleDataSet.h"
#include "cStoredField.h"

namespace util {
class TIniFile;
enum class RegistryRoot;
} // namespace util

namespace prefs {

class TDataSetObject : public ora::TOracleDataSetEx {
  Q_OBJECT
 public:
  // Cached updates on; a field is set only while the record is in edit or insert state.
  explicit TDataSetObject(QObject* owner = nullptr);
  TDataSetObject(QObject* owner, ora::TOracleSession* session);
  ~TDataSetObject() override;

  // ---- fields (made while the record is closed) ------------------------------------------
  // On an error the error window is shown and the error raised again; nothing is added.
  virtual TStoredField* AddField(const QString& fieldName, TStoredField::Type type, int size);
  // A text field of size 0 gets TStoredField::DefaultStringSize.
  TStoredField* AddStringField(const QString& fieldName, int size);
  TStoredField* AddIntegerField(const QString& fieldName);
  TStoredField* AddFloatField(const QString& fieldName);
  TStoredField* AddDateTimeField(const QString& fieldName);
  TStoredField* AddBlobField(const QString& fieldName);
  // A field the record's OnCalcFields fills (a full name made of its parts); no column.
  TStoredField* AddCalculatedField(const QString& fieldName, TStoredField::Type type, int size);

  // The record's fields in the order they were made.
  QList<TStoredField*> Fields() const { return declared_; }
  // Names compare without regard to case; FindField gives null, FieldByName raises.
  TStoredField* FindField(const QString& fieldName) const;
  TStoredField* FieldByName(const QString& fieldName) const;

  // Marks each field required with the caption at the same position as its display label;
  // when the two lists differ in length nothing is marked and the error window says so.
  void SetRequiredFields(const QList<TStoredField*>& fields, const QStringList& captions);

  // ---- the row ------------------------------------------------------------------------------
  // Closes the record (fields stay), cached updates on.
  virtual void InitDataSet();
  // The select, insert, update and delete statements of a program dataset (a record object,
  // or any other), replaced at once: a card switches its record between tables this way.
  // Always true.
  static bool AssignDataSetSQL(ora::TOracleDataSetEx* dataSet, const QString& selectSql,
                               const QString& insertSql, const QString& updateSql,
                               const QString& deleteSql);

  // Accepts the changes without writing them anywhere: the current values become the old
  // ones (a pending edit is posted first).
  void CommitUpdates();
  // Drops every change since the row was read or last accepted, and the modified flag.
  void CancelUpdates();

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

 protected:
  // After every open, before AfterOpen: the select gave at most one row, and every field's
  // value reads as the field's type. Raising leaves the record closed.
  virtual void DataSetAfterOpen(TDataSetObject* dataSet);
  // Post: the first required field without a value, in the order the fields were made, is
  // named to the user (ECheckRequiredFields) and the post stops.
  void CheckRequired() override;
  // The printers the machine offers, the default one first.
  virtual QStringList InstalledPrinterNames() const;

 private:
  void CheckOpenedRows() override { DataSetAfterOpen(this); }
  TStoredField* addField(const QString& fieldName, TStoredField::Type type, int size,
                         ora::FieldKind kind);
  void writeRegistry(util::RegistryRoot root, int tag, const QString& key);
  static void readRegistry(TDataSetObject& dataSet, util::RegistryRoot root, int tag,
                           const QString& key);

  QList<TStoredField*> declared_;
};

} // namespace prefs
