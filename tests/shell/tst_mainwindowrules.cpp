// The product main window against the real server: its menus by the kind of organisation and
// the administrator's flag, the items of a school, the function keys of the modules, the
// organisation set-up after logon, the server's checks of the kind of organisation and of the
// date, the statistics and the two data checks of "Службові програми".
#include <QDialog>
#include <QMdiSubWindow>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "ShellTestSupport.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "OracleSession.h"
#include "DBGridEh.h"
#include "fBaseCheckProtocol.h"
#include "fFormThread.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uOpeners.h"
#include "uRegistry.h"
#include "uToolbar.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Правила 1";

// The administrator and the teacher; the program's version is the one the self-update notice
// names.
const ProgramUsers& users() {
  static const ProgramUsers created = [] {
    const ProgramUsers made = makeProgramUsers("rules", kPassword);
    TestDatabase::instance().exec("update tavn.setting set setting_value = '1.2.3.7' "
                                  "where setting_id = 'PROGRAM_VERSION_TAVN'");
    return made;
  }();
  return created;
}

// Every opener the menus name, recording what ran.
const QStringList kOpeners = {
    "PupilTreeExecute", "EmployeeTreeAdvExecute", "StudyPlanTreeExecute", "TestResultExecute",
    "HistTestResultExecute", "AtestationTreeExecute", "SchCatalogTreeExecute",
    "SchAutoProgressExecute", "TeachingLoadWizardExecute", "TeachingLoadExecute",
    "AlienTreeExecute", "OrderTreeExecute", "OrderHeaderFooterTreeExecute",
    "TemplParagraphTreeExecute", "OrderNumeratorTreeExecute", "SzItemTreeZnz1Execute",
    "SzItemTreeRVKExecute", "ZnzSelectorExecute", "ShowDataExportWizard", "ShowDataImport",
    "ShowDataImportEditor", "ShowNodeTree", "ShowKX7ExportWizard",
    "TeachingLoadDeleteWizardExecute", "DepartmentScdlPrefDeleteWizardExecute",
    "UMUserPrivilegesTreeExecute", "SchoolPassportTreeExecute", "SchoolPassportEditorExecute",
    "CabinetDisciplineExecute", "GroupTeacherDiscExecute", "DiscLinkEditorExecute",
    "PreferenceTavnExecute"};

QStringList& ran() {
  static QStringList calls;
  return calls;
}

void registerOpeners() {
  for (const QString& name : kOpeners) RegisterOpener(name, [name](QAction*) { ran() << name; });
  SetDictionaryOpener([](const QString& name, QAction*, bool readOnly) {
    ran() << QString("dictionary %1 %2").arg(name, readOnly ? "read-only" : "editable");
  });
}

void setKind(const QString& kind) {
  TestDatabase::instance().exec(
      "update tavn.setting set setting_value = " +
      (kind.isNull() ? QString("null") : "'" + kind + "'") +
      " where setting_id = 'ORGANIZATION_KIND'");
}

// Logs on through the dialog; every other window is answered with OK and its text kept.
QStringList logOn(TfrmMainTavn& main, const QString& user) {
  ScopedDialogResponder dialogs;
  answerLogon(dialogs, user, kPassword);
  for (int i = 0; i < 5; ++i) dialogs.answer(klarn::mrOk);
  main.aUserLogOnExecute();
  QStringList texts = dialogs.texts();
  texts.removeFirst();  // the logon dialog
  return texts;
}

QAction* item(TfrmMainTavn& main, const QString& name) {
  auto* found = main.findChild<QAction*>(name);
  if (!found) qWarning() << "no item" << name;
  return found;
}

const QStringList kRuleItems = {
    "biUsersManagerAccess", "bsiDataTransfer", "biExport", "biImport", "biImportEditor",
    "biNodes", "biExportKX7000", "bsiServProg", "biDeleteLoad", "biDeleteScdl",
    "biAnalyzeTables", "biCheckEmpAnk", "biCheckParalelGrow", "bsiOrder"};

// Shown: the item and every submenu it stands in.
bool shownInMenu(QAction* action) {
  for (QObject* at = action; qobject_cast<QAction*>(at); at = at->parent()) {
    if (!static_cast<QAction*>(at)->isVisible()) return false;
  }
  return true;
}

QStringList shownRuleItems(TfrmMainTavn& main) {
  QStringList shown;
  for (const QString& name : kRuleItems) {
    QAction* action = item(main, name);
    if (action && shownInMenu(action))
      shown << name + (action->isEnabled() ? "" : "(disabled)");
  }
  return shown;
}

// A message as its window shows it: line breaks of one kind, a full stop at the end.
QString shownText(QString text) {
  text.replace("\r\n", "\n").replace('\r', '\n');
  if (!text.endsWith('.')) text += '.';
  return text;
}

// A child window of the main window that takes the focus.
class TfrmChild : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmChild() {
    setObjectName("frmChild");
    setWindowTitle("Список");
  }
};

} // namespace

class TestMainWindowRules : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    makeDataModules();
    users();
    registerOpeners();
  }

  void init() {
    util::TRegistry(util::HKEY_CURRENT_USER).DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    ran().clear();
    setKind("2");
    TestDatabase::instance().exec("delete from tavn.program_date");
    SetOrganizationSetup(nullptr);
  }

  void menusByKindOfOrganisation_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("exportCaption");
    QTest::addColumn<QString>("importCaption");
    QTest::newRow("not set up, administrator")
        << "-1" << true
        << QStringList{"biUsersManagerAccess", "bsiServProg", "biAnalyzeTables"}
        << "Експорт даних" << "Імпорт даних";
    // Nothing is left in "Службові програми": the submenu goes.
    QTest::newRow("not set up, user") << "-1" << false << QStringList{} << "Експорт даних"
                                      << "Імпорт даних";
    QTest::newRow("city, administrator")
        << "0" << true
        << QStringList{"biUsersManagerAccess", "bsiDataTransfer", "biImport", "biImportEditor",
                       "biNodes", "bsiServProg", "biAnalyzeTables", "biCheckParalelGrow"}
        << "Експорт даних" << "Імпорт даних з райво (школи)";
    QTest::newRow("city, user") << "0" << false
                                << QStringList{"bsiServProg", "biCheckParalelGrow"}
                                << "Експорт даних" << "Імпорт даних з райво (школи)";
    QTest::newRow("district, administrator")
        << "1" << true
        << QStringList{"biUsersManagerAccess", "bsiDataTransfer", "biExport", "biImport",
                       "biImportEditor", "biNodes", "bsiServProg", "biAnalyzeTables",
                       "biCheckParalelGrow"}
        << "Експорт даних в райво (міськво)" << "Імпорт даних зі школи";
    QTest::newRow("district, user") << "1" << false
                                    << QStringList{"bsiServProg", "biCheckParalelGrow"}
                                    << "Експорт даних в райво (міськво)"
                                    << "Імпорт даних зі школи";
    QTest::newRow("school, administrator")
        << "2" << true
        << QStringList{"biUsersManagerAccess", "bsiDataTransfer", "biExport", "biNodes",
                       "biExportKX7000", "bsiServProg", "biDeleteLoad", "biDeleteScdl",
                       "biAnalyzeTables", "biCheckEmpAnk", "biCheckParalelGrow", "bsiOrder"}
        << "Експорт даних в райво" << "Імпорт даних";
    QTest::newRow("school, user") << "2" << false
                                  << QStringList{"bsiServProg", "biCheckParalelGrow", "bsiOrder"}
                                  << "Експорт даних в райво" << "Імпорт даних";
  }

  void menusByKindOfOrganisation() {
    QFETCH(QString, kind);
    QFETCH(bool, admin);
    QFETCH(QStringList, shown);
    QFETCH(QString, exportCaption);
    QFETCH(QString, importCaption);
    setKind(kind);
    MainWindow main;
    QCOMPARE(logOn(*main, admin ? users().admin : users().teacher), QStringList{});
    QVERIFY(main->IsConnected());
    QCOMPARE(shownRuleItems(*main), shown);
    QCOMPARE(main->biExport->text(), exportCaption);
    QCOMPARE(main->biImport->text(), importCaption);
    // The paths that lead on are open.
    QVERIFY(main->bsiAdministration->isEnabled());
    QVERIFY(main->biPreferences->isEnabled());
    QVERIFY(main->biStudyPlan->isEnabled() && main->biStudyPlan->isVisible());
    QVERIFY(!main->biRecalcActualDate->isVisible());
    // The checks after logon leave no transaction open.
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Outside a school the school's items say so and open nothing; in a school they open.
  void itemsOfASchool() {
    setKind("1");
    {
      MainWindow main;
      logOn(*main, users().admin);
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk).answer(klarn::mrOk).answer(klarn::mrOk).answer(klarn::mrOk);
      main->biTeachingLoad->trigger();
      main->biOrders->trigger();
      item(*main, "biScheduleCatalog")->trigger();
      item(*main, "biDict_WEEK_EDITOR")->trigger();
      QCOMPARE(dialogs.texts(), QStringList(4, "Доступне тільки для школи."));
      QCOMPARE(ran(), QStringList{});
      // Not a school's item: it opens.
      main->biPupil->trigger();
      QCOMPARE(ran(), QStringList{"PupilTreeExecute"});
      // The passport of a department: the list of the schools' passports.
      main->biSchoolPassport->trigger();
      QCOMPARE(ran().last(), QString("SchoolPassportTreeExecute"));
      // The export for КХ7000 is a school's: not offered.
      QVERIFY(!main->biExportKX7000->isVisible() && !main->biExportKX7000->isEnabled());
    }
    ran().clear();
    setKind("2");
    MainWindow main;
    logOn(*main, users().admin);
    ScopedDialogResponder none;
    main->biTeachingLoad->trigger();
    main->biOrders->trigger();
    item(*main, "biScheduleCatalog")->trigger();
    item(*main, "biDict_WEEK_EDITOR")->trigger();
    main->biSchoolPassport->trigger();
    main->biExportKX7000->trigger();
    item(*main, "biDict_STREET_EDITOR")->trigger();
    QCOMPARE(none.count(), 0);
    // Weeks are never edited here, even by a school's administrator.
    QCOMPARE(ran(), (QStringList{"TeachingLoadWizardExecute", "OrderTreeExecute",
                                 "SchCatalogTreeExecute", "dictionary WEEK_EDITOR read-only",
                                 "SchoolPassportEditorExecute", "ShowKX7ExportWizard",
                                 "dictionary STREET_EDITOR editable"}));
    // Anybody else reads the dictionaries only.
    ran().clear();
    main->aUserLogOffExecute();
    logOn(*main, users().teacher);
    item(*main, "biDict_STREET_EDITOR")->trigger();
    QCOMPARE(ran(), QStringList{"dictionary STREET_EDITOR read-only"});
  }

  // F2-F10 open the modules from a child window; a modal dialog keeps its keys.
  void functionKeysOpenTheModules() {
    MainWindow main;
    logOn(*main, users().teacher);
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*main));
    auto* child = forms::CreateForm<TfrmChild>();
    child->SetFormStyle(forms::fsMDIChild);
    child->show();
    child->setFocus();
    QTRY_COMPARE(main->ActiveMdiChild(), static_cast<QWidget*>(child));
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7,
                        Qt::Key_F8, Qt::Key_F9, Qt::Key_F10})
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : child, key);
    QCOMPARE(ran(), (QStringList{"PupilTreeExecute", "EmployeeTreeAdvExecute",
                                 "StudyPlanTreeExecute", "TestResultExecute",
                                 "AtestationTreeExecute", "SchCatalogTreeExecute",
                                 "TeachingLoadWizardExecute", "AlienTreeExecute"}));
    ran().clear();
    QDialog dialog(&*main);
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F2);
    QTest::keyClick(&dialog, Qt::Key_F5);
    QCOMPARE(ran(), QStringList{});
    dialog.close();
    child->PlacementWidget()->close();
  }

  // A server date earlier than the program's: only the recalculation leads on, and after it
  // everything works again. Only an administrator may recalculate.
  void wrongServerDateAndItsRecalculation() {
    TestDatabase& db = TestDatabase::instance();
    db.exec("insert into tavn.program_date (actual_date) values (current_date + 30)");
    MainWindow main;
    const QStringList shown = logOn(*main, users().teacher);
    QCOMPARE(shown, QStringList{"Некоректна дата сервера або дати налаштування.\nРобота "
                                "програми неможлива.\nПроведіть процедуру визначення дати "
                                "налаштування."});
    QVERIFY(main->IsConnected());
    QVERIFY(main->DateRecalcMode());
    QVERIFY(main->biRecalcActualDate->isVisible() && main->biRecalcActualDate->isEnabled());
    QVERIFY(main->biAdministrationSep4->isVisible());
    for (QAction* closed : {static_cast<QAction*>(main->bsiModule), static_cast<QAction*>(main->biPupil),
                            static_cast<QAction*>(main->biStudyPlan),
                            static_cast<QAction*>(main->bsiDictionaries),
                            static_cast<QAction*>(main->biPreferences),
                            static_cast<QAction*>(main->bsiReport)})
      QVERIFY2(!closed->isEnabled(), qPrintable(closed->objectName()));
    // The user may not move the date: the server refuses, nothing changes.
    QVERIFY_THROWS_EXCEPTION(ora::EOracleError, main->biRecalcActualDate->trigger());
    QVERIFY(main->DateRecalcMode());
    main->aUserLogOffExecute();
    QVERIFY(!main->biRecalcActualDate->isVisible());

    QCOMPARE(logOn(*main, users().admin).size(), 1);
    QVERIFY(main->DateRecalcMode());
    ScopedDialogResponder none;
    main->biRecalcActualDate->trigger();
    QCOMPARE(none.count(), 0);
    QVERIFY(!main->DateRecalcMode());
    QVERIFY(!main->biRecalcActualDate->isVisible());
    QVERIFY(main->biPupil->isEnabled() && main->biStudyPlan->isEnabled());
    QVERIFY(main->bsiDictionaries->isEnabled() && main->biPreferences->isEnabled());
    // The reports stay closed to a user without their role.
    QVERIFY(!main->bsiReport->isEnabled());
    QCOMPARE(db.value("select actual_date = current_date from tavn.program_date"), QString("t"));
    // The next logon finds the date correct.
    main->aUserLogOffExecute();
    QCOMPARE(logOn(*main, users().teacher), QStringList{});
    QVERIFY(!main->DateRecalcMode());
  }

  void faultsOfTheKindOfOrganisation_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QString() << "Не знайдено налаштування \"Тип організації\".";
    QTest::newRow("unknown kind")
        << "7"
        << "Налаштування \"Тип організації\" має недопустиме значення 7 (можливі: 0 - міськво, "
           "1 - райво, 2 - школа).";
    QTest::newRow("extra characters")
        << " 2" << "Значення налаштування \"Тип організації\" \" 2\" містить зайві символи.";
  }

  // Each fault is told with the warning; the work goes on.
  void faultsOfTheKindOfOrganisation() {
    QFETCH(QString, value);
    QFETCH(QString, message);
    setKind(value);
    MainWindow main;
    const QStringList shown = logOn(*main, users().teacher);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first(), shownText(message + "\rПродовження роботи може призвести до появи "
                                                "некоректних даних.\rБудь ласка, зверніться в "
                                                "службу підтримки."));
    QVERIFY(main->IsConnected());
    QVERIFY(main->biPupil->isEnabled());
  }

  // The set-up after logon: refused, the program is disconnected; done now, the menus follow
  // the kind it set.
  void organisationSetUpAfterLogon() {
    setKind("-1");
    MainWindow main;
    SetOrganizationSetup([] { return 2; });
    logOn(*main, users().admin);
    QVERIFY(!main->IsConnected());
    QVERIFY(!main->biPupil->isEnabled());
    SetOrganizationSetup([] {
      setKind("2");
      return 1;
    });
    QCOMPARE(logOn(*main, users().admin), QStringList{});
    QVERIFY(main->IsConnected());
    QVERIFY(main->biExportKX7000->isVisible());
    QVERIFY(main->biCheckEmpAnk->isVisible());
    QCOMPARE(main->OrganizationKind(), 2);
    main->biTeachingLoad->trigger();
    QCOMPARE(ran(), QStringList{"TeachingLoadWizardExecute"});
  }

  // Every dictionary of the product is registered at every logon, each time into a new
  // collection: two logons in a row report nothing.
  void dictionariesOnEveryLogon() {
    RegisterDictionaryParts();
    registerOpeners();  // the test's dictionary opener again
    MainWindow main;
    for (int round = 0; round < 2; ++round) {
      QCOMPARE(logOn(*main, users().teacher), QStringList{});
      QVERIFY(main->GetDictVarCollection()->DictionaryList().Find("DIVISION_SHORT"));
      QVERIFY(main->GetDictVarCollection()->DictionaryList().Find("WEEK_EDITOR"));
      main->aUserLogOffExecute();
    }
  }

  // The version window replaces the program at once, after telling which version comes.
  void selfUpdateIsConfirmedWithTheNewVersion() {
    MainWindow main;
    logOn(*main, users().teacher);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(static_cast<forms::IAutoUpdateConfirm&>(*main).ConfirmAutoUpdate());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Версію програми було оновлено до 1.2.3.7."),
             qPrintable(dialogs.last().text));
  }

  void statisticsCollection() {
    MainWindow main;
    logOn(*main, users().admin);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    main->biAnalyzeTables->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Статистику зібрано."});
    QVERIFY(!forms::WaitForm() || !forms::WaitForm()->isVisible());
    main->aUserLogOffExecute();
    // The server refuses a user without the right; the error window, no wait window left.
    logOn(*main, users().teacher);
    QVERIFY(!main->biAnalyzeTables->isVisible());
    ScopedDialogResponder refused;
    refused.close();
    main->biAnalyzeTablesClick();
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.last().caption, QString("Помилка"));
    QVERIFY(refused.last().text.contains("лише адміністраторам"));
    QVERIFY(!forms::WaitForm() || !forms::WaitForm()->isVisible());
  }

  // The history of the employees: what is wrong, each row opening its card through the
  // registered openers.
  void employeeHistoryCheck() {
    TestDatabase& db = TestDatabase::instance();
    db.exec(
        "delete from tavn.hist_emp_state where employee_id like 'RLEMP%'; "
        "delete from tavn.employee where employee_id like 'RLEMP%'; "
        "insert into tavn.employee (employee_id, last_name, first_name) values "
        "('RLEMP0000001', 'Антоненко', 'Ганна'), ('RLEMP0000002', 'Бондар', 'Петро'), "
        "('RLEMP0000003', 'Василенко', 'Олена'); "
        "insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, "
        "actual_from) values "
        "('RLHES0000021', 'RLEMP0000002', 1, date '2020-09-01'), "
        "('RLHES0000022', 'RLEMP0000002', 1, timestamp '2020-09-01 12:00'), "
        "('RLHES0000031', 'RLEMP0000003', 1, date '2019-09-01')");
    QStringList cards;
    RegisterRecordOpener("EmployeeAnketaExecute", [&](const QString& key, QAction* item) {
      cards << "card " + key + " " + (item ? item->objectName() : "");
    });
    RegisterRecordOpener("EmpAnketaAdminExecute", [&](const QString& key, QAction* item) {
      cards << "history " + key + " " + (item ? item->objectName() : "");
    });
    MainWindow main;
    logOn(*main, users().admin);
    main->biCheckEmpAnk->trigger();
    auto* protocol = main->findChild<checks::TfrmBaseCheckProtocol*>();
    QVERIFY(protocol);
    QVERIFY(protocol->isVisible());
    QCOMPARE(protocol->windowTitle(), QString("Перевірка історії співробітників"));
    ora::TOracleDataSet* rows = protocol->odsProtocol();
    QStringList found;
    QStringList keys;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      const QString key = rows->FieldByName("KEY_ID")->AsString();
      if (!key.startsWith("RLEMP")) continue;
      found << rows->FieldByName("MSG_LEVEL")->AsString() + " " +
                   rows->FieldByName("CHECK_COMMENT")->AsString();
      keys << rows->FieldByName("ANKETA_TYPE")->AsString() + " " + key;
    }
    // Gross errors first.
    QCOMPARE(found, (QStringList{"1 Бондар Петро: два стани з однієї дати 01.09.2020.",
                                 "2 Антоненко Ганна: в історії немає жодного стану співробітника."}));
    // A double-click on a row opens its card.
    QVERIFY(rows->Locate("KEY_ID", {"RLEMP0000002"}));
    grids::TDBGridComboEh* grid = protocol->dbgViewCheck();
    const QRect cell = grid->visualRect(grid->model()->index(rows->CurrentIndex(), 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(rows->Locate("KEY_ID", {"RLEMP0000001"}));
    const QRect first = grid->visualRect(grid->model()->index(rows->CurrentIndex(), 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(cards, (QStringList{"history RLEMP0000002 biEmployee",
                                 "card RLEMP0000001 biEmployee"}));
    UnregisterRecordOpener("EmployeeAnketaExecute");
    UnregisterRecordOpener("EmpAnketaAdminExecute");
    protocol->deleteLater();
    // A user without the right gets nothing from the server.
    main->aUserLogOffExecute();
    logOn(*main, users().teacher);
    QVERIFY(!main->biCheckEmpAnk->isVisible());
    QVERIFY_THROWS_EXCEPTION(ora::EOracleError, main->biCheckEmpAnkClick());
  }

  // The moves of classes from year to year: a class with nowhere to go, a class formed anew.
  void classMovesCheck() {
    TestDatabase& db = TestDatabase::instance();
    db.exec(
        "delete from tavn.department where department_id like 'RLDEP%'; "
        "insert into tavn.department (department_id, department_name, study_year_id, "
        "parallel_id, alpha, school_id) values "
        "('RLDEP0000001', '5-А', 2030, 5, 'А', null), ('RLDEP0000002', '5-Б', 2030, 5, 'Б', null), "
        "('RLDEP0000003', '6-А', 2031, 6, 'А', null), ('RLDEP0000004', '6-В', 2031, 6, 'В', null)");
    MainWindow main;
    logOn(*main, users().teacher);
    QVERIFY(main->biCheckParalelGrow->isVisible());
    main->biCheckParalelGrow->trigger();
    auto* protocol = main->findChild<checks::TfrmBaseCheckProtocol*>();
    QVERIFY(protocol);
    QStringList found;
    ora::TOracleDataSet* rows = protocol->odsProtocol();
    for (rows->First(); !rows->Eof(); rows->Next()) {
      if (rows->FieldByName("KEY_ID")->AsString().startsWith("RLDEP"))
        found << rows->FieldByName("MSG_LEVEL")->AsString() + " " +
                     rows->FieldByName("CHECK_COMMENT")->AsString();
    }
    QCOMPARE(found, (QStringList{
                        "2 Клас 5-Б (2030/2031) не переходить у 2031/2032: немає класу 6-Б.",
                        "3 Клас 6-В (2031/2032) не має попередника в 2030/2031."}));
    // An open protocol does not keep the user from logging off; it goes with the session.
    QPointer<checks::TfrmBaseCheckProtocol> open = protocol;
    main->aUserLogOffExecute();
    QVERIFY(!main->IsConnected());
    QTRY_VERIFY(!open);
    db.exec("delete from tavn.department where department_id like 'RLDEP%'");
  }
};

TAVN_TEST_MAIN(TestMainWindowRules)
#include "tst_mainwindowrules.moc"
