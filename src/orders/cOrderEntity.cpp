#include "cOrderEntity.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "RichViewEditLayout.h"
#include "cExceptions.h"
#include "dmMain.h"

namespace orders {

// ---- the style sheet of the paragraph editors ---------------------------------------------------

TRVStyle* CreateKeywordStyleSheet(QObject* owner) {
  auto* sheet = new TRVStyle(owner);
  sheet->setObjectName(QStringLiteral("rvsKeyword"));
  const auto font = [](bool bold, bool underline, QColor color) {
    TFontInfo f;
    f.FontName = QStringLiteral("Arial");
    f.Size = 10;
    f.Bold = bold;
    f.Underline = underline;
    f.Color = color;
    return f;
  };
  sheet->TextStyles = {font(false, false, Qt::black),          // 0 "Normal text"
                       font(true, false, Qt::blue),            // 1 "Heading"
                       font(true, false, QColor(0, 0, 128)),   // 2 "Subheading"
                       font(true, true, Qt::black),            // 3 "Keywords"
                       font(false, true, QColor(0, 128, 0)),   // 4 "Jump 1"
                       font(false, true, QColor(0, 128, 0))};  // 5 "Jump 2"
  TParaInfo centred;
  centred.Alignment = Qt::AlignHCenter;
  sheet->ParaStyles = {TParaInfo(), centred};
  sheet->KeywordStyleNo = kKeywordStyleNo;
  return sheet;
}

// ---- payload and node data --------------------------------------------------------------------

TWrapperPStringObject::TWrapperPStringObject(const TWrapperPStringObject* other) {
  if (!other)
    throw ora::Exception(QStringLiteral("TWrapperPStringObject.Create:\r\nnot Assigned(AWrapper)"));
  Value = other->Value;
  Root = other->Root;
}

namespace {

const TWrapperPStringObject& requiredPayload(const TWrapperPStringObject* payload,
                                             CCustomManagerNumber* manager) {
  if (!payload || !manager)
    throw ora::Exception(QStringLiteral("CDataNodeWithChild.Create:\r\nnot "
                                        "Assigned(ACustomManagerNumber)\r\nnot Assigned(ADataNode)"));
  return *payload;
}

const CDataNodeWithChild& requiredNode(const CDataNodeWithChild* node) {
  if (!node)
    throw ora::Exception(
        QStringLiteral("CDataNodeWithChild.Create: not Assigned(ADataNodeWithChild)"));
  return *node;
}

} // namespace

CDataNodeWithChild::CDataNodeWithChild(const QString& caption,
                                       const TWrapperPStringObject* payload, int number,
                                       const QString& id, CCustomManagerNumber* manager)
    : Caption(caption), payload_(requiredPayload(payload, manager)), id_(id.left(12)),
      manager_(manager), number_(number) {
  if (payload_.Root)
    Caption += QString::number(number);
  else
    counter_ = number;
}

CDataNodeWithChild::CDataNodeWithChild(const QString& caption,
                                       const TWrapperPStringObject* payload,
                                       CCustomManagerNumber* manager)
    : Caption(caption), payload_(requiredPayload(payload, manager)), manager_(manager) {
  if (payload_.Root) {
    number_ = manager->GetNumberInstance(payload_.Value.toInt(), false);
    Caption += QString::number(number_);
  }
  manager->GetFreeNumber(id_);
}

CDataNodeWithChild::CDataNodeWithChild(const CDataNodeWithChild* other)
    : Caption(requiredNode(other).Caption), payload_(&other->payload_), id_(other->id_),
      children_(other->children_), manager_(other->manager_), number_(other->number_),
      counter_(other->counter_) {}

int CDataNodeWithChild::EntityId() const {
  TAVN_DEVELOPER_CHECK(payload_.Root,
                       "Недопустимий виклик проперті не для кореневого вузла!\r\n");
  return payload_.Value.toInt();
}

int CDataNodeWithChild::ParameterId() const {
  TAVN_DEVELOPER_CHECK(!payload_.Root, "Недопустимий виклик проперті для кореневого вузла!\r\n");
  return payload_.Value.toInt();
}

void CDataNodeWithChild::ChangeOutPrecenceCounter(int diff) {
  if (payload_.Root) return;
  if (counter_ + diff < 0)
    throw ora::Exception(QStringLiteral(
        "CDataNodeWithChild.ChangeOutPrecenceCounter:\r\n(FOutPrecenceCounter +  ADiff) < 0"));
  counter_ += diff;
}

void CDataNodeWithChild::AddChild(const QString& id, std::shared_ptr<CDataNodeWithChild> child) {
  children_.append({id, std::move(child)});
}

CInstanceAttributeValue& CDataNodeWithChild::Value() {
  if (!value_) value_ = std::make_unique<CInstanceAttributeValue>();
  return *value_;
}

// ---- tree items that own their data -------------------------------------------------------------

class TInstanceTreeItem : public QTreeWidgetItem {
 public:
  explicit TInstanceTreeItem(const QString& text) : QTreeWidgetItem(QStringList{text}, Type) {}
  static constexpr int Type = QTreeWidgetItem::UserType + 0x810;
  std::unique_ptr<CDataNodeWithChild> data;
};

QTreeWidgetItem* NewInstanceTreeItem(const QString& text) { return new TInstanceTreeItem(text); }

CDataNodeWithChild* NodeData(QTreeWidgetItem* item) {
  if (!item || item->type() != TInstanceTreeItem::Type) return nullptr;
  return static_cast<TInstanceTreeItem*>(item)->data.get();
}

void SetNodeData(QTreeWidgetItem* item, std::unique_ptr<CDataNodeWithChild> data) {
  TAVN_DEVELOPER_CHECK(item && item->type() == TInstanceTreeItem::Type,
                       "SetNodeData: not a node of an instance tree");
  static_cast<TInstanceTreeItem*>(item)->data = std::move(data);
}

void FreeNodeData(QTreeWidgetItem* item) {
  if (item && item->type() == TInstanceTreeItem::Type)
    static_cast<TInstanceTreeItem*>(item)->data.reset();
}

QString AttributeNodeText(const QString& text, int counter) {
  const qsizetype bracket = text.indexOf(u'(');
  return (bracket < 0 ? QString() : text.left(bracket)) + u'(' + QString::number(counter) + u')';
}

// ---- key pool ------------------------------------------------------------------------------------

CManagerUniqueNumber::CManagerUniqueNumber(ICacheUniqueID* cache,
                                           const QHash<QString, int>& counters)
    : cache_(cache), counters_(counters) {
  if (!cache)
    throw ora::Exception(QStringLiteral("Некоректні параметри для створення об'єкту\r\n"
                                        "CManagerUniqueNumber.Create: not Assigned(AICacheID)"));
  cache_->InfillCache(&free_);
}

void CManagerUniqueNumber::GetFreeNumber(QString& key) {
  if (free_.isEmpty()) cache_->AddUniqueIDToCache(&free_);
  if (free_.isEmpty())
    throw ora::Exception(QStringLiteral("Не вдалося зачитати нову порцію вільних номерів\r\n"
                                        "CManagerUniqueNumber.GetFreeNumber"));
  key = free_.takeFirst().left(12);
  handedOut_ << key;
}

void CManagerUniqueNumber::ReturnFreeNumber(const QString& key) {
  if (handedOut_.removeOne(key)) free_ << key;
}

int CManagerUniqueNumber::GetNumberInstance(int entityId, bool peek) {
  const QString entity = QString::number(entityId);
  const int number = counters_.value(entity, 1);
  if (!peek) counters_.insert(entity, number + 1);
  return number;
}

void CManagerUniqueNumber::SetMaxNumberInstance(int entityId, int value) {
  const QString entity = QString::number(entityId);
  const auto it = counters_.find(entity);
  if (it == counters_.end())
    counters_.insert(entity, value);
  else if (*it < value)
    *it = value;
}

void FetchUniqueIDs(QStringList* cache, const char* editor) {
  if (!cache)
    throw ora::Exception(QStringLiteral("%1.AddUniqueIDToCache:\r\nnot Assigned(ACache)")
                             .arg(QString::fromLatin1(editor)));
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = {QStringLiteral(
      "select get_unique_12() num from generate_series(1, 20)")};
  query.Execute();
  for (; !query.Eof(); query.Next()) *cache << query.Field("NUM").toString();
}

// ---- building instances ------------------------------------------------------------------------

COrderEntity::COrderEntity(QTreeWidget* tree, const QString& templateId,
                           CManagerUniqueNumber* manager)
    : tree_(tree), templateId_(templateId), manager_(manager) {
  if (!tree)
    throw ora::Exception(QStringLiteral(
        "Некорректні дані для створення об\"єкту.\r\n constructor COrderEntity.Create"));
  if (!manager)
    throw ora::Exception(QStringLiteral(
        "COrderEntity.GetDataFromParentNode:\r\nnot Assigned(AManagerUniqueNumber)"));
  if (templateId.trimmed().isEmpty())
    throw ora::Exception(QStringLiteral(
        "COrderEntity.GetDataFromParentNode:\r\nLen(Trim(FTemplParagraphID)) = 0 "));
}

COrderEntity::~COrderEntity() = default;

void COrderEntity::GetDataFromParentNode(const TFieldEntity& f) {
  if (!f.ORDER_ENTITY_ID || !f.INSTANCE_ENTITY_ID || !f.INSTANCE_NAME || !f.NUMBER_INSTANCE ||
      !f.ORDER_PAR_ORDER_PRM_ID || !f.ORDER_PARAMETER_NAME || !f.SQL_ID_FIELD ||
      !f.SQL_VALUE_FIELD || !f.EDITOR_NAME || !f.Creator)
    throw ora::Exception(QStringLiteral("COrderEntity.GetDataFromParentNode:\r\nНе визначені поля "
                                        "для побудови екземплярів"));
  ora::TOracleDataSet* ds = f.INSTANCE_ENTITY_ID->DataSet();
  if (!ds->Active()) f.Creator->OpenInstanceDataSet(ds);
  if (ds->IsEmpty()) return;
  root_.reset();
  QString current;
  const auto finish = [&] {
    if (!root_) return;
    f.Creator->CreateInstanceNodes(root_.get());
    root_.reset();
  };
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString instanceId = f.INSTANCE_ENTITY_ID->AsString();
    if (instanceId != current || !root_) {
      if (!f.ORDER_PAR_ORDER_PRM_ID->IsNull())
        throw ora::Exception(QStringLiteral("COrderEntity.GetDataFromParentNode:\r\nПорушено "
                                            "сортування датасету для створення екземплярів"));
      finish();
      current = instanceId;
      const int entity = f.ORDER_ENTITY_ID->AsInteger();
      const int number = f.NUMBER_INSTANCE->AsInteger();
      manager_->SetMaxNumberInstance(entity, number + 1);
      const TWrapperPStringObject payload(QString::number(entity), true);
      root_ = std::make_unique<CDataNodeWithChild>(f.INSTANCE_NAME->AsString(), &payload, number,
                                                   instanceId, manager_);
      continue;
    }
    const QString tag = f.ORDER_PAR_ORDER_PRM_ID->AsString();
    const TWrapperPStringObject payload(f.ORDER_ENTITY_ID->AsString(), false);
    auto attribute = std::make_shared<CDataNodeWithChild>(
        f.ORDER_PARAMETER_NAME->AsString(), &payload, f.Creator->GetCountEnterAttrInTempl(tag),
        tag, manager_);
    attribute->SqlIdField = f.SQL_ID_FIELD->AsString();
    attribute->SqlValueField = f.SQL_VALUE_FIELD->AsString();
    attribute->EditorName = f.EDITOR_NAME->AsString();
    root_->AddChild(tag, std::move(attribute));
  }
  finish();
}

CDataNodeWithChild* COrderEntity::CreateFromEntityNode(QTreeWidgetItem* entityNode) {
  root_.reset();
  const std::optional<TWrapperPStringObject> payload = CataloguePayload(entityNode);
  if (!payload || !payload->Root || entityNode->parent())
    throw EUkrException(QStringLiteral("Виберіть кореневий запис сутності!"));
  root_ = std::make_unique<CDataNodeWithChild>(entityNode->text(0), &*payload, manager_);
  copyChildren(entityNode, root_.get());
  return root_.get();
}

void COrderEntity::copyChildren(QTreeWidgetItem* node, CDataNodeWithChild* parent) {
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* childNode = node->child(i);
    const std::optional<TWrapperPStringObject> payload = CataloguePayload(childNode);
    if (!payload) continue;
    if (payload->Root) throw EUkrException(QStringLiteral("Виберіть кореневий запис сутності!"));
    auto child = std::make_shared<CDataNodeWithChild>(childNode->text(0), &*payload, manager_);
    copyChildren(childNode, child.get());
    parent->AddChild(child->Id(), child);
  }
}

void SetCataloguePayload(QTreeWidgetItem* item, const TWrapperPStringObject& payload) {
  item->setData(0, Qt::UserRole, payload.Value);
  item->setData(0, Qt::UserRole + 1, payload.Root);
}

std::optional<TWrapperPStringObject> CataloguePayload(QTreeWidgetItem* item) {
  if (!item || !item->data(0, Qt::UserRole).isValid()) return std::nullopt;
  return TWrapperPStringObject(item->data(0, Qt::UserRole).toString(),
                               item->data(0, Qt::UserRole + 1).toBool());
}

CTreeRunner::CTreeRunner(CDataNodeWithChild* root, IPairExecute* executer)
    : root_(root), executer_(executer) {
  if (!root || !executer)
    throw ora::Exception(QStringLiteral(
        "Некорректні параметри для створення обь\"єкту.\r\nconstructor CTreeRunner.Create"));
}

void CTreeRunner::Run() {
  executer_->Execute({nullptr, root_});
  walk(root_);
}

void CTreeRunner::walk(CDataNodeWithChild* parent) {
  for (const auto& [id, child] : parent->Childs()) {
    executer_->Execute({parent, child.get()});
    walk(child.get());
  }
}

CBuilderInstanceTree::CBuilderInstanceTree(QTreeWidget* tree,
                                           QHash<QString, QTreeWidgetItem*>* index)
    : tree_(tree), index_(index) {
  if (!tree)
    throw ora::Exception(QStringLiteral("Не вказано дерево, де потрібно будувати вузли.\r\n"
                                        "CBuilderInstanceTree.Create"));
}

void CBuilderInstanceTree::Execute(const CPairDataNodeWithChild& pair) {
  if (!pair.Child) return;
  auto copy = std::make_unique<CDataNodeWithChild>(pair.Child);
  copy->SqlIdField = pair.Child->SqlIdField;
  copy->SqlValueField = pair.Child->SqlValueField;
  copy->EditorName = pair.Child->EditorName;
  const QString id = copy->Id();
  const bool hasChildren = !copy->Childs().isEmpty();
  if (!pair.Parent) {
    QTreeWidgetItem* item = NewInstanceTreeItem(copy->Caption);
    SetNodeData(item, std::move(copy));
    tree_->addTopLevelItem(item);
    if (index_) index_->insert(id, item);
    return;
  }
  QTreeWidgetItem* parent = index_ ? index_->value(pair.Parent->Id()) : nullptr;
  if (!parent) return;
  QTreeWidgetItem* item = NewInstanceTreeItem(
      QStringLiteral("%1(%2)").arg(copy->Caption).arg(copy->Number()));
  SetNodeData(item, std::move(copy));
  parent->addChild(item);
  if (hasChildren && index_) index_->insert(id, item);
}

// ---- visitors ------------------------------------------------------------------------------------

void CAccountingAttrForTreeNode::Execute(QTreeWidgetItem* node) {
  if (!node) throw ora::Exception(QStringLiteral("CAccountingAttrForTreeNode.Execute:\r\nnot Assigned(vNode)"));
  CDataNodeWithChild* data = NodeData(node);
  if (!data)
    throw ora::Exception(
        QStringLiteral("CAccountingAttrForTreeNode.Execute:\r\nnot not Assigned(vNode.Data)"));
  if (!data->IsInstance()) sum_ += data->OutPrecenceCounter();
}

CTreeNodeFinder::CTreeNodeFinder(const QString& id) : id_(id) {
  TAVN_DEVELOPER_CHECK(!id.isEmpty(), "CTreeNodeFinder.Create: ADataForFind = '' \r\n");
}

void CTreeNodeFinder::Execute(QTreeWidgetItem* node) {
  TAVN_DEVELOPER_CHECK(node, "CTreeNodeFinder.Execute:\r\nnot Assigned(vNode)\r\n");
  CDataNodeWithChild* data = NodeData(node);
  TAVN_DEVELOPER_CHECK(data, "CTreeNodeFinder.Execute:\r\nnot not Assigned(vNode.Data)\r\n");
  if (!found_ && data->Id() == id_) found_ = node;
}

void CDeleteDataInstanceTreeNode::Execute(QTreeWidgetItem* node) { FreeNodeData(node); }

CSaveDataInstanceTreeNode::CSaveDataInstanceTreeNode(ora::TOracleQuery* instance,
                                                     ora::TOracleQuery* attribute,
                                                     ora::TOracleQuery* deleteAll,
                                                     const QString& templateId)
    : instance_(instance), attribute_(attribute), deleteAll_(deleteAll),
      templateId_(templateId) {
  if (!instance || !attribute || !deleteAll)
    throw ora::Exception(QStringLiteral(
        "CSaveDataInstanceTreeNode.Create\r\nnot (Assigned(AquInstance) and "
        "Assigned(AquAttrInstance)\r\n and Assigned(AquDelInstancePar))"));
  if (templateId.trimmed().isEmpty())
    throw ora::Exception(QStringLiteral(
        "CSaveDataInstanceTreeNode.Create\r\nLength(Trim(FTemplParagraphID)) = 0"));
}

void CSaveDataInstanceTreeNode::DeleteAllInstances() {
  deleteAll_->SetVariable("order_paragraph_id", templateId_);
  deleteAll_->Execute();
}

void CSaveDataInstanceTreeNode::Execute(QTreeWidgetItem* node) {
  if (!node)
    throw ora::Exception(QStringLiteral("CSaveDataInstanceTreeNode.Execute:\r\nnot Assigned(vNode)"));
  CDataNodeWithChild* data = NodeData(node);
  if (!data)
    throw ora::Exception(
        QStringLiteral("CSaveDataInstanceTreeNode.Execute:\r\nnot not Assigned(vNode.Data)"));
  if (data->IsInstance()) {
    instance_->SetVariable("instance_entity_id", data->Id());
    instance_->SetVariable("order_entity_id", data->EntityId());
    instance_->SetVariable("order_paragraph_id", templateId_);
    instance_->SetVariable("number_instance", data->Number());
    instance_->Execute();
    return;
  }
  if (data->OutPrecenceCounter() <= 0) return;
  CDataNodeWithChild* parent = NodeData(node->parent());
  if (!parent) return;
  attribute_->SetVariable("order_parameter_id", data->ParameterId());
  attribute_->SetVariable("order_par_order_prm_id", data->Id());
  attribute_->SetVariable("parameter_order", data->OutPrecenceCounter());
  attribute_->SetVariable("instance_entity_id", parent->Id());
  attribute_->Execute();
}

bool WalkInstanceTree(QTreeWidget* tree, ITreeExecute* visitor, bool withInstances) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* instance = tree->topLevelItem(i);
    if (withInstances) {
      visitor->Execute(instance);
      if (visitor->Stopped()) return true;
    }
    for (int j = 0; j < instance->childCount(); ++j) {
      visitor->Execute(instance->child(j));
      if (visitor->Stopped()) return true;
    }
  }
  return false;
}

} // namespace orders
