#include "uSchAutoPlacer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace tavn::schauto {

namespace {

int slotKey(int day, int lesson) { return day * 100 + lesson; }

// One try's view of the school: what the classes fixed before take, and what the class in
// hand takes so far.
struct Board {
  const Input& in;
  QHash<QString, QSet<int>> teacherBusy;
  QHash<QString, QSet<int>> cabinetBusy;
  QHash<QString, QHash<int, int>> teacherDay;
  QHash<int, QList<const Activity*>> classAt;  // slot -> lessons of the class there
  QHash<int, QList<int>> activityDay;          // activity * 10 + day -> its lessons

  // The lessons of the class's day.
  QList<int> dayLessons(int day) const {
    QList<int> lessons;
    for (auto it = classAt.cbegin(); it != classAt.cend(); ++it)
      if (it.key() / 100 == day && !it.value().isEmpty()) lessons << it.key() % 100;
    return lessons;
  }

  // The cabinet the activity would take at the slot: of its discipline, seating the group,
  // free, the smallest that fits. Empty: none.
  QString cabinet(const Activity& a, int slot) const {
    const Cabinet* best = nullptr;
    for (const Cabinet& c : in.cabinets) {
      if (!c.disciplines.contains(a.discipline)) continue;
      if (c.seats >= 0 && c.seats < a.pupils) continue;
      if (cabinetBusy.value(c.id).contains(slot)) continue;
      const int seats = c.seats < 0 ? std::numeric_limits<int>::max() : c.seats;
      if (!best || seats < (best->seats < 0 ? std::numeric_limits<int>::max() : best->seats))
        best = &c;
    }
    return best ? best->id : QString();
  }

  // Whether the rules let the activity have the slot; its cost (lower is better) if so.
  bool allowed(const Activity& a, int day, int lesson, double* cost) const {
    const int slot = slotKey(day, lesson);
    if (in.teacherWishes.value(a.teacher).value(slot) == 3) return false;
    if (in.classWishes.value(a.classId).value(slot) == 3) return false;
    if (teacherBusy.value(a.teacher).contains(slot)) return false;
    const QList<const Activity*> here = classAt.value(slot);
    for (const Activity* b : here) {
      if (b->group == a.group || a.divide.isEmpty() || b->divide.isEmpty() ||
          a.divide != b->divide)
        return false;
    }
    const QList<int> mine = activityDay.value(a.id * 10 + day);
    const QList<int> lessons = here.isEmpty() ? dayLessons(day) : QList<int>();
    if (in.full) {
      if (here.isEmpty() && !lessons.isEmpty()) {
        const int first = *std::min_element(lessons.cbegin(), lessons.cend());
        const int last = *std::max_element(lessons.cbegin(), lessons.cend());
        if (lesson != first - 1 && lesson != last + 1) return false;
        if (lessons.size() + 1 > in.dayLimit(a.parallel)) return false;
      }
      if (mine.size() + 1 > in.perDay(a)) return false;
      if (in.paired && mine.size() == 1 && std::abs(mine.first() - lesson) != 1) return false;
    }
    double c = 0;
    const auto shift = in.shift(a.session);
    c += lesson - shift.first;
    c += 5.0 * mine.size();
    if (in.full) {
      if (in.teacherWishes.value(a.teacher).value(slot) == 2) c += 8;
      if (in.classWishes.value(a.classId).value(slot) == 2) c += 8;
      c += 3.0 * (here.isEmpty() ? dayLessons(day).size() : 0);
      const QSet<int>& busy = teacherBusy.value(a.teacher);
      if (teacherDay.value(a.teacher).value(day) > 0 && !busy.contains(slot - 1) &&
          !busy.contains(slot + 1))
        c += 2;
    }
    if (!here.isEmpty()) c -= 3;  // beside a group of its division: the class keeps together
    *cost = c;
    return true;
  }

  void take(const Activity& a, int day, int lesson, const QString& cabinet) {
    const int slot = slotKey(day, lesson);
    teacherBusy[a.teacher].insert(slot);
    cabinetBusy[cabinet].insert(slot);
    teacherDay[a.teacher][day] += 1;
    classAt[slot] << &a;
    activityDay[a.id * 10 + day] << lesson;
  }
};

}  // namespace

Placer::Placer(const Input& input, unsigned seed) : input_(input), random_(seed) {
  for (const Activity& a : input_.activities) byId_.insert(a.id, &a);
  for (const Place& p : input_.placed)
    if (byId_.contains(p.activity)) fix(p);
}

void Placer::fix(const Place& place) {
  const Activity* a = byId_.value(place.activity);
  const int slot = slotKey(place.day, place.lesson);
  teacherBusy_[a->teacher].insert(slot);
  cabinetBusy_[place.cabinet].insert(slot);
  teacherDay_[a->teacher][place.day] += 1;
  classAt_[a->classId][slot] << a;
  places_ << place;
}

bool Placer::run(const std::function<bool(const QList<Place>&)>& onClass,
                 const std::function<bool()>& keepGoing) {
  // The classes to place, the hardest first: the most hours for the fewest times.
  QHash<QString, int> hours;
  for (const Activity& a : input_.activities) hours[a.classId] += a.hours;
  QStringList classes;
  for (auto it = hours.cbegin(); it != hours.cend(); ++it)
    if (!classAt_.contains(it.key())) classes << it.key();
  std::sort(classes.begin(), classes.end(), [&](const QString& x, const QString& y) {
    return hours.value(x) != hours.value(y) ? hours.value(x) > hours.value(y) : x < y;
  });
  for (const QString& classId : classes) {
    if (!keepGoing()) return false;
    const QList<Place> found = placeClass(classId, keepGoing);
    for (const Place& p : found) fix(p);
    if (!classAt_.contains(classId)) classAt_[classId];  // placed, even if nothing fitted
    if (!onClass(found)) return false;
  }
  return true;
}

QList<Place> Placer::placeClass(const QString& classId, const std::function<bool()>& keepGoing) {
  QList<const Activity*> acts;
  int total = 0;
  for (const Activity& a : input_.activities)
    if (a.classId == classId) {
      acts << &a;
      total += a.hours;
    }
  QList<Place> best;
  QElapsedTimer clock;
  clock.start();
  for (int attempt = 0; attempt < 40 && best.size() < total; ++attempt) {
    if (attempt > 0 && (clock.elapsed() > 2000 || !keepGoing())) break;
    const QList<Place> found = tryClass(acts, random_);
    if (found.size() > best.size()) best = found;
  }
  return best;
}

QList<Place> Placer::tryClass(const QList<const Activity*>& acts, std::mt19937& random) const {
  Board board{input_, teacherBusy_, cabinetBusy_, teacherDay_, {}, {}};
  QList<const Activity*> pending;
  for (const Activity* a : acts)
    for (int i = 0; i < a->hours; ++i) pending << a;
  std::shuffle(pending.begin(), pending.end(), random);
  std::uniform_real_distribution<double> noise(0.0, 0.9);

  QList<Place> found;
  while (!pending.isEmpty()) {
    // The lesson with the fewest times left goes first, at its cheapest time.
    int chosen = -1, chosenOptions = std::numeric_limits<int>::max();
    Place chosenPlace;
    for (int i = 0; i < pending.size(); ++i) {
      const Activity& a = *pending[i];
      const auto shift = input_.shift(a.session);
      int options = 0;
      double bestCost = std::numeric_limits<double>::max();
      Place bestPlace;
      for (int day = 1; day <= input_.days; ++day)
        for (int lesson = shift.first; lesson <= shift.second; ++lesson) {
          double cost = 0;
          if (!board.allowed(a, day, lesson, &cost)) continue;
          const QString cabinet = board.cabinet(a, slotKey(day, lesson));
          if (cabinet.isEmpty()) continue;
          ++options;
          cost += noise(random);
          if (cost < bestCost) {
            bestCost = cost;
            bestPlace = Place{a.id, day, lesson, cabinet};
          }
        }
      if (options < chosenOptions) {
        chosen = i;
        chosenOptions = options;
        chosenPlace = bestPlace;
        if (options == 0) break;
      }
    }
    const Activity* a = pending.takeAt(chosen);
    if (chosenOptions == 0) continue;  // left unplaced
    board.take(*a, chosenPlace.day, chosenPlace.lesson, chosenPlace.cabinet);
    found << chosenPlace;
  }
  return found;
}

}  // namespace tavn::schauto
