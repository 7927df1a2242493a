// The weekly timetable of a school of 40 classes and 60 teachers (a full week of 6 days × 6
// lessons for each class): "Обрати" in teacher rows and in class rows, beside libpq running the
// window's week query alone; and a save of 200 changed lessons (their cabinets) with the
// server's check, beside libpq making the same calls (the checks postponed, one update per
// lesson with its row version, the check, the commit). A timed tool: it prints the medians of
// several runs and their ratios; the goal is at most 1.5 times libpq for both.
//
// It needs a database loaded with db/ that it may add a school's timetable to (removed at the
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

#include "Fields.h"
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
#include "fSchCatalogEditor.h"
#include "fSchedule.h"
#include "uParserSQLResult.h"

namespace {

constexpr int kRuns = 7;
constexpr int kChanged = 200;

// 40 classes of 2025 (parallels 1-10, letters А-Г), 60 teachers, the version BENCHSCHCAT1 with
// each class's 36 lessons: at each time every class has another teacher. The logon user (the
// database's owner) may change the timetable.
const char* kMake = R"(
set client_min_messages = warning;
set session_replication_role = replica;
insert into tavn.dict_school (school_id, school_name) values (99002, 'Школа для вимірів')
  on conflict do nothing;
update tavn.setting set setting_value = v.value
  from (values ('ORGANIZATION_KIND', '2'), ('SCHOOL_ID', '99002'), ('STUDY_YEAR', '2025'),
               ('SCHEDULE_WEEK_QUANTITY', '1'), ('JOB_MODE_ID', '6'),
               ('LESSON_SESSION_ID', '1')) as v(id, value)
 where setting.setting_id = v.id;
update tavn.dict_lesson_session set first_lesson = 1, lesson_quantity = 8
 where lesson_session_id = 1;
delete from tavn.schedule where schedules_catalog_id = 'BENCHSCHCAT1';
delete from tavn.schedules_catalog where schedules_catalog_id = 'BENCHSCHCAT1';
delete from tavn.study_group where study_group_id like 'BENCHG%';
delete from tavn.department where department_id like 'BENCHD%';
delete from tavn.hist_emp_state where employee_id like 'BENCHE%';
delete from tavn.employee where employee_id like 'BENCHE%';
delete from tavn.cabinet where cabinet_id like 'BENCHC%';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id,
  alpha, school_id, lesson_session_id)
select 'BENCHD' || lpad(n::text, 6, '0'), (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1),
       2025, 1 + n / 4, substr('АБВГ', 1 + n % 4, 1), 99002, 1
  from generate_series(0, 39) n;
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
select 'BENCHG' || lpad(n::text, 6, '0'), (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1),
       'BENCHD' || lpad(n::text, 6, '0'), 1
  from generate_series(0, 39) n;
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id)
select 'BENCHE' || lpad(n::text, 6, '0'), 'Вчитель' || n, 'Ім''я', 'Побатькові', 99002, 1
  from generate_series(0, 59) n;
insert into tavn.hist_emp_state (hist_emp_state_id, employee_id, employee_state_id, actual_from)
select 'BENCHH' || lpad(n::text, 6, '0'), 'BENCHE' || lpad(n::text, 6, '0'), 1,
       timestamp '2015-08-25'
  from generate_series(0, 59) n;
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, pupil_count, is_used, school_id)
select 'BENCHC' || lpad(n::text, 6, '0'), 'К' || n, n, 30, 1, 99002
  from generate_series(0, 79) n;
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
values ('BENCHSCHCAT1', 'Розклад для вимірів', 2025);
insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
  cabinet_id, discipline_id, day_id, lesson_number_id, week_schedule_id)
select 'BENCHS' || lpad((c * 100 + d * 10 + l)::text, 6, '0'), 'BENCHSCHCAT1',
       'BENCHE' || lpad(((c + d * 7 + l * 3) % 60)::text, 6, '0'),
       'BENCHG' || lpad(c::text, 6, '0'), 'BENCHC' || lpad(c::text, 6, '0'),
       1 + (c + d + l) % 20, d, l, 1
  from generate_series(0, 39) c, generate_series(1, 6) d, generate_series(1, 6) l;
insert into tavn.um_valid_user (user_usergroup_id, login, is_user)
values ('BENCHOWNER01', current_user, 1) on conflict do nothing;
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('BENCHOWNER01', 8, 1) on conflict do nothing;
set session_replication_role = origin;
analyze tavn.schedule;
)";

const char* kDrop = R"(
set session_replication_role = replica;
delete from tavn.schedule where schedules_catalog_id = 'BENCHSCHCAT1';
delete from tavn.schedules_catalog where schedules_catalog_id = 'BENCHSCHCAT1';
delete from tavn.study_group where study_group_id like 'BENCHG%';
delete from tavn.department where department_id like 'BENCHD%';
delete from tavn.hist_emp_state where employee_id like 'BENCHE%';
delete from tavn.employee where employee_id like 'BENCHE%';
delete from tavn.cabinet where cabinet_id like 'BENCHC%';
delete from tavn.um_valid_user_operation where user_usergroup_id = 'BENCHOWNER01';
delete from tavn.um_valid_user where user_usergroup_id = 'BENCHOWNER01';
set session_replication_role = origin;
)";

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

bool ok(PGresult* r, const char* what) {
  const ExecStatusType status = PQresultStatus(r);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  std::printf("libpq, %s: %s\n", what, PQresultErrorMessage(r));
  return false;
}

// The week query as the window ran it, by libpq: the rows read.
int rawWeek(PGconn* raw, const QByteArray& sql) {
  const char* values[] = {"BENCHSCHCAT1"};
  PGresult* r = PQexecParams(raw, sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
  const int rows = ok(r, "week") ? PQntuples(r) : -1;
  PQclear(r);
  return rows;
}

// The cabinet of a class: its own (0-39), or the one it moves to (40-79).
QByteArray cabinetOf(int classNumber, bool moved) {
  return QString("BENCHC%1").arg(classNumber + (moved ? 40 : 0), 6, 10, QChar('0')).toUtf8();
}

// A lesson as a window holds it from its week read: the values its update passes again.
struct RawLesson {
  QByteArray key, lesson, discipline, employee, day, group, version;
};

// The lessons as read by libpq before its save is timed (the window's save is timed after its
// week read too).
std::vector<RawLesson> readLessons(PGconn* raw, const std::vector<QByteArray>& keys) {
  QByteArray array = "{";
  for (const QByteArray& key : keys) array += (array.size() > 1 ? "," : "") + key;
  array += "}";
  const char* values[] = {array.constData()};
  PGresult* r = PQexecParams(
      raw,
      "select schedule_id, lesson_number_id, discipline_id, employee_id, day_id, study_group_id,"
      " xmin::text from tavn.schedule where schedule_id = any($1::text[])",
      1, nullptr, values, nullptr, nullptr, 0);
  std::vector<RawLesson> lessons;
  if (ok(r, "read"))
    for (int row = 0; row < PQntuples(r); ++row) {
      const auto at = [&](int column) { return QByteArray(PQgetvalue(r, row, column)); };
      lessons.push_back({at(0), at(1), at(2), at(3), at(4), at(5), at(6)});
    }
  PQclear(r);
  return lessons;
}

// The save by libpq: the same lessons back in their classes' own cabinets, the checks
// postponed, one update each with its version, the check and the commit.
bool rawSave(PGconn* raw, const std::vector<RawLesson>& lessons) {
  PGresult* r = PQexec(raw, "begin; call pck_edit_schedule.set_not_check_schedule_local(1)");
  bool done = ok(r, "begin");
  PQclear(r);
  const char* update =
      "call pck_edit_schedule.schedule_update(i_schedule_id => $1, i_lesson_number_id => $2,"
      " i_cabinet_id => $3, i_discipline_id => $4, i_subdiscipline_id => null,"
      " i_week_schedule_id => 1, i_employee_id => $5, i_day_id => $6, i_study_group_id => $7,"
      " i_row_version => $8)";
  for (const RawLesson& lesson : lessons) {
    if (!done) break;
    const QByteArray cabinet = cabinetOf(lesson.group.mid(6).toInt(), false);
    const char* values[] = {lesson.key.constData(),      lesson.lesson.constData(),
                            cabinet.constData(),         lesson.discipline.constData(),
                            lesson.employee.constData(), lesson.day.constData(),
                            lesson.group.constData(),    lesson.version.constData()};
    r = PQexecParams(raw, update, 8, nullptr, values, nullptr, nullptr, 0);
    done = ok(r, "update");
    PQclear(r);
  }
  if (done) {
    r = PQexec(raw, "call pck_edit_schedule.set_not_check_schedule_local(0);"
                    " select pck_schedule.CheckPostSchedule(1, 'BENCHSCHCAT1')");
    done = ok(r, "check");
    PQclear(r);
  }
  r = PQexec(raw, done ? "commit" : "rollback");
  done = ok(r, "commit") && done;
  PQclear(r);
  return done;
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
  PQclear(PQexec(raw, "set search_path = tavn, oracle, public"));
  PGresult* made = PQexec(raw, kMake);
  if (!ok(made, "the school")) return 1;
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

  timetable::TfrmSchCatalogEditor* editor = timetable::CreateSchCatalogEditor(
      nullptr, "Розклад для вимірів", "BENCHSCHCAT1", nullptr, false, "2025");
  std::unique_ptr<timetable::TfrmSchedule> form(forms::CreateForm<timetable::TfrmSchedule>());
  editor->setParent(form.get(), editor->windowFlags());
  form->SetCatalogEditor(editor);
  form->resize(1280, 800);
  form->show();

  // ---- "Обрати": teacher rows and class rows, each beside its week query by libpq -----------
  std::vector<double> chooseMs[2], rawMs[2];
  int rows[2] = {0, 0}, rawRows[2] = {0, 0};
  for (int kind = 0; kind < 2; ++kind) {
    form->ClickChoice(kind == 0 ? form->biTeacher : form->biDepartment);
    QByteArray sql;
    for (int i = 0; i <= kRuns; ++i) {
      QElapsedTimer timer;
      timer.start();
      form->biChooseClick();
      form->odsAllWeek->FetchAll();
      QApplication::processEvents();
      const double choose = ms(timer);
      rows[kind] = form->odsAllWeek->RecordCountRead();
      if (sql.isEmpty())
        sql = form->odsAllWeek->SQL.join('\n')
                  .replace(":version_schedule_id", "$1", Qt::CaseInsensitive)
                  .toUtf8();
      timer.restart();
      rawRows[kind] = rawWeek(raw, sql);
      if (i == 0) continue;
      chooseMs[kind].push_back(choose);
      rawMs[kind].push_back(ms(timer));
    }
  }

  // ---- a save of 200 changed lessons, beside libpq's same calls ----------------------------
  form->ClickChoice(form->biTeacher);
  form->biChooseClick();
  form->odsAllWeek->FetchAll();
  timetable::TParserSQLResult* parser = form->Parser();
  std::vector<double> saveMs, rawSaveMs;
  int saved = 0;
  // Each run the window moves 200 lessons to their classes' other cabinets (at one time every
  // class has its own), and libpq moves them back.
  for (int i = 0; i <= kRuns; ++i) {
    std::vector<QByteArray> keys;
    ora::TOracleDataSetEx* week = form->odsAllWeek;
    for (week->First(); !week->Eof() && int(keys.size()) < kChanged; week->Next()) {
      for (ora::TField* field : week->Fields()) {
        if (!field->FieldName.startsWith("les", Qt::CaseInsensitive)) continue;
        const QString cell = field->AsString();
        parser->SetCell(cell);
        if (parser->GetPart("S").isEmpty() || int(keys.size()) >= kChanged) continue;
        keys.push_back(parser->GetPart("S").toUtf8());
        const int classNumber = parser->GetPart("SG").mid(6).toInt();
        week->Edit();
        field->SetAsString(
            parser->SetPart("C", cell, 0, QString::fromUtf8(cabinetOf(classNumber, true))));
        week->Post();
      }
    }
    QElapsedTimer timer;
    timer.start();
    bool done = true;
    form->SaveChanges(done);
    const double save = ms(timer);
    saved = done ? int(keys.size()) : 0;
    const std::vector<RawLesson> lessons = readLessons(raw, keys);
    if (lessons.size() != keys.size()) return 1;
    timer.restart();
    if (!rawSave(raw, lessons)) return 1;
    const double rawTime = ms(timer);
    // The window reads the lessons anew: libpq changed them.
    form->biChooseClick();
    form->odsAllWeek->FetchAll();
    if (i == 0) continue;
    saveMs.push_back(save);
    rawSaveMs.push_back(rawTime);
  }

  form.reset();
  dmMain->ossnMain->LogOff();
  QCoreApplication::removePostedEvents(main.get());
  main.reset();
  PQclear(PQexec(raw, kDrop));
  PQfinish(raw);

  std::printf("weekly timetable of 40 classes and 60 teachers:\n");
  const char* kinds[] = {"teacher rows", "class rows"};
  for (int kind = 0; kind < 2; ++kind) {
    std::printf("  libpq, the week query, %s (%d rows): %8.2f ms\n", kinds[kind], rawRows[kind],
                median(rawMs[kind]));
    std::printf("  window, \"Обрати\", %s (%d rows):    %8.2f ms (ratio %.2f)\n", kinds[kind],
                rows[kind], median(chooseMs[kind]), median(chooseMs[kind]) / median(rawMs[kind]));
  }
  std::printf("  libpq, %d lessons updated and checked:  %8.2f ms\n", kChanged,
              median(rawSaveMs));
  std::printf("  window, a save of %d changed lessons:   %8.2f ms (ratio %.2f)\n", saved,
              median(saveMs), median(saveMs) / median(rawSaveMs));
  return saved == kChanged && rows[0] >= 60 && rows[1] == 40 ? 0 : 1;
}
