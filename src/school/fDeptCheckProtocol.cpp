#include "fDeptCheckProtocol.h"

#include "OracleQuery.h"
#include "fTempl.h"

namespace school {

namespace {

const char kFullCheckSQL[] =
    "begin pck_check_relation.check_department_full(i_department_id => :department_id); end;";
const char kLessonCheckSQL[] =
    "begin pck_check_relation.check_department_in_les_scdl(i_department_id => :department_id); "
    "end;";

} // namespace

TfrmDeptCheckProtocol::TfrmDeptCheckProtocol(QWidget* parent)
    : checks::TfrmBaseCheckProtocol(nullptr, parent) {
  setObjectName("frmDeptCheckProtocol");
  setWindowTitle("DeptCheckProtocol");
  odsCheck()->SQL = QStringList{kFullCheckSQL};
  odsCheck()->DeclareVariable("department_id", ora::VarType::String);
}

void TfrmDeptCheckProtocol::SetDepartmentId(const QString& departmentId) {
  odsCheck()->SetVariable("department_id", departmentId);
}

void TfrmDeptCheckProtocol::UseLessonCheck() {
  odsCheck()->SQL = QStringList{kLessonCheckSQL};
  odsCheck()->DeclareVariable("department_id", ora::VarType::String);
}

TfrmDeptCheckProtocol* ShowDepartmentCheck(QPointer<TfrmDeptCheckProtocol>& window,
                                           QWidget* owner,
                                           const QString& caption,
                                           const QString& departmentId, bool lessonCheck) {
  if (!window) {
    window = forms::CreateForm<TfrmDeptCheckProtocol>(owner);
    if (lessonCheck) window->UseLessonCheck();
  }
  window->setWindowTitle(caption);
  window->SetDepartmentId(departmentId);
  auto* check = static_cast<forms::IDebugScheduleLoad*>(window);
  check->RunCheck();
  check->ShowProtocol();
  return window;
}

} // namespace school
