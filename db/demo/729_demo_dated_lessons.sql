-- The dated lessons of the demonstration school: the current and the next week made from
-- "Основний розклад" as "Генерація уроків" makes them (the first week's parity from the weeks'
-- dictionary, the working calendar's days off skipped and their worked-off dates given their
-- day's lessons), the individual lessons with them, and one substitution in the current week:
-- the earliest lesson of a class whose discipline another working teacher, free at that time,
-- also teaches is given by that teacher.
do $$
declare
  v_from date := tavn.week_start(current_date);
  v_to date := tavn.week_start(current_date) + 13;
  v_base integer;
begin
  if not exists (select from tavn.schedules_catalog where schedules_catalog_id = 'DEMOSCHCAT01')
     or exists (select from tavn.lesson where lesson_date between v_from and v_to) then
    return;
  end if;
  v_base := coalesce((select dw.week_schedule_id from tavn.dict_week dw
                       where dw.begin_date = v_from), 1);
  create temporary table demo_made on commit drop as
    select tavn.get_unique_12() as lesson_id, g.lesson_date, s.lesson_number_id, s.employee_id,
           s.study_group_id, s.cabinet_id, s.discipline_id,
           case when s.subst_action_id = 2 then 2 end as subst_action_id, s.schedule_id
      from pck_schedule.generation_days(v_from, v_to, v_base) g
      join tavn.schedule s on s.schedules_catalog_id = 'DEMOSCHCAT01' and s.day_id = g.day_id
                          and s.week_schedule_id = g.week_schedule_id;
  insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                           cabinet_id, discipline_id, subst_action_id)
  select lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id, cabinet_id,
         discipline_id, subst_action_id
    from demo_made;
  insert into tavn.individual_lesson (individual_lesson_id, lesson_id, pupil_id)
  select tavn.get_unique_12(), m.lesson_id, il.pupil_id
    from demo_made m join tavn.sch_individual_lesson il on il.lesson_id = m.schedule_id;
  drop table demo_made;

  insert into tavn.lesson_substitution (lesson_substitution_id, lesson_id, employee_id)
  select 'DEMOLSU00001', l.lesson_id, sub.employee_id
    from tavn.lesson l
    join lateral (
      select ed.employee_id from tavn.emp_discipline ed
       where ed.discipline_id = l.discipline_id and ed.employee_id <> l.employee_id
         and (select h.employee_state_id from tavn.hist_emp_state h
               where h.employee_id = ed.employee_id and h.actual_from <= l.lesson_date
               order by h.actual_from desc limit 1) = 1
         and not exists (select from tavn.lesson o
                          where o.lesson_date = l.lesson_date
                            and o.lesson_number_id = l.lesson_number_id
                            and o.employee_id = ed.employee_id)
       order by ed.employee_id limit 1) sub on true
   where l.lesson_date between v_from and v_from + 6 and l.study_group_id is not null
     and l.subst_action_id is null
   order by l.lesson_date, l.lesson_number_id, l.study_group_id
   limit 1;
  update tavn.lesson l set subst_action_id = 1
   where exists (select from tavn.lesson_substitution s where s.lesson_id = l.lesson_id);
end;
$$;
