-- The product's own settings.
create schema if not exists pck_setting_tavn;

-- The name of the organisation the installation serves: the setting, else the register's name
-- of the installation's school (an installation registered by the set-up has no name of its
-- own yet).
create or replace function pck_setting_tavn.get_school_name() returns varchar
language sql stable set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce(pck_setting.get_value('SCHOOL_NAME'),
                  (select ds.school_name from dict_school ds
                    where ds.school_id = pck_setting.get_school_id()))
$$;
grant execute on routine pck_setting_tavn.get_school_name to tavn_user;

-- The getters read the table every time: there is no cache to clear.
create or replace procedure pck_setting_tavn.reset_setting_tavn_cash()
language sql
as $$ select null $$;
grant execute on routine pck_setting_tavn.reset_setting_tavn_cash to tavn_user;

-- The register's code of a school (text) as the passport's number, when it is one.
create or replace function pck_setting_tavn.edrpou_of(i_code varchar) returns integer
language sql immutable
as $$
  select case when btrim(i_code) ~ '^[0-9]{1,8}$' then btrim(i_code)::integer end
$$;
grant execute on routine pck_setting_tavn.edrpou_of to tavn_user;

-- Writes the passport of a school: its settings row is made on the first save and replaced
-- afterwards. Administrators only. A school that is not a school-kindergarten (kind 84) is
-- never marked one, and a school that is no boarding school has no boarding kinds.
create or replace procedure pck_setting_tavn.setting_tavn_upsert(
  i_school_id integer,
  out o_row_version varchar,
  i_school_kod_kopfg varchar default null,
  i_school_kod_kved varchar default null,
  i_school_kod_zkgng varchar default null,
  i_school_address varchar default null,
  i_school_telephone varchar default null,
  i_school_icon bytea default null,
  i_place_type_id integer default null,
  i_school_kind_id integer default null,
  i_ownership_type_id integer default null,
  i_accreditation_level_id integer default null,
  i_post_index_id varchar default null,
  i_school_kod_edrpou integer default null,
  i_is_day_night_school integer default 0,
  i_is_orphan_day_night_school integer default 0,
  i_is_special_day_night_school integer default 0,
  i_is_less_fifty_pupil integer default 0,
  i_is_school_kindergarten integer default 0,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_boarding smallint := case when coalesce(i_is_day_night_school, 0) = 1 then 1 else 0 end;
  v_version text;
begin
  perform pck_user_management_shared.check_admin_right();
  if i_school_id is null or not exists (select from dict_school s where s.school_id = i_school_id)
  then
    perform pck_error.raise_application_error(-20450,
      'Школи немає в реєстрі шкіл.');
  end if;
  -- Only the passport of a school this installation serves: its own school, or one of its
  -- district's or city's.
  if not pck_znz.has_school_right(i_school_id) then
    perform pck_error.raise_application_error(-20450,
      'Паспорт цієї школи ведеться не в цій установі.');
  end if;
  -- The settings row as the window read it (null: it had none yet), so that a save never
  -- overwrites another user's (docs/concurrent-edits.md).
  select t.xmin::text into v_version from dict_setting_tavn t
   where t.school_id = i_school_id for update;
  perform pck_row_version.check_version(i_row_version, v_version);
  insert into dict_setting_tavn as t (
    school_id, school_kod_kopfg, school_kod_kved, school_kod_zkgng, school_address,
    school_telephone, school_icon, place_type_id, school_kind_id, ownership_type_id,
    accreditation_level_id, post_index_id, school_kod_edrpou, is_day_night_school,
    is_orphan_day_night_school, is_special_day_night_school, is_less_fifty_pupil,
    is_school_kindergarten)
  values (
    i_school_id, nullif(btrim(i_school_kod_kopfg), ''), nullif(btrim(i_school_kod_kved), ''),
    nullif(btrim(i_school_kod_zkgng), ''), nullif(btrim(i_school_address), ''),
    nullif(btrim(i_school_telephone), ''), i_school_icon, i_place_type_id, i_school_kind_id,
    i_ownership_type_id, i_accreditation_level_id, nullif(btrim(i_post_index_id), ''),
    i_school_kod_edrpou, v_boarding,
    case when v_boarding = 1 and coalesce(i_is_orphan_day_night_school, 0) = 1 then 1 else 0 end,
    case when v_boarding = 1 and coalesce(i_is_special_day_night_school, 0) = 1 then 1 else 0 end,
    case when coalesce(i_is_less_fifty_pupil, 0) = 1 then 1 else 0 end,
    case when i_school_kind_id = 84 and coalesce(i_is_school_kindergarten, 0) = 1 then 1 else 0 end)
  on conflict (school_id) do update
     set school_kod_kopfg = excluded.school_kod_kopfg,
         school_kod_kved = excluded.school_kod_kved,
         school_kod_zkgng = excluded.school_kod_zkgng,
         school_address = excluded.school_address,
         school_telephone = excluded.school_telephone,
         school_icon = excluded.school_icon,
         place_type_id = excluded.place_type_id,
         school_kind_id = excluded.school_kind_id,
         ownership_type_id = excluded.ownership_type_id,
         accreditation_level_id = excluded.accreditation_level_id,
         post_index_id = excluded.post_index_id,
         school_kod_edrpou = excluded.school_kod_edrpou,
         is_day_night_school = excluded.is_day_night_school,
         is_orphan_day_night_school = excluded.is_orphan_day_night_school,
         is_special_day_night_school = excluded.is_special_day_night_school,
         is_less_fifty_pupil = excluded.is_less_fifty_pupil,
         is_school_kindergarten = excluded.is_school_kindergarten
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_setting_tavn.setting_tavn_upsert to tavn_user;
