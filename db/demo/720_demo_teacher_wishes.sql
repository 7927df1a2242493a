-- The demonstration school works a two-week timetable, and a few of its teachers have told
-- their wishes: Бондар would rather not teach the first lesson on Mondays of either week,
-- Шевченко cannot come on Wednesdays of the second week (he studies then) and would rather not
-- teach the last lessons on Thursdays, and Коваль (who also works elsewhere) cannot teach
-- before the third lesson on Tuesdays of the first week.
update tavn.setting set setting_value = '2' where setting_id = 'SCHEDULE_WEEK_QUANTITY';

insert into tavn.scdl_pref_employee (employee_id, day_id, lesson_number_id, week_schedule_id,
                                     desired_status_id)
select w.employee_id, w.day_id, w.lesson_number_id, w.week_schedule_id, w.status
  from (select 'DEMOEMPL0001' as employee_id, 1 as day_id, 1 as lesson_number_id,
               wk as week_schedule_id, 2 as status
          from generate_series(1, 2) wk
        union all
        select 'DEMOEMPL0003', 3, l, 2, 3 from generate_series(1, 8) l
        union all
        select 'DEMOEMPL0003', 4, l, wk, 2 from generate_series(6, 7) l, generate_series(1, 2) wk
        union all
        select 'DEMOEMPL0008', 2, l, 1, 3 from generate_series(1, 2) l) w
 where exists (select from tavn.employee e where e.employee_id = w.employee_id)
   and exists (select from tavn.dict_lesson_number n where n.lesson_number_id = w.lesson_number_id)
on conflict do nothing;
