-- Writes of the prepared header and footer texts of orders. They are kept by the holders of
-- "Підготовка наказів", only where the installation serves a school, in that school's name;
-- every routine that writes asks both first. The orders themselves copy a text when they take it, so deleting one changes no
-- order.
create schema if not exists pck_order;

-- One prepared text as the editor sends it: is_insert 1 for a text not yet stored;
-- row_version the version the editor read (null for a new text).
create type pck_order.t_header_footer_order as (
  header_footer_id   varchar(12),
  header_footer_name varchar(60),
  header_footer_text text,
  is_header          integer,
  header_footer_date timestamp(0),
  is_insert          integer,
  row_version        varchar
);

create or replace function pck_order.check_school()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20800,
      'Накази, шаблони їх параграфів, заголовки, підвали та нумератори ведуться лише в установці, що обслуговує школу.');
  end if;
end;
$$;

-- The rights of the orders (operations 12-14 with administration), as the group roles that
-- follow them keep them: reading the school's orders (which name pupils and employees, so it
-- also needs their rights), preparing them (with the prepared headers, footers and
-- numerators), and keeping the paragraph templates. Signing asks the position that signs,
-- execution administration.
create or replace function pck_order.can_read_orders()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pg_catalog.pg_has_role(session_user, 'um_tavn_order', 'MEMBER')
$$;

create or replace function pck_order.can_prepare_orders()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pg_catalog.pg_has_role(session_user, 'um_tavn_order_edit', 'MEMBER')
$$;

create or replace function pck_order.can_keep_templates()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pg_catalog.pg_has_role(session_user, 'um_tavn_order_templ', 'MEMBER')
$$;

-- What the order windows ask once they open: 1 or 0 for each of the three rights.
create or replace function pck_order.user_rights(out can_read integer, out can_prepare integer,
                                                 out can_keep_templates integer)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pck_order.can_read_orders()::integer, pck_order.can_prepare_orders()::integer,
         pck_order.can_keep_templates()::integer
$$;
grant execute on routine pck_order.user_rights, pck_order.can_read_orders,
  pck_order.can_prepare_orders, pck_order.can_keep_templates to tavn_user;

-- Every routine that prepares an order, or keeps the texts and numerators orders are made
-- with, asks this first.
create or replace function pck_order.check_prepare_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_order.can_prepare_orders() then
    perform pck_error.raise_application_error(-20841,
      'Немає права готувати накази ("Підготовка наказів").');
  end if;
end;
$$;

-- Every routine that changes a paragraph template asks this first.
create or replace function pck_order.check_template_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_order.can_keep_templates() then
    perform pck_error.raise_application_error(-20842,
      'Немає права змінювати шаблони параграфів наказів ("Шаблони параграфів наказів").');
  end if;
end;
$$;

create or replace function pck_order.check_new_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20802,
      format('Некоректний ключ нового запису: "%s".', left(i_key, 40)));
  end if;
end;
$$;

-- A text of another school (one that came with its data) is never changed here: it is refused
-- as the numerators refuse theirs.
create or replace function pck_order.check_own_header_footer(i_header_footer_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from dict_order_header_footer h
              where h.header_footer_id = i_header_footer_id
                and h.school_id is distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20010,
      'Заголовок/підвал наказу змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
end;
$$;

create or replace procedure pck_order.upsert_header_footer_orders(
  out o_doa__rowid bigint, i_data pck_order.t_header_footer_order, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('header_footer', i_data.header_footer_id);
  perform pck_order.check_school();
  if i_data.is_header is null or i_data.is_header not in (0, 1) then
    perform pck_error.raise_application_error(-20804,
      'Тип документу може бути лише заголовок (1) або підвал (0).');
  end if;
  if coalesce(i_data.is_insert, 0) = 1 then
    perform pck_order.check_new_key(i_data.header_footer_id);
    insert into dict_order_header_footer (header_footer_id, header_footer_name,
                                          header_footer_date, is_header, header_footer_text,
                                          school_id)
    values (i_data.header_footer_id, btrim(i_data.header_footer_name),
            coalesce(i_data.header_footer_date, localtimestamp(0)), i_data.is_header,
            i_data.header_footer_text, pck_setting.get_school_id())
    returning rowid, xmin::text into o_doa__rowid, o_row_version;
  else
    perform pck_order.check_own_header_footer(i_data.header_footer_id);
    perform pck_row_version.lock_row('tavn.dict_order_header_footer', 'header_footer_id',
                                      i_data.header_footer_id, i_data.row_version,
      'Заголовок/підвал наказу змінено або видалено іншим користувачем. Оновіть дані.');
    update dict_order_header_footer
       set header_footer_name = btrim(i_data.header_footer_name),
           header_footer_date = coalesce(i_data.header_footer_date, header_footer_date),
           is_header = i_data.is_header,
           header_footer_text = i_data.header_footer_text
     where header_footer_id = i_data.header_footer_id
    returning rowid, xmin::text into o_doa__rowid, o_row_version;
  end if;
end;
$$;

-- The editor's call: the client passes values only, so the record is made here.
create or replace procedure pck_order.upsert_header_footer_orders(
  out o_doa__rowid bigint, i_header_footer_id varchar, i_header_footer_name varchar,
  i_header_footer_text text, i_is_header integer, i_header_footer_date timestamp,
  i_is_insert integer, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_data pck_order.t_header_footer_order;
begin
  v_data := row(i_header_footer_id, i_header_footer_name, i_header_footer_text, i_is_header,
                i_header_footer_date, i_is_insert, i_row_version)::pck_order.t_header_footer_order;
  call pck_order.upsert_header_footer_orders(o_doa__rowid, v_data, o_row_version);
end;
$$;
grant execute on routine pck_order.upsert_header_footer_orders(bigint, varchar, varchar, text, integer, timestamp, integer, varchar, varchar) to tavn_user;

create or replace procedure pck_order.delete_header_footer_orders(i_header_footer_id varchar,
                                                                  i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('header_footer', i_header_footer_id);
  perform pck_order.check_school();
  perform pck_order.check_own_header_footer(i_header_footer_id);
  perform pck_row_version.lock_row('tavn.dict_order_header_footer', 'header_footer_id',
                                    i_header_footer_id, i_row_version,
    'Заголовок/підвал наказу змінено або видалено іншим користувачем. Оновіть дані.');
  delete from dict_order_header_footer where header_footer_id = i_header_footer_id;
end;
$$;
grant execute on routine pck_order.delete_header_footer_orders to tavn_user;
