-- Errors every area raises with one text.
insert into tavn.dict_app_error (error_code, constant_name, description, message)
values (20010, 'cnstErrRecordChanged',
        'A row changed or deleted by another user since the window read it',
        'Запис змінено іншим користувачем. Оновіть дані.')
on conflict do nothing;

-- A key of another school's row given to a write (pck_school_key.check).
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20127, 'cnstErrOtherSchoolKey', 'A key that names a row of another school')
on conflict do nothing;
