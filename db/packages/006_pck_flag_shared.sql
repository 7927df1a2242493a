-- Flags of the caller's transaction that the server's triggers read.
create schema if not exists pck_flag_shared;

-- Switches the change logs (what an education department changed in a school's data) off or
-- on for the rest of the caller's transaction: an import writes the schools' own data, and a
-- removal takes them away, neither of which is a department's edit. The flag is a row of
-- tavn.log_switched_off for the session's transaction, so logging is on again when the
-- transaction ends, committed or rolled back, whatever happened in between. No program user
-- may call this: only the import's and the removal's own routines (running as the tables'
-- owner) switch the log, and no setting of a session switches it.
create or replace procedure pck_flag_shared.set_disable_log(i_disable boolean)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if coalesce(i_disable, false) then
    insert into log_switched_off (backend_pid, xact_id)
    values (pg_backend_pid(), pg_current_xact_id())
    on conflict (backend_pid) do update set xact_id = excluded.xact_id;
  else
    delete from log_switched_off where backend_pid = pg_backend_pid();
  end if;
end;
$$;
revoke execute on routine pck_flag_shared.set_disable_log from public;

-- Whether the change logs are written now.
create or replace function pck_flag_shared.is_log_enabled()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select not exists (select from log_switched_off l
                      where l.backend_pid = pg_backend_pid()
                        and l.xact_id = pg_current_xact_id_if_assigned())
$$;
