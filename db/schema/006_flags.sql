-- Flags of a transaction that the server's triggers read and that only the server's own
-- routines set (packages/006_pck_flag_shared.sql). A row holds for the transaction of the
-- session that wrote it (its process and transaction id): it goes with a rollback, and a later
-- transaction of the session has another id, so it never outlives its transaction's end.
-- Program users may read the table (there is nothing of a school in it) and write nothing.

-- The change logs are off for the transaction (an import or a removal of schools' data).
create table tavn.log_switched_off (
  backend_pid integer not null,
  xact_id     xid8    not null,
  constraint pk_log_switched_off primary key (backend_pid)
);
