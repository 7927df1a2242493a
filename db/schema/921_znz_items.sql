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
-- counted_indexes names the indexes the SQL counts ("2"), when it counts only some cells of
-- the parameter (the others are typed by the school); null: every cell the SQL gives.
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
  counted_indexes     varchar(400),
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

-- The pupils' class on a day is that of the version of their card dated not after it: the
-- returns count the pupils of a class from the versions that name it.
create index ix_hist_pupil_department on tavn.hist_pupil (department_id);

-- The rights on the returns (seed/927_znz_rights.sql): the group roles whose membership
-- follows them (pck_um_admin_shared.sync_admin_role). um_tavn_znz reads the returns of the
-- schools the installation serves ("Заповнення статистичних звітів" 16, "Прийняття
-- статистичних звітів" 17 or administration), um_tavn_znz_fill fills them (16 or 1),
-- um_tavn_znz_accept accepts, refuses and reopens them in an education department (17 or 1).
do $$
declare
  r text;
begin
  foreach r in array array['um_tavn_znz', 'um_tavn_znz_fill', 'um_tavn_znz_accept'] loop
    if not exists (select from pg_catalog.pg_roles where rolname = r) then
      execute format('create role %I nologin', r);
    end if;
  end loop;
end
$$;
insert into tavn.um_operation_role (role_name, operation_ids)
values ('um_tavn_znz', '{1,16,17}'), ('um_tavn_znz_fill', '{1,16}'),
       ('um_tavn_znz_accept', '{1,17}')
on conflict (role_name) do update set operation_ids = excluded.operation_ids;
