#include "PositionsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "DBGridEh.h"
#include "DataSetModel.h"
#include "OracleDataSet.h"

namespace tavn::test {

namespace {

// Before the staff's own fixture: the records that refer to its employees and disciplines.
const char kCleanup[] = R"(
delete from tavn.emp_attestation;
delete from tavn.emp_retraining;
delete from tavn.emp_att_course;
delete from tavn.list_staff;
)";

const char kPositions[] = R"(
insert into tavn.list_staff (list_staff_id, position_id, pay_rate, school_id)
values ('TSLSTF000001', 1, 1, 51), ('TSLSTF000005', 5, 3, 51), ('TSLSTF000014', 14, 1, 51);
insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, quantity,
                                    actual_from, actual_to)
values ('TSPOS0000011', 'TSEMP0000001', 1, 1, date '2020-09-01', null),
       ('TSPOS0000012', 'TSEMP0000001', 5, 0.5, date '2020-09-01', null),
       ('TSPOS0000021', 'TSEMP0000002', 5, 1, date '2020-09-01', null),
       ('TSPOS0000031', 'TSEMP0000003', 14, 1, date '2021-09-01', null),
       ('TSPOS0000041', 'TSEMP0000004', 5, 1, date '2019-09-01', date '2023-06-30');
update tavn.setting set setting_value = null where setting_id = 'SCHOOL_DIRECTOR';
insert into tavn.dict_org_attestation (org_attestation_id, org_attestation_name, school_id,
                                       is_used)
values ('TSORGAT00001', 'Атестаційна комісія школи', 51, 1),
       ('TSORGAT00002', 'Комісія, що вже не працює', 51, 0)
on conflict do nothing;
insert into tavn.dict_org_retraining (org_retraining_id, org_retraining_name, school_id)
values ('TSORGRT00001', 'Інститут післядипломної освіти', 51) on conflict do nothing;
insert into tavn.dict_att_course (att_course_id, att_course_name, school_id)
values ('TSCOURSE0001', 'Цифрові інструменти вчителя', 51) on conflict do nothing;
insert into tavn.emp_educ_discipline (emp_educ_discipline_id, employee_id, discipline_id)
values ('TSEDS0000021', 'TSEMP0000002', 9);
)";

} // namespace

QString positionsFixture() {
  return QString::fromUtf8(kCleanup) + QString::fromUtf8(kStaffFixture) +
         QString::fromUtf8(kPositions);
}

bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName) {
  if (!main.isVisible()) {
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return false;
  }
  auto* item = main.findChild<QAction*>(itemName);
  if (!item || !item->isVisible() || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

void goToColumn(grids::TDBGridComboEh* grid, const QString& field) {
  int column = -1;
  for (int c = 0; c < grid->model()->columnCount() && column < 0; ++c)
    if (grid->model()->headerData(c, Qt::Horizontal, ora::FieldNameRole).toString() == field)
      column = c;
  QVERIFY2(column >= 0, qPrintable(field));
  grid->setCurrentIndex(grid->model()->index(grid->DataSet()->CurrentIndex(), column));
}

void enterIntoCell(grids::TDBGridComboEh* grid, const QString& text) {
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor);
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  if (!text.isEmpty()) QTest::keyClicks(editor, text);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
}

} // namespace tavn::test
