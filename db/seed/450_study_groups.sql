-- Study groups: the errors their windows expect, the words of their constraints and the
-- filter trees of the study group list (1000 in a school, 1001 in an education department).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20460, 'cnstErrGroupNotSchoolInstallation',
        'Study groups are kept only where the installation serves a school'),
       (20461, 'cnstErrDivideChanged', 'The division or group was changed or deleted meanwhile'),
       (20462, 'cnstErrGroupNewKey', 'A new key of a division or group is no record key'),
       (20463, 'cnstErrDivideOneClass', 'The groups of a division belong to one class'),
       (20464, 'cnstErrGroupIsUsed', 'The group is used by teachers'' hours or the timetable'),
       (20465, 'cnstErrDivideSemester', 'A division has a semester'),
       (20466, 'cnstErrDivideNotLanguage', 'The division type is no foreign-language division'),
       (20467, 'cnstErrDivideGroupCount', 'The number of groups is 1 to 99'),
       (20468, 'cnstErrDivideIsUsed', 'The division to be made again is in use')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('CH_STUDY_GROUP_PUPIL_COUNT', '', 'Кількість учнів у групі має бути від 1 до 99.'),
       ('AK_STUDY_GROUP_NAME', '', 'Група з такою назвою в цьому поділі вже існує.'),
       ('FK_DIVIDE_SEMESTER', 'IU', 'Такого семестру немає.'),
       ('FK_DDIVIDE_TYPE_DIVIDE', 'IU', 'Такого типу поділу немає.'),
       ('FK_STUDY_GROUP_DIVIDE', 'IU', 'Такого поділу на групи немає.'),
       ('FK_STUDY_GROUP_DIVIDE', 'DU', 'Поділ має навчальні групи.'),
       ('FK_STUDY_GROUP_SGROUP_DISC', 'DU', 'Навчальній групі призначено дисципліни.'),
       ('FK_STUDY_GROUP_SGROUP_DISC', 'IU', 'Такої навчальної групи немає.'),
       ('FK_DDISCIPLINE_SGROUP_DISC', 'IU', 'Такої дисципліни немає.')
on conflict do nothing;

-- Levels of the group trees: years and parallels as in the class trees, then the class, the
-- semester and the division types the class's groups of that semester have.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (450, 'Навчальні класи', 'DEPARTMENT_ID', 'DEPARTMENT_NAME',
        'select department_id, department_name from department', 0, 1, 0, null),
       (451, 'Семестри', 'SEMESTER_ID', 'SEMESTER_NAME',
        'select semester_id, semester_id as sort_order, semester_name from dict_semester',
        0, 0, 0, null),
       (452, 'Типи поділу', 'DIVIDE_TYPE_ID', 'DIVIDE_NAME',
        'select divide_type_id, divide_name from dict_divide_type', 0, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1000, 0, 410), (1000, 410, 411), (1000, 411, 450), (1000, 450, 451), (1000, 451, 452),
       (1001, 0, 412), (1001, 412, 413), (1001, 413, 410), (1001, 410, 411), (1001, 411, 450),
       (1001, 450, 451), (1001, 451, 452)
on conflict do nothing;
