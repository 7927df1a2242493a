// How soon the pupil list of a large school database (100 000 pupils, each with a state for
// every one of ten study years, in 3 000 classes) shows its rows: on the node of all the
// school's classes and on one class, each beside libpq alone running the same statement. A
// timed tool: it prints the medians of several runs and their ratios (the goal is at most
// 1.5). Each measure is a node change as the user makes it (from a class to the school's node
// and back, from one class to another), the list read through and painted, and is followed by
// libpq running the same statement, so that a change in the shared machine's load falls on
// both alike. The window is drawn for real, on the headless platform; the 500 ms pause of the
// list window is left out (the measure starts when it ends).
//
// It needs a database loaded with db/ that it may add pupils to (they are removed at the
// end): TAVN_BENCH_DATABASE is a connection string of its owner, e.g. after
// `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it the tool says so and ends.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "dmUtils.h"
#include "fMainAllTemplate.h"
#include "fMainTavn.h"
#include "fPupilTree.h"
#include "isFilterNode.h"
#include "isTree.h"
#include "uRealizeMainFormInterfaces.h"

namespace {

constexpr int kRuns = 5;

// 300 classes in each of ten years (eleven parallels, 28 letters); 100 000 pupils, each in a
// class of the last year, with a state row on 1 September of every year (the last one "Навчається").
const char* kMake = R"(
set client_min_messages = warning;
insert into tavn.dict_school (school_id, school_name) values (99002, 'Школа для вимірів')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '99002' where setting_id = 'SCHOOL_ID';
delete from tavn.hist_pupil_state where pupil_id like 'BENCHP%';
delete from tavn.pupil where pupil_id like 'BENCHP%';
delete from tavn.department where department_id like 'BENCHQ%';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id)
select 'BENCHQ' || lpad((y * 1000 + n)::text, 6, '0'),
       (1 + (n - 1) % 11) || '-' || n, 2016 + y, 1 + (n - 1) % 11,
       substr('АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЮЯ', 1 + (n - 1) / 11, 1),
       99002
  from generate_series(0, 9) y, generate_series(1, 300) n;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id, date_of_birth, address_of_location, anketa_code)
select 'BENCHP' || lpad(i::text, 6, '0'), 'Прізвище' || i, 'Ім''я' || (i % 97),
       'Побатькові' || (i % 89), i % 2, 'BENCHQ' || lpad((9000 + 1 + i % 300)::text, 6, '0'),
       99002, date '2010-01-01' + i % 3000, 'вул. Довга, ' || i, 'К-' || i
  from generate_series(1, 100000) i;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select 'BENCHP' || lpad(i::text, 6, '0'), make_date(2016 + y, 9, 1),
       case when y < 9 and i % 7 = 0 then 6 else 1 end
  from generate_series(1, 100000) i, generate_series(0, 9) y;
analyze tavn.department; analyze tavn.pupil; analyze tavn.hist_pupil_state;
)";

const char* kDrop = R"(
delete from tavn.hist_pupil_state where pupil_id like 'BENCHP%';
delete from tavn.pupil where pupil_id like 'BENCHP%';
delete from tavn.department where department_id like 'BENCHQ%';
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

int rawRows(PGconn* raw, const QByteArray& sql, const char* value) {
  const char* values[] = {value};
  PGresult* r = PQexecParams(raw, sql.constData(), value ? 1 : 0, nullptr,
                             value ? values : nullptr, nullptr, nullptr, 0);
  const int rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
  if (rows < 0) std::printf("libpq: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return rows;
}

// The window reads only while it is the active one; a wait window shown during a long read
// takes the activation away, and the headless platform cannot raise a window: it is made
// active again before each node change, as the user's click on its tree would.
void waitActive(QWidget& window) {
  window.show();
  window.activateWindow();
  window.setFocus();
  QElapsedTimer timer;
  timer.start();
  while (forms::ScreenActiveForm() != &window && timer.elapsed() < 5000) {
    window.activateWindow();
    QApplication::processEvents();
  }
}

// The list follows the current node at once (the pause is over), all rows read and painted.
// -1 when the window did not read the node (its read was put off): then nothing was measured.
int showNode(pupils::TfrmPupilTree& form) {
  const tree::TisFilterNode* node =
      tree::TisTree::GetFilterNode(form.ftFilterTree()->Selected());
  form.tmrRefresh()->stop();
  QElapsedTimer t;
  t.start();
  form.tmrRefreshTimer();
  const double opened = ms(t);
  if (!node || form.LastNodeKey() != node->Key || form.tmrRefresh()->isActive()) return -1;
  ora::TOracleDataSet* list = form.odsList();
  list->FetchAll();
  const double fetched = ms(t);
  form.dbgMain()->scrollToBottom();
  form.dbgMain()->viewport()->repaint();
  if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL"))
    std::printf("open %.2f fetched %.2f painted %.2f\n", opened, fetched, ms(t));
  return list->RecordCountRead();
}

// A class's node change by a name of its own, for a profiler's filter.
[[gnu::noipa]] int showClassNode(pupils::TfrmPupilTree& form) { return showNode(form); }

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QByteArray conninfo = qgetenv("TAVN_BENCH_DATABASE");
  if (conninfo.isEmpty()) {
    std::printf("TAVN_BENCH_DATABASE is not set: nothing measured\n");
    return 0;
  }
  PGconn* raw = PQconnectdb(conninfo.constData());
  if (PQstatus(raw) != CONNECTION_OK) {
    std::printf("cannot connect: %s\n", PQerrorMessage(raw));
    return 1;
  }
  PGresult* made = PQexec(raw, kMake);
  if (PQresultStatus(made) != PGRES_COMMAND_OK) {
    std::printf("cannot make the pupils: %s\n", PQresultErrorMessage(made));
    return 1;
  }
  PQclear(made);

  new shell::TdmImages(&app);
  forms::dmImagesShared();
  new shell::TdmSynonym(&app);
  new TdmMain(&app);
  new TdmUtils(&app);
  QTemporaryDir folder;
  std::unique_ptr<shell::TfrmMainTavn> main(shell::CreateMainForm<shell::TfrmMainTavn>());
  QCoreApplication::removePostedEvents(main.get());
  main->Preference()->SetIniFileName(folder.filePath("TAVN.ini"));
  dmMain->ossnMain->LogonDatabase = QString::fromUtf8(conninfo);
  dmMain->ossnMain->LogOn();
  main->Preference()->LoadSettings();

  std::unique_ptr<pupils::TfrmPupilTree> form(forms::CreateForm<pupils::TfrmPupilTree>());
  form->resize(1100, 700);
  form->ActivateTree();
  waitActive(*form);
  tree::TisTree* tree = form->ftFilterTree();
  QTreeWidgetItem* classes = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0).startsWith("Класи")) classes = tree->topLevelItem(i);
  if (!classes) {
    std::printf("the pupil tree has no level of classes\n");
    return 1;
  }

  tree->ExpandNode(classes);
  // The level lists the latest year's classes first.
  QTreeWidgetItem* first = classes->child(0);
  QTreeWidgetItem* second = classes->child(1);
  if (!first || !second) {
    std::printf("the class level shows %d classes\n", classes->childCount());
    return 1;
  }
  // Each node change is measured; a read the window put off ends the tool, as its figure
  // would be that of the rows already there.
  bool betweenClasses = false;
  auto change = [&](QTreeWidgetItem* to, double* spent) {
    tree->setCurrentItem(to);
    waitActive(*form);
    QElapsedTimer timer;
    timer.start();
    const int rows = betweenClasses ? showClassNode(*form) : showNode(*form);
    if (spent) *spent = ms(timer);
    if (rows < 0) std::printf("the window did not read the node \"%s\"\n",
                              qPrintable(to->text(0)));
    return rows;
  };
  if (change(first, nullptr) < 0) return 1; // the statements' texts are taken from it

  // ---- libpq: the list's own statement -----------------------------------------------------
  QString base = form->odsList()->SQL.first();
  base.replace(":study_year_filter", "null")
      .replace(":not_show_pupil_finish_10", "0")
      .replace(":not_show_pupil_finish_12", "0")
      .replace(":not_show_pupil_absent", pupils::TfrmPupilTree::kAbsentShown)
      .replace(":doesnt_live_in_microregion", "");
  const QByteArray schoolSql = (base + " order by pupil_name").toUtf8();
  const QByteArray classSql =
      (base + " where pl.department_id = $1 order by pupil_name").toUtf8();

  // ---- the whole school: from a class to the level of all classes --------------------------
  std::vector<double> schoolMs, rawSchoolMs;
  int schoolRows = 0, rawSchool = 0;
  for (int i = 0; i <= kRuns; ++i) {
    if (change(first, nullptr) < 0) return 1;
    double spent = 0;
    schoolRows = change(classes, &spent);
    if (schoolRows < 0) return 1;
    QElapsedTimer timer;
    timer.start();
    rawSchool = rawRows(raw, schoolSql, nullptr);
    if (i == 0) continue; // the first runs warm the caches
    schoolMs.push_back(spent);
    rawSchoolMs.push_back(ms(timer));
  }

  // ---- one class: from one class to another ------------------------------------------------
  std::vector<double> classMs, rawClassMs;
  int classRows = 0, rawClass = 0;
  betweenClasses = true;
  for (int i = 0; i <= 2 * kRuns; ++i) {
    double spent = 0;
    classRows = change(i % 2 ? first : second, &spent);
    if (classRows < 0) return 1;
    const QByteArray classId =
        classRows > 0 ? form->odsList()->FieldByName("DEPARTMENT_ID")->AsString().toUtf8()
                      : QByteArray("-");
    QElapsedTimer timer;
    timer.start();
    rawClass = rawRows(raw, classSql, classId.constData());
    if (i == 0) continue;
    classMs.push_back(spent);
    rawClassMs.push_back(ms(timer));
  }
  if (qEnvironmentVariableIsSet("TAVN_BENCH_DETAIL")) {
    // How the server planned the window's statements: a generic plan is planned once.
    ora::TOracleQuery plans(dmMain->ossnMain);
    plans.SQL = QStringList{"select name, generic_plans, custom_plans, left(statement, 60) "
                            "from pg_prepared_statements order by name"};
    plans.Execute();
    for (; !plans.Eof(); plans.Next())
      std::printf("%s generic %d custom %d %s\n", qPrintable(plans.Field(0).toString()),
                  plans.Field(1).toInt(), plans.Field(2).toInt(),
                  qPrintable(plans.Field(3).toString()));
  }
  form.reset();
  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  PQclear(PQexec(raw, kDrop));
  PQfinish(raw);

  std::printf("pupil list of 100 000 pupils with ten years of states:\n");
  std::printf("  libpq, the whole school (%d rows):        %9.2f ms\n", rawSchool,
              median(rawSchoolMs));
  std::printf("  window, the whole school, %d rows painted: %9.2f ms (ratio %.2f)\n",
              schoolRows, median(schoolMs), median(schoolMs) / median(rawSchoolMs));
  std::printf("  libpq, one class (%d rows):                  %9.2f ms\n", rawClass,
              median(rawClassMs));
  std::printf("  window, one class, %d rows painted:          %9.2f ms (ratio %.2f)\n",
              classRows, median(classMs), median(classMs) / median(rawClassMs));
  return schoolRows >= 100000 && schoolRows == rawSchool && classRows > 0 &&
                 classRows == rawClass
             ? 0
             : 1;
}
