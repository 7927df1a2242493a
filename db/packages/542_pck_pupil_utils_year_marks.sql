-- Marks at the year's end: what the year transfer puts into empty disciplines.
create schema if not exists pck_pupil_utils;

-- The year transfer may put a mark into every discipline of the pupils' study plan (their own,
-- else their class's) that has no year's mark (kind 3) yet: "Відсутня" (0) or, in the first two
-- classes, "ВОУ". The marks already given stay. The transfer runs with "Редагування особових
-- справ учнів" (3), so the marks' own right is not asked. Their other rules, with what the
-- transfer itself moves:
--   - a pupil of this school (cnstErrTestResultOtherSchool);
--   - his state today and his latest state, whatever its date, both a studying one the
--     transfer moves (1, 6, 7, 8, 14; cnstErrorBadState): a leaving entered for a later day
--     refuses him too;
--   - "ВОУ" only in parallels 1 and 2 (cnstErrVOURate), asked of the pupil even when none of
--     his disciplines is empty.
-- One pupil refused refuses the whole list. The pupils are locked for the change that follows
-- (the transfer), in the order of their keys: two transfers of one class then wait for each
-- other (bounded by lock_timeout) instead of both holding a shared lock that neither can raise.
-- Commits nothing.
create or replace procedure pck_pupil_utils.fill_empty_year_marks(i_pupil_list varchar[],
                                                                  i_test_rate_id integer)
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
declare
  v_pupil_id    varchar;
  v_school_id   integer;
  v_state_id    integer;
  v_latest_id   integer;
  v_plan_id     varchar;
  v_parallel_id integer;
  v_spd_id      varchar;
begin
  perform pck_pupil.check_edit_right();
  perform pck_school_key.check_list('pupil', i_pupil_list);
  for v_pupil_id in select distinct trim(u.id) from unnest(i_pupil_list) u(id)
                     where nullif(trim(u.id), '') is not null order by 1 loop
    select p.school_id, coalesce(p.study_plan_id, d.study_plan_id),
           coalesce(d.parallel_id, sp.parallel_id)
      into v_school_id, v_plan_id, v_parallel_id
      from pupil p
      left join department d on d.department_id = p.department_id
      left join study_plan sp on sp.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id)
     where p.pupil_id = v_pupil_id
       for no key update of p;
    if not found then
      perform pck_error.raise_application_error(-20510, 'Учня не знайдено. Оновіть список.');
    end if;
    if v_school_id is null or v_school_id is distinct from pck_pupil.own_school_id() then
      perform pck_error.raise_application_error(-20563,
        'Учень навчається не в цій школі: його оцінки тут не змінюються.');
    end if;
    v_state_id := pck_pupil.get_pupil_state_id(v_pupil_id);
    select h.pupil_state_id into v_latest_id
      from hist_pupil_state h where h.pupil_id = v_pupil_id
     order by h.actual_from desc limit 1;
    if v_state_id is null or v_state_id not in (1, 6, 7, 8, 14)
       or v_latest_id not in (1, 6, 7, 8, 14) then
      perform pck_error.raise_application_error(-20561,
        format('Не можна змінювати оцінки учню в стані [%s].',
               coalesce((select s.pupil_state_name from dict_pupil_state s
                          where s.pupil_state_id
                                = case when v_state_id in (1, 6, 7, 8, 14) then v_latest_id
                                       else v_state_id end), 'без стану')));
    end if;
    if i_test_rate_id = pck_test_result.vou_rate_id()
       and coalesce(v_parallel_id not in (1, 2), true) then
      perform pck_error.raise_application_error(-20560,
        'Оцінку "ВОУ" ставлять лише учням 1-2 класів.');
    end if;
    for v_spd_id in select spd.study_plan_discipline_id from study_plan_discipline spd
                     where spd.study_plan_id = v_plan_id
                       and not exists (select from test_result tr
                                        where tr.pupil_id = v_pupil_id
                                          and tr.study_plan_discipline_id
                                              = spd.study_plan_discipline_id
                                          and tr.test_result_type_id = 3)
                     order by 1 loop
      perform pck_test_result.check_mark(v_pupil_id, v_spd_id, i_test_rate_id);
      insert into test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                               test_rate_id)
      values (v_pupil_id, v_spd_id, 3, i_test_rate_id)
      on conflict do nothing;
    end loop;
  end loop;
end;
$$;

-- "Відсутня" into the empty disciplines of the pupils.
create or replace procedure pck_pupil_utils.set_no_rate(i_pupil_list varchar[])
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_pupil_utils.fill_empty_year_marks(i_pupil_list, 0);
end;
$$;
grant execute on routine pck_pupil_utils.set_no_rate to tavn_user;

-- "ВОУ" (not attested) into the empty disciplines of the pupils of the first two classes.
create or replace procedure pck_pupil_utils.set_not_attestation_rate(i_pupil_list varchar[])
language plpgsql
security definer
set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_pupil_utils.fill_empty_year_marks(i_pupil_list, pck_test_result.vou_rate_id());
end;
$$;
grant execute on routine pck_pupil_utils.set_not_attestation_rate to tavn_user;
