// The objects the display-settings wizards fill and the timetable windows apply to their
// choices: each index is an item of the matching choice (-1: not chosen) — rows of teachers
// (0) or classes (1), week (0 "Непарний", 1 "Парний"), shift (0 first, 1 second, 2 both),
// half-year (0, 1); the weekly timetable's version; the dated lessons' day or week and date.
#pragma once

#include <QDateTime>
#include <QString>

namespace timetable {

class TSchParentProp4Wizard {
 public:
  virtual ~TSchParentProp4Wizard() = default;
  // Copies the four indexes; a descendant also its own fields from one of its class.
  virtual void AssignFrom(const TSchParentProp4Wizard& other) {
    MainField = other.MainField;
    Week = other.Week;
    Session = other.Session;
    HalfYear = other.HalfYear;
  }
  int MainField = -1;
  int Week = -1;
  int Session = -1;
  int HalfYear = -1;
};

class TSchProp4Wizard : public TSchParentProp4Wizard {
 public:
  void AssignFrom(const TSchParentProp4Wizard& other) override {
    TSchParentProp4Wizard::AssignFrom(other);
    if (const auto* mine = dynamic_cast<const TSchProp4Wizard*>(&other))
      ScheduleId = mine->ScheduleId;
  }
  QString ScheduleId;
};

class TTeachLoad4Wizard : public TSchParentProp4Wizard {
 public:
  void AssignFrom(const TSchParentProp4Wizard& other) override {
    TSchParentProp4Wizard::AssignFrom(other);
    if (const auto* mine = dynamic_cast<const TTeachLoad4Wizard*>(&other)) {
      DayOrWeek = mine->DayOrWeek;
      Date = mine->Date;
    }
  }
  // 0 "Відображати лише день", 1 "Відображати тиждень".
  int DayOrWeek = -1;
  // Invalid: none.
  QDateTime Date;
};

} // namespace timetable
