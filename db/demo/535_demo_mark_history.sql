-- Last study year's marks of the demonstration school in the mark history: the graduates of
-- last year's 9-А and 11-А (half-years, year and, in Ukrainian and mathematics, the state
-- attestation), and the pupils of this year's 4-А, who were in 3-А last year (a card version
-- of last September says so) and whose marks can be imported into their report cards.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
)
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id)
select p.pupil_id, make_date(cur.y - 1, 9, 1), p.last_name, p.first_name, p.middle_name,
       'DEMODEPP0301', p.school_id
  from tavn.pupil p, cur
 where p.department_id = 'DEMODEPC0401'
on conflict do nothing;

with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
-- Each pupil of history with the class he was in last year and that class's plan.
pupils as (
  select p.pupil_id, d.department_id, d.parallel_id, d.study_plan_id
    from tavn.pupil p, cur,
         tavn.department d
   where d.department_id = p.department_id and d.study_year_id = cur.y - 1
     and d.department_id in ('DEMODEPP0901', 'DEMODEPP1101')
  union all
  select p.pupil_id, d.department_id, d.parallel_id, d.study_plan_id
    from tavn.pupil p, tavn.department d
   where p.department_id = 'DEMODEPC0401' and d.department_id = 'DEMODEPP0301'
),
-- A pupil's level in a discipline (4 to 12), the first half-year one lower or higher.
levels as (
  select pu.pupil_id, pu.parallel_id, spd.discipline_id,
         4 + abs(hashtext(pu.pupil_id || ':' || spd.discipline_id)) % 9 as level,
         abs(hashtext(spd.discipline_id || ':' || pu.pupil_id)) % 3 - 1 as shift
    from pupils pu
    join tavn.study_plan_discipline spd on spd.study_plan_id = pu.study_plan_id
)
insert into tavn.hist_test_result (pupil_id, study_year_id, discipline_id, test_result_type_id,
                                   test_rate_id)
select l.pupil_id, cur.y - 1, l.discipline_id, t.type_id,
       case t.type_id
         when 1 then least(12, greatest(1, l.level + l.shift))
         when 2 then l.level
         when 3 then l.level
         else least(12, greatest(1, l.level - 1)) end
  from levels l, cur,
       (values (1), (2), (3), (4)) t(type_id)
 where t.type_id < 4
    or (l.parallel_id in (9, 11) and l.discipline_id in (1, 9, 10))
on conflict do nothing;
