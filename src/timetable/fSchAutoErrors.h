// TfrmSchAutoErrors ("Перевірка вхідних даних для створення розкладу"): what the check of the
// input data of automatic timetabling found (schedule_error), and the windows its faults are
// mended in: a double click or "Перейти" opens the class window (a class's fault), the
// teachers' hours or the group-teacher-discipline links (a teacher's), or the cabinets of the
// disciplines (a cabinet's) at the fault; a window open already is brought forward.
#pragma once

#include "TPGN.h"

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace timetable {

class TfrmSchAutoErrors : public grids::TfrmTemplGNTavn {
  Q_OBJECT

 public:
  explicit TfrmSchAutoErrors(QWidget* parent = nullptr);

  ora::TOracleDataSet* odsErrors() const { return odsErrors_; }
  forms::TTBItem* biRefresh() const { return biRefresh_; }
  forms::TTBItem* biGoTo() const { return biGoTo_; }
  int StudyYearId() const { return studyYearId_; }
  void SetStudyYearId(int id) { studyYearId_ = id; }

  // Checks the input data again and reads the list at the same row.
  void CheckAgain();
  // Opens the window of the current fault: by a double click (false) or "Перейти" (true).
  void GoToSource(bool goTo);

  bool isSaveChanges() override { return true; }
  void FormCreate() override;

 private:
  ora::TOracleDataSet* odsErrors_;
  forms::TTBItemContainer* bicTPGNConContainer_;
  forms::TTBItem* biRefresh_;
  forms::TTBItem* biGoTo_;
  int studyYearId_ = 0;
};

// Shows the faults the check found for the study year (a new window each time).
TfrmSchAutoErrors* SchAutoErrorsExecute(int studyYearId);

} // namespace timetable
