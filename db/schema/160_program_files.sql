-- What the installation keeps about the program itself: the program files an upgrade installs,
-- the change history, the tips of the day, and the settings read by name (the versions of the
-- database's parts and the news of the current version).

-- Program files stored for an upgrade: application_id is the version of the file,
-- application_prefix the program's preference key ("TAVN"). application_signature is the
-- Ed25519 signature of application_body made by the publisher; the program refuses a file
-- whose signature its own public key does not confirm. The change history is kept here as
-- well, as a text under the prefix "HISTORY_" + the preference key.
create table tavn.dict_application (
  application_id        varchar(50)  not null,
  application_prefix    varchar(50)  not null,
  application_body      bytea,
  application_signature bytea,
  constraint pk_dict_application primary key (application_id, application_prefix)
);

-- Tips of the day: those of one program (program_name, the preference key) and those of
-- every program (no name), shown in tip_id order.
create table tavn.dict_tip (
  tip_id       integer       not null,
  tip_text     varchar(4000) not null,
  program_name varchar(50),
  constraint pk_dict_tip primary key (tip_id)
);

-- The settings read by their name (versions, news): the installation's settings table as the
-- program reads it.
create view tavn.dict_setting as
  select s.setting_id, s.setting_value from tavn.setting s;
