-- The statistical returns: the school's languages and profiles of an item (the rows of
-- sections II and III), and the cross-school selections of an education department.

-- ---- Languages and profiles ----

-- The item whose language rows a save changes, locked at the version the editor read. Only the
-- item's own school fills its languages (a holder of the filling right: each routine below
-- asks it first), and only while the item is not yet accepted or refused; an item another
-- workstation changed or deleted since is refused.
create or replace function pck_znz.lock_lang_item(i_item_id varchar, i_item_row_version varchar)
returns znz_item
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
  if pck_setting.get_organization_kind() is distinct from 2 then
    perform pck_error.raise_application_error(-20928,
      'Мовність і профільність звіту заповнює лише школа.');
  end if;
  v_item := pck_znz.lock_item(i_item_id, i_item_row_version);
  if v_item.item_state_id <> 0 then
    perform pck_error.raise_application_error(-20921,
      'Звіт уже опрацьовано (прийнято або відхилено): змінювати його значення не можна.');
  end if;
  return v_item;
end;
$$;

-- A new row of a part: the entry must be one the part offers and not yet in it.
create or replace procedure pck_znz.znz_lang_insert(i_lang_id varchar, i_item_id varchar,
                                                    i_part_id integer,
                                                    i_discipline_id integer,
                                                    i_order_id integer,
                                                    i_item_row_version varchar,
                                                    out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_part dict_znz_lang_part%rowtype;
  v_offered boolean;
begin
  perform pck_znz.check_fill_right();
  v_item := pck_znz.lock_lang_item(i_item_id, i_item_row_version);
  select * into v_part from dict_znz_lang_part p
   where p.part_id = i_part_id and p.report_id = v_item.report_id;
  if not found then
    perform pck_error.raise_application_error(-20929,
      'Такого розділу мовності та профільності в цьому звіті немає.');
  end if;
  if i_lang_id is null or length(i_lang_id) <> 12 then
    perform pck_error.raise_application_error(-20929, 'Ключ нового рядка неправильний.');
  end if;
  -- The part's query is the dictionary's own (seeded), never the caller's.
  execute format('select exists (select from (%s) p where p.id_field = $1)', v_part.sql_prompt)
     into v_offered
    using i_discipline_id;
  if not v_offered then
    perform pck_error.raise_application_error(-20929,
      format('Розділ «%s» такого рядка не пропонує.', v_part.part_name));
  end if;
  insert into znz_lang (lang_id, item_id, part_id, discipline_id, order_id)
  values (i_lang_id, i_item_id, i_part_id, i_discipline_id, i_order_id)
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_znz.znz_lang_insert to tavn_user;

-- A row's number within its part; nothing else of a row changes.
create or replace procedure pck_znz.znz_lang_update(i_lang_id varchar, i_order_id integer,
                                                    i_row_version varchar,
                                                    i_item_row_version varchar,
                                                    out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item_id varchar;
begin
  perform pck_znz.check_fill_right();
  select zl.item_id into v_item_id from znz_lang zl where zl.lang_id = i_lang_id;
  if v_item_id is not null then
    perform pck_znz.lock_lang_item(v_item_id, i_item_row_version);
  end if;
  perform pck_row_version.lock_row('znz_lang', 'lang_id', i_lang_id, i_row_version,
    'Рядки мовності змінено іншим користувачем. Оновіть дані.');
  update znz_lang zl set order_id = i_order_id
   where zl.lang_id = i_lang_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_znz.znz_lang_update to tavn_user;

create or replace procedure pck_znz.znz_lang_delete(i_lang_id varchar, i_row_version varchar,
                                                    i_item_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item_id varchar;
begin
  perform pck_znz.check_fill_right();
  select zl.item_id into v_item_id from znz_lang zl where zl.lang_id = i_lang_id;
  if v_item_id is not null then
    perform pck_znz.lock_lang_item(v_item_id, i_item_row_version);
  end if;
  perform pck_row_version.lock_row('znz_lang', 'lang_id', i_lang_id, i_row_version,
    'Рядки мовності змінено іншим користувачем. Оновіть дані.');
  delete from znz_lang zl where zl.lang_id = i_lang_id;
end;
$$;
grant execute on routine pck_znz.znz_lang_delete to tavn_user;

-- Ends a save of the current item's language rows, in its transaction: every part numbers its
-- rows 1, 2, … without a gap and holds no more than it allows. The item gets a new version, so
-- that another editor of its languages (or of its values) who read it before is refused.
create or replace procedure pck_znz.znz_lang_check_holes(i_item_row_version varchar,
                                                         out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item_id varchar := pck_znz.znz_item_id();
  v_bad record;
begin
  perform pck_znz.check_fill_right();
  if v_item_id is null then
    perform pck_error.raise_application_error(-20924, 'Звіт не вибрано.');
  end if;
  perform pck_znz.lock_lang_item(v_item_id, i_item_row_version);
  select p.part_name, count(*) as row_count, max(zl.order_id) as last_order, p.max_row_count
    into v_bad
    from znz_lang zl join dict_znz_lang_part p on p.part_id = zl.part_id
   where zl.item_id = v_item_id
   group by p.part_id, p.part_name, p.max_row_count
  having max(zl.order_id) <> count(*) or count(*) > p.max_row_count
   order by p.part_id
   limit 1;
  if found then
    if v_bad.row_count > v_bad.max_row_count then
      perform pck_error.raise_application_error(-20930,
        format('У розділі «%s» рядків %s, а дозволено не більше %s.', v_bad.part_name,
               v_bad.row_count, v_bad.max_row_count));
    end if;
    perform pck_error.raise_application_error(-20930,
      format('У розділі «%s» рядки пронумеровано з пропуском.', v_bad.part_name));
  end if;
  perform pck_row_version.touch_row('znz_item', 'item_id', v_item_id);
  o_row_version := pck_row_version.row_version('znz_item', 'item_id', v_item_id);
end;
$$;
grant execute on routine pck_znz.znz_lang_check_holes to tavn_user;

-- The parts among the given ones (their numbers, comma-separated) that the current item has no
-- row in, their names joined; null when every one is filled. Numbers that are not a part are
-- passed over.
create or replace function pck_znz.check_dict_lang_filling(a_lang_parts_numbers varchar)
returns varchar
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select string_agg('"' || p.part_name || '"', ', ' order by p.part_id)
    from dict_znz_lang_part p
   where p.part_id::text = any (select trim(n)
                                  from unnest(string_to_array(a_lang_parts_numbers, ',')) n)
     and p.report_id = pck_znz.znz_report_id()
     and not exists (select from znz_lang zl
                      where zl.item_id = pck_znz.znz_item_id() and zl.part_id = p.part_id)
$$;
grant execute on routine pck_znz.check_dict_lang_filling to tavn_user;

-- ---- Cross-school selections ----

-- Hides a parameter from the selections (i_is_delete 0) or shows it again (1). A delta: a
-- parameter already hidden or shown is left so. An education department's administrators only.
create or replace procedure pck_znz.del_ins_znz_hide_param(i_parameter_id varchar,
                                                           i_is_delete integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  if not pck_znz.is_department() then
    perform pck_error.raise_application_error(-20931,
      'Видимість параметрів вибірок налаштовує лише відділ освіти.');
  end if;
  if not exists (select from znz_parameter zp where zp.parameter_id = i_parameter_id) then
    perform pck_error.raise_application_error(-20923, 'Такого параметра у звітах немає.');
  end if;
  if i_is_delete = 1 then
    delete from znz_link_hide_param h where h.parameter_id = i_parameter_id;
  else
    insert into znz_link_hide_param (parameter_id) values (i_parameter_id)
    on conflict do nothing;
  end if;
end;
$$;
grant execute on routine pck_znz.del_ins_znz_hide_param to tavn_user;

-- The two queries of a selection over a chapter (by its number) of a template: the header
-- (col_name, col_hint: one row per visible parameter of the chapter) and the body (one row per
-- school the installation serves that has an item of the template for :year_id; per parameter
-- the sum of the numbers its cells hold). Names are quoted, values are literals: nothing of
-- what the dictionaries hold can change what the queries do.
create or replace procedure pck_znz.get_rajono_query_sql(i_report_id integer,
                                                         i_chapter_id integer,
                                                         out i_header_sql text,
                                                         out i_body_sql text)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_header text := '';
  v_columns text := '';
  v_count integer := 0;
  r record;
begin
  for r in
    select zp.parameter_id, zp.parameter_name, coalesce(zp.comments, zp.parameter_name) as hint
      from znz_parameter zp
      join znz_link_parameter_chapter lc on lc.parameter_id = zp.parameter_id
      join dict_znz_chapter c on c.chapter_id = lc.chapter_id
     where c.report_id = i_report_id and c.chapter_number = i_chapter_id
       and zp.report_id = i_report_id and zp.is_text = 0
       and not exists (select from znz_link_hide_param h where h.parameter_id = zp.parameter_id)
     order by (select min(li.line) from znz_link_parameter_index li
                where li.parameter_id = zp.parameter_id),
              (select min(li.col) from znz_link_parameter_index li
                where li.parameter_id = zp.parameter_id),
              zp.parameter_name
  loop
    v_count := v_count + 1;
    v_header := v_header || case when v_count = 1 then '' else ', ' end
                || format('(%L, %L, %s)', r.parameter_name, r.hint, v_count);
    v_columns := v_columns
      || format(', sum(case when v.parameter_id = %L and trim(v.value) ~ %L '
                || 'then replace(trim(v.value), '','', ''.'')::numeric end) as %I',
                r.parameter_id, '^-?[0-9]+([.,][0-9]+)?$', r.parameter_name);
  end loop;
  if v_header = '' then
    i_header_sql := 'select null::varchar as col_name, null::varchar as col_hint where false';
  else
    i_header_sql := 'select h.col_name, h.col_hint from (values ' || v_header
                    || ') h (col_name, col_hint, n) order by h.n';
  end if;
  i_body_sql :=
    'select zi.rowid as "ROWID", ds.school_id, ds.school_number, ds.school_name, '
    || 'ds.accreditation_level_id, ds.district_id, zi.item_id' || v_columns
    || ' from znz_item zi join dict_school ds on ds.school_id = zi.school_id'
    || ' left join znz_report_value v on v.item_id = zi.item_id'
    || format(' where zi.report_id = %s', i_report_id)
    || ' and zi.study_year_id = :year_id and pck_znz.has_school_right(zi.school_id)'
    || ' group by zi.rowid, ds.school_id, ds.school_number, ds.school_name,'
    || ' ds.accreditation_level_id, ds.district_id, zi.item_id';
end;
$$;
grant execute on routine pck_znz.get_rajono_query_sql to tavn_user;

-- The help of a selection's column: which cells of the form the parameter (by its name, in
-- any letter case) sums, one line each, as the column's help window shows them. Nothing for a
-- parameter without cells.
create or replace function pck_znz.znz_column_help(i_parameter_name varchar)
returns setof text
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_parameter_id varchar;
  v_chapter text;
  v record;
  r record;
  v_holes integer;
  v_n integer := 0;
  v_col text;
begin
  select zp.parameter_id into v_parameter_id from znz_parameter zp
   where upper(zp.parameter_name) = upper(i_parameter_name)
   order by zp.parameter_id limit 1;
  if v_parameter_id is null then
    return;
  end if;
  select trim(to_char(min(c.chapter_number), 'RN')) into v_chapter
    from znz_link_parameter_chapter lc join dict_znz_chapter c on c.chapter_id = lc.chapter_id
   where lc.parameter_id = v_parameter_id;
  select min(li.col) as min_col, max(li.col) as max_col, min(li.line) as min_line,
         max(li.line) as max_line, count(*) as cells
    into v
    from znz_link_parameter_index li where li.parameter_id = v_parameter_id;
  if v.cells = 0 then
    return;
  end if;
  v_holes := (v.max_col - v.min_col + 1) * (v.max_line - v.min_line + 1) - v.cells;
  v_col := case when v.min_col = -1 then '' else ', графа ' || v.min_col end;
  if v_holes <> 0 then
    return next 'Комірка містить суму таких чисел:';
    for r in select li.col, li.line from znz_link_parameter_index li
              where li.parameter_id = v_parameter_id order by li.col, li.line loop
      v_n := v_n + 1;
      return next v_n || '. розділ ' || v_chapter
                  || case when r.col = -1 then '' else ', графа ' || r.col end
                  || ', рядок ' || r.line || '.';
    end loop;
  elsif v.cells = 1 then
    return next 'Кожне число поточної колонки відповідає такій комірці звіту: розділ '
                || v_chapter || v_col || ', рядок ' || v.min_line || '.';
  elsif v.min_line = v.max_line then
    return next 'Кожне число поточної колонки містить суму таких комірок звіту: розділ '
                || v_chapter || ', рядок ' || v.min_line || ', графи ' || v.min_col || '-'
                || v.max_col || '.';
  elsif v.min_col = v.max_col then
    return next 'Кожне число поточної колонки містить суму таких комірок звіту: розділ '
                || v_chapter || v_col || ', рядки ' || v.min_line || '-' || v.max_line || '.';
  else
    return next 'Кожне число поточної колонки містить суму всіх комірок звіту в такому '
                || 'діапазоні: розділ ' || v_chapter || ', рядки ' || v.min_line || '-'
                || v.max_line || ', графи ' || v.min_col || '-' || v.max_col || '.';
  end if;
end;
$$;
grant execute on routine pck_znz.znz_column_help to tavn_user;
