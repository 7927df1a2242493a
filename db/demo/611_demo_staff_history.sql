-- The demonstration school's staff cards in more depth: educations with diplomas from the
-- register of institutions, a privilege granted on a certificate, and a card with two dated
-- versions whose appointment was corrected in its history.

insert into tavn.emp_education (emp_education_id, employee_id, educ_institution_id, faculty,
  speciality_id, date_begin, date_end, diploma_seria, diploma_number, is_pedagogic, is_student,
  is_external_student, education_type_id, emp_education_order)
values ('DEMOEDU00011', 'DEMOEMPL0001', 9000002, 'Фізико-математичний', '011',
        date '1995-09-01', date '2000-06-30', 'КВ', '11934521', 1, 0, 0, 1, 2),
       ('DEMOEDU00012', 'DEMOEMPL0001', 9000003, 'Інститут післядипломної освіти', '011',
        date '2012-09-01', date '2014-06-30', 'КМ', '44012375', 1, 0, 0, 1, 3)
on conflict do nothing;

insert into tavn.emp_privilege (employee_id, privilege_id, doc_series, doc_number, doc_date,
  doc_name)
values ('DEMOEMPL0001', 1, 'УБД', '208514', date '2016-04-12',
        'Посвідчення учасника бойових дій')
on conflict do nothing;

-- Two versions of the card: as it stood when she began working and after her marriage.
insert into tavn.hist_employee (employee_id, actual_from, last_name, first_name, middle_name,
  country_id, place_type_id, methodical_union_id)
values ('DEMOEMPL0001', date '2000-09-01', 'Шевчук', 'Олена', 'Петрівна', 380, 1, 0),
       ('DEMOEMPL0001', date '2005-07-15', 'Коваленко', 'Олена', 'Петрівна', 380, 1, 0)
on conflict do nothing;

-- Her earlier appointment, entered in the history afterwards.
insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, quantity,
  actual_from, actual_to)
values ('DEMOPOS00011', 'DEMOEMPL0001', 5, 1, date '2000-09-01', date '2015-08-24')
on conflict do nothing;
