// A school's data travelling to its education department under the stored structure document
// "TAVN_ALL", on two databases of the test server: the school's administrator, logged on to
// the second, makes the package with the export wizard; the department's administrator, on
// the first, receives it through the import screen's "Імпортувати". The passport, classes, pupils with their states and photos,
// employees with theirs and the return's item and values arrive equal to the school's; a class
// of another school of the same name stays; the school's next package, after a change and a
// deletion, replaces what the department held of it, and the school's return is listed in the
// department's ЗНЗ-1 list; an older package and a package of the installation's own school are
// refused, leaving the department's data as they were.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "LoaderTestKit.h"
#include "PackageTamper.h"
#include "GrdDSTU.h"
#include "cPackCryptography.h"
#include "cSigner.h"
#include "cPackParamsStorage.h"
#include "MainWindowSupport.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SchoolTestSupport.h"
#include "SessionFixture.h"
#include "ShellTestSupport.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fDataExportWizard.h"
#include "fDataImport.h"
#include "fProgress.h"
#include "fSzItemTree.h"
#include "fMainTavn.h"
#include "uExchangeParts.h"
#include "uReturnsParts.h"
#include "uForms.h"
#include "cPreference.h"

using namespace exchange;
using namespace shell;
using namespace tavn::test;
using tavn::exchange::test::errorOf;
using namespace tavn::exchange::test;

namespace {

const QString kPassword = QStringLiteral("Пароль школи 150");
const char kPackKey[] = "7D3B0C8E5F1A6B2D9E4C7A0F3B8D2E6C1A5F9B3D7E0C4A8F2B6D1E5C9A3F7B0D";
constexpr int kSchool = 800101;  // the exporting school
constexpr int kOther = 800501;   // another school of the department

// The school's database: its settings, administrator, and data of every carried kind.
const char kSchoolData[] = R"(
update tavn.setting set setting_value = v.value from (values
  ('SHORT_ORG_IDENTIFIER', 'SCH150'), ('SCHOOL_ID', '800101'), ('ORGANIZATION_KIND', '2'))
  as v(id, value) where setting_id = v.id;
insert into tavn.dict_setting_tavn (school_id, school_address, school_telephone, school_icon,
                                    post_index_id)
  values (800101, 'вул. Шкільна, 1', '044-123-45-67', '\x89504e47', '02000');
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
  values ('SD0000000001', '5-А', 2034, 5, 'А', 800101),
         ('SD0000000002', '6-Б', 2034, 6, 'Б', 800101);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, photo, birth_certificate_series,
                        birth_certificate_number)
  values ('SP0000000001', 'Шевченко', 'Тарас', 'Петрович', 1, date '2023-03-09',
          'SD0000000001', 800101, '\xffd8ffe0', 'І-ТН', '123456'),
         ('SP0000000002', 'Коваль', 'Олена', null, 0, date '2022-11-30', 'SD0000000002',
          800101, null, null, null),
         ('SP0000000003', 'Мельник', 'Іван', null, 1, date '2022-05-01', 'SD0000000002',
          800101, null, null, null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id, note)
  values ('SP0000000001', timestamp '2034-09-01 08:00:00', 1, 'зарахований'),
         ('SP0000000002', timestamp '2034-09-01 08:00:00', 1, null),
         ('SP0000000003', timestamp '2034-09-01 08:00:00', 1, null);
insert into tavn.employee (employee_id, last_name, first_name, school_id)
  values ('SE0000000001', 'Бондар', 'Марія', 800101);
insert into tavn.emp_personal (employee_id, photo) values ('SE0000000001', '\xffd8ff01');
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id)
  values ('SZ0000000001', 0, 2034, 800101, 0);
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
  values ('SV0000000001', 'SZ0000000001', 'ZNZ1PAR00001', 701, '27');
)";

// The department's database: the district department of the exporting school (Голосіївський
// район of Київ) as its registration leaves it, serving no school of its own; and another
// school's class named as the exporting school's.
const char kDepartmentData[] = R"(
update tavn.setting set setting_value = v.value from (values
  ('SHORT_ORG_IDENTIFIER', 'DEPT1'), ('SCHOOL_ID', '-1'), ('ORGANIZATION_KIND', '1'),
  ('RAYONO_CITY', '1'), ('DISTRICT_ID', '8001'))
  as v(id, value) where setting_id = v.id;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
  values ('OD0000000001', '5-А', 2034, 5, 'А', 800501);
insert into tavn.pupil (pupil_id, last_name, first_name, department_id, school_id)
  values ('OP0000000001', 'Інший', 'Учень', 'OD0000000001', 800501);
)";

// The school's data as one text per row, from either database.
const char kSchoolRows[] = R"(
select 'passport ' || school_address || ' ' || coalesce(encode(school_icon, 'hex'), '-')
  from tavn.dict_setting_tavn where school_id = %1
union all select 'class ' || department_id || ' ' || department_name
  from tavn.department where school_id = %1
union all select 'pupil ' || pupil_id || ' ' || last_name || ' ' || first_name || ' '
       || coalesce(to_char(date_of_birth, 'DD.MM.YYYY'), '-') || ' '
       || coalesce(department_id, '-') || ' ' || coalesce(encode(photo, 'hex'), '-') || ' '
       || coalesce(birth_certificate_series || birth_certificate_number, '-')
  from tavn.pupil where school_id = %1
union all select 'state ' || s.pupil_id || ' ' || s.actual_from || ' ' || s.pupil_state_id
       || ' ' || coalesce(s.note, '-')
  from tavn.hist_pupil_state s join tavn.pupil p using (pupil_id) where p.school_id = %1
union all select 'employee ' || e.employee_id || ' ' || e.last_name || ' '
       || coalesce(encode(ep.photo, 'hex'), '-')
  from tavn.employee e left join tavn.emp_personal ep using (employee_id)
 where e.school_id = %1
union all select 'value ' || v.item_id || ' ' || v.parameter_id || ' ' || v.index_id || ' '
       || v.value
  from tavn.znz_report_value v join tavn.znz_item i using (item_id) where i.school_id = %1
order by 1
)";

QStringList schoolRows(TestDatabase& db, int school) {
  return db.rows(QString::fromLatin1(kSchoolRows).arg(school));
}

} // namespace

class TestSchoolExchange : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<TfrmDataImport> form_;
  QTemporaryDir dir_;
  QString schoolUser_;

  static TestDatabase& schoolDb() { return TestDatabase::second(); }
  static TestDatabase& departmentDb() { return TestDatabase::instance(); }

  // The school's administrator, logged on to the school's database, runs "Експорт даних в
  // райво": introduction, file page (the folder given; photos and logo ticked), summary,
  // "Виконати". The package's path.
  QString exportPackage() {
    form_.reset();
    main_.reset();
    main_ = newMainWindow("");
    const QString server =
        QStringLiteral("127.0.0.1:%1/%2").arg(schoolDb().port()).arg(schoolDb().name());
    rememberLogon(schoolUser_, server);
    if (!logOnAs(**main_, schoolUser_, kPassword)) return {};
    const QString folder = dir_.filePath("out");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    forms::GetPreference()->SetStrParamByName("EXPORT_IMPORT_DIRECTORY", folder);
    std::unique_ptr<TfrmDataExportWizard> wizard(forms::CreateForm<TfrmDataExportWizard>());
    wizard->show();
    wizard->btnNext()->click();
    if (wizard->ActivePage() != wizard->tsZipData()) return {};
    const QString name = wizard->edFileName()->text();
    // The photos and the logo go too, where the wizard offers them.
    for (QCheckBox* box : {wizard->chbPhoto(), wizard->chbLogo()}) {
      if (!box->isVisible()) continue;
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Space);
    }
    wizard->btnNext()->click();
    if (wizard->ActivePage() != wizard->tsFinish()) return {};
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    wizard->btnNext()->click();
    if (dialogs.texts() != QStringList{"Експорт був успішно завершений."}) {
      qWarning() << dialogs.texts() << wizard->memResult()->toPlainText();
      return {};
    }
    wizard.reset();
    // Back to the department's database, as its administrator.
    main_.reset();
    main_ = newMainWindow("");
    logOn(**main_, schoolUsers().admin);
    return QDir(folder).filePath(name + ".SDPA");
  }

  // The package decrypted, a table of it changed, and encrypted again with the package key:
  // its signatures are the school's still. With `twice`, that table's file goes into the
  // archive a second time.
  QString tampered(const QString& package, const QString& table, const QString& sql,
                   bool twice = false) {
    const QString plain = dir_.filePath("tamper/P.SDPA");
    const QString folder = dir_.filePath("tamper/tables");
    QDir(dir_.filePath("tamper")).removeRecursively();
    QDir().mkpath(folder);
    if (!copyOver(package, plain)) return {};
    tavn::crypto::TCryptographerDSTU dstu;
    dstu.AddPackExtention("SDPA");
    dstu.DecodePath = QFile::encodeName(dir_.filePath("tamper") + '/').toStdString();
    if (!dstu.DecodeFile(QFile::encodeName(plain).toStdString(), kPackKey)) return {};
    if (!unzipInto(plain, folder)) return {};
    if (!sql.isEmpty() && !sqliteExec(folder + '/' + table + ".sqlite", sql)) return {};
    if (!(twice ? zipFolderWithDuplicate(folder, plain, table + ".sqlite")
                : zipFolder(folder, plain)))
      return {};
    tavn::crypto::TPackParamsStorage::CreateInstance().SetPackType("TAVN_ALL");
    tavn::exchange::TPackCryptography(nullptr).EncodePack(plain, kPackKey);
    tavn::crypto::TPackParamsStorage::FreeInstance();
    return keep(plain, "tampered.SDPA");
  }

  // A copy of the package under a name of its own.
  QString keep(const QString& package, const QString& name) {
    const QString copy = dir_.filePath(name);
    QFile::remove(copy);
    return QFile::copy(package, copy) ? copy : QString();
  }

  // The department's administrator opens "Імпорт даних" with the file and clicks
  // "Імпортувати"; the messages shown.
  // With `answers`, the windows shown are answered in turn (the question about a key first).
  QStringList importPackage(const QString& file, const QList<int>& answers = {klarn::mrOk}) {
    form_.reset(forms::CreateForm<TfrmDataImport>());
    form_->SetImportFile(file);
    form_->show();
    ScopedDialogResponder dialogs;
    for (int answer : answers) dialogs.answer(answer);
    QTest::mouseClick(form_->bbtnSave(), Qt::LeftButton);
    return dialogs.texts();
  }
  static inline const QString kFailed =
      QStringLiteral("В процесі імпорту відбувся збій. Імпорт пакету не відбувся.");
  static inline const QString kDone = QStringLiteral("Імпорт був успішно завершений.");

  // A package the school makes after its database was changed by `change` (and put back by
  // `undo` whatever happened), a second later than the last.
  QString exportAfter(const QString& change, const QString& undo, const QString& name) {
    QString error = schoolDb().exec(change);
    if (!error.isEmpty()) {
      qWarning() << error;
      return {};
    }
    QTest::qWait(1100);
    const QString package = keep(exportPackage(), name);
    error = schoolDb().exec(undo);
    if (!error.isEmpty()) qWarning() << error;
    return error.isEmpty() ? package : QString();
  }
  QString memo() const { return form_->mmPackageInfo()->toPlainText(); }

  // The department's user opens "ЗНЗ-1" of the returns from the main menu.
  reports::TfrmSzItemTreeZnz1* openReturns() {
    if (!clickMenuItem(**main_, "biSzItemZnz1")) return nullptr;
    return openChild<reports::TfrmSzItemTreeZnz1>(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    RegisterExchangeParts();
    reports::RegisterReturnParts();
    QVERIFY(dir_.isValid());
    schoolUser_ = schoolDb().createUser("exch_school", kPassword, {"tavn_user"});
    QString error = schoolDb().exec(QString::fromUtf8(kSchoolData) + QStringLiteral(
        "insert into tavn.um_valid_user (user_usergroup_id, login, is_user) "
        "values ('SCHADMIN0001', '%1', 1);"
        "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
        "values ('SCHADMIN0001', 1, 1);"
        "call tavn_admin.apply_login_rules('%1');"
        "select pck_um_admin_shared.sync_admin_role();").arg(schoolUser_));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = departmentDb().exec(QString::fromUtf8(kDepartmentData));
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  void init() {
    main_ = newMainWindow("");
    logOn(**main_, schoolUsers().admin);
  }
  void cleanup() {
    form_.reset();
    main_.reset();
  }

  // The first package: the school's data arrive whole and equal, the package is listed, the
  // other school's class of the same name and its pupil stay; the second package, after the
  // school changed a pupil, deleted another and moved a class, replaces them; the first
  // package again (older than the one accepted) is refused and changes nothing.
  void theSchoolsDataArriveAndAreReplacedByItsNextPackage() {
    const QStringList otherBefore = schoolRows(departmentDb(), kOther);
    QCOMPARE(otherBefore.size(), 2);
    const QString first = keep(exportPackage(), "first.SDPA");
    QVERIFY(!first.isEmpty());
    const QStringList atSchool = schoolRows(schoolDb(), kSchool);
    QCOMPARE(atSchool.size(), 1 + 2 + 3 + 3 + 1 + 1);

    QVERIFY2(importPackage(first) == QStringList{"Імпорт був успішно завершений."},
             qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), atSchool);
    QCOMPARE(schoolRows(departmentDb(), kOther), otherBefore);
    QCOMPARE(departmentDb().rows("select agent_id || ' ' || school_id from tavn.ds_package"),
             QStringList{"SCH150 800101"});
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // The school's return is listed in the department's ЗНЗ-1 list, opened from the menu.
    {
      reports::TfrmSzItemTreeZnz1* returns = openReturns();
      QVERIFY(returns);
      QCOMPARE(listedRows(*returns, "ITEM_ID"), QStringList{"SZ0000000001"});
      QCOMPARE(listedRows(*returns, "SCHOOL_NAME"), QStringList{"ЗОШ № 150"});
      QCOMPARE(listedRows(*returns, "ITEM_STATE_NAME"),
               QStringList{departmentDb().value(
                   "select item_state_name from tavn.dict_znz_item_state "
                   "where item_state_id = 0")});
    }

    // At the school: a surname changed, a pupil and his state deleted, a class renamed.
    QString error = schoolDb().exec(
        "update tavn.pupil set last_name = 'Шевченко-Гнатюк' where pupil_id = 'SP0000000001';"
        "delete from tavn.hist_pupil_state where pupil_id = 'SP0000000003';"
        "delete from tavn.pupil where pupil_id = 'SP0000000003';"
        "update tavn.department set department_name = '6-В', alpha = 'В' "
        "where department_id = 'SD0000000002';"
        "update tavn.znz_report_value set value = '28';");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTest::qWait(1100);  // the next package is made at least a second later
    const QString second = keep(exportPackage(), "second.SDPA");
    QVERIFY(!second.isEmpty());
    const QStringList changed = schoolRows(schoolDb(), kSchool);
    QVERIFY(changed != atSchool);
    QVERIFY2(importPackage(second) == QStringList{"Імпорт був успішно завершений."},
             qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), changed);
    QCOMPARE(schoolRows(departmentDb(), kOther), otherBefore);

    // The first package again: older than the one accepted.
    QCOMPARE(importPackage(first),
             QStringList{"В процесі імпорту відбувся збій. Імпорт пакету не відбувся."});
    QVERIFY2(memo().contains("повторний або старіший пакет не приймається"), qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), changed);
    QCOMPARE(departmentDb().value("select count(*) from tavn.ds_package"), QString("2"));
  }

  // A newer package with a pupil's state taken out of it, encrypted again with the package
  // key: every remaining row's signature holds, but the signed pack-info row counts one state
  // more. Refused; the department's data stay as they were.
  void aPackageWithRowsTakenOutIsRefused() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    QTest::qWait(1100);
    const QString package =
        tampered(exportPackage(), "HIST_PUPIL_STATE",
                 "delete from HIST_PUPIL_STATE where PUPIL_ID = 'SP0000000002'");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package),
             QStringList{"В процесі імпорту відбувся збій. Імпорт пакету не відбувся."});
    QVERIFY2(memo().contains("не збігається з указаною в ньому"), qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
  }

  // A package of the same agent signed with another key (the school's key pair made anew):
  // refused by the key the department registered with the agent's first package.
  void aPackageSignedWithAnotherKeyOfTheAgentIsRefused() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    QString error = schoolDb().exec("create table public.own_key_kept as "
                                    "select * from tavn.ds_own_key; delete from tavn.ds_own_key;");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTest::qWait(1100);
    const QString package = keep(exportPackage(), "otherkey.SDPA");
    error = schoolDb().exec(
        "delete from tavn.ds_own_key; insert into tavn.ds_own_key (own_key_id, public_key, "
        "secret_key) select own_key_id, public_key, secret_key from public.own_key_kept; "
        "drop table public.own_key_kept;");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!package.isEmpty());
    // The administrator is asked whether he trusts the new key; "Ні" refuses the package.
    const QStringList shown = importPackage(package, {klarn::mrNo, klarn::mrOk});
    QVERIFY2(shown.size() == 2, qPrintable(shown.join('|') + '\n' + memo()));
    QVERIFY2(shown.first().contains("Агент: SCH150"), qPrintable(shown.first()));
    QCOMPARE(shown.last(), kFailed);
    QVERIFY2(memo().contains("Відкритий ключ агента з ID = 'SCH150' не пройшов перевірку"),
             qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
  }

  // A school without the program's own files sends its passport and returns only ("TAVN_ZNZ",
  // no photos or logo): they replace the department's, while the pupils, classes and
  // employees the department holds of the school stay as the last full package left them.
  void aReturnsPackageReplacesOnlyThePassportAndTheReturns() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    QString error = schoolDb().exec(
        "delete from tavn.setting where setting_id = 'PROGRAM_VERSION_TAVN';"
        "update tavn.znz_report_value set value = '30';"
        "update tavn.dict_setting_tavn set school_address = 'вул. Нова, 2';"
        "update tavn.pupil set first_name = 'Тарасик' where pupil_id = 'SP0000000001';");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTest::qWait(1100);
    const QString package = keep(exportPackage(), "returns.SDPA");
    error = schoolDb().exec("insert into tavn.setting (setting_id, setting_value, "
                            "value_kind) values ('PROGRAM_VERSION_TAVN', '1.0.0.0', 'S')");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!package.isEmpty());
    QVERIFY2(importPackage(package) == QStringList{"Імпорт був успішно завершений."},
             qPrintable(memo()));
    QStringList expected;
    for (const QString& row : before) {
      if (row.startsWith("passport "))
        expected << "passport вул. Нова, 2 -";
      else if (row.startsWith("value "))
        expected << QString(row).replace(QRegularExpression(" \\d+$"), " 30");
      else
        expected << row;
    }
    expected.sort();
    QCOMPARE(schoolRows(departmentDb(), kSchool), expected);
  }

  // "Зупинити" in the progress window stops the import: everything of it rolled back, the
  // user-stop message, the department's data and packages as they were.
  void stoppingTheImportRollsItBack() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    const QString packages = departmentDb().value("select count(*) from tavn.ds_package");
    QTest::qWait(1100);
    const QString package = keep(exportPackage(), "stopped.SDPA");
    QVERIFY(!package.isEmpty());
    bool stopped = false;
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, this, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<grids::TfrmProgress*>(w);
            progress && progress->isVisible() && !stopped) {
          QCOMPARE(progress->btnCancel()->text(), QString("Зупинити"));
          stopped = true;
          QTest::mouseClick(progress->btnCancel(), Qt::LeftButton);
        }
    });
    stopper.start(0);
    const QStringList shown = importPackage(package);
    stopper.stop();
    QVERIFY(stopped);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("Увага! Процес імпорту був перерваний користувачем."),
             qPrintable(shown.first()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
    QCOMPARE(departmentDb().value("select count(*) from tavn.ds_package"), packages);
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // The department's administrator finds both windows under "Передача даних": "Імпорт даних
  // зі школи" asks for the package first, "Експорт даних в райво (міськво)" opens the wizard.
  void theMenuOpensBothWindows() {
    auto* import = (*main_)->findChild<QAction*>("biImport");
    QVERIFY(import);
    QCOMPARE(import->text(), QString("Імпорт даних зі школи"));
    QString title;
    QTimer::singleShot(300, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
          title = dialog->windowTitle();
          dialog->reject();
        }
    });
    QVERIFY(clickMenuItem(**main_, "biImport"));
    QCOMPARE(title, QString("Вибір пакетів АС \"Тарвін\""));

    auto* exportItem = (*main_)->findChild<QAction*>("biExport");
    QVERIFY(exportItem);
    QCOMPARE(exportItem->text(), QString("Експорт даних в райво (міськво)"));
    QString caption;
    QTimer::singleShot(300, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<TfrmDataExportWizard*>(w); wizard && wizard->isVisible()) {
          caption = wizard->windowTitle();
          for (QLabel* label : wizard->tsStart()->findChildren<QLabel*>())
            caption += " / " + label->text();
          wizard->close();
        }
    });
    QVERIFY(clickMenuItem(**main_, "biExport"));
    QVERIFY2(caption.startsWith("Експорт даних / Даний майстер дозволяє експортувати дані з "
                                "райво"),
             qPrintable(caption));
  }

  // The insert procedures are the administrators' and write only rows of the package's
  // school, inside an import: the department's administrator calling one outside an import,
  // a pack-info row of the department's own school, and a user without the right, are refused
  // and nothing is written.
  void theInsertProceduresCheckTheRightAndTheSchool() {
    const auto call = [](ora::TOracleSession* session) {
      return errorOf([session] {
        ora::TOracleQuery q(session);
        q.SQL = QStringList{
            "call pck_exchange_data.department_ins('XD0000000001', '7-А', null, 2034, 7, 'А', "
            "800101, null, null, null, null, null, null, null, 0::smallint, null)"};
        q.Execute();
      });
    };
    QVERIFY2(call(dmMain->ossnMain).contains("лише з пакету"), qPrintable(call(dmMain->ossnMain)));
    dmMain->ossnMain->Rollback();
    // A package naming the installation's own school would replace the installation's own
    // data (the department serves none: here, for this call, it serves one).
    QString error = departmentDb().exec(
        "update tavn.setting set setting_value = '9000005' where setting_id = 'SCHOOL_ID'");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString own = errorOf([] {
      ora::TOracleQuery q(dmMain->ossnMain);
      q.SQL = QStringList{"call pck_exchange_data.pack_info_ins('OWN000000001', 9000005, "
                          "localtimestamp(0), 'DICT_SETTING_TAVN=0;ZNZ_ITEM=0;"
                          "ZNZ_REPORT_VALUE=0;ZNZ_LANG=0', 2, null)"};
      q.Execute();
    });
    error = departmentDb().exec(
        "update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID'");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(own.contains("дані самої установи"), qPrintable(own));
    dmMain->ossnMain->Rollback();
    // The import's context is opened by the receive run's pack-info procedure only: a user's
    // own call of the routine under it is refused, for any school.
    const QString opened = errorOf([] {
      ora::TOracleQuery q(dmMain->ossnMain);
      q.SQL = QStringList{"call pck_exchange.pack_info_insert('OWN000000002', -1, "
                          "localtimestamp(0))"};
      q.Execute();
    });
    QVERIFY2(opened.contains("ORA-01031"), qPrintable(opened));
    dmMain->ossnMain->Rollback();
    QCOMPARE(departmentDb().value("select count(*) from tavn.ds_import_context"), QString("0"));
    auto plain = newSession(schoolUsers().teacher, kSchoolPassword, testServer());
    plain->LogOn();
    QVERIFY2(call(plain.get()).contains("лише адміністраторам"), qPrintable(call(plain.get())));
    plain->Rollback();
    plain->LogOff();
    QCOMPARE(departmentDb().value("select count(*) from tavn.department "
                                  "where department_id = 'XD0000000001'"),
             QString("0"));
  }

  // Values moved between neighbouring columns ("Шевченко"/"Тарас" as "Шевченк"/"оТарас") keep
  // the texts glued together the same: the signature still refuses the package.
  void aValueMovedIntoItsNeighbourIsRefused() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    QTest::qWait(1100);
    const QString package = tampered(exportPackage(), "PUPIL",
                                     "update PUPIL set LAST_NAME = 'Шевченк', FIRST_NAME = "
                                     "'оТарас' where PUPIL_ID = 'SP0000000001'");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    QVERIFY2(memo().contains("Помилка при перевірці підпису з id = '") &&
                 memo().contains("в таблиці PUPIL"),
             qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
  }

  // An archive that holds a table twice, encrypted with the right key: told as altered, not as
  // a wrong key.
  void anArchiveWithATableTwiceIsToldAsAltered() {
    QTest::qWait(1100);
    const QString package = tampered(exportPackage(), "PUPIL", QString(), true);
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    QVERIFY2(memo().contains("одна назва файлу повторюється"), qPrintable(memo()));
    QVERIFY2(!memo().contains("Неправильний ключ"), qPrintable(memo()));
  }

  // Unsigned rows added to the package's signatures table are not kept: the department holds
  // exactly the signatures its check used, and they go with the school's packages.
  void onlyTheSignaturesTheCheckUsedAreKept() {
    QTest::qWait(1100);
    const QString package = tampered(
        exportPackage(), "SIGNATURE",
        "insert into SIGNATURE (SIGNATURE_ID, AGENT_ID, SIGNATURE_VALUE, SIGNATURE_VERSION) "
        "values ('EXTRA0000001', 'SCH150', 'AB', 'DSTU 24'), "
        "('EXTRA0000002', 'OTHER', 'CD', 'DSTU 24')");
    QVERIFY(!package.isEmpty());
    QVERIFY2(importPackage(package) == QStringList{kDone}, qPrintable(memo()));
    QCOMPARE(departmentDb().value("select count(*) from tavn.ds_signature "
                                  "where signature_id like 'EXTRA%'"),
             QString("0"));
    // One signature a row of the package, the pack-info row included.
    const QString rows = departmentDb().value(
        "select sum(split_part(x, '=', 2)::int) + 1 from unnest(string_to_array("
        "pck_exchange_data.row_counts(800101, 'TAVN_ALL'), ';')) x");
    QCOMPARE(departmentDb().value(
                 "select count(*) from tavn.ds_signature s join tavn.ds_package p "
                 "using (pack_id) where p.school_id = 800101 and p.receive_date = "
                 "(select max(receive_date) from tavn.ds_package where school_id = 800101) "
                 "and p.package_num = (select max(package_num) from tavn.ds_package "
                 "where school_id = 800101)"),
             rows);
  }

  // Keys of a received row that name another school's rows: a pupil put into a class of
  // another school, an employee made class teacher of the department's own class. Refused,
  // and the department's data stay.
  void rowsNamingAnotherSchoolsRowsAreRefused_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a pupil in another school's class")
        << "insert into tavn.department (department_id, department_name, study_year_id, "
           "parallel_id, alpha, school_id) values ('OD0000000001', '5-А', 2034, 5, 'А', 800501);"
           "update tavn.pupil set department_id = 'OD0000000001' "
           "where pupil_id = 'SP0000000002';"
        << "update tavn.pupil set department_id = 'SD0000000002' "
           "where pupil_id = 'SP0000000002';"
           "delete from tavn.department where department_id = 'OD0000000001';"
        << "PUPIL пакету посилається на запис іншого навчального закладу (DEPARTMENT_ID = "
           "OD0000000001)";
    QTest::newRow("an employee as class teacher of another school's class")
        << "insert into tavn.department (department_id, department_name, study_year_id, "
           "parallel_id, alpha, school_id) values ('OD0000000001', '5-А', 2034, 5, 'А', 800501);"
           "update tavn.employee set department_id = 'OD0000000001' "
           "where employee_id = 'SE0000000001';"
        << "update tavn.employee set department_id = null where employee_id = 'SE0000000001';"
           "delete from tavn.department where department_id = 'OD0000000001';"
        << "EMPLOYEE пакету посилається на запис іншого навчального закладу (DEPARTMENT_ID = "
           "OD0000000001)";
  }
  void rowsNamingAnotherSchoolsRowsAreRefused() {
    QFETCH(QString, change);
    QFETCH(QString, undo);
    QFETCH(QString, refusal);
    const QStringList before = schoolRows(departmentDb(), kSchool);
    const QStringList other = schoolRows(departmentDb(), kOther);
    const QString package = exportAfter(change, undo, "foreign.SDPA");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    QVERIFY2(memo().contains(refusal), qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
    QCOMPARE(schoolRows(departmentDb(), kOther), other);
  }

  // The school's package replaces only its own rows: a pupil of another school that was put
  // into one of its classes (by an import before keys were checked) is not deleted with the
  // class; the replacement stops and says whose rows are in the way.
  void theReplacementLeavesAnotherSchoolsRows() {
    QString error = departmentDb().exec(
        "update tavn.pupil set department_id = 'SD0000000001' where pupil_id = 'OP0000000001'");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList before = schoolRows(departmentDb(), kSchool);
    const QStringList other = schoolRows(departmentDb(), kOther);
    QTest::qWait(1100);
    const QString package = keep(exportPackage(), "replace.SDPA");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    QVERIFY2(memo().contains("на них посилаються записи іншого закладу"), qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kOther), other);
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
    error = departmentDb().exec(
        "update tavn.pupil set department_id = 'OD0000000001' where pupil_id = 'OP0000000001'");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Without the stray link the same package replaces the school's data and leaves the other
    // school's class and pupil.
    const QStringList otherAfter = schoolRows(departmentDb(), kOther);
    QVERIFY2(importPackage(package) == QStringList{kDone}, qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kOther), otherAfter);
  }

  // The department refuses what is not its schools' to send: a package of a school outside
  // its district, of a school its register does not know (told in Ukrainian, naming the
  // school's code and what to do), and one dated later than the server's clock (it would make
  // every genuine package after it "older").
  void packagesTheDepartmentMayNotTakeAreRefused() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    const QString packages = departmentDb().value("select count(*) from tavn.ds_package");
    QString error = departmentDb().exec(
        "update tavn.setting set setting_value = '8002' where setting_id = 'DISTRICT_ID'");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTest::qWait(1100);
    QString package = keep(exportPackage(), "district.SDPA");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    error = departmentDb().exec(
        "update tavn.setting set setting_value = '8001' where setting_id = 'DISTRICT_ID'");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(memo().contains("(код 800101) не належить до району цієї установи"),
             qPrintable(memo()));

    package = exportAfter(
        "insert into tavn.dict_school (school_id, school_name, region_id, district_id) "
        "select 999901, school_name, region_id, district_id from tavn.dict_school "
        "where school_id = 800101;"
        "update tavn.setting set setting_value = '999901' where setting_id = 'SCHOOL_ID';",
        "update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';"
        "delete from tavn.dict_school where school_id = 999901;",
        "unknown.SDPA");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    QVERIFY2(memo().contains("Навчального закладу з кодом 999901, якому належить пакет, немає в "
                             "реєстрі навчальних закладів цієї установи"),
             qPrintable(memo()));
    QVERIFY2(!memo().contains("ORA-02291") && !memo().contains("parent key"), qPrintable(memo()));

    const QString structure =
        schoolDb().value("select setting_clob_value from tavn.setting "
                         "where setting_id = 'XML_EXP_IMP_STRUCTURE'");
    QVERIFY(structure.contains("localtimestamp(0) PACK_CREATED"));
    package = exportAfter(
        "update tavn.setting set setting_clob_value = replace(setting_clob_value, "
        "'localtimestamp(0) PACK_CREATED', 'timestamp ''9999-12-31 00:00:00'' PACK_CREATED') "
        "where setting_id = 'XML_EXP_IMP_STRUCTURE'",
        "update tavn.setting set setting_clob_value = replace(setting_clob_value, "
        "'timestamp ''9999-12-31 00:00:00'' PACK_CREATED', 'localtimestamp(0) PACK_CREATED') "
        "where setting_id = 'XML_EXP_IMP_STRUCTURE'",
        "future.SDPA");
    QVERIFY(!package.isEmpty());
    QCOMPARE(importPackage(package), QStringList{kFailed});
    QVERIFY2(memo().contains("31.12.9999 00:00:00, пізнішою за поточний час сервера"),
             qPrintable(memo()));
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
    QCOMPARE(departmentDb().value("select count(*) from tavn.ds_package"), packages);
  }

  // Another agent for a school whose agent the department registered (anyone who installs the
  // program and registers as the school signs with a key of his own): the department's
  // administrator is asked, with the key's fingerprint; "Ні" refuses the package and changes
  // nothing; "Так" takes it, and its key replaces the school's earlier one.
  void aSecondAgentOfTheSchoolIsTakenOnlyWhenTrusted() {
    const QStringList before = schoolRows(departmentDb(), kSchool);
    const QString package = exportAfter(
        "update tavn.setting set setting_value = 'SCH150X' "
        "where setting_id = 'SHORT_ORG_IDENTIFIER';"
        "update tavn.pupil set last_name = 'ПІДРОБЛЕНО' where pupil_id = 'SP0000000001';"
        "create table public.own_key_kept as select * from tavn.ds_own_key;"
        "delete from tavn.ds_own_key;",
        "update tavn.setting set setting_value = 'SCH150' "
        "where setting_id = 'SHORT_ORG_IDENTIFIER';"
        "update tavn.pupil set last_name = 'Шевченко-Гнатюк' where pupil_id = 'SP0000000001';",
        "stranger.SDPA");
    QVERIFY(!package.isEmpty());
    const QString newKey = schoolDb().value("select public_key from tavn.ds_own_key");
    const QString fingerprint =
        schoolDb().value(QString("select pck_exchange.key_fingerprint('%1')").arg(newKey));
    QCOMPARE(fingerprint, tavn::exchange::KeyFingerprint(newKey));
    QString error = schoolDb().exec(
        "delete from tavn.ds_own_key; insert into tavn.ds_own_key (own_key_id, public_key, "
        "secret_key) select own_key_id, public_key, secret_key from public.own_key_kept; "
        "drop table public.own_key_kept;");
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList shown = importPackage(package, {klarn::mrNo, klarn::mrOk});
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.first().contains("Агент: SCH150X") &&
                 shown.first().contains("Відбиток ключа: " + fingerprint),
             qPrintable(shown.first()));
    QCOMPARE(shown.last(), kFailed);
    QCOMPARE(schoolRows(departmentDb(), kSchool), before);
    QCOMPARE(departmentDb().rows("select agent_id from tavn.ds_agent where school_id = 800101"),
             QStringList{"SCH150"});

    shown = importPackage(package, {klarn::mrYes, klarn::mrOk});
    QVERIFY2(shown.size() == 2 && shown.last() == kDone, qPrintable(memo()));
    QVERIFY(schoolRows(departmentDb(), kSchool).join('\n').contains("ПІДРОБЛЕНО"));
    QCOMPARE(departmentDb().rows("select agent_id || ' ' || pck_exchange.key_fingerprint("
                                 "public_key) from tavn.ds_agent where school_id = 800101"),
             QStringList{"SCH150X " + fingerprint});
  }

  // The demonstration school, loaded into the school's database as it stands, sent whole: every
  // carried table holds as many of its rows at the department as at the school, and its
  // pupils, classes, states, employees and return values are equal. (Last: the school's
  // database becomes the demonstration school's installation.)
  void theDemonstrationSchoolArrivesWhole() {
    const QDir demo(TAVN_DEMO_DIR);
    for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      const QString error = schoolDb().exec(QString::fromUtf8(sql.readAll()));
      QVERIFY2(error.isEmpty(), qPrintable(file + ": " + error));
    }
    // The department's register knows the school.
    QFile dictionaries(demo.filePath("300_demo_dictionaries.sql"));
    QVERIFY(dictionaries.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dictionaries.readAll());
    const QString registerRows = text.left(text.indexOf("on conflict do nothing;") + 23);
    QVERIFY(registerRows.contains("insert into tavn.dict_school"));
    QString error = departmentDb().exec(registerRows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The department of the demonstration school's district.
    error = departmentDb().exec("update tavn.setting set setting_value = "
                                "(select district_id::text from tavn.dict_school "
                                "where school_id = 1) where setting_id = 'DISTRICT_ID'");
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QString package = exportPackage();
    QVERIFY(!package.isEmpty());
    QVERIFY2(importPackage(package) == QStringList{"Імпорт був успішно завершений."},
             qPrintable(memo()));
    const QString counts = "select pck_exchange_data.row_counts(1, 'TAVN_ALL')";
    QCOMPARE(departmentDb().value(counts), schoolDb().value(counts));
    for (const char* table : {"DEPARTMENT=", "PUPIL=", "HIST_PUPIL_STATE=", "EMPLOYEE=",
                              "ZNZ_REPORT_VALUE="})
      QVERIFY2(!departmentDb().value(counts).contains(QString(table) + "0;"),
               qPrintable(departmentDb().value(counts)));
    QCOMPARE(schoolRows(departmentDb(), 1), schoolRows(schoolDb(), 1));
    QCOMPARE(departmentDb().rows("select agent_id || ' ' || school_id from tavn.ds_package "
                                 "where school_id = 1"),
             QStringList{"DEMO1 1"});
  }
};

TAVN_TEST_MAIN(TestSchoolExchange)
#include "tst_schoolexchange.moc"
