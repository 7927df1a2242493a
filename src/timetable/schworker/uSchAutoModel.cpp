#include "uSchAutoModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <climits>

namespace tavn::schauto {

const Activity* Input::activity(int id) const {
  for (const Activity& a : activities)
    if (a.id == id) return &a;
  return nullptr;
}

QPair<int, int> Input::shift(int session) const {
  return sessions.value(session, sessions.value(1, {1, 8}));
}

int Input::dayLimit(int parallel) const {
  return full ? dayMax.value(parallel, 14) : 14;
}

int Input::perDay(const Activity& a) const {
  if (!full) return INT_MAX;
  const int spread = days > 0 ? (a.hours + days - 1) / days : a.hours;
  return std::max(paired ? 2 : 1, spread);
}

namespace {

int slotKey(int day, int lesson) { return day * 100 + lesson; }

QString text(const QJsonValue& v) {
  return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toInt()) : QString();
}

QHash<QString, QHash<int, int>> wishes(const QJsonArray& rows, const char* owner) {
  QHash<QString, QHash<int, int>> result;
  for (const QJsonValue& v : rows) {
    const QJsonObject o = v.toObject();
    result[o.value(owner).toString()][slotKey(o.value("day").toInt(), o.value("lesson").toInt())] =
        o.value("status").toInt();
  }
  return result;
}

}  // namespace

bool parseInput(const QByteArray& json, Input* input, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  if (!doc.isObject()) {
    *error = "the job's input is no JSON object: " + parseError.errorString();
    return false;
  }
  const QJsonObject o = doc.object();
  Input in;
  in.days = std::clamp(o.value("days").toInt(5), 1, 6);
  in.full = o.value("full").toInt(1) == 1;
  in.paired = o.value("paired").toInt(0) == 1;
  for (const QJsonValue& v : o.value("sessions").toArray()) {
    const QJsonObject s = v.toObject();
    const int first = std::clamp(s.value("first").toInt(1), 1, 14);
    in.sessions.insert(s.value("id").toInt(), {first, std::clamp(s.value("last").toInt(8), first, 14)});
  }
  for (const QJsonValue& v : o.value("activities").toArray()) {
    const QJsonObject a = v.toObject();
    Activity act;
    act.id = a.value("id").toInt();
    act.teacher = a.value("teacher").toString();
    act.group = a.value("group").toString();
    act.classId = a.value("class").toString();
    act.divide = text(a.value("divide"));
    act.discipline = a.value("discipline").toInt();
    act.hours = std::max(0, a.value("hours").toInt());
    act.pupils = std::max(0, a.value("pupils").toInt());
    act.parallel = a.value("parallel").toInt();
    act.session = a.value("session").toInt(1);
    if (act.id <= 0 || act.teacher.isEmpty() || act.group.isEmpty() || act.classId.isEmpty()) {
      *error = "an activity of the job's input lacks its key, teacher, group or class";
      return false;
    }
    in.activities << act;
  }
  for (const QJsonValue& v : o.value("cabinets").toArray()) {
    const QJsonObject c = v.toObject();
    Cabinet cab;
    cab.id = c.value("id").toString();
    cab.seats = c.value("seats").isDouble() ? c.value("seats").toInt() : -1;
    for (const QJsonValue& d : c.value("disciplines").toArray()) cab.disciplines.insert(d.toInt());
    if (!cab.id.isEmpty()) in.cabinets << cab;
  }
  for (const QJsonValue& v : o.value("placed").toArray()) {
    const QJsonObject p = v.toObject();
    in.placed << Place{p.value("activity").toInt(), p.value("day").toInt(),
                       p.value("lesson").toInt(), p.value("cabinet").toString()};
  }
  in.teacherWishes = wishes(o.value("teacherWishes").toArray(), "teacher");
  in.classWishes = wishes(o.value("classWishes").toArray(), "class");
  const QJsonObject dayMax = o.value("dayMax").toObject();
  for (auto it = dayMax.begin(); it != dayMax.end(); ++it)
    in.dayMax.insert(it.key().toInt(), it.value().toInt());
  *input = in;
  return true;
}

QByteArray placesJson(const QList<Place>& places) {
  QJsonArray rows;
  for (const Place& p : places)
    rows.append(QJsonObject{{"activity", p.activity}, {"day", p.day}, {"lesson", p.lesson},
                            {"cabinet", p.cabinet}});
  return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QByteArray unplacedJson(const QHash<int, int>& missing) {
  QJsonArray rows;
  QList<int> ids = missing.keys();
  std::sort(ids.begin(), ids.end());
  for (int id : ids)
    if (missing.value(id) > 0)
      rows.append(QJsonObject{{"activity", id}, {"count", missing.value(id)}});
  return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QHash<int, int> missingLessons(const Input& input, const QList<Place>& places) {
  QHash<int, int> missing;
  for (const Activity& a : input.activities) missing.insert(a.id, a.hours);
  for (const Place& p : places) missing[p.activity] -= 1;
  return missing;
}

QList<Fault> checkResult(const Input& input, const QList<Place>& places) {
  QList<Fault> faults;
  QHash<int, const Activity*> byId;
  for (const Activity& a : input.activities) byId.insert(a.id, &a);
  QHash<QString, const Cabinet*> cabinets;
  for (const Cabinet& c : input.cabinets) cabinets.insert(c.id, &c);

  QHash<int, int> count;
  for (const Place& p : places) {
    const Activity* a = byId.value(p.activity);
    const QString where = QString("activity %1 on day %2, lesson %3").arg(p.activity).arg(p.day).arg(p.lesson);
    if (!a) {
      faults << Fault{where + ": no such activity", {p.activity}};
      continue;
    }
    if (++count[p.activity] == a->hours + 1) faults << Fault{where + ": more lessons than its hours", {p.activity}};
    const auto shift = input.shift(a->session);
    if (p.day < 1 || p.day > input.days) faults << Fault{where + ": not a working day", {p.activity}};
    if (p.lesson < shift.first || p.lesson > shift.second) faults << Fault{where + ": outside the class's shift", {p.activity}};
    const int slot = slotKey(p.day, p.lesson);
    if (input.teacherWishes.value(a->teacher).value(slot) == 3)
      faults << Fault{where + ": the teacher cannot then", {p.activity}};
    if (input.classWishes.value(a->classId).value(slot) == 3)
      faults << Fault{where + ": the class cannot then", {p.activity}};
    const Cabinet* c = cabinets.value(p.cabinet);
    if (!c) faults << Fault{where + ": no cabinet in use", {p.activity}};
    else if (!c->disciplines.contains(a->discipline))
      faults << Fault{where + ": the cabinet is not one of the discipline's", {p.activity}};
    else if (c->seats >= 0 && c->seats < a->pupils)
      faults << Fault{where + ": the cabinet does not seat the group", {p.activity}};
  }

  // Two lessons at one time.
  for (int i = 0; i < places.size(); ++i) {
    const Activity* a = byId.value(places[i].activity);
    if (!a) continue;
    for (int j = i + 1; j < places.size(); ++j) {
      if (places[i].day != places[j].day || places[i].lesson != places[j].lesson) continue;
      const Activity* b = byId.value(places[j].activity);
      if (!b) continue;
      const QString where = QString("activities %1 and %2 on day %3, lesson %4")
                                .arg(a->id).arg(b->id).arg(places[i].day).arg(places[i].lesson);
      if (a->teacher == b->teacher) faults << Fault{where + ": one teacher twice", {a->id, b->id}};
      if (places[i].cabinet == places[j].cabinet) faults << Fault{where + ": one cabinet twice", {a->id, b->id}};
      if (a->group == b->group) faults << Fault{where + ": one group twice", {a->id, b->id}};
      else if (a->classId == b->classId) {
        if (a->divide.isEmpty() || b->divide.isEmpty()) faults << Fault{where + ": a class beside its group", {a->id, b->id}};
        else if (a->divide != b->divide) faults << Fault{where + ": groups of two divisions at once", {a->id, b->id}};
      }
    }
  }

  if (!input.full) return faults;
  // A class's day and its groups' pupils' days: no gap; at most the sanitary limit; a
  // discipline no more often than it may and, paired, its two lessons running.
  QMap<QPair<QString, int>, QSet<int>> classDays;
  QMap<QPair<int, int>, QList<int>> activityDays;
  QMap<QPair<QString, int>, QList<int>> classDayActivities;
  QHash<QString, int> parallels;
  for (const Place& p : places) {
    const Activity* a = byId.value(p.activity);
    if (!a) continue;
    classDays[{a->classId, p.day}].insert(p.lesson);
    classDayActivities[{a->classId, p.day}] << a->id;
    activityDays[{a->id, p.day}] << p.lesson;
    parallels.insert(a->classId, a->parallel);
  }
  for (auto it = classDays.cbegin(); it != classDays.cend(); ++it) {
    const QSet<int>& lessons = it.value();
    const int first = *std::min_element(lessons.cbegin(), lessons.cend());
    const int last = *std::max_element(lessons.cbegin(), lessons.cend());
    const QString where = QString("class %1 on day %2").arg(it.key().first).arg(it.key().second);
    if (last - first + 1 != lessons.size()) faults << Fault{where + ": a gap between lessons", classDayActivities.value(it.key())};
    if (lessons.size() > input.dayLimit(parallels.value(it.key().first)))
      faults << Fault{where + ": more lessons than the sanitary limit", classDayActivities.value(it.key())};
  }
  // The day of a group's pupils (of a group of a division): their class's lessons, their
  // group's and those of the groups of the class's other divisions, without a gap.
  QHash<QString, QList<const Activity*>> divided;  // class -> one activity of each group
  QSet<QString> seen;
  for (const Activity& a : input.activities)
    if (!a.divide.isEmpty() && !seen.contains(a.group)) {
      seen.insert(a.group);
      divided[a.classId] << &a;
    }
  QMap<QPair<QString, int>, QHash<int, QList<const Activity*>>> classTimes;
  for (const Place& p : places)
    if (const Activity* a = byId.value(p.activity)) classTimes[{a->classId, p.day}][p.lesson] << a;
  for (auto it = classTimes.cbegin(); it != classTimes.cend(); ++it) {
    for (const Activity* group : divided.value(it.key().first)) {
      QList<int> lessons;
      for (auto t = it.value().cbegin(); t != it.value().cend(); ++t)
        for (const Activity* a : t.value())
          if (a->divide.isEmpty() || a->group == group->group || a->divide != group->divide) {
            lessons << t.key();
            break;
          }
      if (lessons.isEmpty()) continue;
      const int first = *std::min_element(lessons.cbegin(), lessons.cend());
      const int last = *std::max_element(lessons.cbegin(), lessons.cend());
      // A time at which the class has nothing at all is the class's own gap.
      bool waits = false;
      for (int l = first + 1; l < last && !waits; ++l)
        waits = !lessons.contains(l) && it.value().contains(l);
      if (waits)
        faults << Fault{QString("group %1 of class %2 on day %3: a gap between lessons")
                            .arg(group->group, it.key().first)
                            .arg(it.key().second),
                        classDayActivities.value(it.key())};
    }
  }
  for (auto it = activityDays.cbegin(); it != activityDays.cend(); ++it) {
    const Activity* a = byId.value(it.key().first);
    QList<int> lessons = it.value();
    std::sort(lessons.begin(), lessons.end());
    const QString where = QString("activity %1 on day %2").arg(a->id).arg(it.key().second);
    if (lessons.size() > input.perDay(*a)) faults << Fault{where + ": the discipline too often a day", {a->id}};
    else if (input.paired && lessons.size() == 2 && lessons[1] != lessons[0] + 1)
      faults << Fault{where + ": a pair not running", {a->id}};
  }
  return faults;
}

}  // namespace tavn::schauto
