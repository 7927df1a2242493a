-- Study groups: the rules of a division's groups and the disciplines each group learns. The
-- tables divide and study_group themselves are in 400_school_core.sql.

-- A group of a division holds at least one pupil and at most a class's 99; the whole-class
-- group (is_department = 1) may leave the count empty. Group names are unique within their
-- division.
alter table tavn.study_group
  add constraint ch_study_group_pupil_count check (pupil_count between 1 and 99),
  add constraint ak_study_group_name unique (divide_id, study_group_name);
create index ix_study_group_divide on tavn.study_group (divide_id);
create index ix_study_group_department on tavn.study_group (department_id);

-- The disciplines of the class's study plan that a group learns.
create table tavn.study_group_discipline (
  rowid          bigint generated always as identity,
  study_group_id varchar(12) not null,
  discipline_id  integer     not null,
  constraint pk_study_group_discipline primary key (study_group_id, discipline_id),
  constraint ak_study_group_discipline_rowid unique (rowid),
  constraint fk_study_group_sgroup_disc foreign key (study_group_id)
    references tavn.study_group (study_group_id),
  constraint fk_ddiscipline_sgroup_disc foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);
create index ix_study_group_discipline_disc on tavn.study_group_discipline (discipline_id);
