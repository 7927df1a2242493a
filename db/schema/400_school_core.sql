-- The school's classes (departments), their divisions into groups, the study groups and the
-- after-school groups, clubs and electives (divisions): the columns the dictionaries and the
-- lists of other windows read. The windows that keep these records add the rest of their
-- columns and rules with them.

-- Study plans, as far as a class names one. The study plans' windows add the rest.
create table tavn.study_plan (
  rowid           bigint generated always as identity,
  study_plan_id   varchar(12)  not null,
  study_plan_name varchar(80)  not null,
  constraint pk_study_plan primary key (study_plan_id),
  constraint ak_study_plan_rowid unique (rowid)
);

-- A class of one study year: a parallel (the year of schooling) with a letter. The letter is
-- one of the alphabet's capitals; the name is unique within the year (the class editor
-- says so in the words of the constraint AK_DEPARTMENT_NAME), and so is the parallel with
-- its letter (AK_DEPARTMENT).
create table tavn.department (
  rowid                   bigint generated always as identity,
  department_id           varchar(12)  not null,
  department_name         varchar(200) not null,
  department_short_name   varchar(80),
  study_year_id           integer      not null,
  parallel_id             integer      not null,
  alpha                   varchar(1),
  school_id               integer,
  cabinet_id              varchar(12),
  educational_language_id integer,
  study_class_type_id     integer,
  lesson_session_id       integer,
  study_plan_id           varchar(12),
  pupil_count             integer,
  specialization          varchar(80),
  is_under_school         smallint     default 0 not null,
  constraint pk_department primary key (department_id),
  constraint ak_department_rowid unique (rowid),
  constraint ak_department_name unique (study_year_id, department_name),
  constraint ak_department unique (study_year_id, parallel_id, alpha),
  constraint ch_department_pupil_count check (pupil_count between 0 and 99),
  constraint ch_department_is_under_school check (is_under_school in (0, 1)),
  constraint fk_department_study_year foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  constraint fk_department_parallel foreign key (parallel_id)
    references tavn.dict_parallel (parallel_id),
  constraint fk_department_school foreign key (school_id)
    references tavn.dict_school (school_id),
  constraint fk_cabinet_department foreign key (cabinet_id)
    references tavn.cabinet (cabinet_id),
  constraint fk_department_educ_language foreign key (educational_language_id)
    references tavn.dict_educational_language (educational_language_id),
  constraint fk_department_class_type foreign key (study_class_type_id)
    references tavn.dict_study_class_type (study_class_type_id),
  constraint fk_department_lesson_session foreign key (lesson_session_id)
    references tavn.dict_lesson_session (lesson_session_id),
  constraint fk_department_study_plan foreign key (study_plan_id)
    references tavn.study_plan (study_plan_id)
);
create index ix_department_year_parallel on tavn.department (study_year_id, parallel_id);
create index ix_department_school on tavn.department (school_id);

-- The profiles of a profile class.
create table tavn.department_profile (
  rowid                  bigint generated always as identity,
  department_id          varchar(12) not null,
  study_class_profile_id integer     not null,
  constraint pk_department_profile primary key (department_id, study_class_profile_id),
  constraint ak_department_profile_rowid unique (rowid),
  constraint fk_department_profile_dep foreign key (department_id)
    references tavn.department (department_id) on delete cascade,
  constraint fk_department_profile_profile foreign key (study_class_profile_id)
    references tavn.dict_study_class_profile (study_class_profile_id)
);

-- The disciplines a class of in-depth study learns in depth.
create table tavn.advanced_std_class_discipline (
  rowid         bigint generated always as identity,
  department_id varchar(12) not null,
  discipline_id integer     not null,
  constraint pk_advanced_std_class_disc primary key (department_id, discipline_id),
  constraint ak_advanced_std_class_disc_rowid unique (rowid),
  constraint fk_advanced_std_class_disc_dep foreign key (department_id)
    references tavn.department (department_id) on delete cascade,
  constraint fk_advanced_std_class_disc_disc foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);

-- A division of a class into groups, of one of the ways of dividing, for a semester.
create table tavn.divide (
  rowid          bigint generated always as identity,
  divide_id      varchar(12)  not null,
  divide_type_id varchar(12)  not null,
  semester_id    integer,
  divide_name    varchar(100),
  constraint pk_divide primary key (divide_id),
  constraint ak_divide_rowid unique (rowid),
  constraint fk_ddivide_type_divide foreign key (divide_type_id)
    references tavn.dict_divide_type (divide_type_id),
  constraint fk_divide_semester foreign key (semester_id)
    references tavn.dict_semester (semester_id)
);

create table tavn.study_group (
  rowid            bigint generated always as identity,
  study_group_id   varchar(12)  not null,
  study_group_name varchar(100) not null,
  department_id    varchar(12),
  divide_id        varchar(12),
  pupil_count      integer,
  is_department    smallint default 0 not null,
  constraint pk_study_group primary key (study_group_id),
  constraint ak_study_group_rowid unique (rowid),
  constraint fk_study_group_department foreign key (department_id)
    references tavn.department (department_id),
  constraint fk_study_group_divide foreign key (divide_id) references tavn.divide (divide_id),
  constraint ch_study_group_is_department check (is_department in (0, 1))
);

-- After-school groups, clubs and electives.
create table tavn.division (
  rowid                   bigint generated always as identity,
  division_id             varchar(12)  not null,
  division_name           varchar(100) not null,
  division_short_name     varchar(30),
  study_year_id           integer      not null,
  school_id               integer,
  cabinet_id              varchar(12),
  division_type_id        integer,
  division_direction_id   integer,
  division_profile_id     integer,
  educational_language_id integer,
  constraint pk_division primary key (division_id),
  constraint ak_division_rowid unique (rowid),
  constraint fk_division_study_year foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  constraint fk_division_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint fk_cabinet_division foreign key (cabinet_id) references tavn.cabinet (cabinet_id),
  constraint fk_division_type foreign key (division_type_id)
    references tavn.dict_division_type (division_type_id),
  constraint fk_division_direction foreign key (division_direction_id)
    references tavn.dict_division_direction (division_direction_id),
  constraint fk_division_profile foreign key (division_profile_id)
    references tavn.dict_division_profile (division_profile_id),
  constraint fk_division_educ_language foreign key (educational_language_id)
    references tavn.dict_educational_language (educational_language_id)
);
