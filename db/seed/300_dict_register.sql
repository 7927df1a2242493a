-- The places of Ukraine's schools: its regions, the kinds of school, ownership and
-- accreditation. The national register of schools itself, its cities and districts are the
-- installation's data (loaded from the register, or entered by the organisation set-up);
-- only Kyiv and its districts are here, so that an installation can start.
insert into tavn.dict_region (region_id, region_name)
values (1, 'Автономна Республіка Крим'), (5, 'Вінницька область'), (7, 'Волинська область'),
       (12, 'Дніпропетровська область'), (14, 'Донецька область'),
       (18, 'Житомирська область'), (21, 'Закарпатська область'),
       (23, 'Запорізька область'), (26, 'Івано-Франківська область'),
       (32, 'Київська область'), (35, 'Кіровоградська область'), (44, 'Луганська область'),
       (46, 'Львівська область'), (48, 'Миколаївська область'), (51, 'Одеська область'),
       (53, 'Полтавська область'), (56, 'Рівненська область'), (59, 'Сумська область'),
       (61, 'Тернопільська область'), (63, 'Харківська область'),
       (65, 'Херсонська область'), (68, 'Хмельницька область'), (71, 'Черкаська область'),
       (73, 'Чернівецька область'), (74, 'Чернігівська область'), (80, 'м. Київ'),
       (85, 'м. Севастополь')
on conflict do nothing;

insert into tavn.dict_city (city_id, city_name, region_id)
values (1, 'Київ', 80)
on conflict do nothing;

insert into tavn.dict_district (district_id, district_name, region_id, city_id)
values (8001, 'Голосіївський район', 80, 1), (8002, 'Дарницький район', 80, 1),
       (8003, 'Деснянський район', 80, 1), (8004, 'Дніпровський район', 80, 1),
       (8005, 'Оболонський район', 80, 1), (8006, 'Печерський район', 80, 1),
       (8007, 'Подільський район', 80, 1), (8008, 'Святошинський район', 80, 1),
       (8009, 'Солом''янський район', 80, 1), (8010, 'Шевченківський район', 80, 1)
on conflict do nothing;

-- 84 is the school-kindergarten (the school passport counts on it).
insert into tavn.dict_school_kind (school_kind_id, school_kind_name)
values (1, 'Загальноосвітня школа'), (2, 'Спеціалізована школа'), (3, 'Гімназія'),
       (4, 'Ліцей'), (5, 'Колегіум'), (6, 'Початкова школа'), (7, 'Вечірня (змінна) школа'),
       (8, 'Спеціальна школа'), (9, 'Санаторна школа'), (10, 'Школа-інтернат'),
       (11, 'Навчально-виховний комплекс'), (84, 'Школа-дитячий садок')
on conflict do nothing;

insert into tavn.dict_ownership_type (ownership_type_id, ownership_type_name)
values (-1, 'Не визначено'), (1, 'Державна'), (2, 'Комунальна'), (3, 'Приватна'),
       (4, 'Корпоративна')
on conflict do nothing;

insert into tavn.dict_accreditation_level (accreditation_level_id, accreditation_level_name)
values (0, 'Не акредитовано'), (1, 'І ступінь'), (2, 'І-ІІ ступені'), (10, 'І-ІІІ ступені'),
       (11, 'ІІ-ІІІ ступені'), (12, 'ІІІ ступінь')
on conflict do nothing;

-- The cards read 0 as an urban-type settlement, 1 a city, 2 a village.
insert into tavn.dict_place_type (place_type_id, place_type_name)
values (0, 'Селище міського типу'), (1, 'Місто'), (2, 'Село'), (3, 'Селище')
on conflict do nothing;
