-- Writes of the order numerators of the school and of their reserved numbers. Kept by the
-- holders of "Підготовка наказів" (pck_order.check_prepare_right), only where the installation
-- serves a school (pck_order.check_school); a numerator of another school is
-- never changed here. The reserved numbers of a numerator are written in the same transaction
-- as the numerator itself; each is a row of its own under it, so they carry no version: the
-- numerator's version guards them.
create schema if not exists pck_order_numerator;

-- The installation's numerator, locked for a change of its reserved numbers.
create or replace function pck_order_numerator.lock_numerator(i_order_numerator_id varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform 1
     from dict_order_numerator don
    where don.order_numerator_id = i_order_numerator_id
      and don.school_id is not distinct from pck_setting.get_school_id()
      for update;
  if not found then
    perform pck_error.raise_application_error(-20803,
      'Нумератор змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
end;
$$;

create or replace function pck_order_numerator.check_values(
  i_order_numerator_name varchar, i_order_numerator_mask varchar,
  i_mask_counter_position bigint, i_leading_nulls integer, i_counter_year_reset integer,
  i_simbols_count integer, i_counter_cur_value integer, i_is_used integer)
returns void
language plpgsql
immutable
as $$
begin
  if nullif(btrim(i_order_numerator_name), '') is null or i_order_numerator_mask is null
     or i_order_numerator_mask = '' or i_mask_counter_position is null
     or i_leading_nulls is null or i_counter_year_reset is null or i_simbols_count is null
     or i_counter_cur_value is null or i_is_used is null then
    perform pck_error.raise_application_error(-20804, 'Не заповнено поле нумератора.');
  end if;
  if i_leading_nulls not in (0, 1) or i_counter_year_reset not in (0, 1)
     or i_is_used not in (0, 1) then
    perform pck_error.raise_application_error(-20804,
      'Ознаки нумератора можуть бути лише 1 або 0.');
  end if;
  if i_simbols_count < 1 or i_simbols_count > 18 or i_counter_cur_value < 0
     or i_mask_counter_position < 0 then
    perform pck_error.raise_application_error(-20804,
      'Кількість символів лічильника має бути від 1 до 18, поточне значення - не від''ємним.');
  end if;
end;
$$;

create or replace procedure pck_order_numerator.order_numerator_insert(
  out o_doa__rowid bigint, i_order_numerator_id varchar, i_order_numerator_name varchar,
  i_order_numerator_mask varchar, i_mask_counter_position bigint, i_leading_nulls integer,
  i_counter_year_reset integer, i_simbols_count integer, i_counter_cur_value integer,
  i_is_used integer, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order_numerator', i_order_numerator_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_order_numerator_id);
  perform pck_order_numerator.check_values(i_order_numerator_name, i_order_numerator_mask,
    i_mask_counter_position, i_leading_nulls, i_counter_year_reset, i_simbols_count,
    i_counter_cur_value, i_is_used);
  insert into dict_order_numerator (order_numerator_id, order_numerator_name,
                                    order_numerator_mask, mask_counter_position, leading_nulls,
                                    counter_year_reset, simbols_count, counter_cur_value,
                                    is_used, school_id)
  values (i_order_numerator_id, btrim(i_order_numerator_name), i_order_numerator_mask,
          i_mask_counter_position, i_leading_nulls, i_counter_year_reset, i_simbols_count,
          i_counter_cur_value, i_is_used, pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_order_numerator.order_numerator_insert to tavn_user;

create or replace procedure pck_order_numerator.order_numerator_update(
  i_order_numerator_id varchar, i_order_numerator_name varchar,
  i_order_numerator_mask varchar, i_mask_counter_position bigint, i_leading_nulls integer,
  i_counter_year_reset integer, i_simbols_count integer, i_counter_cur_value integer,
  i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order_numerator', i_order_numerator_id);
  perform pck_order.check_school();
  perform pck_order_numerator.lock_numerator(i_order_numerator_id);
  perform pck_row_version.lock_row('tavn.dict_order_numerator', 'order_numerator_id',
                                    i_order_numerator_id, i_row_version);
  perform pck_order_numerator.check_values(i_order_numerator_name, i_order_numerator_mask,
    i_mask_counter_position, i_leading_nulls, i_counter_year_reset, i_simbols_count,
    i_counter_cur_value, i_is_used);
  update dict_order_numerator
     set order_numerator_name = btrim(i_order_numerator_name),
         order_numerator_mask = i_order_numerator_mask,
         mask_counter_position = i_mask_counter_position,
         leading_nulls = i_leading_nulls,
         counter_year_reset = i_counter_year_reset,
         simbols_count = i_simbols_count,
         counter_cur_value = i_counter_cur_value,
         is_used = i_is_used
   where order_numerator_id = i_order_numerator_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_order_numerator.order_numerator_update to tavn_user;

-- No window deletes numerators; the routine is kept for the numerator's dataset. Order types
-- that use the numerator refuse it through their foreign key.
create or replace procedure pck_order_numerator.order_numerator_delete(
  i_order_numerator_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order_numerator', i_order_numerator_id);
  perform pck_order.check_school();
  perform pck_order_numerator.lock_numerator(i_order_numerator_id);
  perform pck_row_version.lock_row('tavn.dict_order_numerator', 'order_numerator_id',
                                    i_order_numerator_id, i_row_version);
  delete from dict_order_numerator where order_numerator_id = i_order_numerator_id;
end;
$$;
grant execute on routine pck_order_numerator.order_numerator_delete to tavn_user;

create or replace procedure pck_order_numerator.counter_reserved_number_ins(
  out o_doa__rowid bigint, i_reserved_number_id varchar, i_reserved_number_val bigint,
  i_order_numerator_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check(
    'reserved_number', i_reserved_number_id, 'order_numerator', i_order_numerator_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_reserved_number_id);
  perform pck_order_numerator.lock_numerator(i_order_numerator_id);
  insert into counter_reserved_number (reserved_number_id, reserved_number_val,
                                       order_numerator_id)
  values (i_reserved_number_id, i_reserved_number_val, i_order_numerator_id)
  returning rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_order_numerator.counter_reserved_number_ins to tavn_user;

-- A changed value of a reserved number. One that another user deleted meanwhile is written
-- anew under its key: the value the user sees is the one kept.
create or replace procedure pck_order_numerator.counter_reserved_number_upd(
  i_reserved_number_id varchar, i_reserved_number_val bigint, i_order_numerator_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check(
    'reserved_number', i_reserved_number_id, 'order_numerator', i_order_numerator_id);
  perform pck_order.check_school();
  perform pck_order_numerator.lock_numerator(i_order_numerator_id);
  update counter_reserved_number
     set reserved_number_val = i_reserved_number_val
   where reserved_number_id = i_reserved_number_id
     and order_numerator_id = i_order_numerator_id;
  if not found then
    perform pck_order.check_new_key(i_reserved_number_id);
    insert into counter_reserved_number (reserved_number_id, reserved_number_val,
                                         order_numerator_id)
    values (i_reserved_number_id, i_reserved_number_val, i_order_numerator_id);
  end if;
end;
$$;
grant execute on routine pck_order_numerator.counter_reserved_number_upd to tavn_user;

create or replace procedure pck_order_numerator.counter_reserved_number_del(
  i_reserved_number_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_numerator varchar;
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('reserved_number', i_reserved_number_id);
  perform pck_order.check_school();
  select crn.order_numerator_id into v_numerator
    from counter_reserved_number crn
   where crn.reserved_number_id = i_reserved_number_id;
  if not found then
    return;
  end if;
  perform pck_order_numerator.lock_numerator(v_numerator);
  delete from counter_reserved_number where reserved_number_id = i_reserved_number_id;
end;
$$;
grant execute on routine pck_order_numerator.counter_reserved_number_del to tavn_user;
