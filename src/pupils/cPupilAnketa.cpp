#include "cPupilAnketa.h"

#include "OraErrors.h"

namespace pupils {

namespace {

using prefs::TStoredField;

struct TFieldDef {
  const char* name;
  TStoredField::Type type;
  int size;
};

// The record's fields in the order the card binds them.
const TFieldDef kFields[] = {
    {"ANKETA_CODE", TStoredField::String, 80},
    {"ADDRESS_OF_LOCATION", TStoredField::String, 120},
    {"PASSPORT_NUMBER", TStoredField::String, 10},
    {"PASSPORT_SERIES", TStoredField::String, 10},
    {"PASSPORT_DATE", TStoredField::DateTime, 0},
    {"PASSPORT_ORGAN", TStoredField::String, 200},
    {"BIRTH_CERTIFICATE_NUMBER", TStoredField::String, 10},
    {"BIRTH_CERTIFICATE_SERIES", TStoredField::String, 10},
    {"BIRTH_CERTIFICATE_DATE", TStoredField::DateTime, 0},
    {"BIRTH_CERTIFICATE_ORGAN", TStoredField::String, 200},
    {"SEX_ID", TStoredField::Integer, 0},
    {"FIRST_NAME", TStoredField::String, 30},
    {"MIDDLE_NAME", TStoredField::String, 30},
    {"LAST_NAME", TStoredField::String, 30},
    {"DATE_OF_BIRTH", TStoredField::DateTime, 0},
    {"POSTAL_CODE", TStoredField::String, 5},
    {"DEPARTMENT_ID", TStoredField::String, 12},
    {"DEPARTMENT_NAME", TStoredField::String, 200},
    {"PARALLEL_ID", TStoredField::Float, 0},
    {"STUDY_YEAR_ID", TStoredField::Float, 0},
    {"COUNTRY_ID", TStoredField::Float, 0},
    {"PLACE_TYPE_ID", TStoredField::Float, 0},
    {"PUPIL_TICKET_SERIES", TStoredField::String, 2},
    {"PUPIL_TICKET_NUMBER", TStoredField::String, 6},
    {"IDENTIFICATION_CODE", TStoredField::String, 10},
    {"PHONE", TStoredField::String, 30},
    {"IS_PERSONAL_STUDY_PLAN", TStoredField::Float, 0},
    {"IS_NEW_PHOTO", TStoredField::Float, 0},
    {"NOTE", TStoredField::String, 4000},
    {"CUSTOM1", TStoredField::String, 200},
    {"CUSTOM2", TStoredField::String, 200},
    {"CUSTOM3", TStoredField::String, 200},
    {"PHOTO", TStoredField::Blob, 0},
    {"LAST_SCHOOL_TYPE_NAME", TStoredField::String, 50},
    {"LAST_SCHOOL_NAME", TStoredField::String, 251},
    {"LAST_DEPARTMENT_NAME", TStoredField::String, 50},
    {"E_MAIL", TStoredField::String, 50},
    {"STUDY_PLAN_DEP_ID", TStoredField::String, 12},
    {"STUDY_PLAN_DEP_NAME", TStoredField::String, 80},
    {"STUDY_PLAN_IND_ID", TStoredField::String, 12},
    {"STUDY_PLAN_IND_NAME", TStoredField::String, 80},
    {"PUPIL_ID", TStoredField::String, 12},
    {"SCHOOL_FINISH_NUMBER_1ST_GRDT", TStoredField::String, 30},
    {"EDUC_COMMISSION_ID_1ST_GRDT", TStoredField::String, 12},
    {"SCHOOL_FINISH_NUMBER_2ND_GRDT", TStoredField::String, 30},
    {"EDUC_COMMISSION_ID_2ND_GRDT", TStoredField::String, 12},
    {"SCHOOL_NAME", TStoredField::String, 251},
    {"ACTUAL_FROM", TStoredField::DateTime, 0},
    {"ACTUAL_FROM_OLD", TStoredField::DateTime, 0},
};

} // namespace

const QStringList& TPupilAnketa::RequiredFieldNames() {
  static const QStringList names = {"DATE_OF_BIRTH", "SEX_ID",        "LAST_NAME",   "FIRST_NAME",
                                    "COUNTRY_ID",    "PLACE_TYPE_ID", "ANKETA_CODE", "ACTUAL_FROM"};
  return names;
}

const QStringList& TPupilAnketa::RequiredFieldLabels() {
  // "Краіна" is the card's own spelling of the label, kept as its users know it.
  static const QStringList labels = {"Дата народження", "Стать", "Прізвище", "Ім'я",
                                     "Краіна", "Місто/село", "Код анкети", "Дата початку дії"};
  return labels;
}

TPupilAnketa::TPupilAnketa(ora::TOracleSession* session, QObject* owner)
    : prefs::TDataSetObject(owner, session) {
  setObjectName("PupilAnketa");
  for (const TFieldDef& def : kFields)
    AddField(QString::fromLatin1(def.name), def.type, def.size);
  InitDataSet();
  QList<TStoredField*> required;
  for (const QString& name : RequiredFieldNames()) required << FieldByName(name);
  SetRequiredFields(required, RequiredFieldLabels());
  // Every server error of the record reaches the card with its number, which the save reads
  // the constraint names from.
  OnTranslateMessage = [](ora::TOracleDataSet*, const ora::EOracleError& error, QString&) {
    throw ora::TOracleErrorEx(error.message(), error.ErrorCode(), error.serverFields());
  };
}

TPupilAnketa::~TPupilAnketa() = default;

QString TPupilAnketa::CaptionText() const {
  if (!FindField("LAST_NAME") || !FindField("FIRST_NAME") || !FindField("MIDDLE_NAME"))
    return {};
  if (!Active() || IsEmpty()) return {};
  QStringList parts;
  for (const char* name : {"LAST_NAME", "FIRST_NAME", "MIDDLE_NAME"}) {
    const QString part = FieldByName(QString::fromLatin1(name))->AsString().trimmed();
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(' ');
}

void TPupilAnketa::SetOnModified(std::function<void(bool modified)> handler) {
  if (!handler) {
    OnIsModifiedChange = nullptr;
    return;
  }
  OnIsModifiedChange = [handler](ora::TOracleDataSetEx* dataSet) {
    handler(dataSet->IsModified());
  };
}

TEditFieldList::~TEditFieldList() {
  while (!items_.empty()) items_.pop_back();
}

TAnketaDictVarCollection::TAnketaDictVarCollection()
    : editFieldList_(std::make_unique<TEditFieldList>()) {}

TAnketaDictVarCollection::~TAnketaDictVarCollection() = default;

} // namespace pupils
