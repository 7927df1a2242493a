-- The dated lessons as the window of the teaching load saves them (table lesson), their
-- substitutions (lesson_substitution), and the check of a week's lessons before the commit.
-- A lesson's date is the Monday of the week of i_base_date plus its day (1 Monday … 6
-- Saturday). Every write needs "Розклад занять" in a school's installation; updates and
-- deletes take the row version read. A write first takes the lock of its week (bounded by the
-- lock timeout), so two saves of one week, or a save and a generation of it, follow each
-- other and the second is checked against what the first committed.

-- The lock of the week of a date: held to the end of the transaction.
create or replace function pck_edit_schedule.lock_lesson_week(i_date date)
returns void
language sql
as $$
  select pg_advisory_xact_lock(hashtextextended('tavn.lesson.week',
                                                (tavn.week_start(i_date) - date '2000-01-03')))
$$;

create or replace function pck_edit_schedule.lesson_date_of(i_base_date date, i_day_id integer)
returns date
language plpgsql
immutable
as $$
begin
  if i_base_date is null or i_day_id is null or i_day_id not between 1 and 7 then
    perform pck_error.raise_application_error(-20738, 'Невірний день уроку.');
  end if;
  return tavn.week_start(i_base_date) + (i_day_id - 1);
end;
$$;

create or replace procedure pck_edit_schedule.lesson_insert(
  i_lesson_id varchar,
  i_study_group_id varchar,
  i_lesson_number_id integer,
  i_base_date date,
  i_cabinet_id varchar,
  i_discipline_id integer,
  i_employee_id varchar,
  i_day_id integer,
  inout o_doa__rowid varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_date date;
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'lesson', i_lesson_id, 'study_group', i_study_group_id, 'cabinet', i_cabinet_id,
    'employee', i_employee_id);
  v_date := pck_edit_schedule.lesson_date_of(i_base_date, i_day_id);
  perform pck_edit_schedule.lock_lesson_week(v_date);
  insert into lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                      cabinet_id, discipline_id, subst_action_id)
  values (i_lesson_id, v_date, i_lesson_number_id, i_employee_id, i_study_group_id,
          i_cabinet_id, i_discipline_id,
          -- A lesson without a group is a teacher's individual lesson.
          case when i_study_group_id is null and i_employee_id is not null then 2 end)
  returning lesson_id, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_edit_schedule.lesson_insert to tavn_user;

create or replace procedure pck_edit_schedule.lesson_update(
  i_lesson_id varchar,
  i_study_group_id varchar,
  i_lesson_number_id integer,
  i_base_date date,
  i_cabinet_id varchar,
  i_discipline_id integer,
  i_employee_id varchar,
  i_day_id integer,
  i_row_version varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_date date;
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'lesson', i_lesson_id, 'study_group', i_study_group_id, 'cabinet', i_cabinet_id,
    'employee', i_employee_id);
  v_date := pck_edit_schedule.lesson_date_of(i_base_date, i_day_id);
  perform pck_edit_schedule.lock_lesson_week(v_date);
  perform pck_row_version.lock_row('lesson', 'lesson_id', i_lesson_id, i_row_version);
  update lesson
     set lesson_date = v_date, lesson_number_id = i_lesson_number_id,
         employee_id = i_employee_id, study_group_id = i_study_group_id,
         cabinet_id = i_cabinet_id, discipline_id = i_discipline_id
   where lesson_id = i_lesson_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_edit_schedule.lesson_update to tavn_user;

create or replace procedure pck_edit_schedule.lesson_delete(
  i_lesson_id varchar,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check('lesson', i_lesson_id);
  perform pck_edit_schedule.lock_lesson_week(
    (select l.lesson_date from lesson l where l.lesson_id = i_lesson_id));
  perform pck_row_version.lock_row('lesson', 'lesson_id', i_lesson_id, i_row_version);
  delete from lesson where lesson_id = i_lesson_id;
end;
$$;
grant execute on routine pck_edit_schedule.lesson_delete to tavn_user;

-- A lesson's substitution: the new teacher, discipline and cabinet (null: the lesson's own).
create or replace procedure pck_edit_schedule.add_substitution(
  i_lesson_id varchar,
  i_cabinet_id varchar,
  i_discipline_id integer,
  i_employee_id varchar,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'lesson', i_lesson_id, 'cabinet', i_cabinet_id, 'employee', i_employee_id);
  perform pck_edit_schedule.lock_lesson_week(
    (select l.lesson_date from lesson l where l.lesson_id = i_lesson_id));
  insert into lesson_substitution (lesson_substitution_id, lesson_id, employee_id, cabinet_id,
                                   discipline_id)
  values (tavn.get_unique_12(), i_lesson_id, i_employee_id, i_cabinet_id, i_discipline_id)
  returning xmin::text into o_row_version;
  update lesson set subst_action_id = 1 where lesson_id = i_lesson_id;
end;
$$;
grant execute on routine pck_edit_schedule.add_substitution to tavn_user;

create or replace procedure pck_edit_schedule.update_substitution(
  i_lesson_id varchar,
  i_cabinet_id varchar,
  i_discipline_id integer,
  i_employee_id varchar,
  i_row_version varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'lesson', i_lesson_id, 'cabinet', i_cabinet_id, 'employee', i_employee_id);
  perform pck_edit_schedule.lock_lesson_week(
    (select l.lesson_date from lesson l where l.lesson_id = i_lesson_id));
  perform pck_row_version.lock_row('lesson_substitution', 'lesson_id', i_lesson_id,
                                   i_row_version);
  update lesson_substitution
     set employee_id = i_employee_id, cabinet_id = i_cabinet_id, discipline_id = i_discipline_id
   where lesson_id = i_lesson_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_edit_schedule.update_substitution to tavn_user;

create or replace procedure pck_edit_schedule.delete_substitution(
  i_lesson_id varchar,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check('lesson', i_lesson_id);
  perform pck_edit_schedule.lock_lesson_week(
    (select l.lesson_date from lesson l where l.lesson_id = i_lesson_id));
  perform pck_row_version.lock_row('lesson_substitution', 'lesson_id', i_lesson_id,
                                   i_row_version);
  delete from lesson_substitution where lesson_id = i_lesson_id;
  update lesson set subst_action_id = null
   where lesson_id = i_lesson_id and subst_action_id = 1;
end;
$$;
grant execute on routine pck_edit_schedule.delete_substitution to tavn_user;

-- The first collision among the dated lessons of the week of i_date, as the user reads it
-- (null when there is none): a teacher, a cabinet, a class or a group twice at a lesson, a
-- class's own lesson at the time of one of its groups', groups of two divisions at once. A
-- substituted lesson counts with its substitute teacher and cabinet.
create or replace function pck_schedule.lesson_week_collision(i_date date)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with l as (
    select l.lesson_id, l.lesson_date, l.lesson_number_id,
           coalesce(ls.employee_id, l.employee_id) as employee_id,
           coalesce(ls.cabinet_id, l.cabinet_id) as cabinet_id,
           l.study_group_id, sg.department_id, sg.is_department, sg.divide_id
      from lesson l
      left join lesson_substitution ls on ls.lesson_id = l.lesson_id
      left join study_group sg on sg.study_group_id = l.study_group_id
     where l.lesson_date >= tavn.week_start(i_date)
       and l.lesson_date < tavn.week_start(i_date) + 7
  ),
  found as (
    select 1 as n, 'Вчитель ' || concat_ws(' ', e.last_name, e.first_name, e.middle_name)
                   || ' має два уроки одночасно' as msg, a.lesson_date, a.lesson_number_id
      from l a join l b on b.employee_id = a.employee_id and b.lesson_date = a.lesson_date
                       and b.lesson_number_id = a.lesson_number_id and b.lesson_id > a.lesson_id
      join employee e on e.employee_id = a.employee_id
    union all
    select 2, 'Кабінет ' || c.cabinet_name || ' зайнятий двома уроками', a.lesson_date,
           a.lesson_number_id
      from l a join l b on b.cabinet_id = a.cabinet_id and b.lesson_date = a.lesson_date
                       and b.lesson_number_id = a.lesson_number_id and b.lesson_id > a.lesson_id
      join cabinet c on c.cabinet_id = a.cabinet_id
     where a.cabinet_id <> '0'
    union all
    select 3, 'Клас (група) ' || g.study_group_name || ' має два уроки одночасно',
           a.lesson_date, a.lesson_number_id
      from l a join l b on b.study_group_id = a.study_group_id and b.lesson_date = a.lesson_date
                       and b.lesson_number_id = a.lesson_number_id and b.lesson_id > a.lesson_id
      join study_group g on g.study_group_id = a.study_group_id
    union all
    select 4, 'Клас ' || cg.study_group_name || ' має урок у час уроку своєї групи',
           a.lesson_date, a.lesson_number_id
      from l a join l b on b.department_id = a.department_id and b.lesson_date = a.lesson_date
                       and b.lesson_number_id = a.lesson_number_id
                       and a.is_department = 1 and b.is_department = 0
      join study_group cg on cg.study_group_id = a.study_group_id
    union all
    select 5, 'Групи різних поділів класу мають уроки одночасно', a.lesson_date,
           a.lesson_number_id
      from l a join l b on b.department_id = a.department_id and b.lesson_date = a.lesson_date
                       and b.lesson_number_id = a.lesson_number_id
                       and a.is_department = 0 and b.is_department = 0
                       and a.divide_id is distinct from b.divide_id
                       and b.lesson_id > a.lesson_id
  )
  select f.msg || ': ' || to_char(f.lesson_date, 'DD.MM.YYYY') || ', ' || f.lesson_number_id
         || '-й урок'
    from found f
   order by f.lesson_date, f.lesson_number_id, f.n
   limit 1
$$;
-- checkpostteachingload, which the dated lessons window calls before its commit, asks it with
-- the caller's rights.
grant execute on routine pck_schedule.lesson_week_collision to tavn_user;

-- What the window's save is checked with before its commit: 1 when no lesson of the week of
-- i_date collides with another, else 0.
create or replace function pck_schedule.checkpostteachingload(i_date date)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when pck_schedule.lesson_week_collision(i_date) is null then 1 else 0 end
$$;
grant execute on routine pck_schedule.checkpostteachingload to tavn_user;
