// The list of after-school groups, clubs and electives, their card and the next-year wizard
// as users meet them: opened from the main menu after a logon, driven with the mouse and the
// keyboard, saved against the server; the server's refusals shown in their own words.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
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
#include "OracleSession.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fDivisionEditor.h"
#include "fDivisionTree.h"
#include "fDivisionWizard.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// 2025/2026 has a paid after-school group and a chess club (in a closed cabinet, of a closed
// direction; its key sorts before the group's, its name after); 2024/2025 a drawing club;
// 2035/2036, the dictionary's last year, an elective. The group has a teacher.
const char kFixture[] = R"(
delete from tavn.emp_division;
delete from tavn.division;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id, is_used) values
  ('TCAB00000001', 'Кабінет 12', 1, 7, 1), ('TCAB00000002', 'Кабінет 14 (ремонт)', 2, 7, 0)
  on conflict do nothing;
update tavn.dict_division_direction set is_used = 0 where division_direction_id = 6;
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id)
  values ('TEMP00000001', 'Бойко', 'Ольга', 'Іванівна', 7) on conflict do nothing;
insert into tavn.division (division_id, division_name, division_short_name, study_year_id,
  school_id, cabinet_id, division_type_id, division_direction_id, division_profile_id,
  educational_language_id, pupil_count, is_under_school, is_paid_division) values
  ('TDIV00000002', 'Група продовженого дня 2-А', 'ГПД 2-А', 2025, 7, 'TCAB00000001', 2, 0, 1,
   1, 25, 0, 1),
  ('TDIV00000001', 'Шаховий гурток', 'Шахи', 2025, 7, 'TCAB00000002', 1, 6, 1, 1, 12, 0, 0),
  ('TDIV00000003', 'Гурток малювання', 'Малювання', 2024, 7, 'TCAB00000001', 1, 1, 1, 1, 10,
   0, 0),
  ('TDIV00000004', 'Факультатив з астрономії', 'Астрономія', 2035, 7, 'TCAB00000001', 3, 2, 2,
   1, 8, 0, 0);
insert into tavn.emp_division (employee_id, division_id, hours)
  values ('TEMP00000001', 'TDIV00000002', 30);
)";

// The last open card of the main window.
TfrmDivisionEditor* openEditor(TfrmMainTavn& main) {
  TfrmDivisionEditor* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmDivisionEditor*>(child)) found = editor;
  return found;
}

void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text + " is not offered"));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

QStringList rowsOf(ora::TOracleDataSet* ds, const QString& field) {
  QStringList values;
  for (ds->First(); !ds->Eof(); ds->Next()) values << ds->FieldByName(field)->AsString();
  ds->First();
  return values;
}

QStringList listedDivisions(TfrmDivisionTree& form) { return listedRows(form, "DIVISION_NAME"); }

// Runs a block on the program's session as the logged-on user: 0 when it succeeded
// (committed), else the server's error number (rolled back).
int oraCall(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  try {
    query.Execute();
    dmMain->ossnMain->Commit();
  } catch (const ora::EOracleError& e) {
    dmMain->ossnMain->Rollback();
    return e.ErrorCode();
  }
  return 0;
}

void tick(ora::TOracleDataSet* ds, const QString& name, int value) {
  QVERIFY2(ds->Locate("DIVISION_NAME", {name}), qPrintable(name));
  ds->Edit();
  ds->FieldByName("IS_CHECKED")->SetValue(value);
  ds->Post();
}

} // namespace

class TestDivisions : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmDivisionTree* list_ = nullptr;

  // The divisions' list opened from the main menu by the user, on 2025/2026.
  void openList(const QString& user) {
    logOn(**main_, user);
    QVERIFY(clickMenuItem(**main_, "biDivision"));
    list_ = openChild<TfrmDivisionTree>(**main_);
    QVERIFY(list_);
    list_->ftFilterTree()->setCurrentItem(
        walk(*list_->ftFilterTree(), {"Навчальні роки", "2025/2026"}));
    QCOMPARE(listedDivisions(*list_),
             (QStringList{"Група продовженого дня 2-А (2025/2026)", "Шаховий гурток (2025/2026)"}));
  }

  TfrmDivisionEditor* editDivision(const QString& id) {
    if (!list_->odsList()->Locate("DIVISION_ID", {id})) return nullptr;
    list_->biDivisionUpdate()->trigger();
    return openEditor(**main_);
  }

  // Runs the wizard from the list; steps drive it while it is shown.
  void runWizard(ScopedDialogResponder& dialogs,
                 const std::function<void(TfrmDivisionWizard&)>& steps) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmDivisionWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      ran = true;
      steps(*wizard);
    });
    dialogs.leaveOpen();  // the wizard itself: the steps drive it
    list_->biDivisionWizard()->trigger();
    QVERIFY(ran);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() {
    list_ = nullptr;
    main_.reset();
  }

  // A new after-school group: the paid box is open only for type 2 and marked required there;
  // another type clears and closes it; the card saves what was entered, with direction and
  // profile "not set".
  void newGroupMayBePaidOnlyAsType2() {
    openList(schoolUsers().admin);
    QVERIFY(list_->biDivisionAdd()->isVisible() && list_->biDivisionAdd()->isEnabled());
    list_->biDivisionAdd()->trigger();
    TfrmDivisionEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QVERIFY2(editor->windowTitle().startsWith("Редагування ГПД, гуртка, факультативу"),
             qPrintable(editor->windowTitle()));
    QCOMPARE(editor->dbcbStudyYear()->currentText(), QString("2025/2026"));
    QCOMPARE(editor->dbcbDivisionDirection()->currentText(), QString("Не визначено"));
    QVERIFY(!editor->dbgDivEmp()->isEnabled());
    QCheckBox* paid = editor->dbcbIsPaidDivision();
    QVERIFY(!paid->isEnabled());
    QCOMPARE(paid->text(), QString("ГПД працює за кошти батьків"));

    choose(editor->dbcbDivisionType(), "Група продовженого дня");
    QVERIFY(paid->isEnabled());
    QCOMPARE(paid->text(), QString("ГПД працює за кошти батьків *"));
    QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(4, paid->height() / 2));
    QVERIFY(paid->isChecked());
    choose(editor->dbcbDivisionType(), "Гурток");
    QVERIFY(!paid->isChecked());
    QVERIFY(!paid->isEnabled());
    QCOMPARE(paid->text(), QString("ГПД працює за кошти батьків"));
    QCOMPARE(editor->odsDivision()->FieldByName("IS_PAID_DIVISION")->AsInteger(), 0);
    choose(editor->dbcbDivisionType(), "Група продовженого дня");
    QTest::mouseClick(paid, Qt::LeftButton, {}, QPoint(4, paid->height() / 2));

    typeText(editor->dbeDivisionName(), "Група продовженого дня 3-Б");
    QCOMPARE(editor->GetSubCaption(), QString("Група продовженого дня 3-Б"));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biDivisionSave()->trigger();
    QCOMPARE(dialogs.last().text, QString("Необхідно заповнити поле \"Скорочена назва\"."));
    typeText(editor->dbeDivShortName(), "ГПД 3-Б");
    choose(editor->dbcbEduLang(), "Українська");
    choose(editor->dbcbCabinet(), "Кабінет 12");
    typeText(editor->dbePupilCount(), "1234");
    QCOMPARE(editor->dbePupilCount()->text(), QString("123"));
    editor->biDivisionSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(!editor->biDivisionSave()->isEnabled());
    QCOMPARE(TestDatabase::instance().rows(
                 "select division_name, division_short_name, study_year_id, school_id, "
                 "division_type_id, division_direction_id, division_profile_id, pupil_count, "
                 "is_paid_division from tavn.division where division_id = '" +
                 editor->DivisionId() + "'"),
             QStringList{"Група продовженого дня 3-Б|ГПД 3-Б|2025|7|2|0|0|123|1"});
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // An old division shows its closed cabinet and direction, and its teacher read-only; the
  // same division opened again comes forward; a name taken in the year is refused in the
  // server's words and the card keeps the changes; the clear button sets "not set".
  void existingDivisionKeepsClosedValuesAndRefusesTakenName() {
    openList(schoolUsers().admin);
    TfrmDivisionEditor* group = editDivision("TDIV00000002");
    QVERIFY(group);
    QCOMPARE(rowsOf(group->odsDivEmp(), "PIB"), QStringList{"Бойко Ольга Іванівна"});
    QCOMPARE(group->odsDivEmp()->FieldByName("HOURS")->AsFloat(), 30.0);
    QVERIFY(group->odsDivEmp()->ReadOnly);
    QVERIFY(group->dbcbIsPaidDivision()->isChecked());
    QVERIFY(group->dbcbIsPaidDivision()->isEnabled());

    TfrmDivisionEditor* chess = editDivision("TDIV00000001");
    QVERIFY(chess && chess != group);
    QCOMPARE(chess->dbcbCabinet()->currentText(), QString("Кабінет 14 (ремонт)"));
    QCOMPARE(chess->dbcbDivisionDirection()->currentText(), QString("Військово-патріотичний"));
    QVERIFY(!chess->dbcbIsPaidDivision()->isEnabled());
    QCOMPARE(editDivision("TDIV00000001"), chess);

    QTest::mouseClick(chess->btnClearDirection(), Qt::LeftButton);
    QCOMPARE(chess->dbcbDivisionDirection()->currentText(), QString("Не визначено"));
    chess->dbeDivisionName()->selectAll();
    typeText(chess->dbeDivisionName(), "Група продовженого дня 2-А");
    QVERIFY(chess->biDivisionSave()->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    chess->biDivisionSave()->trigger();
    QCOMPARE(dialogs.last().text,
             QString("ГПД, гурток чи факультатив з такою назвою в цьому навчальному році вже "
                     "існує."));
    QVERIFY(chess->biDivisionSave()->isEnabled());
    QCOMPARE(chess->dbeDivisionName()->text(), QString("Група продовженого дня 2-А"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select division_name from tavn.division where division_id = "
                      "'TDIV00000001'"),
             QString("Шаховий гурток"));
    chess->dbeDivisionName()->selectAll();
    typeText(chess->dbeDivisionName(), "Шаховий клуб");
    chess->biDivisionSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(db.rows("select division_name, cabinet_id, division_direction_id from "
                     "tavn.division where division_id = 'TDIV00000001'"),
             QStringList{"Шаховий клуб|TCAB00000002|0"});
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Two workstations: another user saved the division after this card read it. The save is
  // refused with the message and keeps what was typed; opened anew, the change saves. The
  // list deletes only the division it read.
  void staleSaveIsRefusedAndKeepsTheChanges() {
    openList(schoolUsers().admin);
    TestDatabase& db = TestDatabase::instance();
    const QString stored = "select division_name || '/' || pupil_count from tavn.division "
                           "where division_id = 'TDIV00000001'";
    TfrmDivisionEditor* chess = editDivision("TDIV00000001");
    QVERIFY(chess);
    setUp("update tavn.division set pupil_count = 15 where division_id = 'TDIV00000001'");
    chess->dbeDivisionName()->selectAll();
    typeText(chess->dbeDivisionName(), "Шаховий клуб");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    chess->biDivisionSave()->trigger();
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(db.value(stored), QString("Шаховий гурток/15"));
    QCOMPARE(chess->dbeDivisionName()->text(), QString("Шаховий клуб"));
    QVERIFY(chess->biDivisionSave()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    QPointer<TfrmDivisionEditor> guard(chess);
    dialogs.answer(klarn::mrNo);
    chess->PlacementWidget()->close();
    QTRY_VERIFY(!guard);
    chess = editDivision("TDIV00000001");
    QVERIFY(chess);
    chess->dbeDivisionName()->selectAll();
    typeText(chess->dbeDivisionName(), "Шаховий клуб");
    chess->biDivisionSave()->trigger();
    QCOMPARE(db.value(stored), QString("Шаховий клуб/15"));
    // Saved again without reading anew: the card keeps the version of its own save.
    chess->dbeDivShortName()->selectAll();
    typeText(chess->dbeDivShortName(), "Шахи+");
    chess->biDivisionSave()->trigger();
    QCOMPARE(db.value("select division_short_name from tavn.division "
                      "where division_id = 'TDIV00000001'"),
             QString("Шахи+"));
    QCOMPARE(dialogs.count(), 2);

    setUp("update tavn.division set pupil_count = 16 where division_id = 'TDIV00000002'");
    QVERIFY(list_->odsList()->Locate("DIVISION_ID", {"TDIV00000002"}));
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDivisionDelete()->trigger();
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(db.value("select count(*) from tavn.division where division_id = 'TDIV00000002'"),
             QString("1"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The close question: "Так" saves and closes, a refused save keeps the card open.
  void closeQuestionSavesFirst() {
    openList(schoolUsers().admin);
    TfrmDivisionEditor* chess = editDivision("TDIV00000001");
    QVERIFY(chess);
    chess->dbeDivisionName()->selectAll();
    typeText(chess->dbeDivisionName(), "Група продовженого дня 2-А");
    QPointer<TfrmDivisionEditor> guard(chess);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    chess->PlacementWidget()->close();
    QTRY_COMPARE(dialogs.count(), 2);
    QVERIFY(guard);
    QVERIFY2(dialogs.texts()[1].startsWith("ГПД, гурток чи факультатив з такою назвою"),
             qPrintable(dialogs.texts().join('|')));
    chess->dbeDivisionName()->selectAll();
    typeText(chess->dbeDivisionName(), "Шахи для початківців");
    dialogs.answer(klarn::mrYes);
    chess->PlacementWidget()->close();
    QTRY_VERIFY(!guard);
    QCOMPARE(TestDatabase::instance().value(
                 "select division_name from tavn.division where division_id = 'TDIV00000001'"),
             QString("Шахи для початківців"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A user without the administration right sees neither add, delete nor wizard, opens a
  // card read-only, and the server refuses him a write all the same.
  void teacherOnlyLooks() {
    openList(schoolUsers().teacher);
    QVERIFY(!list_->biDivisionAdd()->isVisible());
    QVERIFY(!list_->biDivisionDelete()->isVisible());
    QVERIFY(!list_->biDivisionWizard()->isVisible());
    QVERIFY(list_->biDivisionUpdate()->isEnabled());
    TfrmDivisionEditor* editor = editDivision("TDIV00000002");
    QVERIFY(editor);
    QVERIFY2(editor->windowTitle().startsWith("Перегляд."), qPrintable(editor->windowTitle()));
    typeText(editor->dbeDivisionName(), "ГПД");
    QVERIFY(!editor->biDivisionSave()->isEnabled());
    QVERIFY(!editor->dbcbIsPaidDivision()->isEnabled());

    QCOMPARE(oraCall("begin pck_division.division_delete(i_division_id => 'TDIV00000002', "
                     "i_row_version => null); end;"),
             20111);
    QCOMPARE(oraCall("begin pck_division.transfer_divs(i_div_list => 'TDIV00000002'); end;"),
             20111);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.division"), QString("4"));
  }

  // In an education department's installation the administrator only looks: add, delete and
  // the wizard are off, the tree is the department's (districts and schools first), and a
  // division opens read-only.
  void departmentInstallationOnlyLooks() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    logOn(**main_, schoolUsers().admin);
    QVERIFY(clickMenuItem(**main_, "biDivision"));
    list_ = openChild<TfrmDivisionTree>(**main_);
    QVERIFY(list_);
    QCOMPARE(list_->ftFilterTree()->TreeID(), 1201);
    QVERIFY(list_->biDivisionAdd()->isVisible());
    QVERIFY(!list_->biDivisionAdd()->isEnabled());
    QVERIFY(!list_->biDivisionDelete()->isEnabled());
    QVERIFY(!list_->biDivisionWizard()->isEnabled());
    DivisionEditorExecute("TDIV00000002", nullptr);
    TfrmDivisionEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QVERIFY2(editor->windowTitle().startsWith("Перегляд."), qPrintable(editor->windowTitle()));
    // The server refuses the administrator the same.
    QCOMPARE(oraCall("begin pck_division.division_delete(i_division_id => 'TDIV00000002', "
                     "i_row_version => null); end;"),
             20490);
  }

  // Delete asks first: "Ні" keeps the division, "Так" removes it with its teachers' hours.
  // An empty year turns edit, delete and the wizard off.
  void deleteAsksAndRemovesTheTeachersHours() {
    openList(schoolUsers().admin);
    ScopedDialogResponder dialogs;
    QVERIFY(list_->odsList()->Locate("DIVISION_ID", {"TDIV00000002"}));
    dialogs.answer(klarn::mrNo);
    list_->biDivisionDelete()->trigger();
    QCOMPARE(dialogs.last().text,
             QString("Увага! Видалення з довідника ГПД, гуртків, факультативів запису ГПД "
                     "2-А\nпризведе до видалення пов'язаних записів в Анкетах працівників та "
                     "учнів. \nВидалити записи?"));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.division"), QString("4"));
    // Another user deleted the chess club meanwhile: the refusal is shown, the row stays.
    setUp("delete from tavn.division where division_id = 'TDIV00000001'");
    QVERIFY(list_->odsList()->Locate("DIVISION_ID", {"TDIV00000001"}));
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDivisionDelete()->trigger();
    QCOMPARE(dialogs.last().caption, QString("Запис не збережено"));
    QVERIFY2(dialogs.last().text.contains("змінено або видалено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(rowsOf(list_->odsList(), "DIVISION_ID"),
             (QStringList{"TDIV00000002", "TDIV00000001"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    setUp("insert into tavn.division (division_id, division_name, division_short_name, "
          "study_year_id, school_id, cabinet_id, division_type_id, division_direction_id, "
          "division_profile_id, educational_language_id, pupil_count) values ('TDIV00000001', "
          "'Шаховий гурток', 'Шахи', 2025, 7, 'TCAB00000002', 1, 6, 1, 1, 12)");
    QVERIFY(list_->odsList()->Locate("DIVISION_ID", {"TDIV00000002"}));
    dialogs.answer(klarn::mrYes);
    list_->biDivisionDelete()->trigger();
    QCOMPARE(db.value("select count(*) from tavn.division"), QString("3"));
    QCOMPARE(db.value("select count(*) from tavn.emp_division"), QString("0"));
    QCOMPARE(rowsOf(list_->odsList(), "DIVISION_NAME"),
             QStringList{"Шаховий гурток (2025/2026)"});
    // The chess club the other user wrote anew is not the row the list read: its delete is
    // refused and the row stays until the list is read again.
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    list_->biDivisionDelete()->trigger();
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(db.value("select count(*) from tavn.division"), QString("3"));
    QCOMPARE(rowsOf(list_->odsList(), "DIVISION_ID"), QStringList{"TDIV00000001"});
    // The user comes back to the list (a dialog closed on the headless platform leaves no
    // window active) and reads it anew.
    (*main_)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(list_->parentWidget()))
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    list_->ftFilterTree()->setFocus();
    list_->biRefreshTree()->trigger();
    QTRY_VERIFY(!list_->tmrRefresh()->isActive());
    QVERIFY(list_->odsList()->Locate("DIVISION_ID", {"TDIV00000001"}));
    dialogs.answer(klarn::mrYes);
    list_->biDivisionDelete()->trigger();
    QCOMPARE(db.value("select count(*) from tavn.division"), QString("2"));
    QVERIFY(list_->odsList()->IsEmpty());
    QVERIFY(!list_->biDivisionUpdate()->isEnabled());
    QVERIFY(!list_->biDivisionDelete()->isEnabled());
    QVERIFY(!list_->biDivisionWizard()->isEnabled());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The wizard: the last year of the dictionary is refused with the real years before the
  // ticks are looked at; nothing ticked is refused; the keys go to the server in the grid's
  // order (by name); next year's divisions exist after it.
  void wizardMakesNextYearsDivisions() {
    openList(schoolUsers().admin);
    QStringList seen;
    QString keys;
    bool finished = false;
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmDivisionWizard& wizard) {
      auto next = [&] { QTest::mouseClick(wizard.btnNext(), Qt::LeftButton); };
      QCOMPARE(wizard.dbcbStudyYear()->currentText(), QString("2025/2026"));
      QCOMPARE(wizard.dbcbStudyYear()->count(), 3);
      next();
      seen << wizard.ActivePage()->objectName();
      QVERIFY(wizard.chbSelectAll()->isChecked());
      wizard.dbcbStudyYear()->setCurrentIndex(wizard.dbcbStudyYear()->findText("2035/2036"));
      QCOMPARE(rowsOf(wizard.odsDivision(), "IS_CHECKED"), QStringList{"1"});
      dialogs.answer(klarn::mrOk);
      next();
      seen << dialogs.last().text;
      wizard.dbcbStudyYear()->setCurrentIndex(wizard.dbcbStudyYear()->findText("2025/2026"));
      wizard.chbSelectAll()->click();
      QVERIFY(wizard.btnNext()->isEnabled());
      dialogs.answer(klarn::mrOk);
      next();
      seen << wizard.ActivePage()->objectName() + ": " + dialogs.last().text;
      tick(wizard.odsDivision(), "Шаховий гурток", 1);
      tick(wizard.odsDivision(), "Група продовженого дня 2-А", 1);
      next();
      keys = wizard.DivList();
      seen << wizard.memFinish()->toPlainText();
      next();
      seen << wizard.memResult()->toPlainText();
      finished = !wizard.btnPrevious()->isEnabled() && !wizard.bbtnCancel()->isEnabled();
      if (finished) {
        next();
      } else {
        dialogs.answer(klarn::mrYes);
        QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
      }
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY2(finished, qPrintable(seen.join('|')));
    QCOMPARE(keys, QString("TDIV00000002, TDIV00000001"));
    QCOMPARE(seen,
             (QStringList{
                 "tsChooseDivision",
                 "Неможливо створити ГПД, гурток, факультатив на наступний рік.\nВ довіднику "
                 "\"Навчальні роки\" не існує 2036/2037 навчального року. Зверніться до "
                 "розробників.",
                 "tsChooseDivision: Не вибрано жодного ГПД, гуртка, факультативу.",
                 "На базі ГПД, гуртки, факультативів: \"Група продовженого дня 2-А, Шаховий "
                 "гурток\" навчального року 2025/2026 будуть створені ГПД, гуртки, "
                 "факультативи на наступний навчальний рік.",
                 "На базі ГПД, гуртків, факультативів: \"Група продовженого дня 2-А, Шаховий "
                 "гурток\" навчального року 2025/2026 успішно створено ГПД, гуртки, "
                 "факультативи на наступний навчальний рік."}));
    QCOMPARE(TestDatabase::instance().rows(
                 "select division_name, division_short_name, cabinet_id, division_type_id, "
                 "is_paid_division, school_id from tavn.division where study_year_id = 2026 "
                 "order by division_name"),
             (QStringList{"Група продовженого дня 2-А|ГПД 2-А|TCAB00000001|2|1|7",
                          "Шаховий гурток|Шахи|TCAB00000002|1|0|7"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    // Carried over again, a division the next year has already is left as it is; a key of
    // no division of the school refuses the whole list.
    QCOMPARE(oraCall("begin pck_division.transfer_divs(i_div_list => "
                     "'TDIV00000002, TDIV00000001, TDIV00000003'); end;"),
             0);
    QCOMPARE(oraCall("begin pck_division.transfer_divs(i_div_list => "
                     "'TDIV00000003, NOSUCHKEY001'); end;"),
             20491);
    QCOMPARE(TestDatabase::instance().rows(
                 "select study_year_id, count(*) from tavn.division group by study_year_id "
                 "order by study_year_id"),
             (QStringList{"2024|1", "2025|3", "2026|2", "2035|1"}));
  }

  // A server error in the middle of the transfer (the second division fails after the first
  // was made) leaves nothing made, says so on the result page, and no transaction stays open.
  void wizardServerErrorRollsBack() {
    setUp("create or replace function tavn.tst_refuse_chess() returns trigger language plpgsql "
          "as $$ begin if new.division_name = 'Шаховий гурток' and new.study_year_id = 2026 "
          "then raise exception 'refused by the test'; end if; return new; end $$; "
          "create trigger tst_refuse_chess before insert on tavn.division "
          "for each row execute function tavn.tst_refuse_chess();");
    openList(schoolUsers().admin);
    QString result;
    ScopedDialogResponder dialogs;
    runWizard(dialogs, [&](TfrmDivisionWizard& wizard) {
      auto next = [&] { QTest::mouseClick(wizard.btnNext(), Qt::LeftButton); };
      next();
      next();
      dialogs.answer(klarn::mrOk);
      next();
      result = wizard.ActivePage()->objectName() + ": " + wizard.memResult()->toPlainText();
      QVERIFY(wizard.bbtnCancel()->isEnabled());
      dialogs.answer(klarn::mrYes);
      QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
    });
    setUp("drop trigger tst_refuse_chess on tavn.division; "
          "drop function tavn.tst_refuse_chess();");
    QCOMPARE(result, QString("tsResult: Під час виконання сталася помилка. ГПД, гуртка, "
                             "факультативу не були переведені."));
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.division where study_year_id = 2026"),
             QString("0"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }
};

TAVN_TEST_MAIN(TestDivisions)
#include "tst_divisions.moc"
