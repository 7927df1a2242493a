-- The demonstration school's timetable: the version "Основний розклад" of the current study
-- year (laid out in 725_demo_timetable_week.sql, once the teachers' wishes are known), the
-- links of its teachers with their classes and disciplines that automatic timetabling reads, a
-- teacher who cannot come on Fridays after the fourth lesson and a class's wish to finish
-- before the seventh lesson. The school works in both shifts.
update tavn.setting set setting_value = '3' where setting_id = 'LESSON_SESSION_ID';

with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
select 'DEMOSCHCAT01', 'Основний розклад', cur.y
  from cur
 where exists (select from tavn.dict_study_year y where y.study_year_id = cur.y)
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

insert into tavn.study_group_emp_disc (study_group_id, employee_id, discipline_id)
select distinct g.study_group_id, g.employee_id, g.discipline_id
  from tavn.emp_disc_group g
 where g.study_group_id like 'DEMOSGW05%'
on conflict do nothing;
