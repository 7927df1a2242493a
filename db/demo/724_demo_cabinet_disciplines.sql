-- The cabinets each discipline of the demonstration school is taught in (by the cabinets'
-- names and specialisations; a humanities room serves the other humanities, the science rooms
-- one another's theory, and one room any theory lesson): what the weekly timetable (725) gives its lessons, and what automatic
-- timetabling starts from.
insert into tavn.cabinet_discipline (cabinet_id, discipline_id)
select c.cabinet_id, d.discipline_id
  from (select 'DEMOCAB' || lpad(n::text, 5, '0'), array[1, 9, 25, 28, 31]
          from unnest(array[1, 2, 3, 13, 14, 15, 16, 17, 18]) n
        union all
        values ('DEMOCAB00004', array[1, 2, 3, 33]),
               ('DEMOCAB00020', array[1, 2, 3, 33, 13, 14]),
               ('DEMOCAB00021', array[1, 2, 3, 33, 66]),
               ('DEMOCAB00005', array[9, 10, 11, 30]),
               ('DEMOCAB00024', array[9, 10, 11, 30]),
               ('DEMOCAB00025', array[9, 10, 11, 30]),
               ('DEMOCAB00006', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00022', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00023', array[4, 5, 6, 7, 66, 67, 68, 2, 3]),
               ('DEMOCAB00029', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00007', array[13, 14, 26, 33, 2, 3, 27, 30]),
               ('DEMOCAB00026', array[16, 13, 14, 30, 17]),
               ('DEMOCAB00008', array[18, 27, 10, 11, 17]),
               ('DEMOCAB00009', array[19, 17, 18]),
               ('DEMOCAB00010', array[17, 16, 26]),
               ('DEMOCAB00011', array[21, 31]),
               ('DEMOCAB00027', array[21]),
               ('DEMOCAB00028', array[25]),
               ('DEMOCAB00019', array[31]),
               ('DEMOCAB00012', array[12]),
               ('DEMOCAB00030', array[12]),
               ('DEMOCAB00031', array[12, 27]),
               ('DEMOCAB00032', array[12]),
               ('DEMOCAB00033', array[2, 3, 13, 14, 16, 17, 26, 30])) as c(cabinet_id, disciplines)
 cross join lateral unnest(c.disciplines) as d(discipline_id)
 where exists (select from tavn.dict_discipline dd where dd.discipline_id = d.discipline_id)
on conflict do nothing;
