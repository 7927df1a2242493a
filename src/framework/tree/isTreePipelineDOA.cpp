#include "isTreePipelineDOA.h"

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "isFilterNode.h"
#include "uTreeSQL.h"

namespace tree {

TisTreePipelineDOA::TisTreePipelineDOA(QObject* owner) : TisTreePipeline(owner) {}

TisTreePipelineDOA::~TisTreePipelineDOA() { freeDataSets(); }

void TisTreePipelineDOA::SetVariable(const QString& name, const QVariant& value) {
  if (variables_.VariableIndex(name) < 0)
    variables_.DeclareVariable(name, ora::VarTypeToOraType(value));
  variables_.SetVariable(name, value);
}

void TisTreePipelineDOA::DeclareFilterVariables(const TisFilterNode& node,
                                                ora::VariableSet& statement) {
  node.GetConditionWithValues().DeclareOn(statement);
}

void TisTreePipelineDOA::RemoveFilterVariables(ora::VariableSet& statement) {
  const QStringList names = statement.Names();
  for (const QString& name : names) {
    if (name.startsWith(QLatin1StringView("VT_"), Qt::CaseInsensitive))
      statement.DeleteVariable(name);
  }
}

ora::TOracleDataSet* TisTreePipelineDOA::makeDataSet(const QString& name) {
  auto* ds = new ora::TOracleDataSet(this);
  ds->setObjectName(name);
  ds->Session = session_;
  ds->ReadOnly = true;
  ds->QueryAllRecords = true;
  return ds;
}

void TisTreePipelineDOA::freeDataSets() {
  for (QPointer<ora::TOracleDataSet>* ds : {&nodesDataset_, &nodesBondDataset_, &nodeChildsDataset_})
    delete ds->data();
}

void TisTreePipelineDOA::SetActive(bool value) {
  if (!value) {
    freeDataSets();
    TisTreePipeline::SetActive(false);
    return;
  }
  if (Active()) return;
  if (!session_ || !session_->Connected()) return;
  nodesDataset_ = makeDataSet(QStringLiteral("NodesDataset"));
  nodesBondDataset_ = makeDataSet(QStringLiteral("NodesBondDataset"));
  nodeChildsDataset_ = makeDataSet(QStringLiteral("NodeChildsDataset"));
  try {
    nodesBondDataset_->SQL = {BondsSQL()};
    nodesBondDataset_->DeclareVariable(QStringLiteral("TREE_ID"), ora::VarType::Integer);
    nodesBondDataset_->SetVariable(QStringLiteral("TREE_ID"), TreeID);
    LogBegin(QStringLiteral("NodesBondDataset"), nodesBondDataset_->SQL.join(u'\n'));
    nodesBondDataset_->Open();
    LogEnd(QStringLiteral("NodesBondDataset."));
    nodesDataset_->SQL = {NodeTypesSQL()};
    nodesDataset_->DeclareVariable(QStringLiteral("TREE_ID"), ora::VarType::Integer);
    nodesDataset_->SetVariable(QStringLiteral("TREE_ID"), TreeID);
    LogBegin(QStringLiteral("NodesDataset"), nodesDataset_->SQL.join(u'\n'));
    nodesDataset_->Open();
    LogEnd(QStringLiteral("NodesDataset."));
    ReadMetadata();
  } catch (...) {
    freeDataSets();
    ClearMetadata();
    throw;
  }
  TisTreePipeline::SetActive(true);
}

void TisTreePipelineDOA::OpenNodeChilds(const TisFilterNode& node) {
  ora::TOracleDataSet* ds = nodeChildsDataset_;
  if (!ds) return;
  ds->Close();
  ds->RemoveFields();
  const QString sql = ChildrenSQL(node, Options.testFlag(ShowEmptyChild));
  if (sql.isEmpty()) return;
  ds->SQL = {sql};
  ds->DeleteVariables();
  ds->CopyFrom(variables_);
  DeclareFilterVariables(node, *ds);
  LogBegin(QStringLiteral("NodeChildsDataset"), sql);
  ds->Open();
  LogEnd(QStringLiteral("NodeChildsDataset"));
}

bool TisTreePipelineDOA::IsNodeEmpty(const TisFilterNode& node) {
  const QString sql = EmptinessSQL(node);
  if (sql.isEmpty() || !session_) return false;
  ora::TOracleQuery query(session_);
  query.SQL = {sql};
  query.CopyFrom(variables_);
  DeclareFilterVariables(node, query);
  LogBegin(QStringLiteral("IsNodeEmpty"), sql);
  try {
    query.Execute();
  } catch (const ora::EOracleError& error) {
    // A level that cannot be asked is shown; a lost connection still ends the work.
    if (ora::IsConnectionLostCode(error.ErrorCode())) throw;
    LogEnd(QStringLiteral("IsNodeEmpty"));
    return false;
  } catch (const ora::EAbort&) {
    throw;
  } catch (const ora::Exception&) {
    LogEnd(QStringLiteral("IsNodeEmpty"));
    return false;
  }
  LogEnd(QStringLiteral("IsNodeEmpty"));
  return query.Eof();
}

void TisTreePipelineDOA::GetDataSetSQL(ora::TOracleDataSet* dataSet, QString& sql) {
  sql = dataSet ? dataSet->SQL.join(u'\n') : QString();
}

int TisTreePipelineDOA::GetWherePos(const QString& sql) {
  bool balanced = true;
  const int position = FindTopLevelWhere(sql, &balanced);
  if (!balanced) klarn::ShowMessage(QStringLiteral("SQL parsing error"));
  return position;
}

void TisTreePipelineDOA::SetSQL(const QStringList& sql) { sql_ = sql; }

} // namespace tree
