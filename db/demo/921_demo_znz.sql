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
select 'DEMOZNZITEM1', 0, cur.y, 1, 0, localtimestamp(0) from cur
on conflict do nothing;

insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
values ('DEMOZNZVAL01', 'DEMOZNZITEM1', 'DEMOZNZPAR02', 0, '22'),
       ('DEMOZNZVAL02', 'DEMOZNZITEM1', 'DEMOZNZPAR01', 101, '52'),
       ('DEMOZNZVAL03', 'DEMOZNZITEM1', 'DEMOZNZPAR01', 102, '49'),
       ('DEMOZNZVAL04', 'DEMOZNZITEM1', 'DEMOZNZPAR03', 101, '1')
on conflict do nothing;
