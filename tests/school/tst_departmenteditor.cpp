// The class editor, the next-year wizard and the class check protocol as users meet them:
// opened from the class list of the main window after a logon, filled in with the keyboard
// and the mouse, saved against the server; the server's refusals shown in their own words.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fDepTransferWizard.h"
#include "fDepartmentEditor.h"
#include "fDepartmentTree.h"
#include "fDeptCheckProtocol.h"
#include "fMainTavn.h"
#include "fStudyPlanTree.h"
#include "isTree.h"
#include "uDictionaryParts.h"
#include "uSchoolParts.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// Study year 2025 has 6-А (a profile class) and 6-В; 2024 has 5-А. The cabinet and the study
// plan are the school's own.
const char kFixture[] = R"(
delete from tavn.emp_disc_group;
delete from tavn.study_group;
delete from tavn.department;
delete from tavn.study_plan;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id)
  values ('TCAB00000001', 'Кабінет 12', 1, 7) on conflict do nothing;
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TSPT00000001', 'Типовий план 6 класів', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values
  ('TPLN00000001', 'План 6 класів', 'TSPT00000001', 7, 2025, 6),
  ('TPLN00000002', 'План 6 класів (поглиблений)', 'TSPT00000001', 7, 2025, 6);
insert into tavn.department (department_id, department_name, department_short_name,
  study_year_id, parallel_id, alpha, school_id, cabinet_id, educational_language_id,
  study_class_type_id, pupil_count, study_plan_id) values
  ('TDEP00000001', '6-А', '6-А', 2025, 6, 'А', 7, 'TCAB00000001', 1, 3, 28, 'TPLN00000001'),
  ('TDEP00000002', '6-В', '6-В', 2025, 6, 'В', 7, 'TCAB00000001', 1, 1, 25, null),
  ('TDEP00000003', '5-А', '5-А', 2024, 5, 'А', 7, 'TCAB00000001', 1, 1, 27, null);
insert into tavn.department_profile (department_id, study_class_profile_id)
  values ('TDEP00000001', 2);
)";

// The open editor of the main window (the last one opened when there are several).
TfrmDepartmentEditor* openEditor(TfrmMainTavn& main) {
  TfrmDepartmentEditor* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmDepartmentEditor*>(child)) found = editor;
  return found;
}

// Chooses the item with the mouse: the drop-down opened and the item clicked in it.
void choose(QComboBox* combo, const QString& text) {
  QVERIFY2(pickFromList(combo, text), qPrintable(combo->objectName() + ": " + text));
  QCOMPARE(combo->currentText(), text);
}

QStringList items(QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Ticks (or unticks) the row of the list whose name is given, as a click on its box does.
void tick(ora::TOracleDataSet* ds, const QString& nameField, const QString& name, int value) {
  QVERIFY2(ds->Locate(nameField, {name}), qPrintable(name));
  ds->Edit();
  ds->FieldByName("IS_CHECKED")->SetValue(value);
  ds->Post();
}

QStringList ticked(ora::TOracleDataSet* ds, const QString& nameField) {
  QStringList names;
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->FieldByName("IS_CHECKED")->AsInteger() == 1)
      names << ds->FieldByName(nameField)->AsString();
  ds->First();
  return names;
}

} // namespace

class TestDepartmentEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmDepartmentTree* list_ = nullptr;
  // The study plan picker the school's parts register; a test may put its own in its place.
  TStudyPlanPicker registeredPicker_;

  // The class list of 2025/2026 opened from the menu by the administrator.
  void openList() {
    logOn(**main_, schoolUsers().admin);
    list_ = openFromMenu(**main_);
    QVERIFY(list_);
    list_->ftFilterTree()->setCurrentItem(
        walk(*list_->ftFilterTree(), {"Навчальні роки", "2025/2026"}));
    QCOMPARE(listed(*list_, "DEPARTMENT_NAME"), (QStringList{"6-А", "6-В"}));
  }

  TfrmDepartmentEditor* editClass(const QString& id) {
    if (!list_->odsList()->Locate("DEPARTMENT_ID", {id})) return nullptr;
    list_->biDepartmentEdit()->trigger();
    return openEditor(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    // The editor's lists come from the program's dictionaries.
    RegisterDictionaryParts();
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
    registeredPicker_ = StudyPlanPicker();
    QVERIFY(registeredPicker_);
  }

  void init() {
    main_ = newMainWindow(kFixture);
  }

  void cleanup() {
    StudyPlanPicker() = registeredPicker_;
    list_ = nullptr;
    main_.reset();
  }

  // A new class: the parallel first, then the letters taken in that year leave the list,
  // the name follows parallel and letter, and the save writes the class with its profile.
  void newClassIsWrittenWithItsProfile() {
    openList();
    list_->biDepartmentAdd()->trigger();
    TfrmDepartmentEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QVERIFY(editor->windowTitle().contains("Навчальний клас"));
    ScopedDialogResponder dialogs;

    choose(editor->dbcbStudyYear(), "2025/2026");
    choose(editor->dbcbParallel(), "6");
    const QStringList letters = items(editor->dbcbAlpha());
    QVERIFY(!letters.contains("А"));
    QVERIFY(!letters.contains("В"));
    QVERIFY(letters.contains("Б"));
    choose(editor->dbcbAlpha(), "Б");
    QCOMPARE(editor->dbeDepartmentName()->text(), QString("6-Б"));
    // Parallel 6 with letter А is taken in 2025: offered no more once А is chosen.
    typeText(editor->dbeDeptShortName(), "6-Б");
    choose(editor->dbcbEduLang(), "Українська");
    choose(editor->dbcbCabinet(), "Кабінет 12");
    choose(editor->dbcbStudyClassType(), "Профільний");
    QCOMPARE(editor->FrontLinkGrid(), editor->dbgProfile());
    QVERIFY(editor->dbgProfile()->isEnabled());
    QVERIFY(!editor->dbgDiscipline()->isEnabled());
    tick(editor->odsProfile(), "STUDY_CLASS_PROFILE_NAME", "Історичний", 1);
    // A required field still empty names itself.
    dialogs.answer(klarn::mrOk);
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.last().text, QString("Необхідно заповнити поле \"Планова кількість учнів\"."));
    typeText(editor->dbePupilCount(), "255");
    QCOMPARE(editor->dbePupilCount()->text(), QString("25"));
    QVERIFY(editor->biSaveDepartment()->isEnabled());
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(!editor->biSaveDepartment()->isEnabled());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.rows("select d.department_name, d.alpha, d.parallel_id, d.pupil_count, "
                     "d.study_class_type_id, d.school_id, p.study_class_profile_id "
                     "from tavn.department d join tavn.department_profile p using "
                     "(department_id) where d.department_id = '" + editor->DepartmentId() + "'"),
             QStringList{"6-Б|Б|6|25|3|7|5"});
    // The class is a study group of its own (the teachers' hours and the timetable are given
    // to groups), named as the class; a renamed class renames it.
    const QString groupOf = "select study_group_name from tavn.study_group where "
                            "is_department = 1 and department_id = '" + editor->DepartmentId() +
                            "'";
    QCOMPARE(db.rows(groupOf), QStringList{"6-Б"});
    QVERIFY(!dmMain->ossnMain->InTransaction());
    editor->dbeDepartmentName()->selectAll();
    typeText(editor->dbeDepartmentName(), "6-Б (математичний)");
    editor->biSaveDepartment()->trigger();
    QCOMPARE(db.rows(groupOf), QStringList{"6-Б (математичний)"});
    QCOMPARE(dialogs.count(), 1);
  }

  // Editing: the class's own letter stays offered; a name taken in the year is refused in
  // the editor's words and nothing is written; the right name then saves; a profile unticked
  // goes from the server.
  void editRefusesATakenNameAndKeepsTheChanges() {
    openList();
    TfrmDepartmentEditor* editor = editClass("TDEP00000002");
    QVERIFY(editor);
    QCOMPARE(editor->dbeDepartmentName()->text(), QString("6-В"));
    QVERIFY(items(editor->dbcbAlpha()).contains("В"));
    QVERIFY(!items(editor->dbcbAlpha()).contains("А"));
    // The same class opened again comes forward, no second window.
    QCOMPARE(editClass("TDEP00000002"), editor);

    editor->dbeDepartmentName()->selectAll();
    typeText(editor->dbeDepartmentName(), "6-А");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.last().text,
             QString("В 2025/2026 навчальному році вже існує навчальний клас з назвою \"6-А\"."));
    QVERIFY(editor->biSaveDepartment()->isEnabled());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select department_name from tavn.department where department_id = "
                      "'TDEP00000002'"),
             QString("6-В"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    editor->dbeDepartmentName()->selectAll();
    typeText(editor->dbeDepartmentName(), "6-В (інклюзивний)");
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(db.value("select department_name from tavn.department where department_id = "
                      "'TDEP00000002'"),
             QString("6-В (інклюзивний)"));

    TfrmDepartmentEditor* profile = editClass("TDEP00000001");
    QVERIFY(profile && profile != editor);
    QCOMPARE(ticked(profile->odsProfile(), "STUDY_CLASS_PROFILE_NAME"),
             QStringList{"Фізико-математичний"});
    tick(profile->odsProfile(), "STUDY_CLASS_PROFILE_NAME", "Фізико-математичний", 0);
    tick(profile->odsProfile(), "STUDY_CLASS_PROFILE_NAME", "Хіміко-біологічний", 1);
    profile->biSaveDepartment()->trigger();
    QCOMPARE(db.rows("select study_class_profile_id from tavn.department_profile "
                     "where department_id = 'TDEP00000001'"),
             QStringList{"6"});
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The edits take no more than their columns hold: a text longer than its column is cut
  // as it is typed, and the class saves without a word from the server.
  void editsTakeNoMoreThanTheirColumns() {
    openList();
    TfrmDepartmentEditor* editor = editClass("TDEP00000002");
    QVERIFY(editor);
    typeText(editor->dbeSpecialization(), QString(90, QChar(0x0444)));
    QCOMPARE(editor->dbeSpecialization()->text().size(), 80);
    editor->dbeDeptShortName()->selectAll();
    typeText(editor->dbeDeptShortName(), QString(85, QChar(0x0448)));
    QCOMPARE(editor->dbeDeptShortName()->text().size(), 80);
    ScopedDialogResponder dialogs;
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(TestDatabase::instance().value(
                 "select length(specialization) || '/' || length(department_short_name) "
                 "from tavn.department where department_id = 'TDEP00000002'"),
             QString("80/80"));
  }

  // Closing with unsaved changes asks first: "Ні" closes and writes nothing, "Так" saves and
  // closes.
  void closeAsksAboutUnsavedChanges() {
    openList();
    TestDatabase& db = TestDatabase::instance();
    const QString nameOf = "select department_name from tavn.department where department_id = "
                           "'TDEP00000002'";
    TfrmDepartmentEditor* editor = editClass("TDEP00000002");
    QVERIFY(editor);
    editor->dbeDepartmentName()->selectAll();
    typeText(editor->dbeDepartmentName(), "6-В (вечірній)");
    QPointer<TfrmDepartmentEditor> guard(editor);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    editor->PlacementWidget()->close();
    QTRY_VERIFY(!guard);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(db.value(nameOf), QString("6-В"));

    editor = editClass("TDEP00000002");
    QVERIFY(editor);
    editor->dbeDepartmentName()->selectAll();
    typeText(editor->dbeDepartmentName(), "6-В (вечірній)");
    guard = editor;
    dialogs.answer(klarn::mrYes);
    editor->PlacementWidget()->close();
    QTRY_VERIFY(!guard);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(db.value(nameOf), QString("6-В (вечірній)"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The class type decides which list is kept: a profile class switched to in-depth study
  // loses its profile ticks, a general class keeps neither list.
  void classTypeDecidesTheKeptList() {
    openList();
    TfrmDepartmentEditor* editor = editClass("TDEP00000001");
    QVERIFY(editor);
    QCOMPARE(editor->FrontLinkGrid(), editor->dbgProfile());
    typeText(editor->dbeSpecialization(), "математика");
    choose(editor->dbcbStudyClassType(), "З поглибленим вивченням предметів");
    QCOMPARE(editor->FrontLinkGrid(), editor->dbgDiscipline());
    QVERIFY(editor->dbgDiscipline()->isEnabled());
    QVERIFY(ticked(editor->odsProfile(), "STUDY_CLASS_PROFILE_NAME").isEmpty());
    tick(editor->odsDiscipline(), "DISCIPLINE_NAME", "Алгебра", 1);
    choose(editor->dbcbStudyClassType(), "Загальноосвітній");
    QVERIFY(!editor->dbgDiscipline()->isEnabled());
    QVERIFY(!editor->dbgProfile()->isEnabled());
    QVERIFY(ticked(editor->odsDiscipline(), "DISCIPLINE_NAME").isEmpty());
    editor->biSaveDepartment()->trigger();
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.department_profile where department_id = "
                      "'TDEP00000001'"),
             QString("0"));
    QCOMPARE(db.value("select study_class_type_id from tavn.department where department_id = "
                      "'TDEP00000001'"),
             QString("1"));
  }

  // The plan: removing asks without the clause about the new plan, choosing with it; No
  // keeps the plan. The class of a new plan is saved with it.
  void planChangeAsksFirst() {
    openList();
    StudyPlanPicker() = [](const QVariant&, const QVariant&, QString& id, QString& name) {
      id = "TPLN00000002";
      name = "План 6 класів (поглиблений)";
      return true;
    };
    TfrmDepartmentEditor* editor = editClass("TDEP00000001");
    QVERIFY(editor);
    QVERIFY(editor->btnClearStudyPlan()->isVisible());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    QTest::mouseClick(editor->btnClearStudyPlan(), Qt::LeftButton);
    QCOMPARE(dialogs.last().text,
             QString("Увага! При зміні навчального плану, оцінки всіх учнів класу, \nкрім учнів "
                     "з персональним планом, по всіх дисциплінах  будуть видалені. \nПродовжити?"));
    QCOMPARE(editor->dbeStudyPlanName()->text(), QString("План 6 класів"));
    dialogs.answer(klarn::mrYes);
    QTest::mouseClick(editor->btnChooseStudyPlan(), Qt::LeftButton);
    QVERIFY(dialogs.last().text.contains(", \nяких немає в новому навчальному плані,"));
    QCOMPARE(editor->dbeStudyPlanName()->text(), QString("План 6 класів (поглиблений)"));
    QVERIFY(editor->biSaveDepartment()->isEnabled());
    editor->biSaveDepartment()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(TestDatabase::instance().value(
                 "select study_plan_id from tavn.department where department_id = 'TDEP00000001'"),
             QString("TPLN00000002"));
    // A class without a plan is given one without a question.
    TfrmDepartmentEditor* plain = editClass("TDEP00000002");
    QVERIFY(!plain->btnClearStudyPlan()->isVisible());
    QTest::mouseClick(plain->btnChooseStudyPlan(), Qt::LeftButton);
    QCOMPARE(dialogs.count(), 2);
    plain->biSaveDepartment()->trigger();
    QCOMPARE(TestDatabase::instance().value(
                 "select study_plan_id from tavn.department where department_id = 'TDEP00000002'"),
             QString("TPLN00000002"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A class deleted by another user while open: Yes writes it again under its id with its
  // ticks, No closes the window and writes nothing.
  void classDeletedMeanwhileCanBeWrittenAgain_data() {
    QTest::addColumn<bool>("recreate");
    QTest::newRow("written again") << true;
    QTest::newRow("declined") << false;
  }
  void classDeletedMeanwhileCanBeWrittenAgain() {
    QFETCH(bool, recreate);
    openList();
    TfrmDepartmentEditor* editor = editClass("TDEP00000001");
    QVERIFY(editor);
    setUp("delete from tavn.department where department_id = 'TDEP00000001'");
    typeText(editor->dbeSpecialization(), "фізика");
    ScopedDialogResponder dialogs;
    dialogs.answer(recreate ? klarn::mrYes : klarn::mrNo);
    QPointer<TfrmDepartmentEditor> guard(editor);
    editor->biSaveDepartment()->trigger();
    QVERIFY(dialogs.last().text.startsWith("Даний навчальний клас був видалений іншим"));
    TestDatabase& db = TestDatabase::instance();
    if (recreate) {
      QCOMPARE(db.rows("select d.department_name, d.specialization, p.study_class_profile_id "
                       "from tavn.department d left join tavn.department_profile p "
                       "using (department_id) where department_id = 'TDEP00000001'"),
               QStringList{"6-А|фізика|2"});
      QVERIFY(guard);
    } else {
      QCOMPARE(db.value("select count(*) from tavn.department where department_id = "
                        "'TDEP00000001'"),
               QString("0"));
      QTRY_VERIFY(!guard);
    }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Two workstations. Another user saves the class after this window read it: the window's
  // save is refused with the one message for a stale write, writes nothing and keeps what
  // was typed; read anew (closed without saving, opened again) the same change saves over
  // the other user's, and the window saves again after its own save without reading anew.
  void staleSaveIsRefusedAndKeepsTheChanges() {
    openList();
    TestDatabase& db = TestDatabase::instance();
    const QString stored = "select pupil_count || '/' || coalesce(specialization, '-') "
                           "from tavn.department where department_id = 'TDEP00000002'";
    TfrmDepartmentEditor* editor = editClass("TDEP00000002");
    QVERIFY(editor);
    setUp("update tavn.department set pupil_count = 30 where department_id = 'TDEP00000002'");
    typeText(editor->dbeSpecialization(), "хімія");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(db.value(stored), QString("30/-"));
    QCOMPARE(editor->dbeSpecialization()->text(), QString("хімія"));
    QVERIFY(editor->biSaveDepartment()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    QPointer<TfrmDepartmentEditor> guard(editor);
    dialogs.answer(klarn::mrNo);
    editor->PlacementWidget()->close();
    QTRY_VERIFY(!guard);
    editor = editClass("TDEP00000002");
    QVERIFY(editor);
    QCOMPARE(editor->dbePupilCount()->text(), QString("30"));
    typeText(editor->dbeSpecialization(), "хімія");
    editor->biSaveDepartment()->trigger();
    QCOMPARE(db.value(stored), QString("30/хімія"));
    editor->dbePupilCount()->selectAll();
    typeText(editor->dbePupilCount(), "31");
    editor->biSaveDepartment()->trigger();
    QCOMPARE(db.value(stored), QString("31/хімія"));
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The list deletes only the class it showed: a class another user changed meanwhile is
  // refused with the message and stays; one he deleted is reported, not brought back.
  void listDeletesOnlyTheClassItRead() {
    openList();
    TestDatabase& db = TestDatabase::instance();
    ScopedDialogResponder dialogs;
    setUp("update tavn.department set pupil_count = 20 where department_id = 'TDEP00000002'");
    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000002"}));
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDeleteDepartment()->trigger();
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(db.value("select count(*) from tavn.department where department_id = "
                      "'TDEP00000002'"),
             QString("1"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    setUp("delete from tavn.department where department_id = 'TDEP00000002'");
    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000002"}));
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDeleteDepartment()->trigger();
    QVERIFY2(dialogs.last().text.contains("видалено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(db.value("select count(*) from tavn.department where department_id = "
                      "'TDEP00000002'"),
             QString("0"));
    QCOMPARE(dialogs.count(), 4);
  }

  // Another session holds the class locked (its save question open): the save waits no
  // longer than the session's lock timeout, is refused in Ukrainian and keeps the change;
  // once the other session ends, the same save goes through. Every session of the program
  // has such a bound.
  void lockWaitEndsWithAMessage() {
    openList();
    ora::TOracleQuery bound(dmMain->ossnMain);
    bound.SQL = QStringList{"select extract(epoch from current_setting('lock_timeout')::interval)"
                            "::integer seconds from dual"};
    bound.Execute();
    const int seconds = bound.Field(0).toInt();
    QVERIFY2(seconds >= 1 && seconds <= 60, qPrintable(QString::number(seconds)));
    dmMain->ossnMain->ExecSQL("select set_config('lock_timeout', '300ms', false) from dual");
    TestDatabase& db = TestDatabase::instance();
    TfrmDepartmentEditor* editor = editClass("TDEP00000002");
    QVERIFY(editor);
    // The other administrator's save of the class, its transaction still open.
    OtherWorkstation other(schoolUsers().admin);
    QCOMPARE(other.exec("begin; call pck_department.department_profile_insert('TDEP00000002', "
                        "2)"),
             QString());
    typeText(editor->dbeSpecialization(), "біологія");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveDepartment()->trigger();
    QCOMPARE(other.exec("rollback"), QString());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Ці дані зараз змінює інший користувач"),
             qPrintable(dialogs.last().text));
    QCOMPARE(editor->dbeSpecialization()->text(), QString("біологія"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    editor->biSaveDepartment()->trigger();
    QCOMPARE(db.value("select specialization from tavn.department where department_id = "
                      "'TDEP00000002'"),
             QString("біологія"));
    QCOMPARE(dialogs.count(), 1);
  }

  // A copy starts on "не визначено" and cannot be saved until a parallel is chosen; then it
  // is a class of its own with the source's profile.
  void copyWaitsForItsParallel() {
    openList();
    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000001"}));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDepartmentCopy()->trigger();
    QCOMPARE(dialogs.texts().first(), QString("Скопіювати навчальний клас?"));
    TfrmDepartmentEditor* copy = openEditor(**main_);
    QVERIFY(copy);
    QCOMPARE(copy->dbcbParallel()->currentIndex(), 0);
    QCOMPARE(copy->dbcbParallel()->currentText(), QString("не визначено"));
    QVERIFY(copy->dbeDepartmentName()->text().isEmpty());
    copy->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.last().text, QString("Визначте паралель."));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.department"), QString("3"));
    choose(copy->dbcbParallel(), "7");
    QCOMPARE(copy->dbeDepartmentName()->text(), QString("7-А"));
    // The source's plan is one of the sixth parallel: the server refuses it for a class of the
    // seventh, and the copy stays as it was typed.
    dialogs.answer(klarn::mrOk);
    copy->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.last().text,
             QString("Навчальний план \"План 6 класів\" складено для 2025/2026 навчального "
                     "року, паралель 6. Класу можна призначити лише план його навчального року "
                     "і паралелі."));
    QCOMPARE(db.value("select count(*) from tavn.department"), QString("3"));
    QCOMPARE(copy->dbeDepartmentName()->text(), QString("7-А"));
    QCOMPARE(copy->dbcbParallel()->currentText(), QString("7"));
    QTest::mouseClick(copy->btnClearStudyPlan(), Qt::LeftButton);
    copy->biSaveDepartment()->trigger();
    QCOMPARE(db.rows("select d.department_name, d.study_plan_id, p.study_class_profile_id "
                     "from tavn.department d join tavn.department_profile p using "
                     "(department_id) where d.parallel_id = 7"),
             QStringList{"7-А||2"});
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Parallel, letter and study year of a class taken from their drop-downs with the mouse stay
  // chosen (their lists are rebuilt when a key changes, not when the list closes) and are
  // saved.
  void existingClassTakesKeysChosenWithTheMouse() {
    openList();
    TfrmDepartmentEditor* editor = editClass("TDEP00000002");
    QVERIFY(editor);
    choose(editor->dbcbParallel(), "7");
    choose(editor->dbcbAlpha(), "Г");
    choose(editor->dbcbStudyYear(), "2024/2025");
    // Once the year is 2024/2025 and the parallel 5, the letter А of 5-А is taken.
    choose(editor->dbcbParallel(), "5");
    QVERIFY(!items(editor->dbcbAlpha()).contains("А"));
    QVERIFY(items(editor->dbcbAlpha()).contains("Г"));
    QCOMPARE(editor->odsDepartment()->FieldByName("ALPHA")->AsString(), QString("Г"));
    ScopedDialogResponder dialogs;
    editor->biSaveDepartment()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(TestDatabase::instance().rows("select parallel_id, alpha, study_year_id from "
                                           "tavn.department where department_id = "
                                           "'TDEP00000002'"),
             QStringList{"5|Г|2024"});
  }

  // A first save of a new class that the server refuses leaves a new class with what the
  // user typed: the corrected save writes it, with no word of a class deleted meanwhile.
  void refusedFirstSaveKeepsTheNewClass_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("takenMeanwhile");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("name of another class") << "6-А" << QString()
        << "В 2025/2026 навчальному році вже існує навчальний клас з назвою \"6-А\".";
    QTest::newRow("letter taken by another user meanwhile") << "6-Б (новий)"
        << "insert into tavn.department (department_id, department_name, study_year_id, "
           "parallel_id, alpha, school_id) values ('TDEP00000008', '6-Б', 2025, 6, 'Б', 7)"
        << "Навчальний клас цієї паралелі з такою літерою в цьому навчальному році вже "
           "існує.";
  }
  void refusedFirstSaveKeepsTheNewClass() {
    QFETCH(QString, name);
    QFETCH(QString, takenMeanwhile);
    QFETCH(QString, refusal);
    openList();
    list_->biDepartmentAdd()->trigger();
    TfrmDepartmentEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    choose(editor->dbcbStudyYear(), "2025/2026");
    choose(editor->dbcbParallel(), "6");
    choose(editor->dbcbAlpha(), "Б");
    editor->dbeDepartmentName()->selectAll();
    typeText(editor->dbeDepartmentName(), name);
    typeText(editor->dbeDeptShortName(), "6-Б");
    choose(editor->dbcbEduLang(), "Українська");
    choose(editor->dbcbCabinet(), "Кабінет 12");
    choose(editor->dbcbStudyClassType(), "Загальноосвітній");
    typeText(editor->dbePupilCount(), "24");
    if (!takenMeanwhile.isEmpty()) setUp(takenMeanwhile);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, refusal);
    TestDatabase& db = TestDatabase::instance();
    const QString written = "select department_name, alpha, pupil_count from tavn.department "
                            "where department_id = '" + editor->DepartmentId() + "'";
    QVERIFY(db.rows(written).isEmpty());
    QVERIFY(editor->biSaveDepartment()->isEnabled());
    QCOMPARE(editor->dbePupilCount()->text(), QString("24"));

    // The user mends what was refused and saves again.
    if (takenMeanwhile.isEmpty()) {
      editor->dbeDepartmentName()->selectAll();
      typeText(editor->dbeDepartmentName(), "6-Б");
    } else {
      choose(editor->dbcbAlpha(), "Г");
    }
    QPointer<TfrmDepartmentEditor> guard(editor);
    editor->biSaveDepartment()->trigger();
    QVERIFY(guard);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(db.rows(written), QStringList{(takenMeanwhile.isEmpty() ? "6-Б|Б|24"
                                                                     : "6-Б (новий)|Г|24")});
    QVERIFY(!editor->biSaveDepartment()->isEnabled());
    // Saved once, it is a stored class: a later change is an update of it.
    typeText(editor->dbeSpecialization(), "історія");
    editor->biSaveDepartment()->trigger();
    QCOMPARE(db.value("select specialization from tavn.department where department_id = '" +
                      editor->DepartmentId() + "'"),
             QString("історія"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The plan picker of a fifth class of 2026/2027 lists the plans of that year and parallel
  // only, and the chosen one is saved; the server refuses a plan of another year.
  void planPickerOffersTheClassYearAndParallel() {
    setUp("insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name, "
          "study_year_id) values ('TSPT00000002', 'Типовий план 2026', 2026); "
          "insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, "
          "school_id, study_year_id, parallel_id) values "
          "('TPLN00000003', 'План 5 класів 2026/2027', 'TSPT00000002', 7, 2026, 5), "
          "('TPLN00000004', 'План 5 класів 2026/2027 (мовний)', 'TSPT00000002', 7, 2026, 5), "
          "('TPLN00000005', 'План 6 класів 2026/2027', 'TSPT00000002', 7, 2026, 6), "
          "('TPLN00000006', 'План 5 класів 2025/2026', 'TSPT00000001', 7, 2025, 5); "
          "insert into tavn.department (department_id, department_name, department_short_name, "
          "study_year_id, parallel_id, alpha, school_id, cabinet_id, educational_language_id, "
          "study_class_type_id, pupil_count) values ('TDEP00000005', '5-А', '5-А', 2026, 5, "
          "'А', 7, 'TCAB00000001', 1, 1, 26)");
    openList();
    list_->ftFilterTree()->setCurrentItem(
        walk(*list_->ftFilterTree(), {"Навчальні роки", "2026/2027"}));
    QCOMPARE(listed(*list_, "DEPARTMENT_NAME"), QStringList{"5-А"});
    TfrmDepartmentEditor* editor = editClass("TDEP00000005");
    QVERIFY(editor);
    QStringList offered;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* picker = qobject_cast<TfrmStudyPlanTree*>(shown.window.data());
      if (!picker) return klarn::DialogReply::close();
      ora::TOracleDataSet* rows = picker->odsList();
      picker->ftFilterTree()->setCurrentItem(
          walk(*picker->ftFilterTree(), {"Навчальні роки", "2026/2027"}));
      [&] {
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(picker->window());
        picker->dbgMain()->setFocus();
        QTRY_VERIFY(!picker->tmrRefresh()->isActive() && rows->Active());
      }();
      for (rows->First(); !rows->Eof(); rows->Next())
        offered << rows->FieldByName("STUDY_PLAN_NAME")->AsString() + " (" +
                       rows->FieldByName("STUDY_PLAN_YEAR_NM")->AsString() + ", " +
                       rows->FieldByName("PARALLEL_NAME")->AsString() + ")";
      grids::TDBGridComboEh* grid = picker->dbgMain();
      int row = 0;
      for (rows->First(); !rows->Eof() && rows->FieldByName("STUDY_PLAN_ID")->AsString() !=
                                              "TPLN00000004";
           rows->Next())
        ++row;
      const QPoint cell = grid->visualRect(grid->model()->index(row, 0)).center();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
      return klarn::DialogReply::handled();
    });
    QTest::mouseClick(editor->btnChooseStudyPlan(), Qt::LeftButton);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(offered, (QStringList{"План 5 класів 2026/2027 (2026/2027, 5)",
                                   "План 5 класів 2026/2027 (мовний) (2026/2027, 5)"}));
    QCOMPARE(editor->dbeStudyPlanName()->text(), QString("План 5 класів 2026/2027 (мовний)"));
    editor->biSaveDepartment()->trigger();
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select study_plan_id from tavn.department where department_id = "
                      "'TDEP00000005'"),
             QString("TPLN00000004"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));

    // Moved to the sixth parallel, the class may not keep a plan of the fifth: the server
    // refuses it, and the class stays as it was in the database and as typed in the window.
    choose(editor->dbcbParallel(), "6");
    dialogs.answer(klarn::mrOk);
    editor->biSaveDepartment()->trigger();
    QCOMPARE(dialogs.last().text,
             QString("Навчальний план \"План 5 класів 2026/2027 (мовний)\" складено для "
                     "2026/2027 навчального року, паралель 5. Класу можна призначити лише план "
                     "його навчального року і паралелі."));
    QCOMPARE(db.rows("select parallel_id, study_plan_id from tavn.department where "
                     "department_id = 'TDEP00000005'"),
             QStringList{"5|TPLN00000004"});
    QCOMPARE(editor->dbcbParallel()->currentText(), QString("6"));
    QVERIFY(editor->biSaveDepartment()->isEnabled());
    // Nor a plan of another study year: the server's own check, which every write of a class
    // runs.
    const QString refusal =
        db.exec("select pck_department.check_study_plan('TPLN00000006', 2026, 5)");
    QVERIFY2(refusal.contains("2025/2026") &&
                 refusal.contains("Класу можна призначити лише план"),
             qPrintable(refusal));
    dmMain->ossnMain->Rollback();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A teacher opens a class to look at it: the window says so and saves nothing.
  void teacherOnlyLooks() {
    logOn(**main_, schoolUsers().teacher);
    list_ = openFromMenu(**main_);
    QVERIFY(list_);
    list_->ftFilterTree()->setCurrentItem(
        walk(*list_->ftFilterTree(), {"Навчальні роки", "2025/2026"}));
    QCOMPARE(listed(*list_, "DEPARTMENT_NAME").size(), 2);
    QVERIFY(!list_->biDepartmentAdd()->isVisible());
    TfrmDepartmentEditor* editor = editClass("TDEP00000001");
    QVERIFY(editor);
    QVERIFY2(editor->windowTitle().startsWith("Перегляд."), qPrintable(editor->windowTitle()));
    typeText(editor->dbeSpecialization(), "фізика");
    QVERIFY(!editor->biSaveDepartment()->isEnabled());
    QVERIFY(!editor->btnClearStudyPlan()->isVisible());
    QVERIFY(!editor->dbgProfile()->isEnabled());
  }

  // A delete refused by the relation check offers "Детальніше": the protocol names what
  // holds the class, and a second refusal reuses the same window with the new caption.
  void refusedDeleteShowsTheProtocolInOneWindow() {
    setUp("insert into tavn.study_group (study_group_id, study_group_name, department_id, "
          "is_department) values ('TGRP00000001', '6-А англ. 1', 'TDEP00000001', 0), "
          "('TGRP00000002', '6-В нім.', 'TDEP00000002', 0)");
    openList();
    ScopedDialogResponder dialogs;
    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000001"}));
    dialogs.answer(klarn::mrYes).click("Детальніше");
    list_->biDeleteDepartment()->trigger();
    TfrmDeptCheckProtocol* protocol = list_->CheckProtocol();
    QVERIFY(protocol);
    QCOMPARE(protocol->windowTitle(), QString("Помилка при видаленні класу 6-А"));
    QVERIFY(protocol->isVisible());
    ora::TOracleDataSet* rows = protocol->odsProtocol();
    QCOMPARE(rows->RecordCount(), 1);
    QCOMPARE(rows->FieldByName("CHECK_COMMENT")->AsString(),
             QString("Навчальна група класу: 6-А англ. 1"));
    QCOMPARE(rows->FieldByName("MSG_LEVEL")->AsInteger(), 2);

    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000002"}));
    dialogs.answer(klarn::mrYes).click("Детальніше");
    list_->biDeleteDepartment()->trigger();
    QCOMPARE(list_->CheckProtocol(), protocol);
    QCOMPARE(protocol->windowTitle(), QString("Помилка при видаленні класу 6-В"));
    QCOMPARE(protocol->odsProtocol()->FieldByName("CHECK_COMMENT")->AsString(),
             QString("Навчальна група класу: 6-В нім."));
    // "Закрити" leaves the protocol as it was.
    dialogs.answer(klarn::mrYes).click("Закрити");
    list_->biDeleteDepartment()->trigger();
    QCOMPARE(dialogs.count(), 6);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.department"),
             QString("3"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A class whose whole-class group has teachers' hours is not deleted (the hours went
  // with it unseen): the refusal says why, the class and the hours stay.
  void deleteOfAClassWithTeachersHoursIsRefused() {
    setUp("insert into tavn.employee (employee_id, last_name, first_name, school_id) "
          "values ('TEMP00000001', 'Бондар', 'Іван', 7) on conflict do nothing;"
          "insert into tavn.study_group (study_group_id, study_group_name, department_id, "
          "is_department) values ('TGRP00000009', '6-В', 'TDEP00000002', 1);"
          "insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, "
          "study_group_id, teaching_load) values ('TLOAD0000001', 'TEMP00000001', 9, "
          "'TGRP00000009', 4)");
    openList();
    ScopedDialogResponder dialogs;
    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000002"}));
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDeleteDepartment()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text, QString("Класу чи групі призначено години вчителів. Спочатку "
                                          "видаліть ці години у вікні \"Години\"."));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.department where department_id = "
                      "'TDEP00000002'"),
             QString("1"));
    QCOMPARE(db.value("select count(*) from tavn.emp_disc_group"), QString("1"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // The protocol of a refused delete is a window of the main window: the logoff closes it
  // with the others, and the list that showed it, closed after, does not free it again.
  void logoffAfterTheProtocolClosesEveryWindowOnce() {
    setUp("insert into tavn.study_group (study_group_id, study_group_name, department_id, "
          "is_department) values ('TGRP00000001', '6-А англ. 1', 'TDEP00000001', 0)");
    openList();
    ScopedDialogResponder dialogs;
    QVERIFY(list_->odsList()->Locate("DEPARTMENT_ID", {"TDEP00000001"}));
    dialogs.answer(klarn::mrYes).click("Детальніше");
    list_->biDeleteDepartment()->trigger();
    QPointer<TfrmDeptCheckProtocol> protocol(list_->CheckProtocol());
    QVERIFY(protocol);
    dialogs.answer(klarn::mrYes).answer(klarn::mrYes);
    (*main_)->biUserLogoff->trigger();
    QTRY_VERIFY(!protocol);
    QVERIFY(!(*main_)->IsConnected());
    // The main window goes with what is left of its windows (the list, if the logoff left it).
    list_ = nullptr;
    main_.reset();
  }

  // The wizard from the class list: nothing ticked is refused; the finish page sums up the
  // choice; the result page shows the server's text and the classes exist.
  void wizardMakesNextYearsClasses() {
    openList();
    QStringList seen;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmDepTransferWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      wizard->dbcbStudyYear()->setCurrentIndex(wizard->dbcbStudyYear()->findText("2025/2026"));
      next();
      seen << wizard->ActivePage()->objectName();
      QVERIFY(wizard->chbSelectAll()->isChecked());
      QCOMPARE(ticked(wizard->odsDepartment(), "DEPARTMENT_NAME"), (QStringList{"6-А", "6-В"}));
      wizard->chbSelectAll()->click();
      dialogs.answer(klarn::mrOk);
      next();
      seen << wizard->ActivePage()->objectName() + ": " + dialogs.last().text;
      tick(wizard->odsDepartment(), "DEPARTMENT_NAME", "6-В", 1);
      next();
      seen << wizard->memFinish()->toPlainText();
      next();
      seen << wizard->memResult()->toPlainText();
      next();
    });
    dialogs.leaveOpen();  // the wizard itself: the steps above drive it
    list_->biTransferWizard()->trigger();
    QCOMPARE(seen, (QStringList{
                       "tsYear", "tsYear: Не вибрано жодного навчального класу.",
                       "На базі навчальних класів 6-В навчального року 2025/2026 буде створено "
                       "класи на наступний навчальний рік.",
                       "Створено навчальних класів на 2026/2027 навчальний рік: 1 (7-В)."}));
    QCOMPARE(TestDatabase::instance().rows(
                 "select department_name, cabinet_id from tavn.department "
                 "where study_year_id = 2026"),
             QStringList{"7-В|TCAB00000001"});
    // The new class is a study group of its own: the teachers' hours have a column for it.
    QCOMPARE(TestDatabase::instance().rows(
                 "select g.study_group_name from tavn.study_group g join tavn.department d "
                 "using (department_id) where d.study_year_id = 2026 and g.is_department = 1"),
             QStringList{"7-В"});
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A server failure at the end leaves nothing half-made; a year with no year after it in
  // the dictionary is refused on the class page with the real years.
  void wizardRefusalsLeaveNothing() {
    openList();
    setUp("insert into tavn.department (department_id, department_name, study_year_id, "
          "parallel_id, alpha, school_id) values ('TDEP00000009', '9-А', 2035, 9, 'А', 7), "
          "('TDEP00000010', '6-Б', 2025, 6, 'Б', 7)");
    QStringList seen;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmDepTransferWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      wizard->dbcbStudyYear()->setCurrentIndex(wizard->dbcbStudyYear()->findText("2035/2036"));
      next();
      dialogs.answer(klarn::mrOk);
      next();
      seen << dialogs.last().text;
      wizard->dbcbStudyYear()->setCurrentIndex(wizard->dbcbStudyYear()->findText("2025/2026"));
      QCOMPARE(wizard->dbcbParallel()->currentText(), QString("6"));
      next();
      // Another user deletes one of the chosen classes before the wizard runs.
      setUp("delete from tavn.department where department_id = 'TDEP00000010'");
      dialogs.answer(klarn::mrOk);
      next();
      seen << wizard->ActivePage()->objectName() + ": " + wizard->memResult()->toPlainText();
      dialogs.answer(klarn::mrYes);
      QTest::mouseClick(wizard->bbtnCancel(), Qt::LeftButton);
    });
    dialogs.leaveOpen();  // the wizard itself: the steps above drive it
    list_->biTransferWizard()->trigger();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], QString("Неможливо створити навчальні класи на наступний рік.\nВ "
                              "довіднику \"Навчальні роки\" не існує 2036/2037 навчального "
                              "року. Зверніться до розробників."));
    QCOMPARE(seen[1], QString("tsResult: При виконанні сталася помилка. Навчальні класи не "
                              "переведено."));
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.department where study_year_id = 2026"),
             QString("0"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // With no class in any used year the wizard does not open.
  void wizardWithoutClassesDoesNotOpen() {
    openList();
    setUp("update tavn.dict_parallel set is_used = 0 where parallel_id in (5, 6)");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    list_->biTransferWizard()->trigger();
    setUp("update tavn.dict_parallel set is_used = 1 where parallel_id in (5, 6)");
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Неможливо створити навчальні класи на наступний "
                                           "рік.\nПеревірте наявність навчальних класів"));
  }
};

TAVN_TEST_MAIN(TestDepartmentEditor)
#include "tst_departmenteditor.moc"
