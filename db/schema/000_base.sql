-- The ground of the application database: Oracle compatibility functions and the
-- application schema. Packages are schemas of their own (pck_<area>).
create extension if not exists orafce;

create schema if not exists tavn;

do $$
begin
  execute format('alter database %I set search_path = tavn, oracle, public', current_database());
end
$$;
set search_path = tavn, oracle, public;
