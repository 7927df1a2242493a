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
