-- The data of a report's run entry and the log of runs: the data queries (pipelines) of a run
-- entry, its query variables with their order and captions, and one row per logged run.
-- The rows are written by the database's administrator (report definitions are data of the
-- installation); program users read them, and the report manager runs their SQL with the
-- user's own rights.

-- A data query of a run entry; a detail names its master pipeline of the same entry.
create table tavn.rm_pipeline (
  rowid              bigint generated always as identity,
  pipeline_id        varchar(12)  not null,
  sql_text           text         not null,
  pipeline_name      varchar(40)  not null,
  report_id          varchar(12)  not null,
  pipeline_order     integer      default 0 not null,
  pipeline_type      integer      default 0 not null,
  master_pipeline_id varchar(12),
  constraint pk_rm_pipeline primary key (pipeline_id),
  constraint ak_rm_pipeline_rowid unique (rowid),
  constraint ak_rm_pipeline_name unique (report_id, pipeline_name),
  constraint fk_rm_pipeline_report foreign key (report_id) references tavn.rm_report,
  constraint fk_rm_pipeline_master foreign key (master_pipeline_id) references tavn.rm_pipeline,
  constraint ch_rm_pipeline_name check (pipeline_name ~ '^[A-Za-z_][A-Za-z0-9_]*$')
);
create index ie_rm_pipeline_report on tavn.rm_pipeline (report_id);

-- The questions of a run entry, in their order; a caption replaces the variable's title.
create table tavn.rm_query_variables (
  rowid          bigint generated always as identity,
  report_id      varchar(12)  not null,
  variable_id    varchar(12)  not null,
  caption        varchar(200),
  variable_order integer,
  constraint pk_rm_query_variables primary key (report_id, variable_id),
  constraint ak_rm_query_variables_rowid unique (rowid),
  constraint fk_rm_query_var_report foreign key (report_id) references tavn.rm_report,
  constraint fk_rm_query_var_variable foreign key (variable_id) references tavn.rm_variables
);

-- One row per run of a report that asks to be logged: who ran it, when, and how long its
-- data took (in days, as the report manager measures it; the output's time not counted).
create table tavn.rm_report_log (
  rowid       bigint generated always as identity,
  report_id   varchar(12)  not null,
  user_name   varchar(63)  default session_user not null,
  run_date    timestamp(0) default localtimestamp(0) not null,
  duration    double precision not null,
  constraint pk_rm_report_log primary key (rowid),
  constraint fk_rm_report_log_report foreign key (report_id) references tavn.rm_report,
  constraint ch_rm_report_log_duration check (duration >= 0)
);
create index ie_rm_report_log_report on tavn.rm_report_log (report_id, run_date);
