-- What the program counts from the school's data (the cells the school need not type): the
-- parameters' SQL, run by the return's engine for the session's current item and wrapped as
-- the engine wraps a counting parameter (one row per thing counted, "index_name" the cell of an
-- indexed parameter, the index list bound as the text :INDEX_NAME), and the kind of what a
-- cell's drill-down lists (0 pupils, 1 classes, 2 after-school groups, 4 employees). The
-- pupils and teachers come from pck_znz's counting routines (packages/923_pck_znz_counts.sql),
-- which count the school as it stood on the return's day and give names only to a user who
-- may see them. A parameter that counts only some of its cells names them (counted_indexes);
-- the others, and every parameter that keeps an empty SQL, the school types: the meaning of
-- those cells is not fixed here.
--
-- Counted: ЗНЗ-1 section I графи 1 and 2 (the pupils of each class's year, of them those
-- taught individually), section IV (pupils by class and full years, the girls), section V
-- (second shift, after-school groups), section VII графа 1 (the classes by the school's
-- stages); 83-РВК section II графа 2 (the teachers by the return's disciplines).

-- Section IV: the pupils by class (lines 1-12) and full years on 1 January after the study
-- year began (5-18), and the girls among them.
update tavn.znz_parameter
   set entity_id = 0,
       sql = 'select a.entity_value, a.entity_instance_id, a.index_name
  from pck_znz.znz_age_pupils(:INDEX_NAME, null) a'
 where parameter_name = 'param03_1';

update tavn.znz_parameter
   set entity_id = 0,
       sql = 'select a.entity_value, a.entity_instance_id
  from pck_znz.znz_age_pupils(null, 0) a'
 where parameter_name = 'param03_1_total_girl';

-- Section V, row 01: the classes of the second shift and their pupils (графи 1, 2); the
-- after-school groups and their pupils, of them of the 1-4th classes (графи 3-5); besides them
-- the groups the parents pay for and their pupils (графи 6, 7).
update tavn.znz_parameter
   set entity_id = v.entity_id, sql = v.sql
  from (values
    ('param03_2_01', 1, 'select d.department_name as entity_value, d.department_id as entity_instance_id
  from department d
 where d.school_id = pck_znz.znz_school_id()
   and d.study_year_id = pck_znz.znz_study_year_id()
   and d.parallel_id between 1 and 12
   and d.lesson_session_id = 2'),
    ('param03_2_02', 0, 'select s.entity_value, s.entity_instance_id
  from pck_znz.znz_shift_pupils() s'),
    ('param03_2_03', 2, 'select dv.division_name as entity_value, dv.division_id as entity_instance_id
  from division dv
 where dv.school_id = pck_znz.znz_school_id()
   and dv.study_year_id = pck_znz.znz_study_year_id()
   and dv.division_type_id = 2
   and dv.is_paid_division = 0'),
    ('param03_2_04', 0, 'select g.entity_value, g.entity_instance_id
  from pck_znz.znz_gpd_pupils(0, null) g'),
    ('param03_2_05', 0, 'select g.entity_value, g.entity_instance_id
  from pck_znz.znz_gpd_pupils(0, 4) g'),
    ('param03_2_06', 2, 'select dv.division_name as entity_value, dv.division_id as entity_instance_id
  from division dv
 where dv.school_id = pck_znz.znz_school_id()
   and dv.study_year_id = pck_znz.znz_study_year_id()
   and dv.division_type_id = 2
   and dv.is_paid_division = 1'),
    ('param03_2_07', 0, 'select g.entity_value, g.entity_instance_id
  from pck_znz.znz_gpd_pupils(1, null) g')) v (parameter_name, entity_id, sql)
 where tavn.znz_parameter.parameter_name = v.parameter_name;

-- Section I, lines 1-12 (the class's year of study): графа 1, the counted pupils; графа 2, of
-- them those taught individually (state 6).
update tavn.znz_parameter
   set entity_id = 0,
       comments = 'Розділ I, графа 1: учнів',
       sql = 'select c.entity_value, c.entity_instance_id, c.index_name
  from pck_znz.znz_class_pupils(:INDEX_NAME, null) c'
 where parameter_name = 'param01_01';

update tavn.znz_parameter
   set entity_id = 0,
       comments = 'Розділ I, графа 2: з них навчаються за індивідуальною формою',
       sql = 'select c.entity_value, c.entity_instance_id, c.index_name
  from pck_znz.znz_class_pupils(:INDEX_NAME, 6) c'
 where parameter_name = 'param01_02';

-- Section VII, графа 1: the school's classes of the study year by the school's stages, the
-- 1-4th (line 1), 5-9th (2) and 10-12th (3) classes, and all of them (4). Графа 2, the class
-- sets (classes of several years of study taught together), the school types: the program
-- does not know which classes are taught so.
update tavn.znz_parameter
   set entity_id = 1,
       comments = v.comments,
       sql = 'select d.department_name as entity_value, d.department_id as entity_instance_id
  from department d
 where d.school_id = pck_znz.znz_school_id()
   and d.study_year_id = pck_znz.znz_study_year_id()
   and d.parallel_id between ' || v.low || ' and ' || v.high
  from (values ('param03_07_01_1', 1, 4, 'Розділ VII, рядок 1 (1-4 класи), графа 1: класів'),
               ('param03_07_02_1', 5, 9, 'Розділ VII, рядок 2 (5-9 класи), графа 1: класів'),
               ('param03_07_03_1', 10, 12, 'Розділ VII, рядок 3 (10-12 класи), графа 1: класів'),
               ('param03_07_04_1', 1, 12, 'Розділ VII, рядок 4 (усього), графа 1: класів'))
       v (parameter_name, low, high, comments)
 where tavn.znz_parameter.parameter_name = v.parameter_name;

update tavn.znz_parameter
   set comments = v.comments
  from (values ('param03_07_01_2', 'Розділ VII, рядок 1 (1-4 класи), графа 2: класів-комплектів'),
               ('param03_07_02_2', 'Розділ VII, рядок 2 (5-9 класи), графа 2: класів-комплектів'),
               ('param03_07_03_2', 'Розділ VII, рядок 3 (10-12 класи), графа 2: класів-комплектів'),
               ('param03_07_04_2', 'Розділ VII, рядок 4 (усього), графа 2: класів-комплектів'))
       v (parameter_name, comments)
 where tavn.znz_parameter.parameter_name = v.parameter_name;

-- 83-РВК section II, lines 01-10 (the disciplines of the return, index group 7), графа 2: the
-- teachers of the line's discipline. The line's other columns the school types.
update tavn.znz_parameter
   set entity_id = 4,
       counted_indexes = '2',
       sql = 'select t.entity_value, t.entity_instance_id, ''2''::varchar as index_name
  from pck_znz.znz_rvk_teachers(' || zi.index_id || ') t
 where ''2'' = any(string_to_array(:INDEX_NAME, '',''))'
  from tavn.znz_index zi
 where zi.index_group_id = 7
   and tavn.znz_parameter.parameter_name = 'rvk83_2_' || lpad((zi.index_id - 700)::text, 2, '0') || '_2';
