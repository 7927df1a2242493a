// The guarded routines of tests/db/tst_rowversions: every routine that program users may
// execute, that writes a table and that takes the version its window read, with a call of it
// on a row of the fixture below. A routine added later that writes goes here (or, with the
// reason it takes no version, into docs/concurrent-edits.md).
//
// A case names
//   routine  as the catalogue does: "schema.name", or "schema.name(argument types)" where
//            program users may execute several routines of that name;
//   row      the row the window read: "table where condition" (several rows where the
//            window's row is made of several);
//   args     the arguments the row does not give, as in a call: "i_x => 1, i_y => 'a'"
//            (%V% stands for the version read). Every other input parameter takes the read
//            row's value of the column of its name without "i_" (i_name: the column name),
//            i_row_version the version read, and the rest null;
//   version  the query of the version as the window reads it, where it is not the xmin of
//            the row (a grid row of several table rows);
//   nullMeansNoRow  a null version is what the window sends for a row it read as missing, so
//            it is not refused as a blind write.
// The test calls the routine as a program user with every right, in a transaction rolled back
// after each call: with the version read after a second session changed the row (refused
// with ORA-20010), with none (refused too), and with the current one (passes).
#pragma once

#include <QString>
#include <vector>

namespace tavn::test::rowversions {

struct Guard {
  QString routine;
  QString row;
  QString args = {};
  QString version = {};
  bool nullMeansNoRow = false;
};

// The rows the cases read: keys begin with "RV"; %SCHOOL% is the installation's school, %YEAR%
// the current study year.
inline QString fixture() {
  return QString::fromUtf8(R"(
do $$
declare
  s integer := (select min(school_id) from tavn.dict_school);
  y integer := (select setting_value::integer from tavn.setting where setting_id = 'STUDY_YEAR');
begin
  -- the school's own dictionaries: row 1 is changed, row 2 deleted
  insert into tavn.dict_building (building_id, building_name, is_used, school_id) values
    ('RVBLD0000001', 'Корпус 1', 1, s), ('RVBLD0000002', 'Корпус 2', 1, s);
  insert into tavn.dict_floor (floor_id, floor_name, floor_number, is_used, school_id) values
    ('RVFLR0000001', 'Поверх 1', 1, 1, s), ('RVFLR0000002', 'Поверх 2', 2, 1, s),
    ('RVFLR0000003', 'Поверх 3', 3, 1, s);
  insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id, school_id)
  values ('RVBFL0000001', 'RVBLD0000001', 'RVFLR0000001', s),
         ('RVBFL0000002', 'RVBLD0000001', 'RVFLR0000002', s);
  insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id,
                            pupil_count, is_used, is_paid, school_id) values
    ('RVCAB0000001', 'Кабінет 1', 1, 'RVBFL0000001', 30, 1, 0, s),
    ('RVCAB0000002', 'Кабінет 2', 2, 'RVBFL0000001', 30, 1, 0, s);
  insert into tavn.dict_att_course (att_course_id, att_course_name, is_used, school_id) values
    ('RVATC0000001', 'Курси 1', 1, s), ('RVATC0000002', 'Курси 2', 1, s);
  insert into tavn.dict_custom_speciality (custom_speciality_id, custom_speciality_name,
                                           is_used, school_id) values
    ('RVCSP0000001', 'Спеціальність 1', 1, s), ('RVCSP0000002', 'Спеціальність 2', 1, s);
  insert into tavn.dict_custom_vnz (custom_vnz_id, custom_vnz_name, is_used, school_id) values
    ('RVCVZ0000001', 'ВНЗ 1', 1, s), ('RVCVZ0000002', 'ВНЗ 2', 1, s);
  insert into tavn.dict_divide_type (divide_type_id, divide_name, school_id) values
    ('RVDVT0000001', 'Поділ 1', s), ('RVDVT0000002', 'Поділ 2', s);
  insert into tavn.dict_educ_commission (educ_commission_id, educ_commission_name,
                                         educ_commission_date, is_used, school_id) values
    ('RVEDC0000001', 'Комісія 1', date '2026-06-01', 1, s),
    ('RVEDC0000002', 'Комісія 2', date '2026-06-01', 1, s);
  insert into tavn.dict_order_type (order_type_id, order_type_name, is_used, school_id) values
    ('RVORT0000001', 'Тип 1', 1, s), ('RVORT0000002', 'Тип 2', 1, s);
  insert into tavn.dict_org_attestation (org_attestation_id, org_attestation_name,
                                         org_attestation_short_name, is_used, school_id) values
    ('RVORA0000001', 'Атестаційна комісія 1', 'АК 1', 1, s),
    ('RVORA0000002', 'Атестаційна комісія 2', 'АК 2', 1, s);
  insert into tavn.dict_org_retraining (org_retraining_id, org_retraining_name, is_used,
                                        school_id) values
    ('RVORR0000001', 'Інститут 1', 1, s), ('RVORR0000002', 'Інститут 2', 1, s);
  insert into tavn.dict_payment_type (payment_type_id, payment_type_name) values
    (901, 'Оплата 1'), (902, 'Оплата 2');
  insert into tavn.dict_position_job (position_job_id, position_name, is_used, school_id)
  values ('RVPSJ0000001', 'Посада 1', 1, s), ('RVPSJ0000002', 'Посада 2', 1, s);
  insert into tavn.dict_street (street_id, street_name, school_id) values
    ('RVSTR0000001', 'Вулиця 1', s), ('RVSTR0000002', 'Вулиця 2', s);
end
$$;
)");
}

// A central dictionary's row switched in or out of use: its key is the table's smallest.
inline Guard centralSwitch(const char* routine, const char* table, const char* key) {
  return {QString("pck_admin_dict.%1").arg(routine),
          QString("tavn.%1 where %2 = (select min(%2) from tavn.%1)").arg(table, key)};
}

inline const std::vector<Guard>& guards() {
  static const std::vector<Guard> all = [] {
    std::vector<Guard> g = {
        // ---- dictionaries ----------------------------------------------------------------
        centralSwitch("dict_academic_status_update", "dict_academic_status",
                      "academic_status_id"),
        centralSwitch("dict_attestation_type_update", "dict_attestation_type",
                      "attestation_type_id"),
        centralSwitch("dict_cabinet_spec_update", "dict_cabinet_specialization",
                      "cabinet_spec_id"),
        centralSwitch("dict_class_profile_update", "dict_study_class_profile",
                      "study_class_profile_id"),
        centralSwitch("dict_country_update", "dict_country", "country_id"),
        centralSwitch("dict_degree_update", "dict_degree", "degree_id"),
        centralSwitch("dict_discipline_update", "dict_discipline", "discipline_id"),
        centralSwitch("dict_division_direction_update", "dict_division_direction",
                      "division_direction_id"),
        centralSwitch("dict_division_profile_update", "dict_division_profile",
                      "division_profile_id"),
        centralSwitch("dict_division_type_update", "dict_division_type", "division_type_id"),
        centralSwitch("dict_education_type_update", "dict_education_type", "education_type_id"),
        centralSwitch("dict_educational_lang_update", "dict_educational_language",
                      "educational_language_id"),
        centralSwitch("dict_emp_gr_privilege_update", "dict_emp_group_privilege",
                      "emp_group_privilege_id"),
        centralSwitch("dict_emp_privilege_update", "dict_emp_privilege", "emp_privilege_id"),
        centralSwitch("dict_employee_state_update", "dict_employee_state", "employee_state_id"),
        centralSwitch("dict_forward_employment_update", "dict_forward_employment",
                      "forward_employment_id"),
        centralSwitch("dict_gov_award_type_update", "dict_government_award_type",
                      "government_award_type_id"),
        centralSwitch("dict_government_award_update", "dict_government_award",
                      "government_award_id"),
        centralSwitch("dict_methodical_union_update", "dict_methodical_union",
                      "methodical_union_id"),
        centralSwitch("dict_parallel_update", "dict_parallel", "parallel_id"),
        centralSwitch("dict_parent_type_update", "dict_parent_type", "parent_type_id"),
        centralSwitch("dict_position_update", "dict_position", "position_id"),
        centralSwitch("dict_pup_gr_privilege_update", "dict_pup_group_privilege",
                      "pup_group_privilege_id"),
        centralSwitch("dict_pup_privilege_update", "dict_pup_privilege", "pup_privilege_id"),
        centralSwitch("dict_pupil_state_update", "dict_pupil_state", "pupil_state_id"),
        centralSwitch("dict_qualif_level_update", "dict_qualification_level",
                      "qualification_level_id"),
        centralSwitch("dict_speciality_update", "dict_speciality", "speciality_id"),
        centralSwitch("dict_study_class_type_update", "dict_study_class_type",
                      "study_class_type_id"),
        centralSwitch("dict_study_year_update", "dict_study_year", "study_year_id"),
        {"pck_admin_dict.dict_place_type_update",
         "tavn.dict_place_type where place_type_id = (select min(place_type_id) "
         "from tavn.dict_place_type)"},
        {"pck_admin_dict.dict_discipline_link_update",
         "tavn.dict_discipline_link where discipline_link_id = (select min(discipline_link_id) "
         "from tavn.dict_discipline_link)"},
        {"pck_admin_dict.dict_payment_type_update",
         "tavn.dict_payment_type where payment_type_id = 901"},
        {"pck_admin_dict.dict_payment_type_delete",
         "tavn.dict_payment_type where payment_type_id = 902"},
        {"pck_admin_dict.dict_building_update",
         "tavn.dict_building where building_id = 'RVBLD0000001'"},
        {"pck_admin_dict.dict_building_delete",
         "tavn.dict_building where building_id = 'RVBLD0000002'"},
        {"pck_admin_dict.dict_floor_update", "tavn.dict_floor where floor_id = 'RVFLR0000001'"},
        {"pck_admin_dict.dict_floor_delete", "tavn.dict_floor where floor_id = 'RVFLR0000003'"},
        {"pck_admin_dict.dict_build_floor_update",
         "tavn.dict_building_floor where building_floor_id = 'RVBFL0000001'"},
        {"pck_admin_dict.dict_build_floor_delete",
         "tavn.dict_building_floor where building_floor_id = 'RVBFL0000002'"},
        {"pck_admin_dict.dict_cabinet_update", "tavn.cabinet where cabinet_id = 'RVCAB0000001'"},
        {"pck_admin_dict.dict_cabinet_delete", "tavn.cabinet where cabinet_id = 'RVCAB0000002'"},
        {"pck_admin_dict.dict_att_course_update",
         "tavn.dict_att_course where att_course_id = 'RVATC0000001'"},
        {"pck_admin_dict.dict_att_course_delete",
         "tavn.dict_att_course where att_course_id = 'RVATC0000002'"},
        {"pck_admin_dict.dict_custom_speciality_update",
         "tavn.dict_custom_speciality where custom_speciality_id = 'RVCSP0000001'"},
        {"pck_admin_dict.dict_custom_speciality_delete",
         "tavn.dict_custom_speciality where custom_speciality_id = 'RVCSP0000002'"},
        {"pck_admin_dict.dict_custom_vnz_update",
         "tavn.dict_custom_vnz where custom_vnz_id = 'RVCVZ0000001'"},
        {"pck_admin_dict.dict_custom_vnz_delete",
         "tavn.dict_custom_vnz where custom_vnz_id = 'RVCVZ0000002'"},
        {"pck_admin_dict.dict_divide_type_update",
         "tavn.dict_divide_type where divide_type_id = 'RVDVT0000001'"},
        {"pck_admin_dict.dict_divide_type_delete",
         "tavn.dict_divide_type where divide_type_id = 'RVDVT0000002'"},
        {"pck_admin_dict.dict_educ_commission_update",
         "tavn.dict_educ_commission where educ_commission_id = 'RVEDC0000001'"},
        {"pck_admin_dict.dict_educ_commission_delete",
         "tavn.dict_educ_commission where educ_commission_id = 'RVEDC0000002'"},
        {"pck_admin_dict.dict_order_type_update",
         "tavn.dict_order_type where order_type_id = 'RVORT0000001'"},
        {"pck_admin_dict.dict_order_type_delete",
         "tavn.dict_order_type where order_type_id = 'RVORT0000002'"},
        {"pck_admin_dict.dict_org_attestation_update",
         "tavn.dict_org_attestation where org_attestation_id = 'RVORA0000001'"},
        {"pck_admin_dict.dict_org_attestation_delete",
         "tavn.dict_org_attestation where org_attestation_id = 'RVORA0000002'"},
        {"pck_admin_dict.dict_org_retraining_update",
         "tavn.dict_org_retraining where org_retraining_id = 'RVORR0000001'"},
        {"pck_admin_dict.dict_org_retraining_delete",
         "tavn.dict_org_retraining where org_retraining_id = 'RVORR0000002'"},
        {"pck_admin_dict.dict_position_job_update",
         "tavn.dict_position_job where position_job_id = 'RVPSJ0000001'"},
        {"pck_admin_dict.dict_position_job_delete",
         "tavn.dict_position_job where position_job_id = 'RVPSJ0000002'"},
        {"pck_admin_dict.dict_street_update", "tavn.dict_street where street_id = 'RVSTR0000001'",
         "i_dict_street_id => 'RVSTR0000001', i_dict_street_name => 'Вулиця'"},
        {"pck_admin_dict.dict_street_delete", "tavn.dict_street where street_id = 'RVSTR0000002'",
         "i_dict_street_id => 'RVSTR0000002'"},
    };
    return g;
  }();
  return all;
}

}  // namespace tavn::test::rowversions
