-- What automatic timetabling of the demonstration school starts from: the cabinets each
-- discipline is taught in (by the cabinets' names and specialisations), and every class and
-- group of the current year with the teacher of each of its disciplines (its teaching load).
insert into tavn.cabinet_discipline (cabinet_id, discipline_id)
select c.cabinet_id, d.discipline_id
  from (select 'DEMOCAB' || lpad(n::text, 5, '0'), array[1, 9, 25, 28, 31]
          from unnest(array[1, 2, 3, 13, 14, 15, 16, 17, 18]) n
        union all
        values ('DEMOCAB00004', array[1, 2, 3, 33]),
               ('DEMOCAB00020', array[1, 2, 3, 33]),
               ('DEMOCAB00021', array[1, 2, 3, 33]),
               ('DEMOCAB00005', array[9, 10, 11, 30]),
               ('DEMOCAB00024', array[9, 10, 11, 30]),
               ('DEMOCAB00025', array[9, 10, 11, 30]),
               ('DEMOCAB00006', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00022', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00023', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00029', array[4, 5, 6, 7, 66, 67, 68]),
               ('DEMOCAB00007', array[13, 14, 26, 33]),
               ('DEMOCAB00026', array[16, 13, 14, 30]),
               ('DEMOCAB00008', array[18, 27]),
               ('DEMOCAB00009', array[19]),
               ('DEMOCAB00010', array[17, 16, 26]),
               ('DEMOCAB00011', array[21, 31]),
               ('DEMOCAB00027', array[21]),
               ('DEMOCAB00028', array[25]),
               ('DEMOCAB00019', array[31]),
               ('DEMOCAB00012', array[12]),
               ('DEMOCAB00030', array[12]),
               ('DEMOCAB00031', array[12, 27])) as c(cabinet_id, disciplines)
 cross join lateral unnest(c.disciplines) as d(discipline_id)
 where exists (select from tavn.dict_discipline dd where dd.discipline_id = d.discipline_id)
on conflict do nothing;

insert into tavn.study_group_emp_disc (study_group_id, employee_id, discipline_id)
select distinct g.study_group_id, g.employee_id, g.discipline_id
  from tavn.emp_disc_group g
  join tavn.study_group sg on sg.study_group_id = g.study_group_id
  join tavn.department d on d.department_id = sg.department_id
 where d.department_id like 'DEMODEPC%'
   and d.study_year_id = (select max(d2.study_year_id) from tavn.department d2
                           where d2.department_id like 'DEMODEPC%')
on conflict do nothing;
