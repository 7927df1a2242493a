-- What automatic timetabling of the demonstration school starts from: the cabinets each
-- discipline is taught in (by the cabinets' names and specialisations), and every class and
-- group of the current year with the teacher of each of its disciplines (its teaching load).
insert into tavn.cabinet_discipline (cabinet_id, discipline_id)
select c.cabinet_id, d.discipline_id
  from (values ('DEMOCAB00001', array[1, 2, 9, 25, 28, 31, 33]),
               ('DEMOCAB00002', array[1, 2, 9, 25, 28, 31, 33]),
               ('DEMOCAB00003', array[1, 2, 9, 25, 28, 31, 33]),
               ('DEMOCAB00004', array[1, 2, 3]),
               ('DEMOCAB00005', array[9, 10, 11, 30]),
               ('DEMOCAB00006', array[4, 5, 6, 7]),
               ('DEMOCAB00007', array[13, 14, 16, 26]),
               ('DEMOCAB00008', array[18, 27]),
               ('DEMOCAB00009', array[19]),
               ('DEMOCAB00010', array[16, 17]),
               ('DEMOCAB00011', array[21, 31]),
               ('DEMOCAB00012', array[12])) as c(cabinet_id, disciplines)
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
