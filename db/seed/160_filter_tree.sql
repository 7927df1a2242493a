-- The root of every filter tree. The levels of each tree type are added by the area whose
-- list window shows it (its own seed file, numbered as the area).
insert into tavn.treenode_type (node_type_id, node_text) values (0, 'Корінь');
