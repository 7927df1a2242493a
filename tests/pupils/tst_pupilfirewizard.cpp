// The expel wizard as users meet it, opened from the pupil list: the micro-district step
// chosen from the pupil's registration and the check box and done by the server; the date
// typed whole, refused in the future naming today and refused by the server's check (the user
// stays on the page); a failing micro-district step or a second user expelling the same pupil
// meanwhile, or a correction of today's version of his card, leave nothing written; and the
// server's own guard.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PupilTestSupport.h"
#include "PupilWizardSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPupilFireWizard.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// School 7, class 7-А of 2025 with its plan, every pupil studying since 1 September 2025 with
// a mark (10 in mathematics for the first half-year): one not living in
// the micro-district; one registered there without a child card; one linked to a child card
// whose names differ from his; one registered without a birth date (no child card can be made
// of him); one of another school, and a child card of that school.
const char kFixture[] = R"(
delete from tavn.mc_interview; delete from tavn.mc_child; delete from tavn.mc_alien;
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.hist_pupil_state; delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Гімназія № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TXSPT0000001', 'Типовий план', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
  values ('TXSPL0000007', 'План 7-х класів', 'TXSPT0000001', 7, 2025, 7) on conflict do nothing;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1)
  values ('TXSPD0000709', 'TXSPL0000007', 9, 4) on conflict do nothing;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id)
  values ('TXDEP0000001', '7-А', 2025, 7, 'А', 7, 'TXSPL0000007');
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id) values
  ('TXPPL0000001', 'Антоненко', 'Олег', 'Іванович', 1, '2012-04-01', 'TXDEP0000001', 7),
  ('TXPPL0000002', 'Бондар', 'Ірина', 'Петрівна', 0, '2012-05-02', 'TXDEP0000001', 7),
  ('TXPPL0000003', 'Вовк', 'Петро', 'Петрович', 1, '2012-06-03', 'TXDEP0000001', 7),
  ('TXPPL0000004', 'Гнатюк', 'Оля', 'Андріївна', 0, null, 'TXDEP0000001', 7),
  ('TXPPL0000005', 'Остапчук', 'Денис', 'Богданович', 1, '2012-01-01', null, 8);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select pupil_id, '2025-09-01', 1 from tavn.pupil;
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id, test_rate_id)
select pupil_id, 'TXSPD0000709', 1, 10 from tavn.pupil where school_id = 7;
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('TSTREET00001', 'вул. Шкільна', 7) on conflict do nothing;
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, date_of_register,
                           school_id)
  values ('TXALIEN00001', 'Вовк', 'Петя', null, 'TSTREET00001', '3', 1, '2012-06-03',
          '2019-05-01', 7),
         ('TXALIEN00008', 'Остапчук', 'Денис', null, 'TSTREET00001', '9', 1, '2012-01-01',
          '2019-05-01', 8);
insert into tavn.mc_child (mc_child_id, mc_alien_id, pupil_id) values
  ('TXMCC0000002', null, 'TXPPL0000002'), ('TXALIEN00001', 'TXALIEN00001', 'TXPPL0000003'),
  ('TXMCC0000004', null, 'TXPPL0000004');
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

QString today() { return QDate::currentDate().toString("dd.MM.yyyy"); }

// The pupil's marks history as "year|discipline|kind|mark".
QString historyOf(const QString& pupilId) {
  return db("select string_agg(concat_ws('|', study_year_id, discipline_id, test_result_type_id, "
            "test_rate_id), ' ') from tavn.hist_test_result where pupil_id = '" + pupilId + "'");
}

// The pupil's states, oldest first, as "state@day".
QString statesOf(const QString& pupilId) {
  return db("select string_agg(pupil_state_id || '@' || to_char(actual_from, 'DD.MM.YYYY'), ' ' "
            "order by actual_from) from tavn.hist_pupil_state where pupil_id = '" + pupilId +
            "'");
}

// Types the date over the edit's whole text, digits only, as the mask takes them.
void typeDate(QLineEdit* edit, const QString& digits) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, digits);
}

const char kCopyText[] =
    "На учня буде заведено (якщо досі не було) анкету дитини мікрорайону для звітів по "
    "всеобучу. Значення полів анкети учня буде скопійовано в анкету дитини мікрорайону";
const char kDeRegisterText[] = "Інформацію про проживання учня в мікрорайоні буде усунуто";
const char kLeftText[] =
    "У анкеті дитини мікрорайону, що відповідала цьому учневі, буде проставлено дату вибуття як "
    "сьогоднішню";

} // namespace

class TestPupilFireWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmPupilTree* list_ = nullptr;

  void openListAt(const QString& pupilId) {
    logOn(**main_, pupilUsers().clerk);
    list_ = openPupilList(**main_);
    QVERIFY(list_);
    QVERIFY(goToPupil(*list_, pupilId));
    QVERIFY(list_->biFirePupil()->isVisible());
    QVERIFY(list_->biFirePupil()->isEnabled());
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() {
    list_ = nullptr;
    main_.reset();
    QCOMPARE(DmAlienPupilUseCount(), 0);
  }

  // The check box follows the registration; the finish page names the micro-district step
  // its state chooses, and the server does it with the state and the marks history, in one
  // commit.
  void microregionStepChosenAndDone_data() {
    QTest::addColumn<QString>("pupilId");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<QString>("stepText");
    QTest::addColumn<QString>("registerQuery");
    QTest::addColumn<QString>("registerAfter");
    const QString link =
        "select concat_ws('|', c.mc_child_id, c.mc_alien_id, a.last_name || ' ' || a.first_name, "
        "a.date_of_depart) from tavn.mc_child c left join tavn.mc_alien a on a.mc_alien_id = "
        "c.mc_alien_id where c.pupil_id = '%1'";
    QTest::newRow("not registered")
        << "TXPPL0000001" << false << false << "" << link.arg("TXPPL0000001") << "";
    QTest::newRow("1: registered, stays")
        << "TXPPL0000002" << true << true << kCopyText << link.arg("TXPPL0000002")
        << "TXMCC0000002|TXMCC0000002|Бондар Ірина";
    QTest::newRow("2: registered, leaves")
        << "TXPPL0000002" << true << false << kDeRegisterText << link.arg("TXPPL0000002") << "";
    QTest::newRow("1: a card, stays")
        << "TXPPL0000003" << true << true << kCopyText << link.arg("TXPPL0000003")
        << "TXALIEN00001|TXALIEN00001|Вовк Петро";
    QTest::newRow("3: a card, leaves")
        << "TXPPL0000003" << true << false << kLeftText << link.arg("TXPPL0000003")
        << "TXALIEN00001|TXALIEN00001|Вовк Петя|" + QDate::currentDate().toString("yyyy-MM-dd");
  }
  void microregionStepChosenAndDone() {
    QFETCH(QString, pupilId);
    QFETCH(bool, boxEnabled);
    QFETCH(bool, stays);
    QFETCH(QString, stepText);
    QFETCH(QString, registerQuery);
    QFETCH(QString, registerAfter);
    openListAt(pupilId);
    const QString name = list_->odsList()->FieldByName("PUPIL_NAME")->AsString();
    ScopedDialogResponder dialogs;
    QString shownName, shownClass, finishText, resultText;
    bool box = false, boxChecked = false;
    QVERIFY(whileShown<TfrmPupilFireWizard>(
        dialogs,
        [&](TfrmPupilFireWizard& wizard) {
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsDate());
          shownName = wizard.stPIB()->text();
          shownClass = wizard.stClass()->text();
          QCOMPARE(wizard.cbState()->currentText(), QString("Вибув в іншу школу"));
          QCOMPARE(wizard.dteDate()->text(), today());
          box = wizard.chbLiveInMicroregion()->isEnabled();
          boxChecked = wizard.chbLiveInMicroregion()->isChecked();
          QVERIFY(pickFromList(wizard.cbState(), "Відрахований"));
          if (box && !stays)
            QTest::mouseClick(wizard.chbLiveInMicroregion(), Qt::LeftButton, {},
                              QPoint(5, wizard.chbLiveInMicroregion()->height() / 2));
          typeDate(wizard.dteDate(), "15092025");
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
          finishText = wizard.memFinish()->toPlainText();
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsResult());
          resultText = wizard.memResult()->toPlainText();
          next(wizard);
        },
        [&] { list_->biFirePupil()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(shownName, name);
    QCOMPARE(shownClass, QString("7-А"));
    QCOMPARE(box, boxEnabled);
    QCOMPARE(boxChecked, boxEnabled);
    QString expected = "\nБуде відрахований(а):\n\nП.І.Б.:  " + name +
                       "\n\nНавчальний клас: \"7-А\"\n\nДата відрахування: \"15.09.2025\"";
    if (!stepText.isEmpty()) expected += "\n\n" + stepText;
    QCOMPARE(finishText, expected);
    QCOMPARE(resultText, QString("Учня було успішно відраховано."));
    QCOMPARE(statesOf(pupilId), QString("1@01.09.2025 4@15.09.2025"));
    QCOMPARE(historyOf(pupilId), QString("2025|9|1|10"));
    QCOMPARE(db(registerQuery), registerAfter);
    // The list read again: the pupil's row shows the new state.
    QVERIFY(list_->odsList()->Locate("PUPIL_ID", {pupilId}));
    QCOMPARE(list_->odsList()->FieldByName("PUPIL_STATE_NAME")->AsString(),
             QString("Відрахований"));
    QVERIFY(!list_->biFirePupil()->isEnabled());
  }

  // "Далі >" waits for a whole date; a day after today is refused naming today; a day before
  // the latest state and the day of it are refused by the server's check in its words; each
  // keeps the user on the date page and writes nothing.
  void dateRefusalsKeepThePage_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("message");
    QTest::newRow("tomorrow")
        << QDate::currentDate().addDays(1).toString("ddMMyyyy")
        << "Дата відрахування не може бути більшою за сьогоднішню - " + today() + ".";
    QTest::newRow("before the latest state")
        << "31082025"
        << "Дата відрахування не може бути ранішою за дату останнього стану учня (01.09.2025).";
    QTest::newRow("the day of the latest state")
        << "01092025"
        << "На 01.09.2025 в учня вже є стан. На одну дату не може бути зареєстровано два стани.";
    QTest::newRow("no such day") << "31022025" << "\"31.02.2025\" не є правильною датою.";
  }
  void dateRefusalsKeepThePage() {
    QFETCH(QString, digits);
    QFETCH(QString, message);
    openListAt("TXPPL0000001");
    ScopedDialogResponder dialogs;
    QList<bool> nextOn;
    QWidget* page = nullptr;
    bool inTransaction = true;
    QVERIFY(whileShown<TfrmPupilFireWizard>(
        dialogs,
        [&](TfrmPupilFireWizard& wizard) {
          next(wizard);
          typeDate(wizard.dteDate(), "");
          nextOn << wizard.btnNext()->isEnabled();
          QTest::keyClicks(wizard.dteDate(), digits.left(4));
          nextOn << wizard.btnNext()->isEnabled();
          QTest::keyClicks(wizard.dteDate(), digits.mid(4));
          nextOn << wizard.btnNext()->isEnabled();
          dialogs.answer(klarn::mrOk);
          next(wizard);
          page = wizard.ActivePage() == wizard.tsDate() ? wizard.tsDate() : nullptr;
          inTransaction = dmMain->ossnMain->InTransaction();
          cancel(wizard, dialogs);
        },
        [&] { list_->biFirePupil()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(nextOn, (QList<bool>{false, false, true}));
    QVERIFY(page);
    QCOMPARE(dialogs.texts().value(1), message);
    QVERIFY(!inTransaction);
    QCOMPARE(statesOf("TXPPL0000001"), QString("1@01.09.2025"));
  }

  // A micro-district step the server refuses (no child card can be made of a pupil without a
  // birth date) undoes the state and the marks history written before it: the result names
  // the step, nothing is written, and the user may go back.
  void failedMicroregionStepWritesNothing() {
    openListAt("TXPPL0000004");
    ScopedDialogResponder dialogs;
    QString resultText;
    bool backOn = false;
    QVERIFY(whileShown<TfrmPupilFireWizard>(
        dialogs,
        [&](TfrmPupilFireWizard& wizard) {
          next(wizard);
          QVERIFY(wizard.chbLiveInMicroregion()->isChecked());
          typeDate(wizard.dteDate(), "15092025");
          next(wizard);
          QCOMPARE(wizard.Action(), TfrmPupilFireWizard::maCopyAlien);
          dialogs.answer(klarn::mrOk);
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsResult());
          resultText = wizard.memResult()->toPlainText();
          backOn = wizard.btnPrevious()->isEnabled();
          cancel(wizard, dialogs);
        },
        [&] { list_->biFirePupil()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(resultText, QString("Під час виконання сталася помилка. Учня не було відраховано.\n"
                                 "Помилка при створенні анкети дитини мікрорайону"));
    QVERIFY(dialogs.texts().value(1).contains("стать або дату народження"));
    QVERIFY(backOn);
    QCOMPARE(statesOf("TXPPL0000004"), QString("1@01.09.2025"));
    QCOMPARE(historyOf("TXPPL0000004"), QString());
    QCOMPARE(db("select count(*) from tavn.mc_alien where school_id = 7"), QString("1"));
    QCOMPARE(db("select count(*) from tavn.mc_child where pupil_id = 'TXPPL0000004'"),
             QString("1"));
  }

  // The registration removed by another user after the window opened: the finish page says
  // so and no step is taken. Another user expelling the pupil before "Виконати": the expel
  // is refused in the words of the server and writes nothing of its own.
  void changesOfOtherUsersMeanwhile() {
    openListAt("TXPPL0000002");
    ScopedDialogResponder dialogs;
    TfrmPupilFireWizard::MicroregionAction action = TfrmPupilFireWizard::maCopyAlien;
    QString resultText;
    QVERIFY(whileShown<TfrmPupilFireWizard>(
        dialogs,
        [&](TfrmPupilFireWizard& wizard) {
          next(wizard);
          QVERIFY(wizard.chbLiveInMicroregion()->isChecked());
          typeDate(wizard.dteDate(), "15092025");
          SecondSession other(pupilUsers().clerk, kSchoolPassword);
          QCOMPARE(other.exec("call pck_child.pupil_deregister_alien('TXPPL0000002')"),
                   QString());
          dialogs.answer(klarn::mrOk);
          next(wizard);
          action = wizard.Action();
          QCOMPARE(other.exec("call pck_pupil.hist_pupil_state_insert(null, 11, "
                              "'2025-09-20', 'TXPPL0000002', null)"),
                   QString());
          next(wizard);
          resultText = wizard.memResult()->toPlainText();
          cancel(wizard, dialogs);
        },
        [&] { list_->biFirePupil()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(dialogs.texts().value(1).startsWith(
        "Не можу позначити учня як \"залишається проживати в мікрорайоні школи\""));
    QCOMPARE(action, TfrmPupilFireWizard::maNone);
    QCOMPARE(resultText,
             QString("Під час виконання сталася помилка. Учня не було відраховано.\n"
                     "Учень уже не навчається в школі: відрахувати можна лише учня, що "
                     "навчається."));
    QCOMPARE(statesOf("TXPPL0000002"), QString("1@01.09.2025 11@20.09.2025"));
  }

  // An administrator keeps a corrected version of today of the pupil's card while the wizard
  // stands open: the expulsion, which keeps today's version from the pupil's record, would
  // replace it unseen, so it is refused like any stale save in the common words and writes
  // nothing; the user's choices stay on the pages. Opened anew, the wizard expels the pupil.
  void todaysVersionCorrectedMeanwhileRefusesTheExpel() {
    const auto todays = [] {
      return db("select coalesce(address_of_location, '-') from tavn.hist_pupil "
                "where pupil_id = 'TXPPL0000001' and actual_from = current_date");
    };
    openListAt("TXPPL0000001");
    ScopedDialogResponder dialogs;
    QString resultText, stateShown, dateShown;
    bool onDatePage = false;
    QVERIFY(whileShown<TfrmPupilFireWizard>(
        dialogs,
        [&](TfrmPupilFireWizard& wizard) {
          next(wizard);
          QVERIFY(pickFromList(wizard.cbState(), "Відрахований"));
          typeDate(wizard.dteDate(), "15092025");
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
          {
            SecondSession other(pupilUsers().admin, kSchoolPassword);
            QCOMPARE(other.exec(
                         "call pck_admin_pupil.hist_pupil_insert(o_doa__rowid => null, "
                         "i_pupil_id => 'TXPPL0000001', i_actual_from => current_date, "
                         "i_passport_number => null, i_passport_series => null, "
                         "i_passport_organ => null, i_passport_date => null, "
                         "i_birth_certificate_series => null, i_birth_certificate_number => null, "
                         "i_birth_certificate_organ => null, i_birth_certificate_date => null, "
                         "i_date_of_birth => null, i_sex_id => 1, "
                         "i_address_of_location => 'вул. Виправлена, 5', "
                         "i_last_name => 'Антоненко', i_first_name => 'Олег', "
                         "i_middle_name => 'Іванович', i_department_id => 'TXDEP0000001', "
                         "i_country_id => null, i_anketa_code => null, "
                         "i_pupil_ticket_series => null, i_pupil_ticket_number => null, "
                         "i_postal_code => null, i_phone => null, i_note => null, "
                         "i_place_type_id => null, i_identification_code => null, "
                         "i_study_plan_id => null, i_e_mail => null, "
                         "i_educ_commission_id_1st_grdt => null, "
                         "i_school_finish_number_1st_grd => null, "
                         "i_educ_commission_id_2nd_grdt => null, "
                         "i_school_finish_number_2nd_grd => null, i_custom1 => null, "
                         "i_custom2 => null, i_custom3 => null, o_row_version => null)"),
                     QString());
          }
          next(wizard);
          resultText = wizard.memResult()->toPlainText();
          if (wizard.IsFinished) {  // expelled after all: the wizard closes
            next(wizard);
            return;
          }
          QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
          QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
          onDatePage = wizard.ActivePage() == wizard.tsDate();
          stateShown = wizard.cbState()->currentText();
          dateShown = wizard.dteDate()->text();
          cancel(wizard, dialogs);
        },
        [&] { list_->biFirePupil()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(resultText, QString("Під час виконання сталася помилка. Учня не було відраховано.\n"
                                 "Запис змінено іншим користувачем. Оновіть дані."));
    QVERIFY(onDatePage);
    QCOMPARE(stateShown, QString("Відрахований"));
    QCOMPARE(dateShown, QString("15.09.2025"));
    QCOMPARE(statesOf("TXPPL0000001"), QString("1@01.09.2025"));
    QCOMPARE(historyOf("TXPPL0000001"), QString());
    QCOMPARE(todays(), QString("вул. Виправлена, 5"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // Opened anew, the wizard reads the pupil as he now stands and expels him.
    QString again;
    QVERIFY(whileShown<TfrmPupilFireWizard>(
        dialogs,
        [&](TfrmPupilFireWizard& wizard) {
          next(wizard);
          QVERIFY(pickFromList(wizard.cbState(), "Відрахований"));
          typeDate(wizard.dteDate(), "15092025");
          next(wizard);
          next(wizard);
          again = wizard.memResult()->toPlainText();
          next(wizard);
        },
        [&] { list_->biFirePupil()->trigger(); }));
    QCOMPARE(again, QString("Учня було успішно відраховано."));
    QCOMPARE(statesOf("TXPPL0000001"), QString("1@01.09.2025 4@15.09.2025"));
  }

  // The server's own guard, whatever the client sends.
  void serverRefusals_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("code");
    QTest::newRow("no right 3")
        << "teacher"
        << "call pck_pupil.check_can_fire_pupil('TXPPL0000001', '2025-09-15', 4)" << 20500;
    // A key of another school's row is refused as every write refuses one (20127).
    QTest::newRow("another school")
        << "clerk" << "call pck_pupil.check_can_fire_pupil('TXPPL0000005', '2025-09-15', 4)"
        << 20127;
    QTest::newRow("state of another school")
        << "clerk"
        << "call pck_pupil.hist_pupil_state_insert(null, 4, '2025-09-15', 'TXPPL0000005', null)"
        << 20127;
    QTest::newRow("registration of another school")
        << "clerk" << "call pck_child.pupil_deregister_alien('TXPPL0000005')" << 20127;
    QTest::newRow("child card of another school")
        << "clerk" << "call pck_child.pupil_left_microregion('TXALIEN00008')" << 20127;
    QTest::newRow("not a leaving state")
        << "clerk" << "call pck_pupil.check_can_fire_pupil('TXPPL0000001', '2025-09-15', 5)"
        << 20591;
  }
  void serverRefusals() {
    QFETCH(QString, user);
    QFETCH(QString, call);
    QFETCH(int, code);
    logOnMain(user == "teacher" ? pupilUsers().teacher : pupilUsers().clerk, kSchoolPassword);
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{call};
    QCOMPARE(oraCode([&] { query.Execute(); }), code);
    dmMain->ossnMain->Rollback();
    QCOMPARE(statesOf("TXPPL0000005"), QString("1@01.09.2025"));
  }
};

TAVN_TEST_MAIN(TestPupilFireWizard)
#include "tst_pupilfirewizard.moc"
