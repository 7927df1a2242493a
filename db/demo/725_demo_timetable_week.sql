-- The demonstration school's weekly timetable "Основний розклад", laid out from the teachers'
-- hours for every class of the current year. The classes 5-Б, 6-Б and 7-Б learn in the second
-- shift (its lessons), the others in the first, Monday to Friday. A half hour of a week's load
-- is a lesson in the first week only (3.5 hours: four lessons, then three). Nobody is given
-- two lessons at once, a class has no lesson beside one of its groups (the two English halves
-- of a class learn at one time), and no teacher or class is given a time it cannot have (700,
-- 720 and 721 stored the wishes), nor a day longer than the sanitary rules allow its year.
-- Each lesson of each week goes to the first free time of its class's shift (a group's first
-- to a time its other half learns then), a discipline's lessons spread over the days (another
-- of the same discipline on one day only where no other day is free); a teacher's lessons of
-- the first shift before those of the second, whose times the first shift's last lessons
-- share. Every hour finds its time, and then its cabinet (below).
create temporary table demo_busy (week integer, day integer, lesson integer,
                                  employee_id varchar(12), department_id varchar(12),
                                  divide_id varchar(12), study_group_id varchar(12),
                                  discipline integer) on commit drop;
create index on demo_busy (week, day, lesson);

-- Whether a lesson may take the time: its teacher, its class and its group are free and can
-- come, and a new time of the class's day keeps the day within the sanitary rules' lessons a
-- day of its year of schooling.
create or replace function pg_temp.demo_free(i_week integer, i_day integer, i_lesson integer,
                                  i_employee varchar, i_class varchar, i_divide varchar,
                                  i_group varchar)
returns boolean
language sql
stable
as $$
  select not exists (select from demo_busy b
                      where b.week = i_week and b.day = i_day and b.lesson = i_lesson
                        and (b.employee_id = i_employee
                             or (b.department_id = i_class
                                 and (i_divide is null or b.divide_id is null
                                      or b.divide_id <> i_divide
                                      or b.study_group_id = i_group))))
     and not exists (select from tavn.scdl_pref_employee p
                      where p.employee_id = i_employee and p.day_id = i_day
                        and p.lesson_number_id = i_lesson and p.week_schedule_id = i_week
                        and p.desired_status_id = 3)
     and not exists (select from tavn.scdl_preference_department p
                      where p.department_id = i_class and p.day_id = i_day
                        and p.lesson_number_id = i_lesson and p.week_schedule_id = i_week
                        and p.desired_status_id = 3)
     and (exists (select from demo_busy b
                   where b.week = i_week and b.day = i_day and b.lesson = i_lesson
                     and b.department_id = i_class)
          or (select count(distinct b.lesson) from demo_busy b
               where b.week = i_week and b.day = i_day and b.department_id = i_class)
             < coalesce((select m.max_day_lessons from tavn.dict_sanitary_day_max m
                           join tavn.department d on d.parallel_id = m.parallel_id
                          where d.department_id = i_class), 14))
$$;

do $$
declare
  v_lesson record;
  v_week integer;
  v_day integer;
  v_turn integer;
  v_number integer;
  v_pass integer;
  v_placed boolean;
  v_id varchar(12);
  v_n integer := 0;
begin
  if not exists (select from tavn.schedules_catalog where schedules_catalog_id = 'DEMOSCHCAT01')
     or exists (select from tavn.schedule where schedules_catalog_id = 'DEMOSCHCAT01') then
    return;
  end if;
  for v_week in 1 .. 2 loop
    for v_lesson in
      with lessons as (
        select g.employee_id, g.discipline_id, g.study_group_id, sg.department_id,
               case when sg.is_department = 1 then null
                    else coalesce(sg.divide_id, sg.study_group_id) end as divide_id,
               coalesce(ls.first_lesson, 1) as first_lesson,
               coalesce(ls.first_lesson, 1) + coalesce(ls.lesson_quantity, 8) - 1 as last_lesson,
               case when v_week = 1 then ceil(g.teaching_load) else floor(g.teaching_load) end
                 as n,
               sum(g.teaching_load) over (partition by g.employee_id) as teacher_load
          from tavn.emp_disc_group g
          join tavn.study_group sg on sg.study_group_id = g.study_group_id
          join tavn.department d on d.department_id = sg.department_id
          join tavn.schedules_catalog c on c.schedules_catalog_id = 'DEMOSCHCAT01'
                                       and c.study_year_id = d.study_year_id
          left join tavn.dict_lesson_session ls on ls.lesson_session_id = d.lesson_session_id
         where d.department_id like 'DEMODEPC%'
      )
      select l.*, k
        from lessons l, generate_series(1, l.n::integer) k
       -- The groups' lessons first, while the halves of a class still find one time.
       order by l.divide_id is null, l.teacher_load desc, l.employee_id, l.first_lesson, k,
                l.department_id, l.discipline_id, l.study_group_id
    loop
      v_placed := false;
      -- Pass 0 (a group): beside its other half; 1: a day without the discipline; 2: any.
      for v_pass in case when v_lesson.divide_id is null then 1 else 0 end .. 2 loop
        for v_number in v_lesson.first_lesson .. v_lesson.last_lesson loop
          for v_turn in 1 .. 5 loop
            -- The days of a discipline's lessons turn from one lesson to the next.
            v_day := 1 + (v_turn + v_lesson.k + v_lesson.discipline_id) % 5;
            if not pg_temp.demo_free(v_week, v_day, v_number, v_lesson.employee_id,
                                     v_lesson.department_id, v_lesson.divide_id,
                                     v_lesson.study_group_id)
               or (v_pass = 0 and not exists (select from demo_busy b
                                               where b.week = v_week and b.day = v_day
                                                 and b.lesson = v_number
                                                 and b.department_id = v_lesson.department_id
                                                 and b.divide_id = v_lesson.divide_id))
               or (v_pass < 2 and exists (select from demo_busy b
                                           where b.week = v_week and b.day = v_day
                                             and b.department_id = v_lesson.department_id
                                             and b.discipline = v_lesson.discipline_id
                                             and (v_lesson.divide_id is null
                                                  or b.divide_id is null
                                                  or b.study_group_id = v_lesson.study_group_id)))
            then
              continue;
            end if;
            v_n := v_n + 1;
            v_id := 'DEMOSCH' || v_week || lpad(v_n::text, 4, '0');
            insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id,
                                       study_group_id, discipline_id, day_id, lesson_number_id,
                                       week_schedule_id)
            values (v_id, 'DEMOSCHCAT01', v_lesson.employee_id, v_lesson.study_group_id,
                    v_lesson.discipline_id, v_day, v_number, v_week);
            insert into demo_busy
            values (v_week, v_day, v_number, v_lesson.employee_id, v_lesson.department_id,
                    v_lesson.divide_id, v_lesson.study_group_id, v_lesson.discipline_id);
            v_placed := true;
            exit;
          end loop;
          exit when v_placed;
        end loop;
        exit when v_placed;
      end loop;
    end loop;
  end loop;
end
$$;

-- Each lesson of "Основний розклад" in a cabinet free at its time that seats its class or
-- group. A primary class has a room of its own (the primary classes' rooms in turn), where it
-- learns what that room is for, and which no other class takes; every other lesson goes to a
-- room its discipline is taught in (724) before any other (a gym last), of those the one the
-- class learns in most already. At each time the primary classes choose first, then the lessons
-- of the fewest rooms, then the larger classes.
create temporary table demo_home on commit drop as
  select c.department_id, r.cabinet_id
    from (select d.department_id, row_number() over (order by d.parallel_id, d.alpha) as n
            from tavn.department d
            join tavn.schedules_catalog sc on sc.schedules_catalog_id = 'DEMOSCHCAT01'
                                          and sc.study_year_id = d.study_year_id
           where d.department_id like 'DEMODEPC%' and d.parallel_id between 1 and 4) c
    join (select cb.cabinet_id, row_number() over (order by cb.cabinet_order) as n
            from tavn.cabinet cb
           where cb.school_id = 1 and cb.cabinet_name like '%Початкові класи') r on r.n = c.n;

do $$
declare
  v record;
  v_cabinet varchar(12);
begin
  for v in
    select s.schedule_id, s.week_schedule_id, s.day_id, s.lesson_number_id, s.discipline_id,
           coalesce(case when sg.is_department = 1 then coalesce(sg.pupil_count, d.pupil_count)
                         else sg.pupil_count end, 0) as pupils,
           sg.department_id, h.cabinet_id as home
      from tavn.schedule s
      join tavn.study_group sg on sg.study_group_id = s.study_group_id
      join tavn.department d on d.department_id = sg.department_id
      left join demo_home h on h.department_id = sg.department_id
     where s.schedules_catalog_id = 'DEMOSCHCAT01' and s.cabinet_id is null
     order by s.week_schedule_id, s.day_id, s.lesson_number_id, h.cabinet_id is null,
              (select count(*) from tavn.cabinet_discipline cd
                where cd.discipline_id = s.discipline_id),
              pupils desc, s.schedule_id
  loop
    select c.cabinet_id into v_cabinet
      from tavn.cabinet c
      cross join lateral (
        select exists (select from tavn.cabinet_discipline cd
                        where cd.cabinet_id = c.cabinet_id
                          and (cd.discipline_id = v.discipline_id
                               or cd.discipline_id in (select dl.over_discipline_id
                                                         from tavn.dict_discipline_link dl
                                                        where dl.sub_discipline_id
                                                              = v.discipline_id))) as taught,
               exists (select from demo_home o
                        where o.cabinet_id = c.cabinet_id
                          and o.department_id <> v.department_id) as others) k
     where c.school_id = 1 and c.is_used = 1 and c.cabinet_id <> '0'
       and coalesce(c.pupil_count, v.pupils) >= v.pupils
       and not exists (select from tavn.schedule o
                        where o.schedules_catalog_id = 'DEMOSCHCAT01'
                          and o.week_schedule_id = v.week_schedule_id and o.day_id = v.day_id
                          and o.lesson_number_id = v.lesson_number_id
                          and o.cabinet_id = c.cabinet_id)
     order by (c.cabinet_id = v.home and k.taught) desc, k.others, k.taught desc,
              c.cabinet_spec_id is not distinct from 7,
              (select count(*) from tavn.schedule h
                 join tavn.study_group hg on hg.study_group_id = h.study_group_id
                where h.schedules_catalog_id = 'DEMOSCHCAT01' and h.cabinet_id = c.cabinet_id
                  and hg.department_id = v.department_id) desc,
              c.cabinet_order
     limit 1;
    update tavn.schedule set cabinet_id = v_cabinet where schedule_id = v.schedule_id;
  end loop;
end
$$;

-- A lesson whose discipline's rooms were all taken at its time takes one of them from a lesson
-- that can go to another room of its own discipline free then.
create or replace function pg_temp.demo_taught(i_cabinet varchar, i_discipline integer)
returns boolean
language sql
stable
as $$
  select exists (select from tavn.cabinet_discipline cd
                  where cd.cabinet_id = i_cabinet
                    and (cd.discipline_id = i_discipline
                         or cd.discipline_id in (select dl.over_discipline_id
                                                   from tavn.dict_discipline_link dl
                                                  where dl.sub_discipline_id = i_discipline)))
$$;

do $$
declare
  v record;
  w record;
begin
  for v in
    select s.schedule_id, s.week_schedule_id, s.day_id, s.lesson_number_id, s.discipline_id,
           coalesce(sg.pupil_count, 0) as pupils
      from tavn.schedule s
      join tavn.study_group sg on sg.study_group_id = s.study_group_id
     where s.schedules_catalog_id = 'DEMOSCHCAT01'
       and (s.cabinet_id is null or not pg_temp.demo_taught(s.cabinet_id, s.discipline_id))
  loop
    select o.schedule_id, o.cabinet_id as taken, c2.cabinet_id as other into w
      from tavn.schedule o
      join tavn.study_group og on og.study_group_id = o.study_group_id
      join tavn.cabinet c on c.cabinet_id = o.cabinet_id
      join tavn.cabinet c2 on c2.school_id = 1 and c2.is_used = 1 and c2.cabinet_id <> '0'
                          and c2.cabinet_id <> o.cabinet_id
                          and coalesce(c2.pupil_count, og.pupil_count, 0)
                              >= coalesce(og.pupil_count, 0)
     where o.schedules_catalog_id = 'DEMOSCHCAT01'
       and o.week_schedule_id = v.week_schedule_id and o.day_id = v.day_id
       and o.lesson_number_id = v.lesson_number_id
       and pg_temp.demo_taught(o.cabinet_id, v.discipline_id)
       and coalesce(c.pupil_count, v.pupils) >= v.pupils
       and not exists (select from demo_home h where h.cabinet_id = o.cabinet_id)
       and pg_temp.demo_taught(c2.cabinet_id, o.discipline_id)
       and not exists (select from tavn.schedule f
                        where f.schedules_catalog_id = 'DEMOSCHCAT01'
                          and f.week_schedule_id = v.week_schedule_id and f.day_id = v.day_id
                          and f.lesson_number_id = v.lesson_number_id
                          and f.cabinet_id = c2.cabinet_id)
     order by c2.cabinet_spec_id is not distinct from 7, c2.cabinet_order
     limit 1;
    if found then
      update tavn.schedule set cabinet_id = w.other where schedule_id = w.schedule_id;
      update tavn.schedule set cabinet_id = w.taken where schedule_id = v.schedule_id;
    end if;
  end loop;
end
$$;
