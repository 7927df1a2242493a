-- The product's own settings.
create schema if not exists pck_setting_tavn;

-- The name of the organisation the installation serves.
create or replace function pck_setting_tavn.get_school_name() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$ select pck_setting.get_value('SCHOOL_NAME') $$;

-- The getters read the table every time: there is no cache to clear.
create or replace procedure pck_setting_tavn.reset_setting_tavn_cash()
language sql
as $$ select null $$;
