-- The tree of the users' window (tree 2100): groups with their users, and every user. After
-- the root of every tree (160_filter_tree.sql).
insert into tavn.treenode_type (node_type_id, node_text, node_field_id, node_field,
                                node_table, node_optimize_method, is_node_field_id_string,
                                is_hierarchic, parent_field)
values (2110, 'Групи', 'USER_GROUP_ID', 'GROUP_NAME',
        'select user_usergroup_id user_group_id, login group_name from um_valid_user '
        'where is_user = 0', 0, 1, 0, null),
       (2111, 'Користувачі', 'USER_ID', 'USER_NAME',
        'select user_usergroup_id user_id, login user_name from um_valid_user '
        'where is_user = 1', 0, 1, 0, null)
on conflict do nothing;

insert into tavn.treenode_bond (tree_type_id, node_from, node_to)
values (2100, 0, 2110), (2100, 2110, 2111), (2100, 0, 2111)
on conflict do nothing;
