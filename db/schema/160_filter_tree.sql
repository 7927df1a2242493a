-- The metadata of the filter trees of the list windows. A tree type (tree_type_id) is a graph
-- of node types joined by bonds; the client reads both and builds each node's condition from
-- them. The texts in node_table are run by the client as written (they are ours, not users'),
-- so only the owner of db/ writes these tables; program users read them.

create table tavn.treenode_type (
  node_type_id            integer       not null,
  -- caption of the level ("Класи")
  node_text               varchar(100),
  -- key column of the level's values: matched against the tree's base query and naming the
  -- bind variable "VT_" + it
  node_field_id           varchar(30),
  -- caption column of the level's values
  node_field              varchar(30),
  -- a table name or a query listing the values; its second column is the sort column
  node_table              text,
  -- 0: values tested with EXISTS against the rows above, 1: joined with them (DISTINCT)
  node_optimize_method    integer       default 0 not null,
  -- 1: the key is a string, 0: an integer
  is_node_field_id_string integer       default 0 not null,
  -- 1: the values form a hierarchy through parent_field
  is_hierarchic           integer       default 0 not null,
  parent_field            varchar(30),
  -- picture of the level's nodes (PNG or BMP)
  node_icon               bytea,
  constraint pk_treenode_type primary key (node_type_id),
  constraint ch_treenode_type_method check (node_optimize_method in (0, 1)),
  constraint ch_treenode_type_flags
    check (is_node_field_id_string in (0, 1) and is_hierarchic in (0, 1)),
  -- Column names go into the client's statements: plain names only.
  constraint ch_treenode_type_columns
    check (node_type_id = 0
           or (node_field_id is not null and node_field_id ~ '^[A-Za-z_][A-Za-z0-9_$]*$'
               and node_field is not null and node_field ~ '^[A-Za-z_][A-Za-z0-9_$]*$'
               and node_table is not null)),
  constraint ch_treenode_type_parent
    check (is_hierarchic = 0
           or (parent_field is not null and parent_field ~ '^[A-Za-z_][A-Za-z0-9_$]*$'))
);

comment on table tavn.treenode_type is
  'Levels of the filter trees; node_type_id 0 is the root of every tree';

-- Further columns named like a level's key column may be added to a bond: the value of such a
-- column becomes the filter value of the level it leads to.
create table tavn.treenode_bond (
  tree_type_id integer not null,
  node_from    integer not null,
  node_to      integer not null,
  constraint pk_treenode_bond primary key (tree_type_id, node_from, node_to),
  constraint fk_treenode_bond_from foreign key (node_from)
    references tavn.treenode_type (node_type_id),
  constraint fk_treenode_bond_to foreign key (node_to)
    references tavn.treenode_type (node_type_id),
  constraint ch_treenode_bond_to check (node_to <> 0)
);

comment on table tavn.treenode_bond is
  'Bonds of the filter trees: under a value of node_from (0: the root) stands node_to';
