-- The lessons of a weekly timetable's version as its window saves them, and the checks that
-- keep two lessons from colliding: a teacher, a cabinet, a class or a group at two lessons of
-- one time, a class's own lesson at the time of one of its groups', groups of two divisions of
-- a class at one time. Each write is checked at once unless the save postponed the checks
-- (pck_edit_schedule.set_not_check_schedule_local); at the commit every lesson written in the
-- transaction is checked again whatever the session said (a constraint trigger no client can
-- switch off). A save locks its version's catalogue row first (the database's lock_timeout
-- bounds the wait), so the second of two saves of one version waits for the first and is
-- checked against what it committed.

-- The first collision of a lesson with another of its version, as the message the user reads;
-- null when there is none (or the lesson is not there). The kinds in the order they are told:
-- 1 the teacher, 2 the cabinet, 3 the class or group itself, 4 a class's own lesson at the
-- time of one of its groups' (or the other way round), 5 groups of two divisions of a class.
-- The lessons of the same time are read once for any that meets one of them, and the message
-- is built only for the first kind found: the commit of a version's lessons asks it for each.
-- Its plans are made once per session: a plan made anew for each lesson's values cost more
-- than the check itself.
create or replace function pck_schedule.schedule_collision(i_schedule_id varchar)
returns text
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
set plan_cache_mode = force_generic_plan
as $$
declare
  me record;
  v_kind integer;
  v_message text;
begin
  select s.schedule_id, s.schedules_catalog_id, s.week_schedule_id, s.day_id,
         s.lesson_number_id, s.employee_id, s.cabinet_id, s.study_group_id,
         sg.department_id, sg.is_department, sg.divide_id, sg.study_group_name
    into me
    from schedule s
    left join study_group sg on sg.study_group_id = s.study_group_id
   where s.schedule_id = i_schedule_id;
  if not found then
    return null;
  end if;

  select min(case
               when o.employee_id = me.employee_id then 1
               when o.cabinet_id = me.cabinet_id and me.cabinet_id <> '0' then 2
               when o.study_group_id = me.study_group_id then 3
               when og.department_id = me.department_id
                    and o.study_group_id <> me.study_group_id
                    and (og.is_department = 1 or me.is_department = 1) then 4
               else 5
             end)
    into v_kind
    from schedule o
    -- Only the groups of the lesson's class matter (kinds 4 and 5).
    left join study_group og on og.study_group_id = o.study_group_id
                            and og.department_id = me.department_id
   where o.schedules_catalog_id = me.schedules_catalog_id
     and o.day_id = me.day_id and o.week_schedule_id = me.week_schedule_id
     and o.lesson_number_id = me.lesson_number_id
     and o.schedule_id <> me.schedule_id
     and (o.employee_id = me.employee_id
          or (o.cabinet_id = me.cabinet_id and me.cabinet_id <> '0')
          or o.study_group_id = me.study_group_id
          or (og.department_id = me.department_id
              and ((o.study_group_id <> me.study_group_id
                    and (og.is_department = 1 or me.is_department = 1))
                   or (og.is_department = 0 and me.is_department = 0
                       and og.divide_id is distinct from me.divide_id))));

  case v_kind
    when 1 then
      select 'Вчитель ' || concat_ws(' ', e.last_name, e.first_name, e.middle_name)
             || ' вже має урок у цей час'
        into v_message
        from employee e where e.employee_id = me.employee_id;
    when 2 then
      select 'Кабінет ' || c.cabinet_name || ' вже зайнятий у цей час'
        into v_message
        from cabinet c where c.cabinet_id = me.cabinet_id;
    when 3 then
      v_message := 'Клас (група) ' || me.study_group_name || ' вже має урок у цей час';
    when 4, 5 then
      -- Both name the class by its whole-class group; a class without one has neither.
      select case v_kind
               when 4 then 'Клас ' || cg.study_group_name || ' має урок у час уроку своєї групи'
               else 'Групи різних поділів класу ' || cg.study_group_name
                    || ' мають уроки в один час'
             end
        into v_message
        from study_group cg
       where cg.department_id = me.department_id and cg.is_department = 1
       limit 1;
    else
      return null;
  end case;
  return v_message || ': ' || pck_schedule.slot_text(me.week_schedule_id, me.day_id,
                                                     me.lesson_number_id, null);
end;
$$;
-- CheckPostSchedule, which the weekly timetable calls before a save, asks it with the
-- caller's rights.
grant execute on routine pck_schedule.schedule_collision to tavn_user;

create or replace function pck_schedule.raise_schedule_collision(i_schedule_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_message text := pck_schedule.schedule_collision(i_schedule_id);
begin
  if v_message is not null then
    perform pck_error.raise_application_error(-20735, v_message);
  end if;
end;
$$;

-- The check at the commit of every lesson written in the transaction. It runs with its
-- owner's rights: the commit is the program user's, and its helpers are nobody's to call.
-- The one exception is the version automatic timetabling stores: the transaction that wrote
-- it checked all its lessons at once (pck_schedule_automate.worker_finish) and marked the job's
-- row with itself, which no other routine writes; a later transaction is checked as any.
create or replace function pck_schedule.schedule_check_at_commit()
returns trigger
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from schedule_job j
              where j.job_id = 1 and j.schedules_catalog_id = new.schedules_catalog_id
                and j.checked_xact = pg_current_xact_id()) then
    return null;
  end if;
  perform pck_schedule.raise_schedule_collision(new.schedule_id);
  return null;
end;
$$;

drop trigger if exists tr_schedule_collision on tavn.schedule;
create constraint trigger tr_schedule_collision
  after insert or update on tavn.schedule
  deferrable initially deferred
  for each row execute function pck_schedule.schedule_check_at_commit();

-- Waits (within the lock timeout) for another save of the version to end.
create or replace function pck_edit_schedule.lock_version(i_schedules_catalog_id varchar)
returns void
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform 1 from schedules_catalog c
   where c.schedules_catalog_id = i_schedules_catalog_id for update;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;

create or replace procedure pck_edit_schedule.schedule_insert(
  i_schedule_id varchar,
  i_lesson_number_id integer,
  i_cabinet_id varchar,
  i_discipline_id integer,
  i_subdiscipline_id integer,
  i_week_schedule_id integer,
  i_employee_id varchar,
  i_day_id integer,
  i_study_group_id varchar,
  i_schedules_catalog_id varchar,
  inout o_doa__rowid varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'lesson', i_schedule_id, 'cabinet', i_cabinet_id, 'employee', i_employee_id,
    'study_group', i_study_group_id);
  perform pck_edit_schedule.lock_version(i_schedules_catalog_id);
  insert into schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
                        cabinet_id, discipline_id, sub_discipline_id, day_id,
                        lesson_number_id, week_schedule_id, subst_action_id)
  values (i_schedule_id, i_schedules_catalog_id, i_employee_id, i_study_group_id,
          i_cabinet_id, i_discipline_id, i_subdiscipline_id, i_day_id, i_lesson_number_id,
          i_week_schedule_id,
          -- A lesson without a group is a teacher's individual lesson.
          case when i_study_group_id is null and i_employee_id is not null then 2 end)
  returning schedule_id, xmin::text into o_doa__rowid, o_row_version;
  if not pck_edit_schedule.not_check_schedule_local() then
    perform pck_schedule.raise_schedule_collision(i_schedule_id);
  end if;
end;
$$;
grant execute on routine pck_edit_schedule.schedule_insert to tavn_user;

create or replace procedure pck_edit_schedule.schedule_update(
  i_schedule_id varchar,
  i_lesson_number_id integer,
  i_cabinet_id varchar,
  i_discipline_id integer,
  i_subdiscipline_id integer,
  i_week_schedule_id integer,
  i_employee_id varchar,
  i_day_id integer,
  i_study_group_id varchar,
  i_row_version varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'lesson', i_schedule_id, 'cabinet', i_cabinet_id, 'employee', i_employee_id,
    'study_group', i_study_group_id);
  perform pck_edit_schedule.lock_version(
    (select s.schedules_catalog_id from schedule s where s.schedule_id = i_schedule_id));
  perform pck_row_version.lock_row('schedule', 'schedule_id', i_schedule_id, i_row_version);
  update schedule
     set lesson_number_id = i_lesson_number_id, cabinet_id = i_cabinet_id,
         discipline_id = i_discipline_id, sub_discipline_id = i_subdiscipline_id,
         week_schedule_id = i_week_schedule_id, employee_id = i_employee_id,
         day_id = i_day_id, study_group_id = i_study_group_id
   where schedule_id = i_schedule_id
  returning xmin::text into o_row_version;
  if not pck_edit_schedule.not_check_schedule_local() then
    perform pck_schedule.raise_schedule_collision(i_schedule_id);
  end if;
end;
$$;
grant execute on routine pck_edit_schedule.schedule_update to tavn_user;

create or replace procedure pck_edit_schedule.schedule_delete(
  i_schedule_id varchar,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check('lesson', i_schedule_id);
  perform pck_edit_schedule.lock_version(
    (select s.schedules_catalog_id from schedule s where s.schedule_id = i_schedule_id));
  perform pck_row_version.lock_row('schedule', 'schedule_id', i_schedule_id, i_row_version);
  delete from schedule where schedule_id = i_schedule_id;
end;
$$;
grant execute on routine pck_edit_schedule.schedule_delete to tavn_user;

-- What the commit will find of a version's week: 1 when no lesson collides with another, else
-- 0 (the check of the window's save; the commit checks again whatever this says).
create or replace function pck_schedule.CheckPostSchedule(i_week_schedule_id integer,
                                                          i_schedules_catalog_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when exists (
           select from schedule s
            where s.schedules_catalog_id = i_schedules_catalog_id
              and (i_week_schedule_id is null or i_week_schedule_id < 1
                   or s.week_schedule_id = i_week_schedule_id)
              and pck_schedule.schedule_collision(s.schedule_id) is not null)
         then 0 else 1 end
$$;
grant execute on routine pck_schedule.checkpostschedule to tavn_user;
