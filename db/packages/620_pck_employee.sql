-- The teaching load of the school's teachers: one cell (teacher, discipline, study group) at a
-- time. The load is kept only in an installation that serves a school, for the classes and
-- groups of that school and its own employees.
create schema if not exists pck_employee;

create or replace function pck_employee.check_load_right(i_employee_id varchar,
                                                         i_study_group_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20451,
      'Навантаження вчителів ведеться лише в установці, що обслуговує школу.');
  end if;
  perform pck_school_key.check('study_group', i_study_group_id, 'employee', i_employee_id);
  if not exists (select from study_group sg
                   join department d on d.department_id = sg.department_id
                  where sg.study_group_id = i_study_group_id
                    and d.school_id = pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20452,
      format('Клас чи групу "%s" не знайдено серед класів школи. Оновіть дані.',
             left(i_study_group_id, 12)));
  end if;
  if not exists (select from employee e
                  where e.employee_id = i_employee_id
                    and (e.school_id is null or e.school_id = pck_setting.get_school_id())) then
    perform pck_error.raise_application_error(-20453,
      'Вчителя не знайдено серед співробітників школи. Оновіть дані.');
  end if;
end;
$$;

-- Stores the hours of a cell; a cell that has hours already takes the new ones.
create or replace procedure pck_employee.emp_disc_group_upsert(
  out o_doa__rowid bigint,
  i_emp_disc_group_id varchar,
  i_employee_id varchar,
  i_discipline_id integer,
  i_study_group_id varchar,
  i_teaching_load numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_load_right(i_employee_id, i_study_group_id);
  perform pck_school_key.check(
    'emp_disc_group', i_emp_disc_group_id, 'employee', i_employee_id,
    'study_group', i_study_group_id);
  if i_emp_disc_group_id is null or i_emp_disc_group_id !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20454,
      format('Некоректний ключ запису навантаження: "%s".', left(i_emp_disc_group_id, 20)));
  end if;
  if i_teaching_load is null or i_teaching_load <= 0 or i_teaching_load >= 10000 then
    perform pck_error.raise_application_error(-20455,
      'Кількість годин навантаження має бути більшою за нуль і меншою за 10000.');
  end if;
  insert into emp_disc_group as g (emp_disc_group_id, employee_id, discipline_id,
                                   study_group_id, teaching_load)
  values (i_emp_disc_group_id, i_employee_id, i_discipline_id, i_study_group_id,
          i_teaching_load)
  on conflict (employee_id, discipline_id, study_group_id)
     do update set teaching_load = excluded.teaching_load
  returning g.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_employee.emp_disc_group_upsert to tavn_user;

-- Removes the hours of a cell (nothing happens when it has none).
create or replace procedure pck_employee.emp_disc_group_delete(i_employee_id varchar,
                                                               i_discipline_id integer,
                                                               i_study_group_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_employee.check_load_right(i_employee_id, i_study_group_id);
  perform pck_school_key.check('employee', i_employee_id, 'study_group', i_study_group_id);
  delete from emp_disc_group g
   where g.employee_id = i_employee_id
     and g.discipline_id = i_discipline_id
     and g.study_group_id = i_study_group_id;
end;
$$;
grant execute on routine pck_employee.emp_disc_group_delete to tavn_user;

-- The version of a row of the hours table (the cells of one teacher and discipline in the
-- school's classes and groups of the year), its cells locked for the change.
create or replace function pck_employee.load_row_version(i_employee_id varchar,
                                                         i_discipline_id integer,
                                                         i_study_year_id integer)
returns text
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  perform from emp_disc_group g
    join study_group sg on sg.study_group_id = g.study_group_id
    join department d on d.department_id = sg.department_id
   where g.employee_id = i_employee_id and g.discipline_id = i_discipline_id
     and d.study_year_id = i_study_year_id and d.school_id = pck_setting.get_school_id()
     for update of g;
  select string_agg(g.emp_disc_group_id || ':' || g.xmin::text, ','
                    order by g.emp_disc_group_id)
    into v_version
    from emp_disc_group g
    join study_group sg on sg.study_group_id = g.study_group_id
    join department d on d.department_id = sg.department_id
   where g.employee_id = i_employee_id and g.discipline_id = i_discipline_id
     and d.study_year_id = i_study_year_id and d.school_id = pck_setting.get_school_id();
  return v_version;
end;
$$;

-- A save of a row of the hours table begins here: the row's cells must still be the ones
-- the table read (i_row_version; null for a row that had none), else ORA-20010.
create or replace procedure pck_employee.check_load_row(i_employee_id varchar,
                                                        i_discipline_id integer,
                                                        i_study_year_id integer,
                                                        i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20451,
      'Навантаження вчителів ведеться лише в установці, що обслуговує школу.');
  end if;
  perform pck_school_key.check('employee', i_employee_id);
  perform pck_row_version.check_version(i_row_version,
    pck_employee.load_row_version(i_employee_id, i_discipline_id, i_study_year_id));
end;
$$;
grant execute on routine pck_employee.check_load_row to tavn_user;
