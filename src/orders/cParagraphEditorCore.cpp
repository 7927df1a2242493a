#include "cParagraphEditorCore.h"

#include <QTreeWidget>

#include "Fields.h"
#include "OracleDataSet.h"
#include "RichViewEditLayout.h"
#include "cExceptions.h"

namespace orders {

TParagraphEditorCore::TParagraphEditorCore(TDBRichViewEditLayout* text, QTreeWidget* instances,
                                           const char* editor)
    : text_(text), tree_(instances), editor_(QString::fromLatin1(editor)) {
  // The key pool fills its first batch at once; the worker changes the text's keyword items
  // and tells this object which one the user deleted.
  manager_ = std::make_unique<CManagerUniqueNumber>(this);
  worker_ = std::make_unique<CDocumentWorker>(this);
  AddListener(worker_.get());
  worker_->AddListener(this);
}

TParagraphEditorCore::~TParagraphEditorCore() {
  RemoveListener(worker_.get());
  worker_->ClearListeners();
}

void TParagraphEditorCore::CountKeywords() {
  counts_.clear();
  for (const TKeywordItem& item : text_->KeywordItems()) ++counts_[item.Tag];
}

void TParagraphEditorCore::LoadInstances(ora::TOracleDataSet* instances,
                                         const QString& templateId,
                                         ITreeNodeInstanceCreator* creator) {
  tree_->clear();
  index_.clear();
  templateId_ = templateId;
  instances->Close();
  OpenInstanceDataSet(instances);
  COrderEntity entities(tree_, templateId, manager_.get());
  TFieldEntity fields;
  fields.ORDER_ENTITY_ID = instances->FieldByName("ORDER_ENTITY_ID");
  fields.INSTANCE_ENTITY_ID = instances->FieldByName("INSTANCE_ENTITY_ID");
  fields.INSTANCE_NAME = instances->FieldByName("INSTANCE_NAME");
  fields.NUMBER_INSTANCE = instances->FieldByName("NUMBER_INSTANCE");
  fields.ORDER_PAR_ORDER_PRM_ID = instances->FieldByName("ORDER_PAR_ORDER_PRM_ID");
  fields.ORDER_PARAMETER_NAME = instances->FieldByName("ORDER_PARAMETER_NAME");
  fields.SQL_ID_FIELD = instances->FieldByName("SQL_ID_FIELD");
  fields.SQL_VALUE_FIELD = instances->FieldByName("SQL_VALUE_FIELD");
  fields.EDITOR_NAME = instances->FieldByName("EDITOR_NAME");
  fields.Creator = creator ? creator : this;
  entities.GetDataFromParentNode(fields);
  tree_->expandAll();
}

QTreeWidgetItem* TParagraphEditorCore::FindAttribute(const QString& tag) const {
  if (tag.isEmpty()) return nullptr;
  CTreeNodeFinder finder(tag);
  return WalkInstanceTree(tree_, &finder, false) ? finder.FoundNode() : nullptr;
}

void TParagraphEditorCore::ChangeCounter(QTreeWidgetItem* attribute, int diff) {
  CDataNodeWithChild* data = NodeData(attribute);
  if (!data) return;
  try {
    data->ChangeOutPrecenceCounter(diff);
  } catch (const ora::Exception&) {
    // Never below 0: the counter keeps its value.
  }
  attribute->setText(0, AttributeNodeText(attribute->text(0), data->OutPrecenceCounter()));
}

void TParagraphEditorCore::Notify(const CPairDataNodeWithChild& pair) {
  for (IPropertyInstanceListener* listener : QList<IPropertyInstanceListener*>(listeners_))
    listener->UpdatePropertyInstance(pair);
}

void TParagraphEditorCore::DeleteInstance(QTreeWidgetItem* instance) {
  CDataNodeWithChild* data = NodeData(instance);
  if (!data || !data->IsInstance()) return;
  // A copy of the instance whose children are copies of its attribute nodes' data.
  CDataNodeWithChild copy(data->Caption, &data->Payload(), data->Number(), data->Id(),
                          data->Manager());
  for (int i = 0; i < instance->childCount(); ++i)
    if (CDataNodeWithChild* attribute = NodeData(instance->child(i)))
      copy.AddChild(attribute->Id(), std::make_shared<CDataNodeWithChild>(attribute));
  Notify({nullptr, &copy});
  CDeleteDataInstanceTreeNode freeData;
  for (int i = 0; i < instance->childCount(); ++i) freeData.Execute(instance->child(i));
  index_.remove(data->Id());
  delete instance;
}

void TParagraphEditorCore::CreateInstanceNodes(CDataNodeWithChild* instance) {
  CBuilderInstanceTree builder(tree_, &index_);
  CTreeRunner(instance, &builder).Run();
  tree_->expandAll();
}

int TParagraphEditorCore::GetCountEnterAttrInTempl(const QString& tag) {
  return counts_.value(tag, 0);
}

void TParagraphEditorCore::OpenInstanceDataSet(ora::TOracleDataSet* dataSet) {
  TAVN_DEVELOPER_CHECK(dataSet, editor_ + ".OpenInstanceDataSet\r\n");
  dataSet->SetVariable("id_order_paragraph", templateId_);
  dataSet->Open();
}

void TParagraphEditorCore::KeywordDeleted(const QString& tag) {
  if (QTreeWidgetItem* attribute = FindAttribute(tag)) ChangeCounter(attribute, -1);
}

void TParagraphEditorCore::AddListener(IPropertyInstanceListener* listener) {
  if (listener && !listeners_.contains(listener)) listeners_ << listener;
}

void TParagraphEditorCore::RemoveListener(IPropertyInstanceListener* listener) {
  listeners_.removeAll(listener);
}

void TParagraphEditorCore::AddUniqueIDToCache(QStringList* cache) {
  FetchUniqueIDs(cache, "TfrmTemplParagraphOrderEditor");
}

void TParagraphEditorCore::InfillCache(QStringList* cache) {
  if (!cache)
    throw ora::Exception(
        QStringLiteral("TfrmTemplParagraphOrderEditor.InfillCache:\r\nnot Assigned(ACache)"));
  cache->clear();
  AddUniqueIDToCache(cache);
}

} // namespace orders
