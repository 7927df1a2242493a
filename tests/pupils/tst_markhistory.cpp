// The mark history as users meet it: opened from the main menu, its tree listing a discipline's
// pupils or a pupil's disciplines, nothing but deletions let through (the warning once per
// window, a typed mark refused), deletions saved with the question on leaving a node or the
// save item, the right checked by the server; and the wizard that imports a year's history
// marks into the report card, with its options, its summary and the server's report.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uRealizeMainFormInterfaces.h"
#include "fHistTestResult.h"
#include "fImportMarksWizard.h"
#include "fMainTavn.h"
#include "fTestResult.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7): last year's 5-А (2024) and this year's 6-А (2025), whose plan has Ukrainian,
// mathematics and English. Петренко was in 5-А last year (a card version says so) and is in
// 6-А now, with two marks in his report card; Бойко finished basic education with no class
// known for last year.
const char kFixture[] = R"(
drop trigger if exists refuse_history_deletion on tavn.hist_test_result;
drop trigger if exists log_history_deletion on tavn.hist_test_result;
drop table if exists tavn.test_deleted_marks;
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.hist_pupil; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
delete from tavn.study_plan_discipline; delete from tavn.study_plan;
delete from tavn.study_plan_typical;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
                                     study_year_id, is_centralized, is_used, school_id)
  values ('TSPT00000001', 'Типовий план', 2025, 0, 1, 7);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
  values ('TSPL00000001', 'План 6-х класів', 'TSPT00000001', 7, 2025, 6);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1, hour_half_year2) values
  ('TSPD00000001', 'TSPL00000001', 1, 3, 3), ('TSPD00000009', 'TSPL00000001', 9, 4, 4),
  ('TSPD00000004', 'TSPL00000001', 4, 2, 2);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id) values
  ('TDEP00000001', '5-А', 2024, 5, 'А', 7, null),
  ('TDEP00000002', '6-А', 2025, 6, 'А', 7, 'TSPL00000001');
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id, date_of_birth) values
  ('TPPL00000001', 'Петренко', 'Іван', 'Петрович', 1, 'TDEP00000002', 7, '2013-03-01'),
  ('TPPL00000002', 'Бойко', 'Оксана', 'Юріївна', 0, null, 7, '2010-01-01');
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id)
  values ('TPPL00000001', '2024-09-01', 'Петренко', 'Іван', 'Петрович', 'TDEP00000001', 7);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TPPL00000001', '2024-09-01', 1), ('TPPL00000002', '2024-09-01', 1),
  ('TPPL00000002', '2025-06-20', 5);
insert into tavn.hist_test_result (pupil_id, study_year_id, discipline_id, test_result_type_id,
                                   test_rate_id) values
  ('TPPL00000001', 2024, 1, 1, 8), ('TPPL00000001', 2024, 1, 2, 9),
  ('TPPL00000001', 2024, 1, 3, 9),
  ('TPPL00000001', 2024, 9, 1, 10), ('TPPL00000001', 2024, 9, 2, 10),
  ('TPPL00000001', 2024, 9, 3, 11), ('TPPL00000001', 2024, 9, 4, 7),
  ('TPPL00000001', 2024, 9, 5, 12),
  ('TPPL00000001', 2024, 2, 3, 6),
  ('TPPL00000001', 2023, 1, 3, 5),
  ('TPPL00000002', 2024, 1, 3, 7);
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                              test_rate_id) values
  ('TPPL00000001', 'TSPD00000001', 1, 5), ('TPPL00000001', 'TSPD00000004', 1, 6);
)";

const char kPetrenko[] = "Петренко Іван Петрович";
const QStringList kPetrenkoNode = {"Навчальні роки", "2024/2025", "Класи", "5-А (2024/2025)",
                                   "Учні", kPetrenko};
const QStringList kMathNode = {"Навчальні роки", "2024/2025", "Класи", "5-А (2024/2025)",
                               "Дисципліни", "Математика"};

QStringList rows(const QString& sql) { return TestDatabase::instance().rows(sql); }

// The history marks of Петренко in 2024, "discipline:type=mark".
QStringList petrenkoMarks() {
  return rows("select discipline_id || ':' || test_result_type_id || '=' || test_rate_id "
              "from tavn.hist_test_result where pupil_id = 'TPPL00000001' and "
              "study_year_id = 2024 order by discipline_id, test_result_type_id");
}

// The report card's marks of Петренко, "discipline:type=mark".
QStringList reportCard() {
  return rows("select spd.discipline_id || ':' || tr.test_result_type_id || '=' || "
              "tr.test_rate_id from tavn.test_result tr join tavn.study_plan_discipline spd "
              "using (study_plan_discipline_id) where tr.pupil_id = 'TPPL00000001' "
              "order by spd.discipline_id, tr.test_result_type_id");
}

// The list shows the node's rows (the tree path chosen as the user clicks it).
bool choose(TfrmHistTestResult& form, const QStringList& path) {
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) return false;
  return walk(*form.ftFilterTree(), path) != nullptr;
}

// Puts the grid on the row whose field has the value and on the column of the field given,
// the window active and the grid focused as after a click.
void goToCell(TfrmHistTestResult& form, const QString& keyField, const QString& key,
              const QString& column) {
  grids::TDBGridComboEh* grid = form.dbgMain();
  QVERIFY(form.odsList()->Locate(keyField, {key}));
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  grid->setFocus();
  const int col = grid->FindColumn(column);
  QVERIFY(col >= 0);
  grid->setCurrentIndex(grid->model()->index(form.odsList()->CurrentIndex(), col));
}

} // namespace

class TestMarkHistory : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  QString marksUser_;

  TfrmHistTestResult* openHistory() {
    if (!clickMenuItem(**main_, "biHistTestResult")) return nullptr;
    TfrmHistTestResult* found = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* form = qobject_cast<TfrmHistTestResult*>(child)) found = form;
    return found;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
    // A user of the marks ("Облік учнів" and "Успішність учнів") who administers nothing.
    TestDatabase& db = TestDatabase::instance();
    marksUser_ = db.createUser("historymarks", kSchoolPassword, {"tavn_user"});
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                    "('HISTMARKS001', '%1', 1); "
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                    "is_access) values ('HISTMARKS001', 2, 1), ('HISTMARKS001', 4, 1); "
                    "select pck_um_admin_shared.sync_admin_role()")
                .arg(marksUser_));
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // A discipline node lists its pupils under "П.І.Б.", a pupil node the pupil's disciplines
  // under "Дисципліна" (the column keeps its width); a pupil without a known class of that
  // year stands under "Без класу"; a node naming neither shows no list and a disabled grid.
  void treeChoosesWhatTheListShows() {
    logOn(**main_, pupilUsers().admin);
    // The years before the preference's first year are left out.
    forms::GetPreference()->SetIntParamByName("STUDY_YEAR_FILTER", 2024);
    TfrmHistTestResult* form = openHistory();
    QVERIFY(form);
    QCOMPARE(form->windowTitle().left(18), QString("Історія успішності"));
    QCOMPARE(captions(*form->ftFilterTree()), QStringList{"Навчальні роки"});
    QVERIFY(!form->ViewOnly());
    QVERIFY(!walk(*form->ftFilterTree(), {"Навчальні роки", "2023/2024"}));
    QVERIFY(walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"}));

    QVERIFY(choose(*form, kMathNode));
    QCOMPARE(listedRows(*form, "PIB"), QStringList{kPetrenko});
    QCOMPARE(form->dbgMain()->Column(0).fieldName, QString("PIB"));
    QCOMPARE(form->dbgMain()->ColumnTitleText(0), QString("П.І.Б."));
    const int width = form->dbgMain()->columnWidth(0);
    QCOMPARE(form->odsList()->FieldByName("TEST")->AsString(), QString("7"));
    QVERIFY(form->dbgMain()->isEnabled());

    QVERIFY(choose(*form, kPetrenkoNode));
    QTRY_COMPARE(form->dbgMain()->Column(0).fieldName, QString("DISCIPLINE_NAME"));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME"),
             (QStringList{"Математика", "Українська література", "Українська мова"}));
    QCOMPARE(form->dbgMain()->ColumnTitleText(0), QString("Дисципліна"));
    QCOMPARE(form->dbgMain()->columnWidth(0), width);
    // The grid shows the marks by their names.
    QCOMPARE(form->dbgMain()->CellText(0, form->dbgMain()->FindColumn("YEAR")), QString("11"));

    QVERIFY(choose(*form, {"Навчальні роки", "2024/2025", "Класи", "Без класу", "Учні",
                           "Бойко Оксана Юріївна"}));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME"), QStringList{"Українська мова"});
    QCOMPARE(form->odsList()->FieldByName("YEAR")->AsString(), QString("7"));

    QVERIFY(choose(*form, {"Навчальні роки", "2024/2025", "Класи"}));
    QVERIFY(!form->dbgMain()->isEnabled());
    QTRY_VERIFY(!form->tmrRefresh()->isActive());
    QVERIFY(!form->odsList()->Active());
  }

  // Only deletions: the first change asks, "Відміна" changes nothing and asks again next time,
  // "OK" is remembered for the window; a mark chosen in a cell ("Відсутня" included) is refused;
  // two marks cleared in a row are two deletions on the server, the rest stays.
  void onlyDeletionsGetThrough() {
    // The server's deletions in the order they come: the kinds of mark.
    setUp("create table tavn.test_deleted_marks (n serial, kind integer); "
          "create or replace function tavn.log_history_deletion() returns trigger "
          "language plpgsql security definer as $$ begin insert into tavn.test_deleted_marks "
          "(kind) values (old.test_result_type_id); return old; end $$; "
          "create trigger log_history_deletion after delete on tavn.hist_test_result "
          "for each row execute function tavn.log_history_deletion()");
    logOn(**main_, pupilUsers().admin);
    TfrmHistTestResult* form = openHistory();
    QVERIFY(form);
    QVERIFY(choose(*form, kPetrenkoNode));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME").size(), 3);
    // As the message window shows it: line breaks, and a full stop at the end.
    const QString warning = "З історії успішності оцінки дозволено лише видаляти!\nПри "
                            "видаленні всіх оцінок учня по дисципліні - таку дисципліну буде "
                            "видалено з історіі учня.\nПри видаленні всіх дисциплін учня за "
                            "рік - цього учня буде видалено з історіі успішності цього року.";
    ScopedDialogResponder dialogs;
    goToCell(*form, "DISCIPLINE_NAME", "Математика", "PRACTICE");
    dialogs.answer(klarn::mrCancel);
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    QCOMPARE(dialogs.texts(), QStringList{warning});
    QVERIFY(!form->odsList()->IsModified());
    QCOMPARE(form->odsList()->FieldByName("PRACTICE")->AsString(), QString("12"));
    QVERIFY(!form->biSaveTestResult()->isEnabled());

    dialogs.answer(klarn::mrOk);
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text, warning);
    QVERIFY(form->odsList()->FieldByName("PRACTICE")->IsNull());
    QVERIFY(form->biSaveTestResult()->isEnabled());
    // Accepted once: the next mark goes without the question.
    goToCell(*form, "DISCIPLINE_NAME", "Математика", "TEST");
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(form->odsList()->FieldByName("TEST")->IsNull());
    // Left arrow in a mark's open list clears it too.
    {
      goToCell(*form, "DISCIPLINE_NAME", "Українська мова", "YEAR");
      grids::TDBGridComboEh* grid = form->dbgMain();
      const QRect cell = grid->visualRect(grid->currentIndex());
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
      QVERIFY(list);
      QTest::keyClick(list, Qt::Key_Left);
      QApplication::processEvents();
      QVERIFY(form->odsList()->Locate("DISCIPLINE_NAME", {"Українська мова"}));
      QVERIFY(form->odsList()->FieldByName("YEAR")->IsNull());
      QCOMPARE(form->odsList()->FieldByName("II_HALFYEAR")->AsString(), QString("9"));
      QCOMPARE(dialogs.count(), 2);
    }

    // A mark chosen into an empty cell is refused and not kept.
    goToCell(*form, "DISCIPLINE_NAME", "Українська мова", "TEST");
    // A double click on the cell opens its list (F2 is the main window's "Учні").
    grids::TDBGridComboEh* grid = form->dbgMain();
    const QRect cell = grid->visualRect(grid->currentIndex());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    // The mark "absent" (id 0), whatever the dictionary calls it.
    const int absent = combo->findData(QStringLiteral("0"));
    QVERIFY(absent >= 0);
    combo->setCurrentIndex(absent);
    dialogs.answer(klarn::mrOk);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(dialogs.last().text, QString("З історії успішності оцінки дозволено лише видаляти."));
    QVERIFY(form->odsList()->FieldByName("TEST")->IsNull());

    QCOMPARE(petrenkoMarks().size(), 9);
    form->biSaveTestResult()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(petrenkoMarks(), (QStringList{"1:1=8", "1:2=9", "2:3=6", "9:1=10", "9:2=10",
                                           "9:3=11"}));
    // Mathematics' two marks in the order of the kinds (ДПА before practice, though cleared the
    // other way round), then Ukrainian's year mark.
    QCOMPARE(rows("select kind from tavn.test_deleted_marks order by n"),
             (QStringList{"4", "5", "3"}));
    QVERIFY(!form->odsList()->IsModified());
    QVERIFY(!form->biSaveTestResult()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Leaving a node with deletions asks about the pupil: "Так" saves them, "Ні" throws them away.
  // Clearing the last mark of a discipline takes the discipline out of the pupil's history.
  void leavingANodeAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("Так") << "Так" << QStringList{"1:1=8", "1:2=9", "1:3=9", "9:1=10", "9:2=10",
                                                  "9:3=11", "9:4=7", "9:5=12"};
    QTest::newRow("Ні") << "Ні" << QStringList{"1:1=8", "1:2=9", "1:3=9", "2:3=6", "9:1=10",
                                                "9:2=10", "9:3=11", "9:4=7", "9:5=12"};
  }
  void leavingANodeAsks() {
    QFETCH(QString, answer);
    QFETCH(QStringList, left);
    logOn(**main_, pupilUsers().admin);
    TfrmHistTestResult* form = openHistory();
    QVERIFY(form);
    QVERIFY(choose(*form, kPetrenkoNode));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME").size(), 3);
    ScopedDialogResponder dialogs;
    goToCell(*form, "DISCIPLINE_NAME", "Українська література", "YEAR");
    dialogs.answer(klarn::mrOk);
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    QVERIFY(form->odsList()->IsModified());
    dialogs.click(answer);
    QVERIFY(choose(*form, kMathNode));
    // The question took the activation; the window gets it back as on a desktop.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text,
             QString("Зберегти зміни в історії успішності учня [%1]?").arg(kPetrenko));
    QCOMPARE(listedRows(*form, "PIB"), QStringList{kPetrenko});
    QVERIFY(!form->odsList()->IsModified());
    QCOMPARE(petrenkoMarks(), left);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Closing with deletions not saved asks; "Так" saves them and the window goes.
  void closingSavesTheDeletions() {
    logOn(**main_, pupilUsers().admin);
    QPointer<TfrmHistTestResult> form = openHistory();
    QVERIFY(form);
    QVERIFY(choose(*form, kPetrenkoNode));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME").size(), 3);
    ScopedDialogResponder dialogs;
    goToCell(*form, "DISCIPLINE_NAME", "Математика", "I_HALFYEAR");
    dialogs.answer(klarn::mrOk);
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    dialogs.answer(klarn::mrYes);
    form->close();
    QTRY_VERIFY(!form);
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(petrenkoMarks(), (QStringList{"1:1=8", "1:2=9", "1:3=9", "2:3=6", "9:2=10", "9:3=11",
                                           "9:4=7", "9:5=12"}));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A save the server refuses on leaving a node shows the server's text, stays on the node and
  // keeps the deletions for another try.
  void aRefusedSaveKeepsTheDeletions() {
    setUp("create or replace function tavn.refuse_history_deletion() returns trigger "
          "language plpgsql as $$ begin perform pck_error.raise_application_error(-20561, "
          "'Не можна змінювати оцінки учню в стані [Вибув].'); return old; end $$; "
          "create trigger refuse_history_deletion before delete on tavn.hist_test_result "
          "for each row execute function tavn.refuse_history_deletion()");
    logOn(**main_, pupilUsers().admin);
    TfrmHistTestResult* form = openHistory();
    QVERIFY(form);
    QVERIFY(choose(*form, kPetrenkoNode));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME").size(), 3);
    ScopedDialogResponder dialogs;
    goToCell(*form, "DISCIPLINE_NAME", "Математика", "YEAR");
    dialogs.answer(klarn::mrOk);
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    dialogs.click("Так").answer(klarn::mrOk);
    // A click on the level above the pupil.
    tree::TisTree* tree = form->ftFilterTree();
    QTreeWidgetItem* pupils = tree->Selected()->parent();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(pupils).center());
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(dialogs.last().text, QString("Не можна змінювати оцінки учню в стані [Вибув]."));
    QCOMPARE(form->ftFilterTree()->Selected()->text(0), QString(kPetrenko));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::qWait(700);  // the list would have been read again by now
    QVERIFY(form->odsList()->IsModified());
    QVERIFY(form->odsList()->Locate("DISCIPLINE_NAME", {"Математика"}));
    QVERIFY(form->odsList()->FieldByName("YEAR")->IsNull());
    QVERIFY(form->biSaveTestResult()->isEnabled());
    QCOMPARE(petrenkoMarks().size(), 9);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Deleting history is the administrators' on the server too; the window of any other user
  // is view-only and lets no key delete.
  void deletionsNeedAdministration() {
    logOn(**main_, marksUser_);
    ora::TOracleQuery call(dmMain->ossnMain);
    call.SQL = QStringList{"begin pck_test_result.htr_delete_by_4arguments(:pupil_id, "
                           ":discipline_id, :test_result_type_id, :study_year_id); end;"};
    call.DeclareVariable("pupil_id", ora::VarType::String);
    call.DeclareVariable("discipline_id", ora::VarType::Integer);
    call.DeclareVariable("test_result_type_id", ora::VarType::Integer);
    call.DeclareVariable("study_year_id", ora::VarType::Integer);
    call.SetVariable("pupil_id", "TPPL00000001");
    call.SetVariable("discipline_id", 9);
    call.SetVariable("test_result_type_id", 4);
    call.SetVariable("study_year_id", 2024);
    QCOMPARE(oraCode([&] { call.Execute(); }), 20111);
    dmMain->ossnMain->Rollback();
    QCOMPARE(petrenkoMarks().size(), 9);

    TfrmHistTestResult* form = openHistory();
    QVERIFY(form);
    QVERIFY(form->ViewOnly());
    QVERIFY(choose(*form, kPetrenkoNode));
    QCOMPARE(listedRows(*form, "DISCIPLINE_NAME").size(), 3);
    ScopedDialogResponder dialogs;
    goToCell(*form, "DISCIPLINE_NAME", "Математика", "TEST");
    QTest::keyClick(form->dbgMain(), Qt::Key_Delete);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!form->odsList()->IsModified());
    QCOMPARE(form->odsList()->FieldByName("TEST")->AsString(), QString("7"));
  }

  // The wizard: every year with history marks, newest first; Next waits for a chosen year; the
  // summary names the options; the import keeps or replaces the report card's marks, deletes
  // those the history lacks when asked, takes only the plan's disciplines, and shows the
  // server's report.
  void importWizard_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("deleteMissing");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QStringList>("report");
    QTest::newRow("keep") << false << false
                          << "Імпорт оцінок з історії в табель.\nВибрані опції імпорту:\n"
                             "Навчальний рік, за який буде імпортовано оцінки: 2024/2025\n"
                             " - Залишити оцінки, які вже існують в табелі."
                          << QStringList{"1:1=5", "1:2=9", "1:3=9", "4:1=6", "9:1=10",
                                         "9:2=10", "9:3=11", "9:4=7", "9:5=12"}
                          << QStringList{"Додано оцінок: 7", "Замінено оцінок: 0",
                                         "Залишено оцінок табеля, відмінних від історії: 1"};
    QTest::newRow("replace and delete")
        << true << true
        << "Імпорт оцінок з історії в табель.\nВибрані опції імпорту:\n"
           "Навчальний рік, за який буде імпортовано оцінки: 2024/2025\n"
           " - Замінити оцінки в табелі оцінками з історії;\n"
           " - Видалити всі оцінки з табеля, яких немає в історії."
        << QStringList{"1:1=8", "1:2=9", "1:3=9", "9:1=10", "9:2=10", "9:3=11", "9:4=7",
                       "9:5=12"}
        << QStringList{"Додано оцінок: 7", "Замінено оцінок: 1",
                       "Видалено оцінок з табеля, яких немає в історії: 1"};
  }
  void importWizard() {
    QFETCH(bool, replace);
    QFETCH(bool, deleteMissing);
    QFETCH(QString, summary);
    QFETCH(QStringList, card);
    QFETCH(QStringList, report);
    logOn(**main_, pupilUsers().admin);
    QStringList seen;
    QString result;
    int needUpdate = -1, needDelete = -1;
    double year = 0;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmImportMarksWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      seen << wizard->windowTitle();
      next();
      seen << wizard->ActivePage()->objectName();
      if (replace) QTest::mouseClick(wizard->rgIsNeedUpdateItem(1), Qt::LeftButton);
      if (deleteMissing) QTest::mouseClick(wizard->chbIsNeedDelete(), Qt::LeftButton);
      next();
      seen << wizard->ActivePage()->objectName();
      QStringList years;
      for (int i = 0; i < wizard->dbcbStudyYear()->count(); ++i)
        years << wizard->dbcbStudyYear()->itemText(i);
      seen << years.join(", ");
      seen << (wizard->btnNext()->isEnabled() ? "Далі before a year" : "no year, no Далі");
      QVERIFY(pickFromList(wizard->dbcbStudyYear(), "2024/2025"));
      QVERIFY(wizard->btnNext()->isEnabled());
      next();
      seen << wizard->memFinish()->toPlainText();
      next();
      needUpdate = wizard->oqryImportMarks()->GetVariable("is_need_update").toInt();
      needDelete = wizard->oqryImportMarks()->GetVariable("is_need_delete").toInt();
      year = wizard->oqryImportMarks()->GetVariable("study_year_id").toDouble();
      seen << wizard->ActivePage()->objectName();
      result = wizard->memResult()->toPlainText();
      // Back past the finish page clears the result; the wizard may run again from there.
      QTest::mouseClick(wizard->btnPrevious(), Qt::LeftButton);
      seen << wizard->ActivePage()->objectName() + "|" + wizard->memResult()->toPlainText().left(6);
      QTest::mouseClick(wizard->btnPrevious(), Qt::LeftButton);
      seen << wizard->ActivePage()->objectName() + "|" + wizard->memResult()->toPlainText();
      next();
      next();
      next();
    });
    dialogs.leaveOpen();  // the wizard itself: the steps above drive it
    ImportMarksWizardExecute("TPPL00000001", kPetrenko);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(seen, (QStringList{QString("Імпорт оцінок з історії учня %1 в табель").arg(kPetrenko),
                                "tsImport", "tsStudyYear", "2024/2025, 2023/2024",
                                "no year, no Далі", summary, "tsResult", "tsFinish|Імпорт",
                                "tsStudyYear|"}));
    QCOMPARE(needUpdate, replace ? 1 : 0);
    QCOMPARE(needDelete, deleteMissing ? 1 : 0);
    QCOMPARE(year, 2024.0);
    QCOMPARE(reportCard(), card);
    QVERIFY2(result.startsWith(QString("Імпорт оцінок учня %1 з історії за 2024/2025 навчальний "
                                       "рік в табель.").arg(kPetrenko)),
             qPrintable(result));
    for (const QString& line : report) QVERIFY2(result.contains(line), qPrintable(result));
    QVERIFY2(result.contains("Не імпортовано (дисциплін немає в навчальному плані учня): "
                             "Українська література"),
             qPrintable(result));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // The wizard opens from the marks window for the pupil of the current row of a discipline
  // node, and writes into his report card what the marks window shows after a reload.
  void importFromTheMarksWindow() {
    logOn(**main_, pupilUsers().admin);
    QVERIFY(clickMenuItem(**main_, "biTestResult"));
    TfrmTestResult* marks = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* found = qobject_cast<TfrmTestResult*>(child)) marks = found;
    QVERIFY(marks);
    marks->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(marks));
    QVERIFY(walk(*marks->ftFilterTree(), {"Класи", "6-А (2025/2026)", "Дисципліни", "Математика"}));
    QCOMPARE(listedRows(*marks, "PIB"), QStringList{kPetrenko});
    QTRY_VERIFY(marks->biImportMarks()->isVisible() && marks->biImportMarks()->isEnabled());
    QStringList seen;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmImportMarksWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      seen << wizard->windowTitle() << wizard->PupilId();
      next();
      next();
      QVERIFY(pickFromList(wizard->dbcbStudyYear(), "2024/2025"));
      next();
      next();
      seen << wizard->memResult()->toPlainText().section('\n', 0, 0);
      next();
    });
    dialogs.leaveOpen();  // the wizard itself: the steps above drive it
    marks->biImportMarks()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(seen, (QStringList{QString("Імпорт оцінок з історії учня %1 в табель").arg(kPetrenko),
                                "TPPL00000001",
                                QString("Імпорт оцінок учня %1 з історії за 2024/2025 "
                                        "навчальний рік в табель.").arg(kPetrenko)}));
    QCOMPARE(reportCard(), (QStringList{"1:1=5", "1:2=9", "1:3=9", "4:1=6", "9:1=10", "9:2=10",
                                        "9:3=11", "9:4=7", "9:5=12"}));
  }

  // A pupil without history marks gets an empty year list, and Next stays off on its page.
  void importWithoutHistory() {
    logOn(**main_, pupilUsers().admin);
    setUp("delete from tavn.hist_test_result where pupil_id = 'TPPL00000001'");
    bool nextEnabled = true;
    int years = -1;
    ScopedDialogResponder dialogs;
    QTimer::singleShot(0, [&] {
      auto* wizard = qobject_cast<TfrmImportMarksWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      years = wizard->dbcbStudyYear()->count();
      nextEnabled = wizard->btnNext()->isEnabled();
      dialogs.answer(klarn::mrYes);
      QTest::mouseClick(wizard->bbtnCancel(), Qt::LeftButton);
    });
    dialogs.leaveOpen();
    ImportMarksWizardExecute("TPPL00000001", kPetrenko);
    QCOMPARE(years, 0);
    QVERIFY(!nextEnabled);
    QCOMPARE(reportCard(), (QStringList{"1:1=5", "4:1=6"}));
  }
};

TAVN_TEST_MAIN(TestMarkHistory)
#include "tst_markhistory.moc"
