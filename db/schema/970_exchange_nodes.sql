-- The exchange nodes: named participants of the exchange of packages, each tied to a school of
-- the register. The nodes window lists and edits those of the installation's own school.
create table tavn.ds_node (
  node_id     varchar(12)  not null,
  node_name   varchar(200),
  parent_node varchar(12),
  node_admin  varchar(63),
  node_status integer,
  school_id   integer      not null,
  rowid       bigint generated always as identity,
  constraint pk_ds_node primary key (node_id),
  constraint ak_ds_node_rowid unique (rowid),
  constraint fk_ds_node_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint fk_ds_node_parent foreign key (parent_node) references tavn.ds_node (node_id),
  constraint ch_ds_node_name check (btrim(node_name) <> '')
);
create index ix_ds_node_school on tavn.ds_node (school_id);
create index ix_ds_node_parent on tavn.ds_node (parent_node);
