-- The demonstration school's statistical returns for the current study year, ЗНЗ-1 and
-- 83-РВК, and what the school has saved of them so far: every cell the program counts, as the
-- program counts it from the school's classes, pupils and teachers ("Завантажити дані зі
-- школи", then "Зберегти зміни"), and its director in line 03 of the 83-РВК's section I, typed.
-- The deputy directors fill the returns.
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('DEMOGROUP002', 16, 1)
on conflict do nothing;

with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id, date_modified)
select v.item_id, v.report_id, cur.y, 1, 0, localtimestamp(3) - v.age
  from cur, (values ('DEMOZNZITEM1', 0, interval '2 days'),
                    ('DEMORVKITEM1', 2, interval '1 day')) v (item_id, report_id, age)
on conflict do nothing;

-- The counted cells: each counting parameter's SQL run for the item, as the return's engine
-- runs it (its index list bound as :INDEX_NAME, a count of nothing an empty cell).
do $$
declare
  v_item record;
  v_parameter record;
  v_indexes text;
  v_count record;
  v_n integer := 0;
begin
  for v_item in select zi.item_id, zi.report_id from tavn.znz_item zi
                 where zi.item_id in ('DEMOZNZITEM1', 'DEMORVKITEM1') order by zi.item_id loop
    call pck_znz.set_item(v_item.item_id);
    for v_parameter in
      select zp.parameter_id, zp.sql, zp.counted_indexes
        from tavn.znz_parameter zp
       where zp.report_id = v_item.report_id and coalesce(btrim(zp.sql), '') <> ''
       order by zp.parameter_name
    loop
      select string_agg(zi.index_name, ',' order by l.index_id) into v_indexes
        from tavn.znz_link_parameter_index l join tavn.znz_index zi on zi.index_id = l.index_id
       where l.parameter_id = v_parameter.parameter_id and zi.index_name <> 'NOINDEX';
      create temporary table if not exists demo_counts (index_name text, value bigint)
        on commit drop;
      truncate demo_counts;
      if v_indexes is null then
        execute format('insert into demo_counts select ''NOINDEX'', count(*) from (%s) prm',
                       v_parameter.sql);
      else
        execute format('insert into demo_counts select prm.index_name, count(*) from (%s) prm '
                       'group by prm.index_name',
                       replace(v_parameter.sql, ':INDEX_NAME', quote_literal(v_indexes)));
      end if;
      for v_count in
        select l.index_id, c.value
          from tavn.znz_link_parameter_index l
          join tavn.znz_index zi on zi.index_id = l.index_id
          left join demo_counts c on c.index_name = zi.index_name
         where l.parameter_id = v_parameter.parameter_id
         order by l.index_id
      loop
        v_n := v_n + 1;
        insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
        values ('DEMOC' || lpad(v_n::text, 7, '0'), v_item.item_id, v_parameter.parameter_id,
                v_count.index_id, nullif(v_count.value, 0)::text)
        on conflict do nothing;
      end loop;
    end loop;
  end loop;
end
$$;

insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select 'DEMORVKVAL05', 'DEMORVKITEM1', zp.parameter_id, 0, '1'
  from tavn.znz_parameter zp where zp.parameter_name = 'rvk83_1_03_01'
on conflict do nothing;

-- The paragraphs of the instructions the rules come from, and the rules of both returns.
insert into tavn.dict_znz_help (help_id, report_id, instruction_type_id, help_name, help_text,
                                sort_order)
values (1, 0, 1, 'Загальні положення',
        'Звіт складають усі денні загальноосвітні навчальні заклади станом на 5 вересня.', 1),
       (2, 0, 1, 'Контингент',
        'Учні, що навчаються за індивідуальною формою, входять до загальної кількості учнів '
        'своєї паралелі.', 7),
       (3, 2, 1, 'Педагогічні працівники',
        'Учитель, що викладає кілька дисциплін, показується за кожною з них; загальна '
        'кількість учителів не більша за суму за дисциплінами.', 3),
       (4, 2, 1, 'Основна дисципліна',
        'Кожного вчителя показують хоча б за однією дисципліною.', 4),
       (5, 0, 2, 'Паралель', 'Усі класи одного року навчання.', null)
on conflict do nothing;

insert into tavn.dict_znz_rule (rule_id, report_id, rule_text, rule_view, is_strict)
values (1, 0, '{param01_02:1} <= {param01_01:1}',
        'Учні 1-х класів за індивідуальною формою (р.I, гр.2, рядок 1) <= учні 1-х класів (р.I, гр.1, рядок 1)', 1),
       (2, 0, '{param01_01:1} + {param01_01:2} + {param01_01:3} + {param01_01:4} '
              '<= {param03_07_01_1} * 30',
        'Учні 1-4-х класів (р.I, гр.1, рядки 1-4) <= класи 1-4 (р.VII, рядок 1, гр.1) * 30', 0),
       (3, 2, '{rvk83_1_03_01} <= {rvk83_2_01_2:2} + {rvk83_2_02_2:2} + {rvk83_2_03_2:2} + '
              '{rvk83_2_04_2:2} + {rvk83_2_05_2:2} + {rvk83_2_06_2:2} + {rvk83_2_07_2:2} + '
              '{rvk83_2_08_2:2} + {rvk83_2_09_2:2} + {rvk83_2_10_2:2}',
        'Директори (р.I, рядок 03, гр.1) <= учителі за дисциплінами (р.II, рядки 01-10, гр.2)',
        1)
on conflict do nothing;

insert into tavn.znz_link_rule_help (rule_id, help_id)
values (1, 2), (2, 1), (3, 3), (3, 4)
on conflict do nothing;

insert into tavn.znz_link_parameter_help (parameter_id, help_id)
select zp.parameter_id, v.help_id
  from (values ('param01_01', 2), ('param01_02', 2), ('rvk83_2_01_2', 3), ('rvk83_1_03_01', 3))
         v (parameter_name, help_id)
  join tavn.znz_parameter zp on zp.parameter_name = v.parameter_name
on conflict do nothing;

-- The school's languages and profiles of its ЗНЗ-1: it teaches in Ukrainian, teaches Ukrainian
-- as a subject, English and German as foreign languages, and has a physics and mathematics
-- profile.
insert into tavn.znz_lang (lang_id, item_id, part_id, discipline_id, order_id)
values ('DEMOZNZLNG01', 'DEMOZNZITEM1', 0, 1, 1),
       ('DEMOZNZLNG02', 'DEMOZNZITEM1', 1, 1, 1),
       ('DEMOZNZLNG03', 'DEMOZNZITEM1', 3, 4, 1),
       ('DEMOZNZLNG04', 'DEMOZNZITEM1', 3, 5, 2),
       ('DEMOZNZLNG05', 'DEMOZNZITEM1', 4, 2, 1)
on conflict (lang_id) do nothing;

-- The school has checked its ЗНЗ-1 once.
call pck_interpretator.check_znz_rule('DEMOZNZITEM1');
