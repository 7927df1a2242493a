-- Administration: work that only the program's administrators start from its menus.
create schema if not exists pck_admin;

-- Optimizer statistics of every table of an application schema (the administrators' menu
-- command "Збір статистики"). Program users own no table and may not analyze one, so the
-- routine runs with its owner's rights, for administrators only, and only on the tables its
-- owner owns in that schema. Table names are quoted as identifiers, never pasted. Errors pass
-- to the caller.
create or replace function pck_admin.analyze_schema(i_owner varchar) returns void
  language plpgsql volatile security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  t record;
begin
  perform pck_user_management_shared.check_admin_right();
  for t in
    select n.nspname, c.relname
      from pg_catalog.pg_class c
      join pg_catalog.pg_namespace n on n.oid = c.relnamespace
     where n.nspname = lower(i_owner)
       and c.relkind in ('r', 'p', 'm')
       and c.relowner = (select r.oid from pg_catalog.pg_roles r where r.rolname = current_user)
     order by c.relname
  loop
    execute format('analyze %I.%I', t.nspname, t.relname);
  end loop;
end
$$;
grant execute on routine pck_admin.analyze_schema to tavn_user;

comment on function pck_admin.analyze_schema(varchar) is
  'Optimizer statistics of every table of the schema';

-- Writes one setting of the whole installation after the caller's checks: the key must be a
-- known setting and the value must read as its kind. The setting's new version is returned.
create or replace function pck_admin.write_setting(i_setting_id varchar,
                                                   i_setting_value varchar)
  returns varchar
  language plpgsql volatile
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_kind    varchar(1);
  v_value   varchar(2000) := nullif(btrim(i_setting_value), '');
  v_number  numeric;
  v_version varchar;
begin
  select s.value_kind into v_kind from setting s where s.setting_id = upper(i_setting_id);
  if not found then
    perform pck_error.raise_application_error(-20112,
      format('Невідомий параметр налаштувань: %s.', i_setting_id));
  end if;
  begin
    case v_kind
      when 'I', 'N' then
        -- "NaN" and "Infinity" read as numbers but are none; an integer is not rounded.
        v_number := v_value::numeric;
        if v_number in ('NaN', 'Infinity', '-Infinity')
           or (v_kind = 'I' and v_number <> trunc(v_number)) then
          raise invalid_text_representation;
        end if;
        v_value := case v_kind when 'I' then v_number::integer::varchar
                                        else v_number::varchar end;
      when 'D' then v_value := to_char(pck_setting.text_to_date(v_value), 'DD.MM.YYYY');
      else null;
    end case;
  exception
    when invalid_text_representation or datetime_field_overflow or invalid_datetime_format
         or numeric_value_out_of_range then
      perform pck_error.raise_application_error(-20113,
        format('Значення "%s" не підходить для параметра %s.', i_setting_value, i_setting_id));
  end;
  update setting set setting_value = v_value where setting_id = upper(i_setting_id)
  returning xmin::text into v_version;
  return v_version;
end;
$$;

-- Changes one setting of the whole installation (the preferences' server-kept keys), as the
-- settings window read it (i_row_version): a setting another administrator changed since is
-- refused, and its new version given back. Only an administrator may.
create or replace procedure pck_admin.change_global_preferences(i_setting_id varchar,
                                                               i_setting_value varchar,
                                                               i_row_version varchar,
                                                               out o_row_version varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if not exists (select from setting s where s.setting_id = upper(i_setting_id)) then
    perform pck_error.raise_application_error(-20112,
      format('Невідомий параметр налаштувань: %s.', i_setting_id));
  end if;
  perform pck_row_version.lock_row('tavn.setting', 'setting_id', upper(i_setting_id),
                                   i_row_version);
  o_row_version := pck_admin.write_setting(i_setting_id, i_setting_value);
end;
$$;
grant execute on routine pck_admin.change_global_preferences to tavn_user;

-- The parameters of the automatic timetabling job being started (the settings SCH_AUTO_*),
-- kept by the timetabling wizard in the start's transaction for its next start. Only an
-- administrator may; no other setting is written here.
create or replace procedure pck_admin.keep_job_setting(i_setting_id varchar,
                                                      i_setting_value varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if upper(coalesce(i_setting_id, '')) not like 'SCH\_AUTO\_%' then
    perform pck_error.raise_application_error(-20112,
      format('Невідомий параметр налаштувань: %s.', i_setting_id));
  end if;
  perform pck_admin.write_setting(i_setting_id, i_setting_value);
end;
$$;
grant execute on routine pck_admin.keep_job_setting to tavn_user;

-- The SQL trace of the caller's own session (the administrators' developer key): every
-- statement of the session in the server's log (1), or back to the server's default (0).
-- Only this session changes: nothing is stored on the user's role, and no program user has a
-- right to the setting itself. The value is returned.
create or replace function pck_admin.set_sql_trace(i_enabled integer) returns integer
  language plpgsql volatile security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if i_enabled = 1 then
    perform pg_catalog.set_config('log_min_duration_statement', '0', false);
  else
    perform pg_catalog.set_config('log_min_duration_statement', '-1', false);
  end if;
  return case when i_enabled = 1 then 1 else 0 end;
end
$$;
grant execute on routine pck_admin.set_sql_trace to tavn_user;

comment on function pck_admin.set_sql_trace(integer) is
  'Every statement of the session in the server log (1) or not (0); administrators only';

-- The version of the two shifts the settings window shows (the first and the second), as it
-- reads it: "1:xmin,2:xmin"; with i_lock the rows are locked first.
create or replace function pck_admin.study_mode_version(i_lock boolean)
  returns text
  language plpgsql volatile
  set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_lock then
    perform from dict_lesson_session s where s.lesson_session_id in (1, 2) for update;
  end if;
  return (select string_agg(s.lesson_session_id || ':' || s.xmin::text, ','
                            order by s.lesson_session_id)
            from dict_lesson_session s where s.lesson_session_id in (1, 2));
end;
$$;

-- The school's second shift: its first lesson and how many lessons it has. It starts at the
-- earliest with the first shift and at the latest right after it, and ends by the 14th lesson
-- of the day; "both shifts" then spans from the first shift's start to the later end.
-- Administrators only.
create or replace procedure pck_admin.change_study_mode(i_ses2_first_less integer,
                                                       i_ses2_lesson_qnt integer,
                                                       i_row_version varchar,
                                                       out o_row_version varchar)
  language plpgsql security definer
  set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_first_start integer;
  v_first_count integer;
begin
  perform pck_user_management_shared.check_admin_right();
  -- The two shifts as the settings window read them ("1:version,2:version").
  perform pck_row_version.check_version(i_row_version, pck_admin.study_mode_version(true));
  select coalesce(first_lesson, 1), coalesce(lesson_quantity, 1)
    into v_first_start, v_first_count
    from dict_lesson_session where lesson_session_id = 1;
  if not found or i_ses2_first_less is null or i_ses2_lesson_qnt is null
     or i_ses2_first_less < v_first_start or i_ses2_first_less > v_first_start + v_first_count
     or i_ses2_lesson_qnt < 1 or i_ses2_first_less + i_ses2_lesson_qnt - 1 > 14 then
    perform pck_error.raise_application_error(-20117,
      'Друга зміна має починатися не раніше першої і не пізніше уроку після її кінця, '
      'а закінчуватися не пізніше 14-го уроку.');
  end if;
  update dict_lesson_session
     set first_lesson = i_ses2_first_less, lesson_quantity = i_ses2_lesson_qnt
   where lesson_session_id = 2;
  update dict_lesson_session
     set first_lesson = v_first_start,
         lesson_quantity = greatest(v_first_start + v_first_count,
                                    i_ses2_first_less + i_ses2_lesson_qnt) - v_first_start
   where lesson_session_id = 3;
  o_row_version := pck_admin.study_mode_version(false);
end;
$$;
grant execute on routine pck_admin.change_study_mode to tavn_user;
