#pragma once
// What automatic timetabling places and under which rules: the job's input as the server
// hands it to the worker (pck_schedule_automate.worker_input), the places found, and the
// check of a result against the rules. The check is written apart from the placing, so that
// a fault of the placing cannot hide itself.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tavn::schauto {

// Teachers' hours of a discipline in a class or a group: `hours` lessons a week.
struct Activity {
  int id = 0;
  QString teacher;
  QString group;
  QString classId;
  QString divide;  // empty: the whole class; groups of one division may learn at one time
  int discipline = 0;
  int hours = 0;
  int pupils = 0;
  int parallel = 0;
  int session = 1;
};

struct Cabinet {
  QString id;
  int seats = -1;  // -1: not known, seats any group
  QSet<int> disciplines;
};

struct Place {
  int activity = 0;
  int day = 0;
  int lesson = 0;
  QString cabinet;
};

struct Input {
  int days = 5;
  bool full = true;    // the full timetable (the sanitary rules and the rest)
  bool paired = false; // "Спарені": a discipline may take two lessons running in a day
  QHash<int, QPair<int, int>> sessions;  // shift -> first and last lesson
  QList<Activity> activities;
  QList<Cabinet> cabinets;
  QList<Place> placed;  // found before a stop
  // teacher or class -> (day * 100 + lesson) -> 2 undesirable, 3 impossible
  QHash<QString, QHash<int, int>> teacherWishes;
  QHash<QString, QHash<int, int>> classWishes;
  QHash<int, int> dayMax;  // year of schooling -> most lessons a day

  const Activity* activity(int id) const;
  QPair<int, int> shift(int session) const;
  int dayLimit(int parallel) const;
  // How often a discipline of a group may come in a day.
  int perDay(const Activity& a) const;
};

// Reads the server's document; false with a reason when it is not one.
bool parseInput(const QByteArray& json, Input* input, QString* error);

// Places as the server takes them.
QByteArray placesJson(const QList<Place>& places);
// Lessons not placed, per activity: [{"activity", "count"}].
QByteArray unplacedJson(const QHash<int, int>& missing);
// Lessons of each activity that `places` leave out.
QHash<int, int> missingLessons(const Input& input, const QList<Place>& places);

// Every broken rule of a result, in words (empty: none). Always: no activity placed more
// often than its hours, slots within the working days and the class's shift, no teacher,
// class, group or cabinet twice at one time, a class never beside its groups, groups of two
// divisions never at once, no impossible time of a teacher or class, a linked cabinet that
// seats the group. A full timetable also: no gap in a class's day nor in the day of the pupils
// of a group of a division (their class's, their group's and the other divisions' groups'
// lessons), the sanitary limit of a day, a discipline no more often a day than it may.
struct Fault {
  QString text;
  QList<int> activities;  // the activities whose places break it
};
QList<Fault> checkResult(const Input& input, const QList<Place>& places);

}  // namespace tavn::schauto
