-- The pupil card's own tables: the dated versions of the card, the relatives, the clubs and
-- groups, the employment after finishing, the privileges with their documents and the
-- achievements; and what the card adds to the states and the foreign languages. All of it is
-- personal data of minors (seed/995_pupil_privacy.sql grants it to um_tavn_pupil only).

-- A dated version of the card: the columns that change over a pupil's life, as they stood from
-- actual_from on. A version carries no photo.
create table tavn.hist_pupil (
  rowid                  bigint generated always as identity,
  pupil_id               varchar(12) not null,
  actual_from            date        not null,
  last_name              varchar(50) not null,
  first_name             varchar(50) not null,
  middle_name            varchar(50),
  department_id          varchar(12),
  school_id              integer,
  anketa_code            varchar(80),
  address_of_location    varchar(120),
  passport_number        varchar(10),
  passport_series        varchar(10),
  passport_date          date,
  passport_organ         varchar(200),
  postal_code            varchar(5),
  country_id             integer,
  place_type_id          integer,
  pupil_ticket_series    varchar(2),
  pupil_ticket_number    varchar(6),
  phone                  varchar(30),
  e_mail                 varchar(50),
  note                   varchar(4000),
  custom1                varchar(200),
  custom2                varchar(200),
  custom3                varchar(200),
  study_plan_id          varchar(12),
  constraint pk_hist_pupil primary key (pupil_id, actual_from),
  constraint ak_hist_pupil_rowid unique (rowid),
  constraint fk_pupil_hist_pupil foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_hist_pupil_department foreign key (department_id)
    references tavn.department (department_id) on delete set null,
  constraint fk_hist_pupil_country foreign key (country_id)
    references tavn.dict_country (country_id),
  constraint fk_hist_pupil_place_type foreign key (place_type_id)
    references tavn.dict_place_type (place_type_id),
  constraint fk_hist_pupil_study_plan foreign key (study_plan_id)
    references tavn.study_plan (study_plan_id) on delete set null,
  constraint ch_hist_pupil_ticket_series_number
    check (pupil_ticket_series is null or pupil_ticket_number is not null),
  constraint ch_hist_pupil_pssprt_series_number
    check (passport_series is null or passport_number is not null)
);

-- Relatives, in the order of the card's tabs.
create table tavn.pupil_parent (
  rowid           bigint generated always as identity,
  pupil_parent_id varchar(12)  not null,
  pupil_id        varchar(12)  not null,
  parent_type_id  integer      not null,
  parent_order    integer      not null,
  last_name       varchar(30)  not null,
  first_name      varchar(30)  not null,
  middle_name     varchar(30),
  date_of_birth   date,
  work_place      varchar(80),
  work_phone      varchar(30),
  work_address    varchar(120),
  position_job_id varchar(12),
  constraint pk_pupil_parent primary key (pupil_parent_id),
  constraint ak_pupil_parent_rowid unique (rowid),
  constraint fk_pupil_pupil_parent foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_dparent_type_pupil_parent foreign key (parent_type_id)
    references tavn.dict_parent_type (parent_type_id),
  constraint fk_dposition_job_pupil_par foreign key (position_job_id)
    references tavn.dict_position_job (position_job_id)
);
create index ix_pupil_parent_pupil on tavn.pupil_parent (pupil_id);
create index ix_pupil_parent_position on tavn.pupil_parent (position_job_id);

-- Clubs, after-school groups and electives a pupil attends.
create table tavn.pupil_division (
  rowid       bigint generated always as identity,
  pupil_id    varchar(12) not null,
  division_id varchar(12) not null,
  constraint pk_pupil_division primary key (pupil_id, division_id),
  constraint ak_pupil_division_rowid unique (rowid),
  constraint fk_pupil_pupil_division foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_division_pupil_division foreign key (division_id)
    references tavn.division (division_id) on delete cascade
);
create index ix_pupil_division_division on tavn.pupil_division (division_id);

-- What a graduate of the 9th or 11th class went on to.
create table tavn.pupil_forward_employment (
  rowid                 bigint generated always as identity,
  pupil_forw_emp_id     varchar(12)  not null,
  pupil_id              varchar(12)  not null,
  forward_employment_id integer      not null,
  actual_from           date         not null,
  note                  varchar(200),
  constraint pk_pupil_forward_employment primary key (pupil_forw_emp_id),
  constraint ak_pupil_forward_employment_rowid unique (rowid),
  constraint ak_pupil_forward_employment_date unique (pupil_id, actual_from),
  constraint fk_pupil_pupil_forw_emp foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_dforw_emp_pupil_forw_emp foreign key (forward_employment_id)
    references tavn.dict_forward_employment (forward_employment_id)
);

-- The privileges of a pupil, each with the document that proves it where one is needed.
create table tavn.pupil_privilege (
  rowid        bigint generated always as identity,
  pupil_id     varchar(12)  not null,
  privilege_id integer      not null,
  doc_series   varchar(10),
  doc_number   varchar(10),
  doc_date     date,
  doc_name     varchar(100),
  constraint pk_pupil_privilege primary key (pupil_id, privilege_id),
  constraint ak_pupil_privilege_rowid unique (rowid),
  constraint fk_pupil_pupil_privilege foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_dpup_privilege_pupil_priv foreign key (privilege_id)
    references tavn.dict_pup_privilege (pup_privilege_id),
  constraint ch_pupil_privilege_doc check (doc_series is null or doc_number is not null)
);
create index ix_pupil_privilege_privilege on tavn.pupil_privilege (privilege_id);

-- Achievements at competitions.
create table tavn.pupil_competition (
  rowid                bigint generated always as identity,
  pupil_competition_id varchar(12)  not null,
  pupil_id             varchar(12)  not null,
  competition_id       integer      not null,
  competition_date     date         not null,
  discipline_id        integer,
  note                 varchar(200),
  constraint pk_pupil_competition primary key (pupil_competition_id),
  constraint ak_pupil_competition_rowid unique (rowid),
  constraint ak_pupil_competition_date unique (pupil_id, competition_date),
  constraint fk_pupil_pupil_competition foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_dcompetition_pupil_comp foreign key (competition_id)
    references tavn.dict_competition (competition_id),
  constraint fk_ddiscipline_pupil_comp foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);

-- The dictionaries of privileges as the card's check list reads them: their order, the
-- subgroup within which one tick excludes the others, and whether a document is needed.
alter table tavn.dict_pup_group_privilege
  add column pup_group_privilege_order integer;
alter table tavn.dict_pup_privilege
  add column pup_privilege_order integer,
  add column subgroup_id         integer default 0 not null,
  add column is_need_document    smallint default 0 not null,
  add constraint ch_dict_pup_privilege_need_doc check (is_need_document in (0, 1));

-- States: a comment of the card's size; a state row is never dated before the day 0 of the
-- client's calendar.
alter table tavn.hist_pupil_state
  alter column note type varchar(200),
  add constraint ch_hist_pupil_state_date check (actual_from > timestamp '1899-12-30');

-- Foreign languages: the link's priority and language beside it (kept by a trigger from the
-- dictionary), so that a pupil holds one language per priority and never one language twice.
alter table tavn.pupil_discipline_link
  add column over_discipline_id integer,
  add column sub_discipline_id  integer;

create or replace function tavn.pupil_discipline_link_fill()
returns trigger
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  select ddl.over_discipline_id, ddl.sub_discipline_id
    into new.over_discipline_id, new.sub_discipline_id
    from dict_discipline_link ddl
   where ddl.discipline_link_id = new.discipline_link_id;
  return new;
end;
$$;

create trigger trg_pupil_discipline_link_fill
  before insert or update of discipline_link_id on tavn.pupil_discipline_link
  for each row execute function tavn.pupil_discipline_link_fill();

alter table tavn.pupil_discipline_link
  add constraint ak_pupil_disc_link_over unique (pupil_id, over_discipline_id),
  add constraint ak_pupil_disc_link_sub unique (pupil_id, sub_discipline_id);

-- A tax number is one pupil's, except "0000000000", which those who have none by the tax
-- office's leave type (the card's hint tells them to).
alter table tavn.pupil drop constraint ak_identification_code;
create unique index ak_identification_code on tavn.pupil (identification_code)
  where identification_code <> '0000000000';
