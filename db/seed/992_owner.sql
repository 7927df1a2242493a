-- Who the SECURITY DEFINER routines run as. Not the superuser that loads db/: a fault in one
-- of them must not hand a program user the whole server. Runs after every other file, so it
-- covers each routine and table they made.
--   tavn_owner       owns the application's tables and the routines of the pck_ packages that
--                    run with their owner's rights; it may log on to nothing and make nothing.
--   tavn_role_admin  may make, change and drop roles (CREATEROLE) and nothing more; it owns
--                    the routines of the users' administration (the pck_um_admin_ packages
--                    and their helpers), the only ones that touch roles.
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'tavn_owner') then
    create role tavn_owner nologin;
  end if;
  if not exists (select from pg_catalog.pg_roles where rolname = 'tavn_role_admin') then
    create role tavn_role_admin nologin createrole;
  end if;
end
$$;
-- A server set up before keeps no other attribute on them.
alter role tavn_owner nologin nosuperuser nocreaterole nocreatedb noreplication nobypassrls;
alter role tavn_role_admin nologin nosuperuser createrole nocreatedb noreplication nobypassrls;

do $$
declare
  r record;
begin
  -- The tables (with the sequences of their identity columns) and the other sequences of the
  -- application schema.
  for r in
    select c.oid::regclass as rel, c.relkind
      from pg_catalog.pg_class c
      join pg_catalog.pg_namespace n on n.oid = c.relnamespace
     where (n.nspname = 'tavn' or n.nspname like 'pck\_%')
       and (c.relkind in ('r', 'p')
            or (c.relkind = 'S'
                and not exists (select from pg_catalog.pg_depend d
                                 where d.classid = 'pg_class'::regclass and d.objid = c.oid
                                   and d.deptype in ('a', 'i'))))
  loop
    execute format('alter %s %s owner to tavn_owner',
                   case r.relkind when 'S' then 'sequence' else 'table' end, r.rel);
  end loop;

  -- Every routine of the packages that runs with its owner's rights.
  for r in
    select p.oid::regprocedure as routine, n.nspname
      from pg_catalog.pg_proc p
      join pg_catalog.pg_namespace n on n.oid = p.pronamespace
     where p.prosecdef and n.nspname like 'pck\_%'
  loop
    execute format('alter routine %s owner to %I', r.routine,
                   case when r.nspname like 'pck\_um\_admin\_%' then 'tavn_role_admin'
                        else 'tavn_owner' end);
  end loop;

  -- What they read and call: the schemas, the tables, every routine (orafce's too: only our
  -- own code runs as these roles).
  for r in
    select n.nspname
      from pg_catalog.pg_namespace n
     where n.nspname in ('tavn', 'oracle', 'public') or n.nspname like 'pck\_%'
        or exists (select from pg_catalog.pg_depend d
                     join pg_catalog.pg_extension e on e.oid = d.refobjid
                    where d.classid = 'pg_namespace'::regclass and d.objid = n.oid
                      and d.deptype = 'e' and e.extname = 'orafce')
  loop
    execute format('grant usage on schema %I to tavn_owner, tavn_role_admin', r.nspname);
    execute format('grant select on all tables in schema %I to tavn_role_admin', r.nspname);
    execute format('grant execute on all functions in schema %I to tavn_owner, tavn_role_admin',
                   r.nspname);
    execute format('grant execute on all procedures in schema %I to tavn_owner, tavn_role_admin',
                   r.nspname);
  end loop;
end
$$;

-- The users' administration writes the accounts, their rights and memberships, and gives each
-- new login role the rules of every program user's login.
grant insert, update, delete on tavn.um_valid_user, tavn.um_user_group,
  tavn.um_valid_user_operation to tavn_role_admin;
grant usage on schema tavn_admin to tavn_role_admin;
grant execute on procedure tavn_admin.apply_login_rules(name) to tavn_role_admin;

-- The logon journal and the check findings know a session by its process and start, which the
-- server shows only to the session's own role or to readers of every session's statistics.
grant pg_read_all_stats to tavn_owner;
-- The administrators' SQL trace of their own session (pck_admin.set_sql_trace). The role logs
-- on to nothing, so the right cannot be stored on a program user's role.
grant set on parameter log_min_duration_statement to tavn_owner;
