// The employee's card as a window among the others of a working day: what the user types is
// kept or asked about before the card closes, opening a card asks nothing of the privileges it
// stores, a card opened from a maximised staff window comes to the front with its items, and
// the card shows its groups, captions and required marks.
#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "StaffTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDBCheckListBoxAdv.h"
#include "cEmpAnketa.h"
#include "dmEmpAnketa.h"
#include "fEmployeeAnketa.h"
#include "fEmployeeTree.h"
#include "fMainTavn.h"
#include "uFormComponents.h"
#include "uForms.h"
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

// Clicks into the edit and types, as the user does; the edit keeps the focus.
void typeInto(QWidget* edit, const QString& text) {
  QVERIFY(activate(edit));
  FocusControlOnPage(edit);
  QTRY_VERIFY(edit->hasFocus());
  if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) memo->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  typeText(edit, text);
}

// The close box of the card's sub-window, as the user clicks it.
void closeCard(TfrmEmployeeAnketa* card) { card->PlacementWidget()->close(); }

// The action of the main window's toolbar that stands for the item, when it is shown there.
QAction* shownOnMainToolbar(shell::TfrmMainTavn& main, QAction* item) {
  for (QToolBar* bar : main.findChildren<QToolBar*>())
    if (bar->isVisible() && bar->actions().contains(item) && bar->widgetForAction(item) &&
        bar->widgetForAction(item)->isVisible())
      return item;
  return nullptr;
}

} // namespace

class TestEmployeeCardWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmEmployeeAnketa* openCard(const QString& id) {
    if (!logOnStaff(**main_, staffUsers().admin)) return nullptr;
    TfrmEmployeeTree* list = openStaffList(**main_);
    if (!list) return nullptr;
    EmployeeAnketaExecute(id, "", list->biEditEmpAnketa);
    TfrmEmployeeAnketa* card = lastCard(**main_);
    if (card) activate(card);
    return card;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareStaffTests();
  }

  void init() { main_ = newMainWindow(kStaffFixture); }
  void cleanup() { main_.reset(); }

  // A field of the card typed and left as it is (the record still in edit): the save item and
  // Ctrl+S work, and closing asks; "Так" saves what was typed, "Ні" drops it.
  void typedFieldAskedAboutOnClose_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("answer");
    QTest::newRow("phone, saved") << "dbePhone" << "0971234567" << "phone" << "Так";
    QTest::newRow("phone, dropped") << "dbePhone" << "0971234567" << "phone" << "Ні";
    QTest::newRow("surname, saved") << "dbeLastName" << "Бойченко" << "last_name" << "Так";
    QTest::newRow("note, saved") << "dbmNote" << "Веде шаховий гурток" << "note" << "Так";
    QTest::newRow("note, dropped") << "dbmNote" << "Веде шаховий гурток" << "note" << "Ні";
  }
  void typedFieldAskedAboutOnClose() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, answer);
    const QString read = QString("select %1 from tavn.employee e left join tavn.emp_personal p "
                                 "using (employee_id) where employee_id = 'TSEMP0000002'")
                             .arg(column);
    const QString before = db(read);
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    QVERIFY(!card->biSaveAnketa->isEnabled());
    if (control == "dbmNote") card->pcEmpAnketa->setCurrentWidget(card->tsNote);
    auto* edit = card->findChild<QWidget*>(control);
    QVERIFY(edit);
    typeInto(edit, typed);
    QVERIFY(card->Anketa()->state() == ora::TOracleDataSet::dsEdit);
    QVERIFY(card->biSaveAnketa->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.click(answer);
    closeCard(card);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни в [Анкета співробітника]?"});
    QTRY_COMPARE(cardCount(**main_), 0);
    QCOMPARE(db(read), answer == "Так" ? typed : before);
  }

  // Ctrl+S saves a field still being typed; the item then goes off.
  void ctrlSSavesWhatIsTyped() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    typeInto(card->dbePhone, "0501112233");
    ScopedDialogResponder dialogs;
    QTest::keyClick(card->dbePhone, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join(" | ")));
    QCOMPARE(db("select phone from tavn.emp_personal where employee_id = 'TSEMP0000002'"),
             QString("0501112233"));
    QVERIFY(!card->biSaveAnketa->isEnabled());
    closeCard(card);
    QCOMPARE(dialogs.count(), 0);
  }

  // A save refused by a check leaves the item on: what was typed is still to be saved.
  void refusedCheckKeepsTheItem() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    typeInto(card->dbePostalCode, "100");
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    card->biSaveAnketa->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Поштовий індекс складається з 5 цифр."});
    QVERIFY(card->biSaveAnketa->isEnabled());
    dialogs.click("Скасувати");
    closeCard(card);
    // The title names the employee once a save was tried.
    QVERIFY2(dialogs.last().text.startsWith("Зберегти зміни в [Анкета співробітника"),
             qPrintable(dialogs.last().text));
    QCOMPARE(cardCount(**main_), 1);
  }

  // A dated version of the card asks the same of its fields.
  void historyVersionAsksToo() {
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
    QVERIFY(!card->biSaveAnketa->isEnabled());
    typeInto(card->dbeAddress, "вул. Садова, 3");
    QVERIFY(card->biSaveAnketa->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    closeCard(card);
    QCOMPARE(dialogs.count(), 1);
    QTRY_COMPARE(cardCount(**main_), 0);
    QCOMPARE(db("select address from tavn.hist_employee where employee_id = 'TSEMP0000003'"),
             QString("вул. Садова, 3"));
  }

  // Opening a card that stores privileges (one of them with a document) asks nothing and shows
  // them ticked, editable or view-only; its save item stays off.
  void storedPrivilegesOpenUnasked_data() {
    QTest::addColumn<bool>("admin");
    QTest::newRow("editable") << true;
    QTest::newRow("view-only") << false;
  }
  void storedPrivilegesOpenUnasked() {
    QFETCH(bool, admin);
    setUp("update tavn.dict_emp_privilege set is_need_document = 1 where emp_privilege_id = 1; "
          "insert into tavn.emp_privilege (employee_id, privilege_id, doc_series, doc_number, "
          "doc_date, doc_name) values ('TSEMP0000002', 1, 'УБД', '123456', date '2020-01-01', "
          "'Посвідчення'), ('TSEMP0000002', 3, null, null, null, null)");
    QVERIFY(logOnStaff(**main_, admin ? staffUsers().admin : staffUsers().teacher));
    QVERIFY(activate(&**main_));
    ScopedDialogResponder dialogs;
    EmployeeAnketaExecute("TSEMP0000002", "", nullptr);
    TfrmEmployeeAnketa* card = lastCard(**main_);
    QVERIFY(card);
    QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join(" | ")));
    card->pcEmpAnketa->setCurrentWidget(card->tsPrivileges);
    QListWidget* list = card->clbPrivileges;
    for (const char* name : {"Додаткова оплачувана відпустка", "Додаткова відпустка на дітей"}) {
      const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
      QCOMPARE(found.size(), 1);
      QCOMPARE(found.first()->checkState(), Qt::Checked);
    }
    QCOMPARE(card->Module()->odsEmpPrivileges->RecordCount(), 2);
    QVERIFY(!card->biSaveAnketa->isEnabled());
    closeCard(card);
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(db("select count(*) from tavn.emp_privilege where employee_id = 'TSEMP0000002'"),
             QString("2"));
  }

  // From a maximised staff window, Insert opens a new card maximised in front, its items on
  // the main window's toolbar and its save item on.
  void newCardFromAMaximisedList() {
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    TfrmEmployeeTree* list = openStaffList(**main_);
    QVERIFY(list);
    list->PlacementWidget()->showMaximized();
    QTRY_VERIFY(list->PlacementWidget()->isMaximized());
    QVERIFY(activate(list));
    QTest::keyClick(list->dbgMain(), Qt::Key_Insert);
    TfrmEmployeeAnketa* card = lastCard(**main_);
    QVERIFY(card);
    auto* area = (*main_)->findChild<QMdiArea*>();
    QVERIFY(area);
    QTRY_COMPARE(area->activeSubWindow(), card->PlacementWidget());
    QVERIFY(card->PlacementWidget()->isMaximized());
    QVERIFY(card->isVisible());
    QVERIFY(card->pcEmpAnketa->isVisible());
    QVERIFY(card->pcEmpAnketa->height() > 300);
    QTRY_VERIFY(shownOnMainToolbar(**main_, card->biSaveAnketa));
    QVERIFY(card->biSaveAnketa->isEnabled());
    // It fills the area, the list hidden behind it; restored, the card comes back framed at a
    // size of its own.
    QTRY_COMPARE(card->PlacementWidget()->geometry(), area->viewport()->rect());
    card->PlacementWidget()->showNormal();
    QTRY_VERIFY(!card->PlacementWidget()->isMaximized());
    QVERIFY(card->PlacementWidget()->height() > card->height());
    QVERIFY(card->pcEmpAnketa->height() > 300);
  }

  // The pages' groups, captions and required marks, and the grids' titles, as the card shows
  // them.
  void captionsOfThePages() {
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    QStringList shown;
    for (QWidget* page : {card->tsGeneralData, card->tsEducation, card->tsWorkData,
                          card->tsEmpState, card->tsPosition, card->tsDiscipline,
                          card->tsAdvSalary}) {
      card->pcEmpAnketa->setCurrentWidget(page);
      for (QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible()) shown << label->text();
      for (QGroupBox* group : page->findChildren<QGroupBox*>())
        if (group->isVisible()) shown << group->title();
      for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
        if (button->isVisible()) shown << button->text();
      for (grids::TDBGridComboEh* grid : page->findChildren<grids::TDBGridComboEh*>())
        for (int c = 0; grid->isVisible() && c < grid->ColumnCount(); ++c)
          if (grid->Column(c).visible) shown << grid->ColumnTitleText(c);
    }
    const QStringList expected{
        // Особові дані
        "Стать * ", "Громадянство * ", "Українcьке", "Проживає", "E-mail: ", "Дані про паспорт",
        "Виданий *", "Орган видачі *", "Пенсія по пільгах", "Кількість дітей до 18 років",
        "Військовозобов'язаний",
        // Освіта
        "Тип освіти * ", "Навчальний заклад * ", "З реєстру:", "Інший:", "Спеціальність * ",
        "Інша:", "Початок  *", "Кінець", " Документ про освіту ", "Педагогічна", "Студент",
        "Навчається заочно", "Дисципліни за освітою",
        // Дані про роботу
        "Стаж", "Загальний", "Педагогічний", "Дата відліку стажу", "Перерва", "Робота",
        "Номер наказу", "Табельний номер *", "Початок роботи", "Тип роботи",
        "Тип співробітника", "Викладає українською", "Працює за спеціальністю",
        "Молодий спеціаліст",
        // Стан
        "Історія станів співробітника", "Стан ", "Від", "До",
        // Посада та звання
        "Кваліфікація", "Учений ступінь", "Звання", "Дата присвоєння", "Посади", "Назва посади",
        "Нагороди", "Назва нагороди *", "Дата отримання *", "Номер свідоцтва *",
        // Методичне об'єднання
        "Методичне об'єднання *", "Керівник методичного об'єднання",
        "Виконує бібліотечну роботу", "Керівник класу", "ГПД, гуртки, факультативи",
        "Дисципліни викладача для розкладу та навантаження", "Планове навантаження на тиждень",
        "\"Планове навантаження на тиждень\" є нередагованим значенням та в наступній версії "
        "програми буде видалено.\n Прохання перенести його в модуль \"Години.\"",
        // Надбавки (the type is chosen on the card, so it carries the required mark)
        " Надбавки до заробітної плати ", "Тип надбавки *", "Допустимий діапазон", "Ставка, %"};
    for (const QString& text : expected)
      QVERIFY2(shown.contains(text), qPrintable("not shown: " + text));
    // Each caption once: no mark is added twice.
    for (const char* once : {"Назва нагороди *", "Дата отримання *", "Номер свідоцтва *"})
      QCOMPARE(shown.count(QString::fromUtf8(once)), 1);
  }

  // The minus buttons of the titles choose "none", which closes and empties their dates.
  void titleMinusButtonClearsTheDate() {
    setUp("update tavn.employee set qualification_level_id = 1, qualification_date = "
          "date '2019-05-01' where employee_id = 'TSEMP0000002'");
    TfrmEmployeeAnketa* card = openCard("TSEMP0000002");
    QVERIFY(card);
    card->pcEmpAnketa->setCurrentWidget(card->tsPosition);
    QVERIFY(card->dbdteQualificationDate->isEnabled());
    QCOMPARE(card->dbdteQualificationDate->text(), QString("01.05.2019"));
    QVERIFY(!card->dbdteDegreeDate->isEnabled());
    QVERIFY(activate(card->btnQualificationClear));
    QTest::mouseClick(card->btnQualificationClear, Qt::LeftButton);
    QCOMPARE(card->Anketa()->FieldByName("QUALIFICATION_LEVEL_ID")->AsInteger(), 0);
    QVERIFY(card->Anketa()->FieldByName("QUALIFICATION_DATE")->IsNull());
    QVERIFY(!card->dbdteQualificationDate->isEnabled());
    QVERIFY(card->biSaveAnketa->isEnabled());
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select qualification_level_id || ' ' || coalesce(qualification_date::text, "
                "'-') from tavn.employee where employee_id = 'TSEMP0000002'"),
             QString("0 -"));
  }
};

TAVN_TEST_MAIN(TestEmployeeCardWindow)
#include "tst_employeecardwindow.moc"
