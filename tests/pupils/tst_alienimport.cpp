// Importing children of the micro-district from a text file, and the two other windows of the
// register: the reader over the fixture files (the same children from Windows-1251 and from
// UTF-8 with a byte-order mark or LF lines), the wizard driven page by page ("Так" imports the
// good lines and lists the bad ones by number, "Ні" and a server failure leave every table as
// it was), the mismatches wizard offered when the children list opens, and the neighbouring
// schools' editor.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "PupilTestSupport.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmAlienPupil.h"
#include "dmMain.h"
#include "fAlienDictNearSchool.h"
#include "fAlienImportWizard.h"
#include "fAlienPupilMismatchesWizard.h"
#include "fAlienTree.h"
#include "fMainTavn.h"
#include "uAlienImport.h"
#include "uCp1251.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with the neighbour 8 ("Гімн-8", full name "Гімназія № 8") and 9; one street;
// a pupil whose linked card has another first name, and a departed card that differs too.
const char kFixture[] = R"(
delete from tavn.mc_interview; delete from tavn.mc_child; delete from tavn.mc_alien;
delete from tavn.mc_near_school; delete from tavn.hist_pupil_state;
delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7'),
  (8, 'Гімназія № 8'), (9, 'Школа № 9') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.mc_near_school (mc_near_school_id, psevdo, school_id)
  values (8, 'Гімн-8', 7), (9, 'Шк-9', 7);
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('TSTREET00001', 'вул. Шкільна', 7) on conflict do nothing;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, school_id,
                        date_of_birth) values
  ('TPPL00000001', 'Петренко', 'Іван', 'Петрович', 1, 7, '2013-03-01'),
  ('TPPL00000002', 'Сміт', 'Емілія', null, 0, 7, '2013-05-05');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TPPL00000001', '2024-09-01', 1), ('TPPL00000002', '2024-09-01', 1);
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, date_of_register,
                           date_of_depart, school_id) values
  ('TALIEN000001', 'Сміт', 'Емілі', null, 'TSTREET00001', '3', 0, '2013-05-05', '2019-05-01',
   null, 7),
  ('TALIEN000002', 'Петренко', 'Іван', null, 'TSTREET00001', '5', 1, '2013-03-01',
   '2019-05-01', '2025-01-10', 7);
insert into tavn.mc_child (mc_child_id, mc_alien_id, pupil_id) values
  ('TALIEN000001', 'TALIEN000001', 'TPPL00000002'),
  ('TALIEN000002', 'TALIEN000002', 'TPPL00000001');
)";

QString fixture(const QString& name) {
  return QDir(qEnvironmentVariable("TAVN_SOURCE_DIR")).filePath("tests/pupils/fixtures/" + name);
}

QString value(const QString& sql) { return TestDatabase::instance().value(sql); }

// Runs drive on the modal window of type T as soon as it shows (asked every 20 ms, for at most
// ten seconds).
template <typename T>
void whenShown(std::function<void(T*)> drive) {
  auto* timer = new QTimer();
  auto* waited = new int(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, drive] {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!window && ++*waited < 500) return;
    timer->stop();
    timer->deleteLater();
    delete waited;
    if (window) drive(window);
  });
  timer->start(20);
}

// The main window shown and active before a timer waits for a window it opens.
void showMain(shell::TfrmMainTavn& main) {
  main.resize(1000, 700);
  main.show();
  main.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main));
}

// What the tables hold of the register, to compare before and after.
QString registerState() {
  return value("select concat_ws('/', (select count(*) from tavn.mc_alien), "
               "(select count(*) from tavn.mc_child), (select count(*) from tavn.mc_interview))");
}

struct TRun {
  QStringList texts;     // the messages shown
  QString result;        // the result page's text
  QString memo;          // the bad records
  bool memoShown = false;
};

// Walks the wizard from the start to the result with this file, answering the messages of the
// run (the first bad record's question, an error).
TRun runImport(const QString& path, const QStringList& answers) {
  TRun run;
  ScopedDialogResponder dialogs;
  QTimer::singleShot(0, [&] {
    auto* wizard = qobject_cast<TfrmAlienImportWizard*>(QApplication::activeModalWidget());
    if (!wizard) return;
    auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
    next();  // streets
    next();  // schools
    next();  // the file
    QLineEdit* name = wizard->edtFileName();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    typeText(name, path);
    next();  // the year: the current one stands first
    QCOMPARE(wizard->odsYear()->FieldByName("STUDY_YEAR_ID")->AsString(), QString("2025"));
    next();  // finish
    for (const QString& answer : answers) dialogs.click(answer);
    next();  // "Виконати"
    run.result = wizard->lblResult()->text();
    run.memo = wizard->memErrors()->toPlainText();
    run.memoShown = !wizard->memErrors()->isHidden();
    if (wizard->IsFinished)
      next();
    else
      wizard->SetModalResult(klarn::mrCancel);
  });
  dialogs.leaveOpen();
  AlienImportWizardExecute(nullptr);
  run.texts = dialogs.texts();
  return run;
}

} // namespace

class TestAlienImport : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() {
    main_.reset();
    QCOMPARE(DmAlienPupilUseCount(), 0);
  }

  // The same children whatever the file's code page and line ends; blank lines and the end
  // character are skipped.
  void readerTakesEveryEncoding_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("Windows-1251, CR LF, 0x1A") << "children-cp1251.txt" << "Windows-1251";
    QTest::newRow("UTF-8 with BOM") << "children-utf8-bom.txt" << "UTF-8";
    QTest::newRow("UTF-8, LF only") << "children-utf8-lf.txt" << "UTF-8";
  }
  void readerTakesEveryEncoding() {
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    TAlienImportFile read;
    QString error;
    QVERIFY2(ReadAlienImportFile(fixture(file), read, error), qPrintable(error));
    QCOMPARE(read.encoding, encoding);
    QCOMPARE(read.lines.size(), 9);
    QCOMPARE(read.lines[0].fields,
             (QStringList{"вул. Шкільна", "3, кв. 1", "Ковальчук", "Ґанна", "Іванівна", "ж",
                          "01.09.2015", "Ковальчук", "Ірина", "Петрівна", "Гімн-8", "4", "", ""}));
    QCOMPARE(read.lines[2].fields.value(2), QString("Д'яченко"));
    QCOMPARE(read.lines[6].fields.value(2).size(), kAlienImportValueLength);
    // A short line gets its missing fields empty.
    QCOMPARE(read.lines[8].fields.size(), kAlienImportFields);
    QCOMPARE(read.lines[8].fields.value(3), QString("Марко"));
  }

  // One line as the server gets it, or the reason it is a bad record.
  void lineBecomesParameters_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("street of another case")
        << "ВУЛ. ШКІЛЬНА\t5\tБойко\tПетро\t\tч\t02.10.2016\t\t\t\tГімназія № 8\t3"
        << "street=0 school=8 form=3 reason= note= sex=1";
    QTest::newRow("unknown school with a comment")
        << "вул. Шкільна\t7\tДяк\tОлена\t\tЖ\t03.03.2014\t\t\t\tШкола в Києві\t5\t\tвада зору"
        << "street=TSTREET00001 school= form=5 reason=0 note=Школа в Києвівада зору sex=0";
    QTest::newRow("unknown school, known reason")
        << "вул. Шкільна\t7\tДяк\tОлена\t\tж\t03.03.2014\t\t\t\tДесь\t\tнеточна НАЗВА школи\t"
        << "street=TSTREET00001 school= form= reason=0 note=Десь sex=0";
    QTest::newRow("impossible date")
        << "вул. Шкільна\t9\tМельник\tТарас\t\tч\t31.02.2015"
        << "bad: П.І.Б.: \"Мельник Тарас\"; Поле \"Дата\" некоректне";
    QTest::newRow("class with a letter")
        << "вул. Шкільна\t9\tМельник\tТарас\t\tч\t01.02.2015\t\t\t\t\t5-А"
        << "bad: П.І.Б.: \"Мельник Тарас\"; Поле \"Клас\" має бути цілим числом від 0 до 13";
    QTest::newRow("twenty digits")
        << "вул. Шкільна\t9\tМельник\tТарас\t\tч\t01.02.2015\t\t\t\t\t12345678901234567890"
        << "bad: П.І.Б.: \"Мельник Тарас\"; Поле \"Клас\" має бути цілим числом від 0 до 13";
    QTest::newRow("fifteen fields")
        << "a\tb\tМельник\tТарас\te\tч\t01.02.2015\th\ti\tj\tk\t1\tm\tn\to"
        << "bad: П.І.Б.: \"Мельник Тарас\"; у рядку 15 полів, а має бути не більше 14";
  }
  void lineBecomesParameters() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    TAlienImportFile file;
    ParseAlienImportBytes(line.toUtf8(), file);
    QCOMPARE(file.lines.size(), 1);
    TAlienImportDictionaries dicts;
    dicts.streets.insert("вул. Шкільна", "TSTREET00001");
    dicts.schoolsByPseudonym.insert("Гімн-8", 8);
    dicts.schoolsByName.insert("Гімназія № 8", 8);
    dicts.reasonsByUpperName.insert("НЕТОЧНА НАЗВА ШКОЛИ", "0");
    QVariantMap params;
    QString name, reason;
    if (!BuildAlienImportParams(file.lines[0], dicts, params, name, reason)) {
      QCOMPARE("bad: " + reason, expected);
      return;
    }
    QCOMPARE(QString("street=%1 school=%2 form=%3 reason=%4 note=%5 sex=%6")
                 .arg(params["i_street_id"].toString(), params["i_study_school_id"].toString(),
                      params["i_form_number"].toString(), params["i_why_not_study_id"].toString(),
                      params["i_note"].toString(), params["i_sex_id"].toString()),
             expected);
  }

  // The birth date: day and month with one digit or two, the year with four.
  void birthDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("one digit each") << "1.9.2019" << QDate(2019, 9, 1);
    QTest::newRow("two digits each") << "01.09.2019" << QDate(2019, 9, 1);
    QTest::newRow("mixed") << "21.3.2018" << QDate(2018, 3, 21);
    QTest::newRow("two-digit year") << "1.9.19" << QDate();
    QTest::newRow("no such day") << "29.2.2019" << QDate();
    QTest::newRow("other separator") << "1/9/2019" << QDate();
  }
  void birthDates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    TAlienImportFile file;
    ParseAlienImportBytes(("вул. Шкільна\t5\tБойко\tПетро\t\tч\t" + text).toUtf8(), file);
    QCOMPARE(file.lines.size(), 1);
    QVariantMap params;
    QString name, reason;
    const bool good = BuildAlienImportParams(file.lines[0], {}, params, name, reason);
    QCOMPARE(good, date.isValid());
    if (good)
      QCOMPARE(params["i_date_of_birth"].toDate(), date);
    else
      QCOMPARE(reason, QString("П.І.Б.: \"Бойко Петро\"; Поле \"Дата\" некоректне"));
  }

  // The encoding is decided over the bytes before the end mark (0x1A): what an old editor left
  // after it, bytes that are no UTF-8, does not turn a UTF-8 file's names into Windows-1251
  // ones; nor is it read as a record.
  void strayBytesAfterTheEndMark() {
    const QByteArray text = QString("вул. Шкільна\t3\tКовальчук\tҐанна\tІванівна\tж\t"
                                    "1.9.2015\r\n").toUtf8();
    for (const QByteArray& tail : {QByteArray("\x1A\xC0\xE0\xFF\xFE"), QByteArray("\x1A")}) {
      TAlienImportFile file;
      ParseAlienImportBytes(text + tail, file);
      QCOMPARE(file.encoding, QString("UTF-8"));
      QCOMPARE(file.lines.size(), 1);
      QCOMPARE(file.lines[0].fields.value(3), QString("Ґанна"));
    }
    // A Windows-1251 file with the mark is read as one still.
    TAlienImportFile file;
    ParseAlienImportBytes(util::ToCp1251(QString::fromUtf8(text)) + "\x1A\xD0\x9F", file);
    QCOMPARE(file.encoding, QString("Windows-1251"));
    QCOMPARE(file.lines[0].fields.value(2), QString("Ковальчук"));
  }

  // A file of the size limit with ten million short lines is read on a thread of its own and
  // its lines taken one by one: the window keeps being painted, the bar moves, and
  // "Відмінити" ends the run with nothing imported.
  void largeFileWithProgressAndCancel() {
    logOn(**main_, pupilUsers().clerk);
    QTemporaryDir dir;
    const QString path = dir.filePath("large.txt");
    {
      QFile out(path);
      QVERIFY(out.open(QIODevice::WriteOnly));
      const QByteArray block = QByteArray("x\n").repeated(1000000);
      for (int i = 0; i < 10; ++i) QCOMPARE(out.write(block), qint64(block.size()));
    }
    QVERIFY(QFileInfo(path).size() <= kAlienImportMaxBytes);
    const QString before = registerState();
    // The event loop's turns while the run goes on, and the bar's highest value.
    int ticks = 0;
    int highest = 0;
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      ++ticks;
      QProgressDialog* bar = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QProgressDialog*>(top);
            found && found->objectName() == "dlgImportProgress" && found->isVisible() &&
            found->labelText().startsWith("Імпорт"))
          bar = found;
      if (!bar || cancelled) return;
      highest = std::max(highest, bar->value());
      if (bar->value() > 0) {
        cancelled = true;
        QPushButton* button = bar->findChild<QPushButton*>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    watch.start(20);
    const TRun run = runImport(path, {"Так"});
    watch.stop();
    QVERIFY(cancelled);
    QVERIFY(highest > 0);
    QVERIFY2(ticks > 5, qPrintable(QString::number(ticks)));
    QCOMPARE(run.result, QString("Імпорт було перервано. Жоден запис не імпортовано."));
    QCOMPARE(registerState(), before);
  }

  // "Так": the three good children are imported with their interviews of the chosen year; the
  // bad records are listed with their numbers, the duplicate in the server's words.
  void yesImportsTheRest() {
    logOn(**main_, pupilUsers().clerk);
    const TRun run = runImport(fixture("children-cp1251.txt"), {"Так"});
    QVERIFY2(run.result.startsWith("Імпортовано записів: 3"), qPrintable(run.result));
    QVERIFY(run.memoShown);
    QStringList numbers;
    for (const QString& line : run.memo.split('\n'))
      if (line.startsWith("Запис №")) numbers << line.section(' ', 1, 1);
    QCOMPARE(numbers, (QStringList{"№4", "№5", "№6", "№7", "№8", "№9"}));
    QVERIFY(run.memo.contains("Дитина з таким прізвищем"));
    QCOMPARE(TestDatabase::instance().rows(
                 "select concat_ws('|', ma.last_name, ma.street_id, ma.sex_id, mi.study_year_id, "
                 "mi.study_school_id, mi.form_number, mi.why_not_study_id, mi.note) from "
                 "tavn.mc_alien ma join tavn.mc_interview mi on mi.mc_child_id = ma.mc_alien_id "
                 "order by ma.last_name"),
             (QStringList{"Бойко|0|1|2025|8|3", "Д'яченко|TSTREET00001|0|2025|5|0|Школа в "
                                                 "Києвівада зору",
                          "Ковальчук|TSTREET00001|0|2025|8|4"}));
  }

  // "Ні" at the first bad record: nothing of the file stays.
  void noLeavesEverything() {
    logOn(**main_, pupilUsers().clerk);
    const QString before = registerState();
    const TRun run = runImport(fixture("children-utf8-bom.txt"), {"Ні"});
    QCOMPARE(run.result, QString("Імпорт було перервано. Жоден запис не імпортовано."));
    QVERIFY(!run.memoShown);
    QCOMPARE(registerState(), before);
  }

  // A server failure in the middle of a long file leaves nothing of it.
  void serverFailureLeavesNothing() {
    logOn(**main_, pupilUsers().clerk);
    TestDatabase& db = TestDatabase::instance();
    db.exec("create or replace function tavn.test_fail_alien() returns trigger language plpgsql "
            "as $$ begin if new.last_name = 'Збій' then raise exception 'disk full'; end if; "
            "return new; end $$; "
            "create trigger test_fail_alien before insert on tavn.mc_alien for each row "
            "execute function tavn.test_fail_alien()");
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 1000; ++i)
      out.write(QString("вул. Шкільна\t%1\t%2\tДитина%1\t\tч\t01.02.2015\t\t\t\tГімн-8\t4\r\n")
                    .arg(i)
                    .arg(i == 500 ? "Збій" : "Учень")
                    .toUtf8());
    out.close();
    const QString before = registerState();
    const TRun run = runImport(path, {"OK"});
    db.exec("drop trigger test_fail_alien on tavn.mc_alien; drop function tavn.test_fail_alien()");
    QCOMPARE(registerState(), before);
    QVERIFY2(run.texts.join('\n').contains("Рядок 500"), qPrintable(run.texts.join('\n')));
  }

  // The children list opens the mismatches wizard in a school: clearing "Усі" is refused, and
  // the chosen pupil's name goes into the card; the departed card is never offered.
  void mismatchesAreMended() {
    logOn(**main_, pupilUsers().clerk);
    showMain(**main_);
    QStringList seen;
    ScopedDialogResponder dialogs;
    whenShown<TfrmAlienPupilMismatchesWizard>([&](TfrmAlienPupilMismatchesWizard* wizard) {
      auto next = [&] { QTest::mouseClick(wizard->btnNext(), Qt::LeftButton); };
      next();
      seen << QString::number(GetDmAlienPupil()->odsDifferences()->RecordCount());
      wizard->cbAll()->click();
      dialogs.answer(klarn::mrOk);
      next();
      seen << wizard->ActivePage()->objectName() + ": " + dialogs.last().text;
      wizard->cbAll()->click();
      next();
      seen << wizard->memFinish()->toPlainText();
      next();
      seen << wizard->memResult()->toPlainText();
      if (wizard->IsFinished)
        next();
      else
        wizard->SetModalResult(klarn::mrCancel);
    });
    dialogs.leaveOpen();
    QVERIFY(clickMenuItem(**main_, "biMicroregion"));
    QCOMPARE(seen, (QStringList{"1",
                                "tsChoice: Не вибрано жодної анкети для виправлень!\nЯкщо ви "
                                "справді не бажаєте нічого виправляти,\nнатисніть кнопку "
                                "\"Відмінити\".",
                                "Буде усунуто розбіжності в анкетах таких учнів:\nСміт Емілія ",
                                "Процес копіювання анкет \nСміт Емілія \nзавершено"}));
    QCOMPARE(value("select first_name from tavn.mc_alien where mc_alien_id = 'TALIEN000001'"),
             QString("Емілія"));
    QVERIFY(openChild<TfrmAlienTree>(**main_));
  }

  // Cancelling the wizard changes nothing and the list opens all the same.
  void cancelledMismatchesChangeNothing() {
    logOn(**main_, pupilUsers().clerk);
    showMain(**main_);
    ScopedDialogResponder dialogs;
    whenShown<TfrmAlienPupilMismatchesWizard>([&](TfrmAlienPupilMismatchesWizard* wizard) {
      dialogs.click("Так");
      QTest::mouseClick(wizard->bbtnCancel(), Qt::LeftButton);
    });
    dialogs.leaveOpen();
    QVERIFY(clickMenuItem(**main_, "biMicroregion"));
    QCOMPARE(value("select first_name from tavn.mc_alien where mc_alien_id = 'TALIEN000001'"),
             QString("Емілі"));
    QVERIFY(openChild<TfrmAlienTree>(**main_));
  }

  // The neighbouring schools: a pseudonym used twice is refused in the server's words and the
  // rows stay; a user without administration only looks; the server refuses his writes and a
  // school kept twice.
  void neighbouringSchools() {
    logOn(**main_, pupilUsers().admin);
    showMain(**main_);
    TfrmAlienDictNearSchool* form = AlienDictNearSchoolExecute(nullptr);
    QVERIFY(form);
    QVERIFY(!form->ViewOnly());
    ora::TOracleDataSetEx* ds = form->odsNearSchoolEditor();
    QCOMPARE(ds->RecordCount(), 2);
    QVERIFY(ds->Locate("PSEVDO", {"Шк-9"}));
    form->dbgMain()->setCurrentIndex(
        form->dbgMain()->model()->index(ds->CurrentIndex(), form->dbgMain()->FindColumn("PSEVDO")));
    enterIntoCell(form->dbgMain(), "Гімн-8");
    {
      ScopedDialogResponder dialogs;
      dialogs.click("OK");
      form->biSave()->trigger();
      QCOMPARE(dialogs.texts(), QStringList{"Сусідня школа з такою короткою назвою вже є."});
    }
    QCOMPARE(ds->FieldByName("PSEVDO")->AsString(), QString("Гімн-8"));
    QCOMPARE(value("select psevdo from tavn.mc_near_school where mc_near_school_id = 9"),
             QString("Шк-9"));
    enterIntoCell(form->dbgMain(), "Школа-9");
    form->biSave()->trigger();
    QCOMPARE(value("select psevdo from tavn.mc_near_school where mc_near_school_id = 9"),
             QString("Школа-9"));
    QCOMPARE(oraCode([] {
               ora::TOracleQuery query(dmMain->ossnMain);
               query.SQL = QStringList{"begin pck_child.mc_near_school_insert(8, 'Ще раз'); end;"};
               query.Execute();
             }),
             1);
    dmMain->ossnMain->Rollback();
    form->close();

    logOn(**main_, pupilUsers().clerk);
    form = AlienDictNearSchoolExecute(nullptr);
    QVERIFY(form);
    QVERIFY(form->ViewOnly());
    QVERIFY(!form->biSave()->isVisible());
    QVERIFY(!form->biInsert()->isVisible());
    QVERIFY(!form->biChooseSchool()->isVisible());
    QVERIFY(oraCode([] {
              ora::TOracleQuery query(dmMain->ossnMain);
              query.SQL = QStringList{"begin pck_child.mc_near_school_delete(8, '1'); end;"};
              query.Execute();
            }) != 0);
    dmMain->ossnMain->Rollback();
    form->close();
  }
};

TAVN_TEST_MAIN(TestAlienImport)
#include "tst_alienimport.moc"
