-- The languages and profiles dictionary of the returns, and the parameters a department
-- leaves out of its cross-school selections.

-- The parts of the dictionary: which entries may fill the rows of a section (sql_prompt: a
-- query giving id_field and name_field), at most how many (max_row_count), and which entries
-- are proposed for a new item (sql_default: a query giving id_field, most frequent first;
-- none for a part the school's data says nothing of). Seeded; no window writes it.
create table tavn.dict_znz_lang_part (
  rowid         bigint generated always as identity,
  part_id       integer      not null,
  report_id     integer      not null,
  part_name     varchar(200) not null,
  display_label varchar(200) not null,
  sql_prompt    text         not null,
  max_row_count integer      not null,
  sql_default   text,
  constraint pk_dict_znz_lang_part primary key (part_id),
  constraint ak_dict_znz_lang_part_rowid unique (rowid),
  constraint ch_dict_znz_lang_part_max check (max_row_count >= 1),
  constraint fk_dict_znz_lang_part_report foreign key (report_id)
    references tavn.dict_znz_report_catalog (report_id)
);

-- A save renumbers the rows of a part one by one: the numbers and entries are unique when the
-- transaction ends.
alter table tavn.znz_lang
  drop constraint ak_znz_lang_order,
  add constraint ak_znz_lang_order unique (item_id, part_id, order_id)
    deferrable initially deferred,
  add constraint ak_znz_lang_entry unique (item_id, part_id, discipline_id)
    deferrable initially deferred,
  add constraint ch_znz_lang_order check (order_id >= 1),
  add constraint fk_znz_lang_part foreign key (part_id)
    references tavn.dict_znz_lang_part (part_id);

-- The rows of the session's current report item (pck_znz.set_item): what the section forms
-- print into their language rows.
create view tavn.v_znz_lang as
select zl.lang_id, zl.item_id, zl.part_id, zl.discipline_id, zl.order_id
  from tavn.znz_lang zl
 where zl.item_id = nullif(current_setting('tavn_znz.item_id', true), '');

-- The special (correction) classes of every school and year: a school with one of them fills
-- the rows of the 83-РВК that only special schools fill.
create view tavn.v_znz_filter_correction_deps as
select d.department_id, d.school_id, d.study_year_id
  from tavn.department d
 where d.study_class_type_id = 4;

-- Parameters a department hides from its cross-school selections.
create table tavn.znz_link_hide_param (
  rowid        bigint generated always as identity,
  parameter_id varchar(12) not null,
  constraint pk_znz_link_hide_param primary key (parameter_id),
  constraint ak_znz_link_hide_param_rowid unique (rowid),
  constraint fk_znz_link_hide_param_par foreign key (parameter_id)
    references tavn.znz_parameter (parameter_id) on delete cascade
);
