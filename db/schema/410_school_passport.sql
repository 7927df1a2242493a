-- The school passport: the settings row of a school over its entry in the register
-- (dict_school), and the special-needs profiles of a special school. One row per school; the
-- installation's own school gets its row when the installation is set up.
create table tavn.dict_setting_tavn (
  rowid                       bigint generated always as identity,
  school_id                   integer      not null,
  school_kod_kopfg            varchar(3),
  school_kod_kved             varchar(7),
  school_kod_zkgng            varchar(5),
  school_address              varchar(200),
  school_telephone            varchar(50),
  -- the logo, a JPEG picture
  school_icon                 bytea,
  place_type_id               integer,
  school_kind_id              integer,
  ownership_type_id           integer,
  accreditation_level_id      integer,
  post_index_id               varchar(5),
  school_kod_edrpou           integer,
  is_day_night_school         smallint     default 0 not null,
  is_orphan_day_night_school  smallint     default 0 not null,
  is_special_day_night_school smallint     default 0 not null,
  is_less_fifty_pupil         smallint     default 0 not null,
  is_school_kindergarten      smallint     default 0 not null,
  constraint pk_dict_setting_tavn primary key (school_id),
  constraint ak_dict_setting_tavn_rowid unique (rowid),
  constraint fk_dict_setting_tavn_school foreign key (school_id)
    references tavn.dict_school (school_id),
  constraint fk_dict_setting_tavn_place foreign key (place_type_id)
    references tavn.dict_place_type (place_type_id),
  constraint fk_dict_setting_tavn_kind foreign key (school_kind_id)
    references tavn.dict_school_kind (school_kind_id),
  constraint fk_dict_setting_tavn_ownership foreign key (ownership_type_id)
    references tavn.dict_ownership_type (ownership_type_id),
  constraint fk_dict_setting_tavn_level foreign key (accreditation_level_id)
    references tavn.dict_accreditation_level (accreditation_level_id),
  constraint ch_dict_setting_tavn_post_index check (post_index_id ~ '^[0-9]{5}$'),
  constraint ch_dict_setting_tavn_edrpou check (school_kod_edrpou between 0 and 99999999),
  constraint ch_dict_setting_tavn_flags check (
    is_day_night_school in (0, 1) and is_orphan_day_night_school in (0, 1)
    and is_special_day_night_school in (0, 1) and is_less_fifty_pupil in (0, 1)
    and is_school_kindergarten in (0, 1))
);

-- Groups of special needs (hearing, sight, ...) and the profiles of special schools in them.
create table tavn.dict_znz_defect_type (
  rowid            bigint generated always as identity,
  defect_type_id   integer      not null,
  defect_type_name varchar(100) not null,
  constraint pk_dict_znz_defect_type primary key (defect_type_id),
  constraint ak_dict_znz_defect_type_rowid unique (rowid)
);

create table tavn.dict_znz_defect (
  rowid              bigint generated always as identity,
  znz_defect_id      integer      not null,
  znz_defect_name    varchar(200) not null,
  znz_defect_type_id integer      not null,
  -- profiles of one subgroup exclude each other within their group
  subgroup_id        integer      not null,
  constraint pk_dict_znz_defect primary key (znz_defect_id),
  constraint ak_dict_znz_defect_rowid unique (rowid),
  constraint fk_dict_znz_defect_type foreign key (znz_defect_type_id)
    references tavn.dict_znz_defect_type (defect_type_id)
);

-- The profiles a school serves.
create table tavn.znz_link_defect_school (
  rowid     bigint generated always as identity,
  defect_id integer not null,
  school_id integer not null,
  constraint pk_znz_link_defect_school primary key (rowid),
  constraint ak_znz_defect_tavn_school_id unique (defect_id, school_id),
  constraint fk_znz_link_defect_defect foreign key (defect_id)
    references tavn.dict_znz_defect (znz_defect_id),
  constraint fk_znz_link_defect_school foreign key (school_id)
    references tavn.dict_school (school_id)
);
create index ix_znz_link_defect_school on tavn.znz_link_defect_school (school_id);
