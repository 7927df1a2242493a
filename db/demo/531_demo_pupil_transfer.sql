-- What the year transfer of pupils works with in the demonstration school: next study year's
-- classes (the same parallels and letters as this year's, with a zero class), this year's
-- zero class 0-А with its pupils (they go on to the first class), the documents of last
-- year's ninth-class graduates as the transfer stores them (a certificate each, one with
-- distinction), and the date the study year ends.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
letters as (
  select p.parallel_id, l.alpha, l.n
    from unnest(array[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13]) p(parallel_id),
         unnest(array['А', 'Б', 'В']) with ordinality l(alpha, n)
   where l.n <= case when p.parallel_id in (1, 5, 10) then 3
                     when p.parallel_id = 13 then 1 else 2 end
),
years as (
  select cur.y + 1 as study_year_id, 'N' as tag from cur
  union all
  select cur.y, 'C' from cur
)
insert into tavn.department (department_id, department_name, department_short_name,
                             study_year_id, parallel_id, alpha, school_id, cabinet_id,
                             educational_language_id, study_class_type_id, lesson_session_id,
                             pupil_count, specialization, is_under_school)
select 'DEMODEP' || y.tag || lpad(l.parallel_id::text, 2, '0') || lpad(l.n::text, 2, '0'),
       case when l.parallel_id = 13 then '0' else l.parallel_id::text end || '-' || l.alpha,
       case when l.parallel_id = 13 then '0' else l.parallel_id::text end || '-' || l.alpha,
       y.study_year_id, l.parallel_id, l.alpha, 1,
       'DEMOCAB' || lpad((case when l.parallel_id <= 4 or l.parallel_id = 13
                               then (l.parallel_id + l.n::integer) % 3 + 1
                               else (l.parallel_id * 3 + l.n::integer) % 8 + 4 end)::text,
                         5, '0'),
       case when l.parallel_id between 5 and 11 and l.n = 3 then 2 else 1 end,
       case when l.parallel_id between 10 and 11 and l.n <= 2 then 3
            when l.parallel_id between 5 and 11 and l.n = 3 then 2 else 1 end,
       case when l.parallel_id between 5 and 7 and l.n = 2 then 2 else 1 end,
       case when l.parallel_id = 13 then 18 else 24 + ((l.parallel_id + l.n::integer * 3) % 7) end,
       case when l.parallel_id between 5 and 11 and l.n = 3
            then 'Поглиблене вивчення англійської мови' end,
       0
  from years y, letters l
 where y.tag = 'N' or l.parallel_id = 13
on conflict do nothing;

insert into tavn.department_profile (department_id, study_class_profile_id)
select d.department_id, case when d.alpha = 'А' then 2 else 3 end
  from tavn.department d
 where d.department_id like 'DEMODEPN%' and d.parallel_id in (10, 11) and d.alpha in ('А', 'Б')
on conflict do nothing;

-- Every class has its whole-class study group, as the class window makes it.
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
select 'DEMOSG' || substr(d.department_id, 8, 5) || '0', d.department_name, d.department_id, 1
  from tavn.department d
 where (d.department_id like 'DEMODEPN%' or d.department_id like 'DEMODEPC13%')
   and not exists (select from tavn.study_group g
                    where g.department_id = d.department_id and g.is_department = 1)
on conflict do nothing;

-- The zero class: five six-year-olds since 1 September.
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, anketa_code, country_id, place_type_id,
                        address_of_location, birth_certificate_series, birth_certificate_number,
                        birth_certificate_organ)
select v.pupil_id, v.last_name, v.first_name, v.middle_name, v.sex_id,
       make_date(cur.y - 6, v.month, v.day), 'DEMODEPC1301', 1, 'А-Т' || right(v.pupil_id, 3),
       380, 1, v.address, 'І-ТК', lpad((right(v.pupil_id, 3)::integer * 7919)::text, 6, '0'),
       'Голосіївський районний у м. Києві відділ ДРАЦС'
  from (values ('DEMOPTR00001', 'Кравець', 'Матвій', 'Андрійович', 1, 3, 12,
                'вул. Шкільна, 4, кв. 12'),
               ('DEMOPTR00002', 'Лисенко', 'Софія', 'Олегівна', 0, 5, 2, 'вул. Садова, 17'),
               ('DEMOPTR00003', 'Марченко', 'Тарас', 'Іванович', 1, 1, 30,
                'вул. Квіткова, 9, кв. 3'),
               ('DEMOPTR00004', 'Нестеренко', 'Злата', 'Романівна', 0, 8, 19,
                'пров. Тихий, 2'),
               ('DEMOPTR00005', 'Олійник', 'Георгій', 'Богданович', 1, 11, 7,
                'вул. Лісова, 31, кв. 44'))
       as v(pupil_id, last_name, first_name, middle_name, sex_id, month, day, address),
       (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur
on conflict do nothing;

insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select p.pupil_id, make_date(cur.y, 9, 1)::timestamp, 1
  from tavn.pupil p,
       (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur
 where p.pupil_id like 'DEMOPTR%'
on conflict do nothing;

-- Last year's ninth-class graduates left with their certificates: the first of them with
-- distinction, the others the plain one, each with its series and number.
insert into tavn.pupil_privilege (pupil_id, privilege_id, doc_series, doc_number, doc_date)
select s.pupil_id, case when s.n = 1 then 9 else 8 end, 'КР',
       lpad((40000 + s.n * 37)::text, 8, '0'), s.actual_from::date
  from (select h.pupil_id, h.actual_from,
               row_number() over (order by h.pupil_id) as n
          from tavn.hist_pupil_state h
         where h.pupil_id like 'DEMOPPN%' and h.pupil_state_id = 5) s
on conflict do nothing;

-- The study year ends on 31 May.
update tavn.setting
   set setting_value = to_char(make_date(cur.y + 1, 5, 31), 'DD.MM.YYYY')
  from (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur
 where setting_id = 'YEAR_ENDING' and setting_value is null;
