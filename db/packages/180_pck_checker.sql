-- The checks an installation switches off and on again (the settings' check-rule pages). Every
-- program user may, as the settings dialog lets him; only combinations that are offered.
create schema if not exists pck_checker;

create or replace function pck_checker.check_offered(icheck_essence_id integer,
                                                     ichecker_id integer,
                                                     icheck_message_type_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from dict_checker where checker_id = ichecker_id)
     or not exists (select from dict_check_essence where check_essence_id = icheck_essence_id)
     or not exists (select from dict_check_message_type
                     where check_message_type_id = icheck_message_type_id)
     or exists (select from dict_check_exclude x
                 where x.checker_id = ichecker_id and x.check_essence_id = icheck_essence_id
                   and x.check_message_type_id = icheck_message_type_id) then
    perform pck_error.raise_application_error(-20116, 'Такої перевірки немає.');
  end if;
end;
$$;

-- Switches a check off.
create or replace procedure pck_checker.prop_schchecker_exclude_insert(
  icheck_essence_id integer, ichecker_id integer, icheck_message_type_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_checker.check_offered(icheck_essence_id, ichecker_id, icheck_message_type_id);
  insert into dict_setting_uncheck (checker_id, check_essence_id, check_message_type_id)
  values (ichecker_id, icheck_essence_id, icheck_message_type_id)
  on conflict do nothing;
end;
$$;
grant execute on routine pck_checker.prop_schchecker_exclude_insert to tavn_user;

-- Switches a check on again.
create or replace procedure pck_checker.prop_schchecker_exclude_delete(
  icheck_essence_id integer, ichecker_id integer, icheck_message_type_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_checker.check_offered(icheck_essence_id, ichecker_id, icheck_message_type_id);
  delete from dict_setting_uncheck
   where checker_id = ichecker_id and check_essence_id = icheck_essence_id
     and check_message_type_id = icheck_message_type_id;
end;
$$;
grant execute on routine pck_checker.prop_schchecker_exclude_delete to tavn_user;
