-- The dated lessons as the window of the teaching load saves them (table lesson), their
-- substitutions (lesson_substitution), and the check of a week's lessons before the commit.
-- A lesson's date is the Monday of the week of i_base_date plus its day (1 Monday … 6
-- Saturday). Every write needs "Розклад занять" in a school's installation; updates and
-- deletes take the row version read. A write first takes the lock of its week (bounded by the
-- lock timeout), so two saves of one week, or a save and a generation of it, follow each
-- other and the second is checked against what the first committed.
--
-- No teacher, cabinet, class or group has two dated lessons at one time, a substituted lesson
-- counting with its substitute teacher and cabinet: each write is checked at once unless the
-- save postponed the checks (pck_edit_schedule.set_not_check_schedule_local), and at the
-- commit every lesson written, and every lesson whose substitution was written or removed, is
-- checked again whatever the session said (constraint triggers no client can switch off), as
-- the weekly timetable's lessons are.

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

-- A collision of kind i_kind (as pck_schedule.lesson_collision tells them) of a lesson with the
-- given teacher, cabinet and group, in the user's words, without its time.
create or replace function pck_schedule.collision_text(i_kind integer, i_employee_id varchar,
                                                       i_cabinet_id varchar,
                                                       i_study_group_id varchar,
                                                       i_department_id varchar)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case i_kind
           when 1 then (select 'Вчитель ' || concat_ws(' ', e.last_name, e.first_name,
                                                       e.middle_name)
                               || ' вже має урок у цей час'
                          from employee e where e.employee_id = i_employee_id)
           when 2 then (select 'Кабінет ' || c.cabinet_name || ' вже зайнятий у цей час'
                          from cabinet c where c.cabinet_id = i_cabinet_id)
           when 3 then (select 'Клас (група) ' || g.study_group_name
                               || ' вже має урок у цей час'
                          from study_group g where g.study_group_id = i_study_group_id)
           -- Both name the class by its whole-class group.
           when 4 then (select 'Клас ' || cg.study_group_name
                               || ' має урок у час уроку своєї групи'
                          from study_group cg
                         where cg.department_id = i_department_id and cg.is_department = 1
                         limit 1)
           when 5 then (select 'Групи різних поділів класу ' || cg.study_group_name
                               || ' мають уроки в один час'
                          from study_group cg
                         where cg.department_id = i_department_id and cg.is_department = 1
                         limit 1)
         end
$$;
grant execute on routine pck_schedule.collision_text to tavn_user;

-- The first collision of a dated lesson with another of its date and lesson number, as the
-- message the user reads; null when there is none (or the lesson is not there). A lesson
-- counts with its substitute teacher and cabinet where it has them. The kinds in the order
-- they are told, as for the weekly timetable (pck_schedule.schedule_collision): 1 the teacher,
-- 2 the cabinet (not "0"), 3 the class or group itself, 4 a class's own lesson at the time of
-- one of its groups' (or the other way round), 5 groups of two divisions of a class. The names
-- are read only for the kind found.
create or replace function pck_schedule.lesson_collision(i_lesson_id varchar)
returns text
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
set plan_cache_mode = force_generic_plan
as $$
declare
  me record;
  v_kind integer;
begin
  select l.lesson_id, l.lesson_date, l.lesson_number_id,
         coalesce(ls.employee_id, l.employee_id) as employee_id,
         coalesce(ls.cabinet_id, l.cabinet_id) as cabinet_id, l.study_group_id,
         sg.department_id, sg.is_department, sg.divide_id, sg.study_group_name
    into me
    from lesson l
    left join lesson_substitution ls on ls.lesson_id = l.lesson_id
    left join study_group sg on sg.study_group_id = l.study_group_id
   where l.lesson_id = i_lesson_id;
  if not found then
    return null;
  end if;

  select min(case
               when coalesce(os.employee_id, o.employee_id) = me.employee_id then 1
               when coalesce(os.cabinet_id, o.cabinet_id) = me.cabinet_id
                    and me.cabinet_id <> '0' then 2
               when o.study_group_id = me.study_group_id then 3
               when og.department_id = me.department_id
                    and o.study_group_id <> me.study_group_id
                    and (og.is_department = 1 or me.is_department = 1) then 4
               else 5
             end)
    into v_kind
    from lesson o
    left join lesson_substitution os on os.lesson_id = o.lesson_id
    -- Only the groups of the lesson's class matter (kinds 4 and 5).
    left join study_group og on og.study_group_id = o.study_group_id
                            and og.department_id = me.department_id
   where o.lesson_date = me.lesson_date and o.lesson_number_id = me.lesson_number_id
     and o.lesson_id <> me.lesson_id
     and (coalesce(os.employee_id, o.employee_id) = me.employee_id
          or (coalesce(os.cabinet_id, o.cabinet_id) = me.cabinet_id and me.cabinet_id <> '0')
          or o.study_group_id = me.study_group_id
          or (og.department_id = me.department_id
              and ((o.study_group_id <> me.study_group_id
                    and (og.is_department = 1 or me.is_department = 1))
                   or (og.is_department = 0 and me.is_department = 0
                       and og.divide_id is distinct from me.divide_id))));

  if v_kind is null then
    return null;
  end if;
  return pck_schedule.collision_text(v_kind, me.employee_id, me.cabinet_id, me.study_group_id,
                                     me.department_id)
         || ': ' || pck_schedule.slot_text(null, null, me.lesson_number_id, me.lesson_date);
end;
$$;
-- checkpostteachingload, which the dated lessons window calls before its commit, asks it with
-- the caller's rights.
grant execute on routine pck_schedule.lesson_collision to tavn_user;

create or replace function pck_schedule.raise_lesson_collision(i_lesson_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_message text := pck_schedule.lesson_collision(i_lesson_id);
begin
  if v_message is not null then
    perform pck_error.raise_application_error(-20735, v_message);
  end if;
end;
$$;

-- A write's check at once, unless the session postponed it to the commit.
create or replace function pck_edit_schedule.check_lesson_now(i_lesson_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_edit_schedule.not_check_schedule_local() then
    perform pck_schedule.raise_lesson_collision(i_lesson_id);
  end if;
end;
$$;

-- The checks at the commit. They run with their owner's rights: the commit is the program
-- user's, and their helpers are nobody's to call.
create or replace function pck_schedule.lesson_check_at_commit()
returns trigger
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_schedule.raise_lesson_collision(
    case when tg_op = 'DELETE' then old.lesson_id else new.lesson_id end);
  return null;
end;
$$;

-- A lesson written: its time, teacher, group or cabinet. The one exception is the two
-- statements of the lesson generation that insert the lessons it has checked as a whole (see
-- generate_lessons_for_dif): it marks them with tavn.lesson_set_checked for those statements
-- alone, and every routine that writes a lesson or a substitution sets the mark off for
-- itself (a "set" of its own), so that no session can carry it into them.
drop trigger if exists tr_lesson_collision on tavn.lesson;
create constraint trigger tr_lesson_collision
  after insert or update of lesson_date, lesson_number_id, employee_id, study_group_id,
                            cabinet_id
  on tavn.lesson
  deferrable initially deferred
  for each row
  when (coalesce(current_setting('tavn.lesson_set_checked', true), '') <> '1')
  execute function pck_schedule.lesson_check_at_commit();

-- A substitution written or removed: its lesson with the substitute, or with its own teacher
-- and cabinet again.
drop trigger if exists tr_lesson_substitution_collision on tavn.lesson_substitution;
create constraint trigger tr_lesson_substitution_collision
  after insert or update or delete on tavn.lesson_substitution
  deferrable initially deferred
  for each row
  when (coalesce(current_setting('tavn.lesson_set_checked', true), '') <> '1')
  execute function pck_schedule.lesson_check_at_commit();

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
set tavn.lesson_set_checked = ''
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
  perform pck_edit_schedule.check_lesson_now(i_lesson_id);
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
set tavn.lesson_set_checked = ''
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
  perform pck_edit_schedule.check_lesson_now(i_lesson_id);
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
set tavn.lesson_set_checked = ''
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
  perform pck_edit_schedule.check_lesson_now(i_lesson_id);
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
set tavn.lesson_set_checked = ''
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
  perform pck_edit_schedule.check_lesson_now(i_lesson_id);
end;
$$;
grant execute on routine pck_edit_schedule.update_substitution to tavn_user;

create or replace procedure pck_edit_schedule.delete_substitution(
  i_lesson_id varchar,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
set tavn.lesson_set_checked = ''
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
  -- The lesson is its own teacher's and in its own cabinet again.
  perform pck_edit_schedule.check_lesson_now(i_lesson_id);
end;
$$;
grant execute on routine pck_edit_schedule.delete_substitution to tavn_user;

-- The first collision among the dated lessons of the week of i_date, as the user reads it
-- (null when there is none): the first lesson in the order of dates and lesson numbers that
-- collides with another (pck_schedule.lesson_collision). Only a lesson that shares a teacher,
-- a cabinet (not "0"), a group or a class with another lesson of its time can collide, so only
-- those are asked.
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
           l.study_group_id, sg.department_id
      from lesson l
      left join lesson_substitution ls on ls.lesson_id = l.lesson_id
      left join study_group sg on sg.study_group_id = l.study_group_id
     where l.lesson_date >= tavn.week_start(i_date)
       and l.lesson_date < tavn.week_start(i_date) + 7
  )
  select c.msg
    from (select a.lesson_date, a.lesson_number_id, a.lesson_id
            from l a
           where exists (select from l b
                          where b.lesson_date = a.lesson_date
                            and b.lesson_number_id = a.lesson_number_id
                            and b.lesson_id <> a.lesson_id
                            and (b.employee_id = a.employee_id
                                 or (b.cabinet_id = a.cabinet_id and a.cabinet_id <> '0')
                                 or b.study_group_id = a.study_group_id
                                 or b.department_id = a.department_id))) x
   cross join lateral (select pck_schedule.lesson_collision(x.lesson_id) as msg) c
   where c.msg is not null
   order by x.lesson_date, x.lesson_number_id, x.lesson_id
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
