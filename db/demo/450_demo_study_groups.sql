-- The demonstration school's pupils of the fifth to seventh classes of the current study year
-- (as many as each class plans), attending lessons since 1 September, with their foreign
-- languages: English first for most, German for every fifth pupil outside the classes of
-- in-depth English; a second language (German or French) from the sixth class on. The English
-- halves of the classes "А" become divisions for the whole year.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
classes as (
  select d.department_id, d.parallel_id, d.alpha, coalesce(d.pupil_count, 25) as cnt,
         row_number() over (order by d.department_id) as class_no
    from tavn.department d, cur
   where d.department_id like 'DEMODEPC%' and d.study_year_id = cur.y
     and d.parallel_id between 5 and 7
),
names as (
  select array['Шевченко', 'Коваленко', 'Бондаренко', 'Ткаченко', 'Кравченко', 'Олійник',
               'Шевчук', 'Поліщук', 'Лисенко', 'Мельник', 'Савченко', 'Руденко', 'Марченко',
               'Мороз', 'Коваль', 'Гончаренко', 'Левченко', 'Павленко', 'Романенко',
               'Кравець', 'Сидоренко', 'Яковенко', 'Литвин', 'Тимошенко'] as last_names,
         array['Андрій', 'Богдан', 'Владислав', 'Дмитро', 'Максим', 'Олександр', 'Назар',
               'Тарас', 'Іван', 'Артем', 'Матвій', 'Остап'] as boys,
         array['Анна', 'Вікторія', 'Дарина', 'Софія', 'Марія', 'Олена', 'Катерина',
               'Ірина', 'Христина', 'Юлія', 'Соломія', 'Злата'] as girls,
         array['Олександрович', 'Петрович', 'Миколайович', 'Іванович', 'Сергійович',
               'Васильович'] as sons,
         array['Олександрівна', 'Петрівна', 'Миколаївна', 'Іванівна', 'Сергіївна',
               'Василівна'] as daughters
),
pupils as (
  select 'DEMOPPL' || lpad((c.class_no * 100 + n)::text, 5, '0') as pupil_id,
         c.department_id, c.parallel_id, c.alpha, c.class_no, n, (n % 2) as sex_id
    from classes c, generate_series(1, c.cnt) n
)
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id)
select p.pupil_id,
       nm.last_names[1 + (p.class_no * 7 + p.n * 5) % 24],
       case when p.sex_id = 1 then nm.boys[1 + (p.class_no + p.n) % 12]
            else nm.girls[1 + (p.class_no + p.n) % 12] end,
       case when p.sex_id = 1 then nm.sons[1 + (p.class_no * 3 + p.n) % 6]
            else nm.daughters[1 + (p.class_no * 3 + p.n) % 6] end,
       p.sex_id,
       make_date(cur.y - 5 - p.parallel_id, 1 + (p.n * 5) % 12, 1 + (p.n * 7) % 28),
       p.department_id, 1
  from pupils p, names nm, cur
on conflict do nothing;

insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select p.pupil_id, make_date(cur.y, 9, 1)::timestamp, 1
  from tavn.pupil p,
       (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur
 where p.pupil_id like 'DEMOPPL%'
on conflict do nothing;

-- English (DLNK00000001) or German (DLNK00000002) first; German (DLNK00000006) or French
-- (DLNK00000007) second from the sixth class on.
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
select 'DEMOPDL' || substr(p.pupil_id, 8, 5),
       p.pupil_id,
       case when d.alpha <> 'В' and right(p.pupil_id, 2)::integer % 5 = 0 then 'DLNK00000002'
            else 'DLNK00000001' end
  from tavn.pupil p join tavn.department d on d.department_id = p.department_id
 where p.pupil_id like 'DEMOPPL%'
union all
select 'DEMOPDM' || substr(p.pupil_id, 8, 5),
       p.pupil_id,
       case when right(p.pupil_id, 2)::integer % 3 = 0 then 'DLNK00000007'
            else 'DLNK00000006' end
  from tavn.pupil p join tavn.department d on d.department_id = p.department_id
 where p.pupil_id like 'DEMOPPL%' and d.parallel_id >= 6
   and right(p.pupil_id, 2)::integer % 5 <> 0
on conflict do nothing;

-- The English halves of the classes "А": one division each, for the whole year, the halves
-- adding up to the class's planned pupils.
insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)
select 'DEMODIV' || substr(d.department_id, 9, 4) || '1', '1', 3, 'Англійська мова навпіл'
  from tavn.department d
 where d.department_id like 'DEMODEPC%'
   and exists (select from tavn.study_group sg
                where sg.department_id = d.department_id and sg.study_group_id like 'DEMOSGE%')
on conflict do nothing;

update tavn.study_group sg
   set divide_id = 'DEMODIV' || substr(sg.department_id, 9, 4) || '1',
       pupil_count = case when right(sg.study_group_id, 1) = '1'
                          then (coalesce(d.pupil_count, 24) + 1) / 2
                          else coalesce(d.pupil_count, 24) / 2 end
  from tavn.department d
 where d.department_id = sg.department_id and sg.study_group_id like 'DEMOSGE%'
   and sg.divide_id is null;

-- They learn the plans' foreign language (66), English for them.
insert into tavn.study_group_discipline (study_group_id, discipline_id)
select sg.study_group_id, 66
  from tavn.study_group sg
 where sg.study_group_id like 'DEMOSGE%'
on conflict do nothing;
