#pragma once
// The repair search of automatic timetabling, over single lessons. A waiting lesson takes the
// time and cabinet where it pushes out the fewest placed lessons, each weighted by how often
// it was pushed out before (so the search does not go round in a circle), and where it costs
// least otherwise: a gap in its class's day (or one it closes), an undesirable time, a day
// longer than the class's even share, a gap in its teacher's day. The lessons pushed out wait
// their turn. Every rule of a time holds at every step (teacher, class, group and cabinet once,
// divisions, the shift, the working days, impossible times, the cabinet's link and seats; for
// a full timetable also a discipline's lessons a day and the sanitary limit of a day); a gap in
// a class's day is only a cost on the way: when no lesson waits, a gap is closed by moving a
// lesson of the class into it or by pushing out the lessons on its shorter side. A result is
// taken as the best only without gaps (for a full timetable).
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
  // closer, or `keepGoing` (asked every few steps) says no. `onBetter` is told of each better
  // result without gaps (false: stop).
  Outcome search(qint64 stall, const std::function<bool()>& keepGoing,
                 const std::function<bool()>& onBetter);

  // The best result so far: every place, the fixed ones too.
  const QList<Place>& best() const { return best_; }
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
    int evenDay = 14;  // the class's lessons a day when spread evenly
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
  void takeBest();
  int classGaps() const { return totalGaps_; }
  void noteBits(int cls, int day, unsigned before, unsigned after);

  static constexpr int kLessons = 14;

  const Input& in_;
  std::mt19937& random_;
  bool full_ = true;
  int days_ = 5, slots_ = 0;
  std::vector<Act> acts_;
  std::vector<Class> classes_;
  std::vector<int> groupDivide_, groupClass_;
  std::vector<int> cabinetSeats_;
  std::vector<int> unitAct_;
  std::vector<char> fixed_;
  std::vector<int> activityIds_, cabinetOrder_;
  QList<Place> fixedPlaces_;
  QStringList cabinetIds_;
  int teacherCount_ = 0;

  // The state.
  std::vector<int> unitSlot_, unitCabinet_;
  std::vector<int> teacherAt_, cabinetAt_, groupAt_, wholeAt_, classCount_;
  std::vector<unsigned> classBits_, teacherBits_;  // per day: the lessons taken
  std::vector<int> actDay_;
  std::vector<int> pushed_;  // how often each lesson was pushed out
  std::deque<int> queue_;  // waiting lessons, in turn

  std::vector<char> waiting_;
  std::vector<char> placeable_;
  int placed_ = 0, totalGaps_ = 0;
  QList<Place> best_;
  int bestPlaced_ = -1;
  std::uniform_real_distribution<double> noise_{0.0, 0.25};
};

}  // namespace tavn::schauto
