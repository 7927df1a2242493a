-- The school's staffing table and the professional development of its staff: how many salary
-- rates each position has (list_staff), and the staff's attestations, retrainings and courses,
-- which the attestation list shows as one list of events of three kinds.

-- A position's rates in a school's staffing table; a position without a row has none.
create table tavn.list_staff (
  rowid         bigint generated always as identity,
  list_staff_id varchar(12)  not null,
  position_id   integer      not null,
  pay_rate      numeric(6,2) not null,
  school_id     integer      not null,
  constraint pk_list_staff primary key (list_staff_id),
  constraint ak_list_staff_rowid unique (rowid),
  constraint ak_list_staff unique (school_id, position_id),
  constraint fk_list_staff_position foreign key (position_id)
    references tavn.dict_position (position_id),
  constraint fk_list_staff_school foreign key (school_id)
    references tavn.dict_school (school_id),
  constraint ch_list_staff_pay_rate check (pay_rate > 0)
);

-- The kinds of events of the attestation list.
create table tavn.dict_proceeding_type (
  rowid                 bigint generated always as identity,
  proceeding_type_id    integer     not null,
  proceeding_type_name  varchar(20) not null,
  constraint pk_dict_proceeding_type primary key (proceeding_type_id),
  constraint ak_dict_proceeding_type_rowid unique (rowid)
);

-- An attestation: a qualification category (with the discipline it was given for), a
-- pedagogical title, both, or a position (attestation_type_id 1, 2, 4, 3).
create table tavn.emp_attestation (
  rowid                  bigint generated always as identity,
  emp_attestation_id     varchar(12) not null,
  employee_id            varchar(12) not null,
  org_attestation_id     varchar(12) not null,
  attestation_type_id    integer     not null,
  attestation_date       date        not null,
  position_id            integer,
  academic_status_id     integer,
  qualification_level_id integer,
  emp_educ_discipline_id varchar(12),
  school_id              integer,
  constraint pk_emp_attestation primary key (emp_attestation_id),
  constraint ak_emp_attestation_rowid unique (rowid),
  constraint ak_emp_attestation unique (employee_id, attestation_date),
  constraint fk_emp_attestation_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_attestation_org foreign key (org_attestation_id)
    references tavn.dict_org_attestation (org_attestation_id),
  constraint fk_emp_attestation_type foreign key (attestation_type_id)
    references tavn.dict_attestation_type (attestation_type_id),
  constraint fk_emp_attestation_position foreign key (position_id)
    references tavn.dict_position (position_id),
  constraint fk_emp_attestation_status foreign key (academic_status_id)
    references tavn.dict_academic_status (academic_status_id),
  constraint fk_emp_attestation_qual foreign key (qualification_level_id)
    references tavn.dict_qualification_level (qualification_level_id),
  constraint fk_emp_attestation_discipline foreign key (emp_educ_discipline_id)
    references tavn.emp_educ_discipline (emp_educ_discipline_id)
);

-- A retraining towards a qualification category.
create table tavn.emp_retraining (
  rowid                 bigint generated always as identity,
  emp_retraining_id     varchar(12)  not null,
  employee_id           varchar(12)  not null,
  org_retraining_id     varchar(12)  not null,
  desired_qual_level_id integer      not null,
  date_begin            date         not null,
  date_end              date         not null,
  course_work_theme     varchar(100),
  is_fit_to_qual_level  smallint     default 0 not null,
  school_id             integer,
  constraint pk_emp_retraining primary key (emp_retraining_id),
  constraint ak_emp_retraining_rowid unique (rowid),
  constraint ak_emp_retraining unique (employee_id, date_begin),
  constraint fk_emp_retraining_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_retraining_org foreign key (org_retraining_id)
    references tavn.dict_org_retraining (org_retraining_id),
  constraint fk_emp_retraining_qual foreign key (desired_qual_level_id)
    references tavn.dict_qualification_level (qualification_level_id),
  constraint ch_emp_retraining_dates check (date_end >= date_begin),
  constraint ch_emp_retraining_is_fit check (is_fit_to_qual_level in (0, 1))
);

-- A course of further training with its certificate.
create table tavn.emp_att_course (
  rowid              bigint generated always as identity,
  emp_course_id      varchar(12) not null,
  employee_id        varchar(12) not null,
  course_id          varchar(12) not null,
  course_date        date        not null,
  course_date_end    date,
  certificate_number varchar(20) not null,
  school_id          integer,
  constraint pk_emp_att_course primary key (emp_course_id),
  constraint ak_emp_att_course_rowid unique (rowid),
  constraint ak_emp_att_course unique (employee_id, course_id, course_date),
  constraint fk_emp_att_course_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint fk_emp_att_course_course foreign key (course_id)
    references tavn.dict_att_course (att_course_id),
  constraint ch_emp_att_course_date_end check (course_date_end is null
                                               or course_date_end >= course_date)
);
