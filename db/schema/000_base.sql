-- The ground of the application database: Oracle compatibility functions and the
-- application schema. Packages are schemas of their own (pck_<area>).
create extension if not exists orafce;

create schema if not exists tavn;

-- Settings of every session of the database. A session that keeps a transaction open and
-- does nothing would hold its locks (and the rows it changed) from everybody else for as long
-- as it pleased: the server ends such a session after a quarter of an hour. No wait for a
-- lock lasts longer than lock_timeout: a save that meets a row another user is saving (or
-- holds locked behind an open question) is refused after it with ORA-00054, which the
-- program tells in Ukrainian, and the user's changes stay for another try.
do $$
begin
  execute format('alter database %I set search_path = tavn, oracle, public', current_database());
  execute format('alter database %I set idle_in_transaction_session_timeout = %L',
                 current_database(), '15min');
  execute format('alter database %I set lock_timeout = %L', current_database(), '10s');
end
$$;
set search_path = tavn, oracle, public;

-- The group role of every program user (db/README.md, "Roles and rights"). The package files
-- grant it the routines the program calls, one by one.
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'tavn_user') then
    create role tavn_user nologin;
  end if;
end
$$;

-- Work on the server itself, for whoever installs and maintains it (never a program user:
-- seed/990_grants.sql closes the schema).
create schema if not exists tavn_admin;

-- What every login role of a program user gets when it is made (by the installation, the
-- users' administration or a test): at most this many sessions at once, so that one user
-- cannot take every connection of the server. The server's superuser keeps the connections
-- reserved for it (superuser_reserved_connections), the way in when all else is taken. A
-- login that holds the administration right gets the administrators' role at once
-- (pck_um_admin_shared.sync_admin_role).
create or replace procedure tavn_admin.apply_login_rules(i_login name)
  language plpgsql
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  execute format('alter role %I connection limit 10', i_login);
  perform pck_um_admin_shared.sync_admin_role();
end
$$;
