-- The paragraph templates' entity instances and the attributes their texts use, and the
-- orders with their paragraphs.
--
-- An instance is one entity of a template (the second pupil); an attribute row is one of its
-- attributes that the template's text uses: its key is the tag of the attribute's keyword
-- items, parameter_order the number of those items in the text. They go with their template.

create table tavn.dict_order_instance_entity (
  rowid              bigint generated always as identity,
  instance_entity_id varchar(12) not null,
  order_entity_id    integer     not null,
  order_paragraph_id varchar(12) not null,
  number_instance    integer     not null,
  constraint pk_dict_order_instance_entity primary key (instance_entity_id),
  constraint ak_dict_order_instance_entity_rowid unique (rowid),
  constraint ak_dict_order_instance_entity_number
    unique (order_paragraph_id, order_entity_id, number_instance),
  constraint fk_dorder_instance_entity foreign key (order_entity_id)
    references tavn.dict_order_entity (order_entity_id),
  constraint fk_dorder_instance_paragraph foreign key (order_paragraph_id)
    references tavn.dict_order_paragraph (order_paragraph_id) on delete cascade,
  constraint ch_dict_order_instance_number check (number_instance > 0)
);

create table tavn.dict_order_paragraph_prm (
  rowid                  bigint generated always as identity,
  order_par_order_prm_id varchar(12) not null,
  instance_entity_id     varchar(12) not null,
  order_parameter_id     integer     not null,
  parameter_order        integer     not null,
  constraint pk_dict_order_paragraph_prm primary key (order_par_order_prm_id),
  constraint ak_dict_order_paragraph_prm_rowid unique (rowid),
  constraint ak_dict_order_paragraph_prm_parameter unique (instance_entity_id, order_parameter_id),
  constraint fk_dorder_par_prm_instance foreign key (instance_entity_id)
    references tavn.dict_order_instance_entity (instance_entity_id) on delete cascade,
  constraint fk_dorder_par_prm_parameter foreign key (order_parameter_id)
    references tavn.dict_order_parameter (order_parameter_id),
  constraint ch_dict_order_paragraph_prm_order check (parameter_order > 0)
);

-- An order of the school. order_state_id: 1 prepared, 2 under approval, 3 accepted.
-- doc_header and doc_footer are RTF; doc_margin "L=..,R=..,T=..,B=..,M=.." in pixels.
create table tavn.order_tbl (
  rowid          bigint generated always as identity,
  order_id       varchar(12)  not null,
  order_descr    varchar(200),
  order_type_id  varchar(12)  not null,
  order_state_id integer      not null,
  order_date     timestamp(0) not null,
  approve_date   timestamp(0),
  order_series   varchar(10),
  order_number   varchar(10),
  doc_header     text,
  doc_footer     text,
  doc_margin     varchar(1000),
  is_template    smallint default 0 not null,
  is_internal    smallint default 0 not null,
  school_id      integer,
  constraint pk_order_tbl primary key (order_id),
  constraint ak_order_tbl_rowid unique (rowid),
  constraint fk_dordertype_order foreign key (order_type_id)
    references tavn.dict_order_type (order_type_id),
  constraint fk_order_tbl_state foreign key (order_state_id)
    references tavn.dict_order_state (order_state_id),
  constraint fk_order_tbl_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_order_tbl_is_template check (is_template in (0, 1)),
  constraint ch_order_tbl_is_internal check (is_internal in (0, 1))
);
-- An order's number is the school's own within its series and calendar year (the writes of
-- pck_order say so by name first: check_order_number).
create unique index ak_order_tbl_number on tavn.order_tbl
  (school_id, upper(coalesce(btrim(order_series), '')), upper(btrim(order_number)),
   (extract(year from order_date)))
  where btrim(order_number) <> '';

-- A paragraph of an order: its text starts as a copy of its template's.
create table tavn.order_paragraph (
  rowid              bigint generated always as identity,
  paragraph_id       varchar(12) not null,
  order_id           varchar(12) not null,
  order_paragraph_id varchar(12) not null,
  priority           integer     not null,
  is_applied         smallint default 0 not null,
  paragraph_text     text,
  constraint pk_order_paragraph primary key (paragraph_id),
  constraint ak_order_paragraph_rowid unique (rowid),
  constraint fk_order_paragraph_order foreign key (order_id)
    references tavn.order_tbl (order_id) on delete cascade,
  constraint fk_order_paragraph_template foreign key (order_paragraph_id)
    references tavn.dict_order_paragraph (order_paragraph_id),
  constraint ch_order_paragraph_is_applied check (is_applied in (0, 1))
);

create index order_paragraph_order on tavn.order_paragraph (order_id, priority);
create index order_paragraph_template on tavn.order_paragraph (order_paragraph_id);
create index dict_order_instance_entity_paragraph
  on tavn.dict_order_instance_entity (order_paragraph_id);
