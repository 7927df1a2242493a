-- The school's classes (departments), their divisions into groups, the study groups and the
-- after-school groups, clubs and electives (divisions): the columns the dictionaries and the
-- lists of other windows read. The windows that keep these records add the rest of their
-- columns and rules with them.

create table tavn.department (
  rowid                   bigint generated always as identity,
  department_id           varchar(12) not null,
  department_name         varchar(20) not null,
  study_year_id           integer     not null,
  parallel_id             integer     not null,
  alpha                   varchar(3),
  school_id               integer,
  cabinet_id              varchar(12),
  educational_language_id integer,
  study_class_type_id     integer,
  lesson_session_id       integer,
  constraint pk_department primary key (department_id),
  constraint ak_department_rowid unique (rowid),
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
    references tavn.dict_lesson_session (lesson_session_id)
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
