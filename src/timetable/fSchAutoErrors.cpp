#include "fSchAutoErrors.h"

#include <QAction>

#include "DBNavigator.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fCabinetDiscipline.h"
#include "fDepartmentTreeAdv.h"
#include "fGroupTeacherDisc.h"
#include "fTeachDiscClassLoadEditor.h"
#include "isTree.h"
#include "uDB.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace timetable {

namespace {

// The windows the faults are mended in, by their instance keys.
const char kClassWindow[] = "TfrmDepartmentTreeAdv";
const char kHoursWindow[] = "frmTeachDiscClassLoadEditor";
const char kLinksWindow[] = "TfGroupTeacherDisc";
const char kCabinetsWindow[] = "TfrmCabinetDisc";

} // namespace

TfrmSchAutoErrors::TfrmSchAutoErrors(QWidget* parent) : TfrmTemplGNTavn(parent) {
  setObjectName("frmSchAutoErrors");
  setWindowTitle("Перевірка вхідних даних для створення розкладу");
  resize(560, 380);
  setMinimumSize(360, 220);
  odsErrors_ = new ora::TOracleDataSet(this);
  odsErrors_->setObjectName("odsErrors");
  odsErrors_->ReadOnly = true;
  odsErrors_->SQL = QStringList{
      "select t.rowid, t.error_id, t.error_text, t.error_type, t.group_id, t.employee_id,"
      " t.cabinet_id, t.discipline_id, t.parallel_id, t.study_year_id"
      " from schedule_error t order by error_text"};
  dbgMain()->SetDataSet(odsErrors_);
  dbgMain()->SetColumns(
      {grids::TColumn("ERROR_TEXT").Title("Виправте вказані помилки і потім знову запустіть майстер")
           .Width(520)});
  dbgMain()->SetEditing(false);

  bicTPGNConContainer_ = new forms::TTBItemContainer("bicTPGNConContainer", this);
  bicTPGNConContainer_->SetImages(forms::dmImagesShared().ilMain);
  biRefresh_ = new forms::TTBItem("biRefresh", "Поновити", 52, bicTPGNConContainer_);
  biRefresh_->setShortcut(QKeySequence("Ctrl+R"));
  biGoTo_ = new forms::TTBItem("biGoTo", "Перейти", 30, bicTPGNConContainer_);
  bicTPGNConContainer_->Add(biRefresh_);
  bicTPGNConContainer_->Add(biGoTo_);
  addAction(biRefresh_);
  addAction(biGoTo_);
  connect(biRefresh_, &QAction::triggered, this, [this] { CheckAgain(); });
  connect(biGoTo_, &QAction::triggered, this, [this] { GoToSource(true); });
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { GoToSource(false); };
}

void TfrmSchAutoErrors::FormCreate() {
  TfrmTemplGNTavn::FormCreate();
  if (dmMain) odsErrors_->Session = dmMain->ossnMain;
  SetButtonsKind(11);
  dbnMain()->hide();
}

void TfrmSchAutoErrors::CheckAgain() {
  OraQueryExecute("begin pck_schedule_automate.prepare_schedule(:study_year_id); end;",
                  {"study_year_id"}, odsErrors_->Session, {studyYearId_});
  odsErrors_->Session->Commit();
  ReopenDataSet(odsErrors_);
}

void TfrmSchAutoErrors::GoToSource(bool goTo) {
  if (!odsErrors_->Active() || odsErrors_->IsEmpty()) return;
  const int type = odsErrors_->FieldByName("ERROR_TYPE")->AsInteger();
  const QString group = odsErrors_->FieldByName("GROUP_ID")->AsString();
  const QString discipline = odsErrors_->FieldByName("DISCIPLINE_ID")->AsString();
  tree::TTreeBookMark bookmark;
  switch (type) {
    case 1:
      if (!ShowOpenedForm(kClassWindow)) {
        if (auto* form = DepartmentTreeAdvExecute()) form->InstanceKey = kClassWindow;
      }
      break;
    case 2:
      if (!goTo) {
        if (!ShowOpenedForm(kHoursWindow)) school::TeachDiscClassLoadEditorExecute();
      } else if (!ShowOpenedForm(kLinksWindow)) {
        bookmark.Path = QStringList{"112", group, "377", discipline};
        GroupTeacherDiscExecute(nullptr, &bookmark);
      }
      break;
    case 3:
      if (!ShowOpenedForm(kCabinetsWindow)) {
        bookmark.Path = QStringList{goTo ? "377" : "378", discipline};
        CabinetDisciplineExecute(nullptr, &bookmark);
      }
      break;
    default:
      break;
  }
}

TfrmSchAutoErrors* SchAutoErrorsExecute(int studyYearId) {
  auto* form = forms::CreateForm<TfrmSchAutoErrors>();
  try {
    form->SetStudyYearId(studyYearId);
    form->odsErrors()->Open();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace timetable
