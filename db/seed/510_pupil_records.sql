-- Pupils' records: the errors their windows expect, the words of their constraints and the
-- filter trees of the pupil list (100 in a school, 101 in an education department).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20500, 'cnstErrPupilNoEditRight', 'The caller may not change pupils'' records'),
       (20510, 'cnstErrPupilNotFound', 'The pupil is gone'),
       (20511, 'cnstErrPupilReadOnly', 'The pupil''s record is only to be looked at')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_IDENTIFICATION_CODE', '', 'Учень з таким ідентифікаційним кодом уже є.'),
       ('CH_PUPIL_TICKET_SERIES_NUMBER', '',
        'Поле "Номер" учнівського квитка не може бути пустим, якщо заповнено "Серію".'),
       ('CH_PUPIL_PSSPRT_SERIES_NUMBER', '',
        'Поле "Номер" паспорта не може бути пустим, якщо заповнено "Серію".'),
       ('CH_PUPIL_BIRTH_SERIES_NUMBER', '',
        'Поле "Номер" свідоцтва про народження не може бути пустим, якщо заповнено "Серію".'),
       ('CH_PUPIL_BIRTH_CERTIF_DATE', '',
        'Дата видачі свідоцтва про народження не може бути раніше дати народження.'),
       ('CH_PUPIL_PASSPORT_DATE', '', 'Дата видачі паспорта має бути пізніше дати народження.'),
       ('CH_PUPIL_SCHOOL_FINISH_10', '',
        'Мають бути заповнені або всі поля запису про закінчення 9 класу, або жодне з них.'),
       ('CH_PUPIL_SCHOOL_FINISH_12', '',
        'Мають бути заповнені або всі поля запису про закінчення 11 класу, або жодне з них.'),
       ('CH_PUPIL_SCHOOL_FINISH_10_12', '',
        'Закінчення 11 класу записується лише після закінчення 9 класу.'),
       ('CH_PUPIL_SCHOOL_FINISH_UNIQUE', '',
        'Закінчення 9 і 11 класу не може бути рішенням однієї педагогічної ради.'),
       ('FK_DEPARTMENT_PUPIL', 'DU', 'У класі є учні. Спочатку переведіть їх до іншого класу.'),
       ('AK_MC_CHILD_PUPIL', '', 'Учня вже зареєстровано як такого, що мешкає в мікрорайоні.')
on conflict do nothing;

-- Levels of the pupil trees: the classes (a pupil without a class is under "Без класу") and
-- the pupils' current states. Classes sort by year (latest first), parallel and letter.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (510, 'Класи', 'DEPARTMENT_ID', 'DEPARTMENT_NAME',
        'select department_id, sort_order, department_name from (select d.department_id, '
        'concat(3000 - d.study_year_id, lpad(d.parallel_id::varchar, 2, ''0''), d.alpha, '
        'd.department_name) as sort_order, concat(d.department_name, '' ('', '
        'dsy.study_year_name, '')'') as department_name from department d join '
        'dict_study_year dsy on dsy.study_year_id = d.study_year_id union all select ''-1'', '
        '''~'', ''Без класу'') v', 0, 1, 0, null),
       (511, 'Стани учнів', 'PUPIL_STATE_ID', 'PUPIL_STATE_NAME',
        'select pupil_state_id, pupil_state_name from dict_pupil_state', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (100, 0, 410), (100, 410, 510), (100, 0, 510), (100, 0, 511),
       (101, 0, 412), (101, 412, 413), (101, 413, 410), (101, 410, 510), (101, 0, 511)
on conflict do nothing;
