-- The staff's records: the errors their windows expect, the words of their constraints, the
-- "none" rows (key 0) of the dictionaries whose fields default to 0, and the filter trees of
-- the staff list (300 in a school, 301 in an education department).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20600, 'cnstErrEmpNotSchoolInstallation',
        'Staff cards are kept only where the installation serves a school'),
       (20601, 'cnstErrEmpNoRight', 'The user may not edit the staff''s cards'),
       (20602, 'cnstErrEmpNotFound', 'The employee is not one of the school''s staff'),
       (20603, 'cnstErrEmpBadKey', 'A new record of the card has no record key'),
       (20604, 'cnstErrYoungPension', 'A young specialist cannot be a pensioner'),
       (20606, 'cnstTeachLoadErr', 'The discipline has teaching load'),
       (20607, 'cnstErrorStateMoveNumber', 'A new state before the last one or in the future'),
       (20608, 'cnstErrTeachingLoad', 'Hours of a division outside 0.5 to 99.5'),
       (20609, 'cnstErrAdvSalary', 'A supplement''s rate outside the range of its type'),
       (20610, 'cnstErrorDropUser', 'The connected user''s own employee cannot be dismissed'),
       (20611, 'cnstErrorDropAdmin', 'Only an administrator dismisses an administrator'),
       (20612, 'cnstErrEmpFired', 'The employee is dismissed already'),
       (20613, 'cnstErrFireDate', 'A dismissal not after the last state''s day, or after today'),
       (20614, 'cnstErrorRestoreEmp', 'Not dismissed, or not after the dismissal''s day'),
       (20616, 'cnstErrHistDate', 'A version of the card dated in the future'),
       (20617, 'cnstErrHistChanged', 'The version of the card was changed meanwhile')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_EMPLOYEE_DEP', '', 'Цей клас уже має класного керівника.'),
       ('AK_EMPLOYEE_IC', '', 'Співробітник з таким ідентифікаційним кодом уже існує.'),
       ('AK_EMPLOYEE_PASS', '', 'Співробітник з таким паспортом уже існує.'),
       ('AK_EMP_EDUC_DISCIPLINE', '',
        'Дисципліну, яку може викладати співробітник, вказано двічі.'),
       ('AK_DISCIPLINE_EMPLOYEE', '', 'Дисципліну вже призначено співробітнику.'),
       ('PK_EMP_DIVISION', '', 'ГПД, гурток чи факультатив уже призначено співробітнику.'),
       ('PK_HIST_EMP_STATE', '',
        'На одну дату не може бути зареєстровано два стани співробітника.'),
       ('AK_EMP_GOV_AWARD', '', 'Цю нагороду з такою датою отримання вже вказано.'),
       ('CH_EMP_PASSPORT_DATE', '',
        'Дата видачі паспорта має бути пізнішою за дату народження і не пізнішою за сьогодні.'),
       ('CH_EMP_QUAL_DATE', '',
        'Дата присвоєння кваліфікації має бути пізнішою за дату народження і не пізнішою за '
        'сьогодні.'),
       ('CH_EMP_ACAD_STATUS_DATE', '',
        'Дата присвоєння звання має бути пізнішою за дату народження і не пізнішою за '
        'сьогодні.'),
       ('CH_EMP_DEGREE_DATE', '',
        'Дата присудження наукового ступеня має бути пізнішою за дату народження і не '
        'пізнішою за сьогодні.'),
       ('PK_HIST_EMPLOYEE', '', 'Запис історії анкети співробітника на цю дату вже існує.'),
       ('PK_HIST_EMP_POSITION', '', 'Такий запис про посаду співробітника вже існує.'),
       ('AK_HIST_EMP_POSITION', '', 'Цю посаду з такої дати вже вказано.'),
       ('CH_EMPLOYEE_SEX', '', 'Стать співробітника вказано неправильно.'),
       ('CH_EMPLOYEE_PLACE_TYPE', '', 'Тип селища вказано неправильно.'),
       ('CH_EMPLOYEE_CHILD_BEFORE_18', '', 'Кількість дітей до 18 років має бути від 0 до 99.'),
       ('CH_EMPLOYEE_GENERAL_RECORD', '',
        'Перерва в загальному стажі: роки від 0 до 99, місяці від 0 до 12, дні від 0 до 31.'),
       ('CH_EMPLOYEE_PEDAGOGIC_RECORD', '',
        'Перерва в педагогічному стажі: роки від 0 до 99, місяці від 0 до 12, дні від 0 до 31.'),
       ('CH_EMPLOYEE_CLOCK_NUMBER', '', 'Табельний номер може містити лише цифри.'),
       ('CH_EMP_PERSONAL_IC', '',
        'Ідентифікаційний код має бути довжиною 10 символів і містити лише цифри.'),
       ('CH_EMP_PERSONAL_POSTAL_CODE', '', 'Поштовий індекс складається з 5 цифр.'),
       ('CH_EMP_EDUCATION_DATES', '',
        'Дата закінчення навчання не може бути ранішою за дату початку.'),
       ('FK_EMPLOYEE_DEPARTMENT', 'IU', 'Такого класу немає.'),
       ('FK_EMPLOYEE_DEPARTMENT', 'DU', 'Клас має класного керівника.'),
       ('FK_EMPLOYEE_TYPE', 'IU', 'Такого типу співробітника немає.'),
       ('FK_EMPLOYEE_TYPE', 'DU', 'Тип вказано в анкетах співробітників.'),
       ('FK_EMPLOYEE_COUNTRY', 'IU', 'Такої країни немає.'),
       ('FK_EMPLOYEE_METHODICAL_UNION', 'IU', 'Такого методичного об''єднання немає.'),
       ('FK_HIST_EMP_STATE_STATE', 'IU', 'Такого стану співробітника немає.'),
       ('FK_EMP_DISCIPLINE_DISCIPLINE', 'IU', 'Такої дисципліни немає.'),
       ('FK_EMP_EDUC_DISCIPLINE_DISCIPLINE', 'IU', 'Такої дисципліни немає.'),
       ('FK_EMP_GOV_AWARD_AWARD', 'IU', 'Такої нагороди немає.')
on conflict do nothing;

-- A field of the card that defaults to 0 means "none": key 0 of its dictionary, which the
-- dictionaries' editors do not list.
insert into tavn.dict_qualification_level (qualification_level_id, qualification_level_name)
values (0, 'Не визначено') on conflict do nothing;
insert into tavn.dict_academic_status (academic_status_id, academic_status_name)
values (0, 'Не визначено') on conflict do nothing;
insert into tavn.dict_degree (degree_id, degree_name)
values (0, 'Не визначено') on conflict do nothing;
insert into tavn.dict_methodical_union (methodical_union_id, methodical_union_name)
values (0, 'Не визначено') on conflict do nothing;

-- Levels of the staff trees: states, then types of employees, then the classes they manage.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (3010, 'Стани співробітників', 'EMPLOYEE_STATE_ID', 'EMPLOYEE_STATE_NAME',
        'select employee_state_id, employee_state_name from dict_employee_state', 0, 0, 0,
        null),
       (3011, 'Типи співробітників', 'EMPLOYEE_TYPE_ID', 'EMPLOYEE_TYPE_NAME',
        'select employee_type_id, employee_type_name from dict_employee_type', 0, 0, 0, null),
       (3012, 'Класне керівництво', 'DEPARTMENT_ID', 'DEPARTMENT_NAME',
        'select d.department_id, d.department_name || '' ('' || y.study_year_name || '')'' '
        'as department_name from department d '
        'join dict_study_year y on y.study_year_id = d.study_year_id', 0, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (300, 0, 3010), (300, 3010, 3011), (300, 3011, 3012),
       (301, 0, 413), (301, 413, 3010), (301, 3010, 3011)
on conflict do nothing;
