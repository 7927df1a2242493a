-- The mark history (hist_test_result): what its window reads of the pupils' classes, the
-- deletion of history marks, and the import of a year's history marks into the pupil's
-- current report card (test_result). The report card's own writes are in the rest of the
-- package.
create schema if not exists pck_test_result;

-- The class of each pupil with history marks in each study year: the class of the newest card
-- version (hist_pupil) whose class lies in that year, the pupil's own current class counting as
-- the newest version. Only these four columns leave the card versions, which are minors'
-- personal data readable by "Облік учнів" alone; a class is no more than the pupil list shows.
create or replace function pck_test_result.pupil_year_class()
returns table (pupil_id varchar, department_id varchar, study_year_id integer,
               parallel_id integer)
language sql
stable
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
  select distinct on (v.pupil_id, dep.study_year_id)
         v.pupil_id, dep.department_id, dep.study_year_id, dep.parallel_id
    from (select hp.pupil_id, hp.department_id, hp.actual_from
            from hist_pupil hp
           where hp.department_id is not null
          union all
          select p.pupil_id, p.department_id, 'infinity'::date
            from pupil p
           where p.department_id is not null) v
    join department dep on dep.department_id = v.department_id
   where exists (select from hist_test_result htr where htr.pupil_id = v.pupil_id)
   order by v.pupil_id, dep.study_year_id, v.actual_from desc
$$;
grant execute on routine pck_test_result.pupil_year_class to tavn_user;

-- Deletes one history mark (pupil, discipline, result type, study year). The history is thinned
-- out by administrators only; a mark already gone is no error (another administrator deleted
-- it first, which is what this one wanted too).
create or replace procedure pck_test_result.htr_delete_by_4arguments(
  i_pupil_id varchar, i_discipline_id integer, i_test_result_type_id integer,
  i_study_year_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  perform pck_user_management_shared.check_admin_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  if exists (select from pupil p where p.pupil_id = i_pupil_id
                and p.school_id is distinct from pck_pupil.own_school_id()) then
    perform pck_error.raise_application_error(-20563,
      'Учень навчається не в цій школі: його оцінки тут не змінюються.');
  end if;
  delete from hist_test_result htr
   where htr.pupil_id = i_pupil_id
     and htr.discipline_id = i_discipline_id
     and htr.test_result_type_id = i_test_result_type_id
     and htr.study_year_id = i_study_year_id;
end;
$$;
grant execute on routine pck_test_result.htr_delete_by_4arguments to tavn_user;

-- Copies the pupil's history marks of a study year into his current report card: only the
-- disciplines of his effective study plan (his own, else his class's) are taken. A mark the
-- report card lacks is added; one it holds is kept (i_is_need_update 0) or replaced by the
-- history's (1); with i_is_need_delete 1 the report card's marks that the history lacks are
-- deleted. Every write goes through the report card's own routines, so their right and rules
-- hold here too. Returns the report the wizard shows.
create or replace function pck_test_result.import_marks_to_test_res(
  i_pupil_id varchar, i_is_need_update integer, i_is_need_delete integer,
  i_study_year_id numeric)
returns text
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_plan_id varchar;
  v_pib varchar;
  v_year_name varchar;
  v_year integer := i_study_year_id::integer;
  v_history integer := 0;
  v_added integer := 0;
  v_replaced integer := 0;
  v_kept integer := 0;
  v_same integer := 0;
  v_deleted integer := 0;
  v_outside text;
  v_lines text[];
  r record;
begin
  -- The report card's right, the pupil, his school and his state, before anything is read.
  perform pck_test_result.check_pupil(i_pupil_id);
  if i_is_need_update is null or i_is_need_update not in (0, 1)
     or i_is_need_delete is null or i_is_need_delete not in (0, 1) then
    perform pck_error.raise_application_error(-20567,
      'Невідомі опції імпорту оцінок.');
  end if;
  select coalesce(p.study_plan_id, d.study_plan_id),
         concat_ws(' ', p.last_name, p.first_name, p.middle_name)
    into v_plan_id, v_pib
    from pupil p
    left join department d on d.department_id = p.department_id
   where p.pupil_id = i_pupil_id
     for update of p;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  select dsy.study_year_name into v_year_name
    from dict_study_year dsy where dsy.study_year_id = v_year;
  if v_year_name is null then
    perform pck_error.raise_application_error(-20568,
      'Не вибрано навчальний рік, за який імпортуються оцінки.');
  end if;
  if v_plan_id is null then
    perform pck_error.raise_application_error(-20569,
      'Неможливо імпортувати оцінки в табель учня поки не встановлено навчальний план.');
  end if;

  for r in
    select htr.test_result_type_id, htr.test_rate_id, spd.study_plan_discipline_id,
           tr.test_rate_id as card_rate, tr.pupil_id is not null as in_card
      from hist_test_result htr
      join study_plan_discipline spd
        on spd.study_plan_id = v_plan_id and spd.discipline_id = htr.discipline_id
      left join test_result tr
        on tr.pupil_id = htr.pupil_id
       and tr.study_plan_discipline_id = spd.study_plan_discipline_id
       and tr.test_result_type_id = htr.test_result_type_id
     where htr.pupil_id = i_pupil_id and htr.study_year_id = v_year
     order by spd.study_plan_discipline_id, htr.test_result_type_id
  loop
    v_history := v_history + 1;
    if not r.in_card then
      call pck_test_result.test_result_insert(i_pupil_id, r.study_plan_discipline_id,
                                              r.test_result_type_id, r.test_rate_id);
      v_added := v_added + 1;
    elsif r.card_rate is not distinct from r.test_rate_id then
      v_same := v_same + 1;
    elsif i_is_need_update = 1 then
      call pck_test_result.test_result_update(i_pupil_id, r.study_plan_discipline_id,
                                              r.test_result_type_id, r.test_rate_id,
                                              r.card_rate);
      v_replaced := v_replaced + 1;
    else
      v_kept := v_kept + 1;
    end if;
  end loop;

  if i_is_need_delete = 1 then
    for r in
      select tr.study_plan_discipline_id, tr.test_result_type_id, tr.test_rate_id
        from test_result tr
        join study_plan_discipline spd
          on spd.study_plan_discipline_id = tr.study_plan_discipline_id
       where tr.pupil_id = i_pupil_id and spd.study_plan_id = v_plan_id
         and not exists (select from hist_test_result htr
                          where htr.pupil_id = tr.pupil_id and htr.study_year_id = v_year
                            and htr.discipline_id = spd.discipline_id
                            and htr.test_result_type_id = tr.test_result_type_id)
       order by tr.study_plan_discipline_id, tr.test_result_type_id
    loop
      call pck_test_result.test_result_delete(i_pupil_id, r.study_plan_discipline_id,
                                              r.test_result_type_id, r.test_rate_id);
      v_deleted := v_deleted + 1;
    end loop;
  end if;

  select string_agg(distinct dd.discipline_name, ', ' order by dd.discipline_name)
    into v_outside
    from hist_test_result htr
    join dict_discipline dd on dd.discipline_id = htr.discipline_id
   where htr.pupil_id = i_pupil_id and htr.study_year_id = v_year
     and not exists (select from study_plan_discipline spd
                      where spd.study_plan_id = v_plan_id
                        and spd.discipline_id = htr.discipline_id);

  v_lines := array['Імпорт оцінок учня ' || v_pib || ' з історії за ' || v_year_name
                   || ' навчальний рік в табель.'];
  if v_history = 0 and v_outside is null then
    v_lines := v_lines || 'В історії учня немає оцінок за цей навчальний рік.'::text;
  end if;
  v_lines := v_lines || ('Додано оцінок: ' || v_added)
                     || ('Замінено оцінок: ' || v_replaced)
                     || ('Залишено оцінок табеля, відмінних від історії: ' || v_kept)
                     || ('Оцінок, що збігаються з історією: ' || v_same);
  if i_is_need_delete = 1 then
    v_lines := v_lines || ('Видалено оцінок з табеля, яких немає в історії: ' || v_deleted);
  end if;
  if v_outside is not null then
    v_lines := v_lines || ('Не імпортовано (дисциплін немає в навчальному плані учня): '
                           || v_outside);
  end if;
  return array_to_string(v_lines, E'\n');
end;
$$;
grant execute on routine pck_test_result.import_marks_to_test_res to tavn_user;
