-- The check of the installation's kind of organisation, run by the main window after every
-- logon. Each fault raises its own application error (their constants: dict_app_error), whose
-- text the program shows with a warning; an installation not yet set up (-1) is no fault.
create or replace procedure pck_setting.check_org_kind_setting()
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_value varchar;
  v_kind  integer;
begin
  select s.setting_value into v_value from setting s where s.setting_id = 'ORGANIZATION_KIND';
  if not found or v_value is null or btrim(v_value) = '' then
    perform pck_error.raise_application_error(-20160,
      'Не знайдено налаштування "Тип організації".');
  end if;
  if btrim(v_value) !~ '^-?[0-9]{1,9}$' then
    perform pck_error.raise_application_error(-20161,
      format('Налаштування "Тип організації" має нечислове значення "%s".', v_value));
  end if;
  v_kind := btrim(v_value)::integer;
  if v_kind not in (-1, 0, 1, 2) then
    perform pck_error.raise_application_error(-20162,
      format('Налаштування "Тип організації" має недопустиме значення %s (можливі: 0 - міськво, '
             '1 - райво, 2 - школа).', v_kind));
  end if;
  if v_value <> v_kind::varchar then
    perform pck_error.raise_application_error(-20163,
      format('Значення налаштування "Тип організації" "%s" містить зайві символи.', v_value));
  end if;
end;
$$;
grant execute on routine pck_setting.check_org_kind_setting to tavn_user;
