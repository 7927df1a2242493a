-- What the employee's card keeps beside the employee: the dated versions of the card, the
-- education with its diplomas, the disciplines the employee teaches and those the education
-- allows, state awards, privileges, salary supplements and the positions held.

-- A version of the card as it stood from a date on (written by the administrators' history of
-- the card and by dismissal and restoration). It holds personal data: its rows are shown only
-- to holders of the staff right or of the administration, as those of emp_personal.
create table tavn.hist_employee (
  rowid                  bigint generated always as identity,
  employee_id            varchar(12)  not null,
  actual_from            date         not null,
  last_name              varchar(60)  not null,
  first_name             varchar(60),
  middle_name            varchar(60),
  address                varchar(120),
  phone                  varchar(30),
  identification_code    varchar(10),
  child_before_18        integer,
  is_military_service    integer,
  passport_serial        varchar(10),
  passport_number        varchar(10),
  passport_organization  varchar(200),
  passport_date          date,
  is_young_specialist    integer,
  pension_id             integer,
  is_pension_fasility    integer,
  payment_type_id        integer,
  clock_number           varchar(20),
  is_teach_ukr           integer,
  is_work_speciality     integer,
  decree_number          varchar(20),
  general_record_year    integer,
  general_record_month   integer,
  general_record_day     integer,
  pedagogic_record_year  integer,
  pedagogic_record_month integer,
  pedagogic_record_day   integer,
  qualification_level_id integer,
  qualification_date     date,
  academic_status_id     integer,
  academic_status_date   date,
  degree_id              integer,
  degree_date            date,
  methodical_union_id    integer,
  department_id          varchar(12),
  note                   varchar(4000),
  country_id             integer,
  employee_type_id       integer,
  e_mail                 varchar(80),
  place_type_id          integer,
  is_met_union_leader    integer,
  is_library_worker      integer,
  custom1                varchar(20),
  custom2                varchar(20),
  custom3                varchar(20),
  postal_code            varchar(5),
  constraint pk_hist_employee primary key (employee_id, actual_from),
  constraint ak_hist_employee_rowid unique (rowid),
  constraint fk_hist_employee_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade
);

-- An education of an employee; the order is the order of the card's tabs.
create table tavn.emp_education (
  rowid                  bigint generated always as identity,
  emp_education_id       varchar(12)  not null,
  employee_id            varchar(12)  not null,
  educ_institution_id    integer,
  faculty                varchar(80),
  speciality_id          varchar(6),
  date_begin             date         not null,
  date_end               date,
  diploma_seria          varchar(10),
  diploma_number         varchar(10),
  is_pedagogic           integer      default 0 not null,
  is_student             integer      default 0 not null,
  is_external_student    integer      default 0 not null,
  education_type_id      integer      not null,
  emp_education_order    integer      not null,
  custom_vnz_id          varchar(12),
  custom_speciality_id   varchar(12),
  constraint pk_emp_education primary key (emp_education_id),
  constraint ak_emp_education_rowid unique (rowid),
  constraint fk_emp_education_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_education_school foreign key (educ_institution_id)
    references tavn.dict_school (school_id),
  constraint fk_emp_education_speciality foreign key (speciality_id)
    references tavn.dict_speciality (speciality_id),
  constraint fk_emp_education_type foreign key (education_type_id)
    references tavn.dict_education_type (education_type_id),
  constraint fk_emp_education_custom_vnz foreign key (custom_vnz_id)
    references tavn.dict_custom_vnz (custom_vnz_id),
  constraint fk_emp_education_custom_spec foreign key (custom_speciality_id)
    references tavn.dict_custom_speciality (custom_speciality_id),
  constraint ch_emp_education_dates check (date_end is null or date_end >= date_begin)
);
create index ix_emp_education_employee on tavn.emp_education (employee_id);

-- The disciplines an employee teaches, with the qualification in each.
create table tavn.emp_discipline (
  rowid                  bigint generated always as identity,
  emp_discipline_id      varchar(12)  not null,
  employee_id            varchar(12)  not null,
  discipline_id          integer      not null,
  date_begin             date         not null,
  qualification_level_id integer      default 0 not null,
  teaching_load          numeric(6,2),
  constraint pk_emp_discipline primary key (emp_discipline_id),
  constraint ak_emp_discipline_rowid unique (rowid),
  constraint ak_discipline_employee unique (employee_id, discipline_id),
  constraint fk_emp_discipline_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_discipline_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_emp_discipline_qualification foreign key (qualification_level_id)
    references tavn.dict_qualification_level (qualification_level_id)
);

-- The disciplines the employee's education allows to teach.
create table tavn.emp_educ_discipline (
  rowid                  bigint generated always as identity,
  emp_educ_discipline_id varchar(12)  not null,
  employee_id            varchar(12)  not null,
  discipline_id          integer      not null,
  constraint pk_emp_educ_discipline primary key (emp_educ_discipline_id),
  constraint ak_emp_educ_discipline_rowid unique (rowid),
  constraint ak_emp_educ_discipline unique (employee_id, discipline_id),
  constraint fk_emp_educ_discipline_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_educ_discipline_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);

-- State awards of employees.
create table tavn.emp_gov_award (
  rowid               bigint generated always as identity,
  emp_gov_award_id    varchar(12)  not null,
  employee_id         varchar(12)  not null,
  government_award_id integer      not null,
  award_date          date         not null,
  certificate_number  varchar(20),
  constraint pk_emp_gov_award primary key (emp_gov_award_id),
  constraint ak_emp_gov_award_rowid unique (rowid),
  constraint ak_emp_gov_award unique (employee_id, government_award_id, award_date),
  constraint fk_emp_gov_award_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_gov_award_award foreign key (government_award_id)
    references tavn.dict_government_award (government_award_id)
);

-- Privileges of employees with the document that grants each.
create table tavn.emp_privilege (
  rowid        bigint generated always as identity,
  employee_id  varchar(12)  not null,
  privilege_id integer      not null,
  doc_series   varchar(10),
  doc_number   varchar(10),
  doc_date     date,
  doc_name     varchar(100),
  constraint pk_emp_privilege primary key (employee_id, privilege_id),
  constraint ak_emp_privilege_rowid unique (rowid),
  constraint fk_emp_privilege_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_privilege_privilege foreign key (privilege_id)
    references tavn.dict_emp_privilege (emp_privilege_id)
);

-- Salary supplements of employees, in per cent.
create table tavn.emp_adv_salary (
  rowid              bigint generated always as identity,
  employee_id        varchar(12)  not null,
  adv_salary_type_id integer      not null,
  rate               integer,
  note               varchar(200),
  constraint pk_emp_adv_salary primary key (employee_id, adv_salary_type_id),
  constraint ak_emp_adv_salary_rowid unique (rowid),
  constraint fk_emp_adv_salary_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_adv_salary_type foreign key (adv_salary_type_id)
    references tavn.dict_adv_salary_type (adv_salary_type_id)
);

-- The positions an employee holds and held: a row ends (actual_to) when the position is left.
create table tavn.hist_emp_position (
  rowid           bigint generated always as identity,
  emp_position_id varchar(12)   not null,
  employee_id     varchar(12)   not null,
  position_id     integer       not null,
  quantity        numeric(5,2)  default 1 not null,
  actual_from     date          not null,
  actual_to       date,
  constraint pk_hist_emp_position primary key (emp_position_id),
  constraint ak_hist_emp_position_rowid unique (rowid),
  constraint ak_hist_emp_position unique (employee_id, position_id, actual_from),
  constraint fk_hist_emp_position_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_hist_emp_position_position foreign key (position_id)
    references tavn.dict_position (position_id),
  constraint ch_histemppos_from_more_to check (actual_to is null or actual_to >= actual_from)
);

-- The employees' privileges as the card's check list shows them: the groups and the privileges
-- in their own order, and the subgroup within a group of which one privilege at most is ticked.
alter table tavn.dict_emp_group_privilege
  add column emp_group_privilege_order integer;
alter table tavn.dict_emp_privilege
  add column emp_privilege_order integer,
  add column subgroup_id         integer default 0 not null;
