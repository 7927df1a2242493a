-- The demonstration school's statistical return ЗНЗ-1 for the current study year: the
-- parameters of its first cells (pupils by class parallel, the number of classes, a cell the
-- school fills by hand and the school's name) and what the school has saved of it so far.
with params (parameter_id, parameter_name, sql, is_text, index_group_id, comments) as (
  values
    ('DEMOZNZPAR01', 'param01_01',
     'select p.pupil_id, d.parallel_id::varchar as index_name' || chr(10) ||
     '  from pupil p join department d on d.department_id = p.department_id' || chr(10) ||
     ' where d.school_id = pck_znz.znz_school_id()' || chr(10) ||
     '   and d.study_year_id = pck_znz.znz_study_year_id()' || chr(10) ||
     '   and d.parallel_id::varchar = any(string_to_array(:INDEX_NAME, '',''))',
     0, 1, 'Кількість учнів за паралелями'),
    ('DEMOZNZPAR02', 'param01_01_poch',
     'select d.department_id' || chr(10) ||
     '  from department d' || chr(10) ||
     ' where d.school_id = pck_znz.znz_school_id()' || chr(10) ||
     '   and d.study_year_id = pck_znz.znz_study_year_id()',
     0, null, 'Кількість класів'),
    ('DEMOZNZPAR03', 'param01_02', null, 0, 1, 'Кількість учнів, що навчаються за індивідуальною формою'),
    ('DEMOZNZPAR04', 'param00_name',
     'select ds.school_name as entity_value, ds.school_id as entity_instance_id' || chr(10) ||
     '  from dict_school ds where ds.school_id = pck_znz.znz_school_id()',
     1, null, 'Назва закладу')
)
insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text, index_group_id,
                                comments)
select parameter_id, parameter_name, 0, sql, is_text, index_group_id, comments from params
on conflict do nothing;

with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id, date_modified)
select 'DEMOZNZITEM1', 0, cur.y, 1, 0, localtimestamp(3) - interval '2 days' from cur
on conflict do nothing;

insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
values ('DEMOZNZVAL01', 'DEMOZNZITEM1', 'DEMOZNZPAR02', 0, '22'),
       ('DEMOZNZVAL02', 'DEMOZNZITEM1', 'DEMOZNZPAR01', 101, '52'),
       ('DEMOZNZVAL03', 'DEMOZNZITEM1', 'DEMOZNZPAR01', 102, '49'),
       ('DEMOZNZVAL04', 'DEMOZNZITEM1', 'DEMOZNZPAR03', 101, '1')
on conflict do nothing;

-- The school's 83-РВК return for the current year: the teachers by the return's disciplines
-- (filled by hand) and their total.
insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text,
                                index_group_id, comments)
values ('DEMORVKPAR01', 'rvk83_1_01', 2, null, 0, 7,
        'Кількість учителів за дисциплінами звіту 83-РВК'),
       ('DEMORVKPAR02', 'rvk83_1_total', 2, null, 0, null, 'Кількість учителів усього')
on conflict do nothing;

with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id, date_modified)
select 'DEMORVKITEM1', 2, cur.y, 1, 0, localtimestamp(3) - interval '1 day' from cur
on conflict do nothing;

insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
values ('DEMORVKVAL01', 'DEMORVKITEM1', 'DEMORVKPAR01', 701, '6'),
       ('DEMORVKVAL02', 'DEMORVKITEM1', 'DEMORVKPAR01', 702, '4'),
       ('DEMORVKVAL03', 'DEMORVKITEM1', 'DEMORVKPAR01', 703, '5'),
       ('DEMORVKVAL04', 'DEMORVKITEM1', 'DEMORVKPAR01', 708, '2'),
       ('DEMORVKVAL05', 'DEMORVKITEM1', 'DEMORVKPAR02', 0, '16')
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
        'Учні 1-х класів за індивідуальною формою (р.1, гр.5) <= учні 1-х класів (р.1, гр.4)', 1),
       (2, 0, '{param01_01:1} + {param01_01:2} <= {param01_01_poch} * 30',
        'Учні 1-2-х класів <= кількість класів * 30', 0),
       (3, 2, '{rvk83_1_total} <= {rvk83_1_01:1} + {rvk83_1_01:2} + {rvk83_1_01:3} + '
              '{rvk83_1_01:4} + {rvk83_1_01:5} + {rvk83_1_01:6} + {rvk83_1_01:7} + '
              '{rvk83_1_01:8} + {rvk83_1_01:9} + {rvk83_1_01:10}',
        'Усього вчителів (р.1, рядок 11) <= сума за дисциплінами (рядки 1-10)', 1)
on conflict do nothing;

insert into tavn.znz_link_rule_help (rule_id, help_id)
values (1, 2), (2, 1), (3, 3), (3, 4)
on conflict do nothing;

insert into tavn.znz_link_parameter_help (parameter_id, help_id)
values ('DEMOZNZPAR01', 2), ('DEMOZNZPAR03', 2), ('DEMORVKPAR01', 3), ('DEMORVKPAR02', 3)
on conflict do nothing;

-- The school has checked its ЗНЗ-1 once.
call pck_interpretator.check_znz_rule('DEMOZNZITEM1');
