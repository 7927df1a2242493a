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
