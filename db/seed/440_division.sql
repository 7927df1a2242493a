-- The school's after-school groups, clubs and electives: the errors their windows expect, the
-- words of their constraints, the "not set" rows of their directions and profiles and the
-- filter trees of the division list (1200 in a school, 1201 in an education department).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20490, 'cnstErrDivNotSchoolInstallation',
        'Divisions are kept only where the installation serves a school'),
       (20491, 'cnstErrDivChanged', 'The division was changed or deleted meanwhile'),
       (20492, 'cnstErrDivNewKey', 'A new division key is no record key'),
       (20493, 'cnstErrDivNoNextYear', 'No study year follows the divisions'' year'),
       (20494, 'cnstErrDivNothingChosen', 'No division was chosen for the next year')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_DIVISION', '',
        'ГПД, гурток чи факультатив з такою назвою в цьому навчальному році вже існує.'),
       ('CH_DIVISION_PUPIL_COUNT', '', 'Планова кількість учнів має бути від 0 до 999.'),
       ('CH_DIVISION_IS_PAID_DIVISION', '',
        'За кошти батьків може працювати лише група продовженого дня.'),
       ('FK_DIVISION_STUDY_YEAR', 'IU', 'Такого навчального року немає.'),
       ('FK_DIVISION_TYPE', 'IU', 'Такого типу ГПД, гуртка, факультативу немає.'),
       ('FK_DIVISION_TYPE', 'DU', 'Тип вказано в ГПД, гуртках, факультативах.'),
       ('FK_DIVISION_DIRECTION', 'IU', 'Такої направленості немає.'),
       ('FK_DIVISION_DIRECTION', 'DU', 'Направленість вказано в ГПД, гуртках, факультативах.'),
       ('FK_DIVISION_PROFILE', 'IU', 'Такого профілю немає.'),
       ('FK_DIVISION_PROFILE', 'DU', 'Профіль вказано в ГПД, гуртках, факультативах.'),
       ('FK_DIVISION_EDUC_LANGUAGE', 'IU', 'Такої мови викладання немає.'),
       ('FK_CABINET_DIVISION', 'IU', 'Такого кабінету немає.'),
       ('FK_EMPLOYEE_EMP_DIVISION', 'DU',
        'Співробітник працює в ГПД, гуртку чи факультативі.'),
       ('CH_EMP_DIVISION_HOURS', '', 'Навантаження не може бути від''ємним.')
on conflict do nothing;

-- A division's direction and profile may be left unset: key 0, which the dictionaries'
-- editors do not list.
insert into tavn.dict_division_direction (division_direction_id, division_direction_name)
values (0, 'Не визначено')
on conflict do nothing;
insert into tavn.dict_division_profile (division_profile_id, division_profile_name)
values (0, 'Не визначено')
on conflict do nothing;

-- Levels of the division trees: study years, then the kinds of division.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (1210, 'Типи ГПД, гуртків, факультативів', 'DIVISION_TYPE_ID', 'DIVISION_TYPE_NAME',
        'select division_type_id, division_type_name from dict_division_type', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1200, 0, 410), (1200, 410, 1210),
       (1201, 0, 412), (1201, 412, 413), (1201, 413, 410), (1201, 410, 1210)
on conflict do nothing;
