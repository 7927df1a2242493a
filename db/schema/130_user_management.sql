-- Users, groups and their rights on the program's operations, and the components of windows
-- that the rights switch on and off. Program users are PostgreSQL login roles; um_valid_user
-- names each by its login. Rows are written only through pck_user_management_shared.

-- Operations form a tree (par_operation_id) and are shown in groups.
create table tavn.um_operation_group (
  operation_group_id   integer      not null,
  operation_group_name varchar(100) not null,
  constraint pk_um_operation_group primary key (operation_group_id)
);

create table tavn.um_operation (
  operation_id       integer      not null,
  operation_name     varchar(200) not null,
  par_operation_id   integer,
  operation_group_id integer,
  constraint pk_um_operation primary key (operation_id),
  constraint fk_um_operation_parent foreign key (par_operation_id)
    references tavn.um_operation (operation_id),
  constraint fk_um_operation_group foreign key (operation_group_id)
    references tavn.um_operation_group (operation_group_id)
);

-- An operation that makes sense only together with another (allowing the slave allows the
-- master; denying the master denies the slave).
create table tavn.um_dependent_operation (
  rowid               bigint generated always as identity,
  slave_operation_id  integer not null,
  master_operation_id integer not null,
  constraint pk_um_dependent_operation primary key (slave_operation_id, master_operation_id),
  constraint ak_um_dependent_operation_rowid unique (rowid),
  constraint fk_um_dependent_operation_slave foreign key (slave_operation_id)
    references tavn.um_operation (operation_id),
  constraint fk_um_dependent_operation_master foreign key (master_operation_id)
    references tavn.um_operation (operation_id),
  constraint ch_um_dependent_operation_self check (slave_operation_id <> master_operation_id)
);

-- One row per account: a user (is_user = 1, a login role of the server) or a group (0).
create table tavn.um_valid_user (
  rowid             bigint generated always as identity,
  user_usergroup_id varchar(12)  not null,
  login             varchar(63)  not null,
  comments          varchar(500),
  fio               varchar(200),
  employee_id       varchar(12),
  is_user           smallint     default 1 not null,
  is_centralized    smallint     default 0 not null,
  constraint pk_um_valid_user primary key (user_usergroup_id),
  constraint ak_um_valid_user_rowid unique (rowid),
  constraint ch_um_valid_user_is_user check (is_user in (0, 1)),
  constraint ch_um_valid_user_is_centralized check (is_centralized in (0, 1))
);
-- Logins compare without regard to case, as the server's unquoted role names do.
create unique index ak_um_valid_user_login on tavn.um_valid_user (lower(login));

-- The group roles that follow the rights: every program user who holds one of a role's
-- operations is a member of it, no other is (pck_um_admin_shared.sync_operation_role). The
-- users' administration grants and revokes these roles and no other; an area whose data a
-- right guards adds its role here.
-- A role may also require others (required_roles): a user joins it only when he would join
-- each of them as well, so that a right which depends on others (um_dependent_operation) opens
-- its data only to the holders of theirs, whatever rows the rights tables hold.
create table tavn.um_operation_role (
  role_name      name      not null,
  operation_ids  integer[] not null,
  required_roles name[]    not null default '{}',
  constraint pk_um_operation_role primary key (role_name)
);
-- The administrators (operation 1), for whatever asks the server's roles which sessions
-- administer the program.
insert into tavn.um_operation_role (role_name, operation_ids) values ('um_tavn_admin', '{1}');

-- Membership of users in groups.
create table tavn.um_user_group (
  rowid             bigint generated always as identity,
  user_usergroup_id varchar(12) not null,
  user_par_group_id varchar(12) not null,
  constraint pk_um_user_group primary key (user_usergroup_id, user_par_group_id),
  constraint ak_um_user_group_rowid unique (rowid),
  constraint fk_um_user_group_user foreign key (user_usergroup_id)
    references tavn.um_valid_user (user_usergroup_id),
  constraint fk_um_user_group_group foreign key (user_par_group_id)
    references tavn.um_valid_user (user_usergroup_id)
);

-- An account's own right on an operation: 1 allowed, 0 denied; no row: not set. Groups keep
-- rows for allowed operations only.
create table tavn.um_valid_user_operation (
  rowid             bigint generated always as identity,
  user_usergroup_id varchar(12) not null,
  operation_id      integer     not null,
  is_access         smallint    not null,
  constraint pk_um_valid_user_operation primary key (user_usergroup_id, operation_id),
  constraint ak_um_valid_user_operation_rowid unique (rowid),
  constraint fk_um_valid_user_operation_user foreign key (user_usergroup_id)
    references tavn.um_valid_user (user_usergroup_id),
  constraint fk_um_valid_user_operation_oper foreign key (operation_id)
    references tavn.um_operation (operation_id),
  constraint ch_um_valid_user_operation_access check (is_access in (0, 1))
);

-- Components of windows whose access the rights decide: the window's class of component
-- names the Boolean property that expresses access ("Enabled", "Visible").
create table tavn.um_component_class (
  component_class_id   integer      not null,
  component_class_name varchar(100) not null,
  component_property   varchar(100) not null,
  constraint pk_um_component_class primary key (component_class_id),
  constraint ak_um_component_class_name unique (component_class_name)
);

create table tavn.um_form (
  form_id   integer      not null,
  form_name varchar(100) not null,
  constraint pk_um_form primary key (form_id)
);
create unique index ak_um_form_name on tavn.um_form (upper(form_name));

create table tavn.um_component (
  component_id       integer      not null,
  component_name     varchar(100) not null,
  form_id            integer      not null,
  component_class_id integer      not null,
  constraint pk_um_component primary key (component_id),
  constraint fk_um_component_form foreign key (form_id) references tavn.um_form (form_id),
  constraint fk_um_component_class foreign key (component_class_id)
    references tavn.um_component_class (component_class_id)
);
create unique index ak_um_component_name on tavn.um_component (form_id, upper(component_name));

-- A component is allowed only when every operation linked to it is allowed.
create table tavn.um_component_operation (
  component_id integer not null,
  operation_id integer not null,
  constraint pk_um_component_operation primary key (component_id, operation_id),
  constraint fk_um_component_operation_comp foreign key (component_id)
    references tavn.um_component (component_id),
  constraint fk_um_component_operation_oper foreign key (operation_id)
    references tavn.um_operation (operation_id)
);
