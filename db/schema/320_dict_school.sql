-- The school's own dictionaries: every school keeps its rows (school_id), with 12-character
-- record keys made by the client. Key '0' is "not stated", shared by every school
-- (school_id null), and is not offered for editing. Writes go through pck_admin_dict, which
-- checks the caller's right first.

-- Buildings of the school.
create table tavn.dict_building (
  rowid         bigint generated always as identity,
  building_id   varchar(12) not null,
  building_name varchar(100) not null,
  is_used       smallint default 1 not null,
  school_id     integer,
  constraint pk_dict_building primary key (building_id),
  constraint ak_dict_building_rowid unique (rowid),
  constraint ak_dict_building_name unique (school_id, building_name),
  constraint fk_dbuilding_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_building_is_used check (is_used in (0, 1))
);

-- Floors, with their number (0 the ground floor, negative below it).
create table tavn.dict_floor (
  rowid        bigint generated always as identity,
  floor_id     varchar(12) not null,
  floor_name   varchar(60) not null,
  floor_number integer,
  is_used      smallint default 1 not null,
  school_id    integer,
  constraint pk_dict_floor primary key (floor_id),
  constraint ak_dict_floor_rowid unique (rowid),
  constraint ak_dict_floor_name unique (school_id, floor_name),
  constraint fk_dfloor_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_floor_is_used check (is_used in (0, 1))
);

-- Positions of pupils' relatives at their work.
create table tavn.dict_position_job (
  rowid           bigint generated always as identity,
  position_job_id varchar(12) not null,
  position_name   varchar(150) not null,
  is_used         smallint default 1 not null,
  school_id       integer,
  constraint pk_dict_position_job primary key (position_job_id),
  constraint ak_dict_position_job_rowid unique (rowid),
  constraint ak_dict_position_job_name unique (school_id, position_name),
  constraint fk_dposition_job_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_position_job_is_used check (is_used in (0, 1))
);

-- Bodies that attest teachers.
create table tavn.dict_org_attestation (
  rowid                      bigint generated always as identity,
  org_attestation_id         varchar(12) not null,
  org_attestation_name       varchar(200) not null,
  org_attestation_short_name varchar(60),
  is_used                    smallint default 1 not null,
  school_id                  integer,
  constraint pk_dict_org_attestation primary key (org_attestation_id),
  constraint ak_dict_org_attestation_rowid unique (rowid),
  constraint ak_dict_org_attestation_name unique (school_id, org_attestation_name),
  constraint fk_dorg_attestation_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_org_attestation_is_used check (is_used in (0, 1))
);

-- Institutions of teachers' retraining.
create table tavn.dict_org_retraining (
  rowid               bigint generated always as identity,
  org_retraining_id   varchar(12) not null,
  org_retraining_name varchar(200) not null,
  is_used             smallint default 1 not null,
  school_id           integer,
  constraint pk_dict_org_retraining primary key (org_retraining_id),
  constraint ak_dict_org_retraining_rowid unique (rowid),
  constraint ak_dict_org_retraining_name unique (school_id, org_retraining_name),
  constraint fk_dorg_retraining_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_org_retraining_is_used check (is_used in (0, 1))
);

-- Courses of teachers' further training.
create table tavn.dict_att_course (
  rowid           bigint generated always as identity,
  att_course_id   varchar(12) not null,
  att_course_name varchar(200) not null,
  is_used         smallint default 1 not null,
  school_id       integer,
  constraint pk_dict_att_course primary key (att_course_id),
  constraint ak_dict_att_course_rowid unique (rowid),
  constraint ak_dict_att_course_name unique (school_id, att_course_name),
  constraint fk_datt_course_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_att_course_is_used check (is_used in (0, 1))
);

-- Pedagogical councils of the school, each on its date.
create table tavn.dict_educ_commission (
  rowid                bigint generated always as identity,
  educ_commission_id   varchar(12) not null,
  educ_commission_name varchar(200) not null,
  educ_commission_date date,
  is_used              smallint default 1 not null,
  school_id            integer,
  constraint pk_dict_educ_commission primary key (educ_commission_id),
  constraint ak_dict_educ_commission_rowid unique (rowid),
  constraint ak_dict_educ_commission_name unique (school_id, educ_commission_name),
  constraint fk_deduc_commission_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_educ_commission_is_used check (is_used in (0, 1))
);

-- Specialities of diplomas that the central list lacks.
create table tavn.dict_custom_speciality (
  rowid                  bigint generated always as identity,
  custom_speciality_id   varchar(12) not null,
  custom_speciality_name varchar(200) not null,
  is_used                smallint default 1 not null,
  school_id              integer,
  constraint pk_dict_custom_speciality primary key (custom_speciality_id),
  constraint ak_dict_custom_speciality_rowid unique (rowid),
  constraint ak_dict_custom_speciality_name unique (school_id, custom_speciality_name),
  constraint fk_dcustom_speciality_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_custom_speciality_is_used check (is_used in (0, 1))
);

-- Higher-education institutions that the register lacks.
create table tavn.dict_custom_vnz (
  rowid           bigint generated always as identity,
  custom_vnz_id   varchar(12) not null,
  custom_vnz_name varchar(251) not null,
  is_used         smallint default 1 not null,
  school_id       integer,
  constraint pk_dict_custom_vnz primary key (custom_vnz_id),
  constraint ak_dict_custom_vnz_rowid unique (rowid),
  constraint ak_dict_custom_vnz_name unique (school_id, custom_vnz_name),
  constraint fk_dcustom_vnz_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_custom_vnz_is_used check (is_used in (0, 1))
);

-- Numerators of orders: how the numbers of one kind of order are made.
create table tavn.dict_order_numerator (
  rowid                 bigint generated always as identity,
  order_numerator_id    varchar(12) not null,
  order_numerator_name  varchar(50) not null,
  order_numerator_mask  varchar(20),
  mask_counter_position integer,
  leading_nulls         smallint default 0 not null,
  counter_year_reset    smallint default 1 not null,
  simbols_count         integer,
  counter_cur_value     integer default 0 not null,
  is_used               smallint default 1 not null,
  school_id             integer,
  constraint pk_dict_order_numerator primary key (order_numerator_id),
  constraint ak_dict_order_numerator_rowid unique (rowid),
  constraint ak_dict_order_numerator_name unique (school_id, order_numerator_name),
  constraint fk_dorder_numerator_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_order_numerator_is_used check (is_used in (0, 1))
);

-- Kinds of the school's orders, each numbered by its numerator.
create table tavn.dict_order_type (
  rowid              bigint generated always as identity,
  order_type_id      varchar(12) not null,
  order_type_name    varchar(100) not null,
  order_numerator_id varchar(12),
  is_used            smallint default 1 not null,
  school_id          integer,
  constraint pk_dict_order_type primary key (order_type_id),
  constraint ak_dict_order_type_rowid unique (rowid),
  constraint ak_dict_order_type_name unique (school_id, order_type_name),
  constraint fk_dorder_type_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_order_type_is_used check (is_used in (0, 1)),
  constraint fk_dorder_type_numerator foreign key (order_numerator_id) references tavn.dict_order_numerator (order_numerator_id)
);

-- Ways of dividing a class into groups. '0' to '3' and 'LB30LQ40T4DE' are the system's own (no division, the three foreign languages, by sex); the school adds its own.
create table tavn.dict_divide_type (
  rowid          bigint generated always as identity,
  divide_type_id varchar(12) not null,
  divide_name    varchar(100) not null,
  school_id      integer,
  constraint pk_dict_divide_type primary key (divide_type_id),
  constraint ak_dict_divide_type_rowid unique (rowid),
  constraint ak_dict_divide_type_name unique (school_id, divide_name),
  constraint fk_ddivide_type_school foreign key (school_id) references tavn.dict_school (school_id)
);

-- Streets of the school's micro-district.
create table tavn.dict_street (
  rowid       bigint generated always as identity,
  street_id   varchar(12) not null,
  street_name varchar(100) not null,
  school_id   integer,
  constraint pk_dict_street primary key (street_id),
  constraint ak_dict_street_rowid unique (rowid),
  constraint ak_dict_street_name unique (school_id, street_name),
  constraint fk_dstreet_school foreign key (school_id) references tavn.dict_school (school_id)
);

-- Reasons why a child of the micro-district does not attend school.
create table tavn.dict_why_not_study (
  rowid              bigint generated always as identity,
  why_not_study_id   varchar(12) not null,
  why_not_study_name varchar(200) not null,
  is_used            smallint default 1 not null,
  school_id          integer,
  constraint pk_dict_why_not_study primary key (why_not_study_id),
  constraint ak_dict_why_not_study_rowid unique (rowid),
  constraint ak_dict_why_not_study_name unique (school_id, why_not_study_name),
  constraint fk_dwhy_not_study_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_dict_why_not_study_is_used check (is_used in (0, 1))
);

-- Which floors each building has; a cabinet stands on one of them.
create table tavn.dict_building_floor (
  rowid             bigint generated always as identity,
  building_floor_id varchar(12) not null,
  building_id       varchar(12) not null,
  floor_id          varchar(12) not null,
  school_id         integer,
  constraint pk_dict_building_floor primary key (building_floor_id),
  constraint ak_dict_building_floor_rowid unique (rowid),
  constraint ak_dict_building_floor_pair unique (building_id, floor_id),
  constraint fk_dbuild_floor_building foreign key (building_id)
    references tavn.dict_building (building_id),
  constraint fk_dbuild_floor_floor foreign key (floor_id) references tavn.dict_floor (floor_id),
  constraint fk_dbuild_floor_school foreign key (school_id)
    references tavn.dict_school (school_id)
);

-- Cabinets (class rooms): cabinet_order is the order the administrator keeps them in, their
-- number in the editor; pupil_count is how many pupils the room seats.
create table tavn.cabinet (
  rowid             bigint generated always as identity,
  cabinet_id        varchar(12)  not null,
  cabinet_name      varchar(100) not null,
  cabinet_order     integer      not null,
  building_floor_id varchar(12),
  cabinet_spec_id   integer,
  pupil_count       integer,
  is_used           smallint default 1 not null,
  is_paid           smallint default 1 not null,
  school_id         integer,
  constraint pk_cabinet primary key (cabinet_id),
  constraint ak_cabinet_rowid unique (rowid),
  constraint ak_cabinet_name unique (school_id, cabinet_name),
  constraint fk_dbuild_floor_cabinet foreign key (building_floor_id)
    references tavn.dict_building_floor (building_floor_id),
  constraint fk_cabinet_spec foreign key (cabinet_spec_id)
    references tavn.dict_cabinet_specialization (cabinet_spec_id),
  constraint fk_cabinet_school foreign key (school_id) references tavn.dict_school (school_id),
  constraint ch_cabinet_is_used check (is_used in (0, 1)),
  constraint ch_cabinet_is_paid check (is_paid in (0, 1)),
  constraint ch_cabinet_pupil_count check (pupil_count >= 0)
);
