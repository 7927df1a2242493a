-- What every program user may do: read the tables, call the routines the program calls,
-- write nothing directly. Runs after every other file, so it covers each object they created.
--
-- EXECUTE is granted routine by routine, beside each routine in its package file, on what the
-- program calls and nothing else (db/README.md); every other routine of the application,
-- which PostgreSQL opens to PUBLIC when it is made, is closed here.
do $$
declare
  s text;
begin
  for s in
    select nspname from pg_namespace where nspname = 'tavn' or nspname like 'pck\_%'
  loop
    execute format('grant usage on schema %I to tavn_user', s);
    execute format('grant select on all tables in schema %I to tavn_user', s);
    execute format('revoke execute on all functions in schema %I from public', s);
    execute format('revoke execute on all procedures in schema %I from public', s);
    execute format('revoke insert, update, delete, truncate on all tables in schema %I '
                   'from public', s);
  end loop;
end
$$;

-- The journal of logons (who logged on when, from which computer) is the administrators' to
-- read: no window of other users needs it.
revoke select on tavn.log_logons from tavn_user;
grant select on tavn.log_logons to um_tavn_admin;

-- The log of report runs names who ran which report when: the administrators' to read.
revoke select on tavn.rm_report_log from tavn_user;
grant select on tavn.rm_report_log to um_tavn_admin;

-- What only the server's own maintenance may call (tavn_admin): no program user.
revoke all on schema tavn_admin from public;
revoke execute on all functions in schema tavn_admin from public;
revoke execute on all procedures in schema tavn_admin from public;

-- Login roles of program users that exist already (a database loaded into a server that
-- has them) get the rules every new one gets when it is made.
do $$
declare
  r name;
begin
  for r in
    select u.rolname
      from pg_roles u
     where u.rolcanlogin
       and pg_has_role(u.oid, 'tavn_user', 'MEMBER')
       and not u.rolsuper
  loop
    call tavn_admin.apply_login_rules(r);
  end loop;
end
$$;

-- Large objects: the program keeps its binary data in bytea columns. A large object a user
-- made would be his own, outside every package, and would keep his role from being dropped.
revoke execute on function pg_catalog.lo_creat(integer) from public;
revoke execute on function pg_catalog.lo_create(oid) from public;
revoke execute on function pg_catalog.lo_from_bytea(oid, bytea) from public;
revoke execute on function pg_catalog.lo_import(text) from public;
revoke execute on function pg_catalog.lo_import(text, oid) from public;

-- The SQL trace is switched through pck_admin.set_sql_trace (administrators, for their own
-- session only). A right to the setting itself would also let a user store it on his role,
-- for every later session: a server loaded before kept such a right, which goes here.
revoke set on parameter log_min_duration_statement from tavn_user;
