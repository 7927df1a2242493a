-- The school's orders: the order record and its paragraphs, the values their keyword items
-- are filled with, the moves between the states (1 prepared, 2 under approval, 3 accepted)
-- and the approvals. Kept only where the installation serves a school, in that school's
-- name (pck_order.check_school).
--
-- Preparing an order (making it, changing it and its paragraphs, deleting it, sending it for
-- approval and taking it back) needs "Підготовка наказів" (pck_order.check_prepare_right);
-- a signature needs the position that signs; each move between the states is kept with the
-- order (order_state_move: who and when). Only a prepared order is changed
-- (order_access_against_status, cnstErrDenyOrderStatusForEdit), whoever calls: the window's
-- view-only mode is no guard. Every update and delete takes the row version read, so that a
-- save never overwrites another user's.

-- The employee of the logged-on user (null when his account names none).
create or replace function pck_order.user_employee()
returns varchar
language sql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
  select u.employee_id from um_valid_user u where lower(u.login) = lower(session_user::text)
$$;
grant execute on routine pck_order.user_employee to tavn_user;

-- Keeps who moved the order from one state to the other, and when.
create or replace function pck_order.record_state_move(i_order_id varchar, i_from_state integer,
                                                       i_to_state integer)
returns void
language sql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
  insert into order_state_move (order_id, from_state_id, to_state_id, moved_by)
  values (i_order_id, i_from_state, i_to_state, session_user)
$$;

-- 1 when every position whose approval the order's paragraphs always ask has approved it.
create or replace function pck_order.check_status(i_order_id varchar)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select case when exists (
           select 1 from order_paragraph op
             join order_paragraph_position opp
               on opp.order_paragraph_id = op.order_paragraph_id
              and opp.order_position_operation_id = 2 and opp.is_default = 1
            where op.order_id = i_order_id
              and not exists (select 1 from order_approve oa
                               where oa.order_id = op.order_id
                                 and oa.position_id = opp.position_id))
         then 0 else 1 end
$$;
grant execute on routine pck_order.check_status to tavn_user;

-- The installation's order, or the error that another user changed or deleted it.
create or replace function pck_order.find_order(i_order_id varchar, i_lock boolean)
returns tavn.order_tbl
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order order_tbl;
begin
  if i_lock then
    select * into v_order from order_tbl ot
     where ot.order_id = i_order_id
       and ot.school_id is not distinct from pck_setting.get_school_id()
       for update;
  else
    select * into v_order from order_tbl ot
     where ot.order_id = i_order_id
       and ot.school_id is not distinct from pck_setting.get_school_id();
  end if;
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  return v_order;
end;
$$;

-- Refused (cnstErrDenyOrderStatusForEdit) unless the order is still being prepared.
create or replace procedure pck_order.order_access_against_status(i_order_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order', i_order_id);
  perform pck_order.check_school();
  if (pck_order.find_order(i_order_id, false)).order_state_id <> 1 then
    perform pck_error.raise_application_error(-20812,
      'Наказ вже не готується: змінювати його не можна.');
  end if;
end;
$$;
grant execute on routine pck_order.order_access_against_status to tavn_user;

create or replace function pck_order.check_order_fields(i_type_id varchar, i_order_date timestamp,
                                                        i_is_template integer,
                                                        i_is_internal integer)
returns void
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  if i_order_date is null then
    perform pck_error.raise_application_error(-20804, 'Не вказано дату створення наказу.');
  end if;
  if coalesce(i_is_template, 0) <> 0 then
    perform pck_error.raise_application_error(-20804, 'Шаблони наказів не ведуться.');
  end if;
  if coalesce(i_is_internal, 0) not in (0, 1) then
    perform pck_error.raise_application_error(-20804,
      'Ознака внутрішнього наказу може бути лише 1 або 0.');
  end if;
  if not exists (select 1 from dict_order_type dot
                  where dot.order_type_id = i_type_id
                    and dot.school_id is not distinct from pck_setting.get_school_id()) then
    perform pck_error.raise_application_error(-20804, 'Невідомий тип наказу.');
  end if;
end;
$$;

-- An order's number is the school's own within its series and calendar year: refused
-- (cnstErrOrderNumberUsed) when another order of the school has it, letters compared without
-- their case and blanks at either end ignored. Writers of one number wait for each other here
-- (an advisory lock of the transaction, bounded by lock_timeout), so that of two sessions
-- giving the same number at once the second sees the first's order and is refused too.
create or replace function pck_order.check_order_number(i_order_id varchar, i_order_series varchar,
                                                        i_order_number varchar,
                                                        i_order_date timestamp)
returns void
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school integer := pck_setting.get_school_id();
  v_series varchar := upper(coalesce(btrim(i_order_series), ''));
  v_number varchar := upper(btrim(i_order_number));
  v_year integer := extract(year from i_order_date)::integer;
  v_other order_tbl;
begin
  if coalesce(v_number, '') = '' or v_year is null then
    return;
  end if;
  perform pg_advisory_xact_lock(hashtextextended(
    concat_ws('|', 'order_number', v_school, v_series, v_number, v_year), 0));
  select * into v_other from order_tbl ot
   where ot.school_id is not distinct from v_school
     and ot.order_id <> i_order_id
     and upper(btrim(ot.order_number)) = v_number
     and upper(coalesce(btrim(ot.order_series), '')) = v_series
     and ot.order_date >= make_date(v_year, 1, 1)
     and ot.order_date < make_date(v_year + 1, 1, 1)
   order by ot.order_date
   limit 1;
  if found then
    perform pck_error.raise_application_error(-20850, format(
      'Наказ № %s%s за %s рік уже є (від %s, «%s»). Дайте наказу інший номер.',
      v_other.order_number,
      case when v_series = '' then ' без серії' else ' серії «' || v_other.order_series || '»' end,
      v_year, to_char(v_other.order_date, 'DD.MM.YYYY'), coalesce(v_other.order_descr, '')));
  end if;
end;
$$;

-- A new order is prepared (state 1), whatever the caller sends.
create or replace procedure pck_order.order_insert(
  out o_doa__rowid bigint, i_order_id varchar, i_type_id varchar, i_order_state_id integer,
  i_order_date timestamp, i_approve_date timestamp, i_order_series varchar, i_doc_header text,
  i_doc_footer text, i_order_number varchar, i_order_descr varchar, i_is_template integer,
  i_is_internal integer, i_doc_margin varchar, out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order', i_order_id, 'order_type', i_type_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_order_id);
  perform pck_order.check_order_fields(i_type_id, i_order_date, i_is_template, i_is_internal);
  perform pck_order.check_order_number(i_order_id, i_order_series, i_order_number, i_order_date);
  insert into order_tbl (order_id, order_descr, order_type_id, order_state_id, order_date,
                         approve_date, order_series, order_number, doc_header, doc_footer,
                         doc_margin, is_template, is_internal, school_id)
  values (i_order_id, i_order_descr, i_type_id, 1, i_order_date, null, i_order_series,
          i_order_number, i_doc_header, i_doc_footer, i_doc_margin, 0,
          coalesce(i_is_internal, 0), pck_setting.get_school_id())
  returning rowid, xmin::text into o_doa__rowid, o_row_version;
  perform pck_order.record_state_move(i_order_id, null, 1);
end;
$$;
grant execute on routine pck_order.order_insert to tavn_user;

-- The state and the approval date are the state moves' (approve_order, execution): an update
-- keeps them.
create or replace procedure pck_order.order_update(
  i_order_id varchar, i_order_type_id varchar, i_order_state_id integer,
  i_order_date timestamp, i_approve_date timestamp, i_order_series varchar, i_doc_header text,
  i_doc_footer text, i_order_number varchar, i_order_descr varchar, i_is_template integer,
  i_is_internal integer, i_doc_margin varchar, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order', i_order_id, 'order_type', i_order_type_id);
  perform pck_order.check_school();
  perform pck_row_version.lock_row('tavn.order_tbl', 'order_id', i_order_id, i_row_version,
    'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  perform pck_order.lock_order_for_edit(i_order_id);
  perform pck_order.check_order_fields(i_order_type_id, i_order_date, i_is_template,
                                       i_is_internal);
  perform pck_order.check_order_number(i_order_id, i_order_series, i_order_number, i_order_date);
  update order_tbl
     set order_type_id = i_order_type_id, order_date = i_order_date,
         order_series = i_order_series, order_number = i_order_number,
         order_descr = i_order_descr, doc_header = i_doc_header, doc_footer = i_doc_footer,
         doc_margin = i_doc_margin, is_internal = coalesce(i_is_internal, 0)
   where order_id = i_order_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_order.order_update to tavn_user;

create or replace procedure pck_order.order_delete(i_order_id varchar, i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order', i_order_id);
  perform pck_order.check_school();
  perform pck_row_version.lock_row('tavn.order_tbl', 'order_id', i_order_id, i_row_version,
    'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  perform pck_order.lock_order_for_edit(i_order_id);
  delete from order_tbl where order_id = i_order_id;
end;
$$;
grant execute on routine pck_order.order_delete to tavn_user;

-- The paragraph of a prepared order of the installation, locked at the version read.
create or replace function pck_order.lock_paragraph(i_paragraph_id varchar, i_row_version varchar)
returns tavn.order_paragraph
language plpgsql
volatile
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_paragraph order_paragraph;
begin
  select * into v_paragraph from order_paragraph op where op.paragraph_id = i_paragraph_id;
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Параграф наказу змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  -- The order first, as every write of the order does: no two writes wait for each other.
  perform pck_order.lock_order_for_edit(v_paragraph.order_id);
  perform pck_row_version.lock_row('tavn.order_paragraph', 'paragraph_id', i_paragraph_id,
                                    i_row_version,
    'Параграф наказу змінено або видалено іншим користувачем. Оновіть дані.');
  select * into v_paragraph from order_paragraph op where op.paragraph_id = i_paragraph_id;
  return v_paragraph;
end;
$$;

create or replace procedure pck_order.order_paragraph_update(
  i_paragraph_id varchar, i_order_id varchar, i_priority integer, i_order_paragraph_id varchar,
  i_is_applied integer, i_paragraph_text text, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_paragraph order_paragraph;
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check(
    'order_paragraph', i_paragraph_id, 'order', i_order_id, 'order_template', i_order_paragraph_id);
  perform pck_order.check_school();
  v_paragraph := pck_order.lock_paragraph(i_paragraph_id, i_row_version);
  if i_order_id is distinct from v_paragraph.order_id
     or i_order_paragraph_id is distinct from v_paragraph.order_paragraph_id then
    perform pck_error.raise_application_error(-20804,
      'Параграф не можна перенести до іншого наказу чи шаблону.');
  end if;
  if i_priority is null or coalesce(i_is_applied, 0) not in (0, 1) then
    perform pck_error.raise_application_error(-20804,
      'Не вказано послідовність параграфа або ознака проведення не 1 і не 0.');
  end if;
  update order_paragraph
     set priority = i_priority, is_applied = coalesce(i_is_applied, 0),
         paragraph_text = i_paragraph_text
   where paragraph_id = i_paragraph_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_order.order_paragraph_update to tavn_user;

create or replace procedure pck_order.order_paragraph_delete(i_paragraph_id varchar,
                                                             i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order_paragraph', i_paragraph_id);
  perform pck_order.check_school();
  perform pck_order.lock_paragraph(i_paragraph_id, i_row_version);
  delete from order_paragraph where paragraph_id = i_paragraph_id;
end;
$$;
grant execute on routine pck_order.order_paragraph_delete to tavn_user;

-- The text the filling editor wrote.
create or replace procedure pck_order.order_paragraph_change_text(
  i_paragraph_id varchar, i_paragraph_text text, i_row_version varchar,
  out o_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order_paragraph', i_paragraph_id);
  perform pck_order.check_school();
  perform pck_order.lock_paragraph(i_paragraph_id, i_row_version);
  update order_paragraph set paragraph_text = i_paragraph_text
   where paragraph_id = i_paragraph_id
  returning xmin::text into o_row_version;
end;
$$;
grant execute on routine pck_order.order_paragraph_change_text to tavn_user;

-- The paragraph's values go before the editor writes them all again; both under the lock of
-- the prepared order.
create or replace procedure pck_order.order_parameter_delete(i_paragraph_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order varchar;
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order_paragraph', i_paragraph_id);
  perform pck_order.check_school();
  select op.order_id into v_order from order_paragraph op where op.paragraph_id = i_paragraph_id;
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Параграф наказу змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  perform pck_order.lock_order_for_edit(v_order);
  delete from order_paragraph_parameter where paragraph_id = i_paragraph_id;
end;
$$;
grant execute on routine pck_order.order_parameter_delete to tavn_user;

create or replace procedure pck_order.order_parameter_insert(
  out o_doa_rowid bigint, i_order_paragraph_parameter_id varchar, i_paragraph_id varchar,
  i_order_par_order_param_id varchar, i_parameter_value varchar, i_parameter_text varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order varchar;
  v_template varchar;
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check(
    'order_value', i_order_paragraph_parameter_id, 'order_paragraph', i_paragraph_id,
    'order_attribute', i_order_par_order_param_id);
  perform pck_order.check_school();
  perform pck_order.check_new_key(i_order_paragraph_parameter_id);
  select op.order_id, op.order_paragraph_id into v_order, v_template
    from order_paragraph op where op.paragraph_id = i_paragraph_id;
  if not found then
    perform pck_error.raise_application_error(-20010,
      'Параграф наказу змінено або видалено іншим користувачем. Оновіть дані.');
  end if;
  perform pck_order.lock_order_for_edit(v_order);
  if not exists (select 1 from dict_order_paragraph_prm dopp
                   join dict_order_instance_entity die
                     on die.instance_entity_id = dopp.instance_entity_id
                  where dopp.order_par_order_prm_id = i_order_par_order_param_id
                    and die.order_paragraph_id = v_template) then
    perform pck_error.raise_application_error(-20804,
      'Реквізит не належить шаблону параграфа.');
  end if;
  insert into order_paragraph_parameter (order_paragraph_parameter_id, paragraph_id,
                                         order_par_order_param_id, parameter_value,
                                         parameter_text)
  values (i_order_paragraph_parameter_id, i_paragraph_id, i_order_par_order_param_id,
          i_parameter_value, i_parameter_text)
  returning rowid into o_doa_rowid;
end;
$$;
grant execute on routine pck_order.order_parameter_insert to tavn_user;

-- The SELECT that gives the attributes of one entity (a pupil, an employee, a class, the
-- school) bound by :ENTITY_ID. It runs with the caller's rights: personal columns need the
-- rights their tables ask.
create or replace procedure pck_order.get_sql_attr_instance_paragr(
  i_paragraph_type_id integer, i_parameter_id integer, inout i_parametr text)
language plpgsql
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  select doe.select_sql into i_parametr
    from dict_order_parameter dop
    join dict_order_entity doe on doe.order_entity_id = dop.order_entity_id
    join dict_paragraph_type_parameter dptp
      on dptp.order_parameter_id = dop.order_parameter_id
     and dptp.paragraph_type_id = i_paragraph_type_id
   where dop.order_parameter_id = i_parameter_id;
  if i_parametr is null then
    perform pck_error.raise_application_error(-20804,
      'Для реквізиту не визначено запит значень.');
  end if;
end;
$$;
grant execute on routine pck_order.get_sql_attr_instance_paragr to tavn_user;

-- The logged-on user must hold the position now.
create or replace function pck_order.check_holds_position(i_position_id integer)
returns varchar
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_employee varchar := pck_order.user_employee();
begin
  if v_employee is null or not exists (
       select 1 from hist_emp_position hep
        where hep.employee_id = v_employee and hep.position_id = i_position_id
          and hep.position_id > -1 and hep.actual_from <= current_date
          and (hep.actual_to is null or hep.actual_to > current_date)) then
    perform pck_error.raise_application_error(-20813,
      'Підписати наказ можна лише за посаду, яку ви обіймаєте.');
  end if;
  return v_employee;
end;
$$;

-- Without a position: a prepared order goes under approval (state 2), a step of its
-- preparation. With one: the user signs the order under approval for that position, which he
-- holds and which must approve one of its paragraphs' templates.
create or replace procedure pck_order.approve_order(i_order_id varchar, i_position_id integer,
                                                   i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order order_tbl;
  v_employee varchar;
begin
  if i_position_id is null then
    perform pck_order.check_prepare_right();
  end if;
  perform pck_school_key.check('order', i_order_id);
  perform pck_order.check_school();
  -- The order as the register read it: what is sent to approval or signed is what the user saw.
  perform pck_row_version.lock_row('tavn.order_tbl', 'order_id', i_order_id, i_row_version,
    'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  v_order := pck_order.find_order(i_order_id, true);
  if i_position_id is null then
    if v_order.order_state_id <> 1 then
      perform pck_error.raise_application_error(-20812,
        'Наказ вже не готується: змінювати його не можна.');
    end if;
    update order_tbl set order_state_id = 2 where order_id = i_order_id;
    perform pck_order.record_state_move(i_order_id, 1, 2);
    return;
  end if;
  if v_order.order_state_id <> 2 then
    perform pck_error.raise_application_error(-20814,
      'Підписати чи зняти підпис можна лише з наказу, що узгоджується.');
  end if;
  v_employee := pck_order.check_holds_position(i_position_id);
  if not exists (select 1 from order_paragraph op
                   join order_paragraph_position opp
                     on opp.order_paragraph_id = op.order_paragraph_id
                    and opp.order_position_operation_id = 2
                  where op.order_id = i_order_id and opp.position_id = i_position_id) then
    perform pck_error.raise_application_error(-20815, 'Ця посада не підписує наказ.');
  end if;
  insert into order_approve (order_id, position_id, employee_id)
  values (i_order_id, i_position_id, v_employee)
  on conflict (order_id, position_id) do nothing;
end;
$$;
grant execute on routine pck_order.approve_order to tavn_user;

-- The user withdraws his own signature of an order under approval.
create or replace procedure pck_order.unapprove_order(i_order_id varchar, i_position_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order order_tbl;
begin
  perform pck_order.check_school();
  perform pck_school_key.check('order', i_order_id);
  v_order := pck_order.find_order(i_order_id, true);
  if v_order.order_state_id <> 2 then
    perform pck_error.raise_application_error(-20814,
      'Підписати чи зняти підпис можна лише з наказу, що узгоджується.');
  end if;
  delete from order_approve oa
   where oa.order_id = i_order_id and oa.position_id = i_position_id
     and oa.employee_id = pck_order.user_employee();
  if not found then
    perform pck_error.raise_application_error(-20813,
      'Зняти можна лише свій підпис.');
  end if;
end;
$$;
grant execute on routine pck_order.unapprove_order to tavn_user;

-- An order under approval goes back to be prepared (a step of its preparation); the
-- signatures given go with it, as the text they approved may now change.
create or replace procedure pck_order.un_adjust_order(i_order_id varchar,
                                                     i_row_version varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order order_tbl;
begin
  perform pck_order.check_prepare_right();
  perform pck_school_key.check('order', i_order_id);
  perform pck_order.check_school();
  perform pck_row_version.lock_row('tavn.order_tbl', 'order_id', i_order_id, i_row_version,
    'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  v_order := pck_order.find_order(i_order_id, true);
  if v_order.order_state_id <> 2 then
    perform pck_error.raise_application_error(-20814,
      'Повернути на редагування можна лише наказ, що узгоджується.');
  end if;
  delete from order_approve where order_id = i_order_id;
  update order_tbl set order_state_id = 1 where order_id = i_order_id;
  perform pck_order.record_state_move(i_order_id, 2, 1);
end;
$$;
grant execute on routine pck_order.un_adjust_order to tavn_user;
