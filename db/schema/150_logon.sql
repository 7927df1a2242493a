-- The journal of logons.
-- One row per session of the program: who, when, from where and with which program version.
-- A session is known by its server process and the moment that process began, so a row can
-- be written only once per session, however often the journal routine is called.
create table if not exists tavn.log_logons (
  log_logon_id    bigint generated always as identity,
  logon_date      timestamp(0) default localtimestamp(0) not null,
  user_name       varchar(63)  not null,
  client_address  varchar(64),
  program_version varchar(50),
  program_name    varchar(100),
  backend_pid     integer      not null,
  backend_start   timestamp with time zone not null,
  constraint pk_log_logons primary key (log_logon_id),
  constraint ak_log_logons_session unique (backend_pid, backend_start)
);
