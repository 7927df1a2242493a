-- The system's own rows of the school dictionaries: key '0' is "not stated" (shared by
-- every school, never offered for editing), and the built-in ways of dividing a class.
insert into tavn.dict_building (building_id, building_name) values ('0', 'Не визначено')
on conflict do nothing;
insert into tavn.dict_floor (floor_id, floor_name, floor_number) values ('0', 'Не визначено', null)
on conflict do nothing;
insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id)
values ('0', '0', '0')
on conflict do nothing;
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id, is_paid)
values ('0', 'Не визначено', 0, '0', 0)
on conflict do nothing;
insert into tavn.dict_position_job (position_job_id, position_name)
values ('0', 'Не визначено')
on conflict do nothing;
insert into tavn.dict_org_attestation (org_attestation_id, org_attestation_name)
values ('0', 'Не визначено')
on conflict do nothing;
insert into tavn.dict_street (street_id, street_name) values ('0', 'Не визначено')
on conflict do nothing;

insert into tavn.dict_divide_type (divide_type_id, divide_name)
values ('0', 'Без поділу'), ('1', 'Поділ за першою іноземною мовою'),
       ('2', 'Поділ за другою іноземною мовою'), ('3', 'Поділ за третьою іноземною мовою'),
       ('LB30LQ40T4DE', 'Поділ за статтю')
on conflict do nothing;

-- Application errors the dictionary editor expects, by the client's constant names.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20120, 'cnstErrNotSchoolInstallation',
        'Dictionaries are changed only where the installation serves a school'),
       (20122, 'cnstErrDictRowChanged', 'The dictionary row was changed or deleted meanwhile'),
       (20123, 'cnstErrDictIsUsedValue', 'The used flag of a dictionary row is 1 or 0'),
       (20124, 'cnstErrDictNewKey', 'A new key of a school dictionary is no record key'),
       (20125, 'cnstErrMessageFormat', 'A change notice that is not kind#name#action'),
       (20126, 'cnstErrNoMegadiscipline', 'An index that is no discipline of the 83-RVK return'),
       (20201, 'cnstErrorLinkOnCabDiscipNumber', 'The cabinet is assigned to disciplines'),
       (20202, 'cnstErrorLinkOnDeptNumber', 'The cabinet is assigned to a class'),
       (20203, 'cnstErrorLinkOnDivisionNumber', 'The cabinet is assigned to a division'),
       (20204, 'cnstErrorLinkOnLessonNumber', 'Lessons are planned in the cabinet'),
       (20205, 'cnstErrorLinkOnLessSubstNumber', 'The cabinet is used by substitutions'),
       (20206, 'cnstErrorLinkOnScheduleNumber', 'The cabinet is used by the timetable'),
       (20207, 'cnstErrorLinkOnBFloorNumber', 'The building has floors'),
       (20208, 'cnstErrorLinkOnFloorNumber', 'The floor is in buildings')
on conflict do nothing;

-- What the editor says when a row it deletes is still named by other records. Some of the
-- naming tables come with later areas; their constraints must carry these names.
insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('FK_DBUILD_FLOOR_CABINET', 'DU',
        'Поверх будівлі вказано в кабінетах. Спочатку змініть або видаліть ці кабінети.'),
       ('FK_DBUILD_FLOOR_CABINET', 'IU', 'Такого поверху будівлі немає.'),
       ('FK_DPOSITION_JOB_PUPIL_PAR', 'DU', 'Посаду вказано в анкетах родичів учнів.'),
       ('FK_DORG_ATTEST_EMP_ATTESTATION', 'DU',
        'Заклад вказано в атестаціях співробітників.'),
       ('FK_DORG_RETRAINIG_EMP_RETR', 'DU', 'Заклад вказано в перепідготовках співробітників.'),
       ('FK_DATT_COURSE_EMP_ATT_COURSE', 'DU', 'Курси вказано в анкетах співробітників.'),
       ('FK_DEDUC_COMMIS_COMMIS_ID10', 'DU', 'Педагогічну раду вказано в анкетах учнів.'),
       ('FK_DEDUC_COMMIS_COMMIS_ID12', 'DU', 'Педагогічну раду вказано в анкетах учнів.'),
       ('FK_DСSPECIALITY_EMP_EDUCATION', 'DU',
        'Спеціальність вказано в освіті співробітників.'),
       ('FK_DСSCHOOL_EMP_EDUCATION', 'DU', 'Заклад вказано в освіті співробітників.'),
       ('FK_DORDERTYPE_ORDER', 'DU', 'Тип наказу вказано в наказах.'),
       ('FK_DDIVIDE_TYPE_DIVIDE', 'DU', 'Тип поділу використано для поділу класів на групи.'),
       ('FK_DSTREET_MC_ALIEN', 'DU', 'Вулицю вказано в анкетах дітей мікрорайону.'),
       ('FK_DPAY_TYP_EMPLOYEE', 'DU', 'Тип оплати вказано в анкетах співробітників.'),
       ('FK_DPAY_TYP_HIST_EMPLOYEE', 'DU', 'Тип оплати вказано в історії співробітників.'),
       ('FK_DWHY_NOT_STUDY_MC_INTERVIEW', 'DU',
        'Причину вказано в обстеженнях дітей мікрорайону.'),
       ('FK_CABINET_DEPARTMENT', 'DU', 'Кабінет закріплено за навчальним класом.'),
       ('FK_CABINET_DIVISION', 'DU', 'Кабінет закріплено за ГПД, гуртком чи факультативом.'),
       ('FK_DBUILD_FLOOR_BUILDING', 'DU', 'У будівлі є поверхи.'),
       ('FK_DBUILD_FLOOR_FLOOR', 'DU', 'Поверх є в будівлях.')
on conflict do nothing;
