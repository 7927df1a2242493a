-- The operation every installation has, the component classes whose access the rights switch,
-- and the messages of the rights' errors.
insert into tavn.um_operation_group (operation_group_id, operation_group_name)
values (1, 'Адміністрування')
on conflict do nothing;

insert into tavn.um_operation (operation_id, operation_name, par_operation_id, operation_group_id)
values (1, 'Адміністрування', null, 1)
on conflict do nothing;

-- Toolbar and menu items of the program's windows are switched through their Enabled property.
insert into tavn.um_component_class (component_class_id, component_class_name, component_property)
values (1, 'TTBItem', 'Enabled'),
       (2, 'TTBSubmenuItem', 'Enabled')
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20110, 'cnstErrLastAdministrator',
        'A change of rights or membership would leave the program without an administrator'),
       (20111, 'cnstErrNotAdministrator', 'Work reserved to administrators')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_UM_VALID_USER_LOGIN', '', 'Користувач або група з таким іменем уже існує.'),
       ('PK_UM_USER_GROUP', '', 'Користувач уже входить до цієї групи.'),
       ('PK_UM_VALID_USER_OPERATION', '', 'Право на цю операцію вже задано.'),
       ('CH_UM_VALID_USER_OPERATION_ACCESS', '', 'Право може бути лише дозволом або забороною.')
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20114, 'cnstErrNoProgramUser', 'A login that is not a user of the program'),
       (20115, 'cnstErrPasswordNotVerifier', 'A password sent in clear instead of its verifier')
on conflict do nothing;
