-- Individual lessons of the demonstration school. Гнатюк Аліна of 10-А learns by her own study
-- plan since the first of September (a version of her card says so), and besides her class's
-- lessons she has, in each week of "Основний розклад", one lesson of physics with Шевченко and
-- one of biology with the biology teacher alone: each at the latest time of the first shift at
-- which her teacher, her class and she are free and her teacher can come. Next year's classes
-- have told their wishes as well: 5-А would rather not have a seventh or eighth lesson then
-- either.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id, anketa_code, country_id, place_type_id,
                             note, study_plan_id)
select p.pupil_id, make_date(cur.y, 9, 1), p.last_name, p.first_name, p.middle_name,
       p.department_id, p.school_id, p.anketa_code, p.country_id, p.place_type_id,
       'Індивідуальна форма навчання за заявою батьків', p.study_plan_id
  from tavn.pupil p, cur
 where p.pupil_id = 'DEMOPPN01401' and p.study_plan_id is not null
   and make_date(cur.y, 9, 1) <= current_date
on conflict do nothing;

do $$
declare
  v_lesson record;
  v_week integer;
  v_slot record;
  v_n integer := 0;
begin
  if not exists (select from tavn.hist_pupil where pupil_id = 'DEMOPPN01401'
                                               and study_plan_id is not null)
     or exists (select from tavn.sch_individual_lesson where pupil_id = 'DEMOPPN01401') then
    return;
  end if;
  for v_week in 1 .. 2 loop
    for v_lesson in
      select * from (values ('DEMOEMPL0003', 18), ('DEMOEMPL0008', 17)) l(employee_id, discipline_id)
       where exists (select from tavn.employee e where e.employee_id = l.employee_id)
    loop
      select n.lesson_number_id, d.day_id into v_slot
        from generate_series(1, 8) n(lesson_number_id), generate_series(1, 5) d(day_id)
       where not exists (select from tavn.schedule s
                          where s.schedules_catalog_id = 'DEMOSCHCAT01'
                            and s.week_schedule_id = v_week and s.day_id = d.day_id
                            and s.lesson_number_id = n.lesson_number_id
                            and (s.employee_id = v_lesson.employee_id
                                 or s.study_group_id in (select g.study_group_id
                                                           from tavn.study_group g
                                                          where g.department_id = 'DEMODEPC1001')
                                 or s.schedule_id in (select i.lesson_id
                                                        from tavn.sch_individual_lesson i
                                                       where i.pupil_id = 'DEMOPPN01401')))
         and not exists (select from tavn.scdl_pref_employee w
                          where w.employee_id = v_lesson.employee_id and w.day_id = d.day_id
                            and w.lesson_number_id = n.lesson_number_id
                            and w.week_schedule_id = v_week and w.desired_status_id = 3)
       order by n.lesson_number_id desc, d.day_id
       limit 1;
      continue when not found;
      v_n := v_n + 1;
      insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, discipline_id,
                                 day_id, lesson_number_id, week_schedule_id, subst_action_id)
      values ('DEMOSCHI' || v_week || lpad(v_n::text, 3, '0'), 'DEMOSCHCAT01',
              v_lesson.employee_id, v_lesson.discipline_id, v_slot.day_id,
              v_slot.lesson_number_id, v_week, 2);
      insert into tavn.sch_individual_lesson (sch_individual_lesson_id, lesson_id, pupil_id)
      values ('DEMOSIL' || v_week || lpad(v_n::text, 4, '0'),
              'DEMOSCHI' || v_week || lpad(v_n::text, 3, '0'), 'DEMOPPN01401');
    end loop;
  end loop;
end
$$;

insert into tavn.scdl_preference_department (department_id, day_id, lesson_number_id,
                                             week_schedule_id, desired_status_id)
select x.department_id, d, l, w, 2
  from tavn.department x, generate_series(1, 5) d, generate_series(7, 8) l,
       generate_series(1, 2) w
 where x.department_id = 'DEMODEPN0501'
on conflict do nothing;
