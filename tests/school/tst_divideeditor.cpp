// The division of a class into groups: the server's routines (who may write, what the two
// divisions make of the pupils, when a division cannot go) and the division editor as users
// meet it after a logon, saving against the server.
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "StudyGroupFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fDivideEditor.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

// Runs a call as the logged-on user of dmMain's session; the Oracle number it raised (0 for
// none) and, for a call with :r, the value it gave. The session is rolled back.
int oraCall(const QString& sql, QString* result = nullptr) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{sql};
  if (sql.contains(":r")) query.DeclareVariable("r", ora::VarType::String);
  if (sql.contains(":v")) query.DeclareVariable("v", ora::VarType::String);
  const int code = oraCode([&] { query.Execute(); });
  if (result) *result = query.GetVariable("r").toString();
  dmMain->ossnMain->Rollback();
  return code;
}

// A division of 6-А by hand: two groups of the given counts.
const char kDivisionSQL[] = R"(
insert into tavn.divide (divide_id, divide_type_id, semester_id, divide_name)
  values ('TDIV00000001', '1', 1, 'Англійська навпіл');
insert into tavn.study_group (study_group_id, study_group_name, department_id, divide_id,
  pupil_count, is_department) values
  ('TSGR00000001', 'Перша', 'TDEP00000001', 'TDIV00000001', 12, 0),
  ('TSGR00000002', 'Друга', 'TDEP00000001', 'TDIV00000001', 13, 0);
insert into tavn.study_group_discipline (study_group_id, discipline_id)
  values ('TSGR00000001', 4);
)";

QString langDivide(const QString& department, const QString& type, int groups) {
  return QString("begin pck_study_group.lang_divide(i_divide_id => null, i_department_id => "
                 "'%1', i_divide_type_id => '%2', i_group_count => %3, i_semester_id => 1, "
                 "o_error => :r); end;")
      .arg(department, type)
      .arg(groups);
}

QString sexDivide(const QString& department) {
  return QString("begin pck_study_group.sex_divide(i_divide_id => null, i_department_id => "
                 "'%1', i_semester_id => 2, o_error => :r); end;")
      .arg(department);
}

// The groups of the class: "division type|semester|name|count", in name order.
QStringList groupsOf(const QString& department) {
  return TestDatabase::instance().rows(
      "select dv.divide_type_id, dv.semester_id, sg.study_group_name, sg.pupil_count "
      "from tavn.study_group sg join tavn.divide dv using (divide_id) "
      "where sg.department_id = '" + department + "' order by dv.divide_type_id, "
      "sg.study_group_name");
}

// Adds a group row as the grid does when the user inserts and types.
void addGroup(ora::TOracleDataSet* ds, const QString& name, const QVariant& count) {
  ds->Append();
  ds->FieldByName("STUDY_GROUP_NAME")->SetValue(name);
  ds->FieldByName("PUPIL_COUNT")->SetValue(count);
}

} // namespace

class TestDivideEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmDivideEditor* editor() { return openChild<TfrmDivideEditor>(**main_); }

  TfrmDivideEditor* addDivision(const QString& user, const QString& type = QString()) {
    logOn(**main_, user);
    (*main_)->resize(1000, 700);
    (*main_)->show();
    DivideEditorAddExecute(nullptr, type, "TDEP00000001", "6-А (2025/2026)", 1);
    return editor();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    RegisterDictionaryParts();
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    setUp(kStudyGroupFixture);
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() { main_.reset(); }

  // ---- the server ----------------------------------------------------------------------------

  // Whatever a client sends, only an administrator of a school writes divisions, for the
  // school's own classes, with keys of records.
  void serverRefusesWrites_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("organizationKind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    const QString insertDivide =
        "begin pck_study_group.divide_insert(i_divide_id => 'TDIV00000009', i_divide_type_id "
        "=> '1', i_semester_id => 1, i_divide_name => 'Нова', o_row_version => :v); end;";
    const QString insertGroup =
        "begin pck_study_group.study_group_insert(o_doa__rowid => :r, i_study_group_id => "
        "'TSGR00000009', i_study_group_name => 'Третя', i_pupil_count => 5, i_divide_id => "
        "'TDIV00000001', i_department_id => 'TDEP00000001', o_row_version => :v); end;";
    QTest::newRow("teacher adds a division") << false << "2" << insertDivide << 20111;
    QTest::newRow("teacher deletes a division")
        << false << "2" << "begin :r := pck_study_group.divide_delete(i_divide_id => "
                           "'TDIV00000001', i_row_version => null); end;"
        << 20111;
    QTest::newRow("teacher ticks a discipline")
        << false << "2" << "begin pck_study_group.link_group_disc(i_study_group_id => "
                           "'TSGR00000002', i_discipline_id => 4); end;"
        << 20111;
    QTest::newRow("teacher divides by sex") << false << "2" << sexDivide("TDEP00000001") << 20111;
    QTest::newRow("district department") << true << "1" << insertDivide << 20460;
    QTest::newRow("key of no record")
        << true << "2" << QString(insertDivide).replace("TDIV00000009", "x'' or 1=1") << 20462;
    QTest::newRow("division without a semester")
        << true << "2" << QString(insertDivide).replace("i_semester_id => 1", "i_semester_id => null")
        << 20465;
    QTest::newRow("group of another class")
        << true << "2" << QString(insertGroup).replace("'TDEP00000001'", "'TDEP00000002'")
        << 20463;
    QTest::newRow("group of another school's class")
        << true << "2" << QString(insertGroup).replace("'TDEP00000001'", "'TDEP00000004'")
        << 20127;
    QTest::newRow("empty group") << true << "2"
                                 << QString(insertGroup).replace("i_pupil_count => 5",
                                                                 "i_pupil_count => 0")
                                 << 2290;
    QTest::newRow("two groups of one name")
        << true << "2" << QString(insertGroup).replace("'Третя'", "'Друга'") << 1;
    QTest::newRow("sex is no language") << true << "2"
                                        << langDivide("TDEP00000001", "LB30LQ40T4DE", 2)
                                        << 20466;
    QTest::newRow("no groups") << true << "2" << langDivide("TDEP00000001", "1", 0) << 20467;
    QTest::newRow("class of another school") << true << "2" << sexDivide("TDEP00000004")
                                             << 20127;
  }
  void serverRefusesWrites() {
    QFETCH(bool, admin);
    QFETCH(QString, organizationKind);
    QFETCH(QString, sql);
    QFETCH(int, code);
    setUp(QString(kDivisionSQL) + "update tavn.setting set setting_value = '" +
          organizationKind + "' where setting_id = 'ORGANIZATION_KIND'");
    logOnMain(admin ? schoolUsers().admin : schoolUsers().teacher, kSchoolPassword);
    QCOMPARE(oraCall(sql), code);
    QCOMPARE(TestDatabase::instance().rows("select study_group_id from tavn.study_group "
                                           "order by 1"),
             (QStringList{"TSGR00000001", "TSGR00000002"}));
  }

  // Each outcome of the language division: the pupils who attend lessons and learn a
  // language of that number, language by language into the groups.
  void languageDivisionOutcomes_data() {
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("one group per language")
        << "TDEP00000001" << "1" << 1 << "NONE"
        << QStringList{"1|1|Англійська мова|3", "1|1|Німецька мова|1"};
    QTest::newRow("no pupil learns a second language")
        << "TDEP00000001" << "2" << 2 << "EMPTY" << QStringList{};
    QTest::newRow("nobody learns a language") << "TDEP00000002" << "1" << 2 << "EMPTY"
                                              << QStringList{};
    QTest::newRow("more groups than learners")
        << "TDEP00000001" << "1" << 5 << "EMPTY_GROUP" << QStringList{};
    QTest::newRow("too few learn German")
        << "TDEP00000001" << "1" << 2 << "Німецька мова" << QStringList{};
  }
  void languageDivisionOutcomes() {
    QFETCH(QString, department);
    QFETCH(QString, type);
    QFETCH(int, groups);
    QFETCH(QString, outcome);
    QFETCH(QStringList, made);
    logOnMain(schoolUsers().admin, kSchoolPassword);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{langDivide(department, type, groups)};
    query.DeclareVariable("r", ora::VarType::String);
    query.Execute();
    dmMain->ossnMain->Commit();
    QCOMPARE(query.GetVariable("r").toString(), outcome);
    QCOMPARE(groupsOf(department), made);
  }

  // Boys and girls who attend lessons; nobody attending is "EMPTY". A second run replaces
  // the class's division of that type and semester, unless a group of it has teachers' hours.
  void sexDivisionReplacesAnUnusedOne() {
    logOnMain(schoolUsers().admin, kSchoolPassword);
    QString outcome;
    auto run = [&](const QString& department) {
      ora::TOracleQuery query(dmMain->ossnMain);
      query.SQL = QStringList{sexDivide(department)};
      query.DeclareVariable("r", ora::VarType::String);
      const int code = oraCode([&] { query.Execute(); });
      outcome = query.GetVariable("r").toString();
      dmMain->ossnMain->Commit();
      return code;
    };
    QCOMPARE(run("TDEP00000003"), 0);
    QCOMPARE(outcome, QString("EMPTY"));
    QCOMPARE(run("TDEP00000001"), 0);
    QCOMPARE(outcome, QString("NONE"));
    const QStringList made{"LB30LQ40T4DE|2|Дівчата|2", "LB30LQ40T4DE|2|Хлопці|2"};
    QCOMPARE(groupsOf("TDEP00000001"), made);
    QCOMPARE(run("TDEP00000001"), 0);
    QCOMPARE(groupsOf("TDEP00000001"), made);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.divide"), QString("1"));

    setUp("insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, "
          "study_group_id, teaching_load) select 'TEDG00000001', 'TEMP00000001', 12, "
          "study_group_id, 2 from tavn.study_group where study_group_name = 'Хлопці'");
    QCOMPARE(run("TDEP00000001"), 20468);
    QCOMPARE(groupsOf("TDEP00000001"), made);
  }

  // A division whose group has teachers' hours stays (0); another goes with its groups and
  // their disciplines (1).
  void divideDeleteKeepsUsedDivisions() {
    setUp(kDivisionSQL);
    logOnMain(schoolUsers().admin, kSchoolPassword);
    setUp("insert into tavn.emp_disc_group (emp_disc_group_id, employee_id, discipline_id, "
          "study_group_id, teaching_load) values ('TEDG00000001', 'TEMP00000001', 4, "
          "'TSGR00000002', 3)");
    // The division as the list reads it, its version beside it.
    const auto remove = [] {
      return "begin :r := pck_study_group.divide_delete(i_divide_id => 'TDIV00000001', "
             "i_row_version => '" +
             TestDatabase::instance().value(
                 "select xmin::text from tavn.divide where divide_id = 'TDIV00000001'") +
             "'); end;";
    };
    QString result;
    QCOMPARE(oraCall(remove(), &result), 0);
    QCOMPARE(result, QString("0"));
    setUp("delete from tavn.emp_disc_group");
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{remove()};
    query.DeclareVariable("r", ora::VarType::String);
    query.Execute();
    dmMain->ossnMain->Commit();
    QCOMPARE(query.GetVariable("r").toString(), QString("1"));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.study_group"), QString("0"));
    QCOMPARE(db.value("select count(*) from tavn.study_group_discipline"), QString("0"));
    QCOMPARE(db.value("select count(*) from tavn.divide"), QString("0"));
  }

  // ---- the editor ------------------------------------------------------------------------------

  // Groups of 12 and 13 in a class planned for 25 are saved; 12 and 12 are refused with
  // both numbers, and the changes stay for another try. A refusal leaves no transaction open
  // while the message waits for the user (the server ends a session idle in a transaction).
  void groupsMustAddUpToThePlannedCount() {
    TfrmDivideEditor* form = addDivision(schoolUsers().admin, "1");
    QVERIFY(form);
    QCOMPARE(form->dbeDepartment()->text(), QString("6-А (2025/2026)"));
    QVERIFY(form->windowTitle().contains("Поділ на групи"));
    QCOMPARE(form->dbcbSemester()->currentText(), QString("І семестр"));
    QCOMPARE(form->dbcbDivideType()->currentText(), QString("Поділ за першою іноземною мовою"));
    QVERIFY(form->biInsert()->isEnabled());
    typeText(form->edtDivideName(), "Англійська");
    ora::TOracleDataSet* groups = form->odsStudyGroup();
    addGroup(groups, "Перша", 12);
    addGroup(groups, "Друга", 12);
    QVERIFY(form->biSave()->isEnabled());

    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Загальна кількість учнів в групах має відповідати плановій кількості "
                     "учнів в класі, який ділиться. \n Планова кількість учнів в класі: 25. "
                     "Кількість учнів в групах: 24."));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.divide"), QString("0"));
    QVERIFY(form->biSave()->isEnabled());

    groups->Edit();
    groups->FieldByName("PUPIL_COUNT")->SetValue(13);
    form->biSave()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(db.rows("select dv.divide_name, dv.divide_type_id, dv.semester_id, "
                     "sg.study_group_name, sg.pupil_count, sg.department_id "
                     "from tavn.divide dv join tavn.study_group sg using (divide_id) "
                     "order by sg.pupil_count"),
             (QStringList{"Англійська|1|1|Перша|12|TDEP00000001",
                          "Англійська|1|1|Друга|13|TDEP00000001"}));
    QVERIFY(!form->biSave()->isEnabled());
    QVERIFY(!form->dbcbDivideType()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // A save the server refuses (a group's name twice) ends its transaction too; the groups
  // stay as typed, and the save goes once the name is mended.
  void serverRefusalLeavesNoTransaction() {
    TfrmDivideEditor* form = addDivision(schoolUsers().admin, "1");
    QVERIFY(form);
    typeText(form->edtDivideName(), "Англійська");
    ora::TOracleDataSet* groups = form->odsStudyGroup();
    addGroup(groups, "Перша", 12);
    addGroup(groups, "Перша", 13);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().details.contains("AK_STUDY_GROUP_NAME"),
             qPrintable(dialogs.last().details));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.value("select count(*) from tavn.divide"), QString("0"));
    QCOMPARE(groups->RecordCount(), 2);
    QCOMPARE(form->edtDivideName()->text(), QString("Англійська"));
    QVERIFY(form->biSave()->isEnabled());

    QVERIFY(groups->Locate("PUPIL_COUNT", {13}));
    groups->Edit();
    groups->FieldByName("STUDY_GROUP_NAME")->SetValue("Друга");
    form->biSave()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(db.rows("select sg.study_group_name, sg.pupil_count from tavn.study_group sg "
                     "join tavn.divide dv using (divide_id) order by sg.pupil_count"),
             (QStringList{"Перша|12", "Друга|13"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // What the editor refuses before it asks the server to save.
  void refusedBeforeSaving() {
    TfrmDivideEditor* form = addDivision(schoolUsers().admin);
    QVERIFY(form);
    QCOMPARE(form->dbcbDivideType()->currentIndex(), -1);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    typeText(form->edtDivideName(), "Хор");
    QVERIFY(form->biSave()->isEnabled());
    form->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Збереження неможливе. В поділі на групи має бути "
                                          "хоча б одна навчальна група."));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    ora::TOracleDataSet* groups = form->odsStudyGroup();
    // A count with a minus is refused and becomes one; a count of 0 becomes one when posted.
    dialogs.answer(klarn::mrOk);
    addGroup(groups, "Сопрано", -5);
    QCOMPARE(dialogs.last().text,
             QString("Поле \"Кількість учнів\" може містити лише цифри."));
    QCOMPARE(groups->FieldByName("PUPIL_COUNT")->AsInteger(), 1);
    groups->FieldByName("PUPIL_COUNT")->SetValue(0);
    groups->Post();
    QCOMPARE(groups->FieldByName("PUPIL_COUNT")->AsInteger(), 1);
    // An empty count stops the post with the field's name.
    dialogs.answer(klarn::mrOk);
    addGroup(groups, "Альт", QVariant());
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, groups->Post());
    QCOMPARE(dialogs.last().text, QString("Поле \"Кількість учнів\" не заповнене."));
    groups->FieldByName("PUPIL_COUNT")->SetValue(24);
    groups->Post();

    // No type chosen: the save asks for it.
    dialogs.answer(klarn::mrOk);
    form->biSave()->trigger();
    QCOMPARE(dialogs.last().text, QString("Не заповнений тип подилу."));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QCOMPARE(form->edtDivideName()->text(), QString("Хор"));
    QCOMPARE(groups->RecordCount(), 2);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.divide"), QString("0"));
  }

  // An existing division: no group added or deleted, the type fixed; names and counts change.
  void existingDivisionIsChangedOnly() {
    setUp(kDivisionSQL);
    logOn(**main_, schoolUsers().admin);
    (*main_)->show();
    DivideEditorExecute(nullptr, "TDIV00000001", "6-А (2025/2026)");
    TfrmDivideEditor* form = editor();
    QVERIFY(form);
    QCOMPARE(form->InstanceKey, QString("TDIV00000001"));
    QCOMPARE(form->edtDivideName()->text(), QString("Англійська навпіл"));
    QVERIFY(!form->dbcbDivideType()->isEnabled());
    QVERIFY(!form->biInsert()->isEnabled());
    QVERIFY(!form->biDelete()->isEnabled());
    ora::TOracleDataSet* groups = form->odsStudyGroup();
    QCOMPARE(groups->RecordCount(), 2);
    QVERIFY_THROWS_EXCEPTION(std::exception, groups->Append());
    QVERIFY_THROWS_EXCEPTION(std::exception, groups->Delete());
    // The same division again: the open window comes forward.
    DivideEditorExecute(nullptr, "TDIV00000001", "6-А (2025/2026)");
    int open = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      open += qobject_cast<TfrmDivideEditor*>(child) != nullptr;
    QCOMPARE(open, 1);

    typeText(form->edtDivideName(), " (нова)");
    QVERIFY(groups->Locate("STUDY_GROUP_NAME", {"Друга"}));
    groups->Edit();
    groups->FieldByName("STUDY_GROUP_NAME")->SetValue("Друга група");
    groups->FieldByName("PUPIL_COUNT")->SetValue(14);
    QVERIFY(groups->Locate("STUDY_GROUP_NAME", {"Перша"}));
    groups->Edit();
    groups->FieldByName("PUPIL_COUNT")->SetValue(11);
    ScopedDialogResponder dialogs;
    form->biSave()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(TestDatabase::instance().rows(
                 "select dv.divide_name, sg.study_group_name, sg.pupil_count from tavn.divide "
                 "dv join tavn.study_group sg using (divide_id) order by sg.pupil_count"),
             (QStringList{"Англійська навпіл (нова)|Перша|11",
                          "Англійська навпіл (нова)|Друга група|14"}));
  }

  // Two workstations: another administrator renamed the group "Друга" after this editor
  // read the division. This editor's change of the counts is refused with the message,
  // writes nothing and keeps the typed counts; opened anew, the change saves over his name.
  void aGroupChangedMeanwhileIsRefused() {
    setUp(kDivisionSQL);
    logOn(**main_, schoolUsers().admin);
    (*main_)->show();
    DivideEditorExecute(nullptr, "TDIV00000001", "6-А (2025/2026)");
    TfrmDivideEditor* form = editor();
    QVERIFY(form);
    OtherWorkstation other(schoolUsers().admin);
    const QString version = TestDatabase::instance().value(
        "select xmin::text from tavn.study_group where study_group_id = 'TSGR00000002'");
    QCOMPARE(other.exec("call pck_study_group.study_group_update('TSGR00000002', 'Друга група', "
                        "13, 'TDIV00000001', 'TDEP00000001', '" + version + "', null)"),
             QString());
    const auto moveOnePupil = [](ora::TOracleDataSet* groups) {
      QVERIFY(groups->Locate("STUDY_GROUP_ID", {"TSGR00000002"}));
      groups->Edit();
      groups->FieldByName("PUPIL_COUNT")->SetValue(14);
      QVERIFY(groups->Locate("STUDY_GROUP_ID", {"TSGR00000001"}));
      groups->Edit();
      groups->FieldByName("PUPIL_COUNT")->SetValue(11);
    };
    moveOnePupil(form->odsStudyGroup());
    const QString stored = "select string_agg(study_group_name || '/' || pupil_count, ' ' "
                           "order by study_group_id) from tavn.study_group "
                           "where divide_id = 'TDIV00000001'";
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(TestDatabase::instance().value(stored), QString("Перша/12 Друга група/13"));
    QVERIFY(form->odsStudyGroup()->Locate("STUDY_GROUP_ID", {"TSGR00000001"}));
    QCOMPARE(form->odsStudyGroup()->FieldByName("PUPIL_COUNT")->AsInteger(), 11);
    QVERIFY(!dmMain->ossnMain->InTransaction());

    QPointer<TfrmDivideEditor> guard(form);
    dialogs.answer(klarn::mrNo);
    form->PlacementWidget()->close();
    QTRY_VERIFY(!guard);
    DivideEditorExecute(nullptr, "TDIV00000001", "6-А (2025/2026)");
    form = editor();
    QVERIFY(form);
    moveOnePupil(form->odsStudyGroup());
    form->biSave()->trigger();
    QCOMPARE(dialogs.count(), 2);  // the refusal and the close question
    QCOMPARE(TestDatabase::instance().value(stored), QString("Перша/11 Друга група/14"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A user without the administrator's right sees the division and changes nothing.
  void teacherOnlyViews() {
    setUp(kDivisionSQL);
    logOn(**main_, schoolUsers().teacher);
    (*main_)->show();
    DivideEditorExecute(nullptr, "TDIV00000001", "6-А (2025/2026)");
    TfrmDivideEditor* form = editor();
    QVERIFY(form);
    QVERIFY(form->ViewOnly());
    QVERIFY(form->windowTitle().startsWith("Перегляд."));
    QVERIFY(!form->biSave()->isEnabled());
    QVERIFY(!form->dbcbSemester()->isEnabled());
    QVERIFY(form->edtDivideName()->isReadOnly());
  }
};

TAVN_TEST_MAIN(TestDivideEditor)
#include "tst_divideeditor.moc"
