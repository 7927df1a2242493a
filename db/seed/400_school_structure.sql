-- The school's classes: the errors their windows expect, the words of their constraints and
-- the filter trees of the class list (500 in a school, 501 in an education department).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20400, 'cnstErrorDeptLinkExistNumber', 'The class is named by other records'),
       (20401, 'cnstErrorCantDelDep', 'The class has lessons in the timetable of its year'),
       (20402, 'cnstErrDeptNotSchoolInstallation',
        'Classes are kept only where the installation serves a school'),
       (20403, 'cnstErrDeptChanged', 'The class was changed or deleted meanwhile'),
       (20404, 'cnstErrDeptNewKey', 'A new class key is no record key'),
       (20405, 'cnstErrDeptNoNextYear', 'No study year follows the classes'' year'),
       (20406, 'cnstErrDeptNothingChosen', 'No class was chosen for the next year'),
       (20407, 'cnstErrDeptAlpha', 'The letter of a class is no capital of the alphabet'),
       (20410, 'cnstErrDeptStudyPlan',
        'The study plan of a class is not one of its study year and parallel')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_DEPARTMENT_NAME', '', 'Навчальний клас з такою назвою в цьому навчальному році вже існує.'),
       ('AK_DEPARTMENT', '',
        'Навчальний клас цієї паралелі з такою літерою в цьому навчальному році вже існує.'),
       ('CH_DEPARTMENT_PUPIL_COUNT', '', 'Планова кількість учнів має бути від 0 до 99.'),
       ('FK_DEPARTMENT_STUDY_PLAN', 'IU', 'Такого навчального плану немає.'),
       ('FK_DEPARTMENT_STUDY_PLAN', 'DU', 'Навчальний план призначено класам.'),
       ('FK_STUDY_GROUP_DEPARTMENT', 'DU',
        'Клас поділено на навчальні групи. Спочатку видаліть групи класу.'),
       ('FK_STUDY_GROUP_GR_TEACH_DISC', 'DU',
        'Класу чи групі призначено години вчителів. Спочатку видаліть ці години у вікні "Години".'),
       ('FK_CABINET_DEPARTMENT', 'IU', 'Такого кабінету немає.'),
       ('FK_DEPARTMENT_PARALLEL', 'IU', 'Такої паралелі немає.'),
       ('FK_DEPARTMENT_STUDY_YEAR', 'IU', 'Такого навчального року немає.')
on conflict do nothing;

-- Levels of the class trees. Parallels sort by their number, not their name ("10" after "9").
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (410, 'Навчальні роки', 'STUDY_YEAR_ID', 'STUDY_YEAR_NAME',
        'select study_year_id, study_year_name from dict_study_year', 0, 0, 0, null),
       (411, 'Паралелі', 'PARALLEL_ID', 'PARALLEL_NAME',
        'select parallel_id, parallel_id as sort_order, parallel_name from dict_parallel',
        0, 0, 0, null),
       (412, 'Райони', 'DISTRICT_ID', 'DISTRICT_NAME',
        'select district_id, district_name from dict_district', 0, 0, 0, null),
       (413, 'Школи', 'SCHOOL_ID', 'SCHOOL_NAME',
        'select school_id, school_name from dict_school', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (500, 0, 410), (500, 410, 411),
       (501, 0, 412), (501, 412, 413), (501, 413, 410), (501, 410, 411)
on conflict do nothing;

-- What may be learned in depth: the disciplines themselves, not the groups of foreign
-- languages (66-68), whose languages are chosen per pupil.
insert into tavn.dict_wo_over_discipline (wo_over_discipline_id)
select d.discipline_id from tavn.dict_discipline d
 where d.discipline_id between 1 and 33 and d.discipline_id not in (12, 22, 26)
on conflict do nothing;
