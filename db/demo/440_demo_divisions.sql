-- The demonstration school's after-school groups, clubs and electives for the previous and
-- the current study year (the current one begins on 1 September): two after-school groups of
-- the primary classes (the second one paid for by the parents), a drama club, a robotics
-- club, a football section and an elective in mathematics, with their teachers' hours in the
-- current year.
with years as (
  select y.study_year_id,
         case when y.study_year_id = cur.y then 'C' else 'P' end as tag
    from (select (extract(year from current_date)
                  - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
                 as y) cur,
         tavn.dict_study_year y
   where y.study_year_id in (cur.y - 1, cur.y)
),
divisions (n, name, short_name, type_id, direction_id, profile_id, cabinet_id, pupils,
           is_paid) as (
  values (1, 'Група продовженого дня 1-2 класів', 'ГПД 1-2', 2, 0, 1, 'DEMOCAB00001', 25, 0),
         (2, 'Група продовженого дня 3-4 класів', 'ГПД 3-4', 2, 0, 1, 'DEMOCAB00002', 20, 1),
         (3, 'Драматичний гурток "Маски"', 'Драмгурток', 1, 1, 1, 'DEMOCAB00004', 15, 0),
         (4, 'Гурток робототехніки', 'Робототехніка', 1, 2, 2, 'DEMOCAB00011', 12, 0),
         (5, 'Секція футболу', 'Футбол', 4, 3, 1, 'DEMOCAB00012', 18, 0),
         (6, 'Факультатив "Розв''язування олімпіадних задач з математики"',
          'Олімпіадна математика', 3, 2, 2, 'DEMOCAB00005', 10, 0)
)
insert into tavn.division (division_id, division_name, division_short_name, study_year_id,
                           school_id, cabinet_id, division_type_id, division_direction_id,
                           division_profile_id, educational_language_id, pupil_count,
                           is_under_school, is_paid_division)
select 'DEMODIV' || y.tag || lpad(d.n::text, 4, '0'), d.name, d.short_name, y.study_year_id, 1,
       d.cabinet_id, d.type_id, d.direction_id, d.profile_id, 1, d.pupils, 0, d.is_paid
  from years y, divisions d
 where y.tag = 'C' or d.n <= 5
on conflict do nothing;

insert into tavn.emp_division (employee_id, division_id, hours)
select e.employee_id, e.division_id, e.hours
  from (values ('DEMOEMPL0005', 'DEMODIVC0001', 30.0), ('DEMOEMPL0007', 'DEMODIVC0002', 30.0),
               ('DEMOEMPL0002', 'DEMODIVC0003', 4.0), ('DEMOEMPL0006', 'DEMODIVC0004', 4.0),
               ('DEMOEMPL0003', 'DEMODIVC0005', 6.0), ('DEMOEMPL0001', 'DEMODIVC0006', 2.0),
               ('DEMOEMPL0004', 'DEMODIVC0006', 1.0)) e(employee_id, division_id, hours)
 where exists (select from tavn.division d where d.division_id = e.division_id)
   and exists (select from tavn.employee m where m.employee_id = e.employee_id)
on conflict do nothing;
