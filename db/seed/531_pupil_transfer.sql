-- The year transfer of pupils: the zero class and the "undefined" parallel, and the errors the
-- transfer wizard expects by name.

-- 13 is the zero (preparatory) class, whose pupils go on to the first or the second class; its
-- classes are named "0-А". 0 is no parallel at all ("не визначено"): the class editor offers it
-- itself as the empty choice and refuses it, and no list of parallels shows it.
insert into tavn.dict_parallel (parallel_id, parallel_name, is_used)
values (13, 'Підготовчий', 1), (0, 'не визначено', 0)
on conflict do nothing;

update tavn.dict_parallel
   set study_load_max_hour = 20, budget_hour = 23
 where parallel_id = 13 and study_load_max_hour is null;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20570, 'cnstErrorWrongExitDateNumber',
        'The date of a year transfer is in the future, a year ago or earlier, or too recent '
        'for graduating and going on at once'),
       (20571, 'cnstErrPupilDepChangedNumber',
        'A pupil of the transfer is no longer in the class the wizard showed'),
       (20572, 'cnstErrTransferParams',
        'A transfer call that does not fit the class: operation, destination or lists')
on conflict do nothing;
