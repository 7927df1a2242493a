// The pupil search as users meet it: each criterion typed, picked or chosen alone against the
// pupils it must find (names with an apostrophe and a "Ґ", masks, a typed "%"), the cleared
// "Отримав" and "Вивчає" finding the pupils without, the combos' empty item, the list's node
// (the pupils without a class) carried into the search from the list's item, a found pupil's
// card, and the server's refusal to a user without "Облік учнів".
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "PupilTestSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fDepartmentTree.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "fPupilTree.h"
#include "fSearchPupil.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with the classes 5-А and 9-А of 2025 and a pupil of another school (8).
// Languages (first / second / third): Петренко English / German; Д'яченко German as the
// first; Бойко English / French / German; Сміт English; the others none. Leaving documents:
// Бойко and Гордієнко the 9th class's certificate (8), Бойко also a free meal (1, no
// document). Гордієнко studies externally without a class.
const char kFixture[] = R"(
delete from tavn.mc_child; delete from tavn.mc_alien; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil_privilege; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Гімназія № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id) values
  ('TDEP00000001', '5-А', 2025, 5, 'А', 7), ('TDEP00000002', '9-А', 2025, 9, 'А', 7);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id, date_of_birth, birth_certificate_series,
                        birth_certificate_number) values
  ('TPPL00000001', 'Петренко', 'Іван', 'Петрович', 1, 'TDEP00000001', 7, '2014-03-01',
   'І-ТК', '123456'),
  ('TPPL00000002', 'Д''яченко', 'Ґанна', 'Юріївна', 0, 'TDEP00000001', 7, '2014-02-02',
   'І-ТК', '654321'),
  ('TPPL00000003', 'Гордієнко', 'Матвій', 'Олегович', 1, null, 7, '2010-03-14', 'ІІ-АБ',
   '111222'),
  ('TPPL00000004', 'Бойко', 'Оксана', 'Юріївна', 0, 'TDEP00000002', 7, '2010-01-01', null, null),
  ('TPPL00000005', 'Сміт', 'Емілі', null, 0, 'TDEP00000002', 7, '2010-05-05', 'І-ЖИ', '123999'),
  ('TPPL00000006', 'Остапчук', 'Денис', 'Богданович', 1, null, 8, '2012-01-01', null, null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TPPL00000001', '2025-09-01', 1), ('TPPL00000002', '2025-09-01', 1),
  ('TPPL00000003', '2025-09-01', 15), ('TPPL00000004', '2025-09-01', 1),
  ('TPPL00000005', '2025-09-01', 1), ('TPPL00000006', '2025-09-01', 1);
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
values ('TPDL00000001', 'TPPL00000001', 'DLNK00000001'),
       ('TPDL00000002', 'TPPL00000001', 'DLNK00000006'),
       ('TPDL00000003', 'TPPL00000002', 'DLNK00000002'),
       ('TPDL00000004', 'TPPL00000004', 'DLNK00000001'),
       ('TPDL00000005', 'TPPL00000004', 'DLNK00000007'),
       ('TPDL00000006', 'TPPL00000004', 'DLNK00000011'),
       ('TPDL00000007', 'TPPL00000005', 'DLNK00000001');
insert into tavn.pupil_privilege (pupil_id, privilege_id, doc_series, doc_number, doc_date,
                                  doc_name) values
  ('TPPL00000004', 8, 'ВК', '00482101', '2025-06-20', 'Свідоцтво про базову середню освіту'),
  ('TPPL00000003', 8, 'ВК', '00482102', '2025-06-20', 'Свідоцтво про базову середню освіту'),
  ('TPPL00000004', 1, null, null, null, null);
)";

const QString kPetrenko = "Петренко Іван Петрович";
const QString kDyachenko = "Д'яченко Ґанна Юріївна";
const QString kHordiienko = "Гордієнко Матвій Олегович";
const QString kBoiko = "Бойко Оксана Юріївна";
const QString kSmith = "Сміт Емілі";
const QString kOstapchuk = "Остапчук Денис Богданович";
const QStringList kEveryone = {kBoiko, kHordiienko, kDyachenko, kOstapchuk, kPetrenko, kSmith};

void activate(QWidget* widget) {
  QWidget* window = widget->window();
  if (!window->isVisible()) {
    window->resize(1100, 800);
    window->show();
  }
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(widget->window()));
  for (QWidget* up = widget; up; up = up->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(up)) sub->mdiArea()->setActiveSubWindow(sub);
  widget->setFocus();
  QApplication::processEvents();
}

void typeInto(QLineEdit* edit, const QString& text) {
  activate(edit);
  typeText(edit, text);
}

void clickCheck(QCheckBox* check) {
  activate(check);
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Enter in the field, as the user starts the search.
void pressEnter(QWidget* field) {
  activate(field);
  QTest::keyClick(field, Qt::Key_Return);
}

QStringList found(TfrmSearchPupil& search) {
  QStringList names;
  ora::TOracleDataSet* ds = search.odsSearchPupil();
  if (!ds->Active()) return {"<not searched>"};
  for (ds->First(); !ds->Eof(); ds->Next()) names << ds->FieldByName("FULL_NAME")->AsString();
  ds->First();
  return names;
}

// Chooses the class in the picker the search button opens: the year's node, then a double
// click on the class's row. Empty, or what went wrong.
QString pickClass(TfrmSearchPupil& search, const QString& year, const QString& className) {
  QString trouble;
  activate(search.btnDepartment());
  QTimer::singleShot(0, [&trouble, year, className] {
    auto* form = qobject_cast<school::TfrmDepartmentTree*>(QApplication::activeModalWidget());
    if (!form) {
      trouble = "no class picker";
      return;
    }
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) {
      trouble = "the class picker is not active";
      form->close();
      return;
    }
    QTreeWidgetItem* node = walk(*form->ftFilterTree(), {"Навчальні роки", year});
    if (!node) {
      trouble = "no node of the year";
      form->close();
      return;
    }
    QTreeWidget* tree = form->ftFilterTree();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    listedRows(*form, "SHOTDEPNAME");
    grids::TDBGridComboEh* grid = form->dbgMain();
    const int column = grid->FindColumn("SHOTDEPNAME");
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
  ScopedDialogResponder picker;
  picker.leaveOpen();
  QTest::mouseClick(search.btnDepartment(), Qt::LeftButton);
  if (!picker.problems().isEmpty()) trouble += picker.problems().join('\n');
  return trouble;
}

} // namespace

class TestPupilSearch : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() { main_.reset(); }

  // Each criterion alone, entered as the user does, against the pupils it must find.
  // "received" is the check box beside a chosen document or language.
  void eachCriterionAlone_data() {
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("received");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing: everybody") << "" << "" << true << kEveryone;
    // "є" of Гордієнко is not "е".
    QTest::newRow("last name, part") << "last" << "енко" << true
                                     << QStringList{kDyachenko, kPetrenko};
    QTest::newRow("last name, small letters") << "last" << "бойко" << true
                                              << QStringList{kBoiko};
    QTest::newRow("last name with an apostrophe") << "last" << "Д'ЯЧ" << true
                                                  << QStringList{kDyachenko};
    QTest::newRow("apostrophe alone") << "last" << "'" << true << QStringList{kDyachenko};
    QTest::newRow("first name with a small ґ") << "first" << "ґанна" << true
                                               << QStringList{kDyachenko};
    QTest::newRow("first name with a capital Ґ") << "first" << "Ґ" << true
                                                 << QStringList{kDyachenko};
    QTest::newRow("mask: * and ?") << "last" << "П*к?" << true << QStringList{kPetrenko};
    QTest::newRow("a typed % is no wildcard") << "last" << "П%ко" << true << QStringList{};
    QTest::newRow("a typed _ is no wildcard") << "first" << "І_ан" << true << QStringList{};
    QTest::newRow("quote and SQL typed") << "last" << "' or ''='" << true << QStringList{};
    QTest::newRow("blanks only add nothing") << "last" << "   " << true << kEveryone;
    QTest::newRow("certificate series") << "series" << "і-тк" << true
                                        << QStringList{kDyachenko, kPetrenko};
    QTest::newRow("certificate number") << "number" << "123" << true
                                        << QStringList{kPetrenko, kSmith};
    QTest::newRow("class") << "class" << "5-А" << true << QStringList{kDyachenko, kPetrenko};
    QTest::newRow("document received")
        << "document" << "9 кл.: Свідоцтво про базову середню освіту" << true
        << QStringList{kBoiko, kHordiienko};
    QTest::newRow("document not received")
        << "document" << "9 кл.: Свідоцтво про базову середню освіту" << false
        << QStringList{kDyachenko, kOstapchuk, kPetrenko, kSmith};
    QTest::newRow("a medal nobody has") << "document"
                                        << "11 кл.: Золота медаль \"За високі досягнення у "
                                           "навчанні\""
                                        << true << QStringList{};
    QTest::newRow("first English") << "language1" << "Англійська мова" << true
                                   << QStringList{kBoiko, kPetrenko, kSmith};
    QTest::newRow("first not English") << "language1" << "Англійська мова" << false
                                       << QStringList{kHordiienko, kDyachenko, kOstapchuk};
    QTest::newRow("second German") << "language2" << "Німецька мова" << true
                                   << QStringList{kPetrenko};
    // Д'яченко learns German as the first language, not as the second: she is found.
    QTest::newRow("second not German") << "language2" << "Німецька мова" << false
                                       << QStringList{kBoiko, kHordiienko, kDyachenko,
                                                      kOstapchuk, kSmith};
    QTest::newRow("third German") << "language3" << "Німецька мова" << true
                                  << QStringList{kBoiko};
    QTest::newRow("third not German")
        << "language3" << "Німецька мова" << false
        << QStringList{kHordiienko, kDyachenko, kOstapchuk, kPetrenko, kSmith};
    QTest::newRow("first French: nobody") << "language1" << "Французька мова" << true
                                          << QStringList{};
  }
  void eachCriterionAlone() {
    QFETCH(QString, criterion);
    QFETCH(QString, value);
    QFETCH(bool, received);
    QFETCH(QStringList, expected);
    logOn(**main_, pupilUsers().reader);
    TfrmSearchPupil* search = SearchPupilExecute({}, nullptr);
    QVERIFY(search);
    QCOMPARE(search->focusWidget(), search->edtLastName());
    QWidget* enterIn = search->edtLastName();
    const QString& kind = criterion;
    if (kind == "last") {
      typeInto(search->edtLastName(), value);
    } else if (kind == "first") {
      typeInto(search->edtFirstName(), value);
      enterIn = search->edtFirstName();
    } else if (kind == "series") {
      typeInto(search->edtSeries(), value);
      enterIn = search->edtSeries();
    } else if (kind == "number") {
      typeInto(search->edtNumber(), value);
      enterIn = search->edtNumber();
    } else if (kind == "class") {
      const QString trouble = pickClass(*search, "2025/2026", value);
      QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
      QCOMPARE(search->edtDepartment()->text(), value);
      QCOMPARE(search->DepartmentId(), QString("TDEP00000001"));
    } else if (kind == "document") {
      QVERIFY(!search->chbDocument()->isEnabled());
      QVERIFY(pickFromList(search->cmbDocument(), value));
      QVERIFY(search->chbDocument()->isEnabled());
      if (!received) clickCheck(search->chbDocument());
      enterIn = search->chbDocument();
    } else if (kind.startsWith("language")) {
      const int number = kind.right(1).toInt() - 1;
      QVERIFY(!search->chbForeign(number)->isEnabled());
      QVERIFY(pickFromList(search->cmbForeign(number), value));
      QVERIFY(search->chbForeign(number)->isEnabled());
      if (!received) clickCheck(search->chbForeign(number));
      QCOMPARE(search->chbForeign(number)->isChecked(), received);
      enterIn = search->chbForeign(number);
    }
    ScopedDialogResponder dialogs;
    pressEnter(enterIn);
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(found(*search), expected);
    QCOMPARE(search->biPupilEdit()->isEnabled(), !expected.isEmpty());
    // The search sends the grid the focus with the result.
    QCOMPARE(search->focusWidget(), static_cast<QWidget*>(search->dbgMain()));
    search->close();
  }

  // Criteria add up; the class's clear button forgets the class.
  void criteriaTogetherAndTheClassCleared() {
    logOn(**main_, pupilUsers().reader);
    TfrmSearchPupil* search = SearchPupilExecute({}, nullptr);
    QVERIFY(search);
    const QString trouble = pickClass(*search, "2025/2026", "9-А");
    QVERIFY2(trouble.isEmpty(), qPrintable(trouble));
    QVERIFY(pickFromList(search->cmbForeign(0), "Англійська мова"));
    pressEnter(search->chbForeign(0));
    QCOMPARE(found(*search), (QStringList{kBoiko, kSmith}));
    QVERIFY(pickFromList(search->cmbForeign(1), "Французька мова"));
    clickCheck(search->chbForeign(1));
    pressEnter(search->chbForeign(1));
    QCOMPARE(found(*search), QStringList{kSmith});
    activate(search->btnDepartmentClear());
    QTest::mouseClick(search->btnDepartmentClear(), Qt::LeftButton);
    QCOMPARE(search->edtDepartment()->text(), QString());
    QVERIFY(search->DepartmentId().isEmpty());
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), (QStringList{kPetrenko, kSmith}));
  }

  // A combo's empty item: at start every check box is off; chosen again, it adds nothing and
  // its check box goes off again (a cleared one included).
  void emptyComboItemAddsNothing() {
    logOn(**main_, pupilUsers().reader);
    TfrmSearchPupil* search = SearchPupilExecute({}, nullptr);
    QVERIFY(search);
    QVERIFY(!search->chbDocument()->isEnabled());
    QCOMPARE(search->cmbDocument()->currentText(), QString());
    QCOMPARE(search->cmbDocument()->count(), 7);
    QCOMPARE(search->cmbDocument()->itemText(1),
             QString("9 кл.: Свідоцтво про базову середню освіту"));
    for (int i = 0; i < 3; ++i) {
      QVERIFY(!search->chbForeign(i)->isEnabled());
      QVERIFY(search->chbForeign(i)->isChecked());
      QCOMPARE(search->cmbForeign(i)->currentText(), QString());
    }
    QVERIFY(search->cmbForeign(0)->findText("Польська мова") > 0);
    QVERIFY(search->cmbForeign(0)->findText("Математика") < 0);

    QVERIFY(pickFromList(search->cmbDocument(), "9 кл.: Свідоцтво про базову середню освіту"));
    clickCheck(search->chbDocument());
    QVERIFY(pickFromList(search->cmbForeign(2), "Німецька мова"));
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), QStringList{});
    QVERIFY(!search->biPupilEdit()->isEnabled());

    QVERIFY(pickFromList(search->cmbDocument(), ""));
    QVERIFY(!search->chbDocument()->isEnabled());
    QVERIFY(pickFromList(search->cmbForeign(2), ""));
    QVERIFY(!search->chbForeign(2)->isEnabled());
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), kEveryone);
    // The titles sort the result: the second click on "П.І.Б." turns the order round.
    QHeaderView* header = search->dbgMain()->horizontalHeader();
    const QPoint title(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                       header->height() / 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
    QStringList reversed = kEveryone;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(found(*search), reversed);
  }

  // From the pupil list's item under "Без класу": the caption names the node and the search
  // finds the pupils without a class; without "Шукати в поточному вузлі" everybody. Under a
  // class the node keeps to it and a name narrows it further.
  void listNodeCarriedIntoTheSearch() {
    logOn(**main_, pupilUsers().reader);
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    QVERIFY(list->biSerachPupil()->isVisible());
    tree::TisTree& tree = *list->ftFilterTree();
    QVERIFY(walk(tree, {"Класи", "Без класу"}));
    list->biRefreshTree()->trigger();
    QCOMPARE(listedRows(*list, "PUPIL_NAME"), (QStringList{kHordiienko, kOstapchuk}));
    activate(list->dbgMain());
    QTest::keyClick(list->dbgMain(), Qt::Key_F, Qt::ControlModifier);
    auto* search = openChild<TfrmSearchPupil>(**main_);
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QString("Пошук учнів\\Без класу"));
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), (QStringList{kHordiienko, kOstapchuk}));
    typeInto(search->edtLastName(), "гор");
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), QStringList{kHordiienko});
    clickCheck(search->chbCurrentNode());
    search->edtLastName()->clear();
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), kEveryone);
    search->close();
    QTRY_VERIFY(!openChild<TfrmSearchPupil>(**main_));

    QVERIFY(walk(tree, {"Класи", "9-А (2025/2026)"}));
    list->biRefreshTree()->trigger();
    QCOMPARE(listedRows(*list, "PUPIL_NAME"), (QStringList{kBoiko, kSmith}));
    list->biSerachPupil()->trigger();
    search = openChild<TfrmSearchPupil>(**main_);
    QVERIFY(search);
    QCOMPARE(search->windowTitle(), QString("Пошук учнів\\9-А (2025/2026)"));
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), (QStringList{kBoiko, kSmith}));
    QVERIFY(pickFromList(search->cmbDocument(), "9 кл.: Свідоцтво про базову середню освіту"));
    pressEnter(search->chbDocument());
    QCOMPARE(found(*search), QStringList{kBoiko});
  }

  // A found pupil's card opens from the item, Ctrl+Enter in the grid and a double click.
  void foundPupilOpensHisCard() {
    logOn(**main_, pupilUsers().clerk);
    TfrmSearchPupil* search = SearchPupilExecute({}, nullptr);
    QVERIFY(search);
    QVERIFY(!search->biPupilEdit()->isEnabled());
    typeInto(search->edtLastName(), "Петр");
    pressEnter(search->edtLastName());
    QCOMPARE(found(*search), QStringList{kPetrenko});
    activate(search->dbgMain());
    QTest::keyClick(search->dbgMain(), Qt::Key_Return, Qt::ControlModifier);
    TfrmPupilAnketa* card = nullptr;
    QTRY_VERIFY((card = openChild<TfrmPupilAnketa>(**main_)) != nullptr);
    QVERIFY2(card->windowTitle().contains("Петренко"), qPrintable(card->windowTitle()));
    card->close();
    QTRY_VERIFY(!openChild<TfrmPupilAnketa>(**main_));
    const QRect cell =
        search->dbgMain()->visualRect(search->dbgMain()->model()->index(0, 0));
    activate(search->dbgMain());
    QTest::mouseDClick(search->dbgMain()->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(openChild<TfrmPupilAnketa>(**main_) != nullptr);
  }

  // Without "Облік учнів" the server refuses the search's statement: the list's message,
  // once, and no rows.
  void withoutTheRightNothingIsFound() {
    logOn(**main_, pupilUsers().teacher);
    TfrmSearchPupil* search = SearchPupilExecute({}, nullptr);
    QVERIFY(search);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    typeInto(search->edtLastName(), "Петр");
    pressEnter(search->edtLastName());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("\"Облік учнів\""), qPrintable(dialogs.last().text));
    QVERIFY(search->ReadRefused());
    QVERIFY(!search->odsSearchPupil()->Active());
    QVERIFY(!search->biPupilEdit()->isEnabled());
    pressEnter(search->edtLastName());
    QCOMPARE(dialogs.count(), 1);
  }
};

TAVN_TEST_MAIN(TestPupilSearch)
#include "tst_pupilsearch.moc"
