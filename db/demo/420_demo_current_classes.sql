-- The demonstration school's classes of the current study year (which begins on 1 September)
-- with their study groups, and its first teachers; their hours are given out from the
-- classes' study plans in 590_demo_teachers_hours.sql. Every class is a study group of its
-- own; the fifth to eleventh classes "А" learn English in two groups.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
letters as (
  select p.parallel_id, l.alpha, l.n
    from generate_series(1, 11) p(parallel_id),
         unnest(array['А', 'Б', 'В']) with ordinality l(alpha, n)
   where l.n <= case when p.parallel_id in (1, 5, 10) then 3 else 2 end
)
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, lesson_session_id)
select 'DEMODEPC' || lpad(l.parallel_id::text, 2, '0') || lpad(l.n::text, 2, '0'),
       l.parallel_id || '-' || l.alpha, cur.y, l.parallel_id, l.alpha, 1,
       case when l.parallel_id between 5 and 7 and l.n = 2 then 2 else 1 end
  from cur, letters l
 where exists (select from tavn.dict_study_year y where y.study_year_id = cur.y)
on conflict do nothing;

insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
select 'DEMOSGW' || substr(d.department_id, 9, 4) || '0', d.department_name, d.department_id, 1
  from tavn.department d
 where d.department_id like 'DEMODEPC%'
on conflict do nothing;

insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
select 'DEMOSGE' || substr(d.department_id, 9, 4) || g.n, 'Англійська ' || g.n || ' група',
       d.department_id, 0
  from tavn.department d, (values (1), (2)) g(n)
 where d.department_id like 'DEMODEPC%' and d.parallel_id >= 5 and d.alpha = 'А'
on conflict do nothing;

insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
                           employee_type_id)
values ('DEMOEMPL0001', 'Бондар', 'Іван', 'Миколайович', 1, 1),
       ('DEMOEMPL0002', 'Ткаченко', 'Марія', 'Олексіївна', 1, 1),
       ('DEMOEMPL0003', 'Шевченко', 'Андрій', 'Васильович', 1, 1),
       ('DEMOEMPL0004', 'Мельник', 'Оксана', 'Ігорівна', 1, 1),
       ('DEMOEMPL0005', 'Кравченко', 'Наталія', 'Петрівна', 1, 1),
       ('DEMOEMPL0006', 'Олійник', 'Сергій', 'Дмитрович', 1, 1),
       ('DEMOEMPL0007', 'Лисенко', 'Галина', 'Степанівна', 1, 1),
       ('DEMOEMPL0008', 'Коваль', 'Тетяна', 'Романівна', 1, 3),
       ('DEMOEMPL0009', 'Поліщук', 'Ігор', 'Анатолійович', 1, 1),
       ('DEMOEMPL0010', 'Савченко', 'Юлія', 'Володимирівна', 1, 1)
on conflict do nothing;

-- Everyone has worked since 2015; Поліщук was dismissed two years ago, Савченко is on child
-- care leave since the previous study year.
insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
select 'DEMOHES' || substr(e.employee_id, 9, 4) || '1', e.employee_id, 1, date '2015-08-25'
  from tavn.employee e where e.employee_id like 'DEMOEMPL%'
union all
select 'DEMOHES00092', 'DEMOEMPL0009', 3,
       make_date(extract(year from current_date)::integer - 2, 6, 30)
union all
select 'DEMOHES00102', 'DEMOEMPL0010', 2,
       make_date(extract(year from current_date)::integer - 1, 3, 1)
on conflict do nothing;
