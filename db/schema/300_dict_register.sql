-- The register of schools and the places they stand in: regions, cities, districts, the
-- kinds of school, of ownership and of accreditation, and the types of settlements. Kept
-- centrally: a school installation reads them and edits none of them. Ids are numbers.

create table tavn.dict_region (
  rowid       bigint generated always as identity,
  region_id   integer      not null,
  region_name varchar(100) not null,
  constraint pk_dict_region primary key (region_id),
  constraint ak_dict_region_name unique (region_name)
);

create table tavn.dict_city (
  rowid     bigint generated always as identity,
  city_id   integer      not null,
  city_name varchar(100) not null,
  region_id integer,
  constraint pk_dict_city primary key (city_id),
  constraint fk_dcity_region foreign key (region_id) references tavn.dict_region (region_id)
);

create table tavn.dict_district (
  rowid         bigint generated always as identity,
  district_id   integer      not null,
  district_name varchar(100) not null,
  region_id     integer,
  city_id       integer,
  constraint pk_dict_district primary key (district_id),
  constraint fk_ddistrict_region foreign key (region_id)
    references tavn.dict_region (region_id),
  constraint fk_ddistrict_city foreign key (city_id) references tavn.dict_city (city_id)
);

create table tavn.dict_school_kind (
  rowid            bigint generated always as identity,
  school_kind_id   integer      not null,
  school_kind_name varchar(200) not null,
  constraint pk_dict_school_kind primary key (school_kind_id)
);

-- Key -1 stands for "not stated" and is listed without its number.
create table tavn.dict_ownership_type (
  rowid               bigint generated always as identity,
  ownership_type_id   integer      not null,
  ownership_type_name varchar(100) not null,
  constraint pk_dict_ownership_type primary key (ownership_type_id)
);

create table tavn.dict_accreditation_level (
  rowid                    bigint generated always as identity,
  accreditation_level_id   integer      not null,
  accreditation_level_name varchar(100) not null,
  constraint pk_dict_accreditation_level primary key (accreditation_level_id)
);

create table tavn.dict_place_type (
  rowid           bigint generated always as identity,
  place_type_id   integer     not null,
  place_type_name varchar(60) not null,
  is_used         smallint    default 1 not null,
  constraint pk_dict_place_type primary key (place_type_id),
  constraint ak_dict_place_type_name unique (place_type_name),
  constraint ch_dict_place_type_is_used check (is_used in (0, 1))
);

-- The national register of schools: an installation's own school is one of its rows (the
-- setting SCHOOL_ID), and the school dictionaries show the name of the school a row belongs
-- to.
create table tavn.dict_school (
  rowid                  bigint generated always as identity,
  school_id              integer      not null,
  school_name            varchar(251) not null,
  school_short_name      varchar(100),
  school_number          varchar(20),
  region_id              integer,
  district_id            integer,
  school_kind_id         integer,
  ownership_type_id      integer,
  accreditation_level_id integer,
  post_index_id          varchar(5),
  address                varchar(200),
  school_kod_edrpou      varchar(10),
  constraint pk_dict_school primary key (school_id),
  constraint fk_dschool_region foreign key (region_id) references tavn.dict_region (region_id),
  constraint fk_dschool_district foreign key (district_id)
    references tavn.dict_district (district_id),
  constraint fk_dschool_school_kind foreign key (school_kind_id)
    references tavn.dict_school_kind (school_kind_id),
  constraint fk_dschool_ownership_type foreign key (ownership_type_id)
    references tavn.dict_ownership_type (ownership_type_id),
  constraint fk_dschool_accreditation_level foreign key (accreditation_level_id)
    references tavn.dict_accreditation_level (accreditation_level_id)
);
create index ix_dict_school_district on tavn.dict_school (district_id);
