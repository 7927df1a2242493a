// The report card as users meet it: opened from the pupil list's and the pupil card's items
// (only for pupils who study and have a plan, each refusal in its words), brought forward when
// it is open already; marks chosen, cleared and saved through the server, each changed mark a
// write of its own in the order of the result types; a mark the server refuses, or a row
// another user changed meanwhile, undoing the whole save and keeping what was entered; the
// reload with its question; view-only outside a school.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "DBGridEh.h"
#include "DBGridEhParts.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fMainTavn.h"
#include "fTempl.h"
#include "fPupilAnketa.h"
#include "fPupilTree.h"
#include "dmMain.h"
#include "fReportCardEditor.h"
#include "OracleSession.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// School 7: the 9-А class with a plan of three disciplines, the 1-А class with its plan, the
// 10-А class without a plan; pupils in the states the report card decides by; Петренко has two
// marks of mathematics. Every write to the marks is logged in order (mark_log).
const char kFixture[] = R"(
delete from tavn.test_result; delete from tavn.hist_test_result;
delete from tavn.hist_pupil_state; delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TRCSPT000001', 'Типовий план', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id) values
  ('TRCPL0000009', 'План 9-х класів', 'TRCSPT000001', 7, 2025, 9),
  ('TRCPL0000001', 'План 1-х класів', 'TRCSPT000001', 7, 2025, 1),
  ('TRCPL000OWN1', 'Індивідуальний план', 'TRCSPT000001', 7, 2025, 10)
  on conflict do nothing;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1, hour_half_year2) values
  ('TRCSPD000009', 'TRCPL0000009', 9, 4, 4), ('TRCSPD000001', 'TRCPL0000009', 1, 3, 3),
  ('TRCSPD000018', 'TRCPL0000009', 18, 2, 2), ('TRCSPD100028', 'TRCPL0000001', 28, 5, 5),
  ('TRCSPDOWN012', 'TRCPL000OWN1', 12, 3, 3)
  on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id) values
  ('TRCDEP000009', '9-А', 2025, 9, 'А', 7, 'TRCPL0000009'),
  ('TRCDEP000001', '1-А', 2025, 1, 'А', 7, 'TRCPL0000001'),
  ('TRCDEP000010', '10-А', 2025, 10, 'А', 7, null);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, country_id, place_type_id, study_plan_id) values
  ('TRCPUP000001', 'Петренко', 'Іван', 'Петрович', 1, '2010-03-01', 'TRCDEP000009', 7, 380, 1, null),
  ('TRCPUP000002', 'Коваль', 'Ірина', 'Олегівна', 0, '2010-04-01', 'TRCDEP000009', 7, 380, 1, null),
  ('TRCPUP000003', 'Бойко', 'Оксана', 'Юріївна', 0, '2010-01-01', 'TRCDEP000009', 7, 380, 1, null),
  ('TRCPUP000004', 'Шевчук', 'Роман', 'Богданович', 1, '2007-02-02', null, 7, 380, 1, null),
  ('TRCPUP000005', 'Дячук', 'Роман', 'Андрійович', 1, '2010-01-01', null, 7, 380, 1, null),
  ('TRCPUP000006', 'Мельник', 'Андрій', 'Ігорович', 1, '2009-05-05', 'TRCDEP000010', 7, 380, 1, null),
  ('TRCPUP000007', 'Гнатюк', 'Діана', 'Романівна', 0, '2010-05-05', 'TRCDEP000009', 7, 380, 1, null),
  ('TRCPUP000008', 'Зінченко', 'Ярина', 'Романівна', 0, '2009-01-01', 'TRCDEP000010', 7, 380, 1,
   'TRCPL000OWN1'),
  ('TRCPUP000009', 'Олійник', 'Марко', null, 1, '2018-01-01', 'TRCDEP000001', 7, 380, 1, null),
  ('TRCPUP000010', 'Лисенко', 'Тарас', 'Іванович', 1, '2010-06-06', 'TRCDEP000009', 7, 380, 1, null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TRCPUP000001', '2025-09-01', 1), ('TRCPUP000002', '2025-09-01', 7),
  ('TRCPUP000003', '2024-09-01', 1), ('TRCPUP000003', '2025-06-20', 5),
  ('TRCPUP000004', '2025-06-20', 18), ('TRCPUP000005', '2024-09-01', 1),
  ('TRCPUP000005', '2025-01-10', 2), ('TRCPUP000006', '2025-09-01', 1),
  ('TRCPUP000007', '2025-09-01', 1), ('TRCPUP000007', localtimestamp(0) + interval '1 day', 7),
  ('TRCPUP000008', '2025-09-01', 14), ('TRCPUP000009', '2025-09-01', 1);
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id, test_rate_id)
  values ('TRCPUP000001', 'TRCSPD000009', 1, 10), ('TRCPUP000001', 'TRCSPD000009', 3, 9);
create table if not exists tavn.mark_log (n serial, op text, pupil_id varchar, spd varchar,
                                          type_id integer, rate_id integer);
truncate tavn.mark_log;
create or replace function tavn.log_mark() returns trigger language plpgsql security definer
as $$
begin
  if tg_op = 'DELETE' then
    insert into tavn.mark_log (op, pupil_id, spd, type_id, rate_id)
      values (tg_op, old.pupil_id, old.study_plan_discipline_id, old.test_result_type_id, null);
    return old;
  end if;
  insert into tavn.mark_log (op, pupil_id, spd, type_id, rate_id)
    values (tg_op, new.pupil_id, new.study_plan_discipline_id, new.test_result_type_id,
            new.test_rate_id);
  return new;
end;
$$;
drop trigger if exists log_mark on tavn.test_result;
create trigger log_mark after insert or update or delete on tavn.test_result
  for each row execute function tavn.log_mark();
)";

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

// The marks as the grid shows them (their short names) and the server's refusals.
const QString kAbsent = "Відсутня";
const QString kVOU = "ВОУ";
const QString kVOURefusal = "Оцінку \"ВОУ\" ставлять лише учням 1-2 класів.";

// A program user with the rights given ("Облік учнів" 2, "Успішність учнів" 4, "Табель
// учня" 5), made once.
QString makeUser(const QString& name, const QString& key, const QList<int>& operations) {
  TestDatabase& db = TestDatabase::instance();
  const QString created = db.createUser(name, kSchoolPassword, {"tavn_user"});
  QStringList rights;
  for (int operation : operations) rights << QString("('%1', %2, 1)").arg(key).arg(operation);
  db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('%1', '%2', 1); "
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values %3; "
                  "select pck_um_admin_shared.sync_admin_role()")
              .arg(key, created, rights.join(", ")));
  return created;
}

const QString& marksUser() {
  static const QString login = makeUser("pupilsmarks", "PUPILSMARKS0", {2, 4, 5});
  return login;
}

// May open the report card but not change marks.
const QString& lookerUser() {
  static const QString login = makeUser("pupilslooker", "PUPILSLOOKER", {2, 5});
  return login;
}

// The writes to the marks since the fixture, in order: "INSERT 4 7" (type, mark).
QString markLog() {
  return value("select string_agg(concat_ws(' ', op, type_id, rate_id), ', ' order by n) "
               "from tavn.mark_log");
}

// The pupil's stored marks: "discipline:type=mark", in order.
QString marks(const QString& pupil) {
  return value("select string_agg(study_plan_discipline_id || ':' || test_result_type_id || '=' "
               "|| test_rate_id, ' ' order by study_plan_discipline_id, test_result_type_id) "
               "from tavn.test_result where pupil_id = '" + pupil + "'");
}

// A message as the message window shows it: "\r\n" as a line break, a sentence closed by a
// full stop.
QString shown(const QString& message) {
  QString text = QString(message).replace("\r\n", "\n");
  if (!text.endsWith('.') && !text.endsWith('?')) text += '.';
  return text;
}

QList<TfrmReportCardEditor*> reportCards(shell::TfrmMainTavn& main) {
  QList<TfrmReportCardEditor*> found;
  for (QWidget* child : main.MdiChildren())
    if (auto* card = qobject_cast<TfrmReportCardEditor*>(child)) found << card;
  return found;
}

void activateGrid(grids::TDBGridComboEh* grid) {
  if (!grid->window()->isVisible()) {
    grid->window()->resize(1000, 700);
    grid->window()->show();
  }
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
}

// Clicks the cell of the discipline's row in the field's column, as the user does.
void clickCell(grids::TDBGridComboEh* grid, const QString& discipline, const QString& field) {
  activateGrid(grid);
  ora::TOracleDataSet* ds = grid->DataSet();
  const int nameField = ds->FieldByName("DISCIPLINE_NAME")->Index();
  int row = -1;
  for (int i = 0; i < ds->RecordCountRead(); ++i)
    if (ds->RecordValue(i, nameField).toString() == discipline) row = i;
  QVERIFY2(row >= 0, qPrintable(discipline));
  const int column = grid->FindColumn(field);
  QVERIFY(column >= 0);
  const QModelIndex index = grid->model()->index(row, column);
  grid->scrollTo(index);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
  QTRY_COMPARE(grid->currentIndex(), index);
}

// Opens the cell's editor with a double click (F2 is the main menu's "Учні"): the list of a
// mark cell, null when no editor opened.
QComboBox* openEditor(grids::TDBGridComboEh* grid) {
  const QRect cell = grid->visualRect(grid->currentIndex());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  for (QWidget* child : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* editor = qobject_cast<grids::TDBGridInplaceEdit2*>(child); editor && editor->isVisible())
      return editor;
  return nullptr;
}

// Chooses a mark in a cell: the cell clicked, its drop-down opened and the item clicked, Enter.
void chooseMark(grids::TDBGridComboEh* grid, const QString& discipline, const QString& field,
                const QString& mark) {
  clickCell(grid, discipline, field);
  QComboBox* combo = openEditor(grid);
  QVERIFY(combo);
  const int index = combo->findText(mark);
  QVERIFY2(index >= 0, qPrintable(mark + " is not offered"));
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
  QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
}

// The text a cell shows.
QString cellText(grids::TDBGridComboEh* grid, const QString& discipline, const QString& field) {
  ora::TOracleDataSet* ds = grid->DataSet();
  const int nameField = ds->FieldByName("DISCIPLINE_NAME")->Index();
  for (int i = 0; i < ds->RecordCountRead(); ++i)
    if (ds->RecordValue(i, nameField).toString() == discipline)
      return grid->model()->index(i, grid->FindColumn(field)).data().toString();
  return "<no row " + discipline + ">";
}

} // namespace

class TestReportCard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmReportCardEditor* open(const QString& pupil, const QString& user = QString()) {
    logOn(**main_, user.isEmpty() ? marksUser() : user);
    (*main_)->resize(1000, 700);
    (*main_)->show();
    TfrmReportCardEditor* card = ReportCardEditorExecute(pupil, nullptr);
    if (card && !QTest::qWaitForWindowExposed(card)) return nullptr;
    return card;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
    marksUser();
    lookerUser();
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // Who gets no report card, each in the words of the refusal: a pupil who does not study
  // (state 7 too, although the marks window takes his marks), a graduate with the hint, one
  // without a plan, and one whose latest state lies ahead.
  void refusals_data() {
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("message");
    const QString state = "Табель не може бути завантажений для учня в стані [%1].";
    const QString hint =
        "\r\nОцінки випускників можна передивитися у модулі \"Історія успішності учнів\"";
    auto name = [](int id) {
      return value(QString("select pupil_state_name from tavn.dict_pupil_state "
                           "where pupil_state_id = %1").arg(id));
    };
    QTest::newRow("state 7") << "TRCPUP000002" << state.arg(name(7));
    QTest::newRow("state 5") << "TRCPUP000003" << state.arg(name(5)) + hint;
    QTest::newRow("state 18") << "TRCPUP000004" << state.arg(name(18)) + hint;
    QTest::newRow("left the school") << "TRCPUP000005" << state.arg(name(2));
    QTest::newRow("no plan")
        << "TRCPUP000006"
        << "Неможливо завантажити табель учня поки не встановлено навчальний план";
    QTest::newRow("state 7 from tomorrow") << "TRCPUP000007" << state.arg(name(7));
  }
  void refusals() {
    QFETCH(QString, pupil);
    QFETCH(QString, message);
    logOn(**main_, marksUser());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!ReportCardEditorExecute(pupil, nullptr));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QCOMPARE(dialogs.last().text, shown(message));
    QVERIFY(reportCards(**main_).isEmpty());
  }

  // From the pupil list's item: the plan and year in the header, a row per discipline of the
  // class's plan in name order with the stored marks, the pupil's name in the caption; a second
  // open brings the window forward. A pupil studying by his own plan gets that plan's rows.
  void opensFromTheListWithThePlansRows() {
    logOn(**main_, marksUser());
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    listedRows(*list, "PUPIL_NAME");
    QVERIFY(list->odsList()->Locate("PUPIL_ID", {"TRCPUP000001"}));
    list->RefreshItemsState();
    QVERIFY(list->biShowPupilReportCard()->isVisible());
    QTRY_VERIFY(list->biShowPupilReportCard()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      list->biShowPupilReportCard()->trigger();
      QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    }
    QList<TfrmReportCardEditor*> cards = reportCards(**main_);
    QCOMPARE(cards.size(), 1);
    TfrmReportCardEditor* card = cards.first();
    QCOMPARE(card->windowTitle(), QString("Табель успішності учня Петренко Іван Петрович"));
    QCOMPARE(card->edtStudyPlan()->text(), QString("План 9-х класів"));
    QCOMPARE(card->edtStudyYear()->text(),
             value("select study_year_name from tavn.dict_study_year where study_year_id = 2025"));
    QCOMPARE(card->Study_Year_ID().toInt(), 2025);
    QCOMPARE(card->Pupil_ID().toString(), QString("TRCPUP000001"));
    ora::TOracleDataSet* ds = card->odsReportCard();
    QStringList rows;
    for (ds->First(); !ds->Eof(); ds->Next())
      rows << ds->FieldByName("DISCIPLINE_NAME")->AsString();
    QCOMPARE(rows, (QStringList{"Математика", "Українська мова", "Фізика"}));
    grids::TDBGridComboEh* grid = card->dbgMain();
    QCOMPARE(cellText(grid, "Математика", "I_HALFYEAR"), QString("10"));
    QCOMPARE(cellText(grid, "Математика", "YEARRATE"), QString("9"));
    QCOMPARE(cellText(grid, "Фізика", "YEARRATE"), QString());
    QVERIFY(!grid->ColumnVisible(grid->FindColumn("TOTAL_OPTIONAL")));
    QVERIFY(!card->biSaveReportCard()->isEnabled());

    QVERIFY(!ReportCardEditorExecute("TRCPUP000001", nullptr));
    QCOMPARE(reportCards(**main_).size(), 1);

    TfrmReportCardEditor* own = ReportCardEditorExecute("TRCPUP000008", nullptr);
    QVERIFY(own);
    QCOMPARE(own->edtStudyPlan()->text(), QString("Індивідуальний план"));
    QCOMPARE(own->odsReportCard()->RecordCount(), 1);
    QCOMPARE(own->odsReportCard()->FieldByName("DISCIPLINE_NAME")->AsString(),
             QString("Фізична культура"));
  }

  // The card's item opens the same window; it waits while the card is a new pupil's.
  void opensFromTheCard() {
    logOn(**main_, marksUser());
    TfrmPupilAnketa* card = PupilAnketaExecute("TRCPUP000001", nullptr);
    QVERIFY(card);
    QVERIFY(card->biStudentTestResult->isVisible());
    QTRY_VERIFY(card->biStudentTestResult->isEnabled());
    card->biStudentTestResult->trigger();
    QCOMPARE(reportCards(**main_).size(), 1);
    QCOMPARE(reportCards(**main_).first()->Pupil_ID().toString(), QString("TRCPUP000001"));
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    TfrmPupilAnketa* fresh = PupilAnketaExecute(QString(), nullptr);
    QVERIFY(fresh);
    QVERIFY(!fresh->biStudentTestResult->isEnabled());
  }

  // A user without the report card's right has both items off.
  void itemsNeedTheRight() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    listedRows(*list, "PUPIL_NAME");
    list->RefreshItemsState();
    QVERIFY(!list->biShowPupilReportCard()->isEnabled());
    TfrmPupilAnketa* card = PupilAnketaExecute("TRCPUP000001", nullptr);
    QVERIFY(card);
    QVERIFY(!card->biStudentTestResult->isEnabled());
  }

  // Two marks of one row changed give two writes, in the order of the result types (the state
  // attestation before practice, although the grid shows practice first); a changed stored
  // mark is updated; rows are written in the order they were changed. The save leaves the
  // window saved.
  void changedMarksWriteOneByOneInFieldOrder() {
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    grids::TDBGridComboEh* grid = card->dbgMain();
    chooseMark(grid, "Математика", "I_HALFYEAR", "11");
    chooseMark(grid, "Фізика", "PRACTICE", "7");
    chooseMark(grid, "Фізика", "STATETEST", "8");
    QVERIFY(card->biSaveReportCard()->isEnabled());
    QCOMPARE(markLog(), QString());
    ScopedDialogResponder dialogs;
    card->biSaveReportCard()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(markLog(), QString("UPDATE 1 11, INSERT 4 8, INSERT 5 7"));
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=11 TRCSPD000009:3=9 TRCSPD000018:4=8 TRCSPD000018:5=7"));
    QVERIFY(!card->biSaveReportCard()->isEnabled());
    QCOMPARE(cellText(grid, "Фізика", "PRACTICE"), QString("7"));
    // Saved marks are changed again without a stale-row refusal.
    chooseMark(grid, "Фізика", "PRACTICE", "9");
    card->biSaveReportCard()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=11 TRCSPD000009:3=9 TRCSPD000018:4=8 TRCSPD000018:5=9"));
  }

  // "Відсутня" is a mark like any other: its id 0 is stored.
  void absentIsStoredAsZero() {
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    chooseMark(card->dbgMain(), "Українська мова", "YEARRATE", kAbsent);
    ScopedDialogResponder dialogs;
    card->biSaveReportCard()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(value("select test_rate_id from tavn.test_result where pupil_id = 'TRCPUP000001' "
                   "and study_plan_discipline_id = 'TRCSPD000001' and test_result_type_id = 3"),
             QString("0"));
    QCOMPARE(cellText(card->dbgMain(), "Українська мова", "YEARRATE"), kAbsent);
  }

  // Closing with unsaved marks asks: "Так" saves them before the window goes, "Ні" drops them.
  void closingAsks() {
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    chooseMark(card->dbgMain(), "Фізика", "YEARRATE", "10");
    {
      QPointer<TfrmReportCardEditor> closing = card;
      ScopedDialogResponder dialogs;
      dialogs.click("Так");
      card->close();
      QTRY_VERIFY(!closing);
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=10 TRCSPD000009:3=9 TRCSPD000018:3=10"));
    card = open("TRCPUP000001");
    QVERIFY(card);
    chooseMark(card->dbgMain(), "Фізика", "YEARRATE", "11");
    {
      QPointer<TfrmReportCardEditor> closing = card;
      ScopedDialogResponder dialogs;
      dialogs.click("Ні");
      card->close();
      QTRY_VERIFY(!closing);
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=10 TRCSPD000009:3=9 TRCSPD000018:3=10"));
  }

  // Clearing a stored mark, by Delete in the grid or Left in the cell's open list, deletes it
  // at the save; the other mark of the row stays.
  void clearingDeletes_data() {
    QTest::addColumn<bool>("inEditor");
    QTest::newRow("Delete") << false;
    QTest::newRow("Left in the open cell") << true;
  }
  void clearingDeletes() {
    QFETCH(bool, inEditor);
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    grids::TDBGridComboEh* grid = card->dbgMain();
    clickCell(grid, "Математика", "I_HALFYEAR");
    if (inEditor) {
      QComboBox* editor = openEditor(grid);
      QVERIFY(editor);
      QTest::keyClick(editor, Qt::Key_Left);
    } else {
      QTest::keyClick(grid, Qt::Key_Delete);
    }
    QTRY_COMPARE(cellText(grid, "Математика", "I_HALFYEAR"), QString());
    QCOMPARE(card->odsReportCard()->state(), ora::TOracleDataSet::dsBrowse);
    QVERIFY(card->biSaveReportCard()->isEnabled());
    ScopedDialogResponder dialogs;
    card->biSaveReportCard()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(markLog(), QString("DELETE 1"));
    QCOMPARE(marks("TRCPUP000001"), QString("TRCSPD000009:3=9"));
  }

  // A mark the server refuses ("ВОУ" in the 9th class; any mark of a pupil who left the school
  // meanwhile) shows the server's text and undoes the whole save: the mark written before it
  // is not kept, the window keeps everything entered, and a corrected save goes through.
  void refusedMarkUndoesTheSaveAndKeepsTheChanges() {
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    grids::TDBGridComboEh* grid = card->dbgMain();
    chooseMark(grid, "Математика", "I_HALFYEAR", "12");
    chooseMark(grid, "Фізика", "YEARRATE", kVOU);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      card->biSaveReportCard()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().type, klarn::mtError);
      QCOMPARE(dialogs.last().text, shown(kVOURefusal));
    }
    QCOMPARE(marks("TRCPUP000001"), QString("TRCSPD000009:1=10 TRCSPD000009:3=9"));
    QCOMPARE(cellText(grid, "Математика", "I_HALFYEAR"), QString("12"));
    QCOMPARE(cellText(grid, "Фізика", "YEARRATE"), kVOU);
    QVERIFY(card->biSaveReportCard()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    chooseMark(grid, "Фізика", "YEARRATE", "7");
    {
      ScopedDialogResponder dialogs;
      card->biSaveReportCard()->trigger();
      QCOMPARE(dialogs.count(), 0);
    }
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=12 TRCSPD000009:3=9 TRCSPD000018:3=7"));

    // The pupil left the school in the meantime: his marks are refused in the server's words.
    TestDatabase::instance().exec("insert into tavn.hist_pupil_state (pupil_id, actual_from, "
                                  "pupil_state_id) values ('TRCPUP000001', "
                                  "localtimestamp(0) - interval '1 minute', 2)");
    chooseMark(grid, "Фізика", "YEARRATE", "8");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      card->biSaveReportCard()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().type, klarn::mtError);
      QCOMPARE(dialogs.last().text,
               shown("Не можна змінювати оцінки учню в стані [" +
                     value("select pupil_state_name from tavn.dict_pupil_state "
                           "where pupil_state_id = 2") + "]."));
    }
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=12 TRCSPD000009:3=9 TRCSPD000018:3=7"));
    QCOMPARE(cellText(grid, "Фізика", "YEARRATE"), QString("8"));
  }

  // A user without "Успішність учнів" sees the report card, but the server refuses his marks
  // in its words and stores nothing.
  void marksNeedTheirRight() {
    TfrmReportCardEditor* card = open("TRCPUP000001", lookerUser());
    QVERIFY(card);
    chooseMark(card->dbgMain(), "Фізика", "YEARRATE", "10");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    card->biSaveReportCard()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             shown("Немає права змінювати оцінки учнів (\"Успішність учнів\")."));
    QCOMPARE(marks("TRCPUP000001"), QString("TRCSPD000009:1=10 TRCSPD000009:3=9"));
    QVERIFY(card->biSaveReportCard()->isEnabled());
  }

  // Another user changed the mark since the window read it: the save is refused with
  // the program's sentence and keeps what was entered; "Поновити дані" asks, "Ні" reads the
  // other user's marks, and the save after that goes through. "Так" saves before reading.
  void staleRowAndTheReload() {
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    grids::TDBGridComboEh* grid = card->dbgMain();
    OtherWorkstation other(marksUser());
    QCOMPARE(other.exec("call pck_test_result.test_result_update('TRCPUP000001', "
                        "'TRCSPD000009', 3, 10)"),
             QString());
    chooseMark(grid, "Математика", "YEARRATE", "8");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      card->biSaveReportCard()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, shown("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(marks("TRCPUP000001"), QString("TRCSPD000009:1=10 TRCSPD000009:3=10"));
    QCOMPARE(cellText(grid, "Математика", "YEARRATE"), QString("8"));
    QVERIFY(card->biSaveReportCard()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Ні");
      card->biRefreshReportCard()->trigger();
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(cellText(grid, "Математика", "YEARRATE"), QString("10"));
    QVERIFY(!card->biSaveReportCard()->isEnabled());

    chooseMark(grid, "Математика", "YEARRATE", "8");
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так");
      card->biRefreshReportCard()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    }
    QCOMPARE(marks("TRCPUP000001"), QString("TRCSPD000009:1=10 TRCSPD000009:3=8"));
    QCOMPARE(cellText(grid, "Математика", "YEARRATE"), QString("8"));
    QVERIFY(!card->biSaveReportCard()->isEnabled());

    // A mark another user gave where the window shows none is not overwritten either.
    QCOMPARE(other.exec("call pck_test_result.test_result_insert('TRCPUP000001', "
                        "'TRCSPD000018', 1, 5)"),
             QString());
    chooseMark(grid, "Фізика", "I_HALFYEAR", "6");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      card->biSaveReportCard()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, shown("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(marks("TRCPUP000001"),
             QString("TRCSPD000009:1=10 TRCSPD000009:3=8 TRCSPD000018:1=5"));
  }

  // Outside a school the report card is only looked at: no key or list changes a mark.
  void viewOnlyOutsideASchool() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    TfrmReportCardEditor* card = open("TRCPUP000001");
    QVERIFY(card);
    QVERIFY(card->ViewOnly());
    QVERIFY2(card->windowTitle().startsWith("Перегляд."), qPrintable(card->windowTitle()));
    grids::TDBGridComboEh* grid = card->dbgMain();
    clickCell(grid, "Математика", "I_HALFYEAR");
    QTest::keyClick(grid, Qt::Key_Delete);
    QVERIFY(!openEditor(grid));
    QCOMPARE(cellText(grid, "Математика", "I_HALFYEAR"), QString("10"));
    QVERIFY(!card->biSaveReportCard()->isEnabled());
  }
};

TAVN_TEST_MAIN(TestReportCard)
#include "tst_reportcard.moc"
