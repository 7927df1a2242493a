// The staff list as users meet it: opened from the main menu after a logon, its items
// following the row, the dismissal refused where it must be, the pickers, the count under the
// deeper levels of the tree, the account editor's link, and the two wizards driven page by page.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "DataSetModel.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cStrings.h"
#include "cUMUserUserGroupInfo.h"
#include "dmMain.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeFireWizard.h"
#include "fEmployeeTree.h"
#include "fMainTavn.h"
#include "fRestoreEmployeeWizard.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString today() { return QDate::currentDate().toString("dd.MM.yyyy"); }

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// Drives the modal window that opens next; the steps run while it is shown.
template <typename Form>
bool whileShown(ScopedDialogResponder& dialogs, const std::function<void(Form&)>& steps,
                const std::function<void()>& open, const QStringList& answers = {}) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
    if (!form) return;
    ran = true;
    steps(*form);
  });
  dialogs.leaveOpen();  // the window itself: the steps drive it
  for (const QString& answer : answers) dialogs.click(answer);
  open();
  return ran;
}

void next(wizards::TfrmTemplateWizard& wizard) { QTest::mouseClick(wizard.btnNext(), Qt::LeftButton); }

void typeDate(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

} // namespace

class TestEmployeeTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmEmployeeTree* list_ = nullptr;

  void openList(const QString& user) {
    QVERIFY(logOnStaff(**main_, user));
    list_ = openStaffList(**main_);
    QVERIFY(list_);
    list_->ftFilterTree()->setCurrentItem(walk(*list_->ftFilterTree(), {"Стани співробітників"}));
  }

  void goTo(const QString& name) {
    QStringList names = listedRows(*list_, "EMP_NAME");
    QVERIFY2(list_->odsList()->Locate("EMP_NAME", {name}), qPrintable(names.join(", ")));
    list_->RefreshItemsState();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareStaffTests();
  }

  void init() { main_ = newMainWindow(kStaffFixture); }

  void cleanup() {
    list_ = nullptr;
    main_.reset();
  }

  // Every employee with his current state; the dismissed one can be restored, not dismissed,
  // every other one the reverse.
  void dismissedCanBeRestoredOthersDismissed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fire");
    QTest::addColumn<bool>("restore");
    QTest::newRow("dismissed") << "Гнатенко Іван Олегович" << false << true;
    QTest::newRow("working") << "Василенко Олена Сергіївна" << true << false;
  }
  void dismissedCanBeRestoredOthersDismissed() {
    QFETCH(QString, name);
    QFETCH(bool, fire);
    QFETCH(bool, restore);
    openList(staffUsers().admin);
    QCOMPARE(listedRows(*list_, "EMP_NAME"),
             (QStringList{"Антоненко Ганна Петрівна", "Бойко Петро Іванович",
                          "Василенко Олена Сергіївна", "Гнатенко Іван Олегович",
                          "Дячук Марія Андріївна"}));
    goTo(name);
    QVERIFY(list_->biEditEmpAnketa->isEnabled());
    QCOMPARE(list_->biRunFireWizard->isEnabled(), fire);
    QCOMPARE(list_->biRunRestoreWizard->isEnabled(), restore);
  }

  // An empty list offers only a new card; a double click opens nothing.
  void emptyListOffersOnlyANewCard() {
    setUp("update tavn.um_valid_user set employee_id = null; delete from tavn.emp_division; "
          "delete from tavn.emp_discipline; delete from tavn.emp_adv_salary; "
          "delete from tavn.employee");
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    list_ = openStaffList(**main_);
    QVERIFY(list_);
    QVERIFY(list_->odsList()->IsEmpty() || !list_->odsList()->Active());
    QVERIFY(list_->biAddEmpAnketa->isEnabled());
    for (forms::TTBItem* item : {list_->biEditEmpAnketa, list_->biEditEmpHistory,
                                 list_->biRunFireWizard, list_->biRunRestoreWizard})
      QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    list_->dbgMainDblClick();
    QCOMPARE(cardCount(**main_), 0);
  }

  // Nobody dismisses himself (an administrator neither); a user without administration does
  // not dismiss an administrator; an administrator does.
  void dismissalChecks_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("administrator himself")
        << true << "Антоненко Ганна Петрівна"
        << "Неможливо звільнити співробітника, який піключений до бази даних.";
    QTest::newRow("editor himself")
        << false << "Бойко Петро Іванович"
        << "Неможливо звільнити співробітника, який піключений до бази даних.";
    QTest::newRow("editor, an administrator")
        << false << "Дячук Марія Андріївна"
        << "Недостатньо прав для звільнення співробітника, який є адміністратором.";
    QTest::newRow("administrator, an administrator") << true << "Дячук Марія Андріївна" << "";
  }
  void dismissalChecks() {
    QFETCH(bool, admin);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    setUp("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
          "is_access) values ('STAFFTEACHER', 7, 1)");
    openList(admin ? staffUsers().admin : staffUsers().teacher);
    goTo(name);
    ScopedDialogResponder dialogs;
    if (refusal.isEmpty()) {
      // The wizard opens; it is left with "Відмінити" and "Так".
      QVERIFY(whileShown<TfrmEmployeeFireWizard>(
          dialogs,
          [](TfrmEmployeeFireWizard& wizard) {
            QCOMPARE(wizard.stPIB()->text(), QString("Дячук Марія Андріївна"));
            QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
          },
          [&] { list_->biRunFireWizard->trigger(); }, {"Так"}));
    } else {
      dialogs.click("OK");
      list_->biRunFireWizard->trigger();
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, refusal);
    }
    QCOMPARE(db("select count(*) from tavn.hist_emp_state where employee_state_id = 3"),
             QString("1"));
  }

  // The picker of a row of another list never offers the dismissed; the plain picker does, and
  // gives the chosen employee's name and key.
  void pickersAndDismissed() {
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    ScopedDialogResponder dialogs;
    QStringList offered;
    auto pick = [&](TfrmEmployeeTree& picker) {
      picker.ftFilterTree()->setCurrentItem(walk(*picker.ftFilterTree(), {"Стани співробітників"}));
      picker.activateWindow();
      offered = listedRows(picker, "EMP_NAME");
      if (!picker.odsList()->Locate("EMP_NAME", {"Гнатенко Іван Олегович"}))
        picker.odsList()->Locate("EMP_NAME", {"Бойко Петро Іванович"});
      QTest::mouseClick(picker.bbtnSave(), Qt::LeftButton);
    };
    TStrings chosen;
    bool picked = false;
    QVERIFY(whileShown<TfrmEmployeeTree>(dialogs, pick,
                                         [&] { picked = EmployeeTreeModalExecute(chosen); }));
    QVERIFY(offered.contains("Гнатенко Іван Олегович"));
    QVERIFY(picked);
    QCOMPARE(chosen.Count(), 1);
    QCOMPARE(chosen.Objects(0).toString(), QString("TSEMP0000004"));

    // A row of another list takes the picked employee's name and key.
    ora::TOracleDataSet target;
    target.Session = dmMain->ossnMain;
    target.SQL = QStringList{"select cast(null as varchar(12)) employee_id, "
                             "cast(null as varchar(100)) emp_name from dual"};
    target.CachedUpdates = true;
    target.Open();
    QVERIFY(whileShown<TfrmEmployeeTree>(dialogs, pick, [&] {
      picked = EmployeeTreeModalToDataSet(&target, {"EMP_NAME", "EMPLOYEE_ID"});
    }));
    QVERIFY(!offered.contains("Гнатенко Іван Олегович"));
    QCOMPARE(offered.size(), 4);
    QVERIFY(picked);
    QCOMPARE(target.FieldByName("EMPLOYEE_ID")->AsString(), QString("TSEMP0000002"));
    target.Cancel();
  }

  // The count stands under the last visible column from the fifth level of the tree on.
  void countFooterOnDeeperLevels() {
    openList(staffUsers().admin);
    auto footer = [this] {
      grids::TDBGridComboEh* grid = list_->dbgMain();
      int last = -1;
      for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i).visible) last = i;
      return grid->Model()->headerData(last, Qt::Horizontal, ora::FooterRole).toString();
    };
    list_->ftFilterTree()->setCurrentItem(walk(
        *list_->ftFilterTree(),
        {"Стани співробітників", "Працює", "Типи співробітників", "Педагогічний працівник"}));
    listedRows(*list_, "EMP_NAME");
    QVERIFY2(footer().isEmpty(), qPrintable(footer()));
    list_->ftFilterTree()->setCurrentItem(walk(
        *list_->ftFilterTree(), {"Стани співробітників", "Працює", "Типи співробітників",
                                 "Педагогічний працівник", "Класне керівництво"}));
    QCOMPARE(listedRows(*list_, "EMP_NAME"),
             (QStringList{"Антоненко Ганна Петрівна", "Бойко Петро Іванович"}));
    QTRY_COMPARE(footer(), QString("2"));
  }

  // The account editor picks an employee with the staff picker and shows his card read-only.
  void accountEditorLinksAnEmployee() {
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    ScopedDialogResponder dialogs;
    QString employeeId;
    bool picked = false;
    QVERIFY(whileShown<TfrmEmployeeTree>(
        dialogs,
        [](TfrmEmployeeTree& picker) {
          picker.ftFilterTree()->setCurrentItem(
              walk(*picker.ftFilterTree(), {"Стани співробітників"}));
          picker.activateWindow();
          listedRows(picker, "EMP_NAME");
          picker.odsList()->Locate("EMP_NAME", {"Василенко Олена Сергіївна"});
          QTest::mouseClick(picker.bbtnSave(), Qt::LeftButton);
        },
        [&] { picked = shell::EmployeeWindows().Pick(employeeId); }));
    QVERIFY(picked);
    QCOMPARE(employeeId, QString("TSEMP0000003"));
    QString caption;
    bool saveShown = true;
    QVERIFY(whileShown<TfrmEmployeeAnketa>(
        dialogs,
        [&](TfrmEmployeeAnketa& card) {
          caption = card.windowTitle();
          saveShown = card.biSaveAnketa->isEnabled() || !card.dbeLastName->isReadOnly();
          card.close();
        },
        [&] { shell::EmployeeWindows().ShowCard(employeeId); }));
    QVERIFY2(caption.startsWith("Перегляд."), qPrintable(caption));
    QVERIFY(caption.contains("Анкета співробітника"));
    QVERIFY(!saveShown);
  }

  // The dismissal date must be after the last state and not after today: the bound itself is
  // refused, today is taken; the server dismisses and the wizard finishes.
  void fireWizardDateRange() {
    openList(staffUsers().admin);
    goTo("Василенко Олена Сергіївна");
    ScopedDialogResponder dialogs;
    QStringList shown;
    QVERIFY(whileShown<TfrmEmployeeFireWizard>(
        dialogs,
        [&](TfrmEmployeeFireWizard& wizard) {
          QCOMPARE(wizard.dteDate()->text(), today());
          QCOMPARE(wizard.stBound()->text(), QString("01.09.2020"));
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsDate());
          typeDate(wizard.dteDate(), "01.09.2020");
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsDate());
          typeDate(wizard.dteDate(), today());
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
          QCOMPARE(wizard.stFinishDate()->text(), today());
          typeText(wizard.edtNote(), "Переведення");
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsResult());
          shown << wizard.memResult()->toPlainText();
          next(wizard);
        },
        [&] { list_->biRunFireWizard->trigger(); }, {"OK"}));
    QCOMPARE(dialogs.texts().filter("Дата звільнення має належати").size(), 1);
    QCOMPARE(shown, QStringList{"Співробітника успішно звільнено."});
    QCOMPARE(db("select employee_state_id || ' ' || note from tavn.hist_emp_state where "
                "employee_id = 'TSEMP0000003' order by actual_from desc limit 1"),
             QString("3 Переведення"));
  }

  // A state entered on the card today bounds the dismissal all the same: the wizard shows
  // today as the date of the last state and refuses today itself; the server, called as the
  // wizard calls it, refuses it too, and the employee keeps his state and his lists.
  void fireWizardRefusesTheDayOfACardState() {
    setUp("insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, "
          "actual_from) values ('TSHES0000032', 'TSEMP0000003', 2, "
          "current_date + time '10:30')");
    openList(staffUsers().admin);
    goTo("Василенко Олена Сергіївна");
    ScopedDialogResponder dialogs;
    QString bound;
    bool stayed = false;
    QVERIFY(whileShown<TfrmEmployeeFireWizard>(
        dialogs,
        [&](TfrmEmployeeFireWizard& wizard) {
          bound = wizard.stBound()->text();
          next(wizard);
          typeDate(wizard.dteDate(), today());
          next(wizard);
          stayed = wizard.ActivePage() == wizard.tsDate();
          QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
        },
        [&] { list_->biRunFireWizard->trigger(); }, {"OK", "Так"}));
    QCOMPARE(bound, today());
    QVERIFY(stayed);
    QCOMPARE(dialogs.texts().filter("Дата звільнення має належати").size(), 1);
    ora::TOracleQuery fire(dmMain->ossnMain);
    fire.SQL = QStringList{"begin pck_employee.employee_fire(i_employee_id => :employee_id, "
                           "i_date => :date, i_note => :note); end;"};
    fire.DeclareVariable("employee_id", ora::VarType::String);
    fire.DeclareVariable("date", ora::VarType::Date);
    fire.DeclareVariable("note", ora::VarType::String);
    fire.SetVariable("employee_id", "TSEMP0000003");
    fire.SetVariable("date", QDate::fromString(today(), "dd.MM.yyyy"));
    QCOMPARE(oraCode([&] { fire.Execute(); }), 20613);
    dmMain->ossnMain->Rollback();
    QCOMPARE(db("select employee_state_id from tavn.hist_emp_state where employee_id = "
                "'TSEMP0000003' order by actual_from desc limit 1"),
             QString("2"));
  }

  // A dismissal the server refuses (a version of the card from that day exists) says why in
  // the result page; nothing is dismissed and the wizard cannot finish.
  void fireWizardShowsTheClash() {
    setUp("insert into tavn.hist_employee (employee_id, actual_from, last_name) "
          "values ('TSEMP0000003', current_date, 'Василенко')");
    openList(staffUsers().admin);
    goTo("Василенко Олена Сергіївна");
    ScopedDialogResponder dialogs;
    QString memo;
    bool finishEnabled = true;
    QVERIFY(whileShown<TfrmEmployeeFireWizard>(
        dialogs,
        [&](TfrmEmployeeFireWizard& wizard) {
          next(wizard);
          next(wizard);
          next(wizard);
          memo = wizard.memResult()->toPlainText();
          finishEnabled = wizard.btnNext()->isEnabled();
          QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
        },
        [&] { list_->biRunFireWizard->trigger(); }, {"Так"}));
    QCOMPARE(memo, QString("Під час виконання сталася помилка. Співробітника не було звільнено.\n"
                           "Запис історії анкети співробітника на цю дату вже існує."));
    QVERIFY(!finishEnabled);
    QCOMPARE(db("select count(*) from tavn.hist_emp_state where employee_id = 'TSEMP0000003'"),
             QString("1"));
  }

  // The restoration takes the employee back today and opens his card when the box is ticked.
  void restoreWizardOpensTheCard_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("ticked") << true;
    QTest::newRow("unticked") << false;
  }
  void restoreWizardOpensTheCard() {
    QFETCH(bool, open);
    openList(staffUsers().admin);
    goTo("Гнатенко Іван Олегович");
    ScopedDialogResponder dialogs;
    QVERIFY(whileShown<TfrmRestoreEmployeeWizard>(
        dialogs,
        [&](TfrmRestoreEmployeeWizard& wizard) {
          QCOMPARE(wizard.stStartPIB()->text(), QString("Гнатенко Іван Олегович"));
          QCOMPARE(wizard.stBound()->text(), QString("30.06.2023"));
          next(wizard);
          next(wizard);
          QCOMPARE(wizard.stFinishDate()->text(), today());
          next(wizard);
          QVERIFY(wizard.memResult()->toPlainText().startsWith("Співробітника успішно відновлено."));
          if (!open) QTest::mouseClick(wizard.chbOpenAnketa(), Qt::LeftButton, {}, QPoint(4, 4));
          next(wizard);
        },
        [&] { list_->biRunRestoreWizard->trigger(); }));
    QCOMPARE(db("select employee_state_id from tavn.hist_emp_state where employee_id = "
                "'TSEMP0000004' order by actual_from desc limit 1"),
             QString("1"));
    QCOMPARE(cardCount(**main_), open ? 1 : 0);
    if (open) QCOMPARE(lastCard(**main_)->EmployeeId(), QString("TSEMP0000004"));
  }
};

TAVN_TEST_MAIN(TestEmployeeTree)
#include "tst_employeetree.moc"
