-- The demonstration school's staff cards: state awards with their certificates and the
-- supplements to the salary (the class managers' supplement for every class manager, further
-- supplements for a few teachers), each rate within its type's range.

insert into tavn.emp_gov_award (emp_gov_award_id, employee_id, government_award_id, award_date,
  certificate_number)
values ('DEMOAWD00001', 'DEMOEMPL0001', 7, date '2012-10-05', 'ВО-04518'),
       ('DEMOAWD00002', 'DEMOEMPL0001', 2, date '2019-10-04', 'ЗУ-1127'),
       ('DEMOAWD00003', 'DEMOEMPL0005', 8, date '2008-10-03', 'ВС-0291'),
       ('DEMOAWD00004', 'DEMOEMPL0011', 3, date '2016-09-30', 'ЗП-0874'),
       ('DEMOAWD00005', 'DEMOEMPL0011', 6, date '2021-10-01', 'МПЗ-3306')
on conflict do nothing;

insert into tavn.emp_adv_salary (employee_id, adv_salary_type_id, rate, note)
select e.employee_id, 1, 20, 'Класне керівництво'
  from tavn.employee e
 where e.employee_id like 'DEMOEMPL%' and e.department_id is not null
on conflict do nothing;

insert into tavn.emp_adv_salary (employee_id, adv_salary_type_id, rate, note)
values ('DEMOEMPL0002', 2, 15, 'Українська мова та література'),
       ('DEMOEMPL0004', 3, 10, 'Кабінет фізики'),
       ('DEMOEMPL0005', 4, 30, 'Стаж понад 10 років'),
       ('DEMOEMPL0011', 5, 20, null)
on conflict do nothing;
