-- What an education department keeps of its schools' data, received in their packages.

-- A department holds the classes of many schools: a class's name, and its parallel with its
-- letter, are unique within a study year of one school.
alter table tavn.department drop constraint ak_department_name;
alter table tavn.department drop constraint ak_department;
alter table tavn.department
  add constraint ak_department_name unique nulls not distinct
    (school_id, study_year_id, department_name),
  add constraint ak_department unique nulls not distinct
    (school_id, study_year_id, parallel_id, alpha);

-- The row counts the package's signed pack-info row declares, checked when its rows are in.
alter table tavn.ds_import_context add column row_counts text;

-- What a package carries in place of a photo or logo it does not carry.
create or replace function tavn.empty_blob()
returns bytea
language sql
immutable
as $$ select null::bytea $$;
grant execute on function tavn.empty_blob() to tavn_user;
