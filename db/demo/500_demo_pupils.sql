-- The demonstration school's pupils beyond the fifth to seventh classes (450): a few in every
-- other class of the current study year, the graduates of last year's ninth (basic secondary
-- education, state 5) and eleventh classes (complete, state 18), an external pupil without a
-- class, a pupil without a patronymic, one enrolled from tomorrow, and the documents, addresses
-- and contacts of them all. Some live in the micro-district, one of them with a child card.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
classes as (
  select d.department_id, d.parallel_id, d.study_year_id,
         row_number() over (order by d.department_id) as class_no,
         case when d.study_year_id = cur.y then 6
              when d.parallel_id = 11 then 5 else 4 end as cnt
    from tavn.department d, cur
   where d.department_id like 'DEMODEP%'
     and ((d.study_year_id = cur.y and d.parallel_id not between 5 and 7)
          or (d.study_year_id = cur.y - 1 and d.parallel_id in (9, 11) and d.alpha = 'А'))
),
names as (
  select array['Бойко', 'Ковальчук', 'Кравчук', 'Ткачук', 'Мельничук', 'Гнатюк', 'Зінченко',
               'Дячук', 'Семенко', 'Онищенко', 'Білик', 'Карпенко', 'Лук''яненко', 'Власенко',
               'Остапчук', 'Юрченко', 'Гуменюк', 'Пономаренко'] as last_names,
         array['Богдан', 'Ярослав', 'Остап', 'Денис', 'Кирило', 'Роман', 'Святослав',
               'Всеволод', 'Ілля', 'Захар'] as boys,
         array['Оксана', 'Мирослава', 'Ярина', 'Уляна', 'Поліна', 'Аліна', 'Вероніка',
               'Діана', 'Надія', 'Таїсія'] as girls,
         array['Андрійович', 'Богданович', 'Володимирович', 'Юрійович', 'Романович'] as sons,
         array['Андріївна', 'Богданівна', 'Володимирівна', 'Юріївна', 'Романівна'] as daughters
),
pupils as (
  select 'DEMOPPN' || lpad((c.class_no * 100 + n)::text, 5, '0') as pupil_id,
         c.department_id, c.parallel_id, c.study_year_id, c.class_no, n, (n + 1) % 2 as sex_id
    from classes c, generate_series(1, c.cnt) n
)
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id)
select p.pupil_id,
       nm.last_names[1 + (p.class_no * 5 + p.n * 7) % 18],
       case when p.sex_id = 1 then nm.boys[1 + (p.class_no + p.n) % 10]
            else nm.girls[1 + (p.class_no + p.n) % 10] end,
       case when p.sex_id = 1 then nm.sons[1 + (p.class_no * 2 + p.n) % 5]
            else nm.daughters[1 + (p.class_no * 2 + p.n) % 5] end,
       p.sex_id,
       make_date(p.study_year_id - 5 - p.parallel_id, 1 + (p.n * 4) % 12, 1 + (p.n * 9) % 28),
       p.department_id, 1
  from pupils p, names nm
on conflict do nothing;

-- The current classes' pupils study since 1 September; last year's ninth-class pupils finished
-- basic and the eleventh-class ones complete secondary education in June.
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select p.pupil_id, make_date(d.study_year_id, 9, 1)::timestamp, 1
  from tavn.pupil p join tavn.department d on d.department_id = p.department_id
 where p.pupil_id like 'DEMOPPN%'
union all
select p.pupil_id, make_date(d.study_year_id + 1, 6, 20)::timestamp,
       case when d.parallel_id = 9 then 5 else 18 end
  from tavn.pupil p join tavn.department d on d.department_id = p.department_id,
       (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur
 where p.pupil_id like 'DEMOPPN%' and d.study_year_id = cur.y - 1
on conflict do nothing;

-- An external pupil (no class), a pupil without a patronymic and one enrolled from tomorrow.
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id)
select v.pupil_id, v.last_name, v.first_name, v.middle_name, v.sex_id,
       make_date(cur.y - v.age, v.month, 14),
       case when v.parallel is null then null
            else 'DEMODEPC' || lpad(v.parallel::text, 2, '0') || '01' end, 1
  from (values ('DEMOPPX00001', 'Гордієнко', 'Матвій', 'Олегович', 1, 16, 3, null::integer),
               ('DEMOPPX00002', 'Сміт', 'Емілі', null, 0, 8, 5, 2),
               ('DEMOPPX00003', 'Новак', 'Тимофій', 'Ігорович', 1, 7, 2, 1))
       as v(pupil_id, last_name, first_name, middle_name, sex_id, age, month, parallel),
       (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur
on conflict do nothing;

insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id, note)
select v.pupil_id, v.actual_from, v.state, v.note
  from (select (extract(year from current_date)
                - case when extract(month from current_date) < 9 then 1 else 0 end)::integer
               as y) cur,
       lateral (values ('DEMOPPX00001', make_date(cur.y, 9, 1)::timestamp, 15,
                        'Заява батьків про екстернат'),
                       ('DEMOPPX00002', make_date(cur.y, 9, 1)::timestamp, 1, null),
                       ('DEMOPPX00003', (current_date + 1)::timestamp, 1,
                        'Зарахований наказом, приступає до навчання')) v(pupil_id, actual_from,
                                                                         state, note)
on conflict do nothing;

-- Documents, addresses and contacts of every demonstration pupil: a birth certificate for
-- all, a passport (a series of two Cyrillic capitals and six digits, as the card asks of a
-- Ukrainian passport) and a tax number from the age of 14, a pupil's ticket (two Latin
-- capitals and six digits) from the fifth class on. The card code and the ticket's number
-- are the pupil's own: the group of the key (L, N, X) as a digit before its number.
update tavn.pupil p
   set anketa_code = 'А-' || d.own_number,
       address_of_location = concat(
         (array['вул. Шкільна', 'вул. Садова', 'вул. Квіткова', 'пров. Тихий',
                'вул. Лісова', 'просп. Перемоги'])[1 + right(p.pupil_id, 3)::integer % 6],
         ', ', 1 + right(p.pupil_id, 3)::integer % 47, ', кв. ',
         1 + right(p.pupil_id, 4)::integer % 120),
       postal_code = '031' || lpad((right(p.pupil_id, 2)::integer % 60)::text, 2, '0'),
       country_id = 380,
       place_type_id = 1,
       phone = '+38067' || lpad((right(p.pupil_id, 5)::integer * 7919 % 10000000)::text, 7, '0'),
       birth_certificate_series = 'І-ТК',
       birth_certificate_number = lpad((right(p.pupil_id, 5)::integer * 37 % 1000000)::text, 6,
                                       '0'),
       birth_certificate_date = p.date_of_birth + 14,
       birth_certificate_organ = 'Голосіївський районний у м. Києві відділ ДРАЦС',
       passport_series = case when age(current_date, p.date_of_birth) >= interval '14 years'
                              then (array['МЕ', 'КВ', 'СН', 'ТТ'])[
                                     1 + right(p.pupil_id, 2)::integer % 4] end,
       passport_number = case when age(current_date, p.date_of_birth) >= interval '14 years'
                              then lpad((right(p.pupil_id, 5)::integer * 104729 % 1000000)
                                          ::text, 6, '0') end,
       passport_date = case when age(current_date, p.date_of_birth) >= interval '14 years'
                            then (p.date_of_birth + interval '14 years 1 month')::date end,
       passport_organ = case when age(current_date, p.date_of_birth) >= interval '14 years'
                             then '8036' end,
       identification_code = case when age(current_date, p.date_of_birth) >= interval '14 years'
                                  then lpad(((p.date_of_birth - date '1899-12-31')::bigint * 100000
                                             + right(p.pupil_id, 5)::integer % 100000)::text,
                                            10, '0') end,
       e_mail = case when age(current_date, p.date_of_birth) >= interval '12 years'
                     then 'pupil' || lower(right(p.pupil_id, 5)) || '@school.example.ua' end,
       pupil_ticket_series = case when d.parallel_id >= 5 then 'AK' end,
       pupil_ticket_number = case when d.parallel_id >= 5 then d.own_number end
  from (select p1.pupil_id, d1.parallel_id,
               case substr(p1.pupil_id, 7, 1) when 'L' then '1' when 'N' then '2' else '3' end
                 || right(p1.pupil_id, 5) as own_number
          from tavn.pupil p1 left join tavn.department d1 on d1.department_id = p1.department_id
         where p1.pupil_id like 'DEMOPP%') d
 where d.pupil_id = p.pupil_id and p.anketa_code is null;

-- The graduates' finish records: last year's June council.
update tavn.pupil p
   set school_finish_number_1st_grdt = 'Б-' || right(p.pupil_id, 5),
       educ_commission_id_1st_grdt = 'DEMOEDCOM001'
  from tavn.hist_pupil_state hps
 where hps.pupil_id = p.pupil_id and hps.pupil_state_id = 5 and p.pupil_id like 'DEMOPPN%';

-- Pupils living in the micro-district: every fourth of the new ones, and one whose child card
-- the school keeps.
insert into tavn.mc_child (mc_child_id, pupil_id)
select 'DEMOMCC' || right(p.pupil_id, 5), p.pupil_id
  from tavn.pupil p
 where p.pupil_id like 'DEMOPPN%' and right(p.pupil_id, 2)::integer % 4 = 1
   and p.pupil_id <> 'DEMOPPN00101'
on conflict do nothing;

insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, parent_last_name,
                           parent_first_name, parent_middle_name, date_of_register, school_id)
select 'DEMOALIEN001', p.last_name, p.first_name, p.middle_name, 'DEMOSTREET01', '5, кв. 12',
       p.sex_id, p.date_of_birth, p.last_name, 'Наталія', 'Петрівна',
       make_date(extract(year from p.date_of_birth)::integer + 6, 5, 15), 1
  from tavn.pupil p
 where p.pupil_id = 'DEMOPPN00101'
on conflict do nothing;

insert into tavn.mc_child (mc_child_id, mc_alien_id, pupil_id)
select 'DEMOMCC00101', 'DEMOALIEN001', 'DEMOPPN00101'
 where exists (select from tavn.mc_alien where mc_alien_id = 'DEMOALIEN001')
on conflict do nothing;
