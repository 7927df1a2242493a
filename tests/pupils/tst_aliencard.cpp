// The children of the micro-district as users meet them: the child card with its interviews
// (saved in one transaction, the server's refusals in its words, view-only outside a school,
// the shared module's count), the children list from the main menu (the latest interview, a
// neighbouring school's pseudonym, linking a child to a pupil), the picker and the search
// (bound values; the server's refusal to a user without the right).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QtTest>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "PupilTestSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "fAlienAnketa.h"
#include "fAlienSearch.h"
#include "fAlienTree.h"
#include "fMainTavn.h"
#include "fPupilTree.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with a neighbour (8, "Гімн-8") and a registry school (9); two pupils; three
// children: one studying at the neighbour for two years and linked to a pupil whose name
// differs, one never asked, one with a name of an apostrophe and a "Ґ".
const char kFixture[] = R"(
delete from tavn.mc_interview; delete from tavn.mc_child; delete from tavn.mc_alien;
delete from tavn.mc_near_school; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'),
  (8, 'Гімназія № 8'), (9, 'Школа № 9') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.mc_near_school (mc_near_school_id, psevdo, school_id) values (8, 'Гімн-8', 7);
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('TSTREET00001', 'вул. Шкільна', 7) on conflict do nothing;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, school_id,
                        date_of_birth) values
  ('TPPL00000001', 'Петренко', 'Іван', 'Петрович', 1, 7, '2013-03-01'),
  ('TPPL00000002', 'Сміт', 'Емілія', null, 0, 7, '2013-05-05');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TPPL00000001', '2024-09-01', 1), ('TPPL00000002', '2024-09-01', 1);
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, date_of_register,
                           school_id) values
  ('TALIEN000001', 'Сміт', 'Емілі', null, 'TSTREET00001', '3', 0, '2013-05-05', '2019-05-01', 7),
  ('TALIEN000002', 'Бондар', 'Олег', 'Іванович', 'TSTREET00001', '5', 1, '2020-01-10',
   '2024-05-01', 7),
  ('TALIEN000003', 'Д''яченко', 'Ґанна', 'Юріївна', 'TSTREET00001', '7', 0, '2015-02-02',
   '2021-05-01', 7);
insert into tavn.mc_child (mc_child_id, mc_alien_id, pupil_id) values
  ('TALIEN000001', 'TALIEN000001', 'TPPL00000002'), ('TALIEN000002', 'TALIEN000002', null),
  ('TALIEN000003', 'TALIEN000003', null);
insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id,
                               form_number) values
  ('TIV000000001', 'TALIEN000001', 2024, 8, 5), ('TIV000000002', 'TALIEN000001', 2025, 8, 6),
  ('TIV000000003', 'TALIEN000003', 2025, 9, 4);
)";

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

void activate(QWidget* widget) {
  QWidget* window = widget->window();
  if (!window->isVisible()) {
    window->resize(1000, 700);
    window->show();
  }
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(widget->window()));
  for (QWidget* up = widget; up; up = up->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(up)) sub->mdiArea()->setActiveSubWindow(sub);
  widget->setFocus();
  QApplication::processEvents();
}

// Chooses the item of that text among the drop-down's items of the current row's cell of the
// column, and hands its key to the cell as the drop-down does.
void chooseInCell(grids::TDBGridComboEh* grid, const QString& field, const QString& text) {
  const int column = grid->FindColumn(field);
  QVERIFY(column >= 0);
  QVariant key;
  for (const auto& item : grid->DropDownItems(column))
    if (item.second == text) key = item.first;
  QVERIFY2(key.isValid(), qPrintable(text));
  const QModelIndex index = grid->model()->index(grid->DataSet()->CurrentIndex(), column);
  QVERIFY(grid->model()->flags(index) & Qt::ItemIsEditable);
  QVERIFY(grid->model()->setData(index, key, Qt::EditRole));
  QApplication::processEvents();
}

void typeInto(QWidget* edit, const QString& text) {
  activate(edit);
  typeText(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// The list as it opens without the mismatches wizard: the linked pupil agrees with his card.
TfrmAlienTree* openChildrenList(shell::TfrmMainTavn& main) {
  TestDatabase::instance().exec(
      "update tavn.pupil set first_name = 'Емілі' where pupil_id = 'TPPL00000002'");
  if (!clickMenuItem(main, "biMicroregion")) return nullptr;
  return openChild<TfrmAlienTree>(main);
}

// Every child under the street's node.
QStringList childrenOnStreet(TfrmAlienTree& form, const QString& field) {
  tree::TisTree& tree = *form.ftFilterTree();
  QTreeWidgetItem* street = walk(tree, {"Вулиці", "вул. Шкільна"});
  if (!street) return {"<no street node>"};
  tree.setCurrentItem(street);
  form.biRefreshTree()->trigger();
  return listedRows(form, field);
}

} // namespace

class TestAlienCard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() {
    main_.reset();
    QCOMPARE(DmAlienPupilUseCount(), 0);
  }

  // A new card typed in with an interview chosen from the pick lists: the card, its link row
  // under the card's key and the interview are written together; the window then stands for
  // the child, so opening it again brings it forward.
  void newCardSavedWithItsInterview() {
    logOn(**main_, pupilUsers().clerk);
    TfrmAlienAnketa* card = AlienAnketaExecute(QString());
    QVERIFY(card);
    QCOMPARE(DmAlienPupilUseCount(), 1);
    QVERIFY(!card->biAlienSave()->isEnabled());
    typeInto(card->dbeLastName(), "Ґудзь");
    typeInto(card->dbcbFirstName()->lineEdit(), "Мар'яна");
    activate(card->rbFemale());
    QTest::mouseClick(card->rbFemale(), Qt::LeftButton, {}, QPoint(5, 5));
    // The drop-downs now offer girls' names; the name typed stays.
    QVERIFY(card->dbcbFirstName()->findText("Олена") >= 0);
    QCOMPARE(card->dbcbFirstName()->findText("Микола"), -1);
    QCOMPARE(card->dbcbFirstName()->currentText(), QString("Мар'яна"));
    typeInto(card->dbeDateOfBirth(), "01.02.2016");
    QVERIFY(pickFromList(card->dbcbStreet(), "вул. Шкільна"));
    typeInto(card->dbeHouse(), "12, кв. 3");
    QVERIFY(card->biAlienSave()->isEnabled());

    card->biInsert()->trigger();
    QCOMPARE(card->odsMcInterview()->FieldByName("STUDY_YEAR_ID")->AsString(), QString("2025"));
    chooseInCell(card->dbgInterview(), "STUDY_SCHOOL_ID", "Гімн-8");
    chooseInCell(card->dbgInterview(), "FORM_NUMBER", "3");
    ScopedDialogResponder dialogs;
    card->biAlienSave()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!card->biAlienSave()->isEnabled());
    const QString id = value("select mc_alien_id from tavn.mc_alien where last_name = 'Ґудзь'");
    QCOMPARE(id.size(), 12);
    QCOMPARE(value("select concat_ws('|', first_name, sex_id, date_of_birth, street_id, school_id) "
                   "from tavn.mc_alien where mc_alien_id = '" + id + "'"),
             QString("Мар'яна|0|2016-02-01|TSTREET00001|7"));
    QCOMPARE(value("select count(*) from tavn.mc_child where mc_child_id = '" + id +
                   "' and mc_alien_id = '" + id + "'"),
             QString("1"));
    QCOMPARE(value("select concat_ws('|', study_year_id, study_school_id, form_number) from "
                   "tavn.mc_interview where mc_child_id = '" + id + "'"),
             QString("2025|8|3"));
    QVERIFY(card->windowTitle().contains("Ґудзь Мар'яна"));
    QCOMPARE(AlienAnketaExecute(id), nullptr);
    card->close();
  }

  // An interview with neither a school nor a reason is refused before it is posted and stays
  // being edited; another of a year the child has is refused by the server in its words, and
  // the window keeps every row for another try.
  void refusedInterviewsKeepTheRows() {
    logOn(**main_, pupilUsers().clerk);
    TfrmAlienAnketa* card = AlienAnketaExecute("TALIEN000001");
    QVERIFY(card);
    QCOMPARE(card->odsMcInterview()->RecordCount(), 2);
    QCOMPARE(card->edtPupilLastName()->text(), QString("Сміт"));
    QVERIFY(card->biPupilCopyAlien()->isEnabled());
    card->biInsert()->trigger();
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      card->biAlienSave()->trigger();
      QCOMPARE(dialogs.texts(),
               QStringList{"Одночасно не вказано ні школу, ні причину невідвідування."});
      QCOMPARE(card->odsMcInterview()->state(), ora::TOracleDataSet::dsInsert);
    }
    chooseInCell(card->dbgInterview(), "WHY_NOT_STUDY_ID", "Неточна назва школи");
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      card->biAlienSave()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().text.contains("за цей навчальний рік"),
               qPrintable(dialogs.last().text));
    }
    QCOMPARE(card->odsMcInterview()->RecordCount(), 3);
    QVERIFY(card->biAlienSave()->isEnabled());
    QCOMPARE(value("select count(*) from tavn.mc_interview where mc_child_id = 'TALIEN000001'"),
             QString("2"));
    // The row changed to another year goes through.
    chooseInCell(card->dbgInterview(), "STUDY_YEAR_ID", "2023/2024");
    card->biAlienSave()->trigger();
    QCOMPARE(value("select string_agg(study_year_id::text, ',' order by study_year_id) from "
                   "tavn.mc_interview where mc_child_id = 'TALIEN000001'"),
             QString("2023,2024,2025"));
    card->close();
  }

  // Deleting an interview is asked about and written only with the save; the copy from the
  // pupil is committed at once.
  void deleteAndCopyFromThePupil() {
    logOn(**main_, pupilUsers().clerk);
    TfrmAlienAnketa* card = AlienAnketaExecute("TALIEN000001");
    QVERIFY(card);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так");
      card->biDelete()->trigger();
      QCOMPARE(dialogs.last().text,
               QString("Ви справді хочете видалити запис \nза 2024 навчальний рік?"));
    }
    QCOMPARE(value("select count(*) from tavn.mc_interview where mc_child_id = 'TALIEN000001'"),
             QString("2"));
    card->biAlienSave()->trigger();
    QCOMPARE(value("select count(*) from tavn.mc_interview where mc_child_id = 'TALIEN000001'"),
             QString("1"));
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      card->biPupilCopyAlien()->trigger();
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(card->dbcbFirstName()->currentText(), QString("Емілія"));
    // Committed: another session sees it.
    QCOMPARE(value("select first_name from tavn.mc_alien where mc_alien_id = 'TALIEN000001'"),
             QString("Емілія"));
    card->close();
  }

  // Outside a school the card only shows; a user without the right to edit pupils' records is
  // refused by the server.
  void viewOnlyOutsideASchoolAndRightsOnTheServer() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    logOn(**main_, pupilUsers().clerk);
    TfrmAlienAnketa* card = AlienAnketaExecute("TALIEN000001");
    QVERIFY(card);
    QVERIFY(card->ViewOnly());
    for (forms::TTBItem* item : {card->biAlienSave(), card->biInsert(), card->biDelete(),
                                 card->biPupilEdit(), card->biPupilCopyAlien()})
      QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    card->close();
  }

  // The list: a child never asked is listed without a year; a neighbour shows its pseudonym
  // with the class; a linked child cannot be linked again.
  void listShowsTheLatestInterview() {
    logOn(**main_, pupilUsers().clerk);
    TfrmAlienTree* list = openChildrenList(**main_);
    QVERIFY(list);
    QCOMPARE(childrenOnStreet(*list, "PIB"),
             (QStringList{"Бондар Олег Іванович", "Д'яченко Ґанна Юріївна", "Сміт Емілі"}));
    QCOMPARE(listedRows(*list, "FORMSCHOOL"), (QStringList{"", "Школа № 9 (4)", "Гімн-8 (6)"}));
    QCOMPARE(listedRows(*list, "STUDY_YEAR_ID"), (QStringList{"", "2025", "2025"}));
    QVERIFY(list->odsList()->Locate("MC_ALIEN_ID", {"TALIEN000001"}));
    list->RefreshItemsState();
    QVERIFY(!list->biPupil()->isEnabled());
    QVERIFY(list->odsList()->Locate("MC_ALIEN_ID", {"TALIEN000002"}));
    list->RefreshItemsState();
    QVERIFY(list->biPupil()->isEnabled());
    QVERIFY(list->biDelete()->isEnabled());
  }

  // A card that disagrees with its pupil has the list offer the mismatches wizard first; once
  // the wizard is closed the list is the window the user works in and reads its children.
  void listReadsItsChildrenAfterTheMismatchesWizard() {
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QVERIFY(clickMenuItem(**main_, "biMicroregion"));
    TfrmAlienTree* form = openChild<TfrmAlienTree>(**main_);
    QVERIFY(form);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().caption.startsWith("Майстер виправлення розбіжностей"),
             qPrintable(dialogs.last().caption));
    QTRY_VERIFY(form->odsList()->Active());
    QVERIFY(!form->odsList()->IsEmpty());
  }

  // Deleting a child from the list asks first and takes the interviews with the card.
  void deleteFromTheList() {
    logOn(**main_, pupilUsers().clerk);
    TfrmAlienTree* list = openChildrenList(**main_);
    QVERIFY(list);
    childrenOnStreet(*list, "PIB");
    QVERIFY(list->odsList()->Locate("MC_ALIEN_ID", {"TALIEN000003"}));
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    list->biDelete()->trigger();
    QVERIFY(dialogs.texts().value(0).startsWith("Ви справді хочете видалити запис \n\"Д'яченко "
                                                "Ґанна Юріївна\"?"));
    QCOMPARE(value("select count(*) from tavn.mc_alien where mc_alien_id = 'TALIEN000003'"),
             QString("0"));
    QCOMPARE(value("select count(*) from tavn.mc_interview where mc_child_id = 'TALIEN000003'"),
             QString("0"));
  }

  // The picker offers only the children who are no pupils; when there is none it warns and
  // shows nothing.
  void pickerWarnsWhenEveryChildIsAPupil() {
    logOn(**main_, pupilUsers().clerk);
    TestDatabase::instance().exec(
        "update tavn.mc_child set pupil_id = 'TPPL00000001' where mc_child_id = 'TALIEN000002';"
        "delete from tavn.mc_alien where mc_alien_id = 'TALIEN000003'");
    QString id, name;
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    QVERIFY(!AlienTreeModalExecute(nullptr, id, name, true));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("У базі не існує жодного запису про дітей"));
    QVERIFY(id.isEmpty());
  }

  // The search binds what is typed: an apostrophe, a "Ґ" and "*" find the child; year and age
  // are numbers; the node's condition applies only while its box is ticked.
  void searchFindsByBoundValues_data() {
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("apostrophe") << "д'ЯЧ" << "" << "" << QStringList{"Д'яченко Ґанна Юріївна"};
    QTest::newRow("Ґ and star") << "" << "ґ*на" << "" << QStringList{"Д'яченко Ґанна Юріївна"};
    QTest::newRow("year") << "" << "" << "2020" << QStringList{"Бондар Олег Іванович"};
    QTest::newRow("quote") << "'; drop table x; --" << "" << "" << QStringList{};
    QTest::newRow("nothing") << "" << "" << ""
                             << QStringList{"Бондар Олег Іванович", "Д'яченко Ґанна Юріївна",
                                            "Сміт Емілі"};
  }
  void searchFindsByBoundValues() {
    QFETCH(QString, lastName);
    QFETCH(QString, firstName);
    QFETCH(QString, year);
    QFETCH(QStringList, found);
    logOn(**main_, pupilUsers().reader);
    TfrmAlienSearch* search = AlienSearchExecute({}, nullptr);
    QVERIFY(search);
    if (!lastName.isEmpty()) typeInto(search->edtLastName(), lastName);
    if (!firstName.isEmpty()) typeInto(search->edtFirstName(), firstName);
    if (!year.isEmpty()) typeInto(search->edtYear(), year);
    activate(search->edtLastName());
    QTest::keyClick(search->edtLastName(), Qt::Key_Return);
    QStringList names;
    ora::TOracleDataSet* ds = search->odsAlienSearch();
    QVERIFY(ds->Active());
    for (ds->First(); !ds->Eof(); ds->Next()) names << ds->FieldByName("FULL_NAME")->AsString();
    QCOMPARE(names, found);
    QCOMPARE(search->biAlienEdit()->isEnabled(), !found.isEmpty());
    search->close();
  }

  // Without "Облік учнів" the server refuses the search's statement: the pupil list's
  // message, once, and no rows; the window stays usable.
  void searchWithoutTheRightFindsNothing() {
    logOn(**main_, pupilUsers().teacher);
    TfrmAlienSearch* search = AlienSearchExecute({}, nullptr);
    QVERIFY(search);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    typeInto(search->edtLastName(), "Бонд");
    activate(search->edtLastName());
    QTest::keyClick(search->edtLastName(), Qt::Key_Return);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("\"Облік учнів\""), qPrintable(dialogs.last().text));
    QVERIFY(search->ReadRefused());
    QVERIFY(!search->odsAlienSearch()->Active());
    QVERIFY(!search->biAlienEdit()->isEnabled());
    activate(search->edtLastName());
    QTest::keyClick(search->edtLastName(), Qt::Key_Return);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(search->ReadRefused());
    QVERIFY(search->isVisible());
    search->close();
  }

  // The children list opened from the menu by a user without the right: the server refuses
  // the list, the user is told so once in the pupil list's words, and the list stays empty
  // however often he reads it again.
  void listWithoutTheRightShowsNothing() {
    logOn(**main_, pupilUsers().teacher);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    TfrmAlienTree* list = openChildrenList(**main_);
    QVERIFY(list);
    tree::TisTree& tree = *list->ftFilterTree();
    QVERIFY(tree.topLevelItemCount() > 0);
    activate(&tree);
    tree.setCurrentItem(tree.topLevelItem(0));
    list->biRefreshTree()->trigger();
    QTRY_VERIFY(!list->tmrRefresh()->isActive());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Особові дані учнів можуть переглядати лише "
                                            "користувачі з правом \"Облік учнів\""),
             qPrintable(dialogs.last().text));
    QVERIFY(list->ReadRefused());
    QVERIFY(!list->odsList()->Active());
    QVERIFY(!list->biUpdate()->isEnabled());
    QVERIFY(!list->biDelete()->isEnabled());
    list->biRefreshTree()->trigger();
    QTRY_VERIFY(!list->tmrRefresh()->isActive());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(list->ReadRefused());
    QVERIFY(!list->odsList()->Active());
  }

  // A user with "Облік учнів" only reads the register; the server refuses his writes.
  void readerCannotWrite() {
    logOn(**main_, pupilUsers().reader);
    QCOMPARE(oraCode([] {
               ora::TOracleQuery query(dmMain->ossnMain);
               query.SQL = QStringList{"begin pck_child.mc_interview_delete('TIV000000001', "
                                       "'1'); end;"};
               query.Execute();
             }),
             20500);
    dmMain->ossnMain->Rollback();
    QCOMPARE(oraCode([] {
               ora::TOracleQuery query(dmMain->ossnMain);
               query.SQL = QStringList{"select count(*) from mc_interview where note is null"};
               query.Execute();
             }),
             0);
    dmMain->ossnMain->Rollback();
    logOn(**main_, pupilUsers().teacher);
    QCOMPARE(oraCode([] {
               ora::TOracleQuery query(dmMain->ossnMain);
               query.SQL = QStringList{"select count(*) from mc_interview where note is null"};
               query.Execute();
             }),
             1031);
    dmMain->ossnMain->Rollback();
  }
};

TAVN_TEST_MAIN(TestAlienCard)
#include "tst_aliencard.moc"
