-- What the sections IV and V of ЗНЗ-1 count among the pupils of the session's current report
-- item. A pupil's date of birth, states and after-school groups are the pupils' card's, which
-- only the pupils' right reads (seed/995_pupil_privacy.sql); every user who fills a return
-- gets the numbers from the routines below. They give one row per counted pupil, as the
-- return's engine counts rows; the pupil's name and key are in the row only for a user who
-- may see the pupils (pck_znz.can_detalize(0)), everybody else gets rows without them.

-- The current item, when the session has one of a school the installation serves. The school
-- and year of the count are the item's own, never what the session's settings say (a user may
-- set those himself).
create or replace function pck_znz.counting_item()
returns tavn.znz_item
language plpgsql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
begin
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

-- The pupils a return counts: those of the school's classes 1-12 of the study year who study
-- there now (their latest state not after now is 1, 6, 7, 8 or 14). A pupil enrolled from a
-- later day, one who left, and an external pupil without a class are not counted.
create or replace function pck_znz.counted_pupils(i_school_id integer, i_study_year_id integer)
returns table (pupil_id varchar, pupil_name varchar, department_id varchar,
               parallel_id integer, lesson_session_id integer, sex_id integer,
               date_of_birth date)
language sql
stable
set search_path = tavn, oracle, public, pg_temp
as $$
  select p.pupil_id,
         (p.last_name || ' ' || p.first_name || coalesce(' ' || p.middle_name, ''))::varchar,
         d.department_id, d.parallel_id, d.lesson_session_id, p.sex_id, p.date_of_birth
    from department d
    join pupil p on p.department_id = d.department_id
   where d.school_id = i_school_id
     and d.study_year_id = i_study_year_id
     and d.parallel_id between 1 and 12
     and (select h.pupil_state_id
            from hist_pupil_state h
           where h.pupil_id = p.pupil_id and h.actual_from <= localtimestamp(0)
           order by h.actual_from desc
           limit 1) in (1, 6, 7, 8, 14)
$$;

-- Section IV: the counted pupils with their class and full years on 1 January after the study
-- year began (the study year's id is the year it begins), one row each, named "<class>_<years>"
-- as the section's cells are ("01_06"): only the ages 5-18 the section has, only the names of
-- i_index_list (a text "01_06,01_07"; all of them when it is null), only one sex when
-- i_sex_id is given (0 the girls). A pupil without a date of birth has no age to count under.
create or replace function pck_znz.znz_age_pupils(i_index_list varchar, i_sex_id integer)
returns table (entity_value varchar, entity_instance_id varchar, index_name varchar)
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_item znz_item%rowtype;
  v_named boolean := pck_znz.can_detalize(0);
begin
  v_item := pck_znz.counting_item();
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
              from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id) c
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
  v_named boolean := pck_znz.can_detalize(0);
begin
  v_item := pck_znz.counting_item();
  return query
    select case when v_named then c.pupil_name end, case when v_named then c.pupil_id end
      from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id) c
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
  v_named boolean := pck_znz.can_detalize(0);
begin
  v_item := pck_znz.counting_item();
  return query
    select case when v_named then c.pupil_name end, case when v_named then c.pupil_id end
      from pck_znz.counted_pupils(v_item.school_id, v_item.study_year_id) c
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
