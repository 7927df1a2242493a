// Reports run from their definitions in the database, as users run them: the main window's
// reports submenu built after a logon, its run items clicked, the questions answered in the
// prompt with keys and clicks, and what each kind of report shows (the preview, the grid
// window, the Excel book read back by LibreOffice and openpyxl), what it logs, and that every
// run frees its reporter. The reports every installation has run here too.
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "DBGridEh.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cPreference.h"
#include "OracleSession.h"
#include "fMainTavn.h"
#include "fReportPreview.h"
#include "fReportPrompt.h"
#include "libReportBase.h"
#include "libReportDOA.h"
#include "libReportGrid.h"
#include "uOpeners.h"
#include "uRealizeMainFormInterfaces.h"
#include "uReportMenu.h"
#include "uToolbar.h"

using namespace reports;
using namespace tavn::test;

namespace {

const QString kPassword = "Звіти 2";

// A layout of the test: the title from the report's name, the parallels, their count and the
// page numbers.
const char kParallelsLayout[] = R"(<report version="1">
  <title height="24"><label width="500" height="20" size="14">%Назва звіту</label></title>
  <detail pipeline="Par" height="14"><field width="200" height="14" pipeline="Par" field="PARALLEL_NAME"/></detail>
  <summary height="18"><label width="60" height="16">Усього:</label><recCount left="60" width="40" height="16" pipeline="Par"/></summary>
  <pageFooter height="16"><variable kind="pageNofM" width="200" height="14"/></pageFooter>
</report>)";

// The school (7) of year 2025 with one class and a study plan, and the test's own reports in
// the folder "Перевірка" of the school's main window:
//   "Паралелі" - report type 5 (runs as a layout), logged, nothing asked;
//   "Відповідь" - grid of a free-text answer, logged;
//   "Зі збоєм" - grid whose pre-script fails, logged; "Після" - grid whose post-script fails,
//   logged;
//   "Звіт" and "Учні 5/6" - Excel books from the template of "Години вчителів";
//   "Питання" - grid asking a check list, a number, two dates (the first before the second), a
//   parallel, a class of that parallel, a year and a check box.
QString fixture() {
  return QString(R"(
insert into tavn.dict_school (school_id, school_name, district_id) values (7, 'Ліцей № 7', null)
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id, is_centralized, is_used, school_id) values
  ('TSPT00000001', 'Базовий план', 2025, 0, 1, 7);
insert into tavn.study_plan_typ_discipline (study_plan_typ_disc_id, study_plan_typical_id,
  discipline_id, parallel_id, lower_bound, upper_bound) values
  ('TSPD00000001', 'TSPT00000001', 9, 5, 4, 5), ('TSPD00000002', 'TSPT00000001', 9, 6, 4, 4);
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
  study_year_id, parallel_id) values
  ('TSPL00000001', 'План 5-х класів', 'TSPT00000001', 7, 2025, 5);
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
  hour_half_year1, hour_half_year2) values ('TSPLD0000001', 'TSPL00000001', 9, 4, 4);
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id, study_plan_id) values ('TDEP00000001', '5-А', 2025, 5, 'А', 7, 'TSPL00000001');

insert into tavn.rm_folder (folder_id, folder_name, menu_id, menu_order) values
  ('TFOLDER00001', 'Перевірка', '1', 9);
insert into tavn.rm_folder_access (folder_id, role_mask) values ('TFOLDER00001', 'UM_TAVN_REPORT_%');
insert into tavn.rm_dfm (dfm_id, title, report_type, short_title, is_log, dfm, pre_script,
                         post_script) values
  ('TDFMLAYOUT01', 'Паралелі школи', 5, 'Паралелі', 1, $l$%1$l$, null, null),
  ('TDFMGRID0001', null, 1, 'Відповідь', 1, null, null, null),
  ('TDFMPRE00001', null, 1, 'Зі збоєм', 1, null, 'select 1 / 0', null),
  ('TDFMPOST0001', null, 1, 'Після', 1, null, null,
   'select 1; select no_such_column from tavn.rm_dfm'),
  ('TDFMPROMPT01', null, 1, 'Питання', 0, null, null, null);
insert into tavn.rm_dfm (dfm_id, title, report_type, short_title, is_log, excel_template)
  select v.dfm_id, v.title, 2, v.title, 0, d.excel_template
    from tavn.rm_dfm d, (values ('TDFMEXCEL001', 'Звіт'), ('TDFMEXCEL002', 'Учні 5/6')) v(dfm_id, title)
   where d.dfm_id = 'RMD_HOURS001';
insert into tavn.rmfolder_rmdfm (folder_id, dfm_id, menu_order)
  select 'TFOLDER00001', dfm_id, rowid from tavn.rm_dfm where dfm_id like 'TDFM%';
insert into tavn.rm_dfm_access (dfm_id, role_mask)
  select dfm_id, 'UM_TAVN_REPORT_%' from tavn.rm_dfm where dfm_id like 'TDFM%';
insert into tavn.rm_report (report_id, dfm_id, menu_order, menu_caption)
  select 'TREP' || substr(dfm_id, 5), dfm_id, 1, short_title from tavn.rm_dfm where dfm_id like 'TDFM%';

insert into tavn.rm_variables (variable_id, var_type, var_title, var_field, var_field_list,
                               var_variants_type, default_value, sql_text, is_visible) values
  ('TRV_TEXT0001', 3, 'Текст', 'ANSWER_TEXT', 'ANSWER_TEXT', 0, null, null, 1),
  ('TRV_CHECKS01', 6, 'Ключі', 'KEY_ID', 'KEY_NAME', 0, null,
   $s$select key_id, key_name from (values ('A1', 'Перший'), ('B2', 'Другий'), ('C3', 'Третій'),
      ('D4', 'Четвертий')) v(key_id, key_name) order by key_id$s$, 1),
  ('TRV_EDIT0001', 3, 'Кількість', 'ROW_LIMIT', 'ROW_LIMIT', 1, '10', null, 1),
  ('TRV_DATEA001', 1, 'Початок', 'DATE_A', null, 0, null, null, 1),
  ('TRV_DATEB001', 2, 'Кінець', 'DATE_B', null, 0, null, null, 1),
  ('TRV_PARAL001', 0, 'Паралель', 'PARALLEL_ID', 'PARALLEL_NAME', 1, null,
   'select parallel_id, parallel_name from dict_parallel where parallel_id between 5 and 7 order by 1', 1),
  ('TRV_CLASS001', 0, 'Клас', 'CLASS_ID', 'CLASS_NAME', 0, null,
   $s$select p.parallel_name || '-' || v.l as class_id, p.parallel_name || '-' || v.l as class_name
        from dict_parallel p, (values ('А'), ('Б')) v(l) where p.parallel_id = :PARALLEL_ID order by 1$s$, 1),
  ('TRV_YEAR0001', 0, 'Рік', 'STUDY_YEAR', 'STUDY_YEAR_NAME', 1, null,
   'select study_year_id as study_year, study_year_name from dict_study_year order by 1', 1),
  ('TRV_CHKBOX01', 5, 'Лише активні', 'ONLY_ACTIVE', null, 0, '1', null, 1),
  ('TRV_HIDDEN01', 3, 'Приховане', 'HIDDEN_ONE', 'HIDDEN_ONE', 0, null, null, 0);
insert into tavn.rm_variables_relation (var_id_1, var_id_2, relation) values
  ('TRV_DATEA001', 'TRV_DATEB001', -1);
insert into tavn.rm_query_variables (report_id, variable_id, caption, variable_order) values
  ('TREPGRID0001', 'TRV_TEXT0001', 'Що написати', 1),
  ('TREPLAYOUT01', 'TRV_HIDDEN01', null, 1),
  ('TREPEXCEL001', 'RMV_STUDYYR1', 'Рік', 1),
  ('TREPEXCEL002', 'RMV_STUDYYR1', 'Рік', 1),
  ('TREPPROMPT01', 'TRV_CHECKS01', null, 1), ('TREPPROMPT01', 'TRV_EDIT0001', null, 2),
  ('TREPPROMPT01', 'TRV_DATEA001', null, 3), ('TREPPROMPT01', 'TRV_DATEB001', null, 4),
  ('TREPPROMPT01', 'TRV_PARAL001', null, 5), ('TREPPROMPT01', 'TRV_CLASS001', null, 6),
  ('TREPPROMPT01', 'TRV_YEAR0001', null, 7), ('TREPPROMPT01', 'TRV_CHKBOX01', null, 8);

insert into tavn.rm_pipeline (pipeline_id, report_id, pipeline_name, pipeline_order, sql_text) values
  ('TPIPLAYOUT01', 'TREPLAYOUT01', 'Par', 1,
   'select parallel_id, parallel_name from dict_parallel where parallel_id between 1 and 11 order by parallel_id'),
  ('TPIPGRID0001', 'TREPGRID0001', 'Answer', 1,
   'select cast(&ANSWER_TEXT as text) as answer, length(&ANSWER_TEXT) as answer_length'),
  ('TPIPPRE00001', 'TREPPRE00001', 'One', 1, 'select 1 as one'),
  ('TPIPPOST0001', 'TREPPOST0001', 'One', 1, 'select 1 as one'),
  ('TPIPEXCEL001', 'TREPEXCEL001', 'Hours', 1, $s$select * from (values
     ('Бондар Іван', 'Математика', '5-А', 4), ('Бондар Іван', 'Алгебра', '7-Б', 3),
     ('Коваленко Олена', 'Українська мова', '5-А', 5)) v(emp_name, discipline_name, group_name, teaching_load)$s$),
  ('TPIPEXCEL002', 'TREPEXCEL002', 'Hours', 1,
   $s$select 'Бондар Іван' as emp_name, 'Математика' as discipline_name, '5-А' as group_name, 4 as teaching_load$s$),
  ('TPIPPROMPT01', 'TREPPROMPT01', 'Answers', 1,
   $s$select k.key_id, cast(:ROW_LIMIT as text) as row_limit, cast(:CLASS_ID as text) as class_id,
             cast(:STUDY_YEAR as text) as study_year, cast(:ONLY_ACTIVE as text) as only_active,
             cast(:DATE_A as date) as date_a
        from (values ('A1'), ('B2'), ('C3'), ('D4')) k(key_id)
       where k.key_id = any(&KEY_ID) order by 1$s$);
)")
      .arg(kParallelsLayout);
}

// The program's users of the test: an administrator and a teacher, both with the report
// roles, and a user without them.
struct Users {
  QString admin, teacher, plain;
};

Users& users() {
  static Users u;
  return u;
}

// The run item of a report under the folder of that caption in a submenu.
QAction* runItem(forms::TTBSubmenuItem* submenu, const QString& folder, const QString& caption) {
  for (QAction* f : submenu->SubItems()) {
    if (f->text() != folder || !f->menu()) continue;
    for (QAction* item : f->menu()->actions())
      if (item->text() == caption) return item;
  }
  return nullptr;
}

// Clicks a run item of the reports submenu as the user does (it must be shown and enabled).
bool clickReport(shell::TfrmMainTavn& main, const QString& folder, const QString& caption) {
  QAction* item = runItem(main.bsiReport, folder, caption);
  if (!item || !item->isEnabled() || !main.bsiReport->isVisible()) {
    qWarning() << "no report item" << folder << caption;
    return false;
  }
  item->trigger();
  return true;
}

template <typename Form>
QList<Form*> openForms(shell::TfrmMainTavn& main) {
  QList<Form*> found;
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) found << form;
  return found;
}

// The rows of a grid report's data set: its fields joined by "|".
QStringList gridRows(TfrmReportGrid* grid) {
  QStringList rows;
  ora::TOracleDataSet* ds = grid->dbgMain()->DataSet();
  if (!ds || !ds->Active()) return rows;
  ds->FetchAll();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    QStringList fields;
    for (ora::TField* f : ds->Fields()) fields << f->AsString();
    rows << fields.join('|');
  }
  ds->First();
  return rows;
}

// Every text a preview's pages show, in order.
QStringList previewTexts(TfrmReportPreview* preview) {
  QStringList texts;
  const TRenderedReport& report = preview->Report();
  for (int p = 0; p < report.PageCount(); ++p)
    for (const TPageItem& item : report.pages[std::size_t(p)].items)
      if (item.kind == TPageItem::Text || item.kind == TPageItem::Variable) texts << report.ItemText(p, item);
  return texts;
}

void closeChild(QWidget* form) {
  static_cast<forms::TfrmAnyForm*>(form)->PlacementWidget()->close();
}

// Runs the answer while the prompt of a report is shown; the prompt found is passed on. A
// prompt the answer left open (a check that failed in it) is closed, so the test goes on.
void whenPromptShown(std::function<void(TfrmReportPrompt*)> act) {
  QTimer::singleShot(0, [act] {
    auto* prompt = qobject_cast<TfrmReportPrompt*>(QApplication::activeModalWidget());
    QVERIFY2(prompt, "the prompt is not shown");
    act(prompt);
    if (prompt->isVisible()) QTest::mouseClick(prompt->btnBack(), Qt::LeftButton);
  });
}

template <typename W>
W* control(TfrmReportPrompt* prompt, const QString& name) {
  return prompt->findChild<W*>(name);
}

// Ticks the items of a check list as the user does: the list focused, moved to each item by
// the arrow keys, Space ticks it.
void tick(QListWidget* list, const QStringList& texts) {
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int row = 0; row < list->count(); ++row) {
    if (texts.contains(list->item(row)->text())) QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Down);
  }
}

// Moves a date picker a year back with the Down key on its year section.
void yearEarlier(QDateEdit* edit) {
  edit->setFocus();
  edit->setCurrentSection(QDateTimeEdit::YearSection);
  QTest::keyClick(edit, Qt::Key_Down);
}

// A list window's published property as the study plan list publishes its current plan.
class TPlanListOwner : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant Study_plan_id MEMBER studyPlanId)

 public:
  QVariant studyPlanId;
};

QString logCount(const QString& reportId) {
  return TestDatabase::instance().value(
      QString("select count(*) from tavn.rm_report_log where report_id = '%1'").arg(reportId));
}

} // namespace

class TestReportManager : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  void logOn(const QString& user) {
    main_->form->resize(1000, 700);
    main_->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(&**main_));
    QVERIFY(logOnAs(**main_, user, kPassword));
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    makeDataModules();
    RegisterReportMenu();
    RegisterReportParts();
    TestDatabase& db = TestDatabase::instance();
    const ProgramUsers made = makeProgramUsers("rpt", kPassword);
    users().admin = made.admin;
    users().teacher = made.teacher;
    users().plain = db.createUser("rptplain", kPassword, {"tavn_user"});
    setUp(QString("grant um_tavn_report_ro to \"%1\", \"%2\"; grant um_tavn_report_rw to \"%1\"; "
                  "select pck_um_admin_shared.sync_admin_role()")
              .arg(users().admin, users().teacher));
    setUp(fixture());
  }

  void init() {
    setUp("delete from tavn.rm_report_log");
    main_ = newMainWindow("select 1");
  }

  void cleanup() {
    if (main_) {
      for (QWidget* child : main_->form->MdiChildren()) closeChild(child);
      QTRY_COMPARE(TReporterBase::InstanceCount(), 0);
    }
    main_.reset();
  }

  // The reports submenu shows the folders the user's roles open; the run items are enabled
  // (their runner is registered); a user without the report roles gets none.
  void reportsSubmenuAfterLogon() {
    logOn(users().teacher);
    QVERIFY(main_->form->bsiReport->isEnabled());
    QVERIFY(runItem(main_->form->bsiReport, "Звіти школи", "Класи школи"));
    QVERIFY(runItem(main_->form->bsiReport, "Звіти школи", "Години вчителів"));
    QAction* item = runItem(main_->form->bsiReport, "Перевірка", "Паралелі");
    QVERIFY(item && item->isEnabled());
    // The administrators' logs are in their own submenu, and only theirs.
    QVERIFY(!runItem(main_->form->bsiLogReport, "Журнали", "Журнал входів"));
    main_->form->aUserLogOffExecute();
    logOn(users().admin);
    QVERIFY(runItem(main_->form->bsiLogReport, "Журнали", "Журнал входів"));
  }

  // Type 5 runs as a layout without a question: the preview shows the title from the
  // report's name, the rows, their count and the pages; the log row is written when the
  // data is ready, before the preview is closed; the reporter goes with the preview. Clicked
  // again while its preview is open, the report only brings the preview forward.
  void layoutRunsAtOnceAndComesForward() {
    logOn(users().teacher);
    ScopedDialogResponder none;
    QVERIFY(clickReport(**main_, "Перевірка", "Паралелі"));
    QCOMPARE(openForms<TfrmReportPreview>(**main_).size(), 1);
    TfrmReportPreview* preview = openForms<TfrmReportPreview>(**main_).first();
    QCOMPARE(preview->windowTitle(), QString("Звіт - Паралелі"));
    const QStringList texts = previewTexts(preview);
    QVERIFY2(texts.contains("Паралелі школи"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("11"));
    QCOMPARE(texts.at(texts.indexOf("Усього:") + 1), QString("11"));
    QVERIFY(texts.contains("Сторінка 1 з 1"));
    QCOMPARE(TReporterBase::InstanceCount(), 1);
    // Logged while the preview is still open: the output's time is not in the duration.
    QCOMPARE(logCount("TREPLAYOUT01"), QString("1"));
    QCOMPARE(TestDatabase::instance().value("select user_name from tavn.rm_report_log"), users().teacher);

    // Another report's window in front.
    whenPromptShown([](TfrmReportPrompt* prompt) { QTest::mouseClick(prompt->btnRun(), Qt::LeftButton); });
    QVERIFY(clickReport(**main_, "Перевірка", "Відповідь"));
    QCOMPARE(openForms<TfrmReportGrid>(**main_).size(), 1);
    QVERIFY(clickReport(**main_, "Перевірка", "Паралелі"));
    QCOMPARE(openForms<TfrmReportPreview>(**main_).size(), 1);
    QCOMPARE(main_->form->ActiveMdiChild(), static_cast<QWidget*>(preview));
    QCOMPARE(logCount("TREPLAYOUT01"), QString("1"));
    QVERIFY2(none.problems().isEmpty(), qPrintable(none.problems().join('\n')));
    QCOMPARE(TReporterBase::InstanceCount(), 2);
    closeChild(preview);
    QTRY_COMPARE(TReporterBase::InstanceCount(), 1);  // the grid's
  }

  // A free-text answer is a value, whatever quotes or statements it holds; the grid window
  // shows it, closes without a question and frees its reporter.
  void freeTextStaysAValueAndGridClosesQuietly_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("apostrophe") << "О'Браєн";
    QTest::newRow("statement") << "x'; drop table tavn.rm_report_log; --";
    QTest::newRow("ampersand") << "&ANSWER_TEXT та :ANSWER_TEXT";
  }
  void freeTextStaysAValueAndGridClosesQuietly() {
    QFETCH(QString, answer);
    logOn(users().teacher);
    whenPromptShown([answer](TfrmReportPrompt* prompt) {
      QCOMPARE(prompt->windowTitle(), QString("Звіт - Відповідь"));
      auto* edit = control<QLineEdit>(prompt, "edit0TRV_TEXT0001");
      QVERIFY(edit);
      edit->setFocus();
      typeText(edit, answer);
      QTest::keyClick(edit, Qt::Key_Return);  // "Переглянути" is the default button
    });
    QVERIFY(clickReport(**main_, "Перевірка", "Відповідь"));
    QTRY_COMPARE(openForms<TfrmReportGrid>(**main_).size(), 1);
    TfrmReportGrid* grid = openForms<TfrmReportGrid>(**main_).first();
    QCOMPARE(grid->windowTitle(), QString("Звіт - Відповідь"));
    QCOMPARE(gridRows(grid), QStringList{answer + "|" + QString::number(answer.size())});
    QCOMPARE(logCount("TREPGRID0001"), QString("1"));
    ScopedDialogResponder none;
    closeChild(grid);
    QCOMPARE(none.count(), 0);
    QTRY_COMPARE(TReporterBase::InstanceCount(), 0);
  }

  // "Повернутися" closes the prompt: nothing runs, nothing is logged, the reporter goes.
  void cancelledPromptRunsNothing() {
    logOn(users().teacher);
    whenPromptShown([](TfrmReportPrompt* prompt) { QTest::mouseClick(prompt->btnBack(), Qt::LeftButton); });
    QVERIFY(clickReport(**main_, "Перевірка", "Відповідь"));
    QCOMPARE(main_->form->MdiChildren().size(), 0);
    QCOMPARE(logCount("TREPGRID0001"), QString("0"));
    QTRY_COMPARE(TReporterBase::InstanceCount(), 0);
  }

  // A failed pre-script shows its error and stops: no output, no log row. A failed command of
  // the post-script is shown and the run goes on (the grid stays, the run is logged).
  void scriptsBeforeAndAfter() {
    logOn(users().teacher);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(clickReport(**main_, "Перевірка", "Зі збоєм"));
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().text.contains("divisor is equal to zero"), qPrintable(dialogs.last().text));
      QCOMPARE(main_->form->MdiChildren().size(), 0);
      QCOMPARE(logCount("TREPPRE00001"), QString("0"));
      QTRY_COMPARE(TReporterBase::InstanceCount(), 0);
    }
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(clickReport(**main_, "Перевірка", "Після"));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("invalid identifier"), qPrintable(dialogs.last().text));
    QCOMPARE(openForms<TfrmReportGrid>(**main_).size(), 1);
    QCOMPARE(gridRows(openForms<TfrmReportGrid>(**main_).first()), QStringList{"1"});
    QCOMPARE(logCount("TREPPOST0001"), QString("1"));
    QVERIFY(!main_->form->Session()->InTransaction());
  }

  // Excel books: named after the short title in the folder of the settings, suffixed 1, 2 …
  // while the name is taken; a title with "/" stays in the folder. The book opens in
  // LibreOffice (converted headless) and openpyxl reads the title, the year and the rows.
  void excelBooksNamedAndReadable() {
    logOn(users().teacher);
    QTemporaryDir folder;
    forms::GetPreference()->SetStrParamByName("EXCEL_DIRECTORY", folder.path());
    for (int run = 0; run < 3; ++run) {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      QVERIFY(clickReport(**main_, "Перевірка", "Звіт"));
      QCOMPARE(dialogs.count(), 1);
      const QString expected = folder.filePath(run == 0 ? "Звіт.xlsx" : QString("Звіт%1.xlsx").arg(run));
      QVERIFY2(dialogs.last().text.startsWith("Файл " + expected + " збережено") &&
                   dialogs.last().text.endsWith("Відкрити файл?"),
               qPrintable(dialogs.last().text));
      QVERIFY(QFile::exists(expected));
      QTRY_COMPARE(TReporterBase::InstanceCount(), 0);
    }
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      QVERIFY(clickReport(**main_, "Перевірка", "Учні 5/6"));
      QVERIFY(QFile::exists(folder.filePath("Учні 5 6.xlsx")));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4);

    QTemporaryDir converted;
    QProcess office;
    office.start("soffice", {"-env:UserInstallation=file://" + converted.filePath("profile"), "--headless",
                             "--convert-to", "xlsx", "--outdir", converted.filePath("out"),
                             folder.filePath("Звіт.xlsx")});
    QVERIFY(office.waitForFinished(-1));
    const QString book = converted.filePath("out/Звіт.xlsx");
    QVERIFY2(QFile::exists(book), office.readAllStandardError().constData());
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "wb = openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
                  "for ws in wb.worksheets:\n"
                  "  for row in ws.iter_rows(values_only=True):\n"
                  "    cells = [str(c) for c in row if c is not None]\n"
                  "    if cells: print('|'.join(cells))\n",
                  book});
    QVERIFY(python.waitForFinished(-1));
    QCOMPARE(python.exitCode(), 0);
    const QString text = QString::fromUtf8(python.readAllStandardOutput());
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 7, qPrintable(text));
    QCOMPARE(lines[0], QString("Звіт"));
    QCOMPARE(lines[1], QString("Навчальний рік: 2025"));
    QCOMPARE(lines.mid(3, 3), (QStringList{"Бондар Іван|Математика|5-А|4", "Бондар Іван|Алгебра|7-Б|3",
                                          "Коваленко Олена|Українська мова|5-А|5"}));
    QCOMPARE(lines[6], QString("Усього:|12"));
  }

  // The prompt as the user meets it: a check list on row 1 and the number on row 5 (a check
  // list takes four rows); the year starts on the settings' year, the class on the first
  // class of the first parallel. An empty check list, then equal dates (the first must be
  // earlier) are refused with their texts and the prompt stays; choosing another parallel
  // re-reads the classes; the answers reach the data: the ticked keys as 'A1','B2','C3'.
  void promptAsksChecksAndRuns() {
    logOn(users().teacher);
    QStringList refusals;
    QStringList classesBefore, classesAfter;
    QString yearShown, checkListAnswerShown;
    int checkTop = -1, numberTop = -1, listHeight = -1;
    whenPromptShown([&](TfrmReportPrompt* prompt) {
      QCOMPARE(prompt->windowTitle(), QString("Звіт - Питання"));
      for (const QPointer<QWidget>& w : prompt->Rows()) {
        auto* label = qobject_cast<QLabel*>(w.data());
        if (label && label->text() == "Ключі") checkTop = label->y();
        if (label && label->text() == "Кількість") numberTop = label->y();
      }
      auto* keys = control<QListWidget>(prompt, "dbcb0TRV_CHECKS01");
      auto* number = control<QLineEdit>(prompt, "edit1TRV_EDIT0001");
      auto* dateA = control<QDateEdit>(prompt, "dateTRV_DATEA001");
      auto* dateB = control<QDateEdit>(prompt, "dateTRV_DATEB001");
      auto* parallel = control<QComboBox>(prompt, "dbcb1TRV_PARAL001");
      auto* cls = control<QComboBox>(prompt, "dbcb0TRV_CLASS001");
      auto* year = control<QComboBox>(prompt, "dbcb1TRV_YEAR0001");
      auto* active = control<QCheckBox>(prompt, "chkb0TRV_CHKBOX01");
      QVERIFY(keys && number && dateA && dateB && parallel && cls && year && active);
      listHeight = keys->height();
      QVERIFY(prompt->width() >= 300 && prompt->height() >= 300);
      yearShown = year->currentText();
      QCOMPARE(number->text(), QString("10"));
      QVERIFY(active->isChecked());
      for (int i = 0; i < cls->count(); ++i) classesBefore << cls->itemText(i);
      QCOMPARE(cls->currentText(), QString("5-А"));
      QCOMPARE(dateA->date(), dateB->date());

      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk).answer(klarn::mrOk).answer(klarn::mrOk).answer(klarn::mrOk);
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);  // nothing ticked
      tick(keys, {"Перший", "Другий", "Третій"});
      number->clear();
      typeText(number, "-");
      QCOMPARE(number->text(), QString("-"));
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);  // a lone minus
      number->setText("99999999999");  // as a default beyond the integer would stand
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);
      number->clear();
      typeText(number, "10");
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);  // equal dates
      refusals = dialogs.texts();
      QVERIFY(prompt->isVisible());

      QVERIFY(pickFromList(parallel, "6"));
      for (int i = 0; i < cls->count(); ++i) classesAfter << cls->itemText(i);
      QCOMPARE(cls->currentText(), QString("6-А"));
      number->setFocus();
      number->selectAll();
      typeText(number, "25");
      yearEarlier(dateA);
      active->setFocus();
      QTest::keyClick(active, Qt::Key_Space);
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);
      checkListAnswerShown = prompt->isVisible() ? "still open" : "";
    });
    QVERIFY(clickReport(**main_, "Перевірка", "Питання"));
    QCOMPARE(checkTop, 30);
    QCOMPARE(numberTop, 150);
    QCOMPARE(listHeight, 110);
    QCOMPARE(refusals.size(), 4);
    QVERIFY2(refusals[0].contains("У списку значень Ключі(KEY_ID)") &&
                 refusals[0].contains("не вибрано жодного елементу"),
             qPrintable(refusals[0]));
    // An integer question takes no lone "-" and no number beyond the integer (never 0 instead).
    QCOMPARE(refusals[1], QString("Параметр Кількість (ROW_LIMIT) має бути цілим числом від "
                                  "-2147483648 до 2147483647, а введено \"-\"."));
    QVERIFY2(refusals[2].contains("а введено \"99999999999\""), qPrintable(refusals[2]));
    QVERIFY2(refusals[3].startsWith("Невідповідність між параметрами!") &&
                 refusals[3].contains("Параметр Початок (DATE_A) повинен бути менше параметру Кінець (DATE_B)"),
             qPrintable(refusals[3]));
    QCOMPARE(yearShown, TestDatabase::instance().value(
                            "select study_year_name from tavn.dict_study_year where study_year_id = 2025"));
    QCOMPARE(classesBefore, (QStringList{"5-А", "5-Б"}));
    QCOMPARE(classesAfter, (QStringList{"6-А", "6-Б"}));
    QCOMPARE(checkListAnswerShown, QString());
    QCOMPARE(openForms<TfrmReportGrid>(**main_).size(), 1);
    const QStringList rows = gridRows(openForms<TfrmReportGrid>(**main_).first());
    QCOMPARE(rows.size(), 3);
    QVERIFY2(rows[0].startsWith("A1|25|6-А|2025|0|"), qPrintable(rows[0]));
    QVERIFY(rows[1].startsWith("B2|") && rows[2].startsWith("C3|"));
    // Nothing of the run stays open on the session (the server ends a session idle in a
    // transaction).
    QVERIFY(!main_->form->Session()->InTransaction());
  }

  // Every ordered pair of dates is put to the server, a date with itself too: a rule the
  // server gives for that pair is checked. Without the rules' table no date is checked.
  void dateRulesAskedOfTheServer() {
    logOn(users().teacher);
    setUp("alter table tavn.rm_variables_relation drop constraint ch_rm_var_relation_pair; "
          "insert into tavn.rm_variables_relation values ('TRV_DATEA001', 'TRV_DATEA001', 1)");
    QStringList texts;
    auto answer = [&texts](TfrmReportPrompt* prompt) {
      tick(control<QListWidget>(prompt, "dbcb0TRV_CHECKS01"), {"Перший"});
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);
      texts = dialogs.texts();
      if (prompt->isVisible()) QTest::mouseClick(prompt->btnBack(), Qt::LeftButton);
    };
    whenPromptShown(answer);
    QVERIFY(clickReport(**main_, "Перевірка", "Питання"));
    setUp("delete from tavn.rm_variables_relation where var_id_1 = var_id_2; "
          "alter table tavn.rm_variables_relation add constraint ch_rm_var_relation_pair "
          "check (var_id_1 <> var_id_2)");
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].contains("Параметр Початок (DATE_A) повинен бути більше параметру Початок (DATE_A)"),
             qPrintable(texts[0]));
    QCOMPARE(main_->form->MdiChildren().size(), 0);

    // No rules' table: equal dates run.
    setUp("alter table tavn.rm_variables_relation rename to rm_variables_relation_away");
    texts.clear();
    whenPromptShown([&texts](TfrmReportPrompt* prompt) {
      tick(control<QListWidget>(prompt, "dbcb0TRV_CHECKS01"), {"Четвертий"});
      ScopedDialogResponder dialogs;
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);
      texts = dialogs.texts();
    });
    QVERIFY(clickReport(**main_, "Перевірка", "Питання"));
    setUp("alter table tavn.rm_variables_relation_away rename to rm_variables_relation");
    QCOMPARE(texts, QStringList{});
    QCOMPARE(openForms<TfrmReportGrid>(**main_).size(), 1);
    QVERIFY(gridRows(openForms<TfrmReportGrid>(**main_).first()).first().startsWith("D4|"));
  }

  // The reports every installation has, against the real schema: the school's classes of the
  // settings' year in a grid; the study plan of the plan list's current plan (master–detail,
  // the typical plan's hours by parallel as a cross table); the administrators' log of logons
  // between two dates for the users ticked.
  void installationReports() {
    logOn(users().admin);
    QVERIFY(clickReport(**main_, "Звіти школи", "Класи школи"));
    QCOMPARE(openForms<TfrmReportGrid>(**main_).size(), 1);
    QCOMPARE(gridRows(openForms<TfrmReportGrid>(**main_).first()), QStringList{"5-А|5|"});

    // The plan list's reports run for the list's current plan (its published property).
    TPlanListOwner planList;
    planList.studyPlanId = "TSPL00000001";
    forms::TTBSubmenuItem plans("bsiPlans", "Звіти", -1, nullptr);
    BuildReportMenu(&plans, main_->form->Session(), "R0A9BQQ1LJUE", &planList, nullptr,
                    [](QAction* item) { shell::RunOpener(QString::fromLatin1(shell::kReportExecuteOpener), item); });
    QAction* plan = runItem(&plans, "Навчальні плани", "Навчальний план");
    QVERIFY(plan);
    plan->trigger();
    QCOMPARE(openForms<TfrmReportPreview>(**main_).size(), 1);
    const QStringList texts = previewTexts(openForms<TfrmReportPreview>(**main_).first());
    QVERIFY2(texts.contains("Навчальний план"), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains("План 5-х класів (типовий план: Базовий план)"), qPrintable(texts.join('|')));
    const qsizetype row =
        texts.indexOf(TestDatabase::instance().value("select discipline_name from tavn.dict_discipline where discipline_id = 9"));
    QVERIFY(row >= 0);
    QCOMPARE(texts.mid(row + 1, 2), (QStringList{"4.0", "4.0"}));
    QVERIFY2(texts.contains("4.0-5.0") && texts.contains("4.0"), qPrintable(texts.join('|')));

    whenPromptShown([](TfrmReportPrompt* prompt) {
      QCOMPARE(prompt->windowTitle(), QString("Звіт - Журнал входів"));
      auto* list = prompt->findChild<QListWidget*>();
      QVERIFY(list);
      QStringList all;
      for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
      tick(list, all);
      QTest::mouseClick(prompt->btnRun(), Qt::LeftButton);
    });
    QAction* logons = runItem(main_->form->bsiLogReport, "Журнали", "Журнал входів");
    QVERIFY(logons);
    logons->trigger();
    QCOMPARE(openForms<TfrmReportPreview>(**main_).size(), 2);
    QStringList logTexts;
    for (TfrmReportPreview* p : openForms<TfrmReportPreview>(**main_))
      if (p->windowTitle() == "Звіт - Журнал входів") logTexts = previewTexts(p);
    QVERIFY2(logTexts.contains("Журнал входів у програму"), qPrintable(logTexts.join('|')));
    QVERIFY2(logTexts.contains(users().admin), qPrintable(logTexts.join('|')));
    QCOMPARE(logCount("RMR_LOGONS01"), QString("1"));
  }

  // Only administrators write a layout back, and only over the version they read.
  void layoutWrittenByAdministratorsOnly() {
    TestDatabase& db = TestDatabase::instance();
    const QString version = db.value("select xmin::text from tavn.rm_dfm where dfm_id = 'TDFMLAYOUT01'");
    const QString call = "call pck_report.form_dfm_update('TDFMLAYOUT01', '<report version=\"1\"/>', '%1', null)";
    SecondSession teacher(users().teacher, kPassword);
    const QString refused = teacher.exec(call.arg(version));
    QVERIFY2(refused.contains("Ця дія дозволена лише адміністраторам."), qPrintable(refused));
    SecondSession admin(users().admin, kPassword);
    const QString stale = admin.exec(call.arg("1"));
    QVERIFY2(stale.contains("Запис змінено іншим користувачем"), qPrintable(stale));
    QCOMPARE(db.value("select dfm like '%Назва звіту%' from tavn.rm_dfm where dfm_id = 'TDFMLAYOUT01'"), QString("t"));
    QCOMPARE(admin.exec(call.arg(version)), QString());
    setUp(QString("update tavn.rm_dfm set dfm = $l$%1$l$ where dfm_id = 'TDFMLAYOUT01'").arg(kParallelsLayout));
  }

  // The log takes rows of report users only, for reports that exist.
  void logOnlyForReportUsers() {
    SecondSession plain(users().plain, kPassword);
    QVERIFY(plain.exec("call pck_report_log.report_log('TREPGRID0001', 0.001)").contains("Ви не маєте права запускати звіти."));
    SecondSession teacher(users().teacher, kPassword);
    QVERIFY(teacher.exec("call pck_report_log.report_log('NO_SUCH_ONE', 0.001)").contains("Звіту з таким ідентифікатором немає."));
    QCOMPARE(logCount("TREPGRID0001"), QString("0"));
  }
};

TAVN_TEST_MAIN(TestReportManager)
#include "tst_reportmanager.moc"
