// The foreign-language wizard as users meet it, opened from the pupil list: the rules that pass
// a pupil by (3, 4 and 5) as a table of operations over pupils of several language
// combinations, with the preview's lines and what the server wrote; "Виконати" off when every
// pupil is passed by; the year chosen for a pupil without a class; a preview gone stale while
// the wizard stood open; and the server's own refusals.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "PupilTestSupport.h"
#include "PupilWizardSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fPupilGroupOperationWizard.h"
#include "uRealizeMainFormInterfaces.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// School 7. Class 5-А of 2025 with five pupils of five language combinations (none; English
// first; German first; English and French; German, French and English as the third) and one
// who left the school; 6-Б of 2025 with two pupils without a first language; 4-А of 2024 with
// one pupil; an external pupil without a class; a pupil of another school.
const char kFixture[] = R"(
delete from tavn.mc_child; delete from tavn.mc_alien; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'), (8, 'Гімназія № 8')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id) values
  ('TFDEP0000001', '5-А', 2025, 5, 'А', 7), ('TFDEP0000002', '6-Б', 2025, 6, 'Б', 7),
  ('TFDEP0000003', '4-А', 2024, 4, 'А', 7);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id) values
  ('TFPPL0000001', 'Антоненко', 'Олег', 'Іванович', 1, 'TFDEP0000001', 7),
  ('TFPPL0000002', 'Бондар', 'Ірина', null, 0, 'TFDEP0000001', 7),
  ('TFPPL0000003', 'Вовк', 'Петро', 'Петрович', 1, 'TFDEP0000001', 7),
  ('TFPPL0000004', 'Гнатюк', 'Оля', 'Андріївна', 0, 'TFDEP0000001', 7),
  ('TFPPL0000005', 'Д''яченко', 'Ґанна', 'Юріївна', 0, 'TFDEP0000001', 7),
  ('TFPPL0000006', 'Єрмак', 'Лев', 'Олегович', 1, 'TFDEP0000001', 7),
  ('TFPPL0000007', 'Жук', 'Марта', 'Ігорівна', 0, 'TFDEP0000002', 7),
  ('TFPPL0000008', 'Зорян', 'Віктор', 'Ігорович', 1, 'TFDEP0000002', 7),
  ('TFPPL0000009', 'Іщенко', 'Тарас', 'Іванович', 1, 'TFDEP0000003', 7),
  ('TFPPL0000010', 'Кравець', 'Яна', 'Олегівна', 0, null, 7),
  ('TFPPL0000011', 'Остапчук', 'Денис', 'Богданович', 1, null, 8);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select pupil_id, '2025-09-01', case pupil_id when 'TFPPL0000010' then 15 else 1 end
  from tavn.pupil;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
  values ('TFPPL0000006', '2025-10-01', 2), ('TFPPL0000009', '2024-09-01', 1);
insert into tavn.pupil_discipline_link (pupil_discipline_link_id, pupil_id, discipline_link_id)
values ('TFPDL0000001', 'TFPPL0000002', 'DLNK00000001'),
       ('TFPDL0000002', 'TFPPL0000003', 'DLNK00000002'),
       ('TFPDL0000003', 'TFPPL0000004', 'DLNK00000001'),
       ('TFPDL0000004', 'TFPPL0000004', 'DLNK00000007'),
       ('TFPDL0000005', 'TFPPL0000005', 'DLNK00000002'),
       ('TFPDL0000006', 'TFPPL0000005', 'DLNK00000007'),
       ('TFPDL0000007', 'TFPPL0000005', 'DLNK00000010');
)";

// The languages of every pupil of 5-А (who left the school too), as "number:language" by
// pupil: 66-68 the numbers; 4 English, 5 German, 6 French.
QString languagesOf5A() {
  return TestDatabase::instance().value(
      "select string_agg(p.last_name || '=' || coalesce((select string_agg(l.over_discipline_id "
      "|| ':' || l.sub_discipline_id, ' ' order by l.over_discipline_id) from "
      "tavn.pupil_discipline_link l where l.pupil_id = p.pupil_id), ''), '; ' order by "
      "p.pupil_id) from tavn.pupil p where p.department_id = 'TFDEP0000001'");
}

const char kBefore[] =
    "Антоненко=; Бондар=66:4; Вовк=66:5; Гнатюк=66:4 67:6; Д'яченко=66:5 67:6 68:4; Єрмак=";

QStringList lines(QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }

void chooseOperation(TfrmPupilGroupOperationWizard& wizard, const QString& number,
                     const QString& language) {
  QVERIFY(pickFromList(wizard.cbForeignNum(), number));
  QRadioButton* radio = language.isEmpty() ? wizard.rbDelete() : wizard.rbAssign();
  QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(5, radio->height() / 2));
  QVERIFY(radio->isChecked());
  QCOMPARE(wizard.cbForeign()->isEnabled(), !language.isEmpty());
  if (!language.isEmpty()) QVERIFY(pickFromList(wizard.cbForeign(), language));
}

// The ticked classes' names, as the grid shows them.
QStringList ticked(TfrmPupilGroupOperationWizard& wizard) {
  QStringList names;
  ora::TOracleDataSet* ds = wizard.odsClass();
  for (ds->First(); !ds->Eof(); ds->Next())
    if (ds->FieldByName("IS_CHECKED")->AsInteger() == 1)
      names << ds->FieldByName("DEPARTMENT_NAME")->AsString();
  ds->First();
  return names;
}

// The check box of the class's row, clicked as the user ticks it.
void clickTick(TfrmPupilGroupOperationWizard& wizard, const QString& className) {
  grids::TDBGridComboEh* grid = wizard.dbgClass();
  QVERIFY(wizard.odsClass()->Locate("DEPARTMENT_NAME", {className}));
  const QModelIndex cell =
      grid->model()->index(wizard.odsClass()->CurrentIndex(), grid->FindColumn("IS_CHECKED"));
  grid->setFocus();
  grid->setCurrentIndex(cell);
  QTest::keyClick(grid, Qt::Key_Space);
}

} // namespace

class TestPupilForeignWizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmPupilTree* list_ = nullptr;

  void openListAt(const QString& pupilId) {
    logOn(**main_, pupilUsers().clerk);
    list_ = openPupilList(**main_);
    QVERIFY(list_);
    QVERIFY(goToPupil(*list_, pupilId));
    QVERIFY(list_->biPupilGroupOperation()->isVisible());
    QVERIFY(list_->biPupilGroupOperation()->isEnabled());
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
  }

  // Each operation over the five combinations of 5-А: the pupils passed by, each with the
  // rules as the preview states them; those the wizard is for; what the server changed
  // (rule 2: another language of the number replaced); and the languages afterwards. The pupil
  // who left the school is never touched.
  void rulesPassPupilsBy_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("language");  // empty: the removal
    QTest::addColumn<QStringList>("passedBy");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("after");
    QTest::newRow("second German")
        << "Друга іноземна мова" << "Німецька мова"
        << QStringList{"5-А: Антоненко Олег Іванович: Правило 3 вик-ся; Правило 4 не вик-ся.",
                       "5-А: Вовк Петро Петрович: Правило 3 не вик-ся; Правило 4 вик-ся.",
                       "5-А: Д'яченко Ґанна Юріївна: Правило 3 не вик-ся; Правило 4 вик-ся."}
        << QStringList{"5-А: Бондар Ірина", "5-А: Гнатюк Оля Андріївна"}
        << "Антоненко=; Бондар=66:4 67:5; Вовк=66:5; Гнатюк=66:4 67:5; "
           "Д'яченко=66:5 67:6 68:4; Єрмак=";
    QTest::newRow("first English")
        << "Іноземна мова" << "Англійська мова"
        << QStringList{"5-А: Бондар Ірина: Правило 3 не вик-ся; Правило 4 вик-ся.",
                       "5-А: Гнатюк Оля Андріївна: Правило 3 не вик-ся; Правило 4 вик-ся.",
                       "5-А: Д'яченко Ґанна Юріївна: Правило 3 не вик-ся; Правило 4 вик-ся."}
        << QStringList{"5-А: Антоненко Олег Іванович", "5-А: Вовк Петро Петрович"}
        << "Антоненко=66:4; Бондар=66:4; Вовк=66:4; Гнатюк=66:4 67:6; "
           "Д'яченко=66:5 67:6 68:4; Єрмак=";
    QTest::newRow("third German")
        << "Іноземна мова (поглиблено)" << "Німецька мова"
        << QStringList{"5-А: Антоненко Олег Іванович: Правило 3 вик-ся; Правило 4 не вик-ся.",
                       "5-А: Бондар Ірина: Правило 3 вик-ся; Правило 4 не вик-ся.",
                       "5-А: Вовк Петро Петрович: Правило 3 не вик-ся; Правило 4 не вик-ся.",
                       "5-А: Д'яченко Ґанна Юріївна: Правило 3 не вик-ся; Правило 4 вик-ся."}
        << QStringList{"5-А: Гнатюк Оля Андріївна"}
        << "Антоненко=; Бондар=66:4; Вовк=66:5; Гнатюк=66:4 67:6 68:5; "
           "Д'яченко=66:5 67:6 68:4; Єрмак=";
    QTest::newRow("first removed")
        << "Іноземна мова" << ""
        << QStringList{"5-А: Гнатюк Оля Андріївна: Правило 5 не вик-ся.",
                       "5-А: Д'яченко Ґанна Юріївна: Правило 5 не вик-ся."}
        << QStringList{"5-А: Бондар Ірина", "5-А: Вовк Петро Петрович"}
        << "Антоненко=; Бондар=; Вовк=; Гнатюк=66:4 67:6; Д'яченко=66:5 67:6 68:4; Єрмак=";
    QTest::newRow("third removed")
        << "Іноземна мова (поглиблено)" << "" << QStringList{}
        << QStringList{"5-А: Д'яченко Ґанна Юріївна"}
        << "Антоненко=; Бондар=66:4; Вовк=66:5; Гнатюк=66:4 67:6; Д'яченко=66:5 67:6; Єрмак=";
  }
  void rulesPassPupilsBy() {
    QFETCH(QString, number);
    QFETCH(QString, language);
    QFETCH(QStringList, passedBy);
    QFETCH(QStringList, changed);
    QFETCH(QString, after);
    QCOMPARE(languagesOf5A(), QString(kBefore));
    openListAt("TFPPL0000001");
    ScopedDialogResponder dialogs;
    QStringList damaged, toChange, result;
    bool executeOn = false;
    QVERIFY(whileShown<TfrmPupilGroupOperationWizard>(
        dialogs,
        [&](TfrmPupilGroupOperationWizard& wizard) {
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsClass());
          QCOMPARE(wizard.cbStudyYear()->currentData().toInt(), 2025);
          QCOMPARE(ticked(wizard), QStringList{"5-А"});
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsForeign());
          chooseOperation(wizard, number, language);
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
          damaged = lines(wizard.memDamaged());
          toChange = lines(wizard.memPupil());
          executeOn = wizard.btnNext()->isEnabled();
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsResult());
          result = lines(wizard.memResult());
          next(wizard);
        },
        [&] { list_->biPupilGroupOperation()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(damaged, passedBy.isEmpty()
                          ? QStringList{"(У жодного учня правила не порушуються)"}
                          : passedBy);
    // Everybody else who studies is listed, also one who has nothing to remove.
    QStringList expectedToChange;
    for (const QString& name : QStringList{"5-А: Антоненко Олег Іванович", "5-А: Бондар Ірина",
                                "5-А: Вовк Петро Петрович", "5-А: Гнатюк Оля Андріївна",
                                "5-А: Д'яченко Ґанна Юріївна"}) {
      bool out = false;
      for (const QString& line : passedBy) out = out || line.startsWith(name + ": ");
      if (!out) expectedToChange << name;
    }
    QCOMPARE(toChange, expectedToChange);
    QVERIFY(executeOn);
    QCOMPARE(result,
             QStringList{"Наступним учням успішно змінено перелік іноземних мов:"} + changed);
    QCOMPARE(languagesOf5A(), after);
  }

  // When the change passes every pupil of the chosen classes by, there is nothing to run. No
  // class chosen is refused on its page.
  void executeOffWhenEveryoneIsPassedBy() {
    openListAt("TFPPL0000007");
    ScopedDialogResponder dialogs;
    QStringList toChange;
    bool executeOn = true;
    QVERIFY(whileShown<TfrmPupilGroupOperationWizard>(
        dialogs,
        [&](TfrmPupilGroupOperationWizard& wizard) {
          next(wizard);
          QCOMPARE(ticked(wizard), QStringList{"6-Б"});
          clickTick(wizard, "6-Б");
          QCOMPARE(ticked(wizard), QStringList{});
          dialogs.answer(klarn::mrOk);
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsClass());
          clickTick(wizard, "6-Б");
          next(wizard);
          chooseOperation(wizard, "Друга іноземна мова", "Французька мова");
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
          toChange = lines(wizard.memPupil());
          executeOn = wizard.btnNext()->isEnabled();
          cancel(wizard, dialogs);
        },
        [&] { list_->biPupilGroupOperation()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QVERIFY(dialogs.texts().contains("Виберіть хоча б один клас."));
    QCOMPARE(toChange,
             QStringList{"(Нема жодного учня, в якого б виконувалися усі необхідні правила)"});
    QVERIFY(!executeOn);
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.pupil_discipline_link where pupil_id in "
                 "('TFPPL0000007', 'TFPPL0000008')"),
             QString("0"));
  }

  // Opened from a pupil without a class, the wizard shows the year the study-year filter
  // names (not the current year) and no class is ticked.
  void pupilWithoutClassShowsTheFilterYear() {
    logOn(**main_, pupilUsers().clerk);
    forms::GetPreference()->SetIntParamByName("STUDY_YEAR_FILTER", 2024);
    list_ = openPupilList(**main_);
    QVERIFY(list_);
    QVERIFY(goToPupil(*list_, "TFPPL0000010"));
    QCOMPARE(list_->odsList()->FieldByName("DEPARTMENT_ID")->AsString(), QString("-1"));
    ScopedDialogResponder dialogs;
    QString year;
    QStringList classes, chosen;
    QVERIFY(whileShown<TfrmPupilGroupOperationWizard>(
        dialogs,
        [&](TfrmPupilGroupOperationWizard& wizard) {
          next(wizard);
          year = wizard.cbStudyYear()->currentData().toString();
          for (int i = 0; i < wizard.cbStudyYear()->count(); ++i)
            classes << wizard.cbStudyYear()->itemData(i).toString();
          chosen = ticked(wizard);
          cancel(wizard, dialogs);
        },
        [&] { list_->biPupilGroupOperation()->trigger(); }));
    QCOMPARE(year, QString("2024"));
    QCOMPARE(classes, (QStringList{"2024", "2025"}));
    QCOMPARE(chosen, QStringList{});
  }

  // Another user gives a pupil English as his second language while the preview of English as
  // the first stands: the server judges him again, passes him by (rule 3), and the result
  // names only the pupils it changed. Another card
  // of a changed pupil read before is refused when it saves (his row has a new version).
  void stalePreviewChangesNothingWrongly() {
    openListAt("TFPPL0000007");
    const QString versionBefore = TestDatabase::instance().value(
        "select xmin::text from tavn.pupil where pupil_id = 'TFPPL0000008'");
    ScopedDialogResponder dialogs;
    QStringList toChange, result;
    QVERIFY(whileShown<TfrmPupilGroupOperationWizard>(
        dialogs,
        [&](TfrmPupilGroupOperationWizard& wizard) {
          next(wizard);
          next(wizard);
          chooseOperation(wizard, "Іноземна мова", "Англійська мова");
          next(wizard);
          toChange = lines(wizard.memPupil());
          SecondSession other(pupilUsers().clerk, kSchoolPassword);
          QCOMPARE(other.exec("call pck_pupil.pupil_discipline_link_insert('TFPPL0000007', 67, "
                              "4)"),
                   QString());
          next(wizard);
          result = lines(wizard.memResult());
          next(wizard);
        },
        [&] { list_->biPupilGroupOperation()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(toChange, (QStringList{"6-Б: Жук Марта Ігорівна", "6-Б: Зорян Віктор Ігорович"}));
    QCOMPARE(result, (QStringList{"Наступним учням успішно змінено перелік іноземних мов:",
                                  "6-Б: Зорян Віктор Ігорович"}));
    QCOMPARE(TestDatabase::instance().value(
                 "select string_agg(pupil_id || ':' || over_discipline_id || ':' || sub_discipline_id, ' ' "
                 "order by pupil_id) from tavn.pupil_discipline_link where pupil_id in "
                 "('TFPPL0000007', 'TFPPL0000008')"),
             QString("TFPPL0000007:67:4 TFPPL0000008:66:4"));
    QVERIFY(TestDatabase::instance().value("select xmin::text from tavn.pupil where pupil_id = "
                                           "'TFPPL0000008'") != versionBefore);
  }

  // An administrator keeps a corrected version of today of a listed pupil's card while the
  // preview stands: the change, which keeps today's version from the pupil's record, would
  // replace it unseen, so the whole change is refused like any stale save in the common words
  // and writes nothing; the user keeps what he chose. Back on the preview (read anew), the
  // change is done.
  void pupilChangedMeanwhileRefusesTheChange() {
    const auto todays = [] {
      return TestDatabase::instance().value(
          "select coalesce(address_of_location, '-') from tavn.hist_pupil "
          "where pupil_id = 'TFPPL0000008' and actual_from = current_date");
    };
    const auto languagesOf6B = [] {
      return TestDatabase::instance().value(
          "select string_agg(pupil_id || ':' || over_discipline_id || ':' || sub_discipline_id, "
          "' ' order by pupil_id) from tavn.pupil_discipline_link where pupil_id in "
          "('TFPPL0000007', 'TFPPL0000008')");
    };
    openListAt("TFPPL0000007");
    ScopedDialogResponder dialogs;
    QStringList refusedResult, result;
    QString number, language, languagesAfterRefusal, todaysAfterRefusal;
    bool onPreview = false;
    QVERIFY(whileShown<TfrmPupilGroupOperationWizard>(
        dialogs,
        [&](TfrmPupilGroupOperationWizard& wizard) {
          next(wizard);
          next(wizard);
          chooseOperation(wizard, "Іноземна мова", "Англійська мова");
          next(wizard);
          QCOMPARE(wizard.ActivePage(), wizard.tsFinish());
          {
            SecondSession other(pupilUsers().admin, kSchoolPassword);
            QCOMPARE(other.exec(
                         "call pck_admin_pupil.hist_pupil_insert(o_doa__rowid => null, "
                         "i_pupil_id => 'TFPPL0000008', i_actual_from => current_date, "
                         "i_passport_number => null, i_passport_series => null, "
                         "i_passport_organ => null, i_passport_date => null, "
                         "i_birth_certificate_series => null, i_birth_certificate_number => null, "
                         "i_birth_certificate_organ => null, i_birth_certificate_date => null, "
                         "i_date_of_birth => null, i_sex_id => 1, "
                         "i_address_of_location => 'вул. Виправлена, 5', "
                         "i_last_name => 'Зорян', i_first_name => 'Віктор', "
                         "i_middle_name => 'Ігорович', i_department_id => 'TFDEP0000002', "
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
          dialogs.answer(klarn::mrOk);
          next(wizard);
          refusedResult = lines(wizard.memResult());
          languagesAfterRefusal = languagesOf6B();
          todaysAfterRefusal = todays();
          QTest::mouseClick(wizard.btnPrevious(), Qt::LeftButton);
          onPreview = wizard.ActivePage() == wizard.tsFinish();
          number = wizard.cbForeignNum()->currentText();
          language = wizard.cbForeign()->currentText();
          next(wizard);
          result = lines(wizard.memResult());
          // Done, the wizard closes; otherwise "Відмінити" closes it.
          if (wizard.ActivePage() == wizard.tsResult())
            next(wizard);
          else
            cancel(wizard, dialogs);
        },
        [&] { list_->biPupilGroupOperation()->trigger(); }));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.texts().value(1), QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(refusedResult,
             QStringList{"Виникла помилка. Перелік іноземних мов учнів не змінено."});
    QCOMPARE(languagesAfterRefusal, QString());
    QCOMPARE(todaysAfterRefusal, QString("вул. Виправлена, 5"));
    QVERIFY(onPreview);
    QCOMPARE(number, QString("Іноземна мова"));
    QCOMPARE(language, QString("Англійська мова"));
    QCOMPARE(result, (QStringList{"Наступним учням успішно змінено перелік іноземних мов:",
                                  "6-Б: Жук Марта Ігорівна", "6-Б: Зорян Віктор Ігорович"}));
    QCOMPARE(languagesOf6B(), QString("TFPPL0000007:66:4 TFPPL0000008:66:4"));
  }

  // The server's own guard, whatever the client sends: right 3, pupils of this school, the
  // number and the language of the dictionary, each pupil as he was read; nothing is written by
  // a refused call. %VERSIONS% stands for the listed pupils' versions now.
  void serverRefusals_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("code");
    QTest::newRow("no right 3") << "teacher"
                                << "call pck_pupil_utils.set_foreign('{TFPPL0000001}', 66, 4, 0, "
                                   "null, %VERSIONS%)"
                                << 20500;
    QTest::newRow("another school")
        << "clerk" << "call pck_pupil_utils.set_foreign('{TFPPL0000001,TFPPL0000011}', 66, 4, 0, "
                      "null, %VERSIONS%)"
        << 20127;
    QTest::newRow("unknown pupil")
        << "clerk" << "call pck_pupil_utils.set_foreign('{TFPPL0000001,NOSUCHPUPIL0}', 66, 4, 0, "
                      "null, %VERSIONS%)"
        << 20510;
    QTest::newRow("not a number") << "clerk"
                                  << "call pck_pupil_utils.set_foreign('{TFPPL0000001}', 12, 4, "
                                     "0, null, %VERSIONS%)"
                                  << 20592;
    QTest::newRow("language not of the number")
        << "clerk"
        << "call pck_pupil_utils.set_foreign('{TFPPL0000001}', 68, 6, 0, null, %VERSIONS%)"
        << 20528;
    // The first pupil as he stands, the second changed since he was read.
    QTest::newRow("changed since read")
        << "clerk" << "call pck_pupil_utils.set_foreign('{TFPPL0000001,TFPPL0000003}', 66, 4, 0, "
                      "null, (%VERSIONS%)[1:1] || '{0}'::varchar[])"
        << 20010;
    QTest::newRow("no versions")
        << "clerk" << "call pck_pupil_utils.set_foreign('{TFPPL0000001}', 66, 4, 0, null)"
        << 20010;
  }
  void serverRefusals() {
    QFETCH(QString, user);
    QFETCH(QString, call);
    QFETCH(int, code);
    const QString login = user == "teacher" ? pupilUsers().teacher : pupilUsers().clerk;
    logOnMain(login, kSchoolPassword);
    const QString listed = call.section("'{", 1).section("}'", 0, 0);
    call.replace("%VERSIONS%",
                 TestDatabase::instance().value(
                     "select 'array[' || string_agg(coalesce(quote_literal(p.xmin::text), "
                     "'null'), ',' order by u.n) || ']::varchar[]' from unnest('{" + listed +
                     "}'::varchar[]) with ordinality u(id, n) left join tavn.pupil p "
                     "on p.pupil_id = u.id"));
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{call};
    QCOMPARE(oraCode([&] { query.Execute(); }), code);
    dmMain->ossnMain->Rollback();
    QCOMPARE(languagesOf5A(), QString(kBefore));
  }
};

TAVN_TEST_MAIN(TestPupilForeignWizard)
#include "tst_pupilforeignwizard.moc"
