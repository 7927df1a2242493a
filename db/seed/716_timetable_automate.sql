-- Automatic timetabling: the worker's way to its routines, the settings of the last start,
-- the errors its routines raise and the sanitary rules' daily limits.

-- The worker reaches only the routines granted to it in pck_schedule_automate.
grant usage on schema pck_schedule_automate to tavn_sch_worker;

-- The parameters the progress window shows and continues the job with (week, half-year and
-- shift 1-based; type 0 the first possible, 1 full; paired lessons 1 "Неспарені", 0
-- "Спарені").
insert into tavn.setting (setting_id, setting_value, value_kind)
values ('SCH_AUTO_NAME', null, 'S'),
       ('SCH_AUTO_SESSION', null, 'I'),
       ('SCH_AUTO_WEEK', null, 'I'),
       ('SCH_AUTO_HALF_YEAR', null, 'I'),
       ('SCH_AUTO_TYPE', null, 'I'),
       ('SCH_AUTO_YEAR', null, 'I'),
       ('SCH_AUTO_SPAREN', null, 'I')
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20761, 'cnstErrSchAutoNotAdmin', 'Only an administrator runs automatic timetabling'),
       (20762, 'cnstErrSchAutoRunning', 'The timetabling job is in a state that forbids this'),
       (20763, 'cnstErrSchAutoParams', 'Parameters of the timetabling job missing or out of range'),
       (20764, 'cnstErrSchAutoName', 'A timetable version with this name exists'),
       (20766, 'cnstErrSchAutoNotWorker', 'Only the timetabling worker reports on the job')
on conflict do nothing;

-- The most lessons a day, by year of schooling.
insert into tavn.dict_sanitary_day_max (parallel_id, max_day_lessons)
values (1, 5), (2, 5), (3, 5), (4, 5), (5, 6), (6, 6), (7, 7), (8, 7), (9, 7), (10, 8),
       (11, 8), (12, 8)
on conflict do nothing;
