-- The users' administration: what an administrator does to another program user's login.
create schema if not exists pck_um_admin_shared;

-- Sets the password of a program user. The client sends the SCRAM verifier of the new
-- password, never the password: anything else is refused, so no statement log of the server
-- ever holds a password. Administrators only; the login must be a program user (a member of
-- tavn_user) that is neither a superuser nor able to make roles, so the routine cannot reach
-- the accounts that run the server.
create or replace procedure pck_um_admin_shared.change_user_password(i_login varchar,
                                                                     i_new_password varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_role name;
begin
  perform pck_user_management_shared.check_admin_right();
  select r.rolname into v_role
    from pg_catalog.pg_roles r
   where r.rolname = lower(i_login)
     and r.rolcanlogin and not r.rolsuper and not r.rolcreaterole
     and pg_catalog.pg_has_role(r.oid, 'tavn_user', 'MEMBER');
  if not found then
    perform pck_error.raise_application_error(-20114,
      format('Користувача %s не знайдено серед користувачів програми.', i_login));
  end if;
  if i_new_password is null
     or i_new_password !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=]+\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+$'
  then
    perform pck_error.raise_application_error(-20115,
      'Пароль передається серверу лише як перевірочне значення SCRAM.');
  end if;
  execute format('alter role %I password %L', v_role, i_new_password);
end;
$$;

comment on procedure pck_um_admin_shared.change_user_password(varchar, varchar) is
  'Sets the password of a program user from its SCRAM verifier (administrators only)';
