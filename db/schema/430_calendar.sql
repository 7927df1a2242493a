-- The working calendar: one row per date and working mode (dict_job_mode: a five-day or a
-- six-day week). A day off may be worked off on another date (work_date). The program only
-- reads it.
create table tavn.dict_calendar (
  rowid         bigint generated always as identity,
  calendar_id   integer  not null,
  calendar_date date     not null,
  -- 1: a day off in this working mode
  is_weekend    smallint default 0 not null,
  work_date     date,
  job_mode_id   integer  not null,
  constraint pk_dict_calendar primary key (calendar_id),
  constraint ak_dict_calendar_rowid unique (rowid),
  constraint ak_dict_calendar_date unique (job_mode_id, calendar_date),
  constraint fk_dict_calendar_job_mode foreign key (job_mode_id)
    references tavn.dict_job_mode (job_mode_id)
);
