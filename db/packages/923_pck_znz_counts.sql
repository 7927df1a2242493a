-- What the returns count from the school's data: the pupils of sections I, IV and V of ЗНЗ-1
-- and the teachers of section II of 83-РВК, for the session's current report item. A pupil's
-- date of birth, states, card versions and after-school groups are the pupils' card's, which
-- only the pupils' right reads (seed/995_pupil_privacy.sql), and the staff's states are the
-- staff's; every user who works with the returns gets the numbers from the routines below.
-- They give one row per counted pupil or teacher, as the return's engine counts rows; the name
-- and key are in the row only for a user who may see the pupils (pck_znz.can_detalize(0)) or
-- the staff (can_detalize(4)), everybody else gets rows without them.
--
-- A return counts the school as it stood on its day: 5 September of its study year (the day
-- the returns are made on), or today while that day has not come. A pupil counts in the class
-- that the version of his card dated not after that day names (a pupil whose card has no
-- version at all, in the class his card names), with the state of that day; a teacher with
-- the state of that day and the hours of the study year's classes. So a return of a past year
-- counts that year's pupils as they were then, whatever classes they are in now.

-- The current item, when the session has one of a school the installation serves and the
-- caller may work with the returns. The school and year of the count are the item's own,
-- never what the session's settings say (a user may set those himself).
create or replace function pck_znz.counting_item()
returns tavn.znz_item
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
  perform pck_znz.check_read_right();
  select * into v_item from znz_item zi where zi.item_id = pck_znz.znz_item_id();
  if not found then
    perform pck_error.raise_application_error(-20924, 'Звіт для підрахунку не вибрано.');
  end if;
  if not pck_znz.has_school_right(v_item.school_id) then
    perform pck_error.raise_application_error(-20922,
      'Ви не маєте права працювати зі звітами цієї школи.');
  end if;
  return v_item;
end;
$$;

-- The day a return of the study year counts the school on: 5 September of the year, or today
-- before it (the study year's id is the year it begins).
create or replace function pck_znz.return_date(i_study_year_id integer)
returns date
language sql
stable
as $$ select least(make_date(i_study_year_id, 9, 5), current_date) $$;

-- The pupils a return counts: those of the school's classes 1-12 of the study year on the day
-- (their card's class that day, above) who study then (their state that day is 1, 6, 7, 8 or
-- 14). A pupil enrolled after the day, one who left before it, and an external pupil without a
-- class are not counted.
create or replace function pck_znz.counted_pupils(i_school_id integer, i_study_year_id integer,
                                                  i_date date)
returns table (pupil_id varchar, pupil_name varchar, department_id varchar,
               parallel_id integer, lesson_session_id integer, sex_id integer,
               date_of_birth date, pupil_state_id integer)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  with classes as (
    select d.department_id, d.parallel_id, d.lesson_session_id
      from department d
     where d.school_id = i_school_id
       and d.study_year_id = i_study_year_id
       and d.parallel_id between 1 and 12
  ),
  candidates as (
    select h.pupil_id from hist_pupil h join classes c on c.department_id = h.department_id
    union
    select p.pupil_id from pupil p join classes c on c.department_id = p.department_id
  )
  select p.pupil_id,
         (p.last_name || ' ' || p.first_name || coalesce(' ' || p.middle_name, ''))::varchar,
         c.department_id, c.parallel_id, c.lesson_session_id, p.sex_id, p.date_of_birth,
         s.pupil_state_id
    from candidates k
    join pupil p on p.pupil_id = k.pupil_id
    cross join lateral (
      select case when exists (select from hist_pupil h where h.pupil_id = p.pupil_id)
                  then (select h.department_id
                          from hist_pupil h
                         where h.pupil_id = p.pupil_id and h.actual_from <= i_date
                         order by h.actual_from desc
                         limit 1)
                  else p.department_id
             end as department_id) v
    join classes c on c.department_id = v.department_id
    cross join lateral (
      select h.pupil_state_id
        from hist_pupil_state h
       where h.pupil_id = p.pupil_id and h.actual_from < i_date + 1
       order by h.actual_from desc
       limit 1) s
   where s.pupil_state_id in (1, 6, 7, 8, 14)
$$;

-- Section I: the counted pupils, one row each, named by their class's year ("1" … "12") as
-- the section's lines are: only the names of i_index_list (a text "1,2"; all of them when it is
-- null), only those of one state when i_state_id is given (6: taught individually).
create or replace function pck_znz.znz_class_pupils(i_index_list varchar, i_state_id integer)
returns table (entity_value varchar, entity_instance_id varchar, index_name varchar)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_named boolean;
begin
  v_item := pck_znz.counting_item();
  v_named := pck_znz.can_detalize(0);
  return query
    select case when v_named then c.pupil_name end, case when v_named then c.pupil_id end,
           c.parallel_id::text::varchar
      from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id,
                                  pck_znz.return_date(v_item.study_year_id)) c
     where (i_state_id is null or c.pupil_state_id = i_state_id)
       and (i_index_list is null
            or c.parallel_id::text = any(string_to_array(i_index_list, ',')));
end;
$$;
grant execute on routine pck_znz.znz_class_pupils to tavn_user;

-- Section IV: the counted pupils with their class and full years on 1 January after the study
-- year began, one row each, named "<class>_<years>" as the section's cells are ("01_06"): only
-- the ages 5-18 the section has, only the names of i_index_list (a text "01_06,01_07"; all of
-- them when it is null), only one sex when i_sex_id is given (0 the girls). A pupil without a
-- date of birth has no age to count under.
create or replace function pck_znz.znz_age_pupils(i_index_list varchar, i_sex_id integer)
returns table (entity_value varchar, entity_instance_id varchar, index_name varchar)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_named boolean;
begin
  v_item := pck_znz.counting_item();
  v_named := pck_znz.can_detalize(0);
  return query
    select case when v_named then a.pupil_name end,
           case when v_named then a.pupil_id end,
           a.cell::varchar
      from (select c.pupil_name, c.pupil_id, c.sex_id,
                   lpad(c.parallel_id::text, 2, '0') || '_'
                   || lpad(extract(year from age(make_date(v_item.study_year_id + 1, 1, 1),
                                                 c.date_of_birth))::integer::text, 2, '0')
                     as cell,
                   extract(year from age(make_date(v_item.study_year_id + 1, 1, 1),
                                         c.date_of_birth))::integer as years
              from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id,
                                          pck_znz.return_date(v_item.study_year_id)) c
             where c.date_of_birth is not null) a
     where a.years between 5 and 18
       and (i_sex_id is null or a.sex_id = i_sex_id)
       and (i_index_list is null or a.cell = any(string_to_array(i_index_list, ',')));
end;
$$;
grant execute on routine pck_znz.znz_age_pupils to tavn_user;

-- Section V, графа 2: the counted pupils of the classes that study in the second shift
-- (lesson session 2).
create or replace function pck_znz.znz_shift_pupils()
returns table (entity_value varchar, entity_instance_id varchar)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_named boolean;
begin
  v_item := pck_znz.counting_item();
  v_named := pck_znz.can_detalize(0);
  return query
    select case when v_named then c.pupil_name end, case when v_named then c.pupil_id end
      from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id,
                                  pck_znz.return_date(v_item.study_year_id)) c
     where c.lesson_session_id = 2;
end;
$$;
grant execute on routine pck_znz.znz_shift_pupils to tavn_user;

-- Section V, графи 4, 5 and 7: the counted pupils who are members of the school's
-- after-school groups (division type 2) of the study year, those paid for by the parents
-- (i_is_paid 1) or the others (0); with i_max_parallel only the pupils of classes up to it
-- (4: the 1-4th classes). A pupil in two such groups is one pupil.
create or replace function pck_znz.znz_gpd_pupils(i_is_paid integer, i_max_parallel integer)
returns table (entity_value varchar, entity_instance_id varchar)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_named boolean;
begin
  v_item := pck_znz.counting_item();
  v_named := pck_znz.can_detalize(0);
  return query
    select case when v_named then c.pupil_name end, case when v_named then c.pupil_id end
      from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id,
                                  pck_znz.return_date(v_item.study_year_id)) c
     where c.parallel_id <= coalesce(i_max_parallel, 12)
       and exists (select from pupil_division pd
                     join division dv on dv.division_id = pd.division_id
                    where pd.pupil_id = c.pupil_id
                      and dv.school_id = v_item.school_id
                      and dv.study_year_id = v_item.study_year_id
                      and dv.division_type_id = 2
                      and dv.is_paid_division = coalesce(i_is_paid, 0));
end;
$$;
grant execute on routine pck_znz.znz_gpd_pupils to tavn_user;

-- 83-РВК, section II, графа 2: the teachers of a discipline of the return (an index of group 7:
-- 701 "Українська мова та література" … 710 "Інші дисципліни"), directors and their deputies
-- among them: the school's employees who work on the return's day (their state that day is 1)
-- and have hours of a discipline that counts under the index in a class or group of the study
-- year's classes. A discipline counts under the index that znz_link_disc_index gives it; one
-- without its own link (a group of languages, "Іноземна мова") under the indexes of the
-- disciplines it groups (dict_discipline_link). A teacher of several disciplines of one index
-- is one teacher of it; he counts under each index he teaches.
create or replace function pck_znz.znz_rvk_teachers(i_index_id integer)
returns table (entity_value varchar, entity_instance_id varchar)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_named boolean;
  v_date date;
begin
  v_item := pck_znz.counting_item();
  v_named := pck_znz.can_detalize(4);
  v_date := pck_znz.return_date(v_item.study_year_id);
  return query
    with disciplines as (
      select l.discipline_id from znz_link_disc_index l where l.index_id = i_index_id
      union
      select dl.over_discipline_id
        from dict_discipline_link dl
        join znz_link_disc_index l on l.discipline_id = dl.sub_discipline_id
       where l.index_id = i_index_id
         and not exists (select from znz_link_disc_index o
                          where o.discipline_id = dl.over_discipline_id)
    ),
    teachers as (
      select distinct edg.employee_id
        from emp_disc_group edg
        join disciplines ds on ds.discipline_id = edg.discipline_id
        join study_group sg on sg.study_group_id = edg.study_group_id
        join department d on d.department_id = sg.department_id
       where d.school_id = v_item.school_id
         and d.study_year_id = v_item.study_year_id
    )
    select case when v_named
                then (e.last_name || ' ' || e.first_name
                      || coalesce(' ' || e.middle_name, ''))::varchar end,
           case when v_named then e.employee_id end
      from teachers t
      join employee e on e.employee_id = t.employee_id
     where e.school_id = v_item.school_id
       and (select h.employee_state_id
              from hist_emp_state h
             where h.employee_id = e.employee_id and h.actual_from < v_date + 1
             order by h.actual_from desc
             limit 1) = 1;
end;
$$;
grant execute on routine pck_znz.znz_rvk_teachers to tavn_user;
