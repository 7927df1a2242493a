// Reading a FET data file or a job's input document into a school, and writing the reduced FET
// file and reading FET's timetable of it (FetSchool.h). The database side is FetSchoolDb.cpp.
#include "FetSchool.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

#include <algorithm>

namespace tavn::fetschool {

int School::lessonCount() const {
  int n = 0;
  for (const Hours& h : lessons) n += h.count;
  return n;
}

namespace {

const char* const kDayNames[] = {"Понеділок", "Вівторок", "Середа", "Четвер", "П'ятниця", "Субота"};

QList<QDomElement> childElements(const QDomElement& parent, const QString& tag) {
  QList<QDomElement> list;
  for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
    list << e;
  return list;
}

QString text(const QDomElement& parent, const QString& tag) {
  return parent.firstChildElement(tag).text().simplified();
}

// A whole number of an element; `fallback` when it is missing, false when it is no number.
bool number(const QDomElement& parent, const QString& tag, int fallback, int* value) {
  const QDomElement e = parent.firstChildElement(tag);
  if (e.isNull()) {
    *value = fallback;
    return true;
  }
  bool ok = false;
  *value = e.text().trimmed().toInt(&ok);
  return ok;
}

// The year of schooling a class's name begins with (1-12), else 1.
int parallelOf(const QString& name) {
  static const QRegularExpression lead("^(\\d+)");
  const auto m = lead.match(name);
  const int n = m.hasMatch() ? m.captured(1).toInt() : 0;
  return n >= 1 && n <= 12 ? n : 1;
}

// A students' set of the file: its level (0 year, 1 group, 2 subgroup), the sets above and
// below it.
struct StudentSet {
  int level = 0;
  int pupils = 0;
  QStringList parents;
  QStringList children;
};

class FetReader {
 public:
  FetReader(School* school, QString* error) : s_(*school), error_(*error) {}

  bool read(const QByteArray& xml) {
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    if (!doc.setContent(xml, &message, &line, &column))
      return fail(QString("not a FET file: XML error at line %1, column %2: %3").arg(line).arg(column).arg(message));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != "fet")
      return fail(QString("not a FET file: its root element is <%1>, not <fet>").arg(root.tagName()));
    s_ = School();
    s_.name = text(root, "Institution_Name");
    if (s_.name.isEmpty()) s_.name = "Школа з FET";
    return readTimes(root) && readNames(root) && readStudents(root) && readRooms(root) &&
           readActivities(root) && readConstraints(root) && finish();
  }

 private:
  bool fail(const QString& why) {
    error_ = why;
    return false;
  }

  bool readTimes(const QDomElement& root) {
    for (const QDomElement& d : childElements(root.firstChildElement("Days_List"), "Day"))
      days_ << text(d, "Name");
    for (const QDomElement& h : childElements(root.firstChildElement("Hours_List"), "Hour"))
      hours_ << text(h, "Name");
    if (days_.isEmpty()) return fail("the file lists no days (Days_List)");
    if (days_.size() != 5 && days_.size() != 6)
      return fail(QString("the file has %1 days a week; a school works 5 or 6").arg(days_.size()));
    if (hours_.isEmpty()) return fail("the file lists no hours (Hours_List)");
    if (hours_.size() > 14)
      return fail(QString("the file has %1 hours a day; a shift has at most 14").arg(hours_.size()));
    int declared = 0;
    if (!number(root.firstChildElement("Days_List"), "Number_of_Days", days_.size(), &declared) ||
        declared != days_.size())
      return fail(QString("Number_of_Days says %1, but %2 days are listed")
                      .arg(root.firstChildElement("Days_List").firstChildElement("Number_of_Days").text())
                      .arg(days_.size()));
    if (!number(root.firstChildElement("Hours_List"), "Number_of_Hours", hours_.size(), &declared) ||
        declared != hours_.size())
      return fail(QString("Number_of_Hours says %1, but %2 hours are listed")
                      .arg(root.firstChildElement("Hours_List").firstChildElement("Number_of_Hours").text())
                      .arg(hours_.size()));
    s_.days = days_.size();
    s_.hours = hours_.size();
    return true;
  }

  bool uniqueName(const QString& what, const QString& name, int longest, QHash<QString, int>* index,
                  int value) {
    if (name.isEmpty()) return fail(QString("a %1 without a name").arg(what));
    if (name.size() > longest)
      return fail(QString("the %1 name «%2» is longer than %3 characters").arg(what, name).arg(longest));
    if (index->contains(name)) return fail(QString("the %1 «%2» is listed twice").arg(what, name));
    index->insert(name, value);
    return true;
  }

  bool readNames(const QDomElement& root) {
    for (const QDomElement& e : childElements(root.firstChildElement("Subjects_List"), "Subject")) {
      const QString name = text(e, "Name");
      if (!uniqueName("subject", name, 100, &subjects_, s_.subjects.size())) return false;
      s_.subjects << name;
    }
    for (const QDomElement& e : childElements(root.firstChildElement("Teachers_List"), "Teacher")) {
      const QString name = text(e, "Name");
      if (!uniqueName("teacher", name, 60, &teachers_, s_.teachers.size())) return false;
      s_.teachers << name;
    }
    return true;
  }

  bool addSet(const QString& name, int level, int pupils, const QString& parent) {
    if (name.isEmpty()) return fail("a students' set without a name");
    auto it = sets_.find(name);
    if (it == sets_.end()) {
      StudentSet set;
      set.level = level;
      set.pupils = pupils;
      it = sets_.insert(name, set);
      order_[level] << name;
    } else if (it->level != level) {
      return fail(QString("the students' set «%1» is listed on two levels").arg(name));
    }
    if (!parent.isEmpty() && !it->parents.contains(parent)) {
      it->parents << parent;
      sets_[parent].children << name;
    }
    return true;
  }

  bool readStudents(const QDomElement& root) {
    const QDomElement list = root.firstChildElement("Students_List");
    for (const QDomElement& y : childElements(list, "Year")) {
      const QString year = text(y, "Name");
      int pupils = 0;
      if (!number(y, "Number_of_Students", 0, &pupils) || !addSet(year, 0, pupils, {})) return false;
      for (const QDomElement& g : childElements(y, "Group")) {
        const QString group = text(g, "Name");
        if (!number(g, "Number_of_Students", 0, &pupils) || !addSet(group, 1, pupils, year))
          return false;
        for (const QDomElement& sg : childElements(g, "Subgroup")) {
          if (!number(sg, "Number_of_Students", 0, &pupils) ||
              !addSet(text(sg, "Name"), 2, pupils, group))
            return false;
        }
      }
    }
    if (sets_.isEmpty()) return fail("the file lists no students (Students_List)");
    return true;
  }

  bool readRooms(const QDomElement& root) {
    for (const QDomElement& r : childElements(root.firstChildElement("Rooms_List"), "Room")) {
      if (r.firstChildElement("Virtual").text().trimmed() == "true") {
        s_.leftOut["virtual rooms"] += 1;
        continue;
      }
      Room room;
      room.name = text(r, "Name");
      if (!uniqueName("room", room.name, 100, &rooms_, s_.rooms.size())) return false;
      if (!number(r, "Capacity", -1, &room.capacity))
        return fail(QString("the room «%1» has no whole number for its capacity").arg(room.name));
      if (room.capacity >= kAnyCapacity || room.capacity < 0) room.capacity = -1;
      s_.rooms << room;
    }
    return true;
  }

  // The atoms a set is made of: the subgroups below a group (itself when it has none).
  QSet<QString> atoms(const QString& name) const {
    const StudentSet set = sets_.value(name);
    QSet<QString> result;
    if (set.level == 1 && !set.children.isEmpty())
      for (const QString& c : set.children) result.insert(c);
    else
      result.insert(name);
    return result;
  }

  struct FetActivity {
    QString id;
    QStringList teachers, students;
    int subject = 0;
    int duration = 1;
    bool active = true;
  };

  bool readActivities(const QDomElement& root) {
    QList<FetActivity> list;
    int byLevel[3] = {0, 0, 0};
    for (const QDomElement& e : childElements(root.firstChildElement("Activities_List"), "Activity")) {
      FetActivity a;
      a.id = text(e, "Id");
      for (const QDomElement& t : childElements(e, "Teacher")) {
        const QString name = t.text().simplified();
        if (!teachers_.contains(name))
          return fail(QString("activity %1 names the teacher «%2», whom the teachers' list lacks")
                          .arg(a.id, name));
        a.teachers << name;
      }
      const QString subject = text(e, "Subject");
      if (!subjects_.contains(subject))
        return fail(QString("activity %1 names the subject «%2», which the subjects' list lacks")
                        .arg(a.id, subject));
      a.subject = subjects_.value(subject);
      for (const QDomElement& st : childElements(e, "Students")) {
        const QString name = st.text().simplified();
        if (!sets_.contains(name))
          return fail(QString("activity %1 names the students «%2», whom the students' list lacks")
                          .arg(a.id, name));
        a.students << name;
      }
      if (!number(e, "Duration", 1, &a.duration) || a.duration < 1 || a.duration > s_.hours)
        return fail(QString("activity %1 has a duration that is no number of hours from 1 to %2")
                        .arg(a.id)
                        .arg(s_.hours));
      a.active = e.firstChildElement("Active").text().trimmed() != "false";
      if (a.active)
        for (const QString& st : a.students) byLevel[sets_.value(st).level] += 1;
      list << a;
    }
    if (list.isEmpty()) return fail("the file lists no activities (Activities_List)");
    level_ = 0;
    for (int l = 1; l < 3; ++l)
      if (byLevel[l] > byLevel[level_]) level_ = l;
    makeClasses();

    QMap<std::tuple<int, int, int, int>, int> hours;
    for (const FetActivity& a : list) {
      const QString why = leftOutReason(a);
      if (!why.isEmpty()) {
        s_.leftOut["hours of activities " + why] += a.duration;
        continue;
      }
      const auto where = setPlace_.value(a.students.first());
      hours[{teachers_.value(a.teachers.first()), a.subject, where.first, where.second}] += a.duration;
    }
    for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
      const auto [teacher, subject, cls, group] = it.key();
      s_.lessons << Hours{teacher, subject, cls, group, it.value()};
    }
    return true;
  }

  // Classes from the chosen level; their groups from the level below, in divisions.
  void makeClasses() {
    for (const QString& name : order_[level_]) {
      Class c;
      c.name = name;
      c.pupils = sets_.value(name).pupils;
      c.parallel = parallelOf(name);
      setPlace_.insert(name, {s_.classes.size(), -1});
      if (level_ < 2) {
        QList<QSet<QString>> divisions;
        for (const QString& g : sets_.value(name).children) {
          if (sets_.value(g).parents.size() != 1) continue;  // a set of two classes
          const QSet<QString> mine = atoms(g);
          int d = 0;
          while (d < divisions.size() && divisions[d].intersects(mine)) ++d;
          if (d == divisions.size()) divisions << QSet<QString>();
          divisions[d].unite(mine);
          setPlace_.insert(g, {s_.classes.size(), c.groups.size()});
          c.groups << Group{g, sets_.value(g).pupils, d, {}};
        }
      }
      s_.classes << c;
    }
  }

  QString leftOutReason(const FetActivity& a) const {
    if (!a.active) return "not active";
    if (a.teachers.isEmpty()) return "with no teacher";
    if (a.teachers.size() > 1) return "with two or more teachers";
    if (a.students.isEmpty()) return "with no students";
    if (a.students.size() > 1) return "with two or more students' sets";
    const StudentSet set = sets_.value(a.students.first());
    if (set.level < level_) return "of a set above the classes";
    if (set.level > level_ + 1) return "of a set two levels below the classes";
    if (!setPlace_.contains(a.students.first())) return "of a set shared by two classes";
    return {};
  }

  // A day and an hour of a constraint; false when the file does not list them.
  bool slot(const QDomElement& e, const QString& what, int* value) {
    const int day = days_.indexOf(text(e, "Day"));
    const int hour = hours_.indexOf(text(e, "Hour"));
    if (day < 0 || hour < 0)
      return fail(QString("%1 names the time «%2», «%3», which the days' or hours' list lacks")
                      .arg(what, text(e, "Day"), text(e, "Hour")));
    *value = (day + 1) * 100 + hour + 1;
    return true;
  }

  bool times(const QDomElement& c, const QString& tag, const QString& what, QSet<int>* into) {
    for (const QDomElement& t : childElements(c, tag)) {
      int value = 0;
      if (!slot(t, what, &value)) return false;
      into->insert(value);
    }
    return true;
  }

  // The classes a set names: itself, those below it, or none (a set below the classes).
  QList<int> classesOf(const QString& name) const {
    QList<int> result;
    const StudentSet set = sets_.value(name);
    if (set.level == level_) {
      result << setPlace_.value(name).first;
    } else if (set.level < level_) {
      for (const QString& c : set.children)
        for (int i : classesOf(c))
          if (!result.contains(i)) result << i;
    }
    return result;
  }

  bool readConstraints(const QDomElement& root) {
    QList<QDomElement> all;
    for (const char* list : {"Time_Constraints_List", "Space_Constraints_List"})
      for (QDomElement c = root.firstChildElement(list).firstChildElement(); !c.isNull();
           c = c.nextSiblingElement())
        all << c;
    for (const QDomElement& c : all) {
      const QString tag = c.tagName();
      if (tag == "ConstraintBasicCompulsoryTime" || tag == "ConstraintBasicCompulsorySpace") continue;
      static const QStringList taken{"ConstraintTeacherNotAvailableTimes",
                                     "ConstraintStudentsSetNotAvailableTimes",
                                     "ConstraintBreakTimes", "ConstraintSubjectPreferredRoom",
                                     "ConstraintSubjectPreferredRooms"};
      if (!taken.contains(tag)) {
        s_.leftOut["constraints " + tag] += 1;
        continue;
      }
      if (c.firstChildElement("Active").text().trimmed() == "false") {
        s_.leftOut["constraints " + tag + " not active"] += 1;
        continue;
      }
      if (text(c, "Weight_Percentage").toDouble() < 100) {
        s_.leftOut["constraints " + tag + " below 100 %"] += 1;
        continue;
      }
      if (!readConstraint(c, tag)) return false;
    }
    return true;
  }

  bool readConstraint(const QDomElement& c, const QString& tag) {
    if (tag == "ConstraintTeacherNotAvailableTimes") {
      const QString name = text(c, "Teacher");
      if (!teachers_.contains(name))
        return fail(QString("a not-available constraint names the teacher «%1», whom the "
                            "teachers' list lacks").arg(name));
      return times(c, "Not_Available_Time", "a not-available constraint",
                   &s_.teacherOff[teachers_.value(name)]);
    }
    if (tag == "ConstraintStudentsSetNotAvailableTimes") {
      const QString name = text(c, "Students");
      if (!sets_.contains(name))
        return fail(QString("a not-available constraint names the students «%1», whom the "
                            "students' list lacks").arg(name));
      QSet<int> off;
      if (!times(c, "Not_Available_Time", "a not-available constraint", &off)) return false;
      const QList<int> classes = classesOf(name);
      if (classes.isEmpty()) s_.leftOut["constraints " + tag + " of a set below the classes"] += 1;
      for (int i : classes) s_.classOff[i].unite(off);
      return true;
    }
    if (tag == "ConstraintBreakTimes") {
      QSet<int> off;
      if (!times(c, "Break_Time", "a break constraint", &off)) return false;
      for (int t = 0; t < s_.teachers.size(); ++t) s_.teacherOff[t].unite(off);
      for (int i = 0; i < s_.classes.size(); ++i) s_.classOff[i].unite(off);
      return true;
    }
    // A subject's preferred room(s): every such constraint holds, so they narrow each other.
    const QString subject = text(c, "Subject");
    if (!subjects_.contains(subject))
      return fail(QString("a preferred-room constraint names the subject «%1», which the "
                          "subjects' list lacks").arg(subject));
    QSet<int> rooms;
    for (const QDomElement& r :
         childElements(c, tag == "ConstraintSubjectPreferredRoom" ? "Room" : "Preferred_Room")) {
      const QString name = r.text().simplified();
      if (!rooms_.contains(name))
        return fail(QString("a preferred-room constraint names the room «%1», which the rooms' "
                            "list lacks").arg(name));
      rooms.insert(rooms_.value(name));
    }
    const int s = subjects_.value(subject);
    if (s_.subjectRooms.contains(s)) s_.subjectRooms[s].intersect(rooms);
    else s_.subjectRooms.insert(s, rooms);
    return true;
  }

  bool finish() {
    if (s_.lessons.isEmpty())
      return fail("no activity of the file is of one teacher and one set of a class");
    if (s_.rooms.size() < s_.classes.size()) {
      for (const Class& c : s_.classes) {
        QString name = "Кабінет " + c.name;
        while (rooms_.contains(name)) name += "'";
        rooms_.insert(name, s_.rooms.size());
        s_.rooms << Room{name.left(100), -1, {}};
      }
    }
    QSet<int> every;
    for (int r = 0; r < s_.rooms.size(); ++r) every.insert(r);
    for (int sub = 0; sub < s_.subjects.size(); ++sub)
      if (!s_.subjectRooms.contains(sub)) s_.subjectRooms.insert(sub, every);
    for (auto it = s_.teacherOff.begin(); it != s_.teacherOff.end();)
      it = it->isEmpty() ? s_.teacherOff.erase(it) : std::next(it);
    for (auto it = s_.classOff.begin(); it != s_.classOff.end();)
      it = it->isEmpty() ? s_.classOff.erase(it) : std::next(it);
    return true;
  }

  School& s_;
  QString& error_;
  QStringList days_, hours_;
  QHash<QString, int> subjects_, teachers_, rooms_;
  QHash<QString, StudentSet> sets_;
  QStringList order_[3];
  int level_ = 0;
  QHash<QString, QPair<int, int>> setPlace_;  // set -> class, group (-1 the whole class)
};

QString esc(const QString& s) { return s.toHtmlEscaped(); }

}  // namespace

bool readFet(const QByteArray& xml, School* school, QString* error) {
  School s;
  FetReader reader(&s, error);
  if (!reader.read(xml)) return false;
  *school = s;
  return true;
}

bool readInput(const QByteArray& json, School* school, QString* error) {
  schauto::Input input;
  if (!schauto::parseInput(json, &input, error)) return false;
  return fromInput(input, school, error);
}

bool fromInput(const schauto::Input& in, School* school, QString* error) {
  School s;
  s.name = "Школа з документа завдання";
  if (in.activities.isEmpty()) {
    *error = "the job's input has no lessons to place";
    return false;
  }
  if (in.days != 5 && in.days != 6) {
    *error = QString("the job's input has %1 working days; a school works 5 or 6").arg(in.days);
    return false;
  }
  s.days = in.days;
  QSet<int> sessions;
  for (const schauto::Activity& a : in.activities) sessions.insert(a.session);
  if (sessions.size() > 1) {
    *error = "the job's input has lessons of two shifts; the school has one";
    return false;
  }
  const QPair<int, int> shift = in.shift(*sessions.begin());
  s.hours = shift.second - shift.first + 1;

  QHash<QString, int> teachers, classes, rooms;
  QHash<int, int> subjects;
  QHash<QString, QPair<int, int>> groups;  // group -> class, group (-1 the class itself)
  QList<QHash<QString, int>> divisions;    // per class: divide key -> division
  for (const schauto::Activity& a : in.activities) {
    if (!teachers.contains(a.teacher)) {
      teachers.insert(a.teacher, s.teachers.size());
      s.teachers << a.teacher;
    }
    if (!subjects.contains(a.discipline)) {
      subjects.insert(a.discipline, s.subjects.size());
      s.subjects << QString("Дисципліна %1").arg(a.discipline);
    }
    if (!classes.contains(a.classId)) {
      classes.insert(a.classId, s.classes.size());
      Class c;
      c.name = a.classId;
      c.parallel = a.parallel >= 1 && a.parallel <= 12 ? a.parallel : 1;
      s.classes << c;
      divisions << QHash<QString, int>();
    }
    const int ci = classes.value(a.classId);
    Class& c = s.classes[ci];
    if (groups.contains(a.group) && groups.value(a.group).first != ci) {
      *error = QString("the group «%1» belongs to two classes in the job's input").arg(a.group);
      return false;
    }
    if (a.divide.isEmpty()) {
      // The group of the whole class.
      if (!c.groupId.isEmpty() && c.groupId != a.group) {
        *error = QString("the class «%1» has two groups of the whole class in the job's input")
                     .arg(a.classId);
        return false;
      }
      c.groupId = a.group;
      c.pupils = a.pupils;
      groups.insert(a.group, {ci, -1});
    } else if (!groups.contains(a.group)) {
      QHash<QString, int>& d = divisions[ci];
      if (!d.contains(a.divide)) d.insert(a.divide, d.size());
      groups.insert(a.group, {ci, c.groups.size()});
      c.groups << Group{a.group, a.pupils, d.value(a.divide), {}};
    }
  }
  for (const schauto::Cabinet& cab : in.cabinets) {
    rooms.insert(cab.id, s.rooms.size());
    s.rooms << Room{cab.id, cab.seats, {}};
    for (int d : cab.disciplines)
      if (subjects.contains(d)) s.subjectRooms[subjects.value(d)].insert(rooms.value(cab.id));
  }
  QMap<std::tuple<int, int, int, int>, int> hours;
  for (const schauto::Activity& a : in.activities) {
    if (!s.subjectRooms.contains(subjects.value(a.discipline))) {
      *error = QString("activity %1: its discipline %2 has no cabinet").arg(a.id).arg(a.discipline);
      return false;
    }
    const auto where = groups.value(a.group);
    hours[{teachers.value(a.teacher), subjects.value(a.discipline), where.first, where.second}] +=
        a.hours;
  }
  for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
    const auto [teacher, subject, cls, group] = it.key();
    if (it.value() > 0) s.lessons << Hours{teacher, subject, cls, group, it.value()};
  }
  // Impossible times within the shift, its lessons counted from 1.
  const auto off = [&](const QHash<QString, QHash<int, int>>& wishes, const QHash<QString, int>& index,
                       QHash<int, QSet<int>>* into) {
    for (auto it = wishes.cbegin(); it != wishes.cend(); ++it) {
      if (!index.contains(it.key())) continue;
      for (auto w = it->cbegin(); w != it->cend(); ++w) {
        const int day = w.key() / 100, lesson = w.key() % 100;
        if (w.value() == 3 && day >= 1 && day <= s.days && lesson >= shift.first &&
            lesson <= shift.second)
          (*into)[index.value(it.key())].insert(day * 100 + lesson - shift.first + 1);
      }
    }
  };
  off(in.teacherWishes, teachers, &s.teacherOff);
  off(in.classWishes, classes, &s.classOff);
  if (!in.placed.isEmpty()) s.leftOut["places found before a stop"] = int(in.placed.size());
  *school = s;
  return true;
}

QString leftOutReport(const School& school) {
  QStringList lines;
  for (auto it = school.leftOut.cbegin(); it != school.leftOut.cend(); ++it)
    lines << QString("left out: %1 %2").arg(it.value()).arg(it.key());
  return lines.join('\n');
}

QString describe(const School& s) {
  QStringList lines;
  lines << QString("days %1, hours %2").arg(s.days).arg(s.hours);
  QSet<int> usedSubjects, usedTeachers;
  for (const Hours& h : s.lessons) {
    usedSubjects.insert(h.subject);
    usedTeachers.insert(h.teacher);
    const Class& c = s.classes.value(h.cls);
    lines << QString("hours|%1|%2|%3|%4|%5")
                 .arg(s.teachers.value(h.teacher), s.subjects.value(h.subject), c.name,
                      h.group < 0 ? QString("-") : c.groups.value(h.group).name)
                 .arg(h.count);
  }
  for (int i = 0; i < s.classes.size(); ++i) {
    const Class& c = s.classes[i];
    lines << QString("class|%1|%2").arg(c.name).arg(c.pupils);
    for (const Group& g : c.groups) {
      QStringList division;
      for (const Group& other : c.groups)
        if (other.division == g.division) division << other.name;
      division.sort();
      lines << QString("group|%1|%2|%3|%4").arg(c.name, g.name).arg(g.pupils).arg(division.join(','));
    }
    QList<int> off = s.classOff.value(i).values();
    std::sort(off.begin(), off.end());
    if (!off.isEmpty()) {
      QStringList times;
      for (int v : off) times << QString::number(v);
      lines << QString("class off|%1|%2").arg(c.name, times.join(','));
    }
  }
  for (const Room& r : s.rooms) lines << QString("room|%1|%2").arg(r.name).arg(r.capacity);
  for (int sub : usedSubjects) {
    QStringList rooms;
    for (int r : s.subjectRooms.value(sub)) rooms << s.rooms.value(r).name;
    rooms.sort();
    lines << QString("link|%1|%2").arg(s.subjects.value(sub), rooms.join(','));
  }
  for (auto it = s.teacherOff.cbegin(); it != s.teacherOff.cend(); ++it) {
    if (!usedTeachers.contains(it.key()) || it->isEmpty()) continue;
    QList<int> off = it->values();
    std::sort(off.begin(), off.end());
    QStringList times;
    for (int v : off) times << QString::number(v);
    lines << QString("teacher off|%1|%2").arg(s.teachers.value(it.key()), times.join(','));
  }
  std::sort(lines.begin() + 1, lines.end());
  return lines.join('\n');
}

namespace {

// Names as the reduced file gives them: each set's name unique in the whole file, each
// teacher's too.
struct FileNames {
  QStringList teachers;
  QList<QStringList> groups;  // per class

  explicit FileNames(const School& s) {
    QSet<QString> taken;
    for (const QString& t : s.teachers) {
      QString name = t;
      for (int n = 2; taken.contains(name); ++n) name = QString("%1 (%2)").arg(t).arg(n);
      taken.insert(name);
      teachers << name;
    }
    taken.clear();
    for (const Class& c : s.classes) taken.insert(c.name);
    for (const Class& c : s.classes) {
      QStringList names;
      for (const Group& g : c.groups) {
        QString name = g.name;
        if (taken.contains(name)) name = c.name + " " + g.name;
        for (int n = 2; taken.contains(name); ++n) name = QString("%1 %2 (%3)").arg(c.name, g.name).arg(n);
        taken.insert(name);
        names << name;
      }
      groups << names;
    }
  }
};

QString hourName(int hour) { return QString::number(hour); }

void notAvailable(QString& out, const School& s, const QSet<int>& off, const QString& whoTag,
                  const QString& who, const QString& tag) {
  QList<int> times = off.values();
  std::sort(times.begin(), times.end());
  times.erase(std::remove_if(times.begin(), times.end(),
                             [&](int v) {
                               return v / 100 < 1 || v / 100 > s.days || v % 100 < 1 ||
                                      v % 100 > s.hours;
                             }),
              times.end());
  if (times.isEmpty()) return;
  out += QString("<%1>\n\t<Weight_Percentage>100</Weight_Percentage>\n\t<%2>%3</%2>\n"
                 "\t<Number_of_Not_Available_Times>%4</Number_of_Not_Available_Times>\n")
             .arg(tag, whoTag, esc(who))
             .arg(times.size());
  for (int v : times)
    out += QString("\t<Not_Available_Time>\n\t\t<Day>%1</Day>\n\t\t<Hour>%2</Hour>\n"
                   "\t</Not_Available_Time>\n")
               .arg(esc(kDayNames[v / 100 - 1]), hourName(v % 100));
  out += QString("\t<Active>true</Active>\n\t<Comments></Comments>\n</%1>\n").arg(tag);
}

QString setElement(const char* tag, const QString& name, int pupils, const QString& indent,
                   const QString& inner = {}) {
  return QString("%1<%2>\n%1\t<Name>%3</Name>\n%1\t<Number_of_Students>%4</Number_of_Students>\n"
                 "%1\t<Comments></Comments>\n%5%1</%2>\n")
      .arg(indent, tag, esc(name))
      .arg(pupils)
      .arg(inner);
}

}  // namespace

QByteArray writeFet(const School& s, QList<int>* lessonOf) {
  const FileNames names(s);
  QString out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<fet version=\"5.41.0\">\n\n";
  out += QString("<Institution_Name>%1</Institution_Name>\n\n<Comments></Comments>\n\n").arg(esc(s.name));
  out += QString("<Days_List>\n<Number_of_Days>%1</Number_of_Days>\n").arg(s.days);
  for (int d = 0; d < s.days; ++d) out += QString("<Day>\n\t<Name>%1</Name>\n</Day>\n").arg(esc(kDayNames[d]));
  out += QString("</Days_List>\n\n<Hours_List>\n<Number_of_Hours>%1</Number_of_Hours>\n").arg(s.hours);
  for (int h = 1; h <= s.hours; ++h) out += QString("<Hour>\n\t<Name>%1</Name>\n</Hour>\n").arg(hourName(h));
  out += "</Hours_List>\n\n<Subjects_List>\n";
  for (const QString& sub : s.subjects)
    out += QString("<Subject>\n\t<Name>%1</Name>\n\t<Comments></Comments>\n</Subject>\n").arg(esc(sub));
  out += "</Subjects_List>\n\n<Activity_Tags_List>\n</Activity_Tags_List>\n\n<Teachers_List>\n";
  for (const QString& t : names.teachers)
    out += QString("<Teacher>\n\t<Name>%1</Name>\n\t<Target_Number_of_Hours>0</Target_Number_of_Hours>\n"
                   "\t<Qualified_Subjects>\n\t</Qualified_Subjects>\n\t<Comments></Comments>\n"
                   "</Teacher>\n")
               .arg(esc(t));
  out += "</Teachers_List>\n\n<Students_List>\n";
  for (int ci = 0; ci < s.classes.size(); ++ci) {
    const Class& c = s.classes[ci];
    int divisions = 0;
    for (const Group& g : c.groups) divisions = std::max(divisions, g.division + 1);
    // A subgroup for each pair of groups of two divisions; a group of the only division has
    // one of its own. Two groups then share a subgroup exactly when their divisions differ.
    QList<QStringList> subgroups(c.groups.size());
    int n = 0;
    for (int a = 0; a < c.groups.size(); ++a) {
      if (divisions == 1) subgroups[a] << QString("%1 ~%2").arg(c.name).arg(++n);
      for (int b = a + 1; b < c.groups.size(); ++b) {
        if (c.groups[a].division == c.groups[b].division) continue;
        const QString name = QString("%1 ~%2").arg(c.name).arg(++n);
        subgroups[a] << name;
        subgroups[b] << name;
      }
    }
    QString inner;
    for (int g = 0; g < c.groups.size(); ++g) {
      QString subs;
      for (const QString& sg : subgroups[g]) subs += setElement("Subgroup", sg, 0, "\t\t");
      inner += setElement("Group", names.groups[ci][g], c.groups[g].pupils, "\t", subs);
    }
    out += setElement("Year", c.name, c.pupils, "", inner);
  }
  out += "</Students_List>\n\n<Activities_List>\n";
  if (lessonOf) lessonOf->clear();
  int id = 0;
  for (int li = 0; li < s.lessons.size(); ++li) {
    const Hours& h = s.lessons[li];
    const Class& c = s.classes.value(h.cls);
    const QString set = h.group < 0 ? c.name : names.groups.value(h.cls).value(h.group);
    for (int k = 0; k < h.count; ++k) {
      ++id;
      out += QString("<Activity>\n\t<Teacher>%1</Teacher>\n\t<Subject>%2</Subject>\n"
                     "\t<Students>%3</Students>\n\t<Duration>1</Duration>\n"
                     "\t<Total_Duration>1</Total_Duration>\n\t<Id>%4</Id>\n"
                     "\t<Activity_Group_Id>0</Activity_Group_Id>\n\t<Active>true</Active>\n"
                     "\t<Comments></Comments>\n</Activity>\n")
                 .arg(esc(names.teachers.value(h.teacher)), esc(s.subjects.value(h.subject)), esc(set))
                 .arg(id);
      if (lessonOf) *lessonOf << li;
    }
  }
  out += "</Activities_List>\n\n<Buildings_List>\n</Buildings_List>\n\n<Rooms_List>\n";
  for (const Room& r : s.rooms)
    out += QString("<Room>\n\t<Name>%1</Name>\n\t<Building></Building>\n\t<Capacity>%2</Capacity>\n"
                   "\t<Virtual>false</Virtual>\n\t<Comments></Comments>\n</Room>\n")
               .arg(esc(r.name))
               .arg(r.capacity < 0 ? kAnyCapacity : r.capacity);
  out += "</Rooms_List>\n\n<Time_Constraints_List>\n<ConstraintBasicCompulsoryTime>\n"
         "\t<Weight_Percentage>100</Weight_Percentage>\n\t<Active>true</Active>\n"
         "\t<Comments></Comments>\n</ConstraintBasicCompulsoryTime>\n";
  for (int t = 0; t < s.teachers.size(); ++t)
    notAvailable(out, s, s.teacherOff.value(t), "Teacher", names.teachers[t],
                 "ConstraintTeacherNotAvailableTimes");
  for (int c = 0; c < s.classes.size(); ++c)
    notAvailable(out, s, s.classOff.value(c), "Students", s.classes[c].name,
                 "ConstraintStudentsSetNotAvailableTimes");
  out += "</Time_Constraints_List>\n\n<Space_Constraints_List>\n<ConstraintBasicCompulsorySpace>\n"
         "\t<Weight_Percentage>100</Weight_Percentage>\n\t<Active>true</Active>\n"
         "\t<Comments></Comments>\n</ConstraintBasicCompulsorySpace>\n";
  // Every subject taught names its rooms: FET leaves an activity without one in no room.
  QSet<int> taught;
  for (const Hours& h : s.lessons) taught.insert(h.subject);
  for (int sub = 0; sub < s.subjects.size(); ++sub) {
    if (!taught.contains(sub)) continue;
    QList<int> rooms = s.subjectRooms.value(sub).values();
    std::sort(rooms.begin(), rooms.end());
    out += QString("<ConstraintSubjectPreferredRooms>\n\t<Weight_Percentage>100</Weight_Percentage>\n"
                   "\t<Subject>%1</Subject>\n\t<Number_of_Preferred_Rooms>%2</Number_of_Preferred_Rooms>\n")
               .arg(esc(s.subjects[sub]))
               .arg(rooms.size());
    for (int r : rooms) out += QString("\t<Preferred_Room>%1</Preferred_Room>\n").arg(esc(s.rooms.value(r).name));
    out += "\t<Active>true</Active>\n\t<Comments></Comments>\n</ConstraintSubjectPreferredRooms>\n";
  }
  out += "</Space_Constraints_List>\n\n</fet>\n";
  return out.toUtf8();
}

bool readTimetable(const QByteArray& xml, const School& s, const QList<int>& lessonOf,
                   QList<PlacedLesson>* placed, QString* error) {
  QDomDocument doc;
  QString message;
  int line = 0;
  if (!doc.setContent(xml, &message, &line)) {
    *error = QString("FET's timetable is no XML: line %1: %2").arg(line).arg(message);
    return false;
  }
  QHash<QString, int> rooms;
  for (int r = 0; r < s.rooms.size(); ++r) rooms.insert(s.rooms[r].name, r);
  QList<PlacedLesson> result;
  for (const QDomElement& a : childElements(doc.documentElement(), "Activity")) {
    bool ok = false;
    const int id = text(a, "Id").toInt(&ok);
    if (!ok || id < 1 || id > lessonOf.size()) {
      *error = QString("FET's timetable names the activity «%1», which the file lacks").arg(text(a, "Id"));
      return false;
    }
    const QString dayName = text(a, "Day");
    if (dayName.isEmpty()) continue;  // not placed
    PlacedLesson p;
    p.lesson = lessonOf[id - 1];
    for (int d = 0; d < s.days; ++d)
      if (dayName == kDayNames[d]) p.day = d + 1;
    p.hour = text(a, "Hour").toInt(&ok);
    if (p.day == 0 || !ok || p.hour < 1 || p.hour > s.hours) {
      *error = QString("FET's timetable places activity %1 at «%2», «%3», which the file lacks")
                   .arg(id).arg(dayName, text(a, "Hour"));
      return false;
    }
    const QString room = text(a, "Room");
    if (!room.isEmpty() && !rooms.contains(room)) {
      *error = QString("FET's timetable puts activity %1 in the room «%2», which the file lacks").arg(id).arg(room);
      return false;
    }
    p.room = room.isEmpty() ? -1 : rooms.value(room);
    result << p;
  }
  *placed = result;
  return true;
}

}  // namespace tavn::fetschool
