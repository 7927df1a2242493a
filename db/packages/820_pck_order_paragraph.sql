-- Writes of the paragraph templates of orders and of their entity instances, and the insert
-- of an order's paragraph by the paragraph picker. Templates are kept by the holders of
-- "Шаблони параграфів наказів" (pck_order.check_template_right), paragraphs by those of
-- "Підготовка наказів"; only where the installation serves a school (pck_order.check_school),
-- in that school's name.
--
-- A template is saved in one transaction: its record first (its update takes the version the
-- editor read), then its instances, deleted and written again under the record's lock. A
-- template that orders use is neither changed nor deleted: its paragraphs' keyword items name
-- its attributes, and the values chosen for them are kept under those names.

-- One template as the editor sends it: is_insert 1 for a template not yet stored;
-- row_version the version the editor read (null for a new template).
create type pck_order.t_dict_order_paragraph as (
  order_paragraph_id   varchar(12),
  order_paragraph_name varchar(80),
  doc_paragraph        text,
  paragraph_type_id    integer,
  updatescript         text,
  is_used              integer,
  is_insert            integer,
  row_version          varchar
);

create type pck_order.t_dict_order_instance_entity as (
  instance_entity_id varchar(12),
  order_entity_id    integer,
  order_paragraph_id varchar(12),
  number_instance    integer,
  is_insert          integer
);

create type pck_order.t_dict_order_par_prm as (
  order_parameter_id     integer,
  order_par_order_prm_id varchar(12),
  parameter_order        integer,
  instance_entity_id     varchar(12),
  is_insert              integer
);

-- The installation's template, locked; refused when it is not there.
create or replace function pck_order.lock_template(i_order_paragraph_id varchar)
returns integer
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_type integer;
begin
  select dop.paragraph_type_id into v_type
    from dict_order_paragraph dop
   where dop.order_paragraph_id = i_order_paragraph_id
     and dop.school_id is not distinct from pck_setting.get_school_id()
     for update;
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Шаблон параграфу змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_type;
end;
$$;

-- How many paragraphs of orders are made of the template: only a count, which the template
-- list asks of every template it opens, so it runs with its owner's rights for every user.
create or replace function pck_order.template_paragraph_is_used(i_templ_paragraph_id varchar)
returns integer
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_school_key.check('order_template', i_templ_paragraph_id);
  return (select count(*)::integer from order_paragraph op
           where op.order_paragraph_id = i_templ_paragraph_id);
end;
$$;
grant execute on routine pck_order.template_paragraph_is_used to tavn_user;

-- A template that an order's paragraph is made of keeps what it is: refused (after its lock,
-- so that a paragraph added meanwhile counts).
create or replace function pck_order.check_template_not_used(i_order_paragraph_id varchar)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if exists (select from order_paragraph op
              where op.order_paragraph_id = i_order_paragraph_id) then
    perform pck_error.raise_application_error(-20811,
      E'Шаблон параграфу вже використовується в наказах!\r\nЗмінювати його не можна.');
  end if;
end;
$$;

create or replace procedure pck_order.upsert_dict_order_paragraph(
  out o_doa__rowid bigint, i_data pck_order.t_dict_order_paragraph, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_name varchar := btrim(i_data.order_paragraph_name);
  v_type integer;
begin
  perform pck_order.check_template_right();
  perform pck_school_key.check('order_template', i_data.order_paragraph_id);
  perform pck_order.check_school();
  if i_data.paragraph_type_id is null then
    perform pck_error.raise_application_error(-20804, 'Не вказано тип параграфу.');
  end if;
  if coalesce(i_data.is_used, 1) not in (0, 1) then
    perform pck_error.raise_application_error(-20804,
      'Ознака використання шаблону може бути лише 1 або 0.');
  end if;
  if coalesce(i_data.is_insert, 0) = 1 then
    perform pck_order.check_new_key(i_data.order_paragraph_id);
  else
    perform pck_row_version.lock_row('tavn.dict_order_paragraph', 'order_paragraph_id',
                                      i_data.order_paragraph_id, i_data.row_version,
      'Шаблон параграфу змінено або видалено іншим користувачем. Оновіть дані.');
    v_type := pck_order.lock_template(i_data.order_paragraph_id);
    perform pck_order.check_template_not_used(i_data.order_paragraph_id);
    if v_type is distinct from i_data.paragraph_type_id and exists (
         select 1 from dict_order_instance_entity die
          where die.order_paragraph_id = i_data.order_paragraph_id) then
      perform pck_error.raise_application_error(-20804,
        'Тип параграфу не можна змінити: для шаблону вже створено екземпляри сутностей.');
    end if;
  end if;
  if exists (select 1 from dict_order_paragraph dop
              where dop.school_id is not distinct from pck_setting.get_school_id()
                and dop.order_paragraph_name = v_name
                and dop.order_paragraph_id <> i_data.order_paragraph_id) then
    perform pck_error.raise_application_error(-20810,
      'Шаблон параграфу з такою назвою вже існує.');
  end if;
  if coalesce(i_data.is_insert, 0) = 1 then
    insert into dict_order_paragraph (order_paragraph_id, order_paragraph_name, doc_paragraph,
                                      paragraph_type_id, is_used, updatescript, school_id)
    values (i_data.order_paragraph_id, v_name, i_data.doc_paragraph, i_data.paragraph_type_id,
            coalesce(i_data.is_used, 1), i_data.updatescript, pck_setting.get_school_id())
    returning rowid, xmin::text into o_doa__rowid, o_row_version;
  else
    update dict_order_paragraph
       set order_paragraph_name = v_name,
           doc_paragraph = i_data.doc_paragraph,
           paragraph_type_id = i_data.paragraph_type_id,
           is_used = coalesce(i_data.is_used, is_used),
           updatescript = i_data.updatescript
     where order_paragraph_id = i_data.order_paragraph_id
    returning rowid, xmin::text into o_doa__rowid, o_row_version;
  end if;
end;
$$;

-- The editor's call: the client passes values only, so the record is made here.
create or replace procedure pck_order.upsert_dict_order_paragraph(
  out o_doa__rowid bigint, i_order_paragraph_id varchar, i_order_paragraph_name varchar,
  i_doc_paragraph text, i_paragraph_type_id integer, i_updatescript text, i_is_used integer,
  i_is_insert integer, i_row_version varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_order.upsert_dict_order_paragraph(o_doa__rowid,
    row(i_order_paragraph_id, i_order_paragraph_name, i_doc_paragraph, i_paragraph_type_id,
        i_updatescript, i_is_used, i_is_insert, i_row_version)::pck_order.t_dict_order_paragraph,
    o_row_version);
end;
$$;
grant execute on routine pck_order.upsert_dict_order_paragraph(varchar, varchar, text, integer, text, integer, integer, varchar) to tavn_user;

-- Every instance of the template goes (with its attributes): the save writes them again. Not
-- those of a template an order uses: its paragraphs would keep keyword items of nothing.
create or replace procedure pck_order.del_inst_entity_for_templ_par(i_order_paragraph_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_template_right();
  perform pck_school_key.check('order_template', i_order_paragraph_id);
  perform pck_order.check_school();
  perform pck_order.lock_template(i_order_paragraph_id);
  perform pck_order.check_template_not_used(i_order_paragraph_id);
  delete from dict_order_instance_entity where order_paragraph_id = i_order_paragraph_id;
end;
$$;
grant execute on routine pck_order.del_inst_entity_for_templ_par to tavn_user;

create or replace procedure pck_order.upsert_dict_order_inst_entity(
  out o_doa__rowid bigint, i_data pck_order.t_dict_order_instance_entity)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_type integer;
begin
  perform pck_order.check_template_right();
  perform pck_school_key.check('order_instance', i_data.instance_entity_id,
                               'order_template', i_data.order_paragraph_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_data.instance_entity_id);
  v_type := pck_order.lock_template(i_data.order_paragraph_id);
  perform pck_order.check_template_not_used(i_data.order_paragraph_id);
  if i_data.number_instance is null or i_data.number_instance < 1
     or not exists (select 1 from dict_paragraph_type_parameter dptp
                      join dict_order_parameter dop
                        on dop.order_parameter_id = dptp.order_parameter_id
                      join dict_order_entity doe on doe.order_entity_id = dop.order_entity_id
                     where dptp.paragraph_type_id = v_type
                       and doe.order_entity_id = i_data.order_entity_id
                       and doe.is_used = 1) then
    perform pck_error.raise_application_error(-20804,
      'Сутність не передбачена типом параграфу шаблону.');
  end if;
  insert into dict_order_instance_entity (instance_entity_id, order_entity_id,
                                          order_paragraph_id, number_instance)
  values (i_data.instance_entity_id, i_data.order_entity_id, i_data.order_paragraph_id,
          i_data.number_instance)
  on conflict (instance_entity_id) do update
     set order_entity_id = excluded.order_entity_id,
         number_instance = excluded.number_instance
   where dict_order_instance_entity.order_paragraph_id = excluded.order_paragraph_id
  returning rowid into o_doa__rowid;
  if o_doa__rowid is null then
    perform pck_error.raise_application_error(-20804,
      'Екземпляр сутності належить іншому шаблону.');
  end if;
end;
$$;

create or replace procedure pck_order.upsert_dict_order_inst_entity(
  out o_doa__rowid bigint, i_instance_entity_id varchar, i_order_entity_id integer,
  i_order_paragraph_id varchar, i_number_instance integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_order.upsert_dict_order_inst_entity(o_doa__rowid,
    row(i_instance_entity_id, i_order_entity_id, i_order_paragraph_id, i_number_instance,
        0)::pck_order.t_dict_order_instance_entity);
end;
$$;
grant execute on routine pck_order.upsert_dict_order_inst_entity(varchar, integer, varchar, integer) to tavn_user;

create or replace procedure pck_order.upsert_dict_order_par_prm(
  out o_doa__rowid bigint, i_data pck_order.t_dict_order_par_prm)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_template varchar;
  v_entity integer;
  v_type integer;
begin
  perform pck_order.check_template_right();
  perform pck_school_key.check('order_attribute', i_data.order_par_order_prm_id,
                               'order_instance', i_data.instance_entity_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_data.order_par_order_prm_id);
  select die.order_paragraph_id, die.order_entity_id into v_template, v_entity
    from dict_order_instance_entity die
   where die.instance_entity_id = i_data.instance_entity_id;
  if not found then
    perform pck_error.raise_application_error(-20804, 'Екземпляра сутності не існує.');
  end if;
  v_type := pck_order.lock_template(v_template);
  perform pck_order.check_template_not_used(v_template);
  if i_data.parameter_order is null or i_data.parameter_order < 1
     or not exists (select 1 from dict_paragraph_type_parameter dptp
                      join dict_order_parameter dop
                        on dop.order_parameter_id = dptp.order_parameter_id
                     where dptp.paragraph_type_id = v_type
                       and dop.order_parameter_id = i_data.order_parameter_id
                       and dop.order_entity_id = v_entity) then
    perform pck_error.raise_application_error(-20804,
      'Реквізит не передбачений для цієї сутності в типі параграфу шаблону.');
  end if;
  insert into dict_order_paragraph_prm (order_par_order_prm_id, instance_entity_id,
                                        order_parameter_id, parameter_order)
  values (i_data.order_par_order_prm_id, i_data.instance_entity_id, i_data.order_parameter_id,
          i_data.parameter_order)
  on conflict (order_par_order_prm_id) do update
     set order_parameter_id = excluded.order_parameter_id,
         parameter_order = excluded.parameter_order
   where dict_order_paragraph_prm.instance_entity_id = excluded.instance_entity_id
  returning rowid into o_doa__rowid;
  if o_doa__rowid is null then
    perform pck_error.raise_application_error(-20804,
      'Реквізит належить іншому екземпляру сутності.');
  end if;
end;
$$;

create or replace procedure pck_order.upsert_dict_order_par_prm(
  out o_doa__rowid bigint, i_order_parameter_id integer, i_order_par_order_prm_id varchar,
  i_parameter_order integer, i_instance_entity_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_order.upsert_dict_order_par_prm(o_doa__rowid,
    row(i_order_parameter_id, i_order_par_order_prm_id, i_parameter_order, i_instance_entity_id,
        0)::pck_order.t_dict_order_par_prm);
end;
$$;
grant execute on routine pck_order.upsert_dict_order_par_prm(integer, varchar, integer, varchar) to tavn_user;

-- A copy of the template with its instances and attributes under new keys: the copy's keyword
-- items name the new attributes. Its name is "Копія " and the original's, numbered when taken.
create or replace procedure pck_order.copy_template_paragraph(i_templ_paragraph_id varchar,
                                                              out new_templ_paragraph_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_source dict_order_paragraph%rowtype;
  v_name varchar;
  v_text text;
  v_number integer := 1;
  v_instance record;
  v_prm record;
  v_new_instance varchar;
  v_new_prm varchar;
begin
  perform pck_order.check_template_right();
  perform pck_school_key.check('order_template', i_templ_paragraph_id);
  perform pck_order.check_school();
  select * into v_source from dict_order_paragraph dop
   where dop.order_paragraph_id = i_templ_paragraph_id
     and dop.school_id is not distinct from pck_setting.get_school_id();
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Шаблон параграфу змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  loop
    v_name := left(case v_number when 1 then 'Копія ' else 'Копія ' || v_number || ' ' end
                   || v_source.order_paragraph_name, 80);
    exit when not exists (select 1 from dict_order_paragraph dop
                           where dop.school_id is not distinct from v_source.school_id
                             and dop.order_paragraph_name = v_name);
    v_number := v_number + 1;
  end loop;
  new_templ_paragraph_id := get_unique_12();
  v_text := v_source.doc_paragraph;
  insert into dict_order_paragraph (order_paragraph_id, order_paragraph_name, doc_paragraph,
                                    paragraph_type_id, is_used, updatescript, school_id)
  values (new_templ_paragraph_id, v_name, null, v_source.paragraph_type_id, v_source.is_used,
          v_source.updatescript, v_source.school_id);
  for v_instance in select * from dict_order_instance_entity die
                     where die.order_paragraph_id = i_templ_paragraph_id
                     order by die.order_entity_id, die.number_instance loop
    v_new_instance := get_unique_12();
    insert into dict_order_instance_entity (instance_entity_id, order_entity_id,
                                            order_paragraph_id, number_instance)
    values (v_new_instance, v_instance.order_entity_id, new_templ_paragraph_id,
            v_instance.number_instance);
    for v_prm in select * from dict_order_paragraph_prm dopp
                  where dopp.instance_entity_id = v_instance.instance_entity_id loop
      v_new_prm := get_unique_12();
      insert into dict_order_paragraph_prm (order_par_order_prm_id, instance_entity_id,
                                            order_parameter_id, parameter_order)
      values (v_new_prm, v_new_instance, v_prm.order_parameter_id, v_prm.parameter_order);
      -- The keyword items' links name the attribute: "KEY" or LibreOffice's "#KEY".
      v_text := replace(replace(v_text, '"' || v_prm.order_par_order_prm_id || '"',
                                '"' || v_new_prm || '"'),
                        '"#' || v_prm.order_par_order_prm_id || '"', '"#' || v_new_prm || '"');
    end loop;
  end loop;
  update dict_order_paragraph set doc_paragraph = v_text
   where order_paragraph_id = new_templ_paragraph_id;
end;
$$;
grant execute on routine pck_order.copy_template_paragraph to tavn_user;

create or replace procedure pck_order.delete_dict_order_paragraph(i_order_paragraph_id varchar,
                                                                  i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_template_right();
  perform pck_school_key.check('order_template', i_order_paragraph_id);
  perform pck_order.check_school();
  perform pck_row_version.lock_row('tavn.dict_order_paragraph', 'order_paragraph_id',
                                    i_order_paragraph_id, i_row_version,
    'Шаблон параграфу змінено або видалено іншим користувачем. Оновіть дані.');
  perform pck_order.lock_template(i_order_paragraph_id);
  if pck_order.template_paragraph_is_used(i_order_paragraph_id) > 0 then
    perform pck_error.raise_application_error(-20811,
      E'Шаблон параграфу вже використовується в наказах!\r\nВидалення неможливе!');
  end if;
  delete from dict_order_paragraph where order_paragraph_id = i_order_paragraph_id;
end;
$$;
grant execute on routine pck_order.delete_dict_order_paragraph to tavn_user;

-- The installation's order, locked, that may still be changed (state 1, prepared).
create or replace function pck_order.lock_order_for_edit(i_order_id varchar)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_state integer;
begin
  select ot.order_state_id into v_state
    from order_tbl ot
   where ot.order_id = i_order_id
     and ot.school_id is not distinct from pck_setting.get_school_id()
     for update;
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  if v_state <> 1 then
    perform pck_error.raise_application_error(-20812,
      'Наказ вже не готується: змінювати його не можна.');
  end if;
end;
$$;

-- A new paragraph of an order, a copy of its template's text; it stands after the order's
-- other paragraphs.
create or replace procedure pck_order.order_paragraph_insert(
  out o_doa__rowid bigint, i_paragraph_id varchar, i_order_id varchar, i_priority integer,
  i_order_paragraph_id varchar, i_is_applied integer, i_paragraph_text text,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_priority integer;
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check(
    'order_paragraph', i_paragraph_id, 'order', i_order_id, 'order_template', i_order_paragraph_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_paragraph_id);
  perform pck_order.lock_order_for_edit(i_order_id);
  if not exists (select 1 from dict_order_paragraph dop
                  where dop.order_paragraph_id = i_order_paragraph_id
                    and dop.school_id is not distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20804, 'Шаблону параграфу не існує.');
  end if;
  if coalesce(i_is_applied, 0) not in (0, 1) then
    perform pck_error.raise_application_error(-20804,
      'Ознака проведення параграфу може бути лише 1 або 0.');
  end if;
  select coalesce(max(op.priority), 0) + 1 into v_priority
    from order_paragraph op where op.order_id = i_order_id;
  insert into order_paragraph (paragraph_id, order_id, order_paragraph_id, priority, is_applied,
                               paragraph_text)
  values (i_paragraph_id, i_order_id, i_order_paragraph_id,
          greatest(coalesce(i_priority, v_priority), v_priority), coalesce(i_is_applied, 0),
          i_paragraph_text)
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
end;
$$;
grant execute on routine pck_order.order_paragraph_insert to tavn_user;
