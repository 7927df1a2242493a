-- The exchange of signed packages: the installation's own signing key, the agents whose
-- packages it accepted, the signatures it made and received, the packages it received, and
-- the context of the import running in a transaction.

-- The installation's signing key pair (DSTU 4145 on the program's curve, hex): one row, made
-- on the first export. Read only through pck_exchange.get_agent_keys (administrators); no
-- program user may select it (seed/998_exchange_privacy.sql).
create table tavn.ds_own_key (
  own_key_id integer default 1 not null,
  public_key varchar(96) not null,
  secret_key varchar(48) not null,
  created timestamp(0) default localtimestamp(0) not null,
  rowid bigint generated always as identity,
  constraint pk_ds_own_key primary key (own_key_id),
  constraint ch_ds_own_key_one check (own_key_id = 1),
  constraint ak_ds_own_key_rowid unique (rowid)
);

-- Settings of the exchange that are secrets of the installation (the package key): kept apart
-- from tavn.setting, which every program user reads.
create table tavn.ds_secret_setting (
  setting_id varchar(64) not null,
  setting_value varchar(2000),
  rowid bigint generated always as identity,
  constraint pk_ds_secret_setting primary key (setting_id),
  constraint ak_ds_secret_setting_rowid unique (rowid)
);

-- The agents (schools, departments) whose packages this installation accepted: the public key
-- their first accepted package was signed with, and their school. Written at the end of an
-- import's transaction only (pck_exchange.post_import_data), never from a package's rows.
create table tavn.ds_agent (
  agent_id varchar(20) not null,
  public_key varchar(96) not null,
  school_id integer,
  registered timestamp(0) default localtimestamp(0) not null,
  rowid bigint generated always as identity,
  constraint pk_ds_agent primary key (agent_id),
  constraint ak_ds_agent_rowid unique (rowid)
);
create unique index ak_ds_agent_school on tavn.ds_agent (school_id);

-- The row signatures this installation made (export) and received (import): a received one
-- with the package it came in, so that it goes with the package's school.
create table tavn.ds_signature (
  signature_id varchar(12) not null,
  agent_id varchar(20) not null,
  signature_value varchar(96) not null,
  signature_version varchar(20) not null,
  signature_date timestamp(0),
  pack_id varchar(20),
  rowid bigint generated always as identity,
  constraint pk_ds_signature primary key (signature_id),
  constraint ak_ds_signature_rowid unique (rowid)
);
create index ix_ds_signature_pack on tavn.ds_signature (pack_id);

-- The packages this installation received: their number among the school's packages, who
-- received them and when, and when the school made them.
create table tavn.ds_package (
  pack_id varchar(20) not null,
  school_id integer,
  agent_id varchar(20),
  package_num integer,
  package_version integer,
  package_date timestamp(0),
  receive_date timestamp(0) default localtimestamp(0) not null,
  user_name varchar(63) default session_user not null,
  pack_file_name varchar(255),
  pack_file_size bigint,
  rowid bigint generated always as identity,
  constraint pk_ds_package primary key (pack_id),
  constraint ak_ds_package_rowid unique (rowid)
);
create index ix_ds_package_school on tavn.ds_package (school_id, package_date);

-- The import running in a transaction: the package's id, school and creation time from its
-- pack-info row, which every row of school data is checked against. A row lives only within
-- its import's transaction (pck_exchange.post_import_data removes it; a rollback too).
create table tavn.ds_import_context (
  backend_pid integer not null,
  xact_id xid8 not null,
  pack_id varchar(20),
  school_id integer,
  pack_created timestamp(0),
  constraint pk_ds_import_context primary key (backend_pid, xact_id)
);

-- The administrators whose right a receive or create run checked in its transaction: the
-- signatures of a package (one a row, thousands a package) are written without asking the
-- rights tables again. A row lives as long as its transaction matters; a backend's older rows
-- go when it writes its next one.
create table tavn.ds_right_checked (
  backend_pid integer not null,
  xact_id xid8 not null,
  user_name name not null,
  constraint pk_ds_right_checked primary key (backend_pid, xact_id, user_name)
);

-- The signatures table of a package's structure on this side: no stored row is ever carried
-- into a package (the signer appends the package's own, which pck_exchange.signature_insert
-- keeps), and a received one is written by the same routine.
create view tavn.v_ds_package_signature as
select s.signature_id, s.agent_id, s.signature_value, s.signature_version, s.signature_date
  from tavn.ds_signature s
 where false;

-- The agents table of a package's structure: the signer appends the exporting agent's key; a
-- received package's rows serve its signature check only and are never stored (the agent is
-- registered by pck_exchange.post_import_data).
create view tavn.v_ds_package_agent as
select cast(null as varchar(20)) as agent_id, cast(null as varchar(12)) as signature_id,
       cast(null as varchar(96)) as public_key
 where false;
