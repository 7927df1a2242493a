-- The statistical returns: what the dictionaries call.
create schema if not exists pck_znz;

-- Which index of the 83-РВК return ("megadiscipline", group 7) a discipline counts under;
-- no index takes the discipline out of the return. Written as the dictionary read the
-- discipline's link (i_row_version, null for none): a link another user set, changed or removed
-- meanwhile refuses the save. The new link's version is given back (null for none).
create or replace procedure pck_znz.megadiscipine_update(i_discipline_id integer,
                                                        i_index_id integer,
                                                        i_row_version varchar,
                                                        out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_version text;
begin
  perform pck_admin_dict.check_dictionary_right();
  -- The discipline is locked, so that no link is added beside the one checked.
  perform from dict_discipline d where d.discipline_id = i_discipline_id for update;
  select l.xmin::text into v_version
    from znz_link_disc_index l where l.discipline_id = i_discipline_id for update;
  perform pck_row_version.check_version(i_row_version, v_version);
  if i_index_id is not null
     and not exists (select from znz_index zi
                      where zi.index_id = i_index_id and zi.index_group_id = 7) then
    perform pck_error.raise_application_error(-20126,
      'Обрано показник, якого немає серед дисциплін звіту 83-РВК.');
  end if;
  delete from znz_link_disc_index where discipline_id = i_discipline_id;
  if i_index_id is not null then
    insert into znz_link_disc_index (discipline_id, index_id)
    values (i_discipline_id, i_index_id)
    returning xmin::text into o_row_version;
  end if;
end;
$$;
grant execute on routine pck_znz.megadiscipine_update to tavn_user;

-- The special-needs profiles of a school (its passport). Administrators only.
create or replace procedure pck_znz.znz_link_defect_school_ins(out o_doa__rowid bigint,
                                                               i_defect_id integer,
                                                               i_school_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_znz.check_school_right(i_school_id);
  insert into znz_link_defect_school (defect_id, school_id)
  values (i_defect_id, i_school_id)
  returning rowid into o_doa__rowid;
end;
$$;
grant execute on routine pck_znz.znz_link_defect_school_ins to tavn_user;

create or replace procedure pck_znz.znz_link_defect_school_del(i_defect_id integer,
                                                               i_school_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_znz.check_school_right(i_school_id);
  delete from znz_link_defect_school l
   where l.defect_id = i_defect_id and l.school_id = i_school_id;
end;
$$;
grant execute on routine pck_znz.znz_link_defect_school_del to tavn_user;

-- ---- Report items and their cells ----
-- The current report item of the session: set by set_item, read by the getters (and through
-- them by the parameters' SQL, which count for the item's school and study year). Kept in
-- settings of the session, so every connection has its own.

-- Whether the caller may work with the returns of a school: a school's installation with its
-- own school only, a district department with the schools of its district, a city or region
-- department with every school.
create or replace function pck_znz.has_school_right(i_school_id integer)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case (select s.setting_value from setting s where s.setting_id = 'ORGANIZATION_KIND')
           when '2' then exists (select from setting s
                                  where s.setting_id = 'SCHOOL_ID'
                                    and s.setting_value = i_school_id::text)
           when '1' then exists (select from dict_school ds, setting s
                                  where ds.school_id = i_school_id
                                    and s.setting_id = 'DISTRICT_ID'
                                    and ds.district_id::text = s.setting_value)
           when '0' then true
           else false
         end
$$;
-- The item lists show only the items of the schools the installation serves.
grant execute on routine pck_znz.has_school_right to tavn_user;

-- The rights on the returns, as the memberships of their group roles keep them
-- (schema/921_znz_items.sql, seed/927_znz_rights.sql): reading the returns of the schools the
-- installation serves ("Заповнення статистичних звітів" 16, "Прийняття статистичних звітів"
-- 17 or administration), filling them (16 or 1), accepting, refusing and reopening them in an
-- education department (17 or 1). The returns' tables show their rows to readers only (their
-- row-level policies), and every routine that writes a return asks its right first.
create or replace function pck_znz.can_read_returns()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select pg_catalog.pg_has_role(session_user, 'um_tavn_znz', 'MEMBER') $$;
grant execute on routine pck_znz.can_read_returns to tavn_user;

create or replace function pck_znz.can_fill_returns()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select pg_catalog.pg_has_role(session_user, 'um_tavn_znz_fill', 'MEMBER') $$;
grant execute on routine pck_znz.can_fill_returns to tavn_user;

create or replace function pck_znz.can_accept_returns()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select pg_catalog.pg_has_role(session_user, 'um_tavn_znz_accept', 'MEMBER') $$;
grant execute on routine pck_znz.can_accept_returns to tavn_user;

create or replace function pck_znz.check_read_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_znz.can_read_returns() then
    perform pck_error.raise_application_error(-20934,
      'Немає права працювати зі статистичними звітами ("Заповнення статистичних звітів" або '
      || '"Прийняття статистичних звітів").');
  end if;
end;
$$;

create or replace function pck_znz.check_fill_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_znz.can_fill_returns() then
    perform pck_error.raise_application_error(-20932,
      'Немає права заповнювати статистичні звіти ("Заповнення статистичних звітів").');
  end if;
end;
$$;

create or replace function pck_znz.check_accept_right()
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_znz.can_accept_returns() then
    perform pck_error.raise_application_error(-20933,
      'Немає права приймати звіти шкіл ("Прийняття статистичних звітів").');
  end if;
end;
$$;

create or replace function pck_znz.check_school_right(i_school_id integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_znz.has_school_right(i_school_id) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
end;
$$;

create or replace procedure pck_znz.set_item(i_item_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
  perform pck_znz.check_read_right();
  select * into v_item from znz_item zi where zi.item_id = i_item_id;
  if not found then
    perform pck_error.raise_application_error(-20924, 'Звіту з таким ідентифікатором немає.');
  end if;
  if not pck_znz.has_school_right(v_item.school_id) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
  perform set_config('tavn_znz.item_id', v_item.item_id, false);
  perform set_config('tavn_znz.report_id', v_item.report_id::text, false);
  perform set_config('tavn_znz.study_year_id', v_item.study_year_id::text, false);
  perform set_config('tavn_znz.school_id', v_item.school_id::text, false);
end;
$$;
grant execute on routine pck_znz.set_item to tavn_user;

create or replace function pck_znz.znz_item_id()
returns varchar
language sql
stable
as $$ select nullif(current_setting('tavn_znz.item_id', true), '') $$;
grant execute on routine pck_znz.znz_item_id to tavn_user;

create or replace function pck_znz.znz_report_id()
returns integer
language sql
stable
as $$ select nullif(current_setting('tavn_znz.report_id', true), '')::integer $$;
grant execute on routine pck_znz.znz_report_id to tavn_user;

create or replace function pck_znz.znz_study_year_id()
returns integer
language sql
stable
as $$ select nullif(current_setting('tavn_znz.study_year_id', true), '')::integer $$;
grant execute on routine pck_znz.znz_study_year_id to tavn_user;

create or replace function pck_znz.znz_school_id()
returns integer
language sql
stable
as $$ select nullif(current_setting('tavn_znz.school_id', true), '')::integer $$;
grant execute on routine pck_znz.znz_school_id to tavn_user;

-- 1 when the parameter's SQL takes its index list as a bound text. The program binds it so in
-- every case; the flag stays for what reads it.
create or replace function pck_znz.is_param_string_not_subst(i_parameter_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select zp.is_string_not_subst::integer
                     from znz_parameter zp where zp.parameter_id = i_parameter_id), 1)
$$;
grant execute on routine pck_znz.is_param_string_not_subst to tavn_user;

-- Stores one cell of a report item by the names of its parameter and index, replacing what
-- the cell held. Only a holder of the filling right stores, only an item in state 0
-- ("Неопрацьовано") of a school the caller may work with takes values, and a cell of a number
-- parameter (not a text one) holds a number of 0 or more written with "." before the fraction
-- (as the section windows write it), or nothing: whoever calls, a window, a client of his own
-- or an import.
create or replace procedure pck_znz.znz_report_value_insert_by_nm(out o_doa__rowid bigint,
                                                                  i_report_value_id varchar,
                                                                  i_parameter_nm varchar,
                                                                  i_index_name varchar,
                                                                  i_value varchar,
                                                                  i_item_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_parameter znz_parameter%rowtype;
  v_index_id integer;
  v_value varchar := nullif(i_value, '');
begin
  perform pck_znz.check_fill_right();
  select * into v_item from znz_item zi where zi.item_id = i_item_id for update;
  if not found then
    perform pck_error.raise_application_error(-20924, 'Звіту з таким ідентифікатором немає.');
  end if;
  if not pck_znz.has_school_right(v_item.school_id) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права змінювати звіти цієї школи.');
  end if;
  if v_item.item_state_id <> 0 then
    perform pck_error.raise_application_error(-20921,
      'Звіт уже опрацьовано (прийнято або відхилено): змінювати його значення не можна.');
  end if;
  select * into v_parameter from znz_parameter zp where zp.parameter_name = lower(i_parameter_nm);
  if not found then
    perform pck_error.raise_application_error(-20923,
      format('Параметра «%s» у звітах немає.', i_parameter_nm));
  end if;
  select zi.index_id into v_index_id
    from znz_index zi
   where upper(zi.index_name) = upper(i_index_name)
     and (upper(i_index_name) = 'NOINDEX'
          or zi.index_group_id is not distinct from v_parameter.index_group_id)
   order by zi.index_id
   limit 1;
  if v_index_id is null then
    perform pck_error.raise_application_error(-20923,
      format('Показника «%s» у параметра «%s» немає.', i_index_name, i_parameter_nm));
  end if;
  if v_parameter.is_text = 0 and v_value is not null then
    v_value := nullif(btrim(v_value), '');
    if v_value !~ '^[0-9]+([.][0-9]+)?$' then
      perform pck_error.raise_application_error(-20935,
        format('У комірку «%s» (показник «%s») можна записати лише число не менше 0, а не «%s».',
               v_parameter.parameter_name, i_index_name, left(i_value, 100)));
    end if;
  end if;
  insert into znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
  values (i_report_value_id, i_item_id, v_parameter.parameter_id, v_index_id, v_value)
  on conflict on constraint ak_znz_report_value_cell
  do update set value = excluded.value
  returning rowid into o_doa__rowid;
  update znz_item set date_modified = localtimestamp(3) where item_id = i_item_id;
end;
$$;
grant execute on routine pck_znz.znz_report_value_insert_by_nm to tavn_user;

-- ---- The items themselves ----

-- Whether the installation is an education department's (district, city or region): only a
-- department accepts or refuses a school's return, and only its edits are logged.
create or replace function pck_znz.is_department()
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select coalesce((select s.setting_value from setting s
                    where s.setting_id = 'ORGANIZATION_KIND'), '') in ('0', '1')
$$;

-- A new item of a school's return for a study year, in state 0 ("Неопрацьовано"). The key is
-- the client's (a record key); one item per school, year and template (AK_ZNZITEM_S_Y_R).
create or replace procedure pck_znz.znz_item_insert(i_item_id varchar, i_report_id integer,
                                                    i_study_year_id integer,
                                                    i_school_id integer,
                                                    out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_znz.check_fill_right();
  if not coalesce(pck_znz.has_school_right(i_school_id), false) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
  if i_item_id is null or length(i_item_id) <> 12 then
    perform pck_error.raise_application_error(-20924, 'Ключ нового звіту неправильний.');
  end if;
  insert into znz_item (item_id, report_id, study_year_id, school_id, item_state_id)
  values (i_item_id, i_report_id, i_study_year_id, i_school_id, 0)
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_znz.znz_item_insert to tavn_user;

-- The starting dates of a new item: made now, not checked yet. Called right after the insert,
-- in its transaction.
create or replace procedure pck_znz.SetItemParameters(i_item_id varchar, i_report_id integer,
                                                      i_school_id integer,
                                                      out o_doa__rowid bigint)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_znz.check_fill_right();
  if not coalesce(pck_znz.has_school_right(i_school_id), false) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
  update znz_item zi
     set date_modified = localtimestamp(3), date_checked = null
   where zi.item_id = i_item_id and zi.report_id = i_report_id and zi.school_id = i_school_id
  returning zi.rowid into o_doa__rowid;
  if o_doa__rowid is null then
    perform pck_error.raise_application_error(-20924, 'Звіту з таким ідентифікатором немає.');
  end if;
end;
$$;
grant execute on routine pck_znz.SetItemParameters to tavn_user;

-- Locks an item the caller may work with at the version he read; refuses another school's
-- item, an item gone or changed since.
create or replace function pck_znz.lock_item(i_item_id varchar, i_row_version varchar)
returns znz_item
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
  select * into v_item from znz_item zi where zi.item_id = i_item_id;
  if found and not pck_znz.has_school_right(v_item.school_id) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
  perform pck_row_version.lock_row('znz_item', 'item_id', i_item_id, i_row_version,
    'Звіт змінено або видалено іншим користувачем. Оновіть дані.');
  select * into v_item from znz_item zi where zi.item_id = i_item_id;
  return v_item;
end;
$$;

-- Deletes an item with everything that hangs on it (values, language rows, rule results and
-- the log of its changes go by their foreign keys).
create or replace procedure pck_znz.znz_item_delete(i_item_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_znz.check_fill_right();
  perform pck_znz.lock_item(i_item_id, i_row_version);
  delete from znz_item zi where zi.item_id = i_item_id;
end;
$$;
grant execute on routine pck_znz.znz_item_delete to tavn_user;

-- The start of a section window's save: locks the item at the version the window read (another
-- user's save or check since refuses it) and refuses an item no longer in state 0. The cells
-- follow in the same transaction (znz_report_value_insert_by_nm); the window reads the item's
-- new version before it commits.
create or replace procedure pck_znz.znz_item_begin_save(i_item_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
  perform pck_znz.check_fill_right();
  v_item := pck_znz.lock_item(i_item_id, i_row_version);
  if v_item.item_state_id <> 0 then
    perform pck_error.raise_application_error(-20921,
      'Звіт уже опрацьовано (прийнято або відхилено): змінювати його значення не можна.');
  end if;
end;
$$;
grant execute on routine pck_znz.znz_item_begin_save to tavn_user;

-- Whether the caller may see what a cell of this entity kind counts: pupils (0) need the
-- pupils' right, employees (4) the staff's; the rest is the school's structure.
create or replace function pck_znz.can_detalize(i_entity_id integer)
returns boolean
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case i_entity_id
           when 0 then pg_catalog.pg_has_role(session_user, 'um_tavn_pupil', 'MEMBER')
           when 4 then pg_catalog.pg_has_role(session_user, 'um_tavn_staff', 'MEMBER')
           else true
         end
$$;
grant execute on routine pck_znz.can_detalize to tavn_user;

-- Moves an item to state 0 "Неопрацьовано", 1 "Прийнято" or 2 "Відхилено". Only an education
-- department does so, for the schools it serves, and there a holder of the accepting right; a
-- school, or a user without the right, is refused before anything is read.
create or replace procedure pck_znz.znz_change_item_state(i_item_state_id integer,
                                                          i_item_id varchar,
                                                          i_row_version varchar,
                                                          out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
  if not pck_znz.is_department() then
    perform pck_error.raise_application_error(-20925,
      'Змінювати статус звіту може лише відділ освіти.');
  end if;
  perform pck_znz.check_accept_right();
  if i_item_state_id is null
     or not exists (select from dict_znz_item_state s where s.item_state_id = i_item_state_id) then
    perform pck_error.raise_application_error(-20925, 'Такого статусу звіту немає.');
  end if;
  v_item := pck_znz.lock_item(i_item_id, i_row_version);
  update znz_item zi set item_state_id = i_item_state_id
   where zi.item_id = i_item_id
  returning xmin::text into o_row_version;
  insert into log_znz_item_state (item_id, old_item_state_id, item_state_id)
  values (i_item_id, v_item.item_state_id, i_item_state_id);
end;
$$;
grant execute on routine pck_znz.znz_change_item_state to tavn_user;

-- ---- The logs of a department's edits ----

create or replace function pck_znz.log_report_value()
returns trigger
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_flag_shared.is_log_enabled() or not pck_znz.is_department() then
    return null;
  end if;
  if tg_op = 'DELETE' then
    insert into log_znz_report_value (item_id, parameter_id, index_id, value, operation)
    select old.item_id, old.parameter_id, old.index_id, null, 'D'
     where exists (select from znz_item zi where zi.item_id = old.item_id);
  elsif tg_op = 'UPDATE' and new.value is not distinct from old.value then
    null;
  else
    insert into log_znz_report_value (item_id, parameter_id, index_id, value, operation)
    values (new.item_id, new.parameter_id, new.index_id, new.value, left(tg_op, 1));
  end if;
  return null;
end;
$$;

-- Inserts and deletes are logged a statement at a time (an import replaces thousands of cells
-- with logging off, and a row trigger would still be called for each); the same rows, in the
-- order the statement touched them.
create or replace function pck_znz.log_report_value_rows()
returns trigger
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_flag_shared.is_log_enabled() or not pck_znz.is_department() then
    return null;
  end if;
  if tg_op = 'DELETE' then
    insert into log_znz_report_value (item_id, parameter_id, index_id, value, operation)
    select o.item_id, o.parameter_id, o.index_id, null, 'D'
      from old_rows o
     where exists (select from znz_item zi where zi.item_id = o.item_id);
  else
    insert into log_znz_report_value (item_id, parameter_id, index_id, value, operation)
    select n.item_id, n.parameter_id, n.index_id, n.value, 'I'
      from new_rows n;
  end if;
  return null;
end;
$$;

create trigger trg_log_znz_report_value
  after update on tavn.znz_report_value
  for each row execute function pck_znz.log_report_value();
create trigger trg_log_znz_report_value_ins
  after insert on tavn.znz_report_value
  referencing new table as new_rows
  for each statement execute function pck_znz.log_report_value_rows();
create trigger trg_log_znz_report_value_del
  after delete on tavn.znz_report_value
  referencing old table as old_rows
  for each statement execute function pck_znz.log_report_value_rows();

-- A cell of a number parameter (not a text one) holds a number of 0 or more written with "."
-- before the fraction, or nothing, however it is written: by a section window, a client of the
-- user's own or an import of a school's package. Blanks around the number are dropped.
create or replace function pck_znz.check_report_value()
returns trigger
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_parameter znz_parameter%rowtype;
begin
  if new.value is null then
    return new;
  end if;
  select * into v_parameter from znz_parameter zp where zp.parameter_id = new.parameter_id;
  if not found or v_parameter.is_text <> 0 then
    return new;
  end if;
  new.value := nullif(btrim(new.value), '');
  if new.value !~ '^[0-9]+([.][0-9]+)?$' then
    perform pck_error.raise_application_error(-20935,
      format('У комірку «%s» можна записати лише число не менше 0, а не «%s».',
             v_parameter.parameter_name, left(new.value, 100)));
  end if;
  return new;
end;
$$;

create trigger trg_check_znz_report_value
  before insert or update of value, parameter_id on tavn.znz_report_value
  for each row execute function pck_znz.check_report_value();

create or replace function pck_znz.log_setting_tavn()
returns trigger
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_flag_shared.is_log_enabled() or not pck_znz.is_department() then
    return null;
  end if;
  if tg_op = 'INSERT' then
    insert into log_dict_setting_tavn (school_id, old_row, operation)
    values (new.school_id, null, 'I');
  elsif tg_op = 'UPDATE' then
    insert into log_dict_setting_tavn (school_id, old_row, operation)
    values (new.school_id, to_jsonb(old) - 'school_icon', 'U');
  else
    insert into log_dict_setting_tavn (school_id, old_row, operation)
    values (old.school_id, to_jsonb(old) - 'school_icon', 'D');
  end if;
  return null;
end;
$$;

create trigger trg_log_dict_setting_tavn
  after insert or update or delete on tavn.dict_setting_tavn
  for each row execute function pck_znz.log_setting_tavn();

create or replace function pck_znz.log_defect_school()
returns trigger
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if not pck_flag_shared.is_log_enabled() or not pck_znz.is_department() then
    return null;
  end if;
  if tg_op = 'INSERT' then
    insert into log_znz_link_defect_school (school_id, defect_id, operation)
    values (new.school_id, new.defect_id, 'I');
  else
    insert into log_znz_link_defect_school (school_id, defect_id, operation)
    values (old.school_id, old.defect_id, 'D');
  end if;
  return null;
end;
$$;

create trigger trg_log_znz_link_defect_school
  after insert or delete on tavn.znz_link_defect_school
  for each row execute function pck_znz.log_defect_school();

-- ---- What a department changed in a school's return ----

-- A passport field as the list of a department's edits shows it: the names of the
-- dictionaries' entries, "Так"/"Ні" for the flags, the value itself for the rest.
create or replace function pck_znz.passport_field_text(i_field varchar, i_value text)
returns text
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case
           when i_value is null or i_value = '' then null
           when i_field = 'place_type_id' then
             (select t.place_type_name from dict_place_type t
               where t.place_type_id::text = i_value)
           when i_field = 'school_kind_id' then
             (select t.school_kind_name from dict_school_kind t
               where t.school_kind_id::text = i_value)
           when i_field = 'ownership_type_id' then
             (select t.ownership_type_name from dict_ownership_type t
               where t.ownership_type_id::text = i_value)
           when i_field = 'accreditation_level_id' then
             (select t.accreditation_level_name from dict_accreditation_level t
               where t.accreditation_level_id::text = i_value)
           when i_field like 'is\_%' or i_field = 'defects' then
             case when i_value in ('1', 'true') then 'Так' else 'Ні' end
           else i_value
         end
$$;
grant execute on routine pck_znz.passport_field_text to tavn_user;

-- The list of a department's edits of an item ("Перелік правок, внесених в райво"): a line
-- per cell the department wrote last (its place in the printed form and the value written),
-- and a line per field of the school's passport whose value now differs from the one before
-- the department's first edit. Passport lines come first, then the cells by chapter, column
-- and line.
create or replace function pck_znz.rajvo_edits(i_item_id varchar)
returns table (address varchar, sort_key varchar)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with item as (
    select zi.item_id, zi.school_id from znz_item zi
     where zi.item_id = i_item_id and pck_znz.has_school_right(zi.school_id)
  ),
  last_value as (
    select distinct on (l.parameter_id, l.index_id) l.parameter_id, l.index_id, l.value,
           l.operation
      from log_znz_report_value l join item on item.item_id = l.item_id
     order by l.parameter_id, l.index_id, l.log_date desc, l.rowid desc
  ),
  cells as (
    select case when zp.is_text = 1
                then 'Розділ "Загальні параметри"; поле "' || coalesce(zp.comments, '') || '"'
                else 'Розділ ' || coalesce(to_char(dzc.chapter_number, 'FMRN'), '?')
                     || case when zlpi.col = -1 then '' else '; графа ' || coalesce(zlpi.col::text, '?') end
                     || '; рядок ' || coalesce(zlpi.line::text, '?')
           end
           || ': ' || case when lv.operation = 'D' or coalesce(lv.value, '') = ''
                           then '<порожня комірка>' else lv.value end as address,
           '2' || case when zp.is_text = 1 then '0' else '1' end
           || lpad(coalesce(dzc.chapter_number, 0)::text, 3, '0')
           || lpad((case when zlpi.col = -1 then 999 else coalesce(zlpi.col, 0) end)::text, 3, '0')
           || lpad(coalesce(zlpi.line, 0)::text, 3, '0') as sort_key
      from last_value lv
      join znz_parameter zp on zp.parameter_id = lv.parameter_id
      left join znz_link_parameter_chapter zlpc on zlpc.parameter_id = zp.parameter_id
      left join dict_znz_chapter dzc on dzc.chapter_id = zlpc.chapter_id
      left join znz_link_parameter_index zlpi
        on zlpi.parameter_id = lv.parameter_id and zlpi.index_id = lv.index_id
  ),
  before_row as (
    select l.old_row from log_dict_setting_tavn l join item on item.school_id = l.school_id
     order by l.log_date, l.rowid limit 1
  ),
  now_row as (
    select to_jsonb(d) as row from dict_setting_tavn d join item on item.school_id = d.school_id
  ),
  defect_first as (
    select distinct on (l.defect_id) l.defect_id, l.operation
      from log_znz_link_defect_school l join item on item.school_id = l.school_id
     order by l.defect_id, l.log_date, l.rowid
  ),
  defects as (
    select (select count(*) from znz_link_defect_school d join item on item.school_id = d.school_id) > 0
             as now_flag,
           ((select count(*) from znz_link_defect_school d join item on item.school_id = d.school_id
              where not exists (select from defect_first f
                                 where f.defect_id = d.defect_id and f.operation = 'I'))
            + (select count(*) from defect_first f where f.operation = 'D')) > 0 as before_flag,
           exists (select from defect_first) as logged
  ),
  fields (ord, name, col) as (
    values (1, 'КОПФГ', 'school_kod_kopfg'), (2, 'КВЕД', 'school_kod_kved'),
           (3, 'ЗКГНГ', 'school_kod_zkgng'), (4, 'Адреса школи', 'school_address'),
           (5, 'Телефон', 'school_telephone'), (6, 'Тип місцевості', 'place_type_id'),
           (7, 'Тип закладу', 'school_kind_id'), (8, 'Школа - садок', 'is_school_kindergarten'),
           (9, 'Тип власності', 'ownership_type_id'), (10, 'Ступінь закладу', 'accreditation_level_id'),
           (11, 'Поштовий індекс', 'post_index_id'), (12, 'ЄДРПОУ', 'school_kod_edrpou'),
           (13, 'Заклад інтернатного типу', 'is_day_night_school'),
           (14, 'Інтернат для дітей-сиріт і дітей, позбавлених батьківського піклування',
            'is_orphan_day_night_school'),
           (15, 'Спеціалізована (з поглибленим вивченням предметів) школа-інтернат',
            'is_special_day_night_school'),
           (16, 'Кількість учнів до 50', 'is_less_fifty_pupil')
  ),
  passport as (
    select f.name,
           pck_znz.passport_field_text(f.col, n.row ->> f.col) as now_text,
           pck_znz.passport_field_text(f.col, b.old_row ->> f.col) as before_text
      from fields f cross join before_row b left join now_row n on true
    union all
    select 'Спецзаклад',
           pck_znz.passport_field_text('defects', d.now_flag::text),
           pck_znz.passport_field_text('defects', d.before_flag::text)
      from defects d where d.logged
  )
  select ('Паспорт школи; поле "' || p.name || '": ' || coalesce(p.now_text, '')
          || ' (було: ' || coalesce(p.before_text, '<порожня комірка>') || ')')::varchar,
         ('1' || p.name)::varchar
    from passport p
   where p.now_text is distinct from p.before_text
  union all
  select c.address::varchar, c.sort_key::varchar from cells c
  order by 2
$$;
grant execute on routine pck_znz.rajvo_edits to tavn_user;
