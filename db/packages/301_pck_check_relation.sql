-- Checks before a dictionary row is deleted: a row that other records still name is
-- refused with an application error the dictionary editor expects (its constant in
-- dict_app_error). Some of the naming tables come with later areas of the program: a table
-- that does not exist yet names nothing.
create schema if not exists pck_check_relation;

-- Whether table.column holds the value somewhere. Names are quoted, the value bound.
create or replace function pck_check_relation.has_reference(i_table varchar, i_column varchar,
                                                            i_value varchar)
returns boolean
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean;
begin
  if i_value is null
     or not exists (select from information_schema.columns c
                     where c.table_schema = 'tavn' and c.table_name = i_table
                       and c.column_name = i_column) then
    return false;
  end if;
  execute format('select exists (select from tavn.%I where %I::varchar = $1)', i_table, i_column)
     into v_found using i_value;
  return v_found;
end;
$$;
grant execute on routine pck_check_relation.has_reference to tavn_user;

create or replace function pck_check_relation.raise_if_referenced(
  i_table varchar, i_column varchar, i_value varchar, i_code integer, i_message varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if pck_check_relation.has_reference(i_table, i_column, i_value) then
    perform pck_error.raise_application_error(i_code, i_message);
  end if;
end;
$$;
grant execute on routine pck_check_relation.raise_if_referenced to tavn_user;

-- i_is_detail 1 would list the naming records in the check journal; the editor asks with 0,
-- and the first naming record found refuses the deletion.
create or replace procedure pck_check_relation.complex_check_cabinet(i_cabinet_id varchar,
                                                                    i_is_detail integer)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_check_relation.raise_if_referenced('cabinet_discipline', 'cabinet_id',
    i_cabinet_id, -20201, 'Кабінет закріплено за дисциплінами. Видалення неможливе.');
  perform pck_check_relation.raise_if_referenced('department', 'cabinet_id', i_cabinet_id,
    -20202, 'Кабінет закріплено за навчальним класом. Видалення неможливе.');
  perform pck_check_relation.raise_if_referenced('division', 'cabinet_id', i_cabinet_id,
    -20203, 'Кабінет закріплено за ГПД, гуртком чи факультативом. Видалення неможливе.');
  perform pck_check_relation.raise_if_referenced('lesson', 'cabinet_id', i_cabinet_id,
    -20204, 'У кабінеті заплановано уроки. Видалення неможливе.');
  perform pck_check_relation.raise_if_referenced('lesson_substitution', 'cabinet_id',
    i_cabinet_id, -20205, 'Кабінет використовується в замінах уроків. Видалення неможливе.');
  perform pck_check_relation.raise_if_referenced('schedule', 'cabinet_id', i_cabinet_id,
    -20206, 'Кабінет використовується в розкладі уроків. Видалення неможливе.');
end;
$$;
grant execute on routine pck_check_relation.complex_check_cabinet to tavn_user;

create or replace procedure pck_check_relation.complex_check_building(i_building_id varchar,
                                                                     i_is_detail integer)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_check_relation.raise_if_referenced('dict_building_floor', 'building_id',
    i_building_id, -20207,
    'У будівлі є поверхи (довідник "Поверхи будівель"). Видалення неможливе.');
end;
$$;
grant execute on routine pck_check_relation.complex_check_building to tavn_user;

create or replace procedure pck_check_relation.complex_check_floor(i_floor_id varchar,
                                                                  i_is_detail integer)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_check_relation.raise_if_referenced('dict_building_floor', 'floor_id', i_floor_id,
    -20208, 'Поверх є в будівлях (довідник "Поверхи будівель"). Видалення неможливе.');
end;
$$;
grant execute on routine pck_check_relation.complex_check_floor to tavn_user;
