-- Study plans and the typical study plans they are built from.
--
-- A typical plan gives, for each discipline and each parallel (1-12), a lower and an upper
-- bound of weekly hours. Two rows of dict_discipline are no disciplines: -2 is the
-- additional time (its upper bound is the limit of the variative hours of a study plan) and
-- -3 the title of the pupils' maximum load (dict_parallel.study_load_max_hour). A study plan
-- belongs to one school, study year and parallel, is built on one typical plan and keeps per
-- discipline the hours of each half-year: the invariant hours (the disciplines the typical
-- plan prescribes) and the variative hours (disciplines of the school's own choice) in one row.

-- The pupils' maximum weekly load and the budget hours of a parallel.
alter table tavn.dict_parallel
  add column study_load_max_hour numeric(6, 2),
  add column budget_hour         numeric(6, 2),
  add constraint ch_dict_parallel_max_hour check (study_load_max_hour >= 0),
  add constraint ch_dict_parallel_budget_hour check (budget_hour >= 0);

create table tavn.study_plan_typical (
  rowid                   bigint generated always as identity,
  study_plan_typical_id   varchar(12)  not null,
  study_plan_typical_name varchar(200) not null,
  study_year_id           integer      not null,
  -- 1: issued centrally (by the ministry or the education department); read-only in a school
  is_centralized          smallint     default 0 not null,
  -- 0: marked as no longer in use (the plan list can hide it)
  is_used                 smallint     default 1 not null,
  -- the school that made it; none for a centralised plan
  school_id               integer,
  constraint pk_study_plan_typical primary key (study_plan_typical_id),
  constraint ak_study_plan_typical_rowid unique (rowid),
  constraint ak_study_plan_type_yr_name unique (study_year_id, study_plan_typical_name),
  constraint ch_study_plan_typical_centr check (is_centralized in (0, 1)),
  constraint ch_study_plan_typical_is_used check (is_used in (0, 1)),
  constraint ch_study_plan_typical_name check (btrim(study_plan_typical_name) <> ''),
  constraint fk_study_plan_typical_year foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  constraint fk_study_plan_typical_school foreign key (school_id)
    references tavn.dict_school (school_id)
);

-- One row per typical plan, discipline and parallel. Bounds are hours a week in steps of
-- half an hour; the lower bound never exceeds the upper one. A row exists only for a
-- parallel that has hours of the discipline.
create table tavn.study_plan_typ_discipline (
  rowid                 bigint generated always as identity,
  study_plan_typ_disc_id varchar(12)  not null,
  study_plan_typical_id varchar(12)   not null,
  discipline_id         integer       not null,
  parallel_id           integer       not null,
  lower_bound           numeric(6, 1),
  upper_bound           numeric(6, 1),
  constraint pk_study_plan_typ_discipline primary key (study_plan_typ_disc_id),
  constraint ak_study_plan_typ_discipline_rowid unique (rowid),
  constraint ak_study_plan_typ_discipline unique (study_plan_typical_id, discipline_id,
                                                  parallel_id),
  constraint ch_st_pl_is_need_discipline check (discipline_id > 0 or discipline_id = -2),
  constraint ch_tnp_lower_bound_notzero check (lower_bound is not null),
  constraint ch_tnp_upper_bound_notzero check (upper_bound is not null),
  constraint ch_tnp_lower_bound_positive check (lower_bound >= 0),
  constraint ch_tnp_upper_bound_positive check (upper_bound >= 0),
  constraint ch_tnp_low_step_05 check (lower_bound * 2 = trunc(lower_bound * 2)),
  constraint ch_tnp_up_step_05 check (upper_bound * 2 = trunc(upper_bound * 2)),
  constraint ch_tnp_lower_less_uppper check (lower_bound <= upper_bound),
  constraint ch_tnp_parallel check (parallel_id between 1 and 12),
  constraint fk_sptd_study_plan_typical foreign key (study_plan_typical_id)
    references tavn.study_plan_typical (study_plan_typical_id),
  constraint fk_sptd_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_sptd_parallel foreign key (parallel_id)
    references tavn.dict_parallel (parallel_id)
);
create index ix_sptd_discipline on tavn.study_plan_typ_discipline (discipline_id);

-- The study plan's own columns beyond the name that classes show. A plan's name is unique
-- within its school and study year (in any letter case).
alter table tavn.study_plan
  add column study_plan_typical_id varchar(12) not null,
  add column school_id             integer     not null,
  add column study_year_id         integer     not null,
  add column parallel_id           integer     not null,
  add constraint fk_std_plan_typ_std_plan foreign key (study_plan_typical_id)
    references tavn.study_plan_typical (study_plan_typical_id),
  add constraint fk_study_plan_school foreign key (school_id)
    references tavn.dict_school (school_id),
  add constraint fk_study_plan_year foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  add constraint fk_study_plan_parallel foreign key (parallel_id)
    references tavn.dict_parallel (parallel_id),
  add constraint ch_study_plan_name check (btrim(study_plan_name) <> '');
create unique index ak_study_plan on tavn.study_plan (school_id, study_year_id,
                                                      upper(study_plan_name));
create index ix_study_plan_typical on tavn.study_plan (study_plan_typical_id);

-- The hours of one discipline of a study plan: the invariant hours of each half-year (null:
-- the discipline is not in the invariant part) and the variative ones (extra_…; null: not in
-- the variative part). A row has hours of at least one part.
create table tavn.study_plan_discipline (
  rowid                    bigint generated always as identity,
  study_plan_discipline_id varchar(12)  not null,
  study_plan_id            varchar(12)  not null,
  discipline_id            integer      not null,
  hour_half_year1          numeric(6, 2),
  hour_half_year2          numeric(6, 2),
  extra_hour_half_year1    numeric(6, 2),
  extra_hour_half_year2    numeric(6, 2),
  constraint pk_study_plan_discipline primary key (study_plan_discipline_id),
  constraint ak_study_plan_discipline_rowid unique (rowid),
  constraint ak_study_plan_discipline unique (study_plan_id, discipline_id),
  constraint ch_is_need_discipline check (discipline_id > 0),
  constraint ch_stdplndsc_notzero check (
    coalesce(hour_half_year1, 0) between 0 and 9999
    and coalesce(hour_half_year2, 0) between 0 and 9999
    and coalesce(extra_hour_half_year1, 0) between 0 and 9999
    and coalesce(extra_hour_half_year2, 0) between 0 and 9999),
  constraint ch_stdplndsc_has_hours check (
    hour_half_year1 is not null or extra_hour_half_year1 is not null),
  constraint fk_spd_study_plan foreign key (study_plan_id)
    references tavn.study_plan (study_plan_id),
  constraint fk_spd_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id)
);
create index ix_spd_discipline on tavn.study_plan_discipline (discipline_id);
