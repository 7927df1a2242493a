-- Pupils' marks. A mark is an id of dict_test_rate given to a pupil for one discipline and one
-- kind of result (dict_test_result_type: the half-years, the year, the state attestation, the
-- practice and the final mark). test_result holds this study year's marks by the disciplines of
-- the pupil's study plan; hist_test_result keeps the marks of past years by plain disciplines,
-- since plans are of one year. Both are personal data of minors
-- (seed/997_test_result_privacy.sql). A pupil who has marks is not deleted: the foreign keys
-- from the pupil refuse it in words of their own (seed/530_test_result.sql).

-- The kinds of result. The program reads the ids: 1 and 2 the half-years, 3 the year,
-- 4 the state final attestation (ДПА), 5 practice and excursions, 6 the final mark.
create table tavn.dict_test_result_type (
  rowid                 bigint generated always as identity,
  test_result_type_id   integer     not null,
  test_result_type_name varchar(60) not null,
  constraint pk_dict_test_result_type primary key (test_result_type_id),
  constraint ak_dict_test_result_type_rowid unique (rowid),
  constraint ak_dict_test_result_type_name unique (test_result_type_name)
);

-- This year's marks: at most one per pupil, plan discipline and kind. The key leads with the
-- pupil, so a pupil's row of marks (one descent per kind) is read from the index.
create table tavn.test_result (
  rowid                    bigint generated always as identity,
  pupil_id                 varchar(12) not null,
  study_plan_discipline_id varchar(12) not null,
  test_result_type_id      integer     not null,
  test_rate_id             integer     not null,
  constraint pk_test_result primary key (pupil_id, study_plan_discipline_id,
                                         test_result_type_id) include (test_rate_id),
  constraint ak_test_result_rowid unique (rowid),
  constraint fk_pupil_test_result foreign key (pupil_id) references tavn.pupil (pupil_id),
  constraint fk_spd_test_result foreign key (study_plan_discipline_id)
    references tavn.study_plan_discipline (study_plan_discipline_id),
  constraint fk_dtrt_test_result foreign key (test_result_type_id)
    references tavn.dict_test_result_type (test_result_type_id),
  constraint fk_dtest_rate_test_result foreign key (test_rate_id)
    references tavn.dict_test_rate (test_rate_id)
);
create index ix_test_result_spd on tavn.test_result (study_plan_discipline_id);
create index ix_test_result_rate on tavn.test_result (test_rate_id);

-- Marks of past study years: at most one per pupil, study year, discipline and kind.
create table tavn.hist_test_result (
  rowid               bigint generated always as identity,
  pupil_id            varchar(12) not null,
  study_year_id       integer     not null,
  discipline_id       integer     not null,
  test_result_type_id integer     not null,
  test_rate_id        integer     not null,
  constraint pk_hist_test_result primary key (pupil_id, study_year_id, discipline_id,
                                              test_result_type_id) include (test_rate_id),
  constraint ak_hist_test_result_rowid unique (rowid),
  constraint fk_htr_pupil foreign key (pupil_id) references tavn.pupil (pupil_id),
  constraint fk_htr_study_year foreign key (study_year_id)
    references tavn.dict_study_year (study_year_id),
  constraint fk_htr_discipline foreign key (discipline_id)
    references tavn.dict_discipline (discipline_id),
  constraint fk_htr_test_result_type foreign key (test_result_type_id)
    references tavn.dict_test_result_type (test_result_type_id),
  constraint fk_htr_test_rate foreign key (test_rate_id)
    references tavn.dict_test_rate (test_rate_id)
);
create index ix_hist_test_result_year on tavn.hist_test_result (study_year_id);
create index ix_hist_test_result_discipline on tavn.hist_test_result (discipline_id);
create index ix_hist_test_result_rate on tavn.hist_test_result (test_rate_id);
