-- The dictionaries of the orders: states, what a position does with an order, paragraph
-- types, entity kinds and their attributes, and the paragraph templates. The orders
-- themselves come with the orders' own tables.

create table tavn.dict_order_state (
  rowid            bigint generated always as identity,
  order_state_id   integer     not null,
  order_state_name varchar(60) not null,
  constraint pk_dict_order_state primary key (order_state_id),
  constraint ak_dict_order_state_rowid unique (rowid)
);

-- 2: the position approves the orders whose paragraphs name it.
create table tavn.dict_order_position_operation (
  rowid                         bigint generated always as identity,
  order_position_operation_id   integer     not null,
  order_position_operation_name varchar(60) not null,
  constraint pk_dict_order_position_operation primary key (order_position_operation_id),
  constraint ak_dict_order_position_operation_rowid unique (rowid)
);

create table tavn.dict_paragraph_type (
  rowid               bigint generated always as identity,
  paragraph_type_id   integer     not null,
  paragraph_type_name varchar(60) not null,
  constraint pk_dict_paragraph_type primary key (paragraph_type_id),
  constraint ak_dict_paragraph_type_rowid unique (rowid)
);

-- Kinds of entities a paragraph speaks of: 1 the school, 2 staff, 3 pupils, 4 classes.
create table tavn.dict_order_entity (
  rowid             bigint generated always as identity,
  order_entity_id   integer     not null,
  order_entity_name varchar(50) not null,
  is_used           smallint default 1 not null,
  constraint pk_dict_order_entity primary key (order_entity_id),
  constraint ak_dict_order_entity_rowid unique (rowid),
  constraint ch_dict_order_entity_is_used check (is_used in (0, 1))
);

-- Attributes of an entity kind. select_sql is the statement that offers the values (run by
-- the orders' value pickers), sql_id_field and sql_value_field name its id and text
-- columns; editor_name, when set, the dictionary the value is picked from.
create table tavn.dict_order_parameter (
  rowid                     bigint generated always as identity,
  order_parameter_id        integer     not null,
  order_parameter_name      varchar(80) not null,
  order_entity_id           integer,
  order_parameter_type_id   integer,
  parent_order_parameter_id integer,
  select_sql                text,
  sql_id_field              varchar(80),
  sql_value_field           varchar(80),
  editor_name               varchar(50),
  is_used                   smallint default 1 not null,
  constraint pk_dict_order_parameter primary key (order_parameter_id),
  constraint ak_dict_order_parameter_rowid unique (rowid),
  constraint fk_dorder_parameter_entity foreign key (order_entity_id)
    references tavn.dict_order_entity (order_entity_id),
  constraint fk_dorder_parameter_parent foreign key (parent_order_parameter_id)
    references tavn.dict_order_parameter (order_parameter_id),
  constraint ch_dict_order_parameter_is_used check (is_used in (0, 1))
);

create table tavn.dict_paragraph_type_parameter (
  rowid              bigint generated always as identity,
  paragraph_type_id  integer not null,
  order_parameter_id integer not null,
  constraint pk_dict_paragraph_type_parameter primary key (paragraph_type_id, order_parameter_id),
  constraint ak_dict_paragraph_type_parameter_rowid unique (rowid),
  constraint fk_dpar_type_prm_type foreign key (paragraph_type_id)
    references tavn.dict_paragraph_type (paragraph_type_id),
  constraint fk_dpar_type_prm_parameter foreign key (order_parameter_id)
    references tavn.dict_order_parameter (order_parameter_id)
);

-- Paragraph templates: doc_paragraph is the template's text (RTF).
create table tavn.dict_order_paragraph (
  rowid                bigint generated always as identity,
  order_paragraph_id   varchar(12) not null,
  order_paragraph_name varchar(80) not null,
  doc_paragraph        text,
  paragraph_type_id    integer,
  is_used              smallint default 1 not null,
  updatescript         text,
  school_id            integer,
  constraint pk_dict_order_paragraph primary key (order_paragraph_id),
  constraint ak_dict_order_paragraph_rowid unique (rowid),
  constraint ak_dict_order_paragraph_name unique (school_id, order_paragraph_name),
  constraint fk_dorder_paragraph_type foreign key (paragraph_type_id)
    references tavn.dict_paragraph_type (paragraph_type_id),
  constraint fk_dorder_paragraph_school foreign key (school_id)
    references tavn.dict_school (school_id),
  constraint ch_dict_order_paragraph_name check (btrim(order_paragraph_name) <> ''),
  constraint ch_dict_order_paragraph_is_used check (is_used in (0, 1))
);
