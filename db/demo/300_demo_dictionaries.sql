-- The demonstration school in the register, and its own dictionaries: one building of three
-- floors and a gym block, its cabinets (a room for each primary class, the subject rooms, three
-- gyms and a sports ground), and the councils, courses and streets a school keeps.
insert into tavn.dict_school (school_id, school_name, school_short_name, school_number,
                              region_id, district_id, school_kind_id, ownership_type_id,
                              accreditation_level_id, post_index_id, address)
values (1, 'Демонстраційна загальноосвітня школа І-ІІІ ступенів № 1', 'Демо-школа № 1', '1',
        80, 8010, 1, 2, 10, '01001', 'м. Київ, вул. Шкільна, 1'),
       (2, 'Спеціалізована школа І-ІІІ ступенів № 2 з поглибленим вивченням іноземних мов',
        'СШ № 2', '2', 80, 8010, 2, 2, 10, '01002', 'м. Київ, вул. Садова, 12'),
       (3, 'Ліцей № 3', null, '3', 80, 8009, 4, 2, 11, '03003', 'м. Київ, просп. Науки, 7')
on conflict do nothing;

insert into tavn.dict_building (building_id, building_name, school_id)
values ('DEMOBUILD001', 'Головний корпус', 1), ('DEMOBUILD002', 'Спортивний корпус', 1)
on conflict do nothing;

insert into tavn.dict_floor (floor_id, floor_name, floor_number, school_id)
values ('DEMOFLOOR001', 'Перший поверх', 1, 1), ('DEMOFLOOR002', 'Другий поверх', 2, 1),
       ('DEMOFLOOR003', 'Третій поверх', 3, 1)
on conflict do nothing;

insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id, school_id)
values ('DEMOBFLOOR01', 'DEMOBUILD001', 'DEMOFLOOR001', 1),
       ('DEMOBFLOOR02', 'DEMOBUILD001', 'DEMOFLOOR002', 1),
       ('DEMOBFLOOR03', 'DEMOBUILD001', 'DEMOFLOOR003', 1),
       ('DEMOBFLOOR04', 'DEMOBUILD002', 'DEMOFLOOR001', 1)
on conflict do nothing;

insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id,
                          cabinet_spec_id, pupil_count, is_paid, school_id)
values ('DEMOCAB00001', '101 Початкові класи', 1, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00002', '102 Початкові класи', 2, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00003', '103 Початкові класи', 3, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00004', '201 Українська мова та література', 4, 'DEMOBFLOOR02', 1, 32, 1, 1),
       ('DEMOCAB00005', '202 Математика', 5, 'DEMOBFLOOR02', 1, 32, 1, 1),
       ('DEMOCAB00006', '203 Англійська мова', 6, 'DEMOBFLOOR02', 6, 16, 1, 1),
       ('DEMOCAB00007', '204 Історія', 7, 'DEMOBFLOOR02', 1, 32, 1, 1),
       ('DEMOCAB00008', '301 Фізика', 8, 'DEMOBFLOOR03', 2, 30, 1, 1),
       ('DEMOCAB00009', '302 Хімія', 9, 'DEMOBFLOOR03', 3, 30, 1, 1),
       ('DEMOCAB00010', '303 Біологія', 10, 'DEMOBFLOOR03', 4, 30, 1, 1),
       ('DEMOCAB00011', '304 Інформатика', 11, 'DEMOBFLOOR03', 5, 15, 1, 1),
       ('DEMOCAB00012', 'Спортивна зала', 12, 'DEMOBFLOOR04', 7, 60, 0, 1),
       ('DEMOCAB00013', '104 Початкові класи', 13, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00014', '105 Початкові класи', 14, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00015', '106 Початкові класи', 15, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00016', '107 Початкові класи', 16, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00017', '108 Початкові класи', 17, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00018', '109 Початкові класи', 18, 'DEMOBFLOOR01', 1, 30, 1, 1),
       ('DEMOCAB00019', '110 Майстерня', 19, 'DEMOBFLOOR01', 8, 30, 1, 1),
       ('DEMOCAB00020', '205 Українська мова та література', 20, 'DEMOBFLOOR02', 1, 32, 1, 1),
       ('DEMOCAB00021', '206 Зарубіжна література', 21, 'DEMOBFLOOR02', 1, 32, 1, 1),
       ('DEMOCAB00022', '207 Англійська мова', 22, 'DEMOBFLOOR02', 6, 16, 1, 1),
       ('DEMOCAB00023', '208 Іноземна мова', 23, 'DEMOBFLOOR02', 6, 30, 1, 1),
       ('DEMOCAB00024', '209 Математика', 24, 'DEMOBFLOOR02', 1, 32, 1, 1),
       ('DEMOCAB00025', '305 Математика', 25, 'DEMOBFLOOR03', 1, 32, 1, 1),
       ('DEMOCAB00026', '306 Географія', 26, 'DEMOBFLOOR03', 1, 32, 1, 1),
       ('DEMOCAB00027', '307 Комп''ютерний клас', 27, 'DEMOBFLOOR03', 5, 30, 1, 1),
       ('DEMOCAB00028', '308 Мистецтво', 28, 'DEMOBFLOOR03', 1, 30, 1, 1),
       ('DEMOCAB00029', '309 Іноземна мова', 29, 'DEMOBFLOOR03', 6, 30, 1, 1),
       ('DEMOCAB00030', 'Мала спортивна зала', 30, 'DEMOBFLOOR04', 7, 30, 0, 1),
       ('DEMOCAB00031', 'Спортивний майданчик', 31, null, 7, 60, 0, 1),
       ('DEMOCAB00032', 'Тренажерна зала', 32, 'DEMOBFLOOR04', 7, 30, 0, 1),
       ('DEMOCAB00033', '310 Навчальний кабінет', 33, 'DEMOBFLOOR03', 1, 32, 1, 1)
on conflict do nothing;

insert into tavn.dict_position_job (position_job_id, position_name, school_id)
values ('DEMOPJOB0001', 'Інженер', 1), ('DEMOPJOB0002', 'Лікар', 1),
       ('DEMOPJOB0003', 'Підприємець', 1), ('DEMOPJOB0004', 'Продавець', 1),
       ('DEMOPJOB0005', 'Водій', 1), ('DEMOPJOB0006', 'Військовослужбовець', 1)
on conflict do nothing;

insert into tavn.dict_org_attestation (org_attestation_id, org_attestation_name,
                                       org_attestation_short_name, school_id)
values ('DEMOORGAT001', 'Атестаційна комісія І рівня школи', 'АК школи', 1),
       ('DEMOORGAT002', 'Атестаційна комісія ІІ рівня районного управління освіти',
        'АК району', 1)
on conflict do nothing;

insert into tavn.dict_org_retraining (org_retraining_id, org_retraining_name, school_id)
values ('DEMORETR0001', 'Інститут післядипломної педагогічної освіти Київського університету '
                        'імені Бориса Грінченка', 1)
on conflict do nothing;

insert into tavn.dict_att_course (att_course_id, att_course_name, school_id)
values ('DEMOCOURS001', 'Курси підвищення кваліфікації вчителів початкових класів', 1),
       ('DEMOCOURS002', 'Цифрові інструменти в освітньому процесі', 1)
on conflict do nothing;

insert into tavn.dict_educ_commission (educ_commission_id, educ_commission_name,
                                       educ_commission_date, school_id)
values ('DEMOEDCOM001', 'Про підсумки навчального року', date '2025-05-29', 1),
       ('DEMOEDCOM002', 'Про план роботи на навчальний рік', date '2025-08-28', 1)
on conflict do nothing;

insert into tavn.dict_street (street_id, street_name, school_id)
values ('DEMOSTREET01', 'вул. Шкільна', 1), ('DEMOSTREET02', 'вул. Садова', 1),
       ('DEMOSTREET03', 'вул. Квіткова', 1), ('DEMOSTREET04', 'пров. Тихий', 1)
on conflict do nothing;

insert into tavn.dict_order_numerator (order_numerator_id, order_numerator_name,
                                       order_numerator_mask, mask_counter_position,
                                       simbols_count, school_id)
values ('DEMONUMER001', 'Накази з основної діяльності', '{N}-од', 1, 3, 1),
       ('DEMONUMER002', 'Накази щодо учнів', '{N}-у', 1, 3, 1)
on conflict do nothing;

insert into tavn.dict_order_type (order_type_id, order_type_name, order_numerator_id, school_id)
values ('DEMOORDTYP01', 'З основної діяльності', 'DEMONUMER001', 1),
       ('DEMOORDTYP02', 'Щодо руху учнів', 'DEMONUMER002', 1)
on conflict do nothing;
