// The preference store: loading with its overlays, saving to every store, roles and the
// administrator flag, the server settings only an administrator may change (checked by the
// server too), and the getters by name.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "PrefsFixture.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "uIniFile.h"
#include "uRegistry.h"

using prefs::TPreference;
using prefs::TStoredField;
using tavn::test::ScopedDialogResponder;
using tavn::test::TestDatabase;

namespace {

const QString kPassword = QStringLiteral("Налаштування 1");
const QString kKey = QStringLiteral("\\SOFTWARE\\Kovrel\\TAVN\\Preference");

// A product record as a product would declare it: its select gives the base columns and its
// own, three of them kept on the server.
class TTestPreference : public TPreference {
 public:
  using TPreference::TPreference;
  bool forceAdministrator = false;

 protected:
  void SetDefaultSQL() override {
    SQL = QStringList{QStringLiteral(
        "select trunc(16) as icon_size, 1 as show_tip_at_startup, 1 as last_tip_number, "
        "15780518 as cl_grid_streak, 33023 as cl_footer, 16711680 as cl_splitter, "
        "user as user_name, 'D:\\' as excel_directory, "
        "pck_setting.get_short_org_identifier() as short_org_identifier, "
        "pck_setting.get_school_director() as school_director, "
        "pck_setting.get_year_ending() as year_ending, "
        "'Школа №1' as school_name, 'user' as user_text, 'machine' as machine_text, "
        "0 as flag, null as text_flag, localtimestamp as last_seen, "
        "(select string_agg(s.setting_id || '=' || s.xmin::text, ';') from tavn.setting s) "
        "as setting_versions, rowid from dual")};
  }

  void CreateFields() override {
    TPreference::CreateFields();
    AddStringField("SHORT_ORG_IDENTIFIER", 20)->Tag = prefs::StoreServer;
    AddStringField("SCHOOL_DIRECTOR", 100)->Tag = prefs::StoreServer;
    AddDateTimeField("YEAR_ENDING")->Tag = prefs::StoreServer;
    AddStringField("SCHOOL_NAME", 40)->Tag = prefs::StoreReadOnly;
    AddStringField("USER_TEXT", 40)->Tag = prefs::StoreUserRegistry;
    AddStringField("MACHINE_TEXT", 40)->Tag = prefs::StoreMachineRegistry;
    TStoredField* flag = AddFloatField("FLAG");
    flag->Tag = prefs::StoreIni;
    flag->MinValue = 0;
    flag->MaxValue = 1;
    AddStringField("TEXT_FLAG", 0);
    AddDateTimeField("LAST_SEEN");
    AddStringField("SETTING_VERSIONS", 8000)->Tag = prefs::StoreNone;
  }

  void LoadAdminAccess() override {
    TPreference::LoadAdminAccess();
    if (forceAdministrator) SetIsAdministrator(true);
  }
};

QString serverVersion(const QString& key) {
  return TestDatabase::instance().value(
      QStringLiteral("select xmin::text from tavn.setting where setting_id = '%1'").arg(key));
}

QString serverValue(const QString& key) {
  return TestDatabase::instance().value(
      QStringLiteral("select coalesce(setting_value, '<null>') from tavn.setting "
                     "where setting_id = '%1'")
          .arg(key));
}

void setServerValue(const QString& key, const QString& value) {
  QCOMPARE(TestDatabase::instance().exec(
               QStringLiteral("update tavn.setting set setting_value = nullif('%2', '') "
                              "where setting_id = '%1'")
                   .arg(key, value)),
           QString());
}

// A trigger that runs the PL/pgSQL statements of body when the setting SCHOOL_DIRECTOR is
// written, until dropDirectorTrigger.
// The trigger runs as the test's superuser: the routine that writes the setting runs as the
// packages' owner, who may not end the program user's session.
void onDirectorWrite(const QString& body) {
  QCOMPARE(TestDatabase::instance().exec(
               QStringLiteral("create function tavn.prefs_test_director() returns trigger "
                              "language plpgsql security definer as $$ begin %1 return new; "
                              "end $$;"
                              "create trigger prefs_test_director before update on tavn.setting "
                              "for each row when (new.setting_id = 'SCHOOL_DIRECTOR') "
                              "execute function tavn.prefs_test_director()")
                   .arg(body)),
           QString());
}

void dropDirectorTrigger() {
  QCOMPARE(TestDatabase::instance().exec("drop trigger prefs_test_director on tavn.setting;"
                                         "drop function tavn.prefs_test_director()"),
           QString());
}

QString regValue(util::RegistryRoot root, const QString& name) {
  return util::RegReadString(root, kKey, name);
}

void change(TPreference& preference, const QString& name, const QVariant& value) {
  preference.Edit();
  preference.FieldByName(name)->SetValue(value);
}

} // namespace

class TestPreference : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString iniFile_;
  QString plain_, admin_, viaGroup_, lookalike_;
  std::map<QString, std::unique_ptr<ora::TOracleSession>> sessions_;

  ora::TOracleSession* session(const QString& user) {
    auto& session = sessions_[user];
    if (!session) session = tavn::test::logOnAs(user, kPassword);
    if (!session->Connected()) session->LogOn();
    return session.get();
  }

  std::unique_ptr<TTestPreference> load(const QString& user, bool forceAdministrator = false) {
    auto preference = TPreference::Create<TTestPreference>(session(user), "TAVN", "TAVN");
    preference->SetIniFileName(iniFile_);
    preference->forceAdministrator = forceAdministrator;
    preference->LoadSettings();
    return preference;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QVERIFY(dir_.isValid());
    iniFile_ = dir_.filePath("TAVN.ini");
    auto& db = TestDatabase::instance();
    // Long enough to be cut by a text field of the default width.
    plain_ = db.createUser("prefs_plain_user_with_long_name", kPassword, {"tavn_user"});
    const QString adminRole = db.createUser("um_tavn_admin", kPassword);
    admin_ = db.createUser("prefs_admin", kPassword, {"tavn_user", adminRole});
    const QString adminGroup = db.createUser("prefs_admins", kPassword, {adminRole});
    viaGroup_ = db.createUser("prefs_via_group", kPassword, {"tavn_user", adminGroup});
    const QString lookalikeRole = db.createUser("x_um_tavn_admin", kPassword);
    lookalike_ = db.createUser("prefs_lookalike", kPassword, {"tavn_user", lookalikeRole});
    // The server knows its administrators by the right on operation 1: only admin_ holds it.
    QCOMPARE(db.exec(QStringLiteral(
                 "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                 "('PREFSADMIN01', '%1', 1), ('PREFSGROUP01', '%2', 1), "
                 "('PREFSPLAIN01', '%3', 1);"
                 "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                 "is_access) values ('PREFSADMIN01', 1, 1)")
                 .arg(admin_, viaGroup_, plain_)),
             QString());
  }

  void init() {
    tavn::test::clearRegistries();
    QFile::remove(iniFile_);
    setServerValue("SHORT_ORG_IDENTIFIER", "ЛЦ1");
    setServerValue("SCHOOL_DIRECTOR", "Петренко");
    setServerValue("YEAR_ENDING", "");
  }

  // A failed check leaves no transaction behind to block the next test.
  void cleanup() {
    for (auto& [user, session] : sessions_)
      if (session->Connected() && session->InTransaction()) session->Rollback();
  }

  // ---- load ------------------------------------------------------------------------------

  void freshInstallationReadsTheDefaults() {
    auto preference = TPreference::Create(session(plain_), "TAVN", "TAVN");
    QCOMPARE(preference->IniFileName(), QCoreApplication::applicationDirPath() + "/TAVN.ini");
    QCOMPARE(preference->RegistryBase(), QStringLiteral("\\SOFTWARE\\Kovrel\\TAVN\\"));
    QCOMPARE(preference->PreferenceKey(), kKey);
    QVERIFY(!preference->Active());
    preference->SetIniFileName(iniFile_);
    preference->LoadSettings();
    QCOMPARE(preference->GetIconSize(), 16);
    QCOMPARE(preference->GetIntParamByNam("CL_GRID_STREAK"), 15780518);
    QCOMPARE(preference->GetIntParamByNam("CL_FOOTER"), 33023);
    QCOMPARE(preference->GetIntParamByNam("CL_SPLITTER"), 16711680);
    QCOMPARE(preference->GetIntParamByNam("SHOW_TIP_AT_STARTUP"), 1);
    QCOMPARE(preference->GetIntParamByNam("LAST_TIP_NUMBER"), 1);
    QCOMPARE(preference->GetStrParamByName("EXCEL_DIRECTORY"), QStringLiteral("D:\\"));
    QCOMPARE(preference->GetUserName(), plain_);
    QVERIFY(!preference->IsModified());
    QCOMPARE(preference->state(), TPreference::dsBrowse);
  }

  void eachStoreOverlaysItsOwnFields() {
    tavn::test::writeFile(iniFile_, "[PREFERENCE]\r\nICON_SIZE=24\r\nFLAG=1\r\n"
                                    "USER_TEXT=from ini\r\nSCHOOL_DIRECTOR=from ini\r\n"
                                    "SCHOOL_NAME=from ini\r\n");
    util::RegWriteString(util::HKEY_CURRENT_USER, kKey, "USER_TEXT", "from user", true);
    util::RegWriteString(util::HKEY_CURRENT_USER, kKey, "MACHINE_TEXT", "from user", true);
    util::RegWriteString(util::HKEY_CURRENT_USER, kKey, "EXCEL_DIRECTORY", "/home", true);
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, kKey, "MACHINE_TEXT", "from machine", true);
    util::RegWriteString(util::HKEY_LOCAL_MACHINE, kKey, "USER_TEXT", "from machine", true);
    auto preference = load(plain_);
    QCOMPARE(preference->GetIconSize(), 24);
    QVERIFY(preference->GetBoolParamByName("FLAG"));
    QCOMPARE(preference->GetStrParamByName("USER_TEXT"), QStringLiteral("from user"));
    QCOMPARE(preference->GetStrParamByName("MACHINE_TEXT"), QStringLiteral("from machine"));
    QCOMPARE(preference->GetStrParamByName("SCHOOL_DIRECTOR"), QStringLiteral("Петренко"));
    QCOMPARE(preference->GetStrParamByName("SCHOOL_NAME"), QStringLiteral("Школа №1"));
    QCOMPARE(preference->GetStrParamByName("EXCEL_DIRECTORY"), QStringLiteral("D:\\"));
    QVERIFY(!preference->IsModified());
  }

  // ---- save ------------------------------------------------------------------------------

  void saveWritesEachStoreAndLoadReadsItBack() {
    auto preference = load(plain_);
    preference->SetIconSize(24);
    change(*preference, "FLAG", 1);
    change(*preference, "EXCEL_DIRECTORY", "/home/teacher/Таблиці");
    change(*preference, "USER_TEXT", "мій");
    change(*preference, "MACHINE_TEXT", "спільний");
    change(*preference, "SCHOOL_NAME", "змінена");
    change(*preference, "TEXT_FLAG", "1");
    preference->SaveSettings(true);

    util::TIniFile ini(iniFile_);
    QCOMPARE(ini.ReadSection("PREFERENCE"),
             (QStringList{"ICON_SIZE", "CL_GRID_STREAK", "CL_FOOTER", "CL_SPLITTER",
                          "SHOW_TIP_AT_STARTUP", "LAST_TIP_NUMBER", "EXCEL_DIRECTORY", "FLAG"}));
    QCOMPARE(ini.ReadString("PREFERENCE", "ICON_SIZE"), QStringLiteral("24"));
    QCOMPARE(regValue(util::HKEY_CURRENT_USER, "USER_TEXT"), QStringLiteral("мій"));
    QVERIFY(regValue(util::HKEY_CURRENT_USER, "MACHINE_TEXT").isEmpty());
    QCOMPARE(regValue(util::HKEY_LOCAL_MACHINE, "MACHINE_TEXT"), QStringLiteral("спільний"));
    QVERIFY(regValue(util::HKEY_LOCAL_MACHINE, "USER_TEXT").isEmpty());
    QCOMPARE(serverValue("SCHOOL_NAME"), QStringLiteral("<null>"));

    auto again = load(plain_);
    for (const char* name : {"ICON_SIZE", "FLAG", "EXCEL_DIRECTORY", "USER_TEXT", "MACHINE_TEXT"})
      QCOMPARE(again->FieldByName(name)->Value(), preference->FieldByName(name)->Value());
    QCOMPARE(again->GetStrParamByName("SCHOOL_NAME"), QStringLiteral("Школа №1"));
    QVERIFY(again->GetStrParamByName("TEXT_FLAG").isEmpty());
  }

  void cancelledChangesGiveWayToTheStoredOnes() {
    tavn::test::writeFile(iniFile_, "[PREFERENCE]\nFLAG=1\n");
    auto preference = load(plain_);
    change(*preference, "FLAG", 0);
    change(*preference, "USER_TEXT", "не збережено");
    preference->Post();
    QVERIFY(preference->IsModified());
    preference->CancelUpdates();
    preference->ReloadLocalSettings();
    QCOMPARE(preference->GetFloatParamByName("FLAG"), 1.0);
    QCOMPARE(preference->GetStrParamByName("USER_TEXT"), QStringLiteral("user"));
    QVERIFY(!preference->IsModified());
  }

  void nothingIsSavedWithoutAConnection() {
    auto preference = load(plain_);
    change(*preference, "USER_TEXT", "змінено");
    session(plain_)->LogOff();
    preference->SaveSettings(true);
    QVERIFY(!QFile::exists(iniFile_));
    QVERIFY(!util::TRegistry(util::HKEY_CURRENT_USER).KeyExists(kKey));
  }

  void readOnlyIniFileIsSkippedSilently() {
    tavn::test::writeFile(iniFile_, "[PREFERENCE]\nFLAG=1\n");
    QFile::setPermissions(iniFile_, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    auto preference = load(plain_);
    QVERIFY(preference->IniFileIsReadOnly());
    change(*preference, "FLAG", 0);
    change(*preference, "USER_TEXT", "збережено");
    ScopedDialogResponder dialogs;
    preference->SaveSettings(true);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!preference->IsIniWarningShown());
    QCOMPARE(tavn::test::fileText(iniFile_), QByteArray("[PREFERENCE]\nFLAG=1\n"));
    QCOMPARE(regValue(util::HKEY_CURRENT_USER, "USER_TEXT"), QStringLiteral("збережено"));
  }

  void unwritableProgramFolderIsReportedOnce() {
    auto preference = load(plain_);
    preference->SetIniFileName("/dev/null/TAVN.ini");
    QVERIFY(!preference->IniFileIsReadOnly());
    change(*preference, "USER_TEXT", "збережено");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    preference->SaveSettings(true);
    preference->SaveSettings(true);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Налаштування зовн") + QChar('i') +
                         QStringLiteral("шнього вигляду не збережен") + QChar('i') +
                         QStringLiteral(".\nВи не маєте права на запис до директор") +
                         QChar('i') + QStringLiteral("ї програми.")});
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QVERIFY(preference->IsIniWarningShown());
    QCOMPARE(regValue(util::HKEY_CURRENT_USER, "USER_TEXT"), QStringLiteral("збережено"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // ---- roles and the administrator -------------------------------------------------------

  void administratorFlag_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("plain program user") << plain_ << false;
    QTest::newRow("holds the administrators' role") << admin_ << true;
    QTest::newRow("through a group") << viaGroup_ << true;
    QTest::newRow("role that only contains the name") << lookalike_ << false;
  }

  void administratorFlag() {
    QFETCH(QString, user);
    QFETCH(bool, administrator);
    auto preference = load(user);
    QCOMPARE(preference->IsAdministrator(), administrator);
    QVERIFY(preference->Roles().contains("TAVN_USER"));
  }

  void rolesByNameAndBeginning() {
    auto preference = load(viaGroup_);
    QVERIFY(preference->HasAnyRole({"nobody", "tavn_user"}));
    QVERIFY(!preference->HasAnyRole({"tavn"}));
    QVERIFY(preference->HasRoleLike({"um_TAVN"}));
    QVERIFY(preference->HasRoleLike({"prefs_ADMINS"}));
    QVERIFY(!preference->HasRoleLike({"TAVN_ADMIN", "avn_user"}));
    QVERIFY(!preference->Roles().contains(viaGroup_.toUpper()));
  }

  void administratorSavesTheChangedServerSettings() {
    auto preference = load(admin_);
    QVERIFY(preference->IsAdministrator());
    setServerValue("SCHOOL_DIRECTOR", "Іваненко"); // changed elsewhere meanwhile
    change(*preference, "SHORT_ORG_IDENTIFIER", "ГМН5");
    change(*preference, "YEAR_ENDING", QDate(2027, 5, 31));
    change(*preference, "SCHOOL_NAME", "не для сервера");
    preference->SaveSettings(true);
    // Committed: seen from another connection.
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ГМН5"));
    QCOMPARE(serverValue("YEAR_ENDING"), QStringLiteral("31.05.2027"));
    QCOMPARE(serverValue("SCHOOL_DIRECTOR"), QStringLiteral("Іваненко"));
    QCOMPARE(serverValue("SCHOOL_NAME"), QStringLiteral("<null>"));
    QVERIFY(!session(admin_)->InTransaction());

    // Sent once: the next save has nothing to send.
    setServerValue("SHORT_ORG_IDENTIFIER", "ЛЦ1");
    preference->SaveSettings(true);
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));

    // The director was changed elsewhere after the record was read: the record's save of it
    // is refused, nothing of the save stays, and the user's value stays in the record.
    change(*preference, "SCHOOL_DIRECTOR", "Петренко");
    change(*preference, "SHORT_ORG_IDENTIFIER", "ГМН6");
    QCOMPARE(tavn::test::errorCodeOf([&] { preference->SaveSettings(true); }), 20010);
    QVERIFY(!session(admin_)->InTransaction());
    QCOMPARE(serverValue("SCHOOL_DIRECTOR"), QStringLiteral("Іваненко"));
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));
    QCOMPARE(preference->GetStrParamByName("SCHOOL_DIRECTOR"), QStringLiteral("Петренко"));
    // A second try without reading anew is refused the same way.
    QCOMPARE(tavn::test::errorCodeOf([&] { preference->SaveSettings(true); }), 20010);
    // Read anew (the settings window does so when it opens), the change goes through.
    preference->CancelUpdates();
    preference->ReloadServerSettings();
    QCOMPARE(preference->GetStrParamByName("SCHOOL_DIRECTOR"), QStringLiteral("Іваненко"));
    change(*preference, "SCHOOL_DIRECTOR", "Петренко");
    preference->SaveSettings(true);
    QCOMPARE(serverValue("SCHOOL_DIRECTOR"), QStringLiteral("Петренко"));

    // An emptied setting is no value; without commit the caller commits.
    change(*preference, "SCHOOL_DIRECTOR", QString());
    preference->SaveSettings(false);
    QVERIFY(session(admin_)->InTransaction());
    session(admin_)->Commit();
    QCOMPARE(serverValue("SCHOOL_DIRECTOR"), QStringLiteral("<null>"));
  }

  void nonAdministratorsChangesStayInMemory() {
    auto preference = load(plain_);
    change(*preference, "SHORT_ORG_IDENTIFIER", "ГМН5");
    preference->SaveSettings(true);
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));
    QCOMPARE(preference->GetStrParamByName("SHORT_ORG_IDENTIFIER"), QStringLiteral("ГМН5"));
    preference->LoadSettings();
    QCOMPARE(preference->GetStrParamByName("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));
  }

  void serverRefusesNonAdministrators_data() {
    QTest::addColumn<QString>("user");
    QTest::newRow("plain program user") << plain_;
    QTest::newRow("administrators' role without the right") << viaGroup_;
    QTest::newRow("role that only contains the name") << lookalike_;
  }

  void serverRefusesNonAdministrators() {
    QFETCH(QString, user);
    // Calling the routine directly ...
    ora::TOracleQuery call(session(user));
    call.SQL = QStringList{"begin pck_admin.change_global_preferences(i_setting_id => :id, "
                           "i_setting_value => :value, i_row_version => :version, "
                           "o_row_version => :new_version); end;"};
    call.DeclareVariable("id", ora::VarType::String);
    call.DeclareVariable("value", ora::VarType::String);
    call.DeclareVariable("version", ora::VarType::String);
    call.DeclareVariable("new_version", ora::VarType::String);
    call.SetVariable("version", serverVersion("SHORT_ORG_IDENTIFIER"));
    call.SetVariable("id", "SHORT_ORG_IDENTIFIER");
    call.SetVariable("value", "ЗЛАМ");
    QCOMPARE(tavn::test::errorCodeOf([&] { call.Execute(); }), 20111);
    session(user)->Commit();
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));

    // ... or through a client that believes the user is an administrator (the base rule takes
    // a role; the server wants the right).
    auto preference = load(user, true);
    QVERIFY(preference->IsAdministrator());
    change(*preference, "SHORT_ORG_IDENTIFIER", "ЗЛАМ");
    change(*preference, "USER_TEXT", "не дійде");
    QCOMPARE(tavn::test::errorCodeOf([&] { preference->SaveSettings(true); }), 20111);
    session(user)->Rollback();
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));
    QVERIFY(regValue(util::HKEY_CURRENT_USER, "USER_TEXT").isEmpty());
  }

  void connectionLostWhileSavingStillWritesTheLocalStores() {
    onDirectorWrite("perform pg_terminate_backend(pg_backend_pid());");
    auto preference = load(admin_);
    change(*preference, "SCHOOL_DIRECTOR", "Коваль");
    change(*preference, "USER_TEXT", "збережено");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    preference->SaveSettings(true);
    dropDirectorTrigger();
    QCOMPARE(dialogs.texts(), QStringList{"Підключення скасовано. Програму буде закрито."});
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QCOMPARE(serverValue("SCHOOL_DIRECTOR"), QStringLiteral("Петренко"));
    QCOMPARE(regValue(util::HKEY_CURRENT_USER, "USER_TEXT"), QStringLiteral("збережено"));
    QCOMPARE(util::TIniFile(iniFile_).ReadString("PREFERENCE", "ICON_SIZE"), QStringLiteral("16"));
    sessions_.erase(admin_);
  }

  // A setting the server refuses after another one was written: the save that passes the
  // error on takes the written one back, so that no later commit of the session keeps half of
  // it; the record keeps the user's changes for another try, and nothing local is written.
  void refusedServerSaveLeavesNothingOfItself() {
    onDirectorWrite("raise exception 'відмовлено';");
    auto preference = load(admin_);
    change(*preference, "SHORT_ORG_IDENTIFIER", "НАПІВ");
    change(*preference, "SCHOOL_DIRECTOR", "Коваль");
    change(*preference, "USER_TEXT", "не збережено");
    const int code = tavn::test::errorCodeOf([&] { preference->SaveSettings(true); });
    const bool leftOpen = session(admin_)->InTransaction();
    session(admin_)->Commit(); // what any later commit of the session would keep
    dropDirectorTrigger();
    QVERIFY(code != 0);
    QVERIFY(!leftOpen);
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("ЛЦ1"));
    QCOMPARE(preference->GetStrParamByName("SHORT_ORG_IDENTIFIER"), QStringLiteral("НАПІВ"));
    QVERIFY(regValue(util::HKEY_CURRENT_USER, "USER_TEXT").isEmpty());

    // The next save sends it all again.
    preference->SaveSettings(true);
    QCOMPARE(serverValue("SHORT_ORG_IDENTIFIER"), QStringLiteral("НАПІВ"));
    QCOMPARE(serverValue("SCHOOL_DIRECTOR"), QStringLiteral("Коваль"));
  }

  // ---- values by name --------------------------------------------------------------------

  void gettersByName_data() {
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");
    const QString notFound = "ParamNotFoundException: Параметр: %1 не знайдено";
    const QString empty = "ParamNotFoundException: Порожній параметр TEXT_FLAG";
    QTest::newRow("integer") << "int" << "icon_size" << false << QVariant() << "16" << "";
    QTest::newRow("integer: missing") << "int" << "NOTHING" << false << QVariant() << ""
                                      << notFound.arg("NOTHING");
    QTest::newRow("integer: empty")
        << "int" << "FLAG" << true << QVariant() << ""
        << "EIncompatibeType: В функції GetIntParamByNam модуля cPreference виникла помилка: "
           "\r\n Значення параметру 'FLAG', не відповідає типу Integer";
    QTest::newRow("integer: text")
        << "int" << "SHORT_ORG_IDENTIFIER" << false << QVariant() << ""
        << "EConvertError: 'ЛЦ1' is not a valid integer value for field "
           "'SHORT_ORG_IDENTIFIER'";
    QTest::newRow("float") << "float" << "CL_FOOTER" << false << QVariant() << "33023" << "";
    QTest::newRow("float: empty") << "float" << "FLAG" << true << QVariant() << "0" << "";
    QTest::newRow("float: missing") << "float" << "NOTHING" << false << QVariant() << ""
                                    << notFound.arg("NOTHING");
    QTest::newRow("text") << "str" << "EXCEL_DIRECTORY" << false << QVariant() << "D:\\" << "";
    QTest::newRow("text: empty")
        << "str" << "SCHOOL_DIRECTOR" << true << QVariant() << "" << "";
    QTest::newRow("text: missing") << "str" << "NOTHING" << false << QVariant() << ""
                                   << notFound.arg("NOTHING");
    QTest::newRow("field: missing") << "field" << "NOTHING" << false << QVariant() << ""
                                    << notFound.arg("NOTHING");
    QTest::newRow("flag: missing") << "bool" << "NOTHING" << false << QVariant() << "false" << "";
    QTest::newRow("flag: 1") << "bool" << "FLAG" << true << QVariant(1) << "true" << "";
    QTest::newRow("flag: 0") << "bool" << "FLAG" << false << QVariant() << "false" << "";
    QTest::newRow("flag: empty") << "bool" << "FLAG" << true << QVariant() << "false" << "";
    QTest::newRow("text flag: 1") << "bool" << "TEXT_FLAG" << true << QVariant("1") << "true"
                                  << "";
    QTest::newRow("text flag: 2") << "bool" << "TEXT_FLAG" << true << QVariant("2") << "false"
                                  << "";
    QTest::newRow("text flag: empty") << "bool" << "TEXT_FLAG" << false << QVariant() << ""
                                      << empty;
    QTest::newRow("text flag: words") << "bool" << "TEXT_FLAG" << true << QVariant("так") << ""
                                      << empty;
    QTest::newRow("flag of a date") << "bool" << "LAST_SEEN" << false << QVariant() << ""
                                    << notFound.arg("LAST_SEEN");
  }

  void gettersByName() {
    QFETCH(QString, getter);
    QFETCH(QString, name);
    QFETCH(bool, set);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    auto preference = load(plain_);
    if (set) change(*preference, name, value);
    QString result;
    try {
      if (getter == "int") result = QString::number(preference->GetIntParamByNam(name));
      if (getter == "float") result = QString::number(preference->GetFloatParamByName(name));
      if (getter == "str") result = preference->GetStrParamByName(name);
      if (getter == "bool") result = preference->GetBoolParamByName(name) ? "true" : "false";
      if (getter == "field") result = preference->GetParamField(name)->FieldName;
    } catch (const prefs::ParamNotFoundException& e) {
      result = "ParamNotFoundException: " + e.message();
    } catch (const prefs::EIncompatibeType& e) {
      result = "EIncompatibeType: " + e.message();
    } catch (const ora::EConvertError& e) {
      result = "EConvertError: " + e.message();
    }
    QCOMPARE(result, error.isEmpty() ? expected : error);
  }

  void settersByNamePutTheRowInEditState() {
    auto preference = load(plain_);
    QCOMPARE(preference->state(), TPreference::dsBrowse);
    preference->SetIntParamByName("LAST_TIP_NUMBER", 7);
    QCOMPARE(preference->state(), TPreference::dsEdit);
    preference->SetStrParamByName("EXCEL_DIRECTORY", "/srv/звіти");
    QVERIFY_THROWS_EXCEPTION(prefs::ParamNotFoundException,
                             preference->SetIntParamByName("NOTHING", 1));
    QVERIFY_THROWS_EXCEPTION(prefs::ParamNotFoundException,
                             preference->SetStrParamByName("NOTHING", "x"));
    preference->SaveSettings(true);
    util::TIniFile ini(iniFile_);
    QCOMPARE(ini.ReadString("PREFERENCE", "LAST_TIP_NUMBER"), QStringLiteral("7"));
    QCOMPARE(ini.ReadString("PREFERENCE", "EXCEL_DIRECTORY"), QStringLiteral("/srv/звіти"));
  }

  void theRowIsNeverDeleted() {
    auto preference = load(plain_);
    try {
      preference->Delete();
      QFAIL("deleted");
    } catch (const EAssertionFailed& e) {
      QVERIFY2(e.message().contains("Спроба видалення з датасета налаштувань"),
               qPrintable(e.message()));
    }
    QVERIFY(!preference->IsEmpty());
    QCOMPARE(preference->GetIconSize(), 16);
  }

  void iconSize() {
    auto preference = load(plain_);
    QSignalSpy switched(preference.get(), &TPreference::ImagesSizeChange);
    preference->SetIconSize(16);
    QCOMPARE(switched.count(), 0);
    QVERIFY(!preference->IsModified());
    QCOMPARE(preference->state(), TPreference::dsBrowse);

    preference->SetIconSize(24);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.last(), (QVariantList{16, 24}));
    QVERIFY(preference->IsModified());

    preference->SetIconSize(17); // anything else is the small size
    QCOMPARE(preference->GetIconSize(), 16);
    QCOMPARE(switched.last(), (QVariantList{24, 16}));
  }
};

TAVN_TEST_MAIN(TestPreference)
#include "tst_preference.moc"
