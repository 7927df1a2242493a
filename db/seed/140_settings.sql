-- The settings of a fresh installation: it does not yet know which organisation it serves.
-- It works in the current study year (one begins on 1 September) until the administrator
-- chooses another.
insert into tavn.setting (setting_id, setting_value, value_kind)
values ('SCHOOL_ID', '-1', 'I'),
       ('SCHOOL_NAME', null, 'S'),
       ('SCHOOL_DIRECTOR', null, 'S'),
       ('STUDY_YEAR',
        ((extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer)::text,
        'S'),
       ('JOB_MODE_ID', '5', 'I'),
       ('LESSON_SESSION_ID', '1', 'I'),
       ('SCHEDULE_WEEK_QUANTITY', '1', 'I'),
       ('SHOW_SCHOOL', '0', 'S'),
       ('EXISTS_GRADUATE_12', '0', 'I'),
       ('ORGANIZATION_KIND', '-1', 'I'),
       ('PROGRAM_VERSION', '1.0.0.0', 'S'),
       ('RAYONO_CITY', null, 'I'),
       ('DISTRICT_ID', null, 'S'),
       ('PUPIL_CST_FLD_1', null, 'S'),
       ('PUPIL_CST_FLD_2', null, 'S'),
       ('PUPIL_CST_FLD_3', null, 'S'),
       ('EMP_CST_FLD_1', null, 'S'),
       ('EMP_CST_FLD_2', null, 'S'),
       ('EMP_CST_FLD_3', null, 'S'),
       ('YEAR_ENDING', null, 'D'),
       ('SHORT_ORG_IDENTIFIER', null, 'S')
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20112, 'cnstErrUnknownSetting', 'A setting of the installation that does not exist'),
       (20113, 'cnstErrSettingValue', 'A setting value that does not read as its kind')
on conflict do nothing;
