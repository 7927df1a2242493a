-- The server's checks of a weekly timetable (ScheduleCheck, journal action 1) and of the dated
-- lessons of a week (lessoncheck, action 2), written into the session's journal of checks
-- (pck_action_journal) for the check protocols; and the deletion of the dated lessons of a
-- period. The findings by level:
--  1 (the timetable cannot be taken into work): a teacher, a class, a group or a cabinet with
--    two lessons at one time; a class's own lesson at the time of a lesson of one of its
--    groups; groups of two divisions of a class at one time; a lesson off its class's shift,
--    off the school's working days (or on a day off of the calendar), or at a time the
--    teacher or the class cannot;
--  2 (it can, with errors): fewer lessons a week than the class's study plan gives the
--    discipline in the half-year; a lesson in a cabinet not linked with its discipline, or
--    one that does not seat the class or group; a class's day of more lessons than the
--    sanitary rules allow its year of schooling (dict_sanitary_day_max);
--  3 (warnings): a lesson at a time the teacher or the class would rather not; a gap between
--    the lessons of a day of a class, or of a group's pupils (a time at which another group
--    of the group's division learns and the group does not).
-- A substituted dated lesson counts with its substitute teacher, cabinet and discipline.

-- The lessons a check looks at: those of a version (i_catalog), or the dated lessons of the
-- week of i_date.
create or replace function pck_schedule.check_lesson_rows(i_catalog varchar, i_date date)
returns table (lesson_id varchar, week integer, day_id integer, lesson_number_id integer,
               lesson_date date, employee_id varchar, study_group_id varchar,
               class_group varchar, department_id varchar, is_class integer,
               divide_id varchar, cabinet_id varchar, discipline_id integer)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select s.schedule_id, s.week_schedule_id, s.day_id, s.lesson_number_id, null::date,
         s.employee_id, s.study_group_id, c.study_group_id, sg.department_id,
         sg.is_department, sg.divide_id, s.cabinet_id, s.discipline_id
    from schedule s
    left join study_group sg on sg.study_group_id = s.study_group_id
    left join study_group c on c.department_id = sg.department_id and c.is_department = 1
   where i_catalog is not null and s.schedules_catalog_id = i_catalog
  union all
  select l.lesson_id,
         coalesce((select dw.week_schedule_id from dict_week dw
                    where dw.begin_date = tavn.week_start(l.lesson_date)), 1),
         extract(isodow from l.lesson_date)::integer, l.lesson_number_id, l.lesson_date,
         coalesce(ls.employee_id, l.employee_id), l.study_group_id, c.study_group_id,
         sg.department_id, sg.is_department, sg.divide_id,
         coalesce(ls.cabinet_id, l.cabinet_id), coalesce(ls.discipline_id, l.discipline_id)
    from lesson l
    left join lesson_substitution ls on ls.lesson_id = l.lesson_id
    left join study_group sg on sg.study_group_id = l.study_group_id
    left join study_group c on c.department_id = sg.department_id and c.is_department = 1
   where i_date is not null
     and l.lesson_date >= tavn.week_start(i_date) and l.lesson_date < tavn.week_start(i_date) + 7
$$;

-- "Понеділок, 2-й тиждень" (a weekly timetable's day) or "Понеділок, 01.09.2025" (a date).
create or replace function pck_schedule.day_text(i_week integer, i_day integer, i_date date)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select (array['Понеділок', 'Вівторок', 'Середа', 'Четвер', 'П''ятниця', 'Субота',
                'Неділя'])[coalesce(extract(isodow from i_date)::integer, i_day)]
         || case when i_date is not null then ', ' || to_char(i_date, 'DD.MM.YYYY') else '' end
         || case when i_date is null
                      and coalesce(nullif(pck_setting.get_settings('SCHEDULE_WEEK_QUANTITY'), '')
                                     ::integer, 1) > 1
                 then ', ' || i_week || '-й тиждень' else '' end
$$;

-- "Понеділок, 3-й урок, 2-й тиждень" (a weekly timetable's time) or "Понеділок, 01.09.2025,
-- 3-й урок" (a dated lesson's).
create or replace function pck_schedule.slot_text(i_week integer, i_day integer,
                                                  i_lesson integer, i_date date)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select (array['Понеділок', 'Вівторок', 'Середа', 'Четвер', 'П''ятниця', 'Субота',
                'Неділя'])[coalesce(extract(isodow from i_date)::integer, i_day)]
         || case when i_date is not null then ', ' || to_char(i_date, 'DD.MM.YYYY') else '' end
         || ', ' || i_lesson || '-й урок'
         || case when i_date is null
                      and coalesce(nullif(pck_setting.get_settings('SCHEDULE_WEEK_QUANTITY'), '')
                                     ::integer, 1) > 1
                 then ', ' || i_week || '-й тиждень' else '' end
$$;
-- The check before a save (CheckPostSchedule) names the slot with the caller's rights.
grant execute on routine pck_schedule.slot_text to tavn_user;

-- Writes every finding of the lessons of a version or of a week into the journal of the
-- action; the number of findings of level 1.
create or replace function pck_schedule.write_check_findings(i_action integer,
                                                             i_catalog varchar, i_date date,
                                                             i_halfyear integer)
returns integer
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  r record;
  v_gross integer := 0;
  v_job_mode integer := coalesce(nullif(pck_setting.get_settings('JOB_MODE_ID'), '')::integer, 6);
  v_weeks integer := greatest(coalesce(nullif(pck_setting.get_settings('SCHEDULE_WEEK_QUANTITY'),
                                              '')::integer, 1), 1);
  v_half integer := case when i_halfyear = 2 then 2 else 1 end;
begin
  if v_job_mode not in (5, 6) then v_job_mode := 6; end if;
  call pck_action_journal.clear_action(i_action);
  for r in
    -- Level 1.
    select 1 as lvl, 'Вчитель ' || concat_ws(' ', e.last_name, e.first_name, e.middle_name)
             || ' має ' || x.n || ' уроки одночасно: '
             || pck_schedule.slot_text(x.week, x.day_id, x.lesson_number_id, x.lesson_date)
             as msg, x.employee_id as key_id, 'E' as kind
      from (select l.employee_id, l.week, l.day_id, l.lesson_number_id, l.lesson_date,
                   count(*) as n
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.employee_id is not null
             group by l.employee_id, l.week, l.day_id, l.lesson_number_id, l.lesson_date
            having count(*) > 1) x
      join employee e on e.employee_id = x.employee_id
    union all
    select 1, case when x.is_class = 1 then 'Клас ' else 'Група ' end || sg.study_group_name
             || ' має ' || x.n || ' уроки одночасно: '
             || pck_schedule.slot_text(x.week, x.day_id, x.lesson_number_id, x.lesson_date),
           null, null
      from (select l.study_group_id, l.is_class, l.week, l.day_id, l.lesson_number_id,
                   l.lesson_date, count(*) as n
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.study_group_id is not null
             group by l.study_group_id, l.is_class, l.week, l.day_id, l.lesson_number_id,
                      l.lesson_date
            having count(*) > 1) x
      join study_group sg on sg.study_group_id = x.study_group_id
    union all
    select 1, 'Кабінет ' || c.cabinet_name || ' має ' || x.n || ' уроки одночасно: '
             || pck_schedule.slot_text(x.week, x.day_id, x.lesson_number_id, x.lesson_date),
           null, null
      from (select l.cabinet_id, l.week, l.day_id, l.lesson_number_id, l.lesson_date,
                   count(*) as n
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.cabinet_id is not null and l.cabinet_id <> '0'
             group by l.cabinet_id, l.week, l.day_id, l.lesson_number_id, l.lesson_date
            having count(*) > 1) x
      join cabinet c on c.cabinet_id = x.cabinet_id
    union all
    select 1, 'Клас ' || cg.study_group_name || ' має урок одночасно з уроком своєї групи: '
             || pck_schedule.slot_text(x.week, x.day_id, x.lesson_number_id, x.lesson_date),
           null, null
      from (select l.class_group, l.week, l.day_id, l.lesson_number_id, l.lesson_date
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.class_group is not null
             group by l.class_group, l.week, l.day_id, l.lesson_number_id, l.lesson_date
            having count(*) filter (where l.is_class = 1) > 0
               and count(*) filter (where l.is_class = 0) > 0) x
      join study_group cg on cg.study_group_id = x.class_group
    union all
    select 1, 'Групи різних поділів класу ' || cg.study_group_name
             || ' мають уроки одночасно: '
             || pck_schedule.slot_text(x.week, x.day_id, x.lesson_number_id, x.lesson_date),
           null, null
      from (select l.class_group, l.week, l.day_id, l.lesson_number_id, l.lesson_date
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.class_group is not null and l.is_class = 0
             group by l.class_group, l.week, l.day_id, l.lesson_number_id, l.lesson_date
            having count(distinct coalesce(l.divide_id, l.study_group_id)) > 1) x
      join study_group cg on cg.study_group_id = x.class_group
    union all
    select 1, 'Урок класу ' || cg.study_group_name || ' поза його зміною ("'
             || ls.lesson_session_name || '"): '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           null, null
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join department d on d.department_id = l.department_id
      join dict_lesson_session ls on ls.lesson_session_id = d.lesson_session_id
      join study_group cg on cg.study_group_id = l.class_group
     where l.lesson_number_id not between coalesce(ls.first_lesson, 1)
                                      and coalesce(ls.first_lesson, 1)
                                          + coalesce(ls.lesson_quantity, 14) - 1
    union all
    select 1, 'Урок у неробочий день: '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date)
             || coalesce(' (' || cg.study_group_name || ')', ''),
           null, null
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      left join study_group cg on cg.study_group_id = l.class_group
     where l.day_id > v_job_mode
        or (l.lesson_date is not null
            and exists (select from dict_calendar dc
                         where dc.calendar_date = l.lesson_date
                           and dc.job_mode_id = v_job_mode and dc.is_weekend = 1))
    union all
    select 1, 'Урок вчителя ' || concat_ws(' ', e.last_name, e.first_name, e.middle_name)
             || ' у неможливий для нього час: '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           l.employee_id, 'E'
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join scdl_pref_employee p on p.employee_id = l.employee_id and p.day_id = l.day_id
                               and p.lesson_number_id = l.lesson_number_id
                               and p.week_schedule_id = l.week and p.desired_status_id = 3
      join employee e on e.employee_id = l.employee_id
    union all
    select 1, 'Урок класу ' || cg.study_group_name || ' у неможливий для класу час: '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           null, null
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join scdl_preference_department p on p.department_id = l.department_id
                                       and p.day_id = l.day_id
                                       and p.lesson_number_id = l.lesson_number_id
                                       and p.week_schedule_id = l.week
                                       and p.desired_status_id = 3
      join study_group cg on cg.study_group_id = l.class_group
    -- Level 2.
    union all
    select 2, 'Класу ' || x.class_name || ' навчальний план дає ' || x.plan
             || ' год. на тиждень дисципліни "' || dd.discipline_name || '", у розкладі '
             || x.fact,
           null, null
      from (select cg.study_group_name as class_name, spd.discipline_id,
                   case when v_half = 1
                        then coalesce(spd.hour_half_year1, 0)
                             + coalesce(spd.extra_hour_half_year1, 0)
                        else coalesce(spd.hour_half_year2, 0)
                             + coalesce(spd.extra_hour_half_year2, 0) end as plan,
                   round(coalesce((
                     select sum(n) from (
                       select max(n) as n from (
                         select coalesce(l.divide_id, l.study_group_id) as part,
                                l.study_group_id, count(*) as n
                           from pck_schedule.check_lesson_rows(i_catalog, i_date) l
                          where l.class_group = cg.study_group_id
                            and l.discipline_id = spd.discipline_id
                          group by coalesce(l.divide_id, l.study_group_id), l.study_group_id) g
                        group by g.part) p), 0)
                     / case when i_catalog is not null then v_weeks else 1 end, 1) as fact
              from department d
              join study_group cg on cg.department_id = d.department_id
                                 and cg.is_department = 1
              join study_plan_discipline spd on spd.study_plan_id = d.study_plan_id
             where d.study_year_id = coalesce(
                     (select sc.study_year_id from schedules_catalog sc
                       where sc.schedules_catalog_id = i_catalog),
                     pck_schedule.study_year_of(i_date))) x
      join dict_discipline dd on dd.discipline_id = x.discipline_id
     where x.fact < x.plan
    union all
    select 2, 'Кабінет ' || c.cabinet_name || ' не призначено дисципліні "'
             || dd.discipline_name || '": '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           null, null
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join cabinet c on c.cabinet_id = l.cabinet_id
      join dict_discipline dd on dd.discipline_id = l.discipline_id
     where l.cabinet_id <> '0'
       and not exists (select from cabinet_discipline cd
                        where cd.cabinet_id = l.cabinet_id
                          and (cd.discipline_id = l.discipline_id
                               or cd.discipline_id in (
                                 select dl.over_discipline_id from dict_discipline_link dl
                                  where dl.sub_discipline_id = l.discipline_id)))
    union all
    select 2, case when sg.is_department = 1 then 'Клас ' else 'Група ' end
             || sg.study_group_name || ' (учнів: ' || x.pupils
             || ') не вміщується в кабінеті ' || c.cabinet_name || ' (місць: '
             || c.pupil_count || '): '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           null, null
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join study_group sg on sg.study_group_id = l.study_group_id
      join department d on d.department_id = sg.department_id
      cross join lateral (select case when sg.is_department = 1
                                      then coalesce(sg.pupil_count, d.pupil_count)
                                      else sg.pupil_count end as pupils) x
      join cabinet c on c.cabinet_id = l.cabinet_id
     where l.cabinet_id <> '0' and c.pupil_count is not null and x.pupils > c.pupil_count
    union all
    select 2, 'У класу ' || cg.study_group_name || ' за день уроків: ' || x.n
             || ', а санітарні норми дозволяють не більше ' || m.max_day_lessons || ': '
             || pck_schedule.day_text(x.week, x.day_id, x.lesson_date),
           null, null
      from (select l.class_group, l.department_id, l.week, l.day_id, l.lesson_date,
                   count(distinct l.lesson_number_id) as n
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.class_group is not null
             group by l.class_group, l.department_id, l.week, l.day_id, l.lesson_date) x
      join department d on d.department_id = x.department_id
      join dict_sanitary_day_max m on m.parallel_id = d.parallel_id
      join study_group cg on cg.study_group_id = x.class_group
     where x.n > m.max_day_lessons
    -- Level 3.
    union all
    select 3, 'Урок вчителя ' || concat_ws(' ', e.last_name, e.first_name, e.middle_name)
             || ' у небажаний для нього час: '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           l.employee_id, 'E'
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join scdl_pref_employee p on p.employee_id = l.employee_id and p.day_id = l.day_id
                               and p.lesson_number_id = l.lesson_number_id
                               and p.week_schedule_id = l.week and p.desired_status_id = 2
      join employee e on e.employee_id = l.employee_id
    union all
    select 3, 'Урок класу ' || cg.study_group_name || ' у небажаний для класу час: '
             || pck_schedule.slot_text(l.week, l.day_id, l.lesson_number_id, l.lesson_date),
           null, null
      from pck_schedule.check_lesson_rows(i_catalog, i_date) l
      join scdl_preference_department p on p.department_id = l.department_id
                                       and p.day_id = l.day_id
                                       and p.lesson_number_id = l.lesson_number_id
                                       and p.week_schedule_id = l.week
                                       and p.desired_status_id = 2
      join study_group cg on cg.study_group_id = l.class_group
    union all
    select 3, 'У класу ' || cg.study_group_name || ' вікно між уроками: '
             || pck_schedule.slot_text(x.week, x.day_id, n, x.lesson_date),
           null, null
      from (select l.class_group, l.week, l.day_id, l.lesson_date,
                   min(l.lesson_number_id) as first_lesson,
                   max(l.lesson_number_id) as last_lesson,
                   array_agg(distinct l.lesson_number_id) as taken
              from pck_schedule.check_lesson_rows(i_catalog, i_date) l
             where l.class_group is not null
             group by l.class_group, l.week, l.day_id, l.lesson_date) x
      cross join lateral generate_series(x.first_lesson + 1, x.last_lesson - 1) n
      join study_group cg on cg.study_group_id = x.class_group
     where not (n = any (x.taken))
    union all
    -- A group's pupils are at school when their class, their group or a group of another
    -- division learns (they belong to one group of each division): a time between two such at
    -- which only other groups of their division learn is a gap of theirs. (A time at which the
    -- class has nothing at all is the class's own gap, told above.)
    select 3, 'У групи ' || sg.study_group_name || ' вікно між уроками: '
             || pck_schedule.slot_text(x.week, x.day_id, n, x.lesson_date),
           null, null
      from (select g.study_group_id, l.week, l.day_id, l.lesson_date,
                   min(l.lesson_number_id) as first_lesson,
                   max(l.lesson_number_id) as last_lesson,
                   array_agg(distinct l.lesson_number_id) as taken,
                   array_agg(distinct c.lesson_number_id) as class_taken
              from (select distinct gl.class_group, gl.study_group_id,
                           coalesce(gl.divide_id, gl.study_group_id) as division
                      from pck_schedule.check_lesson_rows(i_catalog, i_date) gl
                     where gl.is_class = 0 and gl.class_group is not null) g
              join pck_schedule.check_lesson_rows(i_catalog, i_date) l
                on l.class_group = g.class_group
               and (l.is_class = 1 or l.study_group_id = g.study_group_id
                    or coalesce(l.divide_id, l.study_group_id) <> g.division)
              left join pck_schedule.check_lesson_rows(i_catalog, i_date) c
                on c.class_group = g.class_group and c.week = l.week and c.day_id = l.day_id
               and c.lesson_date is not distinct from l.lesson_date
             group by g.study_group_id, l.week, l.day_id, l.lesson_date) x
      cross join lateral generate_series(x.first_lesson + 1, x.last_lesson - 1) n
      join study_group sg on sg.study_group_id = x.study_group_id
     where not (n = any (x.taken)) and n = any (x.class_taken)
     order by 1, 2
  loop
    call pck_action_journal.write_finding(i_action, r.lvl,
                                          pck_action_journal.pair('DM', r.msg),
                                          r.key_id, r.kind);
    if r.lvl = 1 then v_gross := v_gross + 1; end if;
  end loop;
  return v_gross;
end;
$$;

-- Checks a version of the weekly timetable for a half-year (1 or 2; another value: the
-- first); i_week_schedule_id is kept for the callers (-1: both weeks, which is what is
-- checked). 1 when there is no gross error, else 0; with i_always_err 1 (the lesson
-- generation's question) the other way round: 1 when there is one. Needs "Розклад занять";
-- runs with its owner's rights, since it writes the check journal.
create or replace function pck_schedule.ScheduleCheck(i_schedules_catalog_id varchar,
                                                      i_halfyear integer,
                                                      i_week_schedule_id integer default -1,
                                                      i_always_err integer default 0)
returns integer
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_gross boolean;
begin
  perform pck_edit_schedule.check_right();
  v_gross := pck_schedule.write_check_findings(1, coalesce(i_schedules_catalog_id, ''), null,
                                               i_halfyear) > 0;
  if coalesce(i_always_err, 0) = 1 then
    return case when v_gross then 1 else 0 end;
  end if;
  return case when v_gross then 0 else 1 end;
end;
$$;
grant execute on routine pck_schedule.schedulecheck to tavn_user;

-- Checks the dated lessons of the week of a date; 1 when there is no gross error, else 0.
-- Needs "Розклад занять"; runs with its owner's rights, since it writes the check journal.
create or replace function pck_schedule.lessoncheck(i_date date)
returns integer
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  if i_date is null then
    call pck_action_journal.clear_action(2);
    return 1;
  end if;
  return case when pck_schedule.write_check_findings(2, null, i_date, 1) = 0 then 1 else 0 end;
end;
$$;
grant execute on routine pck_schedule.lessoncheck to tavn_user;

-- Deletes the dated lessons (with their substitutions and individual lessons) from i_start to
-- i_finish, both days included. Needs administration.
create or replace procedure pck_schedule.delete_teaching_load(i_start date, i_finish date)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_admin();
  if i_start is null or i_finish is null or i_finish < i_start then
    perform pck_error.raise_application_error(-20734, 'Дата початку більша за дату кінця.');
  end if;
  delete from lesson where lesson_date between i_start and i_finish;
end;
$$;
grant execute on routine pck_schedule.delete_teaching_load to tavn_user;
