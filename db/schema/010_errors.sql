-- What the client needs to turn server errors into Ukrainian messages.

-- Ukrainian texts of constraint violations, by constraint name (upper case) and key: 'IU' a
-- row that points to a missing parent, 'DU' a parent that still has children, '' anything
-- else. Each area adds the rows of its own constraints in its seed file.
create table tavn.dict_constraint_message (
  constraint_name varchar(128) not null,
  constraint_key  varchar(2)   default '' not null,
  message         varchar(1000) not null,
  constraint pk_dict_constraint_message primary key (constraint_name, constraint_key),
  constraint ch_dict_constraint_message_key check (constraint_key in ('', 'IU', 'DU')),
  constraint ch_dict_constraint_message_name check (constraint_name = upper(constraint_name))
);

-- Application errors: the number raised by pck_error.raise_application_error (20000-20999)
-- and the name of the client's constant for it, which windows list among their expected
-- errors; message is the Ukrainian text of an error that every area raises with one text
-- (a row changed by another user). One name may have several numbers: areas that raise the
-- same kind of error (a user dropping his own account, two states on one day) each keep their
-- number, and a window that expects the name recognises every one of them.
create table tavn.dict_app_error (
  error_code    integer      not null,
  constant_name varchar(64)  not null,
  description   varchar(400),
  message       varchar(1000),
  constraint pk_dict_app_error primary key (error_code),
  constraint ch_dict_app_error_code check (error_code between 20000 and 20999)
);

-- The message table of the database session: a row replaces the server's text of a
-- constraint violation (actions: any of I, U, D; parent_child: P for the parent side of a
-- foreign key, C for the child side). Shipped empty, so that PCK_ERROR decides.
create table tavn.dict_messages (
  constraint_name varchar(128)  not null,
  actions         varchar(3),
  parent_child    varchar(1),
  error_message   varchar(2000) not null,
  constraint ch_dict_messages_parent_child check (parent_child in ('P', 'C'))
);
