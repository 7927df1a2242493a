// Automatic timetabling beside FET. For each instance (a FET data file, a job's input document
// as pck_schedule_automate.worker_input gives it, or a generated school) the tool makes a
// throw-away school in a throw-away database (FetSchool.h), writes the reduced FET file of it
// from our tables, and runs, several times each:
// - our job: pck_schedule_automate.create_job (the first possible timetable, type 0, whose
//   rules are what the reduced file carries) and the real worker (tavn-schworker of the build);
//   each stored version is held to the rules by the worker's own check (checkResult) and by a
//   query of the rules over the stored lessons;
// - FET's solver, fet-cl, on the reduced file with a time limit; its timetable is held to the
//   same check and stored as a version for the same query.
// It prints, per instance and solver, the lessons placed of all, the broken rules, the median
// and the worst seconds, and our time's ratio to fet-cl's. The goals: every lesson placed and
// no rule broken; at most fet-cl's median time, and no run over twice that.
//
//   bench_fet [--runs=N] [--fet-limit=SECONDS] [--keep=FOLDER] INSTANCE...
//   INSTANCE: a .fet file, a .json job input document, or generated:CLASSES[:SEED]
//
// It makes its own PostgreSQL cluster (PostgreSQL 15's programs, scripts/dbload) and needs
// fet-cl on the path for FET's side (Debian's package fet; without it only our side runs).
#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include "FetSchool.h"
#include "PrivateCluster.h"
#include "SchoolGenerator.h"
#include "uSchAutoModel.h"

namespace fs = tavn::fetschool;
namespace schauto = tavn::schauto;

namespace {

// The rules a stored version of the first possible timetable may break, a row each; written
// apart from the worker's check. %1 is the version's name.
const char kBrokenRules[] = R"(
with v as (
  select s.*, sg.department_id, sg.is_department, sg.divide_id,
         coalesce(sg.pupil_count, d.pupil_count) as pupils
    from tavn.schedule s
    join tavn.schedules_catalog c on c.schedules_catalog_id = s.schedules_catalog_id
    join tavn.study_group sg on sg.study_group_id = s.study_group_id
    join tavn.department d on d.department_id = sg.department_id
   where c.schedules_catalog_nm = '%1'
)
select 'teacher twice ' || employee_id || ' ' || day_id || '/' || lesson_number_id
  from v group by employee_id, day_id, lesson_number_id having count(*) > 1
union all
select 'cabinet twice ' || cabinet_id || ' ' || day_id || '/' || lesson_number_id
  from v where cabinet_id is not null
 group by cabinet_id, day_id, lesson_number_id having count(*) > 1
union all
select 'group twice ' || study_group_id from v
 group by study_group_id, day_id, lesson_number_id having count(*) > 1
union all
select 'class beside a group or two divisions ' || a.department_id || ' ' || a.day_id || '/'
       || a.lesson_number_id
  from v a join v b on a.department_id = b.department_id and a.day_id = b.day_id
                   and a.lesson_number_id = b.lesson_number_id and a.schedule_id < b.schedule_id
 where a.is_department = 1 or b.is_department = 1 or a.divide_id is distinct from b.divide_id
union all
select 'outside the week or shift ' || schedule_id from v
 where day_id not between 1 and pck_schedule_automate.working_days()
    or lesson_number_id not between (select o_first from pck_schedule_automate.shift_lessons(1))
                                and (select o_last from pck_schedule_automate.shift_lessons(1))
union all
select 'impossible time ' || v.schedule_id from v
 where exists (select from tavn.scdl_pref_employee w
                where w.employee_id = v.employee_id and w.day_id = v.day_id
                  and w.lesson_number_id = v.lesson_number_id and w.week_schedule_id = 1
                  and w.desired_status_id = 3)
    or exists (select from tavn.scdl_preference_department p
                where p.department_id = v.department_id and p.day_id = v.day_id
                  and p.lesson_number_id = v.lesson_number_id and p.week_schedule_id = 1
                  and p.desired_status_id = 3)
union all
select 'no cabinet, or one not linked or too small ' || v.schedule_id from v
 where not exists (select from tavn.cabinet_discipline cd join tavn.cabinet c using (cabinet_id)
                    where cd.cabinet_id = v.cabinet_id and cd.discipline_id = v.discipline_id
                      and c.is_used = 1
                      and coalesce(c.pupil_count, 1000000) >= coalesce(v.pupils, 0))
union all
select 'more lessons than hours ' || v.study_group_id || ' ' || v.discipline_id from v
 group by v.study_group_id, v.employee_id, v.discipline_id
having count(*) > (select round(g.teaching_load) from tavn.emp_disc_group g
                    where g.study_group_id = v.study_group_id and g.employee_id = v.employee_id
                      and g.discipline_id = v.discipline_id)
)";

struct Run {
  bool ok = false;
  QString error;
  double seconds = 0;
  int placed = 0;
  int checker = 0;  // faults found by checkResult
  int query = -1;   // rows of kBrokenRules (-1: not run)
};

struct Summary {
  QString instance;
  int total = 0;
  std::vector<Run> ours, fet;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<double> seconds(const std::vector<Run>& runs) {
  std::vector<double> v;
  for (const Run& r : runs)
    if (r.ok) v.push_back(r.seconds);
  return v;
}

QString exec(PGconn* conn, const QString& sql) {
  PGresult* r = PQexec(conn, sql.toUtf8().constData());
  const ExecStatusType status = PQresultStatus(r);
  QString error;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  PQclear(r);
  return error;
}

QList<QStringList> rows(PGconn* conn, const QString& sql, QString* error) {
  PGresult* r = PQexec(conn, sql.toUtf8().constData());
  QList<QStringList> result;
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  } else {
    for (int i = 0; i < PQntuples(r); ++i) {
      QStringList row;
      for (int j = 0; j < PQnfields(r); ++j) row << QString::fromUtf8(PQgetvalue(r, i, j));
      result << row;
    }
  }
  PQclear(r);
  return result;
}

QString value(PGconn* conn, const QString& sql) {
  QString error;
  const QList<QStringList> r = rows(conn, sql, &error);
  return r.isEmpty() ? QString() : r.first().value(0);
}

void say(const QString& text) {
  std::printf("%s\n", text.toUtf8().constData());
  std::fflush(stdout);
}

// The instance's school: read from the file or made by the generator.
bool loadInstance(const QString& instance, fs::School* school, QString* error) {
  if (instance.startsWith("generated:")) {
    const QStringList f = instance.split(':');
    const int classes = f.value(1).toInt();
    if (classes < 1 || classes > 200 || f.size() > 3) {
      *error = "generated:CLASSES[:SEED] needs a number of classes from 1 to 200";
      return false;
    }
    return fs::fromInput(tavn::bench::generateSchool(classes, f.value(2, "1").toUInt()), school,
                         error);
  }
  QFile file(instance);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "cannot read " + instance + ": " + file.errorString();
    return false;
  }
  const QByteArray data = file.readAll();
  if (instance.endsWith(".json", Qt::CaseInsensitive)) return fs::readInput(data, school, error);
  return fs::readFet(data, school, error);
}

class Bench {
 public:
  Bench(int runs, int fetLimit, const QString& keep) : runs_(runs), fetLimit_(fetLimit), keep_(keep) {
    fetCl_ = QStandardPaths::findExecutable("fet-cl");
  }

  bool start() {
    if (qEnvironmentVariableIsEmpty("TAVN_SOURCE_DIR")) qputenv("TAVN_SOURCE_DIR", TAVN_SOURCE_DIR_PATH);
    say("making a PostgreSQL cluster and loading db/ ...");
    QString error = cluster_.start({"local all all trust", "host all all 127.0.0.1/32 trust"});
    if (error.isEmpty()) error = cluster_.createApplicationDatabase("tavn_fet_template");
    if (error.isEmpty())
      error = cluster_.exec("create role tavn_fet_worker login in role tavn_sch_worker");
    if (!error.isEmpty()) {
      say("the cluster: " + error);
      return false;
    }
    if (fetCl_.isEmpty()) say("fet-cl is not on the path (Debian's package fet): only our side runs");
    return true;
  }

  Summary measure(const QString& instance, int number) {
    Summary sum;
    sum.instance = QFileInfo(instance).completeBaseName();
    say(QString("\n== %1").arg(instance));
    fs::School sample;
    QString error;
    if (!loadInstance(instance, &sample, &error)) {
      say("  refused: " + error);
      return sum;
    }
    const QString report = fs::leftOutReport(sample);
    if (!report.isEmpty()) say("  " + QString(report).replace('\n', "\n  "));

    const QString db = QString("fet_%1").arg(number);
    error = cluster_.exec(QString("create database %1 template tavn_fet_template").arg(db));
    PGconn* conn = PQconnectdb(QString("host=%1 port=%2 user=postgres dbname=%3")
                                   .arg(cluster_.socketFolder())
                                   .arg(cluster_.port())
                                   .arg(db)
                                   .toUtf8()
                                   .constData());
    if (error.isEmpty() && PQstatus(conn) != CONNECTION_OK) error = QString::fromUtf8(PQerrorMessage(conn));
    if (error.isEmpty()) error = fs::store(conn, sample);
    fs::School school;
    if (error.isEmpty()) error = fs::readBack(conn, &school);
    if (!error.isEmpty()) {
      say("  the school: " + error);
      PQfinish(conn);
      return sum;
    }
    int groups = 0;
    for (const fs::Class& c : school.classes) groups += int(c.groups.size());
    sum.total = school.lessonCount();
    say(QString("  school: %1 days × %2 lessons, %3 classes, %4 groups, %5 teachers, %6 "
                "disciplines, %7 cabinets, %8 lessons")
            .arg(school.days).arg(school.hours).arg(school.classes.size()).arg(groups)
            .arg(school.teachers.size()).arg(school.subjects.size()).arg(school.rooms.size())
            .arg(sum.total));
    exec(conn, QString("call pck_schedule_automate.prepare_schedule(%1)").arg(fs::kStudyYear));
    const QList<QStringList> faults =
        rows(conn, "select error_text from tavn.schedule_error order by error_type, error_text", &error);
    if (!faults.isEmpty()) {
      say(QString("  the input check finds %1 fault(s), e.g. %2").arg(faults.size()).arg(faults[0][0]));
    }

    QTemporaryDir tmp;
    const QString folder = keep_.isEmpty() ? tmp.path() : keep_ + "/" + sum.instance;
    QDir().mkpath(folder);
    const QString reduced = folder + "/" + sum.instance + ".fet";
    QList<int> lessonOf;
    QFile out(reduced);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(fs::writeFet(school, &lessonOf)) < 0) {
      say("  cannot write " + reduced);
      PQfinish(conn);
      return sum;
    }
    out.close();

    // The school was written a moment ago: its rows are read for the first time by the job,
    // which would pay for setting their visibility hints and for the tables' statistics made
    // meanwhile. A school's database has been vacuumed by the server long before a job, and
    // so is this one now.
    exec(conn, "vacuum analyze");
    QProcess worker;
    startWorker(&worker, db, folder);
    if (!workerReady(conn)) say("  the worker did not log on within 15 s; see " + folder + "/schworker.log");
    schauto::Input input;
    for (int r = 1; r <= runs_; ++r) {
      sum.ours.push_back(ourRun(conn, r, &input));
      show("ours  ", r, sum.ours.back(), sum.total);
    }
    worker.terminate();
    if (!worker.waitForFinished(5000)) worker.kill();
    worker.waitForFinished();
    if (!fetCl_.isEmpty() && !input.activities.isEmpty()) {
      for (int r = 1; r <= runs_; ++r) {
        sum.fet.push_back(fetRun(conn, r, reduced, folder, school, lessonOf, input));
        show("fet-cl", r, sum.fet.back(), sum.total);
      }
    }
    PQfinish(conn);
    line(sum);
    return sum;
  }

  static QString line(const Summary& s) {
    const auto side = [&](const std::vector<Run>& runs) {
      if (runs.empty()) return QString("not run");
      int placed = s.total, broken = 0, failed = 0;
      for (const Run& r : runs) {
        if (!r.ok) {
          ++failed;
          continue;
        }
        placed = std::min(placed, r.placed);
        broken = std::max(broken, r.checker + std::max(r.query, 0));
      }
      const std::vector<double> t = seconds(runs);
      return QString("%1/%2 placed, %3 broken, median %4 s, worst %5 s%6")
          .arg(placed).arg(s.total).arg(broken)
          .arg(median(t), 0, 'f', 2)
          .arg(t.empty() ? 0.0 : *std::max_element(t.begin(), t.end()), 0, 'f', 2)
          .arg(failed ? QString(", %1 run(s) failed").arg(failed) : QString());
    };
    QString text = QString("  %1: ours %2 | fet-cl %3").arg(s.instance, side(s.ours), side(s.fet));
    const std::vector<double> ours = seconds(s.ours), fet = seconds(s.fet);
    if (!ours.empty() && !fet.empty() && median(fet) > 0)
      text += QString(" | ratio median %1×, worst %2×")
                  .arg(median(ours) / median(fet), 0, 'f', 2)
                  .arg(*std::max_element(ours.begin(), ours.end()) / median(fet), 0, 'f', 2);
    say(text);
    return text;
  }

 private:
  void show(const char* who, int r, const Run& run, int total) {
    if (!run.ok) {
      say(QString("  %1 run %2: %3").arg(who).arg(r).arg(run.error));
      return;
    }
    say(QString("  %1 run %2: %3/%4 placed, broken rules %5 (check) %6 (query), %7 s")
            .arg(who).arg(r).arg(run.placed).arg(total).arg(run.checker)
            .arg(run.query < 0 ? QString("-") : QString::number(run.query))
            .arg(run.seconds, 0, 'f', 2));
  }

  void startWorker(QProcess* worker, const QString& db, const QString& folder) {
    worker->setStandardOutputFile(folder + "/schworker.log");
    worker->setStandardErrorFile(folder + "/schworker.log", QIODevice::Append);
    worker->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    worker->start(TAVN_SCHWORKER, {QString("host=%1 port=%2 dbname=%3 user=tavn_fet_worker")
                                       .arg(cluster_.socketFolder())
                                       .arg(cluster_.port())
                                       .arg(db)});
    worker->waitForStarted();
  }

  // The worker has logged on and looked for a job once (it waits for the next one's notice
  // now): a job started before that would wait for its next look, which is no part of a job.
  bool workerReady(PGconn* conn) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
      if (value(conn, "select count(*) from pg_stat_activity where usename = 'tavn_fet_worker' "
                      "and datname = current_database() and state = 'idle' "
                      "and query like '%worker_take_job%'") == "1")
        return true;
      QThread::msleep(20);
    }
    return false;
  }

  // The rule query over a stored version; -1 when it could not run.
  int brokenRules(PGconn* conn, const QString& version, QString* first) {
    QString error;
    const QList<QStringList> broken = rows(conn, QString(kBrokenRules).arg(version), &error);
    if (!error.isEmpty()) {
      *first = error;
      return -1;
    }
    if (!broken.isEmpty()) *first = broken[0][0];
    return int(broken.size());
  }

  Run ourRun(PGconn* conn, int r, schauto::Input* input) {
    Run run;
    const QString name = QString("FET наш %1").arg(r);
    QElapsedTimer clock;
    clock.start();
    run.error = exec(conn, QString("call pck_schedule_automate.create_job('%1', 1, 1, 1, 0, 0, %2, 1)")
                               .arg(name)
                               .arg(fs::kStudyYear));
    if (!run.error.isEmpty()) return run;
    QString state;
    while (clock.elapsed() < 1800 * 1000) {
      state = value(conn, "select pck_setting.get_is_sch_job_running()");
      if (state == "5" || state == "6" || state == "3" || state == "0") break;
      QThread::msleep(10);
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    if (state != "5" && state != "6") {
      run.error = "the job ended in state " + state;
      return run;
    }
    if (!schauto::parseInput(value(conn, "select pck_schedule_automate.worker_input()::text").toUtf8(),
                             input, &run.error))
      return run;
    QString error;
    QList<schauto::Place> places;
    for (const QStringList& p : rows(conn, QString(
             "select a.activity_id, s.day_id, s.lesson_number_id, coalesce(s.cabinet_id, '') "
             "  from tavn.schedule s "
             "  join tavn.schedules_catalog c on c.schedules_catalog_id = s.schedules_catalog_id "
             "  join tavn.schedule_activity a on a.employee_id = s.employee_id "
             "   and a.study_group_id = s.study_group_id and a.discipline_id = s.discipline_id "
             " where c.schedules_catalog_nm = '%1'").arg(name), &error))
      places << schauto::Place{p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3]};
    if (!error.isEmpty()) {
      run.error = error;
      return run;
    }
    run.placed = int(places.size());
    run.checker = int(schauto::checkResult(*input, places).size());
    QString first;
    run.query = brokenRules(conn, name, &first);
    run.ok = true;
    return run;
  }

  Run fetRun(PGconn* conn, int r, const QString& reduced, const QString& folder,
             const fs::School& school, const QList<int>& lessonOf, const schauto::Input& input) {
    Run run;
    const QString outDir = QString("%1/fet-%2").arg(folder).arg(r);
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    QProcess fet;
    fet.setStandardOutputFile(outDir + "/fet-cl.log");
    fet.setStandardErrorFile(outDir + "/fet-cl.log", QIODevice::Append);
    fet.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The activities' timetable (XML) is written only with the subgroups' and teachers' ones;
    // the HTML ones are left out.
    const QStringList args{"--inputfile=" + reduced, "--outputdir=" + outDir,
                           QString("--timelimitseconds=%1").arg(fetLimit_), "--htmllevel=0",
                           "--writetimetablesxml=true", "--writetimetablesdayshorizontal=false",
                           "--writetimetablesdaysvertical=false", "--writetimetablestimehorizontal=false",
                           "--writetimetablestimevertical=false", "--writetimetablesstatistics=false",
                           "--warnsubgroupswiththesameactivities=false",
                           "--warnifusingnotperfectconstraints=false"};
    QElapsedTimer clock;
    clock.start();
    fet.start(fetCl_, args);
    if (!fet.waitForFinished((fetLimit_ + 60) * 1000)) {
      fet.kill();
      fet.waitForFinished();
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    const QString base = QFileInfo(reduced).completeBaseName();
    QFile result(QString("%1/timetables/%2/%2_activities.xml").arg(outDir, base));
    if (!result.exists()) result.setFileName(QString("%1/timetables/%2-highest/%2_activities.xml").arg(outDir, base));
    if (!result.open(QIODevice::ReadOnly)) {
      run.error = QString("fet-cl wrote no timetable (exit %1; see %2/fet-cl.log)").arg(fet.exitCode()).arg(outDir);
      return run;
    }
    QList<fs::PlacedLesson> placed;
    if (!fs::readTimetable(result.readAll(), school, lessonOf, &placed, &run.error)) return run;

    // FET's lessons as our activities' places.
    QHash<QString, int> activityOf;
    for (const schauto::Activity& a : input.activities)
      activityOf.insert(QString("%1|%2|%3").arg(a.teacher).arg(a.discipline).arg(a.group), a.id);
    QList<schauto::Place> places;
    QString values;
    for (const fs::PlacedLesson& p : placed) {
      const fs::Hours& h = school.lessons.value(p.lesson);
      const fs::Class& c = school.classes.value(h.cls);
      const QString group = h.group < 0 ? c.groupId : c.groups.value(h.group).id;
      const QString teacher = school.teacherIds.value(h.teacher);
      const int discipline = school.subjectIds.value(h.subject);
      const QString cabinet = p.room < 0 ? QString() : school.rooms.value(p.room).id;
      places << schauto::Place{activityOf.value(QString("%1|%2|%3").arg(teacher).arg(discipline).arg(group)),
                               p.day, p.hour, cabinet};
      values += QString("%1(tavn.get_unique_12(), '%2', '%3', %4, %5, %6, %7)")
                    .arg(values.isEmpty() ? "" : ",", teacher, group,
                         cabinet.isEmpty() ? QString("null") : "'" + cabinet + "'")
                    .arg(discipline).arg(p.day).arg(p.hour);
    }
    run.placed = int(places.size());
    run.checker = int(schauto::checkResult(input, places).size());
    // Stored as a version of its own for the rule query.
    const QString name = QString("FET fet-cl %1").arg(r);
    QString error = exec(conn, QString("insert into tavn.schedules_catalog (schedules_catalog_id, "
                                       "schedules_catalog_nm, study_year_id) values "
                                       "(tavn.get_unique_12(), '%1', %2)").arg(name).arg(fs::kStudyYear));
    if (error.isEmpty() && !values.isEmpty())
      error = exec(conn, QString("insert into tavn.schedule (schedule_id, employee_id, study_group_id, "
                                 "cabinet_id, discipline_id, day_id, lesson_number_id, "
                                 "schedules_catalog_id, week_schedule_id) "
                                 "select v.*, c.schedules_catalog_id, 1 from (values %1) "
                                 "v(a, b, c2, d, e, f, g) cross join tavn.schedules_catalog c "
                                 "where c.schedules_catalog_nm = '%2'").arg(values, name));
    QString first;
    if (error.isEmpty()) run.query = brokenRules(conn, name, &first);
    else say("  the server refused fet-cl's timetable as a version: " + error);
    run.ok = true;
    return run;
  }

  int runs_, fetLimit_;
  QString keep_, fetCl_;
  tavn::test::PrivateCluster cluster_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 3, fetLimit = 300;
  QString keep;
  QStringList instances;
  bool help = false;
  for (const QString& a : app.arguments().mid(1)) {
    if (a == "--help" || a == "-h") help = true;
    else if (a.startsWith("--runs=")) runs = std::max(1, a.mid(7).toInt());
    else if (a.startsWith("--fet-limit=")) fetLimit = std::max(1, a.mid(12).toInt());
    else if (a.startsWith("--keep=")) keep = QDir(a.mid(7)).absolutePath();
    else if (a.startsWith("--")) {
      say("unknown option " + a);
      return 2;
    } else instances << a;
  }
  if (instances.isEmpty() || help) {
    say("usage: bench_fet [--runs=N] [--fet-limit=SECONDS] [--keep=FOLDER] INSTANCE...\n"
        "  INSTANCE: a .fet file, a .json job input document, or generated:CLASSES[:SEED]");
    return help ? 0 : 2;
  }
  Bench bench(runs, fetLimit, keep);
  if (!bench.start()) return 1;
  QList<Summary> all;
  for (int i = 0; i < instances.size(); ++i) all << bench.measure(instances[i], i + 1);
  say("\n== summary");
  for (const Summary& s : all) Bench::line(s);
  return 0;
}
