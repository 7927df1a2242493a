-- Administration: work that only the program's administrators start from its menus.
create schema if not exists pck_admin;

-- Optimizer statistics of every table of an application schema (the menu command
-- "Збір статистики"). Program users own no table and may not analyze one, so the routine runs
-- with its owner's rights, and only on the tables its owner owns in that schema. Table names
-- are quoted as identifiers, never pasted. Errors pass to the caller.
create or replace function pck_admin.analyze_schema(i_owner varchar) returns void
  language plpgsql volatile security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  t record;
begin
  for t in
    select n.nspname, c.relname
      from pg_catalog.pg_class c
      join pg_catalog.pg_namespace n on n.oid = c.relnamespace
     where n.nspname = lower(i_owner)
       and c.relkind in ('r', 'p', 'm')
       and c.relowner = (select r.oid from pg_catalog.pg_roles r where r.rolname = current_user)
     order by c.relname
  loop
    execute format('analyze %I.%I', t.nspname, t.relname);
  end loop;
end
$$;

comment on function pck_admin.analyze_schema(varchar) is
  'Optimizer statistics of every table of the schema';
