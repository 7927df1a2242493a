-- The log of report runs: a run entry whose layout asks for it writes one row per run.
create schema if not exists pck_report_log;

-- Logs a run of a report by the caller, who must hold a report role; the duration is in
-- days. The report must exist.
create or replace procedure pck_report_log.report_log(i_report_id varchar, i_duration double precision)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pg_has_role(session_user, 'um_tavn_report_ro', 'member')
     and not pg_has_role(session_user, 'um_tavn_report_rw', 'member') then
    perform pck_error.raise_application_error(-20901, 'Ви не маєте права запускати звіти.');
  end if;
  if not exists (select from rm_report r where r.report_id = i_report_id) then
    perform pck_error.raise_application_error(-20902, 'Звіту з таким ідентифікатором немає.');
  end if;
  insert into rm_report_log (report_id, user_name, duration)
  values (i_report_id, session_user, greatest(coalesce(i_duration, 0), 0));
end;
$$;
grant execute on routine pck_report_log.report_log to tavn_user;
