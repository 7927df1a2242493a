// TfrmDeptCheckProtocol: the protocol of one class's check (journal action 4). The class list
// shows it when a class cannot be deleted, the class editor when a change of study year is
// refused; each keeps one such window and reuses it for later checks, setting its caption and
// the class id (SetDepartmentId) before RunCheck and ShowProtocol.
#pragma once

#include <QPointer>
#include <QString>

#include "fBaseCheckProtocol.h"

namespace school {

class TfrmDeptCheckProtocol : public checks::TfrmBaseCheckProtocol {
  Q_OBJECT

 public:
  explicit TfrmDeptCheckProtocol(QWidget* parent = nullptr);

  int GetActionID() override { return 4; }
  // The class the check is about (the check statement's :DEPARTMENT_ID).
  void SetDepartmentId(const QString& departmentId);
  // The check of the class's lessons in the timetable instead of the full class check.
  void UseLessonCheck();
};

// The holder's one protocol window: created on first need (owner as given, may be null),
// then its caption set, the check run for the class and the protocol shown. Returns the
// window; the holder frees it, unless the program freed it first (the logoff closes every
// window of the main window): the guarded pointer then reads null.
TfrmDeptCheckProtocol* ShowDepartmentCheck(QPointer<TfrmDeptCheckProtocol>& window,
                                           QWidget* owner,
                                           const QString& caption,
                                           const QString& departmentId,
                                           bool lessonCheck = false);

} // namespace school
