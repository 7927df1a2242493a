#include "StaffTestSupport.h"

#include <QAction>
#include <QtTest>

#include "TestDatabase.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeTree.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uSchoolParts.h"
#include "uStaffParts.h"

namespace tavn::test {

const QString kStaffPassword = "Кадри 2026";

const ProgramUsers& staffUsers() {
  static const ProgramUsers created = [] {
    ProgramUsers users = makeProgramUsers("staff", kStaffPassword);
    TestDatabase::instance().exec(
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('STAFFADMIN00', 6, 1), ('STAFFADMIN00', 7, 1); "
        "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
        "values ('STAFFOTHER00', 'staffother', 1); "
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('STAFFOTHER00', 1, 1)");
    return users;
  }();
  return created;
}

void prepareStaffTests() {
  shell::RegisterDictionaryParts();
  school::RegisterSchoolParts();
  staff::RegisterStaffParts();
  makeDataModules();
  staffUsers();
}

const char kStaffFixture[] = R"(
delete from tavn.emp_disc_group;
delete from tavn.hist_employee;
delete from tavn.emp_division;
delete from tavn.division;
delete from tavn.hist_emp_state;
delete from tavn.emp_personal;
delete from tavn.emp_education;
delete from tavn.emp_discipline;
delete from tavn.emp_educ_discipline;
delete from tavn.emp_adv_salary;
delete from tavn.emp_gov_award;
delete from tavn.hist_emp_position;
update tavn.um_valid_user set employee_id = null;
delete from tavn.employee;
insert into tavn.dict_school (school_id, school_name) values (51, 'Школа № 51')
  on conflict do nothing;
insert into tavn.dict_custom_vnz (custom_vnz_id, custom_vnz_name, school_id)
values ('TSVNZ0000001', 'Житомирський державний університет', 51) on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '51' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
delete from tavn.um_valid_user_operation where user_usergroup_id = 'STAFFTEACHER';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
values ('TSDEP0000001', '5-А', 2025, 5, 'А', 51) on conflict do nothing;
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id, is_used)
values ('TSCAB0000001', 'Кабінет 3', 1, 51, 1) on conflict do nothing;
insert into tavn.division (division_id, division_name, division_short_name, study_year_id,
  school_id, cabinet_id, division_type_id, division_direction_id, division_profile_id,
  educational_language_id, pupil_count, is_under_school, is_paid_division)
values ('TSDIV0000001', 'Шаховий гурток', 'Шахи', 2025, 51, 'TSCAB0000001', 1, 1, 1, 1, 12, 0, 0);
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id, payment_type_id, sex_id, date_of_birth, clock_number, department_id,
  general_record_begin)
values ('TSEMP0000001', 'Антоненко', 'Ганна', 'Петрівна', 51, 1, 1, 0, date '1980-02-01', '11',
        'TSDEP0000001', date '2001-09-01'),
       ('TSEMP0000002', 'Бойко', 'Петро', 'Іванович', 51, 1, 1, 1, date '1985-03-02', '12', null,
        null),
       ('TSEMP0000003', 'Василенко', 'Олена', 'Сергіївна', 51, 2, 1, 0, date '1975-04-03', '13',
        null, null),
       ('TSEMP0000004', 'Гнатенко', 'Іван', 'Олегович', 51, 1, 1, 1, date '1970-05-04', '14',
        null, null),
       ('TSEMP0000005', 'Дячук', 'Марія', 'Андріївна', 51, 3, 2, 0, date '1990-06-05', '15',
        null, null);
insert into tavn.emp_personal (employee_id, address, phone, identification_code,
  passport_serial, passport_number, passport_organization, passport_date)
values ('TSEMP0000001', 'вул. Лісова, 1', '101', '1111111111', 'АБ', '111111', 'РВ', date '2000-01-01'),
       ('TSEMP0000002', 'вул. Лісова, 2', '102', '2222222222', 'АБ', '222222', 'РВ', date '2001-01-01'),
       ('TSEMP0000003', 'вул. Лісова, 3', '103', '3333333333', 'АБ', '333333', 'РВ', date '2002-01-01'),
       ('TSEMP0000004', 'вул. Лісова, 4', '104', '4444444444', 'АБ', '444444', 'РВ', date '2003-01-01'),
       ('TSEMP0000005', 'вул. Лісова, 5', '105', '5555555555', 'АБ', '555555', 'РВ', date '2010-01-01');
insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
values ('TSHES0000011', 'TSEMP0000001', 1, date '2020-09-01'),
       ('TSHES0000021', 'TSEMP0000002', 1, date '2020-09-01'),
       ('TSHES0000031', 'TSEMP0000003', 1, date '2020-09-01'),
       ('TSHES0000041', 'TSEMP0000004', 1, date '2019-09-01'),
       ('TSHES0000042', 'TSEMP0000004', 3, date '2023-06-30'),
       ('TSHES0000051', 'TSEMP0000005', 1, date '2020-09-01');
insert into tavn.emp_division (employee_id, division_id, hours)
values ('TSEMP0000002', 'TSDIV0000001', 2);
insert into tavn.emp_discipline (emp_discipline_id, employee_id, discipline_id, date_begin,
  qualification_level_id)
values ('TSDSC0000021', 'TSEMP0000002', 9, date '2020-09-01', 0);
insert into tavn.emp_adv_salary (employee_id, adv_salary_type_id, rate)
values ('TSEMP0000002', 2, 15);
update tavn.um_valid_user set employee_id = 'TSEMP0000001' where user_usergroup_id = 'STAFFADMIN00';
update tavn.um_valid_user set employee_id = 'TSEMP0000002' where user_usergroup_id = 'STAFFTEACHER';
update tavn.um_valid_user set employee_id = 'TSEMP0000005' where user_usergroup_id = 'STAFFOTHER00';
)";

bool logOnStaff(shell::TfrmMainTavn& main, const QString& user) {
  return logOnAs(main, user, kStaffPassword);
}

staff::TfrmEmployeeTree* openStaffList(shell::TfrmMainTavn& main) {
  if (!main.isVisible()) {
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return nullptr;
  }
  auto* item = main.findChild<QAction*>("biEmployee");
  if (!item || !item->isVisible() || !item->isEnabled()) return nullptr;
  item->trigger();
  for (QWidget* child : main.MdiChildren())
    if (auto* list = qobject_cast<staff::TfrmEmployeeTree*>(child)) return list;
  return nullptr;
}

staff::TfrmEmployeeAnketa* lastCard(shell::TfrmMainTavn& main) {
  staff::TfrmEmployeeAnketa* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* card = qobject_cast<staff::TfrmEmployeeAnketa*>(child)) found = card;
  return found;
}

int cardCount(shell::TfrmMainTavn& main) {
  int count = 0;
  for (QWidget* child : main.MdiChildren())
    if (qobject_cast<staff::TfrmEmployeeAnketa*>(child)) ++count;
  return count;
}

} // namespace tavn::test
