// The employee's card as users meet it: opened from the staff list and by the other openers,
// edited with the keyboard and the mouse, saved against the server; every check names what
// is wrong and puts the focus on it, and a refused save keeps the card as the user left it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <libpq-fe.h>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cEmpAnketa.h"
#include "dmEmpAnketa.h"
#include "dmMain.h"
#include "fEmployeeAnketa.h"
#include "fChangeState.h"
#include "uFormComponents.h"
#include "fEmployeeTree.h"
#include "fMainTavn.h"
#include "uForms.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// Makes the widget's window the active one, as the user's click on it does: the headless
// platform gives no window the activation back when a message closes, and a widget of an
// inactive window has no keyboard focus.
bool activate(QWidget* widget) {
  QWidget* window = widget->window();
  if (QApplication::activeWindow() == window) return true;
  if (!window->isVisible()) {
    window->resize(1000, 700);
    window->show();
  }
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// Types into an edit as the user does, replacing its text, and leaves it with Tab.
void retype(QLineEdit* edit, const QString& text) {
  QVERIFY(activate(edit));
  FocusControlOnPage(edit);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  typeText(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Opens the drop-down and clicks the item, as the user does.
void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text + " is not offered"));
  FocusControlOnPage(combo);
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
}

// Another workstation's save: the statements run in a session of their own as the staff's
// administrator, one transaction; the server's error text, empty when they ran.
QString otherWorkstation(const QString& sql) {
  TestDatabase& database = TestDatabase::instance();
  PGconn* conn =
      PQconnectdb(database.userConninfo(staffUsers().admin, kStaffPassword).toUtf8());
  QString error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = QString::fromUtf8(PQerrorMessage(conn));
  } else {
    PGresult* result = PQexec(conn, ("begin; " + sql + "; commit").toUtf8());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      error = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
  }
  PQfinish(conn);
  return error;
}

QString cardVersion() {
  return db("select xmin::text from tavn.employee where employee_id = 'TSEMP0000002'");
}

// Types a rate into the supplement's cell, as the user does.
void typeRate(TfrmEmployeeAnketa* card, const QString& rate) {
  card->pcEmpAnketa->setCurrentWidget(card->tsAdvSalary);
  grids::TDBGridComboEh* grid = card->dbgAdvSalary;
  QVERIFY(activate(grid));
  const QRect cell = grid->visualRect(grid->model()->index(0, grid->FindColumn("RATE")));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::keyClick(grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(editor && editor != grid);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->selectAll();
  QTest::keyClicks(editor, rate);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

} // namespace

class TestEmployeeAnketa : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmEmployeeAnketa* openCard(const QString& user, const QString& id) {
    if (!logOnStaff(**main_, user)) return nullptr;
    TfrmEmployeeTree* list = openStaffList(**main_);
    if (!list) return nullptr;
    EmployeeAnketaExecute(id, "", list->biEditEmpAnketa);
    return lastCard(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareStaffTests();
    // A server error of a given kind and name, as a failed write raises it.
    setUp("create or replace function tavn.test_raise(i_state text, i_name text) returns int "
          "language plpgsql as $$ begin raise exception using errcode = i_state, "
          "schema = 'tavn', constraint = lower(i_name), message = 'test ' || i_name; end $$; "
          "grant execute on function tavn.test_raise(text, text) to tavn_user");
  }

  void init() { main_ = newMainWindow(kStaffFixture); }
  void cleanup() { main_.reset(); }

  // The same employee twice brings his card forward; two dates of his history open two.
  void openersFindTheOpenCard() {
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    QCOMPARE(card->dbeLastName->text(), QString("Бойко"));
    EmployeeAnketaExecute("TSEMP0000002", "", nullptr);
    QCOMPARE(cardCount(**main_), 1);
    setUp("insert into tavn.hist_employee (employee_id, actual_from, last_name, first_name) "
          "values ('TSEMP0000002', date '2022-01-10', 'Бойко', 'Петро'), "
          "('TSEMP0000002', date '2023-01-10', 'Бойко', 'Петро')");
    EmployeeAnketaHistExecute("TSEMP0000002", "", nullptr, QDate(2022, 1, 10), nullptr);
    EmployeeAnketaHistExecute("TSEMP0000002", "", nullptr, QDate(2023, 1, 10), nullptr);
    EmployeeAnketaHistExecute("TSEMP0000002", "", nullptr, QDate(2023, 1, 10), nullptr);
    QCOMPARE(cardCount(**main_), 3);
    QCOMPARE(lastCard(**main_)->dbdteActualFrom->text(), QString("10.01.2023"));
  }

  // A new card: the first page, the sex chosen on entering it, the save item on; without a
  // state the save is refused on the page of the states.
  void newCardNeedsAState() {
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    TfrmEmployeeTree* list = openStaffList(**main_);
    QVERIFY(list);
    list->biAddEmpAnketa->trigger();
    TfrmEmployeeAnketa* card = lastCard(**main_);
    QVERIFY(card);
    QCOMPARE(card->pcEmpAnketa->currentWidget(), card->tsGeneralData);
    // Entering the sex group with no sex chosen chose a man, whose names the lists offer.
    QTRY_VERIFY(card->rbMale->hasFocus());
    QVERIFY(card->rbMale->isChecked());
    QCOMPARE(card->Anketa()->FieldByName("SEX_ID")->AsInteger(), 1);
    QVERIFY(card->dbcbFirstName->findText("Ярослав") >= 0);
    QVERIFY(card->biSaveAnketa->isEnabled());
    QCOMPARE(card->Anketa()->FieldByName("COUNTRY_ID")->AsInteger(), 380);
    QCOMPARE(card->Anketa()->FieldByName("EMPLOYEE_TYPE_ID")->AsInteger(), 1);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Необхідно ввести хоча б один стан cпівробітника."));
    QCOMPARE(card->pcEmpAnketa->currentWidget(), card->tsEmpState);
    QCOMPARE(db("select count(*) from tavn.employee"), QString("5"));
  }

  // A department's installation and a user without the editing right see the card only.
  void viewOnly_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("kind");
    QTest::newRow("department installation") << true << "1";
    QTest::newRow("no editing right") << false << "2";
  }
  void viewOnly() {
    QFETCH(bool, admin);
    QFETCH(QString, kind);
    setUp("update tavn.setting set setting_value = '" + kind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    QVERIFY(logOnStaff(**main_, admin ? staffUsers().admin : staffUsers().teacher));
    EmployeeAnketaExecute("TSEMP0000001", "", nullptr);
    TfrmEmployeeAnketa* card = lastCard(**main_);
    QVERIFY(card);
    QVERIFY2(card->windowTitle().startsWith("Перегляд."), qPrintable(card->windowTitle()));
    QVERIFY(card->dbeLastName->isReadOnly());
    QVERIFY(!card->rbMale->isEnabled());
    QVERIFY(!card->rbFemale->isEnabled());
    QVERIFY(!card->btnDepartmentClear->isVisible());
    QVERIFY(!card->biSaveAnketa->isEnabled());
  }

  // Type 2 (no teaching): "Ні" keeps the old type; "Так" empties class, divisions and
  // disciplines and hides their page.
  void typeWithoutTeaching() {
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    card->Anketa()->Edit();
    card->Anketa()->FieldByName("DEPARTMENT_ID")->SetValue("TSDEP0000001");
    card->Anketa()->Post();
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    choose(card->dbcbEmployeeType, "Непедагогічний працівник");
    QCOMPARE(card->dbcbEmployeeType->currentText(), QString("Педагогічний працівник"));
    QCOMPARE(card->Anketa()->FieldByName("EMPLOYEE_TYPE_ID")->AsInteger(), 1);
    QVERIFY(dialogs.last().text.startsWith("Увага! Дані про керування класом"));
    dialogs.click("Так");
    choose(card->dbcbEmployeeType, "Непедагогічний працівник");
    QCOMPARE(card->Anketa()->FieldByName("EMPLOYEE_TYPE_ID")->AsInteger(), 2);
    QVERIFY(card->Anketa()->FieldByName("DEPARTMENT_ID")->IsNull());
    QVERIFY(card->Module()->odsEmpDivision->IsEmpty());
    QVERIFY(card->Module()->odsDisciplineEmp->IsEmpty());
    QVERIFY(!card->pcEmpAnketa->isTabVisible(card->pcEmpAnketa->indexOf(card->tsDiscipline)));
    QVERIFY(!card->dbchbTeachUkr->isEnabled());
  }

  // The length of service is the server's figure, shown a moment after a field is left.
  void lengthOfServiceAfterLeavingAField() {
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    QTRY_VERIFY(!card->tmRecordTimer->isActive());
    QVERIFY(card->dbeGeneralRec->text().isEmpty());
    const QDate begin = QDate::currentDate().addYears(-3);
    retype(card->dbdteGenRecBegin, begin.toString("dd.MM.yyyy"));
    QTRY_COMPARE(card->dbeGeneralRec->text(), QString("3 р. 0 міс. 0 дн."));
    retype(card->dbeGenRecordYear, "1");
    QTRY_COMPARE(card->dbeGeneralRec->text(), QString("2 р. 0 міс. 0 дн."));
  }

  // The document fields of both modes: every rule as the user meets it.
  void documentRules_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ukrainian");
    QTest::addColumn<QString>("message");
    QTest::newRow("ukrainian passport") << "dbePassportSerial" << "ВК" << true << "";
    QTest::newRow("ukrainian series in Latin") << "dbePassportSerial" << "BK" << true
        << "Серія українського паспорта має бути довжиною 2 символи\nі містити лише великі "
           "літери кирилиці.";
    QTest::newRow("ukrainian series of three") << "dbePassportSerial" << "ВКА" << true
        << "Серія українського паспорта має бути довжиною 2 символи\nі містити лише великі "
           "літери кирилиці.";
    QTest::newRow("ukrainian number of five") << "dbePassportNumber" << "12345" << true
        << "Номер українського паспорта має бути довжиною 6 символів\nі містити лише цифри.";
    QTest::newRow("foreign series") << "dbePassportSerial" << "AB-12" << false << "";
    QTest::newRow("foreign series lower case") << "dbePassportSerial" << "Ab-12" << false
        << "Серія паспорта має складатися з великих літер і не може бути довшою за 10 символів.";
    QTest::newRow("foreign number with a letter") << "dbePassportNumber" << "12A" << false
        << "Номер паспорта не може бути довшим за 10 символів\nі повинен містити лише цифри.";
    QTest::newRow("tax number of nine") << "dbeIPN" << "123456789" << true
        << "Ідентифікаційний код має бути довжиною 10 символів і містити лише цифри.";
    QTest::newRow("clock number with a letter") << "dbeClockNumber" << "12б" << true
        << "Табельний номер може містити лише цифри.";
    QTest::newRow("month 13") << "dbeGenRecordMonth" << "13" << true
        << "Введене значення має бути в діапазоні від \"0\" до \"12\".";
    QTest::newRow("day 32") << "dbePedagogicRecDay" << "32" << true
        << "Введене значення має бути в діапазоні від \"0\" до \"31\".";
    QTest::newRow("postal code of four") << "dbePostalCode" << "1000" << true
        << "Поштовий індекс складається з 5 цифр.";
    QTest::newRow("postal code") << "dbePostalCode" << "10001" << true << "";
  }
  void documentRules() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(bool, ukrainian);
    QFETCH(QString, message);
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    if (!ukrainian) {
      QTest::mouseClick(card->chbUkr, Qt::LeftButton, {}, QPoint(4, card->chbUkr->height() / 2));
      choose(card->dbcbCountry, "Польща");
    }
    auto* edit = card->findChild<QLineEdit*>(control);
    QVERIFY(edit);
    retype(edit, text);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QCOMPARE(card->CheckDocumentFields(), message.isEmpty());
    if (!message.isEmpty()) {
      QCOMPARE(dialogs.last().text, message);
      QVERIFY(activate(card));
      QTRY_VERIFY(edit->hasFocus());
    }
  }

  // The save checks in order: two states of one date, then the diplomas of every education
  // (naming the tab that fails, whichever is shown).
  void statesAndDiplomas() {
    setUp("insert into tavn.emp_education (emp_education_id, employee_id, date_begin, "
          "date_end, diploma_seria, diploma_number, is_student, education_type_id, "
          "emp_education_order, speciality_id, custom_vnz_id) values "
          "('TSEDU0000001', 'TSEMP0000002', date '2002-09-01', date '2007-06-30', 'ЖТ', '1', 0, "
          "1, 1, '011', 'TSVNZ0000001'), "
          "('TSEDU0000002', 'TSEMP0000002', date '2015-09-01', null, 'ЖТ', '2', 0, 1, 2, '011', "
          "'TSVNZ0000001')");
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    QCOMPARE(card->tcEducation->count(), 2);
    card->pcEmpAnketa->setCurrentWidget(card->tsEmpState);
    // The state dialog: a long leave from the day the employee began working.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<pupils::TfrmChangeState*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QVERIFY(pickFromList(dialog->dbcbState(), "Довготривала відпустка"));
      dialog->dbdtpActualFrom()->setDateTime(QDateTime(QDate(2020, 9, 1), QTime(0, 0)));
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    card->biAddState->trigger();
    ora::TOracleDataSetEx* states = card->Module()->odsEmployeeState;
    QCOMPARE(states->FieldByName("EMPLOYEE_STATE_ID")->AsInteger(), 4);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text,
             QString("Дата \"Актуально Від\" повинна бути заповнена, та на одну дату не може "
                     "бути зареєстровано два статуси."));
    QVERIFY(states->Locate("IS_OLD_STATE", {0}));
    states->Edit();
    states->FieldByName("ACTUAL_FROM")->SetValue(QDate::currentDate());
    states->Post();
    // The first tab is shown; the second one fails.
    card->tcEducation->setCurrentIndex(0);
    dialogs.click("OK");
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text,
             QString("На закладці \"Освіта 2\" необхідно\nабо заповнити поле \"Дата закінчення "
                     "навчання\",\nабо поставити галочку \"Студент\",\nабо поставити галочку "
                     "\"Навчається заочно\"."));
    QCOMPARE(card->tcEducation->currentIndex(), 1);
    QVERIFY(activate(card));
    QTRY_VERIFY(card->dbdteEducEnd->hasFocus());
    // A student needs no diploma.
    QTest::mouseClick(card->dbchbStudent, Qt::LeftButton, {}, QPoint(4, 4));
    dialogs.click("OK");
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select count(*) || ' ' || max(employee_state_id) from tavn.hist_emp_state "
                "where employee_id = 'TSEMP0000002'"),
             QString("2 4"));
    QCOMPARE(db("select is_student from tavn.emp_education where emp_education_id = "
                "'TSEDU0000002'"),
             QString("1"));
    QVERIFY(!card->biSaveAnketa->isEnabled());
  }

  // A version of the card may be dated today, never tomorrow.
  void historyDate_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("saved");
    QTest::newRow("today") << 0 << true;
    QTest::newRow("tomorrow") << 1 << false;
  }
  void historyDate() {
    QFETCH(int, days);
    QFETCH(bool, saved);
    setUp("insert into tavn.hist_employee (employee_id, actual_from, last_name, first_name, "
          "address, identification_code, passport_serial, passport_number, "
          "passport_organization, passport_date, clock_number, methodical_union_id, country_id, "
          "employee_type_id, place_type_id) values ('TSEMP0000003', date '2021-01-10', "
          "'Василенко', 'Олена', 'вул. Лісова, 3', '3333333333', 'АБ', '333333', 'РВ', "
          "date '2002-01-01', '13', 0, 380, 2, 0)");
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    TfrmEmployeeAnketa* card =
        EmployeeAnketaHistExecute("TSEMP0000003", "", nullptr, QDate(2021, 1, 10), nullptr);
    QVERIFY(card);
    const QDate date = QDate::currentDate().addDays(days);
    retype(card->dbdteActualFrom, date.toString("dd.MM.yyyy"));
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QCOMPARE(card->isSaveChanges(), saved);
    if (!saved) {
      QCOMPARE(dialogs.last().text, QString("Дата в історії не може бути більшою за сьогоднішню."));
      QVERIFY(activate(card));
      QTRY_VERIFY(card->dbdteActualFrom->hasFocus());
    }
    QCOMPARE(db("select count(*) from tavn.hist_employee where actual_from = current_date"),
             QString(saved ? "1" : "0"));
  }

  // Each name of the constraint table: the server's words and the control that takes the
  // focus (on the live card).
  void constraintNames_data() {
    QTest::addColumn<QString>("raise");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("control");
    auto check = [](const char* name) {
      return QString("select tavn.test_raise('23514', '%1') from dual").arg(name);
    };
    auto unique = [](const char* name) {
      return QString("select tavn.test_raise('23505', '%1') from dual").arg(name);
    };
    QTest::newRow("AK_EMPLOYEE_DEP") << unique("AK_EMPLOYEE_DEP")
                                     << "Цей клас уже має класного керівника." << "dbeDepartment";
    QTest::newRow("AK_EMPLOYEE_IC") << unique("AK_EMPLOYEE_IC")
                                    << "Співробітник з таким ідентифікаційним кодом уже існує."
                                    << "dbeIPN";
    QTest::newRow("AK_EMPLOYEE_PASS") << unique("AK_EMPLOYEE_PASS")
                                      << "Співробітник з таким паспортом уже існує."
                                      << "dbePassportNumber";
    QTest::newRow("PK_HIST_EMP_STATE")
        << unique("PK_HIST_EMP_STATE")
        << "На одну дату не може бути зареєстровано два стани співробітника."
        << "dbgEmployeeState";
    QTest::newRow("CH_EMP_PASSPORT_DATE")
        << check("CH_EMP_PASSPORT_DATE")
        << "Дата видачі паспорта має бути пізнішою за дату народження і не пізнішою за сьогодні."
        << "dbdtePassportDate";
    QTest::newRow("cnstTeachLoadErr")
        << "select pck_error.raise_application_error(-20606, 'Є навантаження.') from dual"
        << "Є навантаження." << "dbgDiscipline";
    QTest::newRow("cnstErrYoungPension")
        << "select pck_error.raise_application_error(-20604, 'Молодий пенсіонер.') from dual"
        << "Молодий пенсіонер." << "dbcbPension";
    QTest::newRow("cnstErrorStateMoveNumber")
        << "select pck_error.raise_application_error(-20607, 'Стан раніше.') from dual"
        << "Стан раніше." << "";
    QTest::newRow("FK_EMP_EDUC_DISC_EMP_ATTEST child row")
        << "select tavn.test_raise('23503', 'FK_EMP_EDUC_DISC_EMP_ATTEST') from dual"
        << "Запис не можна видалити: на нього посилаються інші записи." << "dbgEducDiscipline";
  }
  void constraintNames() {
    QFETCH(QString, raise);
    QFETCH(QString, message);
    QFETCH(QString, control);
    // An education's disciplines are refused only on a card that has an education.
    if (raise.contains("23503"))
      setUp("insert into tavn.dict_constraint_message (constraint_name, constraint_key, message) "
            "values ('FK_EMP_EDUC_DISC_EMP_ATTEST', 'DU', 'Запис не можна видалити: на нього "
            "посилаються інші записи.') on conflict do nothing; "
            "insert into tavn.emp_education (emp_education_id, employee_id, date_begin, "
            "date_end, diploma_seria, diploma_number, is_student, education_type_id, "
            "emp_education_order, speciality_id, custom_vnz_id) values ('TSEDU0000001', "
            "'TSEMP0000002', date '2002-09-01', date '2007-06-30', 'ЖТ', '1', 0, 1, 1, '011', "
            "'TSVNZ0000001')");
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{raise};
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    bool shown = false;
    try {
      query.Execute();
    } catch (const std::exception& e) {
      shown = card->ShowConstraintError(e);
    }
    QVERIFY(shown);
    QCOMPARE(dialogs.last().text, message);
    QVERIFY(activate(card));
    if (!control.isEmpty()) QTRY_VERIFY(card->findChild<QWidget*>(control)->hasFocus());
  }

  // The card's lists are guarded by the employee's version, as its row is: another user's
  // save of the card since this one read it (here of its supplement) refuses a save of lists
  // alone with the common message, and the typed rate stays; a supplement row another user
  // deleted is not "updated" either. Read anew, the card saves its lists twice in a row: the
  // second save sends the version the first one left.
  void listsSavedMeanwhileAreNotOverwritten() {
    const auto rate = [] {
      return db("select coalesce(max(rate)::text, '-') from tavn.emp_adv_salary "
                "where employee_id = 'TSEMP0000002'");
    };
    const QString deleteSupplement =
        "call pck_employee.employee_touch('TSEMP0000002', '%1', null); "
        "call pck_employee.emp_adv_salary_delete('TSEMP0000002')";
    const QString changeSupplement =
        "call pck_employee.employee_touch('TSEMP0000002', '%1', null); "
        "call pck_employee.emp_adv_salary_update('TSEMP0000002', 2, %2, null)";
    for (const bool deleted : {false, true}) {
      setUp(kStaffFixture);
      TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
      QVERIFY(card);
      typeRate(card, "16");
      QCOMPARE(otherWorkstation(deleted ? deleteSupplement.arg(cardVersion())
                                        : changeSupplement.arg(cardVersion()).arg(12)),
               QString());
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      QVERIFY(!card->isSaveChanges());
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
      QCOMPARE(rate(), QString(deleted ? "-" : "12"));
      QCOMPARE(card->Module()->odsAdvSalary->FieldByName("RATE")->AsInteger(), 16);
      QVERIFY(card->Module()->odsAdvSalary->UpdatesPending());
      QVERIFY(card->biSaveAnketa->isEnabled());
      card->ConfirmSave = false;
      card->close();
    }
    setUp(kStaffFixture);
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    for (const QString value : {"16", "18"}) {
      typeRate(card, value);
      ScopedDialogResponder dialogs;
      QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
      QCOMPARE(rate(), value);
    }
    // A card that read the version before these saves is refused in its turn.
    QVERIFY(otherWorkstation(changeSupplement.arg("0").arg(12)).contains("Запис змінено"));
  }

  // Another workstation saved the card since this one read it: the changed name is refused
  // with the common message and stays typed, nothing is written; so is a plain SQL call with
  // the old version. The card read anew saves the same change.
  void cardSavedMeanwhileIsNotOverwritten() {
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    const QString read = cardVersion();
    retype(card->dbcbFirstName->lineEdit(), "Павло");
    QCOMPARE(otherWorkstation(
                 QString("call pck_employee.employee_touch('TSEMP0000002', '%1', null)").arg(read)),
             QString());
    QVERIFY(cardVersion() != read);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      QVERIFY(!card->isSaveChanges());
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(db("select first_name from tavn.employee where employee_id = 'TSEMP0000002'"),
             QString("Петро"));
    QCOMPARE(card->dbcbFirstName->currentText(), QString("Павло"));
    QVERIFY(card->biSaveAnketa->isEnabled());
    QVERIFY(otherWorkstation(QString("call pck_employee.employee_touch('TSEMP0000002', '%1', "
                                     "null)")
                                 .arg(read))
                .contains("Запис змінено"));
    card->ConfirmSave = false;
    card->close();
    QApplication::processEvents();
    card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    retype(card->dbcbFirstName->lineEdit(), "Павло");
    ScopedDialogResponder dialogs;
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select first_name from tavn.employee where employee_id = 'TSEMP0000002'"),
             QString("Павло"));
  }

  // A save the server refuses after the card's row was written (its supplement's rate, out of
  // a range the dictionary narrowed meanwhile) rolls the row back as well; the card still holds
  // the version it read, so once the reason is gone the same card saves.
  void correctedCardSavesAfterARefusal() {
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    retype(card->dbcbFirstName->lineEdit(), "Павло");
    typeRate(card, "16");
    setUp("update tavn.dict_adv_salary_type set max_rate = 10 where adv_salary_type_id = 2");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Ставка надбавки має бути в допустимому діапазоні її типу."));
    QCOMPARE(db("select e.first_name || ' ' || s.rate from tavn.employee e join "
                "tavn.emp_adv_salary s on s.employee_id = e.employee_id "
                "where e.employee_id = 'TSEMP0000002'"),
             QString("Петро 15"));
    setUp("update tavn.dict_adv_salary_type set max_rate = 20 where adv_salary_type_id = 2");
    dialogs.click("OK");
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select e.first_name || ' ' || s.rate from tavn.employee e join "
                "tavn.emp_adv_salary s on s.employee_id = e.employee_id "
                "where e.employee_id = 'TSEMP0000002'"),
             QString("Павло 16"));
  }

  // A save the server refuses commits nothing and keeps every edit on the card.
  void refusedSaveKeepsEverything() {
    TfrmEmployeeAnketa* card = openCard(staffUsers().admin, "TSEMP0000002");
    QVERIFY(card);
    retype(card->dbcbFirstName->lineEdit(), "Павло");
    card->pcEmpAnketa->setCurrentWidget(card->tsEmpState);
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<pupils::TfrmChangeState*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QVERIFY(pickFromList(dialog->dbcbState(), "Довготривала відпустка"));
      dialog->dbdtpActualFrom()->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    card->biAddState->trigger();
    QCOMPARE(card->Module()->odsEmployeeState->FieldByName("EMPLOYEE_STATE_ID")->AsInteger(), 4);
    retype(card->dbeIPN, "1111111111");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Співробітник з таким ідентифікаційним кодом уже існує."));
    QVERIFY(activate(card));
    QTRY_VERIFY(card->dbeIPN->hasFocus());
    QCOMPARE(db("select first_name || ' ' || (select count(*) from tavn.hist_emp_state where "
                "employee_id = 'TSEMP0000002') from tavn.employee where employee_id = "
                "'TSEMP0000002'"),
             QString("Петро 1"));
    QCOMPARE(card->dbcbFirstName->currentText(), QString("Павло"));
    QCOMPARE(card->Module()->odsEmployeeState->RecordCount(), 2);
    QVERIFY(card->biSaveAnketa->isEnabled());
    retype(card->dbeIPN, "2222222229");
    dialogs.click("OK");
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select first_name || ' ' || (select count(*) from tavn.hist_emp_state where "
                "employee_id = 'TSEMP0000002') from tavn.employee where employee_id = "
                "'TSEMP0000002'"),
             QString("Павло 2"));
  }
};

TAVN_TEST_MAIN(TestEmployeeAnketa)
#include "tst_employeeanketa.moc"
