-- Refusing a stale write. A window keeps the version of each row it read (the row's xmin as
-- text, selected as ROW_VERSION) and gives it back to the routine that updates or deletes the
-- row; the routine locks the row and refuses the write when the row is gone or its version is
-- no longer the one read, so a later save never overwrites what another user saved meanwhile.
-- Every update and delete routine that a window calls for a row it shows begins so
-- (docs/concurrent-edits.md).
create schema if not exists pck_row_version;

-- The seeded text of the refusal (dict_app_error, the row of cnstErrRecordChanged).
create or replace function pck_row_version.changed_message()
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select e.message from tavn.dict_app_error e
                    where e.constant_name = 'cnstErrRecordChanged'),
                  'Запис змінено іншим користувачем. Оновіть дані.');
$$;

-- Locks the row of i_table whose i_key_column holds i_key and checks that its version is
-- still i_row_version. A row that is gone, or changed since it was read, is refused with
-- ORA-20010 and the seeded text (or i_message, where the area has a text of its own); a
-- version that was never read (null) is refused as well: a write that cannot say what it
-- read would overwrite blindly. The wait for the lock is bounded by the session's
-- lock_timeout (the database's setting).
create or replace function pck_row_version.lock_row(i_table regclass, i_key_column text,
                                                    i_key anyelement, i_row_version text,
                                                    i_message text default null)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  execute format('select t.xmin::text from %s t where t.%I = $1 for update', i_table,
                 i_key_column)
     into v_version
    using i_key;
  if v_version is null or i_row_version is null or v_version <> i_row_version then
    perform pck_error.raise_application_error(-20010,
      coalesce(i_message, pck_row_version.changed_message()));
  end if;
end;
$$;

-- The version a row has now (after the caller's own write, the one the window keeps for its
-- next save); null for a row that is not there.
create or replace function pck_row_version.row_version(i_table regclass, i_key_column text,
                                                       i_key anyelement)
returns text
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  execute format('select t.xmin::text from %s t where t.%I = $1', i_table, i_key_column)
     into v_version
    using i_key;
  return v_version;
end;
$$;

-- A window's row made of several rows of a table (a grid row that shows one row per parallel
-- or per group): its version is string_agg(key || ':' || xmin::text, ',' order by key) of
-- those rows, null for none. The routine locks the rows, reads the same and passes both here;
-- a set that another user changed, added to or emptied since the window read it is refused
-- as a changed row is.
create or replace function pck_row_version.check_version(i_read_version text,
                                                         i_current_version text,
                                                         i_message text default null)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_read_version is distinct from i_current_version then
    perform pck_error.raise_application_error(-20010,
      coalesce(i_message, pck_row_version.changed_message()));
  end if;
end;
$$;

-- Gives the row a new version without changing a value: a routine that writes a detail row
-- of a record whose editor keeps the record's version for its details (a plan and its
-- disciplines) touches the record, so that another editor of it is refused.
create or replace function pck_row_version.touch_row(i_table regclass, i_key_column text,
                                                     i_key anyelement)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  execute format('update %s t set %I = t.%I where t.%I = $1', i_table, i_key_column,
                 i_key_column, i_key_column)
    using i_key;
end;
$$;

-- Whether a row the caller sees was written by the caller's own transaction. A window's save
-- runs each statement under a savepoint of its own, so a row an earlier statement of the same
-- save wrote carries that savepoint's transaction id as its xmin, not the transaction's:
-- comparing with pg_current_xact_id() alone would take it for another user's row. i_xmin is
-- the row's xmin, i_latest the xmin of a row the caller has just written (the newest id of the
-- transaction). The ids of the transaction and of its savepoints lie between its own and that
-- one; a row among them whose writer is still in progress is the caller's, since no session
-- sees another's uncommitted rows (a row of another session committed meanwhile is not).
create or replace function pck_row_version.written_here(i_xmin xid, i_latest xid)
returns boolean
language sql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
  with own as (select pg_current_xact_id()::text::bigint as id),
       dist as (select o.id,
                       ((i_xmin::text::bigint - o.id % 4294967296) % 4294967296
                        + 4294967296) % 4294967296 as row_step,
                       ((i_latest::text::bigint - o.id % 4294967296) % 4294967296
                        + 4294967296) % 4294967296 as latest_step
                  from own o)
  select case
           when i_xmin is null or i_latest is null then false
           when d.row_step > d.latest_step then false
           else pg_xact_status((d.id + d.row_step)::text::xid8) = 'in progress'
         end
    from dist d
$$;
