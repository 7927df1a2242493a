// The section windows of ЗНЗ-1 and 83-РВК, opened from the item lists' buttons as a user
// does: each with its books, its template items and the item's stored values; the language
// lines of section II following the item's dictionary (the code cells locked in a school, open
// in a department); section IX's yes/no cells; section IV's year; the 83-РВК lines a school
// does not fill locked; a save refused after another workstation saved the item first.
#include <QtTest>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cF1Book.h"
#include "fMainTavn.h"
#include "fSLC.h"
#include "fSzItemTree.h"
#include "fSzRvk.h"
#include "fSzTemplLang.h"
#include "fSzZnz.h"
#include "uReturnsParts.h"
#include "OraErrors.h"
#include "uToolbar.h"

using namespace reports;
using namespace tavn::test;

namespace {

// Ліцей № 7 of district 8005 with its ЗНЗ-1 and 83-РВК of 2008; two languages of instruction
// in the ЗНЗ-1's dictionary and nothing else; a few values stored, among them 5 in a yes/no
// cell of section IX (E35).
const char kFixture[] = R"(
delete from tavn.znz_rule_result;
delete from tavn.znz_link_rule_help;
delete from tavn.dict_znz_rule where rule_id <> 1001;
delete from tavn.log_znz_report_value;
delete from tavn.znz_item;
delete from tavn.department where department_id like 'TSZD%';
delete from tavn.znz_link_defect_school where school_id = 7;
insert into tavn.dict_school (school_id, school_name, school_number, district_id)
values (7, 'Ліцей № 7', '7', 8005)
on conflict (school_id) do update set district_id = excluded.district_id;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '8005' where setting_id = 'DISTRICT_ID';
update tavn.setting set setting_value = '2008' where setting_id = 'STUDY_YEAR';
update tavn.dict_study_year set is_used = case when study_year_id = 2008 then 1 else 0 end;
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id)
values ('TSZITEM00001', 0, 2008, 7, 0), ('TSZITEM00002', 2, 2008, 7, 0);
insert into tavn.znz_lang (lang_id, item_id, part_id, discipline_id, order_id)
values ('TSZLANG00001', 'TSZITEM00001', 0, 1, 1), ('TSZLANG00002', 'TSZITEM00001', 0, 2, 2);
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select 'TSZV' || lpad(row_number() over ()::text, 8, '0'), v.item_id, p.parameter_id,
       i.index_id, v.value
  from (values ('TSZITEM00001', 'znz1_param_1', 'NOINDEX', 'Ліцей № 7'),
               ('TSZITEM00001', 'param01_01', '1', '25'),
               ('TSZITEM00001', 'param02_1_01', '3', '40'),
               ('TSZITEM00001', 'param03_1', '01_06', '3'),
               ('TSZITEM00001', 'param03_2_04', 'NOINDEX', '20'),
               ('TSZITEM00001', 'param03_3_02', '13', '2'),
               ('TSZITEM00001', 'param04_1_18', 'NOINDEX', '1'),
               ('TSZITEM00001', 'param04_1_34', 'NOINDEX', '5'),
               ('TSZITEM00001', 'param04_1_06', '7', '9'),
               ('TSZITEM00001', 'param04_2_01', 'NOINDEX', '12'),
               ('TSZITEM00002', 'rvk83_1_01_01', 'NOINDEX', '1'),
               ('TSZITEM00002', 'rvk83_1_02_01', 'NOINDEX', '2'),
               ('TSZITEM00002', 'rvk83_2_06_2', '12', '4')) v(item_id, name, idx, value)
  join tavn.znz_parameter p on p.parameter_name = v.name
  join tavn.znz_index i on i.index_name = v.idx
                       and (v.idx = 'NOINDEX' or i.index_group_id = p.index_group_id);
-- A save stores every cell of a parameter, the empty ones too.
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select 'TSZN' || lpad(row_number() over ()::text, 8, '0'), v.item_id, l.parameter_id, l.index_id, null
  from (select distinct item_id, parameter_id from tavn.znz_report_value
         where item_id like 'TSZITEM%') v
  join tavn.znz_link_parameter_index l on l.parameter_id = v.parameter_id
 where not exists (select from tavn.znz_report_value r where r.item_id = v.item_id
                      and r.parameter_id = l.parameter_id and r.index_id = l.index_id);
)";

const char kDepartment[] = R"(
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID';
)";

const QString kZnz = "TSZITEM00001";
const QString kRvk = "TSZITEM00002";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

QString stored(const QString& parameter, const QString& index = "NOINDEX") {
  return db(QString("select v.value from tavn.znz_report_value v "
                    "join tavn.znz_parameter p on p.parameter_id = v.parameter_id "
                    "join tavn.znz_index i on i.index_id = v.index_id "
                    "where v.item_id = '%1' and p.parameter_name = '%2' and i.index_name = '%3' "
                    "and (i.index_name = 'NOINDEX' or i.index_group_id = p.index_group_id)")
                .arg(kZnz, parameter, index));
}

CellRef at(const QString& name) { return parseCellName(name); }

QString cell(TF1Book* book, const QString& name) {
  return book->CellText(at(name).row, at(name).col);
}

bool locked(TF1Book* book, const QString& name) {
  return book->IsCellLocked(at(name).row, at(name).col);
}

void showPageOf(TF1Book* book) {
  for (QWidget* w = book->parentWidget(); w; w = w->parentWidget()) {
    auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                             : nullptr);
    if (!tabs) continue;
    const int page = tabs->indexOf(w);
    if (page < 0) continue;
    if (tabs->currentIndex() != page)
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    return;
  }
}

void clickCell(TF1Book* book, const QString& name) {
  showPageOf(book);
  QWidget* main = book->window();
  if (!main->isActiveWindow()) {
    main->activateWindow();
    (void)QTest::qWaitForWindowActive(main);
  }
  if (auto* form = forms::ParentForm(book); form && form->MdiSubWindow() &&
                                            form->MdiSubWindow()->mdiArea())
    form->MdiSubWindow()->mdiArea()->setActiveSubWindow(form->MdiSubWindow());
  book->setFocus();
  const QRect rect = book->visualRect(book->model()->index(at(name).row - 1, at(name).col - 1));
  QTest::mouseClick(book->viewport(), Qt::LeftButton, {}, rect.center());
}

void dblClickCell(TF1Book* book, const QString& name) {
  clickCell(book, name);
  const QRect rect = book->visualRect(book->model()->index(at(name).row - 1, at(name).col - 1));
  QTest::mouseDClick(book->viewport(), Qt::LeftButton, {}, rect.center());
}

// Clicks a cell and types into it as a user does, ending with Enter.
// Types characters as a keyboard does, Cyrillic letters too.
void keys(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

void typeInto(TF1Book* book, const QString& name, const QString& text) {
  clickCell(book, name);
  keys(book, text.left(1));
  auto* editor = book->viewport()->findChild<QLineEdit*>();
  if (editor && editor->isVisible()) {
    keys(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !editor->isVisible(); }, 2000);
  }
}

void clickItem(TfrmSzTempl* form, QAction* item) {
  for (QToolButton* button : form->findChildren<QToolButton*>())
    if (button->defaultAction() == item) {
      QVERIFY2(button->isEnabled(), qPrintable(item->text()));
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  QFAIL(qPrintable("no button " + item->text()));
}

TfrmSzTempl* openedSection(shell::TfrmMainTavn& main) {
  TfrmSzTempl* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<TfrmSzTempl*>(child)) found = form;
  return found;
}

} // namespace

class TestSzSections : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // Opens a section of an item from its item list's button ("Розділи" → caption, or
  // "№83-РВК"); the dialogs shown on the way are answered OK and kept in `dialogs`.
  TfrmSzTempl* openSection(const QString& caption, const QString& itemId,
                           ScopedDialogResponder& dialogs) {
    if (!logOnAs(**main_, schoolUsers().admin)) return nullptr;
    const bool rvk = caption == "№83-РВК";
    if (!clickMenuItem(**main_, rvk ? "biSzItemRvk" : "biSzItemZnz1")) return nullptr;
    TfrmSzItemTree* list = rvk ? static_cast<TfrmSzItemTree*>(openChild<TfrmSzItemTreeRVK>(**main_))
                               : openChild<TfrmSzItemTreeZnz1>(**main_);
    if (!list) return nullptr;
    if (!QTest::qWaitFor([&] { return list->odsList()->Active() && !list->odsList()->IsEmpty(); }))
      return nullptr;
    if (!list->odsList()->Locate("ITEM_ID", {itemId})) return nullptr;
    QAction* button = nullptr;
    if (rvk) {
      button = static_cast<TfrmSzItemTreeRVK*>(list)->biRvk();
    } else {
      for (QAction* a : static_cast<TfrmSzItemTreeZnz1*>(list)->biSections()->SubItems())
        if (a->text() == caption) button = a;
    }
    if (!button || !button->isVisible() || !button->isEnabled()) return nullptr;
    dialogs.answer(klarn::mrOk);
    try {
      button->trigger();
    } catch (const std::exception& e) {
      qWarning() << e.what();
      if (auto* oe = dynamic_cast<const ora::Exception*>(&e)) qWarning() << oe->message();
      return nullptr;
    }
    return openedSection(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
    RegisterReturnParts();
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // Every section opens from its button with its books, as many template items as its form
  // has, and the item's stored values in their cells.
  void everySectionOpensWithItsStoredValues_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("parameters");
    QTest::addColumn<int>("commandLines");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("cellName");
    QTest::addColumn<QString>("value");
    QTest::newRow("general") << "Загальні параметри" << "frmSzZnzParams" << 7 << 0 << "F1Main"
                             << "C5" << "Ліцей № 7";
    QTest::newRow("I") << "Розділ 1" << "frmSzZnz1" << 60 << 0 << "F1Main" << "E6" << "25";
    QTest::newRow("II.1") << "Розділ 2, частина 1" << "frmSzZnz2p1" << 32 << 48 << "F1Main"
                          << "G4" << "40";
    QTest::newRow("II.2") << "Розділ 2, частина 2" << "frmSzZnz2p2" << 24 << 33 << "F1Main"
                          << "E4" << "";
    QTest::newRow("III") << "Розділ 3" << "frmSzZnz3" << 30 << 42 << "F1Main" << "E4" << "";
    QTest::newRow("IV") << "Розділ 4" << "frmSzZnz4" << 4 << 0 << "F1Main" << "F7" << "3";
    QTest::newRow("V") << "Розділи 5-8" << "frmSzZnz5_8" << 39 << 0 << "F1Main" << "G6" << "20";
    QTest::newRow("VI") << "Розділи 5-8" << "frmSzZnz5_8" << 39 << 0 << "F1Rozdil6" << "P7"
                        << "2";
    QTest::newRow("IX") << "Розділ 9" << "frmSzZnz9" << 43 << 0 << "F1Main" << "E22" << "1";
    QTest::newRow("IX indexes in their own order") << "Розділ 9" << "frmSzZnz9" << 43 << 0
                                                   << "F1Main" << "E12" << "9";
    QTest::newRow("X") << "Розділ 10" << "frmSzZnz10" << 12 << 0 << "F1Main" << "D5" << "12";
    QTest::newRow("83-РВК I") << "№83-РВК" << "frmSzRvk" << 135 << 109 << "F1Rvk1" << "D7"
                              << "2";
    QTest::newRow("83-РВК I, line 09") << "№83-РВК" << "frmSzRvk" << 135 << 109 << "F1Rvk1"
                                       << "D14" << "3";
    QTest::newRow("83-РВК II") << "№83-РВК" << "frmSzRvk" << 135 << 109 << "F1Rvk2" << "O11"
                               << "4";
  }
  void everySectionOpensWithItsStoredValues() {
    QFETCH(QString, caption);
    QFETCH(QString, objectName);
    QFETCH(int, parameters);
    QFETCH(int, commandLines);
    QFETCH(QString, book);
    QFETCH(QString, cellName);
    QFETCH(QString, value);
    ScopedDialogResponder dialogs;
    TfrmSzTempl* form = openSection(caption, caption == "№83-РВК" ? kRvk : kZnz, dialogs);
    QVERIFY(form);
    QCOMPARE(form->objectName(), objectName);
    QVERIFY(form->windowTitle().endsWith("(на 2008 рік)"));
    QVERIFY(form->Editable());
    QCOMPARE(form->slcParams()->Count(), parameters);
    forms::TSLCItem* command = form->slcCommand()->FindItem("LockCellsCommand");
    QCOMPARE(command ? int(command->Strings.size()) : 0, commandLines);
    auto* shown = form->findChild<TF1Book*>(book);
    QVERIFY(shown);
    QCOMPARE(cell(shown, cellName), value);
    QVERIFY(form->Books().contains(shown));
    QVERIFY(shown->book().sheet(0).isProtected());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The section windows carry their item list's icon (not the toolkit's); a return whose
  // parameter lost one stored cell opens all the same, the cell empty and open, without a
  // developer's message; section I names its counted columns. Section IV's line 13 is the
  // total of the classes' lines by age.
  void theSectionsAreDrawnWhole() {
    setUp("delete from tavn.znz_report_value v using tavn.znz_parameter p, tavn.znz_index i "
          "where v.item_id = 'TSZITEM00001' and p.parameter_id = v.parameter_id "
          "and p.parameter_name = 'param01_01' and i.index_id = v.index_id and i.index_name = '2'");
    ScopedDialogResponder dialogs;
    TfrmSzTempl* first = openSection("Розділ 1", kZnz, dialogs);
    QVERIFY(first);
    QCOMPARE(dialogs.count(), 0);
    TfrmSzItemTree* list = openChild<TfrmSzItemTreeZnz1>(**main_);
    QVERIFY(list);
    QVERIFY(!list->windowIcon().isNull());
    QCOMPARE(first->windowIcon().cacheKey(), list->windowIcon().cacheKey());
    TF1Book* book = first->findChild<TF1Book*>("F1Main");
    QVERIFY(book);
    QCOMPARE(cell(book, "E6"), QString("25"));
    QCOMPARE(cell(book, "E7"), QString());
    QVERIFY(!locked(book, "E7"));
    QVERIFY(cell(book, "E3").contains("учнів"));
    QVERIFY(cell(book, "F3").contains("індивідуальною"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void theAgeSectionTotalsItsLines() {
    ScopedDialogResponder dialogs;
    TfrmSzTempl* fourth = openSection("Розділ 4", kZnz, dialogs);
    QVERIFY(fourth);
    TF1Book* book = fourth->findChild<TF1Book*>("F1Main");
    QVERIFY(book);
    QCOMPARE(cell(book, "B19"), QString("Усього"));
    QCOMPARE(cell(book, "F19"), QString("3"));
    QVERIFY(locked(book, "F19"));
    typeInto(book, "F8", "4");
    QCOMPARE(cell(book, "F19"), QString("7"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Section II, part 1 in the school: the two languages of instruction name lines 1-4 and
  // their cells are open, the third row's lines are locked; every code cell is locked; the
  // parts without a row are named in a warning.
  void theLanguageLinesFollowTheDictionary() {
    ScopedDialogResponder dialogs;
    TfrmSzTempl* form = openSection("Розділ 2, частина 1", kZnz, dialogs);
    QVERIFY(form);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("У довіднику \"Адміністрування|Довідники|Звіти|Мовність і Профільність\"\n"
                     "не заповнено такі розділи: \"%1\", \"%2\".\nВідповідні діапазони на "
                     "формі будуть заблоковані, поки ви не заповните довідник.")
                 .arg(db("select part_name from tavn.dict_znz_lang_part where part_id = 1"),
                      db("select part_name from tavn.dict_znz_lang_part where part_id = 2")));
    TF1Book* book = form->findChild<TF1Book*>("F1Main");
    const QString first =
        db("select educational_language_name from tavn.dict_educational_language where educational_language_id = 1");
    const QString second =
        db("select educational_language_name from tavn.dict_educational_language where educational_language_id = 2");
    QCOMPARE(cell(book, "B4"), first);
    QCOMPARE(cell(book, "B6"), second);
    QCOMPARE(cell(book, "B8"), QString());
    for (const char* open : {"E4", "P5", "E6", "H7"}) QVERIFY2(!locked(book, open), open);
    for (const char* shut : {"E8", "P9", "E10", "E16"}) QVERIFY2(locked(book, shut), shut);
    for (const char* code : {"D4", "D6", "D8", "D19"}) QVERIFY2(locked(book, code), code);
    // What is typed into an open line is saved.
    typeInto(book, "E6", "17");
    clickItem(form, form->biDataSave());
    QCOMPARE(stored("param02_1_03", "1"), QString("17"));
  }

  // The same part in the district's department: no warning, the code cells of the rows with a
  // language open, the others locked.
  void aDepartmentTypesTheLanguageCodes() {
    setUp(kDepartment);
    ScopedDialogResponder dialogs;
    TfrmSzTempl* form = openSection("Розділ 2, частина 1", kZnz, dialogs);
    QVERIFY(form);
    QCOMPARE(dialogs.count(), 0);
    TF1Book* book = form->findChild<TF1Book*>("F1Main");
    for (const char* open : {"D4", "D5", "D6", "D7"}) QVERIFY2(!locked(book, open), open);
    for (const char* shut : {"D8", "D9", "D13"}) QVERIFY2(locked(book, shut), shut);
    QVERIFY(form->pnlSchool()->isVisible());
  }

  // Section IX: a yes/no cell keeps 0 or 1, E41 keeps 1 or 2, other cells any number; the 5
  // stored in E35 was emptied when the values were loaded.
  void sectionIXKeepsItsYesNoCells_data() {
    QTest::addColumn<QString>("cellName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("E22 takes 0") << "E22" << "0" << "0";
    QTest::newRow("E22 refuses 2") << "E22" << "2" << "";
    QTest::newRow("E44 refuses 7") << "E44" << "7" << "";
    QTest::newRow("E41 takes 2") << "E41" << "2" << "2";
    QTest::newRow("E41 refuses 3") << "E41" << "3" << "";
    QTest::newRow("E41 refuses 0") << "E41" << "0" << "";
    QTest::newRow("E39 any number") << "E39" << "350" << "350";
  }
  void sectionIXKeepsItsYesNoCells() {
    QFETCH(QString, cellName);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScopedDialogResponder dialogs;
    TfrmSzTempl* form = openSection("Розділ 9", kZnz, dialogs);
    QVERIFY(form);
    TF1Book* book = form->findChild<TF1Book*>("F1Main");
    QCOMPARE(cell(book, "E35"), QString());
    typeInto(book, cellName, typed);
    QCOMPARE(cell(book, cellName), shown);
    QCOMPARE(dialogs.count(), 0);
  }

  // Section V: the pupils of the 1st-4th classes in the after-school groups (графа 5) are a
  // part of all their pupils (графа 4, 20 stored): the return's check says so.
  void sectionVChecksItsPartAgainstTheWhole_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("a part") << "15" << "1";
    QTest::newRow("all") << "20" << "1";
    QTest::newRow("more than all") << "25" << "0";
  }
  void sectionVChecksItsPartAgainstTheWhole() {
    QFETCH(QString, typed);
    QFETCH(QString, result);
    ScopedDialogResponder dialogs;
    TfrmSzTempl* form = openSection("Розділи 5-8", kZnz, dialogs);
    QVERIFY(form);
    TF1Book* book = form->findChild<TF1Book*>("F1Main");
    typeInto(book, "H6", typed);
    clickItem(form, form->biDataSave());
    QCOMPARE(stored("param03_2_05"), typed);
    setUp("call pck_interpretator.check_znz_rule('" + kZnz + "')");
    QCOMPARE(db("select check_result || ':' || values_str from tavn.znz_rule_result "
                "where item_id = '" + kZnz + "' and rule_id = 1001"),
             result + ":" + typed + " <= 20");
  }

  // Section IV of 2008 counts ages on the 1st of January 2009; J22 holds the study year.
  void sectionIVCarriesTheYear() {
    ScopedDialogResponder dialogs;
    auto* form = qobject_cast<TfrmSzZnz4*>(openSection("Розділ 4", kZnz, dialogs));
    QVERIFY(form);
    QCOMPARE(form->Heading(), QString("Розділ IV. Віковий склад учнів (за станом на 1 січня 2009 року)"));
    QCOMPARE(cell(form->Book("F1Main"), "J22"), QString("2008"));
    auto* sixth = qobject_cast<TfrmSzZnz5_8*>(openSection("Розділи 5-8", kZnz, dialogs));
    QVERIFY(sixth);
    QVERIFY(sixth->Pages().headings.value("F1Rozdil6")->text().contains("навчальний заклад у 2008 році"));
    QStringList tabs;
    for (int i = 0; i < sixth->Pages().tabs->count(); ++i) tabs << sixth->Pages().tabs->tabText(i);
    QCOMPARE(tabs, QStringList({"Розділ V", "Розділ VI", "Розділ VІІ", "Розділ VІІІ"}));
  }

  // An accepted return is only looked at; the books of sections VI-VIII still drill down into
  // a cell (VI's cells count nothing, and say so), section V's does not.
  void anAcceptedReturnStillDrillsDownSectionsVIToVIII() {
    setUp("update tavn.znz_item set item_state_id = 1 where item_id = '" + kZnz + "'");
    TfrmSzTempl* form = nullptr;
    {
      ScopedDialogResponder opening;
      form = openSection("Розділи 5-8", kZnz, opening);
    }
    QVERIFY(form);
    QVERIFY(!form->Editable());
    QVERIFY(form->windowTitle().startsWith("Перегляд. "));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    dblClickCell(form->Book("F1Main"), "G6");
    QCOMPARE(dialogs.count(), 0);
    dblClickCell(form->Book("F1Rozdil6"), "P7");
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Цю комірку неможливо деталізувати."));
  }

  // 83-РВК: lines 12 and 13 of section I are for special schools and schools with special
  // classes; the other lines for every school but a special one without such classes.
  void theRvkLocksTheLinesTheSchoolDoesNotFill_data() {
    QTest::addColumn<QString>("school");
    QTest::addColumn<bool>("normalLocked");
    QTest::addColumn<bool>("specialLocked");
    QTest::newRow("ordinary") << "" << false << true;
    QTest::newRow("special") << "insert into tavn.znz_link_defect_school (defect_id, school_id) values (101, 7)"
                             << true << false;
    QTest::newRow("special classes")
        << "insert into tavn.department (department_id, department_name, study_year_id, "
           "parallel_id, school_id, study_class_type_id) values ('TSZD00000001', '5-С', 2008, 5, "
           "7, 4)"
        << false << false;
  }
  void theRvkLocksTheLinesTheSchoolDoesNotFill() {
    QFETCH(QString, school);
    QFETCH(bool, normalLocked);
    QFETCH(bool, specialLocked);
    if (!school.isEmpty()) setUp(school);
    ScopedDialogResponder dialogs;
    auto* form = qobject_cast<TfrmSzRvk*>(openSection("№83-РВК", kRvk, dialogs));
    QVERIFY(form);
    TF1Book* book = form->Book("F1Rvk1");
    for (const char* normal : {"D6", "M10", "K15", "J22"})
      QCOMPARE(locked(book, normal), normalLocked);
    for (const char* special : {"D17", "K17", "D18", "J18"})
      QCOMPARE(locked(book, special), specialLocked);
    // A1 is not written by the lock queries.
    QCOMPARE(cell(book, "A1"), QString());
  }

  // 83-РВК: the general parameters take any text, the sections numbers >= 0 only.
  void theRvkParametersPageTakesAnyText() {
    ScopedDialogResponder dialogs;
    auto* form = qobject_cast<TfrmSzRvk*>(openSection("№83-РВК", kRvk, dialogs));
    QVERIFY(form);
    typeInto(form->Book("F1Params"), "C6", "м. Київ");
    QCOMPARE(cell(form->Book("F1Params"), "C6"), QString("м. Київ"));
    dialogs.answer(klarn::mrOk);
    typeInto(form->Book("F1Rvk1"), "E6", "-1");
    QCOMPARE(dialogs.last().text, QString("Число повинно бути додатнім."));
    QCOMPARE(cell(form->Book("F1Rvk1"), "E6"), QString());
    clickItem(form, form->biDataSave());
    QCOMPARE(db("select v.value from tavn.znz_report_value v join tavn.znz_parameter p on "
                "p.parameter_id = v.parameter_id where v.item_id = '" + kRvk +
                "' and p.parameter_name = 'rvk83_param_2'"),
             QString("м. Київ"));
  }

  // "Експорт в Excel" writes the three books of the 83-РВК; LibreOffice reads them, line 09
  // summing lines 01-08.
  void theRvkExportsItsBooks() {
    TfrmSzTempl* form = nullptr;
    {
      ScopedDialogResponder opening;
      form = openSection("№83-РВК", kRvk, opening);
    }
    QVERIFY(form);
    QTemporaryDir folder;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
      if (!dialog) return klarn::DialogReply::close();
      dialog->setDirectory(folder.path());
      dialog->selectFile(folder.path());
      QMetaObject::invokeMethod(dialog, "accept");
      return klarn::DialogReply::handled();
    });
    dialogs.answer(klarn::mrOk);
    clickItem(form, form->biExportInExcel());
    QStringList files;
    // Named after the return, the page, the school and the year.
    for (const char* page : {"Розділ I", "Розділ II", "Загальні параметри"})
      files << QDir(folder.path()).filePath("83-РВК " + QString::fromUtf8(page) +
                                            " Ліцей № 7 2008-2009.xlsx");
    QCOMPARE(dialogs.last().text,
             "Дані успішно проекспортовано в такі файли:\n" + files.join(";\n") + ".");
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) QSKIP("LibreOffice is not installed");
    QProcess convert;
    convert.start(soffice, {"--headless", "-env:UserInstallation=file://" + folder.path() + "/lo",
                            "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                            "--outdir", folder.path(), files[0]});
    QVERIFY(convert.waitForFinished(-1));
    QFile csv(QDir(folder.path()).filePath("83-РВК Розділ I Ліцей № 7 2008-2009.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n');
    QString total;
    for (const QString& line : lines)
      if (line.contains("Усього (сума даних рядків 01-08)")) total = line;
    QVERIFY2(QString(total).remove(u'"').contains(",09,3,"), qPrintable(total));
  }

  // Another workstation saved the item after the window read it: the save is refused in the
  // server's words, the typed value and the version read stay; read anew, the save goes.
  void aSaveAfterAnotherWorkstationsSaveIsRefused() {
    ScopedDialogResponder dialogs;
    TfrmSzTempl* form = openSection("Розділ 10", kZnz, dialogs);
    QVERIFY(form);
    const QString version = form->ItemVersion();
    TF1Book* book = form->findChild<TF1Book*>("F1Main");
    typeInto(book, "D6", "7");
    {
      OtherWorkstation other(schoolUsers().admin);
      QCOMPARE(other.exec("call pck_znz.set_item('" + kZnz + "');"
                          "call pck_znz.znz_item_begin_save('" + kZnz + "', '" + version + "');"
                          "call pck_znz.znz_report_value_insert_by_nm(null, 'TSZOTHER0001', 'param04_2_01', "
                          "'NOINDEX', '13', '" + kZnz + "')"),
               QString());
    }
    QCOMPARE(stored("param04_2_01"), QString("13"));
    dialogs.answer(klarn::mrOk);
    clickItem(form, form->biDataSave());
    QCOMPARE(dialogs.last().text, QString("Звіт змінено або видалено іншим користувачем. Оновіть дані."));
    QCOMPARE(cell(book, "D6"), QString("7"));
    QCOMPARE(form->ItemVersion(), version);
    QCOMPARE(stored("param04_2_02"), QString());
    dialogs.answer(klarn::mrNo);
    clickItem(form, form->biLoadDataFromStatist());
    QCOMPARE(cell(book, "D5"), QString("13"));
    typeInto(book, "D6", "7");
    clickItem(form, form->biDataSave());
    QCOMPARE(stored("param04_2_02"), QString("7"));
    QCOMPARE(stored("param04_2_01"), QString("13"));
  }
};

TAVN_TEST_MAIN(TestSzSections)
#include "tst_szsections.moc"
