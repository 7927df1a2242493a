// The history of a pupil's card as an administrator corrects it: opened from the list and the
// card, versions deleted (the only one deleting the pupil with all his data, after his open
// cards closed), state records added, changed and deleted in the grid and written only when
// the server's check of the pupil passes; the window's own refusals; the server's words for
// every error the window expects; the rights the server checks.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "fPupilAnketaAdmin.h"
#include "fPupilTree.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with a 9th class. Петренко: two versions, one state. Бойко: one version, a
// relative, clubs-free, registered in the micro-district, one state. Гнатюк: one version, came
// and left abroad (a state no longer offered). Коваль: no version yet, one state.
const char kFixture[] = R"(
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.individual_lesson; delete from tavn.lesson where lesson_id like 'TH%';
delete from tavn.mc_child; delete from tavn.mc_interview; delete from tavn.mc_alien;
delete from tavn.hist_pupil_state; delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id) values ('THDEP0000009', '9-А', 2025, 9, 'А', 7);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, country_id, place_type_id, anketa_code,
                        address_of_location) values
  ('THPUP0000001', 'Петренко', 'Іван', 'Петрович', 1, '2010-03-01', 'THDEP0000009', 7, 380, 1,
   'П-0310', 'вул. Садова, 3'),
  ('THPUP0000002', 'Бойко', 'Оксана', 'Юріївна', 0, '2010-01-01', 'THDEP0000009', 7, 380, 1,
   'Б-0110', null),
  ('THPUP0000003', 'Гнатюк', 'Діана', 'Романівна', 0, '2009-05-05', null, 7, 380, 2, 'Г-0509',
   null),
  ('THPUP0000004', 'Коваль', 'Ярослав', 'Андрійович', 1, '2010-02-02', 'THDEP0000009', 7, 380,
   1, 'К-0210', 'вул. Лісова, 8');
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id, anketa_code, country_id, place_type_id,
                             address_of_location) values
  ('THPUP0000001', '2025-09-01', 'Петренко', 'Іван', 'Петрович', 'THDEP0000009', 7, 'П-0310',
   380, 1, 'вул. Польова, 1'),
  ('THPUP0000001', '2025-12-01', 'Петренко', 'Іван', 'Петрович', 'THDEP0000009', 7, 'П-0310',
   380, 1, 'вул. Садова, 3'),
  ('THPUP0000002', '2025-09-01', 'Бойко', 'Оксана', 'Юріївна', 'THDEP0000009', 7, 'Б-0110',
   380, 1, null),
  ('THPUP0000003', '2024-09-01', 'Гнатюк', 'Діана', 'Романівна', null, 7, 'Г-0509', 380, 2,
   null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('THPUP0000001', '2024-09-01 08:00', 1), ('THPUP0000002', '2024-09-01', 1),
  ('THPUP0000003', '2024-09-01', 1), ('THPUP0000003', '2025-01-10', 3),
  ('THPUP0000004', '2025-09-01', 1);
insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, parent_order,
                               last_name, first_name) values
  ('THPAR0000001', 'THPUP0000002', 1, 0, 'Бойко', 'Ганна');
insert into tavn.mc_child (mc_child_id, pupil_id) values ('THCHILD00001', 'THPUP0000002');
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

bool activate(QWidget* widget) {
  // The MDI child the widget lives in becomes the active one, as the user's click makes it.
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub)
        sub->mdiArea()->setActiveSubWindow(sub);
      break;
    }
  QWidget* window = widget->window();
  if (QApplication::activeWindow() == window) return true;
  if (!window->isVisible()) {
    window->resize(1000, 700);
    window->show();
  }
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// A message as the message window shows it: "\r\n" as a line break, a sentence closed by a
// full stop.
QString shown(const QString& message) {
  QString text = QString(message).replace("\r\n", "\n");
  if (text.endsWith('!')) text.chop(1);
  if (!text.endsWith('.') && !text.endsWith('?')) text += '.';
  return text;
}

// Opens the editor of the current row's cell in the column of the field by a double click, as
// the user does (F2 is the main menu's "Учні", which takes the key from the grid).
void openCell(grids::TDBGridComboEh* grid, const char* field) {
  QVERIFY(activate(grid));
  // A list closed gives the window back its keyboard.
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  const QModelIndex index =
      grid->model()->index(grid->DataSet()->CurrentIndex(), grid->FindColumn(field));
  grid->scrollTo(index);
  const QPoint at = grid->visualRect(index).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Opens the date cell of the current row, picks the date as from its calendar
// and takes it with Enter.
void enterDate(grids::TDBGridComboEh* grid, const QDate& date) {
  openCell(grid, "ACTUAL_FROM1");
  QDateTimeEdit* editor = nullptr;
  for (QDateTimeEdit* open : grid->viewport()->findChildren<QDateTimeEdit*>())
    if (open->isVisible()) editor = open;
  QVERIFY(editor);
  editor->setDate(date);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  QCOMPARE(grid->DataSet()->FieldByName("ACTUAL_FROM1")->AsDate(), date);
}

// Opens the state cell's drop-down and picks the state by its name.
void chooseState(grids::TDBGridComboEh* grid, const QString& name) {
  openCell(grid, "PUPIL_STATE_ID");
  auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  QVERIFY(combo);
  QVERIFY2(pickFromList(combo, name), qPrintable(name));
  if (QApplication::focusWidget() == combo) QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
}

// A new state record through the toolbar and the grid.
void addState(TfrmPupilAnketaAdmin* history, const QString& state, const QDate& date) {
  QVERIFY(history->biAddState->isEnabled());
  history->biAddState->trigger();
  QVERIFY(history->odsPupilState->state() == ora::TOracleDataSet::dsInsert);
  chooseState(history->dbgPupilState, state);
  enterDate(history->dbgPupilState, date);
}

void showPage(TfrmPupilAnketaAdmin* history, QWidget* page) {
  QTabBar* bar = history->pcPupilAdmin->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->tabRect(history->pcPupilAdmin->indexOf(page)).center());
  QCOMPARE(history->pcPupilAdmin->currentWidget(), page);
}

template <typename T>
QList<T*> windows(shell::TfrmMainTavn& main) {
  QList<T*> found;
  for (QWidget* child : main.MdiChildren())
    if (auto* w = qobject_cast<T*>(child)) found << w;
  return found;
}

// The statement with each "{query}" replaced by the query's value (the version of a row, read
// as the window reads it).
QString withValues(QString sql) {
  static const QRegularExpression query("\\{([^}]*)\\}");
  for (QRegularExpressionMatch m = query.match(sql); m.hasMatch(); m = query.match(sql))
    sql.replace(m.capturedStart(), m.capturedLength(), db(m.captured(1)));
  return sql;
}

// Runs a statement on the program's session; the error's text as the window would show it
// (empty: none), rolled back.
QString serverError(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{withValues(sql)};
  QString text;
  try {
    query.Execute();
    dmMain->ossnMain->Rollback();
    return {};
  } catch (const std::exception& e) {
    dmMain->ossnMain->Rollback();
    if (!GetSuspectedErrorMessage(e, TfrmPupilAnketaAdmin::SuspectedErrors(), text))
      return "not expected: " + QString::fromUtf8(e.what());
    return text;
  }
}

} // namespace

class TestPupilHistory : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // The history of the pupil, opened from the pupil list's item on his row.
  TfrmPupilAnketaAdmin* openHistory(const QString& id, const QString& user = QString()) {
    logOn(**main_, user.isEmpty() ? pupilUsers().admin : user);
    TfrmPupilTree* list = openPupilList(**main_);
    if (!list) return nullptr;
    if (!QTest::qWaitFor([list] { return list->odsList()->Active(); }, 5000)) return nullptr;
    if (!list->odsList()->Locate("PUPIL_ID", {id})) return nullptr;
    list->RefreshItemsState();
    if (!list->biHistoryPupil()->isVisible() || !list->biHistoryPupil()->isEnabled())
      return nullptr;
    list->biHistoryPupil()->trigger();
    const QList<TfrmPupilAnketaAdmin*> open = windows<TfrmPupilAnketaAdmin>(**main_);
    TfrmPupilAnketaAdmin* history = open.isEmpty() ? nullptr : open.last();
    if (history) activate(history);
    return history;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // The list's and the card's items open one window per pupil, the newest version's name
  // under its caption.
  void openedFromTheListAndTheCard() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000001");
    QVERIFY(history);
    QCOMPARE(history->GetSubCaption(), QString("Петренко Іван  Петрович"));
    QVERIFY(history->windowTitle().startsWith("Історія редагування анкети учня"));
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 2);
    QCOMPARE(history->odsPupilAnketa->FieldByName("ACTUAL_FROM")->AsDate(), QDate(2025, 12, 1));
    TfrmPupilAnketa* card = PupilAnketaExecute("THPUP0000001", nullptr);
    QVERIFY(card);
    activate(card);
    QVERIFY(card->biHistoryPupil->isVisible());
    QVERIFY(card->biHistoryPupil->isEnabled());
    card->biHistoryPupil->trigger();
    QCOMPARE(windows<TfrmPupilAnketaAdmin>(**main_).size(), 1);
    QCOMPARE(PupilAnketaAdminExecute("THPUP0000001", nullptr), nullptr);
    // A pupil without versions is named from his card.
    TfrmPupilAnketaAdmin* other = PupilAnketaAdminExecute("THPUP0000004", nullptr);
    QVERIFY(other);
    QCOMPARE(other->GetSubCaption(), QString("Коваль Ярослав  Андрійович"));
    QVERIFY(!other->biDeletePupilAnketa->isEnabled());
  }

  // A user who may edit pupils' cards but is no administrator sees neither item.
  void hiddenFromOtherUsers() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    QTRY_VERIFY(list->odsList()->Active());
    list->RefreshItemsState();
    QVERIFY(!list->biHistoryPupil()->isVisible());
    TfrmPupilAnketa* clerkCard = PupilAnketaExecute("THPUP0000001", nullptr);
    QVERIFY(clerkCard);
    QVERIFY(!clerkCard->biHistoryPupil->isVisible());
  }

  // One of two versions: one question, the save writes the deletion and the window stays with
  // the version left; the pupil stays.
  void deletingOneOfTwoVersions() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000001");
    QVERIFY(history);
    QVERIFY(history->biDeletePupilAnketa->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    history->biDeletePupilAnketa->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Видалити запис з історії анкет учня?"));
    QVERIFY(history->biSaveHistory->isEnabled());
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'THPUP0000001'"),
             QString("2"));
    try { history->isSaveChanges(); } catch (const std::exception& e) { qWarning("EXC %s", e.what()); }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(db("select string_agg(actual_from::text, ',') from tavn.hist_pupil "
                "where pupil_id = 'THPUP0000001'"),
             QString("2025-09-01"));
    QCOMPARE(db("select count(*) from tavn.pupil where pupil_id = 'THPUP0000001'"), QString("1"));
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 1);
    QVERIFY(!history->biSaveHistory->isEnabled());
    QVERIFY(history->isVisible());
  }

  // "Поновити дані" with unsaved changes asks as closing does: Cancel keeps them, "Ні" reads
  // the history anew without them, "Так" saves and reads anew.
  void reloadAsksAboutChanges() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000001");
    QVERIFY(history);
    auto deleteNewest = [history] {
      ScopedDialogResponder dialogs;
      dialogs.click("Так");
      history->biDeletePupilAnketa->trigger();
    };
    deleteNewest();
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 1);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrCancel);
    history->biRefresh->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 1);
    QVERIFY(history->biSaveHistory->isEnabled());
    dialogs.answer(klarn::mrNo);
    history->biRefresh->trigger();
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 2);
    QVERIFY(!history->biSaveHistory->isEnabled());
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'THPUP0000001'"),
             QString("2"));
    deleteNewest();
    dialogs.answer(klarn::mrYes);
    history->biRefresh->trigger();
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'THPUP0000001'"),
             QString("1"));
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 1);
    QVERIFY(!history->biSaveHistory->isEnabled());
    // Without changes it reads anew at once.
    history->biRefresh->trigger();
    QCOMPARE(dialogs.count(), 3);
  }

  // The only version asks both questions; after the save the window says it must close and
  // closes; the pupil is gone with his relatives, states and registration.
  void deletingTheOnlyVersionDeletesThePupil() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000002");
    QVERIFY(history);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так").click("Так");
      history->biDeletePupilAnketa->trigger();
      QCOMPARE(dialogs.texts(), (QStringList{"Видалити запис з історії анкет учня?",
                                             "Усі дані, що стосуються даного учня, будуть "
                                             "видалені."}));
    }
    QVERIFY(history->AnketaDeleted());
    QVERIFY(!history->pcPupilAdmin->isTabVisible(history->pcPupilAdmin->indexOf(history->tsPupilState)));
    QVERIFY(!history->biAddPupilAnketa->isEnabled());
    QPointer<TfrmPupilAnketaAdmin> watched(history);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    history->biSaveHistory->trigger();
    QCOMPARE(dialogs.last().text, QString("Оскільки анкету було видалено, форму слід закрити."));
    QTRY_VERIFY(!watched);
    for (const char* table : {"pupil", "hist_pupil", "hist_pupil_state", "pupil_parent", "mc_child"})
      QVERIFY2(db(QString("select count(*) from tavn.%1 where pupil_id = 'THPUP0000002'").arg(table)) == "0",
               table);
  }

  // A pupil with marks of past years is not deleted: the server's words, nothing written, and
  // the deletion still waits in the window.
  void aPupilWithMarksIsKept() {
    setUp("insert into tavn.hist_test_result (pupil_id, study_year_id, discipline_id, "
          "test_result_type_id, test_rate_id) values ('THPUP0000002', 2024, 1, 3, 8)");
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000002");
    QVERIFY(history);
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click("Так").click("OK");
    history->biDeletePupilAnketa->trigger();
    history->biSaveHistory->trigger();
    QCOMPARE(dialogs.count(), 3);
    QCOMPARE(dialogs.last().text,
             QString("Учень має оцінки в історії успішності. Видалення неможливе."));
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'THPUP0000002'"),
             QString("1"));
    QCOMPARE(db("select count(*) from tavn.pupil_parent where pupil_id = 'THPUP0000002'"),
             QString("1"));
    QVERIFY(history->isVisible());
    QVERIFY(history->AnketaDeleted());
    QVERIFY(history->biSaveHistory->isEnabled());
  }

  // After the only version was deleted, a card of the pupil opened meanwhile is asked at the
  // save; kept open, nothing is written, nothing is said to be done and the window keeps the
  // deletion; "Ні" to the close question drops it.
  void anOpenCardKeptOpenKeepsThePupil() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000002");
    QVERIFY(history);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так").click("Так");
      history->biDeletePupilAnketa->trigger();
    }
    QVERIFY(history->AnketaDeleted());
    TfrmPupilAnketa* card = PupilAnketaExecute("THPUP0000002", nullptr);
    QVERIFY(card);
    activate(history);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Ні");
      QVERIFY(!history->isSaveChanges());
      QCOMPARE(dialogs.texts(),
               QStringList{"Анкету учня Бойко Оксана Юріївна відкрито у редакторі. Видалити?"});
    }
    QCOMPARE(windows<TfrmPupilAnketa>(**main_).size(), 1);
    QVERIFY(history->isVisible());
    QVERIFY(history->AnketaDeleted());
    QVERIFY(history->biSaveHistory->isEnabled());
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'THPUP0000002'"),
             QString("1"));
    QCOMPARE(db("select count(*) from tavn.pupil where pupil_id = 'THPUP0000002'"), QString("1"));
    // Closing asks to save; "Ні" drops the deletion.
    QPointer<TfrmPupilAnketaAdmin> watched(history);
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    history->close();
    QTRY_VERIFY(!watched);
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'THPUP0000002'"),
             QString("1"));
  }

  // The last state record cannot be deleted; a record not yet posted is only dropped.
  void lastStateIsKept() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000004");
    QVERIFY(history);
    showPage(history, history->tsPupilState);
    QCOMPARE(history->odsPupilState->RecordCount(), 1);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    history->biDeleteState->trigger();
    QCOMPARE(dialogs.last().text,
             shown("Увага! Заборонено видаляти останній \r\nзапис зі станом учня"));
    QCOMPARE(history->odsPupilState->RecordCount(), 1);
    history->biAddState->trigger();
    history->biDeleteState->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(history->odsPupilState->RecordCount(), 1);
  }

  // The window's own refusals of a save: nothing written, the new records kept.
  void refusedBeforeAnythingIsWritten_data() {
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("message");
    QTest::newRow("two on one day, different times")
        << QStringList{"Навчається|2024-09-01"}
        << "Дата \"Актуально Від\" повинна бути заповнена, та на одну дату не може бути "
           "зареєстровано два статуси.";
    QTest::newRow("5 twice and 18 twice")
        << QStringList{"Отримав базову середню освіту|2025-01-10",
                       "Отримав повну загальну середню освіту|2025-02-10",
                       "Отримав базову середню освіту|2025-03-10",
                       "Отримав повну загальну середню освіту|2025-04-10"}
        << "Увага! Не може бути два статуси \"отримав неповну середню освіту\".";
    QTest::newRow("18 twice") << QStringList{"Отримав повну загальну середню освіту|2025-02-10",
                                             "Отримав повну загальну середню освіту|2025-04-10"}
                              << "Увага! Не може бути два статуси \"отримав повну середню "
                                 "освіту\".";
    QTest::newRow("no date") << QStringList{"Навчається|"}
                             << "Не заповнені всі обов'язкові поля.";
  }
  void refusedBeforeAnythingIsWritten() {
    QFETCH(QStringList, states);
    QFETCH(QString, message);
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000001");
    QVERIFY(history);
    showPage(history, history->tsPupilState);
    for (const QString& state : states) {
      if (!PostIfEditing(history->odsPupilState, history->dbgPupilState)) break;
      const QString date = state.section('|', 1);
      history->biAddState->trigger();
      chooseState(history->dbgPupilState, state.section('|', 0, 0));
      if (!date.isEmpty())
        enterDate(history->dbgPupilState, QDate::fromString(date, Qt::ISODate));
    }
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(history->biSaveHistory->isEnabled());
    history->biSaveHistory->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, message);
    QCOMPARE(db("select count(*) from tavn.hist_pupil_state where pupil_id = 'THPUP0000001'"),
             QString("1"));
    QCOMPARE(history->odsPupilState->RecordCount(), states.size() + 1);
    QVERIFY(history->biSaveHistory->isEnabled());
  }

  // A record of a state no longer offered shows its name; the drop-down does not offer it.
  void removedStateShownNotOffered() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000003");
    QVERIFY(history);
    showPage(history, history->tsPupilState);
    grids::TDBGridComboEh* grid = history->dbgPupilState;
    const int column = grid->FindColumn("PUPIL_STATE_ID");
    QCOMPARE(grid->model()->index(0, column).data().toString(), QString("Вибув за межі України"));
    QStringList offered;
    for (const auto& [key, text] : grid->DropDownItems(column)) offered << text;
    QVERIFY(offered.contains("Навчається"));
    QVERIFY(!offered.contains("Вибув за межі України"));
    QVERIFY(!offered.contains("Відрахований"));
  }

  // States added, changed and deleted in the grid are written together by their rowid; the
  // lists are read anew.
  void statesWrittenTogether() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000003");
    QVERIFY(history);
    showPage(history, history->tsPupilState);
    // The newest (left abroad) goes; the first gets another date; a new one comes.
    QVERIFY(activate(history->dbgPupilState));
    history->odsPupilState->First();
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так");
      history->biDeleteState->trigger();
      QCOMPARE(dialogs.last().text, QString("Видалити запис про стан учня?"));
    }
    history->odsPupilState->First();
    enterDate(history->dbgPupilState, QDate(2024, 9, 2));
    addState(history, "Навчається дистанційно", QDate(2025, 2, 1));
    history->biSaveHistory->trigger();
    QCOMPARE(db("select string_agg(actual_from::text || ' ' || pupil_state_id, ',' order by "
                "actual_from) from tavn.hist_pupil_state where pupil_id = 'THPUP0000003'"),
             QString("2024-09-02 00:00:00 1,2025-02-01 00:00:00 7"));
    QVERIFY(!history->biSaveHistory->isEnabled());
    QCOMPARE(history->odsPupilState->RecordCount(), 2);
    QCOMPARE(history->odsPupilState->FieldByName("ACTUAL_TO")->AsString(), QString());
  }

  // A record another user changed since the window read it is not overwritten: the save is
  // refused with the server's words and every change stays in the window.
  void aStaleRecordIsNotOverwritten() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000003");
    QVERIFY(history);
    showPage(history, history->tsPupilState);
    history->odsPupilState->Last();
    enterDate(history->dbgPupilState, QDate(2024, 9, 3));
    setUp("update tavn.hist_pupil_state set note = 'інший користувач' "
          "where pupil_id = 'THPUP0000003' and pupil_state_id = 1");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    history->biSaveHistory->trigger();
    QVERIFY2(dialogs.count() == 1, qPrintable(dialogs.texts().join('\n')));
    QVERIFY2(dialogs.last().text.contains("іншим користувачем"), qPrintable(dialogs.last().text));
    QCOMPARE(db("select note from tavn.hist_pupil_state where pupil_id = 'THPUP0000003' "
                "and pupil_state_id = 1"),
             QString("інший користувач"));
    QVERIFY(history->biSaveHistory->isEnabled());
    QCOMPARE(history->odsPupilState->FieldByName("ACTUAL_FROM1")->AsDate(), QDate(2024, 9, 3));
  }

  // The first version of a pupil who has none is taken from his card; saved, it shows.
  void firstVersionFromTheCard() {
    TfrmPupilAnketaAdmin* history = openHistory("THPUP0000004");
    QVERIFY(history);
    QCOMPARE(history->odsPupilAnketa->RecordCount(), 0);
    QVERIFY(history->biAddPupilAnketa->isEnabled());
    history->biAddPupilAnketa->trigger();
    QList<TfrmPupilAnketa*> cards = windows<TfrmPupilAnketa>(**main_);
    QCOMPARE(cards.size(), 1);
    TfrmPupilAnketa* card = cards.first();
    QVERIFY(card->IsVersion());
    QCOMPARE(card->dbeLastName->text(), QString("Коваль"));
    QCOMPARE(card->dbeAddress->text(), QString("вул. Лісова, 8"));
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select address_of_location from tavn.hist_pupil where pupil_id = "
                "'THPUP0000004' and actual_from = current_date"),
             QString("вул. Лісова, 8"));
    QTRY_COMPARE(history->odsPupilAnketa->RecordCount(), 1);
  }

  // Outside a school the window only looks: the version can still be opened.
  void viewOnlyOutsideASchool() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    logOn(**main_, pupilUsers().admin);
    TfrmPupilAnketaAdmin* history = PupilAnketaAdminExecute("THPUP0000001", nullptr);
    QVERIFY(history);
    QVERIFY(history->ViewOnly());
    QVERIFY(history->windowTitle().startsWith("Перегляд."));
    QVERIFY(history->biEditPupilAnketa->isEnabled());
    for (forms::TTBItem* item : {history->biRefresh, history->biSaveHistory,
                                 history->biAddPupilAnketa, history->biDeletePupilAnketa})
      QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    showPage(history, history->tsPupilState);
    QVERIFY(!history->biAddState->isEnabled());
    QVERIFY(!history->biDeleteState->isEnabled());
  }

  // Each name the save expects reaches the user in the server's words.
  void expectedErrorsShowTheServersText_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("text");
    const QString commit = "call pck_pupil.check_pupil_befor_commit('THPUP0000001')";
    QTest::newRow("cnstErrorCantDeleteBeginState")
        << "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
           "('THPUP0000001', '2025-01-10', 3)"
        << "call pck_admin_pupil.hist_pupil_state_delete('THPUP0000001', '2024-09-01 08:00', "
           "null, '{select xmin::text from tavn.hist_pupil_state where pupil_id = 'THPUP0000001' "
           "and pupil_state_id = 1}')"
        << "Перший запис історії станів учня не можна видалити: тоді історія почнеться зі "
           "стану, в якому учень не навчається.";
    QTest::newRow("cnstErrorSameState")
        << "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
           "('THPUP0000001', '2025-01-10', 1)"
        << commit << "Однакові стани учня не можуть йти один за одним.";
    QTest::newRow("cnstErrorStateMoveNumber")
        << ""
        << "call pck_pupil.hist_pupil_state_insert(null, 1, '2023-01-01', 'THPUP0000001', null)"
        << "Новий стан учня має починатися не раніше за його останній збережений стан і не "
           "пізніше за поточну дату.";
    QTest::newRow("cnstErrorDuplicateFieldValue")
        << ""
        << "call pck_admin_pupil.hist_pupil_state_insert(null, 'THPUP0000001', '2024-09-01', "
           "6, null)"
        << "На одну дату не може бути зареєстровано два статуси учня.";
    QTest::newRow("cnstErrorExternDepartment")
        << "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
           "('THPUP0000001', '2025-01-10', 15)"
        << commit << "Учень, що навчається екстерном, не може бути в класі.";
    QTest::newRow("cnstErrorExternStudyPlan")
        << "insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values "
           "('THPUP0000001', '2025-01-10', 15); update tavn.pupil set department_id = null "
           "where pupil_id = 'THPUP0000001'"
        << commit << "Учню, що навчається екстерном, потрібен індивідуальний навчальний план.";
    QTest::newRow("ErrorActualSysdate")
        << ""
        << "call pck_admin_pupil.hist_pupil_state_insert(null, 'THPUP0000001', "
           "current_date + 1, 6, null)"
        << "Дата стану учня не може бути більшою за поточну.";
    QTest::newRow("cnstErrorActualFrom")
        << ""
        << "call pck_admin_pupil.hist_pupil_state_insert(null, 'THPUP0000001', null, 6, null)"
        << "Дата \"Актуально Від\" повинна бути заповнена.";
    QTest::newRow("cnstErrorCantChangeBeginState")
        << ""
        << "call pck_admin_pupil.hist_pupil_state_insert(null, 'THPUP0000001', '2023-09-01', "
           "5, null)"
        << "Історія станів учня має починатися зі стану, в якому учень навчається (чи "
           "невизначеного).";
    QTest::newRow("FK_PUPIL_IND_LESSON")
        << "insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id) values "
           "('THLES0000001', '2025-10-01', 1); insert into tavn.individual_lesson "
           "(individual_lesson_id, lesson_id, pupil_id) values ('THIND0000001', "
           "'THLES0000001', 'THPUP0000002')"
        << "call pck_admin_pupil.hist_pupil_delete('THPUP0000002', '2025-09-01', '{select "
           "xmin::text from tavn.hist_pupil where pupil_id = 'THPUP0000002'}')"
        << "Учень має індивідуальні уроки.";
    const QString deleteBoyko =
        "call pck_admin_pupil.hist_pupil_delete('THPUP0000002', '2025-09-01', '{select "
        "xmin::text from tavn.hist_pupil where pupil_id = 'THPUP0000002'}')";
    QTest::newRow("FK_PUPIL_TEST_RESULT")
        << "insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name, "
           "study_year_id) values ('THSPT0000001', 'Типовий план 9', 2025) on conflict do "
           "nothing; insert into tavn.study_plan (study_plan_id, study_plan_name, "
           "study_plan_typical_id, school_id, study_year_id, parallel_id) values "
           "('THSPL0000009', 'План 9-х', 'THSPT0000001', 7, 2025, 9) on conflict do nothing; "
           "insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, "
           "discipline_id, hour_half_year1) values ('THSPD0000001', 'THSPL0000009', 1, 3) on "
           "conflict do nothing; insert into tavn.test_result (pupil_id, "
           "study_plan_discipline_id, test_result_type_id, test_rate_id) values "
           "('THPUP0000002', 'THSPD0000001', 1, 9)"
        << deleteBoyko << "Учень має оцінки в табелі успішності. Видалення неможливе.";
    QTest::newRow("FK_HTR_PUPIL")
        << "insert into tavn.hist_test_result (pupil_id, study_year_id, discipline_id, "
           "test_result_type_id, test_rate_id) values ('THPUP0000002', 2024, 1, 3, 8)"
        << deleteBoyko << "Учень має оцінки в історії успішності. Видалення неможливе.";
    QTest::newRow("cnstErrFathers")
        << "insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, "
           "parent_order, last_name, first_name) values ('THPAR0000002', 'THPUP0000001', 2, 0, "
           "'Петренко', 'Петро'), ('THPAR0000003', 'THPUP0000001', 2, 1, 'Петренко', 'Павло')"
        << commit << "В учня не може бути двох батьків.";
    QTest::newRow("cnstErrMothers")
        << "insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, "
           "parent_order, last_name, first_name) values ('THPAR0000002', 'THPUP0000001', 1, 0, "
           "'Петренко', 'Олена'), ('THPAR0000003', 'THPUP0000001', 1, 1, 'Петренко', 'Ольга')"
        << commit << "В учня не може бути двох матерів.";
    QTest::newRow("cnstErrDenyEditPupilState")
        << "" << "call pck_pupil.hist_pupil_state_delete('THPUP0000001', '2024-09-01 08:00')"
        << "Збережений стан учня не можна змінити чи видалити.";
    QTest::newRow("cnstErrLessThenOnePupilState")
        << "delete from tavn.hist_pupil_state where pupil_id = 'THPUP0000001'" << commit
        << "Учень повинен мати хоча б один стан.";
  }
  void expectedErrorsShowTheServersText() {
    QFETCH(QString, setup);
    QFETCH(QString, call);
    QFETCH(QString, text);
    if (!setup.isEmpty()) setUp(setup);
    logOnMain(pupilUsers().admin, kSchoolPassword);
    QCOMPARE(serverError(call), text);
  }

  // The history's writes are the administration's, whatever the window shows: a user who may
  // edit pupils' cards is refused every one of them.
  void writesNeedTheAdministration_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("version deleted")
        << "call pck_admin_pupil.hist_pupil_delete('THPUP0000001', '2025-09-01', '{select "
           "xmin::text from tavn.hist_pupil where pupil_id = 'THPUP0000001' and actual_from = "
           "'2025-09-01'}')";
    QTest::newRow("state added") << "call pck_admin_pupil.hist_pupil_state_insert(null, "
                                    "'THPUP0000001', '2025-01-10', 6, null)";
    QTest::newRow("state deleted")
        << "call pck_admin_pupil.hist_pupil_state_delete('THPUP0000003', '2025-01-10', null, "
           "'{select xmin::text from tavn.hist_pupil_state where pupil_id = 'THPUP0000003' and "
           "pupil_state_id = 3}')";
    QTest::newRow("version added")
        << "call pck_admin_pupil.hist_pupil_insert(null, 'THPUP0000001', current_date, null, "
           "null, null, null, null, null, null, null, null, null, null, 'Петренко', 'Іван', "
           "null, null, 380, 'П-0310', null, null, null, null, null, 1, null, null, null, null, "
           "null, null, null, null, null, null, null)";
  }
  void writesNeedTheAdministration() {
    QFETCH(QString, call);
    logOnMain(pupilUsers().clerk, kSchoolPassword);
    int code = oraCode([&] {
      ora::TOracleQuery query(dmMain->ossnMain);
      query.SQL = QStringList{withValues(call)};
      query.Execute();
    });
    dmMain->ossnMain->Rollback();
    QCOMPARE(code, 20111);
  }
};

TAVN_TEST_MAIN(TestPupilHistory)
#include "tst_pupilhistory.moc"
