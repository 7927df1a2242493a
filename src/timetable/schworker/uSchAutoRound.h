#pragma once
// The day-by-day round of automatic timetabling, a start for the repair search. It fills the
// week day by day and, within a day, lesson by lesson: at each time every class that still
// wants a lesson that day gets one of its lessons (or, for a division, one lesson of each of
// its groups at once) so that no teacher or cabinet is taken twice — a small search over the
// classes of that time. A class's day so has no gap: once it cannot continue, its day ends.
// Each class's lessons are spread evenly over its days beforehand. What is left is then put
// wherever the rules still allow. The classes and lessons that lost most in the rounds before
// (the penalties) are served first.
#include <functional>
#include <memory>
#include <random>

#include "uSchAutoModel.h"

namespace tavn::schauto {

class DayRound {
 public:
  DayRound(const Input& input, std::mt19937& random, const QHash<int, int>& activityPenalty,
           const QHash<QString, int>& classPenalty);
  ~DayRound();
  DayRound(const DayRound&) = delete;
  DayRound& operator=(const DayRound&) = delete;

  // Fills the week around `fixed`; `onDay` gets each day's places (and the rest's at the end)
  // and returns false to stop, as `keepGoing` does. False when stopped.
  bool run(const QList<Place>& fixed, const std::function<bool(const QList<Place>&)>& onDay,
           const std::function<bool()>& keepGoing);

  // Its places, the fixed ones left out.
  const QList<Place>& placed() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavn::schauto
