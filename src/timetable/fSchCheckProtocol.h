// The check protocols of the timetable windows: the server's check of a weekly timetable's
// version for a half-year (journal action 1, at most 29 rows a level, shown with the wait
// window) and of the dated lessons of a week (action 2). The shared viewer runs, loads and
// shows them; a double click on a row opens nothing.
#pragma once

#include <QDate>
#include <QString>

#include "fBaseCheckProtocol.h"

namespace timetable {

class TfrmSchCheckProtocol : public checks::TfrmBaseCheckProtocol {
  Q_OBJECT

 public:
  explicit TfrmSchCheckProtocol(QWidget* parent = nullptr);
  void SetScheduleId(const QString& id) { scheduleId_ = id; }
  void SetHalfYear(int halfYear) { halfYear_ = halfYear; }
  int GetActionID() override { return 1; }
  void PrepareCheck() override;
  std::unique_ptr<checks::TCLOBParser> CreateCLOBParser() override;

 private:
  QString scheduleId_;
  int halfYear_ = 0;
};

class TfrmLesCheckProtocol : public checks::TfrmBaseCheckProtocol {
  Q_OBJECT

 public:
  explicit TfrmLesCheckProtocol(QWidget* parent = nullptr);
  void SetCheckDate(const QDate& date) { date_ = date; }
  int GetActionID() override { return 2; }
  void PrepareCheck() override;

 private:
  QDate date_;
};

} // namespace timetable
