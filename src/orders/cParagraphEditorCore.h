// What the two paragraph editors (the template editor and the paragraph filling editor) share
// of the template engine: the instance tree with the data its nodes own, the key pool, the
// keyword worker wired both ways, the count of the keyword items the stored text holds per tag,
// and the loading of a template's instances from an instance dataset. A window owns one and
// gives it its rich-text control and its instance tree.
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QString>

#include "cDocumentWorker.h"
#include "cOrderEntity.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace orders {

class TDBRichViewEditLayout;

class TParagraphEditorCore : public IMainFormMetod,
                             public ITreeNodeInstanceCreator,
                             public IKeywordDeleteListener,
                             public IPropertyInstanceNotifier,
                             public ICacheUniqueID {
 public:
  // editor: the window's class name for the messages of the key pool.
  TParagraphEditorCore(TDBRichViewEditLayout* text, QTreeWidget* instances, const char* editor);
  ~TParagraphEditorCore() override;

  CManagerUniqueNumber* Manager() const { return manager_.get(); }
  CDocumentWorker* Worker() const { return worker_.get(); }
  QTreeWidget* InstanceTree() const { return tree_; }

  // Counts the keyword items of the text just read, per tag: the attributes' counters start
  // there.
  void CountKeywords();
  bool KeywordsRead() const { return !counts_.isEmpty(); }
  // Every instance of the dataset (read for the template) into the instance tree, which is
  // emptied first.
  void LoadInstances(ora::TOracleDataSet* instances, const QString& templateId,
                     ITreeNodeInstanceCreator* creator);
  // The first attribute node of the tag, in tree order; null when none.
  QTreeWidgetItem* FindAttribute(const QString& tag) const;
  // Adds diff to the attribute's counter (never below 0) and shows it in the node's text.
  static void ChangeCounter(QTreeWidgetItem* attribute, int diff);
  // Tells every listener (the worker first): an attribute added, or an instance deleted.
  void Notify(const CPairDataNodeWithChild& pair);
  // Deletes the instance node: its keyword items out of the text, its nodes and their data.
  void DeleteInstance(QTreeWidgetItem* instance);

  // ---- the engine's interfaces ----------------------------------------------------------------
  TDBRichViewEditLayout* GetRichEdit() override { return text_; }
  void CreateInstanceNodes(CDataNodeWithChild* instance) override;
  int GetCountEnterAttrInTempl(const QString& tag) override;
  void OpenInstanceDataSet(ora::TOracleDataSet* dataSet) override;
  void KeywordDeleted(const QString& tag) override;
  void AddListener(IPropertyInstanceListener* listener) override;
  void RemoveListener(IPropertyInstanceListener* listener) override;
  void AddUniqueIDToCache(QStringList* cache) override;
  void InfillCache(QStringList* cache) override;

 private:
  TDBRichViewEditLayout* text_;
  QTreeWidget* tree_;
  QString editor_;
  std::unique_ptr<CManagerUniqueNumber> manager_;
  std::unique_ptr<CDocumentWorker> worker_;
  QList<IPropertyInstanceListener*> listeners_;
  // Keyword items read from the stored text, per tag.
  QHash<QString, int> counts_;
  // The instance nodes by id.
  QHash<QString, QTreeWidgetItem*> index_;
  // The template whose instances OpenInstanceDataSet reads.
  QString templateId_;
};

} // namespace orders
