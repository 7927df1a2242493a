-- The exchange nodes: the text of their parent key and the filter tree of their list (1700:
-- regions, their districts, their schools).
insert into tavn.dict_constraint_message (constraint_name, constraint_key, message)
values ('FK_DS_NODE_PARENT', 'DU', 'Вузол є батьківським для інших вузлів.')
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (1700, 0, 7001), (1700, 7001, 7002), (1700, 7002, 413)
on conflict do nothing;
