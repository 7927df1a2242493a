-- Writes of the school's after-school groups, clubs and electives (divisions). Only an
-- administrator of an installation that serves a school keeps them, as the division list
-- itself allows; every routine that writes asks that first. A division always belongs to the
-- installation's school (the setting SCHOOL_ID); one of another school is never changed here.
create schema if not exists pck_division;

create or replace function pck_division.check_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if pck_setting.get_organization_kind() <> 2 then
    perform pck_error.raise_application_error(-20490,
      'ГПД, гуртки, факультативи ведуться лише в установці, що обслуговує школу.');
  end if;
end;
$$;

-- A division a pupil or an employee is put into is one of the installation's school.
create or replace function pck_division.check_own_division(i_division_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not exists (select from division d where d.division_id = i_division_id
                    and d.school_id is not distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20491,
      'ГПД, гурток, факультатив змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
end;
$$;

-- The division of this school, locked for the change, or the error that another user
-- changed or deleted it meanwhile.
create or replace function pck_division.lock_division(i_division_id varchar)
returns tavn.division
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_row division;
begin
  select * into v_row
    from division d
   where d.division_id = i_division_id
     and d.school_id is not distinct from pck_setting.get_school_id()
     for update;
  if not found then
    perform pck_error.raise_application_error(-20491,
      'ГПД, гурток, факультатив змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_row;
end;
$$;

create or replace function pck_division.check_new_key(i_key varchar)
returns void
language plpgsql
immutable
as $$
begin
  if i_key is null or i_key !~ '^[0-9A-Z]{12}$' then
    perform pck_error.raise_application_error(-20492,
      format('Некоректний ключ ГПД, гуртка, факультативу: "%s".', left(i_key, 40)));
  end if;
end;
$$;

create or replace procedure pck_division.division_insert(
  out o_doa__rowid bigint, i_division_id varchar, i_study_year_id integer,
  i_cabinet_id varchar, i_educational_language_id integer, i_division_type_id integer,
  i_division_direction_id integer, i_division_profile_id integer, i_is_under_school integer,
  i_division_name varchar, i_division_short_name varchar, i_pupil_count integer,
  i_is_paid_division integer, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_division.check_right();
  perform pck_school_key.check('division', i_division_id, 'cabinet', i_cabinet_id);
  perform pck_division.check_new_key(i_division_id);
  insert into division (division_id, study_year_id, cabinet_id, educational_language_id,
                        division_type_id, division_direction_id, division_profile_id,
                        is_under_school, division_name, division_short_name, pupil_count,
                        is_paid_division, school_id)
  values (i_division_id, i_study_year_id, nullif(i_cabinet_id, ''), i_educational_language_id,
          i_division_type_id, coalesce(i_division_direction_id, 0),
          coalesce(i_division_profile_id, 0), coalesce(i_is_under_school, 0),
          nullif(trim(i_division_name), ''), nullif(i_division_short_name, ''), i_pupil_count,
          coalesce(i_is_paid_division, 0), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_division.division_insert to tavn_user;

create or replace procedure pck_division.division_update(
  i_division_id varchar, i_study_year_id integer, i_cabinet_id varchar,
  i_educational_language_id integer, i_division_type_id integer,
  i_division_direction_id integer, i_division_profile_id integer, i_is_under_school integer,
  i_division_name varchar, i_division_short_name varchar, i_pupil_count integer,
  i_is_paid_division integer, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_division.check_right();
  perform pck_school_key.check('division', i_division_id, 'cabinet', i_cabinet_id);
  perform pck_division.lock_division(i_division_id);
  perform pck_row_version.lock_row('division', 'division_id', i_division_id, i_row_version);
  update division
     set study_year_id = i_study_year_id,
         cabinet_id = nullif(i_cabinet_id, ''),
         educational_language_id = i_educational_language_id,
         division_type_id = i_division_type_id,
         division_direction_id = coalesce(i_division_direction_id, 0),
         division_profile_id = coalesce(i_division_profile_id, 0),
         is_under_school = coalesce(i_is_under_school, 0),
         division_name = nullif(trim(i_division_name), ''),
         division_short_name = nullif(i_division_short_name, ''),
         pupil_count = i_pupil_count,
         is_paid_division = coalesce(i_is_paid_division, 0)
   where division_id = i_division_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_division.division_update to tavn_user;

-- Deletes the division with its teachers' hours (emp_division goes with it). Records of other
-- areas that name the division refuse the deletion through their foreign keys.
create or replace procedure pck_division.division_delete(i_division_id varchar,
                                                         i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_division.check_right();
  perform pck_school_key.check('division', i_division_id);
  perform pck_division.lock_division(i_division_id);
  perform pck_row_version.lock_row('division', 'division_id', i_division_id, i_row_version);
  delete from division where division_id = i_division_id;
end;
$$;
grant execute on routine pck_division.division_delete to tavn_user;

-- Next year's divisions from the chosen ones (keys separated by commas): each goes to the
-- next study year in the dictionary with its names, type, direction, profile, language,
-- cabinet, planned number of pupils and flags; the teachers are assigned anew for the new
-- year. A division whose name the school already has in that year is left as it is. No study
-- year after a division's year refuses the whole list (ORA-20493, with the real years).
create or replace procedure pck_division.transfer_divs(i_div_list varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_ids varchar[];
  v_src record;
  v_next_year integer;
begin
  perform pck_division.check_right();
  perform pck_school_key.check_list('division', string_to_array(i_div_list, ','));
  select array_agg(distinct trim(x)) into v_ids
    from unnest(string_to_array(i_div_list, ',')) x
   where trim(x) <> '';
  if v_ids is null then
    perform pck_error.raise_application_error(-20494,
      'Не вибрано жодного ГПД, гуртка, факультативу');
  end if;
  if exists (select from unnest(v_ids) k
              where not exists (select from division d
                                 where d.division_id = k
                                   and d.school_id is not distinct from
                                       pck_setting.get_school_id())) then
    perform pck_error.raise_application_error(-20491,
      'ГПД, гурток, факультатив змінено або видалено іншим користувачем. Оновіть дані.');
  end if;

  for v_src in
    select d.*
      from division d
     where d.division_id = any (v_ids)
     order by d.study_year_id, d.division_name
       for update of d
  loop
    select min(y.study_year_id) into v_next_year
      from dict_study_year y
     where y.study_year_id > v_src.study_year_id;
    if v_next_year is null then
      perform pck_error.raise_application_error(-20493,
        format(E'Неможливо створити ГПД, гурток, факультатив на наступний рік.\r\n'
               'В довіднику "Навчальні роки" не існує %s/%s навчального року.',
               v_src.study_year_id + 1, v_src.study_year_id + 2));
    end if;
    if not exists (select from division d
                    where d.study_year_id = v_next_year
                      and d.school_id is not distinct from v_src.school_id
                      and d.division_name = v_src.division_name) then
      insert into division (division_id, division_name, division_short_name, study_year_id,
                            school_id, cabinet_id, division_type_id, division_direction_id,
                            division_profile_id, educational_language_id, pupil_count,
                            is_under_school, is_paid_division)
      values (get_unique_12(), v_src.division_name, v_src.division_short_name, v_next_year,
              v_src.school_id, v_src.cabinet_id, v_src.division_type_id,
              v_src.division_direction_id, v_src.division_profile_id,
              v_src.educational_language_id, v_src.pupil_count, v_src.is_under_school,
              v_src.is_paid_division);
    end if;
  end loop;
end;
$$;
grant execute on routine pck_division.transfer_divs to tavn_user;
