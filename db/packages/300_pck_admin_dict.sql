-- Writes of the dictionaries, the dictionary editor's only way to change them. Only an
-- administrator of an installation that serves a school may change a dictionary, as the
-- editor itself allows; every routine asks that first. New rows of the school's own
-- dictionaries belong to the installation's school (the setting SCHOOL_ID), and a row of
-- another school, or one of the system's own (key '0'), is never changed here. An update or
-- delete takes the version of the row the editor read and refuses a row another user changed
-- or deleted meanwhile (pck_row_version.lock_row); an insert and an update give the row's new
-- version back for the editor's next save.
create schema if not exists pck_admin_dict;

create or replace function pck_admin_dict.check_dictionary_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20120,
      'Довідники редагуються лише в установці, що обслуговує школу.');
  end if;
end;
$$;

-- The used flag is 1 or 0 (a row left without it is in use).
create or replace function pck_admin_dict.is_used_value(i_is_used integer)
returns smallint
language plpgsql
immutable
as $$
begin
  if i_is_used is not null and i_is_used not in (0, 1) then
    perform pck_error.raise_application_error(-20123,
      'Ознака "Чи використовується" може бути лише 1 або 0.');
  end if;
  return coalesce(i_is_used, 1)::smallint;
end;
$$;

-- An update or delete that found no row of this school: a row of another school, one the
-- editor never offers (a row changed or deleted meanwhile is refused before, by its version).
create or replace function pck_admin_dict.check_found(i_found boolean)
returns void
language plpgsql
immutable
as $$
begin
  if not i_found then
    perform pck_error.raise_application_error(-20122,
      'Запис довідника змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
end;
$$;

-- A new key of the school's dictionaries: the client's 12 characters of the key alphabet.
create or replace function pck_admin_dict.check_new_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20124,
      format('Некоректний ключ нового запису довідника: "%s".', i_key));
  end if;
end;
$$;

-- ---- central dictionaries: switched in or out of use ------------------------------------------
-- One routine per dictionary, named as the editor calls it, each with the key and the flag.
do $$
declare
  r record;
begin
  for r in
    select * from (values
      ('dict_academic_status_update', 'dict_academic_status', 'academic_status_id', 'integer'),
      ('dict_discipline_update', 'dict_discipline', 'discipline_id', 'integer'),
      ('dict_country_update', 'dict_country', 'country_id', 'integer'),
      ('dict_qualif_level_update', 'dict_qualification_level', 'qualification_level_id',
       'integer'),
      ('dict_degree_update', 'dict_degree', 'degree_id', 'integer'),
      ('dict_division_type_update', 'dict_division_type', 'division_type_id', 'integer'),
      ('dict_employee_state_update', 'dict_employee_state', 'employee_state_id', 'integer'),
      ('dict_methodical_union_update', 'dict_methodical_union', 'methodical_union_id',
       'integer'),
      ('dict_education_type_update', 'dict_education_type', 'education_type_id', 'integer'),
      ('dict_position_update', 'dict_position', 'position_id', 'integer'),
      ('dict_parallel_update', 'dict_parallel', 'parallel_id', 'integer'),
      ('dict_pupil_state_update', 'dict_pupil_state', 'pupil_state_id', 'integer'),
      ('dict_educational_lang_update', 'dict_educational_language', 'educational_language_id',
       'integer'),
      ('dict_study_class_type_update', 'dict_study_class_type', 'study_class_type_id',
       'integer'),
      ('dict_parent_type_update', 'dict_parent_type', 'parent_type_id', 'integer'),
      ('dict_class_profile_update', 'dict_study_class_profile', 'study_class_profile_id',
       'integer'),
      ('dict_study_year_update', 'dict_study_year', 'study_year_id', 'integer'),
      ('dict_attestation_type_update', 'dict_attestation_type', 'attestation_type_id',
       'integer'),
      ('dict_speciality_update', 'dict_speciality', 'speciality_id', 'varchar'),
      ('dict_division_direction_update', 'dict_division_direction', 'division_direction_id',
       'integer'),
      ('dict_cabinet_spec_update', 'dict_cabinet_specialization', 'cabinet_spec_id', 'integer'),
      ('dict_division_profile_update', 'dict_division_profile', 'division_profile_id',
       'integer'),
      ('dict_government_award_update', 'dict_government_award', 'government_award_id',
       'integer'),
      ('dict_gov_award_type_update', 'dict_government_award_type', 'government_award_type_id',
       'integer'),
      ('dict_forward_employment_update', 'dict_forward_employment', 'forward_employment_id',
       'integer'),
      ('dict_emp_gr_privilege_update', 'dict_emp_group_privilege', 'emp_group_privilege_id',
       'integer'),
      ('dict_pup_gr_privilege_update', 'dict_pup_group_privilege', 'pup_group_privilege_id',
       'integer'),
      ('dict_emp_privilege_update', 'dict_emp_privilege', 'emp_privilege_id', 'integer'),
      ('dict_pup_privilege_update', 'dict_pup_privilege', 'pup_privilege_id', 'integer'))
      as t(routine, table_name, key_column, key_type)
  loop
    execute format($body$
      create or replace procedure pck_admin_dict.%1$I(%2$I %3$s, i_is_used integer,
                                                  i_row_version varchar,
                                                  out o_row_version varchar)
      language plpgsql
      security definer
      set search_path = tavn, oracle, public, pg_temp
      as $proc$
      begin
        perform pck_admin_dict.check_dictionary_right();
        perform pck_row_version.lock_row(%6$L, %5$L, %2$I, i_row_version);
        update tavn.%4$I set is_used = pck_admin_dict.is_used_value(i_is_used)
         where %5$I = %2$I
        returning xmin::text into o_row_version;
      end;
      $proc$ $body$,
      r.routine, 'i_' || r.key_column, r.key_type, r.table_name, r.key_column,
      'tavn.' || r.table_name);
    execute format('grant execute on routine pck_admin_dict.%I to tavn_user', r.routine);
  end loop;
end
$$;

-- Types of settlements: the name and the flag.
create or replace procedure pck_admin_dict.dict_place_type_update(
  i_place_type_id integer, i_place_type_name varchar, i_is_used integer,
  i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_row_version.lock_row('tavn.dict_place_type', 'place_type_id', i_place_type_id,
                                   i_row_version);
  update dict_place_type
     set place_type_name = i_place_type_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where place_type_id = i_place_type_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_place_type_update to tavn_user;

-- Sources of pay: the administrator gives the key of a new row.
create or replace procedure pck_admin_dict.dict_payment_type_insert(
  out o_doa__rowid bigint, i_payment_type_id integer, i_payment_type_name varchar,
  out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  insert into dict_payment_type (payment_type_id, payment_type_name)
  values (i_payment_type_id, i_payment_type_name)
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_payment_type_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_payment_type_update(
  i_payment_type_id integer, i_payment_type_name varchar, i_old_payment_type_id integer,
  i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_row_version.lock_row('tavn.dict_payment_type', 'payment_type_id',
                                   coalesce(i_old_payment_type_id, i_payment_type_id),
                                   i_row_version);
  update dict_payment_type
     set payment_type_id = i_payment_type_id, payment_type_name = i_payment_type_name
   where payment_type_id = coalesce(i_old_payment_type_id, i_payment_type_id)
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_payment_type_update to tavn_user;

create or replace procedure pck_admin_dict.dict_payment_type_delete(i_payment_type_id integer,
                                                                   i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_row_version.lock_row('tavn.dict_payment_type', 'payment_type_id',
                                   i_payment_type_id, i_row_version);
  delete from dict_payment_type where payment_type_id = i_payment_type_id;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_payment_type_delete to tavn_user;

-- ---- the school's own dictionaries -------------------------------------------------------------
-- Insert, update and delete of each, on the rows of the installation's school only.

create or replace procedure pck_admin_dict.dict_building_insert(out o_doa__rowid bigint, i_building_id varchar, i_building_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('building', i_building_id);
  perform pck_admin_dict.check_new_key(i_building_id);
  insert into dict_building (building_id, building_name, is_used, school_id)
  values (i_building_id, i_building_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_building_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_building_update(i_building_id varchar, i_building_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('building', i_building_id);
  perform pck_row_version.lock_row('tavn.dict_building', 'building_id', i_building_id, i_row_version);
  update dict_building
     set building_name = i_building_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where building_id = i_building_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_building_update to tavn_user;

create or replace procedure pck_admin_dict.dict_building_delete(i_building_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('building', i_building_id);
  perform pck_row_version.lock_row('tavn.dict_building', 'building_id', i_building_id, i_row_version);
  delete from dict_building where building_id = i_building_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_building_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_floor_insert(out o_doa__rowid bigint, i_floor_id varchar, i_floor_name varchar, i_floor_number integer, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('floor', i_floor_id);
  perform pck_admin_dict.check_new_key(i_floor_id);
  insert into dict_floor (floor_id, floor_name, floor_number, is_used, school_id)
  values (i_floor_id, i_floor_name, i_floor_number, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_floor_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_floor_update(i_floor_id varchar, i_floor_name varchar, i_floor_number integer, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('floor', i_floor_id);
  perform pck_row_version.lock_row('tavn.dict_floor', 'floor_id', i_floor_id, i_row_version);
  update dict_floor
     set floor_name = i_floor_name,
         floor_number = i_floor_number,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where floor_id = i_floor_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_floor_update to tavn_user;

create or replace procedure pck_admin_dict.dict_floor_delete(i_floor_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('floor', i_floor_id);
  perform pck_row_version.lock_row('tavn.dict_floor', 'floor_id', i_floor_id, i_row_version);
  delete from dict_floor where floor_id = i_floor_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_floor_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_build_floor_insert(out o_doa__rowid bigint, i_building_floor_id varchar, i_building_id varchar, i_floor_id varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check(
    'building_floor', i_building_floor_id, 'building', i_building_id, 'floor', i_floor_id);
  perform pck_admin_dict.check_new_key(i_building_floor_id);
  insert into dict_building_floor (building_floor_id, building_id, floor_id, school_id)
  values (i_building_floor_id, i_building_id, i_floor_id, pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_build_floor_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_build_floor_update(i_building_floor_id varchar, i_building_id varchar, i_floor_id varchar, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check(
    'building_floor', i_building_floor_id, 'building', i_building_id, 'floor', i_floor_id);
  perform pck_row_version.lock_row('tavn.dict_building_floor', 'building_floor_id', i_building_floor_id, i_row_version);
  update dict_building_floor
     set building_id = i_building_id,
         floor_id = i_floor_id
   where building_floor_id = i_building_floor_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_build_floor_update to tavn_user;

create or replace procedure pck_admin_dict.dict_build_floor_delete(i_building_floor_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('building_floor', i_building_floor_id);
  perform pck_row_version.lock_row('tavn.dict_building_floor', 'building_floor_id', i_building_floor_id, i_row_version);
  delete from dict_building_floor where building_floor_id = i_building_floor_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_build_floor_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_position_job_insert(out o_doa__rowid bigint, i_position_job_id varchar, i_position_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('position_job', i_position_job_id);
  perform pck_admin_dict.check_new_key(i_position_job_id);
  insert into dict_position_job (position_job_id, position_name, is_used, school_id)
  values (i_position_job_id, i_position_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_position_job_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_position_job_update(i_position_job_id varchar, i_position_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('position_job', i_position_job_id);
  perform pck_row_version.lock_row('tavn.dict_position_job', 'position_job_id', i_position_job_id, i_row_version);
  update dict_position_job
     set position_name = i_position_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where position_job_id = i_position_job_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_position_job_update to tavn_user;

create or replace procedure pck_admin_dict.dict_position_job_delete(i_position_job_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('position_job', i_position_job_id);
  perform pck_row_version.lock_row('tavn.dict_position_job', 'position_job_id', i_position_job_id, i_row_version);
  delete from dict_position_job where position_job_id = i_position_job_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_position_job_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_org_attestation_insert(out o_doa__rowid bigint, i_org_attestation_id varchar, i_org_attestation_name varchar, i_org_attestation_short_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('org_attestation', i_org_attestation_id);
  perform pck_admin_dict.check_new_key(i_org_attestation_id);
  insert into dict_org_attestation (org_attestation_id, org_attestation_name, org_attestation_short_name, is_used, school_id)
  values (i_org_attestation_id, i_org_attestation_name, i_org_attestation_short_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_org_attestation_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_org_attestation_update(i_org_attestation_id varchar, i_org_attestation_name varchar, i_org_attestation_short_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('org_attestation', i_org_attestation_id);
  perform pck_row_version.lock_row('tavn.dict_org_attestation', 'org_attestation_id', i_org_attestation_id, i_row_version);
  update dict_org_attestation
     set org_attestation_name = i_org_attestation_name,
         org_attestation_short_name = i_org_attestation_short_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where org_attestation_id = i_org_attestation_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_org_attestation_update to tavn_user;

create or replace procedure pck_admin_dict.dict_org_attestation_delete(i_org_attestation_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('org_attestation', i_org_attestation_id);
  perform pck_row_version.lock_row('tavn.dict_org_attestation', 'org_attestation_id', i_org_attestation_id, i_row_version);
  delete from dict_org_attestation where org_attestation_id = i_org_attestation_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_org_attestation_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_org_retraining_insert(out o_doa__rowid bigint, i_org_retraining_id varchar, i_org_retraining_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('org_retraining', i_org_retraining_id);
  perform pck_admin_dict.check_new_key(i_org_retraining_id);
  insert into dict_org_retraining (org_retraining_id, org_retraining_name, is_used, school_id)
  values (i_org_retraining_id, i_org_retraining_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_org_retraining_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_org_retraining_update(i_org_retraining_id varchar, i_org_retraining_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('org_retraining', i_org_retraining_id);
  perform pck_row_version.lock_row('tavn.dict_org_retraining', 'org_retraining_id', i_org_retraining_id, i_row_version);
  update dict_org_retraining
     set org_retraining_name = i_org_retraining_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where org_retraining_id = i_org_retraining_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_org_retraining_update to tavn_user;

create or replace procedure pck_admin_dict.dict_org_retraining_delete(i_org_retraining_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('org_retraining', i_org_retraining_id);
  perform pck_row_version.lock_row('tavn.dict_org_retraining', 'org_retraining_id', i_org_retraining_id, i_row_version);
  delete from dict_org_retraining where org_retraining_id = i_org_retraining_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_org_retraining_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_att_course_insert(out o_doa__rowid bigint, i_att_course_id varchar, i_att_course_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('att_course', i_att_course_id);
  perform pck_admin_dict.check_new_key(i_att_course_id);
  insert into dict_att_course (att_course_id, att_course_name, is_used, school_id)
  values (i_att_course_id, i_att_course_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_att_course_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_att_course_update(i_att_course_id varchar, i_att_course_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('att_course', i_att_course_id);
  perform pck_row_version.lock_row('tavn.dict_att_course', 'att_course_id', i_att_course_id, i_row_version);
  update dict_att_course
     set att_course_name = i_att_course_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where att_course_id = i_att_course_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_att_course_update to tavn_user;

create or replace procedure pck_admin_dict.dict_att_course_delete(i_att_course_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('att_course', i_att_course_id);
  perform pck_row_version.lock_row('tavn.dict_att_course', 'att_course_id', i_att_course_id, i_row_version);
  delete from dict_att_course where att_course_id = i_att_course_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_att_course_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_educ_commission_insert(i_educ_commission_id varchar, i_educ_commission_name varchar, i_educ_commission_date date, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('educ_commission', i_educ_commission_id);
  perform pck_admin_dict.check_new_key(i_educ_commission_id);
  insert into dict_educ_commission (educ_commission_id, educ_commission_name, educ_commission_date, is_used, school_id)
  values (i_educ_commission_id, i_educ_commission_name, i_educ_commission_date, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_educ_commission_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_educ_commission_update(i_educ_commission_id varchar, i_educ_commission_name varchar, i_educ_commission_date date, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('educ_commission', i_educ_commission_id);
  perform pck_row_version.lock_row('tavn.dict_educ_commission', 'educ_commission_id', i_educ_commission_id, i_row_version);
  update dict_educ_commission
     set educ_commission_name = i_educ_commission_name,
         educ_commission_date = i_educ_commission_date,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where educ_commission_id = i_educ_commission_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_educ_commission_update to tavn_user;

create or replace procedure pck_admin_dict.dict_educ_commission_delete(i_educ_commission_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('educ_commission', i_educ_commission_id);
  perform pck_row_version.lock_row('tavn.dict_educ_commission', 'educ_commission_id', i_educ_commission_id, i_row_version);
  delete from dict_educ_commission where educ_commission_id = i_educ_commission_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_educ_commission_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_custom_speciality_insert(out o_doa__rowid bigint, i_custom_speciality_id varchar, i_custom_speciality_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('custom_speciality', i_custom_speciality_id);
  perform pck_admin_dict.check_new_key(i_custom_speciality_id);
  insert into dict_custom_speciality (custom_speciality_id, custom_speciality_name, is_used, school_id)
  values (i_custom_speciality_id, i_custom_speciality_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_custom_speciality_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_custom_speciality_update(i_custom_speciality_id varchar, i_custom_speciality_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('custom_speciality', i_custom_speciality_id);
  perform pck_row_version.lock_row('tavn.dict_custom_speciality', 'custom_speciality_id', i_custom_speciality_id, i_row_version);
  update dict_custom_speciality
     set custom_speciality_name = i_custom_speciality_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where custom_speciality_id = i_custom_speciality_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_custom_speciality_update to tavn_user;

create or replace procedure pck_admin_dict.dict_custom_speciality_delete(i_custom_speciality_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('custom_speciality', i_custom_speciality_id);
  perform pck_row_version.lock_row('tavn.dict_custom_speciality', 'custom_speciality_id', i_custom_speciality_id, i_row_version);
  delete from dict_custom_speciality where custom_speciality_id = i_custom_speciality_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_custom_speciality_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_custom_vnz_insert(out o_doa__rowid bigint, i_custom_vnz_id varchar, i_custom_vnz_name varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('custom_vnz', i_custom_vnz_id);
  perform pck_admin_dict.check_new_key(i_custom_vnz_id);
  insert into dict_custom_vnz (custom_vnz_id, custom_vnz_name, is_used, school_id)
  values (i_custom_vnz_id, i_custom_vnz_name, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_custom_vnz_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_custom_vnz_update(i_custom_vnz_id varchar, i_custom_vnz_name varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('custom_vnz', i_custom_vnz_id);
  perform pck_row_version.lock_row('tavn.dict_custom_vnz', 'custom_vnz_id', i_custom_vnz_id, i_row_version);
  update dict_custom_vnz
     set custom_vnz_name = i_custom_vnz_name,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where custom_vnz_id = i_custom_vnz_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_custom_vnz_update to tavn_user;

create or replace procedure pck_admin_dict.dict_custom_vnz_delete(i_custom_vnz_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('custom_vnz', i_custom_vnz_id);
  perform pck_row_version.lock_row('tavn.dict_custom_vnz', 'custom_vnz_id', i_custom_vnz_id, i_row_version);
  delete from dict_custom_vnz where custom_vnz_id = i_custom_vnz_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_custom_vnz_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_order_type_insert(out o_doa__rowid bigint, i_order_type_id varchar, i_order_type_name varchar, i_order_numerator_id varchar, i_is_used integer, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check(
    'order_type', i_order_type_id, 'order_numerator', i_order_numerator_id);
  perform pck_admin_dict.check_new_key(i_order_type_id);
  insert into dict_order_type (order_type_id, order_type_name, order_numerator_id, is_used, school_id)
  values (i_order_type_id, i_order_type_name, i_order_numerator_id, pck_admin_dict.is_used_value(i_is_used), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_order_type_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_order_type_update(i_order_type_id varchar, i_order_type_name varchar, i_order_numerator_id varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check(
    'order_type', i_order_type_id, 'order_numerator', i_order_numerator_id);
  perform pck_row_version.lock_row('tavn.dict_order_type', 'order_type_id', i_order_type_id, i_row_version);
  update dict_order_type
     set order_type_name = i_order_type_name,
         order_numerator_id = i_order_numerator_id,
         is_used = pck_admin_dict.is_used_value(i_is_used)
   where order_type_id = i_order_type_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_order_type_update to tavn_user;

create or replace procedure pck_admin_dict.dict_order_type_delete(i_order_type_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('order_type', i_order_type_id);
  perform pck_row_version.lock_row('tavn.dict_order_type', 'order_type_id', i_order_type_id, i_row_version);
  delete from dict_order_type where order_type_id = i_order_type_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_order_type_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_divide_type_insert(out o_doa__rowid bigint, i_divide_type_id varchar, i_divide_name varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('divide_type', i_divide_type_id);
  perform pck_admin_dict.check_new_key(i_divide_type_id);
  insert into dict_divide_type (divide_type_id, divide_name, school_id)
  values (i_divide_type_id, i_divide_name, pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_divide_type_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_divide_type_update(i_divide_type_id varchar, i_divide_name varchar, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('divide_type', i_divide_type_id);
  perform pck_row_version.lock_row('tavn.dict_divide_type', 'divide_type_id', i_divide_type_id, i_row_version);
  update dict_divide_type
     set divide_name = i_divide_name
   where divide_type_id = i_divide_type_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_divide_type_update to tavn_user;

create or replace procedure pck_admin_dict.dict_divide_type_delete(i_divide_type_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('divide_type', i_divide_type_id);
  perform pck_row_version.lock_row('tavn.dict_divide_type', 'divide_type_id', i_divide_type_id, i_row_version);
  delete from dict_divide_type where divide_type_id = i_divide_type_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_divide_type_delete to tavn_user;

create or replace procedure pck_admin_dict.dict_street_insert(out o_doa__rowid bigint, i_dict_street_id varchar, i_dict_street_name varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('street', i_dict_street_id);
  perform pck_admin_dict.check_new_key(i_dict_street_id);
  insert into dict_street (street_id, street_name, school_id)
  values (i_dict_street_id, i_dict_street_name, pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_street_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_street_update(i_dict_street_id varchar, i_dict_street_name varchar, i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('street', i_dict_street_id);
  perform pck_row_version.lock_row('tavn.dict_street', 'street_id', i_dict_street_id, i_row_version);
  update dict_street
     set street_name = i_dict_street_name
   where street_id = i_dict_street_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_street_update to tavn_user;

create or replace procedure pck_admin_dict.dict_street_delete(i_dict_street_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('street', i_dict_street_id);
  perform pck_row_version.lock_row('tavn.dict_street', 'street_id', i_dict_street_id, i_row_version);
  delete from dict_street where street_id = i_dict_street_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_street_delete to tavn_user;

-- Cabinets: a new one goes to the end of the school's order, which the server returns.
create or replace procedure pck_admin_dict.dict_cabinet_insert(
  out o_doa__rowid bigint, i_cabinet_id varchar, i_cabinet_name varchar,
  i_building_floor_id varchar, i_is_used integer, i_pupil_count integer,
  i_cabinet_spec_id integer, i_is_paid integer, out o_cabinet_order integer,
  out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('cabinet', i_cabinet_id, 'building_floor', i_building_floor_id);
  perform pck_admin_dict.check_new_key(i_cabinet_id);
  -- Two administrators adding cabinets at once must not get one number.
  perform pg_advisory_xact_lock(hashtext('tavn.cabinet_order'), pck_setting.get_school_id());
  select coalesce(max(c.cabinet_order), 0) + 1 into o_cabinet_order
    from cabinet c where c.school_id = pck_setting.get_school_id();
  insert into cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id, is_used,
                       pupil_count, cabinet_spec_id, is_paid, school_id)
  values (i_cabinet_id, i_cabinet_name, o_cabinet_order, i_building_floor_id,
          pck_admin_dict.is_used_value(i_is_used), i_pupil_count, i_cabinet_spec_id,
          pck_admin_dict.is_used_value(i_is_paid), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_admin_dict.dict_cabinet_insert to tavn_user;

create or replace procedure pck_admin_dict.dict_cabinet_update(
  i_cabinet_id varchar, i_cabinet_name varchar, i_building_floor_id varchar, i_is_used integer,
  i_pupil_count integer, i_cabinet_spec_id integer, i_is_paid integer, i_cabinet_order integer,
  i_row_version varchar, out o_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('cabinet', i_cabinet_id, 'building_floor', i_building_floor_id);
  perform pck_row_version.lock_row('tavn.cabinet', 'cabinet_id', i_cabinet_id, i_row_version);
  update cabinet
     set cabinet_name = i_cabinet_name,
         building_floor_id = i_building_floor_id,
         is_used = pck_admin_dict.is_used_value(i_is_used),
         pupil_count = i_pupil_count,
         cabinet_spec_id = i_cabinet_spec_id,
         is_paid = pck_admin_dict.is_used_value(i_is_paid),
         cabinet_order = coalesce(i_cabinet_order, cabinet_order)
   where cabinet_id = i_cabinet_id and school_id = pck_setting.get_school_id()
  returning xmin::text into o_row_version;
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_cabinet_update to tavn_user;

create or replace procedure pck_admin_dict.dict_cabinet_delete(i_cabinet_id varchar, i_row_version varchar)
language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_dict.check_dictionary_right();
  perform pck_school_key.check('cabinet', i_cabinet_id);
  perform pck_row_version.lock_row('tavn.cabinet', 'cabinet_id', i_cabinet_id, i_row_version);
  delete from cabinet where cabinet_id = i_cabinet_id and school_id = pck_setting.get_school_id();
  perform pck_admin_dict.check_found(found);
end;
$$;
grant execute on routine pck_admin_dict.dict_cabinet_delete to tavn_user;
