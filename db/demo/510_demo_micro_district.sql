-- The demonstration school's micro-district: its streets, three neighbouring schools, forty
-- children with the interviews of the last three study years (some of them its own pupils,
-- one card whose name differs from its pupil's), and reasons why a child does not study.

insert into tavn.dict_street (street_id, street_name, school_id)
values ('DEMOSTREET05', 'вул. Лесі Українки', 1), ('DEMOSTREET06', 'вул. Ґрунтова', 1),
       ('DEMOSTREET07', 'просп. Миру', 1)
on conflict do nothing;

insert into tavn.dict_why_not_study (why_not_study_id, why_not_study_name, is_used, school_id)
values ('DEMOWHYNOT01', 'Дошкільний вік', 1, 1),
       ('DEMOWHYNOT02', 'Навчається вдома за станом здоров''я', 1, 1),
       ('DEMOWHYNOT03', 'Виїхав за кордон', 1, 1)
on conflict do nothing;

insert into tavn.mc_near_school (mc_near_school_id, psevdo, school_id)
values (800101, 'ЗОШ-150', 1), (800502, 'Гімназія 143', 1), (800901, 'Ліцей 142', 1)
on conflict do nothing;

-- The card of the pupil list's demonstration is keyed like its link row, as the cards are.
update tavn.mc_child set mc_child_id = mc_alien_id
 where mc_alien_id = 'DEMOALIEN001' and mc_child_id <> mc_alien_id;

-- Forty children: names, streets and birth dates spread over ages 4 to 16.
with names(n, last_name, first_name, middle_name, sex_id) as (
  select row_number() over (), * from (values
    ('Андрієнко', 'Олег', 'Петрович', 1), ('Бабенко', 'Марія', 'Іванівна', 0),
    ('Білик', 'Тарас', 'Олегович', 1), ('Васильченко', 'Дарина', 'Сергіївна', 0),
    ('Гнатюк', 'Ґеорґій', 'Андрійович', 1), ('Гончаренко', 'Софія', 'Максимівна', 0),
    ('Давиденко', 'Артем', 'Ігорович', 1), ('Д''яченко', 'Анна', 'Олексіївна', 0),
    ('Єременко', 'Богдан', 'Вікторович', 1), ('Жук', 'Вероніка', 'Павлівна', 0),
    ('Заєць', 'Максим', 'Романович', 1), ('Іваненко', 'Злата', 'Тарасівна', 0),
    ('Карпенко', 'Назар', 'Юрійович', 1), ('Коваль', 'Олена', 'Богданівна', 0),
    ('Кравець', 'Данило', 'Вадимович', 1), ('Левченко', 'Катерина', 'Олегівна', 0),
    ('Литвин', 'Матвій', 'Сергійович', 1), ('Мазур', 'Ірина', 'Петрівна', 0),
    ('Мельник', 'Андрій', 'Андрійович', 1), ('Мороз', 'Поліна', 'Ігорівна', 0),
    ('Нестеренко', 'Ілля', 'Олександрович', 1), ('Олійник', 'Юлія', 'Миколаївна', 0),
    ('Павленко', 'Кирило', 'Валерійович', 1), ('Пономаренко', 'Аліна', 'Дмитрівна', 0),
    ('Руденко', 'Євген', 'Степанович', 1), ('Савченко', 'Діана', 'Ярославівна', 0),
    ('Семенко', 'Віктор', 'Іванович', 1), ('Сидоренко', 'Ольга', 'Анатоліївна', 0),
    ('Ткаченко', 'Роман', 'Петрович', 1), ('Тимошенко', 'Варвара', 'Олегівна', 0),
    ('Удовенко', 'Остап', 'Русланович', 1), ('Федоренко', 'Мілана', 'Василівна', 0),
    ('Харченко', 'Святослав', 'Ігорович', 1), ('Цимбал', 'Христина', 'Юріївна', 0),
    ('Чорновол', 'Лев', 'Тарасович', 1), ('Шевчук', 'Соломія', 'Андріївна', 0),
    ('Шульга', 'Ярослав', 'Олегович', 1), ('Щербак', 'Ева', 'Михайлівна', 0),
    ('Юрченко', 'Тимофій', NULL, 1), ('Яковенко', 'Уляна', 'Богданівна', 0)) v),
     sy(y) as (select coalesce((select setting_value::integer from tavn.setting
                                 where setting_id = 'STUDY_YEAR'), 2025))
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, parent_last_name,
                           parent_first_name, parent_middle_name, date_of_register,
                           date_of_depart, where_departed, school_id)
select 'DEMOMC' || lpad(n::text, 6, '0'), last_name, first_name, middle_name,
       'DEMOSTREET0' || (1 + n % 7), concat(3 + n * 2, case when n % 3 = 0 then ', кв. ' || n end),
       sex_id, make_date(sy.y - 4 - (n % 13)::integer, 1 + (n % 12)::integer,
                         1 + (n * 7 % 28)::integer),
       last_name, case when n % 2 = 0 then 'Наталія' else 'Олександр' end,
       case when n % 2 = 0 then 'Іванівна' else 'Петрович' end,
       make_date(sy.y - 3, 9, 1), case when n = 40 then make_date(sy.y, 10, 15) end,
       case when n = 40 then 'м. Львів' end, 1
  from names, sy
on conflict do nothing;

insert into tavn.mc_child (mc_child_id, mc_alien_id)
select mc_alien_id, mc_alien_id from tavn.mc_alien where mc_alien_id like 'DEMOMC%'
on conflict do nothing;

-- Three years of interviews: a child of school age studies at the demonstration school (1),
-- at one of the neighbours or at home; a younger one is of pre-school age. Child 7 was not
-- asked this year.
with sy(y) as (select coalesce((select setting_value::integer from tavn.setting
                                 where setting_id = 'STUDY_YEAR'), 2025)),
     c as (select mc_alien_id, right(mc_alien_id, 6)::integer n, date_of_birth
             from tavn.mc_alien where mc_alien_id like 'DEMOMC%')
insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id,
                               form_number, why_not_study_id, note)
select 'DEMOIV' || lpad(c.n::text, 4, '0') || k, c.mc_alien_id, sy.y - k,
       case when cls < 1 then null
            when c.n % 10 = 9 then null
            when c.n % 4 = 0 then 800101 when c.n % 4 = 1 then 800502
            when c.n % 8 = 2 then 800901 else 1 end,
       case when cls < 1 or c.n % 10 = 9 then null else cls end,
       case when cls < 1 then 'DEMOWHYNOT01' when c.n % 10 = 9 then 'DEMOWHYNOT02' end,
       case when c.n % 10 = 9 then 'Інвалідність, навчання за індивідуальною програмою' end
  from c, sy, generate_series(0, 2) k,
       lateral (select sy.y - k - extract(year from c.date_of_birth)::integer - 6 as cls) a
 where not (c.n = 7 and k = 0) and cls <= 11
on conflict do nothing;

-- Three pupils of the school live in the micro-district with a card of their own; the second
-- card still carries the name the child had when it was registered.
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, parent_last_name,
                           parent_first_name, parent_middle_name, date_of_register, school_id)
select 'DEMOMCP' || right(p.pupil_id, 5),
       case when p.pupil_id = 'DEMOPPN00103' then p.last_name || 'а-Сидоренко' else p.last_name end,
       p.first_name, p.middle_name, 'DEMOSTREET02', '17, кв. ' || right(p.pupil_id, 2),
       p.sex_id, p.date_of_birth, p.last_name, 'Оксана', 'Іванівна',
       make_date(extract(year from p.date_of_birth)::integer + 6, 6, 1), 1
  from tavn.pupil p
 where p.pupil_id in ('DEMOPPN00102', 'DEMOPPN00103', 'DEMOPPN00110')
   and not exists (select from tavn.mc_child mc where mc.pupil_id = p.pupil_id)
   and p.date_of_birth is not null and p.sex_id is not null
on conflict do nothing;

insert into tavn.mc_child (mc_child_id, mc_alien_id, pupil_id)
select ma.mc_alien_id, ma.mc_alien_id, 'DEMOPPN' || right(ma.mc_alien_id, 5)
  from tavn.mc_alien ma where ma.mc_alien_id like 'DEMOMCP%'
on conflict do nothing;

with sy(y) as (select coalesce((select setting_value::integer from tavn.setting
                                 where setting_id = 'STUDY_YEAR'), 2025))
insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id,
                               form_number)
select 'DEMOIVP' || right(mc.mc_alien_id, 4) || k, mc.mc_alien_id, sy.y - k, 1,
       d.parallel_id - k
  from tavn.mc_child mc
  join tavn.pupil p on p.pupil_id = mc.pupil_id
  join tavn.department d on d.department_id = p.department_id, sy, generate_series(0, 2) k
 where mc.mc_alien_id like 'DEMOMCP%' and d.parallel_id - k between 1 and 12
on conflict do nothing;
