// The section window of a statistical return, through a small section of two books opened
// from the ЗНЗ-1 catalogue as a user does: the stored values loaded, the input check of what
// is typed, save and "Позначити розбіжності" taking turns, a reload asking about unsaved
// values, a save refused after another workstation changed the item (the typed values kept),
// an item already accepted only looked at, the books exported, the cell help following the
// selection and the drill-down of a cell with the user's rights.
#include <QtTest>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDBRichEdit30.h"
#include "cF1Book.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fSLC.h"
#include "fSzDetalization.h"
#include "fSzHelp.h"
#include "fSzItemTree.h"
#include "fSzTempl.h"
#include "uReturnsParts.h"
#include "uSzHelp.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

using namespace reports;
using namespace tavn::test;

namespace {

// Ліцей № 7 with three classes and three pupils of 2025; its ЗНЗ-1 of 2025 (values saved, the
// pupils' count of the 1st grade differing from the school's data) and of 2024 (accepted).
const char kFixture[] = R"(
delete from tavn.znz_rule_result;
delete from tavn.znz_link_rule_help;
delete from tavn.dict_znz_rule;
delete from tavn.znz_link_parameter_help;
delete from tavn.dict_znz_help;
delete from tavn.log_znz_report_value;
delete from tavn.znz_item;
delete from tavn.znz_parameter where parameter_id like 'TPAR%';
delete from tavn.pupil where pupil_id like 'TPUP%';
delete from tavn.department where department_id like 'TDEP%';
insert into tavn.dict_school (school_id, school_name, school_number, district_id)
values (7, 'Ліцей № 7', '7', 8005)
on conflict (school_id) do update set district_id = excluded.district_id;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '8005' where setting_id = 'DISTRICT_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
update tavn.dict_study_year set is_used = case when study_year_id in (2024, 2025) then 1 else 0 end;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, school_id)
values ('TDEP00000001', '1-А', 2025, 1, 7), ('TDEP00000002', '1-Б', 2025, 1, 7),
       ('TDEP00000003', '2-А', 2025, 2, 7);
insert into tavn.pupil (pupil_id, last_name, first_name, department_id, school_id)
values ('TPUP00000001', 'Бойко', 'Ірина', 'TDEP00000001', 7),
       ('TPUP00000002', 'Гнатюк', 'Олег', 'TDEP00000002', 7),
       ('TPUP00000003', 'Дячук', 'Яна', 'TDEP00000003', 7);
insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text,
                                index_group_id, entity_id, comments)
values ('TPAR00000001', 'tparam_pupils', 0,
        $q$select p.last_name || ' ' || p.first_name as entity_value, p.pupil_id as entity_instance_id,
       d.parallel_id::varchar as index_name
  from pupil p join department d on d.department_id = p.department_id
 where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id()
   and d.parallel_id::varchar = any(string_to_array(:INDEX_NAME, ','))$q$, 0, 1, 0, 'Учні'),
       ('TPAR00000002', 'tparam_individual', 0, null, 0, 1, null, 'На індивідуальній формі'),
       ('TPAR00000003', 'tparam_classes', 0,
        $q$select d.department_name as entity_value, d.department_id as entity_instance_id
  from department d
 where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id()$q$,
        0, null, 1, 'Класи'),
       ('TPAR00000004', 'tparam_sorted', 0,
        $q$select d.department_name as entity_value, d.department_id as entity_instance_id
  from department d where d.school_id = pck_znz.znz_school_id() order by 2$q$, 0, null, 1, 'Класи'),
       ('TPAR00000005', 'tparam_average', 0, null, 0, null, null, 'Середня наповнюваність'),
       ('TPAR00000006', 'tparam_total', 0, null, 0, null, null, 'Усього');
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id, date_modified)
values ('TITEM0000001', 0, 2025, 7, 0, localtimestamp - interval '1 day'),
       ('TITEM0000002', 0, 2024, 7, 1, localtimestamp - interval '1 day');
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
values ('TVAL00000001', 'TITEM0000001', 'TPAR00000001', 101, '30'),
       ('TVAL00000005', 'TITEM0000001', 'TPAR00000001', 102, '1'),
       ('TVAL00000002', 'TITEM0000001', 'TPAR00000002', 101, '2'),
       ('TVAL00000006', 'TITEM0000001', 'TPAR00000002', 102, null),
       ('TVAL00000003', 'TITEM0000001', 'TPAR00000006', 0, '77'),
       ('TVAL00000004', 'TITEM0000002', 'TPAR00000001', 101, '28'),
       ('TVAL00000007', 'TITEM0000002', 'TPAR00000001', 102, '25');
insert into tavn.dict_znz_help (help_id, report_id, instruction_type_id, help_name, help_text, sort_order)
values (901, 0, 0, 'Учні', 'Усі учні класів паралелі на 5 вересня.', 1),
       (902, 0, 1, 'Загальні положення', 'Звіт складають усі денні заклади.', 1),
       (903, 0, 2, 'Паралель', 'Усі класи одного року навчання.', null);
insert into tavn.znz_link_parameter_help (parameter_id, help_id) values ('TPAR00000001', 901);
)";

const QString kItem = "TITEM0000001";
const QString kAccepted = "TITEM0000002";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// A section of two books: pupils and those taught individually by grade, classes, a sorted
// list, an average with two decimals; the total on the second book.
class TfrmSzTest : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzTest(QWidget* parent = nullptr) : TfrmSzTempl(parent) {
    setWindowTitle("Тест. Розділ 1");
    main = book("F1Main");
    second = book("F1Second");
    Worksheet& ws = main->book().sheet(0);
    for (int r = 4; r <= 10; ++r) {
      for (int c = 5; c <= 6; ++c) {
        Cell& cell = ws.cellRef(r, c);
        cell.style.locked = false;
        cell.style.numberFormat = "0";
      }
    }
    ws.cellRef(10, 5).style.numberFormat = "0.00";
    ws.cellRef(10, 6).style.numberFormat.clear();  // "General"
    ws.cellRef(1, 2).value = CellValue::fromText("службовий");  // column A stays, row 1 goes
    ws.cellRef(3, 5).value = CellValue::fromText("Учні");
    ws.cellRef(8, 5).style.locked = true;                    // a locked cell
    ws.setProtected(true);
    main->BookChanged();
    Worksheet& ws2 = second->book().sheet(0);
    ws2.cellRef(3, 3).style.locked = false;
    ws2.cellRef(3, 3).style.numberFormat = "0";
    ws2.setProtected(true);
    second->BookChanged();
    item("F1Main_tparam_pupils", {"Indexes=1, 2", "Place=E6:E7"});
    item("F1Main_tparam_individual", {"Indexes=1, 2", "Place=F6:F7"});
    item("F1Main_tparam_classes", {"Indexes=NOINDEX", "Place=E4"});
    item("F1Main_tparam_sorted", {"Indexes=NOINDEX", "Place=E9"});
    item("F1Main_tparam_average", {"Indexes=NOINDEX", "Place=E10"});
    item("F1Second_tparam_total", {"Indexes=NOINDEX", "Place=C3"});
  }
  void FillBookList(QList<TF1Book*>& list) override { list = {main, second}; }

  TF1Book* main;
  TF1Book* second;

 private:
  TF1Book* book(const QString& name) {
    auto* created = new TF1Book(this);
    created->setObjectName(name);
    for (int r = 1; r <= 12; ++r)
      for (int c = 1; c <= 7; ++c) created->book().sheet(0).cellRef(r, c).style.locked = true;
    BookArea()->addWidget(created);
    return created;
  }
  void item(const QString& name, const QStringList& lines) {
    auto* i = new forms::TSLCItem(this);
    i->setObjectName(name);
    i->Strings = lines;
    i->SetSLContainerName("slcParams");
  }
};

QString cell(TF1Book* book, const QString& name) {
  const CellRef ref = parseCellName(name);
  return book->CellText(ref.row, ref.col);
}

QRect cellRect(TF1Book* book, const QString& name) {
  const CellRef ref = parseCellName(name);
  return book->visualRect(book->model()->index(ref.row - 1, ref.col - 1));
}

void clickCell(TF1Book* book, const QString& name) {
  // The user works in the active main window, in the section's sub-window.
  QWidget* main = book->window();
  if (!main->isActiveWindow()) {
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main);
  }
  if (auto* form = forms::ParentForm(book); form && form->MdiSubWindow() &&
                                            form->MdiSubWindow()->mdiArea())
    form->MdiSubWindow()->mdiArea()->setActiveSubWindow(form->MdiSubWindow());
  book->setFocus();
  QTest::mouseClick(book->viewport(), Qt::LeftButton, {}, cellRect(book, name).center());
}

void dblClickCell(TF1Book* book, const QString& name) {
  clickCell(book, name);
  QTest::mouseDClick(book->viewport(), Qt::LeftButton, {}, cellRect(book, name).center());
}

// Clicks a cell and types into it as a user does, ending with Enter.
void typeInto(TF1Book* book, const QString& name, const QString& text) {
  clickCell(book, name);
  QTest::keyClicks(book, text.left(1));
  // The in-cell editor the key opened (the headless platform may leave no window active, so it
  // is found among the book's children rather than as the focused widget).
  auto* editor = book->viewport()->findChild<QLineEdit*>();
  if (editor && editor->isVisible()) {
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !editor->isVisible(); }, 2000);
  }
}

// Clicks a toolbar item of the window as the user does.
void clickItem(TfrmSzTempl* form, QAction* item) {
  for (QToolButton* button : form->findChildren<QToolButton*>())
    if (button->defaultAction() == item) {
      QVERIFY2(button->isEnabled(), qPrintable(item->text()));
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  QFAIL(qPrintable("no button " + item->text()));
}

QString stored(const QString& parameter, int indexId) {
  return db(QString("select v.value from tavn.znz_report_value v join tavn.znz_parameter p "
                    "on p.parameter_id = v.parameter_id where v.item_id = '%1' and "
                    "p.parameter_name = '%2' and v.index_id = %3")
                .arg(kItem, parameter)
                .arg(indexId));
}

} // namespace

class TestSzTempl : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmSzTest* open(const QString& itemId = kItem, const QString& user = schoolUsers().admin) {
    if (!logOnAs(**main_, user)) return nullptr;
    (*main_)->show();
    if (!QTest::qWaitForWindowExposed(main_->form.get())) return nullptr;
    try {
      return SzTemplExecute<TfrmSzTest>(nullptr, itemId);
    } catch (const ora::Exception& e) {
      qWarning() << e.message();
      return nullptr;
    }
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
    RegisterReturnParts();
    // The teacher fills the school's returns ("Заповнення статистичних звітів").
    setUp("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
          "values ('SCHOOLTEACHE', 16, 1) on conflict do nothing;"
          "select pck_um_admin_shared.sync_admin_role()");
    RegisterSzSection("Розділ 1", [](const QString& itemId, QAction* item) {
      SzTemplExecute<TfrmSzTest>(item, itemId);
    });
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // The catalogue's "Розділи" → "Розділ 1" opens the section on the chosen item with its year,
  // the stored values and the colours; save waits for a change, marking differences does not.
  void theCatalogueOpensTheSectionWithItsStoredValues() {
    QVERIFY(logOnAs(**main_, schoolUsers().admin));
    QVERIFY(clickMenuItem(**main_, "biSzItemZnz1"));
    auto* list = openChild<TfrmSzItemTreeZnz1>(**main_);
    QVERIFY(list);
    QTRY_VERIFY(list->odsList()->Active() && !list->odsList()->IsEmpty());
    QVERIFY(list->odsList()->Locate("ITEM_ID", {kItem}));
    QVERIFY(list->biSections()->isVisible());
    QAction* section = nullptr;
    for (QAction* a : list->biSections()->SubItems())
      if (a->text() == "Розділ 1") section = a;
    QVERIFY(section && section->isVisible());
    try {
      section->trigger();
    } catch (const ora::Exception& e) {
      QFAIL(qPrintable(e.message()));
    }
    auto* form = openChild<TfrmSzTest>(**main_);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Тест. Розділ 1 (на 2025 рік)"));
    QVERIFY(!form->pnlSchool()->isVisible());
    QCOMPARE(cell(form->main, "E6"), QString("30"));
    QCOMPARE(cell(form->main, "F6"), QString("2"));
    QCOMPARE(cell(form->second, "C3"), QString("77"));
    // Row 1 is hidden (its first cell is blank), column A is not (B1 holds a text).
    QVERIFY(form->main->isRowHidden(0));
    QVERIFY(!form->main->isColumnHidden(0));
    QVERIFY(form->second->isRowHidden(0) && form->second->isColumnHidden(0));
    QVERIFY(!form->biDataSave()->isEnabled());
    QVERIFY(form->biDiffCellMarking()->isEnabled());
    for (QAction* a : {form->biInfillFromSchool(), form->biDetalize(), form->biLoadDataFromStatist(),
                       form->biHelp(), form->biSchoolPassport(), form->biExportInExcel()})
      QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    QCOMPARE(form->ItemVersion(), db("select xmin::text from tavn.znz_item where item_id = '" + kItem + "'"));
  }

  // What may be typed: numbers >= 0 in the program's format, rounded by the cell's format.
  void theInputCheckTakesNonNegativeNumbersOnly_data() {
    QTest::addColumn<QString>("cellName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // empty: refused, the cell keeps its value
    QTest::addColumn<QString>("message");
    QTest::newRow("integer") << "E7" << "5" << "5" << "";
    QTest::newRow("four and a half") << "E7" << "4.5" << "5" << "";
    QTest::newRow("below the half") << "E7" << "4.49" << "4" << "";
    QTest::newRow("negative") << "E7" << "-1" << "" << "Число повинно бути додатнім.";
    QTest::newRow("letters") << "E7" << "abc" << "" << "В комірку можна вводити лише числа.";
    QTest::newRow("comma") << "E7" << "4,5" << "" << "В комірку можна вводити лише числа.";
    QTest::newRow("too large") << "E7" << "3000000000" << ""
                               << "Число не повинно бути більшим за 2147483647.";
    QTest::newRow("two decimals") << "E10" << "3" << "3.00" << "";
    // A cell without a number format keeps the number as typed, written as the server stores
    // it (digits, "." before the fraction).
    QTest::newRow("general") << "F10" << "4.25" << "4.25" << "";
    QTest::newRow("exponent") << "F10" << "1e5" << "100000" << "";
    QTest::newRow("plus sign") << "F10" << "+5" << "5" << "";
    QTest::newRow("leading point") << "F10" << ".5" << "0.5" << "";
  }
  void theInputCheckTakesNonNegativeNumbersOnly() {
    QFETCH(QString, cellName);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    TfrmSzTest* form = open();
    QVERIFY(form);
    const QString before = cell(form->main, cellName);
    ScopedDialogResponder dialogs;
    if (!message.isEmpty()) dialogs.answer(klarn::mrOk);
    typeInto(form->main, cellName, typed);
    if (message.isEmpty()) {
      QCOMPARE(dialogs.count(), 0);
      QCOMPARE(cell(form->main, cellName), shown);
      QVERIFY(form->biDataSave()->isEnabled());
      QVERIFY(!form->biDiffCellMarking()->isEnabled());
    } else {
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, message);
      QCOMPARE(cell(form->main, cellName), before);
      QVERIFY(!form->biDataSave()->isEnabled());
    }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A save stores the cells and the item's new version; save and "Позначити розбіжності" take
  // turns. Delete in a cell is a change as well.
  void aSaveStoresTheCellsAndTogglesTheActions() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    typeInto(form->main, "F7", "3");
    clickCell(form->main, "F6");
    QTest::keyClick(form->main, Qt::Key_Delete);
    QCOMPARE(cell(form->main, "F6"), QString());
    QVERIFY(form->biDataSave()->isEnabled());
    clickItem(form, form->biDataSave());
    QCOMPARE(stored("tparam_individual", 102), QString("3"));
    QCOMPARE(stored("tparam_individual", 101), QString());
    QCOMPARE(stored("tparam_pupils", 101), QString("30"));
    QVERIFY(!form->biDataSave()->isEnabled());
    QVERIFY(form->biDiffCellMarking()->isEnabled());
    QCOMPARE(form->ItemVersion(), db("select xmin::text from tavn.znz_item where item_id = '" + kItem + "'"));
    // A second save after the first one's version: accepted.
    typeInto(form->main, "F7", "4");
    clickItem(form, form->biDataSave());
    QCOMPARE(stored("tparam_individual", 102), QString("4"));

    // The differences from the school's data: the 1st grade has 2 pupils, 30 are stored.
    clickItem(form, form->biDiffCellMarking());
    const QColor red = form->main->model()->index(5, 4).data(Qt::BackgroundRole).value<QColor>();
    QCOMPARE(red, QColor(Qt::red));
  }

  // Loading with unsaved values asks; "Ні" loads the school's data over what was typed.
  void aReloadAsksAndNoDropsTheTypedValues() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    typeInto(form->main, "F7", "9");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      clickItem(form, form->biInfillFromSchool());
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.startsWith("Дані на формі звіту не збережені"));
    }
    QCOMPARE(cell(form->main, "E6"), QString("2"));  // the school's pupils of the 1st grade
    QCOMPARE(cell(form->main, "E7"), QString("1"));
    QCOMPARE(stored("tparam_individual", 102), QString());
    // The school's data are a change to save.
    QVERIFY(form->biDataSave()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes);
      clickItem(form, form->biLoadDataFromStatist());
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(stored("tparam_pupils", 101), QString("2"));
    QCOMPARE(cell(form->main, "E6"), QString("2"));
  }

  // Another workstation saved the item after this window read it: the save is refused, the
  // typed values stay, the version read stays; after reading anew the save goes through.
  void aSaveAfterAnotherWorkstationsChangeIsRefused() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    const QString version = form->ItemVersion();
    typeInto(form->main, "F7", "6");
    setUp("update tavn.znz_report_value set value = '31' where report_value_id = 'TVAL00000001';"
          "update tavn.znz_item set date_modified = localtimestamp where item_id = '" + kItem + "'");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      clickItem(form, form->biDataSave());
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, QString("Звіт змінено або видалено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(cell(form->main, "F7"), QString("6"));
    QCOMPARE(form->ItemVersion(), version);
    QCOMPARE(stored("tparam_individual", 102), QString());
    QCOMPARE(stored("tparam_pupils", 101), QString("31"));
    QVERIFY(form->biDataSave()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);  // read anew, dropping the typed value
      clickItem(form, form->biLoadDataFromStatist());
    }
    QCOMPARE(cell(form->main, "E6"), QString("31"));
    typeInto(form->main, "F7", "6");
    clickItem(form, form->biDataSave());
    QCOMPARE(stored("tparam_individual", 102), QString("6"));
  }

  // An accepted item is only looked at.
  void anAcceptedItemIsOnlyLookedAt() {
    TfrmSzTest* form = open(kAccepted);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QString("Перегляд. Тест. Розділ 1 (на 2024 рік)"));
    QCOMPARE(cell(form->main, "E6"), QString("28"));
    for (QAction* a : {form->biInfillFromSchool(), form->biDetalize(), form->biLoadDataFromStatist(),
                       form->biDiffCellMarking(), form->biDataSave(), form->biHelp()})
      QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QVERIFY(form->biSchoolPassport()->isEnabled());
    QVERIFY(form->biExportInExcel()->isEnabled());
    ScopedDialogResponder dialogs;
    typeInto(form->main, "F7", "5");
    QCOMPARE(cell(form->main, "F7"), QString());
    QCOMPARE(dialogs.count(), 0);
  }

  // Both books are written to the chosen folder, in files named after the section, the school
  // and the year, and listed; LibreOffice reads them. Exporting again into the folder asks
  // about each file there: "Ні" keeps it, "Так" replaces it.
  void theExportWritesEveryBook() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    QTemporaryDir folder;
    auto chooseFolder = [&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
      if (!dialog || dialog->windowTitle() != "Виберіть каталог") return klarn::DialogReply::close();
      dialog->setDirectory(folder.path());
      dialog->selectFile(folder.path());
      QMetaObject::invokeMethod(dialog, "accept");
      return klarn::DialogReply::handled();
    };
    const QString first = QDir(folder.path()).filePath("Тест Розділ 1 F1Main Ліцей № 7 2025-2026.xlsx");
    const QString second = QDir(folder.path()).filePath("Тест Розділ 1 F1Second Ліцей № 7 2025-2026.xlsx");
    {
      ScopedDialogResponder dialogs;
      dialogs.then(chooseFolder);
      dialogs.answer(klarn::mrOk);
      clickItem(form, form->biExportInExcel());
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      QCOMPARE(dialogs.last().text,
               "Дані успішно проекспортовано в такі файли:\n" + first + ";\n" + second + ".");
    }
    {
      QFile mark(first);
      QVERIFY(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
      mark.write("kept");
    }
    {
      ScopedDialogResponder dialogs;
      dialogs.then(chooseFolder);
      dialogs.click("Ні").click("Так").answer(klarn::mrOk);
      clickItem(form, form->biExportInExcel());
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
      QCOMPARE(dialogs.texts().mid(1),
               (QStringList{"Файл \"" + first + "\" уже є.\nЗамінити його?",
                            "Файл \"" + second + "\" уже є.\nЗамінити його?",
                            "Дані успішно проекспортовано в такі файли:\n" + second + "."}));
      QFile mark(first);
      QVERIFY(mark.open(QIODevice::ReadOnly));
      QCOMPARE(mark.readAll(), QByteArray("kept"));
    }
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) QSKIP("LibreOffice is not installed");
    QProcess convert;
    convert.setWorkingDirectory(folder.path());
    convert.start(soffice, {"--headless", "-env:UserInstallation=file://" + folder.path() + "/lo",
                            "--convert-to", "csv", "--outdir", folder.path(), second});
    QVERIFY(convert.waitForFinished(-1));
    QFile csv(QDir(folder.path()).filePath("Тест Розділ 1 F1Second Ліцей № 7 2025-2026.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(csv.readAll()).contains("77"));
  }

  // The help follows the cell where the selection rests: a cell without a parameter or without
  // help shows the two default lines; the texts are read once per key, only for the cell where
  // the selection rested; the footer shows the instruction and the glossary.
  void theHelpFollowsTheRestingCell() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    clickCell(form->main, "B3");
    QTest::keyClick(form->main, Qt::Key_F1);  // the cell help, not the help page
    THelp* help = form->Help();
    QVERIFY(help->Window());
    QVERIFY(help->Window()->pnlFooter()->isVisible());
    const QString defaults = "Допомога для виділеної комірки відсутня.\n"
                             "Щоб відобразити допомогу, активуйте комірку з даними.";
    QTRY_COMPARE(help->Window()->dbreMain()->toPlainText(), defaults);
    // Across three cells without resting: only the last is read.
    clickCell(form->main, "F6");
    clickCell(form->main, "E4");
    clickCell(form->main, "E6");
    QTRY_COMPARE(help->Window()->dbreMain()->toPlainText(),
                 QString("  Учні. Усі учні класів паралелі на 5 вересня."));
    QCOMPARE(help->CachedKeys(), QStringList{"tparam_pupils"});
    clickCell(form->main, "F7");
    QTRY_COMPARE(help->Window()->dbreMain()->toPlainText(), defaults);
    QTest::mouseClick(help->Window()->spdInstruction(), Qt::LeftButton);
    QCOMPARE(help->Window()->dbreMain()->toPlainText(),
             QString("  Загальні положення. Звіт складають усі денні заклади."));
    QTest::mouseClick(help->Window()->spdInstruction(), Qt::LeftButton);  // stays down
    QVERIFY(help->Window()->spdInstruction()->isChecked());
    QTest::mouseClick(help->Window()->spdGlossary(), Qt::LeftButton);
    QCOMPARE(help->Window()->dbreMain()->toPlainText(),
             QString("  Паралель. Усі класи одного року навчання."));
    // Closing the help window leaves the section able to show it again.
    help->Window()->close();
    QTRY_VERIFY(!help->Window());
    clickItem(form, form->biHelp());
    QVERIFY(help->Window());
  }

  // Another section window on another item made that item current; coming back makes this
  // one current again. A window's help window hides while another window is active.
  void switchingWindowsMakesTheItemCurrentAgain() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    TfrmSzTest* other = SzTemplExecute<TfrmSzTest>(nullptr, kAccepted);
    QVERIFY(other);
    auto current = [] {
      return OraQueryGetValue("select pck_znz.znz_item_id() as I", {"I"}, dmMain->ossnMain).toString();
    };
    QCOMPARE(current(), kAccepted);
    QMdiArea* area = form->MdiSubWindow()->mdiArea();
    area->setActiveSubWindow(form->MdiSubWindow());
    QTRY_COMPARE(current(), kItem);
    // The first window's help goes and comes back with its window.
    clickCell(form->main, "E6");
    QTest::keyClick(form->main, Qt::Key_F1);
    QVERIFY(form->Help()->Window());
    QTRY_VERIFY(form->Help()->Window()->isVisible());
    area->setActiveSubWindow(other->MdiSubWindow());
    QTRY_COMPARE(current(), kAccepted);
    QTRY_VERIFY(!form->Help()->Window()->isVisible());
    area->setActiveSubWindow(form->MdiSubWindow());
    QTRY_VERIFY(form->Help()->Window()->isVisible());
    QTRY_COMPARE(current(), kItem);
  }

  // The drill-down of a cell lists what it counts, with the index bound, and opens the
  // class editor; a cell without SQL, a locked cell and a sorted SQL are refused; the pupils
  // need the pupils' right.
  void theDrillDownListsWhatACellCounts() {
    TfrmSzTest* form = open();
    QVERIFY(form);
    dblClickCell(form->main, "E6");
    auto* drill = openChild<TfrmSzDetalization>(**main_);
    QVERIFY(drill);
    QCOMPARE(drill->windowTitle().left(55),
             QString("Деталізація комірки E6 форми \"Тест. Розділ 1 (на 2025 рік)\"").left(55));
    QCOMPARE(drill->odsMain()->GetVariable("INDEX_NAME").toString(), QString("1"));
    QCOMPARE(drill->odsMain()->RecordCount(), 2);
    QStringList names;
    for (drill->odsMain()->First(); !drill->odsMain()->Eof(); drill->odsMain()->Next())
      names << drill->odsMain()->FieldByName("ENTITY_VALUE")->AsString();
    QCOMPARE(names, (QStringList{"Бойко Ірина", "Гнатюк Олег"}));
    drill->close();

    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      dblClickCell(form->main, "F6");
      QCOMPARE(dialogs.count(), 1);
      QCOMPARE(dialogs.last().text, QString("Цю комірку неможливо деталізувати."));
    }
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      dblClickCell(form->main, "E9");
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().text.contains("СКЛі параметрів не повинні містити order by"),
               qPrintable(dialogs.last().text));
    }
    {
      ScopedDialogResponder dialogs;
      dblClickCell(form->main, "E8");
      QCOMPARE(dialogs.count(), 0);  // a locked cell
    }
    // "Деталізувати виділену комірку" on the classes' cell, then "Редагувати" opens the class.
    clickCell(form->main, "E4");
    clickItem(form, form->biDetalize());
    drill = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* d = qobject_cast<TfrmSzDetalization*>(child); d && d->windowTitle().contains("E4"))
        drill = d;
    QVERIFY(drill);
    QCOMPARE(drill->odsMain()->RecordCount(), 3);
    QCOMPARE(drill->EntityKind(), 1);
    QVERIFY(drill->odsMain()->Locate("ENTITY_VALUE", {"2-А"}));
    drill->biEdit()->trigger();
    QWidget* editor = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (child->objectName() == "frmDepartmentEditor") editor = child;
    QVERIFY(editor);
  }

  // "Редагувати" opens the editor of what the cell counts, by the parameter's entity kind.
  void theDrillDownOpensTheEditorOfItsKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("row");      // entity_value, entity_instance_id
    QTest::addColumn<QString>("column");   // the value column's caption
    QTest::addColumn<QString>("window");   // what the opened window's title holds
    QTest::newRow("class") << 1 << "'2-А', 'TDEP00000003'" << "Назва класу" << "2-А";
    QTest::newRow("room") << 3 << "'Кабінет фізики', '1'" << "Назва кабінету" << "Кабінети";
    QTest::newRow("building") << 5 << "'Головний корпус', '1'" << "Назва будівлі" << "Будівлі";
    QTest::newRow("school") << 7 << "'Ліцей № 7', '7'" << "Загальні параметри" << "Паспорт школи";
  }
  void theDrillDownOpensTheEditorOfItsKind() {
    QFETCH(int, kind);
    QFETCH(QString, row);
    QFETCH(QString, column);
    QFETCH(QString, window);
    const QStringList values = row.split(", ");
    const QString sql = QString("select %1 as entity_value, %2 as entity_instance_id")
                            .arg(values.value(0), values.value(1));
    setUp(QString("update tavn.znz_parameter set entity_id = %1, sql = $q$%2$q$ "
                  "where parameter_id = 'TPAR00000003'")
              .arg(kind)
              .arg(sql));
    TfrmSzTest* form = open();
    QVERIFY(form);
    dblClickCell(form->main, "E4");
    auto* drill = openChild<TfrmSzDetalization>(**main_);
    QVERIFY(drill);
    QCOMPARE(drill->EntityKind(), kind);
    QCOMPARE(drill->dbgMain()->Column(drill->dbgMain()->FindColumn("ENTITY_VALUE")).title, column);
    const QList<QWidget*> before = (*main_)->MdiChildren();
    drill->biEdit()->trigger();
    QWidget* opened = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (!before.contains(child)) opened = child;
    QVERIFY(opened);
    QVERIFY2(opened->windowTitle().contains(window), qPrintable(opened->windowTitle()));
  }

  void theDrillDownOfPupilsNeedsThePupilsRight() {
    TfrmSzTest* form = open(kItem, schoolUsers().teacher);
    QVERIFY(form);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    dblClickCell(form->main, "E6");
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Для перегляду учнів, яких рахує ця комірка, потрібне право «Облік учнів»."));
    QVERIFY(!openChild<TfrmSzDetalization>(**main_));
  }
};

TAVN_TEST_MAIN(TestSzTempl)
#include "tst_sztempl.moc"
