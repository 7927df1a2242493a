-- Study plans and typical study plans: the rows of dict_discipline that are no disciplines,
-- the pupils' maximum loads of the parallels, the errors and constraint texts the plan
-- windows expect, and the filter trees of the plan list (400 in a school, 401 in an
-- education department) and of the discipline links (1900, 1901).

-- -2: the additional time of a typical plan (its upper bound limits the variative hours of
-- the study plans built on it); -3: the title of the maximum-load row of the typical plan
-- editor. The dictionaries and editors read only ids above 0.
insert into tavn.dict_discipline (discipline_id, discipline_name, discipline_short_name)
values (-2, 'Додатковий час на навчальні предмети, факультативи, індивідуальні заняття',
        'Додатковий час'),
       (-3, 'Гранично допустиме тижневе навантаження на учня', 'Гранично допустиме')
on conflict do nothing;

-- The pupils' maximum weekly load (hours) of each parallel and the hours the budget pays.
update tavn.dict_parallel p
   set study_load_max_hour = v.max_hour, budget_hour = v.budget_hour
  from (values (1, 20, 23), (2, 22, 25), (3, 23, 26), (4, 23, 26), (5, 28, 31), (6, 31, 34),
               (7, 32, 35), (8, 33, 36), (9, 33, 36), (10, 33, 38), (11, 33, 38),
               (12, 33, 38)) v(parallel_id, max_hour, budget_hour)
 where p.parallel_id = v.parallel_id and p.study_load_max_hour is null;

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20470, 'cnstErrStudyPlanNotSchool',
        'Study plans are kept only where the installation serves a school'),
       (20471, 'cnstErrStudyPlanNoAccount', 'Study plans are changed by program users only'),
       (20472, 'cnstErrStudyPlanChanged', 'The study plan was changed or deleted meanwhile'),
       (20473, 'cnstErrStudyPlanNewKey', 'A new plan key is no record key'),
       (20474, 'cnstErrOtherParallel',
        'The typical plan has no hours for the parallel, or a saved plan''s parallel changes'),
       (20475, 'cnstErrCantDelStudyPlan', 'The study plan is used by classes, pupils or marks'),
       (20476, 'cnstErrNotTypicalDiscipline',
        'An invariant discipline that the typical plan does not prescribe for the parallel'),
       (20477, 'cnstErrTypicalPlanChanged',
        'The typical plan was changed or deleted meanwhile, or belongs to another school'),
       (20478, 'cnstErrDelTP', 'A centralised typical plan cannot be deleted'),
       (20479, 'cnstErrTypicalCentralized', 'A centralised typical plan is not changed here'),
       (20480, 'cnstErrTypicalInUse', 'Study plans are built on the typical plan'),
       (20481, 'cnstErrCopyingNotTypical', 'Only a typical plan can be copied so'),
       (20482, 'cnstErrBoundZero', 'A discipline of a typical plan without hours'),
       (20483, 'cnstErrBoundParallels', 'Bounds are given for parallels 1 to 12'),
       (20484, 'cnstErrTypicalIsUsed', 'The used flag is 1 or 0'),
       (20485, 'cnstErrEmptyMark', 'Marks were given by the plan''s discipline'),
       (20486, 'cnstErrVariativeTwice', 'A discipline stands once in the variative part')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('AK_STUDY_PLAN', '',
        'Навчальний план з такою назвою в цьому навчальному році вже існує.'),
       ('AK_STUDY_PLAN_TYPE_YR_NAME', '',
        'Типовий план з такою назвою в цьому навчальному році вже існує.'),
       ('AK_STUDY_PLAN_TYP_DISCIPLINE', '', 'Дисципліна вже є в типовому плані.'),
       ('AK_STUDY_PLAN_DISCIPLINE', '', 'Дисципліна вже є в навчальному плані.'),
       ('CH_ST_PL_IS_NEED_DISCIPLINE', '', 'Не вибрано дисципліну типового плану.'),
       ('CH_IS_NEED_DISCIPLINE', '', 'Не вибрано дисципліну навчального плану.'),
       ('CH_TNP_LOWER_BOUND_NOTZERO', '',
        'Для паралелі задано верхню межу годин, але не задано нижню.'),
       ('CH_TNP_UPPER_BOUND_NOTZERO', '',
        'Для паралелі задано нижню межу годин, але не задано верхню.'),
       ('CH_TNP_LOWER_BOUND_POSITIVE', '', 'Нижня межа годин не може бути від''ємною.'),
       ('CH_TNP_UPPER_BOUND_POSITIVE', '', 'Верхня межа годин не може бути від''ємною.'),
       ('CH_TNP_LOW_STEP_05', '', 'Нижня межа годин задається з кроком 0,5.'),
       ('CH_TNP_UP_STEP_05', '', 'Верхня межа годин задається з кроком 0,5.'),
       ('CH_TNP_LOWER_LESS_UPPPER', '', 'Нижня межа годин більша за верхню.'),
       ('CH_TNP_PARALLEL', '', 'Межі годин задаються для паралелей з 1 по 12.'),
       ('CH_STDPLNDSC_NOTZERO', '', 'Години дисципліни мають бути від 0 до 9999.'),
       ('CH_STDPLNDSC_HAS_HOURS', '', 'Для дисципліни навчального плану не задано годин.'),
       ('CH_STUDY_PLAN_NAME', '', 'Не заповнена назва навчального плану.'),
       ('CH_STUDY_PLAN_TYPICAL_NAME', '', 'Не заповнена назва типового плану.'),
       ('FK_STD_PLAN_TYP_STD_PLAN', 'DU',
        'На основі типового плану створено навчальні плани. Спочатку видаліть їх.'),
       ('FK_STD_PLAN_TYP_STD_PLAN', 'IU', 'Такого типового плану немає.'),
       ('FK_SPTD_DISCIPLINE', 'IU', 'Такої дисципліни немає.'),
       ('FK_SPD_DISCIPLINE', 'IU', 'Такої дисципліни немає.'),
       ('FK_STUDY_PLAN_YEAR', 'IU', 'Такого навчального року немає.'),
       ('FK_STUDY_PLAN_TYPICAL_YEAR', 'IU', 'Такого навчального року немає.'),
       ('FK_STUDY_PLAN_PARALLEL', 'IU', 'Такої паралелі немає.')
on conflict do nothing;

-- Levels of the plan trees: years, the kind of plan (study or typical), parallels (the
-- classes' level, 411); above them in an education department the districts and schools
-- (412, 413). A typical plan has no parallel: it stands under its kind.
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (440, 'Навчальні роки', 'STUDY_PLAN_YEAR_ID', 'STUDY_YEAR_NAME',
        'select study_year_id as study_plan_year_id, study_year_name from dict_study_year',
        0, 0, 0, null),
       (441, 'Типи планів', 'TYPE_PLAN_ID', 'TYPE_PLAN_NAME',
        'select 0 as type_plan_id, 0 as sort_order, ''Навчальні плани'' as type_plan_name '
        || 'union all select 1, 1, ''Типові плани''',
        0, 0, 0, null),
       (442, 'Дисципліни', 'OVER_DISCIPLINE_ID', 'DISCIPLINE_NAME',
        'select discipline_id as over_discipline_id, discipline_name from dict_discipline',
        0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (400, 0, 440), (400, 440, 441), (400, 441, 411),
       (401, 0, 412), (401, 412, 413), (401, 413, 440), (401, 440, 441), (401, 441, 411),
       (1900, 0, 442),
       (1901, 0, 442)
on conflict do nothing;
