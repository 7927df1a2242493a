// The export wizard as a school's administrator and a district department's meet it on the
// test server, under the kernel's test structure stored as the installation's setting: the
// school's pages (no school page), the default name, the summary, a package written into the
// folder that the package key opens and the import's check accepts, with the school's own
// signing key made on its first export, and that the import screen receives; the same name
// asked about; a run that fails leaving no package and no structure document; the department's
// school list; no identifier, no wizard.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "GrdDSTU.h"
#include "KernelTestSchema.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TPOK.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fDataExportWizard.h"
#include "fDataImport.h"
#include "fMainTavn.h"
#include "uExchangeParts.h"
#include "uExportImport.h"
#include "uFileUtils.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "cPreference.h"

using namespace exchange;
using namespace shell;
using namespace tavn::test;

namespace {

const char kPackKey[] = "7D3B0C8E5F1A6B2D9E4C7A0F3B8D2E6C1A5F9B3D7E0C4A8F2B6D1E5C9A3F7B0D";

QString fixture(const char* name) {
  return QStringLiteral(TAVN_EXCHANGE_FIXTURES "/") + QLatin1String(name);
}

QString structureSetting(const char* name) {
  QFile file(fixture(name));
  file.open(QIODevice::ReadOnly);
  return "update tavn.setting set setting_clob_value = '" +
         QString::fromUtf8(file.readAll()).replace('\'', "''") +
         "' where setting_id = 'XML_EXP_IMP_STRUCTURE'";
}

void tick(QCheckBox* box) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
}

} // namespace

class TestDataExportWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<TfrmDataExportWizard> wizard_;
  QTemporaryDir dir_;

  TfrmDataExportWizard* open() {
    logOn(**main_, schoolUsers().admin);
    // The user's export folder.
    forms::GetPreference()->SetStrParamByName("EXPORT_IMPORT_DIRECTORY", dir_.filePath("out"));
    wizard_.reset(forms::CreateForm<TfrmDataExportWizard>());
    wizard_->show();
    return wizard_.get();
  }
  void next() { wizard_->btnNext()->click(); }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    RegisterExchangeParts();
    QVERIFY(dir_.isValid());
    QString error = TestDatabase::instance().exec(QString::fromUtf8(tavn::exchange::test::kSchema));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    error = TestDatabase::instance().exec(
        "insert into tavn.setting (setting_id, setting_value) "
        "values ('XML_EXP_IMP_STRUCTURE', null) on conflict do nothing;"
        "insert into tst_kx.pupil values "
        "('P1', 101, 'Шевченко', '2012-03-09 08:30:15', 1.45, 0.1, '\\x00ff10d8', null, null),"
        "('P2', 101, 'Коваль', null, 1.5, 2.25, null, 'примітка', null);"
        "insert into tst_kx.pupil_doc values ('D1', 'P1', 101, 'АБ-1', '2020-09-01', null);");
    QVERIFY2(error.isEmpty(), qPrintable(error));
  }

  void init() {
    main_ = newMainWindow(
        "update tavn.setting set setting_value = v.value from (values "
        "('SHORT_ORG_IDENTIFIER', 'SCH1'), ('SCHOOL_ID', '101'), ('ORGANIZATION_KIND', '2'), "
        "('SCHOOL_NAME', 'Ліцей № 101')) as v(id, value) where setting_id = v.id;" +
        structureSetting("Kernel.xml") +
        "; delete from tavn.ds_signature;");
    QDir(dir_.filePath("out")).removeRecursively();
    QDir().mkpath(dir_.filePath("out"));
  }
  void cleanup() {
    wizard_.reset();
    main_.reset();
  }

  // The wizard opened from the menu over the window the user was in, run and closed: that
  // window is active again and has the keyboard, not the window opened first.
  void closedWizardGivesTheUserHisWindowBack() {
    logOn(**main_, schoolUsers().admin);
    forms::GetPreference()->SetStrParamByName("EXPORT_IMPORT_DIRECTORY", dir_.filePath("out"));
    (*main_)->show();
    auto* area = (*main_)->findChild<QMdiArea*>();
    QVERIFY(area);
    auto* first = forms::CreateForm<forms::TfrmTemplatePBOk>();
    first->setWindowTitle("Учні");
    first->SetFormStyle(forms::fsMDIChild);
    auto* second = forms::CreateForm<forms::TfrmTemplatePBOk>();
    auto* edit = new QLineEdit(second->ClientArea());
    edit->setGeometry(10, 10, 120, 22);
    second->SetFormStyle(forms::fsMDIChild);
    QApplication::setActiveWindow(&**main_);
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_COMPARE(area->activeSubWindow(), second->MdiSubWindow());
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    ScopedDialogResponder dialogs;
    dialogs.leaveOpen().answer(klarn::mrOk);
    bool ran = false;
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, this, [&ran] {
      auto* shown = qobject_cast<TfrmDataExportWizard*>(QApplication::activeModalWidget());
      if (!shown || ran) return;
      ran = true;
      for (int page = 0; page < 3; ++page) shown->btnNext()->click();
      if (shown->isVisible()) shown->close();
    });
    watch.start();
    ShowDataExportWizard(nullptr);
    watch.stop();
    QVERIFY(ran);
    QVERIFY2(dialogs.texts().last() == "Експорт був успішно завершений.",
             qPrintable(dialogs.texts().join("\n")));
    QApplication::setActiveWindow(&**main_);
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    QCOMPARE(area->activeSubWindow(), second->MdiSubWindow());
    QCOMPARE(QApplication::focusWidget(), edit);
  }

  // A school: introduction, file page (its own id ends the name), summary, "Виконати": the
  // package in the folder, encrypted with the package key, carrying the school's rows signed
  // with the key made now; nothing else in the folder.
  void aSchoolExportsItsPackage() {
    open();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsStart());
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsZipData());
    const QString name = wizard_->edFileName()->text();
    QVERIFY2(QRegularExpression("^1000_SCH1_\\d{4}\\.\\d{2}\\.\\d{2}_\\d{2}\\.\\d{2}_101$")
                 .match(name).hasMatch(),
             qPrintable(name));
    QCOMPARE(wizard_->edFolder()->text(), dir_.filePath("out"));
    QVERIFY(wizard_->btnNext()->isEnabled());
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsFinish());
    QCOMPARE(wizard_->memFinish()->toPlainText(),
             QString("В каталозі \"%1/\" буде сформований пакет \"%2.SDPA\" з даними по "
                     "навчальному закладу:\n\"Ліцей № 101\"\n")
                 .arg(dir_.filePath("out"), name));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    next();
    QVERIFY2(dialogs.texts() == QStringList{"Експорт був успішно завершений."},
             qPrintable(dialogs.texts().join("\n") + "\n" + wizard_->memResult()->toPlainText()));
    QCOMPARE(wizard_->ActivePage(), wizard_->tsResult());
    QVERIFY(wizard_->memResult()->toPlainText().contains(
        QString("В каталозі \"%1/\" було створено пакет \"%2.SDPA\"").arg(dir_.filePath("out"), name)));
    QCOMPARE(QDir(dir_.filePath("out")).entryList(QDir::Files), QStringList{name + ".SDPA"});
    const QString package = dir_.filePath("out/" + name + ".SDPA");
    const TPackHeaderCheck check = CheckPackHeader(package, name, "1.0.0.0");
    QVERIFY(check.accepted);
    QVERIFY(check.lines.isEmpty());
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_signature"), "4");
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_own_key"), "1");
    // The package key opens it: an archive of the structure's tables.
    const QString plain = dir_.filePath("plain/p.SDPA");
    QDir().mkpath(dir_.filePath("plain"));
    QFile::remove(plain);
    QVERIFY(QFile::copy(package, plain));
    tavn::crypto::TCryptographerDSTU dstu;
    dstu.AddPackExtention("SDPA");
    dstu.DecodePath = QFile::encodeName(dir_.filePath("plain") + '/').toStdString();
    QVERIFY(dstu.DecodeFile(QFile::encodeName(plain).toStdString(), kPackKey));
    QFile zip(plain);
    QVERIFY(zip.open(QIODevice::ReadOnly));
    QCOMPARE(zip.read(4), QByteArray("PK\x03\x04"));
  }

  // What the wizard writes, the import screen receives: the same database turned into the
  // school's department (its own rows and signatures gone, as a department has none of them).
  void itsPackageImports() {
    open();
    next();
    const QString name = wizard_->edFileName()->text();
    next();
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      next();
      QCOMPARE(dialogs.texts(), QStringList{"Експорт був успішно завершений."});
    }
    wizard_.reset();
    const QStringList school = TestDatabase::instance().rows(
        "select pupil_id || ' ' || surname || ' ' || coalesce(encode(photo, 'hex'), '-') "
        "from tst_kx.pupil where school_id = 101 order by 1");
    setUp("delete from tst_kx.pupil_doc; delete from tst_kx.pupil; delete from tavn.ds_signature;"
          "update tavn.setting set setting_value = v.value from (values "
          "('SHORT_ORG_IDENTIFIER', 'DEPT1'), ('ORGANIZATION_KIND', '1'), ('SCHOOL_ID', '-1')) "
          "as v(id, value) where setting_id = v.id");
    logOn(**main_, schoolUsers().admin);
    std::unique_ptr<TfrmDataImport> screen(forms::CreateForm<TfrmDataImport>());
    screen->SetImportFile(dir_.filePath("out/" + name + ".SDPA"));
    screen->show();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QTest::mouseClick(screen->bbtnSave(), Qt::LeftButton);
    QVERIFY2(dialogs.texts() == QStringList{"Імпорт був успішно завершений."},
             qPrintable(screen->mmPackageInfo()->toPlainText()));
    QCOMPARE(TestDatabase::instance().rows(
                 "select pupil_id || ' ' || surname || ' ' || coalesce(encode(photo, 'hex'), '-') "
                 "from tst_kx.pupil where school_id = 101 order by 1"),
             school);
    QCOMPARE(TestDatabase::instance().rows("select agent_id || ' ' || school_id from tavn.ds_agent"),
             QStringList{"SCH1 101"});
    setUp("delete from tst_kx.pupil_doc; delete from tst_kx.pupil; delete from tavn.ds_signature;"
          "delete from tavn.ds_package; delete from tavn.ds_agent;"
          "insert into tst_kx.pupil values "
          "('P1', 101, 'Шевченко', '2012-03-09 08:30:15', 1.45, 0.1, '\\x00ff10d8', null, null),"
          "('P2', 101, 'Коваль', null, 1.5, 2.25, null, 'примітка', null);"
          "insert into tst_kx.pupil_doc values ('D1', 'P1', 101, 'АБ-1', '2020-09-01', null);");
  }

  // A file of the same name: "Ні" stays on the file page, "Так" goes on.
  void theSameNameIsAskedAbout() {
    open();
    next();
    const QString path = dir_.filePath("out/" + wizard_->edFileName()->text() + ".SDPA");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    for (int answer : {int(klarn::mrNo), int(klarn::mrYes)}) {
      ScopedDialogResponder dialogs;
      dialogs.answer(answer);
      next();
      QCOMPARE(dialogs.texts(),
               QStringList{QString("Однойменний файл за адресою [%1] вже існує. Перезаписати?")
                               .arg(path)});
      QCOMPARE(wizard_->ActivePage(),
               answer == klarn::mrNo ? wizard_->tsZipData() : wizard_->tsFinish());
    }
  }

  // "Відмінити" during the run asks first; "Так" stops it at the kernel's next report: the
  // user-stop message, and no package in the folder.
  void stoppingTheRunLeavesNoPackage() {
    open();
    next();
    next();
    bool clicked = false;
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, this, [&] {
      if (clicked || !wizard_->bbtnCancel()->isEnabled()) return;
      clicked = true;
      QTest::mouseClick(wizard_->bbtnCancel(), Qt::LeftButton);
    });
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    stopper.start(0);
    next();
    stopper.stop();
    QVERIFY(clicked);
    QCOMPARE(dialogs.texts(),
             (QStringList{"Ви впевнені, що хочете перервати роботу майстра?",
                          "Увага! Процес експорту був перерваний користувачем. \nДані не були "
                          "експортовані."}));
    QCOMPARE(QDir(dir_.filePath("out")).entryList(QDir::Files), QStringList{});
    QVERIFY(wizard_->memResult()->toPlainText().contains("не було створено"));
  }

  // Without the structure's setting the run fails: no package, no structure document.
  void aFailedRunLeavesNothing() {
    setUp("update tavn.setting set setting_clob_value = null "
          "where setting_id = 'XML_EXP_IMP_STRUCTURE'");
    open();
    next();
    next();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    next();
    QCOMPARE(dialogs.texts(),
             (QStringList{"Увага! В школі не знайдено параметр\n\"XML-файл для експорту-імпорту "
                          "даних\"\nЕкспорт даних неможливий.",
                          "В процесі експорту відбувся збій. Пакет не було створено."}));
    QVERIFY(wizard_->memResult()->toPlainText().contains("не було створено пакет"));
    QCOMPARE(QDir(dir_.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_signature"), "0");
  }

  // A district department ticks the schools; nothing ticked keeps it on the page, all ticked
  // ticks "Усі"; the summary names them.
  void aDepartmentChoosesItsSchools() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';"
          "insert into tavn.dict_setting_tavn (school_id) values (800501) on conflict do nothing;"
          "insert into tavn.ds_package (pack_id, school_id, agent_id, package_date) "
          "values ('TEXPPACK0001', 800502, null, timestamp '2026-11-02 10:00') "
          "on conflict do nothing");
    open();
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsSchoolCheck());
    QVERIFY(!wizard_->btnNext()->isEnabled());
    QStringList names;
    util::ForEachRecord(wizard_->odsImportedSchools(), [&] {
      names << wizard_->odsImportedSchools()->FieldByName("SCHOOL_NAME")->AsString();
    });
    QCOMPARE(names.size(), 2);
    tick(wizard_->chbAllSchools());
    QVERIFY(wizard_->btnNext()->isEnabled());
    QVERIFY(wizard_->GetTickedSchools(false).split(',').contains("800501"));
    QVERIFY(wizard_->GetTickedSchools(false).split(',').contains("800502"));
    tick(wizard_->chbAllSchools());
    QVERIFY(!wizard_->btnNext()->isEnabled());
    QCOMPARE(wizard_->GetTickedSchools(false), QString("-9999"));
  }

  // No organisation identifier: told so, no wizard.
  void noIdentifierNoWizard() {
    setUp("update tavn.setting set setting_value = null "
          "where setting_id = 'SHORT_ORG_IDENTIFIER'");
    logOn(**main_, schoolUsers().admin);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    ShowDataExportWizard(nullptr);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.texts().first().startsWith("Увага! Ідентифікатор закладу, необхідний для "
                                               "транспортного"));
  }
};

TAVN_TEST_MAIN(TestDataExportWizard)
#include "tst_dataexportwizard.moc"
