// The attestation list and its three editors as users meet them: planned and unplanned
// attestations and retrainings, the study years records belong to, deleting, the attestation
// type's boxes, the retraining's dates and the course's refusal by the server, and a record
// opened twice.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "PositionsTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "fAtestationEditors.h"
#include "fAtestationTree.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uToolbar.h"

using namespace staff;
using namespace tavn::test;

namespace {

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// Бойко: attestations 59 and then 60 months apart, two retrainings of which the second
// began before the first ended, a course; Антоненко: one attestation on 15 July and one on
// 1 August of the same year.
const char kEvents[] = R"(
insert into tavn.emp_attestation (emp_attestation_id, employee_id, org_attestation_id,
  attestation_type_id, attestation_date, academic_status_id, school_id)
values ('TSATT0000001', 'TSEMP0000002', 'TSORGAT00001', 2, date '2016-01-10', 1, 51),
       ('TSATT0000002', 'TSEMP0000002', 'TSORGAT00001', 2, date '2020-12-10', 1, 51),
       ('TSATT0000003', 'TSEMP0000002', 'TSORGAT00001', 2, date '2025-12-10', 2, 51),
       ('TSATT0000004', 'TSEMP0000001', 'TSORGAT00001', 2, date '2016-07-15', 1, 51),
       ('TSATT0000005', 'TSEMP0000001', 'TSORGAT00001', 2, date '2016-08-01', 2, 51);
insert into tavn.emp_retraining (emp_retraining_id, employee_id, org_retraining_id,
  desired_qual_level_id, date_begin, date_end, is_fit_to_qual_level, school_id)
values ('TSRET0000001', 'TSEMP0000002', 'TSORGRT00001', 3, date '2020-01-01', date '2020-06-01',
        1, 51),
       ('TSRET0000002', 'TSEMP0000002', 'TSORGRT00001', 3, date '2020-03-01', date '2020-04-01',
        0, 51);
insert into tavn.emp_att_course (emp_course_id, employee_id, course_id, course_date,
  certificate_number, school_id)
values ('TSCRS0000001', 'TSEMP0000002', 'TSCOURSE0001', date '2021-03-01', 'С-1', 51);
)";

} // namespace

class TestAttestation : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmAtestationTree* list_ = nullptr;

  void open() {
    QVERIFY(logOnStaff(**main_, staffUsers().admin));
    ScopedDialogResponder dialogs;
    QVERIFY(clickMenuItem(**main_, "biAttestation"));
    list_ = childOf<TfrmAtestationTree>(**main_);
    QVERIFY(list_);
    list_->ftFilterTree()->setCurrentItem(list_->ftFilterTree()->topLevelItem(0));
    QTRY_VERIFY(list_->odsList()->Active() || dialogs.count() > 0);
    QCOMPARE(dialogs.texts(), QStringList());
  }

  // (planned, study year) of a record.
  QString row(const QString& id) {
    ora::TOracleDataSet* ds = list_->odsList();
    if (!ds->Locate("UNI_ID", {id})) return "missing";
    return ds->FieldByName("PLANNED")->AsString() + " " +
           ds->FieldByName("STUDY_YEAR_NAME")->AsString();
  }

  // A box toggled with the space bar, as from the keyboard.
  static void toggle(QCheckBox* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
  }

  template <typename Form>
  Form* lastEditor() {
    Form* found = nullptr;
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* form = qobject_cast<Form*>(child)) found = form;
    return found;
  }

  void typeDate(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareStaffTests();
  }
  void init() { main_ = newMainWindow(positionsFixture() + kEvents); }
  void cleanup() {
    for (QWidget* child : (*main_)->MdiChildren())
      if (auto* form = qobject_cast<forms::TfrmAnyForm*>(child)) form->ConfirmSave = false;
    list_ = nullptr;
    main_.reset();
  }

  void plannedAndStudyYears_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first attestation") << "TSATT0000001" << "Запланована 2015/2016";
    QTest::newRow("59 months later") << "TSATT0000002" << "Незапланована 2020/2021";
    QTest::newRow("60 months later") << "TSATT0000003" << "Запланована 2025/2026";
    QTest::newRow("15 July") << "TSATT0000004" << "Запланована 2016/2017";
    QTest::newRow("1 August") << "TSATT0000005" << "Незапланована 2016/2017";
    QTest::newRow("first retraining") << "TSRET0000001" << "Запланована 2019/2020";
    QTest::newRow("begun before the first ended") << "TSRET0000002" << "Запланована 2019/2020";
    QTest::newRow("course") << "TSCRS0000001" << " 2020/2021";
  }
  void plannedAndStudyYears() {
    QFETCH(QString, id);
    QFETCH(QString, expected);
    open();
    QCOMPARE(listedRows(*list_, "UNI_ID").size(), 8);
    QCOMPARE(row(id), expected);
  }

  // A school's records reach back to the nineties: an attestation of 1998 is listed under
  // its study year.
  void oldRecordsListedUnderTheirYear() {
    setUp("insert into tavn.emp_attestation (emp_attestation_id, employee_id, "
          "org_attestation_id, attestation_type_id, attestation_date, academic_status_id, "
          "school_id) values ('TSATT0000098', 'TSEMP0000001', 'TSORGAT00001', 2, "
          "date '1998-03-10', 1, 51)");
    open();
    QCOMPARE(row("TSATT0000098"), QString("Запланована 1997/1998"));
  }

  // The last record of the list deleted: the tree is built anew and the list is empty; a
  // record another user changed meanwhile is not deleted and shows again.
  void deletingRecords() {
    TestDatabase::instance().exec(
        "delete from tavn.emp_attestation where emp_attestation_id <> 'TSATT0000001'; "
        "delete from tavn.emp_retraining; delete from tavn.emp_att_course");
    open();
    QCOMPARE(listedRows(*list_, "UNI_ID"), QStringList{"TSATT0000001"});
    TestDatabase::instance().exec("update tavn.emp_attestation set academic_status_id = 2");
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    list_->biAttestationDelete->trigger();
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(db("select count(*) from tavn.emp_attestation"), QString("1"));
    QVERIFY(dialogs.last().text.startsWith("Запис змінено іншим користувачем"));
    // The list was read anew: the record shows again.
    list_->tmrRefresh()->stop();
    QVERIFY(list_->odsList()->Active());
    QCOMPARE(list_->odsList()->RecordCount(), 1);
    QVERIFY(list_->biAttestationDelete->isEnabled());

    dialogs.click("Так");
    list_->biAttestationDelete->trigger();
    QCOMPARE(db("select count(*) from tavn.emp_attestation"), QString("0"));
    QTRY_VERIFY(!list_->odsList()->Active() || list_->odsList()->IsEmpty());
    QVERIFY(!list_->biAttestationDelete->isEnabled());
  }

  // The boxes of the type: each combination writes its type, shows its pages and requires
  // its fields; the box that cannot go with it is disabled.
  void attestationTypeBoxes_data() {
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("required");
    QTest::addColumn<QString>("disabled");
    QTest::newRow("category") << QStringList{"cbCategory"} << 1
                              << QStringList{"Кваліфікацийна категорія"}
                              << "QUALIFICATION_LEVEL_ID" << "cbPosition";
    QTest::newRow("category and title")
        << QStringList{"cbCategory", "cbAcademicStatus"} << 4
        << QStringList{"Кваліфікацийна категорія", "Педагогічне звання"} << "ACADEMIC_STATUS_ID"
        << "cbPosition";
    QTest::newRow("title") << QStringList{"cbAcademicStatus"} << 2
                           << QStringList{"Педагогічне звання"} << "ACADEMIC_STATUS_ID"
                           << "cbPosition";
    QTest::newRow("position") << QStringList{"cbPosition"} << 3 << QStringList{"Посада"}
                              << "POSITION_ID" << "cbCategory";
  }
  void attestationTypeBoxes() {
    QFETCH(QStringList, ticks);
    QFETCH(int, type);
    QFETCH(QStringList, tabs);
    QFETCH(QString, required);
    QFETCH(QString, disabled);
    open();
    QVERIFY(list_->odsList()->Locate("UNI_ID", {"TSATT0000001"}));
    list_->biAttestationEdit->trigger();
    auto* editor = lastEditor<TfrmAtestationEditor>();
    QVERIFY(editor);
    // Stored with the title only.
    QVERIFY(editor->cbAcademicStatus()->isChecked());
    toggle(editor->cbAcademicStatus());
    for (const QString& tick : ticks) {
      auto* box = editor->findChild<QCheckBox*>(tick);
      QVERIFY2(box->isEnabled(), qPrintable(tick));
      toggle(box);
    }
    QCOMPARE(editor->DataSet()->FieldByName("ATTESTATION_TYPE_ID")->AsInteger(), type);
    QStringList shown;
    for (int i = 0; i < editor->pgcCourse()->count(); ++i) shown << editor->pgcCourse()->tabText(i);
    QCOMPARE(shown, tabs);
    QVERIFY(editor->DataSet()->FieldByName(required)->Required);
    QVERIFY(!editor->findChild<QCheckBox*>(disabled)->isEnabled());
  }

  // A title attestation changed to a position: the title is cleared and the position must be
  // given before the save.
  void changingTheTypeClearsAndRequires() {
    open();
    QVERIFY(list_->odsList()->Locate("UNI_ID", {"TSATT0000002"}));
    list_->biAttestationEdit->trigger();
    auto* editor = lastEditor<TfrmAtestationEditor>();
    toggle(editor->cbAcademicStatus());
    toggle(editor->cbPosition());
    QVERIFY(editor->DataSet()->FieldByName("ACADEMIC_STATUS_ID")->IsNull());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!editor->isSaveChanges());
    QVERIFY2(dialogs.last().text.startsWith("Необхідно заповнити поле \"Посада\""),
             qPrintable(dialogs.last().text));
    QCOMPARE(editor->focusWidget(), editor->dbcbPosition());
    const int index = editor->dbcbPosition()->findText("Вчитель");
    editor->dbcbPosition()->setCurrentIndex(index);
    emit editor->dbcbPosition()->activated(index);
    QVERIFY(editor->isSaveChanges());
    QCOMPARE(db("select attestation_type_id || ' ' || position_id || ' ' || "
                "coalesce(academic_status_id::text, '-') from tavn.emp_attestation "
                "where emp_attestation_id = 'TSATT0000002'"),
             QString("3 5 -"));
  }

  // Without disciplines the category cannot be ticked.
  void noCategoryWithoutDisciplines() {
    open();
    QVERIFY(list_->odsList()->Locate("UNI_ID", {"TSATT0000004"}));
    list_->biAttestationEdit->trigger();
    auto* editor = lastEditor<TfrmAtestationEditor>();
    QVERIFY(!editor->cbCategory()->isEnabled());
  }

  void retrainingDates() {
    open();
    QVERIFY(list_->odsList()->Locate("UNI_ID", {"TSRET0000001"}));
    list_->biAttestationEdit->trigger();
    auto* editor = lastEditor<TfrmAtestationRetrainingEditor>();
    QVERIFY(editor);
    typeDate(editor->dbeDateEnd(), "31.12.2019");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!editor->isSaveChanges());
    QVERIFY(dialogs.last().text.startsWith("Дата початку не може бути більша за дату кінця"));
    QCOMPARE(editor->focusWidget(), editor->dbeDateEnd());
    typeDate(editor->dbeDateEnd(), "01.01.2020");
    QVERIFY2(editor->isSaveChanges(), qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(db("select date_end::text from tavn.emp_retraining "
                "where emp_retraining_id = 'TSRET0000001'"),
             QString("2020-01-01"));
  }

  // The server refuses an end before the start: its words, the focus on the course date.
  void courseEndRefusedByTheServer() {
    open();
    QVERIFY(list_->odsList()->Locate("UNI_ID", {"TSCRS0000001"}));
    list_->biAttestationEdit->trigger();
    auto* editor = lastEditor<TfrmAtestationCourseEditor>();
    QVERIFY(editor);
    typeDate(editor->dbeCourseDateEnd(), "01.02.2021");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!editor->isSaveChanges());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Дата закінчення курсів не може бути ранішою"),
             qPrintable(dialogs.last().text));
    QCOMPARE(editor->focusWidget(), editor->dbeCourseDate());
  }

  // The same record twice brings its window forward; two new records are two windows.
  void sameRecordTwiceBringsItForward() {
    open();
    QVERIFY(list_->odsList()->Locate("UNI_ID", {"TSCRS0000001"}));
    list_->biAttestationEdit->trigger();
    list_->biAttestationEdit->trigger();
    int courses = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      if (qobject_cast<TfrmAtestationCourseEditor*>(child)) ++courses;
    QCOMPARE(courses, 1);
    list_->biAtestationCourseAdd->trigger();
    list_->biAtestationCourseAdd->trigger();
    courses = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      if (qobject_cast<TfrmAtestationCourseEditor*>(child)) ++courses;
    QCOMPARE(courses, 3);
  }
};

TAVN_TEST_MAIN(TestAttestation)
#include "tst_attestation.moc"
