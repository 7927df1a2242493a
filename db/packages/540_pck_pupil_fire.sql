-- Expelling a pupil: the check the expel wizard asks before its finish page and again, in the
-- expel's own transaction, before it writes the state. pck_pupil.pupil_touch then checks the
-- pupil's version the wizard read and keeps today's version of his card, the state itself is
-- written by pck_pupil.hist_pupil_state_insert, the marks kept by
-- pck_pupil.save_hist_test_result and the micro-district step by pck_child, all in that one
-- transaction, which the client commits.
create schema if not exists pck_pupil;

-- The states a pupil leaves the school by: the expel wizard offers no other.
create or replace function pck_pupil.is_leaving_state(i_pupil_state_id integer)
returns boolean
language sql
immutable
as $$
  select coalesce(i_pupil_state_id in (2, 3, 4, 9, 10, 11, 12, 13, 16, 17), false)
$$;

-- Whether the pupil may be expelled with that state on that day: the caller may change pupils'
-- records, the pupil is one of this school, studies now (his latest state, whatever its date,
-- is a studying one: ErrorActualState), the day is not before the day of that state
-- (cnstErrorStateMoveNumber) nor that very day (cnstErrorDuplicateFieldValue), and the state is
-- a leaving one. A day after today passes here: the wizard refuses it naming today, and the
-- state's insert refuses it again. The pupil's row is locked, so two users expelling the same
-- pupil at once are taken one after the other and the second is refused.
create or replace procedure pck_pupil.check_can_fire_pupil(i_pupil_id varchar,
                                                          i_actual_from timestamp,
                                                          i_pupil_state_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school_id integer;
  v_latest    hist_pupil_state%rowtype;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  select p.school_id into v_school_id from pupil p where p.pupil_id = i_pupil_id for update;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if v_school_id is distinct from pck_pupil.own_school_id() then
    perform pck_error.raise_application_error(-20511,
      'Анкета учня доступна лише для перегляду.');
  end if;
  if not pck_pupil.is_leaving_state(i_pupil_state_id) then
    perform pck_error.raise_application_error(-20591,
      'Вибраний стан не є причиною відрахування учня.');
  end if;
  if i_actual_from is null then
    perform pck_error.raise_application_error(-20607, 'Не вказано дату відрахування.');
  end if;
  select * into v_latest from hist_pupil_state h
   where h.pupil_id = i_pupil_id
   order by h.actual_from desc
   limit 1;
  if not found or v_latest.pupil_state_id not in (1, 6, 7, 8, 14, 15) then
    perform pck_error.raise_application_error(-20590,
      'Учень уже не навчається в школі: відрахувати можна лише учня, що навчається.');
  end if;
  if v_latest.actual_from::date > i_actual_from::date then
    perform pck_error.raise_application_error(-20607,
      concat('Дата відрахування не може бути ранішою за дату останнього стану учня (',
             to_char(v_latest.actual_from, 'DD.MM.YYYY'), ').'));
  end if;
  if v_latest.actual_from::date = i_actual_from::date then
    perform pck_error.raise_application_error(-20521,
      concat('На ', to_char(v_latest.actual_from, 'DD.MM.YYYY'),
             ' в учня вже є стан. На одну дату не може бути зареєстровано два стани.'));
  end if;
end;
$$;
grant execute on routine pck_pupil.check_can_fire_pupil to tavn_user;
