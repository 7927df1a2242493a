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
//            (%V% stands for the version read, {select ...} for the value of the query, run
//            before the call). Every other input parameter takes the read
//            row's value of the column of its name without "i_" (i_name: the column name),
//            i_row_version the version read, and the rest null;
//   version  the query of the version as the window reads it, where it is not the xmin of
//            the row (a grid row of several table rows);
//   nullMeansNoRow  a null version is what the window sends for a row it read as missing, so
//            it is not refused as a blind write;
//   insertedBy  for a routine that adds the row when the window read none (a null version):
//            the statement of the second session that adds it meanwhile. The call with no
//            version passes while the row is missing and is refused once it is there;
//   session  statements the window's session runs before the call, in its transaction (what
//            the window has set for its session);
//   kind     the installation's kind for the case (ORGANIZATION_KIND: 2 a school's, 1 an
//            education department's, 0 one that serves every school).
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
  QString insertedBy = {};
  QString session = {};
  int kind = 2;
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

  -- a class, a pupil with two dated versions and two states, a child of the micro-district
  insert into tavn.department (department_id, department_name, department_short_name,
                               study_year_id, parallel_id, alpha, school_id, cabinet_id,
                               educational_language_id, pupil_count, is_under_school) values
    ('RVDEP0000001', '5-А', '5-А', y, 5, 'А', s, 'RVCAB0000001', 1, 25, 0),
    ('RVDEP0000002', '6-Б', '6-Б', y, 6, 'Б', s, null, 1, 25, 0);
  insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
  values ('RVSGR0000000', '5-А', 'RVDEP0000001', 1);
  insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name) values
    ('RVDVD0000001', '2', 1, 'Англійська');
  insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name) values
    ('RVDVD0000002', '2', 2, 'Англійська');
  insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
                                pupil_count, is_department) values
    ('RVSGR0000001', 'Група 1', 'RVDEP0000001', 'RVDVD0000001', 12, 0),
    ('RVSGR0000002', 'Група 2', 'RVDEP0000001', 'RVDVD0000001', 13, 0),
    ('RVSGR0000003', 'Група 3', 'RVDEP0000001', 'RVDVD0000002', 12, 0);
  -- next year's class the pupil goes on to
  insert into tavn.department (department_id, department_name, department_short_name,
                               study_year_id, parallel_id, alpha, school_id,
                               educational_language_id, pupil_count, is_under_school) values
    ('RVDEP0000003', '6-А', '6-А', y + 1, 6, 'А', s, 1, 25, 0);
  insert into tavn.pupil (pupil_id, last_name, first_name, sex_id, date_of_birth, department_id,
                          school_id) values
    ('RVPUP0000001', 'Петренко', 'Іван', 1, date '2014-01-01', 'RVDEP0000001', s);
  insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, department_id,
                               school_id) values
    ('RVPUP0000001', current_date - 20, 'Петренко', 'Іван', 'RVDEP0000001', s),
    ('RVPUP0000001', current_date - 10, 'Петренко', 'Іван', 'RVDEP0000001', s);
  insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
    ('RVPUP0000001', timestamp '2020-09-01 08:00', 1),
    ('RVPUP0000001', timestamp '2024-09-01 08:00', 14);
  insert into tavn.mc_alien (mc_alien_id, last_name, first_name, street_id, house_and_appt_name,
                             sex_id, date_of_birth, date_of_register, school_id) values
    ('RVALN0000001', 'Дитина', 'Перша', 'RVSTR0000001', '1', 1, date '2019-05-05',
     date '2024-01-01', s),
    ('RVALN0000002', 'Дитина', 'Друга', 'RVSTR0000001', '2', 0, date '2019-06-06',
     date '2024-01-01', s);
  insert into tavn.mc_child (mc_child_id, mc_alien_id) values
    ('RVALN0000001', 'RVALN0000001'), ('RVALN0000002', 'RVALN0000002');
  insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id)
  values ('RVINT0000001', 'RVALN0000001', y, s);
  insert into tavn.mc_near_school (mc_near_school_id, psevdo, school_id) values
    ((select min(school_id) from tavn.dict_school where school_id > s), 'Сусідня', s);
  -- an employee with two dated versions, states and positions, and his records
  insert into tavn.employee (employee_id, last_name, first_name, school_id, sex_id,
                             date_of_birth, employee_type_id) values
    ('RVEMP0000001', 'Коваль', 'Олена', s, 0, date '1980-02-02', 1);
  insert into tavn.hist_employee (employee_id, actual_from, last_name, first_name) values
    ('RVEMP0000001', current_date - 20, 'Коваль', 'Олена'),
    ('RVEMP0000001', current_date - 10, 'Коваль', 'Олена');
  insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id,
                                   actual_from) values
    ('RVHES0000001', 'RVEMP0000001', 1, date '2020-09-01'),
    ('RVHES0000002', 'RVEMP0000001', 4, date '2024-09-01');
  insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, quantity,
                                      actual_from) values
    ('RVHEP0000001', 'RVEMP0000001', 1, 1, date '2020-09-01');
  insert into tavn.emp_att_course (emp_course_id, employee_id, course_id, course_date,
                                   certificate_number, school_id) values
    ('RVEAC0000001', 'RVEMP0000001', 'RVATC0000001', date '2024-03-01', 'С-1', s);
  insert into tavn.emp_attestation (emp_attestation_id, employee_id, org_attestation_id,
                                    attestation_type_id, attestation_date, school_id) values
    ('RVEAT0000001', 'RVEMP0000001', 'RVORA0000001', 3, date '2024-04-01', s);
  update tavn.emp_attestation set position_id = 1 where emp_attestation_id = 'RVEAT0000001';
  insert into tavn.emp_retraining (emp_retraining_id, employee_id, org_retraining_id,
                                   desired_qual_level_id, date_begin, date_end, school_id) values
    ('RVERT0000001', 'RVEMP0000001', 'RVORR0000001',
     (select min(qualification_level_id) from tavn.dict_qualification_level),
     date '2024-02-01', date '2024-02-20', s);
  insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id,
                                   teaching_load) values
    ('RVEDG0000001', 'RVEMP0000001', 1, 'RVSGR0000001', 2);
  insert into tavn.list_staff (list_staff_id, position_id, pay_rate, school_id) values
    ('RVLST0000001', (select min(position_id) from tavn.dict_position where position_id > 1), 1,
     s);
  insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
                                       desired_status_id) values
    ('RVEMP0000001', 1, 1, 1, 1);
  insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
                                               week_schedule_id, desired_status_id) values
    ('RVDEP0000001', 1, 1, 1, 1);
  -- a division, the timetable's rows
  insert into tavn.division (division_id, division_name, division_short_name, study_year_id,
    school_id, cabinet_id, division_type_id, division_direction_id, division_profile_id,
    educational_language_id, pupil_count, is_under_school, is_paid_division) values
    ('RVDIV0000001', 'Гурток 1', 'Гурток', y, s, 'RVCAB0000001', 1, 1, 1, 1, 10, 0, 0),
    ('RVDIV0000002', 'Гурток 2', 'Гурток', y, s, 'RVCAB0000001', 1, 1, 1, 1, 10, 0, 0);
  insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values ('RVSCC0000001', 'Розклад 1', y), ('RVSCC0000002', 'Розклад 2', y);
  insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
                             cabinet_id, discipline_id, day_id, lesson_number_id,
                             week_schedule_id) values
    ('RVSCH0000001', 'RVSCC0000001', 'RVEMP0000001', 'RVSGR0000001', 'RVCAB0000001', 1, 1, 1, 1);
  insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                           cabinet_id, discipline_id) values
    ('RVLES0000001', current_date, 1, 'RVEMP0000001', 'RVSGR0000001', 'RVCAB0000001', 1),
    ('RVLES0000002', current_date, 2, 'RVEMP0000001', 'RVSGR0000001', 'RVCAB0000001', 1);
  insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id,
                                        cabinet_id, discipline_id) values
    ('RVLSB0000001', 'RVLES0000002', 'RVEMP0000001', 'RVCAB0000001', 1);
  insert into tavn.individual_lesson (individual_lesson_id, lesson_id, pupil_id) values
    ('RVILS0000001', 'RVLES0000001', 'RVPUP0000001');
  insert into tavn.sch_individual_lesson (sch_individual_lesson_id, lesson_id, pupil_id) values
    ('RVSIL0000001', 'RVSCH0000001', 'RVPUP0000001');
  -- plans
  insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
                                       study_year_id, is_used, school_id) values
    ('RVSPT0000001', 'Типовий план', y, 1, s), ('RVSPT0000002', 'Типовий план 2', y, 1, s);
  insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
                                              discipline_id, parallel_id, lower_bound,
                                              upper_bound) values
    ('RVSTD0000005', 'RVSPT0000002', 1, 5, 2, 3), ('RVSTD0000006', 'RVSPT0000002', 1, 6, 2, 3);
  insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                               study_year_id, parallel_id) values
    ('RVSPL0000001', 'План 5', 'RVSPT0000001', s, y, 5);
  -- orders
  insert into tavn.dict_order_paragraph (order_paragraph_id, order_paragraph_name,
                                         doc_paragraph, paragraph_type_id, is_used, school_id)
  values ('RVDOP0000001', 'Параграф', 'текст', 1, 1, s),
         ('RVDOP0000002', 'Параграф 2', 'текст', 1, 1, s),
         ('RVDOP0000003', 'Параграф 3', 'текст', 1, 1, s);
  insert into tavn.dict_order_header_footer (header_footer_id, header_footer_name,
                                             header_footer_date, is_header, header_footer_text,
                                             school_id) values
    ('RVHDF0000001', 'Заголовок', timestamp '2024-01-01', 1, 'текст', s);
  insert into tavn.dict_order_numerator (order_numerator_id, order_numerator_name,
                                         order_numerator_mask, mask_counter_position,
                                         leading_nulls, counter_year_reset, simbols_count,
                                         counter_cur_value, is_used, school_id) values
    ('RVNUM0000001', 'Нумератор', '#', 0, 0, 0, 3, 1, 1, s);
  insert into tavn.order_tbl (order_id, order_descr, order_type_id, order_state_id, order_date,
                              order_series, order_number, is_template, is_internal, school_id)
  values ('RVORD0000001', 'Наказ', 'RVORT0000001', 1, timestamp '2026-09-01', 'К', '1', 0, 0, s);
  insert into tavn.order_tbl (order_id, order_descr, order_type_id, order_state_id, order_date,
                              order_series, order_number, is_template, is_internal, school_id)
  values ('RVORD0000002', 'Наказ 2', 'RVORT0000001', 2, timestamp '2026-09-01', 'К', '2', 0, 0,
          s);
  insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, priority,
                                    is_applied, paragraph_text) values
    ('RVOPR0000001', 'RVORD0000001', 'RVDOP0000001', 1, 0, 'текст'),
    ('RVOPR0000002', 'RVORD0000002', 'RVDOP0000001', 1, 0, 'текст');
  -- the school's passport, the exchange's node, another account with its rights
  insert into tavn.dict_setting_tavn (school_id, school_address) values (s, 'вул. Шкільна, 1');
  insert into tavn.ds_node (node_id, node_name, school_id) values ('RVNOD0000001', 'Вузол', s);
  insert into tavn.um_valid_user (user_usergroup_id, login, is_user, comments) values
    ('RVOTHERUSER1', 'rv_other_user', 1, 'Інший');
  insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) values
    ('RVOTHERUSER1', 2, 1);
  -- a return's item and its language rows
  insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id) values
    ('RVZNI0000001', 0, y, s, 0);
  insert into tavn.znz_lang (lang_id, item_id, part_id, discipline_id, order_id) values
    ('RVZNL0000001', 'RVZNI0000001', 1, 1, 1);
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
        // ---- pupils, the micro-district ------------------------------------------------------
        {"pck_pupil.pupil_update", "tavn.pupil where pupil_id = 'RVPUP0000001'",
         "i_is_new_photo => 0"},
        {"pck_pupil.pupil_touch", "tavn.pupil where pupil_id = 'RVPUP0000001'"},
        {"pck_admin_pupil.hist_pupil_update",
         "tavn.hist_pupil where pupil_id = 'RVPUP0000001' and actual_from = current_date - 10"},
        {"pck_admin_pupil.hist_pupil_delete",
         "tavn.hist_pupil where pupil_id = 'RVPUP0000001' and actual_from = current_date - 20",
         "i_actual_from_old => current_date - 20"},
        {"pck_admin_pupil.hist_pupil_state_update",
         "tavn.hist_pupil_state where pupil_id = 'RVPUP0000001' "
         "and actual_from = timestamp '2024-09-01 08:00'",
         "i_actual_from => date '2024-09-01', i_row_id => {select rowid from tavn.hist_pupil_state "
         "where pupil_id = 'RVPUP0000001' and actual_from = timestamp '2024-09-01 08:00'}"},
        {"pck_admin_pupil.hist_pupil_state_delete",
         "tavn.hist_pupil_state where pupil_id = 'RVPUP0000001' "
         "and actual_from = timestamp '2024-09-01 08:00'"},
        {"pck_child.mc_alien_update", "tavn.mc_alien where mc_alien_id = 'RVALN0000001'"},
        {"pck_child.mc_interview_update",
         "tavn.mc_interview where mc_interview_id = 'RVINT0000001'"},
        {"pck_child.mc_interview_delete",
         "tavn.mc_interview where mc_interview_id = 'RVINT0000001'"},
        {"pck_child.mc_near_school_update", "tavn.mc_near_school where psevdo = 'Сусідня'"},
        {"pck_child.mc_near_school_delete", "tavn.mc_near_school where psevdo = 'Сусідня'"},
        // ---- staff -----------------------------------------------------------------------------
        {"pck_employee.employee_update", "tavn.employee where employee_id = 'RVEMP0000001'",
         "i_is_new_photo => 0"},
        {"pck_employee.employee_touch", "tavn.employee where employee_id = 'RVEMP0000001'"},
        {"pck_admin_employee.hist_employee_update",
         "tavn.hist_employee where employee_id = 'RVEMP0000001' "
         "and actual_from = current_date - 10"},
        {"pck_admin_employee.hist_employee_delete",
         "tavn.hist_employee where employee_id = 'RVEMP0000001' "
         "and actual_from = current_date - 20",
         "i_actual_from_old => current_date - 20"},
        {"pck_admin_employee.hist_emp_state_update",
         "tavn.hist_emp_state where hist_emp_state_id = 'RVHES0000002'",
         "i_row_id => {select rowid from tavn.hist_emp_state where hist_emp_state_id = "
         "'RVHES0000002'}"},
        {"pck_admin_employee.hist_emp_state_delete",
         "tavn.hist_emp_state where hist_emp_state_id = 'RVHES0000002'",
         "i_row_id => {select rowid from tavn.hist_emp_state where hist_emp_state_id = "
         "'RVHES0000002'}"},
        {"pck_admin_employee.hist_emp_position_update",
         "tavn.hist_emp_position where emp_position_id = 'RVHEP0000001'",
         "i_row_id => {select rowid from tavn.hist_emp_position where emp_position_id = "
         "'RVHEP0000001'}"},
        {"pck_admin_employee.hist_emp_position_delete",
         "tavn.hist_emp_position where emp_position_id = 'RVHEP0000001'"},
        {"pck_employee.emp_position_insert",
         "tavn.hist_emp_position where emp_position_id = 'RVHEP0000001'"},
        {"pck_employee.check_load_row",
         "tavn.emp_disc_group where employee_id = 'RVEMP0000001' and discipline_id = 1",
         "i_study_year_id => {select setting_value from tavn.setting where setting_id = "
         "'STUDY_YEAR'}",
         "select string_agg(emp_disc_group_id || ':' || xmin::text, ',' "
         "order by emp_disc_group_id) from tavn.emp_disc_group "
         "where employee_id = 'RVEMP0000001' and discipline_id = 1"},
        {"pck_emp_attestation.emp_att_course_update",
         "tavn.emp_att_course where emp_course_id = 'RVEAC0000001'"},
        {"pck_emp_attestation.emp_att_course_delete",
         "tavn.emp_att_course where emp_course_id = 'RVEAC0000001'"},
        {"pck_emp_attestation.emp_attestation_update",
         "tavn.emp_attestation where emp_attestation_id = 'RVEAT0000001'"},
        {"pck_emp_attestation.emp_attestation_delete",
         "tavn.emp_attestation where emp_attestation_id = 'RVEAT0000001'"},
        {"pck_emp_attestation.emp_retraining_update",
         "tavn.emp_retraining where emp_retraining_id = 'RVERT0000001'"},
        {"pck_emp_attestation.emp_retraining_delete",
         "tavn.emp_retraining where emp_retraining_id = 'RVERT0000001'"},
        {"pck_list_staff.list_staff_update", "tavn.list_staff where list_staff_id = 'RVLST0000001'"},
        {"pck_list_staff.list_staff_delete", "tavn.list_staff where list_staff_id = 'RVLST0000001'"},
        {"pck_scdl_pref_emp.scdl_pref_emp_update",
         "tavn.scdl_pref_employee where employee_id = 'RVEMP0000001' and day_id = 1 "
         "and lesson_number_id = 1 and week_schedule_id = 1",
         "i_desired_status_id => 2", {}, true},
        // ---- school: classes, divisions, groups, plans ---------------------------------------
        {"pck_department.department_update",
         "tavn.department where department_id = 'RVDEP0000001'"},
        {"pck_department.department_delete",
         "tavn.department where department_id = 'RVDEP0000002'"},
        {"pck_division.division_update", "tavn.division where division_id = 'RVDIV0000001'"},
        {"pck_division.division_delete", "tavn.division where division_id = 'RVDIV0000002'"},
        {"pck_study_group.divide_update", "tavn.divide where divide_id = 'RVDVD0000001'"},
        {"pck_study_group.study_group_update",
         "tavn.study_group where study_group_id = 'RVSGR0000002'"},
        {"pck_study_group.study_group_delete",
         "tavn.study_group where study_group_id = 'RVSGR0000002'"},
        {"pck_study_plan.begin_save", "tavn.study_plan where study_plan_id = 'RVSPL0000001'"},
        {"pck_study_plan_typ_discipline.spt_update",
         "tavn.study_plan_typical where study_plan_typical_id = 'RVSPT0000002'",
         "i_spt_id => 'RVSPT0000002', i_year_id => {select study_year_id from "
         "tavn.study_plan_typical where study_plan_typical_id = 'RVSPT0000002'}, "
         "i_spt_name => 'Типовий план 2'"},
        {"pck_study_plan_typ_discipline.sptd_update_also_by_old",
         "tavn.study_plan_typ_discipline where study_plan_typical_id = 'RVSPT0000002' "
         "and discipline_id = 1",
         "i_spt_id => 'RVSPT0000002', i_lower_bounds => array[2, 2]::numeric[], "
         "i_upper_bounds => array[3, 3]::numeric[]",
         "select string_agg(study_plan_typ_disc_id || ':' || xmin::text, ',' "
         "order by study_plan_typ_disc_id) from tavn.study_plan_typ_discipline where study_plan_typical_id = 'RVSPT0000002' "
         "and discipline_id = 1"},
        {"pck_study_plan_typ_discipline.sptd_delete",
         "tavn.study_plan_typ_discipline where study_plan_typical_id = 'RVSPT0000002' "
         "and discipline_id = 1",
         "i_spt_id => 'RVSPT0000002'",
         "select string_agg(study_plan_typ_disc_id || ':' || xmin::text, ',' "
         "order by study_plan_typ_disc_id) from tavn.study_plan_typ_discipline where study_plan_typical_id = 'RVSPT0000002' "
         "and discipline_id = 1"},
        {"pck_setting_tavn.setting_tavn_upsert", "tavn.dict_setting_tavn where school_id = "
         "(select min(school_id) from tavn.dict_school)"},
        {"pck_crypto.ds_node_update", "tavn.ds_node where node_id = 'RVNOD0000001'"},
        {"pck_crypto.ds_node_delete", "tavn.ds_node where node_id = 'RVNOD0000001'"},
        // ---- timetable -------------------------------------------------------------------------
        {"pck_schedule.schedules_catalog_edit",
         "tavn.schedules_catalog where schedules_catalog_id = 'RVSCC0000001'"},
        {"pck_schedule.schedules_catalog_delete",
         "tavn.schedules_catalog where schedules_catalog_id = 'RVSCC0000002'"},
        {"pck_edit_schedule.schedule_update", "tavn.schedule where schedule_id = 'RVSCH0000001'",
         "i_subdiscipline_id => null"},
        {"pck_edit_schedule.schedule_delete", "tavn.schedule where schedule_id = 'RVSCH0000001'"},
        {"pck_edit_schedule.lesson_update", "tavn.lesson where lesson_id = 'RVLES0000001'",
         "i_base_date => current_date, i_day_id => extract(isodow from current_date)::integer"},
        {"pck_edit_schedule.lesson_delete", "tavn.lesson where lesson_id = 'RVLES0000001'"},
        {"pck_edit_schedule.update_substitution",
         "tavn.lesson_substitution where lesson_id = 'RVLES0000002'"},
        {"pck_edit_schedule.delete_substitution",
         "tavn.lesson_substitution where lesson_id = 'RVLES0000002'"},
        {"pck_edit_schedule.update_individual_lesson",
         "tavn.individual_lesson where individual_lesson_id = 'RVILS0000001'",
         "i_is_load => 1"},
        {"pck_edit_schedule.delete_individual_lesson",
         "tavn.individual_lesson where individual_lesson_id = 'RVILS0000001'",
         "i_is_load => 1"},
        {"pck_scdl_pref_dep.scdl_pref_dep_update",
         "tavn.scdl_preference_department where department_id = 'RVDEP0000001' and day_id = 1 "
         "and lesson_number_id = 1 and week_schedule_id = 1",
         "i_desired_status_id => 2", {}, true},
        // ---- orders ----------------------------------------------------------------------------
        {"pck_order.order_update", "tavn.order_tbl where order_id = 'RVORD0000001'"},
        {"pck_order.order_delete", "tavn.order_tbl where order_id = 'RVORD0000001'"},
        {"pck_order.order_paragraph_update",
         "tavn.order_paragraph where paragraph_id = 'RVOPR0000001'"},
        {"pck_order.order_paragraph_change_text",
         "tavn.order_paragraph where paragraph_id = 'RVOPR0000001'"},
        {"pck_order.order_paragraph_delete",
         "tavn.order_paragraph where paragraph_id = 'RVOPR0000001'"},
        {"pck_order.upsert_dict_order_paragraph",
         "tavn.dict_order_paragraph where order_paragraph_id = 'RVDOP0000003'",
         "i_is_insert => 0"},
        {"pck_order.delete_dict_order_paragraph",
         "tavn.dict_order_paragraph where order_paragraph_id = 'RVDOP0000002'"},
        {"pck_order.upsert_header_footer_orders",
         "tavn.dict_order_header_footer where header_footer_id = 'RVHDF0000001'",
         "i_is_insert => 0"},
        {"pck_order.delete_header_footer_orders",
         "tavn.dict_order_header_footer where header_footer_id = 'RVHDF0000001'"},
        {"pck_order_numerator.order_numerator_update",
         "tavn.dict_order_numerator where order_numerator_id = 'RVNUM0000001'"},
        {"pck_order_numerator.order_numerator_delete",
         "tavn.dict_order_numerator where order_numerator_id = 'RVNUM0000001'"},
        // ---- reports, returns, accounts -------------------------------------------------------
        {"pck_report.form_dfm_update",
         "tavn.rm_dfm where dfm_id = (select min(dfm_id) from tavn.rm_dfm)"},
        {.routine = "pck_znz.znz_change_item_state",
         .row = "tavn.znz_item where item_id = 'RVZNI0000001'",
         .args = "i_item_state_id => 1",
         .kind = 0},
        {"pck_znz.znz_item_begin_save", "tavn.znz_item where item_id = 'RVZNI0000001'"},
        {"pck_znz.znz_item_delete", "tavn.znz_item where item_id = 'RVZNI0000001'"},
        {"pck_znz.znz_lang_update", "tavn.znz_lang where lang_id = 'RVZNL0000001'",
         "i_item_row_version => {select xmin from tavn.znz_item where item_id = 'RVZNI0000001'}"},
        {"pck_znz.znz_lang_delete", "tavn.znz_lang where lang_id = 'RVZNL0000001'",
         "i_item_row_version => {select xmin from tavn.znz_item where item_id = 'RVZNI0000001'}"},
        {"pck_znz.znz_lang_insert", "tavn.znz_item where item_id = 'RVZNI0000001'",
         "i_lang_id => 'RVZNL0000002', i_part_id => 2, i_discipline_id => 1, i_order_id => 1, "
         "i_item_row_version => %V%"},
        {.routine = "pck_znz.znz_lang_check_holes",
         .row = "tavn.znz_item where item_id = 'RVZNI0000001'",
         .args = "i_item_row_version => %V%",
         .session = "select set_config('tavn_znz.item_id', 'RVZNI0000001', true)"},
        {"pck_um_admin_shared.edit_user",
         "tavn.um_valid_user where user_usergroup_id = 'RVOTHERUSER1'"},
        {"pck_um_admin_tavn.edit_user",
         "tavn.um_valid_user where user_usergroup_id = 'RVOTHERUSER1'"},
        {"pck_user_management_shared.upd_um_valid_user_operation",
         "tavn.um_valid_user_operation where user_usergroup_id = 'RVOTHERUSER1' "
         "and operation_id = 2",
         "i_is_access => 0"},
        {"pck_user_management_shared.del_um_valid_user_operation",
         "tavn.um_valid_user_operation where user_usergroup_id = 'RVOTHERUSER1' "
         "and operation_id = 2"},
        {.routine = "pck_user_management_shared.ins_um_valid_user_operation",
         .row = "tavn.um_valid_user_operation where user_usergroup_id = 'RVOTHERUSER1' "
                "and operation_id = 3",
         .args = "i_user_usergroup_id => 'RVOTHERUSER1', i_operation_id => 3, i_is_access => 1",
         .insertedBy = "insert into tavn.um_valid_user_operation (user_usergroup_id, "
                       "operation_id, is_access) values ('RVOTHERUSER1', 3, 0)"},

        // ---- windows of lists that act on a row as read ------------------------------------
        {"pck_child.mc_alien_delete", "tavn.mc_alien where mc_alien_id = 'RVALN0000002'"},
        {"pck_study_group.divide_delete", "tavn.divide where divide_id = 'RVDVD0000002'"},
        {"pck_study_plan.study_plan_delete",
         "tavn.study_plan where study_plan_id = 'RVSPL0000001'"},
        {"pck_study_plan_typ_discipline.spt_delete_by_id",
         "tavn.study_plan_typical where study_plan_typical_id = 'RVSPT0000002'",
         "i_spt_id => 'RVSPT0000002'"},
        {"pck_study_plan_typ_discipline.spt_delete",
         "tavn.study_plan_typical where study_plan_typical_id = 'RVSPT0000002'",
         "i_spt_id => 'RVSPT0000002'"},
        {"pck_study_plan_typ_discipline.spt_set_is_used",
         "tavn.study_plan_typical where study_plan_typical_id = 'RVSPT0000002'",
         "i_spt_id => 'RVSPT0000002', i_is_used => 0"},
        {"pck_order.approve_order", "tavn.order_tbl where order_id = 'RVORD0000001'",
         "i_position_id => null"},
        {"pck_order.un_adjust_order", "tavn.order_tbl where order_id = 'RVORD0000002'"},
        {"pck_order_checker.order_execution", "tavn.order_tbl where order_id = 'RVORD0000002'"},
        {.routine = "pck_znz.megadiscipine_update",
         .row = "tavn.znz_link_disc_index where discipline_id = 1",
         .args = "i_index_id => {select max(index_id) from tavn.znz_index "
                 "where index_group_id = 7}",
         .nullMeansNoRow = true},
        // ---- settings --------------------------------------------------------------------------
        {"pck_admin.change_global_preferences",
         "tavn.setting where setting_id = 'SCHOOL_DIRECTOR'",
         "i_setting_value => 'Директорка школи'"},
        {"pck_admin.change_study_mode", "tavn.dict_lesson_session where lesson_session_id in (1, 2)",
         "i_ses2_first_less => {select coalesce(first_lesson, 1) from tavn.dict_lesson_session "
         "where lesson_session_id = 1}, i_ses2_lesson_qnt => 1",
         "select string_agg(lesson_session_id || ':' || xmin::text, ',' "
         "order by lesson_session_id) from tavn.dict_lesson_session "
         "where lesson_session_id in (1, 2)"},
        // ---- the year transfer: each pupil as the wizard read him ----------------------------
        {"pck_pupil_utils.pupil_transfer", "tavn.pupil where pupil_id = 'RVPUP0000001'",
         "i_pupil_list => array['RVPUP0000001'], i_department_id => 'RVDEP0000003', "
         "i_transfer_type => 1, i_transfer_date => current_date, i_pupil_priv_list => array['-1'], "
         "i_source_department_id => 'RVDEP0000001', i_row_versions => array[%V%]::varchar[]"},
        // ---- the foreign-language wizard: each pupil as its finish page read him -------------
        {"pck_pupil_utils.set_foreign", "tavn.pupil where pupil_id = 'RVPUP0000001'",
         "i_pupil_list => array['RVPUP0000001'], i_over_discipline_id => 66, "
         "i_sub_discipline_id => 4, i_only_delete => 0, "
         "i_row_versions => array[%V%]::varchar[]"},
    };
    return g;
  }();
  return all;
}

}  // namespace tavn::test::rowversions
