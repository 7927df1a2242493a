-- The product's part of the users' administration: an account also carries the short name of
-- its holder and, in a school, the employee it belongs to.
create schema if not exists pck_um_admin_tavn;

-- Changes the remark, the holder's short name, the linked employee and the active flag of an
-- account (the rules of pck_um_admin_shared.edit_user apply, the version of the account
-- read by the editor among them). A group links no employee.
create or replace procedure pck_um_admin_tavn.edit_user(
  i_user_usergroup_id varchar, i_comments varchar, i_fio varchar, i_employee_id varchar,
  i_is_user_active integer, i_row_version varchar, out o_row_version varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_employee_id varchar := nullif(i_employee_id, '');
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('employee', v_employee_id);
  call pck_um_admin_shared.edit_user(i_user_usergroup_id, i_comments, i_is_user_active,
                                     i_row_version, o_row_version);
  if v_employee_id is not null
     and (not exists (select from employee e where e.employee_id = v_employee_id)
          or exists (select from um_valid_user u
                      where u.user_usergroup_id = i_user_usergroup_id and u.is_user <> 1)) then
    perform pck_error.raise_application_error(-20193,
      'Співробітника не знайдено або обліковий запис не є користувачем.');
  end if;
  update um_valid_user
     set fio = nullif(i_fio, ''), employee_id = v_employee_id
   where user_usergroup_id = i_user_usergroup_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_um_admin_tavn.edit_user to tavn_user;

-- How many accounts of the employee hold the administration right (the staff list asks before
-- a dismissal: only an administrator dismisses an administrator).
create or replace function pck_um_admin_tavn.is_employee_admin(i_employee_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(*)::integer
    from um_valid_user u
   where u.employee_id = i_employee_id
     and u.is_user = 1
     and pck_user_management_shared.get_access(u.user_usergroup_id, 1) = 1
$$;
grant execute on routine pck_um_admin_tavn.is_employee_admin to tavn_user;
