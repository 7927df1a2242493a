-- The check of the server's date against the program's own date (table program_date), and its
-- recalculation by an administrator.
create schema if not exists pck_time_control;

-- 1 when the server's date is not earlier than the latest date the program has seen (that
-- date then moves on to today), -1 when it is earlier: the server's clock was turned back or
-- the program's date was set ahead. An installation that has no date yet takes today's.
create or replace function pck_time_control.is_correct_date() returns integer
language plpgsql
volatile
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_actual date;
begin
  select p.actual_date into v_actual from program_date p where p.program_date_id = 1;
  if v_actual is not null and current_date < v_actual then
    return -1;
  end if;
  insert into program_date (program_date_id, actual_date)
  values (1, current_date)
  on conflict (program_date_id) do update set actual_date = excluded.actual_date
   where program_date.actual_date < excluded.actual_date;
  return 1;
end;
$$;
grant execute on routine pck_time_control.is_correct_date to tavn_user;

-- The program's date becomes the server's date (also when that is earlier). Only an
-- administrator may: the date decides whether anybody can work.
create or replace procedure pck_time_control.recalc_actual_program_date()
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  insert into program_date (program_date_id, actual_date)
  values (1, current_date)
  on conflict (program_date_id) do update set actual_date = excluded.actual_date;
end;
$$;
grant execute on routine pck_time_control.recalc_actual_program_date to tavn_user;
