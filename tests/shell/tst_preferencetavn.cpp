// The product's preferences: every key with its default and store, colours, the
// administration right read from operation 1, saving with the server's settings, the head of
// the school, and the restore password kept as a hash.
#include <QtTest>

#include "FakeMainForm.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreferenceTavn.h"
#include "dmMain.h"
#include "dmImagesShared.h"
#include "fTempl.h"
#include "uToolbar.h"
#include "uIniFile.h"
#include "uRegistry.h"

using namespace tavn::test;
using shell::TPreferenceTavn;

namespace {

const QString kPassword = "Налаштування 2";

struct Accounts {
  QString admin;
  QString user;
};

// The product's record as the main window makes it, with its ini file in a test folder.
std::unique_ptr<TPreferenceTavn> makePreference(const QTemporaryDir& folder) {
  auto preference =
      prefs::TPreference::Create<TPreferenceTavn>(dmMain->ossnMain, "TAVN", "TAVN");
  preference->SetIniFileName(folder.filePath("TAVN.ini"));
  return preference;
}

QString machineValue(const QString& name) {
  return util::RegReadString(util::HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Kovrel\\TAVN\\Preference",
                             name);
}

} // namespace

class TestPreferenceTavn : public QObject {
  Q_OBJECT

  Accounts accounts_;
  QTemporaryDir folder_;

  void resetServer() {
    setUp("update tavn.setting set setting_value = null where setting_id in "
          "('SCHOOL_DIRECTOR', 'PUPIL_CST_FLD_1', 'SCHOOL_NAME');"
          "update tavn.setting set setting_value = '-1' where setting_id = 'ORGANIZATION_KIND';"
          "delete from tavn.um_user_group;"
          "delete from tavn.um_valid_user_operation where user_usergroup_id <> 'ADMIN0000001'");
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    accounts_.admin = db.createUser("prefs_admin", kPassword, {"tavn_user"});
    accounts_.user = db.createUser("prefs_user", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('ADMIN0000001', '%1', 1), ('USER00000001', '%2', 1), "
                  "('GROUP0000001', 'Вчителі', 0), ('GROUP0000002', 'Завучі', 0);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('ADMIN0000001', 1, 1)")
              .arg(accounts_.admin, accounts_.user));
    new TdmMain(qApp);
  }

  void init() { resetServer(); }

  void freshInstallationDefaults_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString home = QDir::homePath() + "/";
    for (const char* folder : {"LOG_DIRECTORY", "REPORT_DIRECTORY", "EXPORT_IMPORT_DIRECTORY",
                               "BACKUP_DIRECTORY", "LOGO_FILENAME", "EXCEL_DIRECTORY"}) {
      QTest::newRow(folder) << folder << home;
    }
    QTest::newRow("PLUGIN_DIRECTORY")
        << "PLUGIN_DIRECTORY" << QCoreApplication::applicationDirPath() + "/plugins/";
    QTest::newRow("STUDY_YEAR_FILTER") << "STUDY_YEAR_FILTER" << "1997";
    QTest::newRow("PARALLEL") << "PARALLEL" << "1";
    QTest::newRow("SHOW_SCHEDULE_WIZARD") << "SHOW_SCHEDULE_WIZARD" << "1";
    QTest::newRow("SHOW_SCHEDULE_WARNING") << "SHOW_SCHEDULE_WARNING" << "0";
    QTest::newRow("SHOW_PRINT_DIALOG") << "SHOW_PRINT_DIALOG" << "0";
    QTest::newRow("ORDER_PARAMS_EDIT_CHAR") << "ORDER_PARAMS_EDIT_CHAR" << "0";
    QTest::newRow("ICON_SIZE") << "ICON_SIZE" << "16";
    QTest::newRow("ORGANIZATION_KIND not set up") << "ORGANIZATION_KIND" << "-1";
    QTest::newRow("SCHOOL_ID none") << "SCHOOL_ID" << "-1";
    QTest::newRow("JOB_MODE_ID") << "JOB_MODE_ID" << "5";
    QTest::newRow("SCHEDULE_WEEK_QUANTITY") << "SCHEDULE_WEEK_QUANTITY" << "1";
    QTest::newRow("PROGRAM_VERSION") << "PROGRAM_VERSION" << "1.0.0.0";
    QTest::newRow("CL_READ_ONLY") << "CL_READ_ONLY" << "12632256";
    QTest::newRow("CL_UM_ADMIN") << "CL_UM_ADMIN" << "5987327";
    QTest::newRow("PRINTER_NAME") << "PRINTER_NAME" << "";
    QTest::newRow("PASSWORD_BACKUP_RESTORE") << "PASSWORD_BACKUP_RESTORE" << "";
    QTest::newRow("USER_NAME") << "USER_NAME" << "";  // checked below: the logon user
  }
  void freshInstallationDefaults() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    if (key == "USER_NAME") {
      QCOMPARE(preference->GetUserName(), accounts_.user);
    } else {
      QCOMPARE(preference->GetStrParamByName(key), value);
    }
  }

  void coloursComeFromTheWindowsOrder_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("silver") << "CL_READ_ONLY" << QColor(192, 192, 192);
    QTest::newRow("white") << "CL_ANKETA_ACTIVE_STATUS" << QColor(255, 255, 255);
    QTest::newRow("orange footer: red in the low byte") << "CL_FOOTER" << QColor(255, 128, 0);
    QTest::newRow("blue splitter: blue in the high byte") << "CL_SPLITTER" << QColor(0, 0, 255);
    QTest::newRow("substitution") << "CL_SCDL_SUBST" << QColor(0x40, 0xAC, 0xA7);
  }
  void coloursComeFromTheWindowsOrder() {
    QFETCH(QString, key);
    QFETCH(QColor, colour);
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    QCOMPARE(preference->GetColorParamByName(key), colour);
  }

  void iniValuesOverlayTheDefaults() {
    QTemporaryDir folder;
    util::TIniFile ini(folder.filePath("TAVN.ini"));
    ini.WriteString("PREFERENCE", "PARALLEL", "7");
    ini.WriteString("PREFERENCE", "CL_READ_ONLY", "255");
    ini.WriteString("PREFERENCE", "BACKUP_DIRECTORY", "/srv/backup/");
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder);
    preference->LoadSettings();
    QCOMPARE(preference->GetStrParamByName("PARALLEL"), QString("7"));
    QCOMPARE(preference->GetColorParamByName("CL_READ_ONLY"), QColor(Qt::red));
    QCOMPARE(preference->GetStrParamByName("BACKUP_DIRECTORY"), QString("/srv/backup/"));
    // Written back on save.
    preference->SetStrParamByName("PARALLEL", "9");
    preference->SaveSettings(true);
    QCOMPARE(ini.ReadString("PREFERENCE", "PARALLEL", ""), QString("9"));
  }

  void administratorRight_data() {
    QTest::addColumn<int>("own");     // -1: no own rule
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("own rule") << 1 << QList<int>{} << true;
    QTest::newRow("own rule, a group denies") << 1 << QList<int>{0} << false;
    QTest::newRow("group grants") << -1 << QList<int>{1} << true;
    QTest::newRow("no rule") << -1 << QList<int>{} << false;
    // Several groups with rules on operation 1: still one answer, and the user logs on.
    QTest::newRow("two granting groups") << -1 << QList<int>{1, 1} << true;
    QTest::newRow("granting and denying groups") << -1 << QList<int>{1, 0} << false;
  }
  void administratorRight() {
    QFETCH(int, own);
    QFETCH(QList<int>, groups);
    QFETCH(bool, administrator);
    if (own >= 0) {
      setUp(QString("insert into tavn.um_valid_user_operation values "
                    "(default, 'USER00000001', 1, %1)").arg(own));
    }
    for (int i = 0; i < groups.size(); ++i) {
      const QString group = QString("GROUP000000%1").arg(i + 1);
      setUp(QString("insert into tavn.um_user_group values (default, 'USER00000001', '%1');"
                    "insert into tavn.um_valid_user_operation values (default, '%1', 1, %2)")
                .arg(group)
                .arg(groups[i]));
    }
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    QCOMPARE(preference->IsAdministrator(), administrator);
  }

  void serverSettingsAreSavedByAdministratorsOnly() {
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    preference->SetStrParamByName("SCHOOL_DIRECTOR", "Коваль О. П.");
    preference->SaveSettings(true);
    // Kept for this run, not on the server; the next load brings the server's value back.
    QCOMPARE(preference->GetStrParamByName("SCHOOL_DIRECTOR"), QString("Коваль О. П."));
    QCOMPARE(TestDatabase::instance().value(
                 "select setting_value from tavn.setting where setting_id = 'SCHOOL_DIRECTOR'"),
             QString());
    preference->LoadSettings();
    QCOMPARE(preference->GetStrParamByName("SCHOOL_DIRECTOR"), QString());

    logOnMain(accounts_.admin, kPassword);
    auto admin = makePreference(folder_);
    admin->LoadSettings();
    QVERIFY(admin->IsAdministrator());
    admin->SetStrParamByName("SCHOOL_DIRECTOR", "Коваль О. П.");
    admin->SetStrParamByName("SCHOOL_NAME", "Школа, що не зберігається");
    admin->SetStrParamByName("ORGANIZATION_KIND", "2");
    admin->SaveSettings(true);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QCOMPARE(TestDatabase::instance().rows(
                 "select setting_id || '=' || coalesce(setting_value, '') from tavn.setting "
                 "where setting_id in ('SCHOOL_DIRECTOR', 'SCHOOL_NAME', 'ORGANIZATION_KIND') "
                 "order by 1"),
             (QStringList{"ORGANIZATION_KIND=2", "SCHOOL_DIRECTOR=Коваль О. П.", "SCHOOL_NAME="}));
  }

  void longServerCaptionsAreCut() {
    setUp("update tavn.setting set setting_value = 'Пільгова категорія родини учня' "
          "where setting_id = 'PUPIL_CST_FLD_1'");
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    QCOMPARE(preference->GetStrParamByName("PUPIL_CST_FLD_1"), QString("Пільгова категорія р"));
  }

  void headOfTheSchoolIsReadAgain() {
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    setUp("update tavn.setting set setting_value = 'Петренко І. В.' "
          "where setting_id = 'SCHOOL_DIRECTOR'");
    preference->RefreshSchoolDirector();
    QCOMPARE(preference->GetStrParamByName("SCHOOL_DIRECTOR"), QString("Петренко І. В."));
    dmMain->ossnMain->Rollback();
  }

  void readOnlyFieldsTakeTheReadOnlyColour() {
    QTemporaryDir folder;
    util::TIniFile(folder.filePath("TAVN.ini")).WriteString("PREFERENCE", "CL_READ_ONLY", "255");
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder);
    preference->LoadSettings();
    FakeMainForm mainForm(preference.get());
    std::unique_ptr<forms::TfrmAnyForm> form(forms::CreateForm<forms::TfrmAnyForm>());
    auto* edit = new QLineEdit(form.get());
    form->SetReadOnly({edit}, true);
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::red));  // Windows order: red
    form->SetReadOnly({edit}, false);
    QCOMPARE(edit->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
  }

  void windowsTakeThePreferredIconSize() {
    QTemporaryDir folder;
    util::TIniFile(folder.filePath("TAVN.ini")).WriteString("PREFERENCE", "ICON_SIZE", "24");
    logOnMain(accounts_.user, kPassword);
    auto preference = makePreference(folder);
    preference->LoadSettings();
    FakeMainForm mainForm(preference.get());
    class TfrmWithToolbar : public forms::TfrmAnyForm {
     public:
      TfrmWithToolbar() {
        bicMain = new forms::TTBItemContainer("bicMain", this);
        bicMain->SetImages(forms::dmImagesShared().ilMain);
      }
      forms::TTBItemContainer* bicMain;
    };
    std::unique_ptr<TfrmWithToolbar> form(forms::CreateForm<TfrmWithToolbar>());
    QCOMPARE(form->bicMain->Images(), forms::dmImagesShared().ilMain24);
  }

  void restorePasswordIsKeptAsAHashOfTheMachine() {
    logOnMain(accounts_.admin, kPassword);
    auto preference = makePreference(folder_);
    preference->LoadSettings();
    QVERIFY(!preference->HasRestorePassword());
    preference->SetRestorePassword("Відновити!");
    preference->SaveSettings(true);
    const QString kept = machineValue("PASSWORD_BACKUP_RESTORE");
    QVERIFY(kept.startsWith("pbkdf2-sha256$"));
    QVERIFY(!kept.contains("Відновити"));

    auto again = makePreference(folder_);  // another user of the machine reads the same
    again->LoadSettings();
    QVERIFY(again->HasRestorePassword());
    QVERIFY(again->CheckRestorePassword("Відновити!"));
    QVERIFY(!again->CheckRestorePassword("відновити!"));
    again->SetRestorePassword("");
    again->SaveSettings(true);
    QCOMPARE(machineValue("PASSWORD_BACKUP_RESTORE"), QString());
  }
};

TAVN_TEST_MAIN(TestPreferenceTavn)
#include "tst_preferencetavn.moc"
