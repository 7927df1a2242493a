-- The operation every installation has, the component classes whose access the rights switch,
-- and the messages of the rights' errors.
insert into tavn.um_operation_group (operation_group_id, operation_group_name)
values (1, 'Адміністрування')
on conflict do nothing;

insert into tavn.um_operation (operation_id, operation_name, par_operation_id, operation_group_id)
values (1, 'Адміністрування', null, 1)
on conflict do nothing;

-- The tree of the program's operations that administrators grant and deny. A child makes sense
-- only with its parent (allowing it allows the parent); an operation that uses the data of
-- another depends on it (um_dependent_operation: allowing the slave allows the master, denying
-- the master denies the slave). Windows ask for the ids by number: 5 the pupil's report card,
-- 9 the reports of the main window.
insert into tavn.um_operation_group (operation_group_id, operation_group_name)
values (2, 'Навчальний заклад'),
       (3, 'Звіти')
on conflict do nothing;

insert into tavn.um_operation (operation_id, operation_name, par_operation_id, operation_group_id)
values (2, 'Облік учнів', null, 2),
       (3, 'Редагування особових справ учнів', 2, 2),
       (4, 'Успішність учнів', 2, 2),
       (5, 'Табель учня', 4, 2),
       (6, 'Облік співробітників', null, 2),
       (7, 'Редагування особових справ співробітників', 6, 2),
       (8, 'Розклад занять', null, 2),
       (9, 'Звіти головного вікна', null, 3),
       (10, 'Звіти по учнях', 9, 3),
       (11, 'Звіти по співробітниках', 9, 3)
on conflict do nothing;

insert into tavn.um_dependent_operation (slave_operation_id, master_operation_id)
values (8, 6),
       (10, 2),
       (11, 6)
on conflict do nothing;

-- The school's orders: reading them (12), preparing them (13: a new order, its changes, its
-- paragraphs and values, its deletion, sending it for approval and back; the prepared headers,
-- footers and numerators) and keeping the paragraph templates (14). An order names pupils and
-- employees with their personal data, so reading orders depends on both their rights. Signing
-- asks the position that signs; execution asks administration.
insert into tavn.um_operation (operation_id, operation_name, par_operation_id, operation_group_id)
values (12, 'Накази', null, 2),
       (13, 'Підготовка наказів', 12, 2),
       (14, 'Шаблони параграфів наказів', 12, 2)
on conflict do nothing;

insert into tavn.um_dependent_operation (slave_operation_id, master_operation_id)
values (12, 2),
       (12, 6)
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

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20181, 'cnstErrorInvalidName', 'A login with characters a login cannot hold'),
       (20182, 'cnstErrorInvFirstChar', 'A login that does not begin with a Latin letter'),
       (20183, 'cnstInvalidIdentifierLen', 'A login longer than 30 characters'),
       (20184, 'cnstErrIllegalUserName', 'A login reserved by the server'),
       (20185, 'cnstErrSameUser', 'An account or role of that name exists'),
       (20186, 'cnstErrUserPass', 'A user without a password'),
       (20187, 'cnstErrNoAdmins', 'A change that would leave no administrator'),
       (20188, 'cnstErrorDropUser', 'An administrator removing his own account'),
       (20189, 'cnstErrChangeState', 'An administrator switching off his own account'),
       (20190, 'cnstErrorUserLogin', 'An account that does not exist'),
       (20191, 'cnstErrCanNotDelUserGroup', 'A user who owns objects of the database'),
       (20192, 'cnstErrChangePrives', 'A membership that is not of a user in a group'),
       (20193, 'cnstErrEmployeeNotFound', 'An employee link to no employee or of a group')
on conflict do nothing;


insert into tavn.dict_app_error (error_code, constant_name, description)
values (20128, 'cnstErrVerifierIterations',
        'A password verifier of more iterations than the server may run at once')
on conflict do nothing;
