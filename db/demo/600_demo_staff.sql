-- The demonstration school's staff: the full cards of its teachers, the director and her
-- deputies and the school's non-teaching staff, with their education, positions, the
-- disciplines they teach and may teach, awards and supplements; the program's accounts
-- "admin" (the director) and "teacher" (Бондар) linked to their employees. The administrator
-- reads and edits the staff's cards (operations 6 and 7).

insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
                           employee_type_id)
values ('DEMOEMPL0014', 'Петренко', 'Микола', 'Степанович', 1, 2),
       ('DEMOEMPL0015', 'Сидоренко', 'Ганна', 'Василівна', 1, 2),
       ('DEMOEMPL0016', 'Мартинюк', 'Зоя', 'Федорівна', 1, 2)
on conflict do nothing;

-- (employee, sex, birth, clock number, payment, qualification, title, union, class managed,
--  years of service before the school, pension)
with card(employee_id, sex_id, born, clock, payment, qual, title, munion, dep_parallel,
          dep_n, started, pension) as (
  values ('DEMOEMPL0001', 1, date '1978-03-14', '1001', 1, 4, 1, 4, 5, 1, date '2000-09-01', 0),
         ('DEMOEMPL0002', 0, date '1985-11-02', '1002', 1, 3, 0, 2, 6, 1, date '2008-09-01', 0),
         ('DEMOEMPL0003', 1, date '1990-06-21', '1003', 1, 2, 0, 5, 7, 1, date '2013-09-01', 0),
         ('DEMOEMPL0004', 0, date '1982-01-30', '1004', 1, 4, 2, 3, 8, 1, date '2004-09-01', 0),
         ('DEMOEMPL0005', 0, date '1975-09-09', '1005', 1, 4, 1, 1, 1, 1, date '1996-09-01', 0),
         ('DEMOEMPL0006', 1, date '1988-04-17', '1006', 1, 3, 0, 7, null, null,
          date '2010-09-01', 0),
         ('DEMOEMPL0007', 0, date '1962-12-05', '1007', 1, 4, 1, 6, null, null,
          date '1984-09-01', 1),
         ('DEMOEMPL0008', 0, date '1993-07-28', '1008', 2, 1, 0, 5, null, null,
          date '2016-09-01', 0),
         ('DEMOEMPL0009', 1, date '1970-02-11', '1009', 1, 3, 0, 4, null, null,
          date '1992-09-01', 0),
         ('DEMOEMPL0010', 0, date '1991-10-19', '1010', 1, 2, 0, 2, null, null,
          date '2014-09-01', 0),
         ('DEMOEMPL0011', 0, date '1968-05-25', '1011', 1, 4, 2, 0, null, null,
          date '1990-09-01', 0),
         ('DEMOEMPL0012', 1, date '1974-08-13', '1012', 1, 4, 1, 4, null, null,
          date '1997-09-01', 0),
         ('DEMOEMPL0013', 0, date '1980-03-03', '1013', 1, 3, 0, 8, null, null,
          date '2003-09-01', 0),
         ('DEMOEMPL0014', 1, date '1965-11-20', '1014', 1, 0, 0, 0, null, null,
          date '1987-04-01', 0),
         ('DEMOEMPL0015', 0, date '1972-01-08', '1015', 1, 0, 0, 0, null, null,
          date '1995-09-01', 0),
         ('DEMOEMPL0016', 0, date '1969-07-15', '1016', 2, 0, 0, 0, null, null,
          date '1991-02-01', 0)
)
update tavn.employee e
   set sex_id = c.sex_id, date_of_birth = c.born, clock_number = c.clock,
       payment_type_id = c.payment, qualification_level_id = c.qual,
       qualification_date = case when c.qual > 0 then date '2022-04-15' end,
       academic_status_id = c.title,
       academic_status_date = case when c.title > 0 then date '2021-04-20' end,
       methodical_union_id = c.munion, general_record_begin = c.started,
       pedagogic_record_begin = case when e.employee_type_id <> 2 then c.started end,
       general_record_year = 0, general_record_month = 0, general_record_day = 0,
       pedagogic_record_year = 0, pedagogic_record_month = 0, pedagogic_record_day = 0,
       pension_id = c.pension, decree_number = 'К-' || substr(c.clock, 3),
       is_teach_ukr = case when e.employee_type_id = 2 then 0 else 1 end,
       is_library_worker = case when e.employee_id = 'DEMOEMPL0015' then 1 else 0 end,
       is_met_union_leader = case when e.employee_id in ('DEMOEMPL0001', 'DEMOEMPL0005')
                                  then 1 else 0 end,
       department_id = (select d.department_id from tavn.department d
                         where d.department_id = 'DEMODEPC' || lpad(c.dep_parallel::text, 2, '0')
                                                 || lpad(c.dep_n::text, 2, '0')),
       note = case e.employee_id when 'DEMOEMPL0011' then 'Директор школи з 2012 року.' end
  from card c
 where e.employee_id = c.employee_id;

insert into tavn.emp_personal (employee_id, address, phone, identification_code,
                               passport_serial, passport_number, passport_organization,
                               passport_date, e_mail, postal_code)
select e.employee_id,
       'м. Житомир, вул. Шкільна, ' || substr(e.employee_id, 9, 4)::integer,
       '+380 67 100 ' || substr(e.employee_id, 9, 4),
       '3' || lpad((to_char(e.date_of_birth, 'yyyymmdd')::integer % 1000000000)::text, 9, '0'),
       'ВК', lpad((100000 + substr(e.employee_id, 9, 4)::integer * 7919)::text, 6, '0'),
       'Житомирський МВ УМВС України в Житомирській області',
       (e.date_of_birth + interval '25 years')::date,
       'staff' || substr(e.employee_id, 9, 4)::integer || '@demo-school.ua', '10001'
  from tavn.employee e
 where e.employee_id like 'DEMOEMPL%'
on conflict do nothing;

-- The new staff's states; everyone works since the start of his service at the school.
insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
select 'DEMOHES' || substr(e.employee_id, 9, 4) || '1', e.employee_id, 1, date '2015-08-25'
  from tavn.employee e
 where e.employee_id between 'DEMOEMPL0011' and 'DEMOEMPL0016'
on conflict do nothing;

insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, quantity,
                                    actual_from, actual_to)
values ('DEMOPOS00001', 'DEMOEMPL0001', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00002', 'DEMOEMPL0002', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00003', 'DEMOEMPL0003', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00004', 'DEMOEMPL0004', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00005', 'DEMOEMPL0005', 6, 1, date '2015-08-25', null),
       ('DEMOPOS00006', 'DEMOEMPL0006', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00007', 'DEMOEMPL0007', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00008', 'DEMOEMPL0008', 5, 0.5, date '2015-08-25', null),
       ('DEMOPOS00009', 'DEMOEMPL0009', 5, 1, date '2015-08-25',
        make_date(extract(year from current_date)::integer - 2, 6, 30)),
       ('DEMOPOS00010', 'DEMOEMPL0010', 5, 1, date '2015-08-25', null),
       ('DEMOPOS00011', 'DEMOEMPL0011', 1, 1, date '2015-08-25', null),
       ('DEMOPOS00012', 'DEMOEMPL0012', 2, 1, date '2015-08-25', null),
       ('DEMOPOS00013', 'DEMOEMPL0013', 3, 1, date '2015-08-25', null),
       ('DEMOPOS00014', 'DEMOEMPL0014', 4, 1, date '2015-08-25', null),
       ('DEMOPOS00015', 'DEMOEMPL0015', 14, 1, date '2015-08-25', null),
       ('DEMOPOS00016', 'DEMOEMPL0016', 18, 1, date '2015-08-25', null)
on conflict do nothing;

-- Education: a master's degree of the pedagogical university for the teachers and the
-- administration (of the faculty of their subject), a vocational school for the others;
-- Коваль still studies by correspondence.
insert into tavn.emp_education (emp_education_id, employee_id, educ_institution_id, faculty,
                                speciality_id, date_begin, date_end, diploma_seria,
                                diploma_number, is_pedagogic, is_student, is_external_student,
                                education_type_id, emp_education_order)
select 'DEMOEDU' || substr(e.employee_id, 8, 5), e.employee_id, null,
       case when e.employee_type_id = 2 then null
            else case e.methodical_union_id
                   when 1 then 'Педагогіки і методики початкової освіти'
                   when 2 then 'Української філології'
                   when 3 then 'Іноземних мов'
                   when 6 then 'Історичний'
                   when 7 then 'Фізичного виховання'
                   else 'Фізико-математичний' end end,
       case when e.employee_type_id = 2 then '0' else '011' end,
       (e.date_of_birth + interval '17 years')::date,
       case when e.employee_id = 'DEMOEMPL0008' then null
            else (e.date_of_birth + interval '22 years')::date end,
       case when e.employee_id = 'DEMOEMPL0008' then null else 'ЖТ' end,
       case when e.employee_id = 'DEMOEMPL0008' then null
            else lpad(substr(e.employee_id, 9, 4), 6, '0') end,
       case when e.employee_type_id = 2 then 0 else 1 end,
       0, case when e.employee_id = 'DEMOEMPL0008' then 1 else 0 end,
       case when e.employee_type_id = 2 then 5 else 1 end, 1
  from tavn.employee e
 where e.employee_id like 'DEMOEMPL%'
on conflict do nothing;

-- What each teacher teaches (the teaching load's disciplines) and may teach.
insert into tavn.emp_discipline (emp_discipline_id, employee_id, discipline_id, date_begin,
                                 qualification_level_id)
select 'DEMODSC' || lpad(row_number() over (order by g.employee_id, g.discipline_id)::text, 5,
                         '0'),
       g.employee_id, g.discipline_id, date '2015-09-01', 0
  from (select distinct employee_id, discipline_id from tavn.emp_disc_group
         where employee_id like 'DEMOEMPL%') g
on conflict do nothing;

insert into tavn.emp_educ_discipline (emp_educ_discipline_id, employee_id, discipline_id)
select 'DEMOEDS' || lpad(row_number() over (order by x.employee_id, x.discipline_id)::text, 5,
                         '0'),
       x.employee_id, x.discipline_id
  from tavn.emp_discipline x
 where x.employee_id like 'DEMOEMPL%'
on conflict do nothing;

insert into tavn.emp_gov_award (emp_gov_award_id, employee_id, government_award_id,
                                award_date, certificate_number)
values ('DEMOAWARD001', 'DEMOEMPL0011', 3, date '2019-10-05', '1234'),
       ('DEMOAWARD002', 'DEMOEMPL0007', 2, date '2016-10-01', '877')
on conflict do nothing;

insert into tavn.emp_adv_salary (employee_id, adv_salary_type_id, rate, note)
select e.employee_id, 1, 20, 'Класне керівництво ' || d.department_name
  from tavn.employee e join tavn.department d on d.department_id = e.department_id
 where e.employee_id like 'DEMOEMPL%'
on conflict do nothing;

-- The accounts and their employees; the administrator keeps the staff's cards.
update tavn.um_valid_user set employee_id = 'DEMOEMPL0011' where user_usergroup_id = 'DEMOADMIN001';
update tavn.um_valid_user set employee_id = 'DEMOEMPL0001' where user_usergroup_id = 'DEMOTEACH001';
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('DEMOADMIN001', 6, 1), ('DEMOADMIN001', 7, 1)
on conflict do nothing;
