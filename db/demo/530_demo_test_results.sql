-- This year's marks of the demonstration school: the first half-year of the 2-А (verbal
-- assessment, "ВОУ", in every discipline but one, which has points), the 5-А and the 9-А, for
-- every pupil who studies now, by the disciplines of the class's plan; a pupil of the 9-А was
-- ill and has "Відсутня" in two disciplines. From February on the second half-year of the 5-А
-- too. The points are spread by the pupil and the discipline, so that the marks look like a
-- class's and stay the same at every load.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y,
         extract(month from current_date) between 2 and 8 as second_half
),
pupils as (
  select p.pupil_id, d.department_id, d.parallel_id, spd.study_plan_discipline_id,
         spd.discipline_id,
         row_number() over (partition by d.department_id, spd.discipline_id
                            order by p.pupil_id) as n,
         min(spd.discipline_id) over (partition by d.department_id) as first_discipline
    from tavn.pupil p
    join tavn.department d on d.department_id = p.department_id
    join cur on d.study_year_id = cur.y
    join tavn.study_plan_discipline spd
      on spd.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id)
   where d.department_id in ('DEMODEPC0201', 'DEMODEPC0501', 'DEMODEPC0901')
     and pck_pupil.get_pupil_state_id(p.pupil_id) in (1, 6, 7, 8, 14, 15)
),
marks as (
  select x.pupil_id, x.study_plan_discipline_id, 1 as test_result_type_id,
         case when x.parallel_id <= 2 and x.discipline_id <> x.first_discipline then -3
              when x.department_id = 'DEMODEPC0901' and x.n = 2
                   and x.discipline_id in (select distinct discipline_id from pupils
                                            where department_id = 'DEMODEPC0901'
                                            order by 1 limit 2) then 0
              else 4 + abs(hashtext(x.pupil_id || x.discipline_id)) % 9 end as test_rate_id
    from pupils x
  union all
  select x.pupil_id, x.study_plan_discipline_id, 2,
         4 + abs(hashtext(x.discipline_id || x.pupil_id)) % 9
    from pupils x, cur
   where cur.second_half and x.department_id = 'DEMODEPC0501'
)
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                              test_rate_id)
select pupil_id, study_plan_discipline_id, test_result_type_id, test_rate_id from marks
on conflict do nothing;
