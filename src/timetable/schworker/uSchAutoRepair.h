#pragma once
// The repair search of automatic timetabling, over single lessons. A waiting lesson takes the
// time and cabinet where it pushes out the fewest placed lessons, each weighted by how often
// it was pushed out before (so the search does not go round in a circle), and where it costs
// least otherwise: a gap in its class's day (or one it closes), an undesirable time, a day
// longer than the class's even share, a gap in its teacher's day. The lessons pushed out wait
// their turn. Every rule of a time holds at every step (teacher, class, group and cabinet once,
// divisions, the shift, the working days, impossible times, the cabinet's link and seats; for
// a full timetable also a discipline's lessons a day and the sanitary limit of a day); a gap in
// a class's day, or in the day of a group's pupils, is only a cost on the way: when no lesson
// waits, a gap is closed by moving a lesson of the class into it or by pushing out the lessons
// on its shorter side. A result is taken as the best only without gaps (for a full
// timetable).
//
// A group's pupils (of a group of a division) are at school while their class learns as a
// whole, while their group learns and while a group of another division learns (they are in
// one group of each division): a time between two such at which only other groups of their
// division learn is a gap of theirs. Held for every group, this keeps every pupil's day whole,
// whichever group of each division he is in.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "uSchAutoModel.h"

namespace tavn::schauto {

class Repair {
 public:
  // The lessons of the input, and its places as fixed: they never move.
  Repair(const Input& input, std::mt19937& random);

  // Begins again from `start` (places of lessons not fixed; those that break a rule of a time
  // are left out) with everything else waiting, the hardest lessons first.
  void begin(const QList<Place>& start);

  enum class Outcome { Whole, Stalled, Stopped };
  // Searches until every lesson is placed without a gap, or `stall` steps pass without coming
  // closer, or `keepGoing` (asked every few dozen steps) says no.
  Outcome search(qint64 stall, const std::function<bool()>& keepGoing);

  // The best result without gaps since begin(): every place, the fixed ones first, and the
  // number of its places.
  const QList<Place>& best();
  int bestCount() const { return bestPlaced_; }
  // The input's places that stay (those that keep the rules).
  const QList<Place>& fixedPlaces() const { return fixedPlaces_; }
  int lessons() const { return int(unitAct_.size()); }

 private:
  struct Act {
    int teacher = 0, cls = 0, group = 0, divide = -1;  // divide -1: the whole class
    int perDay = 1 << 20;
    std::vector<int> cabinets;  // linked, seating the group, the smallest first
    std::vector<int> times;     // the times it may have
    std::vector<std::uint8_t> undesirable;  // per time: the teacher's or class's status 2
    std::vector<int> units;
  };
  struct Class {
    std::vector<int> groups;  // with their divisions in groupDivide_
    int dayLimit = 14;
    int evenDay = 14;  // the class's lessons a day when spread evenly (the fewer)
    std::vector<int> units;
  };
  struct Choice {
    double cost = 0;
    int slot = -1, cabinet = -1;
    int moveUnit = -1, moveCabinet = -1;  // a lesson moved to another cabinet at the time
    std::vector<int> out;  // the lessons pushed out
  };

  int slot(int day, int lesson) const { return (day - 1) * kLessons + (lesson - 1); }
  static int gaps(unsigned bits);
  // The class's own lessons and its groups' pupils at the time, as they stand, after the
  // lessons `out` left it and `add` (or none: -1) came: the change of the gaps of the class's
  // day and of its groups' days.
  int gapChange(int cls, int slot, int add, const std::vector<int>& out) const;
  // The day's times of the class and of its groups' pupils anew after a change at the time.
  void refreshTime(int cls, int slot);

  // Whether the lesson may have the time and cabinet as things are, pushing out nothing.
  bool fits(int unit, int slot, int cabinet);
  void place(int unit, int slot, int cabinet);
  void unplace(int unit);
  // The cheapest time and cabinet for a waiting lesson; false when there is none.
  bool choose(int unit, Choice* best);
  // The cost of the lesson at the time, or false when a rule or a fixed lesson forbids it.
  bool evaluate(int unit, int slot, Choice* c);
  void apply(int unit, const Choice& c);
  // The lesson pushed out waits its turn.
  void pushOut(int unit);
  // No lesson waits but a class's day has a gap: closes one.
  void closeGap();
  // The result as it stands, without gaps, if it is better than the best.
  void takeBest();

  static constexpr int kLessons = 14;

  const Input& in_;
  std::mt19937& random_;
  bool full_ = true;
  int days_ = 5, slots_ = 0;
  std::vector<Act> acts_;
  std::vector<Class> classes_;
  std::vector<int> groupDivide_, groupClass_;  // per group: its division (-1: none), class
  std::vector<int> groupIndex_;  // per group of a division: its place in its class's groups
  std::vector<int> cabinetSeats_;
  QStringList cabinetIds_;
  std::vector<int> activityIds_;  // per activity: the input's key
  std::vector<int> unitAct_;      // per lesson: its activity
  std::vector<char> fixed_;       // per lesson: one of the input's places, never moved
  std::vector<char> placeable_;   // per lesson: it has a time and a cabinet at all
  QList<Place> fixedPlaces_;
  std::vector<unsigned> fixedBits_;  // per class and day: the times of the fixed lessons
  int teacherCount_ = 0;

  // The state: each lesson's time (-1: waiting) and cabinet; who is where at each time (-1:
  // nobody), a class's lessons at each time, each day's lessons taken by a class and a
  // teacher, an activity's lessons a day.
  std::vector<int> unitSlot_, unitCabinet_;
  std::vector<int> teacherAt_, cabinetAt_, groupAt_, wholeAt_, classCount_;
  std::vector<unsigned> classBits_, teacherBits_;
  std::vector<unsigned> groupBits_;  // per group of a division and day: its pupils' times
  std::vector<int> actDay_;
  std::vector<int> pushed_;  // how often each lesson was pushed out
  std::deque<int> queue_;    // waiting lessons, in turn
  std::vector<char> waiting_;
  int placed_ = 0, totalGaps_ = 0;

  // The best result as it was taken (a lesson's time, -1 left out, and cabinet) and as places.
  std::vector<int> bestSlot_, bestCabinet_;
  int bestPlaced_ = -1;
  QList<Place> best_;
  bool bestStale_ = true;
  std::vector<char> keep_;          // taking the best: the lessons that stay
  std::vector<unsigned> keepBits_;  // and the times of each class's day that do
  std::uniform_real_distribution<double> noise_{0.0, 0.25};
};

}  // namespace tavn::schauto
