-- The prepared header and footer texts of orders, and the reserved numbers of the order
-- numerators (the numerators themselves are a dictionary of the school: 320_dict_school.sql).

-- header_footer_text is the text as RTF; is_header 1 for a header, 0 for a footer.
create table tavn.dict_order_header_footer (
  rowid              bigint generated always as identity,
  header_footer_id   varchar(12) not null,
  header_footer_name varchar(60) not null,
  header_footer_date timestamp(0) not null,
  is_header          smallint not null,
  header_footer_text text,
  school_id          integer,
  constraint pk_dict_order_header_footer primary key (header_footer_id),
  constraint ak_dict_order_header_footer_rowid unique (rowid),
  constraint ch_dict_order_header_footer_is_header check (is_header in (0, 1)),
  constraint ch_dict_order_header_footer_name check (btrim(header_footer_name) <> ''),
  constraint fk_dorder_header_footer_school foreign key (school_id)
    references tavn.dict_school (school_id)
);

-- Numbers a numerator must not hand out (kept for orders registered by hand). They go with
-- their numerator.
create table tavn.counter_reserved_number (
  rowid               bigint generated always as identity,
  reserved_number_id  varchar(12) not null,
  reserved_number_val bigint not null,
  order_numerator_id  varchar(12) not null,
  constraint pk_counter_reserved_number primary key (reserved_number_id),
  constraint ak_counter_reserved_number_rowid unique (rowid),
  constraint ak_counter_reserved_number_val unique (order_numerator_id, reserved_number_val),
  constraint ch_counter_reserved_number_val check (reserved_number_val >= 0),
  constraint fk_counter_reserved_numerator foreign key (order_numerator_id)
    references tavn.dict_order_numerator (order_numerator_id) on delete cascade
);
