-- The mark history: the errors of the import into the report card, and the trees of its
-- window (1800 in a school, 1801 in an education department). A node that names a discipline
-- lists the discipline's pupils, one that names a pupil the pupil's disciplines.
insert into tavn.dict_app_error (error_code, constant_name, description)
values (20567, 'cnstErrImportMarksOptions', 'Unknown options of the marks import'),
       (20568, 'cnstErrImportMarksYear', 'The marks import names no known study year'),
       (20569, 'cnstErrImportMarksNoPlan', 'The pupil has no study plan to import marks into')
on conflict do nothing;

-- The levels are those of the marks window's trees: the classes (510; a pupil whose class in
-- that year is unknown stands under "Без класу"), the disciplines (530) and the pupils (531).
insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1800, 0, 410), (1800, 410, 510), (1800, 510, 530), (1800, 510, 531),
       (1800, 410, 530),
       (1801, 0, 412), (1801, 412, 413), (1801, 413, 410), (1801, 410, 510),
       (1801, 510, 530), (1801, 510, 531)
on conflict do nothing;
