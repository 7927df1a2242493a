-- The writes of the timetable windows: the pupils of individual lessons (of a weekly
-- timetable's lesson, table sch_individual_lesson, or of a dated lesson, individual_lesson),
-- the deletion of a weekly timetable with its lessons, and the switch that postpones the
-- collision checks of a save to its end. Every write needs the right "Розклад занять" in an
-- installation that serves a school; deleting a whole timetable needs administration.
create schema if not exists pck_edit_schedule;

-- The timetable is kept only in an installation that serves a school (organisation kind 2):
-- the last step of every right check of the timetable's writes, after the caller's right.
create or replace function pck_schedule.check_school_installation()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20731,
      'Розклад занять ведеться лише в установці, що обслуговує школу.');
  end if;
end;
$$;

-- The caller may change the timetable: "Розклад занять" (operation 8), in a school.
create or replace function pck_edit_schedule.check_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_user_management_shared.is_allow_oper_for_user(8, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20730,
      'Недостатньо прав для зміни розкладу занять.');
  end if;
  perform pck_schedule.check_school_installation();
end;
$$;

-- The caller administers the program (operation 1), in a school: the bulk deletions.
create or replace function pck_edit_schedule.check_admin()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) <> 1 then
    perform pck_error.raise_application_error(-20732,
      'Видаляти розклади, навантаження та побажання класів може лише адміністратор.');
  end if;
  perform pck_schedule.check_school_installation();
end;
$$;

-- A save of the weekly timetable writes its lessons one by one: with i_mode 1 the check of each
-- write against the others waits for the check at the save's end (pck_schedule's checks at
-- commit, which always run); 0 checks each write again. It lasts for the transaction only.
create or replace procedure pck_edit_schedule.set_not_check_schedule_local(i_mode integer)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform set_config('tavn.not_check_schedule_local',
                     case when i_mode = 1 then '1' else '0' end, true);
end;
$$;
grant execute on routine pck_edit_schedule.set_not_check_schedule_local to tavn_user;

create or replace function pck_edit_schedule.not_check_schedule_local()
returns boolean
language sql
stable
as $$ select coalesce(current_setting('tavn.not_check_schedule_local', true), '0') = '1' $$;

-- ---- individual lessons ------------------------------------------------------------------------
--
-- i_is_load -1: the lesson is a weekly timetable's (schedule.schedule_id), the pupil's row is in
-- sch_individual_lesson; 1: a dated lesson (lesson.lesson_id), individual_lesson.

create or replace function pck_edit_schedule.check_is_load(i_is_load integer)
returns void
language plpgsql
immutable
as $$
begin
  if i_is_load is null or i_is_load not in (-1, 1) then
    perform pck_error.raise_application_error(-20733,
      'Невідомий вид індивідуального уроку.');
  end if;
end;
$$;

create or replace procedure pck_edit_schedule.add_individual_lesson(
  i_individual_lesson_id varchar,
  i_pupil_id varchar,
  i_lesson_id varchar,
  i_is_load integer,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'individual_lesson', i_individual_lesson_id, 'pupil', i_pupil_id, 'lesson', i_lesson_id);
  perform pck_edit_schedule.check_is_load(i_is_load);
  if i_is_load = -1 then
    insert into sch_individual_lesson (sch_individual_lesson_id, lesson_id, pupil_id)
    values (i_individual_lesson_id, i_lesson_id, i_pupil_id)
    returning xmin::text into o_row_version;
  else
    insert into individual_lesson (individual_lesson_id, lesson_id, pupil_id)
    values (i_individual_lesson_id, i_lesson_id, i_pupil_id)
    returning xmin::text into o_row_version;
  end if;
end;
$$;
grant execute on routine pck_edit_schedule.add_individual_lesson to tavn_user;

create or replace procedure pck_edit_schedule.update_individual_lesson(
  i_individual_lesson_id varchar,
  i_pupil_id varchar,
  i_lesson_id varchar,
  i_is_load integer,
  i_row_version varchar,
  inout o_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check(
    'individual_lesson', i_individual_lesson_id, 'pupil', i_pupil_id, 'lesson', i_lesson_id);
  perform pck_edit_schedule.check_is_load(i_is_load);
  if i_is_load = -1 then
    perform pck_row_version.lock_row('sch_individual_lesson', 'sch_individual_lesson_id',
                                     i_individual_lesson_id, i_row_version);
    update sch_individual_lesson set lesson_id = i_lesson_id, pupil_id = i_pupil_id
     where sch_individual_lesson_id = i_individual_lesson_id
    returning xmin::text into o_row_version;
  else
    perform pck_row_version.lock_row('individual_lesson', 'individual_lesson_id',
                                     i_individual_lesson_id, i_row_version);
    update individual_lesson set lesson_id = i_lesson_id, pupil_id = i_pupil_id
     where individual_lesson_id = i_individual_lesson_id
    returning xmin::text into o_row_version;
  end if;
end;
$$;
grant execute on routine pck_edit_schedule.update_individual_lesson to tavn_user;

create or replace procedure pck_edit_schedule.delete_individual_lesson(
  i_individual_lesson_id varchar,
  i_is_load integer,
  i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_right();
  perform pck_school_key.check('individual_lesson', i_individual_lesson_id);
  perform pck_edit_schedule.check_is_load(i_is_load);
  if i_is_load = -1 then
    perform pck_row_version.lock_row('sch_individual_lesson', 'sch_individual_lesson_id',
                                     i_individual_lesson_id, i_row_version);
    delete from sch_individual_lesson where sch_individual_lesson_id = i_individual_lesson_id;
  else
    perform pck_row_version.lock_row('individual_lesson', 'individual_lesson_id',
                                     i_individual_lesson_id, i_row_version);
    delete from individual_lesson where individual_lesson_id = i_individual_lesson_id;
  end if;
end;
$$;
grant execute on routine pck_edit_schedule.delete_individual_lesson to tavn_user;

-- ---- bulk deletion -----------------------------------------------------------------------------

-- The lessons of a weekly timetable (with their individual lessons); the catalogue's row itself
-- is deleted by the catalogue in the same transaction.
create or replace procedure pck_edit_schedule.all_schedule_delete(i_catalog_schedule_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_admin();
  delete from sch_individual_lesson il
   using schedule s
   where s.schedule_id = il.lesson_id and s.schedules_catalog_id = i_catalog_schedule_id;
  delete from schedule where schedules_catalog_id = i_catalog_schedule_id;
end;
$$;
grant execute on routine pck_edit_schedule.all_schedule_delete to tavn_user;
