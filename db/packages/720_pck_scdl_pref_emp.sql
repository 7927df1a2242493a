-- The statements of the teaching-load table of a school and study year, whose columns are the
-- year's classes and study groups. The header statement lists the columns (col_name: the body's
-- column, "A" followed by the group's key; col_hint: the heading); the body statement has one
-- row per teacher and discipline with EMPLOYEE_ID, DISCIPLINE_ID, a column of hours per
-- group and the row's version (its cells' keys and versions, docs/concurrent-edits.md), and
-- returns rows only when :dummy is 1. Names are quoted as identifiers and keys as
-- literals, so nothing read from a table can change what the statements do.
create schema if not exists pck_scdl_pref_emp;

create or replace procedure pck_scdl_pref_emp.get_emp_load_sqls(
  i_school_id integer,
  i_study_year_id integer,
  inout i_header_sql text,
  inout i_body_sql text)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_rows    text[] := '{}';
  v_columns text[] := '{}';
  v_keys    text[] := '{}';
  r         record;
  n         integer := 0;
begin
  for r in
    select sg.study_group_id,
           case when sg.is_department = 1 or sg.study_group_name = d.department_name
                then d.department_name
                else concat_ws(' ', d.department_name, sg.study_group_name) end as hint
      from study_group sg
      join department d on d.department_id = sg.department_id
     where d.study_year_id = i_study_year_id
       and d.school_id = i_school_id
     order by d.parallel_id, d.department_name, sg.is_department desc, sg.study_group_name,
              sg.study_group_id
  loop
    n := n + 1;
    v_rows := v_rows || format('(%L, %L, %s)', 'A' || r.study_group_id, r.hint, n);
    v_columns := v_columns || format(
      'max(g.teaching_load) filter (where g.study_group_id = %L) as %I',
      r.study_group_id, 'A' || r.study_group_id);
    v_keys := v_keys || format('%L', r.study_group_id);
  end loop;

  if n = 0 then
    i_header_sql := 'select cast(null as varchar) as col_name, cast(null as varchar) as col_hint'
                    ' where false';
    i_body_sql := 'select cast(null as varchar(12)) as "EMPLOYEE_ID",'
                  ' cast(null as integer) as "DISCIPLINE_ID" where :dummy = 1 and false';
    return;
  end if;

  i_header_sql := format(
    'select h.col_name, h.col_hint from (values %s) as h(col_name, col_hint, col_order)'
    ' order by h.col_order', array_to_string(v_rows, ', '));
  i_body_sql := format(
    'select g.employee_id as "EMPLOYEE_ID", g.discipline_id as "DISCIPLINE_ID", %s,'
    ' string_agg(g.emp_disc_group_id || '':'' || g.xmin::text, '','''
    ' order by g.emp_disc_group_id) as "ROW_VERSION"'
    ' from emp_disc_group g'
    ' join employee e on e.employee_id = g.employee_id'
    ' join dict_discipline dd on dd.discipline_id = g.discipline_id'
    ' where :dummy = 1 and g.study_group_id in (%s)'
    ' group by g.employee_id, g.discipline_id, e.last_name, e.first_name, e.middle_name,'
    ' dd.discipline_name'
    ' order by e.last_name, e.first_name, e.middle_name, dd.discipline_name',
    array_to_string(v_columns, ', '), array_to_string(v_keys, ', '));
end;
$$;
grant execute on routine pck_scdl_pref_emp.get_emp_load_sqls to tavn_user;

-- Stores a teacher's wish for a day, lesson number and week: 1 desirable, 2 undesirable,
-- 3 impossible. The status is kept whether or not one was stored there before, so a time
-- set back to desirable keeps its row. Written by holders of the operation 7 (the staff's
-- cards) or 8 "Розклад занять" only; a dismissed employee's wishes are not changed.
-- i_row_version is the stored wish's version as the window read it ('-' where none was
-- stored): a wish stored, changed or removed since then is refused (ORA-20010), so a save
-- never overwrites another user's. Without it the status is stored unchecked.
create or replace procedure pck_scdl_pref_emp.scdl_pref_emp_update(
  i_employee_id varchar,
  i_day_id integer,
  i_lesson_number_id integer,
  i_week_schedule_id integer,
  i_desired_status_id integer,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
  v_rows integer;
begin
  if pck_user_management_shared.is_allow_oper_for_user(7, session_user::varchar) <> 1
     and pck_user_management_shared.is_allow_oper_for_user(8, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20722,
      'Недостатньо прав для зміни побажань до розкладу.');
  end if;
  perform pck_school_key.check('employee', i_employee_id);
  -- Wishes are kept in a school's installation, for its own employees.
  if pck_setting.get_organization_kind() <> 2
     or not exists (select from employee e
                     where e.employee_id = i_employee_id
                       and (e.school_id is null or e.school_id = pck_setting.get_school_id()))
  then
    perform pck_error.raise_application_error(-20602,
      'Співробітника не знайдено серед співробітників школи. Оновіть дані.');
  end if;
  if i_week_schedule_id is null or i_week_schedule_id not in (1, 2)
     or i_desired_status_id is null or i_desired_status_id not between 1 and 3 then
    perform pck_error.raise_application_error(-20721,
      'Тиждень має бути 1 або 2, а стан побажання - від 1 до 3.');
  end if;
  if exists (select from hist_emp_state h
              where h.employee_id = i_employee_id
                and h.actual_from = pck_employee.last_state_moment(i_employee_id)
                and h.employee_state_id = 3) then
    perform pck_error.raise_application_error(-20720,
      'Неможливо змінити побажання до розкладу звільненого співробітника.');
  end if;
  if i_row_version is not null then
    select spe.xmin::text into v_version
      from scdl_pref_employee spe
     where spe.employee_id = i_employee_id and spe.day_id = i_day_id
       and spe.lesson_number_id = i_lesson_number_id
       and spe.week_schedule_id = i_week_schedule_id
       for update;
    if coalesce(v_version, '-') <> i_row_version then
      perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
    end if;
    if v_version is null then
      insert into scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
                                      desired_status_id)
      values (i_employee_id, i_day_id, i_lesson_number_id, i_week_schedule_id,
              i_desired_status_id)
      on conflict do nothing;
      get diagnostics v_rows = row_count;
      -- Another user stored a wish there meanwhile.
      if v_rows = 0 then
        perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
      end if;
    else
      update scdl_pref_employee set desired_status_id = i_desired_status_id
       where employee_id = i_employee_id and day_id = i_day_id
         and lesson_number_id = i_lesson_number_id and week_schedule_id = i_week_schedule_id;
    end if;
    return;
  end if;
  insert into scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
                                  desired_status_id)
  values (i_employee_id, i_day_id, i_lesson_number_id, i_week_schedule_id, i_desired_status_id)
  on conflict (employee_id, day_id, lesson_number_id, week_schedule_id)
  do update set desired_status_id = excluded.desired_status_id;
end;
$$;
grant execute on routine pck_scdl_pref_emp.scdl_pref_emp_update to tavn_user;
