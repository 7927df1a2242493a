-- The register of the micro-district's children as its own windows keep it: a child is kept
-- once, a link row of a card carries the card's key (so interviews keyed by either agree),
-- one interview per child and study year, which names a school or a reason.

alter table tavn.mc_alien
  alter column last_name type varchar(50),
  alter column first_name type varchar(50),
  alter column middle_name type varchar(50),
  alter column house_and_appt_name type varchar(80),
  alter column parent_last_name type varchar(50),
  alter column parent_first_name type varchar(50),
  alter column parent_middle_name type varchar(50);

-- One card per child: the same names and birth date are the same child (a missing patronymic
-- equals a missing one).
alter table tavn.mc_alien
  add constraint ak_mc_alien_avoid_doubles
    unique nulls not distinct (last_name, first_name, middle_name, date_of_birth);

alter table tavn.mc_child rename constraint ch_mc_child_something to ch_mc_child_our_or_alien;

alter table tavn.mc_interview
  add constraint ak_child_id_study_year unique (mc_child_id, study_year_id),
  add constraint ch_mc_iv_sch_or_why_notnull
    check (study_school_id is not null or why_not_study_id is not null),
  add constraint fk_study_year_mc_int foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  add constraint fk_parallel_mc_int foreign key (form_number)
    references tavn.dict_parallel (parallel_id),
  add constraint fk_mc_child_mc_interview foreign key (mc_child_id)
    references tavn.mc_child (mc_child_id) on delete cascade;

create index ix_mc_interview_school on tavn.mc_interview (study_school_id);
create index ix_mc_alien_street on tavn.mc_alien (street_id);
