-- The demonstration school's timetable: a version of the current study year in which the
-- class 5-А has its week laid out from its teachers' hours (whole hours, lessons 1 to 6,
-- Monday to Friday, both weeks); the links of its teachers with their classes and disciplines
-- that automatic timetabling reads; a teacher who cannot come on Fridays after the fourth
-- lesson and the class's wish to finish before the seventh lesson.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
select 'DEMOSCHCAT01', 'Основний розклад', cur.y
  from cur
 where exists (select from tavn.dict_study_year y where y.study_year_id = cur.y)
on conflict do nothing;

with hours as (
  select g.employee_id, g.discipline_id, g.study_group_id,
         generate_series(1, floor(g.teaching_load)::integer) as k
    from tavn.emp_disc_group g
   where g.study_group_id = 'DEMOSGW05010'
),
numbered as (
  select h.*, row_number() over (order by h.k, h.discipline_id, h.employee_id) - 1 as n
    from hours h
)
insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
                           discipline_id, day_id, lesson_number_id, week_schedule_id)
select 'DEMOSCH' || w.week || lpad(n.n::text, 4, '0'), 'DEMOSCHCAT01', n.employee_id,
       n.study_group_id, n.discipline_id, 1 + n.n % 5, 1 + n.n / 5, w.week
  from numbered n, (values (1), (2)) w(week)
 where n.n < 30 and exists (select from tavn.schedules_catalog c
                             where c.schedules_catalog_id = 'DEMOSCHCAT01')
on conflict do nothing;

insert into tavn.study_group_emp_disc (study_group_id, employee_id, discipline_id)
select distinct g.study_group_id, g.employee_id, g.discipline_id
  from tavn.emp_disc_group g
 where g.study_group_id like 'DEMOSGW05%'
on conflict do nothing;

insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
                                     desired_status_id)
select 'DEMOEMPL0002', 5, l, w, 3
  from generate_series(5, 8) l, generate_series(1, 2) w
 where exists (select from tavn.employee e where e.employee_id = 'DEMOEMPL0002')
on conflict do nothing;

insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
                                             week_schedule_id, desired_status_id)
select 'DEMODEPC0501', d, l, w, 2
  from generate_series(1, 5) d, generate_series(7, 8) l, generate_series(1, 2) w
 where exists (select from tavn.department x where x.department_id = 'DEMODEPC0501')
on conflict do nothing;
