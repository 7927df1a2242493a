-- The errors of the timetabling inputs' writes (the link windows, the classes' preferences).
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20741, 'cnstErrSchLinkNotAdmin', 'Only an administrator changes the timetabling inputs'),
       (20742, 'cnstErrScdlPrefDepNoClass', 'The class of a preference is not one of the school'),
       (20743, 'cnstErrSchCabDiscNotFound', 'A cabinet of another school or a discipline that is not there'),
       (20744, 'cnstErrSchGrpEmpDiscNotFound', 'A group, teacher or discipline not of the school')
on conflict do nothing;

-- The levels of the timetabling inputs' trees.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (375, 'Будівлі', 'BUILDING_ID', 'BUILDING_NAME',
        'select building_id, building_name from dict_building', 0, 1, 0, null),
       (376, 'Поверхи', 'FLOOR_ID', 'FLOOR_NAME',
        'select floor_id, floor_number, floor_name from dict_floor', 0, 1, 0, null),
       (379, 'Кабінети', 'CABINET_ID', 'CABINET_NAME',
        'select cabinet_id, cabinet_order, cabinet_name from cabinet', 0, 1, 0, null),
       (377, 'Дисципліни', 'DISCIPLINE_ID', 'DISCIPLINE_NAME',
        'select discipline_id, discipline_name from dict_discipline', 0, 0, 0, null),
       (378, 'Дисципліни', 'DISCIPLINE_ID', 'DISCIPLINE_NAME',
        'select discipline_id, discipline_name from dict_discipline', 0, 0, 0, null),
       (374, 'Вчителі', 'EMPLOYEE_ID', 'EMPLOYEE_NAME',
        'select employee_id, concat_ws('' '', last_name, first_name, middle_name) as employee_name '
        'from employee', 0, 1, 0, null),
       -- A class (its whole-class group) or a group of a class, with its study year; the
       -- latest years first.
       (112, 'Навчальні групи', 'STUDY_GROUP_ID', 'GROUP_NAME',
        'select sg.study_group_id, '
        'concat(lpad((10000 - d.study_year_id)::text, 5, ''0''), '
        'lpad(d.parallel_id::text, 2, ''0''), d.department_name, 1 - sg.is_department, '
        'sg.study_group_name) as sort_key, '
        'concat(d.department_name, case when sg.is_department = 1 then '''' '
        'else '' '' || sg.study_group_name end, '' ('', dsy.study_year_name, '')'') as group_name '
        'from study_group sg join department d on d.department_id = sg.department_id '
        'join dict_study_year dsy on dsy.study_year_id = d.study_year_id', 0, 1, 0, null)
on conflict do nothing;

-- Cabinets by building and floor (800 in a school, 801 elsewhere); disciplines (900, 901);
-- a group and a discipline (1400, 1401), a group and a teacher (1500, 1501), a discipline and
-- a teacher (1600, 1601).
insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (800, 0, 375), (800, 375, 376), (800, 376, 379),
       (801, 0, 375), (801, 375, 376), (801, 376, 379),
       (900, 0, 378), (901, 0, 378),
       (1400, 0, 112), (1400, 112, 377), (1401, 0, 112), (1401, 112, 377),
       (1500, 0, 112), (1500, 112, 374), (1501, 0, 112), (1501, 112, 374),
       (1600, 0, 377), (1600, 377, 374), (1601, 0, 377), (1601, 377, 374)
on conflict do nothing;
