-- The central dictionaries: the same in every installation, with number keys. A school
-- switches a row in or out of use (is_used) and otherwise changes nothing; the writes are
-- pck_admin_dict's. Rows with keys below 1 are the system's own and are not listed for
-- editing.

-- Sexes of pupils, staff and relatives.
create table tavn.dict_sex (
  rowid    bigint generated always as identity,
  sex_id   integer not null,
  sex_name varchar(20) not null,
  constraint pk_dict_sex primary key (sex_id),
  constraint ak_dict_sex_rowid unique (rowid),
  constraint ak_dict_sex_name unique (sex_name)
);

-- Study years: the key is the calendar year the study year begins in (2024 for 2024/2025).
create table tavn.dict_study_year (
  rowid           bigint generated always as identity,
  study_year_id   integer not null,
  study_year_name varchar(20) not null,
  is_used         smallint default 1 not null,
  constraint pk_dict_study_year primary key (study_year_id),
  constraint ak_dict_study_year_rowid unique (rowid),
  constraint ak_dict_study_year_name unique (study_year_name),
  constraint ch_dict_study_year_is_used check (is_used in (0, 1))
);

-- Parallels: the year of study (1 to 12) that the classes of a parallel are in.
create table tavn.dict_parallel (
  rowid         bigint generated always as identity,
  parallel_id   integer not null,
  parallel_name varchar(20) not null,
  is_used       smallint default 1 not null,
  constraint pk_dict_parallel primary key (parallel_id),
  constraint ak_dict_parallel_rowid unique (rowid),
  constraint ak_dict_parallel_name unique (parallel_name),
  constraint ch_dict_parallel_is_used check (is_used in (0, 1))
);

-- Educational branches of the state standard; branch 1 holds the languages.
create table tavn.dict_educ_branch (
  rowid            bigint generated always as identity,
  educ_branch_id   integer not null,
  educ_branch_name varchar(100) not null,
  constraint pk_dict_educ_branch primary key (educ_branch_id),
  constraint ak_dict_educ_branch_rowid unique (rowid),
  constraint ak_dict_educ_branch_name unique (educ_branch_name)
);

-- Rates of the extra pay for marking pupils' workbooks, by discipline.
create table tavn.dict_adv_salary_type_workbook (
  rowid                         bigint generated always as identity,
  adv_salary_type_workbook_id   integer not null,
  adv_salary_type_workbook_name varchar(100) not null,
  constraint pk_dict_adv_salary_type_workbook primary key (adv_salary_type_workbook_id),
  constraint ak_dict_adv_salary_type_workbook_rowid unique (rowid),
  constraint ak_dict_adv_salary_type_workbook_name unique (adv_salary_type_workbook_name)
);

-- Disciplines. 12 is physical education; 66-68 are the foreign-language groups whose languages dict_discipline_link lists; ids below 1 are never disciplines of a plan.
create table tavn.dict_discipline (
  rowid                       bigint generated always as identity,
  discipline_id               integer not null,
  discipline_name             varchar(100) not null,
  discipline_short_name       varchar(30),
  educ_branch_id              integer,
  adv_salary_type_workbook_id integer,
  is_used                     smallint default 1 not null,
  constraint pk_dict_discipline primary key (discipline_id),
  constraint ak_dict_discipline_rowid unique (rowid),
  constraint ak_dict_discipline_name unique (discipline_name),
  constraint ch_dict_discipline_is_used check (is_used in (0, 1)),
  constraint fk_ddiscipline_educ_branch foreign key (educ_branch_id) references tavn.dict_educ_branch (educ_branch_id),
  constraint fk_ddiscipline_adv_workbook foreign key (adv_salary_type_workbook_id) references tavn.dict_adv_salary_type_workbook (adv_salary_type_workbook_id)
);

-- Countries of citizenship.
create table tavn.dict_country (
  rowid        bigint generated always as identity,
  country_id   integer not null,
  country_name varchar(100) not null,
  is_used      smallint default 1 not null,
  constraint pk_dict_country primary key (country_id),
  constraint ak_dict_country_rowid unique (rowid),
  constraint ak_dict_country_name unique (country_name),
  constraint ch_dict_country_is_used check (is_used in (0, 1))
);

-- Qualification categories of teachers.
create table tavn.dict_qualification_level (
  rowid                    bigint generated always as identity,
  qualification_level_id   integer not null,
  qualification_level_name varchar(100) not null,
  is_used                  smallint default 1 not null,
  constraint pk_dict_qualification_level primary key (qualification_level_id),
  constraint ak_dict_qualification_level_rowid unique (rowid),
  constraint ak_dict_qualification_level_name unique (qualification_level_name),
  constraint ch_dict_qualification_level_is_used check (is_used in (0, 1))
);

-- Pedagogical titles of teachers.
create table tavn.dict_academic_status (
  rowid                bigint generated always as identity,
  academic_status_id   integer not null,
  academic_status_name varchar(100) not null,
  is_used              smallint default 1 not null,
  constraint pk_dict_academic_status primary key (academic_status_id),
  constraint ak_dict_academic_status_rowid unique (rowid),
  constraint ak_dict_academic_status_name unique (academic_status_name),
  constraint ch_dict_academic_status_is_used check (is_used in (0, 1))
);

-- Scientific degrees.
create table tavn.dict_degree (
  rowid       bigint generated always as identity,
  degree_id   integer not null,
  degree_name varchar(100) not null,
  is_used     smallint default 1 not null,
  constraint pk_dict_degree primary key (degree_id),
  constraint ak_dict_degree_rowid unique (rowid),
  constraint ak_dict_degree_name unique (degree_name),
  constraint ch_dict_degree_is_used check (is_used in (0, 1))
);

-- Kinds of after-school groups, clubs and electives.
create table tavn.dict_division_type (
  rowid              bigint generated always as identity,
  division_type_id   integer not null,
  division_type_name varchar(100) not null,
  is_used            smallint default 1 not null,
  constraint pk_dict_division_type primary key (division_type_id),
  constraint ak_dict_division_type_rowid unique (rowid),
  constraint ak_dict_division_type_name unique (division_type_name),
  constraint ch_dict_division_type_is_used check (is_used in (0, 1))
);

-- Directions of after-school groups, clubs and electives.
create table tavn.dict_division_direction (
  rowid                   bigint generated always as identity,
  division_direction_id   integer not null,
  division_direction_name varchar(100) not null,
  is_used                 smallint default 1 not null,
  constraint pk_dict_division_direction primary key (division_direction_id),
  constraint ak_dict_division_direction_rowid unique (rowid),
  constraint ak_dict_division_direction_name unique (division_direction_name),
  constraint ch_dict_division_direction_is_used check (is_used in (0, 1))
);

-- Profiles of after-school groups, clubs and electives.
create table tavn.dict_division_profile (
  rowid                 bigint generated always as identity,
  division_profile_id   integer not null,
  division_profile_name varchar(100) not null,
  is_used               smallint default 1 not null,
  constraint pk_dict_division_profile primary key (division_profile_id),
  constraint ak_dict_division_profile_rowid unique (rowid),
  constraint ak_dict_division_profile_name unique (division_profile_name),
  constraint ch_dict_division_profile_is_used check (is_used in (0, 1))
);

-- States of employees.
create table tavn.dict_employee_state (
  rowid               bigint generated always as identity,
  employee_state_id   integer not null,
  employee_state_name varchar(100) not null,
  is_used             smallint default 1 not null,
  constraint pk_dict_employee_state primary key (employee_state_id),
  constraint ak_dict_employee_state_rowid unique (rowid),
  constraint ak_dict_employee_state_name unique (employee_state_name),
  constraint ch_dict_employee_state_is_used check (is_used in (0, 1))
);

-- Kinds of employment.
create table tavn.dict_employee_type (
  rowid              bigint generated always as identity,
  employee_type_id   integer not null,
  employee_type_name varchar(100) not null,
  constraint pk_dict_employee_type primary key (employee_type_id),
  constraint ak_dict_employee_type_rowid unique (rowid),
  constraint ak_dict_employee_type_name unique (employee_type_name)
);

-- Sources of pay; the administrator types the key of a new row.
create table tavn.dict_payment_type (
  rowid             bigint generated always as identity,
  payment_type_id   integer not null,
  payment_type_name varchar(100) not null,
  constraint pk_dict_payment_type primary key (payment_type_id),
  constraint ak_dict_payment_type_rowid unique (rowid),
  constraint ak_dict_payment_type_name unique (payment_type_name)
);

-- Pension states of employees.
create table tavn.dict_pension (
  rowid        bigint generated always as identity,
  pension_id   integer not null,
  pension_name varchar(100) not null,
  constraint pk_dict_pension primary key (pension_id),
  constraint ak_dict_pension_rowid unique (rowid),
  constraint ak_dict_pension_name unique (pension_name)
);

-- Methodical unions of teachers.
create table tavn.dict_methodical_union (
  rowid                 bigint generated always as identity,
  methodical_union_id   integer not null,
  methodical_union_name varchar(100) not null,
  is_used               smallint default 1 not null,
  constraint pk_dict_methodical_union primary key (methodical_union_id),
  constraint ak_dict_methodical_union_rowid unique (rowid),
  constraint ak_dict_methodical_union_name unique (methodical_union_name),
  constraint ch_dict_methodical_union_is_used check (is_used in (0, 1))
);

-- Levels of education of employees.
create table tavn.dict_education_type (
  rowid               bigint generated always as identity,
  education_type_id   integer not null,
  education_type_name varchar(100) not null,
  is_used             smallint default 1 not null,
  constraint pk_dict_education_type primary key (education_type_id),
  constraint ak_dict_education_type_rowid unique (rowid),
  constraint ak_dict_education_type_name unique (education_type_name),
  constraint ch_dict_education_type_is_used check (is_used in (0, 1))
);

-- Positions of the staff; key 0 is "no position".
create table tavn.dict_position (
  rowid               bigint generated always as identity,
  position_id         integer not null,
  position_name       varchar(150) not null,
  position_short_name varchar(50),
  is_used             smallint default 1 not null,
  constraint pk_dict_position primary key (position_id),
  constraint ak_dict_position_rowid unique (rowid),
  constraint ak_dict_position_name unique (position_name),
  constraint ch_dict_position_is_used check (is_used in (0, 1))
);

-- States of pupils.
create table tavn.dict_pupil_state (
  rowid            bigint generated always as identity,
  pupil_state_id   integer not null,
  pupil_state_name varchar(100) not null,
  is_used          smallint default 1 not null,
  constraint pk_dict_pupil_state primary key (pupil_state_id),
  constraint ak_dict_pupil_state_rowid unique (rowid),
  constraint ak_dict_pupil_state_name unique (pupil_state_name),
  constraint ch_dict_pupil_state_is_used check (is_used in (0, 1))
);

-- Languages of instruction.
create table tavn.dict_educational_language (
  rowid                     bigint generated always as identity,
  educational_language_id   integer not null,
  educational_language_name varchar(60) not null,
  is_used                   smallint default 1 not null,
  constraint pk_dict_educational_language primary key (educational_language_id),
  constraint ak_dict_educational_language_rowid unique (rowid),
  constraint ak_dict_educational_language_name unique (educational_language_name),
  constraint ch_dict_educational_language_is_used check (is_used in (0, 1))
);

-- Types of classes.
create table tavn.dict_study_class_type (
  rowid                 bigint generated always as identity,
  study_class_type_id   integer not null,
  study_class_type_name varchar(100) not null,
  is_used               smallint default 1 not null,
  constraint pk_dict_study_class_type primary key (study_class_type_id),
  constraint ak_dict_study_class_type_rowid unique (rowid),
  constraint ak_dict_study_class_type_name unique (study_class_type_name),
  constraint ch_dict_study_class_type_is_used check (is_used in (0, 1))
);

-- Kinds of relatives, with the sex each implies.
create table tavn.dict_parent_type (
  rowid            bigint generated always as identity,
  parent_type_id   integer not null,
  parent_type_name varchar(60) not null,
  sex_id           integer,
  is_used          smallint default 1 not null,
  constraint pk_dict_parent_type primary key (parent_type_id),
  constraint ak_dict_parent_type_rowid unique (rowid),
  constraint ak_dict_parent_type_name unique (parent_type_name),
  constraint ch_dict_parent_type_is_used check (is_used in (0, 1)),
  constraint fk_dparent_type_sex foreign key (sex_id) references tavn.dict_sex (sex_id)
);

-- Profiles of classes.
create table tavn.dict_study_class_profile (
  rowid                    bigint generated always as identity,
  study_class_profile_id   integer not null,
  study_class_profile_name varchar(100) not null,
  is_used                  smallint default 1 not null,
  constraint pk_dict_study_class_profile primary key (study_class_profile_id),
  constraint ak_dict_study_class_profile_rowid unique (rowid),
  constraint ak_dict_study_class_profile_name unique (study_class_profile_name),
  constraint ch_dict_study_class_profile_is_used check (is_used in (0, 1))
);

-- Kinds of attestation of teachers.
create table tavn.dict_attestation_type (
  rowid                 bigint generated always as identity,
  attestation_type_id   integer not null,
  attestation_type_name varchar(100) not null,
  is_used               smallint default 1 not null,
  constraint pk_dict_attestation_type primary key (attestation_type_id),
  constraint ak_dict_attestation_type_rowid unique (rowid),
  constraint ak_dict_attestation_type_name unique (attestation_type_name),
  constraint ch_dict_attestation_type_is_used check (is_used in (0, 1))
);

-- Specialisations of cabinets.
create table tavn.dict_cabinet_specialization (
  rowid             bigint generated always as identity,
  cabinet_spec_id   integer not null,
  cabinet_spec_name varchar(100) not null,
  is_used           smallint default 1 not null,
  constraint pk_dict_cabinet_specialization primary key (cabinet_spec_id),
  constraint ak_dict_cabinet_specialization_rowid unique (rowid),
  constraint ak_dict_cabinet_specialization_name unique (cabinet_spec_name),
  constraint ch_dict_cabinet_specialization_is_used check (is_used in (0, 1))
);

-- Kinds of state awards.
create table tavn.dict_government_award_type (
  rowid                      bigint generated always as identity,
  government_award_type_id   integer not null,
  government_award_type_name varchar(100) not null,
  is_used                    smallint default 1 not null,
  constraint pk_dict_government_award_type primary key (government_award_type_id),
  constraint ak_dict_government_award_type_rowid unique (rowid),
  constraint ak_dict_government_award_type_name unique (government_award_type_name),
  constraint ch_dict_government_award_type_is_used check (is_used in (0, 1))
);

-- State awards.
create table tavn.dict_government_award (
  rowid                    bigint generated always as identity,
  government_award_id      integer not null,
  government_award_name    varchar(200) not null,
  government_award_type_id integer,
  is_used                  smallint default 1 not null,
  constraint pk_dict_government_award primary key (government_award_id),
  constraint ak_dict_government_award_rowid unique (rowid),
  constraint ak_dict_government_award_name unique (government_award_name),
  constraint ch_dict_government_award_is_used check (is_used in (0, 1)),
  constraint fk_dgov_award_type foreign key (government_award_type_id) references tavn.dict_government_award_type (government_award_type_id)
);

-- What graduates of parallel 9 or 11 go on to.
create table tavn.dict_forward_employment (
  rowid                   bigint generated always as identity,
  forward_employment_id   integer not null,
  forward_employment_name varchar(200) not null,
  parallel_id             integer,
  is_used                 smallint default 1 not null,
  constraint pk_dict_forward_employment primary key (forward_employment_id),
  constraint ak_dict_forward_employment_rowid unique (rowid),
  constraint ak_dict_forward_employment_name unique (forward_employment_name),
  constraint ch_dict_forward_employment_is_used check (is_used in (0, 1)),
  constraint fk_dforw_employment_parallel foreign key (parallel_id) references tavn.dict_parallel (parallel_id)
);

-- Groups of staff privileges.
create table tavn.dict_emp_group_privilege (
  rowid                    bigint generated always as identity,
  emp_group_privilege_id   integer not null,
  emp_group_privilege_name varchar(200) not null,
  is_used                  smallint default 1 not null,
  constraint pk_dict_emp_group_privilege primary key (emp_group_privilege_id),
  constraint ak_dict_emp_group_privilege_rowid unique (rowid),
  constraint ak_dict_emp_group_privilege_name unique (emp_group_privilege_name),
  constraint ch_dict_emp_group_privilege_is_used check (is_used in (0, 1))
);

-- Staff privileges.
create table tavn.dict_emp_privilege (
  rowid                  bigint generated always as identity,
  emp_privilege_id       integer not null,
  emp_privilege_name     varchar(200) not null,
  emp_group_privilege_id integer,
  is_used                smallint default 1 not null,
  constraint pk_dict_emp_privilege primary key (emp_privilege_id),
  constraint ak_dict_emp_privilege_rowid unique (rowid),
  constraint ak_dict_emp_privilege_name unique (emp_group_privilege_id, emp_privilege_name),
  constraint ch_dict_emp_privilege_is_used check (is_used in (0, 1)),
  constraint fk_demp_privilege_group foreign key (emp_group_privilege_id) references tavn.dict_emp_group_privilege (emp_group_privilege_id)
);

-- Kinds of groups of pupils' privileges.
create table tavn.dict_pup_privelege_type (
  rowid                   bigint generated always as identity,
  pup_privilege_type_id   integer not null,
  pup_privilege_type_name varchar(100) not null,
  constraint pk_dict_pup_privelege_type primary key (pup_privilege_type_id),
  constraint ak_dict_pup_privelege_type_rowid unique (rowid),
  constraint ak_dict_pup_privelege_type_name unique (pup_privilege_type_name)
);

-- Groups of pupils' privileges.
create table tavn.dict_pup_group_privilege (
  rowid                    bigint generated always as identity,
  pup_group_privilege_id   integer not null,
  pup_group_privilege_name varchar(200) not null,
  pup_privilege_type_id    integer,
  is_used                  smallint default 1 not null,
  constraint pk_dict_pup_group_privilege primary key (pup_group_privilege_id),
  constraint ak_dict_pup_group_privilege_rowid unique (rowid),
  constraint ak_dict_pup_group_privilege_name unique (pup_group_privilege_name),
  constraint ch_dict_pup_group_privilege_is_used check (is_used in (0, 1)),
  constraint fk_dpup_group_privilege_type foreign key (pup_privilege_type_id) references tavn.dict_pup_privelege_type (pup_privilege_type_id)
);

-- Pupils' privileges.
create table tavn.dict_pup_privilege (
  rowid                  bigint generated always as identity,
  pup_privilege_id       integer not null,
  pup_privilege_name     varchar(200) not null,
  pup_group_privilege_id integer,
  is_used                smallint default 1 not null,
  constraint pk_dict_pup_privilege primary key (pup_privilege_id),
  constraint ak_dict_pup_privilege_rowid unique (rowid),
  constraint ak_dict_pup_privilege_name unique (pup_group_privilege_id, pup_privilege_name),
  constraint ch_dict_pup_privilege_is_used check (is_used in (0, 1)),
  constraint fk_dpup_privilege_group foreign key (pup_group_privilege_id) references tavn.dict_pup_group_privilege (pup_group_privilege_id)
);

-- Extra pay of the staff, with its least and greatest rate in per cent.
create table tavn.dict_adv_salary_type (
  rowid                bigint generated always as identity,
  adv_salary_type_id   integer not null,
  adv_salary_type_name varchar(200) not null,
  min_rate             numeric(5,2),
  max_rate             numeric(5,2),
  constraint pk_dict_adv_salary_type primary key (adv_salary_type_id),
  constraint ak_dict_adv_salary_type_rowid unique (rowid),
  constraint ak_dict_adv_salary_type_name unique (adv_salary_type_name)
);

-- Shifts of lessons: the first lesson of a shift and how many lessons it has.
create table tavn.dict_lesson_session (
  rowid               bigint generated always as identity,
  lesson_session_id   integer not null,
  lesson_session_name varchar(60) not null,
  first_lesson        integer,
  lesson_quantity     integer,
  constraint pk_dict_lesson_session primary key (lesson_session_id),
  constraint ak_dict_lesson_session_rowid unique (rowid),
  constraint ak_dict_lesson_session_name unique (lesson_session_name)
);

-- Working weeks of a school (the setting JOB_MODE_ID).
create table tavn.dict_job_mode (
  rowid         bigint generated always as identity,
  job_mode_id   integer not null,
  job_mode_name varchar(100) not null,
  constraint pk_dict_job_mode primary key (job_mode_id),
  constraint ak_dict_job_mode_rowid unique (rowid),
  constraint ak_dict_job_mode_name unique (job_mode_name)
);

-- Weeks of a two-week timetable.
create table tavn.dict_week_schedule (
  rowid              bigint generated always as identity,
  week_schedule_id   integer not null,
  week_schedule_name varchar(60) not null,
  constraint pk_dict_week_schedule primary key (week_schedule_id),
  constraint ak_dict_week_schedule_rowid unique (rowid),
  constraint ak_dict_week_schedule_name unique (week_schedule_name)
);

-- What is done with a lesson whose teacher is absent.
create table tavn.dict_subst_action (
  rowid             bigint generated always as identity,
  subst_action_id   integer not null,
  subst_action_name varchar(100) not null,
  constraint pk_dict_subst_action primary key (subst_action_id),
  constraint ak_dict_subst_action_rowid unique (rowid),
  constraint ak_dict_subst_action_name unique (subst_action_name)
);

-- Semesters of a study year.
create table tavn.dict_semester (
  rowid         bigint generated always as identity,
  semester_id   integer not null,
  semester_name varchar(60) not null,
  constraint pk_dict_semester primary key (semester_id),
  constraint ak_dict_semester_rowid unique (rowid),
  constraint ak_dict_semester_name unique (semester_name)
);

-- Kinds of out-of-school competitions.
create table tavn.dict_competition (
  rowid            bigint generated always as identity,
  competition_id   integer not null,
  competition_name varchar(150) not null,
  is_used          smallint default 1 not null,
  constraint pk_dict_competition primary key (competition_id),
  constraint ak_dict_competition_rowid unique (rowid),
  constraint ak_dict_competition_name unique (competition_name),
  constraint ch_dict_competition_is_used check (is_used in (0, 1))
);

-- Marks: 1 to 12 points; keys below 1 are the marks that are no points.
create table tavn.dict_test_rate (
  rowid                bigint generated always as identity,
  test_rate_id         integer not null,
  test_rate_name       varchar(60) not null,
  test_rate_short_name varchar(10),
  constraint pk_dict_test_rate primary key (test_rate_id),
  constraint ak_dict_test_rate_rowid unique (rowid),
  constraint ak_dict_test_rate_name unique (test_rate_name)
);

-- Specialities of diplomas: six-character codes ("014.01"); '0' is "not stated".
create table tavn.dict_speciality (
  rowid           bigint generated always as identity,
  speciality_id   varchar(6)   not null,
  speciality_name varchar(200) not null,
  is_used         smallint default 1 not null,
  constraint pk_dict_speciality primary key (speciality_id),
  constraint ak_dict_speciality_rowid unique (rowid),
  constraint ch_dict_speciality_is_used check (is_used in (0, 1))
);

-- Links of disciplines: a sub-discipline under an over-discipline (the foreign languages
-- under 66-68), each switched in or out of use.
create table tavn.dict_discipline_link (
  rowid              bigint generated always as identity,
  discipline_link_id varchar(12) not null,
  over_discipline_id integer     not null,
  sub_discipline_id  integer     not null,
  is_used            smallint default 1 not null,
  constraint pk_dict_discipline_link primary key (discipline_link_id),
  constraint ak_dict_discipline_link_rowid unique (rowid),
  constraint ak_dict_discipline_link_pair unique (over_discipline_id, sub_discipline_id),
  constraint fk_ddisc_link_over foreign key (over_discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_ddisc_link_sub foreign key (sub_discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint ch_dict_discipline_link_is_used check (is_used in (0, 1))
);

-- The weeks of the timetable's study years, each the first or the second week of a
-- two-week timetable; begin_date is the Monday.
create table tavn.dict_week (
  rowid            bigint generated always as identity,
  week_id          integer not null,
  begin_date       date    not null,
  week_schedule_id integer not null,
  constraint pk_dict_week primary key (week_id),
  constraint ak_dict_week_rowid unique (rowid),
  constraint ak_dict_week_begin_date unique (begin_date),
  constraint fk_dweek_week_schedule foreign key (week_schedule_id)
    references tavn.dict_week_schedule (week_schedule_id),
  constraint ch_dict_week_monday check (extract(isodow from begin_date) = 1)
);
