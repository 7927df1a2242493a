-- The catalogue of the weekly timetable's versions (schedules_catalog): a version's row
-- written, changed with the version read and deleted only without lessons; a version copied
-- within its study year or to the next one; and the check of the settings the timetable
-- windows need before the catalogue opens. Every write needs "Розклад занять" in an
-- installation that serves a school (pck_edit_schedule.check_right).

create or replace procedure pck_schedule.schedules_catalog_insert(
  i_schedules_catalog_id varchar,
  i_schedules_catalog_nm varchar,
  i_study_year_id integer,
  inout o_doa__rowid varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  insert into schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values (i_schedules_catalog_id, trim(i_schedules_catalog_nm), i_study_year_id)
  returning schedules_catalog_id, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_schedule.schedules_catalog_insert to tavn_user;

-- The name of a version; its study year stays (the lessons are the year's classes').
create or replace procedure pck_schedule.schedules_catalog_edit(
  i_schedules_catalog_id varchar,
  i_schedules_catalog_nm varchar,
  i_study_year_id integer,
  i_row_version varchar default null,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_row_version.lock_row('schedules_catalog', 'schedules_catalog_id',
                                   i_schedules_catalog_id, i_row_version);
  if exists (select from schedules_catalog c
              where c.schedules_catalog_id = i_schedules_catalog_id
                and c.study_year_id is distinct from i_study_year_id) then
    perform pck_error.raise_application_error(-20736,
      'Навчальний рік розкладу змінити не можна.');
  end if;
  update schedules_catalog set schedules_catalog_nm = trim(i_schedules_catalog_nm)
   where schedules_catalog_id = i_schedules_catalog_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_schedule.schedules_catalog_edit to tavn_user;

-- A version without lessons (those of a version are deleted first, with the deletion wizard).
create or replace procedure pck_schedule.schedules_catalog_delete(
  i_schedules_catalog_id varchar,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_row_version.lock_row('schedules_catalog', 'schedules_catalog_id',
                                   i_schedules_catalog_id, i_row_version);
  if exists (select from schedule s where s.schedules_catalog_id = i_schedules_catalog_id) then
    perform pck_error.raise_application_error(-20737,
      'Видалення неможливе! Спочатку потрібно видалити записи в розкладі уроків.');
  end if;
  delete from schedules_catalog where schedules_catalog_id = i_schedules_catalog_id;
end;
$$;
grant execute on routine pck_schedule.schedules_catalog_delete to tavn_user;

-- Copies the lessons of a version into another, a group of a lesson becoming new_group's
-- (a lesson without a counterpart of its group is left out); the individual lessons go with
-- their lessons when i_with_pupils. The number of lessons copied.
create or replace function pck_schedule.copy_schedule_lessons(i_from varchar, i_to varchar,
                                                              i_groups jsonb,
                                                              i_with_pupils boolean)
returns integer
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_count integer;
begin
  create temporary table copy_schedule_keys on commit drop as
    select s.schedule_id as old_id, tavn.get_unique_12() as new_id
      from schedule s
     where s.schedules_catalog_id = i_from
       and (s.study_group_id is null or i_groups ? s.study_group_id);
  insert into schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
                        cabinet_id, discipline_id, sub_discipline_id, day_id,
                        lesson_number_id, week_schedule_id, subst_action_id)
  select k.new_id, i_to, s.employee_id, i_groups ->> s.study_group_id, s.cabinet_id,
         s.discipline_id, s.sub_discipline_id, s.day_id, s.lesson_number_id,
         s.week_schedule_id, s.subst_action_id
    from copy_schedule_keys k
    join schedule s on s.schedule_id = k.old_id
   where s.subst_action_id is distinct from 2 or i_with_pupils;
  get diagnostics v_count = row_count;
  if i_with_pupils then
    insert into sch_individual_lesson (sch_individual_lesson_id, lesson_id, pupil_id)
    select tavn.get_unique_12(), k.new_id, il.pupil_id
      from copy_schedule_keys k
      join sch_individual_lesson il on il.lesson_id = k.old_id;
  end if;
  drop table copy_schedule_keys;
  return v_count;
end;
$$;

-- A copy of a version in its own study year, named "<name> (копія)"; its id.
create or replace function pck_schedule.currentduplicateschedule(i_schedules_catalog_id varchar)
returns varchar
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_from schedules_catalog%rowtype;
  v_id varchar := tavn.get_unique_12();
begin
  perform pck_edit_schedule.check_right();
  select * into v_from from schedules_catalog
   where schedules_catalog_id = i_schedules_catalog_id;
  if not found then
    return null;
  end if;
  insert into schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values (v_id, left(v_from.schedules_catalog_nm || ' (копія)', 200), v_from.study_year_id);
  perform pck_schedule.copy_schedule_lessons(
    i_schedules_catalog_id, v_id,
    (select coalesce(jsonb_object_agg(g.study_group_id, g.study_group_id), '{}')
       from (select distinct s.study_group_id from schedule s
              where s.schedules_catalog_id = i_schedules_catalog_id
                and s.study_group_id is not null) g),
    true);
  return v_id;
end;
$$;
grant execute on routine pck_schedule.currentduplicateschedule to tavn_user;

-- A copy of a version for the next study year under the same name: each lesson of a class
-- (or of one of its groups) goes to next year's class of the same parallel and letter (its
-- group of the same name); lessons of classes without one, and individual lessons (the pupils
-- are next year's to place), are left out. Null when the next year has none of the classes.
create or replace function pck_schedule.createduplicateschedule(i_schedules_catalog_id varchar)
returns varchar
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_from schedules_catalog%rowtype;
  v_groups jsonb;
  v_id varchar := tavn.get_unique_12();
begin
  perform pck_edit_schedule.check_right();
  select * into v_from from schedules_catalog
   where schedules_catalog_id = i_schedules_catalog_id;
  if not found
     or not exists (select from dict_study_year y
                     where y.study_year_id = v_from.study_year_id + 1) then
    return null;
  end if;
  select jsonb_object_agg(g.study_group_id, ng.study_group_id) into v_groups
    from (select distinct s.study_group_id from schedule s
           where s.schedules_catalog_id = i_schedules_catalog_id
             and s.study_group_id is not null) used
    join study_group g on g.study_group_id = used.study_group_id
    join department d on d.department_id = g.department_id
    join department nd on nd.study_year_id = v_from.study_year_id + 1
                      and nd.parallel_id = d.parallel_id and nd.alpha = d.alpha
    join study_group ng on ng.department_id = nd.department_id
                       and ng.is_department = g.is_department
                       and (g.is_department = 1 or ng.study_group_name = g.study_group_name);
  if v_groups is null then
    return null;
  end if;
  insert into schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values (v_id, v_from.schedules_catalog_nm, v_from.study_year_id + 1);
  perform pck_schedule.copy_schedule_lessons(i_schedules_catalog_id, v_id, v_groups, false);
  return v_id;
end;
$$;
grant execute on routine pck_schedule.createduplicateschedule to tavn_user;

-- Whether the settings the timetable windows need are there: 1, or -1 with what is missing in
-- o_message.
create or replace function pck_schedule.CheckParamForSchedule(out o_message varchar,
                                                             out o_result integer)
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_missing text[] := '{}';
  v_session text := pck_setting.get_settings('LESSON_SESSION_ID');
begin
  if coalesce(pck_setting.get_settings('SCHEDULE_WEEK_QUANTITY'), '') not in ('1', '2') then
    v_missing := v_missing || 'кількість тижнів розкладу (1 або 2)'::text;
  end if;
  if coalesce(v_session, '') not in ('1', '2', '3') then
    v_missing := v_missing || 'зміни, у які працює школа'::text;
  end if;
  if coalesce(pck_setting.get_settings('JOB_MODE_ID'), '') not in ('5', '6') then
    v_missing := v_missing || 'робочий тиждень (5 або 6 днів)'::text;
  end if;
  if not exists (select from dict_lesson_number) then
    v_missing := v_missing || 'довідник номерів уроків'::text;
  end if;
  if coalesce(v_session, '') in ('1', '2', '3')
     and exists (select from dict_lesson_session ls
                  where (ls.lesson_session_id = v_session::integer
                         or (v_session = '3' and ls.lesson_session_id in (1, 2)))
                    and (ls.first_lesson is null or ls.lesson_quantity is null)) then
    v_missing := v_missing || 'перший урок і кількість уроків зміни'::text;
  end if;
  if cardinality(v_missing) = 0 then
    o_result := 1;
    o_message := null;
  else
    o_result := -1;
    o_message := 'Розклад уроків не можна відкрити: у налаштуваннях не задано '
                 || array_to_string(v_missing, ', ') || '.';
  end if;
end;
$$;
grant execute on routine pck_schedule.checkparamforschedule to tavn_user;
