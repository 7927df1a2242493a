// The registration of the organisation an installation serves, as an administrator meets it at
// the first logon of a new installation: the pages in their order, the districts of the chosen
// city, a school chosen in the register with its passport opened afterwards when asked, a city
// department with its settings shown afterwards, a registration the server refused, and the
// wizard given up (the logon is undone). An installation that knows its organisation shows
// nothing; a user who is not an administrator is told so, registers nothing and is logged off.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fMainTavn.h"
#include "fPreferenceTavn.h"
#include "fRegistrySchoolTree.h"
#include "fSchoolPassportEditor.h"
#include "fTavnSelectWizard.h"
#include "uOpeners.h"

using namespace school;
using namespace tavn::test;

namespace {

// A new installation: a second city with its districts, two schools of the register (the
// server refuses the passport of the second one, as it would a school it cannot keep).
const char kFixture[] = R"(
delete from tavn.dict_setting_tavn;
insert into tavn.dict_city (city_id, city_name, region_id) values (2, 'Львів', 46)
on conflict do nothing;
insert into tavn.dict_district (district_id, district_name, region_id, city_id)
values (4601, 'Галицький район', 46, 2), (4602, 'Франківський район', 46, 2)
on conflict do nothing;
insert into tavn.dict_school (school_id, school_name, school_number, region_id, district_id,
                              school_kind_id, ownership_type_id, accreditation_level_id,
                              post_index_id, address)
values (31, 'Загальноосвітня школа І-ІІІ ступенів № 31', '31', 80, 8005, 1, 2, 10, '4031', '-1'),
       (32, 'Гімназія № 32', '32', 80, 8005, 3, 2, 11, '04032', 'вул. Друга, 32')
on conflict do nothing;
create or replace function public.t_refuse_32() returns trigger language plpgsql as $$
begin
  if new.school_id = 32 then raise exception 'паспорт школи 32 не прийнято'; end if;
  return new;
end $$;
drop trigger if exists t_refuse_32 on tavn.dict_setting_tavn;
create trigger t_refuse_32 before insert or update on tavn.dict_setting_tavn
  for each row execute function public.t_refuse_32();
update tavn.setting set setting_value = '-1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = null
 where setting_id in ('SCHOOL_ID', 'SCHOOL_NAME', 'DISTRICT_ID', 'RAYONO_CITY');
)";

QString setting(const QString& id) {
  return TestDatabase::instance().value(
      "select coalesce(setting_value, '<null>') from tavn.setting where setting_id = '" + id + "'");
}

// The installation's school as the server reads it (-1: none).
QString schoolId() {
  return TestDatabase::instance().value("select pck_setting.get_school_id()");
}

void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo->setCurrentIndex(index);
}

// Clicks a check box on its box, as a user does.
void tick(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

QStringList items(const QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// Logs on; the wizard the logon runs is driven by drive, which must close it. Gives the
// problems of the dialogs met.
// A window the wizard leaves open behind it (the settings) is answered by afterwards.
QStringList logOnWithWizard(shell::TfrmMainTavn& main, const QString& user,
                            const std::function<void(TfrmTavnSelectWizard*)>& drive,
                            const ScopedDialogResponder::Answer& afterwards = {}) {
  ScopedDialogResponder dialogs;
  answerLogon(dialogs, user, kSchoolPassword);
  dialogs.then([drive](const klarn::ShownDialog& shown) {
    auto* wizard = qobject_cast<TfrmTavnSelectWizard*>(shown.window.data());
    if (!wizard) return klarn::DialogReply::close();
    drive(wizard);
    return klarn::DialogReply::handled();
  });
  if (afterwards) dialogs.then(afterwards);
  main.aUserLogOnExecute();
  return dialogs.problems();
}

// The school's "..." button: the register opens; the school is found by its name and chosen
// with a double click.
void chooseInRegister(TfrmTavnSelectWizard* w, const QString& search, const QString& listed) {
  ScopedDialogResponder picker;
  picker.then([&](const klarn::ShownDialog& shown) {
    auto* form = qobject_cast<shell::TfrmRegistrySchool*>(shown.window.data());
    if (!form) return klarn::DialogReply::close();
    QTest::mouseClick(form->bbtnSelectZero(), Qt::LeftButton);  // "Показати пошук"
    typeText(form->edtSchoolName(), search);
    QTest::keyClick(form->edtSchoolName(), Qt::Key_Return);
    [&] {
      QTRY_VERIFY(form->odsList()->Active() && !form->tmrRefresh()->isActive());
      QCOMPARE(form->odsList()->RecordCount(), 1);
      QCOMPARE(form->odsList()->FieldByName("SCHOOL_NAME")->AsString(), listed);
    }();
    grids::TDBGridComboEh* grid = form->dbgMain();
    const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    return klarn::DialogReply::handled();
  });
  QTest::mouseClick(w->btnSchool(), Qt::LeftButton);
  QVERIFY2(picker.problems().isEmpty(), qPrintable(picker.problems().join('\n')));
  QCOMPARE(picker.count(), 1);
}

} // namespace

class TestTavnSelectWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
    shell::RegisterOpener("PreferenceTavnExecute",
                          [](QAction* item) { shell::PreferenceTavnExecute(item); });
  }

  void init() {
    main_ = newMainWindow(kFixture);
    (*main_)->resize(1000, 700);
    (*main_)->show();
  }

  void cleanup() { main_.reset(); }

  void aDistrictDepartmentIsRegisteredPageByPage() {
    QStringList seen;
    QStringList kyiv, lviv;
    const QStringList problems = logOnWithWizard(**main_, schoolUsers().admin, [&](auto* w) {
      QCOMPARE(w->windowTitle(), QString("Майстер реєстрації"));
      QVERIFY(!w->cbShowConnParam()->isChecked());
      QVERIFY(w->btnNext()->isEnabled());
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsOrganization());
      QVERIFY(!w->btnNext()->isEnabled());  // the kind buttons move on
      QTest::mouseClick(w->sbRayono(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsRayono());
      QVERIFY(w->btnPrevious()->isVisible());
      QVERIFY(!w->btnNext()->isEnabled());
      choose(w->dbcobCityRayono(), "Київ");
      kyiv = items(w->dbcobRayon());
      choose(w->dbcobRayon(), "Оболонський район");
      QVERIFY(w->btnNext()->isEnabled());
      // Another city: its own districts, none chosen yet.
      choose(w->dbcobCityRayono(), "Львів");
      lviv = items(w->dbcobRayon());
      QCOMPARE(w->dbcobRayon()->currentIndex(), -1);
      QVERIFY(!w->btnNext()->isEnabled());
      choose(w->dbcobCityRayono(), "Київ");
      choose(w->dbcobRayon(), "Оболонський район");
      // Back to the kinds and forth again keeps the choice.
      QTest::mouseClick(w->btnPrevious(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsOrganization());
      QTest::mouseClick(w->sbRayono(), Qt::LeftButton);
      QVERIFY(w->btnNext()->isEnabled());
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsFinish());
      seen << w->lblResult()->text();
      QCOMPARE(w->btnNext()->text(), QString("Виконати"));
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsResult());
      seen << w->memResult()->toPlainText();
      QCOMPARE(w->btnNext()->text(), QString("Завершити"));
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(kyiv.size(), 10);
    QVERIFY(kyiv.contains("Оболонський район"));
    QCOMPARE(lviv, (QStringList{"Галицький район", "Франківський район"}));
    QCOMPARE(seen.value(0), QString("Вибрана рєєстрація: Райво - Київ, Оболонський район. \r\nЩоб зареєструватися, "
                                    "натисніть кнопку \"Виконати\"."));
    QCOMPARE(seen.value(1).replace("\r", ""),
             QString("Реєстрація пройшла успішно.\nНатисніть \"Завершити\" для виходу з майстра."));
    QVERIFY((*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("1"));
    QCOMPARE(setting("DISTRICT_ID"), QString("8005"));
    QCOMPARE(setting("RAYONO_CITY"), QString("1"));
    QCOMPARE(schoolId(), QString("-1"));
    // The next logon finds the organisation: nothing is shown.
    ScopedDialogResponder nothing;
    QCOMPARE(TavnSelectWizardExecute(), 0);
    QCOMPARE(nothing.count(), 0);
  }

  // A city department; "Показати параметри після реєстрації" shows the settings dialog.
  void aCityDepartmentSeesItsSettingsWhenAsked() {
    QString settingsShown;
    const QStringList problems = logOnWithWizard(**main_, schoolUsers().admin, [&](auto* w) {
      tick(w->cbShowConnParam());
      QVERIFY(w->cbShowConnParam()->isChecked());
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QTest::mouseClick(w->sbGorono(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsGorono());
      QVERIFY(!w->btnNext()->isEnabled());
      // The keyboard is on the city list: Down takes the first city.
      QCOMPARE(w->focusWidget(), w->dbcobCityGorono());
      QTest::keyClick(w->dbcobCityGorono(), Qt::Key_Down);
      QCOMPARE(w->dbcobCityGorono()->currentText(), QString("Київ"));
      QVERIFY(w->btnNext()->isEnabled());
      choose(w->dbcobCityGorono(), "Львів");
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->lblResult()->text().section(". ", 0, 0),
               QString("Вибрана рєєстрація: Міськво - Львів"));
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QVERIFY(w->IsFinished);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
    }, [&](const klarn::ShownDialog& shown) {
      settingsShown = shown.window ? shown.window->metaObject()->className() : QString();
      return klarn::DialogReply::close();
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY((*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("0"));
    QCOMPARE(setting("RAYONO_CITY"), QString("2"));
    QCOMPARE(schoolId(), QString("-1"));
    QCOMPARE(settingsShown, QString("shell::TfrmPreferenceTavn"));
  }

  void aSchoolIsRegisteredAndItsPassportOpensWhenAsked() {
    const QStringList problems = logOnWithWizard(**main_, schoolUsers().admin, [&](auto* w) {
      tick(w->cbShowConnParam());
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QTest::mouseClick(w->sbSchool(), Qt::LeftButton);
      QCOMPARE(w->ActivePage(), w->tsSchool());
      QVERIFY(!w->btnNext()->isEnabled());  // no school chosen yet
      QVERIFY(!w->dbeTelephone()->isEnabled());
      // The register given up: still nothing chosen.
      ScopedDialogResponder cancelled;
      cancelled.click("Відмінити");
      QTest::mouseClick(w->btnSchool(), Qt::LeftButton);
      QCOMPARE(cancelled.count(), 1);
      QVERIFY(w->dbeSchoolID()->text().isEmpty());
      QVERIFY(!w->btnNext()->isEnabled());
      chooseInRegister(w, "школа і-ііі ступенів № 31", "Загальноосвітня школа І-ІІІ ступенів № 31");
      QCOMPARE(w->dbeSchoolID()->text(), QString("Загальноосвітня школа І-ІІІ ступенів № 31"));
      QCOMPARE(w->dbeAddressSchool()->text(), QString());  // "-1" of the register
      QVERIFY(w->dbeTelephone()->isEnabled());
      QVERIFY(w->btnNext()->isEnabled());
      typeText(w->dbeAddressSchool(), "м. Київ, вул. Північна, 31");
      typeText(w->dbeTelephone(), "(044) 123-45-67");
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QCOMPARE(w->lblResult()->text().section(". \r\n", 0, 0),
               QString("Вибрана рєєстрація: Школа - Загальноосвітня школа І-ІІІ ступенів № 31"));
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QVERIFY(w->IsFinished);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("2"));
    QCOMPARE(schoolId(), QString("31"));
    QCOMPARE(TestDatabase::instance().value("select pck_setting_tavn.get_school_name()"),
             QString("Загальноосвітня школа І-ІІІ ступенів № 31"));
    QCOMPARE(TestDatabase::instance().value(
                 "select concat_ws(';', school_address, school_telephone, post_index_id, "
                 "school_kind_id) from tavn.dict_setting_tavn where school_id = 31"),
             QString("м. Київ, вул. Північна, 31;(044) 123-45-67;04031;1"));
    auto* passport = openChild<TfrmSchoolPassportEditor>(**main_);
    QVERIFY(passport);
    QCOMPARE(passport->SchoolId(), 31);
  }

  // The server refused the school's passport: the error is shown, nothing is kept, the result
  // page never says it succeeded, and giving up undoes the logon.
  void aRefusedRegistrationKeepsNothing() {
    QStringList errors;
    QString result;
    bool finished = true;
    const QStringList problems = logOnWithWizard(**main_, schoolUsers().admin, [&](auto* w) {
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      QTest::mouseClick(w->sbSchool(), Qt::LeftButton);
      chooseInRegister(w, "гімназія № 32", "Гімназія № 32");
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      ScopedDialogResponder error;
      error.answer(klarn::mrOk);
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);  // "Виконати"
      errors = error.texts();
      finished = w->IsFinished;
      result = w->memResult()->toPlainText();
      QVERIFY(w->bbtnCancel()->isEnabled());
      ScopedDialogResponder question;
      question.answer(klarn::mrYes);
      QTest::mouseClick(w->bbtnCancel(), Qt::LeftButton);
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(errors.size(), 1);
    QVERIFY(!finished);
    QVERIFY(!result.contains("успішно"));
    QVERIFY(!(*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("-1"));
    QCOMPARE(schoolId(), QString("-1"));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.dict_setting_tavn"),
             QString("0"));
  }

  void givingUpUndoesTheLogon() {
    int asked = 0;
    QString question;
    const QStringList problems = logOnWithWizard(**main_, schoolUsers().admin, [&](auto* w) {
      QTest::mouseClick(w->btnNext(), Qt::LeftButton);
      ScopedDialogResponder answers;
      answers.answer(klarn::mrNo).answer(klarn::mrYes);
      QTest::mouseClick(w->bbtnCancel(), Qt::LeftButton);
      QVERIFY(w->isVisible());  // "Ні" keeps it
      QTest::mouseClick(w->bbtnCancel(), Qt::LeftButton);
      asked = answers.count();
      question = answers.last().text;
    });
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(asked, 2);
    QCOMPARE(question, QString("Бажаєте перервати роботу майстра реєстрації?"));
    QVERIFY(!(*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("-1"));
  }

  void aUserWhoIsNotAnAdministratorRegistersNothing() {
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, schoolUsers().teacher, kSchoolPassword);
    dialogs.answer(klarn::mrOk);
    (*main_)->aUserLogOnExecute();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(dialogs.last().text.contains("лише адміністратор"));
    QVERIFY(!(*main_)->IsConnected());
    QCOMPARE(setting("ORGANIZATION_KIND"), QString("-1"));
  }
};

TAVN_TEST_MAIN(TestTavnSelectWizard)
#include "tst_tavnselectwizard.moc"
