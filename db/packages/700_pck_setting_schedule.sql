-- A setting's stored value by name, as the timetable's wizards read it ("select
-- pck_setting.get_settings(:name) settings from dual"); null for a name that is not stored.
create or replace function pck_setting.get_settings(i_setting_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value(i_setting_id) $$;
grant execute on routine pck_setting.get_settings to tavn_user;
