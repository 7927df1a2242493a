#include "uSchAutoPlacer.h"

#include <QElapsedTimer>

#include <algorithm>

#include "uSchAutoRepair.h"
#include "uSchAutoRound.h"

namespace tavn::schauto {

namespace {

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

  // What the worker has is `reported`: the best result so far, given anew (day by day) when
  // it became better, at most every kReportMs and at the end.
  int version = 0, reportedVersion = 0;  // of places_
  qint64 reportedAt = 0;
  const auto report = [&] {
    reportedVersion = version;
    reportedAt = clock.elapsed();
    if (!onRestart()) return false;
    for (int day = 1; day <= input_.days; ++day) {
      QList<Place> ofDay;
      for (int i = fixed.size(); i < places_.size(); ++i)
        if (places_[i].day == day) ofDay << places_[i];
      if (!onDay(ofDay)) return false;
    }
    return true;
  };
  bool searching = false;
  const auto takeBetter = [&] {
    if (searching && repair.bestCount() > places_.size()) {
      places_ = repair.best();
      ++version;
    }
  };
  bool timeUp = false;
  const auto goOn = [&] {
    if (clock.elapsed() > kAttemptsMs) timeUp = true;
    if (timeUp) return false;
    if (clock.elapsed() - reportedAt >= kReportMs) {
      takeBetter();
      if (version != reportedVersion && !report()) return false;
    }
    return keepGoing();
  };

  const qint64 stall = stallSteps(repair.lessons());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0 && !goOn()) break;
    // An empty week and the day-by-day round in turn, as the start.
    QList<Place> start;
    if (attempt % 2 == 1) {
      DayRound round(input_, random_, activityPenalty_, classPenalty_);
      if (!round.run(fixed, [&](const QList<Place>&) { return goOn(); }, goOn)) {
        if (!timeUp) return false;
        break;
      }
      start = round.placed();
    }
    repair.begin(start);
    searching = true;
    const Repair::Outcome outcome = repair.search(stall, goOn);
    takeBetter();
    searching = false;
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
  return version == reportedVersion || report();
}

}  // namespace tavn::schauto
