-- What the study plan editor asks before it changes a variative discipline: whether marks
-- were given by the discipline of the plan, and whether the timetable of a class that studies
-- by the plan has the discipline. The marks (test_result) and the timetable (schedule) belong
-- to other areas: while their tables do not exist, nothing stands in the way.
create schema if not exists pck_study_plan_editor;

-- 1 when a mark was given by the plan's discipline, else 0.
create or replace function pck_study_plan_editor.is_mark(i_study_plan_id varchar,
                                                         i_discipline_id integer)
returns integer
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean;
begin
  if i_discipline_id is null or to_regclass('tavn.test_result') is null then
    return 0;
  end if;
  execute 'select exists (select from tavn.study_plan_discipline spd
                            join tavn.test_result tr
                              on tr.study_plan_discipline_id = spd.study_plan_discipline_id
                           where spd.study_plan_id = $1 and spd.discipline_id = $2)'
     into v_found using i_study_plan_id, i_discipline_id;
  return case when v_found then 1 else 0 end;
end;
$$;

-- 1 when a study group of a class that studies by the plan has the discipline in its
-- timetable, else 0.
create or replace function pck_study_plan_editor.in_schedule(i_study_plan_id varchar,
                                                             i_discipline_id integer)
returns integer
language plpgsql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_found boolean;
begin
  if i_discipline_id is null or to_regclass('tavn.schedule') is null then
    return 0;
  end if;
  execute 'select exists (select from tavn.schedule sch
                            join tavn.study_group sg on sg.study_group_id = sch.study_group_id
                            join tavn.department d on d.department_id = sg.department_id
                           where d.study_plan_id = $1 and sch.discipline_id = $2)'
     into v_found using i_study_plan_id, i_discipline_id;
  return case when v_found then 1 else 0 end;
end;
$$;
