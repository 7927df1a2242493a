// The filter tree reaches the database only through a pipeline: it reads the levels of one
// tree type (treenode_type rows bonded by treenode_bond), lists the values under a node, and
// says whether a new level would be empty. TisTreePipelineDOA is the one over the program's
// session; the base keeps what the tree hands it and writes the debug log.
#pragma once

#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "OracleDataSet.h"

namespace tree {

class TisFilterNode;

// Options of the tree (copied to its pipeline).
enum TOption {
  FullRead = 0x01,       // values whose key column an upper level uses get no expand button
  SmartMode = 0x02,
  ShowEmptyChild = 0x04, // values are listed whether or not rows stand under them
  ShowEmptyParents = 0x08, // levels are shown even when no value has rows under them
  CountChilds = 0x10,    // an expanded level shows the number of its values: "%s [%d]"
  HierarchFilterOneLevel = 0x20, // a hierarchical value filters by its direct children only
};
Q_DECLARE_FLAGS(TOptions, TOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOptions)

// One row of treenode_type: a level of a tree.
struct TNodeType {
  int NodeTypeID = 0;
  QString NodeText;    // caption of the level
  QString NodeFieldID; // key column of its values (and of the base query)
  QString NodeField;   // caption column of its values
  QString NodeTable;   // table name or query listing the values, sorted by its 2nd column
  int OptimizeMethod = 0; // 0: values tested with EXISTS; 1: joined (SELECT DISTINCT)
  bool IsStringKey = false;
  bool IsHierarchic = false;
  QString ParentField;
  QByteArray Icon;
};

// One row of treenode_bond: under a value of NodeFrom (0: the root) stands the level NodeTo.
// Further columns of the row, named like a key column, give the level a filter value.
struct TNodeBond {
  int NodeFrom = 0;
  int NodeTo = 0;
  QVariantMap Values; // upper-case column name -> value, for the columns beyond the three
};

class TisTreePipeline : public QObject {
  Q_OBJECT

 public:
  explicit TisTreePipeline(QObject* owner = nullptr);
  ~TisTreePipeline() override;

  bool Active() const { return active_; }
  // On: takes the levels and bonds of TreeID (when it can); off: forgets them.
  virtual void SetActive(bool value);
  // True when no value of the node's level has rows under the node's parent.
  virtual bool IsNodeEmpty(const TisFilterNode& node) = 0;
  // Opens NodeChildsDataset on the values under the node.
  virtual void OpenNodeChilds(const TisFilterNode& node) = 0;
  virtual void GetDataSetSQL(ora::TOracleDataSet* dataSet, QString& sql) = 0;
  // The 1-based position of the top-level "where" of sql, 0 when none; an unbalanced text
  // shows "SQL parsing error" and the position found stands.
  virtual int GetWherePos(const QString& sql) = 0;
  virtual void SetSQL(const QStringList& sql) = 0;

  int TreeID = 0;
  TOptions Options;
  bool Debug = false;
  QString DebugFileName;

  // The levels and bonds taken at activation (empty while inactive).
  const QHash<int, TNodeType>& NodeTypes() const { return nodeTypes_; }
  const QList<TNodeBond>& Bonds() const { return bonds_; }
  // The bonds from one level (0: the root), in the order of their target level.
  QList<TNodeBond> BondsFrom(int nodeFrom) const;

  ora::TOracleDataSet* NodeChildsDataset() const { return nodeChildsDataset_; }

 protected:
  // The debug log: before a statement "BEGIN <time>" with the title and text, after it
  // "END <title> <time> <time since the last entry>". Errors of the file show the error
  // window and raise a silent abort.
  void LogBegin(const QString& title, const QString& sql);
  void LogEnd(const QString& title);
  void WriteDebug(const QString& text);
  // Reads opened node-types and bonds datasets into NodeTypes and Bonds (the rows of
  // treenode_type and treenode_bond, NodeTypesSQL and BondsSQL).
  void ReadMetadata(ora::TOracleDataSet& types, ora::TOracleDataSet& bonds);
  // Takes levels and bonds read before.
  void SetMetadata(const QHash<int, TNodeType>& nodeTypes, const QList<TNodeBond>& bonds);
  void ClearMetadata();

  QPointer<ora::TOracleDataSet> nodeChildsDataset_;

 private:
  bool active_ = false;
  QDateTime lastLogTime_;
  QHash<int, TNodeType> nodeTypes_;
  QList<TNodeBond> bonds_;

  friend class TisTreePipelineDOA;
};

} // namespace tree
