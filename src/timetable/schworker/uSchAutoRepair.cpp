#include "uSchAutoRepair.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <limits>
#include <numeric>

namespace tavn::schauto {

namespace {

// What a choice costs besides the lessons it pushes out (each 1, and kPushedAgain more for
// every time it was pushed out before).
constexpr double kPushedAgain = 1;
constexpr double kGap = 1.6;          // a gap in a class's day (a closed one saves as much)
constexpr double kNewTime = 0.2;      // a time the class had free (groups of a division share)
constexpr double kUndesirable = 1.2;  // a teacher's or class's undesirable time
constexpr double kLongDay = 0.4;      // a day longer than the class's even share, per lesson over
constexpr double kTeacherGap = 1.0;  // a gap in a teacher's day
constexpr double kLate = 0.01;        // each lesson later in the day
constexpr double kOtherCabinet = 0.05;  // a lesson moved to another free cabinet at its time
// Every kForget steps a lesson, how often each was pushed out is halved.
constexpr int kForget = 8;

unsigned bit(int lesson) { return 1u << (lesson - 1); }

}  // namespace

int Repair::gaps(unsigned bits) {
  if (!bits) return 0;
  const int low = std::countr_zero(bits);
  const int high = 31 - std::countl_zero(bits);
  return high - low + 1 - std::popcount(bits);
}

Repair::Repair(const Input& input, std::mt19937& random) : in_(input), random_(random) {
  full_ = in_.full;
  days_ = std::clamp(in_.days, 1, 6);
  slots_ = days_ * kLessons;

  QHash<QString, int> teachers, classes, groups, cabinets;
  QHash<QString, QHash<QString, int>> divides;  // class -> division -> index
  QList<const Cabinet*> rooms;
  for (const Cabinet& c : in_.cabinets) {
    if (cabinets.contains(c.id)) continue;
    cabinets.insert(c.id, int(cabinetIds_.size()));
    cabinetIds_ << c.id;
    cabinetSeats_.push_back(c.seats < 0 ? INT_MAX : c.seats);
    rooms << &c;
  }
  QHash<QString, int> classTime;  // the times a class needs: whole lessons and divisions'
  QHash<QString, QHash<QString, QHash<QString, int>>> groupHours;
  for (const Activity& a : in_.activities) {
    Act act;
    if (!teachers.contains(a.teacher)) teachers.insert(a.teacher, int(teachers.size()));
    act.teacher = teachers.value(a.teacher);
    if (!classes.contains(a.classId)) {
      classes.insert(a.classId, int(classes_.size()));
      classes_.push_back(Class{});
      classes_.back().dayLimit = in_.dayLimit(a.parallel);
    }
    act.cls = classes.value(a.classId);
    if (!groups.contains(a.group)) {
      groups.insert(a.group, int(groupClass_.size()));
      groupClass_.push_back(act.cls);
      int divide = -1;
      groupIndex_.push_back(-1);
      if (!a.divide.isEmpty()) {
        QHash<QString, int>& mine = divides[a.classId];
        if (!mine.contains(a.divide)) mine.insert(a.divide, int(mine.size()));
        divide = mine.value(a.divide);
        groupIndex_.back() = int(classes_[act.cls].groups.size());
        classes_[act.cls].groups.push_back(int(groupClass_.size()) - 1);
      }
      groupDivide_.push_back(divide);
    }
    act.group = groups.value(a.group);
    act.divide = groupDivide_[act.group];
    act.perDay = full_ ? in_.perDay(a) : INT_MAX;
    for (int c = 0; c < int(rooms.size()); ++c)
      if (rooms[c]->disciplines.contains(a.discipline) &&
          (rooms[c]->seats < 0 || rooms[c]->seats >= a.pupils))
        act.cabinets.push_back(c);
    std::stable_sort(act.cabinets.begin(), act.cabinets.end(),
                     [&](int x, int y) { return cabinetSeats_[x] < cabinetSeats_[y]; });
    act.undesirable.assign(slots_, 0);
    const auto shift = in_.shift(a.session);
    const QHash<int, int> teacherWish = in_.teacherWishes.value(a.teacher);
    const QHash<int, int> classWish = in_.classWishes.value(a.classId);
    for (int d = 1; d <= days_; ++d)
      for (int l = std::max(1, shift.first); l <= std::min(kLessons, shift.second); ++l) {
        const int key = d * 100 + l;
        if (teacherWish.value(key) == 3 || classWish.value(key) == 3) continue;
        act.times.push_back(slot(d, l));
        act.undesirable[slot(d, l)] = teacherWish.value(key) == 2 || classWish.value(key) == 2;
      }
    for (int h = 0; h < a.hours; ++h) {
      act.units.push_back(int(unitAct_.size()));
      classes_[act.cls].units.push_back(int(unitAct_.size()));
      unitAct_.push_back(int(acts_.size()));
    }
    activityIds_.push_back(a.id);
    if (a.divide.isEmpty()) classTime[a.classId] += a.hours;
    else groupHours[a.classId][a.divide][a.group] += a.hours;
    acts_.push_back(std::move(act));
  }
  teacherCount_ = int(teachers.size());
  for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
    int time = classTime.value(it.key());
    for (const auto& groupsOfDivide : groupHours.value(it.key())) {
      int most = 0;
      for (int h : groupsOfDivide) most = std::max(most, h);
      time += most;
    }
    classes_[it.value()].evenDay = time / days_;
  }

  const int units = int(unitAct_.size());
  fixed_.assign(units, 0);
  placeable_.assign(units, 0);
  for (int u = 0; u < units; ++u)
    placeable_[u] = !acts_[unitAct_[u]].times.empty() && !acts_[unitAct_[u]].cabinets.empty();
  pushed_.assign(units, 0);
  unitSlot_.assign(units, -1);
  unitCabinet_.assign(units, -1);
  waiting_.assign(units, 0);
  keep_.assign(units, 0);
  bestSlot_.assign(units, -1);
  bestCabinet_.assign(units, -1);

  // The places of a stopped job stay where they are, as far as they keep the rules.
  fixedBits_.assign(classes_.size() * days_, 0);
  begin({});
  QHash<int, int> actOf;
  for (int i = 0; i < int(activityIds_.size()); ++i) actOf.insert(activityIds_[i], i);
  for (const Place& p : in_.placed) {
    const int act = actOf.value(p.activity, -1);
    const int cab = cabinets.value(p.cabinet, -1);
    if (act < 0 || cab < 0 || p.day < 1 || p.day > days_ || p.lesson < 1 || p.lesson > kLessons)
      continue;
    const int s = slot(p.day, p.lesson);
    int unit = -1;
    for (int u : acts_[act].units)
      if (unitSlot_[u] < 0) {
        unit = u;
        break;
      }
    if (unit < 0 || !fits(unit, s, cab)) continue;
    place(unit, s, cab);
    fixed_[unit] = 1;
    fixedPlaces_ << p;
  }
  fixedBits_ = classBits_;
  begin({});
}

bool Repair::fits(int unit, int s, int cabinet) {
  const Act& act = acts_[unitAct_[unit]];
  if (!std::binary_search(act.times.begin(), act.times.end(), s) ||
      std::find(act.cabinets.begin(), act.cabinets.end(), cabinet) == act.cabinets.end() ||
      cabinetAt_[cabinet * slots_ + s] >= 0)
    return false;
  Choice c;
  return evaluate(unit, s, &c) && c.out.empty();
}

void Repair::refreshTime(int cls, int s) {
  const int day = s / kLessons;
  const unsigned b = bit(s % kLessons + 1);
  const bool any = classCount_[cls * slots_ + s] > 0;
  unsigned& own = classBits_[cls * days_ + day];
  const unsigned ownAfter = any ? own | b : own & ~b;
  totalGaps_ += gaps(ownAfter) - gaps(own);
  own = ownAfter;
  if (!full_) return;
  const std::vector<int>& groups = classes_[cls].groups;
  if (groups.empty()) return;
  const bool whole = wholeAt_[cls * slots_ + s] >= 0;
  int learning = -1;  // the division whose groups learn at the time
  for (int g : groups)
    if (groupAt_[g * slots_ + s] >= 0) {
      learning = groupDivide_[g];
      break;
    }
  for (int g : groups) {
    unsigned& mine = groupBits_[g * days_ + day];
    const bool here = any && (whole || learning != groupDivide_[g] ||
                              groupAt_[g * slots_ + s] >= 0);
    const unsigned after = here ? mine | b : mine & ~b;
    totalGaps_ += gaps(after) - gaps(mine);
    mine = after;
  }
}

int Repair::gapChange(int cls, int s, int add, const std::vector<int>& out) const {
  const int day = s / kLessons;
  const unsigned b = bit(s % kLessons + 1);
  const auto stays = [&](int unit) {
    return unit >= 0 && std::find(out.begin(), out.end(), unit) == out.end();
  };
  const Act* added = add >= 0 ? &acts_[unitAct_[add]] : nullptr;
  if (added && added->cls != cls) added = nullptr;
  bool whole = stays(wholeAt_[cls * slots_ + s]) || (added && added->divide < 0);
  bool any = whole;
  const std::vector<int>& groups = classes_[cls].groups;
  // The groups that learn then, and their division (one at a time).
  std::uint64_t learns = 0;
  int learning = -1;
  for (std::size_t i = 0; i < groups.size() && i < 64; ++i)
    if (stays(groupAt_[groups[i] * slots_ + s]) || (added && added->group == groups[i])) {
      learns |= std::uint64_t(1) << i;
      learning = groupDivide_[groups[i]];
      any = true;
    }
  const unsigned own = classBits_[cls * days_ + day];
  int change = gaps(any ? own | b : own & ~b) - gaps(own);
  if (!full_) return change;
  for (std::size_t i = 0; i < groups.size() && i < 64; ++i) {
    const unsigned mine = groupBits_[groups[i] * days_ + day];
    const bool here = any && (whole || learning != groupDivide_[groups[i]] ||
                              (learns >> i & 1));
    change += gaps(here ? mine | b : mine & ~b) - gaps(mine);
  }
  return change;
}

void Repair::place(int unit, int s, int cabinet) {
  const int a = unitAct_[unit];
  const Act& act = acts_[a];
  const int day = s / kLessons, lesson = s % kLessons + 1;
  unitSlot_[unit] = s;
  unitCabinet_[unit] = cabinet;
  teacherAt_[act.teacher * slots_ + s] = unit;
  cabinetAt_[cabinet * slots_ + s] = unit;
  if (act.divide < 0) wholeAt_[act.cls * slots_ + s] = unit;
  else groupAt_[act.group * slots_ + s] = unit;
  classCount_[act.cls * slots_ + s] += 1;
  refreshTime(act.cls, s);
  teacherBits_[act.teacher * days_ + day] |= bit(lesson);
  actDay_[a * days_ + day] += 1;
  placed_ += 1;
}

void Repair::unplace(int unit) {
  const int a = unitAct_[unit];
  const Act& act = acts_[a];
  const int s = unitSlot_[unit];
  const int day = s / kLessons, lesson = s % kLessons + 1;
  teacherAt_[act.teacher * slots_ + s] = -1;
  cabinetAt_[unitCabinet_[unit] * slots_ + s] = -1;
  if (act.divide < 0) wholeAt_[act.cls * slots_ + s] = -1;
  else groupAt_[act.group * slots_ + s] = -1;
  classCount_[act.cls * slots_ + s] -= 1;
  refreshTime(act.cls, s);
  teacherBits_[act.teacher * days_ + day] &= ~bit(lesson);
  actDay_[a * days_ + day] -= 1;
  placed_ -= 1;
  unitSlot_[unit] = -1;
  unitCabinet_[unit] = -1;
}

void Repair::begin(const QList<Place>& start) {
  const int units = int(unitAct_.size());
  teacherAt_.assign(teacherCount_ * slots_, -1);
  cabinetAt_.assign(cabinetIds_.size() * slots_, -1);
  groupAt_.assign(groupClass_.size() * slots_, -1);
  wholeAt_.assign(classes_.size() * slots_, -1);
  classCount_.assign(classes_.size() * slots_, 0);
  classBits_.assign(classes_.size() * days_, 0);
  groupBits_.assign(groupClass_.size() * days_, 0);
  keepBits_.assign(classes_.size() * days_, 0);
  teacherBits_.assign(teacherCount_ * days_, 0);
  actDay_.assign(acts_.size() * days_, 0);
  placed_ = 0;
  totalGaps_ = 0;
  std::fill(pushed_.begin(), pushed_.end(), 0);
  std::vector<int> kept;
  for (int u = 0; u < units; ++u)
    if (fixed_[u]) kept.push_back(u);
  std::vector<int> at = unitSlot_, cab = unitCabinet_;
  std::fill(unitSlot_.begin(), unitSlot_.end(), -1);
  std::fill(unitCabinet_.begin(), unitCabinet_.end(), -1);
  for (int u : kept) place(u, at[u], cab[u]);

  // The start's places that keep the rules with what is there already.
  QHash<int, int> actOf;
  for (int i = 0; i < int(activityIds_.size()); ++i) actOf.insert(activityIds_[i], i);
  QHash<QString, int> cabinets;
  for (int c = 0; c < int(cabinetIds_.size()); ++c) cabinets.insert(cabinetIds_[c], c);
  for (const Place& p : start) {
    const int act = actOf.value(p.activity, -1);
    const int cabinet = cabinets.value(p.cabinet, -1);
    if (act < 0 || cabinet < 0 || p.day < 1 || p.day > days_ || p.lesson < 1 || p.lesson > kLessons)
      continue;
    for (int u : acts_[act].units)
      if (unitSlot_[u] < 0) {
        if (fits(u, slot(p.day, p.lesson), cabinet)) place(u, slot(p.day, p.lesson), cabinet);
        break;
      }
  }

  // The rest waits, the lessons with the fewest times and cabinets and the busiest teachers
  // first.
  std::vector<int> teacherHours(teacherCount_, 0);
  for (int u = 0; u < units; ++u) teacherHours[acts_[unitAct_[u]].teacher] += 1;
  queue_.clear();
  std::fill(waiting_.begin(), waiting_.end(), 0);
  for (int u = 0; u < units; ++u)
    if (unitSlot_[u] < 0 && placeable_[u]) queue_.push_back(u);
  std::shuffle(queue_.begin(), queue_.end(), random_);
  const auto hardness = [&](int u) {
    const Act& a = acts_[unitAct_[u]];
    return double(a.times.size()) * std::min<std::size_t>(a.cabinets.size(), 4) /
           std::max(1, teacherHours[a.teacher]);
  };
  std::stable_sort(queue_.begin(), queue_.end(),
                   [&](int x, int y) { return hardness(x) < hardness(y); });
  for (int u : queue_) waiting_[u] = 1;
  bestPlaced_ = -1;
  takeBest();
}

bool Repair::evaluate(int unit, int s, Choice* c) {
  const int a = unitAct_[unit];
  const Act& act = acts_[a];
  c->out.clear();
  c->slot = s;
  c->cabinet = -1;
  c->moveUnit = -1;
  c->moveCabinet = -1;
  const auto add = [&](int other) {
    if (other < 0) return true;
    if (fixed_[other]) return false;
    if (std::find(c->out.begin(), c->out.end(), other) == c->out.end()) c->out.push_back(other);
    return true;
  };
  if (!add(teacherAt_[act.teacher * slots_ + s])) return false;
  if (!add(wholeAt_[act.cls * slots_ + s])) return false;
  for (int g : classes_[act.cls].groups) {
    if (act.divide >= 0 && g != act.group && groupDivide_[g] == act.divide) continue;
    if (!add(groupAt_[g * slots_ + s])) return false;
  }
  const int day = s / kLessons, lesson = s % kLessons + 1;
  const unsigned bits = classBits_[act.cls * days_ + day];
  const unsigned after = bits | bit(lesson);
  if (full_) {
    int mine = actDay_[a * days_ + day];
    for (int o : c->out)
      if (unitAct_[o] == a) --mine;
    if (mine + 1 > act.perDay) return false;
    if (in_.paired && mine == 1) {
      for (int u : act.units) {
        const int at = unitSlot_[u];
        if (u == unit || at < 0 || at / kLessons != day ||
            std::find(c->out.begin(), c->out.end(), u) != c->out.end())
          continue;
        if (std::abs(at - s) != 1) return false;
      }
    }
    if (std::popcount(after) > classes_[act.cls].dayLimit) return false;
  }

  // The cabinet: the smallest free one, or one its lesson leaves, or one whose lesson can go to
  // another free cabinet, or else the one whose lesson costs least to push out.
  double cabinetCost = std::numeric_limits<double>::max();
  for (int cab : act.cabinets) {
    const int other = cabinetAt_[cab * slots_ + s];
    if (other < 0 || std::find(c->out.begin(), c->out.end(), other) != c->out.end()) {
      c->cabinet = cab;
      cabinetCost = 0;
      break;
    }
  }
  if (c->cabinet < 0) {
    int pushOut = -1;
    for (int cab : act.cabinets) {
      const int other = cabinetAt_[cab * slots_ + s];
      if (fixed_[other]) continue;
      for (int alt : acts_[unitAct_[other]].cabinets)
        if (alt != cab && cabinetAt_[alt * slots_ + s] < 0) {
          if (kOtherCabinet < cabinetCost) {
            cabinetCost = kOtherCabinet;
            c->cabinet = cab;
            c->moveUnit = other;
            c->moveCabinet = alt;
            pushOut = -1;
          }
          break;
        }
      const double cost = 1 + kPushedAgain * pushed_[other];
      if (cost < cabinetCost) {
        cabinetCost = cost;
        c->cabinet = cab;
        c->moveUnit = -1;
        pushOut = other;
      }
    }
    if (c->cabinet < 0) return false;
    if (pushOut >= 0) c->out.push_back(pushOut);
    cabinetCost = c->moveUnit >= 0 ? kOtherCabinet : 0;
  }

  double cost = cabinetCost + noise_(random_);
  for (int o : c->out) cost += 1 + kPushedAgain * pushed_[o];
  if (full_) {
    cost += kGap * gapChange(act.cls, s, unit, c->out);
    // The days of other classes whose lessons are pushed out.
    for (std::size_t i = 0; i < c->out.size(); ++i) {
      const int k = acts_[unitAct_[c->out[i]]].cls;
      bool first = k != act.cls;
      for (std::size_t j = 0; j < i && first; ++j)
        if (acts_[unitAct_[c->out[j]]].cls == k) first = false;
      if (first) cost += kGap * gapChange(k, s, -1, c->out);
    }
    if (!(bits & bit(lesson))) {
      // A time more for the class that day: the longer the day is over the even share, the
      // dearer.
      cost += kNewTime;
      const int over = std::popcount(after) - classes_[act.cls].evenDay;
      if (over > 0) cost += kLongDay * over;
    }
    if (act.undesirable[s]) cost += kUndesirable;
    const unsigned mine = teacherBits_[act.teacher * days_ + day];
    cost += kTeacherGap * (gaps(mine | bit(lesson)) - gaps(mine));
  }
  cost += kLate * lesson;
  c->cost = cost;
  return true;
}

bool Repair::choose(int unit, Choice* best) {
  Choice c;
  best->cost = std::numeric_limits<double>::max();
  best->slot = -1;
  for (int s : acts_[unitAct_[unit]].times) {
    if (!evaluate(unit, s, &c)) continue;
    if (c.cost < best->cost) std::swap(*best, c);
  }
  return best->slot >= 0;
}

void Repair::apply(int unit, const Choice& c) {
  for (int o : c.out) pushOut(o);
  if (c.moveUnit >= 0) {
    const int s = unitSlot_[c.moveUnit];
    cabinetAt_[unitCabinet_[c.moveUnit] * slots_ + s] = -1;
    cabinetAt_[c.moveCabinet * slots_ + s] = c.moveUnit;
    unitCabinet_[c.moveUnit] = c.moveCabinet;
  }
  place(unit, c.slot, c.cabinet);
  // Paired lessons: two of a discipline in a day run one after the other. A third one pushed
  // out may leave two that do not; one of them waits then.
  if (full_ && in_.paired) {
    for (int o : c.out) {
      const int a = unitAct_[o];
      for (int d = 0; d < days_; ++d) {
        if (actDay_[a * days_ + d] != 2) continue;
        std::vector<int> here;
        for (int u : acts_[a].units)
          if (unitSlot_[u] >= 0 && unitSlot_[u] / kLessons == d) here.push_back(u);
        if (here.size() == 2 && std::abs(unitSlot_[here[0]] - unitSlot_[here[1]]) != 1) {
          const int loose = fixed_[here[0]] ? here[1] : here[0];
          if (fixed_[loose]) continue;
          pushOut(loose);
        }
      }
    }
  }
}

void Repair::closeGap() {
  // The days with a gap: a class's own (its index in classBits_) or its group's pupils' (the
  // index in groupBits_ after all the classes').
  std::vector<int> gappy;
  const int classDays = int(classBits_.size());
  for (int i = 0; i < classDays; ++i)
    if (gaps(classBits_[i])) gappy.push_back(i);
  for (int i = 0; i < int(groupBits_.size()); ++i)
    if (gaps(groupBits_[i])) gappy.push_back(classDays + i);
  if (gappy.empty()) return;
  const int which = gappy[random_() % gappy.size()];
  const bool ofGroup = which >= classDays;
  const int day = (ofGroup ? which - classDays : which) % days_;
  const int k = ofGroup ? groupClass_[(which - classDays) / days_] : which / days_;
  const unsigned bits = ofGroup ? groupBits_[which - classDays] : classBits_[which];
  const int low = std::countr_zero(bits) + 1, high = 32 - std::countl_zero(bits);
  std::vector<int> holes;
  for (int l = low; l <= high; ++l)
    if (!(bits & bit(l))) holes.push_back(l);
  const int hole = holes[random_() % holes.size()];
  const int s = slot(day + 1, hole);

  // A lesson of the class moved into the gap from where it leaves none.
  Choice best, c;
  best.cost = std::numeric_limits<double>::max();
  int moved = -1;
  for (int u : classes_[k].units) {
    const int from = unitSlot_[u];
    if (from < 0 || fixed_[u]) continue;
    const std::vector<int>& times = acts_[unitAct_[u]].times;
    if (!std::binary_search(times.begin(), times.end(), s)) continue;
    const int cabinet = unitCabinet_[u];
    const int gapsBefore = totalGaps_;
    unplace(u);
    const double again = kPushedAgain * pushed_[u];
    if (totalGaps_ <= gapsBefore && evaluate(u, s, &c) && c.cost + again < best.cost) {
      c.cost += again;
      std::swap(best, c);
      moved = u;
    }
    place(u, from, cabinet);
  }
  // Or the lessons on one side of the gap pushed out.
  for (int side = 0; side < 2; ++side) {
    const int from = side == 0 ? low : hole + 1, to = side == 0 ? hole - 1 : high;
    std::vector<int> out;
    double cost = noise_(random_);
    bool possible = true;
    for (int u : classes_[k].units) {
      const int at = unitSlot_[u];
      if (at < 0 || at / kLessons != day || at % kLessons + 1 < from || at % kLessons + 1 > to)
        continue;
      if (fixed_[u]) possible = false;
      out.push_back(u);
      cost += 1 + kPushedAgain * pushed_[u];
    }
    if (!possible || out.empty() || cost >= best.cost) continue;
    best.cost = cost;
    best.out = out;
    best.slot = -1;
    moved = -1;
  }
  if (moved >= 0) {
    unplace(moved);
    pushed_[moved] += 1;
    apply(moved, best);
    return;
  }
  for (int o : best.out)
    if (unitSlot_[o] >= 0) pushOut(o);
}

void Repair::pushOut(int unit) {
  unplace(unit);
  pushed_[unit] += 1;
  if (waiting_[unit]) return;
  waiting_[unit] = 1;
  queue_.push_back(unit);
}

void Repair::takeBest() {
  // Without gaps: in a day with gaps only the run of times with the most lessons stays in
  // which neither the class nor any of its groups' pupils waits (the one with the fixed
  // lessons, if it has any).
  for (std::size_t i = 0; i < classBits_.size(); ++i) {
    const unsigned bits = classBits_[i];
    keepBits_[i] = bits;
    if (!full_) continue;
    const int k = int(i) / days_, day = int(i) % days_;
    const std::vector<int>& groups = classes_[k].groups;
    const auto whole = [&](unsigned run) {
      if (gaps(bits & run)) return false;
      for (int g : groups)
        if (gaps(groupBits_[g * days_ + day] & run)) return false;
      return true;
    };
    if (whole(~0u)) continue;
    int bestCount = -1;
    for (int l = 1; l <= kLessons; ++l) {
      if (!(bits & bit(l))) continue;
      unsigned run = 0;
      int count = 0;
      for (int m = l; m <= kLessons && (bits & bit(m)); ++m) {
        run |= bit(m);
        count += classCount_[k * slots_ + slot(day + 1, m)];
        if (!whole(run)) continue;
        const int weight = count + ((run & fixedBits_[i]) ? 1000 : 0);  // a stopped job's stay
        if (weight > bestCount) {
          bestCount = weight;
          keepBits_[i] = run;
        }
      }
    }
  }
  const int units = int(unitAct_.size());
  int kept = 0;
  for (int u = 0; u < units; ++u) {
    const int s = unitSlot_[u];
    keep_[u] = s >= 0 && (fixed_[u] || (keepBits_[acts_[unitAct_[u]].cls * days_ + s / kLessons] &
                                        bit(s % kLessons + 1)));
    kept += keep_[u];
  }
  // Paired lessons: two of a day that no longer run one after the other lose one.
  if (full_ && in_.paired && kept < placed_) {
    for (int a = 0; a < int(acts_.size()); ++a)
      for (int day = 0; day < days_; ++day) {
        if (actDay_[a * days_ + day] < 3) continue;
        int first = -1, second = -1, count = 0;
        for (int u : acts_[a].units)
          if (keep_[u] && unitSlot_[u] / kLessons == day) {
            (count++ == 0 ? first : second) = u;
          }
        if (count == 2 && std::abs(unitSlot_[first] - unitSlot_[second]) != 1) {
          const int loose = fixed_[first] ? second : first;
          keep_[loose] = 0;
          --kept;
        }
      }
  }
  if (kept <= bestPlaced_) return;
  bestPlaced_ = kept;
  for (int u = 0; u < units; ++u) {
    bestSlot_[u] = keep_[u] ? unitSlot_[u] : -1;
    bestCabinet_[u] = unitCabinet_[u];
  }
  bestStale_ = true;
}

const QList<Place>& Repair::best() {
  if (!bestStale_) return best_;
  bestStale_ = false;
  best_ = fixedPlaces_;
  for (int u = 0; u < int(unitAct_.size()); ++u) {
    const int s = bestSlot_[u];
    if (s < 0 || fixed_[u]) continue;
    best_ << Place{activityIds_[unitAct_[u]], s / kLessons + 1, s % kLessons + 1,
                   cabinetIds_[bestCabinet_[u]]};
  }
  return best_;
}

Repair::Outcome Repair::search(qint64 stall, const std::function<bool()>& keepGoing) {
  int closest = int(queue_.size()) + totalGaps_;
  const qint64 forget = std::max<qint64>(1, kForget * qint64(pushed_.size()));
  qint64 sinceCloser = 0;
  Choice c;
  for (qint64 step = 1;; ++step) {
    if (queue_.empty()) {
      if (!full_ || totalGaps_ == 0) {
        takeBest();
        return Outcome::Whole;
      }
      closeGap();
    } else {
      const int unit = queue_.front();
      queue_.pop_front();
      waiting_[unit] = 0;
      if (choose(unit, &c)) apply(unit, c);
      else {
        waiting_[unit] = 1;  // nowhere now: it waits for the others to move
        queue_.push_back(unit);
      }
    }
    const int distance = int(queue_.size()) + (full_ ? totalGaps_ : 0);
    // How often a lesson was pushed out counts less as time goes on.
    if (step % forget == 0)
      for (int& n : pushed_) n /= 2;
    if (distance < closest) {
      closest = distance;
      sinceCloser = 0;
      takeBest();
    } else if (++sinceCloser > stall) {
      return Outcome::Stalled;
    }
    if ((step & 63) == 0 && !keepGoing()) return Outcome::Stopped;
  }
}

}  // namespace tavn::schauto
