-- The foreign languages of the current eighth to eleventh classes (the fifth to seventh have
-- theirs, 450), so that the pupil search finds several combinations: English or German as
-- the first language; a second one (German, French or Polish after English, English after
-- German) for most; and in the tenth and eleventh classes a few with German as the third,
-- after English and French or Polish. No pupil learns one language twice.
with cur as (
  select (extract(year from current_date)
          - case when extract(month from current_date) < 9 then 1 else 0 end)::integer as y
),
pupils as (
  select p.pupil_id, d.parallel_id, right(p.pupil_id, 2)::integer as k
    from tavn.pupil p join tavn.department d on d.department_id = p.department_id, cur
   where p.pupil_id like 'DEMOPPN%' and d.study_year_id = cur.y and d.parallel_id between 8 and 11
),
chosen as (
  select pupil_id, parallel_id, k,
         -- German first for every fourth pupil.
         k % 4 = 0 as german_first,
         k % 5 <> 0 as has_second
    from pupils
)
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
select 'DEMOPLA' || substr(c.pupil_id, 8, 5), c.pupil_id,
       case when c.german_first then 'DLNK00000002' else 'DLNK00000001' end
  from chosen c
union all
select 'DEMOPLB' || substr(c.pupil_id, 8, 5), c.pupil_id,
       case when c.german_first then 'DLNK00000005'
            else (array['DLNK00000007', 'DLNK00000006', 'DLNK00000009'])[1 + c.k % 3] end
  from chosen c
 where c.has_second
union all
select 'DEMOPLC' || substr(c.pupil_id, 8, 5), c.pupil_id, 'DLNK00000011'
  from chosen c
 where c.has_second and not c.german_first and c.k % 3 <> 1 and c.parallel_id >= 10
on conflict do nothing;
