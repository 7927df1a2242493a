// TfrmCalendar: the working-days calendar of the installation's working mode (five- or
// six-day week), month by month: the days off of the shown month red, and under the grid the
// date on which the chosen day is worked off, when it has one. It only reads dict_calendar.
#pragma once

#include "fTemplatePBOkTavn.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace school {

class TClrCalendar;

class TfrmCalendar : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmCalendar(QWidget* parent = nullptr);

  QLineEdit* dbneYear() const { return dbneYear_; }
  QComboBox* cbMonth() const { return cbMonth_; }
  TClrCalendar* cCalendar() const { return cCalendar_; }
  QLabel* lblWorkDate() const { return lblWorkDate_; }
  ora::TOracleDataSet* odsCalendar() const { return odsCalendar_; }
  forms::TTBItem* biRefresh() const { return biRefresh_; }

  // The day of the grid fitted to the month of that year (its last day at most).
  int AdjustDay(int month, int year);
  // The year typed in the year editor (Enter): an empty year switches the grid off.
  void ApplyYear();

  void FormCreate() override;
  void FormClose() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void cbMonthChange();
  void cCalendarChange();
  void openYear(int year);
  void setGridEnabled(bool enabled);
  int jobModeId() const;

  QLineEdit* dbneYear_;
  QComboBox* cbMonth_;
  TClrCalendar* cCalendar_;
  QLabel* lblWorkDate_;
  ora::TOracleDataSet* odsCalendar_;
  ora::TOracleDataSet* odsMonth_;
  forms::TTBItemContainer* bicTPGNConContainer_;
  forms::TTBItem* biRefresh_;
  bool creating_ = false;
};

// Opens the calendar (once: an open one is brought forward) as a child of the main window.
void CalendarExecute(QAction* item);

} // namespace school
