-- The checks of the timetable and of the teaching load, and what each reports on.
insert into tavn.dict_checker (checker_id, checker_name)
values (1, 'Перевірка розкладу'), (100, 'Перевірка навантаження')
on conflict do nothing;

insert into tavn.dict_check_essence (check_essence_id, check_essence_name)
values (1, 'Клас'), (2, 'Навчальна група'), (3, 'Вчитель'), (4, 'Кабінет'), (5, 'Дисципліна')
on conflict do nothing;

insert into tavn.dict_check_message_type (check_message_type_id, check_message_type_name)
values (1, 'Помилка'), (2, 'Попередження')
on conflict do nothing;

-- The load does not know cabinets.
insert into tavn.dict_check_exclude (checker_id, check_essence_id, check_message_type_id)
values (100, 4, 1), (100, 4, 2)
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20116, 'cnstErrNoSuchCheck', 'A check that is not offered'),
       (20117, 'cnstErrSecondShift', 'Second shift timing outside the school day')
on conflict do nothing;

insert into tavn.setting (setting_id, setting_value, value_kind)
values ('PROGRAM_VERSION_CHKR', '1.0.0.0', 'S')
on conflict do nothing;
