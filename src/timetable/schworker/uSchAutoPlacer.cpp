#include "uSchAutoPlacer.h"

#include <QElapsedTimer>

#include <algorithm>

#include "uSchAutoRepair.h"
#include "uSchAutoRound.h"

namespace tavn::schauto {

namespace {

bool samePlaces(const QList<Place>& a, const QList<Place>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Place& x, const Place& y) {
    return x.activity == y.activity && x.day == y.day && x.lesson == y.lesson &&
           x.cabinet == y.cabinet;
  });
}

// Steps of the repair without coming closer before it starts again: a few hundred per lesson.
qint64 stallSteps(int lessons) { return std::max<qint64>(20000, 300LL * lessons); }

}  // namespace

Placer::Placer(const Input& input, unsigned seed) : input_(input), random_(seed) {}

Placer::~Placer() = default;

bool Placer::run(const std::function<bool(const QList<Place>&)>& onDay,
                 const std::function<bool()>& keepGoing,
                 const std::function<bool()>& onRestart) {
  QElapsedTimer clock;
  clock.start();
  Repair repair(input_, random_);
  const QList<Place>& fixed = repair.fixedPlaces();
  places_ = fixed;

  // What the worker has is `reported`; a better result replaces it, day by day.
  QList<Place> reported = fixed;
  qint64 reportedAt = 0;
  const auto report = [&](const QList<Place>& result) {
    reported = result;
    reportedAt = clock.elapsed();
    if (!onRestart()) return false;
    for (int day = 1; day <= input_.days; ++day) {
      QList<Place> ofDay;
      for (int i = fixed.size(); i < result.size(); ++i)
        if (result[i].day == day) ofDay << result[i];
      if (!onDay(ofDay)) return false;
    }
    return true;
  };

  bool timeUp = false;
  const auto goOn = [&] {
    if (clock.elapsed() > kAttemptsMs) timeUp = true;
    return !timeUp && keepGoing();
  };
  const qint64 stall = stallSteps(repair.lessons());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0 && !goOn()) break;
    // An empty week and the day-by-day round in turn, as the start.
    QList<Place> start;
    if (attempt % 2 == 1) {
      if (!onRestart()) return false;
      reported = fixed;
      DayRound round(input_, random_, activityPenalty_, classPenalty_);
      const bool filled = round.run(fixed, [&](const QList<Place>& day) {
        reported << day;
        return onDay(day);
      }, goOn);
      if (!filled && !timeUp) return false;
      if (!filled) break;
      start = round.placed();
    }
    repair.begin(start);
    const Repair::Outcome outcome = repair.search(stall, goOn, [&] {
      if (repair.best().size() > places_.size()) places_ = repair.best();
      return clock.elapsed() - reportedAt < kReportMs || report(places_);
    });
    if (repair.best().size() > places_.size()) places_ = repair.best();
    if (outcome == Repair::Outcome::Stopped && !timeUp) return false;
    if (outcome == Repair::Outcome::Whole || timeUp) break;
    // The next day-by-day round serves first what this one left out.
    const QHash<int, int> missing = missingLessons(input_, places_);
    for (auto it = missing.cbegin(); it != missing.cend(); ++it)
      if (it.value() > 0) {
        activityPenalty_[it.key()] += it.value();
        if (const Activity* a = input_.activity(it.key())) classPenalty_[a->classId] += it.value();
      }
  }
  return samePlaces(reported, places_) || report(places_);
}

}  // namespace tavn::schauto
