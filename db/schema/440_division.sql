-- After-school groups (ГПД), clubs and electives of the school: one row of division per
-- division and study year (the teachers who work in it: 650_emp_division.sql).
-- The name is unique within the school's study year (AK_DIVISION); only an after-school
-- group (type 2) may be paid for by the parents (CH_DIVISION_IS_PAID_DIVISION).

alter table tavn.division
  alter column division_name type varchar(200),
  alter column division_short_name type varchar(80),
  add column pupil_count integer,
  add column is_under_school smallint default 0 not null,
  add column is_paid_division smallint default 0 not null,
  alter column cabinet_id set not null,
  alter column division_type_id set not null,
  alter column division_direction_id set not null,
  alter column division_profile_id set not null,
  alter column educational_language_id set not null,
  add constraint ak_division unique (school_id, study_year_id, division_name),
  add constraint ch_division_pupil_count check (pupil_count between 0 and 999),
  add constraint ch_division_is_under_school check (is_under_school in (0, 1)),
  add constraint ch_division_is_paid_division
    check (is_paid_division = 0 or (is_paid_division = 1 and division_type_id = 2));

create index ix_division_year on tavn.division (study_year_id);
