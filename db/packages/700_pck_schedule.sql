-- What the timetable windows ask of the server while they read: the class a group belongs to,
-- the study plan of a class, the wish of a class or a teacher for a time, the load shown in the
-- second column of the timetable grids, and the cell of a class row whose groups have several
-- lessons at one time. All read only and run with the caller's rights.
--
-- Cell strings (the comma-separated parts of a lesson slot) are built with concat_ws over
-- coalesced parts, so an empty part stays an empty part. Several lessons of one slot are
-- joined by the four characters '\\;;': the windows split a slot at its two backslashes.
create schema if not exists pck_schedule;

-- What Get_Not_Want_Work is asked about: whose wish (a class, or a teacher), the lesson number,
-- the day (1 Monday … 6 Saturday) and the week (1 or 2). mode_work 0: id_essence is a class
-- (its department_id, or with is_group_id 1 the id of one of its study groups); mode_work 1: a
-- teacher's employee_id.
create type pck_schedule.TSchParamPref as (
  id_essence       varchar(12),
  id_lesson_number integer,
  id_day           integer,
  id_week          integer,
  mode_work        integer,
  is_group_id      integer
);

-- The study year a date belongs to: one begins on 1 July (the lessons of a summer belong to
-- the year about to begin).
create or replace function pck_schedule.study_year_of(i_date date)
returns integer
language sql
immutable
set search_path = tavn, oracle, public, pg_temp
as $$
  select extract(year from i_date)::integer
         - case when extract(month from i_date) < 7 then 1 else 0 end
$$;
grant execute on routine pck_schedule.study_year_of to tavn_user;

-- The whole-class study group of the class a group belongs to (the group itself for a
-- whole-class group); null for a group that is not there or belongs to no class.
create or replace function pck_schedule.Get_Dep_Group_By_Group_id(i_study_group_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select c.study_group_id
    from study_group sg
    join study_group c on c.department_id = sg.department_id and c.is_department = 1
   where sg.study_group_id = i_study_group_id
   order by c.study_group_id
   limit 1
$$;
grant execute on routine pck_schedule.get_dep_group_by_group_id to tavn_user;

-- The class (department_id) a study group belongs to; null when none.
create or replace function pck_schedule.Get_Department_By_Group_id(i_study_group_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select sg.department_id from study_group sg where sg.study_group_id = i_study_group_id
$$;
grant execute on routine pck_schedule.get_department_by_group_id to tavn_user;

-- The study plan of the class of a study group; null when the group, its class or the plan is
-- not there.
create or replace function pck_schedule.Get_Study_Plan_By_Group_ID(i_study_group_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select d.study_plan_id
    from study_group sg
    join department d on d.department_id = sg.department_id
   where sg.study_group_id = i_study_group_id
$$;
grant execute on routine pck_schedule.get_study_plan_by_group_id to tavn_user;

-- The study plan of a class, named by its department_id or by the id of one of its study
-- groups (the lessons know their group); null when neither is there.
create or replace function pck_schedule.Get_Study_Plan_By_Dep_ID(i_department_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(
    (select d.study_plan_id from department d where d.department_id = i_department_id),
    pck_schedule.Get_Study_Plan_By_Group_ID(i_department_id))
$$;
grant execute on routine pck_schedule.get_study_plan_by_dep_id to tavn_user;

-- The wish stored for a time: 1 desirable (also where nothing is stored, or nothing is
-- named), 2 undesirable, 3 impossible.
create or replace function pck_schedule.Get_Not_Want_Work(i_param pck_schedule.TSchParamPref)
returns integer
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_status integer;
  v_department varchar;
begin
  if i_param.id_essence is null or i_param.id_lesson_number is null or i_param.id_day is null
     or i_param.id_week is null then
    return 1;
  end if;
  if coalesce(i_param.mode_work, 0) = 1 then
    select spe.desired_status_id into v_status
      from scdl_pref_employee spe
     where spe.employee_id = i_param.id_essence
       and spe.day_id = i_param.id_day
       and spe.lesson_number_id = i_param.id_lesson_number
       and spe.week_schedule_id = i_param.id_week;
  else
    v_department := case when coalesce(i_param.is_group_id, 0) = 1
                         then pck_schedule.Get_Department_By_Group_id(i_param.id_essence)
                         else i_param.id_essence end;
    select spd.desired_status_id into v_status
      from scdl_preference_department spd
     where spd.department_id = v_department
       and spd.day_id = i_param.id_day
       and spd.lesson_number_id = i_param.id_lesson_number
       and spd.week_schedule_id = i_param.id_week;
  end if;
  return coalesce(v_status, 1);
end;
$$;
-- The windows' form below calls it with the caller's rights.
grant execute on routine pck_schedule.get_not_want_work(pck_schedule.TSchParamPref) to tavn_user;

-- The same with the fields given one by one: what the windows call (a statement of theirs
-- passes values, not a record).
create or replace function pck_schedule.Get_Not_Want_Work(
  i_id_essence varchar,
  i_id_lesson_number integer,
  i_id_day integer,
  i_id_week integer,
  i_mode_work integer,
  i_is_group_id integer default 0)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pck_schedule.Get_Not_Want_Work(
    row(i_id_essence, i_id_lesson_number, i_id_day, i_id_week, i_mode_work,
        i_is_group_id)::pck_schedule.TSchParamPref)
$$;
grant execute on routine pck_schedule.get_not_want_work(varchar, integer, integer, integer, integer, integer) to tavn_user;

-- ---- the loads of the timetable rows -------------------------------------------------------
--
-- A weekly timetable's row shows how many lessons the teacher gives, or the class has, in the
-- week shown. A class counts each lesson time once, however many of its groups learn then.
-- The dated lessons show the same for a calendar week; a teacher whose lessons were
-- substituted, or who substitutes, shows "planned/given" (a lesson he gave for another counts
-- in the second number, one another gave for him does not).

create or replace function pck_schedule.get_sched_teacher_load(
  i_employee_id varchar, i_week_schedule_id integer, i_schedules_catalog_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(*)::text
    from schedule s
   where s.employee_id = i_employee_id
     and s.week_schedule_id = i_week_schedule_id
     and s.schedules_catalog_id = i_schedules_catalog_id
$$;
grant execute on routine pck_schedule.get_sched_teacher_load to tavn_user;

-- i_department_id is the whole-class study group that the class rows are keyed by.
create or replace function pck_schedule.get_sched_dep_load(
  i_department_id varchar, i_week_schedule_id integer, i_schedules_catalog_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(distinct (s.day_id, s.lesson_number_id))::text
    from schedule s
    join study_group sg on sg.study_group_id = s.study_group_id
    join study_group c on c.department_id = sg.department_id and c.is_department = 1
   where c.study_group_id = i_department_id
     and s.week_schedule_id = i_week_schedule_id
     and s.schedules_catalog_id = i_schedules_catalog_id
$$;
grant execute on routine pck_schedule.get_sched_dep_load to tavn_user;

create or replace function pck_schedule.get_les_teacher_load(
  i_employee_id varchar, i_day_date date)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with week as (
    select tavn.week_start(i_day_date) as first_day
  ),
  counts as (
    select count(*) filter (where l.employee_id = i_employee_id) as planned,
           count(*) filter (where l.employee_id = i_employee_id
                              and ls.employee_id is not null
                              and ls.employee_id <> i_employee_id) as given_away,
           count(*) filter (where ls.employee_id = i_employee_id
                              and l.employee_id is distinct from i_employee_id) as taken
      from lesson l
      join week w on l.lesson_date >= w.first_day and l.lesson_date < w.first_day + 7
      left join lesson_substitution ls on ls.lesson_id = l.lesson_id
     where l.employee_id = i_employee_id or ls.employee_id = i_employee_id
  )
  select case when i_day_date is null then '0'
              when c.given_away = 0 and c.taken = 0 then c.planned::text
              else c.planned || '/' || (c.planned - c.given_away + c.taken) end
    from counts c
$$;
grant execute on routine pck_schedule.get_les_teacher_load to tavn_user;

create or replace function pck_schedule.get_les_dep_load(
  i_department_id varchar, i_day_date date)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(distinct (l.lesson_date, l.lesson_number_id))::text
    from lesson l
    join study_group sg on sg.study_group_id = l.study_group_id
    join study_group c on c.department_id = sg.department_id and c.is_department = 1
   where c.study_group_id = i_department_id
     and l.lesson_date >= tavn.week_start(i_day_date)
     and l.lesson_date < tavn.week_start(i_day_date) + 7
$$;
grant execute on routine pck_schedule.get_les_dep_load to tavn_user;

-- ---- several lessons of a class in one slot --------------------------------------------------

-- The lessons of a class (i_department_id: its whole-class study group) and its groups at a
-- lesson of a day and week of a timetable version, as one cell: each lesson's cell string
-- (S,W,SG,C,DC,SD,E,SA,EM), by group name, joined by '\\;;'. W is the class's wish for that
-- time. Null when the class has no lesson then.
create or replace function pck_schedule.get_info_groups_sch(
  i_week_schedule_id integer, i_lesson_number_id integer, i_department_id varchar,
  i_day_id integer, i_schedules_catalog_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select string_agg(
           concat_ws(',', s.schedule_id,
                     coalesce(spd.desired_status_id, 1)::text,
                     coalesce(s.study_group_id, ''), coalesce(s.cabinet_id, ''),
                     coalesce(s.discipline_id::text, ''), coalesce(s.sub_discipline_id::text, ''),
                     coalesce(s.employee_id, ''), coalesce(s.subst_action_id::text, ''),
                     '00000000'),
           '\\;;' order by sg.is_department desc, sg.study_group_name, s.schedule_id)
    from schedule s
    join study_group sg on sg.study_group_id = s.study_group_id
    join study_group c on c.department_id = sg.department_id and c.is_department = 1
    left join scdl_preference_department spd
      on spd.department_id = sg.department_id and spd.day_id = s.day_id
     and spd.lesson_number_id = s.lesson_number_id
     and spd.week_schedule_id = s.week_schedule_id
   where c.study_group_id = i_department_id
     and s.schedules_catalog_id = i_schedules_catalog_id
     and s.week_schedule_id = i_week_schedule_id
     and s.day_id = i_day_id
     and s.lesson_number_id = i_lesson_number_id
$$;
grant execute on routine pck_schedule.get_info_groups_sch to tavn_user;

-- The same for the dated lessons of the day i_day_id (1 Monday …) of the week of i_day_date:
-- each lesson's cell string (S,W,SG,C,DC,E,SA,EM).
create or replace function pck_schedule.get_info_for_groups(
  i_day_date date, i_lesson_number_id integer, i_department_id varchar, i_day_id integer)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select string_agg(
           concat_ws(',', l.lesson_id,
                     coalesce(spd.desired_status_id, 6)::text,
                     coalesce(l.study_group_id, ''), coalesce(l.cabinet_id, ''),
                     coalesce(l.discipline_id::text, ''), coalesce(l.employee_id, ''),
                     coalesce(l.subst_action_id::text, ''), '00000000'),
           '\\;;' order by sg.is_department desc, sg.study_group_name, l.lesson_id)
    from lesson l
    join study_group sg on sg.study_group_id = l.study_group_id
    join study_group c on c.department_id = sg.department_id and c.is_department = 1
    left join scdl_preference_department spd
      on spd.department_id = sg.department_id and spd.day_id = i_day_id
     and spd.lesson_number_id = l.lesson_number_id
     and spd.week_schedule_id = coalesce(
           (select dw.week_schedule_id from dict_week dw
             where dw.begin_date = tavn.week_start(i_day_date)), 1)
   where c.study_group_id = i_department_id
     and l.lesson_date = tavn.week_start(i_day_date) + (i_day_id - 1)
     and l.lesson_number_id = i_lesson_number_id
$$;
grant execute on routine pck_schedule.get_info_for_groups to tavn_user;

-- ---- the pupils of individual lessons ---------------------------------------------------------
--
-- A weekly timetable's individual lesson is given to a pupil of the version's study year. The
-- pupils' history is read only with "Облік учнів"; these two give a timetable editor ("Розклад
-- занять") just what anyone may read of a pupil: the id, the names and the class.

-- The classes of the version's study year that pupils of the year (with a study plan) were in,
-- of one parallel (0: of all), and the row "Без класу" (no id, parallel -1), the class of
-- pupils without one.
create or replace function pck_schedule.individual_lesson_classes(
  i_schedules_catalog_id varchar, i_parallel_id integer)
returns table (department_id varchar, department_name varchar,
               department_short_name varchar, parallel_id integer)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  return query
    select d.department_id, d.department_name,
           coalesce(d.department_short_name, d.department_name)::varchar, d.parallel_id
      from department d
      join schedules_catalog sc on sc.schedules_catalog_id = i_schedules_catalog_id
                               and sc.study_year_id = d.study_year_id
     where (d.parallel_id = i_parallel_id or i_parallel_id = 0)
       and exists (select from hist_pupil hp
                    where hp.department_id = d.department_id
                      and hp.study_plan_id is not null
                      and hp.actual_from < make_date(sc.study_year_id + 1, 6, 30))
    union all
    select null::varchar, 'Без класу'::varchar, 'Без класу'::varchar, -1
     where i_parallel_id in (-1, 0)
    order by 4, 2;
end;
$$;
grant execute on routine pck_schedule.individual_lesson_classes to tavn_user;

-- The pupils of a class in the version's study year (i_department_id null: those without a
-- class), except the ones left out; PIB is the surname and the initials.
create or replace function pck_schedule.individual_lesson_pupils(
  i_schedules_catalog_id varchar, i_department_id varchar, i_left_out varchar[])
returns table (pupil_id varchar, pib text)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check('department', i_department_id);
  return query
    select distinct p.pupil_id,
           concat(p.last_name, ' ', substr(p.first_name, 1, 1), '.',
                  substr(p.middle_name, 1, 1), '.')
      from hist_pupil hp
      join pupil p on p.pupil_id = hp.pupil_id
      join schedules_catalog sc on sc.schedules_catalog_id = i_schedules_catalog_id
     where (hp.department_id = i_department_id
            or (hp.department_id is null and i_department_id is null))
       and hp.actual_from < make_date(sc.study_year_id + 1, 6, 30)
       and hp.study_plan_id is not null
       and p.pupil_id <> all (coalesce(i_left_out, '{}'::varchar[]))
     order by 2;
end;
$$;
grant execute on routine pck_schedule.individual_lesson_pupils to tavn_user;
