// The pupil list as users meet it: opened from the main menu, the current states and the
// study-year filter deciding who is listed, the view items and what the window keeps of them,
// the items by the list and the installation, the micro-district marks, the rights that guard
// minors' personal data on the server, and the pupil picker.
#include <QApplication>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cPreference.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPupilTree.h"
#include "isTree.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with a class of 2024 and one of 2025; a pupil of another school (8). Pupils:
// studying, without a patronymic (registered in the micro-district with a child card), external
// without a class, enrolled only from tomorrow, finished the 9th and the 11th class, left for
// another school.
const char kFixture[] = R"(
delete from tavn.mc_child; delete from tavn.mc_alien; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Гімназія № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id) values
  ('TDEP00000001', '5-А', 2024, 5, 'А', 7), ('TDEP00000002', '6-А', 2025, 6, 'А', 7);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id, date_of_birth, passport_number, address_of_location) values
  ('TPPL00000001', 'Петренко', 'Іван', 'Петрович', 1, 'TDEP00000001', 7, '2013-03-01', null,
   'вул. Шкільна, 1'),
  ('TPPL00000002', 'Сміт', 'Емілі', null, 0, 'TDEP00000002', 7, '2013-05-05', null, null),
  ('TPPL00000003', 'Гордієнко', 'Матвій', 'Олегович', 1, null, 7, '2009-03-14', '000123456',
   null),
  ('TPPL00000004', 'Новак', 'Тимофій', 'Ігорович', 1, 'TDEP00000002', 7, '2019-02-14', null, null),
  ('TPPL00000005', 'Бойко', 'Оксана', 'Юріївна', 0, 'TDEP00000002', 7, '2010-01-01', null, null),
  ('TPPL00000006', 'Дячук', 'Роман', 'Андрійович', 1, 'TDEP00000002', 7, '2008-01-01', null, null),
  ('TPPL00000007', 'Зінченко', 'Ярина', 'Романівна', 0, 'TDEP00000002', 7, '2013-01-01', null,
   null),
  ('TPPL00000008', 'Остапчук', 'Денис', 'Богданович', 1, null, 8, '2012-01-01', null, null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TPPL00000001', '2024-09-01', 1), ('TPPL00000002', '2025-09-01', 1),
  ('TPPL00000003', '2025-09-01', 15),
  ('TPPL00000004', localtimestamp(0) + interval '1 day', 1),
  ('TPPL00000005', '2024-09-01', 1), ('TPPL00000005', '2025-06-20', 5),
  ('TPPL00000006', '2025-06-20', 18),
  ('TPPL00000007', '2025-09-01', 1), ('TPPL00000007', '2025-10-01', 2),
  ('TPPL00000008', '2025-09-01', 1);
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('TSTREET00001', 'вул. Шкільна', 7) on conflict do nothing;
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, street_id, house_and_appt_name,
                           sex_id, date_of_birth, date_of_register, school_id)
  values ('TALIEN000001', 'Сміт', 'Емілі', 'TSTREET00001', '3', 0, '2013-05-05', '2019-05-01', 7);
insert into tavn.mc_child (mc_child_id, mc_alien_id, pupil_id)
  values ('TMCC00000001', 'TALIEN000001', 'TPPL00000002');
)";

const QStringList kEveryone = {"Бойко Оксана Юріївна",      "Гордієнко Матвій Олегович",
                               "Дячук Роман Андрійович",    "Зінченко Ярина Романівна",
                               "Остапчук Денис Богданович", "Петренко Іван Петрович",
                               "Сміт Емілі"};

QStringList without(QStringList names, const QStringList& gone) {
  for (const QString& name : gone) names.removeAll(name);
  return names;
}

// Every pupil of the list: the classes' level of the tree holds them all.
QStringList shownPupils(TfrmPupilTree& form) {
  tree::TisTree& tree = *form.ftFilterTree();
  QTreeWidgetItem* classes = walk(tree, {"Класи"});
  if (!classes) return {"<no node Класи>"};
  tree.setCurrentItem(classes);
  form.biRefreshTree()->trigger();
  return listedRows(form, "PUPIL_NAME");
}

bool locate(TfrmPupilTree& form, const QString& pupilId) {
  return form.odsList()->Locate("PUPIL_ID", {pupilId});
}

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

int serverCall(const QString& sql) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  const int code = oraCode([&] { query.Execute(); });
  dmMain->ossnMain->Rollback();
  return code;
}

} // namespace

class TestPupilTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
  }

  void init() {
    PupilWindows() = TPupilWindows{};
    main_ = newMainWindow(kFixture);
  }

  void cleanup() {
    main_.reset();
    PupilWindows() = TPupilWindows{};
  }

  // Who is listed: the current state is the latest not after now (the pupil of tomorrow is
  // not there yet), the name without a patronymic has no trailing blank, and a pupil without
  // a class stays whatever study years the preference filters.
  void listFollowsStatesAndTheYearFilter_data() {
    QTest::addColumn<int>("yearFilter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no filter") << 0 << kEveryone;
    QTest::newRow("from 2024") << 2024 << kEveryone;
    QTest::newRow("from 2025") << 2025 << without(kEveryone, {"Петренко Іван Петрович"});
    QTest::newRow("from 2030")
        << 2030 << QStringList{"Гордієнко Матвій Олегович", "Остапчук Денис Богданович"};
  }
  void listFollowsStatesAndTheYearFilter() {
    QFETCH(int, yearFilter);
    QFETCH(QStringList, expected);
    logOn(**main_, pupilUsers().clerk);
    forms::GetPreference()->SetIntParamByName("STUDY_YEAR_FILTER", yearFilter);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    QVERIFY(form->windowTitle().contains("Учні"));
    // A level without a value that has pupils is not shown: no class lies in the years from
    // 2030 on.
    const QStringList levels = yearFilter >= 2030
        ? QStringList{"Класи", "Стани учнів"}
        : QStringList{"Навчальні роки", "Класи", "Стани учнів"};
    QCOMPARE(captions(*form->ftFilterTree()), levels);
    QCOMPARE(shownPupils(*form), expected);
    QVERIFY(locate(*form, "TPPL00000003"));
    QCOMPARE(form->odsList()->FieldByName("DEPARTMENT_ID")->AsString(), QString("-1"));
    QCOMPARE(form->Pupil_ID().toString(), QString("TPPL00000003"));
    QCOMPARE(form->odsList()->FieldByName("PUPIL_STATE_NAME")->AsString(),
             QString("Навчається екстерном"));
  }

  // Each view item changes the rows at once; the window keeps them and shows the same rows
  // when opened again.
  void viewItemsHideAndComeBack() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    QCOMPARE(shownPupils(*form), kEveryone);
    form->biShow9()->trigger();
    QCOMPARE(listedRows(*form, "PUPIL_NAME"), without(kEveryone, {"Бойко Оксана Юріївна"}));
    form->biShow11()->trigger();
    const QStringList studying =
        without(kEveryone, {"Бойко Оксана Юріївна", "Дячук Роман Андрійович"});
    QCOMPARE(listedRows(*form, "PUPIL_NAME"), studying);
    form->biShowAbsent()->trigger();
    const QStringList hidden = without(studying, {"Зінченко Ярина Романівна"});
    QCOMPARE(listedRows(*form, "PUPIL_NAME"), hidden);
    form->close();
    QTRY_VERIFY(!openChild<TfrmPupilTree>(**main_));

    form = openPupilList(**main_);
    QVERIFY(form);
    QVERIFY(form->biShow9()->isChecked());
    QVERIFY(form->biShow11()->isChecked());
    QVERIFY(form->biShowAbsent()->isChecked());
    QCOMPARE(shownPupils(*form), hidden);
    // Unchecking gives the pupils who do not study back.
    form->biShowAbsent()->trigger();
    QCOMPARE(listedRows(*form, "PUPIL_NAME"), studying);
  }

  // The stored text of the absent filter only chooses between the window's two fragments:
  // anything else, SQL included, gives the default (everybody).
  void tamperedStoredFilterFallsBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the hiding fragment")
        << TfrmPupilTree::kAbsentHidden << without(kEveryone, {"Зінченко Ярина Романівна"});
    QTest::newRow("no row") << " 1 = 0 " << kEveryone;
    QTest::newRow("sql of a user") << " 1 = 1) or (select pg_sleep(0)) is null or (1 = 1 "
                                   << kEveryone;
    QTest::newRow("empty") << "" << kEveryone;
  }
  void tamperedStoredFilterFallsBack() {
    QFETCH(QString, stored);
    QFETCH(QStringList, expected);
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    form->close();
    QTRY_VERIFY(!openChild<TfrmPupilTree>(**main_));
    {
      // What another program could have left under the window's key.
      std::unique_ptr<TfrmPupilTree> probe(forms::CreateForm<TfrmPupilTree>());
      probe->WriteRegInteger("biShowAbsent", 2);
      probe->WriteRegString("NOT_SHOW_PUPIL_ABSENT", stored);
    }
    form = openPupilList(**main_);
    QVERIFY(form);
    QCOMPARE(shownPupils(*form), expected);
  }

  // Items follow the list, the row and the installation; the items of windows not made yet
  // are not shown.
  void itemsFollowTheListAndTheInstallation() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    QVERIFY(!form->biAddPupilAnketa()->isVisible());
    QVERIFY(!form->biFirePupil()->isVisible());
    form->close();
    QTRY_VERIFY(!openChild<TfrmPupilTree>(**main_));

    QStringList opened;
    PupilWindows().Anketa = [&](const QString& id, const QString&, QAction*) { opened << id; };
    PupilWindows().Fire = [](TfrmPupilTree&) { return false; };
    form = openPupilList(**main_);
    QVERIFY(form);
    QCOMPARE(shownPupils(*form).size(), kEveryone.size());
    QVERIFY(locate(*form, "TPPL00000001"));
    QVERIFY(form->biAddPupilAnketa()->isEnabled());
    QVERIFY(form->biPupilEdit()->isEnabled());
    QVERIFY(form->biFirePupil()->isEnabled());
    QVERIFY(form->biAlien()->isEnabled());
    QVERIFY(!form->biAlienNot()->isEnabled());
    form->dbgMainDblClick();
    QCOMPARE(opened, QStringList{"TPPL00000001"});
    // Finished the 11th class: no expel; left the school: read-only, no micro-district.
    QVERIFY(locate(*form, "TPPL00000006"));
    QVERIFY(!form->biFirePupil()->isEnabled());
    QVERIFY(locate(*form, "TPPL00000007"));
    QVERIFY(!form->biAlien()->isEnabled() && !form->biAlienNot()->isEnabled());
    QVERIFY(locate(*form, "TPPL00000002"));
    QVERIFY(!form->biAlien()->isEnabled() && form->biAlienNot()->isEnabled());

    // An empty list: only adding stays.
    setUp("delete from tavn.mc_child; delete from tavn.hist_pupil_state");
    form->biRefreshTree()->trigger();
    QTRY_VERIFY(!form->tmrRefresh()->isActive());
    QVERIFY(!form->odsList()->Active() || form->odsList()->IsEmpty());
    QVERIFY(form->biAddPupilAnketa()->isEnabled());
    for (forms::TTBItem* item :
         {form->biPupilEdit(), form->biFirePupil(), form->biAlien(), form->biAlienNot()})
      QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    QCOMPARE(form->Pupil_ID().toString(), QString());
  }

  // In an education department the list is view-only over tree 101: no adding, no register.
  void departmentInstallationIsViewOnly() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    PupilWindows().Anketa = [](const QString&, const QString&, QAction*) {};
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    QCOMPARE(form->ftFilterTree()->TreeID(), 101);
    QVERIFY(form->ViewOnly());
    QTreeWidgetItem* states = walk(*form->ftFilterTree(), {"Стани учнів"});
    QVERIFY(states);
    form->ftFilterTree()->setCurrentItem(states);
    QCOMPARE(listedRows(*form, "PUPIL_NAME").size(), kEveryone.size());
    QVERIFY(locate(*form, "TPPL00000001"));
    QVERIFY(!form->biAddPupilAnketa()->isEnabled());
    QVERIFY(form->biPupilEdit()->isEnabled());
    QVERIFY(!form->biAlien()->isEnabled());
    QVERIFY(locate(*form, "TPPL00000002"));
    QVERIFY(!form->biAlienNot()->isEnabled());
  }

  // Registering flips the mark without a reload and stores the link; removing it takes the
  // link away; a pupil with a child card asks first, and "Ні" keeps both.
  void registerAndDeregisterFlipTheMark() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    shownPupils(*form);
    QVERIFY(locate(*form, "TPPL00000001"));
    form->biAlien()->trigger();
    QCOMPARE(form->odsList()->FieldByName("IS_ALSO_CHILD")->AsString(), QString("1"));
    QVERIFY(!form->biAlien()->isEnabled() && form->biAlienNot()->isEnabled());
    QCOMPARE(value("select count(*) from tavn.mc_child where pupil_id = 'TPPL00000001' "
                   "and mc_alien_id is null"),
             QString("1"));
    form->biAlienNot()->trigger();
    QCOMPARE(form->odsList()->FieldByName("IS_ALSO_CHILD")->AsString(), QString("0"));
    QVERIFY(form->biAlien()->isEnabled() && !form->biAlienNot()->isEnabled());
    QCOMPARE(value("select count(*) from tavn.mc_child where pupil_id = 'TPPL00000001'"),
             QString("0"));

    QVERIFY(locate(*form, "TPPL00000002"));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      form->biAlienNot()->trigger();
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.contains("анкету дитини мікрорайону"));
    }
    QCOMPARE(form->odsList()->FieldByName("IS_ALSO_CHILD")->AsString(), QString("1"));
    QCOMPARE(value("select count(*) from tavn.mc_alien"), QString("1"));
    QCOMPARE(DmAlienPupilUseCount(), 0);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes);
      form->biAlienNot()->trigger();
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    }
    QCOMPARE(form->odsList()->FieldByName("IS_ALSO_CHILD")->AsString(), QString("0"));
    QCOMPARE(value("select count(*) from tavn.mc_alien"), QString("0"));
    QCOMPARE(value("select count(*) from tavn.mc_child"), QString("0"));
    QCOMPARE(DmAlienPupilUseCount(), 0);
  }

  // A registration the server refuses: the message, the error to the caller, nothing stored
  // and the mark as it was.
  void failedRegistrationCommitsNothing() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    shownPupils(*form);
    QVERIFY(locate(*form, "TPPL00000001"));
    // Another workstation took the pupil to the other school meanwhile.
    setUp("update tavn.pupil set school_id = 8 where pupil_id = 'TPPL00000001'");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    int code = 0;
    try {
      form->biAlienClick();
    } catch (const ora::EOracleError& e) {
      code = e.ErrorCode();
    }
    // A pupil of another school is no key the school's writes take.
    QCOMPARE(code, 20127);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith(
        "Помилка при реєстрації учня як такого, що проживає в мікрорайоні школи"));
    QCOMPARE(form->odsList()->FieldByName("IS_ALSO_CHILD")->AsString(), QString("0"));
    QCOMPARE(value("select count(*) from tavn.mc_child where pupil_id = 'TPPL00000001'"),
             QString("0"));
    QCOMPARE(DmAlienPupilUseCount(), 0);
  }

  // Without "Облік учнів" the server gives no personal column of a minor, to the window or to
  // plain SQL, and the window says so.
  void withoutTheRightTheWindowSaysSo() {
    logOn(**main_, pupilUsers().teacher);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    tree::TisTree& tree = *form->ftFilterTree();
    tree.setCurrentItem(walk(tree, {"Класи"}));
    QTRY_COMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("\"Облік учнів\""), qPrintable(dialogs.last().text));
    QVERIFY(form->ReadRefused());
    QVERIFY(!form->odsList()->Active());
    QVERIFY(!form->biAlien()->isEnabled());
  }

  void serverGuardsPersonalData_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    const QString personal = "select passport_number from pupil";
    const QString names = "select last_name, first_name, department_id from pupil";
    const QString registerCall =
        "begin pck_child.pupil_register_alien(i_pupil_id => 'TPPL00000001'); end;";
    const QString deregisterCall =
        "begin pck_child.pupil_deregister_alien(i_pupil_id => 'TPPL00000002'); end;";
    // The card as the list read it: %V% is its version when the call is made.
    const QString deleteCard =
        "begin pck_child.mc_alien_delete(i_mc_alien_id => 'TALIEN000001', "
        "i_row_version => '%V%'); end;";
    QTest::newRow("teacher reads documents") << "teacher" << personal << 1031;
    QTest::newRow("teacher reads birth dates")
        << "teacher" << "select date_of_birth from pupil" << 1031;
    QTest::newRow("teacher reads the register") << "teacher" << "select * from mc_child" << 1031;
    QTest::newRow("teacher reads names") << "teacher" << names << 0;
    QTest::newRow("reader reads documents") << "reader" << personal << 0;
    QTest::newRow("admin reads documents") << "admin" << personal << 0;
    QTest::newRow("teacher registers") << "teacher" << registerCall << 20500;
    QTest::newRow("teacher deregisters") << "teacher" << deregisterCall << 20500;
    QTest::newRow("teacher deletes a card") << "teacher" << deleteCard << 20500;
    QTest::newRow("reader registers") << "reader" << registerCall << 20500;
    QTest::newRow("clerk registers") << "clerk" << registerCall << 0;
    QTest::newRow("clerk registers a pupil who left")
        << "clerk" << "begin pck_child.pupil_register_alien(i_pupil_id => 'TPPL00000007'); end;"
        << 20511;
    QTest::newRow("admin deletes a card") << "admin" << deleteCard << 0;
  }
  void serverGuardsPersonalData() {
    QFETCH(QString, user);
    QFETCH(QString, sql);
    QFETCH(int, code);
    const PupilUsers& users = pupilUsers();
    const QString login = user == "teacher" ? users.teacher
                          : user == "reader" ? users.reader
                          : user == "clerk"  ? users.clerk
                                             : users.admin;
    logOnMain(login, kSchoolPassword);
    QCOMPARE(serverCall(QString(sql).replace(
                 "%V%", value("select xmin::text from tavn.mc_alien "
                              "where mc_alien_id = 'TALIEN000001'"))),
             code);
    QCOMPARE(value("select count(*) from tavn.mc_child"), QString("1"));
  }

  // The read-only mark: a pupil who left, one of another school, or a caller who may not
  // edit pupils.
  void readOnlyStateFollowsStateSchoolAndRight_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("expected");
    QTest::newRow("studying") << "clerk" << "TPPL00000001" << "0";
    QTest::newRow("finished") << "clerk" << "TPPL00000006" << "0";
    QTest::newRow("left the school") << "clerk" << "TPPL00000007" << "1";
    QTest::newRow("another school") << "clerk" << "TPPL00000008" << "1";
    QTest::newRow("no such pupil") << "clerk" << "NOPUPIL00000" << "1";
    QTest::newRow("reader") << "reader" << "TPPL00000001" << "1";
    QTest::newRow("administrator") << "admin" << "TPPL00000001" << "0";
  }
  void readOnlyStateFollowsStateSchoolAndRight() {
    QFETCH(QString, user);
    QFETCH(QString, pupil);
    QFETCH(QString, expected);
    const PupilUsers& users = pupilUsers();
    logOnMain(user == "reader" ? users.reader : user == "clerk" ? users.clerk : users.admin,
              kSchoolPassword);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{"select pck_pupil.has_pupil_read_only_state(:pupil_id) r"};
    query.DeclareVariable("pupil_id", ora::VarType::String);
    query.SetVariable("pupil_id", pupil);
    query.Execute();
    QCOMPARE(query.Field("R").toString(), expected);
  }

  // The list's statement applies the read-only rule to each row's own school and state: the
  // mark it shows is the server routine's for every listed pupil, with and without the
  // editing right.
  void listMarksRowsAsTheServerRoutineDoes_data() {
    QTest::addColumn<QString>("user");
    QTest::newRow("clerk") << "clerk";
    QTest::newRow("reader") << "reader";
  }
  void listMarksRowsAsTheServerRoutineDoes() {
    QFETCH(QString, user);
    const PupilUsers& users = pupilUsers();
    logOn(**main_, user == "reader" ? users.reader : users.clerk);
    TfrmPupilTree* form = openPupilList(**main_);
    QVERIFY(form);
    QCOMPARE(shownPupils(*form).size(), kEveryone.size());
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{"select pck_pupil.has_pupil_read_only_state(:pupil_id) r"};
    query.DeclareVariable("pupil_id", ora::VarType::String);
    QStringList marked, expected;
    ora::TOracleDataSet* list = form->odsList();
    for (list->First(); !list->Eof(); list->Next()) {
      const QString pupil = list->FieldByName("PUPIL_ID")->AsString();
      const QString shown = list->FieldByName("READ_ONLY")->AsString();
      query.SetVariable("pupil_id", pupil);
      query.Execute();
      marked << pupil + "=" + shown;
      expected << pupil + "=" + query.Field("R").toString();
    }
    QCOMPARE(marked, expected);
    // Both kinds of row are there for the clerk: the rule was not met by a constant.
    if (user == "clerk")
      QVERIFY(marked.contains("TPPL00000001=0") && marked.contains("TPPL00000007=1"));
  }

  // The picker answers with the chosen pupil's id and name; an empty list and Cancel answer
  // nothing; the children list's picker leaves out pupils with a child card.
  void pickerAnswersOnlyWithAPupil() {
    logOn(**main_, pupilUsers().clerk);
    QStringList seen;
    auto pick = [&seen](const QString& pupilId, bool cancel) {
      QTimer::singleShot(0, [&seen, pupilId, cancel] {
        auto* form = qobject_cast<TfrmPupilTree*>(QApplication::activeModalWidget());
        if (!form) return;
        QVERIFY(form->pnlFooter()->isVisible());
        // An empty list has no level to choose: the double click comes at once.
        if (!pupilId.isEmpty()) seen = shownPupils(*form);
        if (cancel) {
          form->bbtnCancel()->click();
          return;
        }
        if (!pupilId.isEmpty()) QVERIFY(locate(*form, pupilId));
        form->dbgMainDblClick();
      });
    };
    QString id = "не змінено", name = "не змінено";
    pick("TPPL00000003", false);
    QVERIFY(PupilTreeModalExecute(nullptr, id, name, false));
    QCOMPARE(id, QString("TPPL00000003"));
    QCOMPARE(name, QString("Гордієнко Матвій Олегович"));
    QCOMPARE(seen, kEveryone);

    pick("TPPL00000001", true);
    QVERIFY(!PupilTreeModalExecute(nullptr, id, name, false));
    QVERIFY(id.isEmpty() && name.isEmpty());

    pick("TPPL00000001", false);
    QVERIFY(PupilTreeModalExecute(nullptr, id, name, true));
    QVERIFY(!seen.contains("Сміт Емілі"));
    QCOMPARE(seen.size(), kEveryone.size() - 1);

    setUp("delete from tavn.mc_child; delete from tavn.hist_pupil_state");
    pick(QString(), false);
    QVERIFY(!PupilTreeModalExecute(nullptr, id, name, false));
    QVERIFY(id.isEmpty() && name.isEmpty());
  }

  // Without a session the list does not open.
  void noSessionNoWindow() {
    dmMain->ossnMain->LogOff();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!PupilTreeExecute(nullptr));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Сесію не відкрит"));
  }
};

TAVN_TEST_MAIN(TestPupilTree)
#include "tst_pupiltree.moc"
