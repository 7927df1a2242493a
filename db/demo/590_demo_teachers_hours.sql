-- The teachers' hours of the demonstration school in the current study year (which begins on
-- 1 September), given out from the classes' study plans: every planned discipline of every
-- class has its teacher with the plan's weekly hours, and the English halves of the classes
-- "А" from the fifth parallel on learn the foreign language each with a teacher of its own, so
-- that the two halves can learn at one time. The primary classes learn with their class
-- teachers, but for physical education, the foreign language and informatics; the director
-- and her deputies teach a few hours. The teachers who came to the school for this are made
-- here; their cards are completed with everybody's in 600_demo_staff.sql (personal data,
-- education, the disciplines they teach).

-- The director and her deputies (their cards: 600_demo_staff.sql).
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
                           employee_type_id)
values ('DEMOEMPL0011', 'Коваленко', 'Олена', 'Петрівна', 1, 1),
       ('DEMOEMPL0012', 'Гнатюк', 'Василь', 'Олександрович', 1, 1),
       ('DEMOEMPL0013', 'Романенко', 'Людмила', 'Іванівна', 1, 1)
on conflict do nothing;

-- The teachers: (employee, names, sex, birth, qualification, title, methodical union, the
-- class he or she leads, started at the school, primary teacher).
create temporary table demo_new_teachers on commit drop as
select * from (values
  ('DEMOEMPL0017', 'Гончаренко', 'Світлана', 'Василівна', 0, date '1979-02-11', 4, 1, 1, '1-Б',
   date '2001-09-01', 1),
  ('DEMOEMPL0018', 'Левченко', 'Ірина', 'Олександрівна', 0, date '1986-05-23', 3, 0, 1, '1-В',
   date '2008-09-01', 1),
  ('DEMOEMPL0019', 'Павленко', 'Лариса', 'Миколаївна', 0, date '1972-10-04', 4, 2, 1, '2-А',
   date '1994-09-01', 1),
  ('DEMOEMPL0020', 'Руденко', 'Валентина', 'Іванівна', 0, date '1967-03-30', 4, 1, 1, '2-Б',
   date '1989-09-01', 1),
  ('DEMOEMPL0021', 'Марченко', 'Ольга', 'Степанівна', 0, date '1991-12-17', 2, 0, 1, '3-А',
   date '2014-09-01', 1),
  ('DEMOEMPL0022', 'Тимошенко', 'Алла', 'Вікторівна', 0, date '1983-07-08', 3, 0, 1, '3-Б',
   date '2005-09-01', 1),
  ('DEMOEMPL0023', 'Литвиненко', 'Наталія', 'Юріївна', 0, date '1995-01-26', 1, 0, 1, '4-А',
   date '2018-09-01', 1),
  ('DEMOEMPL0024', 'Яковенко', 'Тетяна', 'Михайлівна', 0, date '1976-09-14', 4, 1, 1, '4-Б',
   date '1998-09-01', 1),
  ('DEMOEMPL0025', 'Сидоренко', 'Оксана', 'Богданівна', 0, date '1984-04-19', 3, 0, 2, '6-Б',
   date '2007-09-01', 0),
  ('DEMOEMPL0026', 'Захарченко', 'Любов', 'Петрівна', 0, date '1970-08-02', 4, 2, 2, '9-А',
   date '1992-09-01', 0),
  ('DEMOEMPL0027', 'Білоус', 'Христина', 'Андріївна', 0, date '1989-11-27', 2, 0, 2, '10-Б',
   date '2012-09-01', 0),
  ('DEMOEMPL0028', 'Дорошенко', 'Вікторія', 'Олегівна', 0, date '1981-06-05', 3, 1, 2, '5-В',
   date '2004-09-01', 0),
  ('DEMOEMPL0029', 'Кузьменко', 'Олександр', 'Петрович', 1, date '1977-01-13', 4, 1, 4, '8-Б',
   date '1999-09-01', 0),
  ('DEMOEMPL0030', 'Остапенко', 'Людмила', 'Василівна', 0, date '1973-05-31', 4, 2, 4, '10-А',
   date '1995-09-01', 0),
  ('DEMOEMPL0031', 'Федоренко', 'Дмитро', 'Ігорович', 1, date '1992-03-09', 2, 0, 4, null,
   date '2015-09-01', 0),
  ('DEMOEMPL0032', 'Бойко', 'Анастасія', 'Сергіївна', 0, date '1996-07-22', 1, 0, 3, null,
   date '2019-09-01', 0),
  ('DEMOEMPL0033', 'Кириленко', 'Юлія', 'Вікторівна', 0, date '1987-10-15', 3, 0, 3, '5-Б',
   date '2010-09-01', 0),
  ('DEMOEMPL0034', 'Головко', 'Марина', 'Анатоліївна', 0, date '1980-12-03', 4, 1, 3, '9-Б',
   date '2003-09-01', 0),
  ('DEMOEMPL0035', 'Пономаренко', 'Катерина', 'Ігорівна', 0, date '1990-02-28', 2, 0, 3, '11-А',
   date '2013-09-01', 0),
  ('DEMOEMPL0036', 'Мазур', 'Віталій', 'Олегович', 1, date '1985-08-16', 3, 0, 7, '7-Б',
   date '2009-09-01', 0),
  ('DEMOEMPL0037', 'Гаврилюк', 'Роман', 'Степанович', 1, date '1978-04-07', 4, 0, 7, null,
   date '2000-09-01', 0),
  ('DEMOEMPL0038', 'Нестеренко', 'Олег', 'Вікторович', 1, date '1994-11-11', 1, 0, 7, null,
   date '2017-09-01', 0),
  ('DEMOEMPL0039', 'Савчук', 'Петро', 'Іванович', 1, date '1969-06-24', 3, 0, 7, null,
   date '2016-09-01', 0),
  ('DEMOEMPL0040', 'Петрук', 'Леся', 'Михайлівна', 0, date '1982-03-18', 4, 1, 5, '11-Б',
   date '2004-09-01', 0),
  ('DEMOEMPL0041', 'Ковальова', 'Інна', 'Романівна', 0, date '1988-09-29', 3, 0, 5, null,
   date '2011-09-01', 0),
  ('DEMOEMPL0042', 'Стельмах', 'Андрій', 'Юрійович', 1, date '1975-12-09', 4, 1, 5, '10-В',
   date '1997-09-01', 0),
  ('DEMOEMPL0043', 'Мороз', 'Богдан', 'Олександрович', 1, date '1993-05-12', 2, 0, 6, null,
   date '2016-09-01', 0),
  ('DEMOEMPL0044', 'Зайченко', 'Олена', 'Валеріївна', 0, date '1984-01-20', 3, 0, 0, null,
   date '2006-09-01', 0),
  ('DEMOEMPL0045', 'Васильченко', 'Микола', 'Федорович', 1, date '1966-10-30', 4, 1, 0, null,
   date '1988-09-01', 0)
) t(employee_id, last_name, first_name, middle_name, sex_id, born, qual, title, munion,
    class_name, started, is_primary);

insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
                           employee_type_id, payment_type_id, sex_id, date_of_birth,
                           clock_number, decree_number, qualification_level_id,
                           qualification_date, academic_status_id, academic_status_date,
                           methodical_union_id, general_record_begin, pedagogic_record_begin,
                           general_record_year, general_record_month, general_record_day,
                           pedagogic_record_year, pedagogic_record_month, pedagogic_record_day,
                           is_teach_ukr, department_id)
select t.employee_id, t.last_name, t.first_name, t.middle_name, 1, 1, 1, t.sex_id, t.born,
       '10' || substr(t.employee_id, 11, 2), 'К-' || substr(t.employee_id, 11, 2), t.qual,
       case when t.qual > 0 then date '2023-04-14' end, t.title,
       case when t.title > 0 then date '2022-04-21' end, t.munion, t.started, t.started,
       0, 0, 0, 0, 0, 0, 1,
       (select d.department_id from tavn.department d
         where d.department_id like 'DEMODEPC%' and d.department_name = t.class_name)
  from demo_new_teachers t
on conflict do nothing;

insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
select 'DEMOHES' || substr(t.employee_id, 9, 4) || '1', t.employee_id, 1,
       greatest(t.started, date '2015-08-25')
  from demo_new_teachers t
on conflict do nothing;

insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, quantity,
                                    actual_from, actual_to)
select 'DEMOPOS' || lpad(substr(t.employee_id, 9, 4), 5, '0'), t.employee_id,
       case when t.is_primary = 1 then 6 else 5 end, 1, greatest(t.started, date '2015-08-25'),
       null
  from demo_new_teachers t
on conflict do nothing;

-- Who teaches what: (teacher, disciplines, classes). "5-А/1" is the first English half of 5-А.
-- The hours are the class's plan's (the larger half-year's).
with teaching(employee_id, disciplines, classes) as (
  values
    -- the primary classes' own teachers
    ('DEMOEMPL0005', '{1,9,25,28,31}'::integer[], '1-А'),
    ('DEMOEMPL0017', '{1,9,25,28,31}', '1-Б'), ('DEMOEMPL0018', '{1,9,25,28,31}', '1-В'),
    ('DEMOEMPL0019', '{1,9,25,28,31}', '2-А'), ('DEMOEMPL0020', '{1,9,25,28,31}', '2-Б'),
    ('DEMOEMPL0021', '{1,9,25,28,31}', '3-А'), ('DEMOEMPL0022', '{1,9,25,28,31}', '3-Б'),
    ('DEMOEMPL0023', '{1,9,25,28,31}', '4-А'), ('DEMOEMPL0024', '{1,9,25,28,31}', '4-Б'),
    -- Ukrainian language and literature, foreign literature
    ('DEMOEMPL0002', '{1,2}', '5-А 5-Б 5-В 6-А'),
    ('DEMOEMPL0025', '{1,2}', '6-Б 7-А 7-Б 8-А'),
    ('DEMOEMPL0026', '{1,2}', '8-Б 9-А 9-Б 10-А'),
    ('DEMOEMPL0027', '{1,2}', '10-Б 10-В 11-А 11-Б'),
    ('DEMOEMPL0027', '{3}', '10-А 10-Б 10-В 11-А 11-Б'),
    ('DEMOEMPL0028', '{3}', '5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б'),
    -- mathematics
    ('DEMOEMPL0001', '{9}', '5-А 5-В'),
    ('DEMOEMPL0001', '{10,11}', '7-А 7-Б 11-Б'),
    ('DEMOEMPL0029', '{9}', '5-Б 6-А 6-Б'),
    ('DEMOEMPL0029', '{10,11}', '8-А 8-Б'),
    ('DEMOEMPL0030', '{10,11}', '9-А 9-Б 10-А 10-Б 10-В'),
    ('DEMOEMPL0012', '{10,11}', '11-А'),
    -- informatics, from the second class on
    ('DEMOEMPL0031', '{21}', '2-А 2-Б 3-А 3-Б 4-А 4-Б 5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А '
                             '9-Б 10-А 10-Б 10-В 11-А 11-Б'),
    -- the foreign language: English
    ('DEMOEMPL0032', '{66}', '1-А 1-Б 1-В 2-А 2-Б 3-А 3-Б 4-А 4-Б 11-А/2'),
    ('DEMOEMPL0004', '{66}', '5-А/1 6-А/1 7-А/1 10-А/2 5-В 10-В'),
    ('DEMOEMPL0033', '{66}', '5-А/2 6-А/2 8-А/1 5-Б 6-Б 7-Б'),
    ('DEMOEMPL0034', '{66}', '7-А/2 8-А/2 9-А/1 8-Б 9-Б'),
    ('DEMOEMPL0035', '{66}', '9-А/2 10-А/1 11-А/1 10-Б 11-Б'),
    -- physical education and the defence of Ukraine
    ('DEMOEMPL0006', '{12}', '5-А 5-Б 5-В 6-А 6-Б 7-А'),
    ('DEMOEMPL0036', '{12}', '7-Б 8-А 8-Б 9-А 9-Б 10-А'),
    ('DEMOEMPL0037', '{12}', '1-А 1-Б 1-В 2-А 2-Б 3-А'),
    ('DEMOEMPL0038', '{12}', '3-Б 4-А 4-Б 10-Б 10-В'),
    ('DEMOEMPL0039', '{12}', '11-А 11-Б'),
    ('DEMOEMPL0039', '{27}', '10-А 10-Б 10-В 11-А 11-Б'),
    -- history, Christian ethics, economics
    ('DEMOEMPL0007', '{13}', '5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б 10-А 10-Б 10-В 11-А '
                             '11-Б'),
    ('DEMOEMPL0043', '{14}', '7-А 7-Б 8-А 8-Б 9-А 9-Б'),
    ('DEMOEMPL0043', '{33}', '5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б'),
    ('DEMOEMPL0013', '{14}', '10-А 10-Б 10-В 11-А 11-Б'),
    ('DEMOEMPL0011', '{30}', '10-А 10-Б 10-В 11-А 11-Б'),
    -- the sciences
    ('DEMOEMPL0003', '{18}', '7-А 7-Б 8-А 8-Б 9-А 9-Б 10-А 10-Б 11-А 11-Б'),
    ('DEMOEMPL0012', '{18}', '10-В'),
    ('DEMOEMPL0040', '{19}', '7-А 7-Б 8-А 8-Б 9-А 9-Б 10-А 10-Б 10-В 11-А 11-Б'),
    ('DEMOEMPL0041', '{17}', '7-А 7-Б 8-А 8-Б 9-А 9-Б'),
    ('DEMOEMPL0041', '{26}', '5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б'),
    ('DEMOEMPL0008', '{17}', '10-А 10-Б 10-В 11-А 11-Б'),
    ('DEMOEMPL0042', '{16}', '6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б 10-А 10-Б 10-В'),
    -- art and technologies from the fifth class on
    ('DEMOEMPL0044', '{25}', '5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б'),
    ('DEMOEMPL0045', '{31}', '5-А 5-Б 5-В 6-А 6-Б 7-А 7-Б 8-А 8-Б 9-А 9-Б')
),
cells as (
  select t.employee_id, dsc.discipline_id, split_part(c.name, '/', 1) as class_name,
         nullif(split_part(c.name, '/', 2), '') as half
    from teaching t
   cross join lateral unnest(t.disciplines) dsc(discipline_id)
   cross join lateral regexp_split_to_table(t.classes, ' ') c(name)
)
insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id,
                                 teaching_load)
select 'DEMOLOAD' || lpad(row_number() over (order by c.employee_id, c.discipline_id,
                                                      sg.study_group_id)::text, 4, '0'),
       c.employee_id, c.discipline_id, sg.study_group_id,
       greatest(coalesce(p.hour_half_year1, 0) + coalesce(p.extra_hour_half_year1, 0),
                coalesce(p.hour_half_year2, 0) + coalesce(p.extra_hour_half_year2, 0))
  from cells c
  join tavn.department d on d.department_id like 'DEMODEPC%' and d.department_name = c.class_name
  join tavn.study_plan_discipline p on p.study_plan_id = d.study_plan_id
                                   and p.discipline_id = c.discipline_id
  join tavn.study_group sg
    on sg.department_id = d.department_id
   and ((c.half is null and sg.is_department = 1)
        or sg.study_group_id = 'DEMOSGE' || substr(d.department_id, 9, 4) || c.half)
 where exists (select from tavn.employee e where e.employee_id = c.employee_id)
on conflict do nothing;
