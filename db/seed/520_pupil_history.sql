-- The card's history: the names its save expects that no other area gives a number.
-- cnstErrorActualFrom, ErrorActualSysdate and cnstErrorDuplicateFieldValue keep the numbers
-- their first areas gave them (pck_error.raise_named looks them up).
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20530, 'cnstErrorCantDeleteBeginState',
        'The first state record deleted, the history then begins with leaving'),
       (20531, 'cnstErrorCantChangeBeginState',
        'The first state record made a state a pupil cannot come with')
on conflict do nothing;
