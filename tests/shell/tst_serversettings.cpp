// The installation's settings on the server: the getters the preferences read, and changes
// reserved to administrators.
#include <QtTest>

#include "OraErrors.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "uOracleDOA.h"

using namespace tavn::test;

namespace {

const QString kPassword = "Налаштування 1";

void logOn(const QString& user) { logOnMain(user, kPassword); }

// Changes a setting through the server routine; the Oracle number of its error, or 0.
int change(const QString& id, const QVariant& value) {
  try {
    // The setting as it stands now: its version read just before (none for an unknown key).
    const QVariant version = OraQueryGetValue(
        "select (select xmin::text from setting where setting_id = upper(:setting_id)) v "
        "from dual",
        {"V"}, dmMain->ossnMain, {id}, {"setting_id"});
    OraQueryExecute("begin pck_admin.change_global_preferences(i_setting_id => :setting_id, "
                    "i_setting_value => :setting_value, i_row_version => :row_version, "
                    "o_row_version => :new_version); end;",
                    {"setting_id", "setting_value", "row_version", "new_version"},
                    dmMain->ossnMain, {id, value, version, QString()});
  } catch (const ora::EOracleError& error) {
    dmMain->ossnMain->Rollback();
    return error.ErrorCode();
  }
  dmMain->ossnMain->Commit();
  return 0;
}

QVariant getter(const QString& function) {
  return OraQueryGetValue(QString("select pck_setting.%1() v from dual").arg(function), {"V"},
                          dmMain->ossnMain);
}

} // namespace

class TestServerSettings : public QObject {
  Q_OBJECT

  QString admin_;
  QString user_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    admin_ = db.createUser("settings_admin", kPassword, {"tavn_user"});
    user_ = db.createUser("settings_user", kPassword, {"tavn_user"});
    setUp(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                  "('ADMIN0000001', '%1', 1), ('USER00000001', '%2', 1);"
                  "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                  "is_access) values ('ADMIN0000001', 1, 1)")
              .arg(admin_, user_));
    new TdmMain(qApp);
  }

  void freshInstallationServesNoOrganisationYet() {
    logOn(user_);
    QCOMPARE(getter("get_organization_kind").toInt(), -1);
    QCOMPARE(getter("get_school_id").toInt(), -1);
    QCOMPARE(getter("get_job_mode_id").toInt(), 5);
    QVERIFY(getter("get_year_ending").isNull());
  }

  void administratorChangesSettings_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("getterName");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("integer") << "ORGANIZATION_KIND" << QVariant("2") << "get_organization_kind"
                             << QVariant(2);
    QTest::newRow("integer written as a float") << "JOB_MODE_ID" << QVariant("6.0")
                                                << "get_job_mode_id" << QVariant(6);
    QTest::newRow("text, any case of key") << "district_id" << QVariant("Шевченківський")
                                           << "get_district_id"
                                           << QVariant("Шевченківський");
    QTest::newRow("date as the program writes it") << "YEAR_ENDING" << QVariant("31.05.2027")
                                                   << "get_year_ending"
                                                   << QVariant(QDate(2027, 5, 31));
    QTest::newRow("date-time text") << "YEAR_ENDING" << QVariant("30.06.2028 00:00:00")
                                    << "get_year_ending" << QVariant(QDate(2028, 6, 30));
    QTest::newRow("emptied") << "PUPIL_CST_FLD_1" << QVariant("") << "get_pupil_cst_fld_1"
                             << QVariant();
  }
  void administratorChangesSettings() {
    QFETCH(QString, id);
    QFETCH(QVariant, value);
    QFETCH(QString, getterName);
    QFETCH(QVariant, expected);
    logOn(admin_);
    QCOMPARE(change(id, value), 0);
    const QVariant read = getter(getterName);
    if (expected.isNull()) {
      QVERIFY(read.isNull());
    } else {
      QCOMPARE(read.toString(), expected.toString());
    }
  }

  void refusedChanges_data() {
    QTest::addColumn<bool>("asAdmin");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("not an administrator") << false << "SCHOOL_DIRECTOR" << "Коваль" << 20111;
    QTest::newRow("unknown key") << true << "NO_SUCH_SETTING" << "1" << 20112;
    QTest::newRow("not an integer") << true << "JOB_MODE_ID" << "п'ять" << 20113;
    QTest::newRow("not a date") << true << "YEAR_ENDING" << "31.02.2027" << 20113;
    // Numbers and dates that a lenient reading would turn into some other value.
    QTest::newRow("NaN for an integer") << true << "JOB_MODE_ID" << "NaN" << 20113;
    QTest::newRow("infinity for an integer") << true << "JOB_MODE_ID" << "Infinity" << 20113;
    QTest::newRow("fraction for an integer") << true << "JOB_MODE_ID" << "6.5" << 20113;
    QTest::newRow("day and month zero") << true << "YEAR_ENDING" << "00.00.2027" << 20113;
    QTest::newRow("two-digit year") << true << "YEAR_ENDING" << "31.05.27" << 20113;
    QTest::newRow("year zero") << true << "YEAR_ENDING" << "31.05.0000" << 20113;
  }
  void refusedChanges() {
    QFETCH(bool, asAdmin);
    QFETCH(QString, id);
    QFETCH(QString, value);
    QFETCH(int, code);
    logOn(asAdmin ? admin_ : user_);
    const QString before =
        TestDatabase::instance().value("select coalesce(setting_value, '<null>') from "
                                       "tavn.setting where setting_id = '" + id + "'");
    QCOMPARE(change(id, value), code);
    QCOMPARE(TestDatabase::instance().value("select coalesce(setting_value, '<null>') from "
                                            "tavn.setting where setting_id = '" + id + "'"),
             before);
  }
};

TAVN_TEST_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
