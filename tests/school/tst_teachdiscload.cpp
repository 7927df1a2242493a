// The teachers' hours as users meet them: the table of the preference's year opened from
// "Години", its columns made by the server, a row moved to another discipline losing only its
// old cells, empty and zero cells removed, a row without hours storing nothing, the year
// switch asking about unsaved changes, and an education department's read-only view. And the
// server's side: who may write a cell, and the statements it makes.
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "DBGridEh.h"
#include "DataSetModel.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fTeachDiscClassLoadEditor.h"
#include "uToolbar.h"

using namespace school;
using namespace tavn::test;

namespace {

// School 41 in 2030: classes 5-А (whole class and an English group) and 6-А. Teachers:
// Бондар (working), Гуменюк (working, no hours yet), Дорошенко (dismissed before the year),
// Єременко (of another school). Бондар teaches mathematics in 5-А and 6-А and an old
// discipline that is no longer in use; Гуменюк has Ukrainian in 5-А's group.
const char kFixture[] = R"(
delete from tavn.emp_disc_group;
delete from tavn.hist_emp_state;
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.employee;
insert into tavn.dict_school (school_id, school_name) values (41, 'Школа № 41'), (42, 'Школа № 42')
  on conflict do nothing;
insert into tavn.dict_discipline (discipline_id, discipline_name, is_used)
  values (901, 'Стара дисципліна', 0) on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '41' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2030' where setting_id = 'STUDY_YEAR';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
values ('TLDEP0000005', '5-А', 2030, 5, 'А', 41), ('TLDEP0000006', '6-А', 2030, 6, 'А', 41),
       ('TLDEP0000042', '7-А', 2030, 7, 'А', 42);
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
values ('TLGRP0000051', '5-А', 'TLDEP0000005', 1),
       ('TLGRP0000052', 'Англійська 1 група', 'TLDEP0000005', 0),
       ('TLGRP0000061', '6-А', 'TLDEP0000006', 1),
       ('TLGRP0000071', '7-А', 'TLDEP0000042', 1);
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id)
values ('TLEMP0000001', 'Бондар', 'Іван', 'Миколайович', 41),
       ('TLEMP0000002', 'Гуменюк', 'Олена', 'Петрівна', 41),
       ('TLEMP0000003', 'Дорошенко', 'Петро', 'Іванович', 41),
       ('TLEMP0000004', 'Єременко', 'Ганна', 'Сергіївна', 42);
insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
values ('TLHES0000001', 'TLEMP0000001', 1, date '2020-08-25'),
       ('TLHES0000002', 'TLEMP0000002', 1, date '2029-08-25'),
       ('TLHES0000003', 'TLEMP0000003', 1, date '2020-08-25'),
       ('TLHES0000004', 'TLEMP0000003', 3, date '2030-06-30'),
       ('TLHES0000005', 'TLEMP0000004', 1, date '2020-08-25');
insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, study_group_id,
                                 teaching_load)
values ('TLLOAD000001', 'TLEMP0000001', 9, 'TLGRP0000051', 4),
       ('TLLOAD000002', 'TLEMP0000001', 9, 'TLGRP0000061', 4),
       ('TLLOAD000003', 'TLEMP0000001', 901, 'TLGRP0000061', 1),
       ('TLLOAD000004', 'TLEMP0000002', 1, 'TLGRP0000052', 3.5);
)";

QString cells() {
  return TestDatabase::instance().value(
      "select string_agg(concat_ws('/', employee_id, discipline_id, study_group_id, "
      "teaching_load::text), ' ' order by employee_id, discipline_id, study_group_id) "
      "from tavn.emp_disc_group");
}

bool locateRow(ora::TOracleDataSet* ds, const QString& employee, int discipline) {
  return ds->Locate("EMPLOYEE_ID;DISCIPLINE_ID", {employee, discipline});
}

// Types the hours into the cell of the current row's group column, as the user does.
void typeHours(grids::TDBGridComboEh* grid, const QString& field, const QString& text) {
  int column = -1;
  for (int c = 0; c < grid->model()->columnCount() && column < 0; ++c)
    if (grid->model()->headerData(c, Qt::Horizontal, ora::FieldNameRole).toString() == field)
      column = c;
  QVERIFY2(column >= 0, qPrintable(field));
  grid->setCurrentIndex(grid->model()->index(grid->DataSet()->CurrentIndex(), column));
  enterIntoCell(grid, text);
}

// Another year and back, answering "Ні" to saving: the table is read anew.
void readAnew(TfrmTeachDiscClassLoadEditor* form, ScopedDialogResponder& dialogs) {
  dialogs.answer(klarn::mrNo);
  for (const char* year : {"2031/2032", "2030/2031"}) {
    const int index = form->dbcLoadYear()->findText(year);
    form->dbcLoadYear()->setCurrentIndex(index);
    emit form->dbcLoadYear()->activated(index);
  }
}

} // namespace

class TestTeachDiscLoad : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmTeachDiscClassLoadEditor* open(const QString& user) {
    if (!logOnAs(**main_, user)) return nullptr;
    if (!clickMenuItem(**main_, "biLoadHours")) return nullptr;
    return openChild<TfrmTeachDiscClassLoadEditor>(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
  }

  void init() {
    main_ = newMainWindow(kFixture);
  }

  void cleanup() { main_.reset(); }

  void opensOnThePreferenceYearWithTheServersColumns() {
    TfrmTeachDiscClassLoadEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    QCOMPARE(form->dbcLoadYear()->currentText(), QString("2030/2031"));
    QCOMPARE(form->dbcSchool()->currentText(), QString("Школа № 41"));
    QVERIFY(!form->dbcSchool()->isEnabled());
    QVERIFY(form->lblNeedOneHour()->isVisibleTo(form));
    QVERIFY(!form->lblWarningNoClass()->isVisibleTo(form));
    ora::TOracleDataSetEx* load = form->odsLoad();
    QVERIFY(load->Active());
    QStringList fields;
    for (const ora::TField* field : load->Fields()) fields << field->FieldName;
    QCOMPARE(fields, (QStringList{"EMPLOYEE_ID", "DISCIPLINE_ID", "ATLGRP0000051",
                                  "ATLGRP0000052", "ATLGRP0000061", "ROW_VERSION"}));
    QVERIFY(!load->FieldByName("ROW_VERSION")->Visible);
    QCOMPARE(load->FieldByName("ATLGRP0000052")->DisplayLabel,
             QString("Класи|5-А Англійська 1 група"));
    QCOMPARE(load->RecordCount(), 3);
    // The old discipline's row shows its name; the teachers are named.
    ora::TDataSetModel* model = form->dbgMain()->Model();
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
      shown << model->index(row, 0).data().toString() + " | " +
                   model->index(row, 1).data().toString();
    QCOMPARE(shown, (QStringList{"Бондар Іван  Миколайович | Математика",
                                 "Бондар Іван  Миколайович | Стара дисципліна",
                                 "Гуменюк Олена  Петрівна | Українська мова"}));
    // Offered: the teachers of the table and the school's working employees.
    const QVariantList choices = model->index(0, 0).data(ora::ChoicesRole).toList();
    QStringList offered;
    for (const QVariant& choice : choices) offered << choice.toMap().value("key").toString();
    QCOMPARE(offered, (QStringList{"TLEMP0000001", "TLEMP0000002"}));
    QVERIFY(form->biAddRecord()->isEnabled());
    QVERIFY(form->biEditRecord()->isEnabled());
    QVERIFY(form->biDeleteRecord()->isEnabled());
    QVERIFY(!form->biSaveLoad()->isEnabled());
  }

  // Moving a row to another discipline removes only the cells of its old key; an emptied or
  // zero cell is removed; a new row without hours stores nothing.
  void savingWritesEveryCellOfTheChangedRows() {
    TfrmTeachDiscClassLoadEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    ora::TOracleDataSetEx* load = form->odsLoad();
    QVERIFY(locateRow(load, "TLEMP0000001", 9));
    form->biEditRecord()->trigger();
    load->FieldByName("DISCIPLINE_ID")->SetValue(10);
    load->FieldByName("ATLGRP0000061")->SetValue(QVariant());
    load->Post();
    // Changed again before saving: the cells that go are still those it was read with.
    load->Edit();
    load->FieldByName("DISCIPLINE_ID")->SetValue(11);
    load->Post();
    QCOMPARE(form->odsDeleteLoad()->RecordCount(), 1);
    QVERIFY(locateRow(load, "TLEMP0000002", 1));
    load->Edit();
    load->FieldByName("ATLGRP0000052")->SetValue(0);
    load->FieldByName("ATLGRP0000051")->SetValue(2.5);
    load->Post();
    form->biAddRecord()->trigger();
    load->FieldByName("EMPLOYEE_ID")->SetValue("TLEMP0000002");
    load->FieldByName("DISCIPLINE_ID")->SetValue(4);
    load->Post();
    QVERIFY(form->biSaveLoad()->isEnabled());
    form->biSaveLoad()->trigger();
    QVERIFY(!load->IsModified());
    QVERIFY(!form->biSaveLoad()->isEnabled());
    QCOMPARE(cells(), QString("TLEMP0000001/11/TLGRP0000051/4.00 "
                              "TLEMP0000001/901/TLGRP0000061/1.00 "
                              "TLEMP0000002/1/TLGRP0000051/2.50"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  void aRowNeedsATeacherAndADisciplineOnce() {
    TfrmTeachDiscClassLoadEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    ora::TOracleDataSetEx* load = form->odsLoad();
    form->biAddRecord()->trigger();
    load->FieldByName("EMPLOYEE_ID")->SetValue("TLEMP0000002");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, load->Post());
    QCOMPARE(dialogs.last().text, QString("Не заповнене обов'язкове поле Дисципліна."));
    load->FieldByName("DISCIPLINE_ID")->SetValue(1);  // Гуменюк has Ukrainian already
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, load->Post());
    QCOMPARE(dialogs.count(), 2);
    load->Cancel();
    // A deleted row removes its cells when saved.
    QVERIFY(locateRow(load, "TLEMP0000001", 901));
    dialogs.answer(klarn::mrYes);
    form->biDeleteRecord()->trigger();
    QCOMPARE(dialogs.last().text, QString("Видалити запис про навантаження?"));
    QVERIFY(form->isSaveChanges());
    QVERIFY(!cells().contains("/901/"));
  }

  // Two workstations. Another user gives Бондар hours of mathematics in 5-А's English group
  // after this table read the row: this table's change of the row (typed with a decimal
  // comma) is refused with the message, the other user's cell stays and the typed hours stay
  // in the table; read anew, the change saves with its half hour. A row whose hours another
  // user removed meanwhile is not written back.
  void aRowChangedMeanwhileIsRefused() {
    TfrmTeachDiscClassLoadEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    ora::TOracleDataSetEx* load = form->odsLoad();
    grids::TDBGridComboEh* grid = form->dbgMain();
    OtherWorkstation other;
    QCOMPARE(other.exec("call pck_employee.emp_disc_group_upsert(null, 'TLLOAD000009', "
                        "'TLEMP0000001', 9, 'TLGRP0000052', 2)"),
             QString());
    QVERIFY(locateRow(load, "TLEMP0000001", 9));
    typeHours(grid, "ATLGRP0000051", "4,5");
    QCOMPARE(load->FieldByName("ATLGRP0000051")->AsFloat(), 4.5);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biSaveLoad()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QVERIFY(cells().contains("TLEMP0000001/9/TLGRP0000051/4.00 "
                             "TLEMP0000001/9/TLGRP0000052/2.00"));
    QCOMPARE(load->FieldByName("ATLGRP0000051")->AsFloat(), 4.5);
    QVERIFY(form->biSaveLoad()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    readAnew(form, dialogs);
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(locateRow(load, "TLEMP0000001", 9));
    QCOMPARE(load->FieldByName("ATLGRP0000052")->AsFloat(), 2.0);
    typeHours(grid, "ATLGRP0000051", "4,5");
    form->biSaveLoad()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(cells().contains("TLEMP0000001/9/TLGRP0000051/4.50 "
                             "TLEMP0000001/9/TLGRP0000052/2.00"));
    // Saved again without reading anew: the table read its rows after its own save.
    QVERIFY(locateRow(load, "TLEMP0000001", 9));
    typeHours(grid, "ATLGRP0000061", "5");
    form->biSaveLoad()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(cells().contains("TLEMP0000001/9/TLGRP0000061/5.00"));

    QCOMPARE(other.exec("call pck_employee.emp_disc_group_delete('TLEMP0000002', 1, "
                        "'TLGRP0000052')"),
             QString());
    QVERIFY(locateRow(load, "TLEMP0000002", 1));
    typeHours(grid, "ATLGRP0000052", "5");
    dialogs.answer(klarn::mrOk);
    form->biSaveLoad()->trigger();
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QVERIFY(!cells().contains("TLEMP0000002/1/"));
  }

  void theYearSwitchAsksWithThePreviousYear() {
    TfrmTeachDiscClassLoadEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    ora::TOracleDataSetEx* load = form->odsLoad();
    const QString before = cells();
    QVERIFY(locateRow(load, "TLEMP0000002", 1));
    load->Edit();
    load->FieldByName("ATLGRP0000052")->SetValue(6);
    load->Post();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    const int index = form->dbcLoadYear()->findText("2031/2032");
    form->dbcLoadYear()->setCurrentIndex(index);
    emit form->dbcLoadYear()->activated(index);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Зберегти проведені зміни даних для 2030/2031 року?"));
    QCOMPARE(cells(), before);
    // A year without classes: no table, the warning, nothing to do.
    QVERIFY(!load->Active());
    QVERIFY(form->lblWarningNoClass()->isVisibleTo(form));
    for (QAction* item : {static_cast<QAction*>(form->biSaveLoad()), static_cast<QAction*>(form->biAddRecord()),
                          static_cast<QAction*>(form->biEditRecord()), static_cast<QAction*>(form->biDeleteRecord())})
      QVERIFY(!item->isEnabled());
    // Back to 2030 with a change answered "Так": it is saved.
    const int back = form->dbcLoadYear()->findText("2030/2031");
    form->dbcLoadYear()->setCurrentIndex(back);
    emit form->dbcLoadYear()->activated(back);
    QVERIFY(load->Active());
    QVERIFY(!form->lblWarningNoClass()->isVisibleTo(form));
    QVERIFY(locateRow(load, "TLEMP0000002", 1));
    load->Edit();
    load->FieldByName("ATLGRP0000052")->SetValue(6);
    load->Post();
    dialogs.answer(klarn::mrYes);
    form->dbcLoadYear()->setCurrentIndex(index);
    emit form->dbcLoadYear()->activated(index);
    QVERIFY(cells().contains("TLEMP0000002/1/TLGRP0000052/6.00"));
  }

  void aDepartmentViewsAnySchoolReadOnly() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'; "
          "update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID'; "
          "update tavn.setting set setting_value = '1' where setting_id = 'RAYONO_CITY'; "
          "update tavn.setting set setting_value = '8001' where setting_id = 'DISTRICT_ID'");
    TfrmTeachDiscClassLoadEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    QVERIFY(!form->odsLoad()->Active());
    QVERIFY(form->dbcSchool()->isEnabled());
    QVERIFY(!form->lblNeedOneHour()->isVisibleTo(form));
    const int index = form->dbcSchool()->findText("Школа № 41");
    form->dbcSchool()->setCurrentIndex(index);
    emit form->dbcSchool()->activated(index);
    QVERIFY(form->odsLoad()->Active());
    QCOMPARE(form->odsLoad()->RecordCount(), 3);
    QVERIFY(form->odsLoad()->ReadOnly);
    QVERIFY(!form->biAddRecord()->isEnabled());
    QVERIFY(!form->biEditRecord()->isEnabled());
    QVERIFY(!form->biDeleteRecord()->isEnabled());
    QVERIFY(!form->biSaveLoad()->isEnabled());
    // The server refuses a department's write whatever the client does.
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{
        "begin pck_employee.emp_disc_group_delete(i_employee_id => :e, i_discipline_id => :d, "
        "i_study_group_id => :g); end;"};
    for (const char* name : {"e", "d", "g"}) query.DeclareVariable(name, ora::VarType::String);
    query.SetVariable("e", "TLEMP0000001");
    query.SetVariable("d", "9");
    query.SetVariable("g", "TLGRP0000051");
    QCOMPARE(oraCode([&] { query.Execute(); }), 20451);
    dmMain->ossnMain->Rollback();
  }

  // A school writes only its own classes' cells, for its own teachers, with a real key and
  // hours above zero.
  void theServerWritesOnlyTheSchoolsOwnCells_data() {
    QTest::addColumn<QString>("employee");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("hours");
    QTest::addColumn<int>("code");
    QTest::newRow("own") << "TLEMP0000002" << "TLGRP0000061" << "TLNEWKEY0001" << 2.0 << 0;
    QTest::newRow("another school's class") << "TLEMP0000002" << "TLGRP0000071"
                                            << "TLNEWKEY0002" << 2.0 << 20127;
    QTest::newRow("another school's teacher") << "TLEMP0000004" << "TLGRP0000061"
                                              << "TLNEWKEY0003" << 2.0 << 20127;
    QTest::newRow("bad key") << "TLEMP0000002" << "TLGRP0000061" << "x'; drop" << 2.0 << 20454;
    QTest::newRow("zero hours") << "TLEMP0000002" << "TLGRP0000061" << "TLNEWKEY0004" << 0.0
                                << 20455;
  }
  void theServerWritesOnlyTheSchoolsOwnCells() {
    QFETCH(QString, employee);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(double, hours);
    QFETCH(int, code);
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{
        "begin pck_employee.emp_disc_group_upsert(o_doa__rowid => :r, i_emp_disc_group_id => "
        ":k, i_employee_id => :e, i_discipline_id => :d, i_study_group_id => :g, "
        "i_teaching_load => :h); end;"};
    for (const char* name : {"r", "k", "e", "d", "g"}) query.DeclareVariable(name, ora::VarType::String);
    query.DeclareVariable("h", ora::VarType::Float);
    query.SetVariable("k", key);
    query.SetVariable("e", employee);
    query.SetVariable("d", "1");
    query.SetVariable("g", group);
    query.SetVariable("h", hours);
    QCOMPARE(oraCode([&] { query.Execute(); }), code);
    dmMain->ossnMain->Rollback();
  }
};

TAVN_TEST_MAIN(TestTeachDiscLoad)
#include "tst_teachdiscload.moc"
