#include "isTreePipelineDOA.h"

#include <QScopeGuard>

#include <memory>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "isFilterNode.h"
#include "uTreeSQL.h"

namespace tree {

namespace {

// The levels and bonds of the trees read over one session, by tree id. It is a child of the
// session, so it goes with it, and every logon of the session (another user or database, a
// reconnect) empties it.
class TKeptMetadata : public QObject {
 public:
  struct Tree {
    QHash<int, TNodeType> NodeTypes;
    QList<TNodeBond> Bonds;
  };

  // The session's keeper, made at the first call.
  static TKeptMetadata& Of(ora::TOracleSession& session) {
    auto* kept = dynamic_cast<TKeptMetadata*>(
        session.findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    return kept ? *kept : *new TKeptMetadata(session);
  }

  // Null when the tree's levels are not kept.
  const Tree* Find(int treeId) const {
    const auto found = trees_.constFind(treeId);
    return found == trees_.constEnd() ? nullptr : &*found;
  }
  void Keep(int treeId, const Tree& tree) { trees_.insert(treeId, tree); }

 private:
  explicit TKeptMetadata(ora::TOracleSession& session) : QObject(&session) {
    setObjectName(name());
    connect(&session, &ora::TOracleSession::AfterLogOn, this, [this] { trees_.clear(); });
  }
  static QString name() { return QStringLiteral("tavnTreeMetadata"); }

  QHash<int, Tree> trees_;
};

} // namespace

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

void TisTreePipelineDOA::freeDataSets() { delete nodeChildsDataset_.data(); }

void TisTreePipelineDOA::readMetadata() {
  // One of the tree's two dictionaries, read for its tree id.
  const auto read = [this](const QString& name, const QString& sql) {
    std::unique_ptr<ora::TOracleDataSet> ds(makeDataSet(name));
    ds->SQL = {sql};
    ds->DeclareVariable(QStringLiteral("TREE_ID"), ora::VarType::Integer);
    ds->SetVariable(QStringLiteral("TREE_ID"), TreeID);
    LogBegin(name, sql);
    ds->Open();
    LogEnd(name + u'.');
    return ds;
  };
  const std::unique_ptr<ora::TOracleDataSet> bonds = read(QStringLiteral("NodesBondDataset"), BondsSQL());
  const std::unique_ptr<ora::TOracleDataSet> types = read(QStringLiteral("NodesDataset"), NodeTypesSQL());
  ReadMetadata(*types, *bonds);
}

void TisTreePipelineDOA::SetActive(bool value) {
  if (!value) {
    freeDataSets();
    TisTreePipeline::SetActive(false);
    return;
  }
  if (Active()) return;
  if (!session_ || !session_->Connected()) return;
  nodeChildsDataset_ = makeDataSet(QStringLiteral("NodeChildsDataset"));
  try {
    const TKeptMetadata::Tree* kept = TKeptMetadata::Of(*session_).Find(TreeID);
    if (kept) {
      SetMetadata(kept->NodeTypes, kept->Bonds);
    } else {
      // Read once for the session, they are no part of what a window's opening asks for
      // (TOracleSession::StartRecording): the openings after it find them kept.
      session_->PauseRecording();
      const auto resume = qScopeGuard([session = session_] {
        if (session) session->ResumeRecording();
      });
      readMetadata();
      // Kept only once read whole; the session is asked again, as the read let events run.
      if (session_) TKeptMetadata::Of(*session_).Keep(TreeID, {NodeTypes(), Bonds()});
    }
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
