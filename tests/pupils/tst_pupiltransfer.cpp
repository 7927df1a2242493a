// The year transfer as users meet it: the wizard opened from the pupil list's item on the
// row's class, the operations each parallel offers, the destination classes each operation
// leads to, the date rules, the graduates' documents, and the server's answers: a list of
// faults rolls everything back and is shown, a known refusal keeps its text, a success is
// committed before the wizard says so. The server routine is also called directly, as a
// user with plain SQL access could, to show what it refuses whatever the wizard sent.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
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
#include "TreeFixture.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "fPupilTransferWizard.h"
#include "fPupilTree.h"
#include "isTree.h"
#include "uKeyArray.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with a class of every parallel in 2025 (the zero class is 0-А), each with a
// pupil who studies; 9-А also has a pupil who was expelled, 5-А two pupils. Next year (2026)
// has 10-А and 10-Б, 6-А, 1-А, 2-А, a second 9-А, 12-А and a zero class. The classes 1-А, 5-А
// and 9-А of 2025 learn by plans of Ukrainian (1) and mathematics (9). A pupil without a
// class and one of another school (8) in 11-А. The year ends five days ago.
const char kFixture[] = R"(
delete from tavn.hist_test_result; delete from tavn.test_result;
delete from tavn.pupil_privilege; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.mc_child; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Гімназія № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '0' where setting_id = 'EXISTS_GRADUATE_12';
update tavn.setting set setting_value = to_char(current_date - 5, 'DD.MM.YYYY')
 where setting_id = 'YEAR_ENDING';
update tavn.dict_parallel set is_used = 1 where parallel_id = 12;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
select 'TDEP25' || lpad(p::text, 2, '0') || 'A0',
       case when p = 13 then '0' else p::text end || '-А', 2025, p, 'А', 7
  from generate_series(1, 13) p;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id) values
  ('TDEP2610A000', '10-А', 2026, 10, 'А', 7), ('TDEP2610B000', '10-Б', 2026, 10, 'Б', 7),
  ('TDEP2606A000', '6-А', 2026, 6, 'А', 7), ('TDEP2601A000', '1-А', 2026, 1, 'А', 7),
  ('TDEP2602A000', '2-А', 2026, 2, 'А', 7), ('TDEP2609A000', '9-А', 2026, 9, 'А', 7),
  ('TDEP2612A000', '12-А', 2026, 12, 'А', 7), ('TDEP2613A000', '0-А', 2026, 13, 'А', 7);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id)
select 'TPPL' || lpad(p::text, 2, '0') || '000009', 'Учень', 'Класу', p::text, 1,
       'TDEP25' || lpad(p::text, 2, '0') || 'A0', 7
  from generate_series(1, 13) p where p not in (5, 9, 13);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id) values
  ('TPPL09000001', 'Андрієнко', 'Богдан', 'Олегович', 1, 'TDEP2509A0', 7),
  ('TPPL09000002', 'Бондар', 'Ярина', 'Іванівна', 0, 'TDEP2509A0', 7),
  ('TPPL09000003', 'Гончар', 'Остап', 'Петрович', 1, 'TDEP2509A0', 7),
  ('TPPL05000001', 'Дорошенко', 'Марта', 'Ігорівна', 0, 'TDEP2505A0', 7),
  ('TPPL05000002', 'Євтушенко', 'Ілля', 'Романович', 1, 'TDEP2505A0', 7),
  ('TPPL13000001', 'Жук', 'Софія', 'Андріївна', 0, 'TDEP2513A0', 7),
  ('TPPL00000001', 'Зозуля', 'Марко', 'Ігорович', 1, null, 7),
  ('TPPL00000002', 'Остапчук', 'Денис', 'Богданович', 1, 'TDEP2511A0', 8);
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('TTSPT0000001', 'Типовий план 2025', 2025) on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
select 'TTSPL00000' || lpad(p::text, 2, '0'), 'План ' || p || '-х класів', 'TTSPT0000001', 7,
       2025, p
  from unnest(array[1, 5, 9]) p
on conflict do nothing;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1)
select 'TTSPD00' || lpad(p::text, 2, '0') || lpad(d::text, 3, '0'),
       'TTSPL00000' || lpad(p::text, 2, '0'), d, 3
  from unnest(array[1, 5, 9]) p, unnest(array[1, 9]) d
on conflict do nothing;
update tavn.department set study_plan_id = 'TTSPL00000' || lpad(parallel_id::text, 2, '0')
 where study_year_id = 2025 and parallel_id in (1, 5, 9);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select p.pupil_id, '2025-09-01', case p.pupil_id when 'TPPL05000002' then 6 else 1 end
  from tavn.pupil p;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
values ('TPPL09000003', '2025-11-03', 4);
)";

const QString kTransfer = "Переведення на наступний рік";
const QString kGraduateTransfer = "Випуск та переведення на наступний рік";
const QString kGraduate = "Випуск";
const QString kSecondYear = "Залишити на другий рік";
const QString kFailure =
    "Під час виконання виникла помилка. Операцію не виконано, спробуйте змінити параметри.";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

QString classId(int parallel) { return QString("TDEP25%1A0").arg(parallel, 2, 10, QChar('0')); }

// An administrator of another workstation adds today's version of a pupil of 5-А in the
// history window, with an address corrected there.
const char kTodaysVersionCorrected[] =
    "call pck_admin_pupil.hist_pupil_insert(o_doa__rowid => null, i_pupil_id => 'TPPL05000001', "
    "i_actual_from => current_date, i_passport_number => null, i_passport_series => null, "
    "i_passport_organ => null, i_passport_date => null, i_birth_certificate_series => null, "
    "i_birth_certificate_number => null, i_birth_certificate_organ => null, "
    "i_birth_certificate_date => null, i_date_of_birth => null, i_sex_id => 0, "
    "i_address_of_location => 'вул. Виправлена, 5', i_last_name => 'Дорошенко', "
    "i_first_name => 'Марта', i_middle_name => 'Ігорівна', i_department_id => 'TDEP2505A0', "
    "i_country_id => null, i_anketa_code => null, i_pupil_ticket_series => null, "
    "i_pupil_ticket_number => null, i_postal_code => null, i_phone => null, i_note => null, "
    "i_place_type_id => null, i_identification_code => null, i_study_plan_id => null, "
    "i_e_mail => null, i_educ_commission_id_1st_grdt => null, "
    "i_school_finish_number_1st_grd => null, i_educ_commission_id_2nd_grdt => null, "
    "i_school_finish_number_2nd_grd => null, i_custom1 => null, i_custom2 => null, "
    "i_custom3 => null, o_row_version => null)";

// Drives the modal window that opens next; the steps run while it is shown.
template <typename Form>
bool whileShown(ScopedDialogResponder& dialogs, const std::function<void(Form&)>& steps,
                const std::function<void()>& open, const QStringList& answers = {}) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
    if (!form) return;
    ran = true;
    steps(*form);
  });
  dialogs.leaveOpen();  // the window itself (the first text): the steps drive it
  for (const QString& answer : answers) dialogs.click(answer);
  open();
  return ran;
}

void next(wizards::TfrmTemplateWizard& wizard) {
  QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
}
void previous(wizards::TfrmTemplateWizard& wizard) {
  QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
}
void cancel(wizards::TfrmTemplateWizard& wizard) {
  QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
}

QStringList offeredOperations(TfrmPupilTransferWizard& wizard) {
  QStringList texts;
  for (QRadioButton* button : wizard.rgOperation()->findChildren<QRadioButton*>())
    texts << button->text();
  return texts;
}

QStringList items(QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

void chooseOperation(TfrmPupilTransferWizard& wizard, const QString& text) {
  QRadioButton* button = wizard.OperationButton(text);
  QVERIFY2(button, qPrintable(text));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  QVERIFY(button->isChecked());
}

// Day, month and year typed each into its own part of the date, as the user does.
void typeDate(QDateEdit* picker, const QDate& date) {
  picker->setFocus();
  const QDateTimeEdit::Section sections[] = {QDateTimeEdit::DaySection,
                                             QDateTimeEdit::MonthSection,
                                             QDateTimeEdit::YearSection};
  const QStringList parts = date.toString("dd.MM.yyyy").split('.');
  for (int i = 0; i < 3; ++i) {
    picker->setSelectedSection(sections[i]);
    QTest::keyClicks(picker, parts[i]);
  }
}

QStringList column(ora::TOracleDataSet* data, const QString& field) {
  QStringList values;
  for (int i = 0; i < data->RecordCountRead(); ++i)
    values << data->RecordValue(i, data->FieldByName(field)->Index()).toString();
  return values;
}

// The document of the current pupil chosen from the drop-down of its cell.
void chooseDocument(grids::TDBGridComboEh* grid, const QString& pupil, const QString& document) {
  QVERIFY(grid->DataSet()->Locate("FIO", {pupil}));
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  grid->setCurrentIndex(
      grid->model()->index(grid->DataSet()->CurrentIndex(), grid->FindColumn("EXIT_PRIV")));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  QVERIFY(combo);
  QVERIFY(pickFromList(combo, document));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
}

// The server's routine as its caller sees it: the Oracle number it raises (0 for none) and
// the error list it gives back; the session is rolled back.
struct ServerAnswer {
  int code = 0;
  QString errorList;
};
// Each pupil's version is read right before the call, as the wizard reads it with the class.
ServerAnswer transferCall(const QStringList& pupils, const QVariant& department, int type,
                          const QDate& date, const QStringList& documents) {
  QStringList versions;
  for (const QString& pupil : pupils)
    versions << TestDatabase::instance().value(
        "select xmin::text from tavn.pupil where pupil_id = '" + QString(pupil).replace('\'', "''") +
        "'");
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{
      "begin pck_pupil_utils.pupil_transfer(i_pupil_list => :pupil_list, "
      "i_department_id => :department_id, i_transfer_type => :transfer_type, "
      "o_error_list => :error_list, i_transfer_date => :transfer_date, "
      "i_pupil_priv_list => :pupil_priv_list, i_row_versions => :row_versions); end;"};
  for (const char* name :
       {"pupil_list", "department_id", "error_list", "pupil_priv_list", "row_versions"})
    query.DeclareVariable(name, ora::VarType::String);
  query.SetVariable("row_versions", KeyArray(versions));
  query.DeclareVariable("transfer_type", ora::VarType::Integer);
  query.DeclareVariable("transfer_date", ora::VarType::Date);
  query.SetVariable("pupil_list", KeyArray(pupils));
  query.SetVariable("department_id", department);
  query.SetVariable("transfer_type", type);
  query.SetVariable("transfer_date", date);
  query.SetVariable("pupil_priv_list", KeyArray(documents));
  ServerAnswer answer;
  answer.code = oraCode([&] { query.Execute(); });
  if (answer.code == 0) answer.errorList = query.GetVariable("error_list").toString();
  dmMain->ossnMain->Rollback();
  return answer;
}

} // namespace

class TestPupilTransfer : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  QDate today_;

  // Opens the wizard on the class as the pupil list does, runs the steps, and answers the
  // messages in order (the last "Так" leaves the wizard through "Відмінити").
  bool onClass(const QString& departmentId, ScopedDialogResponder& dialogs,
               const std::function<void(TfrmPupilTransferWizard&)>& steps,
               const QStringList& answers = {}) {
    return whileShown<TfrmPupilTransferWizard>(
        dialogs, steps, [&] { PupilTransferWizardExecute(nullptr, departmentId); }, answers);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
    today_ = QDate::fromString(db("select to_char(current_date, 'YYYY-MM-DD')"), Qt::ISODate);
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // The item of the pupil list opens the wizard on the row's class; a row without a class
  // (shown as "-1") is refused with a message and opens nothing.
  void openedFromTheListOnTheRowsClass() {
    logOn(**main_, pupilUsers().clerk);
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Класи"}));
    list->biRefreshTree()->trigger();
    listedRows(*list, "PUPIL_NAME");
    QVERIFY(list->odsList()->Locate("PUPIL_ID", {"TPPL00000001"}));
    list->RefreshItemsState();
    QVERIFY(list->biPupilTransfer()->isVisible() && list->biPupilTransfer()->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    list->biPupilTransfer()->trigger();
    QCOMPARE(dialogs.texts(), QStringList{"Не можна переводити учня,\nу якого не вказано клас."});
    QVERIFY(!QApplication::activeModalWidget());

    QVERIFY(list->odsList()->Locate("PUPIL_ID", {"TPPL05000001"}));
    list->RefreshItemsState();
    QString year, parallel, shownClass;
    QVERIFY(whileShown<TfrmPupilTransferWizard>(
        dialogs,
        [&](TfrmPupilTransferWizard& wizard) {
          year = wizard.dbcbStudyYear()->currentText();
          parallel = wizard.dbcbParallel()->currentText();
          shownClass = wizard.odsClass()->FieldByName("DEPARTMENT_NAME")->AsString();
          QVERIFY(wizard.windowTitle().contains("Майстер переведення учнів"));
          cancel(wizard);
        },
        [&] { list->biPupilTransfer()->trigger(); }, {"Так"}));
    QCOMPARE(year, QString("2025/2026"));
    QCOMPARE(parallel, QString("5"));
    QCOMPARE(shownClass, QString("5-А"));
  }

  // The operations each parallel offers, in their order; the eleventh goes on to a twelfth
  // only where the installation keeps one.
  void operationsPerParallel_data() {
    QTest::addColumn<int>("parallel");
    QTest::addColumn<bool>("graduate12");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("1") << 1 << false << QStringList{kTransfer, kSecondYear};
    QTest::newRow("4") << 4 << false << QStringList{kTransfer, kGraduate, kSecondYear};
    QTest::newRow("8") << 8 << false << QStringList{kTransfer, kSecondYear};
    QTest::newRow("9") << 9 << false << QStringList{kGraduateTransfer, kGraduate, kSecondYear};
    QTest::newRow("10") << 10 << false << QStringList{kTransfer, kSecondYear};
    QTest::newRow("11") << 11 << false << QStringList{kGraduate, kSecondYear};
    QTest::newRow("11, a twelfth class kept")
        << 11 << true << QStringList{kTransfer, kGraduate, kSecondYear};
    QTest::newRow("12") << 12 << true << QStringList{kGraduate, kSecondYear};
    QTest::newRow("zero class") << 13 << false << QStringList{kTransfer, kSecondYear};
  }
  void operationsPerParallel() {
    QFETCH(int, parallel);
    QFETCH(bool, graduate12);
    QFETCH(QStringList, offered);
    setUp(QString("update tavn.setting set setting_value = '%1' "
                  "where setting_id = 'EXISTS_GRADUATE_12'")
              .arg(graduate12 ? 1 : 0));
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QStringList shown;
    QString checked;
    QVERIFY(onClass(classId(parallel), dialogs,
                    [&](TfrmPupilTransferWizard& wizard) {
                      next(wizard);
                      QCOMPARE(wizard.ActivePage(), wizard.tsSource());
                      next(wizard);
                      QCOMPARE(wizard.ActivePage(), wizard.tsOperation());
                      shown = offeredOperations(wizard);
                      checked = checkedOperation(wizard);
                      cancel(wizard);
                    },
                    {"Так"}));
    QCOMPARE(shown, offered);
    QCOMPARE(checked, offered.first());
  }

  // Where each operation leads: the zero class to the first and second parallels, a second
  // year to the same parallel, the eleventh to the twelfth and never to the zero class; without
  // a class there the step is refused naming the parallel.
  void destinationBounds_data() {
    // (The message window shows a line break "\r\n" as one.)
    QTest::addColumn<int>("parallel");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QString>("refusal");
    const QString none = "На наступний рік не існує жодного навчального класу в паралелі %1 -х "
                         "класів.\nСтворіть класи на наступний навчальний рік та повторіть "
                         "операцію.";
    QTest::newRow("zero class on") << 13 << kTransfer << QStringList{"1", "2"} << QString();
    QTest::newRow("ninth, second year") << 9 << kSecondYear << QStringList{"9"} << QString();
    QTest::newRow("ninth, graduate and go on")
        << 9 << kGraduateTransfer << QStringList{"10"} << QString();
    QTest::newRow("eleventh on to the twelfth")
        << 11 << kTransfer << QStringList{"12"} << QString();
    QTest::newRow("fifth, second year, no fifth class")
        << 5 << kSecondYear << QStringList{} << none.arg(5);
    QTest::newRow("third on, no fourth or fifth class")
        << 3 << kTransfer << QStringList{} << none.arg(4);
  }
  void destinationBounds() {
    QFETCH(int, parallel);
    QFETCH(QString, operation);
    QFETCH(QStringList, destinations);
    QFETCH(QString, refusal);
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'EXISTS_GRADUATE_12'");
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QStringList shown;
    QWidget* pageAfter = nullptr;
    QWidget* destPage = nullptr;
    QString destClass;
    QStringList answers;
    if (!refusal.isEmpty()) answers << "OK";
    answers << "Так";
    QVERIFY(onClass(classId(parallel), dialogs,
                    [&](TfrmPupilTransferWizard& wizard) {
                      destPage = wizard.tsDest();
                      next(wizard);
                      next(wizard);
                      // "Випуск" first: its destination list is empty, the second year's not.
                      if (operation == kSecondYear && wizard.OperationButton(kGraduate))
                        chooseOperation(wizard, kGraduate);
                      chooseOperation(wizard, operation);
                      shown = items(wizard.dbcbDestParallel());
                      next(wizard);
                      pageAfter = wizard.ActivePage();
                      if (pageAfter == destPage)
                        destClass = wizard.odsDestClass()->FieldByName("DEPARTMENT_NAME")
                                        ->AsString();
                      cancel(wizard);
                    },
                    answers));
    QCOMPARE(shown, destinations);
    if (refusal.isEmpty()) {
      QCOMPARE(pageAfter, destPage);
      // The class of the source's letter is chosen.
      QVERIFY2(destClass.endsWith("-А"), qPrintable(destClass));
    } else {
      QVERIFY(pageAfter != destPage);
      QCOMPARE(dialogs.texts().value(1), refusal);
    }
  }

  // The operation's date: not after today and after the same day a year ago; graduating and
  // going on at once refuses today and the two days before.
  void dateRules_data() {
    QTest::addColumn<int>("parallel");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("graduate and go on, today") << 9 << kGraduateTransfer << 0 << false;
    QTest::newRow("graduate and go on, yesterday") << 9 << kGraduateTransfer << 1 << false;
    QTest::newRow("graduate and go on, two days ago") << 9 << kGraduateTransfer << 2 << false;
    QTest::newRow("graduate and go on, three days ago") << 9 << kGraduateTransfer << 3 << true;
    QTest::newRow("on, today") << 5 << kTransfer << 0 << true;
    QTest::newRow("on, tomorrow") << 5 << kTransfer << -1 << false;
    QTest::newRow("graduate, a year ago") << 9 << kGraduate << 366 << false;
  }
  void dateRules() {
    QFETCH(int, parallel);
    QFETCH(QString, operation);
    QFETCH(int, daysBack);
    QFETCH(bool, accepted);
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QDate preset;
    bool stayed = true;
    const QDate date = daysBack == 366 ? today_.addYears(-1) : today_.addDays(-daysBack);
    QStringList answers;
    if (!accepted) answers << "OK";
    answers << "Так";
    QVERIFY(onClass(classId(parallel), dialogs,
                    [&](TfrmPupilTransferWizard& wizard) {
                      next(wizard);
                      next(wizard);
                      preset = wizard.dtpDate()->date();
                      chooseOperation(wizard, operation);
                      typeDate(wizard.dtpDate(), date);
                      QCOMPARE(wizard.dtpDate()->date(), date);
                      next(wizard);
                      stayed = wizard.ActivePage() == wizard.tsOperation();
                      cancel(wizard);
                    },
                    answers));
    // The date starts at the setting "Закінчення навчального року".
    QCOMPARE(preset, today_.addDays(-5));
    QCOMPARE(stayed, !accepted);
    if (!accepted)
      QVERIFY2(dialogs.texts().value(1).startsWith(
                   "Дата не може бути більше за сьогоднішню або раніше ніж рік назад"),
               qPrintable(dialogs.texts().value(1)));
  }

  // "Випуск" of the ninth class: no destination page either way, the documents of the ninth
  // class with the first preset for every pupil, another one chosen for a pupil; the server
  // gets no class, writes the leaving state and the documents, and the wizard says so after
  // the commit. The expelled pupil is not offered.
  void graduationWithDocuments() {
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QStringList pupils, presets, picks, finish;
    bool documentsShown = false;
    QStringList privList;
    QString result;
    bool finished = false, backOpen = true;
    QVERIFY(onClass(classId(9), dialogs, [&](TfrmPupilTransferWizard& wizard) {
      next(wizard);
      next(wizard);
      chooseOperation(wizard, kGraduate);
      typeDate(wizard.dtpDate(), today_.addDays(-10));
      next(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsPupils());
      pupils = column(wizard.odsPupil(), "FIO");
      presets = column(wizard.odsPupil(), "EXIT_PRIV");
      const int documents = wizard.dbgPupil()->FindColumn("EXIT_PRIV");
      documentsShown = wizard.dbgPupil()->ColumnVisible(documents);
      picks = wizard.dbgPupil()->Column(documents).pickList;
      // Back and forth skips the destination page both ways.
      previous(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsOperation());
      next(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsPupils());
      chooseDocument(wizard.dbgPupil(), "Бондар Ярина Іванівна",
                     "Свідоцтво про базову середню освіту з відзнакою");
      next(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
      privList = wizard.PupilPrivList();
      finish = wizard.memFinish()->toPlainText().split('\n');
      next(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsResult());
      result = wizard.memResult()->toPlainText();
      finished = wizard.IsFinished;
      backOpen = wizard.btnPrevious()->isEnabled();
      next(wizard);
    }));
    QCOMPARE(pupils, (QStringList{"Андрієнко Богдан Олегович", "Бондар Ярина Іванівна"}));
    QCOMPARE(presets, (QStringList{"8", "8"}));
    QVERIFY(documentsShown);
    QCOMPARE(picks, (QStringList{"Свідоцтво про базову середню освіту",
                                 "Свідоцтво про базову середню освіту з відзнакою"}));
    QCOMPARE(privList, (QStringList{"8", "9"}));
    QCOMPARE(finish, (QStringList{"Ви впевнені, що хочете випустити учнів:", "",
                                  "  Андрієнко Богдан Олегович", "  Бондар Ярина Іванівна", "",
                                  "?"}));
    QCOMPARE(result, QString("Вибрані учні успішно випущені"));
    QVERIFY(finished);
    QVERIFY(!backOpen);
    // Committed: another session sees the states, the documents and the classes kept.
    QCOMPARE(db("select string_agg(pupil_id || ':' || pupil_state_id || ':' || "
                "to_char(actual_from, 'YYYY-MM-DD'), ' ' order by pupil_id) "
                "from tavn.hist_pupil_state where pupil_id like 'TPPL0900000_' "
                "and pupil_state_id = 5"),
             QString("TPPL09000001:5:%1 TPPL09000002:5:%1")
                 .arg(today_.addDays(-10).toString(Qt::ISODate)));
    QCOMPARE(db("select string_agg(pupil_id || ':' || privilege_id, ' ' order by pupil_id) "
                "from tavn.pupil_privilege"),
             QString("TPPL09000001:8 TPPL09000002:9"));
    QCOMPARE(db("select count(*) from tavn.pupil where department_id = 'TDEP2509A0'"),
             QString("3"));
  }

  // Operations without documents send -1 for every pupil and hide the column; the pupils go
  // to the destination class (the one with the source's letter, or the one the user chose)
  // and the success is told after the commit.
  void transferWithoutDocuments_data() {
    QTest::addColumn<int>("parallel");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("success");
    QTest::addColumn<QString>("moved");
    QTest::newRow("on") << 5 << kTransfer << "6-А" << "Вибрані учні успішно переведені"
                        << "TDEP2606A000";
    QTest::newRow("second year") << 9 << kSecondYear << "9-А"
                                 << "Вибраних учнів залишили на другий рік" << "TDEP2609A000";
  }
  void transferWithoutDocuments() {
    QFETCH(int, parallel);
    QFETCH(QString, operation);
    QFETCH(QString, destination);
    QFETCH(QString, success);
    QFETCH(QString, moved);
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QStringList privList;
    QString result, lastLine;
    bool documentsShown = true;
    QVERIFY(onClass(classId(parallel), dialogs, [&](TfrmPupilTransferWizard& wizard) {
      next(wizard);
      next(wizard);
      chooseOperation(wizard, operation);
      next(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsDest());
      QCOMPARE(wizard.odsDestClass()->FieldByName("DEPARTMENT_NAME")->AsString(), destination);
      QCOMPARE(wizard.stNextYear()->text(), QString("2026/2027"));
      next(wizard);
      documentsShown =
          wizard.dbgPupil()->ColumnVisible(wizard.dbgPupil()->FindColumn("EXIT_PRIV"));
      next(wizard);
      privList = wizard.PupilPrivList();
      lastLine = wizard.memFinish()->toPlainText().split('\n').last();
      next(wizard);
      result = wizard.memResult()->toPlainText();
      next(wizard);
    }));
    QVERIFY(!documentsShown);
    QCOMPARE(privList, (QStringList{"-1", "-1"}));
    QCOMPARE(lastLine, QString("з %1-А у %2?").arg(parallel).arg(destination));
    QCOMPARE(result, success);
    QCOMPARE(db(QString("select count(*) from tavn.pupil where department_id = '%1'").arg(moved)),
             QString("2"));
    QCOMPARE(db("select count(*) from tavn.pupil_privilege"), QString("0"));
    // No state is written for a move.
    QCOMPARE(db("select count(*) from tavn.hist_pupil_state where actual_from > '2025-12-01'"),
             QString("0"));
  }

  // The marks asked for fill the annual marks that are missing (a given one stays) before the
  // ending year's marks go into the mark history under that year; then the pupils move. "ВОУ"
  // is offered only in the first two classes.
  void marksBeforeTheMove_data() {
    QTest::addColumn<int>("parallel");
    QTest::addColumn<bool>("vou");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("history");
    QTest::newRow("Відсутня, the fifth class")
        << 5 << false
        << "TPPL05000001/1/10 TPPL05000001/9/0 TPPL05000002/1/0 TPPL05000002/9/0"
        << "TPPL05000001/2025/1/10 TPPL05000001/2025/9/0 TPPL05000002/2025/1/0 "
           "TPPL05000002/2025/9/0";
    QTest::newRow("ВОУ, the first class")
        << 1 << true << "TPPL01000009/1/-3 TPPL01000009/9/-3 TPPL05000001/1/10"
        << "TPPL01000009/2025/1/-3 TPPL01000009/2025/9/-3";
  }
  void marksBeforeTheMove() {
    QFETCH(int, parallel);
    QFETCH(bool, vou);
    QFETCH(QString, marks);
    QFETCH(QString, history);
    setUp("insert into tavn.test_result (pupil_id, study_plan_discipline_id, "
          "test_result_type_id, test_rate_id) values ('TPPL05000001', 'TTSPD0005001', 3, 10)");
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    bool vouShown = !vou;
    QString result;
    QVERIFY(onClass(classId(parallel), dialogs, [&](TfrmPupilTransferWizard& wizard) {
      next(wizard);
      next(wizard);
      next(wizard);
      next(wizard);
      QCOMPARE(wizard.ActivePage(), wizard.tsPupils());
      vouShown = !wizard.chbSetVOU()->isHidden();
      QCheckBox* box = vou ? wizard.chbSetVOU() : wizard.chbSetAbsent();
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      next(wizard);
      next(wizard);
      result = wizard.memResult()->toPlainText();
      next(wizard);
    }));
    QCOMPARE(vouShown, vou);
    QCOMPARE(result, QString("Вибрані учні успішно переведені"));
    QCOMPARE(db("select string_agg(t.pupil_id || '/' || spd.discipline_id || '/' || "
                "t.test_rate_id, ' ' order by t.pupil_id, spd.discipline_id) "
                "from tavn.test_result t join tavn.study_plan_discipline spd "
                "on spd.study_plan_discipline_id = t.study_plan_discipline_id "
                "where t.test_result_type_id = 3"),
             marks);
    QCOMPARE(db("select string_agg(pupil_id || '/' || study_year_id || '/' || discipline_id || "
                "'/' || test_rate_id, ' ' order by pupil_id, discipline_id) "
                "from tavn.hist_test_result where test_result_type_id = 3"),
             history);
    QCOMPARE(db(QString("select count(*) from tavn.pupil where department_id like 'TDEP26%' "
                        "and pupil_id like 'TPPL%1%'")
                    .arg(parallel, 2, 10, QChar('0'))),
             QString::number(parallel == 5 ? 2 : 1));
  }

  // Every save of the card keeps it as its version of the day, the later save of a day in the
  // earlier one's place; the transfer keeps the class the pupil leaves (yesterday's version,
  // since today's takes the new class), so that the mark history finds last year's marks
  // under the class he had then, not under "Без класу".
  void cardSavedTwiceThenTransferredKeepsItsClasses() {
    setUp("insert into tavn.test_result (pupil_id, study_plan_discipline_id, "
          "test_result_type_id, test_rate_id) values ('TPPL05000001', 'TTSPD0005001', 3, 10);"
          "update tavn.pupil set anketa_code = 'Д-0312', date_of_birth = '2014-03-12', "
          "country_id = 380, place_type_id = 1 where pupil_id = 'TPPL05000001'");
    logOn(**main_, pupilUsers().clerk);
    const auto versions = [] {
      return db("select string_agg(to_char(actual_from, 'YYYY-MM-DD') || '/' || "
                "coalesce(department_id, '-') || '/' || coalesce(phone, '-'), ' ' "
                "order by actual_from) from tavn.hist_pupil where pupil_id = 'TPPL05000001'");
    };
    const QString today = today_.toString(Qt::ISODate);
    for (const QString phone : {"+380441112233", "+380445556677"}) {
      TfrmPupilAnketa* card = PupilAnketaExecute("TPPL05000001", nullptr);
      QVERIFY(card);
      card->window()->activateWindow();
      card->dbePhone->setFocus();
      card->dbePhone->selectAll();
      QTest::keyClicks(card->dbePhone, phone);
      QTest::keyClick(card->dbePhone, Qt::Key_Tab);
      ScopedDialogResponder dialogs;
      QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join('\n')));
      QCOMPARE(versions(), today + "/TDEP2505A0/" + phone);
      card->close();
    }
    ScopedDialogResponder dialogs;
    QString result;
    QVERIFY(onClass(classId(5), dialogs, [&](TfrmPupilTransferWizard& wizard) {
      for (int i = 0; i < 6; ++i) next(wizard);
      result = wizard.memResult()->toPlainText();
      next(wizard);
    }));
    QCOMPARE(result, QString("Вибрані учні успішно переведені"));
    QCOMPARE(versions(), today_.addDays(-1).toString(Qt::ISODate) +
                             "/TDEP2505A0/+380445556677 " + today + "/TDEP2606A000/+380445556677");
    // The other pupil of the class had no version: his old class is kept all the same.
    QCOMPARE(db("select string_agg(department_id, ' ' order by actual_from) from tavn.hist_pupil "
                "where pupil_id = 'TPPL05000002'"),
             QString("TDEP2505A0 TDEP2606A000"));
    QCOMPARE(db("select department_id from pck_test_result.pupil_year_class() "
                "where pupil_id = 'TPPL05000001' and study_year_id = 2025"),
             QString("TDEP2505A0"));
  }

  // A pupil the server cannot move (he holds the other certificate already) stops the whole
  // operation: the error list is shown as it came, nothing of the others is written (nor the
  // marks asked for), and the user may go back and try again.
  void errorListRollsBack() {
    setUp("insert into tavn.pupil_privilege (pupil_id, privilege_id) "
          "values ('TPPL09000001', 9)");
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QString memo;
    bool finished = true, backOpen = false;
    QVERIFY(onClass(classId(9), dialogs,
                    [&](TfrmPupilTransferWizard& wizard) {
                      next(wizard);
                      next(wizard);
                      chooseOperation(wizard, kGraduate);
                      next(wizard);
                      QTest::mouseClick(wizard.chbSetAbsent(), Qt::LeftButton, {},
                                        QPoint(6, wizard.chbSetAbsent()->height() / 2));
                      QVERIFY(wizard.chbSetAbsent()->isChecked());
                      next(wizard);
                      next(wizard);
                      memo = wizard.memResult()->toPlainText();
                      finished = wizard.IsFinished;
                      backOpen = wizard.btnPrevious()->isEnabled();
                      cancel(wizard);
                    },
                    {"OK", "Так"}));
    QCOMPARE(dialogs.texts().value(1), kFailure);
    QCOMPARE(memo, QString("Андрієнко Богдан Олегович: учень уже має документ \"Свідоцтво про "
                           "базову середню освіту з відзнакою\"."));
    QVERIFY(!finished);
    QVERIFY(backOpen);
    QCOMPARE(db("select count(*) from tavn.hist_pupil_state where pupil_state_id = 5"),
             QString("0"));
    QCOMPARE(db("select count(*) from tavn.pupil_privilege"), QString("1"));
    // The marks put before the move went with it.
    QCOMPARE(db("select count(*) from tavn.test_result"), QString("0"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // A pupil moved to another class meanwhile (another workstation): the server's refusal is
  // one the wizard knows, so its text stays on the result page; nobody is moved.
  void pupilMovedMeanwhileKeepsTheText() {
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QString memo;
    QVERIFY(onClass(classId(5), dialogs,
                    [&](TfrmPupilTransferWizard& wizard) {
                      next(wizard);
                      next(wizard);
                      next(wizard);
                      next(wizard);
                      next(wizard);
                      QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
                      setUp("update tavn.pupil set department_id = 'TDEP2504A0' "
                            "where pupil_id = 'TPPL05000001'");
                      next(wizard);
                      memo = wizard.memResult()->toPlainText();
                      // A move that went through (the fault) ends the wizard as done.
                      if (memo == "Вибрані учні успішно переведені")
                        next(wizard);
                      else
                        cancel(wizard);
                    },
                    {"OK", "Так"}));
    QCOMPARE(dialogs.texts().value(1), kFailure);
    QCOMPARE(memo, QString("Учень Дорошенко Марта Ігорівна уже не в класі 5-А: його клас "
                           "змінено. Оновіть дані та повторіть операцію."));
    QCOMPARE(db("select department_id from tavn.pupil where pupil_id = 'TPPL05000002'"),
             QString("TDEP2505A0"));
  }

  // A pupil another workstation changed after the wizard read the class (his card saved, or
  // today's version of it corrected in the history window): the move would write over what
  // the wizard never saw, so the server refuses it like any stale save, and its text stays on
  // the result page. Nobody is moved; today's version stays as it was corrected.
  void pupilChangedMeanwhileIsRefused_data() {
    QTest::addColumn<bool>("cardSaved");
    QTest::newRow("his card saved") << true;
    QTest::newRow("today's version corrected") << false;
  }
  void pupilChangedMeanwhileIsRefused() {
    QFETCH(bool, cardSaved);
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QString memo, changed;
    QVERIFY(onClass(classId(5), dialogs,
                    [&](TfrmPupilTransferWizard& wizard) {
                      for (int i = 0; i < 5; ++i) next(wizard);
                      QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
                      if (cardSaved) {
                        setUp("update tavn.pupil set phone = '+380441234567' "
                              "where pupil_id = 'TPPL05000001'");
                      } else {
                        OtherWorkstation other(pupilUsers().admin);
                        changed = other.exec(kTodaysVersionCorrected);
                      }
                      next(wizard);
                      memo = wizard.memResult()->toPlainText();
                      // A move that went through (the fault) ends the wizard as done.
                      if (memo == "Вибрані учні успішно переведені")
                        next(wizard);
                      else
                        cancel(wizard);
                    },
                    {"OK", "Так"}));
    QCOMPARE(changed, QString());
    QCOMPARE(dialogs.texts().value(1), kFailure);
    QCOMPARE(memo, QString("Учня Дорошенко Марта Ігорівна змінено іншим користувачем. Оновіть "
                           "дані та повторіть операцію."));
    QCOMPARE(db("select string_agg(department_id, ' ' order by pupil_id) from tavn.pupil "
                "where pupil_id like 'TPPL0500000_'"),
             QString("TDEP2505A0 TDEP2505A0"));
    if (!cardSaved)
      QCOMPARE(db("select department_id || '/' || address_of_location from tavn.hist_pupil "
                  "where pupil_id = 'TPPL05000001' and actual_from = current_date"),
               QString("TDEP2505A0/вул. Виправлена, 5"));
  }

  // A pupil whose class was changed only today: yesterday's version holds the class he had
  // before, and the move keeps it as it is, never writing over it the class he had for a day.
  void yesterdaysVersionIsNeverReplaced() {
    setUp("insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, "
          "department_id, school_id) values "
          "('TPPL05000001', current_date - 1, 'Дорошенко', 'Марта', 'TDEP2504A0', 7), "
          "('TPPL05000001', current_date, 'Дорошенко', 'Марта', 'TDEP2505A0', 7)");
    logOn(**main_, pupilUsers().clerk);
    ScopedDialogResponder dialogs;
    QString result;
    QVERIFY(onClass(classId(5), dialogs, [&](TfrmPupilTransferWizard& wizard) {
      for (int i = 0; i < 6; ++i) next(wizard);
      result = wizard.memResult()->toPlainText();
      next(wizard);
    }));
    QCOMPARE(result, QString("Вибрані учні успішно переведені"));
    QCOMPARE(db("select string_agg(actual_from - current_date || '/' || department_id, ' ' "
                "order by actual_from) from tavn.hist_pupil where pupil_id = 'TPPL05000001'"),
             QString("-1/TDEP2504A0 0/TDEP2606A000"));
  }

  // Next year's classes made from the zero class and from the twelfth (the classes' wizard):
  // the zero class goes on to the first, the twelfth is the last and goes nowhere (never to
  // the zero class that follows it in number).
  void nextYearClassOfTheZeroClass() {
    setUp("delete from tavn.department where department_id in ('TDEP2601A000', 'TDEP2613A000')");
    logOnMain(pupilUsers().admin, kSchoolPassword);
    ora::TOracleQuery transfer(dmMain->ossnMain);
    transfer.SQL = QStringList{
        "begin :result := pck_department.transfer_deps(i_dep_list => :dep_list); end;"};
    transfer.DeclareVariable("result", ora::VarType::String);
    transfer.DeclareVariable("dep_list", ora::VarType::String);
    transfer.SetVariable("dep_list", classId(13) + "," + classId(12));
    transfer.Execute();
    dmMain->ossnMain->Commit();
    QCOMPARE(db("select string_agg(department_name || ':' || parallel_id, ' ' "
                "order by department_name) from tavn.department "
                "where study_year_id = 2026 and parallel_id in (1, 13)"),
             QString("1-А:1"));
    QVERIFY2(transfer.GetVariable("result").toString().contains("12-А (випускний клас)"),
             qPrintable(transfer.GetVariable("result").toString()));
  }

  // The routine called directly: whole-call faults raise, faults of single pupils come back
  // as lines and leave everything unwritten. Each list is written here joined by ",", and goes
  // to the server as an array.
  void serverChecksWhateverIsSent_data() {
    QTest::addColumn<bool>("teacher");
    QTest::addColumn<QString>("pupils");
    QTest::addColumn<QString>("department");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("errorList");
    QTest::newRow("no right") << true << "TPPL05000001" << "TDEP2606A000" << 1 << 3 << "-1"
                              << 20500 << "";
    QTest::newRow("a date tomorrow") << false << "TPPL05000001" << "TDEP2606A000" << 1 << -1
                                     << "-1" << 20570 << "";
    QTest::newRow("graduate and go on two days ago")
        << false << "TPPL09000001" << "TDEP2610A000" << 2 << 2 << "8" << 20570 << "";
    QTest::newRow("destination of another parallel")
        << false << "TPPL05000001" << "TDEP2610A000" << 1 << 3 << "-1" << 20572 << "";
    QTest::newRow("the zero class from the eleventh")
        << false << "TPPL11000009" << "TDEP2613A000" << 1 << 3 << "-1" << 20572 << "";
    QTest::newRow("graduation into a class")
        << false << "TPPL09000001" << "TDEP2610A000" << 3 << 3 << "8" << 20572 << "";
    QTest::newRow("graduation the fifth class does not offer")
        << false << "TPPL05000001" << "" << 3 << 3 << "-1" << 20572 << "";
    QTest::newRow("lists of different length")
        << false << "TPPL05000001,TPPL05000002" << "TDEP2606A000" << 1 << 3 << "-1" << 20572
        << "";
    QTest::newRow("a pupil of another class")
        << false << "TPPL05000001,TPPL09000001" << "TDEP2606A000" << 1 << 3 << "-1,-1"
        << 20571 << "";
    QTest::newRow("an expelled pupil")
        << false << "TPPL09000001,TPPL09000003" << "TDEP2610A000" << 2 << 3 << "8,8" << 0
        << "Гончар Остап Петрович: стан учня \"Відрахований\" не дозволяє переведення.";
    // A key of another school's pupil refuses the whole call, as every write refuses one.
    QTest::newRow("a pupil of another school")
        << false << "TPPL11000009,TPPL00000002" << "" << 3 << 3 << "-1,-1" << 20127 << "";
    QTest::newRow("a document of the senior classes")
        << false << "TPPL09000001" << "" << 3 << 3 << "10" << 0
        << "Андрієнко Богдан Олегович: документ з кодом 10 не видається за цієї операції.";
    QTest::newRow("a document on a plain move")
        << false << "TPPL05000001" << "TDEP2606A000" << 1 << 3 << "8" << 0
        << "Дорошенко Марта Ігорівна: документ з кодом 8 не видається за цієї операції.";
    QTest::newRow("a state after the date")
        << false << "TPPL09000002" << "" << 3 << 400 << "-1" << 0 << "";
  }
  void serverChecksWhateverIsSent() {
    QFETCH(bool, teacher);
    QFETCH(QString, pupils);
    QFETCH(QString, department);
    QFETCH(int, type);
    QFETCH(int, daysBack);
    QFETCH(QString, documents);
    QFETCH(int, code);
    QFETCH(QString, errorList);
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'EXISTS_GRADUATE_12'");
    logOnMain(teacher ? pupilUsers().teacher : pupilUsers().clerk, kSchoolPassword);
    const QString before = db("select count(*) || '/' || count(distinct pupil_id) "
                              "from tavn.hist_pupil_state");
    ServerAnswer answer;
    if (daysBack == 400) {
      // A state dated after the graduation's date: the pupil was enrolled later.
      setUp(QString("update tavn.hist_pupil_state set actual_from = '%1' "
                    "where pupil_id = 'TPPL09000002'")
                .arg(today_.addDays(-5).toString(Qt::ISODate)));
      answer = transferCall(pupils.split(','), QVariant(), type, today_.addDays(-10),
                            documents.split(','));
      QCOMPARE(answer.code, 0);
      QVERIFY2(answer.errorList.startsWith("Бондар Ярина Іванівна: останній стан учня датовано"),
               qPrintable(answer.errorList));
    } else {
      answer = transferCall(pupils.split(','),
                            department.isEmpty() ? QVariant() : QVariant(department), type,
                            today_.addDays(-daysBack), documents.split(','));
      QCOMPARE(answer.code, code);
      QCOMPARE(answer.errorList, errorList);
    }
    QCOMPARE(db("select count(*) || '/' || count(distinct pupil_id) from tavn.hist_pupil_state"),
             before);
    QCOMPARE(db("select count(*) from tavn.pupil where department_id like 'TDEP26%'"),
             QString("0"));
  }

  // The lists are arrays on the server: a key holding "," or a quote stays one key (and is
  // not found), and an empty list is refused; nothing is written.
  void listsGoAsArrays_data() {
    QTest::addColumn<QStringList>("pupils");
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("errorList");
    QTest::newRow("a key holding a comma")
        << QStringList{"TPPL05000001", "TPPL05000002,\"x"} << QStringList{"-1", "-1"} << 0
        << "Учня з кодом \"TPPL05000002,\"x\" не знайдено.";
    QTest::newRow("no pupil") << QStringList{} << QStringList{} << 20572 << "";
  }
  void listsGoAsArrays() {
    QFETCH(QStringList, pupils);
    QFETCH(QStringList, documents);
    QFETCH(int, code);
    QFETCH(QString, errorList);
    logOnMain(pupilUsers().clerk, kSchoolPassword);
    const ServerAnswer answer =
        transferCall(pupils, "TDEP2606A000", 1, today_.addDays(-3), documents);
    QCOMPARE(answer.code, code);
    QCOMPARE(answer.errorList, errorList);
    QCOMPARE(db("select count(*) from tavn.pupil where department_id like 'TDEP26%'"),
             QString("0"));
  }

 private:
  // The text of the checked operation.
  static QString checkedOperation(TfrmPupilTransferWizard& wizard) {
    for (QRadioButton* button : wizard.rgOperation()->findChildren<QRadioButton*>())
      if (button->isChecked()) return button->text();
    return {};
  }
};

TAVN_TEST_MAIN(TestPupilTransfer)
#include "tst_pupiltransfer.moc"
