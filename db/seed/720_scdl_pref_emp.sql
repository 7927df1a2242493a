-- The errors the staff window expects when it saves a teacher's timetable wishes.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20720, 'cnstErrorEditPrefFireEmp', 'The wishes of a dismissed employee are not changed'),
       (20721, 'cnstErr1_2', 'A week other than 1 or 2, or a wish status other than 1 to 3'),
       (20722, 'cnstErrScdlPrefNoRight', 'The user may not change the teachers'' wishes')
on conflict do nothing;
