#include "OracleDataSet.h"
#include "dataDictionaryTavn.h"

// The table of the module's datasets. Statements are single literals so that the statement
// scan of the tests reads each of them.

namespace shell {

namespace {

using Entry = TDictDataSetEntry;
using Ops = ora::TOracleDataSetEx;
constexpr int kUpdateOnly = Ops::OpUpdate;
constexpr int kAllOperations = Ops::OpInsert | Ops::OpUpdate | Ops::OpDelete;

Entry read(const QString& name, const QString& sql, const QString& orderBy = {}) {
  Entry entry;
  entry.name = name;
  entry.sql = sql;
  entry.orderBy = orderBy;
  entry.hasOrderBy = !orderBy.isEmpty();
  return entry;
}

Entry editor(const QString& name, const QString& sql, const QString& orderBy, int operations,
            QList<Entry::Field> fields) {
  Entry entry;
  entry.name = name;
  entry.kind = Entry::Editor;
  entry.sql = sql;
  entry.orderBy = orderBy;
  entry.hasOrderBy = true;
  entry.operations = operations;
  entry.fields = std::move(fields);
  return entry;
}

Entry::Field field(const QString& name, const QString& label) { return {name, label}; }
Entry::Field readOnly(const QString& name, const QString& label) {
  return {name, label, true, false};
}
Entry::Field required(const QString& name, const QString& label) {
  return {name, label, false, true};
}

const QString kIsUsed = QStringLiteral("IS_USED");
const QString kUsedLabel = QStringLiteral("Чи використовується");
const QString kSchool = QStringLiteral("SCHOOL_SHORT_NAME");

// A central dictionary whose rows are only switched in or out of use.
Entry central(const QString& name, const QString& sql, const QString& orderBy,
             const QString& updateSql, QList<Entry::Field> shown) {
  shown << field(kIsUsed, kUsedLabel);
  Entry entry = editor(name, sql, orderBy, kUpdateOnly, std::move(shown));
  entry.updateSql = updateSql;
  return entry;
}

QList<Entry> buildEntries() {
  QList<Entry> entries;
  // ---- read lists ---------------------------------------------------------------------------
  entries << read(
      QStringLiteral("odsForeignLang"),
      QStringLiteral(
          "select distinct dd.discipline_id, dd.discipline_name from dict_discipline dd join "
          "dict_discipline_link ddl on ddl.sub_discipline_id = dd.discipline_id where dd.is_used = "
          "1 and ddl.over_discipline_id between 66 and 68 order by dd.discipline_name"));
  entries << read(QStringLiteral("odsSpeciality"),
                QStringLiteral("select speciality_id, speciality_name from dict_speciality where "
                               "is_used = 1 order by speciality_name"));
  entries << read(
      QStringLiteral("odsDiscipline"),
      QStringLiteral(
          "select discipline_id, discipline_name, discipline_short_name from dict_discipline where "
          "is_used = 1 and discipline_id > 0 order by discipline_name"));
  entries << read(
      QStringLiteral("odsMethodicalUnion"),
      QStringLiteral("select methodical_union_id, methodical_union_name from dict_methodical_union "
                     "where is_used = 1 order by methodical_union_name"));
  entries << read(QStringLiteral("odsCountry"),
                QStringLiteral("select country_id, country_name from dict_country where is_used = "
                               "1 order by country_name"));
  entries << read(QStringLiteral("odsParentType"),
                QStringLiteral("select parent_type_id, parent_type_name from dict_parent_type "
                               "where is_used = 1 order by parent_type_name"));
  entries << read(QStringLiteral("odsStudyYear"),
                QStringLiteral("select study_year_id, study_year_name from dict_study_year where "
                               "is_used = 1 order by study_year_name"));
  entries << read(QStringLiteral("odsPupilState"),
                QStringLiteral("select pupil_state_id, pupil_state_name from dict_pupil_state "
                               "where is_used = 1 order by pupil_state_name"));
  entries << read(QStringLiteral("odsDivisionType"),
                QStringLiteral("select division_type_id, division_type_name from "
                               "dict_division_type where is_used = 1 order by division_type_name"));
  entries << read(
      QStringLiteral("odsCabinet"),
      QStringLiteral(
          "select cabinet_id, cabinet_name from cabinet where is_used = 1 order by cabinet_order"));
  entries << read(QStringLiteral("odsParallel"),
                QStringLiteral("select parallel_id, parallel_name from dict_parallel where is_used "
                               "= 1 order by parallel_id"));
  entries << read(
      QStringLiteral("odsDepartment"),
      QStringLiteral(
          "select department_id, department_name from department order by department_name"));
  entries << read(QStringLiteral("odsPayment_type"),
                QStringLiteral("select payment_type_id, payment_type_name from dict_payment_type "
                               "order by payment_type_name"));
  entries << read(
      QStringLiteral("odsEmployeeState"),
      QStringLiteral("select employee_state_id, employee_state_name from dict_employee_state where "
                     "is_used = 1 order by employee_state_name"));
  entries << read(
      QStringLiteral("odsClassProfile"),
      QStringLiteral(
          "select study_class_profile_id, study_class_profile_name from dict_study_class_profile "
          "where is_used = 1 order by study_class_profile_name"));
  entries << read(
      QStringLiteral("odsOrderType"),
      QStringLiteral(
          "select order_type_id, order_type_name from dict_order_type where is_used = 1 :order_by"),
      QStringLiteral("order by order_type_name"));
  entries << read(
      QStringLiteral("odsOrderState"),
      QStringLiteral("select order_state_id, order_state_name from dict_order_state :order_by"),
      QStringLiteral("order by order_state_id"));
  entries << read(QStringLiteral("odsOrderPositionOperation"),
                QStringLiteral("select order_position_operation_id, order_position_operation_name "
                               "from dict_order_position_operation :order_by"),
                QStringLiteral("order by order_position_operation_id"));
  entries << read(
      QStringLiteral("odsQualificationLevel"),
      QStringLiteral(
          "select qualification_level_id, qualification_level_name from dict_qualification_level "
          "where is_used = 1 order by qualification_level_name"));
  entries << read(
      QStringLiteral("odsAcademicStatus"),
      QStringLiteral("select academic_status_id, academic_status_name from dict_academic_status "
                     "where is_used = 1 order by academic_status_name"));
  entries << read(
      QStringLiteral("odsDegree"),
      QStringLiteral(
          "select degree_id, degree_name from dict_degree where is_used = 1 order by degree_name"));
  entries << read(
      QStringLiteral("odsEducationType"),
      QStringLiteral("select education_type_id, education_type_name from dict_education_type where "
                     "is_used = 1 order by education_type_name"));
  entries << read(
      QStringLiteral("odsPension"),
      QStringLiteral("select pension_id, pension_name from dict_pension order by pension_name"));
  entries << read(
      QStringLiteral("odsPosition"),
      QStringLiteral("select position_id, position_name, position_short_name from dict_position "
                     "where is_used = 1 and position_id >= 0 order by position_name"));
  entries << read(QStringLiteral("odsOrderParagraph"),
                QStringLiteral("select order_paragraph_name, is_used, updatescript, doc_paragraph, "
                               "order_paragraph_id, paragraph_type_id from dict_order_paragraph "
                               "where is_used = 1 order by order_paragraph_name"));
  entries << read(
      QStringLiteral("odsEducationalLang"),
      QStringLiteral(
          "select educational_language_id, educational_language_name from "
          "dict_educational_language where is_used = 1 order by educational_language_name"));
  entries << read(QStringLiteral("odsSex"),
                QStringLiteral("select sex_id, sex_name from dict_sex order by sex_id"));
  entries << read(
      QStringLiteral("odsStudyClassType"),
      QStringLiteral("select study_class_type_id, study_class_type_name from dict_study_class_type "
                     "where is_used = 1 order by study_class_type_name"));
  entries << read(QStringLiteral("odsPlaceType"),
                QStringLiteral("select place_type_id, place_type_name from dict_place_type where "
                               "is_used = 1 order by place_type_name"));
  entries << read(
      QStringLiteral("odsFloor"),
      QStringLiteral(
          "select floor_id, floor_name from dict_floor where is_used = 1 order by floor_name"));
  entries << read(QStringLiteral("odsBuilding"),
                QStringLiteral("select building_id, building_name from dict_building where is_used "
                               "= 1 order by building_name"));
  entries << read(QStringLiteral("odsEmployeeType"),
                QStringLiteral("select employee_type_id, employee_type_name from "
                               "dict_employee_type order by employee_type_name"));
  entries << read(
      QStringLiteral("odsOrgAttestation"),
      QStringLiteral("select org_attestation_id, org_attestation_name, org_attestation_short_name "
                     "from dict_org_attestation where is_used = 1 order by org_attestation_name"));
  entries << read(
      QStringLiteral("odsAttestationType"),
      QStringLiteral("select attestation_type_id, attestation_type_name from dict_attestation_type "
                     "where is_used = 1 order by attestation_type_name"));
  entries << read(
      QStringLiteral("odsOrderParameter"),
      QStringLiteral("select order_parameter_id, order_parameter_name, select_sql, sql_id_field, "
                     "sql_value_field, parent_order_parameter_id from dict_order_parameter where "
                     "is_used = 1 order by order_parameter_name"));
  entries << read(QStringLiteral("odsLessonSession"),
                QStringLiteral("select lesson_session_id, lesson_session_name from "
                               "dict_lesson_session order by lesson_session_id"));
  entries << read(
      QStringLiteral("odsJobMode"),
      QStringLiteral("select job_mode_id, job_mode_name from dict_job_mode order by job_mode_id"));
  entries << read(QStringLiteral("odsWeekSchedule"),
                QStringLiteral("select week_schedule_id, week_schedule_name from "
                               "dict_week_schedule order by week_schedule_name"));
  entries << read(
      QStringLiteral("odsLessonSessionClass"),
      QStringLiteral("select lesson_session_id, lesson_session_name from dict_lesson_session where "
                     "lesson_session_id < 3 order by lesson_session_name"));
  entries << read(
      QStringLiteral("odsDivision"),
      QStringLiteral(
          "select d.division_id, concat(d.division_name, ' (', dsy.study_year_name, ')') "
          "division_name, concat(nvl(d.division_short_name, d.division_name), ' (', "
          "dsy.study_year_name, ')') division_short_name from division d join dict_study_year dsy "
          "on dsy.study_year_id = d.study_year_id order by d.division_name"));
  entries << read(
      QStringLiteral("odsDivisionDirection"),
      QStringLiteral("select division_direction_id, division_direction_name from "
                     "dict_division_direction where is_used = 1 order by division_direction_name"));
  entries << read(
      QStringLiteral("odsCabinetSpec"),
      QStringLiteral("select cabinet_spec_id, cabinet_spec_name from dict_cabinet_specialization "
                     "where is_used = 1 order by cabinet_spec_name"));
  entries << read(
      QStringLiteral("odsDivisionProfile"),
      QStringLiteral("select division_profile_id, division_profile_name from dict_division_profile "
                     "where is_used = 1 order by division_profile_name"));
  entries << read(
      QStringLiteral("odsEmployeePIB"),
      QStringLiteral(
          "select e.employee_id, rtrim(concat(e.last_name, ' ', nullif(concat(substr(e.first_name, "
          "1, 1), '. '), '. '), nullif(concat(substr(e.middle_name, 1, 1), '. '), '. '))) "
          "full_name from employee e order by 2"));
  entries << read(
      QStringLiteral("odsGovernmentAward"),
      QStringLiteral("select government_award_id, government_award_name from dict_government_award "
                     "where is_used = 1 order by government_award_name"));
  entries << read(QStringLiteral("odsSubstAction"),
                QStringLiteral("select subst_action_id, subst_action_name from dict_subst_action "
                               "order by subst_action_name"));
  entries << read(
      QStringLiteral("odsStudyGroup"),
      QStringLiteral(
          "select study_group_id, study_group_name from study_group order by study_group_name"));
  entries << read(QStringLiteral("odsCompetition"),
                QStringLiteral("select competition_id, competition_name from dict_competition "
                               "where is_used = 1 order by competition_name"));
  entries << read(
      QStringLiteral("odsOrgRetraining"),
      QStringLiteral("select org_retraining_id, org_retraining_name from dict_org_retraining where "
                     "is_used = 1 order by org_retraining_name"));
  entries << read(QStringLiteral("odsAttCourse"),
                QStringLiteral("select att_course_id, att_course_name from dict_att_course where "
                               "is_used = 1 order by att_course_name"));
  entries << read(QStringLiteral("odsDisciplineNotUsed"),
                QStringLiteral("select discipline_id, discipline_name from dict_discipline where "
                               "discipline_id > 0 order by discipline_name"));
  entries << read(
      QStringLiteral("odsForwEmp_11"),
      QStringLiteral(
          "select forward_employment_id, forward_employment_name from dict_forward_employment "
          "where parallel_id = 11 order by forward_employment_name"));
  entries << read(
      QStringLiteral("odsForwEmp_9"),
      QStringLiteral(
          "select forward_employment_id, forward_employment_name from dict_forward_employment "
          "where parallel_id = 9 order by forward_employment_name"));
  entries << read(
      QStringLiteral("odsEducCommission"),
      QStringLiteral("select educ_commission_id, educ_commission_name from dict_educ_commission "
                     "where is_used = 1 order by educ_commission_name"));
  entries << read(
      QStringLiteral("odsSemester"),
      QStringLiteral("select semester_id, semester_name from dict_semester order by semester_id"));
  entries << read(
      QStringLiteral("odsCustomSpeciality"),
      QStringLiteral("select custom_speciality_id, custom_speciality_name from "
                     "dict_custom_speciality where is_used = 1 order by custom_speciality_name"));
  entries << read(QStringLiteral("odsCustomVNZ"),
                QStringLiteral("select custom_vnz_id, custom_vnz_name from dict_custom_vnz where "
                               "is_used = 1 order by custom_vnz_name"));
  entries << read(
      QStringLiteral("odsStreet"),
      QStringLiteral("select street_id, street_name from dict_street order by street_name"));
  entries << read(
      QStringLiteral("odsNearSchool"),
      QStringLiteral("select q.school_id, q.school_name from (select ds.school_id, ds.school_name, "
                     "null::varchar psevdo from dict_school ds where ds.school_id in (select "
                     "mi.study_school_id from mc_interview mi) and not exists (select 1 from "
                     "mc_near_school mns where mns.mc_near_school_id = ds.school_id) union all "
                     "select mns.mc_near_school_id, mns.psevdo, mns.psevdo from mc_near_school "
                     "mns) q order by q.psevdo nulls last, q.school_name"));
  entries << read(QStringLiteral("odsDistrict"),
                QStringLiteral(
                    "select district_id, district_name from dict_district order by district_name"));
  entries << read(QStringLiteral("odsDictParentType"),
                QStringLiteral(
                    "select parent_type_id, sex_id from dict_parent_type order by parent_type_id"));
  entries << read(QStringLiteral("odsOrderParagraphType"),
                QStringLiteral("select paragraph_type_id, paragraph_type_name from "
                               "dict_paragraph_type order by paragraph_type_name"));
  entries << read(
      QStringLiteral("odsPupilTransferType"),
      QStringLiteral(
          "select 1 pup_transfer_type_id, 'Переведення у наступний клас'::varchar "
          "pup_transfer_type_name from dual union all select 2, 'Випуск і переведення на слід рік "
          "(для 10-х класів)' from dual union all select 3, 'Випуск (10-х або 12-х)' from dual "
          "union all select 4, 'Повторний курс(продовження терміна навчання)' from dual"));
  entries << read(
      QStringLiteral("odsGovernmentAwardType"),
      QStringLiteral(
          "select government_award_type_id, government_award_type_name from "
          "dict_government_award_type where is_used = 1 order by government_award_type_id"));
  entries << read(
      QStringLiteral("odsEducCommissionYear"),
      QStringLiteral(
          "select educ_commission_id, concat(to_char(educ_commission_date, 'dd.mm.yyyy'), ' ', "
          "educ_commission_name) educ_commission_name_year from dict_educ_commission where is_used "
          "= 1 order by educ_commission_date, educ_commission_name"));
  entries << read(QStringLiteral("odsLanguage"),
                QStringLiteral("select discipline_id, discipline_name from dict_discipline where "
                               "educ_branch_id = 1 order by discipline_name"));
  entries << read(
      QStringLiteral("odsOwnershipType"),
      QStringLiteral(
          "select ownership_type_id, case when ownership_type_id = -1 then ownership_type_name "
          "else concat(ownership_type_id, ' - ', ownership_type_name) end ownership_type_name from "
          "dict_ownership_type order by ownership_type_id"));
  entries << read(QStringLiteral("odsSchoolKind"),
                QStringLiteral("select school_kind_id, school_kind_name from dict_school_kind "
                               "order by school_kind_name"));
  entries << read(QStringLiteral("odsAccreditationLevel"),
                QStringLiteral("select accreditation_level_id, accreditation_level_name from "
                               "dict_accreditation_level order by accreditation_level_id"));
  entries << read(
      QStringLiteral("odsTestRate"),
      QStringLiteral("select test_rate_id, test_rate_name, test_rate_short_name from "
                     "dict_test_rate order by case when test_rate_id > 0 then 0 else 1 end, case "
                     "when test_rate_id > 0 then test_rate_id end, test_rate_name"));
  entries << read(
      QStringLiteral("odsMegadiscipline"),
      QStringLiteral(
          "select index_id, alias, index_name from znz_index where index_group_id = 7 order by "
          "case when index_name ~ '^[0-9]{1,9}$' then index_name::integer end, index_name"));
  entries << read(QStringLiteral("odsDivideType"),
                QStringLiteral("select divide_type_id, divide_name divide_type_name from "
                               "dict_divide_type order by divide_name"));
  entries << read(QStringLiteral("odsDivideTypeLanguages"),
                QStringLiteral("select divide_type_id, divide_name from dict_divide_type where "
                               "divide_type_id in ('1', '2', '3') order by divide_type_id"));
  entries << read(
      QStringLiteral("odsBuildingFloor"),
      QStringLiteral(
          "select dbf.building_floor_id, concat(db.building_name, ' - ', df.floor_name) "
          "floor_of_building from dict_building_floor dbf join dict_building db on db.building_id "
          "= dbf.building_id join dict_floor df on df.floor_id = dbf.floor_id order by 2"));

  // ---- central dictionaries: rows switched in or out of use -----------------------------
  entries << central(
      QStringLiteral("odsAcademicStatusEditor"),
      QStringLiteral("select academic_status_id, academic_status_name, is_used, rowid, xmin::text "
                     "row_version from "
                     "dict_academic_status where academic_status_id > 0 :order_by"),
      QStringLiteral("order by academic_status_name"),
      QStringLiteral("begin pck_admin_dict.dict_academic_status_update(i_academic_status_id => "
                     ":academic_status_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("ACADEMIC_STATUS_NAME"), QStringLiteral("Звання"))});
  entries << central(QStringLiteral("odsCountryEditor"),
                   QStringLiteral("select country_id, country_name, is_used, rowid, xmin::text "
                                  "row_version from "
                                  "dict_country where country_id > 0 :order_by"),
                   QStringLiteral("order by country_name"),
                   QStringLiteral("begin pck_admin_dict.dict_country_update(i_country_id => "
                                  ":country_id, i_is_used => :is_used, i_row_version => "
                                  ":old_row_version, o_row_version => :row_version); end;"),
                   {readOnly(QStringLiteral("COUNTRY_NAME"), QStringLiteral("Громадянство"))});
  entries << central(
      QStringLiteral("odsQualificationLevelEditor"),
      QStringLiteral("select qualification_level_id, qualification_level_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_qualification_level where qualification_level_id > 0 :order_by"),
      QStringLiteral("order by qualification_level_name"),
      QStringLiteral("begin pck_admin_dict.dict_qualif_level_update(i_qualification_level_id => "
                     ":qualification_level_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("QUALIFICATION_LEVEL_NAME"),
                QStringLiteral("Кваліфікаційна категорія"))});
  entries << central(QStringLiteral("odsDegreeEdit"),
                   QStringLiteral("select degree_id, degree_name, is_used, rowid, xmin::text "
                                  "row_version from dict_degree "
                                  "where degree_id > 0 :order_by"),
                   QStringLiteral("order by degree_name"),
                   QStringLiteral("begin pck_admin_dict.dict_degree_update(i_degree_id => "
                                  ":degree_id, i_is_used => :is_used, i_row_version => "
                                  ":old_row_version, o_row_version => :row_version); end;"),
                   {readOnly(QStringLiteral("DEGREE_NAME"), QStringLiteral("Вчений ступінь"))});
  entries << central(
      QStringLiteral("odsDivisionTypeEditor"),
      QStringLiteral("select division_type_id, division_type_name, is_used, rowid, xmin::text "
                     "row_version from "
                     "dict_division_type where division_type_id > 0 :order_by"),
      QStringLiteral("order by division_type_name"),
      QStringLiteral("begin pck_admin_dict.dict_division_type_update(i_division_type_id => "
                     ":division_type_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("DIVISION_TYPE_NAME"),
                QStringLiteral("Тип ГПД, гуртка, факультативу"))});
  entries << central(
      QStringLiteral("odsEmployeeStateEditor"),
      QStringLiteral("select employee_state_id, employee_state_name, is_used, rowid, xmin::text "
                     "row_version from "
                     "dict_employee_state where employee_state_id > 0 :order_by"),
      QStringLiteral("order by employee_state_name"),
      QStringLiteral("begin pck_admin_dict.dict_employee_state_update(i_employee_state_id => "
                     ":employee_state_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("EMPLOYEE_STATE_NAME"), QStringLiteral("Стан співробітника"))});
  entries << central(
      QStringLiteral("odsMethodicalUnionEditor"),
      QStringLiteral("select methodical_union_id, methodical_union_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_methodical_union where methodical_union_id > 0 :order_by"),
      QStringLiteral("order by methodical_union_name"),
      QStringLiteral("begin pck_admin_dict.dict_methodical_union_update(i_methodical_union_id => "
                     ":methodical_union_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("METHODICAL_UNION_NAME"), QStringLiteral("Методичне об'єднання"))});
  entries << central(
      QStringLiteral("odsEducationTypeEditor"),
      QStringLiteral("select education_type_id, education_type_name, is_used, rowid, xmin::text "
                     "row_version from "
                     "dict_education_type where education_type_id > 0 :order_by"),
      QStringLiteral("order by education_type_name"),
      QStringLiteral("begin pck_admin_dict.dict_education_type_update(i_education_type_id => "
                     ":education_type_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("EDUCATION_TYPE_NAME"), QStringLiteral("Тип освіти"))});
  entries << central(QStringLiteral("odsPupilStateEditor"),
                   QStringLiteral("select pupil_state_id, pupil_state_name, is_used, rowid, "
                                  "xmin::text row_version from "
                                  "dict_pupil_state where pupil_state_id > 0 :order_by"),
                   QStringLiteral("order by pupil_state_name"),
                   QStringLiteral("begin pck_admin_dict.dict_pupil_state_update(i_pupil_state_id "
                                  "=> :pupil_state_id, i_is_used => :is_used, i_row_version => "
                                  ":old_row_version, o_row_version => :row_version); end;"),
                   {readOnly(QStringLiteral("PUPIL_STATE_NAME"), QStringLiteral("Стан учня"))});
  entries << central(
      QStringLiteral("odsEducationalLangEditor"),
      QStringLiteral("select educational_language_id, educational_language_name, is_used, rowid, "
                     "xmin::text row_version "
                     "from dict_educational_language where educational_language_id > 0 :order_by"),
      QStringLiteral("order by educational_language_name"),
      QStringLiteral("begin pck_admin_dict.dict_educational_lang_update(i_educational_language_id "
                     "=> :educational_language_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("EDUCATIONAL_LANGUAGE_NAME"), QStringLiteral("Мова викладання"))});
  entries << central(
      QStringLiteral("odsStudyClassTypeEditor"),
      QStringLiteral("select study_class_type_id, study_class_type_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_study_class_type where study_class_type_id > 0 :order_by"),
      QStringLiteral("order by study_class_type_name"),
      QStringLiteral("begin pck_admin_dict.dict_study_class_type_update(i_study_class_type_id => "
                     ":study_class_type_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("STUDY_CLASS_TYPE_NAME"), QStringLiteral("Тип навчального класу"))});
  entries << central(
      QStringLiteral("odsClassProfileEditor"),
      QStringLiteral("select study_class_profile_id, study_class_profile_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_study_class_profile where study_class_profile_id > 0 :order_by"),
      QStringLiteral("order by study_class_profile_name"),
      QStringLiteral("begin pck_admin_dict.dict_class_profile_update(i_study_class_profile_id => "
                     ":study_class_profile_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("STUDY_CLASS_PROFILE_NAME"),
                QStringLiteral("Профіль навчального класу"))});
  entries << central(QStringLiteral("odsStudyYearEditor"),
                   QStringLiteral("select study_year_id, study_year_name, is_used, rowid, "
                                  "xmin::text row_version from "
                                  "dict_study_year where study_year_id > 0 :order_by"),
                   QStringLiteral("order by study_year_name"),
                   QStringLiteral("begin pck_admin_dict.dict_study_year_update(i_study_year_id => "
                                  ":study_year_id, i_is_used => :is_used, i_row_version => "
                                  ":old_row_version, o_row_version => :row_version); end;"),
                   {readOnly(QStringLiteral("STUDY_YEAR_NAME"), QStringLiteral("Навчальний рік"))});
  entries << central(
      QStringLiteral("odsAttestationTypeEditor"),
      QStringLiteral("select attestation_type_id, attestation_type_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_attestation_type where attestation_type_id > 0 :order_by"),
      QStringLiteral("order by attestation_type_name"),
      QStringLiteral("begin pck_admin_dict.dict_attestation_type_update(i_attestation_type_id => "
                     ":attestation_type_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("ATTESTATION_TYPE_NAME"), QStringLiteral("Тип атестації"))});
  entries << central(
      QStringLiteral("odsDivisionDirectionEditor"),
      QStringLiteral("select division_direction_id, division_direction_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_division_direction where division_direction_id > 0 :order_by"),
      QStringLiteral("order by division_direction_name"),
      QStringLiteral("begin pck_admin_dict.dict_division_direction_update(i_division_direction_id "
                     "=> :division_direction_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("DIVISION_DIRECTION_NAME"), QStringLiteral("Направленість"))});
  entries << central(
      QStringLiteral("odsCabinetSpecEditor"),
      QStringLiteral("select cabinet_spec_id, cabinet_spec_name, is_used, rowid, xmin::text "
                     "row_version from "
                     "dict_cabinet_specialization where cabinet_spec_id > 0 :order_by"),
      QStringLiteral("order by cabinet_spec_name"),
      QStringLiteral("begin pck_admin_dict.dict_cabinet_spec_update(i_cabinet_spec_id => "
                     ":cabinet_spec_id, i_is_used => :is_used, i_row_version => :old_row_version, "
                     "o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("CABINET_SPEC_NAME"), QStringLiteral("Спеціалізація кабінету"))});
  entries << central(
      QStringLiteral("odsDivisionProfileEditor"),
      QStringLiteral("select division_profile_id, division_profile_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_division_profile where division_profile_id > 0 :order_by"),
      QStringLiteral("order by division_profile_name"),
      QStringLiteral("begin pck_admin_dict.dict_division_profile_update(i_division_profile_id => "
                     ":division_profile_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("DIVISION_PROFILE_NAME"), QStringLiteral("Профіль"))});
  entries << central(
      QStringLiteral("odsGovernmentAwardTypeEditor"),
      QStringLiteral(
          "select government_award_type_id, government_award_type_name, is_used, rowid, "
          "xmin::text row_version from "
          "dict_government_award_type where government_award_type_id > 0 :order_by"),
      QStringLiteral("order by government_award_type_name"),
      QStringLiteral("begin pck_admin_dict.dict_gov_award_type_update(i_government_award_type_id "
                     "=> :government_award_type_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("GOVERNMENT_AWARD_TYPE_NAME"), QStringLiteral("Тип нагороди"))});
  entries << central(
      QStringLiteral("odsPrivilegeByGroupsEmpEditor"),
      QStringLiteral("select emp_group_privilege_id, emp_group_privilege_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_emp_group_privilege where emp_group_privilege_id > 0 :order_by"),
      QStringLiteral("order by emp_group_privilege_name"),
      QStringLiteral("begin pck_admin_dict.dict_emp_gr_privilege_update(i_emp_group_privilege_id "
                     "=> :emp_group_privilege_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("EMP_GROUP_PRIVILEGE_NAME"),
                QStringLiteral("Група пільг співробітників"))});
  entries << central(
      QStringLiteral("odsPrivilegeByGroupsPupEditor"),
      QStringLiteral("select pup_group_privilege_id, pup_group_privilege_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_pup_group_privilege where pup_group_privilege_id > 0 :order_by"),
      QStringLiteral("order by pup_group_privilege_name"),
      QStringLiteral("begin pck_admin_dict.dict_pup_gr_privilege_update(i_pup_group_privilege_id "
                     "=> :pup_group_privilege_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("PUP_GROUP_PRIVILEGE_NAME"), QStringLiteral("Група пільг учнів"))});
  entries << central(QStringLiteral("odsParallelEditor"),
                   QStringLiteral("select parallel_id, parallel_name, is_used, rowid, xmin::text "
                                  "row_version from "
                                  "dict_parallel where parallel_id > 0 :order_by"),
                   QStringLiteral("order by parallel_id"),
                   QStringLiteral("begin pck_admin_dict.dict_parallel_update(i_parallel_id => "
                                  ":parallel_id, i_is_used => :is_used, i_row_version => "
                                  ":old_row_version, o_row_version => :row_version); end;"),
                   {readOnly(QStringLiteral("PARALLEL_NAME"), QStringLiteral("Паралель"))});
  entries << central(
      QStringLiteral("odsPositionEditor"),
      QStringLiteral("select position_id, position_name, position_short_name, is_used, rowid, "
                     "xmin::text row_version from "
                     "dict_position where position_id > 0 :order_by"),
      QStringLiteral("order by position_name"),
      QStringLiteral("begin pck_admin_dict.dict_position_update(i_position_id => :position_id, "
                     "i_is_used => :is_used, i_row_version => :old_row_version, o_row_version => "
                     ":row_version); end;"),
      {readOnly(QStringLiteral("POSITION_NAME"), QStringLiteral("Посада")),
       readOnly(QStringLiteral("POSITION_SHORT_NAME"), QStringLiteral("Коротка назва"))});
  entries << central(
      QStringLiteral("odsDisciplineEditor"),
      QStringLiteral("select dd.discipline_id, dd.discipline_name, dd.discipline_short_name, "
                     "deb.educ_branch_name, dasw.adv_salary_type_workbook_name, dd.is_used, "
                     "dd.rowid, dd.xmin::text row_version from dict_discipline dd left join "
                     "dict_educ_branch deb on "
                     "deb.educ_branch_id = dd.educ_branch_id left join "
                     "dict_adv_salary_type_workbook dasw on dasw.adv_salary_type_workbook_id = "
                     "dd.adv_salary_type_workbook_id where dd.discipline_id > 0 :order_by"),
      QStringLiteral("order by discipline_name"),
      QStringLiteral("begin pck_admin_dict.dict_discipline_update(i_discipline_id => "
                     ":discipline_id, i_is_used => :is_used, i_row_version => :old_row_version, "
                     "o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("DISCIPLINE_NAME"), QStringLiteral("Дисципліна")),
       readOnly(QStringLiteral("DISCIPLINE_SHORT_NAME"), QStringLiteral("Скорочена назва")),
       readOnly(QStringLiteral("EDUC_BRANCH_NAME"), QStringLiteral("Освітня галузь")),
       readOnly(QStringLiteral("ADV_SALARY_TYPE_WORKBOOK_NAME"),
                QStringLiteral("Перевірка зошитів"))});
  entries << central(
      QStringLiteral("odsParentTypeEditor"),
      QStringLiteral(
          "select dpt.parent_type_id::varchar parent_type_id, dpt.parent_type_name, ds.sex_name, "
          "dpt.is_used::varchar is_used, dpt.rowid, dpt.xmin::text row_version from "
          "dict_parent_type dpt left join dict_sex ds "
          "on ds.sex_id = dpt.sex_id where dpt.parent_type_id > 0 :order_by"),
      QStringLiteral("order by parent_type_name"),
      QStringLiteral("begin pck_admin_dict.dict_parent_type_update(i_parent_type_id => "
                     ":parent_type_id, i_is_used => :is_used, i_row_version => :old_row_version, "
                     "o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("PARENT_TYPE_NAME"), QStringLiteral("Тип родича")),
       readOnly(QStringLiteral("SEX_NAME"), QStringLiteral("Стать"))});
  entries << central(QStringLiteral("odsSpecialityEditor"),
                   QStringLiteral("select speciality_id, speciality_name, is_used, rowid, "
                                  "xmin::text row_version from "
                                  "dict_speciality where speciality_id <> '0' :order_by"),
                   QStringLiteral("order by speciality_id"),
                   QStringLiteral("begin pck_admin_dict.dict_speciality_update(i_speciality_id => "
                                  ":speciality_id, i_is_used => :is_used, i_row_version => "
                                  ":old_row_version, o_row_version => :row_version); end;"),
                   {readOnly(QStringLiteral("SPECIALITY_ID"), QStringLiteral("Код")),
                    readOnly(QStringLiteral("SPECIALITY_NAME"), QStringLiteral("Спеціальність"))});
  entries << central(
      QStringLiteral("odsGovernmentAwardEditor"),
      QStringLiteral(
          "select dga.government_award_id, dga.government_award_name, "
          "dgat.government_award_type_name, dga.is_used, dga.rowid, dga.xmin::text row_version "
          "from dict_government_award dga "
          "left join dict_government_award_type dgat on dgat.government_award_type_id = "
          "dga.government_award_type_id where dga.government_award_id > 0 :order_by"),
      QStringLiteral("order by government_award_name"),
      QStringLiteral("begin pck_admin_dict.dict_government_award_update(i_government_award_id => "
                     ":government_award_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("GOVERNMENT_AWARD_NAME"), QStringLiteral("Державна нагорода")),
       readOnly(QStringLiteral("GOVERNMENT_AWARD_TYPE_NAME"), QStringLiteral("Тип нагороди"))});
  entries << central(
      QStringLiteral("odsForwEmpEditor"),
      QStringLiteral(
          "select forward_employment_id, forward_employment_name, parallel_id, is_used, rowid, "
          "xmin::text row_version from "
          "dict_forward_employment where forward_employment_id > 0 :order_by"),
      QStringLiteral("order by parallel_id, forward_employment_name"),
      QStringLiteral("begin pck_admin_dict.dict_forward_employment_update(i_forward_employment_id "
                     "=> :forward_employment_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("FORWARD_EMPLOYMENT_NAME"), QStringLiteral("Працевлаштування")),
       readOnly(QStringLiteral("PARALLEL_ID"), QStringLiteral("Номер паралелі"))});
  entries << central(
      QStringLiteral("odsPrivilegeEmpEditor"),
      QStringLiteral(
          "select dep.emp_privilege_id, dep.emp_privilege_name, degp.emp_group_privilege_name, "
          "dep.is_used, dep.rowid, dep.xmin::text row_version from dict_emp_privilege dep left "
          "join dict_emp_group_privilege "
          "degp on degp.emp_group_privilege_id = dep.emp_group_privilege_id where "
          "dep.emp_privilege_id > 0 :order_by"),
      QStringLiteral("order by emp_group_privilege_name, emp_privilege_name"),
      QStringLiteral("begin pck_admin_dict.dict_emp_privilege_update(i_emp_privilege_id => "
                     ":emp_privilege_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("EMP_PRIVILEGE_NAME"), QStringLiteral("Пільга")),
       readOnly(QStringLiteral("EMP_GROUP_PRIVILEGE_NAME"), QStringLiteral("Назва групи пільг"))});
  entries << central(
      QStringLiteral("odsPrivilegePupEditor"),
      QStringLiteral(
          "select dpp.pup_privilege_id, dpp.pup_privilege_name, dpgp.pup_group_privilege_name, "
          "dpp.is_used, dpp.rowid, dpp.xmin::text row_version from dict_pup_privilege dpp left "
          "join dict_pup_group_privilege "
          "dpgp on dpgp.pup_group_privilege_id = dpp.pup_group_privilege_id where "
          "dpp.pup_privilege_id > 0 :order_by"),
      QStringLiteral("order by pup_group_privilege_name, pup_privilege_name"),
      QStringLiteral("begin pck_admin_dict.dict_pup_privilege_update(i_pup_privilege_id => "
                     ":pup_privilege_id, i_is_used => :is_used, i_row_version => "
                     ":old_row_version, o_row_version => :row_version); end;"),
      {readOnly(QStringLiteral("PUP_PRIVILEGE_NAME"), QStringLiteral("Пільга")),
       readOnly(QStringLiteral("PUP_GROUP_PRIVILEGE_NAME"), QStringLiteral("Назва групи пільг"))});

  // ---- the school's own dictionaries -------------------------------------------------------
  {
    Entry entry = editor(
        QStringLiteral("odsCabinetEditor"),
        QStringLiteral(
            "select c.cabinet_id, row_number() over (order by c.cabinet_order) cabinet_num, "
            "c.cabinet_name, c.is_used, c.cabinet_spec_id, c.pupil_count, c.building_floor_id, "
            "nvl(ds.school_short_name, ds.school_name) school_short_name, c.is_paid, "
            "c.cabinet_order, c.rowid, c.xmin::text row_version from cabinet c join dict_school "
            "ds on ds.school_id = "
            "c.school_id where c.cabinet_id <> '0' :order_by"),
        QStringLiteral("order by cabinet_order"), kAllOperations,
        {readOnly(QStringLiteral("CABINET_NUM"), QStringLiteral("Номер кабінету")),
         required(QStringLiteral("CABINET_NAME"), QStringLiteral("Назва кабінету")),
         field(kIsUsed, kUsedLabel),
         field(QStringLiteral("PUPIL_COUNT"), QStringLiteral("Кількість учнів")),
         readOnly(kSchool, QStringLiteral("Школа")),
         field(QStringLiteral("IS_PAID"), QStringLiteral("Чи є доплата"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_cabinet_insert(o_doa__rowid => :o_doa__rowid, i_cabinet_id => "
        ":cabinet_id, i_cabinet_name => :cabinet_name, i_building_floor_id => :building_floor_id, "
        "i_is_used => :is_used, i_pupil_count => :pupil_count, i_cabinet_spec_id => "
        ":cabinet_spec_id, i_is_paid => :is_paid, o_cabinet_order => :cabinet_order, "
        "o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_cabinet_update(i_cabinet_id => :cabinet_id, i_cabinet_name => "
        ":cabinet_name, i_building_floor_id => :building_floor_id, i_is_used => :is_used, "
        "i_pupil_count => :pupil_count, i_cabinet_spec_id => :cabinet_spec_id, i_is_paid => "
        ":is_paid, i_cabinet_order => :cabinet_order, i_row_version => :old_row_version, "
        "o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_cabinet_delete(i_cabinet_id => :cabinet_id, i_row_version => "
        ":old_row_version); end;");
    entry.checkSql = QStringLiteral(
        "begin pck_check_relation.complex_check_cabinet(i_cabinet_id => :cabinet_id, i_is_detail "
        "=> :is_detail); end;");
    entry.checkErrors = {QStringLiteral("cnstErrorLinkOnCabDiscipNumber"),
                        QStringLiteral("cnstErrorLinkOnDeptNumber"),
                        QStringLiteral("cnstErrorLinkOnDivisionNumber"),
                        QStringLiteral("cnstErrorLinkOnLessonNumber"),
                        QStringLiteral("cnstErrorLinkOnLessSubstNumber"),
                        QStringLiteral("cnstErrorLinkOnScheduleNumber")};
    entry.lookups << Entry::Lookup{
        QStringLiteral("CABINET_SPEC"),    QStringLiteral("Спеціалізація"),
        QStringLiteral("CABINET_SPEC_ID"), QStringLiteral("odsCabinetSpec"),
        QStringLiteral("CABINET_SPEC_ID"), QStringLiteral("CABINET_SPEC_NAME")};
    entry.lookups << Entry::Lookup{
        QStringLiteral("BUILDING_FLOOR"),    QStringLiteral("Будівля і поверх"),
        QStringLiteral("BUILDING_FLOOR_ID"), QStringLiteral("odsBuildingFloor"),
        QStringLiteral("BUILDING_FLOOR_ID"), QStringLiteral("FLOOR_OF_BUILDING")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("CABINET_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsBuildingEditor"),
        QStringLiteral(
            "select db.building_id, db.building_name, db.is_used, nvl(ds.school_short_name, "
            "ds.school_name) school_short_name, db.rowid, db.xmin::text row_version from "
            "dict_building db join dict_school ds "
            "on ds.school_id = db.school_id where db.building_id <> '0' :order_by"),
        QStringLiteral("order by building_name"), kAllOperations,
        {required(QStringLiteral("BUILDING_NAME"), QStringLiteral("Будівля")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_building_insert(o_doa__rowid => :o_doa__rowid, i_building_id => "
        ":building_id, i_building_name => :building_name, i_is_used => :is_used, o_row_version => "
        ":row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_building_update(i_building_id => :building_id, i_building_name "
        "=> :building_name, i_is_used => :is_used, i_row_version => :old_row_version, "
        "o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_building_delete(i_building_id => :building_id, i_row_version "
        "=> :old_row_version); end;");
    entry.checkSql = QStringLiteral(
        "begin pck_check_relation.complex_check_building(i_building_id => :building_id, "
        "i_is_detail => :is_detail); end;");
    entry.checkErrors = {QStringLiteral("cnstErrorLinkOnBFloorNumber")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("BUILDING_ID");
    entries << entry;
  }
  {
    Entry entry =
        editor(QStringLiteral("odsFloorEditor"),
               QStringLiteral("select df.floor_id, df.floor_name, df.floor_number, df.is_used, "
                              "nvl(ds.school_short_name, ds.school_name) school_short_name, "
                              "df.rowid, df.xmin::text row_version from dict_floor df join "
                              "dict_school ds on ds.school_id = "
                              "df.school_id where df.floor_id <> '0' :order_by"),
               QStringLiteral("order by floor_number, floor_name"), kAllOperations,
               {required(QStringLiteral("FLOOR_NAME"), QStringLiteral("Поверх")),
                field(QStringLiteral("FLOOR_NUMBER"), QStringLiteral("Номер поверху")),
                field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_floor_insert(o_doa__rowid => :o_doa__rowid, i_floor_id => "
        ":floor_id, i_floor_name => :floor_name, i_floor_number => :floor_number, i_is_used => "
        ":is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_floor_update(i_floor_id => :floor_id, i_floor_name => "
        ":floor_name, i_floor_number => :floor_number, i_is_used => :is_used, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql =
        QStringLiteral("begin pck_admin_dict.dict_floor_delete(i_floor_id => :floor_id, "
                       "i_row_version => :old_row_version); end;");
    entry.checkSql = QStringLiteral(
        "begin pck_check_relation.complex_check_floor(i_floor_id => :floor_id, i_is_detail => "
        ":is_detail); end;");
    entry.checkErrors = {QStringLiteral("cnstErrorLinkOnFloorNumber")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("FLOOR_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsBuildingFloorEditor"),
        QStringLiteral(
            "select dbf.building_floor_id, dbf.building_id, dbf.floor_id, concat(db.building_name, "
            "' - ', df.floor_name) floor_of_building, nvl(ds.school_short_name, ds.school_name) "
            "school_short_name, db.building_name, df.floor_name, dbf.rowid, dbf.xmin::text "
            "row_version from "
            "dict_building_floor dbf join dict_building db on db.building_id = dbf.building_id "
            "join dict_floor df on df.floor_id = dbf.floor_id join dict_school ds on ds.school_id "
            "= dbf.school_id where dbf.building_floor_id <> '0' :order_by"),
        QStringLiteral("order by building_name, floor_name"), kAllOperations,
        {readOnly(kSchool, QStringLiteral("Назва школи"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_build_floor_insert(o_doa__rowid => :o_doa__rowid, "
        "i_building_floor_id => :building_floor_id, i_building_id => :building_id, i_floor_id => "
        ":floor_id, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_build_floor_update(i_building_floor_id => :building_floor_id, "
        "i_building_id => :building_id, i_floor_id => :floor_id, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_build_floor_delete(i_building_floor_id => :building_floor_id, "
        "i_row_version => :old_row_version); "
        "end;");
    entry.applyErrors = {QStringLiteral("FK_DBUILD_FLOOR_CABINET")};
    entry.checkErrors = {QStringLiteral("FK_DBUILD_FLOOR_CABINET")};
    entry.lookups << Entry::Lookup{QStringLiteral("BUILDING"),    QStringLiteral("Будівля"),
                                 QStringLiteral("BUILDING_ID"), QStringLiteral("odsBuilding"),
                                 QStringLiteral("BUILDING_ID"), QStringLiteral("BUILDING_NAME")};
    entry.lookups << Entry::Lookup{QStringLiteral("FLOOR"),    QStringLiteral("Поверх"),
                                 QStringLiteral("FLOOR_ID"), QStringLiteral("odsFloor"),
                                 QStringLiteral("FLOOR_ID"), QStringLiteral("FLOOR_NAME")};
    entry.newRow = Entry::SchoolRowWithoutUse;
    entry.keyField = QStringLiteral("BUILDING_FLOOR_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsPositionJobEditor"),
        QStringLiteral("select dpj.position_job_id, dpj.position_name, dpj.is_used, "
                       "nvl(ds.school_short_name, ds.school_name) school_short_name, dpj.rowid, "
                       "dpj.xmin::text row_version "
                       "from dict_position_job dpj join dict_school ds on ds.school_id = "
                       "dpj.school_id where dpj.position_job_id <> '0' :order_by"),
        QStringLiteral("order by position_name"), kAllOperations,
        {required(QStringLiteral("POSITION_NAME"), QStringLiteral("Посада")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_position_job_insert(o_doa__rowid => :o_doa__rowid, "
        "i_position_job_id => :position_job_id, i_position_name => :position_name, i_is_used => "
        ":is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_position_job_update(i_position_job_id => :position_job_id, "
        "i_position_name => :position_name, i_is_used => :is_used, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_position_job_delete(i_position_job_id => :position_job_id, "
        "i_row_version => :old_row_version); "
        "end;");
    entry.applyErrors = {QStringLiteral("FK_DPOSITION_JOB_PUPIL_PAR")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("POSITION_JOB_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsOrgAttestationEditor"),
        QStringLiteral("select doa.org_attestation_id, doa.org_attestation_name, "
                       "doa.org_attestation_short_name, doa.is_used, nvl(ds.school_short_name, "
                       "ds.school_name) school_short_name, doa.rowid, doa.xmin::text row_version "
                       "from dict_org_attestation doa "
                       "join dict_school ds on ds.school_id = doa.school_id where "
                       "doa.org_attestation_id <> '0' :order_by"),
        QStringLiteral("order by org_attestation_name"), kAllOperations,
        {required(QStringLiteral("ORG_ATTESTATION_NAME"), QStringLiteral("Заклад атестації")),
         field(QStringLiteral("ORG_ATTESTATION_SHORT_NAME"),
               QStringLiteral("Коротка назва закладу")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_org_attestation_insert(o_doa__rowid => :o_doa__rowid, "
        "i_org_attestation_id => :org_attestation_id, i_org_attestation_name => "
        ":org_attestation_name, i_org_attestation_short_name => :org_attestation_short_name, "
        "i_is_used => :is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_org_attestation_update(i_org_attestation_id => "
        ":org_attestation_id, i_org_attestation_name => :org_attestation_name, "
        "i_org_attestation_short_name => :org_attestation_short_name, i_is_used => :is_used, "
        "i_row_version => :old_row_version, o_row_version => :row_version); "
        "end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_org_attestation_delete(i_org_attestation_id => "
        ":org_attestation_id, i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DORG_ATTEST_EMP_ATTESTATION")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("ORG_ATTESTATION_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsOrgRetrainingEditor"),
        QStringLiteral("select dor.org_retraining_id, dor.org_retraining_name, dor.is_used, "
                       "nvl(ds.school_short_name, ds.school_name) school_short_name, dor.rowid, "
                       "dor.xmin::text row_version "
                       "from dict_org_retraining dor join dict_school ds on ds.school_id = "
                       "dor.school_id where dor.org_retraining_id <> '0' :order_by"),
        QStringLiteral("order by org_retraining_id"), kAllOperations,
        {required(QStringLiteral("ORG_RETRAINING_NAME"),
                  QStringLiteral("Назва закладу перепідготовки")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_org_retraining_insert(o_doa__rowid => :o_doa__rowid, "
        "i_org_retraining_id => :org_retraining_id, i_org_retraining_name => :org_retraining_name, "
        "i_is_used => :is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_org_retraining_update(i_org_retraining_id => "
        ":org_retraining_id, i_org_retraining_name => :org_retraining_name, i_is_used => "
        ":is_used, i_row_version => :old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_org_retraining_delete(i_org_retraining_id => "
        ":org_retraining_id, i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DORG_RETRAINIG_EMP_RETR")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("ORG_RETRAINING_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsAttCourseEditor"),
        QStringLiteral("select dac.att_course_id, dac.att_course_name, dac.is_used, "
                       "nvl(ds.school_short_name, ds.school_name) school_short_name, dac.rowid, "
                       "dac.xmin::text row_version "
                       "from dict_att_course dac join dict_school ds on ds.school_id = "
                       "dac.school_id where dac.att_course_id <> '0' :order_by"),
        QStringLiteral("order by att_course_id"), kAllOperations,
        {required(QStringLiteral("ATT_COURSE_NAME"), QStringLiteral("Назва курсів")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_att_course_insert(o_doa__rowid => :o_doa__rowid, "
        "i_att_course_id => :att_course_id, i_att_course_name => :att_course_name, i_is_used => "
        ":is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_att_course_update(i_att_course_id => :att_course_id, "
        "i_att_course_name => :att_course_name, i_is_used => :is_used, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_att_course_delete(i_att_course_id => :att_course_id, "
        "i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DATT_COURSE_EMP_ATT_COURSE")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("ATT_COURSE_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsEducCommissionEditor"),
        QStringLiteral("select dec.educ_commission_id, dec.educ_commission_name, "
                       "dec.educ_commission_date, dec.is_used, nvl(ds.school_short_name, "
                       "ds.school_name) school_short_name, dec.rowid, dec.xmin::text row_version "
                       "from dict_educ_commission dec "
                       "join dict_school ds on ds.school_id = dec.school_id :order_by"),
        QStringLiteral(""), kAllOperations,
        {required(QStringLiteral("EDUC_COMMISSION_NAME"),
                  QStringLiteral("Назва педагогічної ради")),
         field(QStringLiteral("EDUC_COMMISSION_DATE"), QStringLiteral("Дата педагогічної ради")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_educ_commission_insert(i_educ_commission_id => "
        ":educ_commission_id, i_educ_commission_name => :educ_commission_name, "
        "i_educ_commission_date => :educ_commission_date, i_is_used => :is_used, o_row_version => "
        ":row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_educ_commission_update(i_educ_commission_id => "
        ":educ_commission_id, i_educ_commission_name => :educ_commission_name, "
        "i_educ_commission_date => :educ_commission_date, i_is_used => :is_used, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_educ_commission_delete(i_educ_commission_id => "
        ":educ_commission_id, i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DEDUC_COMMIS_COMMIS_ID10"),
                        QStringLiteral("FK_DEDUC_COMMIS_COMMIS_ID12")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("EDUC_COMMISSION_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsCustomSpecialityEditor"),
        QStringLiteral("select dcs.custom_speciality_id, dcs.custom_speciality_name, dcs.is_used, "
                       "nvl(ds.school_short_name, ds.school_name) school_short_name, dcs.rowid, "
                       "dcs.xmin::text row_version "
                       "from dict_custom_speciality dcs join dict_school ds on ds.school_id = "
                       "dcs.school_id where dcs.custom_speciality_id <> '0' :order_by"),
        QStringLiteral("order by custom_speciality_name"), kAllOperations,
        {required(QStringLiteral("CUSTOM_SPECIALITY_NAME"), QStringLiteral("Спеціальність")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_custom_speciality_insert(o_doa__rowid => :o_doa__rowid, "
        "i_custom_speciality_id => :custom_speciality_id, i_custom_speciality_name => "
        ":custom_speciality_name, i_is_used => :is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_custom_speciality_update(i_custom_speciality_id => "
        ":custom_speciality_id, i_custom_speciality_name => :custom_speciality_name, i_is_used => "
        ":is_used, i_row_version => :old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_custom_speciality_delete(i_custom_speciality_id => "
        ":custom_speciality_id, i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DСSPECIALITY_EMP_EDUCATION")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("CUSTOM_SPECIALITY_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsCustomVNZEditor"),
        QStringLiteral("select dcv.custom_vnz_id, dcv.custom_vnz_name, dcv.is_used, "
                       "nvl(ds.school_short_name, ds.school_name) school_short_name, dcv.rowid, "
                       "dcv.xmin::text row_version "
                       "from dict_custom_vnz dcv join dict_school ds on ds.school_id = "
                       "dcv.school_id where dcv.custom_vnz_id <> '0' :order_by"),
        QStringLiteral("order by custom_vnz_name"), kAllOperations,
        {required(QStringLiteral("CUSTOM_VNZ_NAME"), QStringLiteral("Вищий навчальний заклад")),
         field(kIsUsed, kUsedLabel), readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_custom_vnz_insert(o_doa__rowid => :o_doa__rowid, "
        "i_custom_vnz_id => :custom_vnz_id, i_custom_vnz_name => :custom_vnz_name, i_is_used => "
        ":is_used, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_custom_vnz_update(i_custom_vnz_id => :custom_vnz_id, "
        "i_custom_vnz_name => :custom_vnz_name, i_is_used => :is_used, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_custom_vnz_delete(i_custom_vnz_id => :custom_vnz_id, "
        "i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DСSCHOOL_EMP_EDUCATION")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("CUSTOM_VNZ_ID");
    entries << entry;
  }
  {
    Entry entry =
        editor(QStringLiteral("odsOrderTypeEditor"),
               QStringLiteral("select dot.order_type_id, dot.order_type_name, "
                              "dot.order_numerator_id, nvl(ds.school_short_name, ds.school_name) "
                              "school_short_name, dot.is_used, dot.rowid, dot.xmin::text "
                              "row_version from dict_order_type dot "
                              "join dict_school ds on ds.school_id = dot.school_id :order_by"),
               QStringLiteral("order by order_type_name"), kAllOperations,
               {required(QStringLiteral("ORDER_TYPE_NAME"), QStringLiteral("Назва типу наказу")),
                readOnly(kSchool, QStringLiteral("Назва школи")), field(kIsUsed, kUsedLabel)});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_order_type_insert(o_doa__rowid => :o_doa__rowid, "
        "i_order_type_id => :order_type_id, i_order_type_name => :order_type_name, "
        "i_order_numerator_id => :order_numerator_id, i_is_used => :is_used, o_row_version => "
        ":row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_order_type_update(i_order_type_id => :order_type_id, "
        "i_order_type_name => :order_type_name, i_order_numerator_id => :order_numerator_id, "
        "i_is_used => :is_used, i_row_version => :old_row_version, o_row_version => "
        ":row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_order_type_delete(i_order_type_id => :order_type_id, "
        "i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DORDERTYPE_ORDER")};
    entry.newRow = Entry::SchoolRow;
    entry.keyField = QStringLiteral("ORDER_TYPE_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsDivideTypeEditor"),
        QStringLiteral(
            "select ddt.divide_type_id, ddt.divide_name, ddt.rowid, ddt.xmin::text row_version "
            "from dict_divide_type ddt where "
            "ddt.divide_type_id not in ('0', '1', '2', '3', 'LB30LQ40T4DE') :order_by"),
        QStringLiteral("order by divide_name"), kAllOperations,
        {required(QStringLiteral("DIVIDE_NAME"), QStringLiteral("Тип поділу"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_divide_type_insert(o_doa__rowid => :o_doa__rowid, "
        "i_divide_type_id => :divide_type_id, i_divide_name => :divide_name, o_row_version => "
        ":row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_divide_type_update(i_divide_type_id => :divide_type_id, "
        "i_divide_name => :divide_name, i_row_version => :old_row_version, o_row_version => "
        ":row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_divide_type_delete(i_divide_type_id => :divide_type_id, "
        "i_row_version => :old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DDIVIDE_TYPE_DIVIDE")};
    entry.newRow = Entry::KeyOnly;
    entry.keyField = QStringLiteral("DIVIDE_TYPE_ID");
    entries << entry;
  }
  {
    Entry entry = editor(
        QStringLiteral("odsStreetEditor"),
        QStringLiteral(
            "select dst.street_id, dst.street_name, nvl(ds.school_short_name, ds.school_name) "
            "school_short_name, dst.rowid, dst.xmin::text row_version from dict_street dst left "
            "join dict_school ds on "
            "ds.school_id = dst.school_id where dst.street_id <> '0' :order_by"),
        QStringLiteral("order by street_name"), kAllOperations,
        {required(QStringLiteral("STREET_NAME"), QStringLiteral("Вулиця")),
         readOnly(kSchool, QStringLiteral("Школа"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_street_insert(o_doa__rowid => :o_doa__rowid, i_dict_street_id "
        "=> :street_id, i_dict_street_name => :street_name, o_row_version => :row_version); end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_street_update(i_dict_street_id => :street_id, "
        "i_dict_street_name => :street_name, i_row_version => :old_row_version, o_row_version => "
        ":row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_street_delete(i_dict_street_id => :street_id, i_row_version => "
        ":old_row_version); end;");
    entry.applyErrors = {QStringLiteral("FK_DSTREET_MC_ALIEN")};
    entry.newRow = Entry::SchoolRowWithoutUse;
    entry.keyField = QStringLiteral("STREET_ID");
    entries << entry;
  }
  {
    // Sources of pay: the administrator types the key of a new row.
    Entry entry =
        editor(QStringLiteral("odsPaymentTypeEditor"),
               QStringLiteral("select payment_type_id, payment_type_name, rowid, xmin::text "
                              "row_version "
                              "from dict_payment_type :order_by"),
               QStringLiteral("order by payment_type_id"), kAllOperations,
               {required(QStringLiteral("PAYMENT_TYPE_ID"), QStringLiteral("Код")),
                required(QStringLiteral("PAYMENT_TYPE_NAME"), QStringLiteral("Тип оплати"))});
    entry.insertSql = QStringLiteral(
        "begin pck_admin_dict.dict_payment_type_insert(o_doa__rowid => :o_doa__rowid, "
        "i_payment_type_id => :payment_type_id, i_payment_type_name => :payment_type_name, "
        "o_row_version => :row_version); "
        "end;");
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_payment_type_update(i_payment_type_id => :payment_type_id, "
        "i_payment_type_name => :payment_type_name, "
        "i_old_payment_type_id => :old_payment_type_id, i_row_version => :old_row_version, "
        "o_row_version => :row_version); end;");
    entry.deleteSql = QStringLiteral(
        "begin pck_admin_dict.dict_payment_type_delete(i_payment_type_id => :payment_type_id, "
        "i_row_version => :old_row_version); "
        "end;");
    entry.applyErrors = {QStringLiteral("FK_DPAY_TYP_EMPLOYEE"),
                        QStringLiteral("FK_DPAY_TYP_HIST_EMPLOYEE")};
    entries << entry;
  }

  // ---- other editors ----------------------------------------------------------------------
  {
    Entry entry = editor(
        QStringLiteral("odsPlaceTypeEditor"),
        QStringLiteral("select place_type_id, place_type_name, is_used, rowid, xmin::text "
                       "row_version "
                       "from dict_place_type :order_by"),
        QStringLiteral("order by place_type_name"), kUpdateOnly,
        {required(QStringLiteral("PLACE_TYPE_NAME"), QStringLiteral("Тип населеного пункту")),
         field(kIsUsed, kUsedLabel)});
    entry.updateSql = QStringLiteral(
        "begin pck_admin_dict.dict_place_type_update(i_place_type_id => :place_type_id, "
        "i_place_type_name => :place_type_name, i_is_used => :is_used, i_row_version => "
        ":old_row_version, o_row_version => :row_version); end;");
    entries << entry;
  }
  {
    // Which index of the 83-РВК return each discipline in use counts under.
    Entry entry = editor(QStringLiteral("odsDisciplineMegadisciplineEditor"),
                       QStringLiteral("select dd.discipline_id, dd.discipline_name, zldi.index_id, "
                                      "dd.rowid, zldi.xmin::text row_version "
                                      "from dict_discipline dd "
                                      "left join znz_link_disc_index zldi "
                                      "on zldi.discipline_id = dd.discipline_id "
                                      "where dd.is_used = 1 and dd.discipline_id > 0 "
                                      "and dd.discipline_id not in (66, 67, 68) :order_by"),
                       QStringLiteral("order by discipline_name"), kUpdateOnly,
                       {readOnly(QStringLiteral("DISCIPLINE_NAME"), QStringLiteral("Дисципліна"))});
    // The link's version as read (null: the discipline had none).
    entry.updateSql = QStringLiteral(
        "begin pck_znz.megadiscipine_update(i_discipline_id => :DISCIPLINE_ID, "
        "i_index_id => :INDEX_ID, i_row_version => :OLD_ROW_VERSION, "
        "o_row_version => :ROW_VERSION); end;");
    entry.lookups << Entry::Lookup{
        QStringLiteral("MEGADISCIPLINE"), QStringLiteral("Дисципліна звіту 83-РВК"),
        QStringLiteral("INDEX_ID"),       QStringLiteral("odsMegadiscipline"),
        QStringLiteral("INDEX_ID"),       QStringLiteral("ALIAS")};
    entries << entry;
  }

  // ---- shown only ---------------------------------------------------------------------------
  entries << editor(
      QStringLiteral("odsPrivilegePupTypeEditor"),
      QStringLiteral("select pup_privilege_type_id, pup_privilege_type_name, rowid "
                     "from dict_pup_privelege_type :order_by"),
      QStringLiteral("order by pup_privilege_type_name"), 0,
      {readOnly(QStringLiteral("PUP_PRIVILEGE_TYPE_NAME"), QStringLiteral("Тип групи пільг"))});
  entries << editor(
      QStringLiteral("odsEmployeeTypeEditor"),
      QStringLiteral("select employee_type_id, employee_type_name, rowid "
                     "from dict_employee_type :order_by"),
      QStringLiteral("order by employee_type_name"), 0,
      {readOnly(QStringLiteral("EMPLOYEE_TYPE_NAME"), QStringLiteral("Тип співробітника"))});
  entries << editor(
      QStringLiteral("odsWhyNotStudy"),
      QStringLiteral("select why_not_study_id, why_not_study_name, is_used, rowid "
                     "from dict_why_not_study :order_by"),
      QStringLiteral("order by why_not_study_name"), 0,
      {readOnly(QStringLiteral("WHY_NOT_STUDY_NAME"), QStringLiteral("Причина невідвідування")),
       readOnly(kIsUsed, kUsedLabel)});
  entries << editor(QStringLiteral("odsAdvSalaryTypeEditor"),
                  QStringLiteral("select adv_salary_type_id, adv_salary_type_name, min_rate, "
                                 "max_rate, rowid from dict_adv_salary_type :order_by"),
                  QStringLiteral("order by adv_salary_type_name"), 0,
                  {readOnly(QStringLiteral("ADV_SALARY_TYPE_NAME"), QStringLiteral("Надбавка")),
                   readOnly(QStringLiteral("MIN_RATE"), QStringLiteral("Мінімальна ставка, %")),
                   readOnly(QStringLiteral("MAX_RATE"), QStringLiteral("Максимальна ставка, %"))});
  entries << editor(
      QStringLiteral("odsWeekEditor"),
      QStringLiteral("select week_id, begin_date, week_schedule_id, rowid "
                     "from dict_week :order_by"),
      QStringLiteral("order by begin_date desc"), 0,
      {readOnly(QStringLiteral("BEGIN_DATE"), QStringLiteral("Дата початку тижня")),
       readOnly(QStringLiteral("WEEK_SCHEDULE_ID"), QStringLiteral("Номер тижня за розкладом"))});
  entries << editor(QStringLiteral("odsNearSchoolEditor"),
                  QStringLiteral("select mns.mc_near_school_id, mns.psevdo, ds.school_name, "
                                 "mns.rowid from mc_near_school mns "
                                 "join dict_school ds on ds.school_id = mns.mc_near_school_id "
                                 ":order_by"),
                  QStringLiteral("order by psevdo"), 0,
                  {readOnly(QStringLiteral("PSEVDO"), QStringLiteral("Умовна назва")),
                   readOnly(QStringLiteral("SCHOOL_NAME"), QStringLiteral("Повна назва школи"))});
  return entries;
}

}  // namespace

const QList<TDictDataSetEntry>& DictionaryDataSetEntries() {
  static const QList<TDictDataSetEntry> entries = buildEntries();
  return entries;
}

}  // namespace shell
