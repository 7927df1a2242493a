-- The journal of logons.
-- One row per logon of the program: who, when, from where and with which program version.
create table if not exists tavn.log_logons (
  log_logon_id    bigint generated always as identity,
  logon_date      timestamp(0) default localtimestamp(0) not null,
  user_name       varchar(63)  not null,
  client_address  varchar(64),
  program_version varchar(50),
  program_name    varchar(100),
  constraint pk_log_logons primary key (log_logon_id)
);
