-- Pupils: what other areas ask of the pupils' records.
create schema if not exists pck_pupil;

-- Null when no pupil's relative has this position at work, else why it cannot be deleted.
-- It runs with the package's rights: the dictionary's editor may not read the relatives, yet
-- must not delete a position they name; only the yes or no leaves it.
create or replace function pck_pupil.is_can_delete_position_job(i_position_job_id varchar)
returns varchar
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_school_key.check('position_job', i_position_job_id);
  return case
           when pck_check_relation.has_reference('pupil_parent', 'position_job_id',
                                                 i_position_job_id)
             then 'Посаду вказано в анкетах родичів учнів. Видалення неможливе.'
         end::varchar;
end;
$$;
grant execute on routine pck_pupil.is_can_delete_position_job to tavn_user;

-- The pupil's current state: that of the latest state record dated not after now (null when
-- the pupil has none yet).
create or replace function pck_pupil.get_pupil_state_id(i_pupil_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select hps.pupil_state_id
    from hist_pupil_state hps
   where hps.pupil_id = i_pupil_id and hps.actual_from <= localtimestamp
   order by hps.actual_from desc
   limit 1
$$;
grant execute on routine pck_pupil.get_pupil_state_id to tavn_user;

-- Whether the caller may change pupils' records: "Редагування особових справ учнів" (3) or
-- administration, as the membership of um_tavn_pupil_edit keeps them.
create or replace function pck_pupil.can_edit_pupils()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select pg_catalog.pg_has_role(session_user, 'um_tavn_pupil_edit', 'MEMBER')
$$;
grant execute on routine pck_pupil.can_edit_pupils to tavn_user;

-- Every routine that writes a pupil's record asks this first.
create or replace function pck_pupil.check_edit_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_pupil.can_edit_pupils() then
    perform pck_error.raise_application_error(-20500,
      'Немає права редагувати особові справи учнів ("Редагування особових справ учнів").');
  end if;
end;
$$;

-- The installation's own school as the read-only mark compares it: null when the setting holds
-- no number.
create or replace function pck_pupil.own_school_id()
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select s.setting_value::integer
    from setting s
   where s.setting_id = 'SCHOOL_ID' and s.setting_value ~ '^-?[0-9]+$'
$$;
grant execute on routine pck_pupil.own_school_id to tavn_user;

-- The read-only mark over values the caller has at hand: 1 when the caller may not edit
-- pupils' records (i_can_edit), the pupil belongs to another school than the installation's
-- (i_own_school_id; none known counts as another) or the current state is a way of leaving
-- the school; else 0. The pupil list gives it the school and state of each row and the right
-- and the own school once for the statement (scalar subqueries): PostgreSQL then folds the
-- rule into the list's statement, where a routine that looked them up itself was called once
-- per row and took most of the time of a large school's list. So it queries nothing, has no
-- search_path of its own and uses every argument once.
create or replace function pck_pupil.read_only_mark(i_can_edit boolean,
                                                    i_own_school_id integer,
                                                    i_school_id integer,
                                                    i_pupil_state_id integer)
returns integer
language sql
stable
as $$
  select case
           when not coalesce(i_can_edit, false)
             or not coalesce(i_school_id = i_own_school_id, false)
             or i_pupil_state_id in (2, 3, 4, 9, 10, 11, 12, 13, 16, 17) then 1
           else 0
         end
$$;
grant execute on routine pck_pupil.read_only_mark to tavn_user;

-- 1 when the pupil's record is only to be looked at (read_only_mark for the pupil's school
-- and current state); a pupil that does not exist gives 1.
create or replace function pck_pupil.has_pupil_read_only_state(i_pupil_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select pck_pupil.read_only_mark(pck_pupil.can_edit_pupils(),
                                                   pck_pupil.own_school_id(), p.school_id,
                                                   pck_pupil.get_pupil_state_id(p.pupil_id))
                     from pupil p
                    where p.pupil_id = i_pupil_id), 1)
$$;
grant execute on routine pck_pupil.has_pupil_read_only_state to tavn_user;

-- ---- the pupil card's writes ----------------------------------------------------------------
-- Every write checks the right ("Редагування особових справ учнів" or administration) first;
-- a detail row is written only for a pupil of this school that has not left it. Updates and
-- deletes of the card's row take the row version the card read (docs/concurrent-edits.md).

-- The pupil exists, belongs to the installation's school and may be changed.
create or replace function pck_pupil.check_pupil_writable(i_pupil_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  if not exists (select from pupil p where p.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if pck_pupil.has_pupil_read_only_state(i_pupil_id) = 1 then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
end;
$$;

-- A record key as the client makes them: 12 characters.
create or replace function pck_pupil.check_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or length(i_key) <> 12 then
    perform pck_error.raise_application_error(-20527, 'Неправильний ключ запису.');
  end if;
end;
$$;

-- Photo: 1 a new one, 2 cleared, anything else keeps the stored one.
create or replace function pck_pupil.photo_value(i_old bytea, i_photo bytea, i_is_new_photo integer)
returns bytea
language sql
immutable
as $$
  select case coalesce(i_is_new_photo, 0) when 1 then i_photo when 2 then null else i_old end
$$;

-- ---- the card's dated versions ------------------------------------------------------------------
-- Every save of the card, and every wizard that moves pupils (the year transfer, the expel, the
-- foreign languages), keeps the card as it then stands as its version of the day (hist_pupil):
-- one version a day, a later write of the same day replacing it. The history window shows the
-- versions, and the mark history finds a pupil's class in a past study year in his newest
-- version of that year. Called by the package's own routines only, as their owner.
create or replace procedure pck_pupil.keep_version(i_pupil_id varchar,
                                                   i_actual_from date default current_date)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  insert into hist_pupil as h (
    pupil_id, actual_from, last_name, first_name, middle_name, department_id, school_id,
    anketa_code, address_of_location, passport_number, passport_series, passport_date,
    passport_organ, postal_code, country_id, place_type_id, pupil_ticket_series,
    pupil_ticket_number, phone, e_mail, note, custom1, custom2, custom3, study_plan_id)
  select p.pupil_id, i_actual_from, p.last_name, p.first_name, p.middle_name, p.department_id,
         p.school_id, p.anketa_code, p.address_of_location, p.passport_number,
         p.passport_series, p.passport_date, p.passport_organ, p.postal_code, p.country_id,
         p.place_type_id, p.pupil_ticket_series, p.pupil_ticket_number, p.phone, p.e_mail,
         p.note, p.custom1, p.custom2, p.custom3, p.study_plan_id
    from pupil p
   where p.pupil_id = i_pupil_id
  on conflict on constraint pk_hist_pupil do update
     set last_name = excluded.last_name, first_name = excluded.first_name,
         middle_name = excluded.middle_name, department_id = excluded.department_id,
         school_id = excluded.school_id, anketa_code = excluded.anketa_code,
         address_of_location = excluded.address_of_location,
         passport_number = excluded.passport_number, passport_series = excluded.passport_series,
         passport_date = excluded.passport_date, passport_organ = excluded.passport_organ,
         postal_code = excluded.postal_code, country_id = excluded.country_id,
         place_type_id = excluded.place_type_id,
         pupil_ticket_series = excluded.pupil_ticket_series,
         pupil_ticket_number = excluded.pupil_ticket_number, phone = excluded.phone,
         e_mail = excluded.e_mail, note = excluded.note, custom1 = excluded.custom1,
         custom2 = excluded.custom2, custom3 = excluded.custom3,
         study_plan_id = excluded.study_plan_id;
end;
$$;

-- Before a wizard moves a pupil to another class, the class he leaves must stay in his history:
-- when no version before today holds it (a pupil whose card was never saved since versions were
-- kept), the card as it stands is kept as the version of yesterday, so that today's version,
-- which the move writes, does not take the old class's place. A version of yesterday already
-- stored is his history of that day and is never replaced (a pupil whose class changed only
-- today keeps yesterday's class there).
create or replace procedure pck_pupil.keep_class_version(i_pupil_id varchar)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from hist_pupil h join pupil p on p.pupil_id = h.pupil_id
                  where h.pupil_id = i_pupil_id and h.actual_from < current_date
                    and h.department_id is not distinct from p.department_id)
     and not exists (select from hist_pupil h
                      where h.pupil_id = i_pupil_id and h.actual_from = current_date - 1) then
    call pck_pupil.keep_version(i_pupil_id, current_date - 1);
  end if;
end;
$$;

create or replace procedure pck_pupil.pupil_insert(
  out o_doa__rowid bigint, i_pupil_id varchar, i_passport_number varchar,
  i_passport_series varchar, i_passport_organ varchar, i_passport_date date,
  i_birth_certificate_series varchar, i_birth_certificate_number varchar,
  i_birth_certificate_organ varchar, i_birth_certificate_date date, i_date_of_birth date,
  i_sex_id integer, i_address_of_location varchar, i_last_name varchar, i_first_name varchar,
  i_middle_name varchar, i_department_id varchar, i_country_id integer, i_anketa_code varchar,
  i_pupil_ticket_series varchar, i_pupil_ticket_number varchar, i_postal_code varchar,
  i_photo bytea, i_is_new_photo integer, i_phone varchar, i_note varchar,
  i_place_type_id integer, i_identification_code varchar, i_study_plan_id varchar,
  i_e_mail varchar, i_educ_commission_id_1st_grdt varchar,
  i_school_finish_number_1st_grd varchar, i_educ_commission_id_2nd_grdt varchar,
  i_school_finish_number_2nd_grd varchar, i_custom1 varchar, i_custom2 varchar,
  i_custom3 varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'department', i_department_id, 'study_plan', i_study_plan_id,
    'educ_commission', i_educ_commission_id_1st_grdt,
    'educ_commission', i_educ_commission_id_2nd_grdt);
  perform pck_pupil.check_key(i_pupil_id);
  if pck_setting.get_school_id() is null then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  insert into pupil as p (
    pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth, department_id,
    school_id, anketa_code, address_of_location, passport_number, passport_series,
    passport_date, passport_organ, birth_certificate_number, birth_certificate_series,
    birth_certificate_date, birth_certificate_organ, postal_code, country_id, place_type_id,
    pupil_ticket_series, pupil_ticket_number, identification_code, phone, e_mail, note,
    custom1, custom2, custom3, photo, study_plan_id, school_finish_number_1st_grdt,
    educ_commission_id_1st_grdt, school_finish_number_2nd_grdt, educ_commission_id_2nd_grdt)
  values (
    i_pupil_id, i_last_name, i_first_name, nullif(i_middle_name, ''), i_sex_id,
    i_date_of_birth, nullif(i_department_id, ''), pck_setting.get_school_id(),
    nullif(i_anketa_code, ''), nullif(i_address_of_location, ''),
    nullif(i_passport_number, ''), nullif(i_passport_series, ''), i_passport_date,
    nullif(i_passport_organ, ''), nullif(i_birth_certificate_number, ''),
    nullif(i_birth_certificate_series, ''), i_birth_certificate_date,
    nullif(i_birth_certificate_organ, ''), nullif(i_postal_code, ''), i_country_id,
    i_place_type_id, nullif(i_pupil_ticket_series, ''), nullif(i_pupil_ticket_number, ''),
    nullif(i_identification_code, ''), nullif(i_phone, ''), nullif(i_e_mail, ''),
    nullif(i_note, ''), nullif(i_custom1, ''), nullif(i_custom2, ''), nullif(i_custom3, ''),
    pck_pupil.photo_value(null, i_photo, i_is_new_photo), nullif(i_study_plan_id, ''),
    nullif(i_school_finish_number_1st_grd, ''), nullif(i_educ_commission_id_1st_grdt, ''),
    nullif(i_school_finish_number_2nd_grd, ''), nullif(i_educ_commission_id_2nd_grdt, ''))
  returning p.rowid, p.xmin::text into o_doa__rowid, o_row_version;
  call pck_pupil.keep_version(i_pupil_id);
end;
$$;
grant execute on routine pck_pupil.pupil_insert to tavn_user;

create or replace procedure pck_pupil.pupil_update(
  i_pupil_id varchar, i_passport_number varchar, i_passport_series varchar,
  i_passport_organ varchar, i_passport_date date, i_birth_certificate_series varchar,
  i_birth_certificate_number varchar, i_birth_certificate_organ varchar,
  i_birth_certificate_date date, i_date_of_birth date, i_sex_id integer,
  i_address_of_location varchar, i_last_name varchar, i_first_name varchar,
  i_middle_name varchar, i_department_id varchar, i_country_id integer, i_anketa_code varchar,
  i_pupil_ticket_series varchar, i_pupil_ticket_number varchar, i_postal_code varchar,
  i_photo bytea, i_is_new_photo integer, i_phone varchar, i_note varchar,
  i_place_type_id integer, i_identification_code varchar, i_study_plan_id varchar,
  i_e_mail varchar, i_educ_commission_id_1st_grdt varchar,
  i_school_finish_number_1st_grd varchar, i_educ_commission_id_2nd_grdt varchar,
  i_school_finish_number_2nd_grd varchar, i_custom1 varchar, i_custom2 varchar,
  i_custom3 varchar, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'department', i_department_id, 'study_plan', i_study_plan_id,
    'educ_commission', i_educ_commission_id_1st_grdt,
    'educ_commission', i_educ_commission_id_2nd_grdt);
  perform pck_row_version.lock_row('tavn.pupil', 'pupil_id', i_pupil_id, i_row_version);
  update pupil p
     set last_name = i_last_name, first_name = i_first_name,
         middle_name = nullif(i_middle_name, ''), sex_id = i_sex_id,
         date_of_birth = i_date_of_birth, department_id = nullif(i_department_id, ''),
         anketa_code = nullif(i_anketa_code, ''),
         address_of_location = nullif(i_address_of_location, ''),
         passport_number = nullif(i_passport_number, ''),
         passport_series = nullif(i_passport_series, ''), passport_date = i_passport_date,
         passport_organ = nullif(i_passport_organ, ''),
         birth_certificate_number = nullif(i_birth_certificate_number, ''),
         birth_certificate_series = nullif(i_birth_certificate_series, ''),
         birth_certificate_date = i_birth_certificate_date,
         birth_certificate_organ = nullif(i_birth_certificate_organ, ''),
         postal_code = nullif(i_postal_code, ''), country_id = i_country_id,
         place_type_id = i_place_type_id,
         pupil_ticket_series = nullif(i_pupil_ticket_series, ''),
         pupil_ticket_number = nullif(i_pupil_ticket_number, ''),
         identification_code = nullif(i_identification_code, ''),
         phone = nullif(i_phone, ''), e_mail = nullif(i_e_mail, ''), note = nullif(i_note, ''),
         custom1 = nullif(i_custom1, ''), custom2 = nullif(i_custom2, ''),
         custom3 = nullif(i_custom3, ''),
         photo = pck_pupil.photo_value(p.photo, i_photo, i_is_new_photo),
         study_plan_id = nullif(i_study_plan_id, ''),
         school_finish_number_1st_grdt = nullif(i_school_finish_number_1st_grd, ''),
         educ_commission_id_1st_grdt = nullif(i_educ_commission_id_1st_grdt, ''),
         school_finish_number_2nd_grdt = nullif(i_school_finish_number_2nd_grd, ''),
         educ_commission_id_2nd_grdt = nullif(i_educ_commission_id_2nd_grdt, '')
   where p.pupil_id = i_pupil_id
  returning p.xmin::text into o_row_version;
  call pck_pupil.keep_version(i_pupil_id);
end;
$$;
grant execute on routine pck_pupil.pupil_update to tavn_user;

-- A save of an existing card that changes only its lists writes no record of the pupil, yet
-- the lists are guarded by the pupil's version as the record is: the save locks the row with
-- the version the card read and gives it a new one before the lists are written, so another
-- card of the same pupil that read the old version is refused. Like every save of the card it
-- keeps the card as its version of today (its state added, the expel wizard's leaving). The
-- card keeps o_row_version for its next save; the expel wizard calls it with the version it
-- read before it adds the leaving state, so that an expulsion never replaces a correction of
-- today's version made since (the correction gave the pupil's row a new version).
create or replace procedure pck_pupil.pupil_touch(i_pupil_id varchar, i_row_version varchar,
                                                  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  perform pck_row_version.lock_row('tavn.pupil', 'pupil_id', i_pupil_id, i_row_version);
  perform pck_row_version.touch_row('tavn.pupil', 'pupil_id', i_pupil_id);
  o_row_version := pck_row_version.row_version('tavn.pupil', 'pupil_id', i_pupil_id);
  call pck_pupil.keep_version(i_pupil_id);
end;
$$;
grant execute on routine pck_pupil.pupil_touch to tavn_user;

-- ---- relatives ---------------------------------------------------------------------------------

create or replace procedure pck_pupil.pupil_parent_insert(
  out o_doa__rowid bigint, i_pupil_parent_id varchar, i_pupil_id varchar, i_first_name varchar,
  i_last_name varchar, i_middle_name varchar, i_date_of_birth date, i_work_place varchar,
  i_work_phone varchar, i_work_address varchar, i_position_job_id varchar,
  i_parent_type_id integer, i_parent_order integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check(
    'pupil_parent', i_pupil_parent_id, 'pupil', i_pupil_id, 'position_job', i_position_job_id);
  perform pck_pupil.check_key(i_pupil_parent_id);
  insert into pupil_parent as x (pupil_parent_id, pupil_id, first_name, last_name, middle_name,
                                 date_of_birth, work_place, work_phone, work_address,
                                 position_job_id, parent_type_id, parent_order)
  values (i_pupil_parent_id, i_pupil_id, i_first_name, i_last_name, nullif(i_middle_name, ''),
          i_date_of_birth, nullif(i_work_place, ''), nullif(i_work_phone, ''),
          nullif(i_work_address, ''), nullif(i_position_job_id, ''), i_parent_type_id,
          coalesce(i_parent_order, 0))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_pupil.pupil_parent_insert to tavn_user;

-- The relatives are guarded by the pupil's version: the card locks the pupil's row first
-- (pupil_update, or pupil_touch when only lists changed, runs before the details in the
-- save), so two cards never interleave.
create or replace procedure pck_pupil.pupil_parent_update(
  i_pupil_parent_id varchar, i_pupil_id varchar, i_first_name varchar, i_last_name varchar,
  i_middle_name varchar, i_date_of_birth date, i_work_place varchar, i_work_phone varchar,
  i_work_address varchar, i_position_job_id varchar, i_parent_type_id integer,
  i_parent_order integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check(
    'pupil_parent', i_pupil_parent_id, 'pupil', i_pupil_id, 'position_job', i_position_job_id);
  update pupil_parent
     set first_name = i_first_name, last_name = i_last_name,
         middle_name = nullif(i_middle_name, ''), date_of_birth = i_date_of_birth,
         work_place = nullif(i_work_place, ''), work_phone = nullif(i_work_phone, ''),
         work_address = nullif(i_work_address, ''),
         position_job_id = nullif(i_position_job_id, ''), parent_type_id = i_parent_type_id,
         parent_order = coalesce(i_parent_order, 0)
   where pupil_parent_id = i_pupil_parent_id and pupil_id = i_pupil_id;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;
grant execute on routine pck_pupil.pupil_parent_update to tavn_user;

create or replace procedure pck_pupil.pupil_parent_delete(i_pupil_parent_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil_id varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_parent', i_pupil_parent_id);
  select pupil_id into v_pupil_id from pupil_parent where pupil_parent_id = i_pupil_parent_id;
  if v_pupil_id is null then
    return;
  end if;
  perform pck_pupil.check_pupil_writable(v_pupil_id);
  delete from pupil_parent where pupil_parent_id = i_pupil_parent_id;
end;
$$;
grant execute on routine pck_pupil.pupil_parent_delete to tavn_user;

-- ---- clubs and groups: the card's grid sends each changed tick -------------------------------

create or replace procedure pck_pupil.pupil_division_insert(
  out o_doa__rowid bigint, i_division_id varchar, i_pupil_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_division.check_own_division(i_division_id);
  insert into pupil_division as x (pupil_id, division_id)
  values (i_pupil_id, i_division_id)
  on conflict (pupil_id, division_id) do nothing;
  select x.rowid into o_doa__rowid from pupil_division x
   where x.pupil_id = i_pupil_id and x.division_id = i_division_id;
end;
$$;

create or replace procedure pck_pupil.pupil_division_delete(i_division_id varchar,
                                                           i_pupil_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  delete from pupil_division where pupil_id = i_pupil_id and division_id = i_division_id;
end;
$$;

-- The tick of one club: 1 attends, 0 does not; any other value is refused.
create or replace procedure pck_pupil.pupil_division_set(
  out o_doa__rowid bigint, i_division_id varchar, i_pupil_id varchar, i_is_division integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('division', i_division_id, 'pupil', i_pupil_id);
  if i_is_division = 1 then
    call pck_pupil.pupil_division_insert(o_doa__rowid, i_division_id, i_pupil_id);
  elsif i_is_division = 0 then
    call pck_pupil.pupil_division_delete(i_division_id, i_pupil_id);
  else
    perform pck_error.raise_application_error(-20000, 'Incorrect value for division variable');
  end if;
end;
$$;
grant execute on routine pck_pupil.pupil_division_set to tavn_user;

-- ---- states ------------------------------------------------------------------------------------

-- A state added on the card or by the expel wizard: a pupil of this school, not in the
-- future, not before the pupil's latest stored state (cnstErrorStateMoveNumber). It only
-- inserts: the card's version of today is kept by the save's pupil_update or pupil_touch, after
-- they checked the version read (the expel wizard calls pupil_touch first).
create or replace procedure pck_pupil.hist_pupil_state_insert(
  out o_doa__rowid bigint, i_pupil_state_id integer, i_actual_from timestamp,
  i_pupil_id varchar, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school_id integer;
  v_written   xid;
  v_refusal   constant text :=
    'Новий стан учня має починатися не раніше за його останній збережений стан і не пізніше '
    'за поточну дату.';
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  select p.school_id into v_school_id from pupil p where p.pupil_id = i_pupil_id;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if v_school_id is distinct from pck_pupil.own_school_id() then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  if i_actual_from is null or i_actual_from > localtimestamp then
    perform pck_error.raise_application_error(-20607, v_refusal);
  end if;
  insert into hist_pupil_state as h (pupil_id, actual_from, pupil_state_id, note)
  values (i_pupil_id, i_actual_from, i_pupil_state_id, nullif(i_note, ''))
  returning h.rowid, h.xmin into o_doa__rowid, v_written;
  -- The states this save added before this one are new as well (written under the save's
  -- earlier savepoints, up to this one's); the refusal takes the row back with the statement.
  if exists (select from hist_pupil_state h
              where h.pupil_id = i_pupil_id and h.actual_from > i_actual_from
                and not pck_row_version.written_here(h.xmin, v_written)) then
    perform pck_error.raise_application_error(-20607, v_refusal);
  end if;
end;
$$;
grant execute on routine pck_pupil.hist_pupil_state_insert to tavn_user;

-- A stored state is history: it is never changed or removed from the card.
create or replace procedure pck_pupil.hist_pupil_state_delete(i_pupil_id varchar,
                                                             i_actual_from timestamp)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_error.raise_application_error(-20526,
    'Збережений стан учня не можна змінити чи видалити.');
end;
$$;
grant execute on routine pck_pupil.hist_pupil_state_delete to tavn_user;

-- ---- employment after finishing -------------------------------------------------------------

create or replace procedure pck_pupil.pupil_forw_employment_insert(
  out o_doa__rowid bigint, i_pupil_forw_emp_id varchar, i_pupil_id varchar,
  i_employment_id integer, i_actual_from date, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check(
    'pupil_forward_employment', i_pupil_forw_emp_id, 'pupil', i_pupil_id);
  perform pck_pupil.check_key(i_pupil_forw_emp_id);
  insert into pupil_forward_employment as x (pupil_forw_emp_id, pupil_id,
                                             forward_employment_id, actual_from, note)
  values (i_pupil_forw_emp_id, i_pupil_id, i_employment_id, i_actual_from, nullif(i_note, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_pupil.pupil_forw_employment_insert to tavn_user;

create or replace procedure pck_pupil.pupil_forw_employment_update(
  inout o_doa__rowid bigint, i_pupil_forw_emp_id varchar, i_employment_id integer,
  i_actual_from date, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_forward_employment', i_pupil_forw_emp_id);
  -- The record's pupil (a record already gone is told below).
  perform pck_pupil.check_pupil_writable(x.pupil_id)
     from pupil_forward_employment x where x.pupil_forw_emp_id = i_pupil_forw_emp_id;
  update pupil_forward_employment x
     set forward_employment_id = i_employment_id, actual_from = i_actual_from,
         note = nullif(i_note, '')
   where x.pupil_forw_emp_id = i_pupil_forw_emp_id
  returning x.rowid into o_doa__rowid;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;
grant execute on routine pck_pupil.pupil_forw_employment_update to tavn_user;

create or replace procedure pck_pupil.pupil_forw_employment_delete(i_pupil_forw_emp_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_forward_employment', i_pupil_forw_emp_id);
  -- The record's pupil (a record already gone deletes nothing).
  perform pck_pupil.check_pupil_writable(x.pupil_id)
     from pupil_forward_employment x where x.pupil_forw_emp_id = i_pupil_forw_emp_id;
  delete from pupil_forward_employment where pupil_forw_emp_id = i_pupil_forw_emp_id;
end;
$$;
grant execute on routine pck_pupil.pupil_forw_employment_delete to tavn_user;

-- ---- privileges ----------------------------------------------------------------------------------

create or replace procedure pck_pupil.insert_pup_priv(
  out o_doa__rowid bigint, i_pupil_id varchar, i_privilege_id integer, i_doc_series varchar,
  i_doc_number varchar, i_doc_date date, i_doc_name varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  insert into pupil_privilege as x (pupil_id, privilege_id, doc_series, doc_number, doc_date,
                                    doc_name)
  values (i_pupil_id, i_privilege_id, nullif(i_doc_series, ''), nullif(i_doc_number, ''),
          i_doc_date, nullif(i_doc_name, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_pupil.insert_pup_priv to tavn_user;

create or replace procedure pck_pupil.update_pup_priv(
  i_pupil_id varchar, i_privilege_id integer, i_doc_series varchar, i_doc_number varchar,
  i_doc_date date, i_doc_name varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  update pupil_privilege
     set doc_series = nullif(i_doc_series, ''), doc_number = nullif(i_doc_number, ''),
         doc_date = i_doc_date, doc_name = nullif(i_doc_name, '')
   where pupil_id = i_pupil_id and privilege_id = i_privilege_id;
  if not found then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
end;
$$;
grant execute on routine pck_pupil.update_pup_priv to tavn_user;

create or replace procedure pck_pupil.delete_pup_priv(i_pupil_id varchar,
                                                     i_privilege_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  delete from pupil_privilege where pupil_id = i_pupil_id and privilege_id = i_privilege_id;
end;
$$;
grant execute on routine pck_pupil.delete_pup_priv to tavn_user;

-- ---- achievements ----------------------------------------------------------------------------

create or replace procedure pck_pupil.pupil_competition_insert(
  out o_doa__rowid bigint, i_pupil_competition_id varchar, i_competition_id integer,
  i_pupil_id varchar, i_competition_date date, i_discipline_id integer, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check('pupil_competition', i_pupil_competition_id, 'pupil', i_pupil_id);
  perform pck_pupil.check_key(i_pupil_competition_id);
  insert into pupil_competition as x (pupil_competition_id, pupil_id, competition_id,
                                      competition_date, discipline_id, note)
  values (i_pupil_competition_id, i_pupil_id, i_competition_id, i_competition_date,
          i_discipline_id, nullif(i_note, ''))
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_pupil.pupil_competition_insert to tavn_user;

create or replace procedure pck_pupil.pupil_competition_update(
  inout o_doa__rowid bigint, i_pupil_competition_id varchar, i_competition_id integer,
  i_competition_date date, i_discipline_id integer, i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil_id varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_competition', i_pupil_competition_id);
  select pupil_id into v_pupil_id from pupil_competition
   where pupil_competition_id = i_pupil_competition_id;
  if v_pupil_id is null then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
  perform pck_pupil.check_pupil_writable(v_pupil_id);
  update pupil_competition x
     set competition_id = i_competition_id, competition_date = i_competition_date,
         discipline_id = i_discipline_id, note = nullif(i_note, '')
   where x.pupil_competition_id = i_pupil_competition_id
  returning x.rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_pupil.pupil_competition_update to tavn_user;

create or replace procedure pck_pupil.pupil_competition_delete(i_pupil_competition_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil_id varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_competition', i_pupil_competition_id);
  select pupil_id into v_pupil_id from pupil_competition
   where pupil_competition_id = i_pupil_competition_id;
  if v_pupil_id is null then
    return;
  end if;
  perform pck_pupil.check_pupil_writable(v_pupil_id);
  delete from pupil_competition where pupil_competition_id = i_pupil_competition_id;
end;
$$;
grant execute on routine pck_pupil.pupil_competition_delete to tavn_user;

-- ---- foreign languages ---------------------------------------------------------------------------

-- The link of a priority (over-discipline) and a language of it in use.
create or replace function pck_pupil.discipline_link_id(i_over_discipline_id integer,
                                                       i_sub_discipline_id integer)
returns varchar
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_id varchar;
begin
  select ddl.discipline_link_id into v_id from dict_discipline_link ddl
   where ddl.over_discipline_id = i_over_discipline_id
     and ddl.sub_discipline_id = i_sub_discipline_id;
  if v_id is null then
    perform pck_error.raise_application_error(-20528,
      'Такої іноземної мови для цього пріоритету немає.');
  end if;
  return v_id;
end;
$$;

create or replace procedure pck_pupil.pupil_discipline_link_insert(
  i_pupil_id varchar, i_over_discipline_id integer, i_sub_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_pupil_writable(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  insert into pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
  values (get_unique_12(), i_pupil_id,
          pck_pupil.discipline_link_id(i_over_discipline_id, i_sub_discipline_id));
end;
$$;
grant execute on routine pck_pupil.pupil_discipline_link_insert to tavn_user;

create or replace procedure pck_pupil.pupil_discipline_link_update(
  i_pupil_discipline_link_id varchar, i_over_discipline_id integer,
  i_sub_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil_id varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_discipline_link', i_pupil_discipline_link_id);
  select pupil_id into v_pupil_id from pupil_discipline_link
   where pupil_discipline_link_id = i_pupil_discipline_link_id;
  if v_pupil_id is null then
    perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
  end if;
  perform pck_pupil.check_pupil_writable(v_pupil_id);
  update pupil_discipline_link
     set discipline_link_id = pck_pupil.discipline_link_id(i_over_discipline_id,
                                                           i_sub_discipline_id)
   where pupil_discipline_link_id = i_pupil_discipline_link_id;
end;
$$;
grant execute on routine pck_pupil.pupil_discipline_link_update to tavn_user;

create or replace procedure pck_pupil.pupil_discipline_link_delete(
  i_pupil_discipline_link_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil_id varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil_discipline_link', i_pupil_discipline_link_id);
  select pupil_id into v_pupil_id from pupil_discipline_link
   where pupil_discipline_link_id = i_pupil_discipline_link_id;
  if v_pupil_id is null then
    return;
  end if;
  perform pck_pupil.check_pupil_writable(v_pupil_id);
  delete from pupil_discipline_link where pupil_discipline_link_id = i_pupil_discipline_link_id;
end;
$$;
grant execute on routine pck_pupil.pupil_discipline_link_delete to tavn_user;

-- ---- the whole card, before the commit -------------------------------------------------------

-- 1 when the pupil studies by a plan: his own, or his class's.
create or replace function pck_pupil.has_study_plan(i_pupil_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when exists (select from pupil p
                             left join department d on d.department_id = p.department_id
                            where p.pupil_id = i_pupil_id
                              and coalesce(p.study_plan_id, d.study_plan_id) is not null)
              then 1 else 0 end
$$;
grant execute on routine pck_pupil.has_study_plan to tavn_user;

-- The rules of the pupil's whole record that no single write can see (docs/pupils.md, "The
-- state rules"); the card runs it after its writes, in the save's transaction.
create or replace procedure pck_pupil.check_pupil_befor_commit(i_pupil_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_latest integer;
  v_pupil  pupil%rowtype;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  select * into v_pupil from pupil p where p.pupil_id = i_pupil_id;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if not exists (select from hist_pupil_state h where h.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20525,
      'Учень повинен мати хоча б один стан.');
  end if;
  if exists (select from (select h.pupil_state_id,
                                 lag(h.pupil_state_id) over (order by h.actual_from) prev
                            from hist_pupil_state h
                           where h.pupil_id = i_pupil_id) s
              where s.pupil_state_id = s.prev) then
    perform pck_error.raise_application_error(-20520,
      'Однакові стани учня не можуть йти один за одним.');
  end if;
  if exists (select from hist_pupil_state h
              where h.pupil_id = i_pupil_id and h.pupil_state_id in (5, 18)
              group by h.pupil_state_id having count(*) > 1) then
    perform pck_error.raise_application_error(-20521,
      'Учень не може двічі отримати базову чи повну загальну середню освіту.');
  end if;
  select h.pupil_state_id into v_latest from hist_pupil_state h
   where h.pupil_id = i_pupil_id
   order by h.actual_from desc
   limit 1;
  if v_latest = 15 and v_pupil.department_id is not null then
    perform pck_error.raise_application_error(-20522,
      'Учень, що навчається екстерном, не може бути в класі.');
  end if;
  if v_latest = 15 and v_pupil.study_plan_id is null then
    perform pck_error.raise_application_error(-20523,
      'Учню, що навчається екстерном, потрібен індивідуальний навчальний план.');
  end if;
  if (select count(*) from pupil_parent pp
       where pp.pupil_id = i_pupil_id and pp.parent_type_id = 2) > 1 then
    perform pck_error.raise_application_error(-20524, 'В учня не може бути двох батьків.');
  end if;
  if (select count(*) from pupil_parent pp
       where pp.pupil_id = i_pupil_id and pp.parent_type_id = 1) > 1 then
    perform pck_error.raise_application_error(-20529, 'В учня не може бути двох матерів.');
  end if;
end;
$$;
grant execute on routine pck_pupil.check_pupil_befor_commit to tavn_user;
