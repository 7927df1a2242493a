-- What the program counts from the school's data for sections IV and V of ЗНЗ-1 (their cells
-- the school need not type): the parameters' SQL, run by the return's engine for the
-- session's current item and wrapped as the engine wraps a counting parameter (one row per
-- thing counted, "index_name" the cell of an indexed parameter, the index list bound as the
-- text :INDEX_NAME), and the kind of what a cell's drill-down lists (0 pupils, 1 classes,
-- 2 after-school groups). The pupils come from pck_znz's counting routines, which give their
-- names only to a user who may see the pupils. Every other parameter keeps an empty SQL: the
-- official text of its cells is not known, and the school types them.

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
