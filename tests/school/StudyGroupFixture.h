// The school of the study-group tests: study year 2025 with the classes 6-А (25 planned, four
// pupils attending: two boys learning English, a girl learning English and a girl learning
// German, and a boy who has left), 6-Б (25 planned, three pupils without a foreign language),
// 6-В (20 planned, nobody) and 7-А of another school; a teacher of the school for the hours.
#pragma once

namespace tavn::test {

inline constexpr char kStudyGroupFixture[] = R"(
delete from tavn.emp_disc_group;
delete from tavn.study_group_discipline;
delete from tavn.study_group;
delete from tavn.divide;
delete from tavn.pupil;
delete from tavn.department;
delete from tavn.employee;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Школа № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, department_short_name,
  study_year_id, parallel_id, alpha, school_id, pupil_count) values
  ('TDEP00000001', '6-А', '6-А', 2025, 6, 'А', 7, 25),
  ('TDEP00000002', '6-Б', '6-Б', 2025, 6, 'Б', 7, 25),
  ('TDEP00000003', '6-В', '6-В', 2025, 6, 'В', 7, 20),
  ('TDEP00000004', '7-А', '7-А', 2025, 7, 'А', 8, 25);
insert into tavn.pupil (pupil_id, last_name, first_name, sex_id, department_id, school_id) values
  ('TPPL00000001', 'Бондар', 'Андрій', 1, 'TDEP00000001', 7),
  ('TPPL00000002', 'Мороз', 'Тарас', 1, 'TDEP00000001', 7),
  ('TPPL00000003', 'Коваль', 'Анна', 0, 'TDEP00000001', 7),
  ('TPPL00000004', 'Литвин', 'Олена', 0, 'TDEP00000001', 7),
  ('TPPL00000005', 'Руденко', 'Максим', 1, 'TDEP00000001', 7),
  ('TPPL00000006', 'Шевчук', 'Ірина', 0, 'TDEP00000002', 7),
  ('TPPL00000007', 'Павленко', 'Дмитро', 1, 'TDEP00000002', 7),
  ('TPPL00000008', 'Левченко', 'Соломія', 0, 'TDEP00000002', 7);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select p.pupil_id, timestamp '2025-09-01', 1 from tavn.pupil p;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
  values ('TPPL00000005', timestamp '2025-10-01', 2);
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
values ('TPDL00000001', 'TPPL00000001', 'DLNK00000001'),
       ('TPDL00000002', 'TPPL00000002', 'DLNK00000001'),
       ('TPDL00000003', 'TPPL00000003', 'DLNK00000001'),
       ('TPDL00000004', 'TPPL00000004', 'DLNK00000002'),
       ('TPDL00000005', 'TPPL00000005', 'DLNK00000002');
insert into tavn.employee (employee_id, last_name, first_name, school_id, employee_type_id)
  values ('TEMP00000001', 'Ткаченко', 'Марія', 7, 1);
)";

} // namespace tavn::test
