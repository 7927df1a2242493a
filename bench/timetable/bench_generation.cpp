// The dated lessons of a study year generated for a school of 40 classes (6 days × 5 lessons a
// week each, 1 September to 18 April: 39 000 lessons) by pck_schedule.generate_lessons_for_dif
// in the wizard's first mode (the lessons that are there stay) into an empty period, beside one
// plain insert … select of the same rows (the working days of the calendar joined with the
// week's lessons). The plain insert is spared the commit's check of each lesson as the
// generation's own insert is, so the two differ by what the generation does besides inserting.
// The two run in turn, each in a transaction rolled back, the table vacuumed between rounds as
// the server's autovacuum would keep it (the rolled-back rows are the tool's, not a school's).
// A timed tool: it prints each round's times and ratio, the medians and their ratio, and how
// many rounds met the goal of at most 2 times the plain insert.
//
// It needs a database loaded with db/ that it may add a school's timetable to (removed at the
// end): TAVN_BENCH_DATABASE is a connection string of its owner, e.g. after
// `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=tavn_template user=postgres"
// Without it the tool says so and ends. TAVN_BENCH_ROUNDS sets the number of rounds (7).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <libpq-fe.h>

namespace {

constexpr int kDefaultRounds = 7;

// 40 classes of 2025, 60 teachers, the one-week version BENCHSCHCAT2 with each class's 30
// lessons; the database's owner may change the timetable.
const char* kMake = R"(
set client_min_messages = warning;
set session_replication_role = replica;
insert into tavn.dict_school (school_id, school_name) values (99003, 'Школа для вимірів')
  on conflict do nothing;
update tavn.setting set setting_value = v.value
  from (values ('ORGANIZATION_KIND', '2'), ('SCHOOL_ID', '99003'), ('STUDY_YEAR', '2025'),
               ('SCHEDULE_WEEK_QUANTITY', '1'), ('JOB_MODE_ID', '6')) as v(id, value)
 where setting.setting_id = v.id;
insert into tavn.department (department_id, department_name, study_year_id, parallel_id,
  alpha, school_id, lesson_session_id)
select 'BENCHGD' || lpad(n::text, 5, '0'), (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1),
       2025, 1 + n / 4, substr('АБВГ', 1 + n % 4, 1), 99003, 1
  from generate_series(0, 39) n;
insert into tavn.study_group (study_group_id, study_group_name, department_id, is_department)
select 'BENCHGG' || lpad(n::text, 5, '0'), (1 + n / 4) || '-' || substr('АБВГ', 1 + n % 4, 1),
       'BENCHGD' || lpad(n::text, 5, '0'), 1
  from generate_series(0, 39) n;
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id,
  employee_type_id)
select 'BENCHGE' || lpad(n::text, 5, '0'), 'Вчитель' || n, 'Ім''я', 'Побатькові', 99003, 1
  from generate_series(0, 59) n;
insert into tavn.schedules_catalog (schedules_catalog_id, schedules_catalog_nm, study_year_id)
values ('BENCHSCHCAT2', 'Розклад для вимірів', 2025);
insert into tavn.schedule (schedule_id, schedules_catalog_id, employee_id, study_group_id,
  discipline_id, day_id, lesson_number_id, week_schedule_id)
select 'BENCHGS' || lpad((c * 100 + d * 10 + l)::text, 5, '0'), 'BENCHSCHCAT2',
       'BENCHGE' || lpad(((c + d * 7 + l * 3) % 60)::text, 5, '0'),
       'BENCHGG' || lpad(c::text, 5, '0'), 1 + (c + d + l) % 20, d, l, 1
  from generate_series(0, 39) c, generate_series(1, 6) d, generate_series(1, 5) l;
insert into tavn.um_valid_user (user_usergroup_id, login, is_user)
values ('BENCHOWNER02', current_user, 1) on conflict do nothing;
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('BENCHOWNER02', 8, 1) on conflict do nothing;
set session_replication_role = origin;
analyze tavn.schedule;
)";

const char* kDrop = R"(
set session_replication_role = replica;
delete from tavn.schedule where schedules_catalog_id = 'BENCHSCHCAT2';
delete from tavn.schedules_catalog where schedules_catalog_id = 'BENCHSCHCAT2';
delete from tavn.study_group where study_group_id like 'BENCHGG%';
delete from tavn.department where department_id like 'BENCHGD%';
delete from tavn.employee where employee_id like 'BENCHGE%';
delete from tavn.um_valid_user_operation where user_usergroup_id = 'BENCHOWNER02';
delete from tavn.um_valid_user where user_usergroup_id = 'BENCHOWNER02';
set session_replication_role = origin;
)";

const char* kGenerate =
    "call pck_schedule.generate_lessons_for_dif(date '2025-09-01', date '2026-04-18', 1, 0,"
    " 'BENCHSCHCAT2')";

const char* kPlain = R"(
select set_config('tavn.lesson_set_checked', '1', true);
insert into tavn.lesson (lesson_id, lesson_date, lesson_number_id, employee_id, study_group_id,
                         cabinet_id, discipline_id)
select tavn.get_unique_12(), c.calendar_date, s.lesson_number_id, s.employee_id,
       s.study_group_id, s.cabinet_id, s.discipline_id
  from tavn.dict_calendar c
  join tavn.schedule s on s.schedules_catalog_id = 'BENCHSCHCAT2'
                      and s.day_id = extract(isodow from c.calendar_date)
 where c.job_mode_id = 6 and c.is_weekend = 0
   and c.calendar_date between date '2025-09-01' and date '2026-04-18'
)";

bool run(PGconn* conn, const char* sql, const char* what) {
  PGresult* r = PQexec(conn, sql);
  const ExecStatusType status = PQresultStatus(r);
  const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!done) std::printf("%s: %s\n", what, PQresultErrorMessage(r));
  PQclear(r);
  return done;
}

long count(PGconn* conn) {
  PGresult* r = PQexec(conn, "select count(*) from tavn.lesson where lesson_date between"
                             " date '2025-09-01' and date '2026-04-18'");
  const long n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atol(PQgetvalue(r, 0, 0)) : -1;
  PQclear(r);
  return n;
}

// Milliseconds of the statement in a transaction rolled back afterwards; the rows it made.
double timed(PGconn* conn, const char* sql, long& rows) {
  run(conn, "begin", "begin");
  const auto start = std::chrono::steady_clock::now();
  const bool done = run(conn, sql, "the statement");
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rows = done ? count(conn) : -1;
  run(conn, "rollback", "rollback");
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main() {
  const char* conninfo = std::getenv("TAVN_BENCH_DATABASE");
  if (!conninfo || !*conninfo) {
    std::printf("TAVN_BENCH_DATABASE is not set: nothing measured\n");
    return 0;
  }
  PGconn* conn = PQconnectdb(conninfo);
  if (PQstatus(conn) != CONNECTION_OK) {
    std::printf("cannot connect: %s\n", PQerrorMessage(conn));
    return 1;
  }
  run(conn, "set search_path = tavn, oracle, public", "search path");
  run(conn, kDrop, "the old school");
  if (!run(conn, kMake, "the school")) return 1;
  if (count(conn) != 0) {
    std::printf("the period already has lessons: nothing measured\n");
    run(conn, kDrop, "the school's removal");
    return 1;
  }
  const char* roundsText = std::getenv("TAVN_BENCH_ROUNDS");
  const int rounds = roundsText && std::atoi(roundsText) > 0 ? std::atoi(roundsText)
                                                             : kDefaultRounds;
  std::vector<double> generated, plain;
  long generatedRows = 0, plainRows = 0;
  int met = 0;
  for (int i = 0; i <= rounds; ++i) {
    run(conn, "vacuum tavn.lesson", "vacuum");
    // Every other round the plain insert goes first, so that neither always follows the other.
    double g = 0, p = 0;
    if (i % 2 == 0) {
      g = timed(conn, kGenerate, generatedRows);
      p = timed(conn, kPlain, plainRows);
    } else {
      p = timed(conn, kPlain, plainRows);
      g = timed(conn, kGenerate, generatedRows);
    }
    if (i == 0) continue;  // the first round warms the caches
    generated.push_back(g);
    plain.push_back(p);
    if (g <= 2 * p) ++met;
    std::printf("round %d: generation %.1f ms, plain %.1f ms, ratio %.2f\n", i, g, p, g / p);
  }
  run(conn, kDrop, "the school's removal");
  PQfinish(conn);
  const double g = median(generated), p = median(plain);
  std::printf("generation: %ld lessons, median %.1f ms\n", generatedRows, g);
  std::printf("plain insert … select: %ld lessons, median %.1f ms\n", plainRows, p);
  std::printf("ratio of the medians %.2f (goal ≤ 2); rounds within 2 times: %d of %d\n", g / p,
              met, rounds);
  return generatedRows == plainRows ? 0 : 1;
}
