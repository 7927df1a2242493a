#pragma once
// A generated school as the timetabling worker reads it: classes of years 5 to 11 with the
// study plans of a Ukrainian general-education school (foreign languages in two groups, the
// second foreign language from year 7, computer science in halves, labour training, physical
// education and the defence of Ukraine of the senior years in boys' and girls' groups), the
// teachers of each discipline family with about 19 lessons a week each, general rooms and
// the special ones (language rooms, computer labs, gyms, laboratories, workshops), and a few
// teachers' impossible and undesirable times. 30 classes give about 1 200 lessons, 65 teachers
// and 54 cabinets. The same class count and seed give the same school.
//
// The keys are short (12 characters at most, as the database's) and plain; `names` holds what
// a person reads for each of them.
#include <QHash>
#include <QString>

#include "uSchAutoModel.h"

namespace tavn::bench {

struct SchoolShape {
  int days = 5;            // working days
  bool paired = false;     // "Спарені": a discipline may take two lessons running a day
  bool twoShifts = false;  // years 6 and 7 learn in the second shift
  bool full = true;        // the full timetable
};

struct GeneratedSchool {
  schauto::Input input;
  // Class, group, division, teacher and cabinet keys -> names ("7-Б", "7-Б англ. 1",
  // "Вчитель 12 (Математика)", "Кабінет 14").
  QHash<QString, QString> names;
  QHash<int, QString> disciplines;  // the keys of the database's dictionary -> names
};

GeneratedSchool generateNamedSchool(int classes, unsigned seed, const SchoolShape& shape = {});

// The lessons, cabinets and wishes alone.
schauto::Input generateSchool(int classes, unsigned seed, const SchoolShape& shape = {});

// A tight school: n classes of one year and n teachers, each teaching each class his
// discipline in his own cabinet, n lessons a day: every time of the week is needed by every
// class and every teacher. Each teacher has each class once a day, but for one class a lesson
// more (twice on one day) and for another a lesson fewer. The seed chooses which, and shuffles
// the keys (and so the order the placing meets them in).
schauto::Input latinSchool(int n, unsigned seed, int days = 5);

}  // namespace tavn::bench
