-- The faults of the kind of organisation the main window checks after logon.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20160, 'cnstErrorNotFoundOrgKind', 'The setting of the kind of organisation is missing'),
       (20161, 'cnstErrorParOrgKind', 'The kind of organisation is not a number'),
       (20162, 'cnstErrorAllParOrgKind', 'The kind of organisation is none of the known kinds'),
       (20163, 'cnstErrorExcessOrgKind', 'The kind of organisation is written with extra characters')
on conflict do nothing;
