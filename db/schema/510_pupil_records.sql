-- Pupils' records: the columns the pupil card keeps beside those of the class divisions
-- (505), and the register of children living in the school's micro-district as far as the
-- pupil list reads it. Pupils are minors: every column but the names, the class, the sex, the
-- personal plan and the school is personal, readable only by the holders of "Облік учнів" (2)
-- or "Адміністрування" (1) through the group role um_tavn_pupil
-- (seed/995_pupil_privacy.sql grants, pck_um_admin_shared.sync_operation_role keeps the
-- members in step with the rights). um_tavn_pupil_edit holds those who may change pupils'
-- records ("Редагування особових справ учнів" (3) or administration): the routines that write
-- ask it, and so does the list for each row's read-only mark, which a role answers at once.
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_pupil') then
    create role um_tavn_pupil nologin;
  end if;
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_pupil_edit') then
    create role um_tavn_pupil_edit nologin;
  end if;
end
$$;
insert into tavn.um_operation_role (role_name, operation_ids)
values ('um_tavn_pupil', '{1,2}'), ('um_tavn_pupil_edit', '{1,3}');

alter table tavn.pupil
  add column anketa_code                   varchar(80),
  add column address_of_location           varchar(120),
  add column passport_number               varchar(10),
  add column passport_series               varchar(10),
  add column passport_date                 date,
  add column passport_organ                varchar(200),
  add column birth_certificate_number      varchar(10),
  add column birth_certificate_series      varchar(10),
  add column birth_certificate_date        date,
  add column birth_certificate_organ       varchar(200),
  add column postal_code                   varchar(5),
  add column country_id                    integer,
  add column place_type_id                 integer,
  add column pupil_ticket_series           varchar(2),
  add column pupil_ticket_number           varchar(6),
  add column identification_code           varchar(10),
  add column phone                         varchar(30),
  add column e_mail                        varchar(50),
  add column note                          varchar(4000),
  add column custom1                       varchar(200),
  add column custom2                       varchar(200),
  add column custom3                       varchar(200),
  add column photo                         bytea,
  -- the pupil's own study plan; null: the class's plan holds
  add column study_plan_id                 varchar(12),
  add column last_school_type_name         varchar(50),
  add column last_school_name              varchar(251),
  add column last_department_name          varchar(50),
  add column school_finish_number_1st_grdt varchar(30),
  add column educ_commission_id_1st_grdt   varchar(12),
  add column school_finish_number_2nd_grdt varchar(30),
  add column educ_commission_id_2nd_grdt   varchar(12),
  add constraint fk_pupil_country foreign key (country_id)
    references tavn.dict_country (country_id),
  add constraint fk_pupil_place_type foreign key (place_type_id)
    references tavn.dict_place_type (place_type_id),
  add constraint fk_pupil_study_plan foreign key (study_plan_id)
    references tavn.study_plan (study_plan_id),
  add constraint fk_pupil_educ_commission_1st foreign key (educ_commission_id_1st_grdt)
    references tavn.dict_educ_commission (educ_commission_id),
  add constraint fk_pupil_educ_commission_2nd foreign key (educ_commission_id_2nd_grdt)
    references tavn.dict_educ_commission (educ_commission_id),
  add constraint ak_identification_code unique (identification_code),
  -- A series is never kept without its number.
  add constraint ch_pupil_ticket_series_number
    check (pupil_ticket_series is null or pupil_ticket_number is not null),
  add constraint ch_pupil_pssprt_series_number
    check (passport_series is null or passport_number is not null),
  add constraint ch_pupil_birth_series_number
    check (birth_certificate_series is null or birth_certificate_number is not null),
  -- Documents are issued after birth.
  add constraint ch_pupil_birth_certif_date check (birth_certificate_date >= date_of_birth),
  add constraint ch_pupil_passport_date check (passport_date > date_of_birth),
  -- A finish record (number and council) is whole or absent; the 11th class's only after the
  -- 9th's, and never by the same council.
  add constraint ch_pupil_school_finish_10
    check ((school_finish_number_1st_grdt is null) = (educ_commission_id_1st_grdt is null)),
  add constraint ch_pupil_school_finish_12
    check ((school_finish_number_2nd_grdt is null) = (educ_commission_id_2nd_grdt is null)),
  add constraint ch_pupil_school_finish_10_12
    check (educ_commission_id_2nd_grdt is null or educ_commission_id_1st_grdt is not null),
  add constraint ch_pupil_school_finish_unique
    check (educ_commission_id_2nd_grdt is null
           or educ_commission_id_2nd_grdt <> educ_commission_id_1st_grdt);

create index ix_pupil_school on tavn.pupil (school_id);
create index ix_hist_pupil_state_state on tavn.hist_pupil_state (pupil_state_id);
-- The pupil list names a pupil without a class by the class '-1' (coalesce(department_id,
-- '-1')), and a class node of its tree filters on that expression: without this index the list
-- of one class read every pupil.
create index ix_pupil_department_or_none on tavn.pupil ((coalesce(department_id, '-1')));

-- A child of the micro-district (the child card). The micro-district's windows read and write
-- the rest of its life (interviews, departure).
create table tavn.mc_alien (
  rowid               bigint generated always as identity,
  mc_alien_id         varchar(12) not null,
  last_name           varchar(30) not null,
  first_name          varchar(30) not null,
  middle_name         varchar(30),
  street_id           varchar(12) not null,
  house_and_appt_name varchar(30) not null,
  sex_id              integer     not null,
  date_of_birth       date        not null,
  parent_last_name    varchar(30),
  parent_first_name   varchar(30),
  parent_middle_name  varchar(30),
  date_of_register    date        not null,
  date_of_depart      date,
  where_departed      varchar(120),
  school_id           integer,
  constraint pk_mc_alien primary key (mc_alien_id),
  constraint ak_mc_alien_rowid unique (rowid),
  constraint ch_mc_alien_sex check (sex_id in (0, 1)),
  constraint fk_dstreet_mc_alien foreign key (street_id)
    references tavn.dict_street (street_id),
  constraint fk_mc_alien_school foreign key (school_id)
    references tavn.dict_school (school_id)
);

-- The register's link: a child card, a pupil living in the micro-district, or both. A pupil is
-- registered at most once, a card linked at most once.
create table tavn.mc_child (
  rowid       bigint generated always as identity,
  mc_child_id varchar(12) not null,
  mc_alien_id varchar(12),
  pupil_id    varchar(12),
  constraint pk_mc_child primary key (mc_child_id),
  constraint ak_mc_child_rowid unique (rowid),
  constraint ak_mc_child_pupil unique (pupil_id),
  constraint ak_mc_child_alien unique (mc_alien_id),
  constraint ch_mc_child_something check (mc_alien_id is not null or pupil_id is not null),
  constraint fk_mc_alien_mc_child foreign key (mc_alien_id)
    references tavn.mc_alien (mc_alien_id) on delete cascade,
  constraint fk_pupil_mc_child foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade
);
