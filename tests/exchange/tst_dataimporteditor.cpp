// The removal of imported school data as a district department's administrator meets it: the
// schools whose packages the department received, found by district, name pattern, post index
// and number (a quote typed is only a value); the marks and "Видалити усі"; the marked schools'
// data deleted in one transaction with what the department accepted from them, or none of it
// when one fails; and what neither a school nor a user who is no administrator may do, in the
// window and on the server.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>

#include <libpq-fe.h>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fDataImportEditor.h"
#include "fMainTavn.h"
#include "uExchangeParts.h"
#include "uFileUtils.h"
#include "uOpeners.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

using namespace exchange;
using namespace shell;
using namespace tavn::test;

namespace {

// A district department (its own school 801001) that received packages of three schools, each
// with a class, two pupils and an employee; the department's own pupil beside them.
const char kFixture[] = R"(
delete from tavn.ds_signature; delete from tavn.ds_agent; delete from tavn.ds_package;
delete from tavn.hist_pupil_state where pupil_id like 'TIMP%';
delete from tavn.pupil where pupil_id like 'TIMP%';
delete from tavn.employee where employee_id like 'TIMP%';
delete from tavn.department where department_id like 'TIMP%';
delete from tavn.dict_setting_tavn where school_id in (800501, 800502, 899901);
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '801001' where setting_id = 'SCHOOL_ID';
insert into tavn.dict_school (school_id, school_name, school_short_name, school_number,
                              region_id, district_id, school_kind_id, ownership_type_id,
                              accreditation_level_id, post_index_id, address)
values (899901, 'Школа-інтернат "Мар''їн гай"', null, '5', 80, 8001, 1, 2, 10, '03212',
        'м. Київ, вул. Лугова, 3')
on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id,
                             school_id)
select 'TIMPDEP' || s.n, s.class, (select min(study_year_id) from tavn.dict_study_year), 5,
       s.id
  from (values ('00001', 800502, '5-А'), ('00002', 800501, '5-Б'), ('00003', 899901, '5-В'),
               ('00009', 801001, '5-Г')) s(n, id, class);
insert into tavn.pupil (pupil_id, last_name, first_name, school_id, sex_id, date_of_birth,
                        department_id)
select 'TIMPP0' || s.n || p.k, 'Учень' || p.k, 'Імпортований', s.id, 1, date '2013-04-05',
       'TIMPDEP' || s.n
  from (values ('00001', 800502), ('00002', 800501), ('00003', 899901), ('00009', 801001))
       s(n, id), (values ('1'), ('2')) p(k);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select pupil_id, timestamp '2020-09-01 08:00', 1 from tavn.pupil where pupil_id like 'TIMP%';
insert into tavn.employee (employee_id, last_name, first_name, school_id)
select 'TIMPEMP' || s.n, 'Вчитель', 'Імпортований', s.id
  from (values ('00001', 800502), ('00002', 800501), ('00003', 899901), ('00009', 801001))
       s(n, id);
insert into tavn.ds_package (pack_id, school_id, agent_id, package_date)
values ('TIMPPACK0001', 800502, 'AG800502', timestamp '2026-11-02 10:00'),
       ('TIMPPACK0002', 800501, 'AG800501', timestamp '2026-11-03 10:00'),
       ('TIMPPACK0003', 899901, 'AG899901', timestamp '2026-11-04 10:00'),
       ('TIMPPACK0004', 899901, 'AG899901', timestamp '2026-12-01 10:00');
insert into tavn.ds_agent (agent_id, public_key, school_id)
values ('AG800502', repeat('A', 96), 800502), ('AG800501', repeat('B', 96), 800501),
       ('AG899901', repeat('C', 96), 899901);
insert into tavn.ds_signature (signature_id, agent_id, signature_value, signature_version)
values ('TIMPSIGN0001', 'AG800502', repeat('1', 96), '1'),
       ('TIMPSIGN0002', 'AG800501', repeat('2', 96), '1'),
       ('TIMPSIGN0003', 'AG899901', repeat('3', 96), '1');
insert into tavn.dict_setting_tavn (school_id) values (800502), (800501), (899901);
)";

const char kGymnasium[] = "Гімназія № 143";
const char kSpecialised[] =
    "Спеціалізована школа І-ІІІ ступенів № 168 з поглибленим вивченням англійської мови";
const char kBoarding[] = "Школа-інтернат \"Мар'їн гай\"";

// What the department holds of each school: pupils, their states, employees, classes,
// packages, agents and signatures, one line a school.
QStringList held() {
  return TestDatabase::instance().rows(
      "select s.school_id || ': ' || "
      "(select count(*) from tavn.pupil p where p.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.hist_pupil_state h join tavn.pupil p using (pupil_id) "
      "  where p.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.employee e where e.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.department d where d.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.ds_package k where k.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.ds_agent a where a.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.ds_signature g join tavn.ds_agent a using (agent_id) "
      "  where a.school_id = s.school_id) || ' ' || "
      "(select count(*) from tavn.dict_setting_tavn t where t.school_id = s.school_id) "
      "from tavn.dict_school s where s.school_id in (800501, 800502, 899901, 801001) "
      "order by s.school_id");
}

const QStringList kAllHeld = {"800501: 2 2 1 1 1 1 1 1", "800502: 2 2 1 1 1 1 1 1",
                              "801001: 2 2 1 1 0 0 0 0", "899901: 2 2 1 1 2 1 1 1"};

// The rows of the department's change log of the schools' passports.
QString passportLogRows() {
  return TestDatabase::instance().value("select count(*) from tavn.log_dict_setting_tavn");
}

// Whether the program's session writes the change logs now.
bool programSessionLogs() {
  return OraQueryGetValue("select count(*) v from tavn.log_switched_off l where l.backend_pid = "
                            "pg_backend_pid() and l.xact_id = pg_current_xact_id_if_assigned()",
                          {"V"}, dmMain->ossnMain)
             .toInt() == 0;
}

QStringList listedNames(TfrmDataImportEditor& form) {
  QStringList names;
  ora::TOracleDataSet* ds = form.odsDataImport();
  if (!ds->Active()) return names;
  util::ForEachRecord(ds, [&] { names << ds->FieldByName("SCHOOL_NAME")->AsString(); });
  return names;
}

QStringList marks(TfrmDataImportEditor& form) {
  QStringList values;
  ora::TOracleDataSet* ds = form.odsDataImport();
  util::ForEachRecord(ds, [&] { values << ds->FieldByName("IS_DEL_SCHOOL_NEW")->AsString(); });
  return values;
}

// Space on the row's mark, as the user ticks it.
void toggleMark(TfrmDataImportEditor& form, int row) {
  grids::TDBGridComboEh* grid = form.dbgDataImport();
  grid->window()->activateWindow();
  grid->setFocus();
  // The row is reached with the arrow keys, as the user moves in the list.
  const int column = grid->FindColumn("IS_DEL_SCHOOL_NEW");
  if (grid->currentIndex().column() != column)
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
  while (grid->currentIndex().row() < row) QTest::keyClick(grid, Qt::Key_Down);
  while (grid->currentIndex().row() > row) QTest::keyClick(grid, Qt::Key_Up);
  QTest::keyClick(grid, Qt::Key_Space);
  QApplication::processEvents();
}

// Space on a check box, as the user ticks it from the keyboard.
void tick(QCheckBox* box) {
  box->window()->activateWindow();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
}

// Opens the drop-down and clicks the item, as the user does.
void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text + " is not offered"));
  combo->setFocus();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
}

// Types the text as a keyboard of any layout does: each character with its key.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  for (const QChar c : text) {
    const int key = c.unicode() < 128 && c.isLetterOrNumber() ? c.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &release);
  }
  QCOMPARE(edit->text(), text);
}

} // namespace

class TestDataImportEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // The window through "Адміністрування → Передача даних → Видалення даних".
  TfrmDataImportEditor* openWindow(const QString& user) {
    logOn(**main_, user);
    if (!clickMenuItem(**main_, "biImportEditor")) return nullptr;
    return openChild<TfrmDataImportEditor>(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    RegisterExchangeParts();
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // The schools with received packages, by name; the districts' list of the whole list.
  void listsTheSchoolsWithPackages() {
    TfrmDataImportEditor* form = openWindow(schoolUsers().admin);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Видалення даних по навчальних закладах"));
    QCOMPARE(listedNames(*form), (QStringList{kGymnasium, kSpecialised, kBoarding}));
    QStringList districts;
    for (int i = 0; i < form->cbDistrict()->count(); ++i)
      districts << form->cbDistrict()->itemText(i);
    QCOMPARE(districts, (QStringList{"", "Всі", "Голосіївський район (м. Київ)",
                                     "Оболонський район (м. Київ)"}));
    QCOMPARE(form->RowCount(), 3);
    QCOMPARE(form->MarkedCount(), 0);
    QVERIFY(!form->biDelete()->isEnabled());
  }

  void searchBindsWhatIsTyped_data() {
    QTest::addColumn<QString>("district");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("postIndex");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("nothing typed") << "" << "" << "" << ""
                                   << QStringList{kGymnasium, kSpecialised, kBoarding};
    QTest::newRow("a pattern") << "" << "Шк*ла" << "" << "" << QStringList{kBoarding};
    QTest::newRow("one character") << "" << "Гімназ?я" << "" << "" << QStringList{kGymnasium};
    QTest::newRow("quotes are a value")
        << "" << "Школа-інтернат \"Мар'їн" << "" << "" << QStringList{kBoarding};
    QTest::newRow("a quote cannot widen the search")
        << "" << "' or ''='" << "" << "" << QStringList{};
    QTest::newRow("a district") << "Оболонський район (м. Київ)" << "" << "" << ""
                                << QStringList{kGymnasium, kSpecialised};
    QTest::newRow("all districts") << "Всі" << "" << "" << ""
                                   << QStringList{kGymnasium, kSpecialised, kBoarding};
    QTest::newRow("a post index") << "" << "" << "04205" << "" << QStringList{kGymnasium};
    QTest::newRow("a number") << "" << "" << "" << "168" << QStringList{kSpecialised};
    QTest::newRow("district and name") << "Голосіївський район (м. Київ)" << "Гімн*" << ""
                                       << "" << QStringList{};
  }
  void searchBindsWhatIsTyped() {
    QFETCH(QString, district);
    QFETCH(QString, name);
    QFETCH(QString, postIndex);
    QFETCH(QString, number);
    QFETCH(QStringList, found);
    TfrmDataImportEditor* form = openWindow(schoolUsers().admin);
    QVERIFY(form);
    if (!district.isEmpty()) choose(form->cbDistrict(), district);
    typeInto(form->edSchoolName(), name);
    typeInto(form->edPostIndex(), postIndex);
    typeInto(form->edSchoolNumber(), number);
    // Enter in a search field reads the list anew.
    QTest::keyClick(form->edSchoolNumber(), Qt::Key_Return);
    QCOMPARE(listedNames(*form), found);
    QCOMPARE(form->RowCount(), int(found.size()));
  }

  // Every row marked ticks "Видалити усі", one cleared clears it; the box marks and clears
  // them all; a reload drops the marks unless the box is ticked.
  void marksAndTheirCounters() {
    TfrmDataImportEditor* form = openWindow(schoolUsers().admin);
    QVERIFY(form);
    for (int row = 0; row < 3; ++row) toggleMark(*form, row);
    QCOMPARE(marks(*form), (QStringList{"1", "1", "1"}));
    QTRY_COMPARE(form->MarkedCount(), 3);
    QVERIFY(form->chbDeleteAll()->isChecked());
    QVERIFY(form->biDelete()->isEnabled());
    toggleMark(*form, 1);
    QTRY_COMPARE(form->MarkedCount(), 2);
    QVERIFY(!form->chbDeleteAll()->isChecked());
    tick(form->chbDeleteAll());
    QCOMPARE(marks(*form), (QStringList{"1", "1", "1"}));
    QCOMPARE(form->MarkedCount(), 3);
    tick(form->chbDeleteAll());
    QCOMPARE(marks(*form), (QStringList{"0", "0", "0"}));
    QVERIFY(!form->biDelete()->isEnabled());

    toggleMark(*form, 0);
    QTRY_VERIFY(form->biDelete()->isEnabled());
    form->biRefresh()->trigger();
    QCOMPARE(marks(*form), (QStringList{"0", "0", "0"}));
    QCOMPARE(form->MarkedCount(), 0);
    QVERIFY(!form->biDelete()->isEnabled());
    tick(form->chbDeleteAll());
    form->biRefresh()->trigger();
    QCOMPARE(marks(*form), (QStringList{"1", "1", "1"}));
    QVERIFY(form->biDelete()->isEnabled());
    // A search that finds nothing clears the box.
    typeInto(form->edSchoolName(), "Жодна");
    form->biRefresh()->trigger();
    QVERIFY(!form->chbDeleteAll()->isChecked());
    QVERIFY(!form->biDelete()->isEnabled());
  }

  // Two schools marked go with their packages, agents and signatures; the third school and
  // the department's own data stay.
  void removesTheMarkedSchools() {
    TfrmDataImportEditor* form = openWindow(schoolUsers().admin);
    QVERIFY(form);
    toggleMark(*form, 0);
    toggleMark(*form, 2);
    QTRY_COMPARE(form->MarkedCount(), 2);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      form->biDelete()->trigger();
      QCOMPARE(dialogs.texts(),
               QStringList{"Видалити всі дані по вибраних навчальних закладах?"});
    }
    QCOMPARE(held(), kAllHeld);
    const QString logged = passportLogRows();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    form->biDelete()->trigger();
    QCOMPARE(dialogs.texts(), (QStringList{"Видалити всі дані по вибраних навчальних закладах?",
                                           "Дані були успішно видалені."}));
    QCOMPARE(held(), (QStringList{"800501: 2 2 1 1 1 1 1 1", "800502: 0 0 0 0 0 0 0 0",
                                  "801001: 2 2 1 1 0 0 0 0", "899901: 0 0 0 0 0 0 0 0"}));
    // The removed passports are no department's edit: the log is as it was, and on again.
    QCOMPARE(passportLogRows(), logged);
    QVERIFY(programSessionLogs());
    QCOMPARE(listedNames(*form), QStringList{kSpecialised});
    QCOMPARE(form->MarkedCount(), 0);
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Another session holds the second school's packages: its removal fails after its lock
  // wait, and the first school's removal goes back with it.
  void aFailureOnTheSecondSchoolRemovesNone() {
    TfrmDataImportEditor* form = openWindow(schoolUsers().admin);
    QVERIFY(form);
    tick(form->chbDeleteAll());
    QCOMPARE(form->MarkedCount(), 3);
    PGconn* other = PQconnectdb(TestDatabase::instance().adminConninfo().toUtf8());
    QCOMPARE(PQstatus(other), CONNECTION_OK);
    const auto run = [other](const char* sql) { PQclear(PQexec(other, sql)); };
    run("begin");
    run("select 1 from tavn.ds_package where school_id = 800501 for update");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk).answer(klarn::mrOk);
    form->biDelete()->trigger();
    run("rollback");
    PQfinish(other);
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(dialogs.dialogs()[1].caption, QString("Помилка"));
    QCOMPARE(dialogs.dialogs()[1].text,
             QString("Помилка при видаленні даних по навчальним закладам"));
    QVERIFY2(!dialogs.dialogs()[1].details.isEmpty(), "the server's message is not shown");
    QCOMPARE(dialogs.dialogs()[2].text, QString("Дані не були видалені."));
    QCOMPARE(held(), kAllHeld);
    QVERIFY(programSessionLogs());
    // The list is read anew; "Видалити усі" still ticked marks it again.
    QCOMPARE(listedNames(*form), (QStringList{kGymnasium, kSpecialised, kBoarding}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Neither a school's administrator nor a department's user who is no administrator gets
  // "Видалити"; the item is not in a school's menu.
  void neverForASchoolOrAUser_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("admin");
    QTest::newRow("school's administrator") << "2" << true;
    QTest::newRow("department's user") << "1" << false;
  }
  void neverForASchoolOrAUser() {
    QFETCH(QString, kind);
    QFETCH(bool, admin);
    setUp("update tavn.setting set setting_value = '" + kind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    main_ = newMainWindow(QString());
    logOn(**main_, admin ? schoolUsers().admin : schoolUsers().teacher);
    QVERIFY(!(*main_)->biImportEditor->isVisible() || !(*main_)->bsiDataTransfer->isVisible());
    QVERIFY(RunOpener("ShowDataImportEditor", (*main_)->biImportEditor));
    auto* form = openChild<TfrmDataImportEditor>(**main_);
    QVERIFY(form);
    tick(form->chbDeleteAll());
    QCOMPARE(form->MarkedCount(), 3);
    QVERIFY(!form->biDelete()->isEnabled());
    form->biDelete()->trigger();
    QCOMPARE(held(), kAllHeld);
  }

  // The server refuses the removal called by hand, whoever calls it with whatever school.
  void serverRefuses_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("error");
    QTest::newRow("a user who is no administrator")
        << "1" << false << "call pck_crypto.delete_table_cascade_by_school(800501)"
        << "Ця дія дозволена лише адміністраторам.";
    QTest::newRow("packages, by a user who is no administrator")
        << "1" << false << "call pck_package.package_delete_by_school(800501)"
        << "Ця дія дозволена лише адміністраторам.";
    QTest::newRow("a school's installation")
        << "2" << true << "call pck_crypto.delete_table_cascade_by_school(800501)"
        << "Дані навчальних закладів видаляються лише в установі управління освітою.";
    QTest::newRow("the department's own data")
        << "1" << true << "call pck_crypto.delete_table_cascade_by_school(801001)"
        << "Дані самої установи так не видаляються";
    QTest::newRow("a school it received nothing from")
        << "1" << true << "call pck_package.package_delete_by_school(800101)"
        << "Від навчального закладу з кодом 800101 не прийнято жодного пакета.";
  }
  void serverRefuses() {
    QFETCH(QString, kind);
    QFETCH(bool, admin);
    QFETCH(QString, call);
    QFETCH(QString, error);
    setUp("update tavn.setting set setting_value = '" + kind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    OtherWorkstation other(admin ? schoolUsers().admin : schoolUsers().teacher);
    const QString refused = other.exec(call);
    QVERIFY2(refused.contains(error), qPrintable(refused));
    QCOMPARE(held(), kAllHeld);
  }
};

TAVN_TEST_MAIN(TestDataImportEditor)
#include "tst_dataimporteditor.moc"
