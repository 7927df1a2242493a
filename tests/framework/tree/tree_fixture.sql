-- The filter trees of the tests: a small school (years, parallels, classes, a hierarchy of
-- units with a string key) and the tree types the tests read. Loaded once per test binary.
set search_path = tavn, oracle, public;

create table fx_year (year_id integer primary key, year_name varchar(20) not null);
create table fx_parallel (parallel_id integer primary key, parallel_name varchar(20) not null);
create table fx_class (class_id integer primary key, class_name varchar(20) not null,
                       year_id integer not null, parallel_id integer not null);
create table fx_unit (unit_id varchar(12) primary key, unit_name varchar(60) not null,
                      parent_id varchar(12));
create table fx_pupil (pupil_id integer primary key, surname varchar(40) not null,
                       class_id integer not null, unit_id varchar(12));

insert into fx_year values (2023, '2023/2024'), (2024, '2024/2025'), (2025, '2025/2026');
insert into fx_parallel values (1, '1 паралель'), (2, '2 паралель'), (5, '5 паралель');
insert into fx_class values
  (11, '1-А', 2023, 1), (12, '1-Б', 2023, 1), (21, '2-А', 2023, 2),
  (13, '1-В', 2023, 1),                      -- a class without pupils
  (22, '2-А', 2024, 2), (23, '2-Б', 2024, 2), (51, '5-А', 2024, 5),
  (61, '1-А', 2025, 1);                      -- a year without pupils
insert into fx_unit values
  ('SCH', 'Школа', null),
  ('PRIM', 'Початкова школа', 'SCH'),
  ('MID', 'Основна школа', 'SCH'),
  ('P1', 'Корпус А', 'PRIM'),
  ('P2', 'Корпус Б', 'PRIM'),                -- a leaf without pupils
  ('M''1', 'Корпус О''Брайєна', 'MID'),      -- a key with an apostrophe
  ('ADM', 'Адміністрація', null);            -- a root leaf without pupils
insert into fx_pupil values
  (1, 'Бондар', 11, 'P1'), (2, 'Гнатюк', 11, 'P1'), (3, 'Дмитренко', 12, 'P1'),
  (4, 'Євтушенко', 21, 'PRIM'), (5, 'Жук', 22, 'M''1'), (6, 'Зінченко', 23, 'M''1'),
  (7, 'Іваненко', 51, 'MID'), (8, 'Калина', 51, null);

grant select on fx_year, fx_parallel, fx_class, fx_unit, fx_pupil to tavn_user;

-- Levels (9001...) and trees (9100...) of the tests.
insert into treenode_type (node_type_id, node_text, node_field_id, node_field, node_table,
                           node_optimize_method, is_node_field_id_string, is_hierarchic,
                           parent_field)
values
  (9001, 'Навчальні роки', 'YEAR_ID', 'YEAR_NAME', 'fx_year', 0, 0, 0, null),
  (9002, 'Паралелі', 'PARALLEL_ID', 'PARALLEL_NAME',
   'select parallel_id, parallel_name from fx_parallel', 1, 0, 0, null),
  (9003, 'Класи', 'CLASS_ID', 'CLASS_NAME',
   'select class_id, class_name from fx_class', 0, 0, 0, null),
  (9004, 'Підрозділи', 'UNIT_ID', 'UNIT_NAME', 'fx_unit', 0, 1, 1, 'PARENT_ID'),
  (9006, 'Архівні класи', 'CLASS_ID', 'CLASS_NAME',
   'select class_id, class_name from fx_class where class_id > 1000', 0, 0, 0, null),
  (9007, 'Класи (з''єднання)', 'CLASS_ID', 'CLASS_NAME',
   'select class_id, class_name from fx_class', 1, 0, 0, null),
  (9008, 'Роки (з''єднання)', 'YEAR_ID', 'YEAR_NAME', 'fx_year', 1, 0, 0, null);

insert into treenode_bond (tree_type_id, node_from, node_to) values
  -- years with their classes; an empty level beside them; years again under a class (a key
  -- column already used above: never shown)
  (9100, 0, 9001), (9100, 0, 9006), (9100, 9001, 9003), (9100, 9003, 9001),
  -- the department-level variant of 9100
  (9101, 0, 9003),
  -- three levels
  (9200, 0, 9001), (9200, 9001, 9002), (9200, 9002, 9003),
  -- the same three levels joined (method 1) instead of tested with EXISTS
  (9201, 0, 9008), (9201, 9008, 9002), (9201, 9002, 9007),
  -- a hierarchy beside the years
  (9300, 0, 9001), (9300, 0, 9004);
