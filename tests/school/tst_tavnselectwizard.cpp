// The registration of the organisation an installation serves, as an administrator meets it at
// the first logon of a new installation: the pages in their order, the districts of the chosen
// city, a school of the register with its passport opened afterwards when asked, and the
// wizard given up (the logon is undone). An installation that knows its organisation shows
// nothing; a user who is not an administrator is told so and registers nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "MainWindowSupport.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fMainTavn.h"
#include "fSchoolPassportEditor.h"
#include "fTavnSelectWizard.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"
#include "uSchoolParts.h"

using namespace school;
using namespace tavn::test;

namespace {

const char kFixture[] = R"(
delete from tavn.dict_setting_tavn;
insert into tavn.dict_school (school_id, school_name, school_kind_id, accreditation_level_id,
                              post_index_id, address)
values (31, 'Загальноосвітня школа № 31', 1, 10, '4031', '-1')
on conflict do nothing;
update tavn.setting set setting_value = '-1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = null
 where setting_id in ('SCHOOL_ID', 'DISTRICT_ID', 'RAYONO_CITY');
)";

QString setting(const QString& id) {
  return TestDatabase::instance().value(
      "select coalesce(setting_value, '<null>') from tavn.setting where setting_id = '" + id + "'");
}

void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
}

// Logs on; the wizard the logon runs is driven by drive (which must close it).
void logOnWithWizard(shell::TfrmMainTavn& main, const QString& user,
                     const std::function<void(TfrmTavnSelectWizard*)>& drive,
                     ScopedDialogResponder& dialogs) {
  answerLogon(dialogs, user, kSchoolPassword);
  dialogs.then([drive](const klarn::ShownDialog& shown) {
    auto* wizard = qobject_cast<TfrmTavnSelectWizard*>(shown.window.data());
    if (!wizard) return klarn::DialogReply::close();
    drive(wizard);
    return klarn::DialogReply::handled();
  });
  main.aUserLogOnExecute();
}

} // namespace

class TestTavnSelectWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    shell::RegisterDictionaryParts();
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    setUp(kFixture);
    main_ = std::make_unique<MainWindow>();
    (*main_)->resize(1000, 700);
    (*main_)->show();
  }

  void cleanup() { main_.reset(); }

  void aDistrictDepartmentIsRegisteredPageByPage() {
    QStringList seen;
    ScopedDialogResponder dialogs;
    logOnWithWizard(**main_, schoolUsers().admin, [&](TfrmTavnSelectWizard* w) {
      QCOMPARE(w->windowTitle(), QString("Майстер реєстрації"));
      QVERIFY(!w->cbShowConnParam()->isChecked());
      QVERIFY(w->btnNext()->isEnabled());
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsOrganization());
      QVERIFY(!w->btnNext()->isEnabled());
      QTest::mouseClick(w->sbRayono(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsRayono());
      QVERIFY(!w->btnNext()->isEnabled());
      choose(w->dbcobCityRayono(), "Київ");
      QCOMPARE(w->dbcobRayon()->count(), 10);
      QVERIFY(!w->btnNext()->isEnabled());
      choose(w->dbcobRayon(), "Оболонський район");
      QVERIFY(w->btnNext()->isEnabled());
      // Back to the kinds and forth again keeps the choice.
      QTest::mouseClick(w->btnPrevious(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsOrganization());
      QTest::mouseClick(w->sbRayono(), Qt::LeftButton);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsFinish());
      seen << w->lblResult()->text();
      QCOMPARE(w->btnNext()->text(), QString("Виконати"));
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsResult());
      seen << w->memResult()->toPlainText();
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);  // "Завершити"
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(seen.value(0), QString("Вибрана рєєстрація: Райво - Київ. \r\nЩоб зареєструватися, "
                                    "натисніть кнопку \"Виконати\"."));
    QCOMPARE(seen.value(1).replace("\r", ""),
             QString("Реєстрація пройшла успішно.\nНатисніть \"Завершити\" для виходу з майстра."));
    QVERIFY((*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("1"));
    QCOMPARE(setting("DISTRICT_ID"), QString("8005"));
    QCOMPARE(setting("RAYONO_CITY"), QString("1"));
    QCOMPARE(setting("SCHOOL_ID"), QString("-1"));
    // The next logon finds the organisation: nothing is shown.
    QCOMPARE(TavnSelectWizardExecute(), 0);
  }

  void aSchoolIsRegisteredAndItsPassportOpensWhenAsked() {
    ScopedDialogResponder dialogs;
    logOnWithWizard(**main_, schoolUsers().admin, [&](TfrmTavnSelectWizard* w) {
      w->cbShowConnParam()->setChecked(true);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QTest::mouseClick(w->sbSchool(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsSchool());
      QVERIFY(!w->btnNext()->isEnabled());  // no school chosen yet
      w->ChooseSchool(31);                   // the register picker's answer
      QCOMPARE(w->dbeSchoolID()->text(), QString("Загальноосвітня школа № 31"));
      QCOMPARE(w->dbeAddressSchool()->text(), QString());  // "-1" of the register
      QVERIFY(w->btnNext()->isEnabled());
      QTest::keyClicks(w->dbeTelephone(), "(044) 123-45-67");
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QVERIFY(w->IsFinished);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
    });
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("2"));
    QCOMPARE(setting("SCHOOL_ID"), QString("31"));
    QCOMPARE(TestDatabase::instance().value(
                 "select concat_ws('|', school_telephone, post_index_id) from tavn.dict_setting_tavn "
                 "where school_id = 31"),
             QString("(044) 123-45-67|04031"));
    auto* passport = openChild<TfrmSchoolPassportEditor>(**main_);
    QVERIFY(passport);
    QCOMPARE(passport->SchoolId(), 31);
  }

  void givingUpUndoesTheLogon() {
    ScopedDialogResponder dialogs;
    logOnWithWizard(**main_, schoolUsers().admin, [&](TfrmTavnSelectWizard* w) {
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      ScopedDialogResponder question;
      question.answer(klarn::mrNo).answer(klarn::mrYes);
      QTest::mouseClick(w->bbtnCancel(), Qt::LeftButton);
      QVERIFY(w->isVisible());  // "Ні" keeps it
      QTest::mouseClick(w->bbtnCancel(), Qt::LeftButton);
      QCOMPARE(question.count(), 2);
      QCOMPARE(question.last().text, QString("Бажаєте перервати роботу майстра реєстрації?"));
    });
    QVERIFY(!(*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("-1"));
  }

  void aUserWhoIsNotAnAdministratorRegistersNothing() {
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, schoolUsers().teacher, kSchoolPassword);
    dialogs.answer(klarn::mrOk);  // the main window's own word on an unset installation
    (*main_)->aUserLogOnExecute();
    QVERIFY((*main_)->IsConnected());
    ScopedDialogResponder message;
    message.answer(klarn::mrOk);
    QCOMPARE(TavnSelectWizardExecute(), 2);
    QCOMPARE(message.count(), 1);
    QVERIFY(message.last().text.contains("лише адміністратор"));
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("-1"));
  }
};

TAVN_TEST_MAIN(TestTavnSelectWizard)
#include "tst_tavnselectwizard.moc"
