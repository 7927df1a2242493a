-- The order headers, footers and numerators: the errors their windows expect, the words of
-- their constraints, and the filter trees of their lists (1950 the headers and footers, 1960
-- the numerators; 1951 and 1961 the same in an installation that serves no school).

insert into tavn.dict_app_error (error_code, constant_name, description)
values (20800, 'cnstErrOrderNotSchoolInstallation',
        'Order texts and numerators are kept only where the installation serves a school'),
       (20802, 'cnstErrOrderNewKey', 'A new key is no record key'),
       (20803, 'cnstErrOrderNumeratorChanged', 'The numerator was changed or deleted meanwhile'),
       (20804, 'cnstErrOrderBadValue', 'A value of an order text or numerator is not allowed')
on conflict do nothing;

insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('CH_DICT_ORDER_HEADER_FOOTER_NAME', '',
        'Найменування заголовку/підвалу не може бути порожнім.'),
       ('AK_COUNTER_RESERVED_NUMBER_VAL', '', 'Такий резервний номер у нумератора вже є.'),
       ('CH_COUNTER_RESERVED_NUMBER_VAL', '', 'Резервний номер не може бути від''ємним.'),
       ('AK_DICT_ORDER_NUMERATOR_NAME', '', 'Нумератор з такою назвою вже існує.'),
       ('FK_DORDER_TYPE_NUMERATOR', 'DU', 'Нумератор вказано в типах наказів.')
on conflict do nothing;

insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (1955, 'Тип документу', 'PART_ID', 'PART_NAME',
        'select part_id, part_name from (values (1, ''Заголовок''), (0, ''Підвал'')) p(part_id, part_name)',
        0, 0, 0, null),
       (1965, 'Типи наказів', 'ORDER_TYPE_ID', 'ORDER_TYPE_NAME',
        'select order_type_id, order_type_name from dict_order_type', 0, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1950, 0, 1955), (1951, 0, 1955), (1960, 0, 1965), (1961, 0, 1965)
on conflict do nothing;
