// The filter tree's pipeline over a session of the program (dmMain->ossnMain in the windows).
// It holds the window's own bind variables of the tree's base query (SetVariable), and gives
// datasets the variables of a node (DeclareFilterVariables) or takes them away again
// (RemoveFilterVariables).
//
// The levels and bonds of a tree type are read once per logon of the session: they are the
// program's own configuration, and later activations over the same session (another window
// of the same kind, a refresh) take them without asking the server. A new logon reads them
// again. The emptiness checks and the values under a node are read every time.
#pragma once

#include <QPointer>

#include "OracleSession.h"
#include "Variables.h"
#include "isTreePipeline.h"

namespace tree {

class TisTreePipelineDOA : public TisTreePipeline {
  Q_OBJECT

 public:
  explicit TisTreePipelineDOA(QObject* owner = nullptr);
  ~TisTreePipelineDOA() override;

  ora::TOracleSession* Session() const { return session_; }
  void SetSession(ora::TOracleSession* session) { session_ = session; }

  // The window's variables of the base query: declared (by the value's type) when new, then
  // set. They go with every statement of the tree.
  void SetVariable(const QString& name, const QVariant& value);
  const ora::VariableSet& Variables() const { return variables_; }
  QStringList SQL() const { return sql_; }

  // Declares on a statement every variable of the node (a string, or an integer from the
  // value's text) with its value.
  static void DeclareFilterVariables(const TisFilterNode& node, ora::VariableSet& statement);
  // Takes every "VT_" variable off a statement.
  static void RemoveFilterVariables(ora::VariableSet& statement);

  // Without a connected session the pipeline stays inactive. The levels and bonds are read
  // at the first activation for TreeID after the session's logon; a read that failed is
  // not kept.
  void SetActive(bool value) override;
  bool IsNodeEmpty(const TisFilterNode& node) override;
  void OpenNodeChilds(const TisFilterNode& node) override;
  void GetDataSetSQL(ora::TOracleDataSet* dataSet, QString& sql) override;
  int GetWherePos(const QString& sql) override;
  void SetSQL(const QStringList& sql) override;

 private:
  void freeDataSets();
  ora::TOracleDataSet* makeDataSet(const QString& name);
  // Reads the levels and bonds of TreeID from the server.
  void readMetadata();

  QPointer<ora::TOracleSession> session_;
  ora::VariableSet variables_;
  QStringList sql_;
};

} // namespace tree
