-- Execution of an order under approval: the server checks it and accepts it (state 3, with
-- the date of acceptance). It needs administration. An order that cannot be accepted is
-- refused with one of the errors the register expects, in words the user understands.
--
-- Execution records the order only: it moves no pupil and no employee.
create schema if not exists pck_order_checker;

-- The tags of a paragraph's keyword items: the targets of its text's links (RTF HYPERLINK
-- fields), as this program writes them ("\\l \"TAG\"") or a word processor does ("#TAG",
-- "file:///folder/TAG"): the last 12 characters of the target, a record key.
create or replace function pck_order_checker.keyword_tags(i_text text)
returns setof varchar
language sql
immutable
set search_path = tavn, oracle, public, pg_temp
as $$
  select distinct m[1]::varchar
    from regexp_matches(coalesce(i_text, ''),
                        'HYPERLINK[^"]{0,40}"(?:[^"]*[/#])?([0-9A-Z]{12})"', 'g') as m
$$;

-- 1 when the order was accepted. The order is accepted as the register read it
-- (i_row_version): one another user changed meanwhile is refused.
create or replace function pck_order_checker.order_execution(i_order_id varchar,
                                                             i_row_version varchar)
returns integer
language plpgsql
volatile
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_order order_tbl;
  v_missing text;
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('order', i_order_id);
  perform pck_order.check_school();
  perform pck_row_version.lock_row('tavn.order_tbl', 'order_id', i_order_id, i_row_version,
    'Наказ змінено або видалено іншим користувачем. Оновіть дані.');
  v_order := pck_order.find_order(i_order_id, true);
  if v_order.order_state_id <> 2 then
    perform pck_error.raise_application_error(-20822,
      'Провести можна лише наказ, що узгоджується.');
  end if;
  if v_order.order_date is null or v_order.order_date > localtimestamp + interval '1 day' then
    perform pck_error.raise_application_error(-20832,
      'Дата створення наказу не може бути пізнішою за сьогоднішню.');
  end if;
  if not exists (select 1 from order_paragraph op where op.order_id = i_order_id) then
    perform pck_error.raise_application_error(-20831, 'Наказ не має жодного параграфа.');
  end if;
  -- Every position whose approval the paragraphs always ask has signed.
  select string_agg(distinct dp.position_name, ', ' order by dp.position_name) into v_missing
    from order_paragraph op
    join order_paragraph_position opp
      on opp.order_paragraph_id = op.order_paragraph_id
     and opp.order_position_operation_id = 2 and opp.is_default = 1
    join dict_position dp on dp.position_id = opp.position_id
   where op.order_id = i_order_id
     and not exists (select 1 from order_approve oa
                      where oa.order_id = op.order_id and oa.position_id = opp.position_id);
  if v_missing is not null then
    perform pck_error.raise_application_error(-20831,
      'Наказ не підписано: бракує підпису посади ' || v_missing || '.');
  end if;
  -- Every keyword item of every paragraph's own text has its value ("[нема даних]" is the mark
  -- of a value the chosen record did not have). The paragraph's text is what the order says:
  -- an item whose attribute its template no longer has is named by its tag.
  select string_agg(format('%s (параграф %s)',
                           coalesce(dop.order_parameter_name, 'реквізит ' || t.tag), op.priority),
                    ', ' order by op.priority, coalesce(dop.order_parameter_name, t.tag))
    into v_missing
    from order_paragraph op
    cross join lateral pck_order_checker.keyword_tags(op.paragraph_text) t(tag)
    left join dict_order_paragraph_prm dopp on dopp.order_par_order_prm_id = t.tag
    left join dict_order_parameter dop on dop.order_parameter_id = dopp.order_parameter_id
   where op.order_id = i_order_id
     and not exists (select 1 from order_paragraph_parameter opp
                      where opp.paragraph_id = op.paragraph_id
                        and opp.order_par_order_param_id = t.tag
                        and coalesce(btrim(opp.parameter_text), '') not in ('', '[нема даних]'));
  if v_missing is not null then
    perform pck_error.raise_application_error(-20820,
      'Не заповнено параметри наказу: ' || left(v_missing, 1500) || '.');
  end if;
  update order_tbl
     set order_state_id = 3, approve_date = localtimestamp(0)
   where order_id = i_order_id;
  perform pck_order.record_state_move(i_order_id, 2, 3);
  update order_paragraph set is_applied = 1 where order_id = i_order_id;
  return 1;
end;
$$;
grant execute on routine pck_order_checker.order_execution to tavn_user;
