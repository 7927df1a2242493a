-- The dated versions of the pupil card (hist_pupil), written from the card's history. A
-- version holds the columns that change over a pupil's life; the birth certificate, sex, tax
-- number, birth date and finishing decisions are the pupil's own and are only shown with it,
-- so the routines take them (the card sends one set of inputs) and leave them alone.
create schema if not exists pck_admin_pupil;

-- A version date is a day not later than today.
create or replace function pck_admin_pupil.check_version_date(i_actual_from date)
returns void
language plpgsql
stable
as $$
begin
  if i_actual_from is null or i_actual_from > current_date then
    perform pck_error.raise_application_error(-20616,
      'Неможливо вставляти запис з пустою датою чи датою більшою за сьогоднішню!');
  end if;
end;
$$;

create or replace procedure pck_admin_pupil.hist_pupil_insert(
  out o_doa__rowid bigint, i_pupil_id varchar, i_actual_from date, i_passport_number varchar,
  i_passport_series varchar, i_passport_organ varchar, i_passport_date date,
  i_birth_certificate_series varchar, i_birth_certificate_number varchar,
  i_birth_certificate_organ varchar, i_birth_certificate_date date, i_date_of_birth date,
  i_sex_id integer, i_address_of_location varchar, i_last_name varchar, i_first_name varchar,
  i_middle_name varchar, i_department_id varchar, i_country_id integer, i_anketa_code varchar,
  i_pupil_ticket_series varchar, i_pupil_ticket_number varchar, i_postal_code varchar,
  i_phone varchar, i_note varchar, i_place_type_id integer, i_identification_code varchar,
  i_study_plan_id varchar, i_e_mail varchar, i_educ_commission_id_1st_grdt varchar,
  i_school_finish_number_1st_grd varchar, i_educ_commission_id_2nd_grdt varchar,
  i_school_finish_number_2nd_grd varchar, i_custom1 varchar, i_custom2 varchar,
  i_custom3 varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  if not exists (select from pupil p where p.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  perform pck_admin_pupil.check_version_date(i_actual_from);
  insert into hist_pupil as h (
    pupil_id, actual_from, last_name, first_name, middle_name, department_id, school_id,
    anketa_code, address_of_location, passport_number, passport_series, passport_date,
    passport_organ, postal_code, country_id, place_type_id, pupil_ticket_series,
    pupil_ticket_number, phone, e_mail, note, custom1, custom2, custom3, study_plan_id)
  values (
    i_pupil_id, i_actual_from, i_last_name, i_first_name, nullif(i_middle_name, ''),
    nullif(i_department_id, ''), (select p.school_id from pupil p where p.pupil_id = i_pupil_id),
    nullif(i_anketa_code, ''), nullif(i_address_of_location, ''),
    nullif(i_passport_number, ''), nullif(i_passport_series, ''), i_passport_date,
    nullif(i_passport_organ, ''), nullif(i_postal_code, ''), i_country_id, i_place_type_id,
    nullif(i_pupil_ticket_series, ''), nullif(i_pupil_ticket_number, ''), nullif(i_phone, ''),
    nullif(i_e_mail, ''), nullif(i_note, ''), nullif(i_custom1, ''), nullif(i_custom2, ''),
    nullif(i_custom3, ''), nullif(i_study_plan_id, ''))
  returning h.rowid into o_doa__rowid;
end;
$$;

-- Saves a version, also under a new date (i_actual_from_old is the date it was read with).
create or replace procedure pck_admin_pupil.hist_pupil_update(
  i_pupil_id varchar, i_actual_from date, i_actual_from_old date, i_passport_number varchar,
  i_passport_series varchar, i_passport_organ varchar, i_passport_date date,
  i_birth_certificate_series varchar, i_birth_certificate_number varchar,
  i_birth_certificate_organ varchar, i_birth_certificate_date date, i_date_of_birth date,
  i_sex_id integer, i_address_of_location varchar, i_last_name varchar, i_first_name varchar,
  i_middle_name varchar, i_department_id varchar, i_country_id integer, i_anketa_code varchar,
  i_pupil_ticket_series varchar, i_pupil_ticket_number varchar, i_postal_code varchar,
  i_phone varchar, i_note varchar, i_place_type_id integer, i_identification_code varchar,
  i_study_plan_id varchar, i_e_mail varchar, i_educ_commission_id_1st_grdt varchar,
  i_school_finish_number_1st_grd varchar, i_educ_commission_id_2nd_grdt varchar,
  i_school_finish_number_2nd_grd varchar, i_custom1 varchar, i_custom2 varchar,
  i_custom3 varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  perform pck_admin_pupil.check_version_date(i_actual_from);
  update hist_pupil
     set actual_from = i_actual_from, last_name = i_last_name, first_name = i_first_name,
         middle_name = nullif(i_middle_name, ''), department_id = nullif(i_department_id, ''),
         anketa_code = nullif(i_anketa_code, ''),
         address_of_location = nullif(i_address_of_location, ''),
         passport_number = nullif(i_passport_number, ''),
         passport_series = nullif(i_passport_series, ''), passport_date = i_passport_date,
         passport_organ = nullif(i_passport_organ, ''), postal_code = nullif(i_postal_code, ''),
         country_id = i_country_id, place_type_id = i_place_type_id,
         pupil_ticket_series = nullif(i_pupil_ticket_series, ''),
         pupil_ticket_number = nullif(i_pupil_ticket_number, ''), phone = nullif(i_phone, ''),
         e_mail = nullif(i_e_mail, ''), note = nullif(i_note, ''),
         custom1 = nullif(i_custom1, ''), custom2 = nullif(i_custom2, ''),
         custom3 = nullif(i_custom3, ''), study_plan_id = nullif(i_study_plan_id, '')
   where pupil_id = i_pupil_id and actual_from = coalesce(i_actual_from_old, i_actual_from);
  if not found then
    perform pck_error.raise_application_error(-20617,
      'Цю версію анкети видалено чи змінено іншим користувачем. Оновіть історію.');
  end if;
end;
$$;

create or replace procedure pck_admin_pupil.hist_pupil_delete(i_pupil_id varchar,
                                                             i_actual_from_old date)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_pupil.check_edit_right();
  delete from hist_pupil where pupil_id = i_pupil_id and actual_from = i_actual_from_old;
end;
$$;
