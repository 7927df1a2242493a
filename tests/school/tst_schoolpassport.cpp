// The school passport as users meet it: the administrator of a school edits the passport of
// the installation's own school (opened as the main menu's "Паспорт школи" opens it); the
// postal index, school-kindergarten and boarding rules; the logo recompressed to fit 256 kB
// and a file that is no picture refused; the special-needs profiles; a teacher sees the
// passport read-only; the server keeps the rules and the right whatever the client sends.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDBCheckListBoxAdv.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fSchoolPassportEditor.h"
#include "uOpeners.h"
#include "uToolbar.h"

using namespace school;
using namespace tavn::test;

namespace {

// The installation serves school 31, whose passport exists; a school-kindergarten of the
// register makes kind 84 one of the kinds offered.
const char kFixture[] = R"(
delete from tavn.znz_link_defect_school;
delete from tavn.dict_setting_tavn;
insert into tavn.dict_school (school_id, school_name, school_kind_id, accreditation_level_id,
                              post_index_id, address, school_kod_edrpou)
values (31, 'Загальноосвітня школа № 31', 1, 10, '04031', 'м. Київ, вул. Тестова, 31', '20077031'),
       (32, 'Школа-садок № 32', 84, 1, '04032', 'м. Київ, вул. Садова, 32', null)
on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '31' where setting_id = 'SCHOOL_ID';
insert into tavn.dict_setting_tavn (school_id, school_telephone, place_type_id, school_kind_id,
                                    accreditation_level_id, post_index_id)
values (31, '(044) 000-00-31', 1, 1, 10, '04031');
)";

QString dbValue(const QString& sql) { return TestDatabase::instance().value(sql); }

QString passportValue(const QString& column) {
  return dbValue("select coalesce(" + column + "::text, '<null>') from tavn.dict_setting_tavn "
                 "where school_id = 31");
}

void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

void chooseKind(QComboBox* combo, const QString& key) {
  const int index = combo->findData(key);
  QVERIFY2(index >= 0, qPrintable(key));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// A noisy picture, so that its JPEG is large.
QString writeNoisyJpeg(const QTemporaryDir& dir, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
  const QString file = dir.filePath("logo.jpg");
  image.save(file, "JPEG", 100);
  return file;
}

} // namespace

class TestSchoolPassport : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmSchoolPassportEditor* open(const QString& user) {
    if (!logOnAs(**main_, user)) return nullptr;
    (*main_)->resize(1000, 700);
    (*main_)->show();
    if (!shell::RunOpener("SchoolPassportEditorExecute")) return nullptr;
    return openChild<TfrmSchoolPassportEditor>(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
  }

  void init() {
    main_ = newMainWindow(kFixture);
  }

  void cleanup() { main_.reset(); }

  void postIndexIsEmptyOrFiveDigits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("stored");
    QTest::newRow("four digits") << "0123" << false << "04031";
    QTest::newRow("a letter") << "01a34" << false << "04031";
    QTest::newRow("five digits") << "01234" << true << "01234";
    QTest::newRow("empty") << "" << true << "<null>";
  }
  void postIndexIsEmptyOrFiveDigits() {
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    QFETCH(QString, stored);
    TfrmSchoolPassportEditor* form = open(schoolUsers().admin);
    QVERIFY(form);
    QCOMPARE(form->dbePostIndex()->text(), QString("04031"));
    QVERIFY(!form->biTavnPassportSave()->isEnabled());
    typeInto(form->dbePostIndex(), typed);
    QVERIFY(form->biTavnPassportSave()->isEnabled());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biTavnPassportSave()->trigger();
    QCOMPARE(dialogs.count(), saved ? 0 : 1);
    if (!saved) {
      QCOMPARE(dialogs.last().text, QString("Поштовий індекс складається з 5 цифр."));
      QCOMPARE(form->dbePostIndex()->text(), typed);  // kept for correction
      QVERIFY(form->biTavnPassportSave()->isEnabled());
    } else {
      QVERIFY(!form->biTavnPassportSave()->isEnabled());
    }
    QCOMPARE(passportValue("post_index_id"), stored);
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Two workstations: another administrator saved the passport after this window read it.
  // This window's change is refused with the message, keeps the typed index and leaves the
  // other's telephone as he saved it.
  void aPassportSavedMeanwhileIsRefused() {
    TfrmSchoolPassportEditor* form = open(schoolUsers().admin);
    QVERIFY(form);
    OtherWorkstation other(schoolUsers().admin);
    const QString version =
        dbValue("select xmin::text from tavn.dict_setting_tavn where school_id = 31");
    QCOMPARE(other.exec("call pck_setting_tavn.setting_tavn_upsert(i_school_id => 31, "
                        "o_row_version => null, i_school_telephone => '222-33-44', "
                        "i_row_version => '" + version + "')"),
             QString());
    typeInto(form->dbePostIndex(), "04050");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biTavnPassportSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(passportValue("school_telephone"), QString("222-33-44"));
    QCOMPARE(passportValue("post_index_id"), QString("<null>"));
    QCOMPARE(form->dbePostIndex()->text(), QString("04050"));
    QVERIFY(form->biTavnPassportSave()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  void kindergartenOnlyForItsKind() {
    TfrmSchoolPassportEditor* form = open(schoolUsers().admin);
    QVERIFY(form);
    QCheckBox* kindergarten = form->bdchbIsSchoolKindergarten();
    QVERIFY(!kindergarten->isEnabled());
    chooseKind(form->dbcbSchoolKind(), "84");
    QVERIFY(kindergarten->isEnabled());
    kindergarten->click();
    QVERIFY(kindergarten->isChecked());
    chooseKind(form->dbcbSchoolKind(), "1");
    QVERIFY(!kindergarten->isChecked());
    QVERIFY(!kindergarten->isEnabled());
    chooseKind(form->dbcbSchoolKind(), "84");
    kindergarten->click();
    QVERIFY(form->isSaveChanges());
    QCOMPARE(passportValue("school_kind_id"), QString("84"));
    QCOMPARE(passportValue("is_school_kindergarten"), QString("1"));
  }

  void untickingBoardingUnticksItsKinds() {
    TfrmSchoolPassportEditor* form = open(schoolUsers().admin);
    QVERIFY(form);
    form->pcMain()->setCurrentIndex(3);
    QCheckBox* boarding = form->bdchbIsDayNightSchool();
    QVERIFY(!form->bdchbIsOrphanDayNightSchool()->isEnabled());
    boarding->click();
    QVERIFY(form->bdchbIsOrphanDayNightSchool()->isEnabled());
    QVERIFY(form->bdchbIsSpecialDayNightSchool()->isEnabled());
    form->bdchbIsOrphanDayNightSchool()->click();
    form->bdchbIsSpecialDayNightSchool()->click();
    QVERIFY(form->isSaveChanges());
    QCOMPARE(passportValue("is_orphan_day_night_school"), QString("1"));
    boarding->click();
    QVERIFY(!form->bdchbIsOrphanDayNightSchool()->isChecked());
    QVERIFY(!form->bdchbIsSpecialDayNightSchool()->isChecked());
    QVERIFY(!form->bdchbIsOrphanDayNightSchool()->isEnabled());
    QVERIFY(form->isSaveChanges());
    QCOMPARE(passportValue("concat(is_day_night_school, is_orphan_day_night_school, "
                           "is_special_day_night_school)"),
             QString("000"));
  }

  void logoOverTheLimitIsRecompressedAndANonPictureRefused() {
    TfrmSchoolPassportEditor* form = open(schoolUsers().admin);
    QVERIFY(form);
    form->pcMain()->setCurrentIndex(1);
    QVERIFY(form->biEditLogo()->isEnabled());
    QVERIFY(!form->biDelLogo()->isEnabled());
    QTemporaryDir dir;
    const QString big = writeNoisyJpeg(dir, 1600, 2000);
    QVERIFY(QFileInfo(big).size() > 256 * 1024);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(form->LoadLogo(big));
      QVERIFY2(dialogs.count() >= 1, "the recompression is offered");
      QVERIFY(dialogs.texts().join('\n').contains("Розмір файлу більший за допустимий розмір (256 kB)"));
    }
    const QByteArray logo = form->odsSchoolProperties()->FieldByName("SCHOOL_ICON")->Value().toByteArray();
    QVERIFY(!logo.isEmpty());
    QVERIFY(logo.size() <= 256 * 1024);
    QVERIFY(form->biDelLogo()->isEnabled());
    QVERIFY(form->isSaveChanges());
    QCOMPARE(dbValue("select length(school_icon) from tavn.dict_setting_tavn where school_id = 31"),
             QString::number(logo.size()));
    // A text file named like a picture: refused, the logo stays.
    QFile text(dir.filePath("not-a-picture.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Це не малюнок, а звичайний текст.");
    text.close();
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!form->LoadLogo(text.fileName()));
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(form->odsSchoolProperties()->FieldByName("SCHOOL_ICON")->Value().toByteArray(), logo);
    // "Видалити логотип" asks first.
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes);
    form->biDelLogo()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.contains("логотип школи"));
    QVERIFY(form->isSaveChanges());
    QCOMPARE(passportValue("school_icon"), QString("<null>"));
  }

  void specialNeedsProfilesAreTickedAndStored() {
    TfrmSchoolPassportEditor* form = open(schoolUsers().admin);
    QVERIFY(form);
    controls::TDBCheckListBoxAdv* list = form->dbclbDefect();
    QVERIFY(list->count() > 2);
    QVERIFY(list->IsHeader(0));
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->item(1)->text(), QString("Для глухих дітей"));
    list->item(1)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    QVERIFY(form->biTavnPassportSave()->isEnabled());
    QVERIFY(form->isSaveChanges());
    QCOMPARE(dbValue("select string_agg(defect_id::text, ',' order by defect_id) "
                     "from tavn.znz_link_defect_school where school_id = 31"),
             QString("101,102"));
    list->item(1)->setCheckState(Qt::Unchecked);
    QVERIFY(form->isSaveChanges());
    QCOMPARE(dbValue("select string_agg(defect_id::text, ',') from tavn.znz_link_defect_school"),
             QString("102"));
  }

  void aTeacherSeesThePassportOnlyAndOpeningAgainBringsItForward() {
    TfrmSchoolPassportEditor* form = open(schoolUsers().teacher);
    QVERIFY(form);
    QVERIFY(form->windowTitle().startsWith("Перегляд."));
    QVERIFY(form->dbePostIndex()->isReadOnly());
    QVERIFY(!form->dbcbSchoolKind()->isEnabled());
    form->pcMain()->setCurrentIndex(1);
    QVERIFY(!form->biEditLogo()->isEnabled());
    QVERIFY(!form->biDelLogo()->isEnabled());
    QVERIFY(!form->biTavnPassportSave()->isEnabled());
    QVERIFY(shell::RunOpener("SchoolPassportEditorExecute"));
    int editors = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      editors += qobject_cast<TfrmSchoolPassportEditor*>(child) ? 1 : 0;
    QCOMPARE(editors, 1);
  }

  // The server writes a passport for administrators only, and keeps its rules whatever the
  // client sends.
  void serverRefusesThePassportToATeacher() {
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    QCOMPARE(upsert(31, 1, 1), 20111);
  }

  void serverKeepsTheKindergartenRule() {
    QVERIFY(logOnAs(**main_, schoolUsers().admin));
    QCOMPARE(upsert(31, 1, 1), 0);
    QCOMPARE(passportValue("is_school_kindergarten"), QString("0"));
    QCOMPARE(upsert(31, 84, 1), 0);
    QCOMPARE(passportValue("is_school_kindergarten"), QString("1"));
    QCOMPARE(upsert(999, 1, 0), 20450);
  }

 private:
  // Writes a passport as any client could; commits what was written, the code of a refusal.
  int upsert(int school, int kind, int kindergarten) {
    ora::TOracleQuery query(dmMain->ossnMain);
    query.SQL = QStringList{"begin pck_setting_tavn.setting_tavn_upsert(i_school_id => :id, "
                            "i_school_kind_id => :kind, "
                            "i_is_school_kindergarten => :kindergarten, "
                            "i_row_version => :version, o_row_version => :new_version); end;"};
    for (const char* name : {"id", "kind", "kindergarten"})
      query.DeclareVariable(name, ora::VarType::Integer);
    // The version of the settings row as read (none yet: null).
    const QString version = TestDatabase::instance().value(
        QString("select xmin::text from tavn.dict_setting_tavn where school_id = %1").arg(school));
    query.DeclareVariable("version", ora::VarType::String);
    query.DeclareVariable("new_version", ora::VarType::String);
    query.SetVariable("version", version.isEmpty() ? QVariant() : QVariant(version));
    query.SetVariable("id", school);
    query.SetVariable("kind", kind);
    query.SetVariable("kindergarten", kindergarten);
    const int code = oraCode([&] { query.Execute(); });
    if (code == 0)
      dmMain->ossnMain->Commit();
    else
      dmMain->ossnMain->Rollback();
    return code;
  }
};

TAVN_TEST_MAIN(TestSchoolPassport)
#include "tst_schoolpassport.moc"
