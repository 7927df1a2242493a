-- Writing the journal of server checks. A check clears its own earlier findings, then adds
-- one row per finding; the rows stay with the session that ran it (see action_journal).
create schema if not exists pck_action_journal;

-- When the calling session began: with its process id the key of its journal rows (a process
-- id alone is reused by later sessions).
create or replace function pck_action_journal.session_start() returns timestamptz
  language sql stable
  set search_path = tavn, oracle, public, pg_temp
as $$
  select backend_start from pg_stat_activity where pid = pg_backend_pid()
$$;
grant execute on routine pck_action_journal.session_start to tavn_user;

-- Program users read the journal rows of their own session and nothing else.
drop policy if exists action_journal_own_session on tavn.action_journal;
create policy action_journal_own_session on tavn.action_journal for select
  using (session_pid = pg_backend_pid() and session_start = pck_action_journal.session_start());

-- One "name=value" pair of a finding's text. A "|" in the value is doubled, so that it never
-- splits the text; the reader turns "||" back into one.
create or replace function pck_action_journal.pair(i_name varchar, i_value text)
  returns text
  language sql immutable
as $$
  select concat(i_name, '=', replace(i_value, '|', '||'))
$$;

-- Drops the calling session's findings of a check, and the rows of sessions that have ended
-- (also those of an ended session whose process id a later session has taken over; a start
-- this routine may not see counts as the same session).
create or replace procedure pck_action_journal.clear_action(i_action_id integer)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  delete from action_journal
   where session_pid = pg_backend_pid()
     and session_start = pck_action_journal.session_start()
     and action_id = i_action_id;
  delete from action_journal j
   where not exists (select 1
                       from pg_stat_activity a
                      where a.pid = j.session_pid
                        and (a.backend_start is null or a.backend_start = j.session_start));
end
$$;

-- Adds one finding of a check to the calling session's journal.
create or replace procedure pck_action_journal.write_finding(i_action_id integer,
                                                            i_msg_level integer,
                                                            i_data_error text,
                                                            i_key_id varchar default null,
                                                            i_anketa_type varchar default null)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  insert into action_journal (action_id, msg_level, data_error, key_id, anketa_type,
                              session_pid, session_start)
  values (i_action_id, i_msg_level, i_data_error, i_key_id, i_anketa_type, pg_backend_pid(),
          pck_action_journal.session_start());
end
$$;
