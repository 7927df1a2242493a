-- Writes and checks of the school's study plans: the header, the invariant hours (the
-- disciplines that the typical plan prescribes for the plan's parallel), the variative hours
-- (disciplines of the school's choice, in the same row as a discipline's invariant hours),
-- the copy and the deletion, and the checks the study plan editor and the plan list ask.
--
-- Any user of the program in an installation that serves a school keeps study plans, as the
-- plan list allows; every routine that writes asks that first and touches only plans of the
-- installation's school.
create schema if not exists pck_study_plan;

-- The plan of this school, locked for the change, or the error that it is gone.
create or replace function pck_study_plan.lock_study_plan(i_study_plan_id varchar)
returns tavn.study_plan
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row study_plan;
begin
  select * into v_row from study_plan sp
   where sp.study_plan_id = i_study_plan_id
     and sp.school_id = pck_setting.get_school_id()
     for update;
  if not found then
    perform pck_error.raise_application_error(-20472,
      'Навчальний план змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_row;
end;
$$;

-- A save of the plan editor begins here: the plan, locked, must still be the version the
-- editor read (its header and its disciplines: every routine that writes them touches the
-- plan). Refused with ORA-20010 otherwise.
create or replace procedure pck_study_plan.begin_save(i_study_plan_id varchar,
                                                      i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan', i_study_plan_id);
  perform pck_study_plan.lock_study_plan(i_study_plan_id);
  perform pck_row_version.lock_row('study_plan', 'study_plan_id', i_study_plan_id,
                                   i_row_version);
end;
$$;
grant execute on routine pck_study_plan.begin_save to tavn_user;

-- The plan's new version after a write of it or of its disciplines.
create or replace function pck_study_plan.touch(i_study_plan_id varchar)
returns void
language sql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
  select pck_row_version.touch_row('study_plan', 'study_plan_id', i_study_plan_id);
$$;

-- The typical plan must have rows for the plan's parallel.
create or replace function pck_study_plan.check_parallel(i_study_plan_typical_id varchar,
                                                         i_parallel_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from study_plan_typ_discipline sptd
                  where sptd.study_plan_typical_id = i_study_plan_typical_id
                    and sptd.parallel_id = i_parallel_id) then
    perform pck_error.raise_application_error(-20474,
      format('Типовий план не має годин для паралелі %s.', i_parallel_id));
  end if;
end;
$$;

-- ---- the header ---------------------------------------------------------------------------

create or replace procedure pck_study_plan.study_plan_insert(
  out o_doa__rowid bigint, i_study_plan_id varchar, i_study_plan_name varchar,
  i_study_plan_typical_id varchar, i_study_year_id integer, i_parallel_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check(
    'study_plan', i_study_plan_id, 'study_plan_typical', i_study_plan_typical_id);
  perform pck_study_plan_typ_discipline.check_new_key(i_study_plan_id);
  if not exists (select from study_plan_typical spt
                  where spt.study_plan_typical_id = i_study_plan_typical_id) then
    perform pck_error.raise_application_error(-20477,
      'Типовий план змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  perform pck_study_plan.check_parallel(i_study_plan_typical_id, i_parallel_id);
  insert into study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                          study_year_id, parallel_id)
  values (i_study_plan_id, btrim(i_study_plan_name), i_study_plan_typical_id,
          pck_setting.get_school_id(), i_study_year_id, i_parallel_id)
  returning rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_study_plan.study_plan_insert to tavn_user;

-- The name and the study year change; the parallel of a saved plan does not (its hours were
-- taken from the typical plan for it).
create or replace procedure pck_study_plan.study_plan_update(
  i_study_plan_id varchar, i_study_plan_name varchar, i_study_year_id integer,
  i_parallel_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_old study_plan;
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan', i_study_plan_id);
  v_old := pck_study_plan.lock_study_plan(i_study_plan_id);
  if i_parallel_id is distinct from v_old.parallel_id then
    perform pck_error.raise_application_error(-20474,
      'Паралель збереженого навчального плану не змінюється.');
  end if;
  update study_plan
     set study_plan_name = btrim(i_study_plan_name),
         study_year_id = i_study_year_id
   where study_plan_id = i_study_plan_id;
end;
$$;
grant execute on routine pck_study_plan.study_plan_update to tavn_user;

-- Why the plan may not be deleted (classes that study by it, pupils who did, marks given
-- by its disciplines), or null when it may.
create or replace function pck_study_plan.is_can_study_plan_delete(i_study_plan_id varchar)
returns varchar
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_name    varchar;
  v_classes varchar;
  v_found   boolean;
begin
  perform pck_school_key.check('study_plan', i_study_plan_id);
  select sp.study_plan_name into v_name from study_plan sp
   where sp.study_plan_id = i_study_plan_id;
  if not found then
    return null;
  end if;
  select string_agg(d.department_name || ' (' || dsy.study_year_name || ')', ', '
                    order by d.study_year_id, d.parallel_id, d.department_name)
    into v_classes
    from department d
    join dict_study_year dsy on dsy.study_year_id = d.study_year_id
   where d.study_plan_id = i_study_plan_id;
  if v_classes is not null then
    return format('Навчальний план "%s" призначено класам: %s. Спочатку призначте їм інший '
                  || 'план.', v_name, v_classes);
  end if;
  if pck_check_relation.has_reference('pupil', 'study_plan_id', i_study_plan_id)
     or pck_check_relation.has_reference('pupil_hist', 'study_plan_id', i_study_plan_id) then
    return format('За навчальним планом "%s" навчаються учні. Видалення неможливе.', v_name);
  end if;
  if to_regclass('tavn.test_result') is not null then
    execute 'select exists (select from tavn.test_result tr
                              join tavn.study_plan_discipline spd
                                on spd.study_plan_discipline_id = tr.study_plan_discipline_id
                             where spd.study_plan_id = $1)'
       into v_found using i_study_plan_id;
    if v_found then
      return format('За дисциплінами навчального плану "%s" виставлено оцінки. Видалення '
                    || 'неможливе.', v_name);
    end if;
  end if;
  return null;
end;
$$;
grant execute on routine pck_study_plan.is_can_study_plan_delete to tavn_user;

-- Deletes the plan as the plans list read it (i_row_version): one another user changed or
-- deleted meanwhile is refused.
create or replace procedure pck_study_plan.study_plan_delete(i_study_plan_id varchar,
                                                            i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_text varchar;
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan', i_study_plan_id);
  perform pck_row_version.lock_row('study_plan', 'study_plan_id', i_study_plan_id,
                                   i_row_version);
  perform pck_study_plan.lock_study_plan(i_study_plan_id);
  v_text := pck_study_plan.is_can_study_plan_delete(i_study_plan_id);
  if v_text is not null then
    perform pck_error.raise_application_error(-20475, v_text);
  end if;
  delete from study_plan_discipline where study_plan_id = i_study_plan_id;
  delete from study_plan where study_plan_id = i_study_plan_id;
end;
$$;
grant execute on routine pck_study_plan.study_plan_delete to tavn_user;

-- A copy of the plan with all its hours in the same study year, named as the plan followed
-- by "(копія)" (and a number when that name is taken in the year).
create or replace procedure pck_study_plan.study_plan_copy(i_study_plan_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_src  study_plan;
  v_id   varchar := get_unique_12();
  v_name varchar;
  v_n    integer := 1;
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan', i_study_plan_id);
  v_src := pck_study_plan.lock_study_plan(i_study_plan_id);
  loop
    v_name := left(v_src.study_plan_name, 66)
              || case when v_n = 1 then ' (копія)' else format(' (копія %s)', v_n) end;
    exit when not exists (select from study_plan sp
                           where sp.school_id = v_src.school_id
                             and sp.study_year_id = v_src.study_year_id
                             and upper(sp.study_plan_name) = upper(v_name));
    v_n := v_n + 1;
  end loop;
  insert into study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                          study_year_id, parallel_id)
  values (v_id, v_name, v_src.study_plan_typical_id, v_src.school_id, v_src.study_year_id,
          v_src.parallel_id);
  insert into study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                     hour_half_year1, hour_half_year2, extra_hour_half_year1,
                                     extra_hour_half_year2)
  select get_unique_12(), v_id, spd.discipline_id, spd.hour_half_year1, spd.hour_half_year2,
         spd.extra_hour_half_year1, spd.extra_hour_half_year2
    from study_plan_discipline spd
   where spd.study_plan_id = i_study_plan_id;
end;
$$;
grant execute on routine pck_study_plan.study_plan_copy to tavn_user;

-- ---- the invariant hours ------------------------------------------------------------------

-- The invariant row of a discipline that the typical plan prescribes for the plan's
-- parallel. When the discipline already has a row (its variative hours), the invariant hours
-- are added to it and its key stays.
create or replace procedure pck_study_plan.study_plan_displ_ins_inv(
  out o_doa__rowid bigint, i_study_plan_discipline_id varchar, i_study_plan_id varchar,
  i_discipline_id integer, i_hour_half_year1 numeric, i_hour_half_year2 numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_plan study_plan;
  v_name varchar;
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check(
    'study_plan_discipline', i_study_plan_discipline_id, 'study_plan', i_study_plan_id);
  v_plan := pck_study_plan.lock_study_plan(i_study_plan_id);
  perform pck_study_plan_typ_discipline.check_new_key(i_study_plan_discipline_id);
  if not exists (select from study_plan_typ_discipline sptd
                  where sptd.study_plan_typical_id = v_plan.study_plan_typical_id
                    and sptd.parallel_id = v_plan.parallel_id
                    and sptd.discipline_id = i_discipline_id) then
    select dd.discipline_name into v_name from dict_discipline dd
     where dd.discipline_id = i_discipline_id;
    perform pck_error.raise_application_error(-20476,
      format('Дисципліни "%s" немає в типовому плані для паралелі навчального плану.',
             coalesce(v_name, i_discipline_id::text)));
  end if;
  insert into study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                     hour_half_year1, hour_half_year2)
  values (i_study_plan_discipline_id, i_study_plan_id, i_discipline_id,
          coalesce(i_hour_half_year1, 0), coalesce(i_hour_half_year2, 0))
  on conflict (study_plan_id, discipline_id) do update
     set hour_half_year1 = excluded.hour_half_year1,
         hour_half_year2 = excluded.hour_half_year2
  returning rowid into o_doa__rowid;
  perform pck_study_plan.touch(i_study_plan_id);
end;
$$;
grant execute on routine pck_study_plan.study_plan_displ_ins_inv to tavn_user;

create or replace procedure pck_study_plan.study_plan_displ_upd_inv(
  i_study_plan_discipline_id varchar, i_hour_half_year1 numeric, i_hour_half_year2 numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_plan_id varchar;
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan_discipline', i_study_plan_discipline_id);
  select spd.study_plan_id into v_plan_id from study_plan_discipline spd
   where spd.study_plan_discipline_id = i_study_plan_discipline_id;
  perform pck_study_plan.lock_study_plan(v_plan_id);
  update study_plan_discipline
     set hour_half_year1 = coalesce(i_hour_half_year1, 0),
         hour_half_year2 = coalesce(i_hour_half_year2, 0)
   where study_plan_discipline_id = i_study_plan_discipline_id
     and hour_half_year1 is not null;
  if not found then
    perform pck_error.raise_application_error(-20472,
      'Навчальний план змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  perform pck_study_plan.touch(v_plan_id);
end;
$$;
grant execute on routine pck_study_plan.study_plan_displ_upd_inv to tavn_user;

-- ---- the variative hours ------------------------------------------------------------------

-- Why the plan's discipline row may not be deleted (marks given by it), or null.
create or replace function pck_study_plan.is_can_study_plan_displ_delete(
  i_study_plan_discipline_id varchar)
returns varchar
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean;
  v_name  varchar;
begin
  perform pck_school_key.check('study_plan_discipline', i_study_plan_discipline_id);
  if to_regclass('tavn.test_result') is null then
    return null;
  end if;
  execute 'select exists (select from tavn.test_result tr
                           where tr.study_plan_discipline_id = $1)'
     into v_found using i_study_plan_discipline_id;
  if not v_found then
    return null;
  end if;
  select dd.discipline_name into v_name
    from study_plan_discipline spd
    join dict_discipline dd on dd.discipline_id = spd.discipline_id
   where spd.study_plan_discipline_id = i_study_plan_discipline_id;
  return format('За дисципліною "%s" цього навчального плану виставлено оцінки. Видалення '
                || 'неможливе.', v_name);
end;
$$;
grant execute on routine pck_study_plan.is_can_study_plan_displ_delete to tavn_user;

-- Takes the variative hours off the discipline's row; a row left without hours goes.
create or replace function pck_study_plan.clear_variative(i_study_plan_id varchar,
                                                          i_discipline_id integer)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_id   varchar;
  v_text varchar;
begin
  select spd.study_plan_discipline_id into v_id from study_plan_discipline spd
   where spd.study_plan_id = i_study_plan_id and spd.discipline_id = i_discipline_id
     and spd.extra_hour_half_year1 is not null;
  if not found then
    return;
  end if;
  update study_plan_discipline
     set extra_hour_half_year1 = null, extra_hour_half_year2 = null
   where study_plan_discipline_id = v_id and hour_half_year1 is not null;
  if not found then
    v_text := pck_study_plan.is_can_study_plan_displ_delete(v_id);
    if v_text is not null then
      perform pck_error.raise_application_error(-20485, v_text);
    end if;
    delete from study_plan_discipline where study_plan_discipline_id = v_id;
  end if;
end;
$$;

-- Writes the variative hours of a discipline; with i_old_discipline_id (the discipline the
-- editor's row was read with) another discipline takes the place of that one. A discipline
-- appears once in the variative part.
create or replace procedure pck_study_plan.study_plan_displ_upsert_var(
  i_study_plan_id varchar, i_old_discipline_id integer, i_discipline_id integer,
  i_hour1 numeric, i_hour2 numeric)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_name varchar;
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan', i_study_plan_id);
  perform pck_study_plan.lock_study_plan(i_study_plan_id);
  if i_old_discipline_id is not null and i_old_discipline_id <> i_discipline_id then
    if exists (select from study_plan_discipline spd
                where spd.study_plan_id = i_study_plan_id
                  and spd.discipline_id = i_discipline_id
                  and spd.extra_hour_half_year1 is not null) then
      select dd.discipline_name into v_name from dict_discipline dd
       where dd.discipline_id = i_discipline_id;
      perform pck_error.raise_application_error(-20486,
        format('Дисципліна "%s" вже є у варіативній частині плану.', v_name));
    end if;
    perform pck_study_plan.clear_variative(i_study_plan_id, i_old_discipline_id);
  elsif i_old_discipline_id is null
        and exists (select from study_plan_discipline spd
                     where spd.study_plan_id = i_study_plan_id
                       and spd.discipline_id = i_discipline_id
                       and spd.extra_hour_half_year1 is not null) then
    select dd.discipline_name into v_name from dict_discipline dd
     where dd.discipline_id = i_discipline_id;
    perform pck_error.raise_application_error(-20486,
      format('Дисципліна "%s" вже є у варіативній частині плану.', v_name));
  end if;
  insert into study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                     extra_hour_half_year1, extra_hour_half_year2)
  values (get_unique_12(), i_study_plan_id, i_discipline_id, coalesce(i_hour1, 0),
          coalesce(i_hour2, 0))
  on conflict (study_plan_id, discipline_id) do update
     set extra_hour_half_year1 = excluded.extra_hour_half_year1,
         extra_hour_half_year2 = excluded.extra_hour_half_year2;
  perform pck_study_plan.touch(i_study_plan_id);
end;
$$;
grant execute on routine pck_study_plan.study_plan_displ_upsert_var to tavn_user;

create or replace procedure pck_study_plan.study_plan_displ_del_var(i_study_plan_id varchar,
                                                                    i_discipline_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan', i_study_plan_id);
  perform pck_study_plan.lock_study_plan(i_study_plan_id);
  perform pck_study_plan.clear_variative(i_study_plan_id, i_discipline_id);
  perform pck_study_plan.touch(i_study_plan_id);
end;
$$;
grant execute on routine pck_study_plan.study_plan_displ_del_var to tavn_user;

-- ---- the bounds of the typical plan -------------------------------------------------------

-- The invariant rows among the listed ones (keys joined by ",") whose hours of a half-year
-- are outside the bounds that the plan's typical plan sets for the discipline and the plan's
-- parallel, one line each; null when all are within them.
create or replace function pck_study_plan.check_bounds(i_study_plan_id varchar,
                                                       i_study_plan_discipline_id varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select 'Години дисциплін не в межах типового плану:' || chr(10)
         || string_agg(format('"%s": %s / %s (межі %s - %s)', dd.discipline_name,
                              trim_scale(spd.hour_half_year1), trim_scale(spd.hour_half_year2),
                              trim_scale(sptd.lower_bound), trim_scale(sptd.upper_bound)),
                       chr(10) order by dd.discipline_name)
         || chr(10)
    from study_plan sp
    join study_plan_discipline spd on spd.study_plan_id = sp.study_plan_id
    join dict_discipline dd on dd.discipline_id = spd.discipline_id
    join study_plan_typ_discipline sptd
      on sptd.study_plan_typical_id = sp.study_plan_typical_id
     and sptd.parallel_id = sp.parallel_id
     and sptd.discipline_id = spd.discipline_id
   where sp.study_plan_id = i_study_plan_id
     and spd.study_plan_discipline_id = any (
           string_to_array(replace(coalesce(i_study_plan_discipline_id, ''), ' ', ''), ','))
     and spd.hour_half_year1 is not null
     and (spd.hour_half_year1 not between sptd.lower_bound and sptd.upper_bound
          or spd.hour_half_year2 not between sptd.lower_bound and sptd.upper_bound)
  having count(*) > 0
$$;
grant execute on routine pck_study_plan.check_bounds to tavn_user;

-- ---- what the study plan editor asks before a discipline changes or goes --------------------

-- 1 when marks were given by the discipline of the plan, else 0 (0 while the marks are not
-- kept in this database).
create or replace function pck_study_plan.has_marks(i_study_plan_id varchar,
                                                    i_discipline_id integer)
returns integer
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean;
begin
  perform pck_school_key.check('study_plan', i_study_plan_id);
  if to_regclass('tavn.test_result') is null then
    return 0;
  end if;
  execute 'select exists (select from tavn.study_plan_discipline spd
                            join tavn.test_result tr
                              on tr.study_plan_discipline_id = spd.study_plan_discipline_id
                           where spd.study_plan_id = $1 and spd.discipline_id = $2)'
     into v_found using i_study_plan_id, i_discipline_id;
  return case when v_found then 1 else 0 end;
end;
$$;
grant execute on routine pck_study_plan.has_marks to tavn_user;

-- 1 when the discipline is in the timetable of a class that studies by the plan (one of its
-- study groups), in any of its versions, else 0 (0 in a database without the timetable).
create or replace function pck_study_plan.is_in_schedule(i_study_plan_id varchar,
                                                         i_discipline_id integer)
returns integer
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean;
begin
  perform pck_school_key.check('study_plan', i_study_plan_id);
  if to_regclass('tavn.schedule') is null then
    return 0;
  end if;
  execute 'select exists (select from tavn.schedule sch
                            join tavn.study_group sg on sg.study_group_id = sch.study_group_id
                            join tavn.department d on d.department_id = sg.department_id
                           where d.study_plan_id = $1 and sch.discipline_id = $2)'
     into v_found using i_study_plan_id, i_discipline_id;
  return case when v_found then 1 else 0 end;
end;
$$;
grant execute on routine pck_study_plan.is_in_schedule to tavn_user;
