-- What automatic timetabling of the demonstration school starts from, beside the cabinets of
-- the disciplines (724): every class and group of the current year with the teacher of each
-- of its disciplines (its teaching load).
insert into tavn.study_group_emp_disc (study_group_id, employee_id, discipline_id)
select distinct g.study_group_id, g.employee_id, g.discipline_id
  from tavn.emp_disc_group g
  join tavn.study_group sg on sg.study_group_id = g.study_group_id
  join tavn.department d on d.department_id = sg.department_id
 where d.department_id like 'DEMODEPC%'
   and d.study_year_id = (select max(d2.study_year_id) from tavn.department d2
                           where d2.department_id like 'DEMODEPC%')
on conflict do nothing;
