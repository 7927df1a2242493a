// TdmDictionaryTavn: the product's dictionary data module. One dataset for every dictionary:
// the read lists behind drop-downs and lookups all over the program, and the editable
// datasets behind the dictionary editor (TfrmDictionary), each with the package routines that
// write it, the server errors it expects and the rules of its new rows. The main window keeps
// one module and registers the dictionaries on its datasets (RegisterDictionariesTavn); every
// dictionary editor makes a module of its own and finds the registered dataset in it by name:
//   auto* ds = module->DataSetByName("odsCabinetEditor");
// The datasets are declared in one table (dataDictionaryTavnTable.cpp), one entry each.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ora {
class TOracleDataSet;
class TOracleSession;
class TField;
} // namespace ora

namespace dict {
class TDictionaryList;
class TDictDataSet;
} // namespace dict

namespace shell {

// The declaration of one dataset of the module.
struct TDictDataSetEntry {
  enum Kind { Read, Editor };
  // What a new row of an editor gets (AfterInsert).
  enum NewRow {
    NoNewRowRule,
    SchoolRow,          // a new record key, in use, the school's name
    SchoolRowWithoutUse, // a new record key and the school's name (no used flag)
    KeyOnly              // a new record key only
  };
  struct Field {
    QString name;
    QString label;
    bool readOnly = false;
    bool required = false;
  };
  struct Lookup {
    QString name;  // the lookup field
    QString label;
    QString keyField;   // this dataset's key field
    QString dataSet;    // the module's dataset it is looked up in
    QString lookupKey;  // that dataset's key field
    QString resultField;
  };

  QString name; // the component name ("odsCabinetEditor")
  Kind kind = Read;
  QString sql;
  // The default sort of a dataset with the substitution :order_by; null: none declared.
  QString orderBy;
  bool hasOrderBy = false;
  int operations = 0; // ora::TOracleDataSetEx::Operations of an editor; 0 view only
  QString insertSql, updateSql, deleteSql, checkSql;
  // Constraint names expected with ORA-02292 while changes are applied, and
  // application-error keys expected from the check before a delete.
  QStringList applyErrors, checkErrors;
  // The visible fields of an editor, with their captions; every other field is hidden.
  QList<Field> fields;
  QList<Lookup> lookups;
  NewRow newRow = NoNewRowRule;
  QString keyField; // the record key a new row gets
};

// Every dataset of the module, in declaration order.
const QList<TDictDataSetEntry>& DictionaryDataSetEntries();

class TdmDictionaryTavn : public QObject {
  Q_OBJECT

 public:
  // The datasets work on the session (the program's main session when null).
  explicit TdmDictionaryTavn(QObject* owner = nullptr, ora::TOracleSession* session = nullptr);
  ~TdmDictionaryTavn() override;

  // The dataset of that component name, or null.
  ora::TOracleDataSet* DataSetByName(const QString& name) const;
  QList<ora::TOracleDataSet*> DataSets() const { return dataSets_; }
  ora::TOracleSession* Session() const { return session_; }

  // Clears the confirmation of cabinet changes: a renamed cabinet or a changed pupil count is
  // asked about once per module.
  void DataModuleCreate();
  bool CabinetChangeConfirmed() const { return cabinetChangeConfirmed_; }

  // The rules of the module, bound to its datasets at creation (public for the tests).
  void NewRowAfterInsert(ora::TOracleDataSet* dataSet, const TDictDataSetEntry& entry);
  void odsCabinetEditorCABINET_NAMEChange(ora::TField* field);
  void odsPositionJobEditorBeforeDelete(ora::TOracleDataSet* dataSet);
  void odsEducCommissionEditorApplyRecord();

 private:
  ora::TOracleDataSet* makeDataSet(const TDictDataSetEntry& entry);
  void bindRules();
  // Captions, visibility and lookups of an editor's fields after each opening.
  void prepareFields(ora::TOracleDataSet* dataSet, const TDictDataSetEntry& entry);

  ora::TOracleSession* session_;
  QList<ora::TOracleDataSet*> dataSets_;
  bool cabinetChangeConfirmed_ = false;
};

// Registers the product's dictionaries on the module's datasets (the main window does it
// after every logon, into a new collection).
void RegisterDictionariesTavn(dict::TDictionaryList& list, TdmDictionaryTavn* module);

} // namespace shell
