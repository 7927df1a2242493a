#pragma once
// The placing of automatic timetabling. The repair search (uSchAutoRepair.h) places single
// lessons, pushing out the fewest placed ones and placing those again in their turn, until
// every lesson has a place and, in a full timetable, no class's day a gap. Where lessons stay
// out it starts again, from an empty week and from the day-by-day round (uSchAutoRound.h) in
// turn, at most six times or for a minute, and keeps the best result without gaps.
#include <functional>
#include <random>

#include "uSchAutoModel.h"

namespace tavn::schauto {

class Placer {
 public:
  explicit Placer(const Input& input, unsigned seed = 1);
  ~Placer();
  Placer(const Placer&) = delete;
  Placer& operator=(const Placer&) = delete;

  // Places what the input has not placed yet (its places stay where they are: the job
  // continues after a stop). What is found is reported as it becomes the best: `onRestart`
  // says that what was reported before is void (false: stop), then `onDay` gets the places
  // of each day in turn (false: stop); the day-by-day round reports each day as it fills it.
  // `keepGoing` is asked often and stops the placing when false. Returns false when stopped.
  bool run(const std::function<bool(const QList<Place>&)>& onDay,
           const std::function<bool()>& keepGoing,
           const std::function<bool()>& onRestart = [] { return true; });

  // The result: every place, the input's that stay among them.
  const QList<Place>& places() const { return places_; }

 private:
  static constexpr int kAttempts = 6;
  static constexpr int kAttemptsMs = 60000;
  static constexpr int kReportMs = 250;

  const Input& input_;
  std::mt19937 random_;
  QList<Place> places_;
  QHash<int, int> activityPenalty_;  // lessons an activity lost in the rounds before
  QHash<QString, int> classPenalty_;
};

}  // namespace tavn::schauto
