-- The employee's card: the employee with his personal data and the lists the card saves with
-- him (education, disciplines, states, divisions, awards, privileges, salary supplements),
-- dismissal and restoration, the length of service and who may read and write all this.
--
-- Rights: the personal data (emp_personal, hist_employee) is shown only to holders of the
-- operation 6 "Облік співробітників" (or of 7, which needs it) or of the administration; every write needs the
-- operation 7 "Редагування особових справ співробітників", an installation that serves a
-- school and an employee of that school.
create schema if not exists pck_employee;

create or replace function pck_employee.can_read_personal()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when pck_user_management_shared.is_allow_oper_for_user(6, session_user::varchar) = 1
                or pck_user_management_shared.is_allow_oper_for_user(7, session_user::varchar) = 1
                or pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) = 1
              then 1 else 0 end
$$;
grant execute on routine pck_employee.can_read_personal to tavn_user;

alter table tavn.emp_personal enable row level security;
drop policy if exists emp_personal_reader on tavn.emp_personal;
create policy emp_personal_reader on tavn.emp_personal for select
  using ((select pck_employee.can_read_personal()) = 1);
alter table tavn.hist_employee enable row level security;
drop policy if exists hist_employee_reader on tavn.hist_employee;
create policy hist_employee_reader on tavn.hist_employee for select
  using ((select pck_employee.can_read_personal()) = 1);

-- 1 when the connected user may not change the employee's card (no right 7, an installation
-- that serves no school, an employee of another school), else 0.
create or replace function pck_employee.is_emp_editor_readonly(i_employee_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case
           when pck_setting.get_organization_kind() <> 2 then 1
           when pck_user_management_shared.is_allow_oper_for_user(7, session_user::varchar) <> 1
             then 1
           when exists (select from employee e
                         where e.employee_id = i_employee_id
                           and e.school_id is not null
                           and e.school_id <> pck_setting.get_school_id()) then 1
           else 0
         end
$$;
grant execute on routine pck_employee.is_emp_editor_readonly to tavn_user;

create or replace function pck_employee.check_edit_right(i_employee_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20600,
      'Анкети співробітників ведуться лише в установці, що обслуговує школу.');
  end if;
  if pck_user_management_shared.is_allow_oper_for_user(7, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20601,
      'Недостатньо прав для редагування анкет співробітників.');
  end if;
  perform pck_school_key.check('employee', i_employee_id);
  if i_employee_id is null or exists (select from employee e
                                       where e.employee_id = i_employee_id
                                         and e.school_id is not null
                                         and e.school_id <> pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20602,
      'Співробітника не знайдено серед співробітників школи. Оновіть дані.');
  end if;
end;
$$;

-- The employee of a detail row must exist and be editable.
create or replace function pck_employee.check_detail(i_employee_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_edit_right(i_employee_id);
  if not exists (select from employee e where e.employee_id = i_employee_id) then
    perform pck_error.raise_application_error(-20602,
      'Співробітника не знайдено серед співробітників школи. Оновіть дані.');
  end if;
end;
$$;

create or replace function pck_employee.check_key(i_key varchar, i_what varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20603,
      format('Некоректний ключ запису (%s): "%s".', i_what, left(i_key, 20)));
  end if;
end;
$$;

-- Refuses a value against a check of the card with the name the card knows, as a violated
-- check constraint would.
create or replace function pck_employee.refuse(i_constraint varchar)
returns void
language plpgsql
immutable
as $$
begin
  raise exception using errcode = 'check_violation', schema = 'tavn',
    constraint = lower(i_constraint),
    message = format('new row violates check constraint "%s"', lower(i_constraint));
end;
$$;

-- The dates of the card against the date of birth and today.
create or replace function pck_employee.check_card_dates(
  i_date_of_birth date, i_passport_date date, i_qualification_date date,
  i_academic_status_date date, i_degree_date date)
returns void
language plpgsql
stable
as $$
begin
  if i_passport_date is not null
     and (i_passport_date > current_date or i_passport_date <= i_date_of_birth) then
    perform pck_employee.refuse('CH_EMP_PASSPORT_DATE');
  end if;
  if i_qualification_date is not null
     and (i_qualification_date > current_date or i_qualification_date <= i_date_of_birth) then
    perform pck_employee.refuse('CH_EMP_QUAL_DATE');
  end if;
  if i_academic_status_date is not null
     and (i_academic_status_date > current_date or i_academic_status_date <= i_date_of_birth) then
    perform pck_employee.refuse('CH_EMP_ACAD_STATUS_DATE');
  end if;
  if i_degree_date is not null
     and (i_degree_date > current_date or i_degree_date <= i_date_of_birth) then
    perform pck_employee.refuse('CH_EMP_DEGREE_DATE');
  end if;
end;
$$;

create or replace function pck_employee.check_card_rules(i_is_young_specialist integer,
                                                         i_pension_id integer)
returns void
language plpgsql
immutable
as $$
begin
  if coalesce(i_is_young_specialist, 0) = 1 and coalesce(i_pension_id, 0) <> 0 then
    perform pck_error.raise_application_error(-20604,
      'Молодий спеціаліст не може бути пенсіонером.');
  end if;
end;
$$;

-- Stores the personal data of an employee (a row of nothing but nulls is none). A photo
-- changes only when the card says so: 1 a new photo, 2 the photo deleted.
create or replace procedure pck_employee.put_personal(
  i_employee_id varchar, i_address varchar, i_phone varchar, i_identification_code varchar,
  i_passport_serial varchar, i_passport_number varchar, i_passport_organization varchar,
  i_passport_date date, i_e_mail varchar, i_postal_code varchar, i_photo bytea,
  i_is_new_photo integer)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  insert into emp_personal as p (employee_id, address, phone, identification_code,
                                 passport_serial, passport_number, passport_organization,
                                 passport_date, e_mail, postal_code, photo)
  values (i_employee_id, nullif(i_address, ''), nullif(i_phone, ''),
          nullif(i_identification_code, ''), nullif(i_passport_serial, ''),
          nullif(i_passport_number, ''), nullif(i_passport_organization, ''), i_passport_date,
          nullif(i_e_mail, ''), nullif(i_postal_code, ''),
          case when i_is_new_photo = 1 then i_photo end)
  on conflict (employee_id) do update
     set address = excluded.address, phone = excluded.phone,
         identification_code = excluded.identification_code,
         passport_serial = excluded.passport_serial, passport_number = excluded.passport_number,
         passport_organization = excluded.passport_organization,
         passport_date = excluded.passport_date, e_mail = excluded.e_mail,
         postal_code = excluded.postal_code,
         photo = case coalesce(i_is_new_photo, 0) when 1 then i_photo when 2 then null
                      else p.photo end;
end;
$$;

create or replace procedure pck_employee.employee_insert(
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
  i_methodical_union_id integer, i_department_id varchar, i_photo bytea, i_is_new_photo integer,
  i_note varchar, i_country_id integer, i_employee_type_id integer, i_e_mail varchar,
  i_place_type_id integer, i_is_met_union_leader integer, i_is_library_worker integer,
  i_custom1 varchar, i_custom2 varchar, i_custom3 varchar, i_postal_code varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_edit_right(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id, 'department', i_department_id);
  perform pck_employee.check_key(i_employee_id, 'співробітник');
  perform pck_employee.check_card_dates(i_date_of_birth, i_passport_date, i_qualification_date,
                                        i_academic_status_date, i_degree_date);
  perform pck_employee.check_card_rules(i_is_young_specialist, i_pension_id);
  insert into employee as e (
    employee_id, last_name, first_name, middle_name, school_id, sex_id, date_of_birth,
    child_before_18, is_military_service, is_young_specialist, pension_id, is_pension_fasility,
    payment_type_id, clock_number, is_teach_ukr, is_work_speciality, decree_number,
    general_record_begin, general_record_year, general_record_month, general_record_day,
    pedagogic_record_begin, pedagogic_record_year, pedagogic_record_month,
    pedagogic_record_day, qualification_level_id, qualification_date, academic_status_id,
    academic_status_date, degree_id, degree_date, methodical_union_id, department_id, note,
    country_id, employee_type_id, place_type_id, is_met_union_leader, is_library_worker,
    custom1, custom2, custom3)
  values (
    i_employee_id, i_last_name, nullif(i_first_name, ''), nullif(i_middle_name, ''),
    pck_setting.get_school_id(), i_sex_id, i_date_of_birth, coalesce(i_child_before_18, 0),
    coalesce(i_is_military_service, 0), coalesce(i_is_young_specialist, 0),
    coalesce(i_pension_id, 0), coalesce(i_is_pension_fasility, 0), i_payment_type_id,
    nullif(i_clock_number, ''), coalesce(i_is_teach_ukr, 1), coalesce(i_is_work_speciality, 0),
    nullif(i_decree_number, ''), i_general_record_begin, i_general_record_year,
    i_general_record_month, i_general_record_day, i_pedagogic_record_begin,
    i_pedagogic_record_year, i_pedagogic_record_month, i_pedagogic_record_day,
    coalesce(i_qualification_level_id, 0), i_qualification_date,
    coalesce(i_academic_status_id, 0), i_academic_status_date, coalesce(i_degree_id, 0),
    i_degree_date, coalesce(i_methodical_union_id, 0), nullif(i_department_id, ''),
    nullif(i_note, ''), coalesce(i_country_id, 380), i_employee_type_id,
    coalesce(i_place_type_id, 0), coalesce(i_is_met_union_leader, 0),
    coalesce(i_is_library_worker, 0), nullif(i_custom1, ''), nullif(i_custom2, ''),
    nullif(i_custom3, ''))
  returning e.rowid, e.xmin::text into o_doa__rowid, o_row_version;
  call pck_employee.put_personal(i_employee_id, i_address, i_phone, i_identification_code,
                                 i_passport_serial, i_passport_number, i_passport_organization,
                                 i_passport_date, i_e_mail, i_postal_code, i_photo,
                                 i_is_new_photo);
end;
$$;
grant execute on routine pck_employee.employee_insert to tavn_user;

-- Saves the card's row as it was read (i_row_version, the row's xmin: docs/concurrent-edits.md):
-- a card read before another user's save is refused, and the user keeps his edits. The card's
-- lists are guarded by the same version (employee_touch below).
create or replace procedure pck_employee.employee_update(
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
  i_methodical_union_id integer, i_department_id varchar, i_photo bytea, i_is_new_photo integer,
  i_note varchar, i_country_id integer, i_employee_type_id integer, i_e_mail varchar,
  i_place_type_id integer, i_is_met_union_leader integer, i_is_library_worker integer,
  i_custom1 varchar, i_custom2 varchar, i_custom3 varchar, i_postal_code varchar,
  i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_edit_right(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id, 'department', i_department_id);
  perform pck_row_version.lock_row('tavn.employee', 'employee_id', i_employee_id, i_row_version);
  perform pck_employee.check_card_dates(i_date_of_birth, i_passport_date, i_qualification_date,
                                        i_academic_status_date, i_degree_date);
  perform pck_employee.check_card_rules(i_is_young_specialist, i_pension_id);
  update employee
     set last_name = i_last_name, first_name = nullif(i_first_name, ''),
         middle_name = nullif(i_middle_name, ''), sex_id = i_sex_id,
         date_of_birth = i_date_of_birth, child_before_18 = coalesce(i_child_before_18, 0),
         is_military_service = coalesce(i_is_military_service, 0),
         is_young_specialist = coalesce(i_is_young_specialist, 0),
         pension_id = coalesce(i_pension_id, 0),
         is_pension_fasility = coalesce(i_is_pension_fasility, 0),
         payment_type_id = i_payment_type_id, clock_number = nullif(i_clock_number, ''),
         is_teach_ukr = coalesce(i_is_teach_ukr, 1),
         is_work_speciality = coalesce(i_is_work_speciality, 0),
         decree_number = nullif(i_decree_number, ''),
         general_record_begin = i_general_record_begin,
         general_record_year = i_general_record_year,
         general_record_month = i_general_record_month,
         general_record_day = i_general_record_day,
         pedagogic_record_begin = i_pedagogic_record_begin,
         pedagogic_record_year = i_pedagogic_record_year,
         pedagogic_record_month = i_pedagogic_record_month,
         pedagogic_record_day = i_pedagogic_record_day,
         qualification_level_id = coalesce(i_qualification_level_id, 0),
         qualification_date = i_qualification_date,
         academic_status_id = coalesce(i_academic_status_id, 0),
         academic_status_date = i_academic_status_date, degree_id = coalesce(i_degree_id, 0),
         degree_date = i_degree_date, methodical_union_id = coalesce(i_methodical_union_id, 0),
         department_id = nullif(i_department_id, ''), note = nullif(i_note, ''),
         country_id = coalesce(i_country_id, 380), employee_type_id = i_employee_type_id,
         place_type_id = coalesce(i_place_type_id, 0),
         is_met_union_leader = coalesce(i_is_met_union_leader, 0),
         is_library_worker = coalesce(i_is_library_worker, 0),
         custom1 = nullif(i_custom1, ''), custom2 = nullif(i_custom2, ''),
         custom3 = nullif(i_custom3, '')
   where employee_id = i_employee_id
  returning xmin::text into o_row_version;
  call pck_employee.put_personal(i_employee_id, i_address, i_phone, i_identification_code,
                                 i_passport_serial, i_passport_number, i_passport_organization,
                                 i_passport_date, i_e_mail, i_postal_code, i_photo,
                                 i_is_new_photo);
end;
$$;
grant execute on routine pck_employee.employee_update to tavn_user;

-- The card's lists (education, disciplines, states, divisions, awards, privileges,
-- supplements) are guarded by the employee's version, as the pupil card's are by the pupil's:
-- a save of the card writes the employee's row first (employee_update), or, when only lists
-- changed, touches it here with the version the card read, in the same transaction, before
-- any list is written. Another card of the same employee that read the older version is then
-- refused, whichever of its lists it changed. The card keeps o_row_version for its next save.
create or replace procedure pck_employee.employee_touch(i_employee_id varchar,
                                                        i_row_version varchar,
                                                        out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_edit_right(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  perform pck_row_version.lock_row('tavn.employee', 'employee_id', i_employee_id, i_row_version);
  perform pck_row_version.touch_row('tavn.employee', 'employee_id', i_employee_id);
  o_row_version := pck_row_version.row_version('tavn.employee', 'employee_id', i_employee_id);
end;
$$;
grant execute on routine pck_employee.employee_touch to tavn_user;

-- A list row the card changes must still be there: a row another card deleted meanwhile is
-- refused as a changed record (the employee's version refuses such a save first; this holds
-- even so).
create or replace function pck_employee.check_found(i_found boolean)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not i_found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;

-- ---- education -------------------------------------------------------------------------------

create or replace procedure pck_employee.emp_education_insert(
  out o_doa__rowid bigint, i_emp_education_id varchar, i_educ_institution_id integer,
  i_faculty varchar, i_speciality_id varchar, i_date_begin date, i_date_end date,
  i_diploma_seria varchar, i_diploma_number varchar, i_is_pedagogic integer,
  i_is_student integer, i_is_external_student integer, i_employee_id varchar,
  i_education_type_id integer, i_emp_education_order integer, i_custom_vnz_id varchar,
  i_custom_speciality_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_education', i_emp_education_id, 'employee', i_employee_id, 'custom_vnz', i_custom_vnz_id,
    'custom_speciality', i_custom_speciality_id);
  perform pck_employee.check_key(i_emp_education_id, 'освіта');
  insert into emp_education as x (emp_education_id, employee_id, educ_institution_id, faculty,
                                  speciality_id, date_begin, date_end, diploma_seria,
                                  diploma_number, is_pedagogic, is_student,
                                  is_external_student, education_type_id, emp_education_order,
                                  custom_vnz_id, custom_speciality_id)
  values (i_emp_education_id, i_employee_id, i_educ_institution_id, nullif(i_faculty, ''),
          nullif(i_speciality_id, ''), i_date_begin, i_date_end, nullif(i_diploma_seria, ''),
          nullif(i_diploma_number, ''), coalesce(i_is_pedagogic, 0), coalesce(i_is_student, 0),
          coalesce(i_is_external_student, 0), i_education_type_id, i_emp_education_order,
          nullif(i_custom_vnz_id, ''), nullif(i_custom_speciality_id, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.emp_education_insert to tavn_user;

create or replace procedure pck_employee.emp_education_update(
  i_emp_education_id varchar, i_educ_institution_id integer, i_faculty varchar,
  i_speciality_id varchar, i_date_begin date, i_date_end date, i_diploma_seria varchar,
  i_diploma_number varchar, i_is_pedagogic integer, i_is_student integer,
  i_is_external_student integer, i_employee_id varchar, i_education_type_id integer,
  i_emp_education_order integer, i_custom_vnz_id varchar, i_custom_speciality_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_education', i_emp_education_id, 'employee', i_employee_id, 'custom_vnz', i_custom_vnz_id,
    'custom_speciality', i_custom_speciality_id);
  update emp_education
     set educ_institution_id = i_educ_institution_id, faculty = nullif(i_faculty, ''),
         speciality_id = nullif(i_speciality_id, ''), date_begin = i_date_begin,
         date_end = i_date_end, diploma_seria = nullif(i_diploma_seria, ''),
         diploma_number = nullif(i_diploma_number, ''),
         is_pedagogic = coalesce(i_is_pedagogic, 0), is_student = coalesce(i_is_student, 0),
         is_external_student = coalesce(i_is_external_student, 0),
         education_type_id = i_education_type_id,
         emp_education_order = i_emp_education_order,
         custom_vnz_id = nullif(i_custom_vnz_id, ''),
         custom_speciality_id = nullif(i_custom_speciality_id, '')
   where emp_education_id = i_emp_education_id and employee_id = i_employee_id;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.emp_education_update to tavn_user;

create or replace procedure pck_employee.emp_education_delete(i_emp_education_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(
    (select x.employee_id from emp_education x where x.emp_education_id = i_emp_education_id));
  delete from emp_education where emp_education_id = i_emp_education_id;
end;
$$;
grant execute on routine pck_employee.emp_education_delete to tavn_user;

-- ---- disciplines taught ----------------------------------------------------------------------

create or replace procedure pck_employee.employee_discipline_insert(
  out o_doa__rowid bigint, i_emp_discipline_id varchar, i_discipline_id integer,
  i_date_begin date, i_employee_id varchar, i_qualification_level_id integer,
  i_teaching_load numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('emp_discipline', i_emp_discipline_id, 'employee', i_employee_id);
  perform pck_employee.check_key(i_emp_discipline_id, 'дисципліна');
  insert into emp_discipline as x (emp_discipline_id, employee_id, discipline_id, date_begin,
                                   qualification_level_id, teaching_load)
  values (i_emp_discipline_id, i_employee_id, i_discipline_id, i_date_begin,
          coalesce(i_qualification_level_id, 0), i_teaching_load)
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.employee_discipline_insert to tavn_user;

create or replace procedure pck_employee.employee_discipline_update(
  i_emp_discipline_id varchar, i_discipline_id integer, i_date_begin date,
  i_employee_id varchar, i_qualification_level_id integer, i_teaching_load numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('emp_discipline', i_emp_discipline_id, 'employee', i_employee_id);
  if exists (select from emp_discipline x
               join emp_disc_group g on g.employee_id = x.employee_id
                                    and g.discipline_id = x.discipline_id
              where x.emp_discipline_id = i_emp_discipline_id
                and x.discipline_id <> i_discipline_id) then
    perform pck_error.raise_application_error(-20606,
      'Співробітник має навантаження з цієї дисципліни: спочатку зніміть навантаження.');
  end if;
  update emp_discipline
     set discipline_id = i_discipline_id, date_begin = i_date_begin,
         qualification_level_id = coalesce(i_qualification_level_id, 0)
   where emp_discipline_id = i_emp_discipline_id and employee_id = i_employee_id;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.employee_discipline_update to tavn_user;

-- A discipline with teaching load in some class stays until the load is taken away.
create or replace procedure pck_employee.employee_discipline_delete(i_emp_discipline_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(
    (select x.employee_id from emp_discipline x where x.emp_discipline_id = i_emp_discipline_id));
  if exists (select from emp_discipline x
               join emp_disc_group g on g.employee_id = x.employee_id
                                    and g.discipline_id = x.discipline_id
              where x.emp_discipline_id = i_emp_discipline_id) then
    perform pck_error.raise_application_error(-20606,
      'Співробітник має навантаження з цієї дисципліни: спочатку зніміть навантаження.');
  end if;
  delete from emp_discipline where emp_discipline_id = i_emp_discipline_id;
end;
$$;
grant execute on routine pck_employee.employee_discipline_delete to tavn_user;

-- ---- states ----------------------------------------------------------------------------------

-- A new state begins after the last stored one and not later than today.
create or replace procedure pck_employee.hist_emp_state_insert(
  out o_doa__rowid bigint, i_employee_id varchar, i_actual_from timestamp,
  i_employee_state_id integer, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  if i_actual_from is null or i_actual_from >= current_date + 1
     or exists (select from hist_emp_state h
                 where h.employee_id = i_employee_id and h.actual_from > i_actual_from) then
    perform pck_error.raise_application_error(-20607,
      'Новий стан співробітника має починатися не раніше за його останній стан і не пізніше '
      'за сьогоднішню дату.');
  end if;
  insert into hist_emp_state as h (hist_emp_state_id, employee_id, employee_state_id,
                                   actual_from, note)
  values (tavn.get_unique_12(), i_employee_id, i_employee_state_id, i_actual_from,
          nullif(i_note, ''))
  returning h.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.hist_emp_state_insert to tavn_user;

-- ---- disciplines of the education ------------------------------------------------------------

create or replace procedure pck_employee.emp_educ_discipline_insert(
  out o_doa__rowid bigint, i_emp_educ_discipline_id varchar, i_employee_id varchar,
  i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_educ_discipline', i_emp_educ_discipline_id, 'employee', i_employee_id);
  perform pck_employee.check_key(i_emp_educ_discipline_id, 'дисципліна освіти');
  insert into emp_educ_discipline as x (emp_educ_discipline_id, employee_id, discipline_id)
  values (i_emp_educ_discipline_id, i_employee_id, i_discipline_id)
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.emp_educ_discipline_insert to tavn_user;

create or replace procedure pck_employee.emp_educ_discipline_update(
  i_employee_id varchar, i_discipline_id integer, i_emp_educ_discipline_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'employee', i_employee_id, 'emp_educ_discipline', i_emp_educ_discipline_id);
  update emp_educ_discipline set discipline_id = i_discipline_id
   where emp_educ_discipline_id = i_emp_educ_discipline_id and employee_id = i_employee_id;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.emp_educ_discipline_update to tavn_user;

create or replace procedure pck_employee.emp_educ_discipline_delete(
  i_emp_educ_discipline_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(
    (select x.employee_id from emp_educ_discipline x
      where x.emp_educ_discipline_id = i_emp_educ_discipline_id));
  delete from emp_educ_discipline where emp_educ_discipline_id = i_emp_educ_discipline_id;
end;
$$;
grant execute on routine pck_employee.emp_educ_discipline_delete to tavn_user;

-- ---- divisions -------------------------------------------------------------------------------

create or replace function pck_employee.check_division_hours(i_hours numeric)
returns void
language plpgsql
immutable
as $$
begin
  if i_hours is null or i_hours < 0.5 or i_hours > 99.5 then
    perform pck_error.raise_application_error(-20608,
      'Навантаження в ГПД, гуртку, факультативі має бути від 0,5 до 99,5 годин на тиждень.');
  end if;
end;
$$;

create or replace procedure pck_employee.emp_division_insert(
  out o_doa__rowid bigint, i_employee_id varchar, i_division_id varchar, i_hours numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id, 'division', i_division_id);
  perform pck_division.check_own_division(i_division_id);
  perform pck_employee.check_division_hours(i_hours);
  insert into emp_division as x (employee_id, division_id, hours)
  values (i_employee_id, i_division_id, i_hours)
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.emp_division_insert to tavn_user;

create or replace procedure pck_employee.emp_division_update(
  i_employee_id varchar, i_division_id varchar, i_division_old_id varchar, i_hours numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'employee', i_employee_id, 'division', i_division_id, 'division', i_division_old_id);
  perform pck_division.check_own_division(i_division_id);
  perform pck_employee.check_division_hours(i_hours);
  update emp_division set division_id = i_division_id, hours = i_hours
   where employee_id = i_employee_id and division_id = coalesce(i_division_old_id, i_division_id);
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.emp_division_update to tavn_user;

create or replace procedure pck_employee.emp_division_delete(i_employee_id varchar,
                                                             i_division_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id, 'division', i_division_id);
  delete from emp_division where employee_id = i_employee_id and division_id = i_division_id;
end;
$$;
grant execute on routine pck_employee.emp_division_delete to tavn_user;

-- ---- awards ----------------------------------------------------------------------------------

create or replace procedure pck_employee.emp_gov_award_insert(
  out o_doa__rowid bigint, i_emp_gov_award_id varchar, i_employee_id varchar,
  i_government_award_id integer, i_award_date date, i_certificate_number varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('emp_gov_award', i_emp_gov_award_id, 'employee', i_employee_id);
  perform pck_employee.check_key(i_emp_gov_award_id, 'нагорода');
  insert into emp_gov_award as x (emp_gov_award_id, employee_id, government_award_id,
                                  award_date, certificate_number)
  values (i_emp_gov_award_id, i_employee_id, i_government_award_id, i_award_date,
          nullif(i_certificate_number, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.emp_gov_award_insert to tavn_user;

create or replace procedure pck_employee.emp_gov_award_update(
  i_emp_gov_award_id varchar, i_employee_id varchar, i_government_award_id integer,
  i_award_date date, i_certificate_number varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('emp_gov_award', i_emp_gov_award_id, 'employee', i_employee_id);
  update emp_gov_award
     set government_award_id = i_government_award_id, award_date = i_award_date,
         certificate_number = nullif(i_certificate_number, '')
   where emp_gov_award_id = i_emp_gov_award_id and employee_id = i_employee_id;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.emp_gov_award_update to tavn_user;

create or replace procedure pck_employee.emp_gov_award_delete(i_emp_gov_award_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(
    (select x.employee_id from emp_gov_award x where x.emp_gov_award_id = i_emp_gov_award_id));
  delete from emp_gov_award where emp_gov_award_id = i_emp_gov_award_id;
end;
$$;
grant execute on routine pck_employee.emp_gov_award_delete to tavn_user;

-- ---- privileges ------------------------------------------------------------------------------

create or replace procedure pck_employee.insert_emp_privilege(
  out o_doa__rowid bigint, i_employee_id varchar, i_privilege_id integer, i_doc_series varchar,
  i_doc_number varchar, i_doc_date date, i_doc_name varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  insert into emp_privilege as x (employee_id, privilege_id, doc_series, doc_number, doc_date,
                                  doc_name)
  values (i_employee_id, i_privilege_id, nullif(i_doc_series, ''), nullif(i_doc_number, ''),
          i_doc_date, nullif(i_doc_name, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.insert_emp_privilege to tavn_user;

create or replace procedure pck_employee.update_emp_privilege(
  i_employee_id varchar, i_privilege_id integer, i_doc_series varchar, i_doc_number varchar,
  i_doc_date date, i_doc_name varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  update emp_privilege
     set doc_series = nullif(i_doc_series, ''), doc_number = nullif(i_doc_number, ''),
         doc_date = i_doc_date, doc_name = nullif(i_doc_name, '')
   where employee_id = i_employee_id and privilege_id = i_privilege_id;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.update_emp_privilege to tavn_user;

create or replace procedure pck_employee.delete_emp_privilege(i_employee_id varchar,
                                                              i_privilege_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  delete from emp_privilege where employee_id = i_employee_id and privilege_id = i_privilege_id;
end;
$$;
grant execute on routine pck_employee.delete_emp_privilege to tavn_user;

-- ---- salary supplements ----------------------------------------------------------------------

create or replace function pck_employee.check_adv_salary(i_adv_salary_type_id integer,
                                                         i_rate integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_rate is not null and exists (
       select from dict_adv_salary_type t
        where t.adv_salary_type_id = i_adv_salary_type_id
          and (i_rate < coalesce(t.min_rate, 0) or i_rate > coalesce(t.max_rate, 100))) then
    perform pck_error.raise_application_error(-20609,
      'Ставка надбавки має бути в допустимому діапазоні її типу.');
  end if;
end;
$$;

create or replace procedure pck_employee.emp_adv_salary_insert(
  out o_doa__rowid bigint, i_employee_id varchar, i_adv_salary_type_id integer,
  i_rate integer, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  perform pck_employee.check_adv_salary(i_adv_salary_type_id, i_rate);
  insert into emp_adv_salary as x (employee_id, adv_salary_type_id, rate, note)
  values (i_employee_id, i_adv_salary_type_id, i_rate, nullif(i_note, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.emp_adv_salary_insert to tavn_user;

create or replace procedure pck_employee.emp_adv_salary_update(
  i_employee_id varchar, i_adv_salary_type_id integer, i_rate integer, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  perform pck_employee.check_adv_salary(i_adv_salary_type_id, i_rate);
  update emp_adv_salary set rate = i_rate, note = nullif(i_note, '')
   where employee_id = i_employee_id and adv_salary_type_id = i_adv_salary_type_id;
  perform pck_employee.check_found(found);
end;
$$;
grant execute on routine pck_employee.emp_adv_salary_update to tavn_user;

-- Removes the employee's supplements.
create or replace procedure pck_employee.emp_adv_salary_delete(i_employee_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  delete from emp_adv_salary where employee_id = i_employee_id;
end;
$$;
grant execute on routine pck_employee.emp_adv_salary_delete to tavn_user;

-- ---- length of service -----------------------------------------------------------------------

-- The length of service from its start until today, less a break, as "N р. N міс. N дн."; a
-- break longer than the service gives nothing.
create or replace function pck_employee.count_record(i_begin date, i_years integer,
                                                     i_months integer, i_days integer)
returns varchar
language plpgsql
stable
as $$
declare
  v_end date;
  v_age interval;
begin
  if i_begin is null then
    return null;
  end if;
  v_end := (current_date - make_interval(years => coalesce(i_years, 0),
                                         months => coalesce(i_months, 0),
                                         days => coalesce(i_days, 0)))::date;
  if v_end < i_begin then
    return '0 р. 0 міс. 0 дн.';
  end if;
  v_age := age(v_end, i_begin);
  return format('%s р. %s міс. %s дн.', extract(year from v_age)::integer,
                extract(month from v_age)::integer, extract(day from v_age)::integer);
end;
$$;
grant execute on routine pck_employee.count_record to tavn_user;

-- ---- dismissal and restoration ---------------------------------------------------------------

-- The card as it stands, kept as its version from a date on.
create or replace procedure pck_employee.keep_version(i_employee_id varchar, i_date date)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  insert into hist_employee (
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
  select e.employee_id, i_date, e.last_name, e.first_name, e.middle_name, p.address, p.phone,
         p.identification_code, e.child_before_18, e.is_military_service, p.passport_serial,
         p.passport_number, p.passport_organization, p.passport_date, e.is_young_specialist,
         e.pension_id, e.is_pension_fasility, e.payment_type_id, e.clock_number,
         e.is_teach_ukr, e.is_work_speciality, e.decree_number, e.general_record_year,
         e.general_record_month, e.general_record_day, e.pedagogic_record_year,
         e.pedagogic_record_month, e.pedagogic_record_day, e.qualification_level_id,
         e.qualification_date, e.academic_status_id, e.academic_status_date, e.degree_id,
         e.degree_date, e.methodical_union_id, e.department_id, e.note, e.country_id,
         e.employee_type_id, p.e_mail, e.place_type_id, e.is_met_union_leader,
         e.is_library_worker, e.custom1, e.custom2, e.custom3, p.postal_code
    from employee e
    left join emp_personal p on p.employee_id = e.employee_id
   where e.employee_id = i_employee_id;
end;
$$;

-- The moment of the employee's latest state. A state carries its time of day (the card enters
-- one at the moment it is saved), so a state entered today lies after today's midnight: it is
-- counted all the same, and a dismissal or a restoration compares days, never moments.
create or replace function pck_employee.last_state_moment(i_employee_id varchar)
returns timestamp
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select max(h.actual_from) from hist_emp_state h where h.employee_id = i_employee_id
$$;

-- A dismissal or a restoration falls on a day after the day of the employee's latest state and
-- not after today; i_what names it in the refusal, i_code is its number.
create or replace function pck_employee.check_state_change_date(i_date date, i_last timestamp,
                                                                i_what varchar,
                                                                i_code integer)
returns void
language plpgsql
stable
as $$
begin
  if i_date is null or i_date > current_date
     or (i_last is not null and i_date <= i_last::date) then
    perform pck_error.raise_application_error(-i_code,
      format('Дата %s має бути пізнішою за дату останнього стану співробітника (%s) і не '
             'пізнішою за сьогоднішню (%s).', i_what,
             coalesce(to_char(i_last, 'DD.MM.YYYY'), 'немає'),
             to_char(current_date, 'DD.MM.YYYY')));
  end if;
end;
$$;

-- Dismisses an employee on a day after the day of his last state and not later than today
-- (check_state_change_date): the card is
-- kept as its version of that date, the state "dismissed" begins, the positions end, and the
-- class and division management, the disciplines he may teach, his supplements and his
-- timetable wishes go. Nobody dismisses himself, and only an administrator dismisses an
-- administrator.
create or replace procedure pck_employee.employee_fire(i_employee_id varchar, i_date date,
                                                       i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_last timestamp;
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  -- Two dismissals of one employee at once are taken one after the other.
  perform from employee e where e.employee_id = i_employee_id for update;
  if exists (select from um_valid_user u
              where u.employee_id = i_employee_id
                and lower(u.login) = lower(session_user::varchar)) then
    perform pck_error.raise_application_error(-20610,
      'Неможливо звільнити співробітника, який підключений до бази даних.');
  end if;
  if pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) <> 1
     and pck_um_admin_tavn.is_employee_admin(i_employee_id) > 0 then
    perform pck_error.raise_application_error(-20611,
      'Недостатньо прав для звільнення співробітника, який є адміністратором.');
  end if;
  if exists (select from hist_emp_state h
              where h.employee_id = i_employee_id
                and h.actual_from = pck_employee.last_state_moment(i_employee_id)
                and h.employee_state_id = 3) then
    perform pck_error.raise_application_error(-20612, 'Співробітника вже звільнено.');
  end if;
  v_last := pck_employee.last_state_moment(i_employee_id);
  perform pck_employee.check_state_change_date(i_date, v_last, 'звільнення', 20613);
  call pck_employee.keep_version(i_employee_id, i_date);
  insert into hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from,
                              note)
  values (tavn.get_unique_12(), i_employee_id, 3, i_date, nullif(i_note, ''));
  update hist_emp_position set actual_to = i_date
   where employee_id = i_employee_id and actual_to is null;
  update employee set department_id = null where employee_id = i_employee_id;
  delete from emp_division where employee_id = i_employee_id;
  delete from emp_discipline where employee_id = i_employee_id;
  delete from emp_adv_salary where employee_id = i_employee_id;
  delete from scdl_pref_employee where employee_id = i_employee_id;
end;
$$;
grant execute on routine pck_employee.employee_fire to tavn_user;

-- Takes a dismissed employee back on a day after the day of the dismissal and not later than
-- today, without a position.
create or replace procedure pck_employee.emp_restore_from_fired(i_employee_id varchar,
                                                                i_date date)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_last timestamp;
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check('employee', i_employee_id);
  perform from employee e where e.employee_id = i_employee_id for update;
  v_last := pck_employee.last_state_moment(i_employee_id);
  if not exists (select from hist_emp_state h
                  where h.employee_id = i_employee_id and h.actual_from = v_last
                    and h.employee_state_id = 3) then
    perform pck_error.raise_application_error(-20614,
      'Відновити можна лише звільненого співробітника.');
  end if;
  perform pck_employee.check_state_change_date(i_date, v_last, 'відновлення', 20614);
  call pck_employee.keep_version(i_employee_id, i_date);
  insert into hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
  values (tavn.get_unique_12(), i_employee_id, 1, i_date);
end;
$$;
grant execute on routine pck_employee.emp_restore_from_fired to tavn_user;
