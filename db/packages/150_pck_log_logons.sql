-- The journal of logons. The program writes its row after every logon; the user, the time,
-- the computer and the session are the server's own knowledge, never the client's word. A
-- session gets one row: further calls in it write nothing, so a loop of calls cannot bury the
-- real logons.
create schema if not exists pck_log_logons;

create or replace procedure pck_log_logons.log_logon(i_program_version varchar,
                                                     i_program_name varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  insert into log_logons (user_name, client_address, program_version, program_name,
                          backend_pid, backend_start)
  select session_user, host(inet_client_addr()), left(i_program_version, 50),
         left(i_program_name, 100), a.pid, a.backend_start
    from pg_catalog.pg_stat_activity a
   where a.pid = pg_catalog.pg_backend_pid()
  on conflict (backend_pid, backend_start) do nothing;
end
$$;
grant execute on routine pck_log_logons.log_logon to tavn_user;
