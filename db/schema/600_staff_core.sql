-- Employees: the card of each member of the school's staff. What is personal (passport, tax
-- number, address, phone, e-mail, photo) lives beside it in emp_personal, which only holders
-- of the staff right or administrators read; names, types and work data stay readable to all
-- program users (the timetable and the teaching load show them).

create table tavn.employee (
  rowid                  bigint generated always as identity,
  employee_id            varchar(12)  not null,
  last_name              varchar(60)  not null,
  first_name             varchar(60),
  middle_name            varchar(60),
  school_id              integer,
  employee_type_id       integer,
  payment_type_id        integer,
  sex_id                 integer,
  date_of_birth          date,
  child_before_18        integer      default 0 not null,
  is_military_service    integer      default 0 not null,
  is_young_specialist    integer      default 0 not null,
  pension_id             integer      default 0 not null,
  is_pension_fasility    integer      default 0 not null,
  is_teach_ukr           integer      default 1 not null,
  is_work_speciality     integer      default 0 not null,
  clock_number           varchar(20),
  decree_number          varchar(20),
  general_record_begin   date,
  general_record_year    integer,
  general_record_month   integer,
  general_record_day     integer,
  pedagogic_record_begin date,
  pedagogic_record_year  integer,
  pedagogic_record_month integer,
  pedagogic_record_day   integer,
  qualification_level_id integer      default 0 not null,
  qualification_date     date,
  academic_status_id     integer      default 0 not null,
  academic_status_date   date,
  degree_id              integer      default 0 not null,
  degree_date            date,
  methodical_union_id    integer      default 0 not null,
  department_id          varchar(12),
  country_id             integer      default 380 not null,
  place_type_id          integer      default 0 not null,
  is_met_union_leader    integer      default 0 not null,
  is_library_worker      integer      default 0 not null,
  custom1                varchar(20),
  custom2                varchar(20),
  custom3                varchar(20),
  note                   varchar(4000),
  constraint pk_employee primary key (employee_id),
  constraint ak_employee_rowid unique (rowid),
  -- A class has one class teacher.
  constraint ak_employee_dep unique (department_id),
  constraint fk_employee_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint fk_employee_type foreign key (employee_type_id)
    references tavn.dict_employee_type (employee_type_id),
  constraint fk_dpay_typ_employee foreign key (payment_type_id)
    references tavn.dict_payment_type (payment_type_id),
  constraint fk_employee_pension foreign key (pension_id) references tavn.dict_pension (pension_id),
  constraint fk_employee_qualification foreign key (qualification_level_id)
    references tavn.dict_qualification_level (qualification_level_id),
  constraint fk_employee_academic_status foreign key (academic_status_id)
    references tavn.dict_academic_status (academic_status_id),
  constraint fk_employee_degree foreign key (degree_id) references tavn.dict_degree (degree_id),
  constraint fk_employee_methodical_union foreign key (methodical_union_id)
    references tavn.dict_methodical_union (methodical_union_id),
  constraint fk_employee_department foreign key (department_id)
    references tavn.department (department_id) on delete set null,
  constraint fk_employee_country foreign key (country_id) references tavn.dict_country (country_id),
  constraint ch_employee_sex check (sex_id in (0, 1)),
  constraint ch_employee_place_type check (place_type_id in (0, 1, 2)),
  constraint ch_employee_child_before_18 check (child_before_18 between 0 and 99),
  constraint ch_employee_general_record check (
    coalesce(general_record_year, 0) between 0 and 99
    and coalesce(general_record_month, 0) between 0 and 12
    and coalesce(general_record_day, 0) between 0 and 31),
  constraint ch_employee_pedagogic_record check (
    coalesce(pedagogic_record_year, 0) between 0 and 99
    and coalesce(pedagogic_record_month, 0) between 0 and 12
    and coalesce(pedagogic_record_day, 0) between 0 and 31),
  constraint ch_employee_clock_number check (clock_number ~ '^[0-9]+$'),
  constraint ch_employee_flags check (
    is_military_service in (0, 1) and is_young_specialist in (0, 1)
    and is_pension_fasility in (0, 1) and is_teach_ukr in (0, 1)
    and is_work_speciality in (0, 1) and is_met_union_leader in (0, 1)
    and is_library_worker in (0, 1))
);

-- The personal data of an employee: one row at most, written with the card. Its rows are
-- shown only to holders of the staff right (operation 6) or of the administration (the
-- policy is made with its function in packages/610_pck_employee_card.sql).
create table tavn.emp_personal (
  rowid                 bigint generated always as identity,
  employee_id           varchar(12)  not null,
  address               varchar(120),
  phone                 varchar(30),
  identification_code   varchar(10),
  passport_serial       varchar(10),
  passport_number       varchar(10),
  passport_organization varchar(200),
  passport_date         date,
  e_mail                varchar(80),
  postal_code           varchar(5),
  photo                 bytea,
  constraint pk_emp_personal primary key (employee_id),
  constraint ak_emp_personal_rowid unique (rowid),
  constraint ak_employee_ic unique (identification_code),
  constraint ak_employee_pass unique (passport_serial, passport_number),
  constraint fk_emp_personal_employee foreign key (employee_id)
    references tavn.employee (employee_id) on delete cascade,
  constraint ch_emp_personal_ic check (identification_code ~ '^[0-9]{10}$'),
  constraint ch_emp_personal_postal_code check (postal_code ~ '^[0-9]{5}$')
);
