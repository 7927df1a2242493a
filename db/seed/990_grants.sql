-- What every program user may do: read everything, call the packages, write nothing
-- directly. Runs after every other file, so it covers each object they created.
do $$
declare
  s text;
begin
  if not exists (select 1 from pg_roles where rolname = 'tavn_user') then
    create role tavn_user nologin;
  end if;
  for s in
    select nspname from pg_namespace where nspname = 'tavn' or nspname like 'pck\_%'
  loop
    execute format('grant usage on schema %I to tavn_user', s);
    execute format('grant select on all tables in schema %I to tavn_user', s);
    execute format('grant execute on all functions in schema %I to tavn_user', s);
    execute format('grant execute on all procedures in schema %I to tavn_user', s);
    execute format('revoke insert, update, delete, truncate on all tables in schema %I '
                   'from public', s);
  end loop;
  grant usage on schema oracle to tavn_user;
  grant execute on all functions in schema oracle to tavn_user;
end
$$;

-- Routines of the extensions that run with their owner's rights are closed to everyone but
-- their owner. orafce's dbms_alert.signal runs as the superuser and writes to a table it finds
-- by name, so a user's temporary table of that name, with a trigger of his, would run his code
-- as the superuser. The program uses none of them.
do $$
declare
  f regprocedure;
begin
  for f in
    select p.oid::regprocedure
      from pg_proc p
      join pg_depend d on d.classid = 'pg_proc'::regclass and d.objid = p.oid
                      and d.deptype = 'e'
     where p.prosecdef
  loop
    execute format('revoke execute on function %s from public, tavn_user', f);
  end loop;
end
$$;
