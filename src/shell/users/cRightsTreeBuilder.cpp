#include "cRightsTreeBuilder.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "OracleDataSet.h"
#include "cExceptions.h"
#include "dmImagesShared.h"
#include "uToolbar.h"

namespace shell {

TTreeNodeInfo::TTreeNodeInfo(const QString& key, int access, bool isUserOperation,
                             bool isGroupOperAlso)
    : CNodeData(nkOperation, key),
      IsUserOperation(isUserOperation),
      IsGroupOperAlso(isGroupOperAlso) {
  SetAccess(access);
}

void TTreeNodeInfo::SetAccess(int value) {
  TAVN_DEVELOPER_CHECK(value >= oaDenied && value <= oaNotSet,
                       QString("Недопустиме значення доступу до операції: %1").arg(value));
  access_ = value;
}

TRightsTreeNode::TRightsTreeNode(std::unique_ptr<CNodeData> data, const QString& caption)
    : data_(std::move(data)) {
  setText(0, caption);
}

CNodeData* NodeData(const QTreeWidgetItem* node) {
  const auto* own = dynamic_cast<const TRightsTreeNode*>(node);
  return own ? own->Data() : nullptr;
}

TTreeNodeInfo* NodeInfo(const QTreeWidgetItem* node) {
  return dynamic_cast<TTreeNodeInfo*>(NodeData(node));
}

void SetNodeImage(QTreeWidgetItem* node, int imageIndex) {
  node->setData(0, kImageRole, imageIndex);
  node->setIcon(0, forms::dmImagesShared().ilStudent->Icon(imageIndex));
}

int NodeImage(const QTreeWidgetItem* node) {
  const QVariant index = node->data(0, kImageRole);
  return index.isValid() ? index.toInt() : -1;
}

int AccessImage(int access) {
  switch (access) {
    case oaDenied: return kImageDenied;
    case oaAllowed: return kImageAllowed;
    default: return kImageNotSet;
  }
}

QTreeWidgetItem* FindOperationNode(QTreeWidget* tree, const QString& key) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const CNodeData* data = NodeData(*it);
    if (data && data->Kind == CNodeData::nkOperation && data->Key == key) return *it;
  }
  return nullptr;
}

// ---- CBuilderRightsTrees ---------------------------------------------------------------------

CBuilderRightsTrees::CBuilderRightsTrees(QTreeWidget* tree, ora::TOracleDataSet* dataSet)
    : tree_(tree), dataSet_(dataSet) {}

QTreeWidgetItem* CBuilderRightsTrees::groupNode(const QString& groupId, const QString& caption) {
  if (QTreeWidgetItem* found = groups_.value(groupId)) return found;
  auto* node = new TRightsTreeNode(
      std::make_unique<CNodeData>(CNodeData::nkOperationGroup, groupId), caption);
  tree_->addTopLevelItem(node);
  groups_.insert(groupId, node);
  if (OnGroupNode) OnGroupNode(node);
  return node;
}

QTreeWidgetItem* CBuilderRightsTrees::AddOperationNode(QTreeWidgetItem* parent) {
  auto* node = new TRightsTreeNode(
      std::make_unique<CNodeData>(CNodeData::nkOperation,
                                  dataSet_->FieldByName("OPERATION_ID")->AsString()),
      dataSet_->FieldByName("OPERATION_NAME")->AsString());
  parent->addChild(node);
  return node;
}

void CBuilderRightsTrees::Build() {
  groups_.clear();
  tree_->clear();
  if (!dataSet_->Active()) dataSet_->Open();
  if (dataSet_->IsEmpty()) return;
  dataSet_->First();
  TAVN_DEVELOPER_CHECK(dataSet_->FieldByName("PAR_OPERATION_ID")->IsNull(),
                       "Перший запис дерева операцій має бути без батьківського запису");
  // The rows come in tree order, so a parent is always added before its children; siblings
  // keep the order of the rows.
  QHash<QString, QTreeWidgetItem*> operations;
  for (; !dataSet_->Eof(); dataSet_->Next()) {
    const QString id = dataSet_->FieldByName("OPERATION_ID")->AsString();
    const QString parentId = dataSet_->FieldByName("PAR_OPERATION_ID")->AsString();
    QTreeWidgetItem* parent = nullptr;
    if (parentId.isEmpty()) {
      parent = groupNode(dataSet_->FieldByName("OPERATION_GROUP_ID")->AsString(),
                         dataSet_->FieldByName("OPERATION_GROUP_NAME")->AsString());
    } else {
      parent = operations.value(parentId);
      TAVN_DEVELOPER_CHECK(parent, "Наличие записи с несуществующей родит. записью!");
    }
    operations.insert(id, AddOperationNode(parent));
  }
  dataSet_->First();
}

// ---- TUserPrivsTreeBuilder -------------------------------------------------------------------

TUserPrivsTreeBuilder::TUserPrivsTreeBuilder(QTreeWidget* tree, ora::TOracleDataSet* dataSet)
    : CBuilderRightsTrees(tree, dataSet) {
  OnGroupNode = [](QTreeWidgetItem* node) { SetNodeImage(node, kImageOperationGroup); };
}

QTreeWidgetItem* TUserPrivsTreeBuilder::AddOperationNode(QTreeWidgetItem* parent) {
  ora::TOracleDataSet* ds = DataSet();
  const int access = ds->FieldByName("IS_ACCESS")->AsInteger();
  auto* node = new TRightsTreeNode(
      std::make_unique<TTreeNodeInfo>(ds->FieldByName("OPERATION_ID")->AsString(), access,
                                      ds->FieldByName("IS_USER_OPERATION")->AsInteger() == 1,
                                      ds->FieldByName("IS_GROUP_OPER_ALSO")->AsInteger() == 1),
      ds->FieldByName("OPERATION_NAME")->AsString());
  parent->addChild(node);
  SetNodeImage(node, AccessImage(access));
  return node;
}

} // namespace shell
