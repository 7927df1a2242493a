-- The correctness rules of the statistical returns. A rule compares two sums over an item's
-- cells: "{param01_01:1} + {param01_01:2} <= {param01_01_poch} * 30". A cell is
-- {parameter} (a parameter without indexes) or {parameter:index}; an empty cell counts as 0.
-- The interpreter reads the rule token by token and computes it itself: a rule's text is never
-- run as SQL, so nothing written in a rule can reach the database.
create schema if not exists pck_interpretator;

-- 1 when a failed rule is an error, 0 when it is a remark.
create or replace function pck_interpretator.Is_rule_strict(i_rule_id integer)
returns integer
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$ select coalesce((select r.is_strict::integer from dict_znz_rule r where r.rule_id = i_rule_id), 1) $$;
grant execute on routine pck_interpretator.Is_rule_strict to tavn_user;

create or replace function pck_interpretator.rule_error(i_rule_id integer, i_text text)
returns void
language plpgsql
as $$
begin
  perform pck_error.raise_application_error(-20926,
    format('Правило №%s записано з помилкою: %s.', i_rule_id, i_text));
end;
$$;

-- Splits a rule into its tokens: cells, numbers, operators and parentheses.
create or replace function pck_interpretator.tokens(i_rule_id integer, i_text text)
returns text[]
language plpgsql
immutable
as $$
declare
  v_tokens text[] := '{}';
  v_rest text := coalesce(i_text, '');
  v_token text;
begin
  loop
    v_rest := ltrim(v_rest, E' \t\r\n');
    exit when v_rest = '';
    v_token := substring(v_rest from '^(\{[^{}]*\}|[0-9]+(?:[.][0-9]+)?|<=|>=|<>|[-+*/()=<>])');
    if v_token is null then
      perform pck_interpretator.rule_error(i_rule_id,
        format('незрозуміле місце «%s»', left(v_rest, 20)));
    end if;
    v_tokens := v_tokens || v_token;
    v_rest := substr(v_rest, length(v_token) + 1);
  end loop;
  return v_tokens;
end;
$$;

-- The number a cell of the item holds (0 when it is empty). A cell that names no parameter of
-- the item's template, or an index the parameter has not, or holds no number, is an error.
create or replace function pck_interpretator.cell_value(i_rule_id integer, i_item znz_item,
                                                        i_cell text)
returns numeric
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_name text := lower(trim(split_part(i_cell, ':', 1)));
  v_index text := coalesce(nullif(trim(substr(i_cell, length(split_part(i_cell, ':', 1)) + 2)), ''),
                           'NOINDEX');
  v_parameter znz_parameter%rowtype;
  v_index_id integer;
  v_value text;
begin
  select * into v_parameter from znz_parameter zp
   where zp.parameter_name = v_name and zp.report_id = i_item.report_id;
  if not found then
    perform pck_interpretator.rule_error(i_rule_id, format('параметра «%s» у звіті немає', v_name));
  end if;
  select zi.index_id into v_index_id from znz_index zi
   where upper(zi.index_name) = upper(v_index)
     and (upper(v_index) = 'NOINDEX'
          or zi.index_group_id is not distinct from v_parameter.index_group_id)
   order by zi.index_id limit 1;
  if v_index_id is null then
    perform pck_interpretator.rule_error(i_rule_id,
      format('показника «%s» у параметра «%s» немає', v_index, v_name));
  end if;
  select trim(zrv.value) into v_value from znz_report_value zrv
   where zrv.item_id = i_item.item_id and zrv.parameter_id = v_parameter.parameter_id
     and zrv.index_id = v_index_id;
  if coalesce(v_value, '') = '' then
    return 0;
  end if;
  if v_value !~ '^-?[0-9]+([.][0-9]+)?$' then
    perform pck_error.raise_application_error(-20927,
      format('У комірці «%s» звіту не число: «%s».', i_cell, v_value));
  end if;
  return v_value::numeric;
end;
$$;

-- Applies the operator on top of the stack to the two numbers on top of theirs.
create or replace function pck_interpretator.apply_top(i_rule_id integer, io_out inout numeric[],
                                                       io_ops inout text[])
language plpgsql
immutable
as $$
declare
  v_n integer := coalesce(array_length(io_out, 1), 0);
  v_op text := io_ops[array_length(io_ops, 1)];
  v_a numeric;
  v_b numeric;
begin
  if v_n < 2 then
    perform pck_interpretator.rule_error(i_rule_id, 'бракує числа');
  end if;
  v_a := io_out[v_n - 1];
  v_b := io_out[v_n];
  if v_op = '/' and v_b = 0 then
    perform pck_error.raise_application_error(-20927,
      format('Правило №%s ділить на нуль.', i_rule_id));
  end if;
  io_out := io_out[1 : v_n - 2] || case v_op when '+' then v_a + v_b when '-' then v_a - v_b
                                             when '*' then v_a * v_b else v_a / v_b end;
  io_ops := io_ops[1 : array_length(io_ops, 1) - 1];
end;
$$;

-- Computes one side of a rule, its cells already read: numbers with + - * / and parentheses;
-- a minus at the start or right after "(" negates.
create or replace function pck_interpretator.compute(i_rule_id integer, i_tokens text[])
returns numeric
language plpgsql
immutable
as $$
declare
  v_out numeric[] := '{}';
  v_ops text[] := '{}';
  v_token text;
  v_expect_number boolean := true;
  v_prev text := '(';
begin
  foreach v_token in array coalesce(i_tokens, '{}'::text[]) loop
    if v_token ~ '^-?[0-9]' then
      if not v_expect_number then
        perform pck_interpretator.rule_error(i_rule_id, 'два числа підряд');
      end if;
      v_out := v_out || v_token::numeric;
      v_expect_number := false;
    elsif v_token = '(' then
      if not v_expect_number then
        perform pck_interpretator.rule_error(i_rule_id, 'дужка після числа');
      end if;
      v_ops := v_ops || '('::text;
    elsif v_token = '-' and v_expect_number and v_prev = '(' then
      v_out := v_out || 0::numeric;
      v_ops := v_ops || '-'::text;
    elsif v_token in ('+', '-', '*', '/') then
      if v_expect_number then
        perform pck_interpretator.rule_error(i_rule_id, 'два знаки дії підряд');
      end if;
      while coalesce(v_ops[array_length(v_ops, 1)], '(') <> '('
            and (v_token in ('+', '-') or v_ops[array_length(v_ops, 1)] in ('*', '/')) loop
        select * into v_out, v_ops from pck_interpretator.apply_top(i_rule_id, v_out, v_ops);
      end loop;
      v_ops := v_ops || v_token;
      v_expect_number := true;
    elsif v_token = ')' then
      if v_expect_number then
        perform pck_interpretator.rule_error(i_rule_id, 'бракує числа перед дужкою');
      end if;
      while coalesce(v_ops[array_length(v_ops, 1)], '(') <> '(' loop
        select * into v_out, v_ops from pck_interpretator.apply_top(i_rule_id, v_out, v_ops);
      end loop;
      if coalesce(array_length(v_ops, 1), 0) = 0 then
        perform pck_interpretator.rule_error(i_rule_id, 'зайва закрита дужка');
      end if;
      v_ops := v_ops[1 : array_length(v_ops, 1) - 1];
    else
      perform pck_interpretator.rule_error(i_rule_id, format('зайве «%s»', v_token));
    end if;
    v_prev := v_token;
  end loop;
  if v_expect_number then
    perform pck_interpretator.rule_error(i_rule_id, 'бракує числа');
  end if;
  while coalesce(array_length(v_ops, 1), 0) > 0 loop
    if v_ops[array_length(v_ops, 1)] = '(' then
      perform pck_interpretator.rule_error(i_rule_id, 'дужку не закрито');
    end if;
    select * into v_out, v_ops from pck_interpretator.apply_top(i_rule_id, v_out, v_ops);
  end loop;
  return v_out[1];
end;
$$;

-- Runs every rule of the item's template over the item's values and keeps one result per rule
-- (the rule as the user reads it and the rule with the item's numbers); the item is marked
-- checked now. A rule written wrongly, or a cell that holds no number, stops the check with
-- its message and nothing of this item is written.
create or replace procedure pck_interpretator.check_znz_rule(i_item_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_rule record;
  v_tokens text[];
  v_values text[];
  v_numbers text[];
  v_token text;
  v_cmp integer;
  v_left numeric;
  v_right numeric;
  v_passed boolean;
begin
  perform pck_znz.check_read_right();
  select * into v_item from znz_item zi where zi.item_id = i_item_id;
  if found and not pck_znz.has_school_right(v_item.school_id) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
  if not found then
    perform pck_error.raise_application_error(-20924, 'Звіту з таким ідентифікатором немає.');
  end if;
  perform 1 from znz_item zi where zi.item_id = i_item_id for update;
  delete from znz_rule_result zrr where zrr.item_id = i_item_id;
  for v_rule in select r.* from dict_znz_rule r where r.report_id = v_item.report_id
                order by r.rule_id loop
    v_tokens := pck_interpretator.tokens(v_rule.rule_id, v_rule.rule_text);
    v_values := '{}';
    v_numbers := '{}';
    v_cmp := null;
    for i in 1 .. coalesce(array_length(v_tokens, 1), 0) loop
      v_token := v_tokens[i];
      if v_token ~ '^\{' then
        v_token := pck_interpretator.cell_value(v_rule.rule_id, v_item,
                                                substr(v_token, 2, length(v_token) - 2))::text;
      elsif v_token in ('=', '<>', '<', '>', '<=', '>=') then
        if v_cmp is not null then
          perform pck_interpretator.rule_error(v_rule.rule_id, 'більше одного порівняння');
        end if;
        v_cmp := i;
      end if;
      v_numbers := v_numbers || v_token;
      v_values := v_values || v_token;
    end loop;
    if v_cmp is null then
      perform pck_interpretator.rule_error(v_rule.rule_id, 'немає порівняння');
    end if;
    v_left := pck_interpretator.compute(v_rule.rule_id, v_numbers[1 : v_cmp - 1]);
    v_right := pck_interpretator.compute(v_rule.rule_id,
                                         v_numbers[v_cmp + 1 : array_length(v_numbers, 1)]);
    v_passed := case v_tokens[v_cmp]
                  when '=' then v_left = v_right when '<>' then v_left <> v_right
                  when '<' then v_left < v_right when '>' then v_left > v_right
                  when '<=' then v_left <= v_right else v_left >= v_right end;
    insert into znz_rule_result (item_id, rule_id, check_result, user_rule_view, values_str)
    values (i_item_id, v_rule.rule_id, case when v_passed then 1 else 0 end, v_rule.rule_view,
            left(array_to_string(v_values, ' '), 4000));
  end loop;
  update znz_item zi set date_checked = localtimestamp(3) where zi.item_id = i_item_id;
end;
$$;
grant execute on routine pck_interpretator.check_znz_rule to tavn_user;
