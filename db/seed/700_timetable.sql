-- The timetable: lesson numbers of a day (both shifts) and the words of its constraints.

insert into tavn.dict_lesson_number (lesson_number_id, lesson_number_name)
select n, n || '-й урок' from generate_series(1, 14) as n
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_SCH_CLG_NM_YR', '', 'Розклад з такою назвою в цьому навчальному році вже існує.'),
       ('FK_EMPLOYEE_SCHEDULE', 'DU', 'Співробітник має уроки в розкладі уроків.'),
       ('FK_EMPLOYEE_SCHEDULE', 'IU', 'Такого співробітника немає.'),
       ('FK_EMPLOYEE_LESSON', 'DU', 'Співробітник має уроки в навантаженні.'),
       ('FK_EMPLOYEE_LESSON', 'IU', 'Такого співробітника немає.'),
       ('FK_EMPLOYEE_LES_SUBST', 'DU', 'Співробітник проводить заміни уроків.'),
       ('FK_EMPLOYEE_LES_SUBST', 'IU', 'Такого співробітника немає.'),
       ('FK_STUDY_GROUP_SCHEDULE', 'DU', 'Навчальна група має уроки в розкладі уроків.'),
       ('FK_STUDY_GROUP_SCHEDULE', 'IU', 'Такої навчальної групи немає.'),
       ('FK_STUDY_GROUP_LESSON', 'DU', 'Навчальна група має уроки в навантаженні.'),
       ('FK_STUDY_GROUP_LESSON', 'IU', 'Такої навчальної групи немає.'),
       ('FK_STUDY_GROUP_GR_TEACH_DISC', 'DU',
        'Навчальній групі призначено вчителів і дисципліни для складання розкладу.'),
       ('FK_STUDY_GROUP_GR_TEACH_DISC', 'IU', 'Такої навчальної групи немає.'),
       ('FK_PUPIL_IND_LESSON', 'DU', 'Учень має індивідуальні уроки.'),
       ('FK_PUPIL_IND_LESSON', 'IU', 'Такого учня немає.'),
       ('FK_PUPIL_SCH_IND_LESSON', 'DU', 'Учень має індивідуальні уроки в розкладі уроків.'),
       ('FK_PUPIL_SCH_IND_LESSON', 'IU', 'Такого учня немає.'),
       ('FK_CABINET_SCHEDULE', 'DU', 'Кабінет використовується в розкладі уроків.'),
       ('FK_CABINET_SCHEDULE', 'IU', 'Такого кабінету немає.'),
       ('FK_CABINET_LESSON', 'DU', 'В кабінеті заплановані уроки.'),
       ('FK_CABINET_LESSON', 'IU', 'Такого кабінету немає.'),
       ('FK_CABINET_LES_SUBST', 'DU', 'Кабінет використовується замінами уроків.'),
       ('FK_CABINET_LES_SUBST', 'IU', 'Такого кабінету немає.'),
       ('FK_EMPLOYEE_GR_TEACH_DISC', 'DU',
        'Співробітнику призначено навчальні групи і дисципліни для складання розкладу.'),
       ('FK_EMPLOYEE_GR_TEACH_DISC', 'IU', 'Такого співробітника немає.'),
       ('FK_DSTUDY_YEAR_SCH_CATALOG', 'DU', 'Навчальний рік має розклади уроків.'),
       ('FK_DSTUDY_YEAR_SCH_CATALOG', 'IU', 'Такого навчального року немає.'),
       ('CH_SCDL_PREF_EMPLOYEE_STATUS', '', 'Побажання до розкладу має бути від 1 до 3.'),
       ('CH_SCDL_PREF_DEPARTMENT_STATUS', '', 'Побажання до розкладу має бути від 1 до 3.')
on conflict do nothing;
