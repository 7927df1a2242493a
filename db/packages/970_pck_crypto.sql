-- The exchange nodes of the installation's own school (the nodes window and its editor). Every
-- write is an administrator's, for a node of the installation's school; an update or a delete
-- gives back the row version it read.
create schema if not exists pck_crypto;

-- The caller is an administrator, and the node's school is the installation's.
create or replace function pck_crypto.check_node_school(i_school_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if i_school_id is null or i_school_id is distinct from pck_setting.get_school_id() then
    perform pck_error.raise_application_error(-20971,
      'Вузол належить не школі цієї установи.');
  end if;
end;
$$;

-- A node's name is filled; its parent, when it has one, is a node of the same school.
create or replace function pck_crypto.check_node_values(i_node_id varchar, i_node_name varchar,
                                                       i_parent_node varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if nullif(btrim(i_node_name), '') is null then
    perform pck_error.raise_application_error(-20972, 'Не заповнено назву вузла.');
  end if;
  if nullif(i_parent_node, '') is not null
     and (i_parent_node = i_node_id
          or not exists (select from ds_node n
                          where n.node_id = i_parent_node
                            and n.school_id = pck_setting.get_school_id())) then
    perform pck_error.raise_application_error(-20973,
      'Батьківським вузлом може бути лише інший вузол цієї школи.');
  end if;
end;
$$;

create or replace procedure pck_crypto.ds_node_insert(out o_doa__rowid bigint,
                                                      i_node_id varchar, i_parent_node varchar,
                                                      i_node_name varchar, i_node_admin varchar,
                                                      i_node_status integer,
                                                      i_school_id integer,
                                                      out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_crypto.check_node_school(i_school_id);
  if i_node_id is null or i_node_id !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20974,
      format('Некоректний ключ нового вузла: "%s".', left(i_node_id, 40)));
  end if;
  perform pck_crypto.check_node_values(i_node_id, i_node_name, i_parent_node);
  insert into ds_node (node_id, node_name, parent_node, node_admin, node_status, school_id)
  values (i_node_id, btrim(i_node_name), nullif(i_parent_node, ''), nullif(i_node_admin, ''),
          i_node_status, i_school_id)
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_crypto.ds_node_insert to tavn_user;

create or replace procedure pck_crypto.ds_node_update(i_node_id varchar, i_parent_node varchar,
                                                      i_node_name varchar, i_node_admin varchar,
                                                      i_node_status integer,
                                                      i_school_id integer,
                                                      i_row_version varchar,
                                                      out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_crypto.check_node_school(i_school_id);
  perform pck_row_version.lock_row('tavn.ds_node', 'node_id', i_node_id, i_row_version);
  perform pck_crypto.check_node_school((select n.school_id from ds_node n
                                         where n.node_id = i_node_id));
  perform pck_crypto.check_node_values(i_node_id, i_node_name, i_parent_node);
  update ds_node
     set node_name = btrim(i_node_name),
         parent_node = nullif(i_parent_node, ''),
         node_admin = nullif(i_node_admin, ''),
         node_status = i_node_status
   where node_id = i_node_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_crypto.ds_node_update to tavn_user;

create or replace procedure pck_crypto.ds_node_delete(i_node_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_row_version.lock_row('tavn.ds_node', 'node_id', i_node_id, i_row_version);
  perform pck_crypto.check_node_school((select n.school_id from ds_node n
                                         where n.node_id = i_node_id));
  delete from ds_node where node_id = i_node_id;
end;
$$;
grant execute on routine pck_crypto.ds_node_delete to tavn_user;

-- ---- Removal of an imported school's data (an education department's installation) ----------

-- The caller is an administrator of a department's installation (city or district), and the
-- school is one whose packages it received, not its own.
create or replace function pck_crypto.check_school_removal(i_school_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if pck_setting.get_organization_kind() not in (0, 1) then
    perform pck_error.raise_application_error(-20977,
      'Дані навчальних закладів видаляються лише в установі управління освітою.');
  end if;
  if i_school_id is null or i_school_id = pck_setting.get_school_id() then
    perform pck_error.raise_application_error(-20978,
      'Дані самої установи так не видаляються: лише прийняті від навчальних закладів.');
  end if;
  if not exists (select from ds_package p where p.school_id = i_school_id) then
    perform pck_error.raise_application_error(-20979, format(
      'Від навчального закладу з кодом %s не прийнято жодного пакета.', i_school_id));
  end if;
end;
$$;

-- The tables of a school's data in the order they are emptied, each with the condition that
-- selects the school's rows ($1 is the school). The roots are the tables of the school's data
-- an exchange package carries, keyed by the school itself (the passport, the commissions of
-- the pupils' certificates, classes, pupils, employees, the returns' items); with i_full = 1 the list goes on to every table whose rows
-- hang on theirs through a foreign key that keeps the parent (no action, restrict), so nothing
-- of the school is left pointing at a removed row. A key that cascades or clears itself is
-- left to the server. A table comes after every table whose rows hang on it. Only names of the
-- catalogue go into the conditions. Other roots may be given (the tables a package of returns
-- carries, when it replaces what it brings).
create or replace function pck_crypto.get_all_tables_name(i_full integer default 1,
                                                          i_roots regclass[] default null)
returns table (table_name text, depth integer, condition text)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with recursive roots(tbl) as (
    select r from unnest(coalesce(i_roots, array['tavn.dict_setting_tavn'::regclass,
                                                  'tavn.dict_educ_commission'::regclass,
                                                  'tavn.department'::regclass,
                                                  'tavn.pupil'::regclass,
                                                  'tavn.employee'::regclass,
                                                  'tavn.znz_item'::regclass])) r
  ), walk(tbl, depth, cond, path) as (
    select r.tbl, 0, 'school_id = $1'::text collate "C", array[r.tbl] from roots r
    union all
    select f.conrelid::regclass, w.depth + 1,
           -- a table with a school of its own: only the school's rows (or rows of none)
           case when exists (select from pg_attribute s where s.attrelid = f.conrelid
                                and s.attname = 'school_id' and not s.attisdropped)
                then 'coalesce(school_id, $1) = $1 and ' else '' end ||
           format('(%s) in (select %s from %s where %s)',
                  (select string_agg(quote_ident(a.attname), ', ' order by k.n)
                     from unnest(f.conkey) with ordinality k(att, n)
                     join pg_attribute a on a.attrelid = f.conrelid and a.attnum = k.att),
                  (select string_agg(quote_ident(a.attname), ', ' order by k.n)
                     from unnest(f.confkey) with ordinality k(att, n)
                     join pg_attribute a on a.attrelid = f.confrelid and a.attnum = k.att),
                  w.tbl::text, w.cond),
           w.path || f.conrelid::regclass
      from walk w
      join pg_constraint f on f.contype = 'f' and f.confrelid = w.tbl
     where coalesce(i_full, 1) = 1
       and f.conrelid <> f.confrelid
       and f.confdeltype in ('a', 'r')
       and not f.conrelid::regclass = any(w.path)
       and w.depth < 12
  )
  select w.tbl::text, max(w.depth), string_agg(distinct w.cond, ' or ')
    from walk w
   group by w.tbl
   order by max(w.depth) desc, w.tbl::text
$$;

-- Deletes every row of the school's data (get_all_tables_name), deepest tables first, in the
-- caller's transaction: a failure leaves it for the caller to roll back whole.
create or replace procedure pck_crypto.delete_table_cascade_by_school(i_school_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_table record;
begin
  perform pck_crypto.check_school_removal(i_school_id);
  -- Another removal or import of the same school waits here (bounded by the lock timeout).
  perform from ds_package p where p.school_id = i_school_id for update;
  for v_table in select * from pck_crypto.get_all_tables_name(1) loop
    execute format('delete from %s where %s', v_table.table_name, v_table.condition)
      using i_school_id;
  end loop;
end;
$$;
grant execute on routine pck_crypto.delete_table_cascade_by_school to tavn_user;
