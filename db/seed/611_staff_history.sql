-- The employee card's history and its education page: the errors the history window expects,
-- the education types that admit no disciplines, and the educational institutions of the
-- register with the filter tree of their picker (1300).

-- ErrorActualSysdate and cnstErrorPositionPayRate are the positions' errors of the same names
-- (630): the history raises them by name, so one name keeps one number. The same goes for
-- cnstErrorDuplicateFieldValue and cnstErrorSameState, raised under the pupils' numbers (the
-- lowest of the name); the employee's own numbers below reach the windows under the same names.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20650, 'cnstErrorActualFrom', 'A state or an appointment without its date'),
       (20651, 'cnstErrorDuplicateFieldValue', 'Two states of an employee on one day'),
       (20652, 'cnstErrStatesAbsent', 'An employee left without any state'),
       (20653, 'cnstErrLastOr1stStateFired', 'The first or the last state is a dismissal'),
       (20654, 'cnstErrorSameState', 'Two states following each other are the same'),
       (20655, 'cnstErrDeleteOwnEmployee', 'The connected user''s own employee removed')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('FK_EMP_DISC_GR_EMP', 'DU',
        'Співробітник має навантаження: спочатку зніміть з нього години.'),
       ('FK_EMP_DISC_GR_EMP', 'IU', 'Такого співробітника немає.'),
       ('FK_EMPLOYEE_GR_TEACH_DISC', 'DU',
        'Співробітнику призначено навчальні групи і дисципліни для складання розкладу.'),
       ('CH_HISTEMPPOS_FROM_MORE_TO', '',
        'Дата звільнення з посади не може бути ранішою за дату призначення.')
on conflict do nothing;

-- 0 "not known" and 20 "basic general secondary" give no right to teach a discipline.
insert into tavn.dict_education_type (education_type_id, education_type_name)
values (0, 'Невизначена'), (20, 'Базова загальна середня')
on conflict do nothing;

-- Institutions that train teachers: kinds and levels of accreditation beside the schools'.
insert into tavn.dict_school_kind (school_kind_id, school_kind_name)
values (20, 'Університет'), (21, 'Академія'), (22, 'Інститут'), (23, 'Коледж')
on conflict do nothing;
insert into tavn.dict_accreditation_level (accreditation_level_id, accreditation_level_name)
values (13, 'І рівень акредитації'), (14, 'ІІ рівень акредитації'),
       (15, 'ІІІ рівень акредитації'), (16, 'IV рівень акредитації')
on conflict do nothing;
insert into tavn.dict_school (school_id, school_name, school_short_name, region_id,
                              school_kind_id, ownership_type_id, accreditation_level_id,
                              post_index_id, address)
values (9000001, 'Київський національний університет імені Тараса Шевченка', 'КНУ', 80, 20, 1,
        16, '01033', 'м. Київ, вул. Володимирська, 60'),
       (9000002, 'Український державний університет імені Михайла Драгоманова', 'УДУ', 80, 20,
        1, 16, '01601', 'м. Київ, вул. Пирогова, 9'),
       (9000003, 'Київський університет імені Бориса Грінченка', 'КУБГ', 80, 20, 2, 16,
        '04053', 'м. Київ, вул. Бульварно-Кудрявська, 18/2'),
       (9000004, 'Переяславський університет імені Григорія Сковороди', null, 32, 20, 1, 16,
        '08401', 'Київська обл., м. Переяслав, вул. Сухомлинського, 30'),
       (9000005, 'Київський педагогічний фаховий коледж імені Антона Макаренка', null, 80, 23,
        2, 14, '03038', 'м. Київ, вул. Івана Федорова, 29')
on conflict do nothing;

-- The picker's tree: regions, then kinds of institutions, then forms of ownership.
insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1300, 0, 7001), (1300, 7001, 7003), (1300, 7003, 7004)
on conflict do nothing;

-- Combat participants and people with a disability show their certificate.
update tavn.dict_emp_privilege set is_need_document = 1 where emp_privilege_id in (1, 2);
