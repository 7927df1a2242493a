-- The return templates, the item states and the index of a parameter without indexes.
insert into tavn.dict_znz_report_catalog (report_id, report_type_id, report_name, actual_from)
values (0, 1, 'ЗНЗ-1', date '2004-09-01'),
       (2, 3, '83-РВК', date '2004-09-01')
on conflict do nothing;

insert into tavn.dict_znz_item_state (item_state_id, item_state_name)
values (0, 'Неопрацьовано'), (1, 'Прийнято'), (2, 'Відхилено')
on conflict do nothing;

insert into tavn.znz_index (index_id, index_name, alias, index_group_id)
values (0, 'NOINDEX', 'Без індексу', null)
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name)
values (20921, 'ERR_ZNZ_ITEM_NOT_EDITABLE'), (20922, 'ERR_ZNZ_NO_SCHOOL_RIGHT'),
       (20923, 'ERR_ZNZ_UNKNOWN_CELL'), (20924, 'ERR_ZNZ_NO_ITEM')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, message)
values ('AK_ZNZITEM_S_Y_R', 'Звіт цього шаблону для школи на цей навчальний рік уже є.'),
       ('AK_ZNZ_REPORT_VALUE_CELL', 'Значення цієї комірки звіту вже збережено.')
on conflict do nothing;

-- The parallels of the ЗНЗ-1 return (index group 1): the cells of a count by class parallel.
insert into tavn.znz_index (index_id, index_name, alias, index_group_id)
select 100 + p, p::text, p || '-й клас', 1 from generate_series(1, 12) p
on conflict do nothing;

insert into tavn.dict_app_error (error_code, constant_name)
values (20925, 'ERR_ZNZ_STATE_NOT_CHANGED'), (20926, 'ERR_ZNZ_RULE_WRITTEN_WRONG'),
       (20927, 'ERR_ZNZ_RULE_NOT_COMPUTED')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('FK_ZNZ_ITEM_YEAR', 'IU', 'Такого навчального року немає.'),
       ('FK_ZNZ_ITEM_REPORT', 'IU', 'Такого шаблону звіту немає.'),
       ('FK_ZNZ_ITEM_SCHOOL', 'IU', 'Такої школи немає.')
on conflict do nothing;

-- The filter trees of the report item lists: the study years in a school (770), the
-- districts, their schools and the years in an education department (771).
insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (770, 0, 410),
       (771, 0, 412), (771, 412, 413), (771, 413, 410)
on conflict do nothing;
