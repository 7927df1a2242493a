#pragma once
// The placing of automatic timetabling. Classes are taken one at a time, the hardest first;
// a class's lessons are placed most constrained first, each in the best time the rules allow
// (the fewest undesirable times, evenly over the days, early in the day, few gaps of its
// teacher), with its own tries in other orders when lessons are left over. What a class got
// is fixed before the next one is taken, so a stop loses at most the class in hand.
#include <functional>
#include <random>

#include "uSchAutoModel.h"

namespace tavn::schauto {

class Placer {
 public:
  explicit Placer(const Input& input, unsigned seed = 1);

  // Places every class not placed before (a class with places in the input counts as placed:
  // the job continues after it). `onClass` gets the places of each class as it is fixed and
  // returns false to stop; `keepGoing` is asked between tries and stops the placing when false.
  // Returns false when stopped.
  bool run(const std::function<bool(const QList<Place>&)>& onClass,
           const std::function<bool()>& keepGoing);

  const QList<Place>& places() const { return places_; }

 private:
  QList<Place> placeClass(const QString& classId, const std::function<bool()>& keepGoing);
  QList<Place> tryClass(const QList<const Activity*>& acts, std::mt19937& random) const;
  void fix(const Place& place);

  const Input& input_;
  std::mt19937 random_;
  QList<Place> places_;
  QHash<int, const Activity*> byId_;
  // who and what is taken at a time (day * 100 + lesson)
  QHash<QString, QSet<int>> teacherBusy_;
  QHash<QString, QSet<int>> cabinetBusy_;
  QHash<QString, QHash<int, QList<const Activity*>>> classAt_;  // class -> slot -> lessons there
  QHash<QString, QHash<int, int>> teacherDay_;                  // teacher -> day -> lessons
};

}  // namespace tavn::schauto
