#pragma once
// A school for the timetabling benchmark beside FET: read from a FET data file (.fet) or from a
// job's input document (as pck_schedule_automate.worker_input gives it), written into our
// tables through the server's own routines, read back from them, and written out again as a
// reduced FET file that holds only what both solvers are given.
//
// The mapping of a FET file:
// - days and hours: the working days (5 or 6) and the lessons of the first shift (1..14);
// - subjects: disciplines; teachers: employees;
// - the level of the students' sets (year, group or subgroup) that most activities name:
//   classes; the sets listed right below a class: its groups, put in divisions of groups that
//   share no subgroup (the first division a group fits, in the file's order); pupils as given;
// - rooms: cabinets with their capacities; a file with fewer rooms than classes gets a cabinet
//   for each class too (FET leaves an activity without a room constraint in no room; each of
//   our lessons takes a cabinet); a subject's preferred rooms: its cabinets (none: every one);
// - not-available times of teachers and classes and break times: impossible times (status 3);
// - an activity of one teacher and one set of a class: the teacher's hours of the discipline in
//   the class or group (n hours, n one-hour lessons).
// Everything else (other activities, other constraints, weights below 100 %) is left out and
// counted in `leftOut`.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include "uSchAutoModel.h"

namespace tavn::fetschool {

// The school and study year the school is written into.
constexpr int kSchoolId = 99010;
constexpr int kStudyYear = 2025;
// A FET room's capacity at or above this seats anyone (FET's own upper bound).
constexpr int kAnyCapacity = 30000;

struct Group {
  QString name;
  int pupils = 0;
  int division = 0;  // groups of one division may learn at one time
  QString id;        // study_group_id, once stored or read back
};

struct Class {
  QString name;
  int pupils = 0;
  int parallel = 1;
  QList<Group> groups;
  QString id;       // department_id
  QString groupId;  // the study group of the whole class
};

// A teacher's hours of a subject in a class (group -1) or in one of its groups.
struct Hours {
  int teacher = 0;
  int subject = 0;
  int cls = 0;
  int group = -1;
  int count = 0;
};

struct Room {
  QString name;
  int capacity = -1;  // -1: seats anyone
  QString id;         // cabinet_id
};

struct School {
  QString name;
  int days = 5;
  int hours = 8;
  QStringList subjects;
  QList<int> subjectIds;  // discipline_id, once stored or read back
  QStringList teachers;
  QStringList teacherIds;  // employee_id
  QList<Class> classes;
  QList<Hours> lessons;
  QList<Room> rooms;
  QHash<int, QSet<int>> subjectRooms;           // subject -> rooms it may be taught in
  QHash<int, QSet<int>> teacherOff, classOff;  // -> day * 100 + hour (both from 1)
  QMap<QString, int> leftOut;                   // what was left out -> how many

  int lessonCount() const;
};

// A FET data file; false with a reason when it is none or names what it does not hold.
bool readFet(const QByteArray& xml, School* school, QString* error);
// A job's input document (the JSON of worker_input).
bool readInput(const QByteArray& json, School* school, QString* error);
// A job's input: its teachers, disciplines, classes and groups by their keys.
bool fromInput(const schauto::Input& input, School* school, QString* error);

// What was left out, a line each ("" when nothing).
QString leftOutReport(const School& school);
// The school, a line each in a fixed order: what stays the same through our tables and the
// reduced file.
QString describe(const School& school);

// Writes the school into the database of `conn` (a user allowed to log on as its superuser
// or owner) as the school kSchoolId of study year kStudyYear, through the server's routines,
// in one transaction; a school written before is removed first. The logon user becomes the
// installation's administrator. Returns the error text, empty on success.
QString store(PGconn* conn, const School& school);
// The school of kSchoolId and kStudyYear as our tables hold it. Returns the error text.
QString readBack(PGconn* conn, School* school);

// The reduced FET file of the school: each class a year with its groups, a subgroup for each
// pair of groups of two divisions (one of its own for a group of the only division), each
// lesson a one-hour activity, the rooms with their capacities and each subject's rooms, the
// impossible times. `lessonOf` gets, for each activity (id i + 1), its index in
// school.lessons.
QByteArray writeFet(const School& school, QList<int>* lessonOf = nullptr);

// A lesson of FET's result (its activities' timetable, <name>_activities.xml).
struct PlacedLesson {
  int lesson = 0;  // index in school.lessons
  int day = 0;
  int hour = 0;
  int room = -1;  // index in school.rooms, -1 none
};
// The activities FET placed (those without a day are not); `lessonOf` as writeFet gave it.
bool readTimetable(const QByteArray& xml, const School& school, const QList<int>& lessonOf,
                   QList<PlacedLesson>* placed, QString* error);

}  // namespace tavn::fetschool
