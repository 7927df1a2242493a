-- The mark history: the errors of the import into the report card, and the trees of its
-- window (1800 in a school, 1801 in an education department). A node that names a discipline
-- lists the discipline's pupils, one that names a pupil the pupil's disciplines.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20567, 'cnstErrImportMarksOptions', 'Unknown options of the marks import'),
       (20568, 'cnstErrImportMarksYear', 'The marks import names no known study year'),
       (20569, 'cnstErrImportMarksNoPlan', 'The pupil has no study plan to import marks into')
on conflict do nothing;

-- Pupils of the mark history and its disciplines. The classes are those of the pupil trees
-- (510: a pupil whose class in that year is unknown stands under "Без класу").
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (1805, 'Учні', 'PUPIL_ID', 'PIB',
        'select pupil_id, concat_ws('' '', last_name, first_name, middle_name) as pib '
        'from pupil', 0, 1, 0, null),
       (1806, 'Дисципліни', 'DISCIPLINE_ID', 'DISCIPLINE_NAME',
        'select discipline_id, discipline_name from dict_discipline', 0, 0, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1800, 0, 410), (1800, 410, 510), (1800, 510, 1806), (1800, 510, 1805),
       (1800, 410, 1806),
       (1801, 0, 412), (1801, 412, 413), (1801, 413, 410), (1801, 410, 510),
       (1801, 510, 1806), (1801, 510, 1805)
on conflict do nothing;
