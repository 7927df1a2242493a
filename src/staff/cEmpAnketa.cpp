#include "cEmpAnketa.h"

#include "Fields.h"
#include "OraErrors.h"
#include "cStoredField.h"

namespace staff {

namespace {

// The live card: the employee, his personal data (shown only with the staff right) and the
// names of what he refers to.
// The start of the current employment (work_begin) is the earliest "works" state after the
// latest dismissal.
const char kLiveSQL[] =
    "select e.rowid, e.employee_id, e.last_name, e.first_name, e.middle_name, e.sex_id, "
    "pv.date_of_birth, p.address, p.phone, p.identification_code, pv.child_before_18, "
    "e.is_military_service, p.passport_serial, p.passport_number, p.passport_organization, "
    "p.passport_date, e.is_young_specialist, e.pension_id, e.is_pension_fasility, "
    "(select hes.actual_from::date from hist_emp_state hes where hes.employee_id = "
    ":employee_id and hes.actual_from = (select min(hes1.actual_from) from hist_emp_state hes1 "
    "where hes1.employee_state_id = 1 and hes1.employee_id = :employee_id and "
    "hes1.actual_from > (select nvl(max(hes2.actual_from), hes1.actual_from - 1) from "
    "hist_emp_state hes2 where hes2.employee_state_id = 3 and hes2.employee_id = "
    ":employee_id))) work_begin, "
    "e.is_teach_ukr, e.is_work_speciality, e.clock_number, e.decree_number, "
    "e.general_record_begin, e.general_record_year, e.general_record_month, "
    "e.general_record_day, e.pedagogic_record_begin, e.pedagogic_record_year, "
    "e.pedagogic_record_month, e.pedagogic_record_day, e.qualification_level_id, "
    "dql.qualification_level_name, e.qualification_date, e.academic_status_id, "
    "das.academic_status_name, e.academic_status_date, e.degree_id, dd.degree_name, "
    "e.degree_date, e.payment_type_id, e.methodical_union_id, dmu.methodical_union_name, "
    "e.department_id, nvl2(e.department_id, d.department_name || ' (' || (select "
    "dsy.study_year_name from dict_study_year dsy where dsy.study_year_id = d.study_year_id) "
    "|| ')', '') department_name, e.country_id, dc.country_name, e.employee_type_id, p.e_mail, "
    "e.place_type_id, e.is_met_union_leader, e.is_library_worker, e.custom1, e.custom2, "
    "e.custom3, p.postal_code, p.photo, 0 is_new_photo, pv.note, trunc(sysdate()) actual_from, "
    "e.xmin::text row_version "
    "from employee e "
    "left join emp_personal p on p.employee_id = e.employee_id "
    "left join employee_personal pv on pv.employee_id = e.employee_id "
    "left join dict_qualification_level dql "
    "on dql.qualification_level_id = e.qualification_level_id "
    "left join dict_academic_status das on das.academic_status_id = e.academic_status_id "
    "left join dict_degree dd on dd.degree_id = e.degree_id "
    "left join dict_methodical_union dmu on dmu.methodical_union_id = e.methodical_union_id "
    "left join department d on d.department_id = e.department_id "
    "left join dict_country dc on dc.country_id = e.country_id "
    "where e.employee_id = :employee_id";

// A version of the card on a date; sex, birth and the starts of the lengths of service are
// the employee's own.
const char kHistorySQL[] =
    "select he.rowid, he.employee_id, he.last_name, he.first_name, he.middle_name, e.sex_id, "
    "e.date_of_birth, he.address, he.phone, e.identification_code_live identification_code, "
    "he.child_before_18, he.is_military_service, he.passport_serial, he.passport_number, "
    "he.passport_organization, he.passport_date, he.is_young_specialist, he.pension_id, "
    "he.is_pension_fasility, "
    "(select hes.actual_from::date from hist_emp_state hes where hes.employee_id = "
    ":employee_id and hes.actual_from = (select min(hes1.actual_from) from hist_emp_state hes1 "
    "where hes1.employee_state_id = 1 and hes1.employee_id = :employee_id and "
    "hes1.actual_from > (select nvl(max(hes2.actual_from), hes1.actual_from - 1) from "
    "hist_emp_state hes2 where hes2.employee_state_id = 3 and hes2.employee_id = "
    ":employee_id))) work_begin, "
    "he.is_teach_ukr, he.is_work_speciality, he.clock_number, he.decree_number, "
    "e.general_record_begin, he.general_record_year, he.general_record_month, "
    "he.general_record_day, e.pedagogic_record_begin, he.pedagogic_record_year, "
    "he.pedagogic_record_month, he.pedagogic_record_day, he.qualification_level_id, "
    "dql.qualification_level_name, he.qualification_date, he.academic_status_id, "
    "das.academic_status_name, he.academic_status_date, he.degree_id, dd.degree_name, "
    "he.degree_date, he.payment_type_id, he.methodical_union_id, dmu.methodical_union_name, "
    "he.department_id, nvl2(he.department_id, d.department_name || ' (' || (select "
    "dsy.study_year_name from dict_study_year dsy where dsy.study_year_id = d.study_year_id) "
    "|| ')', '') department_name, he.country_id, dc.country_name, he.employee_type_id, "
    "he.e_mail, he.place_type_id, he.is_met_union_leader, he.is_library_worker, he.custom1, "
    "he.custom2, he.custom3, he.postal_code, he.note, he.actual_from, "
    "he.actual_from as actual_from_old, he.xmin::text row_version "
    "from hist_employee he "
    "join (select e0.employee_id, e0.sex_id, pv0.date_of_birth, e0.general_record_begin, "
    "e0.pedagogic_record_begin, p0.identification_code identification_code_live "
    "from employee e0 left join emp_personal p0 on p0.employee_id = e0.employee_id "
    "left join employee_personal pv0 on pv0.employee_id = e0.employee_id) e "
    "on e.employee_id = he.employee_id "
    "left join dict_qualification_level dql "
    "on dql.qualification_level_id = he.qualification_level_id "
    "left join dict_academic_status das on das.academic_status_id = he.academic_status_id "
    "left join dict_degree dd on dd.degree_id = he.degree_id "
    "left join dict_methodical_union dmu on dmu.methodical_union_id = he.methodical_union_id "
    "left join department d on d.department_id = he.department_id "
    "left join dict_country dc on dc.country_id = he.country_id "
    "where he.employee_id = :employee_id and he.actual_from = :actual_from "
    "and e.employee_id = :employee_id";

const char kLiveInsert[] =
    "begin pck_employee.employee_insert(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_last_name => :last_name, i_first_name => :first_name, "
    "i_middle_name => :middle_name, i_sex_id => :sex_id, i_date_of_birth => :date_of_birth, "
    "i_address => :address, i_phone => :phone, i_identification_code => :identification_code, "
    "i_child_before_18 => :child_before_18, i_is_military_service => :is_military_service, "
    "i_passport_serial => :passport_serial, i_passport_number => :passport_number, "
    "i_passport_date => :passport_date, i_is_young_specialist => :is_young_specialist, "
    "i_passport_organization => :passport_organization, i_pension_id => :pension_id, "
    "i_is_pension_fasility => :is_pension_fasility, i_payment_type_id => :payment_type_id, "
    "i_clock_number => :clock_number, i_is_teach_ukr => :is_teach_ukr, "
    "i_is_work_speciality => :is_work_speciality, i_decree_number => :decree_number, "
    "i_general_record_begin => :general_record_begin, "
    "i_general_record_year => :general_record_year, "
    "i_general_record_month => :general_record_month, "
    "i_general_record_day => :general_record_day, "
    "i_pedagogic_record_begin => :pedagogic_record_begin, "
    "i_pedagogic_record_year => :pedagogic_record_year, "
    "i_pedagogic_record_month => :pedagogic_record_month, "
    "i_pedagogic_record_day => :pedagogic_record_day, "
    "i_qualification_level_id => :qualification_level_id, "
    "i_qualification_date => :qualification_date, i_academic_status_id => :academic_status_id, "
    "i_academic_status_date => :academic_status_date, i_degree_id => :degree_id, "
    "i_degree_date => :degree_date, i_methodical_union_id => :methodical_union_id, "
    "i_department_id => :department_id, i_photo => :photo, i_is_new_photo => :is_new_photo, "
    "i_note => :note, i_country_id => :country_id, i_employee_type_id => :employee_type_id, "
    "i_e_mail => :e_mail, i_place_type_id => :place_type_id, "
    "i_is_met_union_leader => :is_met_union_leader, i_is_library_worker => :is_library_worker, "
    "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3, "
    "i_postal_code => :postal_code, o_row_version => :row_version); end;";

const char kLiveUpdate[] =
    "begin pck_employee.employee_update("
    "i_employee_id => :employee_id, i_last_name => :last_name, i_first_name => :first_name, "
    "i_middle_name => :middle_name, i_sex_id => :sex_id, i_date_of_birth => :date_of_birth, "
    "i_address => :address, i_phone => :phone, i_identification_code => :identification_code, "
    "i_child_before_18 => :child_before_18, i_is_military_service => :is_military_service, "
    "i_passport_serial => :passport_serial, i_passport_number => :passport_number, "
    "i_passport_date => :passport_date, i_is_young_specialist => :is_young_specialist, "
    "i_passport_organization => :passport_organization, i_pension_id => :pension_id, "
    "i_is_pension_fasility => :is_pension_fasility, i_payment_type_id => :payment_type_id, "
    "i_clock_number => :clock_number, i_is_teach_ukr => :is_teach_ukr, "
    "i_is_work_speciality => :is_work_speciality, i_decree_number => :decree_number, "
    "i_general_record_begin => :general_record_begin, "
    "i_general_record_year => :general_record_year, "
    "i_general_record_month => :general_record_month, "
    "i_general_record_day => :general_record_day, "
    "i_pedagogic_record_begin => :pedagogic_record_begin, "
    "i_pedagogic_record_year => :pedagogic_record_year, "
    "i_pedagogic_record_month => :pedagogic_record_month, "
    "i_pedagogic_record_day => :pedagogic_record_day, "
    "i_qualification_level_id => :qualification_level_id, "
    "i_qualification_date => :qualification_date, i_academic_status_id => :academic_status_id, "
    "i_academic_status_date => :academic_status_date, i_degree_id => :degree_id, "
    "i_degree_date => :degree_date, i_methodical_union_id => :methodical_union_id, "
    "i_department_id => :department_id, i_photo => :photo, i_is_new_photo => :is_new_photo, "
    "i_note => :note, i_country_id => :country_id, i_employee_type_id => :employee_type_id, "
    "i_e_mail => :e_mail, i_place_type_id => :place_type_id, "
    "i_is_met_union_leader => :is_met_union_leader, i_is_library_worker => :is_library_worker, "
    "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3, "
    "i_postal_code => :postal_code, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

const char kHistoryInsert[] =
    "begin pck_admin_employee.hist_employee_insert(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_last_name => :last_name, i_first_name => :first_name, "
    "i_middle_name => :middle_name, i_sex_id => :sex_id, i_date_of_birth => :date_of_birth, "
    "i_address => :address, i_phone => :phone, i_identification_code => :identification_code, "
    "i_child_before_18 => :child_before_18, i_is_military_service => :is_military_service, "
    "i_passport_serial => :passport_serial, i_passport_number => :passport_number, "
    "i_passport_date => :passport_date, i_is_young_specialist => :is_young_specialist, "
    "i_passport_organization => :passport_organization, i_pension_id => :pension_id, "
    "i_is_pension_fasility => :is_pension_fasility, i_payment_type_id => :payment_type_id, "
    "i_clock_number => :clock_number, i_is_teach_ukr => :is_teach_ukr, "
    "i_is_work_speciality => :is_work_speciality, i_decree_number => :decree_number, "
    "i_general_record_begin => :general_record_begin, "
    "i_general_record_year => :general_record_year, "
    "i_general_record_month => :general_record_month, "
    "i_general_record_day => :general_record_day, "
    "i_pedagogic_record_begin => :pedagogic_record_begin, "
    "i_pedagogic_record_year => :pedagogic_record_year, "
    "i_pedagogic_record_month => :pedagogic_record_month, "
    "i_pedagogic_record_day => :pedagogic_record_day, "
    "i_qualification_level_id => :qualification_level_id, "
    "i_qualification_date => :qualification_date, i_academic_status_id => :academic_status_id, "
    "i_academic_status_date => :academic_status_date, i_degree_id => :degree_id, "
    "i_degree_date => :degree_date, i_methodical_union_id => :methodical_union_id, "
    "i_department_id => :department_id, i_note => :note, i_actual_from => :actual_from, "
    "i_country_id => :country_id, i_employee_type_id => :employee_type_id, "
    "i_e_mail => :e_mail, i_place_type_id => :place_type_id, "
    "i_is_met_union_leader => :is_met_union_leader, i_is_library_worker => :is_library_worker, "
    "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3, "
    "i_postal_code => :postal_code, o_row_version => :row_version); end;";

const char kHistoryUpdate[] =
    "begin pck_admin_employee.hist_employee_update("
    "i_employee_id => :employee_id, i_last_name => :last_name, i_first_name => :first_name, "
    "i_middle_name => :middle_name, i_sex_id => :sex_id, i_date_of_birth => :date_of_birth, "
    "i_address => :address, i_phone => :phone, i_identification_code => :identification_code, "
    "i_child_before_18 => :child_before_18, i_is_military_service => :is_military_service, "
    "i_passport_serial => :passport_serial, i_passport_number => :passport_number, "
    "i_passport_date => :passport_date, i_is_young_specialist => :is_young_specialist, "
    "i_passport_organization => :passport_organization, i_pension_id => :pension_id, "
    "i_is_pension_fasility => :is_pension_fasility, i_payment_type_id => :payment_type_id, "
    "i_clock_number => :clock_number, i_is_teach_ukr => :is_teach_ukr, "
    "i_is_work_speciality => :is_work_speciality, i_decree_number => :decree_number, "
    "i_general_record_begin => :general_record_begin, "
    "i_general_record_year => :general_record_year, "
    "i_general_record_month => :general_record_month, "
    "i_general_record_day => :general_record_day, "
    "i_pedagogic_record_begin => :pedagogic_record_begin, "
    "i_pedagogic_record_year => :pedagogic_record_year, "
    "i_pedagogic_record_month => :pedagogic_record_month, "
    "i_pedagogic_record_day => :pedagogic_record_day, "
    "i_qualification_level_id => :qualification_level_id, "
    "i_qualification_date => :qualification_date, i_academic_status_id => :academic_status_id, "
    "i_academic_status_date => :academic_status_date, i_degree_id => :degree_id, "
    "i_degree_date => :degree_date, i_methodical_union_id => :methodical_union_id, "
    "i_department_id => :department_id, i_note => :note, i_actual_from => :actual_from, "
    "i_actual_from_old => :actual_from_old, "
    "i_country_id => :country_id, i_employee_type_id => :employee_type_id, "
    "i_e_mail => :e_mail, i_place_type_id => :place_type_id, "
    "i_is_met_union_leader => :is_met_union_leader, i_is_library_worker => :is_library_worker, "
    "i_custom1 => :custom1, i_custom2 => :custom2, i_custom3 => :custom3, "
    "i_postal_code => :postal_code, i_row_version => :old_row_version, "
    "o_row_version => :row_version); end;";

struct Required {
  const char* field;
  const char* label;
};
const Required kRequired[] = {
    {"LAST_NAME", "Прізвище"},
    {"FIRST_NAME", "Імя"},
    {"SEX_ID", "Стать"},
    {"DATE_OF_BIRTH", "Дата народження"},
    {"ADDRESS", "Адреса"},
    {"IDENTIFICATION_CODE", "Ідентифікаційний код"},
    {"PASSPORT_SERIAL", "Серія паспорта"},
    {"PASSPORT_NUMBER", "Номер паспорта"},
    {"PASSPORT_ORGANIZATION", "Орган видачі паспорта"},
    {"PASSPORT_DATE", "Дата видачі паспорта"},
    {"CLOCK_NUMBER", "Табельний номер"},
    {"METHODICAL_UNION_ID", "Методичне обєднання"},
    {"COUNTRY_ID", "Громадянство"},
    {"EMPLOYEE_TYPE_ID", "Тип співробітника"},
    {"PLACE_TYPE_ID", "Тип селища"},
};

} // namespace

TEmpAnketa::TEmpAnketa(QObject* owner, bool history)
    : prefs::TDataSetObject(owner), history_(history) {
  setObjectName(history ? "EmpAnketaHist" : "EmpAnketa");
  addFields();
  // The card's controls write into the row as the user types: a loaded row goes into edit
  // state by itself.
  AutoEdit = true;
  AssignDataSetSQL(this, history ? kHistorySQL : kLiveSQL, history ? kHistoryInsert : kLiveInsert,
                   history ? kHistoryUpdate : kLiveUpdate, QString());
  UpdatingTable = history ? "HIST_EMPLOYEE" : "EMPLOYEE";
  DeclareVariable("employee_id", ora::VarType::String);
  if (history) DeclareVariable("actual_from", ora::VarType::Date);
  AllowOperations = Operations(OpInsert | OpUpdate);
  OnCalcFields = [](ora::TOracleDataSet* ds) {
    ds->FieldByName("PIB")->SetValue(
        (ds->FieldByName("LAST_NAME")->AsString() + ' ' + ds->FieldByName("FIRST_NAME")->AsString() +
         ' ' + ds->FieldByName("MIDDLE_NAME")->AsString()));
  };
  AfterInsert = [this](ora::TOracleDataSet*) { setDefaults(); };
}

QStringList TEmpAnketa::RequiredFieldNames(bool history) {
  QStringList names;
  for (const Required& r : kRequired) names << QString::fromLatin1(r.field);
  if (history) names << QStringLiteral("ACTUAL_FROM");
  return names;
}

void TEmpAnketa::addFields() {
  using F = prefs::TStoredField;
  AddStringField("EMPLOYEE_ID", 12);
  AddStringField("LAST_NAME", 30);
  AddStringField("FIRST_NAME", 30);
  AddStringField("MIDDLE_NAME", 30);
  AddCalculatedField("PIB", F::String, 92);
  AddIntegerField("SEX_ID");
  AddField("DATE_OF_BIRTH", F::Date, 0);
  AddStringField("ADDRESS", 120);
  AddStringField("PHONE", 30);
  AddStringField("IDENTIFICATION_CODE", 10);
  AddIntegerField("CHILD_BEFORE_18");
  AddIntegerField("IS_MILITARY_SERVICE");
  AddStringField("PASSPORT_SERIAL", 10);
  AddStringField("PASSPORT_NUMBER", 10);
  AddStringField("PASSPORT_ORGANIZATION", 200);
  AddField("PASSPORT_DATE", F::Date, 0);
  AddIntegerField("IS_YOUNG_SPECIALIST");
  AddIntegerField("PENSION_ID");
  AddIntegerField("IS_PENSION_FASILITY");
  AddField("WORK_BEGIN", F::Date, 0)->ReadOnly = true;
  AddIntegerField("IS_TEACH_UKR");
  AddIntegerField("IS_WORK_SPECIALITY");
  AddStringField("CLOCK_NUMBER", 20);
  AddStringField("DECREE_NUMBER", 20);
  AddField("GENERAL_RECORD_BEGIN", F::Date, 0);
  AddIntegerField("GENERAL_RECORD_YEAR");
  AddIntegerField("GENERAL_RECORD_MONTH");
  AddIntegerField("GENERAL_RECORD_DAY");
  AddField("PEDAGOGIC_RECORD_BEGIN", F::Date, 0);
  AddIntegerField("PEDAGOGIC_RECORD_YEAR");
  AddIntegerField("PEDAGOGIC_RECORD_MONTH");
  AddIntegerField("PEDAGOGIC_RECORD_DAY");
  AddIntegerField("QUALIFICATION_LEVEL_ID");
  AddStringField("QUALIFICATION_LEVEL_NAME", 100);
  AddField("QUALIFICATION_DATE", F::Date, 0);
  AddIntegerField("ACADEMIC_STATUS_ID");
  AddStringField("ACADEMIC_STATUS_NAME", 100);
  AddField("ACADEMIC_STATUS_DATE", F::Date, 0);
  AddIntegerField("DEGREE_ID");
  AddStringField("DEGREE_NAME", 100);
  AddField("DEGREE_DATE", F::Date, 0);
  AddIntegerField("PAYMENT_TYPE_ID");
  AddIntegerField("METHODICAL_UNION_ID");
  AddStringField("METHODICAL_UNION_NAME", 100);
  AddStringField("DEPARTMENT_ID", 12);
  AddStringField("DEPARTMENT_NAME", 200);
  AddIntegerField("COUNTRY_ID");
  AddStringField("COUNTRY_NAME", 100);
  AddIntegerField("EMPLOYEE_TYPE_ID");
  AddStringField("E_MAIL", 80);
  AddIntegerField("PLACE_TYPE_ID");
  AddIntegerField("IS_MET_UNION_LEADER");
  AddIntegerField("IS_LIBRARY_WORKER");
  AddStringField("CUSTOM1", 20);
  AddStringField("CUSTOM2", 20);
  AddStringField("CUSTOM3", 20);
  AddStringField("POSTAL_CODE", 5);
  if (!history_) {
    AddBlobField("PHOTO");
    AddIntegerField("IS_NEW_PHOTO");
  }
  AddStringField("NOTE", 4000);
  AddField("ACTUAL_FROM", F::Date, 0);
  if (history_) AddField("ACTUAL_FROM_OLD", F::Date, 0);
  // The row's version as read (docs/concurrent-edits.md); a save sends it as :OLD_ROW_VERSION,
  // which a refused save leaves as it was.
  AddStringField("ROW_VERSION", 20);

  QList<prefs::TStoredField*> fields;
  QStringList labels;
  for (const Required& r : kRequired) {
    fields << FieldByName(QString::fromLatin1(r.field));
    labels << QString::fromUtf8(r.label);
  }
  if (history_) {
    fields << FieldByName("ACTUAL_FROM");
    labels << QStringLiteral("Актуально з");
  }
  SetRequiredFields(fields, labels);
}

void TEmpAnketa::setDefaults() {
  const struct {
    const char* field;
    int value;
  } defaults[] = {{"CHILD_BEFORE_18", 0},     {"IS_MILITARY_SERVICE", 0},
                  {"IS_YOUNG_SPECIALIST", 0}, {"PENSION_ID", 0},
                  {"IS_PENSION_FASILITY", 0}, {"IS_TEACH_UKR", 1},
                  {"IS_WORK_SPECIALITY", 0},  {"PAYMENT_TYPE_ID", 1},
                  {"COUNTRY_ID", 380},        {"EMPLOYEE_TYPE_ID", 1},
                  {"PLACE_TYPE_ID", 0},       {"IS_MET_UNION_LEADER", 0},
                  {"IS_LIBRARY_WORKER", 0},   {"QUALIFICATION_LEVEL_ID", 0},
                  {"ACADEMIC_STATUS_ID", 0},  {"DEGREE_ID", 0},
                  {"METHODICAL_UNION_ID", 0}};
  for (const auto& d : defaults) FieldByName(QString::fromLatin1(d.field))->SetValue(d.value);
  if (FindField("IS_NEW_PHOTO")) FieldByName("IS_NEW_PHOTO")->SetValue(0);
}

} // namespace staff
