-- The demonstration school's statistical return ЗНЗ-1 for the current study year and what the
-- school has saved of it so far: the pupils of the 1st and 2nd classes (section I, графа 1),
-- the pupils of the 1st classes taught individually (графа 2) and a cell of line 13.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id, date_modified)
select 'DEMOZNZITEM1', 0, cur.y, 1, 0, localtimestamp(3) - interval '2 days' from cur
on conflict do nothing;

insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select v.report_value_id, 'DEMOZNZITEM1', zp.parameter_id, v.index_id, v.value
  from (values ('DEMOZNZVAL01', 'param01_01_poch', 0, '22'),
               ('DEMOZNZVAL02', 'param01_01', 101, '52'),
               ('DEMOZNZVAL03', 'param01_01', 102, '49'),
               ('DEMOZNZVAL04', 'param01_02', 101, '1')) v (report_value_id, parameter_name,
                                                            index_id, value)
  join tavn.znz_parameter zp on zp.parameter_name = v.parameter_name
on conflict do nothing;

-- The school's 83-РВК return for the current year: its director (section I, line 03) and its
-- teachers by the return's disciplines (section II, графа 2), typed by hand.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id, date_modified)
select 'DEMORVKITEM1', 2, cur.y, 1, 0, localtimestamp(3) - interval '1 day' from cur
on conflict do nothing;

insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select v.report_value_id, 'DEMORVKITEM1', zp.parameter_id, v.index_id, v.value
  from (values ('DEMORVKVAL01', 'rvk83_2_01_2', 902, '6'),
               ('DEMORVKVAL02', 'rvk83_2_02_2', 902, '4'),
               ('DEMORVKVAL03', 'rvk83_2_03_2', 902, '5'),
               ('DEMORVKVAL04', 'rvk83_2_08_2', 902, '2'),
               ('DEMORVKVAL05', 'rvk83_1_03_01', 0, '1')) v (report_value_id, parameter_name,
                                                              index_id, value)
  join tavn.znz_parameter zp on zp.parameter_name = v.parameter_name
on conflict do nothing;

-- A section window saves every cell of a parameter, the empty ones too: so do these returns.
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select 'DEMOE' || lpad(row_number() over (order by v.item_id, l.parameter_id, l.index_id)::text,
                       7, '0'),
       v.item_id, l.parameter_id, l.index_id, null
  from (select distinct item_id, parameter_id from tavn.znz_report_value
         where item_id in ('DEMOZNZITEM1', 'DEMORVKITEM1')) v
  join tavn.znz_link_parameter_index l on l.parameter_id = v.parameter_id
 where not exists (select from tavn.znz_report_value r
                    where r.item_id = v.item_id and r.parameter_id = l.parameter_id
                      and r.index_id = l.index_id)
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
       (2, 0, '{param01_01:1} + {param01_01:2} <= {param01_01_poch} * 30',
        'Учні 1-2-х класів <= кількість класів * 30', 0),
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
