#include "SchoolGenerator.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <random>

namespace tavn::bench {

namespace {

// How a discipline's class is taught: whole, or in two groups of a division.
enum class Split { None, Language, Half, Sex };

struct PlanRow {
  int discipline;
  int hours;
  Split split = Split::None;
};

// The weekly plans of years 5 to 11 (a five-day week; the class's hours at most its sanitary
// limit times five: 6, 6, 7, 7, 7, 8, 8 a day).
const QMap<int, QList<PlanRow>>& plans() {
  static const QMap<int, QList<PlanRow>> rows{
      {5, {{1, 4}, {2, 2}, {3, 2}, {4, 3, Split::Language}, {9, 4}, {13, 1}, {20, 2},
           {21, 1, Split::Half}, {22, 2}, {25, 2}, {12, 3}, {26, 1}}},
      {6, {{1, 4}, {2, 2}, {3, 2}, {4, 3, Split::Language}, {9, 4}, {13, 1}, {14, 1}, {16, 2},
           {17, 2}, {21, 1, Split::Half}, {22, 2}, {25, 1}, {12, 3}, {26, 1}}},
      {7, {{1, 3}, {2, 2}, {3, 2}, {4, 3, Split::Language}, {5, 2, Split::Language}, {10, 2},
           {11, 2}, {13, 1}, {14, 1}, {16, 2}, {17, 2}, {18, 2}, {19, 2}, {21, 1, Split::Half},
           {22, 1, Split::Sex}, {25, 1}, {12, 3}, {26, 1}}},
      {8, {{1, 2}, {2, 2}, {3, 2}, {4, 3, Split::Language}, {5, 2, Split::Language}, {10, 3},
           {11, 2}, {13, 1}, {14, 1}, {16, 2}, {17, 2}, {18, 2}, {19, 2}, {21, 2, Split::Half},
           {22, 1, Split::Sex}, {25, 1}, {12, 3}, {26, 1}}},
      {9, {{1, 2}, {2, 2}, {3, 2}, {4, 3, Split::Language}, {5, 2, Split::Language}, {10, 2},
           {11, 2}, {13, 2}, {14, 1}, {15, 1}, {16, 2}, {17, 2}, {18, 3}, {19, 2},
           {21, 2, Split::Half}, {22, 1, Split::Sex}, {12, 3}}},
      {10, {{1, 2}, {2, 2}, {3, 1}, {4, 3, Split::Language}, {5, 2, Split::Language}, {10, 3},
            {11, 2}, {13, 2}, {14, 1}, {32, 2}, {16, 1}, {17, 2}, {18, 3}, {19, 2},
            {21, 2, Split::Half}, {27, 2, Split::Sex}, {12, 3, Split::Sex}, {25, 1}}},
      {11, {{1, 2}, {2, 2}, {3, 1}, {4, 3, Split::Language}, {5, 2, Split::Language}, {10, 3},
            {11, 2}, {13, 2}, {14, 1}, {17, 2}, {18, 3}, {19, 2}, {29, 1}, {21, 2, Split::Half},
            {27, 2, Split::Sex}, {12, 3, Split::Sex}, {25, 1}, {30, 1}}}};
  return rows;
}

// The names of the dictionary's disciplines the plans use.
const QHash<int, QString>& disciplineNames() {
  static const QHash<int, QString> names{
      {1, "Українська мова"}, {2, "Українська література"}, {3, "Зарубіжна література"},
      {4, "Англійська мова"}, {5, "Німецька мова"}, {9, "Математика"}, {10, "Алгебра"},
      {11, "Геометрія"}, {12, "Фізична культура"}, {13, "Історія України"},
      {14, "Всесвітня історія"}, {15, "Правознавство"}, {16, "Географія"}, {17, "Біологія"},
      {18, "Фізика"}, {19, "Хімія"}, {20, "Природознавство"}, {21, "Інформатика"},
      {22, "Трудове навчання"}, {25, "Мистецтво"}, {26, "Основи здоров'я"},
      {27, "Захист України"}, {29, "Астрономія"}, {30, "Економіка"},
      {32, "Громадянська освіта"}};
  return names;
}

// The families of disciplines one teacher teaches in a class, the family's name first.
struct Family {
  QString name;
  QList<int> disciplines;
};

const QList<Family>& families() {
  static const QList<Family> rows{
      {"Українська мова", {1, 2}},      {"Зарубіжна література", {3}},
      {"Англійська мова", {4}},         {"Німецька мова", {5}},
      {"Математика", {9, 10, 11}},      {"Історія", {13, 14, 15, 30, 32}},
      {"Географія", {16}},              {"Біологія", {17, 20, 26}},
      {"Фізика", {18, 29}},             {"Хімія", {19}},
      {"Інформатика", {21}},            {"Трудове навчання", {22}},
      {"Мистецтво", {25}},              {"Фізична культура", {12}},
      {"Захист України", {27}}};
  return rows;
}

int familyOf(int discipline) {
  const QList<Family>& all = families();
  for (int f = 0; f < all.size(); ++f)
    if (all[f].disciplines.contains(discipline)) return f;
  return -1;
}

// The kinds of rooms: a share of the school's classes, the disciplines, the seats.
struct RoomKind {
  QString name;
  double perClass;  // rooms per class
  int least;        // two where two groups of a division learn at once
  QSet<int> disciplines;
  int seatsLow, seatsHigh;  // -1: not counted (a sports ground)
};

const QList<RoomKind>& roomKinds() {
  static const QList<RoomKind> rows{
      {"Кабінет", 1.0, 1, {1, 2, 3, 9, 10, 11, 13, 14, 15, 16, 20, 25, 26, 29, 30, 32}, 32, 36},
      {"Кабінет іноземної мови", 8 / 30.0, 2, {4, 5}, 16, 18},
      {"Комп'ютерний клас", 3 / 30.0, 2, {21}, 16, 16},
      {"Спортзал", 2 / 30.0, 1, {12}, 60, 60},
      {"Спортмайданчик", 1 / 30.0, 1, {12, 27}, -1, -1},
      {"Кабінет фізики", 2 / 30.0, 1, {18, 29}, 34, 34},
      {"Кабінет хімії", 2 / 30.0, 1, {19}, 34, 34},
      {"Кабінет біології", 2 / 30.0, 1, {17, 20, 26}, 34, 34},
      {"Майстерня", 2 / 30.0, 2, {22}, 32, 34},
      {"Кабінет захисту України", 1 / 30.0, 1, {27}, 34, 34},
      {"Кабінет мистецтва", 1 / 30.0, 1, {25}, 34, 34}};
  return rows;
}

const char* const kLetters[] = {"А", "Б", "В", "Г", "Д", "Е", "Є", "Ж"};

struct Random {
  std::mt19937 engine;
  explicit Random(unsigned seed) : engine(seed) {}
  int below(int n) { return n > 0 ? int(engine() % unsigned(n)) : 0; }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
};

// A class's or group's lessons of one teacher's family: what a teacher takes whole.
struct Bundle {
  int family = 0;
  QString group, classId, divide, sibling;  // sibling: the other group of the division
  QList<PlanRow> rows;
  int pupils = 0, parallel = 0, session = 1;
  int hours() const {
    int n = 0;
    for (const PlanRow& r : rows) n += r.hours;
    return n;
  }
};

}  // namespace

GeneratedSchool generateNamedSchool(int classes, unsigned seed, const SchoolShape& shape) {
  GeneratedSchool school;
  schauto::Input& in = school.input;
  Random random(seed);
  in.days = std::clamp(shape.days, 1, 6);
  in.full = shape.full;
  in.paired = shape.paired;
  in.sessions.insert(1, {1, 8});
  in.sessions.insert(2, {6, 12});
  in.dayMax = {{5, 6}, {6, 6}, {7, 7}, {8, 7}, {9, 7}, {10, 8}, {11, 8}};
  for (int d : disciplineNames().keys()) school.disciplines.insert(d, disciplineNames().value(d));

  // Classes over the seven years, the lower ones first to get one more.
  classes = std::max(1, classes);
  QList<Bundle> bundles;
  for (int year = 5; year <= 11; ++year) {
    const int count = classes / 7 + (year - 5 < classes % 7 ? 1 : 0);
    for (int c = 0; c < count; ++c) {
      const QString key = QString("GC%1%2").arg(year, 2, 10, QChar('0')).arg(c + 1, 2, 10, QChar('0'));
      const QString name = QString("%1-%2").arg(year).arg(kLetters[c % 8]);
      school.names.insert(key, name);
      const int pupils = random.between(24, 32);
      const int boys = pupils * random.between(40, 60) / 100;
      const int session = shape.twoShifts && (year == 6 || year == 7) ? 2 : 1;
      // The class's groups: two language groups, two halves, boys and girls.
      struct GroupOf {
        Split split;
        QString divide, names[2];
        int pupils[2];
      };
      const QList<GroupOf> divisions{
          {Split::Language, key + "L", {name + " мова 1", name + " мова 2"}, {pupils / 2, pupils - pupils / 2}},
          {Split::Half, key + "H", {name + " підгрупа 1", name + " підгрупа 2"}, {(pupils + 1) / 2, pupils / 2}},
          {Split::Sex, key + "S", {name + " хлопці", name + " дівчата"}, {boys, pupils - boys}}};
      school.names.insert(key + "L", name + " мовні групи");
      school.names.insert(key + "H", name + " підгрупи");
      school.names.insert(key + "S", name + " хлопці і дівчата");
      QHash<int, Bundle> whole;  // family -> the class's bundle
      for (const PlanRow& row : plans().value(year)) {
        const int family = familyOf(row.discipline);
        if (row.split == Split::None) {
          Bundle& b = whole[family];
          b.family = family;
          b.group = key;
          b.classId = key;
          b.rows << row;
          b.pupils = pupils;
          b.parallel = year;
          b.session = session;
          continue;
        }
        for (const GroupOf& division : divisions) {
          if (division.split != row.split) continue;
          for (int g = 0; g < 2; ++g) {
            Bundle b;
            b.family = family;
            b.group = division.divide + QString::number(g + 1);
            b.sibling = division.divide + QString::number(2 - g);
            b.classId = key;
            b.divide = division.divide;
            b.rows << row;
            b.pupils = division.pupils[g];
            b.parallel = year;
            b.session = session;
            school.names.insert(b.group, division.names[g]);
            bundles << b;
          }
        }
      }
      QList<int> order = whole.keys();
      std::sort(order.begin(), order.end());
      for (int f : order) bundles << whole.value(f);
    }
  }

  // Teachers: about 19 lessons a week each, a family's lessons shared out largest first to
  // the one with the fewest, the two groups of a division to two teachers where there are.
  QHash<int, int> familyHours;
  QSet<int> divided;  // families taught in groups: two teachers at least, one for each group
  for (const Bundle& b : bundles) {
    familyHours[b.family] += b.hours();
    if (!b.divide.isEmpty()) divided.insert(b.family);
  }
  QHash<int, QStringList> teachersOf;
  QHash<QString, int> load;
  int teacherNo = 0;
  for (int f = 0; f < families().size(); ++f) {
    if (!familyHours.contains(f)) continue;
    const int count =
        std::max(divided.contains(f) ? 2 : 1, int(std::lround(familyHours.value(f) / 18.5)));
    for (int t = 0; t < count; ++t) {
      const QString key = QString("GT%1").arg(++teacherNo, 3, 10, QChar('0'));
      school.names.insert(key, QString("Вчитель %1 (%2)").arg(teacherNo).arg(families()[f].name));
      teachersOf[f] << key;
      load.insert(key, 0);
    }
  }
  QList<int> byHours(bundles.size());
  for (int i = 0; i < bundles.size(); ++i) byHours[i] = i;
  std::shuffle(byHours.begin(), byHours.end(), random.engine);
  std::stable_sort(byHours.begin(), byHours.end(),
                   [&](int x, int y) { return bundles[x].hours() > bundles[y].hours(); });
  QHash<QString, QString> teacherOfGroup;  // group and family -> teacher
  int activityId = 0;
  QHash<int, QList<schauto::Activity>> ofBundle;
  for (int i : byHours) {
    const Bundle& b = bundles[i];
    const QStringList& candidates = teachersOf.value(b.family);
    const QString siblingTeacher =
        teacherOfGroup.value(b.sibling + "/" + QString::number(b.family));
    QString best;
    for (const QString& t : candidates) {
      if (t == siblingTeacher && candidates.size() > 1) continue;
      if (best.isEmpty() || load.value(t) < load.value(best)) best = t;
    }
    load[best] += b.hours();
    teacherOfGroup.insert(b.group + "/" + QString::number(b.family), best);
    for (const PlanRow& row : b.rows) {
      schauto::Activity a;
      a.teacher = best;
      a.group = b.group;
      a.classId = b.classId;
      a.divide = b.divide;
      a.discipline = row.discipline;
      a.hours = row.hours;
      a.pupils = b.pupils;
      a.parallel = b.parallel;
      a.session = b.session;
      ofBundle[i] << a;
    }
  }
  for (int i = 0; i < bundles.size(); ++i)
    for (schauto::Activity a : ofBundle.value(i)) {
      a.id = ++activityId;
      in.activities << a;
    }

  // Wishes: some teachers have a day without lessons, some cannot teach the last two lessons
  // of a day, some do not like the first lesson.
  QStringList teachers = load.keys();
  std::sort(teachers.begin(), teachers.end());
  for (const QString& t : teachers) {
    const int roll = random.below(100);
    if (roll < 20 && load.value(t) <= (in.days - 1) * 5) {
      const int day = random.between(1, in.days);
      for (int lesson = 1; lesson <= 14; ++lesson) in.teacherWishes[t][day * 100 + lesson] = 3;
    } else if (roll < 30) {
      const int day = random.between(1, in.days);
      for (int lesson = 7; lesson <= 14; ++lesson) in.teacherWishes[t][day * 100 + lesson] = 3;
    } else if (roll < 45) {
      for (int day = 1; day <= in.days; ++day) in.teacherWishes[t][day * 100 + 1] = 2;
    }
  }

  // Cabinets: the general rooms as many as the classes, the special ones in their shares.
  int roomNo = 0;
  for (const RoomKind& kind : roomKinds()) {
    const int count = std::max(kind.least, int(std::ceil(kind.perClass * classes - 1e-9)));
    for (int r = 0; r < count; ++r) {
      schauto::Cabinet c;
      c.id = QString("GK%1").arg(++roomNo, 3, 10, QChar('0'));
      c.seats = kind.seatsLow < 0 ? -1 : random.between(kind.seatsLow, kind.seatsHigh);
      c.disciplines = kind.disciplines;
      school.names.insert(c.id, count > 1 ? QString("%1 %2").arg(kind.name).arg(r + 1) : kind.name);
      in.cabinets << c;
    }
  }
  return school;
}

schauto::Input generateSchool(int classes, unsigned seed, const SchoolShape& shape) {
  return generateNamedSchool(classes, seed, shape).input;
}

schauto::Input latinSchool(int n, unsigned seed, int days) {
  schauto::Input in;
  Random random(seed);
  n = std::clamp(n, 2, 14);
  in.days = std::clamp(days, 1, 6);
  in.sessions.insert(1, {1, n});
  in.dayMax.insert(11, n);
  QList<int> classOrder, teacherOrder, more, fewer;
  for (int i = 0; i < n; ++i) classOrder << i, teacherOrder << i, more << i;
  std::shuffle(classOrder.begin(), classOrder.end(), random.engine);
  std::shuffle(teacherOrder.begin(), teacherOrder.end(), random.engine);
  // Class k has one lesson more of teacher more[k] and one fewer of teacher fewer[k] (two
  // permutations that never meet), so some disciplines come twice on a day.
  std::shuffle(more.begin(), more.end(), random.engine);
  const int shift = 1 + random.below(n - 1);
  for (int k = 0; k < n; ++k) fewer << more[(k + shift) % n];
  const QList<int> disciplines{1, 2, 3, 4, 9, 13, 16, 17, 18, 19, 21, 25, 26, 12};
  for (int t = 0; t < n; ++t) {
    schauto::Cabinet c;
    c.id = QString("LK%1").arg(teacherOrder[t], 2, 10, QChar('0'));
    c.seats = 30 + random.below(6);
    c.disciplines.insert(disciplines[t]);
    c.disciplines.insert(disciplines[(t + 1) % n]);
    in.cabinets << c;
  }
  int id = 0;
  for (int k = 0; k < n; ++k)
    for (int t = 0; t < n; ++t) {
      schauto::Activity a;
      a.id = ++id;
      a.teacher = QString("LT%1").arg(teacherOrder[t], 2, 10, QChar('0'));
      a.classId = a.group = QString("LC%1").arg(classOrder[k], 2, 10, QChar('0'));
      a.discipline = disciplines[t];
      a.hours = in.days + (more[k] == t) - (fewer[k] == t);
      a.pupils = 25 + random.below(6);
      a.parallel = 11;
      in.activities << a;
    }
  return in;
}

}  // namespace tavn::bench
