// The children of the micro-district at scale: the import wizard reading a file of 10 000
// children beside libpq calling pck_child.import_insert for the same lines in one transaction,
// and the children list of 50 000 children read and painted beside libpq running the list's
// statement. A timed tool: it prints the medians of a few runs and their ratios (the goal is at
// most 1.5 for both).
//
// It needs a database loaded with db/ that it may add children to (they are removed at the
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
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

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
#include "fAlienImportWizard.h"
#include "fAlienTree.h"
#include "fMainAllTemplate.h"
#include "fMainTavn.h"
#include "isFilterNode.h"
#include "isTree.h"
#include "libDialogs.h"
#include "uRealizeMainFormInterfaces.h"

namespace {

constexpr int kRuns = 3;
constexpr int kImportLines = 10000;

const char* kSetUp = R"(
set client_min_messages = warning;
insert into tavn.dict_school (school_id, school_name) values (99003, 'Школа для вимірів')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '99003' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
insert into tavn.dict_street (street_id, street_name, school_id)
  values ('BENCHSTREET1', 'вул. Вимірна', 99003) on conflict do nothing;
)";

const char* kClear = R"(
delete from tavn.mc_alien where street_id = 'BENCHSTREET1' or last_name like 'Імпорт%';
)";

// 50 000 children on one street, each with an interview of this year.
const char* kMakeList = R"(
insert into tavn.mc_alien (mc_alien_id, last_name, first_name, middle_name, street_id,
                           house_and_appt_name, sex_id, date_of_birth, date_of_register,
                           school_id)
select 'BENCHA' || lpad(i::text, 6, '0'), 'Прізвище' || i, 'Ім''я' || (i % 97),
       'Побатькові' || (i % 89), 'BENCHSTREET1', (i % 300)::text, i % 2,
       date '2008-01-01' + i % 5000, date '2024-05-01', 99003
  from generate_series(1, 50000) i;
insert into tavn.mc_child (mc_child_id, mc_alien_id)
select mc_alien_id, mc_alien_id from tavn.mc_alien where mc_alien_id like 'BENCHA%';
insert into tavn.mc_interview (mc_interview_id, mc_child_id, study_year_id, study_school_id,
                               form_number)
select 'BENCHI' || right(mc_alien_id, 6), mc_alien_id, 2025, 99003, 1 + right(mc_alien_id, 6)::integer % 11
  from tavn.mc_alien where mc_alien_id like 'BENCHA%';
analyze tavn.mc_alien; analyze tavn.mc_child; analyze tavn.mc_interview;
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// The list reads only while it is the active window; the headless platform needs asking.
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

bool exec(PGconn* raw, const char* sql) {
  PGresult* r = PQexec(raw, sql);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  if (!ok) std::printf("libpq: %s\n", PQresultErrorMessage(r));
  PQclear(r);
  return ok;
}

QString line(int run, int i) {
  return QString("вул. Вимірна\t%1\tІмпорт%2\tДитина%3\tПетрович\tч\t%4\tБатько\tІван\t"
                 "Петрович\t\t%5\tНеточна назва школи\t\r\n")
      .arg(i)
      .arg(run)
      .arg(i)
      .arg(QDate(2010, 1, 1).addDays(i % 3000).toString("dd.MM.yyyy"))
      .arg(1 + i % 11);
}

// The wizard through its pages to the result, with the file; the import alone is timed.
double runWizard(const QString& path) {
  double spent = -1;
  QTimer::singleShot(0, [&] {
    auto* wizard = qobject_cast<pupils::TfrmAlienImportWizard*>(QApplication::activeModalWidget());
    if (!wizard) return;
    for (int page = 0; page < 3; ++page) wizard->btnNext()->click();
    wizard->edtFileName()->setText(path);
    wizard->btnNext()->click();
    wizard->btnNext()->click();
    QElapsedTimer timer;
    timer.start();
    wizard->btnNext()->click();
    spent = wizard->Imported() == kImportLines ? ms(timer) : -1;
    wizard->SetModalResult(klarn::mrOk);
  });
  pupils::AlienImportWizardExecute(nullptr);
  return spent;
}

double rawImport(PGconn* raw, int run) {
  QElapsedTimer timer;
  timer.start();
  exec(raw, "begin");
  const char* sql =
      "call pck_child.import_insert(i_mc_alien_id => $1, i_study_year_id => 2025, "
      "i_street_id => 'BENCHSTREET1', i_house_and_appt_name => $2, i_last_name => $3, "
      "i_first_name => $4, i_middle_name => 'Петрович', i_sex_id => 1, "
      "i_date_of_birth => $5::date, i_parent_last_name => 'Батько', i_parent_first_name => "
      "'Іван', i_parent_middle_name => 'Петрович', i_study_school_id => null, "
      "i_form_number => $6::integer, i_why_not_study_id => '0', i_note => null)";
  for (int i = 1; i <= kImportLines; ++i) {
    const QByteArray key = QString("BR%1%2").arg(run).arg(i, 9, 10, QChar('0')).toUtf8();
    const QByteArray house = QByteArray::number(i);
    const QByteArray last = QString("ІмпортR%1").arg(run).toUtf8();
    const QByteArray first = QString("Дитина%1").arg(i).toUtf8();
    const QByteArray birth = QDate(2010, 1, 1).addDays(i % 3000).toString("yyyy-MM-dd").toUtf8();
    const QByteArray form = QByteArray::number(1 + i % 11);
    const char* values[] = {key.constData(),   house.constData(), last.constData(),
                            first.constData(), birth.constData(), form.constData()};
    PGresult* r = PQexecParams(raw, sql, 6, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) std::printf("libpq: %s\n", PQresultErrorMessage(r));
    PQclear(r);
  }
  exec(raw, "commit");
  return ms(timer);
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
  if (!exec(raw, kSetUp) || !exec(raw, kClear)) return 1;
  exec(raw, "set search_path = tavn, oracle, public");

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

  // ---- the import of 10 000 lines ----------------------------------------------------------
  std::vector<double> wizardMs, rawMs;
  for (int run = 0; run <= kRuns; ++run) {
    const QString path = folder.filePath(QString("import%1.txt").arg(run));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    for (int i = 1; i <= kImportLines; ++i) file.write(line(run, i).toUtf8());
    file.close();
    const double spent = runWizard(path);
    if (spent < 0) {
      std::printf("the wizard did not import the %d lines\n", kImportLines);
      return 1;
    }
    const double rawSpent = rawImport(raw, run);
    exec(raw, kClear);
    if (run == 0) continue; // the first run warms the caches
    wizardMs.push_back(spent);
    rawMs.push_back(rawSpent);
  }

  // ---- the list of 50 000 children -----------------------------------------------------------
  if (!exec(raw, kMakeList)) return 1;
  std::unique_ptr<pupils::TfrmAlienTree> form(forms::CreateForm<pupils::TfrmAlienTree>());
  form->resize(1100, 700);
  form->SetOnlyAlien(false);
  form->ActivateTree();
  form->show();
  tree::TisTree* tree = form->ftFilterTree();
  QTreeWidgetItem* streets = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0).startsWith("Вулиці")) streets = tree->topLevelItem(i);
  if (!streets) {
    std::printf("the children tree has no level of streets\n");
    return 1;
  }
  tree->ExpandNode(streets);
  QTreeWidgetItem* street = nullptr;
  for (int i = 0; i < streets->childCount(); ++i)
    if (streets->child(i)->text(0).startsWith("вул. Вимірна")) street = streets->child(i);
  if (!street) return 1;
  const QString sql = form->odsList()->SQL.first();
  const QByteArray rawSql =
      (QString(sql).replace(":is_only_alien", "and 1=1") +
       " where al.street_id = 'BENCHSTREET1' order by pib")
          .toUtf8();
  std::vector<double> listMs, rawListMs;
  int rows = 0, rawRows = 0;
  for (int run = 0; run <= kRuns; ++run) {
    tree->setCurrentItem(streets);
    waitActive(*form);
    form->tmrRefresh()->stop();
    form->tmrRefreshTimer();
    tree->setCurrentItem(street);
    waitActive(*form);
    QElapsedTimer timer;
    timer.start();
    form->tmrRefresh()->stop();
    form->tmrRefreshTimer();
    form->odsList()->FetchAll();
    form->dbgMain()->scrollToBottom();
    form->dbgMain()->viewport()->repaint();
    const double spent = ms(timer);
    rows = form->odsList()->RecordCountRead();
    QElapsedTimer rawTimer;
    rawTimer.start();
    PGresult* r = PQexec(raw, rawSql.constData());
    rawRows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
    if (rawRows < 0) std::printf("libpq: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    if (run == 0) continue;
    listMs.push_back(spent);
    rawListMs.push_back(ms(rawTimer));
  }
  form.reset();
  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  exec(raw, kClear);
  PQfinish(raw);

  std::printf("import of %d children:\n", kImportLines);
  std::printf("  libpq, import_insert in one transaction: %9.2f ms\n", median(rawMs));
  std::printf("  wizard, file read and imported:          %9.2f ms (ratio %.2f)\n",
              median(wizardMs), median(wizardMs) / median(rawMs));
  std::printf("children list of 50 000 children:\n");
  std::printf("  libpq (%d rows):                    %9.2f ms\n", rawRows, median(rawListMs));
  std::printf("  window, %d rows painted:            %9.2f ms (ratio %.2f)\n", rows,
              median(listMs), median(listMs) / median(rawListMs));
  return rows == 50000 && rows == rawRows ? 0 : 1;
}
