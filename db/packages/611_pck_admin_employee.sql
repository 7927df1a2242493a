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
  i_custom1 varchar, i_custom2 varchar, i_custom3 varchar, i_postal_code varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('employee', i_employee_id, 'department', i_department_id);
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
  returning h.rowid, h.xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_employee.hist_employee_insert to tavn_user;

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
  i_custom1 varchar, i_custom2 varchar, i_custom3 varchar, i_postal_code varchar,
  i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_rowid bigint;
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('employee', i_employee_id, 'department', i_department_id);
  perform pck_admin_employee.check_version(i_employee_id, i_actual_from);
  select h.rowid into v_rowid from hist_employee h
   where h.employee_id = i_employee_id
     and h.actual_from = coalesce(i_actual_from_old, i_actual_from);
  perform pck_row_version.lock_row('hist_employee', 'rowid', v_rowid, i_row_version);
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
   where rowid = v_rowid
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_admin_employee.hist_employee_update to tavn_user;

-- ---- the history window ------------------------------------------------------------------------
--
-- The history window corrects the past: the states, the appointments and the versions of the
-- card. Each check below answers 1 or raises its named error, so that the window can show the
-- server's text. Errors are raised by their constant names: the code is looked up, so that the
-- same name raised by another package keeps one number.

-- The rights of every write of the window: an administrator of an installation that serves a
-- school, on an employee of that school.
create or replace function pck_admin_employee.check_writer(i_employee_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_employee.check_detail(i_employee_id);
end;
$$;

create or replace function pck_admin_employee.check_not_future(i_date date, i_what varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_date is not null and i_date > current_date then
    perform pck_error.raise_named('ErrorActualSysdate',
      format('Дата %s не може бути більшою за поточну.', i_what), 20640);
  end if;
end;
$$;

-- Deletes one version of the card as it was read (i_row_version). The deletion of the last
-- version removes the employee with his whole card; his teaching load, lessons and
-- substitutions refuse it by their foreign keys.
create or replace procedure pck_admin_employee.hist_employee_delete(i_employee_id varchar,
                                                                    i_actual_from_old date,
                                                                    i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_rowid bigint;
begin
  perform pck_admin_employee.check_writer(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  select h.rowid into v_rowid from hist_employee h
   where h.employee_id = i_employee_id and h.actual_from = i_actual_from_old;
  perform pck_row_version.lock_row('hist_employee', 'rowid', v_rowid, i_row_version);
  delete from hist_employee h where h.rowid = v_rowid;
  if exists (select from hist_employee h where h.employee_id = i_employee_id) then
    return;
  end if;
  if exists (select from um_valid_user u
              where u.employee_id = i_employee_id
                and lower(u.login) = lower(session_user::varchar)) then
    perform pck_error.raise_named('cnstErrDeleteOwnEmployee',
      'Неможливо видалити співробітника, який підключений до бази даних.', 20640);
  end if;
  delete from emp_division d where d.employee_id = i_employee_id;
  delete from employee e where e.employee_id = i_employee_id;
end;
$$;
grant execute on routine pck_admin_employee.hist_employee_delete to tavn_user;

-- Locks a record of the history window's lists (found by its rowid) as it was read: one that
-- another user changed or deleted since, or one of another employee, is refused (ORA-20010).
-- i_table is one of the window's own tables, never the caller's text.
create or replace function pck_admin_employee.lock_record(i_table regclass, i_row_id bigint,
                                                          i_employee_id varchar,
                                                          i_row_version varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_employee_id varchar;
begin
  perform pck_row_version.lock_row(i_table, 'rowid', i_row_id, i_row_version);
  execute format('select t.employee_id from %s t where t.rowid = $1', i_table)
     into v_employee_id
    using i_row_id;
  if v_employee_id is distinct from i_employee_id then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;

-- ---- states ------------------------------------------------------------------------------------

create or replace function pck_admin_employee.check_state(i_employee_id varchar,
                                                          i_actual_from date,
                                                          i_row_id bigint)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_writer(i_employee_id);
  if i_actual_from is null then
    perform pck_error.raise_named('cnstErrorActualFrom',
      'Дата "Актуально Від" повинна бути заповнена.', 20640);
  end if;
  perform pck_admin_employee.check_not_future(i_actual_from, 'прийняття на посаду');
  if exists (select from hist_emp_state h
              where h.employee_id = i_employee_id
                and h.actual_from::date = i_actual_from
                and h.rowid is distinct from i_row_id) then
    perform pck_error.raise_named('cnstErrorDuplicateFieldValue',
      'На одну дату не може бути зареєстровано два стани співробітника.', 20640);
  end if;
end;
$$;

create or replace procedure pck_admin_employee.hist_emp_state_insert(
  out o_doa__rowid bigint, i_employee_id varchar, i_actual_from date,
  i_employee_state_id integer, i_note varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_state(i_employee_id, i_actual_from, null);
  perform pck_school_key.check('employee', i_employee_id);
  insert into hist_emp_state as h (hist_emp_state_id, employee_id, employee_state_id,
                                   actual_from, note)
  values (tavn.get_unique_12(), i_employee_id, i_employee_state_id, i_actual_from,
          nullif(i_note, ''))
  returning h.rowid, h.xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_employee.hist_emp_state_insert to tavn_user;

-- A state keeps its moment of the day while its date stays. The record is written only as it
-- was read (i_row_version), found by its rowid.
create or replace procedure pck_admin_employee.hist_emp_state_update(
  i_employee_id varchar, i_actual_from date, i_employee_state_id integer, i_note varchar,
  i_row_id bigint, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_writer(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  perform pck_admin_employee.lock_record('hist_emp_state', i_row_id, i_employee_id,
                                         i_row_version);
  perform pck_admin_employee.check_state(i_employee_id, i_actual_from, i_row_id);
  update hist_emp_state h
     set actual_from = case when h.actual_from::date = i_actual_from then h.actual_from
                            else i_actual_from::timestamp end,
         employee_state_id = i_employee_state_id, note = nullif(i_note, '')
   where h.rowid = i_row_id
  returning h.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_admin_employee.hist_emp_state_update to tavn_user;

create or replace procedure pck_admin_employee.hist_emp_state_delete(
  i_employee_id varchar, i_row_id bigint, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_writer(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  perform pck_admin_employee.lock_record('hist_emp_state', i_row_id, i_employee_id,
                                         i_row_version);
  delete from hist_emp_state h where h.rowid = i_row_id;
end;
$$;
grant execute on routine pck_admin_employee.hist_emp_state_delete to tavn_user;

-- ---- appointments ------------------------------------------------------------------------------

create or replace function pck_admin_employee.check_position(
  i_employee_id varchar, i_position_id integer, i_quantity numeric, i_actual_from date,
  i_actual_to date)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_writer(i_employee_id);
  if i_actual_from is null then
    perform pck_error.raise_named('cnstErrorActualFrom',
      'Дата "Актуально Від" повинна бути заповнена.', 20640);
  end if;
  perform pck_admin_employee.check_not_future(i_actual_from, 'прийняття на посаду');
  perform pck_admin_employee.check_not_future(i_actual_to, 'звільнення з посади');
  if i_actual_to is not null and i_actual_to < i_actual_from then
    perform pck_employee.refuse('CH_HISTEMPPOS_FROM_MORE_TO');
  end if;
  if i_position_id is null or i_position_id < 0 then
    perform pck_error.raise_application_error(-20602, 'Посаду не вказано.');
  end if;
  if i_quantity is null or i_quantity <= 0 or i_quantity >= 100 then
    perform pck_error.raise_named('cnstErrorPositionPayRate',
      'Кількість окладів має бути більшою за нуль і меншою за 100.', 20640);
  end if;
end;
$$;

create or replace procedure pck_admin_employee.hist_emp_position_insert(
  out o_doa__rowid bigint, i_emp_position_id varchar, i_employee_id varchar,
  i_position_id integer, i_quantity numeric, i_actual_from date, i_actual_to date,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('emp_position', i_emp_position_id, 'employee', i_employee_id);
  perform pck_admin_employee.check_position(i_employee_id, i_position_id, i_quantity,
                                            i_actual_from, i_actual_to);
  perform pck_employee.check_key(i_emp_position_id, 'посада');
  insert into hist_emp_position as p (emp_position_id, employee_id, position_id, quantity,
                                      actual_from, actual_to)
  values (i_emp_position_id, i_employee_id, i_position_id, i_quantity, i_actual_from,
          i_actual_to)
  returning p.rowid, p.xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_employee.hist_emp_position_insert to tavn_user;

create or replace procedure pck_admin_employee.hist_emp_position_update(
  i_emp_position_id varchar, i_employee_id varchar, i_position_id integer, i_quantity numeric,
  i_actual_from date, i_actual_to date, i_row_id bigint, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_employee.check_writer(i_employee_id);
  perform pck_school_key.check('emp_position', i_emp_position_id, 'employee', i_employee_id);
  perform pck_admin_employee.lock_record('hist_emp_position', i_row_id, i_employee_id,
                                         i_row_version);
  perform pck_admin_employee.check_position(i_employee_id, i_position_id, i_quantity,
                                            i_actual_from, i_actual_to);
  update hist_emp_position p
     set position_id = i_position_id, quantity = i_quantity, actual_from = i_actual_from,
         actual_to = i_actual_to
   where p.rowid = i_row_id and p.emp_position_id = i_emp_position_id
  returning p.xmin::text into o_row_version;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_admin_employee.hist_emp_position_update to tavn_user;

create or replace procedure pck_admin_employee.hist_emp_position_delete(
  i_emp_position_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_employee_id varchar;
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('emp_position', i_emp_position_id);
  select p.employee_id into v_employee_id from hist_emp_position p
   where p.emp_position_id = i_emp_position_id;
  if v_employee_id is null then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
  perform pck_admin_employee.check_writer(v_employee_id);
  perform pck_row_version.lock_row('hist_emp_position', 'emp_position_id', i_emp_position_id,
                                   i_row_version);
  delete from hist_emp_position p where p.emp_position_id = i_emp_position_id;
end;
$$;
grant execute on routine pck_admin_employee.hist_emp_position_delete to tavn_user;

-- ---- the checks of a save ----------------------------------------------------------------------

-- The employee's latest state (its id as text), null when he has none.
create or replace function pck_admin_employee.get_last_employee_state_id(i_employee_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select h.employee_state_id::varchar from hist_emp_state h
   where h.employee_id = i_employee_id
   order by h.actual_from desc limit 1
$$;
grant execute on routine pck_admin_employee.get_last_employee_state_id to tavn_user;

-- Neither the first state nor the last may be a dismissal: an employee begins working, and
-- is dismissed through the dismissal wizard only.
create or replace function pck_admin_employee.is_last_and_1st_st_nt_frd(i_employee_id varchar)
returns integer
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from (select h.employee_state_id,
                                 row_number() over (order by h.actual_from) as first_n,
                                 row_number() over (order by h.actual_from desc) as last_n
                            from hist_emp_state h
                           where h.employee_id = i_employee_id) s
              where (s.first_n = 1 or s.last_n = 1) and s.employee_state_id = 3) then
    perform pck_error.raise_named('cnstErrLastOr1stStateFired',
      'Перший і останній стани співробітника не можуть бути станом "звільнений". '
      'Звільняйте співробітника майстром звільнення.', 20640);
  end if;
  return 1;
end;
$$;
grant execute on routine pck_admin_employee.is_last_and_1st_st_nt_frd to tavn_user;

create or replace function pck_admin_employee.is_atleast_one_state(i_employee_id varchar)
returns integer
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  -- A removed employee has no states and needs none.
  if exists (select from employee e where e.employee_id = i_employee_id)
     and not exists (select from hist_emp_state h where h.employee_id = i_employee_id) then
    perform pck_error.raise_named('cnstErrStatesAbsent',
      'Співробітник повинен мати хоча б один стан.', 20640);
  end if;
  return 1;
end;
$$;
grant execute on routine pck_admin_employee.is_atleast_one_state to tavn_user;

-- Two states following each other may not be the same state.
create or replace function pck_admin_employee.is_same_states_far(i_employee_id varchar)
returns integer
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from (select h.employee_state_id,
                                 lag(h.employee_state_id) over (order by h.actual_from) as prev
                            from hist_emp_state h
                           where h.employee_id = i_employee_id) s
              where s.employee_state_id = s.prev) then
    perform pck_error.raise_named('cnstErrorSameState',
      'Два стани співробітника, що йдуть один за одним, не можуть бути однаковими.', 20640);
  end if;
  return 1;
end;
$$;
grant execute on routine pck_admin_employee.is_same_states_far to tavn_user;
