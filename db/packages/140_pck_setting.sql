-- The installation's settings, one getter per key. Nothing is cached on the server, so a
-- getter always returns the stored value; the cache resets are kept for the callers.
create schema if not exists pck_setting;

create or replace function pck_setting.get_value(i_setting_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select s.setting_value from setting s where s.setting_id = upper(i_setting_id)
$$;
grant execute on routine pck_setting.get_value to tavn_user;

-- A stored value as a date: "dd.mm.yyyy" as the program writes it (a time after it is
-- ignored), or ISO. A day, month or year that is no calendar's (00.00.2024, 5.5.24) is an
-- error, never a date nearby.
create or replace function pck_setting.text_to_date(i_value varchar)
returns date
language plpgsql
immutable
as $$
declare
  v_text  text := btrim(i_value);
  v_parts text[];
begin
  if v_text is null or v_text = '' then
    return null;
  end if;
  if v_text ~ '^\d{4}-' then
    return cast(left(v_text, 10) as date);
  end if;
  v_parts := regexp_match(v_text, '^(\d{1,2})\.(\d{1,2})\.(\d{4})(?!\d)');
  if v_parts is null then
    raise invalid_datetime_format using message = format('not a date: "%s"', i_value);
  end if;
  return make_date(v_parts[3]::integer, v_parts[2]::integer, v_parts[1]::integer);
end
$$;
grant execute on routine pck_setting.text_to_date to tavn_user;

create or replace function pck_setting.get_school_id() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select coalesce(pck_setting.get_value('SCHOOL_ID')::integer, -1) $$;
grant execute on routine pck_setting.get_school_id to tavn_user;

-- The head of a school (the installation's own when none is named) on a date (today when
-- null): the employee of the school who holds the director's position (1) on that date; the
-- setting SCHOOL_DIRECTOR while nobody does. The head of another school is not known here.
create or replace function pck_setting.get_school_director(i_school_id integer default null,
                                                           i_date date default null)
returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$
  select case when i_school_id is null or i_school_id = pck_setting.get_school_id()
              then coalesce(
                (select concat_ws(' ', e.last_name, e.first_name, e.middle_name)
                   from tavn.hist_emp_position hep
                   join tavn.employee e on e.employee_id = hep.employee_id
                  where hep.position_id = 1
                    and hep.actual_from <= coalesce(i_date, current_date)
                    and (hep.actual_to is null or hep.actual_to > coalesce(i_date, current_date))
                    and coalesce(e.school_id, pck_setting.get_school_id())
                        = pck_setting.get_school_id()
                  order by hep.actual_from desc, e.last_name
                  limit 1),
                pck_setting.get_value('SCHOOL_DIRECTOR')) end
$$;
grant execute on routine pck_setting.get_school_director to tavn_user;

create or replace function pck_setting.get_study_year() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('STUDY_YEAR') $$;
grant execute on routine pck_setting.get_study_year to tavn_user;

create or replace function pck_setting.get_job_mode_id() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('JOB_MODE_ID')::integer $$;
grant execute on routine pck_setting.get_job_mode_id to tavn_user;

create or replace function pck_setting.get_lesson_session_id() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('LESSON_SESSION_ID')::integer $$;
grant execute on routine pck_setting.get_lesson_session_id to tavn_user;

create or replace function pck_setting.get_schedule_week_quantity() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCHEDULE_WEEK_QUANTITY')::integer $$;
grant execute on routine pck_setting.get_schedule_week_quantity to tavn_user;

create or replace function pck_setting.get_show_school() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SHOW_SCHOOL') $$;
grant execute on routine pck_setting.get_show_school to tavn_user;

create or replace function pck_setting.get_exists_graduate_12() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select coalesce(pck_setting.get_value('EXISTS_GRADUATE_12')::integer, 0) $$;
grant execute on routine pck_setting.get_exists_graduate_12 to tavn_user;

create or replace function pck_setting.get_organization_kind() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select coalesce(pck_setting.get_value('ORGANIZATION_KIND')::integer, -1) $$;
grant execute on routine pck_setting.get_organization_kind to tavn_user;

create or replace function pck_setting.get_program_version() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('PROGRAM_VERSION') $$;
grant execute on routine pck_setting.get_program_version to tavn_user;

create or replace function pck_setting.get_rayono_city() returns integer
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('RAYONO_CITY')::integer $$;
grant execute on routine pck_setting.get_rayono_city to tavn_user;

create or replace function pck_setting.get_district_id() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('DISTRICT_ID') $$;
grant execute on routine pck_setting.get_district_id to tavn_user;

create or replace function pck_setting.get_pupil_cst_fld_1() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('PUPIL_CST_FLD_1') $$;
grant execute on routine pck_setting.get_pupil_cst_fld_1 to tavn_user;

create or replace function pck_setting.get_pupil_cst_fld_2() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('PUPIL_CST_FLD_2') $$;
grant execute on routine pck_setting.get_pupil_cst_fld_2 to tavn_user;

create or replace function pck_setting.get_pupil_cst_fld_3() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('PUPIL_CST_FLD_3') $$;
grant execute on routine pck_setting.get_pupil_cst_fld_3 to tavn_user;

create or replace function pck_setting.get_emp_cst_fld_1() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('EMP_CST_FLD_1') $$;
grant execute on routine pck_setting.get_emp_cst_fld_1 to tavn_user;

create or replace function pck_setting.get_emp_cst_fld_2() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('EMP_CST_FLD_2') $$;
grant execute on routine pck_setting.get_emp_cst_fld_2 to tavn_user;

create or replace function pck_setting.get_emp_cst_fld_3() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('EMP_CST_FLD_3') $$;
grant execute on routine pck_setting.get_emp_cst_fld_3 to tavn_user;

create or replace function pck_setting.get_year_ending() returns date
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.text_to_date(pck_setting.get_value('YEAR_ENDING')) $$;
grant execute on routine pck_setting.get_year_ending to tavn_user;

create or replace function pck_setting.get_short_org_identifier() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SHORT_ORG_IDENTIFIER') $$;
grant execute on routine pck_setting.get_short_org_identifier to tavn_user;

-- The getters read the table every time: there is no cache to clear.
create or replace procedure pck_setting.reset_cash_variable()
language sql
as $$ select null $$;
grant execute on routine pck_setting.reset_cash_variable to tavn_user;
