-- Marks: the kinds of result, the errors the marks' windows expect and the words of the marks'
-- constraints.

insert into tavn.dict_test_result_type (test_result_type_id, test_result_type_name)
values (1, 'І півріччя'), (2, 'ІІ півріччя'), (3, 'Річна'), (4, 'ДПА'),
       (5, 'Практика/екскурсії'), (6, 'Підсумкова')
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20560, 'cnstErrVOURate', 'The mark "ВОУ" outside the parallels 1 and 2'),
       (20561, 'cnstErrorBadState', 'Marks of a pupil whose current state allows none'),
       (20562, 'cnstErrTestResultNoRight', 'The caller may not change pupils'' marks'),
       (20563, 'cnstErrTestResultOtherSchool', 'Marks of a pupil of another school'),
       (20564, 'cnstErrTestResultPlan', 'A discipline outside the pupil''s study plan'),
       (20565, 'cnstErrTestResultType', 'A kind of result the program does not know'),
       (20566, 'cnstErrTestResultRate', 'A mark that the dictionary of marks does not have')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('PK_TEST_RESULT', '',
        'Ця оцінка учня вже виставлена іншим користувачем. Оновіть дані.'),
       ('FK_PUPIL_TEST_RESULT', 'DU',
        'Учень має оцінки в табелі успішності. Видалення неможливе.'),
       ('FK_PUPIL_TEST_RESULT', 'IU', 'Такого учня немає.'),
       ('FK_SPD_TEST_RESULT', 'DU',
        'За дисципліною навчального плану виставлено оцінки. Видалення неможливе.'),
       ('FK_SPD_TEST_RESULT', 'IU', 'Такої дисципліни навчального плану немає.'),
       ('FK_DTRT_TEST_RESULT', 'IU', 'Такого виду оцінки немає.'),
       ('FK_DTEST_RATE_TEST_RESULT', 'DU', 'Цю оцінку виставлено учням. Видалення неможливе.'),
       ('FK_DTEST_RATE_TEST_RESULT', 'IU', 'Такої оцінки немає в довіднику оцінок.'),
       ('PK_HIST_TEST_RESULT', '', 'Ця оцінка вже є в історії успішності учня.'),
       ('FK_HTR_PUPIL', 'DU',
        'Учень має оцінки в історії успішності. Видалення неможливе.'),
       ('FK_HTR_PUPIL', 'IU', 'Такого учня немає.'),
       ('FK_HTR_STUDY_YEAR', 'DU',
        'За цей навчальний рік є оцінки в історії успішності учнів. Видалення неможливе.'),
       ('FK_HTR_STUDY_YEAR', 'IU', 'Такого навчального року немає.'),
       ('FK_HTR_DISCIPLINE', 'DU',
        'З дисципліни є оцінки в історії успішності учнів. Видалення неможливе.'),
       ('FK_HTR_DISCIPLINE', 'IU', 'Такої дисципліни немає.'),
       ('FK_HTR_TEST_RESULT_TYPE', 'IU', 'Такого виду оцінки немає.'),
       ('FK_HTR_TEST_RATE', 'DU',
        'Ця оцінка є в історії успішності учнів. Видалення неможливе.'),
       ('FK_HTR_TEST_RATE', 'IU', 'Такої оцінки немає в довіднику оцінок.')
on conflict do nothing;

-- Levels of the marks window's trees (600 in a school, 601 in an education department): the
-- years, parallels and classes of the pupil trees, and under a class its disciplines and its
-- pupils. A discipline or a pupil is a node with a list. The values are joined with the rows
-- under the node above: a class's pupils are found among its own rows, not tested one by one
-- against every pupil of the school.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (530, 'Дисципліни', 'DISCIPLINE_ID', 'DISCIPLINE_NAME',
        'select discipline_id, discipline_name from dict_discipline', 1, 0, 0, null),
       (531, 'Учні', 'PUPIL_ID', 'PIB',
        'select pupil_id, concat_ws('' '', last_name, first_name, middle_name) as pib '
        'from pupil', 1, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (600, 0, 410), (600, 410, 411), (600, 411, 510), (600, 0, 510),
       (600, 510, 530), (600, 510, 531),
       (601, 0, 412), (601, 412, 413), (601, 413, 410), (601, 410, 411), (601, 411, 510),
       (601, 510, 530), (601, 510, 531)
on conflict do nothing;
