-- The data checker: the checks of the timetable (checker 1) and of the teaching load (checker
-- 100) report their findings per kind of record checked ("essence") and kind of message. An
-- installation may switch single combinations off; some combinations mean nothing and are
-- never offered.
create table tavn.dict_checker (
  checker_id   integer      not null,
  checker_name varchar(100) not null,
  constraint pk_dict_checker primary key (checker_id)
);

create table tavn.dict_check_essence (
  check_essence_id   integer      not null,
  check_essence_name varchar(100) not null,
  constraint pk_dict_check_essence primary key (check_essence_id)
);

create table tavn.dict_check_message_type (
  check_message_type_id   integer      not null,
  check_message_type_name varchar(100) not null,
  constraint pk_dict_check_message_type primary key (check_message_type_id)
);

-- Combinations that are never checked and so never offered.
create table tavn.dict_check_exclude (
  checker_id            integer not null,
  check_essence_id      integer not null,
  check_message_type_id integer not null,
  constraint pk_dict_check_exclude
    primary key (checker_id, check_essence_id, check_message_type_id),
  constraint fk_dict_check_exclude_checker foreign key (checker_id)
    references tavn.dict_checker (checker_id),
  constraint fk_dict_check_exclude_essence foreign key (check_essence_id)
    references tavn.dict_check_essence (check_essence_id),
  constraint fk_dict_check_exclude_type foreign key (check_message_type_id)
    references tavn.dict_check_message_type (check_message_type_id)
);

-- Combinations the installation switched off.
create table tavn.dict_setting_uncheck (
  checker_id            integer not null,
  check_essence_id      integer not null,
  check_message_type_id integer not null,
  constraint pk_dict_setting_uncheck
    primary key (checker_id, check_essence_id, check_message_type_id),
  constraint fk_dict_setting_uncheck_checker foreign key (checker_id)
    references tavn.dict_checker (checker_id),
  constraint fk_dict_setting_uncheck_essence foreign key (check_essence_id)
    references tavn.dict_check_essence (check_essence_id),
  constraint fk_dict_setting_uncheck_type foreign key (check_message_type_id)
    references tavn.dict_check_message_type (check_message_type_id)
);
