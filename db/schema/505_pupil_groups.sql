-- Pupils, as far as the division of classes into groups reads them: who the pupil is, the
-- class, the sex (1 male, 0 female), the dated states (the state with the latest date not
-- after today is the pupil's current one; 1 attends lessons) and the foreign languages
-- (links of dict_discipline_link under 66-68). The pupils' windows add the rest of the
-- columns and their rules with them.
create table tavn.pupil (
  rowid         bigint generated always as identity,
  pupil_id      varchar(12) not null,
  last_name     varchar(50) not null,
  first_name    varchar(50) not null,
  middle_name   varchar(50),
  sex_id        integer,
  date_of_birth date,
  department_id varchar(12),
  school_id     integer,
  constraint pk_pupil primary key (pupil_id),
  constraint ak_pupil_rowid unique (rowid),
  constraint ch_pupil_sex check (sex_id in (0, 1)),
  constraint fk_department_pupil foreign key (department_id)
    references tavn.department (department_id),
  constraint fk_pupil_school foreign key (school_id) references tavn.dict_school (school_id)
);
create index ix_pupil_department on tavn.pupil (department_id);

create table tavn.hist_pupil_state (
  rowid          bigint generated always as identity,
  pupil_id       varchar(12)  not null,
  actual_from    timestamp(0) not null,
  pupil_state_id integer      not null,
  note           varchar(500),
  -- The state beside the key: a pupil's current state (the latest row not after now) is read
  -- from the index alone, one short descent per pupil of a list.
  constraint pk_hist_pupil_state primary key (pupil_id, actual_from) include (pupil_state_id),
  constraint ak_hist_pupil_state_rowid unique (rowid),
  constraint fk_pupil_hist_pupil_state foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_dpupil_state_hist_state foreign key (pupil_state_id)
    references tavn.dict_pupil_state (pupil_state_id)
);

create table tavn.pupil_discipline_link (
  rowid                    bigint generated always as identity,
  pupil_discipline_link_id varchar(12) not null,
  pupil_id                 varchar(12) not null,
  discipline_link_id       varchar(12) not null,
  constraint pk_pupil_discipline_link primary key (pupil_discipline_link_id),
  constraint ak_pupil_discipline_link_rowid unique (rowid),
  constraint ak_pupil_discipline_link unique (pupil_id, discipline_link_id),
  constraint fk_pupil_pupil_disc_link foreign key (pupil_id)
    references tavn.pupil (pupil_id) on delete cascade,
  constraint fk_ddisc_link_pupil_disc_link foreign key (discipline_link_id)
    references tavn.dict_discipline_link (discipline_link_id)
);
create index ix_pupil_discipline_link_link on tavn.pupil_discipline_link (discipline_link_id);
