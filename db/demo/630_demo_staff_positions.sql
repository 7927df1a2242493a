-- The demonstration school's staffing table (a rate and a half of teachers and half a
-- psychologist's rate still free), and its staff's professional development: attestations
-- five years apart (planned) and three years apart (unplanned), a retraining and courses.
-- The director's position is held by Коваленко alone (600_demo_staff.sql).

insert into tavn.list_staff (list_staff_id, position_id, pay_rate, school_id)
values ('DEMOLSTF0001', 1, 1, 1), ('DEMOLSTF0002', 2, 1, 1), ('DEMOLSTF0003', 3, 1, 1),
       ('DEMOLSTF0004', 4, 1, 1), ('DEMOLSTF0005', 5, 30, 1), ('DEMOLSTF0006', 6, 10, 1),
       ('DEMOLSTF0008', 8, 0.5, 1), ('DEMOLSTF0014', 14, 1, 1), ('DEMOLSTF0018', 18, 1, 1)
on conflict do nothing;

insert into tavn.emp_attestation (emp_attestation_id, employee_id, org_attestation_id,
                                  attestation_type_id, attestation_date, position_id,
                                  academic_status_id, qualification_level_id,
                                  emp_educ_discipline_id, school_id)
select v.id, v.employee_id, v.org, v.type_id, v.at, null, v.status, v.qual,
       (select min(eed.emp_educ_discipline_id) from tavn.emp_educ_discipline eed
         where eed.employee_id = v.employee_id),
       1
  from (values ('DEMOATTES001', 'DEMOEMPL0001', 'DEMOORGAT001', 1, date '2019-03-20', null, 3),
               ('DEMOATTES002', 'DEMOEMPL0001', 'DEMOORGAT002', 4, date '2024-03-20', 1, 4),
               ('DEMOATTES003', 'DEMOEMPL0004', 'DEMOORGAT001', 1, date '2021-04-15', null, 3),
               ('DEMOATTES004', 'DEMOEMPL0004', 'DEMOORGAT002', 1, date '2024-04-10', null, 4))
       v(id, employee_id, org, type_id, at, status, qual)
on conflict do nothing;

insert into tavn.emp_attestation (emp_attestation_id, employee_id, org_attestation_id,
                                  attestation_type_id, attestation_date, position_id, school_id)
values ('DEMOATTES005', 'DEMOEMPL0012', 'DEMOORGAT002', 3, date '2023-05-18', 2, 1)
on conflict do nothing;

insert into tavn.emp_retraining (emp_retraining_id, employee_id, org_retraining_id,
                                 desired_qual_level_id, date_begin, date_end, course_work_theme,
                                 is_fit_to_qual_level, school_id)
values ('DEMORETRA001', 'DEMOEMPL0002', 'DEMORETR0001', 3, date '2023-02-01',
        date '2023-03-15', 'Проєктна діяльність на уроках історії', 1, 1)
on conflict do nothing;

insert into tavn.emp_att_course (emp_course_id, employee_id, course_id, course_date,
                                 course_date_end, certificate_number, school_id)
values ('DEMOCRSE0001', 'DEMOEMPL0005', 'DEMOCOURS001', date '2024-11-04', date '2024-11-15',
        'ПК-2024-1187', 1),
       ('DEMOCRSE0002', 'DEMOEMPL0003', 'DEMOCOURS002', date '2025-10-20', date '2025-10-24',
        'ЦІ-2025-0452', 1)
on conflict do nothing;
