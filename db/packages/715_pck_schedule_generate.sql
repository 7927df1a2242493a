-- The dated lessons of a period made from a version of the weekly timetable
-- (generate_lessons_for_dif), with the working calendar of the installation's working mode: a
-- day off gets no lessons, and the date a day off is worked off on gets the lessons of that
-- day. In a two-week timetable the weeks alternate from i_base_week, the week of the period's
-- first day. Modes:
--  0 the lessons that are there stay (a group's, or an individual teacher's, lesson number of
--    a date that already has one gets nothing new);
--  1 the period's lessons are made anew;
--  2 the same, the substitutions of the lessons made anew kept (the new lesson of the same
--    date, lesson number and group takes it);
--  3 the period's lessons and substitutions are deleted (administration).
-- The period's weeks are locked first (bounded by the lock timeout), in order, so that two
-- generations of one period, or a generation and a window's save, follow each other.
--
-- Nothing generated collides (pck_schedule.lesson_collision): a version whose lessons collide
-- at a time the period takes is refused (-20735) before anything is written; in mode 0 a new
-- lesson that would collide with a lesson that is there (its teacher a substitute elsewhere
-- then, its cabinet taken, its class's group learning) is not made, and in mode 2 a kept
-- substitution that would collide with the new lessons (its substitute teaching then) is not
-- kept. Each is listed in the session's journal of checks as action 3, which the wizard shows
-- after the generation. The lessons made are held to the rules as a set, so that their commit
-- does not check each again (the trigger of the check at the commit passes over the two
-- statements that insert them: the classes' and groups' lessons, the individual ones).

-- The days of a period with the timetable day and week each one takes: its own, or, on the
-- date a day off is worked off on, the day off's; none on a day off or beyond the working
-- week.
create or replace function pck_schedule.generation_days(i_date_from date, i_date_to date,
                                                       i_base_week integer)
returns table (lesson_date date, day_id integer, week_schedule_id integer)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with settings as (
    select coalesce(nullif(pck_setting.get_settings('JOB_MODE_ID'), '')::integer, 6) as job_mode,
           greatest(coalesce(nullif(pck_setting.get_settings('SCHEDULE_WEEK_QUANTITY'), '')
                               ::integer, 1), 1) as weeks
  ),
  days as (
    select d::date as lesson_date from generate_series(i_date_from, i_date_to, interval '1 day') d
  ),
  taken as (
    select days.lesson_date,
           coalesce(off.calendar_date, days.lesson_date) as timetable_date,
           off.calendar_date is not null as worked_off,
           cal.is_weekend
      from days
      cross join settings s
      -- The calendar of the period only: it holds the years of the installation.
      left join dict_calendar cal on cal.job_mode_id = s.job_mode
                                 and cal.calendar_date = days.lesson_date
                                 and cal.calendar_date between i_date_from and i_date_to
      left join dict_calendar off on off.job_mode_id = s.job_mode
                                 and off.work_date = days.lesson_date and off.is_weekend = 1
                                 and off.work_date between i_date_from and i_date_to
  )
  select t.lesson_date, extract(isodow from t.timetable_date)::integer,
         case when s.weeks < 2 then 1
              else ((coalesce(i_base_week, 1) - 1
                     + (tavn.week_start(t.timetable_date) - tavn.week_start(i_date_from)) / 7)
                    % 2 + 2) % 2 + 1 end
    from taken t cross join settings s
   where (t.worked_off
          or (coalesce(t.is_weekend, 0) = 0
              and extract(isodow from t.lesson_date) <= least(s.job_mode, 6)))
     and extract(isodow from t.timetable_date) <= 6
$$;

-- The first collision of the lessons of a version at the times a period takes (its days and
-- weeks), as the user reads it; null when there is none. Only a lesson that shares a teacher,
-- a cabinet, a group or a class with another of its time can collide, so only those are asked.
create or replace function pck_schedule.generation_version_collision(i_catalog_id varchar,
                                                                     i_date_from date,
                                                                     i_date_to date,
                                                                     i_base_week integer)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with times as (
    select distinct g.day_id, g.week_schedule_id
      from pck_schedule.generation_days(i_date_from, i_date_to, i_base_week) g
  ),
  -- Materialized, so that the message is asked for these lessons only, not for every lesson
  -- of the version.
  shared as materialized (
    select s.schedule_id, s.week_schedule_id, s.day_id, s.lesson_number_id
      from schedule s
      join times t on t.day_id = s.day_id and t.week_schedule_id = s.week_schedule_id
      left join study_group sg on sg.study_group_id = s.study_group_id
     where s.schedules_catalog_id = i_catalog_id
       and exists (select from schedule o
                     left join study_group og on og.study_group_id = o.study_group_id
                    where o.schedules_catalog_id = i_catalog_id
                      and o.week_schedule_id = s.week_schedule_id
                      and o.day_id = s.day_id
                      and o.lesson_number_id = s.lesson_number_id
                      and o.schedule_id <> s.schedule_id
                      and (o.employee_id = s.employee_id
                           or (o.cabinet_id = s.cabinet_id and s.cabinet_id <> '0')
                           or o.study_group_id = s.study_group_id
                           or og.department_id = sg.department_id))
  )
  select c.msg
    from shared x
   cross join lateral (select pck_schedule.schedule_collision(x.schedule_id) as msg
                        offset 0) c
   where c.msg is not null
   order by x.week_schedule_id, x.day_id, x.lesson_number_id, x.schedule_id
   limit 1
$$;

-- "урок «Математика» класу 6-А", "... групи «5-А гр.1»", "... вчителя Бондар І. М." (an
-- individual lesson): a dated lesson as the generation's journal names it.
create or replace function pck_schedule.generation_lesson_text(i_discipline_id integer,
                                                               i_study_group_id varchar,
                                                               i_employee_id varchar)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select 'урок «' || coalesce((select d.discipline_name from dict_discipline d
                                where d.discipline_id = i_discipline_id), '') || '» '
         || coalesce((select case when g.is_department = 1 then 'класу ' || g.study_group_name
                                  else 'групи «' || g.study_group_name || '»' end
                        from study_group g where g.study_group_id = i_study_group_id),
                     (select 'вчителя ' || concat_ws(' ', e.last_name, e.first_name,
                                                     e.middle_name)
                        from employee e where e.employee_id = i_employee_id), '')
$$;

create or replace procedure pck_schedule.generate_lessons_for_dif(i_date_from date,
                                                                  i_date_to date,
                                                                  i_base_week integer,
                                                                  i_modef integer,
                                                                  i_catalog_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
set tavn.lesson_set_checked = ''
as $$
declare
  v_week date;
  v_clash text;
  r record;
begin
  perform pck_edit_schedule.check_right();
  if i_modef = 3 then
    perform pck_edit_schedule.check_admin();
  end if;
  if i_date_from is null or i_date_to is null or i_date_to < i_date_from then
    perform pck_error.raise_application_error(-20734, 'Дата початку більша за дату кінця.');
  end if;
  if i_modef is null or i_modef not between 0 and 3 then
    perform pck_error.raise_application_error(-20739, 'Невідомий режим генерації уроків.');
  end if;
  if i_modef <> 3 and not exists (select from schedules_catalog c
                                   where c.schedules_catalog_id = i_catalog_id) then
    perform pck_error.raise_application_error(-20740, 'Розклад для генерації уроків не знайдено.');
  end if;
  for v_week in select generate_series(tavn.week_start(i_date_from), i_date_to,
                                       interval '7 days')::date
  loop
    perform pck_edit_schedule.lock_lesson_week(v_week);
  end loop;
  call pck_action_journal.clear_action(3);
  if i_modef <> 3 then
    v_clash := pck_schedule.generation_version_collision(i_catalog_id, i_date_from, i_date_to,
                                                         i_base_week);
    if v_clash is not null then
      perform pck_error.raise_application_error(-20735,
        'Уроки не згенеровано: у розкладі, з якого їх зроблено, уроки збігаються. ' || v_clash);
    end if;
  end if;

  if i_modef = 2 then
    create temporary table generate_kept on commit drop as
      select l.lesson_date, l.lesson_number_id, l.study_group_id, l.employee_id,
             l.discipline_id, ls.employee_id as subst_employee_id,
             ls.cabinet_id as subst_cabinet_id, ls.discipline_id as subst_discipline_id
        from lesson l join lesson_substitution ls on ls.lesson_id = l.lesson_id
       where l.lesson_date between i_date_from and i_date_to;
  end if;
  if i_modef in (1, 2, 3) then
    delete from lesson where lesson_date between i_date_from and i_date_to;
  end if;
  if i_modef = 3 then
    return;
  end if;

  -- Mode 0: what each lesson of the version at each of the period's dates meets among the
  -- lessons that are there at its time. Kind 0: its group's (or, for an individual lesson, its
  -- teacher's individual) lesson is there, and it stays; else the kind of the collision, as
  -- lesson_collision tells them. Asked only where the period has lessons: a year generated
  -- anew meets none.
  create temporary table generate_met (lesson_date date, schedule_id varchar(12), kind integer)
    on commit drop;
  if i_modef = 0 and exists (select from lesson l
                              where l.lesson_date between i_date_from and i_date_to) then
    insert into generate_met (lesson_date, schedule_id, kind)
    with made as materialized (
      select g.lesson_date, s.schedule_id, s.lesson_number_id, s.employee_id,
             s.study_group_id, s.cabinet_id, sg.department_id, sg.is_department, sg.divide_id
        from pck_schedule.generation_days(i_date_from, i_date_to, i_base_week) g
        join schedule s on s.schedules_catalog_id = i_catalog_id and s.day_id = g.day_id
                       and s.week_schedule_id = g.week_schedule_id
        left join study_group sg on sg.study_group_id = s.study_group_id
    ),
    there as materialized (
      select l.lesson_date, l.lesson_number_id,
             coalesce(ls.employee_id, l.employee_id) as employee_id,
             l.employee_id as own_employee_id,
             coalesce(ls.cabinet_id, l.cabinet_id) as cabinet_id, l.study_group_id,
             sg.department_id, sg.is_department, sg.divide_id
        from lesson l
        left join lesson_substitution ls on ls.lesson_id = l.lesson_id
        left join study_group sg on sg.study_group_id = l.study_group_id
       where l.lesson_date between i_date_from and i_date_to
    )
    select x.lesson_date, x.schedule_id, min(x.kind)
      from (select m.lesson_date, m.schedule_id,
                   case when m.study_group_id is null and t.study_group_id is null
                             and t.own_employee_id = m.employee_id then 0 else 1 end as kind
              from made m
              join there t on t.lesson_date = m.lesson_date
                          and t.lesson_number_id = m.lesson_number_id
                          and t.employee_id = m.employee_id
            union all
            -- An individual lesson of the teacher there, substituted away: still its place.
            select m.lesson_date, m.schedule_id, 0
              from made m
              join there t on t.lesson_date = m.lesson_date
                          and t.lesson_number_id = m.lesson_number_id
                          and t.own_employee_id = m.employee_id
             where m.study_group_id is null and t.study_group_id is null
            union all
            select m.lesson_date, m.schedule_id, 2
              from made m
              join there t on t.lesson_date = m.lesson_date
                          and t.lesson_number_id = m.lesson_number_id
                          and t.cabinet_id = m.cabinet_id
             where m.cabinet_id <> '0'
            union all
            select m.lesson_date, m.schedule_id, 0
              from made m
              join there t on t.lesson_date = m.lesson_date
                          and t.lesson_number_id = m.lesson_number_id
                          and t.study_group_id = m.study_group_id
            union all
            select m.lesson_date, m.schedule_id,
                   case when t.is_department = 1 or m.is_department = 1 then 4 else 5 end
              from made m
              join there t on t.lesson_date = m.lesson_date
                          and t.lesson_number_id = m.lesson_number_id
                          and t.department_id = m.department_id
             where t.study_group_id <> m.study_group_id
               and (t.is_department = 1 or m.is_department = 1
                    or t.divide_id is distinct from m.divide_id)) x
     group by x.lesson_date, x.schedule_id;
  end if;

  -- The lessons made, checked as a set above: their commit does not check each again. The
  -- lessons of classes and groups go in as one insert … select straight from the version,
  -- nothing held between; an individual lesson takes its pupils with it.
  perform set_config('tavn.lesson_set_checked', '1', true);
  insert into lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                      cabinet_id, discipline_id, subst_action_id)
  select tavn.get_unique_12(), g.lesson_date, s.lesson_number_id, s.employee_id,
         s.study_group_id, s.cabinet_id, s.discipline_id,
         case when s.subst_action_id = 2 then 2 end
    from pck_schedule.generation_days(i_date_from, i_date_to, i_base_week) g
    join schedule s on s.schedules_catalog_id = i_catalog_id and s.day_id = g.day_id
                   and s.week_schedule_id = g.week_schedule_id
   where s.study_group_id is not null
     and not exists (select from generate_met x
                      where x.lesson_date = g.lesson_date and x.schedule_id = s.schedule_id);
  with made as materialized (
    select tavn.get_unique_12() as lesson_id, g.lesson_date, s.lesson_number_id,
           s.employee_id, s.cabinet_id, s.discipline_id,
           case when s.subst_action_id = 2 then 2 end as subst_action_id, s.schedule_id
      from pck_schedule.generation_days(i_date_from, i_date_to, i_base_week) g
      join schedule s on s.schedules_catalog_id = i_catalog_id and s.day_id = g.day_id
                     and s.week_schedule_id = g.week_schedule_id
     where s.study_group_id is null
       and not exists (select from generate_met x
                        where x.lesson_date = g.lesson_date and x.schedule_id = s.schedule_id)
  ),
  lessons as (
    insert into lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                        cabinet_id, discipline_id, subst_action_id)
    select m.lesson_id, m.lesson_date, m.lesson_number_id, m.employee_id, null, m.cabinet_id,
           m.discipline_id, m.subst_action_id
      from made m
  )
  -- The reference to the lesson is checked at the commit, when both are there.
  insert into individual_lesson (individual_lesson_id, lesson_id, pupil_id)
  select tavn.get_unique_12(), m.lesson_id, il.pupil_id
    from made m
    join sch_individual_lesson il on il.lesson_id = m.schedule_id;
  perform set_config('tavn.lesson_set_checked', '', true);

  for r in
    select s.discipline_id, s.study_group_id, s.employee_id, s.cabinet_id, sg.department_id,
           x.lesson_date, s.lesson_number_id, x.kind
      from generate_met x
      join schedule s on s.schedule_id = x.schedule_id
      left join study_group sg on sg.study_group_id = s.study_group_id
     where x.kind > 0
     order by x.lesson_date, s.lesson_number_id, s.study_group_id, s.employee_id
  loop
    call pck_action_journal.write_finding(3, 2, pck_action_journal.pair('DM',
      'Не створено ' || pck_schedule.generation_lesson_text(r.discipline_id, r.study_group_id,
                                                             r.employee_id)
      || '. ' || pck_schedule.collision_text(r.kind, r.employee_id, r.cabinet_id,
                                             r.study_group_id, r.department_id)
      || ': ' || pck_schedule.slot_text(null, null, r.lesson_number_id, r.lesson_date)));
  end loop;

  if i_modef = 2 then
    -- Each kept substitution goes to its new lesson (the period holds only the new ones now)
    -- as long as the lesson with it collides with nothing (its substitute teacher or cabinet
    -- not taken by the new lessons).
    for r in
      select k.*, l.lesson_id
        from generate_kept k
        left join lesson l on l.lesson_date = k.lesson_date
                          and l.lesson_number_id = k.lesson_number_id
                          and (l.study_group_id = k.study_group_id
                               or (k.study_group_id is null and l.study_group_id is null
                                   and l.employee_id = k.employee_id))
       order by k.lesson_date, k.lesson_number_id, k.study_group_id, k.employee_id
    loop
      v_clash := null;
      if r.lesson_id is null then
        v_clash := 'У розкладі немає цього уроку: '
                   || pck_schedule.slot_text(null, null, r.lesson_number_id, r.lesson_date);
      else
        insert into lesson_substitution (lesson_substitution_id, lesson_id, employee_id,
                                         cabinet_id, discipline_id)
        values (tavn.get_unique_12(), r.lesson_id, r.subst_employee_id, r.subst_cabinet_id,
                r.subst_discipline_id);
        v_clash := pck_schedule.lesson_collision(r.lesson_id);
        if v_clash is not null then
          delete from lesson_substitution where lesson_id = r.lesson_id;
        end if;
      end if;
      if v_clash is not null then
        call pck_action_journal.write_finding(3, 2, pck_action_journal.pair('DM',
          'Не збережено заміну: ' || pck_schedule.generation_lesson_text(r.discipline_id,
                                                                          r.study_group_id,
                                                                          r.employee_id)
          || '. ' || v_clash));
      end if;
    end loop;
    update lesson l set subst_action_id = 1
     where exists (select from lesson_substitution ls where ls.lesson_id = l.lesson_id)
       and l.lesson_date between i_date_from and i_date_to;
    drop table generate_kept;
  end if;
  drop table generate_met;
end;
$$;
grant execute on routine pck_schedule.generate_lessons_for_dif to tavn_user;
