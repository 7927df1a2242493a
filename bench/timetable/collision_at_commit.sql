-- What the collision check costs a save of the weekly timetable: the lessons of a generated
-- version inserted in one transaction, the commit timed (it runs the deferred constraint
-- trigger tr_schedule_collision once for every lesson), then the check the window asks before
-- a save (pck_schedule.CheckPostSchedule over the whole version). A timed script: it prints
-- each run and the medians, per lesson too.
--
-- The version: :classes classes of study year 2035 (parallels from 1, letters А-Г), each with a
-- lesson at every time of a week of 6 days × 6 lessons, every other class's third lesson taught
-- to the two groups of its division at once instead; every class has its own cabinet and
-- teacher at each time, so nothing collides and every commit goes through:
-- :classes × 36 + ⌈:classes / 2⌉ × 6 lessons (13 classes: 510; 36 classes: 1 404). Lessons of
-- one time: about :classes × 1.1.
--
-- It needs a database loaded with db/ that it may add a school's timetable to (removed at the
-- end), as its owner, e.g. after `scripts/testdb start /tmp/bench 55432`:
--   psql -X -h /tmp/bench/sock -p 55432 -U postgres -d tavn_template \
--        -v classes=13 -v runs=7 -f bench/timetable/collision_at_commit.sql
\set ON_ERROR_STOP 1
\if :{?classes}
\else
  \set classes 13
\endif
\if :{?runs}
\else
  \set runs 7
\endif
set client_min_messages = warning;
set search_path = tavn, oracle, public;

-- What an earlier run left.
delete from schedule where schedules_catalog_id = 'BENCHCOLCAT1';
delete from schedules_catalog where schedules_catalog_id = 'BENCHCOLCAT1';
delete from study_group where study_group_id like 'BENCHCG%';
delete from divide where divide_id like 'BENCHCV%';
delete from department where department_id like 'BENCHCD%';
delete from employee where employee_id like 'BENCHCE%';
delete from cabinet where cabinet_id like 'BENCHCC%';

begin;
insert into dict_school (school_id, school_name) values (99004, 'Школа для вимірів перевірки')
  on conflict do nothing;
insert into department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, lesson_session_id)
select 'BENCHCD' || lpad(n::text, 5, '0'), (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1),
       2035, 1 + n / 4, substr('АБВГ', 1 + n % 4, 1), 99004, 1
  from generate_series(0, :classes - 1) n;
insert into divide (divide_id, divide_type_id, semester_id, divide_name)
select 'BENCHCV' || lpad(n::text, 5, '0'), '1', 1, 'Поділ на дві'
  from generate_series(0, :classes - 1, 2) n;
insert into study_group (study_group_id, study_group_name, department_id, divide_id,
  pupil_count, is_department)
select 'BENCHCG' || lpad(n::text, 5, '0'), (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1),
       'BENCHCD' || lpad(n::text, 5, '0'), null, null, 1
  from generate_series(0, :classes - 1) n
union all
select 'BENCHCG' || lpad((1000 * g + n)::text, 5, '0'),
       (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1) || ' гр.' || g,
       'BENCHCD' || lpad(n::text, 5, '0'), 'BENCHCV' || lpad(n::text, 5, '0'), 15, 0
  from generate_series(0, :classes - 1, 2) n, generate_series(1, 2) g;
-- 2 × classes + 10 teachers: at one time the classes' teachers are classes consecutive ones
-- (modulo their number), the second groups' the next classes.
insert into employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id)
select 'BENCHCE' || lpad(n::text, 5, '0'), 'Вчитель' || n, 'Ім''я', 'Побатькові', 99004, 1
  from generate_series(0, 2 * :classes + 9) n;
insert into cabinet (cabinet_id, cabinet_name, cabinet_order, pupil_count, is_used, school_id)
select 'BENCHCC' || lpad(n::text, 5, '0'), 'Вимір ' || n, n, 30, 1, 99004
  from generate_series(0, 2 * :classes - 1) n;
insert into schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
values ('BENCHCOLCAT1', 'Розклад для вимірів перевірки', 2035);
commit;

create temp table bench_lesson as
with t as (
  select c, d, l, (c + d * 7 + l * 3) % (2 * :classes + 10) as teacher,
         c % 2 = 0 and l = 3 as divided
    from generate_series(0, :classes - 1) c, generate_series(1, 6) d, generate_series(1, 6) l
)
select 'BENCHCS' || lpad((c * 100 + d * 10 + l)::text, 5, '0') as schedule_id,
       'BENCHCE' || lpad(teacher::text, 5, '0') as employee_id,
       'BENCHCG' || lpad(((case when divided then 1000 else 0 end) + c)::text, 5, '0')
         as study_group_id,
       'BENCHCC' || lpad(c::text, 5, '0') as cabinet_id, d as day_id, l as lesson_number_id
  from t
union all
select 'BENCHCT' || lpad((c * 100 + d * 10 + l)::text, 5, '0'),
       'BENCHCE' || lpad(((teacher + :classes) % (2 * :classes + 10))::text, 5, '0'),
       'BENCHCG' || lpad((2000 + c)::text, 5, '0'),
       'BENCHCC' || lpad((:classes + c)::text, 5, '0'), d, l
  from t where divided;
create temp table bench_time (run integer, lessons integer, started timestamptz,
                              inserted timestamptz, committed timestamptz,
                              check_ms double precision);

-- Each run: the lessons inserted and committed, the check before a save, the lessons deleted
-- and the table vacuumed, so that every run finds what the first found.
select format('begin'),
       format('insert into bench_time (run, lessons, started)'
              ' select %s, count(*), clock_timestamp() from bench_lesson', r),
       'insert into schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,'
       ' cabinet_id, discipline_id, day_id, lesson_number_id, week_schedule_id)'
       ' select schedule_id, ''BENCHCOLCAT1'', employee_id, study_group_id, cabinet_id, 9,'
       ' day_id, lesson_number_id, 1 from bench_lesson',
       format('update bench_time set inserted = clock_timestamp() where run = %s', r),
       'commit',
       format('update bench_time set committed = clock_timestamp() where run = %s', r),
       format('do $check$ declare t timestamptz := clock_timestamp(); begin'
              ' if pck_schedule.CheckPostSchedule(1, ''BENCHCOLCAT1'') <> 1 then'
              ' raise exception ''a collision found''; end if;'
              ' update bench_time set check_ms = extract(epoch from clock_timestamp() - t)'
              ' * 1000 where run = %s; end $check$', r),
       'delete from schedule where schedules_catalog_id = ''BENCHCOLCAT1''',
       'vacuum analyze tavn.schedule'
  from generate_series(1, :runs) r
\gexec

select run, lessons,
       round((extract(epoch from committed - inserted) * 1000)::numeric, 1) as commit_ms,
       round((extract(epoch from committed - inserted) * 1000 / lessons)::numeric, 3)
         as commit_ms_a_lesson,
       round(check_ms::numeric, 1) as check_ms,
       round((check_ms / lessons)::numeric, 3) as check_ms_a_lesson
  from bench_time order by run;
select lessons, :runs as runs,
       round((percentile_disc(0.5) within group (order by extract(epoch from committed - inserted))
              * 1000)::numeric, 1) as median_commit_ms,
       round((percentile_disc(0.5) within group (order by extract(epoch from committed - inserted))
              * 1000 / lessons)::numeric, 3) as median_commit_ms_a_lesson,
       round((percentile_disc(0.5) within group (order by check_ms))::numeric, 1)
         as median_check_ms,
       round((percentile_disc(0.5) within group (order by check_ms) / lessons)::numeric, 3)
         as median_check_ms_a_lesson
  from bench_time group by lessons;

delete from schedules_catalog where schedules_catalog_id = 'BENCHCOLCAT1';
delete from study_group where study_group_id like 'BENCHCG%';
delete from divide where divide_id like 'BENCHCV%';
delete from department where department_id like 'BENCHCD%';
delete from employee where employee_id like 'BENCHCE%';
delete from cabinet where cabinet_id like 'BENCHCC%';
