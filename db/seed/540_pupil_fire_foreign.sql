-- The expel and the foreign-language wizards: the errors their windows expect by name.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20590, 'ErrorActualState', 'The pupil to expel no longer studies'),
       (20591, 'cnstErrPupilNotLeavingState', 'An expel by a state that is no way of leaving'),
       (20592, 'cnstErrPupilForeignNumber', 'A foreign language number other than 66-68'),
       (20593, 'cnstErrPupilForeignOperation', 'A foreign-language operation other than 0 and 1')
on conflict do nothing;
