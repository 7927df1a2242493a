-- Rights of users and groups on the program's operations. Operation 1 is "Адміністрування".
-- Reading a right is open to every program user; changing rights is for administrators, and
-- no change may leave the program without an administrator.
create schema if not exists pck_user_management_shared;

-- The access of an account to an operation: 1 allowed, 0 denied, 2 not set. The account's own
-- right and its groups' rights are combined so that the smaller wins: a group's denial
-- overrides the own right, a group's grant gives the right to a user without one of its own.
create or replace function pck_user_management_shared.get_access(
  i_user_usergroup_id varchar, i_operation_id integer)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(least(
           (select o.is_access
              from um_valid_user_operation o
             where o.user_usergroup_id = i_user_usergroup_id
               and o.operation_id = i_operation_id),
           (select min(o.is_access)
              from um_user_group g
              join um_valid_user_operation o on o.user_usergroup_id = g.user_par_group_id
             where g.user_usergroup_id = i_user_usergroup_id
               and o.operation_id = i_operation_id)), 2)
$$;
grant execute on routine pck_user_management_shared.get_access to tavn_user;

-- Whether the user with this login may run the operation: 1 yes, 0 no, -1 when there is no
-- such operation. A login without an account may do nothing.
create or replace function pck_user_management_shared.is_allow_oper_for_user(
  i_operation_id integer, i_user_name varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case
           when not exists (select from um_operation where operation_id = i_operation_id)
             then -1
           else coalesce(
             (select case when pck_user_management_shared.get_access(
                                 u.user_usergroup_id, i_operation_id) = 1
                          then 1 else 0 end
                from um_valid_user u
               where lower(u.login) = lower(i_user_name)
                 and u.is_user = 1), 0)
         end
$$;
grant execute on routine pck_user_management_shared.is_allow_oper_for_user to tavn_user;

-- Whether the user may use a component through one of its operations: 1 allowed, else 0.
-- The right belongs to the operation; the component only names where it is asked.
create or replace function pck_user_management_shared.is_allow_user_oper_for_comp(
  i_operation_id integer, i_component_id integer, i_user_name varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when pck_user_management_shared.is_allow_oper_for_user(
                     i_operation_id, i_user_name) = 1
              then 1 else 0 end
$$;
grant execute on routine pck_user_management_shared.is_allow_user_oper_for_comp to tavn_user;

-- Whether the login role of a program user can log on: a user who is switched off (or has no
-- role) administers nothing and keeps no right alive.
create or replace function pck_user_management_shared.is_login_active(i_login varchar)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select exists (
    select from pg_catalog.pg_roles r
     where r.rolname = lower(i_login) and r.rolname <> 'tavn_user' and r.rolcanlogin
       and not r.rolsuper and not r.rolcreaterole and not r.rolreplication and not r.rolbypassrls
       and pg_catalog.pg_has_role(r.oid, 'tavn_user', 'MEMBER'))
$$;
grant execute on routine pck_user_management_shared.is_login_active to tavn_user;

-- The number of users who hold the administration right and can log on.
create or replace function pck_user_management_shared.administrator_count()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select count(*)::integer
    from um_valid_user u
   where u.is_user = 1
     and pck_user_management_shared.get_access(u.user_usergroup_id, 1) = 1
     and pck_user_management_shared.is_login_active(u.login)
$$;

-- How many holders of the listed operations (ids joined by ",") would remain relevant to a
-- change of this account's right (check mode 1) or to taking a user out of this group (check
-- mode 2): 1 means the account is the last one, -1 that it holds none of the operations. Only
-- users who can log on count as holders.
create or replace function pck_user_management_shared.get_admin_count(
  i_user_usergroup_id varchar, i_operation_id varchar, i_check_admin_mode integer)
returns integer
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_operations integer[] := string_to_array(replace(i_operation_id, ' ', ''), ',')::integer[];
  v_is_user    smallint;
  v_count      integer;
begin
  select u.is_user into v_is_user from um_valid_user u
   where u.user_usergroup_id = i_user_usergroup_id;
  if not found then
    return -1;
  end if;
  if v_is_user = 1 then
    if not exists (select from unnest(v_operations) op
                    where pck_user_management_shared.get_access(i_user_usergroup_id, op) = 1)
    then
      return -1;
    end if;
    select count(*) into v_count
      from um_valid_user u
     where u.is_user = 1
       and pck_user_management_shared.is_login_active(u.login)
       and exists (select from unnest(v_operations) op
                    where pck_user_management_shared.get_access(u.user_usergroup_id, op) = 1);
    return v_count;
  end if;

  -- A group: it must grant one of the operations and have a member.
  if not exists (select from um_valid_user_operation o
                  where o.user_usergroup_id = i_user_usergroup_id
                    and o.operation_id = any (v_operations) and o.is_access = 1)
     or not exists (select from um_user_group g where g.user_par_group_id = i_user_usergroup_id)
  then
    return -1;
  end if;
  -- Users who hold it themselves keep it whatever happens to the group.
  select count(distinct o.user_usergroup_id) into v_count
    from um_valid_user_operation o
    join um_valid_user u on u.user_usergroup_id = o.user_usergroup_id and u.is_user = 1
   where o.operation_id = any (v_operations) and o.is_access = 1
     and pck_user_management_shared.is_login_active(u.login);
  if v_count > 0 then
    return 2;
  end if;
  -- Groups that grant it to a member without a right of his own.
  select count(distinct g.user_par_group_id) into v_count
    from um_user_group g
    join um_valid_user m on m.user_usergroup_id = g.user_usergroup_id and m.is_user = 1
    join um_valid_user_operation o on o.user_usergroup_id = g.user_par_group_id
   where o.operation_id = any (v_operations) and o.is_access = 1
     and pck_user_management_shared.is_login_active(m.login)
     and not exists (select from um_valid_user_operation own
                      where own.user_usergroup_id = g.user_usergroup_id
                        and own.operation_id = o.operation_id);
  if v_count < 2 and i_check_admin_mode = 2 then
    select count(distinct (g.user_usergroup_id, g.user_par_group_id)) into v_count
      from um_user_group g
      join um_valid_user m on m.user_usergroup_id = g.user_usergroup_id and m.is_user = 1
      join um_valid_user_operation o on o.user_usergroup_id = g.user_par_group_id
     where o.operation_id = any (v_operations) and o.is_access = 1
       and pck_user_management_shared.is_login_active(m.login)
       and not exists (select from um_valid_user_operation own
                        where own.user_usergroup_id = g.user_usergroup_id
                          and own.operation_id = o.operation_id);
  end if;
  return v_count;
end;
$$;
grant execute on routine pck_user_management_shared.get_admin_count to tavn_user;

-- Work reserved to administrators (changing rights, the installation's settings) asks this
-- first: the caller must hold operation 1.
create or replace function pck_user_management_shared.check_admin_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20111,
      'Ця дія дозволена лише адміністраторам.');
  end if;
end;
$$;
grant execute on routine pck_user_management_shared.check_admin_right to tavn_user;

-- Called after every change of rights or membership: the program must keep an administrator.
create or replace function pck_user_management_shared.check_administrator_left()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_user_management_shared.administrator_count() = 0 then
    perform pck_error.raise_application_error(-20110,
      'Не можна заборонити чи зняти операцію "Адміністрування" в останнього адміністратора.');
  end if;
end;
$$;

-- The version of an account's own record of an operation (null when it has none): what the
-- rights dialog reads beside each operation and gives back when it writes the record.
create or replace function pck_user_management_shared.operation_version(
  i_user_usergroup_id varchar, i_operation_id integer)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select o.xmin::text
    from um_valid_user_operation o
   where o.user_usergroup_id = i_user_usergroup_id and o.operation_id = i_operation_id
$$;
grant execute on routine pck_user_management_shared.operation_version to tavn_user;

-- Locks the account's record of the operation and refuses the write when the record is not as
-- the dialog read it: changed, deleted, or made by another administrator where there was none
-- (a null version). The rights another administrator saved meanwhile are never overwritten.
create or replace function pck_user_management_shared.lock_operation(
  i_user_usergroup_id varchar, i_operation_id integer, i_row_version varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  select o.xmin::text into v_version
    from um_valid_user_operation o
   where o.user_usergroup_id = i_user_usergroup_id and o.operation_id = i_operation_id
     for update;
  perform pck_row_version.check_version(i_row_version, v_version);
end;
$$;

create or replace procedure pck_user_management_shared.ins_um_valid_user_operation(
  out o_doa__rowid bigint, i_user_usergroup_id varchar, i_operation_id integer,
  i_is_access integer, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_user_management_shared.lock_operation(i_user_usergroup_id, i_operation_id,
                                                    i_row_version);
  insert into um_valid_user_operation (user_usergroup_id, operation_id, is_access)
  values (i_user_usergroup_id, i_operation_id, i_is_access)
  returning rowid into o_doa__rowid;
  perform pck_user_management_shared.check_administrator_left();
  perform pck_um_admin_shared.sync_admin_role();
end;
$$;
grant execute on routine pck_user_management_shared.ins_um_valid_user_operation to tavn_user;

create or replace procedure pck_user_management_shared.upd_um_valid_user_operation(
  i_user_usergroup_id varchar, i_operation_id integer, i_is_access integer,
  i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_user_management_shared.lock_operation(i_user_usergroup_id, i_operation_id,
                                                    i_row_version);
  update um_valid_user_operation
     set is_access = i_is_access
   where user_usergroup_id = i_user_usergroup_id
     and operation_id = i_operation_id;
  perform pck_user_management_shared.check_administrator_left();
  perform pck_um_admin_shared.sync_admin_role();
end;
$$;
grant execute on routine pck_user_management_shared.upd_um_valid_user_operation to tavn_user;

create or replace procedure pck_user_management_shared.del_um_valid_user_operation(
  i_user_usergroup_id varchar, i_operation_id integer, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_user_management_shared.lock_operation(i_user_usergroup_id, i_operation_id,
                                                    i_row_version);
  delete from um_valid_user_operation
   where user_usergroup_id = i_user_usergroup_id
     and operation_id = i_operation_id;
  perform pck_user_management_shared.check_administrator_left();
  perform pck_um_admin_shared.sync_admin_role();
end;
$$;
grant execute on routine pck_user_management_shared.del_um_valid_user_operation to tavn_user;

create or replace procedure pck_user_management_shared.ins_um_user_group(
  out o_doa__rowid bigint, i_user_usergroup_id varchar, i_user_par_group_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  -- Only a user goes into a group: rights never pass from one user to another.
  if not exists (select from um_valid_user u
                  where u.user_usergroup_id = i_user_usergroup_id and u.is_user = 1)
     or not exists (select from um_valid_user g
                     where g.user_usergroup_id = i_user_par_group_id and g.is_user = 0) then
    perform pck_error.raise_application_error(-20192, 'До групи можна включити лише користувача.');
  end if;
  insert into um_user_group (user_usergroup_id, user_par_group_id)
  values (i_user_usergroup_id, i_user_par_group_id)
  returning rowid into o_doa__rowid;
  perform pck_user_management_shared.check_administrator_left();
  perform pck_um_admin_shared.sync_admin_role();
end;
$$;
grant execute on routine pck_user_management_shared.ins_um_user_group to tavn_user;

create or replace procedure pck_user_management_shared.del_um_user_group(
  i_user_usergroup_id varchar, i_user_par_group_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  delete from um_user_group
   where user_usergroup_id = i_user_usergroup_id
     and user_par_group_id = i_user_par_group_id;
  perform pck_user_management_shared.check_administrator_left();
  perform pck_um_admin_shared.sync_admin_role();
end;
$$;
grant execute on routine pck_user_management_shared.del_um_user_group to tavn_user;
