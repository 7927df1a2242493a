-- The special-needs groups and the profiles of special schools in them (the check list of the
-- passport's page "Спецзаклад").
insert into tavn.dict_znz_defect_type (defect_type_id, defect_type_name)
values (1, 'Порушення слуху'), (2, 'Порушення зору'), (3, 'Порушення мовлення'),
       (4, 'Порушення опорно-рухового апарату'), (5, 'Порушення інтелектуального розвитку'),
       (6, 'Затримка психічного розвитку'), (7, 'Порушення здоров''я (санаторні заклади)')
on conflict do nothing;

insert into tavn.dict_znz_defect (znz_defect_id, znz_defect_name, znz_defect_type_id,
                                  subgroup_id)
values (101, 'Для глухих дітей', 1, 101), (102, 'Для дітей зі зниженим слухом', 1, 102),
       (201, 'Для сліпих дітей', 2, 201), (202, 'Для дітей зі зниженим зором', 2, 202),
       (301, 'Для дітей з тяжкими порушеннями мовлення', 3, 301),
       (401, 'Для дітей з порушеннями опорно-рухового апарату', 4, 401),
       (501, 'Для дітей з легкою розумовою відсталістю', 5, 501),
       (502, 'Для дітей з помірною розумовою відсталістю', 5, 502),
       (601, 'Для дітей із затримкою психічного розвитку', 6, 601),
       (701, 'Для дітей, хворих на сколіоз', 7, 701),
       (702, 'Для дітей з хворобами органів дихання', 7, 702),
       (703, 'Для дітей із серцево-судинними захворюваннями', 7, 703)
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20450, 'cnstErrSchoolNotInRegister', 'The passport names a school the register lacks'),
       (20451, 'cnstErrLoadOnlyInSchool', 'Teaching load is kept only by a school installation'),
       (20452, 'cnstErrLoadGroupNotFound', 'The class or group is not one of the school'),
       (20453, 'cnstErrLoadTeacherNotFound', 'The teacher is not one of the school'),
       (20454, 'cnstErrLoadBadKey', 'A teaching-load record key is malformed'),
       (20455, 'cnstErrLoadBadHours', 'Teaching-load hours out of range')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_ZNZ_DEFECT_TAVN_SCHOOL_ID', '',
        'Цей профіль спецзакладу вже вказано для школи. Оновіть дані паспорта.'),
       ('CH_DICT_SETTING_TAVN_POST_INDEX', '', 'Поштовий індекс складається з 5 цифр'),
       ('CH_DICT_SETTING_TAVN_EDRPOU', '', 'Код ЄДРПОУ складається не більше ніж з 8 цифр.'),
       ('AK_EMP_DISC_GROUP', '',
        'Вчитель уже має години цієї дисципліни в цьому класі чи групі.'),
       ('CH_EMP_DISC_GROUP_LOAD', '', 'Кількість годин навантаження має бути більшою за нуль.')
on conflict do nothing;
