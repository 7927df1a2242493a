-- Errors every area raises with one text.
insert into tavn.dict_app_error (error_code, constant_name, description, message)
values (20010, 'cnstErrRecordChanged',
        'A row changed or deleted by another user since the window read it',
        'Запис змінено іншим користувачем. Оновіть дані.')
on conflict do nothing;
