-- Writes of the typical study plans: the plan's header, its discipline rows (one row per
-- parallel, sent as two arrays of 12 bounds), its copy, its deletion and its used flag.
--
-- Only an administrator of an installation that serves a school changes typical plans, as
-- the typical plan editor itself allows. A centralised plan, a plan of another school and a
-- plan that study plans are built on keep their header and hours (the editor opens them
-- view-only); the used flag is the school's own note and any program user of the school may
-- set it, as the plan list allows.
create schema if not exists pck_study_plan_typ_discipline;

-- The installation serves a school.
create or replace function pck_study_plan_typ_discipline.check_school()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20470,
      'Навчальні плани ведуться лише в установці, що обслуговує школу.');
  end if;
end;
$$;

-- The caller is a user of the program (has an account) in an installation that serves a
-- school.
create or replace function pck_study_plan_typ_discipline.check_user_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_school();
  if not exists (select from um_valid_user u
                  where lower(u.login) = lower(session_user::varchar) and u.is_user = 1) then
    perform pck_error.raise_application_error(-20471,
      'Навчальні плани змінюють лише користувачі програми.');
  end if;
end;
$$;

-- The caller is an administrator of an installation that serves a school.
create or replace function pck_study_plan_typ_discipline.check_admin_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_study_plan_typ_discipline.check_school();
end;
$$;

create or replace function pck_study_plan_typ_discipline.check_new_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20473,
      format('Некоректний ключ навчального плану: "%s".', i_key));
  end if;
end;
$$;

-- The typical plan, locked for the change; the error that it is gone, or belongs to another
-- school.
create or replace function pck_study_plan_typ_discipline.lock_typical(i_id varchar)
returns tavn.study_plan_typical
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row study_plan_typical;
begin
  select * into v_row from study_plan_typical spt
   where spt.study_plan_typical_id = i_id
     for update;
  if not found
     or (v_row.school_id is not null and v_row.school_id <> pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20477,
      'Типовий план змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_row;
end;
$$;

-- The typical plan whose header or hours are to change: the school's own, not centralised,
-- and no study plan built on it yet.
create or replace function pck_study_plan_typ_discipline.lock_typical_for_change(i_id varchar)
returns tavn.study_plan_typical
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row study_plan_typical;
begin
  v_row := pck_study_plan_typ_discipline.lock_typical(i_id);
  if v_row.is_centralized = 1 then
    perform pck_error.raise_application_error(-20479,
      format('Типовий план "%s" централізований: у школі його не змінюють.',
             v_row.study_plan_typical_name));
  end if;
  if exists (select from study_plan sp where sp.study_plan_typical_id = i_id) then
    perform pck_error.raise_application_error(-20480,
      format('На основі типового плану "%s" вже створено навчальний план, тому типовий план '
             || 'не змінюється.', v_row.study_plan_typical_name));
  end if;
  return v_row;
end;
$$;

-- ---- the header ---------------------------------------------------------------------------

create or replace procedure pck_study_plan_typ_discipline.spt_insert(
  i_spt_id varchar, i_year_id integer, i_spt_name varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_study_plan_typ_discipline.check_new_key(i_spt_id);
  insert into study_plan_typical (study_plan_typical_id, study_plan_typical_name,
                                  study_year_id, is_centralized, is_used, school_id)
  values (i_spt_id, btrim(i_spt_name), i_year_id, 0, 1, pck_setting.get_school_id())
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.spt_insert to tavn_user;

create or replace procedure pck_study_plan_typ_discipline.spt_update(
  i_spt_id varchar, i_year_id integer, i_spt_name varchar, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_study_plan_typ_discipline.lock_typical_for_change(i_spt_id);
  perform pck_row_version.lock_row('study_plan_typical', 'study_plan_typical_id', i_spt_id,
                                   i_row_version);
  update study_plan_typical
     set study_plan_typical_name = btrim(i_spt_name),
         study_year_id = i_year_id
   where study_plan_typical_id = i_spt_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.spt_update to tavn_user;

-- Deletes the typical plan with its rows. A centralised plan stays (cnstErrDelTP); one that
-- study plans are built on is refused by FK_STD_PLAN_TYP_STD_PLAN.
-- Deletes the typical plan as the window read it (i_row_version).
create or replace procedure pck_study_plan_typ_discipline.spt_delete_by_id(i_spt_id varchar,
                                                                           i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row study_plan_typical;
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_row_version.lock_row('study_plan_typical', 'study_plan_typical_id', i_spt_id,
                                   i_row_version);
  v_row := pck_study_plan_typ_discipline.lock_typical(i_spt_id);
  if v_row.is_centralized = 1 then
    perform pck_error.raise_application_error(-20478,
      format('Типовий план "%s" централізований, його не можна видалити.',
             v_row.study_plan_typical_name));
  end if;
  delete from study_plan_typ_discipline where study_plan_typical_id = i_spt_id;
  delete from study_plan_typical where study_plan_typical_id = i_spt_id;
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.spt_delete_by_id to tavn_user;

create or replace procedure pck_study_plan_typ_discipline.spt_delete(i_spt_id varchar,
                                                                     i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_study_plan_typ_discipline.spt_delete_by_id(i_spt_id, i_row_version);
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.spt_delete to tavn_user;

-- The used flag (1 in use, 0 not), set on the typical plan as the plans list read it
-- (i_row_version); its new version is given back.
create or replace procedure pck_study_plan_typ_discipline.spt_set_is_used(
  i_spt_id varchar, i_is_used integer, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_user_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_row_version.lock_row('study_plan_typical', 'study_plan_typical_id', i_spt_id,
                                   i_row_version);
  perform pck_study_plan_typ_discipline.lock_typical(i_spt_id);
  if i_is_used is null or i_is_used not in (0, 1) then
    perform pck_error.raise_application_error(-20484,
      'Ознака "Чи використовується" може бути лише 1 або 0.');
  end if;
  update study_plan_typical set is_used = i_is_used where study_plan_typical_id = i_spt_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.spt_set_is_used to tavn_user;

-- A copy of the typical plan with all its rows, for the school: the same study year, the name
-- followed by "(копія)" (and a number when that name is taken), not centralised, in use.
-- Returns the copy's key, name and study year. The parameters are named as the plan list
-- passes them by position.
create or replace procedure pck_study_plan_typ_discipline.spt_copy(
  old_id varchar, out new_id varchar, out new_name varchar, out new_year integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_src study_plan_typical;
  v_n   integer := 1;
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', old_id);
  select * into v_src from study_plan_typical spt where spt.study_plan_typical_id = old_id;
  if not found then
    perform pck_error.raise_application_error(-20481,
      'Дублікат можна зробити лише з типового плану.');
  end if;
  loop
    new_name := left(v_src.study_plan_typical_name, 180)
                || case when v_n = 1 then ' (копія)' else format(' (копія %s)', v_n) end;
    exit when not exists (select from study_plan_typical spt
                           where spt.study_year_id = v_src.study_year_id
                             and spt.study_plan_typical_name = new_name);
    v_n := v_n + 1;
  end loop;
  new_id := get_unique_12();
  new_year := v_src.study_year_id;
  insert into study_plan_typical (study_plan_typical_id, study_plan_typical_name,
                                  study_year_id, is_centralized, is_used, school_id)
  values (new_id, new_name, new_year, 0, 1, pck_setting.get_school_id());
  insert into study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
                                         discipline_id, parallel_id, lower_bound, upper_bound)
  select get_unique_12(), new_id, sptd.discipline_id, sptd.parallel_id, sptd.lower_bound,
         sptd.upper_bound
    from study_plan_typ_discipline sptd
   where sptd.study_plan_typical_id = old_id;
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.spt_copy to tavn_user;

-- ---- the discipline rows ----------------------------------------------------------------
-- A row of the editor is one discipline with the bounds of parallels 1 to 12: element n of
-- each array is the bound of parallel n (null: none). A parallel with neither bound has no
-- row; one with a single bound is refused by CH_TNP_LOWER_BOUND_NOTZERO or
-- CH_TNP_UPPER_BOUND_NOTZERO. A discipline (not the additional time, -2) needs the hours of
-- at least one parallel (cnstErrBoundZero).

-- The version of an editor's row (the plan's rows of one discipline), locked for the change.
create or replace function pck_study_plan_typ_discipline.rows_version(i_spt_id varchar,
                                                                      i_discipline_id integer)
returns text
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  perform from study_plan_typ_discipline d
   where d.study_plan_typical_id = i_spt_id and d.discipline_id = i_discipline_id
     for update;
  select string_agg(d.study_plan_typ_disc_id || ':' || d.xmin::text, ','
                    order by d.study_plan_typ_disc_id)
    into v_version
    from study_plan_typ_discipline d
   where d.study_plan_typical_id = i_spt_id and d.discipline_id = i_discipline_id;
  return v_version;
end;
$$;

create or replace function pck_study_plan_typ_discipline.write_bounds(
  i_spt_id varchar, i_discipline_id integer, i_lower_bounds numeric[],
  i_upper_bounds numeric[])
returns integer
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_count integer := 0;
  v_name  varchar;
begin
  if coalesce(array_length(i_lower_bounds, 1), 0) > 12
     or coalesce(array_length(i_upper_bounds, 1), 0) > 12
     or coalesce(array_lower(i_lower_bounds, 1), 1) <> 1
     or coalesce(array_lower(i_upper_bounds, 1), 1) <> 1 then
    perform pck_error.raise_application_error(-20483,
      'Межі годин типового плану задаються для паралелей з 1 по 12.');
  end if;
  insert into study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
                                         discipline_id, parallel_id, lower_bound, upper_bound)
  select get_unique_12(), i_spt_id, i_discipline_id, p.n, i_lower_bounds[p.n],
         i_upper_bounds[p.n]
    from generate_series(1, 12) p(n)
   where i_lower_bounds[p.n] is not null or i_upper_bounds[p.n] is not null;
  get diagnostics v_count = row_count;
  if v_count = 0 and i_discipline_id > 0 then
    select dd.discipline_name into v_name from dict_discipline dd
     where dd.discipline_id = i_discipline_id;
    perform pck_error.raise_application_error(-20482,
      format('Для дисципліни "%s" не задано годин жодної паралелі.',
             coalesce(v_name, i_discipline_id::text)));
  end if;
  return v_count;
end;
$$;

-- Adds the discipline to the plan; returns the number of parallels stored.
create or replace function pck_study_plan_typ_discipline.sptd_insert(
  i_spt_id varchar, i_discipline_id integer, i_lower_bounds numeric[],
  i_upper_bounds numeric[])
returns integer
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_study_plan_typ_discipline.lock_typical_for_change(i_spt_id);
  return pck_study_plan_typ_discipline.write_bounds(i_spt_id, i_discipline_id, i_lower_bounds,
                                                    i_upper_bounds);
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.sptd_insert to tavn_user;

-- Replaces the rows of the discipline the editor's row was read with (i_old_discipline_id)
-- by the rows of the row's discipline now. The old discipline may have no rows (the
-- additional time of a plan without it): the row is then simply written.
create or replace procedure pck_study_plan_typ_discipline.sptd_update_also_by_old(
  i_spt_id varchar, i_discipline_id integer, i_old_discipline_id integer,
  i_lower_bounds numeric[], i_upper_bounds numeric[], i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_study_plan_typ_discipline.lock_typical_for_change(i_spt_id);
  perform pck_row_version.check_version(i_row_version,
    pck_study_plan_typ_discipline.rows_version(i_spt_id,
                                               coalesce(i_old_discipline_id, i_discipline_id)));
  delete from study_plan_typ_discipline
   where study_plan_typical_id = i_spt_id
     and discipline_id = coalesce(i_old_discipline_id, i_discipline_id);
  perform pck_study_plan_typ_discipline.write_bounds(i_spt_id, i_discipline_id, i_lower_bounds,
                                                    i_upper_bounds);
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.sptd_update_also_by_old to tavn_user;

create or replace procedure pck_study_plan_typ_discipline.sptd_delete(i_spt_id varchar,
                                                                      i_discipline_id integer,
                                                                      i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_study_plan_typ_discipline.check_admin_right();
  perform pck_school_key.check('study_plan_typical', i_spt_id);
  perform pck_study_plan_typ_discipline.lock_typical_for_change(i_spt_id);
  perform pck_row_version.check_version(i_row_version,
    pck_study_plan_typ_discipline.rows_version(i_spt_id, i_discipline_id));
  delete from study_plan_typ_discipline
   where study_plan_typical_id = i_spt_id and discipline_id = i_discipline_id;
end;
$$;
grant execute on routine pck_study_plan_typ_discipline.sptd_delete to tavn_user;
