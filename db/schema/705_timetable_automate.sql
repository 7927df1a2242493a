-- Automatic timetabling: the one job of the installation (its state, parameters, the stop
-- request and the worker's heartbeat), the input-data errors the preparation finds, the
-- lessons the job has to place (activities) and the places it found so far. The job itself is
-- run by the timetabling worker, a program beside the database server that logs on as a role
-- of its own (docs/timetable-automate.md).

-- The role the worker's login role is a member of. It may execute the worker's routines of
-- pck_schedule_automate and nothing else; it is no program user.
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'tavn_sch_worker') then
    create role tavn_sch_worker nologin;
  end if;
end
$$;

-- The job: one row. States: 0 not started, 1 being prepared, 2 running, 3 stopped (or its
-- worker fell silent), 4 running again after a stop, 5 done with lessons left unplaced,
-- 6 done. The parameters are those of the last start; week, half-year and shift 1-based.
create table tavn.schedule_job (
  job_id               integer      default 1 not null,
  state_id             integer      default 0 not null,
  schedule_name        varchar(200),
  week_schedule_id     integer,
  half_year_id         integer,
  lesson_session_id    integer,
  is_full              integer,
  study_year_id        integer,
  is_sparen            integer,
  -- 1 once "Зупинити" asked the worker to stop; the worker confirms with state 3.
  stop_requested       smallint     default 0 not null,
  -- The last sign of life of the worker that runs the job (or the start, before one took it).
  heartbeat            timestamptz,
  -- The server process of the worker's session that runs the job.
  worker_pid           integer,
  -- The version the job stored at its end.
  schedules_catalog_id varchar(12),
  -- The transaction that stored it and held its lessons to the collision rules as a whole
  -- (pck_schedule_automate.worker_finish): its commit does not check them again one by one.
  checked_xact         xid8,
  constraint pk_schedule_job primary key (job_id),
  constraint ch_schedule_job_one check (job_id = 1),
  constraint ch_schedule_job_state check (state_id between 0 and 6),
  constraint ch_schedule_job_stop check (stop_requested in (0, 1))
);
insert into tavn.schedule_job (job_id, state_id) values (1, 0) on conflict do nothing;

-- What the preparation found wrong in the input data of a study year. Types: 1 a class (no
-- plan, more hours than free lessons), 2 a teacher (a planned discipline of a class or group
-- without one, more hours than the teacher has lessons), 3 a cabinet (a discipline without a
-- cabinet, or none seats the group), 4 a lesson the job could not place.
create table tavn.schedule_error (
  rowid         bigint generated always as identity,
  error_id      varchar(24)  not null,
  error_text    varchar(512) not null,
  error_type    integer      not null,
  group_id      varchar(24),
  employee_id   varchar(24),
  cabinet_id    varchar(24),
  discipline_id integer,
  parallel_id   integer,
  study_year_id integer,
  constraint pk_schedule_error primary key (error_id),
  constraint ak_schedule_error_rowid unique (rowid)
);

-- The lessons a job places: one row per teacher's hours of a discipline in a class or group
-- (hour_half_year lessons a week), with what the placing needs of the group.
create table tavn.schedule_activity (
  activity_id       integer      not null,
  employee_id       varchar(12)  not null,
  study_group_id    varchar(12)  not null,
  department_id     varchar(12)  not null,
  -- null for the whole class; the groups of one division may learn at one time.
  divide_key        varchar(12),
  is_department     smallint     not null,
  discipline_id     integer      not null,
  hour_half_year    integer      not null,
  pupil_count       integer,
  parallel_id       integer      not null,
  lesson_session_id integer      not null,
  constraint pk_schedule_activity primary key (activity_id),
  constraint ch_schedule_activity_hours check (hour_half_year > 0)
);

-- The places found: one row per lesson of an activity.
create table tavn.schedule_automate (
  schedule_id      varchar(12) not null,
  activity_id      integer     not null,
  day_id           integer     not null,
  lesson_number_id integer     not null,
  week_schedule_id integer     not null,
  cabinet_id       varchar(12),
  constraint pk_schedule_automate primary key (schedule_id),
  constraint fk_sch_activity_automate foreign key (activity_id)
    references tavn.schedule_activity (activity_id) on delete cascade
);
create index ix_schedule_automate_activity on tavn.schedule_automate (activity_id);

-- The most lessons a day of each year of schooling under the sanitary rules (a full timetable
-- keeps to them).
create table tavn.dict_sanitary_day_max (
  parallel_id     integer not null,
  max_day_lessons integer not null,
  constraint pk_dict_sanitary_day_max primary key (parallel_id),
  constraint ch_dict_sanitary_day_max check (max_day_lessons between 1 and 14)
);
