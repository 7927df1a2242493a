-- The card's history: the dated versions of the pupil card (hist_pupil) and the dated states
-- (hist_pupil_state), corrected by an administrator in the history window. A version holds the
-- columns that change over a pupil's life; the birth certificate, sex, tax number, birth date
-- and finishing decisions are the pupil's own and are only shown with it, so the routines take
-- them (the card sends one set of inputs) and leave them alone. Every routine asks for
-- administration in an installation that serves a school: the window checks it too, but only
-- the server can be trusted with it.
create schema if not exists pck_admin_pupil;

-- Every write of the history: an administrator, a school's installation, a pupil of its school.
create or replace function pck_admin_pupil.check_writer(i_pupil_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if pck_setting.get_organization_kind() is distinct from 2 then
    perform pck_error.raise_application_error(-20120,
      'Історію анкети учня можна змінювати лише в базі даних школи.');
  end if;
  perform pck_school_key.check('pupil', i_pupil_id);
  if not exists (select from pupil p where p.pupil_id = i_pupil_id) then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if exists (select from pupil p where p.pupil_id = i_pupil_id
                and p.school_id is distinct from pck_pupil.own_school_id()) then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
end;
$$;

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

-- Today's version is what the pupil card's next save (and a year transfer) replaces: a
-- correction of it gives the pupil's row a new version, so that a card or a wizard that read
-- the pupil before is refused instead of replacing it unseen (docs/concurrent-edits.md).
create or replace function pck_admin_pupil.touch_pupil_of_today(i_pupil_id varchar,
                                                                i_actual_from date,
                                                                i_actual_from_old date)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if current_date in (i_actual_from, i_actual_from_old) then
    perform pck_row_version.touch_row('tavn.pupil', 'pupil_id', i_pupil_id);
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
  i_custom3 varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_pupil.check_writer(i_pupil_id);
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'department', i_department_id, 'study_plan', i_study_plan_id,
    'educ_commission', i_educ_commission_id_1st_grdt,
    'educ_commission', i_educ_commission_id_2nd_grdt);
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
  returning h.rowid, h.xmin::text into o_doa__rowid, o_row_version;
  perform pck_admin_pupil.touch_pupil_of_today(i_pupil_id, i_actual_from, null);
end;
$$;
grant execute on routine pck_admin_pupil.hist_pupil_insert to tavn_user;

-- Saves a version, also under a new date (i_actual_from_old is the date it was read with), as
-- it was read (i_row_version, the row's xmin): another administrator's save of the same version
-- meanwhile refuses it, and the card keeps what was typed.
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
  i_custom3 varchar, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_rowid bigint;
begin
  perform pck_admin_pupil.check_writer(i_pupil_id);
  perform pck_school_key.check(
    'pupil', i_pupil_id, 'department', i_department_id, 'study_plan', i_study_plan_id,
    'educ_commission', i_educ_commission_id_1st_grdt,
    'educ_commission', i_educ_commission_id_2nd_grdt);
  select h.rowid into v_rowid from hist_pupil h
   where h.pupil_id = i_pupil_id and h.actual_from = coalesce(i_actual_from_old, i_actual_from);
  perform pck_row_version.lock_row('hist_pupil', 'rowid', v_rowid, i_row_version);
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
   where rowid = v_rowid
  returning xmin::text into o_row_version;
  perform pck_admin_pupil.touch_pupil_of_today(i_pupil_id, i_actual_from,
                                               coalesce(i_actual_from_old, i_actual_from));
end;
$$;
grant execute on routine pck_admin_pupil.hist_pupil_update to tavn_user;


-- Deletes one version as it was read (i_row_version, the row's xmin). The last version takes
-- the whole pupil with it, as the window warns: the pupil's row and, by their foreign keys,
-- the card's relatives, clubs, languages, employment, privileges, achievements, states and his
-- registration in the micro-district. A child card of the register linked to him stays, only
-- unlinked. Whatever the pupil still has elsewhere (marks, individual lessons) refuses the
-- deletion by its own foreign key, which the window names.
create or replace procedure pck_admin_pupil.hist_pupil_delete(i_pupil_id varchar,
                                                             i_actual_from_old date,
                                                             i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_rowid bigint;
begin
  perform pck_admin_pupil.check_writer(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  select h.rowid into v_rowid from hist_pupil h
   where h.pupil_id = i_pupil_id and h.actual_from = i_actual_from_old;
  perform pck_row_version.lock_row('hist_pupil', 'rowid', v_rowid, i_row_version,
    'Цю версію анкети видалено чи змінено іншим користувачем. Оновіть історію.');
  delete from hist_pupil h where h.rowid = v_rowid;
  if exists (select from hist_pupil h where h.pupil_id = i_pupil_id) then
    perform pck_admin_pupil.touch_pupil_of_today(i_pupil_id, null, i_actual_from_old);
    return;
  end if;
  -- The pupil's row is locked for good before anything of his goes.
  perform from pupil p where p.pupil_id = i_pupil_id for update;
  update mc_child c set pupil_id = null
   where c.pupil_id = i_pupil_id and c.mc_alien_id is not null;
  delete from pupil p where p.pupil_id = i_pupil_id;
end;
$$;
grant execute on routine pck_admin_pupil.hist_pupil_delete to tavn_user;

-- ---- states ------------------------------------------------------------------------------------
--
-- A state record is found by its rowid and written only as it was read (its xmin). The rules
-- of the whole history (no two neighbouring records of one state, 5 and 18 once each, at least
-- one record, the rules of external study) are pck_pupil.check_pupil_befor_commit's, which the
-- window runs after all its writes; the rules here are those of one record.

-- The states a pupil's history may begin with: being in the school, or not yet known. A
-- history that begins with leaving or finishing has lost the record of the pupil's coming.
create or replace function pck_admin_pupil.is_begin_state(i_pupil_state_id integer)
returns boolean
language sql
immutable
as $$
  select coalesce(i_pupil_state_id in (0, 1, 6, 7, 8, 14, 15), false)
$$;

-- The state of the pupil's earliest record.
create or replace function pck_admin_pupil.begin_state_id(i_pupil_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select h.pupil_state_id from hist_pupil_state h
   where h.pupil_id = i_pupil_id
   order by h.actual_from
   limit 1
$$;

-- The date of a record: given, not after today, and the only record of its day.
create or replace function pck_admin_pupil.check_state_date(i_pupil_id varchar,
                                                            i_actual_from date,
                                                            i_row_id bigint)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_actual_from is null then
    perform pck_error.raise_named('cnstErrorActualFrom',
      'Дата "Актуально Від" повинна бути заповнена.', 20532);
  end if;
  if i_actual_from > current_date then
    perform pck_error.raise_named('ErrorActualSysdate',
      'Дата стану учня не може бути більшою за поточну.', 20532);
  end if;
  if exists (select from hist_pupil_state h
              where h.pupil_id = i_pupil_id
                and h.actual_from >= i_actual_from and h.actual_from < i_actual_from + 1
                and h.rowid is distinct from i_row_id) then
    perform pck_error.raise_named('cnstErrorDuplicateFieldValue',
      'На одну дату не може бути зареєстровано два статуси учня.', 20532);
  end if;
end;
$$;

create or replace procedure pck_admin_pupil.hist_pupil_state_insert(
  out o_doa__rowid bigint, i_pupil_id varchar, i_actual_from date, i_pupil_state_id integer,
  i_note varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_pupil.check_writer(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  perform pck_admin_pupil.check_state_date(i_pupil_id, i_actual_from, null);
  insert into hist_pupil_state as h (pupil_id, actual_from, pupil_state_id, note)
  values (i_pupil_id, i_actual_from, i_pupil_state_id, nullif(i_note, ''))
  returning h.rowid into o_doa__rowid;
  if not pck_admin_pupil.is_begin_state(pck_admin_pupil.begin_state_id(i_pupil_id)) then
    perform pck_error.raise_named('cnstErrorCantChangeBeginState',
      'Історія станів учня має починатися зі стану, в якому учень навчається (чи невизначеного).',
      20532);
  end if;
end;
$$;
grant execute on routine pck_admin_pupil.hist_pupil_state_insert to tavn_user;

-- A record keeps its moment of the day while its date stays.
create or replace procedure pck_admin_pupil.hist_pupil_state_update(
  i_pupil_id varchar, i_actual_from date, i_pupil_state_id integer, i_note varchar,
  i_row_id bigint, i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_admin_pupil.check_writer(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  perform pck_row_version.lock_row('hist_pupil_state', 'rowid', i_row_id, i_row_version,
    'Цей запис історії станів видалено чи змінено іншим користувачем. Оновіть історію.');
  perform pck_admin_pupil.check_state_date(i_pupil_id, i_actual_from, i_row_id);
  update hist_pupil_state h
     set actual_from = case when h.actual_from::date = i_actual_from then h.actual_from
                            else i_actual_from::timestamp end,
         pupil_state_id = i_pupil_state_id, note = nullif(i_note, '')
   where h.rowid = i_row_id and h.pupil_id = i_pupil_id;
  if not found then
    perform pck_error.raise_application_error(-20617,
      'Цей запис історії станів видалено чи змінено іншим користувачем. Оновіть історію.');
  end if;
  if not pck_admin_pupil.is_begin_state(pck_admin_pupil.begin_state_id(i_pupil_id)) then
    perform pck_error.raise_named('cnstErrorCantChangeBeginState',
      'Історія станів учня має починатися зі стану, в якому учень навчається (чи невизначеного).',
      20532);
  end if;
end;
$$;
grant execute on routine pck_admin_pupil.hist_pupil_state_update to tavn_user;

-- i_actual_from is the record's stored date and time as read; the record is found by its rowid
-- where the window gives it.
create or replace procedure pck_admin_pupil.hist_pupil_state_delete(
  i_pupil_id varchar, i_actual_from timestamp, i_row_id bigint default null,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_rowid bigint := i_row_id;
begin
  perform pck_admin_pupil.check_writer(i_pupil_id);
  perform pck_school_key.check('pupil', i_pupil_id);
  if v_rowid is null then
    select h.rowid into v_rowid from hist_pupil_state h
     where h.pupil_id = i_pupil_id and h.actual_from = i_actual_from;
  end if;
  perform pck_row_version.lock_row('hist_pupil_state', 'rowid', v_rowid, i_row_version,
    'Цей запис історії станів видалено чи змінено іншим користувачем. Оновіть історію.');
  delete from hist_pupil_state h where h.rowid = v_rowid and h.pupil_id = i_pupil_id;
  if not found then
    perform pck_error.raise_application_error(-20617,
      'Цей запис історії станів видалено чи змінено іншим користувачем. Оновіть історію.');
  end if;
  if exists (select from hist_pupil_state h where h.pupil_id = i_pupil_id)
     and not pck_admin_pupil.is_begin_state(pck_admin_pupil.begin_state_id(i_pupil_id)) then
    perform pck_error.raise_named('cnstErrorCantDeleteBeginState',
      'Перший запис історії станів учня не можна видалити: тоді історія почнеться зі стану, в '
      'якому учень не навчається.', 20532);
  end if;
end;
$$;
grant execute on routine pck_admin_pupil.hist_pupil_state_delete to tavn_user;
