-- The parts of the languages and profiles dictionary of ЗНЗ-1 (sections II and III), the
-- errors of the language rows and of the selections, and the filter trees of the language list
-- (760) and of the selections' visibility settings (2200).
insert into tavn.dict_znz_lang_part (part_id, report_id, part_name, display_label, sql_prompt,
                                     max_row_count, sql_default)
values
  (0, 0, 'Мова навчання', 'Мова навчання',
   'select el.educational_language_id as id_field, el.educational_language_name as name_field '
   'from dict_educational_language el where el.is_used = 1', 3,
   -- the languages the school's classes of the item's year learn in, most classes first
   'select d.educational_language_id as id_field from department d '
   'where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id() '
   'and d.educational_language_id is not null '
   'group by d.educational_language_id order by count(*) desc, d.educational_language_id'),
  (1, 0, 'Мова, яка викладається як предмет', 'Мова, яка викладається як предмет',
   'select dd.discipline_id as id_field, dd.discipline_name as name_field from dict_discipline dd '
   'where dd.is_used = 1 and dd.educ_branch_id = 1 and dd.discipline_name like ''%мова'' '
   'and dd.discipline_id not in (66, 67, 68)', 3, null),
  (2, 0, 'Мова, яка вивчається факультативно або в гуртках',
   'Мова, яка вивчається факультативно або в гуртках',
   'select dd.discipline_id as id_field, dd.discipline_name as name_field from dict_discipline dd '
   'where dd.is_used = 1 and dd.educ_branch_id = 1 and dd.discipline_name like ''%мова'' '
   'and dd.discipline_id not in (66, 67, 68)', 4, null),
  (3, 0, 'Іноземна мова', 'Іноземна мова',
   'select dd.discipline_id as id_field, dd.discipline_name as name_field from dict_discipline dd '
   'where dd.is_used = 1 and dd.discipline_id in (select l.sub_discipline_id '
   'from dict_discipline_link l where l.over_discipline_id in (66, 67, 68))', 4, null),
  (4, 0, 'Профілі навчання', 'Профіль навчання',
   'select cp.study_class_profile_id as id_field, cp.study_class_profile_name as name_field '
   'from dict_study_class_profile cp where cp.is_used = 1', 5,
   -- the profiles of the school's profile classes of the item's year, most classes first
   'select dp.study_class_profile_id as id_field from department_profile dp '
   'join department d on d.department_id = dp.department_id '
   'where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id() '
   'group by dp.study_class_profile_id order by count(*) desc, dp.study_class_profile_id'),
  (5, 0, 'Предмети, які вивчаються поглиблено', 'Предмет, який вивчається поглиблено',
   'select dd.discipline_id as id_field, dd.discipline_name as name_field from dict_discipline dd '
   'where dd.is_used = 1 and dd.discipline_id in (select w.wo_over_discipline_id '
   'from dict_wo_over_discipline w)', 9,
   -- the subjects the school's classes of the item's year learn in depth, most classes first
   'select a.discipline_id as id_field from advanced_std_class_discipline a '
   'join department d on d.department_id = a.department_id '
   'where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id() '
   'group by a.discipline_id order by count(*) desc, a.discipline_id'),
  (6, 0, 'Друга іноземна мова', 'Друга іноземна мова',
   'select dd.discipline_id as id_field, dd.discipline_name as name_field from dict_discipline dd '
   'where dd.is_used = 1 and dd.discipline_id in (select l.sub_discipline_id '
   'from dict_discipline_link l where l.over_discipline_id in (66, 67, 68))', 3, null)
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name)
values (20928, 'ERR_ZNZ_LANG_SCHOOL_ONLY'), (20929, 'ERR_ZNZ_LANG_WRONG_ENTRY'),
       (20930, 'ERR_ZNZ_LANG_ROWS'), (20931, 'ERR_ZNZ_HIDE_DEPARTMENT_ONLY')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, message)
values ('AK_ZNZ_LANG_ENTRY', 'Цей рядок уже є в розділі.'),
       ('AK_ZNZ_LANG_ORDER', 'Рядок з таким номером уже є в розділі.')
on conflict do nothing;

-- The language list: study years, then the parts. The visibility settings: the chapters of
-- ЗНЗ-1 that the selections sum (neither the general parameters nor the codes of languages).
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (760, 'Розділи мовності і профільності', 'PART_ID', 'PART_NAME',
        'select part_id, part_id as sort_order, part_name from dict_znz_lang_part', 0, 0, 0, null),
       (2200, 'Розділи ЗНЗ-1', 'CHAPTER_ID', 'CHAPTER_NAME',
        'select chapter_id, chapter_number as sort_order, chapter_name from dict_znz_chapter '
        'where report_id = 0 and chapter_id not in (11, 15)', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (760, 0, 410), (760, 410, 760), (2200, 0, 2200)
on conflict do nothing;
