// How soon the marks window shows a class's marks in a large school database (100 000 pupils
// in 3 300 classes of this year, each class with a plan of ten disciplines, and every pupil
// with the marks of both half-years and the year in each: 3 000 000 marks): on a discipline
// node of a class (the class's pupils with their marks) and on a pupil node (his disciplines),
// each beside libpq alone running the same statement with the same values. A timed tool: it
// prints the medians of several runs and their ratios (the goal is at most 1.5). Each measure
// is a node change as the user makes it (from one discipline of the class to another, from one
// pupil to another), the list read through and painted; the 500 ms pause of the list window is
// left out (the measure starts when it ends), and libpq runs right after, so that a change in
// the shared machine's load falls on both alike.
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
#include "OracleSession.h"
#include "cPreference.h"
#include "dmImages.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmSynonym.h"
#include "dmUtils.h"
#include "fMainAllTemplate.h"
#include "fMainTavn.h"
#include "fTestResult.h"
#include "isFilterNode.h"
#include "isTree.h"
#include "uRealizeMainFormInterfaces.h"

namespace {

constexpr int kRuns = 5;

// 300 classes in each of the eleven parallels of 2025, one plan of ten disciplines per
// parallel; 100 000 pupils studying in them; three marks per pupil and discipline.
const char* kMake = R"(
set client_min_messages = warning;
insert into tavn.dict_school (school_id, school_name) values (99004, 'Школа для вимірів')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '99004' where setting_id = 'SCHOOL_ID';
delete from tavn.test_result where pupil_id like 'BENCHM%';
delete from tavn.hist_pupil_state where pupil_id like 'BENCHM%';
delete from tavn.pupil where pupil_id like 'BENCHM%';
delete from tavn.department where department_id like 'BENCHK%';
delete from tavn.study_plan_discipline where study_plan_id like 'BENCHL%';
delete from tavn.study_plan where study_plan_id like 'BENCHL%';
insert into tavn.study_plan_typical (study_plan_typical_id, study_plan_typical_name,
  study_year_id) values ('BENCHT000001', 'Типовий план для вимірів', 2025)
  on conflict do nothing;
insert into tavn.study_plan (study_plan_id, study_plan_name, study_plan_typical_id, school_id,
                             study_year_id, parallel_id)
select 'BENCHL' || lpad(n::text, 6, '0'), 'План для вимірів ' || n, 'BENCHT000001', 99004,
       2025, n
  from generate_series(1, 11) n;
insert into tavn.study_plan_discipline (study_plan_discipline_id, study_plan_id, discipline_id,
                                        hour_half_year1)
select 'BENCHD' || lpad((n * 100 + d)::text, 6, '0'), 'BENCHL' || lpad(n::text, 6, '0'), d, 2
  from generate_series(1, 11) n, generate_series(1, 11) d where d <> 4;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, study_plan_id)
select 'BENCHK' || lpad(n::text, 6, '0'), (1 + (n - 1) % 11) || '-' || n, 2025,
       1 + (n - 1) % 11, null,
       99004, 'BENCHL' || lpad((1 + (n - 1) % 11)::text, 6, '0')
  from generate_series(1, 3300) n;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
                        school_id)
select 'BENCHM' || lpad(i::text, 6, '0'), 'Прізвище' || i, 'Ім''я' || (i % 97),
       'Побатькові' || (i % 89), i % 2, 'BENCHK' || lpad((1 + i % 3300)::text, 6, '0'), 99004
  from generate_series(1, 100000) i;
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id)
select 'BENCHM' || lpad(i::text, 6, '0'), date '2025-09-01', 1
  from generate_series(1, 100000) i;
insert into tavn.test_result (pupil_id, study_plan_discipline_id, test_result_type_id,
                              test_rate_id)
select p.pupil_id, spd.study_plan_discipline_id, t, 1 + (abs(hashtext(p.pupil_id)) + t) % 12
  from tavn.pupil p
  join tavn.department d on d.department_id = p.department_id
  join tavn.study_plan_discipline spd on spd.study_plan_id = d.study_plan_id
  cross join generate_series(1, 3) t
 where p.pupil_id like 'BENCHM%';
analyze tavn.department; analyze tavn.pupil; analyze tavn.hist_pupil_state;
analyze tavn.study_plan_discipline; analyze tavn.test_result;
)";

const char* kDrop = R"(
delete from tavn.test_result where pupil_id like 'BENCHM%';
delete from tavn.hist_pupil_state where pupil_id like 'BENCHM%';
delete from tavn.pupil where pupil_id like 'BENCHM%';
delete from tavn.department where department_id like 'BENCHK%';
delete from tavn.study_plan_discipline where study_plan_id like 'BENCHL%';
delete from tavn.study_plan where study_plan_id like 'BENCHL%';
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

int rawRows(PGconn* raw, const QByteArray& sql, const QByteArray& first,
            const QByteArray& second) {
  const char* values[] = {first.constData(), second.constData()};
  PGresult* r = PQexecParams(raw, sql.constData(), 2, nullptr, values, nullptr, nullptr, 0);
  const int rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
  if (rows < 0) std::printf("libpq: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return rows;
}

// The window reads only while it is the active one; the headless platform cannot raise a
// window: it is made active again before each node change, as the user's click would.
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
// -1 when the window did not read the node.
int showNode(pupils::TfrmTestResult& form) {
  const tree::TisFilterNode* node =
      tree::TisTree::GetFilterNode(form.ftFilterTree()->Selected());
  form.tmrRefresh()->stop();
  form.tmrRefreshTimer();
  if (!node || form.LastNodeKey() != node->Key || form.tmrRefresh()->isActive()) return -1;
  ora::TOracleDataSet* list = form.odsList();
  list->FetchAll();
  form.dbgMain()->scrollToBottom();
  form.dbgMain()->viewport()->repaint();
  return list->RecordCountRead();
}

QTreeWidgetItem* child(QTreeWidgetItem* node, const QString& caption) {
  for (int i = 0; node && i < node->childCount(); ++i)
    if (node->child(i)->text(0).startsWith(caption)) return node->child(i);
  return nullptr;
}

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

  std::unique_ptr<pupils::TfrmTestResult> form(forms::CreateForm<pupils::TfrmTestResult>());
  form->resize(1100, 700);
  form->ActivateTree();
  waitActive(*form);
  tree::TisTree* tree = form->ftFilterTree();
  QTreeWidgetItem* classes = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0).startsWith("Класи")) classes = tree->topLevelItem(i);
  if (!classes) {
    std::printf("the marks tree has no level of classes\n");
    return 1;
  }
  tree->ExpandNode(classes);
  QTreeWidgetItem* schoolClass = child(classes, "5-");
  if (!schoolClass) {
    std::printf("the class level shows no class of the 5th parallel\n");
    return 1;
  }
  tree->ExpandNode(schoolClass);
  QTreeWidgetItem* disciplines = child(schoolClass, "Дисципліни");
  QTreeWidgetItem* pupils = child(schoolClass, "Учні");
  if (!disciplines || !pupils) {
    std::printf("the class shows no disciplines or no pupils\n");
    return 1;
  }
  tree->ExpandNode(disciplines);
  tree->ExpandNode(pupils);
  if (disciplines->childCount() < 2 || pupils->childCount() < 2) {
    std::printf("the class shows %d disciplines and %d pupils\n", disciplines->childCount(),
                pupils->childCount());
    return 1;
  }
  auto change = [&](QTreeWidgetItem* to, double* spent) {
    tree->setCurrentItem(to);
    waitActive(*form);
    QElapsedTimer timer;
    timer.start();
    const int rows = showNode(*form);
    if (spent) *spent = ms(timer);
    if (rows < 0)
      std::printf("the window did not read the node \"%s\"\n", qPrintable(to->text(0)));
    return rows;
  };
  if (change(disciplines->child(0), nullptr) < 0) return 1;

  // ---- libpq: the list's own statement, restricted as the nodes restrict it -----------------
  QString base = form->odsList()->SQL.first();
  base.replace(":study_year_filter", "null");
  const QString order = " order by pib, discipline_name";
  const QByteArray disciplineSql =
      (base + " where tres.department_id = $1 and tres.discipline_id = $2::integer" + order)
          .toUtf8();
  const QByteArray pupilSql =
      (base + " where tres.department_id = $1 and tres.pupil_id = $2" + order).toUtf8();
  const QByteArray classId =
      form->odsList()->FieldByName("DEPARTMENT_ID")->AsString().toUtf8();

  auto measure = [&](QTreeWidgetItem* level, const QByteArray& sql, const char* keyField,
                     std::vector<double>& window, std::vector<double>& libpq, int& rows,
                     int& rawCount) {
    for (int i = 0; i <= 2 * kRuns; ++i) {
      double spent = 0;
      rows = change(level->child(i % 2), &spent);
      if (rows <= 0) return false;
      const QByteArray key = form->odsList()->FieldByName(keyField)->AsString().toUtf8();
      QElapsedTimer timer;
      timer.start();
      rawCount = rawRows(raw, sql, classId, key);
      if (i == 0) continue; // the first run warms the caches
      window.push_back(spent);
      libpq.push_back(ms(timer));
    }
    return true;
  };
  std::vector<double> disciplineMs, rawDisciplineMs, pupilMs, rawPupilMs;
  int disciplineRows = 0, rawDiscipline = 0, pupilRows = 0, rawPupil = 0;
  const bool measured =
      measure(disciplines, disciplineSql, "DISCIPLINE_ID", disciplineMs, rawDisciplineMs,
              disciplineRows, rawDiscipline) &&
      measure(pupils, pupilSql, "PUPIL_ID", pupilMs, rawPupilMs, pupilRows, rawPupil);
  form.reset();
  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  PQclear(PQexec(raw, kDrop));
  PQfinish(raw);
  if (!measured) return 1;

  std::printf("marks window, 100 000 pupils with 3 000 000 marks of this year:\n");
  std::printf("  libpq, a discipline of a class (%d rows):     %9.2f ms\n", rawDiscipline,
              median(rawDisciplineMs));
  std::printf("  window, a discipline of a class, %d painted: %9.2f ms (ratio %.2f)\n",
              disciplineRows, median(disciplineMs),
              median(disciplineMs) / median(rawDisciplineMs));
  std::printf("  libpq, a pupil (%d rows):                      %9.2f ms\n", rawPupil,
              median(rawPupilMs));
  std::printf("  window, a pupil, %d rows painted:              %9.2f ms (ratio %.2f)\n",
              pupilRows, median(pupilMs), median(pupilMs) / median(rawPupilMs));
  return disciplineRows > 0 && disciplineRows == rawDiscipline && pupilRows > 0 &&
                 pupilRows == rawPupil
             ? 0
             : 1;
}
