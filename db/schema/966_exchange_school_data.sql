-- What an education department keeps of its schools' data, received in their packages.

-- A department holds the classes of many schools: a class's name, and its parallel with its
-- letter, are unique within a study year of one school. A class without a letter, as before,
-- does not collide with another of its parallel; rows without a school count as one school.
alter table tavn.department drop constraint ak_department_name;
alter table tavn.department drop constraint ak_department;
create unique index ak_department_name
  on tavn.department (coalesce(school_id, -1), study_year_id, department_name);
create unique index ak_department
  on tavn.department (coalesce(school_id, -1), study_year_id, parallel_id, alpha);

-- The row counts the package's signed pack-info row declares, checked when its rows are in.
alter table tavn.ds_import_context add column row_counts text;

-- What a package carries in place of a photo or logo it does not carry.
create or replace function tavn.empty_blob()
returns bytea
language sql
immutable
as $$ select null::bytea $$;
grant execute on function tavn.empty_blob() to tavn_user;
