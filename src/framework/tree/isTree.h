// TisTree: the filter tree of the list windows. Its levels are not coded in the windows but
// read from the database: a tree type (TreeID) is a graph of node types (treenode_type) joined
// by bonds (treenode_bond). Under each value the tree shows the levels bonded to that value's
// type, and under each level the values that still have rows under the values chosen above.
// Each node gives an SQL condition with bind variables (":VT_" + key column) that restricts
// the tree's base query (SQL) to the rows under it; list windows add it to their own query.
//
// The tree is lazy: a node's children are read when it is expanded, and again at every
// expansion. It talks to the database only through its pipeline.
//
//   auto* pipeline = new tree::TisTreePipelineDOA(this);
//   pipeline->SetSession(dmMain->ossnMain);
//   auto* ftFilterTree = new tree::TisTree(this);
//   ftFilterTree->SetPipeline(pipeline);
//   ftFilterTree->SetSQL({"select * from v_department"});
//   ftFilterTree->SetTreeID(400);
//   ftFilterTree->SetActive(true);
//   QString where = ftFilterTree->GetFilterCondition();   // "d.year_id = :VT_YEAR_ID"
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "OraErrors.h"
#include "isFilterNode.h"
#include "isTreePipeline.h"

namespace tree {

// The values from the first level down to a node (type nodes give their type id), and whether
// the node was expanded.
struct TTreeBookMark {
  QStringList Path;
  bool Expanded = false;
};

class ENotValidBookmark : public ora::Exception {
 public:
  ENotValidBookmark() : ora::Exception(QStringLiteral("TreeBookMark is not valid.")) {}
};

// A node of the tree: an item that owns its filter node.
class TisTreeNode : public QTreeWidgetItem {
 public:
  explicit TisTreeNode(std::unique_ptr<TisFilterNode> node);
  TisFilterNode* FilterNode() const { return filterNode_.get(); }

 private:
  std::unique_ptr<TisFilterNode> filterNode_;
};

class TisTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TisTree(QWidget* parent = nullptr);
  ~TisTree() override;

  // ---- properties ------------------------------------------------------------------------
  bool Active() const { return active_; }
  // On: the pipeline opens, the pictures and the first level load (IconSize must be above 0;
  // without a pipeline the tree is cleared and a silent abort raised). Off: everything goes.
  void SetActive(bool value);
  bool Debug() const { return debug_; }
  void SetDebug(bool value);
  QString DebugFileName() const { return debugFileName_; }
  void SetDebugFileName(const QString& value);
  TisTreePipeline* Pipeline() const { return pipeline_; }
  void SetPipeline(TisTreePipeline* value);
  QStringList SQL() const { return sql_; }
  // A changed text goes to the pipeline and deactivates the tree.
  void SetSQL(const QStringList& value);
  int TreeID() const { return treeId_; }
  // Another tree type: an active tree shows the levels of the new one.
  void SetTreeID(int value);
  TOptions Options() const { return options_; }
  void SetOptions(TOptions value);
  int IconSize() const { return iconSize_; }
  // A negative size raises a silent abort.
  void SetIconSize(int value);
  // The alias of the base query's columns in conditions ("d" gives "d.YEAR_ID = ...").
  QString SQLBaseTableAlias;
  QStringList SQLNodeAliases() const { return nodeAliases_; }
  // "KEY_COLUMN=alias" pairs: a key column whose condition uses another alias than the base.
  void SetSQLNodeAliases(const QStringList& value) { nodeAliases_ = value; }

  // Raised before the levels under a node (null: the root) are read.
  std::function<void(QTreeWidgetItem* parent)> OnParentLoading;
  // Raised before a node's children are read again; allow = false keeps it closed.
  std::function<void(QTreeWidgetItem* node, bool& allow)> OnExpanding;
  // An error while the user expands a node (there is no caller to take it). Without a
  // handler its text is shown in an error message.
  std::function<void(const std::exception& error)> OnError;

  // ---- the selected node -----------------------------------------------------------------
  QTreeWidgetItem* Selected() const { return currentItem(); }
  // Empty when nothing is selected.
  QString GetFilterCondition() const;
  QString GetFilterSQL() const;
  // The condition with the values its variables take (see TTreeCondition): empty when
  // nothing is selected.
  TTreeCondition GetFilterConditionWithValues() const;
  TisFilterNode* GetSelectedFilterNode() const { return GetFilterNode(currentItem()); }
  static TisFilterNode* GetFilterNode(QTreeWidgetItem* node);
  // From the node upwards, the filter value of the first node whose key column is fieldName
  // (any case); empty when none.
  QString GetParentNodeValue(QTreeWidgetItem* node, const QString& fieldName) const;
  // "\caption" of every value node from the top down to the node (levels are left out).
  QString GetNodePath(QTreeWidgetItem* node) const;
  // The depth of a node: 0 for the first level.
  static int Level(QTreeWidgetItem* node);

  // ---- bookmarks -------------------------------------------------------------------------
  TTreeBookMark GetBookmark(QTreeWidgetItem* node) const;
  // Goes down the bookmark's values as far as they are found and selects the node reached
  // with its recorded expanded state; a first value not found raises ENotValidBookmark.
  void GotoBookmark(const TTreeBookMark& bookmark);
  // As GotoBookmark; a bookmark that is not valid selects the first node and gives false.
  bool TryGotoBookMark(const TTreeBookMark& bookmark);

  // Reads a node's children again and opens it (as the user's expansion does, errors
  // passing to the caller); false when OnExpanding refused.
  bool ExpandNode(QTreeWidgetItem* node);

 signals:
  // The selected node changed (null: none).
  void Change(QTreeWidgetItem* node);

 private:
  void nodeExpanded(QTreeWidgetItem* item);
  void reportError(const std::exception& error);
  void clearNodes();
  void loadIcons();
  void loadChildTypes(QTreeWidgetItem* parent);
  void loadValues(QTreeWidgetItem* item, TisFilterNode& node);
  void reloadChildren(QTreeWidgetItem* item);
  std::unique_ptr<TisFilterNode> makeTypeNode(const TNodeType& type) const;
  QString aliasFor(const QString& fieldName) const;
  int wherePosOf(const QString& nodeSQL);
  bool keyUsedAbove(QTreeWidgetItem* item, const QString& fieldName) const;
  void passToPipeline();

  QPointer<TisTreePipeline> pipeline_;
  bool active_ = false;
  bool requested_ = false;
  bool debug_ = false;
  bool expanding_ = false;
  QString debugFileName_;
  QStringList sql_;
  int treeId_ = 0;
  TOptions options_;
  int iconSize_ = 16;
  QStringList nodeAliases_;
  QList<QIcon> images_;
  QStringList iconFields_; // node_field_id of each picture, in the pictures' order
  QHash<QString, int> wherePositions_;
};

} // namespace tree
