-- The preferences of a few classes of the current year for the times of their lessons: the
-- first classes have no seventh or eighth lesson, and 11-А keeps Friday afternoon free (from
-- the sixth lesson on), in both weeks. The weekly timetable (725) is laid out around them.
insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
                                             week_schedule_id, desired_status_id)
select d.department_id, dd.day_id, ln.lesson_number_id, w.week_schedule_id, 3
  from tavn.department d
 cross join generate_series(1, 5) as dd(day_id)
 cross join generate_series(7, 8) as ln(lesson_number_id)
 cross join tavn.dict_week_schedule w
 where d.department_id in ('DEMODEPC0101', 'DEMODEPC0102', 'DEMODEPC0103')
union all
select 'DEMODEPC1101', 5, ln.lesson_number_id, w.week_schedule_id, 3
  from generate_series(6, 8) as ln(lesson_number_id)
 cross join tavn.dict_week_schedule w
on conflict do nothing;
