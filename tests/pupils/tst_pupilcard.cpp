// The pupil card as users meet it: opened from its openers and brought forward when it is open
// already, a new card's defaults, a dated version's pages, view-only for those who may only
// look; the save with its document rules, its server check and the server's refusals by name,
// each with its message and focus, a refused save keeping every change; and the tabs:
// relatives, states, employment, clubs, privileges with their documents, languages, the
// micro-district link, and a new card taken from a child of the register.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDBCheckListBoxAdv.h"
#include "cPreference.h"
#include "cPupilAnketa.h"
#include "dmMain.h"
#include "fChangeState.h"
#include "fDocInfoEditor.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "fPupilTree.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uColors.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with a 9th class (with a plan) and a 10th and a 12th; pupils: Петренко of the
// 9th class with a relative and a state, Бойко who left the school, Гнатюк with a retired
// council's decision and a tax number, Ковальчук of the 10th, Шевчук of the 12th; a version of
// Петренко's card; a child of the register whose parent is a mother.
const char kFixture[] = R"(
delete from tavn.mc_child; delete from tavn.mc_interview; delete from tavn.mc_alien;
delete from tavn.hist_pupil_state; delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TCSPT0000001', 'Типовий план 9 класів', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
  values ('TSPL00000009', 'План 9-х класів', 'TCSPT0000001', 7, 2025, 9),
         ('TSPL00000015', 'План екстерну', 'TCSPT0000001', 7, 2025, 9)
  on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id) values
  ('TCDEP0000009', '9-А', 2025, 9, 'А', 7, 'TSPL00000009'),
  ('TCDEP0000010', '10-А', 2025, 10, 'А', 7, null),
  ('TCDEP0000012', '12-А', 2025, 12, 'А', 7, null);
insert into tavn.dict_educ_commission (educ_commission_id, educ_commission_name, is_used, school_id)
  values ('TCOM00000001', 'Педрада стара', 0, 7), ('TCOM00000002', 'Педрада нова', 1, 7)
  on conflict do nothing;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, country_id, place_type_id, anketa_code,
                        identification_code, school_finish_number_1st_grdt,
                        educ_commission_id_1st_grdt, study_plan_id) values
  ('TCRD00000001', 'Петренко', 'Іван', 'Петрович', 1, '2010-03-01', 'TCDEP0000009', 7, 380, 1,
   'П-0310', null, null, null, null),
  ('TCRD00000002', 'Бойко', 'Оксана', 'Юріївна', 0, '2010-01-01', null, 7, 380, 1, 'Б-0110',
   null, null, null, null),
  ('TCRD00000003', 'Гнатюк', 'Діана', 'Романівна', 0, '2009-05-05', 'TCDEP0000009', 7, 380, 2,
   'Г-0509', '1234567890', '12', 'TCOM00000001', null),
  ('TCRD00000004', 'Ковальчук', 'Ярослав', 'Андрійович', 1, '2009-02-02', 'TCDEP0000010', 7,
   380, 1, 'К-0209', null, null, null, null),
  ('TCRD00000005', 'Шевчук', 'Роман', 'Богданович', 1, '2007-02-02', 'TCDEP0000012', 7, 380, 1,
   'Ш-0207', null, null, null, null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TCRD00000001', '2025-09-01', 1), ('TCRD00000002', '2024-09-01', 1),
  ('TCRD00000002', '2025-01-10', 2), ('TCRD00000003', '2025-09-01', 1),
  ('TCRD00000004', '2025-09-01', 1), ('TCRD00000005', '2025-09-01', 1);
insert into tavn.pupil_parent (pupil_parent_id, pupil_id, parent_type_id, parent_order,
                               last_name, first_name, middle_name) values
  ('TCPAR0000001', 'TCRD00000001', 1, 0, 'Петренко', 'Олена', 'Іванівна'),
  ('TCPAR0000002', 'TCRD00000001', 2, 1, 'Петренко', 'Петро', 'Миколайович');
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id, anketa_code, country_id, place_type_id)
  values ('TCRD00000001', '2025-10-01', 'Петренко', 'Іван', 'Петрович', 'TCDEP0000009', 7,
          'П-0310', 380, 1);
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('TCSTREET0001', 'вул. Шкільна', 7) on conflict do nothing;
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, parent_last_name,
                           parent_first_name, parent_middle_name, date_of_register, school_id)
  values ('TCALIEN00001', 'Ярошенко', 'Марко', 'Ілліч', 'TCSTREET0001', '5', 1, '2018-07-15',
          'Ярошенко', 'Любов', null, '2020-01-01', 7);
insert into tavn.mc_child (mc_child_id, mc_alien_id) values ('TCALIEN00001', 'TCALIEN00001');
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

bool activate(QWidget* widget) {
  QWidget* window = widget->window();
  if (QApplication::activeWindow() == window) return true;
  if (!window->isVisible()) {
    window->resize(1000, 700);
    window->show();
  }
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// Types into an edit as the user does, replacing its text, and leaves it with Tab.
void retype(QLineEdit* edit, const QString& text) {
  QVERIFY(activate(edit));
  FocusControlOnPage(edit);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  if (!text.isEmpty()) typeText(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

// Opens the drop-down and clicks the item, as the user does.
void choose(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  QVERIFY2(index >= 0, qPrintable(text + " is not offered"));
  QVERIFY(activate(combo));
  FocusControlOnPage(combo);
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
}

void showPage(TfrmPupilAnketa* card, QWidget* page) {
  QTest::mouseClick(card->pcAnketa->tabBar(), Qt::LeftButton, {},
                    card->pcAnketa->tabBar()->tabRect(card->pcAnketa->indexOf(page)).center());
}

// A message as the message window shows it: "\r\n" as a line break, a sentence closed by a
// full stop.
QString shown(const QString& message) {
  QString text = QString(message).replace("\r\n", "\n");
  if (text.endsWith('!')) text.chop(1);
  if (!text.endsWith('.') && !text.endsWith('?')) text += '.';
  return text;
}

QList<TfrmPupilAnketa*> cards(shell::TfrmMainTavn& main) {
  QList<TfrmPupilAnketa*> found;
  for (QWidget* child : main.MdiChildren())
    if (auto* card = qobject_cast<TfrmPupilAnketa*>(child)) found << card;
  return found;
}

// Answers the state dialog: the state chosen by name and the date typed.
void answerStateDialog(const QString& state, const QDate& date) {
  QTimer::singleShot(0, [state, date] {
    auto* dialog = qobject_cast<TfrmChangeState*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    dialog->SetActualFrom(QDateTime(date, QTime()));
    choose(dialog->dbcbState(), state);
    QCOMPARE(dialog->StateText(), state);
    QVERIFY(dialog->bbtnSave()->isEnabled());
    QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
  });
}

} // namespace

class TestPupilCard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmPupilAnketa* open(const QString& user, const QString& id) {
    logOn(**main_, user);
    TfrmPupilAnketa* card = PupilAnketaExecute(id, nullptr);
    if (card) activate(card);
    return card;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // A second open brings the card forward; a version of the same pupil does too.
  void openCardIsBroughtForward() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    QCOMPARE(card->dbeLastName->text(), QString("Петренко"));
    QVERIFY(card->windowTitle().contains("Петренко Іван Петрович"));
    QVERIFY(!PupilAnketaExecute("TCRD00000001", nullptr));
    QVERIFY(!PupilAnketaHistExecute("TCRD00000001", QDate(2025, 10, 1), nullptr, nullptr, false));
    QCOMPARE(cards(**main_).size(), 1);
    // The list's item opens the card through the same opener.
    QVERIFY(PupilWindows().Anketa);
  }

  // A new card: a 12-character key, Ukraine, a boy, the settlement type and (after a yes) the
  // class of the card saved last.
  void newCardDefaults() {
    TfrmPupilAnketa* first = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(first);
    first->WriteRegInteger("LAST_PLACETYPEID", 2);
    first->WriteRegString("LAST_DEPARTMENTID", "TCDEP0000010");
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    TfrmPupilAnketa* card = PupilAnketaExecute(QString(), nullptr);
    QVERIFY(card);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Проставити значення навчального класу з попередньої анкети?"));
    TPupilAnketa* record = card->Anketa();
    QCOMPARE(record->FieldByName("PUPIL_ID")->AsString().size(), 12);
    QCOMPARE(record->FieldByName("COUNTRY_ID")->AsInteger(), 380);
    QCOMPARE(record->FieldByName("SEX_ID")->AsInteger(), 1);
    QCOMPARE(record->FieldByName("PLACE_TYPE_ID")->AsInteger(), 2);
    QCOMPARE(card->dbeDepartment->text(), QString("10-А"));
    QVERIFY(card->rbMale->isChecked());
    QVERIFY(card->dbchUkranian->isChecked());
    QVERIFY(card->biSavePupil->isEnabled());
  }

  // A version shows three pages, no photo, no languages and only the save item.
  void versionShowsThreePages() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilAnketa* card =
        PupilAnketaHistExecute("TCRD00000001", QDate(2025, 10, 1), nullptr, nullptr, false);
    QVERIFY(card);
    QStringList shown;
    for (int i = 0; i < card->pcAnketa->count(); ++i)
      if (card->pcAnketa->isTabVisible(i)) shown << card->pcAnketa->tabText(i);
    QCOMPARE(shown, (QStringList{"Навчання", "Особові дані", "Нотатки"}));
    QVERIFY(!card->pnlPhoto->isVisibleTo(card));
    QVERIFY(!card->gbLanguages->isVisibleTo(card));
    QStringList items;
    for (QAction* item : card->bicContainer->findChildren<QAction*>())
      if (item->isVisible() && !item->isSeparator()) items << item->objectName();
    QCOMPARE(items, QStringList{"biSavePupil"});
    QCOMPARE(card->dbdtpAnketaDate->text(), QString("01.10.2025"));
  }

  // Who may only look: a user without "Редагування особових справ учнів", a pupil who left,
  // any pupil in an education department's installation.
  void viewOnly_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("setup");
    QTest::newRow("reader") << "reader" << "TCRD00000001" << "";
    QTest::newRow("left the school") << "clerk" << "TCRD00000002" << "";
    QTest::newRow("department installation")
        << "clerk" << "TCRD00000001"
        << "update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'";
  }
  void viewOnly() {
    QFETCH(QString, user);
    QFETCH(QString, pupil);
    QFETCH(QString, setup);
    if (!setup.isEmpty()) setUp(setup);
    TfrmPupilAnketa* card =
        open(user == "reader" ? pupilUsers().reader : pupilUsers().clerk, pupil);
    QVERIFY(card);
    QVERIFY(card->ViewOnly());
    QVERIFY2(card->windowTitle().startsWith("Перегляд."), qPrintable(card->windowTitle()));
    QVERIFY(!card->biSavePupil->isEnabled());
    QVERIFY(card->dbeLastName->isReadOnly());
  }

  // A council no longer in use is still shown by name.
  void retiredCouncilStillNamed() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000003");
    QVERIFY(card);
    QCOMPARE(card->dbcbEducCommissionID->currentText(), QString("Педрада стара"));
    QVERIFY(card->dbcbEducCommissionID12->findText("Педрада стара") < 0);
  }

  // The document rules, with and without "Українcьке": the first failing rule names itself and
  // nothing is sent.
  void documentRules_data() {
    QTest::addColumn<bool>("ukrainian");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString ukrSeries = "Серія українського паспорта має бути довжиною 2 символи\r\nі "
                              "містити лише великі літери кирилиці";
    QTest::newRow("ukr series ok") << true << "dbePassportSeria" << "КВ" << "";
    QTest::newRow("ukr series latin") << true << "dbePassportSeria" << "KB" << ukrSeries;
    QTest::newRow("ukr series Ґ") << true << "dbePassportSeria" << "ҐА" << ukrSeries;
    QTest::newRow("ukr number short")
        << true << "dbePassportNumber" << "12345"
        << "Номер українського паспорта має бути довжиною 6 символів\r\nі містити лише цифри";
    QTest::newRow("foreign series ok") << false << "dbePassportSeria" << "AB-12" << "";
    QTest::newRow("foreign series small")
        << false << "dbePassportSeria" << "ab"
        << "Серія паспорта має складатися з великих літер і не може бути довшою за 10 символів";
    QTest::newRow("ticket series") << true << "dbePupilTicketSeries" << "АБ"
                                   << "Серія учнівського має бути довжиною 2 символи і містити "
                                      "лише великі літери латинського алфавіту";
    QTest::newRow("postal code") << true << "dbePostCode" << "123"
                                 << "Поштовий індекс складається з 5 цифр";
    QTest::newRow("tax number") << true << "dbeIPN" << "12345678a"
                                << "Ідентифікаційний код має бути довжиною 10 символів і "
                                   "містити лише цифри";
    QTest::newRow("certificate series") << true << "dbeBirthCerificateSeria" << "I-ab"
                                        << "Серія свідоцтва про народження має містити лише "
                                           "великі літери, цифри та знак \"-\"";
  }
  void documentRules() {
    QFETCH(bool, ukrainian);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsPersonData);
    if (!ukrainian) {
      QTest::mouseClick(card->dbchUkranian, Qt::LeftButton);
      choose(card->dbcbCountry, card->dbcbCountry->itemText(card->dbcbCountry->findData(QString("0")) >= 0 ? card->dbcbCountry->findData(QString("0")) : 0));
      QVERIFY(!card->dbchUkranian->isChecked());
    }
    auto* field = card->findChild<QLineEdit*>(edit);
    QVERIFY(field);
    {
      ScopedDialogResponder probe;
      retype(field, text);
      QVERIFY2(probe.count() == 0, qPrintable(probe.texts().join('|') + probe.dialogs().value(0).details));
    }
    // A passport number for a series alone would be the server's refusal, not the rule's.
    if (edit == "dbePassportSeria") retype(card->dbePassportNumber, "123456");
    ScopedDialogResponder dialogs;
    if (!message.isEmpty()) dialogs.answer(klarn::mrOk);
    const bool saved = card->isSaveChanges();
    if (message.isEmpty()) {
      QVERIFY2(saved, qPrintable(dialogs.texts().join('\n')));
      QCOMPARE(dialogs.count(), 0);
      return;
    }
    QVERIFY(!saved);
    QCOMPARE(dialogs.count(), 1);
    // The message window shows line breaks as "\n" and ends a sentence with its stop.
    QCOMPARE(dialogs.last().text, shown(message));
    QTRY_COMPARE(card->focusWidget(), static_cast<QWidget*>(field));
    QVERIFY(card->biSavePupil->isEnabled());
  }

  // The server's refusals by name: each with its message and its control focused; nothing of
  // the save committed, the typed values kept.
  void namedErrors_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("AK_IDENTIFICATION_CODE") << "dbeIPN" << "1234567890"
                                            << "Учень з таким ідентифікаційним кодом уже є."
                                            << "dbeIPN";
    QTest::newRow("CH_PUPIL_TICKET_SERIES_NUMBER")
        << "dbePupilTicketSeries" << "AB"
        << "Поле \"Номер\" учнівського квитка не може бути пустим, якщо заповнено \"Серію\"."
        << "dbePupilTicketSeries";
    QTest::newRow("CH_PUPIL_PSSPRT_SERIES_NUMBER")
        << "dbePassportSeria" << "КВ"
        << "Поле \"Номер\" паспорта не може бути пустим, якщо заповнено \"Серію\"."
        << "dbePassportSeria";
    QTest::newRow("CH_PUPIL_BIRTH_SERIES_NUMBER")
        << "dbeBirthCerificateSeria" << "I-КВ"
        << "Поле \"Номер\" свідоцтва про народження не може бути пустим, якщо заповнено "
           "\"Серію\"."
        << "dbeBirthCerificateSeria";
    QTest::newRow("CH_PUPIL_PASSPORT_DATE")
        << "dbdtePassportDate" << "01.01.2009"
        << "Дата видачі паспорта має бути пізніше дати народження." << "dbdteBirthdate";
    QTest::newRow("CH_PUPIL_BIRTH_CERTIF_DATE")
        << "dbdteBirthCerificateDate" << "01.01.2009"
        << "Дата видачі свідоцтва про народження не може бути раніше дати народження."
        << "dbdteBirthdate";
    QTest::newRow("CH_PUPIL_SCHOOL_FINISH_10")
        << "dbeSchoolFinishNumber" << "15"
        << "Мають бути заповнені або всі поля запису про закінчення 9 класу, або жодне з них."
        << "dbeSchoolFinishNumber";
    QTest::newRow("CH_PUPIL_SCHOOL_FINISH_12")
        << "dbeSchoolFinishNumber12" << "15"
        << "Мають бути заповнені або всі поля запису про закінчення 11 класу, або жодне з них."
        << "dbeSchoolFinishNumber12";
  }
  void namedErrors() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    auto* field = card->findChild<QLineEdit*>(edit);
    QVERIFY(field);
    retype(field, text);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, message);
    QTRY_COMPARE(card->focusWidget()->objectName(), focus);
    QCOMPARE(field->text(), text);
    QVERIFY(card->biSavePupil->isEnabled());
    QCOMPARE(db("select count(*) from tavn.pupil where pupil_id = 'TCRD00000001' and "
                "(pupil_ticket_series is not null or passport_series is not null or "
                "identification_code is not null or school_finish_number_1st_grdt is not null "
                "or passport_date is not null or birth_certificate_date is not null)"),
             QString("0"));
  }

  // "0000000000" belongs to whoever has no tax number: two pupils may have it.
  void zeroTaxNumberIsShared() {
    setUp("update tavn.pupil set identification_code = '0000000000' where pupil_id = 'TCRD00000003'");
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    retype(card->dbeIPN, "0000000000");
    ScopedDialogResponder dialogs;
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(db("select count(*) from tavn.pupil where identification_code = '0000000000'"),
             QString("2"));
  }

  // The code question comes from the toolbar's save only; a no keeps the card on its code.
  void codeQuestionOnlyFromToolbar() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    retype(card->dbeAnketaCode, "Б-0110");
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    card->biSavePupil->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("В базі вже існує учень з таким кодом анкети. Продовжити?"));
    QCOMPARE(card->pcAnketa->currentWidget(), card->tsEducation);
    QCOMPARE(db("select anketa_code from tavn.pupil where pupil_id = 'TCRD00000001'"),
             QString("П-0310"));
    // Saving on close asks nothing of the code.
    QVERIFY(card->CloseQueryYes());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(db("select anketa_code from tavn.pupil where pupil_id = 'TCRD00000001'"),
             QString("Б-0110"));
  }

  // A user without "Облік учнів" who reaches a card (a check protocol opens it by its key, as
  // a return does) is told what the pupil list tells him; no card and no error of the program.
  void cardWithoutTheRightSaysWhy() {
    logOn(**main_, pupilUsers().teacher);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!PupilAnketaExecute("TCRD00000001", nullptr));
    QCOMPARE(dialogs.texts(),
             QStringList{"Особові дані учнів можуть переглядати лише користувачі з правом "
                         "\"Облік учнів\". Зверніться до адміністратора програми."});
    QVERIFY(cards(**main_).isEmpty());
  }

  // A version on a date that has one already: the server's PK_HIST_PUPIL, the date active.
  // Versions are the administrator's (the card's history).
  void versionDateTaken() {
    logOn(**main_, pupilUsers().admin);
    setUp("insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, school_id) "
          "values ('TCRD00000001', '2025-11-01', 'Петренко', 'Іван', 7)");
    TfrmPupilAnketa* card =
        PupilAnketaHistExecute("TCRD00000001", QDate(2025, 10, 1), nullptr, nullptr, false);
    QVERIFY(card);
    activate(card);
    retype(card->dbdtpAnketaDate, "01.11.2025");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Версія анкети учня на цю дату вже є. Виберіть іншу дату."));
    QTRY_COMPARE(card->focusWidget(), static_cast<QWidget*>(card->dbdtpAnketaDate));
    // A date after today is refused before anything is sent.
    retype(card->dbdtpAnketaDate, QDate::currentDate().addDays(1).toString("dd.MM.yyyy"));
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text,
             shown("Неможливо вставляти запис з пустою датою чи датою більшою за сьогоднішню!"));
    retype(card->dbdtpAnketaDate, "05.10.2025");
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select count(*) from tavn.hist_pupil where pupil_id = 'TCRD00000001' and "
                "actual_from = '2025-10-05'"),
             QString("1"));
  }

  // Two administrators edit one dated version: the one who saves later, having read the
  // version before the other's save, is refused with the common message and keeps what he
  // typed; read anew, his change saves, and saves again. (A refusal for another reason and
  // the corrected save after it: versionDateTaken.)
  void versionSavedMeanwhileIsNotOverwritten() {
    logOn(**main_, pupilUsers().admin);
    const auto address = [] {
      return db("select address_of_location from tavn.hist_pupil where pupil_id = "
                "'TCRD00000001' and actual_from = '2025-10-01'");
    };
    const auto otherSave = [](const QString& read, const QString& newAddress) {
      OtherWorkstation other(pupilUsers().admin);
      return other.exec(
          QString("call pck_admin_pupil.hist_pupil_update(i_pupil_id => 'TCRD00000001', "
                  "i_actual_from => date '2025-10-01', i_actual_from_old => date '2025-10-01', "
                  "i_passport_number => null, i_passport_series => null, "
                  "i_passport_organ => null, i_passport_date => null, "
                  "i_birth_certificate_series => null, i_birth_certificate_number => null, "
                  "i_birth_certificate_organ => null, i_birth_certificate_date => null, "
                  "i_date_of_birth => null, i_sex_id => 1, i_address_of_location => '%2', "
                  "i_last_name => 'Петренко', i_first_name => 'Іван', "
                  "i_middle_name => 'Петрович', i_department_id => 'TCDEP0000009', "
                  "i_country_id => 380, i_anketa_code => 'П-0310', "
                  "i_pupil_ticket_series => null, i_pupil_ticket_number => null, "
                  "i_postal_code => null, i_phone => null, i_note => null, "
                  "i_place_type_id => 1, i_identification_code => null, "
                  "i_study_plan_id => null, i_e_mail => null, "
                  "i_educ_commission_id_1st_grdt => null, "
                  "i_school_finish_number_1st_grd => null, "
                  "i_educ_commission_id_2nd_grdt => null, "
                  "i_school_finish_number_2nd_grd => null, i_custom1 => null, "
                  "i_custom2 => null, i_custom3 => null, i_row_version => '%1', "
                  "o_row_version => null)")
              .arg(read, newAddress));
    };
    TfrmPupilAnketa* card =
        PupilAnketaHistExecute("TCRD00000001", QDate(2025, 10, 1), nullptr, nullptr, false);
    QVERIFY(card);
    activate(card);
    retype(card->dbeAddress, "вул. Нова, 1");
    QCOMPARE(otherSave(db("select xmin::text from tavn.hist_pupil where pupil_id = "
                          "'TCRD00000001' and actual_from = '2025-10-01'"),
                       "вул. Інша, 2"),
             QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(address(), QString("вул. Інша, 2"));
    QCOMPARE(card->dbeAddress->text(), QString("вул. Нова, 1"));
    QVERIFY(card->biSavePupil->isEnabled());
    // A stale version is refused from plain SQL too, whoever calls.
    QVERIFY(otherSave("0", "вул. Третя, 3").contains("Запис змінено"));

    card->ConfirmSave = false;
    card->close();
    QApplication::processEvents();
    card = PupilAnketaHistExecute("TCRD00000001", QDate(2025, 10, 1), nullptr, nullptr, false);
    QVERIFY(card);
    activate(card);
    for (const QString text : {"вул. Нова, 1", "вул. Нова, 5"}) {
      retype(card->dbeAddress, text);
      QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join('\n')));
      QCOMPARE(address(), text);
    }
  }

  // External study as the latest state takes the pupil out of his class; the server wants a
  // personal plan then, and a refusal commits nothing and keeps the new state.
  void externalStateLeavesTheClass() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsPupilState);
    QVERIFY(!card->biEditState->isEnabled());  // the stored state
    {
      ScopedDialogResponder dialogs;
      dialogs.leaveOpen();   // the state dialog, driven below
      dialogs.click("Так");  // its question about leaving the class
      answerStateDialog("Навчається екстерном", QDate::currentDate());
      card->biAddState->trigger();
    }
    QCOMPARE(card->odsPupilState->FieldByName("PUPIL_STATE_ID")->AsInteger(), 15);
    QVERIFY(card->biEditState->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text,
             QString("Учню, що навчається екстерном, потрібен індивідуальний навчальний план."));
    QCOMPARE(db("select count(*) from tavn.hist_pupil_state where pupil_id = 'TCRD00000001'"),
             QString("1"));
    QCOMPARE(db("select department_id from tavn.pupil where pupil_id = 'TCRD00000001'"),
             QString("TCDEP0000009"));
    QCOMPARE(card->odsPupilState->RecordCount(), 2);
    setUp("update tavn.pupil set study_plan_id = 'TSPL00000015' where pupil_id = 'TCRD00000001'");
    // The card read the row before: its version is stale now, so it reads it anew.
    {
      QPointer<TfrmPupilAnketa> closing = card;
      ScopedDialogResponder answers;
      answers.click("Ні");
      card->close();
      QTRY_VERIFY(!closing);
    }
    card = PupilAnketaExecute("TCRD00000001", nullptr);
    QVERIFY(card);
    activate(card);
    showPage(card, card->tsPupilState);
    {
      ScopedDialogResponder answers;
      answers.leaveOpen();
      answers.click("Так");
      answerStateDialog("Навчається екстерном", QDate::currentDate());
      card->biAddState->trigger();
    }
    QVERIFY2(card->isSaveChanges(), "saved");
    QCOMPARE(db("select coalesce(department_id, 'none') from tavn.pupil where pupil_id = "
                "'TCRD00000001'"),
             QString("none"));
    QVERIFY(card->dbeDepartment->text().isEmpty());
  }

  // Two states added in one save, the later one first: each statement of the save runs under
  // a savepoint of its own, and the state this save wrote first is as new as the second, not a
  // stored state the second must follow. A state another user stored since the card read the
  // pupil still refuses an earlier one, and the refused save keeps the card's states.
  void twoNewStatesInOneSave() {
    const QDate today = QDate::currentDate();
    const QString states("select string_agg(pupil_state_id::text, ',' order by actual_from) "
                         "from tavn.hist_pupil_state where pupil_id = 'TCRD00000001'");
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsPupilState);
    answerStateDialog("Навчається дистанційно", today);
    card->biAddState->trigger();
    answerStateDialog("Навчається за індивідуальною формою", today.addDays(-3));
    card->biAddState->trigger();
    QCOMPARE(card->odsPupilState->RecordCount(), 3);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join('\n')));
    }
    QCOMPARE(db(states), QString("1,6,7"));

    // Another user stores a state of the day before; the card's earlier one is refused.
    setUp(QString("insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) "
                  "values ('TCRD00000001', '%1', 1)")
              .arg(today.addDays(-1).toString(Qt::ISODate)));
    answerStateDialog("Навчається за педагогічним патронажем", today.addDays(-2));
    card->biAddState->trigger();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             shown("Новий стан учня має починатися не раніше за його останній збережений стан "
                   "і не пізніше за поточну дату."));
    QCOMPARE(db(states), QString("1,6,1,7"));
    QCOMPARE(card->odsPupilState->RecordCount(), 4);
    QVERIFY(card->biSavePupil->isEnabled());
  }

  // The same on the server, statement by statement as a save sends them, with another user's
  // state committed in the middle of the save: the save's own earlier state does not refuse a
  // later statement, the other user's does. (The card's save locks the pupil first, so there
  // another user's state waits for its end; the routine does not count on it: the save's first
  // write here is another pupil's.)
  void stateOfAnotherSessionMidSave() {
    logOn(**main_, pupilUsers().clerk);
    ora::TOracleSession* session = dmMain->ossnMain;
    const QDate today = QDate::currentDate();
    const auto state = [&](const char* pupil, int id, int daysAgo) -> QString {
      ora::TOracleQuery query(session);
      query.SQL = QStringList{QString("begin pck_pupil.hist_pupil_state_insert(null, %1, '%2', "
                                      "'%3', null); end;")
                                  .arg(id)
                                  .arg(today.addDays(-daysAgo).toString(Qt::ISODate), pupil)};
      try {
        query.Execute();
        return {};
      } catch (const ora::EOracleError& e) {
        return QString::number(e.ErrorCode());
      }
    };
    QCOMPARE(state("TCRD00000004", 7, 0), QString());
    QVERIFY(session->InTransaction());
    QCOMPARE(state("TCRD00000001", 7, 0), QString());
    setUp(QString("insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) "
                  "values ('TCRD00000001', '%1', 1)")
              .arg(today.addDays(-2).toString(Qt::ISODate)));
    QCOMPARE(state("TCRD00000001", 6, 1), QString());         // after the other's
    QCOMPARE(state("TCRD00000001", 14, 3), QString("20607"));  // before the other's
    session->Rollback();
    QCOMPARE(db("select string_agg(pupil_state_id::text, ',' order by actual_from) "
                "from tavn.hist_pupil_state where pupil_id in ('TCRD00000001', 'TCRD00000004')"),
             QString("1,1,1"));
  }

  // A relative without a first name cannot be left; a dragged tab rewrites the order.
  void relativesTabs() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsParents);
    QCOMPARE(card->tbcParents->count(), 2);
    QCOMPARE(card->tbcParents->tabText(0), QString("Мати"));
    card->biAddParent->trigger();
    QCOMPARE(card->tbcParents->count(), 3);
    QCOMPARE(card->dbeParentLastName->text(), QString("Петренко"));
    choose(card->dbcbParentType, "Бабуся");
    QCOMPARE(card->tbcParents->tabText(2), QString("Бабуся"));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    showPage(card, card->tsEducation);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, shown("Необхідно заповнити поле \"Ім'я\""));
    QCOMPARE(card->pcAnketa->currentWidget(), card->tsParents);
    dialogs.answer(klarn::mrOk);
    card->biAddParent->trigger();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(card->tbcParents->count(), 3);
    QVERIFY(activate(card->dbcbParentFirstName));
    card->dbcbParentFirstName->setFocus();
    typeText(card->dbcbParentFirstName, "Ганна");
    QTest::keyClick(card->dbcbParentFirstName, Qt::Key_Tab);
    // The grandmother goes first.
    card->tbcParents->moveTab(2, 0);
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select string_agg(first_name, ',' order by parent_order) from tavn.pupil_parent "
                "where pupil_id = 'TCRD00000001'"),
             QString("Ганна,Олена,Петро"));
  }

  // A second father is the server's refusal: nothing saved, the card keeps the relative.
  void secondFatherRefused() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsParents);
    card->biAddParent->trigger();
    choose(card->dbcbParentType, "Батько");
    QVERIFY(activate(card->dbcbParentFirstName));
    card->dbcbParentFirstName->setFocus();
    typeText(card->dbcbParentFirstName, "Степан");
    QTest::keyClick(card->dbcbParentFirstName, Qt::Key_Tab);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("В учня не може бути двох батьків."));
    QCOMPARE(db("select count(*) from tavn.pupil_parent where pupil_id = 'TCRD00000001'"),
             QString("2"));
    QCOMPARE(card->tbcParents->count(), 3);
    QVERIFY(card->odsPupilParents->UpdatesPending());
    QVERIFY(card->biSavePupil->isEnabled());
  }

  // The relatives are guarded by the pupil's version even when the record itself is not
  // changed. The other workstation saves as a card does (the pupil's row first, then the
  // relative). A card saves a change of a relative twice in a row; a card that read the
  // version before is then refused. Another user's save of a relative meanwhile refuses this
  // card's: nothing of it is written and it keeps what was typed.
  void relativesSavedMeanwhileAreNotOverwritten() {
    const auto version = [] {
      return db("select xmin::text from tavn.pupil where pupil_id = 'TCRD00000001'");
    };
    // The father renamed as another card saves it.
    const auto otherSave = [](OtherWorkstation& other, const QString& read,
                              const QString& firstName) {
      return other.exec(
          QString("begin; call pck_pupil.pupil_touch('TCRD00000001', '%1', null); "
                  "call pck_pupil.pupil_parent_update('TCPAR0000002', 'TCRD00000001', '%2', "
                  "'Петренко', null, null, null, null, null, null, 2, 1); commit")
              .arg(read, firstName));
    };
    const auto parentName = [](const QString& parentId) {
      return db(QString("select last_name || ' ' || first_name from tavn.pupil_parent "
                        "where pupil_parent_id = '%1'").arg(parentId));
    };
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    const QString read = version();
    showPage(card, card->tsParents);
    QCOMPARE(card->tbcParents->tabText(card->tbcParents->currentIndex()), QString("Мати"));
    for (const QString lastName : {"Коваленко", "Бондар"}) {
      retype(card->dbeParentLastName, lastName);
      QVERIFY(card->biSavePupil->isEnabled());
      QVERIFY2(card->isSaveChanges(), qPrintable(lastName));
      QCOMPARE(parentName("TCPAR0000001"), lastName + " Олена");
      QVERIFY(!card->biSavePupil->isEnabled());
      QVERIFY(!card->Anketa()->UpdatesPending());
    }
    QVERIFY(version() != read);
    {
      OtherWorkstation stale(pupilUsers().clerk);
      QVERIFY(otherSave(stale, read, "Павло").contains("Запис змінено"));
      stale.exec("rollback");
    }
    QCOMPARE(parentName("TCPAR0000002"), QString("Петренко Петро"));

    // Another user reads the pupil now and saves the father.
    OtherWorkstation other(pupilUsers().clerk);
    QCOMPARE(otherSave(other, version(), "Павло"), QString());
    QCOMPARE(parentName("TCPAR0000002"), QString("Петренко Павло"));
    retype(card->dbeParentLastName, "Мельник");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(parentName("TCPAR0000001"), QString("Бондар Олена"));
    QCOMPARE(parentName("TCPAR0000002"), QString("Петренко Павло"));
    QCOMPARE(card->dbeParentLastName->text(), QString("Мельник"));
    QVERIFY(card->odsPupilParents->UpdatesPending());
    QVERIFY(card->biSavePupil->isEnabled());
  }

  // An administrator corrects today's version of the card in the history window while the
  // card is open: the card's save would replace that correction unseen, so it is refused like
  // any stale save and keeps what was typed. Opened anew, the card saves, its save being
  // today's version.
  void todaysVersionCorrectedMeanwhileIsNotReplaced() {
    const auto todays = [] {
      return db("select coalesce(address_of_location, '-') || ' ' || coalesce(phone, '-') "
                "from tavn.hist_pupil where pupil_id = 'TCRD00000001' "
                "and actual_from = current_date");
    };
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    retype(card->dbePhone, "+380441112233");
    QVERIFY(card->isSaveChanges());
    QCOMPARE(todays(), QString("- +380441112233"));
    retype(card->dbePhone, "+380445556677");
    {
      OtherWorkstation other(pupilUsers().admin);
      QCOMPARE(other.exec(
                   "call pck_admin_pupil.hist_pupil_update(i_pupil_id => 'TCRD00000001', "
                   "i_actual_from => current_date, i_actual_from_old => current_date, "
                   "i_passport_number => null, i_passport_series => null, "
                   "i_passport_organ => null, i_passport_date => null, "
                   "i_birth_certificate_series => null, i_birth_certificate_number => null, "
                   "i_birth_certificate_organ => null, i_birth_certificate_date => null, "
                   "i_date_of_birth => null, i_sex_id => 1, "
                   "i_address_of_location => 'вул. Виправлена, 5', i_last_name => 'Петренко', "
                   "i_first_name => 'Іван', i_middle_name => 'Петрович', "
                   "i_department_id => 'TCDEP0000009', i_country_id => 380, "
                   "i_anketa_code => 'П-0310', i_pupil_ticket_series => null, "
                   "i_pupil_ticket_number => null, i_postal_code => null, "
                   "i_phone => '+380441112233', i_note => null, i_place_type_id => 1, "
                   "i_identification_code => null, i_study_plan_id => null, i_e_mail => null, "
                   "i_educ_commission_id_1st_grdt => null, "
                   "i_school_finish_number_1st_grd => null, "
                   "i_educ_commission_id_2nd_grdt => null, "
                   "i_school_finish_number_2nd_grd => null, i_custom1 => null, "
                   "i_custom2 => null, i_custom3 => null, i_row_version => '" +
                   db("select xmin::text from tavn.hist_pupil where pupil_id = 'TCRD00000001' "
                      "and actual_from = current_date") +
                   "', o_row_version => null)"),
               QString());
    }
    QCOMPARE(todays(), QString("вул. Виправлена, 5 +380441112233"));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!card->isSaveChanges());
      QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    }
    QCOMPARE(todays(), QString("вул. Виправлена, 5 +380441112233"));
    QCOMPARE(card->dbePhone->text(), QString("+380445556677"));
    QVERIFY(card->biSavePupil->isEnabled());
    card->ConfirmSave = false;
    card->close();
    QApplication::processEvents();
    card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    retype(card->dbePhone, "+380445556677");
    QVERIFY(card->isSaveChanges());
    QCOMPARE(todays(), QString("- +380445556677"));
  }

  // Employment is offered by the class's parallel: 10 as the 9th's, 12 also the 11th's.
  void employmentByParallel_data() {
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QStringList>("parallels");
    QTest::addColumn<QString>("firstName");
    QTest::newRow("9") << "TCRD00000001" << QStringList{"9"} << "Продовжує навчання в 10 класі";
    QTest::newRow("10") << "TCRD00000004" << QStringList() << "";
    QTest::newRow("12") << "TCRD00000005" << QStringList{"9", "11"}
                        << "Вступив до закладу вищої освіти";
  }
  void employmentByParallel() {
    QFETCH(QString, pupil);
    QFETCH(QStringList, parallels);
    QFETCH(QString, firstName);
    TfrmPupilAnketa* card = open(pupilUsers().clerk, pupil);
    QVERIFY(card);
    const int tab = card->pcAnketa->indexOf(card->tsPupForwEmp);
    QCOMPARE(card->pcAnketa->isTabVisible(tab), !parallels.isEmpty());
    if (parallels.isEmpty()) return;
    QCOMPARE(card->dbgPupForwEmp->Column(1).pickList, parallels);
    QCOMPARE(card->dbgPupForwEmp->Column(0).pickList.value(0), firstName);
  }

  // Clubs are ticks: a tick inserts, an untick deletes; the server takes 0 and 1 only.
  void clubsTicks() {
    setUp("insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, school_id, is_used) "
          "values ('TCCAB0000001', 'Кабінет 12', 1, 7, 1) on conflict do nothing; "
          "insert into tavn.division (division_id, division_name, division_short_name, "
          "study_year_id, school_id, cabinet_id, division_type_id, division_direction_id, "
          "division_profile_id, educational_language_id, pupil_count, is_under_school, "
          "is_paid_division) values ('TCDIV0000001', 'Гурток шахів', 'Шахи', 2025, 7, "
          "'TCCAB0000001', 1, 1, 1, 1, 12, 0, 0), ('TCDIV0000002', 'Гурток старий', 'Старий', "
          "2024, 7, 'TCCAB0000001', 1, 1, 1, 1, 12, 0, 0)");
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    // A pupil with a class sees the clubs of its year.
    QCOMPARE(card->odsPupilDivision->RecordCount(), 1);
    card->odsPupilDivision->Edit();
    card->odsPupilDivision->FieldByName("IS_DIVISION")->SetValue(1);
    card->odsPupilDivision->Post();
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select count(*) from tavn.pupil_division where pupil_id = 'TCRD00000001'"),
             QString("1"));
    card->odsPupilDivision->Edit();
    card->odsPupilDivision->FieldByName("IS_DIVISION")->SetValue(0);
    card->odsPupilDivision->Post();
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select count(*) from tavn.pupil_division where pupil_id = 'TCRD00000001'"),
             QString("0"));
    // Any other value than 0 or 1 is refused by the server.
    QString refused;
    try {
      OraQueryExecute("begin pck_pupil.pupil_division_set(o_doa__rowid => :r, i_division_id => "
                      ":d, i_pupil_id => :p, i_is_division => 2); end;",
                      {"r", "d", "p"}, dmMain->ossnMain, {QVariant(), "TCDIV0000001", "TCRD00000001"});
    } catch (const std::exception& e) {
      refused = QString::fromUtf8(e.what());
    }
    dmMain->ossnMain->Rollback();
    QVERIFY2(refused.contains("Incorrect value for division variable"), qPrintable(refused));
  }

  // A privilege that needs a document asks for it when ticked; Cancel refuses the tick; an
  // untick and a tick ask again.
  void privilegeDocument() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsPrivileges);
    controls::TDBCheckListBoxAdv* list = card->dblPrivileges;
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == "Свідоцтво про базову середню освіту") row = i;
    QVERIFY(row > 0);
    // The user selects the line, then clicks its box.
    auto clickBox = [&] {
      list->scrollToItem(list->item(row));
      const QRect rect = list->visualItemRect(list->item(row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        QPoint(rect.left() + 8, rect.center().y()));
    };
    int asked = 0;
    auto answer = [&](bool ok) {
      QTimer::singleShot(0, [&, ok] {
        auto* form = qobject_cast<TfrmDocInfoEditor*>(QApplication::activeModalWidget());
        QVERIFY(form);
        ++asked;
        if (!ok) {
          QTest::mouseClick(form->bbtnCancel(), Qt::LeftButton);
          return;
        }
        form->edtSeries()->setFocus();
        typeText(form->edtSeries(), "ВК");
        form->edtNumber()->setFocus();
        typeText(form->edtNumber(), "123456");
        QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
      });
    };
    answer(false);
    clickBox();
    QTRY_COMPARE(asked, 1);
    QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
    answer(true);
    clickBox();
    QTRY_COMPARE(asked, 2);
    QCOMPARE(list->item(row)->checkState(), Qt::Checked);
    QCOMPARE(card->edtDocSeries->text(), QString("ВК"));
    clickBox();  // untick: no question
    QCOMPARE(asked, 2);
    answer(true);
    clickBox();
    QTRY_COMPARE(asked, 3);
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select doc_series || ' ' || doc_number from tavn.pupil_privilege "
                "where pupil_id = 'TCRD00000001' and privilege_id = 8"),
             QString("ВК 123456"));
  }

  // Languages: one per priority, never one twice; written as insert, update and delete.
  void languages() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    ora::TOracleDataSetEx* ds = card->odsPupilDiscLink;
    QVERIFY(ds->Locate("OVER_DISCIPLINE_ID", {66}));
    QVERIFY(card->dbgPupilDiscLink->Column(1).pickList.contains("Англійська мова"));
    ds->Edit();
    ds->FieldByName("SUB_DISCIPLINE_NAME")->SetValue("Англійська мова");
    ds->Post();
    QVERIFY(ds->Locate("OVER_DISCIPLINE_ID", {67}));
    QVERIFY(!card->dbgPupilDiscLink->Column(1).pickList.contains("Англійська мова"));
    QVERIFY(card->dbgPupilDiscLink->Column(1).pickList.contains("Німецька мова"));
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select string_agg(discipline_link_id, ',') from tavn.pupil_discipline_link "
                "where pupil_id = 'TCRD00000001'"),
             QString("DLNK00000001"));
    QVERIFY(ds->Locate("OVER_DISCIPLINE_ID", {66}));
    ds->Edit();
    ds->FieldByName("SUB_DISCIPLINE_NAME")->SetValue("Німецька мова");
    ds->Post();
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select string_agg(discipline_link_id, ',') from tavn.pupil_discipline_link "
                "where pupil_id = 'TCRD00000001'"),
             QString("DLNK00000002"));
    QVERIFY(ds->Locate("OVER_DISCIPLINE_ID", {66}));
    ds->Edit();
    ds->FieldByName("SUB_DISCIPLINE_NAME")->Clear();
    ds->Post();
    QVERIFY(card->isSaveChanges());
    QCOMPARE(db("select count(*) from tavn.pupil_discipline_link where pupil_id = 'TCRD00000001'"),
             QString("0"));
  }

  // The micro-district items follow the link: none, a registration, a child card.
  void microDistrictMask_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << "" << 1 << "  Не проживає в мікрорайоні";
    QTest::newRow("registered")
        << "insert into tavn.mc_child (mc_child_id, pupil_id) values ('TCMC00000001', "
           "'TCRD00000001')"
        << 14
        << "  Проживає в мікрорайоні. Не мав анкети дитини мікрорайону з історією про місця "
           "навчання до вступу в навчальний заклад.";
    QTest::newRow("child card")
        << "update tavn.mc_child set pupil_id = 'TCRD00000001' where mc_alien_id = "
           "'TCALIEN00001'"
        << 240 << "  Має власну анкету дитини мікрорайону (історію місць навчання)";
  }
  void microDistrictMask() {
    QFETCH(QString, setup);
    QFETCH(int, mask);
    QFETCH(QString, label);
    if (!setup.isEmpty()) setUp(setup);
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    showPage(card, card->tsMicroregion);
    QCOMPARE(card->AlienMask(), mask);
    QCOMPARE(card->lblAlienState->text(), label);
    QCOMPARE(card->biPupilRegisterAlien->isEnabled(), bool(mask & 1));
    QCOMPARE(card->biEditAlien->isEnabled(), bool(mask & 16));
    showPage(card, card->tsEducation);
    QVERIFY(!card->biPupilRegisterAlien->isEnabled());
  }

  // The sex of a relative by the names (the rules of the child card's parent).
  void sexFromNames_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<int>("sex");
    QTest::newRow("none") << "" << "" << -1;
    QTest::newRow("Микола") << "Микола" << "" << 1;
    QTest::newRow("Ілля") << "Ілля" << "Петрович" << 1;
    QTest::newRow("patronymic а") << "Саша" << "Іванівна" << 0;
    QTest::newRow("patronymic ч") << "Саша" << "Іванович" << 1;
    QTest::newRow("first а") << "Олена" << "" << 0;
    QTest::newRow("first я") << "Марія" << "" << 0;
    QTest::newRow("Любов") << "Любов" << "" << 0;
    QTest::newRow("other") << "Петро" << "" << 1;
  }
  void sexFromNames() {
    QFETCH(QString, first);
    QFETCH(QString, middle);
    QFETCH(int, sex);
    QCOMPARE(TfrmPupilAnketa::GuessSex(first, middle), sex);
  }

  void codeFromChild_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("code");
    QTest::newRow("whole") << "Ярошенко" << QDate(2018, 7, 15) << "Я-0718";
    QTest::newRow("no birth date") << "Ярошенко" << QDate() << "Я";
    QTest::newRow("no last name") << "" << QDate(2018, 7, 15) << "-0718";
  }
  void codeFromChild() {
    QFETCH(QString, last);
    QFETCH(QDate, birth);
    QFETCH(QString, code);
    QCOMPARE(TfrmPupilAnketa::CodeFromChild(last, birth), code);
  }

  // A new card from a child of the register: names, code, the mother; saved with its state,
  // the child becomes this pupil in the same transaction.
  void cardFromChild() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilAnketa* card = PupilAnketaExecute(QString(), nullptr, "TCALIEN00001");
    QVERIFY(card);
    activate(card);
    QCOMPARE(card->pcAnketa->currentWidget(), card->tsPersonData);
    QCOMPARE(card->dbeLastName->text(), QString("Ярошенко"));
    QCOMPARE(card->dbeAnketaCode->text(), QString("Я-0718"));
    QCOMPARE(card->AlienId(), QString("TCALIEN00001"));
    QCOMPARE(card->tbcParents->tabText(0), QString("Мати"));
    QCOMPARE(card->odsPupilParents->FieldByName("FIRST_NAME")->AsString(), QString("Любов"));
    showPage(card, card->tsPupilState);
    answerStateDialog("Навчається", QDate::currentDate());
    card->biAddState->trigger();
    ScopedDialogResponder dialogs;
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join('\n')));
    const QString id = card->PupilId();
    QCOMPARE(db(QString("select mc_alien_id from tavn.mc_child where pupil_id = '%1'").arg(id)),
             QString("TCALIEN00001"));
    QCOMPARE(db(QString("select parent_type_id from tavn.pupil_parent where pupil_id = '%1'").arg(id)),
             QString("1"));
  }

  // A child card linked to another pupil meanwhile: the card's save is refused by name and
  // leaves nothing, not even the new pupil.
  void childTakenMeanwhileRollsBack() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilAnketa* card = PupilAnketaExecute(QString(), nullptr, "TCALIEN00001");
    QVERIFY(card);
    activate(card);
    showPage(card, card->tsPupilState);
    answerStateDialog("Навчається", QDate::currentDate());
    card->biAddState->trigger();
    setUp("update tavn.mc_child set pupil_id = 'TCRD00000004' where mc_alien_id = 'TCALIEN00001'");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Анкету дитини мікрорайону вже пов'язано з іншим учнем."));
    QCOMPARE(db(QString("select count(*) from tavn.pupil where pupil_id = '%1'").arg(card->PupilId())),
             QString("0"));
    QVERIFY(card->biSavePupil->isEnabled());
  }

  // What the card will not change looks read-only: a stored state (a new one does not), a
  // fixed column of a list; the other cells of a list are striped white and the streak colour.
  void gridColours() {
    TfrmPupilAnketa* card = open(pupilUsers().clerk, "TCRD00000001");
    QVERIFY(card);
    const QColor readOnly =
        util::ColorToQColor(card->Preference()->GetIntParamByNam("CL_READ_ONLY"));
    const QColor streak =
        util::ColorToQColor(card->Preference()->GetIntParamByNam("CL_GRID_STREAK"));
    QVERIFY(readOnly.isValid() && streak.isValid());
    QVERIFY(readOnly != QColor(Qt::white) && streak != QColor(Qt::white) && readOnly != streak);
    const auto painted = [](grids::TDBGridComboEh* grid, int row, int column) {
      grids::TCellParams params;
      params.row = row;
      params.column = column;
      params.font = grid->font();
      if (grid->OnGetCellParams) grid->OnGetCellParams(grid, params);
      return params.background;
    };

    showPage(card, card->tsPupilState);
    {
      ScopedDialogResponder dialogs;
      dialogs.leaveOpen();
      dialogs.click("Так");
      answerStateDialog("Навчається екстерном", QDate::currentDate());
      card->biAddState->trigger();
    }
    ora::TOracleDataSet* states = card->odsPupilState;
    QCOMPARE(states->RecordCountRead(), 2);
    const int stored = states->FieldByName("IS_OLD_STATE")->Index();
    int storedRow = -1, newRow = -1;
    for (int row = 0; row < 2; ++row)
      (states->RecordValue(row, stored).toInt() != 0 ? storedRow : newRow) = row;
    QVERIFY(storedRow >= 0 && newRow >= 0);
    for (int column = 0; column < card->dbgPupilState->ColumnCount(); ++column) {
      QCOMPARE(painted(card->dbgPupilState, storedRow, column), readOnly);
      QVERIFY(painted(card->dbgPupilState, newRow, column) != readOnly);
    }

    // The languages: the priority is fixed, the language is chosen.
    grids::TDBGridComboEh* languages = card->dbgPupilDiscLink;
    QVERIFY(card->odsPupilDiscLink->RecordCountRead() >= 2);
    QVERIFY(languages->Column(0).readOnly && !languages->Column(1).readOnly);
    QCOMPARE(painted(languages, 0, 0), readOnly);
    QCOMPARE(painted(languages, 1, 0), readOnly);
    QCOMPARE(painted(languages, 0, 1), QColor(Qt::white));
    QCOMPARE(painted(languages, 1, 1), streak);
    // A selected cell keeps the selection's look.
    grids::TCellParams selected;
    selected.row = 1;
    selected.column = 1;
    selected.selected = true;
    languages->OnGetCellParams(languages, selected);
    QVERIFY(selected.background != streak);
  }

  // The sex the user clicks goes into the card and chooses the names the drop-downs offer; a
  // name typed with blanks around it is stored without them.
  void sexAndNamesAsTheUserEntersThem() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilAnketa* card = PupilAnketaExecute(QString(), nullptr);
    QVERIFY(card);
    QVERIFY(activate(card->rbFemale));
    FocusControlOnPage(card->rbFemale);
    QTest::mouseClick(card->rbFemale, Qt::LeftButton, {}, QPoint(5, 5));
    TPupilAnketa* record = card->Anketa();
    QCOMPARE(record->FieldByName("SEX_ID")->AsInteger(), 0);
    QVERIFY(card->rbFemale->isChecked() && !card->rbMale->isChecked());
    QVERIFY(card->dbcbFirstName->findText("Олена") >= 0);
    QCOMPARE(card->dbcbFirstName->findText("Микола"), -1);
    QVERIFY(card->dbcbMiddleName->findText("Іванівна") >= 0);
    card->dbcbFirstName->setFocus();
    typeText(card->dbcbFirstName, "  Олена ");
    QTest::keyClick(card->dbcbFirstName, Qt::Key_Tab);
    QCOMPARE(record->FieldByName("FIRST_NAME")->AsString(), QString("Олена"));
    QTest::mouseClick(card->rbMale, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(record->FieldByName("SEX_ID")->AsInteger(), 1);
    QVERIFY(card->dbcbFirstName->findText("Микола") >= 0);
    QCOMPARE(card->dbcbFirstName->findText("Олена"), -1);
    // The name typed stays while the lists change.
    QCOMPARE(card->dbcbFirstName->currentText(), QString("Олена"));
    QCOMPARE(record->FieldByName("FIRST_NAME")->AsString(), QString("Олена"));
  }

  // A card without a state is not saved.
  void stateRequired() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilAnketa* card = PupilAnketaExecute(QString(), nullptr);
    QVERIFY(card);
    activate(card);
    retype(card->dbeLastName, "Нова");
    card->dbcbFirstName->setFocus();
    typeText(card->dbcbFirstName, "Олена");
    QTest::keyClick(card->dbcbFirstName, Qt::Key_Tab);
    retype(card->dbdteBirthdate, "01.02.2015");
    retype(card->dbeAnketaCode, "Н-0215");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!card->isSaveChanges());
    QCOMPARE(dialogs.last().text, QString("Необхідно ввести хоча б один стан учня."));
    QCOMPARE(card->pcAnketa->currentWidget(), card->tsPupilState);
  }
};

TAVN_TEST_MAIN(TestPupilCard)
#include "tst_pupilcard.moc"
