// The pages of the employee's card as a user works them (education tabs, states, the
// methodical union and the class, supplements, privileges with their documents), the
// employee search opened from the staff list, and the institution picker of the education
// page.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cDBCheckListBoxAdv.h"
#include "cEmpAnketa.h"
#include "uForms.h"
#include "cPreference.h"
#include "ScopedDialogResponder.h"
#include "fDepartmentTree.h"
#include <QTreeWidget>
#include "cEMailLabel.h"
#include "cGridCommander.h"
#include "cGridCommanderIntf.h"
#include "uColors.h"
#include "dmEmpAnketa.h"
#include "fChangeState.h"
#include "fDocInfoEditor.h"
#include "fEducationalInstitution.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeTree.h"
#include "fMainTavn.h"
#include "fSearchEmployee.h"
#include "uFormComponents.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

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

// Opens the drop-down and clicks the item, as the user does.
void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text + " is not offered"));
  QVERIFY(activate(combo));
  FocusControlOnPage(combo);
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
}

// Clicks a radio button or a check box on its mark, as the user does.
void clickMark(QAbstractButton* button) {
  QVERIFY(activate(button));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

// Two educations of Бойко, complete enough to be saved.
const char kTwoEducations[] =
    "insert into tavn.emp_education (emp_education_id, employee_id, date_begin, date_end, "
    "diploma_seria, diploma_number, is_student, education_type_id, emp_education_order, "
    "speciality_id, custom_vnz_id, faculty) values "
    "('TSEDU0000001', 'TSEMP0000002', date '2002-09-01', date '2007-06-30', 'ЖТ', '1', 0, 1, 1, "
    "'011', 'TSVNZ0000001', 'Фізичний'), "
    "('TSEDU0000002', 'TSEMP0000002', date '2015-09-01', date '2017-06-30', 'ЖТ', '2', 0, 1, 2, "
    "'011', 'TSVNZ0000001', 'Історичний')";

// Answers the state dialog that opens next.
void answerStateDialog(const QString& state, const QDateTime& from) {
  QTimer::singleShot(0, [state, from] {
    auto* dialog = qobject_cast<pupils::TfrmChangeState*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QVERIFY(pickFromList(dialog->dbcbState(), state));
    dialog->dbdtpActualFrom()->setDateTime(from);
    QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
  });
}

} // namespace

class TestEmployeePages : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmEmployeeAnketa* openCard(const QString& id) {
    if (!logOnStaff(**main_, staffUsers().admin)) return nullptr;
    if (!openStaffList(**main_)) return nullptr;
    EmployeeAnketaExecute(id, "", nullptr);
    TfrmEmployeeAnketa* card = lastCard(**main_);
    if (card) activate(card);
    return card;
  }

  TfrmSearchEmployee* openSearch(const QStringList& node) {
    if (!logOnStaff(**main_, staffUsers().admin)) return nullptr;
    TfrmEmployeeTree* list = openStaffList(**main_);
    if (!list) return nullptr;
    if (!node.isEmpty()) list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), node));
    if (!list->biSearchEmployee->isVisible()) return nullptr;
    list->biSearchEmployee->trigger();
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* search = qobject_cast<TfrmSearchEmployee*>(child)) return search;
    return nullptr;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareStaffTests();
  }

  void init() { main_ = newMainWindow(kStaffFixture); }
  void cleanup() { main_.reset(); }

  // No education: one tab "1 освіта", which the first added education fills; a second one
  // is refused while the first lacks its begin date.
  void firstEducationFillsTheEmptyTab() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsEducation);
    QCOMPARE(card->tcEducation->count(), 1);
    QCOMPARE(card->tcEducation->tabText(0), QString("1 освіта"));
    QVERIFY(card->biAddEducation->isEnabled());
    card->biAddEducation->trigger();
    QCOMPARE(card->tcEducation->count(), 1);
    QCOMPARE(card->Module()->odsEmpEducation->RecordCount(), 1);
    QCOMPARE(card->Module()->odsEmpEducation->FieldByName("EDUCATION_TYPE_ID")->AsInteger(), 0);
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    card->biAddEducation->trigger();
    QCOMPARE(dialogs.last().text,
             QString("Необхідно заповнити поле \"Дата початку навчання\" на закладці \"Освіта "
                     "1\"."));
    QCOMPARE(card->tcEducation->count(), 1);
  }

  // Pressing tab 2 and dropping it on tab 1 swaps the educations; saved, the former second
  // is the first. A click on another tab is refused while the shown education lacks a
  // required field.
  void dragSwapsEducations() {
    setUp(kTwoEducations);
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsEducation);
    QTabBar* tabs = card->tcEducation;
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(card->dbeFaculty->text(), QString("Фізичний"));
    QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(card->dbeFaculty->text(), QString("Історичний"));
    QVERIFY(!card->biSaveAnketa->isEnabled());
    QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QString("1 освіта"));
    QCOMPARE(card->dbeFaculty->text(), QString("Історичний"));
    QVERIFY(card->biSaveAnketa->isEnabled());

    // The shown education without its begin date keeps the other tab from showing.
    QVERIFY(activate(card->dbdteEducBegin));
    card->dbdteEducBegin->setFocus();
    card->dbdteEducBegin->selectAll();
    QTest::keyClick(card->dbdteEducBegin, Qt::Key_Delete);
    QTest::keyClick(card->dbdteEducBegin, Qt::Key_Tab);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      QTest::mousePress(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
      QTest::mouseRelease(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
      QCOMPARE(dialogs.last().text,
               QString("Необхідно заповнити поле \"Дата початку навчання\" на закладці "
                       "\"Освіта 1\"."));
      QCOMPARE(tabs->currentIndex(), 0);
    }
    card->Module()->odsEmpEducation->FieldByName("DATE_BEGIN")->SetValue(QDate(2015, 9, 1));
    ScopedDialogResponder dialogs;
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select emp_education_order from tavn.emp_education where emp_education_id = "
                "'TSEDU0000002'"),
             QString("1"));
  }

  // Type 0 or 20 on the only education takes its disciplines away.
  void typeWithoutDisciplines_data() {
    QTest::addColumn<QString>("type");
    QTest::newRow("0") << "Невизначена";
    QTest::newRow("20") << "Базова загальна середня";
  }
  void typeWithoutDisciplines() {
    QFETCH(QString, type);
    setUp("insert into tavn.emp_education (emp_education_id, employee_id, date_begin, "
          "date_end, diploma_seria, diploma_number, is_student, education_type_id, "
          "emp_education_order, speciality_id, custom_vnz_id) values ('TSEDU0000001', "
          "'TSEMP0000002', date '2002-09-01', date '2007-06-30', 'ЖТ', '1', 0, 1, 1, '011', "
          "'TSVNZ0000001'); insert into tavn.emp_educ_discipline (emp_educ_discipline_id, "
          "employee_id, discipline_id) values ('TSEED0000001', 'TSEMP0000002', 9)");
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsEducation);
    ora::TOracleDataSetEx* disciplines = card->Module()->odsEmpEducDiscipline;
    QCOMPARE(disciplines->RecordCount(), 1);
    QVERIFY(card->dbgEducDiscipline->isEnabled());
    choose(card->dbcbEducationType, type);
    QTRY_VERIFY(disciplines->IsEmpty());
    QVERIFY(!card->dbgEducDiscipline->isEnabled());
    QVERIFY(!card->biAddEducDiscipline->isEnabled());
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select count(*) from tavn.emp_educ_discipline"), QString("0"));
  }

  // A state dated between two others stands between them, ending where the newer begins.
  void stateBetweenTwoOthers() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000004");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsEmpState);
    QVERIFY(card->biAddState->isEnabled());
    answerStateDialog("Довготривала відпустка", QDateTime(QDate(2021, 1, 10), QTime(9, 0)));
    card->biAddState->trigger();
    ora::TOracleDataSetEx* states = card->Module()->odsEmployeeState;
    QStringList rows;
    for (states->First(); !states->Eof(); states->Next())
      rows << states->FieldByName("ACTUAL_FROM")->AsDate().toString("yyyy-MM-dd") + " " +
                  states->FieldByName("EMPLOYEE_STATE_NAME")->AsString() + " " +
                  (states->FieldByName("ACTUAL_TO")->IsNull()
                       ? QString("-")
                       : states->FieldByName("ACTUAL_TO")->AsDate().toString("yyyy-MM-dd"));
    QCOMPARE(rows, (QStringList{"2023-06-30 Звільнений -",
                                "2021-01-10 Довготривала відпустка 2023-06-30",
                                "2019-09-01 Працює 2023-06-30"}));
  }

  // Union "0" unticks and disables the leader.
  void unionZeroUnticksTheLeader() {
    setUp("update tavn.employee set methodical_union_id = 2, is_met_union_leader = 1 "
          "where employee_id = 'TSEMP0000002'");
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsDiscipline);
    QVERIFY(card->dbchbMetUnionLeader->isChecked());
    QVERIFY(card->dbchbMetUnionLeader->isEnabled());
    choose(card->dbcbMethodicalUnion, "Не визначено");
    QTRY_VERIFY(!card->dbchbMetUnionLeader->isChecked());
    QVERIFY(!card->dbchbMetUnionLeader->isEnabled());
    QCOMPARE(card->Anketa()->FieldByName("IS_MET_UNION_LEADER")->AsInteger(), 0);

  }

  // A supplement's rate above its type's maximum becomes the maximum at once.
  void supplementClampedToItsRange() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsAdvSalary);
    grids::TDBGridComboEh* grid = card->dbgAdvSalary;
    QVERIFY(activate(grid));
    const int column = grid->FindColumn("RATE");
    const QRect cell = grid->visualRect(grid->model()->index(0, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY2(editor && editor != grid, editor ? editor->metaObject()->className() : "none");
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->selectAll();
    QTest::keyClicks(editor, "45");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(card->Module()->odsAdvSalary->FieldByName("RATE")->AsInteger(), 20);
  }

  // The detail grids as painted: other cells striped white and the streak colour by row,
  // read-only columns and the states read from the server in the read-only colour.
  void detailGridColours() {
    setUp("insert into tavn.emp_gov_award (emp_gov_award_id, employee_id, government_award_id, "
          "award_date, certificate_number) values "
          "('TSAWD0000001', 'TSEMP0000002', 2, date '2015-05-20', 'ЗУ-1'), "
          "('TSAWD0000002', 'TSEMP0000002', 7, date '2019-10-01', 'ВО-2')");
    // The program's grid commanders stripe the rows; the other cases here run without them.
    grids::InstallGridCommanders();
    const auto restore = qScopeGuard([] { forms::SetGridCommanderFactory({}); });
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    const prefs::TPreference* preference = card->GetPreference();
    QVERIFY(preference);
    const QColor streak = util::ColorToQColor(preference->GetIntParamByNam("CL_GRID_STREAK"));
    const QColor readOnly = util::ColorToQColor(preference->GetIntParamByNam("CL_READ_ONLY"));
    QVERIFY(streak != QColor(Qt::white) && readOnly != QColor(Qt::white) && streak != readOnly);
    const auto background = [](grids::TDBGridComboEh* grid, int row, const char* field,
                               int from = 0) {
      grids::TCellParams cell;
      cell.row = row;
      cell.column = grid->FindColumn(QString::fromLatin1(field), from);
      if (grid->OnGetCellParams) grid->OnGetCellParams(grid, cell);
      return cell.background;
    };
    card->pcEmpAnketa->setCurrentWidget(card->tsPosition);
    grids::TDBGridComboEh* awards = card->dbgEmpAward;
    QCOMPARE(awards->model()->rowCount(), 2);
    for (const char* field : {"GOVERNMENT_AWARD_ID", "AWARD_DATE", "CERTIFICATE_NUMBER"}) {
      QCOMPARE(background(awards, 0, field), QColor(Qt::white));
      QCOMPARE(background(awards, 1, field), streak);
    }
    card->pcEmpAnketa->setCurrentWidget(card->tsAdvSalary);
    grids::TDBGridComboEh* salary = card->dbgAdvSalary;
    QCOMPARE(salary->model()->rowCount(), 1);
    QCOMPARE(background(salary, 0, "RATE"), QColor(Qt::white));
    QCOMPARE(background(salary, 0, "RATE_RANGE"), readOnly);
    // A state read from the server cannot change on the card and looks so.
    card->pcEmpAnketa->setCurrentWidget(card->tsEmpState);
    QVERIFY(card->dbgEmployeeState->model()->rowCount() >= 1);
    QCOMPARE(background(card->dbgEmployeeState, 0, "NOTE"), readOnly);
    card->pcEmpAnketa->setCurrentWidget(card->tsDiscipline);
    grids::TDBGridComboEh* division = card->dbgEmpDivision;
    QCOMPARE(division->model()->rowCount(), 1);
    QCOMPARE(background(division, 0, "DIVISION_ID"), QColor(Qt::white));
    QCOMPARE(background(division, 0, "DIVISION_ID", 1), readOnly);
    QCOMPARE(background(division, 0, "HOURS"), QColor(Qt::white));
    grids::TDBGridComboEh* taught = card->dbgDiscipline;
    QCOMPARE(background(taught, 0, "DISCIPLINE_ID", 1), readOnly);
    QCOMPARE(background(taught, 0, "TEACHING_LOAD"), readOnly);
    QCOMPARE(background(taught, 0, "DATE_BEGIN"), QColor(Qt::white));
    // The short names are shown beside the names.
    const QModelIndex shortName =
        division->model()->index(0, division->FindColumn("DIVISION_ID", 1));
    const QString expected =
        db("select d.division_short_name from tavn.division d join tavn.emp_division e "
           "using (division_id) where e.employee_id = 'TSEMP0000002'");
    QVERIFY(!expected.isEmpty());
    QVERIFY2(shortName.data().toString().startsWith(expected),
             qPrintable(shortName.data().toString()));
  }

  // The free fields sit on the page "Нотатки" under the captions the settings give them.
  void freeFieldsCaptionedBySettings() {
    setUp("update tavn.setting set setting_value = case setting_id "
          "when 'EMP_CST_FLD_1' then 'Хобі' when 'EMP_CST_FLD_2' then 'Розмір одягу' "
          "else null end where setting_id in ('EMP_CST_FLD_1', 'EMP_CST_FLD_2', 'EMP_CST_FLD_3')");
    setUp("update tavn.employee set custom1 = 'Шахи' where employee_id = 'TSEMP0000002'");
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    QTabBar* tabs = card->pcEmpAnketa->tabBar();
    const int note = card->pcEmpAnketa->indexOf(card->tsNote);
    QCOMPARE(tabs->tabText(note), "Нотатки");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(note).center());
    QCOMPARE(card->pcEmpAnketa->currentWidget(), card->tsNote);
    const auto label = [card](const char* name) {
      return card->tsNote->findChild<QLabel*>(QString::fromLatin1(name));
    };
    QVERIFY(label("lblCustom1") && label("lblCustom2") && label("lblCustom3"));
    QCOMPARE(label("lblCustom1")->text(), "Хобі");
    QCOMPARE(label("lblCustom2")->text(), "Розмір одягу");
    QCOMPARE(label("lblCustom3")->text(), "");
    auto* first = card->tsNote->findChild<QLineEdit*>("dbeCustom1");
    QVERIFY(first && first->isVisible());
    QCOMPARE(label("lblCustom1")->buddy(), first);
    QCOMPARE(first->text(), "Шахи");
    QVERIFY(!card->tsWorkData->findChild<QLineEdit*>("dbeCustom1"));
  }

  // Citizenship: the box and the list agree both ways; the pension by privileges goes with a
  // pension; the e-mail is shown in its label as it is typed.
  void generalPageRules() {
    setUp("update tavn.employee set country_id = 380, pension_id = 1, is_pension_fasility = 1 "
          "where employee_id = 'TSEMP0000002'");
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsGeneralData);
    ora::TOracleDataSet* record = card->Anketa();
    QVERIFY(card->chbUkr->isChecked());
    QVERIFY(!card->dbcbCountry->isEnabled());
    QVERIFY(activate(card->chbUkr));
    QTest::mouseClick(card->chbUkr, Qt::LeftButton, {}, QPoint(4, card->chbUkr->height() / 2));
    QVERIFY(!card->chbUkr->isChecked());
    QVERIFY(card->dbcbCountry->isEnabled());
    QCOMPARE(record->FieldByName("COUNTRY_ID")->AsInteger(), 0);
    choose(card->dbcbCountry, "Польща");
    QVERIFY(!card->chbUkr->isChecked());
    QVERIFY(card->dbcbCountry->isEnabled());
    choose(card->dbcbCountry, "Україна");
    QTRY_VERIFY(card->chbUkr->isChecked());
    QVERIFY(!card->dbcbCountry->isEnabled());
    QCOMPARE(record->FieldByName("COUNTRY_ID")->AsInteger(), 380);

    auto* email = card->findChild<controls::TEMailLabel*>("lblEMail");
    QVERIFY(email);
    QCOMPARE(email->DefCaption(), "E-mail: ");
    card->dbeEMail->selectAll();
    QTest::keyClicks(card->dbeEMail, "boiko@school.ua");
    QCOMPARE(email->EMail(), "boiko@school.ua");

    card->pcEmpAnketa->setCurrentWidget(card->tsWorkData);
    QVERIFY(card->dbchbPensionFasility->isEnabled());
    QVERIFY(card->dbchbPensionFasility->isChecked());
    choose(card->dbcbPension, "Не пенсіонер");
    QTRY_VERIFY(!card->dbchbPensionFasility->isEnabled());
    QVERIFY(!card->dbchbPensionFasility->isChecked());
    QCOMPARE(record->FieldByName("IS_PENSION_FASILITY")->AsInteger(), 0);
    choose(card->dbcbPension, "Пенсіонер за віком");
    QTRY_VERIFY(card->dbchbPensionFasility->isEnabled());
  }

  // The sex is the radio group "Стать * " and the name lists follow it: a woman's card offers
  // women's names, choosing "Чоловік" offers men's and keeps the names entered; the names
  // picked from the drop-downs are saved with the sex.
  void sexChoosesTheNameLists() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000001");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsGeneralData);
    ora::TOracleDataSet* record = card->Anketa();
    QCOMPARE(card->dbrgSex->title(), QString("Стать * "));
    QCOMPARE(card->rbMale->text(), QString("Чоловік"));
    QCOMPARE(card->rbFemale->text(), QString("Жінка"));
    QVERIFY(card->rbFemale->isChecked());
    QVERIFY(!card->rbMale->isChecked());
    QCOMPARE(card->dbcbFirstName->currentText(), QString("Ганна"));
    QCOMPARE(card->dbcbMiddleName->currentText(), QString("Петрівна"));
    QCOMPARE(card->dbcbFirstName->count(), 499);
    QVERIFY(card->dbcbFirstName->findText("Ганна") >= 0);
    QCOMPARE(card->dbcbFirstName->findText("Петро"), -1);
    QVERIFY(card->dbcbMiddleName->findText("Петрівна") >= 0);

    clickMark(card->rbMale);
    QCOMPARE(record->FieldByName("SEX_ID")->AsInteger(), 1);
    QVERIFY(card->rbMale->isChecked());
    QVERIFY(!card->rbFemale->isChecked());
    QCOMPARE(card->dbcbFirstName->count(), 365);
    QCOMPARE(card->dbcbFirstName->findText("Ганна"), -1);
    QCOMPARE(card->dbcbMiddleName->findText("Петрівна"), -1);
    QCOMPARE(card->dbcbFirstName->currentText(), QString("Ганна"));

    choose(card->dbcbFirstName, "Ярослав");
    choose(card->dbcbMiddleName, "Іванович");
    QCOMPARE(record->FieldByName("FIRST_NAME")->AsString(), QString("Ярослав"));
    QCOMPARE(record->FieldByName("MIDDLE_NAME")->AsString(), QString("Іванович"));
    // A name the lists do not hold is typed as it is.
    QVERIFY(activate(card->dbcbMiddleName));
    card->dbcbMiddleName->lineEdit()->selectAll();
    typeText(card->dbcbMiddleName->lineEdit(), "Ґедзьович");
    QTest::keyClick(card->dbcbMiddleName->lineEdit(), Qt::Key_Tab);
    QCOMPARE(record->FieldByName("MIDDLE_NAME")->AsString(), QString("Ґедзьович"));
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select sex_id || ' ' || first_name || ' ' || middle_name from tavn.employee "
                "where employee_id = 'TSEMP0000001'"),
             QString("1 Ярослав Ґедзьович"));
  }

  // A new card enters the sex group with a man chosen; a click on "Жінка" makes it a woman's
  // card with women's names.
  void newCardChoosesAWoman() {
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    TfrmEmployeeTree* list = openStaffList(**main_);
    QVERIFY(list);
    list->biAddEmpAnketa->trigger();
    TfrmEmployeeAnketa* card = lastCard(**main_);
    QVERIFY(card);
    QVERIFY(activate(card));
    QTRY_VERIFY(card->rbMale->hasFocus());
    QVERIFY(card->rbMale->isChecked());
    QCOMPARE(card->Anketa()->FieldByName("SEX_ID")->AsInteger(), 1);
    QVERIFY(card->dbcbFirstName->findText("Петро") >= 0);
    clickMark(card->rbFemale);
    QVERIFY(card->rbFemale->isChecked());
    QVERIFY(!card->rbMale->isChecked());
    QCOMPARE(card->Anketa()->FieldByName("SEX_ID")->AsInteger(), 0);
    QVERIFY(card->dbcbFirstName->findText("Олена") >= 0);
    QCOMPARE(card->dbcbFirstName->findText("Петро"), -1);
    QVERIFY(card->dbcbMiddleName->findText("Іванівна") >= 0);
  }

  // A class that already has its manager is refused by name and the card keeps its class;
  // a free class is taken with its study year.
  void classWithAManagerRefused() {
    setUp("insert into tavn.department (department_id, department_name, study_year_id, "
          "parallel_id, alpha, school_id) values ('TSDEP0000002', '6-Б', 2025, 6, 'Б', 51)");
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsDiscipline);
    QString trouble;
    // Picks the class in the year's node of the picker and double-clicks its row.
    const auto pick = [&trouble](const QString& className) {
      QTimer::singleShot(0, [&trouble, className] {
        auto* form = qobject_cast<school::TfrmDepartmentTree*>(QApplication::activeModalWidget());
        if (!form) {
          trouble = "no class picker";
          return;
        }
        // The picker reads its list only while it is the active window, as it is on a desktop.
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form)) {
          trouble = "the class picker is not active";
          form->close();
          return;
        }
        QTreeWidgetItem* year = walk(*form->ftFilterTree(), {"Навчальні роки", "2025/2026"});
        if (!year) {
          trouble = "no node of the year";
          form->close();
          return;
        }
        QTreeWidget* tree = form->ftFilterTree();
        tree->scrollToItem(year);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(year).center());
        // The list follows the node on the window's refresh timer.
        listedRows(*form, "SHOTDEPNAME");
        grids::TDBGridComboEh* grid = form->dbgMain();
        const int column = grid->FindColumn("SHOTDEPNAME") >= 0 ? grid->FindColumn("SHOTDEPNAME") : 0;
        int row = -1;
        for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
          if (grid->model()->index(r, column).data().toString().startsWith(className)) row = r;
        if (row < 0) {
          trouble = "the class is not listed";
          form->close();
          return;
        }
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
      });
    };
    {
      // The picker is driven by hand; the message after it is answered OK.
      ScopedDialogResponder dialogs;
      dialogs.leaveOpen().answer(klarn::mrOk);
      pick("5-А");
      QTest::mouseClick(card->btnDepartmentPick, Qt::LeftButton);
      QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
      QCOMPARE(dialogs.count(), 2);
      QCOMPARE(dialogs.last().type, klarn::mtError);
      QCOMPARE(dialogs.last().text, "Навчальний клас 5-А (2025/2026) вже має керівника.");
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      QVERIFY(card->Anketa()->FieldByName("DEPARTMENT_ID")->IsNull());
      QCOMPARE(card->dbeDepartment->text(), "");
    }
    ScopedDialogResponder none;
    none.leaveOpen();
    pick("6-Б");
    QTest::mouseClick(card->btnDepartmentPick, Qt::LeftButton);
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QCOMPARE(none.count(), 1);  // the picker alone
    QVERIFY2(none.problems().isEmpty(), qPrintable(none.problems().join('\n')));
    QCOMPARE(card->Anketa()->FieldByName("DEPARTMENT_ID")->AsString(), "TSDEP0000002");
    QCOMPARE(card->dbeDepartment->text(), "6-Б (2025/2026)");
  }

  // A privilege that needs a document: Cancel leaves it unticked; OK ticks it with the
  // document shown beside the list and saved with the row.
  void privilegeNeedsADocument() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsPrivileges);
    QListWidget* list = card->clbPrivileges;
    QList<QListWidgetItem*> found = list->findItems("Додаткова оплачувана відпустка", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QListWidgetItem* item = found.first();
    auto tick = [list, item] {
      list->setCurrentItem(item);
      const QRect box = list->visualItemRect(item);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    };
    QTimer::singleShot(0, [] {
      auto* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    tick();
    QCOMPARE(item->checkState(), Qt::Unchecked);
    QVERIFY(card->Module()->odsEmpPrivileges->IsEmpty());

    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<pupils::TfrmDocInfoEditor*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
      for (QLineEdit* edit : edits) {
        if (edit->objectName() == "edtSeries") typeText(edit, "УБД");
        if (edit->objectName() == "edtNumber") typeText(edit, "123456");
        if (edit->objectName() == "edtName") typeText(edit, "Посвідчення учасника бойових дій");
      }
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    tick();
    QCOMPARE(item->checkState(), Qt::Checked);
    QCOMPARE(card->edDocNumber->text(), QString("123456"));
    QVERIFY(card->biChangePrivDoc->isEnabled());
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select privilege_id || ' ' || doc_series || ' ' || doc_number from "
                "tavn.emp_privilege where employee_id = 'TSEMP0000002'"),
             QString("1 УБД 123456"));
  }

  // The institution picker: OK fills the education's institution, Cancel changes nothing.
  void institutionPicker() {
    setUp(kTwoEducations);
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsEducation);
    QTest::mouseClick(card->rbInstRegistry, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(card->btnInstitutionPick->isEnabled());
    auto pick = [](bool ok) {
      QTimer::singleShot(0, [ok] {
        auto* picker =
            qobject_cast<TfrmEducationalInstitution*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        QVERIFY(picker->odsList()->Active());
        QVERIFY(picker->odsList()->Locate("SCHOOL_ID", {9000003}));
        QTest::mouseClick(ok ? static_cast<QWidget*>(picker->bbtnSave())
                             : static_cast<QWidget*>(picker->bbtnCancel()),
                          Qt::LeftButton);
      });
    };
    pick(false);
    QTest::mouseClick(card->btnInstitutionPick, Qt::LeftButton);
    QVERIFY(card->dbeInstitution->text().isEmpty());
    pick(true);
    QTest::mouseClick(card->btnInstitutionPick, Qt::LeftButton);
    QCOMPARE(card->dbeInstitution->text(),
             QString("Київський університет імені Бориса Грінченка"));
    QCOMPARE(card->Module()->odsEmpEducation->FieldByName("EDUC_INSTITUTION_ID")->AsInteger(),
             9000003);
  }

  // Each search field alone, patterns with "*" and "?", a quote in a name; the caption from
  // the node; an empty result leaves the card item off.
  void searchByEachField_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("last name") << "edLastName" << "бойко" << QStringList{"Бойко Петро Іванович"};
    QTest::newRow("star") << "edLastName" << "*нко" << QStringList{"Антоненко Ганна Петрівна", "Василенко Олена Сергіївна", "Гнатенко Іван Олегович"};
    QTest::newRow("question") << "edLastName" << "Б?йко" << QStringList{"Бойко Петро Іванович"};
    QTest::newRow("quote") << "edLastName" << "О'Ніл" << QStringList{"О'Ніл Ірина Петрівна"};
    QTest::newRow("first name") << "edFirstName" << "Олена" << QStringList{"Василенко Олена Сергіївна"};
    QTest::newRow("series") << "edPassportSerial" << "ВК" << QStringList{"О'Ніл Ірина Петрівна"};
    QTest::newRow("number") << "edPassportNumber" << "3333" << QStringList{"Василенко Олена Сергіївна"};
    QTest::newRow("clock number") << "edClockNumber" << "1?" << QStringList{"Антоненко Ганна Петрівна", "Бойко Петро Іванович", "Василенко Олена Сергіївна", "Гнатенко Іван Олегович", "Дячук Марія Андріївна"};
    QTest::newRow("clock part") << "edClockNumber" << "4" << QStringList{"Гнатенко Іван Олегович"};
    QTest::newRow("tax number") << "edIdentificationCode" << "2222" << QStringList{"Бойко Петро Іванович"};
    QTest::newRow("nobody") << "edLastName" << "Ярема" << QStringList{};
  }
  void searchByEachField() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    setUp("insert into tavn.employee (employee_id, last_name, first_name, middle_name, "
          "school_id, employee_type_id, payment_type_id, sex_id, clock_number) values "
          "('TSEMP0000006', 'О''Ніл', 'Ірина', 'Петрівна', 51, 2, 1, 0, '26'); "
          "insert into tavn.emp_personal (employee_id, passport_serial, passport_number) "
          "values ('TSEMP0000006', 'ВК', '666666'); "
          "insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, "
          "actual_from) values ('TSHES0000061', 'TSEMP0000006', 1, date '2021-09-01')");
    TfrmSearchEmployee* search = openSearch({});
    QVERIFY(search);
    QVERIFY(activate(search));
    search->chbCurrentNode->setChecked(false);
    auto* edit = search->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setFocus();
    typeText(edit, text);
    try {
      QTest::keyClick(edit, Qt::Key_Return);
    } catch (const std::exception& e) {
      QFAIL(e.what());
    }
    QStringList names;
    ora::TOracleDataSet* ds = search->odsSearchEmp;
    QVERIFY(ds->Active());
    for (ds->First(); !ds->Eof(); ds->Next()) names << ds->FieldByName("EMP_NAME")->AsString();
    QCOMPARE(names, found);
    QCOMPARE(search->biEmployeeEdit->isEnabled(), !found.isEmpty());
  }

  // Searched in the selected node, the caption names it and only its employees are found;
  // unticked, the caption is plain and all are searched.
  void searchInTheNode() {
    TfrmSearchEmployee* search = openSearch({"Стани співробітників", "Звільнений"});
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QString("Пошук співробітника - Стан: Звільнений"));
    QVERIFY(activate(search));
    search->edLastName->setFocus();
    typeText(search->edLastName, "*");
    QTest::keyClick(search->edLastName, Qt::Key_Return);
    QCOMPARE(search->odsSearchEmp->RecordCount(), 1);
    QCOMPARE(search->odsSearchEmp->FieldByName("EMP_NAME")->AsString(),
             QString("Гнатенко Іван Олегович"));
    QTest::mouseClick(search->chbCurrentNode, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(search->windowTitle(), QString("Пошук співробітника "));
    search->biSearchEmployee->trigger();
    QCOMPARE(search->odsSearchEmp->RecordCount(), 5);
    // Ctrl+Enter in the grid opens the card of the row.
    search->odsSearchEmp->Locate("EMPLOYEE_ID", {"TSEMP0000003"});
    QVERIFY(activate(search->dbgMain()));
    search->dbgMain()->setFocus();
    QTest::keyClick(search->dbgMain(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(lastCard(**main_));
    QCOMPARE(lastCard(**main_)->dbeLastName->text(), QString("Василенко"));
  }
};

TAVN_TEST_MAIN(TestEmployeePages)
#include "tst_employeepages.moc"
