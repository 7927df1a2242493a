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

-- The errors the timetable's server routines raise.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20730, 'cnstErrSchNoRight', 'The caller may not change the timetable'),
       (20731, 'cnstErrSchNotSchool', 'The timetable is kept only where the installation serves a school'),
       (20732, 'cnstErrSchNotAdmin', 'Only an administrator deletes timetables, loads and wishes in bulk'),
       (20733, 'cnstErrSchIndivKind', 'An individual lesson of an unknown kind'),
       (20734, 'cnstErrSchPeriod', 'A period whose end comes before its start'),
       (20735, 'cnstErrSchCollision', 'A lesson at a time its teacher, class, group or cabinet is taken'),
       (20736, 'cnstErrSchCatalogYear', 'The study year of a timetable version cannot change'),
       (20737, 'cnstErrSchCatalogLessons', 'A timetable version with lessons cannot be deleted'),
       (20738, 'cnstErrSchLessonDay', 'A dated lesson of no day of the week'),
       (20739, 'cnstErrSchGenerateMode', 'A lesson generation of an unknown mode'),
       (20740, 'cnstErrSchGenerateVersion', 'A lesson generation from a version that is not there')
on conflict do nothing;

-- The filter trees of the timetable catalogue: study years (1202 in a school, 1203 elsewhere).
insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1202, 0, 410), (1203, 0, 410)
on conflict do nothing;

insert into tavn.dict_day_of_week (day_id, day_name, day_shortname)
values (1, 'Понеділок', 'Пн'), (2, 'Вівторок', 'Вт'), (3, 'Середа', 'Ср'), (4, 'Четвер', 'Чт'),
       (5, 'П''ятниця', 'Пт'), (6, 'Субота', 'Сб'), (7, 'Неділя', 'Нд')
on conflict do nothing;
