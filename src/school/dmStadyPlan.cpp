#include "dmStadyPlan.h"

#include "OracleDataSet.h"

namespace school {

namespace {

const char kParallelSQL[] =
    "select parallel_id, study_load_max_hour, budget_hour from DICT_PARALLEL "
    "where parallel_id = :PARALLELID";

} // namespace

TdmStadyPlan::TdmStadyPlan(ora::TOracleSession* session, QObject* parent) : QObject(parent) {
  setObjectName("dmStadyPlan");
  odsCriticalPressAndFin_ = new ora::TOracleDataSet(this);
  odsCriticalPressAndFin_->setObjectName("odsCriticalPressAndFin");
  odsCriticalPressAndFin_->Session = session;
  odsCriticalPressAndFin_->ReadOnly = true;
  odsCriticalPressAndFin_->SQL = QStringList{kParallelSQL};
  odsCriticalPressAndFin_->DeclareVariable("PARALLELID", ora::VarType::Integer);
  odsCriticalPressAndFin_->AddField("PARALLEL_ID", ora::FieldType::Float)->Required = true;
  odsCriticalPressAndFin_->AddField("STUDY_LOAD_MAX_HOUR", ora::FieldType::Float)->Required = true;
  odsCriticalPressAndFin_->AddField("BUDGET_HOUR", ora::FieldType::Float);
}

double TdmStadyPlan::MaxLoad(int parallelId) {
  ora::TOracleDataSet* ds = odsCriticalPressAndFin_;
  const bool holds = ds->Active() && !ds->IsEmpty() &&
                     ds->FieldByName("PARALLEL_ID")->AsInteger() == parallelId;
  if (!holds) {
    ds->Close();
    ds->SetVariable("PARALLELID", parallelId);
    ds->Open();
  }
  return ds->IsEmpty() ? 0 : ds->FieldByName("STUDY_LOAD_MAX_HOUR")->AsFloat();
}

} // namespace school
