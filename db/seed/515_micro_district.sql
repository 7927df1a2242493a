-- The register of the micro-district's children: the errors and constraint texts its windows
-- expect, the reason and street that stand for what a file names inexactly, and the filter
-- trees of the children list (1850 in a school, 1851 in an education department).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20512, 'cnstErrAlienNotFound', 'The child card is gone'),
       (20513, 'cnstErrOtherPupil', 'The child card is linked to another pupil'),
       (20514, 'cnstErrPupilIsAlready', 'The pupil is linked to another child card'),
       (20515, 'cnstErrPupilNoSexOrBirth', 'The pupil has no sex or birth date to copy')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_MC_ALIEN_AVOID_DOUBLES', '',
        'Дитина з таким прізвищем, ім''ям, по батькові та датою народження вже є в базі.'),
       ('CH_MC_IV_SCH_OR_WHY_NOTNULL', '',
        'Одночасно не вказано ні школу, ні причину невідвідування.'),
       ('AK_CHILD_ID_STUDY_YEAR', '',
        'Для дитини вже є запис про навчання за цей навчальний рік.'),
       ('CH_MC_CHILD_OUR_OR_ALIEN', '',
        'Запис мікрорайону має посилатися на анкету дитини або на учня.'),
       ('CH_MC_CHILD_OUR_XOR_ALIEN', '',
        'Запис мікрорайону має посилатися на анкету дитини або на учня.'),
       ('AK_MC_CHILD_ALIEN', '', 'Анкету дитини вже пов''язано з іншим записом мікрорайону.'),
       ('FK_PARALLEL_MC_INT', 'IU', 'Такого класу немає.'),
       ('FK_STUDY_YEAR_MC_INT', 'IU', 'Такого навчального року немає.'),
       ('FK_DSTREET_MC_ALIEN', 'IU', 'Такої вулиці немає.'),
       ('FK_MC_INTERVIEW_SCHOOL', 'IU', 'Такої школи немає в реєстрі.'),
       ('FK_DWHY_NOT_STUDY_MC_INTERVIEW', 'IU', 'Такої причини невідвідування немає.'),
       ('FK_MC_NEAR_SCHOOL_REGISTER', 'IU', 'Такої школи немає в реєстрі.'),
       ('AK_MC_NEAR_SCHOOL_PSEVDO', '', 'Сусідня школа з такою короткою назвою вже є.'),
       ('PK_MC_NEAR_SCHOOL_ID', '', 'Ця школа вже є в списку сусідніх шкіл.')
on conflict do nothing;

-- What an import line names inexactly: a school missing from the neighbouring schools gives
-- reason "0", a street missing from the dictionary street "0".
insert into tavn.dict_why_not_study (why_not_study_id, why_not_study_name, is_used)
values ('0', 'Неточна назва школи', 1)
on conflict do nothing;

insert into tavn.dict_street (street_id, street_name)
values ('0', 'Вулицю не вказано')
on conflict do nothing;

-- Levels of the children trees. Their key columns are those of the list's and the search's
-- base queries: street, year of birth, age, school of the latest interview, reason.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (1850, 'Вулиці', 'STREET_ID', 'STREET_NAME',
        'select street_id, street_name from dict_street', 0, 1, 0, null),
       (1851, 'Рік народження', 'YEAR', 'YEAR_NAME',
        'select distinct pck_child.mc_year(date_of_birth) as year, '
        'pck_child.mc_year(date_of_birth)::varchar as year_name from mc_alien', 0, 0, 0, null),
       (1852, 'Вік', 'AGE', 'AGE_NAME',
        'select distinct pck_child.mc_age(date_of_birth) as age, '
        'lpad(pck_child.mc_age(date_of_birth)::varchar, 3, '' '') as age_name from mc_alien',
        0, 0, 0, null),
       (1853, 'Місце навчання', 'STUDY_SCHOOL_ID', 'STUDY_SCHOOL_NAME',
        'select ds.school_id as study_school_id, coalesce(mns.psevdo, ds.school_name) as '
        'study_school_name from dict_school ds left join mc_near_school mns on '
        'mns.mc_near_school_id = ds.school_id where ds.school_id in (select study_school_id '
        'from mc_interview)', 0, 0, 0, null),
       (1854, 'Причини невідвідування', 'WHY_NOT_STUDY_ID', 'WHY_NOT_STUDY_NAME',
        'select why_not_study_id, why_not_study_name from dict_why_not_study', 0, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1850, 0, 1850), (1850, 0, 1851), (1850, 1851, 1850), (1850, 0, 1852),
       (1850, 0, 1853), (1850, 0, 1854),
       (1851, 0, 412), (1851, 412, 413), (1851, 413, 1850), (1851, 413, 1852),
       (1851, 0, 1852), (1851, 0, 1854)
on conflict do nothing;
