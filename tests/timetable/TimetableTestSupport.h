// What the timetable's window tests share: the program users (an administrator who also holds
// "Розклад занять", a teacher without rights), a small school with a version of its weekly
// timetable, the logon through the main window, and TfrmTestTimetable: the smallest window a
// timetable editor can be, with a row controller for teacher rows and one for class rows over
// the lessons of a version, written and with individual lessons as the weekly timetable has
// them (the weekly timetable of the program is the full one).
#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QTimer>

#include "MainWindowSupport.h"
#include "ShellTestSupport.h"
#include "fTimetableParent.h"

namespace shell {
class TfrmMainTavn;
} // namespace shell

namespace tavn::test {

extern const QString kTimetablePassword;
// "TIMETABLADMI" (administration and "Розклад занять"), "TIMETABLTEAC" (no rights), and
// "TIMETABLEDIT" ("Розклад занять" alone: no pupils' records).
struct TimetableUsers : ProgramUsers {
  QString editor;
};
const TimetableUsers& timetableUsers();

// Once per binary: dictionaries, the parts of the school and the staff, data modules, users.
void prepareTimetableTests();

// The school of the tests (school 7, study year 2025, a two-week timetable of six days):
//  teachers TTEMP0000001 Бондар Іван (математика 9; 5-А, 6-А), TTEMP0000002 Ткаченко Марія
//  (укр. мова 1, укр. літ. 2; may teach зарубіжна 3), TTEMP0000003 Шевчук Олег (англійська
//  4; the groups of 5-А), TTEMP0000004 Коваль Ірина (type 3, фізкультура 12), TTEMP0000005
//  Лисенко Павло (dismissed);
//  classes 5-А (TTSG00000050, plan with 1, 4, 9; its English division into three groups
//  TTSG00000051-53, groups 1 and 2 learning English), 6-А (TTSG00000060), 7-Б (TTSG00000070,
//  second shift);
//  the buildings "Головний корпус" (floors 1 and 2: cabinets 101, 102 on the first, 201 on
//  the second) and "Спортивний корпус" (its first floor: "Спортзал");
//  version TTSCHCAT0001 "Основний" of 2025 with Monday's lessons: week 1 lesson 1 Бондар in
//  5-А (101), lesson 2 Ткаченко in 6-А (201), lesson 3 Шевчук in group 1 of 5-А and Бондар in
//  group 2 of 5-А at the same time; Коваль's Friday lesson 4 in 6-А of week 2;
//  Бондар cannot teach on Tuesdays' first lesson of week 1; 6-А would rather not have Tuesdays'
//  second lesson of week 1 and cannot have its third;
//  pupils (studying since 1 September 2025): Гребенюк Олена of 5-А and Савчук Андрій without a
//  class, both by a study plan, Мельник Ігор of 5-А without one, Кравець Софія of 6-А.
extern const char kTimetableFixture[];

bool logOnTimetable(shell::TfrmMainTavn& main, const QString& user);

// Waits for a modal window of the type and runs the steps on it once, as the user acts on the
// window when he sees it: a window may open only after its caller's reads, which run their own
// event loops. Watching ends with the object (a window that never showed leaves ran() false).
class ModalWatch {
 public:
  explicit ModalWatch(std::function<bool(QWidget*)> steps);
  ~ModalWatch();
  bool ran() const { return ran_; }

 private:
  std::function<bool(QWidget*)> steps_;
  QTimer timer_;
  bool ran_ = false;
};

template <class Window>
std::unique_ptr<ModalWatch> whenShown(std::function<void(Window&)> steps) {
  return std::make_unique<ModalWatch>([steps = std::move(steps)](QWidget* modal) {
    auto* window = qobject_cast<Window*>(modal);
    if (!window) return false;
    steps(*window);
    return true;
  });
}

} // namespace tavn::test

namespace timetable {

// The test's weekly timetable of version TTSCHCAT0001: the row controllers of teacher rows
// and class rows, cell codes "S,W,SG,C,DC,SD,E,SA,EM".
class TfrmTestTimetable : public TfrmTimetableParent {
  Q_OBJECT

 public:
  explicit TfrmTestTimetable(QWidget* parent = nullptr);
  QString Version = QStringLiteral("TTSCHCAT0001");
  // Loads the week as "Обрати" does.
  bool biChooseClick() override;
  QMap<QString, TTeachingController*> CreateControllers() override;
  forms::IDebugScheduleLoad* CreateCheckProtocol() override { return nullptr; }
  void PassWizardContext(TfrmAddLessonWizard* wizard) override;
  void PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) override;
  QString GetScheduleVersionId() override { return Version; }
  QString GetPartDisplayText(const QString& code) override;
  void PrepareWeekQuery() override;
  void FormCreate() override;
  // Its lessons are written as the weekly timetable writes them, individual lessons included
  // (open with the teacher rows).
  void PrepareInsert(ora::TField* field) override;
  void PrepareUpdate(ora::TField* field) override;
  void PrepareDelete(ora::TField* field) override;
  bool CheckSavedSchedule() override;
  bool IsTeacherView() override;
  int GetIndividualLoadFlag() override { return -1; }
  void SetIndividualLessonVariables() override;
  void GetIndividualLessonInfo(const QString& key, QString& pupils) override;
  // "Індивідуальне заняття" of its toolbar.
  QAction* IndividualLessonAction = nullptr;
};

} // namespace timetable
