-- The professional development of the school's staff: attestations, retrainings and courses.
-- Written by holders of the right to edit the staff's cards, in an installation that serves a
-- school, for the school's own employees; a change or a deletion must find the record as the
-- window read it.
create schema if not exists pck_emp_attestation;

-- The fields an attestation of the type needs and the ones it may not have: a qualification
-- category goes with the discipline it is given for.
create or replace function pck_emp_attestation.check_attestation(
  i_employee_id varchar, i_attestation_type_id integer, i_position_id integer,
  i_academic_status_id integer, i_qualification_level_id integer,
  i_emp_educ_discipline_id varchar, i_org_attestation_id varchar, i_attestation_date date)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_category boolean := i_attestation_type_id in (1, 4);
  v_status boolean := i_attestation_type_id in (2, 4);
  v_position boolean := i_attestation_type_id = 3;
begin
  if i_attestation_type_id is null or i_attestation_type_id not in (1, 2, 3, 4) then
    perform pck_error.raise_application_error(-20648, 'Тип атестації не вказано.');
  end if;
  if i_org_attestation_id is null or i_attestation_date is null then
    perform pck_error.raise_application_error(-20648,
      'Дату та заклад атестації необхідно вказати.');
  end if;
  if (v_category and (coalesce(i_qualification_level_id, 0) = 0
                      or i_emp_educ_discipline_id is null))
     or (not v_category and (coalesce(i_qualification_level_id, 0) <> 0
                             or i_emp_educ_discipline_id is not null))
     or v_status <> (i_academic_status_id is not null and i_academic_status_id <> 0)
     or v_position <> (i_position_id is not null and i_position_id <> 0) then
    perform pck_error.raise_application_error(-20648,
      'Поля атестації не відповідають її типу: категорія вказується з дисципліною, звання та '
      'посада — лише для своїх типів.');
  end if;
  if i_emp_educ_discipline_id is not null
     and not exists (select from emp_educ_discipline eed
                      where eed.emp_educ_discipline_id = i_emp_educ_discipline_id
                        and eed.employee_id = i_employee_id) then
    perform pck_error.raise_application_error(-20648,
      'Дисципліна не є дисципліною, яку може викладати співробітник.');
  end if;
end;
$$;

create or replace procedure pck_emp_attestation.emp_attestation_insert(
  i_emp_attestation_id varchar, i_employee_id varchar, i_org_attestation_id varchar,
  i_position_id integer, i_attestation_type_id integer, i_attestation_date date,
  i_academic_status_id integer, i_qualification_level_id integer,
  i_emp_educ_discipline_id varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_attestation', i_emp_attestation_id, 'employee', i_employee_id,
    'org_attestation', i_org_attestation_id, 'emp_educ_discipline', i_emp_educ_discipline_id);
  perform pck_employee.check_key(i_emp_attestation_id, 'атестація');
  perform pck_emp_attestation.check_attestation(i_employee_id, i_attestation_type_id,
    i_position_id, i_academic_status_id, i_qualification_level_id, i_emp_educ_discipline_id,
    i_org_attestation_id, i_attestation_date);
  insert into emp_attestation as ea (emp_attestation_id, employee_id, org_attestation_id,
    attestation_type_id, attestation_date, position_id, academic_status_id,
    qualification_level_id, emp_educ_discipline_id, school_id)
  values (i_emp_attestation_id, i_employee_id, i_org_attestation_id, i_attestation_type_id,
          i_attestation_date, i_position_id, i_academic_status_id, i_qualification_level_id,
          i_emp_educ_discipline_id, pck_setting.get_school_id())
  returning ea.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_emp_attestation.emp_attestation_insert to tavn_user;

-- The record's employee before the change must be one the user may edit as well.
create or replace function pck_emp_attestation.check_stored(i_table regclass, i_key_column text,
                                                            i_key varchar,
                                                            i_row_version varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_employee varchar;
begin
  -- The right before anything is locked (check_edit_right refuses a user without it before it
  -- looks at the employee); the employee's school once the record names him.
  if pck_user_management_shared.is_allow_oper_for_user(7, session_user::varchar) <> 1 then
    perform pck_employee.check_edit_right(null);
  end if;
  perform pck_school_key.check(i_table::text, i_key);
  perform pck_row_version.lock_row(i_table, i_key_column, i_key, i_row_version);
  execute format('select t.employee_id from %s t where t.%I = $1', i_table, i_key_column)
     into v_employee
    using i_key;
  perform pck_employee.check_edit_right(v_employee);
end;
$$;

create or replace procedure pck_emp_attestation.emp_attestation_update(
  i_emp_attestation_id varchar, i_employee_id varchar, i_org_attestation_id varchar,
  i_position_id integer, i_attestation_type_id integer, i_attestation_date date,
  i_academic_status_id integer, i_qualification_level_id integer,
  i_emp_educ_discipline_id varchar, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_attestation', i_emp_attestation_id, 'employee', i_employee_id,
    'org_attestation', i_org_attestation_id, 'emp_educ_discipline', i_emp_educ_discipline_id);
  perform pck_emp_attestation.check_stored('emp_attestation', 'emp_attestation_id',
                                           i_emp_attestation_id, i_row_version);
  perform pck_emp_attestation.check_attestation(i_employee_id, i_attestation_type_id,
    i_position_id, i_academic_status_id, i_qualification_level_id, i_emp_educ_discipline_id,
    i_org_attestation_id, i_attestation_date);
  update emp_attestation ea
     set employee_id = i_employee_id, org_attestation_id = i_org_attestation_id,
         attestation_type_id = i_attestation_type_id, attestation_date = i_attestation_date,
         position_id = i_position_id, academic_status_id = i_academic_status_id,
         qualification_level_id = i_qualification_level_id,
         emp_educ_discipline_id = i_emp_educ_discipline_id
   where ea.emp_attestation_id = i_emp_attestation_id
  returning ea.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_emp_attestation.emp_attestation_update to tavn_user;

create or replace procedure pck_emp_attestation.emp_attestation_delete(
  i_emp_attestation_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_emp_attestation.check_stored('emp_attestation', 'emp_attestation_id',
                                           i_emp_attestation_id, i_row_version);
  delete from emp_attestation ea where ea.emp_attestation_id = i_emp_attestation_id;
end;
$$;
grant execute on routine pck_emp_attestation.emp_attestation_delete to tavn_user;

create or replace procedure pck_emp_attestation.emp_retraining_insert(
  i_emp_retraining_id varchar, i_employee_id varchar, i_desired_qual_level_id integer,
  i_date_begin date, i_date_end date, i_course_work_theme varchar,
  i_is_fit_to_qual_level integer, i_org_retraining_id varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_retraining', i_emp_retraining_id, 'employee', i_employee_id,
    'org_retraining', i_org_retraining_id);
  perform pck_employee.check_key(i_emp_retraining_id, 'перепідготовка');
  insert into emp_retraining as er (emp_retraining_id, employee_id, org_retraining_id,
    desired_qual_level_id, date_begin, date_end, course_work_theme, is_fit_to_qual_level,
    school_id)
  values (i_emp_retraining_id, i_employee_id, i_org_retraining_id, i_desired_qual_level_id,
          i_date_begin, i_date_end, i_course_work_theme, coalesce(i_is_fit_to_qual_level, 0),
          pck_setting.get_school_id())
  returning er.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_emp_attestation.emp_retraining_insert to tavn_user;

create or replace procedure pck_emp_attestation.emp_retraining_update(
  i_emp_retraining_id varchar, i_employee_id varchar, i_org_retraining_id varchar,
  i_desired_qual_level_id integer, i_date_begin date, i_date_end date,
  i_course_work_theme varchar, i_is_fit_to_qual_level integer, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'emp_retraining', i_emp_retraining_id, 'employee', i_employee_id,
    'org_retraining', i_org_retraining_id);
  perform pck_emp_attestation.check_stored('emp_retraining', 'emp_retraining_id',
                                           i_emp_retraining_id, i_row_version);
  update emp_retraining er
     set employee_id = i_employee_id, org_retraining_id = i_org_retraining_id,
         desired_qual_level_id = i_desired_qual_level_id, date_begin = i_date_begin,
         date_end = i_date_end, course_work_theme = i_course_work_theme,
         is_fit_to_qual_level = coalesce(i_is_fit_to_qual_level, 0)
   where er.emp_retraining_id = i_emp_retraining_id
  returning er.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_emp_attestation.emp_retraining_update to tavn_user;

create or replace procedure pck_emp_attestation.emp_retraining_delete(
  i_emp_retraining_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_emp_attestation.check_stored('emp_retraining', 'emp_retraining_id',
                                           i_emp_retraining_id, i_row_version);
  delete from emp_retraining er where er.emp_retraining_id = i_emp_retraining_id;
end;
$$;
grant execute on routine pck_emp_attestation.emp_retraining_delete to tavn_user;

create or replace procedure pck_emp_attestation.emp_att_course_insert(
  i_employee_id varchar, i_course_date date, i_course_date_end date,
  i_certificate_number varchar, i_course_id varchar, i_emp_course_id varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'employee', i_employee_id, 'att_course', i_course_id, 'emp_att_course', i_emp_course_id);
  perform pck_employee.check_key(i_emp_course_id, 'курси');
  insert into emp_att_course as eac (emp_course_id, employee_id, course_id, course_date,
                                     course_date_end, certificate_number, school_id)
  values (i_emp_course_id, i_employee_id, i_course_id, i_course_date, i_course_date_end,
          i_certificate_number, pck_setting.get_school_id())
  returning eac.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_emp_attestation.emp_att_course_insert to tavn_user;

create or replace procedure pck_emp_attestation.emp_att_course_update(
  i_employee_id varchar, i_course_date date, i_course_date_end date,
  i_certificate_number varchar, i_course_id varchar, i_emp_course_id varchar,
  i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_detail(i_employee_id);
  perform pck_school_key.check(
    'employee', i_employee_id, 'att_course', i_course_id, 'emp_att_course', i_emp_course_id);
  perform pck_emp_attestation.check_stored('emp_att_course', 'emp_course_id', i_emp_course_id,
                                           i_row_version);
  update emp_att_course eac
     set employee_id = i_employee_id, course_id = i_course_id, course_date = i_course_date,
         course_date_end = i_course_date_end, certificate_number = i_certificate_number
   where eac.emp_course_id = i_emp_course_id
  returning eac.xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_emp_attestation.emp_att_course_update to tavn_user;

create or replace procedure pck_emp_attestation.emp_att_course_delete(
  i_emp_course_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_emp_attestation.check_stored('emp_att_course', 'emp_course_id', i_emp_course_id,
                                           i_row_version);
  delete from emp_att_course eac where eac.emp_course_id = i_emp_course_id;
end;
$$;
grant execute on routine pck_emp_attestation.emp_att_course_delete to tavn_user;
