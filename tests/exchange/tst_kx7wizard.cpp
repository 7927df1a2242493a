// The export for КХ7000 driven as a school's administrator on the test server: the remembered
// folder, the type chosen from its list, the classes of parallel 9 of the study year the day
// falls in, the pupils marked; the file's bytes and the photo as stored; and the wizard's
// refusals (a digit in a name, nothing marked, dates the wrong way round, a folder made on Yes
// or not made); and the demonstration school's ninth and eleventh classes exported as they
// stand.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cKX7Export.h"
#include "fKX7ExportWizard.h"
#include "fMainTavn.h"
#include "uExchangeParts.h"
#include "uFileUtils.h"
#include "uForms.h"

using namespace exchange;
using namespace shell;
using namespace tavn::test;

namespace {

// A school (ЗОШ № 150) with 9-А and 11-А of study year 2026/2027: in 9-А a pupil with a photo
// and privilege 8, one with a passport and privileges 8 and 9, one who left, one with a digit
// in his name; in 11-А one pupil.
const char kFixture[] = R"(
delete from tavn.pupil_privilege where pupil_id like 'TKX7%';
delete from tavn.hist_pupil_state where pupil_id like 'TKX7%';
delete from tavn.pupil where pupil_id like 'TKX7%';
delete from tavn.department where department_id like 'TKX7%';
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id,
                             school_id)
values ('TKX7DEP00001', '9-Т', 2026, 9, 800101), ('TKX7DEP00002', '11-Т', 2026, 11, 800101);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, school_id, sex_id,
                        date_of_birth, department_id, birth_certificate_series,
                        birth_certificate_number, passport_series, passport_number,
                        identification_code, photo, custom1)
values ('TKX7PUP00001', 'Бондаренко', 'Андрій', 'Ігорович', 800101, 1, date '2011-02-03',
        'TKX7DEP00001', 'І-КИ', '100001', null, null, '4012300001',
        '\xffd8ffe000104a46494600'::bytea, 'староста'),
       ('TKX7PUP00002', 'Гнатюк', 'Олена', 'Петрівна', 800101, 0, date '2011-05-06',
        'TKX7DEP00001', 'І-КИ', '100002', 'МК', '200002', null, null, null),
       ('TKX7PUP00003', 'Ярош', 'Ігор', null, 800101, 1, date '2011-07-08',
        'TKX7DEP00001', 'І-КИ', '100003', null, null, null, null, null),
       ('TKX7PUP00004', 'Петренко2', 'Іван', null, 800101, 1, date '2011-09-10',
        'TKX7DEP00001', 'І-КИ', '100004', null, null, null, null, null),
       ('TKX7PUP00005', 'Левчук', 'Марія', 'Олегівна', 800101, 0, date '2009-01-02',
        'TKX7DEP00002', 'І-КИ', '100005', null, null, null, null, null);
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
values ('TKX7PUP00001', timestamp '2020-09-01 08:00', 1),
       ('TKX7PUP00002', timestamp '2020-09-01 08:00', 6),
       ('TKX7PUP00003', timestamp '2020-09-01 08:00', 1),
       ('TKX7PUP00003', timestamp '2024-01-10 08:00', 2),
       ('TKX7PUP00004', timestamp '2020-09-01 08:00', 1),
       ('TKX7PUP00005', timestamp '2020-09-01 08:00', 1);
insert into tavn.pupil_privilege (pupil_id, privilege_id)
values ('TKX7PUP00001', 8), ('TKX7PUP00002', 8), ('TKX7PUP00002', 9);
)";

const QDate kToday(2027, 5, 20);

// Opens the drop-down and clicks the item, as the user does.
void choose(QComboBox* combo, int index) {
  combo->setFocus();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  const QModelIndex item = view->model()->index(index, 0);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  QTRY_VERIFY(!view->isVisible());
}

void tick(QCheckBox* box) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
}

// Space on the marks of the rows whose field reads so, moving with the arrow keys.
void markRows(grids::TDBGridComboEh* grid, ora::TOracleDataSet* ds, const QString& field,
              const QStringList& values) {
  grid->setFocus();
  QStringList rows;
  util::ForEachRecord(ds, [&] { rows << ds->FieldByName(field)->AsString(); });
  const int column = grid->FindColumn("IS_CHECKED");
  grid->setCurrentIndex(grid->model()->index(0, column));
  for (int row = 0; row < rows.size(); ++row) {
    if (row > 0) QTest::keyClick(grid, Qt::Key_Down);
    if (values.contains(rows[row])) QTest::keyClick(grid, Qt::Key_Space);
    QApplication::processEvents();
  }
}

// A value as the file holds it: Windows-1251, without its line's end.
QByteArray inFile(const QString& value) {
  QList<int> refused;
  return KX7Encode({value}, &refused).chopped(2);
}

QStringList rowsOf(ora::TOracleDataSet* ds, const QString& field) {
  QStringList rows;
  util::ForEachRecord(ds, [&] { rows << ds->FieldByName(field)->AsString(); });
  return rows;
}

} // namespace

class TestKX7Wizard : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<TfrmKX7ExportWizard> wizard_;
  QTemporaryDir dir_;
  bool demoLoaded_ = false;

  // The wizard as its item opens it, with the folder remembered from last time.
  TfrmKX7ExportWizard* open(const QString& folder) {
    logOn(**main_, schoolUsers().admin);
    wizard_.reset(forms::CreateForm<TfrmKX7ExportWizard>());
    wizard_->WriteRegString("KX7_file_dir", folder);
    wizard_->WriteRegInteger("KX7_doc_type", -1);
    wizard_->SetClock([] { return kToday; });
    wizard_->RestoreValues();
    wizard_->show();
    return wizard_.get();
  }

  void next() { wizard_->btnNext()->click(); }

  // Start page, the type and the issue date, then the classes of its parallel.
  void toClasses(int type, const QDate& validTill = {}) {
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsDocument());
    QVERIFY(!wizard_->btnNext()->isEnabled());
    choose(wizard_->cbDocType(), type);
    wizard_->deIssued()->setDate(QDate(2027, 6, 20));
    if (validTill.isValid()) wizard_->deValidTill()->setDate(validTill);
    QVERIFY(wizard_->btnNext()->isEnabled());
    next();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    RegisterExchangeParts();
    QVERIFY(dir_.isValid());
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() {
    wizard_.reset();
    main_.reset();
  }

  // Type 0 with two pupils of 9-Т (one with a photo): the file's bytes as the reader takes
  // them, the photo byte for byte, and the values remembered for next time.
  void basicCertificateOfTwoPupils() {
    const QString folder = dir_.filePath("kx7");
    open(folder);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes);  // the folder is made
    toClasses(0);
    QCOMPARE(dialogs.texts(), QStringList{"Вибраної директорії не існує. Створити?"});
    QCOMPARE(wizard_->ActivePage(), wizard_->tsClass());
    QCOMPARE(rowsOf(wizard_->dbgClass()->DataSet(), "DEPARTMENT_NAME"), QStringList{"9-Т"});
    tick(wizard_->chbAllClasses());
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsPupil());
    QCOMPARE(rowsOf(wizard_->odsPupil(), "FIO"),
             (QStringList{"Бондаренко Андрій Ігорович", "Гнатюк Олена Петрівна",
                          "Гнатюк Олена Петрівна", "Петренко2 Іван"}));
    QCOMPARE(rowsOf(wizard_->odsPupil(), "IS_NUMBER"), (QStringList{"0", "0", "0", "1"}));
    // The pupil who cannot be exported is painted red, the others not.
    for (int row : {0, 3}) {
      grids::TCellParams cell;
      cell.row = row;
      cell.column = wizard_->dbgPupil()->FindColumn("IS_NUMBER");
      wizard_->dbgPupil()->OnGetCellParams(wizard_->dbgPupil(), cell);
      QCOMPARE(cell.background == QColor(Qt::red), row == 3);
    }
    // The first row of each of the first two pupils: privilege 8.
    wizard_->dbgPupil()->setFocus();
    wizard_->dbgPupil()->setCurrentIndex(
        wizard_->dbgPupil()->model()->index(0, wizard_->dbgPupil()->FindColumn("IS_CHECKED")));
    QTest::keyClick(wizard_->dbgPupil(), Qt::Key_Space);
    QTest::keyClick(wizard_->dbgPupil(), Qt::Key_Down);
    QTest::keyClick(wizard_->dbgPupil(), Qt::Key_Space);
    QApplication::processEvents();
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsFinish());
    QCOMPARE(wizard_->lblFinish()->text(), QString("Вибрані дані для експорту"));
    QVERIFY(wizard_->memFinish()->toPlainText().contains("9-Т  Гнатюк Олена Петрівна"));
    next();
    QVERIFY2(wizard_->ActivePage() == wizard_->tsResult(),
             qPrintable(dialogs.texts().join('\n') + '\n' + dialogs.problems().join('\n') +
                        '\n' + wizard_->memFinish()->toPlainText()));
    QCOMPARE(dialogs.count(), 1);

    QFile file(folder + "/AM_Export_File.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QList<QByteArray> written = bytes.split('\n');
    QCOMPARE(written.size(), 3);  // two lines, each ended by CR LF
    QVERIFY(written[0].endsWith('\r') && written[1].endsWith('\r') && written[2].isEmpty());
    const QString photoName = QString::fromLatin1(written[0]).section('|', 13, 13);
    QVERIFY2(photoName.startsWith("PHOTO_FOR_KX7000\\") && photoName.endsWith(".jpg"),
             qPrintable(photoName));
    const QString key = photoName.mid(17, 12);
    QVERIFY(KX7FileNameIsValid(key));
    QList<int> refused;
    const QByteArray expected = KX7Encode(
        {"Бондаренко|Андрій|Ігорович|0|03.02.2011|0|І-КИ|100001|0|4012300001|2|01.09.2026|"
         "30.05.2027|" + photoName + "|староста|||0|20.06.2027|||9-Т||||Graduated",
         "Гнатюк|Олена|Петрівна|1|06.05.2011|1|МК|200002|0||2|01.09.2026|30.05.2027|||||0|"
         "20.06.2027|||9-Т||||Graduated"},
        &refused);
    QCOMPARE(bytes, expected);
    QFile photo(folder + "/PHOTO_FOR_KX7000/" + key + ".jpg");
    QVERIFY(photo.open(QIODevice::ReadOnly));
    QCOMPARE(photo.readAll(), QByteArray::fromHex("ffd8ffe000104a46494600"));
    QVERIFY(wizard_->memResult()->toPlainText().startsWith("Файл експорту успішно створено"));

    // Opened again, it shows what was chosen.
    wizard_.reset(forms::CreateForm<TfrmKX7ExportWizard>());
    wizard_->RestoreValues();
    QCOMPARE(wizard_->cbDocType()->currentIndex(), 0);
    QCOMPARE(wizard_->deIssued()->date(), QDate(2027, 6, 20));
    QVERIFY(wizard_->edFolder()->text().endsWith("kx7"));
  }

  // The pupil's ticket: the parallels page, field 11 as 3 without a privilege, "Дійсний до".
  void ticketWithItsValidity() {
    const QString folder = dir_.path();
    open(folder);
    toClasses(2, QDate(2031, 6, 30));
    QCOMPARE(wizard_->ActivePage(), wizard_->tsParallel());
    QCOMPARE(rowsOf(wizard_->dbgParallel()->DataSet(), "PARALLEL_NAME"), (QStringList{"9", "11"}));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      next();
      QCOMPARE(dialogs.texts(), QStringList{"Не вибрано жодної паралелі."});
    }
    markRows(wizard_->dbgParallel(), wizard_->dbgParallel()->DataSet(), "PARALLEL_NAME", {"11"});
    next();
    QCOMPARE(rowsOf(wizard_->dbgClass()->DataSet(), "DEPARTMENT_NAME"), QStringList{"11-Т"});
    tick(wizard_->chbAllClasses());
    next();
    tick(wizard_->chbAllPupils());
    next();
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsResult());
    QFile file(folder + "/PT_Export_File.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<int> refused;
    QCOMPARE(file.readAll(),
             KX7Encode({"Левчук|Марія|Олегівна|1|02.01.2009|0|І-КИ|100005|0||3|01.09.2026|"
                        "30.05.2027|||||0|20.06.2027|30.06.2031||11-Т||||Graduated"},
                       &refused));
  }

  // A missing document is listed; the export waits for "Так", shows the summary, and
  // the next "Виконати" writes the file.
  void missingValuesAskFirst() {
    setUp("update tavn.pupil set birth_certificate_number = null, birth_certificate_series = null "
          "where pupil_id = 'TKX7PUP00005'");
    const QString folder = dir_.filePath("missing");
    QVERIFY(QDir().mkpath(folder));
    open(folder);
    toClasses(1);
    tick(wizard_->chbAllClasses());
    next();
    tick(wizard_->chbAllPupils());
    next();
    QCOMPARE(wizard_->lblFinish()->text(), QString("В даних для експорту присутні помилки"));
    QCOMPARE(wizard_->memFinish()->toPlainText(),
             QString("В учня Левчук Марія Олегівна не заповнене поле Серія документа\n"
                     "В учня Левчук Марія Олегівна не заповнене поле Номер документа"));
    const QString file = folder + "/AF_Export_File.txt";
    for (int answer : {int(klarn::mrNo), int(klarn::mrYes)}) {
      ScopedDialogResponder dialogs;
      dialogs.answer(answer);
      next();
      QCOMPARE(dialogs.texts(),
               QStringList{"Дані, які потрібно експортувати містять помилки. Продовжити?"});
      QCOMPARE(wizard_->ActivePage(), wizard_->tsFinish());
      QVERIFY(!QFile::exists(file));
    }
    QCOMPARE(wizard_->lblFinish()->text(), QString("Вибрані дані для експорту"));
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsResult());
    QVERIFY(QFile::exists(file));
  }

  // The wizard's refusals, each leaving it on its page.
  void refusals() {
    open(dir_.path());
    next();
    choose(wizard_->cbDocType(), 2);
    wizard_->deIssued()->setDate(QDate(2027, 6, 20));
    wizard_->deValidTill()->setDate(QDate(2027, 6, 1));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      next();
      QCOMPARE(dialogs.texts(),
               QStringList{"Дата видачі більша за дату закінчення дії. Змініть дати."});
      QCOMPARE(wizard_->ActivePage(), wizard_->tsDocument());
    }
    // A folder that cannot be made is named.
    QFile blocker(dir_.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    wizard_->WriteRegString("KX7_file_dir", dir_.filePath("file/sub"));
    wizard_->RestoreValues();
    choose(wizard_->cbDocType(), 2);
    wizard_->deIssued()->setDate(QDate(2027, 6, 20));
    wizard_->deValidTill()->setDate(QDate(2031, 6, 1));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
      next();
      QCOMPARE(dialogs.count(), 2);
      QVERIFY(dialogs.last().text.startsWith("Неможливо створити директорію "));
      QCOMPARE(wizard_->ActivePage(), wizard_->tsDocument());
    }
    // A digit in a marked pupil's name keeps the pupils' page.
    wizard_->WriteRegString("KX7_file_dir", dir_.path());
    wizard_->RestoreValues();
    choose(wizard_->cbDocType(), 0);
    wizard_->deIssued()->setDate(QDate(2027, 6, 20));
    next();
    tick(wizard_->chbAllClasses());
    next();
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      next();
      QCOMPARE(dialogs.texts(), QStringList{"Не вибрано жодного учня."});
    }
    tick(wizard_->chbAllPupils());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      next();
      QCOMPARE(dialogs.texts(),
               QStringList{"В П.І.Б. учня Петренко2 Іван присутні цифри, що заборонено."});
      QCOMPARE(wizard_->ActivePage(), wizard_->tsPupil());
    }
  }

  // A user without the pupils' right is told so; the wizard stays where it was.
  void pupilsRightIsNeeded() {
    logOn(**main_, schoolUsers().teacher);
    wizard_.reset(forms::CreateForm<TfrmKX7ExportWizard>());
    wizard_->WriteRegString("KX7_file_dir", dir_.path());
    wizard_->SetClock([] { return kToday; });
    wizard_->RestoreValues();
    wizard_->show();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    toClasses(0);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Особові дані учнів можуть переглядати лише "
                                            "користувачі з правом \"Облік учнів\""),
             qPrintable(dialogs.last().text));
    QCOMPARE(wizard_->ActivePage(), wizard_->tsDocument());
  }

  // 30 June still exports the study year that ends; 1 July the one that begins.
  void studyYearByTheDay() {
    logOn(**main_, schoolUsers().admin);
    for (auto [day, classes] : {std::pair{QDate(2027, 6, 30), QStringList{"9-Т"}},
                                std::pair{QDate(2027, 7, 1), QStringList{}}}) {
      wizard_.reset(forms::CreateForm<TfrmKX7ExportWizard>());
      wizard_->WriteRegString("KX7_file_dir", dir_.path());
      wizard_->SetClock([day] { return day; });
      wizard_->RestoreValues();
      wizard_->show();
      toClasses(0);
      QCOMPARE(rowsOf(wizard_->dbgClass()->DataSet(), "DEPARTMENT_NAME"), classes);
    }
  }

  // The demonstration school as its administrator finds it: every pupil of the 9-А and the
  // 11-А passes the wizard's checks, and each line carries the pupil's document, the mark of
  // the certificate (privilege 8: 2, 9: 1, none: 0) and the photo, byte for byte.
  void demonstrationSchool_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("marks");  // field 11 of the lines, sorted
    QTest::newRow("9-А, basic") << 0 << "DEMODEPC0901" << "AM_"
                                << QStringList{"0", "0", "2", "2", "2", "2"};
    QTest::newRow("11-А, complete") << 1 << "DEMODEPC1101" << "AF_"
                                    << QStringList{"1", "2", "2", "2", "2", "2"};
  }
  void demonstrationSchool() {
    QFETCH(int, type);
    QFETCH(QString, department);
    QFETCH(QString, prefix);
    QFETCH(QStringList, marks);
    if (!demoLoaded_) {
      const QDir demo(TAVN_DEMO_DIR);
      for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        QFile sql(demo.filePath(file));
        QVERIFY(sql.open(QIODevice::ReadOnly));
        setUp(QString::fromUtf8(sql.readAll()));
      }
      demoLoaded_ = true;
    }
    // The fixture of every case made the test school the installation's: the demonstration
    // school is again.
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'SCHOOL_ID'");
    TestDatabase& db = TestDatabase::instance();
    const int year = db.value("select (extract(year from current_date) - case when "
                              "extract(month from current_date) < 9 then 1 else 0 end)::integer")
                         .toInt();
    // The pupils of the class, each as "full name|series|number|mark|photo in hex".
    const QStringList pupils = db.rows(
        "select concat_ws(' ', p.last_name, p.first_name, p.middle_name) || '|' || "
        "coalesce(p.passport_series, p.birth_certificate_series) || '|' || "
        "coalesce(p.passport_number, p.birth_certificate_number) || '|' || "
        "coalesce((select case max(pp.privilege_id) when 8 then '2' when 9 then '1' end "
        "  from tavn.pupil_privilege pp where pp.pupil_id = p.pupil_id "
        "   and pp.privilege_id in (8, 9)), '0') || '|' || coalesce(encode(p.photo, 'hex'), '') "
        "from tavn.pupil p where p.department_id = '" + department + "'");
    QCOMPARE(pupils.size(), 6);

    const QString folder = dir_.filePath("demo" + prefix);
    QVERIFY(QDir().mkpath(folder));
    logOn(**main_, schoolUsers().admin);
    wizard_.reset(forms::CreateForm<TfrmKX7ExportWizard>());
    wizard_->WriteRegString("KX7_file_dir", folder);
    wizard_->SetClock([year] { return QDate(year + 1, 5, 20); });
    wizard_->RestoreValues();
    wizard_->show();
    toClasses(type);
    const QString name = type == 0 ? "9-А" : "11-А";
    QVERIFY(rowsOf(wizard_->dbgClass()->DataSet(), "DEPARTMENT_NAME").contains(name));
    markRows(wizard_->dbgClass(), wizard_->dbgClass()->DataSet(), "DEPARTMENT_NAME", {name});
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsPupil());
    tick(wizard_->chbAllPupils());
    next();
    QCOMPARE(wizard_->lblFinish()->text(), QString("Вибрані дані для експорту"));
    next();
    QCOMPARE(wizard_->ActivePage(), wizard_->tsResult());

    QFile file(folder + "/" + prefix + "Export_File.txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines.takeLast().isEmpty());
    QCOMPARE(lines.size(), pupils.size());
    QMap<QByteArray, QStringList> byName;
    for (const QString& pupil : pupils)
      byName.insert(inFile(pupil.section('|', 0, 0)), pupil.split('|'));
    int photos = 0;
    QStringList written;
    for (const QByteArray& line : std::as_const(lines)) {
      const QList<QByteArray> fields = line.chopped(1).split('|');
      QCOMPARE(fields.size(), 26);
      QCOMPARE(fields[25], QByteArray("Graduated"));
      QByteArray fullName = fields[0] + ' ' + fields[1];
      if (!fields[2].isEmpty()) fullName += ' ' + fields[2];
      QVERIFY2(byName.contains(fullName), line.constData());
      const QStringList expected = byName.take(fullName);
      QCOMPARE(fields[6], inFile(expected[1]));
      QCOMPARE(fields[7], inFile(expected[2]));
      QCOMPARE(QString::fromLatin1(fields[10]), expected[3]);
      written << QString::fromLatin1(fields[10]);
      QCOMPARE(fields[21], inFile(name));
      QCOMPARE(fields[13].isEmpty(), expected[4].isEmpty());
      if (expected[4].isEmpty()) continue;
      ++photos;
      QFile photo(folder + "/" + QString::fromLatin1(fields[13]).replace('\\', '/'));
      QVERIFY2(photo.open(QIODevice::ReadOnly), qPrintable(photo.fileName()));
      QCOMPARE(photo.readAll(), QByteArray::fromHex(expected[4].toLatin1()));
    }
    QCOMPARE(photos, 2);
    written.sort();
    QCOMPARE(written, marks);
  }
};

TAVN_TEST_MAIN(TestKX7Wizard)
#include "tst_kx7wizard.moc"
