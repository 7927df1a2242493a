// The placing of automatic timetabling alone (no server) on generated schools: by default the
// 30-class school of years 5-11 (about 1 200 lessons, 65 teachers, 54 cabinets) under seeds
// 1-5, each placed once. A timed tool: for each school it prints the lessons placed of all,
// the rules its result breaks by the worker's own check (the goal is none), the seconds, and
// what the full timetable only avoids (teachers' gaps, undesirable times, uneven days); then
// the median and the largest time.
//
//   bench_schplacer [--classes N] [--seeds A-B] [--runs N] [--days 5|6] [--paired]
//                   [--two-shifts] [--first-possible] [--latin N] [--verbose]
// --runs places each school N times (under placing seeds 1..N); --latin N places the tight
// school of N classes and N teachers that needs every time of the week (latinSchool) instead;
// --verbose names the lessons left out.
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "SchoolGenerator.h"
#include "uSchAutoModel.h"
#include "uSchAutoPlacer.h"

namespace schauto = tavn::schauto;

namespace {

// What a full timetable avoids, counted over a result.
struct Soft {
  int teacherGaps = 0;    // free lessons between a teacher's lessons of a day
  int undesirable = 0;    // lessons at a teacher's or class's undesirable time
  int unevenDays = 0;     // over all classes, the lessons of the longest day less the shortest
};

Soft soft(const schauto::Input& in, const QList<schauto::Place>& places) {
  Soft s;
  std::map<std::pair<QString, int>, std::vector<int>> teacherDays;
  std::map<QString, std::map<int, std::vector<int>>> classDays;
  QHash<int, const schauto::Activity*> byId;
  for (const schauto::Activity& a : in.activities) byId.insert(a.id, &a);
  for (const schauto::Place& p : places) {
    const schauto::Activity* a = byId.value(p.activity);
    if (!a) continue;
    teacherDays[{a->teacher, p.day}].push_back(p.lesson);
    classDays[a->classId][p.day].push_back(p.lesson);
    if (in.teacherWishes.value(a->teacher).value(p.day * 100 + p.lesson) == 2 ||
        in.classWishes.value(a->classId).value(p.day * 100 + p.lesson) == 2)
      ++s.undesirable;
  }
  for (auto& [key, lessons] : teacherDays) {
    std::sort(lessons.begin(), lessons.end());
    lessons.erase(std::unique(lessons.begin(), lessons.end()), lessons.end());
    s.teacherGaps += lessons.back() - lessons.front() + 1 - int(lessons.size());
  }
  for (auto& [cls, days] : classDays) {
    int most = 0, fewest = 99;
    for (int d = 1; d <= in.days; ++d) {
      std::vector<int> lessons = days.count(d) ? days[d] : std::vector<int>{};
      std::sort(lessons.begin(), lessons.end());
      const int n = int(std::unique(lessons.begin(), lessons.end()) - lessons.begin());
      most = std::max(most, n);
      fewest = std::min(fewest, n);
    }
    s.unevenDays += most - fewest;
  }
  return s;
}

void usage() {
  std::fprintf(stderr, "usage: bench_schplacer [--classes N] [--seeds A-B] [--runs N] [--days 5|6] "
                       "[--paired] [--two-shifts] [--first-possible] [--latin N] [--verbose]\n");
}

}  // namespace

int main(int argc, char** argv) {
  int classes = 30, firstSeed = 1, lastSeed = 5, runs = 1, latin = 0;
  bool verbose = false;
  tavn::bench::SchoolShape shape;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--classes") && more) classes = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--latin") && more) latin = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--runs") && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--days") && more) shape.days = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seeds") && more) {
      const QStringList range = QString(argv[++i]).split('-');
      firstSeed = range.value(0).toInt();
      lastSeed = range.size() > 1 ? range.value(1).toInt() : firstSeed;
    } else if (!std::strcmp(argv[i], "--paired")) shape.paired = true;
    else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
    else if (!std::strcmp(argv[i], "--two-shifts")) shape.twoShifts = true;
    else if (!std::strcmp(argv[i], "--first-possible")) shape.full = false;
    else {
      usage();
      return 2;
    }
  }

  std::vector<double> seconds;
  int whole = 0, broken = 0;
  for (int seed = firstSeed; seed <= lastSeed; ++seed) {
    const schauto::Input in =
        latin > 0 ? tavn::bench::latinSchool(latin, unsigned(seed), shape.days)
                  : tavn::bench::generateSchool(classes, unsigned(seed), shape);
    int total = 0;
    QSet<QString> teachers;
    for (const schauto::Activity& a : in.activities) {
      total += a.hours;
      teachers.insert(a.teacher);
    }
    if (seed == firstSeed)
      std::printf("school of %d classes: %d lessons, %d activities, %d teachers, %d cabinets\n",
                  latin > 0 ? latin : classes, total, int(in.activities.size()), int(teachers.size()),
                  int(in.cabinets.size()));
    for (int run = 1; run <= runs; ++run) {
      QElapsedTimer clock;
      clock.start();
      schauto::Placer placer(in, unsigned(run));
      placer.run([](const QList<schauto::Place>&) { return true; }, [] { return true; });
      const double s = clock.nsecsElapsed() / 1e9;
      seconds.push_back(s);
      const QList<schauto::Place>& places = placer.places();
      const int faults = int(schauto::checkResult(in, places).size());
      const Soft q = soft(in, places);
      whole += places.size() == total && faults == 0;
      broken += faults > 0;
      std::printf("seed %d run %d: %d of %d placed, %d broken rules, %.3f s; teachers' gaps %d, "
                  "undesirable %d, uneven days %d\n",
                  seed, run, int(places.size()), total, faults, s, q.teacherGaps, q.undesirable,
                  q.unevenDays);
      if (verbose) {
        const QHash<int, int> missing = schauto::missingLessons(in, places);
        for (auto it = missing.cbegin(); it != missing.cend(); ++it)
          if (it.value() > 0) {
            const schauto::Activity* a = in.activity(it.key());
            std::printf("  left out: %d of activity %d (teacher %s, group %s, discipline %d)\n",
                        it.value(), a->id, qPrintable(a->teacher), qPrintable(a->group),
                        a->discipline);
          }
      }
      std::fflush(stdout);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("placed whole %d of %zu, with broken rules %d; seconds median %.3f, most %.3f\n",
              whole, seconds.size(), broken, seconds[seconds.size() / 2], seconds.back());
  return broken > 0 ? 1 : 0;
}
