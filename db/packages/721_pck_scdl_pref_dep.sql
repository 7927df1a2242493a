-- The classes' wishes for the times of their lessons (scdl_preference_department): the
-- deletion of the wishes of chosen classes.
create schema if not exists pck_scdl_pref_dep;

-- Deletes every stored wish of the classes named in the array (no other class is touched,
-- whatever its key holds). Needs administration, in a school.
create or replace procedure pck_scdl_pref_dep.scdl_pref_dpts_del(i_dep_list varchar[])
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_edit_schedule.check_admin();
  perform pck_school_key.check_list('department', i_dep_list);
  delete from scdl_preference_department where department_id = any (i_dep_list);
end;
$$;
grant execute on routine pck_scdl_pref_dep.scdl_pref_dpts_del to tavn_user;

-- Stores a class's preference for a day, lesson number and week: 1 desirable, 2 undesirable,
-- 3 impossible, whether or not one was stored there before (a time set back to desirable
-- keeps its row). Written by an administrator, in a school's installation, for the school's
-- own classes. i_row_version is the stored preference's version as the window read it ('-'
-- where none was stored): a preference stored, changed or removed since then is refused
-- (ORA-20010), so a save never overwrites another user's.
create or replace procedure pck_scdl_pref_dep.scdl_pref_dep_update(
  i_department_id varchar,
  i_day_id integer,
  i_lesson_number_id integer,
  i_week_schedule_id integer,
  i_desired_status_id integer,
  i_row_version varchar default null)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
  v_rows integer;
begin
  perform pck_schedule.check_link_right();
  perform pck_school_key.check('department', i_department_id);
  if not exists (select from department d
                  where d.department_id = i_department_id
                    and d.school_id = pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20742,
      'Навчальний клас не знайдено серед класів школи. Оновіть дані.');
  end if;
  if i_week_schedule_id is null or i_week_schedule_id not in (1, 2)
     or i_desired_status_id is null or i_desired_status_id not between 1 and 3 then
    perform pck_error.raise_application_error(-20721,
      'Тиждень має бути 1 або 2, а стан побажання - від 1 до 3.');
  end if;
  if i_row_version is not null then
    select spd.xmin::text into v_version
      from scdl_preference_department spd
     where spd.department_id = i_department_id and spd.day_id = i_day_id
       and spd.lesson_number_id = i_lesson_number_id
       and spd.week_schedule_id = i_week_schedule_id
       for update;
    if coalesce(v_version, '-') <> i_row_version then
      perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
    end if;
    if v_version is null then
      insert into scdl_preference_department (department_id, day_id, lesson_number_id,
                                              week_schedule_id, desired_status_id)
      values (i_department_id, i_day_id, i_lesson_number_id, i_week_schedule_id,
              i_desired_status_id)
      on conflict do nothing;
      get diagnostics v_rows = row_count;
      -- Another user stored a preference there meanwhile.
      if v_rows = 0 then
        perform pck_error.raise_application_error(-20010, pck_row_version.changed_message());
      end if;
    else
      update scdl_preference_department set desired_status_id = i_desired_status_id
       where department_id = i_department_id and day_id = i_day_id
         and lesson_number_id = i_lesson_number_id and week_schedule_id = i_week_schedule_id;
    end if;
    return;
  end if;
  insert into scdl_preference_department (department_id, day_id, lesson_number_id,
                                          week_schedule_id, desired_status_id)
  values (i_department_id, i_day_id, i_lesson_number_id, i_week_schedule_id,
          i_desired_status_id)
  on conflict (department_id, day_id, lesson_number_id, week_schedule_id)
  do update set desired_status_id = excluded.desired_status_id;
end;
$$;
grant execute on routine pck_scdl_pref_dep.scdl_pref_dep_update to tavn_user;
