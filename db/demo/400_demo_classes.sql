-- The demonstration school's classes for the previous and the current study year (the
-- current one begins on 1 September): parallels 1 to 11, two or three letters each, the
-- primary classes in the ground-floor cabinets on the first shift, the fifth to seventh
-- partly on the second, the senior classes А and Б profile classes, the third letter from the
-- fifth parallel on a class of in-depth English.
with years as (
  select y.study_year_id,
         case when y.study_year_id = cur.y then 'C' else 'P' end as tag
    from (select (extract(year from current_date)
                  - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
                 as y) cur,
         tavn.dict_study_year y
   where y.study_year_id in (cur.y - 1, cur.y)
),
letters as (
  select p.parallel_id, l.alpha, l.n
    from generate_series(1, 11) p(parallel_id),
         unnest(array['А', 'Б', 'В']) with ordinality l(alpha, n)
   where l.n <= case when p.parallel_id in (1, 5, 10) then 3 else 2 end
)
insert into tavn.department (department_id, department_name, department_short_name,
                             study_year_id, parallel_id, alpha, school_id, cabinet_id,
                             educational_language_id, study_class_type_id, lesson_session_id,
                             pupil_count, specialization, is_under_school)
select 'DEMODEP' || y.tag || lpad(l.parallel_id::text, 2, '0') || lpad(l.n::text, 2, '0'),
       l.parallel_id || '-' || l.alpha,
       l.parallel_id || '-' || l.alpha,
       y.study_year_id, l.parallel_id, l.alpha, 1,
       'DEMOCAB' || lpad((case when l.parallel_id <= 4 then (l.parallel_id + l.n::integer) % 3 + 1
                               else (l.parallel_id * 3 + l.n::integer) % 8 + 4 end)::text,
                         5, '0'),
       case when l.parallel_id >= 5 and l.n = 3 then 2 else 1 end,
       case when l.parallel_id >= 10 and l.n <= 2 then 3
            when l.parallel_id >= 5 and l.n = 3 then 2 else 1 end,
       case when l.parallel_id between 5 and 7 and l.n = 2 then 2 else 1 end,
       24 + ((l.parallel_id + l.n::integer * 3) % 7),
       case when l.parallel_id >= 5 and l.n = 3 then 'Поглиблене вивчення англійської мови' end,
       0
  from years y, letters l
on conflict do nothing;

insert into tavn.department_profile (department_id, study_class_profile_id)
select d.department_id, case when d.alpha = 'А' then 2 else 3 end
  from tavn.department d
 where d.department_id like 'DEMODEP%' and d.parallel_id >= 10 and d.alpha in ('А', 'Б')
on conflict do nothing;

insert into tavn.advanced_std_class_discipline (department_id, discipline_id)
select d.department_id, 4
  from tavn.department d
 where d.department_id like 'DEMODEP%' and d.study_class_type_id = 2
on conflict do nothing;

-- Every class is a study group of its own (the program makes it with the class), so the
-- previous year's classes show in the teachers' hours as well; the current year's are made
-- in 420_demo_current_classes.sql, their teachers' hours in 590_demo_teachers_hours.sql.
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
select 'DEMOSGP' || substr(d.department_id, 9, 4) || '0', d.department_name, d.department_id, 1
  from tavn.department d
 where d.department_id like 'DEMODEPP%'
   and not exists (select from tavn.study_group g
                    where g.department_id = d.department_id and g.is_department = 1)
on conflict do nothing;
