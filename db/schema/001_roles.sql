-- The group role of every program user. Roles belong to the whole cluster, so they are made
-- only when missing. Program users are login roles that are members of it; what a user may
-- change is decided by the package routines, which check the caller's rights themselves.
do $$
begin
  if not exists (select from pg_roles where rolname = 'tavn_user') then
    create role tavn_user nologin;
  end if;
end
$$;

grant usage on schema tavn to tavn_user;
-- Reads are plain queries: every table of the application schema is readable by program
-- users, also the tables added by later files.
alter default privileges in schema tavn grant select on tables to tavn_user;
