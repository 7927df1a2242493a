-- Where a return's parameters stand in the printed form: the chapters (sections) of each
-- template, the chapter of each parameter, and for each of its cells the column (графа) and
-- line (рядок) of the form. A column of -1 means the chapter has no columns. The cross-school
-- selections group their columns by chapter and explain a column by its cells; the list of a
-- department's edits names a cell by them.
create table tavn.dict_znz_chapter (
  rowid          bigint generated always as identity,
  chapter_id     integer      not null,
  chapter_number integer      not null,
  chapter_name   varchar(200) not null,
  report_id      integer      not null,
  constraint pk_dict_znz_chapter primary key (chapter_id),
  constraint ak_dict_znz_chapter_rowid unique (rowid),
  constraint ak_dict_znz_chapter_number unique (report_id, chapter_number),
  constraint fk_dict_znz_chapter_report foreign key (report_id)
    references tavn.dict_znz_report_catalog (report_id)
);

create table tavn.znz_link_parameter_chapter (
  rowid        bigint generated always as identity,
  parameter_id varchar(12) not null,
  chapter_id   integer     not null,
  constraint pk_znz_link_parameter_chapter primary key (parameter_id, chapter_id),
  constraint ak_znz_link_parameter_chapter_rowid unique (rowid),
  constraint fk_znz_link_par_chapter_par foreign key (parameter_id)
    references tavn.znz_parameter (parameter_id) on delete cascade,
  constraint fk_znz_link_par_chapter_chapter foreign key (chapter_id)
    references tavn.dict_znz_chapter (chapter_id)
);
create index ix_znz_link_parameter_chapter on tavn.znz_link_parameter_chapter (chapter_id);

create table tavn.znz_link_parameter_index (
  rowid        bigint generated always as identity,
  parameter_id varchar(12) not null,
  index_id     integer     not null,
  col          integer     not null,
  line         integer     not null,
  constraint pk_znz_link_parameter_index primary key (parameter_id, index_id),
  constraint ak_znz_link_parameter_index_rowid unique (rowid),
  constraint ch_znz_link_parameter_index_col check (col = -1 or col >= 1),
  constraint ch_znz_link_parameter_index_line check (line >= 1),
  constraint fk_znz_link_par_index_par foreign key (parameter_id)
    references tavn.znz_parameter (parameter_id) on delete cascade,
  constraint fk_znz_link_par_index_index foreign key (index_id)
    references tavn.znz_index (index_id)
);
