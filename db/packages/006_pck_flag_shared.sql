-- Flags of the caller's transaction that the server's triggers read.
create schema if not exists pck_flag_shared;

-- Switches the change logs (what an education department changed in a school's data) off or
-- on for the rest of the caller's transaction: an import writes the schools' own data, which
-- is no department's edit. The flag is local to the transaction, so logging is on again when
-- it ends, committed or rolled back, whatever happened in between.
create or replace procedure pck_flag_shared.set_disable_log(i_disable boolean)
language plpgsql
as $$
begin
  perform set_config('tavn.disable_log', case when i_disable then '1' else '' end, true);
end;
$$;
grant execute on routine pck_flag_shared.set_disable_log to tavn_user;

-- Whether the change logs are written now.
create or replace function pck_flag_shared.is_log_enabled()
returns boolean
language sql
stable
as $$ select coalesce(current_setting('tavn.disable_log', true), '') <> '1' $$;
