-- What the pupil cards of the demonstration school hold beyond the pupils themselves (500):
-- a mother and a father of the pupils of the current year's classes (a grandmother for some),
-- state histories, the graduates' employment and leaving documents, privileges, achievements,
-- clubs, and the external pupil's personal study plan.

-- Relatives: the father takes the pupil's patronymic back to his first name, so a card reads as
-- a family; the mother carries the pupil's last name in its feminine form where it has one.
with kids as (
  select p.pupil_id, p.last_name, p.middle_name, right(p.pupil_id, 3)::integer as n
    from tavn.pupil p
   where p.pupil_id like 'DEMOPPN%' or p.pupil_id like 'DEMOPPX%'
),
fathers as (
  select k.*, case when k.middle_name like 'Андрі%' then 'Андрій'
                   when k.middle_name like 'Богдан%' then 'Богдан'
                   when k.middle_name like 'Володимир%' then 'Володимир'
                   when k.middle_name like 'Юрі%' then 'Юрій'
                   when k.middle_name like 'Роман%' then 'Роман'
                   when k.middle_name like 'Олег%' then 'Олег'
                   when k.middle_name like 'Ігор%' then 'Ігор' end as father_name
    from kids k
)
insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, parent_order,
                               last_name, first_name, middle_name, date_of_birth, work_place,
                               work_phone, position_job_id)
select 'DEMOPPM' || substr(f.pupil_id, 8, 5), f.pupil_id, 1, 0, f.last_name,
       (array['Олена', 'Наталія', 'Ірина', 'Тетяна', 'Світлана', 'Оксана'])[1 + f.n % 6],
       (array['Петрівна', 'Іванівна', 'Миколаївна', 'Василівна'])[1 + f.n % 4],
       make_date(1984 + f.n % 8, 1 + f.n % 12, 1 + f.n % 27),
       (array['Міська лікарня №2', 'ТОВ "Дніпро-Агро"', 'Ліцей №5', 'ПриватБанк'])[1 + f.n % 4],
       '+380 67 ' || lpad((1000000 + f.n * 7919 % 8999999)::text, 7, '0'),
       'DEMOPJOB000' || (1 + f.n % 4)
  from fathers f
union all
select 'DEMOPPF' || substr(f.pupil_id, 8, 5), f.pupil_id, 2, 1, f.last_name, f.father_name,
       (array['Петрович', 'Іванович', 'Миколайович', 'Васильович'])[1 + f.n % 4],
       make_date(1981 + f.n % 9, 1 + (f.n + 5) % 12, 1 + (f.n + 3) % 27), null, null,
       'DEMOPJOB000' || (1 + (f.n + 1) % 4)
  from fathers f
 where f.father_name is not null
union all
select 'DEMOPPG' || substr(f.pupil_id, 8, 5), f.pupil_id, 5, 2, f.last_name, 'Галина',
       'Степанівна', make_date(1958, 3, 14), null, null, null
  from fathers f
 where f.n % 7 = 0
on conflict do nothing;

-- Mothers with a feminine form of the last name (-ко, -ук stay as they are).
update tavn.pupil_parent pp
   set last_name = left(pp.last_name, -2) || 'а'
 where pp.pupil_parent_id like 'DEMOPPM%' and pp.last_name like '%ий';

-- State histories: some pupils studied at a distance for a year before they came back.
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id, note)
select h.pupil_id, h.actual_from - v.back, v.state, v.note
  from tavn.hist_pupil_state h,
       (values (interval '1 year', 7, 'Навчання за кордоном, дистанційно'),
               (interval '2 years', 1, 'Зарахований наказом директора')) v(back, state, note)
 where h.pupil_id like 'DEMOPPN%' and right(h.pupil_id, 2)::integer % 10 = 3
   and h.pupil_state_id = 1
   and (select count(*) from tavn.hist_pupil_state c where c.pupil_id = h.pupil_id) = 1
on conflict do nothing;

-- What the graduates went on to.
insert into tavn.pupil_forward_employment (pupil_forw_emp_id, pupil_id, forward_employment_id,
                                           actual_from, note)
select 'DEMOPFE' || substr(h.pupil_id, 8, 5), h.pupil_id,
       case when h.pupil_state_id = 5 then (array[1, 1, 2, 3])[1 + right(h.pupil_id, 1)::integer % 4]
            else (array[11, 11, 12, 13, 14])[1 + right(h.pupil_id, 1)::integer % 5] end,
       (h.actual_from + interval '2 months 12 days')::date,
       case when h.pupil_state_id = 18 then 'За даними класного керівника' end
  from tavn.hist_pupil_state h
 where h.pupil_id like 'DEMOPPN%' and h.pupil_state_id in (5, 18)
on conflict do nothing;

-- Their leaving documents (groups 3 and 4), one with distinction and a gold medal.
insert into tavn.pupil_privilege (pupil_id, privilege_id, doc_series, doc_number, doc_date,
                                  doc_name)
select h.pupil_id,
       case when h.pupil_state_id = 5 then 8
            when h.pupil_id = 'DEMOPPN02001' then 11 else 10 end,
       case when h.pupil_state_id = 5 then 'ВК' else 'ВА' end,
       lpad((482100 + right(h.pupil_id, 3)::integer)::text, 8, '0'),
       h.actual_from::date,
       case when h.pupil_state_id = 5 then 'Свідоцтво про базову середню освіту'
            else 'Свідоцтво про повну загальну середню освіту' end
  from tavn.hist_pupil_state h
 where h.pupil_id like 'DEMOPPN%' and h.pupil_state_id in (5, 18)
union all
select 'DEMOPPN02001', 12, null, 'ЗМ-0147', date_trunc('year', current_date)::date + 170,
       'Посвідчення до золотої медалі'
on conflict do nothing;

-- Privileges without documents.
insert into tavn.pupil_privilege (pupil_id, privilege_id)
select p.pupil_id, case when right(p.pupil_id, 2)::integer % 2 = 0 then 2 else 5 end
  from tavn.pupil p
 where p.pupil_id like 'DEMOPPN%' and right(p.pupil_id, 3)::integer % 9 = 1
   and p.department_id like 'DEMODEPC%'
on conflict do nothing;

-- Achievements: olympiads in a discipline, contests without one.
insert into tavn.pupil_competition (pupil_competition_id, pupil_id, competition_id,
                                    competition_date, discipline_id, note)
select 'DEMOPCM' || substr(p.pupil_id, 8, 5), p.pupil_id,
       1 + right(p.pupil_id, 3)::integer % 7,
       make_date(extract(year from current_date)::integer - 1, 2 + right(p.pupil_id, 1)::integer % 3, 10),
       case when right(p.pupil_id, 3)::integer % 7 = 0
            then (select min(dd.discipline_id) from tavn.dict_discipline dd where dd.is_used = 1) end,
       (array['I місце, районний етап', 'II місце, міський етап', 'Учасник', 'III місце'])[1 + right(p.pupil_id, 2)::integer % 4]
  from tavn.pupil p
 where p.pupil_id like 'DEMOPPN%' and right(p.pupil_id, 3)::integer % 4 = 2
on conflict do nothing;

-- Clubs of the current year.
insert into tavn.pupil_division (pupil_id, division_id)
select p.pupil_id, d.division_id
  from tavn.pupil p
  join tavn.department dep on dep.department_id = p.department_id
  join tavn.division d on d.study_year_id = dep.study_year_id
 where p.pupil_id like 'DEMOPPN%' and d.division_id like 'DEMODIVC%'
   and d.division_type_id <> 2
   and (right(p.pupil_id, 2)::integer + right(d.division_id, 1)::integer) % 5 = 0
on conflict do nothing;

-- The after-school groups of the current year: four pupils of every 1st and 2nd class in the
-- first, four of every 3rd and 4th class in the second (the one the parents pay for).
insert into tavn.pupil_division (pupil_id, division_id)
select p.pupil_id,
       case when dep.parallel_id <= 2 then 'DEMODIVC0001' else 'DEMODIVC0002' end
  from tavn.pupil p
  join tavn.department dep on dep.department_id = p.department_id
 where p.pupil_id like 'DEMOPPN%' and dep.department_id like 'DEMODEPC%'
   and dep.parallel_id between 1 and 4 and right(p.pupil_id, 2)::integer <= 4
   and exists (select from tavn.division d
                where d.division_id = case when dep.parallel_id <= 2 then 'DEMODIVC0001'
                                           else 'DEMODIVC0002' end)
on conflict do nothing;

-- The external pupil studies by a plan of his own, as does one pupil of the 10th class.
update tavn.pupil set study_plan_id = 'DEMOSPLC0900' where pupil_id = 'DEMOPPX00001';
update tavn.pupil set study_plan_id = 'DEMOSPLC1000'
 where pupil_id = (select min(p.pupil_id) from tavn.pupil p
                     join tavn.department d on d.department_id = p.department_id
                    where p.pupil_id like 'DEMOPPN%' and d.parallel_id = 10
                      and d.department_id like 'DEMODEPC%');

-- Two dated versions of one pupil's card: the address and class as they stood before.
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id, anketa_code, address_of_location,
                             country_id, place_type_id, phone)
select p.pupil_id, v.actual_from, p.last_name, p.first_name, p.middle_name, p.department_id,
       p.school_id, p.anketa_code, v.address, p.country_id, p.place_type_id, p.phone
  from tavn.pupil p,
       (values (date '2025-09-01', 'вул. Соборна, 12, кв. 4'),
               (date '2026-03-15', 'вул. Шевченка, 40')) v(actual_from, address)
 where p.pupil_id = 'DEMOPPN01404'
on conflict do nothing;
