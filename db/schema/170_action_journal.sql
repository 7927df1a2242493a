-- The journal of server checks: one row per finding of a check (of a timetable, of lessons,
-- of dictionaries, of classes), read by the check-protocol window. Every row belongs to the
-- database session that ran the check, and a session sees only its own rows, so two users
-- who run the same check at once never see each other's findings.
create table tavn.action_journal (
  action_journal_id bigint generated always as identity
    constraint pk_action_journal primary key,
  action_id integer not null,                   -- the kind of check
  msg_level integer not null
    constraint ch_action_journal_msg_level check (msg_level in (1, 2, 3)),
  data_error text,                              -- "name=value|name=value|…"
  key_id varchar(400),                          -- the record the finding is about
  anketa_type varchar(400),                     -- its kind ("P", "E", "HE", …)
  session_pid integer not null default pg_backend_pid(),
  session_start timestamptz not null,
  created timestamp(0) not null default localtimestamp(0)
);

create index ix_action_journal_session
  on tavn.action_journal (session_pid, session_start, action_id, msg_level, action_journal_id);

alter table tavn.action_journal enable row level security;
