-- Children of the micro-district: the schools a school calls its neighbours (under a
-- pseudonym) and the yearly interviews of children, as far as the dictionaries read them.
-- The micro-district's windows add the rest with them.

create table tavn.mc_near_school (
  rowid             bigint generated always as identity,
  mc_near_school_id integer     not null,
  psevdo            varchar(30) not null,
  school_id         integer,
  constraint pk_mc_near_school_id primary key (mc_near_school_id),
  constraint ak_mc_near_school_rowid unique (rowid),
  constraint ak_mc_near_school_psevdo unique (psevdo),
  constraint fk_mc_near_school_register foreign key (mc_near_school_id)
    references tavn.dict_school (school_id)
);

create table tavn.mc_interview (
  rowid            bigint generated always as identity,
  mc_interview_id  varchar(12) not null,
  mc_child_id      varchar(12) not null,
  study_year_id    integer     not null,
  study_school_id  integer,
  form_number      integer,
  why_not_study_id varchar(12),
  note             varchar(500),
  constraint pk_mc_interview primary key (mc_interview_id),
  constraint ak_mc_interview_rowid unique (rowid),
  constraint fk_mc_interview_school foreign key (study_school_id)
    references tavn.dict_school (school_id),
  constraint fk_dwhy_not_study_mc_interview foreign key (why_not_study_id)
    references tavn.dict_why_not_study (why_not_study_id)
);
