-- The demonstration school: an installation that serves one school, with an administrator and
-- a teacher as its program users. Their login roles (with the passwords the README states) are
-- made by scripts/run; here they are the program's accounts.
update tavn.setting set setting_value = v.value
  from (values ('ORGANIZATION_KIND', '2'),
               ('SCHOOL_ID', '1'),
               ('SCHOOL_NAME', 'Демонстраційна загальноосвітня школа І-ІІІ ступенів № 1'),
               ('SCHOOL_DIRECTOR', 'Коваленко Олена Петрівна'),
               ('SHORT_ORG_IDENTIFIER', 'DEMO1')) as v(id, value)
 where setting.setting_id = v.id;

insert into tavn.um_valid_user (user_usergroup_id, login, fio, comments, is_user)
values ('DEMOADMIN001', 'admin', 'Коваленко Олена Петрівна', 'Адміністратор програми', 1),
       ('DEMOTEACH001', 'teacher', 'Бондар Іван Миколайович', 'Вчитель', 1)
on conflict do nothing;

-- The teachers' group and the deputy directors' group (nobody in it yet).
insert into tavn.um_valid_user (user_usergroup_id, login, comments, is_user)
values ('DEMOGROUP001', 'VCHYTELI', 'Вчителі школи', 0),
       ('DEMOGROUP002', 'ZASTUPNYKY', 'Заступники директора', 0)
on conflict do nothing;
insert into tavn.um_user_group (user_usergroup_id, user_par_group_id)
values ('DEMOTEACH001', 'DEMOGROUP001')
on conflict do nothing;

-- The administrator holds every operation of the program ("Адміністрування" and each right of
-- the tree, so that every window lets him work). The teacher has the rights of his group: the
-- pupils, their progress and report cards, and the reports on pupils. The deputy directors
-- keep the pupils' and the staff's records, the timetable, the orders with their templates,
-- and the reports.
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
select 'DEMOADMIN001', o.operation_id, 1 from tavn.um_operation o
on conflict do nothing;
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('DEMOGROUP001', 2, 1), ('DEMOGROUP001', 4, 1), ('DEMOGROUP001', 5, 1),
       ('DEMOGROUP001', 9, 1), ('DEMOGROUP001', 10, 1),
       ('DEMOGROUP002', 2, 1), ('DEMOGROUP002', 3, 1), ('DEMOGROUP002', 4, 1),
       ('DEMOGROUP002', 6, 1), ('DEMOGROUP002', 7, 1), ('DEMOGROUP002', 8, 1),
       ('DEMOGROUP002', 9, 1), ('DEMOGROUP002', 10, 1), ('DEMOGROUP002', 11, 1),
       ('DEMOGROUP002', 12, 1), ('DEMOGROUP002', 13, 1), ('DEMOGROUP002', 14, 1)
on conflict do nothing;

-- The demonstration school does not want to hear about free cabinets in the timetable.
insert into tavn.dict_setting_uncheck (checker_id, check_essence_id, check_message_type_id)
values (1, 4, 2)
on conflict do nothing;
