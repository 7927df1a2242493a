#include "dataDictionaryTavn.h"

#include "Klarn.h"
#include "OracleDataSet.h"
#include "cDictDataSet.h"
#include "cDictionary.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"

namespace shell {

namespace {

using ora::TField;
using ora::TOracleDataSet;

// Sets a field the user may not change (a number or a name the row only shows).
void setShownValue(TField* field, const QVariant& value) {
  if (!field) return;
  const bool readOnly = field->ReadOnly;
  field->ReadOnly = false;
  field->SetValue(value);
  field->ReadOnly = readOnly;
}

const TDictDataSetEntry* entryOf(const QString& name) {
  for (const TDictDataSetEntry& entry : DictionaryDataSetEntries())
    if (entry.name == name) return &entry;
  return nullptr;
}

} // namespace

TdmDictionaryTavn::TdmDictionaryTavn(QObject* owner, ora::TOracleSession* session)
    : QObject(owner), session_(session ? session : (dmMain ? dmMain->ossnMain : nullptr)) {
  setObjectName(QStringLiteral("dmDictionaryTavn"));
  for (const TDictDataSetEntry& entry : DictionaryDataSetEntries()) dataSets_ << makeDataSet(entry);
  // Lookups need the datasets they look up in: declared once every dataset exists.
  for (const TDictDataSetEntry& entry : DictionaryDataSetEntries()) {
    TOracleDataSet* ds = DataSetByName(entry.name);
    for (const TDictDataSetEntry::Lookup& lookup : entry.lookups) {
      TField* field = ds->AddField(lookup.name, ora::FieldType::String, ora::FieldKind::Lookup);
      field->DisplayLabel = lookup.label;
      field->KeyFields = lookup.keyField;
      field->LookupDataSet = DataSetByName(lookup.dataSet);
      field->LookupKeyFields = lookup.lookupKey;
      field->LookupResultField = lookup.resultField;
    }
  }
  bindRules();
  DataModuleCreate();
}

TdmDictionaryTavn::~TdmDictionaryTavn() = default;

void TdmDictionaryTavn::DataModuleCreate() { cabinetChangeConfirmed_ = false; }

TOracleDataSet* TdmDictionaryTavn::DataSetByName(const QString& name) const {
  for (TOracleDataSet* ds : dataSets_)
    if (ds->objectName() == name) return ds;
  return nullptr;
}

TOracleDataSet* TdmDictionaryTavn::makeDataSet(const TDictDataSetEntry& entry) {
  TOracleDataSet* ds = nullptr;
  if (entry.kind == TDictDataSetEntry::Editor) {
    auto* editor = new dict::TDictDataSet(this);
    editor->CachedUpdates = true;
    editor->AllowOperations = ora::TOracleDataSetEx::Operations(entry.operations);
    editor->SQLInsert = entry.insertSql;
    editor->SQLUpdate = entry.updateSql;
    editor->SQLDelete = entry.deleteSql;
    editor->SQLCheck = entry.checkSql;
    dict::TDictionaryInfoComponent* info = editor->DictionaryInfo();
    info->Name = entry.name;
    info->IsToRefresh = false;
    info->IDType = entry.keyField.isEmpty() ? dict::idtInteger : dict::idtUniqueID;
    for (const QString& name : entry.applyErrors)
      info->ApplySuspectedErrorsList.Add(sitDouble, ctDU, name);
    // A foreign key is expected on its side (a parent with children); other keys are the
    // application errors of the check routine.
    for (const QString& key : entry.checkErrors) {
      if (key.startsWith(QLatin1StringView("FK_"), Qt::CaseInsensitive))
        info->CheckSuspectedErrorsList.Add(sitDouble, ctDU, key);
      else
        info->CheckSuspectedErrorsList.Add(sitSingle, ctUnknown, key);
    }
    if (entry.operations == 0) editor->ReadOnly = true;
    ds = editor;
    // Captions and visibility belong to the fields, which every opening makes anew; the module
    // is told first, before the windows that show the rows.
    connect(ds, &TOracleDataSet::DataSetReset, this, [this, ds, entry] {
      if (ds->Active()) prepareFields(ds, entry);
    });
  } else {
    ds = new TOracleDataSet(this);
    ds->ReadOnly = true;
  }
  ds->setObjectName(entry.name);
  ds->Session = session_;
  ds->SQL = QStringList{entry.sql};
  if (entry.hasOrderBy) {
    ds->DeclareVariable(QStringLiteral("order_by"), ora::VarType::Substitution);
    ds->SetVariable(QStringLiteral("order_by"), QVariant::fromValue(ora::SqlFragment{entry.orderBy}));
  }
  return ds;
}

void TdmDictionaryTavn::prepareFields(TOracleDataSet* ds, const TDictDataSetEntry& entry) {
  for (TField* field : ds->Fields()) {
    if (field->Kind == ora::FieldKind::Lookup) {
      // The list it looks up in must be there to show and offer its values.
      if (field->LookupDataSet && !field->LookupDataSet->Active()) field->LookupDataSet->Open();
      continue;
    }
    field->Visible = false;
    field->ReadOnly = true;
    for (const TDictDataSetEntry::Field& shown : entry.fields) {
      if (shown.name.compare(field->FieldName, Qt::CaseInsensitive) != 0) continue;
      field->Visible = true;
      field->DisplayLabel = shown.label;
      field->ReadOnly = shown.readOnly;
      field->Required = shown.required;
    }
    // Fields the row is written with but the user never sees stay writable for the rules and
    // the lookups (a key typed by the user is one of the shown fields).
    if (!field->Visible) field->ReadOnly = false;
  }
}

void TdmDictionaryTavn::bindRules() {
  for (const TDictDataSetEntry& entry : DictionaryDataSetEntries()) {
    if (entry.newRow == TDictDataSetEntry::NoNewRowRule) continue;
    TOracleDataSet* ds = DataSetByName(entry.name);
    ds->AfterInsert = [this, name = entry.name](TOracleDataSet* inserted) {
      if (const TDictDataSetEntry* found = entryOf(name)) NewRowAfterInsert(inserted, *found);
    };
  }
  TOracleDataSet* cabinets = DataSetByName(QStringLiteral("odsCabinetEditor"));
  connect(cabinets, &TOracleDataSet::FieldChanged, this, [this](TField* field) {
    if (field->FieldName == QLatin1StringView("CABINET_NAME") ||
        field->FieldName == QLatin1StringView("PUPIL_COUNT"))
      odsCabinetEditorCABINET_NAMEChange(field);
  });
  DataSetByName(QStringLiteral("odsPositionJobEditor"))->BeforeDelete =
      [this](TOracleDataSet* ds) { odsPositionJobEditorBeforeDelete(ds); };
  DataSetByName(QStringLiteral("odsEducCommissionEditor"))->OnApplyRecord =
      [this](TOracleDataSet*, QChar, bool& applied, QString&) {
        odsEducCommissionEditorApplyRecord();
        applied = false;  // the row is written by its own statement
      };
}

void TdmDictionaryTavn::NewRowAfterInsert(TOracleDataSet* ds, const TDictDataSetEntry& entry) {
  setShownValue(ds->FindField(entry.keyField), tavn::GenerateRecordKey(12));
  if (entry.newRow == TDictDataSetEntry::KeyOnly) return;
  if (entry.newRow == TDictDataSetEntry::SchoolRow)
    setShownValue(ds->FindField(QStringLiteral("IS_USED")), 1);
  if (prefs::TPreference* preference = forms::GetPreference())
    setShownValue(ds->FindField(QStringLiteral("SCHOOL_SHORT_NAME")),
                  preference->GetStrParamByName(QStringLiteral("SCHOOL_NAME")));
  if (entry.name == QLatin1StringView("odsCabinetEditor")) {
    setShownValue(ds->FindField(QStringLiteral("IS_PAID")), 1);
    // The new row is one of the rows counted.
    setShownValue(ds->FindField(QStringLiteral("CABINET_NUM")), ds->RecordCountRead());
  }
}

void TdmDictionaryTavn::odsCabinetEditorCABINET_NAMEChange(TField* field) {
  TOracleDataSet* ds = field->DataSet();
  if (ds->state() != TOracleDataSet::dsEdit || cabinetChangeConfirmed_) return;
  cabinetChangeConfirmed_ = true;
  TField* name = ds->FieldByName(QStringLiteral("CABINET_NAME"));
  TField* count = ds->FieldByName(QStringLiteral("PUPIL_COUNT"));
  const auto askOrRestore = [this](TField* changed, const QString& question) {
    if (klarn::MessageDlg(question, klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
        klarn::mrYes)
      return;
    changed->SetValue(changed->OldValue());
    cabinetChangeConfirmed_ = false;
  };
  if (name->Value() != name->OldValue()) {
    askOrRestore(name, QStringLiteral("Увага! Нова назва кабінету буде використовуватись \n\r в "
                                      "розкладі, навантаженні та інших місцях. Бажаєте зберегти "
                                      "зміни?"));
  } else if (count->Value() != count->OldValue()) {
    askOrRestore(count,
                 QStringLiteral("Увага! Параметр кількості учнів кабінету буде використовуватись "
                                "\n\r в розкладі, навантаженні та інших місцях. Бажаєте зберегти "
                                "зміни?"));
  }
}

void TdmDictionaryTavn::odsPositionJobEditorBeforeDelete(TOracleDataSet* ds) {
  const QVariant answer = OraQueryGetValue(
      QStringLiteral("select pck_pupil.is_can_delete_position_job(:POSITION_JOB_ID) result "
                     "from dual"),
      {QStringLiteral("RESULT")}, session_,
      {ds->FieldByName(QStringLiteral("POSITION_JOB_ID"))->Value()},
      {QStringLiteral("POSITION_JOB_ID")});
  if (answer.isNull() || answer.toString().isEmpty()) return;
  klarn::MessageDlg(answer.toString(), klarn::mtError, {klarn::mbOK});
  throw ora::EAbort();
}

void TdmDictionaryTavn::odsEducCommissionEditorApplyRecord() {
  dict::NotifyDictionaryChanged(QStringLiteral("EDUC_COMMISSION_YEAR"));
}

} // namespace shell
