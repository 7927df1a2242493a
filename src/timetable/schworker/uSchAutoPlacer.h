#pragma once
// The placing of automatic timetabling. A round fills the week day by day and, within a day,
// lesson by lesson: at each time every class that still wants a lesson that day gets one of
// its lessons (or, for a division, one lesson of each of its groups at once) so that no
// teacher or cabinet is taken twice — a small search over the classes of that time. A class's
// day so has no gap: once it cannot continue, its day ends. Each class's lessons are spread
// evenly over its days beforehand. What is left is then put wherever the rules still allow.
// When a round leaves lessons out, the placing starts over with the classes and lessons that
// lost most first, for a few rounds, and keeps the best round.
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
  // continues after a stop). `onDay` gets the places of each day as a round fixes them and
  // returns false to stop; `keepGoing` is asked often and stops the placing when false;
  // `onRestart` is told when a round starts over (false: keep the best so far). Returns
  // false when stopped.
  bool run(const std::function<bool(const QList<Place>&)>& onDay,
           const std::function<bool()>& keepGoing,
           const std::function<bool()>& onRestart = [] { return true; });

  const QList<Place>& places() const { return places_; }

 private:
  struct Round;
  static constexpr int kRounds = 60;
  static constexpr int kRoundsMs = 30000;

  const Input& input_;
  std::mt19937 random_;
  QList<Place> places_;
  QHash<int, int> activityPenalty_;  // lessons an activity lost in the rounds before
  QHash<QString, int> classPenalty_;
};

}  // namespace tavn::schauto
