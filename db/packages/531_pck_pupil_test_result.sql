-- What the pupils' package does with marks: the year's marks kept in the mark history when a
-- pupil moves on or leaves (the year transfer and the expulsion call it in their own
-- transaction, after the pupil's new state).

-- Copies the pupil's marks of this year into hist_test_result under the study year of his
-- class (a pupil without a class: the year of his study plan), by discipline; what that year
-- holds already for the same discipline and kind is replaced, other history stays. A
-- discipline marked in two plans (the pupil changed plans) keeps the mark of his present plan.
-- The caller needs "Редагування особових справ учнів" (3) or administration, and the pupil
-- must be of the installation's school; his state is not asked, since the expulsion writes
-- the leaving state first.
create or replace procedure pck_pupil.save_hist_test_result(i_pupil_id varchar)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_school_id integer;
  v_plan_id   varchar;
  v_year_id   integer;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check('pupil', i_pupil_id);
  select p.school_id, coalesce(p.study_plan_id, d.study_plan_id),
         coalesce(d.study_year_id, sp.study_year_id)
    into v_school_id, v_plan_id, v_year_id
    from pupil p
    left join department d on d.department_id = p.department_id
    left join study_plan sp on sp.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id)
   where p.pupil_id = i_pupil_id
     for share of p;
  if not found then
    perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
  end if;
  if v_school_id is distinct from pck_pupil.own_school_id() or v_school_id is null then
    perform pck_error.raise_application_error(-20563,
      'Учень навчається не в цій школі: його оцінки тут не змінюються.');
  end if;
  if v_year_id is null then
    -- neither a class nor a plan: the pupil can have no marks of this year
    return;
  end if;
  insert into hist_test_result as h (pupil_id, study_year_id, discipline_id,
                                     test_result_type_id, test_rate_id)
  select distinct on (spd.discipline_id, tr.test_result_type_id)
         tr.pupil_id, v_year_id, spd.discipline_id, tr.test_result_type_id, tr.test_rate_id
    from test_result tr
    join study_plan_discipline spd
      on spd.study_plan_discipline_id = tr.study_plan_discipline_id
   where tr.pupil_id = i_pupil_id
   order by spd.discipline_id, tr.test_result_type_id,
            (spd.study_plan_id is not distinct from v_plan_id) desc, spd.study_plan_id
  on conflict (pupil_id, study_year_id, discipline_id, test_result_type_id)
  do update set test_rate_id = excluded.test_rate_id
   where h.test_rate_id <> excluded.test_rate_id;
end;
$$;
grant execute on routine pck_pupil.save_hist_test_result to tavn_user;
