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
