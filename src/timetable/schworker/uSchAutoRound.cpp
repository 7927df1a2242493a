#include "uSchAutoRound.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tavn::schauto {

namespace {

int slotKey(int day, int lesson) { return day * 100 + lesson; }

constexpr int kOptionsPerClass = 6;
constexpr int kSearchNodes = 4000;

// What one class may get at a time: one lesson of the whole class, or one lesson of each of
// some groups of one division.
struct Option {
  QList<const Activity*> acts;
  double score = 0;
};

} // namespace

struct DayRound::State {
  const Input& in;
  std::mt19937& random;
  const QHash<int, int>& activityPenalty;
  const QHash<QString, int>& classPenalty;

  QHash<int, const Activity*> byId;
  QStringList classes;
  QHash<QString, QList<const Activity*>> classActs;
  QHash<int, int> remaining;
  // who and what is taken at a time (day * 100 + lesson)
  QHash<QString, QSet<int>> teacherBusy;
  QHash<QString, QSet<int>> cabinetBusy;
  QHash<QString, QHash<int, QList<const Activity*>>> classAt;  // class -> slot -> lessons there
  QHash<int, QList<int>> activityDay;                          // activity * 10 + day -> lessons
  QHash<QString, QHash<int, int>> teacherDay;                  // teacher -> day -> lessons
  QList<Place> placed;
  std::uniform_real_distribution<double> noise{0.0, 0.35};

  State(const Input& input, std::mt19937& rnd, const QHash<int, int>& actPenalty,
        const QHash<QString, int>& clsPenalty)
      : in(input), random(rnd), activityPenalty(actPenalty), classPenalty(clsPenalty) {
    for (const Activity& a : in.activities) {
      byId.insert(a.id, &a);
      if (!classActs.contains(a.classId)) classes << a.classId;
      classActs[a.classId] << &a;
      remaining.insert(a.id, a.hours);
    }
  }

  void take(const Activity& a, int day, int lesson, const QString& cabinet) {
    const int slot = slotKey(day, lesson);
    teacherBusy[a.teacher].insert(slot);
    cabinetBusy[cabinet].insert(slot);
    teacherDay[a.teacher][day] += 1;
    classAt[a.classId][slot] << &a;
    activityDay[a.id * 10 + day] << lesson;
    remaining[a.id] -= 1;
    placed << Place{a.id, day, lesson, cabinet};
  }

  QList<int> dayLessons(const QString& classId, int day) const {
    QList<int> lessons;
    const auto& times = classAt.value(classId);
    for (auto it = times.cbegin(); it != times.cend(); ++it)
      if (it.key() / 100 == day && !it.value().isEmpty()) lessons << it.key() % 100;
    std::sort(lessons.begin(), lessons.end());
    return lessons;
  }

  // The smallest free cabinet of the discipline that seats the group, none of `taken`.
  QString cabinet(const Activity& a, int slot, const QSet<QString>& taken = {}) const {
    const Cabinet* best = nullptr;
    const auto seats = [](const Cabinet* c) {
      return c->seats < 0 ? std::numeric_limits<int>::max() : c->seats;
    };
    for (const Cabinet& c : in.cabinets) {
      if (!c.disciplines.contains(a.discipline) || (c.seats >= 0 && c.seats < a.pupils) ||
          taken.contains(c.id) || cabinetBusy.value(c.id).contains(slot))
        continue;
      if (!best || seats(&c) < seats(best)) best = &c;
    }
    return best ? best->id : QString();
  }

  // The rules of the activity itself at a time (not those of its class's day).
  bool fits(const Activity& a, int day, int lesson) const {
    if (remaining.value(a.id) <= 0) return false;
    const auto shift = in.shift(a.session);
    if (lesson < shift.first || lesson > shift.second || day < 1 || day > in.days) return false;
    const int slot = slotKey(day, lesson);
    if (in.teacherWishes.value(a.teacher).value(slot) == 3) return false;
    if (in.classWishes.value(a.classId).value(slot) == 3) return false;
    if (teacherBusy.value(a.teacher).contains(slot)) return false;
    if (in.full) {
      const QList<int> mine = activityDay.value(a.id * 10 + day);
      if (mine.size() + 1 > in.perDay(a)) return false;
      if (in.paired && mine.size() == 1 && std::abs(mine.first() - lesson) != 1) return false;
    }
    return true;
  }

  // How much the activity wants the time: the fewer days left for its lessons, the more.
  double score(const Activity& a, int day, int lesson) {
    const int slot = slotKey(day, lesson);
    const int daysLeft = in.days - day + 1;
    double s = 4.0 * remaining.value(a.id) / std::max(1, daysLeft);
    s += 0.3 * activityPenalty.value(a.id);
    if (in.full) {
      if (in.teacherWishes.value(a.teacher).value(slot) == 2) s -= 6;
      if (in.paired && activityDay.value(a.id * 10 + day).size() == 1) s += 3;  // the pair
      const QSet<int>& busy = teacherBusy.value(a.teacher);
      if (busy.contains(slot - 1) || busy.contains(slot + 1)) s += 0.5;
      else if (teacherDay.value(a.teacher).value(day) > 0) s -= 0.5;
    }
    return s + noise(random);
  }

  // What the class may get at the time, the best first.
  QList<Option> options(const QString& classId, int day, int lesson) {
    QList<Option> result;
    QHash<QString, QList<const Activity*>> groupsOfDivide;  // divide -> its groups' lessons
    for (const Activity* a : classActs.value(classId)) {
      if (!fits(*a, day, lesson)) continue;
      if (a->divide.isEmpty()) result << Option{{a}, score(*a, day, lesson)};
      else groupsOfDivide[a->divide] << a;
    }
    for (auto it = groupsOfDivide.cbegin(); it != groupsOfDivide.cend(); ++it) {
      // One lesson of each group, the one it wants most, its teachers all different.
      QHash<QString, QPair<const Activity*, double>> bestOfGroup;
      for (const Activity* a : it.value()) {
        const double s = score(*a, day, lesson);
        if (!bestOfGroup.contains(a->group) || bestOfGroup[a->group].second < s)
          bestOfGroup[a->group] = {a, s};
      }
      Option bundle;
      QSet<QString> teachers;
      double total = 0;
      for (const auto& pick : bestOfGroup) {
        if (teachers.contains(pick.first->teacher)) continue;
        teachers.insert(pick.first->teacher);
        bundle.acts << pick.first;
        total += pick.second;
      }
      bundle.score = total / std::max<qsizetype>(1, bundle.acts.size()) + 0.2 * bundle.acts.size();
      result << bundle;
    }
    std::sort(result.begin(), result.end(),
              [](const Option& x, const Option& y) { return x.score > y.score; });
    if (result.size() > kOptionsPerClass) result.resize(kOptionsPerClass);
    return result;
  }

  // The classes of one time: the most of them served, then the best options.
  struct Search {
    QList<QString> classes;
    QList<QList<Option>> options;
    QList<int> choice, bestChoice;
    int bestServed = -1;
    double bestScore = 0;
    int nodes = 0;
  };

  void search(Search& s, int i, int served, double score, QSet<QString>& teachers,
              QSet<QString>& cabinets, int slot) {
    if (++s.nodes > kSearchNodes) return;
    if (i == s.classes.size()) {
      if (served > s.bestServed || (served == s.bestServed && score > s.bestScore)) {
        s.bestServed = served;
        s.bestScore = score;
        s.bestChoice = s.choice;
      }
      return;
    }
    if (served + (s.classes.size() - i) < s.bestServed) return;
    for (int o = 0; o < s.options[i].size(); ++o) {
      const Option& option = s.options[i][o];
      QStringList myTeachers, myCabinets;
      bool ok = true;
      for (const Activity* a : option.acts) {
        if (teachers.contains(a->teacher)) {
          ok = false;
          break;
        }
        const QString cab = cabinet(*a, slot, cabinets);
        if (cab.isEmpty()) {
          ok = false;
          break;
        }
        teachers.insert(a->teacher);
        cabinets.insert(cab);
        myTeachers << a->teacher;
        myCabinets << cab;
      }
      if (ok) {
        s.choice[i] = o;
        search(s, i + 1, served + 1, score + option.score, teachers, cabinets, slot);
      }
      for (const QString& t : myTeachers) teachers.remove(t);
      for (const QString& c : myCabinets) cabinets.remove(c);
      if (s.nodes > kSearchNodes) return;
    }
    s.choice[i] = -1;
    search(s, i + 1, served, score, teachers, cabinets, slot);
  }

  // The lessons each class is to have each day: its times spread evenly, within the limit.
  QHash<QString, QList<int>> dayTargets() {
    QHash<QString, QList<int>> targets;
    for (const QString& classId : classes) {
      int whole = 0;
      QHash<QString, QHash<QString, int>> groupHours;  // divide -> group -> lessons
      for (const Activity* a : classActs.value(classId)) {
        if (a->divide.isEmpty()) whole += remaining.value(a->id);
        else groupHours[a->divide][a->group] += remaining.value(a->id);
      }
      int demand = whole;
      for (const auto& groups : groupHours) {
        int most = 0;
        for (int h : groups) most = std::max(most, h);
        demand += most;
      }
      const int limit = classActs.value(classId).isEmpty()
                            ? 14
                            : in.dayLimit(classActs.value(classId).first()->parallel);
      QList<int> days;
      for (int d = 1; d <= in.days; ++d)
        if (dayLessons(classId, d).isEmpty()) days << d;
      QList<int> target(in.days + 1, 0);
      if (!days.isEmpty()) {
        std::shuffle(days.begin(), days.end(), random);
        for (int k = 0; k < demand; ++k) {
          const int d = days[k % days.size()];
          if (target[d] < limit) target[d] += 1;
        }
      }
      targets.insert(classId, target);
    }
    return targets;
  }

  // Fills the week; `onDay` after each day (false: stop). False when stopped.
  bool fill(const std::function<bool(const QList<Place>&)>& onDay,
            const std::function<bool()>& keepGoing) {
    const QHash<QString, QList<int>> targets = dayTargets();
    for (int day = 1; day <= in.days; ++day) {
      const qsizetype reported = placed.size();
      QSet<QString> closed;
      for (const QString& classId : classes)
        if (!dayLessons(classId, day).isEmpty()) closed.insert(classId);  // placed before
      QHash<QString, int> today, last;
      for (int lesson = 1; lesson <= 14; ++lesson) {
        if (!keepGoing()) return false;
        Search s;
        for (const QString& classId : classes) {
          if (closed.contains(classId) || today.value(classId) >= targets[classId][day]) continue;
          if (today.value(classId) > 0 && last.value(classId) != lesson - 1) {
            closed.insert(classId);
            continue;
          }
          QList<Option> opts = options(classId, day, lesson);
          if (opts.isEmpty()) {
            if (today.value(classId) > 0) closed.insert(classId);
            continue;
          }
          s.classes << classId;
          s.options << opts;
        }
        if (s.classes.isEmpty()) continue;
        // The classes with the fewest choices, and those that lost most, are served first.
        QList<int> order(s.classes.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int x, int y) {
          if (s.options[x].size() != s.options[y].size())
            return s.options[x].size() < s.options[y].size();
          return classPenalty.value(s.classes[x]) > classPenalty.value(s.classes[y]);
        });
        Search sorted;
        for (int i : order) {
          sorted.classes << s.classes[i];
          sorted.options << s.options[i];
        }
        sorted.choice = QList<int>(sorted.classes.size(), -1);
        QSet<QString> teachers, cabinets;
        search(sorted, 0, 0, 0, teachers, cabinets, slotKey(day, lesson));
        QSet<QString> taken;
        for (int i = 0; i < sorted.classes.size(); ++i) {
          const QString& classId = sorted.classes[i];
          const int o = sorted.bestChoice.value(i, -1);
          if (o < 0) {
            if (today.value(classId) > 0) closed.insert(classId);
            continue;
          }
          for (const Activity* a : sorted.options[i][o].acts) {
            const QString cab = cabinet(*a, slotKey(day, lesson), taken);
            taken.insert(cab);
            take(*a, day, lesson, cab);
          }
          today[classId] += 1;
          last[classId] = lesson;
        }
      }
      if (!onDay(placed.mid(reported))) return false;
    }
    return true;
  }

  // Whether the activity may have the time on top of what its class has that day.
  bool extends(const Activity& a, int day, int lesson) const {
    if (!fits(a, day, lesson)) return false;
    const int slot = slotKey(day, lesson);
    const QList<const Activity*> here = classAt.value(a.classId).value(slot);
    for (const Activity* b : here)
      if (b->group == a.group || a.divide.isEmpty() || b->divide.isEmpty() || a.divide != b->divide)
        return false;
    if (in.full && here.isEmpty()) {
      const QList<int> lessons = dayLessons(a.classId, day);
      if (!lessons.isEmpty() && lesson != lessons.first() - 1 && lesson != lessons.last() + 1)
        return false;
      if (lessons.size() + 1 > in.dayLimit(a.parallel)) return false;
    }
    return true;
  }

  // What the days left over goes wherever the rules still allow it.
  void leftovers() {
    QList<const Activity*> left;
    for (const Activity& a : in.activities)
      for (int k = 0; k < remaining.value(a.id); ++k) left << &a;
    std::shuffle(left.begin(), left.end(), random);
    for (const Activity* a : left) {
      double best = -std::numeric_limits<double>::max();
      int bestDay = 0, bestLesson = 0;
      QString bestCab;
      for (int day = 1; day <= in.days; ++day)
        for (int lesson = 1; lesson <= 14; ++lesson) {
          if (!extends(*a, day, lesson)) continue;
          const QString cab = cabinet(*a, slotKey(day, lesson));
          if (cab.isEmpty()) continue;
          const double s = score(*a, day, lesson) - 0.5 * dayLessons(a->classId, day).size();
          if (s > best) {
            best = s;
            bestDay = day;
            bestLesson = lesson;
            bestCab = cab;
          }
        }
      if (bestDay > 0) take(*a, bestDay, bestLesson, bestCab);
    }
  }
};

DayRound::DayRound(const Input& input, std::mt19937& random,
                   const QHash<int, int>& activityPenalty, const QHash<QString, int>& classPenalty)
    : state_(std::make_unique<State>(input, random, activityPenalty, classPenalty)) {}

DayRound::~DayRound() = default;

bool DayRound::run(const QList<Place>& fixed,
                   const std::function<bool(const QList<Place>&)>& onDay,
                   const std::function<bool()>& keepGoing) {
  State& r = *state_;
  for (const Place& p : fixed)
    if (const Activity* a = r.byId.value(p.activity)) r.take(*a, p.day, p.lesson, p.cabinet);
  r.placed.clear();
  if (!r.fill(onDay, keepGoing)) return false;
  const qsizetype afterDays = r.placed.size();
  r.leftovers();
  return onDay(r.placed.mid(afterDays));
}

const QList<Place>& DayRound::placed() const { return state_->placed; }

}  // namespace tavn::schauto
