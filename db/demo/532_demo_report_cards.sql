-- Report cards of the demonstration school: the first half-year's marks of the current study
-- year in the 2-А, 5-А and 9-А classes (every discipline of the class's plan, 4 to 12 points;
-- the 2nd class gets "Зараховано" in physical education), and the mark "Відсутня" of one pupil
-- who was away. Only pupils who study now get marks.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
pupils as (
  select p.pupil_id, d.parallel_id, d.study_plan_id
    from tavn.pupil p
    join tavn.department d on d.department_id = p.department_id, cur
   where d.department_id like 'DEMODEP%' and d.study_year_id = cur.y
     and d.parallel_id in (2, 5, 9) and d.alpha = 'А' and p.study_plan_id is null
     and pck_pupil.get_pupil_state_id(p.pupil_id) in (1, 6, 7, 8, 14, 15)
)
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                              test_rate_id)
select p.pupil_id, spd.study_plan_discipline_id, 1,
       case when p.parallel_id = 2 and spd.discipline_id = 12 then -1
            else 4 + abs(hashtext(p.pupil_id || spd.discipline_id::text)) % 9 end
  from pupils p
  join tavn.study_plan_discipline spd on spd.study_plan_id = p.study_plan_id
on conflict do nothing;

update tavn.test_result tr
   set test_rate_id = 0
 where tr.test_result_type_id = 1
   and (tr.pupil_id, tr.study_plan_discipline_id) =
       (select t.pupil_id, t.study_plan_discipline_id
          from tavn.test_result t
         where t.test_result_type_id = 1 and t.test_rate_id > 0
         order by t.pupil_id desc, t.study_plan_discipline_id
         limit 1);
