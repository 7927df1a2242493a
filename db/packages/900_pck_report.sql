-- Server side of the report engine.
create schema if not exists pck_report;

-- The rule between two report variables: 0 when none is stored, else the stored relation
-- (for the pair given the other way round, its opposite).
create or replace function pck_report.variables_relation(i_var_id_1 text, i_var_id_2 text)
returns integer
language sql
stable
as $$
  select coalesce(
    (select r.relation from tavn.rm_variables_relation r
      where r.var_id_1 = i_var_id_1 and r.var_id_2 = i_var_id_2),
    (select -r.relation from tavn.rm_variables_relation r
      where r.var_id_1 = i_var_id_2 and r.var_id_2 = i_var_id_1),
    0)
$$;
grant execute on routine pck_report.variables_relation to tavn_user;

-- Writes a report's printed layout (the report engine's XML) back into rm_dfm: reports are
-- the installation's definitions, so only administrators change them. The layout row's
-- version read is checked (a row changed meanwhile is refused) and the new one returned.
create or replace procedure pck_report.form_dfm_update(i_dfm_id varchar, i_dfm text,
                                                       i_row_version varchar,
                                                       out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_row_version.lock_row('rm_dfm', 'dfm_id', i_dfm_id, i_row_version);
  update rm_dfm set dfm = i_dfm where dfm_id = i_dfm_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_report.form_dfm_update to tavn_user;
