-- The users' administration: making, changing and removing the accounts of the program. A user
-- is a login role of the server (a member of tavn_user) with a row in um_valid_user; a group is
-- a row of um_valid_user only. The routines that touch roles run as tavn_role_admin, a role
-- that may make roles and nothing more (seed/992_owner.sql). Every one of them checks that the
-- caller is an administrator and that the program keeps an administrator afterwards, whatever
-- the client checked before. A role name is only ever the lower-case form of a login that
-- check_user_login accepted, quoted as an identifier. Passwords arrive as SCRAM verifiers,
-- never in clear, so no log of the server can show one.
create schema if not exists pck_um_admin_shared;

-- Holders of operation 1 are members of this role too, for whatever asks the server's roles
-- which sessions administer the program (sync_admin_role keeps it so).
do $$
begin
  if not exists (select from pg_catalog.pg_roles where rolname = 'um_tavn_admin') then
    create role um_tavn_admin nologin;
  end if;
end
$$;

-- The login role of a program user's login: the role of a user account of the program, a
-- member of tavn_user (never the group role tavn_user itself) that neither is a superuser nor
-- may make roles, so no routine here can reach the accounts that run the server or the group
-- every user's rights come through. Null when there is none.
create or replace function pck_um_admin_shared.program_role(i_login varchar)
returns name
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select r.rolname
    from pg_catalog.pg_roles r
   where r.rolname = lower(i_login) and r.rolname <> 'tavn_user'
     and not r.rolsuper and not r.rolcreaterole and not r.rolreplication and not r.rolbypassrls
     and pg_catalog.pg_has_role(r.oid, 'tavn_user', 'MEMBER')
     and exists (select from um_valid_user u
                  where u.is_user = 1 and lower(u.login) = r.rolname)
$$;
grant execute on routine pck_um_admin_shared.program_role to tavn_user;

-- Whether the user may log on (1) or is switched off (0); a group, or a login without a role,
-- is 0.
create or replace function pck_um_admin_shared.is_user_active(i_login varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select case when r.rolcanlogin then 1 else 0 end
                     from pg_catalog.pg_roles r
                    where r.rolname = pck_um_admin_shared.program_role(i_login)), 0)
$$;
grant execute on routine pck_um_admin_shared.is_user_active to tavn_user;

-- Refuses a name that cannot be a new account (administrators only): blank, too long, not beginning with a Latin
-- letter, holding anything but Latin or Ukrainian letters and digits, reserved by the server,
-- or taken by another account or role.
create or replace procedure pck_um_admin_shared.check_user_login(i_user_login varchar)
  language plpgsql
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_login varchar := btrim(coalesce(i_user_login, ''));
begin
  perform pck_user_management_shared.check_admin_right();
  if v_login = '' then
    perform pck_error.raise_application_error(-20181, 'Не задано ім''я користувача.');
  end if;
  if length(v_login) > 30 then
    perform pck_error.raise_application_error(-20183,
      'Ім''я користувача чи групи не може бути довшим за 30 символів.');
  end if;
  if v_login !~ '^[A-Za-z]' then
    perform pck_error.raise_application_error(-20182,
      'Ім''я користувача повинно починатися з латинського символу!');
  end if;
  if v_login !~ '^[A-Za-z0-9АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзиіїйклмнопрстуфхцчшщьюя]+$'
  then
    perform pck_error.raise_application_error(-20181,
      'Ім''я користувача може містити лише латинські чи українські літери та цифри.');
  end if;
  if lower(v_login) in ('public', 'postgres', 'none', 'all', 'user')
     or exists (select from pg_catalog.pg_roles r
                 where r.rolname = lower(v_login)
                   and (r.rolsuper or r.rolcreaterole or r.rolreplication or r.rolbypassrls))
  then
    perform pck_error.raise_application_error(-20184,
      format('Ім''я "%s" зарезервоване сервером і не може бути ім''ям користувача.', v_login));
  end if;
  if exists (select from um_valid_user u where lower(u.login) = lower(v_login))
     or exists (select from pg_catalog.pg_roles r where r.rolname = lower(v_login)) then
    perform pck_error.raise_application_error(-20185,
      format('Користувач або група з іменем "%s" уже існує.', v_login));
  end if;
end;
$$;
grant execute on routine pck_um_admin_shared.check_user_login to tavn_user;

-- A SCRAM verifier as the server stores it; anything else is refused. The server takes a text
-- that only looks like one (keys of another length, a salt that is no Base64, no iterations)
-- for a password in clear and stores its own verifier of that text: "SCRAM-SHA-256$1:x$y:z"
-- would become a password everybody can read here. So every part is checked as the server
-- reads it: iterations a number of at least the server's own 4096, the salt Base64, both keys
-- Base64 of 32 bytes. Nor more than 100 000 iterations: the server runs them once when it
-- stores the verifier, in one step that neither a cancel nor a terminate interrupts (a billion
-- kept a server process busy for many minutes); 100 000 cost it a few hundredths of a second
-- (docs/users.md).
create or replace function pck_um_admin_shared.max_scram_iterations()
returns integer
language sql
immutable
as $$ select 100000 $$;

create or replace function pck_um_admin_shared.check_verifier(i_verifier varchar)
returns void
language plpgsql
immutable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_parts text[];
  v_valid boolean := false;
begin
  v_parts := regexp_match(coalesce(i_verifier, ''),
    '^SCRAM-SHA-256\$([1-9][0-9]{0,8}):([A-Za-z0-9+/]+={0,2})\$([A-Za-z0-9+/]{43}=):([A-Za-z0-9+/]{43}=)$');
  -- No fewer iterations than the server itself makes (4096): a verifier of one iteration
  -- would let whoever reads it try passwords thousands of times faster.
  if v_parts is not null and v_parts[1]::integer > pck_um_admin_shared.max_scram_iterations() then
    perform pck_error.raise_application_error(-20128,
      format('Перевірочне значення пароля задано з %s ітераціями: сервер приймає від 4096 до %s.',
             v_parts[1], pck_um_admin_shared.max_scram_iterations()));
  end if;
  if v_parts is not null and length(v_parts[2]) % 4 = 0 and v_parts[1]::integer >= 4096 then
    begin
      v_valid := length(decode(v_parts[2], 'base64')) > 0
                 and length(decode(v_parts[3], 'base64')) = 32
                 and length(decode(v_parts[4], 'base64')) = 32;
    exception
      when others then v_valid := false;
    end;
  end if;
  if not v_valid then
    perform pck_error.raise_application_error(-20115,
      'Пароль передається серверу лише як перевірочне значення SCRAM.');
  end if;
end;
$$;

-- Whether the account would be a member of the program's group role: it holds one of the
-- role's operations and would be a member of every role the role requires. A chain of
-- requirements longer than the roles themselves (a cycle) allows nothing.
create or replace function pck_um_admin_shared.role_allowed(i_user_usergroup_id varchar,
                                                            i_role name, i_depth integer default 0)
returns boolean
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_role um_operation_role%rowtype;
  v_required name;
begin
  select * into v_role from um_operation_role o where o.role_name = i_role;
  if not found or i_depth > 10 then
    return false;
  end if;
  if not exists (select from unnest(v_role.operation_ids) op
                  where pck_user_management_shared.get_access(i_user_usergroup_id, op) = 1) then
    return false;
  end if;
  foreach v_required in array v_role.required_roles loop
    if not pck_um_admin_shared.role_allowed(i_user_usergroup_id, v_required, i_depth + 1) then
      return false;
    end if;
  end loop;
  return true;
end;
$$;

-- Makes the membership of one of the program's group roles (um_operation_role) follow the
-- rights: every program user allowed one of its operations (and allowed into every role it
-- requires) is a member, no other is. Any other role is refused: the routine runs as a role
-- that may grant every role of the server but the superusers', so it never takes a role's
-- name from anywhere else. Program users do not call it (sync_admin_role does, for every such
-- role). A role that does not exist (its area not loaded) is left alone.
create or replace function pck_um_admin_shared.sync_operation_role(i_role name)
returns void
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  r record;
  v_operations integer[];
  v_role oid;
begin
  select o.operation_ids into v_operations from um_operation_role o where o.role_name = i_role;
  if not found then
    perform pck_error.raise_application_error(-20194,
      format('Роль "%s" не є групою прав програми.', i_role));
  end if;
  v_role := (select oid from pg_catalog.pg_roles where rolname = i_role);
  if v_role is null then
    return;
  end if;
  for r in
    select p.role_name,
           pck_um_admin_shared.role_allowed(u.user_usergroup_id, i_role) as is_allowed,
           exists (select from pg_catalog.pg_auth_members m
                    where m.roleid = v_role
                      and m.member = (select oid from pg_catalog.pg_roles
                                       where rolname = p.role_name)) as is_member
      from um_valid_user u
      cross join lateral (select pck_um_admin_shared.program_role(u.login) as role_name) p
     where u.is_user = 1 and p.role_name is not null
  loop
    if r.is_allowed and not r.is_member then
      execute format('grant %I to %I', i_role, r.role_name);
    elsif r.is_member and not r.is_allowed then
      execute format('revoke %I from %I', i_role, r.role_name);
    end if;
  end loop;
end;
$$;

-- Makes the membership of every group role of the program follow the rights
-- (um_operation_role: um_tavn_admin for operation 1, the roles of data a right guards). Only
-- the users of this database's accounts are touched (a server may hold the roles of other
-- databases). Called by every routine that changes rights, membership or accounts, and by
-- tavn_admin.apply_login_rules; program users do not call it.
create or replace function pck_um_admin_shared.sync_admin_role()
returns void
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_role name;
begin
  for v_role in select o.role_name from um_operation_role o order by o.role_name loop
    perform pck_um_admin_shared.sync_operation_role(v_role);
  end loop;
end;
$$;

-- Whether another user than this login holds operation 1 and can log on.
create or replace function pck_um_admin_shared.other_active_administrator(i_login varchar)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select exists (
    select from um_valid_user u
     where u.is_user = 1 and lower(u.login) <> lower(i_login)
       and pck_user_management_shared.get_access(u.user_usergroup_id, 1) = 1
       and pck_um_admin_shared.is_user_active(u.login) = 1)
$$;

-- Creates a user (a login role with the password given by its verifier, switched off unless
-- i_is_user_active is 1) or a group, with the key the client made.
create or replace procedure pck_um_admin_shared.add_user(
  i_login varchar, i_new_password varchar, i_comments varchar, i_is_user_active integer,
  i_user_usergroup_id varchar, i_is_user integer)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_login varchar := btrim(i_login);
  v_role  name;
begin
  perform pck_user_management_shared.check_admin_right();
  call pck_um_admin_shared.check_user_login(v_login);
  if coalesce(i_is_user, -1) not in (0, 1) then
    perform pck_error.raise_application_error(-20190, 'Невідомий вид облікового запису.');
  end if;
  insert into um_valid_user (user_usergroup_id, login, comments, is_user)
  values (i_user_usergroup_id, v_login, i_comments, i_is_user);
  if i_is_user = 1 then
    if nullif(i_new_password, '') is null then
      perform pck_error.raise_application_error(-20186, 'Для користувача потрібно задати пароль.');
    end if;
    perform pck_um_admin_shared.check_verifier(i_new_password);
    v_role := lower(v_login);
    execute format('create role %I %s password %L in role tavn_user', v_role,
                   case when coalesce(i_is_user_active, 1) = 1 then 'login' else 'nologin' end,
                   i_new_password);
    call tavn_admin.apply_login_rules(v_role);
  end if;
end;
$$;
grant execute on routine pck_um_admin_shared.add_user to tavn_user;

-- Changes the remark of an account and switches a user on or off. Nobody switches himself off,
-- and the last administrator who can log on stays on. The account must be as the editor read
-- it (i_row_version); its new version comes back for the editor's next save.
create or replace procedure pck_um_admin_shared.edit_user(
  i_user_usergroup_id varchar, i_comments varchar, i_is_user_active integer,
  i_row_version varchar, out o_row_version varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_account um_valid_user%rowtype;
  v_role    name;
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_row_version.lock_row('tavn.um_valid_user', 'user_usergroup_id',
                                   i_user_usergroup_id, i_row_version);
  select * into v_account from um_valid_user where user_usergroup_id = i_user_usergroup_id;
  update um_valid_user set comments = i_comments where user_usergroup_id = i_user_usergroup_id
  returning xmin::text into o_row_version;
  if v_account.is_user <> 1 or i_is_user_active is null
     or i_is_user_active = pck_um_admin_shared.is_user_active(v_account.login) then
    return;
  end if;
  v_role := pck_um_admin_shared.program_role(v_account.login);
  if v_role is null then
    perform pck_error.raise_application_error(-20114,
      format('Користувача %s не знайдено серед користувачів програми.', v_account.login));
  end if;
  if i_is_user_active = 1 then
    execute format('alter role %I login', v_role);
    return;
  end if;
  if v_role = lower(session_user) then
    perform pck_error.raise_application_error(-20189,
      'Не можна вимкнути обліковий запис, під яким зараз працюєте.');
  end if;
  if pck_user_management_shared.get_access(v_account.user_usergroup_id, 1) = 1
     and not pck_um_admin_shared.other_active_administrator(v_account.login) then
    perform pck_error.raise_application_error(-20187,
      format('Не можна вимкнути користувача "%s", який є останнім з правами адміністратора.',
             v_account.login));
  end if;
  execute format('alter role %I nologin', v_role);
end;
$$;
grant execute on routine pck_um_admin_shared.edit_user to tavn_user;

-- Removes a user (with his login role) or a group, with their rights and memberships. Nobody
-- removes himself, and the program keeps an administrator.
create or replace procedure pck_um_admin_shared.drop_user(i_user_usergroup_id varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_account um_valid_user%rowtype;
  v_role    name;
begin
  perform pck_user_management_shared.check_admin_right();
  select * into v_account from um_valid_user where user_usergroup_id = i_user_usergroup_id
     for update;
  if not found then
    perform pck_error.raise_application_error(-20190, 'Обліковий запис не знайдено.');
  end if;
  if v_account.is_user = 1 and lower(v_account.login) = lower(session_user) then
    perform pck_error.raise_application_error(-20188,
      'Не можна видаляти користувача, під яким зараз працюєте.');
  end if;
  -- The role is found while the account still names it.
  if v_account.is_user = 1 then
    v_role := pck_um_admin_shared.program_role(v_account.login);
  end if;
  delete from um_valid_user_operation where user_usergroup_id = i_user_usergroup_id;
  delete from um_user_group
   where user_usergroup_id = i_user_usergroup_id or user_par_group_id = i_user_usergroup_id;
  delete from um_valid_user where user_usergroup_id = i_user_usergroup_id;
  if pck_user_management_shared.administrator_count() = 0 then
    perform pck_error.raise_application_error(-20187,
      case when v_account.is_user = 1
           then format('Не можна видаляти користувача "%s", який є останнім з правами '
                       'адміністратора.', v_account.login)
           else format('Не можна видаляти групу "%s", яка є останньою з правами '
                       'адміністратора і до якої входять користувачі.', v_account.login) end);
  end if;
  if v_account.is_user = 1 then
    if v_role is not null then
      begin
        execute format('drop role %I', v_role);
      exception
        when dependent_objects_still_exist then
          perform pck_error.raise_application_error(-20191,
            format('Користувача "%s" не можна видалити: йому належать об''єкти бази даних.',
                   v_account.login));
      end;
    end if;
  end if;
  perform pck_um_admin_shared.sync_admin_role();
end;
$$;
grant execute on routine pck_um_admin_shared.drop_user to tavn_user;

-- Sets the password of a program user. The client sends the SCRAM verifier of the new
-- password, never the password: anything else is refused, so no statement log of the server
-- ever holds a password. Administrators only; the login must be a program user.
create or replace procedure pck_um_admin_shared.change_user_password(i_login varchar,
                                                                     i_new_password varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_role name;
begin
  perform pck_user_management_shared.check_admin_right();
  v_role := pck_um_admin_shared.program_role(i_login);
  if v_role is null then
    perform pck_error.raise_application_error(-20114,
      format('Користувача %s не знайдено серед користувачів програми.', i_login));
  end if;
  perform pck_um_admin_shared.check_verifier(i_new_password);
  execute format('alter role %I password %L', v_role, i_new_password);
end;
$$;
grant execute on routine pck_um_admin_shared.change_user_password to tavn_user;

comment on procedure pck_um_admin_shared.change_user_password(varchar, varchar) is
  'Sets the password of a program user from its SCRAM verifier (administrators only)';
