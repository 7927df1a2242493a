-- More versions in the demonstration school's catalogue of the weekly timetable: a copy of
-- "Основний розклад" kept while a change is tried out ("Основний розклад (копія)"), and last
-- year's timetable ("Розклад минулого року"), whose classes of the same parallel and letter
-- had the same lessons (last year's classes were not divided into groups, so the groups'
-- lessons are not in it).
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
select v.id, v.name, v.year
  from cur,
       lateral (values ('DEMOSCHCAT02', 'Основний розклад (копія)', cur.y),
                       ('DEMOSCHCAT00', 'Розклад минулого року', cur.y - 1)) v(id, name, year)
 where exists (select from tavn.dict_study_year y where y.study_year_id = v.year)
   and exists (select from tavn.schedules_catalog c where c.schedules_catalog_id = 'DEMOSCHCAT01')
on conflict do nothing;

insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
                           cabinet_id, discipline_id, sub_discipline_id, day_id,
                           lesson_number_id, week_schedule_id, subst_action_id)
select 'DEMOSCC' || right(s.schedule_id, 5), 'DEMOSCHCAT02', s.employee_id, s.study_group_id,
       s.cabinet_id, s.discipline_id, s.sub_discipline_id, s.day_id, s.lesson_number_id,
       s.week_schedule_id, s.subst_action_id
  from tavn.schedule s
 where s.schedules_catalog_id = 'DEMOSCHCAT01' and s.subst_action_id is distinct from 2
   and exists (select from tavn.schedules_catalog c where c.schedules_catalog_id = 'DEMOSCHCAT02')
on conflict do nothing;

insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
                           cabinet_id, discipline_id, day_id, lesson_number_id,
                           week_schedule_id)
select 'DEMOSCP' || right(s.schedule_id, 5), 'DEMOSCHCAT00', s.employee_id, pg.study_group_id,
       s.cabinet_id, s.discipline_id, s.day_id, s.lesson_number_id, s.week_schedule_id
  from tavn.schedule s
  join tavn.study_group g on g.study_group_id = s.study_group_id and g.is_department = 1
  join tavn.department d on d.department_id = g.department_id
  join tavn.schedules_catalog last on last.schedules_catalog_id = 'DEMOSCHCAT00'
  join tavn.department pd on pd.study_year_id = last.study_year_id
                         and pd.parallel_id = d.parallel_id and pd.alpha = d.alpha
  join tavn.study_group pg on pg.department_id = pd.department_id and pg.is_department = 1
 where s.schedules_catalog_id = 'DEMOSCHCAT01'
on conflict do nothing;
