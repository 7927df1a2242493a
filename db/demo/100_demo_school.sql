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

-- The administrator holds the operation "Адміністрування"; the teacher has no right set.
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('DEMOADMIN001', 1, 1)
on conflict do nothing;

-- The demonstration school does not want to hear about free cabinets in the timetable.
insert into tavn.dict_setting_uncheck (checker_id, check_essence_id, check_message_type_id)
values (1, 4, 2)
on conflict do nothing;
