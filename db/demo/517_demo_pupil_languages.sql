-- Foreign languages of the pupils of this year's other classes (the fifth to seventh have
-- theirs from 450), so that the foreign-language wizard meets several combinations: English
-- or German first in the primary classes (a few still without a language), and from the
-- eighth class on English with German or Polish, English with French, French first with
-- English second and German third, and Spanish alone. Numbers: 66 first, 67 second, 68 third;
-- languages: 4 English, 5 German, 6 French, 7 Spanish, 8 Polish (the links of
-- dict_discipline_link).
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
pupils as (
  select p.pupil_id, d.parallel_id, right(p.pupil_id, 2)::integer as n
    from tavn.pupil p join tavn.department d on d.department_id = p.department_id, cur
   where p.pupil_id like 'DEMOPPN%' and d.study_year_id = cur.y
),
wanted (pupil_id, prefix, over_id, sub_id) as (
  select pupil_id, 'DEMOPLA', 66,
         case when parallel_id between 8 and 12 then
                case n when 4 then 6 when 5 then 7 else 4 end
              else case when n = 5 then 5 else 4 end end
    from pupils where not (parallel_id not between 8 and 12 and n = 6)
  union all
  select pupil_id, 'DEMOPLB', 67, case n when 3 then 6 when 4 then 4 when 6 then 8 else 5 end
    from pupils where parallel_id between 8 and 12 and n <> 5
  union all
  select pupil_id, 'DEMOPLC', 68, 5
    from pupils where parallel_id between 8 and 12 and n = 4
)
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
select w.prefix || substr(w.pupil_id, 8, 5), w.pupil_id, ddl.discipline_link_id
  from wanted w
  join tavn.dict_discipline_link ddl
    on ddl.over_discipline_id = w.over_id and ddl.sub_discipline_id = w.sub_id
on conflict do nothing;
