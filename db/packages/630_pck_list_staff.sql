-- The school's staffing table: the rates of each position. Kept by administrators in an
-- installation that serves a school; a position's rates never fall below the rates its
-- current assignments hold.
create schema if not exists pck_list_staff;

create or replace function pck_list_staff.check_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20646,
      'Штатний розклад ведеться лише в установці, що обслуговує школу.');
  end if;
  if pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20647,
      'Штатний розклад змінює лише адміністратор.');
  end if;
end;
$$;

create or replace function pck_list_staff.check_pay_rate(i_position_id integer,
                                                         i_pay_rate numeric)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_assigned numeric := pck_employee.assigned_pay_rate(i_position_id);
begin
  if coalesce(i_pay_rate, 0) < v_assigned then
    perform pck_error.raise_application_error(-20642,
      format('Посаді "%s" призначено %s окладів: штатний розклад не може дати їй менше.',
             (select dp.position_name from dict_position dp
               where dp.position_id = i_position_id),
             to_char(v_assigned, 'FM9990.00')));
  end if;
end;
$$;

create or replace procedure pck_list_staff.list_staff_insert(
  out o_doa__rowid bigint,
  i_list_staff_id varchar,
  i_pay_rate numeric,
  i_position_id integer,
  out o_list_staff_id varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_list_staff.check_right();
  perform pck_school_key.check('list_staff', i_list_staff_id);
  perform pck_employee.check_key(i_list_staff_id, 'штатний розклад');
  perform pck_list_staff.check_pay_rate(i_position_id, i_pay_rate);
  insert into list_staff as ls (list_staff_id, position_id, pay_rate, school_id)
  values (i_list_staff_id, i_position_id, i_pay_rate, pck_setting.get_school_id())
  returning ls.rowid, ls.list_staff_id, ls.xmin::text
       into o_doa__rowid, o_list_staff_id, o_row_version;
end;
$$;
grant execute on routine pck_list_staff.list_staff_insert to tavn_user;

create or replace procedure pck_list_staff.list_staff_update(
  i_list_staff_id varchar,
  i_pay_rate numeric,
  i_position_id integer,
  i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_list_staff.check_right();
  perform pck_school_key.check('list_staff', i_list_staff_id);
  perform pck_row_version.lock_row('list_staff', 'list_staff_id', i_list_staff_id,
                                   i_row_version);
  perform pck_list_staff.check_pay_rate(i_position_id, i_pay_rate);
  update list_staff ls set pay_rate = i_pay_rate, position_id = i_position_id
   where ls.list_staff_id = i_list_staff_id
     and ls.school_id = pck_setting.get_school_id()
  returning ls.xmin::text into o_row_version;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;
grant execute on routine pck_list_staff.list_staff_update to tavn_user;

-- Gives back the key the table shows for a position without rates ("EMPTY").
create or replace procedure pck_list_staff.list_staff_delete(
  i_list_staff_id varchar,
  i_row_version varchar,
  out o_list_staff_id varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_position_id integer;
begin
  perform pck_list_staff.check_right();
  perform pck_school_key.check('list_staff', i_list_staff_id);
  perform pck_row_version.lock_row('list_staff', 'list_staff_id', i_list_staff_id,
                                   i_row_version);
  delete from list_staff ls
   where ls.list_staff_id = i_list_staff_id
     and ls.school_id = pck_setting.get_school_id()
  returning ls.position_id into v_position_id;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
  perform pck_list_staff.check_pay_rate(v_position_id, 0);
  o_list_staff_id := 'EMPTY';
  o_row_version := null;
end;
$$;
grant execute on routine pck_list_staff.list_staff_delete to tavn_user;
