// The tree of the program's operations that the rights dialog shows: a root-level node per
// operation group, the operations under it in their own hierarchy. Each node carries its data
// (CNodeData: group or operation and its key; TTreeNodeInfo adds the account's access to the
// operation) and remembers the index of its picture (kImageRole) in ilStudent.
#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace shell {

// Access of an account to an operation.
enum TOperAccess { oaDenied = 0, oaAllowed = 1, oaNotSet = 2 };

// Pictures of ilStudent.
constexpr int kImageOperationGroup = 31;
constexpr int kImageDenied = 72;
constexpr int kImageAllowed = 73;
constexpr int kImageNotSet = 127;
// The item data role that holds the index of the node's picture.
constexpr int kImageRole = Qt::UserRole + 1;

class CNodeData {
 public:
  enum { nkOperationGroup = 1, nkOperation = 2 };
  CNodeData(int kind, const QString& key) : Kind(kind), Key(key) {}
  virtual ~CNodeData() = default;

  int Kind;
  QString Key;
};

class TTreeNodeInfo : public CNodeData {
 public:
  TTreeNodeInfo(const QString& key, int access, bool isUserOperation, bool isGroupOperAlso);

  int Access() const { return access_; }
  // 0, 1 or 2; anything else is a programming error.
  void SetAccess(int value);
  bool IsUserOperation;   // the account has a record of its own
  bool IsGroupOperAlso;   // a group's operation, or a user who is a member of a group

 private:
  int access_ = oaNotSet;
};

// An item of the tree that owns its data.
class TRightsTreeNode : public QTreeWidgetItem {
 public:
  TRightsTreeNode(std::unique_ptr<CNodeData> data, const QString& caption);
  CNodeData* Data() const { return data_.get(); }

 private:
  std::unique_ptr<CNodeData> data_;
};

CNodeData* NodeData(const QTreeWidgetItem* node);
// The operation data of a node; null for a group node (or anything else).
TTreeNodeInfo* NodeInfo(const QTreeWidgetItem* node);
// Sets the node's picture (index of ilStudent) and remembers its index.
void SetNodeImage(QTreeWidgetItem* node, int imageIndex);
int NodeImage(const QTreeWidgetItem* node);
// The picture of an access value.
int AccessImage(int access);
// The first node of the tree, in tree order, of the operation with the key.
QTreeWidgetItem* FindOperationNode(QTreeWidget* tree, const QString& key);

// Fills a tree view from rows in hierarchical order (every operation after its parent):
// operation_group_id, operation_group_name, operation_id, par_operation_id, operation_name.
class CBuilderRightsTrees {
 public:
  CBuilderRightsTrees(QTreeWidget* tree, ora::TOracleDataSet* dataSet);
  virtual ~CBuilderRightsTrees() = default;

  void Build();
  // Raised for every new operation group node.
  std::function<void(QTreeWidgetItem* node)> OnGroupNode;

 protected:
  // The node of the current row under parent.
  virtual QTreeWidgetItem* AddOperationNode(QTreeWidgetItem* parent);
  ora::TOracleDataSet* DataSet() const { return dataSet_; }

 private:
  QTreeWidgetItem* groupNode(const QString& groupId, const QString& caption);

  QTreeWidget* tree_;
  ora::TOracleDataSet* dataSet_;
  QHash<QString, QTreeWidgetItem*> groups_;
};

// The builder of an account's rights: each operation carries the account's access and shows
// it by its picture.
class TUserPrivsTreeBuilder : public CBuilderRightsTrees {
 public:
  TUserPrivsTreeBuilder(QTreeWidget* tree, ora::TOracleDataSet* dataSet);

 protected:
  QTreeWidgetItem* AddOperationNode(QTreeWidgetItem* parent) override;
};

} // namespace shell
