-- Automatic timetabling. An administrator checks the input data of a study year
-- (prepare_schedule fills schedule_error), starts the job (create_job fills schedule_activity
-- with the lessons to place), asks it to stop (change_flag), continues it (create_job with
-- i_is_continue 1) or cancels it (CancelSchAutoCreate). The job is run by the timetabling
-- worker, which logs on as a member of tavn_sch_worker and reaches the job only through the
-- worker_* routines below: it takes the job, reads its input, reports the places it finds with
-- a heartbeat (which tells it a stop was asked for) and stores the new version at its end.
-- Every change of the job locks its one row (bounded by the database's lock_timeout), so two
-- starts from two workstations follow each other and the second is refused.
create schema if not exists pck_schedule_automate;

-- A worker that gave no sign of life for this long is taken for dead: its job reads as
-- stopped (3) and may be continued or cancelled.
create or replace function pck_schedule_automate.silence_limit()
returns interval
language sql
immutable
as $$ select interval '10 seconds' $$;

-- The job's state as everybody sees it: a running job whose worker fell silent is stopped.
create or replace function pck_schedule_automate.job_state()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when j.state_id in (1, 2, 4)
               and (j.heartbeat is null
                    or j.heartbeat < clock_timestamp() - pck_schedule_automate.silence_limit())
              then 3 else j.state_id end
    from schedule_job j
   where j.job_id = 1
$$;

-- The job row, locked for a change.
create or replace function pck_schedule_automate.lock_job()
returns tavn.schedule_job
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job schedule_job;
begin
  select * into v_job from schedule_job where job_id = 1 for update;
  if not found then
    insert into schedule_job (job_id, state_id) values (1, 0) returning * into v_job;
  end if;
  return v_job;
end;
$$;

-- Only an administrator of a school's installation starts, stops and cancels the job.
create or replace function pck_schedule_automate.check_admin()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20761,
      'Складати розклад автоматично може лише адміністратор.');
  end if;
  perform pck_schedule.check_school_installation();
end;
$$;

-- Only the timetabling worker reports on the job.
create or replace function pck_schedule_automate.check_worker()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pg_catalog.pg_has_role(session_user, 'tavn_sch_worker', 'member') then
    perform pck_error.raise_application_error(-20766,
      'Про процес складання розкладу звітує лише програма складання розкладу.');
  end if;
  perform pck_schedule.check_school_installation();
end;
$$;

-- Lessons of a shift (1 first, 2 second, 3 both): the first and the last lesson number.
create or replace function pck_schedule_automate.shift_lessons(i_session integer,
                                                              out o_first integer,
                                                              out o_last integer)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(s.first_lesson, 1),
         least(coalesce(s.first_lesson, 1) + coalesce(s.lesson_quantity, 8) - 1, 14)
    from (select 1) x
    left join dict_lesson_session s on s.lesson_session_id = coalesce(i_session, 1)
$$;

-- The working days of a week (5 or 6).
create or replace function pck_schedule_automate.working_days()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when nullif(pck_setting.get_settings('JOB_MODE_ID'), '') = '6' then 6 else 5 end
$$;

-- A class's weekly hours of a half-year (0 both: the larger of the two).
create or replace function pck_schedule_automate.plan_hours(i_hours1 numeric, i_extra1 numeric,
                                                           i_hours2 numeric, i_extra2 numeric,
                                                           i_half_year integer)
returns numeric
language sql
immutable
as $$
  select case i_half_year
           when 1 then coalesce(i_hours1, 0) + coalesce(i_extra1, 0)
           when 2 then coalesce(i_hours2, 0) + coalesce(i_extra2, 0)
           else greatest(coalesce(i_hours1, 0) + coalesce(i_extra1, 0),
                         coalesce(i_hours2, 0) + coalesce(i_extra2, 0)) end
$$;

-- The teachers who work now: the last state of their history is "Працює" (no history: hired
-- and working).
create or replace function pck_schedule_automate.is_working(i_employee_id varchar)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select h.employee_state_id = 1 from hist_emp_state h
                    where h.employee_id = i_employee_id and h.actual_from <= localtimestamp
                    order by h.actual_from desc limit 1), true)
$$;

create or replace procedure pck_schedule_automate.add_error(i_type integer, i_text varchar,
                                                           i_group_id varchar default null,
                                                           i_employee_id varchar default null,
                                                           i_cabinet_id varchar default null,
                                                           i_discipline_id integer default null,
                                                           i_parallel_id integer default null,
                                                           i_study_year_id integer default null)
language sql
set search_path = tavn, oracle, public, pg_temp
as $$
  insert into schedule_error (error_id, error_text, error_type, group_id, employee_id,
                              cabinet_id, discipline_id, parallel_id, study_year_id)
  values (tavn.get_unique_12(), left(i_text, 512), i_type, i_group_id, i_employee_id,
          i_cabinet_id, i_discipline_id, i_parallel_id, i_study_year_id)
$$;

-- ---- the input check --------------------------------------------------------------------------

-- Finds what keeps a timetable of the study year from being made and lists it in
-- schedule_error (emptied first): a class without a study plan or with more planned hours
-- than free lessons (1); a planned discipline of a class or group without a teacher, or a
-- teacher with more hours than lessons he may teach (2); a discipline taught without a
-- cabinet, or with none that seats the group (3).
create or replace procedure pck_schedule_automate.prepare_schedule(i_study_year_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school integer := pck_setting.get_school_id();
  v_days   integer := pck_schedule_automate.working_days();
  r        record;
begin
  perform pck_schedule_automate.check_admin();
  perform pck_schedule_automate.lock_job();
  delete from schedule_error;
  if i_study_year_id is null
     or not exists (select from dict_study_year y where y.study_year_id = i_study_year_id) then
    call pck_schedule_automate.add_error(1, 'Не вибрано навчальний рік.');
    return;
  end if;
  if not exists (select from department d where d.study_year_id = i_study_year_id
                    and coalesce(d.school_id, v_school) = v_school) then
    call pck_schedule_automate.add_error(1, 'У навчальному році немає жодного класу.',
                                         i_study_year_id => i_study_year_id);
  end if;

  -- Classes: a plan, and the plan's hours within the free lessons of the class's shift.
  for r in
    select d.department_id, d.department_name, d.parallel_id, d.study_plan_id,
           (select sg.study_group_id from study_group sg
             where sg.department_id = d.department_id and sg.is_department = 1
             order by sg.study_group_id limit 1) as group_id,
           (select sum(pck_schedule_automate.plan_hours(p.hour_half_year1,
                     p.extra_hour_half_year1, p.hour_half_year2, p.extra_hour_half_year2, 0))
              from study_plan_discipline p where p.study_plan_id = d.study_plan_id) as hours,
           (select count(*)
              from generate_series(1, v_days) dd(day_id)
             cross join lateral pck_schedule_automate.shift_lessons(d.lesson_session_id) s
             cross join lateral generate_series(s.o_first, s.o_last) l(lesson_number_id)
             where not exists (select from scdl_preference_department p
                                where p.department_id = d.department_id
                                  and p.day_id = dd.day_id
                                  and p.lesson_number_id = l.lesson_number_id
                                  and p.week_schedule_id = 1 and p.desired_status_id = 3))
             as free
      from department d
     where d.study_year_id = i_study_year_id and coalesce(d.school_id, v_school) = v_school
     order by d.parallel_id, d.department_name
  loop
    if (r.study_plan_id is null or r.hours is null) and r.parallel_id not between 1 and 12 then
      -- A class outside the years of schooling (the preparatory one): study plans are made
      -- for the parallels 1-12 only, so it has none; it has lessons only where its teachers'
      -- hours give them.
      null;
    elsif r.study_plan_id is null or r.hours is null then
      call pck_schedule_automate.add_error(1,
        format('Клас %s: не вказано навчальний план.', r.department_name),
        r.group_id, i_parallel_id => r.parallel_id, i_study_year_id => i_study_year_id);
    elsif r.hours > r.free then
      call pck_schedule_automate.add_error(1,
        format('Клас %s: за навчальним планом %s год. на тиждень, а вільних уроків %s.',
               r.department_name, trim(to_char(r.hours, 'FM9990.##'), '.'), r.free),
        r.group_id, i_parallel_id => r.parallel_id, i_study_year_id => i_study_year_id);
    end if;
  end loop;

  -- Planned disciplines without a teacher: the groups that learn the discipline (the whole
  -- class when no group of it does).
  for r in
    with planned as (
      select d.department_id, d.department_name, d.parallel_id, p.discipline_id
        from department d
        join study_plan_discipline p on p.study_plan_id = d.study_plan_id
       where d.study_year_id = i_study_year_id and coalesce(d.school_id, v_school) = v_school
         and pck_schedule_automate.plan_hours(p.hour_half_year1, p.extra_hour_half_year1,
                                              p.hour_half_year2, p.extra_hour_half_year2, 0) > 0
    ),
    learners as (
      select pl.*, sg.study_group_id, sg.study_group_name, sg.is_department
        from planned pl
        join study_group sg on sg.department_id = pl.department_id
       where (sg.is_department = 0
              and exists (select from study_group_discipline sd
                           where sd.study_group_id = sg.study_group_id
                             and sd.discipline_id = pl.discipline_id))
          or (sg.is_department = 1
              and not exists (select from study_group g2
                                join study_group_discipline sd
                                  on sd.study_group_id = g2.study_group_id
                               where g2.department_id = pl.department_id
                                 and g2.is_department = 0
                                 and sd.discipline_id = pl.discipline_id))
    )
    select l.*, dd.discipline_name
      from learners l
      join dict_discipline dd on dd.discipline_id = l.discipline_id
     where not exists (select from emp_disc_group e
                        where e.study_group_id = l.study_group_id
                          and e.discipline_id = l.discipline_id)
     order by l.parallel_id, l.department_name, l.study_group_name, dd.discipline_name
  loop
    call pck_schedule_automate.add_error(2,
      case when r.is_department = 1
           then format('Клас %s, %s: не призначено вчителя.', r.department_name,
                       r.discipline_name)
           else format('Клас %s, група «%s», %s: не призначено вчителя.', r.department_name,
                       r.study_group_name, r.discipline_name) end,
      r.study_group_id, i_discipline_id => r.discipline_id, i_parallel_id => r.parallel_id,
      i_study_year_id => i_study_year_id);
  end loop;

  -- Teachers with more hours than lessons they may teach (both shifts, less the impossible).
  for r in
    select e.employee_id, e.last_name, e.first_name, e.middle_name, sum(g.teaching_load) as hours,
           v_days * 12 - (select count(*) from scdl_pref_employee w
                           where w.employee_id = e.employee_id and w.week_schedule_id = 1
                             and w.desired_status_id = 3 and w.day_id <= v_days
                             and w.lesson_number_id <= 12) as free
      from emp_disc_group g
      join study_group sg on sg.study_group_id = g.study_group_id
      join department d on d.department_id = sg.department_id
      join employee e on e.employee_id = g.employee_id
     where d.study_year_id = i_study_year_id and coalesce(d.school_id, v_school) = v_school
     group by e.employee_id, e.last_name, e.first_name, e.middle_name
     order by e.last_name, e.first_name
  loop
    if r.hours > r.free then
      call pck_schedule_automate.add_error(2,
        format('Вчитель %s: %s год. на тиждень, а уроків, які він може провести, %s.',
               concat_ws(' ', r.last_name, r.first_name, r.middle_name),
               trim(to_char(r.hours, 'FM9990.##'), '.'), r.free),
        i_employee_id => r.employee_id, i_study_year_id => i_study_year_id);
    end if;
  end loop;

  -- Cabinets: each discipline taught has a cabinet in use that seats the group.
  for r in
    select g.study_group_id, g.discipline_id, dd.discipline_name, d.department_name,
           d.parallel_id, sg.study_group_name, sg.is_department,
           coalesce(case when sg.is_department = 1 then coalesce(sg.pupil_count, d.pupil_count)
                         else sg.pupil_count end, 0) as pupils,
           exists (select from cabinet_discipline cd join cabinet c on c.cabinet_id = cd.cabinet_id
                    where cd.discipline_id = g.discipline_id and c.is_used = 1
                      and coalesce(c.school_id, v_school) = v_school) as linked
      from (select distinct study_group_id, discipline_id from emp_disc_group) g
      join study_group sg on sg.study_group_id = g.study_group_id
      join department d on d.department_id = sg.department_id
      join dict_discipline dd on dd.discipline_id = g.discipline_id
     where d.study_year_id = i_study_year_id and coalesce(d.school_id, v_school) = v_school
     order by dd.discipline_name, d.parallel_id, d.department_name
  loop
    if not r.linked then
      if not exists (select from schedule_error e
                      where e.error_type = 3 and e.discipline_id = r.discipline_id) then
        call pck_schedule_automate.add_error(3,
          format('Дисципліна %s: не вказано жодного кабінету.', r.discipline_name),
          i_discipline_id => r.discipline_id, i_study_year_id => i_study_year_id);
      end if;
    elsif not exists (select from cabinet_discipline cd join cabinet c on c.cabinet_id = cd.cabinet_id
                       where cd.discipline_id = r.discipline_id and c.is_used = 1
                         and coalesce(c.school_id, v_school) = v_school
                         and coalesce(c.pupil_count, r.pupils) >= r.pupils) then
      call pck_schedule_automate.add_error(3,
        format('Дисципліна %s: жоден кабінет не вміщує %s (%s учнів).', r.discipline_name,
               case when r.is_department = 1 then 'клас ' || r.department_name
                    else 'групу «' || r.study_group_name || '» класу ' || r.department_name end,
               r.pupils),
        r.study_group_id, i_discipline_id => r.discipline_id, i_parallel_id => r.parallel_id,
        i_study_year_id => i_study_year_id);
    end if;
  end loop;
end;
$$;
grant execute on routine pck_schedule_automate.prepare_schedule to tavn_user;

-- ---- the job ----------------------------------------------------------------------------------

-- Starts the job (i_is_continue 0) with its parameters, or continues a stopped one (1) with
-- the parameters it was started with. Refused while a job runs, for a name a version of any
-- study year has, and for parameters out of range. Wakes the worker.
create or replace procedure pck_schedule_automate.create_job(i_schedule_catalog_name varchar,
                                                            i_schedule_week_id integer,
                                                            i_schedule_half_year_id integer,
                                                            i_schedule_session_id integer,
                                                            i_schedule_is_full integer,
                                                            i_is_continue integer,
                                                            i_study_year_id integer,
                                                            i_is_sparen integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job    schedule_job;
  v_state  integer;
  v_name   varchar(200) := nullif(btrim(i_schedule_catalog_name), '');
  v_school integer := pck_setting.get_school_id();
  v_weeks  integer := greatest(coalesce(nullif(pck_setting.get_settings('SCHEDULE_WEEK_QUANTITY'),
                                                '')::integer, 1), 1);
begin
  perform pck_schedule_automate.check_admin();
  v_job := pck_schedule_automate.lock_job();
  v_state := pck_schedule_automate.job_state();
  if coalesce(i_is_continue, 0) = 1 then
    -- A stop asked for but not yet confirmed by the worker is no stop yet.
    if v_state <> 3 then
      perform pck_error.raise_application_error(-20762,
        'Продовжити можна лише зупинений процес складання розкладу.');
    end if;
    update schedule_job
       set state_id = 4, stop_requested = 0, worker_pid = null, heartbeat = clock_timestamp()
     where job_id = 1;
    perform pg_notify('tavn_sch_job', '4');
    return;
  end if;

  if v_state not in (0, 5, 6) then
    perform pck_error.raise_application_error(-20762,
      'Розклад вже складається. Дочекайтесь завершення створення розкладу.');
  end if;
  if v_name is null or length(v_name) > 200
     or i_schedule_week_id is null or i_schedule_week_id not between 1 and least(v_weeks, 2)
     or i_schedule_half_year_id is null or i_schedule_half_year_id not between 1 and 2
     or i_schedule_session_id is null or i_schedule_session_id not between 1 and 3
     or i_schedule_is_full is null or i_schedule_is_full not in (0, 1)
     or i_is_sparen is null or i_is_sparen not in (0, 1)
     or not exists (select from dict_study_year y where y.study_year_id = i_study_year_id) then
    perform pck_error.raise_application_error(-20763,
      'Параметри складання розкладу вказано не повністю або невірно.');
  end if;
  if exists (select from schedules_catalog c where c.schedules_catalog_nm = v_name) then
    perform pck_error.raise_application_error(-20764,
      'Розклад з такою назвою вже існує. Змініть назву розкладу.');
  end if;

  delete from schedule_automate;
  delete from schedule_activity;
  insert into schedule_activity (activity_id, employee_id, study_group_id, department_id,
                                 divide_key, is_department, discipline_id, hour_half_year,
                                 pupil_count, parallel_id, lesson_session_id)
  select row_number() over (order by d.parallel_id, d.department_name, sg.study_group_id,
                                     g.discipline_id, g.employee_id),
         g.employee_id, g.study_group_id, d.department_id,
         case when sg.is_department = 1 then null else coalesce(sg.divide_id, '-') end,
         sg.is_department, g.discipline_id, round(g.teaching_load)::integer,
         case when sg.is_department = 1 then coalesce(sg.pupil_count, d.pupil_count)
              else sg.pupil_count end,
         d.parallel_id, coalesce(d.lesson_session_id, 1)
    from emp_disc_group g
    join study_group sg on sg.study_group_id = g.study_group_id
    join department d on d.department_id = sg.department_id
   where d.study_year_id = i_study_year_id and coalesce(d.school_id, v_school) = v_school
     and round(g.teaching_load) > 0
     and (i_schedule_session_id = 3 or coalesce(d.lesson_session_id, 1) = i_schedule_session_id)
     and pck_schedule_automate.is_working(g.employee_id)
     -- a discipline the class's plan has no hours of in this half-year is not taught then
     and not exists (select from study_plan_discipline p
                      where p.study_plan_id = d.study_plan_id
                        and p.discipline_id = g.discipline_id
                        and pck_schedule_automate.plan_hours(p.hour_half_year1,
                              p.extra_hour_half_year1, p.hour_half_year2,
                              p.extra_hour_half_year2, i_schedule_half_year_id) = 0);
  update schedule_job
     set state_id = 1, schedule_name = v_name, week_schedule_id = i_schedule_week_id,
         half_year_id = i_schedule_half_year_id, lesson_session_id = i_schedule_session_id,
         is_full = i_schedule_is_full, study_year_id = i_study_year_id, is_sparen = i_is_sparen,
         stop_requested = 0, worker_pid = null, heartbeat = clock_timestamp(),
         schedules_catalog_id = null
   where job_id = 1;
  perform pg_notify('tavn_sch_job', '1');
end;
$$;
grant execute on routine pck_schedule_automate.create_job to tavn_user;

-- "Зупинити" (i_value 3): asks the worker to stop; it confirms with state 3 within a second.
-- A job no worker has taken, or whose worker fell silent, stops at once.
create or replace procedure pck_schedule_automate.change_flag(i_value integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job schedule_job;
begin
  perform pck_schedule_automate.check_admin();
  if i_value is null or i_value <> 3 then
    perform pck_error.raise_application_error(-20763,
      'Невідома команда процесу складання розкладу.');
  end if;
  v_job := pck_schedule_automate.lock_job();
  if pck_schedule_automate.job_state() = 3 or v_job.worker_pid is null then
    if v_job.state_id in (1, 2, 3, 4) then
      update schedule_job set state_id = 3, stop_requested = 0, worker_pid = null
       where job_id = 1;
    end if;
  elsif v_job.state_id in (1, 2, 4) then
    update schedule_job set stop_requested = 1 where job_id = 1;
    perform pg_notify('tavn_sch_job', '3');
  end if;
end;
$$;
grant execute on routine pck_schedule_automate.change_flag to tavn_user;

-- "Відмінити складання розкладу": a stopped job is given up; its places are dropped.
create or replace procedure pck_schedule_automate.cancelschautocreate()
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_schedule_automate.check_admin();
  perform pck_schedule_automate.lock_job();
  if pck_schedule_automate.job_state() in (1, 2, 4) then
    perform pck_error.raise_application_error(-20762,
      'Розклад ще складається: спершу зупиніть процес.');
  end if;
  delete from schedule_automate;
  delete from schedule_activity;
  update schedule_job
     set state_id = 0, schedule_name = null, week_schedule_id = null, half_year_id = null,
         lesson_session_id = null, is_full = null, study_year_id = null, is_sparen = null,
         stop_requested = 0, worker_pid = null, heartbeat = null, schedules_catalog_id = null
   where job_id = 1;
end;
$$;
grant execute on routine pck_schedule_automate.cancelschautocreate to tavn_user;

-- How much of the timetable is placed, 0-100 (0 with nothing to place).
create or replace function pck_schedule_automate.get_percent()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(least(100, floor(100.0 * (select count(*) from schedule_automate f
                                             where f.cabinet_id is not null)
                                   / nullif((select sum(a.hour_half_year)
                                               from schedule_activity a), 0)))::integer, 0)
$$;
grant execute on routine pck_schedule_automate.get_percent to tavn_user;

-- ---- the worker's side ------------------------------------------------------------------------

-- Takes the job when it waits for a worker (state 1, or 4 after a continue) or its worker fell
-- silent while running: the caller's session becomes its worker. No row: nothing to do.
create or replace function pck_schedule_automate.worker_take_job()
returns table (state_id integer, schedule_name varchar, week_schedule_id integer,
               half_year_id integer, lesson_session_id integer, is_full integer,
               study_year_id integer, is_sparen integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job schedule_job;
begin
  perform pck_schedule_automate.check_worker();
  v_job := pck_schedule_automate.lock_job();
  if v_job.state_id not in (1, 4) or v_job.stop_requested = 1
     or (v_job.worker_pid is not null and v_job.worker_pid <> pg_backend_pid()
         and pck_schedule_automate.job_state() <> 3) then
    return;
  end if;
  update schedule_job j
     set worker_pid = pg_backend_pid(), heartbeat = clock_timestamp()
   where j.job_id = 1;
  return query
    select v_job.state_id, v_job.schedule_name, v_job.week_schedule_id, v_job.half_year_id,
           v_job.lesson_session_id, v_job.is_full, v_job.study_year_id, v_job.is_sparen;
end;
$$;
grant execute on routine pck_schedule_automate.worker_take_job to tavn_sch_worker;

-- Whether the caller's session still runs the job; locks its row.
create or replace function pck_schedule_automate.worker_owns_job()
returns boolean
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job schedule_job := pck_schedule_automate.lock_job();
begin
  return v_job.worker_pid = pg_backend_pid() and v_job.state_id in (1, 2, 4);
end;
$$;

-- Everything the placing reads, as one document: the lessons to place and those placed
-- already, the cabinets with their disciplines, the wishes of the week's teachers and
-- classes that are not "desirable", the working days, the shifts and the sanitary limits.
create or replace function pck_schedule_automate.worker_input()
returns jsonb
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
-- Planned once a session (at the worker's logon), not anew for each of its first jobs.
set plan_cache_mode = force_generic_plan
as $$
declare
  v_job    schedule_job;
  v_school integer := pck_setting.get_school_id();
begin
  perform pck_schedule_automate.check_worker();
  select * into v_job from schedule_job where job_id = 1;
  return jsonb_build_object(
    'days', pck_schedule_automate.working_days(),
    'week', v_job.week_schedule_id,
    'full', v_job.is_full,
    'paired', 1 - coalesce(v_job.is_sparen, 1),
    'sessions', (select jsonb_agg(jsonb_build_object('id', s.id, 'first', l.o_first,
                                                     'last', l.o_last))
                   from (values (1), (2)) s(id)
                  cross join lateral pck_schedule_automate.shift_lessons(s.id) l),
    'activities', coalesce((select jsonb_agg(jsonb_build_object(
                    'id', a.activity_id, 'teacher', a.employee_id, 'group', a.study_group_id,
                    'class', a.department_id, 'divide', a.divide_key,
                    'discipline', a.discipline_id, 'hours', a.hour_half_year,
                    'pupils', a.pupil_count, 'parallel', a.parallel_id,
                    'session', a.lesson_session_id) order by a.activity_id)
                  from schedule_activity a), '[]'),
    'placed', coalesce((select jsonb_agg(jsonb_build_object(
                    'id', f.schedule_id, 'activity', f.activity_id, 'day', f.day_id,
                    'lesson', f.lesson_number_id, 'cabinet', f.cabinet_id))
                  from schedule_automate f), '[]'),
    'cabinets', coalesce((select jsonb_agg(jsonb_build_object(
                    'id', c.cabinet_id, 'seats', c.pupil_count,
                    'disciplines', (select jsonb_agg(cd.discipline_id)
                                      from cabinet_discipline cd
                                     where cd.cabinet_id = c.cabinet_id)) order by c.cabinet_order)
                  from cabinet c
                 where c.is_used = 1 and coalesce(c.school_id, v_school) = v_school
                   and exists (select from cabinet_discipline cd
                                where cd.cabinet_id = c.cabinet_id)), '[]'),
    'teacherWishes', coalesce((select jsonb_agg(jsonb_build_object(
                    'teacher', w.employee_id, 'day', w.day_id, 'lesson', w.lesson_number_id,
                    'status', w.desired_status_id))
                  from scdl_pref_employee w
                 where w.week_schedule_id = v_job.week_schedule_id and w.desired_status_id > 1
                   and w.employee_id in (select a.employee_id from schedule_activity a)), '[]'),
    'classWishes', coalesce((select jsonb_agg(jsonb_build_object(
                    'class', p.department_id, 'day', p.day_id, 'lesson', p.lesson_number_id,
                    'status', p.desired_status_id))
                  from scdl_preference_department p
                 where p.week_schedule_id = v_job.week_schedule_id and p.desired_status_id > 1
                   and p.department_id in (select a.department_id from schedule_activity a)),
                  '[]'),
    'dayMax', coalesce((select jsonb_object_agg(m.parallel_id::text, m.max_day_lessons)
                          from dict_sanitary_day_max m), '{}'));
end;
$$;
grant execute on routine pck_schedule_automate.worker_input to tavn_sch_worker;

-- The places found since the last call ([{"activity", "day", "lesson", "cabinet"}]) and the
-- worker's sign of life; the first one turns a prepared job into a running one. With i_restart
-- 1 the placing starts over: the places are all it keeps. Returns 1 when the worker is to stop
-- (a stop was asked for: the job is now stopped, 3; or the job is no longer its own), else 0.
create or replace function pck_schedule_automate.worker_heartbeat(i_places jsonb,
                                                                 i_restart integer default 0)
returns integer
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job schedule_job;
begin
  perform pck_schedule_automate.check_worker();
  if not pck_schedule_automate.worker_owns_job() then
    return 1;
  end if;
  select * into v_job from schedule_job where job_id = 1;
  if i_restart = 1 then
    delete from schedule_automate;
  end if;
  perform pck_schedule_automate.save_places(i_places, v_job.week_schedule_id);
  if v_job.stop_requested = 1 then
    update schedule_job
       set state_id = 3, stop_requested = 0, worker_pid = null, heartbeat = clock_timestamp()
     where job_id = 1;
    return 1;
  end if;
  update schedule_job
     set state_id = case when state_id = 1 then 2 else state_id end,
         heartbeat = clock_timestamp()
   where job_id = 1;
  return 0;
end;
$$;
grant execute on routine pck_schedule_automate.worker_heartbeat to tavn_sch_worker;

-- (PL/pgSQL, so that its plan is made once a session: a function in SQL is planned at every
-- call, which a heartbeat makes every few hundred milliseconds.)
create or replace function pck_schedule_automate.save_places(i_places jsonb, i_week integer)
returns void
language plpgsql
set search_path = tavn, oracle, public, pg_temp
set plan_cache_mode = force_generic_plan
as $$
begin
  insert into schedule_automate (schedule_id, activity_id, day_id, lesson_number_id,
                                 week_schedule_id, cabinet_id)
  select tavn.get_unique_12(), (p ->> 'activity')::integer, (p ->> 'day')::integer,
         (p ->> 'lesson')::integer, i_week, p ->> 'cabinet'
    from jsonb_array_elements(coalesce(i_places, '[]')) p
   where exists (select from schedule_activity a
                  where a.activity_id = (p ->> 'activity')::integer);
end;
$$;

-- The store of a job's result, as its end makes it: the places (replacing what was reported
-- on the way), the lessons not placed ([{"activity", "count"}]) as errors of type 4, and the
-- new version of the job's name, week and study year held to the collision rules as a whole:
-- each lesson that may collide with another of its time (below) is checked as a saved lesson
-- is, and the first collision refuses the whole store (-20735). The new version's id (null when a version of
-- that name exists meanwhile: then an error says so) and the number of lessons not placed.
create or replace function pck_schedule_automate.store_result(i_job schedule_job, i_places jsonb,
                                                             i_unplaced jsonb,
                                                             out o_catalog varchar,
                                                             out o_errors integer)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  delete from schedule_automate;
  perform pck_schedule_automate.save_places(i_places, i_job.week_schedule_id);
  delete from schedule_error;
  o_errors := 0;
  -- With every lesson placed there is no error to write (nor its join to plan).
  if coalesce(i_unplaced, '[]') <> '[]' then
    insert into schedule_error (error_id, error_text, error_type, group_id, employee_id,
                                discipline_id, parallel_id, study_year_id)
    select tavn.get_unique_12(),
           left(format('Клас %s%s, %s, %s: не вдалося розмістити %s з %s уроків.',
                       d.department_name,
                       case when a.is_department = 1 then ''
                            else ' (група «' || sg.study_group_name || '»)' end,
                       dd.discipline_name, concat_ws(' ', e.last_name, e.first_name),
                       u.missing, a.hour_half_year), 512),
           4, a.study_group_id, a.employee_id, a.discipline_id, a.parallel_id, i_job.study_year_id
      from (select (x ->> 'activity')::integer as activity_id, (x ->> 'count')::integer as missing
              from jsonb_array_elements(coalesce(i_unplaced, '[]')) x) u
      join schedule_activity a on a.activity_id = u.activity_id
      join study_group sg on sg.study_group_id = a.study_group_id
      join department d on d.department_id = a.department_id
      join dict_discipline dd on dd.discipline_id = a.discipline_id
      join employee e on e.employee_id = a.employee_id
     where u.missing > 0;
    get diagnostics o_errors = row_count;
  end if;
  if exists (select from schedules_catalog c where c.schedules_catalog_nm = i_job.schedule_name) then
    call pck_schedule_automate.add_error(4,
      format('Розклад «%s» уже створив хтось інший. Змініть назву розкладу і запустіть знову.',
             i_job.schedule_name), i_study_year_id => i_job.study_year_id);
    o_catalog := null;
    return;
  end if;
  o_catalog := tavn.get_unique_12();
  insert into schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
  values (o_catalog, i_job.schedule_name, i_job.study_year_id);
  insert into schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id, cabinet_id,
                        discipline_id, day_id, lesson_number_id, week_schedule_id)
  select f.schedule_id, o_catalog, a.employee_id, a.study_group_id, f.cabinet_id, a.discipline_id,
         f.day_id, f.lesson_number_id, f.week_schedule_id
    from schedule_automate f
    join schedule_activity a on a.activity_id = f.activity_id;
  -- Only a lesson of a time that has another lesson of its teacher, cabinet or group, or of
  -- its class where one of the two is the whole class's or the two are groups of different
  -- divisions, can collide. They are found by counting each time's lessons of each (a sort
  -- of the version's lessons apiece), not by pairing every lesson with the others: the
  -- pairing's plan followed the table's statistics, and where they knew no lesson yet (a
  -- school's first versions) it compared every lesson with every other. Groups of one
  -- division learn at one time and are not asked about (a school's groups make many such).
  perform pck_schedule.raise_schedule_collision(x.schedule_id)
     from (select s.schedule_id,
                  count(s.employee_id) over by_teacher as teachers,
                  count(nullif(s.cabinet_id, '0')) over by_cabinet as cabinets,
                  count(s.study_group_id) over by_group as groups,
                  count(sg.department_id) over by_class as classes,
                  count(*) filter (where sg.is_department = 1) over by_class as whole_classes,
                  min(coalesce(sg.divide_id, '')) filter (where sg.is_department = 0)
                    over by_class as first_division,
                  max(coalesce(sg.divide_id, '')) filter (where sg.is_department = 0)
                    over by_class as last_division
             from schedule s
             left join study_group sg on sg.study_group_id = s.study_group_id
            where s.schedules_catalog_id = o_catalog
           window by_teacher as (partition by s.week_schedule_id, s.day_id, s.lesson_number_id,
                                              s.employee_id),
                  by_cabinet as (partition by s.week_schedule_id, s.day_id, s.lesson_number_id,
                                              s.cabinet_id),
                  by_group as (partition by s.week_schedule_id, s.day_id, s.lesson_number_id,
                                            s.study_group_id),
                  by_class as (partition by s.week_schedule_id, s.day_id, s.lesson_number_id,
                                            sg.department_id)) x
    where x.teachers > 1 or x.cabinets > 1 or x.groups > 1
       or (x.classes > 1
           and (x.whole_classes > 0 or x.first_division <> x.last_division));
end;
$$;

-- The end of the job, in one transaction: the whole result (it replaces what was reported on
-- the way), the new version made of it, and the lessons it could not place
-- ([{"activity", "count"}]) as errors of type 4 (store_result). State 6, or 5 with errors.
-- Returns 0 when the job was not the caller's any more (stopped or cancelled meanwhile):
-- nothing is stored then. The version is held to the collision rules as a whole, whatever the
-- worker checked; its commit then checks none again (the trigger of the check at commit reads
-- checked_xact).
create or replace function pck_schedule_automate.worker_finish(i_places jsonb, i_unplaced jsonb)
returns integer
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job    schedule_job;
  v_stored record;
begin
  perform pck_schedule_automate.check_worker();
  if not pck_schedule_automate.worker_owns_job() then
    return 0;
  end if;
  select * into v_job from schedule_job where job_id = 1;
  if v_job.stop_requested = 1 then
    update schedule_job
       set state_id = 3, stop_requested = 0, worker_pid = null, heartbeat = clock_timestamp()
     where job_id = 1;
    return 0;
  end if;
  v_stored := pck_schedule_automate.store_result(v_job, i_places, i_unplaced);
  if v_stored.o_catalog is null then
    update schedule_job
       set state_id = 5, worker_pid = null, heartbeat = clock_timestamp() where job_id = 1;
    return 1;
  end if;
  update schedule_job
     set state_id = case when v_stored.o_errors > 0 then 5 else 6 end, worker_pid = null,
         heartbeat = clock_timestamp(), schedules_catalog_id = v_stored.o_catalog,
         checked_xact = pg_current_xact_id()
   where job_id = 1;
  return 1;
end;
$$;
grant execute on routine pck_schedule_automate.worker_finish to tavn_sch_worker;

-- The worker's rehearsal at its logon: a job's input read and the store of its end made for a
-- lesson of the school at a time taken twice (so that the collision check runs too), undone at
-- once. The routines are compiled, their plans and those of the foreign keys' checks made and
-- the session's caches filled in the worker's session, so that its first job does not pay
-- for them (docs/timetable-automate.md says what the first job still costs). Nothing of it
-- stays (it is rolled back before it returns); it does nothing while a job is being placed,
-- nor in a school without a class, a teacher or a discipline.
create or replace function pck_schedule_automate.worker_rehearse()
returns void
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_job   schedule_job;
  v_id    integer;
  v_place jsonb;
  r       record;
begin
  perform pck_schedule_automate.check_worker();
  if pck_schedule_automate.job_state() in (1, 2, 4) then
    return;
  end if;
  select sg.study_group_id, sg.department_id, d.study_year_id, d.parallel_id,
         (select e.employee_id from employee e order by e.employee_id limit 1) as employee_id,
         (select dd.discipline_id from dict_discipline dd where dd.discipline_id > 0
           order by dd.discipline_id limit 1) as discipline_id,
         (select c.cabinet_id from cabinet c where c.cabinet_id <> '0'
           order by c.cabinet_id limit 1) as cabinet_id
    into r
    from study_group sg
    join department d on d.department_id = sg.department_id
   where exists (select from dict_study_year y where y.study_year_id = d.study_year_id)
   order by sg.study_group_id
   limit 1;
  if not found or r.employee_id is null or r.discipline_id is null then
    return;
  end if;
  begin
    v_id := coalesce((select max(a.activity_id) from schedule_activity a), 0) + 1;
    insert into schedule_activity (activity_id, employee_id, study_group_id, department_id,
                                   divide_key, is_department, discipline_id, hour_half_year,
                                   pupil_count, parallel_id, lesson_session_id)
    values (v_id, r.employee_id, r.study_group_id, r.department_id, null, 1, r.discipline_id,
            2, null, r.parallel_id, 1);
    -- A job's input read with a lesson to place in it, as the first job reads its own.
    perform pck_schedule_automate.worker_input();
    v_job.job_id := 1;
    v_job.week_schedule_id := 1;
    v_job.study_year_id := r.study_year_id;
    v_job.schedule_name := 'Репетиція ' || tavn.get_unique_12();
    v_place := jsonb_build_object('activity', v_id, 'day', 1, 'lesson', 1,
                                  'cabinet', r.cabinet_id);
    perform pck_schedule_automate.store_result(v_job, jsonb_build_array(v_place, v_place),
                                               jsonb_build_array(jsonb_build_object(
                                                 'activity', v_id, 'count', 1)));
    -- The two lessons at one time collide; should they not, the store is undone all the same.
    raise exception using errcode = 'U0735';
  exception when sqlstate 'U0735' then
    null;
  end;
end;
$$;
grant execute on routine pck_schedule_automate.worker_rehearse to tavn_sch_worker;

-- ---- the settings of the job ------------------------------------------------------------------

-- The job's state (as text, as the progress window reads it).
create or replace function pck_setting.get_is_sch_job_running()
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select coalesce(pck_schedule_automate.job_state(), 0)::varchar $$;
grant execute on routine pck_setting.get_is_sch_job_running to tavn_user;
grant execute on routine pck_schedule_automate.job_state to tavn_user;
grant execute on routine pck_schedule_automate.silence_limit to tavn_user;

-- A running job whose worker fell silent is marked stopped (3), so that it can be continued
-- or cancelled. Open to every program user: it changes only a state everybody reads as 3.
create or replace procedure pck_setting.set_break_if_sch_job_bad_break()
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_schedule_automate.job_state() = 3 then
    update schedule_job
       set state_id = 3, stop_requested = 0, worker_pid = null
     where job_id = 1 and state_id in (1, 2, 4);
  end if;
end;
$$;
grant execute on routine pck_setting.set_break_if_sch_job_bad_break to tavn_user;

create or replace function pck_setting.get_sch_auto_name() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_NAME') $$;
grant execute on routine pck_setting.get_sch_auto_name to tavn_user;

create or replace function pck_setting.get_sch_auto_session() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_SESSION') $$;
grant execute on routine pck_setting.get_sch_auto_session to tavn_user;

create or replace function pck_setting.get_sch_auto_week() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_WEEK') $$;
grant execute on routine pck_setting.get_sch_auto_week to tavn_user;

create or replace function pck_setting.get_sch_auto_half_year() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_HALF_YEAR') $$;
grant execute on routine pck_setting.get_sch_auto_half_year to tavn_user;

create or replace function pck_setting.get_sch_auto_type() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_TYPE') $$;
grant execute on routine pck_setting.get_sch_auto_type to tavn_user;

create or replace function pck_setting.get_sch_auto_year() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_YEAR') $$;
grant execute on routine pck_setting.get_sch_auto_year to tavn_user;

create or replace function pck_setting.get_sch_auto_sparen() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCH_AUTO_SPAREN') $$;
grant execute on routine pck_setting.get_sch_auto_sparen to tavn_user;
