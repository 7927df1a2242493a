-- What hangs on a report item besides its values: the language rows of its sections, the
-- instruction and glossary of the templates (help paragraphs, linked to parameters and to
-- rules), the correctness rules and their results per item, and the logs of what an education
-- department changed in a school's return and passport.

-- The rows of a section that the school's languages, subjects or profiles fill, in order.
create table tavn.znz_lang (
  rowid         bigint generated always as identity,
  lang_id       varchar(12) not null,
  item_id       varchar(12) not null,
  part_id       integer     not null,
  discipline_id integer     not null,
  order_id      integer     not null,
  constraint pk_znz_lang primary key (lang_id),
  constraint ak_znz_lang_rowid unique (rowid),
  constraint ak_znz_lang_order unique (item_id, part_id, order_id),
  constraint fk_znz_lang_item foreign key (item_id)
    references tavn.znz_item (item_id) on delete cascade
);

-- Paragraphs of a template's filling instruction (type 1) and glossary (type 2), and the help
-- of its cells (type 0).
create table tavn.dict_znz_help (
  rowid               bigint generated always as identity,
  help_id             integer       not null,
  report_id           integer       not null,
  instruction_type_id integer       default 0 not null,
  help_name           varchar(200),
  help_text           varchar(4000) not null,
  sort_order          integer,
  constraint pk_dict_znz_help primary key (help_id),
  constraint ak_dict_znz_help_rowid unique (rowid),
  constraint ch_dict_znz_help_type check (instruction_type_id in (0, 1, 2)),
  constraint fk_dict_znz_help_report foreign key (report_id)
    references tavn.dict_znz_report_catalog (report_id)
);

create table tavn.znz_link_parameter_help (
  rowid        bigint generated always as identity,
  parameter_id varchar(12) not null,
  help_id      integer     not null,
  constraint pk_znz_link_parameter_help primary key (parameter_id, help_id),
  constraint ak_znz_link_parameter_help_rowid unique (rowid),
  constraint fk_znz_link_par_help_par foreign key (parameter_id)
    references tavn.znz_parameter (parameter_id),
  constraint fk_znz_link_par_help_help foreign key (help_id)
    references tavn.dict_znz_help (help_id)
);

-- A correctness rule of a template: a comparison of two sums over the item's cells, written
-- in the rule language of pck_interpretator (cells as {parameter} or {parameter:index},
-- numbers, + - * / and parentheses, one of = <> < > <= >=). It is read and computed by the
-- interpreter, never run as SQL. rule_view is the rule as the user reads it; a strict rule's
-- failure is an error, any other's a remark.
create table tavn.dict_znz_rule (
  rowid      bigint generated always as identity,
  rule_id    integer       not null,
  report_id  integer       not null,
  rule_text  varchar(4000) not null,
  rule_view  varchar(4000) not null,
  is_strict  smallint      default 1 not null,
  constraint pk_dict_znz_rule primary key (rule_id),
  constraint ak_dict_znz_rule_rowid unique (rowid),
  constraint ch_dict_znz_rule_strict check (is_strict in (0, 1)),
  constraint fk_dict_znz_rule_report foreign key (report_id)
    references tavn.dict_znz_report_catalog (report_id)
);

create table tavn.znz_link_rule_help (
  rowid   bigint generated always as identity,
  rule_id integer not null,
  help_id integer not null,
  constraint pk_znz_link_rule_help primary key (rule_id, help_id),
  constraint ak_znz_link_rule_help_rowid unique (rowid),
  constraint fk_znz_link_rule_help_rule foreign key (rule_id)
    references tavn.dict_znz_rule (rule_id),
  constraint fk_znz_link_rule_help_help foreign key (help_id)
    references tavn.dict_znz_help (help_id)
);

-- The result of a rule for an item: 1 passed, 0 failed; the rule as the user reads it and
-- the rule with the item's numbers put in.
create table tavn.znz_rule_result (
  rowid          bigint generated always as identity,
  item_id        varchar(12)   not null,
  rule_id        integer       not null,
  check_result   smallint      not null,
  user_rule_view varchar(4000),
  values_str     varchar(4000),
  constraint pk_znz_rule_result primary key (item_id, rule_id),
  constraint ak_znz_rule_result_rowid unique (rowid),
  constraint ch_znz_rule_result check (check_result in (0, 1)),
  constraint fk_znz_rule_result_item foreign key (item_id)
    references tavn.znz_item (item_id) on delete cascade,
  constraint fk_znz_rule_result_rule foreign key (rule_id)
    references tavn.dict_znz_rule (rule_id)
);

-- What an education department changed, written by triggers while the installation is a
-- department's and logging is not switched off for the transaction
-- (pck_flag_shared.set_disable_log: an import brings the schools' own data). A cell's row
-- keeps the value written ("I" a new cell, "U" a changed one, "D" a cell removed, no value);
-- a passport's row keeps what the school had before the change.
create table tavn.log_znz_report_value (
  rowid        bigint generated always as identity,
  item_id      varchar(12)   not null,
  parameter_id varchar(12)   not null,
  index_id     integer       not null,
  value        varchar(4000),
  operation    char(1)       not null,
  log_date     timestamp(3)  default localtimestamp(3) not null,
  log_user     varchar(128)  default session_user not null,
  constraint pk_log_znz_report_value primary key (rowid),
  constraint ch_log_znz_report_value_op check (operation in ('I', 'U', 'D')),
  constraint fk_log_znz_report_value_item foreign key (item_id)
    references tavn.znz_item (item_id) on delete cascade
);
create index ix_log_znz_report_value_item on tavn.log_znz_report_value (item_id);

create table tavn.log_dict_setting_tavn (
  rowid     bigint generated always as identity,
  school_id integer      not null,
  old_row   jsonb,
  operation char(1)      not null,
  log_date  timestamp(3) default localtimestamp(3) not null,
  log_user  varchar(128) default session_user not null,
  constraint pk_log_dict_setting_tavn primary key (rowid),
  constraint ch_log_dict_setting_tavn_op check (operation in ('I', 'U', 'D'))
);
create index ix_log_dict_setting_tavn_school on tavn.log_dict_setting_tavn (school_id);

create table tavn.log_znz_link_defect_school (
  rowid     bigint generated always as identity,
  school_id integer      not null,
  defect_id integer      not null,
  operation char(1)      not null,
  log_date  timestamp(3) default localtimestamp(3) not null,
  log_user  varchar(128) default session_user not null,
  constraint pk_log_znz_link_defect_school primary key (rowid),
  constraint ch_log_znz_link_defect_school_op check (operation in ('I', 'D'))
);
create index ix_log_znz_link_defect_school on tavn.log_znz_link_defect_school (school_id);

-- The states an education department gave an item: the state before and after, who and when.
create table tavn.log_znz_item_state (
  rowid              bigint generated always as identity,
  item_id            varchar(12)  not null,
  old_item_state_id  integer      not null,
  item_state_id      integer      not null,
  log_date           timestamp(3) default localtimestamp(3) not null,
  log_user           varchar(128) default session_user not null,
  constraint pk_log_znz_item_state primary key (rowid),
  constraint fk_log_znz_item_state_item foreign key (item_id)
    references tavn.znz_item (item_id) on delete cascade
);
create index ix_log_znz_item_state_item on tavn.log_znz_item_state (item_id);
