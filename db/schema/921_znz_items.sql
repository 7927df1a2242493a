-- The statistical returns' items and their cells: the catalogue of return templates, the items
-- (one school's return for one study year), the parameters that say what a cell counts or
-- lists, and the values stored for an item.

create table tavn.dict_znz_report_catalog (
  rowid          bigint generated always as identity,
  report_id      integer      not null,
  report_type_id integer      not null,
  report_name    varchar(200) not null,
  actual_from    date,
  constraint pk_dict_znz_report_catalog primary key (report_id),
  constraint ak_dict_znz_report_catalog_rowid unique (rowid),
  constraint ch_dict_znz_report_catalog_type check (report_type_id in (1, 3))
);

create table tavn.dict_znz_item_state (
  rowid           bigint generated always as identity,
  item_state_id   integer      not null,
  item_state_name varchar(100) not null,
  constraint pk_dict_znz_item_state primary key (item_state_id),
  constraint ak_dict_znz_item_state_rowid unique (rowid)
);

create table tavn.znz_item (
  rowid         bigint generated always as identity,
  item_id       varchar(12) not null,
  report_id     integer     not null,
  study_year_id integer     not null,
  school_id     integer     not null,
  item_state_id integer     default 0 not null,
  date_modified timestamp(3),
  date_checked  timestamp(3),
  constraint pk_znz_item primary key (item_id),
  constraint ak_znz_item_rowid unique (rowid),
  constraint ak_znzitem_s_y_r unique (school_id, study_year_id, report_id),
  constraint fk_znz_item_report foreign key (report_id)
    references tavn.dict_znz_report_catalog (report_id),
  constraint fk_znz_item_year foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  constraint fk_znz_item_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint fk_znz_item_state foreign key (item_state_id)
    references tavn.dict_znz_item_state (item_state_id)
);

-- The indexes a parameter's cells are named by belong to one group of znz_index
-- (index_group_id); the index "NOINDEX" (index 0, no group) names the one cell of a parameter
-- without indexes. The parameter's SQL takes its index list as the text :INDEX_NAME
-- ("1,2,3"), always bound as a value (is_string_not_subst is kept for the forms that ask).
create table tavn.znz_parameter (
  rowid               bigint generated always as identity,
  parameter_id        varchar(12)  not null,
  parameter_name      varchar(40)  not null,
  report_id           integer,
  sql                 text,
  is_text             smallint     default 0 not null,
  entity_id           integer,
  comments            varchar(1000),
  index_group_id      integer,
  is_string_not_subst smallint     default 1 not null,
  constraint pk_znz_parameter primary key (parameter_id),
  constraint ak_znz_parameter_rowid unique (rowid),
  constraint ak_znz_parameter_name unique (parameter_name),
  constraint ch_znz_parameter_name_lower check (parameter_name = lower(parameter_name)),
  constraint fk_znz_parameter_report foreign key (report_id)
    references tavn.dict_znz_report_catalog (report_id)
);

create table tavn.znz_report_value (
  rowid           bigint generated always as identity,
  report_value_id varchar(12)   not null,
  item_id         varchar(12)   not null,
  parameter_id    varchar(12)   not null,
  index_id        integer       not null,
  value           varchar(4000),
  constraint pk_znz_report_value primary key (report_value_id),
  constraint ak_znz_report_value_rowid unique (rowid),
  constraint ak_znz_report_value_cell unique (item_id, parameter_id, index_id),
  constraint fk_znz_report_value_item foreign key (item_id)
    references tavn.znz_item (item_id) on delete cascade,
  constraint fk_znz_report_value_parameter foreign key (parameter_id)
    references tavn.znz_parameter (parameter_id),
  constraint fk_znz_report_value_index foreign key (index_id)
    references tavn.znz_index (index_id)
);
