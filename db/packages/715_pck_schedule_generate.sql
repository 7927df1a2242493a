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
      left join dict_calendar cal on cal.job_mode_id = s.job_mode
                                 and cal.calendar_date = days.lesson_date
      left join dict_calendar off on off.job_mode_id = s.job_mode
                                 and off.work_date = days.lesson_date and off.is_weekend = 1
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

create or replace procedure pck_schedule.generate_lessons_for_dif(i_date_from date,
                                                                  i_date_to date,
                                                                  i_base_week integer,
                                                                  i_modef integer,
                                                                  i_catalog_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_week date;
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

  if i_modef = 2 then
    create temporary table generate_kept on commit drop as
      select l.lesson_date, l.lesson_number_id, l.study_group_id, l.employee_id,
             ls.employee_id as subst_employee_id, ls.cabinet_id as subst_cabinet_id,
             ls.discipline_id as subst_discipline_id
        from lesson l join lesson_substitution ls on ls.lesson_id = l.lesson_id
       where l.lesson_date between i_date_from and i_date_to;
  end if;
  if i_modef in (1, 2, 3) then
    delete from lesson where lesson_date between i_date_from and i_date_to;
  end if;
  if i_modef = 3 then
    return;
  end if;

  create temporary table generate_made on commit drop as
    select tavn.get_unique_12() as lesson_id, g.lesson_date, s.lesson_number_id,
           s.employee_id, s.study_group_id, s.cabinet_id, s.discipline_id,
           case when s.subst_action_id = 2 then 2 end as subst_action_id,
           s.schedule_id
      from pck_schedule.generation_days(i_date_from, i_date_to, i_base_week) g
      join schedule s on s.schedules_catalog_id = i_catalog_id and s.day_id = g.day_id
                     and s.week_schedule_id = g.week_schedule_id
     where i_modef <> 0
        or not exists (select from lesson l
                        where l.lesson_date = g.lesson_date
                          and l.lesson_number_id = s.lesson_number_id
                          and (l.study_group_id = s.study_group_id
                               or (s.study_group_id is null
                                   and l.employee_id = s.employee_id)));
  insert into lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                      cabinet_id, discipline_id, subst_action_id)
  select lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id, cabinet_id,
         discipline_id, subst_action_id
    from generate_made;
  insert into individual_lesson (individual_lesson_id, lesson_id, pupil_id)
  select tavn.get_unique_12(), m.lesson_id, il.pupil_id
    from generate_made m
    join sch_individual_lesson il on il.lesson_id = m.schedule_id;

  if i_modef = 2 then
    insert into lesson_substitution (lesson_substitution_id, lesson_id, employee_id, cabinet_id,
                                     discipline_id)
    select tavn.get_unique_12(), m.lesson_id, k.subst_employee_id, k.subst_cabinet_id,
           k.subst_discipline_id
      from generate_kept k
      join generate_made m on m.lesson_date = k.lesson_date
                          and m.lesson_number_id = k.lesson_number_id
                          and (m.study_group_id = k.study_group_id
                               or (k.study_group_id is null and m.study_group_id is null
                                   and m.employee_id = k.employee_id));
    update lesson l set subst_action_id = 1
     where exists (select from lesson_substitution ls where ls.lesson_id = l.lesson_id)
       and l.lesson_date between i_date_from and i_date_to;
    drop table generate_kept;
  end if;
  drop table generate_made;
end;
$$;
grant execute on routine pck_schedule.generate_lessons_for_dif to tavn_user;
