-- The dated versions of the employee's card (hist_employee), written by administrators who
-- may also edit the staff's cards. The sex, the date of birth and the starts of the lengths
-- of service belong to the employee, not to a version: they are taken and ignored here.
create schema if not exists pck_admin_employee;

create or replace function pck_admin_employee.check_version(i_employee_id varchar,
                                                            i_actual_from date)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_employee.check_detail(i_employee_id);
  if i_actual_from is null or i_actual_from >= current_date + 1 then
    perform pck_error.raise_application_error(-20616,
      'Дата в історії не може бути більшою за сьогоднішню.');
  end if;
end;
$$;

create or replace procedure pck_admin_employee.hist_employee_insert(
  out o_doa__rowid bigint,
  i_employee_id varchar, i_last_name varchar, i_first_name varchar, i_middle_name varchar,
  i_sex_id integer, i_date_of_birth date, i_address varchar, i_phone varchar,
  i_identification_code varchar, i_child_before_18 integer, i_is_military_service integer,
  i_passport_serial varchar, i_passport_number varchar, i_passport_date date,
  i_is_young_specialist integer, i_passport_organization varchar, i_pension_id integer,
  i_is_pension_fasility integer, i_payment_type_id integer, i_clock_number varchar,
  i_is_teach_ukr integer, i_is_work_speciality integer, i_decree_number varchar,
  i_general_record_begin date, i_general_record_year integer, i_general_record_month integer,
  i_general_record_day integer, i_pedagogic_record_begin date, i_pedagogic_record_year integer,
  i_pedagogic_record_month integer, i_pedagogic_record_day integer,
  i_qualification_level_id integer, i_qualification_date date, i_academic_status_id integer,
  i_academic_status_date date, i_degree_id integer, i_degree_date date,
  i_methodical_union_id integer, i_department_id varchar, i_note varchar, i_actual_from date,
  i_country_id integer, i_employee_type_id integer, i_e_mail varchar,
  i_place_type_id integer, i_is_met_union_leader integer, i_is_library_worker integer,
  i_custom1 varchar, i_custom2 varchar, i_custom3 varchar, i_postal_code varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_version(i_employee_id, i_actual_from);
  perform pck_employee.check_card_rules(i_is_young_specialist, i_pension_id);
  insert into hist_employee as h (
    employee_id, actual_from, last_name, first_name, middle_name, address, phone,
    identification_code, child_before_18, is_military_service, passport_serial,
    passport_number, passport_organization, passport_date, is_young_specialist, pension_id,
    is_pension_fasility, payment_type_id, clock_number, is_teach_ukr, is_work_speciality,
    decree_number, general_record_year, general_record_month, general_record_day,
    pedagogic_record_year, pedagogic_record_month, pedagogic_record_day,
    qualification_level_id, qualification_date, academic_status_id, academic_status_date,
    degree_id, degree_date, methodical_union_id, department_id, note, country_id,
    employee_type_id, e_mail, place_type_id, is_met_union_leader, is_library_worker, custom1,
    custom2, custom3, postal_code)
  values (
    i_employee_id, i_actual_from, i_last_name, nullif(i_first_name, ''),
    nullif(i_middle_name, ''), nullif(i_address, ''), nullif(i_phone, ''),
    nullif(i_identification_code, ''), i_child_before_18, i_is_military_service,
    nullif(i_passport_serial, ''), nullif(i_passport_number, ''),
    nullif(i_passport_organization, ''), i_passport_date, i_is_young_specialist, i_pension_id,
    i_is_pension_fasility, i_payment_type_id, nullif(i_clock_number, ''), i_is_teach_ukr,
    i_is_work_speciality, nullif(i_decree_number, ''), i_general_record_year,
    i_general_record_month, i_general_record_day, i_pedagogic_record_year,
    i_pedagogic_record_month, i_pedagogic_record_day, i_qualification_level_id,
    i_qualification_date, i_academic_status_id, i_academic_status_date, i_degree_id,
    i_degree_date, i_methodical_union_id, nullif(i_department_id, ''), nullif(i_note, ''),
    i_country_id, i_employee_type_id, nullif(i_e_mail, ''), i_place_type_id,
    i_is_met_union_leader, i_is_library_worker, nullif(i_custom1, ''), nullif(i_custom2, ''),
    nullif(i_custom3, ''), nullif(i_postal_code, ''))
  returning h.rowid into o_doa__rowid;
end;
$$;

create or replace procedure pck_admin_employee.hist_employee_update(
  i_employee_id varchar, i_last_name varchar, i_first_name varchar, i_middle_name varchar,
  i_sex_id integer, i_date_of_birth date, i_address varchar, i_phone varchar,
  i_identification_code varchar, i_child_before_18 integer, i_is_military_service integer,
  i_passport_serial varchar, i_passport_number varchar, i_passport_date date,
  i_is_young_specialist integer, i_passport_organization varchar, i_pension_id integer,
  i_is_pension_fasility integer, i_payment_type_id integer, i_clock_number varchar,
  i_is_teach_ukr integer, i_is_work_speciality integer, i_decree_number varchar,
  i_general_record_begin date, i_general_record_year integer, i_general_record_month integer,
  i_general_record_day integer, i_pedagogic_record_begin date, i_pedagogic_record_year integer,
  i_pedagogic_record_month integer, i_pedagogic_record_day integer,
  i_qualification_level_id integer, i_qualification_date date, i_academic_status_id integer,
  i_academic_status_date date, i_degree_id integer, i_degree_date date,
  i_methodical_union_id integer, i_department_id varchar, i_note varchar, i_actual_from date,
  i_actual_from_old date, i_country_id integer, i_employee_type_id integer, i_e_mail varchar,
  i_place_type_id integer, i_is_met_union_leader integer, i_is_library_worker integer,
  i_custom1 varchar, i_custom2 varchar, i_custom3 varchar, i_postal_code varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_version(i_employee_id, i_actual_from);
  perform pck_employee.check_card_rules(i_is_young_specialist, i_pension_id);
  update hist_employee
     set actual_from = i_actual_from, last_name = i_last_name,
         first_name = nullif(i_first_name, ''), middle_name = nullif(i_middle_name, ''),
         address = nullif(i_address, ''), phone = nullif(i_phone, ''),
         identification_code = nullif(i_identification_code, ''),
         child_before_18 = i_child_before_18, is_military_service = i_is_military_service,
         passport_serial = nullif(i_passport_serial, ''),
         passport_number = nullif(i_passport_number, ''),
         passport_organization = nullif(i_passport_organization, ''),
         passport_date = i_passport_date, is_young_specialist = i_is_young_specialist,
         pension_id = i_pension_id, is_pension_fasility = i_is_pension_fasility,
         payment_type_id = i_payment_type_id, clock_number = nullif(i_clock_number, ''),
         is_teach_ukr = i_is_teach_ukr, is_work_speciality = i_is_work_speciality,
         decree_number = nullif(i_decree_number, ''),
         general_record_year = i_general_record_year,
         general_record_month = i_general_record_month,
         general_record_day = i_general_record_day,
         pedagogic_record_year = i_pedagogic_record_year,
         pedagogic_record_month = i_pedagogic_record_month,
         pedagogic_record_day = i_pedagogic_record_day,
         qualification_level_id = i_qualification_level_id,
         qualification_date = i_qualification_date, academic_status_id = i_academic_status_id,
         academic_status_date = i_academic_status_date, degree_id = i_degree_id,
         degree_date = i_degree_date, methodical_union_id = i_methodical_union_id,
         department_id = nullif(i_department_id, ''), note = nullif(i_note, ''),
         country_id = i_country_id, employee_type_id = i_employee_type_id,
         e_mail = nullif(i_e_mail, ''), place_type_id = i_place_type_id,
         is_met_union_leader = i_is_met_union_leader, is_library_worker = i_is_library_worker,
         custom1 = nullif(i_custom1, ''), custom2 = nullif(i_custom2, ''),
         custom3 = nullif(i_custom3, ''), postal_code = nullif(i_postal_code, '')
   where employee_id = i_employee_id and actual_from = coalesce(i_actual_from_old, i_actual_from);
  if not found then
    perform pck_error.raise_application_error(-20617,
      'Запису історії анкети не знайдено: його змінив чи видалив інший користувач.');
  end if;
end;
$$;
